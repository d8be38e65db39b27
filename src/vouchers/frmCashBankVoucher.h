#pragma once
// The payment and receipt windows' common part: the header account is a
// cash or bank account, the amount is the grid total, and a bank account
// brings a cheque number and cheque date (a cash account empties them and
// dates them today).
#include "vouchers/frmGridVoucher.h"

class frmCashBankVoucher : public frmGridVoucher {
    Q_OBJECT
protected:
    explicit frmCashBankVoucher(const Config& config, QWidget* parent = nullptr);
    // What the payment and receipt share: a cash or bank header account on
    // a fixed side, the amount the grid total, each line account once.
    static Config CashBankConfig(const QString& name, const QString& caption, int docId, const QString& effect);

    // The fields a bank account opens (the receipt adds its drawn-on bank).
    virtual std::vector<QWidget*> chequeFields() const;
    // Empties the fields of a cash account and dates its cheque today.
    virtual void clearChequeFields();
    // Opens the cheque fields for a bank account, empties and closes them otherwise.
    void applyAccountType();
    // The cheque step of the checks: a bank account needs a cheque number; a
    // cash account saves none.
    bool checkCheque();
    // The header's checks of a save: the date kept inside the year, a pay-by
    // (or received-in) account chosen, and the cheque step.
    bool checkHeader();
    bool isBankAccount();

    void OnHeaderAccount(long actId) override;
    void OnShown(db::Recordset& file1Row) override;
    void OnEdit() override;
    void FillVoucher(vchr::Voucher& v) override;

    QLineEdit* txtChqNo = nullptr;
    DateBox* dtpCheque = nullptr;
};
