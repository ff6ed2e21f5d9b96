#ifndef CORVALE_CMPEEK_H
#define CORVALE_CMPEEK_H

#include <QString>
#include <QtGlobal>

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
    // How many samples integrate() reads: those between startTime and endTime.
    qint64 samplesInside(const CLattice *trace) const;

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

#endif
