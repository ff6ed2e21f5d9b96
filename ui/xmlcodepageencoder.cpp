#include "xmlcodepageencoder.h"

#include <QTextCodec>

#include <cstring>

namespace {

const qint16 notAsked = -2;
const uint replacementCharacter = 0xFFFD;
// The most that one character takes: "&#x10ffff;".
const int longestSpecial = 10;

// XML 1.0 admits these characters only; anything else stops the transformer's parser.
bool isXmlChar(uint value)
{
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
}

int writeAscii(char *out, const char *text)
{
    const int length = int(std::strlen(text));
    std::memcpy(out, text, size_t(length));
    return length;
}

// "&#x" and lower-case hexadecimal digits, as QDom writes a reference.
int writeReference(char *out, uint character)
{
    char digits[8];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[character % 16];
        character /= 16;
    } while (character > 0);
    int length = writeAscii(out, "&#x");
    while (count > 0)
        out[length++] = digits[--count];
    out[length++] = ';';
    return length;
}

// Text holds "]]>" only escaped, as the end of a CDATA section would read.
bool closesBrackets(QStringView text, int position)
{
    return position >= 2 && text.at(position - 1) == QLatin1Char(']') && text.at(position - 2) == QLatin1Char(']');
}

} // namespace

XmlCodePageEncoder::XmlCodePageEncoder(QTextCodec *codec)
    : codec(codec)
    , table(0x10000, notAsked)
{}

void XmlCodePageEncoder::appendMarkup(QByteArray &bytes, QStringView markup)
{
    append(bytes, markup, Markup);
}

void XmlCodePageEncoder::appendText(QByteArray &bytes, QStringView text)
{
    append(bytes, text, Text);
}

int XmlCodePageEncoder::byteOf(ushort unit)
{
    qint16 &entry = table[unit];
    if (entry == notAsked)
        entry = qint16(askCodec(unit));
    return entry;
}

int XmlCodePageEncoder::askCodec(ushort unit) const
{
    const QChar character(unit);
    if (character.isSurrogate() || !codec->canEncode(character))
        return -1;
    const QByteArray encoded = codec->fromUnicode(&character, 1);
    // A single-byte code page gives one byte; anything else is no character of it.
    return encoded.size() == 1 ? uchar(encoded.at(0)) : -1;
}

int XmlCodePageEncoder::plainByte(ushort unit, Escaping escaping)
{
    const bool escaped = escaping == Text && (unit == '<' || unit == '&' || unit == '>' || unit == '\r');
    if (escaped || QChar::isSurrogate(unit) || !isXmlChar(unit))
        return -1;
    const qint16 known = table.at(unit);
    return known != notAsked ? known : byteOf(unit);
}

// A character beyond the BMP (an emoji in a file name) would reach the transformer as two surrogate references,
// and control characters of sample texts are no XML; either would leave the page empty.
int XmlCodePageEncoder::writeSpecial(QStringView text, int position, Escaping escaping, char *out, int *units)
{
    const ushort unit = text.at(position).unicode();
    *units = 1;
    if (escaping == Text) {
        if (unit == '<')
            return writeAscii(out, "&lt;");
        if (unit == '&')
            return writeAscii(out, "&amp;");
        if (unit == '\r')
            return writeAscii(out, "&#xd;");
        if (unit == '>' && closesBrackets(text, position))
            return writeAscii(out, "&gt;");
    }
    uint character = unit;
    if (QChar::isHighSurrogate(unit) && position + 1 < text.size() && text.at(position + 1).isLowSurrogate()) {
        character = QChar::surrogateToUcs4(unit, text.at(position + 1).unicode());
        *units = 2;
    }
    if (!isXmlChar(character))
        return writeReference(out, replacementCharacter);
    const int byte = character <= 0xFFFF ? byteOf(ushort(character)) : -1;
    if (byte < 0)
        return writeReference(out, character);
    out[0] = char(byte);
    return 1;
}

void XmlCodePageEncoder::append(QByteArray &bytes, QStringView text, Escaping escaping)
{
    const int size = int(text.size());
    int used = bytes.size();
    // One byte per unit holds the characters of the code page; only references take more.
    bytes.resize(used + size);
    char *out = bytes.data();
    int i = 0;
    while (i < size) {
        const int byte = plainByte(text.at(i).unicode(), escaping);
        if (byte >= 0) {
            out[used++] = char(byte);
            ++i;
            continue;
        }
        char special[longestSpecial];
        int units = 0;
        const int length = writeSpecial(text, i, escaping, special, &units);
        i += units;
        const int needed = used + length + (size - i);
        if (needed > bytes.size()) {
            bytes.resize(needed);
            out = bytes.data();
        }
        std::memcpy(out + used, special, size_t(length));
        used += length;
    }
    bytes.resize(used);
}
