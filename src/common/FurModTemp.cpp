/*
 * Library routines that answer document questions with SQL: product id lists, summed sales
 * targets, a product's per-unit rate in a bill or order, a bill total and bill numbering. Most
 * take the caller's connection. GetInvoiceTotal reads the working context's year connection. The
 * bill-number routines open their own connections to the context's masters and year files for the
 * length of the call. Some routines trap database errors, show an information box and return 0.
 * GetPrdIdList, GetLoadedPrdRate, DocNoExists and the bill-number routines let the error reach the
 * caller. Bill numbering first finds the series in force on the date in TblNo, then the largest
 * number used in that series in Trn1.
 */
#include "common/FurModTemp.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <QFileInfo>
#include <memory>

namespace {
// Amounts read from a row; an empty amount counts as 0.
double num(const db::Recordset& rs, const char* col) { return rs[col].toDouble(); }

// Dates go into SQL as yyyy-MM-dd text, so they compare in date order against the first ten
// characters of a stored date (the substr(...,1,10) in the queries).
QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The error GetInvoiceTotal raises for a null year connection, so that case goes through the same
// catch and box as a failed query and gives 0.
db::Error closedConnection()
{
    return db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}
} // namespace

// Constant stubs; every argument is ignored.
double GetZeroVal(double, double, double, double, double) { return 0; }
bool GetZeroFlag(double) { return false; }
int GetHundred(double) { return 100; }

QString GetMetalName(int code)
{
    static const char* const names[] = {"Pure Gold",   "23 Carat",  "22 Carat",    "18 Carat",      "20 Carat",
                                        "21 Carat",    "Biscuit",   "Rava",        "Pure Silver",   "Sil Payal",
                                        "Sil Payazab", "Sil Kolahpuri", "Sil Banglori", "Fancy Payal"};
    // Code n reads entry n-1, so 1 gives the first name; the range test keeps the index within the
    // 14 entries.
    if (code >= 1 && code <= 14) return QString::fromLatin1(names[code - 1]);
    return QStringLiteral("Not");
}

QString GetPrdIdList(int kind, long long id, db::Connection& cn)
{
    QString sql;
    if (kind == 1)
        sql = QStringLiteral("Select PrdId from PrdMst, PrdCat where PrdMst.PrdCatId = PrdCat.PrdCatId and PrdCat.PrdCatId = ?");
    else if (kind == 2)
        sql = QStringLiteral("Select PrdId from PrdMst, PrdGrp where PrdMst.PrdGrpId = PrdGrp.PrdGrpId and PrdGrp.PrdGrpId = ?");
    else
        return {};
    QString out;
    // A query error is not trapped here and reaches the caller.
    db::Recordset rs = cn.Query(sql, {id});
    while (!rs.eof()) {
        // Each id is followed by a comma, so products 5 and 9 give "5,9," and splitting the list
        // leaves an empty last part.
        out += rs["PrdId"].toString() + QLatin1Char(',');
        rs.MoveNext();
    }
    return out;
}

double GetTargetVal(const QDate& from, const QDate& to, long long id, int idKind, db::Connection& cn, int prdLevel,
                    long long prdSideId)
{
    const QString tag = QStringLiteral("Get Target ");
    QString actCol;
    // The id is matched against an account column or an account-group column.
    if (idKind == 1) actCol = QStringLiteral("ActId");
    else if (idKind == 2) actCol = QStringLiteral("ActGrpId");
    else {
        // With no column to match, the call is reported as a query syntax error and gives 0
        // without running any query.
        ShowLibraryInfo2(tag, db::Error(3075, QStringLiteral("Syntax error (missing operator) in query expression.")));
        return 0;
    }
    // A target counts only when it starts on or after from and ends on or before to, both compared
    // as date text.
    QString sql = QStringLiteral("select sum(TrgtVal) from Target where substr(FrDt,1,10) >= ? and substr(ToDt,1,10) <= ? and ");
    // Parameters are pushed in placeholder order: the two dates, then the optional product id,
    // then the account id.
    db::Params p{isoDate(from), isoDate(to)};
    static const char* const prdCols[] = {"PrdId", "PrdGrpId", "PrdGrpMnId"};
    // Example: prdLevel 2 adds "PrdGrpId = ? and " with prdSideId; a level outside 1 to 3 adds no
    // product filter.
    if (prdLevel >= 1 && prdLevel <= 3) {
        sql += QString::fromLatin1(prdCols[prdLevel - 1]) + QStringLiteral(" = ? and ");
        p.push_back(prdSideId);
    }
    sql += actCol + QStringLiteral(" = ?");
    p.push_back(id);
    return GetValue(cn, sql, p).toDouble();
}

double GetNetPrdRate(long long spId, long long prdId, db::Connection& cn)
{
    try {
        // The bill must also belong to the context's NewId and OldId, so a bill of another company
        // or year gives no row and 0; only the first matching line is read.
        db::Recordset rs = cn.Query(
            QStringLiteral("Select SpDet.Qty, SpDet.Rate, SpDet.Disc1Val, SpDet.Disc2Val, Sp.DiscRate, Sp.STaxRate, Sp.AddOthRate, "
                           "Sp.LessOthRate from Sp, SpDet where Sp.NewId = ? And Sp.OldId = ? And Sp.SpId = SpDet.SpId "
                           "And Sp.SpId = ? And SpDet.PrdId = ?"),
            {Ctx().NewId, Ctx().OldId, spId, prdId});
        if (rs.eof()) return 0;
        const double qty = num(rs, "Qty");
        // Example: Qty 10, Rate 50, Disc1Val 20, Disc2Val 0 give net 480; DiscRate 10 and STaxRate
        // 5 then give 480 - 48 + 24 = 456, or 45.6 per unit.
        const double net = qty * num(rs, "Rate") - num(rs, "Disc1Val") - num(rs, "Disc2Val");
        const double value = net - net * num(rs, "DiscRate") / 100 + net * num(rs, "STaxRate") / 100
                           + net * num(rs, "AddOthRate") / 100 - net * num(rs, "LessOthRate") / 100;
        // A quantity of 0 or less divides by 1, so the whole line value comes back.
        return value / (qty > 0 ? qty : 1);
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(01/16) "), e);
        return 0;
    }
}

double GetInvoiceTotal(long long spId)
{
    try {
        const db::ConnPtr cn = Ctx().cnTrn;
        // Sends the unopened connection to the catch below, which shows the box and returns 0.
        if (!cn) throw closedConnection();
        double lines = 0;
        db::Recordset det = cn->Query(QStringLiteral("Select * from SPDet where SPId = ?"), {spId});
        while (!det.eof()) {
            // Each line adds its amount after the first discount, plus its additions, duties,
            // taxes and packing.
            lines += num(det, "Qty") * num(det, "Rate") - num(det, "Disc1Val") + num(det, "Add1Val") + num(det, "EDVal")
                   + num(det, "ECessVal") + num(det, "HECessVal") + num(det, "STax1Val") + num(det, "PackChrgVal");
            det.MoveNext();
        }
        db::Recordset h = cn->Query(QStringLiteral("Select * from SP where SPId = ?"), {spId});
        // Lines with no header row give the lines' sum alone.
        if (h.eof()) return lines;
        // The header's discount and deductions are taken off; its taxes, surcharge, other
        // additions, packing, transport and round-up are added.
        return lines - num(h, "DiscVal") + num(h, "STaxVal") + num(h, "AddOthVal") - num(h, "LessOthVal") + num(h, "SurVal")
             + num(h, "TOTVal") + num(h, "PackChrgVal") + num(h, "TransIns") + num(h, "RoundUp");
    } catch (const db::Error& e) {
        ShowLibraryInfo2(QStringLiteral("Invoice Amount "), e);
        return 0;
    }
}

double GetLoadedPrdRate(long long docId, long long prdId, db::Connection& cn, double, double, int kind)
{
    if (kind != 1 && kind != 2) return 0;
    const bool bill = kind == 1;
    // Kind 1 reads the bill tables SP/SPDet; kind 2 reads the order tables SPOrd/SPOrdDet.
    db::Recordset h = cn.Query(bill ? QStringLiteral("Select * from SP where SPId = ?") : QStringLiteral("Select * from SPOrd where SPOrdId = ?"),
                               {docId});
    if (h.eof()) return 0;
    // The header amounts to share out differ by kind: a bill uses tax, surcharge and additions
    // less discount and deductions; an order has its own wider set of columns.
    const double header = bill ? num(h, "STaxVal") + num(h, "SurVal") + num(h, "TOTVal") + num(h, "AddOthVal") - num(h, "DiscVal")
                                     - num(h, "LessOthVal")
                               : num(h, "STaxVal") + num(h, "AddOthVal") + num(h, "PackChrgVal") + num(h, "ExcVal") + num(h, "ETVal")
                                     + num(h, "OctrVal") + num(h, "AOVal2") - num(h, "DiscVal") - num(h, "LessOthVal")
                                     - num(h, "LOVal2");
    h.Close();
    db::Recordset lines = cn.Query(bill ? QStringLiteral("Select * from SPDet where SPId = ?")
                                        : QStringLiteral("Select * from SPOrdDet where SPOrdId = ?"),
                                   {docId});
    if (lines.eof()) return 0;
    // The document's whole quantity is the sum of Qty and Qty3 for a bill, and of Qty alone for an
    // order.
    const double whole = bill ? GetValue(cn, QStringLiteral("Select Sum(Qty3) from SPDet where SPId = ?"), {docId}).toDouble()
                                    + GetValue(cn, QStringLiteral("Select Sum(Qty) from SPDet where SPId = ?"), {docId}).toDouble()
                              : GetValue(cn, QStringLiteral("Select Sum(Qty) from SPOrdDet where SPOrdId = ?"), {docId}).toDouble();
    while (!lines.eof() && lines["PrdId"].toLongLong() != prdId) lines.MoveNext();
    if (lines.eof()) return 0;
    // The line's own net: quantity times rate, less its discounts and deduction, plus its tax and
    // addition.
    const double lineNet = num(lines, "Qty") * num(lines, "Rate") - num(lines, "Disc1Val") - num(lines, "Disc2Val")
                         - num(lines, "LessVal1") + num(lines, "STVal") + num(lines, "AddVal1");
    const double lineQty = num(lines, "Qty") + num(lines, "Qty3");
    // A line or a document without quantity has no rate per unit.
    if (lineQty == 0 || whole == 0) return 0;
    // Example: lineNet 500, lineQty 10, header 100 and whole 50 give (500 + 100 × 10 / 50) / 10 =
    // 52.
    return (lineNet + header * lineQty / whole) / lineQty;
}

bool DocNoExists(int trnCode, double, long long docNo, db::Connection& cn)
{
    // The number is checked across all series of the code, not within one series.
    db::Recordset rs = cn.Query(QStringLiteral("select DocNo from Trn1 where TrnCode = ? and DocNo = ?"), {trnCode, docNo});
    return !rs.eof();
}

namespace {
// A private connection to one of the company's files; a file that is not
// there is an error, never a new empty file.
std::unique_ptr<db::Connection> openExisting(const QString& path)
{
    // The existence check comes first, so a missing file is reported with the path instead of
    // being created.
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw db::Error(3044, QStringLiteral("'") + path + QStringLiteral("' is not a valid path."));
    return std::make_unique<db::Connection>(path);
}

long long seriesOn(db::Connection& mst, int trnCode, const QDate& date)
{
    // Rows come ordered by start date, and the loop keeps the last one read: the series with the
    // latest start on or before the date. Example: series 3 and 7 both start before the date and 7
    // starts later, so the result is 7.
    db::Recordset rs = mst.Query(QStringLiteral("select * from TblNo where TrnCode = ? and substr(StDate,1,10) <= ? order by StDate"),
                                 {trnCode, isoDate(date)});
    long long id = 0;
    bool any = false;
    while (!rs.eof()) {
        any = true;
        id = rs["BillNoId"].toLongLong();
        rs.MoveNext();
    }
    if (!any) {
        // CR (QChar 13) breaks the message into two lines.
        MsgBox(QStringLiteral("From where to start bill number is not defined.") + QChar(13)
                   + QStringLiteral("Please define, from where bill number should start."),
               vb::Information, QStringLiteral("Validation message"));
        return 0;
    }
    return id;
}
} // namespace

long long GetBillNoSeries(int trnCode, double, const QDate& date)
{
    // The connection is private to this call and closes when the unique_ptr goes out of scope at
    // return.
    const auto mst = openExisting(Ctx().strMstDb);
    return seriesOn(*mst, trnCode, date);
}

long long GetNextBillNo(int trnCode, double, const QDate& date)
{
    // The year file is opened before the masters file, so a missing year file throws before any
    // series look-up or message.
    const auto trn = openExisting(Ctx().strTrnDb);
    const auto mst = openExisting(Ctx().strMstDb);
    const long long series = seriesOn(*mst, trnCode, date);
    // With no series in force the 0 is passed on, and Trn1 is not queried.
    if (series == 0) return 0;
    db::Recordset rs = trn->Query(QStringLiteral("select Max(DocNo) as MaxDocNo from Trn1 where TrnCode = ? and BillNoId = ?"),
                                 {trnCode, series});
    // A series with no documents yet starts at 1; otherwise the result is the largest number in
    // that series plus 1, so 40 gives 41.
    if (rs.eof() || rs["MaxDocNo"].isNull()) return 1;
    return rs["MaxDocNo"].toLongLong() + 1;
}
