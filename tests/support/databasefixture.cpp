/*
 * Gives each test its own data location: the constructor records XDG_DATA_HOME and whether it was
 * set, then points it at the temporary folder, and the destructor puts it back. Database paths are
 * derived from that folder, and both writers go through writeFile, which creates the folders
 * first.
 */
#include "databasefixture.h"

#include "fixturefile.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

QString databaseFolderUnder(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Merivex/Tolvar24");
}

QString databasePathUnder(const QString &dataHome)
{
    return databaseFolderUnder(dataHome) + QStringLiteral("/corvale.dat");
}

QStringList databaseHeader()
{
    return {QStringLiteral("Name"),        QStringLiteral("Group"),     QStringLiteral("Cn"),
            QStringLiteral("Sensitivity"), QStringLiteral("Density"),   QStringLiteral("MolarMass"),
            QStringLiteral("Pressure"),    QStringLiteral("OctaneNum"), QStringLiteral("OctaneMotNum")};
}

bool writeDatabase(const QString &path, const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec)
{
    // Every line, the last included, ends in CR LF; with no rows the file is the header line
    // alone.
    QString text = header.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QStringList &row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return writeFile(path, codec->fromUnicode(text));
}

// hadDataHome is kept apart because qgetenv gives an empty value both for an unset and for an
// empty variable.
DatabaseFixture::DatabaseFixture()
    : previousDataHome(qgetenv("XDG_DATA_HOME"))
    , hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    setProgramNames();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
}

DatabaseFixture::~DatabaseFixture()
{
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

bool DatabaseFixture::isValid() const
{
    return dir.isValid();
}

QString DatabaseFixture::folder() const
{
    return databaseFolderUnder(dir.path());
}

QString DatabaseFixture::databasePath() const
{
    return databasePathUnder(dir.path());
}

QString DatabaseFixture::scratchPath(const QString &name) const
{
    // The mkpath result is not checked, so the path comes back even when the folder could not be
    // made.
    QDir().mkpath(dir.path() + QStringLiteral("/scratch"));
    return dir.path() + QStringLiteral("/scratch/") + name;
}

bool DatabaseFixture::writeBytes(const QByteArray &bytes)
{
    return writeFile(databasePath(), bytes);
}

bool DatabaseFixture::writeRows(const QStringList &header, const QList<QStringList> &rows, QTextCodec *codec)
{
    return writeDatabase(databasePath(), header, rows, codec);
}

bool DatabaseFixture::removeDatabase()
{
    return QFile::remove(databasePath());
}
