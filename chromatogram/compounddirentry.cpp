/*
 * Decodes one 128-byte directory record: the UTF-16 name field gives the name, the type byte sets
 * isDirectory and valid, and little-endian 32-bit fields give size, start sector and the three
 * tree links.
 */
#include "compounddirentry.h"

#include <QtEndian>

namespace {

enum RecordOffset {
    NameLength = 64,
    Type = 66,
    LeftSibling = 68,
    RightSibling = 72,
    Child = 76,
    StartSector = 116,
    Size = 120,
};

enum EntryType { Storage = 1, Stream = 2, Root = 5 };

const int kMaxNameBytes = 64;

quint32 u32At(const char *record, int offset)
{
    return qFromLittleEndian<quint32>(record + offset);
}

} // namespace

CompoundDirEntry::CompoundDirEntry()
    : valid(false)
    , isDirectory(true)
    , size(0)
    , startSector(noEntry)
    , leftSibling(noEntry)
    , rightSibling(noEntry)
    , child(noEntry)
{}

CompoundDirEntry CompoundDirEntry::fromRecord(const char *record)
{
    CompoundDirEntry entry;
    // The stored length counts bytes and is capped at the 64-byte field, so a corrupt length
    // cannot read past it.
    const int nameBytes = qMin<int>(qFromLittleEndian<quint16>(record + NameLength), kMaxNameBytes);
    // Each UTF-16 unit gives its low byte; a unit whose low byte is 0 ends the name.
    for (int j = 0; j < nameBytes && record[j] != 0; j += 2)
        entry.name.append(record[j]);
    // Names such as "\x05SummaryInformation" are looked up without their control character.
    if (uchar(record[0]) < 0x20 && !entry.name.isEmpty())
        entry.name.remove(0, 1);
    const uchar type = uchar(record[Type]);
    // Any type but Stream counts as a directory, so an unknown type never opens as a stream; valid
    // also needs a nonzero name length.
    entry.isDirectory = type != Stream;
    entry.valid = (type == Storage || type == Stream || type == Root) && nameBytes >= 1;
    entry.size = u32At(record, Size);
    entry.startSector = u32At(record, StartSector);
    entry.leftSibling = u32At(record, LeftSibling);
    entry.rightSibling = u32At(record, RightSibling);
    entry.child = u32At(record, Child);
    return entry;
}
