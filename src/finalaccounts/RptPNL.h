#pragma once
// Profit and loss dialog: builds the trading account and the profit and
// loss account of a period into a PLStd run (with PLStdDiff) and sends it
// to the two-sided screen (FrmPNL), the text printer ("PNL.txt"), the
// template "RptPNL.rpt" or a text file. Its stock boxes are kept in StkSet.
#include "finalaccounts/ui_FinalDialog.h"

class RptPNL : public FinalDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong lngPLStdId READ PLStdId)
public:
    explicit RptPNL(QWidget* parent = nullptr);
    long long lngPLStdId = 0;
    qlonglong PLStdId() const { return lngPLStdId; }
    db::ConnPtr Work() const { return cnDatWk; }

    QLineEdit* TxtOpStk = nullptr;
    QLineEdit* TxtClStk = nullptr;
    QPushButton* cmdCal = nullptr;

    void CalculateStock();

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    finalacc::StatementRun run_;
};
