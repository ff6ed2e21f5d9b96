// The text forms of numbers and the reading of number texts.

#include "numbertext.h"

#include <QtTest>

#include <cfloat>

// Which text form a row of the table checks.
enum NumberForm {
    Stored,       // numberText: the string tables, sums and properties
    Whole,        // integerText: counters and carbon numbers
    Cell,         // cellNumberText: the number cells of the result tables
    Decimal,      // decimalText: the report's component values and carbon-table cells
    FullPrecision // fullPrecisionText: the editor's numbers
};
Q_DECLARE_METATYPE(NumberForm)

namespace {

QString formatted(NumberForm form, double value)
{
    switch (form) {
    case Stored:
        return numberText(value);
    case Whole:
        return integerText(qint64(value));
    case Cell:
        return cellNumberText(value);
    case Decimal:
        return decimalText(value);
    case FullPrecision:
        return fullPrecisionText(value);
    }
    return QStringLiteral("no such form");
}

} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void readNumber_data();
    void readNumber();
    void readInteger_data();
    void readInteger();
    void storedTextReadsBack_data();
    void storedTextReadsBack();
};

void TestNumberText::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<NumberForm>("form");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, double value, NumberForm form, const char *expected) {
        static const char *const forms[] = {"stored", "whole", "cell", "decimal", "full precision"};
        QTest::addRow("%s: %s", forms[form], name) << value << form << QString::fromLatin1(expected);
    };

    row("half", 0.5, Stored, "0.5");
    row("one third", 1.0 / 3, Stored, "0.333333");
    row("two thirds rounds up", 2.0 / 3, Stored, "0.666667");
    row("seven digits", 1234567.0, Stored, "1.23457e+06");
    row("small with exponent", 0.00001234, Stored, "1.234e-05");
    row("one million", 1e6, Stored, "1e+06");
    row("999999.7 rounds to a million", 999999.7, Stored, "1e+06");
    row("999999.4 stays six digits", 999999.4, Stored, "999999");
    row("six digits, no exponent", 123456.0, Stored, "123456");
    row("0.0001 without exponent", 0.0001, Stored, "0.0001");
    row("0.00001 with exponent", 0.00001, Stored, "1e-05");
    row("zero", 0.0, Stored, "0");
    row("negative zero keeps its sign", -0.0, Stored, "-0");
    row("whole", 100.0, Stored, "100");
    row("trailing zeros dropped", 2.50, Stored, "2.5");
    row("negative", -12.3456789, Stored, "-12.3457");
    row("large exponent three digits", 1e100, Stored, "1e+100");
    row("largest double", DBL_MAX, Stored, "1.79769e+308");
    row("smallest normal double", DBL_MIN, Stored, "2.22507e-308");
    row("sum of tenths", 0.1 + 0.2, Stored, "0.3");
    row("mean index", 1402.0 / 2, Stored, "701");
    row("a sum with a half", 62.5, Stored, "62.5");
    row("a sum rounded to six digits", 28.59561, Stored, "28.5956");

    row("seven", 7, Whole, "7");
    row("zero", 0, Whole, "0");
    row("a million stays plain", 1000000, Whole, "1000000");
    row("negative", -42, Whole, "-42");

    row("zero is empty", 0.0, Cell, "");
    row("negative zero is empty", -0.0, Cell, "");
    row("five digits", 12.34567, Cell, "12.346");
    row("trailing zeros dropped", 92.3, Cell, "92.3");
    row("whole", 100.0, Cell, "100");
    row("five digit whole", 99999.0, Cell, "99999");
    row("six digit whole takes exponent", 123456.0, Cell, "1.2346e+05");
    row("rounds up into exponent", 99999.7, Cell, "1e+05");
    row("small", 0.0001, Cell, "0.0001");
    row("smaller takes exponent", 0.000012345, Cell, "1.2345e-05");
    row("negative", -1.5, Cell, "-1.5");
    row("third", 1.0 / 3, Cell, "0.33333");
    row("rounds to five digits", 2.00005, Cell, "2");

    row("rounds half up in the fourth place", 12.3456, Decimal, "12.346");
    row("whole number", 5, Decimal, "5.000");
    row("negative", -2.5, Decimal, "-2.500");
    row("a thousandth", 1e-3, Decimal, "0.001");
    row("below half a thousandth", 0.0004, Decimal, "0.000");
    row("negative below half a thousandth keeps its sign", -0.0004, Decimal, "-0.000");
    row("large", 1234570.0, Decimal, "1234570.000");
    row("zero", 0.0, Decimal, "0.000");
    row("negative zero without sign", -0.0, Decimal, "0.000");

    row("trailing zeros dropped", 2.50, FullPrecision, "2.5");
    row("density", 0.8790, FullPrecision, "0.879");
    row("whole number", 1000.0, FullPrecision, "1000");
    row("fifteen digits in full", 123456789012345.0, FullPrecision, "123456789012345");
    row("sixteen digits rounded, exponent", 1234567890123456.0, FullPrecision, "1.23456789012346e+15");
    row("1e15 takes an exponent", 1e15, FullPrecision, "1e+15");
    row("one third", 1.0 / 3, FullPrecision, "0.333333333333333");
    row("binary error hidden", 0.1 + 0.2, FullPrecision, "0.3");
    row("long fraction rounded up", 0.1234567890123456789, FullPrecision, "0.123456789012346");
    row("1e-4 without exponent", 0.0001, FullPrecision, "0.0001");
    row("1e-5 with exponent", 0.00001, FullPrecision, "1e-05");
    row("three-digit exponent", 1e-300, FullPrecision, "1e-300");
    row("negative", -1.5e-7, FullPrecision, "-1.5e-07");
    row("zero", 0.0, FullPrecision, "0");
    row("negative zero", -0.0, FullPrecision, "-0");
}

void TestNumberText::text()
{
    QFETCH(double, value);
    QFETCH(NumberForm, form);
    QFETCH(QString, expected);
    QCOMPARE(formatted(form, value), expected);
}

void TestNumberText::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "7" << 7.0;
    QTest::newRow("decimal") << "1.5" << 1.5;
    QTest::newRow("plus sign") << "+1.5" << 1.5;
    QTest::newRow("minus sign") << "-0.25" << -0.25;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("exponent") << "1e+06" << 1e6;
    QTest::newRow("capital exponent") << "1.5E2" << 150.0;
    QTest::newRow("negative exponent") << "1.234e-05" << 0.00001234;
    QTest::newRow("exponent without sign") << "1e-3" << 0.001;
    QTest::newRow("comma") << "1,5" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("leading blank") << " 1" << 0.0;
    QTest::newRow("trailing blank") << "1 " << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("two points") << "1.2.3" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("exponent without digits") << "1e" << 0.0;
    QTest::newRow("exponent sign without digits") << "1e+" << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << 0.0;
    QTest::newRow("number then text") << "12abc" << 0.0;
    QTest::newRow("beyond double range") << "1e999" << 0.0;
    QTest::newRow("below double range") << "1e-999" << 0.0;
    QTest::newRow("largest double text") << "1.79769e+308" << 1.79769e308;
    QTest::newRow("smallest double text") << "2.22507e-308" << 2.22507e-308;
}

void TestNumberText::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(::readNumber(text), expected);
}

void TestNumberText::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "42" << 42;
    QTest::newRow("plus sign") << "+3" << 3;
    QTest::newRow("minus sign") << "-3" << -3;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("decimal point") << "2.5" << 0;
    QTest::newRow("whole with point") << "2.0" << 0;
    QTest::newRow("exponent") << "1e+06" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "+" << 0;
    QTest::newRow("blank") << " 1" << 0;
    QTest::newRow("letters") << "x1" << 0;
    QTest::newRow("beyond int") << "99999999999" << 0;
    QTest::newRow("largest int") << "2147483647" << 2147483647;
}

void TestNumberText::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(::readInteger(text), expected);
}

void TestNumberText::storedTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("exponent form") << 1234567.0 << 1234570.0;
    QTest::newRow("small exponent form") << 0.00001234 << 0.00001234;
    QTest::newRow("one third") << 1.0 / 3 << 0.333333;
    QTest::newRow("negative") << -2.5e-7 << -2.5e-7;
}

void TestNumberText::storedTextReadsBack()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(::readNumber(numberText(value)), rounded);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
