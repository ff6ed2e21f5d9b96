#include "chmfile.h"
#include "chromatogrambuilder.h"
#include "compoundwriter.h"
#include "littleroom.h"
#include "passportbuilder.h"
#include "tablebuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Damage = std::function<void(CompoundImage &)>;
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(ChromatogramLimits)

class TestChmFile : public QObject
{
    Q_OBJECT

private slots:
    void loadsAllFourStreams();
    void missingParts_data();
    void missingParts();
    void rawDataSizes_data();
    void rawDataSizes();
    void timeAxis_data();
    void timeAxis();
    void largeStreamsThroughSectors();
    void cyrillicPath();
    void sizeBeyondFileIsBounded();
    void streamsNotWhole_data();
    void streamsNotWhole();
    void streamsBeyondLimit_data();
    void streamsBeyondLimit();
    void allocationFailureFailsLoad();
    void loadLimits_data();
    void loadLimits();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

namespace {

QByteArray passportWithSample(const QString &sample)
{
    PassportBuilder passport;
    passport.sample = sample.toUtf8(); // ASCII samples only here
    return passport.bytes();
}

// A hump 0 1 3 2 0 at t = 10, 12, ..., 18 and one lone peak over all of it.
ChromatogramBuilder humpChromatogram()
{
    TableBuilder table(3);
    table.add(TableRecord::peak(10, 18, QStringLiteral("N-Heptane")).withRetentionIndex(QStringLiteral("700")));
    ChromatogramBuilder builder;
    builder.setSamples({0, 1, 3, 2, 0})
        .setTimes(10.0f, 12.0f)
        .setTable(table.bytes())
        .setPassport(passportWithSample(QStringLiteral("AI-95")));
    return builder;
}

// Laid out as the host program writes a run: signal and peak table in whole sectors, time axis and passport in
// two sectors of mini stream. The table's last sector is only partly used.
ChromatogramBuilder sectoredChromatogram()
{
    QVector<float> samples(3000);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 11) * 0.5f;
    TableBuilder table(3);
    for (int i = 0; i < 300; ++i)
        table.add(TableRecord::peak(i * 10.0, i * 10.0 + 4, QStringLiteral("Peak %1").arg(i))
                      .withRetentionIndex(QString::number(100 + i)));
    PassportBuilder passport;
    passport.fillDistinct();
    passport.sample = QByteArray(250, 'S');
    ChromatogramBuilder builder;
    builder.setSamples(samples).setTimes(0.0f, 1.0f).setTable(table.bytes()).setPassport(passport.bytes());
    return builder;
}

// The sizes of the signal, table and passport streams of sectoredChromatogram, as its directory states them.
qint64 sectoredStreamBytes()
{
    const CompoundImage image = sectoredChromatogram().build();
    qint64 bytes = 0;
    for (const char *stream : {"Raw_data", "Table", "Passport"})
        bytes += image.entryField(image.entryIndex(QLatin1String(stream)), CompoundImage::Size);
    return bytes;
}

const QVector<float> kFirstSamples{1.5f, 2.5f, 3.5f};

// A chromatogram in 1 MiB sectors (sector 0 the FAT, 1 the directory, 2 the mini FAT, 3 the mini stream) whose
// stream (the signal or the table, starting with kFirstSamples or an empty table) claims size bytes in a chain of
// sectors from sector 4, saved as a sparse file of at least fileSize bytes.
bool saveLargeStream(const QString &fileName, const QString &stream, quint32 size, quint32 sectors, qint64 fileSize)
{
    // Only the stream tested lies in sectors, so that its chain can run on to the end of the file.
    ChromatogramBuilder builder;
    builder.setSectorShift(20).setTimes(0.0f, 0.5f).setPassport(passportWithSample(QStringLiteral("big")));
    if (stream == QLatin1String("Raw_data"))
        builder.setRawData(ChromatogramBuilder::floatBytes(kFirstSamples) + QByteArray(4096, '\0'))
            .setTable(TableBuilder().bytes());
    else
        builder.setSamples(kFirstSamples).setTable(TableBuilder().bytes() + QByteArray(4096, '\0'));
    CompoundImage image = builder.build();
    const quint32 start = image.startSector(stream);
    if (start != 4)
        return false;
    image.setEntryField(image.entryIndex(stream), CompoundImage::Size, size);
    image.chainSectors(start, sectors);
    const qint64 needed = (qint64(start) + sectors + 1) * image.sectorSize;
    return image.saveSparse(fileName, qMax(fileSize, needed));
}

// The first 64 samples and the last one of a trace, enough to tell two apart.
QVector<float> traceSketch(const CLattice &trace)
{
    QVector<float> sketch = trace.mid(0, 64);
    if (!trace.isEmpty())
        sketch.append(trace.last());
    return sketch;
}

} // namespace

void TestChmFile::loadsAllFourStreams()
{
    QVERIFY(humpChromatogram().save(path("hump.stg")));
    CChmFile file;
    QVERIFY(file.load(path("hump.stg")));
    QVERIFY(file.storage == nullptr);
    QCOMPARE(static_cast<const QVector<float> &>(file.trace), (QVector<float>{0, 1, 3, 2, 0}));
    QCOMPARE(file.trace.start, 10.0);
    QCOMPARE(file.trace.step, 2.0);
    QCOMPARE(file.peaks.trace, &file.trace);
    QCOMPARE(file.peaks.size(), size_t(1));
    const cmpeek &peak = file.peaks[0];
    QCOMPARE(peak.name, QStringLiteral("n-heptane"));
    QCOMPARE(peak.retentionIndex, 700.0);
    // Trapezoids over 0 1 3 2 0 with dt = 2: 2 * (1 + 3 + 2) = 12; the baseline through both ends is 0.
    QCOMPARE(peak.area, 12.0);
    QCOMPARE(peak.apexTime, 14.0);
    QCOMPARE(file.passport.sample, QStringLiteral("AI-95"));
}

void TestChmFile::missingParts_data()
{
    QTest::addColumn<QString>("omitted");
    QTest::addColumn<bool>("hasSamples");
    QTest::addColumn<bool>("hasTimeAxis");
    QTest::addColumn<bool>("hasPeaks");
    QTest::newRow("no Raw_data") << "Raw_data" << false << false << false;
    QTest::newRow("no Time") << "Time" << true << false << false;
    QTest::newRow("no Table") << "Table" << true << true << false;
    QTest::newRow("no Passport") << "Passport" << true << true << true;
}

void TestChmFile::missingParts()
{
    QFETCH(QString, omitted);
    QFETCH(bool, hasSamples);
    QFETCH(bool, hasTimeAxis);
    QFETCH(bool, hasPeaks);
    QVERIFY(humpChromatogram().omit(omitted).save(path("partial.stg")));
    CChmFile file;
    QVERIFY(!file.load(path("partial.stg")));
    QVERIFY(file.storage == nullptr);
    QCOMPARE(file.trace.size(), hasSamples ? 5 : 0);
    QCOMPARE(file.trace.start, hasTimeAxis ? 10.0 : 0.0);
    QCOMPARE(file.trace.step, hasTimeAxis ? 2.0 : 1.0);
    QCOMPARE(file.peaks.size(), size_t(hasPeaks ? 1 : 0));
    if (hasPeaks)
        QCOMPARE(file.peaks[0].area, 12.0);
    QVERIFY(file.passport.sample.isEmpty());
}

void TestChmFile::rawDataSizes_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QVector<float>>("samples");
    QTest::newRow("empty") << QByteArray() << QVector<float>{};
    QTest::newRow("10 bytes give two samples")
        << ChromatogramBuilder::floatBytes({1.5f, -2.0f}) + QByteArray("\x01\x02", 2) << QVector<float>{1.5f, -2.0f};
    QTest::newRow("3 bytes give none") << QByteArray("abc") << QVector<float>{};
}

void TestChmFile::rawDataSizes()
{
    QFETCH(QByteArray, raw);
    QFETCH(QVector<float>, samples);
    QVERIFY(humpChromatogram().setRawData(raw).save(path("raw.stg")));
    CChmFile file;
    QVERIFY(file.load(path("raw.stg")));
    QCOMPARE(static_cast<const QVector<float> &>(file.trace), samples);
}

void TestChmFile::timeAxis_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("step");
    QTest::newRow("single-precision difference")
        << ChromatogramBuilder::floatBytes({2.5f, 2.55f}) << true << 2.5 << 0.04999995231628418;
    QTest::newRow("further times ignored")
        << ChromatogramBuilder::floatBytes({1.0f, 1.25f, 99.0f}) << true << 1.0 << 0.25;
    // Without two times there is no time axis to integrate against: the file is not used.
    QTest::newRow("7 bytes") << QByteArray(7, '\0') << false << 0.0 << 1.0;
    QTest::newRow("empty") << QByteArray() << false << 0.0 << 1.0;
}

void TestChmFile::timeAxis()
{
    QFETCH(QByteArray, time);
    QFETCH(bool, loads);
    QFETCH(double, start);
    QFETCH(double, step);
    QVERIFY(humpChromatogram().setTimeBytes(time).save(path("time.stg")));
    CChmFile file;
    QCOMPARE(file.load(path("time.stg")), loads);
    QCOMPARE(file.trace.start, start);
    QCOMPARE(file.trace.step, step);
}

void TestChmFile::largeStreamsThroughSectors()
{
    // 3000 samples (12000 bytes) and a 2000-record table lie in regular sectors, not the mini stream.
    QVector<float> samples(3000);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 7);
    TableBuilder table(1);
    for (int i = 0; i < 2000; ++i)
        table.addPeak(i, i + 0.5, QStringLiteral("p%1").arg(i));
    QVERIFY(ChromatogramBuilder()
                .setSamples(samples)
                .setTable(table.bytes())
                .setPassport(passportWithSample(QStringLiteral("long")))
                .save(path("large.stg")));
    CChmFile file;
    QVERIFY(file.load(path("large.stg")));
    QCOMPARE(static_cast<const QVector<float> &>(file.trace), samples);
    QCOMPARE(file.peaks.size(), size_t(2000));
    QCOMPARE(file.peaks[1999].name, QStringLiteral("p1999"));
}

void TestChmFile::cyrillicPath()
{
    QVERIFY(humpChromatogram().save(path(QStringLiteral("Проба АИ-95.stg"))));
    CChmFile file;
    QVERIFY(file.load(path(QStringLiteral("Проба АИ-95.stg"))));
    QCOMPARE(file.passport.sample, QStringLiteral("AI-95"));
}

void TestChmFile::sizeBeyondFileIsBounded()
{
    // A directory that claims a 4 GB signal must not make the reader allocate 4 GB.
    CompoundWriter writer;
    writer.addStream(QStringLiteral("Raw_data"), ChromatogramBuilder::floatBytes(QVector<float>(2000, 1.0f)));
    writer.addStream(QStringLiteral("Time"), ChromatogramBuilder::floatBytes({0, 1}));
    writer.addStream(QStringLiteral("Table"), QByteArray());
    writer.addStream(QStringLiteral("Passport"), QByteArray());
    CompoundImage image = writer.build();
    image.setEntryField(image.entryIndex(QStringLiteral("Raw_data")), CompoundImage::Size, 0xFFFFFFF0u);
    QVERIFY(image.save(path("huge.stg")));
    CChmFile file;
    // The file cannot supply the signal it claims: nothing is allocated for it, and the file does not load.
    QVERIFY(!file.load(path("huge.stg")));
    QVERIFY(file.trace.isEmpty());
}

void TestChmFile::streamsNotWhole_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("loads");

    auto cutAt = [](const std::function<qint64(const CompoundImage &)> &offset) {
        return Damage([offset](CompoundImage &i) { i.truncate(offset(i)); });
    };
    auto tableEnd = [](const CompoundImage &i) {
        return i.sectorOffset(i.startSector(QStringLiteral("Table"))) +
               i.entryField(i.entryIndex(QStringLiteral("Table")), CompoundImage::Size);
    };
    // A sector number past the end of the file whose FAT entry still lies in the FAT.
    auto outside = [](const CompoundImage &i) { return quint32(i.bytes.size() / i.sectorSize); };

    QTest::newRow("whole file") << Damage([](CompoundImage &) {}) << true;
    QTest::newRow("cut just past the table, in its last sector's padding") << cutAt(tableEnd) << true;
    QTest::newRow("cut after the header") << cutAt([](const CompoundImage &) { return 512; }) << false;
    QTest::newRow("cut inside the FAT") << cutAt([](const CompoundImage &i) {
        return i.sectorOffset(i.fatSectors.first()) + 100;
    }) << false;
    QTest::newRow("cut after the directory")
        << cutAt([](const CompoundImage &i) { return i.sectorOffset(i.directorySectors.last()) + i.sectorSize; })
        << false;
    QTest::newRow("cut inside the mini stream")
        << cutAt([](const CompoundImage &i) { return i.sectorOffset(i.miniStreamSectors.last()) + 100; }) << false;
    QTest::newRow("cut where the signal starts")
        << cutAt([](const CompoundImage &i) { return i.sectorOffset(i.startSector(QStringLiteral("Raw_data"))); })
        << false;
    QTest::newRow("cut at a 4 KiB boundary inside the signal") << cutAt([](const CompoundImage &i) {
        return (i.sectorOffset(i.startSector(QStringLiteral("Raw_data"))) + 6000) / 4096 * 4096;
    }) << false;
    QTest::newRow("cut where the table starts")
        << cutAt([](const CompoundImage &i) { return i.sectorOffset(i.startSector(QStringLiteral("Table"))); })
        << false;
    QTest::newRow("cut at the last 4 KiB boundary")
        << cutAt([=](const CompoundImage &i) { return (tableEnd(i) - 1) / 4096 * 4096; }) << false;
    QTest::newRow("cut one byte short of the table")
        << cutAt([=](const CompoundImage &i) { return tableEnd(i) - 1; }) << false;
    // The file is whole, but a chain cannot deliver every byte of its stream.
    QTest::newRow("signal chain one sector short") << Damage([](CompoundImage &i) {
        const QVector<quint32> chain = i.fatChain(i.startSector(QStringLiteral("Raw_data")));
        i.setFatEntry(chain.at(chain.size() - 2), CompoundImage::endOfChain);
    }) << false;
    QTest::newRow("signal size one byte past its chain") << Damage([](CompoundImage &i) {
        const quint32 entry = i.entryIndex(QStringLiteral("Raw_data"));
        const quint32 units = quint32(i.fatChain(i.startSector(QStringLiteral("Raw_data"))).size());
        i.setEntryField(entry, CompoundImage::Size, units * i.sectorSize + 1);
    }) << false;
    QTest::newRow("table chain through a sector past the end") << Damage([=](CompoundImage &i) {
        const QVector<quint32> chain = i.fatChain(i.startSector(QStringLiteral("Table")));
        i.setFatEntry(chain.at(0), outside(i));
        i.setFatEntry(outside(i), chain.at(2));
    }) << false;
    QTest::newRow("passport mini chain one unit short") << Damage([](CompoundImage &i) {
        const QVector<quint32> chain = i.miniFatChain(i.startSector(QStringLiteral("Passport")));
        i.setMiniFatEntry(chain.at(chain.size() - 2), CompoundImage::endOfChain);
    }) << false;
    QTest::newRow("mini stream one sector short")
        << Damage([](CompoundImage &i) { i.setFatEntry(i.miniStreamSectors.first(), CompoundImage::endOfChain); })
        << false;
    QTest::newRow("mini stream through a sector past the end") << Damage([=](CompoundImage &i) {
        i.setFatEntry(i.miniStreamSectors.first(), outside(i));
        i.setFatEntry(outside(i), CompoundImage::endOfChain);
    }) << false;
}

void TestChmFile::streamsNotWhole()
{
    QFETCH(Damage, damage);
    QFETCH(bool, loads);

    const CompoundImage sound = sectoredChromatogram().build();
    QCOMPARE(sound.miniStreamSectors.size(), 2);
    QVERIFY(sound.fatChain(sound.startSector(QStringLiteral("Table"))).size() >= 3);
    QVERIFY(sound.entryField(sound.entryIndex(QStringLiteral("Table")), CompoundImage::Size) % sound.sectorSize != 0);
    QVERIFY(sound.save(path("sound.stg")));
    CChmFile whole;
    QVERIFY(whole.load(path("sound.stg")));
    QCOMPARE(whole.peaks.size(), size_t(300));

    CompoundImage image = sound;
    damage(image);
    QVERIFY(image.save(path("damaged.stg")));
    CChmFile file;
    QCOMPARE(file.load(path("damaged.stg")), loads);
    if (loads) {
        QCOMPARE(traceSketch(file.trace), traceSketch(whole.trace));
        QCOMPARE(file.peaks.size(), whole.peaks.size());
        QCOMPARE(file.peaks.back().name, whole.peaks.back().name);
        QCOMPARE(file.peaks.back().area, whole.peaks.back().area);
        QCOMPARE(file.passport.sample, whole.passport.sample);
    }
}

void TestChmFile::streamsBeyondLimit_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<quint32>("sectors");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<bool>("loads");

    const quint32 limit = quint32(1) << 28;
    QTest::newRow("signal claims 0xFFFFFFF0 bytes in a 3 GiB file")
        << "Raw_data" << 0xFFFFFFF0u << 1u << (qint64(3) << 30) << false;
    QTest::newRow("table of 2 GiB, all of it in the file")
        << "Table" << 2148532224u << 2049u << qint64(2153775104) << false;
    QTest::newRow("signal one sample over the limit, all of it in the file")
        << "Raw_data" << limit + 4 << 257u << qint64(0) << false;
    QTest::newRow("signal at the limit") << "Raw_data" << limit << 256u << qint64(0) << true;
}

void TestChmFile::streamsBeyondLimit()
{
    QFETCH(QString, stream);
    QFETCH(quint32, size);
    QFETCH(quint32, sectors);
    QFETCH(qint64, fileSize);
    QFETCH(bool, loads);

    QVERIFY(saveLargeStream(path("limit.stg"), stream, size, sectors, fileSize));
    CChmFile file;
    QCOMPARE(file.load(path("limit.stg")), loads);
    if (stream == QLatin1String("Raw_data")) {
        // Nothing is allocated for a signal that is refused; one at the limit is read whole.
        QCOMPARE(file.trace.size(), loads ? int(size / 4) : 0);
        if (loads) {
            QCOMPARE(file.trace.mid(0, 4), kFirstSamples + QVector<float>{0.0f});
            QCOMPARE(file.trace.last(), 0.0f);
        }
    } else {
        QVERIFY(file.peaks.empty());
    }
}

void TestChmFile::allocationFailureFailsLoad()
{
#ifdef CORVALE_LITTLE_ROOM
    // The signal at the limit that streamsBeyondLimit loads, now loaded by a child process whose address space has
    // too little room for it: the allocation fails, and the load must answer false rather than end the process.
    QVERIFY(saveLargeStream(path("roomless.stg"), QStringLiteral("Raw_data"), quint32(1) << 28, 256, 0));
    const QString file = path("roomless.stg");
    const ChildOutcome outcome = runWithLittleRoom(64 << 20, [&file] {
        CChmFile chm;
        if (chm.load(file))
            return QByteArray("loaded");
        return chm.lackedMemory ? QByteArray() : QByteArray("failed, but not for memory");
    });
    QVERIFY2(outcome.exited, "the load ended the process");
    QCOMPARE(outcome.report, QByteArray());
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

// The limits of one load, each at what the file takes and one below: the signal, table and passport of the sectored
// run together, and the cost of its peak table.
void TestChmFile::loadLimits_data()
{
    QTest::addColumn<ChromatogramLimits>("limits");
    QTest::addColumn<bool>("loads");

    QTest::newRow("no limits but the reader's") << ChromatogramLimits() << true;
    const qint64 bytes = sectoredStreamBytes();
    ChromatogramLimits limits;
    limits.streamBytes = bytes;
    QTest::newRow("stream bytes: what the file holds") << limits << true;
    limits.streamBytes = bytes - 1;
    QTest::newRow("stream bytes: one less") << limits << false;
    limits.streamBytes = 3000 * 4 - 1;
    QTest::newRow("stream bytes: less than the signal") << limits << false;

    // 300 peaks of 4 time units side by side, each over the five samples of its span.
    limits = ChromatogramLimits();
    limits.peaks = PeakTableLimits{300, 0, 1500};
    QTest::newRow("peaks: the table's cost") << limits << true;
    limits.peaks.records = 299;
    QTest::newRow("peaks: one record less") << limits << false;
    limits.peaks = PeakTableLimits{300, 0, 1499};
    QTest::newRow("peaks: one sample less") << limits << false;
}

void TestChmFile::loadLimits()
{
    QFETCH(ChromatogramLimits, limits);
    QFETCH(bool, loads);
    QVERIFY(sectoredChromatogram().save(path("limited.stg")));
    CChmFile file;
    QCOMPARE(file.load(path("limited.stg"), limits), loads);
    // A file beyond the limits is no lack of memory.
    QVERIFY(!file.lackedMemory);
    if (!loads)
        return;
    QCOMPARE(file.streamBytes, sectoredStreamBytes());
    QCOMPARE(file.peaks.cost.records, qint64(300));
    QCOMPARE(file.peaks.cost.samples, qint64(1500));
}

QTEST_GUILESS_MAIN(TestChmFile)
#include "tst_chmfile.moc"
