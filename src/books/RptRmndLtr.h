#pragma once
// Reminder letters: the sundry debtors with a debit balance as on a date,
// ticked in a list, written into the work table RemLet under a run of this
// window and printed or previewed through one of three letter templates,
// one letter a debtor.
#include "books/ReportRun.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <memory>

class DateBox;
class ListView;
class QComboBox;
class QProgressBar;
class QPushButton;

class RptRmndLtr : public QWidget {
    Q_OBJECT
public:
    explicit RptRmndLtr(QWidget* parent = nullptr);
    ~RptRmndLtr() override;

    report::ReportControl CR;
    // Id of the last RemLet run, 0 before the first.
    long long RunId() const { return run_ ? run_->Id() : 0; }

    void CmdShow_Click();
    void CmdPrint_Click();
    void CmdPreVw_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool writeRun();
    void printLetters(int destination);

    db::ConnPtr cnMst_, cnTrn_, cnWork_;
    std::unique_ptr<books::ReportRun> run_;
    DateBox* DTPDate = nullptr;
    QPushButton* CmdShow = nullptr;
    ListView* LVWAct = nullptr;
    QComboBox* CboPpr = nullptr;
    QPushButton* CmdPreVw = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* CmdClose = nullptr;
    QProgressBar* PrgBar = nullptr;
};
