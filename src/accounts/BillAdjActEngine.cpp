/*
 * Records and undoes bill-wise settlement for a party account. AgA1 rows hold a party's documents
 * with their stored amount and side (ActEffect "1" debit, "2" credit), and AgA2 rows hold amounts
 * adjusted against an AgA1 row. LoadPartyLists reads the open and adjusted documents together with
 * a stamp of the party's rows; the write routines take a stamp back through Shown and refuse when
 * the stored rows no longer match it. Each write runs as one transaction through inTransaction, so
 * a refusal or database error anywhere in it rolls back everything it wrote. PartyByCode and
 * PartyByName resolve a party in the masters, accepting only accounts whose group type is outside
 * the excluded set.
 */
#include "accounts/BillAdjActEngine.h"

#include "accounts/BillWiseEngine.h"
#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Stamp.h"

namespace billadj {

namespace {

// SQL condition appended to both party lookups: an account counts as a party only when its group's
// type is none of these.
const char* kPartyTypes = "ActGrpType NOT IN ('CASH', 'BANK', 'EXPN', 'PURC', 'SALE', 'INCO')";

// Thrown inside a step's body to abort it; inTransaction rolls back and passes the message to the
// caller's error string.
struct Refused {
    QString message;
};

// Total already adjusted against one AgA1 row, over AgA2 rows of any NewId, rounded; 0 when the
// query yields no row.
double settledAgainst(db::Connection& cn, long aga1Id)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = ?"), {aga1Id});
    return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
}

// The document number is prefix then number, left empty when DocId is -1; amount and ori are
// rounded separately so callers can pass an open or adjusted part beside the full amount.
Item itemOf(const db::Recordset& rs, double amount, double ori, long id)
{
    Item it;
    it.date = rs["DocDate"].toDate();
    const int docId = rs["DocId"].toInt();
    if (docId != -1) it.docNo = rs["DocPref"].toString() + rs["DocNo"].toString();
    it.type = GetDocType(docId);
    it.amount = Round2(amount);
    it.ori = Round2(ori);
    it.id = id;
    return it;
}

// One settlement step in a transaction of its own; any refusal or error rolls it back.
template <class F> bool inTransaction(db::Connection& cn, QString* error, F&& body)
{
    cn.BeginTrans();
    // The level is read after BeginTrans, so the rollback loops unwind this step's transaction and
    // any nested ones the body left open, but not the caller's outer levels.
    const int level = cn.TransLevel();
    try {
        body();
        cn.CommitTrans();
        return true;
    } catch (const Refused& r) {
        while (cn.TransLevel() >= level) cn.RollbackTrans();
        if (error) *error = r.message;
    } catch (const db::Error& e) {
        while (cn.TransLevel() >= level) cn.RollbackTrans();
        if (error) *error = e.message();
    }
    return false;
}

// Used for every refusal caused by rows differing from what was shown.
const QString kChanged = db::ChangedMeanwhileText(QStringLiteral("list of bills")) +
                        QStringLiteral(" Nothing was saved; the lists are loaded again.");

// Inside the step's transaction (the year file's lock held): the account
// under the masters' write lock, then the lists as stored against those shown.
void checkShown(db::Connection& trn, const Shown* shown)
{
    // Without a Shown the step skips both checks and works on the rows as they stand.
    if (!shown) return;
    if (shown->mst) {
        // The existence read runs in a masters transaction committed right after; a missing
        // account refuses the whole step.
        db::Transaction hold(*shown->mst);
        const bool there =
            !shown->mst->Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {static_cast<long long>(shown->actId)}).eof();
        hold.Commit();
        if (!there)
            throw Refused{QStringLiteral("Can't save. The account of this adjustment (account %1) is no longer in the masters: "
                                         "it was deleted meanwhile, in another window or by another user. Nothing has been saved.")
                              .arg(shown->actId)};
    }
    // A differing stamp means some AgA1 or AgA2 row of this party was added, changed or removed
    // since shown->stamp was taken.
    if (PartyStamp(trn, shown->newId, shown->oldId, shown->actId) != shown->stamp) throw Refused{kChanged};
}

bool writeAdjustments(db::Connection& cn, int newId, long singleId, const std::vector<Tick>& ticked, const QString& effect,
                      QString* error, const Shown* shown)
{
    return inTransaction(cn, error, [&] {
        checkShown(cn, shown);
        // The single document as it stands now.
        db::Recordset s = cn.Query(QStringLiteral("SELECT DocAmt, ActEffect FROM AgA1 WHERE AgA1Id = ?"), {singleId});
        if (s.eof()) throw Refused{kChanged};
        // Open amount of the single document: its stored amount less everything already adjusted
        // against it.
        const double singleOpen = Round2(s["DocAmt"].toDouble() - settledAgainst(cn, singleId));
        s.Close();
        double total = 0;
        for (const Tick& t : ticked) total += Round2(t.amount);
        // The ticks' total may not exceed that open amount; e.g. open 1000 with ticks of 600 and
        // 500 (total 1100) is refused before any row is written.
        if (Round2(total) > singleOpen) throw Refused{kChanged};
        for (const Tick& t : ticked) {
            const double a = Round2(t.amount);
            // Zero or negative ticks are skipped, not refused.
            if (a <= 0) continue;
            db::Recordset d = cn.Query(QStringLiteral("SELECT * FROM AgA1 WHERE AgA1Id = ?"), {t.aga1Id});
            if (d.eof()) throw Refused{kChanged};
            const double own = Round2(d["DocAmt"].toDouble());
            // A tick above the ticked document's open amount, or above its stored amount, is
            // refused.
            if (a > Round2(own - settledAgainst(cn, t.aga1Id)) || a > own) throw Refused{kChanged};
            // Values are copied out because this recordset is closed before the AgA2 lookup.
            const db::Value oldId = d["OldId"], docId = d["DocId"], docPref = d["DocPref"], docNo = d["DocNo"],
                            docDate = d["DocDate"], dueDate = d["DueDate"], file1Id = d["File1Id"], grpId = d["GrpId"],
                            actId = d["ActId"];
            d.Close();
            // One AgA2 row per single document, ticked document and side; the prefix is compared
            // ignoring case and surrounding spaces, so repeated adjustments of the same pair add
            // into one row.
            db::Recordset x = cn.Query(QStringLiteral("SELECT AgA2Id, AdjAmt FROM AgA2 WHERE NewId = ? AND OldId = ? AND AgA1Id = ? "
                                                      "AND DocId = ? AND DocNo = ? AND upper(trim(COALESCE(DocPref, ''))) = "
                                                      "upper(trim(?)) AND trim(ActEffect) = ?"),
                                       {newId, oldId, singleId, docId, docNo, docPref.toString(), effect});
            const db::Params cols{singleId, docId, docPref, docNo, docDate, dueDate, file1Id, grpId, actId, effect};
            if (x.eof()) {
                x.Close();
                // A new row records the single document's open amount as it stood before this
                // step, under a fresh key from NextKey.
                db::Params p{db::NextKey(cn, QStringLiteral("AgA2"), QStringLiteral("AgA2Id")), newId, oldId, singleOpen, a};
                p.insert(p.end(), cols.begin(), cols.end());
                cn.Execute(QStringLiteral("INSERT INTO AgA2 (AgA2Id, NewID, OldId, DocAmt, AdjAmt, AgA1Id, LocId, DocId, DocPref, "
                                          "DocNo, DocDate, DueDate, File1Id, GrpId, ActId, ActEffect, AgA2Ext) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                           p);
            } else {
                const long id = static_cast<long>(x["AgA2Id"].toLongLong());
                // An existing row's AdjAmt grows by the tick, and its other columns are rewritten
                // from the ticked document.
                const double adj = Round2(x["AdjAmt"].toDouble() + a);
                x.Close();
                db::Params p{adj};
                p.insert(p.end(), cols.begin(), cols.end());
                p.push_back(id);
                cn.Execute(QStringLiteral("UPDATE AgA2 SET AdjAmt = ?, AgA1Id = ?, LocId = 0, DocId = ?, DocPref = ?, DocNo = ?, "
                                          "DocDate = ?, DueDate = ?, File1Id = ?, GrpId = ?, ActId = ?, ActEffect = ?, "
                                          "AgA2Ext = '' WHERE AgA2Id = ?"),
                           p);
            }
            // The ticked document's stored amount drops by the tick and the row is deleted when
            // nothing is left; e.g. own 300 with tick 300 deletes it, tick 120 leaves 180.
            const double left = Round2(own - a);
            if (left == 0) cn.Execute(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {t.aga1Id});
            else cn.Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?"), {left, t.aga1Id});
        }
    });
}

// Undoes one adjustment: its amount goes to billwise::ReturnToOnAccount, then the AgA2 row is
// deleted; a missing row refuses the step.
void giveBackAndDelete(db::Connection& cn, long aga2Id)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA2Id = ?"), {aga2Id});
    if (rs.eof()) throw Refused{kChanged};
    const double amt = Round2(rs.Field(0).toDouble());
    rs.Close();
    billwise::ReturnToOnAccount(cn, aga2Id, amt);
    cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE AgA2Id = ?"), {aga2Id});
}

} // namespace

// AgA1 rows of the party, then the AgA2 rows pointing at them, each in key order so the same rows
// give the same text, joined by a dot.
QString PartyStamp(db::Connection& trn, int newId, int oldId, long actId)
{
    const db::Params p{newId, oldId, static_cast<long long>(actId)};
    return db::RowsStamp(trn, QStringLiteral("SELECT * FROM AgA1 WHERE NewId = ? AND OldId = ? AND ActId = ? ORDER BY AgA1Id"), p) +
           QLatin1Char('.') +
           db::RowsStamp(trn, QStringLiteral("SELECT * FROM AgA2 WHERE AgA1Id IN (SELECT AgA1Id FROM AgA1 WHERE NewId = ? AND "
                                             "OldId = ? AND ActId = ?) ORDER BY AgA2Id"),
                         p);
}

PartyLists LoadPartyLists(db::Connection& trn, int newId, int oldId, long actId)
{
    PartyLists out;
    // The lists and their stamp from one state of the year file.
    db::ReadSnapshot snapshot(trn);
    out.stamp = PartyStamp(trn, newId, oldId, actId);
    // Adjusted sums AdjAmt over this year's AgA2 rows for each AgA1 row.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT AgA1.*, (SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA2.NewId = ? AND "
                                                "AgA2.AgA1Id = AgA1.AgA1Id) AS Adjusted FROM AgA1 WHERE NewId = ? AND OldId = ? "
                                                "AND ActId = ? ORDER BY DocDate, AgA1Id"),
                                 {newId, newId, oldId, actId});
    while (rs.next()) {
        const double docAmt = Round2(rs["DocAmt"].toDouble());
        const double adjusted = Round2(rs["Adjusted"].toDouble());
        // E.g. DocAmt 500 with 200 adjusted gives open 300: the document enters its side's list at
        // 300 and toAd at 200 against 500.
        const double open = Round2(docAmt - adjusted);
        const long id = static_cast<long>(rs["AgA1Id"].toLongLong());
        const QString eff = rs["ActEffect"].toString().trimmed();
        // Open documents whose side is neither "1" nor "2" enter neither list.
        if (open > 0 && eff == QLatin1String("1")) {
            out.unAdDr.push_back(itemOf(rs, open, open, id));
            out.totDr += open;
        } else if (open > 0 && eff == QLatin1String("2")) {
            out.unAdCr.push_back(itemOf(rs, open, open, id));
            out.totCr += open;
        } else if (open < 0) {
            // Documents adjusted beyond their amount are reported by number only.
            out.negative << rs["DocPref"].toString() + rs["DocNo"].toString();
        }
        // toAd takes every document with some adjustment that is not overdrawn.
        if (open >= 0 && docAmt != open) out.toAd.push_back(itemOf(rs, adjusted, docAmt, id));
    }
    // Totals are rounded once, after summing.
    out.totDr = Round2(out.totDr);
    out.totCr = Round2(out.totCr);
    return out;
}

// Adjustments recorded against one AgA1 row in this year, by date; amount and ori are both AdjAmt.
std::vector<Item> ShowBillAdjustments(db::Connection& trn, int newId, long aga1Id)
{
    std::vector<Item> out;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT * FROM AgA2 WHERE NewId = ? AND AgA1Id = ? ORDER BY DocDate, AgA2Id"),
                                 {newId, aga1Id});
    while (rs.next()) {
        const double adj = rs["AdjAmt"].toDouble();
        out.push_back(itemOf(rs, adj, adj, static_cast<long>(rs["AgA2Id"].toLongLong())));
    }
    return out;
}

long PartyByCode(db::Connection& mst, int newId, const QString& code)
{
    // The code match ignores case and surrounding spaces; an id of 0 returns 0.
    const long id = static_cast<long>(Val(GetValue(mst, QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = ? AND "
                                                                       "upper(trim(ActUsrCode1)) = upper(trim(?))"),
                                                   {newId, code})
                                              .toString()));
    if (id == 0) return 0;
    // The account is returned only when its group type passes kPartyTypes; otherwise 0.
    return RecExists(mst, QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                         "ActGrpMst.ActGrpId AND ActId = ? AND ") + QString::fromLatin1(kPartyTypes),
                     {id})
               ? id
               : 0;
}

long PartyByName(db::Connection& mst, int newId, const QString& name)
{
    const long id = static_cast<long>(Val(GetValue(mst, QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = ? AND "
                                                                       "upper(trim(ActName)) = upper(trim(?))"),
                                                   {newId, name})
                                              .toString()));
    // Here any id not above 0 returns 0.
    if (id <= 0) return 0;
    return RecExists(mst, QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                         "ActGrpMst.ActGrpId AND ActId = ? AND ") + QString::fromLatin1(kPartyTypes),
                     {id})
               ? id
               : 0;
}

bool WriteDebitAdjustments(db::Connection& trn, int newId, long singleId, const std::vector<Tick>& ticked, QString* error,
                           const Shown* shown)
{
    // Side "1" marks the adjustments as debit.
    return writeAdjustments(trn, newId, singleId, ticked, QStringLiteral("1"), error, shown);
}

bool WriteCreditAdjustments(db::Connection& trn, int newId, long singleId, const std::vector<Tick>& ticked, QString* error,
                            const Shown* shown)
{
    return writeAdjustments(trn, newId, singleId, ticked, QStringLiteral("2"), error, shown);
}

// Each bill's adjustments are collected and the recordset closed before any is undone; a bill with
// none refuses, and since all bills share one transaction, that also undoes earlier bills.
bool RemoveBills(db::Connection& trn, const std::vector<long>& aga1Ids, QString* error, const Shown* shown)
{
    return inTransaction(trn, error, [&] {
        checkShown(trn, shown);
        for (long bill : aga1Ids) {
            std::vector<long> adjs;
            db::Recordset rs = trn.Query(QStringLiteral("SELECT AgA2Id FROM AgA2 WHERE AgA1Id = ? ORDER BY AgA2Id"), {bill});
            while (rs.next()) adjs.push_back(static_cast<long>(rs.Field(0).toLongLong()));
            rs.Close();
            if (adjs.empty()) throw Refused{kChanged};
            for (long a : adjs) giveBackAndDelete(trn, a);
        }
    });
}

// A missing AgA2 id refuses the step and rolls back the ids already undone.
bool RemoveAdjustments(db::Connection& trn, const std::vector<long>& aga2Ids, QString* error, const Shown* shown)
{
    return inTransaction(trn, error, [&] {
        checkShown(trn, shown);
        for (long a : aga2Ids) giveBackAndDelete(trn, a);
    });
}

// Every AgA1 id, ascending, as text: the left join keeps bills without adjustments and DISTINCT
// folds rows repeated by several adjustments. No year filter applies.
QStringList ShowBillIds(db::Connection& trn)
{
    QStringList out;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DISTINCT AgA1.AgA1Id FROM AgA1 LEFT JOIN AgA2 ON AgA1.AgA1Id = AgA2.AgA1Id "
                                                "ORDER BY AgA1.AgA1Id"));
    while (rs.next()) out << rs.Field(0).toString();
    return out;
}

} // namespace billadj
