// Writes replicate chromatograms of the model AI-95 petrol: makechromatograms [options] FOLDER [REPLICATES].
#include "exampledatabase.h"
#include "petrolmodel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// An absent option gives true and leaves value at its default. A set option must parse as a number
// greater than zero: "0" or "x" give false, and value is overwritten even then, though the caller
// exits at once.
bool positiveOption(const QCommandLineParser &parser, const QString &name, double &value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toDouble(&ok);
    return ok && value > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes replicate chromatograms (PREFIX-1.stg, PREFIX-2.stg, ...) of a model AI-95 petrol of known "
        "composition, with run-to-run scatter, co-eluting and nested peaks, unnamed peaks and names the "
        "database lacks."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder to write into (created)."));
    parser.addPositionalArgument(QStringLiteral("replicates"), QStringLiteral("Number of runs (default 3)."));
    // Only database and prefix get defaults from the parser; samples, rate, peaks and seed take
    // theirs from PetrolRunOptions.
    parser.addOptions({
        {QStringLiteral("database"), QStringLiteral("Component database giving indexes and sensitivities."),
         QStringLiteral("path"), QStringLiteral(CORVALE_EXAMPLE_DATABASE)},
        {QStringLiteral("samples"), QStringLiteral("Samples per run (default 72000: one hour at 20 Hz)."),
         QStringLiteral("count")},
        {QStringLiteral("rate"), QStringLiteral("Sampling rate in Hz (default 20)."), QStringLiteral("hertz")},
        {QStringLiteral("peaks"), QStringLiteral("Peaks per run; filler peaks make up what the petrol lacks."),
         QStringLiteral("count")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the run-to-run scatter and the noise (default 95)."),
         QStringLiteral("number")},
        {QStringLiteral("prefix"), QStringLiteral("File name prefix (default petrol)."), QStringLiteral("name"),
         QStringLiteral("petrol")},
    });
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // One or two positional arguments: the folder, then the optional replicate count.
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: makechromatograms [options] FOLDER [REPLICATES]\n";
        return 2;
    }

    PetrolRunOptions options;
    bool ok = true;
    // A replicate count that is not a number clears ok; the check is made together with the
    // options below.
    if (args.size() == 2)
        options.replicates = args.at(1).toInt(&ok);
    // Starts from PetrolRunOptions' values, so unset options keep them; peaks stays 0 when --peaks
    // is absent.
    double samples = options.run.sampleCount();
    double rate = options.run.rate;
    double peaks = 0;
    double seed = options.seed;
    // Evaluation stops at the first failing check, so the replicate count is tested before any
    // option.
    ok = ok && options.replicates > 0 && positiveOption(parser, QStringLiteral("samples"), samples) &&
         positiveOption(parser, QStringLiteral("rate"), rate) &&
         positiveOption(parser, QStringLiteral("peaks"), peaks) && positiveOption(parser, QStringLiteral("seed"), seed);
    // Bounds keep a mistyped option from filling the disk.
    if (!ok || samples > 1e8 || peaks > 1e5 || seed > 4294967295.0) {
        err << "makechromatograms: bad number in the arguments\n";
        return 2;
    }
    options.run.rate = rate;
    // The sample count is turned back into a run length: 72000 samples at 20 Hz give 72000 / 20 /
    // 60 = 60 minutes.
    options.run.runMinutes = samples / rate / 60;
    // Both conversions truncate: --peaks 2.7 gives 2 peaks, and --seed 95.5 gives 95.
    options.peaks = int(peaks);
    options.seed = quint32(seed);

    ExampleDatabase database;
    PetrolModel model;
    // The model is loaded only once the database has loaded.
    if (!database.load(parser.value(QStringLiteral("database"))) || !model.load(database)) {
        err << "makechromatograms: cannot use the database " << parser.value(QStringLiteral("database")) << '\n';
        return 1;
    }

    const QDir folder(args.at(0));
    // mkpath succeeds for a folder that already exists as well.
    if (!QDir().mkpath(folder.path())) {
        err << "makechromatograms: cannot create " << folder.path() << '\n';
        return 1;
    }
    // Replicate numbers start at 1 and name the model run, the passport and the file alike: prefix
    // "petrol" and r = 2 give "petrol-2.stg".
    for (int r = 1; r <= options.replicates; ++r) {
        const SimulatedRun run = model.replicate(r, options);
        const QString name =
            folder.filePath(QStringLiteral("%1-%2.stg").arg(parser.value(QStringLiteral("prefix"))).arg(r));
        if (!run.chromatogram(PetrolModel::passport(r)).save(name)) {
            err << "makechromatograms: cannot write " << name << '\n';
            return 1;
        }
        // peak.kind indexes the four counts, in the order they are printed below.
        int counts[4] = {0, 0, 0, 0};
        for (const PlacedPeak &peak : run.peaks)
            ++counts[peak.kind];
        out << name << ": " << run.samples.size() << " samples, " << run.peaks.size() << " peaks (" << counts[0]
            << " lone, " << counts[1] << " chained, " << counts[2] << " holding nested ones, " << counts[3]
            << " nested)\n";
    }
    return 0;
}
