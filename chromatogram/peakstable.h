#ifndef CORVALE_PEAKSTABLE_H
#define CORVALE_PEAKSTABLE_H

#include <QByteArray>
#include <QString>
#include <vector>

class CLattice;
class QDataStream;

// One peak of a chromatogram as stored in the "Table" stream, completed from the signal.
class cmpeek
{
public:
    cmpeek();

    void read(QDataStream &stream, int version);
    void setBaseline(double t1, double t2, const CLattice *trace);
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

    void readTable(const QByteArray &bytes);
    void process();

    const CLattice *trace;
};

#endif
