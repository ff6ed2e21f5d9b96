/*
 * Encodes test data in the layout the chromatogram streams use: Windows-1251 text, short texts led
 * by one length byte, and little-endian numbers. shortText delegates to shortTextClaiming and
 * int32Bytes to uint32Bytes, so each layout is written in one place.
 */
#include "shorttext.h"

#include <QTextCodec>
#include <QtEndian>

#include <cstring>

QByteArray toWindows1251(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    Q_ASSERT(codec);
    return codec->fromUnicode(text);
}

QByteArray shortText(const QByteArray &bytes)
{
    // The length byte holds at most 255, so a 300-byte text keeps its first 255 bytes and claims
    // 255.
    const QByteArray kept = bytes.left(255);
    return shortTextClaiming(quint8(kept.size()), kept);
}

QByteArray shortTextClaiming(quint8 length, const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(1 + bytes.size());
    out.append(char(length));
    out.append(bytes);
    return out;
}

QByteArray int32Bytes(qint32 value)
{
    return uint32Bytes(quint32(value));
}

QByteArray uint32Bytes(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray doubleBytes(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(8, '\0');
    qToLittleEndian(bits, out.data());
    return out;
}
