/*
 * Lays out a compound file, the sector-based container with a FAT, mini FAT, DIFAT and a red-black
 * directory, from a tree of named storages and streams that CompoundWriter keeps in memory, with
 * node 0 as the root entry. addStream and addStorage grow that tree through makePath; build
 * assigns every part its sectors in file order, fills the tables and the data, writes one
 * directory record per node and finally the header. The result is a CompoundImage: the bytes
 * together with the sector lists of each part and a path-to-entry map, so that its accessors can
 * read and overwrite FAT entries, directory fields and header values afterwards, to damage a file
 * before saving it.
 */
#include "compoundwriter.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
const int kHeaderBytes = 512;
const int kRecordBytes = 128;
// Number of FAT sector numbers the header itself holds; any further FAT sectors are listed in
// DIFAT sectors.
const int kDifatSlots = 109;
// A directory name holds 32 UTF-16 units including its terminating zero, so at most 31 characters.
const int kMaxNameUnits = 31;

quint32 divideUp(quint64 value, quint64 unit)
{
    // Rounds up in 64 bits: 513 bytes over 512-byte sectors gives 2, and 0 gives 0.
    return quint32((value + unit - 1) / unit);
}

// The compound file format's order of sibling names: shorter first, then by upper-cased UTF-16 units.
bool nameLess(const QString &a, const QString &b)
{
    // By length first: "Time" (4 units) sorts before "Table" (5); "Passport" sorts before
    // "Raw_data" because 'P' comes before 'R'.
    if (a.size() != b.size())
        return a.size() < b.size();
    for (int i = 0; i < a.size(); ++i) {
        const ushort x = a.at(i).toUpper().unicode();
        const ushort y = b.at(i).toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

// Sibling and child links of one directory entry while the trees are built, noEntry where there is
// none.
struct TreeLinks
{
    quint32 left = CompoundImage::noEntry;
    quint32 right = CompoundImage::noEntry;
    quint32 child = CompoundImage::noEntry;
    bool red = false;
};

// Balanced tree from sorted siblings: the middle one at the top. All levels but the deepest are full, so black
// everywhere and red on the deepest level (below the top) is a valid red-black colouring.
int buildTree(const QVector<int> &sorted, int lo, int hi, int depth, QVector<TreeLinks> &links, QVector<int> &depths)
{
    // Example with four sorted siblings: the second is the top at depth 0, the first and third sit
    // at depth 1, and the fourth at depth 2 is the only one the caller colours red.
    if (lo > hi)
        return -1;
    const int mid = lo + (hi - lo) / 2;
    const int node = sorted.at(mid);
    depths[node] = depth;
    const int left = buildTree(sorted, lo, mid - 1, depth + 1, links, depths);
    const int right = buildTree(sorted, mid + 1, hi, depth + 1, links, depths);
    links[node].left = left < 0 ? CompoundImage::noEntry : quint32(left);
    links[node].right = right < 0 ? CompoundImage::noEntry : quint32(right);
    return node;
}

} // namespace

quint32 CompoundImage::entryIndex(const QString &path) const
{
    QString key = path;
    // Leading slashes are dropped because the stored keys, made by pathOf, have none: "/Table" and
    // "Table" find the same entry.
    while (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    return entryIndexes.value(key, noEntry);
}

quint32 CompoundImage::entryCount() const
{
    // Counts whole directory sectors, so the unused records filling out the last one are included:
    // 512-byte sectors hold four records each.
    return quint32(directorySectors.size()) * (sectorSize / kRecordBytes);
}

qint64 CompoundImage::sectorOffset(quint32 sector) const
{
    // The header takes the first sector-sized slot of the file: with 512-byte sectors sector 0
    // starts at 512 and sector 3 at 2048; with 128-byte sectors sector 0 starts at 128, inside the
    // 512-byte header, which is why build reserves the first sectors then.
    return (qint64(sector) + 1) * sectorSize;
}

qint64 CompoundImage::entryOffset(quint32 index) const
{
    const quint32 perSector = sectorSize / kRecordBytes;
    // Example with 512-byte sectors: record 5 is the second record (128 bytes in) of the second
    // directory sector.
    return sectorOffset(directorySectors.at(int(index / perSector))) + qint64(index % perSector) * kRecordBytes;
}

quint32 CompoundImage::u32At(qint64 offset) const
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void CompoundImage::setU32At(qint64 offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

void CompoundImage::setU16At(qint64 offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

void CompoundImage::setByteAt(qint64 offset, quint8 value)
{
    bytes[int(offset)] = char(value);
}

quint32 CompoundImage::headerU32(HeaderField field) const
{
    // HeaderField values are byte offsets from the start of the file.
    return u32At(field);
}

void CompoundImage::setHeaderU32(HeaderField field, quint32 value)
{
    setU32At(field, value);
}

void CompoundImage::setHeaderU16(HeaderField field, quint16 value)
{
    setU16At(field, value);
}

qint64 CompoundImage::tableEntryOffset(const QVector<quint32> &sectors, quint32 n) const
{
    const quint32 perSector = sectorSize / 4;
    // Each FAT or mini FAT sector holds S/4 four-byte entries: with 512-byte sectors entry 130 is
    // the third entry of the second sector in the given list.
    return sectorOffset(sectors.at(int(n / perSector))) + qint64(n % perSector) * 4;
}

quint32 CompoundImage::fatEntry(quint32 sector) const
{
    return u32At(tableEntryOffset(fatSectors, sector));
}

void CompoundImage::setFatEntry(quint32 sector, quint32 next)
{
    setU32At(tableEntryOffset(fatSectors, sector), next);
}

quint32 CompoundImage::miniFatEntry(quint32 miniSector) const
{
    return u32At(tableEntryOffset(miniFatSectors, miniSector));
}

void CompoundImage::setMiniFatEntry(quint32 miniSector, quint32 next)
{
    setU32At(tableEntryOffset(miniFatSectors, miniSector), next);
}

void CompoundImage::chainSectors(quint32 first, quint32 count)
{
    // Links count consecutive sectors from first into one chain closed by endOfChain; a count of 0
    // changes nothing.
    for (quint32 k = 0; k < count; ++k)
        setFatEntry(first + k, k + 1 < count ? first + k + 1 : endOfChain);
}

QVector<quint32> CompoundImage::fatChain(quint32 start) const
{
    QVector<quint32> chain;
    const quint32 count = quint32(fatSectors.size()) * (sectorSize / 4);
    // Any entry that is not a sector number inside the table ends the walk, and so does a sector
    // already in the chain, so a looping chain in a damaged image still yields a finite list.
    for (quint32 n = start; n < count && !chain.contains(n); n = fatEntry(n))
        chain.append(n);
    return chain;
}

QVector<quint32> CompoundImage::miniFatChain(quint32 start) const
{
    QVector<quint32> chain;
    const quint32 count = quint32(miniFatSectors.size()) * (sectorSize / 4);
    for (quint32 n = start; n < count && !chain.contains(n); n = miniFatEntry(n))
        chain.append(n);
    return chain;
}

// EntryField values are byte offsets within a 128-byte record; the name length is 16 bits, type
// and colour one byte each, the other fields 32 bits.
quint32 CompoundImage::entryField(quint32 index, EntryField field) const
{
    const qint64 at = entryOffset(index) + field;
    switch (field) {
    case NameLength:
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    case Type:
    case Colour:
        return quint8(bytes.at(int(at)));
    default:
        return u32At(at);
    }
}

void CompoundImage::setEntryField(quint32 index, EntryField field, quint32 value)
{
    const qint64 at = entryOffset(index) + field;
    switch (field) {
    case NameLength:
        setU16At(at, quint16(value));
        break;
    case Type:
    case Colour:
        setByteAt(at, quint8(value));
        break;
    default:
        setU32At(at, value);
    }
}

void CompoundImage::setEntryName(quint32 index, const QString &name)
{
    const qint64 at = entryOffset(index);
    const int units = std::min(int(name.size()), kMaxNameUnits);
    // All 32 units are written, so a shorter or truncated name is zero-filled and always ends with
    // a terminator.
    for (int i = 0; i < 32; ++i)
        setU16At(at + 2 * i, i < units ? name.at(i).unicode() : 0);
    // The length is in bytes and counts the terminator: "Table" gives (5 + 1) * 2 = 12.
    setEntryField(index, NameLength, quint32(units + 1) * 2);
}

quint32 CompoundImage::startSector(const QString &path) const
{
    return entryField(entryIndex(path), StartSector);
}

void CompoundImage::truncate(qint64 size)
{
    bytes.truncate(int(size));
}

bool CompoundImage::save(const QString &fileName) const
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

bool CompoundImage::saveSparse(const QString &fileName, qint64 fileSize) const
{
    // Writes the image, then, when fileSize is larger, extends the file to that size with
    // QFile::resize; a smaller fileSize leaves the written length as it is.
    return save(fileName) && (fileSize <= bytes.size() || QFile::resize(fileName, fileSize));
}

CompoundWriter::CompoundWriter(int sectorShift, int miniSectorShift)
    : sectorShift(sectorShift)
    , miniSectorShift(miniSectorShift)
{
    // Shift 7 gives 128-byte sectors, just one directory record each; the mini sector may not
    // exceed the sector.
    Q_ASSERT(sectorShift >= 7 && sectorShift <= 30);
    Q_ASSERT(miniSectorShift >= 0 && miniSectorShift <= sectorShift);
    Node root;
    root.name = QStringLiteral("Root Entry");
    root.storage = true;
    // The root entry must be node 0: build gives index 0 the Root type and the mini stream
    // location.
    nodes.append(root);
}

void CompoundWriter::addStream(const QString &path, const QByteArray &data)
{
    // Every name before the last becomes a storage; adding the same stream path again replaces its
    // data.
    const int node = makePath(splitPath(path), false);
    nodes[node].data = data;
}

void CompoundWriter::addStorage(const QString &path)
{
    makePath(splitPath(path), true);
}

void CompoundWriter::setMinimumFatSectors(quint32 count)
{
    minimumFatSectors = count;
}

QStringList CompoundWriter::streamPaths() const
{
    QStringList paths;
    for (int i = 1; i < nodes.size(); ++i) {
        if (!nodes.at(i).storage)
            paths.append(pathOf(i));
    }
    return paths;
}

QByteArray CompoundWriter::streamData(const QString &path) const
{
    int node = 0;
    for (const QString &name : splitPath(path)) {
        node = findChild(node, name);
        if (node < 0)
            return QByteArray();
    }
    return nodes.at(node).data;
}

QByteArray CompoundWriter::bytes() const
{
    return build().bytes;
}

bool CompoundWriter::save(const QString &fileName) const
{
    return build().save(fileName);
}

int CompoundWriter::findChild(int parent, const QString &name) const
{
    return nodes.at(parent).childByName.value(name, -1);
}

int CompoundWriter::makePath(const QStringList &names, bool lastIsStorage)
{
    Q_ASSERT(!names.isEmpty());
    int node = 0;
    for (int i = 0; i < names.size(); ++i) {
        // Every name but the last must be a storage; the assertion below stops a path from reusing
        // a stream as a storage or the other way round.
        const bool storage = i + 1 < names.size() || lastIsStorage;
        int child = findChild(node, names.at(i));
        if (child < 0) {
            Q_ASSERT(names.at(i).size() <= kMaxNameUnits);
            Node made;
            made.name = names.at(i);
            made.storage = storage;
            made.parent = node;
            nodes.append(made);
            child = nodes.size() - 1;
            nodes[node].children.append(child);
            nodes[node].childByName.insert(made.name, child);
        }
        Q_ASSERT(nodes.at(child).storage == storage);
        node = child;
    }
    return node;
}

QStringList CompoundWriter::splitPath(const QString &path)
{
    // Empty parts are skipped, so "a//b/" gives "a" and "b", and a leading slash makes no
    // difference.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString CompoundWriter::pathOf(int node) const
{
    QStringList names;
    // Climbs the parent links until the root, whose name is left out, so the root's path is empty.
    for (int n = node; n > 0; n = nodes.at(n).parent)
        names.prepend(nodes.at(n).name);
    return names.join(QLatin1Char('/'));
}

CompoundImage CompoundWriter::build() const
{
    CompoundImage image;
    const quint32 S = quint32(1) << sectorShift;
    const quint32 s = quint32(1) << miniSectorShift;
    const quint32 perFatSector = S / 4;
    image.sectorSize = S;
    image.miniSectorSize = s;
    const int entries = nodes.size();

    // Units of every stream: mini sectors below the cut-off, sectors from it on.
    QVector<quint32> units(entries, 0);
    QVector<bool> small(entries, false);
    quint32 miniSectors = 0;
    quint32 bigSectors = 0;
    for (int i = 1; i < entries; ++i) {
        const Node &node = nodes.at(i);
        if (node.storage)
            continue;
        // Streams shorter than the cut-off go into mini sectors: with 64-byte mini sectors a
        // 100-byte stream takes two; a 1000-byte stream at or above the cut-off takes two 512-byte
        // sectors.
        small[i] = quint32(node.data.size()) < miniStreamCutoff;
        units[i] = divideUp(quint64(node.data.size()), small[i] ? s : S);
        (small[i] ? miniSectors : bigSectors) += units[i];
    }
    // The mini FAT needs four bytes per mini sector, and the mini stream packs the mini sectors
    // into whole sectors.
    const quint32 miniFatCount = divideUp(quint64(miniSectors) * 4, S);
    const quint32 miniStreamCount = divideUp(quint64(miniSectors) * s, S);
    // Example: five entries take 640 bytes, so two 512-byte directory sectors.
    const quint32 directoryCount = divideUp(quint64(entries) * kRecordBytes, S);
    // Sectors that would overlap the 512-byte header when sectors are smaller than it.
    const quint32 reserved = S < quint32(kHeaderBytes) ? quint32(kHeaderBytes) / S - 1 : 0;
    const quint32 dataSectors = reserved + directoryCount + miniFatCount + miniStreamCount + bigSectors;

    // The FAT must map every sector, its own and the DIFAT's included, so its size is grown until
    // it covers itself: with 200 data sectors and 128 entries per FAT sector, 1 FAT sector needs
    // divideUp(201, 128) = 2, and 2 needs divideUp(202, 128) = 2, which stops. Each DIFAT sector
    // lists perFatSector - 1 FAT sectors, since its last slot links to the next one.
    quint32 fatCount = std::max<quint32>(minimumFatSectors, 1);
    quint32 difatCount = 0;
    for (;;) {
        difatCount = fatCount > quint32(kDifatSlots) ? divideUp(fatCount - kDifatSlots, perFatSector - 1) : 0;
        const quint32 needed = divideUp(quint64(dataSectors) + fatCount + difatCount, perFatSector);
        if (needed <= fatCount)
            break;
        fatCount = needed;
    }

    // Sector numbers in file order: reserved, FAT, DIFAT, directory, mini FAT, mini stream, big streams.
    quint32 next = reserved;
    // Hands out consecutive sector numbers, so each part occupies one contiguous run in file
    // order.
    auto take = [&next](quint32 count, QVector<quint32> &into) {
        for (quint32 i = 0; i < count; ++i)
            into.append(next++);
    };
    take(fatCount, image.fatSectors);
    take(difatCount, image.difatSectors);
    take(directoryCount, image.directorySectors);
    take(miniFatCount, image.miniFatSectors);
    take(miniStreamCount, image.miniStreamSectors);
    QVector<quint32> bigStart(entries, CompoundImage::endOfChain);
    for (int i = 1; i < entries; ++i) {
        if (!nodes.at(i).storage && !small.at(i) && units.at(i) > 0) {
            bigStart[i] = next;
            next += units.at(i);
        }
    }
    const quint32 totalSectors = next;

    // One slot more than the sectors, for the header, all bytes zeroed.
    image.bytes = QByteArray(int((qint64(totalSectors) + 1) * S), '\0');

    // FAT: every sector's successor.
    QVector<quint32> fat(int(fatCount * perFatSector), CompoundImage::freeSector);
    auto chainUp = [&fat](const QVector<quint32> &sectors) {
        for (int i = 0; i < sectors.size(); ++i)
            fat[int(sectors.at(i))] = i + 1 < sectors.size() ? sectors.at(i + 1) : CompoundImage::endOfChain;
    };
    // FAT and DIFAT sectors carry their own markers instead of a chain.
    for (quint32 n : image.fatSectors)
        fat[int(n)] = CompoundImage::fatMarker;
    for (quint32 n : image.difatSectors)
        fat[int(n)] = CompoundImage::difatMarker;
    chainUp(image.directorySectors);
    chainUp(image.miniFatSectors);
    chainUp(image.miniStreamSectors);
    for (int i = 1; i < entries; ++i) {
        if (bigStart.at(i) == CompoundImage::endOfChain)
            continue;
        QVector<quint32> sectors;
        for (quint32 k = 0; k < units.at(i); ++k)
            sectors.append(bigStart.at(i) + k);
        chainUp(sectors);
    }
    // Entry i goes to slot i % perFatSector of FAT sector i / perFatSector.
    for (int i = 0; i < fat.size(); ++i)
        image.setU32At(image.sectorOffset(image.fatSectors.at(i / int(perFatSector))) + (i % perFatSector) * 4,
                       fat.at(i));

    // Mini FAT and mini stream.
    QVector<quint32> miniStart(entries, CompoundImage::endOfChain);
    QByteArray miniStream(int(quint64(miniStreamCount) * S), '\0');
    QVector<quint32> miniFat(int(miniFatCount * perFatSector), CompoundImage::freeSector);
    quint32 nextMini = 0;
    // Small streams are packed one after another in node order; each occupies whole mini sectors,
    // and the tail of its last one stays zero.
    for (int i = 1; i < entries; ++i) {
        if (nodes.at(i).storage || !small.at(i) || units.at(i) == 0)
            continue;
        miniStart[i] = nextMini;
        std::copy(nodes.at(i).data.cbegin(), nodes.at(i).data.cend(), miniStream.begin() + qint64(nextMini) * s);
        for (quint32 k = 0; k < units.at(i); ++k, ++nextMini)
            miniFat[int(nextMini)] = k + 1 < units.at(i) ? nextMini + 1 : CompoundImage::endOfChain;
    }
    for (int i = 0; i < miniFat.size(); ++i)
        image.setU32At(image.sectorOffset(image.miniFatSectors.at(i / int(perFatSector))) + (i % perFatSector) * 4,
                       miniFat.at(i));
    // The mini stream buffer is a whole number of sectors, so each sector-sized slice is copied
    // into the next mini stream sector.
    for (int k = 0; k < image.miniStreamSectors.size(); ++k)
        std::copy_n(miniStream.constData() + qint64(k) * S, S,
                    image.bytes.begin() + image.sectorOffset(image.miniStreamSectors.at(k)));
    for (int i = 1; i < entries; ++i) {
        if (bigStart.at(i) != CompoundImage::endOfChain)
            std::copy(nodes.at(i).data.cbegin(), nodes.at(i).data.cend(),
                      image.bytes.begin() + image.sectorOffset(bigStart.at(i)));
    }

    // DIFAT: the first 109 FAT sectors in the header, the rest in DIFAT sectors, each ending with the next one.
    image.setU32At(CompoundImage::FirstDifatSector,
                   difatCount > 0 ? image.difatSectors.first() : CompoundImage::endOfChain);
    // Header slots with no FAT sector left to list are marked free.
    for (int k = 0; k < kDifatSlots; ++k)
        image.setU32At(CompoundImage::Difat + 4 * k,
                       k < image.fatSectors.size() ? image.fatSectors.at(k) : CompoundImage::freeSector);
    // Numbering goes on from the 109 in the header: with 512-byte sectors each DIFAT sector lists
    // the next 127 FAT sectors, and its last slot holds the next DIFAT sector or endOfChain.
    int listed = kDifatSlots;
    for (int d = 0; d < image.difatSectors.size(); ++d) {
        const qint64 at = image.sectorOffset(image.difatSectors.at(d));
        for (quint32 k = 0; k + 1 < perFatSector; ++k, ++listed)
            image.setU32At(at + 4 * k,
                           listed < image.fatSectors.size() ? image.fatSectors.at(listed) : CompoundImage::freeSector);
        image.setU32At(at + 4 * (perFatSector - 1),
                       d + 1 < image.difatSectors.size() ? image.difatSectors.at(d + 1) : CompoundImage::endOfChain);
    }

    // Directory: sibling trees per storage, then one record per node; unused records to the end of the sector.
    QVector<TreeLinks> links(entries);
    QVector<int> depths(entries, 0);
    // Each storage's child link points at the top of a balanced tree of its children sorted by
    // nameLess.
    for (int i = 0; i < entries; ++i) {
        if (!nodes.at(i).storage || nodes.at(i).children.isEmpty())
            continue;
        QVector<int> sorted = nodes.at(i).children;
        std::sort(sorted.begin(), sorted.end(),
                  [this](int a, int b) { return nameLess(nodes.at(a).name, nodes.at(b).name); });
        const int top = buildTree(sorted, 0, sorted.size() - 1, 0, links, depths);
        links[i].child = quint32(top);
        int deepest = 0;
        for (int child : sorted)
            deepest = std::max(deepest, depths.at(child));
        for (int child : sorted)
            links[child].red = deepest > 0 && depths.at(child) == deepest;
    }
    const quint32 records = image.entryCount();
    for (quint32 index = 0; index < records; ++index) {
        const qint64 at = image.entryOffset(index);
        // Records past the last node keep zero names and type and get noEntry links.
        if (index >= quint32(entries)) {
            image.setU32At(at + CompoundImage::LeftSibling, CompoundImage::noEntry);
            image.setU32At(at + CompoundImage::RightSibling, CompoundImage::noEntry);
            image.setU32At(at + CompoundImage::Child, CompoundImage::noEntry);
            continue;
        }
        const Node &node = nodes.at(int(index));
        image.setEntryName(index, node.name);
        const CompoundImage::EntryType type = index == 0     ? CompoundImage::Root
                                              : node.storage ? CompoundImage::Storage
                                                             : CompoundImage::Stream;
        image.setByteAt(at + CompoundImage::Type, type);
        // Colour byte 0 is red and 1 black.
        image.setByteAt(at + CompoundImage::Colour, links.at(int(index)).red ? 0 : 1);
        image.setU32At(at + CompoundImage::LeftSibling, links.at(int(index)).left);
        image.setU32At(at + CompoundImage::RightSibling, links.at(int(index)).right);
        image.setU32At(at + CompoundImage::Child, links.at(int(index)).child);
        quint32 start = 0;
        quint32 size = 0;
        // The root's start and size describe the mini stream: three 64-byte mini sectors give a
        // size of 192.
        if (index == 0) {
            start = miniStreamCount > 0 ? image.miniStreamSectors.first() : CompoundImage::endOfChain;
            size = miniSectors * s;
        } else if (!node.storage) {
            // A zero-length stream has no sectors, so its start stays endOfChain whichever table
            // it counts in; storages keep start and size 0.
            start = small.at(int(index)) ? miniStart.at(int(index)) : bigStart.at(int(index));
            size = quint32(node.data.size());
        }
        image.setU32At(at + CompoundImage::StartSector, start);
        image.setU32At(at + CompoundImage::Size, size);
        // Keys come from pathOf, without a leading slash; the root is stored under the empty path.
        image.entryIndexes.insert(pathOf(int(index)), index);
    }

    // Header.
    std::copy_n(kSignature, sizeof kSignature, image.bytes.begin());
    image.setU16At(CompoundImage::MinorVersion, 0x003E);
    // Version 4 goes with 4096-byte sectors, version 3 with any other size.
    image.setU16At(CompoundImage::MajorVersion, sectorShift == 12 ? 4 : 3);
    // 0xFFFE marks little-endian byte order.
    image.setU16At(CompoundImage::ByteOrder, 0xFFFE);
    image.setU16At(CompoundImage::SectorShift, quint16(sectorShift));
    image.setU16At(CompoundImage::MiniSectorShift, quint16(miniSectorShift));
    // Written as 0 for 512-byte sectors and as the real count for any other size.
    image.setU32At(CompoundImage::DirectorySectorCount, sectorShift == 9 ? 0 : directoryCount);
    image.setU32At(CompoundImage::FatSectorCount, fatCount);
    image.setU32At(CompoundImage::FirstDirectorySector, image.directorySectors.first());
    image.setU32At(CompoundImage::MiniStreamCutoff, miniStreamCutoff);
    image.setU32At(CompoundImage::FirstMiniFatSector,
                   miniFatCount > 0 ? image.miniFatSectors.first() : CompoundImage::endOfChain);
    image.setU32At(CompoundImage::MiniFatSectorCount, miniFatCount);
    image.setU32At(CompoundImage::DifatSectorCount, difatCount);
    return image;
}
