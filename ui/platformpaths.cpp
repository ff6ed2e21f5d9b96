/*
 * Builds the folder where opening chromatogram files starts: two fixed subfolders below the shared
 * documents folder on Windows, or below the user's documents folder elsewhere.
 */
#include "platformpaths.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QStandardPaths>
#endif

QString chromatogramFolderBelow(const QString &base)
{
    const QChar separator = QDir::separator();
    // Each part, the last included, ends in the separator, so callers can append a file name
    // directly.
    return base + separator + QLatin1String("Vantaro") + separator + QLatin1String("Data") + separator;
}

QString defaultChromatogramFolder()
{
#ifdef Q_OS_WIN
    // An absent value leaves "\Vantaro\Data\", a folder at the root of the current drive.
    const QSettings shellFolders(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
        QSettings::NativeFormat);
    return chromatogramFolderBelow(shellFolders.value(QStringLiteral("Common Documents")).toString());
#else
    // writableLocation gives an empty string when it cannot determine the folder, which leaves a
    // path from the root.
    return chromatogramFolderBelow(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#endif
}
