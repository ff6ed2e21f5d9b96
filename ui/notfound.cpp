/*
 * Turns the analysis's list of peak names that the database lacks into display text: a plain
 * comma-joined list, or rich text with one link per name.
 */
#include "notfound.h"

#include "analysis.h"

#include <QStringList>

QString notFoundText(const CAnalysis &analysis)
{
    return analysis.notFound.join(QStringLiteral(", "));
}

QString notFoundLinks(const CAnalysis &analysis)
{
    QStringList links;
    for (const QString &name : analysis.notFound) {
        // Empty names get no link, so the rich text can list fewer names than the plain text.
        if (name.isEmpty())
            continue;
        const QString escaped = name.toHtmlEscaped();
        links << QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
    }
    return links.join(QStringLiteral(", "));
}
