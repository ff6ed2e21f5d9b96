/*
 * Keeps one allocation table as a vector of links and walks the unit chains they form. The
 * constructor sets a 4096-byte blockSize and initialCount free entries; clear restores those
 * entries but leaves blockSize as it is.
 */
#include "compoundalloctable.h"

#include <QtEndian>

CompoundAllocTable::CompoundAllocTable()
    : blockSize(4096)
    , entries(initialCount, freeEntry)
{}

void CompoundAllocTable::load(const char *bytes, quint32 length)
{
    // A null buffer empties the table, and any bytes after the last whole four-byte entry are
    // ignored.
    const quint32 n = bytes ? length / 4 : 0;
    entries.resize(n);
    for (quint32 i = 0; i < n; ++i)
        entries[i] = qFromLittleEndian<quint32>(bytes + 4 * std::size_t(i));
}

std::vector<quint32> CompoundAllocTable::follow(quint32 start, quint32 limit) const
{
    std::vector<quint32> chain;
    const quint32 n = count();
    if (start >= n || limit == 0)
        return chain;
    // A chain that comes back to one of its units would never end; no chain needs a unit twice.
    std::vector<bool> visited(n, false);
    quint32 unit = start;
    // Example: entries {1, 2, freeEntry} followed from 0 give 0, 1, 2; entries {1, 0} give 0, 1
    // and stop at the revisit of 0.
    while (!visited[unit] && chain.size() < limit) {
        visited[unit] = true;
        chain.push_back(unit);
        const quint32 next = entries[unit];
        if (next >= n)
            break;
        unit = next;
    }
    return chain;
}

quint32 CompoundAllocTable::count() const
{
    return quint32(entries.size());
}

void CompoundAllocTable::resize(quint32 n)
{
    entries.resize(n, freeEntry);
}

void CompoundAllocTable::clear()
{
    entries.assign(initialCount, freeEntry);
}
