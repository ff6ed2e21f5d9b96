#include "analysis.h"

#include "chmfile.h"

#include <QDebug>

#include <cfloat>

namespace {

// Peaks without a name are numbered in the order met, across all files of one calculation.
const QString kUnnamedPattern = QStringLiteral("неизвестный %1");
// Prefix of the automatic names; such names are never reported as missing from the database.
const QString kUnnamedPrefix = QStringLiteral("неизвестн");
// The heavy-fraction marker counts only on a paraffin.
const QString kParaffins = QStringLiteral("парафины");
// Response factor for a component without a usable sensitivity, and density for one without a usable density.
const double kDefaultFactor = 0.8;
const double kDefaultDensity = 0.8;

const QString kNum = QStringLiteral("Num");
const QString kArea = QStringLiteral("Area");
const QString kMiddleArea = QStringLiteral("MiddleArea");
const QString kSumTime = QStringLiteral("SUMtime");
const QString kMidTime = QStringLiteral("MIDtime");
const QString kIdx = QStringLiteral("Idx");
const QString kNumIdx = QStringLiteral("NumIdx");
const QString kRealIdx = QStringLiteral("RealIdx");
const QString kAreaMin = QStringLiteral("AREA_min");
const QString kAreaMax = QStringLiteral("AREA_max");
const QString kZSen = QStringLiteral("ZSen");
const QString kZVol = QStringLiteral("ZVol");
const QString kZMol = QStringLiteral("ZMol");
const QString kC15 = QStringLiteral("C15");
const QString kFound = QStringLiteral("Found");
const QString kUnindent = QStringLiteral("Unindent");
const QString kCSen = QStringLiteral("CSen");
const QString kCVol = QStringLiteral("CVol");
const QString kCMol = QStringLiteral("CMol");
const QString kNorma = QStringLiteral("Norma");
const QString kRasch = QStringLiteral("Rasch");

const QString kGroup = QStringLiteral("Group");
const QString kCn = QStringLiteral("Cn");
const QString kSensitivity = QStringLiteral("Sensitivity");
const QString kDensity = QStringLiteral("Density");
const QString kMolarMass = QStringLiteral("MolarMass");
const QString kPressure = QStringLiteral("Pressure");
const QString kOctaneNum = QStringLiteral("OctaneNum");
const QString kOctaneMotNum = QStringLiteral("OctaneMotNum");

const QString kSumma = QStringLiteral("Summa");
const QString kMM = QStringLiteral("MM");
const QString kAbsRo = QStringLiteral("AbsRo");
const QString kP = QStringLiteral("P");
const QString kName = QStringLiteral("Name");
const QString kMethod1 = QStringLiteral("Method1");
const QString kMethod2 = QStringLiteral("Method2");

const QString kZero = QStringLiteral("0");
const QString kOne = QStringLiteral("1");

// Octane rows are keyed by the group's position, right-aligned in two places (" 0" .. " 5").
QString octaneKey(int position)
{
    return QStringLiteral("%1").arg(position, 2);
}

// Reads a cell with the creating access, adds and stores the text form.
void growCell(ComponentRow &row, const QString &column, double amount)
{
    QString &cell = row[column];
    cell = numberText(readNumber(cell) + amount);
}

} // namespace

CAnalysis::CAnalysis()
    : heavyMass(0)
    , heavyVol(0)
    , vapourPressure(0)
    , density(0)
{
    loadComponentTable(components);
    groupNames << QStringLiteral("парафины") << QStringLiteral("изопарафины") << QStringLiteral("ароматика")
               << QStringLiteral("нафтены") << QStringLiteral("олефины") << QStringLiteral("оксигенаты");
}

CAnalysis::~CAnalysis() = default;

void CAnalysis::clearFiles()
{
    files.clear();
}

bool CAnalysis::addFile(const QString &path)
{
    CChmFile chm;
    if (!chm.load(path))
        return false;
    files.insert(path, chm.passport.sample);
    return true;
}

ComponentTable::iterator CAnalysis::findComponent(const QString &name)
{
    return components.find(name);
}

void CAnalysis::calculate()
{
    // Set-up: the database as it is now on disk, with every result column reset.
    loadComponentTable(components);
    setTableColumn(components, kNum, kZero);
    setTableColumn(components, kArea, kZero);
    setTableColumn(components, kMiddleArea, kZero);
    setTableColumn(components, kC15, kZero);
    setTableColumn(components, kZSen, kZero);
    setTableColumn(components, kZVol, kZero);
    setTableColumn(components, kZMol, kZero);
    setTableColumn(components, kCSen, kZero);
    setTableColumn(components, kCVol, kZero);
    setTableColumn(components, kCMol, kZero);
    setTableColumn(components, kIdx, kZero);
    setTableColumn(components, kNumIdx, kZero);
    setTableColumn(components, kRealIdx, kZero);
    setTableColumn(components, kAreaMin, numberText(DBL_MAX));
    setTableColumn(components, kAreaMax, numberText(DBL_MIN));
    setTableColumn(components, kRasch, QString());
    setTableColumn(components, kNorma, QStringLiteral("-"));
    setTableColumn(components, kSumTime, kZero);
    setTableColumn(components, kMidTime, kZero);
    setTableColumn(components, kUnindent, kZero);
    setTableColumn(components, kFound, kZero);

    notFound.clear();
    heavyCn.clear();
    heavyMass = 0;
    heavyVol = 0;
    int unnamedCount = 0;

    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        CChmFile chm;
        if (!chm.load(file.key()))
            continue;
        for (const cmpeek &peak : chm.peaks) {
            QString name = peak.name.toLower();
            if (name.isEmpty())
                name = kUnnamedPattern.arg(++unnamedCount);

            const bool matched = findComponent(name) != components.end();
            const QString group = components[name][kGroup];

            if (peak.marker != 0 && group == kParaffins) {
                heavyCn = components[name][kCn];
                removeTableColumn(components, kC15);
                setTableColumn(components, kC15, kZero);
            } else {
                components[name][kC15] = kOne;
            }

            ComponentRow &row = components[name];
            const qint64 count = qint64(readInteger(row[kNum])) + 1;
            row[kNum] = integerText(count);
            row[kRealIdx] = numberText(peak.retentionIndex);

            if (matched && peak.retentionIndex > 0) {
                const double indexCount = double(readInteger(row[kNumIdx])) + 1;
                row[kNumIdx] = numberText(indexCount);
                growCell(row, kIdx, peak.retentionIndex);
                row[kRealIdx] = numberText(readNumber(row[kIdx]) / indexCount);
            }

            if (matched) {
                if (readNumber(row[kAreaMax]) < peak.area)
                    row[kAreaMax] = numberText(peak.area);
                if (readNumber(row[kAreaMin]) > peak.area)
                    row[kAreaMin] = numberText(peak.area);
            }

            const double area = readNumber(row[kArea]) + peak.area;
            row[kArea] = numberText(area);
            const double middleArea = area / count;
            row[kMiddleArea] = numberText(middleArea);
            const double sumTime = readNumber(row[kSumTime]) + peak.apexTime;
            row[kSumTime] = numberText(sumTime);
            row[kMidTime] = numberText(sumTime / count);

            double factor = readNumber(row[kSensitivity]);
            if (factor == 0)
                factor = kDefaultFactor;
            row[kZSen] = numberText(middleArea * factor);

            row[kFound] = kOne;

            if (!matched) {
                row[kUnindent] = kOne;
                row[kFound] = kZero;
                if (!name.startsWith(kUnnamedPrefix))
                    notFound << name + QStringLiteral(" (") + numberText(peak.retentionIndex) + QLatin1Char(')');
            }
        }
    }

    calculateResults();
}

void CAnalysis::calculateResults()
{
    // Mass per cent from the response of each component.
    const double totalResponse = sumTableColumn(components, kZSen);
    if (totalResponse > 0) {
        for (auto it = components.begin(); it != components.end(); ++it) {
            ComponentRow &row = it.value();
            const double massShare = readNumber(row.value(kZSen)) / totalResponse * 100;
            row[kCSen] = numberText(massShare);
            if (row[kC15] == kOne)
                heavyMass += massShare;
        }
    }

    // Volume and molar sums over the rounded mass shares.
    double volumeSum = 0;
    double molarSum = 0;
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        const ComponentRow &row = it.value();
        const double massShare = readNumber(row.value(kCSen));
        const double rowDensity = readNumber(row.value(kDensity));
        volumeSum += massShare / (rowDensity > 0 ? rowDensity : kDefaultDensity);
        // Moles are mass over molar mass; a row without a usable molar mass has no mole share.
        const double molarMass = readNumber(row.value(kMolarMass));
        if (molarMass > 0)
            molarSum += massShare / molarMass;
    }

    for (auto it = components.begin(); it != components.end(); ++it) {
        ComponentRow &row = it.value();
        if (volumeSum != 0) {
            const double massShare = readNumber(row.value(kCSen));
            double rowDensity = readNumber(row.value(kDensity));
            if (rowDensity == 0)
                rowDensity = kDefaultDensity;
            if (rowDensity > 0 && volumeSum > 0) {
                const double volumeShare = massShare / rowDensity / volumeSum * 100;
                row[kCVol] = numberText(volumeShare);
                if (row[kC15] == kOne)
                    heavyVol += volumeShare;
            }
        }
        if (molarSum != 0) {
            const double massShare = readNumber(row.value(kCSen));
            const double molarMass = readNumber(row.value(kMolarMass));
            if (molarMass > 0 && molarSum > 0)
                row[kCMol] = numberText(massShare / molarMass / molarSum * 100);
        }
    }

    // Repeatability of the matched components between runs.
    for (auto it = components.begin(); it != components.end(); ++it) {
        ComponentRow &row = it.value();
        if (readInteger(row.value(kFound)) != 1)
            continue;
        if (totalResponse > 0) {
            const double massShare = readNumber(row.value(kCSen));
            const double norma = massShare <= 1 ? 0.1 : (massShare <= 10 ? 0.4 : 1.2);
            row[kNorma] = numberText(norma);
            const double sensitivity = readNumber(row[kSensitivity]);
            const double spread = readNumber(row[kAreaMax]) - readNumber(row[kAreaMin]);
            row[kRasch] = numberText(sensitivity * spread / totalResponse * 100);
        }
        qDebug() << it.key() << row;
    }

    // Tables by carbon number.
    ComponentTable *carbonTables[] = {&massByCarbon, &volByCarbon, &molByCarbon, &propsByCarbon};
    for (ComponentTable *table : carbonTables) {
        table->clear();
        for (int i = 1; i <= 20; ++i)
            addTableRow(*table, integerText(i));
        setTableColumn(*table, kFound, kZero);
    }
    for (auto it = components.begin(); it != components.end(); ++it) {
        ComponentRow &row = it.value();
        if (readInteger(row.value(kFound)) != 1)
            continue;
        const QString carbon = row[kCn];
        for (ComponentTable *table : carbonTables) {
            ComponentRow &carbonRow = (*table)[carbon];
            carbonRow[kFound] = kOne;
            carbonRow[kGroup] = carbon;
        }
        const QString group = row.value(kGroup);
        for (const QString &groupName : qAsConst(groupNames)) {
            if (group != groupName)
                continue;
            const double massShare = readNumber(row.value(kCSen));
            const double volumeShare = readNumber(row.value(kCVol));
            const double moleShare = readNumber(row.value(kCMol));
            growCell(massByCarbon[carbon], groupName, massShare);
            growCell(massByCarbon[carbon], kSumma, massShare);
            growCell(volByCarbon[carbon], groupName, volumeShare);
            growCell(volByCarbon[carbon], kSumma, volumeShare);
            growCell(molByCarbon[carbon], groupName, moleShare);
            growCell(molByCarbon[carbon], kSumma, moleShare);
            ComponentRow &props = propsByCarbon[carbon];
            props[kMM] = integerText(0);
            props[kAbsRo] = integerText(0);
            props[kP] = integerText(0);
        }
    }

    // Octane numbers by group, mass-weighted.
    octaneByGroup.clear();
    for (int j = 0; j < groupNames.size(); ++j)
        addTableRow(octaneByGroup, octaneKey(j));
    setTableColumn(octaneByGroup, kName, QString());
    setTableColumn(octaneByGroup, kMethod1, QStringLiteral("0.0"));
    setTableColumn(octaneByGroup, kMethod2, QStringLiteral("0.0"));
    for (int j = 0; j < groupNames.size(); ++j)
        octaneByGroup[octaneKey(j)][kName] = groupNames.at(j);
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        const ComponentRow &row = it.value();
        const QString group = row.value(kGroup);
        const double fraction = readNumber(row.value(kCSen)) / 100;
        const double research = readNumber(row.value(kOctaneNum)) * fraction;
        const double motor = readNumber(row.value(kOctaneMotNum)) * fraction;
        if (!(fraction > 0))
            continue;
        for (auto octane = octaneByGroup.begin(); octane != octaneByGroup.end(); ++octane) {
            if (octane.value().value(kName) != group)
                continue;
            growCell(octane.value(), kMethod1, research);
            growCell(octane.value(), kMethod2, motor);
        }
    }

    // Whole-sample properties.
    vapourPressure = 0;
    density = 0;
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        const ComponentRow &row = it.value();
        vapourPressure += readNumber(row.value(kPressure)) * readNumber(row.value(kCMol)) / 100;
        density += readNumber(row.value(kDensity)) * 1000 * readNumber(row.value(kCVol)) / 100;
    }

    notFound.removeDuplicates();
}
