#ifndef CORVALE_CORVALE_H
#define CORVALE_CORVALE_H

#include "analysis.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>

class QColor;
class QPaintEvent;
class QPushButton;
class QTableWidget;
class ResultCells;
class Ui_CorvaleClass;

// The main dialog: the chromatogram list, the component results, the group tables on tabs,
// the status line and the command buttons.
class Corvale : public QDialog
{
    Q_OBJECT

public:
    explicit Corvale(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Corvale() override;

    // Recalculates and refills every table and the status line; answers whether the new results are shown. Where
    // memory runs out (the new results are made aside before any widget is touched), the user is warned, and the
    // tables, the status line, the identified sums and the analysis stay as they were.
    bool refreshResults();
    // Sets the form's texts and the header labels of all seven tables in the current language.
    void retranslateTables();

    CAnalysis analysis;
    // Sums of the identified mass and volume per cent of the last refresh, for the report.
    double identifiedMassSum = 0;
    double identifiedVolSum = 0;
    // Report files written during this run; removed when the dialog goes.
    QStringList tempFiles;
    QTranslator appTranslator;
    QTranslator qtTranslator;
    // Start folder of the open-file dialog.
    QString dataFolder;
    // The form, made by the constructor and deleted by the destructor.
    Ui_CorvaleClass *ui;

protected:
    void paintEvent(QPaintEvent *event) override;

public slots:
    void on_pb_Report_clicked();
    void on_pb_Add_clicked();
    void on_pb_Del_clicked();
    void on_pb_Recalc_clicked();
    void on_pb_DelAll_clicked();
    void on_pb_EditTable_clicked();
    void on_lblStatus_linkActivated(const QString &link);
    void on_pb_Ru_clicked();
    void on_pb_En_clicked();
    void on_pb_Settings_clicked();
    void on_label_url_linkActivated(const QString &link);
    void on_t1_itemSelectionChanged();
    void on_t2_itemSelectionChanged();
    void on_t3_itemSelectionChanged();
    void on_t5_itemSelectionChanged();

private:
    void initDataAndTables();
    bool runListCommand(const std::function<void()> &change);
    void showResults(ResultCells &cells);
    void warnOutOfMemory();
    void switchLanguage(QPushButton *active, QPushButton *other, const QString &qtCatalogue,
                        const QString &appCatalogue);
    void highlightResults(QTableWidget *source, int column, const QColor &colour);
    bool chromatogramSelected();
};

#endif
