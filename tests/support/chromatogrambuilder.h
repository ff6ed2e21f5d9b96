#ifndef CORVALE_CHROMATOGRAMBUILDER_H
#define CORVALE_CHROMATOGRAMBUILDER_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class CompoundImage;

// Builds a "*.stg" chromatogram file: the streams "Raw_data" (float samples), "Time" (float times; the first two
// give start and step), "Table" and "Passport", each of which can be left out or replaced by raw bytes.
class ChromatogramBuilder
{
public:
    ChromatogramBuilder &setSamples(const QVector<float> &samples);
    // Writes "Time" as the two floats t0 and t1 (so step = t1 - t0 in single precision).
    ChromatogramBuilder &setTimes(float t0, float t1);
    ChromatogramBuilder &setRawData(const QByteArray &bytes);
    ChromatogramBuilder &setTimeBytes(const QByteArray &bytes);
    ChromatogramBuilder &setTable(const QByteArray &bytes);
    ChromatogramBuilder &setPassport(const QByteArray &bytes);
    // Leaves the named stream out of the file.
    ChromatogramBuilder &omit(const QString &stream);
    // 9 (512-byte sectors) unless set; see CompoundWriter.
    ChromatogramBuilder &setSectorShift(int shift);

    // The file with where its parts lie, to damage it before saving.
    CompoundImage build() const;
    QByteArray bytes() const;
    bool save(const QString &fileName) const;

    static QByteArray floatBytes(const QVector<float> &values);

private:
    QByteArray rawData;
    QByteArray timeBytes = floatBytes({0.0f, 1.0f});
    QByteArray table;
    QByteArray passport;
    QStringList omitted;
    int sectorShift = 9;
};

#endif
