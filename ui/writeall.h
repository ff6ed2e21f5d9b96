#ifndef CORVALE_WRITEALL_H
#define CORVALE_WRITEALL_H

#include <QByteArray>

class QIODevice;

// Writes every byte, going on after a short write: a write cut short sets no error, and writing the rest meets the
// cause (a full disk, say) and names it in the device's errorString. False when a write fails.
bool writeAll(QIODevice &device, const QByteArray &bytes);

#endif
