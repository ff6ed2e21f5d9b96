#ifndef CORVALE_SHORTTEXT_H
#define CORVALE_SHORTTEXT_H

#include <QByteArray>
#include <QString>

// Text as the chromatogram streams store it: Windows-1251 bytes. Characters the code page lacks become '?'.
QByteArray toWindows1251(const QString &text);

// A short text field: one length byte, then the bytes. More than 255 bytes don't fit and are cut to 255.
QByteArray shortText(const QByteArray &bytes);

// A short text whose length byte says `length` but which carries only `bytes` (for texts cut off by the stream's end).
QByteArray shortTextClaiming(quint8 length, const QByteArray &bytes);

// Little-endian numbers as the streams hold them.
QByteArray int32Bytes(qint32 value);
QByteArray uint32Bytes(quint32 value);
QByteArray doubleBytes(double value);

#endif
