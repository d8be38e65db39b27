#pragma once
// The sales and purchase tax registers. The four Tax Register menu items
// set intTaxRegMode (1 sales lines, 2 purchase lines, 3 sales bills, 4
// purchase bills), the caption and the captions of optSal and optSalRet,
// then call SalOrPur (1 sales, 2 purchase; ShowOrHid 1 shows the products
// option). Ok may first run the reverse tax calculation (a TempTax run
// held until the next calculation or the closing), then prints the
// register through its template.
#include "books/ReportRun.h"
#include "books/ui_BooksKit.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <memory>

class DateBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class RptTaxWIP : public QWidget {
    Q_OBJECT
public:
    explicit RptTaxWIP(QWidget* parent = nullptr);
    ~RptTaxWIP() override;

    // Indicator 1 sales, 2 purchase; ShowOrHid 1 shows "Report option".
    // Any other indicator: "Invalid Indicator Passed", nothing changes.
    Q_INVOKABLE void SalOrPur(int Indicator, int ShowOrHid);

    void FillPurchaseAccounts();
    void FillSalesAccounts();
    void FillTaxTypes();
    void cmdOk_Click();

    // The window's indicator (1 sales, 2 purchase) and account.
    int Indicator() const { return indicator_; }
    long long AccountId() const { return accountId_; }
    // The TempTax run of the last calculation, 0 before the first.
    long long TaxRunId() const { return run_ ? run_->Id() : 0; }
    // The TaxLine run of the last register, 0 before the first.
    long long LineRunId() const { return lines_ ? lines_->Id() : 0; }

    DateBox* DTPFrDt = nullptr;
    DateBox* DTPToDt = nullptr;
    QComboBox* CmbActSal = nullptr;
    QComboBox* CmbActPur = nullptr;
    QComboBox* CboTax = nullptr;
    QLineEdit* txtTax = nullptr;
    QLineEdit* txtTaxON = nullptr;
    QGroupBox* fraOptions = nullptr;
    QRadioButton* optSal = nullptr;
    QRadioButton* optSalRet = nullptr;
    QRadioButton* optCashMem = nullptr;
    QRadioButton* optSalNCM = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optPrd = nullptr;
    QRadioButton* optNoPrd = nullptr;
    QCheckBox* chkRev = nullptr;
    QLineEdit* TxtFilename = nullptr;
    QLabel* lblFilename = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* pg = nullptr;
    QLabel* pic = nullptr;
    report::ReportControl Cr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool ReverseTaxCalc();
    void accountLeft(QComboBox* cbo);
    void showFileName(bool on);

    bookskit::Destination dest_;
    int indicator_ = 1;
    long long accountId_ = 0;
    std::unique_ptr<books::ReportRun> run_;
    std::unique_ptr<books::ReportRun> lines_;
};
