// What the steps after reading cost on inputs that pass the readers' limits, as a user meets them in the main dialog:
//   1  a chromatogram of 1,000,000 unnamed peaks beside an example chromatogram: start-up, Recalc and Report;
//   2  a chromatogram of 100,000 peak names that no database holds beside an example chromatogram: from the launch
//      to the first turn of the event loop;
//   3  a database whose header has 1,000,000 fields: from the click on "Database" until the editor is shown;
//   4  the most that the analysis takes of a set of chromatograms, every one of its limits nearly used up at once:
//      start-up, Recalc and Report, as for recipe 1.
// Each recipe runs in a process of its own, so that its peak resident memory is its own.
// Usage: bench_limits [--ulimit-v KIB] [--database PATH] [RECIPE...]: the recipes 1 to 4 by default; --ulimit-v limits
// the address space of each run to KIB kibibytes as `ulimit -v` does; --database gives recipes 3 and 4 that database
// instead of their own.
// bench_limits --make FOLDER writes the recipes' files into FOLDER.

#include "corvale.h"
#include "edittable.h"
#include "ui_corvale.h"

#include "chromatogrambuilder.h"
#include "databasefixture.h"
#include "passportbuilder.h"
#include "shorttext.h"
#include "testhome.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/resource.h>

namespace {

// Samples i mod 50 on the time axis 0, 1, 2, ...
QVector<float> sawtooth(int count)
{
    QVector<float> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = float(i % 50);
    return samples;
}

// A version 1 table: per record start, end, an unused 0.0, the name as a short text and no forward link.
QByteArray versionOneTable(int records, const std::function<void(int, double &, double &, QByteArray &)> &record)
{
    QByteArray bytes = int32Bytes(0) + int32Bytes(0) + int32Bytes(1) + int32Bytes(records);
    bytes.reserve(bytes.size() + records * 40);
    QByteArray name;
    for (int i = 0; i < records; ++i) {
        double start = 0;
        double end = 0;
        name.clear();
        record(i, start, end, name);
        bytes += doubleBytes(start) + doubleBytes(end) + doubleBytes(0.0) + shortText(name) + int32Bytes(-1);
    }
    return bytes;
}

bool writeChromatogram(const QString &path, int samples, const QByteArray &table)
{
    return ChromatogramBuilder()
        .setSamples(sawtooth(samples))
        .setTimes(0.0f, 1.0f)
        .setTable(table)
        .setPassport(PassportBuilder().fillDistinct().bytes())
        .save(path);
}

// 1,000,000 unnamed peaks, start i, end i + 0.5.
bool writeUnnamedPeaks(const QString &path)
{
    return writeChromatogram(path, 2000, versionOneTable(1000000, [](int i, double &start, double &end, QByteArray &) {
                                 start = i;
                                 end = i + 0.5;
                             }));
}

// 100,000 peaks "x0" ... "x99999", start i mod 1000, end start + 1.
bool writeUnknownNames(const QString &path)
{
    return writeChromatogram(path, 1000,
                             versionOneTable(100000, [](int i, double &start, double &end, QByteArray &name) {
                                 start = i % 1000;
                                 end = start + 1;
                                 name = "x" + QByteArray::number(i);
                             }));
}

// One line: "h0" ... "h999999" joined by tabs, then CR LF.
bool writeWideHeader(const QString &path)
{
    QByteArray line;
    for (int i = 0; i < 1000000; ++i)
        line += (i ? "\th" : "h") + QByteArray::number(i);
    line += "\r\n";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size();
}

// Two chromatograms that take together nearly all that AnalysisLimits allows: one with a signal of 63,000,000 samples
// and 500,000 peaks, 496,838 overlapping ones of 400 samples each under 16,838 names and 3,162 identical unnamed ones
// that nest in each other (9,995,082 pairs), and one with a signal of 66,000,000 samples and no peaks. Rows: 16,838
// names and 3,162 unnamed peaks, 20,000.
bool writeFullSet(const QString &folder)
{
    const int overlapping = 496838;
    const int identical = 3162;
    const QByteArray table =
        versionOneTable(overlapping + identical, [&](int i, double &start, double &end, QByteArray &name) {
            if (i < overlapping) {
                start = 126.0 * i;
                end = start + 399;
                name = "x" + QByteArray::number(i % 16838);
            } else {
                start = 0;
                end = 0.5;
            }
        });
    const QDir dir(folder);
    return QDir().mkpath(folder) && writeChromatogram(dir.filePath(QStringLiteral("full-0.stg")), 63000000, table) &&
           writeChromatogram(dir.filePath(QStringLiteral("full-1.stg")), 66000000, versionOneTable(0, {}));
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

QString exampleChromatogram()
{
    return QStringLiteral(CORVALE_BINARY_DIR "/examples/petrol-1.stg");
}

QString exampleDatabase()
{
    return QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat");
}

bool useExampleDatabase(const TestHome &home)
{
    const QString path = databasePathUnder(home.dataHome());
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QFile::copy(exampleDatabase(), path);
}

// The dialog with the given chromatograms on its command line, as the program starts with them.
int runDialog(const QStringList &paths, bool thenRecalcAndReport, char *program)
{
    QList<QByteArray> names{QByteArray(program)};
    for (const QString &path : paths)
        names << QFile::encodeName(path);
    std::vector<char *> arguments;
    for (QByteArray &name : names)
        arguments.push_back(name.data());
    arguments.push_back(nullptr);
    int argumentCount = int(names.size());
    QApplication app(argumentCount, arguments.data());
    useProgramSettings();
    UrlCatcher catcher;

    QElapsedTimer timer;
    timer.start();
    Corvale dialog;
    dialog.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("  start-up to the first turn of the event loop: %7.2f s   peak %5ld MB\n"
                "  %d of %d chromatograms listed, %d result rows, a status line of %d characters\n",
                seconds(timer), peakMegabytes(), int(dialog.analysis.files.size()), int(paths.size()),
                dialog.ui->tableResults->rowCount(), int(dialog.ui->lblStatus->text().size()));
    if (!thenRecalcAndReport)
        return 0;

    timer.start();
    dialog.ui->pb_Recalc->click();
    std::printf("  Recalc: %7.2f s   peak %5ld MB\n", seconds(timer), peakMegabytes());
    timer.start();
    dialog.ui->pb_Report->click();
    const QString page = catcher.urls.isEmpty() ? QString() : catcher.urls.constLast().toLocalFile();
    std::printf("  Report: %7.2f s   peak %5ld MB   page %lld bytes\n", seconds(timer), peakMegabytes(),
                QFileInfo(page).size());
    return 0;
}

// From the click on "Database" until the editor is on screen; then it is closed, and any message box before it.
int runEditor(char *program)
{
    int argumentCount = 1;
    char *arguments[] = {program, nullptr};
    QApplication app(argumentCount, arguments);
    useProgramSettings();
    Corvale dialog;
    dialog.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    double shownAfter = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (qobject_cast<EditTable *>(modal) && shownAfter < 0)
            shownAfter = seconds(timer);
        if (auto *box = qobject_cast<QDialog *>(modal))
            box->reject();
    });
    poll.start(1);
    timer.start();
    dialog.ui->pb_EditTable->click();
    std::printf("  editor shown after the click: %7.2f s   closed after %7.2f s   peak %5ld MB\n", shownAfter,
                seconds(timer), peakMegabytes());
    return shownAfter < 0 ? 1 : 0;
}

int runRecipe(int recipe, const QString &database, char *program)
{
    // Each figure as it comes, should the run die on the way.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TestHome home;
    if (!home.isValid())
        return 1;
    // The calculation writes a debug line per matched component; keep it off the figures.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    switch (recipe) {
    case 1: {
        std::printf("recipe 1: 1,000,000 unnamed peaks and an example chromatogram\n");
        const QString path = home.filePath(QStringLiteral("unnamed.stg"));
        if (!useExampleDatabase(home) || !writeUnnamedPeaks(path))
            return 1;
        return runDialog({path, exampleChromatogram()}, true, program);
    }
    case 2: {
        std::printf("recipe 2: 100,000 names that no database holds and an example chromatogram\n");
        const QString path = home.filePath(QStringLiteral("unknown.stg"));
        if (!useExampleDatabase(home) || !writeUnknownNames(path))
            return 1;
        return runDialog({path, exampleChromatogram()}, false, program);
    }
    case 3:
        if (database.isEmpty()) {
            std::printf("recipe 3: a database header of 1,000,000 fields\n");
            if (!writeWideHeader(databasePathUnder(home.dataHome())))
                return 1;
        } else {
            std::printf("recipe 3 with the database %s\n", qPrintable(database));
            const QString path = databasePathUnder(home.dataHome());
            if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(database, path))
                return 1;
        }
        return runEditor(program);
    case 4: {
        std::printf("recipe 4: chromatograms at every limit of the analysis at once\n");
        const QString folder = home.filePath(QStringLiteral("full"));
        // Written by another process, so that the memory it takes is not counted here.
        if (QProcess::execute(QString::fromLocal8Bit(program), {QStringLiteral("--make-full-set"), folder}) != 0)
            return 1;
        const QString path = databasePathUnder(home.dataHome());
        if (database.isEmpty() ? !useExampleDatabase(home)
                               : !QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(database, path))
            return 1;
        QStringList paths;
        for (int i = 0; i < 2; ++i)
            paths << QDir(folder).filePath(QStringLiteral("full-%1.stg").arg(i));
        return runDialog(paths, true, program);
    }
    default:
        return 2;
    }
}

int makeFiles(const QString &folder)
{
    const QDir dir(folder);
    if (!QDir().mkpath(folder) || !writeUnnamedPeaks(dir.filePath(QStringLiteral("recipe1.stg"))) ||
        !writeUnknownNames(dir.filePath(QStringLiteral("recipe2.stg"))) ||
        !writeWideHeader(dir.filePath(QStringLiteral("recipe3.dat"))))
        return 1;
    std::printf("wrote recipe1.stg, recipe2.stg and recipe3.dat into %s\n", qPrintable(folder));
    return 0;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: bench_limits [--ulimit-v KIB] [--database PATH] [1|2|3|4]...\n       bench_limits --make FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return makeFiles(QFile::decodeName(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--make-full-set") == 0)
        return writeFullSet(QFile::decodeName(argv[2])) ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0)
        return runRecipe(std::atoi(argv[2]), argc > 3 ? QFile::decodeName(argv[3]) : QString(), argv[0]);

    QStringList recipes;
    QStringList limit;
    QString database;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ulimit-v") == 0 && i + 1 < argc)
            limit << QStringLiteral("ulimit -v %1 &&").arg(QByteArray(argv[++i]).toLongLong());
        else if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc)
            database = QFileInfo(QFile::decodeName(argv[++i])).absoluteFilePath();
        else if (std::strlen(argv[i]) == 1 && argv[i][0] >= '1' && argv[i][0] <= '4')
            recipes << QString::fromLatin1(argv[i]);
        else
            return usage();
    }
    if (recipes.isEmpty())
        recipes << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4");
    int failed = 0;
    for (const QString &recipe : recipes) {
        // A shell of its own per recipe, so that the limit and the peak memory are that run's alone.
        const QString command = QStringLiteral("%1 exec \"$0\" --run %2 \"$1\"").arg(limit.join(QString()), recipe);
        const int status = QProcess::execute(QStringLiteral("/bin/sh"),
                                             {QStringLiteral("-c"), command, QFile::decodeName(argv[0]), database});
        if (status != 0) {
            std::printf("  the run ended with status %d\n", status);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
