/*
 * Decodes and checks the 512-byte header. parse() reads each field little-endian at a fixed
 * offset, treating bytes a short array lacks as zero; the loader calls hasSignature() then
 * isUsable(), and sectorSize() and sectorsInFile() give the geometry that tables and streams are
 * read with.
 */
#include "compoundheader.h"

#include <QtEndian>

#include <algorithm>

namespace {

const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

// Little-endian value at offset; bytes beyond the array read as zero.
quint32 valueAt(const QByteArray &bytes, int offset, int width)
{
    uchar raw[4] = {0, 0, 0, 0};
    for (int i = 0; i < width && offset + i < bytes.size(); ++i)
        raw[i] = uchar(bytes.at(offset + i));
    return qFromLittleEndian<quint32>(raw);
}

} // namespace

CompoundHeader::CompoundHeader()
    : signature(kSignature, sizeof kSignature)
    , sectorShift(9)
    , miniSectorShift(6)
    , fatSectorCount(0)
    , firstDirectorySector(0)
    , miniStreamCutoff(requiredMiniStreamCutoff)
    , firstMiniFatSector(0)
    , miniFatSectorCount(0)
    , firstDifatSector(0)
    , difatSectorCount(0)
{
    std::fill(std::begin(difat), std::end(difat), 0xFFFFFFFFu);
}

void CompoundHeader::parse(const QByteArray &bytes)
{
    signature = bytes.left(8);
    signature.append(8 - signature.size(), '\0');
    sectorShift = valueAt(bytes, 0x1E, 2);
    miniSectorShift = valueAt(bytes, 0x20, 2);
    fatSectorCount = valueAt(bytes, 0x2C, 4);
    firstDirectorySector = valueAt(bytes, 0x30, 4);
    miniStreamCutoff = valueAt(bytes, 0x38, 4);
    firstMiniFatSector = valueAt(bytes, 0x3C, 4);
    miniFatSectorCount = valueAt(bytes, 0x40, 4);
    firstDifatSector = valueAt(bytes, 0x44, 4);
    difatSectorCount = valueAt(bytes, 0x48, 4);
    for (int i = 0; i < difatSlots; ++i)
        difat[i] = valueAt(bytes, 0x4C + 4 * i, 4);
}

bool CompoundHeader::hasSignature() const
{
    return signature == QByteArray::fromRawData(kSignature, sizeof kSignature);
}

bool CompoundHeader::isUsable(quint32 fileSize) const
{
    // The cut-off must be exactly 4096 and the FAT non-empty. The next check needs, for example, a
    // FAT of 300 sectors to have at least 2 DIFAT sectors: 109 + 127 = 236 falls short, 109 + 2 *
    // 127 = 363 does not.
    if (miniStreamCutoff != requiredMiniStreamCutoff || fatSectorCount == 0)
        return false;
    // 64-bit so that a huge DIFAT count cannot wrap round to a small bound.
    if (fatSectorCount > quint32(difatSlots) &&
        quint64(fatSectorCount) > quint64(difatSectorCount) * difatPerSectorChecked + difatSlots)
        return false;
    if (fatSectorCount < quint32(difatSlots) && difatSectorCount != 0)
        return false;
    // Sector sizes from 128 bytes to 2^30 bytes, with mini sectors no larger.
    if (miniSectorShift > sectorShift || sectorShift < 7 || sectorShift > 30)
        return false;
    // A FAT that cannot lie in the file would only make us allocate for bytes that are not there.
    return fatSectorCount <= sectorsInFile(fileSize);
}

quint32 CompoundHeader::sectorsInFile(quint32 fileSize) const
{
    if (fileSize == 0 || sectorShift > 30)
        return 0;
    // Sector n starts at (n + 1) * S: for 1536 bytes and S = 512, sectors 0 and 1 start at 512 and
    // 1024, and (1536 - 1) / 512 gives 2.
    return (fileSize - 1) / sectorSize();
}
