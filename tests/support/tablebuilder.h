#ifndef CORVALE_TABLEBUILDER_H
#define CORVALE_TABLEBUILDER_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// One key/value pair of a peak record, as raw Windows-1251 bytes.
struct TableProperty
{
    QByteArray key;
    QByteArray value;

    // Both texts encoded in Windows-1251.
    static TableProperty text(const QString &key, const QString &value);
};

// One peak record of a "Table" stream. Which fields are written depends on the stream's version.
struct TableRecord
{
    double startTime = 0;
    double endTime = 0;
    double unused = 0; // the third double, which readers skip
    QByteArray name;   // raw Windows-1251 bytes, at most 255 are written
    qint32 forwardLink = -1;
    qint32 marker = 0;                    // written for version 2 and later
    QVector<TableProperty> properties;    // written for version 3 and later
    std::optional<quint32> propertyCount; // the pair count m as written; unset writes properties.size()

    static TableRecord peak(double start, double end, const QString &name = QString(), qint32 forwardLink = -1);

    TableRecord &withName(const QString &text);
    TableRecord &withMarker(qint32 value);
    TableRecord &withUnused(double value);
    TableRecord &withProperty(const QString &key, const QString &value);
    TableRecord &withRawProperty(const QByteArray &key, const QByteArray &value);
    // The retention-index property ("Индекс") with the given value text.
    TableRecord &withRetentionIndex(const QString &value);
    TableRecord &withPropertyCount(quint32 m);

    // The record's bytes as a stream of this version holds them.
    QByteArray bytes(qint32 version) const;
};

// Builds the bytes of a "Table" stream: a 16-byte header (two uninterpreted ints, version, count), then the records.
class TableBuilder
{
public:
    explicit TableBuilder(qint32 version = 3);

    TableBuilder &setVersion(qint32 version);
    TableBuilder &setHeaderInts(qint32 first, qint32 second);
    // Writes this count in the header instead of the number of records (negative or too large to test readers).
    TableBuilder &setCount(qint32 count);
    TableBuilder &clearCount();

    TableBuilder &add(const TableRecord &record);
    TableBuilder &addPeak(double start, double end, const QString &name = QString(), qint32 forwardLink = -1);

    TableRecord &record(int index);
    const TableRecord &record(int index) const;
    int recordCount() const;
    qint32 version() const;
    // The count the header says.
    qint32 count() const;

    QByteArray header() const;
    QByteArray bytes() const;
    // Offset of record `index` in bytes(); recordCount() gives the offset just past the last record.
    int recordOffset(int index) const;

private:
    qint32 m_first = 0;
    qint32 m_second = 0;
    qint32 m_version;
    std::optional<qint32> m_count;
    QVector<TableRecord> m_records;
};

#endif
