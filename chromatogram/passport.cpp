/*
 * Decodes a sample description stream into the public fields of CPassport. load reads it as a
 * little-endian QDataStream with doubles at double precision: a magic word and a version, then
 * one-byte-length Windows-1251 texts, 32-bit integers, doubles and two stamps in a fixed order.
 * Version 2 adds a text and version 3 two doubles. A wrong magic or a version above 3 returns at
 * once, leaving every field as it was.
 */
#include "passport.h"

#include "shortstring.h"

#include <QDataStream>

namespace {

const quint32 kPassportMagic = 0xE04561CC;
const quint32 kLastPassportVersion = 3;

QDateTime readStamp(QDataStream &stream)
{
    // Unsigned 32-bit seconds since the epoch, taken as local time.
    quint32 seconds = 0;
    stream >> seconds;
    QDateTime stamp; // local time
    stamp.setSecsSinceEpoch(qint64(seconds));
    return stamp;
}

} // namespace

CPassport::CPassport()
    : number1(0)
    , number2(0)
    , number3(0)
    , number4(0)
    , number5(0)
    , value1(0)
    , value2(0)
    , value3(0)
    , value4(0)
    , value5(0)
    , value6(0)
    , value7(0)
    , value8(0)
    , value9(0)
    , value10(0)
    , value11(0)
    , value12(0)
    , value13(0)
    , value14(0)
    , value15(0)
    , value16(0)
{}

CPassport::~CPassport() = default;

void CPassport::load(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);

    quint32 magic = 0;
    quint32 version = 0;
    stream >> magic >> version;
    // Versions 0 and 1 are accepted too; fields their layout lacks keep their earlier values.
    if (magic != kPassportMagic || version > kLastPassportVersion)
        return;

    // readShortString appends, so texts already set get the new ones added after them.
    readShortString(sample, stream);
    readShortString(text10, stream);
    stream >> value1 >> value2 >> value3;
    stamp1 = readStamp(stream);
    readShortString(text7, stream);
    readShortString(text3, stream);
    stream >> value4 >> number3 >> number1 >> number2;
    readShortString(text6, stream);
    readShortString(text2, stream);
    readShortString(text8, stream);
    stream >> number4 >> value5 >> value6 >> value7 >> value8;
    readShortString(text4, stream);
    // The stream order here is not the numbering order; swapping these reads would misassign the
    // values.
    stream >> value9 >> value11 >> value10;
    readShortString(text5, stream);
    stream >> value12 >> value14 >> value13;
    stamp2 = readStamp(stream);
    stream >> number5;
    readShortString(text1, stream);
    readShortString(text11, stream);
    if (version >= 2)
        readShortString(text9, stream);
    if (version >= 3)
        stream >> value15 >> value16;
}
