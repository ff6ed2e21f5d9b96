#include "peakstable.h"

#include "bytereader.h"
#include "lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Smallest record: three doubles, an empty name and the forward link.
const int kMinRecordSize = 29;
const int kHeaderSize = 16;

// Next peak of a chain; a link that names no peak ends the chain.
inline qint32 nextPeak(const cmpeek *peaks, qint32 count, qint32 i)
{
    const qint32 f = peaks[i].forwardLink;
    return f >= 0 && f < count ? f : -1;
}

// For every peak, the last distinct peak that a walk along the forward links from it reaches: the peak without a
// forward link, or, when the links run into a loop, the loop member just before the one where the walk would come
// back. Linear in the number of peaks however the links are knotted.
std::vector<qint32> chainEnds(const cmpeek *peaks, qint32 count)
{
    std::vector<qint32> ends(count, -1);
    std::vector<qint32> position(count, -1); // place on the current path, -1 when not on it
    std::vector<qint32> path;
    for (qint32 first = 0; first < count; ++first) {
        if (ends[first] != -1)
            continue;
        path.clear();
        qint32 i = first;
        for (;;) {
            position[i] = qint32(path.size());
            path.push_back(i);
            const qint32 f = nextPeak(peaks, count, i);
            if (f == -1) {
                ends[i] = i;
                break;
            }
            if (ends[f] != -1)
                break;
            if (position[f] != -1) {
                // A loop from f round to i: a walk entering it at a member stops at the member before that one.
                const size_t entry = size_t(position[f]);
                for (size_t j = entry; j < path.size(); ++j)
                    ends[path[j]] = path[j == entry ? path.size() - 1 : j - 1];
                break;
            }
            i = f;
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (ends[*it] == -1)
                ends[*it] = ends[nextPeak(peaks, count, *it)];
            position[*it] = -1;
        }
    }
    return ends;
}

// The peaks k that nest in a peak j (sj <= sk, ek <= ej, k != j), found without comparing every pair: sorted by
// start, the peaks with sk >= sj form one suffix, and a tree of the least end over that order leads straight to those
// with ek <= ej. Each one found costs O(log n), so a pass costs O((n + pairs) log n) whatever the times, and the pairs
// are counted in O(n log n) before any is listed. Peaks with a time that is not a number nest nowhere and hold
// nothing, as every comparison with such a time is false.
class NestingIndex
{
public:
    NestingIndex(const cmpeek *peaks, qint32 count)
        : peaks(peaks)
    {
        byStart.reserve(size_t(count));
        for (qint32 i = 0; i < count; ++i) {
            if (!std::isnan(peaks[i].startTime) && !std::isnan(peaks[i].endTime))
                byStart.emplace_back(peaks[i].startTime, i);
        }
        // Equal starts (0.0 and -0.0 among them) in table order, so that the peaks found come mostly in the order
        // they are subtracted in.
        std::sort(byStart.begin(), byStart.end(), [](const Entry &a, const Entry &b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        });
        while (leaves < byStart.size())
            leaves *= 2;
        // Padding leaves are never reached: only nodes wholly inside a suffix of real leaves are searched.
        leastEnd.assign(2 * leaves, std::numeric_limits<double>::infinity());
        for (size_t i = 0; i < byStart.size(); ++i)
            leastEnd[leaves + i] = peaks[byStart[i].second].endTime;
        for (size_t node = leaves - 1; node >= 1; --node)
            leastEnd[node] = std::min(leastEnd[2 * node], leastEnd[2 * node + 1]);

        // Where each peak's suffix begins, and the second least end of every suffix: a peak is always inside its
        // own suffix, so when the second least end lies beyond its end no other peak nests in it. Most peaks of a
        // real table are such, and are answered without a search.
        suffixStart.assign(size_t(count), -1);
        for (size_t i = 0; i < byStart.size(); ++i) {
            const bool tie = i > 0 && byStart[i].first == byStart[i - 1].first;
            suffixStart[size_t(byStart[i].second)] = tie ? suffixStart[size_t(byStart[i - 1].second)] : qint32(i);
        }
        secondLeastEnd.resize(byStart.size());
        double least = std::numeric_limits<double>::infinity();
        double second = least;
        for (size_t i = byStart.size(); i-- > 0;) {
            const double end = leastEnd[leaves + i];
            if (end <= least) {
                second = least;
                least = end;
            } else if (end < second) {
                second = end;
            }
            secondLeastEnd[i] = second;
        }
    }

    // The pairs there are, counted without listing them; -1 as soon as they are more than `cap`. Peaks are taken
    // by falling start, and each run of equal starts is entered into a tree of counts over the ends before its
    // peaks ask how many of the ends entered so far are at most their own (one of which is their own).
    qint64 countPairs(qint64 cap) const
    {
        std::vector<double> ends;
        ends.reserve(byStart.size());
        for (const Entry &entry : byStart)
            ends.push_back(peaks[entry.second].endTime);
        std::sort(ends.begin(), ends.end());
        std::vector<qint32> counts(ends.size() + 1, 0); // a Fenwick tree over the ranks of the ends
        qint64 pairs = 0;
        for (size_t hi = byStart.size(); hi > 0;) {
            size_t lo = hi - 1;
            while (lo > 0 && byStart[lo - 1].first == byStart[lo].first)
                --lo;
            for (size_t i = lo; i < hi; ++i) {
                const double end = peaks[byStart[i].second].endTime;
                for (size_t r = size_t(std::lower_bound(ends.begin(), ends.end(), end) - ends.begin()) + 1;
                     r <= ends.size(); r += r & (~r + 1))
                    ++counts[r];
            }
            for (size_t i = lo; i < hi; ++i) {
                const double end = peaks[byStart[i].second].endTime;
                for (size_t r = size_t(std::upper_bound(ends.begin(), ends.end(), end) - ends.begin()); r > 0;
                     r -= r & (~r + 1))
                    pairs += counts[r];
                if (--pairs > cap)
                    return -1;
            }
            hi = lo;
        }
        return pairs;
    }

    // Appends the peaks that nest in j to `inside`, in no particular order.
    void find(qint32 j, std::vector<qint32> &inside)
    {
        const double ej = peaks[j].endTime;
        if (suffixStart[size_t(j)] < 0)
            return;
        const size_t first = size_t(suffixStart[size_t(j)]);
        if (!(secondLeastEnd[first] <= ej))
            return;
        // The suffix [first, size) as whole subtrees, then down each subtree whose least end is at most ej. The
        // subtrees are visited from left to right, so the peaks come in start order, which is mostly table order
        // and cheap to sort.
        pending.clear();
        size_t fromLeft[64];
        size_t leftCount = 0;
        for (size_t lo = first + leaves, hi = byStart.size() + leaves; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1)
                fromLeft[leftCount++] = lo++;
            if (hi & 1)
                pending.push_back(--hi);
        }
        while (leftCount > 0)
            pending.push_back(fromLeft[--leftCount]);
        while (!pending.empty()) {
            const size_t node = pending.back();
            pending.pop_back();
            if (!(leastEnd[node] <= ej))
                continue;
            if (node < leaves) {
                pending.push_back(2 * node + 1);
                pending.push_back(2 * node);
                continue;
            }
            const qint32 k = byStart[node - leaves].second;
            if (k != j)
                inside.push_back(k);
        }
    }

private:
    using Entry = std::pair<double, qint32>; // start, peak

    const cmpeek *peaks;
    std::vector<Entry> byStart;   // the peaks with both times numbers, by start
    std::vector<double> leastEnd; // node i: the least end below it; the leaves from index `leaves` on
    size_t leaves = 1;
    std::vector<qint32> suffixStart;    // for each peak, the first entry whose start is not below its own; -1 none
    std::vector<double> secondLeastEnd; // for each entry, the second least end from there on
    std::vector<size_t> pending;
};

// Samples the integration would read, or -1 as soon as they are more than the cap.
qint64 samplesToIntegrate(const cmpeek *peaks, qint32 count, const CLattice *trace, qint64 cap)
{
    qint64 total = 0;
    for (qint32 i = 0; i < count; ++i) {
        total += peaks[i].samplesInside(trace);
        if (total > cap)
            return -1;
    }
    return total;
}

} // namespace

CPeeksTable::CPeeksTable()
    : trace(nullptr)
    , cost()
{}

CPeeksTable::~CPeeksTable() = default;

bool CPeeksTable::readTable(const QByteArray &bytes, const PeakTableLimits &limits)
{
    clear();
    cost = PeakTableCost();

    // Read as a little-endian QDataStream would read it, with far less work per field.
    ByteReader stream(bytes);
    stream.readInt32(); // two fields not used
    stream.readInt32();
    const qint32 version = stream.readInt32();
    const qint32 count = stream.readInt32();

    // The count is not trusted: records are read only while the stream has bytes left, so a count the stream
    // can't back gives the records it holds, and a negative one none.
    if (count > 0) {
        const qint64 room = qMax(0, bytes.size() - kHeaderSize) / kMinRecordSize + 1;
        reserve(size_t(std::max<qint64>(0, std::min<qint64>({count, room, limits.records}))));
    }
    for (qint32 i = 0; i < count && !stream.atEnd(); ++i) {
        if (qint64(size()) >= limits.records) {
            clear();
            return false;
        }
        emplace_back();
        back().read(stream, version);
    }

    const qint32 total = qint32(size());
    cmpeek *peaks = data();
    for (qint32 i = 0; i < total; ++i) {
        const qint32 a = peaks[i].forwardLink;
        if (a >= 0 && a < total)
            peaks[a].backLink = i;
        else
            peaks[i].forwardLink = -1;
    }

    if (!process(limits)) {
        clear();
        return false;
    }
    return true;
}

bool CPeeksTable::process(const PeakTableLimits &limits)
{
    cost = PeakTableCost();
    // Nothing to place baselines on or integrate against.
    if (!trace)
        return true;
    const qint32 count = qint32(size());
    cmpeek *peaks = data();

    // The cost of a table is known from its times alone: it is weighed before any work is done. The pairs need no
    // counting when the limit would hold even if every peak nested in every other; the pass below counts them.
    const qint64 samples = samplesToIntegrate(peaks, count, trace, limits.samples);
    if (samples < 0)
        return false;
    NestingIndex nesting(peaks, count);
    if (qint64(count) * (count - 1) > limits.nestingPairs && nesting.countPairs(limits.nestingPairs) < 0)
        return false;

    // Chain baselines. A peak reached from several heads keeps the baseline of the last of them, so the heads are
    // taken from the last one back and a walk stops at the first peak a later head has already set; this also ends
    // every walk that runs into a loop.
    const std::vector<qint32> ends = chainEnds(peaks, count);
    std::vector<bool> done(count, false);
    for (qint32 head = count - 1; head >= 0; --head) {
        if (peaks[head].forwardLink == -1 || peaks[head].backLink != -1)
            continue;
        const double t1 = peaks[head].startTime;
        const double t2 = peaks[ends[head]].endTime;
        for (qint32 i = head; i != -1 && !done[i]; i = nextPeak(peaks, count, i)) {
            done[i] = true;
            peaks[i].setBaseline(t1, t2, trace);
        }
    }

    for (qint32 i = 0; i < count; ++i)
        peaks[i].integrate(trace);

    // Nested areas, in table order with the areas as they stand at each step. Each j subtracts its nested peaks in
    // ascending k, as a walk over the whole table would, so that the rounding stays the same.
    std::vector<qint32> inside;
    qint64 pairs = 0;
    for (qint32 j = 0; j < count; ++j) {
        inside.clear();
        nesting.find(j, inside);
        std::sort(inside.begin(), inside.end());
        pairs += qint64(inside.size());
        double area = peaks[j].area;
        for (const qint32 k : inside)
            area = area - peaks[k].area;
        peaks[j].area = area;
    }
    cost = PeakTableCost{count, pairs, samples};
    return true;
}
