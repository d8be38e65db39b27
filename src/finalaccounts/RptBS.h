#pragma once
// Balance sheet dialog: works out the year's profit to the as-on date, builds
// the balance sheet into a PLStd run, keeps the stock values, the profit and
// the partners' capital (StkSet, StkSet1), and sends it to the two-sided
// screen (FrmBS), the text printer ("BS.txt"), the template "RptBS.rpt" or
// a text file.
#include "finalaccounts/ui_FinalDialog.h"

class RptBS : public FinalDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong lngPLStdId READ PLStdId)
public:
    explicit RptBS(QWidget* parent = nullptr);
    long long lngPLStdId = 0;
    qlonglong PLStdId() const { return lngPLStdId; }
    db::ConnPtr Work() const { return cnDatWk; }

    QLineEdit* TxtOpStk = nullptr;
    QLineEdit* TxtClStk = nullptr;
    QPushButton* cmdCal = nullptr;
    QLineEdit* txtHidPNL = nullptr;

    void CalculateStock();

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    finalacc::StatementRun run_;
};
