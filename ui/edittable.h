#ifndef CORVALE_EDITTABLE_H
#define CORVALE_EDITTABLE_H

#include <QDialog>
#include <QString>

class MyModel;
class NumberDelegate;
class QIODevice;
class QTextCodec;
class Ui_EditTable;

// Modal editor of the component database file: shows it as a table, adds, deletes and prints rows,
// and rewrites the file when accepted. A file that the table does not hold whole is never saved over: the user is
// told so once the dialog is shown, and OK then refuses to save.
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What of the file the table does not hold; saving over the file would lose it.
    enum Loss {
        NotReadWhole = 0x1,  // beyond the limits, unreadable, or no regular file
        Undecodable = 0x2,   // bytes that are no character in the locale's code page
        LinesAfterEnd = 0x4, // lines after the empty line that ends the table
        ExtraFields = 0x8    // fields beyond the header's columns
    };

    void readDatabase(QIODevice &file);
    void checkTail(QIODevice &file, qint64 &budget);
    QString decodeLine(QTextCodec *codec, const QByteArray &bytes);
    void appendRow(const QStringList &fields);
    QString lossText() const;
    void warnNotSaveable();
    QString fieldText(int row, int column) const;
    // The table as an HTML page, without the first column.
    QString printPage() const;
    bool saveTable(const QString &path, QString *problem) const;

    QString headerLine;
    MyModel *model;
    Ui_EditTable *ui;
    NumberDelegate *delegate;
    // The Loss flags of the file last loaded; OK refuses to save while any is set.
    int losses;
    bool warnedOnOpening;
};

#endif
