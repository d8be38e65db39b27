// frmPur170: a purchase bill made from the party's earlier documents.
// "Load from Lin&k" picks a link definition and the party's pending lines
// (the pickers call ShowGrid back). ShowGrid reads everything first
// (ReadPurchaseLinks) and only then replaces the lines, so a load that
// cannot read what it needs says so and leaves the bill as it was.
#include "purchase/frmPur170.h"

#include "billing/frmPrdOrdSel.h"
#include "billing/frmSearchLink.h"
#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace purchase;

namespace {

// The grid columns a load fills (the full layout, the second).
const sales::LoadCols kLoadColsEX{fgEX::kSr,     fgEX::kCode,   fgEX::kName,  fgEX::kNos,       fgEX::kPack,      fgEX::kQty,
                                  fgEX::kUnit,   fgEX::kRate,   fgEX::kAssVal, fgEX::kExRate,   fgEX::kDuty,      fgEX::kAmount,
                                  fgEX::kPrdId,  fgEX::kPackId, fgEX::kLnkNew2Id, fgEX::kLnkNew1Id, fgEX::kBalQty, fgEX::kBaseRate,
                                  fgEX::kUnitId, fgEX::kBaseSrNo, false};
const sales::LoadCols kLoadColsDCL{fgDCL::kSr,     fgDCL::kCode,   fgDCL::kName,      fgDCL::kNos,       fgDCL::kPack,
                                   fgDCL::kQty,    fgDCL::kUnit,   fgDCL::kRate,      -1,                fgDCL::kDutyRate,
                                   fgDCL::kDutyVal, fgDCL::kAmount, fgDCL::kPrdId,    fgDCL::kPackId,    fgDCL::kLnkNew2Id,
                                   fgDCL::kLnkNew1Id, fgDCL::kBalQty, fgDCL::kBaseRate, fgDCL::kUnitId,  fgDCL::kBaseSrNo,
                                   false};

void setText(QLineEdit* box, const std::optional<QString>& t)
{
    if (t) box->setText(*t);
}

void setDate(DateBox* box, const std::optional<QDate>& d)
{
    if (d && d->isValid()) box->setDate(*d);
}

bool isOneOf(const QString& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (kind == QLatin1String(k)) return true;
    return false;
}

} // namespace

void frmPur170::CmdLink_Click()
{
    // Lines from links go into a new bill only, not into one on show.
    if (!bNewBill) return;
    const long party = static_cast<long>(Val(kit::Tag(TxtParty)));
    if (party <= 0) {
        MsgBox(QStringLiteral("Select name of Party."), vb::Information, QStringLiteral("Validation Message"));
        TxtParty->setFocus();
        return;
    }
    grid_->HideEditors();
    const long id = frmSearchLink::Pick(1, trade::kPurchaseInvoice, this);
    if (id != 0) {
        lngAgQDefId = id;
        frmPrdOrdSel::Pick(lngAgQDefId, party, DTPDate->date(), *this, this);
        if (bLinkLoaded) {
            setWindowTitle(QStringLiteral("Purchase Invoice  (Linked)"));
            strSttsId = QStringLiteral("2");
            bLinked = true;
            Fg->setFocus();
            TxtParty->setEnabled(false);
            CboParty->setEnabled(false);
            // The second layout's one date (receipt and bill) is the base's.
            if (!full())
                for (DateBox* d : {DTPDate, DTPBillDate}) d->setEnabled(false);
        }
    }
    TxtBillNo->setFocus();
}

void frmPur170::ShowGrid(const std::vector<billing::PickedLine>& picked)
{
    grid_->HideEditors();
    PurchaseLinkLoad p;
    try {
        p = ReadPurchaseLinks(sales::SharedLoadContext(trade::kPurchaseInvoice, DTPDate->date(), static_cast<long>(Val(kit::Tag(TxtParty))), 0),
                              picked);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("Load from link; ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Exclamation,
               QStringLiteral("Informative message"));
        return;
    }
    // Each line first at the duty rate of line 1's product on its own
    // amount; the base's rate goes on after.
    const std::optional<double> baseDuty = p.load.rates.duty;
    p.load.rates.duty.reset();
    PutLinkedLines(*cells_, full() ? kLoadColsEX : kLoadColsDCL, p.load);
    const int lines = static_cast<int>(p.load.lines.size());
    if (lines > 0) {
        bLinked = bLinkLoaded = true;
        txtDutyRate->setText(FormatAmt(p.load.dutyRate));
        intBaseDocId = p.load.first.docId;
    }
    if (!full()) {
        // The second layout's lines: no discount, VAT at the line's own product's rate.
        for (int r = 1; r <= lines; ++r) {
            Fg->SetTextMatrix(r, fgDCL::kDiscRate, FormatAmt(0));
            Fg->SetTextMatrix(r, fgDCL::kTaxRate, FormatAmt(p.lineVatRate[static_cast<size_t>(r - 1)]));
            dcl_->LineChain(r, 1);
        }
    }
    if (lines > 0) {
        // Choosing VAT or C.S.T. (CboTax) meanwhile looks nothing up.
        bLinkFilling = true;
        if (full()) linkRatesFull(p, baseDuty);
        else linkRatesSecond(p, baseDuty);
        bill_->intLastFld = -1;
        bill_->CalcBillTotals();
        bLinkFilling = false;
        linkHeader(p.load);
    }
    linkStock(p.load.lockStock, lines > 0);
}

// The full layout: an order's lines give each line its rate, discount,
// packing and duty (a product the order lacks is named), a trade document
// its duty rate; the bill's rates follow; then each line runs its chain, so
// its amount holds its duty as a typed line's does.
void frmPur170::linkRatesFull(const PurchaseLinkLoad& p, const std::optional<double>& baseDuty)
{
    using namespace fgEX;
    const sales::BaseRates& r = p.load.rates;
    const int lines = Fg->Rows() - 2;
    auto rate = [this](const QString& box, const std::optional<double>& v) {
        if (v) boxes_.SetText(box, FormatAmt(*v));
    };
    const QString& family = p.load.rateBase.family;
    if (family == QLatin1String("2") && !p.base.orderLines.empty()) {
        const QString duty = FormatAmt(baseDuty.value_or(0));
        txtDutyRate->setText(duty);
        for (int row = 1; row <= lines; ++row) {
            const OrderLineRates* o = p.base.LineOf(static_cast<long>(Val(Fg->TextMatrix(row, kPrdId))));
            if (!o) {
                MsgBox(QStringLiteral("Information of ") + Fg->TextMatrix(row, kName) + QStringLiteral(" not found in PO!"), vb::Exclamation,
                       QStringLiteral("Informative message"));
                continue;
            }
            Fg->SetTextMatrix(row, kRate, Plain(o->rate));
            Fg->SetTextMatrix(row, kDiscRate, Plain(o->disc1Rate));
            Fg->SetTextMatrix(row, kPackRate, Plain(o->packChrgRate));
            Fg->SetTextMatrix(row, kPackVal, Plain(o->packChrgVal));
            Fg->SetTextMatrix(row, kExRate, duty);
            Fg->SetTextMatrix(row, kECessRate, Plain(o->exRate));
        }
        boxes_.SetText(box::PackRate, QStringLiteral("0"));
        rate(box::ETRate, r.et);
        rate(box::STaxRate, r.stax);
        rate(box::AORate, r.ao);
        rate(box::SurRate, r.sur);
        rate(box::TOTRate, r.tot);
    } else if (family == QLatin1String("1") && baseDuty) {
        txtDutyRate->setText(FormatAmt(*baseDuty));
        for (int row = 1; row <= lines; ++row) Fg->SetTextMatrix(row, kExRate, FormatAmt(*baseDuty));
        rate(box::PackRate, r.pack);
        rate(box::ETRate, r.et);
        rate(box::STaxRate, r.stax);
        rate(box::AORate, r.ao);
        rate(box::SurRate, r.sur);
        rate(box::TOTRate, r.tot);
    }
    // VAT when the base has it; C.S.T. when the base's rate is a C.S.T. one
    // (its rate would do nothing under VAT).
    if (r.vat && *r.vat) optSTax->setChecked(true);
    else if (r.vat && r.ao && *r.ao > 0) optCST->setChecked(true);
    for (int row = 1; row <= lines; ++row) ex_->LineChain(row, 1);
}

// The second layout: an order gives each line its discount, duty, tax kind
// and rate and remark (from the order's reference line when it lacks the
// product) and the bill's charges; a trade document its duty rate, charges
// and tax kind.
void frmPur170::linkRatesSecond(const PurchaseLinkLoad& p, const std::optional<double>& baseDuty)
{
    using namespace fgDCL;
    const PurchaseBaseRates& b = p.base;
    const int lines = Fg->Rows() - 2;
    auto chooseTax = [this](int index) {
        CboTax->setCurrentIndex(index);
        dcl_->taxKind = index >= 0 ? kit::ItemData(CboTax, index) : -1;
    };
    const QString& family = p.load.rateBase.family;
    if (family == QLatin1String("2") && !b.orderLines.empty()) {
        const OrderLineRates* ref = b.Reference(static_cast<long>(Val(Fg->TextMatrix(1, kPrdId))));
        const QString duty = FormatAmt(baseDuty.value_or(0));
        txtDutyRate->setText(duty);
        for (int row = 1; row <= lines; ++row) {
            const OrderLineRates* o = b.LineOf(static_cast<long>(Val(Fg->TextMatrix(row, kPrdId))));
            if (!o) o = ref;
            const QString kind = o->prdExt3.left(1);
            if (kind == QLatin1String("2")) Fg->SetTextMatrix(row, kTaxType, QStringLiteral("LST"));
            else if (kind == QLatin1String("3")) Fg->SetTextMatrix(row, kTaxType, QStringLiteral("CST"));
            Fg->SetTextMatrix(row, kDutyRate, duty);
            Fg->SetTextMatrix(row, kDiscRate, FormatAmt(o->disc1Rate));
            Fg->SetTextMatrix(row, kTaxRate, FormatAmt(o->sTax1Rate));
            dcl_->LineChain(row, 2);
            Fg->SetTextMatrix(row, kRemark, o->dRemark);
        }
        const std::pair<QString, double> charges[] = {
            {box::PackRate, b.packChrgRate},   {box::ETRate, b.etRate},  {box::STaxRate, b.sTaxRate},
            {QStringLiteral("TxtOctrRate"), b.octrRate}, {QStringLiteral("TxtAdd2Rate"), b.aoRate2}, {box::AORate, b.addOthRate},
            {box::DiscRate, b.discRate},       {QStringLiteral("TxtLORate"), b.lessOthRate}};
        for (const auto& [name, v] : charges) boxes_.SetText(name, FormatAmt(v));
        if (ref->prdExt3 == QLatin1String("2")) chooseTax(0);
        else if (ref->prdExt == QLatin1String("3")) chooseTax(1);
        boxes_.SetText(box::SurRate, FormatAmt(0));
        boxes_.SetText(box::TOTRate, FormatAmt(0));
    } else if (family == QLatin1String("1") && baseDuty) {
        const sales::BaseRates& r = p.load.rates;
        const QString duty = FormatAmt(*baseDuty);
        txtDutyRate->setText(duty);
        for (int row = 1; row <= lines; ++row) {
            Fg->SetTextMatrix(row, kDutyRate, duty);
            dcl_->LineChain(row, 3);
        }
        boxes_.SetText(box::PackRate, FormatAmt(r.pack.value_or(0)));
        boxes_.SetText(box::ETRate, FormatAmt(r.et.value_or(0)));
        boxes_.SetText(box::STaxRate, FormatAmt(r.stax.value_or(0)));
        boxes_.SetText(box::SurRate, FormatAmt(b.surRate));
        boxes_.SetText(box::TOTRate, FormatAmt(b.totRate));
        chooseTax(b.sTaxType > 0 ? CboTax->findData(static_cast<long long>(b.sTaxType)) : -1);
        if (dcl_->taxKind == 2) {
            boxes_.SetText(box::SurRate, FormatAmt(0));
            boxes_.SetText(box::TOTRate, FormatAmt(0));
        }
    }
}

// The header boxes that describe the first line's own base: an order's
// number, date, job and colour; a trade document's goods note, order,
// lorry receipt (or challan), vehicle, job and colour by its kind.
void frmPur170::linkHeader(const sales::LinkedLoad& load)
{
    const sales::HeaderCopy& h = load.header;
    setText(TxtOrderNo, h.orderNo);
    setDate(DTPOrderDate, h.orderDate);
    setText(TxtJW, h.jw);
    setText(TxtColor, h.color);
    setText(txtVehNo, h.vehNo);
    // The full layout names a receipt or return by its own number, its
    // challan going where the lorry receipt goes elsewhere.
    if (full() && load.first.family == QLatin1String("1") && isOneOf(load.firstKind, {"MRNS", "PURC", "SLRT", "PRRT"})) {
        TxtGRNNo->setText(load.first.number.trimmed());
        setDate(DTPGRNDate, load.first.date);
        setText(txtLRNo, h.dcNo);
        setDate(DTPLRDate, h.dcDate);
        return;
    }
    setText(TxtGRNNo, h.dcNo);
    setDate(DTPGRNDate, h.dcDate);
    setText(txtLRNo, h.lrNo);
    setDate(DTPLRDate, h.lrDate);
}

// Goods that came with a goods note, a challan or another document that
// only moves stock are in stock already: "Don't Update Stock" ticked and
// locked. Otherwise the full layout clears and frees it; the second leaves
// the person's choice, lifting only a lock an earlier load set.
void frmPur170::linkStock(bool lock, bool loaded)
{
    if (full() && !loaded) lock = IsStkOnlyDoc(intBaseDocId);
    if (lock) {
        ChkUpStk->setChecked(true);
        ChkUpStk->setEnabled(false);
    } else if (full() || !ChkUpStk->isEnabled()) {
        ChkUpStk->setChecked(false);
        ChkUpStk->setEnabled(true);
    }
}
