/*
 * Turns a report kind and a document id into what the analysis reports need to run. ClassOfDoc
 * sorts the id into a class, and TradeTemplate and TradeTitle pick that class's text from a
 * per-kind ByClass table. TradeSelection and AdvancedConditions build the selection formula text,
 * with dates written by FormulaYmd. The dialog lists come from plain two-column queries.
 * FillPrdAdv and FillPendingDC write work rows inside books::ReportRun::Write, and the id of that
 * run is then named in the selection, for example through PendingDCSelection.
 */
#include "excise/TradeReports.h"

#include "books/RawRows.h"
#include "common/LibFun01.h"
#include "platform/report/Formula.h"

#include <set>

namespace excise {

namespace {

// Every sales bill id (7) and every purchase bill id (8) of a report that
// takes the whole family.
const char kSalesBills[] = "2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,186";
const char kPurchaseBills[] = "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170";

// A linear scan of a brace list, enough for the handful of ids each class has.
bool in(int id, std::initializer_list<int> ids)
{
    for (int i : ids)
        if (i == id) return true;
    return false;
}

// The texts of one report by class, in the order of DocClass after None.
struct ByClass {
    const char* grn;
    const char* challan;
    const char* sales;
    const char* purchase;
    const char* quotation;
    const char* salesReturn;
    const char* purchaseReturn;
    // None and any other value give "", so TradeTemplate and TradeTitle return empty for an
    // unclassified id.
    const char* of(DocClass c) const
    {
        switch (c) {
        case DocClass::Grn: return grn;
        case DocClass::Challan: return challan;
        case DocClass::Sales: return sales;
        case DocClass::Purchase: return purchase;
        case DocClass::Quotation: return quotation;
        case DocClass::SalesReturn: return salesReturn;
        case DocClass::PurchaseReturn: return purchaseReturn;
        case DocClass::None: break;
        }
        return "";
    }
};

// Only these two kinds count 146 and 148 as sales. In ProductWise, for example, 146 classifies as
// None and gets no template or title.
bool wideSales(TradeKind k) { return k == TradeKind::SalesReport || k == TradeKind::SalesDatewise; }

// The query must select the text first and the id second. The id is narrowed to long for
// LookupItem.
std::vector<LookupItem> items(db::Connection& cn, const QString& sql, const db::Params& params)
{
    std::vector<LookupItem> out;
    db::Recordset rs = cn.Query(sql, params);
    while (rs.next()) out.push_back({rs[0].toString(), static_cast<long>(rs[1].toLongLong())});
    return out;
}

} // namespace

// Month and day are padded to two digits with '0' (arg width 2, base 10), and the year is not
// padded. For example, 5 March 2005 gives "2005,03,05".
QString FormulaYmd(const QDate& d)
{
    return QStringLiteral("%1,%2,%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// The id sets are disjoint, so the order of the tests does not change the result. Any id in none
// of them is None.
DocClass ClassOfDoc(int docId, bool wide)
{
    if (in(docId, {3, 9, 78, 88, 94})) return DocClass::Grn;
    if (in(docId, {4, 10, 79, 89, 95})) return DocClass::Challan;
    if (in(docId, {5, 7, 14, 87, 93, 135, 141}) || (wide && in(docId, {146, 148}))) return DocClass::Sales;
    if (in(docId, {6, 8, 13, 86, 92, 134})) return DocClass::Purchase;
    if (docId == 77) return DocClass::Quotation;
    if (in(docId, {11, 80, 90, 96, 142})) return DocClass::SalesReturn;
    if (in(docId, {12, 81, 91, 97})) return DocClass::PurchaseReturn;
    return DocClass::None;
}

QString TradeTemplate(TradeKind kind, int docId, int taxPlace)
{
    const DocClass c = ClassOfDoc(docId, wideSales(kind));
    switch (kind) {
    case TradeKind::SalesReport: {
        // For sales, the tax place decides: 1 gives RptSalesReport.rpt, 2 gives
        // RptSalRptPrdTax.rpt, and any other value, such as 0 when ReadTaxPlace finds nothing
        // defined, gives "".
        if (c == DocClass::Sales) return taxPlace == 1 ? QStringLiteral("RptSalesReport.rpt")
                                         : taxPlace == 2 ? QStringLiteral("RptSalRptPrdTax.rpt") : QString();
        // The sales slot is empty because sales returned above. Purchase and both return classes
        // share RptSalesReport.rpt.
        static const ByClass t{"rptDCReport.rpt", "rptDCReport.rpt", "", "RptSalesReport.rpt", "rptQuotReport.rpt",
                               "RptSalesReport.rpt", "RptSalesReport.rpt"};
        return QString::fromLatin1(t.of(c));
    }
    // Kinds with a fixed template ignore docId and its class.
    case TradeKind::PurReport: return QStringLiteral("rptPurReport150.rpt");
    case TradeKind::SalesDatewise: {
        static const ByClass t{"rptDC.rpt", "rptDC.rpt", "RptSalesDatewise.rpt", "RptSalesDatewise.rpt", "rptQuot.rpt", "RptSalesDatewise.rpt", "RptSalesDatewise.rpt"};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PurDatewise: return QStringLiteral("rptPur150.rpt");
    case TradeKind::ProductWise: {
        static const ByClass t{"RptProductWiseGRN.rpt", "RptProductWiseDC.rpt", "RptProductWiseSal.rpt", "RptProductWisePur.rpt",
                               "RptPrdWiseQuot.rpt", "RptProductWiseSalRet.rpt", "RptProductWisePurRet.rpt"};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PrdWsePur: return QStringLiteral("RptPrdWse150.rpt");
    case TradeKind::PartyWise: {
        // Unlike SalesReport, any tax place other than 1, including 0, falls to
        // RptPrtyWisTaxPrd.rpt.
        if (c == DocClass::Sales) return taxPlace == 1 ? QStringLiteral("RptPartyWise.rpt") : QStringLiteral("RptPrtyWisTaxPrd.rpt");
        static const ByClass t{"RptPartyWiseDC.rpt", "RptPartyWiseDC.rpt", "", "RptPartyWise.rpt", "RptPartyWiseQuot.rpt",
                               "RptPartyWiseSal.rpt", "RptPartyWiseSal.rpt"};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PrtyWsePur: return QStringLiteral("RptPrtyWse150.rpt");
    case TradeKind::PrdWseAdv: return QStringLiteral("RptPrdWseAdv.rpt");
    case TradeKind::PendingDC: return QStringLiteral("RptPendDC.rpt");
    }
    // Reached only by a kind value outside the enum.
    return {};
}

QString TradeTitle(TradeKind kind, int docId)
{
    const DocClass c = ClassOfDoc(docId, wideSales(kind));
    switch (kind) {
    case TradeKind::SalesReport: {
        static const ByClass t{"GRN report from ", "Delivery Challan report from ", "Sales report from ", "Purchase report from ",
                               "Quotation report from ", "Sales Return report from ", "Purchase Return report from "};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PurReport: return QStringLiteral("Purchase report from ");
    case TradeKind::SalesDatewise: {
        static const ByClass t{"GRN report - Date wise - from ", "Delivery challan report - Date wise - from ",
                               "Sales report - Date wise - from ", "Purchase report Date wise - from ",
                               "Quotation report - Date wise - from ", "Sales return report - Date wise - from ",
                               "Purchase return report - Date wise - from "};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PurDatewise: return QStringLiteral("Date Wise Purchase report - from ");
    // The advanced product-wise report shares the plain product-wise titles.
    case TradeKind::ProductWise:
    case TradeKind::PrdWseAdv: {
        static const ByClass t{"Product Wise GRN report - from ", "Product Wise Delivery Challan report - from ",
                               "Product Wise Sales report - from ", "Product Wise Purchase report - from ",
                               "Product Wise Quotation report - from ", "Product Wise Sales Return report - from ",
                               "Product Wise Purchase Return report - from "};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PrdWsePur: return QStringLiteral("Product Wise Purchase report - from ");
    case TradeKind::PartyWise: {
        static const ByClass t{"Party Wise GRN report - from ", "Party Wise Delivery Challan report - from ",
                               "Party Wise Sales report - from ", "Party Wise Purchase report - from ",
                               "Party Wise Quotation report - from ", "Party Wise Sales Return report - from ",
                               "Party Wise Purchase Return report - from "};
        return QString::fromLatin1(t.of(c));
    }
    case TradeKind::PrtyWsePur: return QStringLiteral("Party Wise Purchase report - from ");
    // docId is ignored here, so PendingDCHeading passes 0.
    case TradeKind::PendingDC: return QStringLiteral("Pending DC Report from ");
    }
    return {};
}

QString TradeTitleFormula(TradeKind kind, int docId, const QDate& from, const QDate& to, const QString& accountText)
{
    const QString title = TradeTitle(kind, docId);
    if (title.isEmpty()) return {};
    // Only the sales and purchase reports write " To " between the dates; the rest write " to ".
    const bool upper = kind == TradeKind::SalesReport || kind == TradeKind::PurReport;
    const QString fmt = QStringLiteral("d/M/yyyy");
    // For example, SalesReport, doc 5, from 1/4/2024 to 30/4/2024 gives "Sales report from
    // 1/4/2024 To 30/4/2024", which is then quoted after "RptTitle= ".
    QString value = title + from.toString(fmt) + (upper ? QStringLiteral(" To ") : QStringLiteral(" to ")) + to.toString(fmt);
    // The account text is appended only for the date-wise report of 87, even when it is empty.
    if (kind == TradeKind::SalesDatewise && docId == 87) value += QStringLiteral(". Sales A/C: ") + accountText;
    return QStringLiteral("RptTitle= ") + report::Quote(value);
}

QString TradeSelection(TradeKind kind, const QDate& from, const QDate& to, int docId, int newId, int oldId, const TradeFilter& f)
{
    // The company and year condition is built once, and each form places it differently in its
    // text.
    const QString company = QStringLiteral(" and {SP.NewId} = ") + QString::number(newId) + QStringLiteral(" and {SP.OldId} = ") +
                            QString::number(oldId);
    const QString lines = QStringLiteral(" and {SP.SPId} = {SPDet.SPId}");
    switch (kind) {
    case TradeKind::SalesReport:
    case TradeKind::PurReport: {
        QString s = QStringLiteral("{Sp.docdate} >= date(") + FormulaYmd(from) + QStringLiteral(") and {Sp.docdate} <= date(") +
                    FormulaYmd(to) + QStringLiteral(") ");
        // Doc 7 takes the whole sales family; any other id takes just that id.
        if (kind == TradeKind::SalesReport && docId == 7)
            s += lines + QStringLiteral(" and {SP.DocId} In [") + QLatin1String(kSalesBills) + QStringLiteral("] ");
        else
            s += lines + QStringLiteral(" and {SP.DocId} = ") + QString::number(docId);
        return s + company;
    }
    case TradeKind::SalesDatewise:
    case TradeKind::PurDatewise: {
        // The party's bill date replaces the document date only for the date-wise sales report of
        // 86 when the filter asks for it. Both bounds then use the same field.
        const bool billDate = kind == TradeKind::SalesDatewise && docId == 86 && f.billDate;
        const QString field = billDate ? QStringLiteral("{Sp.Billdate}") : QStringLiteral("{Sp.docdate}");
        QString s = field + QStringLiteral(" >= date(") + FormulaYmd(from) + QStringLiteral(") and ") + field + QStringLiteral(" <= date(") +
                    FormulaYmd(to) + QStringLiteral(") ") + company + QStringLiteral(" and {SP.DocId} = ") + QString::number(docId) + lines;
        // Added only for 87 or 86 with a positive account id; 0 means every account.
        if (kind == TradeKind::SalesDatewise && (docId == 87 || docId == 86) && f.accountId > 0)
            s += QStringLiteral(" and {SP.Act2Id} = ") + QString::number(f.accountId);
        return s;
    }
    case TradeKind::ProductWise:
    case TradeKind::PrdWsePur:
    case TradeKind::PartyWise:
    case TradeKind::PrtyWsePur:
    case TradeKind::PrdWseAdv: {
        QString s = QStringLiteral("{Sp.DocDate} >= date(") + FormulaYmd(from) + QStringLiteral(")and {Sp.DocDate} <= date(") +
                    FormulaYmd(to) + QLatin1Char(')');
        // In form 2, doc 7 widens to the sales family only for PrdWseAdv, and doc 8 widens to the
        // purchase family only for ProductWise and PartyWise. Every other case takes the single
        // id.
        if (kind == TradeKind::PrdWseAdv && docId == 7)
            s += lines + QStringLiteral(" and {SP.DocId} in [") + QLatin1String(kSalesBills) + QStringLiteral("] ");
        else if ((kind == TradeKind::ProductWise || kind == TradeKind::PartyWise) && docId == 8)
            s += lines + QStringLiteral(" and {SP.DocId} in [") + QLatin1String(kPurchaseBills) + QStringLiteral("] ");
        else
            s += lines + QStringLiteral(" and {SP.DocId} = ") + QString::number(docId);
        s += company;
        // pickedId is used as given, with no check that it is positive. Pick::None adds nothing.
        if (f.pick == TradeFilter::Pick::Product) s += QStringLiteral(" and {PrdMst.PrdId} = ") + QString::number(f.pickedId);
        if (f.pick == TradeFilter::Pick::Party) s += QStringLiteral(" and {ActMst.ActId} = ") + QString::number(f.pickedId);
        return s;
    }
    // PendingDC gets no formula from here and falls through to return "".
    case TradeKind::PendingDC: break;   // PendingDCSelection
    }
    return {};
}

QString AdvancedConditions(const AdvancedFilter& f)
{
    QString s;
    // Each condition is added only for a positive id. The text starts with a connective so it can
    // be appended to TradeSelection's result. For example, run 12 with main group 3 gives " And
    // {PrdAdv.Id} = 12 and {PrdGrpMn.PrdGrpMnId} =  3".
    if (f.prdAdvRun > 0) s += QStringLiteral(" And {PrdAdv.Id} = ") + QString::number(f.prdAdvRun);
    // A sub group takes precedence, and the main group is used only when no sub group is chosen.
    if (f.subGroupId > 0) s += QStringLiteral(" and {PrdGrpMst.PrdGrpId} =  ") + QString::number(f.subGroupId);
    else if (f.mainGroupId > 0) s += QStringLiteral(" and {PrdGrpMn.PrdGrpMnId} =  ") + QString::number(f.mainGroupId);
    if (f.partyId > 0) s += QStringLiteral(" and {Sp.ACT1Id} =  ") + QString::number(f.partyId);
    if (f.productId > 0) s += QStringLiteral(" and {SpDet.PrdId} =  ") + QString::number(f.productId);
    return s;
}

int ReadTaxPlace(db::Connection& compSet, int newId, int oldId)
{
    const QString ext = GetValue(compSet, QStringLiteral("Select Ext1 from FormDef where FormName = 'frmSalBilNew' and NewId = ? and OldId = ?"),
                                 {newId, oldId})
                            .toString();
    // Takes the character at index 3. For example, Ext1 "ABC2..." gives 2.
    return static_cast<int>(db::Val(ext.mid(3, 1)));
}

std::vector<LookupItem> TradeAccounts(db::Connection& mst, int newId, bool purchase)
{
    // Sorted by name, then id, so accounts with the same name keep a fixed order.
    return items(mst,
                 QStringLiteral("SELECT ActMst.ActName, ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                                "ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActGrpMst.ActGrpType = ? ORDER BY ActMst.ActName, ActMst.ActId"),
                 {newId, purchase ? QStringLiteral("PURC") : QStringLiteral("SALE")});
}

std::vector<LookupItem> MainGroups(db::Connection& mst, int newId)
{
    return items(mst, QStringLiteral("SELECT PrdGrpMnName, PrdGrpMnId FROM PrdGrpMn WHERE NewId = ? ORDER BY rowid"), {newId});
}

std::vector<LookupItem> SubGroups(db::Connection& mst, long long mainGroupId)
{
    // Filtered by main group only, with no company condition. The order is rowid order.
    return items(mst, QStringLiteral("SELECT PrdGrpName, PrdGrpId FROM PrdGrpMst WHERE PrdGrpMnId = ? ORDER BY rowid"), {mainGroupId});
}

std::vector<long long> ProductIdList(const QString& ids)
{
    std::vector<long long> out;
    std::set<long long> seen;
    // Empty pieces are dropped by the split. A piece whose value is not positive is skipped.
    for (const QString& piece : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto id = static_cast<long long>(db::Val(piece));
        // insert().second is false for an id already seen, so each id keeps the position of its
        // first occurrence. For example, "3,5,5,0,7" gives 3, 5, 7.
        if (id > 0 && seen.insert(id).second) out.push_back(id);
    }
    return out;
}

long long FillPrdAdv(books::ReportRun& run, db::Connection& mst, const QString& ids,
                     const std::function<void(int done, int total)>& progress)
{
    const int length = static_cast<int>(ids.size());
    // The ids are walked by hand rather than split so progress can report a character offset. For
    // example, "3,5" has length 3: the ids are read at offsets 0 and 2, progress reports (1,3)
    // then (3,3), and the loop ends when from reaches 4.
    return run.Write([&](long long runId) {
        db::Connection& work = run.Work();
        // Holds for the whole write, so every product is read from the same state of the masters
        // file while rows go to the work database.
        db::ReadSnapshot snap(mst);
        std::set<long long> written;
        int from = 0;
        while (from <= length) {
            int comma = static_cast<int>(ids.indexOf(QLatin1Char(','), from));
            if (comma < 0) comma = length;
            const auto id = static_cast<long long>(db::Val(ids.mid(from, comma - from)));
            // Duplicates and ids that are not positive are skipped, but progress still advances
            // past them.
            if (id > 0 && written.insert(id).second) {
                QString code, name;
                db::Recordset rs = mst.Query(QStringLiteral("SELECT COALESCE(PrdCode, ''), COALESCE(PrdName, '') || '  (' || "
                                                            "COALESCE(PrdSpec, '') || ')' FROM PrdMst WHERE PrdId = ?"),
                                             {id});
                // An id with no PrdMst row still gets a PrdAdv row, with an empty code and name.
                if (!rs.eof()) {
                    code = rs[0].toString();
                    name = rs[1].toString();
                }
                rs.Close();
                work.Execute(QStringLiteral("INSERT INTO PrdAdv (Id, PrdId, PrdCode, PrdName) VALUES (?, ?, ?, ?)"), {runId, id, code, name});
            }
            if (progress) progress(comma, length);
            from = comma + 1;
        }
    });
}

// Picks only the rows of this run out of SPTmp, since earlier runs of other users share the table.
QString PendingDCSelection(long long run) { return QStringLiteral("{SpTmp.TmpId} = ") + QString::number(run); }

QString PendingDCHeading(const QDate& from, const QDate& to)
{
    const QString fmt = QStringLiteral("d/M/yyyy");
    return QStringLiteral("RptHdng= ") +
           report::Quote(TradeTitle(TradeKind::PendingDC, 0) + from.toString(fmt) + QStringLiteral(" to ") + to.toString(fmt));
}

PendingChallans FillPendingDC(books::ReportRun& run, db::Connection& trn, const QDate& from, const QDate& to, int newId, int oldId,
                              const std::function<void(int done, int total)>& progress)
{
    PendingChallans out;
    // The upper bound is the day after `to`, compared with "<", so every DocDate on the day `to`
    // counts, whatever follows the date in it.
    const db::Params range{newId, oldId, from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
    const QString challans = QStringLiteral("FROM SP c WHERE c.DocId IN (89, 10) AND c.NewId = ? AND c.OldId = ? AND c.DocDate >= ? AND c.DocDate < ?");
    out.run = run.Write([&](long long runId) {
        db::ReadSnapshot snap(trn);
        // Counted inside the same snapshot as the scan below, so the progress total matches the
        // challans the scan visits.
        out.challans = static_cast<int>(trn.Query(QStringLiteral("SELECT COUNT(*) ") + challans, range)[0].toLongLong());
        books::raw::BatchWriter rows(run.Work(), "INSERT INTO SPTmp (TmpId, SpTmpId, SourceId) VALUES ", 3);
        // Column 1 is true when any bill 87 or 7 names this challan in DCGRN. Only challans where
        // it is false are written.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT c.SPId, EXISTS (SELECT 1 FROM SP b WHERE b.DCGRN = c.SPId AND b.DocId IN (87, 7)) ") +
                                         challans,
                                     range);
        int done = 0;
        while (rs.next()) {
            if (rs[1].toLongLong() == 0) {
                // Each row has three columns, matching the batch width: the run, the challan's
                // SPId and a SourceId of 0.
                rows.Int(runId).Int(rs[0].toLongLong()).Int(0).EndRow();
                ++out.pending;
            }
            if (progress) progress(++done, out.challans);
        }
        // Ends the batch after the last row, while still inside the write's transaction.
        rows.Finish();
    });
    return out;
}

} // namespace excise
