// The main dialog's buttons that reach the report, the report settings and the database editor.
#include "corvale.h"
#include "databasefixture.h"
#include "fixturefile.h"
#include "guitestmain.h"
#include "littleroom.h"
#include "modaldriver.h"
#include "peakfixture.h"
#include "urlcatcher.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Drives the main Corvale dialog through its report, settings and database-editor buttons; each
// test starts from a dialog that init has already filled from one chromatogram and a one-row
// database, with ModalDriver callbacks answering modal windows and sink catching opened pages.
class TestCorvaleDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportWritesAndOpensPage();
    void reportUsesStoredSwitches();
    void reportWarnsWhenPageCannotBeWritten_data();
    void reportWarnsWhenPageCannotBeWritten();
    void reportOutOfMemoryWritesNothing();
    void settingsButtonShowsDialog();
    void databaseButtonShowsEditor();
    void editedDatabaseReachesNextRecalc();

private:
    // Reads a report page named by a URL as UTF-8; an unopenable file gives an empty string, so
    // the contains() checks that follow fail instead of the test stopping.
    QString pageText(const QUrl &url) const;

    // The private home's temporary folder, given back after each test that moves it.
    const QByteArray homeTempFolder = qgetenv("TMPDIR");
    // Made anew in init; holds the tmp folder that TMPDIR points at, the chromatogram run.stg and
    // any obstacle a test puts beside them, so nothing a test writes outlives it.
    QScopedPointer<QTemporaryDir> scratch;
    // Rebuilt in init and destroyed first in cleanup; its destructor deletes the report pages
    // listed in tempFiles, as reportWritesAndOpensPage shows.
    QScopedPointer<Corvale> dialog;
    // Collects each URL the dialog asks to open; cleared in init, so its size counts the pages
    // opened in the current test alone.
    UrlCatcher sink;
};

void TestCorvaleDialogs::init()
{
    scratch.reset(new QTemporaryDir);
    QVERIFY(scratch->isValid());
    // Report pages go to the temporary folder, so pointing TMPDIR into the scratch folder lets the
    // tests find, count and check them; the folder itself is created on the next line.
    qputenv("TMPDIR", QFile::encodeName(scratch->filePath(QStringLiteral("tmp"))));
    QVERIFY(QDir().mkpath(scratch->filePath(QStringLiteral("tmp"))));
    // Drops stored switches such as check3 and check6, so every test sees their defaults;
    // reportUsesStoredSwitches and settingsButtonShowsDialog both start with every switch on.
    QSettings().clear();
    sink.urls.clear();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // One database row for hexane, written in the locale's codec under the data folder the dialog
    // reads; its sensitivity, column 3, is 1, which gives the 65.2174 of the first refresh.
    QVERIFY(writeDatabase(databasePathUnder(dataHome), databaseHeader(),
                          {{QStringLiteral("hexane"), QStringLiteral("парафины"), QStringLiteral("6"),
                            QStringLiteral("1"), QStringLiteral("0.66"), QStringLiteral("86.18"), QStringLiteral("34"),
                            QStringLiteral("25"), QStringLiteral("26")}},
                          QTextCodec::codecForLocale()));
    const QString run = scratch->filePath(QStringLiteral("run.stg"));
    // Two peaks: hexane with area 60, found in the database, and "<mystery>" with area 40, found
    // nowhere; the angle brackets also show that the report escapes names.
    QVERIFY(writeFixtureChromatogram(run, QStringLiteral("Проба"),
                                     {{QStringLiteral("hexane"), 3, 60.0f, QStringLiteral("600"), 0},
                                      {QStringLiteral("<mystery>"), 8, 40.0f, QStringLiteral("650"), 0}}));
    dialog.reset(new Corvale);
    dialog->analysis.addFile(run);
    // Computed before any test runs, so identifiedMassSum and the first report already hold this
    // run's results.
    dialog->refreshResults();
}

void TestCorvaleDialogs::cleanup()
{
    // Destroyed while TMPDIR still names the scratch folder, before the variable is put back.
    dialog.reset();
    qputenv("TMPDIR", homeTempFolder);
}

QString TestCorvaleDialogs::pageText(const QUrl &url) const
{
    QFile page(url.toLocalFile());
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.readAll());
}

void TestCorvaleDialogs::reportWritesAndOpensPage()
{
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QCOMPARE(sink.urls.size(), 1);
    const QUrl url = sink.urls.first();
    QVERIFY(url.isLocalFile());
    // tempFiles holds exactly the one page just opened, the file the destructor later removes.
    QCOMPARE(dialog->tempFiles, QStringList{url.toLocalFile()});
    // The page went into the folder TMPDIR names and nowhere else.
    QCOMPARE(QFileInfo(url.toLocalFile()).absolutePath(), scratch->filePath(QStringLiteral("tmp")));
    QVERIFY(url.toLocalFile().endsWith(QLatin1String(".htm")));
    const QString page = pageText(url);
    QVERIFY(page.contains(QStringLiteral("Детальный углеводородный анализ")));
    // The title and the fixture's sample name; then hexane's share, 60 / 92 = 0.652174, printed as
    // 65.2174.
    QVERIFY(page.contains(QStringLiteral("Проба")));
    // The identified sums of the last refresh: hexane has 60 / (60 + 40 * 0.8) of the response.
    QVERIFY(page.contains(QStringLiteral("65.2174")));

    // A second report is a second file; the dialog's destructor removes both.
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    // Each click writes a file of its own rather than overwriting the first page.
    QCOMPARE(dialog->tempFiles.size(), 2);
    QVERIFY(dialog->tempFiles[0] != dialog->tempFiles[1]);
    const QStringList files = dialog->tempFiles;
    // Destroying the dialog here, not in cleanup, lets the test look at the files after the
    // destructor has run.
    dialog.reset();
    QVERIFY(!QFile::exists(files[0]));
    QVERIFY(!QFile::exists(files[1]));
}

void TestCorvaleDialogs::reportUsesStoredSwitches()
{
    // The unidentified peak is listed only while check6 is on; the switch is read afresh for each report.
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QVERIFY(pageText(sink.urls.last()).contains(QStringLiteral("&lt;mystery&gt;")));
    // Written straight to QSettings without the settings dialog, so only a fresh read at the
    // second click can change the page.
    QSettings().setValue(QStringLiteral("check6"), false);
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QCOMPARE(sink.urls.size(), 2);
    // Checked without escaping, so neither the escaped nor a raw form of the name may appear.
    QVERIFY(!pageText(sink.urls.last()).contains(QStringLiteral("mystery")));
}

void TestCorvaleDialogs::reportWarnsWhenPageCannotBeWritten_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("plainFile");
    // A missing folder gives Unix no temporary path at all; the page must not land in the root folder then.
    QTest::newRow("missing folder") << QStringLiteral("no such folder") << false;
    // A plain file where the temporary folder should be: the path exists, but nothing can be
    // created inside it.
    QTest::newRow("a file, not a folder") << QStringLiteral("plain file") << true;
}

void TestCorvaleDialogs::reportWarnsWhenPageCannotBeWritten()
{
    QFETCH(QString, folder);
    QFETCH(bool, plainFile);
    const QString path = scratch->filePath(folder);
    // Only the second row puts the file in place; the first leaves the path missing.
    if (plainFile)
        QVERIFY(writeFile(path, "not a folder"));
    // Snapshots of the root folder's pages and of the scratch folder, taken before the click, let
    // the end show that the failed report left no page in either place.
    const QStringList rootPages = QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files);
    const QStringList scratchFiles = QDir(scratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    qputenv("TMPDIR", QFile::encodeName(path));
    QString warning;
    // Records a message box's text and closes whatever modal opens, so the click returns instead
    // of waiting for the user.
    ModalDriver driver([&warning](QWidget *modal) {
        if (auto box = qobject_cast<QMessageBox *>(modal))
            warning = box->text();
        modal->close();
    });
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QCOMPARE(driver.seenClassName(), QStringLiteral("QMessageBox"));
    // The warning is in Russian and names the folder exactly as TMPDIR gave it.
    QCOMPARE(warning, QStringLiteral("Не удалось записать отчет в папку %1.").arg(path));
    QVERIFY(sink.urls.isEmpty());
    // A failed report adds nothing to tempFiles, so the destructor has nothing to delete.
    QVERIFY(dialog->tempFiles.isEmpty());
    QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files), rootPages);
    QCOMPARE(QDir(scratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), scratchFiles);
}

void TestCorvaleDialogs::reportOutOfMemoryWritesNothing()
{
#ifdef CORVALE_LITTLE_ROOM
    // The first report starts the threads that the transformer keeps, which a forked child has not got; it is made
    // of the small results, so that the memory it frees cannot give the child room.
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QCOMPARE(sink.urls.size(), 1);
    // Many result rows, shown; the report of them needs far more memory than the child has left.
    const QString many = scratch->filePath(QStringLiteral("many.stg"));
    QVERIFY(writeFixtureChromatogram(many, QStringLiteral("Many"), distinctUnknownPeaks(15000)));
    QVERIFY(dialog->analysis.addFile(many));
    QVERIFY(dialog->refreshResults());
    // The page list and the tmp folder's files as they stand, which the starved report in the
    // child must leave unchanged.
    const QStringList pages = dialog->tempFiles;
    const QString tempFolder = scratch->filePath(QStringLiteral("tmp"));
    const QStringList files = QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The child gets 16 << 20 bytes, that is 16 MiB, of room; its lambda returns an empty text
    // when every check passes and one line per failed check otherwise.
    const ChildOutcome outcome = runWithLittleRoom(16 << 20, [&] {
        QStringList failures;
        // The click must end in the out-of-memory warning, not in a page or a crash.
        const QString warning =
            messageOf([&] { dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click(); });
        if (warning != QStringLiteral("Недостаточно памяти, чтобы составить отчет."))
            failures << QStringLiteral("warning: ") + warning;
        if (sink.urls.size() != 1)
            failures << QStringLiteral("a page was opened");
        if (dialog->tempFiles != pages)
            failures << QStringLiteral("the report files changed");
        const QStringList now = QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (now != files)
            failures << QStringLiteral("files now: ") + now.join(QLatin1Char(' '));
        return failures.join(QLatin1Char('\n')).toUtf8();
    });
    // Three separate checks: the child ended normally rather than by a signal, reported no failed
    // check and exited with status 0.
    QVERIFY2(outcome.exited, qPrintable(QStringLiteral("the child ended by signal %1").arg(outcome.status)));
    QCOMPARE(QString::fromUtf8(outcome.report), QString());
    QCOMPARE(outcome.status, 0);
    // Given the memory, the same report is written.
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    QCOMPARE(sink.urls.size(), 2);
    // Back in the parent with normal memory, a name from the large chromatogram's peaks is on the
    // page.
    QVERIFY(pageText(sink.urls.last()).contains(QStringLiteral("unknown 014999")));
#else
    QSKIP("needs a process whose address space can be limited");
#endif
}

void TestCorvaleDialogs::settingsButtonShowsDialog()
{
    bool allChecked = true;
    ModalDriver driver([&allChecked](QWidget *modal) {
        // With settings cleared in init, every box the dialog shows must start checked.
        for (QCheckBox *box : modal->findChildren<QCheckBox *>())
            allChecked = allChecked && box->isChecked();
        // Unchecks one box and confirms with OK, so the stored value can be read back below.
        modal->findChild<QCheckBox *>(QStringLiteral("checkBox_3"))->setChecked(false);
        modal->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Settings"))->click();
    QCOMPARE(driver.seenClassName(), QStringLiteral("Settings"));
    QVERIFY(allChecked);
    // check1 reads true only because OK stored it: after the clear in init an unwritten key would
    // read false.
    QCOMPARE(QSettings().value(QStringLiteral("check3")).toBool(), false);
    QCOMPARE(QSettings().value(QStringLiteral("check1")).toBool(), true);
    // Nothing else follows the dialog: no report is opened.
    QVERIFY(sink.urls.isEmpty());
}

void TestCorvaleDialogs::databaseButtonShowsEditor()
{
    int rows = -1;
    ModalDriver driver([&rows](QWidget *modal) {
        // Counts the rows the editor loaded; reject then closes it without saving.
        if (auto view = modal->findChild<QAbstractItemView *>(QStringLiteral("tableView")))
            rows = view->model()->rowCount();
        qobject_cast<QDialog *>(modal)->reject();
    });
    dialog->findChild<QPushButton *>(QStringLiteral("pb_EditTable"))->click();
    QCOMPARE(driver.seenClassName(), QStringLiteral("EditTable"));
    // The editor showed exactly the one database row written in init.
    QCOMPARE(rows, 1);
}

void TestCorvaleDialogs::editedDatabaseReachesNextRecalc()
{
    // 60 / (60 + 32) = 0.6521739..., kept in its 6-digit text form, so an exact compare holds.
    QCOMPARE(dialog->identifiedMassSum, 65.2174);
    ModalDriver driver([](QWidget *modal) {
        QAbstractItemModel *model = modal->findChild<QAbstractItemView *>(QStringLiteral("tableView"))->model();
        // Column 3 is the sensitivity: hexane now counts twice its area.
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("2")));
        // OK saves the edited table to the database file, which the main dialog reads again only
        // on the next recalculation.
        modal->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    dialog->findChild<QPushButton *>(QStringLiteral("pb_EditTable"))->click();
    QCOMPARE(driver.seenClassName(), QStringLiteral("EditTable"));
    // Closing the editor does not recalculate; the next Recalc reads the saved database.
    QCOMPARE(dialog->identifiedMassSum, 65.2174);
    // With sensitivity 2 hexane's 60 counts as 120: 120 / 152 = 0.789474, hence 78.9474.
    dialog->findChild<QPushButton *>(QStringLiteral("pb_Recalc"))->click();
    // 120 / (120 + 40 * 0.8) of the response, in the 6-digit text form.
    QCOMPARE(dialog->identifiedMassSum, 78.9474);
}

CORVALE_GUI_TEST_MAIN(TestCorvaleDialogs)

#include "tst_corvaledialogs.moc"
