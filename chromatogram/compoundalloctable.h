#ifndef CORVALE_COMPOUNDALLOCTABLE_H
#define CORVALE_COMPOUNDALLOCTABLE_H

#include <QtGlobal>

#include <vector>

// One allocation table (the FAT or the mini FAT): entry i names the unit that follows unit i in its chain.
class CompoundAllocTable
{
public:
    static constexpr quint32 freeEntry = 0xFFFFFFFF;
    static constexpr quint32 initialCount = 128;

    CompoundAllocTable();

    // length / 4 little-endian entries from bytes.
    void load(const char *bytes, quint32 length);
    // The chain from start: it ends at the first link that is no valid index, before a unit already in it,
    // or after limit units.
    std::vector<quint32> follow(quint32 start, quint32 limit = 0xFFFFFFFF) const;
    quint32 count() const;
    void resize(quint32 n);
    // The state at construction: initialCount free entries.
    void clear();

    quint32 blockSize;
    std::vector<quint32> entries;
};

#endif
