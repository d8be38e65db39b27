#pragma once
// "Bill wise break up of opening balance": the opening bills of the account
// of the opener's current row. Ok hands them to the opener, which keeps them
// in memory and writes them with the opening balances at its Save.
#include "accounts/OpenBalEngine.h"

#include <QDialog>
#include <map>

class DateBox;
class FlexGrid;
class FrmOpenBal;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class frmOpBalDEt : public QDialog {
    Q_OBJECT
public:
    explicit frmOpBalDEt(FrmOpenBal* opener);

    // Lists the account's opening bills (the opener's edits, else the stored ones).
    void DispInfo();
    // The bills' total and the on-account remainder.
    void OpDetCalNet();
    // The same, taking the current row's amount from the text being typed.
    void OpDetCalNet1();

    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* lblOpAmt = nullptr;
    QLabel* lblDrCr1 = nullptr;
    QLabel* lblActId = nullptr;
    QLabel* lblValActName = nullptr;
    QLabel* lblOpAmtTot = nullptr;
    QLabel* lblDrCr2 = nullptr;
    QLabel* lblValOnAct = nullptr;
    QLabel* lblDrCr3 = nullptr;
    QLabel* lblOpBalId = nullptr;
    FlexGrid* fg = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void calc(bool typed);
    QString check() const;
    std::vector<openbal::OpeningBill> gridBills() const;
    bool previewKey(QKeyEvent* ke);
    void openEditor(int key, const QString& text);
    void commitText();
    void commitDate();
    bool commitType(bool leaving);
    void removeRow(int row);
    bool rowLeaveCheck(int row);
    void hideEditors();

    FrmOpenBal* opener_;
    std::map<long, openbal::OpeningBill> stored_;   // by AgA1Id
    std::vector<long> removed_;
    std::vector<std::pair<int, QString>> types_;
    int editRow_ = -1, editCol_ = -1;
    bool busy_ = false;

    QLineEdit* txtGrid = nullptr;
    QComboBox* cboDocType = nullptr;
    DateBox* DTPDocDate = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
