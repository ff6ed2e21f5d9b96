/*
 * Tests the Settings dialog: its form layout, its texts with and without the Russian catalogue,
 * how it loads six boolean switches from QSettings, and that it writes all six on OK and none on
 * any kind of rejection. initTestCase first checks that the store lives under the XDG_CONFIG_HOME
 * folder read at construction, and init empties the store before every test. Modal runs go through
 * runModal, which pairs the dialog with a ModalDriver so an action can click or close it from
 * inside exec. Tests compare both the dialog's check1..check6 members and the box states against
 * one expected vector.
 */
#include "guitestmain.h"
#include "modaldriver.h"
#include "settings.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// Index i of keys, boxNames and boxTexts refers to the same switch; keys is already in sorted
// order, which okWritesAllSix relies on when it compares the sorted stored keys against it.
const QStringList keys = {"check1", "check2", "check3", "check4", "check5", "check6"};
const QStringList boxNames = {"checkBox", "checkBox_2", "checkBox_3", "checkBox_4", "checkBox_5", "checkBox_6"};
// Both text tests compare the boxes against this one list, so the box texts must read the same
// with and without the Russian catalogue.
const QStringList boxTexts = {"Показать массовые %", "Показать объемные %",      "Показать мольные %",
                              "Показать пики %",     "Показать октановые числа", "Показать неопределенные"};

// Gives null when no child has that name; form checks for it, while the other tests dereference
// the result directly.
QCheckBox *box(const Settings &dialog, int index)
{
    return dialog.findChild<QCheckBox *>(boxNames.at(index));
}

QPushButton *button(const Settings &dialog, const QString &name)
{
    return dialog.findChild<QPushButton *>(name);
}

// Order check1 to check6, matching keys and every expected vector in the data rows.
QVector<bool> members(const Settings &dialog)
{
    return {dialog.check1, dialog.check2, dialog.check3, dialog.check4, dialog.check5, dialog.check6};
}

QVector<bool> boxStates(const Settings &dialog)
{
    QVector<bool> states;
    for (int i = 0; i < 6; ++i)
        states << box(dialog, i)->isChecked();
    return states;
}

// Runs the dialog modally; the action drives it once the event loop runs.
int runModal(Settings &dialog, const std::function<void()> &action)
{
    // The driver is created before exec starts the modal loop and lives, with the action it
    // references, until exec returns the dialog's result code.
    ModalDriver driver([&action](QWidget *) { action(); });
    return dialog.exec();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

public:
    // Read once here; if the variable is unset this is empty, and initTestCase then demands a
    // store path starting with "/".
    TestSettings()
        : configFolder(qEnvironmentVariable("XDG_CONFIG_HOME"))
    {}

private slots:
    void initTestCase();
    void init();

    void form();
    void sourceTexts();
    void russianTexts();

    void defaultsAllTrue();
    void loadsStoredSwitches_data();
    void loadsStoredSwitches();
    void constructingWritesNothing();
    void okWritesAllSix_data();
    void okWritesAllSix();
    void okStoresUncheckedBox();
    void rejectingWritesNothing_data();
    void rejectingWritesNothing();

private:
    QString configFolder;
};

void TestSettings::initTestCase()
{
    // Never the user's own store.
    QVERIFY2(QSettings().fileName().startsWith(configFolder + "/"), qPrintable(QSettings().fileName()));
}

void TestSettings::init()
{
    // The file is removed and the store cleared, so each test starts with no keys whatever the
    // previous one wrote.
    QFile::remove(QSettings().fileName());
    QSettings().clear();
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestSettings::form()
{
    Settings dialog;
    QCOMPARE(dialog.objectName(), QString("Settings"));
    // These sizes and the geometries below are the form's fixed values, so a change to the form
    // must be mirrored here.
    QCOMPARE(dialog.size(), QSize(392, 293));

    QWidget *layoutWidget = dialog.findChild<QWidget *>("layoutWidget");
    QVERIFY(layoutWidget);
    QCOMPARE(layoutWidget->parentWidget(), &dialog);
    QCOMPARE(layoutWidget->geometry(), QRect(20, 250, 351, 33));
    auto *layout = qobject_cast<QHBoxLayout *>(layoutWidget->layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QString("hboxLayout"));
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->count(), 3);
    QSpacerItem *spacer = layout->itemAt(0)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint(), QSize(131, 31));
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(layout->itemAt(1)->widget(), button(dialog, "okButton"));
    QCOMPARE(layout->itemAt(2)->widget(), button(dialog, "cancelButton"));

    // The first five boxes are 30 pixels apart; the sixth sits 50 below the fifth.
    const int tops[] = {30, 60, 90, 120, 150, 200};
    for (int i = 0; i < 6; ++i) {
        QCheckBox *checkBox = box(dialog, i);
        QVERIFY2(checkBox, qPrintable(boxNames.at(i)));
        QCOMPARE(checkBox->parentWidget(), &dialog);
        QCOMPARE(checkBox->geometry(), QRect(30, tops[i], 231, 17));
    }
}

void TestSettings::sourceTexts()
{
    Settings dialog;
    QCOMPARE(dialog.windowTitle(), QString("Report settings"));
    QCOMPARE(button(dialog, "okButton")->text(), QString("OK"));
    QCOMPARE(button(dialog, "cancelButton")->text(), QString("Cancel"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(box(dialog, i)->text(), boxTexts.at(i));
}

void TestSettings::russianTexts()
{
    QTranslator russian;
    // A catalogue missing from the resources skips the test rather than failing it.
    if (!russian.load(":/corvale_ru"))
        QSKIP("The Russian catalogue is not among the resources");
    QCoreApplication::installTranslator(&russian);
    Settings dialog;
    // The translator is installed only around construction, so the texts are fixed when the dialog
    // is built.
    QCoreApplication::removeTranslator(&russian);

    QCOMPARE(dialog.windowTitle(), QString("Настройки отчета"));
    QCOMPARE(button(dialog, "okButton")->text(), QString("OK"));
    QCOMPARE(button(dialog, "cancelButton")->text(), QString("Отмена"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(box(dialog, i)->text(), boxTexts.at(i));
}

void TestSettings::defaultsAllTrue()
{
    const Settings dialog;
    // With no stored keys every switch defaults to true.
    QCOMPARE(members(dialog), QVector<bool>(6, true));
    QCOMPARE(boxStates(dialog), QVector<bool>(6, true));
}

void TestSettings::loadsStoredSwitches_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVector<bool>>("expected");

    QTest::newRow("one off") << QVariantMap{{"check2", false}} << QVector<bool>{true, false, true, true, true, true};
    QTest::newRow("all off") << QVariantMap{{"check1", false}, {"check2", false}, {"check3", false},
                                            {"check4", false}, {"check5", false}, {"check6", false}}
                             << QVector<bool>(6, false);
    // A stored true reads the same as an absent key, so only check6 comes out false.
    QTest::newRow("stored true") << QVariantMap{{"check4", true}, {"check6", false}}
                                 << QVector<bool>{true, true, true, true, true, false};
    // Values of other types follow QVariant's conversion: "0", "false" and 0 are false, other text is true.
    QTest::newRow("other types")
        << QVariantMap{{"check1", "0"}, {"check2", "false"}, {"check3", 0}, {"check4", "yes"}, {"check5", 2}}
        << QVector<bool>{false, false, false, true, true, true};
}

void TestSettings::loadsStoredSwitches()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVector<bool>, expected);
    {
        // The store lives in its own block so it is destroyed, and its values written, before the
        // dialog reads them.
        QSettings store;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    const Settings dialog;
    QCOMPARE(members(dialog), expected);
    QCOMPARE(boxStates(dialog), expected);
}

void TestSettings::constructingWritesNothing()
{
    {
        Settings dialog;
        QCOMPARE(members(dialog), QVector<bool>(6, true));
    }
    // Neither a key nor the file itself may appear just from building and destroying the dialog.
    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(!QFile::exists(QSettings().fileName()));

    // Stored values stay as they were, absent keys stay absent.
    QSettings().setValue("check3", false);
    {
        Settings dialog;
    }
    // After a second construction check3 is still the only key and still false.
    QCOMPARE(QSettings().allKeys(), QStringList{"check3"});
    QCOMPARE(QSettings().value("check3").toBool(), false);
}

void TestSettings::okWritesAllSix_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVector<bool>>("expected");

    QTest::newRow("first run") << QVariantMap() << QVector<bool>(6, true);
    // Only check1 and check5 are stored; OK must still write all six, the four absent ones as
    // true.
    QTest::newRow("stored mix") << QVariantMap{{"check1", false}, {"check5", false}}
                                << QVector<bool>{false, true, true, true, false, true};
}

void TestSettings::okWritesAllSix()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVector<bool>, expected);
    {
        QSettings store;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    Settings dialog;
    QCOMPARE(runModal(dialog, [&dialog] { button(dialog, "okButton")->click(); }), int(QDialog::Accepted));

    QSettings store;
    QStringList storedKeys = store.allKeys();
    // allKeys gives no fixed order, so it is sorted before comparing with keys.
    storedKeys.sort();
    QCOMPARE(storedKeys, keys);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(store.value(keys.at(i)).toBool(), expected.at(i));

    // Written as booleans, which the store keeps as the words true and false.
    store.sync();
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Lines are matched whole, so each switch must appear exactly as key=true or key=false.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (int i = 0; i < 6; ++i) {
        const QString line = keys.at(i) + (expected.at(i) ? "=true" : "=false");
        QVERIFY2(lines.contains(line), qPrintable(line));
    }
}

void TestSettings::okStoresUncheckedBox()
{
    Settings dialog;
    const int result = runModal(dialog, [&dialog] {
        box(dialog, 1)->setChecked(false);
        button(dialog, "okButton")->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Accepting through exec leaves the dialog hidden.
    QVERIFY(dialog.isHidden());
    // The members keep the snapshot taken at construction.
    QCOMPARE(members(dialog), QVector<bool>(6, true));

    // Box index 1 is the check2 switch, so its unchecked state is what was stored.
    QCOMPARE(QSettings().value("check2").toBool(), false);
    QCOMPARE(QSettings().value("check1").toBool(), true);

    // A new dialog reads the stored false back into both the member and the box.
    const Settings next;
    const QVector<bool> expected{true, false, true, true, true, true};
    QCOMPARE(members(next), expected);
    QCOMPARE(boxStates(next), expected);
}

void TestSettings::rejectingWritesNothing_data()
{
    // The reject route: 0 clicks Cancel, 1 presses Escape, 2 closes the window.
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestSettings::rejectingWritesNothing()
{
    QFETCH(int, way);
    QSettings().setValue("check4", false);

    Settings dialog;
    const int result = runModal(dialog, [&dialog, way] {
        // Every box is toggled first, so any write at all would change the stored values.
        for (int i = 0; i < 6; ++i)
            box(dialog, i)->setChecked(!box(dialog, i)->isChecked());
        if (way == 0)
            button(dialog, "cancelButton")->click();
        else if (way == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    });
    QCOMPARE(result, int(QDialog::Rejected));

    // Only the key stored before the run remains, with its value unchanged.
    QCOMPARE(QSettings().allKeys(), QStringList{"check4"});
    QCOMPARE(QSettings().value("check4").toBool(), false);
    const Settings next;
    // The next dialog shows check4 false from the store and defaults elsewhere, so the toggles
    // were lost.
    QCOMPARE(boxStates(next), (QVector<bool>{true, true, true, false, true, true}));
}

// Supplies main for this test class.
CORVALE_GUI_TEST_MAIN(TestSettings)

#include "tst_settings.moc"
