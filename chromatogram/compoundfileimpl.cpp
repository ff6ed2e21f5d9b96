#include "compoundfileimpl.h"

#include "compoundfile.h"
#include "compoundstreamimpl.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const quint64 kUnknownPosition = ~quint64(0);
// Allocation tables are read in whole pages of entries.
const quint64 kTablePage = 4096;
// The directory is read in pieces of this many bytes (a multiple of the record size).
const quint32 kDirectoryPiece = 1 << 20;

} // namespace

CompoundFileImpl::CompoundFileImpl(const QByteArray &fileName)
    : fileName(fileName)
    , result(0)
    , opened(false)
    , fileSize(0)
    , filePosition(kUnknownPosition)
{
    fat.blockSize = header.sectorSize();
    miniFat.blockSize = header.miniSectorSize();
}

CompoundFileImpl::~CompoundFileImpl()
{
    close();
}

void CompoundFileImpl::load()
{
    close();
    result = 1;
    // Folders, pipes and devices are no chromatogram files; opening a pipe would even wait for a writer.
    const QFileInfo info(QFile::decodeName(fileName));
    if (info.exists() && !info.isFile())
        return;
    file.clear();
    // Unbuffered: reads are whole units or runs of them already, and a buffer refilled after every seek would
    // multiply the bytes read by a scattered chain of small units.
    file.rdbuf()->pubsetbuf(nullptr, 0);
    file.open(fileName.constData(), std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        file.clear();
        return;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    // Lengths are 32-bit: the bytes of a file of 4 GiB or more beyond that limit are out of reach.
    fileSize = end > 0 ? quint32(std::min<quint64>(quint64(end), 0xFFFFFFFF)) : 0;

    // Read without bounding by the file's length: a short header leaves the stream failed for good.
    QByteArray headerBytes(CompoundHeader::byteSize, '\0');
    file.seekg(0);
    file.read(headerBytes.data(), headerBytes.size());
    filePosition = file.fail() ? kUnknownPosition : quint64(headerBytes.size());
    header.parse(headerBytes);

    result = 2;
    if (!header.hasSignature()) {
        close();
        return;
    }
    result = 3;
    if (!header.isUsable(fileSize)) {
        close();
        return;
    }
    const quint32 sectorSize = header.sectorSize();
    fat.blockSize = sectorSize;
    miniFat.blockSize = header.miniSectorSize();

    // Entries past the sectors that start in the file lead only to bytes the file does not hold: the FAT is read
    // as far as those sectors need it, not as far as the header claims.
    const quint32 limit = sectorsInFile();
    const quint32 fatLength = quint32(std::min(quint64(header.fatSectorCount) * sectorSize, tableBytes(limit)));
    readTable(fatSectorList(fatLength), fatLength, fat);

    // Chains of distinct sectors cannot be longer than the file has sectors, and the tables read whole at open are
    // held to the size of the largest stream.
    const quint32 heldSectors =
        quint32(std::min<quint64>(limit, (quint64(CompoundFile::maxHeldSize) + sectorSize - 1) / sectorSize));
    auto heldLength = [sectorSize](const std::vector<quint32> &chain) {
        return quint32(std::min<quint64>(chain.size() * quint64(sectorSize), CompoundFile::maxHeldSize));
    };
    const std::vector<quint32> directorySectors = fat.follow(header.firstDirectorySector, heldSectors);
    readDirectory(directorySectors, heldLength(directorySectors));

    // Without a whole root record there is no start sector to trust.
    const CompoundDirEntry *root = directory.entry(0);
    if (root)
        miniStreamChain = fat.follow(root->startSector, limit);
    else
        miniStreamChain.clear();

    const std::vector<quint32> miniFatSectors = fat.follow(header.firstMiniFatSector, heldSectors);
    if (miniFatSectors.empty()) {
        // Not the previous file's table: a reopened file may have changed on disk.
        miniFat.clear();
    } else {
        // As for the FAT: no further than the mini sectors of the mini stream need it.
        const quint64 needed = tableBytes(miniSectorsInStream());
        readTable(miniFatSectors, quint32(std::min<quint64>(heldLength(miniFatSectors), needed)), miniFat);
    }

    result = 0;
    opened = true;
}

void CompoundFileImpl::close()
{
    if (file.is_open())
        file.close();
    filePosition = kUnknownPosition;
    opened = false;
}

CompoundStreamImpl *CompoundFileImpl::openStream(const QByteArray &path)
{
    // Tables left from an earlier open that has since failed do not describe the file on disk.
    if (path.isEmpty() || !opened)
        return nullptr;
    const CompoundDirEntry *entry = directory.find(path);
    if (!entry || entry->isDirectory)
        return nullptr;
    return new CompoundStreamImpl(this, entry);
}

quint32 CompoundFileImpl::readSectors(const std::vector<quint32> &list, char *buffer, quint32 maxlen)
{
    return readSectorList(list.data(), list.size(), buffer, maxlen);
}

quint32 CompoundFileImpl::readSector(quint32 n, char *buffer, quint32 maxlen)
{
    return readSectorList(&n, 1, buffer, maxlen);
}

quint32 CompoundFileImpl::readMiniSectors(const std::vector<quint32> &list, char *buffer, quint32 maxlen)
{
    return readMiniSectorList(list.data(), list.size(), buffer, maxlen);
}

quint32 CompoundFileImpl::readMiniSector(quint32 m, char *buffer, quint32 maxlen)
{
    return readMiniSectorList(&m, 1, buffer, maxlen);
}

bool CompoundFileImpl::miniSectorOffset(quint32 m, quint64 &offset) const
{
    const quint64 sectorSize = header.sectorSize();
    const quint64 at = quint64(m) * header.miniSectorSize();
    const quint64 index = at / sectorSize;
    if (index >= miniStreamChain.size())
        return false;
    offset = (quint64(miniStreamChain[index]) + 1) * sectorSize + at % sectorSize;
    return true;
}

quint32 CompoundFileImpl::sectorsInFile() const
{
    return header.sectorsInFile(fileSize);
}

quint32 CompoundFileImpl::miniSectorsInStream() const
{
    const quint64 perSector = header.sectorSize() / header.miniSectorSize();
    return quint32(std::min<quint64>(miniStreamChain.size() * perSector, 0xFFFFFFFF));
}

bool CompoundFileImpl::readable() const
{
    return file.is_open() && !file.fail();
}

quint32 CompoundFileImpl::readSectorList(const quint32 *list, std::size_t count, char *buffer, quint32 maxlen)
{
    if (!buffer || maxlen == 0)
        return 0;
    const quint64 sectorSize = header.sectorSize();
    const quint64 filled = std::min<quint64>(maxlen, count * sectorSize);
    quint64 placed = 0;
    quint32 taken = 0;
    std::size_t i = 0;
    while (readable() && i < count && placed < filled) {
        const quint64 start = (quint64(list[i]) + 1) * sectorSize;
        if (start > fileSize)
            break;
        // Sectors that follow each other in the file are read in one go.
        std::size_t j = i + 1;
        while (j < count && quint64(list[j]) == quint64(list[j - 1]) + 1 && j * sectorSize < filled)
            ++j;
        const quint32 length = quint32(std::min<quint64>((j - i) * sectorSize, filled - placed));
        taken += readBytes(start, buffer + placed, length);
        placed += length;
        // A sector of the run that starts beyond the end of the file ends the read.
        if ((quint64(list[j - 1]) + 1) * sectorSize > fileSize)
            break;
        i = j;
    }
    std::memset(buffer + placed, 0, std::size_t(filled - placed));
    return taken;
}

quint32 CompoundFileImpl::readMiniSectorList(const quint32 *list, std::size_t count, char *buffer, quint32 maxlen)
{
    if (!buffer || maxlen == 0)
        return 0;
    const quint64 miniSize = header.miniSectorSize();
    const quint64 filled = std::min<quint64>(maxlen, count * miniSize);
    quint64 placed = 0;
    quint32 taken = 0;
    for (std::size_t i = 0; readable() && i < count && placed < filled; ++i) {
        quint64 start = 0;
        if (!miniSectorOffset(list[i], start))
            break;
        const quint32 length = quint32(std::min(filled - placed, miniSize));
        taken += readBytes(start, buffer + placed, length);
        placed += length;
    }
    std::memset(buffer + placed, 0, std::size_t(filled - placed));
    return taken;
}

quint32 CompoundFileImpl::readBytes(quint64 offset, char *data, quint32 length)
{
    quint32 got = 0;
    if (length > 0 && readable() && offset < fileSize) {
        const quint32 wanted = quint32(std::min<quint64>(length, fileSize - offset));
        if (filePosition != offset) {
            file.seekg(std::streamoff(offset));
            filePosition = offset;
        }
        file.read(data, wanted);
        got = quint32(file.gcount());
        filePosition = file.fail() ? kUnknownPosition : filePosition + got;
    }
    std::memset(data + got, 0, length - got);
    return got;
}

std::vector<quint32> CompoundFileImpl::fatSectorList(quint32 fatLength)
{
    const quint32 sectorSize = header.sectorSize();
    const quint32 count = quint32((quint64(fatLength) + sectorSize - 1) / sectorSize);
    const quint32 headerSlots = CompoundHeader::difatSlots;
    std::vector<quint32> list(count, 0);
    std::copy_n(header.difat, std::min(count, headerSlots), list.begin());
    if (count <= headerSlots || header.difatSectorCount == 0)
        return list;

    const quint32 perSector = sectorSize / 4;
    std::vector<char> buffer(sectorSize);
    quint32 p = headerSlots;
    // Stops once the list is full: a surplus DIFAT sector would overwrite numbers already stored. Each sector
    // read adds at least one number, so the walk ends even when DIFAT sectors link in a circle.
    for (quint32 k = 0; k < header.difatSectorCount && p < count; ++k) {
        quint32 sector = header.firstDifatSector;
        if (k > 0) {
            // The previous sector's last value names this one; its slot is taken by this sector's first value.
            --p;
            sector = list[p];
        }
        readSector(sector, buffer.data(), sectorSize);
        for (quint32 i = 0; i < perSector && p < count; ++i)
            list[p++] = qFromLittleEndian<quint32>(buffer.data() + 4 * std::size_t(i));
    }
    return list;
}

quint64 CompoundFileImpl::tableBytes(quint32 units)
{
    return (quint64(units) * 4 + kTablePage - 1) / kTablePage * kTablePage;
}

void CompoundFileImpl::readTable(const std::vector<quint32> &sectors, quint32 length, CompoundAllocTable &table)
{
    // Straight into the entries, so that a large table is not held twice.
    table.entries.resize(length / 4);
    readSectors(sectors, reinterpret_cast<char *>(table.entries.data()), quint32(table.entries.size() * 4));
    for (quint32 &entry : table.entries)
        entry = qFromLittleEndian(entry);
}

void CompoundFileImpl::readDirectory(const std::vector<quint32> &sectors, quint32 length)
{
    // A piece at a time, so that a large directory is not held twice, as bytes and as entries.
    const quint32 sectorSize = header.sectorSize();
    std::vector<char> buffer(std::min(kDirectoryPiece, length));
    directory.entries.clear();
    directory.entries.reserve(length / CompoundDirEntry::recordSize);
    std::size_t index = 0;
    quint32 within = 0;
    bool ended = false;
    for (quint32 placed = 0; placed < length;) {
        const quint32 piece = std::min(kDirectoryPiece, length - placed);
        for (quint32 filled = 0; filled < piece;) {
            const quint64 start = (quint64(sectors[index]) + 1) * sectorSize;
            // As in any list of sectors, one that starts beyond the end of the file ends the read.
            ended = ended || start > fileSize;
            const quint32 part = std::min(sectorSize - within, piece - filled);
            if (ended)
                std::memset(buffer.data() + filled, 0, part);
            else
                readBytes(start + within, buffer.data() + filled, part);
            filled += part;
            within += part;
            if (within == sectorSize) {
                within = 0;
                ++index;
            }
        }
        directory.append(buffer.data(), piece);
        placed += piece;
    }
}
