/*
 * Builds an analysis report as XML, encodes it in Windows-1251, runs it through an XSLT stylesheet
 * and hands the resulting page to TemporaryPage. buildDocument lays out the files, hidden-section
 * switches, three carbon tables with their sums, the components and the octane values as DOM
 * elements. encodeDocument serialises that tree by hand through an XmlCodePageWriter, in the
 * layout of QDom's own indented output. transform gives those bytes to QXmlQuery as its focus and
 * evaluates the stylesheet to a string, and write chains the steps.
 */
#include "report.h"

#include "analysis.h"
#include "numbertext.h"
#include "resultcolumns.h"
#include "settings.h"
#include "temporarypage.h"
#include "xmlcodepagewriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QXmlNamePool>
#include <QXmlQuery>

namespace {

// The processing instruction added in buildDocument names the same encoding; the two must agree,
// or the parser decodes the bytes wrongly.
const char documentCodec[] = "Windows-1251";

QDomElement appendElement(QDomDocument &document, QDomNode &parent, const QString &name)
{
    QDomElement element = document.createElement(name);
    parent.appendChild(element);
    return element;
}

void appendTextElement(QDomDocument &document, QDomNode &parent, const QString &name, const QString &text)
{
    QDomElement element = appendElement(document, parent, name);
    element.appendChild(document.createTextNode(text));
}

// Value/Data pairs of one row of a carbon, sum or octane-sum table.
void appendRow(QDomDocument &document, QDomNode &section, const QStringList &values)
{
    // Each value becomes Value/Data inside one Row: {"5", "1.2"} gives a Row with two Value
    // elements.
    QDomElement row = appendElement(document, section, QStringLiteral("Row"));
    for (const QString &value : values) {
        QDomElement cell = appendElement(document, row, QStringLiteral("Value"));
        appendTextElement(document, cell, QStringLiteral("Data"), value);
    }
}

// One table by carbon number: a row for each found carbon number 1..20, then the column sums over every row.
void appendCarbonSection(QDomDocument &document, QDomElement &report, const QString &name, const QString &sumName,
                         const ComponentTable &table, const QStringList &columns)
{
    QDomElement section = appendElement(document, report, name);
    // The first column is copied as stored; every other cell is read as a number and rewritten by
    // decimalText.
    for (const QString &key : foundCarbonKeys(table)) {
        QStringList values{cellText(table, key, columns.first())};
        for (int i = 1; i < columns.size(); ++i)
            values << decimalText(readNumber(cellText(table, key, columns.at(i))));
        appendRow(document, section, values);
    }

    // The sums go into a sibling element named by sumName, not inside the section.
    QDomElement sums = appendElement(document, report, sumName);
    QStringList values{QStringLiteral("Сумма")};
    // Each column is summed from the table by sumTableColumn, not from the rows written above.
    for (int i = 1; i < columns.size(); ++i)
        values << numberText(sumTableColumn(table, columns.at(i)));
    appendRow(document, sums, values);
}

// Declared ahead because writeElement and writeChildren call each other.
void writeChildren(XmlCodePageWriter &writer, const QDomNode &parent, int depth);

void writeElement(XmlCodePageWriter &writer, const QDomNode &element, int depth, bool afterText, bool beforeText)
{
    // After a text, the element continues that text's line, so it gets no indentation.
    if (!afterText)
        writer.writeSpaces(depth);
    writer.writeAscii(QLatin1String("<"));
    writer.writeMarkup(element.nodeName());
    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        writer.writeAscii(QLatin1String("/>"));
    } else {
        // Text content stays on the opening tag's line; element content starts on a new line.
        writer.writeAscii(QLatin1String(first.isText() ? ">" : ">\n"));
        writeChildren(writer, element, depth + 1);
        // The closing tag is indented only when the last child is an element, which has already
        // ended its line.
        if (!element.lastChild().isText())
            writer.writeSpaces(depth);
        writer.writeAscii(QLatin1String("</"));
        writer.writeMarkup(element.nodeName());
        writer.writeAscii(QLatin1String(">"));
    }
    // When a text follows, it continues on this line, so no newline is written.
    if (!beforeText)
        writer.writeAscii(QLatin1String("\n"));
}

// Laid out as QDomDocument::toString(1) lays nodes out: one space of indentation per level, an element after a text
// without indentation, a text ending no line, an element without children closed by itself.
void writeChildren(XmlCodePageWriter &writer, const QDomNode &parent, int depth)
{
    bool afterText = false;
    // next is taken first; whether it is a text tells writeElement how to end the element.
    for (QDomNode node = parent.firstChild(); !node.isNull();) {
        const QDomNode next = node.nextSibling();
        if (node.isText()) {
            writer.writeText(node.nodeValue());
        } else if (node.isProcessingInstruction()) {
            const QDomProcessingInstruction instruction = node.toProcessingInstruction();
            writer.writeAscii(QLatin1String("<?"));
            writer.writeMarkup(instruction.target() + QLatin1Char(' ') + instruction.data());
            // The declaration ends its own line, so the root element starts on the next one.
            writer.writeAscii(QLatin1String("?>\n"));
        } else {
            writeElement(writer, node, depth, afterText, next.isText());
        }
        // Kept for the next sibling: an element right after a text is not indented.
        afterText = node.isText();
        node = next;
    }
}

} // namespace

Report::Switches Report::switchesOf(const Settings &settings)
{
    // The switches are copied by value, so the report does not depend on the settings object
    // staying alive.
    Switches switches;
    switches.check1 = settings.check1;
    switches.check2 = settings.check2;
    switches.check3 = settings.check3;
    switches.check4 = settings.check4;
    switches.check5 = settings.check5;
    switches.check6 = settings.check6;
    return switches;
}

QDomDocument Report::buildDocument(const CAnalysis &analysis, double identifiedMassSum, double identifiedVolSum,
                                   const Switches &switches)
{
    // The carbon tables' columns come from the analysis's group names.
    const QStringList columns = carbonColumns(analysis.groupNames);
    const QStringList componentColumns{Column::MidTime, Column::CSen,  Column::CVol,   Column::CMol,
                                       Column::Rasch,   Column::Norma, Column::RealIdx};

    // The element names are those that the stylesheet reads; component values and octane cells are named after
    // their columns.
    QDomDocument document;
    QDomElement report = appendElement(document, document, QStringLiteral("Report"));

    QDomElement files = appendElement(document, report, QStringLiteral("Files"));
    for (auto it = analysis.files.cbegin(); it != analysis.files.cend(); ++it) {
        QDomElement file = appendElement(document, files, QStringLiteral("File"));
        // Files are keyed by path; only the file-name part goes into Name, beside the file's
        // description.
        appendTextElement(document, file, QStringLiteral("Name"), QFileInfo(it.key()).fileName());
        appendTextElement(document, file, QStringLiteral("Desc"), it.value());
    }

    // Only the first five switches hide sections: each one that is off adds an element checkN
    // holding display:none, and one that is on adds nothing.
    const bool shown[] = {switches.check1, switches.check2, switches.check3, switches.check4, switches.check5};
    for (int i = 0; i < 5; ++i) {
        if (!shown[i])
            appendTextElement(document, report, QStringLiteral("check%1").arg(i + 1), QStringLiteral("display:none"));
    }

    appendCarbonSection(document, report, QStringLiteral("Mass"), QStringLiteral("MassSum"), analysis.massByCarbon,
                        columns);
    appendCarbonSection(document, report, QStringLiteral("Vol"), QStringLiteral("VolSum"), analysis.volByCarbon,
                        columns);
    appendCarbonSection(document, report, QStringLiteral("Mol"), QStringLiteral("MolSum"), analysis.molByCarbon,
                        columns);

    QDomElement components = appendElement(document, report, QStringLiteral("Components"));
    QDomElement summa = appendElement(document, components, QStringLiteral("Summa"));
    // Identified sums and what remains to 100: a mass sum of 97.5 gives Smu1 of 2.5.
    appendTextElement(document, summa, QStringLiteral("Sm1"), numberText(identifiedMassSum));
    appendTextElement(document, summa, QStringLiteral("Sm2"), numberText(identifiedVolSum));
    appendTextElement(document, summa, QStringLiteral("Smu1"), numberText(100 - identifiedMassSum));
    appendTextElement(document, summa, QStringLiteral("Smu2"), numberText(100 - identifiedVolSum));
    for (auto it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        // Identified components always; peaks missing from the database only when the sixth switch asks for them.
        if (!isListedComponent(it.value(), switches.check6))
            continue;
        QDomElement component = appendElement(document, components, QStringLiteral("Component"));
        for (const QString &column : componentColumns) {
            appendTextElement(document, component, QStringLiteral("Name"), it.key());
            appendTextElement(document, component, column, decimalText(readNumber(it.value().value(column))));
        }
    }

    QDomElement octane = appendElement(document, report, QStringLiteral("Oktane"));
    for (auto it = analysis.octaneByGroup.cbegin(); it != analysis.octaneByGroup.cend(); ++it) {
        QDomElement element = appendElement(document, octane, QStringLiteral("Element"));
        // Name and both method values are copied as stored, not reformatted as numbers.
        for (const QString &column : {Column::Name, Column::Method1, Column::Method2})
            appendTextElement(document, element, column, it.value().value(column));
    }
    QDomElement octaneSum = appendElement(document, report, QStringLiteral("OktSum"));
    // The sum row leaves its first cell empty and sums each method column over the octane table.
    appendRow(document, octaneSum,
              {QString(), numberText(sumTableColumn(analysis.octaneByGroup, Column::Method1)),
               numberText(sumTableColumn(analysis.octaneByGroup, Column::Method2))});

    // Put first, so the encoder writes the declaration before the root element; it names the
    // encoding that encodeDocument uses for the bytes.
    document.insertBefore(document.createProcessingInstruction(
                              QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"windows-1251\"")),
                          document.firstChild());
    return document;
}

// QDom would check every character against the codec that the declaration names, and the Windows-1251 codec
// builds a converter for each check; so the document is written here, fitted and encoded as it goes.
QByteArray Report::encodeDocument(const QDomDocument &document)
{
    XmlCodePageWriter writer(QTextCodec::codecForName(documentCodec));
    // Starting at depth 0: the document's own children are the declaration and Report.
    writeChildren(writer, document, 0);
    return writer.bytes();
}

QString Report::transform(const QDomDocument &document, const QString &stylesheet)
{
    // The bytes carry their declared encoding, so the query decodes them itself.
    QByteArray bytes = encodeDocument(document);
    // The buffer reads this local byte array, which lives to the end of the function and so
    // through the evaluation below.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(0);

    QXmlQuery query(QXmlQuery::XSLT20, QXmlNamePool());
    query.setFocus(&buffer);
    QFile file(stylesheet);
    // The parser reads the stylesheet's bytes and honours the encoding it declares.
    if (file.open(QIODevice::ReadOnly))
        query.setQuery(&file, QUrl());
    else
        query.setQuery(QString());

    // A failed transformation still gives whatever text it produced.
    QString page;
    query.evaluateTo(&page);
    return page;
}

QString Report::write(const CAnalysis &analysis, double identifiedMassSum, double identifiedVolSum,
                      const Switches &switches)
{
    // Builds, encodes and transforms, then writes the page and returns whatever
    // TemporaryPage::write returns.
    return writePage(transform(buildDocument(analysis, identifiedMassSum, identifiedVolSum, switches)));
}

QString Report::writePage(const QString &page)
{
    // The page goes out as UTF-8, whatever encoding the stylesheet's output may declare.
    return TemporaryPage::write(page.toUtf8());
}
