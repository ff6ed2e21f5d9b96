// Writes seed inputs for one fuzzer into a folder: makefuzzseeds FUZZER FOLDER.
#include "chromatogrambuilder.h"
#include "compoundwriter.h"
#include "passportbuilder.h"
#include "tablebuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// A table in the given format version with four records: names in Cyrillic, in Latin and none at
// all, plus a marker, a retention index given as text and a key-value property.
QByteArray chainedTable(qint32 version)
{
    TableBuilder table(version);
    table.addPeak(1, 3, QStringLiteral("Бензол"), 1).addPeak(3, 5, QStringLiteral("toluene"));
    table.add(
        TableRecord::peak(0.5, 6, QStringLiteral("wide")).withMarker(1).withRetentionIndex(QStringLiteral("612.5")));
    table.add(TableRecord::peak(2, 2.5).withProperty(QStringLiteral("key"), QStringLiteral("value")));
    return table.bytes();
}

QByteArray passport(quint32 version)
{
    PassportBuilder builder;
    // The distinct filling comes first; only the version is then overwritten.
    builder.fillDistinct();
    builder.version = version;
    return builder.bytes();
}

QVector<QByteArray> tableSeeds()
{
    // One table for each of the versions 1, 2, 3 and 7.
    return {chainedTable(1), chainedTable(2), chainedTable(3), chainedTable(7)};
}

QVector<QByteArray> passportSeeds()
{
    return {passport(0), passport(1), passport(2), passport(3)};
}

QVector<QByteArray> compoundSeeds()
{
    // 1500 samples rising 0 to 49 and starting again, 30 times over.
    QVector<float> samples(1500);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 50);
    QVector<QByteArray> seeds;
    // Two whole chromatograms built the usual way: five samples, then the 1500.
    seeds
        << ChromatogramBuilder().setSamples({0, 1, 3, 2, 0}).setTable(chainedTable(3)).setPassport(passport(3)).bytes();
    seeds << ChromatogramBuilder().setSamples(samples).setTable(chainedTable(2)).setPassport(passport(1)).bytes();
    // A nested stream path, "Storage/Time", and a storage with nothing in it.
    CompoundWriter large(12);
    large.addStream(QStringLiteral("Raw_data"), ChromatogramBuilder::floatBytes(samples));
    large.addStream(QStringLiteral("Storage/Time"), ChromatogramBuilder::floatBytes({0, 1}));
    large.addStorage(QStringLiteral("Empty"));
    seeds << large.bytes();
    // Two writers built with the argument pairs (7, 0) and (12, 6), each holding only the raw data
    // and a table.
    for (const auto &shifts : {QPair<int, int>{7, 0}, QPair<int, int>{12, 6}}) {
        CompoundWriter writer(shifts.first, shifts.second);
        writer.addStream(QStringLiteral("Raw_data"), ChromatogramBuilder::floatBytes({0, 1, 3, 2, 0}));
        writer.addStream(QStringLiteral("Table"), chainedTable(3));
        seeds << writer.bytes();
    }
    CompoundWriter wide;
    wide.setMinimumFatSectors(112); // needs a DIFAT sector
    wide.addStream(QStringLiteral("Raw_data"), ChromatogramBuilder::floatBytes(samples));
    seeds << wide.bytes();
    // Damaged copies: a FAT cycle, a mini FAT cycle, a sibling loop, a truncated file.
    CompoundWriter base;
    base.addStream(QStringLiteral("Raw_data"), ChromatogramBuilder::floatBytes(samples));
    base.addStream(QStringLiteral("Time"), ChromatogramBuilder::floatBytes({0, 1}));
    base.addStream(QStringLiteral("Passport"), passport(2));
    // Each damaged copy starts from a fresh build of base, so the damage does not pile up.
    CompoundImage image = base.build();
    const quint32 rawStart = image.startSector(QStringLiteral("Raw_data"));
    // The first sector of the raw data is made to point to itself, a one-sector cycle.
    image.setFatEntry(rawStart, rawStart);
    seeds << image.bytes;
    image = base.build();
    // The same self-loop, in the mini FAT, at the start of Time.
    image.setMiniFatEntry(image.startSector(QStringLiteral("Time")), image.startSector(QStringLiteral("Time")));
    seeds << image.bytes;
    image = base.build();
    const quint32 time = image.entryIndex(QStringLiteral("Time"));
    // Time's directory entry is made its own left and right sibling.
    image.setEntryField(time, CompoundImage::LeftSibling, time);
    image.setEntryField(time, CompoundImage::RightSibling, time);
    seeds << image.bytes;
    image = base.build();
    image.truncate(image.bytes.size() / 2);
    seeds << image.bytes;
    // Cut inside the last sector's padding, which still holds every stream whole.
    const ChromatogramBuilder whole =
        ChromatogramBuilder().setSamples(samples).setTable(chainedTable(3)).setPassport(passport(3));
    image = whole.build();
    // The cut falls right after the raw data: its sector's offset plus 1500 samples of 4 bytes,
    // that is 6000 bytes.
    image.truncate(image.sectorOffset(image.startSector(QStringLiteral("Raw_data"))) + samples.size() * 4);
    seeds << image.bytes;
    // A header claiming a FAT of nearly every sector, listed by a DIFAT sector in the file's zero tail.
    image = whole.build();
    // Sectors counts the file as built plus the 400 zero sectors appended next. For a 20-sector
    // file this gives 420: a FAT count of 419, (419 - 109) / 127 + 1 = 3 DIFAT sectors, and a
    // first DIFAT sector at 418, inside the zero tail.
    const quint32 sectors = quint32(image.bytes.size() / image.sectorSize) + 400;
    image.bytes.append(QByteArray(400 * int(image.sectorSize), '\0'));
    image.setHeaderU32(CompoundImage::FatSectorCount, sectors - 1);
    image.setHeaderU32(CompoundImage::DifatSectorCount, (sectors - 1 - 109) / 127 + 1);
    image.setHeaderU32(CompoundImage::FirstDifatSector, sectors - 2);
    seeds << image.bytes;
    // 64 KiB sectors: every read takes part of a unit.
    seeds << ChromatogramBuilder(whole).setSectorShift(16).bytes();
    return seeds;
}

// Database seeds: the first byte picks the code page (even UTF-8, odd Windows-1251), the rest is the file.
QVector<QByteArray> databaseSeeds()
{
    // Nine tab-separated column names with CRLF line ends, shared by the first three seeds.
    const QByteArray header("Name\tGroup\tCn\tSensitivity\tDensity\tMolarMass\tPressure\tOctaneNum\tOctaneMotNum\r\n");
    const QByteArray benzene = QStringLiteral("Бензол\tароматика\t6\t1.12\t0.879\t78.11\t12.7\t101\t99\r\n").toUtf8();
    QVector<QByteArray> seeds;
    // Leading byte 0 selects UTF-8; the second row mixes a Latin name with a Cyrillic group.
    seeds << QByteArray(1, '\0') + header + benzene + "n-hexane\tпарафины\t6\t1\t0.659\t86.18\t20.2\t25\t26\r\n";
    // Leading byte 1 selects Windows-1251; the row is given as raw 8-bit bytes and has only two
    // fields.
    seeds << QByteArray(1, '\1') + header + "\xc1\xe5\xed\xe7\xee\xeb\t\xe0\xf0\r\n";
    // Lines after the empty line, more fields than the header, a broken character, a lone CR at the end.
    seeds << QByteArray(1, '\0') + header + benzene + "\r\nghost\tx\r\n";
    // A two-column header with a four-field row, LF-only line ends and no final line end.
    seeds << QByteArray(1, '\0') + "Name\tGroup\r\na\tb\tc\td\nb\xd0\n\xef\xbb\xbf" "c\r";
    return seeds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly two arguments after the program name.
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: makefuzzseeds FUZZER FOLDER\n";
        return 2;
    }
    const QString fuzzer = args[1];
    QVector<QByteArray> seeds;
    // The seeds are chosen by a substring of the fuzzer name, tested in this order; a name that
    // matches none of them gets the compound-file seeds.
    if (fuzzer.contains(QLatin1String("peakstable")))
        seeds = tableSeeds();
    else if (fuzzer.contains(QLatin1String("passport")))
        seeds = passportSeeds();
    else if (fuzzer.contains(QLatin1String("database")))
        seeds = databaseSeeds();
    else
        seeds = compoundSeeds();
    // The result is not checked here; a folder that could not be made shows up as a failed open
    // below, which exits with 1.
    QDir().mkpath(args[2]);
    for (int i = 0; i < seeds.size(); ++i) {
        // Files seed0, seed1 and so on, in the order of the list.
        QFile file(QDir(args[2]).filePath(QStringLiteral("seed%1").arg(i)));
        // A short write counts as a failure, just like a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i]) != seeds[i].size())
            return 1;
    }
    return 0;
}
