#ifndef CORVALE_QWIDGETDOUBLEITEM_H
#define CORVALE_QWIDGETDOUBLEITEM_H

#include <QString>
#include <QTableWidgetItem>

// A read-only, blue number cell of the result tables; it sorts by the value it shows.
class QWidgetDoubleItem : public QTableWidgetItem
{
public:
    // text holds a number as the string tables store it; text that is no number counts as zero.
    explicit QWidgetDoubleItem(QString text);

    bool operator<(const QTableWidgetItem &other) const override;
    void setData(int role, const QVariant &value) override;
    void read(QDataStream &in) override;

private:
    double shownValue() const;

    // The value of the shown text, read when first compared: sorting thousands of rows would otherwise read
    // both texts of every comparison.
    mutable double cachedValue = 0;
    mutable bool valueRead = false;
};

#endif
