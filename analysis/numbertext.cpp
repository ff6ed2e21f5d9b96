/*
 * Converts between numbers and the text held in table cells. readNumber and readInteger first
 * check the text's shape by hand and give 0 for anything that is not a plain number, out of range
 * or not finite. Zero therefore also stands for an empty, malformed or out-of-range cell. The
 * writers differ in precision and in how they show zero: numberText and fullPrecisionText keep a
 * negative zero as "-0", while cellNumberText leaves zero blank.
 */
#include "numbertext.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// printf's general format. Qt's formatter writes a negative zero as "0", printf as "-0"; the stored and the saved
// numbers follow printf.
QString generalText(double value, int precision)
{
    // Negative zero compares equal to 0, so only the sign bit tells it apart.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', precision);
}

// Accepts exactly: optional sign, digits with at most one point (at least one digit), optional exponent.
bool isCNumber(const QString &text)
{
    const int size = text.size();
    int i = 0;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Text with no digit before any exponent, such as ".", "-" or "e5", is refused, while "1." and
    // ".5" pass.
    if (digits == 0)
        return false;
    // An exponent needs a digit, so "1e" and "1e+" are refused; any other trailing character, as
    // in "1,5" or " 1", fails the final check.
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        for (; i < size && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == size;
}

bool isWholeNumber(const QString &text)
{
    const int size = text.size();
    int i = 0;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    if (i == size)
        return false;
    for (; i < size; ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString numberText(double value)
{
    return generalText(value, 6);
}

QString integerText(qint64 value)
{
    return QString::number(value);
}

QString cellNumberText(double value)
{
    // Both zero and negative zero give an empty cell.
    if (value == 0)
        return QString();
    return QString::number(value, 'g', 5);
}

QString decimalText(double value)
{
    return QString::number(value, 'f', 3);
}

QString fullPrecisionText(double value)
{
    return generalText(value, 15);
}

double readNumber(const QString &text)
{
    if (!isCNumber(text))
        return 0;
    // The C locale keeps the point as the decimal separator whatever the user's locale.
    const double value = QLocale::c().toDouble(text);
    // A text beyond the range of a double would bring infinities into every sum.
    return std::isfinite(value) ? value : 0;
}

int readInteger(const QString &text)
{
    if (!isWholeNumber(text))
        return 0;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // A digit run such as "3000000000" passes the shape check but lies beyond int, so it reads as
    // 0.
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return int(value);
}
