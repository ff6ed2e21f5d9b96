/*
 * Collects the four streams of a chromatogram file as byte arrays through setters that each return
 * the builder for chaining, and at build time hands them to a CompoundWriter that uses the stored
 * sector shift. bytes and save rebuild the whole file from the current state on every call.
 */
#include "chromatogrambuilder.h"

#include "compoundwriter.h"

#include <QFile>
#include <QtEndian>

ChromatogramBuilder &ChromatogramBuilder::setSamples(const QVector<float> &samples)
{
    rawData = floatBytes(samples);
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setTimes(float t0, float t1)
{
    timeBytes = floatBytes({t0, t1});
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setRawData(const QByteArray &bytes)
{
    rawData = bytes;
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setTimeBytes(const QByteArray &bytes)
{
    timeBytes = bytes;
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setTable(const QByteArray &bytes)
{
    table = bytes;
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setPassport(const QByteArray &bytes)
{
    passport = bytes;
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::omit(const QString &stream)
{
    omitted << stream;
    return *this;
}

ChromatogramBuilder &ChromatogramBuilder::setSectorShift(int shift)
{
    sectorShift = shift;
    return *this;
}

CompoundImage ChromatogramBuilder::build() const
{
    CompoundWriter writer(sectorShift);
    const QVector<QPair<QString, QByteArray>> streams{
        {QStringLiteral("Raw_data"), rawData},
        {QStringLiteral("Time"), timeBytes},
        {QStringLiteral("Table"), table},
        {QStringLiteral("Passport"), passport},
    };
    // Streams go in this fixed order; one named in omit is skipped, while one left empty but not
    // omitted is still written as a zero-length stream.
    for (const auto &stream : streams) {
        if (!omitted.contains(stream.first))
            writer.addStream(stream.first, stream.second);
    }
    return writer.build();
}

QByteArray ChromatogramBuilder::bytes() const
{
    return build().bytes;
}

bool ChromatogramBuilder::save(const QString &fileName) const
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes()) >= 0 && file.flush();
}

QByteArray ChromatogramBuilder::floatBytes(const QVector<float> &values)
{
    // Four little-endian bytes per float, whatever the host's byte order: {0, 1} gives eight
    // bytes, the default time stream.
    QByteArray bytes(values.size() * 4, Qt::Uninitialized);
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + 4 * i);
    return bytes;
}
