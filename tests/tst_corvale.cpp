// The main dialog: its form and languages, the results display, the list commands and the highlighting.

#include "corvale.h"
#include "databasefixture.h"
#include "fixturefile.h"
#include "guitestmain.h"
#include "littleroom.h"
#include "modaldriver.h"
#include "peakfixture.h"
#include "resultsdisplay.h"
#include "ui_corvale.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace {

// Labels that the tests expect in column 0 of the two sum rows of tableResults. kGroups is the
// order the tests expect for the six group columns of t1 to t3, between "Группа" and "Сумма", and
// for rows 0 to 5 of t5.
const QString kSumIdentified = QStringLiteral("Сумма определенных");
const QString kSumUnidentified = QStringLiteral("Сумма неопределенных");
const QStringList kGroups = {QStringLiteral("парафины"), QStringLiteral("изопарафины"), QStringLiteral("ароматика"),
                             QStringLiteral("нафтены"),  QStringLiteral("олефины"),     QStringLiteral("оксигенаты")};

// The rich-text documents of the two top labels, as the form holds them.
QString richDocument(const QString &paragraph)
{
    // The markup has to match the form's label text character for character. catalogue() looks up
    // kTitleSource and kLinkSource by their exact source text, and formTexts compares the label
    // text whole, so a changed space or style attribute here makes both fail.
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                          "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                          "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
                          "p, li { white-space: pre-wrap; }\n"
                          "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:8.25pt; "
                          "font-weight:400; font-style:normal;\">\n"
                          "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                          "-qt-block-indent:0; text-indent:0px;\">") +
           paragraph + QStringLiteral("</p></body></html>");
}

// The English title span carries its own font-size of 8pt, while the Russian one does not.
// titleAndLink relies on this difference: 8.0 points in English and the body's 8.25 points in
// Russian.
const QString kTitleSource = richDocument(
    QStringLiteral("<span style=\" font-size:8pt; font-weight:600;\">Corvale calculation for Vantaro</span>"));
const QString kTitleRussian = richDocument(
    QStringLiteral("<span style=\" font-weight:600;\">Дополнительный расчет \"Corvale\" для программы Vantaro</span>"));
// This is both the target and the visible text of the only link in label_url. The links test
// expects the recorder to receive exactly this URL when the link is activated.
const QString kMakerSite = QStringLiteral("http://www.merivex.ru");
// The same rich text is expected in both languages because the catalogue holds this source without
// a translation, which catalogue_data lists with an empty translation.
const QString kLinkSource = richDocument(QStringLiteral("<a href=\"http://www.merivex.ru\"><span style=\" "
                                                        "text-decoration: underline; color:#0000ff;\">"
                                                        "http://www.merivex.ru</span></a>"));

// Texts of a cell row, "<none>" where the row has no cell.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem *item = table->item(row, column);
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// This works like rowTexts but reads the horizontal header items, so headerLabels can tell a
// missing header item from an empty label.
QStringList labelsOf(const QTableWidget *table)
{
    QStringList labels;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem *item = table->horizontalHeaderItem(column);
        labels << (item ? item->text() : QStringLiteral("<none>"));
    }
    return labels;
}

// The links of a rich text, in order: (target, text).
QList<QPair<QString, QString>> linksOf(const QString &html)
{
    // The HTML is parsed through QTextDocument, so the comparisons see decoded targets and texts.
    // For example, an href of "&lt;b&gt;" comes back as "<b>", which is what the status-line tests
    // need when they check escaping.
    QTextDocument document;
    document.setHtml(html);
    QList<QPair<QString, QString>> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                links << qMakePair(fragment.charFormat().anchorHref(), fragment.text());
        }
    }
    return links;
}

// Pictures compared as the screen gets them, premultiplied.
QImage pictureOf(const QIcon &icon)
{
    // The icon is asked for at 24 x 24, the size formGridButtons requires of each resource. Both
    // sides are converted to the same premultiplied format so that QImage equality compares
    // pixels, not formats.
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A resource is loaded at its own size. The caller checks that size before comparing, because a
// mismatch would make the comparison with the 24 x 24 icon fail.
QImage pictureOf(const QString &resource)
{
    return QImage(resource).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Returns what a reader of the label sees: tags are dropped and entities decoded, so "&amp;" reads
// as "&".
QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Everything a refresh puts on screen, as text: the cells of the eight tables, the status line, its icon and the
// identified sums that the report reads.
QStringList shownResults(const Corvale *d)
{
    // Takes a snapshot of everything a refresh writes, so the out-of-memory tests can compare
    // before and after. Each table adds its object name and row count ahead of its rows, so a lost
    // or extra row shows up even when the remaining rows match.
    const Ui_CorvaleClass &ui = *d->ui;
    QStringList shown;
    for (const QTableWidget *table : {ui.chmWidget, ui.tableResults, ui.t1, ui.t2, ui.t3, ui.t4, ui.t5, ui.t6}) {
        shown << QStringLiteral("%1: %2 rows").arg(table->objectName()).arg(table->rowCount());
        for (int row = 0; row < table->rowCount(); ++row)
            shown << rowTexts(table, row).join(QLatin1Char('|'));
    }
    // The hidden state of the icon and the two identified sums are included as well, because a
    // refresh sets them apart from the cells.
    shown << ui.lblStatus->text() << (ui.lblIconStatus->isHidden() ? "icon hidden" : "icon shown")
          << QString::number(d->identifiedMassSum) << QString::number(d->identifiedVolSum);
    return shown;
}

// The status line of the given names, as the dialog shows it in Russian, all of them as links after the tally.
QString russianStatus(const QStringList &names, const QString &tally = QString())
{
    // The names go into the markup unescaped. This matches the dialog's own output only because
    // the names from unknownNames contain no characters that HTML escapes.
    QStringList links;
    for (const QString &name : names)
        links << QStringLiteral("<a href=\"%1\">%1</a>").arg(name);
    // There is no space after the colon in the Russian prefix. For example, the names {"a (1)"}
    // with an empty tally give "Не найденные компоненты:<a href=\"a (1)\">a (1)</a>".
    return QStringLiteral("Не найденные компоненты:") + tally + links.join(QStringLiteral(", "));
}

// Names of distinctUnknownPeaks as the status line lists them, from the first.
QStringList unknownNames(int count)
{
    // The index is padded to six decimal digits with zeros, and the second number is 100 plus the
    // index. For i = 7 this gives "unknown 000007 (107)". statusLineNamesAtMost compares the
    // analysis's notFound list with these names, so they must follow distinctUnknownPeaks exactly.
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("unknown %1 (%2)").arg(i, 6, 10, QLatin1Char('0')).arg(100 + i);
    return names;
}

// Result rows that a Recalc under little room has no room for: far more than kLittleRoom holds, and within the
// rows that the calculation lets a refresh have.
const int kManyNames = 15000;
// 16 << 20 is 16,777,216 bytes (16 MiB). This is the limit given to runWithLittleRoom for the
// child process in which the failing Recalc or Add runs.
const qint64 kLittleRoom = 16 << 20;
// The tests only check that the warning starts with this text, so the dialog may add more after
// it.
const QString kOutOfMemory = QStringLiteral("Недостаточно памяти, чтобы рассчитать и показать результаты.");

} // namespace

// Each private slot is run by QtTest as one test function, and each "_data" slot supplies the rows
// of the slot with the same name. init and cleanup run around every test function, so each one
// gets a fresh scratch folder, the default database and no dialog.
class TestCorvale : public QObject
{
    Q_OBJECT

public:
    // dataHome is read once from XDG_DATA_HOME. writeDefaultDatabase writes the database file
    // below it. The tests that rewrite the database and then expect new groups after Recalc show
    // that the dialog reads from the same place.
    TestCorvale()
        : dataHome(qEnvironmentVariable("XDG_DATA_HOME"))
    {}

private slots:
    void init();
    void cleanup();

    void formWidgets_data();
    void formWidgets();
    void formGridButtons_data();
    void formGridButtons();
    void formSettings();
    void formTabs();
    void formTexts_data();
    void formTexts();
    void titleAndLink();
    void headerLabels_data();
    void headerLabels();
    void languageButtons();
    void catalogue_data();
    void catalogue();
    void englishCatalogueIsEmpty();
    void frameworkCatalogueBesideProgram();
    void styleSheetAndBackground();

    void emptyRefresh();
    void singleChromatogram();
    void singleChromatogramGroupTables();
    void statusLineEscapesNames();
    void notFoundFunctions();
    void notFoundStatus_data();
    void notFoundStatus();
    void statusLineNamesAtMost_data();
    void statusLineNamesAtMost();
    void twoChromatograms();
    void unreadableChromatogramStaysListed();
    void refreshReplacesEverything();
    void componentOrder_data();
    void componentOrder();

    void addFiles();
    void addCancelledStillRefreshes();
    void addSamePathKeepsOneRow();
    void needsSelection_data();
    void needsSelection();
    void openSelected();
    void openRelativePath();
    void removeSelected();
    void removeLast();
    void removeDropsVanishedFiles();
    void recalcRereadsDatabase();
    void links();

    void highlight_data();
    void highlight();
    void highlightGroupAfterCarbon();
    void highlightSkipsLastRow();
    void highlightWithoutCurrentRow();
    void highlightSingleRowTable();
    void highlightMovesNoRow_data();
    void highlightMovesNoRow();
    void refreshLeavesNoHighlight_data();
    void refreshLeavesNoHighlight();

    void destructorRemovesReportFiles();

    void recalcOutOfMemoryKeepsResults();
    void addOutOfMemoryKeepsList();

private:
    // Gives a path inside the current test function's temporary folder. It is only valid after
    // init has created scratchDir.
    QString scratch(const QString &name) const { return scratchDir->filePath(name); }
    void writeDefaultDatabase(const QString &hexaneGroup = QStringLiteral("парафины"));
    void writeSingle(const QString &path, const QString &sample = QStringLiteral("Single"));
    void writeRunA(const QString &path);
    void writeRunB(const QString &path);
    Corvale *makeDialog();

    QString dataHome;
    // Replaced in init before each test function. Replacing it destroys the previous
    // QTemporaryDir, which removes that folder together with the chromatograms and reports written
    // into it.
    QScopedPointer<QTemporaryDir> scratchDir;
    // Owns the dialog made by makeDialog. Resetting it, in cleanup or inside a test, runs the
    // destructor that destructorRemovesReportFiles and languageButtons check.
    QScopedPointer<Corvale> dialog;
    // Watches the file, http and https schemes. The tests read its urls list to see what the
    // dialog asked to open: a chromatogram file for Open, or the maker's site from label_url.
    UrlCatcher recorder{{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}};
};

void TestCorvale::init()
{
    // A fresh folder for each test function, so files written by one test cannot be found by the
    // next.
    scratchDir.reset(new QTemporaryDir);
    QVERIFY(scratchDir->isValid());
    // Several tests rewrite the database with hexane as "изопарафины", so every test starts again
    // from the default where hexane is "парафины".
    writeDefaultDatabase();
    // URLs caught in an earlier test function must not count in the next one's checks.
    recorder.urls.clear();
}

void TestCorvale::cleanup()
{
    // The dialog goes first, while the scratch folder still exists, so its destructor can remove
    // its report files and translators.
    dialog.reset();
    // openRelativePath changes the current folder to the scratch folder, which init later
    // discards. Going back to the program folder keeps relative paths in later tests from
    // resolving into a removed folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void TestCorvale::writeDefaultDatabase(const QString &hexaneGroup)
{
    // Name, Group, Cn, Sensitivity, Density, MolarMass, Pressure, OctaneNum, OctaneMotNum
    const QList<QStringList> rows = {
        {QStringLiteral("Hexane"), hexaneGroup, "6", "1", "0.5", "60", "20", "25", "26"},
        {QStringLiteral("Benzene"), QStringLiteral("ароматика"), "6", "1", "0.4", "50", "10", "100", "90"},
        {QStringLiteral("Toluene"), QStringLiteral("ароматика"), "7", "1", "0.4", "100", "5", "110", "100"},
        {QStringLiteral("Xylene"), QStringLiteral("ароматика"), "8", "1", "0.4", "100", "5", "120", "110"},
        {QStringLiteral("Octane"), QStringLiteral("парафины"), "8", "1", "0.7", "114", "2", "0", "0"},
    };
    // Every sensitivity is 1, so in writeSingle the mass per cent follow the areas directly. The
    // database is written in the locale codec, which must carry the Cyrillic group names so that
    // the results show them as written here. A QVERIFY failure here only returns from this helper,
    // and the calling test goes on.
    QVERIFY(writeDatabase(databasePathUnder(dataHome), databaseHeader(), rows, QTextCodec::codecForLocale()));
}

// One run: ZSen hexane 250, benzene 100, toluene 50 and 50 for each of the two peaks the database lacks
// (62.5 times the default factor 0.8): total 500, so the mass per cent are 50, 20, 10, 10 and 10.
void TestCorvale::writeSingle(const QString &path, const QString &sample)
{
    // The peak names come in mixed case ("Hexane", "benzene", "TOLUENE"), yet they match the
    // database, and singleChromatogram expects them in lower case. "Mystery<&>\"" exercises HTML
    // escaping in the status line. The nameless peak with no index text appears as "? неизвестный
    // 1" with index "0".
    const QVector<FixturePeak> peaks = {
        {QStringLiteral("Hexane"), 10, 250, QStringLiteral("600"), 1},
        {QStringLiteral("benzene"), 20, 100, QStringLiteral("650.5"), 0},
        {QStringLiteral("TOLUENE"), 30, 50, QStringLiteral("700"), 0},
        {QStringLiteral("Mystery<&>\""), 40, 62.5f, QStringLiteral("750"), 0},
        {QString(), 46, 62.5f, QString(), 0},
    };
    // A failed write is recorded against the running test, but it only returns from this helper.
    QVERIFY(writeFixtureChromatogram(path, sample, peaks));
}

// Two runs with mean areas hexane 250, benzene 150, toluene 50, xylene 50 (total 500); the spreads are
// 4, 8, 2 and 0, which make 0.8, 1.6, 0.4 and 0 per cent. Toluene and xylene both have the mean time 30.
void TestCorvale::writeRunA(const QString &path)
{
    // Run A lists xylene at 28 before toluene at 30, and run B lists toluene at 30 before xylene
    // at 32. Both means are therefore 30, and the peaks are matched across runs by name, not by
    // position.
    const QVector<FixturePeak> peaks = {
        {QStringLiteral("hexane"), 10, 248, QString(), 0},
        {QStringLiteral("benzene"), 20, 146, QString(), 0},
        {QStringLiteral("xylene"), 28, 50, QString(), 0},
        {QStringLiteral("toluene"), 30, 49, QString(), 0},
    };
    QVERIFY(writeFixtureChromatogram(path, QStringLiteral("Sample A"), peaks));
}

// The means across the two runs are hexane (248 + 252) / 2 = 250, benzene (146 + 154) / 2 = 150,
// toluene (49 + 51) / 2 = 50 and xylene 50.
void TestCorvale::writeRunB(const QString &path)
{
    const QVector<FixturePeak> peaks = {
        {QStringLiteral("hexane"), 10, 252, QString(), 0},
        {QStringLiteral("benzene"), 20, 154, QString(), 0},
        {QStringLiteral("toluene"), 30, 51, QString(), 0},
        {QStringLiteral("xylene"), 32, 50, QString(), 0},
    };
    // The Cyrillic sample text checks that chmWidget shows non-Latin text. Its file "b.stg" is
    // expected in the second list row even when it is added first.
    QVERIFY(writeFixtureChromatogram(path, QStringLiteral("Проба Б"), peaks));
}

Corvale *TestCorvale::makeDialog()
{
    // Resetting destroys any earlier dialog first. The raw pointer returned stays owned by the
    // dialog member and is invalid after cleanup.
    dialog.reset(new Corvale);
    return dialog.data();
}

// ---------------------------------------------------------------------------------------------------- form

void TestCorvale::formWidgets_data()
{
    // position is the item's index in the container layout. When the container is "splitter", it
    // is the widget's index in the QSplitter instead.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("position");

    // Positions 1 and 6 of horizontalLayout_top are skipped here. They hold the two spacers that
    // formSettings checks.
    const QList<std::tuple<const char *, const char *, const char *, int>> rows = {
        {"horizontalLayout_top", "QHBoxLayout", "verticalLayout", 0},
        {"label_3", "QLabel", "horizontalLayout_top", 0},
        {"label_ver", "QLabel", "horizontalLayout_top", 2},
        {"label_url", "QLabel", "horizontalLayout_top", 3},
        {"pb_En", "QPushButton", "horizontalLayout_top", 4},
        {"pb_Ru", "QPushButton", "horizontalLayout_top", 5},
        {"pb_Settings", "QPushButton", "horizontalLayout_top", 7},
        {"line", "QFrame", "verticalLayout", 1},
        {"label", "QLabel", "verticalLayout", 2},
        {"horizontalLayout", "QHBoxLayout", "verticalLayout", 3},
        {"chmWidget", "QTableWidget", "horizontalLayout", 0},
        {"gridLayout", "QGridLayout", "horizontalLayout", 1},
        {"label_2", "QLabel", "verticalLayout", 4},
        {"splitter", "QSplitter", "verticalLayout", 5},
        {"tableResults", "QTableWidget", "splitter", 0},
        {"tabWidget", "QTabWidget", "splitter", 1},
        {"t1", "QTableWidget", "horizontalLayout_2", 0},
        {"t2", "QTableWidget", "horizontalLayout_3", 0},
        {"t3", "QTableWidget", "horizontalLayout_4", 0},
        {"t4", "QTableWidget", "horizontalLayout_5", 0},
        {"t5", "QTableWidget", "horizontalLayout_6", 0},
        {"t6", "QTableWidget", "horizontalLayout_7", 0},
        {"statusLayout", "QHBoxLayout", "verticalLayout", 6},
        {"lblIconStatus", "QLabel", "statusLayout", 0},
        {"lblStatus", "QLabel", "statusLayout", 1},
    };
    // Each row is named after its object name, so a failure names the widget or layout concerned.
    for (const auto &row : rows)
        QTest::newRow(std::get<0>(row)) << QString::fromLatin1(std::get<0>(row))
                                        << QString::fromLatin1(std::get<1>(row))
                                        << QString::fromLatin1(std::get<2>(row)) << std::get<3>(row);
}

void TestCorvale::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, container);
    QFETCH(int, position);

    Corvale *d = makeDialog();
    // The dialog-wide checks repeat for every data row, because each row builds its own dialog.
    QCOMPARE(d->objectName(), QStringLiteral("CorvaleClass"));
    QCOMPARE(d->layout()->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(d->layout()->spacing(), 6);
    QCOMPARE(d->layout()->contentsMargins(), QMargins(11, 11, 11, 11));

    // findChild searches recursively and also finds layouts, since they are QObjects with object
    // names.
    QObject *object = d->findChild<QObject *>(name);
    QVERIFY2(object, qPrintable(name));
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);

    // A QSplitter is not a QLayout, so its children are located with QSplitter::indexOf rather
    // than itemAt.
    if (container == QLatin1String("splitter")) {
        QCOMPARE(d->ui->splitter->indexOf(qobject_cast<QWidget *>(object)), position);
        return;
    }
    QLayout *layout = d->findChild<QLayout *>(container);
    QVERIFY(layout);
    QLayoutItem *item = layout->itemAt(position);
    QVERIFY(item);
    // A layout item holds either a widget or a nested layout. The row can name either kind.
    QVERIFY(item->widget() == object || item->layout() == object);
    // Widgets outside the tab pages and the splitter belong to the dialog itself.
    if (QWidget *widget = qobject_cast<QWidget *>(object)) {
        // Widgets in the tab-page layouts horizontalLayout_2 to horizontalLayout_7 belong to their
        // tab pages, so they are skipped. horizontalLayout_top shares that prefix, so it is named
        // separately so that its widgets are still checked.
        if (!container.startsWith(QLatin1String("horizontalLayout_")) ||
            container == QLatin1String("horizontalLayout_top"))
            QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(d));
    }
}

void TestCorvale::formGridButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("icon");

    // Rows give the grid cell and icon resource of each button. pb_Del and pb_Report are expected
    // to show the same report.png picture.
    QTest::newRow("pb_Add") << "pb_Add" << 0 << 0 << ":/Resources/plus.png";
    QTest::newRow("pb_Recalc") << "pb_Recalc" << 0 << 1 << ":/Resources/icon-settings.png";
    QTest::newRow("pb_Del") << "pb_Del" << 1 << 0 << ":/Resources/report.png";
    QTest::newRow("pb_Report") << "pb_Report" << 1 << 1 << ":/Resources/report.png";
    QTest::newRow("pb_DelAll") << "pb_DelAll" << 2 << 0 << ":/Resources/minus.png";
    QTest::newRow("pb_EditTable") << "pb_EditTable" << 2 << 1 << ":/Resources/table.png";
}

void TestCorvale::formGridButtons()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, icon);

    Corvale *d = makeDialog();
    QPushButton *button = d->findChild<QPushButton *>(name);
    QVERIFY(button);
    // The six grid buttons carry the dynamic property "mainbtn" set to true. formSettings checks
    // that the language and settings buttons do not have it.
    QCOMPARE(button->property("mainbtn"), QVariant(true));
    QGridLayout *grid = d->ui->gridLayout;
    QCOMPARE(grid->spacing(), 6);
    const int index = grid->indexOf(button);
    QVERIFY(index >= 0);
    int r, c, rowSpan, columnSpan;
    // getItemPosition also returns the spans, and both must be 1 so that no button stretches over
    // a neighbouring cell.
    grid->getItemPosition(index, &r, &c, &rowSpan, &columnSpan);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
    QCOMPARE(rowSpan, 1);
    QCOMPARE(columnSpan, 1);

    // The icon shows the picture of its resource.
    const QImage expected = pictureOf(icon);
    QVERIFY(!expected.isNull());
    // The resource itself must be 24 x 24, the size at which pictureOf renders the icon, so the
    // two images compare without scaling.
    QCOMPARE(expected.size(), QSize(24, 24));
    QCOMPARE(pictureOf(button->icon()), expected);
}

void TestCorvale::formSettings()
{
    Corvale *d = makeDialog();
    const Ui_CorvaleClass &ui = *d->ui;

    QCOMPARE(ui.horizontalLayout_top->spacing(), 2);
    QCOMPARE(ui.horizontalLayout_top->contentsMargins().top(), 5);
    QCOMPARE(ui.label_3->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.label_3->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(ui.label_ver->margin(), 4);
    // The mask keeps only the alignment bits. Qt::AlignTrailing has the same value as
    // Qt::AlignRight, so the expected value is right alignment with vertical centring.
    QCOMPARE(ui.label_url->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
             Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    // With openExternalLinks off, clicking a link only emits linkActivated. The links test relies
    // on this: the dialog routes the maker's link to the desktop services and ignores the names in
    // the status line.
    QVERIFY(!ui.label_url->openExternalLinks());
    QVERIFY(!ui.lblStatus->openExternalLinks());

    // The two spacers of the top row.
    for (int index : {1, 6}) {
        // Indices 1 and 6 are the gaps left between widget positions in formWidgets_data.
        QSpacerItem *spacer = ui.horizontalLayout_top->itemAt(index)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(30, 20));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }

    // The language buttons are fixed at 25 x 25, show only an icon, and are checkable.
    // languageButtons relies on the checked state to show which language is active.
    for (QPushButton *button : {ui.pb_En, ui.pb_Ru}) {
        QCOMPARE(button->minimumSize(), QSize(25, 25));
        QCOMPARE(button->maximumSize(), QSize(25, 25));
        QVERIFY(button->isCheckable());
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->property("mainbtn").isNull());
    }
    QCOMPARE(pictureOf(ui.pb_En->icon()), pictureOf(QStringLiteral(":/Resources/en.png")));
    QCOMPARE(pictureOf(ui.pb_Ru->icon()), pictureOf(QStringLiteral(":/Resources/ru.png")));
    // The settings button has neither an icon nor the "mainbtn" property, unlike the six grid
    // buttons.
    QVERIFY(ui.pb_Settings->icon().isNull());
    QVERIFY(ui.pb_Settings->property("mainbtn").isNull());

    QCOMPARE(ui.line->frameShape(), QFrame::HLine);
    QCOMPARE(ui.line->frameShadow(), QFrame::Plain);
    QCOMPARE(ui.line->lineWidth(), 1);
    QCOMPARE(ui.line->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.line->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    QCOMPARE(ui.horizontalLayout->spacing(), 6);
    QCOMPARE(ui.chmWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui.chmWidget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.chmWidget->minimumSize(), QSize(0, 120));
    // 16777215 is the widget size limit Qt uses as "no maximum", so the list keeps a fixed height
    // of 120 while stretching in width.
    QCOMPARE(ui.chmWidget->maximumSize(), QSize(16777215, 120));
    QCOMPARE(ui.chmWidget->focusPolicy(), Qt::NoFocus);

    QCOMPARE(ui.splitter->orientation(), Qt::Vertical);
    QCOMPARE(ui.tableResults->parentWidget(), static_cast<QWidget *>(ui.splitter));
    QCOMPARE(ui.tabWidget->parentWidget(), static_cast<QWidget *>(ui.splitter));
    QCOMPARE(ui.tableResults->focusPolicy(), Qt::NoFocus);
    QCOMPARE(ui.tableResults->horizontalHeader()->defaultSectionSize(), 80);
    QCOMPARE(ui.tabWidget->focusPolicy(), Qt::NoFocus);

    for (QTableWidget *table : {ui.t1, ui.t2, ui.t3, ui.t5, ui.t6})
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    for (QTableWidget *table : {ui.t1, ui.t2, ui.t3})
        QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(ui.t4->horizontalHeader()->minimumSectionSize(), 35);
    // 17, unless the framework's minimum for the style's font is larger (t4 never has rows anyway).
    QCOMPARE(ui.t4->verticalHeader()->defaultSectionSize(), qMax(17, ui.t4->verticalHeader()->minimumSectionSize()));
    QCOMPARE(ui.t4->focusPolicy(), QTableWidget().focusPolicy());

    QCOMPARE(ui.statusLayout->spacing(), 6);
    QCOMPARE(ui.lblIconStatus->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.lblIconStatus->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(ui.lblIconStatus->margin(), 10);
    // The warning sign comes from a Windows icon file of one 32 x 32 picture.
    const QPixmap sign = ui.lblIconStatus->pixmap(Qt::ReturnByValue);
    QCOMPARE(sign.size(), QSize(32, 32));
    const QImage warning = sign.toImage().convertToFormat(QImage::Format_ARGB32);
    // The corner pixel must be fully transparent. The sample at (8, 26) is checked against colour
    // ranges rather than an exact value, so a converted or rescaled picture still passes as long
    // as it is orange.
    QCOMPARE(qAlpha(warning.pixel(0, 0)), 0);
    const QRgb centre = warning.pixel(8, 26);
    QVERIFY2(qRed(centre) > 200 && qGreen(centre) > 100 && qBlue(centre) < 100, "an orange triangle");
    QCOMPARE(ui.lblStatus->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(ui.lblStatus->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.lblStatus->maximumSize(), QSize(16777215, 120));
    QVERIFY(ui.lblStatus->wordWrap());
}

void TestCorvale::formTabs()
{
    Corvale *d = makeDialog();
    const Ui_CorvaleClass &ui = *d->ui;
    // There are six pages and the first is current on opening.
    QCOMPARE(ui.tabWidget->count(), 6);
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    // The tab order differs from the page names' numbering: tab, tab_4, tab_5, tab_2, tab_3,
    // tab_6. Index i pairs each page with table t(i+1) and layout horizontalLayout_(i+2).
    const QList<QWidget *> pages = {ui.tab, ui.tab_4, ui.tab_5, ui.tab_2, ui.tab_3, ui.tab_6};
    const QList<QTableWidget *> tables = {ui.t1, ui.t2, ui.t3, ui.t4, ui.t5, ui.t6};
    const QList<QBoxLayout *> layouts = {ui.horizontalLayout_2, ui.horizontalLayout_3, ui.horizontalLayout_4,
                                         ui.horizontalLayout_5, ui.horizontalLayout_6, ui.horizontalLayout_7};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(ui.tabWidget->widget(i), pages.at(i));
        QCOMPARE(tables.at(i)->parentWidget(), pages.at(i));
        QCOMPARE(pages.at(i)->layout(), static_cast<QLayout *>(layouts.at(i)));
        QCOMPARE(layouts.at(i)->spacing(), 6);
        QCOMPARE(layouts.at(i)->contentsMargins(), QMargins(4, 4, 4, 4));
    }
}

void TestCorvale::formTexts_data()
{
    // "what" is a property name read through QObject::property, or "tab" for the text of the
    // page's tab.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");

    QTest::newRow("title") << "CorvaleClass"
                           << "windowTitle"
                           << "Детальный углеводородный анализ бензинов"
                           << "Corvale";
    QTest::newRow("version") << "label_ver"
                             << "text"
                             << "v.2.4"
                             << "v.2.4";
    QTest::newRow("pb_En tip") << "pb_En"
                               << "toolTip"
                               << "English"
                               << "English";
    QTest::newRow("pb_Ru tip") << "pb_Ru"
                               << "toolTip"
                               << "Russian"
                               << "Russian";
    // pb_En has no text in either language; it shows only its flag icon.
    QTest::newRow("pb_En") << "pb_En"
                           << "text"
                           << ""
                           << "";
    QTest::newRow("pb_Settings") << "pb_Settings"
                                 << "text"
                                 << "Настройки"
                                 << "Settings";
    QTest::newRow("label") << "label"
                           << "text"
                           << "Хроматограммы:"
                           << "Chromatogrammes:";
    QTest::newRow("pb_Add") << "pb_Add"
                            << "text"
                            << "Добавить"
                            << "Add";
    QTest::newRow("pb_Recalc") << "pb_Recalc"
                               << "text"
                               << "Перерасчет"
                               << "Recalc";
    QTest::newRow("pb_Del") << "pb_Del"
                            << "text"
                            << "Открыть"
                            << "Open";
    QTest::newRow("pb_Report") << "pb_Report"
                               << "text"
                               << "Отчет"
                               << "Report";
    QTest::newRow("pb_DelAll") << "pb_DelAll"
                               << "text"
                               << "Удалить"
                               << "Remove all";
    QTest::newRow("pb_EditTable") << "pb_EditTable"
                                  << "text"
                                  << "База данных"
                                  << "Database";
    QTest::newRow("label_2") << "label_2"
                             << "text"
                             << "Компоненты:"
                             << "Components:";
    QTest::newRow("tab") << "tab"
                         << "tab"
                         << "Масс%"
                         << "Mass%";
    QTest::newRow("tab_4") << "tab_4"
                           << "tab"
                           << "Об%"
                           << "Volume%";
    QTest::newRow("tab_5") << "tab_5"
                           << "tab"
                           << "Моль%"
                           << "Mol%";
    QTest::newRow("tab_2") << "tab_2"
                           << "tab"
                           << "Среднее по группе"
                           << "Middle by Group";
    QTest::newRow("tab_3") << "tab_3"
                           << "tab"
                           << "Октановое число"
                           << "Oktane rating";
    QTest::newRow("tab_6") << "tab_6"
                           << "tab"
                           << "Дополнительные расчеты"
                           << "Advanced";
    // For the two rich-text labels the whole markup is compared, so these rows also depend on
    // richDocument matching the form.
    QTest::newRow("label_3") << "label_3"
                             << "text" << kTitleRussian << kTitleSource;
    QTest::newRow("label_url") << "label_url"
                               << "text" << kLinkSource << kLinkSource;
}

void TestCorvale::formTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(QString, russian);
    QFETCH(QString, english);

    Corvale *d = makeDialog();
    auto textOf = [&]() {
        // The object is looked up again on every call, and the same widgets are expected to change
        // text when the language switches. The dialog itself is matched by its own object name,
        // because findChild does not return the object it is called on.
        QObject *object = name == d->objectName() ? d : d->findChild<QObject *>(name);
        if (what == QLatin1String("tab"))
            return d->ui->tabWidget->tabText(d->ui->tabWidget->indexOf(qobject_cast<QWidget *>(object)));
        return object->property(qPrintable(what)).toString();
    };

    // The dialog starts in Russian.
    QCOMPARE(textOf(), russian);
    // Switching to English and back to Russian checks that each retranslation replaces the texts
    // rather than only adding to them.
    d->ui->pb_En->click();
    QCOMPARE(textOf(), english);
    d->ui->pb_Ru->click();
    QCOMPARE(textOf(), russian);
}

void TestCorvale::titleAndLink()
{
    Corvale *d = makeDialog();
    // Russian is checked first, as the dialog opens in it, and English after one click. Both
    // passes expect the same single link.
    for (bool english : {false, true}) {
        if (english)
            d->ui->pb_En->click();
        QTextDocument title;
        title.setHtml(d->ui->label_3->text());
        // The first fragment of the first block is the bold title span whose weight and size are
        // checked.
        const QTextCharFormat format = title.begin().begin().fragment().charFormat();
        QVERIFY(format.fontWeight() >= QFont::DemiBold);
        // The English span has a size of its own; the Russian one takes the body's.
        QCOMPARE(format.fontPointSize(), english ? 8.0 : 8.25);
        QCOMPARE(title.toPlainText(), english
                                          ? QStringLiteral("Corvale calculation for Vantaro")
                                          : QStringLiteral("Дополнительный расчет \"Corvale\" для программы Vantaro"));

        // The link target and text stay the same in both languages because the catalogue leaves
        // kLinkSource untranslated.
        const QList<QPair<QString, QString>> links = linksOf(d->ui->label_url->text());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().first, kMakerSite);
        QCOMPARE(links.first().second, kMakerSite);
    }
}

void TestCorvale::headerLabels_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("labels");

    // These are the ten columns of tableResults. Columns 7 ("Расхожд") and 8 ("Норматив") are the
    // ones found hidden with fewer than two chromatograms.
    QTest::newRow("tableResults ru") << "tableResults" << false
                                     << QStringList{"Вещество", "Индекс", "Время",   "Группа",   "Масс%",
                                                    "Об%",      "Моль%",  "Расхожд", "Норматив", "Cn"};
    QTest::newRow("tableResults en") << "tableResults" << true
                                     << QStringList{"Eluent", "Index", "Time",       "Grp",   "Mass%",
                                                    "Vol%",   "Mol%",  "Difference", "Norma", "Cn"};
    QTest::newRow("chmWidget ru") << "chmWidget" << false << QStringList{"Файл", "Описание"};
    QTest::newRow("chmWidget en") << "chmWidget" << true << QStringList{"File", "Sample"};
    QTest::newRow("t4 ru") << "t4" << false << QStringList{"Группа", "MM, g/mol", "Плотность", "Давление"};
    QTest::newRow("t4 en") << "t4" << true << QStringList{"Group", "MM, g/mol", "Ro", "Pressure"};
    QTest::newRow("t5 ru") << "t5" << false << QStringList{"Группа", "Исследовательский метод", "Моторный метод"};
    QTest::newRow("t5 en") << "t5" << true << QStringList{"Group", "Method 1", "Method 2"};
    QTest::newRow("t6 ru") << "t6" << false << QStringList{"Параметр", "Значение"};
    QTest::newRow("t6 en") << "t6" << true << QStringList{"Parameter", "Value"};
    // t1 to t3 share one header: the group label, the six kGroups names and the sum label. In
    // English only the first and last labels change, since the group names are expected in Russian
    // in both languages.
    for (const char *table : {"t1", "t2", "t3"}) {
        QTest::addRow("%s ru", table) << table << false << (QStringList{"Группа"} + kGroups + QStringList{"Сумма"});
        QTest::addRow("%s en", table) << table << true << (QStringList{"Group"} + kGroups + QStringList{"Summa"});
    }
}

void TestCorvale::headerLabels()
{
    QFETCH(QString, table);
    QFETCH(bool, english);
    QFETCH(QStringList, labels);

    Corvale *d = makeDialog();
    // Only the English rows click pb_En. The Russian rows check the labels as the dialog opens.
    if (english)
        d->ui->pb_En->click();
    QTableWidget *widget = d->findChild<QTableWidget *>(table);
    QVERIFY(widget);
    QCOMPARE(labelsOf(widget), labels);
}

void TestCorvale::languageButtons()
{
    Corvale *d = makeDialog();
    QPushButton *ru = d->ui->pb_Ru;
    QPushButton *en = d->ui->pb_En;
    // Russian is active on opening, so its button starts checked and the English one does not.
    QVERIFY(ru->isChecked());
    QVERIFY(!en->isChecked());

    // Clicking the active language keeps it checked and changes nothing.
    ru->click();
    // The buttons behave as an exclusive pair: clicking the active one must not uncheck it.
    QVERIFY(ru->isChecked());
    QVERIFY(!en->isChecked());
    QCOMPARE(d->windowTitle(), QStringLiteral("Детальный углеводородный анализ бензинов"));

    en->click();
    QVERIFY(en->isChecked());
    QVERIFY(!ru->isChecked());
    QCOMPARE(d->windowTitle(), QStringLiteral("Corvale"));
    en->click();
    QVERIFY(en->isChecked());
    QVERIFY(!ru->isChecked());

    ru->click();
    QVERIFY(ru->isChecked());
    QVERIFY(!en->isChecked());
    QCOMPARE(d->ui->pb_Add->text(), QStringLiteral("Добавить"));

    // Only one copy of each translator is installed however often the language is switched: after the dialog
    // is gone nothing translates any more.
    dialog.reset();
    // Once the dialog is destroyed, QCoreApplication::translate returns the source text, so no
    // translator installed by the dialog remains in the application.
    QCOMPARE(QCoreApplication::translate("CorvaleClass", "Add"), QStringLiteral("Add"));
    QCOMPARE(QCoreApplication::translate("Corvale", "Summa"), QStringLiteral("Summa"));
}

void TestCorvale::catalogue_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation"); // empty: in the catalogue without a translation

    // Each entry is a context, a source text and the Russian translation. An empty translation is
    // expected for sources that QTranslator::translate gives back as an empty string.
    const QList<std::tuple<QString, QString, QString>> entries = {
        {"EditTable", "Cancel", "Отмена"},
        {"Corvale", "Chromatogramm Files (*.stg);;All Files (*)", "Файлы хроматограмм Vantaro (*.stg);;Все файлы (*)"},
        {"Corvale", "Components not found: ", "Не найденные компоненты:"},
        {"Corvale", "Difference", "Расхожд"},
        {"Corvale", "Eluent", "Вещество"},
        {"Corvale", "File", "Файл"},
        {"Corvale", "Group", "Группа"},
        {"Corvale", "Grp", "Группа"},
        {"Corvale", "Index", "Индекс"},
        {"Corvale", "MM, g/mol", ""},
        {"Corvale", "Mass%", "Масс%"},
        {"Corvale", "Method 1", "Исследовательский метод"},
        {"Corvale", "Method 2", "Моторный метод"},
        {"Corvale", "Mol%", "Моль%"},
        {"Corvale", "Norma", "Норматив"},
        {"Corvale", "Open chromatogramm", "Открыть хроматограмму"},
        {"Corvale", "Parameter", "Параметр"},
        {"Corvale", "Pressure", "Давление"},
        {"Corvale", "Ro", "Плотность"},
        {"Corvale", "Sample", "Описание"},
        {"Corvale", "Summa", "Сумма"},
        {"Corvale", "Time", "Время"},
        {"Corvale", "Value", "Значение"},
        {"Corvale", "Vol%", "Об%"},
        {"CorvaleClass", kLinkSource, ""},
        {"CorvaleClass", kTitleSource, kTitleRussian},
        {"CorvaleClass", "Add", "Добавить"},
        {"CorvaleClass", "Advanced", "Дополнительные расчеты"},
        {"CorvaleClass", "Chromatogrammes:", "Хроматограммы:"},
        {"CorvaleClass", "Components:", "Компоненты:"},
        {"CorvaleClass", "Database", "База данных"},
        {"CorvaleClass", "Corvale", "Детальный углеводородный анализ бензинов"},
        {"CorvaleClass", "Mass%", "Масс%"},
        {"CorvaleClass", "Middle by Group", "Среднее по группе"},
        {"CorvaleClass", "Mol%", "Моль%"},
        {"CorvaleClass", "Oktane rating", "Октановое число"},
        {"CorvaleClass", "Open", "Открыть"},
        {"CorvaleClass", "Recalc", "Перерасчет"},
        {"CorvaleClass", "Remove all", "Удалить"},
        {"CorvaleClass", "Report", "Отчет"},
        {"CorvaleClass", "Settings", "Настройки"},
        {"CorvaleClass", "Volume%", "Об%"},
        {"Settings", "Cancel", "Отмена"},
        {"Settings", "OK", ""},
        {"Settings", "Report settings", "Настройки отчета"},
        {"Settings", "Показать массовые %", ""},
        {"Settings", "Показать мольные %", ""},
        {"Settings", "Показать объемные %", ""},
        {"Settings", "Показать октановые числа", ""},
        {"Settings", "Показать пики %", ""},
    };
    // The count guards the list itself: a dropped entry would otherwise go unnoticed, since each
    // remaining row would still pass.
    QCOMPARE(entries.size(), 50);
    int index = 0;
    // The row name uses a running index plus the context and at most 30 characters of the source.
    // This keeps names short for the long rich-text sources and unique where a source repeats
    // across contexts.
    for (const auto &entry : entries)
        QTest::addRow("%d %s %s", index++, qPrintable(std::get<0>(entry)), qPrintable(std::get<1>(entry).left(30)))
            << std::get<0>(entry) << std::get<1>(entry) << std::get<2>(entry);

    // Texts that the catalogue does not hold at all.
    QTest::newRow("tooltip English") << "CorvaleClass"
                                     << "English"
                                     << "";
    // QTranslator::translate returns an empty string both for a source it lacks and for one
    // without a translation, so these rows expect the same empty result as the untranslated
    // entries.
    QTest::newRow("tooltip Russian") << "CorvaleClass"
                                     << "Russian"
                                     << "";
    QTest::newRow("version") << "CorvaleClass"
                             << "v.2.4"
                             << "";
    QTest::newRow("Cn") << "Corvale"
                        << "Cn"
                        << "";
    QTest::newRow("settings check 6") << "Settings"
                                      << "Показать неопределенные"
                                      << "";
    // "Database" is translated in the CorvaleClass context only. Lookups are per context, so the
    // Corvale context gives nothing.
    QTest::newRow("other context") << "Corvale"
                                   << "Database"
                                   << "";
}

void TestCorvale::catalogue()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, translation);

    // QTranslator::load adds the ".qm" suffix when it looks for the resource file.
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(":/corvale_ru")));
    // translate takes char pointers, so context and source are passed as UTF-8. This carries the
    // Cyrillic sources of the Settings context intact.
    QCOMPARE(russian.translate(context.toUtf8().constData(), source.toUtf8().constData()), translation);
}

void TestCorvale::englishCatalogueIsEmpty()
{
    QVERIFY(QFile::exists(QStringLiteral(":/corvale_en.qm")));
    QTranslator english;
    (void)english.load(QStringLiteral(":/corvale_en"));
    QVERIFY(english.isEmpty());
    QVERIFY(english.translate("CorvaleClass", "Add").isEmpty());
    QVERIFY(english.translate("Corvale", "Summa").isEmpty());
}

void TestCorvale::frameworkCatalogueBesideProgram()
{
    // The build puts the framework's Russian catalogue, with the module catalogues it names, beside the program.
    const QString programFolder = QStringLiteral(CORVALE_BINARY_DIR "/ui");
    // The folder comes from the build's CORVALE_BINARY_DIR macro. Without the framework's Russian
    // catalogue there the test is skipped rather than failed.
    if (!QFile::exists(programFolder + QStringLiteral("/qt_ru.qm")))
        QSKIP("the framework's translations are not installed");
    QTranslator framework;
    QVERIFY(framework.load(QStringLiteral("qt_ru"), programFolder));
    // One well-known framework string proves that the catalogue loaded with content, including the
    // module catalogue that holds the file-dialog texts.
    QCOMPARE(framework.translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));
    QTranslator english;
    // The English framework catalogue only has to load; its contents are not checked.
    QVERIFY(english.load(QStringLiteral("qt_en"), programFolder));
}

void TestCorvale::styleSheetAndBackground()
{
    Corvale *d = makeDialog();
    QFile source(QStringLiteral(CORVALE_SOURCE_DIR "/Resources/main_sand.qss"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The application's style sheet is compared with the whole source file, read as Latin-1. The
    // sheet also has to name the dialog by its object name so that its rules reach it.
    QCOMPARE(qApp->styleSheet(), QString::fromLatin1(source.readAll()));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QWidget#CorvaleClass")));

    // The dialog paints its own background in khaki (240, 230, 140) through the style sheet.
    d->resize(400, 400);
    // grab renders the dialog into a pixmap without showing it. The resize before it gives the
    // corner samples room.
    const QImage image = d->grab().toImage();
    // The two samples lie 3 pixels inside opposite corners, away from any frame. Both must be the
    // khaki background colour.
    QCOMPARE(QColor(image.pixel(3, 3)), QColor(240, 230, 140));
    QCOMPARE(QColor(image.pixel(image.width() - 3, image.height() - 3)), QColor(240, 230, 140));
}

// ------------------------------------------------------------------------------------------------- results

void TestCorvale::emptyRefresh()
{
    Corvale *d = makeDialog();
    const Ui_CorvaleClass &ui = *d->ui;

    QCOMPARE(ui.chmWidget->rowCount(), 0);
    // Columns 7 and 8 are hidden with no chromatogram as well, not only with one.
    QVERIFY(ui.tableResults->isColumnHidden(7));
    QVERIFY(ui.tableResults->isColumnHidden(8));
    QCOMPARE(ui.tableResults->rowCount(), 1);
    // With nothing listed, the single row is the unidentified sum at 100 for mass and volume. It
    // has an empty group cell and no cells in the other columns.
    QCOMPARE(rowTexts(ui.tableResults, 0), (QStringList{kSumUnidentified, "<none>", "<none>", "", "100", "100",
                                                        "<none>", "<none>", "<none>", "<none>"}));
    QVERIFY(ui.lblStatus->text().isEmpty());
    QVERIFY(ui.lblIconStatus->isHidden());
    // The first refresh runs before the language is chosen, so its sum labels are still the source text.
    for (QTableWidget *table : {ui.t1, ui.t2, ui.t3}) {
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(rowTexts(table, 0), (QStringList{"Summa", "0", "0", "0", "0", "0", "0", "0"}));
    }
    QCOMPARE(ui.t4->rowCount(), 0);
    QCOMPARE(ui.t4->columnCount(), 4);
    // t5 is expected to hold the six groups plus a sum row. Empty groups show "" for both methods,
    // while the sum shows "0".
    QCOMPARE(ui.t5->rowCount(), 7);
    for (int row = 0; row < 6; ++row)
        QCOMPARE(rowTexts(ui.t5, row), (QStringList{kGroups.at(row), "", ""}));
    QCOMPARE(rowTexts(ui.t5, 6), (QStringList{"Summa", "0", "0"}));
    // t6 holds two parameters, density and vapour pressure, both 0 with no chromatogram.
    QCOMPARE(rowTexts(ui.t6, 0), (QStringList{"Плотность бензина, кг/м3", "0"}));
    QCOMPARE(rowTexts(ui.t6, 1), (QStringList{"Давление насыщенных паров, кПа", "0"}));
    QCOMPARE(d->identifiedMassSum, 0.0);
    QCOMPARE(d->identifiedVolSum, 0.0);

    // Any later refresh writes them in the current language.
    ui.pb_Recalc->click();
    // The Recalc after construction writes the sum labels in Russian, the language the dialog
    // opens in.
    QCOMPARE(ui.t1->item(0, 0)->text(), QStringLiteral("Сумма"));
    QCOMPARE(ui.t5->item(6, 0)->text(), QStringLiteral("Сумма"));
    // Switching language alone leaves the result cells as they are. Only the Recalc that follows
    // rewrites them in English.
    ui.pb_En->click();
    QCOMPARE(ui.t1->item(0, 0)->text(), QStringLiteral("Сумма"));
    ui.pb_Recalc->click();
    QCOMPARE(ui.t1->item(0, 0)->text(), QStringLiteral("Summa"));
}

void TestCorvale::singleChromatogram()
{
    writeSingle(scratch("one.stg"), QStringLiteral("Бензин АИ-95"));
    Corvale *d = makeDialog();
    // The file is added straight to the analysis, which bypasses the file dialog. Nothing shows
    // until refreshResults is called.
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    const Ui_CorvaleClass &ui = *d->ui;

    QCOMPARE(ui.chmWidget->rowCount(), 1);
    // The list shows the file name without its folder, next to the sample text. Neither cell is
    // editable.
    QCOMPARE(rowTexts(ui.chmWidget, 0), (QStringList{"one.stg", "Бензин АИ-95"}));
    QVERIFY(!(ui.chmWidget->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(ui.chmWidget->item(0, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(ui.tableResults->isColumnHidden(7));
    QVERIFY(ui.tableResults->isColumnHidden(8));

    QTableWidget *results = ui.tableResults;
    // Mass per cent follow the areas: 250, 100, 50, 62.5 and 62.5 out of 500 give 50, 20, 10, 10
    // and 10. The volume column sums to 50 + 25 + 12.5 + 6.25 + 6.25 = 100. Names that the
    // database lacks get a "? " mark and no group, mole per cent or carbon number, and their Norma
    // shows as a bare "%".
    const QStringList expected[] = {
        {"hexane", "600", "10", "парафины", "50", "50", "62.5", "", "1.2%", "6"},
        {"benzene", "650.5", "20", "ароматика", "20", "25", "30", "", "1.2%", "6"},
        {"toluene", "700", "30", "ароматика", "10", "12.5", "7.5", "", "0.4%", "7"},
        {"? mystery<&>\"", "750", "40", "", "10", "6.25", "", "", "%", ""},
        {"? неизвестный 1", "0", "46", "", "10", "6.25", "", "", "%", ""},
        {"C6+", "<none>", "<none>", "", "50", "50", "<none>", "<none>", "<none>", "<none>"},
        {kSumIdentified, "<none>", "<none>", "", "80", "87.5", "<none>", "<none>", "<none>", "<none>"},
        {kSumUnidentified, "<none>", "<none>", "", "20", "12.5", "<none>", "<none>", "<none>", "<none>"},
    };
    // The eight rows are five components, the C6+ row and the two sum rows.
    QCOMPARE(results->rowCount(), 8);
    for (int row = 0; row < 8; ++row)
        QCOMPARE(rowTexts(results, row), expected[row]);

    // Cell kinds: names and Norma read-only, number cells read-only and blue, other text cells editable.
    const QColor blue(0, 0, 255);
    // Rows 0 to 4 are the component rows. In these, the Index, group and carbon-number cells may
    // be edited, while the computed numbers may not.
    for (int row = 0; row < 5; ++row) {
        QVERIFY(!(results->item(row, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(results->item(row, 1)->flags() & Qt::ItemIsEditable);
        QVERIFY(results->item(row, 3)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(results->item(row, 8)->flags() & Qt::ItemIsEditable));
        QVERIFY(results->item(row, 9)->flags() & Qt::ItemIsEditable);
        for (int column : {2, 4, 5, 6, 7}) {
            QVERIFY(!(results->item(row, column)->flags() & Qt::ItemIsEditable));
            QCOMPARE(results->item(row, column)->foreground().color(), blue);
        }
        // Norma has no colour of its own here. Red appears only when a spread exceeds it, which
        // needs two chromatograms (see twoChromatograms).
        QVERIFY(!results->item(row, 8)->data(Qt::ForegroundRole).isValid());
    }
    // The mass cells of the C6+ and sum rows are plain editable text with no colour, unlike the
    // blue computed cells above them.
    for (int row = 5; row < 8; ++row) {
        QVERIFY(results->item(row, 4)->flags() & Qt::ItemIsEditable);
        QVERIFY(!results->item(row, 4)->data(Qt::ForegroundRole).isValid());
    }

    // The table stays sorted by the time column in ascending order. The expected rows put the two
    // unknowns at times 40 and 46 last among the components, with the time-less rows below them.
    QVERIFY(results->isSortingEnabled());
    QCOMPARE(results->horizontalHeader()->sortIndicatorSection(), 2);
    QCOMPARE(results->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Identified mass is 50 + 20 + 10 = 80. Identified volume is 50 + 25 + 12.5 = 87.5. The two
    // unknowns make up the rest.
    QCOMPARE(d->identifiedMassSum, 80.0);
    QCOMPARE(d->identifiedVolSum, 87.5);
}

void TestCorvale::singleChromatogramGroupTables()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    const Ui_CorvaleClass &ui = *d->ui;

    // Carbon numbers 6 (hexane 50, benzene 20) and 7 (toluene 10). Moles 50/60, 20/50 and 10/100 make the
    // mole per cent 62.5, 30 and 7.5.
    QCOMPARE(ui.t1->columnCount(), 8);
    QCOMPARE(ui.t1->rowCount(), 3);
    // For carbon number 6, hexane's 50 falls under "парафины" (column 1) and benzene's 20 under
    // "ароматика" (column 3), so the row total is 70.
    QCOMPARE(rowTexts(ui.t1, 0), (QStringList{"6", "50", "", "20", "", "", "", "70"}));
    QCOMPARE(rowTexts(ui.t1, 1), (QStringList{"7", "", "", "10", "", "", "", "10"}));
    // In the sum row, groups with no component show "0", while carbon rows leave those cells
    // empty. The total 80 counts identified components only, so it equals identifiedMassSum.
    QCOMPARE(rowTexts(ui.t1, 2), (QStringList{"Сумма", "50", "0", "30", "0", "0", "0", "80"}));
    QCOMPARE(rowTexts(ui.t2, 0), (QStringList{"6", "50", "", "25", "", "", "", "75"}));
    QCOMPARE(rowTexts(ui.t2, 1), (QStringList{"7", "", "", "12.5", "", "", "", "12.5"}));
    QCOMPARE(rowTexts(ui.t2, 2), (QStringList{"Сумма", "50", "0", "37.5", "0", "0", "0", "87.5"}));
    QCOMPARE(rowTexts(ui.t3, 0), (QStringList{"6", "62.5", "", "30", "", "", "", "92.5"}));
    QCOMPARE(rowTexts(ui.t3, 1), (QStringList{"7", "", "", "7.5", "", "", "", "7.5"}));
    // The mole table totals 100 because the unknown peaks have no mole per cent, so hexane,
    // benzene and toluene share all of it.
    QCOMPARE(rowTexts(ui.t3, 2), (QStringList{"Сумма", "62.5", "0", "37.5", "0", "0", "0", "100"}));
    QCOMPARE(ui.t1->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // Only the carbon-number labels are centred. The sum label keeps the default alignment of a
    // new item.
    QCOMPARE(ui.t1->item(2, 0)->textAlignment(), QTableWidgetItem().textAlignment());
    QCOMPARE(ui.t1->item(0, 1)->foreground().color(), QColor(0, 0, 255));

    QCOMPARE(ui.t4->rowCount(), 0);
    QCOMPARE(ui.t4->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(ui.t4->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(ui.t4->verticalHeader()->isHidden());

    // Octane: hexane 25 and 26 at a mass fraction 0.5; benzene 100 and 90 at 0.2; toluene 110 and 100 at 0.1.
    QCOMPARE(ui.t5->columnCount(), 3);
    QCOMPARE(ui.t5->rowCount(), 7);
    QCOMPARE(rowTexts(ui.t5, 0), (QStringList{"парафины", "12.5", "13"}));
    QCOMPARE(rowTexts(ui.t5, 1), (QStringList{"изопарафины", "", ""}));
    // For aromatics, method 1 gives 100 × 0.2 + 110 × 0.1 = 31 and method 2 gives 90 × 0.2 + 100 ×
    // 0.1 = 28.
    QCOMPARE(rowTexts(ui.t5, 2), (QStringList{"ароматика", "31", "28"}));
    QCOMPARE(rowTexts(ui.t5, 6), (QStringList{"Сумма", "43.5", "41"}));
    QVERIFY(!(ui.t5->item(0, 0)->flags() & Qt::ItemIsEditable));
    // The sum label can be edited, while the six group labels cannot.
    QVERIFY(ui.t5->item(6, 0)->flags() & Qt::ItemIsEditable);
    QCOMPARE(ui.t5->columnWidth(0), 370);
    QCOMPARE(ui.t5->columnWidth(1), 170);
    QCOMPARE(ui.t5->columnWidth(2), 170);
    QVERIFY(ui.t5->verticalHeader()->isHidden());

    // Density 0.5*1000*50% + 0.4*1000*25% + 0.4*1000*12.5%; pressure 20*62.5% + 10*30% + 5*7.5%.
    QCOMPARE(ui.t6->rowCount(), 2);
    // The density terms are 250 + 100 + 50 = 400. The unknown peaks add nothing, since they have
    // no database density.
    QCOMPARE(rowTexts(ui.t6, 0), (QStringList{"Плотность бензина, кг/м3", "400"}));
    // The pressure terms are 12.5 + 3 + 0.375 = 15.875. They use the mole per cent 62.5, 30 and
    // 7.5 rather than the mass per cent.
    QCOMPARE(rowTexts(ui.t6, 1), (QStringList{"Давление насыщенных паров, кПа", "15.875"}));
    QCOMPARE(ui.t6->columnWidth(0), 470);
    QCOMPARE(ui.t6->columnWidth(1), 170);
    QCOMPARE(ui.t6->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestCorvale::statusLineEscapesNames()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();

    // The status entry is the lower-cased name followed by the peak's index text "750" in
    // brackets. The nameless peak has a result row but does not appear here.
    const QString entry = QStringLiteral("mystery<&>\" (750)");
    // The four characters < & > " become entities both inside the href and in the link text.
    const QString escaped = QStringLiteral("mystery&lt;&amp;&gt;&quot; (750)");
    QCOMPARE(d->ui->lblStatus->text(), QStringLiteral("Не найденные компоненты:<a href=\"%1\">%1</a>").arg(escaped));
    // The warning icon shows whenever at least one name is listed.
    QVERIFY(!d->ui->lblIconStatus->isHidden());

    // The label shows the name as written, as one link whose target is the name itself.
    const QList<QPair<QString, QString>> links = linksOf(d->ui->lblStatus->text());
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().first, entry);
    QCOMPARE(links.first().second, entry);
    QCOMPARE(plainTextOf(d->ui->lblStatus->text()), QStringLiteral("Не найденные компоненты:") + entry);

    // Switching language leaves the status line as the last refresh wrote it. The refresh that
    // follows rewrites it with the English prefix, which, unlike the Russian one, ends in a space.
    d->ui->pb_En->click();
    QCOMPARE(d->ui->lblStatus->text(), QStringLiteral("Не найденные компоненты:<a href=\"%1\">%1</a>").arg(escaped));
    d->refreshResults();
    QCOMPARE(d->ui->lblStatus->text(), QStringLiteral("Components not found: <a href=\"%1\">%1</a>").arg(escaped));
}

void TestCorvale::notFoundFunctions()
{
    Corvale *d = makeDialog();
    CAnalysis &analysis = d->analysis;
    // With an empty list, both helpers return an empty string, which the dialog treats as "nothing
    // to report".
    analysis.notFound = QStringList();
    QCOMPARE(notFoundText(analysis), QString());
    QCOMPARE(notFoundLinks(analysis), QString());

    // The empty name in second place stays in the joined text as ", , ", but notFoundLinks drops
    // it, so three links remain from four names.
    analysis.notFound = QStringList{QStringLiteral("a (1)"), QString(), QStringLiteral("<b>bold</b> (2)"),
                                    QStringLiteral("x&y \"q\" (3)")};
    QCOMPARE(notFoundText(analysis), QStringLiteral("a (1), , <b>bold</b> (2), x&y \"q\" (3)"));
    const QString links = notFoundLinks(analysis);
    QCOMPARE(links, QStringLiteral("<a href=\"a (1)\">a (1)</a>, "
                                   "<a href=\"&lt;b&gt;bold&lt;/b&gt; (2)\">&lt;b&gt;bold&lt;/b&gt; (2)</a>, "
                                   "<a href=\"x&amp;y &quot;q&quot; (3)\">x&amp;y &quot;q&quot; (3)</a>"));
    // No markup gets through: three links, no bold text.
    const QList<QPair<QString, QString>> parsed = linksOf(links);
    // Parsing the links back gives exactly three anchors. The "<b>" inside the second name comes
    // back as text, not as markup.
    QCOMPARE(parsed.size(), 3);
    QCOMPARE(parsed.at(1).first, QStringLiteral("<b>bold</b> (2)"));
    QCOMPARE(parsed.at(1).second, QStringLiteral("<b>bold</b> (2)"));
    QCOMPARE(parsed.at(2).first, QStringLiteral("x&y \"q\" (3)"));
    QTextDocument document;
    document.setHtml(links);
    // No fragment may be bold. Had "<b>" gone through unescaped, the second link's text would be
    // rendered bold.
    for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it)
        QVERIFY(it.fragment().charFormat().fontWeight() <= QFont::Normal);
}

void TestCorvale::notFoundStatus_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("tally");
    QTest::addColumn<QString>("expected"); // "<all links>": notFoundLinks of all names; "<N links>": of the first N

    // One argument fills both places, so the names read "n0 (0)", "n1 (1)" and so on.
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("n%1 (%1)").arg(i);
    QStringList many = hundred;
    for (int i = 100; i < 100000; ++i)
        many << QStringLiteral("n%1 (%1)").arg(i);
    // %1 is the total number of names and %2 the cap of 100. For 101 names the tally reads "101 in
    // all, the first 100: ". In the "tally escaped" row, "<%1> & %2 " with 200 names becomes
    // "<200> & 100 " and is then escaped.
    const QString tally = QStringLiteral("%1 in all, the first %2: ");

    // With no names, the status is empty, without even the prefix.
    QTest::newRow("none") << QStringList() << tally << QString();
    // As ever, the status line lists names when their joined text is not empty.
    QTest::newRow("one empty name") << QStringList{QString()} << tally << QString();
    // A single empty name joins to an empty text, so nothing is shown. Two empty names join to ",
    // ", which is not empty, so the prefix appears with no link after it.
    QTest::newRow("two empty names") << QStringList{QString(), QString()} << tally << QStringLiteral("Prefix: ");
    QTest::newRow("one name") << QStringList{QStringLiteral("a (1)")} << tally << QStringLiteral("Prefix: <all links>");
    QTest::newRow("100 names, all listed") << hundred << tally << QStringLiteral("Prefix: <all links>");
    QTest::newRow("101 names") << (hundred + QStringList{QStringLiteral("last (7)")}) << tally
                               << QStringLiteral("Prefix: 101 in all, the first 100: <100 links>");
    QTest::newRow("100,000 names") << many << tally
                                   << QStringLiteral("Prefix: 100000 in all, the first 100: <100 links>");
    // The empty name counts toward the total of 101 and takes one of the first 100 places, so only
    // 99 links follow the tally.
    QTest::newRow("an empty name among the first 100")
        << (QStringList{QString()} + hundred) << tally
        << QStringLiteral("Prefix: 101 in all, the first 100: <99 links>");
    // The tally is a translated text, escaped like the names.
    QTest::newRow("tally escaped") << (hundred + hundred) << QStringLiteral("<%1> & %2 ")
                                   << QStringLiteral("Prefix: &lt;200&gt; &amp; 100 <100 links>");
}

void TestCorvale::notFoundStatus()
{
    QFETCH(QStringList, names);
    QFETCH(QString, tally);
    QFETCH(QString, expected);

    CAnalysis analysis;
    analysis.notFound = names;
    QStringList first;
    // The expected links are built from at most the first 100 names, skipping empty ones. These
    // names need no escaping, so the plain format matches notFoundLinks.
    for (const QString &name : names.mid(0, 100)) {
        if (!name.isEmpty())
            first << QStringLiteral("<a href=\"%1\">%1</a>").arg(name);
    }
    expected.replace(QStringLiteral("<all links>"), notFoundLinks(analysis));
    expected.replace(QRegularExpression(QStringLiteral("<\\d+ links>")), first.join(QStringLiteral(", ")));
    // The leading "::" calls the free function. Unqualified, the name would resolve to this
    // class's slot of the same name.
    QCOMPARE(::notFoundStatus(analysis, QStringLiteral("Prefix: "), tally), expected);
    // hasNotFound must agree with the joined text being non-empty, the same rule that decides
    // whether the status line shows.
    QCOMPARE(hasNotFound(analysis), !notFoundText(analysis).isEmpty());
}

void TestCorvale::statusLineNamesAtMost_data()
{
    QTest::addColumn<int>("count");
    // The counts sit either side of the cap of 100 links, plus one far beyond it.
    QTest::newRow("99") << 99;
    QTest::newRow("100") << 100;
    QTest::newRow("101") << 101;
    QTest::newRow("2500") << 2500;
}

void TestCorvale::statusLineNamesAtMost()
{
    QFETCH(int, count);
    // Every peak is a name the database lacks, so each one ends up in notFound and in its own
    // result row.
    QVERIFY(writeFixtureChromatogram(scratch("many.stg"), QStringLiteral("Many"), distinctUnknownPeaks(count)));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("many.stg")));
    d->refreshResults();

    // The first hundred names as links, as they always were, after how many there are where there are more.
    const QStringList names = unknownNames(count);
    QCOMPARE(d->analysis.notFound, names);
    // The Russian tally begins with a space, because the Russian prefix has none after its colon.
    const QString tally = count > 100 ? QStringLiteral(" всего %1, первые 100: ").arg(count) : QString();
    QCOMPARE(d->ui->lblStatus->text(), russianStatus(names.mid(0, 100), tally));
    QCOMPARE(linksOf(d->ui->lblStatus->text()).size(), std::min(count, 100));
    QVERIFY(!d->ui->lblIconStatus->isHidden());
    // The result table keeps a row for every unknown peak plus one more, even though the status
    // line stops at 100 links.
    QCOMPARE(d->ui->tableResults->rowCount(), count + 1);

    d->ui->pb_En->click();
    d->refreshResults();
    // The English tally follows the English prefix directly, and the first link comes straight
    // after it.
    const QString english = count > 100 ? QStringLiteral("%1 in all, the first 100: ").arg(count) : QString();
    QVERIFY(d->ui->lblStatus->text().startsWith(QStringLiteral("Components not found: ") + english +
                                                QStringLiteral("<a href=")));
    QVERIFY(d->ui->lblStatus->text().endsWith(QStringLiteral("</a>")));
}

void TestCorvale::twoChromatograms()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    Corvale *d = makeDialog();
    // b is added before a, yet the list below shows "a.stg" first.
    QVERIFY(d->analysis.addFile(scratch("b.stg")));
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    const Ui_CorvaleClass &ui = *d->ui;

    QCOMPARE(ui.chmWidget->rowCount(), 2);
    QCOMPARE(rowTexts(ui.chmWidget, 0), (QStringList{"a.stg", "Sample A"}));
    QCOMPARE(rowTexts(ui.chmWidget, 1), (QStringList{"b.stg", "Проба Б"}));
    // With two chromatograms, the spread column (7) and the Norma column (8) are shown.
    QVERIFY(!ui.tableResults->isColumnHidden(7));
    QVERIFY(!ui.tableResults->isColumnHidden(8));

    // Volume sum 50/0.5 + 30/0.4 + 10/0.4 + 10/0.4 = 225: volume per cent 44.4444, 33.3333, 11.1111, 11.1111.
    // Toluene and xylene share the time 30 and stand in descending name order.
    QTableWidget *results = ui.tableResults;
    // The mean areas give mass per cent 250, 150, 50 and 50 out of 500: 50, 30, 10 and 10. Spreads
    // of 4, 8 and 2 out of 500 give 0.8, 1.6 and 0.4. Xylene's zero spread shows as an empty cell.
    // Index reads "0" because no index text was written.
    const QStringList expected[] = {
        {"hexane", "0", "10", "парафины", "50", "44.444", "60", "0.8", "1.2%", "6"},
        {"benzene", "0", "20", "ароматика", "30", "33.333", "", "1.6", "1.2%", "6"},
        {"xylene", "0", "30", "ароматика", "10", "11.111", "", "", "0.4%", "8"},
        {"toluene", "0", "30", "ароматика", "10", "11.111", "", "0.4", "0.4%", "7"},
        {kSumIdentified, "<none>", "<none>", "", "100", "99.9999", "<none>", "<none>", "<none>", "<none>"},
        {kSumUnidentified, "<none>", "<none>", "", "0", "0.0001", "<none>", "<none>", "<none>", "<none>"},
    };
    // Moles 50/60, 30/50, 10/100 and 10/100 (sum 1.63333): mole per cent 51.0204, 36.7347, 6.12245, 6.12245.
    const QStringList moles = {"51.02", "36.735", "6.1224", "6.1224"};
    QCOMPARE(results->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        // Only the mole column of the component rows is replaced. The sum rows keep the values
        // from the table above.
        QStringList wanted = expected[row];
        if (row < 4)
            wanted[6] = moles.at(row);
        QCOMPARE(rowTexts(results, row), wanted);
    }

    // Red only where Norma is below the spread: benzene (1.2 < 1.6); toluene's equal values stay black.
    const QColor red(255, 0, 0);
    // Benzene's Norma of 1.2 is below its spread of 1.6, so its Norma cell turns red.
    QCOMPARE(results->item(1, 8)->foreground().color(), red);
    for (int row : {0, 2, 3})
        QVERIFY(!results->item(row, 8)->data(Qt::ForegroundRole).isValid());

    QCOMPARE(d->identifiedMassSum, 100.0);
    // The identified volume is the four six-digit volume per cent added: 44.4444 + 33.3333 +
    // 11.1111 + 11.1111 = 99.9999. This leaves the 0.0001 shown as unidentified. A floating-point
    // tolerance replaces exact equality.
    QVERIFY(qAbs(d->identifiedVolSum - 99.9999) < 1e-9);
    QVERIFY(d->ui->lblStatus->text().isEmpty());
    QVERIFY(d->ui->lblIconStatus->isHidden());
}

void TestCorvale::unreadableChromatogramStaysListed()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    QVERIFY(d->analysis.addFile(scratch("b.stg")));
    d->refreshResults();
    // The file is removed only after the first refresh, so it is still listed when Recalc runs.
    QVERIFY(QFile::remove(scratch("b.stg")));

    d->ui->pb_Recalc->click();
    // The unreadable file keeps its row, and the spread column stays visible as with two listed
    // files, while only run A enters the numbers.
    QCOMPARE(d->ui->chmWidget->rowCount(), 2);
    QVERIFY(!d->ui->tableResults->isColumnHidden(7));
    // Only run A counts now: hexane 248 of 493.
    QCOMPARE(d->ui->tableResults->item(0, 4)->text(), QStringLiteral("50.304"));
}

void TestCorvale::refreshReplacesEverything()
{
    writeRunA(scratch("a.stg"));
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    QCOMPARE(d->ui->tableResults->rowCount(), 8);

    // clearFiles empties the list, so the next refresh starts from run A alone.
    d->analysis.clearFiles();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    // Every table is rebuilt: the status line and icon from the single run vanish, since run A's
    // names are all in the database.
    QCOMPARE(d->ui->chmWidget->rowCount(), 1);
    QCOMPARE(d->ui->tableResults->rowCount(), 6);
    QVERIFY(d->ui->lblStatus->text().isEmpty());
    QVERIFY(d->ui->lblIconStatus->isHidden());
    QCOMPARE(d->ui->t1->rowCount(), 4); // carbon numbers 6, 7, 8 and the sums
    QCOMPARE(d->ui->t1->item(2, 0)->text(), QStringLiteral("8"));
}

void TestCorvale::componentOrder_data()
{
    QTest::addColumn<QList<QStringList>>("runs"); // per chromatogram "name@apex", the apex index being its time
    QTest::addColumn<QStringList>("expected");    // column 0 of the component rows, top to bottom

    // Times are apex indices. With one run the order follows time alone, whatever the alphabet
    // says.
    QTest::newRow("by time, whatever the names")
        << QList<QStringList>{{"xylene@10", "benzene@20", "hexane@30"}} << QStringList{"xylene", "benzene", "hexane"};
    // Means: toluene (40 + 42) / 2 = 41, benzene 41 and xylene 41. All three tie, so they stand in
    // descending name order.
    QTest::newRow("equal times: descending names")
        << QList<QStringList>{{"toluene@40", "benzene@42", "xylene@44"}, {"xylene@38", "benzene@40", "toluene@42"}}
        << QStringList{"xylene", "toluene", "benzene"};
    // 12345.7 and 12346.3 both show as 12346: the order goes by what the cells show.
    QTest::newRow("equal as shown, apart as stored") << QList<QStringList>{{"benzene@12345", "hexane@12347"},
                                                                           {"benzene@12346", "hexane@12349"},
                                                                           {"benzene@12346", "hexane@12343"}}
                                                     << QStringList{"hexane", "benzene"};
    // Means: hexane 52, zeta 52, alpha 60 and benzene 60. zeta stands above hexane and benzene
    // above alpha, so the descending order compares the names without their "? " mark.
    QTest::newRow("names the database lacks, among known ones")
        << QList<QStringList>{{"hexane@50", "zeta@52", "alpha@58", "benzene@60"},
                              {"zeta@52", "hexane@54", "benzene@60", "alpha@62"}}
        << QStringList{"? zeta", "hexane", "benzene", "? alpha"};
}

void TestCorvale::componentOrder()
{
    QFETCH(QList<QStringList>, runs);
    QFETCH(QStringList, expected);

    Corvale *d = makeDialog();
    for (int r = 0; r < runs.size(); ++r) {
        QVector<FixturePeak> peaks;
        // Every peak gets area 10 and no index text, so only time and name can decide the order.
        for (const QString &peak : runs.at(r))
            peaks.append({peak.section('@', 0, 0), peak.section('@', 1).toInt(), 10, QString(), 0});
        const QString path = scratch(QStringLiteral("run%1.stg").arg(r));
        QVERIFY(writeFixtureChromatogram(path, QStringLiteral("Run"), peaks));
        QVERIFY(d->analysis.addFile(path));
    }
    // The Recalc button is used here rather than refreshResults, so the order is checked on the
    // path a user takes.
    d->ui->pb_Recalc->click();

    QTableWidget *results = d->ui->tableResults;
    QStringList names;
    // Collecting stops at the first row without a time cell. The sum rows have none, so only
    // component rows are gathered.
    for (int row = 0; row < results->rowCount() && results->item(row, 2); ++row)
        names << results->item(row, 0)->text();
    QCOMPARE(names, expected);
    QVERIFY(results->isSortingEnabled());
    QCOMPARE(results->horizontalHeader()->sortIndicatorSection(), 2);
}

// ------------------------------------------------------------------------------------------------ commands

void TestCorvale::addFiles()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    // A file that is not a chromatogram is selected along with the two runs. The dialog is
    // expected to skip it and keep the others.
    QVERIFY(writeFile(scratch("bad.stg"), QByteArray("not a chromatogram")));
    Corvale *d = makeDialog();

    QString caption;
    QStringList filters;
    QString selectedFilter;
    // Starting from true means the assertion below passes only if the driver actually read the
    // dialog's options.
    bool native = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QWidget *parent = nullptr;
    // The callback is handed the modal widget. It records the dialog's caption, filters, mode and
    // parent, then selects three files in the scratch folder and accepts.
    ModalDriver driver([&](QWidget *modal) {
        QFileDialog *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        caption = files->windowTitle();
        filters = files->nameFilters();
        selectedFilter = files->selectedNameFilter();
        native = !files->testOption(QFileDialog::DontUseNativeDialog);
        mode = files->fileMode();
        parent = files->parentWidget();
        files->setDirectory(scratchDir->path());
        // Quoted names separated by spaces select several files at once, as the ExistingFiles mode
        // allows.
        files->selectFile(QStringLiteral("\"b.stg\" \"bad.stg\" \"a.stg\""));
        static_cast<QDialog *>(files)->accept();
    });
    // The test also fails if bad.stg does not produce exactly this debug message.
    QTest::ignoreMessage(QtDebugMsg, "Failed to add chm file to calculations or bad chm file.");
    d->ui->pb_Add->click();

    QVERIFY(driver.seen());
    QCOMPARE(caption, QStringLiteral("Открыть хроматограмму"));
    QCOMPARE(filters, (QStringList{"Файлы хроматограмм Vantaro (*.stg)", "Все файлы (*)"}));
    QCOMPARE(selectedFilter, filters.value(0));
    QVERIFY(!native);
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QCOMPARE(parent, static_cast<QWidget *>(d));

    // The keys come in path order, a then b, not in the order they were selected. The bad file is
    // not among them.
    QCOMPARE(d->analysis.files.keys(), (QStringList{scratch("a.stg"), scratch("b.stg")}));
    QCOMPARE(d->ui->chmWidget->rowCount(), 2);
    QVERIFY(!d->ui->tableResults->isColumnHidden(7));
    // The results are the same six rows twoChromatograms expects from these two runs.
    QCOMPARE(d->ui->tableResults->rowCount(), 6);
}

void TestCorvale::addCancelledStillRefreshes()
{
    writeRunA(scratch("a.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("парафины"));

    // The database changes before the cancelled Add. The new group in the results shows that the
    // dialog refreshed anyway.
    writeDefaultDatabase(QStringLiteral("изопарафины"));
    // Rejecting the file dialog adds nothing, so the list keeps its single file.
    ModalDriver driver([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    d->ui->pb_Add->click();
    QVERIFY(driver.seen());
    QCOMPARE(d->analysis.files.size(), 1);
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("изопарафины"));
}

void TestCorvale::addSamePathKeepsOneRow()
{
    writeRunA(scratch("a.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    // The listed file gets new content and a new sample text. Adding the same path again must
    // update its row rather than add a second one.
    writeSingle(scratch("a.stg"), QStringLiteral("Renamed"));

    ModalDriver driver([this](QWidget *modal) {
        QFileDialog *files = qobject_cast<QFileDialog *>(modal);
        files->setDirectory(scratchDir->path());
        files->selectFile(QStringLiteral("a.stg"));
        static_cast<QDialog *>(files)->accept();
    });
    d->ui->pb_Add->click();
    QVERIFY(driver.seen());
    QCOMPARE(d->ui->chmWidget->rowCount(), 1);
    QCOMPARE(rowTexts(d->ui->chmWidget, 0), (QStringList{"a.stg", "Renamed"}));
}

void TestCorvale::needsSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("english");
    // pb_Del carries the "Open" caption and pb_DelAll the "Remove all" caption. Both need a
    // selected chromatogram.
    QTest::newRow("Open") << "pb_Del" << false;
    QTest::newRow("Remove") << "pb_DelAll" << false;
    QTest::newRow("Open in English") << "pb_Del" << true;
    QTest::newRow("Remove in English") << "pb_DelAll" << true;
}

void TestCorvale::needsSelection()
{
    QFETCH(QString, button);
    QFETCH(bool, english);

    writeRunA(scratch("a.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    if (english)
        d->ui->pb_En->click();
    // The database changes after the last refresh, so any refresh would show up in the group cell
    // checked at the end.
    writeDefaultDatabase(QStringLiteral("изопарафины"));

    QString title, text;
    QMessageBox::StandardButtons buttons;
    QWidget *parent = nullptr;
    ModalDriver driver([&](QWidget *modal) {
        QMessageBox *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    d->findChild<QPushButton *>(button)->click();

    QVERIFY(driver.seen());
    // The notice text is expected in English even when the dialog shows Russian.
    QCOMPARE(title, QStringLiteral("Information"));
    QCOMPARE(text, QStringLiteral("Please select a chromatogramm."));
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(parent, static_cast<QWidget *>(d));
    // Nothing else happened: the list is whole, nothing was opened and nothing recalculated.
    QCOMPARE(d->analysis.files.keys(), QStringList{scratch("a.stg")});
    QVERIFY(recorder.urls.isEmpty());
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("парафины"));
}

void TestCorvale::openSelected()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    QVERIFY(d->analysis.addFile(scratch("b.stg")));
    d->refreshResults();
    writeDefaultDatabase(QStringLiteral("изопарафины"));

    // Row 1 is b.stg, since the list puts a.stg first.
    d->ui->chmWidget->selectRow(1);
    d->ui->pb_Del->click();
    // Open passes the selected file to the desktop services as a local-file URL. The list keeps
    // both files, and the results are refreshed with the rewritten database.
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(scratch("b.stg"))});
    QCOMPARE(d->analysis.files.size(), 2);
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("изопарафины"));
}

void TestCorvale::openRelativePath()
{
    writeRunA(scratch("a.stg"));
    // Changing the current folder lets the file be listed under a relative path. cleanup restores
    // the folder afterwards.
    QVERIFY(QDir::setCurrent(scratchDir->path()));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(QStringLiteral("a.stg")));
    d->refreshResults();

    d->ui->chmWidget->selectRow(0);
    d->ui->pb_Del->click();
    // The URL must carry the absolute path, resolved against the current folder.
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QDir(scratchDir->path()).absoluteFilePath("a.stg"))});
}

void TestCorvale::removeSelected()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    QVERIFY(d->analysis.addFile(scratch("b.stg")));
    d->refreshResults();
    // The kept file is read again: its new sample text shows.
    writeSingle(scratch("a.stg"), QStringLiteral("Renamed"));

    // Row 1 is b.stg, the file to be removed.
    d->ui->chmWidget->selectRow(1);
    d->ui->pb_DelAll->click();
    QCOMPARE(d->analysis.files.keys(), QStringList{scratch("a.stg")});
    QCOMPARE(d->ui->chmWidget->rowCount(), 1);
    QCOMPARE(rowTexts(d->ui->chmWidget, 0), (QStringList{"a.stg", "Renamed"}));
    // Back to one chromatogram: the spread columns hide again, and the rewritten single run gives
    // its eight rows.
    QVERIFY(d->ui->tableResults->isColumnHidden(7));
    QCOMPARE(d->ui->tableResults->rowCount(), 8);
    QVERIFY(recorder.urls.isEmpty());
}

void TestCorvale::removeLast()
{
    writeRunA(scratch("a.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();

    d->ui->chmWidget->selectRow(0);
    d->ui->pb_DelAll->click();
    QVERIFY(d->analysis.files.isEmpty());
    QCOMPARE(d->ui->chmWidget->rowCount(), 0);
    // Removing the last file returns the results to the state of an empty refresh: a single
    // unidentified-sum row.
    QCOMPARE(d->ui->tableResults->rowCount(), 1);
    QCOMPARE(d->ui->tableResults->item(0, 0)->text(), kSumUnidentified);
}

void TestCorvale::removeDropsVanishedFiles()
{
    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    writeSingle(scratch("c.stg"));
    Corvale *d = makeDialog();
    for (const char *name : {"a.stg", "b.stg", "c.stg"})
        QVERIFY(d->analysis.addFile(scratch(name)));
    d->refreshResults();
    // c.stg disappears from disk after the refresh. Removing a.stg is expected to drop c.stg from
    // the list too, leaving only b.stg.
    QVERIFY(QFile::remove(scratch("c.stg")));

    d->ui->chmWidget->selectRow(0);
    d->ui->pb_DelAll->click();
    QCOMPARE(d->analysis.files.keys(), QStringList{scratch("b.stg")});
    QCOMPARE(d->ui->chmWidget->rowCount(), 1);
}

void TestCorvale::recalcRereadsDatabase()
{
    writeRunA(scratch("a.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    d->refreshResults();
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("парафины"));

    writeDefaultDatabase(QStringLiteral("изопарафины"));
    // Rewriting the database alone changes nothing on screen until Recalc.
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("парафины"));
    d->ui->pb_Recalc->click();
    QCOMPARE(d->ui->tableResults->item(0, 3)->text(), QStringLiteral("изопарафины"));
    // Run A alone: hexane 248 of 493, now an isoparaffin.
    QCOMPARE(d->ui->t1->item(0, 2)->text(), QStringLiteral("50.304"));
    QVERIFY(d->ui->t1->item(0, 1)->text().isEmpty());
}

void TestCorvale::links()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();

    // The maker's link goes to the desktop services.
    const QString site = linksOf(d->ui->label_url->text()).value(0).first;
    // Emitting linkActivated stands for a click. The dialog is expected to pass the maker's link
    // on as a URL.
    emit d->ui->label_url->linkActivated(site);
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(kMakerSite)});

    // The names in the status line open nothing.
    recorder.urls.clear();
    const QString name = linksOf(d->ui->lblStatus->text()).value(0).first;
    QVERIFY(!name.isEmpty());
    emit d->ui->lblStatus->linkActivated(name);
    // Neither a listed name nor even an http target activated in the status line reaches the
    // recorder.
    emit d->ui->lblStatus->linkActivated(QStringLiteral("http://example.invalid/"));
    QVERIFY(recorder.urls.isEmpty());
}

// ------------------------------------------------------------------------------------------- highlighting

void TestCorvale::highlight_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("colour");
    // Rows of tableResults are given by index, as they stand after the refresh sorted by time.
    QTest::addColumn<QList<int>>("matching");  // component rows that take the colour
    QTest::addColumn<QList<int>>("cleared");   // rows that turn transparent
    QTest::addColumn<QList<int>>("untouched"); // rows without a background of their own

    // Carbon-number tables colour with yellow, the group table t5 with green.
    const QColor yellow(255, 255, 0);
    const QColor green(0, 255, 0);
    // Rows of tableResults: 0 hexane (6), 1 benzene (6), 2 toluene (7), 3 and 4 unknown (no Cn, no group),
    // 5 C6+, 6 and 7 the sums; only the component rows have a carbon number.
    QTest::newRow("t1 carbon 6") << "t1" << 0 << yellow << QList<int>{0, 1} << QList<int>{2, 3, 4}
                                 << QList<int>{5, 6, 7};
    // Carbon 7 is toluene alone, so every other component row, including the two unknowns, is
    // cleared.
    QTest::newRow("t2 carbon 7") << "t2" << 1 << yellow << QList<int>{2} << QList<int>{0, 1, 3, 4}
                                 << QList<int>{5, 6, 7};
    QTest::newRow("t3 carbon 6") << "t3" << 0 << yellow << QList<int>{0, 1} << QList<int>{2, 3, 4}
                                 << QList<int>{5, 6, 7};
    // The sum row names no carbon number, so no component row matches and all of them are cleared.
    QTest::newRow("t1 sum row") << "t1" << 2 << yellow << QList<int>{} << QList<int>{0, 1, 2, 3, 4}
                                << QList<int>{5, 6, 7};
    // By group the appended rows have an empty group and so turn transparent, all but the last.
    QTest::newRow("t5 aromatics") << "t5" << 2 << green << QList<int>{1, 2} << QList<int>{0, 3, 4, 5, 6}
                                  << QList<int>{7};
    // Hexane is the only paraffin, and the aromatics benzene and toluene are cleared along with
    // the rest.
    QTest::newRow("t5 paraffins") << "t5" << 0 << green << QList<int>{0} << QList<int>{1, 2, 3, 4, 5, 6}
                                  << QList<int>{7};
    // The t5 sum row clears every row but the last, which the highlight leaves without a
    // background.
    QTest::newRow("t5 sum row") << "t5" << 6 << green << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6}
                                << QList<int>{7};
}

void TestCorvale::highlight()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(QColor, colour);
    QFETCH(QList<int>, matching);
    QFETCH(QList<int>, cleared);
    QFETCH(QList<int>, untouched);

    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    QTableWidget *results = d->ui->tableResults;
    QCOMPARE(results->rowCount(), 8);

    QTableWidget *table = d->findChild<QTableWidget *>(source);
    // Making a cell current in a group table changes its selection, and the colouring in
    // tableResults follows from that change.
    table->setCurrentCell(row, 1);

    // Every existing cell of the row must carry the expected background role. Requiring at least
    // one cell keeps an empty row from passing unchecked.
    auto checkRow = [&](int r, const QVariant &expected) {
        int cells = 0;
        for (int c = 0; c < results->columnCount(); ++c) {
            if (const QTableWidgetItem *item = results->item(r, c)) {
                ++cells;
                QCOMPARE(item->data(Qt::BackgroundRole), expected);
            }
        }
        QVERIFY(cells > 0);
    };
    for (int r : matching)
        checkRow(r, QVariant(colour));
    // Cleared rows get a fully transparent colour rather than losing the role, which is why they
    // compare unequal to QVariant().
    for (int r : cleared)
        checkRow(r, QVariant(QColor(0, 0, 0, 0)));
    for (int r : untouched)
        checkRow(r, QVariant());
    // Every cell of a matching row is coloured, including the hidden columns.
    for (int r : matching)
        QCOMPARE(results->item(r, 8)->data(Qt::BackgroundRole), QVariant(colour));
}

void TestCorvale::highlightGroupAfterCarbon()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    QTableWidget *results = d->ui->tableResults;

    d->ui->t1->setCurrentCell(0, 0);
    QCOMPARE(results->item(0, 0)->data(Qt::BackgroundRole), QVariant(QColor(255, 255, 0)));
    // Choosing a group after a carbon number replaces the yellow with the group colouring: hexane
    // is cleared, benzene turns green, and the identified-sum row is cleared.
    d->ui->t5->setCurrentCell(2, 0);
    QCOMPARE(results->item(0, 0)->data(Qt::BackgroundRole), QVariant(QColor(0, 0, 0, 0)));
    QCOMPARE(results->item(1, 5)->data(Qt::BackgroundRole), QVariant(QColor(0, 255, 0)));
    QCOMPARE(results->item(6, 4)->data(Qt::BackgroundRole), QVariant(QColor(0, 0, 0, 0)));
}

void TestCorvale::highlightSkipsLastRow()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    QTableWidget *results = d->ui->tableResults;

    // Sorted by group, the sum rows (empty group) come first and hexane, the only paraffin, last.
    results->sortByColumn(3, Qt::AscendingOrder);
    // Sorted by group, the five rows with an empty group come first, then benzene and toluene,
    // then hexane last.
    QCOMPARE(results->item(7, 0)->text(), QStringLiteral("hexane"));
    d->ui->t1->setCurrentCell(0, 0);
    // Hexane matches carbon 6 but sits in the last row, which the colouring never reaches.
    // Benzene, one of the rows above, is coloured.
    QVERIFY(!results->item(7, 0)->data(Qt::BackgroundRole).isValid());
    QCOMPARE(results->item(5, 0)->text(), QStringLiteral("benzene"));
    QCOMPARE(results->item(5, 0)->data(Qt::BackgroundRole), QVariant(QColor(255, 255, 0)));
}

void TestCorvale::highlightWithoutCurrentRow()
{
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    QTableWidget *results = d->ui->tableResults;

    d->ui->t1->setCurrentCell(0, 0);
    // t2 has no current row, so calling its slot directly must leave the yellow from t1 in place.
    QCOMPARE(d->ui->t2->currentRow(), -1);
    QVERIFY(QMetaObject::invokeMethod(d, "on_t2_itemSelectionChanged"));
    QCOMPARE(results->item(0, 0)->data(Qt::BackgroundRole), QVariant(QColor(255, 255, 0)));
    QCOMPARE(results->item(2, 0)->data(Qt::BackgroundRole), QVariant(QColor(0, 0, 0, 0)));

    // A current row without a first cell names nothing: the colours stay.
    d->ui->t3->setCurrentCell(1, 3);
    // Row 1 of t3 is carbon number 7, so toluene in row 2 turns yellow.
    QCOMPARE(results->item(2, 0)->data(Qt::BackgroundRole), QVariant(QColor(255, 255, 0)));
    // takeItem removes the label cell and hands ownership over, so it is deleted here. The row is
    // left without a first cell.
    delete d->ui->t3->takeItem(1, 0);
    QVERIFY(QMetaObject::invokeMethod(d, "on_t3_itemSelectionChanged"));
    QCOMPARE(results->item(2, 0)->data(Qt::BackgroundRole), QVariant(QColor(255, 255, 0)));
}

void TestCorvale::highlightSingleRowTable()
{
    Corvale *d = makeDialog();
    QTableWidget *results = d->ui->tableResults;
    QCOMPARE(results->rowCount(), 1);
    // The only row of an empty dialog is also its last row, so no background is set on it.
    d->ui->t5->setCurrentCell(1, 0);
    QVERIFY(!results->item(0, 0)->data(Qt::BackgroundRole).isValid());
    QVERIFY(!results->item(0, 3)->data(Qt::BackgroundRole).isValid());
}

void TestCorvale::highlightMovesNoRow_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");

    // Sorted by mass or volume, the number cells of the components and the text cells of the sum rows share the
    // sort column.
    for (int column : {4, 5}) {
        // Both sort orders are tried for the mass and volume columns, once with a group selection
        // and once with a carbon selection.
        for (int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
            QTest::addRow("column %d order %d, t5", column, order) << column << order << "t5" << 2;
            QTest::addRow("column %d order %d, t1", column, order) << column << order << "t1" << 0;
        }
    }
}

void TestCorvale::highlightMovesNoRow()
{
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(QString, source);
    QFETCH(int, row);

    writeRunA(scratch("a.stg"));
    writeRunB(scratch("b.stg"));
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    for (const char *name : {"a.stg", "b.stg", "one.stg"})
        QVERIFY(d->analysis.addFile(scratch(name)));
    d->refreshResults();
    QTableWidget *results = d->ui->tableResults;
    // With sorting enabled, QTableWidget can move a row when an item's data changes. The full row
    // texts before and after the colouring must therefore be the same.
    results->sortByColumn(sortColumn, Qt::SortOrder(order));
    QStringList before;
    for (int r = 0; r < results->rowCount(); ++r)
        before << rowTexts(results, r).join('|');

    // Column 0 is made current here, which is enough to trigger the colouring.
    d->findChild<QTableWidget *>(source)->setCurrentCell(row, 0);
    QStringList after;
    for (int r = 0; r < results->rowCount(); ++r)
        after << rowTexts(results, r).join('|');
    QCOMPARE(after, before);
}

void TestCorvale::refreshLeavesNoHighlight_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");

    // Row 0 of t1 to t3 is carbon number 6, and the row after it, 7, names toluene; row 2 of t5 is the aromatics.
    // Each button ends in a refresh that replaces the rows under the selection.
    for (const char *button : {"pb_Recalc", "pb_Add", "pb_Del", "pb_DelAll"}) {
        for (const char *source : {"t1", "t2", "t3"})
            QTest::addRow("%s row 0, %s", source, button) << source << 0 << button;
        QTest::addRow("t5 row 2, %s", button) << "t5" << 2 << button;
    }
}

void TestCorvale::refreshLeavesNoHighlight()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(QString, button);

    writeRunA(scratch("a.stg"));
    writeSingle(scratch("one.stg"));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("a.stg")));
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    // The dialog must be shown and exposed for real mouse clicks to reach the tables.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));

    QTableWidget *table = d->findChild<QTableWidget *>(source);
    // The table's tab page is made current so that its cells are visible. Processing events lets
    // the layout place them before the click.
    d->ui->tabWidget->setCurrentWidget(table->parentWidget());
    QCoreApplication::processEvents();
    // The click lands in the middle of the row's first cell, as a user's would.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 0)).center());
    QCOMPARE(table->currentRow(), row);
    QTableWidget *results = d->ui->tableResults;
    // Lists each cell with any background role, transparent ones included, as "name/column", so
    // any colour left behind names its row.
    auto colouredCells = [results]() {
        QStringList cells;
        for (int r = 0; r < results->rowCount(); ++r) {
            for (int c = 0; c < results->columnCount(); ++c) {
                const QTableWidgetItem *item = results->item(r, c);
                if (item && item->data(Qt::BackgroundRole).isValid())
                    cells << QStringLiteral("%1/%2").arg(results->item(r, 0)->text()).arg(c);
            }
        }
        return cells;
    };
    // The click must have coloured something before the button is pressed, or the final check
    // would prove nothing.
    QVERIFY(!colouredCells().isEmpty());

    // Only Add opens a modal dialog, and it is rejected. Open and Remove first need a row selected
    // in the chromatogram list.
    std::optional<ModalDriver> driver;
    if (button == QLatin1String("pb_Add"))
        driver.emplace([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    else if (button != QLatin1String("pb_Recalc"))
        d->ui->chmWidget->selectRow(0);
    QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
    // The driver exists and sees a dialog for Add only.
    QCOMPARE(driver && driver->seen(), button == QLatin1String("pb_Add"));

    // Each refilled table must have neither a selection nor a current index, so that no stale row
    // stays marked after the refresh.
    for (QTableWidget *refilled : {d->ui->t1, d->ui->t2, d->ui->t3, d->ui->t5}) {
        QVERIFY2(!refilled->selectionModel()->hasSelection(), qPrintable(refilled->objectName()));
        QVERIFY2(!refilled->currentIndex().isValid(), qPrintable(refilled->objectName()));
    }
    // At least five result rows remain, so the empty list of coloured cells is not due to an empty
    // table.
    QVERIFY(results->rowCount() >= 5);
    QCOMPARE(colouredCells(), QStringList());
}

// ---------------------------------------------------------------------------------------------- lifecycle

void TestCorvale::destructorRemovesReportFiles()
{
    const QString first = scratch("first.htm");
    const QString second = scratch("second.htm");
    QVERIFY(writeFile(first, "<html/>"));
    QVERIFY(writeFile(second, "<html/>"));
    QVERIFY(writeFile(scratch("other.htm"), "<html/>"));

    Corvale *d = makeDialog();
    // A path that does not exist sits between the two real files. Its absence must not stop the
    // second file from being removed.
    d->tempFiles << first << scratch("gone.htm") << second;
    QVERIFY(QFile::exists(first));
    // Resetting the owner runs the destructor.
    dialog.reset();
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));
    // Only listed files are removed. Another report in the same folder stays.
    QVERIFY(QFile::exists(scratch("other.htm")));
}

// ------------------------------------------------------------------------------------------ out of memory

void TestCorvale::recalcOutOfMemoryKeepsResults()
{
#ifdef CORVALE_LITTLE_ROOM
    writeSingle(scratch("one.stg"));
    // The large file holds kManyNames peaks that the database lacks, each needing its own result
    // row.
    QVERIFY(writeFixtureChromatogram(scratch("many.stg"), QStringLiteral("Many"), distinctUnknownPeaks(kManyNames)));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    const QStringList shown = shownResults(d);
    // The analysis's components and not-found list are copied here, to be compared after the
    // failed Recalc.
    const ComponentTable components = d->analysis.components;
    const QStringList notFound = d->analysis.notFound;
    // Listed, not yet calculated: the next Recalc needs room for many more result rows than the child has.
    QVERIFY(d->analysis.addFile(scratch("many.stg")));

    // The lambda runs in a child process under the kLittleRoom limit. It returns its list of
    // failures as bytes, and an empty report means every check passed.
    const ChildOutcome outcome = runWithLittleRoom(kLittleRoom, [&] {
        QStringList failures;
        // messageOf returns the text of the message shown while the click runs.
        const QString warning = messageOf([&] { d->ui->pb_Recalc->click(); });
        if (!warning.startsWith(kOutOfMemory))
            failures << QStringLiteral("warning: ") + warning;
        if (shownResults(d) != shown)
            failures << QStringLiteral("the results shown changed");
        if (d->analysis.components != components || d->analysis.notFound != notFound)
            failures << QStringLiteral("the analysis changed");
        // Without the large chromatogram the dialog refreshes as before.
        d->analysis.files.remove(scratch("many.stg"));
        d->ui->pb_Recalc->click();
        if (shownResults(d) != shown)
            failures << QStringLiteral("the next Recalc did not show the results");
        return failures.join(QLatin1Char('\n')).toUtf8();
    });
    // exited is false when the child ended by a signal. The status then carries the signal number
    // for the message.
    QVERIFY2(outcome.exited, qPrintable(QStringLiteral("the child ended by signal %1").arg(outcome.status)));
    QCOMPARE(QString::fromUtf8(outcome.report), QString());
    QCOMPARE(outcome.status, 0);
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

void TestCorvale::addOutOfMemoryKeepsList()
{
#ifdef CORVALE_LITTLE_ROOM
    writeSingle(scratch("one.stg"));
    QVERIFY(writeFixtureChromatogram(scratch("many.stg"), QStringLiteral("Many"), distinctUnknownPeaks(kManyNames)));
    Corvale *d = makeDialog();
    QVERIFY(d->analysis.addFile(scratch("one.stg")));
    d->refreshResults();
    const QStringList shown = shownResults(d);
    const QString folder = scratchDir->path();

    const ChildOutcome outcome = runWithLittleRoom(kLittleRoom, [&] {
        // Two modal dialogs in turn: the file dialog, then the warning.
        QStringList dialogs;
        QString warning;
        // A timer polls for modal widgets, because the Add click blocks in two modal dialogs in
        // turn.
        QTimer poll;
        // Every 10 ms the active modal widget is inspected. The file dialog is answered with
        // many.stg, then the warning box is read and accepted.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                dialogs << QStringLiteral("files");
                files->setDirectory(folder);
                files->selectFile(QStringLiteral("many.stg"));
                static_cast<QDialog *>(files)->accept();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                dialogs << QStringLiteral("warning");
                warning = box->text();
                box->accept();
            }
        });
        poll.start(10);
        d->ui->pb_Add->click();

        QStringList failures;
        // The file dialog must come first and the warning second, each exactly once.
        if (dialogs != QStringList{QStringLiteral("files"), QStringLiteral("warning")})
            failures << QStringLiteral("dialogs: ") + dialogs.join(QLatin1Char(' '));
        if (!warning.startsWith(kOutOfMemory))
            failures << QStringLiteral("warning: ") + warning;
        // The list goes back, so that the list, the results and the report agree.
        if (d->analysis.files.keys() != QStringList{scratch("one.stg")})
            failures << QStringLiteral("files: ") + d->analysis.files.keys().join(QLatin1Char(' '));
        // The snapshot includes the list, the result tables and the identified sums, so any
        // partial update shows here.
        if (shownResults(d) != shown)
            failures << QStringLiteral("the results shown changed");
        return failures.join(QLatin1Char('\n')).toUtf8();
    });
    QVERIFY2(outcome.exited, qPrintable(QStringLiteral("the child ended by signal %1").arg(outcome.status)));
    QCOMPARE(QString::fromUtf8(outcome.report), QString());
    QCOMPARE(outcome.status, 0);
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

// The macro provides main for the test class. The final include pulls in the moc output for this
// file's Q_OBJECT class.
CORVALE_GUI_TEST_MAIN(TestCorvale)

#include "tst_corvale.moc"
