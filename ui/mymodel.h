#ifndef CORVALE_MYMODEL_H
#define CORVALE_MYMODEL_H

#include <QStandardItemModel>

// The editor's table model: every cell, with or without an item, is editable and selectable,
// so that the empty cells of short lines and of added rows can be filled in.
class MyModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit MyModel(QObject *parent = nullptr);
    MyModel(int rows, int columns, QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

#endif
