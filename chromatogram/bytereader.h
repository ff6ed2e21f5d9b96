#ifndef CORVALE_BYTEREADER_H
#define CORVALE_BYTEREADER_H

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// Little-endian fields read one after another from a byte array, the way a little-endian QDataStream over a
// QBuffer reads them, without the stream's and the device's per-field calls: a field cut off by the end takes the
// bytes that are left and reads as 0, and the reader then stands at the end. The array must outlive the reader.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &bytes);

    bool atEnd() const { return position >= size; }

    qint32 readInt32() { return qint32(readUInt32()); }
    quint32 readUInt32() { return take(4) ? qFromLittleEndian<quint32>(at(4)) : 0; }
    quint8 readUInt8() { return take(1) ? quint8(*at(1)) : 0; }
    double readDouble()
    {
        if (!take(8))
            return 0.0;
        // The bits as stored, as QDataStream gives them.
        const quint64 bits = qFromLittleEndian<quint64>(at(8));
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to length raw bytes into data; answers how many the array still held.
    int readRaw(char *data, int length)
    {
        const int got = length < size - position ? length : size - position;
        if (got <= 0)
            return 0;
        std::memcpy(data, begin + position, size_t(got));
        position += got;
        return got;
    }

private:
    // Steps over a field of length bytes; false, and at the end, when fewer are left.
    bool take(int length)
    {
        if (size - position < length) {
            position = size;
            return false;
        }
        position += length;
        return true;
    }
    // The field of length bytes just stepped over.
    const char *at(int length) const { return begin + position - length; }

    const char *begin;
    int size;
    int position;
};

#endif
