#include "chmfile.h"

#include "compoundfile.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

const QString kTableStreamName = QStringLiteral("Table");
const QString kPassportStreamName = QStringLiteral("Passport");

namespace {

// Streams are read in pieces so that a size claimed by a damaged directory costs no more memory than the
// bytes the file really supplies.
const quint32 kReadPiece = 1 << 16;

QByteArray readWhole(CompoundStream &stream, quint32 limit)
{
    QByteArray bytes;
    const quint32 wanted = std::min(stream.size(), limit);
    while (quint32(bytes.size()) < wanted) {
        const quint32 piece = std::min(kReadPiece, wanted - quint32(bytes.size()));
        const int before = bytes.size();
        bytes.resize(before + int(piece));
        const quint32 got = stream.read(bytes.data() + before, piece);
        bytes.resize(before + int(got));
        if (got < piece)
            break;
    }
    return bytes;
}

} // namespace

CChmFile::CChmFile()
    : storage(nullptr)
{}

CChmFile::~CChmFile() = default;

bool CChmFile::load(const QString &path)
{
    const QByteArray name = path.toLocal8Bit();
    // No stream can hold more bytes than the file itself.
    const qint64 fileSize = QFileInfo(QFile::decodeName(name)).size();
    const quint32 limit = quint32(std::clamp<qint64>(fileSize, 0, 0xFFFFFFFF));

    storage = new CompoundFile(name);
    storage->open();
    bool ok = storage->result() == 0 && readSignal(limit) && readTimeAxis();
    if (ok) {
        peaks.trace = &trace;
        ok = readPeaks(limit) && readPassport(limit);
    }
    delete storage;
    storage = nullptr;
    return ok;
}

bool CChmFile::readSignal(quint32 limit)
{
    CompoundStream stream(storage, QStringLiteral("Raw_data").toLocal8Bit());
    if (stream.fail())
        return false;
    // Samples the stream's chain does not supply stay 0.
    const quint32 count = std::min(stream.size(), limit) / 4;
    trace.resize(int(count));
    if (count > 0)
        stream.read(reinterpret_cast<char *>(trace.data()), count * 4);
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (float &sample : trace)
            sample = qFromLittleEndian(sample);
    }
    return true;
}

bool CChmFile::readTimeAxis()
{
    CompoundStream stream(storage, QStringLiteral("Time").toLocal8Bit());
    if (stream.fail())
        return false;
    // Only the first two times are used; a stream too short to hold them gives no usable time axis.
    const QByteArray bytes = readWhole(stream, 8);
    if (bytes.size() < 8)
        return false;
    const float t0 = qFromLittleEndian<float>(bytes.constData());
    const float t1 = qFromLittleEndian<float>(bytes.constData() + 4);
    trace.start = double(t0);
    trace.step = double(float(t1 - t0));
    return true;
}

bool CChmFile::readPeaks(quint32 limit)
{
    CompoundStream stream(storage, kTableStreamName.toLocal8Bit());
    if (stream.fail())
        return false;
    return peaks.readTable(readWhole(stream, limit));
}

bool CChmFile::readPassport(quint32 limit)
{
    CompoundStream stream(storage, kPassportStreamName.toLocal8Bit());
    if (stream.fail())
        return false;
    passport.load(readWhole(stream, limit));
    return true;
}
