/*
 * Lets QCOMPARE print string tables readably. dumpRow joins a row's cells as "column=value" in key
 * order, and dumpTable writes one "[key] row" line per row. The QTest::toString specialisations
 * pass these texts to the failure messages for the two map types.
 */
#ifndef CORVALE_TABLEDUMP_H
#define CORVALE_TABLEDUMP_H

#include <QMap>
#include <QString>
#include <QtTest>

// Readable failure messages for string tables: rows in key order, "key: column=value, ...".
typedef QMap<QString, QMap<QString, QString>> DumpedTable;
typedef QMap<QString, QString> DumpedRow;

inline QString dumpRow(const DumpedRow &row)
{
    QStringList cells;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        cells << it.key() + QLatin1Char('=') + it.value();
    return cells.join(QStringLiteral(", "));
}

inline QString dumpTable(const DumpedTable &table)
{
    QStringList lines;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        lines << QLatin1Char('[') + it.key() + QStringLiteral("] ") + dumpRow(it.value());
    return lines.join(QStringLiteral("\n"));
}

namespace QTest {
template <> inline char *toString(const DumpedTable &table)
{
    // QTest frees the returned string with delete[], hence the qstrdup copy of the UTF-8 text.
    return qstrdup(dumpTable(table).toUtf8().constData());
}
template <> inline char *toString(const DumpedRow &row)
{
    return qstrdup(dumpRow(row).toUtf8().constData());
}
} // namespace QTest

#endif
