/*
 * Computes the full purchase layout's bill. Each grid line runs a chain from quantity and rate
 * through discount, packing, assessable value, duty, the two cesses and tax to its amount.
 * CalcBillTotals then sums the lines into the labels and the gross and excise boxes, and
 * recomputes the charge boxes by intLastFld, the code of the box last keyed. Each column procedure
 * checks a typed cell, writes it, reruns the line chain from the matching step and then
 * CalcBillTotals. The charge codes are the boxes' positions in charges(), which the base class
 * compares with intLastFld and its kept values to decide when a box's change recalculates.
 */
#include "purchase/Pur170EXBill.h"

#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"

#include <cmath>

namespace purchase {

using namespace fgEX;

namespace {

// The form name passed to the base as source_; GridTaxVal appends it to its overflow message.
const QString kSource = QStringLiteral("frmPur170EX");

// The full layout's own boxes and labels.
const QString kAddOthRate = QStringLiteral("txtAddOthRate"), kAddOthVal = QStringLiteral("txtAddOthVal");
const QString kLessOthRate = QStringLiteral("txtLessOthRate"), kLessOthVal = QStringLiteral("txtLessOthVal");
const QString kAmt = QStringLiteral("lblAmt"), kPrdDisc = QStringLiteral("lblPrdDisc"), kPackCh = QStringLiteral("lblPackCh");
const QString kECess = QStringLiteral("lblECess"), kHECess = QStringLiteral("lblHECess(0)"), kTax = QStringLiteral("lblTax");
// The four TDS boxes by index: 0 TDS, 1 its surcharge, 2 education cess, 3 higher education cess;
// tdsAmount's pair p writes index p - 1.
const QString kTdsRate[] = {QStringLiteral("txtTDSRate"), QStringLiteral("txtTDSSurRate"), QStringLiteral("txtECessRate"),
                            QStringLiteral("txtHECessRate")};
const QString kTdsVal[] = {QStringLiteral("txtTDSVal"), QStringLiteral("txtTDSSurVal"), QStringLiteral("txtEcessVal"),
                           QStringLiteral("txtHECessVal")};

// The eighteen charge boxes by code.
enum Code : int {
    // Each code equals the box's index in charges(): the pairs table lists rate then value, so
    // cDiscRate is 0, cDiscVal 1 and cLessOthVal 17. The enum and the table must keep the same
    // order.
    cDiscRate = 0, cDiscVal, cSTaxRate, cSTaxVal, cSurRate, cSurVal, cPackRate, cPackVal, cTOTRate, cTOTVal, cAORate, cAOVal,
    cETRate, cETVal, cAddOthRate, cAddOthVal, cLessOthRate, cLessOthVal
};

// Builds the eighteen ChargeBox entries. Each entry holds its name and code, a guard box and a
// rules flag. The ET pair is guarded by the excise box and every other box by the gross, and
// ChargeChanged ignores a box while its guard reads 0.
std::vector<ChargeBox> charges()
{
    std::vector<ChargeBox> c;
    const QString pairs[][2] = {{box::DiscRate, box::DiscVal}, {box::STaxRate, box::STaxVal}, {box::SurRate, box::SurVal},
                                {box::PackRate, box::PackVal}, {box::TOTRate, box::TOTVal},  {box::AORate, box::AOVal},
                                {box::ETRate, box::ETVal},     {kAddOthRate, kAddOthVal},   {kLessOthRate, kLessOthVal}};
    for (const auto& p : pairs)
        for (const QString& name : p) {
            // The code is the count pushed so far, so it matches the enum position of the box just
            // reached.
            const int code = static_cast<int>(c.size());
            // "Add Other" and "Less Other" have no Delete-key and no leaving rule.
            c.push_back({name, code, code == cETRate || code == cETVal ? box::ExcVal : box::Gross, code < cAddOthRate});
        }
    return c;
}

// The fgEX column numbers handed to the base as its GridMap, in the order of GridMap's fields,
// ending with the column count.
const GridMap kMap{kCode,  kName,     kUnit,     kQty,    kRate,     kAmount,  kRemark,  kPrdId,
                   kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo, kCols};

} // namespace

// Linear search of kLineTaxKinds: id 10 gives "S.T.", and an id not in the table, such as 5, gives
// an empty string.
QString LineTaxText(long id)
{
    for (const TaxKind& k : kLineTaxKinds)
        if (k.id == id) return QString::fromLatin1(k.text);
    return {};
}

// The base receives a freshly built charge table and this form's column map, so its kept values
// line up with the codes above.
Pur170EXBill::Pur170EXBill(sales::GridCells& grid, sales::BoxTexts& boxes) : PurchaseBill(grid, boxes, kMap, charges(), kSource) {}

// ------------------------------------------------------------------ CalcBillTotals

void Pur170EXBill::CalcBillTotals()
{
    // N and S read and write boxes as numbers through the frame. keep copies a box's current value
    // into the base's kept value, so the box's own change notice does not count as a typed edit
    // and rerun the totals.
    sales::CalcFrame f = frame();
    // With intTaxMode 2 the VAT value is the sum of the lines' tax values, and the tax block
    // leaves it instead of computing SubTot2 times the rate.
    const bool lineTax = intTaxMode == 2;
    auto N = [&](const QString& b) { return f.Num(b); };
    auto S = [&](const QString& b, double v) { f.Set(b, v); };
    auto keep = [&](const QString& b) { SetKept(b, N(b)); };

    // 1, 2. The lines, each figure as its cell shows it.
    double g = 0, exc = 0, amt = 0, disc = 0, pack = 0, ecess = 0, hecess = 0, tax = 0, lineTaxSum = 0;
    bool anyLineTax = false;
    // Row 0 is the heading. The gross sums the amount cells as shown, while the labels sum
    // per-line figures rounded to two places, with the amount label recomputing quantity times
    // rate on each line.
    for (int r = 1; r < grid_.Rows(); ++r) {
        g += num(r, kAmount);
        exc += num(r, kDuty);
        amt += Round2(num(r, kQty) * num(r, kRate));
        disc += Round2(num(r, kDiscVal));
        pack += Round2(num(r, kPackVal));
        ecess += Round2(num(r, kECessVal));
        hecess += Round2(num(r, kHECessVal));
        tax += Round2(num(r, kTaxVal));
        // Only positive line tax values count; with none, the VAT value is shown as 0.
        if (lineTax && num(r, kTaxVal) > 0) {
            lineTaxSum += num(r, kTaxVal);
            anyLineTax = true;
        }
    }
    f.SetText(kAmt, FormatAmt(amt));
    f.SetText(kPrdDisc, FormatAmt(disc));
    f.SetText(kPackCh, FormatAmt(pack));
    f.SetText(kECess, FormatAmt(ecess));
    f.SetText(kHECess, FormatAmt(hecess));
    f.SetText(kTax, FormatAmt(tax));
    if (lineTax) f.SetText(box::STaxVal, FormatAmt(anyLineTax ? lineTaxSum : 0));
    // 3.
    S(box::Gross, g);
    S(box::ExcVal, exc);

    // The tax on SubTotal II and the surcharge on it; zeroing: the other tax is 0.
    auto taxBlock = [&](bool zeroing) {
        QString base;
        if (vat) {
            if (zeroing) {
                S(box::AOVal, 0);
                keep(box::AOVal);
            }
            if (!lineTax) S(box::STaxVal, N(box::SubTot2) * N(box::STaxRate) / 100);
            keep(box::STaxVal);
            base = box::STaxVal;
        } else {
            if (zeroing && !lineTax) S(box::STaxVal, 0);
            if (zeroing) keep(box::STaxVal);
            S(box::AOVal, N(box::SubTot2) * N(box::AORate) / 100);
            keep(box::AOVal);
            base = box::AOVal;
        }
        S(box::SurVal, N(base) * N(box::SurRate) / 100);
        keep(box::SurVal);
        S(box::TOTVal, N(box::SubTot2) * N(box::TOTRate) / 100);
        keep(box::TOTVal);
    };
    // Example: gross 1000, discount 50, packing 20 gives SubTot1 970; excise 100 and ET 2 give
    // SubTot2 1072.
    auto subTotals = [&] {
        S(box::SubTot1, g - N(box::DiscVal) + N(box::PackVal));
        S(box::SubTot2, N(box::SubTot1) + N(box::ExcVal) + N(box::ETVal));
    };
    auto surOn = [&](const QString& base) {
        S(box::SurVal, N(base) * N(box::SurRate) / 100);
        keep(box::SurVal);
    };
    // Value boxes derive their percentage only when the gross is positive.
    const bool grossUp = N(box::Gross) > 0;

    // 4. The step of the edited box.
    if (intLastFld == -1) {
        S(box::DiscVal, g * N(box::DiscRate) / 100);
        keep(box::DiscVal);
        if (N(box::Gross) == 0) S(box::PackVal, 0);
        S(box::SubTot1, g - N(box::DiscVal) + N(box::PackVal));
        S(box::ETVal, N(box::ETRate) * N(box::ExcVal) / 100);
        S(box::SubTot2, N(box::SubTot1) + N(box::ExcVal) + N(box::ETVal));
        taxBlock(true);
    }
    // A discount rate resets the discount value, and outside line tax it resets the tax value from
    // the gross less discount plus packing, excise and ET.
    if (intLastFld == cDiscRate) {
        S(box::DiscVal, g * N(box::DiscRate) / 100);
        if (!lineTax)
            S(box::STaxVal, (g - N(box::DiscVal) + N(box::PackVal) + N(box::ExcVal) + N(box::ETVal)) * N(box::STaxRate) / 100);
    }
    if (intLastFld == cDiscVal) {
        // The rate is value × 100 over the gross, so a discount of 50 on 1000 gives 5.
        f.DeriveIf(box::DiscRate, N(box::DiscVal) * 100, g);
        S(box::PackVal, (g - N(box::DiscVal)) * N(box::PackRate) / 100);
        if (!lineTax)
            S(box::STaxVal, (g - N(box::DiscVal) + N(box::ExcVal) + N(box::ETVal) + N(box::PackVal)) * N(box::STaxRate) / 100);
    }
    // Run after every branch above so that the branches below read a current SubTot2.
    subTotals();
    // Packing is on the gross less discount. A typed rate sets the value, and a typed value with a
    // positive gross derives the rate, e.g. 19 on 950 gives 2. The subtotals and the tax block
    // follow without zeroing.
    if (intLastFld == cPackRate || (intLastFld == cPackVal && grossUp)) {
        if (intLastFld == cPackRate) {
            S(box::PackVal, (g - N(box::DiscVal)) * N(box::PackRate) / 100);
            keep(box::PackVal);
        } else if (f.DeriveIf(box::PackRate, N(box::PackVal) * 100, g - N(box::DiscVal))) {
            keep(box::PackRate);
        }
        subTotals();
        // As the tax block, without zeroing the other tax.
        taxBlock(false);
    }
    // Only the current kind's tax boxes recalculate: the STax pair under VAT and the Add Other
    // pair under CST. The surcharge follows on the same base.
    if (vat && intLastFld == cSTaxRate) {
        if (!lineTax) S(box::STaxVal, N(box::SubTot2) * N(box::STaxRate) / 100);
        keep(box::STaxVal);
        surOn(box::STaxVal);
    }
    if (vat && intLastFld == cSTaxVal && grossUp) {
        if (f.DeriveIf(box::STaxRate, N(box::STaxVal) * 100, N(box::SubTot2))) keep(box::STaxRate);
        surOn(box::STaxVal);
    }
    if (!vat && intLastFld == cAORate) {
        S(box::AOVal, N(box::SubTot2) * N(box::AORate) / 100);
        keep(box::AOVal);
        surOn(box::AOVal);
    }
    if (!vat && intLastFld == cAOVal && grossUp) {
        if (f.DeriveIf(box::AORate, N(box::AOVal) * 100, N(box::SubTot2))) keep(box::AORate);
        surOn(box::AOVal);
    }
    if (intLastFld == cSurRate) surOn(vat ? box::STaxVal : box::AOVal);
    if (intLastFld == cSurVal && grossUp) {
        const QString base = vat ? box::STaxVal : box::AOVal;
        // The surcharge rate is derived only when the tax it sits on is positive, e.g. 5 on a tax
        // of 50 gives 10.
        if (N(base) > 0 && f.DeriveIf(box::SurRate, N(box::SurVal) * 100, N(base))) keep(box::SurRate);
    }
    if (intLastFld == cTOTRate) {
        S(box::TOTVal, N(box::SubTot2) * N(box::TOTRate) / 100);
        keep(box::TOTVal);
    }
    if (intLastFld == cTOTVal && grossUp && f.DeriveIf(box::TOTRate, N(box::TOTVal) * 100, N(box::SubTot2))) keep(box::TOTRate);
    // ET is on the excise value. A typed value derives its rate only when the excise is positive.
    // SubTot2 then changes, so the tax block reruns with zeroing.
    if (intLastFld == cETRate || (intLastFld == cETVal && N(box::ExcVal) > 0)) {
        if (intLastFld == cETRate) {
            S(box::ETVal, N(box::ExcVal) * N(box::ETRate) / 100);
            keep(box::ETVal);
        } else if (f.DeriveIf(box::ETRate, N(box::ETVal) * 100, N(box::ExcVal))) {
            keep(box::ETRate);
        }
        S(box::SubTot2, N(box::SubTot1) + N(box::ExcVal) + N(box::ETVal));
        taxBlock(true);
    }
    // "Add Other" on the gross, "Less Other" on the gross and "Add Other".
    auto lessOth = [&] { S(kLessOthVal, (N(box::Gross) + N(kAddOthVal)) * N(kLessOthRate) / 100); };
    // "Add Other" is on the gross, and "Less Other" is on the gross plus "Add Other": gross 1000
    // at 2% gives 20, and 1% of 1020 gives 10.2.
    switch (intLastFld) {
    case cAddOthRate:
        S(kAddOthVal, N(box::Gross) * N(kAddOthRate) / 100);
        lessOth();
        break;
    case cAddOthVal:
        f.DeriveIf(kAddOthRate, N(kAddOthVal) * 100, N(box::Gross));
        lessOth();
        break;
    case cLessOthRate: lessOth(); break;
    // The derived "Less Other" rate uses the same base of the gross plus "Add Other".
    case cLessOthVal: f.DeriveIf(kLessOthRate, N(kLessOthVal) * 100, N(box::Gross) + N(kAddOthVal)); break;
    default: break;
    }

    // 5, 6. The net: the gross, "Add Other" and the insurance less "Less
    // Other", in whole rupees.
    S(box::Net, N(box::Gross) + N(kAddOthVal) - N(kLessOthVal) + N(box::TransIns));
    f.RoundNet(box::Net, box::Round);
}

// ------------------------------------------------------------------ footer

int Pur170EXBill::ChargeRefusal(int i) const
{
    // Return codes read by ChargeKeyPress: 0 takes keys, 1 passes only Enter, 2 refuses every key.
    // Boxes of the tax kind not chosen are refused, and their value boxes are also refused while
    // SubTot2 is 0. Under CST the surcharge and TOT boxes are fully refused.
    const double s2 = Val(boxes_.Text(box::SubTot2));
    switch (charges_[static_cast<size_t>(i)].code) {
    case cSTaxRate: return vat ? 0 : 1;
    case cSTaxVal: return !vat || s2 == 0 ? 1 : 0;
    case cSurRate:
    case cTOTRate: return vat ? 0 : 2;
    case cSurVal:
    case cTOTVal: return !vat || s2 == 0 ? 2 : 0;
    case cAORate: return vat ? 1 : 0;
    case cAOVal: return vat || s2 == 0 ? 1 : 0;
    case cETVal: return Val(boxes_.Text(box::ExcVal)) == 0 ? 2 : 0;
    default: return 0;
    }
}

void Pur170EXBill::TaxChosen(bool chooseVat)
{
    sales::CalcFrame f = frame();
    vat = chooseVat;
    if (!chooseVat)
        MsgBox(QStringLiteral("By Selecting this option will make TOT & SurCharge zero."), vb::Information,
               QStringLiteral("Validation Message"));
    intLastFld = -1;
    const double rate = billRate(f.Num(box::SubTot2), chooseVat ? TaxVat : TaxCst);
    f.Set(box::STaxRate, chooseVat ? rate : 0);
    f.Set(box::AORate, chooseVat ? 0 : rate);
    SetKept(box::STaxRate, f.Num(box::STaxRate));
    SetKept(box::AORate, f.Num(box::AORate));
    // CST zeroes the surcharge and TOT rates, as the message warns.
    if (!chooseVat) {
        f.Set(box::SurRate, 0);
        SetKept(box::SurRate, 0);
        SetKept(box::TOTRate, 0);
        f.Set(box::TOTRate, 0);
    }
    CalcBillTotals();
}

// Pair 1 is TDS on the net; pair 2 is its surcharge on TDS; pairs 3 and 4 are the cesses on TDS
// plus surcharge. Example: net 10000 at 2% gives 200, 10% surcharge gives 20, and 2% cess on 220
// gives 4.4.
void Pur170EXBill::tdsAmount(int pair)
{
    sales::CalcFrame f = frame();
    // The TDS value is read before the switch, so pair 1 uses it only after writing it.
    const double tds = f.Num(kTdsVal[0]);
    switch (pair) {
    case 1: f.Set(kTdsVal[0], f.Num(box::Net) * f.Num(kTdsRate[0]) / 100); break;
    case 2: f.Set(kTdsVal[1], tds * f.Num(kTdsRate[1]) / 100); break;
    case 3: f.Set(kTdsVal[2], (tds + f.Num(kTdsVal[1])) * f.Num(kTdsRate[2]) / 100); break;
    case 4: f.Set(kTdsVal[3], (tds + f.Num(kTdsVal[1])) * f.Num(kTdsRate[3]) / 100); break;
    default: break;
    }
}

// A negative item data does nothing. Kinds other than 2 and 3 blank all eight TDS boxes. Kinds 2
// and 3 recompute the pairs in order 1 to 4, since each later pair reads the values written before
// it.
void Pur170EXBill::BillTypeValidated(long itemData)
{
    if (itemData < 0) return;
    if (itemData != 2 && itemData != 3) {
        for (int p = 0; p < 4; ++p) {
            boxes_.SetText(kTdsRate[p], QString());
            boxes_.SetText(kTdsVal[p], QString());
        }
        return;
    }
    for (int p = 1; p <= 4; ++p) tdsAmount(p);
}

void Pur170EXBill::TdsRateValidated(int pair) { tdsAmount(pair); }

// ------------------------------------------------------------------ lines

void Pur170EXBill::LineChain(int r, int from)
{
    // Step 1 is the discount on quantity × rate, step 2 packing on that less discount, step 3 the
    // assessable value, step 4 duty, steps 5 and 6 the cesses on duty, and step 7 tax. The amount
    // is always rewritten. Example: 10 × 100 with 5% discount gives 50, 2% packing on 950 gives
    // 19, and the assessable value is 969.
    auto qr = [&] { return num(r, kQty) * num(r, kRate); };
    if (from <= 1) setAmt(r, kDiscVal, qr() * num(r, kDiscRate) / 100);
    if (from <= 2) setAmt(r, kPackVal, (qr() - num(r, kDiscVal)) * num(r, kPackRate) / 100);
    if (from <= 3) setAmt(r, kAssVal, qr() - num(r, kDiscVal) + num(r, kPackVal));
    if (from <= 4) setAmt(r, kDuty, num(r, kAssVal) * num(r, kExRate) / 100);
    if (from <= 5) setAmt(r, kECessVal, num(r, kDuty) * num(r, kECessRate) / 100);
    if (from <= 6) setAmt(r, kHECessVal, num(r, kDuty) * num(r, kHECessRate) / 100);
    // Read back from the cells, so values from steps skipped by `from` still enter the tax base
    // and the amount.
    const double aech = num(r, kAssVal) + num(r, kDuty) + num(r, kECessVal) + num(r, kHECessVal);
    if (from <= 7) setAmt(r, kTaxVal, aech * num(r, kTaxRate) / 100);
    setAmt(r, kAmount, aech + num(r, kTaxVal));
}

// The chain starts at the duty step, so the line's discount, packing and assessable value stay.
void Pur170EXBill::ApplyDutyRate(int row, const QString& rate)
{
    set(row, kExRate, rate);
    LineChain(row, 4);
}

bool Pur170EXBill::ChkGridCol(int row, int col, const QString& t)
{
    auto qr = [&] { return num(row, kQty) * num(row, kRate); };
    auto duty = [&] { return num(row, kDuty); };
    // Returning false refuses the cell. Each rate column reruns the chain from its own step; each
    // value column derives its rate and reruns from the next step. Only the tax rate may be
    // negative.
    switch (col) {
    case kCode: return GridPrdCode(row, t);
    case kNos:
    case kRemark: set(row, col, t); return true;
    case kQty: return GridQty(row, t);
    case kRate: return GridRate(row, t);
    case kDiscRate: return rateColumn(row, col, t, 1, false);
    case kDiscVal: return valueColumn(row, col, kDiscRate, qr(), t, 2);
    case kPackRate: return rateColumn(row, col, t, 2, false);
    case kPackVal: return valueColumn(row, col, kPackRate, qr() - num(row, kDiscVal), t, 3);
    case kExRate: return rateColumn(row, col, t, 4, false);
    case kDuty: return valueColumn(row, col, kExRate, num(row, kAssVal), t, 5);
    case kECessRate: return rateColumn(row, col, t, 5, false);
    case kECessVal: return valueColumn(row, col, kECessRate, duty(), t, 6);
    case kHECessRate: return rateColumn(row, col, t, 6, false);
    case kHECessVal: return valueColumn(row, col, kHECessRate, duty(), t, 7);
    case kTaxRate: return rateColumn(row, col, t, 7, true);
    case kTaxVal: return GridTaxVal(row, t);
    case kAmount: {
        // The amount closed to typing: a rate from it, the chain after.
        const double v = Val(t);
        if (v <= 0) return false;
        // With a quantity of 0 the old rate stays; otherwise an amount of 500 on 4 gives a rate of
        // 125. The chain then rebuilds the amount from that rate.
        if (num(row, kQty) != 0) setAmt(row, kRate, v / num(row, kQty));
        LineChain(row, 1);
        CalcBillTotals();
        return true;
    }
    // Columns not listed accept the text without writing it.
    default: return true;
    }
}

bool Pur170EXBill::rateColumn(int row, int col, const QString& t, int from, bool negative)
{
    // A negative rate is refused unless `negative` is set.
    const double v = Val(t);
    if (!negative && v < 0) return false;
    setAmt(row, col, v);
    LineChain(row, from);
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::valueColumn(int row, int col, int rateCol, double base, const QString& t, int from)
{
    const double v = Val(t);
    if (v < 0) return false;
    // Example: a discount value of 50 on a quantity × rate of 1000 sets the rate to 5, and the
    // chain goes on from step 2.
    setAmt(row, col, v);
    // A base of 0 keeps the percentage as it was.
    if (base != 0) setAmt(row, rateCol, num(row, col) * 100 / base);
    LineChain(row, from);
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::GridTaxVal(int row, const QString& t)
{
    // The tax value is taken as typed, even negative. Its rate is that value over the assessable
    // value plus duty and cesses, e.g. 36 on 720 gives 5. Step 8 rewrites only the amount, so the
    // typed tax stands.
    setAmt(row, kTaxVal, Val(t));
    const double base = num(row, kAssVal) + num(row, kDuty) + num(row, kECessVal) + num(row, kHECessVal);
    if (base != 0) {
        const double rate = num(row, kTaxVal) * 100 / base;
        if (std::isfinite(rate)) setAmt(row, kTaxRate, rate);
        else MsgBox(QStringLiteral("Calculate tax Overflow 6 ") + source_, vb::Exclamation, QStringLiteral("Informative message"));
    }
    LineChain(row, 8);
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::GridQty(int row, const QString& t)
{
    const double v = Val(t);
    if (v <= 0) return false;
    // On a linked bill the quantity may not exceed the line's balance quantity. Plain writes it
    // unformatted, up to 15 significant digits.
    if (hdr.linked() && v > num(row, kBalQty)) {
        MsgBox(QStringLiteral("Quantity can not more than balance quantity."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    set(row, kQty, Plain(v));
    LineChain(row, 1);
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::GridRate(int row, const QString& t)
{
    const double v = Val(t);
    if (v <= 0) return false;
    setAmt(row, kRate, v);
    LineChain(row, 1);
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::PutGridDutyRate(int row, const QString& t)
{
    set(row, kExRate, Plain(Val(t)));
    // Only the bill totals rerun; the line's duty and amount are not rechained.
    CalcBillTotals();
    return true;
}

bool Pur170EXBill::PutGridDutyVal(int row, const QString& t)
{
    set(row, kDuty, Plain(Val(t)));
    CalcBillTotals();
    sales::CalcFrame f = frame();
    f.Set(box::ExcVal, f.Num(box::ExcVal) - num(row, kDuty) + Val(t));
    return true;
}

void Pur170EXBill::FillProductLine(int r, int c, long prdId, const QString& cellText, bool withCode)
{
    // The head sets quantity 1 and the party's purchase rate, and the chain builds the line from
    // them.
    fillProductHead(r, c, prdId, cellText, withCode);
    LineChain(r, 1);
    // The bill's duty rate (line 1's product) on this line too, then its other rates.
    setDutyRateText(FormatAmt(billRate(num(r, kAmount), TaxExcise)));
    // Read back from the box, which setDutyRateText may have just pushed onto every line through
    // DutyRateChanged.
    setAmt(r, kExRate, Val(boxes_.Text(box::DutyRate)));
    LineChain(r, 4);
    CalcBillTotals();
    // The tax rate box and the surcharge base follow the current kind: the STax boxes under VAT,
    // the Add Other boxes under CST.
    billRatesAfterDuty(vat ? box::STaxRate : box::AORate, vat ? TaxVat : TaxCst, vat ? box::STaxVal : box::AOVal);
}

} // namespace purchase
