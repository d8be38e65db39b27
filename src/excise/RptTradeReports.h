#pragma once
// The eight plain sales and purchase analysis dialogs. Nothing in the
// program opens them: an opener sets intRptDocId (the document id to
// report on) and shows one; each reads it when it runs.
#include "excise/ui_TradeReport.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// "Sales Report": the documents of the id, template by class and tax place.
class RptSalesReport : public TradeReport {
    Q_OBJECT
public:
    explicit RptSalesReport(QWidget* parent = nullptr);
};

// "Purchase Report": the documents of the id through "rptPurReport150.rpt".
class RptPurReport : public TradeReport {
    Q_OBJECT
public:
    explicit RptPurReport(QWidget* parent = nullptr);

protected:
    // A purchase bill's layout is told by its TDS block too (data file 4).
    int DataFileCount() const override { return 5; }
};

// "Date Wise Sales Report": the documents of the id by date; for purchase
// (86) and sales (87) bills also by the bill's purchase or sales account,
// and purchases by the party's bill date. The id is read at load too.
class RptSalesDatewise : public TradeReport {
    Q_OBJECT
public:
    explicit RptSalesDatewise(QWidget* parent = nullptr);
    QLabel* lblActName = nullptr;
    QComboBox* cmbActName = nullptr;
    QGroupBox* fraDate = nullptr;
    QRadioButton* optDocDt = nullptr;
    QRadioButton* optBillDt = nullptr;

protected:
    excise::TradeFilter Filter() const override;
    QString TitleTail() const override;
    int DataFileCount() const override { return 3; }
};

// "Date Wise Purchase Report": the documents of the id by date, "rptPur150.rpt".
class RptPurDatewise : public TradeReport {
    Q_OBJECT
public:
    explicit RptPurDatewise(QWidget* parent = nullptr);
};

// "Product Wise Sales Report": the lines of the id by product, all or one.
class RptProductWise : public TradeReport {
    Q_OBJECT
public:
    explicit RptProductWise(QWidget* parent = nullptr);
};

// "Product Wise Purchase Report": likewise through "RptPrdWse150.rpt".
class RptPrdWsePur : public TradeReport {
    Q_OBJECT
public:
    explicit RptPrdWsePur(QWidget* parent = nullptr);
};

// "Party wise Sales Report": the documents of the id by party, all or one,
// template by class and tax place.
class RptPartyWise : public TradeReport {
    Q_OBJECT
public:
    explicit RptPartyWise(QWidget* parent = nullptr);

protected:
    // A purchase bill's layout is told by its TDS block too (data file 4).
    int DataFileCount() const override { return 5; }
};

// "Party wise Purchase Report": likewise through "RptPrtyWse150.rpt".
class RptPrtyWsePur : public TradeReport {
    Q_OBJECT
public:
    explicit RptPrtyWsePur(QWidget* parent = nullptr);

protected:
    // A purchase bill's layout is told by its TDS block too (data file 4).
    int DataFileCount() const override { return 5; }
};
