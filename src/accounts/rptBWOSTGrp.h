#pragma once
// "Bill Wise Adjustment - Group": the open bills of every account of a group
// as on a date, receivable, payable or both.
#include "accounts/ui_BillWiseReport.h"

class rptBWOSTGrp : public BillWiseReport {
    Q_OBJECT
public:
    explicit rptBWOSTGrp(QWidget* parent = nullptr);

protected:
    int fill(const bwrpt::Conns& c, long runId) override;
    QString templateName() const override { return QStringLiteral("rptBillWisGrp.rpt"); }
    void setFormulas() override;
    bool lookUpCode() override;
    bool lookUpName() override;

private:
    DateBox* DTPFrDt;
    QRadioButton *optRec, *optPay, *optAllTrn;
    QRadioButton *optSalPur, *optAll;
};
