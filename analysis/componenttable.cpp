#include "componenttable.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCodec>
#include <QTextDecoder>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Accepts exactly: optional sign, digits with at most one point (at least one digit), optional exponent.
bool isCNumber(const QString &text)
{
    const int size = text.size();
    int i = 0;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        for (; i < size && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == size;
}

bool isWholeNumber(const QString &text)
{
    const int size = text.size();
    int i = 0;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    if (i == size)
        return false;
    for (; i < size; ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

QStringList splitFields(const QString &line)
{
    return line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
}

} // namespace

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
    QFile file(path);
    // Binary mode: only a CR directly before the LF belongs to the line end, a lone CR stays in the field.
    if (!file.open(QIODevice::ReadOnly))
        return true;

    QTextCodec *codec = QTextCodec::codecForLocale();
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    QStringList header;
    bool haveHeader = false;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        if (bytes.endsWith('\n')) {
            bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
        }
        if (bytes.isEmpty())
            break;
        const QString line = decoder->toUnicode(bytes);
        if (!haveHeader) {
            header = splitFields(line);
            haveHeader = true;
            continue;
        }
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

QString numberText(double value)
{
    // printf writes the sign of a negative zero; QString::number drops it.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', 6);
}

QString integerText(qint64 value)
{
    return QString::number(value);
}

double readNumber(const QString &text)
{
    if (!isCNumber(text))
        return 0;
    const double value = QLocale::c().toDouble(text);
    // A text beyond the range of a double would bring infinities into every sum.
    return std::isfinite(value) ? value : 0;
}

int readInteger(const QString &text)
{
    if (!isWholeNumber(text))
        return 0;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return int(value);
}
