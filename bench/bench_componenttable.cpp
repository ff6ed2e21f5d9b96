// Time and peak memory of one loadComponentTable: the example database, generated databases of 10,000 to 1,000,000
// lines in its form, and single lines of millions of fields. Each large case runs in a child process of its own, so
// that its peak resident size is its own.
#include "componenttable.h"
#include "databasefixture.h"
#include "exampledatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Figures
{
    double milliseconds = 0;
    long peakKiB = 0; // peak resident size of the child that loaded
    int rows = -1;
};

// Loads once in a child process; the child reports the row count through its exit status (capped).
Figures loadInChild()
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        ComponentTable table;
        loadComponentTable(table);
        _exit(std::min(table.size() / 1000, 250));
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return figures;
    figures.milliseconds = timer.nsecsElapsed() / 1e6;
    figures.peakKiB = usage.ru_maxrss;
    figures.rows = WIFEXITED(status) ? WEXITSTATUS(status) * 1000 : -1;
    return figures;
}

// The example's data lines again and again, each name made unique, until the file holds the given lines.
QByteArray repeatedExample(const QByteArray &example, int lines)
{
    const QList<QByteArray> source = example.split('\n');
    QByteArray bytes = source.first() + '\n';
    QList<QByteArray> rows;
    for (int i = 1; i < source.size(); ++i) {
        if (source.at(i).size() > 1)
            rows << source.at(i) + '\n';
    }
    for (int i = 0; i < lines; ++i) {
        const QByteArray &row = rows.at(i % rows.size());
        const int tab = row.indexOf('\t');
        bytes += row.left(tab) + '#' + QByteArray::number(i) + row.mid(tab);
    }
    return bytes;
}

// One line of the given number of one-letter fields, without its line end.
QByteArray manyFields(int count, char letter)
{
    QByteArray bytes(2 * count - 1, '\t');
    for (int i = 0; i < count; ++i)
        bytes[2 * i] = letter;
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);

    ExampleDatabase example;
    DatabaseFixture fixture;
    if (!example.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")) || !fixture.isValid()) {
        out << "cannot set up the benchmark\n";
        return 1;
    }
    // The limits are logged once per load; not wanted among the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    if (!fixture.writeBytes(example.bytes()))
        return 1;
    ComponentTable table;
    loadComponentTable(table);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 200; ++i) {
        timer.start();
        loadComponentTable(table);
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::sort(times.begin(), times.end());
    out << "Example database (" << example.bytes().size() << " bytes, " << table.size()
        << " rows): median of 200 loads " << times[times.size() / 2] << " us\n\n";

    struct Case
    {
        const char *name;
        std::function<QByteArray()> make;
    };
    const QByteArray header = example.bytes().left(example.bytes().indexOf('\n') + 1);
    const std::vector<Case> cases = {
        {"empty file (the process alone)", [] { return QByteArray(); }},
        {"10,000 lines", [&] { return repeatedExample(example.bytes(), 10000); }},
        {"100,000 lines", [&] { return repeatedExample(example.bytes(), 100000); }},
        {"1,000,000 lines", [&] { return repeatedExample(example.bytes(), 1000000); }},
        {"header of 50,000,000 fields", [] { return manyFields(50000000, 'a'); }},
        {"data line of 30,000,000 fields", [&] { return header + manyFields(30000000, 'b'); }},
    };
    out << "One load in a child process (rows rounded down to thousands)\n";
    out << "  case                              file MB     time ms    peak MiB     rows\n";
    for (const Case &c : cases) {
        qint64 size = 0;
        {
            const QByteArray bytes = c.make();
            size = bytes.size();
            if (!fixture.writeBytes(bytes)) {
                out << "cannot write " << c.name << '\n';
                return 1;
            }
        }
        const Figures f = loadInChild();
        out << "  " << qSetFieldWidth(32) << Qt::left << c.name << qSetFieldWidth(0) << Qt::right << qSetFieldWidth(9)
            << size / 1e6 << qSetFieldWidth(12) << f.milliseconds << qSetFieldWidth(12) << f.peakKiB / 1024.0
            << qSetFieldWidth(9) << f.rows << qSetFieldWidth(0) << '\n';
        out.flush();
    }
    return 0;
}
