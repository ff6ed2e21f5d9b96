#ifndef CORVALE_SETTINGS_H
#define CORVALE_SETTINGS_H

#include <QDialog>

class Ui_Settings;

// The report settings dialog. Its six switches choose which parts the HTML report shows; they live in the
// per-user settings store under the keys check1 to check6 (absent keys count as true). The report builds one
// without showing it, only to read the switches.
class Settings : public QDialog
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Settings() override;

    // Reads the six keys into check1..check6 and into the check boxes.
    void loadSwitches();
    // Writes the states of the six check boxes to the keys.
    void saveSwitches();

    // The switches as stored when the dialog was built; editing the boxes does not change them.
    bool check1 = true;
    bool check2 = true;
    bool check3 = true;
    bool check4 = true;
    bool check5 = true;
    bool check6 = true;

    // The form, made by the constructor and deleted by the destructor.
    Ui_Settings *ui;

public slots:
    void accept() override;
};

#endif
