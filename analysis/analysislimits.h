#ifndef CORVALE_ANALYSISLIMITS_H
#define CORVALE_ANALYSISLIMITS_H

#include <QSet>
#include <QString>

// What the chromatograms of one calculation may take together. Every calculation reads all of them again, and the
// results list a row per distinct peak name and per unnamed peak, so these bound the time and memory of the
// calculation, the results display and the report. They lie far above any real set (a few chromatograms of a few
// thousand peaks and a few megabytes each). A chromatogram that would take the set beyond one of them is skipped
// like a file that cannot be read; the reader's own limits hold for each file besides.
struct AnalysisLimits
{
    // Bytes read whole at every calculation: the signal, peak table and sample description of each file.
    qint64 streamBytes = qint64(512) << 20;
    qint64 peaks = 500000;
    qint64 nestingPairs = 10000000;
    // Samples integrated, over all peaks.
    qint64 samples = 200000000;
    // Rows of the results: the distinct peak names, and each unnamed peak.
    qint64 resultRows = 20000;
};

// What chromatograms take of those limits.
struct ChromatogramUse
{
    qint64 streamBytes = 0;
    qint64 peaks = 0;
    qint64 nestingPairs = 0;
    qint64 samples = 0;
    QSet<QString> names; // the distinct peak names, in lower case
    qint64 unnamed = 0;  // peaks without a name, each a row of its own

    qint64 resultRows() const { return names.size() + unnamed; }
};

#endif
