/*
 * Appends each URL handed to open() to urls, in the order of arrival.
 */
#include "urlrecorder.h"

void UrlRecorder::open(const QUrl &url)
{
    urls << url;
}
