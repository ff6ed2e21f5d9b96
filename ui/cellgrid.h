#ifndef CORVALE_CELLGRID_H
#define CORVALE_CELLGRID_H

#include <vector>

class QTableWidget;
class QTableWidgetItem;

// The cells of a table, made before the table is touched: should memory run out while they are made, the table
// still shows what it showed. The grid owns every cell until a table takes it; the cells no table took die with
// the grid.
class CellGrid
{
public:
    CellGrid() = default;
    CellGrid(int rows, int columns);
    ~CellGrid();
    CellGrid(CellGrid &&other) noexcept;
    CellGrid &operator=(CellGrid &&other) noexcept;
    CellGrid(const CellGrid &) = delete;
    CellGrid &operator=(const CellGrid &) = delete;

    int rowCount() const { return rows; }
    int columnCount() const { return columns; }
    // Keeps the cell, replacing (and deleting) any cell there; the grid's room is made by the constructor, so
    // this cannot fail and the new cell is never lost.
    void set(int row, int column, QTableWidgetItem *item) noexcept;
    // Hands the cell over to the caller: null where there is none.
    QTableWidgetItem *take(int row, int column) noexcept;
    // Puts every cell into the table at the same row and column, row by row, the table's own cells there replaced.
    void placeInto(QTableWidget *table);
    // Puts the cells of one row into a row of the table.
    void placeRowInto(int row, QTableWidget *table, int tableRow);

private:
    void clear() noexcept;

    int rows = 0;
    int columns = 0;
    std::vector<QTableWidgetItem *> cells;
};

#endif
