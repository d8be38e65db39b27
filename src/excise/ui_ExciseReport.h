#pragma once
// What the excise register windows share (PLA, CENVAT, ER-1, R.G.1): the
// from and to pickers, each kept inside the year when it is left, the
// destination frame, Ok and Close (Escape), the report control and the
// company's formulas. Ok runs the window's own Ok().
#include "books/ui_BooksKit.h"
#include "excise/ExciseRegisters.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class DateBox;
class QLabel;
class QPushButton;

class ExciseReport : public QWidget {
    Q_OBJECT
public:
    DateBox* DTPFrDt = nullptr;
    DateBox* DTPToDt = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
    report::ReportControl Cr;

    void cmdOk_Click() { Ok(); }

protected:
    struct Layout {
        QString name, caption;
        int left, top, width, height;          // the window, twips
        QString dateFormat;
        QString fromLabel, toLabel;
        int datesTop;                          // the pickers' row
        int destTop;                           // the destination frame
        QString destCaption = QStringLiteral("Destination");
    };
    explicit ExciseReport(const Layout& layout, QWidget* parent = nullptr);

    virtual void Ok() = 0;
    // The period check of the window's variant, the focus put where it failed.
    bool PeriodOk(excise::PeriodVariant variant = excise::PeriodVariant::Register, bool productChosen = true,
                  QWidget* productBox = nullptr);
    // Destination and print file name; false (after its message) when File
    // has no name.
    bool SetDestination();
    // Formulas(first .. first + 4): CompName, CompAdd1, CompAdd2, CompCity,
    // CompPin, written "Name= 'value'" (sep "= ") or "Name = 'value'" (" = ").
    void CompanyFormulas(int first, const QString& sep = QStringLiteral("= "));
    // Runs the report; an engine error shows its box.
    void Run();

    bookskit::Destination dest_;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
};
