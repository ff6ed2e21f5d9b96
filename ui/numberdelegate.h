#ifndef CORVALE_NUMBERDELEGATE_H
#define CORVALE_NUMBERDELEGATE_H

#include <QStyledItemDelegate>

// Edits number cells as text in the database's 15-digit form. The framework's spin box keeps only two
// decimals and would round a density of 0.6594 to 0.66 as soon as the cell is opened and left.
class NumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
