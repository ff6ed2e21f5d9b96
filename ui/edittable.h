#ifndef CORVALE_EDITTABLE_H
#define CORVALE_EDITTABLE_H

#include <QDialog>
#include <QString>

class MyModel;
class Ui_EditTable;

// A number of the component database as the editor writes it: printf "%.15g", point as decimal separator.
QString fullPrecisionText(double value);

// Modal editor of the component database file: shows it as a table, adds, deletes and prints rows,
// and rewrites the file when accepted.
class EditTable : public QDialog
{
    Q_OBJECT

public:
    explicit EditTable(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~EditTable() override;

    void loadTable();

public slots:
    void accept() override;
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    QString fieldText(int row, int column) const;
    bool saveTable(const QString &path, QString *problem) const;

    QString headerLine;
    MyModel *model;
    Ui_EditTable *ui;
    // False when the file exists but was not read to its end; saving would then lose the rest.
    bool loadedWhole;
};

#endif
