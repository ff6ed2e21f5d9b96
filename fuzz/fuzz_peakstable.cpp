// Feeds arbitrary bytes to the "Table" reader against a few fixed traces and checks what the reader promises.
#include "lattice.h"
#include "peakstable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CLattice makeTrace(const std::vector<float> &samples, double start, double step)
{
    CLattice trace;
    for (float y : samples)
        trace.append(y);
    trace.start = start;
    trace.step = step;
    return trace;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The chain pass done the plain way: every head in table order walks its chain, stopping before a peak it has
// already visited, and sets the baseline of every peak on the way.
void referenceChainBaselines(CPeeksTable &table)
{
    const int n = int(table.size());
    std::vector<int> visitedIn(n, -1);
    std::vector<int> chain;
    for (int head = 0; head < n; ++head) {
        if (table[head].forwardLink == -1 || table[head].backLink != -1)
            continue;
        chain.clear();
        for (int i = head; i != -1 && visitedIn[i] != head; i = table[i].forwardLink) {
            visitedIn[i] = head;
            chain.push_back(i);
        }
        const double t1 = table[head].startTime;
        const double t2 = table[chain.back()].endTime;
        for (int i : chain)
            table[i].setBaseline(t1, t2, table.trace);
    }
}

// Nesting pairs and samples integrated, counted the plain way.
struct Cost
{
    qint64 pairs = 0;
    qint64 samples = 0;
};

Cost plainCost(const CPeeksTable &table)
{
    Cost cost;
    for (size_t j = 0; j < table.size(); ++j) {
        cost.samples += table[j].samplesInside(table.trace);
        for (size_t k = 0; k < table.size(); ++k) {
            if (k != j && table[j].startTime <= table[k].startTime && table[j].endTime >= table[k].endTime)
                ++cost.pairs;
        }
    }
    return cost;
}

// The nested areas the plain way: every peak integrated afresh, then each j in table order takes off the current
// area of every other peak inside it.
void checkNestedAreas(const CPeeksTable &table)
{
    CPeeksTable plain = table;
    for (cmpeek &peak : plain)
        peak.integrate(table.trace);
    for (size_t j = 0; j < plain.size(); ++j) {
        for (size_t k = 0; k < plain.size(); ++k) {
            if (k != j && plain[j].startTime <= plain[k].startTime && plain[j].endTime >= plain[k].endTime)
                plain[j].area = plain[j].area - plain[k].area;
        }
        check(sameBits(plain[j].area, table[j].area));
    }
}

// The program's budget of nesting pairs costs about a tenth of a second in a release build, but a hundred times as
// much under the sanitizers and coverage, three times per input. A tenth of it keeps a timeout meaning what it should:
// work beyond the budget, not the budget itself.
PeakTableLimits fuzzLimits()
{
    PeakTableLimits limits;
    limits.nestingPairs /= 10;
    return limits;
}

// Small tables are compared with the plain walks, which cost n^2.
const size_t kPlainCheckPeaks = 400;

void run(const QByteArray &bytes, const CLattice &trace)
{
    CPeeksTable table;
    table.trace = &trace;
    if (!table.readTable(bytes, fuzzLimits())) {
        check(table.empty());
        return;
    }

    const int n = int(table.size());
    check(size_t(n) <= size_t(bytes.size()) / 29 + 1);
    for (int i = 0; i < n; ++i) {
        const cmpeek &peak = table[i];
        check(peak.forwardLink >= -1 && peak.forwardLink < n);
        check(peak.backLink >= -1 && peak.backLink < n);
        if (peak.backLink != -1)
            check(table[peak.backLink].forwardLink == i);
    }

    // The chain pass must match the plain walk bit for bit (lone peaks are set by the integration instead).
    CPeeksTable reference = table;
    for (cmpeek &peak : reference) {
        if (peak.forwardLink != -1 || peak.backLink != -1)
            peak.baselineStart = peak.baselineEnd = 0;
    }
    referenceChainBaselines(reference);
    for (int i = 0; i < n; ++i) {
        if (table[i].forwardLink == -1 && table[i].backLink == -1)
            continue;
        check(sameBits(table[i].baselineStart, reference[i].baselineStart));
        check(sameBits(table[i].baselineEnd, reference[i].baselineEnd));
    }

    if (table.size() > kPlainCheckPeaks)
        return;
    checkNestedAreas(table);
    // What the table reports it took is what the plain walks count.
    const Cost cost = plainCost(table);
    check(table.cost.records == n && table.cost.nestingPairs == cost.pairs && table.cost.samples == cost.samples);
    // Tight limits: refused exactly when the table goes beyond one of them.
    const PeakTableLimits tight{20, 30, 60};
    const bool within = n <= tight.records && cost.pairs <= tight.nestingPairs && cost.samples <= tight.samples;
    CPeeksTable limited;
    limited.trace = &trace;
    check(limited.readTable(bytes, tight) == within);
    check(limited.size() == (within ? table.size() : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const CLattice small = makeTrace({0, 1, 3, 7, 12, 9, 4, 2, 1, 0.5f, 0.25f, 3, 8, 2, 0, -1}, 0.5, 0.25);
    static const CLattice empty;
    static const CLattice single = makeTrace({2.5f}, 1.0, 0.5);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    run(bytes, small);
    run(bytes, empty);
    run(bytes, single);
    return 0;
}
