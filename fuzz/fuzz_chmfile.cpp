// Feeds arbitrary bytes to the chromatogram loader as a "*.stg" file: the compound reader, the signal and time
// axis, the peak table with its integration, and the passport, one after the other as the program reads them; then
// the same file against limits at exactly what its load took.
#include "chmfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString inputPath()
{
    // Never destroyed: the exit handler that removes the file still needs it.
    static const QString *path = new QString(
        QDir::temp().filePath(QStringLiteral("fuzz_chmfile_%1.stg").arg(QCoreApplication::applicationPid())));
    return *path;
}

void removeInput()
{
    QFile::remove(inputPath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = (std::atexit(removeInput), true);
    Q_UNUSED(registered);
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CChmFile chm;
    const bool loaded = chm.load(inputPath());
    // Whatever the bytes, the samples never outnumber what the file can hold (a file that loads holds all of
    // them), and every peak was integrated against this file's own trace.
    if (qint64(chm.trace.size()) * 4 > qint64(size) + 4)
        std::abort();
    if (loaded && qint64(chm.trace.size()) * 4 > qint64(size))
        std::abort();
    if (loaded && chm.peaks.trace != &chm.trace)
        std::abort();
    if (!loaded)
        return 0;

    // Limits at exactly what the load took hold the file; one stream byte or peak record less refuses it.
    ChromatogramLimits exact;
    exact.streamBytes = chm.streamBytes;
    exact.peaks = PeakTableLimits{chm.peaks.cost.records, chm.peaks.cost.nestingPairs, chm.peaks.cost.samples};
    if (!CChmFile().load(inputPath(), exact))
        std::abort();
    ChromatogramLimits less = exact;
    less.streamBytes -= 1;
    if (chm.streamBytes > 0 && CChmFile().load(inputPath(), less))
        std::abort();
    less = exact;
    less.peaks.records -= 1;
    if (chm.peaks.cost.records > 0 && CChmFile().load(inputPath(), less))
        std::abort();
    return 0;
}
