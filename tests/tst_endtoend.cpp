#include "analysis.h"
#include "databasefixture.h"
#include "exampledatabase.h"
#include "numbertext.h"
#include "petrolmodel.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtTest>

#include <memory>

namespace {

// One row of a composition: its mass per cent and the database's properties, or none for a row the database lacks.
struct ShareRow
{
    double share = 0;
    bool inDatabase = false;
    ExampleComponent properties;
};

// Whole-sample figures worked out from mass shares as the analysis defines them: octane numbers as sums of
// octane number times mass fraction; volume shares with density 0.8 for rows without one, the density as the sum
// of density times volume fraction over rows with a density; mole shares as moles (mass share over molar mass)
// over the sum of moles, the vapour pressure as the sum of pressure times mole share (Raoult's law).
struct Figures
{
    double research = 0;
    double motor = 0;
    double density = 0;
    double vapourPressure = 0;

    static Figures of(const QVector<ShareRow> &rows)
    {
        Figures f;
        double volume = 0;
        double molar = 0;
        for (const ShareRow &row : rows) {
            const double density = row.inDatabase && row.properties.density > 0 ? row.properties.density : 0.8;
            volume += row.share / density;
            if (row.inDatabase)
                molar += row.share / row.properties.molarMass;
        }
        for (const ShareRow &row : rows) {
            if (!row.inDatabase)
                continue;
            f.research += row.properties.octaneNum * row.share / 100;
            f.motor += row.properties.octaneMotNum * row.share / 100;
            if (row.properties.density > 0)
                f.density += row.properties.density * 1000 * (row.share / row.properties.density / volume);
            f.vapourPressure += row.properties.pressure * (row.share / row.properties.molarMass) / molar;
        }
        return f;
    }
};

} // namespace

// Replicate chromatograms of a petrol of known composition through the whole chain: file reader, peak
// integration, matching against the example database and the results. Expected values come from the model's
// mass fractions and the database's properties, worked out here by the formulas of the analysis.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void modelIsConsistent();
    void filesListedWithSampleTexts();
    void componentMassShares_data();
    void componentMassShares();
    void everyPeakCounted_data();
    void everyPeakCounted();
    void massSharesAddUp();
    void groupTotals_data();
    void groupTotals();
    void octaneNumbers();
    void densityAndVapourPressure();
    void heavyFraction();
    void notFoundListsUnknownNames();
    void unnamedPeaksNumberedNotListed();
    void buildTimeExamplesMatchModel();

private:
    static constexpr int kReplicates = 3;

    // The mass per cent the analysis should give a component: its mass over the sum of what the analysis adds up.
    // Every unnamed peak gets a row of its own, so each unnamed component counts once per replicate.
    double expectedShare(int component) const;
    double effectiveTotal() const;
    // Lone in every replicate: no neighbour shares its limits, nothing nested in it.
    bool wellSeparated(int component) const;
    QString rowName(int component) const { return model.components().at(component).peakName.toLower(); }
    // The rows the known composition gives, and the rows the analysis gave.
    QVector<ShareRow> expectedRows() const;
    QVector<ShareRow> measuredRows() const;

    std::unique_ptr<DatabaseFixture> fixture;
    ExampleDatabase database;
    PetrolModel model;
    PetrolRunOptions options;
    QVector<SimulatedRun> runs;
    QStringList paths;
    std::unique_ptr<CAnalysis> analysis;
};

void TestEndToEnd::initTestCase()
{
    // The analysis writes every matched row to the debug output; not wanted in the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    QVERIFY(database.load(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat")));
    QVERIFY(model.load(database));

    fixture.reset(new DatabaseFixture);
    QVERIFY(fixture->isValid());
    QVERIFY(fixture->writeBytes(database.bytes()));

    options.replicates = kReplicates;
    for (int r = 1; r <= kReplicates; ++r) {
        runs << model.replicate(r, options);
        const QString path = fixture->scratchPath(QStringLiteral("petrol-%1.stg").arg(r));
        QVERIFY(runs.last().chromatogram(PetrolModel::passport(r)).save(path));
        paths << path;
    }

    analysis.reset(new CAnalysis);
    for (const QString &path : qAsConst(paths))
        QVERIFY(analysis->addFile(path));
    analysis->calculate();
}

double TestEndToEnd::effectiveTotal() const
{
    double total = 0;
    for (const PetrolComponent &c : model.components())
        total += c.kind == PetrolComponent::Unnamed ? kReplicates * c.massPercent : c.massPercent;
    return total;
}

double TestEndToEnd::expectedShare(int component) const
{
    return 100 * model.components().at(component).massPercent / effectiveTotal();
}

bool TestEndToEnd::wellSeparated(int component) const
{
    for (const SimulatedRun &run : runs) {
        if (run.peaks.at(run.placedIndex(component)).kind != PlacedPeak::Lone)
            return false;
    }
    return true;
}

QVector<ShareRow> TestEndToEnd::expectedRows() const
{
    QVector<ShareRow> rows;
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        ShareRow row;
        row.share = expectedShare(i);
        row.inDatabase = c.kind == PetrolComponent::Identified;
        row.properties = database.component(c.peakName);
        for (int r = 0; r < (c.kind == PetrolComponent::Unnamed ? kReplicates : 1); ++r)
            rows << row;
    }
    return rows;
}

QVector<ShareRow> TestEndToEnd::measuredRows() const
{
    QVector<ShareRow> rows;
    for (auto it = analysis->components.cbegin(); it != analysis->components.cend(); ++it) {
        ShareRow row;
        row.share = readNumber(it.value().value(QStringLiteral("CSen")));
        row.inDatabase = database.contains(it.key());
        row.properties = database.component(it.key());
        rows << row;
    }
    return rows;
}

void TestEndToEnd::modelIsConsistent()
{
    double total = 0;
    int paraffinMarkers = 0;
    int otherMarkers = 0;
    for (const PetrolComponent &c : model.components()) {
        total += c.massPercent;
        QVERIFY(c.massPercent > 0);
        QCOMPARE(database.contains(c.peakName), c.kind == PetrolComponent::Identified);
        QCOMPARE(c.peakName.isEmpty(), c.kind == PetrolComponent::Unnamed);
        if (c.marker)
            ++(database.component(c.peakName).group == QStringLiteral("парафины") ? paraffinMarkers : otherMarkers);
    }
    QVERIFY(qAbs(total - 100) < 1e-9);
    QCOMPARE(paraffinMarkers, 1);
    QCOMPARE(otherMarkers, 1);
    for (const SimulatedRun &run : qAsConst(runs))
        QCOMPARE(run.peaks.size(), model.components().size());
}

void TestEndToEnd::filesListedWithSampleTexts()
{
    QCOMPARE(analysis->files.size(), kReplicates);
    for (int r = 1; r <= kReplicates; ++r)
        QCOMPARE(analysis->files.value(paths.at(r - 1)), QStringLiteral("АИ-95, проба %1").arg(r));
}

void TestEndToEnd::componentMassShares_data()
{
    QTest::addColumn<int>("component");
    int rows = 0;
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        if (c.kind != PetrolComponent::Unnamed && wellSeparated(i)) {
            QTest::newRow(qPrintable(c.peakName)) << i;
            ++rows;
        }
    }
    // Most of the petrol must be checked here, not just a few easy peaks.
    QVERIFY(rows >= 40);
}

void TestEndToEnd::componentMassShares()
{
    QFETCH(int, component);
    const QString name = rowName(component);
    const double share = readNumber(cellText(analysis->components, name, QStringLiteral("CSen")));
    const double expected = expectedShare(component);
    QVERIFY2(qAbs(share - expected) <= 0.05, qPrintable(QStringLiteral("%1 against %2").arg(share).arg(expected)));
}

void TestEndToEnd::everyPeakCounted_data()
{
    QTest::addColumn<int>("component");
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        if (c.kind != PetrolComponent::Unnamed)
            QTest::newRow(qPrintable(c.peakName)) << i;
    }
}

void TestEndToEnd::everyPeakCounted()
{
    QFETCH(int, component);
    const PetrolComponent &c = model.components().at(component);
    const QString name = rowName(component);
    QCOMPARE(cellText(analysis->components, name, QStringLiteral("Num")), QStringLiteral("3"));
    // A name the database lacks is unmatched only at its first peak; the two later ones find the created row.
    QCOMPARE(cellText(analysis->components, name, QStringLiteral("Found")), QStringLiteral("1"));
    QCOMPARE(cellText(analysis->components, name, QStringLiteral("Unindent")),
             c.kind == PetrolComponent::Unknown ? QStringLiteral("1") : QStringLiteral("0"));
    // The mean apex time is the model's within a few samples (noise can move the highest sample).
    const double time = readNumber(cellText(analysis->components, name, QStringLiteral("MIDtime")));
    double modelTime = 0;
    for (const SimulatedRun &run : qAsConst(runs))
        modelTime += run.peaks.at(run.placedIndex(component)).apexTime / kReplicates;
    QVERIFY2(qAbs(time - modelTime) < 0.002, qPrintable(QStringLiteral("%1 against %2").arg(time).arg(modelTime)));
}

void TestEndToEnd::massSharesAddUp()
{
    // Each share is rounded to six digits; ninety of them keep the sum within 1e-3 of 100.
    QVERIFY(qAbs(sumTableColumn(analysis->components, QStringLiteral("CSen")) - 100) < 1e-3);
    QVERIFY(qAbs(sumTableColumn(analysis->components, QStringLiteral("CVol")) - 100) < 1e-3);
}

void TestEndToEnd::groupTotals_data()
{
    QTest::addColumn<QString>("group");
    for (const QString &group : analysis->groupNames)
        QTest::newRow(qPrintable(group)) << group;
}

void TestEndToEnd::groupTotals()
{
    QFETCH(QString, group);
    double expected = 0;
    double expectedOctane = 0;
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        const ExampleComponent properties = database.component(c.peakName);
        if (c.kind == PetrolComponent::Identified && properties.group == group) {
            expected += expectedShare(i);
            expectedOctane += properties.octaneNum * expectedShare(i) / 100;
        }
    }
    QVERIFY(expected > 0);

    double fromComponents = 0;
    for (auto it = analysis->components.cbegin(); it != analysis->components.cend(); ++it) {
        if (it.value().value(QStringLiteral("Group")) == group && it.value().value(QStringLiteral("Found")) == "1")
            fromComponents += readNumber(it.value().value(QStringLiteral("CSen")));
    }
    QVERIFY2(qAbs(fromComponents - expected) <= 0.2,
             qPrintable(QStringLiteral("%1 against %2").arg(fromComponents).arg(expected)));
    // The carbon table holds the same shares; its running sums are rounded to six digits.
    QVERIFY(qAbs(sumTableColumn(analysis->massByCarbon, group) - fromComponents) < 1e-3);

    double octane = -1;
    for (auto it = analysis->octaneByGroup.cbegin(); it != analysis->octaneByGroup.cend(); ++it) {
        if (it.value().value(QStringLiteral("Name")) == group)
            octane = readNumber(it.value().value(QStringLiteral("Method1")));
    }
    // 0.2 per cent of a group's mass at an octane number of at most 120.
    QVERIFY2(qAbs(octane - expectedOctane) <= 0.25,
             qPrintable(QStringLiteral("%1 against %2").arg(octane).arg(expectedOctane)));
}

// Tolerances against the known composition, from the integration errors the model allows. Lone peaks come back
// within about 0.4 % of their area (the smallest ones, through the noise at their limits; the large ones within
// 0.02 %), 0.00025 per cent of the mass at most, 0.012 over all of them. Co-eluting peaks split at the valley
// exchange up to 2.5 % of the smaller peak, 0.007 per cent of the mass at most, with neighbours whose octane numbers
// differ by at most 50 and densities by at most 0.18 g/cm3; there are a dozen such splits. Taken all at their
// worst and in the same direction, that moves the octane numbers by at most 0.06, the density by at most
// 0.15 kg/m3 and the vapour pressure (ruled by the C4 and C5 peaks) by at most 0.02 kPa. Against the
// analysis's own shares the figures agree to the six-digit rounding of the stored values.
void TestEndToEnd::octaneNumbers()
{
    const double research = sumTableColumn(analysis->octaneByGroup, QStringLiteral("Method1"));
    const double motor = sumTableColumn(analysis->octaneByGroup, QStringLiteral("Method2"));
    const Figures known = Figures::of(expectedRows());
    const Figures own = Figures::of(measuredRows());
    QVERIFY2(qAbs(research - known.research) <= 0.06,
             qPrintable(QStringLiteral("%1 against %2").arg(research).arg(known.research)));
    QVERIFY2(qAbs(motor - known.motor) <= 0.06,
             qPrintable(QStringLiteral("%1 against %2").arg(motor).arg(known.motor)));
    // Running sums of about 40 stored with six digits: each rounding at most 5e-5.
    QVERIFY(qAbs(research - own.research) <= 0.005);
    QVERIFY(qAbs(motor - own.motor) <= 0.005);
    // The model is an AI-95 petrol.
    QVERIFY(research > 94.5 && research < 97);
}

void TestEndToEnd::densityAndVapourPressure()
{
    const Figures known = Figures::of(expectedRows());
    const Figures own = Figures::of(measuredRows());
    QVERIFY2(qAbs(analysis->density - known.density) <= 0.15,
             qPrintable(QStringLiteral("%1 against %2").arg(analysis->density).arg(known.density)));
    QVERIFY2(qAbs(analysis->vapourPressure - known.vapourPressure) <= 0.02,
             qPrintable(QStringLiteral("%1 against %2").arg(analysis->vapourPressure).arg(known.vapourPressure)));
    // Volume and "mole" shares are stored with six digits before they are summed.
    QVERIFY(qAbs(analysis->density - own.density) <= 0.01);
    QVERIFY(qAbs(analysis->vapourPressure - own.vapourPressure) <= 0.001);
    QVERIFY(analysis->density > 720 && analysis->density < 775);
}

void TestEndToEnd::heavyFraction()
{
    // The marked paraffin starts the heavy fraction; a marked aromatic later in the run changes nothing.
    int marker = -1;
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        if (c.marker && database.component(c.peakName).group == QStringLiteral("парафины"))
            marker = i;
    }
    QVERIFY(marker >= 0);
    QCOMPARE(analysis->heavyCn, database.component(model.components().at(marker).peakName).cn);
    QCOMPARE(analysis->heavyCn, QStringLiteral("10"));

    // The heavy fraction is what elutes after the marker. Of the unnamed peaks only the last run's rows count,
    // since each run's marker clears the flags of everything met before it.
    const double markerIndex = model.components().at(marker).index;
    double volume = 0;
    for (const ShareRow &row : expectedRows())
        volume += row.share / (row.inDatabase ? row.properties.density : 0.8);
    double heavyMass = 0;
    double heavyVol = 0;
    int heavyCount = 0;
    for (int i = 0; i < model.components().size(); ++i) {
        const PetrolComponent &c = model.components().at(i);
        const bool heavy = c.index > markerIndex;
        if (heavy) {
            const bool inDatabase = c.kind == PetrolComponent::Identified;
            heavyMass += expectedShare(i);
            heavyVol += 100 * expectedShare(i) / (inDatabase ? database.component(c.peakName).density : 0.8) / volume;
            ++heavyCount;
        }
        if (c.kind != PetrolComponent::Unnamed)
            QCOMPARE(cellText(analysis->components, rowName(i), QStringLiteral("C15")),
                     heavy ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QVERIFY(heavyCount >= 10);
    // Lone peaks and one co-eluting pair that lies wholly in the heavy fraction: 0.01 covers the noise of them all.
    QVERIFY2(qAbs(analysis->heavyMass - heavyMass) <= 0.01,
             qPrintable(QStringLiteral("%1 against %2").arg(analysis->heavyMass).arg(heavyMass)));
    QVERIFY2(qAbs(analysis->heavyVol - heavyVol) <= 0.01,
             qPrintable(QStringLiteral("%1 against %2").arg(analysis->heavyVol).arg(heavyVol)));
}

void TestEndToEnd::notFoundListsUnknownNames()
{
    // In the order the first run's table meets them, each with the index its first peak carries.
    QStringList expected;
    for (const PlacedPeak &peak : runs.first().peaks) {
        const PetrolComponent &c = model.components().at(peak.source);
        if (c.kind != PetrolComponent::Unknown)
            continue;
        QString index = peak.indexText;
        if (index.endsWith(QLatin1String(".0")))
            index.chop(2);
        expected << c.peakName.toLower() + QStringLiteral(" (") + index + QLatin1Char(')');
    }
    QCOMPARE(expected.size(), 3);
    QCOMPARE(analysis->notFound, expected);
}

void TestEndToEnd::unnamedPeaksNumberedNotListed()
{
    int unnamed = 0;
    double expectedShares = 0;
    for (int i = 0; i < model.components().size(); ++i) {
        if (model.components().at(i).kind == PetrolComponent::Unnamed) {
            ++unnamed;
            expectedShares += kReplicates * expectedShare(i);
        }
    }
    double shares = 0;
    for (int k = 1; k <= kReplicates * unnamed; ++k) {
        const QString name = QStringLiteral("неизвестный %1").arg(k);
        QVERIFY2(analysis->components.contains(name), qPrintable(name));
        QCOMPARE(cellText(analysis->components, name, QStringLiteral("Num")), QStringLiteral("1"));
        QCOMPARE(cellText(analysis->components, name, QStringLiteral("Found")), QStringLiteral("0"));
        QCOMPARE(cellText(analysis->components, name, QStringLiteral("Unindent")), QStringLiteral("1"));
        shares += readNumber(cellText(analysis->components, name, QStringLiteral("CSen")));
    }
    QVERIFY(!analysis->components.contains(QStringLiteral("неизвестный %1").arg(kReplicates * unnamed + 1)));
    // Each unnamed row is a single run's peak, off by its run's scatter (about 1.5 %) of 0.1 per cent at most.
    QVERIFY2(qAbs(shares - expectedShares) <= 0.01,
             qPrintable(QStringLiteral("%1 against %2").arg(shares).arg(expectedShares)));
}

void TestEndToEnd::buildTimeExamplesMatchModel()
{
    // The build writes the same replicates into the build folder: the generator is deterministic.
    for (int r = 1; r <= kReplicates; ++r) {
        QFile built(QStringLiteral(CORVALE_BINARY_DIR "/examples/petrol-%1.stg").arg(r));
        if (!built.exists())
            QSKIP("the example chromatograms have not been built");
        QVERIFY(built.open(QIODevice::ReadOnly));
        QFile here(paths.at(r - 1));
        QVERIFY(here.open(QIODevice::ReadOnly));
        QVERIFY(built.readAll() == here.readAll());
    }
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
