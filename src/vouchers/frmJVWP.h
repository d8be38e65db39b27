#pragma once
// "Journal Voucher (WP)": one header account, debited or credited as the
// user chooses, against contra lines. A journal voucher may be tied to a
// sales bill (kinds 3 and 4 follow the bill's surcharge, 5 was made by it).
#include "vouchers/frmGridVoucher.h"

class frmJVWP : public frmGridVoucher {
    Q_OBJECT
public:
    explicit frmJVWP(QWidget* parent = nullptr);

    bool ConfirmLinkedDelete() override;

protected:
    vchr::Protocol MakeProtocol() const override;
    bool EditAllowed() override;
    void WarnLinkedEdit() override;
};
