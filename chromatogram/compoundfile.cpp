/*
 * Public wrappers that forward to the impl classes and delete them on destruction; a stream with a
 * null file or a path naming no stream keeps a null impl, so every query answers 0 or failure.
 */
#include "compoundfile.h"

#include "compoundfileimpl.h"
#include "compoundstreamimpl.h"

#include <algorithm>

CompoundFile::CompoundFile(const QByteArray &fileName)
    : impl(new CompoundFileImpl(fileName))
{}

CompoundFile::~CompoundFile()
{
    delete impl;
}

bool CompoundFile::open()
{
    impl->load();
    return impl->result == 0;
}

int CompoundFile::result() const
{
    return impl->result;
}

CompoundStream::CompoundStream(CompoundFile *file, const QByteArray &path)
    : impl(file ? file->impl->openStream(path) : nullptr)
{}

CompoundStream::~CompoundStream()
{
    delete impl;
}

bool CompoundStream::fail() const
{
    return !impl;
}

quint32 CompoundStream::size() const
{
    return impl ? impl->entry->size : 0;
}

quint32 CompoundStream::available() const
{
    if (!impl)
        return 0;
    // Bounded by both the entry's size and the chain: size 5000 over 8 sectors of 512 bytes gives
    // end 4096, so at position 4000 only 96 bytes remain.
    const quint32 end = std::min(impl->entry->size, impl->capacity());
    return end > impl->position ? end - impl->position : 0;
}

quint32 CompoundStream::supplied() const
{
    return impl ? impl->supplied() : 0;
}

quint32 CompoundStream::read(char *data, quint32 maxlen)
{
    if (!impl)
        return 0;
    const quint32 n = impl->readAt(impl->position, data, maxlen);
    impl->position += n;
    return n;
}
