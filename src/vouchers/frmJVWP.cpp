#include "vouchers/frmJVWP.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"

REGISTER_WINDOW(frmJVWP);

namespace {
frmGridVoucher::Config journalConfig()
{
    frmGridVoucher::Config c;
    c.name = QStringLiteral("frmJVWP");
    c.caption = QStringLiteral("Journal Voucher (WP)");
    c.docId = vchr::kJournal;
    c.savedMessage = QStringLiteral("Voucher Saved.");
    c.headerTypeFilter = QStringLiteral("ActGrpType NOT in ('CASH')");
    c.sideChosen = true;
    c.headerBillWise = true;
    return c;
}
} // namespace

frmJVWP::frmJVWP(QWidget* parent) : frmGridVoucher(journalConfig(), parent) { Load(); }

vchr::Protocol frmJVWP::MakeProtocol() const
{
    vchr::Protocol p = frmGridVoucher::MakeProtocol();
    p.onSave = vchr::JournalLinkOnSave;
    p.onDelete = vchr::JournalLinkOnDelete;
    return p;
}

bool frmJVWP::EditAllowed()
{
    if (link_.kind != 5) return true;
    MsgBox(QStringLiteral("Can't Edit. This voucher is entered from Sales Bill '") + link_.billNo + QStringLiteral("'"),
           vb::Critical, QStringLiteral("Edit Message"));
    return false;
}

void frmJVWP::WarnLinkedEdit()
{
    MsgBox(QStringLiteral("This voucher is entered from Sales Bill '") + link_.billNo +
               QStringLiteral("' ; Editing this amount, will also change amount in Bill."),
           vb::Exclamation, QStringLiteral("Warning"));
}

bool frmJVWP::ConfirmLinkedDelete()
{
    if (link_.billId <= 0) return true;
    return MsgBox(QStringLiteral("This Voucher is entered from Sales Bill '") + link_.billNo +
                      QStringLiteral("' ; Deleting this will also change amount in Bill.\n Continue Process?"),
                  vb::YesNo | vb::Exclamation | vb::DefaultButton2, QStringLiteral("Warning")) == vb::Yes;
}
