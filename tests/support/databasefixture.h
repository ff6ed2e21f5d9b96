#ifndef CORVALE_DATABASEFIXTURE_H
#define CORVALE_DATABASEFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QTextCodec;

// Where the program keeps its component database when XDG_DATA_HOME is dataHome, worked out independently of the
// code under test.
QString databaseFolderUnder(const QString &dataHome);
QString databasePathUnder(const QString &dataHome);

// The database columns the main dialog's tests fill: Name, Group, Cn, Sensitivity, Density, MolarMass, Pressure,
// OctaneNum, OctaneMotNum.
QStringList databaseHeader();

// The component database as a header and rows: fields joined by tabs, lines ended by CR LF, the text encoded with
// codec. The program reads the file in the locale's code page (QTextCodec::codecForLocale()), so that is the codec
// for texts the program must read as written; any other codec makes a file from a system of another code page.
bool writeDatabase(const QString &path, const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec);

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
    // The folder that holds corvale.dat.
    QString folder() const;
    QString databasePath() const;
    // A scratch folder inside the temporary folder, for chromatogram files and the like.
    QString scratchPath(const QString &name) const;

    // Creates the folder when needed and writes the file byte for byte.
    bool writeBytes(const QByteArray &bytes);
    // writeDatabase into this location.
    bool writeRows(const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec);
    // Removes the database file (the folder stays).
    bool removeDatabase();

private:
    QTemporaryDir dir;
    QByteArray previousDataHome;
    bool hadDataHome;
};

#endif
