#include "compoundstreamimpl.h"

#include "compoundfileimpl.h"

#include <algorithm>
#include <cstring>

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
    std::size_t index = pos / unit;
    if (index >= chain.size())
        return 0;
    quint32 offset = pos % unit;
    // Positions are 32-bit: a read never carries one past 4 GiB.
    maxlen = std::min(maxlen, 0xFFFFFFFF - pos);
    quint32 copied = 0;
    std::vector<char> scratch;
    while (copied < maxlen && index < chain.size()) {
        const quint32 wanted = std::min(unit - offset, maxlen - copied);
        if (wanted < unit) {
            // Part of a unit: fetch it whole, take the part asked for.
            if (scratch.empty())
                scratch.resize(unit);
            if (mini)
                owner->readMiniSector(chain[index], scratch.data(), unit);
            else
                owner->readSector(chain[index], scratch.data(), unit);
            std::memcpy(data + copied, scratch.data() + offset, wanted);
            copied += wanted;
            ++index;
        } else if (mini) {
            // Whole mini sectors go straight to the caller, those that lie back to back in the file in one read.
            quint64 start = 0;
            if (!owner->miniSectorOffset(chain[index], start)) {
                std::memset(data + copied, 0, unit);
                copied += unit;
                ++index;
                continue;
            }
            const std::size_t room = (maxlen - copied) / unit;
            std::size_t next = index + 1;
            quint64 end = start + unit;
            quint64 following = 0;
            while (next < chain.size() && next - index < room && owner->miniSectorOffset(chain[next], following) &&
                   following == end) {
                end += unit;
                ++next;
            }
            const quint32 length = quint32(end - start);
            owner->readBytes(start, data + copied, length);
            copied += length;
            index = next;
        } else {
            // Whole sectors go straight to the caller, consecutive ones in one read.
            const std::size_t room = (maxlen - copied) / unit;
            std::size_t next = index + 1;
            while (next < chain.size() && next - index < room && quint64(chain[next]) == quint64(chain[next - 1]) + 1)
                ++next;
            const quint32 run = quint32(next - index);
            owner->readSectorRun(chain[index], run, data + copied);
            copied += run * unit;
            index = next;
        }
        offset = 0;
    }
    return copied;
}

quint32 CompoundStreamImpl::capacity() const
{
    return quint32(std::min<quint64>(quint64(chain.size()) * unit, 0xFFFFFFFF));
}
