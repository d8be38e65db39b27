#pragma once
// Profit and loss dialog: builds the trading account and the profit and
// loss account of a period into a PLStd run (with PLStdDiff) and sends it
// to the two-sided screen (FrmPNL), the text printer ("PNL.txt"), the
// template "RptPNL.rpt" or a text file. Its stock boxes are kept in StkSet.
#include "finalaccounts/ui_StatementDialog.h"

class RptPNL : public StatementDialog {
    Q_OBJECT
public:
    explicit RptPNL(QWidget* parent = nullptr);

    void CalculateStock() override;

protected:
    void Ok() override;
};
