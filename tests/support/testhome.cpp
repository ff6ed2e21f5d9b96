/*
 * Gives a test process a throwaway home. The constructor makes "data", "config" and "tmp" under a
 * temporary folder and points XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR at them. The free
 * functions set the settings names and the number locale that the program itself uses.
 */
#include "testhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

void setProgramNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Merivex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tolvar24"));
}

void useProgramSettings()
{
    setProgramNames();
    QLocale::setDefault(QLocale::c());
}

TestHome::TestHome()
{
    // The platform is filled in only when the environment leaves it empty, so an explicit choice
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    made = dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("data")) &&
           QDir(dir.path()).mkpath(QStringLiteral("config")) && QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    // The variables are set even when making a folder failed; isValid reports that case.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("TMPDIR", QFile::encodeName(tempFolder()));
}

bool TestHome::isValid() const
{
    return made;
}

QString TestHome::path() const
{
    return dir.path();
}

QString TestHome::filePath(const QString &name) const
{
    return dir.filePath(name);
}

QString TestHome::dataHome() const
{
    return dir.filePath(QStringLiteral("data"));
}

QString TestHome::configHome() const
{
    return dir.filePath(QStringLiteral("config"));
}

QString TestHome::tempFolder() const
{
    return QDir(dir.filePath(QStringLiteral("tmp"))).canonicalPath();
}
