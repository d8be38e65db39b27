#pragma once
// "Personal Ledger Account": Ok posts the monthly PLA debits of the months
// chosen (one row a month, the hidden "Repost Amount" checked refreshes
// existing rows) and prints the PLA rows of those months through
// "rptPLA.rpt".
#include "excise/ui_ExciseReport.h"

class QCheckBox;

class RptPLA : public ExciseReport {
    Q_OBJECT
public:
    explicit RptPLA(QWidget* parent = nullptr);
    QCheckBox* ChkRepost = nullptr;
    // The text of the last sales-number list.
    QString SalNos;

protected:
    void Ok() override;
};
