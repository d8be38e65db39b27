/*
 * Builds the tax registers' print plans and the figures they print. PlanTaxRegister turns a
 * register choice into a document id list, a record selection formula, a template with the kind of
 * each of its data files, and a heading. TaxLineShares reads each bill of the period with its
 * excise assessable value and the net its voucher posted. It then shares the bill's footer value,
 * tax and net over its lines. BuildTaxLines writes those shares to TaxLine under a new run id,
 * which the selection's TaxRunId test must name. ReverseTaxCalc writes a TempTax row for each
 * product on a line of the period, with the tax definition found for it by product, group or main
 * group.
 */
#include "excise/TaxRegister.h"

#include "books/RawRows.h"
#include "excise/TradeReports.h"
#include "platform/db/Value.h"
#include "platform/report/Formula.h"
#include "common/Amounts.h"
#include "purchase/PurchaseRead.h"
#include "sales/TradeTables.h"

#include <map>

namespace excise {

// Built once on first use. kAllTaxes adds no tax type test to the selection, and kNoTax selects
// lines whose trimmed type is empty.
const std::vector<TaxTypeItem>& TaxTypes()
{
    static const std::vector<TaxTypeItem> types{{"All taxes", kAllTaxes}, {"VAT", kVat}, {"CST", kCst}, {"LST", 3}, {"RST", 4},
                                                {"URD", 11},               {"S.T.", 10}, {"No tax", kNoTax}};
    return types;
}

namespace {

// Fifteen significant digits keep a rate such as 12.5 printed as "12.5" rather than cut to Qt's
// default six.
QString number(double v) { return QString::number(v, 'g', 15); }

} // namespace

// Modes 2 and 4 are purchase registers and take either the return documents or the purchase bill
// 170. Sales modes map each TaxDocs value, so mode 1 with BillsAndCashMemo gives "165,161,5". A
// value not listed yields an empty list.
QString TaxRegisterDocuments(int mode, TaxDocs docs)
{
    // Sales registers take the excise invoices (161) beside the sales
    // invoices: both charge sales tax.
    if (mode == 2 || mode == 4) return docs == TaxDocs::Returns ? QStringLiteral("12,81,91,97") : QStringLiteral("170");
    switch (docs) {
    case TaxDocs::Bills: return QStringLiteral("165,161");
    case TaxDocs::Returns: return QStringLiteral("11,80,90,96,142");
    case TaxDocs::CashMemo: return QStringLiteral("5");
    case TaxDocs::BillsAndCashMemo: return QStringLiteral("165,161,5");
    }
    return {};
}

TaxRegisterPlan PlanTaxRegister(const TaxRegisterChoice& c)
{
    TaxRegisterPlan p;
    // A mode outside 1 to 4 returns the empty plan, with no selection, template or heading.
    if (c.mode < 1 || c.mode > 4) return p;
    const bool purchase = c.mode == 2 || c.mode == 4;
    const bool lines = c.mode == 1 || c.mode == 2;
    p.documents = TaxRegisterDocuments(c.mode, c.docs);

    // Period, documents, company and year, account, rate.
    QString s = QStringLiteral("{Sp.DocDate} >= date(") + FormulaYmd(c.from) + QStringLiteral(")and {Sp.DocDate} <= date(") +
                FormulaYmd(c.to) + QLatin1Char(')');
    // Line modes (1 and 2) join the bill to its detail rows; bill modes test the bill's DocId
    // alone.
    s += lines ? QStringLiteral(" and {SP.SPId} = {SPDet.SPId} and {SP.DocId} In [") : QStringLiteral(" and {SP.DocId} In [");
    s += p.documents + QLatin1Char(']');
    s += QStringLiteral(" and {SP.NewId} = ") + QString::number(c.newId) + QStringLiteral(" and {SP.OldId} = ") + QString::number(c.oldId);
    // An account id of 0 means every account, so no Act2Id test is added.
    if (c.accountId != 0) s += QStringLiteral(" And {Sp.Act2Id} = ") + QString::number(c.accountId);
    // A blank rate adds nothing. Otherwise the text goes through db::Val and number, so "12.5"
    // adds " and {TaxLine.Rate} = 12.5".
    const bool withRate = !c.rateText.trimmed().isEmpty();
    if (withRate) s += QStringLiteral(" and {TaxLine.Rate} = ") + number(db::Val(c.rateText));

    // Template and data files.
    using K = DataKind;
    // The kind of each of a template's data files, in order: six for line templates, seven for
    // bill templates and nine for the two reverse-calculation templates.
    const std::vector<K> lineFiles{K::Masters, K::Masters, K::Year, K::Year, K::Masters, K::Work};
    const std::vector<K> billFiles{K::Masters, K::Year, K::Masters, K::Masters, K::Masters, K::Year, K::Work};
    const std::vector<K> reverseFiles{K::Masters, K::Masters, K::Year, K::Year, K::Masters, K::Work, K::Masters, K::Masters, K::Work};
    // Traced: mode 3 takes RptTaxWIP23 and mode 4 RptTaxReg. Mode 2 with reverse but no products
    // fails the reverse test and the products test, so it ends on RptTaxRegDt. Mode 2 with
    // products takes RptTaxWIP23.
    if (c.mode == 3) {
        p.templateName = QStringLiteral("RptTaxWIP23.rpt");
    } else if (c.mode == 4) {
        p.templateName = QStringLiteral("RptTaxReg.rpt");
    } else if (c.reverse && (c.withProducts || c.mode == 1)) {
        p.templateName = c.withProducts ? QStringLiteral("RptTaxRegDtPrdRGrp.rpt") : QStringLiteral("RptTaxRegRGrpSum.rpt");
    } else if (c.withProducts) {
        p.templateName = c.mode == 1 ? QStringLiteral("RptTaxWip.rpt") : QStringLiteral("RptTaxWIP23.rpt");
    } else {
        p.templateName = QStringLiteral("RptTaxRegDt.rpt");
    }
    // The two grouped templates read TempTax, so they get nine data files and the TempId test
    // below.
    const bool reverseTemplate = p.templateName == QLatin1String("RptTaxRegDtPrdRGrp.rpt") || p.templateName == QLatin1String("RptTaxRegRGrpSum.rpt");
    // Bill modes and RptTaxWIP23 take the seven-file list even in mode 2; the other line templates
    // take six.
    if (reverseTemplate) p.dataFiles = reverseFiles;
    else if (!lines || p.templateName.compare(QLatin1String("RptTaxWIP23.rpt"), Qt::CaseInsensitive) == 0) p.dataFiles = billFiles;
    else p.dataFiles = lineFiles;

    // Tax type and tax-on percentage.
    if (c.taxType.id != kAllTaxes) {
        // kNoTax compares against an empty string; any other type compares against its id's
        // digits.
        const QString id = c.taxType.id == kNoTax ? QString() : QString::number(c.taxType.id);
        s += QStringLiteral(" and Trim({TaxLine.TaxType}) = '") + id + QLatin1Char('\'');
    }
    // A tax-on value of zero or less adds no AmtRct test. The TaxRunId test after the TempId one
    // is always added, so the register shows only the TaxLine rows of the BuildTaxLines run passed
    // as lineRun.
    const double taxOn = db::Val(c.taxOnText);
    if (taxOn > 0) s += QStringLiteral(" and {SP.AmtRct} = ") + number(taxOn);
    // The calculated definitions of this run only (every product of the
    // period has its row in the run).
    if (reverseTemplate) s += QStringLiteral(" and {TempTax.TempId} = ") + QString::number(c.taxRun);
    // The lines' figures of this register's run.
    s += QStringLiteral(" and {TaxLine.TaxRunId} = ") + QString::number(c.lineRun);
    p.selection = s;

    // Heading.
    if (c.docs == TaxDocs::Bills || c.docs == TaxDocs::Returns) {
        const bool returns = c.docs == TaxDocs::Returns;
        QString kind;
        // Sales returns spell "Return" with a capital only when no rate is given.
        if (purchase) kind = returns ? QStringLiteral(" Tax Register Purchase return of ") : QStringLiteral(" Tax Register Purchase of ");
        else if (!returns) kind = QStringLiteral(" Tax Register Sales of ");
        else kind = withRate ? QStringLiteral(" Tax Register Sales return of ") : QStringLiteral(" Tax Register Sales Return of ");
        const QString fmt = QStringLiteral("dd-MMM-yyyy");
        // Purchases read " From " and sales " for the period from ". Both dates print as
        // dd-MMM-yyyy.
        const QString period = (purchase ? QStringLiteral(" From ") : QStringLiteral(" for the period from ")) + c.from.toString(fmt) +
                               QStringLiteral(" To ") + c.to.toString(fmt);
        // Tax type text, kind, account and period, then " @ <rate> %" when a rate was given. The
        // whole value is quoted into an RptHead formula assignment.
        QString value = QString::fromLatin1(c.taxType.text) + kind + c.accountText + period;
        if (withRate) value += QStringLiteral(" @ ") + c.rateText + QStringLiteral(" %");
        p.heading = QStringLiteral("RptHead=") + report::Quote(value);
    }
    return p;
}

// ------------------------------------------------------------------ what the bills charged

namespace {

// One SP bill with its footer figures. assVal and hasExcise are set only for 161, 165 and 170
// bills with excise rows, and net and hasNet only for those that posted a voucher.
struct BillRow {
    long long spId = 0;
    int docId = 0;
    // Set from Ext1 and whether the bill has SP1 rows, through purchase::SavedByFullLayout.
    bool fullPurchase = false;
    double discVal = 0, packVal = 0, excVal = 0, etVal = 0, sTaxVal = 0, sTaxRate = 0, addOthVal = 0, addOthRate = 0, surVal = 0,
           totVal = 0, roundUp = 0, lessOthVal = 0, transIns = 0, octrVal = 0, aoVal2 = 0;
    QString sTaxType;
    double assVal = 0;       // its excise rows' assessable value
    bool hasExcise = false;
    double net = 0;          // as its voucher posted it
    bool hasNet = false;
};

struct LineRow {
    long long spId = 0, spDetId = 0;
    double amount = 0;       // quantity x rate as the bill rounded it
    // lineDuty and lineCess hold ExVal and EduVal as stored and weight sales lines. duty and cess
    // are the values chosen per document kind.
    double disc = 0, pack = 0, duty = 0, cess = 0, heCess = 0, ownTax = 0, ownRate = 0, lineDuty = 0, lineCess = 0, sTax1 = 0;
    double extra = 0;        // a sales invoice's extra column (Add1Val)
    QString type;            // the type another document keeps on the line
};

// Only the excise invoice 161 and the sales invoice 165 count as sales bills here.
bool isSale(int docId) { return docId == 161 || docId == 165; }

// total shared by the weights, each share in paise, the rest on the last;
// weights adding up to 0 put it all on the last.
std::vector<double> share(double total, const std::vector<double>& weights)
{
    // Each share but the last is rounded; the last takes the remainder, so the shares always add
    // to the rounded total. Weights 1,1,1 on 100 give 33.33, 33.33 and 33.34. Empty weights give
    // an empty result.
    std::vector<double> out(weights.size(), 0.0);
    if (out.empty()) return out;
    double sum = 0;
    for (double w : weights) sum += w;
    double given = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        // With zero total weight the earlier shares are 0 and the last line gets the whole total.
        out[i] = sum != 0 ? Round2(total * weights[i] / sum) : 0;
        given += out[i];
    }
    out.back() = Round2(total - given);
    return out;
}

// A stored type of "0" means none: " 1 " gives "1" and "0" gives an empty string.
QString typeText(const QString& stored)
{
    const QString t = stored.trimmed();
    return t == QLatin1String("0") ? QString() : t;
}

// One bill's lines.
void shareBill(const BillRow& b, const std::vector<LineRow>& lines, std::vector<TaxLineShare>& out)
{
    const size_t n = lines.size();
    // A bill with no lines adds no rows.
    if (n == 0) return;
    std::vector<TaxLineShare> rows(n);
    for (size_t i = 0; i < n; ++i) {
        rows[i].spId = b.spId;
        rows[i].spDetId = lines[i].spDetId;
    }
    // The bill's footer charge shared over its lines: value, tax, rate, type.
    auto footer = [&](double value, double tax, double rate, const QString& type, const std::vector<double>& weights) {
        // Value and tax are shared by the same weights. Rate and type are set only when the footer
        // charged tax, so a bill without footer tax gives each line rate 0 and an empty type.
        const std::vector<double> v = share(value, weights), t = share(tax, weights);
        for (size_t i = 0; i < n; ++i) {
            rows[i].value = v[i];
            rows[i].tax = t[i];
            rows[i].rate = tax != 0 ? rate : 0;
            rows[i].type = tax != 0 ? type : QString();
        }
    };
    // A line's own value with its duty and cesses.
    auto ownValue = [](const LineRow& l) { return Round2(l.amount - l.disc + l.pack + l.duty + l.cess + l.heCess); };
    // The weights set in each branch below also share the net at the end.
    std::vector<double> weights(n);
    double footerTax = 0;
    // Sales bills weight each line by its amount plus its ExVal and EduVal, and share one footer
    // value and tax.
    if (isSale(b.docId)) {
        double goods = 0, extra = 0;
        for (size_t i = 0; i < n; ++i) {
            weights[i] = lines[i].amount + lines[i].lineDuty + lines[i].lineCess;
            goods += lines[i].amount;
            extra += lines[i].extra;
        }
        double sub2 = 0;
        // Example: net 1180.00, round-off 0.40, tax 179.60 and no other charge give SubTotal II
        // 1000.00.
        if (b.docId == 165 && b.hasNet) {
            // A sales invoice's SubTotal II is its net before the round-off
            // less the tax, surcharge and TOT its footer charged on it (the
            // net is SubTotal II, VAT, C.S.T., surcharge and TOT, rounded).
            // What the extra column added to the excise rows' value (the
            // duty's assessable value) is not in it, whatever the bill's
            // version or setting.
            sub2 = Round2(b.net - b.roundUp - b.sTaxVal - b.addOthVal - b.surVal - b.totVal);
        } else {
            // SubTotal I: the excise rows carry a 165's assessable value (its
            // amount with what the extra column added, less the discount
            // plus packing), a 161's amount.
            double sub1 = b.hasExcise ? b.assVal : goods;
            if (b.docId == 165 && b.hasExcise) sub1 -= extra;
            if (b.docId == 161 || !b.hasExcise) sub1 += b.packVal - b.discVal;
            sub2 = Round2(Round2(sub1) + b.excVal + b.etVal);
        }
        // The type is "1" when the bill charged STaxVal and "2" otherwise. The rate is STaxRate
        // unless only AddOthVal was charged, and the footer tax is the sum of both.
        const bool vat = b.sTaxVal != 0 || b.addOthVal == 0;
        footerTax = b.sTaxVal + b.addOthVal;
        footer(sub2, footerTax, vat ? b.sTaxRate : b.addOthRate, b.sTaxVal != 0 ? QStringLiteral("1") : QStringLiteral("2"), weights);
    } else if (b.docId == 170 && !b.fullPurchase) {
        double gross = 0, lessDiscPlusTax = 0;
        for (size_t i = 0; i < n; ++i) {
            weights[i] = Round2(lines[i].amount - lines[i].disc + lines[i].sTax1);
            gross += weights[i];
            lessDiscPlusTax += lines[i].sTax1 - lines[i].disc;
        }
        // The lines' amounts as the bill showed them are its excise rows'
        // (an amount typed on a line is not its quantity x rounded rate).
        if (b.hasExcise) gross = Round2(b.assVal + lessDiscPlusTax);
        const double sub2 = Round2(gross - b.discVal + b.packVal + b.excVal + b.etVal - b.lessOthVal);
        footerTax = b.sTaxVal;
        footer(sub2, footerTax, b.sTaxRate, typeText(b.sTaxType), weights);
    } else {
        // Here lie full-layout purchases and the other documents. A 170 always keeps its lines'
        // own figures, and another document does so when any line carries its own tax.
        bool own = b.docId == 170;
        for (const LineRow& l : lines) own = own || l.ownTax != 0;
        const double billTax = b.sTaxVal + b.addOthVal;
        // With no line tax, the bill's tax is shared by each line's own value, and the bill's
        // discount and packing move the shared value.
        if (!own && billTax != 0) {
            double value = 0;
            for (size_t i = 0; i < n; ++i) {
                weights[i] = ownValue(lines[i]);
                value += weights[i];
            }
            footerTax = billTax;
            footer(Round2(value - b.discVal + b.packVal), billTax, b.sTaxVal != 0 ? b.sTaxRate : b.addOthRate,
                   typeText(b.sTaxType), weights);
        } else {
            // Otherwise each line keeps its own value and tax. A non-purchase line without its own
            // type takes the bill's type.
            for (size_t i = 0; i < n; ++i) {
                const LineRow& l = lines[i];
                rows[i].value = ownValue(l);
                rows[i].tax = l.ownTax;
                rows[i].rate = l.ownTax != 0 ? l.ownRate : 0;
                rows[i].type = l.type.isEmpty() && b.docId != 170 ? typeText(b.sTaxType) : l.type;
                weights[i] = rows[i].value + rows[i].tax;
            }
        }
    }
    // The net: what the voucher posted, else the footer's figures.
    double value = 0, tax = 0;
    for (const TaxLineShare& r : rows) {
        value += r.value;
        tax += r.tax;
    }
    // The voucher's net wins. Without one, the net is the lines' value and tax plus surcharge, TOT
    // and round-off.
    double net = b.hasNet ? b.net : Round2(value + tax + b.surVal + b.totVal + b.roundUp);
    // On this path the line values leave out the bill's packing and discount, so they are added
    // back.
    if (!b.hasNet && !isSale(b.docId) && footerTax == 0 && b.docId != 170) net = Round2(net + b.packVal - b.discVal);
    // A purchase bill's footer as its layout charged it: the full layout's
    // "Add Other" (kept as SurVal), "Less Other" and insurance, not its
    // older footer boxes; the second layout's "Add Other 1", octroi and
    // "Add Other 2" besides its surcharge and TOT.
    if (!b.hasNet && b.docId == 170 && b.fullPurchase) net = Round2(value + tax + b.surVal - b.lessOthVal + b.transIns + b.roundUp);
    else if (!b.hasNet && b.docId == 170) net = Round2(net + b.addOthVal + b.octrVal + b.aoVal2);
    // The net is shared by the weights, so a bill's line totals add to its net exactly, with
    // rounding on its last line.
    const std::vector<double> totals = share(net, weights);
    for (size_t i = 0; i < n; ++i) rows[i].total = totals[i];
    out.insert(out.end(), rows.begin(), rows.end());
}

} // namespace

// Returns each line of each bill of the listed documents in the period, for the given company and
// year, ordered by bill, then serial number, then line id.
std::vector<TaxLineShare> TaxLineShares(db::Connection& trn, const QString& documents, const QDate& from, const QDate& to, int newId,
                                        int oldId)
{
    std::vector<TaxLineShare> out;
    std::vector<long long> ids;
    // An empty or blank document list returns no rows; an id that is not a number becomes 0.
    for (const QString& d : documents.split(QLatin1Char(','), Qt::SkipEmptyParts)) ids.push_back(d.trimmed().toLongLong());
    if (ids.empty()) return out;
    QString in;
    // The parameter order follows the placeholders: NewId, OldId, from, to, then one per document
    // id. Both dates are inclusive ISO strings.
    db::Params p{newId, oldId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    for (long long id : ids) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        p.push_back(id);
    }
    const QString where = QStringLiteral(" SP.NewId = ? AND SP.OldId = ? AND SP.DocDate >= ? AND SP.DocDate <= ? AND SP.DocId IN (") + in +
                          QLatin1Char(')');

    db::ReadSnapshot snap(trn);
    std::vector<BillRow> bills;
    // Maps a bill's SPId to its place in bills, so later reads can find the BillRow to update.
    std::map<long long, size_t> billAt;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SPId, DocId, COALESCE(Ext1, ''), COALESCE(DiscVal, 0), COALESCE(PackChrgVal, 0), "
                                                    "COALESCE(ExcVal, 0), COALESCE(ETVal, 0), COALESCE(STaxVal, 0), COALESCE(STaxRate, 0), "
                                                    "COALESCE(AddOthVal, 0), COALESCE(AddOthRate, 0), COALESCE(SurVal, 0), COALESCE(TOTVal, 0), "
                                                    "COALESCE(RoundUp, 0), COALESCE(LessOthVal, 0), COALESCE(STaxType, ''), "
                                                    "EXISTS (SELECT 1 FROM SP1 WHERE SP1.SPId = SP.SPId), COALESCE(TransIns, 0), "
                                                    "COALESCE(OctrVal, 0), COALESCE(AOVal2, 0) FROM SP WHERE") +
                                         where + QStringLiteral(" ORDER BY SPId"),
                                     p);
        while (rs.next()) {
            BillRow b;
            b.spId = rs[0].toLongLong();
            b.docId = static_cast<int>(rs[1].toLongLong());
            b.fullPurchase = purchase::SavedByFullLayout(rs[2].toString(), rs[16].toLongLong() != 0);
            b.discVal = rs[3].toDouble();
            b.packVal = rs[4].toDouble();
            b.excVal = rs[5].toDouble();
            b.etVal = rs[6].toDouble();
            b.sTaxVal = rs[7].toDouble();
            b.sTaxRate = rs[8].toDouble();
            b.addOthVal = rs[9].toDouble();
            b.addOthRate = rs[10].toDouble();
            b.surVal = rs[11].toDouble();
            b.totVal = rs[12].toDouble();
            b.roundUp = rs[13].toDouble();
            b.lessOthVal = rs[14].toDouble();
            b.sTaxType = rs[15].toString();
            b.transIns = rs[17].toDouble();
            b.octrVal = rs[18].toDouble();
            b.aoVal2 = rs[19].toDouble();
            billAt.emplace(b.spId, bills.size());
            bills.push_back(b);
        }
    }
    if (bills.empty()) return out;
    // The excise rows of this program's sales bills and purchase bills.
    {
        // Excise rows are summed per bill. Purchases match ExDocId 170, and both sales kinds match
        // 165, so a 161's rows are looked up under 165.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT EX1.ExTrnId, SUM(EX1.AssVal) FROM SP JOIN EX1 ON EX1.ExTrnId = SP.SPId AND "
                                                    "EX1.NewId = SP.NewId AND EX1.OldId = SP.OldId AND "
                                                    "EX1.ExDocId = CASE WHEN SP.DocId = 170 THEN 170 ELSE 165 END WHERE") +
                                         where + QStringLiteral(" AND SP.DocId IN (161, 165, 170) GROUP BY EX1.ExTrnId"),
                                     p);
        while (rs.next()) {
            BillRow& b = bills[billAt.at(rs[0].toLongLong())];
            b.assVal = rs[1].toDouble();
            b.hasExcise = true;
        }
    }
    // The nets this program's bills posted to their vouchers.
    {
        // Bills are linked to vouchers through MdlsDefM with the bill module and engine 1; MIN
        // picks one amount when several match.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SP.SPId, MIN(File1.DocAmt) FROM SP JOIN MdlsDefM m ON m.MdlToTrnId = SP.SPId AND "
                                                    "m.MdlId = ? AND m.EngnId = 1 JOIN File1 ON File1.File1Id = m.EngnFrTrnId WHERE") +
                                         where + QStringLiteral(" AND SP.DocId IN (161, 165, 170) GROUP BY SP.SPId"),
                                     [&] {
                                         // The module id goes first because its placeholder comes
                                         // before the where clause's.
                                         db::Params q{trade::kBillModule};
                                         q.insert(q.end(), p.begin(), p.end());
                                         return q;
                                     }());
        while (rs.next()) {
            BillRow& b = bills[billAt.at(rs[0].toLongLong())];
            b.net = rs[1].toDouble();
            b.hasNet = true;
        }
    }
    // Lines arrive grouped by bill, so each change of SPId shares the finished bill.
    std::vector<LineRow> lines;
    long long current = -1;
    // current starts at -1, so the first flush only clears.
    auto flush = [&] {
        if (current >= 0) shareBill(bills[billAt.at(current)], lines, out);
        lines.clear();
    };
    db::Recordset rs = trn.Query(QStringLiteral("SELECT SPDet.SPId, SPDet.SPDetId, COALESCE(SPDet.Qty, 0), COALESCE(SPDet.Rate, 0), "
                                                "COALESCE(SPDet.Disc1Val, 0), COALESCE(SPDet.PackChrgVal, 0), COALESCE(SPDet.ExVal, 0), "
                                                "COALESCE(SPDet.EDVal, 0), COALESCE(SPDet.EduVal, 0), COALESCE(SPDet.ECessVal, 0), "
                                                "COALESCE(SPDet.HECessVal, 0), COALESCE(SPDet.STax1Val, 0), COALESCE(SPDet.STax1Rate, 0), "
                                                "COALESCE(SPDet.Disc2Val, 0), COALESCE(SPDet.Disc2Rate, 0), COALESCE(SPDet.PrdExt5, ''), "
                                                "COALESCE(SPDet.Add1Val, 0) "
                                                "FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE") +
                                     where + QStringLiteral(" ORDER BY SPDet.SPId, SPDet.SrNo, SPDet.SPDetId"),
                                 p);
    while (rs.next()) {
        const long long sp = rs[0].toLongLong();
        if (sp != current) {
            flush();
            current = sp;
        }
        const bool purchase = bills[billAt.at(sp)].docId == 170;
        LineRow l;
        l.spId = sp;
        l.spDetId = rs[1].toLongLong();
        // The amount is quantity times rate rounded to two places; 2.5 at 40.10 gives 100.25.
        l.amount = Round2(rs[2].toDouble() * rs[3].toDouble());
        l.disc = rs[4].toDouble();
        l.pack = rs[5].toDouble();
        l.lineDuty = rs[6].toDouble();
        l.lineCess = rs[8].toDouble();
        // A purchase line keeps its duty and cess in EDVal and ECessVal;
        // another program's line in ExVal and EduVal, or those.
        const double exVal = rs[6].toDouble(), edVal = rs[7].toDouble(), eduVal = rs[8].toDouble(), eCessVal = rs[9].toDouble();
        // A purchase line reads EDVal. Another line prefers ExVal and falls back to EDVal, so
        // ExVal 0 with EDVal 50 gives duty 50.
        l.duty = purchase ? edVal : exVal != 0 ? exVal : edVal;
        l.cess = purchase ? eCessVal : eduVal != 0 ? eduVal : eCessVal;
        l.heCess = rs[10].toDouble();
        l.sTax1 = rs[11].toDouble();
        const double disc2 = rs[13].toDouble();
        // Own tax is STax1Val, or else Disc2Val for lines outside purchases. The rate follows the
        // same column; it is used only when the own tax is non-zero.
        l.ownTax = l.sTax1 != 0 ? l.sTax1 : purchase ? 0.0 : disc2;
        l.ownRate = l.sTax1 != 0 ? rs[12].toDouble() : disc2 != 0 ? rs[14].toDouble() : 0.0;
        // The type is the first two characters of PrdExt5, with "0" read as none.
        l.type = typeText(rs[15].toString().left(2));
        // Only a sales invoice's lines carry the extra column.
        if (bills[billAt.at(sp)].docId == 165) l.extra = rs[16].toDouble();
        lines.push_back(l);
    }
    rs.Close();
    // The loop shares each bill when the next one starts, so the last bill is shared here.
    flush();
    return out;
}

long long BuildTaxLines(books::ReportRun& run, db::Connection& trn, const QString& documents, const QDate& from, const QDate& to,
                        int newId, int oldId)
{
    // Shares are computed before the write, so a query error leaves no run half written.
    const std::vector<TaxLineShare> rows = TaxLineShares(trn, documents, from, to, newId, oldId);
    return run.Write([&](long long runId) {
        // Eight values per row, in the column order listed, all under the run id Write supplies;
        // the function returns Write's result.
        books::raw::BatchWriter w(run.Work(), "INSERT INTO TaxLine (TaxRunId, SPId, SPDetId, Value, Rate, Tax, Total, TaxType) VALUES ", 8);
        for (const TaxLineShare& r : rows)
            w.Int(runId).Int(r.spId).Int(r.spDetId).Real(r.value).Real(r.rate).Real(r.tax).Real(r.total).Str(r.type.toStdString()).EndRow();
        w.Finish();
    });
}

// ------------------------------------------------------------------ reverse calculation

ReverseTax ReverseTaxCalc(books::ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from, const QDate& to,
                          int newId, int oldId, const std::function<bool(int products)>& confirm,
                          const std::function<void(int done, int total)>& progress)
{
    ReverseTax out;
    std::vector<long long> products;
    {
        // Products come from lines of every document of the period. The end is the day after to,
        // exclusive, so the whole last day counts.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DISTINCT SPDet.PrdId FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId WHERE "
                                                    "SP.NewId = ? AND SP.OldId = ? AND SP.DocDate >= ? AND SP.DocDate < ? ORDER BY 1"),
                                     {newId, oldId, from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
        while (rs.next()) products.push_back(rs[0].toLongLong());
    }
    out.products = static_cast<int>(products.size());
    // With no products a run is still written, empty, and confirm is never asked.
    if (products.empty()) {
        out.run = run.Write([](long long) {});
        return out;
    }
    // A missing confirm counts as yes. When the user declines, no definitions are loaded, and each
    // product's row gets an empty type and rate 0.
    out.confirmed = !confirm || confirm(out.products);

    struct Definition {
        QString type;
        double rate = 0;
    };
    std::map<long long, long long> groupOf, mainOf;      // product -> group, group -> main group
    std::map<std::pair<int, long long>, Definition> best;   // (level, id) -> the level's definition
    {
        db::ReadSnapshot snap(mst);
        // Groups are read even when declined, because every row records its product's group.
        db::Recordset p = mst.Query(QStringLiteral("SELECT PrdId, COALESCE(PrdGrpId, 0) FROM PrdMst"));
        while (p.next()) groupOf[p[0].toLongLong()] = p[1].toLongLong();
        p.Close();
        if (out.confirmed) {
            db::Recordset g = mst.Query(QStringLiteral("SELECT PrdGrpId, COALESCE(PrdGrpMnId, 0) FROM PrdGrpMst"));
            while (g.next()) mainOf[g[0].toLongLong()] = g[1].toLongLong();
            g.Close();
            // Latest first, so that the first row of a level and id is the one taken.
            db::Recordset d = mst.Query(QStringLiteral("SELECT DefType, PrdId, TaxType, TaxRate FROM PrtyWRate WHERE NewId = ? "
                                                       "AND RateDate < ? AND TaxRate > 0 AND DefType IN ('1', '2', '3') "
                                                       "ORDER BY DefType, PrdId, RateDate DESC, PrtyWRateId DESC"),
                                        {newId, from.addDays(1).toString(Qt::ISODate)});
            // Definitions with a positive rate dated on or before the from date. The ordering puts
            // the latest first, and try_emplace keeps the first per level and id, so the latest
            // wins. DefType "1" becomes level 1.
            while (d.next())
                best.try_emplace({static_cast<int>(db::Val(d[0].toString())), d[1].toLongLong()},
                                 Definition{d[2].toString(), d[3].toDouble()});
        }
    }
    auto find = [&](int level, long long id) -> const Definition* {
        const auto it = best.find({level, id});
        return it == best.end() ? nullptr : &it->second;
    };
    out.run = run.Write([&](long long runId) {
        books::raw::BatchWriter rows(run.Work(), "INSERT INTO TempTax (TempId, PrdId, TaxType, TaxRate, PrdGrpId) VALUES ", 5);
        std::string type;
        int done = 0;
        for (long long prd : products) {
            // A product missing from PrdMst gets group 0.
            const auto g = groupOf.find(prd);
            const long long group = g == groupOf.end() ? 0 : g->second;
            const Definition* def = nullptr;
            // The product's own definition is tried first, then its group's, then its main
            // group's. A group missing from mainOf looks up main group 0.
            if (out.confirmed) {
                def = find(1, prd);
                if (!def) def = find(2, group);
                if (!def) {
                    const auto m = mainOf.find(group);
                    def = find(3, m == mainOf.end() ? 0 : m->second);
                }
            }
            // found counts the products given a definition.
            if (def) ++out.found;
            type = def ? def->type.toStdString() : std::string();
            rows.Int(runId).Int(prd).Str(type).Real(def ? def->rate : 0.0).Int(group).EndRow();
            // Called after each row with the count done and the total, for example 3 of 40.
            if (progress) progress(++done, out.products);
        }
        rows.Finish();
    });
    return out;
}

} // namespace excise
