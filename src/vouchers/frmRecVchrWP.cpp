/*
 * Receipt voucher window on the cash/bank voucher base. It adds a drawn-on bank code and name
 * pair, checked against bank master accounts. The bank's id is kept as the code box's tag, saved
 * as the voucher's DrawnBank, and cleared with the cheque fields, on reset and on a new voucher.
 * The constructor builds the bank controls before Load, then fills the bank list and reads the
 * company's print mode. PrintVoucher uses that mode to print through RptVoucherWP without showing
 * the dialog.
 */
#include "vouchers/frmRecVchrWP.h"

#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherLinks.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW(frmRecVchrWP);

frmGridVoucher::Config frmRecVchrWP::ReceiptConfig()
{
    Config c = CashBankConfig(QStringLiteral("frmRecVchrWP"), QStringLiteral("Receipt Voucher (WP)"), vchr::kReceipt, QStringLiteral("1"));
    c.savedMessage.clear();
    c.headerLabel = QStringLiteral("Received By Account :");
    c.lineNameHeading = QStringLiteral("Received from Account");
    c.noLineMessage = QStringLiteral("Enter atleast one credit transaction.");
    c.newWithoutQuestion = true;
    c.f12SaveAndPrint = true;
    c.saveAndPrintCaption = QStringLiteral("S&a&ve && Print (F12)");
    c.errorPrefix = QStringLiteral("In Saving");
    c.amountToNextLine = true;
    return c;
}

frmRecVchrWP::frmRecVchrWP(QWidget* parent) : frmCashBankVoucher(ReceiptConfig(), parent)
{
    auto* lblBnk = new QLabel(QStringLiteral("Drawn On Bank :"), this);
    kit::Name(lblBnk, QStringLiteral("lblBnk"));
    kit::Place(lblBnk, 6360, 1290, 1590, 255);
    lblBnk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBnkCode = new QLineEdit(this);
    kit::Name(txtBnkCode, QStringLiteral("txtBnkCode"));
    kit::Place(txtBnkCode, 7980, 1230, 900, 300);
    kit::DropApostrophe(txtBnkCode);
    cmbBnkName = new QComboBox(this);
    kit::Name(cmbBnkName, QStringLiteral("cmbBnkName"));
    kit::Place(cmbBnkName, 8940, 1230, 2700, 315);
    // The longer Save & Print caption gets the room between Print and Save.
    kit::Place(cmdVchr[5], 6450, 5400, 1800, 405);
    cmbBnkName->setEditable(true);
    cmbBnkName->setInsertPolicy(QComboBox::NoInsert);
    kit::DropApostrophe(cmbBnkName->lineEdit());
    // Tab runs from the cheque date through bank code and bank name into the grid.
    setTabOrder(dtpCheque, txtBnkCode);
    setTabOrder(txtBnkCode, cmbBnkName);
    setTabOrder(cmbBnkName, Fg);
    kit::OnValidate(txtBnkCode, [this] { return bankCodeValidate(); });
    kit::OnValidate(cmbBnkName, [this] { return bankNameValidate(); });
    Load();
    // Without a master connection, the bank list and the print mode are both skipped and
    // printMode_ stays 0.
    if (!cn_.mst) return;
    try {
        vwin::FillBankList(*cn_.mst, cmbBnkName);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Account lists): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    ReadPrintMode();
}

void frmRecVchrWP::ReadPrintMode()
{
    // Reset first, so a missing company-settings connection and a failed read both leave 0.
    printMode_ = 0;
    if (!Ctx().cnCompSet) return;
    try {
        printMode_ = vchr::ReadPrintMode(*Ctx().cnCompSet, Ctx().NewId);
    } catch (const db::Error&) {
        printMode_ = 0;   // no setting: the dialog lets the user choose
    }
}

void frmRecVchrWP::setBank(long id)
{
    // Shows the code and name for the id and stores the id as txtBnkCode's tag, which validation
    // and FillVoucher read.
    vwin::ShowBank(*cn_.mst, id, txtBnkCode, cmbBnkName);
}

bool frmRecVchrWP::bankCodeValidate()
{
    // A blank code is accepted and leaves the stored bank id as it was.
    if (txtBnkCode->text().trimmed().isEmpty()) return true;
    // By code a cash account is accepted too; the list offers banks only.
    const long id = vwin::BankByCode(*cn_.mst, txtBnkCode);
    // BankByCode has already shown its message and selected the text.
    if (id <= 0) return false;
    setBank(id);
    return true;
}

bool frmRecVchrWP::bankNameValidate()
{
    const QString name = cmbBnkName->currentText();
    // Clearing the name clears the code and both tags, so the bank counts as not entered.
    if (name.trimmed().isEmpty()) {
        kit::SetTag(txtBnkCode, QString());
        txtBnkCode->clear();
        kit::SetTag(cmbBnkName, QString());
        return true;
    }
    const long id = vwin::BankByName(*cn_.mst, name);
    if (id <= 0) return false;
    setBank(id);
    return true;
}

std::vector<QWidget*> frmRecVchrWP::chequeFields() const { return {txtChqNo, dtpCheque, txtBnkCode, cmbBnkName}; }

void frmRecVchrWP::clearBank()
{
    kit::SetTag(txtBnkCode, QString());
    txtBnkCode->clear();
    kit::SetTag(cmbBnkName, QString());
    cmbBnkName->setCurrentIndex(-1);
    cmbBnkName->setEditText(QString());
}

void frmRecVchrWP::clearChequeFields()
{
    frmCashBankVoucher::clearChequeFields();
    clearBank();
}

void frmRecVchrWP::OnShown(db::Recordset& file1Row)
{
    frmCashBankVoucher::OnShown(file1Row);
    // With no bank stored, only the code's tag is cleared here; the texts are left as they are.
    const long bank = static_cast<long>(file1Row["DrawnBank"].toLongLong());
    if (bank > 0) setBank(bank);
    else kit::SetTag(txtBnkCode, QString());
}

bool frmRecVchrWP::ValidateVoucher()
{
    if (!checkHeader()) return false;
    // A bank header needs a drawn-on bank; a cash header does not.
    if (isBankAccount() && kit::Tag(txtBnkCode).toLong() <= 0) {
        MsgBox(QStringLiteral("Enter Bank Name."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtBnkCode->setFocus();
        return false;
    }
    return checkLines(QStringLiteral("Enter atleast one credit transaction."), QStringLiteral("Validation Message"));
}

void frmRecVchrWP::FillVoucher(vchr::Voucher& v)
{
    frmCashBankVoucher::FillVoucher(v);
    // Taken from the tag rather than the text, so an empty tag gives 0, meaning no bank.
    v.drawnBank = kit::Tag(txtBnkCode).toLong();
}

vchr::Protocol frmRecVchrWP::MakeProtocol() const
{
    vchr::Protocol p = frmGridVoucher::MakeProtocol();
    p.onSave = [](db::Connection& trn, const vchr::Voucher& v, const vchr::Link& link) {
        vchr::ReceiptLinkOnSave(trn, v, link);
        return QString();
    };
    p.onDelete = vchr::ReceiptLinkOnDelete;
    return p;
}

vchr::Link frmRecVchrWP::ReadVoucherLink(long file1Id, int) { return vchr::ReadReceiptLink(*cn_.trn, file1Id); }

void frmRecVchrWP::WarnLinkedEdit()
{
    vwin::WarnLinkedEdit(link_.billNo);
}

bool frmRecVchrWP::ConfirmLinkedDelete()
{
    return vwin::ConfirmLinkedDelete(link_.billId, link_.billNo);
}

void frmRecVchrWP::PrintVoucher()
{
    // Set first, so both the base print and the report dialog work on receipts.
    Ctx().intRptDocId = vchr::kReceipt;
    if (printMode_ == 0) {
        frmGridVoucher::PrintVoucher();
        return;
    }
    // Modes above 3 print nothing, and so does a missing RptVoucherWP.
    if (printMode_ > 3 || !kit::IsRegistered(QStringLiteral("RptVoucherWP"))) return;
    // The dialog prints with the company's choice, without being shown.
    QWidget* d = kit::OpenWindow(QStringLiteral("RptVoucherWP"));
    if (!d) return;
    d->hide();
    // Mode 1 goes to screen and modes 2 and 3 go to printer; only mode 3 uses text mode. For
    // example, mode 2 checks optPrinter and optWinMode.
    const char* output = printMode_ == 1 ? "optScreen" : "optPrinter";
    const char* mode = printMode_ == 3 ? "optTextMode" : "optWinMode";
    for (const char* name : {output, mode})
        if (auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setChecked(true);
    // The dialog's CmdOk_Click slot is called by name. Option buttons that are not found keep
    // their own state.
    QMetaObject::invokeMethod(d, "CmdOk_Click");
    d->close();
}
