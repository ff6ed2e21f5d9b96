#ifndef CORVALE_COMPOUNDDIRECTORY_H
#define CORVALE_COMPOUNDDIRECTORY_H

#include "compounddirentry.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// The directory of a compound file: its entries in record order, entry 0 the root.
class CompoundDirectory
{
public:
    CompoundDirectory();

    // Replaces all entries with one per whole 128-byte record of bytes.
    void load(const char *bytes, quint32 length);
    // Appends one entry per whole 128-byte record of bytes.
    void append(const char *bytes, quint32 length);
    // The entry named by a path such as "Raw_data" or "/Storage/Stream"; "/" is the root; null when none.
    const CompoundDirEntry *find(const QByteArray &path) const;
    // Index of the child of entry index named name; 0 when there is none.
    quint32 findChild(quint32 index, const QByteArray &name) const;
    // Index of the entry named name in the sibling tree below index (index itself included); 0 when there is none.
    quint32 findSibling(quint32 index, const QByteArray &name) const;
    const CompoundDirEntry *entry(quint32 index) const;
    quint32 entryCount() const;
    // The state at construction: the root entry alone.
    void clear();

    std::vector<CompoundDirEntry> entries;
};

#endif
