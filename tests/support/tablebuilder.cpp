/*
 * Builds the bytes of "Table" streams for tests. A TableRecord holds all of one peak's fields and
 * decides at write time which of them a given stream version carries. TableBuilder collects
 * records behind a 16-byte header and applies its version only when bytes are asked for, so
 * setVersion may come after the records are added. Every setter returns a reference so that calls
 * chain. The header count can be made to disagree with the records, and recordOffset locates a
 * record inside bytes() so that tests can cut or damage it there.
 */
#include "tablebuilder.h"

#include "shorttext.h"

TableProperty TableProperty::text(const QString &key, const QString &value)
{
    return TableProperty{toWindows1251(key), toWindows1251(value)};
}

TableRecord TableRecord::peak(double start, double end, const QString &name, qint32 forwardLink)
{
    TableRecord record;
    record.startTime = start;
    record.endTime = end;
    record.name = toWindows1251(name);
    record.forwardLink = forwardLink;
    return record;
}

TableRecord &TableRecord::withName(const QString &text)
{
    name = toWindows1251(text);
    return *this;
}

TableRecord &TableRecord::withMarker(qint32 value)
{
    marker = value;
    return *this;
}

TableRecord &TableRecord::withUnused(double value)
{
    unused = value;
    return *this;
}

TableRecord &TableRecord::withProperty(const QString &key, const QString &value)
{
    properties.append(TableProperty::text(key, value));
    return *this;
}

TableRecord &TableRecord::withRawProperty(const QByteArray &key, const QByteArray &value)
{
    properties.append(TableProperty{key, value});
    return *this;
}

TableRecord &TableRecord::withRetentionIndex(const QString &value)
{
    return withProperty(QStringLiteral("Индекс"), value);
}

TableRecord &TableRecord::withPropertyCount(quint32 m)
{
    propertyCount = m;
    return *this;
}

QByteArray TableRecord::bytes(qint32 version) const
{
    QByteArray out;
    out += doubleBytes(startTime);
    out += doubleBytes(endTime);
    out += doubleBytes(unused);
    out += shortText(name);
    out += int32Bytes(forwardLink);
    // Each version only appends fields: version 1 stops after the forward link, 2 adds the marker
    // and 3 adds the pair count and pairs. A version-3 record with an empty name and no properties
    // is 8+8+8+1+4+4+4 = 37 bytes.
    if (version >= 2)
        out += int32Bytes(marker);
    if (version >= 3) {
        // An explicit propertyCount is written as it is, even when it differs from the number of
        // pairs that follow.
        out += uint32Bytes(propertyCount ? *propertyCount : quint32(properties.size()));
        for (const TableProperty &property : properties) {
            out += shortText(property.key);
            out += shortText(property.value);
        }
    }
    return out;
}

TableBuilder::TableBuilder(qint32 version)
    : m_version(version)
{}

TableBuilder &TableBuilder::setVersion(qint32 version)
{
    m_version = version;
    return *this;
}

TableBuilder &TableBuilder::setHeaderInts(qint32 first, qint32 second)
{
    m_first = first;
    m_second = second;
    return *this;
}

TableBuilder &TableBuilder::setCount(qint32 count)
{
    m_count = count;
    return *this;
}

TableBuilder &TableBuilder::clearCount()
{
    m_count.reset();
    return *this;
}

TableBuilder &TableBuilder::add(const TableRecord &record)
{
    m_records.append(record);
    return *this;
}

TableBuilder &TableBuilder::addPeak(double start, double end, const QString &name, qint32 forwardLink)
{
    return add(TableRecord::peak(start, end, name, forwardLink));
}

TableRecord &TableBuilder::record(int index)
{
    return m_records[index];
}

const TableRecord &TableBuilder::record(int index) const
{
    return m_records.at(index);
}

int TableBuilder::recordCount() const
{
    return m_records.size();
}

qint32 TableBuilder::version() const
{
    return m_version;
}

qint32 TableBuilder::count() const
{
    // Without an override, the header counts the records actually added.
    return m_count ? *m_count : qint32(m_records.size());
}

QByteArray TableBuilder::header() const
{
    return int32Bytes(m_first) + int32Bytes(m_second) + int32Bytes(m_version) + int32Bytes(count());
}

QByteArray TableBuilder::bytes() const
{
    QByteArray out = header();
    for (const TableRecord &record : m_records)
        out += record.bytes(m_version);
    return out;
}

int TableBuilder::recordOffset(int index) const
{
    // The header is four 4-byte ints, so record 0 starts at 16. Each later record starts after the
    // lengths of the records before it at the builder's current version; a version-1 record with
    // an empty name takes 29 bytes. An index past the end stops at the record count.
    int offset = header().size();
    for (int i = 0; i < index && i < m_records.size(); ++i)
        offset += m_records.at(i).bytes(m_version).size();
    return offset;
}
