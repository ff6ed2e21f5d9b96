#include "mymodel.h"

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
