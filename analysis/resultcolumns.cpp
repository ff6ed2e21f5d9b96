/*
 * Builds the column list of the tables by carbon number and the tests that pick which rows the
 * display and the report list. A flag column counts as set only when its text reads as the integer
 * 1.
 */
#include "resultcolumns.h"

#include "numbertext.h"

QStringList carbonColumns(const QStringList &groupNames)
{
    return QStringList(Column::Group) + groupNames + QStringList(Column::Summa);
}

QStringList foundCarbonKeys(const ComponentTable &table)
{
    QStringList keys;
    for (int n = 1; n <= listedCarbonNumbers; ++n) {
        const QString key = integerText(n);
        if (readInteger(cellText(table, key, Column::Found)) == 1)
            keys << key;
    }
    return keys;
}

bool isUnidentified(const ComponentRow &row)
{
    return readInteger(row.value(Column::Unindent)) == 1;
}

bool isListedComponent(const ComponentRow &row, bool listUnidentified)
{
    const bool found = readInteger(row.value(Column::Found)) == 1;
    const bool unidentified = isUnidentified(row);
    // A row marked both Found and Unindent is hidden unless listUnidentified is set, while a row
    // with neither flag is never listed.
    return (found || unidentified) && (listUnidentified || readInteger(row.value(Column::Unindent)) == 0);
}
