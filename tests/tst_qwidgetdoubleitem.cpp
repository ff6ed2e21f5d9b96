// The number cell of the result tables: its text, its looks and its order.

#include "qwidgetdoubleitem.h"

#include <QTableWidget>
#include <QtTest>

// Qt Test driver for QWidgetDoubleItem; each private slot runs as a test, and a slot ending in
// _data supplies the rows for the slot of the same name without that suffix.
class TestQWidgetDoubleItem : public QObject
{
    Q_OBJECT

private slots:
    void construction_data();
    void construction();
    void looks();
    void lessThan_data();
    void lessThan();
    void sortsStably();
    void orderFollowsChangedText_data();
    void orderFollowsChangedText();
};

// Each row pairs the text given to the constructor with the text the cell should show, at five
// significant digits: 44.4444 shows as 44.444 and 1.23457e+06 as 1.2346e+06. Zero, 0.0 and text
// that does not parse as a number (a comma decimal, a lone dash, letters or nothing) all show as
// empty text.
void TestQWidgetDoubleItem::construction_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six digits shown with five") << "44.4444"
                                                << "44.444";
    QTest::newRow("exponent form") << "1.23457e+06"
                                   << "1.2346e+06";
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no number") << "abc"
                               << "";
    QTest::newRow("comma") << "1,5"
                           << "";
    QTest::newRow("reset value") << "0.0"
                                 << "";
    QTest::newRow("dash") << "-"
                          << "";
    QTest::newRow("whole") << "46"
                           << "46";
}

void TestQWidgetDoubleItem::construction()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Only the shown text is checked, through the inherited text().
    const QWidgetDoubleItem item(stored);
    QCOMPARE(item.text(), shown);
}

void TestQWidgetDoubleItem::looks()
{
    const QWidgetDoubleItem item(QStringLiteral("1.5"));
    // The item keeps the base QTableWidgetItem type. It is selectable and enabled but not
    // editable, and its text is painted in opaque blue (RGBA 0, 0, 255, 255).
    QCOMPARE(item.type(), int(QTableWidgetItem::Type));
    QVERIFY(!(item.flags() & Qt::ItemIsEditable));
    QVERIFY(item.flags() & Qt::ItemIsSelectable);
    QVERIFY(item.flags() & Qt::ItemIsEnabled);
    QCOMPARE(item.foreground().color(), QColor(0, 0, 255, 255));
}

void TestQWidgetDoubleItem::lessThan_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("plainRight"); // the right cell is an ordinary text cell
    QTest::addColumn<bool>("less");
    // As text, "9" against "10" would be false because '1' sorts before '9', so a true result
    // proves the comparison is numeric.
    QTest::newRow("numeric, not textual") << "9"
                                          << "10" << false << true;
    QTest::newRow("greater") << "10"
                             << "9" << false << false;
    QTest::newRow("equal") << "5"
                           << "5" << false << false;
    QTest::newRow("empty reads zero") << ""
                                      << "0.5" << false << true;
    QTest::newRow("negative") << "-2"
                              << "0" << false << true;
    // Both values show as 1 at five significant digits, so neither is less than the other even
    // though the stored texts differ.
    QTest::newRow("compares the shown, rounded values") << "1.000001"
                                                        << "1.000002" << false << false;
    QTest::newRow("plain text cell read as a number") << "9"
                                                      << "10" << true << true;
    // With a plain cell whose text holds no number, the test expects "1" < "total" to be false.
    QTest::newRow("plain text cell without number") << "1"
                                                    << "total" << true << false;
}

void TestQWidgetDoubleItem::lessThan()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, plainRight);
    QFETCH(bool, less);
    const QWidgetDoubleItem item(left);
    // The right operand is either an ordinary QTableWidgetItem or another QWidgetDoubleItem, so
    // the number cell's operator< is exercised against both kinds.
    if (plainRight) {
        const QTableWidgetItem other(right);
        QCOMPARE(item < other, less);
    } else {
        const QWidgetDoubleItem other(right);
        QCOMPARE(item < other, less);
    }
}

void TestQWidgetDoubleItem::sortsStably()
{
    // Values that look the same keep their order; rows without a number cell go last.
    QTableWidget table(5, 2);
    // Row 4 gets no cell in column 0. Column 1 holds the row index, so the order after sorting can
    // be read back.
    const QStringList times = {"20.00001", "3", "20.00002", "100", ""};
    for (int row = 0; row < times.size(); ++row) {
        if (!times.at(row).isEmpty())
            table.setItem(row, 0, new QWidgetDoubleItem(times.at(row)));
        table.setItem(row, 1, new QTableWidgetItem(QString::number(row)));
    }
    // The expected ascending order is 3 (row 1), 20.00001 (row 0), 20.00002 (row 2), 100 (row 3),
    // then row 4, which has no number cell. Rows 0 and 2 show the same rounded value and keep
    // their input order.
    table.sortItems(0, Qt::AscendingOrder);
    QStringList order;
    for (int row = 0; row < 5; ++row)
        order << table.item(row, 1)->text();
    QCOMPARE(order, (QStringList{"1", "0", "2", "3", "4"}));
}

void TestQWidgetDoubleItem::orderFollowsChangedText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("display text") << "display";
    QTest::newRow("edit text") << "edit";
    QTest::newRow("read from a stream") << "stream";
}

// An item compared once and then given another text sorts by the new text, on either side of the comparison.
void TestQWidgetDoubleItem::orderFollowsChangedText()
{
    QFETCH(QString, how);
    // Before any change, 1 sorts below 5 in both directions, so the later checks run against an
    // item that has already been compared.
    QWidgetDoubleItem changed(QStringLiteral("1"));
    const QWidgetDoubleItem five(QStringLiteral("5"));
    QVERIFY(changed < five);
    QVERIFY(!(five < changed));

    const QString text = QStringLiteral("9");
    if (how == QLatin1String("display")) {
        changed.setText(text);
    } else if (how == QLatin1String("edit")) {
        changed.setData(Qt::EditRole, text);
    } else {
        // The stream case writes a plain cell holding "9" and reads it into the number cell,
        // replacing its data without calling a setter.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QTableWidgetItem(text).write(out);
        QDataStream in(bytes);
        changed.read(in);
    }
    // The new text is shown exactly as given, since 9 needs no rounding.
    QCOMPARE(changed.text(), text);
    QVERIFY(!(changed < five));
    QVERIFY(five < changed);
}

QTEST_MAIN(TestQWidgetDoubleItem)
#include "tst_qwidgetdoubleitem.moc"
