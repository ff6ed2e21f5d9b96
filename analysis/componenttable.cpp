#include "componenttable.h"

#include "numbertext.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCodec>
#include <QTextDecoder>

#include <algorithm>
#include <memory>

namespace {

QStringList splitFields(const QString &line)
{
    return line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
}

// The analysis has no window of its own, so the log says why rows are missing.
void warnDatabaseLimit(const QString &path, const QString &limit)
{
    qWarning().noquote() << QStringLiteral("The component database %1 exceeds the limit of %2; the lines beyond it "
                                           "are not read.")
                                .arg(QDir::toNativeSeparators(path), limit);
}

} // namespace

bool readDatabaseLine(QIODevice &device, qint64 &budget, QByteArray &line, bool *endedByLf)
{
    line.clear();
    char buffer[4096];
    while (!line.endsWith('\n')) {
        // Short of the end, a spent budget or a failed read leaves the rest of the file unknown.
        if (budget <= 0)
            return device.atEnd();
        const qint64 n = device.readLine(buffer, std::min<qint64>(sizeof buffer, budget + 1));
        if (n <= 0)
            break;
        budget -= n;
        line.append(buffer, int(n));
    }
    const bool lf = line.endsWith('\n');
    if (endedByLf)
        *endedByLf = lf;
    if (!lf)
        return device.atEnd();
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

QString componentDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a data location there is no database; an empty path opens nothing.
    if (folder.isEmpty())
        return QString();
    return QDir::toNativeSeparators(folder + QLatin1String("/corvale.dat"));
}

bool loadComponentTable(ComponentTable &table)
{
    table.clear();
    const QString path = componentDatabasePath();
    if (path.isEmpty())
        return true;
    // Folders, pipes and devices are no database; opening a pipe would even wait for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return true;
    QFile file(path);
    // Binary mode: only a CR directly before the LF belongs to the line end, a lone CR stays in the field.
    if (!file.open(QIODevice::ReadOnly))
        return true;

    QTextCodec *codec = QTextCodec::codecForLocale();
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    QStringList header;
    bool haveHeader = false;
    qint64 budget = maxDatabaseBytes;
    qint64 cells = 0;
    qint64 rows = 0;
    QByteArray bytes;
    while (!file.atEnd()) {
        if (!readDatabaseLine(file, budget, bytes)) {
            if (budget <= 0)
                warnDatabaseLimit(path, QStringLiteral("%1 bytes").arg(maxDatabaseBytes));
            break;
        }
        if (bytes.isEmpty())
            break;
        if (haveHeader && rows == maxDatabaseRows) {
            warnDatabaseLimit(path, QStringLiteral("%1 data lines").arg(maxDatabaseRows));
            break;
        }
        // Counted on the bytes, so that a line beyond the limit is never split into its fields.
        const qint64 fieldCount = bytes.count('\t') + 1;
        const qint64 lineCells = haveHeader ? std::max<qint64>(fieldCount, header.size()) : fieldCount;
        if (lineCells > maxDatabaseCells - cells) {
            warnDatabaseLimit(path, QStringLiteral("%1 cells").arg(maxDatabaseCells));
            break;
        }
        const QString line = decoder->toUnicode(bytes);
        if (!haveHeader) {
            header = splitFields(line);
            haveHeader = true;
            continue;
        }
        cells += lineCells;
        ++rows;
        const QStringList fields = splitFields(line.toLower());
        ComponentRow row;
        for (int i = 1; i < fields.size(); ++i)
            row.insert(i < header.size() ? header.at(i) : QString(), fields.at(i));
        table.insert(fields.at(0), row);
    }
    return true;
}

void addTableRow(ComponentTable &table, const QString &key)
{
    table.insert(key, ComponentRow());
}

void setTableColumn(ComponentTable &table, const QString &column, const QString &value)
{
    for (auto it = table.begin(); it != table.end(); ++it)
        it.value().insert(column, value);
}

void removeTableColumn(ComponentTable &table, const QString &column)
{
    for (auto it = table.begin(); it != table.end(); ++it)
        it.value().remove(column);
}

double sumTableColumn(const ComponentTable &table, const QString &column)
{
    double sum = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        sum += readNumber(it.value().value(column));
    return sum;
}

QString cellText(const ComponentTable &table, const QString &row, const QString &column)
{
    const auto it = table.constFind(row);
    if (it == table.constEnd())
        return QString();
    return it.value().value(column);
}
