#ifndef CORVALE_PASSPORTBUILDER_H
#define CORVALE_PASSPORTBUILDER_H

#include <QByteArray>
#include <QString>

// The fields of a "Passport" stream in the order the stream holds them.
enum class PassportField {
    Magic,
    Version,
    Sample,
    Text10,
    Value1,
    Value2,
    Value3,
    Stamp1,
    Text7,
    Text3,
    Value4,
    Number3,
    Number1,
    Number2,
    Text6,
    Text2,
    Text8,
    Number4,
    Value5,
    Value6,
    Value7,
    Value8,
    Text4,
    Value9,
    Value11,
    Value10,
    Text5,
    Value12,
    Value14,
    Value13,
    Stamp2,
    Number5,
    Text1,
    Text11,
    Text9,   // version 2 and later
    Value15, // version 3 and later
    Value16, // version 3 and later
    End
};

// Builds the bytes of a "Passport" stream. Fields are public and named like the record's; texts are raw
// Windows-1251 bytes (see toWindows1251), time stamps unsigned seconds since 1970-01-01 00:00:00 UTC.
class PassportBuilder
{
public:
    static constexpr quint32 kMagic = 0xE04561CC;

    PassportBuilder() = default;

    // Sets every field to a distinct, recognisable value: texts "text1".."text11" and "sample", numbers 101..105,
    // values 1.5..16.5 (value k is k + 0.5), stamps 1000000001 and 1000000002.
    PassportBuilder &fillDistinct();

    // The fields this builder's version writes: fields up to Text11 for versions 0 and 1, Text9 for version 2,
    // Value15 and Value16 for 3. Any other version (which readers reject) writes all of them.
    QByteArray bytes() const;
    // The stream cut just before `field` (End gives the whole stream, as bytes()).
    QByteArray bytesBefore(PassportField field) const;
    // Offset of `field` in bytes(), or bytes().size() for a field this version doesn't write.
    int offsetOf(PassportField field) const;
    // Whether this builder's version writes `field`.
    bool writes(PassportField field) const;

    quint32 magic = kMagic;
    quint32 version = 3;

    QByteArray sample;
    QByteArray text1, text2, text3, text4, text5, text6, text7, text8, text9, text10, text11;
    qint32 number1 = 0, number2 = 0, number3 = 0, number4 = 0, number5 = 0;
    double value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0, value6 = 0, value7 = 0, value8 = 0, value9 = 0,
           value10 = 0, value11 = 0, value12 = 0, value13 = 0, value14 = 0, value15 = 0, value16 = 0;
    quint32 stamp1 = 0, stamp2 = 0;

private:
    QByteArray fieldBytes(PassportField field) const;
};

#endif
