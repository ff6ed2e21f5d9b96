#include "chmfile.h"

#include "compoundfile.h"

#include <QtEndian>

#include <new>

const QString kTableStreamName = QStringLiteral("Table");
const QString kPassportStreamName = QStringLiteral("Passport");

namespace {

// Every byte of the stream, in the reader's bounds, comes from the file: a stream the file lacks part of is
// damage, and zeros in its place would pass for data. Asked before anything is allocated for the stream.
bool isWhole(const CompoundStream &stream)
{
    return stream.size() <= CompoundFile::maxHeldSize && stream.supplied() == stream.size();
}

// Reads length bytes from the current position; false when they did not all come from the file (a read that
// failed on the way leaves zeros).
bool readExactly(CompoundStream &stream, char *data, quint32 length)
{
    return stream.read(data, length) == length && stream.supplied() == stream.size();
}

} // namespace

CChmFile::CChmFile()
    : storage(nullptr)
    , streamBytes(0)
    , lackedMemory(false)
{}

CChmFile::~CChmFile() = default;

bool CChmFile::load(const QString &path, const ChromatogramLimits &limits)
{
    this->limits = limits;
    streamBytes = 0;
    lackedMemory = false;
    bool ok = false;
    try {
        storage = new CompoundFile(path.toLocal8Bit());
        storage->open();
        ok = storage->result() == 0 && readSignal() && readTimeAxis();
        if (ok) {
            peaks.trace = &trace;
            ok = readPeaks() && readPassport();
        }
    } catch (const std::bad_alloc &) {
        // Memory running out over one file makes a file that does not load, not the end of the program.
        ok = false;
        lackedMemory = true;
    }
    delete storage;
    storage = nullptr;
    return ok;
}

// Whether a stream of this size may still be read whole; counts it when it may.
bool CChmFile::takeStreamBytes(const CompoundStream &stream)
{
    if (!isWhole(stream) || stream.size() > limits.streamBytes - streamBytes)
        return false;
    streamBytes += stream.size();
    return true;
}

bool CChmFile::readWhole(CompoundStream &stream, QByteArray &bytes)
{
    if (!takeStreamBytes(stream))
        return false;
    bytes.resize(int(stream.size()));
    return readExactly(stream, bytes.data(), stream.size());
}

bool CChmFile::readSignal()
{
    CompoundStream stream(storage, QStringLiteral("Raw_data").toLocal8Bit());
    if (stream.fail() || !takeStreamBytes(stream))
        return false;
    const quint32 count = stream.size() / 4;
    trace.resize(int(count));
    if (!readExactly(stream, reinterpret_cast<char *>(trace.data()), count * 4))
        return false;
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (float &sample : trace)
            sample = qFromLittleEndian(sample);
    }
    return true;
}

bool CChmFile::readTimeAxis()
{
    CompoundStream stream(storage, QStringLiteral("Time").toLocal8Bit());
    if (stream.fail() || !isWhole(stream))
        return false;
    // Only the first two times are used; a stream too short to hold them gives no usable time axis.
    char bytes[8];
    if (stream.size() < sizeof bytes || !readExactly(stream, bytes, sizeof bytes))
        return false;
    const float t0 = qFromLittleEndian<float>(bytes);
    const float t1 = qFromLittleEndian<float>(bytes + 4);
    trace.start = double(t0);
    trace.step = double(float(t1 - t0));
    return true;
}

bool CChmFile::readPeaks()
{
    CompoundStream stream(storage, kTableStreamName.toLocal8Bit());
    QByteArray bytes;
    if (stream.fail() || !readWhole(stream, bytes))
        return false;
    return peaks.readTable(bytes, limits.peaks);
}

bool CChmFile::readPassport()
{
    CompoundStream stream(storage, kPassportStreamName.toLocal8Bit());
    QByteArray bytes;
    if (stream.fail() || !readWhole(stream, bytes))
        return false;
    passport.load(bytes);
    return true;
}
