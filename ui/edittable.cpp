#include "edittable.h"

#include "componenttable.h"
#include "mymodel.h"
#include "numberdelegate.h"
#include "numbertext.h"
#include "temporarypage.h"
#include "ui_edittable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QShowEvent>
#include <QTextCodec>

#include <algorithm>
#include <new>

namespace {

const int numberColumn = 4;

// A line as the analysis reads it, but for a CR that ends a file without a final LF: the editor drops it too.
bool readLine(QIODevice &device, qint64 &budget, QByteArray &line)
{
    bool endedByLf = true;
    const bool read = readDatabaseLine(device, budget, line, &endedByLf);
    if (!endedByLf && line.endsWith('\r'))
        line.chop(1);
    return read;
}

// A write cut short sets no error; writing the rest meets the cause, a full disk say, and names it.
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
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

void EditTable::loadTable()
{
    MyModel *previous = model;
    model = nullptr;
    headerLine.clear();
    losses = 0;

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

    ui->tableView->setModel(model);
    delete previous;
    const NumberDelegate::SizeHintMemo memo(delegate);
    // Widths first: a row's height depends on them where text wraps.
    ui->tableView->resizeColumnsToContents();
    // Sets the header's sort indicator too, so that switching sorting on keeps this order.
    ui->tableView->sortByColumn(numberColumn, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);
    // Sized after the sort: a row's height does not depend on its place, and rows of sizes other than the header's
    // default each cost a persistent index when sorted.
    ui->tableView->resizeRowsToContents();
}

void EditTable::readDatabase(QIODevice &file)
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    qint64 budget = maxDatabaseBytes;
    qint64 cells = 0;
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
        if (lineCells > maxDatabaseCells - cells) {
            losses |= NotReadWhole;
            return;
        }
        const QString line = decodeLine(codec, bytes);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!model) {
            headerLine = line;
            // Made with one row and emptied, so that it starts with its columns and no rows.
            model = new MyModel(1, fields.size(), this);
            model->removeRow(0);
            model->setHorizontalHeaderLabels(fields);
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
    if (losses)
        problem = lossText();
    else if (saveTable(path, &problem)) {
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
    model->insertRow(model->rowCount());
    {
        const NumberDelegate::SizeHintMemo memo(delegate);
        ui->tableView->resizeRowsToContents();
    }
    ui->tableView->scrollToBottom();
}

void EditTable::on_pushButton_2_clicked()
{
    QList<int> rows;
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // Every cell of a row is selected, so each row number comes several times; remove it once.
    int removed = -1;
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i) == removed)
            continue;
        removed = rows.at(i);
        model->removeRow(removed);
    }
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
