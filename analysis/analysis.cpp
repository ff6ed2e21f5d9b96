#include "analysis.h"

#include "chmfile.h"
#include "numbertext.h"
#include "resultcolumns.h"

#include <QDebug>
#include <QPair>
#include <QVector>

#include <cfloat>
#include <new>

namespace {

// Peaks without a name are numbered in the order met, across all files of one calculation.
const QString kUnnamedPattern = QStringLiteral("неизвестный %1");
// Prefix of the automatic names; such names are never reported as missing from the database.
const QString kUnnamedPrefix = QStringLiteral("неизвестн");
// Response factor for a component without a usable sensitivity, and density for one without a usable density.
const double kDefaultFactor = 0.8;
const double kDefaultDensity = 0.8;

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

// The value of every per-component result column before the first peak is added.
QVector<QPair<QString, QString>> resetColumns()
{
    return {{Column::Num, kZero},
            {Column::Area, kZero},
            {Column::MiddleArea, kZero},
            {Column::C15, kZero},
            {Column::ZSen, kZero},
            {Column::ZVol, kZero},
            {Column::ZMol, kZero},
            {Column::CSen, kZero},
            {Column::CVol, kZero},
            {Column::CMol, kZero},
            {Column::Idx, kZero},
            {Column::NumIdx, kZero},
            {Column::RealIdx, kZero},
            {Column::AreaMin, numberText(DBL_MAX)},
            {Column::AreaMax, numberText(DBL_MIN)},
            {Column::Rasch, QString()},
            {Column::Norma, QStringLiteral("-")},
            {Column::SumTime, kZero},
            {Column::MidTime, kZero},
            {Column::Unindent, kZero},
            {Column::Found, kZero}};
}

// The heavy fraction starts at the last marked paraffin: C15 ends "1" exactly in the rows of the peaks visited after
// it and "0" in every other row; without a marked paraffin, "1" in every row a peak visited. Only that end state
// counts, so it is set once after the last peak instead of resetting the whole column at every marker, which made
// a calculation grow with files times rows.
class HeavyFraction
{
public:
    // A peak that does not start the heavy fraction.
    void visit(ComponentRow &row, const QString &key)
    {
        row[Column::C15] = kOne;
        sinceMarker << key;
    }
    void markedParaffin()
    {
        marked = true;
        sinceMarker.clear();
    }
    void apply(ComponentTable &components) const
    {
        if (!marked)
            return;
        setTableColumn(components, Column::C15, kZero);
        for (const QString &key : sinceMarker)
            components[key][Column::C15] = kOne;
    }

private:
    bool marked = false;
    QStringList sinceMarker; // keys of the rows visited since the last marked paraffin, repeats included
};

// One peak added to the row its name reached: counts, indexes, areas, times and response. Each cell is looked up
// once for its read and its write; every sum is read back from its stored text, as the next peak will read it.
void addPeak(ComponentRow &row, const cmpeek &peak, bool matched)
{
    QString &num = row[Column::Num];
    const qint64 count = qint64(readInteger(num)) + 1;
    num = integerText(count);

    // A matched row shows the mean of its indexes above 0, any other row the index of its last peak.
    QString realIdx;
    if (matched && peak.retentionIndex > 0) {
        QString &numIdx = row[Column::NumIdx];
        const double indexCount = double(readInteger(numIdx)) + 1;
        numIdx = numberText(indexCount);
        QString &idx = row[Column::Idx];
        idx = numberText(readNumber(idx) + peak.retentionIndex);
        realIdx = numberText(readNumber(idx) / indexCount);
    } else {
        realIdx = numberText(peak.retentionIndex);
    }
    row[Column::RealIdx] = realIdx;

    if (matched) {
        QString &areaMax = row[Column::AreaMax];
        if (readNumber(areaMax) < peak.area)
            areaMax = numberText(peak.area);
        QString &areaMin = row[Column::AreaMin];
        if (readNumber(areaMin) > peak.area)
            areaMin = numberText(peak.area);
    }

    QString &areaSum = row[Column::Area];
    const double area = readNumber(areaSum) + peak.area;
    areaSum = numberText(area);
    const double middleArea = area / count;
    row[Column::MiddleArea] = numberText(middleArea);
    QString &timeSum = row[Column::SumTime];
    const double sumTime = readNumber(timeSum) + peak.apexTime;
    timeSum = numberText(sumTime);
    row[Column::MidTime] = numberText(sumTime / count);

    double factor = readNumber(row[Column::Sensitivity]);
    if (factor == 0)
        factor = kDefaultFactor;
    row[Column::ZSen] = numberText(middleArea * factor);

    row[Column::Found] = kOne;
}

// The sums that volume and mole per cent divide by, over the rounded mass shares.
struct ShareSums
{
    double volume = 0;
    double molar = 0;
};

// Mass per cent from the response of each component; the marked rows' shares, unrounded, add to heavyMass. The same
// walk sums what volume and mole per cent divide by, from each mass share as stored.
ShareSums writeMassShares(ComponentTable &components, double totalResponse, double &heavyMass)
{
    ShareSums sums;
    for (auto it = components.begin(); it != components.end(); ++it) {
        ComponentRow &row = it.value();
        if (totalResponse > 0) {
            const double massShare = readNumber(row.value(Column::ZSen)) / totalResponse * 100;
            row[Column::CSen] = numberText(massShare);
            if (row[Column::C15] == kOne)
                heavyMass += massShare;
        }
        const double massShare = readNumber(row.value(Column::CSen));
        const double rowDensity = readNumber(row.value(Column::Density));
        sums.volume += massShare / (rowDensity > 0 ? rowDensity : kDefaultDensity);
        // Moles are mass over molar mass; a row without a usable molar mass has no mole share.
        const double molarMass = readNumber(row.value(Column::MolarMass));
        if (molarMass > 0)
            sums.molar += massShare / molarMass;
    }
    return sums;
}

// Volume and mole per cent of one row; a marked row's volume share, unrounded, adds to heavyVol.
void writeVolumeAndMoleShares(ComponentRow &row, const ShareSums &sums, double &heavyVol)
{
    if (sums.volume != 0) {
        const double massShare = readNumber(row.value(Column::CSen));
        double rowDensity = readNumber(row.value(Column::Density));
        if (rowDensity == 0)
            rowDensity = kDefaultDensity;
        if (rowDensity > 0 && sums.volume > 0) {
            const double volumeShare = massShare / rowDensity / sums.volume * 100;
            row[Column::CVol] = numberText(volumeShare);
            if (row[Column::C15] == kOne)
                heavyVol += volumeShare;
        }
    }
    if (sums.molar != 0) {
        const double massShare = readNumber(row.value(Column::CSen));
        const double molarMass = readNumber(row.value(Column::MolarMass));
        if (molarMass > 0 && sums.molar > 0)
            row[Column::CMol] = numberText(massShare / molarMass / sums.molar * 100);
    }
}

// Repeatability of a matched component between runs.
void writeRepeatability(const QString &key, ComponentRow &row, double totalResponse)
{
    if (totalResponse > 0) {
        const double massShare = readNumber(row.value(Column::CSen));
        const double norma = massShare <= 1 ? 0.1 : (massShare <= 10 ? 0.4 : 1.2);
        row[Column::Norma] = numberText(norma);
        const double sensitivity = readNumber(row[Column::Sensitivity]);
        const double spread = readNumber(row[Column::AreaMax]) - readNumber(row[Column::AreaMin]);
        row[Column::Rasch] = numberText(sensitivity * spread / totalResponse * 100);
    }
    qDebug() << key << row;
}

// The four tables by carbon number, filled by the matched components.
struct CarbonTables
{
    ComponentTable &mass;
    ComponentTable &volume;
    ComponentTable &mole;
    ComponentTable &props;
};

// The rows "1" to "20", not found until a matched component reaches them.
void startCarbonTables(CarbonTables &tables)
{
    for (ComponentTable *table : {&tables.mass, &tables.volume, &tables.mole, &tables.props}) {
        table->clear();
        for (int i = 1; i <= listedCarbonNumbers; ++i)
            addTableRow(*table, integerText(i));
        setTableColumn(*table, Column::Found, kZero);
    }
}

// One matched component added to the row of its carbon number in each table.
void addToCarbonTables(CarbonTables &tables, ComponentRow &row, const QStringList &groupNames)
{
    const QString carbon = row[Column::Cn];
    for (ComponentTable *table : {&tables.mass, &tables.volume, &tables.mole, &tables.props}) {
        ComponentRow &carbonRow = (*table)[carbon];
        carbonRow[Column::Found] = kOne;
        carbonRow[Column::Group] = carbon;
    }
    const QString group = row.value(Column::Group);
    for (const QString &groupName : groupNames) {
        if (group != groupName)
            continue;
        const double massShare = readNumber(row.value(Column::CSen));
        const double volumeShare = readNumber(row.value(Column::CVol));
        const double moleShare = readNumber(row.value(Column::CMol));
        growCell(tables.mass[carbon], groupName, massShare);
        growCell(tables.mass[carbon], Column::Summa, massShare);
        growCell(tables.volume[carbon], groupName, volumeShare);
        growCell(tables.volume[carbon], Column::Summa, volumeShare);
        growCell(tables.mole[carbon], groupName, moleShare);
        growCell(tables.mole[carbon], Column::Summa, moleShare);
        ComponentRow &props = tables.props[carbon];
        props[Column::MM] = integerText(0);
        props[Column::AbsRo] = integerText(0);
        props[Column::P] = integerText(0);
    }
}

// One row per group, named, with both octane sums at "0.0".
void startOctaneTable(ComponentTable &octaneByGroup, const QStringList &groupNames)
{
    octaneByGroup.clear();
    for (int j = 0; j < groupNames.size(); ++j)
        addTableRow(octaneByGroup, octaneKey(j));
    setTableColumn(octaneByGroup, Column::Name, QString());
    setTableColumn(octaneByGroup, Column::Method1, QStringLiteral("0.0"));
    setTableColumn(octaneByGroup, Column::Method2, QStringLiteral("0.0"));
    for (int j = 0; j < groupNames.size(); ++j)
        octaneByGroup[octaneKey(j)][Column::Name] = groupNames.at(j);
}

// A component's octane numbers, weighted by its mass fraction, added to its group.
void addToOctaneTable(ComponentTable &octaneByGroup, const ComponentRow &row)
{
    const QString group = row.value(Column::Group);
    const double fraction = readNumber(row.value(Column::CSen)) / 100;
    const double research = readNumber(row.value(Column::OctaneNum)) * fraction;
    const double motor = readNumber(row.value(Column::OctaneMotNum)) * fraction;
    if (!(fraction > 0))
        return;
    for (auto octane = octaneByGroup.begin(); octane != octaneByGroup.end(); ++octane) {
        if (octane.value().value(Column::Name) != group)
            continue;
        growCell(octane.value(), Column::Method1, research);
        growCell(octane.value(), Column::Method2, motor);
    }
}

// Whole-sample properties: vapour pressure by mole per cent, density by volume per cent.
void addToSampleProperties(const ComponentRow &row, double &vapourPressure, double &density)
{
    vapourPressure += readNumber(row.value(Column::Pressure)) * readNumber(row.value(Column::CMol)) / 100;
    density += readNumber(row.value(Column::Density)) * 1000 * readNumber(row.value(Column::CVol)) / 100;
}

// A file that could not be read is passed over; one that memory did not suffice for is no fault of the file, and
// results without it would be wrong: the caller learns of it as of any other lack of memory.
bool loadWithin(CChmFile &chm, const QString &path, const ChromatogramLimits &limits)
{
    if (chm.load(path, limits))
        return true;
    if (chm.lackedMemory)
        throw std::bad_alloc();
    return false;
}

} // namespace

CAnalysis::CAnalysis()
    : heavyMass(0)
    , heavyVol(0)
    , vapourPressure(0)
    , density(0)
{
    loadComponentTable(components);
    groupNames << GroupName::Paraffins << GroupName::Isoparaffins << GroupName::Aromatics << GroupName::Naphthenes
               << GroupName::Olefins << GroupName::Oxygenates;
}

CAnalysis::~CAnalysis() = default;

void CAnalysis::clearFiles()
{
    files.clear();
    listedUses.clear();
    listedBudget = AnalysisBudget();
}

bool CAnalysis::addFile(const QString &path)
{
    // A file listed again is weighed without what it took before; a failed take leaves the budget as it was.
    AnalysisBudget others;
    const bool again = listedUses.contains(path);
    if (again) {
        for (auto it = listedUses.cbegin(); it != listedUses.cend(); ++it) {
            if (it.key() != path)
                others.add(it.value());
        }
    }
    AnalysisBudget &budget = again ? others : listedBudget;
    CChmFile chm;
    ChromatogramUse use;
    if (!loadWithin(chm, path, budget.loadLimits(limits)) || !budget.take(limits, chm, &use))
        return false;
    files.insert(path, chm.passport.sample);
    listedUses.insert(path, use);
    if (again)
        listedBudget = others;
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
    for (const auto &reset : resetColumns())
        setTableColumn(components, reset.first, reset.second);

    notFound.clear();
    heavyCn.clear();
    heavyMass = 0;
    heavyVol = 0;
    int unnamedCount = 0;
    HeavyFraction heavyFraction;
    AnalysisBudget budget;

    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        CChmFile chm;
        if (!loadWithin(chm, file.key(), budget.loadLimits(limits)) || !budget.take(limits, chm))
            continue;
        for (const cmpeek &peak : chm.peaks) {
            QString name = peak.name.toLower();
            if (name.isEmpty())
                name = kUnnamedPattern.arg(++unnamedCount);

            // A name the database lacks gets its row here, at its first peak; its later peaks find that row.
            auto found = findComponent(name);
            const bool matched = found != components.end();
            if (!matched)
                found = components.insert(name, ComponentRow());
            ComponentRow &row = found.value();
            const QString group = row[Column::Group];

            // The heavy-fraction marker counts only on a paraffin.
            if (peak.marker != 0 && group == GroupName::Paraffins) {
                heavyCn = row[Column::Cn];
                heavyFraction.markedParaffin();
            } else {
                heavyFraction.visit(row, name);
            }

            addPeak(row, peak, matched);

            if (!matched) {
                row[Column::Unindent] = kOne;
                row[Column::Found] = kZero;
                if (!name.startsWith(kUnnamedPrefix))
                    notFound << name + QStringLiteral(" (") + numberText(peak.retentionIndex) + QLatin1Char(')');
            }
        }
    }
    heavyFraction.apply(components);

    calculateResults();
}

void CAnalysis::calculateResults()
{
    const double totalResponse = sumTableColumn(components, Column::ZSen);
    const ShareSums sums = writeMassShares(components, totalResponse, heavyMass);
    CarbonTables carbonTables{massByCarbon, volByCarbon, molByCarbon, propsByCarbon};
    startCarbonTables(carbonTables);
    startOctaneTable(octaneByGroup, groupNames);
    vapourPressure = 0;
    density = 0;
    // Past the totals, each step reads only its own row: one walk over the rows, each step in turn on a row, keeps
    // the sums in row order and saves visiting every row's cells once per step.
    for (auto it = components.begin(); it != components.end(); ++it) {
        ComponentRow &row = it.value();
        writeVolumeAndMoleShares(row, sums, heavyVol);
        if (readInteger(row.value(Column::Found)) == 1) {
            writeRepeatability(it.key(), row, totalResponse);
            addToCarbonTables(carbonTables, row, groupNames);
        }
        addToOctaneTable(octaneByGroup, row);
        addToSampleProperties(row, vapourPressure, density);
    }
    notFound.removeDuplicates();
}
