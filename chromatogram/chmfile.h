#ifndef CORVALE_CHMFILE_H
#define CORVALE_CHMFILE_H

#include "lattice.h"
#include "passport.h"
#include "peakstable.h"

#include <QString>

class CompoundFile;

// Names of the peak-table and sample-description streams.
extern const QString kTableStreamName;
extern const QString kPassportStreamName;

// One chromatogram file ("*.stg"): signal, sample description and integrated peaks.
class CChmFile
{
public:
    CChmFile();
    virtual ~CChmFile();

    // True when the file opened as a compound file and all four streams were found, each held whole by the file
    // and no larger than the reader holds (CompoundFile::maxHeldSize), and the peak table keeps within the limits
    // of a real one (PeakTableLimits).
    bool load(const QString &path);

    CompoundFile *storage;
    CLattice trace;
    CPassport passport;
    CPeeksTable peaks;

private:
    bool readSignal();
    bool readTimeAxis();
    bool readPeaks();
    bool readPassport();
};

#endif
