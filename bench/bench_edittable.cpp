// Time of the database editor on large component databases made from the example database's rows, step by step as a
// user goes: open (built, loaded, shown), a header click that sorts by the names, an edit, Add, Delete, print-out,
// save (OK) and close (the dialog destroyed).
// Usage: bench_edittable [--rounds R] [--seed S] [ROWS...]   (default 5000 20000 80000 100000, 3 rounds)
//        bench_edittable --write PATH ROWS [--seed S]         writes such a database to PATH and nothing else
// Each size prints the median milliseconds of its rounds per step, so that the growth shows.

#include "databasefixture.h"
#include "edittable.h"
#include "testhome.h"
#include "urlcatcher.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

const char *const kSteps[] = {"open", "sort", "edit", "add", "delete", "print", "save", "close"};
const int kStepCount = int(sizeof kSteps / sizeof *kSteps);

// The example database's header and rows, fields as written.
bool readExample(QStringList &header, QList<QStringList> &rows)
{
    QFile file(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    header = lines.value(0).split(QLatin1Char('\t'));
    for (int i = 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        rows << lines.at(i).split(QLatin1Char('\t'));
    return !rows.isEmpty() && header.size() > 4;
}

// rows lines made from the example's rows in a shuffled order: each copy's name gets a number and its fifth field
// (the retention index) a random fraction, so that the sort moves nearly every row. A few fifth fields are text,
// zero or empty and a few lines are short, as hand-kept databases have them, so that mixed cells are sorted too.
bool writeLargeDatabase(const QString &path, int rows, quint32 seed)
{
    QStringList header;
    QList<QStringList> example;
    if (!readExample(header, example))
        return false;
    QRandomGenerator random(seed);
    std::vector<int> order(size_t(example.size()));
    for (int i = 0; i < example.size(); ++i)
        order[size_t(i)] = i;
    QList<QStringList> lines;
    lines.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int copy = i / example.size();
        if (i % example.size() == 0)
            std::shuffle(order.begin(), order.end(), random);
        QStringList fields = example.at(order[size_t(i % example.size())]);
        if (copy > 0)
            fields[0] += QStringLiteral(" %1").arg(copy);
        const double index = fields.at(4).toDouble() + random.bounded(1000) / 1000.0;
        const int kind = int(random.bounded(1000));
        if (kind == 0)
            fields[4] = QStringLiteral("n/a");
        else if (kind == 1)
            fields[4] = QStringLiteral("0");
        else if (kind == 2)
            fields[4].clear();
        else
            fields[4] = QString::number(index, 'g', 10);
        if (kind == 3)
            fields = fields.mid(0, 3);
        lines << fields;
    }
    return writeDatabase(path, header, lines, QTextCodec::codecForLocale());
}

QPushButton *button(EditTable &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

long peakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One dialog through every step; false when a step did not do what it should.
bool runRound(std::vector<double> &times)
{
    UrlCatcher catcher;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<EditTable> dialog(new EditTable);
    dialog->show();
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    auto *view = dialog->findChild<QTableView *>(QStringLiteral("tableView"));
    QAbstractItemModel *model = view->model();
    const int rows = model->rowCount();
    timer.start();
    view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    timer.start();
    model->setData(model->index(rows / 2, 2), QStringLiteral("edited"));
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    timer.start();
    button(*dialog, "pushButton")->click();
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    view->selectRow(rows / 3);
    timer.start();
    button(*dialog, "pushButton_2")->click();
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    timer.start();
    button(*dialog, "pushButton_3")->click();
    times.push_back(milliseconds(timer));

    timer.start();
    button(*dialog, "pushButton_ok")->click();
    QApplication::processEvents();
    times.push_back(milliseconds(timer));

    timer.start();
    dialog.reset();
    QApplication::processEvents();
    times.push_back(milliseconds(timer));
    return catcher.urls.size() == 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    QApplication app(argc, argv);
    useProgramSettings();

    QStringList arguments = QApplication::arguments().mid(1);
    int rounds = 3;
    quint32 seed = 11;
    QString writeTo;
    QList<int> sizes;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--seed") && i + 1 < arguments.size())
            seed = arguments.at(++i).toUInt();
        else if (argument == QLatin1String("--write") && i + 1 < arguments.size())
            writeTo = arguments.at(++i);
        else if (argument.toInt() > 0)
            sizes << argument.toInt();
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(argument));
            return 2;
        }
    }
    if (rounds < 1)
        return 2;
    if (!writeTo.isEmpty())
        return sizes.size() == 1 && writeLargeDatabase(writeTo, sizes.first(), seed) ? 0 : 1;
    if (sizes.isEmpty())
        sizes = {5000, 20000, 80000, 100000};

    std::printf("%8s", "rows");
    for (const char *step : kSteps)
        std::printf(" %9s", step);
    std::printf("   (median ms of %d rounds; peak MB)\n", rounds);
    for (int rows : sizes) {
        std::vector<std::vector<double>> times(kStepCount);
        for (int round = 0; round < rounds; ++round) {
            if (!writeLargeDatabase(databasePathUnder(home.dataHome()), rows, seed + quint32(round)))
                return 1;
            std::vector<double> roundTimes;
            if (!runRound(roundTimes))
                return 1;
            for (int step = 0; step < kStepCount; ++step)
                times[size_t(step)].push_back(roundTimes[size_t(step)]);
        }
        std::printf("%8d", rows);
        for (const std::vector<double> &step : times)
            std::printf(" %9.1f", median(step));
        std::printf("   %ld\n", peakMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
