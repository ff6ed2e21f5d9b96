#ifndef CORVALE_DATABASEFIXTURE_H
#define CORVALE_DATABASEFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private per-user data location for one test: sets the organisation and application names, points
// XDG_DATA_HOME at a temporary folder (restored on destruction) and writes the component database there.
class DatabaseFixture
{
public:
    DatabaseFixture();
    ~DatabaseFixture();
    DatabaseFixture(const DatabaseFixture &) = delete;
    DatabaseFixture &operator=(const DatabaseFixture &) = delete;

    bool isValid() const;
    // The folder that holds corvale.dat, worked out independently of the code under test.
    QString folder() const;
    QString databasePath() const;
    // A scratch folder inside the temporary folder, for chromatogram files and the like.
    QString scratchPath(const QString &name) const;

    // Creates the folder when needed and writes the file byte for byte.
    bool writeBytes(const QByteArray &bytes);
    // Writes a header and rows, fields joined by tabs, lines ended by CR LF, in UTF-8.
    bool writeRows(const QStringList &header, const QList<QStringList> &rows);
    // Removes the database file (the folder stays).
    bool removeDatabase();

private:
    QTemporaryDir dir;
    QByteArray previousDataHome;
    bool hadDataHome;
};

#endif
