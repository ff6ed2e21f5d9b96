// Time to load a realistic chromatogram (a two-hour run at 20 Hz, 400 peaks, some chained and some nested) with
// CChmFile::load, against one plain read of the same file's bytes; and how the load grows with the sample count.
#include "chmfile.h"
#include "exampledatabase.h"
#include "petrolmodel.h"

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

struct Timing
{
    double median = 0; // milliseconds
    double mean = 0;
};

// Runs the work once to warm the caches, then times each of the repetitions.
Timing timeIt(int repetitions, const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    times.reserve(size_t(repetitions));
    QElapsedTimer timer;
    for (int i = 0; i < repetitions; ++i) {
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    Timing t;
    t.median = times[times.size() / 2];
    t.mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    return t;
}

bool writeRun(const PetrolModel &model, const PetrolRunOptions &options, const QString &path, SimulatedRun *run)
{
    *run = model.replicate(1, options);
    return run->chromatogram(PetrolModel::passport(1)).save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // An optional argument sets the repetitions (a few are enough under a profiler).
    const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;

    ExampleDatabase database;
    PetrolModel model;
    QTemporaryDir dir;
    if (!database.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")) || !model.load(database) ||
        !dir.isValid()) {
        out << "cannot set up the benchmark\n";
        return 1;
    }

    PetrolRunOptions options;
    options.peaks = 400;
    options.run.runMinutes = 120;
    options.run.rate = 20;
    const QString path = dir.filePath(QStringLiteral("long.stg"));
    SimulatedRun run;
    if (!writeRun(model, options, path, &run)) {
        out << "cannot write " << path << '\n';
        return 1;
    }
    int kinds[4] = {0, 0, 0, 0};
    for (const PlacedPeak &peak : run.peaks)
        ++kinds[peak.kind];

    CChmFile check;
    if (!check.load(path) || int(check.peaks.size()) != run.peaks.size()) {
        out << "the file does not load\n";
        return 1;
    }
    const qint64 bytes = QFile(path).size();
    out << "File: " << run.samples.size() << " samples, " << run.peaks.size() << " peaks (" << kinds[0] << " lone, "
        << kinds[1] << " chained, " << kinds[2] << " holding nested ones, " << kinds[3] << " nested), " << bytes
        << " bytes\n";
    out << "Median and mean of " << repetitions << " repetitions, file in the page cache.\n\n";

    const Timing load = timeIt(repetitions, [&] {
        CChmFile file;
        file.load(path);
    });
    qint64 sink = 0;
    const Timing read = timeIt(repetitions, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        sink += file.readAll().size();
    });
    CChmFile loaded;
    loaded.load(path);
    const Timing process = timeIt(repetitions, [&] { loaded.peaks.process(); });

    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    out << "CChmFile::load                 median " << load.median << " ms, mean " << load.mean << " ms\n";
    out << "QFile open + readAll           median " << read.median << " ms, mean " << read.mean << " ms\n";
    out << "ratio load / plain read        median " << load.median / read.median << ", mean " << load.mean / read.mean
        << '\n';
    out << "of the load, peak processing   median " << process.median << " ms (baselines, integration, nesting)\n\n";

    out << "Growth with the samples: the same 400 peaks on the same two-hour run, sampled at 5 to 40 Hz.\n";
    out << "  samples   load median   per sample   process median   per sample\n";
    std::vector<double> counts;
    std::vector<double> loads;
    std::vector<double> processes;
    for (double rate : {5.0, 10.0, 20.0, 40.0}) {
        PetrolRunOptions scaled = options;
        scaled.run.rate = rate;
        const QString scaledPath = dir.filePath(QStringLiteral("rate%1.stg").arg(rate));
        SimulatedRun scaledRun;
        if (!writeRun(model, scaled, scaledPath, &scaledRun)) {
            out << "cannot write " << scaledPath << '\n';
            return 1;
        }
        const Timing t = timeIt(repetitions, [&] {
            CChmFile file;
            file.load(scaledPath);
        });
        CChmFile file;
        file.load(scaledPath);
        const Timing p = timeIt(repetitions, [&] { file.peaks.process(); });
        const int n = scaledRun.samples.size();
        counts.push_back(n);
        loads.push_back(t.median);
        processes.push_back(p.median);
        out << qSetFieldWidth(9) << n << qSetFieldWidth(0) << "   " << qSetFieldWidth(8) << t.median
            << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(7) << t.median * 1e6 / n << qSetFieldWidth(0) << " ns   "
            << qSetFieldWidth(11) << p.median << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(7)
            << p.median * 1e6 / n << qSetFieldWidth(0) << " ns\n";
    }
    // Linear in the samples: a straight line through the four medians, and how far the points lie from it.
    auto fit = [&](const std::vector<double> &times, const char *what) {
        const double n = double(counts.size());
        const double mx = std::accumulate(counts.begin(), counts.end(), 0.0) / n;
        const double my = std::accumulate(times.begin(), times.end(), 0.0) / n;
        double sxy = 0;
        double sxx = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            sxy += (counts[i] - mx) * (times[i] - my);
            sxx += (counts[i] - mx) * (counts[i] - mx);
        }
        const double slope = sxy / sxx;
        const double intercept = my - slope * mx;
        double worst = 0;
        for (size_t i = 0; i < counts.size(); ++i)
            worst = std::max(worst, std::abs(times[i] - (intercept + slope * counts[i])) / times[i]);
        out << what << ": " << intercept << " ms + " << slope * 1e6 << " ns per sample; points within " << worst * 100
            << " % of the line\n";
    };
    out << '\n';
    fit(loads, "load    ");
    fit(processes, "process ");
    return sink > 0 ? 0 : 1;
}
