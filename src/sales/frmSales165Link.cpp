// frmSales165: an invoice filled from earlier documents. "Load from
// Lin&k" picks a link definition and the party's pending lines (the pickers
// call ShowGrid back); a challan number typed into TxtDcNo puts one summary
// line for the challan; a sales order number typed into TxtOrderNo copies
// the order's lines. A load that cannot read what it needs says so and
// leaves the invoice as it was.
#include "sales/frmSales165.h"

#include "billing/frmPrdOrdSel.h"
#include "billing/frmSearchLink.h"
#include "common/Amounts.h"
#include "common/QAUtil01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/LinkLoad.h"
#include "sales/TradeTables.h"
#include "sales/ui_LineGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace sales;

namespace {

const QString kValidation = QStringLiteral("Validation Message");

void loadFailed(const QString& what, const db::Error& e)
{
    MsgBox(what + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Exclamation, QStringLiteral("Informative message"));
}

void showAccount(QLineEdit* code, QComboBox* name, const AccountShown& a)
{
    code->setText(a.code);
    kit::SetTag(code, a.id > 0 ? QString::number(a.id) : QString());
    const int i = a.id > 0 ? name->findData(static_cast<long long>(a.id)) : -1;
    name->setCurrentIndex(i);
    if (i < 0) name->setEditText(a.name);
}

void setDate(DateBox* box, const std::optional<QDate>& d)
{
    if (d && d->isValid()) box->setDate(*d);
}

void setText(QLineEdit* box, const std::optional<QString>& t)
{
    if (t) box->setText(*t);
}

} // namespace

const LoadCols& frmSales165::loadCols() const { return is161() ? kLoadCols161 : kLoadCols165; }

void frmSales165::connectLinkHandlers()
{
    connect(CmdLink, &QPushButton::clicked, this, [this] { CmdLink_Click(); });
    kit::OnValidate(TxtDcNo, [this] { return TxtDcNo_Validate(); });
    kit::OnValidate(TxtOrderNo, [this] { return TxtOrderNo_Validate(); });
}

void frmSales165::applyHeader(const HeaderCopy& h)
{
    setText(TxtOrderNo, h.orderNo);
    setDate(DTPOrderDate, h.orderDate);
    setText(TxtJW, h.jw);
    setText(TxtColor, h.color);
    setText(TxtDcNo, h.dcNo);
    setDate(DTPDCDate, h.dcDate);
    setText(txtLRNo, h.lrNo);
    setDate(DTPLRDate, h.lrDate);
    setText(txtVehNo, h.vehNo);
    // An order's chapter head (its Ext1) is the sales invoice's; the excise
    // invoice keeps its own.
    if (h.chptNo && !is161()) {
        if (cmbChptNo) cmbChptNo->setEditText(*h.chptNo);
        else TxtChptNo->setText(*h.chptNo);
    }
    // 161 stores no excisable goods: a base's are not copied.
    if (h.exGoodId && !is161()) showExGood(*h.exGoodId);
    if (h.party) {
        showAccount(TxtParty, CboParty, *h.party);
        lngPartyId = h.party->id;
        ShowAddress(h.party->id);
    }
    if (h.customer) showAccount(TxtCustCode, CboCustName, *h.customer);
    if (h.consignee) showAccount(TxtCnge, CboCnge, *h.consignee);
}

void frmSales165::CmdLink_Click()
{
    const long party = static_cast<long>(Val(kit::Tag(TxtParty)));
    if (party <= 0) {
        MsgBox(QStringLiteral("Select name of Party."), vb::Information, kValidation);
        TxtParty->setFocus();
        return;
    }
    grid_->HideEditors();
    const long id = frmSearchLink::Pick(1, docId_, this);
    if (id != 0) {
        lngAgQDefId = id;
        frmPrdOrdSel::Pick(lngAgQDefId, party, dtpDate->date(), *this, this);
        if (blnLinkLoaded) {
            setWindowTitle(QStringLiteral("Sales Invoice  (Linked)"));
            strSttsId = QStringLiteral("2");
            blnLinked = true;
            Fg->setFocus();
            for (QWidget* w : std::initializer_list<QWidget*>{dtpDate, TxtParty, CboParty}) w->setEnabled(false);
        }
    }
    if (TxtCnge->isVisible()) TxtCnge->setFocus();
}

void frmSales165::ShowGrid(const std::vector<billing::PickedLine>& picked)
{
    grid_->HideEditors();
    const long party = lngPartyId > 0 ? lngPartyId : static_cast<long>(Val(kit::Tag(TxtParty)));
    LinkedLoad load;
    try {
        load = ReadLinkedLoad(SharedLoadContext(docId_, dtpDate->date(), party, bill_->opt.intRateSrc), picked);
    } catch (const db::Error& e) {
        loadFailed(QStringLiteral("Load from link; "), e);
        return;
    }
    if (is161()) {
        showGrid161(load);
        return;
    }
    PutLinkedLines(gridCells(), loadCols(), load);
    if (!load.lines.empty()) blnLinked = blnLinkLoaded = true;
    footerBoxes().SetText(QStringLiteral("txtDutyRate"), FormatAmt(load.dutyRate));
    if (!load.lines.empty()) {
        // The base's rates: choosing VAT or C.S.T. meanwhile starts nothing.
        bLinkFill = true;
        const BaseRates& r = load.rates;
        auto rate = [this](const QString& box, const std::optional<double>& v) {
            if (v) footerBoxes().SetText(box, FormatAmt(*v));
        };
        rate(QStringLiteral("txtDutyRate"), r.duty);
        rate(ChargeBox(kPackRate), r.pack);
        rate(ChargeBox(kETRate), r.et);
        rate(ChargeBox(kSTaxRate), r.stax);
        rate(ChargeBox(kAORate), r.ao);
        rate(ChargeBox(kSurRate), r.sur);
        rate(ChargeBox(kTOTRate), r.tot);
        if (r.vat) (*r.vat ? optSTax : optCST)->setChecked(true);
        bLinkFill = false;
        applyHeader(load.header);
        ChkUpStk->setChecked(load.lockStock);
        ChkUpStk->setEnabled(!load.lockStock);
    }
    bill_->intEditedFld = -1;
    bill_->CalcBillTotals();
}

// 161: every line at the duty rate of the first line's product, the bill's
// rates from that product's tax rates (the rate pick-up), the header of the
// first line's base and an order's cess rate; a challan among the bases ticks
// and locks "Don't Update Stock", other bases leave it as it was.
void frmSales165::showGrid161(LinkedLoad load)
{
    load.rates.duty.reset();
    PutLinkedLines(gridCells(), loadCols(), load);
    footerBoxes().SetText(QStringLiteral("txtDutyRate"), FormatAmt(load.dutyRate));
    syncHeader();
    bill_->intEditedFld = -1;
    if (load.lines.empty()) {
        bill_->CalcBillTotals();
        return;
    }
    blnLinked = blnLinkLoaded = true;
    bill_->BillRatesFromFirstLine(1);
    if (load.lockStock) {
        ChkUpStk->setChecked(true);
        ChkUpStk->setEnabled(false);
    }
    applyHeader(load.header);
    // An order or a schedule brings its cess rate and amount; the bill is
    // worked again so that the rate, the amount and the net agree: the
    // rate on this bill's duty, or, from an order that gives only an
    // amount, the rate that amount makes.
    const HeaderCopy& h = load.header;
    if (h.etRate && h.etVal) {
        footerBoxes().SetText(ChargeBox(kETRate), FormatAmt(*h.etRate));
        footerBoxes().SetText(ChargeBox(kETVal), FormatAmt(*h.etVal));
        bill_->intEditedFld = *h.etRate == 0 && *h.etVal != 0 ? kETVal : kETRate;
        bill_->CalcBillTotals();
        bill_->intEditedFld = -1;
    }
}

bool frmSales165::TxtDcNo_Validate()
{
    if (!Ctx().cnTrn || !Ctx().cnMst2) return true;
    const QString before = kit::Tag(TxtDcNo);
    long id = 0;
    ChallanLoad dc;
    try {
        id = FindChallan(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, TxtDcNo->text());
        kit::SetTag(TxtDcNo, QString::number(id));
        if (id <= 0) {
            // A challan's summary line goes with its number.
            syncHeader();
            while (HasChallanLine(gridCells(), loadCols())) {
                int row = 1;
                const GridMap& C = bill_->Cols();
                while (Fg->TextMatrix(row, C.prdId).trimmed() != QLatin1String("-1")) ++row;
                if (row == Fg->Rows() - 1) Fg->SetTextMatrix(row, C.prdId, QString());
                else bill_->RemoveGridRow(row, Fg->Rows() - 2, C.cols - 1);
            }
            return true;
        }
        if (strSttsId == QLatin1String("2")) {
            MsgBox(QStringLiteral("Sales Invoice data is loaded from Link, DC details can not be loaded."), vb::Information, kValidation);
            kit::SetTag(TxtDcNo, QStringLiteral("0"));
            return true;
        }
        if (ChallanInvoiced(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, docId_, lngTrnId, id)) {
            MsgBox(QStringLiteral("For this DC, Sales invoice is already prepared."), vb::Information, kValidation);
            return false;
        }
        dc = ReadChallan(*Ctx().cnTrn, *Ctx().cnMst2, id);
    } catch (const db::Error& e) {
        kit::SetTag(TxtDcNo, before);
        loadFailed(QStringLiteral("DC details; "), e);
        return true;
    }
    if (dc.qty == 0) {
        kit::SetTag(TxtDcNo, before);
        MsgBox(QStringLiteral("The quantities of this DC add up to 0; its details can not be loaded."), vb::Information, kValidation);
        return false;
    }
    grid_->HideEditors();
    applyHeader(dc.header);
    PutChallanLine(gridCells(), loadCols(), dc);
    bill_->intEditedFld = -1;
    bill_->CalcBillTotals();
    CmdLink->setEnabled(false);
    ChkUpStk->setChecked(true);
    ChkUpStk->setEnabled(false);
    return true;
}

bool frmSales165::TxtOrderNo_Validate()
{
    if (!Ctx().cnTrn || !Ctx().cnMst2) return true;
    const QString before = kit::Tag(TxtOrderNo);
    OrderLoad order;
    try {
        const long id = FindSalesOrder(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, TxtOrderNo->text());
        kit::SetTag(TxtOrderNo, QString::number(id));
        if (id <= 0) return true;
        // 161 asks first; No keeps the order's id in the tag and loads nothing.
        if (is161() && MsgBox(QStringLiteral("Do you want to copy sales order into this sales invoice?"), vb::YesNo | vb::Question,
                              QStringLiteral("Confirmation message")) != vb::Yes)
            return true;
        if (strSttsId == QLatin1String("2")) {
            MsgBox(QStringLiteral("Sales Invoice data is loaded from Link, Sales Order details can not be loaded."), vb::Information,
                   kValidation);
            kit::SetTag(TxtOrderNo, QStringLiteral("0"));
            return true;
        }
        order = ReadSalesOrder(SharedLoadContext(docId_, dtpDate->date(), lngPartyId, bill_->opt.intRateSrc), id);
    } catch (const db::Error& e) {
        kit::SetTag(TxtOrderNo, before);
        loadFailed(QStringLiteral("Sales order details; "), e);
        return true;
    }
    grid_->HideEditors();
    applyHeader(order.header);
    PutOrderLines(gridCells(), loadCols(), order);
    footerBoxes().SetText(QStringLiteral("txtDutyRate"), FormatAmt(order.dutyRate));
    syncHeader();
    bill_->intEditedFld = -1;
    if (!order.lines.empty()) bill_->BillRatesFromFirstLine(1);
    else bill_->CalcBillTotals();
    return true;
}
