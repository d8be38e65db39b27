#pragma once
// Windows of the books that nothing in the program opens: the cash book
// report frmRptCashBook (its template reads tables that no other part of
// the program keeps, so its run ends with the engine's error), and the
// empty shells frmCashBook, frmBankBook, frmActMstRp, frmPurRegParty and
// frmPurRegGen, whose OK does nothing.
#include "platform/report/ReportControl.h"

#include <QWidget>

class QDateEdit;
class QRadioButton;

class frmRptCashBook : public QWidget {
    Q_OBJECT
public:
    explicit frmRptCashBook(QWidget* parent = nullptr);
    report::ReportControl cr;

private:
    void ok();
    QDateEdit* dtpFrDt = nullptr;
    QDateEdit* dtpToDt = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrint = nullptr;
};

class BooksShell : public QWidget {
    Q_OBJECT
public:
    enum class Kind { CashBook, BankBook, ActMstRp, PurRegParty, PurRegGen };
    BooksShell(Kind kind, QWidget* parent = nullptr);
};

class frmCashBook : public BooksShell {
    Q_OBJECT
public:
    explicit frmCashBook(QWidget* parent = nullptr) : BooksShell(Kind::CashBook, parent) {}
};
class frmBankBook : public BooksShell {
    Q_OBJECT
public:
    explicit frmBankBook(QWidget* parent = nullptr) : BooksShell(Kind::BankBook, parent) {}
};
class frmActMstRp : public BooksShell {
    Q_OBJECT
public:
    explicit frmActMstRp(QWidget* parent = nullptr) : BooksShell(Kind::ActMstRp, parent) {}
};
class frmPurRegParty : public BooksShell {
    Q_OBJECT
public:
    explicit frmPurRegParty(QWidget* parent = nullptr) : BooksShell(Kind::PurRegParty, parent) {}
};
class frmPurRegGen : public BooksShell {
    Q_OBJECT
public:
    explicit frmPurRegGen(QWidget* parent = nullptr) : BooksShell(Kind::PurRegGen, parent) {}
};
