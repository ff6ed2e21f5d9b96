#ifndef CORVALE_PEAKSTABLE_H
#define CORVALE_PEAKSTABLE_H

#include <QByteArray>
#include <QString>
#include <vector>

class ByteReader;
class CLattice;
class QDataStream;

// One peak of a chromatogram as stored in the "Table" stream, completed from the signal.
class cmpeek
{
public:
    cmpeek();

    // Reads one record of a "Table" stream of the given version.
    void read(QDataStream &stream, int version);
    // The same from a reader over the stream's bytes; the table reads through this one, being much faster.
    void read(ByteReader &reader, int version);
    // Baseline levels at startTime and endTime from the straight line through the signal at t1 and t2.
    void setBaseline(double t1, double t2, const CLattice *trace);
    // Apex time, height and area from the samples inside the peak; a lone peak first takes its baseline from
    // the signal at its two ends.
    void integrate(const CLattice *trace);

    double apexTime;
    double area;
    double height;
    QString name;
    double retentionIndex;
    qint32 marker;
    qint32 backLink;
    qint32 forwardLink;
    double baselineEnd;
    double baselineStart;
    double startTime;
    double endTime;
};

// The peaks of one chromatogram in stream order, integrated against the file's signal.
class CPeeksTable : public std::vector<cmpeek>
{
public:
    CPeeksTable();
    virtual ~CPeeksTable();

    // Replaces the table with the peaks of a "Table" stream, fixes their links and runs process(). Records are
    // read while the stream has bytes left: a header count beyond them gives the records the stream holds, a
    // negative count none; a record cut off by the end keeps 0 and empty text for its missing fields.
    void readTable(const QByteArray &bytes);
    // Chain baselines, integration of every peak, nested areas. Does nothing without a trace.
    void process();

    const CLattice *trace;
};

#endif
