#include "chromatogramsimulator.h"

#include <QTextCodec>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Retention times of the n-alkanes C3 to C15 as fractions of the run: bunched at the start, nearly even later, as
// a temperature programme spreads them.
const double kAlkaneFractions[] = {0.060, 0.085, 0.125, 0.190, 0.275, 0.370, 0.465,
                                   0.555, 0.640, 0.720, 0.795, 0.865, 0.930};
const int kAlkaneCount = int(sizeof(kAlkaneFractions) / sizeof(kAlkaneFractions[0]));
const int kFirstAlkane = 3;

// A nested peak sits this many host sigmas down the host's tail, is this much narrower, and its limits reach this
// many of its own sigmas each side: there the host has fallen to 4e-5 of its height and the nested peak to 3e-4 of
// its own, so that the straight baseline under the nested peak takes next to nothing from either. The host's
// limits reach this many of the nested peak's sigmas beyond its apex.
const double kNestedDistance = 6.5;
const double kNestedWidth = 0.5;
const double kNestedHalfWindow = 4;
const double kHostReach = 5;

// Beyond this many sigmas a peak adds nothing that a float sample could hold.
const double kReach = 8;

double gaussian(double amplitude, double apex, double sigma, double t)
{
    const double z = (t - apex) / sigma;
    return amplitude * std::exp(-0.5 * z * z);
}

double amplitudeOf(double area, double sigma)
{
    return area / (sigma * std::sqrt(2 * M_PI));
}

} // namespace

int RunSettings::sampleCount() const
{
    return int(std::lround(runMinutes * 60 * rate));
}

int SimulatedRun::placedIndex(int source) const
{
    for (int i = 0; i < peaks.size(); ++i) {
        if (peaks.at(i).source == source)
            return i;
    }
    return -1;
}

ChromatogramBuilder SimulatedRun::chromatogram(const QByteArray &passport) const
{
    ChromatogramBuilder builder;
    builder.setSamples(samples).setTimes(t0, t1).setTable(table.bytes()).setPassport(passport);
    return builder;
}

double ChromatogramSimulator::retentionTime(double index, double runMinutes)
{
    const double x = index / 100 - kFirstAlkane;
    const int i = std::clamp(int(std::floor(x)), 0, kAlkaneCount - 2);
    const double fraction = kAlkaneFractions[i] + (kAlkaneFractions[i + 1] - kAlkaneFractions[i]) * (x - i);
    return runMinutes * fraction;
}

double ChromatogramSimulator::retentionIndex(double time, double runMinutes)
{
    const double fraction = time / runMinutes;
    int i = 0;
    while (i < kAlkaneCount - 2 && fraction > kAlkaneFractions[i + 1])
        ++i;
    const double x = i + (fraction - kAlkaneFractions[i]) / (kAlkaneFractions[i + 1] - kAlkaneFractions[i]);
    return 100 * (x + kFirstAlkane);
}

double ChromatogramSimulator::peakWidth(double time, double runMinutes)
{
    // About one second early in the run, nearly two at the end.
    return 0.016 + 0.012 * std::clamp(time / runMinutes, 0.0, 1.0);
}

SimulatedRun ChromatogramSimulator::simulate(const QVector<SimulatedPeak> &input, const RunSettings &settings)
{
    const double run = settings.runMinutes;
    const int count = input.size();
    QVector<PlacedPeak> placed(count);
    // A nested peak's host must be a peak that stands on its own; any other host is ignored.
    auto hostOf = [&](int i) {
        const int host = input.at(i).host;
        return host >= 0 && host < count && host != i && input.at(host).host < 0 ? host : -1;
    };

    for (int i = 0; i < count; ++i) {
        PlacedPeak &p = placed[i];
        p.source = i;
        if (hostOf(i) >= 0)
            continue;
        p.apexTime = retentionTime(input.at(i).retentionIndex, run) + settings.shift + input.at(i).timeOffset;
        p.sigma = peakWidth(p.apexTime, run);
        p.startTime = p.apexTime - kHalfWindow * p.sigma;
        p.endTime = p.apexTime + kHalfWindow * p.sigma;
    }
    for (int i = 0; i < count; ++i) {
        const int host = hostOf(i);
        if (host < 0)
            continue;
        PlacedPeak &p = placed[i];
        const PlacedPeak &h = placed.at(host);
        p.kind = PlacedPeak::Nested;
        p.apexTime = h.apexTime + kNestedDistance * h.sigma + input.at(i).timeOffset;
        p.sigma = kNestedWidth * h.sigma;
        p.startTime = p.apexTime - kNestedHalfWindow * p.sigma;
        p.endTime = p.apexTime + kNestedHalfWindow * p.sigma;
        placed[host].endTime = std::max(h.endTime, p.apexTime + kHostReach * p.sigma);
    }

    // Peaks whose limits overlap form a chain with one baseline, split where the signal is lowest between apexes.
    QVector<int> byApex;
    for (int i = 0; i < count; ++i) {
        if (hostOf(i) < 0)
            byApex << i;
    }
    std::stable_sort(byApex.begin(), byApex.end(),
                     [&](int a, int b) { return placed.at(a).apexTime < placed.at(b).apexTime; });
    QVector<int> next(count, -1);
    for (int k = 0; k + 1 < byApex.size(); ++k) {
        PlacedPeak &a = placed[byApex.at(k)];
        PlacedPeak &b = placed[byApex.at(k + 1)];
        const double gap = b.apexTime - a.apexTime;
        if (a.endTime <= b.startTime)
            continue;
        const double ampA = amplitudeOf(input.at(byApex.at(k)).area, a.sigma);
        const double ampB = amplitudeOf(input.at(byApex.at(k + 1)).area, b.sigma);
        double valley = a.apexTime;
        double lowest = HUGE_VAL;
        const int steps = 400;
        for (int s = 0; s <= steps; ++s) {
            const double t = a.apexTime + gap * s / steps;
            const double y = gaussian(ampA, a.apexTime, a.sigma, t) + gaussian(ampB, b.apexTime, b.sigma, t);
            if (y < lowest) {
                lowest = y;
                valley = t;
            }
        }
        a.endTime = valley;
        b.startTime = valley;
        a.kind = PlacedPeak::Chained;
        b.kind = PlacedPeak::Chained;
        next[byApex.at(k)] = byApex.at(k + 1);
    }
    for (int i = 0; i < count; ++i) {
        if (hostOf(i) >= 0)
            placed[hostOf(i)].kind = PlacedPeak::Host;
    }

    for (int i = 0; i < count; ++i) {
        PlacedPeak &p = placed[i];
        // The index the host program would report: from the apex time on the run's own n-alkane scale.
        p.indexText = QString::number(retentionIndex(p.apexTime - settings.shift, run), 'f', 1);
    }

    // Table order is the order of the starts; a host starts before the peaks nested in it.
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (placed.at(a).startTime != placed.at(b).startTime)
            return placed.at(a).startTime < placed.at(b).startTime;
        return placed.at(a).apexTime < placed.at(b).apexTime;
    });
    QVector<int> position(count);
    for (int k = 0; k < count; ++k)
        position[order.at(k)] = k;

    SimulatedRun result;
    result.t0 = 0;
    result.t1 = float(1.0 / (60 * settings.rate));
    TableBuilder table(3);
    // The codec is looked up once: a lookup by name costs microseconds, and long runs have hundreds of peaks.
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    Q_ASSERT(codec);
    const QByteArray indexKey = codec->fromUnicode(QStringLiteral("Индекс"));
    for (int k = 0; k < count; ++k) {
        const int i = order.at(k);
        PlacedPeak p = placed.at(i);
        p.forwardLink = next.at(i) >= 0 ? position.at(next.at(i)) : -1;
        const SimulatedPeak &in = input.at(i);
        TableRecord record = TableRecord::peak(p.startTime, p.endTime, QString(), p.forwardLink);
        record.name = codec->fromUnicode(in.name);
        table.add(
            record.withMarker(in.marker).withUnused(p.apexTime).withRawProperty(indexKey, p.indexText.toLatin1()));
        result.peaks << p;
    }
    result.table = table;

    // The signal, on the time axis the reader will rebuild from the two single-precision times.
    const int n = settings.sampleCount();
    const double step = double(float(result.t1 - result.t0));
    QVector<double> signal(n);
    SeededRandom random(settings.seed);
    for (int k = 0; k < n; ++k) {
        const double x = k * step / run;
        signal[k] =
            settings.offset + settings.drift * x + settings.bleed * x * x * x + random.normal(0, settings.noise);
    }
    for (int i = 0; i < count; ++i) {
        const PlacedPeak &p = placed.at(i);
        const double amplitude = amplitudeOf(input.at(i).area, p.sigma);
        const int first = std::max(0, int(std::ceil((p.apexTime - kReach * p.sigma) / step)));
        const int last = std::min(n - 1, int(std::floor((p.apexTime + kReach * p.sigma) / step)));
        for (int k = first; k <= last; ++k)
            signal[k] += gaussian(amplitude, p.apexTime, p.sigma, k * step);
    }
    result.samples.resize(n);
    for (int k = 0; k < n; ++k)
        result.samples[k] = float(signal.at(k));
    return result;
}

SeededRandom::SeededRandom(quint64 seed)
    : state(seed)
{}

double SeededRandom::uniform()
{
    // splitmix64: small, fast and fully specified.
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

double SeededRandom::normal(double mean, double deviation)
{
    if (haveSpare) {
        haveSpare = false;
        return mean + deviation * spare;
    }
    // Box-Muller; 1 - u keeps the logarithm away from 0.
    const double u = 1 - uniform();
    const double v = uniform();
    const double r = std::sqrt(-2 * std::log(u));
    spare = r * std::sin(2 * M_PI * v);
    haveSpare = true;
    return mean + deviation * r * std::cos(2 * M_PI * v);
}
