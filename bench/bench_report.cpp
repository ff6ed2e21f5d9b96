// Time and memory of the HTML report for one chromatogram of N peaks under N distinct names that the database lacks
// (one component of the report each), stage by stage: the document, its serialisation, its fitting and encoding for
// the transformer, the transformation by QtXmlPatterns and the written page.
// Usage: bench_report [N] (default 20000); run it for several N to see the growth.

#include "analysis.h"
#include "databasefixture.h"
#include "peakfixture.h"
#include "report.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTextCodec>
#include <QUrl>
#include <QXmlNamePool>
#include <QXmlQuery>

#include <cstdio>

#include <sys/resource.h>

namespace {

long peakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    if (!home.isValid())
        return 1;
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    QApplication app(argc, argv);
    useProgramSettings();
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    if (count <= 0 || count > 10000000)
        return 2;

    const QString path = home.filePath(QStringLiteral("unknown.stg"));
    if (!writeDatabase(databasePathUnder(home.dataHome()), databaseHeader(), {}, QTextCodec::codecForLocale()) ||
        !writeFixtureChromatogram(path, QStringLiteral("unknown names"), distinctUnknownPeaks(count)))
        return 1;
    CAnalysis analysis;
    if (!analysis.addFile(path))
        return 1;
    analysis.calculate();
    std::printf("report of %d distinct unknown names; peak before it %ld MB\n", count, peakMegabytes());

    QElapsedTimer timer;
    timer.start();
    const QDomDocument document = Report::buildDocument(analysis, 0, 0, Report::Switches());
    std::printf("  document built:        %7.2f s   peak %5ld MB\n", seconds(timer), peakMegabytes());

    timer.start();
    QString text = document.toString(1);
    const double serialised = seconds(timer);
    std::printf("  serialised:            %7.2f s   peak %5ld MB   %d characters\n", serialised, peakMegabytes(),
                int(text.size()));
    timer.start();
    QByteArray plain = QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
    const double converted = seconds(timer);
    text = QString();
    plain = QByteArray();

    timer.start();
    QByteArray bytes = Report::encodeDocument(document);
    const double encoded = seconds(timer);
    std::printf("  serialised, fitted and encoded: %7.2f s   peak %5ld MB   %d bytes\n", encoded, peakMegabytes(),
                int(bytes.size()));
    std::printf("    of which serialising %.2f s, converting the text at once %.2f s, and fitting it character by "
                "character %.2f s\n",
                serialised, converted, encoded - serialised - converted);

    // The transformer alone, on the bytes just encoded, as Report::transform runs it.
    timer.start();
    QString alone;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QXmlQuery query(QXmlQuery::XSLT20, QXmlNamePool());
        query.setFocus(&buffer);
        QFile stylesheet(QStringLiteral(":/Resources/1.xsl"));
        if (!stylesheet.open(QIODevice::ReadOnly))
            return 1;
        query.setQuery(&stylesheet, QUrl());
        query.evaluateTo(&alone);
    }
    std::printf("  QtXmlPatterns alone (parsing the document, running the stylesheet): %7.2f s   peak %5ld MB\n",
                seconds(timer), peakMegabytes());
    bytes = QByteArray();
    alone = QString();

    timer.start();
    const QString page = Report::transform(document);
    std::printf("  the whole transformation (encoding included): %7.2f s   peak %5ld MB   %d characters\n",
                seconds(timer), peakMegabytes(), int(page.size()));

    timer.start();
    const QString file = Report::writePage(page);
    std::printf("  page written:          %7.2f s   peak %5ld MB\n", seconds(timer), peakMegabytes());
    return file.isEmpty() ? 1 : 0;
}
