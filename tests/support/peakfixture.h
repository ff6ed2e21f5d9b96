#ifndef CORVALE_PEAKFIXTURE_H
#define CORVALE_PEAKFIXTURE_H

#include <QString>
#include <QVector>

// One peak of a fixture chromatogram. The trace is zero except for one triangle per peak over two unit
// sampling intervals, so the integrated area equals the apex sample value exactly.
struct FixturePeak
{
    QString name;
    float area = 0;
    // Text of the retention-index property; empty writes no property at all.
    QString index;
    qint32 marker = 0;
};

// Apex time of the peak at the given position in a fixture chromatogram (start 0, step 1).
double fixtureApexTime(int position);

// Writes a "*.stg" chromatogram with the given sample text and peaks, in table order.
bool writeFixtureChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks);

#endif
