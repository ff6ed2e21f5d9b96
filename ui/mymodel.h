#ifndef CORVALE_MYMODEL_H
#define CORVALE_MYMODEL_H

#include <QStandardItemModel>
#include <QVector>

// The editor's table model: every cell, with or without an item, is editable and selectable,
// so that the empty cells of short lines and of added rows can be filled in.
class MyModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit MyModel(QObject *parent = nullptr);
    MyModel(int rows, int columns, QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Where the memory for a sort is not there, the rows keep their order and sortFailed() is emitted.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void sortFailed();

private:
    void sortRows(int column, Qt::SortOrder order);
    QVector<int> sortedRows(int column, Qt::SortOrder order) const;
    QVector<int> sortedByItems(int column, Qt::SortOrder order) const;
    void placeRows(const QVector<int> &sourceRows);
};

#endif
