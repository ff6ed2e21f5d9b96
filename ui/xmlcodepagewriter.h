#ifndef CORVALE_XMLCODEPAGEWRITER_H
#define CORVALE_XMLCODEPAGEWRITER_H

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>
#include <QVector>

class QTextCodec;

// Writes an XML document declared in a single-byte code page, each text fitted and encoded in one pass: a character
// of the code page becomes its byte, a character outside it a hexadecimal character reference (a surrogate pair one
// reference to the whole character), and what XML 1.0 cannot hold a reference to U+FFFD.
// The codec's own per-character check builds a converter on every call, so each character is asked about once and
// the answer kept in a table.
class XmlCodePageWriter
{
public:
    explicit XmlCodePageWriter(QTextCodec *codec);

    // Names and declarations: fitted, not escaped.
    void writeMarkup(QStringView markup);
    // The text of an element, escaped as QDom escapes it: "<" and "&" always, ">" after "]]", and a carriage return
    // as a reference, so that a parser reads it back; quotes stay as they are.
    void writeText(QStringView text);
    // Punctuation of the markup, as it stands.
    void writeAscii(QLatin1String ascii);
    void writeSpaces(int count);

    // What has been written.
    QByteArray bytes() const;

    // The code page's byte for a UTF-16 unit outside the surrogates; -1 when the code page lacks the character.
    int byteOf(ushort unit);

private:
    enum Escaping { Markup, Text };

    int askCodec(ushort unit) const;
    // The byte of a unit that goes into the bytes as it is; -1 for one that needs more care.
    int plainByte(ushort unit, Escaping escaping);
    // Writes the character at position that plainByte refused, at most ten bytes, and answers the UTF-16 units it
    // took.
    int writeSpecial(QStringView text, int position, Escaping escaping);
    void write(QStringView text, Escaping escaping);
    // Room for count more bytes.
    char *reserve(int count);

    QTextCodec *codec;
    QVector<qint16> table; // per UTF-16 unit: the byte, -1 for none, or not asked yet
    QByteArray buffer;
    int used = 0;
};

#endif
