// Time to load a realistic chromatogram (a two-hour run at 20 Hz, 400 peaks, some chained and some nested) with
// CChmFile::load, against one plain read of the same file's bytes and against the floor of reading them and adding up
// the samples its peaks cover; how the load grows with the sample count; and
// what peak tables that are costly by their shape take to refuse, or to load when just within the budgets.
#include "chmfile.h"
#include "exampledatabase.h"
#include "petrolmodel.h"
#include "tablebuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Times of repeated runs of one piece of work, in milliseconds.
class Times
{
public:
    // Times one run of the work, converting the nanosecond reading to milliseconds.
    void add(const std::function<void()> &work)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Sorts a copy so the times keep their order. With an even count it takes the upper middle:
    // for four times, index 2, the third smallest. It needs at least one time.
    double median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double mean() const { return std::accumulate(times.begin(), times.end(), 0.0) / times.size(); }
    double minimum() const { return *std::min_element(times.begin(), times.end()); }

private:
    std::vector<double> times;
};

// Runs the work once to warm the caches, then times each of the repetitions.
Times timeIt(int repetitions, const std::function<void()> &work)
{
    // The first run is not recorded, so file opening and first-touch costs stay out of the
    // figures.
    work();
    Times t;
    for (int i = 0; i < repetitions; ++i)
        t.add(work);
    return t;
}

void loadFile(const QString &path)
{
    CChmFile file;
    file.load(path);
}

// The sum of the samples inside each peak, read from the loaded signal as integration reads them.
double coveredSamplesSum(const CChmFile &file)
{
    // A sample belongs to a peak when its position lies inside the peak's closed span. For
    // example, with start 0 and step 0.05, a peak from 1.02 to 1.1 gives first = ceil(20.4) = 21
    // and last = floor(22) = 22, so samples 21 and 22 are summed.
    const CLattice &trace = file.trace;
    double sum = 0;
    for (const cmpeek &peak : file.peaks) {
        const qint64 first = std::max<qint64>(0, qint64(std::ceil((peak.startTime - trace.start) / trace.step)));
        // Clamping to the trace keeps the indices in range. A peak wholly outside the trace, or a
        // reversed one, gives first > last and adds nothing.
        const qint64 last =
            std::min<qint64>(trace.size() - 1, qint64(std::floor((peak.endTime - trace.start) / trace.step)));
        for (qint64 k = first; k <= last; ++k)
            sum += trace.at(int(k));
    }
    return sum;
}

// Always generates replicate 1 and saves it with passport 1. The run goes back through the pointer
// so the caller can read its samples and peaks.
bool writeRun(const PetrolModel &model, const PetrolRunOptions &options, const QString &path, SimulatedRun *run)
{
    *run = model.replicate(1, options);
    return run->chromatogram(PetrolModel::passport(1)).save(path);
}

// A least-squares line through (samples, time) and the largest distance of a point from it.
void printFit(QTextStream &out, const char *what, const std::vector<double> &counts, const std::vector<double> &times)
{
    const double n = double(counts.size());
    const double mx = std::accumulate(counts.begin(), counts.end(), 0.0) / n;
    const double my = std::accumulate(times.begin(), times.end(), 0.0) / n;
    double sxy = 0;
    double sxx = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        sxy += (counts[i] - mx) * (times[i] - my);
        sxx += (counts[i] - mx) * (counts[i] - mx);
    }
    // For the points (1, 2) and (3, 4): mx 2, my 3, sxy 2, sxx 2, so the slope is 1 and the
    // intercept is 1. Sample counts that are all equal make sxx zero.
    const double slope = sxy / sxx;
    const double intercept = my - slope * mx;
    double worst = 0;
    for (size_t i = 0; i < counts.size(); ++i)
        worst = std::max(worst, std::abs(times[i] - (intercept + slope * counts[i])) / times[i]);
    // The slope is in milliseconds per sample, and times 1e6 it reads in nanoseconds.
    out << what << intercept << " ms + " << slope * 1e6 << " ns per sample; points within " << worst * 100
        << " % of the line\n";
}

// A version 1 table of n lone peaks, peak i over the span that `span` gives it.
QByteArray spansTable(int n, const std::function<void(int, double &, double &)> &span)
{
    // The header comes from a version 1 builder declaring n peaks, and the reserve makes room for
    // n records of 29 bytes ahead of the loop.
    QByteArray bytes = TableBuilder(1).setCount(n).bytes();
    bytes.reserve(bytes.size() + 29 * n);
    for (int i = 0; i < n; ++i) {
        double start;
        double end;
        span(i, start, end);
        bytes += TableRecord::peak(start, end).bytes(1);
    }
    return bytes;
}

void timeTable(QTextStream &out, const QString &what, const QByteArray &bytes, int samples)
{
    // A sawtooth trace of the given length, values 0 to 24 in steps of 0.25, which the table reads
    // through its trace pointer.
    CLattice trace;
    trace.resize(samples);
    for (int i = 0; i < samples; ++i)
        trace[i] = float(i % 97) * 0.25f;
    bool loaded = false;
    // Each repetition builds a fresh table, so no state carries from one read to the next. loaded
    // holds the last read's verdict.
    const Times times = timeIt(3, [&] {
        CPeeksTable table;
        table.trace = &trace;
        loaded = table.readTable(bytes);
    });
    out << what.leftJustified(56) << qSetFieldWidth(10) << times.median() << qSetFieldWidth(0)
        << (loaded ? "  loaded" : "  refused") << '\n';
}

void timeCostlyTables(QTextStream &out)
{
    out << "Tables costly by their shape: CPeeksTable::readTable, median of 3, ms\n";
    // All peaks share one span, so each pair of them coincides.
    for (int n : {10000, 20000, 50000, 100000}) {
        const QByteArray identical = spansTable(n, [](int, double &s, double &e) {
            s = 0;
            e = 10;
        });
        timeTable(out, QStringLiteral("%1 identical peaks [0, 10]").arg(n), identical, 1000);
    }
    // 1,000 distinct spans, each repeated 1,000 times.
    timeTable(out, "1,000,000 peaks [i mod 1000, + 1]",
              spansTable(1000000,
                         [](int i, double &s, double &e) {
                             s = i % 1000;
                             e = s + 1;
                         }),
              1000);
    timeTable(out, "50,000 identical reversed peaks [10, 0]",
              spansTable(50000,
                         [](int, double &s, double &e) {
                             s = 10;
                             e = 0;
                         }),
              1000);
    timeTable(out, "50,000 reversed peaks [i + 1, i]",
              spansTable(50000,
                         [](int i, double &s, double &e) {
                             s = i + 1;
                             e = i;
                         }),
              1000);
    // The last peak ends at 99,999 + 999,999 = 1,099,998, inside the 1,100,000-sample trace.
    timeTable(out, "100,000 peaks over 1,000,000 samples each",
              spansTable(100000,
                         [](int i, double &s, double &e) {
                             s = i;
                             e = i + 999999;
                         }),
              1100000);
    // Every peak lies inside every other one: 3,162 × 3,161 = 9,995,082 ordered pairs.
    timeTable(out, "3,162 identical peaks (9,995,082 nesting pairs)",
              spansTable(3162,
                         [](int, double &s, double &e) {
                             s = 0;
                             e = 10;
                         }),
              1000);
    // Peak i spans [i, 10000 − i], so each lies inside all the earlier ones: 4,000 × 3,999 / 2 =
    // 7,998,000 pairs.
    timeTable(out, "4,000 peaks nested in a chain (7,998,000 pairs)",
              spansTable(4000,
                         [](int i, double &s, double &e) {
                             s = i;
                             e = 10000 - i;
                         }),
              10000);
    // The last peak ends at 999 + 999,999 = 1,000,998, within the 1,001,000 samples. The spans add
    // up to about 10^9 samples.
    timeTable(out, "1,000 peaks over 1,000,000 samples each (10^9 samples)",
              spansTable(1000,
                         [](int i, double &s, double &e) {
                             s = i;
                             e = i + 999999;
                         }),
              1001000);
    // Half-sample-wide spans that touch no neighbour, so there is no nesting, only the count.
    timeTable(out, "1,000,000 peaks side by side",
              spansTable(1000000,
                         [](int i, double &s, double &e) {
                             s = i;
                             e = i + 0.5;
                         }),
              1000000);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    // An optional argument sets the repetitions (a few are enough under a profiler).
    const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 400;

    ExampleDatabase database;
    PetrolModel model;
    QTemporaryDir dir;
    if (!database.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")) || !model.load(database) ||
        !dir.isValid()) {
        out << "cannot set up the benchmark\n";
        return 1;
    }

    PetrolRunOptions options;
    // Two hours at 20 samples a second: 120 × 60 × 20 = 144,000 samples.
    options.peaks = 400;
    options.run.runMinutes = 120;
    options.run.rate = 20;
    const QString path = dir.filePath(QStringLiteral("long.stg"));
    SimulatedRun run;
    if (!writeRun(model, options, path, &run)) {
        out << "cannot write " << path << '\n';
        return 1;
    }
    // The counters are indexed by peak kind, printed in the order lone, chained, holding nested,
    // nested.
    int kinds[4] = {0, 0, 0, 0};
    for (const PlacedPeak &peak : run.peaks)
        ++kinds[peak.kind];
    CChmFile check;
    // The load is checked once before timing. A failing load, or one that drops peaks, would make
    // every later figure measure something else.
    if (!check.load(path) || int(check.peaks.size()) != run.peaks.size()) {
        out << "the file does not load\n";
        return 1;
    }
    out << "File: " << run.samples.size() << " samples, " << run.peaks.size() << " peaks (" << kinds[0] << " lone, "
        << kinds[1] << " chained, " << kinds[2] << " holding nested ones, " << kinds[3] << " nested), "
        << QFile(path).size() << " bytes\n";
    out << repetitions << " repetitions each, the file in the page cache; times in ms.\n\n";

    const Times load = timeIt(repetitions, [&] { loadFile(path); });
    // The byte counts and the peak sums collect here and feed the exit status, so each read and
    // sum has a used result.
    qint64 sink = 0;
    const Times read = timeIt(repetitions, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        sink += file.readAll().size();
    });
    CChmFile loaded;
    loaded.load(path);
    // Re-runs the processing on peaks already loaded, isolating that share of the load.
    const Times process = timeIt(repetitions, [&] { loaded.peaks.process(); });
    // The least any loader must do: read the file's bytes and add up the samples its peaks cover.
    double samplesSum = 0;
    const Times floor = timeIt(repetitions, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        sink += file.readAll().size();
        samplesSum += coveredSamplesSum(loaded);
    });

    out << "                                 median     mean      min\n";
    auto row = [&](const char *what, const Times &t) {
        // The field width applies to each of the three numbers in turn.
        out << what << qSetFieldWidth(9) << t.median() << t.mean() << t.minimum() << qSetFieldWidth(0) << '\n';
    };
    row("CChmFile::load                ", load);
    row("QFile open + readAll          ", read);
    row("  of the load: CPeeksTable::process (baselines, integration, nesting)\n                              ",
        process);
    row("floor: read + peak samples    ", floor);
    // A ratio near 1 would mean the load costs little beyond reading the file.
    out << "ratio load / plain read: median " << load.median() / read.median() << ", mean " << load.mean() / read.mean()
        << "\n";
    out << "ratio load / floor: median " << load.median() / floor.median() << ", mean " << load.mean() / floor.mean()
        << "\n\n";

    // The same peaks on the same two-hour run, sampled at 5 to 40 Hz; the sizes take turns, so that a change in
    // the machine's load touches all of them alike.
    const double rates[] = {5, 10, 20, 40};
    QStringList paths;
    std::vector<double> counts;
    // At 5, 10, 20 and 40 per second, the run holds 36,000, 72,000, 144,000 and 288,000 samples.
    for (double rate : rates) {
        PetrolRunOptions scaled = options;
        scaled.run.rate = rate;
        const QString scaledPath = dir.filePath(QStringLiteral("rate%1.stg").arg(rate));
        SimulatedRun scaledRun;
        if (!writeRun(model, scaled, scaledPath, &scaledRun)) {
            out << "cannot write " << scaledPath << '\n';
            return 1;
        }
        paths << scaledPath;
        counts.push_back(scaledRun.samples.size());
    }
    std::vector<CChmFile> files(paths.size());
    std::vector<Times> loads(paths.size());
    std::vector<Times> processes(paths.size());
    // Each file is loaded once: into files, for the process timings, and through loadFile, to warm
    // the caches.
    for (int i = 0; i < paths.size(); ++i) {
        files[i].load(paths.at(i));
        loadFile(paths.at(i));
    }
    // The sizes take turns within each repetition, so a drift in the machine's load spreads over
    // all of them alike.
    for (int k = 0; k < repetitions; ++k) {
        for (int i = 0; i < paths.size(); ++i) {
            loads[i].add([&] { loadFile(paths.at(i)); });
            processes[i].add([&] { files[i].peaks.process(); });
        }
    }
    out << "Growth with the samples (same 400 peaks, sampled at 5, 10, 20 and 40 Hz)\n";
    out << "  samples   load median   load min   per sample   process median   process min\n";
    std::vector<double> loadMedians;
    std::vector<double> processMedians;
    for (int i = 0; i < paths.size(); ++i) {
        loadMedians.push_back(loads[i].median());
        processMedians.push_back(processes[i].median());
        // Nanoseconds per sample are the median's milliseconds times 1e6 over the sample count.
        out << qSetFieldWidth(9) << int(counts[i]) << qSetFieldWidth(14) << loads[i].median() << qSetFieldWidth(11)
            << loads[i].minimum() << qSetFieldWidth(10) << loads[i].median() * 1e6 / counts[i] << qSetFieldWidth(0)
            << " ns" << qSetFieldWidth(17) << processes[i].median() << qSetFieldWidth(14) << processes[i].minimum()
            << qSetFieldWidth(0) << '\n';
    }
    out << '\n';
    printFit(out, "load medians:    ", counts, loadMedians);
    printFit(out, "process medians: ", counts, processMedians);
    out << '\n';
    timeCostlyTables(out);
    // Exits 1 if no bytes were read or the covered samples added up to zero.
    return sink > 0 && samplesSum > 0 ? 0 : 1;
}
