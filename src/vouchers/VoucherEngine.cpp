/*
 * Stores, checks, numbers and deletes vouchers in the year database, with the File1 header, File2
 * lines and File3 sub-lines for personal accounts; accounts are checked against the masters
 * database. It also hands each bill-wise account's part to a BillWiseEngine. SaveVoucher works in
 * two phases. Outside a transaction, it checks the accounts and that the stored voucher still
 * matches what the window read, works out which settlements go, and gets each hand-over answered.
 * Then, inside one transaction, it checks again, writes the header, settlements and lines, and
 * runs the protocol's onSave hook. A refusal throws, so the guard rolls everything back before any
 * message is shown.
 */
#include "vouchers/VoucherEngine.h"

#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/db/Stamp.h"
#include "platform/msg/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vchr {

namespace {

// The standard record filter of the working context, as bound values.
const QString kStd = QStringLiteral("NewId = ? AND OldId = ? AND SttsId = ?");
// The order matches kStd's three placeholders; each query pushes its further parameters after
// these.
db::Params std3() { return {Ctx().NewId, Ctx().OldId, Ctx().SttsId}; }
// File1.DocId is always bound as decimal text, for example 62 becomes "62".
QString docIdText(int docId) { return QString::number(docId); }
// Trims the effect, then maps "1" to "2"; any other value, "2" or empty included, gives "1".
QString opposite(const QString& eff) { return eff.trimmed() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"); }

bool accountThere(db::Connection& mst, long actId)
{
    return !mst.Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {static_cast<long long>(actId)}).eof();
}

// A stored line: its posted account, the personal account of its sub-line
// (0 when none), effect and amount.
struct Stored {
    long actId = 0, persId = 0;
    QString eff;
    double amt = 0;
    // Bill-wise parts follow the personal account when a sub-line exists, not the account the line
    // was posted to.
    long account() const { return persId ? persId : actId; }
    bool operator==(const Stored& o) const
    {
        // Amounts are compared after rounding to two places, so 10.004 and 10.00 count as equal.
        return actId == o.actId && persId == o.persId && eff == o.eff && Round2(amt) == Round2(o.amt);
    }
};
std::vector<Stored> storedLines(db::Connection& trn, long file1Id)
{
    std::vector<Stored> out;
    // The PersId subquery yields NULL for a line with no File3 row, which reads as 0. Ordering by
    // File2Id keeps lines in position, as the vector comparison requires.
    db::Recordset rs = trn.Query(
        QStringLiteral("SELECT File2.ActId, File2.ActEffect, File2.Amt, "
                       "(SELECT File3.PersId FROM File3 WHERE File3.File2Id = File2.File2Id) AS PersId "
                       "FROM File2 WHERE File2.File1Id = ? ORDER BY File2.File2Id"),
        {file1Id});
    while (rs.next()) {
        Stored s;
        s.actId = static_cast<long>(rs["ActId"].toLongLong());
        s.persId = static_cast<long>(rs["PersId"].toLongLong());
        s.eff = rs["ActEffect"].toString().trimmed();
        s.amt = rs["Amt"].toDouble();
        out.push_back(s);
    }
    return out;
}

// A voucher as stored: its header and its lines.
struct StoredVoucher {
    bool found = false;
    QString docPref;
    long long docNo = 0;
    QDate date;
    long actId = 0;
    QString eff;
    double amount = 0;
    std::vector<Stored> lines;
    QString stamp;
    // Checks only the header against what the window read; the stamp takes part only when the
    // protocol carries a shown stamp, and lines are not compared.
    bool sameHeader(const AsRead& r, const Protocol& p) const
    {
        return actId == r.actId && eff == r.actEffect.trimmed() && Round2(amount) == Round2(r.amount) &&
               (p.shownStamp.isEmpty() || p.shownStamp == stamp);
    }
    // A full comparison that includes the lines and the stamp; the transaction uses it to confirm
    // that nothing changed after the hand-overs were prepared.
    bool operator==(const StoredVoucher& o) const
    {
        return found == o.found && actId == o.actId && eff == o.eff && Round2(amount) == Round2(o.amount) && lines == o.lines &&
               stamp == o.stamp;
    }
};
StoredVoucher readStored(db::Connection& trn, long file1Id)
{
    StoredVoucher v;
    // The stamp is read first; when there is no header row, found stays false and the stamp is
    // whatever VoucherStamp returns for a missing voucher.
    v.stamp = VoucherStamp(trn, file1Id);
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate, ActId, ActEffect, DocAmt FROM File1 "
                                                    "WHERE File1Id = ?"),
                                     {file1Id});
        if (rs.eof()) return v;
        v.found = true;
        v.docPref = rs["DocPref"].toString();
        // DocNo is read through a double and then truncated to an integer.
        v.docNo = static_cast<long long>(rs["DocNo"].toDouble());
        v.date = rs["DocDate"].toDate();
        v.actId = static_cast<long>(rs["ActId"].toLongLong());
        v.eff = rs["ActEffect"].toString().trimmed();
        v.amount = rs["DocAmt"].toDouble();
    }
    v.lines = storedLines(trn, file1Id);
    return v;
}

} // namespace

// Empty when the header row is missing; otherwise the header, line and sub-line stamps are joined
// by dots in that order.
QString VoucherStamp(db::Connection& trn, long file1Id)
{
    const QString head = db::RowsStamp(trn, QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {file1Id});
    if (head.isEmpty()) return {};
    return head + QLatin1Char('.') + db::RowsStamp(trn, QStringLiteral("SELECT * FROM File2 WHERE File1Id = ? ORDER BY File2Id"), {file1Id}) +
           QLatin1Char('.') + db::RowsStamp(trn, QStringLiteral("SELECT * FROM File3 WHERE File1Id = ? ORDER BY File3Id"), {file1Id});
}

// Protocols marked goneAsRecord use the shared database wording; the others get the voucher
// wording, which for a save adds that nothing was saved.
QString VoucherGoneText(const Protocol& p, bool deleting)
{
    if (p.goneAsRecord) return db::DeletedMeanwhileText(deleting);
    return deleting ? QStringLiteral("This voucher has been deleted by another user meanwhile.")
                    : QStringLiteral("This voucher has been deleted by another user meanwhile. Nothing was saved.");
}

QString VoucherChangedText(const Protocol& p, bool deleting)
{
    return db::ChangedMeanwhileText(p.noun) + (deleting ? QStringLiteral(" It was not deleted: please open it again.")
                                                        : QStringLiteral(" Nothing was saved: please open it again."));
}

QString AccountGoneText(const QString& which, long actId)
{
    return QStringLiteral("Can't save. ") + which + QStringLiteral(" (account %1) is no longer in the masters: it was deleted "
                                                                   "meanwhile, in another window or by another user. "
                                                                   "Nothing has been saved.")
                                                        .arg(actId);
}

namespace {
// The first missing account wins: the header account, then for each line its account and then its
// under account, with rows counted from 1. Ids of 0 or below are not checked.
QString accountsGone(db::Connection& mst, const QString& noun, long headerAct, const std::vector<Line>& lines)
{
    if (headerAct > 0 && !accountThere(mst, headerAct)) return AccountGoneText(QStringLiteral("The account of this ") + noun, headerAct);
    int row = 0;
    for (const Line& l : lines) {
        ++row;
        if (l.actId > 0 && !accountThere(mst, l.actId))
            return AccountGoneText(QStringLiteral("The account of line %1").arg(row), l.actId);
        if (l.underId > 0 && !accountThere(mst, l.underId))
            return AccountGoneText(QStringLiteral("The under account of line %1").arg(row), l.underId);
    }
    return {};
}
} // namespace

QString AccountsGone(const Connections& cn, const QString& noun, long headerAct, const std::vector<Line>& lines)
{
    // Under the masters' write lock, taken for the check alone (after the
    // year file's, as every save takes them): a deletion of accounts not yet
    // committed is waited for, so it is seen.
    db::Transaction hold(*cn.mst);
    const QString out = accountsGone(*cn.mst, noun, headerAct, lines);
    // Committing releases the masters lock as soon as the check is done; an empty result means
    // every account was found.
    hold.Commit();
    return out;
}

namespace {

// One account's part in the bill-wise tables: the voucher's effect on it
// and its amount.
struct Part {
    long actId = 0;
    QString eff;
    double amt = 0;
};
using Parts = std::vector<Part>;

// Adds an amount to the account's part of that side, in order of first appearance.
void addPart(Parts& parts, long actId, const QString& eff, double amt)
{
    // Parts match on both account and effect, so an account on both sides keeps two parts. Each
    // sum is rounded to two places.
    for (Part& p : parts)
        if (p.actId == actId && p.eff == eff) {
            p.amt = Round2(p.amt + amt);
            return;
        }
    parts.push_back({actId, eff, Round2(amt)});
}

// The bill-wise accounts of a voucher: the header account when the window
// hands it over, then each line's account with its lines summed.
Parts partsOf(db::Connection& mst, const Protocol& p, long headerAct, const QString& headerEff, double total,
              const std::vector<Part>& lines)
{
    // Header 10 with effect "1" for 500, and two lines on account 20 for 200 and 300, give
    // {10,"1",500} and {20,"2",500}; only accounts the masters mark as bill-wise are kept.
    Parts all;
    if (p.headerBillWise && headerAct > 0) addPart(all, headerAct, headerEff, total);
    if (p.linesBillWise)
        for (const Part& l : lines) addPart(all, l.actId, l.eff, l.amt);
    Parts out;
    for (const Part& x : all)
        if (billwise::IsBillWiseAccount(mst, x.actId)) out.push_back(x);
    return out;
}
Parts partsOf(db::Connection& mst, const Protocol& p, const Voucher& v)
{
    std::vector<Part> lines;
    // Lines entered in the window all carry the effect opposite to the header.
    for (const Line& l : v.lines) lines.push_back({l.actId, opposite(v.actEffect), l.amt});
    return partsOf(mst, p, v.actId, v.actEffect.trimmed(), v.amount, lines);
}
Parts partsOf(db::Connection& mst, const Protocol& p, const StoredVoucher& v)
{
    std::vector<Part> lines;
    // Stored lines keep their stored effect and count under their personal account.
    for (const Stored& l : v.lines) lines.push_back({l.account(), l.eff, l.amt});
    return partsOf(mst, p, v.actId, v.eff, v.amount, lines);
}

// The accounts whose settlement goes: stored accounts that the voucher no
// longer has on the same side (each once; a reversal takes both sides).
std::vector<long> reversals(const Parts& stored, const Parts& now)
{
    // Sorting the list makes the order of sides irrelevant, while the number of entries on each
    // side still counts.
    auto sides = [](const Parts& parts, long actId) {
        QStringList out;
        for (const Part& p : parts)
            if (p.actId == actId) out << p.eff;
        out.sort();
        return out;
    };
    std::vector<long> out;
    // Only sides are compared, never amounts: stored {20,"2"} against now {20,"1"} reverses 20,
    // while {20,"2"} at a new amount does not. An account is listed at most once.
    for (const Part& s : stored)
        if (std::find(out.begin(), out.end(), s.actId) == out.end() && sides(stored, s.actId) != sides(now, s.actId))
            out.push_back(s.actId);
    return out;
}

// One bill-wise hand-over of a save.
struct HandOver {
    Part part;
    std::unique_ptr<billwise::BillWiseEngine> engine;
    bool negative = false;   // SaveNegative inside the transaction instead of writing an answer
};

// The voucher's number, date and key as the bill-wise rows carry them.
struct DocKey {
    int docId = 0;
    QString docPref;
    long long docNo = 0;
    QDate date;
    long file1Id = 0;
};

// The document number is narrowed to long for the engine, and mode picks a new, edit or reverse
// hand-over.
void pop(billwise::BillWiseEngine& e, const Connections& cn, const DocKey& k, const Part& a, billwise::HandOver mode)
{
    // A bill the voucher leaves open falls due on the voucher's date.
    e.PopGrid(cn.mst, cn.trn, Ctx().NewId, Ctx().OldId, a.actId, a.eff, 0, k.docId, k.docPref, static_cast<long>(k.docNo),
              k.date, k.date, opposite(a.eff), k.file1Id, a.amt, mode);
}

void reverse(const Connections& cn, const DocKey& k, long actId)
{
    billwise::BillWiseEngine e;
    // Each reversal uses a fresh engine, with effect "1" and amount 0 passed as shown.
    pop(e, cn, k, {actId, QStringLiteral("1"), 0}, billwise::HandOver::Reverse);
}

void showError(const Protocol& p, const QString& what, const db::Error& e)
{
    // A busy database gets a retry message; any other error shows its text and code, led by the
    // protocol's prefix or else by what.
    if (e.isBusy()) {
        const QString lead = p.errorPrefix.isEmpty() ? QString() : QStringLiteral("(") + p.errorPrefix + QStringLiteral(") ");
        MsgBox(lead + QStringLiteral("Someone else on network is working on same bill OR same data. "
                                     "Please save this bill after some time."),
               vb::Information, QStringLiteral("Help message - Save bill after some time"));
        return;
    }
    const QString lead = QStringLiteral("(") + (p.errorPrefix.isEmpty() ? what : p.errorPrefix) + QStringLiteral("): ");
    MsgBox(lead + e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" SQLite\r\n\r\n"
                                                                                             "Please save this bill after some time."),
           vb::Exclamation, QStringLiteral("Informative message"));
}

} // namespace

Connections OpenVoucherConnections()
{
    Connections c;
    // Masters is opened first and then the year file. An open that throws propagates to the
    // caller, and the Connections built so far are discarded.
    c.mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    c.trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    return c;
}

QString DefaultPrefix(db::Connection& trn, int docId)
{
    // The parameters are std3, then the DocId text for File1, then the integer docId for
    // System.DstDocId. The latest date wins, ties go to the lowest File1Id, and the result is
    // empty when nothing matches.
    db::Params p = std3();
    p.push_back(docIdText(docId));
    p.push_back(docId);
    // A voucher another document wrote for itself (a purchase bill's TDS
    // journal, "Auto", tied to its bill by a System row) is no series a
    // person keeps: only the vouchers people made propose their prefix.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref FROM File1 WHERE ") + kStd +
                                     QStringLiteral(" AND DocId = ? AND NOT EXISTS (SELECT 1 FROM System WHERE trim(System.DstType) = '3' "
                                                    "AND System.DstId = File1.File1Id AND System.DstDocId = ?) "
                                                    "ORDER BY DocDate DESC, File1Id"),
                                 p);
    return rs.eof() ? QString() : rs.Field(0).toString();
}

long long NextNumber(db::Connection& trn, int docId, const QString& prefix)
{
    // Walks the type's numbers from the largest down and stops at the first
    // of the prefix: no scan of the whole series.
    db::Params p = std3();
    // The prefix is compared trimmed and case-insensitively, and a NULL prefix equals an empty
    // one. With no match the result is 1; with a largest number of 41 it is 42.
    p.push_back(docIdText(docId));
    p.push_back(prefix);
    db::Recordset rs = trn.Query(
        QStringLiteral("SELECT DocNo FROM File1 WHERE ") + kStd +
            QStringLiteral(" AND DocId = ? AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?)) "
                           "ORDER BY DocNo DESC LIMIT 1"),
        p);
    if (rs.eof() || rs.Field(0).isNull()) return 1;
    return static_cast<long long>(rs.Field(0).toDouble()) + 1;
}

// Returns the lowest File1Id holding that prefix and number, or 0 when there is none, which is why
// callers test for a result above 0.
long FindVoucher(db::Connection& trn, int docId, const QString& prefix, long long number)
{
    db::Params p = std3();
    p.push_back(docIdText(docId));
    p.push_back(static_cast<double>(number));
    p.push_back(prefix);
    db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id FROM File1 WHERE ") + kStd +
                                     QStringLiteral(" AND DocId = ? AND DocNo = ? "
                                                    "AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?)) ORDER BY File1Id"),
                                 p);
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

// Empty text is accepted as 0. "0042" becomes 42, "0" stays 0, and non-digits or "2147483648"
// return false with the limit message.
bool ParseVoucherNumber(const QString& text, long long* number, QString* message)
{
    const QString t = text.trimmed();
    *number = 0;
    if (t.isEmpty()) return true;
    // Only digits reach the box; leading zeros count for nothing.
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    if (!ok || n > static_cast<qulonglong>(std::numeric_limits<std::int32_t>::max())) {
        if (message)
            *message = QStringLiteral("Voucher number can not be more than %1.").arg(std::numeric_limits<std::int32_t>::max());
        return false;
    }
    *number = static_cast<long long>(n);
    return true;
}

// Uses the MdlsDefM row with the lowest id; with no row, the Link carries only its kind. The bill
// number is the prefix and number joined as text.
Link ReadLink(db::Connection& trn, long file1Id, int kind)
{
    Link l;
    l.kind = kind;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT MdlDefMId, MdlFrTrnId, MdlId FROM MdlsDefM WHERE EngnId = 1 AND "
                                                    "EngnFrTrnId = ? ORDER BY MdlDefMId"),
                                     {file1Id});
        if (rs.eof()) return l;
        l.mdlDefMId = static_cast<long>(rs["MdlDefMId"].toLongLong());
        l.billId = static_cast<long>(rs["MdlFrTrnId"].toLongLong());
        l.mdlId = rs["MdlId"].toInt();
    }
    if (l.billId > 0) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {l.billId});
        if (!rs.eof()) l.billNo = rs["DocPref"].toString() + rs["DocNo"].toString();
    }
    return l;
}

bool AcceptProposal(billwise::BillWiseEngine& e) { return e.AcceptAnswer(); }

SaveOutcome SaveVoucher(const Connections& cn, const Protocol& p, const Voucher& v, const AsRead& read,
                        const Link& link, const BillWiseAnswerer& answer)
{
    // On every refusal or failure, out keeps the window's own id and number; only a successful
    // commit replaces them.
    SaveOutcome out;
    out.file1Id = v.file1Id;
    out.docNo = v.docNo;
    const bool isNew = v.file1Id == 0;
    const QString lineEff = opposite(v.actEffect);
    db::Connection& trn = *cn.trn;
    DocKey key{v.docId, v.docPref, v.docNo, v.date, v.file1Id};
    StoredVoucher before;
    std::vector<long> goes;
    std::vector<HandOver> handOvers;
    QString refusal, refusalTitle = p.refusalTitle;
    SaveStatus refusalStatus = SaveStatus::Refused;
    // Stores the message, title and status, then throws, so the catch block shows the message only
    // after the transaction has rolled back.
    auto refuse = [&](SaveStatus status, const QString& text, const QString& title) {
        refusal = text;
        refusalTitle = title;
        refusalStatus = status;
        throw db::Error(0, text);
    };

    // ---- before the transaction: every hand-over prepared and answered.
    try {
        // Nobody is asked to settle the bills of an account gone already (the
        // transaction looks again).
        if (const QString gone = accountsGone(*cn.mst, p.noun, v.actId, v.lines); !gone.isEmpty()) {
            MsgBox(gone, vb::Exclamation, p.refusalTitle);
            out.status = SaveStatus::Refused;
            return out;
        }
        // Each bill-wise part the voucher has now; every one of them gets its own engine and
        // hand-over.
        const Parts now = partsOf(*cn.mst, p, v);
        if (isNew) {
            // Prepared for the number the voucher will get when its
            // proposed number was taken since it was proposed.
            if (FindVoucher(trn, v.docId, v.docPref, key.docNo) > 0) key.docNo = NextNumber(trn, v.docId, v.docPref);
        } else {
            before = readStored(trn, v.file1Id);
            if (!before.found) {
                out.status = SaveStatus::Vanished;
                MsgBox(VoucherGoneText(p, false), vb::Exclamation, QStringLiteral("Informative message"));
                return out;
            }
            if (!before.sameHeader(read, p)) {
                out.status = SaveStatus::Changed;
                MsgBox(VoucherChangedText(p, false), vb::Exclamation, QStringLiteral("Informative message"));
                return out;
            }
            // Only an edit can have settlements that go, because a new voucher has nothing stored
            // to reverse.
            goes = reversals(partsOf(*cn.mst, p, before), now);
        }
        const billwise::HandOver mode = isNew ? billwise::HandOver::New : billwise::HandOver::Edit;
        auto reversedHere = [&](long actId) { return std::find(goes.begin(), goes.end(), actId) != goes.end(); };
        for (const Part& a : now) {
            HandOver h;
            h.part = a;
            h.engine = std::make_unique<billwise::BillWiseEngine>();
            handOvers.push_back(std::move(h));
        }
        // An account whose settlement goes and comes again (its side
        // changed) is listed as it stands after the reversal: the
        // reversals are tried in a transaction that is rolled back before
        // anyone is asked.
        bool tried = false;
        // A trial is needed only when an account being reversed also has a part in the voucher
        // now.
        for (const HandOver& h : handOvers) tried = tried || reversedHere(h.part.actId);
        if (tried) {
            db::Transaction trial(trn);
            for (long actId : goes) reverse(cn, key, actId);
            for (HandOver& h : handOvers)
                if (reversedHere(h.part.actId)) pop(*h.engine, cn, key, h.part, mode);
            // Nothing from the trial is kept except what the engines read from it.
            trial.Rollback();
        }
        for (HandOver& h : handOvers) {
            if (!tried || !reversedHere(h.part.actId)) pop(*h.engine, cn, key, h.part, mode);
            // When an edit's total falls below AdjBy, the part is not put to the answerer and is
            // marked for SaveNegative.
            if (!isNew && h.engine->Total() < h.engine->AdjBy()) {
                h.negative = true;
            } else if (!answer || !answer(*h.engine)) {
                out.status = SaveStatus::Refused;
                return out;
            }
        }
    } catch (const db::Error& e) {
        // Reached when a query or the trial fails; rolling back here ensures that no open trial
        // survives.
        if (trn.InTrans()) trn.RollbackTrans();
        showError(p, QStringLiteral("Saving"), e);
        out.status = SaveStatus::Failed;
        return out;
    }

    // ---- the transaction
    try {
        db::Transaction tx(trn);
        long file1Id = v.file1Id;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // With no valid cheque date, today's date is stored.
        const QString chqDate = v.chqDate.isValid() ? v.chqDate.toString(Qt::ISODate) : today;
        if (isNew) {
            file1Id = static_cast<long>(db::NextKey(trn, QStringLiteral("File1"), QStringLiteral("File1Id")));
            // The number may have been taken since the hand-overs were made:
            // they are made again for the number the voucher gets.
            if (FindVoucher(trn, v.docId, v.docPref, key.docNo) > 0) {
                key.docNo = NextNumber(trn, v.docId, v.docPref);
                for (HandOver& h : handOvers) h.engine->Renumber(static_cast<long>(key.docNo));
            }
            // Only the key and the numbering columns are inserted here; the shared UPDATE below
            // then fills the header for new and edited vouchers alike.
            trn.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo) VALUES (?, ?, ?, ?)"),
                        {file1Id, docIdText(v.docId), v.docPref, static_cast<double>(key.docNo)});
        } else {
            // What the hand-overs were made from must still be what is stored.
            const StoredVoucher stored = readStored(trn, file1Id);
            if (!stored.found)
                refuse(SaveStatus::Vanished, VoucherGoneText(p, false), QStringLiteral("Informative message"));
            // Any difference from what was read before the hand-overs, in header, lines or stamp,
            // refuses the save.
            if (!(stored == before))
                refuse(SaveStatus::Changed, VoucherChangedText(p, false), QStringLiteral("Informative message"));
        }
        // Every account the voucher names is still in the masters.
        const QString gone = AccountsGone(cn, p.noun, v.actId, v.lines);
        if (!gone.isEmpty()) refuse(SaveStatus::Refused, gone, p.refusalTitle);
        key.file1Id = file1Id;
        trn.Execute(QStringLiteral("UPDATE File1 SET NewId = ?, OldId = ?, SttsId = ?, SManId = 0, DocDate = ?, DocTime = '00:00', "
                                   "GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, DocRmk = ?, ChqNo = ?, ChqDate = ?, "
                                   "DrawnBank = ?, LnId = 0, LinkId = ? WHERE File1Id = ?"),
                    {Ctx().NewId, Ctx().OldId, Ctx().SttsId, v.date.toString(Qt::ISODate), v.grpId, v.actId, v.actEffect,
                     Round2(v.amount), v.rmk, v.chqNo, chqDate, v.drawnBank, v.linkId, file1Id});

        // Settlements that go first, then the answered ones, re-checked
        // against what remains.
        for (long actId : goes) reverse(cn, key, actId);
        // Settlements that go are reversed before this loop, so the answers are written against
        // what remains.
        for (HandOver& h : handOvers) {
            if (h.negative) {
                h.engine->SaveNegative();
                continue;
            }
            QString why;
            // Each answer is written with the final File1Id and number; a failed write refuses the
            // whole save, with the engine's own reason.
            if (h.engine->WriteAnswer(file1Id, static_cast<long>(key.docNo), &why) != billwise::SaveResult::Saved)
                refuse(SaveStatus::Refused, why, refusalTitle);
        }

        // An edit deletes its lines and sub-lines and writes them again under new keys.
        if (!isNew) {
            trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
            trn.Execute(QStringLiteral("DELETE FROM File3 WHERE File1Id = ?"), {file1Id});
        }
        for (const Line& l : v.lines) {
            // Each key through the file's key mark, so that no key of a
            // deleted line is ever given again.
            const long long file2Id = db::NextKey(trn, QStringLiteral("File2"), QStringLiteral("File2Id"));
            // With actId 30 and underId 12, File2 is posted to 12 and File3 keeps 30 as PersId; a
            // line without an under account gets no File3 row.
            const long posted = l.underId > 0 ? l.underId : l.actId;
            trn.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, ChqNo, ChqDate, "
                                       "DrawnBank, DocRmk) VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, '')"),
                        {file2Id, file1Id, ActGroupOf(*cn.mst, posted), posted, lineEff, Round2(l.amt), today});
            if (l.underId > 0) {
                const long long file3Id = db::NextKey(trn, QStringLiteral("File3"), QStringLiteral("File3Id"));
                trn.Execute(QStringLiteral("INSERT INTO File3 (File3Id, File2Id, File1Id, PersId, ActEffect, Amt, ChqNo, "
                                           "ChqDate, DrawnBank) VALUES (?, ?, ?, ?, ?, ?, '', ?, 0)"),
                            {file3Id, file2Id, file1Id, l.actId, lineEff, Round2(l.amt), today});
            }
        }
        // The hook runs inside the same transaction, so any non-empty text it returns rolls back
        // the whole save.
        if (p.onSave) {
            Voucher stored = v;
            stored.file1Id = file1Id;
            stored.docNo = key.docNo;
            const QString why = p.onSave(trn, stored, link);
            if (!why.isEmpty()) refuse(SaveStatus::Refused, why, p.refusalTitle);
        }
        tx.Commit();
        out.status = SaveStatus::Saved;
        out.file1Id = file1Id;
        out.docNo = key.docNo;
        return out;
    } catch (const db::Error& e) {
        // The guard has rolled everything back; only now is a message shown.
        if (trn.InTrans()) trn.RollbackTrans();
        // A refusal shows its own text and status; any other database error shows the standard
        // error and reports Failed.
        if (!refusal.isEmpty()) {
            MsgBox(refusal, vb::Exclamation, refusalTitle);
            out.status = refusalStatus;
        } else {
            showError(p, QStringLiteral("Saving"), e);
            out.status = SaveStatus::Failed;
        }
        out.file1Id = v.file1Id;
        out.docNo = v.docNo;
        return out;
    }
}

// Opens no transaction of its own, so the caller must supply one. It throws kVoucherGone or
// kVoucherChanged when the header no longer matches what was read.
void DeleteVoucherRows(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, const Link& link)
{
    db::Connection& trn = *cn.trn;
    const StoredVoucher v = readStored(trn, file1Id);
    if (!v.found) throw db::Error(kVoucherGone, VoucherGoneText(p, true));
    if (!v.sameHeader(read, p)) throw db::Error(kVoucherChanged, VoucherChangedText(p, true));
    // The settlements of every account the voucher has as stored.
    const DocKey key{p.docId, v.docPref, v.docNo, v.date, file1Id};
    // Compared against an empty voucher, every stored bill-wise account is reversed once.
    for (long actId : reversals(partsOf(*cn.mst, p, v), {})) reverse(cn, key, actId);
    // Rows are deleted from the sub-lines up to the header, followed by the link row and the
    // protocol's own cleanup.
    trn.Execute(QStringLiteral("DELETE FROM File3 WHERE File1Id = ?"), {file1Id});
    trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
    trn.Execute(QStringLiteral("DELETE FROM File1 WHERE File1Id = ?"), {file1Id});
    if (link.mdlDefMId > 0) trn.Execute(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlDefMId = ?"), {link.mdlDefMId});
    if (p.onDelete) p.onDelete(trn, link);
}

bool DeleteVoucher(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, const Link& link)
{
    db::Connection& trn = *cn.trn;
    // Rolls back only down to the caller's nesting level, so an outer transaction held by the
    // caller stays open.
    const int level = trn.TransLevel();
    try {
        db::Transaction tx(trn);
        DeleteVoucherRows(cn, p, file1Id, read, link);
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        while (trn.TransLevel() > level) trn.RollbackTrans();
        if (e.code() == kVoucherGone || e.code() == kVoucherChanged)
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        else
            showError(p, QStringLiteral("Deleting"), e);
        return false;
    }
}

// Lines total rate times quantity less the line discounts; the bill's discount is then taken off,
// and tax and other charges are added.
double BillBase(db::Connection& trn, long billId)
{
    double s = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SUM(COALESCE(Rate, 0) * COALESCE(Qty, 0) - COALESCE(Disc1Val, 0)) "
                                                    "FROM SPDet WHERE SPId = ?"),
                                     {billId});
        if (!rs.eof()) s = rs.Field(0).toDouble();
    }
    db::Recordset rs = trn.Query(QStringLiteral("SELECT ? - COALESCE(DiscVal, 0) + COALESCE(STaxVal, 0) + COALESCE(AddOthVal, 0) "
                                                "FROM SP WHERE SPId = ?"),
                                 {s, billId});
    const double base = rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
    // A base with any fraction is raised to the next whole number: 1050.25 becomes 1051 and
    // 1050.00 stays 1050.
    return base == std::floor(base) ? base : std::floor(base) + 1;
}

QString JournalLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link)
{
    // With no linked bill there is nothing to update, and the save goes on.
    if (link.billId <= 0) return {};
    if (link.kind == 3) {
        // For kind 3, an amount of 52.50 on a base of 1050 stores a SurRate of 5.00; for kind 4,
        // the amount itself is stored as SurVal.
        const double base = BillBase(trn, link.billId);
        if (base <= 0)
            return QStringLiteral("The amount of Sales Bill '") + link.billNo +
                   QStringLiteral("' before surcharge is zero, so its surcharge rate can not be worked out. "
                                  "The voucher is not saved.");
        trn.Execute(QStringLiteral("UPDATE SP SET SurRate = ? WHERE SPId = ?"),
                    {Round2(100.0 * Round2(v.amount) / base), link.billId});
    } else if (link.kind == 4) {
        trn.Execute(QStringLiteral("UPDATE SP SET SurVal = ? WHERE SPId = ?"), {Round2(v.amount), link.billId});
    }
    return {};
}

void JournalLinkOnDelete(db::Connection& trn, const Link& link)
{
    // Undoes JournalLinkOnSave by zeroing the same field; kind 5 clears the bill's LinkId instead.
    if (link.billId <= 0) return;
    if (link.kind == 3) trn.Execute(QStringLiteral("UPDATE SP SET SurRate = 0 WHERE SPId = ?"), {link.billId});
    else if (link.kind == 4) trn.Execute(QStringLiteral("UPDATE SP SET SurVal = 0 WHERE SPId = ?"), {link.billId});
    else if (link.kind == 5) trn.Execute(QStringLiteral("UPDATE SP SET LinkId = 0 WHERE SPId = ?"), {link.billId});
}

} // namespace vchr
