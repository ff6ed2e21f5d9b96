#ifndef CORVALE_COMPOUNDSTREAMIMPL_H
#define CORVALE_COMPOUNDSTREAMIMPL_H

#include <QtGlobal>

#include <vector>

class CompoundDirEntry;
class CompoundFileImpl;

// The state of one open stream: its chain of units and the read position.
class CompoundStreamImpl
{
public:
    CompoundStreamImpl(CompoundFileImpl *owner, const CompoundDirEntry *entry);

    // Copies up to maxlen bytes from position pos; answers the number copied. The count is bounded by the chain,
    // not by the entry's size.
    quint32 readAt(quint32 pos, char *data, quint32 maxlen);
    // Bytes the chain holds: its length in units times the unit size, at most 0xFFFFFFFF.
    quint32 capacity() const;
    // Leading bytes of the entry's size that the file holds (see CompoundStream::supplied).
    quint32 supplied() const;

    CompoundFileImpl *owner;
    const CompoundDirEntry *entry;
    std::vector<quint32> chain;
    quint32 position;

private:
    // Where unit n lies in the file; false for a mini sector beyond the mini stream.
    bool unitOffset(quint32 n, quint64 &offset) const;

    // Mini sectors (entries below the cut-off) or sectors, and the bytes of one.
    bool mini;
    quint32 unit;
};

#endif
