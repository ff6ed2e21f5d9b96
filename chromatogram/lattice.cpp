#include "lattice.h"

#include <cmath>
#include <limits>

CLattice::CLattice()
    : start(0)
    , step(1.0)
{}

CLattice::~CLattice() = default;

double CLattice::valueAt(double x) const
{
    const int n = size();
    const float *y = constData();
    // No pair to draw a line through: a single sample is a flat signal, no samples a zero one.
    if (n < 2)
        return n == 1 ? double(y[0]) : 0.0;

    const double q = std::floor((x - start) / step);
    // Not a number, infinite or beyond 32 bits: the most negative index, so the first pair is used.
    int i = std::numeric_limits<int>::min();
    if (q >= double(std::numeric_limits<int>::min()) && q <= double(std::numeric_limits<int>::max()))
        i = int(q);

    int a;
    if (i < 0)
        a = 0;
    else if (i < n - 1)
        a = i;
    else
        a = n - 2;
    const int b = a + 1;

    const double xa = start + a * step;
    const double xb = start + b * step;
    const double ya = y[a];
    const double yb = y[b];
    if (xa == xb)
        return ya;
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}
