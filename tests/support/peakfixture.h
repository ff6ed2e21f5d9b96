#ifndef CORVALE_PEAKFIXTURE_H
#define CORVALE_PEAKFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QVector>

// One peak of a fixture chromatogram. The signal is zero but for one sample per peak, at its apex, holding the
// peak's area, and each peak spans from the sample before its apex to the sample after it, on a time axis that
// starts at 0 with step 1: the integrated area is exactly the apex sample's value, the apex time is the apex index,
// and the baselines are zero.
struct FixturePeak
{
    QString name;
    int apex = 0;           // sample index and time of the apex, from 1; apexes lie at least two samples apart
    float area = 0;         // integrated area of the peak
    QString retentionIndex; // text of the "Индекс" property; empty writes no property at all
    qint32 marker = 0;
};

// The "*.stg" file with the given sample text and peaks, in table order.
QByteArray fixtureChromatogram(const QString &sample, const QVector<FixturePeak> &peaks);
bool writeFixtureChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks);
// The bytes of its signal, peak table and sample description streams together.
qint64 fixtureStreamBytes(const QString &sample, const QVector<FixturePeak> &peaks);

// The peaks with their apexes four samples apart in table order (peak i at sample 4i + 2), so that no two of
// them touch or nest, whatever apexes they had.
QVector<FixturePeak> spacedPeaks(QVector<FixturePeak> peaks);

// count peaks, each under a name of its own that no database holds ("unknown 000000", ...), apexes two samples
// apart: the results table gets one row per peak, and the status line one name per peak.
QVector<FixturePeak> distinctUnknownPeaks(int count);

#endif
