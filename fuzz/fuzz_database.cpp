// Feeds arbitrary bytes to both readers of the component database: the analysis's loader and the editor's. The
// first byte picks the locale's code page (UTF-8 or Windows-1251); the rest is the file.
#include "componenttable.h"
#include "edittable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *dataHome = nullptr;
// One editor for all inputs: building its form costs far more than reading a file.
EditTable *editor = nullptr;
const size_t editorInputLimit = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the readers look the database up on every input.
    dataHome = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome->path()));
    new QApplication(*argc, *argv);
    QDir().mkpath(QFileInfo(componentDatabasePath()).absolutePath());
    editor = new EditTable;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(data[0] & 1 ? "Windows-1251" : "UTF-8"));
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    {
        QFile file(componentDatabasePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    ComponentTable table;
    loadComponentTable(table);
    // Every row comes from a line of its own after the header, and no reader holds more cells than its limit.
    qint64 cells = 0;
    for (const ComponentRow &row : qAsConst(table))
        cells += row.size();
    if (table.size() > bytes.count('\n') || cells > maxDatabaseCells)
        std::abort();

    // The editor's cost per row is the view's, bounded by the cell limit; its reading is all there in small files.
    if (size > editorInputLimit)
        return 0;
    editor->loadTable();
    const QAbstractItemModel *model = editor->findChild<QTableView *>()->model();
    if (model->rowCount() > bytes.count('\n') || qint64(model->rowCount()) * model->columnCount() > maxDatabaseCells)
        std::abort();
    return 0;
}
