#include "resultcells.h"

#include "analysis.h"
#include "memoryavailable.h"
#include "numbertext.h"
#include "qwidgetdoubleitem.h"
#include "resultcolumns.h"

#include <QColor>
#include <QFileInfo>
#include <QTableWidgetItem>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Memory that a refresh takes after its calculation: a row of the results table takes some 3 KB as cells and 1 KB more
// while the table takes them in; the other tables and the status line take little. With a margin, since asking too
// little lets the framework's code fail, where asking too much only refuses a refresh that came near the end of the
// memory anyway.
const qint64 roomPerResultRow = 5 * 1024;
const qint64 roomBesides = 4 * 1024 * 1024;

// A cell goes to its grid before anything else is done with it, so that it cannot be lost on the way.
QTableWidgetItem *setText(CellGrid &grid, int row, int column, const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    grid.set(row, column, item);
    return item;
}

QTableWidgetItem *setReadOnlyText(CellGrid &grid, int row, int column, const QString &text)
{
    QTableWidgetItem *item = setText(grid, row, column, text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void setNumber(CellGrid &grid, int row, int column, const QString &text)
{
    grid.set(row, column, new QWidgetDoubleItem(text));
}

// The value by which the table sorts a component row: what its time cell shows, read back.
double shownTime(const ComponentRow &row)
{
    return readNumber(cellNumberText(readNumber(row.value(Column::MidTime))));
}

void setComponentRow(CellGrid &grid, int index, const QString &name, const ComponentRow &row)
{
    const QString norma = row.value(Column::Norma);
    const QString spread = row.value(Column::Rasch);
    setReadOnlyText(grid, index, EluentColumn, name);
    setText(grid, index, IndexColumn, row.value(Column::RealIdx));
    setNumber(grid, index, TimeColumn, row.value(Column::MidTime));
    setText(grid, index, GroupColumn, row.value(Column::Group));
    setNumber(grid, index, MassColumn, row.value(Column::CSen));
    setNumber(grid, index, VolumeColumn, row.value(Column::CVol));
    setNumber(grid, index, MoleColumn, row.value(Column::CMol));
    setNumber(grid, index, DifferenceColumn, spread);
    QTableWidgetItem *normaCell = setReadOnlyText(grid, index, NormaColumn, norma + QLatin1Char('%'));
    if (readNumber(norma) < readNumber(spread))
        normaCell->setForeground(QColor(255, 0, 0));
    setText(grid, index, CarbonColumn, row.value(Column::Cn));
}

// A row of totals: label, an empty group cell, mass and volume.
void setTotalsRow(CellGrid &grid, int row, const QString &label, double mass, double volume)
{
    setText(grid, row, EluentColumn, label);
    setText(grid, row, GroupColumn, QString());
    setText(grid, row, MassColumn, numberText(mass));
    setText(grid, row, VolumeColumn, numberText(volume));
}

CellGrid totalsRows(const CAnalysis &analysis, const IdentifiedSums &sums)
{
    const bool heavy = !analysis.heavyCn.isEmpty();
    const bool identified = sums.mass != 0;
    CellGrid grid(int(heavy) + int(identified) + 1, ResultsColumnCount);
    int row = 0;
    if (heavy)
        setTotalsRow(grid, row++, QLatin1Char('C') + analysis.heavyCn + QLatin1Char('+'), analysis.heavyMass,
                     analysis.heavyVol);
    if (identified)
        setTotalsRow(grid, row++, QStringLiteral("Сумма определенных"), sums.mass, sums.volume);
    setTotalsRow(grid, row, QStringLiteral("Сумма неопределенных"), 100 - sums.mass, 100 - sums.volume);
    return grid;
}

CellGrid chromatogramCells(const QMap<QString, QString> &files)
{
    CellGrid grid(files.size(), 2);
    int row = 0;
    for (QMap<QString, QString>::const_iterator it = files.cbegin(); it != files.cend(); ++it, ++row) {
        setReadOnlyText(grid, row, 0, QFileInfo(it.key()).fileName());
        setReadOnlyText(grid, row, 1, it.value());
    }
    return grid;
}

// Rows "1" to "20" of a table by carbon number that some component reached, then the sums.
CellGrid carbonCells(const ComponentTable &source, const QStringList &columns, const QString &sumLabel)
{
    const QStringList found = foundCarbonKeys(source);
    CellGrid grid(found.size() + 1, columns.size());
    for (int row = 0; row < found.size(); ++row) {
        const QString &key = found.at(row);
        setText(grid, row, 0, cellText(source, key, Column::Group))->setTextAlignment(Qt::AlignCenter);
        for (int column = 1; column < columns.size(); ++column)
            setNumber(grid, row, column, cellText(source, key, columns.at(column)));
    }
    const int sumRow = found.size();
    setText(grid, sumRow, 0, sumLabel);
    for (int column = 1; column < columns.size(); ++column)
        setText(grid, sumRow, column, numberText(sumTableColumn(source, columns.at(column))));
    return grid;
}

CellGrid octaneCells(const ComponentTable &octane, const QString &sumLabel)
{
    const int sumRow = octane.size();
    CellGrid grid(sumRow + 1, 3);
    int row = 0;
    for (const ComponentRow &group : octane) {
        setReadOnlyText(grid, row, 0, group.value(Column::Name));
        setNumber(grid, row, 1, group.value(Column::Method1));
        setNumber(grid, row, 2, group.value(Column::Method2));
        ++row;
    }
    setText(grid, sumRow, 0, sumLabel);
    setText(grid, sumRow, 1, numberText(sumTableColumn(octane, Column::Method1)));
    setText(grid, sumRow, 2, numberText(sumTableColumn(octane, Column::Method2)));
    return grid;
}

// Density first, vapour pressure second.
CellGrid propertiesCells(const CAnalysis &analysis)
{
    CellGrid grid(2, 2);
    setText(grid, 0, 0, QStringLiteral("Плотность бензина, кг/м3"));
    setText(grid, 0, 1, numberText(analysis.density));
    setText(grid, 1, 0, QStringLiteral("Давление насыщенных паров, кПа"));
    setText(grid, 1, 1, numberText(analysis.vapourPressure));
    return grid;
}

} // namespace

ResultCells::Components::Components(const CAnalysis &analysis)
{
    struct Listed
    {
        double time;
        ComponentTable::const_iterator row;
    };
    std::vector<Listed> listed;
    for (ComponentTable::const_iterator it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        if (!isListedComponent(it.value(), true))
            continue;
        if (!isUnidentified(it.value())) {
            sums.mass += readNumber(it.value().value(Column::CSen));
            sums.volume += readNumber(it.value().value(Column::CVol));
        }
        listed.push_back({shownTime(it.value()), it});
    }
    // Rows of equal time stand in descending key order. The rows are placed in the order that the table's stable
    // sort by time gives, so that switching sorting on moves none of them: Qt does not tell a moved item its new
    // place, and every later change to it (a highlight) would search the whole table for it.
    std::reverse(listed.begin(), listed.end());
    std::stable_sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) { return a.time < b.time; });

    rows = CellGrid(int(listed.size()), ResultsColumnCount);
    for (int i = 0; i < int(listed.size()); ++i) {
        const ComponentRow &row = listed[i].row.value();
        const QString &key = listed[i].row.key();
        setComponentRow(rows, i, isUnidentified(row) ? QStringLiteral("? ") + key : key, row);
    }
    totals = totalsRows(analysis, sums);
    if (sums.mass == 0)
        sums = IdentifiedSums();
}

ResultCells::ResultCells(const CAnalysis &analysis, const Texts &texts)
    : chromatograms(chromatogramCells(analysis.files))
    , components(analysis)
    , status(notFoundStatus(analysis, texts.statusPrefix, texts.tally))
    , carbonColumns(::carbonColumns(analysis.groupNames))
    , mass(carbonCells(analysis.massByCarbon, carbonColumns, texts.sumLabel))
    , volume(carbonCells(analysis.volByCarbon, carbonColumns, texts.sumLabel))
    , mole(carbonCells(analysis.molByCarbon, carbonColumns, texts.sumLabel))
    , octane(octaneCells(analysis.octaneByGroup, texts.sumLabel))
    , properties(propertiesCells(analysis))
{}

void ResultCells::makeSureOfRoom(const CAnalysis &analysis)
{
    const qint64 rows = std::count_if(analysis.components.cbegin(), analysis.components.cend(),
                                      [](const ComponentRow &row) { return isListedComponent(row, true); });
    if (!memoryAvailable(roomBesides + rows * roomPerResultRow))
        throw std::bad_alloc();
}
