#include "bytereader.h"
#include "chmfile.h"
#include "chromatogrambuilder.h"
#include "lattice.h"
#include "peakstable.h"
#include "shorttext.h"
#include "tablebuilder.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

class TestPeaksTable : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void copySharesTrace();
    void versions_data();
    void versions();
    void names_data();
    void names();
    void retentionIndex_data();
    void retentionIndex();
    void count_data();
    void count();
    void truncatedRecord_data();
    void truncatedRecord();
    void propertyCountBeyondStream_data();
    void propertyCountBeyondStream();
    void linkFixup_data();
    void linkFixup();
    void integration_data();
    void integration();
    void roundingAndOrder();
    void chainHeadsShareTail();
    void linkLoopsEnd_data();
    void linkLoopsEnd();
    void nestedAreas_data();
    void nestedAreas();
    void nestedAreasAsThePlainWalk_data();
    void nestedAreasAsThePlainWalk();
    void limits_data();
    void limits();
    void cost_data();
    void cost();
    void defaultLimits_data();
    void defaultLimits();
    void refusedProcessTouchesNothing();
    void refusalFailsTheLoad_data();
    void refusalFailsTheLoad();
    void withoutTrace();
    void readersAgree_data();
    void readersAgree();
    void readAgainStartsAfresh();
};

namespace {

CLattice lattice(const QVector<float> &samples, double start = 0.0, double step = 1.0)
{
    CLattice trace;
    static_cast<QVector<float> &>(trace) = samples;
    trace.start = start;
    trace.step = step;
    return trace;
}

CPeeksTable parse(const QByteArray &bytes, const CLattice *trace)
{
    CPeeksTable table;
    table.trace = trace;
    table.readTable(bytes);
    return table;
}

// Exact comparison (the integration is meant to be bit-exact); NaN equals NaN.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

QString text(double value)
{
    return QString::number(value, 'g', 17);
}

#define COMPARE_EXACT(actual, expected)                                                                                \
    QVERIFY2(same(actual, expected),                                                                                   \
             qPrintable(QStringLiteral(#actual ": %1, expected %2").arg(text(actual), text(expected))))

// Lone peaks [start, end] from (start, end) pairs, in a version 1 table.
QByteArray spansTable(const QVector<double> &spans)
{
    TableBuilder builder(1);
    for (int i = 0; i + 1 < spans.size(); i += 2)
        builder.addPeak(spans.at(i), spans.at(i + 1));
    return builder.bytes();
}

// The nested areas the plain way, for small tables: every peak integrated afresh, then for each j in table order
// every other peak k compared with it and, when inside, its area as it stands subtracted.
std::vector<double> plainNestedAreas(const CPeeksTable &table)
{
    CPeeksTable peaks = table;
    for (cmpeek &peak : peaks)
        peak.integrate(table.trace);
    const size_t n = peaks.size();
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = 0; k < n; ++k) {
            if (k != j && peaks[j].startTime <= peaks[k].startTime && peaks[j].endTime >= peaks[k].endTime)
                peaks[j].area = peaks[j].area - peaks[k].area;
        }
    }
    std::vector<double> areas;
    for (const cmpeek &peak : peaks)
        areas.push_back(peak.area);
    return areas;
}

// Every area bit for bit as the plain walk gives it (-0.0 is not 0.0 here).
#define VERIFY_PLAIN_AREAS(table)                                                                                      \
    do {                                                                                                               \
        const std::vector<double> expected = plainNestedAreas(table);                                                  \
        for (size_t i = 0; i < expected.size(); ++i) {                                                                 \
            QVERIFY2(                                                                                                  \
                std::memcmp(&table[i].area, &expected[i], sizeof(double)) == 0,                                        \
                qPrintable(                                                                                            \
                    QStringLiteral("peak %1: %2, expected %3").arg(i).arg(text(table[i].area), text(expected[i]))));   \
        }                                                                                                              \
    } while (false)

const QVector<float> kHump{0, 1, 3, 2, 0};        // samples at t = 0..4
const QVector<float> kHumpLong{0, 1, 3, 2, 0, 0}; // samples at t = 0..5
const QVector<float> kSpike{0, 0, 4, 0, 0};       // one spike at t = 2
// Ten samples that are no binary fractions, of very different sizes: sums taken in another order round otherwise.
const QVector<float> kRagged{0.3f, 1.7f, 2.9f, 731.1f, 4.3f, 0.013f, 1.9f, 55.6f, 0.35f, 0.15f};

} // namespace

void TestPeaksTable::construction()
{
    const cmpeek peak;
    QCOMPARE(peak.apexTime, 0.0);
    QCOMPARE(peak.area, 0.0);
    QCOMPARE(peak.height, 0.0);
    QVERIFY(peak.name.isEmpty());
    QCOMPARE(peak.retentionIndex, 0.0);
    QCOMPARE(peak.marker, 0);
    QCOMPARE(peak.backLink, -1);
    QCOMPARE(peak.forwardLink, -1);
    QCOMPARE(peak.baselineStart, 0.0);
    QCOMPARE(peak.baselineEnd, 0.0);
    QCOMPARE(peak.startTime, 0.0);
    QCOMPARE(peak.endTime, 0.0);

    const CPeeksTable table;
    QVERIFY(table.empty());
    QVERIFY(table.trace == nullptr);
}

void TestPeaksTable::copySharesTrace()
{
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(TableBuilder(3).addPeak(0.5, 3.5, "Бензол").bytes(), &trace);
    const CPeeksTable copy = table;
    QVERIFY(copy.trace == &trace);
    QCOMPARE(copy.size(), size_t(1));
    QCOMPARE(copy[0].name, QStringLiteral("бензол"));
    QCOMPARE(copy[0].area, table[0].area);
}

void TestPeaksTable::versions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("marker0");
    QTest::addColumn<int>("marker1");
    QTest::addColumn<double>("index0");
    QTest::addColumn<double>("index1");

    QTest::newRow("version 1: no marker, no properties") << 1 << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("version 0 reads like 1") << 0 << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("negative version reads like 1") << -1 << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("top bit set is negative") << int(0x80000000u) << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("version 2: marker only") << 2 << 7 << -9 << 0.0 << 0.0;
    QTest::newRow("version 3: marker and properties") << 3 << 7 << -9 << 812.5 << 1000.0;
    QTest::newRow("version 7 reads like 3") << 7 << 7 << -9 << 812.5 << 1000.0;
}

void TestPeaksTable::versions()
{
    QFETCH(int, version);
    QFETCH(int, marker0);
    QFETCH(int, marker1);
    QFETCH(double, index0);
    QFETCH(double, index1);

    TableBuilder builder(version);
    builder.add(TableRecord::peak(1.25, 2.5, "Пентан", 1).withMarker(7).withRetentionIndex("812.5").withUnused(99));
    builder.add(TableRecord::peak(3.0, 4.75, "Гексан").withMarker(-9).withRetentionIndex("1e3"));
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(builder.bytes(), &trace);

    // The second record lands where it should only if the first was read with the right width.
    QCOMPARE(table.size(), size_t(2));
    QCOMPARE(table[0].startTime, 1.25);
    QCOMPARE(table[0].endTime, 2.5);
    QCOMPARE(table[0].name, QStringLiteral("пентан"));
    QCOMPARE(table[0].forwardLink, 1);
    QCOMPARE(table[1].startTime, 3.0);
    QCOMPARE(table[1].endTime, 4.75);
    QCOMPARE(table[1].name, QStringLiteral("гексан"));
    QCOMPARE(table[1].forwardLink, -1);
    QCOMPARE(table[1].backLink, 0);
    QCOMPARE(table[0].marker, marker0);
    QCOMPARE(table[1].marker, marker1);
    COMPARE_EXACT(table[0].retentionIndex, index0);
    COMPARE_EXACT(table[1].retentionIndex, index1);
}

void TestPeaksTable::names_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("latin capitals lowered") << QByteArray("N-Hexane") << QStringLiteral("n-hexane");
    // БЕНЗОЛ in Windows-1251.
    QTest::newRow("cyrillic capitals lowered") << QByteArray("\xC1\xC5\xCD\xC7\xCE\xCB") << QStringLiteral("бензол");
    QTest::newRow("yo lowered") << QByteArray("\xA8") << QStringLiteral("ё");
    QTest::newRow("already lower case") << QByteArray("\xE1\xE5\xED\xE7\xEE\xEB") << QStringLiteral("бензол");
    QTest::newRow("digits and signs kept") << QByteArray("2,2-DMB (C6)") << QStringLiteral("2,2-dmb (c6)");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("255 bytes, the longest") << QByteArray(255, 'Q') << QString(255, QLatin1Char('q'));
}

void TestPeaksTable::names()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    TableRecord record = TableRecord::peak(1, 2);
    record.name = raw;
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(TableBuilder(3).add(record).addPeak(2, 3, "next").bytes(), &trace);
    QCOMPARE(table.size(), size_t(2));
    QCOMPARE(table[0].name, expected);
    QCOMPARE(table[1].name, QStringLiteral("next"));
    QCOMPARE(table[1].startTime, 2.0);
}

void TestPeaksTable::retentionIndex_data()
{
    QTest::addColumn<QStringList>("pairs"); // key, value, key, value, ...
    QTest::addColumn<double>("expected");

    const QString key = QStringLiteral("Индекс");
    QTest::newRow("no properties") << QStringList() << 0.0;
    QTest::newRow("decimal value") << QStringList{key, "812.5"} << 812.5;
    QTest::newRow("among other pairs") << QStringList{"Group", "7", key, "654.25", "Area", "12"} << 654.25;
    QTest::newRow("lower-case key is another key") << QStringList{QStringLiteral("индекс"), "812.5"} << 0.0;
    QTest::newRow("upper-case key is another key") << QStringList{QStringLiteral("ИНДЕКС"), "812.5"} << 0.0;
    QTest::newRow("key with a trailing blank") << QStringList{key + " ", "812.5"} << 0.0;
    QTest::newRow("key one letter short") << QStringList{key.left(5), "812.5"} << 0.0;
    QTest::newRow("key differing in the last letter") << QStringList{key.left(5) + QStringLiteral("з"), "812.5"} << 0.0;
    QTest::newRow("later pair overwrites") << QStringList{key, "500", key, "600.5"} << 600.5;
    QTest::newRow("later non-number overwrites with 0") << QStringList{key, "500", key, "n/a"} << 0.0;
    QTest::newRow("comma is no decimal separator") << QStringList{key, "812,5"} << 0.0;
    QTest::newRow("exponent") << QStringList{key, "1.5e2"} << 150.0;
    QTest::newRow("negative") << QStringList{key, "-3.25"} << -3.25;
    QTest::newRow("surrounding blanks") << QStringList{key, " 42 "} << 42.0;
    QTest::newRow("empty value") << QStringList{key, ""} << 0.0;
}

void TestPeaksTable::retentionIndex()
{
    QFETCH(QStringList, pairs);
    QFETCH(double, expected);
    TableRecord record = TableRecord::peak(1, 2, "x");
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        record.withProperty(pairs.at(i), pairs.at(i + 1));
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(TableBuilder(3).add(record).addPeak(2, 3, "next").bytes(), &trace);
    QCOMPARE(table.size(), size_t(2));
    COMPARE_EXACT(table[0].retentionIndex, expected);
    QCOMPARE(table[1].name, QStringLiteral("next"));
}

void TestPeaksTable::count_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");

    TableBuilder three(3);
    three.addPeak(0.5, 1, "a").addPeak(1.5, 2, "b").addPeak(2.5, 3, "c");
    QTest::newRow("count as written") << three.bytes() << 3;
    QTest::newRow("zero count") << TableBuilder(three).setCount(0).bytes() << 0;
    QTest::newRow("count below the records, rest ignored") << TableBuilder(three).setCount(2).bytes() << 2;
    QTest::newRow("negative count") << TableBuilder(three).setCount(-1).bytes() << 0;
    QTest::newRow("most negative count") << TableBuilder(three).setCount(std::numeric_limits<qint32>::min()).bytes()
                                         << 0;
    QTest::newRow("count beyond the stream") << TableBuilder(three).setCount(1000).bytes() << 3;
    QTest::newRow("largest count") << TableBuilder(three).setCount(std::numeric_limits<qint32>::max()).bytes() << 3;
    QTest::newRow("header only") << TableBuilder(3).setCount(5).bytes() << 0;
    QTest::newRow("header cut short") << TableBuilder(3).setCount(5).bytes().left(15) << 0;
    QTest::newRow("empty stream") << QByteArray() << 0;
}

void TestPeaksTable::count()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(bytes, &trace);
    QCOMPARE(int(table.size()), expected);
    // The header's count must not size the table.
    QVERIFY(table.capacity() <= size_t(bytes.size() / 29 + 1));
    const char *names[] = {"a", "b", "c"};
    for (int i = 0; i < expected; ++i) {
        QCOMPARE(table[i].name, QString::fromLatin1(names[i]));
        QCOMPARE(table[i].startTime, 0.5 + i);
    }
}

void TestPeaksTable::truncatedRecord_data()
{
    QTest::addColumn<int>("cut");      // bytes of the second record that remain
    QTest::addColumn<double>("start"); // of the second record
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("forwardLink"); // after the fix-up

    // Second record: 2.5, 3.5, unused double, "abcdef", forward link -1, marker 5, one property.
    QTest::newRow("inside the start time") << 3 << 0.0 << 0.0 << QString() << 0;
    QTest::newRow("after the end time") << 16 << 2.5 << 3.5 << QString() << 0;
    QTest::newRow("inside the name") << 24 + 3 << 2.5 << 3.5 << QStringLiteral("ab") << 0;
    QTest::newRow("after the name") << 24 + 7 << 2.5 << 3.5 << QStringLiteral("abcdef") << 0;
    QTest::newRow("inside the forward link") << 24 + 7 + 2 << 2.5 << 3.5 << QStringLiteral("abcdef") << 0;
    QTest::newRow("after the forward link") << 24 + 7 + 4 << 2.5 << 3.5 << QStringLiteral("abcdef") << -1;
}

void TestPeaksTable::truncatedRecord()
{
    QFETCH(int, cut);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QString, name);
    QFETCH(int, forwardLink);

    TableBuilder builder(3);
    builder.add(TableRecord::peak(0.5, 1.5, "first").withMarker(3).withRetentionIndex("100"));
    builder.add(TableRecord::peak(2.5, 3.5, "ABCDEF").withMarker(5).withRetentionIndex("200"));
    const QByteArray bytes = builder.bytes().left(builder.recordOffset(1) + cut);
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(bytes, &trace);

    QCOMPARE(table.size(), size_t(2));
    QCOMPARE(table[0].name, QStringLiteral("first"));
    QCOMPARE(table[0].marker, 3);
    QCOMPARE(table[0].retentionIndex, 100.0);
    QCOMPARE(table[1].startTime, start);
    QCOMPARE(table[1].endTime, end);
    QCOMPARE(table[1].name, name);
    // Missing fields read as 0: a missing forward link is 0, which points at the first peak.
    QCOMPARE(table[1].forwardLink, forwardLink);
    QCOMPARE(table[0].backLink, forwardLink == 0 ? 1 : -1);
    QCOMPARE(table[1].marker, 0);
    QCOMPARE(table[1].retentionIndex, 0.0);
}

void TestPeaksTable::propertyCountBeyondStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("peaks");
    QTest::addColumn<double>("index");

    TableBuilder huge(3);
    huge.add(TableRecord::peak(0.5, 1.5, "x").withRetentionIndex("77").withPropertyCount(0xFFFFFFFFu));
    QTest::newRow("largest m, pairs up to the end") << huge.bytes() << 1 << 77.0;

    // The lying m swallows the next record as pairs: the stream ends inside the first record.
    TableBuilder swallowing(huge);
    swallowing.addPeak(2, 3, "y");
    QTest::newRow("largest m swallows what follows") << swallowing.bytes() << 1 << 77.0;

    // A key whose value is past the end reads an empty value, which is no number.
    QByteArray keyOnly = huge.bytes() + shortText(toWindows1251(QStringLiteral("Индекс")));
    QTest::newRow("last key without value") << keyOnly << 1 << 0.0;

    TableBuilder few(3);
    few.add(TableRecord::peak(0.5, 1.5, "x").withRetentionIndex("33").withPropertyCount(3));
    QTest::newRow("m a little above the pairs") << few.bytes() << 1 << 33.0;
}

void TestPeaksTable::propertyCountBeyondStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, peaks);
    QFETCH(double, index);
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(bytes, &trace);
    QCOMPARE(int(table.size()), peaks);
    QCOMPARE(table[0].name, QStringLiteral("x"));
    COMPARE_EXACT(table[0].retentionIndex, index);
}

void TestPeaksTable::linkFixup_data()
{
    QTest::addColumn<QVector<int>>("links");
    QTest::addColumn<QVector<int>>("forward");
    QTest::addColumn<QVector<int>>("back");

    const int minInt = std::numeric_limits<qint32>::min();
    QTest::newRow("lone peaks") << QVector<int>{-1, -1} << QVector<int>{-1, -1} << QVector<int>{-1, -1};
    QTest::newRow("chain of two") << QVector<int>{1, -1} << QVector<int>{1, -1} << QVector<int>{-1, 0};
    QTest::newRow("chain of three") << QVector<int>{1, 2, -1} << QVector<int>{1, 2, -1} << QVector<int>{-1, 0, 1};
    QTest::newRow("backward chain") << QVector<int>{-1, 0} << QVector<int>{-1, 0} << QVector<int>{1, -1};
    QTest::newRow("two links to one peak, the last wins")
        << QVector<int>{1, -1, 1} << QVector<int>{1, -1, 1} << QVector<int>{-1, 2, -1};
    QTest::newRow("links outside the table dropped")
        << QVector<int>{3, -7, minInt} << QVector<int>{-1, -1, -1} << QVector<int>{-1, -1, -1};
    QTest::newRow("self link") << QVector<int>{0, -1} << QVector<int>{0, -1} << QVector<int>{0, -1};
    QTest::newRow("loop") << QVector<int>{1, 2, 1} << QVector<int>{1, 2, 1} << QVector<int>{-1, 2, 1};
}

void TestPeaksTable::linkFixup()
{
    QFETCH(QVector<int>, links);
    QFETCH(QVector<int>, forward);
    QFETCH(QVector<int>, back);
    TableBuilder builder(3);
    for (int i = 0; i < links.size(); ++i)
        builder.addPeak(i, i + 0.5, QString(), links.at(i));
    const CLattice trace = lattice(kHump);
    const CPeeksTable table = parse(builder.bytes(), &trace);
    QCOMPARE(int(table.size()), links.size());
    for (int i = 0; i < links.size(); ++i) {
        QCOMPARE(table[i].forwardLink, forward.at(i));
        QCOMPARE(table[i].backLink, back.at(i));
    }
}

void TestPeaksTable::integration_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("dt");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("baselineStart");
    QTest::addColumn<double>("baselineEnd");
    QTest::addColumn<double>("apexTime");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("area");

    auto lone = [](double s, double e) { return TableBuilder(3).addPeak(s, e).bytes(); };

    // Samples 1, 3, 2 at t = 1..3 inside; L(0.5) = 0.5, L(3.5) = 1. Trapezoids: 0.375 + 2 + 2.5 + 0.75 = 5.625,
    // less the baseline trapezoid (0.5 + 1) * 3 / 2 = 2.25. Distances 0.41(6), 2.25, 1.08(3): apex at t = 2.
    QTest::newRow("lone peak over three samples")
        << kHump << 0.0 << 1.0 << lone(0.5, 3.5) << 0 << 0.5 << 1.0 << 2.0 << 2.25 << 3.375;
    // No sample inside: L(1.25) = 1.5, L(1.75) = 2.5; area |1 * 0 - 4 * 0.5 / 2|.
    QTest::newRow("lone peak between two samples")
        << kHump << 0.0 << 1.0 << lone(1.25, 1.75) << 0 << 1.5 << 2.5 << 1.5 << 0.0 << 1.0;
    // The one sample inside; the trapezoid terms cancel.
    QTest::newRow("lone peak on one sample")
        << kHump << 0.0 << 1.0 << lone(2, 2) << 0 << 3.0 << 3.0 << 2.0 << 0.0 << 0.0;
    // Trace from t = 10: k1 = 0, k2 = -2. L(7) = -3, L(8) = -2; area |0 - (-5) * 1 / 2|.
    QTest::newRow("peak before the trace")
        << kHump << 10.0 << 1.0 << lone(7, 8) << 0 << -3.0 << -2.0 << 7.5 << 0.0 << 2.5;
    // k2 = 6 lowered to 4. L(6) = -4 along the last pair. A = 2 - 1 + 1.125 + 2 * (-4) / 2 = -1.875;
    // area |-1.875 - (2.5 - 4) * 3.5 / 2| = 0.75. Distances at t = 3 and 4: 3/7 and 2/7.
    QTest::newRow("peak past the end of the trace")
        << kHump << 0.0 << 1.0 << lone(2.5, 6) << 0 << 2.5 << -4.0 << 3.0 << 3.0 / 7.0 << 0.75;
    // Times beyond 32-bit indices keep every sample: L(+-1e20) = 0 on the flat first pair.
    QTest::newRow("times far outside the trace keep its samples")
        << kSpike << 0.0 << 1.0 << lone(-1e20, 1e20) << 0 << 0.0 << 0.0 << 2.0 << 4.0 << 4.0;
    // Zero step: every quotient is infinite or not a number, no sample is inside, L is the first sample.
    QTest::newRow("zero step") << QVector<float>{1, 2, 3} << 0.0 << 0.0 << lone(1, 2) << 0 << 1.0 << 1.0 << 1.5 << 0.0
                               << 1.0;
    QTest::newRow("zero step, peak at the start")
        << QVector<float>{1, 2, 3} << 0.0 << 0.0 << lone(0, 2) << 0 << 1.0 << 1.0 << 1.0 << 0.0 << 2.0;
    // No samples: L is 0 and no sample is inside.
    QTest::newRow("empty trace") << QVector<float>{} << 0.0 << 1.0 << lone(0.5, 3) << 0 << 0.0 << 0.0 << 1.75 << 0.0
                                 << 0.0;
    // One sample: L is that sample everywhere. A = 2 - 2 + 0.5 * 4 / 2 + 0.5 * 4 / 2 = 2; area |2 - 4 * 1 / 2|.
    QTest::newRow("one-sample trace, sample inside")
        << QVector<float>{2} << 0.0 << 1.0 << lone(-0.5, 0.5) << 0 << 2.0 << 2.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one-sample trace, peak after it")
        << QVector<float>{2} << 0.0 << 1.0 << lone(0.5, 3) << 0 << 2.0 << 2.0 << 1.75 << 0.0 << 5.0;

    // Chain 0 -> 1 over [0.5, 4.5]: baseline through L(0.5) = 0.5 and L(4.5) = 0, slope -1/8.
    const QByteArray chain = TableBuilder(3).addPeak(0.5, 2.5, "a", 1).addPeak(2.5, 4.5, "b").bytes();
    // Head: A = 4 - 2 + 0.375 + 1.375 = 3.75, baseline trapezoid (0.5 + 0.25) * 2 / 2.
    QTest::newRow("chain head") << kHumpLong << 0.0 << 1.0 << chain << 0 << 0.5 << 0.25 << 2.0 << 2.6875 << 3.0;
    // Tail: A = 2 - 1 + 1.125 + 0 = 2.125, baseline trapezoid (0.25 + 0) * 2 / 2.
    QTest::newRow("chain tail") << kHumpLong << 0.0 << 1.0 << chain << 1 << 0.25 << 0.0 << 3.0 << 1.8125 << 1.875;

    // Chain 0 -> 1 with the narrow peak 1 inside peak 0: baseline through L(0.5) = 0.5 and L(1.5) = 2.
    const QByteArray wide = TableBuilder(3).addPeak(0.5, 4.5, "wide", 1).addPeak(1.25, 1.5, "narrow").bytes();
    // Between two samples, below its chain baseline: height (1.5 + 2) / 2 - (1.625 + 2) / 2.
    QTest::newRow("narrow chained peak, negative height")
        << kHumpLong << 0.0 << 1.0 << wide << 1 << 1.625 << 2.0 << 1.375 << -0.0625 << 0.515625;
    // A = 6 - 0.5 + 0.375 + 0 = 5.875, |5.875 - 7 * 4 / 2| = 8.125, less the nested 0.515625.
    QTest::newRow("chain head enclosing its tail")
        << kHumpLong << 0.0 << 1.0 << wide << 0 << 0.5 << 6.5 << 4.0 << 5.75 << 7.609375;

    // Equal distances: the first sample wins the apex. A = 4 - 0 + 0 + 0.
    QTest::newRow("first of equal maxima is the apex")
        << QVector<float>{0, 2, 0, 2, 0} << 0.0 << 1.0 << lone(0, 4) << 0 << 0.0 << 0.0 << 1.0 << 2.0 << 4.0;
    // Baselines are L, the signal rounded to single precision: 0.1f, not 0.1. Between two samples the height
    // is 0 and the area the baseline trapezoid.
    QTest::newRow("baseline levels in single precision")
        << QVector<float>{0, 1} << 0.0 << 1.0 << lone(0.1, 0.9) << 0 << double(0.1f) << double(0.9f) << 0.5 << 0.0
        << (double(0.1f) + double(0.9f)) * (0.9 - 0.1) / 2;

    // Linked to itself and from nowhere: neither a head nor lone, so its baseline stays 0.
    const QByteArray self = TableBuilder(3).addPeak(0.5, 3.5, "self", 0).bytes();
    QTest::newRow("self-linked peak") << kHump << 0.0 << 1.0 << self << 0 << 0.0 << 0.0 << 2.0 << 3.0 << 5.625;
}

void TestPeaksTable::integration()
{
    QFETCH(QVector<float>, samples);
    QFETCH(double, t0);
    QFETCH(double, dt);
    QFETCH(QByteArray, table);
    QFETCH(int, index);
    QFETCH(double, baselineStart);
    QFETCH(double, baselineEnd);
    QFETCH(double, apexTime);
    QFETCH(double, height);
    QFETCH(double, area);

    const CLattice trace = lattice(samples, t0, dt);
    const CPeeksTable peaks = parse(table, &trace);
    QVERIFY(index < int(peaks.size()));
    const cmpeek &peak = peaks[index];
    COMPARE_EXACT(peak.baselineStart, baselineStart);
    COMPARE_EXACT(peak.baselineEnd, baselineEnd);
    COMPARE_EXACT(peak.apexTime, apexTime);
    if (QByteArray(QTest::currentDataTag()) == "peak past the end of the trace")
        QCOMPARE(peak.height, height); // 3/7 carries rounding of its own
    else
        COMPARE_EXACT(peak.height, height);
    COMPARE_EXACT(peak.area, area);
}

void TestPeaksTable::roundingAndOrder()
{
    // Numbers that are not binary fractions, so that any other grouping of the sums rounds differently. The
    // expected values restate the integration formulas term by term, with L taken from the (separately tested)
    // trace and rounded to single precision.
    const CLattice trace = lattice({0.3f, 1.7f, 2.9f, 0.6f, 1.1f}, 0.1, 0.7);
    const double s = 0.35;
    const double e = 2.95;
    const CPeeksTable table = parse(TableBuilder(3).addPeak(s, e).bytes(), &trace);
    auto L = [&](double x) { return double(float(trace.valueAt(x))); };
    const double t0 = 0.1;
    const double dt = 0.7;
    const int k1 = 1; // ceil(0.25 / 0.7)
    const int k2 = 4; // floor(2.85 / 0.7)
    const double ys = L(s);
    const double ye = L(e);
    QVERIFY(ys != (0.3 + 1.7) / 2); // really rounded
    double sum = 0;
    double height = -std::numeric_limits<double>::max();
    double apex = 0;
    for (int k = k1; k <= k2; ++k) {
        const double t = t0 + k * dt;
        const double d = std::fabs(double(trace[k]) - (ys + (ye - ys) * (t - s) / (e - s)));
        if (d > height) {
            height = d;
            apex = t;
        }
        sum = sum + trace[k];
    }
    const double y1 = trace[k1];
    const double y2 = trace[k2];
    const double a =
        dt * sum - dt * (y1 + y2) / 2 + (t0 + k1 * dt - s) * (ys + y1) / 2 + (e - (t0 + k2 * dt)) * (ye + y2) / 2;
    COMPARE_EXACT(table[0].baselineStart, ys);
    COMPARE_EXACT(table[0].baselineEnd, ye);
    COMPARE_EXACT(table[0].apexTime, apex);
    COMPARE_EXACT(table[0].height, height);
    COMPARE_EXACT(table[0].area, std::fabs(a - (ys + ye) * (e - s) / 2));
    QCOMPARE(apex, t0 + 2 * dt); // the sample 2.9
}

void TestPeaksTable::chainHeadsShareTail()
{
    // Samples t^2 at t = 0..4: a chain's baseline is the chord between its two ends.
    const CLattice trace = lattice({0, 1, 4, 9, 16});
    TableBuilder builder(3);
    builder.addPeak(0, 1, "p0", 1).addPeak(2, 3, "p1").addPeak(1, 2, "p2", 1);
    const CPeeksTable table = parse(builder.bytes(), &trace);
    QCOMPARE(table[1].backLink, 2);
    // Peak 0, chain 0 -> 1: chord (0, 0)-(3, 9).
    COMPARE_EXACT(table[0].baselineStart, 0.0);
    COMPARE_EXACT(table[0].baselineEnd, 3.0);
    // Peak 1 keeps the chord of the later head 2: (1, 1)-(3, 9), not (0, 0)-(3, 9), which gives 6 at t = 2.
    COMPARE_EXACT(table[1].baselineStart, 5.0);
    COMPARE_EXACT(table[1].baselineEnd, 9.0);
    COMPARE_EXACT(table[2].baselineStart, 1.0);
    COMPARE_EXACT(table[2].baselineEnd, 5.0);
}

void TestPeaksTable::linkLoopsEnd_data()
{
    QTest::addColumn<QVector<int>>("links");
    QTest::addColumn<QVector<double>>("baselines"); // start, end for each peak

    // Peaks [i, i + 1] on samples t^2. A walk stops before it would come back to a peak, and its last new peak
    // closes the chain. Head 0: 0, 1, 2 (then 1 again): chord (0, 0)-(3, 9). Head 3: 3, 2, 1 (then 2 again):
    // the line through (3, 9) and (2, 4). The later head 3 sets peaks 1 to 3.
    QTest::newRow("two heads into one loop") << QVector<int>{1, 2, 1, 2} << QVector<double>{0, 3, -1, 4, 4, 9, 9, 14};
    // Head 0: 0, 1 (then 1 again): chord (0, 0)-(2, 4).
    QTest::newRow("head into a self link") << QVector<int>{1, 1} << QVector<double>{0, 2, 2, 4};
    // Peak 0 is in the loop 0 -> 1 -> 0, peak 2 a head into it: 2, 0, 1 (then 0 again): from (2, 4) to (2, 4),
    // one time twice, so the flat level 4.
    QTest::newRow("head into a loop of two") << QVector<int>{1, 0, 0} << QVector<double>{4, 4, 4, 4, 4, 4};
    // A loop without a head gets no chain baseline at all.
    QTest::newRow("loop without a head") << QVector<int>{1, 2, 0} << QVector<double>{0, 0, 0, 0, 0, 0};
}

void TestPeaksTable::linkLoopsEnd()
{
    QFETCH(QVector<int>, links);
    QFETCH(QVector<double>, baselines);
    const CLattice trace = lattice({0, 1, 4, 9, 16, 25});
    TableBuilder builder(3);
    for (int i = 0; i < links.size(); ++i)
        builder.addPeak(i, i + 1, QString(), links.at(i));
    const CPeeksTable table = parse(builder.bytes(), &trace);
    QCOMPARE(int(table.size()), links.size());
    for (int i = 0; i < links.size(); ++i) {
        COMPARE_EXACT(table[i].baselineStart, baselines.at(2 * i));
        COMPARE_EXACT(table[i].baselineEnd, baselines.at(2 * i + 1));
    }
}

void TestPeaksTable::nestedAreas_data()
{
    QTest::addColumn<QVector<double>>("spans"); // start, end for each peak
    QTest::addColumn<QVector<double>>("areas");

    // On the spike 0, 0, 4, 0, 0 the lone peaks [0, 4] and [1, 3] integrate to 4, [1.5, 2.5] to 1,
    // [1, 2.5] and [1.5, 3] to 2.
    QTest::newRow("widest first") << QVector<double>{0, 4, 1, 3, 1.5, 2.5} << QVector<double>{-1, 3, 1};
    QTest::newRow("innermost first") << QVector<double>{1.5, 2.5, 1, 3, 0, 4} << QVector<double>{1, 3, 0};
    QTest::newRow("identical spans") << QVector<double>{1, 3, 1, 3} << QVector<double>{0, 4};
    QTest::newRow("overlap is no nesting") << QVector<double>{1, 2.5, 1.5, 3} << QVector<double>{2, 2};
    QTest::newRow("shared start is nesting") << QVector<double>{1, 3, 1, 2.5} << QVector<double>{2, 2};
    QTest::newRow("shared end is nesting") << QVector<double>{1.5, 3, 1, 3} << QVector<double>{2, 2};
    QTest::newRow("no-number start nests nothing") << QVector<double>{0, 4, qQNaN(), 3} << QVector<double>{4, qQNaN()};
    // A peak that ends before it starts: [2.5, 1.5] integrates to |0 - (2 + 2) * (1.5 - 2.5) / 2| = 2. It nests
    // in [0, 2.25] (area |2.875 - 3.375| = 0.5) although it starts after that peak's end.
    QTest::newRow("reversed peak inside") << QVector<double>{0, 4, 2.5, 1.5} << QVector<double>{2, 2};
    QTest::newRow("reversed peak starting past the end")
        << QVector<double>{2.5, 1.5, 0, 2.25} << QVector<double>{2, -1.5};
}

void TestPeaksTable::nestedAreas()
{
    QFETCH(QVector<double>, spans);
    QFETCH(QVector<double>, areas);
    const CLattice trace = lattice(kSpike);
    TableBuilder builder(3);
    for (int i = 0; i + 1 < spans.size(); i += 2)
        builder.addPeak(spans.at(i), spans.at(i + 1));
    const CPeeksTable table = parse(builder.bytes(), &trace);
    QCOMPARE(int(table.size()), areas.size());
    for (int i = 0; i < areas.size(); ++i)
        COMPARE_EXACT(table[i].area, areas.at(i));
}

void TestPeaksTable::nestedAreasAsThePlainWalk_data()
{
    QTest::addColumn<QVector<double>>("spans"); // start, end for each peak

    const double nan = qQNaN();
    const double inf = qInf();
    auto repeated = [](int n, double start, double end) {
        QVector<double> spans;
        for (int i = 0; i < n; ++i)
            spans << start << end;
        return spans;
    };
    QVector<double> modStarts;
    for (int i = 0; i < 14; ++i)
        modStarts << i % 4 << i % 4 + 1;
    QVector<double> staggeredReversed;
    for (int i = 0; i < 6; ++i)
        staggeredReversed << i + 1.5 << i + 0.5;
    QVector<double> widestFirst;
    QVector<double> innermostFirst;
    for (int i = 0; i < 5; ++i) {
        widestFirst << i << 9 - i;
        innermostFirst << 4 - i << 5 + i;
    }

    QTest::newRow("identical peaks") << repeated(6, 1, 8);
    QTest::newRow("identical reversed peaks") << repeated(5, 6, 3);
    QTest::newRow("reversed peaks one after another") << staggeredReversed;
    QTest::newRow("reversed peaks inside and around others") << QVector<double>{0, 9, 6, 3, 2, 7, 7, 2, 6, 3, 3, 6};
    QTest::newRow("starts i mod 4") << modStarts;
    QTest::newRow("nesting chain, widest first") << widestFirst;
    QTest::newRow("nesting chain, innermost first") << innermostFirst;
    QTest::newRow("equal starts, different ends") << QVector<double>{1, 3, 1, 5, 1, 4, 1, 5, 1, 3};
    QTest::newRow("equal ends, different starts") << QVector<double>{2, 6, 1, 6, 3, 6, 1, 6};
    QTest::newRow("zero and negative zero are one time") << QVector<double>{-0.0, 5, 0.0, 5, 0.0, 3, -0.0, 3};
    QTest::newRow("infinite times") << QVector<double>{-inf, inf,  1, 2, inf, inf, -inf,
                                                       -inf, -inf, 4, 3, inf, inf, -inf};
    QTest::newRow("times that are no number")
        << QVector<double>{nan, 9, 0, 9, 0, nan, nan, nan, 2, 4, 0, 9, -inf, nan, nan, inf};
}

// However the candidates are found, each j must subtract exactly the peaks inside it, in table order.
void TestPeaksTable::nestedAreasAsThePlainWalk()
{
    QFETCH(QVector<double>, spans);
    const CLattice trace = lattice(kRagged, 0.1, 0.7);
    const CPeeksTable table = parse(spansTable(spans), &trace);
    QCOMPARE(int(table.size()), spans.size() / 2);
    VERIFY_PLAIN_AREAS(table);
}

void TestPeaksTable::limits_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<qint64>("records");
    QTest::addColumn<qint64>("pairs");
    QTest::addColumn<qint64>("samples");
    QTest::addColumn<int>("expected"); // peaks loaded, -1 for a table refused

    const qint64 many = 1000000;
    const double nan = qQNaN();
    const double inf = qInf();
    TableBuilder three(1);
    three.addPeak(0.5, 1.5).addPeak(2.5, 3.5).addPeak(4.5, 5.5);
    TableBuilder four(three);
    four.addPeak(6.5, 7.5);
    auto row = [&](const char *name, const QByteArray &table, qint64 records, qint64 pairs, qint64 samples,
                   int expected) { QTest::newRow(name) << table << records << pairs << samples << expected; };

    row("records: as many as allowed", three.bytes(), 3, many, many, 3);
    row("records: one more than allowed", four.bytes(), 3, many, many, -1);
    row("records: a count the stream cannot back", TableBuilder(three).setCount(100).bytes(), 3, many, many, 3);
    row("records: those past the count are not read", TableBuilder(four).setCount(3).bytes(), 3, many, many, 3);

    // n identical peaks nest pairwise: n (n - 1) pairs.
    const QByteArray identical = spansTable({1, 8, 1, 8, 1, 8});
    row("pairs: identical peaks at the budget", identical, many, 6, many, 3);
    row("pairs: identical peaks one over", identical, many, 5, many, -1);
    row("pairs: a peak is not inside itself", spansTable({1, 8}), many, 0, many, 1);
    // [0, 9] holds the others; the two reversed [6, 3] hold each other: 2 + 2 pairs.
    const QByteArray reversed = spansTable({0, 9, 6, 3, 6, 3});
    row("pairs: reversed peaks at the budget", reversed, many, 4, many, 3);
    row("pairs: reversed peaks one over", reversed, many, 3, many, -1);
    row("pairs: times that are no number pair with nothing", spansTable({nan, 9, 0, nan, 0, 9, nan, nan}), many, 0,
        many, 4);
    const QByteArray zeros = spansTable({-0.0, 5, 0.0, 5});
    row("pairs: zero and negative zero, at the budget", zeros, many, 2, many, 2);
    row("pairs: zero and negative zero, one over", zeros, many, 1, many, -1);
    // [-inf, inf] holds the other two; [inf, inf] reads no sample.
    const QByteArray infinite = spansTable({-inf, inf, 1, 2, inf, inf});
    row("pairs: infinite times, at the budget", infinite, many, 2, many, 3);
    row("pairs: infinite times, one over", infinite, many, 1, many, -1);

    // On the ten samples at t = 0..9: [0, 9] reads all ten, [2.5, 4] the samples 3 and 4.
    const QByteArray samples = spansTable({0, 9, 2.5, 4});
    row("samples: at the budget", samples, many, many, 12, 2);
    row("samples: one over", samples, many, many, 11, -1);
    row("samples: a peak between two samples reads none", spansTable({2.25, 2.75}), many, many, 0, 1);
    row("samples: a peak past the trace reads the samples there are", spansTable({5, 1e9}), many, many, 5, 1);
    row("samples: a peak past the trace, one over", spansTable({5, 1e9}), many, many, 4, -1);
}

void TestPeaksTable::limits()
{
    QFETCH(QByteArray, table);
    QFETCH(qint64, records);
    QFETCH(qint64, pairs);
    QFETCH(qint64, samples);
    QFETCH(int, expected);

    const CLattice trace = lattice(kRagged);
    PeakTableLimits limits;
    limits.records = records;
    limits.nestingPairs = pairs;
    limits.samples = samples;
    CPeeksTable peaks;
    peaks.trace = &trace;
    const bool loaded = peaks.readTable(table, limits);
    QCOMPARE(loaded, expected >= 0);
    QCOMPARE(int(peaks.size()), qMax(expected, 0));
    VERIFY_PLAIN_AREAS(peaks);
    // A refused table took nothing.
    if (!loaded)
        QCOMPARE(peaks.cost.records + peaks.cost.nestingPairs + peaks.cost.samples, qint64(0));
}

// What a table took is what the limits weigh: a table at each limit takes exactly that much.
void TestPeaksTable::cost_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<qint64>("records");
    QTest::addColumn<qint64>("pairs");
    QTest::addColumn<qint64>("samples");

    // The ten samples at t = 0..9 (see limits_data).
    QTest::newRow("no peaks") << spansTable({}) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("identical peaks") << spansTable({1, 8, 1, 8, 1, 8}) << qint64(3) << qint64(6) << qint64(24);
    QTest::newRow("reversed peaks") << spansTable({0, 9, 6, 3, 6, 3}) << qint64(3) << qint64(4) << qint64(10);
    QTest::newRow("one inside another") << spansTable({0, 9, 2.5, 4}) << qint64(2) << qint64(1) << qint64(12);
    QTest::newRow("side by side") << spansTable({0, 1, 2, 3, 4, 5}) << qint64(3) << qint64(0) << qint64(6);
    QTest::newRow("times that are no number")
        << spansTable({qQNaN(), 9, 0, qQNaN(), 0, 9}) << qint64(3) << qint64(0) << qint64(10);
}

void TestPeaksTable::cost()
{
    QFETCH(QByteArray, table);
    QFETCH(qint64, records);
    QFETCH(qint64, pairs);
    QFETCH(qint64, samples);

    const CLattice trace = lattice(kRagged);
    const CPeeksTable peaks = parse(table, &trace);
    QCOMPARE(peaks.cost.records, records);
    QCOMPARE(peaks.cost.nestingPairs, pairs);
    QCOMPARE(peaks.cost.samples, samples);

    // The limits at exactly that cost hold the table; one less of any of them refuses it.
    const PeakTableLimits exact{records, pairs, samples};
    CPeeksTable again;
    again.trace = &trace;
    QVERIFY(again.readTable(table, exact));
    for (qint64 PeakTableLimits::*limit :
         {&PeakTableLimits::records, &PeakTableLimits::nestingPairs, &PeakTableLimits::samples}) {
        PeakTableLimits less = exact;
        if (less.*limit == 0)
            continue;
        less.*limit -= 1;
        QVERIFY(!again.readTable(table, less));
    }
}

void TestPeaksTable::defaultLimits_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("loads");

    // 3162 identical peaks nest in 3162 * 3161 = 9,995,082 pairs, 3163 in 10,001,406: the budget is 10,000,000.
    const QByteArray record = TableRecord::peak(0, 10).bytes(1);
    auto identical = [&](int n) { return TableBuilder(1).setCount(n).bytes() + record.repeated(n); };
    QTest::newRow("identical peaks just under the nesting budget") << identical(3162) << 100 << true;
    QTest::newRow("identical peaks just over the nesting budget") << identical(3163) << 100 << false;

    // 1001 peaks that do not nest, each over a million samples: 1,001,000,000 samples, over 1,000,000,000.
    TableBuilder wide(1);
    for (int i = 0; i < 1001; ++i)
        wide.addPeak(i, i + 999999);
    QTest::newRow("peaks beyond the budget of samples") << wide.bytes() << 1001000 << false;

    // 1,000,001 records, one more than the budget of records.
    const QByteArray small = TableRecord::peak(0.25, 0.5).bytes(1);
    QTest::newRow("one record more than the budget")
        << TableBuilder(1).setCount(1000001).bytes() + small.repeated(1000001) << 10 << false;
}

void TestPeaksTable::defaultLimits()
{
    QFETCH(QByteArray, table);
    QFETCH(int, samples);
    QFETCH(bool, loads);

    CLattice trace = lattice({}, 0.0, 1.0);
    trace.fill(1.5f, samples);
    trace[samples / 2] = 4.0f;
    CPeeksTable peaks;
    peaks.trace = &trace;
    QCOMPARE(peaks.readTable(table), loads);
    if (!loads) {
        QVERIFY(peaks.empty());
        return;
    }
    QCOMPARE(peaks.size(), size_t(3162));
    VERIFY_PLAIN_AREAS(peaks);
}

// A refusal is decided before any work, so the table stays as it was.
void TestPeaksTable::refusedProcessTouchesNothing()
{
    const CLattice trace = lattice(kSpike);
    CPeeksTable table = parse(spansTable({0, 4, 1, 3, 1.5, 2.5}), &trace);
    QCOMPARE(table[0].area, -1.0);
    table[0].area = 7;
    table[1].baselineStart = 9;
    PeakTableLimits limits;
    limits.nestingPairs = 2;
    QVERIFY(!table.process(limits));
    QCOMPARE(table.size(), size_t(3));
    QCOMPARE(table[0].area, 7.0);
    QCOMPARE(table[1].baselineStart, 9.0);
    QCOMPARE(table[2].area, 1.0);
    limits.nestingPairs = 3;
    QVERIFY(table.process(limits));
    QCOMPARE(table[0].area, -1.0);
}

void TestPeaksTable::refusalFailsTheLoad_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("loads");

    const QByteArray record = TableRecord::peak(1, 3).bytes(1);
    QTest::newRow("peaks within the budgets") << TableBuilder(1).setCount(3).bytes() + record.repeated(3) << true;
    QTest::newRow("peaks beyond the nesting budget")
        << TableBuilder(1).setCount(3163).bytes() + record.repeated(3163) << false;
}

// A table refused as damaged makes the whole chromatogram unreadable, like a missing stream.
void TestPeaksTable::refusalFailsTheLoad()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peaks.stg"));
    QVERIFY(ChromatogramBuilder().setSamples(kSpike).setTable(table).setPassport(QByteArray(4, '\0')).save(path));
    CChmFile file;
    QCOMPARE(file.load(path), loads);
    QCOMPARE(file.peaks.size(), size_t(loads ? 3 : 0));
}

void TestPeaksTable::withoutTrace()
{
    const CPeeksTable table = parse(TableBuilder(3).addPeak(0.5, 3.5, "a", 1).addPeak(3.5, 4).bytes(), nullptr);
    QCOMPARE(table.size(), size_t(2));
    QCOMPARE(table[1].backLink, 0);
    QCOMPARE(table[0].area, 0.0);
    QCOMPARE(table[0].baselineStart, 0.0);
}

void TestPeaksTable::readersAgree_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 2") << 2;
    QTest::newRow("version 3") << 3;
}

// The table reads records through ByteReader; a little-endian QDataStream must give the very same peak from every
// cut of a record, including the fields a cut leaves at 0 or empty.
void TestPeaksTable::readersAgree()
{
    QFETCH(int, version);
    const QByteArray record = TableRecord::peak(-1.25, 3.0e-300, QStringLiteral("Пик A"), 7)
                                  .withUnused(5.5)
                                  .withMarker(-9)
                                  .withProperty(QStringLiteral("Ключ"), QStringLiteral("x"))
                                  .withRetentionIndex(QStringLiteral("612.75"))
                                  .withPropertyCount(3)
                                  .bytes(version);
    for (int cut = 0; cut <= record.size(); ++cut) {
        const QByteArray bytes = record.left(cut);
        QDataStream stream(bytes);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
        cmpeek fromStream;
        fromStream.read(stream, version);
        ByteReader reader(bytes);
        cmpeek fromReader;
        fromReader.read(reader, version);
        const QByteArray where = "cut at " + QByteArray::number(cut);
        QVERIFY2(std::memcmp(&fromStream.startTime, &fromReader.startTime, sizeof(double)) == 0, where);
        QVERIFY2(std::memcmp(&fromStream.endTime, &fromReader.endTime, sizeof(double)) == 0, where);
        QVERIFY2(fromStream.name == fromReader.name, where);
        QVERIFY2(fromStream.forwardLink == fromReader.forwardLink, where);
        QVERIFY2(fromStream.marker == fromReader.marker, where);
        QVERIFY2(std::memcmp(&fromStream.retentionIndex, &fromReader.retentionIndex, sizeof(double)) == 0, where);
        QVERIFY2(stream.atEnd() == reader.atEnd(), where);
    }
    // The whole record: the values written.
    ByteReader reader(record);
    cmpeek peak;
    peak.read(reader, version);
    QCOMPARE(peak.startTime, -1.25);
    QCOMPARE(peak.endTime, 3.0e-300);
    QCOMPARE(peak.name, QStringLiteral("пик a"));
    QCOMPARE(peak.forwardLink, 7);
    QCOMPARE(peak.marker, version >= 2 ? -9 : 0);
    QCOMPARE(peak.retentionIndex, version >= 3 ? 612.75 : 0.0);
    QVERIFY(reader.atEnd());
}

void TestPeaksTable::readAgainStartsAfresh()
{
    const CLattice trace = lattice(kHump);
    CPeeksTable table;
    table.trace = &trace;
    TableBuilder first(3);
    first.add(TableRecord::peak(0.5, 1, "a", 1).withMarker(4).withRetentionIndex("9")).addPeak(1, 2, "b");
    table.readTable(first.bytes());
    QCOMPARE(table[1].backLink, 0);
    // Nothing of the first stream survives: no stale back link, marker or index.
    table.readTable(TableBuilder(1).addPeak(1, 2, "c").addPeak(2, 3, "d").addPeak(3, 4, "e").bytes());
    QCOMPARE(table.size(), size_t(3));
    QCOMPARE(table[0].name, QStringLiteral("c"));
    QCOMPARE(table[0].marker, 0);
    QCOMPARE(table[0].retentionIndex, 0.0);
    QCOMPARE(table[1].backLink, -1);
    QCOMPARE(table[1].name, QStringLiteral("d"));
}

QTEST_APPLESS_MAIN(TestPeaksTable)
#include "tst_peakstable.moc"
