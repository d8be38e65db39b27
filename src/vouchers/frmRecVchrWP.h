#pragma once
// "Receipt Voucher (WP)": money received into one cash or bank account (the
// header, debited) from the accounts of the lines (credited), built for fast
// entry: a free number opens a new voucher at once, a save says nothing, F12
// saves and prints, and the company's print mode decides how it prints. A
// receipt tied to a sales bill keeps the bill's amount received in step.
#include "vouchers/frmCashBankVoucher.h"

class frmRecVchrWP : public frmCashBankVoucher {
    Q_OBJECT
public:
    explicit frmRecVchrWP(QWidget* parent = nullptr);

    bool ValidateVoucher() override;
    bool ConfirmLinkedDelete() override;
    int PrintMode() const { return printMode_; }

protected:
    vchr::Protocol MakeProtocol() const override;
    vchr::Link ReadVoucherLink(long file1Id, int kind) override;
    void WarnLinkedEdit() override;
    void OnShown(db::Recordset& file1Row) override;
    void FillVoucher(vchr::Voucher& v) override;
    void PrintVoucher() override;
    std::vector<QWidget*> chequeFields() const override;
    void clearChequeFields() override;
    void OnReset() override { clearBank(); }
    void OnNewState() override { clearBank(); }

private:
    static Config ReceiptConfig();
    void ReadPrintMode();
    bool bankCodeValidate();
    bool bankNameValidate();
    void setBank(long id);
    void clearBank();

    QLineEdit* txtBnkCode = nullptr;
    QComboBox* cmbBnkName = nullptr;
    int printMode_ = 0;
};
