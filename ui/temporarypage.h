#ifndef CORVALE_TEMPORARYPAGE_H
#define CORVALE_TEMPORARYPAGE_H

#include <QByteArray>
#include <QString>

// A page for the desktop's browser: a new file "XXXXXX.htm" in the temporary folder, kept after the call, since the
// browser reads it later. The report and the database editor's print-out write their pages here.
class TemporaryPage
{
public:
    // The folder that receives the pages: the temporary folder (QDir::tempPath, which honours TMPDIR on Unix).
    // Where that folder is missing, Unix gives no temporary path at all; the folder asked for is answered then.
    static QString folder();
    // Writes the bytes to a new page file and answers its absolute name. Answers an empty name, with the reason in
    // problem, when the temporary folder is missing or the file cannot be created or written whole; no file is left
    // then, nor when memory runs out on the way (std::bad_alloc goes on to the caller).
    static QString write(const QByteArray &bytes, QString *problem = nullptr);
    // Asks the desktop to show the page, by its local-file URL (file:///tmp/... here, file:///C:/... on Windows).
    static void open(const QString &fileName);
};

#endif
