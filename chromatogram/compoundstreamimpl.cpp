/*
 * Reads one stream through its chain of units. The constructor picks mini sectors or sectors by
 * the header's cut-off and follows the matching table once; readAt() and supplied() map chain
 * entries to file offsets through unitOffset(), which for mini sectors uses the owner's mini
 * stream chain.
 */
#include "compoundstreamimpl.h"

#include "compoundfileimpl.h"

#include <algorithm>
#include <cstring>

// unit reads mini, which is sound only because mini is declared before unit.
CompoundStreamImpl::CompoundStreamImpl(CompoundFileImpl *owner, const CompoundDirEntry *entry)
    : owner(owner)
    , entry(entry)
    , position(0)
    , mini(entry->size < owner->header.miniStreamCutoff)
    , unit(mini ? owner->header.miniSectorSize() : owner->header.sectorSize())
{
    // No chain of distinct units is longer than the store that holds them.
    if (mini)
        chain = owner->miniFat.follow(entry->startSector, owner->miniSectorsInStream());
    else
        chain = owner->fat.follow(entry->startSector, owner->sectorsInFile());
}

quint32 CompoundStreamImpl::readAt(quint32 pos, char *data, quint32 maxlen)
{
    if (!data || maxlen == 0 || chain.empty())
        return 0;
    // For 64-byte units, pos 200 gives index 3 and offset 8.
    std::size_t index = pos / unit;
    if (index >= chain.size())
        return 0;
    quint32 offset = pos % unit;
    // Positions are 32-bit: a read never carries one past 4 GiB.
    maxlen = std::min(maxlen, 0xFFFFFFFF - pos);
    quint32 copied = 0;
    while (copied < maxlen && index < chain.size()) {
        // Only the bytes asked for are read, whatever the unit size; units that lie back to back in the file
        // are read in one go.
        quint64 start = 0;
        const bool inStore = unitOffset(chain[index], start);
        quint32 length = std::min(unit - offset, maxlen - copied);
        quint64 end = start + unit;
        ++index;
        quint64 following = 0;
        // A unit joins the run only when it starts where the previous one ends; the last may be
        // taken in part.
        while (inStore && index < chain.size() && length < maxlen - copied && unitOffset(chain[index], following) &&
               following == end) {
            length += std::min(unit, maxlen - copied - length);
            end += unit;
            ++index;
        }
        // Units outside the mini stream still count as copied, as zeros.
        if (inStore)
            owner->readBytes(start + offset, data + copied, length);
        else
            std::memset(data + copied, 0, length);
        copied += length;
        offset = 0;
    }
    return copied;
}

quint32 CompoundStreamImpl::capacity() const
{
    return quint32(std::min<quint64>(quint64(chain.size()) * unit, 0xFFFFFFFF));
}

quint32 CompoundStreamImpl::supplied() const
{
    if (!owner->readable())
        return 0;
    const quint64 size = entry->size;
    quint64 held = 0;
    for (std::size_t i = 0; i < chain.size() && held < size; ++i) {
        quint64 start = 0;
        if (!unitOffset(chain[i], start) || start >= owner->fileSize)
            break;
        // Only the size's remaining bytes of the last unit count; a unit cut by the file's end
        // stops the count. With a 2000-byte file, 512-byte units and size 600, a first unit at
        // 1536 gives 464.
        const quint64 wanted = std::min<quint64>(unit, size - held);
        const quint64 inFile = std::min<quint64>(wanted, owner->fileSize - start);
        held += inFile;
        if (inFile < wanted)
            break;
    }
    return quint32(held);
}

bool CompoundStreamImpl::unitOffset(quint32 n, quint64 &offset) const
{
    if (mini)
        return owner->miniSectorOffset(n, offset);
    offset = (quint64(n) + 1) * owner->header.sectorSize();
    return true;
}
