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
    // The largest stream or table the reader holds in memory (2^28 bytes). A chromatogram's largest stream is its
    // signal, and 256 MiB is 64 M samples, days of signal at 100 Hz, far beyond any real run.
    static constexpr quint32 maxHeldSize = quint32(1) << 28;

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
    // Bytes of size(), counted from the stream's start, that the file really holds: the chain has the units, each
    // lies inside the file (a mini sector also inside the mini stream), and the file still reads. size() for a
    // stream the file holds whole; bytes past this point read as zeros.
    quint32 supplied() const;
    // Copies up to maxlen bytes from the current position; answers the number copied. A read may run past size()
    // up to the end of the stream's last unit.
    quint32 read(char *data, quint32 maxlen);

    CompoundStreamImpl *impl;
};

#endif
