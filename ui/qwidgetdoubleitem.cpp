/*
 * A number cell for the result tables that reads its shown text once and compares by that value.
 * Any change of text through setData, or reading the item from a stream, drops the cached value,
 * so the next comparison reads the current text again.
 */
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
    const auto *number = dynamic_cast<const QWidgetDoubleItem *>(&other);
    // Against a plain item, the other item's text is read anew on each comparison.
    return shownValue() < (number ? number->shownValue() : readNumber(other.text()));
}

void QWidgetDoubleItem::setData(int role, const QVariant &value)
{
    QTableWidgetItem::setData(role, value);
    // Only these roles carry the text, so only they make the cached value stale.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        valueRead = false;
}

void QWidgetDoubleItem::read(QDataStream &in)
{
    QTableWidgetItem::read(in);
    valueRead = false;
}

double QWidgetDoubleItem::shownValue() const
{
    if (!valueRead) {
        cachedValue = readNumber(text());
        valueRead = true;
    }
    return cachedValue;
}
