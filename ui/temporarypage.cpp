#include "temporarypage.h"

#include "writeall.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <new>

namespace {

void setProblem(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
}

// Writes the bytes and closes the file; false, with the reason in problem, unless every byte reached the disk.
bool writeWhole(QFileDevice &file, const QByteArray &bytes, QString *problem)
{
    if (!writeAll(file, bytes) || !file.flush()) {
        // Taken before closing, which forgets the error.
        setProblem(problem, file.errorString());
        file.close();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        setProblem(problem, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QString TemporaryPage::folder()
{
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty())
        return folder;
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
}

QString TemporaryPage::write(const QByteArray &bytes, QString *problem)
{
    const QString folder = QDir::tempPath();
    // A missing temporary folder gives an empty path, and the page would land in the root folder.
    if (folder.isEmpty()) {
        setProblem(problem, qt_error_string(ENOENT));
        return QString();
    }
    QTemporaryFile file(folder + QLatin1String("/XXXXXX.htm"));
    file.setAutoRemove(false);
    if (!file.open()) {
        setProblem(problem, file.errorString());
        return QString();
    }
    try {
        if (writeWhole(file, bytes, problem))
            return QFileInfo(file.fileName()).absoluteFilePath();
    } catch (const std::bad_alloc &) {
        file.remove();
        throw;
    }
    // A partial page is of no use, and nobody would remove it.
    file.remove();
    return QString();
}

void TemporaryPage::open(const QString &fileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
