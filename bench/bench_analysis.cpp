// Time of a full calculation (CAnalysis::calculate) over generated chromatograms of the model petrol with 400 peaks
// and 144,000 samples each, against the example database; the share of it spent loading the files; and how it grows
// with the number of chromatograms. A calculation should grow with its peaks: 4 times the files, about 4 times the
// time.
//
//   bench_analysis [REPETITIONS [FILES...]]   defaults: 20 repetitions (fewer for the larger sizes); 1 10 50 200 files
#include "analysis.h"
#include "chmfile.h"
#include "databasefixture.h"
#include "exampledatabase.h"
#include "petrolmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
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

// The calculation writes every matched row to the debug output; counted here, not printed.
int debugLines = 0;
void countMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg) {
        ++debugLines;
        return;
    }
    QTextStream(stderr) << message << '\n';
}

void loadFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        CChmFile file;
        file.load(path);
    }
}

// The sizes asked for on the command line after the repetitions, or the default ones.
QVector<int> fileCounts(const QStringList &arguments)
{
    QVector<int> counts;
    for (int i = 2; i < arguments.size(); ++i) {
        const int n = arguments.at(i).toInt();
        if (n > 0 && n <= 1000)
            counts << n;
    }
    if (counts.isEmpty())
        counts = {1, 10, 50, 200};
    return counts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    const QStringList arguments = app.arguments();
    // A few repetitions are enough under a profiler.
    const int repetitions = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 20;
    const QVector<int> counts = fileCounts(arguments);
    const int fileCount = *std::max_element(counts.begin(), counts.end());

    ExampleDatabase database;
    PetrolModel model;
    DatabaseFixture fixture;
    if (!database.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")) || !model.load(database) ||
        !fixture.isValid() || !fixture.writeBytes(database.bytes())) {
        out << "cannot set up the benchmark\n";
        return 1;
    }

    PetrolRunOptions options;
    options.peaks = 400;
    options.run.runMinutes = 120;
    options.run.rate = 20;
    options.replicates = fileCount;
    QStringList paths;
    int samples = 0;
    for (int r = 1; r <= fileCount; ++r) {
        const QString path = fixture.scratchPath(QStringLiteral("petrol-%1.stg").arg(r, 3, 10, QLatin1Char('0')));
        const SimulatedRun run = model.replicate(r, options);
        samples = run.samples.size();
        if (!run.chromatogram(PetrolModel::passport(r)).save(path)) {
            out << "cannot write " << path << '\n';
            return 1;
        }
        paths << path;
    }
    qInstallMessageHandler(countMessage);

    out << fileCount << " replicate chromatograms of " << options.peaks << " peaks and " << samples
        << " samples each; example database of " << database.names().size() << " components.\n";
    out << "Median and mean of up to " << repetitions << " repetitions (fewer above 10 files), files in the page "
        << "cache. \"rest\" is the calculation less the loading of its files: matching and results.\n\n";
    out << "  files   calculate median     mean   per file   load median   rest median   rest per file   "
           "rows   debug lines\n";
    double previousMedian = 0;
    int previousCount = 0;
    QStringList growth;
    for (int n : counts) {
        const QStringList listed = paths.mid(0, n);
        CAnalysis analysis;
        for (const QString &path : listed)
            analysis.addFile(path);
        debugLines = 0;
        analysis.calculate();
        const int linesPerCalculation = debugLines;
        const int reps = std::max(3, repetitions * 10 / std::max(10, n));
        const Timing t = timeIt(reps, [&] { analysis.calculate(); });
        const Timing l = timeIt(reps, [&] { loadFiles(listed); });
        out << qSetFieldWidth(7) << n << qSetFieldWidth(0) << "   " << qSetFieldWidth(13) << t.median
            << qSetFieldWidth(0) << " ms " << qSetFieldWidth(8) << t.mean << qSetFieldWidth(0) << " ms "
            << qSetFieldWidth(7) << t.median / n << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(8) << l.median
            << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(8) << t.median - l.median << qSetFieldWidth(0)
            << " ms   " << qSetFieldWidth(10) << (t.median - l.median) / n << qSetFieldWidth(0) << " ms   "
            << qSetFieldWidth(4) << analysis.components.size() << qSetFieldWidth(0) << "   " << linesPerCalculation
            << '\n';
        if (previousCount > 0) {
            growth << QStringLiteral("%1 -> %2 files: %3 x the files, %4 x the time")
                          .arg(previousCount)
                          .arg(n)
                          .arg(double(n) / previousCount, 0, 'f', 1)
                          .arg(t.median / previousMedian, 0, 'f', 2);
        }
        previousCount = n;
        previousMedian = t.median;
    }
    if (!growth.isEmpty())
        out << "\nGrowth of the calculate median\n  " << growth.join(QStringLiteral("\n  ")) << '\n';
    return 0;
}
