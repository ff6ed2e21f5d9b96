#include "peakfixture.h"

#include "chromatogrambuilder.h"
#include "fixturefile.h"
#include "passportbuilder.h"
#include "shorttext.h"
#include "tablebuilder.h"

#include <algorithm>

QByteArray fixtureChromatogram(const QString &sample, const QVector<FixturePeak> &peaks)
{
    int last = 0;
    for (const FixturePeak &peak : peaks)
        last = std::max(last, peak.apex);
    QVector<float> samples(last + 3, 0.0f);

    TableBuilder table(3);
    for (const FixturePeak &peak : peaks) {
        Q_ASSERT(peak.apex >= 1);
        samples[peak.apex] = peak.area;
        TableRecord record = TableRecord::peak(peak.apex - 1, peak.apex + 1, peak.name);
        if (!peak.retentionIndex.isEmpty())
            record.withRetentionIndex(peak.retentionIndex);
        record.withMarker(peak.marker);
        table.add(record);
    }

    PassportBuilder passport;
    passport.sample = toWindows1251(sample);

    return ChromatogramBuilder()
        .setSamples(samples)
        .setTimes(0, 1)
        .setTable(table.bytes())
        .setPassport(passport.bytes())
        .bytes();
}

bool writeFixtureChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks)
{
    return writeFile(path, fixtureChromatogram(sample, peaks));
}

QVector<FixturePeak> spacedPeaks(QVector<FixturePeak> peaks)
{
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
