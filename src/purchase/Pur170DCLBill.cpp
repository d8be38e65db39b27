/*
 * Works out a purchase bill's lines and footer. ChkGridCol checks each grid edit, then LineChain
 * rebuilds the line's amounts from the edited step on. CalcBillTotals then sums the lines into
 * Gross and reruns the footer charges according to intLastFld, storing what it sets through
 * SetKept. Besides PurchaseBill's charges, the footer has LO, octroi and a second other-addition.
 * ShowTotals rebuilds the sums and subtotals without recomputing any charge, and choosing a tax
 * kind sets intLastFld to -1 for a full pass.
 */
#include "purchase/Pur170DCLBill.h"

#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"

namespace purchase {

using namespace fgDCL;

namespace {

const QString kSource = QStringLiteral("frmPur170DCL");
const QString kTotAmt = QStringLiteral("lblTotAmt");
const QString kLORate = QStringLiteral("TxtLORate"), kLOVal = QStringLiteral("TxtLOVal");
const QString kOctrRate = QStringLiteral("TxtOctrRate"), kOctrVal = QStringLiteral("TxtOctrVal");
const QString kAdd2Rate = QStringLiteral("TxtAdd2Rate"), kAdd2Val = QStringLiteral("TxtAdd2Val");

// Each entry gives a footer box, the number CalcBillTotals tests intLastFld against for it, and
// the box its percentage is taken on. Packing and LO share 6 and 7, and octroi and other-addition
// 1 share 10 and 11.
std::vector<ChargeBox> charges()
{
    const QString& gross = box::Gross;
    const QString& s2 = box::SubTot2;
    return {{box::DiscRate, 0, gross},  {box::DiscVal, 1, gross},     {box::STaxRate, 2, gross}, {box::STaxVal, 3, gross},
            {box::SurRate, 4, gross},   {box::SurVal, 5, gross},      {box::PackRate, 6, gross}, {box::PackVal, 7, gross},
            {kLORate, 6, gross},        {kLOVal, 7, gross},           {box::TOTRate, 8, gross},  {box::TOTVal, 9, gross},
            {box::ETRate, 12, box::ExcVal}, {box::ETVal, 13, box::ExcVal}, {kOctrRate, 10, s2},  {kOctrVal, 11, s2},
            {box::AORate, 10, s2},      {box::AOVal, 11, s2},         {kAdd2Rate, 14, s2},      {kAdd2Val, 15, s2}};
}

const GridMap kMap{kCode,  kName,     kUnit,     kQty,    kRate,     kAmount,  kRemark,  kPrdId,
                   kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo, kCols};

} // namespace

Pur170DCLBill::Pur170DCLBill(sales::GridCells& grid, sales::BoxTexts& boxes) : PurchaseBill(grid, boxes, kMap, charges(), kSource) {}

void Pur170DCLBill::ClearCalcState()
{
    PurchaseBill::ClearCalcState();
    // The three rate boxes this bill adds are zeroed along with the base class's state.
    for (const QString& b : {kLORate, kOctrRate, kAdd2Rate}) boxes_.SetText(b, FormatAmt(0));
}

// ------------------------------------------------------------------ CalcBillTotals

void Pur170DCLBill::CalcBillTotals()
{
    sales::CalcFrame f = frame();
    auto N = [&](const QString& b) { return f.Num(b); };
    // box := value, kept as the box's value.
    auto K = [&](const QString& b, double v) {
        f.Set(b, v);
        SetKept(b, N(b));
    };
    // Sets b only through DeriveIf, and records it as kept only when DeriveIf reports that it set
    // it. A rate is handed over as value×100 together with its base.
    auto deriveK = [&](const QString& b, double numerator, double base) {
        if (f.DeriveIf(b, numerator, base)) SetKept(b, N(b));
    };

    // Gross sums each line's total (after line discount and tax), and lblTotAmt sums each plain
    // amount, from row 1 on. For example, a line of amount 500, discount 10 and tax 24.5 adds
    // 514.5 to Gross and 500 to lblTotAmt.
    double g = 0, amt = 0;
    for (int r = 1; r < grid_.Rows(); ++r) {
        g += num(r, kTotal);
        amt += num(r, kAmount);
    }
    f.Set(box::Gross, g);
    f.Set(kTotAmt, amt);

    // The tail: SubTotal II and every charge on it; without the surcharge
    // and the TOT after a packing edit.
    auto tail = [&](bool surAndTot) {
        // LO is deducted after duty and cess, so sales tax, TOT and the additions work on the
        // reduced SubTotal II, and the surcharge on the sales tax.
        f.Set(box::SubTot2, N(box::SubTot1) + N(box::ExcVal) + N(box::ETVal) - N(kLOVal));
        K(box::STaxVal, N(box::SubTot2) * N(box::STaxRate) / 100);
        if (surAndTot) {
            K(box::SurVal, N(box::STaxVal) * N(box::SurRate) / 100);
            K(box::TOTVal, N(box::SubTot2) * N(box::TOTRate) / 100);
        }
        for (const auto& [rate, value] : {std::pair{box::AORate, box::AOVal}, {kOctrRate, kOctrVal}, {kAdd2Rate, kAdd2Val}})
            K(value, N(box::SubTot2) * N(rate) / 100);
    };
    // The chain: SubTotal I, the bill's duty and cess, then the tail.
    auto chain = [&](bool surAndTot) {
        f.Set(box::SubTot1, N(box::Gross) + N(box::PackVal) - N(box::DiscVal));
        f.Set(box::ExcVal, N(box::SubTot1) * N(box::DutyRate) / 100);
        K(box::ETVal, N(box::ETRate) * N(box::ExcVal) / 100);
        tail(surAndTot);
    };

    // These are separate ifs, not one choice. Codes 6 and 7 each run two blocks: packing through
    // chain(false), then LO through tail(true). One edit of either rate therefore recomputes both
    // PackVal and LOVal. -1 is the full pass, in which every charge comes from its rate.
    const int m = intLastFld;
    if (m == -1) {
        K(box::DiscVal, g * N(box::DiscRate) / 100);
        K(box::PackVal, N(kTotAmt) * N(box::PackRate) / 100);
        f.Set(box::SubTot1, g - N(box::DiscVal) + N(box::PackVal));
        f.Set(box::ExcVal, N(box::SubTot1) * N(box::DutyRate) / 100);
        // ExcVal and ETVal are set without SetKept here, unlike the ETVal that chain keeps.
        f.Set(box::ETVal, N(box::ETRate) * N(box::ExcVal) / 100);
        K(kLOVal, g * N(kLORate) / 100);
        tail(true);
    }
    if (m == 6) {
        K(box::PackVal, N(kTotAmt) * N(box::PackRate) / 100);
        chain(false);
    }
    // A rate is derived only over a positive base; with lblTotAmt at 0 this block is skipped.
    if (m == 7 && N(kTotAmt) > 0) {
        deriveK(box::PackRate, N(box::PackVal) * 100, N(kTotAmt));
        chain(false);
    }
    if (m == 0) {
        K(box::DiscVal, g * N(box::DiscRate) / 100);
        chain(true);
    }
    if (m == 1) {
        // For example, Gross 2000 and a typed discount of 100 hand DeriveIf 10000 over 2000, which
        // is a rate of 5.
        deriveK(box::DiscRate, N(box::DiscVal) * 100, g);
        chain(true);
    }
    if (m == 12) {
        K(box::ETVal, N(box::ExcVal) * N(box::ETRate) / 100);
        tail(true);
    }
    if (m == 13 && N(box::ExcVal) > 0) {
        deriveK(box::ETRate, N(box::ETVal) * 100, N(box::ExcVal));
        tail(true);
    }
    if (m == 6 && N(box::Gross) > 0) {
        K(kLOVal, N(kLORate) * g / 100);
        tail(true);
    }
    if (m == 7 && N(box::Gross) - N(box::PackVal) > 0) {
        deriveK(kLORate, N(kLOVal) * 100, g);
        tail(true);
    }
    // Sales-tax edits refresh only the surcharge that rests on the sales tax; SubTotal II and the
    // other charges stay as they were.
    if (m == 2 || (m == 3 && N(box::SubTot2) > 0)) {
        if (m == 2) K(box::STaxVal, N(box::SubTot2) * N(box::STaxRate) / 100);
        else deriveK(box::STaxRate, N(box::STaxVal) * 100, N(box::SubTot2));
        K(box::SurVal, N(box::STaxVal) * N(box::SurRate) / 100);
    }
    if (m == 4) K(box::SurVal, N(box::STaxVal) * N(box::SurRate) / 100);
    if (m == 5 && N(box::STaxVal) > 0) deriveK(box::SurRate, N(box::SurVal) * 100, N(box::STaxVal));
    if (m == 8) K(box::TOTVal, N(box::SubTot2) * N(box::TOTRate) / 100);
    if (m == 9 && N(box::SubTot2) > 0) deriveK(box::TOTRate, N(box::TOTVal) * 100, N(box::SubTot2));
    // Octroi and "Add Other 1" share 10 and 11; "Add Other 2" has 14 and 15.
    for (const auto& [rate, value, rateCode] :
         {std::tuple{kOctrRate, kOctrVal, 10}, {box::AORate, box::AOVal, 10}, {kAdd2Rate, kAdd2Val, 14}}) {
        if (m == rateCode) K(value, N(box::SubTot2) * N(rate) / 100);
        if (m == rateCode + 1 && N(box::SubTot2) > 0) deriveK(rate, N(value) * 100, N(box::SubTot2));
    }

    // Net adds every charge to SubTotal II; the round-off is left to RoundNet rather than added
    // here.
    f.Set(box::Net, N(box::SubTot2) + N(box::STaxVal) + N(box::SurVal) + N(box::TOTVal) + N(box::AOVal) + N(kOctrVal) + N(kAdd2Val));
    f.RoundNet(box::Net, box::Round);
}

void Pur170DCLBill::ShowTotals()
{
    // Rebuilds the sums and both subtotals from the charges as they stand, recalculating and
    // keeping nothing. Unlike CalcBillTotals, Net here includes the Round box's current value.
    sales::CalcFrame f = frame();
    auto N = [&](const QString& b) { return f.Num(b); };
    double g = 0, amt = 0;
    for (int r = 1; r < grid_.Rows(); ++r) {
        g += num(r, kTotal);
        amt += num(r, kAmount);
    }
    f.Set(kTotAmt, amt);
    f.Set(box::Gross, g);
    f.Set(box::SubTot1, N(box::Gross) - N(box::DiscVal) + N(box::PackVal));
    f.Set(box::SubTot2, N(box::SubTot1) + N(box::ExcVal) + N(box::ETVal) - N(kLOVal));
    f.Set(box::Net, N(box::SubTot2) + N(box::STaxVal) + N(box::SurVal) + N(box::AOVal) + N(kOctrVal) + N(kAdd2Val) + N(box::TOTVal) +
                        N(box::Round));
}

// ------------------------------------------------------------------ footer

int Pur170DCLBill::ChargeRefusal(int i) const
{
    const QString& name = charges_[static_cast<size_t>(i)].name;
    // Bases are read from the boxes' text through Val, not from the calculation frame.
    auto zero = [this](const QString& label) { return Val(boxes_.Text(label)) == 0; };
    const bool cst = taxKind == 2;
    // A value box on a zero base gets 1 or 2, mirroring the positive bases CalcBillTotals needs
    // before it derives a rate. With taxKind 2, surcharge and TOT get 2 whatever their base, and
    // any other rate box gets 0.
    if (name == box::DiscVal || name == box::PackVal || name == kLOVal) return zero(box::Gross) ? 1 : 0;
    if (name == box::STaxVal || name == kOctrVal || name == box::AOVal || name == kAdd2Val) return zero(box::SubTot2) ? 1 : 0;
    if (name == box::SurRate || name == box::TOTRate) return cst ? 2 : 0;
    if (name == box::SurVal || name == box::TOTVal) return cst || zero(box::SubTot2) ? 2 : 0;
    if (name == box::ETVal) return zero(box::ExcVal) ? 2 : 0;
    return 0;
}

void Pur170DCLBill::TaxKindChosen(long itemData)
{
    sales::CalcFrame f = frame();
    taxKind = itemData;
    // -1 makes the CalcBillTotals at the end a full pass, so every charge is rebuilt on the new
    // sales-tax rate. A kind id that matches no entry changes no rate but still recalculates.
    intLastFld = -1;
    for (const BillTaxKind& k : kBillTaxKinds) {
        if (k.id != itemData) continue;
        if (k.id == 2)
            MsgBox(QStringLiteral("By Selecting this option will make TOT & SurCharge zero."), vb::Information,
                   QStringLiteral("Validation Message"));
        // The rate is looked up on SubTotal II as it stands before that recalculation.
        f.Set(box::STaxRate, billRate(f.Num(box::SubTot2), k.prdTaxId));
        SetKept(box::STaxRate, f.Num(box::STaxRate));
        if (k.id == 2) {
            for (const QString& b : {box::SurRate, box::TOTRate}) {
                f.Set(b, 0);
                SetKept(b, 0);
            }
        }
    }
    CalcBillTotals();
}

// ------------------------------------------------------------------ lines

void Pur170DCLBill::LineChain(int r, int from)
{
    // Each step from from on is redone, and the total always is. For example, qty 10 at rate 50
    // gives amount 500. A 2% discount gives 10, 10% duty on 490 gives 49, and the subtotal is 490.
    // 5% tax gives 24.5, for a total of 514.5. Duty stays out of the line total.
    if (from <= 1) setAmt(r, kAmount, num(r, kQty) * num(r, kRate));
    if (from <= 2) setAmt(r, kDiscVal, num(r, kAmount) * num(r, kDiscRate) / 100);
    if (from <= 3) setAmt(r, kDutyVal, (num(r, kAmount) - num(r, kDiscVal)) * num(r, kDutyRate) / 100);
    if (from <= 4) setAmt(r, kSubTot, num(r, kAmount) - num(r, kDiscVal));
    if (from <= 5) setAmt(r, kTaxVal, num(r, kSubTot) * num(r, kTaxRate) / 100);
    setAmt(r, kTotal, num(r, kAmount) - num(r, kDiscVal) + num(r, kTaxVal));
}

void Pur170DCLBill::ApplyDutyRate(int row, const QString& rate)
{
    set(row, kDutyRate, rate);
    // Only the duty cells change here; the line total leaves duty out, and no bill total is
    // recalculated.
    setAmt(row, kDutyVal, (num(row, kAmount) - num(row, kDiscVal)) * num(row, kDutyRate) / 100);
}

bool Pur170DCLBill::amountIsZero(double v, int row) const
{
    // A zero value passes even on a line without an amount; only a positive one there is refused,
    // after the message.
    if (v > 0 && num(row, kAmount) <= 0) {
        MsgBox(QStringLiteral("Amount is zero."), vb::Information, QStringLiteral("validation Message"));
        return true;
    }
    return false;
}

bool Pur170DCLBill::ChkGridCol(int row, int col, const QString& t)
{
    const double v = Val(t);
    const double q = num(row, kQty), m = num(row, kAmount);
    // What follows the procedure: the chain from a step (0: none) and the bill.
    int from = 0;
    switch (col) {
    case kCode: return AcceptPrdCode(row, t);
    case kNos:
        set(row, col, t);
        return true;
    case kQty:
        if (v <= 0) return false;
        // On a linked bill, the quantity may not exceed the line's balance quantity. A
        // non-positive quantity is refused without a message.
        if (hdr.linked() && v > num(row, kBalQty)) {
            MsgBox(QStringLiteral("Quantity can not more than balance quantity."), vb::Information, QStringLiteral("Validation Message"));
            return false;
        }
        set(row, kQty, Plain(v));
        from = 1;
        break;
    case kRate:
        if (v <= 0) return false;
        setAmt(row, kRate, v);
        from = 1;
        break;
    case kAmount:
        if (v <= 0) return false;
        // The rate becomes amount over quantity, so quantity × rate gives the typed amount back.
        // Step 2 keeps LineChain from recomputing the amount.
        if (q > 0) setAmt(row, kRate, v / q);
        setAmt(row, kAmount, v);
        from = 2;
        break;
    case kDiscRate:
        // With no quantity the rate is not applied, but the bill totals are still recalculated
        // below.
        if (q > 0) {
            setAmt(row, kDiscVal, v * m / 100);
            from = 3;
        }
        break;
    case kDiscVal:
        if (amountIsZero(v, row)) return false;
        if (m > 0) {
            setAmt(row, kDiscRate, v * 100 / m);
            setAmt(row, kDiscVal, v);
            from = 3;
        }
        break;
    case kDutyRate:
        if (q > 0) {
            setAmt(row, kDutyVal, (m - num(row, kDiscVal)) * v / 100);
            from = 4;
        }
        break;
    case kDutyVal:
    case kTaxVal: {
        if (amountIsZero(v, row)) return false;
        if (m > 0) {
            // The percentage on its base; a base of 0 keeps it as it was.
            const bool duty = col == kDutyVal;
            const double base = duty ? m - num(row, kDiscVal) : num(row, kSubTot);
            if (base != 0) setAmt(row, duty ? kDutyRate : kTaxRate, v * 100 / base);
            setAmt(row, col, v);
            // Step 4 keeps the typed duty value and reworks the subtotal, tax and total; step 6
            // keeps the typed tax and reworks only the total.
            from = duty ? 4 : 6;
        }
        break;
    }
    case kTaxRate:
        if (q > 0) {
            setAmt(row, kTaxVal, num(row, kSubTot) * v / 100);
            from = 6;
        }
        break;
    default: return true;
    }
    if (from > 0) LineChain(row, from);
    CalcBillTotals();
    return true;
}

bool Pur170DCLBill::PutGridEDVal(int row, const QString& t)
{
    // t is read as a percentage of the line's plain amount. The duty-rate cell, the line total and
    // the bill totals are left as they are.
    setAmt(row, kDutyVal, Val(t) * num(row, kAmount) / 100);
    return true;
}

void Pur170DCLBill::LineTaxKindEntered(int row, const QString& kind)
{
    set(row, kTaxType, kind);
    const QString k = kind.trimmed().toUpper();
    // Case and surrounding spaces are ignored. Any other kind is stored as typed, with no rate
    // fetched and nothing recalculated.
    if (k != QLatin1String("LST") && k != QLatin1String("CST")) return;
    setAmt(row, kTaxRate, lineRate(row, num(row, kSubTot), k == QLatin1String("LST") ? TaxVat : TaxCst));
    LineChain(row, 5);
    CalcBillTotals();
}

bool Pur170DCLBill::AcceptPrdCode(int row, const QString& t) { return GridPrdCode(row, t); }

void Pur170DCLBill::FillProductLine(int r, int c, long prdId, const QString& cellText, bool withCode)
{
    fillProductHead(r, c, prdId, cellText, withCode);
    LineChain(r, 1);
    // The bill's duty rate (line 1's product) on this line, "LST" at the
    // line's own product's rate, then the bill's other rates.
    setDutyRateText(FormatAmt(billRate(num(r, kAmount), TaxExcise)));
    setAmt(r, kDutyRate, Val(boxes_.Text(box::DutyRate)));
    LineChain(r, 2);
    set(r, kTaxType, QStringLiteral("LST"));
    setAmt(r, kTaxRate, lineRate(r, num(r, kSubTot), TaxVat));
    LineChain(r, 5);
    CalcBillTotals();
    // taxId stays 0 when no entry of kBillTaxKinds has the bill's taxKind, and then an empty box
    // name is passed. Among several matches, the last one wins.
    int taxId = 0;
    for (const BillTaxKind& k : kBillTaxKinds)
        if (k.id == taxKind) taxId = k.prdTaxId;
    billRatesAfterDuty(taxId > 0 ? box::STaxRate : QString(), taxId, box::STaxVal);
}

} // namespace purchase
