#ifndef CORVALE_URLRECORDER_H
#define CORVALE_URLRECORDER_H

#include <QList>
#include <QObject>
#include <QUrl>

// Keeps every URL handed to its slot open(), in order. UrlCatcher (urlcatcher.h) hands it the URLs that the program
// asks the desktop to open; this part needs QtCore only.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};

#endif
