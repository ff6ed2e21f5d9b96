/*
 * Tests the component-database editor EditTable and its table model MyModel: loading the
 * tab-separated database, sorting by header clicks, editing, adding and deleting rows, printing to
 * a temporary HTML page, and saving with OK. Each test runs in a fresh temporary folder, with
 * XDG_DATA_HOME and TMPDIR pointed inside it, writes raw database bytes there, builds the dialog,
 * presses buttons found by object name and compares the saved bytes with expected bytes.
 * WarningCatcher answers message boxes by polling the active modal widget, and UrlCatcher records
 * the pages the editor asks to open. Failures are provoked with file-size limits, named pipes,
 * read-only folders, misplaced files and, where the build allows, child processes with a small
 * address space. MyModel's sort is checked against QStandardItemModel's own sort, used as the
 * reference.
 */
#include "componenttable.h"
#include "databasefixture.h"
#include "edittable.h"
#include "filesizelimit.h"
#include "fixturefile.h"
#include "guitestmain.h"
#include "littleroom.h"
#include "modaldriver.h"
#include "mymodel.h"
#include "urlcatcher.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare alike; tests that need the difference check existence separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Finds the editor's table by its object name; nullptr when the form has no such view.
QTableView *tableView(EditTable &dialog)
{
    return dialog.findChild<QTableView *>(QStringLiteral("tableView"));
}

// Looks a button up by object name; nullptr when there is none.
QPushButton *button(EditTable &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Names in column 0, in the model's (that is the screen's) order.
QStringList names(EditTable &dialog)
{
    QStringList result;
    const QAbstractItemModel *model = tableView(dialog)->model();
    // Reads through the view's model, so the order is the sorted order on screen; a row added by
    // Add has no name item and gives an empty string.
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

// A table given one row per text, cells split at '|': "#2.5" is a number cell, "%3" a whole-number cell, "^" a cell
// holding nothing, "~" a row without that cell, anything else a text cell.
void fillTable(QStandardItemModel &model, const QStringList &rows)
{
    for (const QString &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &cell : row.split(QLatin1Char('|'))) {
            // "~" appends nullptr, so the model has no item there at all; this differs from "^",
            // an item whose display data stays unset, and from "", an item holding an empty text.
            if (cell == QLatin1String("~")) {
                items << nullptr;
                continue;
            }
            auto *item = new QStandardItem;
            // "#2.5" stores the double 2.5 and "%3" the int 3 as display data, so the sort sees
            // numbers there, not texts.
            if (cell.startsWith(QLatin1Char('#')))
                item->setData(cell.mid(1).toDouble(), Qt::DisplayRole);
            else if (cell.startsWith(QLatin1Char('%')))
                item->setData(cell.mid(1).toInt(), Qt::DisplayRole);
            else if (cell != QLatin1String("^"))
                item->setText(cell);
            items << item;
        }
        // Widens the model to its longest row so far and never narrows it; a shorter row then
        // lacks items in the columns beyond its end, as "h|B|#3" does to every other row of the
        // mixed table.
        model.setColumnCount(std::max(model.columnCount(), items.size()));
        model.appendRow(items);
    }
}

// Every cell as its type, value and whether it has an item, row by row.
QStringList tableCells(const QStandardItemModel &model)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QStandardItem *item = model.item(row, column);
            const QVariant value = item ? item->data(Qt::DisplayRole) : QVariant();
            // An item gives its type and value, e.g. "double:2.5", "int:3" or "QString:x"; an item
            // holding nothing gives an empty type and value, and a missing item gives "~", so a
            // sort that confuses the three kinds shows up.
            line << (item ? QStringLiteral("%1:%2").arg(value.typeName(), value.toString()) : QStringLiteral("~"));
        }
        cells << line.join(QLatin1Char('|'));
    }
    return cells;
}

// Where a persistent index on each cell, made before any sort, points now.
QStringList persistentPlaces(const QList<QPersistentModelIndex> &indexes)
{
    QStringList places;
    for (const QPersistentModelIndex &index : indexes)
        places << QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
    return places;
}

// One persistent index per cell, row by row, taken before sorting so that persistentPlaces can
// show where each cell ended up.
QList<QPersistentModelIndex> persistentOnEveryCell(const QAbstractItemModel &model)
{
    QList<QPersistentModelIndex> indexes;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            indexes << QPersistentModelIndex(model.index(row, column));
    }
    return indexes;
}

// The signals a model sends, counted by kind.
class ModelSignals
{
public:
    // Each spy connects when it is built, so only signals sent after the ModelSignals is made are
    // counted.
    explicit ModelSignals(QAbstractItemModel *model)
        : aboutToChange(model, &QAbstractItemModel::layoutAboutToBeChanged)
        , changed(model, &QAbstractItemModel::layoutChanged)
        , data(model, &QAbstractItemModel::dataChanged)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , reset(model, &QAbstractItemModel::modelReset)
    {}

    QString counts() const
    {
        // For two sorts that each sent one pair of layout signals and nothing else, this gives
        // "layout 2/2 data 0 rows +0 -0 reset 0".
        return QStringLiteral("layout %1/%2 data %3 rows +%4 -%5 reset %6")
            .arg(aboutToChange.count())
            .arg(changed.count())
            .arg(data.count())
            .arg(inserted.count())
            .arg(removed.count())
            .arg(reset.count());
    }
    // The hint and parents of the layout signals, which views read.
    QString layoutArguments() const
    {
        QStringList texts;
        for (const QSignalSpy *spy : {&aboutToChange, &changed}) {
            for (const QList<QVariant> &arguments : *spy) {
                // Argument 0 is the list of parents and argument 1 the hint; each emission becomes
                // a text such as "invalid/1": the parents' validity joined by commas, then the
                // hint as an int.
                const auto parents = arguments.at(0).value<QList<QPersistentModelIndex>>();
                QStringList valid;
                for (const QPersistentModelIndex &parent : parents)
                    valid << (parent.isValid() ? QStringLiteral("valid") : QStringLiteral("invalid"));
                texts << valid.join(QLatin1Char(',')) + QLatin1Char('/') +
                             QString::number(int(arguments.at(1).value<QAbstractItemModel::LayoutChangeHint>()));
            }
        }
        return texts.join(QLatin1Char(' '));
    }

private:
    QSignalSpy aboutToChange;
    QSignalSpy changed;
    QSignalSpy data;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy reset;
};

// Column and order of header clicks, as "4+ 1- 0+".
QList<QPair<int, Qt::SortOrder>> clicks(const QString &text)
{
    QList<QPair<int, Qt::SortOrder>> result;
    // chopped(1) drops the sign, so "4+" gives column 4 ascending; any ending other than '+' means
    // descending, and an empty text gives no clicks at all.
    for (const QString &click : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result << qMakePair(click.chopped(1).toInt(),
                            click.endsWith(QLatin1Char('+')) ? Qt::AscendingOrder : Qt::DescendingOrder);
    return result;
}

// The wrapper of every print-out page; print compares the whole page, these two texts around the
// expected rows.
const char pagePrefix[] = "<html><HEAD><STYLE type='text/css'>table {border-collapse: collapse;} td {border: 1px "
                          "solid #000;}</STYLE></HEAD><body><table>";
const char pageSuffix[] = "</table></body></html>";

// Five rows whose columns sort in different orders, one of them short.
const char fiveRowsDatabase[] = "Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                "a\tg2\t10\t1\t0.5\r\n"
                                "b\tg1\t9\t1\t0.125\r\n"
                                "c\tg2\t10\t1\t0.25\r\n"
                                "d\tg1\r\n"
                                "e\tg1\t2\t1\t0.75\r\n";

// A database of rows lines "n0", "n1", ... with fields - 1 numbers of width digits each; the fifth field sorts the rows
// backwards.
QByteArray manyRows(int rows, int fields, int width)
{
    // The header is Name, c1, c2 and so on, one name per field.
    QByteArray bytes("Name");
    for (int i = 1; i < fields; ++i)
        bytes += "\tc" + QByteArray::number(i);
    bytes += "\r\n";
    for (int row = 0; row < rows; ++row) {
        bytes += "n" + QByteArray::number(row);
        // Field 4 holds rows - row, so with 3 rows n0, n1 and n2 get 3, 2 and 1, and the editor's
        // opening sort reverses them; the other fields hold row % 97, padded to width digits, and
        // rightJustified never cuts a longer number.
        for (int i = 1; i < fields; ++i)
            bytes += '\t' + QByteArray::number(i == 4 ? rows - row : row % 97).rightJustified(width, '0');
        bytes += "\r\n";
    }
    return bytes;
}

// Lets the event loop run until count warnings have been answered, for at most ten seconds.
template <typename Catcher> bool waitForWarnings(const Catcher &catcher, int count)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed in 10 ms slices, so the catcher's timer can fire and answer boxes
    // meanwhile.
    while (catcher.texts.size() < count && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Also false when more than count warnings arrived, not only on time-out.
    return catcher.texts.size() == count;
}

} // namespace

// Answers every message box that opens while it lives and keeps its text.
class WarningCatcher : public QObject
{
    Q_OBJECT

public:
    // A 10 ms timer, because a message box runs its own event loop inside the code under test and
    // timers keep firing there, so poll finds the box while it is open.
    WarningCatcher()
    {
        connect(&timer, &QTimer::timeout, this, &WarningCatcher::poll);
        timer.start(10);
    }

    // Texts in the order the boxes appeared; tests clear it to leave out a warning they have
    // already checked.
    QStringList texts;

private slots:
    void poll()
    {
        // Only a QMessageBox is answered; any other modal widget, such as an editor shown with
        // exec, is left to ModalDriver or to the test.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            texts << box->text();
            // Accepting closes the box and hands control back to the code that raised it.
            box->accept();
        }
    }

private:
    QTimer timer;
};

// Each test runs in its own temporary folder, set up by init and removed by cleanup.
class TestEditTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelFlags();
    void modelSortsAsTheFramework_data();
    void modelSortsAsTheFramework();
    void form();
    void roundTrip_data();
    void roundTrip();
    void loadedModel();
    void headerClickSorts();
    void headerClicksThenAdd_data();
    void headerClicksThenAdd();
    void selectionFollowsSortedRow();
    void rowHeightsFollowContents_data();
    void rowHeightsFollowContents();
    void okAndCancel_data();
    void okAndCancel();
    void addRows_data();
    void addRows();
    void deleteRows_data();
    void deleteRows();
    void print_data();
    void print();
    void printFailureWarns_data();
    void printFailureWarns();
    void printOutOfMemoryWritesNothing();
    void saveCreatesMissingFolders();
    void saveFailureKeepsDialogOpen_data();
    void saveFailureKeepsDialogOpen();
    void unencodableTextKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
    void oversizedDatabaseIsNotSaved_data();
    void oversizedDatabaseIsNotSaved();
    void numberEditorKeepsPrecision();
    void notHeldWholeIsNotSaved_data();
    void notHeldWholeIsNotSaved();
    void pipeIsNeitherReadNorSaved();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void rowLimit_data();
    void rowLimit();
    void openingWithoutMemoryWarns();
    void actionsWithoutMemoryLeaveTableAsItWas();
    void catalogue_data();
    void catalogue();
    void warningsInRussian_data();
    void warningsInRussian();

private:
    // Recomputed at each call from dataHome, so a test that moves dataHome, as
    // saveCreatesMissingFolders does, gets the new path.
    QString databaseFile() const { return databasePathUnder(dataHome); }
    // Writes the given bytes as the database, with no codec in between.
    bool writeDatabase(const QByteArray &bytes) const { return writeFile(databaseFile(), bytes); }
    // Used after failed saves to show that nothing was left beside the database.
    QStringList filesBesideDatabase() const;

    // Null when TMPDIR was unset at the start, which lets cleanup unset it again rather than set
    // it empty.
    QByteArray originalTmpDir;
    QScopedPointer<QTemporaryDir> folder;
    QString dataHome;
    QString tempHome;
};

QStringList TestEditTable::filesBesideDatabase() const
{
    // Every entry of the database's folder, hidden ones, links and pipes included, so a leftover
    // temporary or backup file from a save is seen.
    return QDir(QFileInfo(databaseFile()).absolutePath())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestEditTable::initTestCase()
{
    // For the spies on the layout signals.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    // Saved once, before init first changes TMPDIR, so that cleanup can put the real value back.
    originalTmpDir = qgetenv("TMPDIR");
}

void TestEditTable::init()
{
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    // Left missing: nothing creates the data folder until a database is saved.
    dataHome = folder->path() + QStringLiteral("/data");
    // Made now, so printing works in every test that does not replace TMPDIR.
    tempHome = folder->path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(tempHome));
    // The editor finds its database and its temporary folder through these two variables, so every
    // file a test makes stays inside folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    qputenv("TMPDIR", QFile::encodeName(tempHome));
}

void TestEditTable::cleanup()
{
    // Gives back the system's codec after the tests that set Latin-1 or UTF-8 for the locale.
    QTextCodec::setCodecForLocale(nullptr);
    if (originalTmpDir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", originalTmpDir);
    // Removes every file a test made; readOnlyFolderKeepsOldFile gives its folder write permission
    // back first, so this removal can succeed.
    folder.reset();
}

void TestEditTable::modelFlags()
{
    MyModel model(2, 3);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("benzene")));
    // The same value for a filled cell, a cell with no item and the invisible root: MyModel's
    // flags do not depend on the index.
    QCOMPARE(int(model.flags(model.index(0, 0))), 47);
    // A cell without an item, and the invisible root.
    QCOMPARE(int(model.flags(model.index(1, 2))), 47);
    QCOMPARE(int(model.flags(QModelIndex())), 47);
    // Cells are edited as text, without a check box.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));

    QVERIFY(writeDatabase("Name\tGroup\r\nbenzene\tароматика\r\n"));
    EditTable dialog;
    QAbstractItemModel *shown = tableView(dialog)->model();
    // The view shows the MyModel itself with no proxy in between, so flags read through the view
    // are the model's own.
    QVERIFY(qobject_cast<MyModel *>(shown));
    QCOMPARE(int(shown->flags(shown->index(0, 1))), 47);
}

void TestEditTable::modelSortsAsTheFramework_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sorts");

    // Mixes double cells, text cells such as "10", "9" and "n/a", empty texts and missing cells;
    // "h|B|#3" makes three columns, so every other row lacks column 2.
    const QStringList mixed{"a|#2",   "b|#1", "c|x",  "d|~",  "e|#1", "f|",    "g|#0.5",
                            "h|B|#3", "i|~",  "j|#2", "k|10", "l|9",  "m|n/a", "n|-1"};
    QTest::newRow("numbers, text, empty and missing cells, ascending") << mixed << "1+";
    QTest::newRow("the same, descending") << mixed << "1-";
    QTest::newRow("one click after another") << mixed << "1+ 0- 2+ 1- 1- 0+";
    // Rows that tie on the clicked column must keep the order the previous click left them in.
    QTest::newRow("ties keep the order of the click before")
        << QStringList{"a|g2|3", "b|g1|1", "c|g2|1", "d|g1|3", "e|g2|2", "f|g1|2"} << "2+ 1+ 2- 1-";
    QTest::newRow("letter case and Cyrillic") << QStringList{"Б", "b", "а", "B", "a", "ё", "Ё", "z"} << "0+ 0-";
    QTest::newRow("short rows never have the cell") << QStringList{"a", "b|x", "c", "d|y|#1", "e|~|#2"} << "1+ 2- 1-";
    // Column 5 lies beyond both rows' cells, so each row compares as missing.
    QTest::newRow("column beyond the last") << QStringList{"b|1", "a|2"} << "5+";
    QTest::newRow("one row") << QStringList{"a|1"} << "0+ 1-";
    QTest::newRow("no rows") << QStringList() << "0+";
    // "^" cells are items whose display data is unset, unlike "f|", whose second cell is an empty
    // text.
    const QStringList empty{"a|#2", "b|^", "c|x", "d|~", "e|^", "f|", "g|#-1", "h|^"};
    QTest::newRow("cells holding nothing") << empty << "1+ 0- 1- 0+ 1+";
    // Ints from the "%" cells stand in one column beside doubles, texts, unset and missing cells.
    QTest::newRow("whole numbers among numbers and texts")
        << QStringList{"a|#2", "b|%3", "c|x", "d|~", "e|%-1", "f|^", "g|10", "h|%2", "i|#2.5"} << "1+ 1- 0- 1+";

    // Numbers and texts do not compare one way: a number reads a text as its value, a text compares with the
    // number's text. The order then depends on the sort's steps, so only the same sort gives the same order.
    QStringList tangled;
    for (int i = 0; i < 60; ++i) {
        // For i = 0, 1, 2 and 3 the cells are "#-5" (the double -5), "13" (a text), "#3.5" (the
        // double 3.5) and "t3"; the third column holds the double i % 3.
        const QString cell = i % 4 == 0   ? QStringLiteral("#%1").arg((i * 37) % 23 - 5)
                             : i % 4 == 1 ? QStringLiteral("%1").arg((i * 13) % 17)
                             : i % 4 == 2 ? QStringLiteral("#%1.5").arg((i * 7) % 11)
                                          : QStringLiteral("t%1").arg(i % 5);
        tangled << QStringLiteral("r%1|%2|#%3").arg(i).arg(cell).arg(i % 3);
    }
    QTest::newRow("numbers and texts that do not compare one way") << tangled << "1+ 1- 2+ 1+ 0- 1-";
}

// The framework's own sort is the witness: the same cells in the same order, the persistent indexes moved alike, the
// same signals.
void TestEditTable::modelSortsAsTheFramework()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, sorts);

    QStandardItemModel framework;
    MyModel model;
    // Both tables are filled alike and checked equal before any sort.
    fillTable(framework, rows);
    fillTable(model, rows);
    QCOMPARE(tableCells(model), tableCells(framework));
    const QList<QPersistentModelIndex> frameworkIndexes = persistentOnEveryCell(framework);
    const QList<QPersistentModelIndex> modelIndexes = persistentOnEveryCell(model);
    // The spies are made after filling, so fillTable's row insertions are not counted; only what
    // the sorts send is compared.
    ModelSignals frameworkSignals(&framework);
    ModelSignals modelSignals(&model);

    for (const auto &click : clicks(sorts)) {
        framework.sort(click.first, click.second);
        model.sort(click.first, click.second);
        // Checked after every click, since a later click could hide a difference left by an
        // earlier one.
        QCOMPARE(tableCells(model), tableCells(framework));
        QCOMPARE(persistentPlaces(modelIndexes), persistentPlaces(frameworkIndexes));
    }
    // Counts and layout arguments must match as well, because views act on these signals.
    QCOMPARE(modelSignals.counts(), frameworkSignals.counts());
    QCOMPARE(modelSignals.layoutArguments(), frameworkSignals.layoutArguments());
}

void TestEditTable::form()
{
    EditTable dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("EditTable"));
    QCOMPARE(dialog.size(), QSize(892, 679));
    QVERIFY(dialog.isSizeGripEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit source data"));

    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    QTableView *view = tableView(dialog);
    QVERIFY(label && view);
    QCOMPARE(label->text(), QStringLiteral("Source data:"));
    QCOMPARE(int(view->editTriggers()), 26);
    QVERIFY(view->alternatingRowColors());
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(view->isSortingEnabled());

    // Object names and texts in the order the buttons stand in the row; the spacer between Print
    // and Ok has neither.
    const char *buttons[] = {"pushButton", "pushButton_2", "pushButton_3", "pushButton_ok", "pushButton_cancel"};
    const QStringList texts = {QStringLiteral("Добавить"), QStringLiteral("Удалить"), QStringLiteral("Печать"),
                               QStringLiteral("Ok"), QStringLiteral("Cancel")};
    auto *vertical = dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    auto *horizontal = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    QVERIFY(vertical && horizontal);
    QCOMPARE(dialog.layout(), vertical);
    QCOMPARE(vertical->count(), 3);
    QCOMPARE(vertical->itemAt(0)->widget(), label);
    QCOMPARE(vertical->itemAt(1)->widget(), view);
    QCOMPARE(vertical->itemAt(2)->layout(), horizontal);
    QCOMPARE(horizontal->count(), 6);
    // i walks the six layout items and slot only the buttons, so item 3, the spacer, is skipped:
    // items 0 to 2 must be Add, Delete and Print, items 4 and 5 Ok and Cancel.
    for (int i = 0, slot = 0; i < 6; ++i) {
        if (i == 3) {
            QSpacerItem *spacer = horizontal->itemAt(i)->spacerItem();
            QVERIFY(spacer);
            QCOMPARE(spacer->sizeHint(), QSize(40, 20));
            QCOMPARE(spacer->expandingDirections(), Qt::Horizontal);
            continue;
        }
        QPushButton *push = button(dialog, buttons[slot]);
        QVERIFY2(push, buttons[slot]);
        QCOMPARE(horizontal->itemAt(i)->widget(), push);
        QCOMPARE(push->text(), texts.at(slot));
        ++slot;
    }
    const QMargins margins = horizontal->contentsMargins();
    QCOMPARE(margins.top(), 6);
    QCOMPARE(margins.bottom(), 6);
}

void TestEditTable::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    // Short has three fields and is saved padded with empty ones to six columns; "0.8790" is read
    // as a number and saved as 0.879; the rows come out by Density, 0.6 and then 0.879, with
    // Short, which lacks the cell, last.
    QTest::newRow("fewer fields than the header") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\n"
                                                                "benzene\tароматика\t6\t1.12\t0.8790\tx\r\n"
                                                                "Short\tпарафины\t5\r\n"
                                                                "Long\tолефины\t4\t1.1\t0.6\ty\r\n")
                                                  << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\n"
                                                                "Long\tолефины\t4\t1.1\t0.6\ty\r\n"
                                                                "benzene\tароматика\t6\t1.12\t0.879\tx\r\n"
                                                                "Short\tпарафины\t5\t\t\t\r\n");
    // A file that merely ends with empty lines is held whole.
    QTest::newRow("LF line ends, letter case, empty lines at the end")
        << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\n"
                      "Toluene\tАроматика\t7\t1\t0.867\n"
                      "N-Hexane\tПАРАФИНЫ\t6\t1\t0.659\n"
                      "\n"
                      "\r\n")
        << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                      "N-Hexane\tПАРАФИНЫ\t6\t1\t0.659\r\n"
                      "Toluene\tАроматика\t7\t1\t0.867\r\n");
    // Spaces around names, an empty column name and a trailing tab in the header are all saved
    // unchanged; the one row has as many fields as the header.
    QTest::newRow("header kept verbatim") << QByteArray("Name \tGroup\t\tCn\t Density\t\r\n"
                                                        "a\tb\tc\td\t2\te\r\n")
                                          << QByteArray("Name \tGroup\t\tCn\t Density\t\r\n"
                                                        "a\tb\tc\td\t2\te\r\n");
    // Each value is saved in the 15-digit form: 2.50 becomes 2.5, 1e3 1000, +7 7, 1E-5 1e-05 and
    // 0.1234567890123456789 0.123456789012346; as numbers they sort 1e-05, 0.123..., 2.5, 7, 1000.
    // In the next row zero, negatives and "1,5" stay texts and sort by code units: "" first, then
    // "-1.50" ('-' comes before '0'), "0", "0.0", "1,5" and "abc".
    QTest::newRow("positive fifth fields in the 15-digit form, by value")
        << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                      "r1\tg\t1\t1\t2.50\r\n"
                      "r2\tg\t1\t1\t1e3\r\n"
                      "r3\tg\t1\t1\t+7\r\n"
                      "r4\tg\t1\t1\t0.1234567890123456789\r\n"
                      "r5\tg\t1\t1\t1E-5\r\n")
        << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                      "r5\tg\t1\t1\t1e-05\r\n"
                      "r4\tg\t1\t1\t0.123456789012346\r\n"
                      "r1\tg\t1\t1\t2.5\r\n"
                      "r3\tg\t1\t1\t7\r\n"
                      "r2\tg\t1\t1\t1000\r\n");
    // Text cells sort by their UTF-16 code units.
    QTest::newRow("zero, negatives and text stay as written") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                                            "t1\tg\t1\t1\tabc\r\n"
                                                                            "t2\tg\t1\t1\t0.0\r\n"
                                                                            "t3\tg\t1\t1\t-1.50\r\n"
                                                                            "t4\tg\t1\t1\t1,5\r\n"
                                                                            "t5\tg\t1\t1\t0\r\n"
                                                                            "t6\tg\t1\t1\t\r\n")
                                                              << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                                            "t6\tg\t1\t1\t\r\n"
                                                                            "t3\tg\t1\t1\t-1.50\r\n"
                                                                            "t5\tg\t1\t1\t0\r\n"
                                                                            "t2\tg\t1\t1\t0.0\r\n"
                                                                            "t4\tg\t1\t1\t1,5\r\n"
                                                                            "t1\tg\t1\t1\tabc\r\n");
    // Duplicate names are not merged: both rows stay, ordered by Density, 0.8 before 0.9.
    QTest::newRow("same name twice, both kept") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                              "Benzene\tg\t6\t1\t0.9\r\n"
                                                              "benzene\tg\t6\t1\t0.8\r\n")
                                                << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                              "benzene\tg\t6\t1\t0.8\r\n"
                                                              "Benzene\tg\t6\t1\t0.9\r\n");
    // The file's own U+FFFD is a character like any other.
    QTest::newRow("replacement character written in the file")
        << QByteArray("Name\r\nb\xef\xbf\xbd\r\na\r\n") << QByteArray("Name\r\nb\xef\xbf\xbd\r\na\r\n");
    // With no fifth column nothing is a number cell, and the file's order b, a is kept.
    QTest::newRow("single column") << QByteArray("Name\r\nb\r\na\r\n") << QByteArray("Name\r\nb\r\na\r\n");
    QByteArray header("h0");
    for (int i = 1; i < 3000; ++i)
        header += "\th" + QByteArray::number(i);
    // The second line is the header with every h turned into v, "v0" to "v2999", and empty is 2999
    // tabs, that is 3000 empty fields, as wide as the header.
    const QByteArray full = QByteArray(header).replace('h', 'v') + "\r\n";
    const QByteArray empty = QByteArray(2999, '\t') + "\r\n";
    // The empty fifth field sorts before "v4".
    QTest::newRow("wide header, a line as wide and an empty one")
        << header + "\r\n" + full + empty << header + "\r\n" + empty + full;
    // The missing line end is added when saving.
    QTest::newRow("last line without a line end")
        << QByteArray("Name\tGroup\r\na\tb") << QByteArray("Name\tGroup\r\na\tb\r\n");
    // A header with no rows and no line end comes back with CRLF.
    QTest::newRow("header only") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity")
                                 << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n");
    // The first line is the header, here empty; the empty line after it ends the table and nothing
    // follows, so only an empty header line is saved.
    QTest::newRow("first line empty, nothing after it") << QByteArray("\r\n\n") << QByteArray("\r\n");
    // With no file the editor starts empty, and OK still writes a file holding one empty header
    // line.
    QTest::newRow("missing file") << QByteArray() << QByteArray("\r\n");
}

void TestEditTable::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    if (!file.isNull())
        QVERIFY(writeDatabase(file));

    // Made before the dialog, so any box raised while loading or saving is answered and kept; a
    // round trip must raise none.
    WarningCatcher warnings;
    EditTable dialog;
    // accept() takes the OK path without exec and saves at once.
    dialog.accept();
    QCOMPARE(warnings.texts, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(readFile(databaseFile()), saved);
    // Nothing left behind by the write.
    QCOMPARE(QDir(QFileInfo(databaseFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("corvale.dat")});
}

void TestEditTable::loadedModel()
{
    // Propanol has seven fields against a six-field header, Short only three.
    QVERIFY(writeDatabase("Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\n"
                          "Benzene\tАроматика\t6\t1.12\t0.8790\tx\r\n"
                          "Short\tпарафины\t5\r\n"
                          "Propanol\tоксигенаты\t3\t1\tn/a\tq\textra\r\n"));
    EditTable dialog;
    QTableView *view = tableView(dialog);
    auto *model = qobject_cast<QStandardItemModel *>(view->model());
    QVERIFY(model);
    // Six columns, from the header: Propanol's seventh field gets no column.
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Note"));
    // The editor opens sorted by column 4, Density, ascending.
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 4);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Text "n/a" and the number 0.879 are neither less than the other (the number reads the text as 0,
    // the text compares with "0.879" as text), so they keep the file's order; rows without the cell come last.
    QCOMPARE(names(dialog),
             (QStringList{QStringLiteral("Benzene"), QStringLiteral("Propanol"), QStringLiteral("Short")}));
    // Texts keep their letter case.
    QCOMPARE(model->item(0, 1)->text(), QStringLiteral("Ароматика"));
    const QVariant density = model->item(0, 4)->data(Qt::DisplayRole);
    // "0.8790" became the double 0.879, while "n/a" in the next row stays a text.
    QCOMPARE(density.userType(), int(QMetaType::Double));
    QCOMPARE(density.toDouble(), 0.879);
    QCOMPARE(model->item(1, 4)->data(Qt::DisplayRole).userType(), int(QMetaType::QString));
    QCOMPARE(model->item(1, 4)->text(), QStringLiteral("n/a"));
    // The short line has no cells beyond its fields.
    QVERIFY(model->item(2, 2));
    QVERIFY(!model->item(2, 3));
    QVERIFY(!model->item(2, 4));
}

void TestEditTable::headerClickSorts()
{
    QVERIFY(writeDatabase("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                          "a\tg\t1\t1\t0.3\r\n"
                          "c\tg\t1\t1\t0.1\r\n"
                          "b\tg\t1\t1\t0.2\r\n"));
    EditTable dialog;
    // The opening sort by Density: c 0.1, b 0.2, a 0.3.
    QCOMPARE(names(dialog), (QStringList{"c", "b", "a"}));
    // What a click on the first header section does.
    tableView(dialog)->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    QCOMPARE(names(dialog), (QStringList{"a", "b", "c"}));
    // Saved in the order now on screen; the file's order is not kept.
    dialog.accept();
    QCOMPARE(readFile(databaseFile()), QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                  "a\tg\t1\t1\t0.3\r\n"
                                                  "b\tg\t1\t1\t0.2\r\n"
                                                  "c\tg\t1\t1\t0.1\r\n"));
}

void TestEditTable::headerClicksThenAdd_data()
{
    QTest::addColumn<QString>("sorts");
    QTest::addColumn<QStringList>("shown");

    // Opened sorted by the fifth column: b c a e, then d without the cell.
    QTest::newRow("no click") << "" << QStringList{"b", "c", "a", "e", "d"};
    // Group ascending from the opening order b c a e d: the g1 rows b, e, d keep their screen
    // order, then the g2 rows c, a.
    QTest::newRow("group, ties in the order on screen") << "1+" << QStringList{"b", "e", "d", "c", "a"};
    // The descending click gives c a b e d; ascending then gives the same rows as from the opening
    // order, since ties keep their places.
    QTest::newRow("group descending, then ascending") << "1- 1+" << QStringList{"b", "e", "d", "c", "a"};
    QTest::newRow("group descending") << "1-" << QStringList{"c", "a", "b", "e", "d"};
    // "9" > "2" > "10" as texts; d has no such cell and comes last in either direction.
    QTest::newRow("then carbon number descending, as text") << "1+ 2-" << QStringList{"b", "e", "c", "a", "d"};
    // Cn compared as text: "10" for c and a, in screen order, then "2" for e, "9" for b, and d,
    // which lacks the cell, last.
    QTest::newRow("carbon number ascending") << "2+" << QStringList{"c", "a", "e", "b", "d"};
    // Density descending: e 0.75, a 0.5, c 0.25, b 0.125, then d.
    QTest::newRow("fifth column descending") << "4-" << QStringList{"e", "a", "c", "b", "d"};
    // d has a name, so in the name column it sorts like the others.
    QTest::newRow("names descending") << "0-" << QStringList{"e", "d", "c", "b", "a"};
}

// After any header clicks, an added row goes to the bottom and the file is saved in the order on screen.
void TestEditTable::headerClicksThenAdd()
{
    QFETCH(QString, sorts);
    QFETCH(QStringList, shown);
    // The line each row must be saved as; d is padded to five fields with empty ones.
    const QMap<QString, QByteArray> lines{{"a", "a\tg2\t10\t1\t0.5"},
                                          {"b", "b\tg1\t9\t1\t0.125"},
                                          {"c", "c\tg2\t10\t1\t0.25"},
                                          {"d", "d\tg1\t\t\t"},
                                          {"e", "e\tg1\t2\t1\t0.75"}};
    QVERIFY(writeDatabase(fiveRowsDatabase));
    UrlCatcher opened;
    EditTable dialog;
    QTableView *view = tableView(dialog);
    for (const auto &click : clicks(sorts))
        view->horizontalHeader()->setSortIndicator(click.first, click.second);
    QCOMPARE(names(dialog), shown);

    // Add puts the new row at the bottom whatever the current sort.
    button(dialog, "pushButton")->click();
    QCOMPARE(names(dialog), shown + QStringList{QString()});
    // The added row has no cells, so a click on any header leaves it last.
    view->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(names(dialog), (QStringList{"e", "d", "c", "b", "a", QString()}));
    // Sorted back to names ascending before a second Add, so the saved order is a to e, then the
    // two empty rows.
    view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    button(dialog, "pushButton")->click();
    QByteArray saved("Name\tGroup\tCn\tSensitivity\tDensity\r\n");
    for (const QString &name : QStringList{"a", "b", "c", "d", "e"})
        saved += lines.value(name) + "\r\n";
    // Each added row is saved as five empty fields, that is four tabs.
    saved += "\t\t\t\t\r\n\t\t\t\t\r\n";

    button(dialog, "pushButton_3")->click();
    QCOMPARE(opened.urls.size(), 1);
    const QByteArray page = readFile(opened.urls.first().toLocalFile());
    // The print-out leaves out the Name column and lists rows in screen order, blank rows
    // included; it comes before accept, so it shows the table as it stands.
    QVERIFY(page.contains("<tr><td>g2</td><td>10</td><td>1</td><td>0.5</td></tr>"
                          "<tr><td>g1</td><td>9</td><td>1</td><td>0.125</td></tr>"
                          "<tr><td>g2</td><td>10</td><td>1</td><td>0.25</td></tr>"
                          "<tr><td>g1</td><td></td><td></td><td></td></tr>"
                          "<tr><td>g1</td><td>2</td><td>1</td><td>0.75</td></tr>"
                          "<tr><td></td><td></td><td></td><td></td></tr>"
                          "<tr><td></td><td></td><td></td><td></td></tr></table>"));
    dialog.accept();
    QCOMPARE(readFile(databaseFile()), saved);
}

void TestEditTable::rowHeightsFollowContents_data()
{
    QTest::addColumn<QByteArray>("firstName");
    QTest::addColumn<int>("editedColumn");

    // Columns are sized to the contents once, on opening, so a long text typed in later wraps when Add sizes the rows.
    const QByteArray words("alpha beta gamma delta epsilon zeta");
    QTest::newRow("long text typed in") << QByteArray("first") << 1;
    // The first name is the long text itself, so column 0 is sized wide enough on opening and row
    // 0 stays one line, while the same text typed into the narrow Group column must wrap.
    QTest::newRow("same text in a wide and a narrow column") << words << 1;
    // Column 4 holds numbers; the long text typed there must wrap too.
    QTest::newRow("long text in a number column") << words << 4;
}

// Every row as tall as its own contents make it, on opening and after Add, whatever other rows hold.
void TestEditTable::rowHeightsFollowContents()
{
    QFETCH(QByteArray, firstName);
    QFETCH(int, editedColumn);
    // 61 rows: the first row with Density 0.1, then n0 to n59 with 0.200 to 0.259, so the opening
    // sort keeps the file's order and row 40 is n39.
    QByteArray bytes = "Name\tGroup\tCn\tSensitivity\tDensity\r\n" + firstName + "\tg\t3\t1\t0.1\r\n";
    for (int i = 0; i < 60; ++i)
        bytes += "n" + QByteArray::number(i) + "\tg\t3\t1\t0." + QByteArray::number(i + 200) + "\r\n";
    QVERIFY(writeDatabase(bytes));
    EditTable dialog;
    QTableView *view = tableView(dialog);
    QAbstractItemModel *model = view->model();
    const int edited = 40;
    // Step 0 checks the heights on opening, then types the long text into row 40 and clicks Add;
    // step 1 checks them again after Add has sized the rows.
    for (int step = 0; step < 2; ++step) {
        QVector<int> heights;
        for (int row = 0; row < model->rowCount(); ++row)
            heights << view->rowHeight(row);
        if (step == 1)
            QVERIFY2(heights.at(edited) > heights.at(0), "the long text does not wrap");
        for (int row = 0; row < model->rowCount(); ++row) {
            // Each row must already be as tall as sizing it to its own contents makes it, so this
            // sizing changes nothing.
            view->resizeRowToContents(row);
            QCOMPARE(view->rowHeight(row), heights.at(row));
        }
        // On step 1 the edit and Add run again after the checks and affect nothing checked.
        model->setData(model->index(edited, editedColumn), QStringLiteral("alpha beta gamma delta epsilon zeta"));
        button(dialog, "pushButton")->click();
    }
}

// The selected row, the current cell and an edit stay with their row through header clicks; Delete then removes it.
void TestEditTable::selectionFollowsSortedRow()
{
    QVERIFY(writeDatabase(fiveRowsDatabase));
    EditTable dialog;
    QTableView *view = tableView(dialog);
    QAbstractItemModel *model = view->model();
    QCOMPARE(names(dialog), (QStringList{"b", "c", "a", "e", "d"}));
    // Row 2 is a in the opening order b c a e d; the current cell is its column 3.
    view->selectRow(2);
    view->setCurrentIndex(model->index(2, 3));
    view->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(names(dialog), (QStringList{"e", "d", "c", "b", "a"}));
    // a moved to row 4, and the current cell and the selection went with it.
    QCOMPARE(view->currentIndex(), model->index(4, 3));
    QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList{model->index(4, 0)});

    // No sort on edit: the edited row stays where it is until the next click.
    QVERIFY(model->setData(model->index(4, 0), QStringLiteral("z")));
    QCOMPARE(names(dialog), (QStringList{"e", "d", "c", "b", "z"}));
    view->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    // Group ascending from e d c b z: the g1 rows e, d, b keep their order, then the g2 rows c, z.
    QCOMPARE(names(dialog), (QStringList{"e", "d", "b", "c", "z"}));
    QCOMPARE(view->currentIndex(), model->index(4, 3));
    view->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
    // Density descending: e 0.75, z (formerly a) 0.5, c 0.25, b 0.125, then d without the cell.
    QCOMPARE(names(dialog), (QStringList{"e", "z", "c", "b", "d"}));
    QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList{model->index(1, 0)});

    // Delete removes the selected row, z, wherever it now stands.
    button(dialog, "pushButton_2")->click();
    QCOMPARE(names(dialog), (QStringList{"e", "c", "b", "d"}));
}

void TestEditTable::okAndCancel_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QByteArray>("after");
    const QByteArray file("Name\tGroup\r\nbenzene\tароматика\r\n");
    // Ok saves the renamed row.
    QTest::newRow("ok saves the edit") << file << "pushButton_ok" << QByteArray("Name\tGroup\r\nТолуол\tароматика\r\n");
    QTest::newRow("cancel writes nothing") << file << "pushButton_cancel" << file;
    // With no database, Cancel must not even create the data folder.
    QTest::newRow("cancel without a database creates nothing") << QByteArray() << "pushButton_cancel" << QByteArray();
}

void TestEditTable::okAndCancel()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, buttonName);
    QFETCH(QByteArray, after);
    if (!file.isNull())
        QVERIFY(writeDatabase(file));

    WarningCatcher warnings;
    EditTable dialog;
    QAbstractItemModel *model = tableView(dialog)->model();
    // Edits only when the file gave a row; the empty table of the last case has none.
    if (model->rowCount() > 0)
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Толуол")));
    // button() takes a C string, hence the conversion.
    QPushButton *push = button(dialog, buttonName.toLatin1().constData());
    QVERIFY(push);
    // A reader that opened the database before the save.
    QFile reader(databaseFile());
    // The reader holds the old file open while the dialog saves.
    if (!file.isNull())
        QVERIFY(reader.open(QIODevice::ReadOnly));
    // Clicks the chosen button once exec has shown the dialog modally, so exec returns that
    // button's result.
    ModalDriver driver([push](QWidget *) { push->click(); });
    const int answer = dialog.exec();
    QCOMPARE(answer, int(buttonName == QLatin1String("pushButton_ok") ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(warnings.texts, QStringList());
    if (after.isNull()) {
        QVERIFY(!QFileInfo::exists(databaseFile()));
        QVERIFY(!QFileInfo::exists(dataHome));
    } else {
        QCOMPARE(readFile(databaseFile()), after);
        // The new file took the old one's place whole; the old one was never rewritten in place.
        QCOMPARE(reader.readAll(), file);
    }
}

void TestEditTable::addRows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QByteArray>("saved");
    // Six columns, so each added row is saved as six empty fields, five tabs.
    QTest::newRow("six columns: a line of five tabs")
        << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\nb\tg\t1\t1\t0.5\tn\r\n") << 2
        << QByteArray(
               "Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\nb\tg\t1\t1\t0.5\tn\r\n\t\t\t\t\t\r\n\t\t\t\t\t\r\n");
    QTest::newRow("single column: an empty line")
        << QByteArray("Name\r\na\r\n") << 1 << QByteArray("Name\r\na\r\n\r\n");
    // No database: an empty header line, then two empty lines for the added rows, which have no
    // cells.
    QTest::newRow("no database: rows without cells") << QByteArray() << 2 << QByteArray("\r\n\r\n\r\n");
}

void TestEditTable::addRows()
{
    QFETCH(QByteArray, file);
    QFETCH(int, clicks);
    QFETCH(QByteArray, saved);
    if (!file.isNull())
        QVERIFY(writeDatabase(file));

    EditTable dialog;
    QAbstractItemModel *model = tableView(dialog)->model();
    const int rows = model->rowCount();
    for (int i = 0; i < clicks; ++i)
        button(dialog, "pushButton")->click();
    QCOMPARE(model->rowCount(), rows + clicks);
    // Every cell of the first added row is empty; with no columns the loop checks nothing.
    for (int column = 0; column < model->columnCount(); ++column)
        QVERIFY(!model->index(rows, column).data().isValid());
    dialog.accept();
    QCOMPARE(readFile(databaseFile()), saved);
}

void TestEditTable::deleteRows_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("left");
    // Nothing selected: Delete removes nothing.
    QTest::newRow("nothing selected") << "" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("one row chosen in the view") << "view 1" << QStringList{"a", "c", "d"};
    QTest::newRow("two whole rows") << "rows 0 2" << QStringList{"b", "d"};
    // One cell of row 3, d, is enough for Delete to remove the whole row.
    QTest::newRow("a single cell") << "cell 3" << QStringList{"a", "b", "c"};
}

void TestEditTable::deleteRows()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, left);
    QVERIFY(writeDatabase("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                          "c\tg\t1\t1\t0.3\r\n"
                          "a\tg\t1\t1\t0.1\r\n"
                          "d\tg\t1\t1\t0.4\r\n"
                          "b\tg\t1\t1\t0.2\r\n"));
    EditTable dialog;
    QTableView *view = tableView(dialog);
    QAbstractItemModel *model = view->model();
    // Sorted by Density on opening: a 0.1, b 0.2, c 0.3, d 0.4.
    QCOMPARE(names(dialog), (QStringList{"a", "b", "c", "d"}));
    // Starts every case from no selection, whatever the view chose on opening.
    view->clearSelection();

    const QStringList words = selection.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("view")) {
        view->selectRow(words.at(1).toInt());
    } else if (words.value(0) == QLatin1String("rows")) {
        // Beyond what single selection lets a user do, to show each row goes once.
        for (int i = 1; i < words.size(); ++i)
            view->selectionModel()->select(model->index(words.at(i).toInt(), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else if (words.value(0) == QLatin1String("cell")) {
        // Selects only the cell in column 2 of the given row, not the row itself.
        view->selectionModel()->select(model->index(words.at(1).toInt(), 2), QItemSelectionModel::Select);
    }
    button(dialog, "pushButton_2")->click();
    // In the "rows" case rows 0 and 2 are a and c, which leaves b and d.
    QCOMPARE(names(dialog), left);
}

void TestEditTable::print_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("body");
    // A header-only file prints just its header row, without the Name column.
    QTest::newRow("header only, first column left out")
        << QByteArray("Name\tGroup\tDensity\r\n") << "<tr><td>Group</td><td>Density</td></tr>";
    // Row X has two fields, so its last three cells print empty; Ethanol's 0.7890 is a number and
    // prints as 0.789; <, >, & and " are escaped; rows sort by Density, X, which lacks it, coming
    // last.
    QTest::newRow("escaped texts, numbers as saved, empty cells")
        << QByteArray("Name\tA<B\tCn\tR&D\tDensity\r\n"
                      "X\tg\r\n"
                      "Ethanol\tоксигенаты\t2\t\"x\" <y>\t0.7890\r\n")
        << "<tr><td>A&lt;B</td><td>Cn</td><td>R&amp;D</td><td>Density</td></tr>"
           "<tr><td>оксигенаты</td><td>2</td><td>&quot;x&quot; &lt;y&gt;</td><td>0.789</td></tr>"
           "<tr><td>g</td><td></td><td></td><td></td></tr>";
    // No database: an empty header row and no other rows.
    QTest::newRow("no database") << QByteArray() << "<tr></tr>";
}

void TestEditTable::print()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, body);
    if (!file.isNull())
        QVERIFY(writeDatabase(file));

    UrlCatcher opened;
    WarningCatcher warnings;
    {
        // The dialog is destroyed at the end of this block, before the checks, so the page must
        // outlive it.
        EditTable dialog;
        button(dialog, "pushButton_3")->click();
    }
    QCOMPARE(warnings.texts, QStringList());
    QCOMPARE(opened.urls.size(), 1);
    const QUrl url = opened.urls.first();
    QVERIFY(url.isLocalFile());
    // An absolute local path gives exactly three slashes after "file:"; a fourth would mean the
    // path began with a doubled slash.
    QVERIFY2(url.toString().startsWith(QLatin1String("file:///")) &&
                 !url.toString().startsWith(QLatin1String("file:////")),
             qPrintable(url.toString()));
    const QFileInfo page(url.toLocalFile());
    QCOMPARE(page.absolutePath(), QFileInfo(tempHome).absoluteFilePath());
    // Six letters or digits and .htm, and not the literal placeholder, so the name was generated.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{6}\\.htm$")).match(page.fileName()).hasMatch(),
             qPrintable(page.fileName()));
    QVERIFY(page.fileName() != QLatin1String("XXXXXX.htm"));
    // Still there after the dialog has gone, for the browser to read.
    QCOMPARE(readFile(page.absoluteFilePath()),
             (QLatin1String(pagePrefix) + body + QLatin1String(pageSuffix)).toUtf8());
}

void TestEditTable::printFailureWarns_data()
{
    QTest::addColumn<QString>("obstacle");
    // Unix gives no temporary path for a missing folder; the page must not land in the root folder then.
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("a file, not a folder") << "file";
    QTest::newRow("disk full midway") << "full";
}

void TestEditTable::printFailureWarns()
{
    QFETCH(QString, obstacle);
    QVERIFY(writeDatabase("Name\tGroup\r\na\tb\r\n"));
    QString temporary = tempHome;
    if (obstacle == QLatin1String("missing")) {
        // Never created: TMPDIR names a folder that does not exist.
        temporary = folder->path() + QStringLiteral("/no such folder");
    } else if (obstacle == QLatin1String("file")) {
        // The temporary folder is a plain file, so no page can be made there.
        temporary = folder->path() + QStringLiteral("/not-a-folder");
        // Opening for writing creates the empty plain file.
        QFile plain(temporary);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const QStringList rootPages = QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files);
    // Taken after the obstacle is made, so the plain file is part of the snapshot.
    const QStringList scratch = QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    UrlCatcher opened;
    WarningCatcher warnings;
    EditTable dialog;
    {
        // The page is longer than the limit, so it is cut short on the disk.
        FileSizeLimit limit(obstacle == QLatin1String("full") ? 100 : RLIM_INFINITY);
        QVERIFY(limit.active);
        button(dialog, "pushButton_3")->click();
    }
    // No page is opened on failure.
    QCOMPARE(opened.urls, QList<QUrl>());
    QCOMPARE(warnings.texts.size(), 1);
    // The warning names the folder and then, after an empty line, a reason.
    QVERIFY2(warnings.texts.first().startsWith(
                 QStringLiteral("The print-out could not be written to the temporary folder\n%1\n\n").arg(temporary)),
             qPrintable(warnings.texts.first()));
    // No page anywhere: not in the temporary folder, not beside it, not in the root folder.
    QCOMPARE(QDir(tempHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), scratch);
    QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files), rootPages);
}

void TestEditTable::printOutOfMemoryWritesNothing()
{
#ifdef CORVALE_LITTLE_ROOM
    // 2,000 rows of nine 1,000-character fields: a page of some 16 million characters, beyond the child's room.
    QByteArray file = "Name\tA\tB\tC\tD\tE\tF\tG\tH\r\n";
    for (int row = 0; row < 2000; ++row) {
        QByteArrayList fields;
        for (char c = 'a'; c < 'j'; ++c)
            fields << QByteArray(1000, c) + QByteArray::number(row);
        // Each field is 1,000 copies of one letter followed by the row number, so fields differ
        // from row to row.
        file += fields.join('\t') + "\r\n";
    }
    QVERIFY(writeDatabase(file));
    UrlCatcher opened;
    EditTable dialog;

    // The child gets 16 << 20 bytes, that is 16 MiB, of room; the checks run there and return
    // their failures as text.
    const ChildOutcome outcome = runWithLittleRoom(16 << 20, [&] {
        QStringList failures;
        const QString warning = messageOf([&] { button(dialog, "pushButton_3")->click(); });
        if (warning != QLatin1String("There is not enough memory to make the print-out."))
            failures << QStringLiteral("warning: ") + warning;
        if (!opened.urls.isEmpty())
            failures << QStringLiteral("a page was opened");
        // No page, whole or partial, is left in the temporary folder.
        const QStringList files = QDir(tempHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!files.isEmpty())
            failures << QStringLiteral("files written: ") + files.join(QLatin1Char(' '));
        return failures.join(QLatin1Char('\n')).toUtf8();
    });
    QVERIFY2(outcome.exited, qPrintable(QStringLiteral("the child ended by signal %1").arg(outcome.status)));
    QCOMPARE(QString::fromUtf8(outcome.report), QString());
    QCOMPARE(outcome.status, 0);
    // Given the memory, the page is written whole.
    button(dialog, "pushButton_3")->click();
    QCOMPARE(opened.urls.size(), 1);
    // The page omits the Name column: 8 fields of about 1,003 characters in each of 2,000 rows
    // already make some 16,050,000 characters, over 16,000,000.
    QVERIFY(QFileInfo(opened.urls.first().toLocalFile()).size() > 16000000);
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

void TestEditTable::saveCreatesMissingFolders()
{
    // Three folders deep, none of which exists yet.
    dataHome = folder->path() + QStringLiteral("/new/deeper/data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    WarningCatcher warnings;
    EditTable dialog;
    // No database, so Add gives the only row, saved as an empty header line and an empty row.
    button(dialog, "pushButton")->click();
    dialog.accept();
    QCOMPARE(warnings.texts, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK made every missing folder and wrote the file.
    QCOMPARE(readFile(databaseFile()), QByteArray("\r\n\r\n"));
}

void TestEditTable::saveFailureKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("obstacle");
    // A folder carries the database file's name.
    QTest::newRow("database is a folder") << "folder";
    // The database's folder is a plain file.
    QTest::newRow("data folder is a file") << "file";
    // The database path is a link to a file in a folder that does not exist.
    QTest::newRow("link into a missing folder") << "link";
}

void TestEditTable::saveFailureKeepsDialogOpen()
{
    QFETCH(QString, obstacle);
    const QString appFolder = QFileInfo(databaseFile()).absolutePath();
    const QString linkTarget = folder->path() + QStringLiteral("/missing/corvale.dat");
    if (obstacle == QLatin1String("folder")) {
        // mkpath makes the database path itself a folder.
        QVERIFY(QDir().mkpath(databaseFile()));
    } else if (obstacle == QLatin1String("file")) {
        // Creates the folders above the database's folder, then an empty plain file in that
        // folder's place.
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/Merivex")));
        QFile plain(appFolder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(appFolder));
        // A dangling link: the target's folder is never made.
        QVERIFY(QFile::link(linkTarget, databaseFile()));
    }

    WarningCatcher warnings;
    EditTable dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    // A folder or a link to nowhere in the file's place cannot be read: the editor says so on opening.
    if (obstacle != QLatin1String("file")) {
        QTRY_COMPARE(warnings.texts.size(), 1);
        warnings.texts.clear();
    }
    // Add gives an edit to save; OK then fails with one warning naming the file.
    button(dialog, "pushButton")->click();
    button(dialog, "pushButton_ok")->click();
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY2(warnings.texts.first().contains(databaseFile()), qPrintable(warnings.texts.first()));
    // The dialog stays open, is not accepted and keeps the added row, so no edit is lost.
    QVERIFY(dialog.isVisible());
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(tableView(dialog)->model()->rowCount(), 1);

    // Each obstacle is left as it was; in the link case nothing was created through the link.
    if (obstacle == QLatin1String("folder"))
        QVERIFY(QFileInfo(databaseFile()).isDir());
    else if (obstacle == QLatin1String("file"))
        QVERIFY(QFileInfo(appFolder).isFile());
    else
        QVERIFY(!QFileInfo::exists(linkTarget));
}

void TestEditTable::unencodableTextKeepsOldFile()
{
    const QByteArray old("Name\tGroup\r\nbenzene\taromatics\r\n");
    QVERIFY(writeDatabase(old));
    // A Latin-1 locale codec: Cyrillic cannot be encoded in it, "è" can.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));

    WarningCatcher warnings;
    EditTable dialog;
    QAbstractItemModel *model = tableView(dialog)->model();
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("бензол")));
    dialog.show();
    button(dialog, "pushButton_ok")->click();
    // One warning, the dialog still open and the old file untouched.
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(readFile(databaseFile()), old);

    // Once the text can be written, the same dialog saves.
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Benzène")));
    button(dialog, "pushButton_ok")->click();
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY(!dialog.isVisible());
    // Saved in Latin-1, with one byte for "è".
    QCOMPARE(readFile(databaseFile()), QByteArray("Name\tGroup\r\nBenz\xe8ne\taromatics\r\n"));
}

void TestEditTable::readOnlyFolderKeepsOldFile()
{
    // The check depends on folder permissions, which the superuser is not held to.
    if (geteuid() == 0)
        QSKIP("The superuser writes into read-only folders.");
    const QByteArray old("Name\tGroup\r\nbenzene\taromatics\r\n");
    QVERIFY(writeDatabase(old));
    const QString appFolder = QFileInfo(databaseFile()).absolutePath();
    const QFileDevice::Permissions permissions = QFile::permissions(appFolder);
    // The owner may list and enter the folder but cannot create or rename files in it.
    QVERIFY(QFile::setPermissions(appFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    WarningCatcher warnings;
    EditTable dialog;
    // Delete gives an edit to save.
    button(dialog, "pushButton_2")->click();
    dialog.accept();
    // Restored before any check, since a failing QCOMPARE leaves the function and cleanup could
    // then not delete the folder.
    QFile::setPermissions(appFolder, permissions);
    // One warning; the dialog is not accepted and the file keeps its old bytes.
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(readFile(databaseFile()), old);
}

void TestEditTable::oversizedDatabaseIsNotSaved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("too many cells") << "cells";
    QTest::newRow("endless line") << "endless";
}

void TestEditTable::oversizedDatabaseIsNotSaved()
{
    QFETCH(QString, kind);
    // 80 MiB.
    const qint64 endlessSize = qint64(80) * 1024 * 1024;
    QByteArray old;
    if (kind == QLatin1String("cells")) {
        // A header of 2,000 columns over 600 one-field lines: the table holds fewer than the 600
        // rows, so it is not the whole file.
        QStringList header;
        for (int i = 0; i < 2000; ++i)
            header << QStringLiteral("c%1").arg(i);
        old = header.join(QLatin1Char('\t')).toUtf8() + "\r\n";
        for (int i = 0; i < 600; ++i)
            old += "x\r\n";
        QVERIFY(writeDatabase(old));
    } else {
        // A sparse file of zero bytes, larger than any database, with no line end anywhere.
        QVERIFY(writeDatabase(QByteArray()));
        // resize extends the empty file with zero bytes to 80 MiB.
        QVERIFY(QFile::resize(databaseFile(), endlessSize));
    }

    WarningCatcher warnings;
    EditTable dialog;
    QVERIFY(tableView(dialog)->model()->rowCount() < 600);
    // Accept without show: the one warning counted is the refusal to save.
    dialog.accept();
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY(dialog.result() != QDialog::Accepted);
    if (kind == QLatin1String("cells"))
        QCOMPARE(readFile(databaseFile()), old);
    else
        QCOMPARE(QFileInfo(databaseFile()).size(), endlessSize);
}

void TestEditTable::numberEditorKeepsPrecision()
{
    QVERIFY(writeDatabase("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                          "a\tg\t1\t1\t0.000012345\r\n"
                          "b\tg\t1\t1\tn/a\r\n"));
    EditTable dialog;
    QTableView *view = tableView(dialog);
    QAbstractItemModel *model = view->model();
    QCOMPARE(names(dialog), (QStringList{"a", "b"}));
    const QModelIndex number = model->index(0, 4);
    QAbstractItemDelegate *delegate = view->itemDelegate(number);
    const QStyleOptionViewItem option;

    QScopedPointer<QWidget> editor(delegate->createEditor(view->viewport(), option, number));
    auto *line = qobject_cast<QLineEdit *>(editor.data());
    QVERIFY(line);
    delegate->setEditorData(line, number);
    // The editor shows 0.000012345 as 1.2345e-05.
    QCOMPARE(line->text(), QStringLiteral("1.2345e-05"));
    // Opened and left unchanged: the value stays whole.
    delegate->setModelData(line, model, number);
    QCOMPARE(number.data().userType(), int(QMetaType::Double));
    // Unchanged editor text leaves the full double, not a value rounded through the editor's text.
    QCOMPARE(number.data().toDouble(), 0.000012345);

    line->setText(QStringLiteral("0.87901234"));
    delegate->setModelData(line, model, number);
    QCOMPARE(number.data().toDouble(), 0.87901234);
    // "-" is no number, so the cell keeps 0.87901234.
    line->setText(QStringLiteral("-"));
    delegate->setModelData(line, model, number);
    QCOMPARE(number.data().toDouble(), 0.87901234);
    editor.reset();

    // Text cells keep the ordinary text editor.
    const QModelIndex text = model->index(1, 4);
    editor.reset(delegate->createEditor(view->viewport(), option, text));
    line = qobject_cast<QLineEdit *>(editor.data());
    QVERIFY(line);
    delegate->setEditorData(line, text);
    QCOMPARE(line->text(), QStringLiteral("n/a"));
    line->setText(QStringLiteral("5"));
    // A text cell stays a text even when given digits.
    delegate->setModelData(line, model, text);
    QCOMPARE(text.data().userType(), int(QMetaType::QString));
    editor.reset();

    dialog.accept();
    // Saved in screen order; no sort ran since opening, so a stays first.
    QCOMPARE(readFile(databaseFile()), QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\r\n"
                                                  "a\tg\t1\t1\t0.87901234\r\n"
                                                  "b\tg\t1\t1\t5\r\n"));
}

void TestEditTable::notHeldWholeIsNotSaved_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("reason");

    // The phrase each warning must contain for its reason.
    const QString extra = QStringLiteral("more fields than the header");
    const QString after = QStringLiteral("lines after the empty line");
    const QString undecodable = QStringLiteral("no characters in the system's code page (UTF-8)");
    // Long has eight fields against six columns; rows are shown by Density, 0.6 and 0.879, then
    // Short.
    QTest::newRow("more fields than the header") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\tNote\r\n"
                                                               "benzene\tароматика\t6\t1.12\t0.8790\tx\r\n"
                                                               "Short\tпарафины\t5\r\n"
                                                               "Long\tолефины\t4\t1.1\t0.6\ty\tz1\tz2\r\n")
                                                 << QStringList{"Long", "benzene", "Short"} << extra;
    // The fifth field has no column, so it is no number cell either: the file's order stays.
    QTest::newRow("header narrower than the fifth field") << QByteArray("Name\tGroup\tCn\r\n"
                                                                        "b\tg\t2\tx\t5\r\n"
                                                                        "a\tg\t1\r\n")
                                                          << QStringList{"b", "a"} << extra;
    // Ghost, after the empty line, is not shown.
    QTest::newRow("lines after an empty line") << QByteArray("Name\tGroup\tCn\tSensitivity\tDensity\n"
                                                             "Toluene\tАроматика\t7\t1\t0.867\n"
                                                             "N-Hexane\tПАРАФИНЫ\t6\t1\t0.659\n"
                                                             "\n"
                                                             "Ghost\tолефины\t5\t1\t0.6\n")
                                               << QStringList{"N-Hexane", "Toluene"} << after;
    QByteArray tenRows("Name\tGroup\tCn\tSensitivity\tDensity\r\n");
    QStringList tenNames;
    // 13 rows with an empty line before c11, so only c1 to c10 are shown; their Densities 1 to 10
    // are numbers, so c10 sorts after c9, not after c1.
    for (int i = 1; i <= 13; ++i) {
        if (i == 11)
            tenRows += "\r\n";
        tenRows += "c" + QByteArray::number(i) + "\tg\t1\t1\t" + QByteArray::number(i) + "\r\n";
        if (i <= 10)
            tenNames << QStringLiteral("c%1").arg(i);
    }
    QTest::newRow("an empty line after row 10, then more rows") << tenRows << tenNames << after;
    // The empty first line ends the table before the header.
    QTest::newRow("first line empty, lines after it")
        << QByteArray("\r\nName\tGroup\r\nx\ty\r\n") << QStringList() << after;
    // A stray lead byte decodes to U+FFFD on its own line and does not swallow the next line's first letter.
    QTest::newRow("broken character stays on its line")
        << QByteArray("Name\r\nb\xd0\r\na\r\n") << QStringList{QStringLiteral("b\uFFFD"), "a"} << undecodable;
    // A lead byte with nothing after it becomes U+FFFD at the end of a.
    QTest::newRow("broken character at the end of the file")
        << QByteArray("Name\r\na\xd0") << QStringList{QStringLiteral("a\uFFFD")} << undecodable;
    // "ароматика" as a Windows-1251 system writes it.
    QTest::newRow("Windows-1251 bytes") << QByteArray(
                                               "Name\tGroup\r\nbenzene\t\xe0\xf0\xee\xec\xe0\xf2\xe8\xea\xe0\r\n")
                                        << QStringList{"benzene"} << undecodable;
}

void TestEditTable::notHeldWholeIsNotSaved()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, shown);
    QFETCH(QString, reason);
    // UTF-8 for the locale, so byte errors are judged against UTF-8, the name the warning gives.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(writeDatabase(file));

    WarningCatcher warnings;
    EditTable dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QCOMPARE(names(dialog), shown);
    // Nothing is said while the dialog is being built.
    QCOMPARE(warnings.texts, QStringList());
    // Told once the dialog is on screen.
    dialog.show();
    QTRY_COMPARE(warnings.texts.size(), 1);
    // Pass 0 checks the opening warning, then Add and OK raise a second with the same reason; pass
    // 1 checks that one and stops.
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(warnings.texts.at(i).contains(databaseFile()), qPrintable(warnings.texts.at(i)));
        QVERIFY2(warnings.texts.at(i).contains(reason), qPrintable(warnings.texts.at(i)));
        if (i == 1)
            break;
        button(dialog, "pushButton")->click();
        button(dialog, "pushButton_ok")->click();
        QCOMPARE(warnings.texts.size(), 2);
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(accepted.count(), 0);
    // The file keeps its bytes after the refused save.
    QCOMPARE(readFile(databaseFile()), file);

    // Cancel closes without a further warning and leaves the file and its folder as they were.
    button(dialog, "pushButton_cancel")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(warnings.texts.size(), 2);
    QCOMPARE(readFile(databaseFile()), file);
    QCOMPARE(filesBesideDatabase(), QStringList{QStringLiteral("corvale.dat")});
}

void TestEditTable::pipeIsNeitherReadNorSaved()
{
    QVERIFY(QDir().mkpath(QFileInfo(databaseFile()).absolutePath()));
    // A named pipe stands where the database file belongs.
    QCOMPARE(mkfifo(QFile::encodeName(databaseFile()).constData(), 0600), 0);

    WarningCatcher warnings;
    // Opening the pipe for reading would wait for a writer that never comes.
    EditTable dialog;
    // No columns: nothing was read from the pipe.
    QCOMPARE(tableView(dialog)->model()->columnCount(), 0);
    dialog.show();
    // One warning on show and one on OK, both saying the file was not read in full.
    QTRY_COMPARE(warnings.texts.size(), 1);
    button(dialog, "pushButton_ok")->click();
    QCOMPARE(warnings.texts.size(), 2);
    for (const QString &text : warnings.texts) {
        QVERIFY2(text.contains(databaseFile()), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("not read in full")), qPrintable(text));
    }
    QVERIFY(dialog.isVisible());
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(databaseFile()).constData(), &status), 0);
    // Still a pipe: the save did not replace it.
    QVERIFY(S_ISFIFO(status.st_mode));
}

void TestEditTable::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("no room") << 0;
    // Room for one or two 4096-byte blocks, less than the file, so the write fails partway.
    QTest::newRow("room for one block") << 4096;
    QTest::newRow("room for two blocks") << 8192;
}

void TestEditTable::fullDiskKeepsOldFile()
{
    QFETCH(int, room);
    // The example database from the source tree.
    const QByteArray old = readFile(QStringLiteral(CORVALE_SOURCE_DIR "/examples/corvale.dat"));
    // Smaller than the save file's buffer, so that every byte waits in it until the file is committed.
    QVERIFY(old.size() > room && old.size() < 16 * 1024);
    QVERIFY(writeDatabase(old));

    WarningCatcher warnings;
    EditTable dialog;
    QAbstractItemModel *model = tableView(dialog)->model();
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("edited")));
    dialog.show();
    {
        // A file size limit of room bytes while OK is clicked.
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.active);
        button(dialog, "pushButton_ok")->click();
    }
    // The old bytes are kept and one warning names the file.
    QCOMPARE(readFile(databaseFile()), old);
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY2(warnings.texts.first().contains(databaseFile()), qPrintable(warnings.texts.first()));
    // The cause too, not just that something failed.
    QVERIFY2(warnings.texts.first().contains(QString::fromLocal8Bit(strerror(EFBIG))),
             qPrintable(warnings.texts.first()));
    QVERIFY(dialog.isVisible());
    // The edit is still in the table.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("edited"));
    // No temporary file is left beside the database.
    QCOMPARE(filesBesideDatabase(), QStringList{QStringLiteral("corvale.dat")});

    // With room again, the same edits are saved.
    button(dialog, "pushButton_ok")->click();
    // No new warning: outside the limit's block the same OK succeeds and closes the dialog.
    QCOMPARE(warnings.texts.size(), 1);
    QVERIFY(!dialog.isVisible());
    const QByteArray saved = readFile(databaseFile());
    // The example's header is kept and the edited name starts a line.
    QVERIFY(saved.startsWith("Component\tGroup\t"));
    QVERIFY(saved.contains("\r\nedited\t"));
    // As many lines as before: the save dropped and added none.
    QCOMPARE(saved.count('\n'), old.count('\n'));
}

void TestEditTable::rowLimit_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("as many lines as the limit") << int(maxDatabaseRows);
    QTest::newRow("one line beyond") << int(maxDatabaseRows) + 1;
}

// The lines up to the limit are shown; a file with more is not saved over.
void TestEditTable::rowLimit()
{
    QFETCH(int, lines);
    // Whole when the file's lines fit within the limit.
    const bool whole = lines <= maxDatabaseRows;
    QByteArray file("Name\r\n");
    for (int i = 0; i < lines; ++i)
        file += "n" + QByteArray::number(i) + "\r\n";
    QVERIFY(writeDatabase(file));

    WarningCatcher warnings;
    EditTable dialog;
    const QAbstractItemModel *model = tableView(dialog)->model();
    // Either way exactly maxDatabaseRows rows are shown; with one column there is no fifth field
    // to sort by, so the last is "n" followed by maxDatabaseRows - 1.
    QCOMPARE(model->rowCount(), int(maxDatabaseRows));
    QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(), QStringLiteral("n%1").arg(maxDatabaseRows - 1));
    dialog.show();
    if (whole) {
        // Gives a pending opening warning its chance; none may come.
        QCoreApplication::processEvents();
        QCOMPARE(warnings.texts, QStringList());
    } else {
        QTRY_COMPARE(warnings.texts.size(), 1);
        QVERIFY2(warnings.texts.first().contains(QLatin1String("not read in full")),
                 qPrintable(warnings.texts.first()));
    }
    button(dialog, "pushButton_ok")->click();
    // Whole: OK saves silently and closes; beyond the limit: OK warns again and the dialog stays.
    QCOMPARE(warnings.texts.size(), whole ? 0 : 2);
    QCOMPARE(dialog.isVisible(), !whole);
    // Unchanged either way: the whole file is written back byte for byte, the longer one not at
    // all.
    QCOMPARE(readFile(databaseFile()), file);
}

void TestEditTable::openingWithoutMemoryWarns()
{
#ifdef CORVALE_LITTLE_ROOM
    // A million cells want some hundred megabytes; the editor is given 64.
    const QByteArray file = manyRows(100000, 10, 1);
    QVERIFY(writeDatabase(file));
    const QString path = databaseFile();
    // 100,000 rows of 10 fields are loaded in a child given 64 << 20 bytes, 64 MiB; the lambda's
    // checks run there.
    const ChildOutcome outcome = runWithLittleRoom(64 << 20, [&path] {
        QStringList texts;
        bool editorShown = false;
        QTimer poll;
        // Answers any message box and rejects the editor if it appears, so run() cannot block.
        QObject::connect(&poll, &QTimer::timeout, [&texts, &editorShown] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts << box->text();
                box->accept();
            } else if (auto *editor = qobject_cast<EditTable *>(modal)) {
                editorShown = true;
                editor->reject();
            }
        });
        poll.start(10);
        // Opens the editor through its static entry point, without a parent.
        EditTable::run(nullptr);
        if (editorShown)
            return QByteArray("the editor was shown");
        if (texts.size() != 1)
            return "warnings: " + texts.join(QLatin1String(" | ")).toUtf8();
        // The warning must speak of memory and name the database file.
        if (!texts.first().contains(QLatin1String("not enough memory")) || !texts.first().contains(path))
            return "the warning: " + texts.first().toUtf8();
        return QByteArray();
    });
    QVERIFY2(outcome.exited, "the child crashed");
    QCOMPARE(outcome.report, QByteArray());
    // The failed opening left the file as it was.
    QCOMPARE(readFile(databaseFile()), file);
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

// A header click, Add and OK without the memory they need: each warns, and the table and the file stay as they were;
// with the memory back, the same dialog adds and saves.
void TestEditTable::actionsWithoutMemoryLeaveTableAsItWas()
{
#ifdef CORVALE_LITTLE_ROOM
    const int rows = 20000;
    // 20,000 rows of 30-digit fields; the opening sort by field 4 ascending puts n19999, with the
    // smallest value 1, first.
    const QByteArray file = manyRows(rows, 10, 30);
    QVERIFY(writeDatabase(file));
    WarningCatcher warnings;
    EditTable dialog;
    dialog.show();
    QCoreApplication::processEvents();
    QTableView *view = tableView(dialog);
    const QAbstractItemModel *model = view->model();
    const auto firstName = [model] { return model->index(0, 0).data().toString(); };
    const QString first = QStringLiteral("n%1").arg(rows - 1);
    QCOMPARE(firstName(), first);
    // The child gets 4 << 20 bytes, 4 MiB, and the three actions run there.
    const ChildOutcome outcome = runWithLittleRoom(4 << 20, [&] {
        QByteArray failed;
        // The click must warn, leave n19999 first and clear the sort indicator to -1.
        view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        if (!waitForWarnings(warnings, 1) || !warnings.texts.last().contains(QLatin1String("could not be sorted")) ||
            firstName() != first || view->horizontalHeader()->sortIndicatorSection() != -1)
            failed += "sort; ";
        // Add warns and adds no row.
        button(dialog, "pushButton")->click();
        if (!waitForWarnings(warnings, 2) || !warnings.texts.last().contains(QLatin1String("could not be added")) ||
            model->rowCount() != rows)
            failed += "add; ";
        // OK warns and the dialog stays open.
        button(dialog, "pushButton_ok")->click();
        if (!waitForWarnings(warnings, 3) || !warnings.texts.last().contains(QLatin1String("not enough memory")) ||
            !dialog.isVisible())
            failed += "ok; ";
        // With the limit lifted, the file must still hold its old bytes.
        if (!liftAddressSpaceLimit() || readFile(databaseFile()) != file)
            failed += "file changed; ";
        button(dialog, "pushButton")->click();
        button(dialog, "pushButton_ok")->click();
        const QByteArray saved = readFile(databaseFile());
        // Add and OK now succeed with no new warning: the header, 20,000 rows and the added row
        // make 20,002 line ends, the last row being ten empty fields, nine tabs.
        if (dialog.isVisible() || warnings.texts.size() != 3 || saved.count('\n') != rows + 2 ||
            !saved.endsWith("\r\n\t\t\t\t\t\t\t\t\t\r\n"))
            failed += "with the memory back";
        return failed;
    });
    QVERIFY2(outcome.exited, "the child crashed");
    QCOMPARE(outcome.report, QByteArray());
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

void TestEditTable::catalogue_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    const QStringList editor{
        "Some characters cannot be written in the system's code page (%1).",
        "The folder %1 cannot be created.",
        "The file was not read in full, so saving it would lose the rest of it.",
        "The component database was not saved to\n%1\n\n%2",
        "The print-out could not be written to the temporary folder\n%1\n\n%2",
        "There is not enough memory to make the print-out.",
        "The component database\n%1\nwill not be saved over, because this table does not hold all of it.\n\n%2",
        "Some bytes of the file are no characters in the system's code page (%1); saving would replace them.",
        "The file has lines after the empty line that ends the table; saving would lose them.",
        "Some lines have more fields than the header has columns; saving would lose the extra fields.",
        "There was not enough memory to load it.",
        "There was not enough memory to write it.",
        "The database editor could not be opened: there is not enough memory to load the component database\n%1",
        "The row could not be added: there is not enough memory.",
        "The row could not be deleted: there is not enough memory.",
        "The table could not be sorted: there is not enough memory.",
    };
    // Each row is named after the first 40 characters of its source, line breaks made spaces, so
    // the names stay on one line.
    for (const QString &source : editor)
        QTest::addRow("EditTable %s", qPrintable(source.left(40).replace(QLatin1Char('\n'), QLatin1Char(' '))))
            << "EditTable" << source;
    // The main dialog's texts, under the Corvale context.
    QTest::newRow("Corvale report title") << "Corvale"
                                          << "Report";
    QTest::newRow("Corvale report not written") << "Corvale"
                                                << "The report could not be written to the folder %1.";
    QTest::newRow("Corvale report out of memory") << "Corvale"
                                                  << "There is not enough memory to make the report.";
    QTest::newRow("Corvale results out of memory")
        << "Corvale"
        << "There is not enough memory to calculate and show the results. The chromatogram list and the results stay "
           "as they were.";
    QTest::newRow("Corvale names in all") << "Corvale"
                                          << "%1 in all, the first %2: ";
}

void TestEditTable::catalogue()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QTranslator russian;
    // The Russian catalogue built into the resources.
    QVERIFY(russian.load(QStringLiteral(":/corvale_ru")));
    // Looked up by context and source text.
    const QString translation = russian.translate(context.toUtf8().constData(), source.toUtf8().constData());
    // An empty result means the catalogue has no translation for this text.
    QVERIFY2(!translation.isEmpty(), qPrintable(source));
    QVERIFY(translation != source);
    // Every place-holder of the source, so that the file names and reasons still reach the user.
    for (const char *marker : {"%1", "%2"})
        QCOMPARE(translation.contains(QLatin1String(marker)), source.contains(QLatin1String(marker)));
}

void TestEditTable::warningsInRussian_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("warnings");
    // A line with an extra field and a broken byte: two reasons not to save, a warning on opening
    // and another on OK.
    QTest::newRow("on opening and on OK, two reasons") << QByteArray("Name\tGroup\r\na\tb\tc\r\nb\xd0\r\n") << "" << 2;
    QTest::newRow("lines after the end") << QByteArray("Name\r\na\r\n\r\nb\r\n") << "" << 2;
    // A pipe stands in the file's place.
    QTest::newRow("not read in full") << QByteArray() << "pipe" << 2;
    // A plain file in the folder's place: no opening warning, one on OK.
    QTest::newRow("folder cannot be created") << QByteArray() << "file" << 1;
}

void TestEditTable::warningsInRussian()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, obstacle);
    QFETCH(int, warnings);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QString appFolder = QFileInfo(databaseFile()).absolutePath();
    if (obstacle == QLatin1String("pipe")) {
        QVERIFY(QDir().mkpath(appFolder));
        QCOMPARE(mkfifo(QFile::encodeName(databaseFile()).constData(), 0600), 0);
    } else if (obstacle == QLatin1String("file")) {
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/Merivex")));
        QFile plain(appFolder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(writeDatabase(file));
    }
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(":/corvale_ru")));
    // The editor's texts come out in Russian while russian lives; its destructor removes it from
    // the application.
    QVERIFY(QCoreApplication::installTranslator(&russian));

    WarningCatcher catcher;
    EditTable dialog;
    dialog.show();
    // Waits for the opening warning before OK.
    if (warnings == 2)
        QTRY_COMPARE(catcher.texts.size(), 1);
    button(dialog, "pushButton_ok")->click();
    QCOMPARE(catcher.texts.size(), warnings);
    for (QString text : catcher.texts) {
        QVERIFY2(text.contains(databaseFile()), qPrintable(text));
        // Without the file names and the code page's name, not a Latin letter is left.
        text.remove(databaseFile()).remove(appFolder).remove(QLatin1String("UTF-8"));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
        // At least four Cyrillic letters in a row, so the text is Russian and not merely empty.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[а-яА-Я]{4}"))), qPrintable(text));
    }
}

CORVALE_GUI_TEST_MAIN(TestEditTable)

#include "tst_edittable.moc"
