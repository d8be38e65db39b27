#pragma once
// Trial balance dialog: builds the closing balances of every account as on
// a date into a TBStd run and sends it to the screen (frmTotBal), the text
// printer ("TotBal.txt"), the template "RptTotBal.rpt" or a text file.
#include "finalaccounts/ui_FinalDialog.h"

class rptTotBal : public FinalDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong lngTBWrkId READ WrkId)
public:
    explicit rptTotBal(QWidget* parent = nullptr);
    long long lngTBWrkId = 0;
    qlonglong WrkId() const { return lngTBWrkId; }
    db::ConnPtr Work() const { return cnDatWk; }

    // Draws the last run on the default printer through the window-mode
    // printer; no control of the dialog calls it.
    bool PrintTrialBalanceOnPrinter();

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    books::ReportRun run_;
};
