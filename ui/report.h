#ifndef CORVALE_REPORT_H
#define CORVALE_REPORT_H

#include <QByteArray>
#include <QDomDocument>
#include <QString>

class CAnalysis;
class Settings;

// The HTML report: an XML document "Report" built from the results that the last refresh left, transformed by
// the stylesheet compiled into the resources into a page that is written to a temporary file.
class Report
{
public:
    // The six report switches; true shows a section (check1..check5) or lists the unidentified peaks (check6).
    struct Switches
    {
        bool check1 = true;
        bool check2 = true;
        bool check3 = true;
        bool check4 = true;
        bool check5 = true;
        bool check6 = true;
    };

    // The switches of a settings dialog, as its constructor read them from the store.
    static Switches switchesOf(const Settings &settings);

    static QDomDocument buildDocument(const CAnalysis &analysis, double identifiedMassSum, double identifiedVolSum,
                                      const Switches &switches);
    // The document serialised (indentation 1) and encoded in Windows-1251, as its declaration says; characters
    // outside the code page become character references.
    static QByteArray encodeDocument(const QDomDocument &document);
    // The page that the stylesheet makes of the document. When the stylesheet cannot be read or fails, whatever
    // text the transformer produced (possibly none).
    static QString transform(const QDomDocument &document,
                             const QString &stylesheet = QStringLiteral(":/Resources/1.xsl"));
    // Writes the page in UTF-8 to a new TemporaryPage and answers its absolute name; answers an empty name when the
    // temporary folder is missing or the file cannot be created or written.
    static QString writePage(const QString &page);
    // The whole report: document, page and file; answers the file name as writePage does.
    static QString write(const CAnalysis &analysis, double identifiedMassSum, double identifiedVolSum,
                         const Switches &switches);
};

#endif
