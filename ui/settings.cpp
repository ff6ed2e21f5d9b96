/*
 * Keeps the report switches in step between the per-user settings store and the dialog: the
 * constructor sets up the form, then loads each key into the matching bool member and check box,
 * and accept closes the dialog before writing the boxes back.
 */
#include "settings.h"

#include "ui_settings.h"

#include <QSettings>

namespace {

// Entry i is the key of member check(i+1) and of the (i+1)th check box; the loops below pair the
// three arrays by this order.
const char *const switchKeys[] = {"check1", "check2", "check3", "check4", "check5", "check6"};

bool storedSwitch(const QSettings &store, int index)
{
    return store.value(QLatin1String(switchKeys[index]), true).toBool();
}

} // namespace

Settings::Settings(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(new Ui_Settings)
{
    ui->setupUi(this);
    loadSwitches();
}

Settings::~Settings()
{
    delete ui;
}

void Settings::loadSwitches()
{
    // The store of the application's organisation and application names.
    const QSettings store;
    bool *const members[] = {&check1, &check2, &check3, &check4, &check5, &check6};
    for (int i = 0; i < 6; ++i)
        *members[i] = storedSwitch(store, i);
    QCheckBox *const boxes[] = {ui->checkBox,   ui->checkBox_2, ui->checkBox_3,
                                ui->checkBox_4, ui->checkBox_5, ui->checkBox_6};
    for (int i = 0; i < 6; ++i)
        boxes[i]->setChecked(storedSwitch(store, i));
}

void Settings::saveSwitches()
{
    QSettings store;
    const QCheckBox *const boxes[] = {ui->checkBox,   ui->checkBox_2, ui->checkBox_3,
                                      ui->checkBox_4, ui->checkBox_5, ui->checkBox_6};
    for (int i = 0; i < 6; ++i)
        store.setValue(QLatin1String(switchKeys[i]), boxes[i]->isChecked());
}

void Settings::accept()
{
    QDialog::accept();
    // Runs after QDialog::accept; reject is not overridden, so cancelling leaves the store
    // unchanged.
    saveSwitches();
}
