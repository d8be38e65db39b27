#pragma once
// "Excise Ledger": one month of the excise register as a running CENVAT
// credit account, of the duty ("Excise") or the cess ("Edu. Cess."):
// purchases add credit, sales clearances whose duty is considered ("YES",
// IsPay "1") use it up. Y and N on a clearance's Consider cell change the
// choice; Save writes the choices to the clearances of each document.
#include "excise/ExciseLedger.h"

#include <QWidget>
#include <vector>

class DateBox;
class FlexGrid;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmExLedger : public QWidget {
    Q_OBJECT
public:
    explicit FrmExLedger(QWidget* parent = nullptr);

    enum Col { kSr = 0, kType = 1, kNo = 2, kDate = 3, kParty = 4, kCredit = 5, kDebit = 6, kConsider = 7, kBal = 8, kEx1Id = 9, kDocId = 10 };

    void ShowExLedger();
    void RecalcExLedger();
    void cmdSave_Click();

    FlexGrid* FG = nullptr;
    DateBox* DTPDate = nullptr;
    QRadioButton* OptExc = nullptr;
    QRadioButton* OptET = nullptr;
    QLabel* LblClBal = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool gridKey(QKeyEvent* ke);
    QString kind() const;

    // The documents shown, row r of the grid holding shown_[r - 2].
    std::vector<excise::LedgerRow> shown_;
    // The month's rows as read: a save over another user's change is refused.
    std::optional<excise::ShownMonth> shownMonth_;
};
