#include "rowsizingdelegate.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QRawFont>
#include <QTableView>

#include <vector>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Texts that differ only in their digits lay out alike, line for line and pixel for pixel, when every digit comes
// from the font itself with one advance, none reaches past its advance (a glyph that does can move a line break)
// and none kerns with the characters beside it. Then the digits of a text can all read '0' in the key under which
// its height is kept, and a column of numbers needs a handful of layouts instead of one per cell.
class DigitShapes
{
public:
    explicit DigitShapes(const QFont &font);
    // The text with its digits made '0' where that cannot change its layout; otherwise the text itself.
    QString key(const QString &text);

private:
    bool alike() const;
    bool neutral(QChar c);

    QFontMetricsF metrics;
    qreal digitAdvance;
    bool digitsAlike;
    QHash<ushort, bool> neutrals;
};

DigitShapes::DigitShapes(const QFont &font)
    : metrics(font)
    , digitAdvance(metrics.horizontalAdvance(QLatin1Char('0')))
    , digitsAlike(false)
{
    const QRawFont raw = QRawFont::fromFont(font);
    for (char d = '0'; d <= '9'; ++d) {
        const QChar digit = QLatin1Char(d);
        if (!raw.supportsCharacter(digit) || metrics.horizontalAdvance(digit) != digitAdvance ||
            metrics.rightBearing(digit) < 0)
            return;
    }
    digitsAlike = alike();
}

// No two digits kern.
bool DigitShapes::alike() const
{
    for (char a = '0'; a <= '9'; ++a) {
        for (char b = '0'; b <= '9'; ++b) {
            const char pair[] = {a, b, 0};
            if (metrics.horizontalAdvance(QLatin1String(pair)) != 2 * digitAdvance)
                return false;
        }
    }
    return true;
}

// c shapes beside every digit, on either side, as the two do apart.
bool DigitShapes::neutral(QChar c)
{
    const auto known = neutrals.constFind(c.unicode());
    if (known != neutrals.constEnd())
        return known.value();
    bool result = !c.isSurrogate();
    const qreal advance = metrics.horizontalAdvance(c);
    for (char d = '0'; d <= '9' && result; ++d) {
        const QChar digit = QLatin1Char(d);
        result = metrics.horizontalAdvance(QString(c) + digit) == advance + digitAdvance &&
                 metrics.horizontalAdvance(QString(digit) + c) == digitAdvance + advance;
    }
    neutrals.insert(c.unicode(), result);
    return result;
}

QString DigitShapes::key(const QString &text)
{
    if (!digitsAlike)
        return text;
    QString shape;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        if (!isDigit(text.at(i)))
            continue;
        if (i > 0 && !isDigit(text.at(i - 1)) && !neutral(text.at(i - 1)))
            return text;
        if (i + 1 < length && !isDigit(text.at(i + 1)) && !neutral(text.at(i + 1)))
            return text;
        if (shape.isNull())
            shape = text;
        shape[i] = QLatin1Char('0');
    }
    return shape.isNull() ? text : shape;
}

// The heights of one column's cells, by what the cell shows.
struct ColumnHeights
{
    QHash<QString, int> texts;
    int nullText = -1;
    int noData = -1;
};

// The text of a row label when it is the row's number, as the standard vertical header shows it.
bool labelledByNumber(const QAbstractItemModel *model, int row)
{
    const QVariant label = model->headerData(row, Qt::Vertical, Qt::DisplayRole);
    return label.userType() == QMetaType::Int && label.toInt() == row + 1;
}

int decimalLength(int number)
{
    int length = 1;
    while (number >= 10) {
        number /= 10;
        ++length;
    }
    return length;
}

} // namespace

RowSizingDelegate::RowSizingDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QSize RowSizingDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (recording)
        recorded = option;
    return QStyledItemDelegate::sizeHint(option, index);
}

// A view hands its item options to its delegates only; a size request for one cell brings them here.
QStyleOptionViewItem RowSizingDelegate::viewItemOption(const QTableView *view, const QModelIndex &index) const
{
    recording = true;
    static_cast<const QAbstractItemView *>(view)->sizeHintForIndex(index);
    recording = false;
    return recorded;
}

void RowSizingDelegate::resizeRowsToContents(QTableView *view) const
{
    const QAbstractItemModel *model = view->model();
    if (!model || view->itemDelegate() != this) {
        view->resizeRowsToContents();
        return;
    }
    const QModelIndex root = view->rootIndex();
    const int rowCount = model->rowCount(root);
    const int columnCount = model->columnCount(root);
    if (rowCount == 0)
        return;

    // What QTableView::sizeHintForRow does for every cell, with the item options of the view, but once per
    // distinct text of a column: a cell's height depends on its text, the font and the width of its column only.
    view->ensurePolished();
    QStyleOptionViewItem option =
        columnCount > 0 ? viewItemOption(view, model->index(0, 0, root)) : QStyleOptionViewItem();
    DigitShapes digits(option.font);
    const int grid = view->showGrid() ? 1 : 0;
    std::vector<int> columns;
    for (int column = 0; column < columnCount; ++column) {
        if (!view->isColumnHidden(column))
            columns.push_back(column);
    }
    std::vector<ColumnHeights> known(columnCount);
    auto cellHeight = [&](int row, int column) {
        const QModelIndex index = model->index(row, column, root);
        const QVariant value = index.data(Qt::DisplayRole);
        int *height = nullptr;
        QString key;
        if (!value.isValid()) {
            height = &known[column].noData;
        } else if (value.userType() == QMetaType::QString) {
            const QString text = value.toString();
            if (text.isNull()) {
                height = &known[column].nullText;
            } else {
                key = digits.key(text);
                const auto found = known[column].texts.constFind(key);
                if (found != known[column].texts.constEnd())
                    return found.value();
            }
        }
        if (height && *height >= 0)
            return *height;
        if (view->wordWrap())
            option.rect = QRect(view->columnViewportPosition(column), view->rowViewportPosition(row),
                                view->columnWidth(column) - grid, qMax(1, view->rowHeight(row)));
        const int measured = QStyledItemDelegate::sizeHint(option, index).height();
        if (height)
            *height = measured;
        else if (!key.isNull())
            known[column].texts.insert(key, measured);
        return measured;
    };

    QHeaderView *header = view->verticalHeader();
    const int minimum = header->minimumSectionSize();
    const int maximum = header->maximumSectionSize();
    std::vector<int> heights(rowCount, -1);
    int labelLength = 0;
    int labelHeight = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (header->isSectionHidden(row))
            continue;
        int content = 0;
        for (int column : columns)
            content = qMax(content, cellHeight(row, column));
        // Row numbers are one line of digits: their height depends on how many there are at most.
        int label = 0;
        if (labelledByNumber(model, row)) {
            const int length = decimalLength(row + 1);
            if (length != labelLength) {
                labelLength = length;
                labelHeight = header->sectionSizeHint(row);
            }
            label = labelHeight;
        } else {
            label = header->sectionSizeHint(row);
        }
        heights[row] = qBound(minimum, qMax(content + grid, label), maximum);
    }

    // With updates on, each resize works out the positions of all the rows below it.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int row = 0; row < rowCount; ++row) {
        if (heights[row] >= 0 && header->sectionSize(row) != heights[row])
            header->resizeSection(row, heights[row]);
    }
    header->setUpdatesEnabled(updates);
}
