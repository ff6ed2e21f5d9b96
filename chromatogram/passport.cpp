#include "passport.h"

#include "bytereader.h"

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

// Each Windows-1251 byte decoded on its own, once: asking the codec registry and the codec per byte costs far more
// than reading the streams.
struct Windows1251
{
    Windows1251()
        : singleUnits(true)
    {
        QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            chars[b] = codec ? codec->toUnicode(&byte, 1) : QString(QChar::fromLatin1(byte));
            singleUnits = singleUnits && chars[b].size() == 1;
            units[b] = chars[b].isEmpty() ? QChar() : chars[b].at(0);
        }
    }

    // Appends the decoded bytes to text.
    void append(QString &text, const char *bytes, int length) const
    {
        if (!singleUnits) {
            for (int i = 0; i < length; ++i)
                text += chars[quint8(bytes[i])];
            return;
        }
        // Every byte is one UTF-16 unit (the usual case): written in place, without a string per byte; an empty
        // text gets one allocation of the exact size.
        const int before = text.size();
        if (before == 0)
            text = QString(length, Qt::Uninitialized);
        else
            text.resize(before + length);
        QChar *out = text.data() + before;
        for (int i = 0; i < length; ++i)
            out[i] = units[quint8(bytes[i])];
    }

    // True when the bytes decode to text.
    bool decodesTo(const char *bytes, int length, const QString &text) const
    {
        if (!singleUnits) {
            QString decoded;
            append(decoded, bytes, length);
            return decoded == text;
        }
        if (length != text.size())
            return false;
        for (int i = 0; i < length; ++i) {
            if (units[quint8(bytes[i])] != text.at(i))
                return false;
        }
        return true;
    }

    QString chars[256];
    QChar units[256];
    bool singleUnits;
};

const Windows1251 &windows1251()
{
    static const Windows1251 table;
    return table;
}

} // namespace

int readShortBytes(char *bytes, QDataStream &stream)
{
    quint8 length = 0;
    stream >> length;
    // Only the bytes the stream still holds: a cut-off text keeps what is there, with nothing made up.
    return length == 0 ? 0 : qMax(0, stream.readRawData(bytes, length));
}

int readShortBytes(char *bytes, ByteReader &reader)
{
    const quint8 length = reader.readUInt8();
    // Only the bytes the array still holds, as above.
    return reader.readRaw(bytes, length);
}

QString &appendWindows1251(QString &text, const char *bytes, int length)
{
    if (length > 0)
        windows1251().append(text, bytes, length);
    return text;
}

bool decodesTo(const char *bytes, int length, const QString &text)
{
    return windows1251().decodesTo(bytes, length, text);
}

QString &readShortString(QString &text, QDataStream &stream)
{
    char bytes[255];
    const int got = readShortBytes(bytes, stream);
    return appendWindows1251(text, bytes, got);
}

QString &readShortString(QString &text, ByteReader &reader)
{
    char bytes[255];
    const int got = readShortBytes(bytes, reader);
    return appendWindows1251(text, bytes, got);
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
