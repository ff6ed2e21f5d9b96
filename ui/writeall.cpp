/*
 * Writes from the first unsent byte on until all are taken; a write answering zero or less gives
 * false.
 */
#include "writeall.h"

#include <QIODevice>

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
