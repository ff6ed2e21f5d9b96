#include "passport.h"

#include <QDataStream>
#include <QTextCodec>

namespace {

const quint32 kPassportMagic = 0xE04561CC;
const quint32 kLastPassportVersion = 3;

QDateTime readStamp(QDataStream &stream)
{
    quint32 seconds = 0;
    stream >> seconds;
    QDateTime stamp; // local time
    stamp.setSecsSinceEpoch(qint64(seconds));
    return stamp;
}

// Windows-1251 has one character per byte: every byte decoded on its own through the codec, worked out once.
// Looking the codec up by name and opening a converter cost microseconds each, and a peak table holds a few
// short texts per peak.
struct Windows1251Table
{
    Windows1251Table()
    {
        QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            characters[b] = codec ? codec->toUnicode(&byte, 1) : QString(QChar::fromLatin1(byte));
        }
    }
    QString characters[256];
};

} // namespace

QString &readShortString(QString &text, QDataStream &stream)
{
    static const Windows1251Table table;
    quint8 length = 0;
    stream >> length;
    if (length == 0)
        return text;
    char bytes[255];
    // Only the bytes the stream still holds: a cut-off text keeps what is there, with nothing made up.
    const int got = stream.readRawData(bytes, length);
    if (got <= 0)
        return text;
    text.reserve(text.size() + got);
    for (int i = 0; i < got; ++i)
        text += table.characters[quint8(bytes[i])];
    return text;
}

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
    if (magic != kPassportMagic || version > kLastPassportVersion)
        return;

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
