/*
 * Exercises the report pipeline from analysis results to an HTML page: Report::buildDocument turns
 * a CAnalysis, two identified sums and six switches into an XML tree. Report::encodeDocument and
 * XmlCodePageWriter serialise that tree as Windows-1251, using character references for anything
 * the code page lacks. Report::transform applies a stylesheet, and Report::writePage and
 * Report::write store the page in the temporary folder. The makeEmpty and makeRich fixtures fill
 * an analysis, and document tests compare a compact text picture of the tree, made by shape on one
 * side and by el, tx and row on the other. Page tests run a headless browser on the written file,
 * turn its DOM dump back into XML and read headings and table rows from it.
 */
#include "analysis.h"
#include "componenttable.h"
#include "guitestmain.h"
#include "report.h"
#include "settings.h"
#include "temporarypage.h"
#include "xmlcodepagewriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

// The six group names in column order; makeEmpty copies them into groupNames, and the page tests
// expect them in this order as table headers and octane row labels.
const QStringList groups = {"парафины", "изопарафины", "ароматика", "нафтены", "олефины", "оксигенаты"};

// The analysis as a refresh without chromatograms leaves it.
void makeEmpty(CAnalysis &analysis)
{
    analysis.files.clear();
    analysis.components.clear();
    analysis.groupNames = groups;
    for (ComponentTable *table :
         {&analysis.massByCarbon, &analysis.volByCarbon, &analysis.molByCarbon, &analysis.propsByCarbon}) {
        table->clear();
        // Rows "1" to "20" with Found "0" are left out of the tables, so a fresh analysis still
        // gives an empty table plus a sum row of zeros.
        for (int n = 1; n <= 20; ++n)
            (*table)[QString::number(n)]["Found"] = "0";
    }
    analysis.octaneByGroup.clear();
    // QString("%1").arg(j, 2) right-aligns in width two, so the keys are " 0" to " 5" with a
    // leading space; makeRich and the octane test must use that spelling, e.g. " 2" for the third
    // group.
    for (int j = 0; j < groups.size(); ++j)
        analysis.octaneByGroup[QString("%1").arg(j, 2)] = {
            {"Name", groups.at(j)}, {"Method1", "0.0"}, {"Method2", "0.0"}};
}

// Volume and mole default to null strings and are stored as empty cells, which componentValues
// shows printed as 0.000.
ComponentRow peak(const QString &found, const QString &unidentified, const QString &time, const QString &mass,
                  const QString &volume = QString(), const QString &mole = QString())
{
    // Each key is a column name the report reads; "Unindent" is the key the listing rule tests.
    return {{"Found", found}, {"Unindent", unidentified}, {"MIDtime", time},
            {"CSen", mass},   {"CVol", volume},           {"CMol", mole}};
}

// Results of three chromatograms with Cyrillic, Chinese and emoji names, carbon rows inside and outside 1..20,
// cells missing, peaks of equal time and a peak that the database lacks.
void makeRich(CAnalysis &analysis)
{
    makeEmpty(analysis);
    // Only the file name part of each path reaches the document, and the second value becomes its
    // description.
    analysis.files = {{"/data/a.stg", ""},
                      {"/data/проба/ЁЛКА Проба-95.stg", "АИ-95 «Евро» партия 7"},
                      {"/data/样品 😀.stg", "sample 中文 😀"}};

    ComponentTable &mass = analysis.massByCarbon;
    // Row "2" carries two groups; its Summa 3.75 is 1.5 + 2.25 and appears in the Mass table as
    // 3.750.
    mass["2"] = {{"Found", "1"}, {"Group", "2"}, {"парафины", "1.5"}, {"ароматика", "2.25"}, {"Summa", "3.75"}};
    mass["10"] = {{"Found", "1"}, {"Group", "10"}, {"нафтены", "12.3456"}, {"Summa", "12.3456"}};
    // Key "21" lies outside 1..20 and the empty key below has no number; neither gets a table row,
    // but their cells still count in MassSum.
    mass["21"] = {{"Found", "1"}, {"Group", "21"}, {"парафины", "5"}, {"Summa", "5"}};
    mass[""] = {{"Found", "1"}, {"Group", ""}, {"олефины", "0.5"}, {"Summa", "0.5"}};
    // Not found: no row of its own, yet its cells count in the sums.
    mass["3"] = {{"Found", "0"}, {"парафины", "7"}, {"Summa", "7"}};
    analysis.volByCarbon["5"] = {{"Found", "1"}, {"Group", "5"}, {"ароматика", "100"}, {"Summa", "100"}};
    // A single row each for the Vol and Mol tables; 0.0004 shows that the sums keep digits that
    // the three-decimal rows round away.
    analysis.molByCarbon["7"] = {{"Found", "1"}, {"Group", "7"}, {"оксигенаты", "0.0004"}, {"Summa", "0.0004"}};

    ComponentTable &components = analysis.components;
    // Benzene and toluene share time 5, so the page must order them by key; the semicolon in the
    // key checks that names pass through unchanged.
    components["бензол;benzene"] = peak("1", "0", "5", "2.5", "2.25", "3.125");
    components["толуол"] = peak("1", "0", "5", "4", "3.5", "2");
    // Time 100 sorts last as a number but would sort before 5 as text.
    components["гексан"] = peak("1", "0", "100", "10", "11", "12");
    // Mass "1e-3" is printed 0.001, while the "-" volume and the empty mole both print 0.000.
    components["изооктан"] = peak("1", "0", "12.3456", "1e-3", "-", "");
    // Found "0" with Unindent "1": a peak the database lacks, listed only while check6 is on.
    components["неизвестный 1"] = peak("0", "1", "7.5", "0.5", "0.25", "0.125");
    // Neither flag is set, so this row is listed neither with check6 on nor with check6 off.
    components["метан"] = peak("0", "0", "1", "0");

    // Octane cells for the third group (" 2") and the first (" 0"); the rest keep "0.0" from
    // makeEmpty, so OktSum adds 10.25 + 32 = 42.25 and 30.5.
    analysis.octaneByGroup[" 2"]["Method1"] = "32";
    analysis.octaneByGroup[" 2"]["Method2"] = "30.5";
    analysis.octaneByGroup[" 0"]["Method1"] = "10.25";
}

// Compact picture of a node: Name(children...) for elements, "text" for text nodes.
QString shape(const QDomNode &node)
{
    // Text nodes become quoted text and every other node Name(children), children separated by one
    // space; an empty element reads "Files()" and a null node "()", so a missing section still
    // shows up in a comparison.
    if (node.isText())
        return '"' + node.nodeValue() + '"';
    QStringList children;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        children << shape(child);
    return node.nodeName() + '(' + children.join(' ') + ')';
}

// Builds the same picture shape makes for an element; with no children it gives "Name()".
QString el(const QString &name, const QStringList &children = QStringList())
{
    return name + '(' + children.join(' ') + ')';
}

// An element holding one text node, e.g. tx("Sm1", "0") gives Sm1("0").
QString tx(const QString &name, const QString &text)
{
    return name + "(\"" + text + "\")";
}

// One table row as the report writes it: each value wrapped as Value(Data("...")) inside Row.
QString row(const QStringList &data)
{
    QStringList values;
    for (const QString &text : data)
        values << el("Value", {tx("Data", text)});
    return el("Row", values);
}

// Expected picture of one listed peak: a Name element precedes each of the seven values, so the
// Component holds the name seven times, interleaved with MIDtime, CSen, CVol, CMol, Rasch, Norma
// and RealIdx in that order.
QString componentShape(const QString &name, const QStringList &values)
{
    const QStringList columns = {"MIDtime", "CSen", "CVol", "CMol", "Rasch", "Norma", "RealIdx"};
    QStringList children;
    for (int i = 0; i < columns.size(); ++i)
        children << tx("Name", name) << tx(columns.at(i), values.at(i));
    return el("Component", children);
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// Looks only at direct children of the root element; a missing name gives a null element.
QDomElement child(const QDomDocument &document, const QString &name)
{
    return document.documentElement().firstChildElement(name);
}

// Tag names of direct child elements in document order, with text nodes skipped.
QStringList childNames(const QDomElement &element)
{
    QStringList names;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

// Takes the six switches in check1..check6 order; the vector must hold at least six values, since
// at() is used.
Report::Switches switchesFrom(const QVector<bool> &on)
{
    Report::Switches switches;
    switches.check1 = on.at(0);
    switches.check2 = on.at(1);
    switches.check3 = on.at(2);
    switches.check4 = on.at(3);
    switches.check5 = on.at(4);
    switches.check6 = on.at(5);
    return switches;
}

// Tests that need the browser fail with QFAIL when this file is absent, and browserView then
// returns an empty document.
const char chromium[] = "/usr/bin/chromium";

// The page's DOM as the browser builds it from the file.
QString dumpDom(const QString &fileName)
{
    // A fresh profile folder for each run, removed when profile goes out of scope, so no browser
    // state carries from one page to the next.
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(chromium);
    // --dump-dom makes the browser print the DOM after loading the file; the other flags turn off
    // background network use, updates, sync and first-run pages.
    browser.setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                          "--disable-background-networking", "--disable-component-update", "--disable-sync",
                          "--user-data-dir=" + profile.path(), "--dump-dom", QUrl::fromLocalFile(fileName).toString()});
    // Standard error is discarded, so only the dump is read from standard output.
    browser.setStandardErrorFile(QProcess::nullDevice());
    browser.start();
    // Waits at most 120000 ms (two minutes); on timeout the process is killed and reaped, and the
    // empty string gives a document without a root, which the page tests reject.
    if (!browser.waitForFinished(120000)) {
        browser.kill();
        browser.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(browser.readAllStandardOutput());
}

// The browser writes HTML; closing its void elements and naming its one named entity by number makes it XML.
QDomDocument parseBrowserDom(const QString &html)
{
    QString xml = html;
    // Rewrites each void element as self-closing; the optional /? swallows an existing slash, so
    // <br> and <br/> both become <br/>. Example: <meta charset="utf-8"> turns into <meta
    // charset="utf-8"/>.
    xml.replace(QRegularExpression("<(area|base|br|col|embed|hr|img|input|link|meta|source|track|wbr)\\b([^>]*?)/?>"),
                "<\\1\\2/>");
    // XML knows only its five predefined entities, so &nbsp; would fail to parse; the numeric
    // reference is the same character.
    xml.replace("&nbsp;", "&#160;");
    QDomDocument dom;
    // Parse errors are not reported here; a failed parse leaves an empty document that the
    // callers' checks catch.
    dom.setContent(xml);
    return dom;
}

QList<QDomElement> elements(const QDomNode &root, const QString &tag)
{
    QList<QDomElement> list;
    const QDomNodeList nodes =
        root.toElement().isNull() ? root.toDocument().elementsByTagName(tag) : root.toElement().elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        list << nodes.at(i).toElement();
    return list;
}

// Each row as "bgcolor|cell|cell...".
QStringList tableRows(const QDomElement &table)
{
    QStringList rows;
    for (const QDomElement &tr : elements(table, "tr")) {
        // The first field is the row's bgcolor, empty when the row has none, which is why
        // carbonHeader starts with "|".
        QStringList cells{tr.attribute("bgcolor")};
        for (QDomElement td = tr.firstChildElement(); !td.isNull(); td = td.nextSiblingElement())
            cells << (td.tagName() == "td" ? td.text() : "<" + td.tagName() + ">");
        rows << cells.join('|');
    }
    return rows;
}

QStringList texts(const QList<QDomElement> &list)
{
    QStringList result;
    for (const QDomElement &e : list)
        result << e.text();
    return result;
}

// The first two headings stand directly in the body; the other five head the section divs, in page
// order.
const QStringList headings = {"Детальный углеводородный анализ",
                              "Хроматограммы",
                              "% Массовый",
                              "% Объемный",
                              "% Мольный",
                              "Пики",
                              "Октановое число"};
// The carbon and octane header rows carry no bgcolor, so their joined string starts with an empty
// field; the peak header has one.
const QString carbonHeader = "|группа|парафины|изопарафины|ароматика|нафтены|олефины|оксигенаты|итого";
const QString peakHeader = "#f0f0f0|Компонент|Время|% Массовый|% Объемный|% Мольный";
const QString octaneHeader = "|группа|исследовательский метод|моторный метод";

// The header plus one row per group with both methods "0.0"; callers append the sum row
// themselves.
QStringList emptyOctaneRows()
{
    QStringList rows{octaneHeader};
    for (const QString &group : groups)
        rows << "#f8f8f8|" + group + "|0.0|0.0";
    return rows;
}

} // namespace

// Needed so that QTest can hold QDomDocument values in a data column and QFETCH them in
// layoutAsQDomWritesIt.
Q_DECLARE_METATYPE(QDomDocument)

class TestReport : public QObject
{
    Q_OBJECT

public:
    // Settings, component database and temporary files all lie in the test's private home.
    TestReport()
        : configFolder(qEnvironmentVariable("XDG_CONFIG_HOME"))
        , tempFolder(qEnvironmentVariable("TMPDIR"))
    {}

private slots:
    void initTestCase();
    void init();

    // Tests of the XML document and its encoding, which need no browser.
    void documentWithoutChromatograms();
    void serialisation();
    void switchElements_data();
    void switchElements();
    void switchesFromStore();
    void files();
    void carbonTables();
    void listingRule_data();
    void listingRule();
    void componentValues();
    void octane();
    void encodingForTransformer();
    void codePageTable();
    void encodedTexts_data();
    void encodedTexts();
    void layoutAsQDomWritesIt_data();
    void layoutAsQDomWritesIt();

    // Tests of the HTML page as the browser renders it.
    void pageWithoutChromatograms();
    void pageContents();
    void hiddenSections_data();
    void hiddenSections();
    void peaksOfEqualTimeKeepKeyOrder();
    void missingStylesheetGivesEmptyPage();

    // Tests of writing pages to the temporary folder and of failing to.
    void writePage();
    void writeFailure_data();
    void writeFailure();

private:
    // Runs the whole path from document to page on disk to browser DOM; returns an empty document
    // when the browser is missing or the page cannot be written.
    QDomDocument browserView(const QDomDocument &document);

    // Read from the environment at construction, before any test rewrites TMPDIR, and used as the
    // expected folders.
    QString configFolder;
    QString tempFolder;
};

void TestReport::initTestCase()
{
    // Confirms that the settings file, Qt's temp path and TemporaryPage::folder all point into the
    // test's folders, and that the default stylesheet resource is built in.
    QVERIFY2(QSettings().fileName().startsWith(configFolder + "/"), qPrintable(QSettings().fileName()));
    QCOMPARE(QDir::tempPath(), tempFolder);
    QCOMPARE(TemporaryPage::folder(), tempFolder);
    QVERIFY(QFile::exists(":/Resources/1.xsl"));
}

void TestReport::init()
{
    // Puts TMPDIR back before each test, so a writeFailure row stopped by a failed check does not
    // leave it pointing elsewhere, and clears stored settings so switches start from their
    // defaults.
    qputenv("TMPDIR", QFile::encodeName(tempFolder));
    QSettings().clear();
}

QDomDocument TestReport::browserView(const QDomDocument &document)
{
    if (!QFile::exists(chromium))
        return QDomDocument();
    // Transforms with the default stylesheet; writePage returns the file name, or an empty string
    // on failure.
    const QString fileName = Report::writePage(Report::transform(document));
    if (fileName.isEmpty())
        return QDomDocument();
    const QDomDocument dom = parseBrowserDom(dumpDom(fileName));
    // tools/reportscreenshot.sh takes its picture of a page kept here.
    const QString keep = qEnvironmentVariable("CORVALE_REPORT_COPY");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(fileName, keep);
    }
    // The page file is removed after the dump, so browser tests leave no pages in the temp folder.
    QFile::remove(fileName);
    return dom;
}

void TestReport::documentWithoutChromatograms()
{
    CAnalysis analysis;
    makeEmpty(analysis);
    // Zero identified sums and default switches, which add no hidden-section elements.
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());

    // Exactly two top-level nodes: the xml declaration naming windows-1251 and the Report root.
    QCOMPARE(document.childNodes().size(), 2);
    const QDomProcessingInstruction declaration = document.firstChild().toProcessingInstruction();
    QVERIFY(!declaration.isNull());
    QCOMPARE(declaration.target(), QString("xml"));
    QCOMPARE(declaration.data(), QString("version=\"1.0\" encoding=\"windows-1251\""));

    // A sum row is the label followed by seven zeros, one per group plus the total.
    const QString sums = row(QStringList{"Сумма"} + repeated("0", 7));
    QStringList octane;
    for (const QString &group : groups)
        octane << el("Element", {tx("Name", group), tx("Method1", "0.0"), tx("Method2", "0.0")});
    // Smu1 and Smu2 are 100 minus Sm1 and Sm2, so zero identified gives 100; OktSum's first value
    // is empty text.
    const QString expected =
        el("Report",
           {el("Files"), el("Mass"), el("MassSum", {sums}), el("Vol"), el("VolSum", {sums}), el("Mol"),
            el("MolSum", {sums}),
            el("Components", {el("Summa", {tx("Sm1", "0"), tx("Sm2", "0"), tx("Smu1", "100"), tx("Smu2", "100")})}),
            el("Oktane", octane), el("OktSum", {row({"", "0", "0"})})});
    QCOMPARE(shape(document.documentElement()), expected);
}

void TestReport::serialisation()
{
    CAnalysis analysis;
    makeEmpty(analysis);
    // toString(1) indents by one space per level, which the expected start spells out.
    const QString text = Report::buildDocument(analysis, 0, 0, Report::Switches()).toString(1);
    const QString start = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                          "<Report>\n"
                          " <Files/>\n"
                          " <Mass/>\n"
                          " <MassSum>\n"
                          "  <Row>\n"
                          "   <Value>\n"
                          "    <Data>Сумма</Data>\n"
                          "   </Value>\n";
    QVERIFY2(text.startsWith(start), qPrintable(text.left(300)));
    // An octane Element two levels down, indented two spaces, with its group name first.
    QVERIFY(text.contains("\n  <Element>\n   <Name>парафины</Name>\n   <Method1>0.0</Method1>\n"));
}

void TestReport::switchElements_data()
{
    QTest::addColumn<QVector<bool>>("switches");
    QTest::addColumn<QStringList>("expected");
    // Each row gives the six switches and the hidden-section elements expected right after Files,
    // in check order.
    QTest::newRow("all on") << QVector<bool>(6, true) << QStringList();
    QTest::newRow("check3 off") << QVector<bool>{true, true, false, true, true, true} << QStringList{"check3"};
    QTest::newRow("check1 and check5 off")
        << QVector<bool>{false, true, true, true, false, true} << QStringList{"check1", "check5"};
    QTest::newRow("all off") << QVector<bool>(6, false)
                             << QStringList{"check1", "check2", "check3", "check4", "check5"};
    // check6 changes only the peak listing, so turning it off adds no element.
    QTest::newRow("check6 has no element") << QVector<bool>{true, true, true, true, true, false} << QStringList();
}

void TestReport::switchElements()
{
    QFETCH(QVector<bool>, switches);
    QFETCH(QStringList, expected);
    CAnalysis analysis;
    makeEmpty(analysis);
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, switchesFrom(switches));

    const QStringList names = childNames(document.documentElement());
    // Files stays first, the hidden-section elements follow it, and Mass comes right after them.
    QCOMPARE(names.mid(0, 1), QStringList{"Files"});
    QCOMPARE(names.mid(1, expected.size()), expected);
    QCOMPARE(names.at(1 + expected.size()), QString("Mass"));
    for (const QString &name : expected)
        QCOMPARE(shape(child(document, name)), tx(name, "display:none"));
}

void TestReport::switchesFromStore()
{
    QSettings store;
    // Only three keys are stored; check1, check3 and check5 stay unset and are expected to read as
    // true.
    store.setValue("check2", false);
    store.setValue("check6", false);
    store.setValue("check4", true);

    const Settings settings;
    const Report::Switches switches = Report::switchesOf(settings);
    QCOMPARE(QVector<bool>({switches.check1, switches.check2, switches.check3, switches.check4, switches.check5,
                            switches.check6}),
             QVector<bool>({true, false, true, true, true, false}));
    QVERIFY(settings.isHidden());
}

void TestReport::files()
{
    CAnalysis analysis;
    makeRich(analysis);
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());
    // Each File keeps the name without folders and its description, empty when none; the order
    // follows the full paths by character code: Latin, then Cyrillic, then Chinese.
    QCOMPARE(shape(child(document, "Files")),
             el("Files", {el("File", {tx("Name", "a.stg"), tx("Desc", "")}),
                          el("File", {tx("Name", "ЁЛКА Проба-95.stg"), tx("Desc", "АИ-95 «Евро» партия 7")}),
                          el("File", {tx("Name", "样品 😀.stg"), tx("Desc", "sample 中文 😀")})}));
}

void TestReport::carbonTables()
{
    CAnalysis analysis;
    makeRich(analysis);
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());

    // Rows 2 and 10 in numeric order; 21, the empty key and the unfound 3 only in the sums.
    QCOMPARE(shape(child(document, "Mass")),
             el("Mass", {row({"2", "1.500", "0.000", "2.250", "0.000", "0.000", "0.000", "3.750"}),
                         row({"10", "0.000", "0.000", "0.000", "12.346", "0.000", "0.000", "12.346"})}));
    // MassSum adds every cell, rows 21, the empty key and the unfound 3 included: парафины 1.5 + 5
    // + 7 = 13.5, total 3.75 + 12.3456 + 5 + 0.5 + 7 = 28.5956, printed unrounded, unlike the
    // three-decimal rows.
    QCOMPARE(shape(child(document, "MassSum")),
             el("MassSum", {row({"Сумма", "13.5", "0", "2.25", "12.3456", "0.5", "0", "28.5956"})}));
    QCOMPARE(shape(child(document, "Vol")),
             el("Vol", {row({"5", "0.000", "0.000", "100.000", "0.000", "0.000", "0.000", "100.000"})}));
    QCOMPARE(shape(child(document, "VolSum")), el("VolSum", {row({"Сумма", "0", "0", "100", "0", "0", "0", "100"})}));
    // The Mol row rounds 0.0004 to 0.000, while MolSum below keeps 0.0004.
    QCOMPARE(shape(child(document, "Mol")),
             el("Mol", {row({"7", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"})}));
    QCOMPARE(shape(child(document, "MolSum")),
             el("MolSum", {row({"Сумма", "0", "0", "0", "0", "0", "0.0004", "0.0004"})}));
    // With default switches no hidden-section elements stand between Files and Mass.
    QCOMPARE(childNames(document.documentElement()), QStringList({"Files", "Mass", "MassSum", "Vol", "VolSum", "Mol",
                                                                  "MolSum", "Components", "Oktane", "OktSum"}));
}

void TestReport::listingRule_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("unidentified");
    QTest::addColumn<bool>("check6");
    QTest::addColumn<bool>("listed");
    // Together the rows give the rule: a component is listed when Unindent is "1" and check6 is
    // on, or when Found is exactly "1" and Unindent is not "1"; a missing cell matches neither.
    QTest::newRow("identified, check6 on") << "1"
                                           << "0" << true << true;
    QTest::newRow("identified, check6 off") << "1"
                                            << "0" << false << true;
    QTest::newRow("identified, no Unindent cell") << "1" << QString() << false << true;
    QTest::newRow("missing from database, check6 on") << "0"
                                                      << "1" << true << true;
    QTest::newRow("missing from database, check6 off") << "0"
                                                       << "1" << false << false;
    QTest::newRow("database row without peak") << "0"
                                               << "0" << true << false;
    QTest::newRow("no cells at all") << QString() << QString() << true << false;
    QTest::newRow("both flags, check6 off") << "1"
                                            << "1" << false << false;
    QTest::newRow("both flags, check6 on") << "1"
                                           << "1" << true << true;
    // Found is compared as text, so "1.0" does not count as found.
    QTest::newRow("Found not a whole number") << "1.0"
                                              << "0" << true << false;
}

void TestReport::listingRule()
{
    QFETCH(QString, found);
    QFETCH(QString, unidentified);
    QFETCH(bool, check6);
    QFETCH(bool, listed);
    CAnalysis analysis;
    makeEmpty(analysis);
    // A fresh component "c" gets only the cells the row supplies, plus a time.
    ComponentRow &component = analysis.components["c"];
    if (!found.isNull())
        component["Found"] = found;
    if (!unidentified.isNull())
        component["Unindent"] = unidentified;
    component["MIDtime"] = "3";

    Report::Switches switches;
    switches.check6 = check6;
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, switches);
    // The Summa element comes first whether or not the component is listed.
    QCOMPARE(childNames(child(document, "Components")),
             listed ? QStringList({"Summa", "Component"}) : QStringList{"Summa"});
}

void TestReport::componentValues()
{
    CAnalysis analysis;
    makeRich(analysis);
    ComponentRow &benzene = analysis.components["бензол;benzene"];
    // Rasch, Norma and RealIdx appear with three decimals, e.g. 650.5 as 650.500; components
    // without them show 0.000.
    benzene["Rasch"] = "0.2";
    benzene["Norma"] = "0.4";
    benzene["RealIdx"] = "650.5";
    // A "-" value prints 0.000, like a missing cell.
    analysis.components["изооктан"]["Norma"] = "-";

    // 37.25 and 40 become Sm1 and Sm2; their unidentified partners are 100 − 37.25 = 62.75 and 100
    // − 40 = 60.
    const QDomDocument document = Report::buildDocument(analysis, 37.25, 40, Report::Switches());
    const QString summa = el("Summa", {tx("Sm1", "37.25"), tx("Sm2", "40"), tx("Smu1", "62.75"), tx("Smu2", "60")});
    QCOMPARE(
        shape(child(document, "Components")),
        el("Components",
           {summa, componentShape("бензол;benzene", {"5.000", "2.500", "2.250", "3.125", "0.200", "0.400", "650.500"}),
            componentShape("гексан", {"100.000", "10.000", "11.000", "12.000", "0.000", "0.000", "0.000"}),
            componentShape("изооктан", {"12.346", "0.001", "0.000", "0.000", "0.000", "0.000", "0.000"}),
            componentShape("неизвестный 1", {"7.500", "0.500", "0.250", "0.125", "0.000", "0.000", "0.000"}),
            componentShape("толуол", {"5.000", "4.000", "3.500", "2.000", "0.000", "0.000", "0.000"})}));

    // With check6 off, неизвестный 1 drops out; метан is absent from both documents because
    // neither of its flags is set.
    Report::Switches withoutUnidentified;
    withoutUnidentified.check6 = false;
    const QDomDocument shorter = Report::buildDocument(analysis, 37.25, 40, withoutUnidentified);
    QStringList names;
    for (QDomElement c = child(shorter, "Components").firstChildElement("Component"); !c.isNull();
         c = c.nextSiblingElement("Component"))
        names << c.firstChildElement("Name").text();
    // The document lists components in key order, not by time; only the page sorts them by time.
    QCOMPARE(names, QStringList({"бензол;benzene", "гексан", "изооктан", "толуол"}));
    // The unidentified sum still reads 100 minus the identified sums.
    QCOMPARE(child(shorter, "Components").firstChildElement("Summa").firstChildElement("Smu1").text(),
             QString("62.75"));
}

void TestReport::octane()
{
    CAnalysis analysis;
    makeRich(analysis);
    // Group " 4" loses its Method2 cell; the document shows it as empty text and OktSum still
    // gives 30.5.
    analysis.octaneByGroup[" 4"].remove("Method2");
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());
    const QStringList method1 = {"10.25", "0.0", "32", "0.0", "0.0", "0.0"};
    const QStringList method2 = {"0.0", "0.0", "30.5", "0.0", "", "0.0"};
    QStringList elements;
    for (int j = 0; j < 6; ++j)
        elements << el("Element",
                       {tx("Name", groups.at(j)), tx("Method1", method1.at(j)), tx("Method2", method2.at(j))});
    QCOMPARE(shape(child(document, "Oktane")), el("Oktane", elements));
    QCOMPARE(shape(child(document, "OktSum")), el("OktSum", {row({"", "42.25", "30.5"})}));
}

void TestReport::encodingForTransformer()
{
    CAnalysis analysis;
    makeEmpty(analysis);
    // One file name mixing Cyrillic, a Chinese character and an emoji, and a description with two
    // control characters.
    analysis.files = {{"/d/Ёж 中 😀.stg", QString("ctl") + QChar(0x01) + QChar(0x1F) + "end"}};
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());
    // encodeDocument gives the bytes that the transformer reads.
    const QByteArray bytes = Report::encodeDocument(document);

    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Report>\n"));
    // Cyrillic as single Windows-1251 bytes, the rest as references to the whole character.
    QVERIFY(bytes.contains("<Name>\xA8\xE6 &#x4e2d; &#x1f600;.stg</Name>"));
    QVERIFY(bytes.contains("<Data>\xD1\xF3\xEC\xEC\xE0</Data>"));
    // Control characters cannot stand in XML; they become U+FFFD instead of breaking the page.
    QVERIFY(bytes.contains("<Desc>ctl&#xfffd;&#xfffd;end</Desc>"));

    // An XML reader gets the characters back.
    QXmlStreamReader reader(bytes);
    QStringList names;
    // Reads until an error or the end; readElementText moves past the end of the element it reads.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("Name"))
            names << reader.readElementText();
    }
    // No error means the single bytes and references form well-formed XML.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // One file name plus the six octane Name elements.
    QCOMPARE(names.size(), 1 + 6);
    QCOMPARE(names.first(), QString("Ёж 中 😀.stg"));
}

void TestReport::codePageTable()
{
    // The table answers as the codec does, character by character; ASCII goes straight through.
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    // The writer's table is checked against the codec itself over every UTF-16 code unit.
    XmlCodePageWriter writer(codec);
    int inCodePage = 0;
    for (uint unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar character(unit);
        // A surrogate half never maps to a byte on its own.
        if (character.isSurrogate()) {
            QCOMPARE(writer.byteOf(ushort(unit)), -1);
            continue;
        }
        // The reference answer: the codec's single byte when it can encode the character,
        // otherwise -1.
        const int expected = codec->canEncode(character) ? uchar(codec->fromUnicode(QString(character)).at(0)) : -1;
        QCOMPARE(writer.byteOf(ushort(unit)), expected);
        if (unit < 0x80)
            QCOMPARE(expected, int(unit));
        inCodePage += expected >= 0;
    }
    // Exactly 256 non-surrogate code units map to a byte.
    QCOMPARE(inCodePage, 256);
    QCOMPARE(writer.byteOf(0x0401), 0xA8); // Ё
    QCOMPARE(writer.byteOf(0x044F), 0xFF); // я
    QCOMPARE(writer.byteOf(0x20AC), 0x88); // €
    QCOMPARE(writer.byteOf(0x00E9), -1);   // é
}

void TestReport::encodedTexts_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // U+1F600 takes two UTF-16 units; high and low are its halves, used alone to build broken
    // pairs.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QChar high = emoji.at(0);
    const QChar low = emoji.at(1);
    // This lambda shadows the file-level row helper within this function only.
    const auto row = [](const char *name, bool markup, const QString &text, const QByteArray &expected) {
        QTest::newRow(name) << markup << text << expected;
    };
    row("ASCII", false, "Summa 1.5 (a,b)", "Summa 1.5 (a,b)");
    row("Cyrillic as single bytes", false, "Ёлка №7 €",
        "\xA8\xEB\xEA\xE0 \xB9"
        "7 \x88");
    // Characters outside the code page become hexadecimal references in lowercase.
    row("outside the code page", false, "é中", "&#xe9;&#x4e2d;");
    row("replacement character is referenced", false, QString(QChar(0xFFFD)), "&#xfffd;");
    // A surrogate pair is referenced as one code point, not as two halves.
    row("surrogate pair as one reference", false, "a" + emoji + "b", "a&#x1f600;b");
    row("two pairs", false, emoji + emoji, "&#x1f600;&#x1f600;");
    // A lone or misordered half becomes &#xfffd; by itself, and the next character is written as
    // usual.
    row("high surrogate at the end", false, QString("a") + high, "a&#xfffd;");
    row("high surrogate before a letter", false, QString(high) + "a", "&#xfffd;a");
    row("low surrogate alone", false, QString(low) + "a", "&#xfffd;a");
    row("pair in reverse order", false, QString(low) + high, "&#xfffd;&#xfffd;");
    // Both the broken half and the following carriage return become references.
    row("high surrogate before a reference", false, QString(high) + "\r", "&#xfffd;&#xd;");
    // NUL and other C0 controls are not allowed in XML 1.0 text, so each becomes U+FFFD.
    row("control characters", false, QString("a") + QChar(0x01) + QChar(0x1F) + QChar(0) + "b",
        "a&#xfffd;&#xfffd;&#xfffd;b");
    // U+FFFE and U+FFFF are not XML characters either.
    row("non-characters", false, QString(QChar(0xFFFE)) + QChar(0xFFFF), "&#xfffd;&#xfffd;");
    row("tab and line feed stay", false, "a\tb\nc", "a\tb\nc");
    // An XML parser would turn a raw CR LF into LF, so the carriage return is written as a
    // reference; the line feed stays raw.
    row("carriage return as a reference", false, "a\r\nb", "a&#xd;\nb");
    row("ampersand", false, "A&B", "A&amp;B");
    // Every ampersand is escaped, even one that already reads as a reference, so text is never
    // taken for markup.
    row("ampersand that reads as a reference", false, "&#x41;&amp;", "&amp;#x41;&amp;amp;");
    row("less-than", false, "<b>", "&lt;b>");
    // > is escaped only right after "]]", where it would complete "]]>", which XML forbids in
    // text.
    row("greater-than after two brackets", false, "]]>a]>b>", "]]&gt;a]>b>");
    row("brackets at the start", false, "]]>", "]]&gt;");
    row("quotes stay", false, "\"a\" 'b'", "\"a\" 'b'");
    row("empty", false, "", "");
    // 100 references of 8 bytes each give 800 bytes.
    row("many references", false, QString(100, QChar(0x4E2D)), QByteArray("&#x4e2d;").repeated(100));
    // writeMarkup passes <, & and CR through unescaped, but still fits characters: Cyrillic as a
    // byte, the rest as references, controls as U+FFFD.
    row("markup is not escaped", true, "a&b<c>\r", "a&b<c>\r");
    row("markup is fitted", true, "Ё中" + emoji + QChar(0x01), "\xA8&#x4e2d;&#x1f600;&#xfffd;");
}

void TestReport::encodedTexts()
{
    QFETCH(bool, markup);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    XmlCodePageWriter writer(QTextCodec::codecForName("Windows-1251"));
    // Every row writes after a leading ASCII "<", so the check also covers text appended to bytes
    // already in the buffer.
    writer.writeAscii(QLatin1String("<"));
    if (markup)
        writer.writeMarkup(text);
    else
        writer.writeText(text);
    QCOMPARE(writer.bytes(), "<" + expected);
}

void TestReport::layoutAsQDomWritesIt_data()
{
    QTest::addColumn<QDomDocument>("document");
    CAnalysis analysis;
    makeEmpty(analysis);
    // A report without chromatograms, whose text lies wholly inside the code page.
    QTest::newRow("report without chromatograms") << Report::buildDocument(analysis, 0, 0, Report::Switches());
    makeRich(analysis);
    // The emoji file gives way to one whose description holds markup characters, a quote, CR, LF
    // and tab, so escaping must match QDom's; with all switches off the hidden-section elements
    // are included too.
    analysis.files.remove("/data/样品 😀.stg");
    analysis.files["/data/b.stg"] = "a < b & c > d ]]> \"e\"\r\n\t";
    QTest::newRow("rich report, switches off")
        << Report::buildDocument(analysis, 37.25, 40, switchesFrom(QVector<bool>(6, false)));

    // Shapes that the report does not make: mixed content, empty texts and elements, no declaration.
    QDomDocument mixed;
    QDomElement root = mixed.createElement("Root");
    // A processing instruction that is not the xml declaration comes first.
    mixed.appendChild(mixed.createProcessingInstruction("style", "href=\"a\""));
    mixed.appendChild(root);
    root.appendChild(mixed.createTextNode("lead "));
    QDomElement inner = mixed.createElement("Inner");
    root.appendChild(inner);
    inner.appendChild(mixed.createElement("Empty"));
    // Blank holds an empty text node, unlike Empty, which has no child.
    inner.appendChild(mixed.createElement("Blank")).appendChild(mixed.createTextNode(""));
    root.appendChild(mixed.createTextNode(" trail"));
    root.appendChild(mixed.createElement("Last"));
    QTest::newRow("mixed content without declaration") << mixed;
}

void TestReport::layoutAsQDomWritesIt()
{
    // Characters of the code page only, where QDom's own serialisation needs no fitting.
    QFETCH(QDomDocument, document);
    const QString text = document.toString(1);
    // For these documents encodeDocument must give, byte for byte, QDom's toString(1) passed
    // through the Windows-1251 codec.
    QCOMPARE(Report::encodeDocument(document), QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
}

void TestReport::pageWithoutChromatograms()
{
    // A missing browser fails the test instead of skipping it.
    if (!QFile::exists(chromium))
        QFAIL("chromium is not installed: the page is checked as a browser sees it");
    CAnalysis analysis;
    makeEmpty(analysis);
    const QDomDocument dom = browserView(Report::buildDocument(analysis, 0, 0, Report::Switches()));
    QVERIFY(!dom.documentElement().isNull());

    QCOMPARE(texts(elements(dom, "h1")), headings);
    const QList<QDomElement> tables = elements(dom, "table");
    // Files, mass, volume, mole, peaks and octane, in that order.
    QCOMPARE(tables.size(), 6);
    // Only the header row, since no files were given.
    QCOMPARE(tableRows(tables.at(0)), QStringList{"#f0f0f0|Файл|название пробы"});
    const QStringList carbon = {carbonHeader, "#f8f8f8|Сумма|0|0|0|0|0|0|0"};
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(tableRows(tables.at(i)), carbon);
    // The peak table holds just the two sum rows: identified 0 and unidentified 100 in both
    // columns, with the time and last cells empty.
    QCOMPARE(tableRows(tables.at(4)),
             QStringList({peakHeader, "#f0f0f0|Сумма определенных||0|0|", "#f0f0f0|Сумма неопределенных||100|100|"}));
    // The octane table ends with a sum row whose label is empty.
    QCOMPARE(tableRows(tables.at(5)), emptyOctaneRows() << "#f8f8f8||0|0");
}

void TestReport::pageContents()
{
    if (!QFile::exists(chromium))
        QFAIL("chromium is not installed: the page is checked as a browser sees it");
    CAnalysis analysis;
    makeRich(analysis);
    const QDomDocument dom = browserView(Report::buildDocument(analysis, 37.25, 40, Report::Switches()));
    QVERIFY(!dom.documentElement().isNull());

    const QDomElement head = dom.documentElement().firstChildElement("head");
    // The head holds a single meta element, and the page declares UTF-8 even though the XML was
    // Windows-1251.
    QCOMPARE(childNames(head), QStringList{"meta"});
    QCOMPARE(head.firstChildElement().attribute("http-equiv"), QString("Content-Type"));
    QCOMPARE(head.firstChildElement().attribute("content"), QString("text/html; charset=Utf-8"));
    // The page has no title, script, style sheet or link.
    for (const char *tag : {"title", "script", "style", "link"})
        QVERIFY2(elements(dom, tag).isEmpty(), tag);

    const QDomElement body = dom.documentElement().firstChildElement("body");
    // Two top-level headings and the files table, then five section divs.
    QCOMPARE(childNames(body), QStringList({"h1", "h1", "table", "div", "div", "div", "div", "div"}));
    QCOMPARE(texts(elements(dom, "h1")), headings);
    // With default switches no div is hidden: each has a style attribute, and it is empty.
    for (const QDomElement &div : elements(dom, "div")) {
        QCOMPARE(div.attribute("style"), QString(""));
        QCOMPARE(childNames(div), QStringList({"h1", "table"}));
    }

    const QList<QDomElement> tables = elements(dom, "table");
    QCOMPARE(tables.size(), 6);
    for (int i = 0; i < tables.size(); ++i) {
        const QDomElement &table = tables.at(i);
        QCOMPARE(table.attribute("width"), QString("100%"));
        QCOMPARE(table.attribute("cellspacing"), QString("0"));
        QCOMPARE(table.attribute("cellpadding"), QString("4"));
        QCOMPARE(table.attribute("style"), QString("margin-top: 10px"));
        // Only the octane table (index 5) has no border, and only the mass table (index 1) has a
        // class.
        QCOMPARE(table.attribute("border"), QString(i == 5 ? "0" : "1"));
        QCOMPARE(table.hasAttribute("class"), i == 1);
    }
    QCOMPARE(tables.at(1).attribute("class"), QString("xxx"));

    QCOMPARE(tableRows(tables.at(0)),
             QStringList({"#f0f0f0|Файл|название пробы", "#f8f8f8|a.stg|",
                          "#f8f8f8|ЁЛКА Проба-95.stg|АИ-95 «Евро» партия 7", "#f8f8f8|样品 😀.stg|sample 中文 😀"}));
    QCOMPARE(tableRows(tables.at(1)), QStringList({carbonHeader, "#f8f8f8|2|1.500|0.000|2.250|0.000|0.000|0.000|3.750",
                                                   "#f8f8f8|10|0.000|0.000|0.000|12.346|0.000|0.000|12.346",
                                                   "#f8f8f8|Сумма|13.5|0|2.25|12.3456|0.5|0|28.5956"}));
    QCOMPARE(tableRows(tables.at(2)),
             QStringList({carbonHeader, "#f8f8f8|5|0.000|0.000|100.000|0.000|0.000|0.000|100.000",
                          "#f8f8f8|Сумма|0|0|100|0|0|0|100"}));
    QCOMPARE(tableRows(tables.at(3)), QStringList({carbonHeader, "#f8f8f8|7|0.000|0.000|0.000|0.000|0.000|0.000|0.000",
                                                   "#f8f8f8|Сумма|0|0|0|0|0|0.0004|0.0004"}));
    // By time as numbers ("100.000" would come first as text); equal times in key order.
    QCOMPARE(tableRows(tables.at(4)),
             QStringList({peakHeader, "#f8f8f8|бензол;benzene|5.000|2.500|2.250|3.125",
                          "#f8f8f8|толуол|5.000|4.000|3.500|2.000", "#f8f8f8|неизвестный 1|7.500|0.500|0.250|0.125",
                          "#f8f8f8|изооктан|12.346|0.001|0.000|0.000", "#f8f8f8|гексан|100.000|10.000|11.000|12.000",
                          "#f0f0f0|Сумма определенных||37.25|40|", "#f0f0f0|Сумма неопределенных||62.75|60|"}));
    // The octane table matches the document test: the first and third groups are set, and the last
    // row holds the sums 42.25 and 30.5.
    QStringList octane{octaneHeader};
    octane << "#f8f8f8|парафины|10.25|0.0"
           << "#f8f8f8|изопарафины|0.0|0.0"
           << "#f8f8f8|ароматика|32|30.5"
           << "#f8f8f8|нафтены|0.0|0.0"
           << "#f8f8f8|олефины|0.0|0.0"
           << "#f8f8f8|оксигенаты|0.0|0.0"
           << "#f8f8f8||42.25|30.5";
    QCOMPARE(tableRows(tables.at(5)), octane);
}

void TestReport::hiddenSections_data()
{
    QTest::addColumn<QVector<bool>>("switches");
    QTest::addColumn<QStringList>("styles");
    QTest::newRow("check3 off") << QVector<bool>{true, true, false, true, true, true}
                                << QStringList({"", "", "display:none", "", ""});
    // All off hides every div, and check6 off also drops the peak the database lacks.
    QTest::newRow("all off") << QVector<bool>(6, false) << repeated("display:none", 5);
}

void TestReport::hiddenSections()
{
    if (!QFile::exists(chromium))
        QFAIL("chromium is not installed: the page is checked as a browser sees it");
    QFETCH(QVector<bool>, switches);
    QFETCH(QStringList, styles);
    CAnalysis analysis;
    makeRich(analysis);
    const QDomDocument dom = browserView(Report::buildDocument(analysis, 37.25, 40, switchesFrom(switches)));
    QVERIFY(!dom.documentElement().isNull());

    const QList<QDomElement> divs = elements(dom, "div");
    QStringList found;
    for (const QDomElement &div : divs)
        found << div.attribute("style");
    QCOMPARE(found, styles);
    // Hidden sections are still in the page, headings and tables included.
    QCOMPARE(texts(elements(dom, "h1")), headings);
    QCOMPARE(elements(dom, "table").size(), 6);
    // With check6 off the peak that the database lacks is left out, the sum rows stay.
    const QStringList peaks = tableRows(elements(dom, "table").at(4));
    // With check6 on, the header, five peaks and two sums make 8 rows; with it off, неизвестный 1
    // is dropped.
    QCOMPARE(peaks.size(), switches.at(5) ? 8 : 7);
    // The sum rows stay, and the unidentified sum keeps 62.75 and 60.
    QCOMPARE(peaks.last(), QString("#f0f0f0|Сумма неопределенных||62.75|60|"));
}

void TestReport::peaksOfEqualTimeKeepKeyOrder()
{
    if (!QFile::exists(chromium))
        QFAIL("chromium is not installed: the page is checked as a browser sees it");
    // Enough rows that an unstable sort would shuffle rows of equal time.
    CAnalysis analysis;
    makeEmpty(analysis);
    const QStringList times = {"2", "10", "1.5"};
    QVector<QPair<double, QString>> expected;
    for (int k = 0; k < 40; ++k) {
        // Keys p00 to p39 are zero-padded, so key order equals numeric order.
        const QString key = QString("p%1").arg(k, 2, 10, QLatin1Char('0'));
        // k * 7 % 3 cycles 0, 1, 2: k = 0 takes "2", k = 1 takes "10" (7 % 3 = 1), k = 2 takes
        // "1.5" (14 % 3 = 2), spreading equal times across the keys.
        const QString time = times.at(k * 7 % 3);
        analysis.components[key] = peak("1", "0", time, "1");
        expected.append({time.toDouble(), key});
    }
    // Builds the expected order: time ascending as a number, ties kept in insertion order, which
    // is key order.
    std::stable_sort(
        expected.begin(), expected.end(),
        [](const QPair<double, QString> &a, const QPair<double, QString> &b) { return a.first < b.first; });

    const QDomDocument dom = browserView(Report::buildDocument(analysis, 0, 0, Report::Switches()));
    QVERIFY(!dom.documentElement().isNull());
    QStringList rows = tableRows(elements(dom, "table").at(4));
    // The header, forty peaks and two sum rows.
    QCOMPARE(rows.size(), 43);
    QStringList keys;
    // Field 0 is the bgcolor and field 1 the component name.
    for (const QString &line : rows.mid(1, 40))
        keys << line.section('|', 1, 1);
    QStringList expectedKeys;
    for (const auto &entry : expected)
        expectedKeys << entry.second;
    QCOMPARE(keys, expectedKeys);
}

void TestReport::missingStylesheetGivesEmptyPage()
{
    CAnalysis analysis;
    makeEmpty(analysis);
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());
    // A stylesheet that cannot be read gives an empty page string.
    QCOMPARE(Report::transform(document, ":/Resources/none.xsl"), QString());
    // The default stylesheet writes the main heading.
    QVERIFY(Report::transform(document).contains("Детальный углеводородный анализ"));
}

void TestReport::writePage()
{
    const QString page = "<html><body>Ёж 中 😀</body></html>";
    const QString first = Report::writePage(page);
    const QString second = Report::writePage(page);
    QVERIFY(!first.isEmpty());
    // Two pages with the same text get different files.
    QVERIFY(first != second);
    // tempFolder, a slash, six letters or digits, then .htm; the folder is escaped because it may
    // hold regex characters.
    const QRegularExpression name("^" + QRegularExpression::escape(tempFolder) + "/[A-Za-z0-9]{6}\\.htm$");
    for (const QString &fileName : {first, second}) {
        QVERIFY2(name.match(fileName).hasMatch(), qPrintable(fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The page is stored as its UTF-8 bytes, not in the XML's code page.
        QCOMPARE(file.readAll(), page.toUtf8());
        file.close();
        QVERIFY(file.remove());
    }

    CAnalysis analysis;
    makeRich(analysis);
    // write chains build, transform and writePage and returns the file name.
    const QString report = Report::write(analysis, 37.25, 40, Report::Switches());
    QVERIFY(name.match(report).hasMatch());
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Names reach the page as UTF-8 text, the emoji too, though the XML carried it as a reference.
    QVERIFY(bytes.contains(QString("<td>ЁЛКА Проба-95.stg</td>").toUtf8()));
    QVERIFY(bytes.contains(QString("<td>样品 😀.stg</td>").toUtf8()));
    file.close();
    QVERIFY(file.remove());
}

void TestReport::writeFailure_data()
{
    QTest::addColumn<QString>("folder");
    // A folder that does not exist, two levels deep.
    QTest::newRow("missing folder") << tempFolder + "/missing/deeper";
    // A path that names a plain file rather than a folder.
    QTest::newRow("a file, not a folder") << tempFolder + "/plain.txt";
}

void TestReport::writeFailure()
{
    QFETCH(QString, folder);
    // plain.txt exists for both rows, and the second row points TMPDIR at it.
    QFile plain(tempFolder + "/plain.txt");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The listing taken before the writes is compared afterwards to show nothing was left behind.
    const QStringList before = QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // .htm files in the root, compared afterwards so that a page written there instead would show.
    const QStringList rootPages = QDir("/").entryList({"*.htm"}, QDir::Files);
    qputenv("TMPDIR", QFile::encodeName(folder));
    // TemporaryPage::folder follows TMPDIR as it stands when called.
    QCOMPARE(TemporaryPage::folder(), folder);
    // Both writes report failure with an empty string.
    QCOMPARE(Report::writePage("<html/>"), QString());
    CAnalysis analysis;
    makeEmpty(analysis);
    QCOMPARE(Report::write(analysis, 0, 0, Report::Switches()), QString());
    // Restored here; init restores it too when a check above stops the test.
    qputenv("TMPDIR", QFile::encodeName(tempFolder));

    QCOMPARE(QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The missing folder is not created.
    QVERIFY(!QFile::exists(tempFolder + "/missing"));
    QCOMPARE(QDir("/").entryList({"*.htm"}, QDir::Files), rootPages);
    QVERIFY(plain.remove());
}

CORVALE_GUI_TEST_MAIN(TestReport)

#include "tst_report.moc"
