#ifndef CORVALE_COMPONENTTABLE_H
#define CORVALE_COMPONENTTABLE_H

#include <QMap>
#include <QString>

class QByteArray;
class QIODevice;

// A string table: rows keyed by text, each an ordered map from column name to text value.
// Keys order by UTF-16 code units (QString::operator<). Numbers are held as text.
typedef QMap<QString, QString> ComponentRow;
typedef QMap<QString, ComponentRow> ComponentTable;

// Full path of the component database "corvale.dat" in the per-user data location.
QString componentDatabasePath();

// The most of a component database file that the program reads, far beyond any real database: the limits keep a
// damaged or foreign file from exhausting memory and time. Both the analysis and the editor stop at them.
const qint64 maxDatabaseBytes = 64 * 1024 * 1024;
// Cells are counted per data line: the header's columns, or the line's fields where it has more. A header with
// more fields than this is not read at all.
const qint64 maxDatabaseCells = 1000000;
// Data lines: every component costs the calculation a row of some twenty result cells, whatever its fields.
const qint64 maxDatabaseRows = 100000;

// Reads one line of the database file without its LF, or CR LF, taking at most budget bytes from it. False when the
// budget runs out or a read fails before the line ends. The last line of a file may lack its LF: endedByLf tells.
bool readDatabaseLine(QIODevice &device, qint64 &budget, QByteArray &line, bool *endedByLf = nullptr);

// Empties the table and fills it from the component database; always true. A path that is no regular file gives
// an empty table; a file beyond the limits above is read up to them, with a warning.
bool loadComponentTable(ComponentTable &table);
// Sets the row under key to an empty row (replacing any row there).
void addTableRow(ComponentTable &table, const QString &key);
// Sets column to value in every row present; adds no rows.
void setTableColumn(ComponentTable &table, const QString &column, const QString &value);
// Removes column from every row that has it.
void removeTableColumn(ComponentTable &table, const QString &column);
// Sum of the column read as numbers over all rows, in key order.
double sumTableColumn(const ComponentTable &table, const QString &column);

// Plain read: the cell's text, or empty text when row or column is missing; inserts nothing.
QString cellText(const ComponentTable &table, const QString &row, const QString &column);

#endif
