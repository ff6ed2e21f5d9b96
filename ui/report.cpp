#include "report.h"

#include "analysis.h"
#include "numbertext.h"
#include "resultcolumns.h"
#include "settings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QXmlNamePool>
#include <QXmlQuery>

namespace {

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
    for (const QString &key : foundCarbonKeys(table)) {
        QStringList values{cellText(table, key, columns.first())};
        for (int i = 1; i < columns.size(); ++i)
            values << decimalText(readNumber(cellText(table, key, columns.at(i))));
        appendRow(document, section, values);
    }

    QDomElement sums = appendElement(document, report, sumName);
    QStringList values{QStringLiteral("Сумма")};
    for (int i = 1; i < columns.size(); ++i)
        values << numberText(sumTableColumn(table, columns.at(i)));
    appendRow(document, sums, values);
}

bool isHighSurrogate(uint value)
{
    return value >= 0xD800 && value <= 0xDBFF;
}

bool isLowSurrogate(uint value)
{
    return value >= 0xDC00 && value <= 0xDFFF;
}

// XML 1.0 admits these characters only; anything else stops the transformer's parser.
bool isXmlChar(uint value)
{
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
}

QString characterReference(uint value)
{
    return QStringLiteral("&#x%1;").arg(value, 0, 16);
}

// Reads a UTF-16 unit at position, raw or written as "&#x...;", and answers its length in the text (0 if none).
int unitAt(const QString &text, int position, uint *value)
{
    if (position >= text.size())
        return 0;
    if (!text.midRef(position).startsWith(QLatin1String("&#x"))) {
        *value = text.at(position).unicode();
        return 1;
    }
    const int end = text.indexOf(QLatin1Char(';'), position);
    bool ok = false;
    const uint parsed = end < 0 ? 0 : text.mid(position + 3, end - position - 3).toUInt(&ok, 16);
    if (!ok)
        return 0;
    *value = parsed;
    return end - position + 1;
}

// QDom writes a character outside the code page one UTF-16 unit at a time, so a character beyond the BMP (an
// emoji in a file name) reaches the text as two surrogate references, or a raw high surrogate followed by a
// reference, which no XML parser accepts; control characters from sample texts are written raw and are no XML
// either. Either would leave the page empty. Here surrogate pairs become one reference to the whole character,
// and characters that XML cannot hold become U+FFFD. Outside text content the serialisation holds only ASCII,
// and a "&" of the data is always written as "&amp;", so every "&#x" here is the serialiser's own.
QString fitForTransformer(const QString &text, QTextCodec *codec)
{
    QString fitted;
    fitted.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        uint unit = 0;
        int length = unitAt(text, i, &unit);
        if (length == 0) {
            fitted += text.at(i);
            ++i;
            continue;
        }
        uint character = unit;
        if (isHighSurrogate(unit)) {
            uint low = 0;
            const int lowLength = unitAt(text, i + length, &low);
            if (lowLength > 0 && isLowSurrogate(low)) {
                character = QChar::surrogateToUcs4(ushort(unit), ushort(low));
                length += lowLength;
            }
        }
        const bool isReference = text.at(i) == QLatin1Char('&');
        if (!isXmlChar(character))
            fitted += characterReference(0xFFFD);
        else if (character > 0xFFFF || (!isReference && !codec->canEncode(QChar(character))))
            fitted += characterReference(character);
        else
            fitted += text.midRef(i, length);
        i += length;
    }
    return fitted;
}

} // namespace

Report::Switches Report::switchesOf(const Settings &settings)
{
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
        appendTextElement(document, file, QStringLiteral("Name"), QFileInfo(it.key()).fileName());
        appendTextElement(document, file, QStringLiteral("Desc"), it.value());
    }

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
        for (const QString &column : {Column::Name, Column::Method1, Column::Method2})
            appendTextElement(document, element, column, it.value().value(column));
    }
    QDomElement octaneSum = appendElement(document, report, QStringLiteral("OktSum"));
    appendRow(document, octaneSum,
              {QString(), numberText(sumTableColumn(analysis.octaneByGroup, Column::Method1)),
               numberText(sumTableColumn(analysis.octaneByGroup, Column::Method2))});

    document.insertBefore(document.createProcessingInstruction(
                              QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"windows-1251\"")),
                          document.firstChild());
    return document;
}

QByteArray Report::encodeDocument(const QDomDocument &document)
{
    QTextCodec *codec = QTextCodec::codecForName(documentCodec);
    return codec->fromUnicode(fitForTransformer(document.toString(1), codec));
}

QString Report::transform(const QDomDocument &document, const QString &stylesheet)
{
    QByteArray bytes = encodeDocument(document);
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
    return writePage(transform(buildDocument(analysis, identifiedMassSum, identifiedVolSum, switches)));
}

QString Report::pageFolder()
{
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty())
        return folder;
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
}

QString Report::writePage(const QString &page)
{
    const QString folder = QDir::tempPath();
    // A missing temporary folder gives an empty path, and the page would land in the root folder.
    if (folder.isEmpty())
        return QString();
    QTemporaryFile file(folder + QLatin1String("/XXXXXX.htm"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QByteArray bytes = page.toUtf8();
    bool written = file.write(bytes) == bytes.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        // A partial page is of no use and nobody would remove it.
        file.remove();
        return QString();
    }
    return QFileInfo(file.fileName()).absoluteFilePath();
}
