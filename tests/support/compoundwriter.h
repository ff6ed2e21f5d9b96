#ifndef CORVALE_COMPOUNDWRITER_H
#define CORVALE_COMPOUNDWRITER_H

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// A compound file made by CompoundWriter, together with where its parts lie, so that a test can damage it on
// purpose (cycles, bad links, bad header fields, truncation) before saving it.
class CompoundImage
{
public:
    // Header fields (offsets in the file).
    enum HeaderField {
        Signature = 0x00,
        MinorVersion = 0x18,
        MajorVersion = 0x1A,
        ByteOrder = 0x1C,
        SectorShift = 0x1E,
        MiniSectorShift = 0x20,
        DirectorySectorCount = 0x28,
        FatSectorCount = 0x2C,
        FirstDirectorySector = 0x30,
        MiniStreamCutoff = 0x38,
        FirstMiniFatSector = 0x3C,
        MiniFatSectorCount = 0x40,
        FirstDifatSector = 0x44,
        DifatSectorCount = 0x48,
        Difat = 0x4C,
    };
    // Fields of a directory record (offsets in the 128-byte record).
    enum EntryField {
        NameLength = 64,
        Type = 66,
        Colour = 67,
        LeftSibling = 68,
        RightSibling = 72,
        Child = 76,
        StartSector = 116,
        Size = 120,
        SizeHigh = 124,
    };
    enum EntryType { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

    static constexpr quint32 freeSector = 0xFFFFFFFF;
    static constexpr quint32 endOfChain = 0xFFFFFFFE;
    static constexpr quint32 fatMarker = 0xFFFFFFFD;
    static constexpr quint32 difatMarker = 0xFFFFFFFC;
    static constexpr quint32 noEntry = 0xFFFFFFFF;

    QByteArray bytes;
    quint32 sectorSize = 512;
    quint32 miniSectorSize = 64;
    QVector<quint32> fatSectors;
    QVector<quint32> difatSectors;
    QVector<quint32> directorySectors;
    QVector<quint32> miniFatSectors;
    QVector<quint32> miniStreamSectors;
    // Directory entry index by path ("Storage/Stream"); the root is "".
    QMap<QString, quint32> entryIndexes;

    // noEntry when the path names no entry; a leading "/" is ignored.
    quint32 entryIndex(const QString &path) const;
    quint32 entryCount() const;
    qint64 sectorOffset(quint32 sector) const;
    // Offset of directory record index in the file.
    qint64 entryOffset(quint32 index) const;

    quint32 u32At(qint64 offset) const;
    void setU32At(qint64 offset, quint32 value);
    void setU16At(qint64 offset, quint16 value);
    void setByteAt(qint64 offset, quint8 value);

    quint32 headerU32(HeaderField field) const;
    void setHeaderU32(HeaderField field, quint32 value);
    // For the 16-bit fields: versions, byte order and the two shifts.
    void setHeaderU16(HeaderField field, quint16 value);

    quint32 fatEntry(quint32 sector) const;
    void setFatEntry(quint32 sector, quint32 next);
    quint32 miniFatEntry(quint32 miniSector) const;
    void setMiniFatEntry(quint32 miniSector, quint32 next);
    // Links count sectors from first into one chain (first, first + 1, ..., end of chain). The sectors may lie
    // beyond the bytes, for streams that a sparse save fills with zeros; their FAT entries must lie in the FAT.
    void chainSectors(quint32 first, quint32 count);
    // The chain from start through the FAT or the mini FAT as written (stops at a marker or a repeat).
    QVector<quint32> fatChain(quint32 start) const;
    QVector<quint32> miniFatChain(quint32 start) const;

    // NameLength is 16-bit, Type and Colour one byte, the others 32-bit.
    quint32 entryField(quint32 index, EntryField field) const;
    void setEntryField(quint32 index, EntryField field, quint32 value);
    // Writes name as UTF-16 with its terminator and sets the name length to match.
    void setEntryName(quint32 index, const QString &name);
    quint32 startSector(const QString &path) const;

    void truncate(qint64 size);
    bool save(const QString &fileName) const;
    // Saves the bytes and extends the file to fileSize with a hole, which reads as zeros and takes no disk space:
    // files of several GiB for a test, made in no time.
    bool saveSparse(const QString &fileName, qint64 fileSize) const;

private:
    qint64 tableEntryOffset(const QVector<quint32> &sectors, quint32 n) const;
};

// Builds compound files with any set of named streams and storages: streams below the 4096-byte cut-off go to the
// mini stream, the others to whole sectors; the FAT grows past 109 sectors (with DIFAT sectors) when the content
// needs it or setMinimumFatSectors asks for it. The sibling trees are balanced red-black trees in the format's
// name order, so other readers accept the files.
class CompoundWriter
{
public:
    static constexpr quint32 miniStreamCutoff = 4096;

    // sectorShift 9 makes 512-byte sectors (version 3), 12 makes 4096-byte sectors (version 4); 7 to 30 work.
    // miniSectorShift 6 is the usual 64-byte mini sector; 0 to sectorShift work.
    explicit CompoundWriter(int sectorShift = 9, int miniSectorShift = 6);

    // Adds or replaces a stream; path is "Name" or "Storage/Name" (a leading "/" is ignored), missing storages are
    // made. Names are at most 31 UTF-16 units, without "/", and unique in their storage regardless of case.
    void addStream(const QString &path, const QByteArray &data);
    // Adds an (empty) storage and the storages above it.
    void addStorage(const QString &path);
    // Writes at least count FAT sectors (unused entries free), to make large FATs and DIFAT sectors cheaply.
    void setMinimumFatSectors(quint32 count);

    // Paths of the streams, in the order they were first added.
    QStringList streamPaths() const;
    QByteArray streamData(const QString &path) const;

    CompoundImage build() const;
    QByteArray bytes() const;
    bool save(const QString &fileName) const;

private:
    struct Node
    {
        QString name;
        bool storage = false;
        QByteArray data;
        int parent = -1;
        QVector<int> children;
        QHash<QString, int> childByName;
    };

    int findChild(int parent, const QString &name) const;
    int makePath(const QStringList &names, bool lastIsStorage);
    static QStringList splitPath(const QString &path);
    QString pathOf(int node) const;

    int sectorShift;
    int miniSectorShift;
    quint32 minimumFatSectors = 0;
    QVector<Node> nodes;
};

#endif
