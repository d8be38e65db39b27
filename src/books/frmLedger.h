#pragma once
// Screen views of a built ledger run: frmLedger (account ledger and bank
// book, with running balance, interest and days) and frmLedgerCash (cash
// book, with the balance carried at every change of day or month). Each
// reads its opener's public members once, when it opens; a click or Enter
// on a line opens the voucher behind it.
#include "books/ui_LedgerModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

class frmLedger : public QWidget {
    Q_OBJECT
public:
    explicit frmLedger(QWidget* parent = nullptr);
    books::LedgerLinesModel* Model() const { return model_; }
    QTableView* List() const { return lvw_; }
    QLabel* Heading() const { return lblHdng_; }
    // Opens the voucher of a list row.
    void DrillDown(int row);

protected:
    void Build(bool cash);
    frmLedger(bool cash, QWidget* parent);

    QLabel* lblHdng_ = nullptr;
    QTableView* lvw_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    books::LedgerLinesModel* model_ = nullptr;
    int trnCol_ = 8, docCol_ = 9;
};

class frmLedgerCash : public frmLedger {
    Q_OBJECT
public:
    explicit frmLedgerCash(QWidget* parent = nullptr);
};
