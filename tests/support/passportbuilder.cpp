/*
 * Serializes the builder's public fields into a Passport stream. bytesBefore walks the
 * PassportField enumeration from Magic up to the requested field. For each field, writes decides
 * whether the builder's version includes it, and fieldBytes supplies its bytes. bytes and offsetOf
 * are both built on that walk, so the enumeration's order alone fixes the stream layout; the order
 * of the switch cases has no effect. Numbers, stamps, magic and version go through the integer
 * encoders, values through doubleBytes and texts through shortText. fillDistinct only assigns
 * field values and returns the builder for chaining.
 */
#include "passportbuilder.h"

#include "shorttext.h"

PassportBuilder &PassportBuilder::fillDistinct()
{
    sample = "sample";
    // Pointers to the members let one loop fill them in suffix order, so texts[0] is text1 and
    // gets "text1", and texts[10] is text11 and gets "text11".
    QByteArray *texts[] = {&text1, &text2, &text3, &text4, &text5, &text6, &text7, &text8, &text9, &text10, &text11};
    for (int i = 0; i < 11; ++i)
        *texts[i] = "text" + QByteArray::number(i + 1);
    qint32 *numbers[] = {&number1, &number2, &number3, &number4, &number5};
    // Index i sets number i+1 to 101 + i, so number1 is 101 and number5 is 105.
    for (int i = 0; i < 5; ++i)
        *numbers[i] = 101 + i;
    double *values[] = {&value1, &value2,  &value3,  &value4,  &value5,  &value6,  &value7,  &value8,
                        &value9, &value10, &value11, &value12, &value13, &value14, &value15, &value16};
    // Index i sets value i+1 to i + 1.5, so value1 is 1.5 and value16 is 16.5.
    for (int i = 0; i < 16; ++i)
        *values[i] = i + 1.5;
    stamp1 = 1000000001;
    stamp2 = 1000000002;
    return *this;
}

bool PassportBuilder::writes(PassportField field) const
{
    // End only marks the end of the enumeration and is never written.
    if (field == PassportField::End)
        return false;
    // Any version above 3 writes every field, including those added by later versions.
    if (version > 3)
        return true;
    // Every field not tested below is written by all versions, including 0 and 1. For example,
    // version 2 writes Text9 but not Value15.
    if (field == PassportField::Text9)
        return version >= 2;
    if (field == PassportField::Value15 || field == PassportField::Value16)
        return version >= 3;
    return true;
}

QByteArray PassportBuilder::fieldBytes(PassportField field) const
{
    switch (field) {
    case PassportField::Magic:
        return uint32Bytes(magic);
    case PassportField::Version:
        return uint32Bytes(version);
    case PassportField::Sample:
        return shortText(sample);
    case PassportField::Text10:
        return shortText(text10);
    case PassportField::Value1:
        return doubleBytes(value1);
    case PassportField::Value2:
        return doubleBytes(value2);
    case PassportField::Value3:
        return doubleBytes(value3);
    case PassportField::Stamp1:
        return uint32Bytes(stamp1);
    case PassportField::Text7:
        return shortText(text7);
    case PassportField::Text3:
        return shortText(text3);
    case PassportField::Value4:
        return doubleBytes(value4);
    case PassportField::Number3:
        return int32Bytes(number3);
    case PassportField::Number1:
        return int32Bytes(number1);
    case PassportField::Number2:
        return int32Bytes(number2);
    case PassportField::Text6:
        return shortText(text6);
    case PassportField::Text2:
        return shortText(text2);
    case PassportField::Text8:
        return shortText(text8);
    case PassportField::Number4:
        return int32Bytes(number4);
    case PassportField::Value5:
        return doubleBytes(value5);
    case PassportField::Value6:
        return doubleBytes(value6);
    case PassportField::Value7:
        return doubleBytes(value7);
    case PassportField::Value8:
        return doubleBytes(value8);
    case PassportField::Text4:
        return shortText(text4);
    case PassportField::Value9:
        return doubleBytes(value9);
    case PassportField::Value11:
        return doubleBytes(value11);
    case PassportField::Value10:
        return doubleBytes(value10);
    case PassportField::Text5:
        return shortText(text5);
    case PassportField::Value12:
        return doubleBytes(value12);
    case PassportField::Value14:
        return doubleBytes(value14);
    case PassportField::Value13:
        return doubleBytes(value13);
    case PassportField::Stamp2:
        return uint32Bytes(stamp2);
    case PassportField::Number5:
        return int32Bytes(number5);
    case PassportField::Text1:
        return shortText(text1);
    case PassportField::Text11:
        return shortText(text11);
    case PassportField::Text9:
        return shortText(text9);
    case PassportField::Value15:
        return doubleBytes(value15);
    case PassportField::Value16:
        return doubleBytes(value16);
    case PassportField::End:
        break;
    }
    // End yields no bytes, and so does any value outside the enumeration.
    return QByteArray();
}

QByteArray PassportBuilder::bytesBefore(PassportField field) const
{
    QByteArray out;
    // Relies on the enumerators having consecutive values starting at Magic. For example,
    // bytesBefore(Version) holds only the magic's bytes.
    for (int f = int(PassportField::Magic); f < int(field); ++f) {
        if (writes(PassportField(f)))
            out += fieldBytes(PassportField(f));
    }
    return out;
}

QByteArray PassportBuilder::bytes() const
{
    return bytesBefore(PassportField::End);
}

int PassportBuilder::offsetOf(PassportField field) const
{
    // A field this version skips sits at the end of the stream. For example, Value15 at version 2
    // gives bytes().size().
    return writes(field) ? bytesBefore(field).size() : bytes().size();
}
