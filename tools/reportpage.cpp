// Writes the report page that the main dialog's "Report" button makes for the given chromatograms:
// reportpage OUT.htm CHROMATOGRAM... (the component database comes from the usual per-user data folder).
#include "applicationsetup.h"
#include "corvale.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>

// Catches the page the dialog asks the desktop to open.
class PageCatcher : public QObject
{
    Q_OBJECT

public:
    QString page;

public slots:
    void open(const QUrl &url) { page = url.toLocalFile(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: reportpage OUT.htm CHROMATOGRAM...\n";
        return 2;
    }
    const QString out = QFileInfo(args[1]).absoluteFilePath();
    QStringList files;
    for (int i = 2; i < args.size(); ++i)
        files << QFileInfo(args[i]).absoluteFilePath();
    setUpApplication();

    PageCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    Corvale dialog;
    for (const QString &file : files)
        dialog.analysis.addFile(file);
    dialog.refreshResults();
    dialog.findChild<QPushButton *>(QStringLiteral("pb_Report"))->click();
    if (catcher.page.isEmpty())
        return 1;
    QFile::remove(out);
    return QFile::copy(catcher.page, out) ? 0 : 1;
}

#include "reportpage.moc"
