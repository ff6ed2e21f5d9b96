#ifndef CORVALE_RESULTCOLUMNS_H
#define CORVALE_RESULTCOLUMNS_H

#include "componenttable.h"

#include <QString>
#include <QStringList>

// The names of the columns of the component table and of the result tables, shared by the engine, the results
// display and the report, and the rules by which those two pick the rows they show.
namespace Column {

// Written in the database file's header line.
inline const QString Group = QStringLiteral("Group");
inline const QString Cn = QStringLiteral("Cn");
inline const QString Sensitivity = QStringLiteral("Sensitivity");
inline const QString Density = QStringLiteral("Density");
inline const QString MolarMass = QStringLiteral("MolarMass");
inline const QString Pressure = QStringLiteral("Pressure");
inline const QString OctaneNum = QStringLiteral("OctaneNum");
inline const QString OctaneMotNum = QStringLiteral("OctaneMotNum");

// Added to every component row by the calculation.
inline const QString Num = QStringLiteral("Num");
inline const QString Area = QStringLiteral("Area");
inline const QString MiddleArea = QStringLiteral("MiddleArea");
inline const QString SumTime = QStringLiteral("SUMtime");
inline const QString MidTime = QStringLiteral("MIDtime");
inline const QString Idx = QStringLiteral("Idx");
inline const QString NumIdx = QStringLiteral("NumIdx");
inline const QString RealIdx = QStringLiteral("RealIdx");
inline const QString AreaMin = QStringLiteral("AREA_min");
inline const QString AreaMax = QStringLiteral("AREA_max");
inline const QString ZSen = QStringLiteral("ZSen");
inline const QString ZVol = QStringLiteral("ZVol");
inline const QString ZMol = QStringLiteral("ZMol");
inline const QString C15 = QStringLiteral("C15");
inline const QString Found = QStringLiteral("Found");
inline const QString Unindent = QStringLiteral("Unindent");
inline const QString CSen = QStringLiteral("CSen");
inline const QString CVol = QStringLiteral("CVol");
inline const QString CMol = QStringLiteral("CMol");
inline const QString Norma = QStringLiteral("Norma");
inline const QString Rasch = QStringLiteral("Rasch");

// The tables by carbon number (besides Found, Group and one column per group name).
inline const QString Summa = QStringLiteral("Summa");
inline const QString MM = QStringLiteral("MM");
inline const QString AbsRo = QStringLiteral("AbsRo");
inline const QString P = QStringLiteral("P");

// The table of octane numbers by group.
inline const QString Name = QStringLiteral("Name");
inline const QString Method1 = QStringLiteral("Method1");
inline const QString Method2 = QStringLiteral("Method2");

} // namespace Column

// The hydrocarbon groups: the values of the database column Group, and the group columns of the tables by carbon
// number. CAnalysis::groupNames lists them in their fixed order.
namespace GroupName {

inline const QString Paraffins = QStringLiteral("парафины");
inline const QString Isoparaffins = QStringLiteral("изопарафины");
inline const QString Aromatics = QStringLiteral("ароматика");
inline const QString Naphthenes = QStringLiteral("нафтены");
inline const QString Olefins = QStringLiteral("олефины");
inline const QString Oxygenates = QStringLiteral("оксигенаты");

} // namespace GroupName

// The tables by carbon number always hold the rows "1" to this; only these rows are shown on their own.
const int listedCarbonNumbers = 20;

// The columns that the display and the report show of a table by carbon number: Group (the carbon number), one per
// group name in the given order, Summa.
QStringList carbonColumns(const QStringList &groupNames);

// The keys "1" to "20" of the rows of a table by carbon number that a matched component reached (Found 1), in
// carbon order. Rows under other keys count in the sums only.
QStringList foundCarbonKeys(const ComponentTable &table);

// A peak whose name the database lacks (Unindent 1), the automatically named unnamed peaks among them.
bool isUnidentified(const ComponentRow &row);

// A component row worth listing: a matched component (Found 1), or, when listUnidentified, a peak that the database
// lacks. Database rows that no peak matched are never listed.
bool isListedComponent(const ComponentRow &row, bool listUnidentified);

#endif
