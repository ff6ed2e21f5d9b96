#ifndef CORVALE_MODALDRIVER_H
#define CORVALE_MODALDRIVER_H

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Drives the next modal dialog of a test: once one is up, inside the nested event loop of the call that opened it,
// it is handed to the action, which must close it. Should none have come up, or the one handed over still be open,
// when the bail-out time has passed, the test fails and the dialog is closed: a fault shows as a failure instead of a
// hang until the test run's time-out. The polling and the bail-out end with the driver. Header only, for the GUI
// tests.
class ModalDriver
{
public:
    static constexpr int kBailOutMs = 30000;

    explicit ModalDriver(std::function<void(QWidget *)> action, int bailOutMs = kBailOutMs)
        : action(std::move(action))
    {
        QTimer::singleShot(0, &timers, [this] { poll(); });
        QTimer::singleShot(bailOutMs, &timers, [this] { bailOut(); });
    }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // Whether a modal dialog came up and was handed to the action.
    bool seen() const { return !className.isEmpty(); }
    // The class name of that dialog ("QMessageBox", "Settings", ...); empty while none has come up.
    QString seenClassName() const { return className; }

private:
    static constexpr int kPollMs = 10;

    void poll()
    {
        if (bailedOut)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(kPollMs, &timers, [this] { poll(); });
            return;
        }
        handed = modal;
        className = QString::fromLatin1(modal->metaObject()->className());
        action(modal);
        // A check that failed inside the action left the dialog open; no need to wait for the bail-out.
        if (QTest::currentTestFailed())
            closeHanded();
    }

    void bailOut()
    {
        if (!seen()) {
            QTest::qFail("no modal dialog came up before the bail-out time", __FILE__, __LINE__);
        } else if (handed && handed->isVisible()) {
            QTest::qFail(qPrintable(className + QStringLiteral(" was still open at the bail-out time")), __FILE__,
                         __LINE__);
            closeHanded();
        }
        bailedOut = true;
    }

    void closeHanded()
    {
        if (!handed || !handed->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(handed.data()))
            dialog->reject();
        else
            handed->close();
    }

    QObject timers; // context of the pending single shots, which end with it
    std::function<void(QWidget *)> action;
    QPointer<QWidget> handed;
    QString className;
    bool bailedOut = false;
};

// Runs the action, which brings up a modal dialog, closes that dialog and answers its text when it is a message box
// (empty otherwise, or when none came up).
inline QString messageOf(const std::function<void()> &action)
{
    QString text;
    ModalDriver driver([&text](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            text = box->text();
        modal->close();
    });
    action();
    return text;
}

#endif
