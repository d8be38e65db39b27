#pragma once
// "Account Opening Balance": the opening balances of the company and year in
// one grid, the opening stock value and the difference booked to account 13.
// Every edit (balances, opening bills) stays in memory until Save writes it
// all in one transaction; closing without saving writes nothing.
#include "accounts/OpenBalEngine.h"

#include <QWidget>
#include <memory>

class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class FrmOpenBal : public QWidget {
    Q_OBJECT
public:
    explicit FrmOpenBal(QWidget* parent = nullptr);
    ~FrmOpenBal() override;

    void CmdSave_Click();
    void cmdClose_Click();
    void CmdPrint_Click();
    void cmdGetStkVal_Click();
    // Recomputes the totals and the difference from the grid.
    void CalcTotals();

    // The grid rows above the entry row, as the engine takes them.
    std::vector<openbal::OpRow> GridRows() const;
    openbal::OpenBalEngine& engine() { return *engine_; }
    // How an opening's settlement is answered at Save, before the save's
    // transaction: the bill-wise window, shown when there are open bills to
    // choose from.
    static bool AnswerInWindow(billwise::BillWiseEngine& e);

    FlexGrid* Fg = nullptr;
    bool changed() const { return changed_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillGrid();
    void diffFromLabels();
    bool previewKey(QKeyEvent* ke);
    void gridEnter();
    void openEditor(int key, const QString& text);
    void commitText();
    void commitAccountName();
    void commitDrCr();
    bool lookUpCode(const QString& code);
    void clearAccount(int row);
    void appendEntryRowIfNeeded();
    int rowOfAccount(long actId, int exceptRow) const;
    void offerBreakUp();
    void hideEditors();
    void moveTo(int row, int col);

    std::unique_ptr<openbal::OpenBalEngine> engine_;
    bool changed_ = false;
    bool saved_ = false;
    bool closing_ = false;
    int editRow_ = -1, editCol_ = -1;
    double drTotal_ = 0, crTotal_ = 0;

    QLineEdit* txtGrid = nullptr;
    QComboBox* cmbAct = nullptr;
    QComboBox* cmbDrCr = nullptr;
    QLineEdit* txtOpStkVal = nullptr;
    QPushButton* cmdGetStkVal = nullptr;
    QLabel* lblDrTotal = nullptr;
    QLabel* lblCrTotal = nullptr;
    QLabel* lblOpDiffAct = nullptr;
    QLabel* lblOpDiff = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdRemAdj = nullptr;
    QProgressBar* pg = nullptr;
};
