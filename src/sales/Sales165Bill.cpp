#include "sales/Sales165Bill.h"

#include "common/Amounts.h"
#include "common/LibFun01Prd.h"
#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"
#include "sales/ProductLookup.h"
#include "sales/StockEngine.h"
#include "sales/TradeTables.h"

#include <cmath>

namespace sales {

namespace {

// Each source name ends a database error's message, so the user can tell which window raised it.
const QString kSource165 = QStringLiteral("frmSales165");
const QString kSource161 = QStringLiteral("frmSales161");

// Boxes and labels of the footer.
const QString kGross = QStringLiteral("LblGross");
const QString kAdColVal = QStringLiteral("lblAdColVal");
const QString kExcVal = QStringLiteral("lblExcVal");
const QString kSubTot1 = QStringLiteral("lblSubTot1");
const QString kSubTot2 = QStringLiteral("lblSubTot2");
const QString kNet = QStringLiteral("LblNet");
const QString kRound = QStringLiteral("TxtRound");
const QString kDutyRate = QStringLiteral("txtDutyRate");
const QString kTaxOn = QStringLiteral("txtTaxOn");
const QString kTransIns = QStringLiteral("txtTransIns");

// An entry's position in this array is its charge code, as used by B, ChargeBox and ChargeCodeOf.
// Each pair is a rate box then its amount box, so reordering the entries changes what every code
// names. The static local is built on first use.
const std::array<QString, kChargeBoxes>& chargeBoxes()
{
    static const std::array<QString, kChargeBoxes> names{
        QStringLiteral("TxtDiscRate"), QStringLiteral("TxtDiscVal"), QStringLiteral("TxtSTaxRate"), QStringLiteral("TxtSTaxVal"),
        QStringLiteral("txtSurRate"),  QStringLiteral("txtSurVal"),  QStringLiteral("txtPackRate"), QStringLiteral("txtPackVal"),
        QStringLiteral("txtTOTRate"),  QStringLiteral("txtTOTVal"),  QStringLiteral("TxtAORate"),   QStringLiteral("TxtAOVal"),
        QStringLiteral("TxtETRate"),   QStringLiteral("TxtETVal")};
    return names;
}

const QString& B(int code) { return chargeBoxes()[static_cast<size_t>(code)]; }

// Shows the error's text, its numeric code and the window's source name in one exclamation box.
// The callers then carry on with a default value instead of throwing.
void informative(const db::Error& e, const QString& source)
{
    MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + source, vb::Exclamation,
           QStringLiteral("Informative message"));
}

// A quantity or stock figure as the messages write it: a plain number.
QString plain(double v) { return QString::number(v, 'g', 15); }

} // namespace

const QString& ChargeBox(int code) { return B(code); }

// A linear search over the charge boxes. Any box that is not a charge box gives -1.
int ChargeCodeOf(const QString& box)
{
    for (int c = 0; c < kChargeBoxes; ++c)
        if (B(c) == box) return c;
    return -1;
}

// Accepts the ASCII codes for backspace (8), Enter (13) and the range from '.' to '9' (46 to 57).
// The minus sign (45) is accepted only when the caller allows it.
bool NumericBoxKey(int keyAscii, bool minus)
{
    return keyAscii == 8 || keyAscii == 13 || (keyAscii >= 46 && keyAscii <= 57) || (minus && keyAscii == 45);
}

// Each entry fills the next GridMap member in declaration order, the same members GridLines reads
// as C.sr, C.code and so on. A -1 marks a column this layout lacks: here the description.
const GridMap& Grid165()
{
    using namespace fg165;
    static const GridMap m{kSr,     kCode,      kName,      -1,        kNos,     kPack,     kQty,     kUnit,
                           kRate,   kAddRate,   kAddVal,    kAssVal,   kExRate,  kDuty,     kAmount,  kRemark,
                           kPrdId,  kPackId,    kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId,  kBaseSrNo,
                           kCols};
    return m;
}

const GridMap& Grid161()
{
    using namespace fg161;
    // The 161 layout has a description column but no extra-charge rate or value column, so those
    // two members are -1 and read as zero.
    static const GridMap m{kSr,     kCode,      kName,      kDesc,     kNos,     kPack,     kQty,     kUnit,
                           kRate,   -1,         -1,         kAssVal,   kExRate,  kDuty,     kAmount,  kRemark,
                           kPrdId,  kPackId,    kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId,  kBaseSrNo,
                           kCols};
    return m;
}

// Every dblCharge slot starts at -1, so the first real value seen in any charge box counts as a
// change.
Sales165Bill::Sales165Bill(GridCells& grid, BoxTexts& boxes, BillKind kind)
    : grid_(grid), boxes_(boxes), kind_(kind), col_(kind == BillKind::Excise161 ? Grid161() : Grid165())
{
    dblCharge.fill(-1);
}

const QString& Sales165Bill::source() const { return kind_ == BillKind::Excise161 ? kSource161 : kSource165; }

// A failure to open the rate reader is shown and swallowed, so the window still opens. The stored
// ids are the ones the product, stock and sales-order look-ups are keyed by.
void Sales165Bill::Attach(db::Connection* cnMst, db::Connection* cnTrn, int newId, int oldId, const QString& mstPath)
{
    cnMst_ = cnMst;
    cnTrn_ = cnTrn;
    newId_ = newId;
    oldId_ = oldId;
    try {
        rates_.Open(cnMst, mstPath);
    } catch (const db::Error& e) {
        informative(e, source());
    }
}

Sales165Bill::~Sales165Bill() = default;

// A negative column (one missing from this layout) reads as 0, so the formulas run unchanged on
// both layouts.
double Sales165Bill::num(int row, int col) const { return col < 0 ? 0 : Val(grid_.TextMatrix(row, col)); }

void Sales165Bill::setAmt(int row, int col, double v) { set(row, col, FormatAmt(v)); }

// The blank entry row at the bottom has no product id, so it counts as empty.
bool Sales165Bill::RowHasProduct(int row) const { return num(row, col_.prdId) > 0; }

// Puts the bill back to a full recalculation with VAT chosen. The tax, cess, surcharge, TOT and
// duty rate boxes are zeroed; the discount and packing rates keep their text.
void Sales165Bill::ClearCalcState()
{
    intEditedFld = -1;
    dblCharge.fill(-1);
    for (const QString& box : {B(kSTaxRate), B(kAORate), kDutyRate, B(kSurRate), B(kTOTRate), B(kETRate)})
        boxes_.SetText(box, FormatAmt(0));
    vat = true;
}

// ------------------------------------------------------------------ CalcBillTotals

Sales165Bill::LineTotals Sales165Bill::lineTotals() const
{
    // The gross unrounded, the excise rounded after each line.
    LineTotals t;
    // Row 0 is the header. The trailing entry row is included, but its blank cells add nothing.
    for (int r = 1; r < grid_.Rows(); ++r) {
        t.gross += num(r, col_.amount);
        t.extra += num(r, col_.addVal);
        // The running excise is rounded after each line. Lines of 10.004 and 10.004 therefore
        // total 20.00 (10.00 + 10.00), not the 20.01 that rounding their unrounded sum would give.
        t.excise = Round2(t.excise + num(r, col_.duty));
        const double amount = num(r, col_.amount), assessable = num(r, col_.assVal), rate = num(r, col_.exRate);
        // Summed over amounts, so that dividing by the gross later gives the duty per rupee of the
        // bill. For example, 1000 at 10% and 500 at 5% give 125, and 125 / 1500 is about 0.083.
        t.dutyPerRupee += amount * rate / 100;
        t.assessable += assessable;
        t.dutyOnAssessable += assessable * rate / 100;
        // Rows with neither amount nor assessable value, such as the entry row, are kept out of
        // the single-rate test.
        if (amount == 0 && assessable == 0) continue;
        // oneRate holds the rate while every counted line shares it. It becomes -1 as soon as two
        // rates differ, which picks the mixed-rate formula.
        if (t.rateLines == 0) t.oneRate = rate;
        else if (rate != t.oneRate) t.oneRate = -1;
        ++t.rateLines;
    }
    return t;
}

void Sales165Bill::CalcBillTotals() { calcBillTotals(lineTotals()); }

// Takes totals already read, so BillRatesFromFirstLine can recalculate several times without
// rescanning the grid.
void Sales165Bill::calcBillTotals(const LineTotals& lines)
{
    if (kind_ == BillKind::Excise161) {
        calcExciseBill();
        return;
    }
    CalcFrame f(boxes_, source());
    const double g = lines.gross, extra = lines.extra;
    auto D = [&] { return f.Num(B(kDiscVal)); };
    auto P = [&] { return f.Num(B(kPackVal)); };
    auto E = [&] { return f.Num(kExcVal); };
    // The bill's excise is the duty on its assessable value, the lines'
    // (their amounts, G, with what the extra column adds) less the trade
    // discount plus packing, rounded once: with one duty rate on every line
    // (G - D + P) x rate; with several, each line's duty on its assessable
    // value and its share of the discount and packing, shared by amount.
    // A bill without discount or packing charges its lines' duty. The cess
    // follows it unless its amount was typed.
    auto excise = [&] {
        const double d = D(), p = P();
        // With one rate, 1000 assessable, discount 50 and packing 20 give Round2(970) × 10 / 100 =
        // 97. With mixed rates and assessable equal to amount, 1000 at 10% and 500 at 5% with a
        // discount of 60 give 125 + (−60) × 125 / 1500 = 120.
        if ((d == 0 && p == 0) || g == 0) f.Set(kExcVal, lines.excise);
        else if (lines.oneRate >= 0) f.Set(kExcVal, Round2(lines.assessable - d + p) * lines.oneRate / 100);
        else f.Set(kExcVal, lines.dutyOnAssessable + (p - d) * lines.dutyPerRupee / g);
        // While the cess amount is the box being typed in, it is left alone.
        if (intEditedFld != kETVal) f.Set(B(kETVal), f.Num(B(kETRate)) * E() / 100);
    };
    // 1. Line totals.
    f.Set(kGross, g);
    f.Set(kAdColVal, extra);
    excise();

    // Any non-zero tax-on mode charges the tax on only the "Tax on %" share of SubTotal II.
    const bool taxOn = opt.intTaxOnMode != 0;
    auto S2 = [&] { return f.Num(kSubTot2); };
    auto subTot1 = [&] { f.Set(kSubTot1, g - D() + P()); };
    auto subTot2 = [&] { f.Set(kSubTot2, f.Num(kSubTot1) + E() + f.Num(B(kETVal))); };
    // VAT or CST on SubTotal II (its "Tax on %" share in tax-on mode), then
    // the surcharge on that tax; clearing also empties the other tax.
    auto taxBase = [&] { return taxOn ? S2() * f.Num(kTaxOn) / 100 : S2(); };
    // The chosen tax writes STaxVal (VAT) or AOVal (CST), and the surcharge is always charged on
    // whichever of the two was just written.
    auto taxStep = [&](bool clear) {
        const int value = vat ? kSTaxVal : kAOVal;
        if (clear) f.Set(B(vat ? kAOVal : kSTaxVal), 0);
        f.Set(B(value), taxBase() * f.Num(B(vat ? kSTaxRate : kAORate)) / 100);
        f.Set(B(kSurVal), f.Num(B(value)) * f.Num(B(kSurRate)) / 100);
    };
    auto totStep = [&] { f.Set(B(kTOTVal), S2() * f.Num(B(kTOTRate)) / 100); };
    // A rate derived from a typed tax amount, on the base the amount is charged on.
    auto taxRateFromValue = [&](int rateCode, int valueCode) {
        const double v = f.Num(B(valueCode));
        if (taxOn) f.Derive(B(rateCode), v * 100 * 100, S2() * f.Num(kTaxOn));
        else f.Derive(B(rateCode), v * 100, S2());
        f.Set(B(kSurVal), v * f.Num(B(kSurRate)) / 100);
    };
    // What follows a change of the discount or the packing: SubTotal I, the
    // excise and cess on the new assessable value, SubTotal II, the tax and
    // the TOT, on the bases of the full recalculation.
    auto afterSubTotal = [&](bool clearOtherTax) {
        subTot1();
        excise();
        subTot2();
        taxStep(clearOtherTax);
        totStep();
    };

    // 2. The step of the edited box.
    switch (intEditedFld) {
    // A full recalculation. The discount follows its rate, and the packing amount is zeroed when
    // there is no gross, because no packing rate can rebuild it.
    case -1:
        f.Set(B(kDiscVal), g * f.Num(B(kDiscRate)) / 100);
        if (f.Num(kGross) == 0) f.Set(B(kPackVal), 0);
        subTot1();
        excise();
        f.Set(B(kETVal), f.Num(B(kETRate)) * E() / 100);
        subTot2();
        taxStep(true);
        totStep();
        break;
    // A changed discount moves the packing base (gross less discount), so the packing amount is
    // recharged at its rate before the chain runs.
    case kDiscRate:
    case kDiscVal:
        if (intEditedFld == kDiscRate) f.Set(B(kDiscVal), g * f.Num(B(kDiscRate)) / 100);
        else f.Derive(B(kDiscRate), D() * 100, g);
        f.Set(B(kPackVal), (g - D()) * f.Num(B(kPackRate)) / 100);
        afterSubTotal(true);
        break;
    case kPackRate:
        f.Set(B(kPackVal), (g - D()) * f.Num(B(kPackRate)) / 100);
        afterSubTotal(false);
        break;
    // A rate is derived from a typed packing amount only while there is a gross. Otherwise nothing
    // follows.
    case kPackVal:
        if (g > 0) {
            f.Derive(B(kPackRate), P() * 100, g - D());
            afterSubTotal(false);
        }
        break;
    // Typing in the rate box of the tax not chosen changes nothing in the footer.
    case kSTaxRate:
        if (vat) {
            f.Set(B(kSTaxVal), taxBase() * f.Num(B(kSTaxRate)) / 100);
            f.Set(B(kSurVal), f.Num(B(kSTaxVal)) * f.Num(B(kSurRate)) / 100);
        }
        break;
    case kSTaxVal:
        if (vat && g > 0) taxRateFromValue(kSTaxRate, kSTaxVal);
        break;
    case kAORate:
        if (!vat) {
            f.Set(B(kAOVal), taxBase() * f.Num(B(kAORate)) / 100);
            f.Set(B(kSurVal), f.Num(B(kAOVal)) * f.Num(B(kSurRate)) / 100);
        }
        break;
    case kAOVal:
        if (!vat && g > 0) taxRateFromValue(kAORate, kAOVal);
        break;
    case kSurRate:
        f.Set(B(kSurVal), f.Num(B(vat ? kSTaxVal : kAOVal)) * f.Num(B(kSurRate)) / 100);
        break;
    // The surcharge rate is derived only over a chosen tax above zero, so a zero tax never becomes
    // a divisor.
    case kSurVal:
        if (g > 0) {
            const double tax = f.Num(B(vat ? kSTaxVal : kAOVal));
            if (tax > 0) f.Derive(B(kSurRate), f.Num(B(kSurVal)) * 100, tax);
        }
        break;
    case kTOTRate:
        totStep();
        break;
    case kTOTVal:
        if (g > 0) f.Derive(B(kTOTRate), f.Num(B(kTOTVal)) * 100, S2());
        break;
    case kETRate:
        f.Set(B(kETVal), E() * f.Num(B(kETRate)) / 100);
        subTot2();
        taxStep(true);
        totStep();
        break;
    // The cess rate is derived only over an excise above zero. With no excise, the typed cess
    // amount stands on its own.
    case kETVal:
        if (E() > 0) {
            f.Derive(B(kETRate), f.Num(B(kETVal)) * 100, E());
            subTot2();
            taxStep(true);
            totStep();
        }
        break;
    default:
        break;
    }

    // 3. The net in whole rupees and the round-off.
    f.Set(kNet, S2() + f.Num(B(kSTaxVal)) + f.Num(B(kAOVal)) + f.Num(B(kSurVal)) + f.Num(B(kTOTVal)));
    f.RoundNet(kNet, kRound);
}

// ------------------------------------------------------------------ the excise bill (161)

namespace {
// Whole rupees, halves upward, of a figure taken at two decimals.
double wholeRupees(double x)
{
    // The figure is taken at two decimals first, then rounded with halves going up: 12.50 gives
    // 13, 12.49 gives 12, and −2.50 gives −2.
    x = Round2(x);
    const double i = std::floor(x);
    return x < i + 0.5 ? i : i + 1;
}
} // namespace

// The 161 bill: the excise duty on the gross at the bill's duty rate and the
// cess on that duty, both in whole rupees; sales tax or CST on SubTotal II
// with the surcharge on that tax; TOT on SubTotal II. The edited box's code
// says which member of its pair follows the other; a rate is derived from
// an amount only on a base above zero (else both stay as they are).
void Sales165Bill::calcExciseBill()
{
    // The 161 bill reads only the line amounts. Its duty comes from the bill's duty rate on the
    // gross, not from the lines' duty cells.
    CalcFrame f(boxes_, source());
    double gross = 0;
    for (int r = 1; r < grid_.Rows(); ++r) gross += num(r, col_.amount);
    f.Set(kGross, gross);
    // g is read back from the box, so every step uses the gross as the box holds it.
    const double g = f.Num(kGross);
    auto N = [&](int code) { return f.Num(B(code)); };
    auto E = [&] { return f.Num(kExcVal); };
    auto S2 = [&] { return f.Num(kSubTot2); };
    auto tax = [&] { return N(vat ? kSTaxVal : kAOVal); };
    // A base of zero or below leaves the rate box as it was rather than dividing by it.
    auto derive = [&](int rateCode, double amount, double base) {
        if (base > 0) f.Set(B(rateCode), amount * 100 / base);
    };
    auto subTot2 = [&] { f.Set(kSubTot2, f.Num(kSubTot1) + E() + N(kETVal)); };
    auto subTotals = [&] {
        f.Set(kSubTot1, g - N(kDiscVal) + N(kPackVal));
        subTot2();
    };
    // The chosen tax on SubTotal II (clearing the other), the surcharge on it, TOT.
    auto taxesAndTot = [&](bool clearOther) {
        if (clearOther) f.Set(B(vat ? kAOVal : kSTaxVal), 0);
        f.Set(B(vat ? kSTaxVal : kAOVal), S2() * N(vat ? kSTaxRate : kAORate) / 100);
        f.Set(B(kSurVal), tax() * N(kSurRate) / 100);
        f.Set(B(kTOTVal), S2() * N(kTOTRate) / 100);
    };

    switch (intEditedFld) {
    // The excise is charged on the gross before discount and packing. Both it and the cess on it
    // are whole rupees.
    case -1:
        f.Set(B(kDiscVal), g * N(kDiscRate) / 100);
        if (g == 0) f.Set(B(kPackVal), 0);
        f.Set(kSubTot1, g - N(kDiscVal) + N(kPackVal));
        f.Set(kExcVal, wholeRupees(g * f.Num(kDutyRate) / 100));
        f.Set(B(kETVal), wholeRupees(N(kETRate) * E() / 100));
        subTot2();
        taxesAndTot(true);
        break;
    // The discount and the packing: the other member of the pair, then
    // SubTotal I onward as for a typed packing amount.
    case kDiscRate:
        f.Set(B(kDiscVal), g * N(kDiscRate) / 100);
        subTotals();
        taxesAndTot(false);
        break;
    case kDiscVal:
        derive(kDiscRate, N(kDiscVal), g);
        subTotals();
        taxesAndTot(false);
        break;
    case kPackRate:
        f.Set(B(kPackVal), (g - N(kDiscVal)) * N(kPackRate) / 100);
        subTotals();
        taxesAndTot(false);
        break;
    case kPackVal:
        if (g > 0) {
            derive(kPackRate, N(kPackVal), g - N(kDiscVal));
            subTotals();
            taxesAndTot(false);
        }
        break;
    // Acts only when the edited rate belongs to the tax now chosen. Otherwise the footer stays as
    // it was.
    case kSTaxRate:
    case kAORate:
        if (vat == (intEditedFld == kSTaxRate)) {
            f.Set(B(vat ? kSTaxVal : kAOVal), S2() * N(intEditedFld) / 100);
            f.Set(B(kSurVal), tax() * N(kSurRate) / 100);
        }
        break;
    case kSTaxVal:
    case kAOVal:
        // The rate is derived over SubTotal II, and the surcharge then follows the typed tax
        // amount.
        if (vat == (intEditedFld == kSTaxVal) && g > 0) {
            derive(vat ? kSTaxRate : kAORate, tax(), S2());
            f.Set(B(kSurVal), tax() * N(kSurRate) / 100);
        }
        break;
    case kSurRate:
        f.Set(B(kSurVal), tax() * N(kSurRate) / 100);
        break;
    case kSurVal:
        if (g > 0) derive(kSurRate, N(kSurVal), tax());
        break;
    case kTOTRate:
        f.Set(B(kTOTVal), S2() * N(kTOTRate) / 100);
        break;
    case kTOTVal:
        if (g > 0) derive(kTOTRate, N(kTOTVal), S2());
        break;
    // The cess is rounded to whole rupees as in the full recalculation, and the taxes that rest on
    // SubTotal II follow it.
    case kETRate:
        f.Set(B(kETVal), wholeRupees(E() * N(kETRate) / 100));
        subTot2();
        taxesAndTot(true);
        break;
    case kETVal:
        if (E() > 0) {
            derive(kETRate, N(kETVal), E());
            subTot2();
            taxesAndTot(true);
        }
        break;
    default:
        break;
    }
    f.Set(kNet, S2() + N(kSTaxVal) + N(kAOVal) + N(kSurVal) + N(kTOTVal));
    f.RoundNet(kNet, kRound);
}

// ------------------------------------------------------------------ footer boxes

bool Sales165Bill::ChargeKeyPress(int code, int keyAscii)
{
    CalcFrame f(boxes_, source());
    const bool enter = keyAscii == 13;
    const double s2 = f.Num(kSubTot2);
    bool locked = false;
    switch (code) {
    case kSTaxRate: locked = !vat && !enter; break;
    case kSTaxVal: locked = (!vat || s2 == 0) && !enter; break;
    case kAORate: locked = vat && !enter; break;
    case kAOVal: locked = (vat || s2 == 0) && !enter; break;
    case kSurRate:
    case kTOTRate: locked = !vat; break;
    case kSurVal:
    case kTOTVal: locked = !vat || s2 == 0; break;
    case kETVal: locked = f.Num(kExcVal) == 0; break;
    default: break;
    }
    if (!enter) intEditedFld = code;
    return !locked && NumericBoxKey(keyAscii);
}

// Nothing runs while there is no gross, or no excise for the two cess boxes. A recalculation runs
// only when this box is the one being typed in and its value differs from the last one seen, so
// boxes written by the calculation itself do not start another.
void Sales165Bill::ChargeChanged(int code)
{
    CalcFrame f(boxes_, source());
    const bool cess = code == kETRate || code == kETVal;
    if (f.Num(cess ? kExcVal : kGross) == 0) return;
    const double v = f.Num(B(code));
    if (v != dblCharge[static_cast<size_t>(code)] && intEditedFld == code) {
        dblCharge[static_cast<size_t>(code)] = v;
        CalcBillTotals();
    }
}

// Unlike ChargeChanged, this also runs with a zero gross. The box is then rewritten with its own
// number, so the text shows the value the calculation used.
void Sales165Bill::ChargeValidated(int code)
{
    CalcFrame f(boxes_, source());
    const double v = f.Num(B(code));
    if (v != dblCharge[static_cast<size_t>(code)] && intEditedFld == code) {
        dblCharge[static_cast<size_t>(code)] = v;
        CalcBillTotals();
    }
    f.Set(B(code), f.Num(B(code)));
}

// Switching tax puts the tax rates back from the masters, read for the first line's product on
// SubTotal II, and then recalculates everything.
void Sales165Bill::TaxChosen(bool chooseVat)
{
    CalcFrame f(boxes_, source());
    vat = chooseVat;
    if (!chooseVat)
        MsgBox(QStringLiteral("By Selecting this option will make TOT & SurCharge zero."), vb::Information,
               QStringLiteral("Validation Message"));
    intEditedFld = -1;
    const double rate = billRate(f.Num(kSubTot2), chooseVat ? TaxVat : TaxCst);
    f.Set(B(kSTaxRate), chooseVat ? rate : 0);
    f.Set(B(kAORate), chooseVat ? 0 : rate);
    // Storing the new rates in dblCharge keeps change events for these boxes from recalculating a
    // second time.
    dblCharge[kSTaxRate] = f.Num(B(kSTaxRate));
    dblCharge[kAORate] = f.Num(B(kAORate));
    // Under CST the surcharge and TOT rates are zeroed, as the message tells the user.
    if (!chooseVat) {
        f.Set(B(kSurRate), 0);
        dblCharge[kSurRate] = 0;
        dblCharge[kTOTRate] = 0;
        f.Set(B(kTOTRate), 0);
    }
    CalcBillTotals();
}

// The bill's duty rate is copied to every product row, leaving out the trailing entry row, and
// each row's duty is recharged on its assessable value before the full recalculation.
void Sales165Bill::DutyRateChanged()
{
    CalcFrame f(boxes_, source());
    if (f.Num(kGross) == 0) return;
    const QString rate = FormatAmt(f.Num(kDutyRate));
    for (int r = 1; r < grid_.Rows() - 1; ++r) {
        set(r, col_.exRate, rate);
        setAmt(r, col_.duty, num(r, col_.assVal) * num(r, col_.exRate) / 100);
    }
    intEditedFld = -1;
    CalcBillTotals();
}

// Recalculates first, then rewrites the duty rate box with its number.
void Sales165Bill::DutyRateValidated()
{
    CalcBillTotals();
    CalcFrame(boxes_, source()).Set(kDutyRate, Val(boxes_.Text(kDutyRate)));
}

// A changed tax-on share is handled as an edit of the chosen tax's rate, so the tax and surcharge
// are recharged on the new base.
void Sales165Bill::TaxOnValidated()
{
    intEditedFld = vat ? kSTaxRate : kAORate;
    CalcBillTotals();
}

void Sales165Bill::TransInsChanged()
{
    if (Val(boxes_.Text(kGross)) != 0) CalcBillTotals();
}

void Sales165Bill::TransInsValidated()
{
    CalcBillTotals();
    CalcFrame(boxes_, source()).Set(kTransIns, Val(boxes_.Text(kTransIns)));
}

// Skipped when the text is unchanged, so placing a product whose rate matches does not rewrite
// every line's duty.
void Sales165Bill::setDutyRateText(const QString& t)
{
    if (boxes_.Text(kDutyRate) == t) return;
    boxes_.SetText(kDutyRate, t);
    DutyRateChanged();
}

// ------------------------------------------------------------------ line look-ups

double Sales165Bill::billRate(double amount, int taxId)
{
    if (!cnMst_) return 0;
    try {
        return GetPrdTax(*cnMst_, static_cast<long>(num(1, col_.prdId)), newId_, hdr.date, amount, taxId, 1);
    } catch (const db::Error& e) {
        informative(e, source());
        return 0;
    }
}

// GetPrtyRate: the party's sales rate read on the window's own connection
// to the masters file (opened once, not at every line).
double Sales165Bill::partyRate(long prdId)
{
    try {
        return rates_.Rate(hdr.date, prdId, hdr.partyTag, 2);
    } catch (const db::Error& e) {
        informative(e, source());
        return 0;
    }
}

// On a sales order of the party when the company bills only ordered products.
bool Sales165Bill::productAllowed(long prdId)
{
    // Only ordering mode 1 restricts products. The sales-order check also needs the year file, and
    // without it the product is refused with the message.
    if (opt.intOrdOnly != 1) return true;
    if (cnTrn_ && ProductOnSalesOrder(*cnTrn_, newId_, oldId_, prdId, hdr.date, hdr.lngPartyId)) return true;
    MsgBox(QStringLiteral("This product is not present in Sales Order. As per your setting you can not make bill of a product "
                          "which is not present in Sales Order."),
           vb::Critical, QStringLiteral("Controlling message"));
    return false;
}

// Without a masters connection a name resolves to 0.
long Sales165Bill::UnitIdByName(const QString& t) { return cnMst_ ? GetUnitIdByName(*cnMst_, t) : 0; }

long Sales165Bill::PackIdByName(const QString& t) { return cnMst_ ? GetPackIdByName(*cnMst_, t) : 0; }

// ------------------------------------------------------------------ lines

void Sales165Bill::setExtraByMode(int row, double qty, double rate, double figure)
{
    // With quantity 10, rate 50 and figure 2, kind 1 gives 0.2, kind 2 gives 2% of 500, which is
    // 10, and kind 3 gives 20.
    switch (opt.intAddColKind) {
    case 1: setAmt(row, col_.addVal, figure * qty / 100); break;
    case 2: setAmt(row, col_.addVal, figure * (qty * rate) / 100); break;
    case 3: setAmt(row, col_.addVal, figure * qty); break;
    default: break;   // the column keeps what was typed into it
    }
}

// The assessable value is written before the duty, because the duty is read back from the
// assessable and rate cells as they were formatted.
void Sales165Bill::setLineFigures(int row, double qty, double rate, bool addExtra)
{
    setAmt(row, col_.assVal, qty * rate + (addExtra ? num(row, col_.addVal) : 0));
    setAmt(row, col_.duty, num(row, col_.assVal) * num(row, col_.exRate) / 100);
    setAmt(row, col_.amount, qty * rate);
}

// A new line starts at quantity 1 at the given rate. Without a connection it gets an empty
// ProductLine.
void Sales165Bill::fillProduct(int row, long prdId, double rate)
{
    const ProductLine p = cnMst_ ? GetProductLine(*cnMst_, prdId) : ProductLine{};
    set(row, col_.prdId, QString::number(prdId));
    set(row, col_.code, p.code);
    set(row, col_.name, p.name);
    set(row, col_.unitId, QString::number(p.unitId));
    set(row, col_.unit, p.unitSName);
    set(row, col_.qty, QStringLiteral("1"));
    setAmt(row, col_.rate, rate);
}

// Each bill rate is read on a base the previous step produced: the excise from the line's amount,
// the cess on the excise, TOT and VAT or CST on SubTotal II, and the surcharge on the tax. A
// recalculation between reads keeps each base current. Writing each read rate into dblCharge stops
// the box's change event from recalculating again.
void Sales165Bill::BillRatesFromFirstLine(int row)
{
    CalcFrame f(boxes_, source());
    const double duty = billRate(num(row, col_.amount), TaxExcise);
    setDutyRateText(FormatAmt(duty));
    setAmt(row, col_.exRate, duty);
    setAmt(row, col_.duty, num(row, col_.assVal) * num(row, col_.exRate) / 100);
    // The lines stay as they are while the rates follow: their totals are read once.
    const LineTotals lines = lineTotals();
    calcBillTotals(lines);

    f.Set(B(kETRate), billRate(f.Num(kExcVal), TaxEduCess));
    dblCharge[kETRate] = f.Num(B(kETRate));
    calcBillTotals(lines);

    f.Set(B(kTOTRate), billRate(f.Num(kSubTot2), TaxTot));
    dblCharge[kTOTRate] = f.Num(B(kTOTRate));

    const int rateCode = vat ? kSTaxRate : kAORate;
    f.Set(B(rateCode), billRate(f.Num(kSubTot2), vat ? TaxVat : TaxCst));
    dblCharge[static_cast<size_t>(rateCode)] = f.Num(B(rateCode));
    calcBillTotals(lines);

    f.Set(B(kSurRate), billRate(f.Num(B(vat ? kSTaxVal : kAOVal)), TaxSurcharge));
    dblCharge[kSurRate] = f.Num(B(kSurRate));
    calcBillTotals(lines);
}

void Sales165Bill::addEntryRowIfNeeded() { AddEntryRowIfNeeded(grid_, col_.prdId); }

// The code and description columns, and the rest, each have their own setter. Missing columns (-1)
// and columns not listed are accepted as typed. The assessable value is typed only on the 161
// bill.
bool Sales165Bill::CheckGridCell(int row, int col, const QString& t)
{
    if (col < 0) return true;
    if (col == col_.code) return SetGridProductByCode(row, t);
    if (col == col_.desc) return SetGridDesc(row, t);
    if (col == col_.nos) return SetGridNos(row, t);
    if (col == col_.qty) return SetGridQty(row, t);
    if (col == col_.rate) return SetGridRate(row, t);
    if (col == col_.addRate) return SetGridAdd1Rate(row, t);
    if (col == col_.addVal) return SetGridAdd1Val(row, t);
    if (col == col_.assVal && kind_ == BillKind::Excise161) return SetGridAssVal(row, t);
    if (col == col_.remark) return SetGridRemark(row, t);
    return true;
}

// An emptied code clears the row's code and name, and removes the row unless it is the trailing
// entry row.
bool Sales165Bill::SetGridProductByCode(int row, const QString& code)
{
    if (code.isEmpty()) {
        set(row, col_.code, QString());
        set(row, col_.name, QString());
        if (row < grid_.Rows() - 1) RemoveGridRow(row, grid_.Rows() - 2, col_.cols - 1);
        return true;
    }
    const long prdId = cnMst_ ? GetPrdIdByCode(*cnMst_, newId_, code) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("There is no product with this code!"), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    // The customer is required only on the full 165 bill, since the rate is the party's.
    if (kind_ == BillKind::Full165 && hdr.lngPartyId < 1) {
        MsgBox(QStringLiteral("Please select customer."), vb::Exclamation, QStringLiteral("Controlling message"));
        return false;
    }
    if (!productAllowed(prdId)) return false;
    const double rate = partyRate(prdId);
    fillProduct(row, prdId, rate);
    // The product is placed at quantity 1, so its amount and assessable value are one unit's rate.
    setAmt(row, col_.amount, 1 * num(row, col_.rate));
    setAmt(row, col_.assVal, 1 * num(row, col_.rate));
    BillRatesFromFirstLine(row);
    addEntryRowIfNeeded();
    return true;
}

// The Enter path keeps an emptied row but clears its code; the other path removes it. With fill
// false the product is checked but the row is left untouched.
Sales165Bill::NameResult Sales165Bill::SetGridProductByName(int row, int col, const QString& name, NamePath path, bool fill)
{
    const bool enter = path == NamePath::Enter;
    if (name.isEmpty()) {
        set(row, col_.prdId, QString());
        set(row, col, QString());
        if (enter) set(row, col_.code, QString());
        else if (row < grid_.Rows() - 1) RemoveGridRow(row, grid_.Rows() - 2, col_.cols - 1);
        return NameResult::Emptied;
    }
    const long prdId = cnMst_ ? GetPrdIdByName(*cnMst_, newId_, name) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name, vb::Information,
               QStringLiteral("Informative message"));
        return NameResult::NotFound;
    }
    // The party of the bill, not the last account of any box.
    if (enter && kind_ == BillKind::Full165 && hdr.lngPartyId < 1) {
        MsgBox(QStringLiteral("Please select customer."), vb::Exclamation, QStringLiteral("Controlling message"));
        return NameResult::Refused;
    }
    if (!productAllowed(prdId)) return NameResult::Refused;
    if (!fill) return NameResult::Placed;

    double rate = 0;
    // With rate source 7 and the Enter path, the rate is the product's last value on the party's
    // sales orders. Otherwise it is the party's rate.
    if (enter && opt.intRateSrc == 7 && cnTrn_)
        rate = GetLastPrdVal(*cnTrn_, prdId, trade::kSalesOrder, newId_, oldId_, 1, 20, hdr.date);
    else
        rate = partyRate(prdId);
    fillProduct(row, prdId, rate);
    set(row, col, name);
    // With the add column on, a new line from row 2 onward takes the previous line's extra-charge
    // figure.
    if (opt.intAddCol == 1 && row >= 2) set(row, col_.addRate, text(row - 1, col_.addRate));
    setExtraByMode(row, num(row, col_.qty), num(row, col_.rate), num(row, col_.addRate));
    setAmt(row, col_.amount, 1 * num(row, col_.rate));
    setAmt(row, col_.assVal, 1 * num(row, col_.rate) + num(row, col_.addVal));
    BillRatesFromFirstLine(row);
    addEntryRowIfNeeded();
    return NameResult::Placed;
}

bool Sales165Bill::SetGridNos(int row, const QString& t)
{
    set(row, col_.nos, t);
    return true;
}

bool Sales165Bill::SetGridDesc(int row, const QString& t)
{
    set(row, col_.desc, t);
    return true;
}

// The rate is back-derived as value over quantity. A zero quantity leaves the rate and sets only
// the amounts and duty.
bool Sales165Bill::SetGridAssVal(int row, const QString& t)
{
    const double value = Val(t);
    if (value <= 0) return false;
    const double qty = num(row, col_.qty);
    if (qty != 0) setAmt(row, col_.rate, value / qty);
    setAmt(row, col_.amount, value);
    setAmt(row, col_.assVal, value);
    setAmt(row, col_.duty, value * num(row, col_.exRate) / 100);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridRemark(int row, const QString& t)
{
    set(row, col_.remark, t);
    return true;
}

bool Sales165Bill::SetGridQty(int row, const QString& t)
{
    const double qty = Val(t);
    if (qty <= 0) return false;
    // With status "2" the quantity may not exceed the line's balance quantity.
    if (hdr.strSttsId == QLatin1String("2") && num(row, col_.balQty) < qty) {
        MsgBox(QStringLiteral("Quantity can not more than balance quantity."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    if (opt.intNegStock == 1 || opt.intNegStock == 2) {
        bool failed = false;
        const long prd = static_cast<long>(num(row, col_.prdId));
        double stock = cnTrn_ ? GetStkQty(hdr.date, hdr.date, prd, *cnTrn_, QStringLiteral("Cl"), newId_, oldId_, &failed) : 0;
        // A stock figure that could not be read (its box was shown) lets no quantity through.
        if (failed) return false;
        // An invoice under edit may issue again what it took itself.
        if (ownStockDate.isValid() && ownStockDate <= hdr.date) {
            const auto own = ownStock.find(prd);
            if (own != ownStock.end()) stock += own->second;
        }
        if (qty > stock) {
            const QString msg = QStringLiteral("The balance qty of this product is ") + plain(stock) +
                                QStringLiteral(" and you are issuing ") + plain(qty);
            // Mode 1 refuses outright. Mode 2 asks, with No as the default button.
            if (opt.intNegStock == 1) {
                MsgBox(msg, vb::Exclamation, QStringLiteral("Stock Control Message"));
                return false;
            }
            if (MsgBox(msg + QStringLiteral("\r\r") + QStringLiteral("Do you want to issue more than balance stock?"),
                       vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Stock Contyrol Message")) != vb::Yes)
                return false;
        }
    }
    // A quantity edit always adds the extra charge into the assessable value, while rate and
    // figure edits add it only when the add column is on.
    setExtraByMode(row, qty, num(row, col_.rate), num(row, col_.addRate));
    setLineFigures(row, qty, num(row, col_.rate), true);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridRate(int row, const QString& t)
{
    const double rate = Val(t);
    if (rate <= 0) return false;
    setExtraByMode(row, num(row, col_.qty), rate, num(row, col_.addRate));
    setLineFigures(row, num(row, col_.qty), rate, opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridAdd1Rate(int row, const QString& t)
{
    const double figure = Val(t);
    if (figure <= 0) return false;
    setExtraByMode(row, num(row, col_.qty), num(row, col_.rate), figure);
    setLineFigures(row, num(row, col_.qty), num(row, col_.rate), opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

// The extra-charge figure is back-derived per unit. A zero quantity leaves it as it was.
bool Sales165Bill::SetGridAdd1Val(int row, const QString& t)
{
    const double value = Val(t);
    if (value <= 0) return false;
    const double qty = num(row, col_.qty);
    if (qty != 0) setAmt(row, col_.addRate, value / qty);
    setAmt(row, col_.addVal, value);
    setLineFigures(row, qty, num(row, col_.rate), opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

// Rows out of range or without a product pass. The 161 bill needs an amount above zero. A bill
// made from a challan, or with status "2", needs a remark on any line whose rate differs from its
// base rate.
bool Sales165Bill::ValidateGridRow(int row)
{
    if (row < 1 || row >= grid_.Rows() || !RowHasProduct(row)) return true;
    if (kind_ == BillKind::Excise161 && num(row, col_.amount) <= 0) {
        MsgBox(QStringLiteral("Amount should not be less than or zero."), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    if (hdr.challanId <= 0 && hdr.strSttsId != QLatin1String("2")) return true;
    if (num(row, col_.rate) != num(row, col_.baseRate) && text(row, col_.remark).isEmpty()) {
        MsgBox(QStringLiteral("Please enter the remark."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

// The rows are shifted up over the removed one, and the totals are then recalculated without it.
void Sales165Bill::RemoveGridRow(int first, int last, int lastCol)
{
    ShiftRows(grid_, first, last, lastCol);
    CalcBillTotals();
}

// Rows 1 to Rows−2 are read, leaving out the header and the trailing entry row. Columns missing
// from the layout give empty text or 0. The remark, base serial number and description go to
// PrdExt3, PrdExt4 and PrdExt5.
std::vector<SaleLine> GridLines(const GridCells& grid, const GridMap& C)
{
    std::vector<SaleLine> lines;
    for (int r = 1; r <= grid.Rows() - 2; ++r) {
        auto cell = [&grid, r](int c) { return c < 0 ? QString() : grid.TextMatrix(r, c); };
        auto v = [&cell](int c) { return Val(cell(c)); };
        SaleLine l;
        l.SrNo = static_cast<int>(v(C.sr));
        l.PrdId = static_cast<long>(v(C.prdId));
        l.Qty = v(C.qty);
        l.UnitId = static_cast<long>(v(C.unitId));
        l.Rate = v(C.rate);
        l.ExRate = v(C.exRate);
        l.Duty = v(C.duty);
        l.Amount = v(C.amount);
        l.AssVal = v(C.assVal);
        l.PrdExt3 = cell(C.remark);
        l.PrdExt4 = cell(C.baseSrNo);
        l.PrdExt5 = cell(C.desc);
        l.PackId = static_cast<long>(v(C.packId));
        l.ArtNo = v(C.nos);
        l.Add1Rate = v(C.addRate);
        l.Add1Val = v(C.addVal);
        l.LnkNew1Id = static_cast<long>(v(C.lnkNew1Id));
        lines.push_back(l);
    }
    return lines;
}

} // namespace sales
