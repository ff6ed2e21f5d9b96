#include "numberdelegate.h"

#include "numbertext.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace {

const char numberEditorName[] = "numberEditor";

bool holdsNumber(const QModelIndex &index)
{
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
    line->setText(fullPrecisionText(index.data(Qt::EditRole).toDouble()));
}

void NumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || line->objectName() != QLatin1String(numberEditorName)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(line->text().trimmed(), &ok);
    // An unfinished entry leaves the cell as it was, as the spin box did; the cell stays a number.
    if (ok && std::isfinite(value))
        model->setData(index, value, Qt::EditRole);
}
