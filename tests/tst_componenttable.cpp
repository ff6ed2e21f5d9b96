/*
 * Checks the component database reader and the helpers that edit a ComponentTable in memory. A
 * DatabaseFixture writes a tab-separated file at the path componentDatabasePath reports, and
 * loadComponentTable fills a table from it, keyed by lower-cased component name. The load cases
 * pin down line ends, case folding, duplicate names, empty lines, extra and missing fields, the
 * locale code page, missing or non-regular files, and the cell, line and byte limits. A breach of
 * a limit is reported as exactly one logged warning, which WarningLog collects. The remaining
 * cases check adding rows, setting, removing and summing a column, reading one cell, and key
 * order.
 */
#include "componenttable.h"
#include "databasefixture.h"
#include "numbertext.h"
#include "tabledump.h"

#include <QDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Keeps the warnings logged while it lives.
class WarningLog
{
public:
    // Installs keep as the process-wide message handler and remembers the one it replaced; current
    // then points here so the static handler knows where to append. Only one WarningLog may be
    // alive at a time, because current is a single static pointer and the destructor clears it.
    WarningLog()
        : previous(qInstallMessageHandler(keep))
    {
        current = this;
    }
    ~WarningLog()
    {
        // Puts back the handler that was active before, so messages logged after this object dies
        // go where they went before it was made.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // Copies are barred: each object installs and restores the handler once, and current can point
    // at only one of them.
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    // Warning texts in the order they were logged.
    QStringList warnings;

private:
    // Keeps only QtWarningMsg texts, and only while a log is alive. Messages of every type,
    // warnings included, are neither printed nor passed on to previous while the log is installed.
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg && current)
            current->warnings << message;
    }

    // The log that keep appends to; null when no WarningLog is alive, in which case keep drops the
    // message.
    static WarningLog *current;
    // Handler returned by qInstallMessageHandler at construction, reinstalled by the destructor.
    QtMessageHandler previous;
};

WarningLog *WarningLog::current = nullptr;

} // namespace

class TestComponentTable : public QObject
{
    Q_OBJECT

private slots:
    void databasePath();
    void load_data();
    void load();
    void loadWithoutFile_data();
    void loadWithoutFile();
    void loadReplacesEarlierRows();
    void loadUsesLocaleCodePage();
    void loadReadsTheFileAnew();
    void exampleDatabase();
    void loadStopsAtLimits_data();
    void loadStopsAtLimits();
    void loadSkipsWhatIsNoFile_data();
    void loadSkipsWhatIsNoFile();

    void addTableRow();
    void setTableColumn_data();
    void setTableColumn();
    void removeTableColumn_data();
    void removeTableColumn();
    void sumTableColumn_data();
    void sumTableColumn();
    void plainReadInsertsNothing();
    void keysOrderByCodeUnits();
};

void TestComponentTable::databasePath()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.isValid());
    // The reported path must be the fixture's database file with native separators, e.g.
    // backslashes on Windows.
    QCOMPARE(componentDatabasePath(), QDir::toNativeSeparators(fixture.databasePath()));
}

// Each row is raw file bytes and the table the load should build from them. In every expected
// table the first header field is not a column, whatever its name ("Component" or "Name"); the
// later header fields name the columns of each row.
void TestComponentTable::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ComponentTable>("expected");

    // Shared four-column header ending in CR LF; rows built on it add data lines by concatenation.
    const QByteArray header = "Component\tGroup\tCn\tDensity\r\n";
    QTest::newRow("CR LF lines") << header + "n-hexane\tпарафины\t6\t0.659\r\nbenzene\tароматика\t6\t0.879\r\n"
                                 << ComponentTable{
                                        {"n-hexane", {{"Group", "парафины"}, {"Cn", "6"}, {"Density", "0.659"}}},
                                        {"benzene", {{"Group", "ароматика"}, {"Cn", "6"}, {"Density", "0.879"}}}};
    QTest::newRow("LF lines") << QByteArray("Component\tGroup\tCn\tDensity\nn-hexane\tпарафины\t6\t0.659\n")
                              << ComponentTable{
                                     {"n-hexane", {{"Group", "парафины"}, {"Cn", "6"}, {"Density", "0.659"}}}};
    QTest::newRow("last line without line end")
        << header + "n-hexane\tпарафины\t6\t0.659"
        << ComponentTable{{"n-hexane", {{"Group", "парафины"}, {"Cn", "6"}, {"Density", "0.659"}}}};
    // Names and cell values are lowered, Cyrillic letters and the exponent mark included, while
    // header names keep their case, so the column is "GROUP", not "group".
    QTest::newRow("capitals lowered, header keeps its case")
        << QByteArray("Name\tGROUP\tMolarMass\r\nN-Hexane\tПАРАФИНЫ\t86.2E+00\r\n")
        << ComponentTable{{"n-hexane", {{"GROUP", "парафины"}, {"MolarMass", "86.2e+00"}}}};
    // The later BENZENE line replaces the whole earlier row rather than merging into it: Density,
    // which only the first line has, is gone.
    QTest::newRow("same name twice, later line wins")
        << header + "Benzene\tароматика\t6\t0.879\r\nBENZENE\tолефины\t7\r\n"
        << ComponentTable{{"benzene", {{"Group", "олефины"}, {"Cn", "7"}}}};
    // Reading stops at the first empty line, so c and d are not loaded even though d is a
    // well-formed line of empty fields.
    QTest::newRow("empty line ends the database")
        << header + "a\tпарафины\t1\t1\r\nb\tпарафины\t2\t2\r\n\r\nc\tпарафины\t3\t3\r\nd\t\t\t\r\n"
        << ComponentTable{{"a", {{"Group", "парафины"}, {"Cn", "1"}, {"Density", "1"}}},
                          {"b", {{"Group", "парафины"}, {"Cn", "2"}, {"Density", "2"}}}};
    QTest::newRow("empty line at the very end")
        << header + "a\tпарафины\t1\t1\r\n\r\n"
        << ComponentTable{{"a", {{"Group", "парафины"}, {"Cn", "1"}, {"Density", "1"}}}};
    QTest::newRow("empty LF line ends the database")
        << QByteArray("Component\tCn\na\t1\n\nb\t2\n") << ComponentTable{{"a", {{"Cn", "1"}}}};
    QTest::newRow("header only") << header << ComponentTable();
    // An empty first line leaves the table empty, so nothing after it is read as header or data.
    QTest::newRow("first line empty") << QByteArray("\r\nComponent\tCn\r\na\t1\r\n") << ComponentTable();
    QTest::newRow("empty file") << QByteArray() << ComponentTable();
    // With a two-name header, x and y are surplus fields; both land in the column named by the
    // empty string, and y, further right, is the value kept.
    QTest::newRow("two extra fields go to the unnamed column, last wins")
        << QByteArray("Component\tCn\r\na\t1\tx\ty\r\n") << ComponentTable{{"a", {{"Cn", "1"}, {"", "y"}}}};
    // A line shorter than the header gets only the columns it has fields for: Cn and Density are
    // absent, not empty.
    QTest::newRow("fewer fields than header names") << header + "a\tолефины\r\n"
                                                    << ComponentTable{{"a", {{"Group", "олефины"}}}};
    // A line with only a name still makes a row, with no columns.
    QTest::newRow("name only") << header + "a\r\n" << ComponentTable{{"a", {}}};
    QTest::newRow("adjacent tabs make empty fields")
        << header + "a\t\t\t0.7\r\n"
        << ComponentTable{{"a", {{"Group", ""}, {"Cn", ""}, {"Density", "0.7"}}}};
    // Two header names Cn collapse to one column; the field further right wins.
    QTest::newRow("equal header names, later field wins")
        << QByteArray("Component\tCn\tCn\r\na\t1\t2\r\n") << ComponentTable{{"a", {{"Cn", "2"}}}};
    QTest::newRow("empty header name") << QByteArray("Component\t\tCn\r\na\tq\t3\r\n")
                                       << ComponentTable{{"a", {{"", "q"}, {"Cn", "3"}}}};
    // Only a CR directly before LF belongs to the line end; a lone CR stays in the field text.
    QTest::newRow("CR not before LF stays in the field")
        << QByteArray("Component\tCn\r\na\t1\r2\r\n") << ComponentTable{{"a", {{"Cn", "1\r2"}}}};
    // A line starting with a tab is stored under the empty string as its name.
    QTest::newRow("empty name is a key too")
        << QByteArray("Component\tCn\r\n\t4\r\n") << ComponentTable{{"", {{"Cn", "4"}}}};
    // Leading and trailing blanks are not trimmed from names or values.
    QTest::newRow("blanks are kept") << QByteArray("Component\tCn\r\n n-hexane \t 6\r\n")
                                     << ComponentTable{{" n-hexane ", {{"Cn", " 6"}}}};
}

// Writes the row's bytes as the database file and loads into a fresh table; the load must report
// success for every row, the empty file included.
void TestComponentTable::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ComponentTable, expected);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes(bytes));
    ComponentTable table;
    QVERIFY(loadComponentTable(table));
    QCOMPARE(table, expected);
}

void TestComponentTable::loadWithoutFile_data()
{
    QTest::addColumn<bool>("makeFolder");
    QTest::newRow("no folder") << false;
    QTest::newRow("folder without file") << true;
}

// A missing file is not an error whether or not its folder exists: the load reports success,
// empties a table that held a row, and does not create the file.
void TestComponentTable::loadWithoutFile()
{
    QFETCH(bool, makeFolder);
    DatabaseFixture fixture;
    if (makeFolder)
        QVERIFY(QDir().mkpath(fixture.folder()));
    ComponentTable table{{"old", {{"Cn", "1"}}}};
    QVERIFY(loadComponentTable(table));
    QVERIFY(table.isEmpty());
    QVERIFY(!QFile::exists(fixture.databasePath()));
}

void TestComponentTable::loadReplacesEarlierRows()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes("Component\tCn\r\nnew\t2\r\n"));
    // "new" is in the file too but with other columns; the loaded row must be exactly the file's,
    // Extra gone, so the load replaces the whole table instead of merging into it.
    ComponentTable table{{"old", {{"Cn", "1"}}}, {"new", {{"Extra", "x"}}}};
    QVERIFY(loadComponentTable(table));
    QCOMPARE(table, (ComponentTable{{"new", {{"Cn", "2"}}}}));
}

// The file is written in Windows-1251 and the locale codec switched to it only around the load;
// the expected row shows the bytes decoded through that codec, the name lowered and the header
// name intact.
void TestComponentTable::loadUsesLocaleCodePage()
{
    QTextCodec *previous = QTextCodec::codecForLocale();
    QTextCodec *cp1251 = QTextCodec::codecForName("Windows-1251");
    QVERIFY(cp1251);
    DatabaseFixture fixture;
    // "Бензол" and "ароматика" in Windows-1251; the header name "Группа" too.
    QVERIFY(fixture.writeRows({QStringLiteral("Имя"), QStringLiteral("Группа")},
                              {{QStringLiteral("Бензол"), QStringLiteral("ароматика")}}, cp1251));
    QTextCodec::setCodecForLocale(cp1251);
    ComponentTable table;
    loadComponentTable(table);
    // Restored before the comparison, so a failing QCOMPARE, which returns from the test, cannot
    // leave the locale codec changed for later tests.
    QTextCodec::setCodecForLocale(previous);
    QCOMPARE(table, (ComponentTable{{QStringLiteral("бензол"), {{QStringLiteral("Группа"), "ароматика"}}}}));
}

// Each call reads the file again: after the rewrite the table holds b and c and no longer a, and
// after the file is removed the same table comes back empty.
void TestComponentTable::loadReadsTheFileAnew()
{
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes("Component\tCn\r\na\t1\r\n"));
    ComponentTable table;
    loadComponentTable(table);
    QCOMPARE(table.size(), 1);
    QVERIFY(fixture.writeBytes("Component\tCn\r\nb\t2\r\nc\t3\r\n"));
    loadComponentTable(table);
    QCOMPARE(table, (ComponentTable{{"b", {{"Cn", "2"}}}, {"c", {{"Cn", "3"}}}}));
    QVERIFY(fixture.removeDatabase());
    loadComponentTable(table);
    QVERIFY(table.isEmpty());
}

// Loads the example database shipped with the sources and checks its content: every row names one
// of six groups and all six occur, numeric columns fall in set ranges, and well-known components
// are present.
void TestComponentTable::exampleDatabase()
{
    QFile example(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray bytes = example.readAll();
    QVERIFY(bytes.startsWith("Component\tGroup\tCn\tSensitivity\tIndex\t"));
    // Every line feed must belong to a CR LF pair, so the example uses one line-end style
    // throughout.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes(bytes));
    ComponentTable table;
    loadComponentTable(table);
    // Every data line is a distinct component: one row per line besides the header.
    QCOMPARE(table.size(), bytes.count('\n') - 1);
    // At least 140 components, so a truncated example fails here.
    QVERIFY(table.size() >= 140);

    const QStringList groups{QStringLiteral("парафины"), QStringLiteral("изопарафины"), QStringLiteral("ароматика"),
                             QStringLiteral("нафтены"),  QStringLiteral("олефины"),     QStringLiteral("оксигенаты")};
    QSet<QString> groupsSeen;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const ComponentRow &row = it.value();
        const QString where = it.key();
        QVERIFY2(groups.contains(row.value("Group")), qPrintable(where));
        groupsSeen.insert(row.value("Group"));
        // Cn must read as a whole number from 1 to 20.
        const int carbon = ::readInteger(row.value("Cn"));
        QVERIFY2(carbon >= 1 && carbon <= 20, qPrintable(where));
        QVERIFY2(::readNumber(row.value("Index")) > 0, qPrintable(where));
        QVERIFY2(::readNumber(row.value("Sensitivity")) > 0, qPrintable(where));
        QVERIFY2(::readNumber(row.value("Density")) > 0.4 && ::readNumber(row.value("Density")) < 1.1,
                 qPrintable(where));
        QVERIFY2(::readNumber(row.value("MolarMass")) > 30, qPrintable(where));
        QVERIFY2(::readNumber(row.value("Pressure")) > 0, qPrintable(where));
        // The octane columns must be present, and a value that reads as 0 passes only when its
        // text is exactly "0".
        for (const char *column : {"OctaneNum", "OctaneMotNum"})
            QVERIFY2(!row.value(column).isEmpty() && (::readNumber(row.value(column)) != 0 || row.value(column) == "0"),
                     qPrintable(where + QLatin1Char(' ') + column));
        // Nine columns per row besides the name, the same count as the columns checked above.
        QCOMPARE(row.size(), 9);
    }
    QCOMPARE(groupsSeen.size(), groups.size());
    // Looked up in lower case, as the loader lowers every name.
    for (const char *name : {"mtbe", "etbe", "tame", "ethanol", "n-heptane", "2,2,4-trimethylpentane", "toluene"})
        QVERIFY2(table.contains(name), name);
}

// Each row gives file bytes, an optional size to grow the file to, the table expected once the
// load stops and the limit its one warning must name.
void TestComponentTable::loadStopsAtLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // the file is extended with zero bytes to this size; 0 leaves it
    QTest::addColumn<ComponentTable>("expected");
    QTest::addColumn<QString>("limit"); // named by the warning; empty when nothing is left unread

    // 100,000 columns: ten rows fill the cell limit.
    const QByteArray wideHeader = "Name" + QByteArray(99999, '\t') + "\r\n";
    QByteArray tenRows;
    ComponentTable tenTable;
    for (int i = 0; i < 10; ++i) {
        tenRows += "r" + QByteArray::number(i) + "\r\n";
        tenTable.insert(QStringLiteral("r%1").arg(i), ComponentRow());
    }
    // Each one-field line still counts 100,000 cells, the header's width, so ten lines make
    // exactly 1,000,000 and all load without a warning.
    QTest::newRow("rows up to the cell limit") << wideHeader + tenRows << qint64(0) << tenTable << "";
    // An eleventh line would pass 1,000,000 cells, so the load stops after r9: the table is the
    // same ten rows and one warning names the cell limit.
    QTest::newRow("one row beyond the cell limit") << wideHeader + tenRows + "r10\r\nr11\r\n"
                                                   << qint64(0) << tenTable << "1000000 cells";
    // a counts 2 cells and b has 999,999 fields, together 1,000,001, one past the limit: the load
    // stops before b, so c is not read either.
    QTest::newRow("a line counts its fields beyond the header")
        << "Name\tCn\r\na\t1\r\nb" + QByteArray(999998, '\t') + "\r\nc\t3\r\n"
        << qint64(0) << ComponentTable{{"a", {{"Cn", "1"}}}} << "1000000 cells";
    // The header alone has 1,000,001 names, so even the one-field line a would pass the limit and
    // no row loads.
    QTest::newRow("header wider than the cell limit") << "Name" + QByteArray(1000000, '\t') + "\r\na\r\n"
                                                      << qint64(0) << ComponentTable() << "1000000 cells";
    // One column: the line limit comes before the cell limit.
    QByteArray manyLines = "Name\r\n";
    ComponentTable manyTable;
    // maxDatabaseRows one-field lines fill the line limit exactly; one line more brings a warning
    // naming 100000 data lines.
    for (int i = 0; i < maxDatabaseRows; ++i) {
        manyLines += "r" + QByteArray::number(i) + "\r\n";
        manyTable.insert(QStringLiteral("r%1").arg(i), ComponentRow());
    }
    QTest::newRow("data lines up to the line limit") << manyLines << qint64(0) << manyTable << "";
    QTest::newRow("one data line beyond the line limit") << manyLines + "beyond\r\n"
                                                         << qint64(0) << manyTable << "100000 data lines";
    // Empty lines after a full table end it as usual, with no warning, since no data was left
    // unread.
    QTest::newRow("empty lines after the limit end the table") << manyLines + "\r\n\r\n"
                                                               << qint64(0) << manyTable << "";
    // The file is grown with zeros to one byte past maxDatabaseBytes; the two complete lines at
    // its start still load and the warning names 67108864 bytes.
    QTest::newRow("file beyond the byte limit")
        << QByteArray("Name\tCn\r\na\t1\r\nb\t2\r\n") << maxDatabaseBytes + 1
        << ComponentTable{{"a", {{"Cn", "1"}}}, {"b", {{"Cn", "2"}}}} << "67108864 bytes";
}

// The table starts with an "old" row so the comparison shows it is replaced even when the load
// stops early. When a limit is hit, exactly one warning is expected and it must name both the
// database path in native separators and the limit.
void TestComponentTable::loadStopsAtLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(ComponentTable, expected);
    QFETCH(QString, limit);
    DatabaseFixture fixture;
    QVERIFY(fixture.writeBytes(bytes));
    // Sparse: zero bytes and no line end up to the end.
    if (size > 0)
        QVERIFY(QFile::resize(fixture.databasePath(), size));

    // Installed after the file is written, so only messages from the load onward are collected.
    WarningLog log;
    ComponentTable table{{"old", {}}};
    QVERIFY(loadComponentTable(table));
    QCOMPARE(table, expected);
    if (limit.isEmpty()) {
        QCOMPARE(log.warnings, QStringList());
    } else {
        QCOMPARE(log.warnings.size(), 1);
        const QString warning = log.warnings.first();
        QVERIFY2(warning.contains(QDir::toNativeSeparators(fixture.databasePath())), qPrintable(warning));
        QVERIFY2(warning.contains(limit), qPrintable(warning));
    }
}

void TestComponentTable::loadSkipsWhatIsNoFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("named pipe") << true;
    QTest::newRow("folder") << false;
}

// A named pipe or a folder at the database path is handled like a missing file: the load succeeds
// and the old row is cleared.
void TestComponentTable::loadSkipsWhatIsNoFile()
{
    QFETCH(bool, pipe);
    DatabaseFixture fixture;
    QVERIFY(QDir().mkpath(fixture.folder()));
    // Opening a pipe for reading would wait for a writer that never comes.
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(fixture.databasePath()).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(fixture.databasePath()));
    ComponentTable table{{"old", {{"Cn", "1"}}}};
    QVERIFY(loadComponentTable(table));
    QVERIFY(table.isEmpty());
}

// Adding an existing name resets that row to no columns, adding a new name makes an empty row, and
// other rows stay as they were.
void TestComponentTable::addTableRow()
{
    ComponentTable table{{"a", {{"Cn", "1"}, {"Group", "x"}}}, {"b", {{"Cn", "2"}}}};
    ::addTableRow(table, "a");
    ::addTableRow(table, "c");
    QCOMPARE(table, (ComponentTable{{"a", {}}, {"b", {{"Cn", "2"}}}, {"c", {}}}));
}

void TestComponentTable::setTableColumn_data()
{
    QTest::addColumn<ComponentTable>("table");
    QTest::addColumn<ComponentTable>("expected");
    QTest::newRow("empty table stays empty") << ComponentTable() << ComponentTable();
    // The column is set on every row, the empty one included, and replaces an existing value while
    // other columns stay.
    QTest::newRow("added where missing, replaced where present")
        << ComponentTable{{"a", {{"Found", "1"}, {"Cn", "5"}}}, {"b", {}}}
        << ComponentTable{{"a", {{"Found", "0"}, {"Cn", "5"}}}, {"b", {{"Found", "0"}}}};
}

void TestComponentTable::setTableColumn()
{
    QFETCH(ComponentTable, table);
    QFETCH(ComponentTable, expected);
    ::setTableColumn(table, "Found", "0");
    QCOMPARE(table, expected);
}

void TestComponentTable::removeTableColumn_data()
{
    QTest::addColumn<ComponentTable>("table");
    QTest::addColumn<ComponentTable>("expected");
    // Removing a column drops it from every row but keeps the rows, even those left with no
    // columns; a column no row has changes nothing.
    QTest::newRow("rows stay") << ComponentTable{{"a", {{"C15", "1"}, {"Cn", "5"}}}, {"b", {{"C15", "0"}}}, {"c", {}}}
                               << ComponentTable{{"a", {{"Cn", "5"}}}, {"b", {}}, {"c", {}}};
    QTest::newRow("column nobody has") << ComponentTable{{"a", {{"Cn", "5"}}}} << ComponentTable{{"a", {{"Cn", "5"}}}};
}

void TestComponentTable::removeTableColumn()
{
    QFETCH(ComponentTable, table);
    QFETCH(ComponentTable, expected);
    ::removeTableColumn(table, "C15");
    QCOMPARE(table, expected);
}

// Cells that do not read as numbers, empty cells and rows without the column add nothing; an empty
// table sums to 0.
void TestComponentTable::sumTableColumn_data()
{
    QTest::addColumn<ComponentTable>("table");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty table") << ComponentTable() << 0.0;
    QTest::newRow("number, no number, empty, missing")
        << ComponentTable{{"a", {{"CSen", "1.5"}}}, {"b", {{"CSen", "abc"}}}, {"c", {{"CSen", ""}}}, {"d", {}}} << 1.5;
    // 100 + (-2.5) = 97.5, so the exponent form is read, the minus sign kept, and "1,5" adds
    // nothing: a decimal comma is not taken as a point.
    QTest::newRow("exponents and signs") << ComponentTable{{"a", {{"CSen", "1e+02"}}},
                                                           {"b", {{"CSen", "-2.5"}}},
                                                           {"c", {{"CSen", "1,5"}}}}
                                         << 97.5;
}

void TestComponentTable::sumTableColumn()
{
    QFETCH(ComponentTable, table);
    QFETCH(double, expected);
    // The copy shows summing leaves the table as it was, adding no row or column for the missing
    // cells.
    const ComponentTable before = table;
    QCOMPARE(::sumTableColumn(table, "CSen"), expected);
    QCOMPARE(table, before);
}

// cellText gives an empty string for a missing column or a missing row and does not add the row or
// column it looked for.
void TestComponentTable::plainReadInsertsNothing()
{
    const ComponentTable table{{"a", {{"Cn", "5"}}}};
    QCOMPARE(cellText(table, "a", "Cn"), QString("5"));
    QCOMPARE(cellText(table, "a", "Group"), QString());
    QCOMPARE(cellText(table, "z", "Cn"), QString());
    QCOMPARE(table, (ComponentTable{{"a", {{"Cn", "5"}}}}));
}

// Keys sort by UTF-16 code unit: the blank before digits, "10" before "2" as text, capitals before
// lower case, Cyrillic after all ASCII.
void TestComponentTable::keysOrderByCodeUnits()
{
    ComponentTable table;
    for (const QString &key : {QStringLiteral("бензол"), QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("2"),
                               QStringLiteral("10"), QStringLiteral("1"), QStringLiteral(" 5")})
        ::addTableRow(table, key);
    QCOMPARE(table.keys(), (QStringList{" 5", "1", "10", "2", "B", "b", QStringLiteral("бензол")}));
}

QTEST_GUILESS_MAIN(TestComponentTable)
#include "tst_componenttable.moc"
