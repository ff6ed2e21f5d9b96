/*
 * Models a petrol sample as a fixed composition table and turns it into simulated replicate runs.
 * load resolves each entry against the example database. replicatePeaks turns components into
 * peaks, with area = mass per cent × kAreaPerPercent / response factor. It then appends seeded
 * filler peaks up to options.peaks and applies each replicate's area factors and apex jitter.
 * replicate adds a run-wide shift and a noise seed before calling ChromatogramSimulator, and
 * replicateFile writes the run with that replicate's passport. All randomness derives from
 * options.seed through mix, so the same seed and replicate give the same run.
 */
#include "petrolmodel.h"

#include "exampledatabase.h"
#include "passportbuilder.h"
#include "shorttext.h"

#include <algorithm>
#include <cmath>

namespace {

struct Entry
{
    PetrolComponent::Kind kind;
    const char *name; // UTF-8; empty for an unnamed peak
    double massPercent;
    double index; // only for components the database lacks
    // A non-empty host names the component this peak sits on. Such a peak gets no retention time
    // of its own when fillers are placed.
    const char *host;
};

// Short aliases that keep the composition rows readable.
const PetrolComponent::Kind Identified = PetrolComponent::Identified;
const PetrolComponent::Kind Unknown = PetrolComponent::Unknown;
const PetrolComponent::Kind Unnamed = PetrolComponent::Unnamed;

// The marker of the heavy fraction, and a marker left on an aromatic (which must not count: only a marked
// paraffin starts the heavy fraction).
const char kMarkerName[] = "n-decane";
const char kStrayMarkerName[] = "2-methylnaphthalene";

// Mass per cent; the identified components take their retention indexes from the database. Co-eluting pairs such
// as 2,3,3-trimethylpentane/toluene and m-/p-xylene are kept on purpose; components whose indexes coincide with a
// chosen one are left out, since no integration could part them.
const Entry kComposition[] = {
    {Identified, "isobutane", 0.5, 0, ""},
    {Identified, "trans-2-butene", 0.25, 0, ""},
    {Identified, "n-butane", 1.2, 0, ""},
    {Identified, "cis-2-butene", 0.25, 0, ""},
    {Identified, "isopentane", 8.84, 0, ""},
    {Identified, "1-pentene", 0.35, 0, ""},
    {Identified, "2-methyl-1-butene", 1.0, 0, ""},
    {Identified, "n-pentane", 1.5, 0, ""},
    {Identified, "cis-2-pentene", 0.7, 0, ""},
    {Identified, "2-methyl-2-butene", 2.0, 0, ""},
    {Identified, "2,2-dimethylbutane", 0.9, 0, ""},
    {Identified, "MTBE", 10.0, 0, ""},
    {Identified, "cyclopentane", 0.3, 0, ""},
    {Identified, "2,3-dimethylbutane", 1.5, 0, ""},
    {Identified, "2-methylpentane", 3.0, 0, ""},
    {Identified, "3-methylpentane", 2.0, 0, ""},
    {Identified, "2-methyl-1-pentene", 0.5, 0, ""},
    {Identified, "n-hexane", 1.2, 0, ""},
    {Identified, "2-methyl-2-pentene", 0.8, 0, ""},
    {Identified, "methylcyclopentane", 1.6, 0, ""},
    {Identified, "2,4-dimethylpentane", 1.2, 0, ""},
    {Identified, "2,2,3-trimethylbutane", 0.25, 0, ""},
    {Identified, "Benzene", 0.7, 0, ""},
    {Identified, "3,3-dimethylpentane", 0.2, 0, ""},
    {Identified, "cyclohexane", 0.5, 0, ""},
    {Identified, "2-methylhexane", 1.2, 0, ""},
    {Identified, "2,3-dimethylpentane", 1.5, 0, ""},
    {Identified, "3-methylhexane", 1.3, 0, ""},
    {Identified, "2,4,4-trimethyl-1-pentene", 0.6, 0, ""},
    {Identified, "trans-1,3-dimethylcyclopentane", 0.3, 0, ""},
    {Identified, "2,2,4-trimethylpentane", 7.0, 0, ""},
    {Unnamed, "", 0.06, 0, "2,2,4-trimethylpentane"},
    {Identified, "n-heptane", 0.6, 0, ""},
    {Identified, "2,4,4-trimethyl-2-pentene", 0.3, 0, ""},
    {Identified, "methylcyclohexane", 0.8, 0, ""},
    {Identified, "2,5-dimethylhexane", 0.8, 0, ""},
    {Identified, "2,4-dimethylhexane", 0.9, 0, ""},
    {Identified, "2,2,3-trimethylpentane", 0.5, 0, ""},
    {Identified, "1,2,4-trimethylcyclopentane", 0.2, 0, ""},
    {Unnamed, "", 0.1, 745, ""},
    {Identified, "2,3,4-trimethylpentane", 1.8, 0, ""},
    {Identified, "2,3,3-trimethylpentane", 1.5, 0, ""},
    {Identified, "Toluene", 11.75, 0, ""},
    {Identified, "2-methylheptane", 0.5, 0, ""},
    {Identified, "4-methylheptane", 0.25, 0, ""},
    {Identified, "3-methylheptane", 0.5, 0, ""},
    {Identified, "trans-1,4-dimethylcyclohexane", 0.2, 0, ""},
    {Identified, "n-octane", 0.4, 0, ""},
    {Unknown, "2,3,5-Trimethylhexane", 0.25, 812, ""},
    {Identified, "ethylcyclohexane", 0.25, 0, ""},
    {Identified, "ethylbenzene", 2.2, 0, ""},
    {Identified, "m-xylene", 4.6, 0, ""},
    {Identified, "p-xylene", 1.8, 0, ""},
    {Identified, "o-xylene", 2.6, 0, ""},
    {Identified, "n-nonane", 0.25, 0, ""},
    {Identified, "isopropylbenzene", 0.25, 0, ""},
    {Unnamed, "", 0.08, 940, ""},
    {Identified, "n-propylbenzene", 0.8, 0, ""},
    {Identified, "1-methyl-3-ethylbenzene", 2.4, 0, ""},
    {Identified, "1-methyl-4-ethylbenzene", 1.1, 0, ""},
    {Identified, "1,3,5-trimethylbenzene", 1.1, 0, ""},
    {Identified, "1-methyl-2-ethylbenzene", 0.8, 0, ""},
    {Identified, "1,2,4-trimethylbenzene", 3.6, 0, ""},
    {Identified, "n-decane", 0.3, 0, ""},
    {Identified, "1,2,3-trimethylbenzene", 0.7, 0, ""},
    {Identified, "indane", 0.4, 0, ""},
    {Identified, "1,3-diethylbenzene", 0.3, 0, ""},
    {Identified, "1-methyl-3-propylbenzene", 0.35, 0, ""},
    {Unnamed, "", 0.12, 1060, ""},
    {Unknown, "1-methyl-2-propylbenzene", 0.15, 1072, ""},
    {Unknown, "1-Methylindane", 0.2, 1083, ""},
    {Identified, "n-undecane", 0.15, 0, ""},
    {Identified, "1,2,4,5-tetramethylbenzene", 0.3, 0, ""},
    {Identified, "naphthalene", 0.3, 0, ""},
    {Unnamed, "", 0.05, 1180, ""},
    {Identified, "n-dodecane", 0.05, 0, ""},
    {Identified, "2-methylnaphthalene", 0.15, 0, ""},
    {Identified, "1-methylnaphthalene", 0.1, 0, ""},
};

// Run-to-run scatter: injected amount (relative), each peak's area (relative), the whole run's retention times
// and each apex (minutes).
const double kInjectionScatter = 0.015;
const double kAreaScatter = 0.004;
const double kShiftScatter = 0.004;
const double kApexScatter = 0.0008;

// Filler peaks: masses between these (log-uniform), one in five unnamed, one in twelve nested on a neighbour.
const double kFillerMassLow = 0.01;
const double kFillerMassHigh = 0.3;
const double kFillerIndexLow = 330;
const double kFillerIndexHigh = 1450;

// Combines a seed with a tag by multiplication and xor-shifts. Each use below passes its own tag,
// so each gets a separate stream from one seed: 1000+r for injection, 2000+r for areas, 3000+r for
// apex jitter, 4000+r for shift, 5000+r for noise, and one fixed tag for the fillers.
quint64 mix(quint64 a, quint64 b)
{
    quint64 z = a * 0x9E3779B97F4A7C15ULL + b + 0x632BE59BD9B4E019ULL;
    z = (z ^ (z >> 32)) * 0xD6E8FEB86659FD93ULL;
    return z ^ (z >> 32);
}

double injected(int replicate, const PetrolRunOptions &options)
{
    // One factor per replicate, shared by every peak of that replicate.
    return SeededRandom(mix(options.seed, 1000 + replicate)).normal(1, kInjectionScatter);
}

// The area factor of peak i in replicate r, scaled so that its mean over the replicates is 1.
double areaFactor(int replicate, int i, const PetrolRunOptions &options)
{
    // Recomputes every replicate's factor for peak i from the same seeds, so the mean can be
    // taken. For example, factors 1.03 and 1.01 have mean 1.02, which gives replicate 1 a factor
    // of 1.03/1.02 ≈ 1.0098. A replicate outside 1..count keeps mine = 1 before the division.
    // Fewer than one replicate counts as one.
    double sum = 0;
    double mine = 1;
    const int count = std::max(1, options.replicates);
    for (int r = 1; r <= count; ++r) {
        SeededRandom random(mix(mix(options.seed, 2000 + r), quint64(i)));
        const double factor = injected(r, options) * random.normal(1, kAreaScatter);
        sum += factor;
        if (r == replicate)
            mine = factor;
    }
    return mine / (sum / count);
}

} // namespace

bool PetrolModel::load(const ExampleDatabase &database)
{
    // A false return leaves m_components holding only the entries read before the missing one.
    m_components.clear();
    for (const Entry &entry : kComposition) {
        PetrolComponent c;
        c.kind = entry.kind;
        c.peakName = QString::fromUtf8(entry.name);
        c.massPercent = entry.massPercent;
        c.index = entry.index;
        c.host = QString::fromUtf8(entry.host);
        // Both the real marker and the stray one carry the flag, because the heavy fraction must
        // be tested against a marked non-paraffin too.
        c.marker = c.peakName == QLatin1String(kMarkerName) || c.peakName == QLatin1String(kStrayMarkerName);
        c.responseFactor = kDefaultFactor;
        if (c.kind == PetrolComponent::Identified) {
            if (!database.contains(c.peakName))
                return false;
            const ExampleComponent properties = database.component(c.peakName);
            c.index = properties.index;
            // A sensitivity of zero keeps kDefaultFactor.
            if (properties.sensitivity != 0)
                c.responseFactor = properties.sensitivity;
        }
        m_components << c;
    }
    return true;
}

int PetrolModel::find(const QString &peakName) const
{
    // An empty name matches nothing, so unnamed components are never found. Otherwise the first
    // case-insensitive match wins.
    if (peakName.isEmpty())
        return -1;
    for (int i = 0; i < m_components.size(); ++i) {
        if (m_components.at(i).peakName.compare(peakName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVector<SimulatedPeak> PetrolModel::fillerPeaks(const PetrolRunOptions &options) const
{
    const int own = m_components.size();
    const int wanted = options.peaks - own;
    QVector<SimulatedPeak> fillers;
    // No fillers are added when the composition already reaches options.peaks.
    if (wanted <= 0)
        return fillers;

    const double run = options.run.runMinutes;
    QVector<double> apexes;
    QVector<double> areas;
    for (const PetrolComponent &c : m_components) {
        // Nested components get -1, which both crowded and the host search skip.
        apexes << (c.host.isEmpty() ? ChromatogramSimulator::retentionTime(c.index, run) : -1);
        // Uses the same area formula as replicatePeaks, so nested fillers scale with their host's
        // area.
        areas << c.massPercent * kAreaPerPercent / c.responseFactor;
    }
    // True when any placed apex lies within reach peak widths of t, using the width at the later
    // of the two times.
    auto crowded = [&](double t, double reach) {
        for (double other : qAsConst(apexes)) {
            if (other >= 0 && std::abs(other - t) < reach * ChromatogramSimulator::peakWidth(std::max(t, other), run))
                return true;
        }
        return false;
    };

    SeededRandom random(mix(options.seed, 0xF111E5));
    // One filler in twelve is nested. For example, wanted = 100 gives 8 nested and 92 standing.
    const int nestedCount = wanted / 12;
    int named = 0;
    // Standing peaks first: never closer than three sigmas to another, which leaves a valley to split at.
    for (int k = 0; k < wanted - nestedCount; ++k) {
        double index = 0;
        double t = 0;
        // If all 1000 draws are crowded, the last one is kept anyway.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            index = kFillerIndexLow + (kFillerIndexHigh - kFillerIndexLow) * random.uniform();
            t = ChromatogramSimulator::retentionTime(index, run);
            if (!crowded(t, 3))
                break;
        }
        SimulatedPeak peak;
        // Every fifth standing filler (k = 4, 9, ...) stays unnamed. The named counter carries on
        // into the nested peaks, so every name stays unique.
        if (k % 5 != 4)
            peak.name = QStringLiteral("пик %1").arg(++named);
        peak.retentionIndex = std::round(index * 10) / 10;
        // Log-uniform mass: u = 0 gives 0.01, u = 1 gives 0.3, and u = 0.5 gives about 0.055.
        const double mass = kFillerMassLow * std::pow(kFillerMassHigh / kFillerMassLow, random.uniform());
        peak.area = mass * kAreaPerPercent / kDefaultFactor;
        fillers << peak;
        apexes << t;
        areas << peak.area;
    }
    // Nested peaks on the tails of peaks with nothing else close behind them.
    QVector<bool> taken(apexes.size(), false);
    for (const PetrolComponent &c : m_components) {
        if (!c.host.isEmpty() && find(c.host) >= 0)
            taken[find(c.host)] = true;
    }
    for (int k = 0; k < nestedCount; ++k) {
        int host = -1;
        for (int attempt = 0; attempt < 1000 && host < 0; ++attempt) {
            const int candidate = int(random.uniform() * apexes.size());
            const double t = apexes.at(candidate);
            if (t < 0 || taken.at(candidate))
                continue;
            bool clear = true;
            const double sigma = ChromatogramSimulator::peakWidth(t, run);
            for (int j = 0; j < apexes.size() && clear; ++j) {
                // The window runs from two half-windows before the host to four after it, so the
                // host's tail is free of other peaks.
                if (j != candidate && apexes.at(j) >= t - 2 * ChromatogramSimulator::kHalfWindow * sigma &&
                    apexes.at(j) <= t + 4 * ChromatogramSimulator::kHalfWindow * sigma)
                    clear = false;
            }
            if (clear)
                host = candidate;
        }
        // A failed search ends nesting early, which leaves the total below options.peaks.
        if (host < 0)
            break;
        taken[host] = true;
        SimulatedPeak peak;
        peak.name = QStringLiteral("пик %1").arg(++named);
        // The host index refers to components followed by fillers, which is the order
        // replicatePeaks concatenates them in.
        peak.host = host;
        // A nested peak gets 2% to 8% of its host's area.
        peak.area = areas.at(host) * (0.02 + 0.06 * random.uniform());
        fillers << peak;
    }
    return fillers;
}

QVector<SimulatedPeak> PetrolModel::replicatePeaks(int replicate, const PetrolRunOptions &options) const
{
    QVector<SimulatedPeak> peaks;
    for (const PetrolComponent &c : m_components) {
        SimulatedPeak peak;
        peak.name = c.peakName;
        peak.retentionIndex = c.index;
        peak.area = c.massPercent * kAreaPerPercent / c.responseFactor;
        peak.marker = c.marker ? 1 : 0;
        if (!c.host.isEmpty())
            peak.host = find(c.host);
        peaks << peak;
    }
    // Fillers use a seed that does not depend on the replicate, so every replicate has the same
    // fillers and only their areas and timing vary.
    peaks += fillerPeaks(options);

    SeededRandom random(mix(options.seed, 3000 + replicate));
    for (int i = 0; i < peaks.size(); ++i) {
        // Index i covers fillers too, so each peak has its own factor series across the
        // replicates.
        peaks[i].area *= areaFactor(replicate, i, options);
        peaks[i].timeOffset = random.normal(0, kApexScatter);
    }
    return peaks;
}

SimulatedRun PetrolModel::replicate(int replicate, const PetrolRunOptions &options) const
{
    RunSettings settings = options.run;
    // Shifts the whole run's retention times by a normal draw with standard deviation
    // kShiftScatter minutes.
    settings.shift = SeededRandom(mix(options.seed, 4000 + replicate)).normal(0, kShiftScatter);
    settings.seed = mix(options.seed, 5000 + replicate);
    return ChromatogramSimulator::simulate(replicatePeaks(replicate, options), settings);
}

QByteArray PetrolModel::replicateFile(int replicate, const PetrolRunOptions &options) const
{
    return PetrolModel::replicate(replicate, options).chromatogram(passport(replicate)).bytes();
}

QString PetrolModel::sampleText(int replicate)
{
    return QStringLiteral("АИ-95, проба %1").arg(replicate);
}

QByteArray PetrolModel::passport(int replicate)
{
    PassportBuilder builder;
    builder.version = 3;
    builder.sample = toWindows1251(sampleText(replicate));
    builder.text1 = toWindows1251(QStringLiteral("Бензин АИ-95, детальный углеводородный анализ"));
    builder.text2 = toWindows1251(QStringLiteral("Капиллярная колонка 100 м"));
    builder.value1 = 0.2; // injected volume, microlitres
    // Replicate r starts r × 5400 s after the base stamp, and its second stamp is 7200 s after its
    // first.
    builder.stamp1 = 1718000000u + quint32(replicate) * 5400u;
    builder.stamp2 = builder.stamp1 + 7200u;
    return builder.bytes();
}
