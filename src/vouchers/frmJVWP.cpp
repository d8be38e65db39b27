/*
 * Journal voucher window. It builds the grid voucher with the journal's settings and adds the
 * sales-bill link hooks to its save and delete protocol. When a voucher is tied to a sales bill,
 * editing it is refused or warned about, and deleting it must be confirmed.
 */
#include "vouchers/frmJVWP.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/ui_VoucherWindow.h"

REGISTER_WINDOW(frmJVWP);

namespace {
frmGridVoucher::Config journalConfig()
{
    frmGridVoucher::Config c;
    c.name = QStringLiteral("frmJVWP");
    c.caption = QStringLiteral("Journal Voucher (WP)");
    c.docId = vchr::kJournal;   // the other settings are the journal's by default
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
    // Only kind 5 is refused. Every other link kind, including no link at all, lets the edit go
    // on.
    if (link_.kind != 5) return true;
    MsgBox(QStringLiteral("Can't Edit. This voucher is entered from Sales Bill '") + link_.billNo + QStringLiteral("'"),
           vb::Critical, QStringLiteral("Edit Message"));
    return false;
}

void frmJVWP::WarnLinkedEdit()
{
    vwin::WarnLinkedEdit(link_.billNo);
}

bool frmJVWP::ConfirmLinkedDelete()
{
    return vwin::ConfirmLinkedDelete(link_.billId, link_.billNo);
}
