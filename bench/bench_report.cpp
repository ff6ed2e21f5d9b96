// Time and memory of the HTML report, from the Report button's click to the page written, and of the stages of
// Report::write (document, encoding, XSLT, page file), over generated chromatograms of the model petrol, 400 peaks
// and 144,000 samples each, against the example database; per number of chromatograms, so that growth shows.
// Usage: bench_report [--rounds R] [--folder FOLDER] [SIZES...]
//   SIZES     numbers of chromatograms (default 3 50 200), each measured on the first that many runs
//   --rounds  timed rounds per size (default 5), after one untimed round; the medians are printed
//   --folder  reads FOLDER/petrol-1.stg ... (as tools/makechromatograms writes them) instead of writing its own
//   --unknown N: one chromatogram of N peaks under N distinct names that the database lacks, instead of the petrol
// Under callgrind, --rounds 1 with --toggle-collect='Corvale::on_pb_Report_clicked*' (or 'Report::write*') counts the
// report alone.

#include "analysis.h"
#include "corvale.h"
#include "databasefixture.h"
#include "exampledatabase.h"
#include "peakfixture.h"
#include "petrolmodel.h"
#include "report.h"
#include "resultcolumns.h"
#include "testhome.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextCodec>
#include <QUrl>
#include <QXmlNamePool>
#include <QXmlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

long peakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Median milliseconds of rounds runs of work, after one untimed run that warms the caches.
double medianMs(int rounds, const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The transformer alone on the encoded document, as Report::transform runs it.
QString transformBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QXmlQuery query(QXmlQuery::XSLT20, QXmlNamePool());
    query.setFocus(&buffer);
    QFile stylesheet(QStringLiteral(":/Resources/1.xsl"));
    if (!stylesheet.open(QIODevice::ReadOnly))
        return QString();
    query.setQuery(&stylesheet, QUrl());
    QString page;
    query.evaluateTo(&page);
    return page;
}

int listedComponents(const CAnalysis &analysis)
{
    return int(std::count_if(analysis.components.cbegin(), analysis.components.cend(),
                             [](const ComponentRow &row) { return isListedComponent(row, true); }));
}

// Times the report of the dialog's last refresh and prints one line of figures: the button's click, then the
// stages of Report::write one by one.
bool measure(Corvale &dialog, const QString &label, int rounds)
{
    const CAnalysis &analysis = dialog.analysis;
    const double mass = dialog.identifiedMassSum;
    const double volume = dialog.identifiedVolSum;
    const Report::Switches switches;
    QPushButton *button = dialog.findChild<QPushButton *>(QStringLiteral("pb_Report"));
    UrlCatcher catcher;
    if (!button)
        return false;
    const long peakBefore = peakMegabytes();

    bool written = true;
    const double clicked = medianMs(rounds, [&] {
        catcher.urls.clear();
        button->click();
        written = written && catcher.urls.size() == 1 && QFile::remove(catcher.urls.first().toLocalFile());
    });
    const long peakAfter = peakMegabytes();
    const double whole = medianMs(rounds, [&] {
        const QString file = Report::write(analysis, mass, volume, switches);
        written = written && !file.isEmpty() && QFile::remove(file);
    });
    QDomDocument document;
    const double built = medianMs(rounds, [&] { document = Report::buildDocument(analysis, mass, volume, switches); });
    QByteArray bytes;
    const double encoded = medianMs(rounds, [&] { bytes = Report::encodeDocument(document); });
    QString page;
    const double transformed = medianMs(rounds, [&] { page = transformBytes(bytes); });
    const double filed = medianMs(rounds, [&] {
        const QString file = Report::writePage(page);
        written = written && !file.isEmpty() && QFile::remove(file);
    });

    std::printf("%-12s %6d %8.1f %8.1f %8.1f %8.1f %5.1f %% %8.1f %5.1f %% %6.1f %6ld %6ld %9d %9d\n",
                qPrintable(label), listedComponents(analysis), clicked, whole, built, encoded, 100 * encoded / clicked,
                transformed, 100 * transformed / clicked, filed, peakBefore, peakAfter - peakBefore, int(bytes.size()),
                int(page.toUtf8().size()));
    std::fflush(stdout);
    return written;
}

void printHeader(int rounds)
{
    std::printf(
        "Median ms of %d rounds. click: the Report button, click to page written (switches read, Report::write,\n"
        "URL handed over); then Report::write alone and its stages alone, with their shares of the click:\n"
        "document built, encoded for the transformer, transformed by QtXmlPatterns, page file written.\n"
        "peakMB: the process's peak before the report; +MB: what the report added to it.\n",
        rounds);
    std::printf("%-12s %6s %8s %8s %8s %8s %7s %8s %7s %6s %6s %6s %9s %9s\n", "input", "rows", "click", "write",
                "document", "encoding", "share", "xslt", "share", "file", "peakMB", "+MB", "docBytes", "pageBytes");
}

// The first count runs of the model petrol, written under folder unless they are there already.
QStringList petrolRuns(const ExampleDatabase &database, const QString &folder, int count, bool write)
{
    PetrolModel model;
    PetrolRunOptions options;
    options.peaks = 400;
    options.run.runMinutes = 120;
    options.run.rate = 20;
    options.replicates = count;
    if (write && !model.load(database))
        return QStringList();
    QStringList paths;
    for (int r = 1; r <= count; ++r) {
        const QString path = folder + QStringLiteral("/petrol-%1.stg").arg(r);
        if (write && !model.replicate(r, options).chromatogram(PetrolModel::passport(r)).save(path))
            return QStringList();
        paths << path;
    }
    return paths;
}

int runPetrol(const TestHome &home, const ExampleDatabase &database, const QString &folder, QList<int> sizes,
              int rounds)
{
    std::sort(sizes.begin(), sizes.end());
    const bool write = folder.isEmpty();
    const QString runFolder = write ? home.filePath(QStringLiteral("runs")) : folder;
    if (write && !QDir().mkpath(runFolder))
        return 1;
    const QStringList paths = petrolRuns(database, runFolder, sizes.last(), write);
    if (paths.isEmpty())
        return 1;

    printHeader(rounds);
    for (int size : sizes) {
        Corvale dialog;
        for (int i = 0; i < size; ++i) {
            if (!dialog.analysis.addFile(paths.at(i)))
                return 1;
        }
        dialog.refreshResults();
        if (!measure(dialog, QStringLiteral("%1 files").arg(size), rounds))
            return 1;
    }
    return 0;
}

int runUnknown(const TestHome &home, int count, int rounds)
{
    const QString path = home.filePath(QStringLiteral("unknown.stg"));
    if (!writeFixtureChromatogram(path, QStringLiteral("unknown names"), distinctUnknownPeaks(count)))
        return 1;
    Corvale dialog;
    if (!dialog.analysis.addFile(path))
        return 1;
    dialog.refreshResults();
    printHeader(rounds);
    return measure(dialog, QStringLiteral("%1 unknown").arg(count), rounds) ? 0 : 1;
}

// The calculation writes every matched row to the debug output; not wanted among the figures.
void dropDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    QApplication app(argc, argv);
    useProgramSettings();
    qInstallMessageHandler(dropDebug);

    int rounds = 5;
    int unknown = 0;
    QString folder;
    QList<int> sizes;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--rounds") && hasValue)
            rounds = args.at(++i).toInt();
        else if (arg == QLatin1String("--folder") && hasValue)
            folder = args.at(++i);
        else if (arg == QLatin1String("--unknown") && hasValue)
            unknown = args.at(++i).toInt();
        else
            sizes << arg.toInt();
    }
    if (sizes.isEmpty())
        sizes = {3, 50, 200};
    const auto bad = [](int n) { return n <= 0 || n > 100000; };
    if (rounds <= 0 || rounds > 1000 || unknown < 0 || unknown > 10000000 ||
        std::any_of(sizes.cbegin(), sizes.cend(), bad)) {
        std::fprintf(stderr, "usage: bench_report [--rounds R] [--folder FOLDER] [SIZES...] | --unknown N\n");
        return 2;
    }

    ExampleDatabase database;
    if (!database.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")) ||
        !QDir().mkpath(databaseFolderUnder(home.dataHome())))
        return 1;
    QFile file(databasePathUnder(home.dataHome()));
    if (!file.open(QIODevice::WriteOnly) || file.write(database.bytes()) != database.bytes().size())
        return 1;
    file.close();

    if (unknown > 0)
        return runUnknown(home, unknown, rounds);
    return runPetrol(home, database, folder, sizes, rounds);
}
