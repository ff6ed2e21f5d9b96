#include "edittable.h"

#include "componenttable.h"
#include "mymodel.h"
#include "numberdelegate.h"
#include "ui_edittable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any real database; they keep a damaged or foreign file from exhausting memory.
const qint64 maxDatabaseBytes = 64 * 1024 * 1024;
const qint64 maxDatabaseCells = 1000000;

const int numberColumn = 4;

// Reads one line, without its LF or CR LF, taking at most budget bytes; false when the budget runs out
// or a read fails before the line ends.
bool readBoundedLine(QIODevice &device, qint64 &budget, QByteArray &line)
{
    line.clear();
    char buffer[4096];
    while (!line.endsWith('\n')) {
        if (budget <= 0)
            return device.atEnd();
        const qint64 n = device.readLine(buffer, std::min<qint64>(sizeof buffer, budget + 1));
        if (n <= 0) {
            // Short of the end, a failed read leaves the rest of the file unknown.
            if (!device.atEnd())
                return false;
            break;
        }
        budget -= n;
        line.append(buffer, int(n));
    }
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

} // namespace

QString fullPrecisionText(double value)
{
    // Qt's formatter drops the sign of a negative zero, which C's printf keeps.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::asprintf("%.15g", value);
}

EditTable::EditTable(QWidget *parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , headerLine()
    , model(nullptr)
    , ui(new Ui_EditTable)
    , loadedWhole(true)
{
    ui->setupUi(this);
    ui->tableView->setItemDelegate(new NumberDelegate(ui->tableView));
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
    loadedWhole = true;

    QFile file(componentDatabasePath());
    if (file.open(QIODevice::ReadOnly)) {
        QTextCodec *codec = QTextCodec::codecForLocale();
        qint64 budget = maxDatabaseBytes;
        QByteArray bytes;
        int row = 0;
        while (!file.atEnd()) {
            if (!readBoundedLine(file, budget, bytes)) {
                loadedWhole = false;
                break;
            }
            if (bytes.isEmpty())
                break;
            // Each line on its own, so that a broken character cannot spill into the next line.
            const QString line = codec->toUnicode(bytes);
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (!model) {
                if (fields.size() > maxDatabaseCells) {
                    loadedWhole = false;
                    break;
                }
                headerLine = line;
                // Made with one row and emptied, so that it starts with its columns and no rows.
                model = new MyModel(1, fields.size(), this);
                model->removeRow(0);
                model->setHorizontalHeaderLabels(fields);
                continue;
            }
            if (qint64(row + 1) * model->columnCount() > maxDatabaseCells) {
                loadedWhole = false;
                break;
            }
            model->insertRow(row);
            const int cells = std::min<int>(fields.size(), model->columnCount());
            for (int i = 0; i < cells; ++i)
                model->setItem(row, i, new QStandardItem(fields.at(i)));
            // Positive numbers are held as numbers so that the column sorts by value.
            const double number = readNumber(fields.value(numberColumn));
            if (number > 0 && numberColumn < model->columnCount()) {
                auto *item = new QStandardItem;
                item->setData(number, Qt::DisplayRole);
                model->setItem(row, numberColumn, item);
            }
            ++row;
        }
    } else if (file.exists()) {
        loadedWhole = false;
    }
    if (!model)
        model = new MyModel(this);

    ui->tableView->setModel(model);
    delete previous;
    ui->tableView->resizeColumnsToContents();
    ui->tableView->resizeRowsToContents();
    // Sets the header's sort indicator too, so that switching sorting on keeps this order.
    ui->tableView->sortByColumn(numberColumn, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);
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
    // Written aside and renamed over the old file, so that a failed write leaves the old database whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

void EditTable::accept()
{
    const QString path = componentDatabasePath();
    QString problem;
    if (!loadedWhole)
        problem = tr("The file was not read in full, so saving it would lose the rest of it.");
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
    ui->tableView->resizeRowsToContents();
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

void EditTable::on_pushButton_3_clicked()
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

    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(page);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/XXXXXX.htm"));
    // The browser reads the page after this returns, so it stays.
    file.setAutoRemove(false);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString problem = file.errorString();
        if (file.isOpen())
            file.remove();
        QMessageBox::warning(this, windowTitle(),
                             tr("The print-out could not be written to the temporary folder\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(QDir::tempPath()), problem));
        return;
    }
    const QString name = QFileInfo(file.fileName()).absoluteFilePath();
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}
