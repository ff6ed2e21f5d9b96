#ifndef CORVALE_LATTICE_H
#define CORVALE_LATTICE_H

#include <QVector>

// The detector signal of one chromatogram: equally spaced single-precision samples,
// sample k at time start + k * step.
class CLattice : public QVector<float>
{
public:
    CLattice();
    virtual ~CLattice();

    // Signal at time x by straight-line interpolation between neighbouring samples,
    // extrapolated from the first or last pair outside the sampled range. A single sample is a flat signal;
    // without samples the signal is 0.
    double valueAt(double x) const;

    double start;
    double step;
};

#endif
