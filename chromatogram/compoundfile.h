#ifndef CORVALE_COMPOUNDFILE_H
#define CORVALE_COMPOUNDFILE_H

#include <QByteArray>
#include <QtGlobal>

class CompoundFileImpl;
class CompoundStreamImpl;

// Read-only reader of compound (structured storage) files.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &fileName);
    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    // Opens (or reopens) the file; true when result() is then 0.
    bool open();
    // 0 opened, 1 cannot open, 2 not a compound file, 3 bad header.
    int result() const;

    CompoundFileImpl *impl;
};

// A stream of a compound file, found by its path of names ("Raw_data", "/Storage/Stream"). Destroy streams before
// their file, and do not keep them across another open() of the file.
class CompoundStream
{
public:
    CompoundStream(CompoundFile *file, const QByteArray &path);
    ~CompoundStream();
    CompoundStream(const CompoundStream &) = delete;
    CompoundStream &operator=(const CompoundStream &) = delete;

    bool fail() const;
    quint32 size() const;
    // Bytes of size() that the stream's chain can still deliver from the current position: size() minus what was
    // read for a sound file, less when the file cuts the chain short. A bound for buffers that size() alone,
    // being read from the file, cannot give.
    quint32 available() const;
    // Copies up to maxlen bytes from the current position; answers the number copied. A read may run past size()
    // up to the end of the stream's last unit.
    quint32 read(char *data, quint32 maxlen);

    CompoundStreamImpl *impl;
};

#endif
