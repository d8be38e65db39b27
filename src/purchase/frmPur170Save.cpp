// The purchase windows' save: the checks fed from the controls, the bill
// handed to the save engine (PurchaseSave.h), and the stored bill shown.
#include "purchase/PurchaseChecks.h"
#include "purchase/PurchaseSave.h"
#include "purchase/frmPur170.h"
#include "sales/TypedFigures.h"

#include "billing/RptWIPSales.h"
#include "common/Amounts.h"
#include "common/LibProc01.h"
#include "common/TextLayout.h"
#include "shell/AllowEdtDel.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace purchase;

// Copies the controls into a PurchaseCheckInput, runs the typed-figure checks and then the
// purchase checks, shows the first failure and moves the focus to it. Returns true only when
// neither set of checks failed.
bool frmPur170::ChkValidation()
{
    PurchaseCheckInput in;
    in.docId = trade::kPurchaseInvoice;
    in.second = !full();
    in.strict = bDocValid;
    in.gross = LblGross->text();
    in.net = LblNet->text();
    in.partyTag = kit::Tag(TxtParty);
    in.exGoodTag = kit::Tag(CboExGood);
    in.docNo = TxtDocNo->text();
    in.dcNo = TxtGRNNo->text();
    in.orderNo = TxtOrderNo->text();
    in.jobName = TxtJW->text();
    in.colour = TxtColor->text();
    in.lrNo = txtLRNo->text();
    // The chapter head comes from the combo in the full layout and from the text box in the
    // second.
    in.chapter = full() ? cmbChptNo->currentText() : TxtChptNo->text();
    in.vehNo = txtVehNo->text();
    in.dutyRate = txtDutyRate->text();
    in.remark = txtRmk->toPlainText();
    in.gridRows = Fg->Rows();
    // Column numbers depend on the layout; in the second layout, duty is read from the DutyVal
    // column and the amount from the Total column.
    const int nos = full() ? int(fgEX::kNos) : int(fgDCL::kNos), pack = full() ? int(fgEX::kPackId) : int(fgDCL::kPackId);
    const int duty = full() ? int(fgEX::kDuty) : int(fgDCL::kDutyVal), amount = full() ? int(fgEX::kAmount) : int(fgDCL::kTotal);
    // Row 0 is the heading and the last row is the empty entry row, so only rows 1 to Rows - 2 are
    // lines.
    for (int r = 1; r <= Fg->Rows() - 2; ++r)
        in.lines.push_back({Fg->TextMatrix(r, nos), Fg->TextMatrix(r, pack), Fg->TextMatrix(r, duty), Fg->TextMatrix(r, amount)});
    in.date = DTPDate->date();
    in.dueDate = DTPDueDate->date();
    in.billDate = DTPBillDate->date();
    in.billNo = TxtBillNo->text();
    in.spId = bNewBill ? 0 : lngTrnId;
    // Figures too large for their boxes first: nothing further is read from them.
    std::optional<sales::BillCheckFailure> f = sales::TypedFigureFailure(in, TxtDueDays->text(), QStringLiteral("TxtDocNo"),
                                                                       QStringLiteral("TxtDueDays"));
    // The purchase checks, run on the transaction connection, are reached only when no typed
    // figure failed.
    if (!f) f = purchase::ChkValidation(in, *Ctx().cnTrn);
    // In the second layout the date boxes take in.date and in.billDate back, whether or not a
    // check failed.
    if (in.second) {
        DTPBillDate->setDate(in.billDate);
        DTPDate->setDate(in.date);
    }
    if (!f) return true;
    MsgBox(f->message, f->style, f->title);
    // Focus moves only when the failure names a control found in this window; a failed line first
    // moves the grid to its row, keeping the current column or using column 2 when there is none.
    if (QWidget* w = f->focus.isEmpty() ? nullptr : kit::Find(this, f->focus)) {
        if (f->row > 0) Fg->setCurrentCell(f->row, Fg->currentColumn() < 0 ? 2 : Fg->currentColumn());
        w->setFocus();
    }
    return false;
}

// Builds the document to save from the window. A new bill has SPId 0; an existing one also carries
// the stamp it was shown with.
sales::SaleDoc frmPur170::billFromWindow() const
{
    sales::SaleDoc d;
    d.DocId = trade::kPurchaseInvoice;
    d.SPId = bNewBill ? 0 : lngTrnId;
    if (d.SPId > 0) d.asRead = shownStamp_;
    d.AgQDefId = lngAgQDefId;
    d.Net = Val(LblNet->text());
    d.DueDate = DTPDueDate->date();
    sales::SaleHeader& h = d.hdr;
    // Reads a footer charge box by name; a name with no box gives 0.
    auto num = [this](const QString& name) { return charge_.contains(name) ? Val(charge_.value(name)->text()) : 0.0; };
    h.DocPref = TxtDocPrefix->text();
    h.DocNo = static_cast<long long>(Val(TxtDocNo->text()));
    h.DocDate = DTPDate->date();
    h.Act1Id = static_cast<long>(Val(kit::Tag(TxtParty)));
    h.NatRmvId = static_cast<long>(Val(kit::Tag(CboExGood)));
    h.IdMark1 = TxtJW->text();
    h.IdMark2 = TxtColor->text();
    h.DueDays = TxtDueDays->text();
    // The goods note sits in LRNo (full) or DcNo (second); the other pair the challan or the lorry receipt.
    (full() ? h.LRNo : h.DcNo) = TxtGRNNo->text();
    (full() ? h.LRDate : h.DcDate) = DTPGRNDate->date();
    (full() ? h.DcNo : h.LRNo) = txtLRNo->text();
    (full() ? h.DcDate : h.LRDate) = DTPLRDate->date();
    h.PONo = TxtOrderNo->text();
    h.PODate = DTPOrderDate->date();
    h.Destination = TxtDestination->text();
    h.BillNo = TxtBillNo->text();
    h.BillDate = DTPBillDate->date();
    // Issue and removal are both stamped with today's date at 00:00.
    h.IssDate = h.RemvDate = QDate::currentDate();
    h.IssTime = h.RemvTime = QStringLiteral("00:00");
    PutFooterCharges(h, num, full());
    h.ExcRate = Val(txtDutyRate->text());
    h.ExcVal = Val(lblExcVal->text());
    h.TransIns = Val(txtTransIns->text());
    h.RoundUp = Val(TxtRound->text());
    h.DocRmk = txtRmk->toPlainText();
    h.VehNo = txtVehNo->text();
    h.TPTName = TxtTnpt->text();
    // A ticked "Don't Update Stock" is stored as "2" and an unticked one as "1".
    h.UpStk = ChkUpStk->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    h.SttsId = strSttsId;
    h.DCGRN = static_cast<long>(Val(kit::Tag(TxtGRNNo)));
    if (full()) {
        h.TermsDelevary = cmbChptNo->currentText();
        h.STaxType = CmbSTaxType->currentIndex() >= 0 ? static_cast<int>(kit::ItemData(CmbSTaxType, CmbSTaxType->currentIndex())) : 0;
        const long type = cmbBillType->currentIndex() >= 0 ? static_cast<long>(kit::ItemData(cmbBillType, cmbBillType->currentIndex())) : 0;
        // Only the first digit of the bill type's item data is kept: 35 gives "3", while no
        // selection or a value of 0 or less gives "0".
        h.BillType = type > 0 ? QString::number(type).left(1) : QStringLiteral("0");
    } else {
        h.TermsDelevary = TxtChptNo->text();
        h.STaxType = CboTax->currentIndex() >= 0 ? static_cast<int>(kit::ItemData(CboTax, CboTax->currentIndex())) : 0;
    }
    // Lines are taken from the grid through bill_'s column map for the current layout.
    d.lines = GridLines(*cells_, bill_->Map(), full());
    return d;
}

void frmPur170::CmdSave_Click()
{
    // Cleared first so that CmdsavePrint_Click prints only when this save succeeds.
    bSaved = false;
    grid_->HideEditors();
    // A saved bill on show changes only through Edit (which asks for the password).
    if (!bNewBill && !bEditing) {
        if (lngTrnId > 0)
            MsgBox(QStringLiteral("This bill is saved. Press Edit to change it."), vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    if (!ChkValidation()) return;
    // The typed prefix, number and newness are captured before the window is reset, so they can be
    // compared with the number the save used; non-numeric text reads as 0.
    const QString typedPrefix = TxtDocPrefix->text();
    const long long typedNo = TxtDocNo->text().trimmed().toLongLong();
    const bool wasNew = bNewBill;
    TDSBlock tds;
    // Only the full layout passes its eight TDS fields; the second layout passes an empty block.
    if (full())
        for (int i = 0; i < 8; ++i) tds.f[static_cast<size_t>(i)] = tds_[i]->text();
    const QDate date = DTPDate->date();
    const sales::SaleSaveOutcome o = SavePurchase(sales::SharedTradeConnections(), billFromWindow(),
                                                  full() ? purchase::Layout::Full : purchase::Layout::Second, tds);
    // The full layout's dates default to the last bill it got past the checks.
    if (full()) Ctx().dtLastDocDate = date;
    // On any status other than Saved the window is left as it was.
    if (o.status != sales::SaleSaveStatus::Saved) return;
    bSaved = true;
    // The bill id and the net amount in words (rounded to two decimals) go into the work context,
    // where CmdsavePrint_Click reads them.
    Ctx().lngPrnTrnId = o.spId;
    Ctx().strAmtWords = AmtToWords(Round2(Val(LblNet->text())), 0);
    // The window reset and the bill shown as stored, locked until Edit.
    lngTemp = o.spId;
    ClearLockControls(this);
    ClearControls(this);
    NewDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setFocus();
    lngTrnId = lngTemp;
    // If the stored bill cannot be shown, the method stops before printing is enabled.
    if (!showSaved(lngTrnId)) return;
    rsBrowse.Close();
    CmdPrint->setEnabled(true);
    // The number goes on the printed bill: one taken meanwhile is told.
    if (wasNew && o.docNo > 0 && o.docNo != typedNo)
        MsgBox(QStringLiteral("Bill No. %1%2 was taken meanwhile: saved as No. %1%3.").arg(typedPrefix.trimmed()).arg(typedNo).arg(o.docNo),
               vb::Information, QStringLiteral("Purchase Invoice"));
}

// The dialog puts the document id, bill and words of the request into the
// work context itself.
void frmPur170::openPrintDialog(long spId, const QString& amtWords)
{
    // The print request carries the document id, the bill, the words and the net, gross and excise
    // figures read from the window.
    print_ = {trade::kPurchaseInvoice, spId, amtWords, Val(LblNet->text()), Val(LblGross->text()), Val(lblExcVal->text())};
    RptWIPSales::ShowFor(print_, this);
}

void frmPur170::CmdsavePrint_Click()
{
    CmdSave_Click();
    // Opens the print dialog only after a successful save, using the id and words that the save
    // put into the work context.
    if (bSaved) openPrintDialog(Ctx().lngPrnTrnId, Ctx().strAmtWords);
}

void frmPur170::CmdPrint_Click()
{
    // Without a shown bill id there is nothing to print.
    if (lngTrnId <= 0) return;
    restoreShownNumber();
    openPrintDialog(lngTrnId, AmtToWords(Round2(Val(LblNet->text())), 0));
}

// Gates run in order: status "2", MadeHere, a consumed bill whose link definition forbids editing,
// then AllowEdtDel for the guard date. Any one that fails leaves the bill locked.
void frmPur170::CmdEdit_Click()
{
    if (strSttsId == QLatin1String("2")) {
        MsgBox(QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.") + QLatin1Char('\n') +
                   QStringLiteral("Instead Delete & Add New document."),
               vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    if (!MadeHere()) return;
    const bool consumed = sales::DocConsumed(*Ctx().cnTrn, lngTrnId);
    if (consumed && sales::LinkForbids(*Ctx().cnMst2, Ctx().NewId, trade::kPurchaseInvoice, false)) {
        MsgBox(QStringLiteral("In Link defination it is defined that it can not be Edited."), vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    if (!AllowEdtDel(Ctx().UserId, guardDate())) return;
    rsBrowse.Close();
    EnableControls(this);
    // While editing, navigation, the other commands, the number boxes and the link button stay
    // disabled, so the bill keeps its number and links.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUp, cmdDown, CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, TxtDocPrefix, TxtDocNo,
                                                      CmdLink})
        w->setEnabled(false);
    grid_->HideEditors();
    TxtDueDays->setFocus(Qt::OtherFocusReason);
    // A consumed base keeps its party (and, in the second layout, its one date: receipt and bill).
    if (consumed) {
        TxtParty->setEnabled(false);
        CboParty->setEnabled(false);
        if (!full())
            for (DateBox* d : {DTPDate, DTPBillDate}) d->setEnabled(false);
    }
    // bEditing, together with bNewBill being false, is what lets CmdSave_Click save an existing
    // bill.
    bNewBill = false;
    bEditing = true;
    restoreShownNumber();
}

void frmPur170::CmdDelete_Click()
{
    // Permission is checked first, then the links, then the person's confirmation; only after all
    // three does the delete run.
    if (!AllowEdtDel(Ctx().UserId, guardDate())) return;
    restoreShownNumber();
    const sales::TradeConnections cn = sales::SharedTradeConnections();
    if (!sales::CheckDelLink(cn, lngTrnId, trade::kPurchaseInvoice)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the bill?"), vb::YesNo | vb::Question) != vb::Yes) return;
    // Deleted as the layout that saved it: a bill with a TDS block loses its journal with it.
    if (!DeletePurchase(cn, lngTrnId, bMadeFull ? purchase::Layout::Full : purchase::Layout::Second, shownStamp_)) return;
    ClearControls(this);
    ClearLockControls(this);
    // With the id cleared, CmdPrint_Click does nothing until another bill is shown.
    lngTrnId = 0;
    NewDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setFocus();
    // An open browse list is requeried to drop the deleted bill; if the query fails, the list is
    // closed instead.
    if (rsBrowse.IsOpen()) {
        try {
            rsBrowse.Requery(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId);
        } catch (const db::Error&) {
            rsBrowse.Close();
        }
    }
}
