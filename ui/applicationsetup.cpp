#include "applicationsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <clocale>

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Merivex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tolvar24"));
    // No process-wide 8-bit codec: the sources are UTF-8, and 8-bit text from chromatogram files is
    // decoded as Windows-1251 by the reader where it is read.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale::c());
}
