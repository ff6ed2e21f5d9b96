#ifndef CORVALE_ROWSIZINGDELEGATE_H
#define CORVALE_ROWSIZINGDELEGATE_H

#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

class QTableView;

// The item delegate of a table with many rows of plain text cells: it draws, edits and sizes each cell as the
// standard delegate does, and gives all rows at once the heights that QTableView::resizeRowsToContents gives them,
// while laying out each distinct text of a column only once instead of every cell's text.
class RowSizingDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RowSizingDelegate(QObject *parent = nullptr);

    // The same row heights as view->resizeRowsToContents(). The view must use this delegate for every cell, and its
    // cells may hold text only: no icon, check box, font or size hint of their own.
    void resizeRowsToContents(QTableView *view) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QStyleOptionViewItem viewItemOption(const QTableView *view, const QModelIndex &index) const;

    // Set while viewItemOption asks the view for a size: the view then hands over its item options.
    mutable bool recording = false;
    mutable QStyleOptionViewItem recorded;
};

#endif
