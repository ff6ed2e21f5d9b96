// The pages that the report and the editor's print-out leave in the temporary folder for the browser.
#include "filesizelimit.h"
#include "fixturefile.h"
#include "guitestmain.h"
#include "temporarypage.h"
#include "urlcatcher.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// Each test points TMPDIR somewhere under a fresh scratch folder, and cleanup puts back the value
// read when the test object was made, so no test's TMPDIR carries over into the next.
class TestTemporaryPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folder_data();
    void folder();
    void writesAndKeepsPages();
    void writeFailure_data();
    void writeFailure();
    void openAsLocalFile();

private:
    QStringList scratchEntries() const
    {
        // Hidden entries count too, so any dot-file a write leaves behind is seen; only . and ..
        // are left out.
        return QDir(scratch->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Read once, when the test object is made, before any test has changed TMPDIR.
    const QByteArray homeTempFolder = qgetenv("TMPDIR");
    // Replaced in init before each test; reset deletes the previous QTemporaryDir.
    QScopedPointer<QTemporaryDir> scratch;
};

void TestTemporaryPage::init()
{
    scratch.reset(new QTemporaryDir);
    QVERIFY(scratch->isValid());
}

void TestTemporaryPage::cleanup()
{
    qputenv("TMPDIR", homeTempFolder);
}

void TestTemporaryPage::folder_data()
{
    QTest::addColumn<QString>("tmpdir"); // under the scratch folder
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("expected");
    QTest::newRow("existing folder") << "tmp" << true << "tmp";
    // The untidy name must come back tidied: "tmp/./" is expected as "tmp".
    QTest::newRow("existing folder, untidy name") << "tmp/./" << true << "tmp";
    // Unix gives no temporary path for a missing folder: the folder asked for is named instead.
    QTest::newRow("missing folder") << "gone/deeper/" << false << "gone/deeper";
}

void TestTemporaryPage::folder()
{
    QFETCH(QString, tmpdir);
    QFETCH(bool, made);
    QFETCH(QString, expected);
    // Symbolic links in the scratch path are resolved, so that the comparison with folder() cannot
    // be thrown off by them.
    const QString base = QDir(scratch->path()).canonicalPath();
    if (made)
        QVERIFY(QDir(base).mkpath(tmpdir));
    qputenv("TMPDIR", QFile::encodeName(base + QLatin1Char('/') + tmpdir));
    // With base "/s" and tmpdir "tmp/./", TMPDIR is "/s/tmp/./" and folder() must give "/s/tmp".
    QCOMPARE(TemporaryPage::folder(), base + QLatin1Char('/') + expected);
}

void TestTemporaryPage::writesAndKeepsPages()
{
    const QString folder = QDir(scratch->path()).canonicalPath();
    qputenv("TMPDIR", QFile::encodeName(folder));
    // Bytes as given: UTF-8, Windows-1251 and a zero byte alike.
    const QByteArray bytes = QByteArray("<html><body>") + QByteArray("\xd0\x81\xc0\0", 4) + "</body></html>";
    // A marker value, so the test can see that a write that succeeds leaves the reason untouched.
    QString problem = QStringLiteral("untouched");
    const QString first = TemporaryPage::write(bytes, &problem);
    // An empty page with no reason pointer must still give a file, under a name other than the
    // first.
    const QString second = TemporaryPage::write(QByteArray());
    QVERIFY(first != second);
    // Each page lies straight in TMPDIR, named by six letters or digits followed by ".htm".
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(folder) +
                                  QStringLiteral("/[A-Za-z0-9]{6}\\.htm$"));
    QVERIFY2(name.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(name.match(second).hasMatch(), qPrintable(second));
    QCOMPARE(problem, QStringLiteral("untouched"));
    // Byte for byte, and still there for the browser.
    QFile page(first);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), bytes);
    QCOMPARE(QFileInfo(second).size(), 0);
    // Exactly the two pages: write leaves nothing else beside them, and neither page is removed
    // afterwards.
    QCOMPARE(scratchEntries().size(), 2);
}

void TestTemporaryPage::writeFailure_data()
{
    QTest::addColumn<QString>("tmpdir"); // under the scratch folder
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("problem"); // empty: any text
    QTest::newRow("missing folder") << "missing"
                                    << "" << qt_error_string(ENOENT);
    QTest::newRow("a file, not a folder") << "plain"
                                          << "file"
                                          << "";
    QTest::newRow("disk full midway") << "tmp"
                                      << "full" << qt_error_string(EFBIG);
}

void TestTemporaryPage::writeFailure()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, obstacle);
    QFETCH(QString, problem);
    const QString folder = scratch->filePath(tmpdir);
    if (obstacle == QLatin1String("file"))
        QVERIFY(writeFile(folder, "not a folder"));
    if (obstacle == QLatin1String("full"))
        QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    const QStringList before = scratchEntries();
    const QStringList beforeInFolder = QDir(folder).entryList(QDir::Files);
    // The root folder is listed too, to show that an unusable TMPDIR does not send the page there.
    const QStringList rootPages = QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files);

    QString reason;
    {
        // A page larger than the limit is cut short on the disk.
        FileSizeLimit limit(obstacle == QLatin1String("full") ? 1000 : RLIM_INFINITY);
        QVERIFY(limit.active);
        // A failed write gives an empty name and puts its reason into the out-parameter.
        QCOMPARE(TemporaryPage::write(QByteArray(100000, 'x'), &reason), QString());
    }
    QVERIFY(!reason.isEmpty());
    if (!problem.isEmpty())
        QCOMPARE(reason, problem);
    // Nothing is left anywhere: not in the folder, not beside it, not in the root folder.
    QCOMPARE(scratchEntries(), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), beforeInFolder);
    QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("*.htm")}, QDir::Files), rootPages);
}

void TestTemporaryPage::openAsLocalFile()
{
    UrlCatcher catcher;
    TemporaryPage::open(QStringLiteral("/tmp/ab cd/Ёж.htm"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/ab cd/Ёж.htm"))});
    QCOMPARE(catcher.urls.first().toString(), QStringLiteral("file:///tmp/ab cd/Ёж.htm"));
}

CORVALE_GUI_TEST_MAIN(TestTemporaryPage)

#include "tst_temporarypage.moc"
