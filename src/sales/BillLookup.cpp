/*
 * Looks up product taxes, party rates, excise balances, document names and flags, print formats,
 * bill totals and landed rates from the connections in the work context. GetPrdTax, GetPrtyRate1
 * and IsDocValid each have an overload without a connection that goes through shared() on the
 * master connection, so a closed connection raises db::Error 21. Dated lookups take the latest row
 * dated on or before the asked date. Totals add a bill's line values to its header charges, and
 * GetDocIdTotal repeats GetDocTotal for each matching bill.
 */
#include "sales/BillLookup.h"

#include <optional>

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "common/LibFun01Prd.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Ids are passed to queries as 64-bit values.
db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

db::Connection& shared(const db::ConnPtr& cn)
{
    // Raising here turns a missing shared connection into a db::Error the callers can catch,
    // instead of a null dereference.
    if (!cn) throw db::Error(21, QStringLiteral("Operation is not allowed when the object is closed."));
    return *cn;
}

double num(const db::Recordset& rs, const char* field) { return rs[field].toDouble(); }

// A bare file name of the program folder (no folder part, no "..").
bool plainFileName(const QString& name)
{
    // Rejects any name with a forward or back slash and the names "." and "..", so the file can
    // only be one directly inside the program folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

double GetPrdTax(long prdId, int newId, const QDate& date, double amount, int taxId, int option)
{
    return GetPrdTax(shared(Ctx().cnMst2), prdId, newId, date, amount, taxId, option);
}

double GetPrdTax(db::Connection& cnMst, long prdId, int newId, const QDate& date, double amount, int taxId, int option)
{
    // Newest date first, so the first row is the latest rate on or before the date; among rows
    // with the same date, the lowest PrdTaxId wins.
    db::Recordset rs = cnMst.Query(
        QStringLiteral("SELECT PrdTaxRate, PrdTaxVal FROM PrdTax WHERE NewId = ? AND PrdId = ? AND TaxId = ? "
                       "AND PrdTaxDate <= ? ORDER BY PrdTaxDate DESC, PrdTaxId"),
        {newId, id(prdId), taxId, date});
    // A product with no tax row gives 0 without a message.
    if (rs.eof()) return 0.0;
    const double rate = num(rs, "PrdTaxRate");
    const double val = num(rs, "PrdTaxVal");
    switch (option) {
    case 1:
        // Option 1 returns a percentage; when no rate is stored it is derived from the fixed
        // value, for example value 50 on amount 1000 gives 5.
        if (rate > 0) return rate;
        return amount > 0 ? val * 100.0 / amount : 0.0;
    case 2:
        // Option 2 returns a value: the stored value if positive, otherwise amount times rate, for
        // example 1000 at 5 gives 50.
        return val > 0 ? val : amount * rate / 100.0;
    default:
        MsgBox(QStringLiteral("Value for 'RateVal' option is incorrect."), vb::Information,
               QStringLiteral("Validation Message"));
        return 0.0;
    }
}

double GetPrtyRate1(const QDate& date, long prdId, long& partyId, int kind, int unused)
{
    return GetPrtyRate1(shared(Ctx().cnMst2), date, prdId, partyId, kind, unused);
}

double GetPrtyRate1(db::Connection& cnMst, const QDate& date, long prdId, long& partyId, int kind, int)
{
    const int newId = Ctx().NewId;
    // Reads every row and keeps the last one; since rows are in ascending date order, that is the
    // latest rate on or before the date, with the highest PrtyWRateId winning a tie. A kind other
    // than 1 to 3 gives 0.
    auto last = [&](db::Recordset rs, bool& found) {
        db::Value v;
        found = false;
        while (rs.next()) {
            found = true;
            switch (kind) {
            case 1: v = rs["PurRate"]; break;
            case 2: v = rs["SalRate"]; break;
            case 3: v = rs["MRP"]; break;
            default: v = db::Value(0.0); break;
            }
        }
        return v.toDouble();
    };
    bool found = false;
    // A party rate (type '2') is tried first; when the party has none, partyId is set to 0 for the
    // caller and the general rate (type '1') is used.
    if (partyId > 0) {
        const double r = last(cnMst.Query(QStringLiteral(
                                  "SELECT PurRate, SalRate, MRP FROM PrtyWRate WHERE RateType = '2' AND PrdId = ? "
                                  "AND ActId = ? AND NewId = ? AND RateDate <= ? ORDER BY RateDate, PrtyWRateId"),
                              {id(prdId), id(partyId), newId, date}),
                              found);
        if (found) return r;
        partyId = 0;
    }
    if (partyId == 0)
        return last(cnMst.Query(QStringLiteral("SELECT PurRate, SalRate, MRP FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? "
                                               "AND NewId = ? AND RateDate <= ? ORDER BY RateDate, PrtyWRateId"),
                                {id(prdId), newId, date}),
                    found);
    // Reached only for a negative party id, which gets 0.
    return 0.0;
}

double GetExOpBal(db::Connection*, const QDate& date, const QString& kind)
{
    const QString k = kind.trimmed().toUpper();
    // Only "EX" and "ET" are read, after trimming and upper-casing; any other kind gives 0.
    if (k != QLatin1String("EX") && k != QLatin1String("ET")) return 0.0;
    const QString col = k == QLatin1String("EX") ? QStringLiteral("ExAmt") : QStringLiteral("ETAmt");
    const db::ConnPtr& cn = Ctx().cnTrn;
    const int newId = Ctx().NewId, oldId = Ctx().OldId;
    double opening = 0;
    QDate opDate = Ctx().OldFrDt;
    // Without an opening row the balance starts at 0 on the year's first date.
    if (cn) {
        db::Recordset rs = cn->Query(QStringLiteral("SELECT OpDate, %1 FROM ExOpBal WHERE NewId = ? AND OldId = ? ORDER BY ExOpBalId").arg(col),
                                     {newId, oldId});
        if (!rs.eof()) {
            opening = rs.Field(1).toDouble();
            opDate = rs.Field(0).toDate();
        }
    }
    const QString sum = QStringLiteral("SELECT SUM(%1) FROM EX1 WHERE ExDocId = %2 AND ExDocDate >= ? AND ExDocDate < ?%3");
    // The balance takes away document 165 payments (IsPay '1') and adds document 170 amounts dated
    // from the opening date up to, but not including, the asked date. For example, opening 1000,
    // paid 300 and bought 500 give 1200.
    const double paid = GetValue(cn, sum.arg(col, QStringLiteral("165"), QStringLiteral(" AND IsPay = '1'")), {opDate, date}).toDouble();
    const double bought = GetValue(cn, sum.arg(col, QStringLiteral("170"), QString()), {opDate, date}).toDouble();
    return opening - paid + bought;
}

QString GetDefaultFlag(const QString&, const QString&, const QString&) { return QStringLiteral("1"); }

QString GetERPMdlName(int docId, const QString& erpDocType)
{
    return GetValue(Ctx().cnDatSet, QStringLiteral("SELECT ERPMdlName FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = trim(?)"),
                    {docId, erpDocType}).toString();
}

QString GetDocName(int docId, const QString& erpDocType)
{
    return GetValue(Ctx().cnDatSet, QStringLiteral("SELECT DocName FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = trim(?)"),
                    {docId, erpDocType}).toString();
}

long GetDocIdByName(const QString& docName, int mdlId)
{
    return static_cast<long>(GetValue(Ctx().cnDatSet,
        QStringLiteral("SELECT DocId FROM DocIdDef WHERE MdlId = ? AND upper(trim(DocName)) = upper(trim(?))"),
        {mdlId, docName}).toLongLong());
}

double GetDocTotal(db::Connection& cn, long spId)
{
    double total = 0;
    {
        // Null quantities, rates and discounts count as 0, so each line contributes quantity times
        // rate less both discounts.
        db::Recordset rs = cn.Query(QStringLiteral(
            "SELECT SUM(COALESCE(Qty, 0) * COALESCE(Rate, 0) - COALESCE(Disc1Val, 0) - COALESCE(Disc2Val, 0)) "
            "FROM SPDet WHERE SPId = ?"), {id(spId)});
        if (!rs.eof()) total = rs.Field(0).toDouble();
    }
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {id(spId)});
    // A bill with no header row returns only its line total.
    if (rs.eof()) return total;
    // The header's charge fields are added as stored, except DiscVal, which is subtracted.
    return total + num(rs, "STaxVal") - num(rs, "DiscVal") + num(rs, "SurVal") + num(rs, "TOTVal") +
           num(rs, "PackChrgVal") + num(rs, "ExcVal") + num(rs, "ETVal") + num(rs, "AddOthVal") +
           num(rs, "LessOthVal") + num(rs, "RoundUp");
}

double CalcDocNetAmt(long spId, db::Connection* cn)
{
    auto failed = [](const db::Error& e) {
        MsgBox(QStringLiteral("Calculate Net Amount") + QString::number(e.code()) + QLatin1Char(' ') + e.message(), vb::Information,
               QStringLiteral("Information Message"));
    };
    const double amount = 0;
    std::optional<db::Recordset> rs;
    try {
        if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        rs.emplace(cn->Query(QStringLiteral("SELECT S.SPId AS SpId, * FROM SP AS S, SPDet AS D WHERE S.SPId = D.SPId AND S.SPId = ?"),
                             {id(spId)}));
    } catch (const db::Error& e) {
        failed(e);
    }
    try {
        if (!rs) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        while (rs->next()) {
        }
        rs->Close();
    } catch (const db::Error& e) {
        failed(e);
    }
    return Val(FormatAmt(amount));
}

double GetDocIdTotal(db::Connection& cn, int newId, int oldId, int docId, int mode)
{
    // Mode 1 takes bills whose TermsDelevary starts with '1' and any other mode the rest; under
    // SQL rules a bill with no TermsDelevary matches neither condition.
    const QString cond = mode == 1 ? QStringLiteral("TermsDelevary LIKE '1%'") : QStringLiteral("TermsDelevary NOT LIKE '1%'");
    std::vector<long long> ids;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND ")
                                        + cond + QStringLiteral(" ORDER BY SPId"),
                                    {newId, oldId, docId});
        while (rs.next()) ids.push_back(rs.Field(0).toLongLong());
    }
    double total = 0;
    for (long long spId : ids) total += GetDocTotal(cn, static_cast<long>(spId));
    return total;
}

bool IsDocValid(int newId, const QString& docType, int docId)
{
    return IsDocValid(shared(Ctx().cnMst2), newId, docType, docId);
}

bool IsDocValid(db::Connection& cnMst, int newId, const QString& docType, int docId)
{
    const QString v = GetValue(cnMst, QStringLiteral("SELECT DocValid FROM DocValid WHERE NewId = ? AND trim(DocType) = trim(?) "
                                                     "AND DocId = ? ORDER BY DocValidId"),
                               {newId, docType, docId}).toString();
    // Only the first row by DocValidId counts, and it is true when its value starts with '1'.
    return v.startsWith(QLatin1Char('1'));
}

std::array<QString, 2> GetPrnFrmt(int docId, int kind, int erpDocType)
{
    std::array<QString, 2> out;
    const db::ConnPtr& cn = Ctx().cnCompSet;
    // The kind argument fills the OldId condition, and the document type is compared as text.
    const db::Params p{Ctx().NewId, kind, docId, QString::number(erpDocType)};
    const QString where = QStringLiteral(" FROM PrnFrmt WHERE NewId = ? AND OldId = ? AND DocId = ? AND trim(ERPDocType) = ? ORDER BY PrnFrmtId");
    out[0] = GetValue(cn, QStringLiteral("SELECT FrmtName") + where, p).toString();
    out[1] = GetValue(cn, QStringLiteral("SELECT RptHdng") + where, p).toString();
    // For kind 2 the format name must be a plain file name that exists in the program folder;
    // otherwise it is cleared, while the heading is kept.
    if (kind == 2 && !out[0].isEmpty()) {
        const QString name = out[0].trimmed();
        if (!plainFileName(name) || !QFileInfo(Ctx().InFolder(name)).isFile()) out[0].clear();
    }
    return out;
}

double GetLandedRate(long docId, long prdId, db::Connection& cn, int, int, int source, int method)
{
    // Source 2 reads the order tables; any other source reads the bill tables.
    const bool order = source == 2;
    const QString head = order ? QStringLiteral("SPOrd") : QStringLiteral("SP");
    const QString lines = order ? QStringLiteral("SPOrdDet") : QStringLiteral("SPDet");
    const QString key = order ? QStringLiteral("SPOrdId") : QStringLiteral("SPId");
    double additions = 0, etRate = 0, packRate = 0, lessRate = 0, sTaxRate = 0;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(head, key), {id(docId)});
        if (rs.eof()) return 0.0;
        // Header charges are netted into one sum: additions added, discounts and less-others
        // subtracted. A bill also adds its surcharge, TOT and excise, but its rates stay 0.
        additions = num(rs, "STaxVal") + num(rs, "AddOthVal") + num(rs, "PackChrgVal") + num(rs, "ETVal") +
                    num(rs, "OctrVal") + num(rs, "AOVal2") - num(rs, "DiscVal") - num(rs, "LessOthVal") - num(rs, "LOVal2");
        if (order) {
            etRate = num(rs, "ETRate");
            packRate = num(rs, "PackChrgRate");
            lessRate = num(rs, "LessOthRate");
            sTaxRate = num(rs, "STaxRate");
        } else {
            additions += num(rs, "SurVal") + num(rs, "TOTVal") + num(rs, "ExcVal");
        }
    }
    double totalQty = 0;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(Qty) FROM %1 WHERE %2 = ?").arg(lines, key), {id(docId)});
        if (!rs.eof()) totalQty = rs.Field(0).toDouble();
    }
    // Only the first line of the product in the document is used; a product the document lacks
    // gives 0.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND PrdId = ? ORDER BY %1Id").arg(lines, key),
                                {id(docId), id(prdId)});
    if (rs.eof()) return 0.0;
    const double rate = num(rs, "Rate");
    // Method 1 chains the rates onto the line rate. For example, rate 100 with EDRate 10 gives
    // duty 10; ET 2 makes 110.2; packing 1 makes 111.302; less 5 on the base rate makes 106.302;
    // tax 4 makes about 110.554. For a bill this reduces to rate plus duty.
    if (method == 1) {
        const double duty = num(rs, "EDRate") * rate / 100.0;
        double r = rate + duty + duty * etRate / 100.0;
        r += r * packRate / 100.0;
        r -= rate * lessRate / 100.0;
        return r + r * sTaxRate / 100.0;
    }
    const double qty = num(rs, "Qty");
    if (qty == 0 || totalQty == 0) return 0.0;
    // Any other method takes the line's per-unit value plus an equal share of the header charges
    // per unit. For example, qty 10, rate 100, discount 50, tax 95 and duty 100 give 114.5;
    // charges of 200 over a total qty of 40 add 5, for 119.5.
    return (qty * rate - num(rs, "Disc1Val") + num(rs, "STax1Val") + num(rs, "EDVal")) / qty + additions / totalQty;
}

double GetLastLineVal(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int selector,
                      long partyId, const QString& docIdList, int rateFlag)
{
    const std::optional<db::Value> v =
        LastLineValue(cn, prdId, docId, newId, oldId, mode, selector, partyId, docIdList, rateFlag);
    if (!v) return 0.0;
    // Selector 11 reads only the first two characters of the value as a number.
    if (selector == 11) return db::Val(v->toString().left(2));
    return v->toDouble();
}
