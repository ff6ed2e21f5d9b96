/*
 * A fixed rows-by-columns store of owned table items, kept row-major in one vector of pointers.
 * set replaces and deletes, take hands a cell over and leaves null behind, placeInto and
 * placeRowInto move the cells into a QTableWidget, and clear, run by the destructor and by move
 * assignment, deletes whatever no table took.
 */
#include "cellgrid.h"

#include <QTableWidget>
#include <QTableWidgetItem>

#include <utility>

CellGrid::CellGrid(int rows, int columns)
    : rows(rows)
    , columns(columns)
    , cells(std::size_t(rows) * std::size_t(columns), nullptr)
{}

CellGrid::~CellGrid()
{
    clear();
}

// The moved-from grid is left 0 by 0 and empty, so its destructor deletes nothing this grid now
// owns.
CellGrid::CellGrid(CellGrid &&other) noexcept
    : rows(std::exchange(other.rows, 0))
    , columns(std::exchange(other.columns, 0))
    , cells(std::move(other.cells))
{
    other.cells.clear();
}

CellGrid &CellGrid::operator=(CellGrid &&other) noexcept
{
    if (this != &other) {
        // This grid's own cells are deleted first; overwriting the vector alone would leak them.
        clear();
        rows = std::exchange(other.rows, 0);
        columns = std::exchange(other.columns, 0);
        cells = std::move(other.cells);
        other.cells.clear();
    }
    return *this;
}

void CellGrid::set(int row, int column, QTableWidgetItem *item) noexcept
{
    // No bounds check: row and column must lie inside the grid; deleting a null cell does nothing.
    QTableWidgetItem *&cell = cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    delete cell;
    cell = item;
}

QTableWidgetItem *CellGrid::take(int row, int column) noexcept
{
    return std::exchange(cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)], nullptr);
}

void CellGrid::placeInto(QTableWidget *table)
{
    for (int row = 0; row < rows; ++row)
        placeRowInto(row, table, row);
}

// Each cell leaves the grid before the table takes it: a table that failed on the way would lose it rather than
// have it deleted twice.
void CellGrid::placeRowInto(int row, QTableWidget *table, int tableRow)
{
    for (int column = 0; column < columns; ++column) {
        if (QTableWidgetItem *item = take(row, column))
            table->setItem(tableRow, column, item);
    }
}

void CellGrid::clear() noexcept
{
    for (QTableWidgetItem *item : cells)
        delete item;
    cells.clear();
}
