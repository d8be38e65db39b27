/*
 * Builds the rows of the bill-wise reports in the work table TmpBW. Each fill reads bills (AgA1)
 * and their settlements (AgA2) from the year file, up to the as-on date. It writes one row per
 * open bill, or one row per settlement, through the same INSERT and under one run id. openBills
 * and inRun give each fill a single work transaction and a count of rows read. DocTypeCache and a
 * per-fill name map keep the lookups in DocIdDef and ActMst to one query per id.
 */
#include "accounts/BillWiseReports.h"

#include "common/Amounts.h"
#include "platform/db/Keys.h"
#include "platform/msg/MsgBox.h"

#include <map>

namespace bwrpt {

namespace {

const char* kSaleBillDocIds = "(2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,162,163,165,186)";
const char* kPurBillDocIds = "(1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170)";

// Tests whether docId is one of the numbers in a parenthesised list such as kSaleBillDocIds. It
// strips the first and last characters (the brackets), splits on commas and compares each part as
// an int, so "(2,5,7)" with 5 gives true and with 57 gives false.
bool inList(const char* list, int docId)
{
    const QString s = QString::fromLatin1(list).mid(1).chopped(1);
    for (const QString& p : s.split(QLatin1Char(',')))
        if (p.toInt() == docId) return true;
    return false;
}

// DocIdDef.DocType of each document id, read once per run.
class DocTypeCache {
public:
    explicit DocTypeCache(db::Connection* datSet) : cn_(datSet) {}
    // Returns the cached type when the id has been seen. Otherwise it queries DocIdDef and caches
    // the answer. An id with no row, or a cache with no connection, caches an empty string, so it
    // is asked for only once.
    QString operator()(int docId)
    {
        auto it = map_.find(docId);
        if (it != map_.end()) return it->second;
        QString t;
        if (cn_) {
            db::Recordset rs = cn_->Query(QStringLiteral("SELECT DocType FROM DocIdDef WHERE DocId = ?"), {docId});
            if (!rs.eof()) t = rs.Field(0).toString();
        }
        map_[docId] = t;
        return t;
    }

private:
    db::Connection* cn_;
    std::map<int, QString> map_;
};

// The amount already adjusted against one bill: the sum of AdjAmt over its AgA2 rows, rounded to
// two places, or 0 when the query returns no row.
double settled(db::Connection& trn, long aga1Id)
{
    db::Recordset rs = trn.Query(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = ?"), {aga1Id});
    return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
}

// The run's rows in one transaction on the work database: all or none.
template <class F> int inRun(db::Connection& work, F&& body)
{
    // Commit is reached only when body returns normally; an exception from body leaves the
    // function before it.
    db::Transaction t(work);
    const int n = body();
    t.Commit();
    return n;
}

// Runs each(bill, docAmt, open) in a run for every bill of sql that is still
// open (bills settled in full are passed over); the count of bills read.
template <class F> int openBills(const Conns& c, const QString& sql, const db::Params& params, F&& each)
{
    // The count covers every bill the query returns, fully settled ones included, so it can be
    // non-zero while no row is written.
    return inRun(*c.work, [&] {
        int n = 0;
        db::Recordset rs = c.trn->Query(sql, params);
        while (rs.next()) {
            ++n;
            const double docAmt = Round2(rs["DocAmt"].toDouble());
            // Both amounts are rounded before the subtraction so the zero test below is exact. For
            // example, DocAmt 1000.00 with 1000.00 settled gives open 0, and the bill is skipped.
            const double open = Round2(docAmt - settled(*c.trn, static_cast<long>(rs["AgA1Id"].toLongLong())));
            if (open == 0) continue;
            each(rs, docAmt, open);
        }
        return n;
    });
}

// When a bill falls due: its due date, else its date.
QDate dueOf(const db::Recordset& bill)
{
    return bill["DueDate"].toDate().isValid() ? bill["DueDate"].toDate() : bill["DocDate"].toDate();
}

// Twenty-three columns with ext fixed to '' leave twenty-two placeholders: the run id first, then
// the Row fields in declaration order. A new column must be added in both places and in insert.
const QString kInsert = QStringLiteral(
    "INSERT INTO TmpBW (TmpBWId, AgId, DocPref, DocNo, DocDate, DocType, DueDate, DocAmt, BalAmt, ext, CurDate, Interest, "
    "Account, DocPrefA, DocNoA, DocDateA, DocTypeA, AdjAmt, AgeDays, AgeAmt1, AgeAmt2, AgeAmt3, AgeAmt4) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// One TmpBW row. Each fill sets only the fields its report uses; the rest stay default-constructed
// db::Value.
struct Row {
    db::Value agId, docPref, docNo, docDate, docType, dueDate, docAmt, balAmt, curDate, interest, account, docPrefA, docNoA,
        docDateA, docTypeA, adjAmt, ageDays, age1, age2, age3, age4;
};

void insert(db::Connection& work, long runId, const Row& r)
{
    work.Execute(kInsert, {runId, r.agId, r.docPref, r.docNo, r.docDate, r.docType, r.dueDate, r.docAmt, r.balAmt, r.curDate,
                           r.interest, r.account, r.docPrefA, r.docNoA, r.docDateA, r.docTypeA, r.adjAmt, r.ageDays, r.age1,
                           r.age2, r.age3, r.age4});
}

} // namespace

long NewRunId(db::Connection& work)
{
    // Handed out once (the work file is shared by every instance of the
    // program folder): two runs at one moment never share an id, and the
    // id of a run removed is not given again.
    return static_cast<long>(db::NextKey(work, QStringLiteral("TmpBW"), QStringLiteral("TmpBWId")));
}

void RemoveRun(db::Connection& work, long runId)
{
    // Run 0 is treated as no run, so nothing is deleted.
    if (runId == 0) return;
    db::Transaction t(work);
    work.Execute(QStringLiteral("DELETE FROM TmpBW WHERE TmpBWId = ?"), {runId});
    t.Commit();
}

QString ShortType(const QString& docType, bool payments)
{
    // The comparison ignores case and surrounding spaces. A type with no short form is returned
    // exactly as passed, untrimmed.
    const QString t = docType.trimmed().toUpper();
    if (t == QLatin1String("RVWP")) return QStringLiteral("Rcpt");
    if (t == QLatin1String("JVCH")) return QStringLiteral("J.V.");
    if (t == QLatin1String("DRNT") || t == QLatin1String("DNWP")) return QStringLiteral("Dr.Nt");
    if (t == QLatin1String("CRNT") || t == QLatin1String("CNWP")) return QStringLiteral("Cr.Nt");
    if (payments && t == QLatin1String("PVWP")) return QStringLiteral("Paynt");
    return docType;
}

int FillPending(const Conns& c, long runId, long actId, Bills bills, const QDate& asOn, double rate)
{
    db::Connection& trn = *c.trn;
    QString sql = QStringLiteral("SELECT * FROM AgA1 WHERE ActId = ? AND NewId = ? AND LocId = 0");
    // Bills::All adds no DocId filter, so every document kind of the account is read.
    if (bills == Bills::Sales) sql += QStringLiteral(" AND DocId IN ") + QString::fromLatin1(kSaleBillDocIds);
    if (bills == Bills::Purchase) sql += QStringLiteral(" AND DocId IN ") + QString::fromLatin1(kPurBillDocIds);
    sql += QStringLiteral(" AND DocDate <= ? ORDER BY AgA1Id");
    DocTypeCache types(c.datSet);
    const db::Value today(QDate::currentDate()), curDate(asOn);
    return openBills(c, sql, {actId, c.newId, db::Value(asOn)}, [&](const db::Recordset& rs, double docAmt, double open) {
        const int docId = rs["DocId"].toInt();
        double docTotal = 0;
        {
            // The amount of the first matching AgA2 row for the same document, used below as a
            // second candidate for the document amount.
            db::Recordset t = trn.Query(QStringLiteral("SELECT DocAmt FROM AgA2 WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                                       "AND DocPref = ? AND DocNo = ? ORDER BY AgA2Id"),
                                        {c.newId, c.oldId, docId, rs["DocPref"].toString(), rs["DocNo"]});
            if (!t.eof()) docTotal = Round2(t.Field(0).toDouble());
        }
        // ActEffect "2" marks a credit bill. Its balance and amount are stored negative; every
        // other value counts as positive.
        const double sign = rs["ActEffect"].toString().trimmed() == QLatin1String("2") ? -1.0 : 1.0;
        const double bal = sign * open;
        const QDate due = dueOf(rs);
        const double days = due.isValid() ? static_cast<double>(due.daysTo(asOn)) : 0.0;
        // Simple interest per day on the signed balance. For example, rate 18, balance 1000 and 73
        // days give 18 × 1000 / 100 / 365 × 73 = 36. A due date after the as-on date gives
        // negative days and so negative interest.
        double interest = rate * bal / 100.0 / 365.0 * days;
        // Purchase bills take the interest negated, sales bills keep it, and bills in neither list
        // carry none.
        if (inList(kPurBillDocIds, docId)) interest = -interest;
        else if (!inList(kSaleBillDocIds, docId)) interest = 0;
        Row r;
        r.docPref = rs["DocPref"].toString();
        r.docNo = rs["DocNo"];
        r.docDate = rs["DocDate"];
        r.dueDate = rs["DueDate"];
        r.docType = ShortType(types(docId), true);
        // The larger of the bill's own amount and the AgA2 amount, with the bill's sign applied.
        r.docAmt = sign * std::max(docAmt, docTotal);
        r.balAmt = bal;
        r.curDate = curDate;
        r.interest = interest;
        r.account = QString();
        r.docPrefA = QString();
        r.docNoA = 0;
        // The adjustment date column is set to the day of the run, not to the as-on date.
        r.docDateA = today;
        r.docTypeA = QString();
        r.adjAmt = 0.0;
        insert(*c.work, runId, r);
    });
}

int FillAdjusted(const Conns& c, long runId, long actId, const QDate& asOn)
{
    db::Connection& trn = *c.trn;
    DocTypeCache types(c.datSet);
    // One row per settlement joined to its bill. The returned count is the number of settlements,
    // so a bill settled twice counts twice.
    return inRun(*c.work, [&] {
        int n = 0;
        db::Recordset rs = trn.Query(
            QStringLiteral("SELECT AgA1.AgA1Id AS BillId, AgA1.DocPref AS BPref, AgA1.DocNo AS BNo, AgA1.DocDate AS BDate, "
                           "AgA1.DueDate AS BDue, AgA1.DocAmt AS BAmt, AgA1.DocId AS BDocId, AgA2.DocPref AS APref, "
                           "AgA2.DocNo AS ANo, AgA2.DocDate AS ADate, AgA2.DocId AS ADocId, AgA2.AdjAmt AS AAdj "
                           "FROM AgA1, AgA2 WHERE AgA1.ActId = ? AND AgA1.NewId = ? AND AgA1.OldId = ? AND AgA1.LocId = 0 "
                           "AND AgA1.AgA1Id = AgA2.AgA1Id AND AgA1.DocDate <= ? ORDER BY AgA1.AgA1Id, AgA2.AgA2Id"),
            {actId, c.newId, c.oldId, db::Value(asOn)});
        while (rs.next()) {
            ++n;
            const long id = static_cast<long>(rs["BillId"].toLongLong());
            Row r;
            r.agId = id;
            r.docPref = rs["BPref"].toString();
            r.docNo = rs["BNo"];
            r.docDate = rs["BDate"];
            r.dueDate = rs["BDue"];
            r.docAmt = Round2(rs["BAmt"].toDouble());
            r.docType = ShortType(types(rs["BDocId"].toInt()), false);
            // The bill's remaining balance after all its settlements, recomputed for each of its
            // settlement rows; it is unsigned here, unlike FillPending.
            r.balAmt = Round2(rs["BAmt"].toDouble() - settled(trn, id));
            r.docPrefA = rs["APref"].toString();
            r.docNoA = rs["ANo"];
            r.docDateA = rs["ADate"];
            // The settlement's document type is stored in full, without ShortType.
            r.docTypeA = types(rs["ADocId"].toInt());
            r.adjAmt = Round2(rs["AAdj"].toDouble());
            insert(*c.work, runId, r);
        }
        return n;
    });
}

int FillGroup(const Conns& c, long runId, long grpId, Side side, bool salesPurchaseOnly, const QDate& asOn)
{
    QString sql = QStringLiteral("SELECT * FROM AgA1 WHERE GrpId = ? AND NewId = ? AND OldId = ? AND LocId = 0");
    // Side::All adds no ActEffect filter, so both receivable and payable bills of the group are
    // listed.
    if (side == Side::Receivable) {
        sql += QStringLiteral(" AND trim(ActEffect) = '1'");
        if (salesPurchaseOnly) sql += QStringLiteral(" AND DocId IN ") + QString::fromLatin1(kSaleBillDocIds);
    } else if (side == Side::Payable) {
        if (salesPurchaseOnly) sql += QStringLiteral(" AND DocId IN ") + QString::fromLatin1(kPurBillDocIds);
        sql += QStringLiteral(" AND trim(ActEffect) = '2'");
    }
    // Ordering by DueDate first makes the group list run from the earliest due bill.
    sql += QStringLiteral(" AND DocDate <= ? ORDER BY DueDate, AgA1Id");
    DocTypeCache types(c.datSet);
    std::map<long, QString> names;
    return openBills(c, sql, {grpId, c.newId, c.oldId, db::Value(asOn)}, [&](const db::Recordset& rs, double docAmt, double open) {
        const long actId = static_cast<long>(rs["ActId"].toLongLong());
        // Account names are looked up once per account in ActMst. An account with no row, or no
        // masters connection, is remembered with an empty name.
        if (!names.count(actId)) {
            QString name;
            if (c.mst) {
                db::Recordset a = c.mst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId});
                if (!a.eof()) name = a.Field(0).toString();
            }
            names[actId] = name;
        }
        const double sign = rs["ActEffect"].toString().trimmed() == QLatin1String("2") ? -1.0 : 1.0;
        Row r;
        r.docPref = rs["DocPref"].toString();
        r.docNo = rs["DocNo"];
        r.docDate = rs["DocDate"];
        r.dueDate = rs["DueDate"];
        r.docType = ShortType(types(rs["DocId"].toInt()), false);
        r.docAmt = sign * docAmt;
        r.balAmt = sign * open;
        r.curDate = db::Value(asOn);
        r.account = names[actId];
        insert(*c.work, runId, r);
    });
}

int FillAgeing(const Conns& c, long runId, long actId, bool payable, const QDate& asOn, double l1, double l2, double l3)
{
    DocTypeCache types(c.datSet);
    const QString sql = QStringLiteral("SELECT * FROM AgA1 WHERE ActId = ? AND NewId = ? AND OldId = ? AND LocId = 0 "
                                       "AND trim(ActEffect) = ? AND DocDate <= ? ORDER BY AgA1Id");
    // ActEffect is matched as text: "2" for payable bills, "1" for receivable ones.
    const db::Params params{actId, c.newId, c.oldId, payable ? QStringLiteral("2") : QStringLiteral("1"), db::Value(asOn)};
    return openBills(c, sql, params, [&](const db::Recordset& rs, double docAmt, double open) {
        const QDate due = dueOf(rs);
        const long long age = due.isValid() ? due.daysTo(asOn) : 0;
        // Picks one of the four age columns by the upper limits. With l1 30, l2 60 and l3 90, an
        // age of 45 falls in column 2 and an age of 91 in column 4. A bill not yet due has a
        // negative age and falls in column 1.
        const int col = age <= l1 ? 1 : age <= l2 ? 2 : age <= l3 ? 3 : 4;
        Row r;
        r.docPref = rs["DocPref"].toString();
        r.docNo = rs["DocNo"];
        r.docDate = rs["DocDate"];
        r.dueDate = rs["DueDate"];
        r.docType = ShortType(types(rs["DocId"].toInt()), false);
        // Ageing rows keep amounts unsigned, since one run holds only one side.
        r.docAmt = docAmt;
        r.balAmt = open;
        r.curDate = db::Value(asOn);
        r.ageDays = age;
        r.age1 = col == 1 ? open : 0.0;
        r.age2 = col == 2 ? open : 0.0;
        r.age3 = col == 3 ? open : 0.0;
        r.age4 = col == 4 ? open : 0.0;
        insert(*c.work, runId, r);
    });
}

LimitCheck CheckAgeingLimits(const QString& t1, const QString& t2, const QString& t3)
{
    const QString title = QStringLiteral("Validation message");
    // Checks run in order and the first failure is returned. Only all three limits blank counts as
    // missing; a single blank one parses through Val.
    if (t1.trimmed().isEmpty() && t2.trimmed().isEmpty() && t3.trimmed().isEmpty())
        return {QStringLiteral("Please enter the ageing days."), vb::Information, title};
    const double l1 = Val(t1), l2 = Val(t2), l3 = Val(t3);
    // This message goes out with OKOnly and an empty title, unlike the others.
    if (l1 < 0 || l2 < 0 || l3 < 0) return {QStringLiteral("Ageing days should not be less than zero"), vb::OKOnly, QString()};
    // The order check is skipped when a limit is 0. For example, 0, 0, 90 passes, while 30, 20, 90
    // fails here.
    if (l1 > 0 && l1 >= l2) return {QStringLiteral("Second ageing days sould be more than first."), vb::Information, title};
    if (l2 > 0 && l2 >= l3) return {QStringLiteral("Third ageing days sould be more than second."), vb::Information, title};
    return {};
}

} // namespace bwrpt
