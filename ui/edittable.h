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
// told so once the dialog is shown, and OK then refuses to save. An action that lacks the memory it needs leaves the
// table as it was and says so.
class EditTable : public QDialog
{
    Q_OBJECT

public:
    explicit EditTable(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~EditTable() override;

    // Builds the editor and runs it modally; where there is not the memory to load the database, warns over parent
    // instead, so that no part of the file is ever shown for saving over all of it.
    static void run(QWidget *parent);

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
        ExtraFields = 0x8,   // fields beyond the header's columns
        NoMemory = 0x10      // not the memory to load it: the table is left empty
    };

    void showTable();
    void dropTable();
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
    QList<int> selectedRows() const;
    void warnSortFailed();
    void warnNoMemory(const QString &text);

    QString headerLine;
    MyModel *model;
    Ui_EditTable *ui;
    NumberDelegate *delegate;
    // The Loss flags of the file last loaded; OK refuses to save while any is set.
    int losses;
    bool warnedOnOpening;
};

#endif
