#ifndef CORVALE_MAINWINDOWFIXTURE_H
#define CORVALE_MAINWINDOWFIXTURE_H

// Chromatograms and component databases for the main dialog's tests and benchmark.

#include "chromatogrambuilder.h"
#include "passportbuilder.h"
#include "shorttext.h"
#include "tablebuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

struct FixturePeak
{
    QString name;
    int apex = 0;           // sample index and time of the apex
    float area = 0;         // integrated area of the peak
    QString retentionIndex; // the "Индекс" property; none when empty
    qint32 marker = 0;
};

// A signal that is zero but for one sample per peak, at its apex, holding the peak's area. Each peak spans
// from the sample before its apex to the sample after it, on a time axis starting at 0 with step 1, so the
// integrated area is exactly the apex sample's value and the apex time is the apex index. Apexes must lie
// at least two samples apart.
inline QByteArray chromatogramBytes(const QString &sample, const QVector<FixturePeak> &peaks)
{
    int last = 0;
    for (const FixturePeak &peak : peaks)
        last = std::max(last, peak.apex);
    QVector<float> samples(last + 3, 0.0f);

    TableBuilder table(3);
    for (const FixturePeak &peak : peaks) {
        samples[peak.apex] = peak.area;
        TableRecord record = TableRecord::peak(peak.apex - 1, peak.apex + 1, peak.name);
        if (!peak.retentionIndex.isEmpty())
            record.withRetentionIndex(peak.retentionIndex);
        if (peak.marker != 0)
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

// count peaks, each under a name of its own that no database holds ("unknown 000000", ...), apexes two samples
// apart: the results table gets one row per peak, and the status line one name per peak.
inline QVector<FixturePeak> distinctUnknownPeaks(int count)
{
    QVector<FixturePeak> peaks;
    peaks.reserve(count);
    for (int i = 0; i < count; ++i)
        peaks.append({QStringLiteral("unknown %1").arg(i, 6, 10, QLatin1Char('0')), 2 + 2 * i, float(1 + i % 997),
                      QString::number(100 + i), 0});
    return peaks;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool writeChromatogram(const QString &path, const QString &sample, const QVector<FixturePeak> &peaks)
{
    return writeFile(path, chromatogramBytes(sample, peaks));
}

// The component database as the program keeps it: a header, tab-separated fields, CR LF line ends, in
// the locale's encoding.
inline bool writeDatabase(const QString &path, const QStringList &header, const QList<QStringList> &rows)
{
    QString text = header.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QStringList &row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return writeFile(path, text.toLocal8Bit());
}

inline QStringList databaseHeader()
{
    return {QStringLiteral("Name"),        QStringLiteral("Group"),     QStringLiteral("Cn"),
            QStringLiteral("Sensitivity"), QStringLiteral("Density"),   QStringLiteral("MolarMass"),
            QStringLiteral("Pressure"),    QStringLiteral("OctaneNum"), QStringLiteral("OctaneMotNum")};
}

// Where the program looks for its database when XDG_DATA_HOME is dataHome.
inline QString databasePathUnder(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Merivex/Tolvar24/corvale.dat");
}

#endif
