/*
 * Turns a list of FixturePeak into a chromatogram file. fixtureStreams builds three streams: the
 * signal samples, a peak table with one row per peak, and a passport holding only the sample text.
 * fixtureChromatogram hands these streams to ChromatogramBuilder on a time axis that starts at 0
 * with step 1. fixtureStreamBytes sums the sizes of the same streams, counting four bytes per
 * float sample. spacedPeaks and distinctUnknownPeaks generate peak lists for these functions.
 */
#include "peakfixture.h"

#include "chromatogrambuilder.h"
#include "fixturefile.h"
#include "passportbuilder.h"
#include "shorttext.h"
#include "tablebuilder.h"

#include <algorithm>

namespace {

// The streams "Raw_data", "Table" and "Passport" of a fixture chromatogram.
struct FixtureStreams
{
    QVector<float> samples;
    QByteArray table;
    QByteArray passport;
};

FixtureStreams fixtureStreams(const QString &sample, const QVector<FixturePeak> &peaks)
{
    int last = 0;
    for (const FixturePeak &peak : peaks)
        last = std::max(last, peak.apex);
    FixtureStreams streams;
    // last + 3 samples gives indexes 0..last+2, so the last peak's end sample, last+1, exists. For
    // example, apex 5 gives 8 samples. With no peaks there are 3 zero samples.
    streams.samples = QVector<float>(last + 3, 0.0f);

    TableBuilder table(3);
    for (const FixturePeak &peak : peaks) {
        // An apex of at least 1 keeps apex - 1 a valid start index for the table row.
        Q_ASSERT(peak.apex >= 1);
        streams.samples[peak.apex] = peak.area;
        TableRecord record = TableRecord::peak(peak.apex - 1, peak.apex + 1, peak.name);
        if (!peak.retentionIndex.isEmpty())
            record.withRetentionIndex(peak.retentionIndex);
        record.withMarker(peak.marker);
        table.add(record);
    }
    streams.table = table.bytes();

    PassportBuilder passport;
    passport.sample = toWindows1251(sample);
    streams.passport = passport.bytes();
    return streams;
}

} // namespace

QByteArray fixtureChromatogram(const QString &sample, const QVector<FixturePeak> &peaks)
{
    const FixtureStreams streams = fixtureStreams(sample, peaks);
    return ChromatogramBuilder()
        .setSamples(streams.samples)
        .setTimes(0, 1)
        .setTable(streams.table)
        .setPassport(streams.passport)
        .bytes();
}

qint64 fixtureStreamBytes(const QString &sample, const QVector<FixturePeak> &peaks)
{
    const FixtureStreams streams = fixtureStreams(sample, peaks);
    return 4 * qint64(streams.samples.size()) + streams.table.size() + streams.passport.size();
}

bool writeFixtureChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks)
{
    return writeFile(path, fixtureChromatogram(sample, peaks));
}

QVector<FixturePeak> spacedPeaks(QVector<FixturePeak> peaks)
{
    // Peak i gets apex 4i + 2, so the apexes are 2, 6, 10 and so on.
    for (int i = 0; i < peaks.size(); ++i)
        peaks[i].apex = 4 * i + 2;
    return peaks;
}

QVector<FixturePeak> distinctUnknownPeaks(int count)
{
    QVector<FixturePeak> peaks;
    peaks.reserve(count);
    for (int i = 0; i < count; ++i)
        peaks.append({QStringLiteral("unknown %1").arg(i, 6, 10, QLatin1Char('0')), 2 + 2 * i, float(1 + i % 997),
                      QString::number(100 + i), 0});
    return peaks;
}
