#ifndef CORVALE_COMPOUNDFILEIMPL_H
#define CORVALE_COMPOUNDFILEIMPL_H

#include "compoundalloctable.h"
#include "compounddirectory.h"
#include "compoundheader.h"

#include <QByteArray>
#include <QtGlobal>

#include <fstream>
#include <vector>

class CompoundStreamImpl;

// The state of one compound file: the open file stream, its header, allocation tables and directory.
class CompoundFileImpl
{
public:
    explicit CompoundFileImpl(const QByteArray &fileName);
    ~CompoundFileImpl();
    CompoundFileImpl(const CompoundFileImpl &) = delete;
    CompoundFileImpl &operator=(const CompoundFileImpl &) = delete;

    // Opens the file (closing it first when open) and reads header, tables and directory; sets result.
    void load();
    void close();
    // A new stream state for the entry at path, or null when the path names no stream.
    CompoundStreamImpl *openStream(const QByteArray &path);

    // Reads the listed sectors one after another into buffer, up to maxlen bytes. Sector i of the list fills
    // bytes i * S to i * S + S - 1; bytes the file does not supply are zero. A sector that starts beyond the end
    // of the file ends the read. Answers the number of bytes taken from the file.
    quint32 readSectors(const std::vector<quint32> &list, char *buffer, quint32 maxlen);
    quint32 readSector(quint32 n, char *buffer, quint32 maxlen);
    // The same for mini sectors, s bytes each, found through the mini stream's chain. A mini sector beyond the
    // mini stream ends the read.
    quint32 readMiniSectors(const std::vector<quint32> &list, char *buffer, quint32 maxlen);
    quint32 readMiniSector(quint32 m, char *buffer, quint32 maxlen);
    // Where mini sector m lies in the file; false when it lies beyond the mini stream.
    bool miniSectorOffset(quint32 m, quint64 &offset) const;
    // Copies length bytes from offset of the file into data; what lies beyond the file or cannot be read is zero.
    // Answers the number of bytes taken from the file.
    quint32 readBytes(quint64 offset, char *data, quint32 length);

    // Sectors that start inside the file: no chain of distinct sectors can be longer.
    quint32 sectorsInFile() const;
    // Mini sectors that the mini stream holds: no chain of distinct mini sectors can be longer.
    quint32 miniSectorsInStream() const;
    // True while the file is open and no read of it has failed.
    bool readable() const;

    QByteArray fileName;
    std::ifstream file;
    int result;
    bool opened;
    quint32 fileSize;
    CompoundHeader header;
    CompoundDirectory directory;
    CompoundAllocTable fat;
    CompoundAllocTable miniFat;
    std::vector<quint32> miniStreamChain;

private:
    quint32 readSectorList(const quint32 *list, std::size_t count, char *buffer, quint32 maxlen);
    quint32 readMiniSectorList(const quint32 *list, std::size_t count, char *buffer, quint32 maxlen);
    // The sectors that hold the first fatLength bytes of the FAT.
    std::vector<quint32> fatSectorList(quint32 fatLength);
    // Bytes of an allocation table that describe units 0 to units - 1, in whole pages.
    static quint64 tableBytes(quint32 units);
    // Fills table with the first length bytes of the listed sectors.
    void readTable(const std::vector<quint32> &sectors, quint32 length, CompoundAllocTable &table);
    // Loads the directory from the first length bytes of the listed sectors, a piece at a time.
    void readDirectory(const std::vector<quint32> &sectors, quint32 length);

    // Where the file stream stands, so that sequential reads need no seek (a seek drops the stream's buffer).
    quint64 filePosition;
};

#endif
