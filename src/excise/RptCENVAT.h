#pragma once
// "CENVAT Report": the CENVAT credit register of a period, of the duty
// ("Excise", "rptCENVATEX.rpt") or the cess ("Edu. Cess.",
// "rptCENVATET.rpt"), with the credit at the start of the period and the
// sales whose duty was taken from the credit. Writes nothing.
#include "excise/ui_ExciseReport.h"

class QRadioButton;

class RptCENVAT : public ExciseReport {
    Q_OBJECT
public:
    explicit RptCENVAT(QWidget* parent = nullptr);
    QRadioButton* OptExc = nullptr;
    QRadioButton* OptET = nullptr;
    QString SalNos;

protected:
    void Ok() override;
};
