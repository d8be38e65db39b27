#pragma once
// "FORM E.R.-1": Ok builds the ER-1 rows of the months chosen (one per
// chapter heading and duty and cess rate, ER1 in the year file, the run
// held until the next Ok or the window's closing) and prints them through
// "rptER1.rpt" with the CENVAT credit account of the same months in its
// subreport "RptCENVATDet.rpt".
#include "books/ReportRun.h"
#include "excise/ui_ExciseReport.h"

#include <memory>

class RptER1 : public ExciseReport {
    Q_OBJECT
public:
    explicit RptER1(QWidget* parent = nullptr);
    ~RptER1() override;
    // The run of the last build, 0 before the first.
    long long RunId() const { return run_ ? run_->Id() : 0; }
    QString SalNos;

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<books::ReportRun> run_;
};
