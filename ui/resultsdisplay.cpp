#include "resultsdisplay.h"

#include "analysis.h"
#include "numbertext.h"
#include "qwidgetdoubleitem.h"
#include "resultcolumns.h"
#include "rowsizingdelegate.h"

#include <QColor>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace {

QTableWidgetItem *textCell(const QString &text)
{
    return new QTableWidgetItem(text);
}

QTableWidgetItem *readOnlyCell(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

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

// Appends a label row of the results table: label, an empty group cell, mass and volume.
void appendTotalsRow(QTableWidget *table, const QString &label, double mass, double volume)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, EluentColumn, textCell(label));
    table->setItem(row, GroupColumn, textCell(QString()));
    table->setItem(row, MassColumn, textCell(numberText(mass)));
    table->setItem(row, VolumeColumn, textCell(numberText(volume)));
}

// Rows "1" to "20" of a table by carbon number that some component reached, then the sums.
void fillCarbonTable(QTableWidget *table, const ComponentTable &source, const QStringList &columns,
                     const QString &sumLabel)
{
    const QStringList found = foundCarbonKeys(source);
    table->setRowCount(found.size() + 1);
    for (int rowIndex = 0; rowIndex < found.size(); ++rowIndex) {
        const QString &key = found.at(rowIndex);
        QTableWidgetItem *carbon = textCell(cellText(source, key, Column::Group));
        carbon->setTextAlignment(Qt::AlignCenter);
        table->setItem(rowIndex, 0, carbon);
        for (int column = 1; column < columns.size(); ++column)
            table->setItem(rowIndex, column, new QWidgetDoubleItem(cellText(source, key, columns.at(column))));
    }
    const int sumRow = found.size();
    table->setItem(sumRow, 0, textCell(sumLabel));
    for (int column = 1; column < columns.size(); ++column)
        table->setItem(sumRow, column, textCell(numberText(sumTableColumn(source, columns.at(column)))));
}

// The cells of a component's row in the results table, and the time by which the table sorts it.
struct ResultRow
{
    double time;
    std::array<QTableWidgetItem *, ResultsColumnCount> cells;
};

ResultRow resultRow(const QString &name, const ComponentRow &row)
{
    const QString norma = row.value(Column::Norma);
    const QString spread = row.value(Column::Rasch);
    QTableWidgetItem *normaCell = readOnlyCell(norma + QLatin1Char('%'));
    if (readNumber(norma) < readNumber(spread))
        normaCell->setForeground(QColor(255, 0, 0));

    QTableWidgetItem *time = new QWidgetDoubleItem(row.value(Column::MidTime));
    // The value that QWidgetDoubleItem::operator< compares.
    const double shownTime = readNumber(time->text());
    ResultRow result{shownTime, {}};
    result.cells[EluentColumn] = readOnlyCell(name);
    result.cells[IndexColumn] = textCell(row.value(Column::RealIdx));
    result.cells[TimeColumn] = time;
    result.cells[GroupColumn] = textCell(row.value(Column::Group));
    result.cells[MassColumn] = new QWidgetDoubleItem(row.value(Column::CSen));
    result.cells[VolumeColumn] = new QWidgetDoubleItem(row.value(Column::CVol));
    result.cells[MoleColumn] = new QWidgetDoubleItem(row.value(Column::CMol));
    result.cells[DifferenceColumn] = new QWidgetDoubleItem(spread);
    result.cells[NormaColumn] = normaCell;
    result.cells[CarbonColumn] = textCell(row.value(Column::Cn));
    return result;
}

// The listed component rows, in the order that the table's stable sort by time gives them.
std::vector<ResultRow> componentRows(const CAnalysis &analysis, IdentifiedSums &sums)
{
    std::vector<ResultRow> rows;
    for (ComponentTable::const_iterator it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        const ComponentRow &row = it.value();
        if (!isListedComponent(row, true))
            continue;
        QString name = it.key();
        if (isUnidentified(row)) {
            name.prepend(QStringLiteral("? "));
        } else {
            sums.mass += readNumber(row.value(Column::CSen));
            sums.volume += readNumber(row.value(Column::CVol));
        }
        rows.push_back(resultRow(name, row));
    }
    // Rows of equal time stand in descending key order. The rows are placed in the order that the table's
    // stable sort by time gives, so that switching sorting on moves none of them: Qt does not tell a moved
    // item its new place, and every later change to it (a highlight) would search the whole table for it.
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow &a, const ResultRow &b) { return a.time < b.time; });
    return rows;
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

void showChromatogramList(QTableWidget *list, const QMap<QString, QString> &files)
{
    removeAllRows(list);
    list->setRowCount(files.size());
    int listRow = 0;
    for (QMap<QString, QString>::const_iterator it = files.cbegin(); it != files.cend(); ++it, ++listRow) {
        list->setItem(listRow, 0, readOnlyCell(QFileInfo(it.key()).fileName()));
        list->setItem(listRow, 1, readOnlyCell(it.value()));
    }
    list->resizeRowsToContents();
}

IdentifiedSums fillComponentTable(QTableWidget *results, const CAnalysis &analysis)
{
    removeAllRows(results);
    results->setSortingEnabled(false);
    IdentifiedSums sums;
    const std::vector<ResultRow> rows = componentRows(analysis, sums);
    results->setRowCount(int(rows.size()));
    {
        // Each new cell would tell the view of itself; the sort below makes it take in the whole table at once.
        const QSignalBlocker quiet(results->model());
        for (int i = 0; i < int(rows.size()); ++i) {
            for (int column = 0; column < ResultsColumnCount; ++column)
                results->setItem(i, column, rows[i].cells[column]);
        }
    }

    // The rows appended below have no time cell and so stay at the bottom.
    results->horizontalHeader()->setSortIndicator(TimeColumn, Qt::AscendingOrder);
    results->setSortingEnabled(true);

    if (!analysis.heavyCn.isEmpty())
        appendTotalsRow(results, QLatin1Char('C') + analysis.heavyCn + QLatin1Char('+'), analysis.heavyMass,
                        analysis.heavyVol);
    if (sums.mass != 0)
        appendTotalsRow(results, QStringLiteral("Сумма определенных"), sums.mass, sums.volume);
    appendTotalsRow(results, QStringLiteral("Сумма неопределенных"), 100 - sums.mass, 100 - sums.volume);
    resizeRowsToContents(results);
    return sums.mass != 0 ? sums : IdentifiedSums();
}

void showNotFound(QLabel *status, QLabel *icon, const QString &text)
{
    status->setText(text);
    icon->setVisible(!text.isEmpty());
}

void fillCarbonTables(QTableWidget *mass, QTableWidget *volume, QTableWidget *mole, const CAnalysis &analysis,
                      const QString &sumLabel)
{
    const QStringList columns = carbonColumns(analysis.groupNames);
    for (QTableWidget *table : {mass, volume, mole}) {
        removeAllRows(table);
        table->setColumnCount(columns.size());
        table->setHorizontalHeaderLabels(columns);
    }
    fillCarbonTable(mass, analysis.massByCarbon, columns, sumLabel);
    fillCarbonTable(volume, analysis.volByCarbon, columns, sumLabel);
    fillCarbonTable(mole, analysis.molByCarbon, columns, sumLabel);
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

void fillOctaneTable(QTableWidget *octane, const CAnalysis &analysis, const QString &sumLabel)
{
    octane->setColumnCount(3);
    setSingleRowSelection(octane);
    octane->verticalHeader()->hide();
    octane->setColumnWidth(0, 370);
    octane->setColumnWidth(1, 170);
    octane->setColumnWidth(2, 170);
    removeAllRows(octane);
    const int sumRow = analysis.octaneByGroup.size();
    octane->setRowCount(sumRow + 1);
    int row = 0;
    for (const ComponentRow &group : analysis.octaneByGroup) {
        octane->setItem(row, 0, readOnlyCell(group.value(Column::Name)));
        octane->setItem(row, 1, new QWidgetDoubleItem(group.value(Column::Method1)));
        octane->setItem(row, 2, new QWidgetDoubleItem(group.value(Column::Method2)));
        ++row;
    }
    octane->setItem(sumRow, 0, textCell(sumLabel));
    octane->setItem(sumRow, 1, textCell(numberText(sumTableColumn(analysis.octaneByGroup, Column::Method1))));
    octane->setItem(sumRow, 2, textCell(numberText(sumTableColumn(analysis.octaneByGroup, Column::Method2))));
    octane->resizeRowsToContents();
}

void fillPropertiesTable(QTableWidget *properties, const CAnalysis &analysis)
{
    properties->setColumnCount(2);
    setSingleRowSelection(properties);
    properties->verticalHeader()->hide();
    properties->setColumnWidth(0, 470);
    properties->setColumnWidth(1, 170);
    removeAllRows(properties);
    properties->setRowCount(2);
    properties->setItem(0, 0, textCell(QStringLiteral("Плотность бензина, кг/м3")));
    properties->setItem(0, 1, textCell(numberText(analysis.density)));
    properties->setItem(1, 0, textCell(QStringLiteral("Давление насыщенных паров, кПа")));
    properties->setItem(1, 1, textCell(numberText(analysis.vapourPressure)));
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

QString notFoundStatus(const CAnalysis &analysis, const QString &prefix, const QString &moreNames)
{
    if (!hasNotFound(analysis))
        return QString();
    QString text = prefix + notFoundLinks(analysis, maxStatusNames);
    const int more = analysis.notFound.size() - maxStatusNames;
    if (more > 0)
        text += moreNames.arg(more).toHtmlEscaped();
    return text;
}
