#pragma once
// "Product Wise Sales Report" with a wider product choice: all products,
// a list gathered through the multi-product search ("Selected Advance",
// written as a PrdAdv run that lives until the next such run or the
// closing), a product main group or sub group, or one product; and all
// parties or one. An opener sets intRptDocId and shows it.
#include "books/ReportRun.h"
#include "excise/ui_TradeReport.h"

#include <memory>

class QProgressBar;
class QPushButton;

class RptPrdWseAdv : public TradeReport {
    Q_OBJECT
public:
    explicit RptPrdWseAdv(QWidget* parent = nullptr);
    ~RptPrdWseAdv() override;

    // OptAll "All", OptSelected "Selected Advance", CmbSelected (one product): the base's.
    QPushButton* CmdAdvance = nullptr;
    QRadioButton* optMnGrp = nullptr;
    QComboBox* cmbMnGrp = nullptr;
    QComboBox* cmbGrp = nullptr;
    QRadioButton* optOneProduct = nullptr;
    QGroupBox* fraParties = nullptr;
    QRadioButton* optAllprty = nullptr;
    QRadioButton* optSelectedPrty = nullptr;
    QComboBox* cmbPrtySelected = nullptr;
    QProgressBar* PrgBar1 = nullptr;

    // The product ids gathered so far, joined by ",".
    QString strAdvPrdIds;
    // The run of the last "Selected Advance" run, 0 before the first.
    long long RunId() const { return run_ ? run_->Id() : 0; }

    void CmdAdvance_Click();

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool ValidateAdvInput();
    void productOption();
    long long picked(QComboBox* cbo) const;

    std::unique_ptr<books::ReportRun> run_;
};
