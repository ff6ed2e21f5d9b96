#include "analysisbudget.h"

#include "chmfile.h"

#include <algorithm>

ChromatogramLimits AnalysisBudget::loadLimits(const AnalysisLimits &limits) const
{
    ChromatogramLimits load;
    load.streamBytes = std::max<qint64>(0, limits.streamBytes - taken.streamBytes);
    PeakTableLimits &table = load.peaks;
    table.records = std::clamp<qint64>(limits.peaks - taken.peaks, 0, table.records);
    table.nestingPairs = std::clamp<qint64>(limits.nestingPairs - taken.nestingPairs, 0, table.nestingPairs);
    table.samples = std::clamp<qint64>(limits.samples - taken.samples, 0, table.samples);
    return load;
}

bool AnalysisBudget::take(const AnalysisLimits &limits, const CChmFile &chm, ChromatogramUse *use)
{
    ChromatogramUse file;
    file.streamBytes = chm.streamBytes;
    file.peaks = qint64(chm.peaks.size());
    file.nestingPairs = chm.peaks.cost.nestingPairs;
    file.samples = chm.peaks.cost.samples;
    // Loaded within loadLimits, a file fits but for its rows; asked again in case it was loaded otherwise.
    if (file.streamBytes > limits.streamBytes - taken.streamBytes || file.peaks > limits.peaks - taken.peaks ||
        file.nestingPairs > limits.nestingPairs - taken.nestingPairs || file.samples > limits.samples - taken.samples)
        return false;

    // Only names new to the set are gathered: a file of known names costs a look-up per peak.
    const qint64 rowsLeft = limits.resultRows - taken.resultRows();
    QSet<QString> fresh;
    qint64 newRows = 0;
    for (const cmpeek &peak : chm.peaks) {
        const QString name = peak.name.toLower();
        if (use && !name.isEmpty())
            file.names.insert(name);
        if (name.isEmpty())
            ++file.unnamed;
        else if (taken.names.contains(name) || fresh.contains(name))
            continue;
        else
            fresh.insert(name);
        // A table of a million distinct names is turned away after the first rows too many.
        if (++newRows > rowsLeft)
            return false;
    }
    file.names.unite(fresh);
    add(file);
    if (use)
        *use = std::move(file);
    return true;
}

void AnalysisBudget::add(const ChromatogramUse &use)
{
    taken.streamBytes += use.streamBytes;
    taken.peaks += use.peaks;
    taken.nestingPairs += use.nestingPairs;
    taken.samples += use.samples;
    taken.names.unite(use.names);
    taken.unnamed += use.unnamed;
}
