#pragma once
// Windows over the register work table JVTempReg: the journal, debit-note
// and credit-note registers, the day book and the expense and income
// summaries. OK builds one run (one transaction; a run that finds nothing,
// meets a register voucher without lines or an error writes nothing and
// prints nothing) and prints it through the window's template; one report
// per opening. Close deletes the window's run.
#include "books/ReportRun.h"
#include "books/ui_BooksKit.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class WorkRegister : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Journal, DebitNote, CreditNote, DayBook, ExpenseSummary, IncomeSummary };
    WorkRegister(Kind kind, QWidget* parent = nullptr);
    ~WorkRegister() override;

    report::ReportControl Cr;
    // The run id of the last build that wrote rows (0 before).
    long long RunId() const { return run_ ? run_->Id() : 0; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void ok();

    Kind kind_;
    db::ConnPtr cnTrn_, cnMst_, cnWork_;
    std::unique_ptr<books::ReportRun> run_;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpto = nullptr;
    QCheckBox* ChkPref = nullptr;
    QLineEdit* TxtPref = nullptr;
    bookskit::Destination dest_;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};

class frmJVRegRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmJVRegRpt(QWidget* parent = nullptr) : WorkRegister(Kind::Journal, parent) {}
};
class frmDebitNoteRegRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmDebitNoteRegRpt(QWidget* parent = nullptr) : WorkRegister(Kind::DebitNote, parent) {}
};
class frmCreditNoteRegRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmCreditNoteRegRpt(QWidget* parent = nullptr) : WorkRegister(Kind::CreditNote, parent) {}
};
class frmDayBookRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmDayBookRpt(QWidget* parent = nullptr) : WorkRegister(Kind::DayBook, parent) {}
};
class frmExpeSummRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmExpeSummRpt(QWidget* parent = nullptr) : WorkRegister(Kind::ExpenseSummary, parent) {}
};
class frmIncoSummRpt : public WorkRegister {
    Q_OBJECT
public:
    explicit frmIncoSummRpt(QWidget* parent = nullptr) : WorkRegister(Kind::IncomeSummary, parent) {}
};
