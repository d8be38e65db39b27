#pragma once
// The traditional day book of one date: the day's sales and purchase
// accounts condensed, every other header and line, and the cash account's
// balance before and after the day, built into DayBook (one run per
// opening) and printed through "RptDayBook2.rpt".
#include "books/ReportRun.h"
#include "books/ui_BooksKit.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <memory>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

class rptDayBook : public QWidget {
    Q_OBJECT
public:
    explicit rptDayBook(QWidget* parent = nullptr);
    ~rptDayBook() override;

    // Builds the run of the chosen date into DayBook; false after an error
    // (shown, nothing kept).
    bool BuildDayBook();
    long long RunId() const { return run_->Id(); }

    report::ReportControl Cr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ok();

    db::ConnPtr cnTrn_, cnMst_, cnWork_;
    std::unique_ptr<books::ReportRun> run_;
    QDateEdit* dtpDate = nullptr;
    bookskit::Destination dest_;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* PrgBar1 = nullptr;
    QLabel* PicPrg = nullptr;
};
