/*
 * Holds the passport's fields for load to fill; the constructor zeroes numbers and values, while
 * texts start empty and stamps invalid.
 */
#ifndef CORVALE_PASSPORT_H
#define CORVALE_PASSPORT_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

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
    // Read only from version 3 streams.
    double value15, value16;
    QDateTime stamp1, stamp2;
    QString text11;
};

#endif
