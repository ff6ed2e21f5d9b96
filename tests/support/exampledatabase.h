#ifndef CORVALE_EXAMPLEDATABASE_H
#define CORVALE_EXAMPLEDATABASE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The properties of one component as the example database lists them.
struct ExampleComponent
{
    QString name; // lower case, as the database keys it
    QString group;
    QString cn;
    double sensitivity = 0;
    double index = 0;
    double density = 0;
    double molarMass = 0;
    double pressure = 0;
    double octaneNum = 0;
    double octaneMotNum = 0;
};

// A reader of the example component database (UTF-8, tab-separated, header line first) that shares no code with
// the program, so that fixtures and expected values can be worked out from it independently.
class ExampleDatabase
{
public:
    // Reads the file; false when it can't be read or has no header.
    bool load(const QString &path);

    bool contains(const QString &name) const;
    // The component under the lower-cased name; an empty record when there is none.
    ExampleComponent component(const QString &name) const;
    // Names in file order.
    QStringList names() const { return order; }
    // The file as read, for copying into a test's data location.
    QByteArray bytes() const { return content; }

private:
    QByteArray content;
    QStringList order;
    QHash<QString, ExampleComponent> components;
};

#endif
