#include "lattice.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestLattice : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void valueAt_data();
    void valueAt();
    void fewerThanTwoSamples_data();
    void fewerThanTwoSamples();
    void nanTime();
};

static CLattice lattice(const QVector<float> &samples, double start, double step)
{
    CLattice trace;
    static_cast<QVector<float> &>(trace) = samples;
    trace.start = start;
    trace.step = step;
    return trace;
}

void TestLattice::construction()
{
    const CLattice trace;
    QVERIFY(trace.isEmpty());
    QCOMPARE(trace.start, 0.0);
    QCOMPARE(trace.step, 1.0);

    CLattice resized;
    resized.resize(3);
    QCOMPARE(resized.size(), 3);
    QCOMPARE(resized.at(2), 0.0f);
}

void TestLattice::valueAt_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");

    const QVector<float> rise{1, 3};
    const QVector<float> peak{1, 3, 2};
    QTest::newRow("at the first sample") << rise << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("at the last sample") << rise << 0.0 << 1.0 << 1.0 << 3.0;
    QTest::newRow("halfway is the mean") << rise << 0.0 << 1.0 << 0.5 << 2.0;
    QTest::newRow("extrapolated before the first") << rise << 0.0 << 1.0 << -1.0 << -1.0;
    QTest::newRow("extrapolated after the last") << rise << 0.0 << 1.0 << 3.0 << 7.0;
    QTest::newRow("rising pair, start 10 step 2") << peak << 10.0 << 2.0 << 13.0 << 2.5;
    QTest::newRow("falling pair, start 10 step 2") << peak << 10.0 << 2.0 << 15.0 << 1.5;
    QTest::newRow("last sample, start 10 step 2") << peak << 10.0 << 2.0 << 16.0 << 1.0;
    QTest::newRow("middle sample exactly") << peak << 10.0 << 2.0 << 12.0 << 3.0;
    // After the last sample the line through the last pair continues: 2 + (2 - 3) * (20 - 14) / 2.
    QTest::newRow("after the last, last pair") << peak << 10.0 << 2.0 << 20.0 << -1.0;
    // Before the first sample the first pair: 1 + 2 * (6 - 10) / 2.
    QTest::newRow("before the first, first pair") << peak << 10.0 << 2.0 << 6.0 << -3.0;
    QTest::newRow("zero step gives the first sample") << peak << 10.0 << 0.0 << 13.0 << 1.0;
    QTest::newRow("zero step at the start") << peak << 10.0 << 0.0 << 10.0 << 1.0;
    // Beyond 32 bits the index falls to the first pair: 1 + 2 * (1e12 - 0) / 1.
    QTest::newRow("index beyond 32 bits uses the first pair") << peak << 0.0 << 1.0 << 1e12 << 2e12 + 1;
    QTest::newRow("infinite time before") << rise << 0.0 << 1.0 << -qInf() << -qInf();
    // Negative step: sample k at 10 - 2k, so x = 9 lies halfway between samples 0 and 1.
    QTest::newRow("negative step") << peak << 10.0 << -2.0 << 9.0 << 2.0;
    // Samples are single precision, arithmetic double: 0.1f widened, not 0.1.
    QTest::newRow("samples widened from float") << QVector<float>{0.1f, 0.1f} << 0.0 << 1.0 << 0.5 << double(0.1f);
}

void TestLattice::valueAt()
{
    QFETCH(QVector<float>, samples);
    QFETCH(double, start);
    QFETCH(double, step);
    QFETCH(double, x);
    QFETCH(double, expected);
    const CLattice trace = lattice(samples, start, step);
    const double actual = trace.valueAt(x);
    QVERIFY2(actual == expected, qPrintable(QString("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestLattice::fewerThanTwoSamples_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("no samples") << QVector<float>{} << 5.0 << 0.0;
    QTest::newRow("no samples, far away") << QVector<float>{} << -1e300 << 0.0;
    QTest::newRow("one sample at its time") << QVector<float>{4.5f} << 0.0 << 4.5;
    QTest::newRow("one sample elsewhere") << QVector<float>{4.5f} << 100.0 << 4.5;
    QTest::newRow("one sample, time not a number") << QVector<float>{-2} << qQNaN() << -2.0;
}

void TestLattice::fewerThanTwoSamples()
{
    QFETCH(QVector<float>, samples);
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(lattice(samples, 0.0, 1.0).valueAt(x), expected);
}

void TestLattice::nanTime()
{
    // The index is the most negative integer, the first pair is used, and the line gives not-a-number.
    QVERIFY(std::isnan(lattice({1, 3, 2}, 0.0, 1.0).valueAt(qQNaN())));
    // A step that is not a number: the first pair, whose times are then not equal (NaN != NaN), so NaN again.
    QVERIFY(std::isnan(lattice({1, 3, 2}, 0.0, qQNaN()).valueAt(1.0)));
}

QTEST_APPLESS_MAIN(TestLattice)
#include "tst_lattice.moc"
