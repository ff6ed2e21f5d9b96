#ifndef CORVALE_SHORTSTRING_H
#define CORVALE_SHORTSTRING_H

#include <QString>

class ByteReader;
class QDataStream;

// Short texts of the chromatogram streams: a length byte, then that many bytes, each one Windows-1251 character.

// Reads one short text and appends it to text.
QString &readShortString(QString &text, QDataStream &stream);
QString &readShortString(QString &text, ByteReader &reader);
// The same in two steps: the text's bytes into bytes (room for 255), answering how many the stream still held;
// then the bytes decoded and appended to text, or compared with text without decoding them into a new one.
int readShortBytes(char *bytes, QDataStream &stream);
int readShortBytes(char *bytes, ByteReader &reader);
QString &appendWindows1251(QString &text, const char *bytes, int length);
bool decodesTo(const char *bytes, int length, const QString &text);

#endif
