#include "corvale.h"

#include "componenttable.h"
#include "edittable.h"
#include "notfound.h"
#include "platformpaths.h"
#include "qwidgetdoubleitem.h"
#include "report.h"
#include "settings.h"
#include "windowplacement.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QUrl>

#include <algorithm>
#include <array>
#include <set>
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

// Rows that go must hold no selection: the view would move it to the next row, and the highlight would follow
// it onto the new results. The table's own signals stay quiet, so the highlight slots cannot run meanwhile.
void forgetSelection(QTableWidget *table)
{
    const QSignalBlocker quiet(table);
    table->selectionModel()->clear();
}

void setSingleRowSelection(QTableWidget *table)
{
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Appends a label row of the results table: label, an empty group cell, mass and volume.
void appendTotalsRow(QTableWidget *table, const QString &label, double mass, double volume)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, textCell(label));
    table->setItem(row, 3, textCell(QString()));
    table->setItem(row, 4, textCell(numberText(mass)));
    table->setItem(row, 5, textCell(numberText(volume)));
}

// Rows "1" to "20" of a table by carbon number that some component reached, then the sums.
void fillCarbonTable(QTableWidget *table, const ComponentTable &source, const QStringList &columns,
                     const QString &sumLabel)
{
    QVector<ComponentTable::const_iterator> found;
    for (int n = 1; n <= 20; ++n) {
        const ComponentTable::const_iterator row = source.constFind(QString::number(n));
        if (row != source.constEnd() && readInteger(row->value(QStringLiteral("Found"))) == 1)
            found.append(row);
    }
    table->setRowCount(found.size() + 1);
    for (int rowIndex = 0; rowIndex < found.size(); ++rowIndex) {
        const ComponentRow &row = *found.at(rowIndex);
        QTableWidgetItem *carbon = textCell(row.value(QStringLiteral("Group")));
        carbon->setTextAlignment(Qt::AlignCenter);
        table->setItem(rowIndex, 0, carbon);
        for (int column = 1; column < columns.size(); ++column)
            table->setItem(rowIndex, column, new QWidgetDoubleItem(row.value(columns.at(column))));
    }
    const int sumRow = found.size();
    table->setItem(sumRow, 0, textCell(sumLabel));
    for (int column = 1; column < columns.size(); ++column)
        table->setItem(sumRow, column, textCell(numberText(sumTableColumn(source, columns.at(column)))));
}

// The ten cells of a component's row in the results table, and the time by which the table sorts it.
struct ResultRow
{
    double time;
    std::array<QTableWidgetItem *, 10> cells;
};

ResultRow resultRow(const QString &name, const ComponentRow &row)
{
    const QString norma = row.value(QStringLiteral("Norma"));
    const QString spread = row.value(QStringLiteral("Rasch"));
    QTableWidgetItem *normaCell = readOnlyCell(norma + QLatin1Char('%'));
    if (readNumber(norma) < readNumber(spread))
        normaCell->setForeground(QColor(255, 0, 0));

    QTableWidgetItem *time = new QWidgetDoubleItem(row.value(QStringLiteral("MIDtime")));
    // The value that QWidgetDoubleItem::operator< compares.
    const double shownTime = readNumber(time->text());
    return {shownTime,
            {readOnlyCell(name), textCell(row.value(QStringLiteral("RealIdx"))), time,
             textCell(row.value(QStringLiteral("Group"))), new QWidgetDoubleItem(row.value(QStringLiteral("CSen"))),
             new QWidgetDoubleItem(row.value(QStringLiteral("CVol"))),
             new QWidgetDoubleItem(row.value(QStringLiteral("CMol"))), new QWidgetDoubleItem(spread), normaCell,
             textCell(row.value(QStringLiteral("Cn")))}};
}

// Rows of the chromatogram list that hold a selection, top to bottom; row r stands for the r-th path.
std::set<int> selectedListRows(const QTableWidget *list)
{
    std::set<int> rows;
    const QModelIndexList indexes = list->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : indexes)
        rows.insert(index.row());
    return rows;
}

} // namespace

Corvale::Corvale(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    QApplication::setStyle(QStringLiteral("cleanlooks"));
    ui.setupUi(this);

    const QDesktopWidget *desktop = QApplication::desktop();
    const int side = squareWindowSide(desktop->height());
    resize(side, side);
    move(centredWindowPosition(desktop->size(), size()));

    ui.lblIconStatus->hide();
    initDataAndTables();
    on_pb_Ru_clicked();

    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

Corvale::~Corvale()
{
    for (const QString &file : qAsConst(tempFiles))
        QFile::remove(file);
}

void Corvale::initDataAndTables()
{
    // A missing style sheet leaves the application unstyled.
    QFile styleSheet(QStringLiteral(":Resources/main_sand.qss"));
    QByteArray rules;
    if (styleSheet.open(QIODevice::ReadOnly))
        rules = styleSheet.readAll();
    qApp->setStyleSheet(QString::fromLatin1(rules));

    dataFolder = defaultChromatogramFolder();

    QTableWidget *list = ui.chmWidget;
    list->setColumnCount(2);
    setSingleRowSelection(list);
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setColumnWidth(0, 230);

    QTableWidget *results = ui.tableResults;
    results->setColumnCount(10);
    setSingleRowSelection(results);
    results->verticalHeader()->hide();
    results->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    analysis.clearFiles();
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i)
        analysis.addFile(arguments.at(i));

    refreshResults();
}

void Corvale::paintEvent(QPaintEvent *)
{
    // With a translucent background nothing else paints the dialog; this lets the style sheet do it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Corvale::retranslateTables()
{
    ui.retranslateUi(this);

    ui.tableResults->setHorizontalHeaderLabels({tr("Eluent"), tr("Index"), tr("Time"), tr("Grp"), tr("Mass%"),
                                                tr("Vol%"), tr("Mol%"), tr("Difference"), tr("Norma"),
                                                QStringLiteral("Cn")});
    ui.chmWidget->setHorizontalHeaderLabels({tr("File"), tr("Sample")});
    ui.t4->setHorizontalHeaderLabels({tr("Group"), tr("MM, g/mol"), tr("Ro"), tr("Pressure")});
    ui.t5->setHorizontalHeaderLabels({tr("Group"), tr("Method 1"), tr("Method 2")});
    ui.t6->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});

    // The group names are data, not interface texts: they stay as the analysis names them.
    const QStringList carbonLabels = QStringList(tr("Group")) + analysis.groupNames + QStringList(tr("Summa"));
    ui.t1->setHorizontalHeaderLabels(carbonLabels);
    ui.t2->setHorizontalHeaderLabels(carbonLabels);
    ui.t3->setHorizontalHeaderLabels(carbonLabels);
}

void Corvale::switchLanguage(QPushButton *active, QPushButton *other, const QString &qtCatalogue,
                             const QString &appCatalogue)
{
    active->setChecked(true);
    other->setChecked(false);

    // Each translator is taken out before it is installed again, so that the application never lists
    // it twice and keeps no stale entry once the dialog is gone. A catalogue that fails to load leaves
    // its translator empty and the texts in their source language.
    QCoreApplication::removeTranslator(&qtTranslator);
    (void)qtTranslator.load(qtCatalogue, QCoreApplication::applicationDirPath());
    QCoreApplication::installTranslator(&qtTranslator);

    QCoreApplication::removeTranslator(&appTranslator);
    (void)appTranslator.load(appCatalogue);
    QCoreApplication::installTranslator(&appTranslator);

    retranslateTables();
}

void Corvale::on_pb_Ru_clicked()
{
    switchLanguage(ui.pb_Ru, ui.pb_En, QStringLiteral("qt_ru"), QStringLiteral(":/corvale_ru"));
}

void Corvale::on_pb_En_clicked()
{
    switchLanguage(ui.pb_En, ui.pb_Ru, QStringLiteral("qt_en"), QStringLiteral(":/corvale_en"));
}

void Corvale::refreshResults()
{
    for (QTableWidget *source : {ui.t1, ui.t2, ui.t3, ui.t5})
        forgetSelection(source);

    QTableWidget *list = ui.chmWidget;
    removeAllRows(list);
    list->setRowCount(analysis.files.size());
    int listRow = 0;
    for (QMap<QString, QString>::const_iterator it = analysis.files.cbegin(); it != analysis.files.cend();
         ++it, ++listRow) {
        list->setItem(listRow, 0, readOnlyCell(QFileInfo(it.key()).fileName()));
        list->setItem(listRow, 1, readOnlyCell(it.value()));
    }
    list->resizeRowsToContents();

    // The spread between runs means something only with at least two chromatograms.
    QTableWidget *results = ui.tableResults;
    const bool single = list->rowCount() < 2;
    results->setColumnHidden(7, single);
    results->setColumnHidden(8, single);

    analysis.calculate();

    removeAllRows(results);
    results->setSortingEnabled(false);
    identifiedMassSum = 0;
    identifiedVolSum = 0;
    double massSum = 0;
    double volSum = 0;

    const QString found = QStringLiteral("Found");
    const QString unidentifiedKey = QStringLiteral("Unindent");
    std::vector<ResultRow> rows;
    for (ComponentTable::const_iterator it = analysis.components.cbegin(); it != analysis.components.cend(); ++it) {
        const ComponentRow &row = it.value();
        const bool unidentified = readInteger(row.value(unidentifiedKey)) == 1;
        if (readInteger(row.value(found)) != 1 && !unidentified)
            continue;

        QString name = it.key();
        if (unidentified) {
            name.prepend(QStringLiteral("? "));
        } else {
            massSum += readNumber(row.value(QStringLiteral("CSen")));
            volSum += readNumber(row.value(QStringLiteral("CVol")));
        }
        rows.push_back(resultRow(name, row));
    }

    // Rows of equal time stand in descending key order. The rows are placed in the order that the table's
    // stable sort by time gives, so that switching sorting on moves none of them: Qt does not tell a moved
    // item its new place, and every later change to it (a highlight) would search the whole table for it.
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow &a, const ResultRow &b) { return a.time < b.time; });
    results->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int column = 0; column < int(rows[i].cells.size()); ++column)
            results->setItem(i, column, rows[i].cells[column]);
    }

    // The rows appended below have no time cell and so stay at the bottom.
    results->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    results->setSortingEnabled(true);

    if (!analysis.heavyCn.isEmpty())
        appendTotalsRow(results, QLatin1Char('C') + analysis.heavyCn + QLatin1Char('+'), analysis.heavyMass,
                        analysis.heavyVol);
    if (massSum != 0) {
        appendTotalsRow(results, QStringLiteral("Сумма определенных"), massSum, volSum);
        identifiedMassSum = massSum;
        identifiedVolSum = volSum;
    }
    appendTotalsRow(results, QStringLiteral("Сумма неопределенных"), 100 - massSum, 100 - volSum);
    results->resizeRowsToContents();

    if (!notFoundText(analysis).isEmpty()) {
        ui.lblStatus->setText(tr("Components not found: ") + notFoundLinks(analysis));
        ui.lblIconStatus->show();
    } else {
        ui.lblStatus->setText(QString());
        ui.lblIconStatus->hide();
    }

    const QStringList carbonColumns =
        QStringList(QStringLiteral("Group")) + analysis.groupNames + QStringList(QStringLiteral("Summa"));
    QTableWidget *const carbonTables[] = {ui.t1, ui.t2, ui.t3};
    for (QTableWidget *table : carbonTables) {
        removeAllRows(table);
        table->setColumnCount(carbonColumns.size());
        table->setHorizontalHeaderLabels(carbonColumns);
    }
    const QString sumLabel = tr("Summa");
    fillCarbonTable(ui.t1, analysis.massByCarbon, carbonColumns, sumLabel);
    fillCarbonTable(ui.t2, analysis.volByCarbon, carbonColumns, sumLabel);
    fillCarbonTable(ui.t3, analysis.molByCarbon, carbonColumns, sumLabel);
    for (QTableWidget *table : carbonTables)
        table->resizeRowsToContents();

    QTableWidget *groups = ui.t4;
    groups->setColumnCount(4);
    setSingleRowSelection(groups);
    groups->verticalHeader()->hide();
    removeAllRows(groups);

    QTableWidget *octane = ui.t5;
    octane->setColumnCount(3);
    setSingleRowSelection(octane);
    octane->verticalHeader()->hide();
    octane->setColumnWidth(0, 370);
    octane->setColumnWidth(1, 170);
    octane->setColumnWidth(2, 170);
    removeAllRows(octane);
    const int octaneSum = analysis.octaneByGroup.size();
    octane->setRowCount(octaneSum + 1);
    int octaneRow = 0;
    for (const ComponentRow &row : qAsConst(analysis.octaneByGroup)) {
        octane->setItem(octaneRow, 0, readOnlyCell(row.value(QStringLiteral("Name"))));
        octane->setItem(octaneRow, 1, new QWidgetDoubleItem(row.value(QStringLiteral("Method1"))));
        octane->setItem(octaneRow, 2, new QWidgetDoubleItem(row.value(QStringLiteral("Method2"))));
        ++octaneRow;
    }
    octane->setItem(octaneSum, 0, textCell(sumLabel));
    octane->setItem(octaneSum, 1,
                    textCell(numberText(sumTableColumn(analysis.octaneByGroup, QStringLiteral("Method1")))));
    octane->setItem(octaneSum, 2,
                    textCell(numberText(sumTableColumn(analysis.octaneByGroup, QStringLiteral("Method2")))));
    octane->resizeRowsToContents();

    QTableWidget *advanced = ui.t6;
    advanced->setColumnCount(2);
    setSingleRowSelection(advanced);
    advanced->verticalHeader()->hide();
    advanced->setColumnWidth(0, 470);
    advanced->setColumnWidth(1, 170);
    removeAllRows(advanced);
    advanced->setRowCount(2);
    advanced->setItem(0, 0, textCell(QStringLiteral("Плотность бензина, кг/м3")));
    advanced->setItem(0, 1, textCell(numberText(analysis.density)));
    advanced->setItem(1, 0, textCell(QStringLiteral("Давление насыщенных паров, кПа")));
    advanced->setItem(1, 1, textCell(numberText(analysis.vapourPressure)));

    retranslateTables();
}

bool Corvale::chromatogramSelected()
{
    if (ui.chmWidget->selectionModel()->hasSelection())
        return true;
    QMessageBox::about(this, QStringLiteral("Information"), QStringLiteral("Please select a chromatogramm."));
    return false;
}

void Corvale::on_pb_Report_clicked()
{
    // A fresh Settings, never shown, reads the switches as they are stored now.
    const Settings settings;
    const QString fileName = Report::write(analysis, identifiedMassSum, identifiedVolSum, Report::switchesOf(settings));
    if (fileName.isEmpty()) {
        QMessageBox::warning(this, tr("Report"),
                             tr("The report could not be written to the folder %1.")
                                 .arg(QDir::toNativeSeparators(Report::pageFolder())));
        return;
    }
    tempFiles.append(fileName);
    // fromLocalFile gives file:///tmp/... here and file:///C:/... on Windows; "file:///" + name would not.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void Corvale::on_pb_Settings_clicked()
{
    Settings dialog;
    dialog.exec();
}

void Corvale::on_pb_EditTable_clicked()
{
    EditTable dialog;
    dialog.exec();
}

void Corvale::on_pb_Add_clicked()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, tr("Open chromatogramm"), dataFolder,
                                                            tr("Chromatogramm Files (*.stg);;All Files (*)"), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
    for (const QString &path : paths) {
        if (!analysis.addFile(path))
            qDebug("Failed to add chm file to calculations or bad chm file.");
    }
    refreshResults();
}

void Corvale::on_pb_Del_clicked()
{
    if (!chromatogramSelected())
        return;
    const QStringList paths = analysis.files.keys();
    for (int row : selectedListRows(ui.chmWidget)) {
        if (row < 0 || row >= paths.size())
            continue;
        const QString absolute = QFileInfo(paths.at(row)).absoluteFilePath();
        QDesktopServices::openUrl(QUrl::fromUserInput(absolute));
    }
    refreshResults();
}

void Corvale::on_pb_DelAll_clicked()
{
    if (!chromatogramSelected())
        return;
    QMap<QString, QString> kept = analysis.files;
    const QStringList paths = analysis.files.keys();
    for (int row : selectedListRows(ui.chmWidget)) {
        if (row >= 0 && row < paths.size())
            kept.remove(paths.at(row));
    }
    // Every kept file is read again, so its sample text is fresh and a vanished file drops out.
    analysis.clearFiles();
    for (QMap<QString, QString>::const_iterator it = kept.cbegin(); it != kept.cend(); ++it)
        analysis.addFile(it.key());
    refreshResults();
}

void Corvale::on_pb_Recalc_clicked()
{
    refreshResults();
}

void Corvale::on_label_url_linkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

void Corvale::on_lblStatus_linkActivated(const QString &)
{
    // The names of missing components are shown as links for looks only.
}

void Corvale::highlightResults(QTableWidget *source, int column, const QColor &colour)
{
    const int current = source->currentRow();
    if (current < 0)
        return;
    const QTableWidgetItem *keyItem = source->item(current, 0);
    // A row without a first cell names nothing to look for; the colours stay as they are.
    if (!keyItem)
        return;
    const QString key = keyItem->text();

    QTableWidget *results = ui.tableResults;
    const int columns = results->horizontalHeader()->count();
    const QColor transparent(0, 0, 0, 0);
    {
        // A colour cannot change the order of rows, yet the table would check the order of its whole sort
        // column for every cell of that column that changes. The model keeps quiet and the view repaints once.
        const QSignalBlocker quiet(results->model());
        // The last row, the unidentified sum after a refresh, is left alone.
        for (int i = 0; i <= results->rowCount() - 2; ++i) {
            const QTableWidgetItem *compared = results->item(i, column);
            if (!compared)
                continue;
            const QColor background = compared->text() == key ? colour : transparent;
            for (int c = 0; c < columns; ++c) {
                if (QTableWidgetItem *item = results->item(i, c))
                    item->setData(Qt::BackgroundRole, background);
            }
        }
    }
    results->viewport()->update();
}

void Corvale::on_t1_itemSelectionChanged()
{
    highlightResults(ui.t1, 9, QColor(255, 255, 0));
}

void Corvale::on_t2_itemSelectionChanged()
{
    highlightResults(ui.t2, 9, QColor(255, 255, 0));
}

void Corvale::on_t3_itemSelectionChanged()
{
    highlightResults(ui.t3, 9, QColor(255, 255, 0));
}

void Corvale::on_t5_itemSelectionChanged()
{
    highlightResults(ui.t5, 3, QColor(0, 255, 0));
}
