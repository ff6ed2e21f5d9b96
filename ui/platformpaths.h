#ifndef CORVALE_PLATFORMPATHS_H
#define CORVALE_PLATFORMPATHS_H

#include <QString>

// The folder in which the open-file dialog starts: the shared documents folder followed by Vantaro and
// Data, with a trailing separator. On Windows the shared documents folder is the machine-wide
// "Common Documents" of the shell; elsewhere, where no such registry exists, the user's documents folder.
QString defaultChromatogramFolder();

// base, then "Vantaro" and "Data", each followed by the platform's separator.
QString chromatogramFolderBelow(const QString &base);

#endif
