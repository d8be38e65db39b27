#pragma once
// "Bill Wise Adjustment Report": one account's pending bills (with interest
// at a yearly rate, or as a letter to the party) or its adjusted bills as on
// a date.
#include "accounts/ui_BillWiseReport.h"

class rptBWOST : public BillWiseReport {
    Q_OBJECT
public:
    explicit rptBWOST(QWidget* parent = nullptr);

protected:
    bool validateRun() override;
    QString emptyMessage() const override;
    int fill(const bwrpt::Conns& c, long runId) override;
    QString templateName() const override;
    void setFormulas() override;

private:
    QRadioButton *optPend, *optAdj, *optPendLet;
    QRadioButton *optAll, *optSal, *optPur;
    QCheckBox* chkInt;
    QLineEdit* txtIntRate;
};
