#ifndef CORVALE_ANALYSISBUDGET_H
#define CORVALE_ANALYSISBUDGET_H

#include "analysislimits.h"

class CChmFile;
struct ChromatogramLimits;

// What a set of chromatograms has taken of the AnalysisLimits, so that the next one is weighed against the rest.
// The limits are passed in each time, so that a change of them applies to the next file.
class AnalysisBudget
{
public:
    // What loading one more chromatogram may take: the rest of the limits, within the reader's own.
    ChromatogramLimits loadLimits(const AnalysisLimits &limits) const;
    // Takes a chromatogram loaded within loadLimits when its result rows fit as well, and answers whether it did;
    // its use, all its names included, goes to `use` when asked for. Its names are weighed only until their rows no
    // longer fit.
    bool take(const AnalysisLimits &limits, const CChmFile &chm, ChromatogramUse *use = nullptr);
    // Takes what a chromatogram took before, whether or not it fits now.
    void add(const ChromatogramUse &use);

private:
    ChromatogramUse taken; // totals, with the names of all chromatograms taken
};

#endif
