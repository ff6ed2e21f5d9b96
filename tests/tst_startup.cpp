// Start-up: the process-wide settings, the main dialog built from the command line, its size and place.

#include "applicationsetup.h"
#include "corvale.h"
#include "peakfixture.h"
#include "platformpaths.h"
#include "testhome.h"
#include "ui_corvale.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <clocale>
#include <vector>

namespace {

// Relative to the program's folder; the starting folder holds a decoy of the same name.
const char kRelativeFolder[] = "tst_startup_files";
const char kRelativeFile[] = "tst_startup_files/relative.stg";
const char kMissingFile[] = "tst_startup_files/missing.stg";
// A run of more distinct names than the results may hold.
const char kBeyondFile[] = "tst_startup_files/beyond.stg";

QVector<FixturePeak> somePeaks()
{
    return {{QStringLiteral("hexane"), 10, 100, QString(), 0}, {QStringLiteral("benzene"), 20, 100, QString(), 0}};
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

public:
    TestStartup(const QString &startFolder, const QString &absoluteFile)
        : startFolder(startFolder)
        , absoluteFile(absoluteFile)
    {}

private slots:
    void initTestCase();
    void cleanupTestCase();

    void squareSide_data();
    void squareSide();
    void centredPosition_data();
    void centredPosition();
    void chromatogramFolder_data();
    void chromatogramFolder();

    void processSettings();
    void commandLineChromatograms();
    void dialogSetUp();
    void windowSizeAndPlace();

private:
    QString startFolder;
    QString absoluteFile;
    QString programFolder;
};

void TestStartup::initTestCase()
{
    // main() started in another folder; setUpApplication moves to the program's folder.
    QCOMPARE(QDir::currentPath(), QDir(startFolder).canonicalPath());
    setUpApplication();
    programFolder = QCoreApplication::applicationDirPath();

    QVERIFY(writeFixtureChromatogram(QDir(programFolder).filePath(kRelativeFile), QStringLiteral("From program folder"),
                                     somePeaks()));
    QVERIFY(writeFixtureChromatogram(QDir(startFolder).filePath(kRelativeFile), QStringLiteral("Decoy"), somePeaks()));
    QVERIFY(writeFixtureChromatogram(absoluteFile, QStringLiteral("Absolute"), somePeaks()));
    QVERIFY(writeFixtureChromatogram(QDir(programFolder).filePath(kBeyondFile), QStringLiteral("Beyond"),
                                     distinctUnknownPeaks(int(AnalysisLimits().resultRows) + 1)));
}

void TestStartup::cleanupTestCase()
{
    QDir(QDir(programFolder).filePath(kRelativeFolder)).removeRecursively();
}

void TestStartup::squareSide_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::newRow("1080") << 1080 << 918;
    QTest::newRow("1050 truncated") << 1050 << 892;
    QTest::newRow("768") << 768 << 652;
    QTest::newRow("1920 portrait") << 1920 << 1632;
    QTest::newRow("600") << 600 << 510;
    QTest::newRow("1") << 1 << 0;
}

void TestStartup::squareSide()
{
    QFETCH(int, height);
    QFETCH(int, side);
    QCOMPARE(squareWindowSide(height), side);
}

void TestStartup::centredPosition_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("1680 x 1050") << QSize(1680, 1050) << QSize(892, 892) << QPoint(394, 79);
    QTest::newRow("portrait, partly outside") << QSize(1080, 1920) << QSize(1632, 1632) << QPoint(-276, 144);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(918, 918) << QPoint(501, 81);
    QTest::newRow("odd differences truncate") << QSize(801, 601) << QSize(510, 510) << QPoint(145, 45);
    QTest::newRow("negative odd truncates toward zero") << QSize(100, 100) << QSize(103, 103) << QPoint(-1, -1);
}

void TestStartup::centredPosition()
{
    QFETCH(QSize, desktop);
    QFETCH(QSize, window);
    QFETCH(QPoint, position);
    QCOMPARE(centredWindowPosition(desktop, window), position);
}

void TestStartup::chromatogramFolder_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("folder");
    const QString s = QDir::separator();
    QTest::newRow("shared documents") << "C:\\Users\\Public\\Documents"
                                      << "C:\\Users\\Public\\Documents" + s + "Vantaro" + s + "Data" + s;
    QTest::newRow("no value") << "" << s + "Vantaro" + s + "Data" + s;
}

void TestStartup::chromatogramFolder()
{
    QFETCH(QString, base);
    QFETCH(QString, folder);
    QCOMPARE(chromatogramFolderBelow(base), folder);
}

void TestStartup::processSettings()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Merivex"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tolvar24"));
    QCOMPARE(QDir::currentPath(), QDir(programFolder).canonicalPath());
    QCOMPARE(QLocale().name(), QLocale::c().name());
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1.5"));
    // The C library's locale comes from the environment (ctest sets LC_ALL).
    const QByteArray environment = qgetenv("LC_ALL");
    if (!environment.isEmpty())
        QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), environment);
}

void TestStartup::commandLineChromatograms()
{
    Corvale dialog;
    // The relative path is found in the program's folder, not in the starting folder, and kept as typed;
    // the missing file and the one beyond the limits of the results are skipped without a word.
    QCOMPARE(dialog.analysis.files.keys(), (QStringList{absoluteFile, QString::fromLatin1(kRelativeFile)}));
    QCOMPARE(dialog.analysis.files.value(QString::fromLatin1(kRelativeFile)), QStringLiteral("From program folder"));
    QCOMPARE(dialog.ui->chmWidget->rowCount(), 2);
    QCOMPARE(dialog.ui->chmWidget->item(1, 0)->text(), QStringLiteral("relative.stg"));
    QCOMPARE(dialog.ui->chmWidget->item(1, 1)->text(), QStringLiteral("From program folder"));
    // The first refresh has run: both runs count.
    QVERIFY(!dialog.ui->tableResults->isColumnHidden(7));
    QCOMPARE(dialog.ui->tableResults->item(0, 0)->text(), QStringLiteral("? hexane"));
    QCOMPARE(dialog.identifiedMassSum, 0.0);
}

void TestStartup::dialogSetUp()
{
    Corvale dialog;
    const Ui_CorvaleClass &ui = *dialog.ui;

    // Russian whatever the system's language.
    QVERIFY(ui.pb_Ru->isChecked());
    QVERIFY(!ui.pb_En->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Детальный углеводородный анализ бензинов"));

    // Under the style sheet the application's style is a wrapper; without it the chosen style shows.
    const QString sheet = qApp->styleSheet();
    QVERIFY(sheet.contains(QStringLiteral("palegoldenrod")));
    if (QStyleFactory::keys().contains(QStringLiteral("Cleanlooks"), Qt::CaseInsensitive)) {
        qApp->setStyleSheet(QString());
        QCOMPARE(QString::fromLatin1(qApp->style()->metaObject()->className()), QStringLiteral("QCleanlooksStyle"));
        qApp->setStyleSheet(sheet);
    }
    QCOMPARE(dialog.dataFolder,
             chromatogramFolderBelow(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    QVERIFY(dialog.dataFolder.endsWith(QStringLiteral("Vantaro/Data/")));

    QCOMPARE(ui.chmWidget->columnCount(), 2);
    QCOMPARE(ui.chmWidget->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(ui.chmWidget->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(ui.chmWidget->horizontalHeader()->stretchLastSection());
    QVERIFY(ui.chmWidget->verticalHeader()->isHidden());
    QCOMPARE(ui.chmWidget->columnWidth(0), 230);

    QCOMPARE(ui.tableResults->columnCount(), 10);
    QCOMPARE(ui.tableResults->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(ui.tableResults->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(ui.tableResults->verticalHeader()->isHidden());
    QCOMPARE(ui.tableResults->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(ui.tableResults->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);

    // The runs hold names the (missing) database lacks. The first refresh comes before the language switch,
    // so the prefix is still the source text.
    QVERIFY(!ui.lblIconStatus->isHidden());
    QVERIFY(ui.lblStatus->text().startsWith(QStringLiteral("Components not found: <a href=")));
    QCOMPARE(int(dialog.windowFlags() & 0x6000), 0x6000);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dialog.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(!dialog.autoFillBackground());
    QVERIFY(!dialog.isVisible());
}

void TestStartup::windowSizeAndPlace()
{
    Corvale dialog;
    const QDesktopWidget *desktop = QApplication::desktop();
    const int side = squareWindowSide(desktop->height());
    // A square from the desktop's height, unless the form cannot be made that small.
    QCOMPARE(dialog.width(), dialog.height());
    QCOMPARE(dialog.width(), qMax(side, dialog.minimumWidth()));
    QCOMPARE(dialog.pos(), centredWindowPosition(desktop->size(), dialog.size()));
}

// Not the shared test main: the program is started from another folder, with chromatograms on its command line, and
// the organisation and application names are left for setUpApplication to set.
int main(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString startFolder = home.filePath(QStringLiteral("start"));
    QDir().mkpath(startFolder);
    QDir::setCurrent(startFolder);

    // The program is started with four chromatograms: relative, absolute, missing and beyond the limits.
    const QString absoluteFile = home.filePath(QStringLiteral("absolute.stg"));
    std::vector<QByteArray> arguments = {QByteArray(argv[0]), QByteArray(kRelativeFile),
                                         QFile::encodeName(absoluteFile), QByteArray(kMissingFile),
                                         QByteArray(kBeyondFile)};
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int count = int(arguments.size());

    QApplication app(count, pointers.data());
    TestStartup test(startFolder, absoluteFile);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
