/*
 * Values stock on a date by multiplying each product's quantity by a chosen rate, and provides the
 * rate lookups it uses. CalcStkVal takes the quantities from GetAllStkQty in one pass. For each
 * product with stock above zero it asks GetMethodRate or GetRevisedRate for a rate, and on the
 * purchase side falls back to the opening-stock rate. GetRevisedRate and GetRevisedRateByVal both
 * read one purchase line with its bill through revisedRow. From that row they work out a landed
 * rate for each unit, either from the line's rates or from its stored values divided by the
 * quantity. GetAllMethodRates and GetAllOpeningRates return a whole map at once, using the same
 * ranking as the single-product lookups.
 */
#include "sales/StockValue.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "purchase/PurchaseRead.h"
#include "sales/BillLookup.h"
#include "sales/StockEngine.h"
#include "sales/TradeTables.h"

#include <QFileInfo>
#include <vector>

namespace {

// Passes ids as 64-bit integers so that they bind as integer parameters.
db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// " IN (?,?,...)" for the ids of a list text, appended to the parameters;
// empty when the list holds no id.
QString inList(const QString& list, db::Params& p)
{
    // Each parsed id adds one placeholder and one parameter, so a list "170,172" gives " IN (?,?)"
    // with 170 and 172 pushed after the caller's parameters. Every caller therefore places this
    // clause after all of its other placeholders.
    QStringList marks;
    for (long long v : ParseIdList(list)) {
        marks << QStringLiteral("?");
        p.emplace_back(v);
    }
    return marks.isEmpty() ? QString() : QStringLiteral(" IN (%1)").arg(marks.join(QLatin1Char(',')));
}

// Calls finish when it is destroyed, so the progress display is closed even when GetAllStkQty or a
// rate lookup throws. It is also closed when start was never called because the product list was
// empty.
struct ProgressGuard {
    const StockProgress* p;
    ~ProgressGuard() { if (p && p->finish) p->finish(); }
};

// The first opening-stock rate of the product; throws when the read failed.
double openingRate(db::Connection& cnTrn, long prdId)
{
    // Takes the first row by OpStkId among the opening documents 84, 85, 98 and 99. A null value
    // is thrown instead of being read as 0, so CalcStkVal's last-resort lookup runs only for a
    // rate that really is 0.
    const db::Value v = GetValue(cnTrn,
        QStringLiteral("SELECT Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? AND OldId = ? AND PrdId = ? ORDER BY OpStkId"),
        {Ctx().NewId, Ctx().OldId, id(prdId)});
    if (v.isNull()) throw db::Error(0, QStringLiteral("The opening stock rate could not be read."));
    return v.toDouble();
}

// The purchase bill (170) line a landed rate is worked from, with what its
// bill charged besides it. The full layout (purchase::SavedByFullLayout)
// charges everything on its lines: discount, packing, the line's duty
// and its two cesses on the duty, the line's tax on all of them; its
// footer adds "Add Other" on the gross, takes "Less Other" off the gross
// with "Add Other", and adds the transit insurance. Its older footer boxes
// (discount, packing, cess, VAT, C.S.T., surcharge, TOT) are kept on the
// bill but charge nothing. The second layout charges the line's discount
// and tax on the line, then on the gross (the lines' totals) its discount,
// packing on the lines' amounts, its duty on SubTotal I and its cess on
// the duty, less "Less Other" on the gross (SubTotal II), and on SubTotal
// II its tax (with the surcharge on the tax), TOT, "Add Other 1", octroi
// and "Add Other 2". Other documents of the list keep the rates of the
// line and its bill.
struct RevisedRow {
    // found stays false when no line matched. full is only ever set together with bill170.
    bool found = false;
    bool bill170 = false, full = false;
    // The line.
    double qty = 0, rate = 0, disc1Rate = 0, disc1Val = 0, exRate = 0, disc2Rate = 0, disc2Val = 0, disc3Val = 0, insVal = 0,
           exVal = 0, eduVal = 0, packRate = 0, packVal = 0, edVal = 0, eCessRate = 0, eCessVal = 0, heCessRate = 0, heCessVal = 0,
           sTax1Rate = 0, sTax1Val = 0;
    // Its bill.
    double discRate = 0, sTaxRate = 0, addOthRate = 0, lessOthRate = 0, totRate = 0, surRate = 0, excRate = 0, etRate = 0,
           billPackRate = 0, octrRate = 0, aoRate2 = 0, transIns = 0;
    // Filled by the query's subquery over all lines of the bill, using fullLineValue's formula
    // with nulls counted as 0, so that insurancePerUnit can share the insurance out by each line's
    // amount.
    double fullGross = 0;   // the full layout's bill: its lines' amounts

    // The full layout's line amount from its values.
    double fullLineValue() const { return qty * rate - disc1Val + packVal + edVal + eCessVal + heCessVal + sTax1Val; }
    // The full layout's transit insurance on one unit of the line, shared by the line's amount.
    double insurancePerUnit() const { return fullGross != 0 && qty != 0 ? transIns * fullLineValue() / fullGross / qty : 0.0; }
    // The second layout's footer on one rupee of SubTotal II.
    double secondFooterFactor() const
    {
        // The surcharge is charged on the tax, which is why it multiplies the tax rate. For
        // example, tax 10 and surcharge 5 give 1 + 0.1 × 1.05 = 1.105.
        return 1 + sTaxRate / 100.0 * (1 + surRate / 100.0) + totRate / 100.0 + addOthRate / 100.0 + octrRate / 100.0 + aoRate2 / 100.0;
    }
    // The second layout's SubTotal II of a line whose total (amount less
    // discount plus tax) is t and whose quantity x rate is m.
    double secondSubTotal2(double t, double m) const
    {
        // This is SubTotal I: the bill discount is taken off t and packing is charged on m. For
        // example, t=100, m=90, discount 10 and packing 2 give 91.8. With duty 10 (9.18), its cess
        // 2 (0.1836) and "Less Other" 1 taken on t (1), the result is 100.1636.
        const double s1 = t - t * discRate / 100.0 + m * billPackRate / 100.0;
        const double duty = s1 * excRate / 100.0;
        return s1 + duty + duty * etRate / 100.0 - t * lessOthRate / 100.0;
    }
};

// Works in one of two modes. When spId is below 1, it picks the product's latest line dated on or
// before the date among the listed documents. Otherwise it reads that bill's last line of the
// product and ignores both the date and the list.
RevisedRow revisedRow(db::Connection& cn, const QDate& date, long prdId, const QString& list, long spId)
{
    // Ends in "WHERE " so that each branch can append its own conditions. HasSP1 feeds the layout
    // test, and FullGross sums every line of the bill.
    static const QString cols = QStringLiteral(
        "SELECT SP.DocId, COALESCE(SP.Ext1, '') AS Ext1, EXISTS (SELECT 1 FROM SP1 WHERE SP1.SPId = SP.SPId) AS HasSP1, "
        "SPDet.Qty, SPDet.Rate, SPDet.Disc1Rate, SPDet.Disc1Val, SPDet.ExRate, SPDet.Disc2Rate, SPDet.Disc2Val, SPDet.Disc3Val, "
        "SPDet.InsVal, SPDet.ExVal, SPDet.EduVal, SPDet.PackChrgRate, SPDet.PackChrgVal, SPDet.EDVal, SPDet.ECessRate, "
        "SPDet.ECessVal, SPDet.HECessRate, SPDet.HECessVal, SPDet.STax1Rate, SPDet.STax1Val, SP.DiscRate, SP.STaxRate, "
        "SP.AddOthRate, SP.LessOthRate, SP.TOTRate, SP.SurRate, SP.ExcRate, SP.ETRate, SP.PackChrgRate AS BillPackRate, "
        "SP.OctrRate, SP.AORate2, SP.TransIns, (SELECT SUM(COALESCE(d.Qty, 0) * COALESCE(d.Rate, 0) - COALESCE(d.Disc1Val, 0) + "
        "COALESCE(d.PackChrgVal, 0) + COALESCE(d.EDVal, 0) + COALESCE(d.ECessVal, 0) + COALESCE(d.HECessVal, 0) + "
        "COALESCE(d.STax1Val, 0)) FROM SPDet d WHERE d.SPId = SP.SPId) AS FullGross "
        "FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE ");
    RevisedRow r;
    db::Params p;
    QString sql;
    if (spId < 1) {
        p = {id(prdId), Ctx().NewId, Ctx().OldId, date};
        const QString in = inList(list, p);
        // An empty or unparsable list returns a row that was not found, without any query, so the
        // callers give 0.
        if (in.isEmpty()) return r;
        // Ties on the date go to the later bill and then to the later line.
        sql = cols + QStringLiteral("SPDet.PrdId = ? AND SP.NewId = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId") + in +
              QStringLiteral(" ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1");
    } else {
        p = {id(spId), id(prdId)};
        sql = cols + QStringLiteral("SP.SPId = ? AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId DESC LIMIT 1");
    }
    db::Recordset rs = cn.Query(sql, p);
    if (rs.eof()) return r;
    r.found = true;
    // The list may hold other documents. Only the purchase invoice gets the two bill-specific
    // formulas; the rest use the generic chain.
    r.bill170 = rs["DocId"].toLongLong() == trade::kPurchaseInvoice;
    r.full = r.bill170 && purchase::SavedByFullLayout(rs["Ext1"].toString(), rs["HasSP1"].toLongLong() != 0);
    // Pairs each column name with its field. A column renamed or added in cols has to be matched
    // here, or the read by name misses it.
    const std::pair<const char*, double*> figures[] = {
        {"Qty", &r.qty},           {"Rate", &r.rate},
        {"Disc1Rate", &r.disc1Rate}, {"Disc1Val", &r.disc1Val},
        {"ExRate", &r.exRate},     {"Disc2Rate", &r.disc2Rate},
        {"Disc2Val", &r.disc2Val}, {"Disc3Val", &r.disc3Val},
        {"InsVal", &r.insVal},     {"ExVal", &r.exVal},
        {"EduVal", &r.eduVal},     {"PackChrgRate", &r.packRate},
        {"PackChrgVal", &r.packVal}, {"EDVal", &r.edVal},
        {"ECessRate", &r.eCessRate}, {"ECessVal", &r.eCessVal},
        {"HECessRate", &r.heCessRate}, {"HECessVal", &r.heCessVal},
        {"STax1Rate", &r.sTax1Rate}, {"STax1Val", &r.sTax1Val},
        {"DiscRate", &r.discRate}, {"STaxRate", &r.sTaxRate},
        {"AddOthRate", &r.addOthRate}, {"LessOthRate", &r.lessOthRate},
        {"TOTRate", &r.totRate},   {"SurRate", &r.surRate},
        {"ExcRate", &r.excRate},   {"ETRate", &r.etRate},
        {"BillPackRate", &r.billPackRate}, {"OctrRate", &r.octrRate},
        {"AORate2", &r.aoRate2},   {"TransIns", &r.transIns},
        {"FullGross", &r.fullGross}};
    for (const auto& [name, out] : figures) *out = rs[name].toDouble();
    return r;
}

// Builds the box text from its parts. For example, tag "Get revised rate ", message "no such
// table" and code 1 show "Get revised rate no such table 1 SQLite".
void revisedBox(const QString& tag, const QString& description, int number)
{
    MsgBox(tag + description + QLatin1Char(' ') + QString::number(number) + QStringLiteral(" SQLite"), vb::Exclamation,
           QStringLiteral("Informative message"));
}

} // namespace

double CalcStkVal(db::Connection& cnMst, db::Connection& cnTrn, const QDate& date, int rateKind, long prdGrpId,
                  const QString& mode, const StockProgress* progress)
{
    // Removes every space, not only the outer ones, and upper-cases the mode, so " o p " is read
    // as "OP".
    const QString m = QString(mode).remove(QLatin1Char(' ')).toUpper();
    const int newId = Ctx().NewId, oldId = Ctx().OldId;
    // For the opening stock of the whole year, the value is the plain sum of Qty × Rate over every
    // OpStk row. This path skips the product list, rateKind and the progress callbacks.
    if (m == QLatin1String("OP") && date == Ctx().OldFrDt && prdGrpId == 0) {
        const db::Value v = GetValue(cnTrn, QStringLiteral("SELECT SUM(Qty * Rate) FROM OpStk WHERE NewId = ? AND OldId = ?"),
                                     {newId, oldId});
        if (v.isNull()) throw db::Error(0, QStringLiteral("The opening stock value could not be read."));
        return v.toDouble();
    }
    // Products come from the masters connection, filtered by NewId alone. They are ordered by
    // name, so the progress steps follow that order.
    std::vector<long> products;
    {
        db::Params p{newId};
        QString sql = QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = ?");
        if (prdGrpId != 0) {
            sql += QStringLiteral(" AND PrdGrpId = ?");
            p.push_back(id(prdGrpId));
        }
        db::Recordset rs = cnMst.Query(sql + QStringLiteral(" ORDER BY PrdName, PrdId"), p);
        while (rs.next()) products.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    }
    ProgressGuard guard{progress};
    // start is called only for a non-empty list, while the guard's finish always runs.
    if (!products.empty() && progress && progress->start) progress->start(static_cast<int>(products.size()));
    // Uses the same date for from and to, so "OP" gives the stock at the start of the date and
    // "CL" the stock at its end. An unknown mode or a failed query throws out of this function.
    const auto stock = GetAllStkQty(date, date, cnTrn, m, newId, oldId);
    double total = 0;
    int n = 0;
    for (long prd : products) {
        ++n;
        if (progress && progress->step) progress->step(n);
        const auto it = stock.find(prd);
        const double q = it == stock.end() ? 0.0 : it->second;
        // Products with zero or negative stock, or none at all, add nothing and cost no rate
        // lookup.
        if (q <= 0) continue;
        double r = 0;
        // 1 and 2 are the latest purchase-bill and sales-document rates. 3 and 4 are the master
        // purchase and sales rates. 5 is the revised landed rate. Any other kind leaves r at 0, so
        // the total is 0.
        switch (rateKind) {
        case 1:
            r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kPurBillDocIds), QStringLiteral("Tns"), QStringLiteral("Pur"));
            break;
        case 2:
            r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kSalRateDocIds), QStringLiteral("Tns"), QStringLiteral("Sal"));
            break;
        case 3:
            r = GetMethodRate(cnMst, date, prd, QString(), QStringLiteral("Mst"), QStringLiteral("Pur"));
            break;
        case 4:
            r = GetMethodRate(cnMst, date, prd, QString(), QStringLiteral("Mst"), QStringLiteral("Sal"));
            break;
        case 5:
            r = GetRevisedRate(cnTrn, date, prd, QString::fromLatin1(kPurBillDocIds), 0);
            break;
        default:
            break;
        }
        // Only purchase-side kinds fall back. For example, rateKind 1 with no bill uses the
        // opening rate, and if that is 0 too, the last-resort documents. Sales kinds 2 and 4 keep
        // 0.
        if (r == 0 && (rateKind == 1 || rateKind == 3 || rateKind == 5)) {
            r = openingRate(cnTrn, prd);
            if (r == 0)
                r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kLastResortDocIds), QStringLiteral("Tns"),
                                  QStringLiteral("Pur"));
        }
        total += q * r;
    }
    return total;
}

// The method is trimmed and upper-cased, but side must match "Pur" or "Sal" exactly. "MST" reads
// the latest PrtyWRate row of RateType '1' and ignores both the list and OldId. "TNS" and "PO"
// read the latest bill or order line from the listed documents.
double GetMethodRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIdList, const QString& method,
                     const QString& side)
{
    const QString m = method.trimmed().toUpper();
    if (m == QLatin1String("MST")) {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PurRate, SalRate FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? "
                                                   "AND RateDate <= ? AND NewId = ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"),
                                    {id(prdId), date, Ctx().NewId});
        if (rs.eof()) return 0.0;
        if (side == QLatin1String("Pur")) return rs["PurRate"].toDouble();
        if (side == QLatin1String("Sal")) return rs["SalRate"].toDouble();
        return 0.0;
    }
    QString sql;
    if (m == QLatin1String("TNS"))
        sql = QStringLiteral("SELECT SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SPDet.PrdId = ? AND SP.NewId = ? "
                             "AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId%1 "
                             "ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1");
    else if (m == QLatin1String("PO"))
        sql = QStringLiteral("SELECT SPOrdDet.Rate FROM SPOrd JOIN SPOrdDet ON SPOrdDet.SPOrdId = SPOrd.SPOrdId "
                             "WHERE SPOrdDet.PrdId = ? AND SPOrd.NewId = ? AND SPOrd.OldId = ? AND SPOrd.DocDate <= ? "
                             "AND SPOrd.DocId%1 ORDER BY SPOrd.DocDate DESC, SPOrd.SPOrdId DESC, SPOrdDet.SPOrdDetId DESC LIMIT 1");
    else {
        // An unknown method shows the box and gives 0 before any list is parsed.
        MsgBox(QStringLiteral("Enter parameters properly."), vb::Information, QStringLiteral("Validation Message"));
        return 0.0;
    }
    // The parameter order follows the placeholders: product, NewId, OldId and date, then the ids
    // that inList substitutes at %1.
    db::Params p{id(prdId), Ctx().NewId, Ctx().OldId, date};
    const QString in = inList(docIdList, p);
    // An empty list gives 0 without a query.
    if (in.isEmpty()) return 0.0;
    db::Recordset rs = cn.Query(sql.arg(in), p);
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

// Only "MST" and "TNS" are handled here. "PO", an unknown method, or an unknown side for "MST"
// return an empty map.
std::unordered_map<long, double> GetAllMethodRates(db::Connection& cn, const QDate& date, const QString& docIdList,
                                                   const QString& method, const QString& side)
{
    std::unordered_map<long, double> out;
    const QString m = method.trimmed().toUpper();
    // Rows in the order GetMethodRate ranks them: the last one of a product wins.
    if (m == QLatin1String("MST")) {
        // Picks which rate column the map holds.
        const char* col = side == QLatin1String("Pur") ? "PurRate" : side == QLatin1String("Sal") ? "SalRate" : nullptr;
        if (!col) return out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdId, %1 FROM PrtyWRate WHERE RateType = '1' AND RateDate <= ? "
                                                   "AND NewId = ? ORDER BY RateDate, PrtyWRateId").arg(QLatin1String(col)),
                                    {date, Ctx().NewId});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
        return out;
    }
    if (m != QLatin1String("TNS")) return out;
    db::Params p{Ctx().NewId, Ctx().OldId, date};
    const QString in = inList(docIdList, p);
    if (in.isEmpty()) return out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT SPDet.PrdId, SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                               "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId") + in +
                                    QStringLiteral(" ORDER BY SP.DocDate, SP.SPId, SPDet.SPDetId"),
                                p);
    while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
    return out;
}

// emplace keeps the first row seen for each product, and the rows come in OpStkId order, so each
// rate is the one openingRate returns. Products with no row are simply absent from the map.
std::unordered_map<long, double> GetAllOpeningRates(db::Connection& cnTrn)
{
    std::unordered_map<long, double> out;
    db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT PrdId, Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? "
                                                  "AND OldId = ? ORDER BY OpStkId"),
                                   {Ctx().NewId, Ctx().OldId});
    while (rs.next()) out.emplace(static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toDouble());
    return out;
}

// Works per unit from the line's and bill's rates. A database error shows the box and gives 0, as
// does a line that was not found.
double GetRevisedRate(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId)
{
    RevisedRow r;
    try {
        r = revisedRow(cnTrn, date, prdId, docIdList, spId);
    } catch (const db::Error& e) {
        revisedBox(QStringLiteral("Get revised rate "), e.message(), e.code());
        return 0.0;
    }
    if (!r.found) return 0.0;
    if (r.full) {
        // Per unit: the line's assessable value, its duty and cesses, its tax; the footer's charges.
        const double a = (r.rate - r.rate * r.disc1Rate / 100.0) * (1 + r.packRate / 100.0);
        const double e = a * r.exRate / 100.0;
        const double line = (a + e + e * (r.eCessRate + r.heCessRate) / 100.0) * (1 + r.sTax1Rate / 100.0);
        // surRate is added on the line, then lessOthRate comes off that sum, and the unit's share
        // of the transit insurance is added last.
        const double withAdd = line + line * r.surRate / 100.0;
        return withAdd - withAdd * r.lessOthRate / 100.0 + r.insurancePerUnit();
    }
    if (r.bill170) {
        // Both t and m are taken for one unit, so the quantity drops out of the second layout.
        const double t = (r.rate - r.rate * r.disc1Rate / 100.0) * (1 + r.sTax1Rate / 100.0);
        return r.secondSubTotal2(t, r.rate) * r.secondFooterFactor();
    }
    // Discount 1 comes off the rate, and duty is charged on the result. disc2Rate is added on both
    // of these, then the bill discount, tax with "Add Other", "Less Other" and TOT are applied in
    // that order.
    const double r1 = r.rate - r.rate * r.disc1Rate / 100.0;
    const double e = r1 * r.exRate / 100.0;
    const double d2 = (r1 + e) * r.disc2Rate / 100.0;
    const double b1 = r1 + e + d2;
    const double b2 = b1 - b1 * r.discRate / 100.0;
    const double b3 = b2 + b2 * r.sTaxRate / 100.0 + b2 * r.addOthRate / 100.0;
    const double b4 = b3 - b3 * r.lessOthRate / 100.0;
    return b4 + b4 * r.totRate / 100.0;
}

// Works from the line's stored values rather than its rates, and divides the bill's result by the
// quantity to get one unit's rate.
double GetRevisedRateByVal(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId)
{
    const QString tag = QStringLiteral("Geting revised rate ");
    RevisedRow r;
    try {
        r = revisedRow(cnTrn, date, prdId, docIdList, spId);
    } catch (const db::Error& e) {
        revisedBox(tag, e.message(), e.code());
        return 0.0;
    }
    if (!r.found) return 0.0;
    // A zero quantity is reported in the database-error box with code 11 and gives 0 instead of
    // dividing.
    if (r.qty == 0) {
        revisedBox(tag, QStringLiteral("Division by zero"), 11);
        return 0.0;
    }
    if (r.full) {
        const double v = r.fullLineValue();
        const double withAdd = v + v * r.surRate / 100.0;
        // The insurance is already worked out for one unit, so it is added after the division.
        return (withAdd - withAdd * r.lessOthRate / 100.0) / r.qty + r.insurancePerUnit();
    }
    if (r.bill170) {
        const double m = r.qty * r.rate;
        // Feeds the whole line into the second layout and divides at the end.
        return r.secondSubTotal2(m - r.disc1Val + r.sTax1Val, m) * r.secondFooterFactor() / r.qty;
    }
    // Stored values combine with these signs: disc1Val and disc3Val are subtracted, and disc2Val,
    // insurance, duty and the education cess are added.
    const double v = r.qty * r.rate - r.disc1Val + r.disc2Val - r.disc3Val + r.insVal + r.exVal + r.eduVal;
    const double b1 = v - v * r.discRate / 100.0;
    const double b2 = b1 + b1 * r.sTaxRate / 100.0;
    const double b3 = b2 + b2 * r.addOthRate / 100.0;
    const double b4 = b3 - b3 * r.lessOthRate / 100.0;
    return b4 / r.qty;
}

// Opens a separate connection to the masters database named in the working context for each call.
double GetPrtyRate(const QDate& date, long prdId, long& partyId, int kind)
{
    const QString path = Ctx().strMstDb;
    // A blank path or one that is not a file throws db::Error 14 before any connection is opened.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw db::Error(14, QStringLiteral("Could not find file '%1'.").arg(path));
    db::Connection cn(path);
    // partyId is passed on by reference, so whatever GetPrtyRate1 does to it reaches the caller.
    return GetPrtyRate1(cn, date, prdId, partyId, kind);
}
