/*
 * Payment voucher window on the cash/bank voucher base. Its config credits the header (effect "2")
 * and sets the payment captions. Validation runs in order: it moves the date into the year, checks
 * the cheque number against earlier issues, then checks the account, the cheque fields and the
 * lines. The save protocol checks the cheque again inside the transaction before recording the
 * payment links. A voucher linked to a commission entry or another document gets a warning on edit
 * and a question before delete.
 */
#include "vouchers/frmPayVchrWP.h"

#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherLinks.h"

#include <QComboBox>
#include <QLineEdit>

REGISTER_WINDOW(frmPayVchrWP);

frmGridVoucher::Config frmPayVchrWP::PaymentConfig()
{
    Config c = CashBankConfig(QStringLiteral("frmPayVchrWP"), QStringLiteral("Payment Voucher (WP)"), vchr::kPayment, QStringLiteral("2"));
    c.headerLabel = QStringLiteral("Pay By Account :");
    c.lineNameHeading = QStringLiteral("Paid to");
    c.noLineMessage = QStringLiteral("Enter atleast one debit transaction.");
    return c;
}

frmPayVchrWP::frmPayVchrWP(QWidget* parent) : frmCashBankVoucher(PaymentConfig(), parent) { Load(); }

vchr::Link frmPayVchrWP::ReadVoucherLink(long file1Id, int) { return vchr::ReadPaymentLink(*cn_.trn, file1Id); }

bool frmPayVchrWP::ValidateVoucher()
{
    // Runs before any check, so the date shown is moved even when a later check fails.
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    // A new voucher passes 0 for its own id and an edited one passes lngFile1Id. An empty message
    // means the cheque check passed.
    const QString issued = vchr::ChequeIssuedMessage(*cn_.trn, headerActId(), txtChqNo->text(), newFlag_ ? 0 : lngFile1Id,
                                                     cmbActName->currentText());
    if (!issued.isEmpty()) {
        MsgBox(issued, vb::Exclamation, QStringLiteral("Cheque already issued"));
        return false;
    }
    if (headerActId() <= 0) {
        MsgBox(QStringLiteral("Enter Account name."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtActCode->setFocus();
        return false;
    }
    if (!checkCheque()) return false;
    return checkLines(QStringLiteral("Enter atleast one debit transaction."), QStringLiteral("Validation Message"));
}

vchr::Protocol frmPayVchrWP::MakeProtocol() const
{
    vchr::Protocol p = frmGridVoucher::MakeProtocol();
    p.refusalTitle = QStringLiteral("Cheque already issued");
    // The cheque is looked at again inside the transaction: another user may
    // have issued it since the checks ran.
    const QString bankName = cmbActName->currentText();
    p.onSave = [bankName](db::Connection& trn, const vchr::Voucher& v, const vchr::Link& link) {
        const QString issued = vchr::ChequeIssuedMessage(trn, v.actId, v.chqNo, v.file1Id, bankName);
        if (!issued.isEmpty()) return issued;
        vchr::PaymentLinkOnSave(trn, v, link);
        return QString();
    };
    p.onDelete = vchr::PaymentLinkOnDelete;
    return p;
}

void frmPayVchrWP::WarnLinkedEdit()
{
    if (link_.mdlId != vchr::kCommissionModule) return;
    MsgBox(QStringLiteral("This Voucher is entered from Commission entry of date '") + link_.srcDate +
               QStringLiteral("' ; Editing this amount, will also change amount in Bill."),
           vb::Exclamation, QStringLiteral("Warning"));
}

bool frmPayVchrWP::ConfirmLinkedDelete()
{
    // A voucher with no linked bill id is deleted without asking.
    if (link_.billId <= 0) return true;
    const QString text =
        link_.mdlId == vchr::kCommissionModule
            ? QStringLiteral("This Voucher is entered from Commission of Date '") + link_.srcDate +
                  QStringLiteral("' ; Deleting this will also delete commission entry.")
            : QStringLiteral("This Voucher was made by another document; deleting it removes its link to that document, "
                             "which is not changed otherwise.");
    // DefaultButton2 makes No the default, so a stray Enter does not delete. Only an explicit Yes
    // returns true.
    return MsgBox(text + QStringLiteral("\n Continue Process?"), vb::YesNo | vb::Exclamation | vb::DefaultButton2,
                  QStringLiteral("Warning")) == vb::Yes;
}
