/*
 * Declares the Delete Data window. Its controls are public pointers, null until the constructor
 * makes them. cmdYes_Click runs the deletion, and enableKinds switches the eight cash-kind boxes
 * together.
 */
#pragma once
// Delete Data: empties data of the company's current year by one of five
// scopes.
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmDelDat : public QWidget {
    Q_OBJECT
public:
    explicit frmDelDat(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QRadioButton *optActTrn = nullptr, *optPrdTrn = nullptr, *optTrn = nullptr, *optCashTrn = nullptr, *optDelTrnNoOp = nullptr;
    // The kinds copied into deldat::CashKinds for the cash scope.
    QCheckBox *ChkSale = nullptr, *ChkSalRet = nullptr, *ChkPurchase = nullptr, *ChkPurRet = nullptr, *ChkRec = nullptr,
              *ChkPay = nullptr, *ChkDC = nullptr, *ChkGRN = nullptr;
    QLabel* lblMessage = nullptr;
    QProgressBar* PrgBar = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;

    void cmdYes_Click();

private:
    void enableKinds(bool on);
};
