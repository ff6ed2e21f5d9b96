#include "edittable.h"

#include "componenttable.h"
#include "memoryavailable.h"
#include "mymodel.h"
#include "numberdelegate.h"
#include "numbertext.h"
#include "temporarypage.h"
#include "ui_edittable.h"
#include "writeall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSaveFile>
#include <QShowEvent>
#include <QTextCodec>

#include <algorithm>
#include <memory>
#include <new>

namespace {

const int numberColumn = 4;

// What the framework allocates for the table, roughly and with room to spare: its memory is made sure of before the
// framework's code, which does not survive a failed allocation, is asked to allocate it.
const qint64 bytesPerItem = 320;     // an item with its text, made on loading
const qint64 bytesPerSizedCell = 96; // a cell sized to its contents, and its place in the model's list of cells
const qint64 bytesPerSection = 64;   // a row's or a column's header section, kept and sized
const qint64 itemBatch = 65536;      // items made sure of at a time on loading

// A line as the analysis reads it, but for a CR that ends a file without a final LF: the editor drops it too.
bool readLine(QIODevice &device, qint64 &budget, QByteArray &line)
{
    bool endedByLf = true;
    const bool read = readDatabaseLine(device, budget, line, &endedByLf);
    if (!endedByLf && line.endsWith('\r'))
        line.chop(1);
    return read;
}

// Each header item made with its label: a label set on an item already in the model makes the model search its
// header items for it, which grows with the square of the header.
void setHeaderLabels(QStandardItemModel &model, const QStringList &labels)
{
    for (int column = 0; column < labels.size(); ++column)
        model.setHorizontalHeaderItem(column, new QStandardItem(labels.at(column)));
}

} // namespace

EditTable::EditTable(QWidget *parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , headerLine()
    , model(nullptr)
    , ui(new Ui_EditTable)
    , delegate(nullptr)
    , losses(0)
    , warnedOnOpening(false)
{
    ui->setupUi(this);
    delegate = new NumberDelegate(ui->tableView);
    ui->tableView->setItemDelegate(delegate);
    loadTable();
}

EditTable::~EditTable()
{
    delete ui;
}

void EditTable::run(QWidget *parent)
{
    std::unique_ptr<EditTable> dialog;
    try {
        dialog.reset(new EditTable);
    } catch (const std::bad_alloc &) {
    }
    if (dialog && !(dialog->losses & NoMemory)) {
        dialog->exec();
        return;
    }
    dialog.reset();
    QMessageBox::warning(parent, tr("Edit source data"),
                         tr("The database editor could not be opened: there is not enough memory to load the "
                            "component database\n%1")
                             .arg(QDir::toNativeSeparators(componentDatabasePath())));
}

void EditTable::loadTable()
{
    MyModel *previous = model;
    model = nullptr;
    headerLine.clear();
    losses = 0;
    try {
        const QString path = componentDatabasePath();
        const QFileInfo info(path);
        QFile file(path);
        // Folders, pipes and devices are no database; opening a pipe would even wait for a writer.
        if (info.exists() && !info.isFile())
            losses |= NotReadWhole;
        else if (file.open(QIODevice::ReadOnly))
            readDatabase(file);
        else if (file.exists())
            losses |= NotReadWhole;
        if (!model)
            model = new MyModel(this);
        showTable();
    } catch (const std::bad_alloc &) {
        dropTable();
    }
    // Only now that the view shows the new table.
    delete previous;
}

void EditTable::showTable()
{
    const qint64 rows = model->rowCount();
    const qint64 columns = model->columnCount();
    if (!memoryAvailable(rows * columns * bytesPerSizedCell + (rows + columns) * bytesPerSection))
        throw std::bad_alloc();
    ui->tableView->setModel(model);
    const NumberDelegate::SizeHintMemo memo(delegate);
    // Widths first: a row's height depends on them where text wraps.
    ui->tableView->resizeColumnsToContents();
    bool sorted = true;
    const QMetaObject::Connection opening = connect(model, &MyModel::sortFailed, this, [&sorted] { sorted = false; });
    // Sets the header's sort indicator too, so that switching sorting on keeps this order.
    ui->tableView->sortByColumn(numberColumn, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);
    disconnect(opening);
    if (!sorted)
        throw std::bad_alloc();
    connect(model, &MyModel::sortFailed, this, &EditTable::warnSortFailed);
    // Sized after the sort: a row's height does not depend on its place, and rows of sizes other than the header's
    // default each cost a persistent index when sorted.
    ui->tableView->resizeRowsToContents();
}

// What a load that ran out of memory leaves: the memory given back, and an empty table that is never saved.
void EditTable::dropTable()
{
    ui->tableView->setModel(nullptr);
    delete model;
    headerLine.clear();
    losses |= NoMemory;
    model = new MyModel(this);
    ui->tableView->setModel(model);
}

void EditTable::readDatabase(QIODevice &file)
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    qint64 budget = maxDatabaseBytes;
    qint64 cells = 0;
    qint64 items = 0;
    qint64 roomForItems = 0;
    // The framework's code makes the items: room for each next batch of them is made sure of before it does.
    const auto makeRoom = [&items, &roomForItems](qint64 count) {
        if (items + count > roomForItems) {
            const qint64 batch = std::max(count, itemBatch);
            if (!memoryAvailable(batch * bytesPerItem))
                throw std::bad_alloc();
            roomForItems = items + batch;
        }
        items += count;
    };
    QByteArray bytes;
    while (!file.atEnd()) {
        if (!readLine(file, budget, bytes)) {
            losses |= NotReadWhole;
            return;
        }
        if (bytes.isEmpty()) {
            checkTail(file, budget);
            return;
        }
        // Counted on the bytes, so that a line beyond the limit is never split into its fields.
        const qint64 fieldCount = bytes.count('\t') + 1;
        const qint64 lineCells = model ? std::max<qint64>(fieldCount, model->columnCount()) : fieldCount;
        const bool rowsFull = model && model->rowCount() >= maxDatabaseRows;
        if (lineCells > maxDatabaseCells - cells || rowsFull) {
            losses |= NotReadWhole;
            return;
        }
        const QString line = decodeLine(codec, bytes);
        const QStringList fields = line.split(QLatin1Char('\t'));
        makeRoom(model ? std::min<qint64>(fields.size(), model->columnCount()) : fields.size());
        if (!model) {
            headerLine = line;
            // Made with one row and emptied, so that it starts with its columns and no rows.
            model = new MyModel(1, fields.size(), this);
            model->removeRow(0);
            setHeaderLabels(*model, fields);
            continue;
        }
        cells += lineCells;
        if (fields.size() > model->columnCount())
            losses |= ExtraFields;
        appendRow(fields);
    }
}

// The table ends at the first empty line; only more empty lines may follow it.
void EditTable::checkTail(QIODevice &file, qint64 &budget)
{
    QByteArray bytes;
    while (!file.atEnd()) {
        if (!readLine(file, budget, bytes)) {
            losses |= NotReadWhole;
            return;
        }
        if (!bytes.isEmpty()) {
            losses |= LinesAfterEnd;
            return;
        }
    }
}

// Each line on its own, so that a broken character cannot spill into the next line.
QString EditTable::decodeLine(QTextCodec *codec, const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QString line = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // An unfinished character at the end of the line waits in the state: shown as the codec shows it alone.
    if (state.remainingChars > 0)
        line.append(QString(state.remainingChars, QChar::ReplacementCharacter));
    if (state.invalidChars > 0 || state.remainingChars > 0)
        losses |= Undecodable;
    return line;
}

void EditTable::appendRow(const QStringList &fields)
{
    // Each item made once and the row appended whole: replacing an item costs a search through the whole table.
    const int cells = std::min<int>(fields.size(), model->columnCount());
    QList<QStandardItem *> items;
    items.reserve(cells);
    for (int i = 0; i < cells; ++i) {
        // Positive numbers are held as numbers so that the column sorts by value.
        const double number = i == numberColumn ? readNumber(fields.at(i)) : 0;
        auto *item = new QStandardItem;
        if (number > 0)
            item->setData(number, Qt::DisplayRole);
        else
            item->setText(fields.at(i));
        items << item;
    }
    model->appendRow(items);
}

QString EditTable::lossText() const
{
    QStringList reasons;
    if (losses & NotReadWhole)
        reasons << tr("The file was not read in full, so saving it would lose the rest of it.");
    if (losses & Undecodable)
        reasons << tr("Some bytes of the file are no characters in the system's code page (%1); saving would replace "
                      "them.")
                       .arg(QString::fromLatin1(QTextCodec::codecForLocale()->name()));
    if (losses & LinesAfterEnd)
        reasons << tr("The file has lines after the empty line that ends the table; saving would lose them.");
    if (losses & ExtraFields)
        reasons << tr("Some lines have more fields than the header has columns; saving would lose the extra fields.");
    if (losses & NoMemory)
        reasons << tr("There was not enough memory to load it.");
    return reasons.join(QLatin1Char('\n'));
}

void EditTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the table is on screen, so that the warning stands over the data it speaks of.
    if (losses && !warnedOnOpening) {
        warnedOnOpening = true;
        QMetaObject::invokeMethod(this, &EditTable::warnNotSaveable, Qt::QueuedConnection);
    }
}

void EditTable::warnNotSaveable()
{
    QMessageBox::warning(this, windowTitle(),
                         tr("The component database\n%1\nwill not be saved over, because this table does not hold "
                            "all of it.\n\n%2")
                             .arg(QDir::toNativeSeparators(componentDatabasePath()), lossText()));
}

QString EditTable::fieldText(int row, int column) const
{
    const QStandardItem *item = model->item(row, column);
    if (!item)
        return QString();
    const QVariant value = item->data(Qt::DisplayRole);
    if (value.userType() == QMetaType::Double)
        return fullPrecisionText(value.toDouble());
    return value.toString();
}

bool EditTable::saveTable(const QString &path, QString *problem) const
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = headerLine + lineEnd;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < model->columnCount(); ++column)
            fields << fieldText(row, column);
        text += fields.join(QLatin1Char('\t')) + lineEnd;
    }

    QTextCodec *codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0) {
        *problem = tr("Some characters cannot be written in the system's code page (%1).")
                       .arg(QString::fromLatin1(codec->name()));
        return false;
    }

    // A new user has no data folder yet.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *problem = tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Written aside and renamed over the old file, so that a failed write leaves the old database whole. Unbuffered:
    // commit() renames the file even when writing out a buffer fails, so every byte is on its way before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes) || !file.flush() ||
        !file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

void EditTable::accept()
{
    const QString path = componentDatabasePath();
    QString problem;
    bool saved = false;
    if (losses) {
        problem = lossText();
    } else {
        try {
            saved = saveTable(path, &problem);
        } catch (const std::bad_alloc &) {
            // The file's text is made whole before the file is written, and a write cut short leaves the old file.
            problem = tr("There was not enough memory to write it.");
        }
    }
    if (saved) {
        QDialog::accept();
        return;
    }
    // The dialog stays open with the edits, so that nothing is lost silently.
    QMessageBox::warning(
        this, windowTitle(),
        tr("The component database was not saved to\n%1\n\n%2").arg(QDir::toNativeSeparators(path), problem));
}

void EditTable::on_pushButton_clicked()
{
    // The model's list of cells grows by a copy of itself, and every row is sized anew.
    const qint64 rows = model->rowCount() + 1;
    const qint64 cells = rows * model->columnCount();
    try {
        if (!memoryAvailable(cells * bytesPerSizedCell + rows * bytesPerSection))
            throw std::bad_alloc();
        model->insertRow(model->rowCount());
        {
            const NumberDelegate::SizeHintMemo memo(delegate);
            ui->tableView->resizeRowsToContents();
        }
        ui->tableView->scrollToBottom();
    } catch (const std::bad_alloc &) {
        warnNoMemory(tr("The row could not be added: there is not enough memory."));
    }
}

void EditTable::on_pushButton_2_clicked()
{
    try {
        QList<int> rows = selectedRows();
        std::sort(rows.begin(), rows.end());
        // A row selected twice comes twice; remove it once.
        int removed = -1;
        for (int i = rows.size() - 1; i >= 0; --i) {
            if (rows.at(i) == removed)
                continue;
            removed = rows.at(i);
            model->removeRow(removed);
        }
    } catch (const std::bad_alloc &) {
        warnNoMemory(tr("The row could not be deleted: there is not enough memory."));
    }
}

// The row of every selected cell, once per range it lies in: taken from the ranges, because listing the cells of a
// selected row of a wide table would take memory and time for each of its cells.
QList<int> EditTable::selectedRows() const
{
    QList<int> rows;
    const QItemSelection selection = ui->tableView->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    return rows;
}

// A header click that the memory did not suffice for: the rows keep their order, so the header shows no order.
void EditTable::warnSortFailed()
{
    QHeaderView *header = ui->tableView->horizontalHeader();
    {
        // Taking the indicator away must not sort again.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(-1, header->sortIndicatorOrder());
    }
    // After the click has been handled, not inside it.
    QMetaObject::invokeMethod(
        this, [this] { warnNoMemory(tr("The table could not be sorted: there is not enough memory.")); },
        Qt::QueuedConnection);
}

void EditTable::warnNoMemory(const QString &text)
{
    QMessageBox::warning(this, windowTitle(), text);
}

QString EditTable::printPage() const
{
    QString page = QStringLiteral("<html><HEAD><STYLE type='text/css'>table {border-collapse: collapse;} td {border: "
                                  "1px solid #000;}</STYLE></HEAD><body><table>");
    const QString cellStart = QStringLiteral("<td>");
    const QString cellEnd = QStringLiteral("</td>");
    // Column 0, the component names, is left out of the print-out.
    page += QLatin1String("<tr>");
    for (int column = 1; column < model->columnCount(); ++column)
        page += cellStart + model->headerData(column, Qt::Horizontal).toString().toHtmlEscaped() + cellEnd;
    page += QLatin1String("</tr>");
    for (int row = 0; row < model->rowCount(); ++row) {
        page += QLatin1String("<tr>");
        for (int column = 1; column < model->columnCount(); ++column)
            page += cellStart + fieldText(row, column).toHtmlEscaped() + cellEnd;
        page += QLatin1String("</tr>");
    }
    page += QLatin1String("</table></body></html>");
    return page;
}

void EditTable::on_pushButton_3_clicked()
{
    QString fileName;
    QString problem;
    try {
        // In the locale's code page, as the database itself; the page names none.
        fileName = TemporaryPage::write(QTextCodec::codecForLocale()->fromUnicode(printPage()), &problem);
    } catch (const std::bad_alloc &) {
        QMessageBox::warning(this, windowTitle(), tr("There is not enough memory to make the print-out."));
        return;
    }
    if (fileName.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The print-out could not be written to the temporary folder\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(TemporaryPage::folder()), problem));
        return;
    }
    // The page is left in the temporary folder: the browser reads it after this returns.
    TemporaryPage::open(fileName);
}
