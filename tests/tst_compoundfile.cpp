/*
 * Tests the compound file reader: CompoundFile::open checks the header and loads the FAT, mini
 * FAT, directory and mini stream chain into impl, and CompoundStream then finds a slash-separated
 * path there and reads the stream's chain of sectors or mini sectors. Test files come from
 * CompoundWriter, either as plain bytes or as a CompoundImage whose header, FAT, mini FAT and
 * directory fields a Damage function alters before saving, so each case starts from a known
 * layout. The cases cover open results, header bounds, piecewise reads, name and path matching,
 * broken chains and links, truncated and sparse files, reopening, and agreement with olefile and
 * gsf. A stream fails until its file has been opened.
 */
#include "compoundfile.h"
#include "compoundfileimpl.h"
#include "compoundheader.h"
#include "compoundstreamimpl.h"
#include "compoundwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Damage = std::function<void(CompoundImage &)>;
using Streams = QMap<QByteArray, QByteArray>;
// Both aliases are declared as metatypes so they can be QTest data columns: a Damage edits a built
// CompoundImage in place before it is saved, and Streams maps each stream path to the bytes it
// should hold.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Streams)

namespace {

// Chain end and no-sibling markers taken from CompoundImage, so Damage functions write the same
// values the writer uses.
const quint32 kEnd = CompoundImage::endOfChain;
const quint32 kNone = CompoundImage::noEntry;

// Deterministic bytes that differ from one position and one seed to the next.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // Byte i is (7i + 13·seed + i/251) mod 256; size 3 with seed 1 gives 13, 20, 27. Without the
    // i/251 term bytes 0 and 512 would be equal, since 7 × 512 is a multiple of 256; with it they
    // are 13 and 15, so the first bytes of two sectors of one stream differ.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 13 + i / 251) & 0xFF);
    return bytes;
}

// Stores a little-endian value of width bytes at offset.
void put(QByteArray &bytes, int offset, quint32 value, int width = 4)
{
    char raw[4];
    qToLittleEndian<quint32>(value, raw);
    // Only the low width bytes of the little-endian form are copied and the array keeps its size:
    // width 2 stores a 16-bit field, 9 as 09 00.
    bytes.replace(offset, width, raw, width);
}

QByteArray zeros(int size)
{
    return QByteArray(size, '\0');
}

QString sha1(const QByteArray &bytes)
{
    // Lower-case hex digits, the form Python's hexdigest prints, so olefileAgrees can compare its
    // lines as text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// A file with streams of both sizes, storages two deep and a directory of several sectors. With 512-byte sectors:
// 27 entries (7 directory sectors), 43 mini sectors (mini FAT 1 sector, mini stream 6), "Big" 10 sectors; sectors
// in file order: FAT 0, directory 1-7, mini FAT 8, mini stream 9-14, "Big" 15-24; 26 * 512 = 13312 bytes.
CompoundWriter sampleWriter()
{
    CompoundWriter writer;
    // 1000 bytes, under the 4096 cut-off: 16 mini sectors at the start of the mini stream.
    writer.addStream(QStringLiteral("Small"), pattern(1000, 1));
    // Twenty 50-byte streams S00 to S19, one mini sector each, make the root's sibling tree wide
    // enough to spread the directory over several sectors.
    for (int i = 0; i < 20; ++i)
        writer.addStream(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), pattern(50, 10 + i));
    writer.addStream(QStringLiteral("Store/Inner"), pattern(300, 2));
    writer.addStream(QStringLiteral("Store/Sub/Leaf"), pattern(70, 3));
    // 5000 bytes, over the cut-off: ten 512-byte sectors, the last 120 bytes of them padding.
    writer.addStream(QStringLiteral("Big"), pattern(5000, 4));
    return writer;
}

CompoundWriter chromatogramWriter(int sectorShift = 9)
{
    // sectorShift gives sectors of 2^shift bytes, 512 by default. Only Raw_data is over the
    // 4096-byte cut-off and takes sectors; the other three lie in the mini stream.
    CompoundWriter writer(sectorShift);
    writer.addStream(QStringLiteral("Raw_data"), pattern(80000, 5));
    writer.addStream(QStringLiteral("Time"), pattern(8, 6));
    writer.addStream(QStringLiteral("Table"), pattern(1234, 7));
    writer.addStream(QStringLiteral("Passport"), pattern(300, 8));
    return writer;
}

Streams streamsOf(const CompoundWriter &writer)
{
    Streams streams;
    // Keys are the Latin-1 bytes of the writer's paths, with '/' between storage and stream names,
    // the form CompoundStream takes.
    for (const QString &path : writer.streamPaths())
        streams.insert(path.toLatin1(), writer.streamData(path));
    return streams;
}

// The first root-level entry of image that has no sibling links.
quint32 rootLeaf(const CompoundImage &image)
{
    for (auto it = image.entryIndexes.cbegin(); it != image.entryIndexes.cend(); ++it) {
        // Skips the root's empty name and anything inside a storage, leaving only entries directly
        // under the root.
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('/')))
            continue;
        // An entry with neither sibling link is a leaf of the root's sibling tree, so pointing one
        // of its links elsewhere makes a cycle without cutting any entry off.
        if (image.entryField(it.value(), CompoundImage::LeftSibling) == kNone &&
            image.entryField(it.value(), CompoundImage::RightSibling) == kNone)
            return it.value();
    }
    return kNone;
}

// Bytes this process has taken from files through read calls so far (Linux); -1 where that is not known.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    const int at = text.indexOf("rchar:");
    // rchar counts bytes returned by read calls from every source, this read of the counter itself
    // included.
    return at < 0 ? -1 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

} // namespace

class TestCompoundFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void openResult_data();
    void openResult();
    void nonAsciiFileName();
    void headerCheck_data();
    void headerCheck();
    void failedHeaderReadStaysFailed();

    void readWholeStreams_data();
    void readWholeStreams();
    void unitChoice_data();
    void unitChoice();
    void readPieces_data();
    void readPieces();
    void readWithoutBuffer();
    void failedHandles();

    void findPaths_data();
    void findPaths();
    void entryNames_data();
    void entryNames();
    void invalidEntries_data();
    void invalidEntries();
    void siblingOrder();

    void chainDamage_data();
    void chainDamage();
    void emptyDirectory();
    void directoryDamage_data();
    void directoryDamage();
    void degenerateSiblingList_data();
    void degenerateSiblingList();
    void surplusDifatSectors_data();
    void surplusDifatSectors();
    void suppliedBytes_data();
    void suppliedBytes();
    void tablesBoundedByTheFile_data();
    void tablesBoundedByTheFile();
    void readCostsWhatIsAsked_data();
    void readCostsWhatIsAsked();
    void reopen();

    void olefileAgrees_data();
    void olefileAgrees();
    void readsGsfFiles_data();
    void readsGsfFiles();

private:
    QString save(const QByteArray &bytes);
    static QByteArray readStream(CompoundFile &file, const QByteArray &path, quint32 maxlen);

    // Holds every saved file; saved numbers the names, and is shared with the pipe, sparse and gsf
    // files, so no two files of one run collide.
    QTemporaryDir temp;
    int saved = 0;
};

void TestCompoundFile::initTestCase()
{
    QVERIFY(temp.isValid());
}

QString TestCompoundFile::save(const QByteArray &bytes)
{
    const QString name = temp.filePath(QStringLiteral("f%1.stg").arg(++saved));
    QFile file(name);
    // An empty name means the bytes were not all written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return name;
}

QByteArray TestCompoundFile::readStream(CompoundFile &file, const QByteArray &path, quint32 maxlen)
{
    CompoundStream stream(&file, path);
    if (stream.fail())
        return QByteArray();
    // Pre-filled with 0x55 so bytes the read did not write stand out, then cut to the count
    // returned; a failed lookup gives an empty array.
    QByteArray bytes(int(maxlen), '\x55');
    const quint32 n = stream.read(bytes.data(), maxlen);
    bytes.truncate(int(n));
    return bytes;
}

// Each row names what sits at the path (a file with the given bytes, nothing, a folder or a named
// pipe) and the result open must report: 0 opened, 1 nothing that opens as a file, 2 no signature,
// 3 a header that is refused.
void TestCompoundFile::openResult_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");

    // The chromatogram file as the writer makes it; header32, header16 and the signature rows each
    // change one thing in it.
    const QByteArray sound = chromatogramWriter().bytes();
    // Builds the writer's image, runs damage on it and returns the altered bytes, so a row can
    // break exactly one field.
    auto patched = [](const CompoundWriter &writer, const Damage &damage) {
        CompoundImage image = writer.build();
        damage(image);
        return image.bytes;
    };
    auto header32 = [&](CompoundImage::HeaderField field, quint32 value) {
        return patched(chromatogramWriter(), [=](CompoundImage &i) { i.setHeaderU32(field, value); });
    };
    auto header16 = [&](CompoundImage::HeaderField field, quint16 value) {
        return patched(chromatogramWriter(), [=](CompoundImage &i) { i.setHeaderU16(field, value); });
    };
    // Forces the FAT to at least count sectors. The rows that keep the writer's own bytes open, so
    // the DIFAT count it writes for 108, 236 and 237 FAT sectors is one the reader accepts.
    auto withFatSectors = [](quint32 count) {
        CompoundWriter writer = chromatogramWriter();
        writer.setMinimumFatSectors(count);
        return writer;
    };
    // Shift 7 gives 128-byte sectors, the smallest the header check accepts.
    CompoundWriter smallSectors(7);
    smallSectors.addStream(QStringLiteral("Raw_data"), pattern(5000, 1));
    // The second argument is the mini sector shift: 0 makes one-byte mini sectors, and 9 with 9
    // makes them as large as the 512-byte sectors.
    CompoundWriter byteMiniSectors(9, 0);
    byteMiniSectors.addStream(QStringLiteral("Time"), pattern(100, 1));
    CompoundWriter equalShifts(9, 9);
    equalShifts.addStream(QStringLiteral("Time"), pattern(100, 1));
    // 13312 bytes: sectors 0 to 24 start inside the file.
    const QByteArray sample = sampleWriter().bytes();
    // Bytes 0 and 7 are the two ends of the eight-byte signature; changing either must give result
    // 2.
    QByteArray badFirst = sound;
    badFirst[0] = '\xD1';
    QByteArray badLast = sound;
    badLast[7] = '\xE2';

    QTest::newRow("sound file") << "file" << sound << 0;
    QTest::newRow("4096-byte sectors") << "file" << chromatogramWriter(12).bytes() << 0;
    QTest::newRow("128-byte sectors") << "file" << smallSectors.bytes() << 0;
    QTest::newRow("one-byte mini sectors") << "file" << byteMiniSectors.bytes() << 0;
    QTest::newRow("mini sectors as large as sectors") << "file" << equalShifts.bytes() << 0;
    // Result 1 when nothing at the path opens as a regular file: a missing name, a folder or a
    // named pipe. Opening the pipe for reading would wait for a writer, so the test would hang.
    QTest::newRow("missing file") << "missing" << QByteArray() << 1;
    QTest::newRow("folder") << "folder" << QByteArray() << 1;
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << "pipe" << QByteArray() << 1;
#endif
    // Result 2 when the first eight bytes are not the signature, including a file too short to
    // hold them.
    QTest::newRow("empty file") << "file" << QByteArray() << 2;
    QTest::newRow("text file") << "file" << QByteArray("hello, world") << 2;
    QTest::newRow("first signature byte wrong") << "file" << badFirst << 2;
    QTest::newRow("last signature byte wrong") << "file" << badLast << 2;
    // Result 3 when the signature is there but the header is refused, here because the file ends
    // right after it.
    QTest::newRow("signature alone") << "file" << sound.left(8) << 3;
    // The mini stream cut-off must be exactly 4096; one less, one more and zero are all refused.
    QTest::newRow("cut-off 4095") << "file" << header32(CompoundImage::MiniStreamCutoff, 4095) << 3;
    QTest::newRow("cut-off 4097") << "file" << header32(CompoundImage::MiniStreamCutoff, 4097) << 3;
    QTest::newRow("cut-off 0") << "file" << header32(CompoundImage::MiniStreamCutoff, 0) << 3;
    QTest::newRow("no FAT sector") << "file" << header32(CompoundImage::FatSectorCount, 0) << 3;
    // 109 header slots hold up to 109 FAT sectors, so 108 need no DIFAT sector and claiming one is
    // refused, while 109 with a surplus of 7 still opens.
    QTest::newRow("108 FAT sectors, 1 DIFAT sector") << "file" << patched(withFatSectors(108), [](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::DifatSectorCount, 1);
    }) << 3;
    QTest::newRow("108 FAT sectors, no DIFAT sector") << "file" << withFatSectors(108).bytes() << 0;
    QTest::newRow("109 FAT sectors, 7 DIFAT sectors") << "file" << patched(withFatSectors(109), [](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::DifatSectorCount, 7);
    }) << 0;
    // 109 + 127 = 236 FAT sectors is as many as one DIFAT sector can add; 237 needs a second.
    QTest::newRow("236 FAT sectors, 1 DIFAT sector") << "file" << withFatSectors(236).bytes() << 0;
    QTest::newRow("237 FAT sectors, 1 DIFAT sector") << "file" << patched(withFatSectors(237), [](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::DifatSectorCount, 1);
    }) << 3;
    QTest::newRow("237 FAT sectors, 2 DIFAT sectors") << "file" << withFatSectors(237).bytes() << 0;
    // 110 FAT sectors are one more than the header slots hold, so a DIFAT count of 0 is refused.
    QTest::newRow("110 FAT sectors, no DIFAT sector") << "file" << patched(withFatSectors(110), [](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::DifatSectorCount, 0);
    }) << 3;
    // Shifts below 7 or above 30 are refused, 0xFFFF, the largest 16-bit value, included.
    QTest::newRow("sector shift 6") << "file" << header16(CompoundImage::SectorShift, 6) << 3;
    QTest::newRow("sector shift 31") << "file" << header16(CompoundImage::SectorShift, 31) << 3;
    QTest::newRow("sector shift 65535") << "file" << header16(CompoundImage::SectorShift, 0xFFFF) << 3;
    // Mini sectors larger than sectors are refused; a mini shift of 0 is accepted.
    QTest::newRow("mini sector shift above sector shift")
        << "file" << header16(CompoundImage::MiniSectorShift, 10) << 3;
    QTest::newRow("mini sector shift 0") << "file" << header16(CompoundImage::MiniSectorShift, 0) << 0;
    // A 1 GiB sector cannot start inside a file of this size, so neither can the FAT.
    QTest::newRow("sector shift 30 in a small file") << "file" << header16(CompoundImage::SectorShift, 30) << 3;
    QTest::newRow("FAT of as many sectors as the file holds")
        << "file"
        << patched(sampleWriter(), [](CompoundImage &i) { i.setHeaderU32(CompoundImage::FatSectorCount, 25); }) << 0;
    // A 26th FAT sector would be sector 25, starting at 26 × 512 = 13312, exactly the end of the
    // file, so the count is refused.
    QTest::newRow("FAT one sector larger than the file holds")
        << "file"
        << patched(sampleWriter(), [](CompoundImage &i) { i.setHeaderU32(CompoundImage::FatSectorCount, 26); }) << 3;
    // Cutting 511 bytes leaves 12801: sector 24 still starts at 25 × 512 = 12800, inside the file,
    // so a partial last sector opens.
    QTest::newRow("last sector partly in the file") << "file" << sample.left(sample.size() - 511) << 0;
    // The same cut file with a FAT count of 26 is refused: the cut only brings the end closer, so
    // sector 25 stays outside.
    QTest::newRow("FAT count past the last partial sector") << "file" << patched(sampleWriter(), [](CompoundImage &i) {
        i.truncate(i.bytes.size() - 511);
        i.setHeaderU32(CompoundImage::FatSectorCount, 26);
    }) << 3;
    // 300 bytes end before sector 0, which starts at 512, so the header is refused; with 128-byte
    // sectors a 384-byte file opens, as failedHeaderReadStaysFailed shows.
    QTest::newRow("file cut inside the header") << "file" << sound.left(300) << 3;
}

// The result is 0 before any open and the row's value after it; open returns true only for 0 and
// impl->opened agrees. A second open on the same object must give the same answer.
void TestCompoundFile::openResult()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);

    // This name is never created, so it makes the missing-file row.
    QString name = temp.filePath(QStringLiteral("missing.stg"));
    if (kind == QLatin1String("file"))
        name = save(bytes);
    if (kind == QLatin1String("folder")) {
        name = temp.filePath(QStringLiteral("folder.stg"));
        QVERIFY(QDir().mkpath(name));
    }
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("pipe")) {
        // mkfifo fails on an existing name, so each pipe takes a fresh number.
        name = temp.filePath(QStringLiteral("pipe%1.stg").arg(++saved));
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    }
#endif
    CompoundFile file(QFile::encodeName(name));
    QCOMPARE(file.result(), 0);
    QCOMPARE(file.open(), expected == 0);
    QCOMPARE(file.result(), expected);
    QCOMPARE(file.impl->opened, expected == 0);
    // Opening again gives the same answer.
    QCOMPARE(file.open(), expected == 0);
    QCOMPARE(file.result(), expected);
}

void TestCompoundFile::nonAsciiFileName()
{
    // The name reaches the reader as the 8-bit bytes the file system uses.
    const QString name = temp.filePath(QStringLiteral("\u0445\u0440\u043E\u043C \u00E9.stg"));
    QVERIFY(chromatogramWriter().save(name));
    CompoundFile file(QFile::encodeName(name));
    QVERIFY(file.open());
    QCOMPARE(readStream(file, "Time", 8), pattern(8, 6));
}

// Rows drive CompoundHeader::isUsable directly, without a file; most pass a file size of
// 0xF0000000 so that only the field the row changes can refuse the header.
void TestCompoundFile::headerCheck_data()
{
    QTest::addColumn<quint32>("cutoff");
    QTest::addColumn<quint32>("fatSectors");
    QTest::addColumn<quint32>("difatSectors");
    QTest::addColumn<quint32>("sectorShift");
    QTest::addColumn<quint32>("miniSectorShift");
    QTest::addColumn<quint32>("fileSize");
    QTest::addColumn<bool>("usable");

    const quint32 big = 0xF0000000;
    // 1536 bytes hold the header and two 512-byte sectors, so the one FAT sector, at 512, starts
    // inside.
    QTest::newRow("usual") << 4096u << 1u << 0u << 9u << 6u << 1536u << true;
    QTest::newRow("cut-off 4095") << 4095u << 1u << 0u << 9u << 6u << big << false;
    QTest::newRow("cut-off 4097") << 4097u << 1u << 0u << 9u << 6u << big << false;
    QTest::newRow("no FAT") << 4096u << 0u << 0u << 9u << 6u << big << false;
    // 108 FAT sectors fit the 109 header slots, so a DIFAT sector is refused; 109 with 1000 is
    // accepted, so a surplus is allowed once the slots are full.
    QTest::newRow("108 FAT, 1 DIFAT") << 4096u << 108u << 1u << 9u << 6u << big << false;
    QTest::newRow("109 FAT, 1000 DIFAT") << 4096u << 109u << 1000u << 9u << 6u << big << true;
    QTest::newRow("236 FAT, 1 DIFAT") << 4096u << 236u << 1u << 9u << 6u << big << true;
    // 237 = 109 + 127 + 1, one more than a single DIFAT sector adds.
    QTest::newRow("237 FAT, 1 DIFAT") << 4096u << 237u << 1u << 9u << 6u << big << false;
    // 127 per DIFAT sector even when a 4096-byte sector holds 1023 numbers.
    QTest::newRow("237 FAT, 1 DIFAT, 4096-byte sectors") << 4096u << 237u << 1u << 12u << 6u << big << false;
    // 33818641 * 127 = 2^32 + 111: in 32 bits the bound would wrap round to 220.
    QTest::newRow("huge DIFAT count does not wrap") << 4096u << 1000u << 33818641u << 9u << 6u << big << true;
    QTest::newRow("sector shift 6") << 4096u << 1u << 0u << 6u << 6u << big << false;
    // 7 and 30 are the ends of the accepted range: 128-byte to 1 GiB sectors.
    QTest::newRow("sector shift 7") << 4096u << 1u << 0u << 7u << 6u << big << true;
    QTest::newRow("sector shift 30") << 4096u << 1u << 0u << 30u << 6u << big << true;
    QTest::newRow("sector shift 31") << 4096u << 1u << 0u << 31u << 6u << big << false;
    QTest::newRow("mini shift above sector shift") << 4096u << 1u << 0u << 9u << 10u << big << false;
    // The mini shift may equal the sector shift or be 0; only one above it is refused.
    QTest::newRow("mini shift equal to sector shift") << 4096u << 1u << 0u << 9u << 9u << big << true;
    QTest::newRow("mini shift 0") << 4096u << 1u << 0u << 9u << 0u << big << true;
    // Sector n starts at (n + 1) * 2^shift and must start before the end of the file.
    QTest::newRow("1 GiB sector starting at the end") << 4096u << 1u << 0u << 30u << 6u << 0x40000000u << false;
    // 2^30 + 1 bytes: sector 0 starts at 2^30, one byte before the end.
    QTest::newRow("1 GiB sector with one byte") << 4096u << 1u << 0u << 30u << 6u << 0x40000001u << true;
    // Three FAT sectors start at 512, 1024 and 1536, all below 2048; a fourth would start at 2048,
    // the end, so it needs a 2049-byte file.
    QTest::newRow("3 FAT sectors in 2048 bytes") << 4096u << 3u << 0u << 9u << 6u << 2048u << true;
    QTest::newRow("4 FAT sectors in 2048 bytes") << 4096u << 4u << 0u << 9u << 6u << 2048u << false;
    QTest::newRow("4 FAT sectors in 2049 bytes") << 4096u << 4u << 0u << 9u << 6u << 2049u << true;
    // With no bytes, no sector can start inside the file.
    QTest::newRow("empty file") << 4096u << 1u << 0u << 9u << 6u << 0u << false;
}

// Writes only the row's fields into a zeroed 512-byte header after the signature, plus a marker in
// the last DIFAT slot, then checks that parse reads those fields and that isUsable gives the row's
// verdict.
void TestCompoundFile::headerCheck()
{
    QFETCH(quint32, cutoff);
    QFETCH(quint32, fatSectors);
    QFETCH(quint32, difatSectors);
    QFETCH(quint32, sectorShift);
    QFETCH(quint32, miniSectorShift);
    QFETCH(quint32, fileSize);
    QFETCH(bool, usable);

    QByteArray bytes(512, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    bytes.replace(0, 8, signature, 8);
    put(bytes, 0x1E, quint16(sectorShift), 2);
    put(bytes, 0x20, quint16(miniSectorShift), 2);
    put(bytes, 0x2C, fatSectors);
    put(bytes, 0x38, cutoff);
    put(bytes, 0x48, difatSectors);
    // 0x4C + 4 × 108 = 0x1FC, the header's last four bytes: the 109th DIFAT slot, read back as
    // difat[108].
    put(bytes, 0x4C + 4 * 108, 0x01020304);
    CompoundHeader header;
    header.parse(bytes);
    QVERIFY(header.hasSignature());
    QCOMPARE(header.sectorShift, sectorShift);
    QCOMPARE(header.miniStreamCutoff, cutoff);
    QCOMPARE(header.difat[108], 0x01020304u);
    QCOMPARE(header.isUsable(fileSize), usable);
}

void TestCompoundFile::failedHeaderReadStaysFailed()
{
    // 384 bytes with 128-byte sectors: sector 1 (bytes 256 to 383) lies in the file, but the 512-byte header read
    // already failed, so the one FAT sector reads as zeros: 32 entries of 0, not the header's 0xFF bytes.
    QByteArray bytes(384, '\xFF');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    bytes.replace(0, 8, signature, 8);
    // Shift 7 gives 128-byte sectors, so directory sector 0 starts at 128 and FAT sector 1, named
    // by DIFAT slot 0, at 256, both inside the 384 bytes.
    put(bytes, 0x1E, 7, 2);
    put(bytes, 0x20, 6, 2);
    put(bytes, 0x2C, 1);
    put(bytes, 0x30, 0);
    put(bytes, 0x38, 4096);
    put(bytes, 0x3C, kEnd);
    put(bytes, 0x48, 0);
    put(bytes, 0x4C, 1);
    CompoundFile file(QFile::encodeName(save(bytes)));
    QVERIFY(file.open());
    QCOMPARE(file.impl->fat.count(), 32u);
    QCOMPARE(file.impl->fat.entries, std::vector<quint32>(32, 0));
    // The directory chain from sector 0 is [0] (entry 0 links back to 0): one zero sector, no valid entry.
    QCOMPARE(file.impl->directory.entryCount(), 1u);
    // A 128-byte sector holds exactly one 128-byte directory record, all zeros here, which is not
    // valid, so not even the root opens.
    QVERIFY(!file.impl->directory.entry(0)->valid);
    QVERIFY(CompoundStream(&file, "/").fail());
}

// Each row pairs a writer's bytes with every path and data it wrote; the writers vary sector size,
// mini sector size, stream sizes near the boundaries, nesting depth, sibling count and FAT size.
void TestCompoundFile::readWholeStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Streams>("streams");

    auto row = [](const char *name, const CompoundWriter &writer) {
        QTest::newRow(name) << writer.bytes() << streamsOf(writer);
    };
    row("chromatogram", chromatogramWriter());
    row("chromatogram, 4096-byte sectors", chromatogramWriter(12));
    row("sample with storages", sampleWriter());

    CompoundWriter sizes;
    // Sizes on both sides of the 64-byte mini sector and of the 4096 cut-off, plus an empty stream
    // that must still open and read nothing.
    for (int size : {0, 1, 63, 64, 65, 4095, 4096, 4097, 8192})
        sizes.addStream(QStringLiteral("Size%1").arg(size), pattern(size, size));
    row("sizes around the cut-off", sizes);

    CompoundWriter smallSectors(7);
    smallSectors.addStream(QStringLiteral("Raw_data"), pattern(5000, 1));
    smallSectors.addStream(QStringLiteral("Time"), pattern(100, 2));
    row("128-byte sectors", smallSectors);

    CompoundWriter byteMini(9, 0);
    // With one-byte mini sectors a 4095-byte stream takes 4095 mini sectors.
    for (int size : {1, 100, 4095, 4096})
        byteMini.addStream(QStringLiteral("Size%1").arg(size), pattern(size, size));
    row("one-byte mini sectors", byteMini);

    CompoundWriter equalShifts(12, 12);
    equalShifts.addStream(QStringLiteral("A"), pattern(100, 1));
    equalShifts.addStream(QStringLiteral("B"), pattern(4000, 2));
    row("mini sectors as large as sectors", equalShifts);

    CompoundWriter nested;
    nested.addStream(QStringLiteral("A/B/C/D/Deep"), pattern(5000, 1));
    nested.addStream(QStringLiteral("A/B/Mid"), pattern(10, 2));
    nested.addStream(QStringLiteral("A/Top"), pattern(4100, 3));
    // An empty storage is an entry no stream path names; lookups of its siblings must still work.
    nested.addStorage(QStringLiteral("Empty"));
    row("nested storages", nested);

    CompoundWriter many;
    for (int i = 0; i < 300; ++i)
        many.addStream(QStringLiteral("Stream%1").arg(i), pattern(i * 37 % 9000, i));
    row("300 siblings", many);

    CompoundWriter forcedFat = chromatogramWriter();
    // 240 FAT sectors are 131 more than the 109 header slots, so two DIFAT sectors of 127 slots
    // each are needed.
    forcedFat.setMinimumFatSectors(240);
    row("240 FAT sectors, 2 DIFAT sectors", forcedFat);

    // 14000 sectors need more than 109 FAT sectors, the last ones listed in a DIFAT sector.
    CompoundWriter large = chromatogramWriter();
    // 14000 sectors need 14000 / 128 = 109.4, so 110 FAT sectors of 128 links for this stream
    // alone.
    large.addStream(QStringLiteral("Large"), pattern(14000 * 512, 9));
    row("FAT of more than 109 sectors", large);
}

// For each stream the lookup must succeed, size and available must equal its length, one read of
// that length returns it whole, and available then drops to 0. fileSize must equal the number of
// bytes saved.
void TestCompoundFile::readWholeStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Streams, streams);

    CompoundFile file(QFile::encodeName(save(bytes)));
    QVERIFY(file.open());
    QCOMPARE(file.impl->fileSize, quint32(bytes.size()));
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        CompoundStream stream(&file, it.key());
        QVERIFY2(!stream.fail(), it.key().constData());
        QCOMPARE(stream.size(), quint32(it.value().size()));
        QCOMPARE(stream.available(), quint32(it.value().size()));
        // Filled with 0x55 so a byte the read left unwritten cannot match the expected data by
        // chance.
        QByteArray data(it.value().size(), '\x55');
        QCOMPARE(stream.read(data.data(), stream.size()), stream.size());
        QVERIFY2(data == it.value(), it.key().constData());
        QCOMPARE(stream.available(), 0u);
    }
}

// Streams under 4096 bytes take 64-byte mini sectors, rounded up: 4095 bytes take 64, 1 byte takes
// 1, and 0 takes none. From 4096 bytes they take whole sectors: 4096 / 512 = 8, and in 4096-byte
// sectors 4096 takes 1 and 4097 takes 2. The cut-off does not move with the sector size.
void TestCompoundFile::unitChoice_data()
{
    QTest::addColumn<int>("sectorShift");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mini");
    QTest::addColumn<int>("units");

    QTest::newRow("4095 bytes: 64 mini sectors") << 9 << 4095 << true << 64;
    QTest::newRow("4096 bytes: 8 sectors") << 9 << 4096 << false << 8;
    QTest::newRow("1 byte: 1 mini sector") << 9 << 1 << true << 1;
    QTest::newRow("empty: no unit") << 9 << 0 << true << 0;
    QTest::newRow("4096 bytes in 4096-byte sectors: 1 sector") << 12 << 4096 << false << 1;
    QTest::newRow("4097 bytes in 4096-byte sectors: 2 sectors") << 12 << 4097 << false << 2;
    QTest::newRow("4095 bytes with 4096-byte sectors: 64 mini sectors") << 12 << 4095 << true << 64;
}

void TestCompoundFile::unitChoice()
{
    QFETCH(int, sectorShift);
    QFETCH(int, size);
    QFETCH(bool, mini);
    QFETCH(int, units);

    // Other goes first, so Target does not start at unit 0 and the expected start is checked.
    CompoundWriter writer(sectorShift);
    writer.addStream(QStringLiteral("Other"), pattern(70, 1));
    writer.addStream(QStringLiteral("Target"), pattern(size, 2));
    CompoundImage image = writer.build();
    const quint32 start = image.startSector(QStringLiteral("Target"));
    // A mini unit is 64 bytes, from the writer's default mini shift; a sector unit is the image's
    // sector size.
    const quint32 unit = mini ? 64 : image.sectorSize;
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    CompoundStream stream(&file, "Target");
    QVERIFY(!stream.fail());
    std::vector<quint32> expected;
    for (int k = 0; k < units; ++k)
        expected.push_back(start + quint32(k));
    // The writer lays each chain out in consecutive units, so the chain is start, start + 1 and so
    // on for units entries; an empty stream has an empty chain.
    QCOMPARE(stream.impl->chain, expected);
    // capacity is the chain length times the unit size: 64 × 64 = 4096 for a 4095-byte stream.
    QCOMPARE(stream.impl->capacity(), quint32(units) * unit);
    // The mini stream starts with "Other" (2 mini sectors), so a mini chain starts at 2; a sector chain lies
    // after the mini stream.
    if (mini && units > 0)
        QCOMPARE(start, 2u);
    QByteArray data(size, '\0');
    QCOMPARE(stream.read(data.data(), quint32(size)), quint32(size));
    QCOMPARE(data, pattern(size, 2));
}

// Each row gives the sizes of successive reads and what each must return. Returns are capped by
// the chain's capacity, not by the stream size, so reads past the size yield the last unit's
// padding.
void TestCompoundFile::readPieces_data()
{
    QTest::addColumn<int>("sectorShift");
    QTest::addColumn<int>("miniSectorShift");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<quint32>>("asks");
    QTest::addColumn<QVector<quint32>>("counts");

    using V = QVector<quint32>;
    // 100 bytes in 64-byte mini sectors: a chain of 2 units holds 128 bytes.
    QTest::newRow("mini: exactly the size") << 9 << 6 << 100 << V{100} << V{100};
    QTest::newRow("mini: more than the size") << 9 << 6 << 100 << V{1000} << V{128};
    QTest::newRow("mini: second read continues") << 9 << 6 << 100 << V{40, 60, 1} << V{40, 60, 1};
    // 30 bytes, then the 128 − 30 = 98 left in the chain, then nothing.
    QTest::newRow("mini: pieces past the end") << 9 << 6 << 100 << V{30, 1000, 5} << V{30, 98, 0};
    QTest::newRow("mini: zero-length read") << 9 << 6 << 100 << V{0, 100} << V{0, 100};
    // 5000 bytes in 512-byte sectors: 10 sectors hold 5120 bytes.
    QTest::newRow("sectors: exactly the size") << 9 << 6 << 5000 << V{5000} << V{5000};
    QTest::newRow("sectors: more than the size") << 9 << 6 << 5000 << V{1000000} << V{5120};
    // 1 + 511 + 2 + 700 = 1214 bytes read, leaving 5120 − 1214 = 3906 for the last ask of 5000.
    QTest::newRow("sectors: odd pieces") << 9 << 6 << 5000 << V{1, 511, 2, 700, 5000} << V{1, 511, 2, 700, 3906};
    // 4096 bytes fill exactly 8 sectors, so capacity equals size and the fifth read, after all
    // 4096 bytes, returns 0.
    QTest::newRow("sectors: one byte at a time") << 9 << 6 << 4096 << V{1, 1, 1, 4093, 1} << V{1, 1, 1, 4093, 0};
    // 10000 bytes in 4096-byte sectors: 3 sectors hold 12288 bytes.
    QTest::newRow("4096-byte sectors: across units") << 12 << 6 << 10000 << V{4095, 2, 9000} << V{4095, 2, 8191};
    // 10 bytes in one-byte mini sectors: the chain holds exactly 10.
    QTest::newRow("one-byte mini sectors") << 9 << 0 << 10 << V{3, 100} << V{3, 7};
    // 100 bytes in 512-byte mini sectors: 1 unit of 512.
    QTest::newRow("mini sectors of 512 bytes") << 9 << 9 << 100 << V{1000} << V{512};
}

void TestCompoundFile::readPieces()
{
    QFETCH(int, sectorShift);
    QFETCH(int, miniSectorShift);
    QFETCH(int, size);
    QFETCH(QVector<quint32>, asks);
    QFETCH(QVector<quint32>, counts);

    CompoundWriter writer(sectorShift, miniSectorShift);
    // Before and After have Target's size and so its kind of unit, which places Target's chain
    // between neighbours of the same kind.
    writer.addStream(QStringLiteral("Before"), pattern(size, 1));
    writer.addStream(QStringLiteral("Target"), pattern(size, 2));
    writer.addStream(QStringLiteral("After"), pattern(size, 3));
    CompoundFile file(QFile::encodeName(save(writer.bytes())));
    QVERIFY(file.open());
    CompoundStream stream(&file, "Target");
    QVERIFY(!stream.fail());
    QByteArray got;
    for (int i = 0; i < asks.size(); ++i) {
        QByteArray piece(int(asks.at(i)), '\x55');
        QCOMPARE(stream.read(piece.data(), asks.at(i)), counts.at(i));
        got += piece.left(int(counts.at(i)));
    }
    // The bytes past the size are the zero padding of the stream's last unit, not the next stream's bytes.
    QByteArray expected = pattern(size, 2) + zeros(got.size());
    expected.truncate(got.size());
    QCOMPARE(got, expected);
}

// A null buffer reads nothing and leaves the position at 0, and a zero-length read also returns 0;
// one byte then moves the position to 1 and leaves 1000 − 1 = 999 available.
void TestCompoundFile::readWithoutBuffer()
{
    CompoundFile file(QFile::encodeName(save(sampleWriter().bytes())));
    QVERIFY(file.open());
    CompoundStream stream(&file, "Small");
    QVERIFY(!stream.fail());
    QCOMPARE(stream.read(nullptr, 100), 0u);
    QCOMPARE(stream.impl->position, 0u);
    char one = 0;
    QCOMPARE(stream.read(&one, 0), 0u);
    QCOMPARE(stream.read(&one, 1), 1u);
    QCOMPARE(one, pattern(1, 1).at(0));
    QCOMPARE(stream.impl->position, 1u);
    QCOMPARE(stream.available(), 999u);
}

void TestCompoundFile::failedHandles()
{
    const QString name = save(sampleWriter().bytes());
    char buffer[16];

    // A stream on a null file fails and reports 0 for size, available and read.
    CompoundStream noFile(nullptr, "Big");
    QVERIFY(noFile.fail());
    QCOMPARE(noFile.size(), 0u);
    QCOMPARE(noFile.available(), 0u);
    QCOMPARE(noFile.read(buffer, sizeof buffer), 0u);

    // Before the first open the directory holds the bare root.
    CompoundFile file(QFile::encodeName(name));
    QVERIFY(CompoundStream(&file, "Big").fail());
    QVERIFY(CompoundStream(&file, "/").fail());

    QVERIFY(file.open());
    // The empty path, the root by "/" or by its name, storages at either depth and a missing name
    // all fail: only stream entries open, and each failure has size 0 and reads nothing.
    for (const char *path : {"Missing", "", "/", "Store", "Store/Sub", "Root Entry"}) {
        CompoundStream stream(&file, path);
        QVERIFY2(stream.fail(), path);
        QCOMPARE(stream.size(), 0u);
        QCOMPARE(stream.read(buffer, sizeof buffer), 0u);
    }

    // After a failed reopen the tables of the earlier open no longer describe the file.
    QFile::remove(name);
    QVERIFY(!file.open());
    QCOMPARE(file.result(), 1);
    QVERIFY(CompoundStream(&file, "Big").fail());
}

// Names match case-sensitively and whole. One leading and one trailing slash are dropped, but a
// second slash leaves an empty segment that matches nothing. Each segment but the last must be a
// storage, and a name is found only under its own parent, so neither Inner at the top nor Leaf
// directly under Store is found.
void TestCompoundFile::findPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray big = pattern(5000, 4);
    const QByteArray inner = pattern(300, 2);
    const QByteArray leaf = pattern(70, 3);
    QTest::newRow("name") << QByteArray("Big") << big;
    QTest::newRow("leading slash") << QByteArray("/Big") << big;
    QTest::newRow("trailing slash") << QByteArray("Big/") << big;
    QTest::newRow("both slashes") << QByteArray("/Big/") << big;
    QTest::newRow("lower case") << QByteArray("big") << QByteArray();
    QTest::newRow("upper case") << QByteArray("BIG") << QByteArray();
    QTest::newRow("prefix of a name") << QByteArray("Bi") << QByteArray();
    QTest::newRow("name plus a character") << QByteArray("Bigg") << QByteArray();
    QTest::newRow("missing") << QByteArray("Missing") << QByteArray();
    QTest::newRow("empty path") << QByteArray() << QByteArray();
    QTest::newRow("root") << QByteArray("/") << QByteArray();
    QTest::newRow("root by name") << QByteArray("Root Entry") << QByteArray();
    QTest::newRow("storage") << QByteArray("Store") << QByteArray();
    QTest::newRow("storage with slashes") << QByteArray("/Store/") << QByteArray();
    QTest::newRow("in a storage") << QByteArray("Store/Inner") << inner;
    QTest::newRow("in a storage, leading slash") << QByteArray("/Store/Inner") << inner;
    QTest::newRow("two storages deep") << QByteArray("Store/Sub/Leaf") << leaf;
    QTest::newRow("two storages deep, trailing slash") << QByteArray("/Store/Sub/Leaf/") << leaf;
    QTest::newRow("double slash") << QByteArray("Store//Inner") << QByteArray();
    QTest::newRow("two leading slashes") << QByteArray("//Big") << QByteArray();
    QTest::newRow("two trailing slashes") << QByteArray("Big//") << QByteArray();
    QTest::newRow("inner name at the top") << QByteArray("Inner") << QByteArray();
    QTest::newRow("skipping a storage") << QByteArray("Store/Leaf") << QByteArray();
    QTest::newRow("below a stream") << QByteArray("Big/Inner") << QByteArray();
    QTest::newRow("wrong storage") << QByteArray("S03/Inner") << QByteArray();
}

// A failed lookup has size 0 and reads 0 bytes; a found stream has the data's size and reads it
// whole.
void TestCompoundFile::findPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);

    CompoundFile file(QFile::encodeName(save(sampleWriter().bytes())));
    QVERIFY(file.open());
    CompoundStream stream(&file, path);
    QCOMPARE(stream.fail(), expected.isNull());
    QCOMPARE(stream.size(), quint32(expected.size()));
    QByteArray data(expected.size(), '\0');
    QCOMPARE(stream.read(data.data(), quint32(data.size())), quint32(expected.size()));
    QCOMPARE(data, expected.isNull() ? QByteArray(0, '\0') : expected);
}

// The stored name is matched by the low byte of each UTF-16 unit, not by UTF-8: bytes such as
// 0x01, 0x05 and 0x1F are dropped, 0x20 and Latin-1 bytes are compared as they are, and a zero low
// byte ends the name.
void TestCompoundFile::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("lookup");
    QTest::addColumn<bool>("found");

    QTest::newRow("control character dropped") << QStringLiteral("\u0005Passport") << QByteArray("Passport") << true;
    QTest::newRow("control character not matched")
        << QStringLiteral("\u0005Passport") << QByteArray("\x05Passport") << false;
    QTest::newRow("0x1F dropped") << QStringLiteral("\u001FX") << QByteArray("X") << true;
    QTest::newRow("blank kept") << QStringLiteral(" X") << QByteArray(" X") << true;
    QTest::newRow("blank not dropped") << QStringLiteral(" X") << QByteArray("X") << false;
    // U+0105 has the low byte 0x05, a control byte.
    QTest::newRow("unit with a control low byte") << QStringLiteral("\u0105b") << QByteArray("b") << true;
    // U+0422 U+0435 U+0441 U+0442 have the low bytes 0x22 0x35 0x41 0x42.
    QTest::newRow("Cyrillic by low bytes") << QStringLiteral("\u0422\u0435\u0441\u0442") << QByteArray("\"5AB") << true;
    QTest::newRow("Cyrillic not by UTF-8")
        << QStringLiteral("\u0422\u0435\u0441\u0442") << QStringLiteral("\u0422\u0435\u0441\u0442").toUtf8() << false;
    QTest::newRow("Latin-1 by its byte") << QStringLiteral("\u00C4b") << QByteArray(1, '\xC4') + 'b' << true;
    // U+0100 has the low byte 0, which ends the name.
    QTest::newRow("zero low byte ends the name") << QStringLiteral("A\u0100B") << QByteArray("A") << true;
    QTest::newRow("nothing after a zero low byte") << QStringLiteral("A\u0100B") << QByteArray("AB") << false;
    // 31 characters plus a zero terminator fill the 64-byte name field.
    QTest::newRow("31 characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234")
                                   << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234") << true;
    // A name that is only a control character becomes empty; "//" asks for one empty name.
    QTest::newRow("empty name") << QStringLiteral("\u0001") << QByteArray("//") << true;
}

// Other and Zzz put the target among siblings, so the lookup has to compare names rather than take
// the only entry.
void TestCompoundFile::entryNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, lookup);
    QFETCH(bool, found);

    CompoundWriter writer;
    writer.addStream(QStringLiteral("Other"), pattern(10, 1));
    writer.addStream(name, pattern(20, 2));
    writer.addStream(QStringLiteral("Zzz"), pattern(30, 3));
    CompoundFile file(QFile::encodeName(save(writer.bytes())));
    QVERIFY(file.open());
    CompoundStream stream(&file, lookup);
    QCOMPARE(!stream.fail(), found);
    if (found) {
        QByteArray data(20, '\0');
        QCOMPARE(stream.read(data.data(), 20), 20u);
        QCOMPARE(data, pattern(20, 2));
    }
}

// Only type 2 opens as a stream: 1 and 5 are storage and root, and 0, 3, 4 and 6 are refused. A
// name length of 0 hides the entry, and one over 64 is cut to the 64-byte field, so the full name
// still matches.
void TestCompoundFile::invalidEntries_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QByteArray>("lookup");
    QTest::addColumn<bool>("found");

    const int length = CompoundImage::NameLength;
    const int type = CompoundImage::Type;
    QTest::newRow("name length 0") << length << 0u << QByteArray("Target") << false;
    QTest::newRow("name length 1: one character") << length << 1u << QByteArray("T") << true;
    QTest::newRow("name length 1: not the whole name") << length << 1u << QByteArray("Target") << false;
    QTest::newRow("name length 5: two characters") << length << 5u << QByteArray("Tar") << true;
    QTest::newRow("name length 200: capped at 64") << length << 200u << QByteArray("Target") << true;
    QTest::newRow("type 0") << type << 0u << QByteArray("Target") << false;
    QTest::newRow("type 3") << type << 3u << QByteArray("Target") << false;
    QTest::newRow("type 4") << type << 4u << QByteArray("Target") << false;
    QTest::newRow("type 6") << type << 6u << QByteArray("Target") << false;
    QTest::newRow("type 1: a storage") << type << 1u << QByteArray("Target") << false;
    QTest::newRow("type 5: a root") << type << 5u << QByteArray("Target") << false;
    QTest::newRow("type 2: a stream") << type << 2u << QByteArray("Target") << true;
}

// Changes one field of Target's entry after the build and checks whether the row's lookup still
// finds it.
void TestCompoundFile::invalidEntries()
{
    QFETCH(int, field);
    QFETCH(quint32, value);
    QFETCH(QByteArray, lookup);
    QFETCH(bool, found);

    CompoundWriter writer;
    writer.addStream(QStringLiteral("Target"), pattern(20, 2));
    CompoundImage image = writer.build();
    image.setEntryField(image.entryIndex(QStringLiteral("Target")), CompoundImage::EntryField(field), value);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    QCOMPARE(!CompoundStream(&file, lookup).fail(), found);
}

void TestCompoundFile::siblingOrder()
{
    // Three names of one length: "B2" on top, "A1" to its left, "C3" to its right.
    CompoundWriter writer;
    writer.addStream(QStringLiteral("A1"), pattern(10, 1));
    writer.addStream(QStringLiteral("B2"), pattern(10, 2));
    writer.addStream(QStringLiteral("C3"), pattern(10, 3));
    CompoundImage image = writer.build();
    const quint32 top = image.entryIndex(QStringLiteral("B2"));
    // The root's child is the top of the sibling tree; the lesser name hangs to its left and the
    // greater to its right.
    QCOMPARE(image.entryField(0, CompoundImage::Child), top);
    QCOMPARE(image.entryField(top, CompoundImage::LeftSibling), image.entryIndex(QStringLiteral("A1")));
    QCOMPARE(image.entryField(top, CompoundImage::RightSibling), image.entryIndex(QStringLiteral("C3")));
    // With two entries of one name the right-hand one is found first.
    image.setEntryName(image.entryIndex(QStringLiteral("A1")), QStringLiteral("Dup"));
    image.setEntryName(image.entryIndex(QStringLiteral("C3")), QStringLiteral("Dup"));
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    QCOMPARE(readStream(file, "Dup", 10), pattern(10, 3));
    // B2 keeps its name and links, so it is still found with Dup on both sides.
    QCOMPARE(readStream(file, "B2", 10), pattern(10, 2));
}

// Each row damages sampleWriter's image and gives the open result and what a full read of path
// returns; a null expected means the lookup fails, an empty non-null one that it opens but reads
// nothing. Expected data include the last unit's zero padding: 5000 + 120 = 5120 for Big's ten
// sectors, 1000 + 24 = 1024 for Small's sixteen mini sectors.
void TestCompoundFile::chainDamage_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected");

    // "Big": 5000 bytes in sectors 15 to 24; "Small": 1000 bytes in mini sectors 0 to 15 (see sampleWriter).
    const QByteArray big = pattern(5000, 4) + zeros(120);
    const QByteArray small = pattern(1000, 1) + zeros(24);
    // Units out of order, to show each lands where its chain puts it: 0, 2, 1, 3 and the rest.
    auto swapped = [](const QByteArray &bytes, int unit) {
        return bytes.left(unit) + bytes.mid(2 * unit, unit) + bytes.mid(unit, unit) + bytes.mid(3 * unit);
    };
    // First 512 bytes: Small's mini sectors 0 to 7 from sector 9; then eight 64-byte units, each
    // one of S00 to S07 as 50 bytes and 14 of padding.
    QByteArray shiftedMini = small.left(512);
    for (int k = 0; k < 8; ++k)
        shiftedMini += pattern(50, 10 + k) + zeros(14);
    QTest::newRow("sound: Big") << Damage([](CompoundImage &) {}) << 0 << QByteArray("Big") << big;
    // Links 15 to 17 to 16 to 18, so units 1 and 2 of Big swap places.
    QTest::newRow("FAT chain out of order") << Damage([](CompoundImage &i) {
        i.setFatEntry(15, 17);
        i.setFatEntry(17, 16);
        i.setFatEntry(16, 18);
    }) << 0 << QByteArray("Big") << swapped(big, 512);
    QTest::newRow("mini FAT chain out of order") << Damage([](CompoundImage &i) {
        i.setMiniFatEntry(0, 2);
        i.setMiniFatEntry(2, 1);
        i.setMiniFatEntry(1, 3);
    }) << 0 << QByteArray("Small") << swapped(small, 64);
    // Mini stream sectors 9, 11, 10, ...: mini sectors 8 to 15 now come from sector 11, where S00 to S07 lie.
    QTest::newRow("mini stream chain out of order") << Damage([](CompoundImage &i) {
        i.setFatEntry(9, 11);
        i.setFatEntry(11, 10);
        i.setFatEntry(10, 12);
    }) << 0 << QByteArray("Small") << shiftedMini;
    QTest::newRow("sound: Small") << Damage([](CompoundImage &) {}) << 0 << QByteArray("Small") << small;
    // A link back into the chain ends it at the first repeat; all ten sectors were already listed,
    // so the read is unchanged.
    QTest::newRow("FAT chain back to its start")
        << Damage([](CompoundImage &i) { i.setFatEntry(24, 15); }) << 0 << QByteArray("Big") << big;
    QTest::newRow("FAT chain back to its middle")
        << Damage([](CompoundImage &i) { i.setFatEntry(24, 20); }) << 0 << QByteArray("Big") << big;
    // Sector 15 linked to itself leaves a chain of one sector, 512 bytes.
    QTest::newRow("FAT sector linked to itself")
        << Damage([](CompoundImage &i) { i.setFatEntry(15, 15); }) << 0 << QByteArray("Big") << big.left(512);
    // Sector 120 has a FAT entry, as one FAT sector holds 128, but lies past the file's 26
    // sectors: it stays in the chain, reads as zeros, and the chain ends after it.
    QTest::newRow("FAT chain through sectors beyond the end")
        << Damage([](CompoundImage &i) { i.setFatEntry(16, 120); }) << 0 << QByteArray("Big")
        << big.left(1024) + zeros(512);
    // 128 is past the last FAT entry, 127, so the chain stops at sector 16: two sectors.
    QTest::newRow("FAT chain to an index past the table")
        << Damage([](CompoundImage &i) { i.setFatEntry(16, 128); }) << 0 << QByteArray("Big") << big.left(1024);
    // A start past the FAT gives an empty chain: the lookup succeeds and the read returns nothing.
    QTest::newRow("stream start past the FAT")
        << Damage([](CompoundImage &i) { i.setEntryField(i.entryIndex("Big"), CompoundImage::StartSector, 128); }) << 0
        << QByteArray("Big") << QByteArray("");
    QTest::newRow("mini FAT chain back to its start")
        << Damage([](CompoundImage &i) { i.setMiniFatEntry(15, 0); }) << 0 << QByteArray("Small") << small;
    QTest::newRow("mini sector linked to itself")
        << Damage([](CompoundImage &i) { i.setMiniFatEntry(0, 0); }) << 0 << QByteArray("Small") << small.left(64);
    // The mini stream holds 6 * 512 / 64 = 48 mini sectors; the mini FAT has 128 entries.
    QTest::newRow("mini chain beyond the mini stream") << Damage([](CompoundImage &i) { i.setMiniFatEntry(1, 100); })
                                                       << 0 << QByteArray("Small") << small.left(128) + zeros(64);
    // Start 128 is past the mini FAT's 128 entries: an empty chain, found but empty.
    QTest::newRow("mini stream start past the mini FAT")
        << Damage([](CompoundImage &i) { i.setEntryField(i.entryIndex("Small"), CompoundImage::StartSector, 128); })
        << 0 << QByteArray("Small") << QByteArray("");
    // Linking the directory's last sector back to its first ends the chain at the repeat, so all
    // seven directory sectors are still read and the deep path resolves; Leaf's 70 bytes return
    // with 58 bytes of padding, two mini sectors.
    QTest::newRow("directory chain in a circle") << Damage([](CompoundImage &i) { i.setFatEntry(7, 1); }) << 0
                                                 << QByteArray("Store/Sub/Leaf") << pattern(70, 3) + zeros(58);
    // Sector 14 linked back to 9 ends the mini stream chain after its six sectors, so Small reads
    // whole.
    QTest::newRow("mini stream chain in a circle")
        << Damage([](CompoundImage &i) { i.setFatEntry(14, 9); }) << 0 << QByteArray("Small") << small;
    // One mini stream sector holds 8 mini sectors, so the chain of "Small" ends after 8.
    QTest::newRow("mini stream chain cut short")
        << Damage([](CompoundImage &i) { i.setFatEntry(9, kEnd); }) << 0 << QByteArray("Small") << small.left(512);
    // Without a mini FAT the table keeps 128 free entries: each mini chain is its first unit alone.
    QTest::newRow("no mini FAT") << Damage([](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::FirstMiniFatSector, kEnd);
    }) << 0 << QByteArray("Small")
                                 << small.left(64);
    QTest::newRow("no mini stream") << Damage([](CompoundImage &i) {
        // The root's start sector locates the mini stream; without it, the lookup of Small
        // succeeds but no bytes come back.
        i.setEntryField(0, CompoundImage::StartSector, kEnd);
    }) << 0 << QByteArray("Small") << QByteArray("");
    // A nonzero high size word is ignored: Big keeps its 5000-byte size.
    QTest::newRow("high half of the size ignored")
        << Damage([](CompoundImage &i) { i.setEntryField(i.entryIndex("Big"), CompoundImage::SizeHigh, 1); }) << 0
        << QByteArray("Big") << big;
    // Sector 15 starts at 16 * 512 = 8192: 700 bytes of it remain.
    QTest::newRow("file cut inside the last stream") << Damage([](CompoundImage &i) { i.truncate(8192 + 700); }) << 0
                                                     << QByteArray("Big") << big.left(700) + zeros(5120 - 700);
    // Cut exactly where sector 15 starts: the chain is kept but every unit reads as zeros.
    QTest::newRow("file cut where the last stream starts")
        << Damage([](CompoundImage &i) { i.truncate(8192); }) << 0 << QByteArray("Big") << zeros(5120);
    // 100 bytes of the FAT remain; the directory sector lies beyond the end: nothing is found.
    QTest::newRow("file cut inside the FAT")
        << Damage([](CompoundImage &i) { i.truncate(512 + 100); }) << 0 << QByteArray("Big") << QByteArray();
    // 512 bytes end where FAT sector 0 would start, so the header check refuses the file: result
    // 3.
    QTest::newRow("file cut after the header")
        << Damage([](CompoundImage &i) { i.truncate(512); }) << 3 << QByteArray("Big") << QByteArray();
    // With no directory nothing is found, though the open succeeds.
    QTest::newRow("no directory") << Damage([](CompoundImage &i) {
        i.setHeaderU32(CompoundImage::FirstDirectorySector, kEnd);
    }) << 0 << QByteArray("Big") << QByteArray();
    // 0x7FFFFFFF is past the FAT, so the directory chain is empty as well.
    QTest::newRow("directory start past the FAT")
        << Damage([](CompoundImage &i) { i.setHeaderU32(CompoundImage::FirstDirectorySector, 0x7FFFFFFF); }) << 0
        << QByteArray("Big") << QByteArray();
}

// The first checks pin sampleWriter's layout, so a different layout fails here instead of making
// the rows' sector numbers point elsewhere. The open's result is compared rather than required to
// succeed, and a 1000000-byte ask reads the whole chain.
void TestCompoundFile::chainDamage()
{
    QFETCH(Damage, damage);
    QFETCH(int, result);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);

    CompoundImage image = sampleWriter().build();
    QCOMPARE(image.startSector(QStringLiteral("Big")), 15u);
    QCOMPARE(image.startSector(QStringLiteral("Small")), 0u);
    QCOMPARE(image.fatChain(image.directorySectors.first()).size(), 7);
    QCOMPARE(image.miniStreamSectors, (QVector<quint32>{9, 10, 11, 12, 13, 14}));
    QCOMPARE(image.bytes.size(), 13312);
    damage(image);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    file.open();
    QCOMPARE(file.result(), result);
    CompoundStream stream(&file, path);
    QCOMPARE(stream.fail(), expected.isNull());
    // available counts toward the stream size, which can be less than a read returns with padding,
    // so only an upper bound is checked.
    QVERIFY(stream.available() <= quint32(expected.size()));
    QByteArray data(1000000, '\x55');
    const quint32 n = stream.read(data.data(), quint32(data.size()));
    QCOMPARE(n, quint32(expected.size()));
    data.truncate(int(n));
    QCOMPARE(data, expected.isNull() ? QByteArray(0, '\0') : expected);
}

void TestCompoundFile::emptyDirectory()
{
    // Without a directory record there is no root, so no start sector for the mini stream either.
    CompoundImage image = sampleWriter().build();
    image.setHeaderU32(CompoundImage::FirstDirectorySector, kEnd);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    // No directory sector means no records at all, and entry(0) gives null rather than a root.
    QCOMPARE(file.impl->directory.entryCount(), 0u);
    QVERIFY(file.impl->directory.entry(0) == nullptr);
    QVERIFY(file.impl->miniStreamChain.empty());
    QVERIFY(CompoundStream(&file, "/").fail());
    QVERIFY(CompoundStream(&file, "Small").fail());

    // The sound file: 28 records (27 entries and one unused), the mini stream in sectors 9 to 14.
    CompoundFile sound(QFile::encodeName(save(sampleWriter().bytes())));
    QVERIFY(sound.open());
    // Seven 512-byte directory sectors of four 128-byte records each make 7 × 4 = 28.
    QCOMPARE(sound.impl->directory.entryCount(), 28u);
    QCOMPARE(sound.impl->miniStreamChain, (std::vector<quint32>{9, 10, 11, 12, 13, 14}));
}

// Each Damage makes a cycle in the directory links: a sibling link to itself or to the top, or a
// child link back to the storage itself, to the root, to an ancestor, or past the directory's 28
// records. Lookups that would have to pass through the bad link fail; the rest still succeed.
void TestCompoundFile::directoryDamage_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("found");

    const Damage leafToItself = [](CompoundImage &i) {
        i.setEntryField(rootLeaf(i), CompoundImage::LeftSibling, rootLeaf(i));
    };
    const Damage leafToTop = [](CompoundImage &i) {
        i.setEntryField(rootLeaf(i), CompoundImage::RightSibling, i.entryField(0, CompoundImage::Child));
    };
    const Damage storageToItself = [](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Store"), CompoundImage::Child, i.entryIndex("Store"));
    };
    const Damage storageToRoot = [](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Store"), CompoundImage::Child, 0);
    };
    const Damage subToStore = [](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Store/Sub"), CompoundImage::Child, i.entryIndex("Store"));
    };
    const Damage rootToItself = [](CompoundImage &i) { i.setEntryField(0, CompoundImage::Child, 0); };
    const Damage childPastDirectory = [](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Store"), CompoundImage::Child, 1000);
    };

    // With the leaf looping to itself, a present name is still found and the search for a missing
    // one ends instead of looping.
    QTest::newRow("sibling linked to itself: found") << leafToItself << QByteArray("Big") << true;
    QTest::newRow("sibling linked to itself: missing") << leafToItself << QByteArray("Missing") << false;
    QTest::newRow("leaf linked to the top: found") << leafToTop << QByteArray("S19") << true;
    QTest::newRow("leaf linked to the top: missing") << leafToTop << QByteArray("Missing") << false;
    // Store's child is Store itself, so its real children are cut off and Store/Store/Store must
    // not walk the loop.
    QTest::newRow("storage its own child: inner") << storageToItself << QByteArray("Store/Inner") << false;
    QTest::newRow("storage its own child: repeated") << storageToItself << QByteArray("Store/Store/Store") << false;
    QTest::newRow("storage its own child: elsewhere") << storageToItself << QByteArray("Big") << true;
    // Store's child is the root: neither names under the root nor the root's own name count as
    // children of Store.
    QTest::newRow("child back to the root: top name") << storageToRoot << QByteArray("Store/Big") << false;
    QTest::newRow("child back to the root: root name") << storageToRoot << QByteArray("Store/Root Entry") << false;
    QTest::newRow("child back to an ancestor") << subToStore << QByteArray("Store/Sub/Store/Inner") << false;
    QTest::newRow("child back to an ancestor: sound path") << subToStore << QByteArray("Store/Inner") << true;
    QTest::newRow("root its own child") << rootToItself << QByteArray("Big") << false;
    // 1000 is past the 28 records, so Store has no reachable child.
    QTest::newRow("child past the directory") << childPastDirectory << QByteArray("Store/Inner") << false;
}

void TestCompoundFile::directoryDamage()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, path);
    QFETCH(bool, found);

    CompoundImage image = sampleWriter().build();
    damage(image);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    QCOMPARE(!CompoundStream(&file, path).fail(), found);
}

void TestCompoundFile::degenerateSiblingList_data()
{
    QTest::addColumn<bool>("circular");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("found");

    QTest::newRow("last of a long list") << false << QByteArray("N19999") << true;
    QTest::newRow("missing from a long list") << false << QByteArray("Missing") << false;
    QTest::newRow("last of a circular list") << true << QByteArray("N19999") << true;
    QTest::newRow("missing from a circular list") << true << QByteArray("Missing") << false;
}

void TestCompoundFile::degenerateSiblingList()
{
    QFETCH(bool, circular);
    QFETCH(QByteArray, path);
    QFETCH(bool, found);

    // 20000 siblings in one chain of left links, as deep as the directory is long.
    const int count = 20000;
    CompoundWriter writer;
    for (int i = 0; i < count; ++i)
        writer.addStream(QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')), QByteArray(1, char(i)));
    CompoundImage image = writer.build();
    QVector<quint32> order;
    for (int i = 0; i < count; ++i)
        order.append(image.entryIndex(QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0'))));
    // The root's child is N00000 and each entry's left link names the next, so N19999 sits at the
    // bottom of a 20000-deep chain; in the circular case its left link returns to N00000, and a
    // search for a missing name must still end.
    image.setEntryField(0, CompoundImage::Child, order.first());
    for (int i = 0; i < count; ++i) {
        image.setEntryField(order.at(i), CompoundImage::RightSibling, kNone);
        image.setEntryField(order.at(i), CompoundImage::LeftSibling,
                            i + 1 < count ? order.at(i + 1)
                            : circular    ? order.first()
                                          : kNone);
    }
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    QCOMPARE(!CompoundStream(&file, path).fail(), found);
    if (found)
        QCOMPARE(readStream(file, path, 1), QByteArray(1, char(count - 1)));
}

// The header's DIFAT count as written, one over, and the largest 32-bit value.
void TestCompoundFile::surplusDifatSectors_data()
{
    QTest::addColumn<quint32>("difatSectors");

    QTest::newRow("as written") << 1u;
    QTest::newRow("one too many") << 2u;
    QTest::newRow("all ones") << 0xFFFFFFFFu;
}

void TestCompoundFile::surplusDifatSectors()
{
    QFETCH(quint32, difatSectors);

    // 13900 stream sectors, the directory, 110 FAT sectors and 1 DIFAT sector fit in 110 * 128 sectors: FAT
    // sectors 0 to 109, DIFAT 110, directory 111, stream 112 to 14011. FAT sector 109 (sectors 13952 to 14079) holds
    // the links of the stream's last sectors and is listed in the DIFAT sector. A surplus DIFAT count must not
    // overwrite it.
    CompoundWriter writer;
    const QByteArray large = pattern(13900 * 512, 9);
    writer.addStream(QStringLiteral("Large"), large);
    CompoundImage image = writer.build();
    // Checks the layout the comment above relies on before the count is changed.
    QCOMPARE(image.fatSectors.size(), 110);
    QCOMPARE(image.difatSectors.size(), 1);
    image.setHeaderU32(CompoundImage::DifatSectorCount, difatSectors);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    // 110 FAT sectors × 128 links = 14080 entries, so the last FAT sector, the one listed in the
    // DIFAT sector, was read.
    QCOMPARE(file.impl->fat.count(), 110u * 128);
    CompoundStream stream(&file, "Large");
    QVERIFY(!stream.fail());
    QByteArray data(large.size(), '\0');
    QCOMPARE(stream.read(data.data(), quint32(data.size())), quint32(large.size()));
    QVERIFY(data == large);
}

// supplied counts the stream's bytes that the file actually holds, capped at the stream size or,
// when the size is past the chain, at the chain's capacity.
void TestCompoundFile::suppliedBytes_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<quint32>("supplied");

    // "Big": 5000 bytes in sectors 15 to 24; "Small": 1000 bytes in mini sectors 0 to 15 (see sampleWriter).
    const Damage none = [](CompoundImage &) {};
    QTest::newRow("sound: Big") << none << QByteArray("Big") << 5000u;
    QTest::newRow("sound: Small") << none << QByteArray("Small") << 1000u;
    // Sector 120 is past the end: only sectors 15 and 16, 1024 bytes, are in the file.
    QTest::newRow("FAT chain through a sector beyond the end")
        << Damage([](CompoundImage &i) { i.setFatEntry(16, 120); }) << QByteArray("Big") << 1024u;
    QTest::newRow("FAT sector linked to itself")
        << Damage([](CompoundImage &i) { i.setFatEntry(15, 15); }) << QByteArray("Big") << 512u;
    // Sector 24 holds bytes 4608 to 4999; one of its bytes is left.
    QTest::newRow("last sector one byte in the file")
        << Damage([](CompoundImage &i) { i.truncate(i.bytes.size() - 511); }) << QByteArray("Big") << 4609u;
    QTest::newRow("file cut inside the stream")
        << Damage([](CompoundImage &i) { i.truncate(8192 + 700); }) << QByteArray("Big") << 700u;
    QTest::newRow("file cut where the stream starts")
        << Damage([](CompoundImage &i) { i.truncate(8192); }) << QByteArray("Big") << 0u;
    // Units 0 and 1 are in the mini stream but unit 100 is past its 48 mini sectors: 2 × 64 = 128.
    QTest::newRow("mini chain beyond the mini stream")
        << Damage([](CompoundImage &i) { i.setMiniFatEntry(1, 100); }) << QByteArray("Small") << 128u;
    // Only sector 9 of the mini stream remains: its 8 mini sectors, 512 bytes.
    QTest::newRow("mini stream chain cut short")
        << Damage([](CompoundImage &i) { i.setFatEntry(9, kEnd); }) << QByteArray("Small") << 512u;
    // Sector 120, which would hold Small's mini sectors 8 to 15, lies past the end; only the 512
    // bytes in sector 9 count.
    QTest::newRow("mini stream sector beyond the end") << Damage([](CompoundImage &i) {
        i.setFatEntry(9, 120);
        i.setFatEntry(120, 11);
    }) << QByteArray("Small") << 512u;
    // A size one past the ten-sector chain is capped at the chain's 5120 bytes.
    QTest::newRow("size past the chain") << Damage([](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Big"), CompoundImage::Size, 5121);
    }) << QByteArray("Big") << 5120u;
    // Size 0 supplies nothing although the chain still has ten sectors.
    QTest::newRow("empty stream") << Damage([](CompoundImage &i) {
        i.setEntryField(i.entryIndex("Big"), CompoundImage::Size, 0);
    }) << QByteArray("Big") << 0u;
}

// A read of the supplied count must return the written data followed by zero padding: 5120 bytes
// for the over-long size are the 5000 written bytes and 120 zeros.
void TestCompoundFile::suppliedBytes()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, path);
    QFETCH(quint32, supplied);

    CompoundImage image = sampleWriter().build();
    damage(image);
    CompoundFile file(QFile::encodeName(save(image.bytes)));
    QVERIFY(file.open());
    CompoundStream stream(&file, path);
    QVERIFY(!stream.fail());
    QCOMPARE(stream.supplied(), supplied);
    // The bytes counted as supplied are the stream's own (and the zero padding of its last unit).
    QByteArray data(int(supplied), '\x55');
    QCOMPARE(stream.read(data.data(), supplied), supplied);
    const QByteArray written = path == "Big" ? pattern(5000, 4) : pattern(1000, 1);
    QCOMPARE(data, (written + zeros(512)).left(int(supplied)));
}

void TestCompoundFile::tablesBoundedByTheFile_data()
{
    QTest::addColumn<int>("sectorShift");
    QTest::addColumn<qint64>("fileSize");

    // 0.5 GiB in 512-byte sectors: (2^29 − 1) / 512 = 1048575 sectors start inside the file.
    QTest::newRow("512-byte sectors, 0.5 GiB") << 9 << (qint64(512) << 20);
    QTest::newRow("512-byte sectors, 3.9 GiB") << 9 << (qint64(3994) << 20);
    QTest::newRow("4096-byte sectors, 3.9 GiB") << 12 << (qint64(3994) << 20);
    // A mini FAT sector of 16384 entries for a mini stream of 1024 mini sectors.
    QTest::newRow("64 KiB sectors, 64 MiB") << 16 << (qint64(64) << 20);
}

void TestCompoundFile::tablesBoundedByTheFile()
{
    QFETCH(int, sectorShift);
    QFETCH(qint64, fileSize);

    // A sparse file whose header claims a FAT of nearly as many sectors as the file has, listed by a DIFAT chain
    // that starts in the file's zero tail: the FAT is read only as far as the sectors in the file need it, and the
    // mini FAT as far as the mini stream needs it.
    const CompoundWriter writer = chromatogramWriter(sectorShift);
    CompoundImage image = writer.build();
    // Sectors that start inside the file; the last byte is excluded so a sector starting exactly
    // at the end is not counted.
    const quint32 sectors = quint32((fileSize - 1) / image.sectorSize);
    // FAT sector sectors − 2 starts at (sectors − 1) × sector size, still inside the file, so the
    // header check accepts the count.
    image.setHeaderU32(CompoundImage::FatSectorCount, sectors - 1);
    // As many DIFAT sectors as the header check asks for, which counts 127 numbers in each.
    image.setHeaderU32(CompoundImage::DifatSectorCount, (sectors - 1 - 109) / 127 + 1);
    // The DIFAT chain starts in the zero tail past what the writer wrote; for 0.5 GiB the header
    // claims (1048574 − 109) / 127 + 1 = 8256 DIFAT sectors.
    image.setHeaderU32(CompoundImage::FirstDifatSector, sectors - 2);
    const QString name = temp.filePath(QStringLiteral("claimed%1.stg").arg(++saved));
    QVERIFY(image.saveSparse(name, fileSize));

    CompoundFile file(QFile::encodeName(name));
    QVERIFY(file.open());
    QCOMPARE(file.impl->header.fatSectorCount, sectors - 1);
    // The FAT may run a little past the sectors the file holds, within 1024 entries, but not out
    // to the claimed count of FAT sectors.
    QVERIFY(file.impl->fat.count() >= sectors);
    QVERIFY(file.impl->fat.count() <= sectors + 1024);
    // Likewise the mini FAT covers the mini sectors in the mini stream, within 1024 more.
    QVERIFY(file.impl->miniFat.count() >= file.impl->miniSectorsInStream());
    QVERIFY(file.impl->miniFat.count() <= file.impl->miniSectorsInStream() + 1024);
    const Streams streams = streamsOf(writer);
    for (auto it = streams.cbegin(); it != streams.cend(); ++it)
        QCOMPARE(readStream(file, it.key(), quint32(it.value().size())), it.value());
    QFile::remove(name);
}

void TestCompoundFile::readCostsWhatIsAsked_data()
{
    QTest::addColumn<int>("sectorShift");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");

    // With 1 MiB sectors a read that pulled a whole unit per call would cost far more than the 3
    // MiB asked; the pieces range from 1000 bytes to one byte over a unit.
    QTest::newRow("1 MiB sectors, 64 KiB pieces") << 20 << (3 << 20) << 65536;
    QTest::newRow("1 MiB sectors, 1000-byte pieces") << 20 << (3 << 20) << 1000;
    QTest::newRow("1 MiB sectors, pieces across units") << 20 << (3 << 20) << (1 << 20) + 1;
    QTest::newRow("512-byte sectors, 100-byte pieces") << 9 << 50000 << 100;
    QTest::newRow("mini sectors, one byte at a time") << 9 << 4000 << 1;
}

// Skipped where the counter cannot be read. Only the reading loop is measured, after the open and
// lookup have read the tables.
void TestCompoundFile::readCostsWhatIsAsked()
{
    QFETCH(int, sectorShift);
    QFETCH(int, size);
    QFETCH(int, piece);

    if (bytesReadSoFar() < 0)
        QSKIP("needs the count of bytes read by this process");
    CompoundWriter writer(sectorShift);
    writer.addStream(QStringLiteral("Before"), pattern(100, 1));
    writer.addStream(QStringLiteral("Target"), pattern(size, 2));
    writer.addStream(QStringLiteral("After"), pattern(5000, 3));
    CompoundFile file(QFile::encodeName(save(writer.bytes())));
    QVERIFY(file.open());
    CompoundStream stream(&file, "Target");
    QVERIFY(!stream.fail());

    QByteArray data(size, '\x55');
    const qint64 before = bytesReadSoFar();
    for (int at = 0; at < size; at += piece) {
        const quint32 wanted = quint32(qMin(piece, size - at));
        QCOMPARE(stream.read(data.data() + at, wanted), wanted);
    }
    const qint64 taken = bytesReadSoFar() - before;
    // taken must be at least size, so every byte of the stream comes from read calls made during
    // the loop.
    QCOMPARE(data, pattern(size, 2));
    // What the stream holds and a little for reading the count itself: no unit is read whole for a part of it.
    QVERIFY2(taken >= size && taken < size + 4096, QByteArray::number(taken).constData());
}

// One CompoundFile is opened again and again while the file on disk changes: each open must
// rebuild every table from the current file, succeed or fail by it alone, and recover once a
// usable file returns.
void TestCompoundFile::reopen()
{
    const QString name = temp.filePath(QStringLiteral("reopen.stg"));
    CompoundWriter withMini;
    withMini.addStream(QStringLiteral("Small"), pattern(100, 1));
    withMini.addStream(QStringLiteral("Big"), pattern(5000, 2));
    CompoundWriter withoutMini;
    withoutMini.addStream(QStringLiteral("Big"), pattern(6000, 3));

    QVERIFY(withMini.save(name));
    CompoundFile file(QFile::encodeName(name));
    QVERIFY(file.open());
    QVERIFY(file.open());
    QCOMPARE(readStream(file, "Small", 100), pattern(100, 1));
    // Small's 100 bytes take mini sectors 0 and 1, so entry 0 of the 128-entry mini FAT links to
    // 1.
    QVERIFY(file.impl->miniFat.count() == 128 && file.impl->miniFat.entries.at(0) == 1);

    // The file changes on disk: the reopened file is read afresh, and its lack of a mini FAT leaves no trace of
    // the old one.
    QVERIFY(withoutMini.save(name));
    QVERIFY(file.open());
    QCOMPARE(readStream(file, "Big", 6000), pattern(6000, 3));
    QVERIFY(CompoundStream(&file, "Small").fail());
    // All 128 entries now hold 0xFFFFFFFF, so no link of the old mini FAT survives.
    QCOMPARE(file.impl->miniFat.entries, std::vector<quint32>(128, 0xFFFFFFFF));

    QFile::remove(name);
    QFile garbage(name);
    QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write("not a compound file") > 0);
    garbage.close();
    QVERIFY(!file.open());
    // Text with no signature gives result 2, opened goes false, and lookups fail until a usable
    // file is opened again.
    QCOMPARE(file.result(), 2);
    QVERIFY(!file.impl->opened);
    QVERIFY(CompoundStream(&file, "Big").fail());

    QVERIFY(withMini.save(name));
    QVERIFY(file.open());
    QCOMPARE(readStream(file, "Big", 5000), pattern(5000, 2));
}

// Mostly the writers of readWholeStreams_data; here the large stream sits inside a storage, so the
// checker walks a nested path over a FAT of more than 109 sectors.
void TestCompoundFile::olefileAgrees_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Streams>("streams");

    auto row = [](const char *name, const CompoundWriter &writer) {
        QTest::newRow(name) << writer.bytes() << streamsOf(writer);
    };
    row("chromatogram", chromatogramWriter());
    row("chromatogram, 4096-byte sectors", chromatogramWriter(12));
    row("sample with storages", sampleWriter());
    CompoundWriter sizes;
    for (int size : {0, 1, 63, 64, 65, 4095, 4096, 4097, 8192})
        sizes.addStream(QStringLiteral("Size%1").arg(size), pattern(size, size));
    row("sizes around the cut-off", sizes);
    CompoundWriter many;
    for (int i = 0; i < 300; ++i)
        many.addStream(QStringLiteral("Stream%1").arg(i), pattern(i * 37 % 9000, i));
    row("300 siblings", many);
    CompoundWriter forcedFat = chromatogramWriter();
    forcedFat.setMinimumFatSectors(240);
    row("240 FAT sectors, 2 DIFAT sectors", forcedFat);
    CompoundWriter large = chromatogramWriter();
    large.addStream(QStringLiteral("Store/Large"), pattern(14000 * 512, 9));
    row("FAT of more than 109 sectors", large);
}

// Three listings of path, length and SHA-1 must agree: the olefile checker's, the writer's record
// and this reader's. Sorting makes order irrelevant, and the checker lists streams only, so
// storages add no line.
void TestCompoundFile::olefileAgrees()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Streams, streams);

    const QString name = save(bytes);
    // Strict: the files must be sound by an independent reader's checks, not merely readable.
    const char *script = "import sys, hashlib, olefile\n"
                         "ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                         "for e in ole.listdir(streams=True, storages=False):\n"
                         "    d = ole.openstream(e).read()\n"
                         "    print('%s\\t%d\\t%s' % ('/'.join(e), len(d), hashlib.sha1(d).hexdigest()))\n";
    QProcess python;
    // Runs the checker on the saved file; a defect at or above DEFECT_INCORRECT raises in the
    // script, which makes it exit nonzero.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), name});
    QVERIFY2(python.waitForFinished(120000), "/usr/bin/python3 did not run");
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0,
             python.readAllStandardError().constData());
    // Qt::SkipEmptyParts drops the empty piece after the final newline.
    QStringList olefileLines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    olefileLines.sort();

    QStringList writerLines;
    QStringList readerLines;
    CompoundFile file(QFile::encodeName(name));
    QVERIFY(file.open());
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        writerLines.append(QStringLiteral("%1\t%2\t%3")
                               .arg(QString::fromLatin1(it.key()))
                               .arg(it.value().size())
                               .arg(sha1(it.value())));
        CompoundStream stream(&file, it.key());
        // Reads at most the stream size, so padding past it is not hashed.
        QByteArray data(int(stream.size()), '\0');
        data.truncate(int(stream.read(data.data(), stream.size())));
        readerLines.append(
            QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(it.key())).arg(data.size()).arg(sha1(data)));
    }
    writerLines.sort();
    readerLines.sort();
    QCOMPARE(olefileLines, writerLines);
    QCOMPARE(readerLines, writerLines);
}

// Each row is a set of files to lay out in a folder and the top-level names to hand to gsf
// createole; a name that is a folder becomes a storage holding its files.
void TestCompoundFile::readsGsfFiles_data()
{
    QTest::addColumn<Streams>("files");
    QTest::addColumn<QStringList>("arguments");

    Streams chromatogram;
    chromatogram.insert("Raw_data", pattern(80000, 1));
    chromatogram.insert("Time", pattern(8, 2));
    chromatogram.insert("Table", pattern(1234, 3));
    chromatogram.insert("Passport", pattern(300, 4));
    QTest::newRow("chromatogram") << chromatogram
                                  << QStringList{QStringLiteral("Raw_data"), QStringLiteral("Time"),
                                                 QStringLiteral("Table"), QStringLiteral("Passport")};
    Streams sizes;
    for (int size : {1, 64, 4095, 4096, 4097, 70000})
        sizes.insert("Size" + QByteArray::number(size), pattern(size, size));
    QStringList sizeNames;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        sizeNames.append(QString::fromLatin1(it.key()));
    QTest::newRow("sizes around the cut-off") << sizes << sizeNames;
    Streams storage;
    storage.insert("Storage/Inner", pattern(5000, 5));
    storage.insert("Storage/Small", pattern(10, 6));
    storage.insert("Storage/Deeper/Leaf", pattern(100, 7));
    storage.insert("Top", pattern(4096, 8));
    QTest::newRow("storages") << storage << QStringList{QStringLiteral("Storage"), QStringLiteral("Top")};
}

// Builds the folder tree, runs gsf createole in it, then reads every file back as a stream by the
// same relative path, checking the reader against a file another library wrote.
void TestCompoundFile::readsGsfFiles()
{
    QFETCH(Streams, files);
    QFETCH(QStringList, arguments);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder.filePath(QString::fromLatin1(it.key()));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
    }
    const QString output = temp.filePath(QStringLiteral("gsf%1.stg").arg(++saved));
    QProcess gsf;
    gsf.setWorkingDirectory(folder.path());
    // Names are given relative to the folder, so they become the paths inside the output file.
    gsf.start(QStringLiteral("gsf"), QStringList{QStringLiteral("createole"), output} + arguments);
    QVERIFY2(gsf.waitForFinished(60000), "the gsf tool (libgsf-bin) did not run");
    QVERIFY2(gsf.exitStatus() == QProcess::NormalExit && gsf.exitCode() == 0, gsf.readAllStandardError().constData());

    CompoundFile file(QFile::encodeName(output));
    QVERIFY(file.open());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        CompoundStream stream(&file, it.key());
        QVERIFY2(!stream.fail(), it.key().constData());
        QCOMPARE(stream.size(), quint32(it.value().size()));
        QByteArray data(it.value().size(), '\0');
        QCOMPARE(stream.read(data.data(), stream.size()), stream.size());
        QVERIFY2(data == it.value(), it.key().constData());
    }
    // Storage is a storage in the storages row and missing in the others; either way it must not
    // open as a stream.
    QVERIFY(CompoundStream(&file, "Storage").fail());
}

QTEST_GUILESS_MAIN(TestCompoundFile)
#include "tst_compoundfile.moc"
