#ifndef CORVALE_CHMFILE_H
#define CORVALE_CHMFILE_H

#include "lattice.h"
#include "passport.h"
#include "peakstable.h"

#include <QString>

#include <limits>

class CompoundFile;
class CompoundStream;

// Names of the peak-table and sample-description streams.
extern const QString kTableStreamName;
extern const QString kPassportStreamName;

// What one load may take besides the reader's own limits, which always hold: so that several files can share
// one budget.
struct ChromatogramLimits
{
    // Bytes of the streams that are read whole: "Raw_data", "Table" and "Passport".
    qint64 streamBytes = std::numeric_limits<qint64>::max();
    PeakTableLimits peaks;
};

// One chromatogram file ("*.stg"): signal, sample description and integrated peaks.
class CChmFile
{
public:
    CChmFile();
    virtual ~CChmFile();

    // True when the file opened as a compound file and all four streams were found, each held whole by the file
    // and no larger than the reader holds (CompoundFile::maxHeldSize), and the peak table keeps within the limits
    // of a real one (PeakTableLimits) and within the given limits. Each limit is weighed before the work it bounds.
    bool load(const QString &path, const ChromatogramLimits &limits = ChromatogramLimits());

    CompoundFile *storage;
    CLattice trace;
    CPassport passport;
    CPeeksTable peaks;
    // Bytes of the streams read whole by the last load.
    qint64 streamBytes;
    // Whether the last load failed because memory ran out, not because of the file: the file may load another time.
    bool lackedMemory;

private:
    bool takeStreamBytes(const CompoundStream &stream);
    bool readWhole(CompoundStream &stream, QByteArray &bytes);
    bool readSignal();
    bool readTimeAxis();
    bool readPeaks();
    bool readPassport();

    ChromatogramLimits limits;
};

#endif
