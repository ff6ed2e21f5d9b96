#include "xmlcodepagewriter.h"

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

int copyAscii(char *out, const char *text)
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
    int length = copyAscii(out, "&#x");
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

XmlCodePageWriter::XmlCodePageWriter(QTextCodec *codec)
    : codec(codec)
    , table(0x10000, notAsked)
{}

void XmlCodePageWriter::writeMarkup(QStringView markup)
{
    write(markup, Markup);
}

void XmlCodePageWriter::writeText(QStringView text)
{
    write(text, Text);
}

void XmlCodePageWriter::writeAscii(QLatin1String ascii)
{
    std::memcpy(reserve(ascii.size()), ascii.data(), size_t(ascii.size()));
    used += ascii.size();
}

void XmlCodePageWriter::writeSpaces(int count)
{
    std::memset(reserve(count), ' ', size_t(count));
    used += count;
}

QByteArray XmlCodePageWriter::bytes() const
{
    return buffer.left(used);
}

int XmlCodePageWriter::byteOf(ushort unit)
{
    qint16 &entry = table[unit];
    if (entry == notAsked)
        entry = qint16(askCodec(unit));
    return entry;
}

int XmlCodePageWriter::askCodec(ushort unit) const
{
    const QChar character(unit);
    if (character.isSurrogate() || !codec->canEncode(character))
        return -1;
    const QByteArray encoded = codec->fromUnicode(&character, 1);
    // A single-byte code page gives one byte; anything else is no character of it.
    return encoded.size() == 1 ? uchar(encoded.at(0)) : -1;
}

char *XmlCodePageWriter::reserve(int count)
{
    // Doubling keeps the appends of a whole document linear.
    if (buffer.size() - used < count)
        buffer.resize(qMax(used + count, 2 * buffer.size()));
    return buffer.data() + used;
}

int XmlCodePageWriter::plainByte(ushort unit, Escaping escaping)
{
    const bool escaped = escaping == Text && (unit == '<' || unit == '&' || unit == '>' || unit == '\r');
    if (escaped || QChar::isSurrogate(unit) || !isXmlChar(unit))
        return -1;
    const qint16 known = table.at(unit);
    return known != notAsked ? known : byteOf(unit);
}

// A character beyond the BMP (an emoji in a file name) would reach the transformer as two surrogate references,
// and control characters of sample texts are no XML; either would leave the page empty.
int XmlCodePageWriter::writeSpecial(QStringView text, int position, Escaping escaping)
{
    char *out = reserve(longestSpecial);
    const ushort unit = text.at(position).unicode();
    if (escaping == Text) {
        const char *escape = unit == '<' ? "&lt;" : unit == '&' ? "&amp;" : unit == '\r' ? "&#xd;" : nullptr;
        if (unit == '>' && closesBrackets(text, position))
            escape = "&gt;";
        if (escape) {
            used += copyAscii(out, escape);
            return 1;
        }
    }
    uint character = unit;
    int units = 1;
    if (QChar::isHighSurrogate(unit) && position + 1 < text.size() && text.at(position + 1).isLowSurrogate()) {
        character = QChar::surrogateToUcs4(unit, text.at(position + 1).unicode());
        units = 2;
    }
    if (!isXmlChar(character)) {
        used += writeReference(out, replacementCharacter);
        return units;
    }
    const int byte = character <= 0xFFFF ? byteOf(ushort(character)) : -1;
    if (byte >= 0) {
        out[0] = char(byte);
        ++used;
    } else {
        used += writeReference(out, character);
    }
    return units;
}

void XmlCodePageWriter::write(QStringView text, Escaping escaping)
{
    const int size = int(text.size());
    // One byte per unit holds the characters of the code page; only references take more.
    char *out = reserve(size);
    int i = 0;
    while (i < size) {
        const int byte = plainByte(text.at(i).unicode(), escaping);
        if (byte >= 0) {
            *out++ = char(byte);
            ++used;
            ++i;
            continue;
        }
        i += writeSpecial(text, i, escaping);
        out = reserve(size - i);
    }
}
