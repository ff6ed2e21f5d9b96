#include "databasefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

DatabaseFixture::DatabaseFixture()
    : previousDataHome(qgetenv("XDG_DATA_HOME"))
    , hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    QCoreApplication::setOrganizationName(QStringLiteral("Merivex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tolvar24"));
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
    return dir.path() + QStringLiteral("/Merivex/Tolvar24");
}

QString DatabaseFixture::databasePath() const
{
    return folder() + QStringLiteral("/corvale.dat");
}

QString DatabaseFixture::scratchPath(const QString &name) const
{
    QDir().mkpath(dir.path() + QStringLiteral("/scratch"));
    return dir.path() + QStringLiteral("/scratch/") + name;
}

bool DatabaseFixture::writeBytes(const QByteArray &bytes)
{
    if (!QDir().mkpath(folder()))
        return false;
    QFile file(databasePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

bool DatabaseFixture::writeRows(const QStringList &header, const QList<QStringList> &rows)
{
    QByteArray bytes = header.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    for (const QStringList &row : rows)
        bytes += row.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    return writeBytes(bytes);
}

bool DatabaseFixture::removeDatabase()
{
    return QFile::remove(databasePath());
}
