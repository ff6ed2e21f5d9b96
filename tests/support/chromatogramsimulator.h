#ifndef CORVALE_CHROMATOGRAMSIMULATOR_H
#define CORVALE_CHROMATOGRAMSIMULATOR_H

#include "chromatogrambuilder.h"
#include "tablebuilder.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// One peak to place in a simulated chromatogram.
struct SimulatedPeak
{
    QString name;              // written to the peak table as it stands; empty for an unnamed peak
    double retentionIndex = 0; // sets the retention time; a nested peak's index is worked out from its time
    double area = 0;           // signal units times minutes
    qint32 marker = 0;
    // Position of the peak on whose tail this one rides (a nested peak), -1 for none. The host should have no other
    // peak within twenty of its sigmas after it, or the nested peak may cross into the next one's limits.
    int host = -1;
    double timeOffset = 0; // minutes added to the retention time (run-to-run scatter)
};

// The detector, the oven programme and the sampling of one run.
struct RunSettings
{
    double runMinutes = 60;
    double rate = 20;    // samples per second
    double shift = 0;    // minutes by which every peak of the run comes late
    double noise = 0.02; // standard deviation of the detector noise
    double offset = 5;   // baseline at the start of the run
    double drift = 3;    // straight rise of the baseline over the run
    double bleed = 6;    // column bleed, rising with the cube of the time
    quint32 seed = 1;    // the noise

    int sampleCount() const;
};

// Where a peak ended up and how the table describes it.
struct PlacedPeak
{
    enum Kind { Lone, Chained, Host, Nested };

    int source = -1; // position in the list given to simulate
    Kind kind = Lone;
    double apexTime = 0;
    double sigma = 0;
    double startTime = 0;
    double endTime = 0;
    qint32 forwardLink = -1; // table position of the next peak of its chain
    QString indexText;       // the "Индекс" property as written
};

// A simulated run: the samples, the time axis and the peak table, in table order (by start time).
struct SimulatedRun
{
    QVector<float> samples;
    float t0 = 0;
    float t1 = 0;
    QVector<PlacedPeak> peaks;
    TableBuilder table;

    // The position in peaks of the peak made from input position source; -1 when none.
    int placedIndex(int source) const;
    // The chromatogram file with these streams and the given passport bytes.
    ChromatogramBuilder chromatogram(const QByteArray &passport) const;
};

// Lays Gaussian peaks on a drifting, noisy baseline: retention times from the retention indexes (straight lines
// between the n-alkanes, as a temperature-programmed run gives), peak widths growing over the run, and peak limits
// that integration against a straight baseline recovers: lone peaks get five sigma on each side, overlapping peaks
// form a chain split at the valleys, and a peak on another's tail lies inside that peak's limits.
class ChromatogramSimulator
{
public:
    // Half-width of a lone peak's limits in sigmas: the Gaussian has fallen to 4e-6 of its height there.
    static constexpr double kHalfWindow = 5;

    static double retentionTime(double index, double runMinutes);
    static double retentionIndex(double time, double runMinutes);
    // Sigma of a peak at this time, in minutes.
    static double peakWidth(double time, double runMinutes);

    static SimulatedRun simulate(const QVector<SimulatedPeak> &peaks, const RunSettings &settings);
};

// A deterministic source of random numbers, the same on every platform (the standard distributions are not).
class SeededRandom
{
public:
    explicit SeededRandom(quint64 seed);
    // Uniform in [0, 1).
    double uniform();
    double normal(double mean = 0, double deviation = 1);

private:
    quint64 state;
    bool haveSpare = false;
    double spare = 0;
};

#endif
