#ifndef CORVALE_PASSPORT_H
#define CORVALE_PASSPORT_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

class ByteReader;
class QDataStream;

// Reads one short text (a length byte, then that many Windows-1251 bytes) and appends it to text.
QString &readShortString(QString &text, QDataStream &stream);
QString &readShortString(QString &text, ByteReader &reader);
// The same in two steps: the text's bytes into bytes (room for 255), answering how many the stream still held;
// then the bytes decoded and appended to text, or compared with text without decoding them into a new one.
int readShortBytes(char *bytes, QDataStream &stream);
int readShortBytes(char *bytes, ByteReader &reader);
QString &appendWindows1251(QString &text, const char *bytes, int length);
bool decodesTo(const char *bytes, int length, const QString &text);

// The sample description of a chromatogram ("Passport" stream).
class CPassport
{
public:
    CPassport();
    ~CPassport();

    void load(const QByteArray &bytes);

    QString sample;
    QString text1, text2, text3, text4, text5, text6, text7, text8;
    qint32 number1, number2, number3, number4, number5;
    double value1, value2, value3, value4, value5, value6, value7, value8, value9, value10, value11, value12, value13,
        value14;
    QString text9, text10;
    double value15, value16;
    QDateTime stamp1, stamp2;
    QString text11;
};

#endif
