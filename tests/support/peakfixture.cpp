#include "peakfixture.h"

#include "compoundwriter.h"
#include "passportbuilder.h"
#include "shorttext.h"
#include "tablebuilder.h"

#include <QtEndian>

namespace {

// Peak i spans samples 4i+1 .. 4i+3 with its apex at 4i+2, so neighbouring peaks never overlap or nest.
int firstSample(int position)
{
    return 4 * position + 1;
}

QByteArray floatBytes(const QVector<float> &values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values.at(i), bytes.data() + 4 * i);
    return bytes;
}

} // namespace

double fixtureApexTime(int position)
{
    return firstSample(position) + 1;
}

bool writeFixtureChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks)
{
    QVector<float> signal(firstSample(peaks.size()) + 1, 0.0f);
    QVector<float> times(signal.size());
    for (int k = 0; k < times.size(); ++k)
        times[k] = float(k);

    TableBuilder table(3);
    for (int i = 0; i < peaks.size(); ++i) {
        const FixturePeak &peak = peaks.at(i);
        const int first = firstSample(i);
        signal[first + 1] = peak.area;
        TableRecord record = TableRecord::peak(first, first + 2, peak.name);
        record.withMarker(peak.marker);
        if (!peak.index.isEmpty())
            record.withRetentionIndex(peak.index);
        table.add(record);
    }

    PassportBuilder passport;
    passport.sample = toWindows1251(sample);

    CompoundWriter writer;
    writer.addStream(QStringLiteral("Raw_data"), floatBytes(signal));
    writer.addStream(QStringLiteral("Time"), floatBytes(times));
    writer.addStream(QStringLiteral("Table"), table.bytes());
    writer.addStream(QStringLiteral("Passport"), passport.bytes());
    return writer.save(path);
}
