#pragma once
// "Bill Wise Aging Analysis": one account's open receivables or payables as
// on a date, spread over four ageing columns bounded by three limits in days.
#include "accounts/ui_BillWiseReport.h"

class rptBWAgin : public BillWiseReport {
    Q_OBJECT
public:
    explicit rptBWAgin(QWidget* parent = nullptr);

protected:
    bool validateRun() override;
    int fill(const bwrpt::Conns& c, long runId) override;
    QString templateName() const override { return QStringLiteral("rptBillWisAge.rpt"); }
    void setFormulas() override;

private:
    QRadioButton *optRec, *optPay;
    QLineEdit *txtAge1, *txtAge2, *txtAge3;
};
