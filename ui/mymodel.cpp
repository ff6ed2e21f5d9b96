#include "mymodel.h"

#include "memoryavailable.h"

#include <QSignalBlocker>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// What sorting a row costs besides its cells: its sort key, the persistent indexes of the views and of the move, and
// their lists.
const qint64 bytesPerSortedRow = 512;

} // namespace

MyModel::MyModel(QObject *parent)
    : QStandardItemModel(parent)
{}

MyModel::MyModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{}

Qt::ItemFlags MyModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

// The framework's own sort leaves each moved item remembering its old place, and every later lookup of the item
// (removing it, and destroying the model) searches the table from there: a sorted table of many thousand rows then
// takes minutes to close. So the order is worked out aside, compared as the framework compares, and the items are
// put in their places anew. Same signals, same order, and the persistent indexes move with their rows.
void MyModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || rowCount() == 0)
        return;
    // A header click reaches here through the framework's signals, which an exception must not cross.
    try {
        sortRows(column, order);
    } catch (const std::bad_alloc &) {
        emit sortFailed();
    }
}

void MyModel::sortRows(int column, Qt::SortOrder order)
{
    // The order is found through a key per row, the views keep a persistent index or two per row while the layout
    // changes, and the rows are moved through a list of every cell: room for all of it is made sure of first.
    const qint64 cells = qint64(rowCount()) * columnCount();
    if (!memoryAvailable(cells * qint64(sizeof(QStandardItem *)) + qint64(rowCount()) * bytesPerSortedRow))
        throw std::bad_alloc();
    const QVector<int> sorted = column < columnCount() ? sortedRows(column, order) : QVector<int>();
    const QList<QPersistentModelIndex> parents{QPersistentModelIndex()};
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    try {
        if (!sorted.isEmpty())
            placeRows(sorted);
    } catch (const std::bad_alloc &) {
        // Nothing was moved: the views get their layout back as it was.
        emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
        throw;
    }
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

namespace {

// A cell's sort value, converted once as the framework's comparison converts it on every comparison.
struct SortKey
{
    int type;
    double number;
    QString text;
    int row;
};

// The framework's comparison for the values the editor holds: nothing, numbers and texts. The left value's type
// decides, and texts compare by their UTF-16 code units. Mixed cells thus do not compare one way, so the order
// depends on the steps of the sort: the same stable sort must run over the same sequence.
bool keyLessThan(const SortKey &left, const SortKey &right)
{
    if (left.type == QMetaType::UnknownType)
        return false;
    if (right.type == QMetaType::UnknownType)
        return true;
    if (left.type == QMetaType::Double)
        return left.number < right.number;
    return left.text.compare(right.text) < 0;
}

} // namespace

// The rows in sorted order, each by its current number. Rows without a cell in the column come last, in their order.
QVector<int> MyModel::sortedRows(int column, Qt::SortOrder order) const
{
    const int rows = rowCount();
    std::vector<SortKey> keys;
    keys.reserve(size_t(rows));
    QVector<int> withoutCell;
    for (int row = 0; row < rows; ++row) {
        const QStandardItem *cell = item(row, column);
        if (!cell) {
            withoutCell << row;
            continue;
        }
        const QVariant value = cell->data(sortRole());
        const int type = value.userType();
        if (type != QMetaType::UnknownType && type != QMetaType::Double && type != QMetaType::QString)
            return sortedByItems(column, order);
        keys.push_back({type, value.toDouble(), value.toString(), row});
    }
    // Keys compared by value here take a large table's sort from item look-ups to plain comparisons.
    if (order == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), keys.end(), keyLessThan);
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [](const SortKey &left, const SortKey &right) { return keyLessThan(right, left); });

    QVector<int> sorted;
    sorted.reserve(rows);
    for (const SortKey &key : keys)
        sorted << key.row;
    return sorted + withoutCell;
}

// The same through the framework's own comparison, on a copy of the column: for values of other types.
QVector<int> MyModel::sortedByItems(int column, Qt::SortOrder order) const
{
    const int rows = rowCount();
    // A parent outside any model: its sort compares the same values in the same way, and touches no view.
    QStandardItem keys(rows, 1);
    QVector<int> withoutCell;
    for (int row = 0; row < rows; ++row) {
        const QStandardItem *cell = item(row, column);
        if (!cell) {
            withoutCell << row;
            continue;
        }
        auto *key = new QStandardItem;
        key->setData(cell->data(sortRole()), Qt::DisplayRole);
        key->setData(row, Qt::UserRole);
        keys.setChild(row, 0, key);
    }
    keys.sortChildren(0, order);

    QVector<int> sorted;
    sorted.reserve(rows);
    for (int row = 0; row < rows - withoutCell.size(); ++row)
        sorted << keys.child(row, 0)->data(Qt::UserRole).toInt();
    return sorted + withoutCell;
}

// Moves row sourceRows[i] to row i, items and persistent indexes alike, without signals. Should memory run out, it
// does so before anything has moved.
void MyModel::placeRows(const QVector<int> &sourceRows)
{
    const int rows = rowCount();
    const int columns = columnCount();
    // The second of two sorts by the same column, say, moves nothing.
    bool moves = false;
    for (int row = 0; row < rows && !moves; ++row)
        moves = sourceRows.at(row) != row;
    if (!moves)
        return;
    QVector<int> target(rows);
    for (int row = 0; row < rows; ++row)
        target[sourceRows.at(row)] = row;

    // Taking an item out invalidates a persistent index on its cell; parked below the table, none is hit.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList parked;
    QModelIndexList placed;
    parked.reserve(persistent.size());
    placed.reserve(persistent.size());
    for (const QModelIndex &index : persistent) {
        parked << createIndex(rows + index.row(), index.column(), index.internalPointer());
        placed << createIndex(target.value(index.row(), index.row()), index.column(), index.internalPointer());
    }

    std::vector<QStandardItem *> cells(size_t(rows) * size_t(columns));
    // From here on nothing allocates but the persistent indexes' moves, for which the sort made room.
    const QSignalBlocker blocker(this);
    changePersistentIndexList(persistent, parked);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            cells[size_t(row) * size_t(columns) + size_t(column)] = takeItem(row, column);
    }
    for (int row = 0; row < rows; ++row) {
        const size_t source = size_t(sourceRows.at(row)) * size_t(columns);
        for (int column = 0; column < columns; ++column) {
            if (QStandardItem *cell = cells[source + size_t(column)])
                setItem(row, column, cell);
        }
    }
    changePersistentIndexList(parked, placed);
}
