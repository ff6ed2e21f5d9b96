#ifndef CORVALE_URLCATCHER_H
#define CORVALE_URLCATCHER_H

#include "urlrecorder.h"

#include <QDesktopServices>
#include <QStringList>

// Takes the place of the desktop's handlers for the given URL schemes while it lives, so that no browser or viewer
// starts: every URL the program asks the desktop to open lands in urls instead. Header only, for the GUI tests.
class UrlCatcher : public UrlRecorder
{
public:
    explicit UrlCatcher(const QStringList &schemes = {QStringLiteral("file")})
        : schemes(schemes)
    {
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlCatcher(const UrlCatcher &) = delete;
    UrlCatcher &operator=(const UrlCatcher &) = delete;

private:
    QStringList schemes;
};

#endif
