#pragma once
// Master and opening-balance reports: small dialogs with the output choice
// that print a template straight from the masters and year files. The
// account and product masters share RptPrdMst (chosen by intRptDocId at
// OK); RptUnitMst, RptOpBal (modeless from the menu, modal from the
// opening balances through kit::OpenModal), and the windows nothing in the
// program opens: RptActMst and frmOpnBalRpt.
#include "books/ui_BooksKit.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class QPushButton;

class MasterReport : public QWidget {
    Q_OBJECT
public:
    enum class Kind { PrdMst, UnitMst, OpBal, ActMst, OpnBal };
    MasterReport(Kind kind, QWidget* parent = nullptr);

    report::ReportControl Cr;

protected:
    void ok();

    Kind kind_;
    bookskit::Destination dest_;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};

class RptPrdMst : public MasterReport {
    Q_OBJECT
public:
    explicit RptPrdMst(QWidget* parent = nullptr) : MasterReport(Kind::PrdMst, parent) {}
};
class RptUnitMst : public MasterReport {
    Q_OBJECT
public:
    explicit RptUnitMst(QWidget* parent = nullptr) : MasterReport(Kind::UnitMst, parent) {}
};
class RptOpBal : public MasterReport {
    Q_OBJECT
public:
    explicit RptOpBal(QWidget* parent = nullptr) : MasterReport(Kind::OpBal, parent) {}
};
class RptActMst : public MasterReport {
    Q_OBJECT
public:
    explicit RptActMst(QWidget* parent = nullptr) : MasterReport(Kind::ActMst, parent) {}
};
class frmOpnBalRpt : public MasterReport {
    Q_OBJECT
public:
    explicit frmOpnBalRpt(QWidget* parent = nullptr) : MasterReport(Kind::OpnBal, parent) {}
};
