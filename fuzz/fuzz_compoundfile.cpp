// Feeds arbitrary bytes to the compound file reader as a file on disk, then looks up and reads the streams a
// chromatogram has, a storage and the root, whole and in odd pieces.
#include "compoundfile.h"
#include "compoundstreamimpl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QString inputPath()
{
    // Never destroyed: the exit handler that removes the file still needs it.
    static const QString *path = new QString(
        QDir::temp().filePath(QStringLiteral("fuzz_compoundfile_%1.stg").arg(QCoreApplication::applicationPid())));
    return *path;
}

void removeInput()
{
    QFile::remove(inputPath());
}

void readStream(CompoundFile &file, const QByteArray &path)
{
    CompoundStream stream(&file, path);
    if (stream.fail()) {
        if (stream.size() != 0 || stream.read(nullptr, 1) != 0)
            std::abort();
        return;
    }
    // The whole stream, as far as the file backs it.
    const quint32 available = stream.available();
    if (available > stream.size())
        std::abort();
    // What the file supplies is part of what the chain can deliver.
    const quint32 supplied = stream.supplied();
    if (supplied > available)
        std::abort();
    std::vector<char> whole(available);
    if (stream.read(whole.data(), available) != available)
        std::abort();

    // Odd pieces, then one read that asks for everything: the reader must never write past what the chain holds.
    CompoundStream pieces(&file, path);
    const quint32 capacity = pieces.impl->capacity();
    std::vector<char> buffer(capacity);
    quint32 position = 0;
    for (quint32 maxlen : {1u, 63u, 64u, 65u, 511u, 513u, 4095u, 4097u}) {
        const quint32 room = capacity - position;
        const quint32 n = pieces.read(buffer.data() + position, maxlen < room ? maxlen : room);
        if (n > maxlen || n > room)
            std::abort();
        position += n;
    }
    const quint32 rest = pieces.read(buffer.data() + position, capacity - position);
    if (position + rest != capacity || pieces.read(buffer.data(), capacity) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool registered = std::atexit(removeInput) == 0;
    Q_UNUSED(registered);
    QFile input(inputPath());
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    input.write(reinterpret_cast<const char *>(data), qint64(size));
    input.close();

    CompoundFile file(QFile::encodeName(inputPath()));
    for (int round = 0; round < 2; ++round) {
        const bool opened = file.open();
        if (opened != (file.result() == 0) || file.result() < 0 || file.result() > 3)
            std::abort();
        for (const char *path :
             {"Raw_data", "Time", "Table", "Passport", "/", "Storage", "Storage/Inner", "/Raw_data/", "//", ""})
            readStream(file, path);
    }
    return 0;
}
