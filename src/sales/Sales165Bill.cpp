#include "sales/Sales165Bill.h"

#include "common/Amounts.h"
#include "common/LibFun01Prd.h"
#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"
#include "sales/ProductLookup.h"
#include "sales/StockEngine.h"
#include "sales/TradeTables.h"

#include <QFileInfo>
#include <cmath>

namespace sales {

using namespace fg165;

namespace {

const QString kSource = QStringLiteral("frmSales165");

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

void informative(const db::Error& e)
{
    MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + kSource, vb::Exclamation,
           QStringLiteral("Informative message"));
}

// A quantity or stock figure as the messages write it: a plain number.
QString plain(double v) { return QString::number(v, 'g', 15); }

} // namespace

const QString& ChargeBox(int code) { return B(code); }

int ChargeCodeOf(const QString& box)
{
    for (int c = 0; c < kChargeBoxes; ++c)
        if (B(c) == box) return c;
    return -1;
}

bool NumericBoxKey(int keyAscii, bool minus)
{
    return keyAscii == 8 || keyAscii == 13 || (keyAscii >= 46 && keyAscii <= 57) || (minus && keyAscii == 45);
}

Sales165Bill::Sales165Bill(GridCells& grid, BoxTexts& boxes) : grid_(grid), boxes_(boxes) { dblCharge.fill(-1); }

void Sales165Bill::Attach(db::Connection* cnMst, db::Connection* cnTrn, int newId, int oldId, const QString& mstPath)
{
    cnMst_ = cnMst;
    cnTrn_ = cnTrn;
    newId_ = newId;
    oldId_ = oldId;
    rateMst_.reset();
    if (!mstPath.isEmpty() && QFileInfo(mstPath).isFile()) {
        try {
            rateMst_ = std::make_unique<db::Connection>(mstPath);
        } catch (const db::Error& e) {
            informative(e);
        }
    }
}

Sales165Bill::~Sales165Bill() = default;

double Sales165Bill::num(int row, int col) const { return Val(grid_.TextMatrix(row, col)); }

void Sales165Bill::setAmt(int row, int col, double v) { grid_.SetTextMatrix(row, col, FormatAmt(v)); }

bool Sales165Bill::RowHasProduct(int row) const { return num(row, kPrdId) > 0; }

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
    for (int r = 1; r < grid_.Rows(); ++r) {
        t.gross += num(r, kAmount);
        t.extra += num(r, kAddVal);
        t.excise = Round2(t.excise + num(r, kDuty));
    }
    return t;
}

void Sales165Bill::CalcBillTotals() { calcBillTotals(lineTotals()); }

void Sales165Bill::calcBillTotals(const LineTotals& lines)
{
    CalcFrame f(boxes_, kSource);
    // 1. Line totals.
    const double g = lines.gross, extra = lines.extra, excise = lines.excise;
    f.Set(kExcVal, excise);
    f.Set(kGross, g);
    f.Set(kAdColVal, extra);
    if (intEditedFld != kETVal) f.Set(B(kETVal), f.Num(B(kETRate)) * f.Num(kExcVal) / 100);

    const bool taxOn = opt.intTaxOnMode != 0;
    auto D = [&] { return f.Num(B(kDiscVal)); };
    auto P = [&] { return f.Num(B(kPackVal)); };
    auto E = [&] { return f.Num(kExcVal); };
    auto S2 = [&] { return f.Num(kSubTot2); };
    auto subTot1 = [&] { f.Set(kSubTot1, g - D() + P()); };
    auto subTot2 = [&] { f.Set(kSubTot2, f.Num(kSubTot1) + E() + f.Num(B(kETVal))); };
    // VAT or CST on SubTotal II (its "Tax on %" share in tax-on mode), then
    // the surcharge on that tax; clearing also empties the other tax.
    auto taxBase = [&] { return taxOn ? S2() * f.Num(kTaxOn) / 100 : S2(); };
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
    // What follows a change of the discount or the packing: SubTotal I and
    // II, the tax and the TOT, on the bases of the full recalculation.
    auto afterSubTotal = [&](bool clearOtherTax) {
        subTot1();
        subTot2();
        taxStep(clearOtherTax);
        totStep();
    };

    // 2. The step of the edited box.
    switch (intEditedFld) {
    case -1:
        f.Set(B(kDiscVal), g * f.Num(B(kDiscRate)) / 100);
        if (f.Num(kGross) == 0) f.Set(B(kPackVal), 0);
        subTot1();
        f.Set(B(kETVal), f.Num(B(kETRate)) * E() / 100);
        subTot2();
        taxStep(true);
        totStep();
        break;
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
    case kPackVal:
        if (g > 0) {
            f.Derive(B(kPackRate), P() * 100, g - D());
            afterSubTotal(false);
        }
        break;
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

// ------------------------------------------------------------------ footer boxes

bool Sales165Bill::ChargeKeyPress(int code, int keyAscii)
{
    CalcFrame f(boxes_, kSource);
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

void Sales165Bill::ChargeChanged(int code)
{
    CalcFrame f(boxes_, kSource);
    const bool cess = code == kETRate || code == kETVal;
    if (f.Num(cess ? kExcVal : kGross) == 0) return;
    const double v = f.Num(B(code));
    if (v != dblCharge[static_cast<size_t>(code)] && intEditedFld == code) {
        dblCharge[static_cast<size_t>(code)] = v;
        CalcBillTotals();
    }
}

void Sales165Bill::ChargeValidated(int code)
{
    CalcFrame f(boxes_, kSource);
    const double v = f.Num(B(code));
    if (v != dblCharge[static_cast<size_t>(code)] && intEditedFld == code) {
        dblCharge[static_cast<size_t>(code)] = v;
        CalcBillTotals();
    }
    f.Set(B(code), f.Num(B(code)));
}

void Sales165Bill::TaxChosen(bool chooseVat)
{
    CalcFrame f(boxes_, kSource);
    vat = chooseVat;
    if (!chooseVat)
        MsgBox(QStringLiteral("By Selecting this option will make TOT & SurCharge zero."), vb::Information,
               QStringLiteral("Validation Message"));
    intEditedFld = -1;
    const double rate = billRate(f.Num(kSubTot2), chooseVat ? TaxVat : TaxCst);
    f.Set(B(kSTaxRate), chooseVat ? rate : 0);
    f.Set(B(kAORate), chooseVat ? 0 : rate);
    dblCharge[kSTaxRate] = f.Num(B(kSTaxRate));
    dblCharge[kAORate] = f.Num(B(kAORate));
    if (!chooseVat) {
        f.Set(B(kSurRate), 0);
        dblCharge[kSurRate] = 0;
        dblCharge[kTOTRate] = 0;
        f.Set(B(kTOTRate), 0);
    }
    CalcBillTotals();
}

void Sales165Bill::DutyRateChanged()
{
    CalcFrame f(boxes_, kSource);
    if (f.Num(kGross) == 0) return;
    const QString rate = FormatAmt(f.Num(kDutyRate));
    for (int r = 1; r < grid_.Rows() - 1; ++r) {
        set(r, kExRate, rate);
        setAmt(r, kDuty, num(r, kAssVal) * num(r, kExRate) / 100);
    }
    intEditedFld = -1;
    CalcBillTotals();
}

void Sales165Bill::DutyRateValidated()
{
    CalcBillTotals();
    CalcFrame(boxes_, kSource).Set(kDutyRate, Val(boxes_.Text(kDutyRate)));
}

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
    CalcFrame(boxes_, kSource).Set(kTransIns, Val(boxes_.Text(kTransIns)));
}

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
        return GetPrdTax(*cnMst_, static_cast<long>(num(1, kPrdId)), newId_, hdr.date, amount, taxId, 1);
    } catch (const db::Error& e) {
        informative(e);
        return 0;
    }
}

// GetPrtyRate: the party's sales rate read on the window's own connection
// to the masters file (opened once, not at every line).
double Sales165Bill::partyRate(long prdId)
{
    long party = hdr.partyTag;   // a copy: the window's accounts stay as they are
    db::Connection* cn = rateMst_ ? rateMst_.get() : cnMst_;
    if (!cn) return 0;
    try {
        return GetPrtyRate1(*cn, hdr.date, prdId, party, 2);
    } catch (const db::Error& e) {
        informative(e);
        return 0;
    }
}

// On a sales order of the party when the company bills only ordered products.
bool Sales165Bill::productAllowed(long prdId)
{
    if (opt.intOrdOnly != 1) return true;
    if (cnTrn_ && ProductOnSalesOrder(*cnTrn_, newId_, oldId_, prdId, hdr.date, hdr.lngPartyId)) return true;
    MsgBox(QStringLiteral("This product is not present in Sales Order. As per your setting you can not make bill of a product "
                          "which is not present in Sales Order."),
           vb::Critical, QStringLiteral("Controlling message"));
    return false;
}

long Sales165Bill::UnitIdByName(const QString& t) { return cnMst_ ? GetUnitIdByName(*cnMst_, t) : 0; }

long Sales165Bill::PackIdByName(const QString& t) { return cnMst_ ? GetPackIdByName(*cnMst_, t) : 0; }

// ------------------------------------------------------------------ lines

void Sales165Bill::setExtraByMode(int row, double qty, double rate, double figure)
{
    switch (opt.intAddColKind) {
    case 1: setAmt(row, kAddVal, figure * qty / 100); break;
    case 2: setAmt(row, kAddVal, figure * (qty * rate) / 100); break;
    case 3: setAmt(row, kAddVal, figure * qty); break;
    default: break;   // the column keeps what was typed into it
    }
}

void Sales165Bill::setLineFigures(int row, double qty, double rate, bool addExtra)
{
    setAmt(row, kAssVal, qty * rate + (addExtra ? num(row, kAddVal) : 0));
    setAmt(row, kDuty, num(row, kAssVal) * num(row, kExRate) / 100);
    setAmt(row, kAmount, qty * rate);
}

void Sales165Bill::fillProduct(int row, long prdId, double rate)
{
    const ProductLine p = cnMst_ ? GetProductLine(*cnMst_, prdId) : ProductLine{};
    set(row, kPrdId, QString::number(prdId));
    set(row, kCode, p.code);
    set(row, kName, p.name);
    set(row, kUnitId, QString::number(p.unitId));
    set(row, kUnit, p.unitSName);
    set(row, kQty, QStringLiteral("1"));
    setAmt(row, kRate, rate);
}

void Sales165Bill::BillRatesFromFirstLine(int row)
{
    CalcFrame f(boxes_, kSource);
    const double duty = billRate(num(row, kAmount), TaxExcise);
    setDutyRateText(FormatAmt(duty));
    setAmt(row, kExRate, duty);
    setAmt(row, kDuty, num(row, kAssVal) * num(row, kExRate) / 100);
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

void Sales165Bill::addEntryRowIfNeeded()
{
    const int last = grid_.Rows() - 1;
    if (text(last, kPrdId).isEmpty()) return;
    grid_.SetRows(last + 2);
    set(last + 1, kSr, QString::number(last + 1));
}

bool Sales165Bill::CheckGridCell(int row, int col, const QString& t)
{
    switch (col) {
    case kCode: return SetGridProductByCode(row, t);
    case kNos: return SetGridNos(row, t);
    case kQty: return SetGridQty(row, t);
    case kRate: return SetGridRate(row, t);
    case kAddRate: return SetGridAdd1Rate(row, t);
    case kAddVal: return SetGridAdd1Val(row, t);
    case kRemark: return SetGridRemark(row, t);
    default: return true;
    }
}

bool Sales165Bill::SetGridProductByCode(int row, const QString& code)
{
    if (code.isEmpty()) {
        set(row, kCode, QString());
        set(row, kName, QString());
        if (row < grid_.Rows() - 1) RemoveGridRow(row, grid_.Rows() - 2, kCols - 1);
        return true;
    }
    const long prdId = cnMst_ ? GetPrdIdByCode(*cnMst_, newId_, code) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("There is no product with this code!"), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    if (hdr.lngPartyId < 1) {
        MsgBox(QStringLiteral("Please select customer."), vb::Exclamation, QStringLiteral("Controlling message"));
        return false;
    }
    if (!productAllowed(prdId)) return false;
    const double rate = partyRate(prdId);
    fillProduct(row, prdId, rate);
    setAmt(row, kAmount, 1 * num(row, kRate));
    setAmt(row, kAssVal, 1 * num(row, kRate));
    BillRatesFromFirstLine(row);
    addEntryRowIfNeeded();
    return true;
}

Sales165Bill::NameResult Sales165Bill::SetGridProductByName(int row, int col, const QString& name, NamePath path, bool fill)
{
    const bool enter = path == NamePath::Enter;
    if (name.isEmpty()) {
        set(row, kPrdId, QString());
        set(row, col, QString());
        if (enter) set(row, kCode, QString());
        else if (row < grid_.Rows() - 1) RemoveGridRow(row, grid_.Rows() - 2, kCols - 1);
        return NameResult::Emptied;
    }
    const long prdId = cnMst_ ? GetPrdIdByName(*cnMst_, newId_, name) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name, vb::Information,
               QStringLiteral("Informative message"));
        return NameResult::NotFound;
    }
    // The party of the bill, not the last account of any box.
    if (enter && hdr.lngPartyId < 1) {
        MsgBox(QStringLiteral("Please select customer."), vb::Exclamation, QStringLiteral("Controlling message"));
        return NameResult::Refused;
    }
    if (!productAllowed(prdId)) return NameResult::Refused;
    if (!fill) return NameResult::Placed;

    double rate = 0;
    if (enter && opt.intRateSrc == 7 && cnTrn_)
        rate = GetLastPrdVal(*cnTrn_, prdId, trade::kSalesOrder, newId_, oldId_, 1, 20, hdr.date);
    else
        rate = partyRate(prdId);
    fillProduct(row, prdId, rate);
    set(row, col, name);
    if (opt.intAddCol == 1 && row >= 2) set(row, kAddRate, text(row - 1, kAddRate));
    setExtraByMode(row, num(row, kQty), num(row, kRate), num(row, kAddRate));
    setAmt(row, kAmount, 1 * num(row, kRate));
    setAmt(row, kAssVal, 1 * num(row, kRate) + num(row, kAddVal));
    BillRatesFromFirstLine(row);
    addEntryRowIfNeeded();
    return NameResult::Placed;
}

bool Sales165Bill::SetGridNos(int row, const QString& t)
{
    set(row, kNos, t);
    return true;
}

bool Sales165Bill::SetGridRemark(int row, const QString& t)
{
    set(row, kRemark, t);
    return true;
}

bool Sales165Bill::SetGridQty(int row, const QString& t)
{
    const double qty = Val(t);
    if (qty <= 0) return false;
    if (hdr.strSttsId == QLatin1String("2") && num(row, kBalQty) < qty) {
        MsgBox(QStringLiteral("Quantity can not more than balance quantity."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    if (opt.intNegStock == 1 || opt.intNegStock == 2) {
        bool failed = false;
        const long prd = static_cast<long>(num(row, kPrdId));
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
            if (opt.intNegStock == 1) {
                MsgBox(msg, vb::Exclamation, QStringLiteral("Stock Control Message"));
                return false;
            }
            if (MsgBox(msg + QStringLiteral("\r\r") + QStringLiteral("Do you want to issue more than balance stock?"),
                       vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Stock Contyrol Message")) != vb::Yes)
                return false;
        }
    }
    setExtraByMode(row, qty, num(row, kRate), num(row, kAddRate));
    setLineFigures(row, qty, num(row, kRate), true);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridRate(int row, const QString& t)
{
    const double rate = Val(t);
    if (rate <= 0) return false;
    setExtraByMode(row, num(row, kQty), rate, num(row, kAddRate));
    setLineFigures(row, num(row, kQty), rate, opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridAdd1Rate(int row, const QString& t)
{
    const double figure = Val(t);
    if (figure <= 0) return false;
    setExtraByMode(row, num(row, kQty), num(row, kRate), figure);
    setLineFigures(row, num(row, kQty), num(row, kRate), opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::SetGridAdd1Val(int row, const QString& t)
{
    const double value = Val(t);
    if (value <= 0) return false;
    const double qty = num(row, kQty);
    if (qty != 0) setAmt(row, kAddRate, value / qty);
    setAmt(row, kAddVal, value);
    setLineFigures(row, qty, num(row, kRate), opt.intAddCol == 1);
    CalcBillTotals();
    return true;
}

bool Sales165Bill::ValidateGridRow(int row)
{
    if (row < 1 || row >= grid_.Rows() || !RowHasProduct(row)) return true;
    if (hdr.challanId <= 0 && hdr.strSttsId != QLatin1String("2")) return true;
    if (num(row, kRate) != num(row, kBaseRate) && text(row, kRemark).isEmpty()) {
        MsgBox(QStringLiteral("Please enter the remark."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

void Sales165Bill::RemoveGridRow(int first, int last, int lastCol)
{
    for (int r = first; r <= last && r + 1 < grid_.Rows(); ++r)
        for (int c = 1; c <= lastCol; ++c) set(r, c, text(r + 1, c));
    grid_.SetRows(grid_.Rows() - 1);
    CalcBillTotals();
}

} // namespace sales
