#include "shortstring.h"

#include "bytereader.h"

#include <QDataStream>
#include <QTextCodec>

namespace {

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
