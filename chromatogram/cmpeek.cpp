#include "cmpeek.h"

#include "bytereader.h"
#include "lattice.h"
#include "shortstring.h"

#include <QDataStream>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The signal at x as the host keeps it: single precision, widened back to double. The rounding goes through a
// volatile: GCC 12's vectoriser otherwise folds the float round trip of two neighbouring levels away.
inline double level(const CLattice *trace, double x)
{
    volatile float rounded = float(trace->valueAt(x));
    return double(rounded);
}

// floor/ceil results to a sample index. Values beyond 32 bits saturate so that the clamps that follow still
// hold; a quotient that is not a number gives `nan`, chosen by the caller to leave no sample inside the peak.
inline qint32 toIndex(double q, qint32 nan)
{
    if (std::isnan(q))
        return nan;
    if (q <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (q >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(q);
}

// The samples k1..k2 of the trace that lie between the times s and e; none when k2 < k1.
struct SampleRange
{
    qint32 first;
    qint32 last;
};

inline SampleRange samplesBetween(double s, double e, const CLattice *trace)
{
    const double t0 = trace->start;
    const double dt = trace->step;
    qint32 k1 = toIndex(std::ceil((s - t0) / dt), std::numeric_limits<qint32>::max());
    if (k1 < 0)
        k1 = 0;
    qint32 k2 = toIndex(std::floor((e - t0) / dt), std::numeric_limits<qint32>::min());
    if (k2 > trace->size() - 1)
        k2 = trace->size() - 1;
    return {k1, k2};
}

// The fields of a QDataStream under the names of ByteReader, so that one record parser serves both.
struct DataStreamFields
{
    QDataStream &stream;

    bool atEnd() const { return stream.atEnd(); }
    template <typename T> T read()
    {
        T value = 0;
        stream >> value;
        return value;
    }
    qint32 readInt32() { return read<qint32>(); }
    quint32 readUInt32() { return read<quint32>(); }
    double readDouble() { return read<double>(); }
};

int readBytes(DataStreamFields &fields, char *bytes)
{
    return readShortBytes(bytes, fields.stream);
}
int readBytes(ByteReader &reader, char *bytes)
{
    return readShortBytes(bytes, reader);
}

template <typename Fields> void readRecord(cmpeek &peak, Fields &in, int version)
{
    peak.startTime = in.readDouble();
    peak.endTime = in.readDouble();
    in.readDouble(); // not used

    char bytes[255];
    const int nameLength = readBytes(in, bytes);
    QString text;
    appendWindows1251(text, bytes, nameLength);
    // The rvalue form lowers the fresh text in place instead of copying it.
    peak.name = std::move(text).toLower();

    peak.forwardLink = in.readInt32();
    if (version >= 2)
        peak.marker = in.readInt32();
    if (version < 3)
        return;

    const quint32 pairs = in.readUInt32();
    // The count is not trusted: every pair takes bytes, so the stream's end bounds the loop.
    const QString indexKey = QStringLiteral("Индекс");
    for (quint32 i = 0; i < pairs && !in.atEnd(); ++i) {
        char keyBytes[255];
        const int keyLength = readBytes(in, keyBytes);
        const int valueLength = readBytes(in, bytes);
        // Keys are compared as bytes through the decoding table and values decoded only when used: most pairs
        // then cost no text at all.
        if (decodesTo(keyBytes, keyLength, indexKey)) {
            QString value;
            peak.retentionIndex = appendWindows1251(value, bytes, valueLength).toDouble();
        }
    }
}

// One pass over the samples k1..k2 of a peak: the first sample farthest from the baseline, and the plain sum of the
// samples in index order. Kept in locals: with the members written inside the loop the compiler reloads the height
// from memory on every sample.
class Scan
{
public:
    Scan(const float *y, double t0, double dt)
        : y(y)
        , t0(t0)
        , dt(dt)
    {}

    // Against the flat baseline b.
    void flat(qint32 k1, qint32 k2, double b)
    {
        for (qint32 k = k1; k <= k2; ++k)
            visit(t0 + k * dt, y[k], b);
    }

    // Against the straight baseline from bs at s to be at e (e != s), b = bs + (be - bs) * (t - s) / (e - s).
    void sloped(qint32 k1, qint32 k2, double s, double e, double bs, double be)
    {
        qint32 k = k1;
#ifdef __SSE2__
        // The division is the slowest step of a sample; two samples share one divpd. Each lane does the scalar
        // operations in the scalar order (IEEE results, correctly rounded alike), and the samples are then taken
        // one by one in index order, so every bit stays as in the plain loop below.
        const __m128d vt0 = _mm_set1_pd(t0);
        const __m128d vdt = _mm_set1_pd(dt);
        const __m128d vs = _mm_set1_pd(s);
        const __m128d vbs = _mm_set1_pd(bs);
        const __m128d vrise = _mm_set1_pd(be - bs);
        const __m128d vspan = _mm_set1_pd(e - s);
        const __m128d sign = _mm_set1_pd(-0.0);
        for (; k < k2; k += 2) {
            const __m128d vk = _mm_cvtepi32_pd(_mm_set_epi32(0, 0, k + 1, k));
            const __m128d t = _mm_add_pd(vt0, _mm_mul_pd(vk, vdt));
            const __m128d b = _mm_add_pd(vbs, _mm_div_pd(_mm_mul_pd(vrise, _mm_sub_pd(t, vs)), vspan));
            const __m128d yk =
                _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(y + k))));
            const __m128d d = _mm_andnot_pd(sign, _mm_sub_pd(yk, b));
            take(_mm_cvtsd_f64(t), _mm_cvtsd_f64(yk), _mm_cvtsd_f64(d));
            take(_mm_cvtsd_f64(_mm_unpackhi_pd(t, t)), _mm_cvtsd_f64(_mm_unpackhi_pd(yk, yk)),
                 _mm_cvtsd_f64(_mm_unpackhi_pd(d, d)));
        }
#endif
        for (; k <= k2; ++k) {
            const double t = t0 + k * dt;
            visit(t, y[k], bs + (be - bs) * (t - s) / (e - s));
        }
    }

    double apexTime = 0;
    double height = -std::numeric_limits<double>::max();
    double sum = 0;

private:
    void visit(double t, double yk, double b)
    {
        take(t, yk, std::fabs(yk - b));
    }
    void take(double t, double yk, double d)
    {
        if (d > height) {
            height = d;
            apexTime = t;
        }
        sum = sum + yk;
    }

    const float *y;
    double t0;
    double dt;
};

} // namespace

cmpeek::cmpeek()
    : apexTime(0)
    , area(0)
    , height(0)
    , retentionIndex(0)
    , marker(0)
    , backLink(-1)
    , forwardLink(-1)
    , baselineEnd(0)
    , baselineStart(0)
    , startTime(0)
    , endTime(0)
{}

void cmpeek::read(QDataStream &stream, int version)
{
    DataStreamFields fields{stream};
    readRecord(*this, fields, version);
}

void cmpeek::read(ByteReader &reader, int version)
{
    readRecord(*this, reader, version);
}

void cmpeek::setBaseline(double t1, double t2, const CLattice *trace)
{
    const double y1 = level(trace, t1);
    const double y2 = level(trace, t2);
    if (t1 == t2) {
        baselineStart = baselineEnd = y1;
        return;
    }
    baselineStart = y1 + (y2 - y1) * (startTime - t1) / (t2 - t1);
    baselineEnd = y1 + (y2 - y1) * (endTime - t1) / (t2 - t1);
}

qint64 cmpeek::samplesInside(const CLattice *trace) const
{
    const SampleRange inside = samplesBetween(startTime, endTime, trace);
    return inside.last < inside.first ? 0 : qint64(inside.last) - inside.first + 1;
}

void cmpeek::integrate(const CLattice *trace)
{
    const double s = startTime;
    const double e = endTime;
    const double t0 = trace->start;
    const double dt = trace->step;
    const float *y = trace->constData();
    const SampleRange inside = samplesBetween(s, e, trace);
    const qint32 k1 = inside.first;
    const qint32 k2 = inside.last;

    const double ys = level(trace, s);
    const double ye = level(trace, e);
    if (backLink == -1 && forwardLink == -1) {
        baselineStart = ys;
        baselineEnd = ye;
    }
    const double bs = baselineStart;
    const double be = baselineEnd;

    double a;
    if (k2 < k1) {
        apexTime = (s + e) / 2;
        height = (ys + ye) / 2 - (bs + be) / 2;
        a = dt * height;
    } else {
        Scan scan(y, t0, dt);
        if (e == s)
            scan.flat(k1, k2, bs);
        else
            scan.sloped(k1, k2, s, e, bs, be);
        apexTime = scan.apexTime;
        height = scan.height;
        const double sum = scan.sum;
        const double y1 = y[k1];
        const double y2 = y[k2];
        a = dt * sum - dt * (y1 + y2) / 2 + (t0 + k1 * dt - s) * (ys + y1) / 2 + (e - (t0 + k2 * dt)) * (ye + y2) / 2;
    }
    area = std::fabs(a - (bs + be) * (e - s) / 2);
}
