#ifndef CORVALE_FIXTUREFILE_H
#define CORVALE_FIXTUREFILE_H

#include <QByteArray>
#include <QString>

// Writes the bytes as the whole file, creating the folders on the way; false when any step fails.
bool writeFile(const QString &path, const QByteArray &bytes);

#endif
