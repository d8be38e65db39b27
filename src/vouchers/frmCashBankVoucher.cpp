/*
 * The common part of the payment and receipt windows, built on frmGridVoucher. CashBankConfig sets
 * up the shared settings: a cash or bank header account on the caller's fixed side, no amount box,
 * and each line account used only once. The constructor adds a cheque number box and a cheque date
 * box. Whenever the header account changes or an edit begins, applyAccountType opens those boxes
 * for a bank account and empties them for any other account. On save, checkHeader runs first, then
 * FillVoucher copies the grid total and the cheque fields into the voucher.
 */
#include "vouchers/frmCashBankVoucher.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

frmGridVoucher::Config frmCashBankVoucher::CashBankConfig(const QString& name, const QString& caption, int docId, const QString& effect)
{
    Config c;
    c.name = name;
    c.caption = caption;
    c.docId = docId;
    // Only accounts whose group type is CASH or BANK can be chosen as the header account.
    c.headerTypeFilter = QStringLiteral("ActGrpType in ('CASH', 'BANK')");
    c.sideChosen = false;
    c.fixedEffect = effect;
    c.headerBillWise = false;
    c.amountBox = false;
    // The same account may not appear on two grid lines.
    c.uniqueLineAccounts = true;
    return c;
}

frmCashBankVoucher::frmCashBankVoucher(const Config& config, QWidget* parent) : frmGridVoucher(config, parent)
{
    auto* lblChq = new QLabel(QStringLiteral("Cheque No. :"), this);
    kit::Name(lblChq, QStringLiteral("lblChqNo"));
    kit::Place(lblChq, 760, 1290, 1260, 255);
    lblChq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtChqNo = new QLineEdit(this);
    kit::Name(txtChqNo, QStringLiteral("txtChqNo"));
    // The cheque row is laid out for the receipt's "Drawn On Bank :" beside the cheque date.
    kit::Place(txtChqNo, 2040, 1230, 1200, 300);
    txtChqNo->setMaxLength(15);   // any text: it is stored as a value
    auto* lblChqDate = new QLabel(QStringLiteral("Cheque Date :"), this);
    kit::Name(lblChqDate, QStringLiteral("lblChqDate"));
    kit::Place(lblChqDate, 3330, 1290, 1320, 255);
    dtpCheque = new DateBox(this);
    kit::Name(dtpCheque, QStringLiteral("dtpCheque"));
    kit::Place(dtpCheque, 4680, 1230, 1365, 315);
    // The longer account caption takes two lines beside the account boxes.
    lblAcc->setWordWrap(true);
    kit::Place(lblAcc, 120, 780, 1850, 450);
    // Tab moves from the account name to the cheque number, then the cheque date, then the grid.
    setTabOrder(cmbActName, txtChqNo);
    setTabOrder(txtChqNo, dtpCheque);
    setTabOrder(dtpCheque, Fg);
}

std::vector<QWidget*> frmCashBankVoucher::chequeFields() const { return {txtChqNo, dtpCheque}; }

// Both conditions are needed: with no header account chosen (id 0), the window counts as a cash
// window whatever group type is left behind.
bool frmCashBankVoucher::isBankAccount() { return headerActId() > 0 && headerGroupType() == QLatin1String("BANK"); }

void frmCashBankVoucher::clearChequeFields()
{
    txtChqNo->clear();
    // The date is reset to today, not emptied, so a cash voucher is saved with an empty cheque
    // number and today's cheque date.
    dtpCheque->setDate(QDate::currentDate());
}

void frmCashBankVoucher::applyAccountType()
{
    const bool bank = isBankAccount();
    // chequeFields is virtual, so any extra field a subclass adds is opened and closed together
    // with these two.
    for (QWidget* w : chequeFields()) w->setEnabled(bank);
    if (!bank) clearChequeFields();
}

void frmCashBankVoucher::OnHeaderAccount(long) { applyAccountType(); }

void frmCashBankVoucher::OnShown(db::Recordset& file1Row)
{
    txtChqNo->setText(file1Row["ChqNo"].toString());
    const QDate d = file1Row["ChqDate"].toDate();
    // A stored cheque date that is not valid leaves the box at whatever date it already shows.
    if (d.isValid()) dtpCheque->setDate(d);
}

void frmCashBankVoucher::OnEdit()
{
    applyAccountType();
    // This runs after applyAccountType has opened the fields, so a restricted edit ends with the
    // cheque fields shut even for a bank account.
    if (restricted_)
        for (QWidget* w : chequeFields()) w->setEnabled(false);
}

bool frmCashBankVoucher::checkCheque()
{
    // A cash account always passes this step, and its cheque fields are emptied here so that
    // FillVoucher saves no cheque for it.
    if (!isBankAccount()) {
        clearChequeFields();
        return true;
    }
    if (txtChqNo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Enter Cheque No."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtChqNo->setFocus();
        return false;
    }
    return true;
}

bool frmCashBankVoucher::checkHeader()
{
    // The date is pulled inside the financial year before any check, so the saved date is the
    // corrected one.
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    if (headerActId() <= 0) {
        MsgBox(QStringLiteral("Enter Account name."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtActCode->setFocus();
        return false;
    }
    return checkCheque();
}

void frmCashBankVoucher::FillVoucher(vchr::Voucher& v)
{
    // The amount is the grid total label read back as a number and rounded to two places. The link
    // id is always 0 for these vouchers.
    v.amount = Round2(Val(lblTotal->text()));
    v.chqNo = txtChqNo->text();
    v.chqDate = dtpCheque->date();
    v.linkId = 0;
}
