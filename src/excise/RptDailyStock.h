#pragma once
// One window for two menu items, told apart by bSales (the menu sets it
// after opening the window, which lays itself out again):
// - false, "Daily Stock Account": the R.G.1 account of one product, built
//   into TmpDStock (its run held until the next Ok or the closing) and
//   printed through "RptDStoct1.rpt";
// - true, "Excise Duty and Education Cess": the sales or purchase invoices
//   of a period through "RptSales.rpt", straight from SP and the bills'
//   excise rows (EX1): what each bill charged.
#include "books/ReportRun.h"
#include "excise/ui_ExciseReport.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

class RptDailyStock : public ExciseReport {
    Q_OBJECT
    Q_PROPERTY(bool bSales READ Sales WRITE SetSales)
public:
    explicit RptDailyStock(QWidget* parent = nullptr);
    ~RptDailyStock() override;

    bool Sales() const { return bSales_; }
    void SetSales(bool sales);
    // The run of the last R.G.1 build, 0 before the first.
    long long RunId() const { return run_ ? run_->Id() : 0; }
    // Fills the product list from the company's products, by name.
    void FillProducts();

    QComboBox* cboProduct = nullptr;
    QLineEdit* txtPrdCode = nullptr;   // tag: the chosen product's id
    QGroupBox* frmSP = nullptr;
    QRadioButton* optSales = nullptr;
    QRadioButton* optPurchase = nullptr;
    QProgressBar* PrgBar1 = nullptr;

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void layOut();
    bool productNameValidate();
    bool productCodeValidate();
    // The product found (id) becomes the choice; none (0) shows notFound and empties it.
    bool chooseProduct(long id, const QString& notFound);

    bool bSales_ = false;
    QWidget* frame1_ = nullptr;
    QWidget* lblProduct_ = nullptr;
    QWidget* lblCode_ = nullptr;
    std::unique_ptr<books::ReportRun> run_;
};
