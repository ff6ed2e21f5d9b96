#ifndef CORVALE_NUMBERTEXT_H
#define CORVALE_NUMBERTEXT_H

#include <QString>

// The text forms of numbers, each made here and nowhere else. All write a point as the decimal separator, no group
// separators and no fill. A negative zero keeps its sign in the general forms, as C's printf writes it.

// The form in which the string tables hold numbers, and the sums and properties on screen and in the report:
// printf "%g" (6 significant digits).
QString numberText(double value);
// Counters and carbon numbers: plain decimal.
QString integerText(qint64 value);
// A number cell of the result tables: printf "%.05g"; zero, of either sign, shows as empty text.
QString cellNumberText(double value);
// A component value or carbon-table cell of the report: printf "%.03f", except that a negative zero gives "0.000".
QString decimalText(double value);
// A number of the component database as the editor shows, edits and saves it: printf "%.15g".
QString fullPrecisionText(double value);

// A number in C notation (sign, digits with at most one point, exponent); anything else reads 0.
double readNumber(const QString &text);
// A whole number (optional sign and decimal digits only); anything else reads 0.
int readInteger(const QString &text);

#endif
