// The text forms of numbers and the reading of number texts, one table each.

#include "numbertext.h"

#include <QtTest>

#include <cfloat>

// Which text form a row of the table checks.
enum NumberForm {
    // The enumerators index the forms name array in text_data's row lambda, so their order must
    // match the order of the names there; a new form needs a name there and a case in formatted.
    Stored,       // numberText: the string tables, sums and properties
    Whole,        // integerText: counters and carbon numbers
    Cell,         // cellNumberText: the number cells of the result tables
    Decimal,      // decimalText: the report's component values and carbon-table cells
    FullPrecision // fullPrecisionText: the editor's numbers
};
// Registers NumberForm with the meta-type system so it can serve as a QTest data column, used by
// addColumn and QFETCH.
Q_DECLARE_METATYPE(NumberForm)

namespace {

// Maps a form to its formatting function. For Whole the double is first converted to qint64, which
// truncates toward zero, so a value of 7.9 would print as 7; the table only passes whole values
// there.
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
    // Reached only when form holds a value outside the five enumerators; this text then fails the
    // comparison in text for any row of the table.
    return QStringLiteral("no such form");
}

} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void read_data();
    void read();
    void storedTextReadsBack_data();
    void storedTextReadsBack();
};

// Builds one row per value and form. Row names are prefixed with the form's name, so the same
// short name, such as zero or negative, can appear under several forms without clashing.
void TestNumberText::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<NumberForm>("form");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, double value, NumberForm form, const char *expected) {
        // Indexed directly by the enum value: Stored selects stored, FullPrecision selects full
        // precision.
        static const char *const forms[] = {"stored", "whole", "cell", "decimal", "full precision"};
        QTest::addRow("%s: %s", forms[form], name) << value << form << QString::fromLatin1(expected);
    };

    // Stored rows expect six significant digits, switching to exponent form as printf's %g does
    // when the rounded exponent is below -4 or at least 6: 999999.7 rounds to 1.00000e6, exponent
    // 6, hence 1e+06, while 999999.4 rounds to 999999 and stays plain.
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
    // Stored and FullPrecision keep the sign of negative zero; Decimal drops it, and Cell shows
    // zero of either sign as an empty cell.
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

    // Whole numbers never take an exponent, unlike Stored, where 1e6 prints as 1e+06.
    row("seven", 7, Whole, "7");
    row("zero", 0, Whole, "0");
    row("a million stays plain", 1000000, Whole, "1000000");
    row("negative", -42, Whole, "-42");

    // Cell rows use five significant digits with the same exponent switch: 99999.7 rounds to
    // 1.0000e5, so exponent 5 gives 1e+05, and 123456 gives 1.2346e+05. Trailing zeros are
    // dropped, so 2.00005 ends as 2.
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

    // Decimal rows always show exactly three places, trailing zeros kept, and never an exponent,
    // so 1234570 prints in full.
    row("rounds half up in the fourth place", 12.3456, Decimal, "12.346");
    row("whole number", 5, Decimal, "5.000");
    row("negative", -2.5, Decimal, "-2.500");
    row("a thousandth", 1e-3, Decimal, "0.001");
    row("below half a thousandth", 0.0004, Decimal, "0.000");
    // A negative value that rounds to zero keeps its minus sign, while an actual negative zero in
    // the last Decimal row loses it.
    row("negative below half a thousandth keeps its sign", -0.0004, Decimal, "-0.000");
    row("large", 1234570.0, Decimal, "1234570.000");
    row("zero", 0.0, Decimal, "0.000");
    row("negative zero without sign", -0.0, Decimal, "0.000");

    // FullPrecision rows use fifteen significant digits: 0.1 + 0.2, held as 0.30000000000000004,
    // rounds to 0.300000000000000 and loses its zeros, and a sixteen-digit whole number has
    // exponent 15, which reaches the precision and switches to exponent form.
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

// readNumber and readInteger give 0 for any text they don't accept, so every failing row expects 0
// and a bad text can't be told from a real 0 by the result alone. Only the whole text counts:
// blanks, a comma, a second point, a trailing letter, inf, nan, hexadecimal and out-of-range
// exponents all give 0.
void TestNumberText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("expected");
    const auto row = [](const char *name, const char *text, bool whole, double expected) {
        QTest::addRow("%s: %s", whole ? "whole" : "number", name) << QString::fromLatin1(text) << whole << expected;
    };

    row("whole", "7", false, 7.0);
    row("decimal", "1.5", false, 1.5);
    row("plus sign", "+1.5", false, 1.5);
    row("minus sign", "-0.25", false, -0.25);
    row("leading point", ".5", false, 0.5);
    row("trailing point", "5.", false, 5.0);
    row("exponent", "1e+06", false, 1e6);
    row("capital exponent", "1.5E2", false, 150.0);
    row("negative exponent", "1.234e-05", false, 0.00001234);
    row("exponent without sign", "1e-3", false, 0.001);
    row("comma", "1,5", false, 0.0);
    row("letters", "abc", false, 0.0);
    row("empty", "", false, 0.0);
    row("leading blank", " 1", false, 0.0);
    row("trailing blank", "1 ", false, 0.0);
    row("inf", "inf", false, 0.0);
    row("nan", "nan", false, 0.0);
    row("two points", "1.2.3", false, 0.0);
    row("point only", ".", false, 0.0);
    row("sign only", "-", false, 0.0);
    row("exponent without digits", "1e", false, 0.0);
    row("exponent sign without digits", "1e+", false, 0.0);
    row("hexadecimal", "0x10", false, 0.0);
    row("number then text", "12abc", false, 0.0);
    row("beyond double range", "1e999", false, 0.0);
    row("below double range", "1e-999", false, 0.0);
    row("largest double text", "1.79769e+308", false, 1.79769e308);
    row("smallest double text", "2.22507e-308", false, 2.22507e-308);

    // readInteger accepts only an optional sign and digits, leading zeros allowed; a point, an
    // exponent or a value beyond int's range gives 0, while 2147483647, the largest int, is still
    // read.
    row("digits", "42", true, 42);
    row("plus sign", "+3", true, 3);
    row("minus sign", "-3", true, -3);
    row("leading zeros", "007", true, 7);
    row("decimal point", "2.5", true, 0);
    row("whole with point", "2.0", true, 0);
    row("exponent", "1e+06", true, 0);
    row("empty", "", true, 0);
    row("sign only", "+", true, 0);
    row("blank", " 1", true, 0);
    row("letters", "x1", true, 0);
    row("beyond int", "99999999999", true, 0);
    row("largest int", "2147483647", true, 2147483647);
}

void TestNumberText::read()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(double, expected);
    // The expected column is a double for both kinds; for whole rows it is converted to int for
    // the comparison.
    if (whole)
        QCOMPARE(readInteger(text), int(expected));
    else
        QCOMPARE(readNumber(text), expected);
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
    // The round trip also shows that every stored text is accepted by readNumber; QCOMPARE
    // compares the doubles with its fuzzy comparison.
    QCOMPARE(::readNumber(numberText(value)), rounded);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
