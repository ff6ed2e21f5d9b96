#ifndef CORVALE_ANALYSIS_H
#define CORVALE_ANALYSIS_H

#include "analysisbudget.h"
#include "analysislimits.h"
#include "componenttable.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The analysis engine: the loaded chromatograms and every result computed from them.
class CAnalysis
{
public:
    CAnalysis();
    ~CAnalysis();

    void clearFiles();
    // Loads the chromatogram; when it loads within what the listed ones leave of the limits, lists path -> sample
    // text and answers true. Throws std::bad_alloc, listing nothing, when memory ran out while loading it.
    bool addFile(const QString &path);
    // The row whose whole key equals name, or components.end().
    ComponentTable::iterator findComponent(const QString &name);
    // Recomputes every result from the listed chromatograms and the database file. The chromatograms are taken in
    // path order while they keep within the limits; one that cannot be read or goes beyond them is passed over. Throws
    // std::bad_alloc when memory runs out, a chromatogram's load included; the results are then incomplete.
    void calculate();

    QStringList notFound;
    QMap<QString, QString> files;
    ComponentTable components;
    ComponentTable massByCarbon;
    ComponentTable volByCarbon;
    ComponentTable molByCarbon;
    ComponentTable propsByCarbon;
    ComponentTable octaneByGroup;
    QStringList groupNames;
    QString heavyCn;
    double heavyMass;
    double heavyVol;
    double vapourPressure;
    double density;
    // What the chromatograms of one calculation may take together.
    AnalysisLimits limits;

private:
    // The second half of calculate: shares, repeatability, carbon and octane tables, sample properties.
    void calculateResults();

    // What the listed chromatograms took when they were added, each and together.
    QMap<QString, ChromatogramUse> listedUses;
    AnalysisBudget listedBudget;
};

#endif
