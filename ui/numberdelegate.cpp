/*
 * Edits cells that hold numbers through a line edit that accepts C-locale scientific notation and
 * starts from the full-precision value; every other cell gets the framework's editor. The number
 * editor is told apart by its object name, so setEditorData and setModelData hand any other editor
 * to the base class. sizeHint remembers sizes only while a SizeHintMemo lives: the memo switches
 * remembering on, and its destructor switches it off and drops every stored size, so no size
 * outlives one sizing pass.
 */
#include "numberdelegate.h"

#include "numbertext.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

const char numberEditorName[] = "numberEditor";

bool holdsNumber(const QModelIndex &index)
{
    // Decided by the edit value's type: a cell holding the text "3.5" gets the ordinary editor.
    return index.data(Qt::EditRole).userType() == QMetaType::Double;
}

} // namespace

QWidget *NumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!holdsNumber(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QLatin1String(numberEditorName));
    editor->setFrame(false);
    auto *validator = new QDoubleValidator(editor);
    // The C locale makes '.' the decimal point whatever the system locale, matching the C-locale
    // read in setModelData.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::ScientificNotation);
    editor->setValidator(validator);
    return editor;
}

void NumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || line->objectName() != QLatin1String(numberEditorName)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // Filled from the edit value at full precision, not from the shorter display form, so the
    // editor starts from the stored number.
    line->setText(fullPrecisionText(index.data(Qt::EditRole).toDouble()));
}

NumberDelegate::SizeHintMemo::SizeHintMemo(NumberDelegate *delegate)
    : delegate(delegate)
{
    delegate->remembering = true;
}

NumberDelegate::SizeHintMemo::~SizeHintMemo()
{
    delegate->remembering = false;
    delegate->sizes.clear();
}

bool NumberDelegate::SizeKey::operator==(const SizeKey &other) const
{
    return width == other.width && placed == other.placed && type == other.type && text == other.text &&
           number == other.number;
}

uint qHash(const NumberDelegate::SizeKey &key, uint seed)
{
    // Mixes every part that operator== compares, so keys that compare equal also hash alike.
    return qHash(key.text, seed) ^ qHash(key.number, seed) ^ uint(key.width * 31 + key.type * 2 + int(key.placed));
}

// The size depends on the options, the display value and the roles that style a cell; the options differ between
// the cells of one sizing pass only in their rectangle, of which only the width counts and whether it is empty.
bool NumberDelegate::sizeKey(const QStyleOptionViewItem &option, const QModelIndex &index, SizeKey *key) const
{
    // A cell styled by any of these roles is not remembered, since its size depends on more than
    // the key holds.
    for (int role : {Qt::SizeHintRole, Qt::FontRole, Qt::TextAlignmentRole, Qt::CheckStateRole, Qt::DecorationRole}) {
        if (index.data(role).isValid())
            return false;
    }
    const QVariant value = index.data(Qt::DisplayRole);
    key->width = option.rect.width();
    key->placed = option.rect.isValid();
    key->type = value.userType();
    key->number = 0;
    if (key->type == QMetaType::QString) {
        key->text = value.toString();
    } else if (key->type == QMetaType::Double) {
        // By its bits: -0 equals 0 but is shown "-0".
        const double number = value.toDouble();
        std::memcpy(&key->number, &number, sizeof number);
    } else if (key->type != QMetaType::UnknownType)
        return false;
    return true;
}

QSize NumberDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    SizeKey key;
    // Outside a memo, or for a cell the key cannot describe, the size is worked out every time.
    if (!remembering || !sizeKey(option, index, &key))
        return QStyledItemDelegate::sizeHint(option, index);
    const auto known = sizes.constFind(key);
    if (known != sizes.constEnd())
        return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A miss is stored; sizes is mutable because sizeHint is const.
    sizes.insert(key, size);
    return size;
}

void NumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || line->objectName() != QLatin1String(numberEditorName)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    bool ok = false;
    // Trimmed and read in the C locale, as the validator reads it: " 1e-3 " gives 0.001.
    const double value = QLocale::c().toDouble(line->text().trimmed(), &ok);
    // An unfinished entry leaves the cell as it was, as the spin box did; the cell stays a number.
    if (ok && std::isfinite(value))
        model->setData(index, value, Qt::EditRole);
}
