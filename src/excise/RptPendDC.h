#pragma once
// "Pending DC Report": the delivery challans (89, 10) of a period that no
// bill (87, 7) was made from, written as an SPTmp run (kept until the next
// run or the closing) and printed through "RptPendDC.rpt" (data files: the
// year file, the work database and, for the challans' parties, the masters
// file).
#include "books/ReportRun.h"
#include "excise/ui_TradeReport.h"

#include <memory>

class QProgressBar;

class RptPendDC : public TradeReport {
    Q_OBJECT
public:
    explicit RptPendDC(QWidget* parent = nullptr);
    ~RptPendDC() override;

    QProgressBar* PrgBar1 = nullptr;
    // The run of the last Ok, 0 before the first.
    long long RunId() const { return run_ ? run_->Id() : 0; }

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<books::ReportRun> run_;
};
