#ifndef CORVALE_RESULTSDISPLAY_H
#define CORVALE_RESULTSDISPLAY_H

#include <QString>
#include <QStringList>

#include <limits>

class CAnalysis;
class CellGrid;
class QLabel;
class QTableWidget;

// The main dialog's tables as the results fill them; Corvale::refreshResults calls these in turn with the cells
// that ResultCells made beforehand.

// The columns of the results table.
enum ResultsColumn {
    EluentColumn,
    IndexColumn,
    TimeColumn,
    GroupColumn,
    MassColumn,
    VolumeColumn,
    MoleColumn,
    DifferenceColumn,
    NormaColumn,
    CarbonColumn,
    ResultsColumnCount
};

// The sums of the mass and volume per cent of the identified components in the results table; both 0 when the
// mass sum is 0.
struct IdentifiedSums
{
    double mass = 0;
    double volume = 0;
};

// The status line names at most this many of the peaks that the database lacks, saying first how many there are in
// all. Its label is at most 120 pixels high: it shows some 15 names of 25 characters in the window of a desktop 1080
// pixels high and some 30 at 2160, so no name that could be seen is left out; and 100 names lay out at once, where
// the names of 100,000 peaks took seconds.
const int maxStatusNames = 100;

void setSingleRowSelection(QTableWidget *table);
// Clears the table's selection without a signal, so that the highlight cannot follow it onto the new results.
void forgetSelection(QTableWidget *table);

// The loaded chromatograms: file name and sample text, in path order.
void showChromatogramList(QTableWidget *list, CellGrid &cells);
// The component rows, sorted by time, then the rows of totals below them.
void showComponentTable(QTableWidget *results, CellGrid &components, CellGrid &totals);
// The results table made from the analysis and shown at once; answers the identified sums.
IdentifiedSums fillComponentTable(QTableWidget *results, const CAnalysis &analysis);
// The status line as notFoundStatus made it; the icon shows when it lists any name.
void showNotFound(QLabel *status, QLabel *icon, const QString &text);
// Mass, volume and mole per cent by carbon number and group, each ending in its sum row.
void showCarbonTables(QTableWidget *mass, QTableWidget *volume, QTableWidget *mole, const QStringList &columns,
                      CellGrid &massCells, CellGrid &volumeCells, CellGrid &moleCells);
// The tab of middle values by group, which shows its column headers only.
void fillGroupTable(QTableWidget *groups);
// Octane numbers by group and their sum row.
void showOctaneTable(QTableWidget *octane, CellGrid &cells);
// Density first, vapour pressure second.
void showPropertiesTable(QTableWidget *properties, CellGrid &cells);

// The names of the peaks that the database lacks, joined with ", "; empty when there are none.
QString notFoundText(const CAnalysis &analysis);
// Whether notFoundText is not empty, found without joining the names.
bool hasNotFound(const CAnalysis &analysis);
// The first count names (all by default) as rich text: one link per non-empty name, joined with ", ". Names come
// from chromatogram files, so they are HTML-escaped in the link target and in the link text alike.
QString notFoundLinks(const CAnalysis &analysis, int count = std::numeric_limits<int>::max());
// The status line: prefix and the links of the first maxStatusNames names; where more names are left out, tally comes
// between the two, with the number of all names for %1 and of those shown for %2. Empty when notFoundText is.
QString notFoundStatus(const CAnalysis &analysis, const QString &prefix, const QString &tally);

#endif
