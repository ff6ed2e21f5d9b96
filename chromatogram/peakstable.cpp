#include "peakstable.h"

#include "bytereader.h"
#include "lattice.h"

#include <algorithm>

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

} // namespace

CPeeksTable::CPeeksTable()
    : trace(nullptr)
{}

CPeeksTable::~CPeeksTable() = default;

void CPeeksTable::readTable(const QByteArray &bytes)
{
    clear();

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
        reserve(size_t(qMin<qint64>(count, room)));
    }
    for (qint32 i = 0; i < count && !stream.atEnd(); ++i) {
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

    process();
}

void CPeeksTable::process()
{
    // Nothing to place baselines on or integrate against.
    if (!trace)
        return;
    const qint32 count = qint32(size());
    cmpeek *peaks = data();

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

    // Nested areas, in table order with the areas as they stand at each step. A peak k nests in j when
    // sj <= sk and ek <= ej; for a well-formed k (sk <= ek) that puts sk inside [sj, ej], so an index sorted by
    // start finds the candidates without comparing every pair. Damaged peaks that end before they start are always
    // checked; those with a time that is not a number nest nowhere. Each j subtracts its peaks in ascending k, as a
    // walk over the whole table would, so that the rounding stays the same.
    std::vector<double> starts(count), endTimes(count), areas(count);
    std::vector<qint32> byStart;
    std::vector<qint32> reversed;
    byStart.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        starts[i] = peaks[i].startTime;
        endTimes[i] = peaks[i].endTime;
        areas[i] = peaks[i].area;
        if (starts[i] <= endTimes[i])
            byStart.push_back(i);
        else if (starts[i] > endTimes[i])
            reversed.push_back(i);
    }
    std::sort(byStart.begin(), byStart.end(), [&](qint32 a, qint32 b) { return starts[a] < starts[b]; });
    std::vector<qint32> inside;
    for (qint32 j = 0; j < count; ++j) {
        const double sj = starts[j];
        const double ej = endTimes[j];
        inside.clear();
        auto it = std::lower_bound(byStart.begin(), byStart.end(), sj,
                                   [&](qint32 k, double value) { return starts[k] < value; });
        for (; it != byStart.end() && starts[*it] <= ej; ++it) {
            const qint32 k = *it;
            if (k != j && sj <= starts[k] && ej >= endTimes[k])
                inside.push_back(k);
        }
        for (const qint32 k : reversed) {
            if (k != j && sj <= starts[k] && ej >= endTimes[k])
                inside.push_back(k);
        }
        std::sort(inside.begin(), inside.end());
        double aj = areas[j];
        for (const qint32 k : inside)
            aj = aj - areas[k];
        areas[j] = aj;
        peaks[j].area = aj;
    }
}
