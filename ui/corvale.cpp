#include "corvale.h"

#include "edittable.h"
#include "platformpaths.h"
#include "report.h"
#include "resultcells.h"
#include "resultcolumns.h"
#include "resultsdisplay.h"
#include "rowsizingdelegate.h"
#include "settings.h"
#include "temporarypage.h"
#include "ui_corvale.h"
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

#include <memory>
#include <new>
#include <set>

namespace {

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
    , ui(new Ui_CorvaleClass)
{
    QApplication::setStyle(QStringLiteral("cleanlooks"));
    ui->setupUi(this);

    const QDesktopWidget *desktop = QApplication::desktop();
    const int side = squareWindowSide(desktop->height());
    resize(side, side);
    move(centredWindowPosition(desktop->size(), size()));

    ui->lblIconStatus->hide();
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
    delete ui;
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

    QTableWidget *list = ui->chmWidget;
    list->setColumnCount(2);
    setSingleRowSelection(list);
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setColumnWidth(0, 230);

    QTableWidget *results = ui->tableResults;
    results->setColumnCount(ResultsColumnCount);
    setSingleRowSelection(results);
    results->verticalHeader()->hide();
    results->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Sizes the rows of thousands of components without laying out the text of every cell.
    results->setItemDelegate(new RowSizingDelegate(results));

    analysis.clearFiles();
    const QStringList arguments = QCoreApplication::arguments();
    const bool shown = runListCommand([&] {
        for (int i = 1; i < arguments.size(); ++i)
            analysis.addFile(arguments.at(i));
    });
    // Memory ran out: the list is empty again, and the tables, still blank, show the results of no chromatogram.
    if (!shown)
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
    ui->retranslateUi(this);

    // The carbon-number column is titled by its data name in every language.
    ui->tableResults->setHorizontalHeaderLabels({tr("Eluent"), tr("Index"), tr("Time"), tr("Grp"), tr("Mass%"),
                                                 tr("Vol%"), tr("Mol%"), tr("Difference"), tr("Norma"), Column::Cn});
    ui->chmWidget->setHorizontalHeaderLabels({tr("File"), tr("Sample")});
    ui->t4->setHorizontalHeaderLabels({tr("Group"), tr("MM, g/mol"), tr("Ro"), tr("Pressure")});
    ui->t5->setHorizontalHeaderLabels({tr("Group"), tr("Method 1"), tr("Method 2")});
    ui->t6->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});

    // The group names are data, not interface texts: they stay as the analysis names them.
    const QStringList carbonLabels = QStringList(tr("Group")) + analysis.groupNames + QStringList(tr("Summa"));
    ui->t1->setHorizontalHeaderLabels(carbonLabels);
    ui->t2->setHorizontalHeaderLabels(carbonLabels);
    ui->t3->setHorizontalHeaderLabels(carbonLabels);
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
    switchLanguage(ui->pb_Ru, ui->pb_En, QStringLiteral("qt_ru"), QStringLiteral(":/corvale_ru"));
}

void Corvale::on_pb_En_clicked()
{
    switchLanguage(ui->pb_En, ui->pb_Ru, QStringLiteral("qt_en"), QStringLiteral(":/corvale_en"));
}

bool Corvale::refreshResults()
{
    // The new results are made aside, the analysis too: should memory run out, nothing shown has changed.
    CAnalysis next = analysis;
    std::unique_ptr<ResultCells> cells;
    try {
        next.calculate();
        ResultCells::makeSureOfRoom(next);
        cells = std::make_unique<ResultCells>(
            next, ResultCells::Texts{tr("Summa"), tr("Components not found: "), tr("%1 in all, the first %2: ")});
    } catch (const std::bad_alloc &) {
        warnOutOfMemory();
        return false;
    }
    showResults(*cells);
    identifiedMassSum = cells->components.sums.mass;
    identifiedVolSum = cells->components.sums.volume;
    analysis = next;
    return true;
}

void Corvale::showResults(ResultCells &cells)
{
    for (QTableWidget *source : {ui->t1, ui->t2, ui->t3, ui->t5})
        forgetSelection(source);

    showChromatogramList(ui->chmWidget, cells.chromatograms);
    // The spread between runs means something only with at least two chromatograms.
    const bool single = ui->chmWidget->rowCount() < 2;
    ui->tableResults->setColumnHidden(DifferenceColumn, single);
    ui->tableResults->setColumnHidden(NormaColumn, single);

    showComponentTable(ui->tableResults, cells.components.rows, cells.components.totals);
    showNotFound(ui->lblStatus, ui->lblIconStatus, cells.status);
    showCarbonTables(ui->t1, ui->t2, ui->t3, cells.carbonColumns, cells.mass, cells.volume, cells.mole);
    fillGroupTable(ui->t4);
    showOctaneTable(ui->t5, cells.octane);
    showPropertiesTable(ui->t6, cells.properties);

    retranslateTables();
}

// The list commands change the chromatogram list and show the results of the new list. Should memory run out on the
// way, the list goes back to what it was, so that the list, the results shown and the report agree.
bool Corvale::runListCommand(const std::function<void()> &change)
{
    const QMap<QString, QString> listed = analysis.files;
    bool shown = false;
    try {
        change();
        shown = refreshResults();
    } catch (const std::bad_alloc &) {
        // From the change itself; refreshResults warns of its own.
        warnOutOfMemory();
    }
    if (!shown)
        analysis.files = listed;
    return shown;
}

void Corvale::warnOutOfMemory()
{
    QMessageBox::warning(this, windowTitle(),
                         tr("There is not enough memory to calculate and show the results. The chromatogram list "
                            "and the results stay as they were."));
}

bool Corvale::chromatogramSelected()
{
    if (ui->chmWidget->selectionModel()->hasSelection())
        return true;
    QMessageBox::about(this, QStringLiteral("Information"), QStringLiteral("Please select a chromatogramm."));
    return false;
}

void Corvale::on_pb_Report_clicked()
{
    // A fresh Settings, never shown, reads the switches as they are stored now.
    const Settings settings;
    QString fileName;
    try {
        fileName = Report::write(analysis, identifiedMassSum, identifiedVolSum, Report::switchesOf(settings));
        if (!fileName.isEmpty())
            tempFiles.append(fileName);
    } catch (const std::bad_alloc &) {
        // A page that is not listed would never be removed.
        if (!fileName.isEmpty())
            QFile::remove(fileName);
        QMessageBox::warning(this, tr("Report"), tr("There is not enough memory to make the report."));
        return;
    }
    if (fileName.isEmpty()) {
        QMessageBox::warning(this, tr("Report"),
                             tr("The report could not be written to the folder %1.")
                                 .arg(QDir::toNativeSeparators(TemporaryPage::folder())));
        return;
    }
    TemporaryPage::open(fileName);
}

void Corvale::on_pb_Settings_clicked()
{
    Settings dialog;
    dialog.exec();
}

void Corvale::on_pb_EditTable_clicked()
{
    EditTable::run(this);
}

void Corvale::on_pb_Add_clicked()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, tr("Open chromatogramm"), dataFolder,
                                                            tr("Chromatogramm Files (*.stg);;All Files (*)"), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
    runListCommand([&] {
        for (const QString &path : paths) {
            if (!analysis.addFile(path))
                qDebug("Failed to add chm file to calculations or bad chm file.");
        }
    });
}

void Corvale::on_pb_Del_clicked()
{
    if (!chromatogramSelected())
        return;
    const QStringList paths = analysis.files.keys();
    for (int row : selectedListRows(ui->chmWidget)) {
        if (row < 0 || row >= paths.size())
            continue;
        const QString absolute = QFileInfo(paths.at(row)).absoluteFilePath();
        QDesktopServices::openUrl(QUrl::fromUserInput(absolute));
    }
    runListCommand([] {});
}

void Corvale::on_pb_DelAll_clicked()
{
    if (!chromatogramSelected())
        return;
    runListCommand([this] {
        QMap<QString, QString> kept = analysis.files;
        const QStringList paths = analysis.files.keys();
        for (int row : selectedListRows(ui->chmWidget)) {
            if (row >= 0 && row < paths.size())
                kept.remove(paths.at(row));
        }
        // Every kept file is read again, so its sample text is fresh and a vanished file drops out.
        analysis.clearFiles();
        for (QMap<QString, QString>::const_iterator it = kept.cbegin(); it != kept.cend(); ++it)
            analysis.addFile(it.key());
    });
}

void Corvale::on_pb_Recalc_clicked()
{
    runListCommand([] {});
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

    QTableWidget *results = ui->tableResults;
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
    highlightResults(ui->t1, CarbonColumn, QColor(255, 255, 0));
}

void Corvale::on_t2_itemSelectionChanged()
{
    highlightResults(ui->t2, CarbonColumn, QColor(255, 255, 0));
}

void Corvale::on_t3_itemSelectionChanged()
{
    highlightResults(ui->t3, CarbonColumn, QColor(255, 255, 0));
}

void Corvale::on_t5_itemSelectionChanged()
{
    highlightResults(ui->t5, GroupColumn, QColor(0, 255, 0));
}
