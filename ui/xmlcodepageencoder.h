#ifndef CORVALE_XMLCODEPAGEENCODER_H
#define CORVALE_XMLCODEPAGEENCODER_H

#include <QByteArray>
#include <QStringView>
#include <QVector>

class QTextCodec;

// Writes the texts of an XML document declared in a single-byte code page, fitted and encoded in one pass: a
// character of the code page becomes its byte, a character outside it a hexadecimal character reference (a
// surrogate pair one reference to the whole character), and what XML 1.0 cannot hold a reference to U+FFFD.
// The codec's own per-character check builds a converter on every call, so each character is asked about once and
// the answer kept in a table.
class XmlCodePageEncoder
{
public:
    explicit XmlCodePageEncoder(QTextCodec *codec);

    // Names and declarations: fitted, not escaped.
    void appendMarkup(QByteArray &bytes, QStringView markup);
    // The text of an element, escaped as QDom escapes it: "<" and "&" always, ">" after "]]", and a carriage return
    // as a reference, so that a parser reads it back; quotes stay as they are.
    void appendText(QByteArray &bytes, QStringView text);

    // The code page's byte for a UTF-16 unit outside the surrogates; -1 when the code page lacks the character.
    int byteOf(ushort unit);

private:
    enum Escaping { Markup, Text };

    int askCodec(ushort unit) const;
    // The byte of a unit that goes into the bytes as it is; -1 for one that needs more care.
    int plainByte(ushort unit, Escaping escaping);
    // Writes the character at position that plainByte refused and answers the bytes written (at most ten); *units
    // receives the UTF-16 units it took.
    int writeSpecial(QStringView text, int position, Escaping escaping, char *out, int *units);
    void append(QByteArray &bytes, QStringView text, Escaping escaping);

    QTextCodec *codec;
    QVector<qint16> table; // per UTF-16 unit: the byte, -1 for none, or not asked yet
};

#endif
