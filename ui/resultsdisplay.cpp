#include "resultsdisplay.h"

#include "analysis.h"
#include "cellgrid.h"
#include "resultcells.h"
#include "rowsizingdelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

// All rows at once: removing them one by one moves every later row each time.
void removeAllRows(QTableWidget *table)
{
    table->setRowCount(0);
}

// The heights that resizeRowsToContents gives the rows; a table with thousands of rows gets them from its
// RowSizingDelegate, which lays out each distinct text once instead of every cell.
void resizeRowsToContents(QTableWidget *table)
{
    if (const RowSizingDelegate *delegate = qobject_cast<const RowSizingDelegate *>(table->itemDelegate()))
        delegate->resizeRowsToContents(table);
    else
        table->resizeRowsToContents();
}

void showCarbonTable(QTableWidget *table, CellGrid &cells)
{
    table->setRowCount(cells.rowCount());
    cells.placeInto(table);
}

} // namespace

void setSingleRowSelection(QTableWidget *table)
{
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Rows that go must hold no selection: the view would move it to the next row, and the highlight would follow
// it onto the new results. The table's own signals stay quiet, so the highlight slots cannot run meanwhile.
void forgetSelection(QTableWidget *table)
{
    const QSignalBlocker quiet(table);
    table->selectionModel()->clear();
}

void showChromatogramList(QTableWidget *list, CellGrid &cells)
{
    removeAllRows(list);
    list->setRowCount(cells.rowCount());
    cells.placeInto(list);
    list->resizeRowsToContents();
}

void showComponentTable(QTableWidget *results, CellGrid &components, CellGrid &totals)
{
    removeAllRows(results);
    results->setSortingEnabled(false);
    results->setRowCount(components.rowCount());
    {
        // Each new cell would tell the view of itself; the sort below makes it take in the whole table at once.
        const QSignalBlocker quiet(results->model());
        components.placeInto(results);
    }

    // The rows of totals have no time cell and so stay at the bottom.
    results->horizontalHeader()->setSortIndicator(TimeColumn, Qt::AscendingOrder);
    results->setSortingEnabled(true);

    for (int row = 0; row < totals.rowCount(); ++row) {
        const int at = results->rowCount();
        results->insertRow(at);
        totals.placeRowInto(row, results, at);
    }
    resizeRowsToContents(results);
}

IdentifiedSums fillComponentTable(QTableWidget *results, const CAnalysis &analysis)
{
    ResultCells::Components cells(analysis);
    showComponentTable(results, cells.rows, cells.totals);
    return cells.sums;
}

void showNotFound(QLabel *status, QLabel *icon, const QString &text)
{
    status->setText(text);
    icon->setVisible(!text.isEmpty());
}

void showCarbonTables(QTableWidget *mass, QTableWidget *volume, QTableWidget *mole, const QStringList &columns,
                      CellGrid &massCells, CellGrid &volumeCells, CellGrid &moleCells)
{
    for (QTableWidget *table : {mass, volume, mole}) {
        removeAllRows(table);
        table->setColumnCount(columns.size());
        table->setHorizontalHeaderLabels(columns);
    }
    showCarbonTable(mass, massCells);
    showCarbonTable(volume, volumeCells);
    showCarbonTable(mole, moleCells);
    for (QTableWidget *table : {mass, volume, mole})
        table->resizeRowsToContents();
}

void fillGroupTable(QTableWidget *groups)
{
    groups->setColumnCount(4);
    setSingleRowSelection(groups);
    groups->verticalHeader()->hide();
    removeAllRows(groups);
}

void showOctaneTable(QTableWidget *octane, CellGrid &cells)
{
    octane->setColumnCount(3);
    setSingleRowSelection(octane);
    octane->verticalHeader()->hide();
    octane->setColumnWidth(0, 370);
    octane->setColumnWidth(1, 170);
    octane->setColumnWidth(2, 170);
    removeAllRows(octane);
    octane->setRowCount(cells.rowCount());
    cells.placeInto(octane);
    octane->resizeRowsToContents();
}

void showPropertiesTable(QTableWidget *properties, CellGrid &cells)
{
    properties->setColumnCount(2);
    setSingleRowSelection(properties);
    properties->verticalHeader()->hide();
    properties->setColumnWidth(0, 470);
    properties->setColumnWidth(1, 170);
    removeAllRows(properties);
    properties->setRowCount(cells.rowCount());
    cells.placeInto(properties);
}

QString notFoundText(const CAnalysis &analysis)
{
    return analysis.notFound.join(QStringLiteral(", "));
}

bool hasNotFound(const CAnalysis &analysis)
{
    // Two names give at least their separator, and one name itself.
    const QStringList &names = analysis.notFound;
    return names.size() > 1 || (names.size() == 1 && !names.first().isEmpty());
}

QString notFoundLinks(const CAnalysis &analysis, int count)
{
    QStringList links;
    const int end = std::min(count, int(analysis.notFound.size()));
    for (int i = 0; i < end; ++i) {
        const QString &name = analysis.notFound.at(i);
        if (name.isEmpty())
            continue;
        const QString escaped = name.toHtmlEscaped();
        links << QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
    }
    return links.join(QStringLiteral(", "));
}

QString notFoundStatus(const CAnalysis &analysis, const QString &prefix, const QString &tally)
{
    if (!hasNotFound(analysis))
        return QString();
    // Before the names, where the label's few visible lines show it.
    if (analysis.notFound.size() > maxStatusNames)
        return prefix + tally.arg(analysis.notFound.size()).arg(maxStatusNames).toHtmlEscaped() +
               notFoundLinks(analysis, maxStatusNames);
    return prefix + notFoundLinks(analysis);
}
