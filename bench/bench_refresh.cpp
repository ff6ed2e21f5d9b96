// Time of one refresh of the shown main dialog, split into the calculation and the filling of the tables, per number of
// chromatograms so that the growth shows. Figures are medians of the rounds (default 20).
// Usage: bench_refresh [--rounds N] [--sizes N,N,...] [DATABASE CHROMATOGRAM...]: without files it builds its own
// database and 10 chromatograms of 160 peaks; with them it times the first N of the given files for each N of
// --sizes (all of them by default), for example the runs of tools/makechromatograms.
// bench_refresh --unknown N [--keep PATH]: the dialog with one chromatogram of N peaks under N distinct names that
// the database lacks (one result row each): start-up, Recalc, a highlight, Report and the peak memory after each;
// run it for several N to see the growth. --keep also writes the chromatogram to PATH.

#include "corvale.h"
#include "resultsdisplay.h"
#include "ui_corvale.h"

#include "chromatogrambuilder.h"
#include "databasefixture.h"
#include "passportbuilder.h"
#include "peakfixture.h"
#include "shorttext.h"
#include "tablebuilder.h"
#include "testhome.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace {

const int kComponents = 150;
const int kChromatograms = 10;
const int kSamples = 60000; // 100 minutes at 10 samples a second
const int kRounds = 20;

const char *const kGroups[] = {"парафины", "изопарафины", "ароматика", "нафтены", "олефины", "оксигенаты"};

QString componentName(int i)
{
    return QStringLiteral("component %1").arg(i, 3, 10, QLatin1Char('0'));
}

bool writeComponents(const QString &path)
{
    QList<QStringList> rows;
    for (int i = 0; i < kComponents; ++i) {
        const int carbon = 4 + i * 10 / kComponents;
        rows << QStringList{componentName(i),
                            QString::fromUtf8(kGroups[i % 6]),
                            QString::number(carbon),
                            QString::number(0.9 + 0.002 * i),
                            QString::number(0.6 + 0.002 * i),
                            QString::number(14 * carbon + 2),
                            QString::number(100.0 / carbon),
                            QString::number(60 + i % 50),
                            QString::number(55 + i % 45)};
    }
    return writeDatabase(path, databaseHeader(), rows, QTextCodec::codecForLocale());
}

// Gaussian peaks of about 40 samples on a slowly drifting baseline, one per component and a few unknown ones.
QByteArray chromatogram(int run)
{
    QRandomGenerator random(1234 + run);
    std::vector<float> signal(kSamples);
    for (int k = 0; k < kSamples; ++k)
        signal[k] = float(5 + 0.0001 * k + random.bounded(0.5));

    TableBuilder table(3);
    const int peaks = kComponents + 10;
    const int spacing = kSamples / (peaks + 1);
    for (int p = 0; p < peaks; ++p) {
        const int apex = spacing * (p + 1);
        const double height = 100 + random.bounded(5000.0);
        for (int k = apex - 30; k <= apex + 30; ++k)
            signal[k] += float(height * std::exp(-0.5 * std::pow((k - apex) / 8.0, 2)));
        const QString name = p < kComponents ? componentName(p) : QStringLiteral("unknown %1").arg(p);
        TableRecord record = TableRecord::peak((apex - 25) * 0.1, (apex + 25) * 0.1, name);
        record.withRetentionIndex(QString::number(400 + p * 5));
        table.add(record);
    }

    PassportBuilder passport;
    passport.sample = toWindows1251(QStringLiteral("Проба %1").arg(run + 1));

    return ChromatogramBuilder()
        .setSamples(QVector<float>(signal.begin(), signal.end()))
        .setTimes(0.0f, 0.1f)
        .setTable(table.bytes())
        .setPassport(passport.bytes())
        .bytes();
}

long peakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The dialog reads the chromatogram from its command line, as the program does at start-up.
int runUnknownNames(int count, int argc, char *argv[])
{
    QApplication app(argc, argv);
    useProgramSettings();
    UrlCatcher catcher;

    QElapsedTimer timer;
    timer.start();
    Corvale dialog;
    std::printf("%d distinct unknown names: %d rows in the results table\n", count,
                dialog.ui->tableResults->rowCount());
    std::printf("  start-up:   %8.2f s   peak %5ld MB\n", seconds(timer), peakMegabytes());
    timer.start();
    dialog.ui->pb_Recalc->click();
    std::printf("  Recalc:     %8.2f s   peak %5ld MB\n", seconds(timer), peakMegabytes());
    timer.start();
    dialog.ui->t5->setCurrentCell(2, 0);
    std::printf("  highlight:  %8.2f s   (a group row of the octane table; every component row changes)\n",
                seconds(timer));
    timer.start();
    dialog.ui->pb_Report->click();
    const QString page = catcher.urls.isEmpty() ? QString() : catcher.urls.constLast().toLocalFile();
    std::printf("  Report:     %8.2f s   peak %5ld MB   page %lld bytes\n", seconds(timer), peakMegabytes(),
                QFileInfo(page).size());
    return page.isEmpty() ? 1 : 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// One refresh of the shown dialog with the given chromatograms, repeated: the whole refresh, the calculation alone
// and the results table filled alone (its rows sized to their contents included), as medians.
bool timeRefresh(const QStringList &paths, int rounds)
{
    Corvale dialog;
    // The size the dialog takes on a desktop 1080 pixels high, so that the columns are as wide as a user sees them.
    dialog.resize(918, 918);
    dialog.show();
    QCoreApplication::processEvents();
    for (const QString &path : paths) {
        if (!dialog.analysis.addFile(path)) {
            std::fprintf(stderr, "could not read %s\n", qPrintable(path));
            return false;
        }
    }
    dialog.refreshResults(); // warm-up

    std::vector<double> refresh, calculate, results;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        dialog.refreshResults();
        refresh.push_back(milliseconds(timer));
        QCoreApplication::processEvents();
        timer.start();
        dialog.analysis.calculate();
        calculate.push_back(milliseconds(timer));
        timer.start();
        fillComponentTable(dialog.ui->tableResults, dialog.analysis);
        results.push_back(milliseconds(timer));
        QCoreApplication::processEvents();
    }
    const double total = median(refresh);
    const double filling = std::max(0.0, total - median(calculate));
    std::printf("%4d files %6d rows: refresh %8.2f ms  calculation %8.2f ms  filling %7.2f ms (%4.1f%%)  "
                "results table %7.2f ms\n",
                int(paths.size()), dialog.ui->tableResults->rowCount(), total, median(calculate), filling,
                100 * filling / total, median(results));
    return true;
}

// "3,10,50" as numbers; empty when any is no positive number.
std::vector<int> sizeList(const QString &text)
{
    std::vector<int> sizes;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int size = part.toInt(&ok);
        if (!ok || size <= 0)
            return {};
        sizes.push_back(size);
    }
    return sizes;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_refresh [--rounds N] [--sizes N,N,...] [DATABASE CHROMATOGRAM...]\n"
                         "       bench_refresh --unknown N [--keep PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    // The calculation writes a debug line per matched component; keep it off the figures.
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    const QString databasePath = databasePathUnder(home.dataHome());
    if (argc >= 3 && std::strcmp(argv[1], "--unknown") == 0) {
        const int count = QByteArray(argv[2]).toInt();
        if (count <= 0 || count > 10000000 || !writeComponents(databasePath))
            return 2;
        QString path = home.filePath(QStringLiteral("unknown.stg"));
        if (argc >= 5 && std::strcmp(argv[3], "--keep") == 0)
            path = QFile::decodeName(argv[4]);
        if (!writeFixtureChromatogram(path, QStringLiteral("unknown names"), distinctUnknownPeaks(count)))
            return 1;
        QByteArray file = QFile::encodeName(path);
        char *arguments[] = {argv[0], file.data(), nullptr};
        int argumentCount = 2;
        return runUnknownNames(count, argumentCount, arguments);
    }

    int rounds = kRounds;
    std::vector<int> sizes;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if ((argument == QLatin1String("--rounds") || argument == QLatin1String("--sizes")) && i + 1 < argc) {
            const QString value = QFile::decodeName(argv[++i]);
            if (argument == QLatin1String("--rounds"))
                rounds = value.toInt();
            else
                sizes = sizeList(value);
            if (rounds <= 0 || (argument == QLatin1String("--sizes") && sizes.empty()))
                return usage();
        } else {
            arguments << argument;
        }
    }
    if (arguments.size() == 1)
        return usage();

    // The dialog adds every command-line argument as a chromatogram; the files are added below instead.
    int applicationArguments = 1;
    QApplication app(applicationArguments, argv);
    useProgramSettings();

    QStringList paths;
    if (!arguments.isEmpty()) {
        QDir().mkpath(QFileInfo(databasePath).absolutePath());
        if (!QFile::copy(arguments.first(), databasePath))
            return 1;
        for (const QString &path : arguments.mid(1))
            paths << QFileInfo(path).absoluteFilePath();
    } else {
        if (!writeComponents(databasePath))
            return 1;
        for (int run = 0; run < kChromatograms; ++run) {
            const QString path = home.filePath(QStringLiteral("run%1.stg").arg(run + 1, 2, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(chromatogram(run)) < 0)
                return 1;
            paths << path;
        }
    }
    if (sizes.empty())
        sizes.push_back(paths.size());
    for (int size : sizes) {
        if (size > paths.size()) {
            std::fprintf(stderr, "%d files asked for, %d given\n", size, int(paths.size()));
            return 2;
        }
        if (!timeRefresh(paths.mid(0, size), rounds))
            return 1;
    }
    return 0;
}
