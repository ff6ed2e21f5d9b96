/*
 * Tests CAnalysis, which loads the component database when it is constructed, lists chromatogram
 * files through addFile, and in calculate derives per-component shares, carbon-number tables,
 * octane numbers per group, the heavy fraction, density and vapour pressure. Each test writes a
 * database through DatabaseFixture and synthetic chromatograms whose peaks sit four samples apart.
 * It then compares the string-valued result rows against rows built from databaseColumns,
 * resetColumns and merged. Several tests lower AnalysisLimits, remove files or capture debug
 * output to check which runs calculate takes and what it prints. Expected numbers are traced
 * beside the values they produce.
 */
#include "analysis.h"
#include "chromatogrambuilder.h"
#include "databasefixture.h"
#include "littleroom.h"
#include "passportbuilder.h"
#include "peakfixture.h"
#include "tablebuilder.h"
#include "tabledump.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

namespace {

// The six group names as the result tables spell them; groupNames and the octane rows " 0" to " 5"
// follow this order.
const QString kParaffins = QStringLiteral("парафины");
const QString kIsoparaffins = QStringLiteral("изопарафины");
const QString kAromatics = QStringLiteral("ароматика");
const QString kNaphthenes = QStringLiteral("нафтены");
const QString kOlefins = QStringLiteral("олефины");
const QString kOxygenates = QStringLiteral("оксигенаты");

// The program reads the database in the locale's code page, so the fixtures write it in that code page.
const QStringList kHeader{"Component", "Group",     "Cn",       "Sensitivity", "Index",
                          "Density",   "MolarMass", "Pressure", "OctaneNum",   "OctaneMotNum"};

// Sets only the four fields these tests vary; the peak's placement is left to spacedPeaks. An
// empty index text and marker 0 leave the peak without an index and unmarked.
FixturePeak peak(const QString &name, float area, const QString &index = QString(), qint32 marker = 0)
{
    FixturePeak p;
    p.name = name;
    p.area = area;
    p.retentionIndex = index;
    p.marker = marker;
    return p;
}

// The columns every database row receives at the start of a calculation.
ComponentRow resetColumns()
{
    // AREA_min starts at the largest double and AREA_max at the smallest normalised one, both
    // printed to six digits. So any first area below the former replaces AREA_min, and any area
    // above the latter replaces AREA_max; an area of 0 leaves AREA_max as reset. A row no peak
    // reaches keeps Norma "-" and Rasch "".
    return ComponentRow{{"Num", "0"},
                        {"Area", "0"},
                        {"MiddleArea", "0"},
                        {"C15", "0"},
                        {"ZSen", "0"},
                        {"ZVol", "0"},
                        {"ZMol", "0"},
                        {"CSen", "0"},
                        {"CVol", "0"},
                        {"CMol", "0"},
                        {"Idx", "0"},
                        {"NumIdx", "0"},
                        {"RealIdx", "0"},
                        {"AREA_min", "1.79769e+308"},
                        {"AREA_max", "2.22507e-308"},
                        {"Rasch", ""},
                        {"Norma", "-"},
                        {"SUMtime", "0"},
                        {"MIDtime", "0"},
                        {"Unindent", "0"},
                        {"Found", "0"}};
}

// The changes win on shared keys and add the rest, so an expected row reads as a base row plus
// what the calculation wrote.
ComponentRow merged(ComponentRow base, const ComponentRow &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Column 0, the component name, is the row's key and is skipped. A line shorter than the header
// gives only the columns it has.
ComponentRow databaseColumns(const QStringList &line)
{
    ComponentRow row;
    for (int i = 1; i < line.size(); ++i)
        row.insert(kHeader.at(i), line.at(i));
    return row;
}

// The twenty carbon rows as a calculation without any match leaves them.
ComponentTable emptyCarbonTable()
{
    ComponentTable table;
    // The keys are the texts "1" to "20", so QMap orders them as strings: "1", "10", "11", ...,
    // "2", "20", "3".
    for (int i = 1; i <= 20; ++i)
        table.insert(QString::number(i), ComponentRow{{"Found", "0"}});
    return table;
}

ComponentTable emptyOctaneTable()
{
    // A group that nothing reaches keeps "0.0". Any contribution, even of 0, replaces it with a
    // plain number text such as "0".
    return ComponentTable{{" 0", {{"Name", kParaffins}, {"Method1", "0.0"}, {"Method2", "0.0"}}},
                          {" 1", {{"Name", kIsoparaffins}, {"Method1", "0.0"}, {"Method2", "0.0"}}},
                          {" 2", {{"Name", kAromatics}, {"Method1", "0.0"}, {"Method2", "0.0"}}},
                          {" 3", {{"Name", kNaphthenes}, {"Method1", "0.0"}, {"Method2", "0.0"}}},
                          {" 4", {{"Name", kOlefins}, {"Method1", "0.0"}, {"Method2", "0.0"}}},
                          {" 5", {{"Name", kOxygenates}, {"Method1", "0.0"}, {"Method2", "0.0"}}}};
}

// Filled by captureDebug only while debugLinePerMatchedRow has the handler installed; that test
// clears it first.
QStringList capturedDebug;

// Two paraffins that can carry the heavy-fraction marker, and two components of other groups.
bool writeHeavyFractionDatabase(DatabaseFixture &fixture)
{
    // Every row has factor 1 and density 1, so mass and volume shares equal the area shares. The
    // Cn values 9 and 10 of the two paraffins are what heavyCn reports.
    return fixture.writeRows(kHeader,
                             {{"iso", kIsoparaffins, "7", "1", "670", "1", "100"},
                              {"nonane", kParaffins, "9", "1", "900", "1", "128"},
                              {"arom", kAromatics, "8", "1", "866", "1", "106"},
                              {"decane", kParaffins, "10", "1", "1000", "1", "142"}},
                             QTextCodec::codecForLocale());
}

void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only debug messages are kept; other message types are dropped while this handler is
    // installed.
    if (type == QtDebugMsg)
        capturedDebug << message;
}

} // namespace

// PeakList is one chromatogram's peaks and RunList holds one PeakList per file. Q_DECLARE_METATYPE
// lets both travel through QTest data columns.
typedef QVector<FixturePeak> PeakList;
typedef QVector<PeakList> RunList;
typedef QMap<QString, QString> TextMap;
Q_DECLARE_METATYPE(PeakList)
Q_DECLARE_METATYPE(RunList)

class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void constructorLoadsDatabase();
    void addFile();
    void addFileFails_data();
    void addFileFails();
    void addSamePathTwice();
    void findComponent();

    // The tests from here on run calculate; the ones above only load the database and list files.
    void calculateWithoutChromatograms();
    void oneChromatogram();
    void createdRowHasOnlyItsColumns();
    void absentNameInTwoRuns();
    void unnamedPeaks();
    void nameMatching_data();
    void nameMatching();
    void retentionIndexMean_data();
    void retentionIndexMean();
    void peaksOfOneNameAreAveraged();
    void heavyFraction_data();
    void heavyFraction();
    void heavyFractionOverRuns_data();
    void heavyFractionOverRuns();
    void responseFactor_data();
    void responseFactor();
    void notFoundList();
    void skipsUnreadableFile();
    void limitsOfTheSet_data();
    void limitsOfTheSet();
    void fileListedAgainIsWeighedAlone();
    void loadWithoutMemoryThrows();
    void missingDatabase();
    void recalculationStartsAfresh();

    // Tests of the share columns and of the sample totals and tables built from them.
    void massShareAndHeavyMass();
    void volumeShare_data();
    void volumeShare();
    void moleShare_data();
    void moleShare();
    void norma_data();
    void norma();
    void rasch_data();
    void rasch();
    void carbonTables();
    void octaneByGroup();
    void zeroTotalResponse();
    void debugLinePerMatchedRow();
    void exampleDatabase();

private:
    QString writeChromatogram(DatabaseFixture &fixture, const QString &fileName, const PeakList &peaks,
                              const QString &sample = QStringLiteral("sample"));
    QString writeNestedChromatogram(DatabaseFixture &fixture, const QString &fileName, const PeakList &peaks);
};

// The peaks in table order, four samples apart: apex times 2, 6, 10, ...
QString TestAnalysis::writeChromatogram(DatabaseFixture &fixture, const QString &fileName, const PeakList &peaks,
                                        const QString &sample)
{
    // An empty return marks a failed write; callers check it with isEmpty, or let addFile fail on
    // the empty path.
    const QString path = fixture.scratchPath(fileName);
    if (!writeFixtureChromatogram(path, sample, spacedPeaks(peaks)))
        return QString();
    return path;
}

void TestAnalysis::constructorLoadsDatabase()
{
    DatabaseFixture fixture;
    // The key is the name lowercased, and the Group text is lowercased as well, so it matches
    // kParaffins. A line shorter than the header gives a row with only its own columns.
    QVERIFY(fixture.writeRows(kHeader,
                              {{"N-Hexane", "Парафины", "6", "1", "600", "0.659", "86.18", "34.4", "24.8", "26"},
                               {"toluene", kAromatics, "7", "0.93"}},
                              QTextCodec::codecForLocale()));
    // Construction reads the database, so the rows have to be on disk before this line.
    CAnalysis analysis;
    QCOMPARE(analysis.components,
             (ComponentTable{{"n-hexane",
                              {{"Group", kParaffins},
                               {"Cn", "6"},
                               {"Sensitivity", "1"},
                               {"Index", "600"},
                               {"Density", "0.659"},
                               {"MolarMass", "86.18"},
                               {"Pressure", "34.4"},
                               {"OctaneNum", "24.8"},
                               {"OctaneMotNum", "26"}}},
                             {"toluene", {{"Group", kAromatics}, {"Cn", "7"}, {"Sensitivity", "0.93"}}}}));
    // The database holds only two groups, yet all six names are listed, so groupNames does not
    // come from the rows alone.
    QCOMPARE(analysis.groupNames,
             (QStringList{kParaffins, kIsoparaffins, kAromatics, kNaphthenes, kOlefins, kOxygenates}));
    // Nothing has been calculated yet, so every result table starts empty and every total starts
    // at 0.
    QVERIFY(analysis.files.isEmpty());
    QVERIFY(analysis.notFound.isEmpty());
    QVERIFY(analysis.massByCarbon.isEmpty());
    QVERIFY(analysis.octaneByGroup.isEmpty());
    QVERIFY(analysis.heavyCn.isEmpty());
    QCOMPARE(analysis.heavyMass, 0.0);
    QCOMPARE(analysis.heavyVol, 0.0);
    QCOMPARE(analysis.vapourPressure, 0.0);
    QCOMPARE(analysis.density, 0.0);
}

void TestAnalysis::addFile()
{
    DatabaseFixture fixture;
    // The files are written and added as b first, then a, so that files.firstKey() shows the map's
    // path order rather than the order of adding. A chromatogram without peaks is still accepted.
    const QString first = writeChromatogram(fixture, "b.stg", {peak("x", 10)}, QStringLiteral("Проба 2"));
    const QString second = writeChromatogram(fixture, "a.stg", {}, QStringLiteral("Проба 1"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    CAnalysis analysis;
    QVERIFY(analysis.addFile(first));
    QVERIFY(analysis.addFile(second));
    // files maps each path to the sample text read from its chromatogram.
    QCOMPARE(analysis.files, (TextMap{{second, QStringLiteral("Проба 1")}, {first, QStringLiteral("Проба 2")}}));
    QCOMPARE(analysis.files.firstKey(), second);
    analysis.clearFiles();
    QVERIFY(analysis.files.isEmpty());
}

void TestAnalysis::addFileFails_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("create");
    // A missing file, an empty file and a file of tab-separated text must all be refused.
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("text file") << QByteArray("Component\tGroup\r\n") << true;
}

void TestAnalysis::addFileFails()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, create);
    DatabaseFixture fixture;
    const QString good = writeChromatogram(fixture, "good.stg", {peak("x", 1)}, "good");
    QVERIFY(!good.isEmpty());
    const QString bad = fixture.scratchPath("bad.stg");
    // For the missing-file row nothing is written, so bad.stg does not exist.
    if (create) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    CAnalysis analysis;
    QVERIFY(analysis.addFile(good));
    // A refusal leaves the earlier listing as it was.
    QVERIFY(!analysis.addFile(bad));
    QCOMPARE(analysis.files, (TextMap{{good, "good"}}));
}

void TestAnalysis::addSamePathTwice()
{
    DatabaseFixture fixture;
    const QString path = writeChromatogram(fixture, "a.stg", {peak("x", 1)}, "first");
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    // The file is rewritten under the same path with another sample text. Adding it again replaces
    // the entry rather than adding a second one.
    QVERIFY(!writeChromatogram(fixture, "a.stg", {peak("x", 1)}, "second").isEmpty());
    QVERIFY(analysis.addFile(path));
    QCOMPARE(analysis.files, (TextMap{{path, "second"}}));
}

void TestAnalysis::findComponent()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader, {{"benzene", kAromatics, "6"}, {"benzene x", kAromatics, "6"}},
                              QTextCodec::codecForLocale()));
    CAnalysis analysis;
    // Lookup needs the exact key: no case folding ("Benzene"), no prefix ("benzen") and no
    // trimming ("benzene "). The misses add no rows.
    QCOMPARE(analysis.findComponent("benzene").key(), QString("benzene"));
    QCOMPARE(analysis.findComponent("benzene x").key(), QString("benzene x"));
    QVERIFY(analysis.findComponent("Benzene") == analysis.components.end());
    QVERIFY(analysis.findComponent("benzen") == analysis.components.end());
    QVERIFY(analysis.findComponent("benzene ") == analysis.components.end());
    QCOMPARE(analysis.components.size(), 2);
}

void TestAnalysis::calculateWithoutChromatograms()
{
    DatabaseFixture fixture;
    const QStringList line{"n-hexane", kParaffins, "6", "1", "600", "0.659", "86.18", "34.4", "24.8", "26"};
    QVERIFY(fixture.writeRows(kHeader, {line}, QTextCodec::codecForLocale()));
    CAnalysis analysis;
    // Stale totals, heavyCn and notFound are set before calculate, which must clear them all.
    analysis.heavyMass = 5;
    analysis.heavyVol = 5;
    analysis.vapourPressure = 5;
    analysis.density = 5;
    analysis.heavyCn = "9";
    analysis.notFound << "old (1)";
    analysis.calculate();

    // With no files, each database row gains exactly the reset columns and keeps its own.
    QCOMPARE(analysis.components, (ComponentTable{{"n-hexane", merged(databaseColumns(line), resetColumns())}}));
    QVERIFY(analysis.notFound.isEmpty());
    QVERIFY(analysis.heavyCn.isEmpty());
    QCOMPARE(analysis.heavyMass, 0.0);
    QCOMPARE(analysis.heavyVol, 0.0);
    QCOMPARE(analysis.vapourPressure, 0.0);
    QCOMPARE(analysis.density, 0.0);
    // Even without peaks, each of the four carbon tables gets its twenty rows and the octane table
    // gets its six groups, keyed " 0" to " 5".
    QCOMPARE(analysis.massByCarbon, emptyCarbonTable());
    QCOMPARE(analysis.volByCarbon, emptyCarbonTable());
    QCOMPARE(analysis.molByCarbon, emptyCarbonTable());
    QCOMPARE(analysis.propsByCarbon, emptyCarbonTable());
    QCOMPARE(analysis.octaneByGroup, emptyOctaneTable());
    QCOMPARE(analysis.octaneByGroup.keys(), (QStringList{" 0", " 1", " 2", " 3", " 4", " 5"}));
}

void TestAnalysis::oneChromatogram()
{
    DatabaseFixture fixture;
    const QStringList alpha{"alpha", kParaffins, "5", "1", "500", "0.5", "50", "100", "80", "70"};
    const QStringList beta{"beta", kAromatics, "7", "2", "760", "0.8", "100", "10", "110", "100"};
    const QStringList gamma{"gamma", kIsoparaffins, "8", "1", "690", "0.69", "114", "12", "100", "100"};
    QVERIFY(fixture.writeRows(kHeader, {alpha, beta, gamma}, QTextCodec::codecForLocale()));
    const QString path =
        writeChromatogram(fixture, "run.stg", {peak("alpha", 300, "500.2"), peak("beta", 100, "761")}, "Проба");
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();

    // ZSen 300 and 200, T 500; V = 60/0.5 + 40/0.8 = 170; moles 60/50 + 40/100 = 1.6.
    const ComponentRow alphaRow = merged(databaseColumns(alpha), resetColumns());
    // Apex time 2 comes from the four-sample spacing. CVol is (60/0.5)/170*100 = 70.5882 and CMol
    // is (60/50)/1.6*100 = 75. Norma 1.2 is the bracket for shares above 10 (see norma). Rasch is
    // 0 because a single run leaves AREA_min equal to AREA_max.
    QCOMPARE(analysis.components.value("alpha"), merged(alphaRow, {{"Num", "1"},
                                                                   {"Area", "300"},
                                                                   {"MiddleArea", "300"},
                                                                   {"SUMtime", "2"},
                                                                   {"MIDtime", "2"},
                                                                   {"Idx", "500.2"},
                                                                   {"NumIdx", "1"},
                                                                   {"RealIdx", "500.2"},
                                                                   {"AREA_min", "300"},
                                                                   {"AREA_max", "300"},
                                                                   {"ZSen", "300"},
                                                                   {"C15", "1"},
                                                                   {"Found", "1"},
                                                                   {"CSen", "60"},
                                                                   {"CVol", "70.5882"},
                                                                   {"CMol", "75"},
                                                                   {"Norma", "1.2"},
                                                                   {"Rasch", "0"}}));
    // Sensitivity 2 doubles the area to ZSen 200 and CSen 40 of T 500. CVol is (40/0.8)/170*100 =
    // 29.4118 and CMol is 0.4/1.6*100 = 25.
    const ComponentRow betaRow = merged(databaseColumns(beta), resetColumns());
    QCOMPARE(analysis.components.value("beta"), merged(betaRow, {{"Num", "1"},
                                                                 {"Area", "100"},
                                                                 {"MiddleArea", "100"},
                                                                 {"SUMtime", "6"},
                                                                 {"MIDtime", "6"},
                                                                 {"Idx", "761"},
                                                                 {"NumIdx", "1"},
                                                                 {"RealIdx", "761"},
                                                                 {"AREA_min", "100"},
                                                                 {"AREA_max", "100"},
                                                                 {"ZSen", "200"},
                                                                 {"C15", "1"},
                                                                 {"Found", "1"},
                                                                 {"CSen", "40"},
                                                                 {"CVol", "29.4118"},
                                                                 {"CMol", "25"},
                                                                 {"Norma", "1.2"},
                                                                 {"Rasch", "0"}}));
    // An untouched row keeps its reset values; its shares are written as 0.
    QCOMPARE(analysis.components.value("gamma"), merged(databaseColumns(gamma), resetColumns()));
    // gamma has no peak but stays, so the table keeps its three rows.
    QCOMPARE(analysis.components.size(), 3);

    QVERIFY(analysis.notFound.isEmpty());
    QVERIFY(analysis.heavyCn.isEmpty());
    // No marked paraffin, so heavyCn stays empty and every reached row is heavy: heavyMass and
    // heavyVol are the whole 100.
    QCOMPARE(analysis.heavyMass, 100.0);
    QCOMPARE(analysis.heavyVol, 100.0);
    // From the stored texts: 100*75/100 + 10*25/100 and 500*70.5882/100 + 800*29.4118/100.
    QCOMPARE(analysis.vapourPressure, 77.5);
    QCOMPARE(analysis.density, 588.2354);

    // Carbon rows are keyed by the Cn text. A reached row records that text as Group, the share
    // under the group name, and the row total as Summa.
    ComponentTable mass = emptyCarbonTable();
    mass["5"] = {{"Found", "1"}, {"Group", "5"}, {kParaffins, "60"}, {"Summa", "60"}};
    mass["7"] = {{"Found", "1"}, {"Group", "7"}, {kAromatics, "40"}, {"Summa", "40"}};
    QCOMPARE(analysis.massByCarbon, mass);
    ComponentTable vol = emptyCarbonTable();
    vol["5"] = {{"Found", "1"}, {"Group", "5"}, {kParaffins, "70.5882"}, {"Summa", "70.5882"}};
    vol["7"] = {{"Found", "1"}, {"Group", "7"}, {kAromatics, "29.4118"}, {"Summa", "29.4118"}};
    QCOMPARE(analysis.volByCarbon, vol);
    ComponentTable mol = emptyCarbonTable();
    mol["5"] = {{"Found", "1"}, {"Group", "5"}, {kParaffins, "75"}, {"Summa", "75"}};
    mol["7"] = {{"Found", "1"}, {"Group", "7"}, {kAromatics, "25"}, {"Summa", "25"}};
    QCOMPARE(analysis.molByCarbon, mol);
    ComponentTable props = emptyCarbonTable();
    props["5"] = {{"Found", "1"}, {"Group", "5"}, {"MM", "0"}, {"AbsRo", "0"}, {"P", "0"}};
    props["7"] = {{"Found", "1"}, {"Group", "7"}, {"MM", "0"}, {"AbsRo", "0"}, {"P", "0"}};
    QCOMPARE(analysis.propsByCarbon, props);

    // Each component's number is weighted by its mass share: for paraffins 80*0.6 = 48 and 70*0.6
    // = 42, for aromatics 110*0.4 = 44 and 100*0.4 = 40. Isoparaffins, which no peak reaches, keep
    // "0.0".
    ComponentTable octane = emptyOctaneTable();
    octane[" 0"]["Method1"] = "48";
    octane[" 0"]["Method2"] = "42";
    octane[" 2"]["Method1"] = "44";
    octane[" 2"]["Method2"] = "40";
    QCOMPARE(analysis.octaneByGroup, octane);
    QCOMPARE(analysis.files, (TextMap{{path, "Проба"}}));
}

void TestAnalysis::createdRowHasOnlyItsColumns()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "0.5", "50"}},
                              QTextCodec::codecForLocale()));
    // "Mystery" is not in the database, so calculate makes a new row under its lowercased name
    // with factor 0.8.
    const QString path = writeChromatogram(fixture, "run.stg", {peak("alpha", 60), peak("Mystery", 50, "612.5")}, "s");
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    // ZSen 60 and 50*0.8 = 40, T 100; V = 60/0.5 + 40/0.8 = 170.
    QCOMPARE(analysis.components.value("mystery"), (ComponentRow{{"Group", ""},
                                                                 {"Sensitivity", ""},
                                                                 {"C15", "1"},
                                                                 {"Num", "1"},
                                                                 {"RealIdx", "612.5"},
                                                                 {"Area", "50"},
                                                                 {"MiddleArea", "50"},
                                                                 {"SUMtime", "6"},
                                                                 {"MIDtime", "6"},
                                                                 {"ZSen", "40"},
                                                                 {"Found", "0"},
                                                                 {"Unindent", "1"},
                                                                 {"CSen", "40"},
                                                                 {"CVol", "29.4118"}}));
    // The created row sorts after "alpha" and no other row appears. Its columns above have no Idx,
    // NumIdx, Norma, Rasch or CMol, and they show Found 0 with Unindent 1.
    QCOMPARE(analysis.components.keys(), (QStringList{"alpha", "mystery"}));
    // An unmatched name is listed lowercased, followed by its retention index in parentheses.
    QCOMPARE(analysis.notFound, QStringList{"mystery (612.5)"});
    // Not matched, so it marks no carbon row.
    QCOMPARE(analysis.massByCarbon.size(), 20);
}

void TestAnalysis::absentNameInTwoRuns()
{
    DatabaseFixture fixture;
    QVERIFY(
        fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}}, QTextCodec::codecForLocale()));
    // The same unknown name appears in both runs in different case. The second run finds the row
    // the first one created, so Found becomes 1 while Unindent stays 1.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("alpha", 80), peak("mystery", 10, "612")});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("MYSTERY", 30, "614"), peak("alpha", 80)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    QVERIFY(analysis.addFile(b));
    analysis.calculate();
    // ZSen alpha 80, mystery (10+30)/2*0.8 = 16; T 96. CSen 83.3333 and 16.6667.
    // V = 83.3333/1 + 16.6667/0.8 = 104.166675; CVol of mystery 16.6667/0.8/V*100 = 20.0000...
    QCOMPARE(analysis.components.value("mystery"),
             (ComponentRow{{"Group", ""},       {"Sensitivity", ""}, {"C15", "1"},         {"Num", "2"},
                           {"RealIdx", "614"},  {"Idx", "614"},      {"NumIdx", "1"},      {"AREA_max", "30"},
                           {"AREA_min", ""},    {"Area", "40"},      {"MiddleArea", "20"}, {"SUMtime", "8"},
                           {"MIDtime", "4"},    {"ZSen", "16"},      {"Found", "1"},       {"Unindent", "1"},
                           {"CSen", "16.6667"}, {"CVol", "20"},      {"Norma", "1.2"},     {"Rasch", "0"},
                           {"Cn", ""}}));
    // Only the first sighting enters notFound, with that peak's index. The second peak matches the
    // created row, which writes Idx 614 with NumIdx 1; AREA_min comes out empty there, as the
    // expected row shows.
    QCOMPARE(analysis.notFound, QStringList{"mystery (612)"});
    // Its empty carbon number makes a carbon row with the empty key, marked but without group columns.
    QCOMPARE(analysis.massByCarbon.value(""), (ComponentRow{{"Found", "1"}, {"Group", ""}}));
    QCOMPARE(analysis.propsByCarbon.value(""), (ComponentRow{{"Found", "1"}, {"Group", ""}}));
    // The empty key sorts before "1", so the extra row comes first and the table grows to 21.
    QCOMPARE(analysis.massByCarbon.firstKey(), QString());
    QCOMPARE(analysis.massByCarbon.size(), 21);
}

void TestAnalysis::unnamedPeaks()
{
    DatabaseFixture fixture;
    QVERIFY(
        fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}}, QTextCodec::codecForLocale()));
    // Each empty name becomes a numbered row in visiting order: run a gives rows 1 and 2, and run
    // b gives row 3. Two unnamed peaks of one file never share a row.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("", 10), peak("alpha", 10), peak("", 20)});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("", 30, "650")});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    QVERIFY(analysis.addFile(b));
    analysis.calculate();
    const QString unnamed = QStringLiteral("неизвестный %1");
    QCOMPARE(analysis.components.keys(), (QStringList{"alpha", unnamed.arg(1), unnamed.arg(2), unnamed.arg(3)}));
    const QStringList areas{"10", "20", "30"};
    // Apex times follow each peak's position in its own file: 2 for a first peak, 10 for a third.
    const QStringList times{"2", "10", "2"};
    for (int i = 0; i < 3; ++i) {
        const ComponentRow row = analysis.components.value(unnamed.arg(i + 1));
        QCOMPARE(row.value("Found"), QString("0"));
        QCOMPARE(row.value("Unindent"), QString("1"));
        QCOMPARE(row.value("Num"), QString("1"));
        QCOMPARE(row.value("Area"), areas.at(i));
        QCOMPARE(row.value("MIDtime"), times.at(i));
    }
    QCOMPARE(analysis.components.value(unnamed.arg(3)).value("RealIdx"), QString("650"));
    // Unnamed rows stay out of notFound, even the one with index 650.
    QVERIFY(analysis.notFound.isEmpty());
}

void TestAnalysis::nameMatching_data()
{
    QTest::addColumn<QString>("peakName");
    QTest::addColumn<QString>("rowKey");
    QTest::addColumn<bool>("matched");
    // Matching lowercases the peak name, Cyrillic letters included, and then needs the exact text
    // of a database key.
    QTest::newRow("same text") << "2-methylpentane"
                               << "2-methylpentane" << true;
    QTest::newRow("capitals") << "2-Methylpentane"
                              << "2-methylpentane" << true;
    QTest::newRow("Cyrillic capitals") << QStringLiteral("БЕНЗОЛ") << QStringLiteral("бензол") << true;
    // The trailing blank survives in the lowercased key, so it misses "2-methylpentane" and makes
    // a row of its own.
    QTest::newRow("trailing blank") << "2-methylpentane "
                                    << "2-methylpentane " << false;
    // "3-methylpentane" differs from the database's "2-methylpentane" in one character and is not
    // matched.
    QTest::newRow("one character differs") << "3-methylpentane"
                                           << "3-methylpentane" << false;
}

void TestAnalysis::nameMatching()
{
    QFETCH(QString, peakName);
    QFETCH(QString, rowKey);
    QFETCH(bool, matched);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader,
                              {{"2-methylpentane", kIsoparaffins, "6", "1", "570", "0.653", "86.18"},
                               {QStringLiteral("Бензол"), kAromatics, "6", "1", "654", "0.879", "78.11"}},
                              QTextCodec::codecForLocale()));
    const QString path = writeChromatogram(fixture, "run.stg", {peak(peakName, 10, "570")});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    const ComponentRow row = analysis.components.value(rowKey);
    QCOMPARE(row.value("Found"), QString(matched ? "1" : "0"));
    QCOMPARE(row.value("Unindent"), QString(matched ? "0" : "1"));
    // NumIdx is written only through a match. The created row has none, so value() gives "".
    QCOMPARE(row.value("NumIdx"), QString(matched ? "1" : ""));
    // A miss adds a third row beside the two database rows.
    QCOMPARE(analysis.components.size(), matched ? 2 : 3);
    QCOMPARE(analysis.notFound, matched ? QStringList() : QStringList{rowKey + " (570)"});
}

void TestAnalysis::retentionIndexMean_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("numIdx");
    QTest::addColumn<QString>("idx");
    QTest::addColumn<QString>("realIdx");
    // "first" is a.stg and "second" is b.stg. Only indexes above 0 are summed into Idx and counted
    // in NumIdx. RealIdx follows the last peak: Idx/NumIdx when that peak's index is above 0,
    // otherwise that peak's own value (0 when it has none, -5 for the negative one).
    QTest::newRow("700 and 702") << "700"
                                 << "702"
                                 << "2"
                                 << "1402"
                                 << "701";
    QTest::newRow("second without index") << "702"
                                          << ""
                                          << "1"
                                          << "702"
                                          << "0";
    QTest::newRow("second index zero") << "702"
                                       << "0"
                                       << "1"
                                       << "702"
                                       << "0";
    QTest::newRow("first index zero") << "0"
                                      << "702"
                                      << "1"
                                      << "702"
                                      << "702";
    QTest::newRow("negative index") << "702"
                                    << "-5"
                                    << "1"
                                    << "702"
                                    << "-5";
    QTest::newRow("half-way mean") << "700.5"
                                   << "701"
                                   << "2"
                                   << "1401.5"
                                   << "700.75";
    // 1000.1249 is stored as 1000.12; 1000.12 + 1000.4649 = 2000.5849 is stored as 2000.58 (2000.59 unrounded).
    QTest::newRow("sums from rounded text") << "1000.1249"
                                            << "1000.4649"
                                            << "2"
                                            << "2000.58"
                                            << "1000.29";
}

void TestAnalysis::retentionIndexMean()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, numIdx);
    QFETCH(QString, idx);
    QFETCH(QString, realIdx);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader, {{"toluene", kAromatics, "7", "1", "761", "0.867", "92.14"}},
                              QTextCodec::codecForLocale()));
    const QString a = writeChromatogram(fixture, "a.stg", {peak("toluene", 1000, first)});
    // In b, toluene follows an unrelated peak "x" and sits at apex 6, against apex 2 in a. That
    // gives SUMtime 8 and MIDtime 4.
    const QString b = writeChromatogram(fixture, "b.stg", {peak("x", 1), peak("toluene", 1100, second)});
    CAnalysis analysis;
    // b is added before a, yet the path-ordered map has calculate visit a first, which is what
    // "first" means in the data.
    QVERIFY(analysis.addFile(b));
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    const ComponentRow row = analysis.components.value("toluene");
    QCOMPARE(row.value("Num"), QString("2"));
    QCOMPARE(row.value("NumIdx"), numIdx);
    QCOMPARE(row.value("Idx"), idx);
    QCOMPARE(row.value("RealIdx"), realIdx);
    QCOMPARE(row.value("Area"), QString("2100"));
    QCOMPARE(row.value("MiddleArea"), QString("1050"));
    QCOMPARE(row.value("SUMtime"), QString("8"));
    QCOMPARE(row.value("MIDtime"), QString("4"));
    // AREA_min and AREA_max keep the smallest and largest single-peak areas across the runs.
    QCOMPARE(row.value("AREA_min"), QString("1000"));
    QCOMPARE(row.value("AREA_max"), QString("1100"));
}

void TestAnalysis::peaksOfOneNameAreAveraged()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader, {{"toluene", kAromatics, "7", "3", "761", "0.867", "92.14"}},
                              QTextCodec::codecForLocale()));
    // Three peaks of one name in one file count three times: Num 3, Area 10+20+40 = 70, MiddleArea
    // 70/3, and apex times 2+6+10 = 18.
    const QString a = writeChromatogram(fixture, "a.stg",
                                        {peak("toluene", 10, "760"), peak("toluene", 20, "762"), peak("toluene", 40)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    const ComponentRow row = analysis.components.value("toluene");
    QCOMPARE(row.value("Num"), QString("3"));
    QCOMPARE(row.value("Area"), QString("70"));
    QCOMPARE(row.value("MiddleArea"), QString("23.3333"));
    // The factor multiplies the unrounded mean: 70/3*3 = 70, where 23.3333*3 would give 69.9999.
    QCOMPARE(row.value("ZSen"), QString("70"));
    QCOMPARE(row.value("SUMtime"), QString("18"));
    QCOMPARE(row.value("MIDtime"), QString("6"));
    // Only the two peaks with an index count in NumIdx. RealIdx is 0 because the last peak has no
    // index, as in retentionIndexMean.
    QCOMPARE(row.value("NumIdx"), QString("2"));
    QCOMPARE(row.value("RealIdx"), QString("0"));
    QCOMPARE(row.value("AREA_min"), QString("10"));
    QCOMPARE(row.value("AREA_max"), QString("40"));
}

void TestAnalysis::heavyFraction_data()
{
    QTest::addColumn<PeakList>("peaks");
    QTest::addColumn<TextMap>("c15");
    QTest::addColumn<QString>("heavyCn");
    QTest::addColumn<double>("heavyMass");

    // Areas 10, 20, 30 and 40 with factor 1 and density 1: mass and volume shares equal the areas.
    QTest::newRow("no marker") << PeakList{peak("iso", 10), peak("nonane", 20), peak("arom", 30)}
                               << TextMap{{"iso", "1"}, {"nonane", "1"}, {"arom", "1"}, {"decane", "0"}} << "" << 100.0;
    // Thirds: the heavy sum adds the unrounded shares (3 * 33.3333 would give 99.9999).
    QTest::newRow("thirds") << PeakList{peak("iso", 10), peak("nonane", 10), peak("arom", 10)}
                            << TextMap{{"iso", "1"}, {"nonane", "1"}, {"arom", "1"}, {"decane", "0"}} << "" << 100.0;
    // Only rows visited after the marked paraffin are flagged. arom 30 and decane 40 of 100 give
    // heavyMass 70, and heavyCn is nonane's Cn 9.
    QTest::newRow("marked paraffin") << PeakList{peak("iso", 10), peak("nonane", 20, "", 1), peak("arom", 30),
                                                 peak("decane", 40)}
                                     << TextMap{{"iso", "0"}, {"nonane", "0"}, {"arom", "1"}, {"decane", "1"}} << "9"
                                     << 70.0;
    // Any nonzero marker counts, and the later one decides. After decane (Cn 10), only arom
    // follows, at 30 of 100.
    QTest::newRow("last of two marked paraffins wins")
        << PeakList{peak("nonane", 20, "", 1), peak("iso", 10), peak("decane", 40, "", 2), peak("arom", 30)}
        << TextMap{{"iso", "0"}, {"nonane", "0"}, {"arom", "1"}, {"decane", "0"}} << "10" << 30.0;
    // Marker -1 also counts. With nothing after it, no row is flagged and heavyMass is 0, yet
    // heavyCn is still set.
    QTest::newRow("marked paraffin last")
        << PeakList{peak("iso", 10), peak("arom", 30), peak("decane", 40), peak("nonane", 20, "", -1)}
        << TextMap{{"iso", "0"}, {"nonane", "0"}, {"arom", "0"}, {"decane", "0"}} << "9" << 0.0;
    // Only a paraffin's marker counts. A marked aromatic leaves every reached row in the heavy
    // fraction, as with no marker at all.
    QTest::newRow("marked aromatic counts as unmarked")
        << PeakList{peak("iso", 10), peak("arom", 30, "", 1), peak("nonane", 20)}
        << TextMap{{"iso", "1"}, {"nonane", "1"}, {"arom", "1"}, {"decane", "0"}} << "" << 100.0;
    // A marked name missing from the database is ignored as a marker too. Its created row, with
    // factor 0.8, is flagged like the others: 10 and 20 of 30 make 100.
    QTest::newRow("marked absent name counts as unmarked")
        << PeakList{peak("iso", 10), peak("mystery", 25, "", 1)}
        << TextMap{{"iso", "1"}, {"mystery", "1"}, {"nonane", "0"}, {"decane", "0"}} << "" << 100.0;
    // A row visited again after its own marker is flagged. Both nonane peaks and iso count, 100 in
    // all, while heavyCn is 9.
    QTest::newRow("peak after the marker of the same name")
        << PeakList{peak("nonane", 20, "", 1), peak("nonane", 20), peak("iso", 10)}
        << TextMap{{"iso", "1"}, {"nonane", "1"}, {"arom", "0"}, {"decane", "0"}} << "9" << 100.0;
}

void TestAnalysis::heavyFraction()
{
    QFETCH(PeakList, peaks);
    QFETCH(TextMap, c15);
    QFETCH(QString, heavyCn);
    QFETCH(double, heavyMass);
    DatabaseFixture fixture;
    QVERIFY(writeHeavyFractionDatabase(fixture));
    const QString path = writeChromatogram(fixture, "run.stg", peaks);
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    for (auto it = c15.cbegin(); it != c15.cend(); ++it)
        QVERIFY2(analysis.components.value(it.key()).value("C15") == it.value(), qPrintable(it.key()));
    QCOMPARE(analysis.heavyCn, heavyCn);
    // Offsetting both sides by 1 gives the fuzzy double comparison a scale when the expected mass
    // is 0.
    QCOMPARE(analysis.heavyMass + 1, heavyMass + 1);
    // Density 1 everywhere except the absent name (0.8): compare the volume sum of the flagged rows.
    double flaggedVolume = 0;
    for (auto it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        if (it.value().value("C15") == "1")
            flaggedVolume += it.value().value("CVol").toDouble();
    }
    QVERIFY(qAbs(analysis.heavyVol - flaggedVolume) < 1e-3);
}

// Several chromatograms, in the order of their paths: C15 of every row, created rows included, against the rows
// visited after the last marked paraffin of the whole calculation.
void TestAnalysis::heavyFractionOverRuns_data()
{
    QTest::addColumn<RunList>("runs");
    QTest::addColumn<TextMap>("c15");
    QTest::addColumn<QString>("heavyCn");

    // Each unnamed peak makes a row of its own, and rows created in any run take part in the
    // flagging.
    const FixturePeak unnamed = peak(QString(), 5);
    // A row visited after the marker is flagged even when the visit is in a later run. arom, seen
    // only before the marker, stays 0.
    QTest::newRow("marker in the first run only")
        << RunList{{peak("arom", 30), peak("nonane", 20, "", 1), peak("iso", 10)},
                   {peak("iso", 10), peak("decane", 40)}}
        << TextMap{{"iso", "1"}, {"nonane", "0"}, {"arom", "0"}, {"decane", "1"}} << "9";
    // Run 2's marked decane is the last marker of all. The unmarked decane before it and every
    // run-1 row stay 0, and heavyCn becomes 10.
    QTest::newRow("last marker in a later run")
        << RunList{{peak("nonane", 20, "", 1), peak("iso", 10), peak("arom", 30)},
                   {peak("decane", 40), peak("decane", 40, "", 1), peak("mystery", 5), unnamed}}
        << TextMap{{"iso", "0"},    {"nonane", "0"},  {"arom", "0"},
                   {"decane", "0"}, {"mystery", "1"}, {"неизвестный 1", "1"}}
        << "10";
    // arom follows only the run-1 marker, so it stays 0. iso is seen before the last marker but
    // follows it again, so it is flagged.
    QTest::newRow("rows visited before and after the last marker")
        << RunList{{peak("iso", 10), peak("decane", 40, "", 1), peak("arom", 30)},
                   {peak("arom", 30), peak("nonane", 20, "", 1), peak("iso", 10), peak("Mystery", 5)}}
        << TextMap{{"iso", "1"}, {"nonane", "0"}, {"arom", "0"}, {"decane", "0"}, {"mystery", "1"}} << "9";
    // Rows created before the last marker, named or unnamed, stay at 0 like database rows.
    QTest::newRow("rows created before the last marker")
        << RunList{{peak("mystery", 5), unnamed, peak("iso", 10)}, {peak("nonane", 20, "", 1), peak("arom", 30)}}
        << TextMap{{"iso", "0"},    {"nonane", "0"},  {"arom", "1"},
                   {"decane", "0"}, {"mystery", "0"}, {"неизвестный 1", "0"}}
        << "9";
    // In run 2 the marks on an aromatic and on an absent name do not count. The run-1 nonane stays
    // the last marker, and everything after it is flagged.
    QTest::newRow("markers on others in a later run")
        << RunList{{peak("nonane", 20, "", 1), peak("iso", 10)},
                   {peak("arom", 30, "", 1), peak("mystery", 5, "", -1), peak("decane", 40)}}
        << TextMap{{"iso", "1"}, {"nonane", "0"}, {"arom", "1"}, {"decane", "1"}, {"mystery", "1"}} << "9";
    // With no marked paraffin anywhere, every row is flagged and heavyCn stays empty.
    QTest::newRow("no marked paraffin in any run")
        << RunList{{peak("iso", 10), peak("arom", 30, "", 1)}, {unnamed, peak("mystery", 5)}}
        << TextMap{{"iso", "1"},    {"nonane", "0"},  {"arom", "1"},
                   {"decane", "0"}, {"mystery", "1"}, {"неизвестный 1", "1"}}
        << "";
    // The final peak of the last run is the marker, so no row is flagged.
    QTest::newRow("marked paraffin last of the last run")
        << RunList{{peak("iso", 10), peak("arom", 30)}, {peak("decane", 40), peak("nonane", 20, "", 1)}}
        << TextMap{{"iso", "0"}, {"nonane", "0"}, {"arom", "0"}, {"decane", "0"}} << "9";
    // Run 3's nonane (marker 2) comes last: only mystery and decane follow it, and heavyCn returns
    // to 9.
    QTest::newRow("a marked paraffin in every run")
        << RunList{{peak("nonane", 20, "", 1), peak("iso", 10)},
                   {peak("decane", 40, "", 1), peak("arom", 30)},
                   {peak("nonane", 20, "", 2), peak("mystery", 5), peak("decane", 40)}}
        << TextMap{{"iso", "0"}, {"nonane", "0"}, {"arom", "0"}, {"decane", "1"}, {"mystery", "1"}} << "9";
}

void TestAnalysis::heavyFractionOverRuns()
{
    QFETCH(RunList, runs);
    QFETCH(TextMap, c15);
    QFETCH(QString, heavyCn);
    DatabaseFixture fixture;
    QVERIFY(writeHeavyFractionDatabase(fixture));
    CAnalysis analysis;
    for (int i = 0; i < runs.size(); ++i)
        QVERIFY(analysis.addFile(writeChromatogram(fixture, QStringLiteral("run-%1.stg").arg(i + 1), runs.at(i))));
    analysis.calculate();
    TextMap flags;
    double flaggedMass = 0;
    for (auto it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        // A row without C15 shows as "missing", so it fails the comparison instead of reading as
        // "".
        flags.insert(it.key(), it.value().value("C15", "missing"));
        if (it.value().value("C15") == "1")
            flaggedMass += it.value().value("CSen").toDouble();
    }
    QCOMPARE(flags, c15);
    QCOMPARE(analysis.heavyCn, heavyCn);
    // heavyMass must equal the CSen sum of the flagged rows, within the rounding of the stored
    // texts.
    QVERIFY(qAbs(analysis.heavyMass - flaggedMass) < 1e-3);
    // The reset keeps a database row as it was, the flag included: only the values change, never the columns.
    const ComponentRow iso = analysis.components.value("iso");
    QCOMPARE(iso.keys(),
             merged(databaseColumns({"iso", kIsoparaffins, "7", "1", "670", "1", "100"}), resetColumns()).keys());
}

void TestAnalysis::responseFactor_data()
{
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<QString>("zsen");
    // ZSen is the area 100 times the factor. A missing, empty, zero or unreadable sensitivity
    // ("1,2" is not read as a number) falls back to 0.8, and an exponent form is read.
    QTest::newRow("no sensitivity column") << QStringList{"x", kParaffins, "5"} << "80";
    QTest::newRow("empty sensitivity") << QStringList{"x", kParaffins, "5", ""} << "80";
    QTest::newRow("zero sensitivity") << QStringList{"x", kParaffins, "5", "0"} << "80";
    QTest::newRow("sensitivity no number") << QStringList{"x", kParaffins, "5", "1,2"} << "80";
    QTest::newRow("sensitivity 1.2") << QStringList{"x", kParaffins, "5", "1.2"} << "120";
    QTest::newRow("sensitivity with exponent") << QStringList{"x", kParaffins, "5", "2.5E-1"} << "25";
}

void TestAnalysis::responseFactor()
{
    QFETCH(QStringList, line);
    QFETCH(QString, zsen);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader, {line}, QTextCodec::codecForLocale()));
    const QString path = writeChromatogram(fixture, "run.stg", {peak("x", 100)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    const ComponentRow row = analysis.components.value("x");
    QCOMPARE(row.value("ZSen"), zsen);
    QVERIFY(row.contains("Sensitivity"));
    // The stored text is the database's own, lowercased ("2.5E-1" becomes "2.5e-1"). A line
    // without the column still ends up with an empty Sensitivity.
    QCOMPARE(row.value("Sensitivity"), line.value(3).toLower());
    // With a single component, the mass share is 100 whatever the factor.
    QCOMPARE(row.value("CSen"), QString("100"));
}

void TestAnalysis::notFoundList()
{
    DatabaseFixture fixture;
    QVERIFY(
        fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}}, QTextCodec::codecForLocale()));
    // a sorts before b and is visited first. zeta is listed once, with its first index printed to
    // six digits. Omega, without an index, shows 0, and omega in b is not listed again.
    const QString a = writeChromatogram(fixture, "a.stg",
                                        {peak("zeta", 5, "1234.56789"), peak("alpha", 10), peak("Omega", 5),
                                         peak(QStringLiteral("Неизвестное вещество"), 5, "800"), peak("zeta", 5, "1")});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("omega", 5, "900"), peak("beta", 5, "1e3")});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(b));
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    // Each unmatched name appears once, in first-seen order; the index text "1e3" prints as 1000.
    QCOMPARE(analysis.notFound, (QStringList{"zeta (1234.57)", "omega (0)", "beta (1000)"}));
    // This name gets a row with Unindent 1 yet stays out of notFound.
    QCOMPARE(analysis.components.value(QStringLiteral("неизвестное вещество")).value("Unindent"), QString("1"));
}

void TestAnalysis::skipsUnreadableFile()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(
        kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}, {"beta", kAromatics, "6", "1", "650", "1", "78"}},
        QTextCodec::codecForLocale()));
    const QString a = writeChromatogram(fixture, "a.stg", {peak("alpha", 30), peak("beta", 10)});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("alpha", 50), peak("gamma", 10)});
    CAnalysis only;
    QVERIFY(only.addFile(a));
    only.calculate();

    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    QVERIFY(analysis.addFile(b));
    // b is removed after it was listed, so calculate cannot read it. files still lists both, while
    // the results must equal those of a alone.
    QVERIFY(QFile::remove(b));
    analysis.calculate();
    QCOMPARE(analysis.files.size(), 2);
    QCOMPARE(analysis.components, only.components);
    QCOMPARE(analysis.massByCarbon, only.massByCarbon);
    // In a, alpha has 30 of the 40 area units, so CSen is 75.
    QCOMPARE(analysis.components.value("alpha").value("CSen"), QString("75"));
    QVERIFY(analysis.notFound.isEmpty());
}

// The peaks four samples apart as writeChromatogram places them, but the first spans all the others: as many nesting
// pairs as peaks less one.
QString TestAnalysis::writeNestedChromatogram(DatabaseFixture &fixture, const QString &fileName, const PeakList &peaks)
{
    const PeakList spaced = spacedPeaks(peaks);
    TableBuilder table(3);
    // The signal has 4n+1 samples, indices 0 to 4n, so the first peak's end at 4n is still a
    // sample. Each sample is 0 except at the apexes.
    QVector<float> samples(4 * peaks.size() + 1, 0.0f);
    for (int i = 0; i < spaced.size(); ++i) {
        samples[spaced.at(i).apex] = spaced.at(i).area;
        // The first record spans 0 to 4n and so encloses every other peak, each of which spans its
        // apex plus or minus 1.
        const double start = i == 0 ? 0 : spaced.at(i).apex - 1;
        const double end = i == 0 ? 4 * peaks.size() : spaced.at(i).apex + 1;
        table.add(TableRecord::peak(start, end, spaced.at(i).name));
    }
    const QString path = fixture.scratchPath(fileName);
    const bool saved = ChromatogramBuilder()
                           .setSamples(samples)
                           .setTimes(0, 1)
                           .setTable(table.bytes())
                           .setPassport(PassportBuilder().bytes())
                           .save(path);
    // An empty path marks a failed save, as in writeChromatogram.
    return saved ? path : QString();
}

// Files a.stg, b.stg, ... each led by a peak of its own name "file0", "file1", ...: with one limit lowered, each is
// listed by addFile, and taken by a calculation over all of them, exactly when it fits beside those taken before it.
void TestAnalysis::limitsOfTheSet_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<RunList>("runs");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<QVector<bool>>("taken");

    // fx brings two names and two peaks, f1y two more, and f1 and f2 one each.
    const PeakList fx{peak("file0", 1), peak("x", 2)};
    const PeakList f1{peak("file1", 3)};
    const PeakList f1y{peak("file1", 3), peak("y", 4)};
    const PeakList f2{peak("file2", 5)};
    auto row = [](const char *name, const char *limit, qint64 value, const RunList &runs, bool nested,
                  const QVector<bool> &taken) {
        QTest::newRow(name) << QString::fromLatin1(limit) << value << runs << nested << taken;
    };

    // fx and f1y hold four peaks, exactly the limit.
    row("peaks: the set at the limit", "peaks", 4, {fx, f1y}, false, {true, true});
    // f1y would bring the count to five against a limit of 3 and is refused. f2 adds one peak to
    // fx's two and fits.
    row("peaks: a file beyond is passed over, a later one fits", "peaks", 3, {fx, f1y, f2}, false, {true, false, true});
    // Each peak reads three samples.
    row("samples: the set at the limit", "samples", 9, {fx, f1}, false, {true, true});
    row("samples: one short", "samples", 8, {fx, f1}, false, {true, false});
    // A nested file has one pair per peak beyond the first: fx gives 1 and f1y gives 1, 2 in all.
    row("pairs: the set at the limit", "nestingPairs", 2, {fx, f1y}, true, {true, true});
    row("pairs: one short", "nestingPairs", 1, {fx, f1y}, true, {true, false});
    // x already has a row from fx, so the second file adds only file1: 3 rows.
    row("rows: a name met again adds none", "resultRows", 3, {fx, {peak("file1", 3), peak("x", 4)}}, false,
        {true, true});
    row("rows: one short", "resultRows", 3, {fx, f1y}, false, {true, false});
    // Two x peaks in one file make one row: file0 and x give 2.
    row("rows: a name twice in one file is one row", "resultRows", 2, {{peak("file0", 1), peak("x", 2), peak("x", 3)}},
        false, {true});
    // Two unnamed peaks make two rows, 3 with file0, and f1's file1 brings the total to 4.
    row("rows: each unnamed peak is a row", "resultRows", 4, {{peak("file0", 1), peak("", 2), peak("", 3)}, f1}, false,
        {true, true});
    row("rows: unnamed peaks one short", "resultRows", 3, {{peak("file0", 1), peak("", 2), peak("", 3)}, f1}, false,
        {true, false});
    // The byte limit is the sum of both files' stream sizes as fixtureStreamBytes counts them, so
    // the same peaks and sample text must be used here as in the files.
    const qint64 bytes = fixtureStreamBytes(QStringLiteral("sample"), spacedPeaks(fx)) +
                         fixtureStreamBytes(QStringLiteral("sample"), spacedPeaks(f1));
    row("stream bytes: the set at the limit", "streamBytes", bytes, {fx, f1}, false, {true, true});
    row("stream bytes: one short", "streamBytes", bytes - 1, {fx, f1}, false, {true, false});
}

void TestAnalysis::limitsOfTheSet()
{
    QFETCH(QString, limit);
    QFETCH(qint64, value);
    QFETCH(RunList, runs);
    QFETCH(bool, nested);
    QFETCH(QVector<bool>, taken);

    // Pointers to members let a data column name which AnalysisLimits field to lower; the other
    // fields keep their defaults.
    const QMap<QString, qint64 AnalysisLimits::*> limitNamed{{"streamBytes", &AnalysisLimits::streamBytes},
                                                             {"peaks", &AnalysisLimits::peaks},
                                                             {"nestingPairs", &AnalysisLimits::nestingPairs},
                                                             {"samples", &AnalysisLimits::samples},
                                                             {"resultRows", &AnalysisLimits::resultRows}};
    AnalysisLimits limits;
    limits.*limitNamed.value(limit) = value;

    DatabaseFixture fixture;
    QStringList paths;
    for (int i = 0; i < runs.size(); ++i) {
        // The files are named a.stg, b.stg, ..., so path order equals run order.
        const QString name = QString(QLatin1Char('a' + i)) + QStringLiteral(".stg");
        paths << (nested ? writeNestedChromatogram(fixture, name, runs.at(i))
                         : writeChromatogram(fixture, name, runs.at(i)));
        QVERIFY(!paths.last().isEmpty());
    }

    CAnalysis listing;
    listing.limits = limits;
    QVector<bool> added;
    // Each addFile weighs the file against those already listed, so a refused file leaves room for
    // a later one.
    for (const QString &path : paths)
        added << listing.addFile(path);
    QCOMPARE(added, taken);

    // All listed within the default limits, then calculated with the limit lowered: the same files are taken, and
    // the results are those of the taken files alone.
    CAnalysis analysis;
    CAnalysis reference;
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY(analysis.addFile(paths.at(i)));
        if (taken.at(i))
            QVERIFY(reference.addFile(paths.at(i)));
    }
    // The limit is lowered only after listing, so calculate has to apply it by itself.
    analysis.limits = limits;
    analysis.calculate();
    reference.calculate();
    // Refused files stay in files; they are only left out of the calculation.
    QCOMPARE(analysis.files.size(), paths.size());
    QCOMPARE(analysis.components, reference.components);
    QCOMPARE(analysis.massByCarbon, reference.massByCarbon);
    // Each file's leading name shows whether its run reached the results.
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(analysis.components.contains(QStringLiteral("file%1").arg(i)), taken.at(i));
}

// A file listed again is weighed without what its first listing took, and a refusal keeps that listing counted.
void TestAnalysis::fileListedAgainIsWeighedAlone()
{
    DatabaseFixture fixture;
    const QString a = writeChromatogram(fixture, "a.stg", {peak("file0", 1), peak("x", 2)});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("file1", 1)});
    CAnalysis analysis;
    // a brings file0 and x, two of the three rows.
    analysis.limits.resultRows = 3;
    QVERIFY(analysis.addFile(a));
    // Listing a again weighs it without its first listing, so its 2 rows fit.
    QVERIFY(analysis.addFile(a));
    // b adds file1: three rows in all.
    QVERIFY(analysis.addFile(b));
    QVERIFY(!writeChromatogram(fixture, "a.stg", {peak("file0", 1), peak("x", 2), peak("y", 3)}).isEmpty());
    // The rewritten a needs file0, x and y beside b's file1, four rows against 3, so it is refused
    // and a's first listing stays.
    QVERIFY(!analysis.addFile(a));
    // b still counts beside the first a: one more row does not fit.
    const QString c = writeChromatogram(fixture, "c.stg", {peak("file2", 1)});
    QVERIFY(!analysis.addFile(c));
    // a keeps its first listing and c is absent.
    QCOMPARE(analysis.files.keys(), (QStringList{a, b}));
}

// A chromatogram that memory does not suffice for is no unreadable file: leaving it out would give wrong results
// without a word, so adding and calculating throw instead, and the caller tells the user.
void TestAnalysis::loadWithoutMemoryThrows()
{
#ifdef CORVALE_LITTLE_ROOM
    // The files are written here in the parent, where memory is not limited.
    DatabaseFixture fixture;
    const QString small = writeChromatogram(fixture, "a.stg", {peak("x", 1)});
    // A signal of 32 MB, twice the room of the child.
    const QString large = fixture.scratchPath("b.stg");
    // 8 << 20 floats of 4 bytes each make the 32 MB signal.
    QVERIFY(ChromatogramBuilder()
                .setSamples(QVector<float>(8 << 20, 1.0f))
                .setTable(TableBuilder(3).bytes())
                .setPassport(PassportBuilder().bytes())
                .save(large));
    // This listing is made in the parent, so the child can try calculate on a list that already
    // holds the large file.
    CAnalysis listed;
    QVERIFY(listed.addFile(small));
    QVERIFY(listed.addFile(large));
    // The child runs with 16 << 20 bytes of room. The text the lambda returns comes back as
    // outcome.report, and an empty text means every check passed.
    const ChildOutcome outcome = runWithLittleRoom(16 << 20, [&] {
        QByteArray failures;
        CAnalysis analysis;
        analysis.addFile(small);
        try {
            analysis.addFile(large);
            failures += "addFile did not throw; ";
        } catch (const std::bad_alloc &) {
        }
        // After the throw, only the small file may be listed.
        if (analysis.files.keys() != QStringList{small})
            failures += "addFile listed the file; ";
        try {
            listed.calculate();
            failures += "calculate did not throw";
        } catch (const std::bad_alloc &) {
        }
        return failures;
    });
    // A child that dies instead of catching std::bad_alloc fails here.
    QVERIFY2(outcome.exited, "the child crashed");
    QCOMPARE(outcome.report, QByteArray());
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

void TestAnalysis::missingDatabase()
{
    DatabaseFixture fixture;
    // No database is written, so components start empty. Both peaks are alpha, with indexes 500
    // and 502.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("alpha", 30, "500"), peak("alpha", 10, "502")});
    CAnalysis analysis;
    QVERIFY(analysis.components.isEmpty());
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    // Unmatched at its first peak, matched at the second through the row the first one created.
    const ComponentRow row = analysis.components.value("alpha");
    QCOMPARE(analysis.components.size(), 1);
    QCOMPARE(row.value("Found"), QString("1"));
    QCOMPARE(row.value("Unindent"), QString("1"));
    // Areas 30 and 10 average to 20; times the fallback factor 0.8, that gives ZSen 16.
    QCOMPARE(row.value("ZSen"), QString("16"));
    QCOMPARE(row.value("CSen"), QString("100"));
    QCOMPARE(row.value("CVol"), QString("100"));
    // RealIdx follows the last peak's 502.
    QCOMPARE(row.value("RealIdx"), QString("502"));
    QCOMPARE(analysis.notFound, QStringList{"alpha (500)"});
    // The created row carries no density, so the sample density stays 0.
    QCOMPARE(analysis.density, 0.0);
}

void TestAnalysis::recalculationStartsAfresh()
{
    DatabaseFixture fixture;
    QVERIFY(
        fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}}, QTextCodec::codecForLocale()));
    // mystery is missing from the first database, so the first calculation creates its row.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("alpha", 30), peak("mystery", 10, "", 0)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    QVERIFY(analysis.components.contains("mystery"));
    QCOMPARE(analysis.components.value("alpha").value("Num"), QString("1"));

    // The database file changed on disk: the next calculation sees it.
    QVERIFY(fixture.writeRows(
        kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}, {"mystery", kOlefins, "6", "1", "600", "1", "84"}},
        QTextCodec::codecForLocale()));
    analysis.calculate();
    QCOMPARE(analysis.components.value("mystery").value("Found"), QString("1"));
    QCOMPARE(analysis.components.value("mystery").value("Unindent"), QString("0"));
    // Num stays 1, because counts restart with each calculation rather than adding to the last
    // one.
    QCOMPARE(analysis.components.value("alpha").value("Num"), QString("1"));
    QVERIFY(analysis.notFound.isEmpty());

    // Without files, the rows created earlier go away and alpha returns to its reset values.
    analysis.clearFiles();
    QVERIFY(
        fixture.writeRows(kHeader, {{"alpha", kParaffins, "5", "1", "500", "1", "50"}}, QTextCodec::codecForLocale()));
    analysis.calculate();
    QCOMPARE(analysis.components.keys(), QStringList{"alpha"});
    QCOMPARE(analysis.components.value("alpha").value("Num"), QString("0"));
    QCOMPARE(analysis.massByCarbon, emptyCarbonTable());
}

void TestAnalysis::massShareAndHeavyMass()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader,
                              {{"p", kParaffins, "9", "1", "900", "1", "128"},
                               {"q", kIsoparaffins, "7", "1", "670", "1", "100"},
                               {"r", kAromatics, "8", "1", "866", "1", "106"}},
                              QTextCodec::codecForLocale()));
    // ZSen 3 and 1 after the marked paraffin: CSen 75 and 25, and only the second counts as heavy.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("q", 3), peak("p", 0, "", 1), peak("r", 1)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    analysis.calculate();
    QCOMPARE(analysis.components.value("q").value("CSen"), QString("75"));
    QCOMPARE(analysis.components.value("r").value("CSen"), QString("25"));
    // p has area 0, so its share is 0, yet its marker still starts the heavy fraction with Cn 9.
    QCOMPARE(analysis.components.value("p").value("CSen"), QString("0"));
    QCOMPARE(analysis.heavyMass, 25.0);
    QCOMPARE(analysis.heavyVol, 25.0);
    QCOMPARE(analysis.heavyCn, QString("9"));
}

void TestAnalysis::volumeShare_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("volA");
    QTest::addColumn<QString>("volB");
    QTest::addColumn<double>("sampleDensity");
    // CSen 50 and 50, density of a 0.7: V = 50/0.7 + 50/0.8 whenever b counts with 0.8.
    QTest::newRow("0.8") << "0.8"
                         << "53.3333"
                         << "46.6667" << 746.6667;
    // A zero, empty or unreadable density still enters V as 0.8, yet adds nothing to the sample
    // density, which keeps a's 373.3331.
    QTest::newRow("zero counts as 0.8, adds nothing") << "0"
                                                      << "53.3333"
                                                      << "46.6667" << 373.3331;
    QTest::newRow("empty counts as 0.8, adds nothing") << ""
                                                       << "53.3333"
                                                       << "46.6667" << 373.3331;
    QTest::newRow("no number counts as 0.8") << "0,8"
                                             << "53.3333"
                                             << "46.6667" << 373.3331;
    // A negative density also leaves V as with 0.8 (a stays 53.3333), while b's CVol is written as
    // 0.
    QTest::newRow("negative keeps its volume at 0") << "-0.8"
                                                    << "53.3333"
                                                    << "0" << 373.3331;
    // V = 50/0.7 + 50/1.6; a: 71.428571/102.678571 = 69.5652%.
    QTest::newRow("1.6") << "1.6"
                         << "69.5652"
                         << "30.4348" << 0.7 * 1000 * 69.5652 / 100 + 1.6 * 1000 * 30.4348 / 100;
}

void TestAnalysis::volumeShare()
{
    QFETCH(QString, density);
    QFETCH(QString, volA);
    QFETCH(QString, volB);
    QFETCH(double, sampleDensity);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(
        kHeader, {{"a", kParaffins, "5", "1", "500", "0.7", "72"}, {"b", kParaffins, "6", "1", "600", density, "86"}},
        QTextCodec::codecForLocale()));
    const QString path = writeChromatogram(fixture, "run.stg", {peak("a", 50), peak("b", 50)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    QCOMPARE(analysis.components.value("a").value("CVol"), volA);
    QCOMPARE(analysis.components.value("b").value("CVol"), volB);
    QCOMPARE(analysis.density, sampleDensity);
    // No marker, so the heavy volume is the sum of the two CVol texts.
    QVERIFY(qAbs(analysis.heavyVol - volA.toDouble() - volB.toDouble()) < 1e-3);
}

void TestAnalysis::moleShare_data()
{
    QTest::addColumn<QString>("molarMass");
    QTest::addColumn<QString>("molA");
    QTest::addColumn<QString>("molB");
    QTest::addColumn<double>("pressure");
    // CSen 50 and 50, molar mass of a 50, pressures 20 and 40: moles 50/50 + 50/100 = 1.5.
    QTest::newRow("100") << "100"
                         << "66.6667"
                         << "33.3333" << 20 * 66.6667 / 100 + 40 * 33.3333 / 100;
    // The lighter component has more molecules.
    QTest::newRow("25") << "25"
                        << "33.3333"
                        << "66.6667" << 20 * 33.3333 / 100 + 40 * 66.6667 / 100;
    // A molar mass that is zero, empty or negative adds no moles. a then holds 100 per cent, and
    // the vapour pressure is a's 20.
    QTest::newRow("zero adds nothing") << "0"
                                       << "100"
                                       << "0" << 20.0;
    QTest::newRow("empty adds nothing") << ""
                                        << "100"
                                        << "0" << 20.0;
    QTest::newRow("negative adds nothing") << "-10"
                                           << "100"
                                           << "0" << 20.0;
}

void TestAnalysis::moleShare()
{
    QFETCH(QString, molarMass);
    QFETCH(QString, molA);
    QFETCH(QString, molB);
    QFETCH(double, pressure);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(
        kHeader,
        {{"a", kParaffins, "5", "1", "500", "1", "50", "20"}, {"b", kParaffins, "6", "1", "600", "1", molarMass, "40"}},
        QTextCodec::codecForLocale()));
    const QString path = writeChromatogram(fixture, "run.stg", {peak("a", 50), peak("b", 50)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    QCOMPARE(analysis.components.value("a").value("CMol"), molA);
    QCOMPARE(analysis.components.value("b").value("CMol"), molB);
    // The vapour pressure weights each Pressure by CMol/100.
    QCOMPARE(analysis.vapourPressure, pressure);
}

void TestAnalysis::norma_data()
{
    QTest::addColumn<float>("area");
    QTest::addColumn<QString>("csen");
    QTest::addColumn<QString>("norma");
    // With a filler making T = 100, the area is the mass share.
    QTest::newRow("below 1") << 0.5f << "0.5"
                             << "0.1";
    // Shares up to 1 give 0.1, shares above 1 up to 10 give 0.4, and shares above 10 give 1.2. So
    // 1 and 10 fall in the lower bracket.
    QTest::newRow("exactly 1") << 1.0f << "1"
                               << "0.1";
    QTest::newRow("just above 1") << 1.5f << "1.5"
                                  << "0.4";
    QTest::newRow("exactly 10") << 10.0f << "10"
                                << "0.4";
    QTest::newRow("10.5") << 10.5f << "10.5"
                          << "1.2";
    QTest::newRow("above 10") << 50.0f << "50"
                              << "1.2";
}

void TestAnalysis::norma()
{
    QFETCH(float, area);
    QFETCH(QString, csen);
    QFETCH(QString, norma);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader,
                              {{"t", kAromatics, "7", "1", "761", "1", "92"},
                               {"filler", kParaffins, "7", "1", "700", "1", "100"},
                               {"unused", kParaffins, "8", "1", "800", "1", "114"}},
                              QTextCodec::codecForLocale()));
    const QString path = writeChromatogram(fixture, "run.stg", {peak("t", area), peak("filler", 100 - area)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    QCOMPARE(analysis.components.value("t").value("CSen"), csen);
    QCOMPARE(analysis.components.value("t").value("Norma"), norma);
    // One run gives Rasch 0. The row no peak reaches keeps the reset Norma "-" and Rasch "".
    QCOMPARE(analysis.components.value("t").value("Rasch"), QString("0"));
    QCOMPARE(analysis.components.value("unused").value("Norma"), QString("-"));
    QCOMPARE(analysis.components.value("unused").value("Rasch"), QString(""));
}

void TestAnalysis::rasch_data()
{
    QTest::addColumn<QString>("sensitivity");
    QTest::addColumn<QString>("rasch");
    // Areas 1000 and 1100; filler 48950 twice, so T = 1050*s + 48950.
    QTest::newRow("factor 1") << "1"
                              << "0.2";
    // 2*100/51050*100 = 0.3917727...
    QTest::newRow("factor 2") << "2"
                              << "0.391773";
    // The response falls back to 0.8, the spread uses the stored (empty) sensitivity.
    QTest::newRow("no factor") << ""
                               << "0";
}

void TestAnalysis::rasch()
{
    QFETCH(QString, sensitivity);
    QFETCH(QString, rasch);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(
        kHeader,
        {{"x", kAromatics, "7", sensitivity, "761", "1", "92"}, {"filler", kParaffins, "7", "1", "700", "1", "100"}},
        QTextCodec::codecForLocale()));
    // x and filler swap places between the runs. Only their areas matter to the spread.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("x", 1000), peak("filler", 48950)});
    const QString b = writeChromatogram(fixture, "b.stg", {peak("filler", 48950), peak("x", 1100)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    QVERIFY(analysis.addFile(b));
    analysis.calculate();
    QCOMPARE(analysis.components.value("x").value("AREA_min"), QString("1000"));
    QCOMPARE(analysis.components.value("x").value("AREA_max"), QString("1100"));
    // With factor 1, the spread 1100-1000 over T = 1050+48950 = 50000 gives 100/50000*100 = 0.2.
    QCOMPARE(analysis.components.value("x").value("Rasch"), rasch);
    // filler's two equal areas give no spread.
    QCOMPARE(analysis.components.value("filler").value("Rasch"), QString("0"));
}

void TestAnalysis::carbonTables()
{
    DatabaseFixture fixture;
    // Cn last, so that a short line has no Cn column at all.
    const QStringList header{"Component", "Group", "Sensitivity", "Density", "MolarMass", "Cn"};
    QVERIFY(fixture.writeRows(header,
                              {{"alpha", kParaffins, "1", "1", "1", "5"},
                               {"beta", kOlefins, "1", "1", "1", "5"},
                               {"gamma", kIsoparaffins, "1", "1", "1", "5.0"},
                               {"delta", kAromatics, "1", "1", "1", "25"},
                               {"eps", kNaphthenes, "1", "1", "1"},
                               {"zeta", QStringLiteral("прочие"), "1", "1", "1", "3"},
                               {"eta", kOxygenates, "1", "1", "1", "2"}},
                              QTextCodec::codecForLocale()));
    // omega is not in the database and has area 0. Being unmatched, it marks no carbon row.
    const QString path = writeChromatogram(fixture, "run.stg",
                                           {peak("alpha", 10), peak("beta", 20), peak("gamma", 30), peak("delta", 15),
                                            peak("eps", 5), peak("zeta", 20), peak("omega", 0)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();

    // Cn texts are keys as written: "5" and "5.0" are separate rows, "25" adds a row beyond
    // twenty, and eps, without Cn, lands on "".
    ComponentTable mass = emptyCarbonTable();
    mass[""] = {{"Found", "1"}, {"Group", ""}, {kNaphthenes, "5"}, {"Summa", "5"}};
    // zeta's group is not one of the six, so row 3 is marked but gains no group column or Summa.
    mass["3"] = {{"Found", "1"}, {"Group", "3"}};
    mass["5"] = {{"Found", "1"}, {"Group", "5"}, {kParaffins, "10"}, {kOlefins, "20"}, {"Summa", "30"}};
    mass["5.0"] = {{"Found", "1"}, {"Group", "5.0"}, {kIsoparaffins, "30"}, {"Summa", "30"}};
    mass["25"] = {{"Found", "1"}, {"Group", "25"}, {kAromatics, "15"}, {"Summa", "15"}};
    QCOMPARE(analysis.massByCarbon, mass);
    // Factors, densities and molar masses are all 1, so the volume and mole tables equal the mass
    // table.
    QCOMPARE(analysis.volByCarbon, mass);
    QCOMPARE(analysis.molByCarbon, mass);
    QCOMPARE(analysis.massByCarbon.keys(),
             (QStringList{"",  "1",  "10", "11", "12", "13", "14",  "15", "16", "17", "18", "19",
                          "2", "20", "25", "3",  "4",  "5",  "5.0", "6",  "7",  "8",  "9"}));
    ComponentTable props = emptyCarbonTable();
    const ComponentRow zeros{{"MM", "0"}, {"AbsRo", "0"}, {"P", "0"}};
    props[""] = merged({{"Found", "1"}, {"Group", ""}}, zeros);
    // Row 3, reached only through zeta's unlisted group, has no MM, AbsRo or P.
    props["3"] = {{"Found", "1"}, {"Group", "3"}};
    props["5"] = merged({{"Found", "1"}, {"Group", "5"}}, zeros);
    props["5.0"] = merged({{"Found", "1"}, {"Group", "5.0"}}, zeros);
    props["25"] = merged({{"Found", "1"}, {"Group", "25"}}, zeros);
    QCOMPARE(analysis.propsByCarbon, props);
    // The carbon step gives a row without Cn the column, empty.
    QVERIFY(analysis.components.value("eps").contains("Cn"));
    QCOMPARE(analysis.components.value("eps").value("Cn"), QString());
}

void TestAnalysis::octaneByGroup()
{
    DatabaseFixture fixture;
    // p's motor number "abc" cannot be read, o's group is outside the six, and n has no peak.
    QVERIFY(fixture.writeRows(kHeader,
                              {{"a1", kAromatics, "7", "1", "761", "1", "92", "7", "100", "90"},
                               {"a2", kAromatics, "8", "1", "866", "1", "106", "2", "110", "95"},
                               {"p", kParaffins, "7", "1", "700", "1", "100", "11", "0", "abc"},
                               {"o", QStringLiteral("прочие"), "7", "1", "700", "1", "100", "11", "90", "80"},
                               {"n", kNaphthenes, "6", "1", "660", "1", "84", "22", "83", "77"}},
                              QTextCodec::codecForLocale()));
    const QString path =
        writeChromatogram(fixture, "run.stg", {peak("a1", 10), peak("a2", 20), peak("p", 60), peak("o", 10)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    ComponentTable octane = emptyOctaneTable();
    // 100*0.1 + 110*0.2 and 90*0.1 + 95*0.2.
    octane[" 2"]["Method1"] = "32";
    octane[" 2"]["Method2"] = "28";
    // A component adds even when its numbers are 0: the text form replaces "0.0".
    octane[" 0"]["Method1"] = "0";
    octane[" 0"]["Method2"] = "0";
    // o's group has no octane row, and naphthenes, reached by no peak, keep "0.0".
    QCOMPARE(analysis.octaneByGroup, octane);
}

void TestAnalysis::zeroTotalResponse()
{
    DatabaseFixture fixture;
    const QStringList line{"alpha", kParaffins, "5", "1", "500", "0.6", "72", "100", "90", "88"};
    QVERIFY(fixture.writeRows(kHeader, {line}, QTextCodec::codecForLocale()));
    // Both areas are 0, so the total response is 0 and no share can be formed.
    const QString path = writeChromatogram(fixture, "run.stg", {peak("alpha", 0, "", 1), peak("Mystery", 0)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    const ComponentRow row = analysis.components.value("alpha");
    // A flat peak has its apex at its first sample; an area of 0 is not above the reset AREA_max.
    QCOMPARE(row, merged(merged(databaseColumns(line), resetColumns()),
                         {{"Num", "1"}, {"SUMtime", "1"}, {"MIDtime", "1"}, {"AREA_min", "0"}, {"Found", "1"}}));
    // mystery follows the marked alpha, so it is flagged.
    QCOMPARE(analysis.components.value("mystery").value("C15"), QString("1"));
    // With a zero total no CSen is written to the created row, while alpha keeps its reset "0".
    QVERIFY(!analysis.components.value("mystery").contains("CSen"));
    // heavyCn is still set from alpha's Cn 5.
    QCOMPARE(analysis.heavyCn, QString("5"));
    QCOMPARE(analysis.heavyMass, 0.0);
    QCOMPARE(analysis.heavyVol, 0.0);
    QCOMPARE(analysis.vapourPressure, 0.0);
    QCOMPARE(analysis.density, 0.0);
    QCOMPARE(analysis.octaneByGroup, emptyOctaneTable());
    // The mass table still marks row 5 and records 0 for paraffins, while the octane table stays
    // untouched.
    ComponentTable mass = emptyCarbonTable();
    mass["5"] = {{"Found", "1"}, {"Group", "5"}, {kParaffins, "0"}, {"Summa", "0"}};
    QCOMPARE(analysis.massByCarbon, mass);
}

void TestAnalysis::debugLinePerMatchedRow()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeRows(kHeader,
                              {{"alpha", kParaffins, "5", "1", "500", "1", "50"},
                               {"beta", kAromatics, "6", "1", "650", "1", "78"},
                               {"gamma", kAromatics, "7", "1", "750", "1", "92"}},
                              QTextCodec::codecForLocale()));
    // Two matched rows and one unmatched: gamma, without a peak, and mystery, without a match,
    // print nothing.
    const QString a = writeChromatogram(fixture, "a.stg", {peak("alpha", 30), peak("beta", 10), peak("mystery", 5)});
    CAnalysis analysis;
    QVERIFY(analysis.addFile(a));
    capturedDebug.clear();
    // The previous handler comes back right after calculate, so the other tests log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    analysis.calculate();
    qInstallMessageHandler(previous);
    QCOMPARE(capturedDebug.size(), 2);
    QVERIFY(capturedDebug.at(0).contains("alpha"));
    QVERIFY(capturedDebug.at(0).contains("CSen"));
    QVERIFY(capturedDebug.at(1).contains("beta"));
    // Each row's output is a single line.
    QVERIFY(!capturedDebug.at(1).contains('\n'));
}

void TestAnalysis::exampleDatabase()
{
    // Reads the example database from the source tree and installs its bytes as this test's
    // database.
    QFile example(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes(example.readAll()));
    // Equal responses of n-heptane (RON 0) and isooctane (RON 100), both with factor 1: a 50/50 blend by mass.
    const QString path = writeChromatogram(
        fixture, "blend.stg", {peak("n-Heptane", 500, "700.1"), peak("2,2,4-Trimethylpentane", 500, "689.9")});
    CAnalysis analysis;
    const int databaseRows = analysis.components.size();
    QVERIFY(databaseRows >= 140);
    QVERIFY(analysis.addFile(path));
    analysis.calculate();
    const ComponentRow heptane = analysis.components.value("n-heptane");
    const ComponentRow isooctane = analysis.components.value("2,2,4-trimethylpentane");
    QCOMPARE(heptane.value("CSen"), QString("50"));
    QCOMPARE(isooctane.value("CSen"), QString("50"));
    // Densities 0.684 and 0.692, molar masses 100.2 and 114.23, pressures 11.2 and 11.8.
    QCOMPARE(heptane.value("CVol"), QString("50.2907"));
    QCOMPARE(isooctane.value("CVol"), QString("49.7093"));
    // The moles are 50/100.2 = 0.49900 and 50/114.23 = 0.43771, so n-heptane holds 0.49900/0.93671
    // = 53.27 per cent of them.
    QCOMPARE(heptane.value("CMol"), QString("53.2715"));
    QCOMPARE(isooctane.value("CMol"), QString("46.7285"));
    // The density weights Density*1000 by the CVol fraction, and the pressure weights Pressure by
    // the CMol fraction.
    QCOMPARE(analysis.density, 684 * 0.502907 + 692 * 0.497093);
    QCOMPARE(analysis.vapourPressure, 11.2 * 0.532715 + 11.8 * 0.467285);
    // Group " 0" gets n-heptane's number 0 times 0.5. Group " 1" gets 100*0.5 = 50 on both
    // methods.
    QCOMPARE(analysis.octaneByGroup.value(" 0").value("Method1"), QString("0"));
    QCOMPARE(analysis.octaneByGroup.value(" 1").value("Method1"), QString("50"));
    QCOMPARE(analysis.octaneByGroup.value(" 1").value("Method2"), QString("50"));
    QCOMPARE(analysis.massByCarbon.value("7").value(kParaffins), QString("50"));
    QCOMPARE(analysis.massByCarbon.value("8").value(kIsoparaffins), QString("50"));
    QCOMPARE(heptane.value("RealIdx"), QString("700.1"));
    QVERIFY(analysis.notFound.isEmpty());
    // Matched peaks add no rows, so the count equals the database's.
    QCOMPARE(analysis.components.size(), databaseRows);
}

// QTEST_GUILESS_MAIN runs the slots under a core application object, without a GUI.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
