#include "qwidgetdoubleitem.h"

#include "numbertext.h"

#include <QColor>

QWidgetDoubleItem::QWidgetDoubleItem(QString text)
    : QTableWidgetItem()
{
    setText(cellNumberText(readNumber(text)));
    setFlags(flags() & ~Qt::ItemIsEditable);
    setForeground(QColor(0, 0, 255));
}

bool QWidgetDoubleItem::operator<(const QTableWidgetItem &other) const
{
    // Compares what the user sees, so equal-looking values keep their order under a stable sort.
    return readNumber(text()) < readNumber(other.text());
}
