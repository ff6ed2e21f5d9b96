#ifndef CORVALE_NUMBERDELEGATE_H
#define CORVALE_NUMBERDELEGATE_H

#include <QHash>
#include <QSize>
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
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // While one lives, the size of a cell that holds nothing but its value is worked out once for each value and
    // width: sizing the rows of a large table would lay out every cell's text, though most values repeat. For one
    // pass of the view's sizing, in which its own options stay the same.
    class SizeHintMemo
    {
    public:
        explicit SizeHintMemo(NumberDelegate *delegate);
        ~SizeHintMemo();
        SizeHintMemo(const SizeHintMemo &) = delete;
        SizeHintMemo &operator=(const SizeHintMemo &) = delete;

    private:
        NumberDelegate *delegate;
    };

private:
    // A cell's value and the width it is laid out in, for the memo.
    struct SizeKey
    {
        int width;
        bool placed;
        int type;
        QString text;
        quint64 number;

        bool operator==(const SizeKey &other) const;
    };
    friend uint qHash(const SizeKey &key, uint seed);

    bool sizeKey(const QStyleOptionViewItem &option, const QModelIndex &index, SizeKey *key) const;

    bool remembering = false;
    mutable QHash<SizeKey, QSize> sizes;
};

#endif
