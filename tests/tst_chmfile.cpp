#include "chmfile.h"
#include "chromatogrambuilder.h"
#include "compoundwriter.h"
#include "passportbuilder.h"
#include "tablebuilder.h"

#include <QTemporaryDir>
#include <QtTest>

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
    QVERIFY(file.load(path("huge.stg")));
    QVERIFY(file.trace.size() <= image.bytes.size() / 4);
    for (int i = 0; i < 2000; ++i)
        QCOMPARE(file.trace[i], 1.0f);
}

QTEST_GUILESS_MAIN(TestChmFile)
#include "tst_chmfile.moc"
