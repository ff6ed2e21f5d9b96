#ifndef CORVALE_ANALYSIS_H
#define CORVALE_ANALYSIS_H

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
    // Loads the chromatogram; on success lists path -> sample text and answers true.
    bool addFile(const QString &path);
    // The row whose whole key equals name, or components.end().
    ComponentTable::iterator findComponent(const QString &name);
    // Recomputes every result from the listed chromatograms and the database file.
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

private:
    // The second half of calculate: shares, repeatability, carbon and octane tables, sample properties.
    void calculateResults();
};

#endif
