#pragma once
// Update Next Year Balances: rewrites the next year's opening balances and
// opening stock from this year's closing figures.
#include "platform/db/Connection.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmUpdateBal : public QWidget {
    Q_OBJECT
public:
    explicit frmUpdateBal(QWidget* parent = nullptr);

    QCheckBox* chActBal = nullptr;
    QCheckBox* chPrdStk = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblMessage = nullptr;
    QProgressBar* PrgBar = nullptr;

    void cmdUpdate_Click();

private:
    db::ConnPtr sys_, mst_, trn_;
};
