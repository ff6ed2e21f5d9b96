#ifndef CORVALE_COMPOUNDDIRENTRY_H
#define CORVALE_COMPOUNDDIRENTRY_H

#include <QByteArray>
#include <QtGlobal>

// One 128-byte directory record of a compound file: a storage, a stream or the root.
class CompoundDirEntry
{
public:
    static constexpr int recordSize = 128;
    static constexpr quint32 noEntry = 0xFFFFFFFF;

    CompoundDirEntry();
    // The entry read from recordSize bytes.
    static CompoundDirEntry fromRecord(const char *record);

    bool valid;
    QByteArray name;
    bool isDirectory;
    quint32 size;
    quint32 startSector;
    quint32 leftSibling;
    quint32 rightSibling;
    quint32 child;
};

#endif
