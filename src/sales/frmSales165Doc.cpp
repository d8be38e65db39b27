// frmSales165: the invoice as a saved document. Numbering (the next number
// of a prefix, a typed number opening its invoice or starting a new one),
// Search through the document picker, the Up and Down arrows, Edit, the
// display of a saved invoice, the checks before saving, Save, Save &
// Print, Delete and Print.
#include "sales/frmSales165.h"

#include "billing/RptSales.h"
#include "billing/RptWIPSales.h"
#include "accounts/FrmBilAdjDoc.h"
#include "billing/frmSearchDoc.h"
#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "common/LibProc01.h"
#include "common/QAUtil01.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/BillChecks.h"
#include "sales/TradeTables.h"
#include "sales/TypedFigures.h"
#include "sales/ui_LineGrid.h"
#include "shell/AllowEdtDel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimeEdit>

using namespace sales;

namespace {

// Switches a group of controls on or off in one call; each pointer is used as given, so every
// entry must be a control that was built.
void enable(std::initializer_list<QWidget*> ws, bool on)
{
    for (QWidget* w : ws) w->setEnabled(on);
}

// A combo shows an account's name: its item when listed, else the text.
void showName(QComboBox* box, long id, const QString& name)
{
    // An id of 0 or less never matches an item. The box is then left with no current item and the
    // stored name is typed in, so a name with no listed item still shows. For example, id 42
    // listed at index 3 selects item 3, while id 0 with the name "X" shows X with nothing
    // selected.
    const int i = id > 0 ? box->findData(static_cast<long long>(id)) : -1;
    if (i >= 0) {
        box->setCurrentIndex(i);
    } else {
        box->setCurrentIndex(-1);
        box->setEditText(name);
    }
}

void showText(QComboBox* box, const QString& text)
{
    // An empty text selects nothing rather than searching the list. A text that is not listed is
    // shown as edit text with no current item.
    const int i = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(i);
    if (i < 0) box->setEditText(text);
}

// Ids of 0 or less become an empty tag, so a missing account leaves the box's tag blank; id 7
// gives the tag "7".
QString tagOf(long id) { return id > 0 ? QString::number(id) : QString(); }

QTime timeOf(const QString& hhmm)
{
    // Stored times are read as hh:mm after trimming, so " 09:30" gives 9:30. Anything not of that
    // form shows as midnight rather than as an invalid time.
    const QTime t = QTime::fromString(hhmm.trimmed(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

} // namespace

// Each document button is wired to its click handler with the window as context, so the
// connections end when the window goes.
void frmSales165::connectDocHandlers()
{
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdsavePrint, &QPushButton::clicked, this, [this] { CmdsavePrint_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
}

// ------------------------------------------------------------------ numbering

bool frmSales165::TxtDocPrefix_Validate()
{
    // A new prefix starts a different numbering, so the browse series is closed. With a
    // transaction connection, the next free number of this document and prefix is written into the
    // number box. The check never refuses.
    rsBrowse.Close();
    if (Ctx().cnTrn)
        txtDocNo->setText(QString::number(trade::NextDocNo(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, docId_, TxtDocPrefix->text())));
    return true;
}

bool frmSales165::txtDocNo_Validate()
{
    // A cleared number empties the whole invoice, prefix included. The first grid row is numbered
    // "1" again, so a blank invoice still shows one numbered line.
    if (txtDocNo->text().isEmpty()) {
        TxtDocPrefix->clear();
        ClearControls(this);
        Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
        ClearDoc();
        return true;
    }
    // Without a transaction connection, the number is accepted without any look-up.
    if (!Ctx().cnTrn) return true;
    // DocNoProblem returns a message for a number that cannot be used. The boxes go back to the
    // shown invoice's stored number, if one is on screen, and false keeps the user on the box.
    if (const QString p = DocNoProblem(txtDocNo->text()); !p.isEmpty()) {
        MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
        if (lngTrnId > 0) restoreStoredNumber();
        return false;
    }
    // The trimmed number is looked up by document, prefix and number across the NewId and OldId
    // ranges.
    const long long number = txtDocNo->text().trimmed().toLongLong();
    const long found = static_cast<long>(trade::FindDocument(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, docId_, TxtDocPrefix->text(), number));
    // An existing invoice is shown for viewing. Edit, Delete and Search are enabled; Print is left
    // as ShowDoc set it.
    if (found > 0) {
        CmdEdit->setEnabled(true);
        ShowDoc(found);
        enable({CmdDelete, CmdSearch}, true);
        return true;
    }
    // When the user answers No, nothing new starts. False sends CmdNew_Click back to the number
    // box.
    if (MsgBox(QStringLiteral("Do you want to add new Sales bill?"), vb::YesNo | vb::Question, QStringLiteral("Question")) != vb::Yes) {
        // 161 always reads the boxes back: with no invoice on screen they empty.
        if (lngTrnId > 0 || is161()) restoreStoredNumber();
        blnNewDoc = false;
        return false;
    }
    // When the user answers Yes, the prefix is kept before ClearControls empties it. The number is
    // written back as parsed, so " 007" becomes "7", and then New mode begins.
    rsBrowse.Close();
    const QString prefix = TxtDocPrefix->text();
    EnableControls(this);
    ClearControls(this);
    ClearDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setText(prefix);
    txtDocNo->setText(QString::number(number));
    BeginNewDoc();
    return true;
}

// New runs the prefix check, which fills in the next number. It then runs the same check as a
// typed number, so an unused number asks whether to add the bill. Focus returns to the number box
// when the user refuses.
void frmSales165::CmdNew_Click()
{
    if (!TxtDocPrefix_Validate()) return;
    if (!txtDocNo_Validate()) txtDocNo->setFocus();
}

// There are three outcomes. For 161 with nothing on screen, both boxes are cleared. With no
// invoice on screen or no connection, the boxes are left as they are. Otherwise the stored number
// and prefix of lngTrnId are read back.
void frmSales165::restoreStoredNumber()
{
    if (lngTrnId <= 0 && is161()) {
        txtDocNo->clear();
        TxtDocPrefix->clear();
        return;
    }
    if (lngTrnId <= 0 || !Ctx().cnTrn) return;
    // A bill another user deleted keeps the number shown: the save or delete
    // that follows says it is gone.
    db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT DocNo, DocPref FROM SP WHERE SPId = ?"), {lngTrnId});
    // If the row is gone, the number shown stays.
    if (rs.eof()) return;
    txtDocNo->setText(QString::number(rs["DocNo"].toLongLong()));
    TxtDocPrefix->setText(rs["DocPref"].toString());
}

// The boxes are first matched to the shown invoice and any new entry is abandoned. For 165, a
// cancelled pick shows lngTrnId again. If nothing was on screen, ShowDoc fails, the number is
// cleared and focus goes to the prefix.
void frmSales165::CmdSearch_Click()
{
    if (lngTrnId > 0 || is161()) restoreStoredNumber();
    blnNewDoc = false;
    const long chosen = frmSearchDoc::Pick(docId_, this);
    // 161: no invoice picked, nothing further.
    if (chosen <= 0 && is161()) return;
    if (chosen > 0) lngTrnId = chosen;
    if (!ShowDoc(lngTrnId)) {
        txtDocNo->clear();
        TxtDocPrefix->setFocus();
        return;
    }
    CmdEdit->setEnabled(true);
    rsBrowse.Close();
    enable({CmdDelete, CmdPrint}, true);
}

// Walk takes the prefix and number shown. It returns a negative value when there is nothing to do,
// 0 when there are no records, and otherwise the SPId to show.
void frmSales165::browse(bool up)
{
    const long id = rsBrowse.Walk(up, TxtDocPrefix->text(), txtDocNo->text());
    if (id < 0) return;
    if (id == 0) {
        // "No records": the boxes cleared, what is enabled unchanged.
        ClearControls(this);
        Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
        ClearDoc();
        return;
    }
    CmdEdit->setEnabled(true);
    ShowDoc(id);
    enable({CmdDelete, CmdPrint}, true);
}

void frmSales165::cmdUp_Click() { browse(true); }
void frmSales165::cmdDown_Click() { browse(false); }

// ------------------------------------------------------------------ showing

bool frmSales165::ShowDoc(long spId)
{
    // This returns false, with the screen untouched, for an id of 0 or less, a missing connection,
    // or an invoice not found.
    if (spId <= 0 || !Ctx().cnTrn || !Ctx().cnMst2) return false;
    const SavedSale doc = ReadSavedSale(*Ctx().cnTrn, *Ctx().cnMst2, spId, docId_, Ctx().NewId, Ctx().OldId);
    if (!doc.found) return false;
    DispBill(doc);
    return true;
}

// ShowBill: the saved invoice as stored; nothing is calculated. A column
// without a value shows empty (a date without one the invoice's date).
void frmSales165::DispBill(const SavedSale& doc)
{
    // The gross and net labels are cleared first. The held rows, the stamp and lngTrnId are all
    // taken from the read document before any control is filled.
    const SaleHeader& h = doc.hdr;
    LblGross->clear();
    LblNet->clear();
    rows_ = doc.rows;
    shownStamp_ = doc.stamp;
    lngTrnId = doc.spId;
    // A stored date that is invalid shows as the invoice's own date; for example, an invoice with
    // no LR date shows its document date there.
    auto date = [&h](const QDate& d) { return d.isValid() ? d : h.DocDate; };

    TxtDocPrefix->setText(h.DocPref);
    txtDocNo->setText(QString::number(h.DocNo));
    dtpDate->setDate(date(h.DocDate));
    // The due date first: its change writes the days, which then show as stored.
    DTPDueDate->setDate(date(h.DocDate).addDays(static_cast<qint64>(Val(h.DueDays))));
    TxtDueDays->setText(h.DueDays);
    TxtParty->setText(doc.partyCode);
    kit::SetTag(TxtParty, tagOf(h.Act1Id));
    showName(CboParty, h.Act1Id, doc.partyName);
    ShowAddress(h.Act1Id);
    TxtCnge->setText(doc.cngeeCode);
    kit::SetTag(TxtCnge, tagOf(h.CNTId));
    showName(CboCnge, h.CNTId, doc.cngeeName);
    TxtCustCode->setText(doc.custCode);
    kit::SetTag(TxtCustCode, tagOf(h.CustId));
    showName(CboCustName, h.CustId, doc.custName);
    if (is161()) {
        // SP.NatRmvId holds the nature of removal; no column holds the excisable goods.
        kit::SetTag(cmbRmvNature, tagOf(h.NatRmvId));
        showName(cmbRmvNature, h.NatRmvId, doc.natRmvName);
        kit::SetTag(cmbCngeeCat, tagOf(h.CatId));
        showName(cmbCngeeCat, h.CatId, doc.cngeeCatName);
        kit::SetTag(CboExGood, QStringLiteral("0"));
        showName(CboExGood, 0, QString());
        TxtChptNo->setText(h.TermsDelevary);
        TxtTnpt->setText(h.TPTName);
        TxtFrieghtValue->setText(FormatAmt(h.FreightVal));
        const QString freight = h.FreightType.trimmed();
        // The stored freight type "1" selects the first item and "2" selects the second; anything
        // else shows no item and empty text. DocFromScreen turns "To Pay" and "Paid" back into "1"
        // and "2".
        CmbFrieghtType->setCurrentIndex(freight == QLatin1String("1") ? 0 : freight == QLatin1String("2") ? 1 : -1);
        if (CmbFrieghtType->currentIndex() < 0) CmbFrieghtType->setEditText(QString());
    } else {
        // For 165, the NatRmvId column carries the excisable goods' id, and DocFromScreen writes
        // it back from CboExGood's tag.
        kit::SetTag(CboExGood, tagOf(h.NatRmvId));
        showName(CboExGood, h.NatRmvId, doc.exGoodName);
        showText(cmbChptNo, h.TermsDelevary);
        showText(cboTrpt, h.TPTName);
    }
    TxtJW->setText(h.IdMark1);
    TxtColor->setText(h.IdMark2);
    TxtDestination->setText(h.Destination);
    TxtDcNo->setText(h.DcNo);
    kit::SetTag(TxtDcNo, tagOf(h.DCGRN));
    DTPDCDate->setDate(date(h.DcDate));
    TxtOrderNo->setText(h.PONo);
    DTPOrderDate->setDate(date(h.PODate));
    txtLRNo->setText(h.LRNo);
    DTPLRDate->setDate(date(h.LRDate));
    txtVehNo->setText(h.VehNo);
    DTPRemDate->setDate(date(h.RemvDate));
    DTPRemTime->setTime(timeOf(h.RemvTime));
    DTPIssDate->setDate(date(h.IssDate));
    DTPIssTime->setTime(timeOf(h.IssTime));
    if (txtAddRmk) txtAddRmk->setText(h.Ext3);
    SelectComboItem(CmbSTaxType, h.STaxType, QString());

    // Each footer box code is paired with its stored figure and filled in the loop below. The
    // excise duty and ET boxes are kept out because they depend on the excise setting.
    const std::pair<int, double> charges[] = {
        {kDiscRate, h.DiscRate}, {kSTaxRate, h.STaxRate}, {kAORate, h.AddOthRate}, {kSurRate, h.SurRate},
        {kPackRate, h.PackChrgRate}, {kTOTRate, h.TOTRate}, {kDiscVal, h.DiscVal}, {kSTaxVal, h.STaxVal},
        {kAOVal, h.AddOthVal}, {kSurVal, h.SurVal}, {kPackVal, h.PackChrgVal}, {kTOTVal, h.TOTVal}};
    // Excise is on unless intNoExcise is 1. With excise off, the duty, ET figures and excise value
    // show as 0. The screen then differs from the stored invoice until it is saved again, which is
    // why stored excise above 0 is warned about.
    const bool excise = bill_->opt.intNoExcise != 1;
    if (!excise && h.ExcVal > 0)
        MsgBox(QStringLiteral("This invoice was saved with excise duty, now your setting is without excise duty.") + QLatin1Char('\n') +
                   QStringLiteral("You must edit and save this invoice to correct this invoice."),
               vb::Exclamation, QStringLiteral("You must resave"));
    txtDutyRate->setText(FormatAmt(excise ? h.ExcRate : 0));
    txtCharge[kETRate]->setText(FormatAmt(excise ? h.ETRate : 0));
    txtCharge[kETVal]->setText(FormatAmt(excise ? h.ETVal : 0));
    lblExcVal->setText(FormatAmt(excise ? h.ExcVal : 0));
    for (const auto& [code, value] : charges) txtCharge[code]->setText(FormatAmt(value));
    TxtRound->setText(FormatAmt(h.RoundUp));
    txtRmk->setText(h.DocRmk);
    txtTransIns->setText(FormatAmt(h.TransIns));
    if (txtTaxOn) txtTaxOn->setText(FormatAmt(h.AmtRct));
    // UpStk "2" ticks the box; DocFromScreen writes "2" or "1" back.
    ChkUpStk->setChecked(h.UpStk.trimmed() == QLatin1String("2"));

    // A blank status reads as "1". Status "2" marks the invoice as linked, and CmdEdit_Click
    // refuses to edit it.
    strSttsId = h.SttsId.trimmed().isEmpty() ? QStringLiteral("1") : h.SttsId.trimmed();
    blnLinked = strSttsId == QLatin1String("2");
    setWindowTitle(blnLinked ? QStringLiteral("Sales Invoice   (Linked)") : QStringLiteral("Sales Invoice"));
    lngLnkTrn1Id = doc.rows.lnkTrn1Id;
    // lngSavedPartyId keeps the party as stored, while lngPartyId may later follow the screen.
    lngSavedPartyId = lngPartyId = h.Act1Id;

    FillGridFromDoc(doc);
    Fg->horizontalScrollBar()->setValue(0);   // the lines from their start, whatever was scrolled before
    lngTemp = lngTrnId;
    enable({CmdPrint, Fg}, true);
    settingOption_ = true;
    (h.STaxRate > 0 ? optSTax : optCST)->setChecked(true);
    bill_->vat = h.STaxRate > 0;
    settingOption_ = false;
}

// ------------------------------------------------------------------ editing

void frmSales165::CmdEdit_Click()
{
    if (strSttsId == QLatin1String("2")) {
        MsgBox(QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.") + QLatin1Char('\n') +
                   QStringLiteral("Instead Delete & Add New document."),
               vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    // The check against the link definition runs only when another document has consumed this one.
    const bool consumed = DocConsumed(*Ctx().cnTrn, lngTrnId);
    if (consumed && LinkForbids(*Ctx().cnMst2, Ctx().NewId, docId_, false)) {
        MsgBox(QStringLiteral("In Link defination it is defined that it can not be Edited."), vb::Information,
               QStringLiteral("Validation Message"));
        return;
    }
    // AllowEdtDel decides for the user; a refusal leaves the screen unchanged.
    if (!AllowEdtDel(Ctx().UserId, QDate())) return;
    rsBrowse.Close();
    EnableControls(this);
    // While editing, numbering, browsing, the other document buttons and Load from Link are shut
    // off, so the number being edited cannot change.
    enable({cmdUp, cmdDown, CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, TxtDocPrefix, txtDocNo, CmdLink}, false);
    grid_->HideEditors();
    dtpDate->setFocus();
    // A consumed invoice keeps its date and party.
    if (consumed) enable({dtpDate, TxtParty, CboParty}, false);
    blnNewDoc = false;
    restoreStoredNumber();
    try {
        // The stock this invoice moved, and its date, are read from its stock row before editing.
        // If the read fails, both are cleared and editing still goes on after the message.
        bill_->ownStock = StockMoved(*Ctx().cnTrn, rows_.sf1Id, &bill_->ownStockDate);
    } catch (const db::Error& e) {
        bill_->ownStock.clear();
        bill_->ownStockDate = QDate();
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

// ------------------------------------------------------------------ checking and saving

bool frmSales165::ValidateBill()
{
    const Sales165Options& o = bill_->opt;
    BillCheckInput in;
    in.docId = docId_;
    in.strict = blnStrictValid;
    in.taxOnAsk = o.intTaxOnAsk;
    in.showCngee = o.intShowCngee;
    in.noExcise = o.intNoExcise;
    in.gross = LblGross->text();
    in.net = LblNet->text();
    in.taxOn = txtTaxOn ? txtTaxOn->text() : QString();
    in.sTaxRate = txtCharge[kSTaxRate]->text();
    in.partyTag = kit::Tag(TxtParty);
    in.cngeeTag = kit::Tag(TxtCnge);
    in.custTag = kit::Tag(TxtCustCode);
    in.exGoodTag = kit::Tag(CboExGood);
    in.docNo = txtDocNo->text();
    in.dcNo = TxtDcNo->text();
    in.orderNo = TxtOrderNo->text();
    in.jobName = TxtJW->text();
    in.colour = TxtColor->text();
    in.lrNo = txtLRNo->text();
    in.chapter = is161() ? TxtChptNo->text() : cmbChptNo->currentText();
    in.vehNo = txtVehNo->text();
    in.dutyRate = txtDutyRate->text();
    in.remark = txtRmk->text();
    in.gridRows = Fg->Rows();
    const GridMap& C = bill_->Cols();
    for (int r = 1; r <= Fg->Rows() - 2; ++r)
        in.lines.push_back({Fg->TextMatrix(r, C.nos), Fg->TextMatrix(r, C.packId), Fg->TextMatrix(r, C.duty), Fg->TextMatrix(r, C.amount)});
    in.date = dtpDate->date();
    in.dueDate = DTPDueDate->date();
    in.issDate = DTPIssDate->date();
    in.remDate = DTPRemDate->date();
    in.issTime = DTPIssTime->time();
    in.remTime = DTPRemTime->time();
    // The typed date is kept so that a date the check moves can be told apart and written back.
    const QDate typed = in.date;
    // Figures too large for their boxes first; then the goods stored are the goods shown.
    std::optional<BillCheckFailure> f = TypedFigureFailure(in, TxtDueDays->text(), QStringLiteral("txtDocNo"), QStringLiteral("TxtDueDays"));
    // syncExGood runs only when the figures passed. A refused new name ends the check with no
    // further message, and the tag is read again because the sync may change it.
    if (!f && !syncExGood()) return false;
    if (!f) {
        in.exGoodTag = kit::Tag(CboExGood);
        f = sales::ValidateBill(in);
    }
    // A date moved into the year stays moved; the invoice's and the removal's dates are not moved with it.
    if (in.date != typed) {
        // Signals are blocked, so writing the moved date back fires none of the date box's change
        // handlers.
        const QSignalBlocker b(dtpDate);
        dtpDate->setDate(in.date);
    }
    if (!f) return true;
    // An empty message means the failure was already reported, so nothing more is shown.
    if (f->message.isEmpty()) return false;
    MsgBox(f->message, f->style, f->title);
    if (f->focus.isEmpty()) return false;
    if (QWidget* w = kit::Find(this, f->focus)) {
        // For a grid failure (row above 0), the cell of that row is selected. It keeps the current
        // column, or uses the name column when there is none.
        if (f->row > 0) Fg->setCurrentCell(f->row, Fg->currentColumn() < 0 ? C.name : Fg->currentColumn());
        w->setFocus();
    }
    return false;
}

SaleRules frmSales165::Rules() const
{
    // 161 takes its fixed rules. 165 saves bill-wise, with the companion document mode taken from
    // its settings.
    if (is161()) return ExciseInvoiceRules();
    SaleRules r;
    r.docId = docId_;
    r.billWise = true;
    r.companionMode = bill_->opt.strCompDocMode;
    return r;
}

SaleDoc frmSales165::DocFromScreen() const
{
    SaleDoc d;
    d.DocId = docId_;
    // A new invoice goes with SPId 0. An existing one also carries the stamp read when it was
    // shown.
    d.SPId = blnNewDoc ? 0 : lngTrnId;
    if (d.SPId > 0) d.asRead = shownStamp_;
    SaleHeader& h = d.hdr;
    // Figures come from the text of a line edit or a label through Val; any other kind of widget
    // counts as 0.
    auto num = [](const QWidget* w) {
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return Val(e->text());
        if (auto* l = qobject_cast<const QLabel*>(w)) return Val(l->text());
        return 0.0;
    };
    auto tag = [](const QObject* w) { return static_cast<long>(Val(kit::Tag(w))); };
    h.DocPref = TxtDocPrefix->text();
    h.DocNo = static_cast<long long>(Val(txtDocNo->text()));
    h.DocDate = dtpDate->date();
    h.Act1Id = tag(TxtParty);
    h.CNTId = tag(TxtCnge);
    h.CustId = tag(TxtCustCode);
    h.NatRmvId = tag(is161() ? static_cast<QWidget*>(cmbRmvNature) : CboExGood);
    h.CatId = is161() ? tag(cmbCngeeCat) : 0;
    h.IdMark1 = TxtJW->text();
    h.IdMark2 = TxtColor->text();
    h.DueDays = TxtDueDays->text();
    h.DcNo = TxtDcNo->text();
    h.DcDate = DTPDCDate->date();
    h.PONo = TxtOrderNo->text();
    h.PODate = DTPOrderDate->date();
    h.Destination = TxtDestination->text();
    h.TermsDelevary = is161() ? TxtChptNo->text() : cmbChptNo->currentText();
    // With no item chosen, the sales tax type is 0; otherwise it is the current item's data.
    h.STaxType = CmbSTaxType->currentIndex() >= 0 ? static_cast<int>(kit::ItemData(CmbSTaxType, CmbSTaxType->currentIndex())) : 0;
    h.DiscRate = num(txtCharge[kDiscRate]);
    h.DiscVal = num(txtCharge[kDiscVal]);
    h.STaxRate = num(txtCharge[kSTaxRate]);
    h.STaxVal = num(txtCharge[kSTaxVal]);
    h.SurRate = num(txtCharge[kSurRate]);
    h.SurVal = num(txtCharge[kSurVal]);
    h.TOTRate = num(txtCharge[kTOTRate]);
    h.TOTVal = num(txtCharge[kTOTVal]);
    h.AddOthRate = num(txtCharge[kAORate]);
    h.AddOthVal = num(txtCharge[kAOVal]);
    h.PackChrgRate = num(txtCharge[kPackRate]);
    h.PackChrgVal = num(txtCharge[kPackVal]);
    h.ExcRate = num(txtDutyRate);
    h.ExcVal = num(lblExcVal);
    h.ETRate = num(txtCharge[kETRate]);
    h.ETVal = num(txtCharge[kETVal]);
    h.TransIns = num(txtTransIns);
    h.RoundUp = num(TxtRound);
    h.AmtRct = txtTaxOn ? num(txtTaxOn) : 0;
    h.IssDate = DTPIssDate->date();
    // Times are stored as hh:mm, the form timeOf reads back.
    h.IssTime = DTPIssTime->time().toString(QStringLiteral("hh:mm"));
    h.RemvDate = DTPRemDate->date();
    h.RemvTime = DTPRemTime->time().toString(QStringLiteral("hh:mm"));
    h.DocRmk = txtRmk->text();
    h.VehNo = txtVehNo->text();
    h.LRNo = txtLRNo->text();
    h.LRDate = DTPLRDate->date();
    if (is161()) {
        // For 161, the typed transporter fills both TPTName and DispThrough.
        h.TPTName = h.DispThrough = TxtTnpt->text();
        const QString freight = CmbFrieghtType->currentText();
        h.FreightType = freight == QLatin1String("To Pay") ? QStringLiteral("1") : freight == QLatin1String("Paid") ? QStringLiteral("2") : QString();
        h.FreightVal = num(TxtFrieghtValue);
    } else {
        h.TPTName = cboTrpt->currentText();
    }
    h.UpStk = ChkUpStk->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    h.SttsId = strSttsId;
    h.DCGRN = tag(TxtDcNo);
    h.Ext3 = txtAddRmk ? txtAddRmk->text() : QString();
    // The lines come from the grid cells through this invoice's own column map, so 161 and 165
    // read different columns.
    d.lines = GridLines(gridCells(), bill_->Cols());
    d.Net = Val(LblNet->text());
    d.DueDate = DTPDueDate->date();
    d.AgQDefId = lngAgQDefId;
    return d;
}

void frmSales165::SaveBill()
{
    // bSaved is cleared first, so CmdsavePrint_Click sees any failed or refused save.
    bSaved = false;
    grid_->HideEditors();
    if (!ValidateBill()) return;
    // The typed prefix and number are kept before the screen is cleared; they are needed to report
    // a number that changed on saving.
    const QString typedPrefix = TxtDocPrefix->text();
    const long long typedNo = txtDocNo->text().trimmed().toLongLong();
    const bool wasNew = blnNewDoc;
    // Bill-wise adjustment questions raised during the save are answered through the FrmBilAdjDoc
    // dialog. Any outcome other than Saved leaves the screen as it was.
    const SaleSaveOutcome o = SaveSale(SharedTradeConnections(), DocFromScreen(), Rules(),
                                       [this](billwise::BillWiseEngine& e) { return FrmBilAdjDoc::Answer(e, this); });
    if (o.status != SaleSaveStatus::Saved) return;
    bSaved = true;
    // The saved id and the net amount in words are put in the shared context for a print that
    // follows. The net is rounded to 2 places first.
    Ctx().lngPrnTrnId = o.spId;
    Ctx().strAmtWords = AmtToWords(Round2(Val(LblNet->text())), 0);
    lngTemp = o.spId;
    // The window is cleared and the invoice read back from storage, so the screen shows what was
    // saved. lngTemp carries the id across ClearDoc.
    ClearLockControls(this);
    ClearControls(this);
    ClearDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setFocus();
    lngTrnId = lngTemp;
    if (!ShowDoc(lngTrnId)) return;
    CmdEdit->setEnabled(true);
    rsBrowse.Close();
    enable({CmdDelete, CmdPrint}, true);
    // The number goes on the printed bill: one taken meanwhile is told.
    if (wasNew && o.docNo > 0 && o.docNo != typedNo)
        MsgBox(QStringLiteral("Bill No. %1%2 was taken meanwhile: saved as No. %1%3.").arg(typedPrefix.trimmed()).arg(typedNo).arg(o.docNo),
               vb::Information, windowTitle());
}

void frmSales165::CmdSave_Click() { SaveBill(); }

void frmSales165::CmdsavePrint_Click()
{
    // The print dialog opens only after a successful save. It uses the context SaveBill filled and
    // the net and gross as shown after the reload.
    SaveBill();
    if (!bSaved) return;
    Ctx().intRptDocId = docId_;
    OpenPrintDialog(docId_, Ctx().lngPrnTrnId, Ctx().strAmtWords, Val(LblNet->text()), Val(LblGross->text()));
}

// ------------------------------------------------------------------ deleting and printing

void frmSales165::CmdDelete_Click()
{
    // The user check and the link check can each refuse before any question. The number boxes are
    // first matched to the invoice being deleted.
    if (!AllowEdtDel(Ctx().UserId, QDate())) return;
    restoreStoredNumber();
    const TradeConnections cn = SharedTradeConnections();
    if (!CheckDelLink(cn, lngTrnId, docId_)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the bill?"), vb::YesNo | vb::Question) != vb::Yes) return;
    // The delete carries the stamp read when the invoice was shown. On failure, the screen stays
    // as it is.
    if (!DeleteSale(cn, lngTrnId, Rules(), shownStamp_)) return;
    ClearControls(this);
    ClearLockControls(this);
    ClearDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setFocus();
    // An open browse series is read again after the delete; if that read fails, the series is
    // closed instead.
    if (rsBrowse.IsOpen()) {
        try {
            rsBrowse.Requery(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId);
        } catch (const db::Error&) {
            rsBrowse.Close();
        }
    }
}

void frmSales165::CmdPrint_Click()
{
    // The shown invoice is printed. Its net, rounded to 2 places, gives the amount in words, and
    // the shared context is filled as after a save.
    restoreStoredNumber();
    const double net = Val(LblNet->text());
    Ctx().intRptDocId = docId_;
    Ctx().lngPrnTrnId = lngTrnId;
    Ctx().strAmtWords = AmtToWords(Round2(net), 0);
    OpenPrintDialog(docId_, lngTrnId, Ctx().strAmtWords, net, Val(LblGross->text()));
}

void frmSales165::OpenPrintDialog(int docId, long long spId, const QString& amtWords, double net, double gross)
{
    // The hand-over is kept for LastPrintHandOver, and the request adds the excise value shown.
    // 161 opens RptSales; 165 opens RptWIPSales.
    print_ = {docId, spId, amtWords, net, gross};
    const BillPrintRequest request{docId, spId, amtWords, net, gross, Val(lblExcVal->text())};
    if (is161()) RptSales::ShowFor(request, this);
    else RptWIPSales::ShowFor(request, this);
}
