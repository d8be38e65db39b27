/*
 * Computes stock quantities from the opening stock table OpStk and from the stock documents in SF1
 * (headers) and SF2 (lines), using fixed lists of document ids that make each document inward or
 * outward. Opening and closing stock are the year's opening plus inward minus outward over a
 * period starting at the year's first date. Named movement kinds map to subsets of these lists.
 * Group figures sum the per-product results over the products of a group or main group read from
 * the masters connection. Parallel functions read production stock from OpStkPdn and PSF1/PSF2.
 * The caught variants show a box on db::Error and report failure through an optional flag; the
 * others let db::Error propagate.
 */
#include "sales/StockEngine.h"

#include "common/ActGrpType.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// Every SF document id counted as inward (kIn) or outward (kOut). The group and recheck queries
// filter on both lists together, so a document id in neither list never affects stock.
constexpr std::array kIn = {1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,  92,  94,  96,  101,
                            103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126, 127, 132, 134, 142, 150, 151,
                            153, 166, 167, 168, 169, 170, 172, 177, 180, 182, 197, 199, 200, 202, 223, 225, 229};
constexpr std::array kOut = {2,   4,   5,   7,   10,  12,  14,  53,  72,  73,  79,  81,  82,  87,  89,  91,  93,
                             95,  97,  100, 102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 128,
                             129, 130, 131, 133, 135, 141, 146, 148, 149, 152, 156, 157, 158, 159, 161, 162, 163,
                             164, 165, 171, 173, 178, 179, 181, 186, 196, 201, 209, 210, 222, 224, 228};
// Pins the list lengths so that the fixed-length prefixes taken for kRec and kIss below stay
// inside the arrays.
static_assert(kIn.size() == 53 && kOut.size() == 66);

// The receipt and issue kinds leave out the last ids of the direction lists.
constexpr std::span<const int> kRec(kIn.data(), 50);
constexpr std::span<const int> kIss(kOut.data(), 62);
// The fixed id lists behind the PRT, SRT, SAL, PUR, DC and GRN movement kinds of StockMoveKind.
constexpr std::array kPrt = {12, 81, 91, 97};
constexpr std::array kSrt = {11, 80, 90, 96, 142};
constexpr std::array kSal = {2,   5,   7,   14,  87,  93,  108, 110, 112, 114, 116, 118, 120, 122,
                             124, 135, 141, 142, 146, 148, 162, 163, 165, 186, 210, 224, 228};
constexpr std::array kPur = {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225};
constexpr std::array kDc = {4, 10, 79, 89, 95, 128, 129, 130, 131, 133, 149, 152, 156, 157, 158, 159, 171, 173, 178};
constexpr std::array kGrn = {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 177, 199};

// The inward and outward lists used when movements are filtered by party in GetPrtyMoveQty.
constexpr std::array kPartyRec = {1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,  92,
                                  94,  96,  101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126,
                                  127, 132, 134, 142, 150, 151, 166, 167, 168, 169, 170, 172, 177, 180};
constexpr std::array kPartyIss = {2,   4,   5,   7,   10,  12,  14,  53,  72,  73,  79,  81,  82,  87,  89,  91,
                                  93,  95,  97,  100, 102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122,
                                  124, 128, 129, 130, 131, 133, 135, 141, 146, 148, 149, 152, 156, 157, 158, 159,
                                  161, 164, 171, 173, 178, 179, 181};

// The routine names that ShowLibraryInfo puts in its box, so the user sees which figure failed.
const QString kStockTag = QStringLiteral("(Get open/close stock) ");
const QString kGrpTag = QStringLiteral("(Get product sub group Op Stk) ");
const QString kMnGrpTag = QStringLiteral("(Get prod main Grp Op Stk) ");
const QString kGrpMoveTag = QStringLiteral("(Product main group Qty) ");

enum class Kind { Op, Cl, Bad };

// The kind is compared trimmed and upper-cased, so " op" counts as OP. Any other text is Bad.
Kind stockKind(const QString& kind)
{
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("OP")) return Kind::Op;
    if (k == QLatin1String("CL")) return Kind::Cl;
    return Kind::Bad;
}

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// The movement period of a kind: [first, end) as ISO texts.
struct Period { QString first, end; };
// The period always starts at the year's first date. OP ends before fromDate; CL ends the day
// after toDate. Because the queries use "<", closing stock to the 31st includes the 31st's
// documents, and opening on the 10th stops at the 9th.
Period period(Kind k, const QDate& fromDate, const QDate& toDate)
{
    const QString first = Ctx().OldFrDt.toString(Qt::ISODate);
    if (k == Kind::Op) return {first, fromDate.toString(Qt::ISODate)};
    return {first, toDate.addDays(1).toString(Qt::ISODate)};
}

// An invalid year start date never matches, so the movement queries then always run.
bool isYearStart(const QDate& d) { return Ctx().OldFrDt.isValid() && d == Ctx().OldFrDt; }

// No row gives 0.
double sumOf(db::Connection& cn, const QString& sql, const db::Params& params)
{
    db::Recordset rs = cn.Query(sql, params);
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

// The two statements differ only in their id list and column alias. Each is built once, on first
// call.
const QString& movementSql(bool inward)
{
    static const QString in = QStringLiteral(
        "SELECT SUM(SF2.Qty) AS Qty1 FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ? "
        "AND SF1.DocDate >= ? AND SF1.DocDate < ? AND SF1.DocId IN (%1) AND SF1.NewId = ? AND SF1.OldId = ?")
        .arg(DocIdListText(kIn));
    static const QString out = QStringLiteral(
        "SELECT SUM(SF2.Qty) AS Qty2 FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ? "
        "AND SF1.DocDate >= ? AND SF1.DocDate < ? AND SF1.DocId IN (%1) AND SF1.NewId = ? AND SF1.OldId = ?")
        .arg(DocIdListText(kOut));
    return inward ? in : out;
}

const QString kOpeningSql = QStringLiteral("SELECT SUM(Qty) FROM OpStk WHERE PrdId = ? AND NewId = ? AND OldId = ?");

// Runs one part of a figure; a failure shows the routine's box and counts 0.
template <typename F>
double part(const QString& tag, bool& failed, F&& f)
{
    try {
        return f();
    } catch (const db::Error& e) {
        failed = true;
        ShowLibraryInfo(tag, e);
        return 0.0;
    }
}

// The out flag is optional; null means the caller does not want it.
void report(bool* out, bool failed)
{
    if (out) *out = failed;
}

// The products of a group (or main group) in the masters file.
std::unordered_set<long> groupProducts(long grpId, bool mainGroup, int newId)
{
    // A closed or absent masters connection throws the same error an unopened recordset would. The
    // group callers catch it in part().
    const db::ConnPtr& mst = Ctx().cnMst2;
    if (!mst) throw db::Error(21, QStringLiteral("Operation is not allowed when the object is closed."));
    const QString sql = mainGroup
        ? QStringLiteral("SELECT PrdMst.PrdId FROM PrdMst JOIN PrdGrpMst ON PrdGrpMst.PrdGrpId = PrdMst.PrdGrpId "
                         "WHERE PrdGrpMst.PrdGrpMnId = ? AND PrdMst.NewId = ?")
        : QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdGrpId = ? AND NewId = ?");
    // Products are matched by their group id, or through PrdGrpMst by main group, and only those
    // of company newId.
    std::unordered_set<long> ids;
    db::Recordset rs = mst->Query(sql, {id(grpId), newId});
    while (rs.next()) ids.insert(static_cast<long>(rs.Field(0).toLongLong()));
    return ids;
}

// Computes every product's stock with one GetAllStkQty call and adds only the group's members. Any
// db::Error from either read, including an invalid kind, shows the box and yields 0.
double groupStock(const QString& tag, const QDate& fromDate, const QDate& toDate, long grpId, bool mainGroup,
                  db::Connection& cn, const QString& kind, int newId, int oldId, bool* failedOut)
{
    bool failed = false;
    const double total = part(tag, failed, [&] {
        const std::unordered_set<long> ids = groupProducts(grpId, mainGroup, newId);
        double sum = 0;
        for (const auto& [prd, qty] : GetAllStkQty(fromDate, toDate, cn, kind, newId, oldId))
            if (ids.count(prd)) sum += qty;
        return sum;
    });
    report(failedOut, failed);
    return total;
}

// Quantity moved per product over SF1/SF2 for a list of document ids.
std::unordered_map<long, double> movedByProduct(const QDate& fromDate, const QDate& toDate, db::Connection& cn,
                                                std::span<const int> ids, int newId, int oldId)
{
    // An empty list means the movement kind was not recognised, so an error is thrown rather than
    // querying with an empty IN ().
    if (ids.empty()) throw db::Error(0, QStringLiteral("Invalid movement kind"));
    std::unordered_map<long, double> out;
    // Both dates are inclusive here, unlike the half-open stock period.
    db::Recordset rs = cn.Query(
        QStringLiteral("SELECT SF2.PrdId, SUM(SF2.Qty) FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
                       "WHERE SF1.DocDate >= ? AND SF1.DocDate <= ? AND SF1.NewId = ? AND SF1.OldId = ? "
                       "AND SF1.DocId IN (%1) GROUP BY SF2.PrdId").arg(DocIdListText(ids)),
        {fromDate, toDate, newId, oldId});
    while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
    return out;
}

// Like groupStock, but it sums the movements of the kind's document ids over the group's products.
// An unknown kind throws inside part(), so it is shown and counts 0.
double groupMove(const QDate& fromDate, const QDate& toDate, long grpId, bool mainGroup, db::Connection& cn,
                 const QString& kind, int newId, int oldId, bool* failedOut)
{
    bool failed = false;
    const double total = part(kGrpMoveTag, failed, [&] {
        const std::unordered_set<long> ids = groupProducts(grpId, mainGroup, newId);
        double sum = 0;
        for (const auto& [prd, qty] : movedByProduct(fromDate, toDate, cn, StockMoveKind(kind), newId, oldId))
            if (ids.count(prd)) sum += qty;
        return sum;
    });
    report(failedOut, failed);
    return failed ? 0.0 : total;
}

// Sum of SF2.Qty of a product over a list of document ids, both dates included.
double moved(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, std::span<const int> ids,
             int newId, int oldId, const QString& extra = QString(), const db::Params& extraParams = {})
{
    if (ids.empty()) throw db::Error(0, QStringLiteral("Invalid movement kind"));
    db::Params p{id(prdId), fromDate, toDate, newId, oldId};
    p.insert(p.end(), extraParams.begin(), extraParams.end());
    return sumOf(cn,
                 QStringLiteral("SELECT SUM(SF2.Qty) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ? "
                                "AND SF1.DocDate >= ? AND SF1.DocDate <= ? AND SF1.NewId = ? AND SF1.OldId = ? "
                                "AND SF1.DocId IN (%1)").arg(DocIdListText(ids)) + extra,
                 p);
}

} // namespace

std::span<const int> StockInDocIds() { return kIn; }
std::span<const int> StockOutDocIds() { return kOut; }

// Unrecognised kinds return an empty span. Every caller that passes it to moved() or
// movedByProduct() then gets an "Invalid movement kind" error.
std::span<const int> StockMoveKind(const QString& kind)
{
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("REC")) return kRec;
    if (k == QLatin1String("ISS")) return kIss;
    if (k == QLatin1String("PRT")) return kPrt;
    if (k == QLatin1String("SRT")) return kSrt;
    if (k == QLatin1String("SAL")) return kSal;
    if (k == QLatin1String("PUR")) return kPur;
    if (k == QLatin1String("DC")) return kDc;
    if (k == QLatin1String("GRN")) return kGrn;
    return {};
}

// Turns the ids into a comma-separated list for an SQL IN clause. An empty span gives an empty
// text.
QString DocIdListText(std::span<const int> ids)
{
    QStringList parts;
    for (int i : ids) parts << QString::number(i);
    return parts.join(QLatin1Char(','));
}

// An invalid kind sets the flag and returns 0 without a box or a query. OP on the year's first day
// is the opening alone. Otherwise each of the three reads is caught separately, so one failure
// counts as 0 while the others still add. For example, opening 10, in 5 and out 3 give 12.
double GetStkQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                 int newId, int oldId, bool* failedOut)
{
    bool failed = false;
    const Kind k = stockKind(kind);
    if (k == Kind::Bad) {
        report(failedOut, true);
        return 0.0;
    }
    const double opening = part(kStockTag, failed, [&] { return sumOf(cn, kOpeningSql, {id(prdId), newId, oldId}); });
    if (k == Kind::Op && isYearStart(fromDate)) {
        report(failedOut, failed);
        return opening;
    }
    const Period per = period(k, fromDate, toDate);
    const db::Params p{id(prdId), per.first, per.end, newId, oldId};
    const double in = part(kStockTag, failed, [&] { return sumOf(cn, movementSql(true), p); });
    const double out = part(kStockTag, failed, [&] { return sumOf(cn, movementSql(false), p); });
    report(failedOut, failed);
    return opening + in - out;
}

// Unlike GetStkQty, this throws on a bad kind or a failed query. The map holds every product with
// opening stock or movement in the period. A product with movement but no opening starts from 0
// through operator[].
std::unordered_map<long, double> GetAllStkQty(const QDate& fromDate, const QDate& toDate, db::Connection& cn,
                                             const QString& kind, int newId, int oldId)
{
    const Kind k = stockKind(kind);
    if (k == Kind::Bad) throw db::Error(0, QStringLiteral("Invalid stock kind: ") + kind);
    std::unordered_map<long, double> out;
    {
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT PrdId, SUM(Qty) FROM OpStk WHERE NewId = ? AND OldId = ? GROUP BY PrdId"),
            {newId, oldId});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
    }
    if (k == Kind::Op && isYearStart(fromDate)) return out;
    const Period per = period(k, fromDate, toDate);
    // A single pass sums, per product, the quantity of the inward ids and the quantity of
    // everything else. The IN (%1,%2) filter makes the second sum exactly the outward documents.
    static const QString sql = QStringLiteral(
        "SELECT SF2.PrdId, SUM(CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty ELSE 0 END), "
        "SUM(CASE WHEN SF1.DocId IN (%1) THEN 0 ELSE SF2.Qty END) "
        "FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
        "WHERE SF1.NewId = ? AND SF1.OldId = ? AND SF1.DocDate >= ? AND SF1.DocDate < ? "
        "AND SF1.DocId IN (%1,%2) GROUP BY SF2.PrdId").arg(DocIdListText(kIn), DocIdListText(kOut));
    db::Recordset rs = cn.Query(sql, {newId, oldId, per.first, per.end});
    while (rs.next()) {
        double& q = out[static_cast<long>(rs.Field(0).toLongLong())];
        q = q + rs.Field(1).toDouble() - rs.Field(2).toDouble();
    }
    return out;
}

// The group figure adds only products whose PrdGrpId is grpId. Failures are shown under their own
// box name and reported through failed.
double GetGrpStkQty(const QDate& fromDate, const QDate& toDate, long grpId, db::Connection& cn, const QString& kind,
                    int newId, int oldId, bool* failed)
{
    return groupStock(kGrpTag, fromDate, toDate, grpId, false, cn, kind, newId, oldId, failed);
}

double GetMnGrpStkQty(const QDate& fromDate, const QDate& toDate, long mnGrpId, db::Connection& cn,
                      const QString& kind, int newId, int oldId, bool* failed)
{
    return groupStock(kMnGrpTag, fromDate, toDate, mnGrpId, true, cn, kind, newId, oldId, failed);
}

// Sums only the documents of the movement kind, with both dates inclusive. An unknown kind throws.
double GetMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                  int newId, int oldId)
{
    return moved(fromDate, toDate, prdId, cn, StockMoveKind(kind), newId, oldId);
}

double GetGrpMoveQty(const QDate& fromDate, const QDate& toDate, long grpId, db::Connection& cn, const QString& kind,
                     int newId, int oldId, bool* failed)
{
    return groupMove(fromDate, toDate, grpId, false, cn, kind, newId, oldId, failed);
}

double GetMnGrpMoveQty(const QDate& fromDate, const QDate& toDate, long mnGrpId, db::Connection& cn,
                       const QString& kind, int newId, int oldId, bool* failed)
{
    return groupMove(fromDate, toDate, mnGrpId, true, cn, kind, newId, oldId, failed);
}

// Document ids come from DocIdDef rows whose trimmed, upper-cased DocType is one of the codes
// GroupTypeCodes takes from docKindList. This read needs the dataset connection and throws if it
// is absent.
double GetKindMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn,
                      const QString& fixedKind, int newId, int oldId, const QString& docKindList)
{
    std::vector<int> ids;
    const QStringList codes = GroupTypeCodes(docKindList);
    if (!codes.isEmpty()) {
        const db::ConnPtr& dat = Ctx().cnDatSet;
        if (!dat) throw db::Error(21, QStringLiteral("Operation is not allowed when the object is closed."));
        QStringList marks;
        db::Params p;
        for (const QString& c : codes) {
            marks << QStringLiteral("?");
            p.emplace_back(c);
        }
        db::Recordset rs = dat->Query(QStringLiteral("SELECT DocId FROM DocIdDef WHERE upper(trim(DocType)) IN (%1)")
                                          .arg(marks.join(QLatin1Char(','))), p);
        while (rs.next()) ids.push_back(rs.Field(0).toInt());
    }
    // When no ids were found, either because there were no codes or because none matched, the
    // fixed lists for PDN, EXC or SHT are used. Any other fixedKind gives 0 without a query.
    if (ids.empty()) {
        if (fixedKind == QLatin1String("PDN")) ids = {180, 182};
        else if (fixedKind == QLatin1String("EXC")) ids = {52, 83, 101, 103};
        else if (fixedKind == QLatin1String("SHT")) ids = {53, 82, 100, 102};
        else return 0.0;
    }
    return moved(fromDate, toDate, prdId, cn, ids, newId, oldId);
}

double GetPhysStkQty(const QDate&, const QDate& toDate, long prdId, db::Connection& cn, const QString&, int newId,
                     int oldId)
{
    // Reads physical stock counted on toDate exactly, for DocId 198 only.
    return sumOf(cn, QStringLiteral("SELECT SUM(Qty) FROM PhysStk WHERE PrdId = ? AND DocId = 198 AND DocDate = ? "
                                    "AND NewId = ? AND OldId = ?"),
                 {id(prdId), toDate, newId, oldId});
}

// An account counts as used if it has an opening balance in the year, or appears as the header or
// a line account of any File1/File2 entry of that year. The opening balance is tested first, so
// the join runs only when there is none.
bool IsActUsed(long actId, int newId, int oldId, const QString&, const QString&, db::Connection& cn)
{
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT 1 FROM OpBal WHERE ActId = ? AND NewId = ? AND OldId = ? LIMIT 1"),
                                    {id(actId), newId, oldId});
        if (!rs.eof()) return true;
    }
    db::Recordset rs = cn.Query(
        QStringLiteral("SELECT 1 FROM File1 JOIN File2 ON File2.File1Id = File1.File1Id WHERE File1.NewId = ? "
                       "AND File1.OldId = ? AND (File1.ActId = ? OR File2.ActId = ?) LIMIT 1"),
        {newId, oldId, id(actId), id(actId)});
    return !rs.eof();
}

double GetPdnStkQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                    int newId, int oldId)
{
    // Production stock throws on a bad kind. Unlike GetStkQty, it has no period start: every PSF1
    // document dated before the end counts.
    const Kind k = stockKind(kind);
    if (k == Kind::Bad) throw db::Error(0, QStringLiteral("Invalid stock kind: ") + kind);
    const double opening = sumOf(cn, QStringLiteral("SELECT SUM(Qty) FROM OpStkPdn WHERE PrdId = ? AND NewId = ? AND OldId = ?"),
                                 {id(prdId), newId, oldId});
    // OP ends before fromDate and CL on the day after toDate, matching period().
    const QString end = k == Kind::Op ? fromDate.toString(Qt::ISODate) : toDate.addDays(1).toString(Qt::ISODate);
    const QString sql = QStringLiteral(
        "SELECT SUM(PSF2.Qty) FROM PSF2 JOIN PSF1 ON PSF1.PSF1Id = PSF2.PSF1Id WHERE PSF2.PrdId = ? "
        "AND PSF1.DocDate < ? AND PSF1.NewId = ? AND PSF1.OldId = ? AND PSF1.DocId IN (%1)");
    const db::Params p{id(prdId), end, newId, oldId};
    // Opening plus receipts (ids 179 and 181) minus issues (id 180).
    return opening + sumOf(cn, sql.arg(QStringLiteral("179,181")), p) - sumOf(cn, sql.arg(QStringLiteral("180")), p);
}

double GetPdnMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                     int newId, int oldId)
{
    // Only REC and ISS are accepted; other kinds throw. Both dates are inclusive.
    const QString k = kind.trimmed().toUpper();
    QString ids;
    if (k == QLatin1String("REC")) ids = QStringLiteral("179,181");
    else if (k == QLatin1String("ISS")) ids = QStringLiteral("180");
    else throw db::Error(0, QStringLiteral("Invalid movement kind"));
    return sumOf(cn,
                 QStringLiteral("SELECT SUM(PSF2.Qty) FROM PSF2 JOIN PSF1 ON PSF1.PSF1Id = PSF2.PSF1Id WHERE PSF2.PrdId = ? "
                                "AND PSF1.DocDate >= ? AND PSF1.DocDate <= ? AND PSF1.NewId = ? AND PSF1.OldId = ? "
                                "AND PSF1.DocId IN (%1)").arg(ids),
                 {id(prdId), fromDate, toDate, newId, oldId});
}

double GetStoreMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn,
                       const QString& kind, int newId, int oldId)
{
    // The store kinds read SF1/SF2 with id 180 as receipts and ids 179 and 181 as issues. Any kind
    // other than REC or ISS leaves the list empty, so moved() throws.
    static constexpr std::array rec = {180};
    static constexpr std::array iss = {179, 181};
    const QString k = kind.trimmed().toUpper();
    std::span<const int> ids;
    if (k == QLatin1String("REC")) ids = rec;
    else if (k == QLatin1String("ISS")) ids = iss;
    return moved(fromDate, toDate, prdId, cn, ids, newId, oldId);
}

// Limits the movement to documents whose SF1.PartyId is partyId, using the party lists. An unknown
// kind throws through moved().
double GetPrtyMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                      int newId, int oldId, long partyId)
{
    const QString k = kind.trimmed().toUpper();
    std::span<const int> ids;
    if (k == QLatin1String("REC")) ids = kPartyRec;
    else if (k == QLatin1String("ISS")) ids = kPartyIss;
    return moved(fromDate, toDate, prdId, cn, ids, newId, oldId, QStringLiteral(" AND SF1.PartyId = ?"), {id(partyId)});
}
