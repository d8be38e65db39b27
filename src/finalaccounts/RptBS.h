#pragma once
// Balance sheet dialog: works out the year's profit to the as-on date, builds
// the balance sheet into a PLStd run, keeps the stock values, the profit and
// the partners' capital (StkSet, StkSet1), and sends it to the two-sided
// screen (FrmBS), the text printer ("BS.txt"), the template "RptBS.rpt" or
// a text file.
#include "finalaccounts/ui_StatementDialog.h"

class RptBS : public StatementDialog {
    Q_OBJECT
public:
    explicit RptBS(QWidget* parent = nullptr);
    QLineEdit* txtHidPNL = nullptr;

    void CalculateStock() override;

protected:
    void Ok() override;
};
