#ifndef CORVALE_PEAKSTABLE_H
#define CORVALE_PEAKSTABLE_H

#include "cmpeek.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class CLattice;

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

// What integrating a table took, in the units of PeakTableLimits.
struct PeakTableCost
{
    qint64 records = 0;
    qint64 nestingPairs = 0;
    qint64 samples = 0;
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
    // What the last process() took; zero until a table is integrated, and after a refusal.
    PeakTableCost cost;
};

#endif
