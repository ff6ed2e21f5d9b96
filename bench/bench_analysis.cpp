// Time of a full calculation (CAnalysis::calculate) over generated chromatograms of the model petrol with 400 peaks
// and 144,000 samples each, against the example database; the share of it spent loading the files; and the growth
// from 1 to 10 to 50 chromatograms.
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    // An optional argument sets the repetitions (a few are enough under a profiler).
    const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    const int fileCount = 50;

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
        const QString path = fixture.scratchPath(QStringLiteral("petrol-%1.stg").arg(r, 2, 10, QLatin1Char('0')));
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
    out << "Median and mean of " << repetitions << " repetitions, files in the page cache.\n\n";

    const QStringList ten = paths.mid(0, 10);
    CAnalysis analysis;
    for (const QString &path : ten)
        analysis.addFile(path);
    debugLines = 0;
    analysis.calculate();
    const int linesPerCalculation = debugLines;
    const Timing calculation = timeIt(repetitions, [&] { analysis.calculate(); });
    const Timing loading = timeIt(repetitions, [&] {
        for (const QString &path : ten) {
            CChmFile file;
            file.load(path);
        }
    });
    out << "10 chromatograms\n";
    out << "  CAnalysis::calculate         median " << calculation.median << " ms, mean " << calculation.mean << " ms ("
        << calculation.median / 10 << " ms per chromatogram)\n";
    out << "  CChmFile::load of the 10     median " << loading.median << " ms, mean " << loading.mean
        << " ms: " << 100 * loading.median / calculation.median << " % of the calculation\n";
    out << "  the rest (matching, results) median " << calculation.median - loading.median << " ms\n";
    out << "  component rows after it: " << analysis.components.size()
        << ", not-found names: " << analysis.notFound.size() << ", debug lines written: " << linesPerCalculation
        << "\n\n";

    out << "Growth with the number of chromatograms\n";
    out << "  files   calculate median   per file   load median   rest per file   rows\n";
    for (int n : {1, 10, 50}) {
        CAnalysis a;
        for (int i = 0; i < n; ++i)
            a.addFile(paths.at(i));
        const int reps = std::max(3, repetitions * 10 / std::max(10, n));
        const Timing t = timeIt(reps, [&] { a.calculate(); });
        const Timing l = timeIt(reps, [&] {
            for (int i = 0; i < n; ++i) {
                CChmFile file;
                file.load(paths.at(i));
            }
        });
        out << qSetFieldWidth(7) << n << qSetFieldWidth(0) << "   " << qSetFieldWidth(13) << t.median
            << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(6) << t.median / n << qSetFieldWidth(0) << " ms   "
            << qSetFieldWidth(8) << l.median << qSetFieldWidth(0) << " ms   " << qSetFieldWidth(10)
            << (t.median - l.median) / n << qSetFieldWidth(0) << " ms   " << a.components.size() << '\n';
    }
    return 0;
}
