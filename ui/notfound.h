#ifndef CORVALE_NOTFOUND_H
#define CORVALE_NOTFOUND_H

#include <QString>

class CAnalysis;

// The names of the peaks that the database lacks, joined with ", "; empty when there are none.
QString notFoundText(const CAnalysis &analysis);

// The same names as rich text: one link per non-empty name, joined with ", ". Names come from
// chromatogram files, so they are HTML-escaped in the link target and in the link text alike.
QString notFoundLinks(const CAnalysis &analysis);

#endif
