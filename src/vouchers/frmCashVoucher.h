#pragma once
// The cash windows: "Cash Deposit" (document 62, cash paid into a bank,
// with the notes and coins counted in a denomination grid and Up/Down
// browsing) and "Cash Withdraw" (63, cash drawn from a bank by cheque, no
// grid, no browsing). One bank account and one amount; the cash account is
// the other side.
//
// States: cleared (number boxes, New, Search, Cancel, Close), shown (also
// Edit, Delete, Print; read-only), new and editing (every input, Save).
#include "vouchers/CashVoucherEngine.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QWidget>
#include <optional>

class DateBox;
class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmCashVoucher : public QWidget {
    Q_OBJECT
public:
    // The voucher shown, 0 for none; the picker writes it.
    long lngFile1Id = 0;

    void ResetVoucher();
    void ShowVoucher();
    // A ledger line asks for a voucher while this window is open already.
    Q_INVOKABLE void ShowLookedUp(qlonglong file1Id);
    bool ValidateVoucher();
    void SaveVoucher();
    void cmdVchr_Click(int index);
    void cmdUp_Click() { navigate(true); }
    void cmdDown_Click() { navigate(false); }
    // Deposit: the denominations of the masters file, each counted 0.
    void FillNoteGrid();

    bool Saved() const { return saved_; }
    bool IsNew() const { return newFlag_; }

protected:
    explicit frmCashVoucher(bool deposit, QWidget* parent = nullptr);
    ~frmCashVoucher() override;

private:
    void buildControls();
    void enterNewState();
    void setIdleControls();
    bool prefixValidate();
    bool numberValidate();
    bool codeValidate();
    bool nameValidate();
    void setBank(long id);
    QString balanceText(long actId);
    void restoreStoredNumber();
    void PrintVoucher();

    // Denomination grid
    bool previewKey(QKeyEvent* ke);
    bool gridKey(QKeyEvent* ke);
    bool editorKey(QKeyEvent* ke);
    void EditGridCell(int key, const QString& text);
    void CalcRowAmount(int row, const QString& typed);
    void CalcTotal();
    bool isCoinsRow(int row) const;
    void addRow(const QString& note, double nos);

    // Navigation list (deposit)
    void navigate(bool up);
    void closeList() { series_.Close(); }

    const bool deposit_;
    const int docId_;
    vchr::Connections cn_;
    bool newFlag_ = false;
    bool saved_ = false;
    vwin::VoucherSeries series_;
    QString keptPrefix_, keptNumber_;
    QString readStamp_;   // the voucher as stored when shown (vchr::CashVoucherStamp)

    std::vector<QLineEdit*> txtDocNo;
    QPushButton *cmdUp = nullptr, *cmdDown = nullptr;
    DateBox* dtpDate = nullptr;
    QLineEdit* txtBnkCode = nullptr;
    QComboBox* cmbBnkName = nullptr;
    QLabel* lblBalance = nullptr;
    QLineEdit* txtAmt = nullptr;
    QLineEdit* txtChq = nullptr;
    FlexGrid* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QLabel* lblTotal = nullptr;
    QPlainTextEdit* txtRmk = nullptr;
    std::vector<QPushButton*> cmdVchr;
};

class frmCashDep : public frmCashVoucher {
    Q_OBJECT
public:
    explicit frmCashDep(QWidget* parent = nullptr) : frmCashVoucher(true, parent) {}
};

class frmCashWi : public frmCashVoucher {
    Q_OBJECT
public:
    explicit frmCashWi(QWidget* parent = nullptr) : frmCashVoucher(false, parent) {}
};
