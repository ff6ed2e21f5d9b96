#ifndef CORVALE_COMPOUNDHEADER_H
#define CORVALE_COMPOUNDHEADER_H

#include <QByteArray>
#include <QtGlobal>

// The 512-byte header of a compound file, as far as the reader uses it.
class CompoundHeader
{
public:
    static constexpr int byteSize = 512;
    static constexpr int difatSlots = 109;
    // Values per DIFAT sector counted by the header check, whatever the sector size.
    static constexpr quint32 difatPerSectorChecked = 127;
    static constexpr quint32 requiredMiniStreamCutoff = 4096;

    CompoundHeader();

    // Fills the members from the header bytes; bytes the array lacks read as zero.
    void parse(const QByteArray &bytes);

    bool hasSignature() const;
    // The header checks of an open, plus the bound that the FAT's sectors must lie in a file of fileSize bytes.
    bool isUsable(quint32 fileSize) const;

    // Shifts are clamped so that an unchecked header cannot make the shift undefined.
    quint32 sectorSize() const { return quint32(1) << qMin(sectorShift, 31u); }
    quint32 miniSectorSize() const { return quint32(1) << qMin(miniSectorShift, 31u); }
    // Sectors that start inside a file of fileSize bytes (sector n starts at (n + 1) * sectorSize()).
    quint32 sectorsInFile(quint32 fileSize) const;

    QByteArray signature;
    quint32 sectorShift;
    quint32 miniSectorShift;
    quint32 fatSectorCount;
    quint32 firstDirectorySector;
    quint32 miniStreamCutoff;
    quint32 firstMiniFatSector;
    quint32 miniFatSectorCount;
    quint32 firstDifatSector;
    quint32 difatSectorCount;
    quint32 difat[difatSlots];
};

#endif
