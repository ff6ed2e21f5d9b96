#ifndef CORVALE_TESTHOME_H
#define CORVALE_TESTHOME_H

#include <QString>
#include <QTemporaryDir>

// The organisation and application names under which the program keeps its settings and database.
void setProgramNames();
// What the program's own main sets once its application object exists: the names and the C number locale.
void useProgramSettings();

// A private home for one test or benchmark process: XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR point at the folders
// "data", "config" and "tmp" of a temporary folder, so that nothing reaches the user's own settings, database or
// temporary folder; and the dialogs run offscreen unless QT_QPA_PLATFORM chooses a platform. Made before the
// application object, because the settings store reads its folder only once.
class TestHome
{
public:
    TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString &name) const;
    QString dataHome() const;
    QString configHome() const;
    // Canonical, as QDir::tempPath() gives it.
    QString tempFolder() const;

private:
    QTemporaryDir dir;
    bool made = false;
};

#endif
