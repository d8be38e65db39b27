/*
 * Holds the grid, the box texts, a column map, the charge box table and one kept value per charge
 * box, and routes box and cell events to the layout's CalcBillTotals, ChargeRefusal, ApplyDutyRate
 * and FillProductLine. A charge box recalculates only when intLastFld holds its code and its value
 * differs from the kept one. Key press and Delete set intLastFld; Changed and Validated compare
 * and store. Look-ups use the master connection given to Attach and return 0 or empty without it.
 * Free functions copy the footer boxes and grid lines into the sale header and lines, with `full`
 * choosing the full layout's boxes and columns.
 */
#include "purchase/PurchaseBill.h"

#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"
#include "sales/ProductLookup.h"


namespace purchase {

// Up to 15 significant digits with no padding, e.g. 2.5 gives "2.5".
QString Plain(double v) { return QString::number(v, 'g', 15); }

// Every kept value starts at -1, so a box's first typed value, even 0, differs and recalculates.
PurchaseBill::PurchaseBill(sales::GridCells& grid, sales::BoxTexts& boxes, const GridMap& map, std::vector<ChargeBox> charges,
                           QString source)
    : grid_(grid), boxes_(boxes), map_(map), charges_(std::move(charges)), kept_(charges_.size(), -1), source_(std::move(source))
{
}

PurchaseBill::~PurchaseBill() = default;

// Must precede any look-up. A failure opening the rate source is shown, and the connection and id
// are kept anyway.
void PurchaseBill::Attach(db::Connection* cnMst, int newId, const QString& mstPath)
{
    cnMst_ = cnMst;
    newId_ = newId;
    try {
        rates_.Open(cnMst, mstPath);
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
}

void PurchaseBill::setAmt(int row, int col, double v) { grid_.SetTextMatrix(row, col, FormatAmt(v)); }

// intLastFld -1 and kept values of -1 make the next edit of any box count as new; the six rate
// boxes show 0.
void PurchaseBill::ClearCalcState()
{
    intLastFld = -1;
    std::fill(kept_.begin(), kept_.end(), -1.0);
    for (const QString& b : {box::STaxRate, box::AORate, box::DutyRate, box::SurRate, box::TOTRate, box::ETRate})
        boxes_.SetText(b, FormatAmt(0));
}

// ------------------------------------------------------------------ charge boxes

int PurchaseBill::ChargeIndex(const QString& name) const
{
    // Linear search by name; -1 when absent, which makes Kept return -1 and SetKept do nothing.
    for (size_t i = 0; i < charges_.size(); ++i)
        if (charges_[i].name == name) return static_cast<int>(i);
    return -1;
}

double PurchaseBill::Kept(const QString& name) const
{
    const int i = ChargeIndex(name);
    return i < 0 ? -1 : kept_[static_cast<size_t>(i)];
}

void PurchaseBill::SetKept(const QString& name, double v)
{
    const int i = ChargeIndex(name);
    if (i >= 0) kept_[static_cast<size_t>(i)] = v;
}

bool PurchaseBill::ChargeKeyPress(int i, int keyAscii)
{
    const int refusal = ChargeRefusal(i);
    int k = keyAscii;
    // Refusal 2 swallows every key and 1 passes only Enter. Backspace, Enter and codes 46 to 57
    // (the full stop, the slash and the digits) pass. Any key but Enter, even one swallowed, marks
    // this box as the last keyed.
    if (refusal == 2 || (refusal == 1 && k != 13)) k = 0;
    if (!(k == 8 || k == 13 || (k >= 46 && k <= 57))) k = 0;
    if (k != 13) intLastFld = charges_[static_cast<size_t>(i)].code;
    return k != 0;
}

void PurchaseBill::ChargeKeyDelete(int i)
{
    // Only boxes with rules count a Delete as an edit; "Add Other" and "Less Other" do not.
    if (charges_[static_cast<size_t>(i)].rules) intLastFld = charges_[static_cast<size_t>(i)].code;
}

void PurchaseBill::ChargeChanged(int i)
{
    const ChargeBox& c = charges_[static_cast<size_t>(i)];
    // A zero guard skips the change: no charge recalculates on a zero gross, and ET does not on a
    // zero excise.
    if (Val(boxes_.Text(c.guard)) == 0) return;
    const double v = Val(boxes_.Text(c.name));
    if (v != kept_[static_cast<size_t>(i)] && intLastFld == c.code) {
        kept_[static_cast<size_t>(i)] = v;
        CalcBillTotals();
    }
}

void PurchaseBill::ChargeValidated(int i)
{
    const ChargeBox& c = charges_[static_cast<size_t>(i)];
    // Boxes without rules neither recalculate nor reformat on leaving.
    if (!c.rules) return;
    const double v = Val(boxes_.Text(c.name));
    if (v != kept_[static_cast<size_t>(i)] && intLastFld == c.code) {
        kept_[static_cast<size_t>(i)] = v;
        CalcBillTotals();
    }
    boxes_.SetText(c.name, FormatAmt(Val(boxes_.Text(c.name))));
}

void PurchaseBill::DutyRateChanged()
{
    if (Val(boxes_.Text(box::Gross)) == 0) return;
    const QString rate = FormatAmt(Val(boxes_.Text(box::DutyRate)));
    // Rows 1 to Rows() - 2, leaving the last (entry) row. The layout sets each line's duty rate,
    // then the full bill step runs with intLastFld reset.
    for (int r = 1; r < grid_.Rows() - 1; ++r) ApplyDutyRate(r, rate);
    intLastFld = -1;
    CalcBillTotals();
}

void PurchaseBill::DutyRateValidated()
{
    CalcBillTotals();
    boxes_.SetText(box::DutyRate, FormatAmt(Val(boxes_.Text(box::DutyRate))));
}

void PurchaseBill::TransInsChanged()
{
    if (Val(boxes_.Text(box::Gross)) != 0) CalcBillTotals();
}

void PurchaseBill::TransInsValidated()
{
    CalcBillTotals();
    boxes_.SetText(box::TransIns, FormatAmt(Val(boxes_.Text(box::TransIns))));
}

void PurchaseBill::setDutyRateText(const QString& t)
{
    // The same text returns early, so DutyRateChanged does not rerun every line.
    if (boxes_.Text(box::DutyRate) == t) return;
    boxes_.SetText(box::DutyRate, t);
    DutyRateChanged();
}

// ------------------------------------------------------------------ look-ups

double PurchaseBill::billRate(double amount, int taxId) { return lineRate(1, amount, taxId); }

double PurchaseBill::lineRate(int row, double amount, int taxId)
{
    // The product comes from the given row's product id column. Without a connection, or on a
    // library error, the rate is 0.
    if (!cnMst_) return 0;
    try {
        return GetPrdTax(*cnMst_, static_cast<long>(num(row, map_.prdId)), newId_, hdr.date, amount, taxId, 1);
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return 0;
    }
}

// A new line proposes what the party charges us: the purchase rate (kind 1),
// never the selling price, which would post the sale value to the purchase
// account and the supplier of a bill saved without checking each rate.
double PurchaseBill::partyRate(long prdId)
{
    try {
        return rates_.Rate(hdr.date, prdId, hdr.partyTag, 1);
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return 0;
    }
}

long PurchaseBill::productByCode(const QString& code)
{
    // Without a connection the id is 0, so the message shows and 0 is returned.
    const long prdId = cnMst_ ? GetPrdIdByCode(*cnMst_, newId_, code) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("There is no product with this code!"), vb::Information, QStringLiteral("Validation message"));
        return 0;
    }
    return prdId;
}

long PurchaseBill::UnitIdByName(const QString& t) { return cnMst_ ? GetUnitIdByName(*cnMst_, t) : 0; }

long PurchaseBill::PackIdByName(const QString& t) { return cnMst_ ? GetPackIdByName(*cnMst_, t) : 0; }

// ------------------------------------------------------------------ lines

bool PurchaseBill::RowHasProduct(int row) const { return Val(grid_.TextMatrix(row, map_.prdId)) > 0; }

void PurchaseBill::addEntryRowIfNeeded() { sales::AddEntryRowIfNeeded(grid_, map_.prdId); }

void PurchaseBill::ShiftGridRows(int first, int last, int lastCol)
{
    sales::ShiftRows(grid_, first, last, lastCol);
    CalcBillTotals();
}

bool PurchaseBill::GridPrdCode(int row, const QString& t)
{
    if (t.isEmpty()) {
        set(row, map_.code, QString());
        set(row, map_.name, QString());
        // An emptied code removes its line by shifting the rows below up, unless it is the last
        // (entry) row.
        if (row < grid_.Rows() - 1) ShiftGridRows(row, grid_.Rows() - 2, map_.cols - 1);
        return true;
    }
    const long prdId = productByCode(t);
    if (prdId < 1) return false;
    // The product's name goes into the name column without rewriting the code that was typed.
    FillProductLine(row, map_.name, prdId, cnMst_ ? GetPrdName(*cnMst_, prdId) : QString(), false);
    addEntryRowIfNeeded();
    return true;
}

void PurchaseBill::fillProductHead(int r, int c, long prdId, const QString& cellText, bool withCode)
{
    // Without a connection the product fields are defaults. The code is written only on the name
    // path (withCode); quantity starts at 1.
    const ProductLine p = cnMst_ ? GetProductLine(*cnMst_, prdId) : ProductLine{};
    set(r, c, cellText);
    set(r, map_.prdId, QString::number(prdId));
    if (withCode) set(r, map_.code, p.code);
    set(r, map_.unitId, QString::number(p.unitId));
    set(r, map_.unit, p.unitSName);
    set(r, map_.qty, QStringLiteral("1"));
    setAmt(r, map_.rate, partyRate(prdId));
}

void PurchaseBill::billRatesAfterDuty(const QString& taxRateBox, int taxId, const QString& surchargeBase)
{
    // The order matters. ET comes from the excise value, and a total gives SubTot2. TOT and the
    // tax rate come from SubTot2, then another total gives the tax value. The surcharge rate comes
    // from that base. Each rate is kept so its box change does not rerun as typing.
    sales::CalcFrame f = frame();
    auto rate = [&](const QString& box, double amount, int id) {
        f.Set(box, billRate(amount, id));
        SetKept(box, f.Num(box));
    };
    rate(box::ETRate, f.Num(box::ExcVal), TaxEduCess);
    CalcBillTotals();
    rate(box::TOTRate, f.Num(box::SubTot2), TaxTot);
    // An empty box name skips the bill tax rate.
    if (!taxRateBox.isEmpty()) rate(taxRateBox, f.Num(box::SubTot2), taxId);
    CalcBillTotals();
    rate(box::SurRate, f.Num(surchargeBase), TaxSurcharge);
    CalcBillTotals();
}

PurchaseBill::NameResult PurchaseBill::SetGridProductByName(int row, int col, const QString& name, NamePath path, bool fill)
{
    if (name.isEmpty()) {
        set(row, map_.prdId, QString());
        set(row, col, QString());
        // Only the Enter path clears the code too.
        if (path == NamePath::Enter) set(row, map_.code, QString());
        // An emptied line goes, unless it is the entry row.
        if (row < grid_.Rows() - 1) ShiftGridRows(row, grid_.Rows() - 2, map_.cols - 1);
        return NameResult::Emptied;
    }
    const long prdId = cnMst_ ? GetPrdIdByName(*cnMst_, newId_, name) : 0;
    if (prdId < 1) {
        MsgBox(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name, vb::Information,
               QStringLiteral("Informative message"));
        return NameResult::NotFound;
    }
    // With fill false the product is found but the line is left as it is; only the entry row is
    // added.
    if (fill) FillProductLine(row, col, prdId, name, true);
    addEntryRowIfNeeded();
    return NameResult::Placed;
}

bool PurchaseBill::ChkGridRow(int row)
{
    // Rows outside 1 to Rows() - 1 pass unchecked.
    if (row < 1 || row >= grid_.Rows()) return true;
    if (num(row, map_.prdId) != 0 && num(row, map_.amount) <= 0) {
        MsgBox(QStringLiteral("Amount should not be less than or zero."), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    // The remark rule applies only to product lines of a linked or GRN bill: a rate changed from
    // the base rate needs a remark.
    if (!RowHasProduct(row) || (!hdr.linked() && hdr.grnTag <= 0)) return true;
    if (num(row, map_.rate) != num(row, map_.baseRate) && text(row, map_.remark).isEmpty()) {
        MsgBox(QStringLiteral("Please enter the remark."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

void PutFooterCharges(sales::SaleHeader& h, const std::function<double(const QString&)>& num, bool full)
{
    h.DiscRate = num(box::DiscRate);
    h.DiscVal = num(box::DiscVal);
    h.STaxRate = num(box::STaxRate);
    h.STaxVal = num(box::STaxVal);
    h.TOTRate = num(box::TOTRate);
    h.TOTVal = num(box::TOTVal);
    h.AddOthRate = num(box::AORate);
    h.AddOthVal = num(box::AOVal);
    h.PackChrgRate = num(box::PackRate);
    h.PackChrgVal = num(box::PackVal);
    h.ETRate = num(box::ETRate);
    h.ETVal = num(box::ETVal);
    // With full, the header's Sur fields take the "Add Other" boxes and Less Other takes the full
    // layout's boxes. Otherwise they take the surcharge boxes and the second layout's Less Other,
    // octroi and "Add Other 2" boxes.
    if (full) {
        h.SurRate = num(QStringLiteral("txtAddOthRate"));
        h.SurVal = num(QStringLiteral("txtAddOthVal"));
        h.LessOthRate = num(QStringLiteral("txtLessOthRate"));
        h.LessOthVal = num(QStringLiteral("txtLessOthVal"));
    } else {
        h.SurRate = num(box::SurRate);
        h.SurVal = num(box::SurVal);
        h.LessOthRate = num(QStringLiteral("TxtLORate"));
        h.LessOthVal = num(QStringLiteral("TxtLOVal"));
        h.OctrRate = num(QStringLiteral("TxtOctrRate"));
        h.OctrVal = num(QStringLiteral("TxtOctrVal"));
        h.AORate2 = num(QStringLiteral("TxtAdd2Rate"));
        h.AOVal2 = num(QStringLiteral("TxtAdd2Val"));
    }
}

std::vector<sales::SaleLine> GridLines(const sales::GridCells& grid, const GridMap& m, bool full)
{
    std::vector<sales::SaleLine> lines;
    // Rows 1 to Rows() - 2, so the last (entry) row is never saved. SrNo comes from column 0 and
    // ArtNo from column 3 in both layouts.
    for (int r = 1; r <= grid.Rows() - 2; ++r) {
        auto t = [&grid, r](int c) { return grid.TextMatrix(r, c); };
        auto v = [&grid, r](int c) { return Val(grid.TextMatrix(r, c)); };
        sales::SaleLine l;
        l.SrNo = static_cast<int>(v(0));
        l.PrdId = static_cast<long>(v(m.prdId));
        l.Qty = v(m.qty);
        l.UnitId = static_cast<long>(v(m.unitId));
        l.Rate = v(m.rate);
        l.PackId = static_cast<long>(v(m.packId));
        l.ArtNo = v(3);
        l.PrdExt4 = t(m.baseSrNo);
        l.LnkNew1Id = static_cast<long>(v(m.lnkNew1Id));
        if (full) {
            using namespace fgEX;
            l.Amount = v(kAmount);
            l.Disc1Rate = v(kDiscRate);
            l.Disc1Val = v(kDiscVal);
            l.PackChrgRate = v(kPackRate);
            l.PackChrgVal = v(kPackVal);
            l.ExRate = v(kExRate);
            l.Duty = v(kDuty);
            l.ECessRate = v(kECessRate);
            l.ECessVal = v(kECessVal);
            l.HECessRate = v(kHECessRate);
            l.HECessVal = v(kHECessVal);
            l.STax1Rate = v(kTaxRate);
            l.STax1Val = v(kTaxVal);
            l.PrdExt3 = t(kRemark);
            l.PrdExt5 = t(kTaxId);
        } else {
            using namespace fgDCL;
            l.Amount = v(kAmount);
            l.Disc1Rate = v(kDiscRate);
            l.Disc1Val = v(kDiscVal);
            l.ExRate = v(kDutyRate);
            l.Duty = v(kDutyVal);
            l.STax1Rate = v(kTaxRate);
            l.STax1Val = v(kTaxVal);
            const QString kind = t(kTaxType).trimmed().toUpper();
            // The typed tax kind is matched without case or spaces: LST saves "2", CST "3",
            // anything else "0".
            l.PrdExt3 = kind == QLatin1String("LST") ? QStringLiteral("2") : kind == QLatin1String("CST") ? QStringLiteral("3") : QStringLiteral("0");
            l.DRemark = t(kRemark);
        }
        lines.push_back(l);
    }
    return lines;
}

} // namespace purchase
