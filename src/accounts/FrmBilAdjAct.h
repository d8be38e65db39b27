#pragma once
// "Bill Wise Account Adjustment": one open document of an account settled
// by open documents of the other side, and settlements removed again.
#include "accounts/BillAdjActEngine.h"

#include <QWidget>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QPushButton;
class QTreeWidgetItem;

class FrmBilAdjAct : public QWidget {
    Q_OBJECT
public:
    explicit FrmBilAdjAct(QWidget* parent = nullptr);

    void FillPartyCombo();
    void LoadPartyLists(long actId);
    void ShowBillAdjustments(long aga1Id);
    void AdjustAgainstCredit();
    void AdjustAgainstDebit();
    bool CheckDebitTotal(double* sum);
    bool CheckCreditTotal(double* sum);
    void RecalcListTotals();
    void ResetEditState();
    void BeginAmountEdit(ListView* list, int key, const QString& text);
    void CmdAdjust_Click();
    void CmdRemove_Click();
    // Every bill id of the year file, one box each (a check nothing calls).
    void ShowBillIds();

private:
    bool validateCode();
    bool validateName();
    void itemChanged(ListView* list, QTreeWidgetItem* item);
    bool previewKey(QKeyEvent* ke);
    bool commitAmount(QLineEdit* box);
    void fill(ListView* list, const std::vector<billadj::Item>& items);
    std::vector<billadj::Tick> ticked(ListView* list) const;
    long partyId() const;
    billadj::Shown shownLists() const;   // the account and its lists as shown

    db::ConnPtr mst_, trn_;
    QString stamp_;   // the lists as loaded (billadj::PartyStamp)
    int single_ = 0;                 // 0 none, 1 a debit, 2 a credit
    QTreeWidgetItem* singleItem_ = nullptr;
    QTreeWidgetItem* editItem_ = nullptr;
    int removal_ = 0;                // 0 none, 1 whole bills, 2 single adjustments
    bool loading_ = false;

    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
    ListView* LUnAdDr = nullptr;
    ListView* LUnAdCr = nullptr;
    ListView* LToAd = nullptr;
    ListView* LAdj = nullptr;
    QLabel* lblTotDr = nullptr;
    QLabel* lblTotCr = nullptr;
    QLineEdit* TxtDr = nullptr;
    QLineEdit* txtGrid = nullptr;
    QPushButton* CmdAdjust = nullptr;
    QPushButton* CmdRemove = nullptr;
    QPushButton* CmdClose = nullptr;
};
