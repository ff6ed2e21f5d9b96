// The delegate that sizes many rows at once: its heights are those of QTableView::resizeRowsToContents.

#include "rowsizingdelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

#include <set>

namespace {

// Cell texts as the results display makes them, and those that lay out differently: spaces, hyphens, digits in
// names, kerning pairs, long words, line breaks, Cyrillic, empty texts. "<none>" leaves the cell without an item
// and "<null>" gives it a null text.
const char *const kTexts[] = {"",
                              "<none>",
                              "<null>",
                              "0.029109",
                              "0.00055611",
                              "12.346",
                              "1.2346e+05",
                              "-0.5",
                              "8.1217",
                              "330.7",
                              "1111.1",
                              "7777.7",
                              "0.1%",
                              "%",
                              "? пик 208",
                              "? пик 72",
                              "? неизвестный 1",
                              "2,2,4-trimethylpentane",
                              "1,3-butadiene",
                              "trans-2-butene",
                              "n-butane",
                              "изопарафины",
                              "парафины",
                              "Сумма неопределенных",
                              "C9+",
                              "AV7.1 T1.7 Y4 W0",
                              "L'1 F.7 P,4 r.1",
                              "a\nb",
                              "one two three four five six",
                              "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
                              "10",
                              "5",
                              "iiiiiii1",
                              "0 0 0 0 0 0 0 0 0",
                              "9 9 9 9 9 9 9 9 9",
                              "1 1 1 1 1 1 1 1 1",
                              "7 7 7 7 7 7 7 7 7"};
// The first rows hold one of the first texts in every cell: a row of empty texts, one of cells without an item and
// one of null texts, so that their own heights show.
const int kEmptyRows = 3;
const int kTextCount = int(sizeof kTexts / sizeof kTexts[0]);

struct Layout
{
    QFont font;
    bool wordWrap;
    bool grid;
    int hiddenColumn; // -1 for none
    QString styleSheet;
    bool smallLabels; // row labels smaller than the cells, so that the cells decide every height
};

const int kColumns = 4;
// Enough rows for row labels of one, two and three digits.
const int kRows = 120;

void fill(QTableWidget *table, const Layout &layout, int width)
{
    table->setFont(layout.font);
    table->setWordWrap(layout.wordWrap);
    table->setShowGrid(layout.grid);
    table->setStyleSheet(layout.styleSheet);
    if (layout.smallLabels) {
        QFont small = layout.font;
        small.setPointSize(5);
        table->verticalHeader()->setFont(small);
        table->verticalHeader()->setMinimumSectionSize(1);
    }
    table->setColumnCount(kColumns);
    table->setRowCount(kRows);
    for (int column = 0; column < kColumns; ++column)
        table->setColumnWidth(column, width + 13 * column);
    if (layout.hiddenColumn >= 0)
        table->setColumnHidden(layout.hiddenColumn, true);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = row < kEmptyRows ? row : (row * 7 + column * 11) % kTextCount;
            const QString text = QString::fromUtf8(kTexts[index]);
            if (text == QLatin1String("<none>"))
                continue;
            auto *item = new QTableWidgetItem(text == QLatin1String("<null>") ? QString() : text);
            table->setItem(row, column, item);
        }
    }
}

QVector<int> rowHeights(const QTableWidget *table)
{
    QVector<int> heights;
    for (int row = 0; row < table->rowCount(); ++row)
        heights << table->rowHeight(row);
    return heights;
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestRowSizingDelegate : public QObject
{
    Q_OBJECT

private slots:
    void sameHeightsAsResizeRowsToContents_data();
    void sameHeightsAsResizeRowsToContents();
    void digitsThatOverhang_data();
    void digitsThatOverhang();
    void keepsHiddenRowsAndOwnLabels();
    void withoutTheDelegateTheTableSizesItself();
};

void TestRowSizingDelegate::sameHeightsAsResizeRowsToContents_data()
{
    QTest::addColumn<Layout>("layout");
    const QFont standard = QApplication::font();
    auto font = [&](const QString &family, int pointSize, bool bold = false, bool italic = false) {
        QFont f(family, pointSize);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    };
    auto row = [](const char *name, const Layout &layout) { QTest::newRow(name) << layout; };
    row("standard font", {standard, true, true, -1, QString(), false});
    row("standard font, cells decide", {standard, true, true, -1, QString(), true});
    row("no word wrap", {standard, false, true, -1, QString(), true});
    row("no grid", {standard, true, false, -1, QString(), true});
    row("a hidden column", {standard, true, true, 2, QString(), true});
    row("small sans", {font(QStringLiteral("DejaVu Sans"), 7), true, true, -1, QString(), true});
    row("large sans", {font(QStringLiteral("DejaVu Sans"), 17), true, true, -1, QString(), true});
    row("bold oblique sans", {font(QStringLiteral("DejaVu Sans"), 11, true, true), true, true, -1, QString(), true});
    row("italic serif", {font(QStringLiteral("DejaVu Serif"), 13, false, true), true, true, -1, QString(), true});
    row("condensed serif", {font(QStringLiteral("DejaVu Serif Condensed"), 9), true, true, -1, QString(), true});
    row("monospace", {font(QStringLiteral("DejaVu Sans Mono"), 10), true, true, -1, QString(), true});
    row("padded items", {standard, true, true, -1, QStringLiteral("QTableView::item { padding: 3px 7px; }"), true});
    row("bordered items",
        {standard, true, true, -1, QStringLiteral("QTableView::item { border: 2px solid red; }"), false});
}

void TestRowSizingDelegate::sameHeightsAsResizeRowsToContents()
{
    QFETCH(Layout, layout);
    // Column widths from too narrow for a digit to wide enough for every text on one line.
    for (int width = 4; width <= 260; width += 9) {
        QTableWidget expected;
        fill(&expected, layout, width);
        expected.resizeRowsToContents();

        QTableWidget sized;
        auto *delegate = new RowSizingDelegate(&sized);
        sized.setItemDelegate(delegate);
        fill(&sized, layout, width);
        delegate->resizeRowsToContents(&sized);

        const QVector<int> heights = rowHeights(&expected);
        QVERIFY2(rowHeights(&sized) == heights, qPrintable(QStringLiteral("column width %1").arg(width)));
        if (width == 40 && layout.wordWrap) {
            const std::set<int> distinct(heights.cbegin(), heights.cend());
            QVERIFY2(distinct.size() > 1, "the narrow columns wrap some texts and not others");
        }
    }
}

void TestRowSizingDelegate::digitsThatOverhang_data()
{
    QTest::addColumn<QFont>("font");
    for (int size : {9, 11, 13, 17}) {
        QFont serif(QStringLiteral("DejaVu Serif"), size);
        serif.setItalic(true);
        QTest::addRow("italic serif %d", size) << serif;
        QFont sans(QStringLiteral("DejaVu Sans"), size, QFont::Bold);
        sans.setItalic(true);
        QTest::addRow("bold oblique sans %d", size) << sans;
    }
}

// In a slanted font some digits reach past their advance, which can move a line break by a pixel; texts that differ
// in such digits only must each be laid out. Every width is tried, so that the break lands on each digit.
void TestRowSizingDelegate::digitsThatOverhang()
{
    QFETCH(QFont, font);
    const QStringList texts{QStringLiteral("7 7 7 7 7 7 7"), QStringLiteral("0 0 0 0 0 0 0"),
                            QStringLiteral("1 1 1 1 1 1 1"), QStringLiteral("77 77 77 77"),
                            QStringLiteral("00 00 00 00"),   QStringLiteral("4 7 4 7 4 7"),
                            QStringLiteral("7.7 7.7 7.7"),   QStringLiteral("0.0 0.0 0.0")};
    for (int width = 1; width <= 160; ++width) {
        QTableWidget expected;
        QTableWidget sized;
        auto *delegate = new RowSizingDelegate(&sized);
        sized.setItemDelegate(delegate);
        for (QTableWidget *table : {&expected, &sized}) {
            table->setFont(font);
            table->verticalHeader()->setMinimumSectionSize(1);
            QFont small = font;
            small.setPointSize(5);
            table->verticalHeader()->setFont(small);
            table->setColumnCount(1);
            table->setColumnWidth(0, width);
            table->setRowCount(texts.size());
            for (int row = 0; row < texts.size(); ++row)
                table->setItem(row, 0, new QTableWidgetItem(texts.at(row)));
        }
        expected.resizeRowsToContents();
        delegate->resizeRowsToContents(&sized);
        QVERIFY2(rowHeights(&sized) == rowHeights(&expected), qPrintable(QStringLiteral("column width %1").arg(width)));
    }
}

// A hidden row keeps its height; rows with labels of their own are sized by those labels too.
void TestRowSizingDelegate::keepsHiddenRowsAndOwnLabels()
{
    const Layout layout{QApplication::font(), true, true, -1, QString(), false};
    QTableWidget expected;
    QTableWidget sized;
    auto *delegate = new RowSizingDelegate(&sized);
    sized.setItemDelegate(delegate);
    for (QTableWidget *table : {&expected, &sized}) {
        fill(table, layout, 60);
        auto *tall = new QTableWidgetItem(QStringLiteral("tall"));
        QFont large = layout.font;
        large.setPointSize(40);
        tall->setFont(large);
        table->setVerticalHeaderItem(3, tall);
        table->setVerticalHeaderItem(4, new QTableWidgetItem(QStringLiteral("4")));
        table->setRowHidden(5, true);
    }
    expected.resizeRowsToContents();
    delegate->resizeRowsToContents(&sized);
    QCOMPARE(rowHeights(&sized), rowHeights(&expected));
    QFont large = layout.font;
    large.setPointSize(40);
    QVERIFY(expected.rowHeight(3) >= QFontMetrics(large).height());
    QCOMPARE(sized.rowHeight(5), 0);
    sized.setRowHidden(5, false);
    expected.setRowHidden(5, false);
    QCOMPARE(sized.rowHeight(5), expected.rowHeight(5));
}

void TestRowSizingDelegate::withoutTheDelegateTheTableSizesItself()
{
    const Layout layout{QApplication::font(), true, true, -1, QString(), true};
    QTableWidget expected;
    QTableWidget sized;
    for (QTableWidget *table : {&expected, &sized})
        fill(table, layout, 40);
    expected.resizeRowsToContents();
    const RowSizingDelegate elsewhere;
    elsewhere.resizeRowsToContents(&sized);
    QCOMPARE(rowHeights(&sized), rowHeights(&expected));
}

QTEST_MAIN(TestRowSizingDelegate)
#include "tst_rowsizingdelegate.moc"
