/*
 * Loads the example database into a map from lower-cased name to properties, keeping first-seen
 * order for names().
 */
#include "exampledatabase.h"

#include <QFile>

bool ExampleDatabase::load(const QString &path)
{
    content.clear();
    order.clear();
    components.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();

    const QStringList lines = QString::fromUtf8(content).split(QStringLiteral("\r\n"));
    // An empty file splits into one empty line and fails here.
    if (lines.isEmpty() || lines.first().isEmpty())
        return false;
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    // Rows stop at the first empty line, so the trailing CR LF, and anything after a blank line,
    // is skipped.
    for (int i = 1; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        auto field = [&](const char *column) {
            const int at = header.indexOf(QLatin1String(column));
            return at > 0 && at < fields.size() ? fields.at(at) : QString();
        };
        ExampleComponent c;
        c.name = fields.first().toLower();
        c.group = field("Group").toLower();
        c.cn = field("Cn");
        c.sensitivity = field("Sensitivity").toDouble();
        c.index = field("Index").toDouble();
        c.density = field("Density").toDouble();
        c.molarMass = field("MolarMass").toDouble();
        c.pressure = field("Pressure").toDouble();
        c.octaneNum = field("OctaneNum").toDouble();
        c.octaneMotNum = field("OctaneMotNum").toDouble();
        // A repeated name keeps its first place but takes the later row's values.
        if (!components.contains(c.name))
            order << c.name;
        components.insert(c.name, c);
    }
    return true;
}

bool ExampleDatabase::contains(const QString &name) const
{
    return components.contains(name.toLower());
}

ExampleComponent ExampleDatabase::component(const QString &name) const
{
    return components.value(name.toLower());
}
