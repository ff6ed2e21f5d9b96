#ifndef CORVALE_RESULTCELLS_H
#define CORVALE_RESULTCELLS_H

#include "cellgrid.h"
#include "resultsdisplay.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CAnalysis;

// Every cell and text that a refresh shows in the main dialog, made from the results before any widget is touched:
// should memory run out while they are made (std::bad_alloc), nothing of them is left and the dialog still shows the
// results it showed.
class ResultCells
{
public:
    // The texts in the current language that the cells and the status line take.
    struct Texts
    {
        QString sumLabel;     // first cell of the sum rows of the carbon-number and octane tables
        QString statusPrefix; // before the names of the components not found
        QString tally;        // before the names shown where more are left out: %1 all of them, %2 those shown
    };

    // The component rows of the results table and the rows of totals below them.
    struct Components
    {
        explicit Components(const CAnalysis &analysis);

        // Placed as the table's stable sort by time places them, so that switching sorting on moves no row.
        CellGrid rows;
        // The heavy fraction (when there is one), the identified sum (when not 0) and the unidentified sum.
        CellGrid totals;
        IdentifiedSums sums;
    };

    ResultCells(const CAnalysis &analysis, const Texts &texts);

    // Throws std::bad_alloc unless the memory that making and showing the cells of the analysis takes is to be had.
    // The framework's tables and cells cannot tell that they ran out of memory (they fail in the framework's own
    // code), so a refresh asks for their room first, at a time when failing leaves everything as it was.
    static void makeSureOfRoom(const CAnalysis &analysis);

    CellGrid chromatograms;
    Components components;
    // Empty when no name is listed.
    QString status;
    QStringList carbonColumns;
    CellGrid mass;
    CellGrid volume;
    CellGrid mole;
    CellGrid octane;
    CellGrid properties;
};

#endif
