#pragma once
// "Payment Voucher (WP)": money paid out of one cash or bank account (the
// header, credited) to the accounts of the lines (debited). A cheque number
// is issued once per bank account; a payment may pay a commission entry,
// whose amount then follows the voucher.
#include "vouchers/frmCashBankVoucher.h"

class frmPayVchrWP : public frmCashBankVoucher {
    Q_OBJECT
public:
    explicit frmPayVchrWP(QWidget* parent = nullptr);

    bool ValidateVoucher() override;
    bool ConfirmLinkedDelete() override;

protected:
    vchr::Protocol MakeProtocol() const override;
    vchr::Link ReadVoucherLink(long file1Id, int kind) override;
    void WarnLinkedEdit() override;

private:
    static Config PaymentConfig();
};
