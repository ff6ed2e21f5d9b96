#ifndef CORVALE_PEAKSTABLE_H
#define CORVALE_PEAKSTABLE_H

#include <QByteArray>
#include <QString>
#include <vector>

class ByteReader;
class CLattice;
class QDataStream;

// One peak of a chromatogram as stored in the "Table" stream, completed from the signal.
class cmpeek
{
public:
    cmpeek();

    // Reads one record of a "Table" stream of the given version.
    void read(QDataStream &stream, int version);
    // The same from a reader over the stream's bytes; the table reads through this one, being much faster.
    void read(ByteReader &reader, int version);
    // Baseline levels at startTime and endTime from the straight line through the signal at t1 and t2.
    void setBaseline(double t1, double t2, const CLattice *trace);
    // Apex time, height and area from the samples inside the peak; a lone peak first takes its baseline from
    // the signal at its two ends.
    void integrate(const CLattice *trace);
    // How many samples integrate() reads: those between startTime and endTime.
    qint64 samplesInside(const CLattice *trace) const;

    double apexTime;
    double area;
    double height;
    QString name;
    double retentionIndex;
    qint32 marker;
    qint32 backLink;
    qint32 forwardLink;
    double baselineEnd;
    double baselineStart;
    double startTime;
    double endTime;
};

// What a peak table may cost before it is taken for damaged. The defaults lie far above any real chromatogram (a
// few thousand peaks, a few tens of millions of samples, few nested peaks) and bound the time and memory that a
// hostile stream can take; some tables cost that much by nature, such as n identical peaks that all nest pairwise.
struct PeakTableLimits
{
    qint64 records = 1000000;
    // Pairs (j, k) with peak k inside peak j, each one subtraction that rounding does not let us shorten.
    qint64 nestingPairs = 10000000;
    // Samples integrated: the sum over the peaks of the samples inside each.
    qint64 samples = 1000000000;
};

// The peaks of one chromatogram in stream order, integrated against the file's signal.
class CPeeksTable : public std::vector<cmpeek>
{
public:
    CPeeksTable();
    virtual ~CPeeksTable();

    // Replaces the table with the peaks of a "Table" stream, fixes their links and runs process(). Records are
    // read while the stream has bytes left: a header count beyond them gives the records the stream holds, a
    // negative count none; a record cut off by the end keeps 0 and empty text for its missing fields. A table
    // beyond the limits is refused as damaged: false, and the table is left empty.
    bool readTable(const QByteArray &bytes, const PeakTableLimits &limits = PeakTableLimits());
    // Chain baselines, integration of every peak, nested areas. Does nothing without a trace. False, with the
    // table untouched, when the work would go beyond the limits; that is decided before any of it is done.
    bool process(const PeakTableLimits &limits = PeakTableLimits());

    const CLattice *trace;
};

#endif
