#ifndef CORVALE_PETROLMODEL_H
#define CORVALE_PETROLMODEL_H

#include "chromatogramsimulator.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class ExampleDatabase;

// One component of the model petrol.
struct PetrolComponent
{
    enum Kind {
        Identified, // named as the example database names it
        Unknown,    // named, but the database lacks the name
        Unnamed     // the peak table leaves its name empty
    };

    Kind kind = Identified;
    QString peakName;       // as the peak table writes it (any letter case); empty for an unnamed peak
    double massPercent = 0; // share of the sample's mass; the shares of all components add up to 100
    double index = 0;       // Kovats retention index
    // The factor the analysis multiplies a peak area by: the database's sensitivity, 0.8 for peaks it can't match.
    double responseFactor = 0.8;
    bool marker = false; // the peak carries the marker flag (it starts the heavy fraction on a paraffin)
    QString host;        // peak name of the component on whose tail this one rides; empty for none
};

// How to write the replicate runs of the model petrol.
struct PetrolRunOptions
{
    int replicates = 3;
    // Total peaks per run: when above the petrol's own, small filler peaks (names the database lacks, some
    // unnamed, some nested) make up the rest.
    int peaks = 0;
    RunSettings run;
    quint32 seed = 95;
};

// An AI-95-like petrol of known composition (straight-run, reformate, FCC, isomerate and alkylate components with
// MTBE) and the replicate chromatograms it gives. Peak areas are mass / response factor (times a fixed scale), so
// that an analysis that multiplies mean areas by the response factors gets the masses back. The replicates
// scatter in injected amount, peak areas and retention times; the area scatter of each peak is centred over the
// set of replicates, so the mean over the set is the composition exactly.
class PetrolModel
{
public:
    // Signal units times minutes per mass per cent.
    static constexpr double kAreaPerPercent = 10;
    static constexpr double kDefaultFactor = 0.8;

    // Fills the indexes and response factors from the database; false when it lacks an identified component.
    bool load(const ExampleDatabase &database);

    const QVector<PetrolComponent> &components() const { return m_components; }
    // Position of the component with this peak name (any case), -1 for none; unnamed components have no name.
    int find(const QString &peakName) const;

    // Replicate r (1 to options.replicates): the peaks and their placement.
    QVector<SimulatedPeak> replicatePeaks(int replicate, const PetrolRunOptions &options) const;
    SimulatedRun replicate(int replicate, const PetrolRunOptions &options) const;
    // The "*.stg" file of replicate r, with its passport.
    QByteArray replicateFile(int replicate, const PetrolRunOptions &options) const;
    static QString sampleText(int replicate);
    static QByteArray passport(int replicate);

    // The filler peaks added to the petrol's for options.peaks; the same in every replicate.
    QVector<SimulatedPeak> fillerPeaks(const PetrolRunOptions &options) const;

private:
    QVector<PetrolComponent> m_components;
};

#endif
