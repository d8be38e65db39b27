/*
 * Loads and saves the opening balances of one company and year: the OpBal rows in the year file,
 * the opening bills in AgA1 that carry an account's mark, and the bill-wise settlement of lump
 * openings through BillWiseEngine. Load reads the rows and keeps a copy of every opening row and
 * bill in seenRows_ and seenBills_. Save compares that copy against the file and refuses when
 * anything differs, so it never writes over another instance's work. SetBills keeps bill edits in
 * memory in edits_ until Save. Save answers the bill-wise questions first, then writes reversals,
 * bills, settlements, rows and the rewritten accounts 13 and 14 in one transaction, reloads, and
 * last writes the stock value to the company settings file.
 */
#include "accounts/OpenBalEngine.h"

#include "accounts/BillWiseEngine.h"
#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"

#include <cmath>

namespace openbal {

namespace {

// The opening-bill mark: the account id left-aligned in 8 characters.
QString mark8(long actId) { return QString::number(actId).leftJustified(8, QLatin1Char(' '), true); }

// The condition that picks an account's opening bills: the number in the first 8 characters of
// AgA1Ext, as mark8 writes it, must equal the bound account id.
const char* kOpeningBillsOf = "val(trim(substr(AgA1Ext, 1, 8))) = ?";

// The first column of the first row as a double, or 0 when the query returns no row.
double one(db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Recordset rs = cn.Query(sql, p);
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

// Looks the table up in sqlite_master, so it works only on an SQLite connection; it lets
// StockFromOpStk skip a query on a table the year file lacks.
bool tableExists(db::Connection& cn, const QString& name)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
    return !rs.eof();
}

// A refusal found while saving: the transaction is rolled back.
struct Refused {
    // The text handed back through Save's error argument once the rollback is done.
    QString message;
};

// Prefix and number joined, then trimmed: prefix "INV " and number 12 give "INV 12".
QString billName(const OpeningBill& b)
{
    return (b.docPref + QString::number(b.docNo)).trimmed();
}

} // namespace

// Credit rows are stored negative: a Cr row of 150 gives -150 and a Dr row of 150 gives 150.
double OpRow::signedAmount() const { return credit() ? -Round2(amount) : Round2(amount); }

// The answerer Save uses when none is passed: it accepts the engine's answer without showing a
// window.
bool AnswerWithoutWindow(billwise::BillWiseEngine& e) { return e.AcceptAnswer(); }

// mst_ is the masters, trn_ the year file and compSet_ the company settings file; any of them may
// be null, and the methods that need one check it.
OpenBalEngine::OpenBalEngine(db::ConnPtr mst, db::ConnPtr trn, db::ConnPtr compSet, int newId, int oldId,
                             const QDate& frDt, const QString& sttsId, int locId)
    : mst_(std::move(mst)), trn_(std::move(trn)), compSet_(std::move(compSet)), newId_(newId), oldId_(oldId),
      locId_(locId), frDt_(frDt), sttsId_(sttsId)
{
}

// Makes sure accounts 14 (stock value) and 13 (difference) exist in the masters, as group 19 of
// type ASST, because Save writes opening rows against both. The first lookup needs no lock and
// skips the common case where the account already exists.
void OpenBalEngine::EnsureFixedAccounts(db::Connection& mst, int newId, int oldId)
{
    struct Fixed { int id; const char* name; const char* code; };
    for (const Fixed& f : {Fixed{14, "Closing Stock Value", "CLSTK"}, Fixed{13, "Opening Balance Difference", "OPBDIF"}}) {
        if (GetValue(mst, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {f.id}).toLongLong() == f.id)
            continue;
        db::Transaction t(mst);
        // Looked for again under the write lock: another instance opening
        // the window at the same moment may have made it meanwhile.
        if (GetValue(mst, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {f.id}).toLongLong() == f.id)
            continue;
        // The account's own name and code go to ActName and ActUsrCode1, and newId and oldId go to
        // the new row.
        mst.Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, "
                                   "ActUsrCode2, Mstts) VALUES (?, ?, ?, ?, 'ASST', 19, ?, 0, 0)"),
                    {f.id, newId, oldId, QString::fromLatin1(f.name), QString::fromLatin1(f.code)});
        t.Commit();
    }
}

// True only when the account's opening bills sum to more than 0. An account with no bills gets a
// sum of 0 from one(), so it counts as having none.
bool OpenBalEngine::accountHasBills(long actId)
{
    return one(*trn_, QStringLiteral("SELECT SUM(DocAmt) FROM AgA1 WHERE ") + QString::fromLatin1(kOpeningBillsOf) +
                          QStringLiteral(" AND NewID = ? AND OldId = ?"),
               {actId, newId_, oldId_}) > 0;
}

// Every opening row of the company and year, by key. The difference and
// the stock value (accounts 13 and 14), which every save writes afresh,
// count by their account's total (keys -13 and -14).
OpenBalEngine::SeenRows OpenBalEngine::readOpeningRows()
{
    SeenRows out;
    std::map<long, double> fixed;
    db::Recordset rs = trn_->Query(QStringLiteral("SELECT OpBalId, ActId, OpAmt, OpRmk FROM OpBal WHERE NewId = ? AND OldId = ? "
                                                  "ORDER BY OpBalId"),
                                   {newId_, oldId_});
    while (rs.next()) {
        const long act = static_cast<long>(rs["ActId"].toLongLong());
        const double amt = Round2(rs["OpAmt"].toDouble());
        if (act == 13 || act == 14) {
            fixed[act] += amt;
            continue;
        }
        // Keyed by OpBalId; the compared text joins account, amount with two decimals, and remark,
        // for example "25|100.00|rent".
        out[static_cast<long>(rs["OpBalId"].toLongLong())] = {
            act, QString::number(act) + QLatin1Char('|') + QString::number(amt, 'f', 2) + QLatin1Char('|') + rs["OpRmk"].toString()};
    }
    // Accounts 13 and 14 are compared only by their total, under the negated account id, so a
    // total of 120.5 made of two rows reads as "120.50" under key -13.
    for (const auto& [act, amt] : fixed) out[-act] = {act, QString::number(Round2(amt), 'f', 2)};
    return out;
}

// Every opening bill of the company and year, by key.
OpenBalEngine::SeenRows OpenBalEngine::readOpeningBills()
{
    // Only the bills of this location whose mark names an account (above 0) are read, and they are
    // keyed by AgA1Id.
    SeenRows out;
    db::Recordset rs = trn_->Query(QStringLiteral("SELECT AgA1Id, AgA1Ext, DocId, DocPref, DocNo, DocDate, DueDate, ActId, "
                                                  "ActEffect, DocAmt FROM AgA1 WHERE NewID = ? AND OldId = ? AND LocId = ? "
                                                  "AND val(trim(substr(AgA1Ext, 1, 8))) > 0 ORDER BY AgA1Id"),
                                   {newId_, oldId_, locId_});
    while (rs.next()) {
        QStringList cols;
        // Every column except the key at index 0 goes into the compared text, so any edit to a
        // bill's fields counts as a change.
        for (int i = 1; i < rs.FieldCount(); ++i) cols << rs.Field(i).toString();
        // The account comes from the mark in the first 8 characters of AgA1Ext.
        out[static_cast<long>(rs["AgA1Id"].toLongLong())] = {static_cast<long>(db::Val(rs["AgA1Ext"].toString().left(8))),
                                                             cols.join(QLatin1Char('|'))};
    }
    return out;
}

// Returns the account of the first opening row or bill that differs from what Load saw, or 0 when
// nothing differs. Each pass looks first for rows added or changed, then for rows gone. The first
// pass covers ordinary keys and the second covers the negative keys of accounts 13 and 14.
long OpenBalEngine::changedSinceLoad()
{
    // The rows of the accounts first; the difference and the stock value
    // (keys below 0) follow whatever changed.
    auto firstDifference = [](const SeenRows& then, const SeenRows& now) -> long {
        for (bool fixed : {false, true}) {
            for (const auto& [id, row] : now) {
                if ((id < 0) != fixed) continue;
                auto it = then.find(id);
                if (it == then.end() || it->second.columns != row.columns) return row.actId;
            }
            for (const auto& [id, row] : then)
                if ((id < 0) == fixed && !now.count(id)) return row.actId;
        }
        return 0;
    };
    // Opening rows are compared before bills, so a change in both is reported under the row's
    // account.
    if (const long act = firstDifference(seenRows_, readOpeningRows())) return act;
    return firstDifference(seenBills_, readOpeningBills());
}

// Throws away pending bill edits and the old copy, so any change SetBills holds is lost on a
// reload.
std::vector<OpRow> OpenBalEngine::Load()
{
    stored_.clear();
    edits_.clear();
    seenRows_.clear();
    seenBills_.clear();
    // One state of the year file for the rows, their bills and the check
    // of what Save may overwrite.
    db::ReadSnapshot snapshot(*trn_);
    seenRows_ = readOpeningRows();
    seenBills_ = readOpeningBills();
    // Account code and name by id, from the masters, to fill the rows' code and name.
    std::map<long, std::pair<QString, QString>> accounts;
    {
        db::Recordset rs = mst_->Query(QStringLiteral("SELECT ActId, ActUsrCode1, ActName FROM ActMst WHERE NewId = ? ORDER BY ActId"),
                                       {newId_});
        while (rs.next())
            accounts[static_cast<long>(rs["ActId"].toLongLong())] = {rs["ActUsrCode1"].toString(), rs["ActName"].toString()};
    }
    std::vector<OpRow> rows;
    // Accounts 13 and 14 are left out of the editable rows; Save derives them again at every save.
    db::Recordset rs = trn_->Query(QStringLiteral("SELECT OpBalId, ActId, OpAmt, OpRmk FROM OpBal WHERE NewId = ? AND OldId = ? "
                                                  "AND ActId <> 13 AND ActId <> 14 ORDER BY OpBalId"),
                                   {newId_, oldId_});
    while (rs.next()) {
        Stored s;
        s.opBalId = static_cast<long>(rs["OpBalId"].toLongLong());
        s.actId = static_cast<long>(rs["ActId"].toLongLong());
        s.opAmt = Round2(rs["OpAmt"].toDouble());
        OpRow r;
        r.actId = s.actId;
        r.opBalId = s.opBalId;
        // The stored amount is signed: -250 becomes amount 250 with "Cr". A stored 0 shows as
        // "Dr".
        r.amount = std::fabs(s.opAmt);
        r.drCr = s.opAmt < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr");
        r.remark = rs["OpRmk"].toString();
        auto it = accounts.find(s.actId);
        if (it != accounts.end()) {
            r.code = it->second.first;
            r.name = it->second.second;
        }
        stored_.push_back(s);
        rows.push_back(r);
    }
    // The result set is closed before accountHasBills runs its own queries on the same connection.
    rs.Close();
    // stored_ and rows are filled in the same order, so index i in one matches index i in the
    // other. Save's matching depends on stored_ keeping this order until the next Load.
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        stored_[i].hadBills = accountHasBills(stored_[i].actId);
        rows[i].hasBills = stored_[i].hadBills;
    }
    return rows;
}

// The stored stock value, the sum of account 14's rows, returned as text just as the query gives
// it.
QString OpenBalEngine::StoredStockText()
{
    return GetValue(*trn_, QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE ActId = 14 AND NewId = ? AND OldId = ?"),
                    {newId_, oldId_})
        .toString();
}

// The opening stock value, the sum of Qty * Rate. With showErrors the query goes through GetValue
// as it is. Without it, a year file with no OpStk table gives an empty string instead of a query
// on a table that is not there.
QString OpenBalEngine::StockFromOpStk(bool showErrors)
{
    if (!trn_) return {};
    const QString sql = QStringLiteral("SELECT SUM(Qty * Rate) FROM OpStk WHERE NewId = ? AND OldId = ?");
    if (showErrors) return GetValue(*trn_, sql, {newId_, oldId_}).toString();
    if (!tableExists(*trn_, QStringLiteral("OpStk"))) return {};
    db::Recordset rs = trn_->Query(sql, {newId_, oldId_});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

QString OpenBalEngine::DiffAccountName()
{
    return GetValue(*mst_, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = 13")).toString();
}

// The amount that balances the openings, rounded: Dr 1000, Cr 1500 and stock 300 give 1500 - 1300
// = 200. Save stores it as a positive, debit opening of account 13, so the debits also reach 1500.
double OpenBalEngine::Difference(double drTotal, double crTotal, double stock)
{
    return Round2(crTotal - (drTotal + stock));
}

// A difference of 0 or more shows as Dr and a negative one as Cr: -75 shows as the formatted 75
// with " Cr".
QString OpenBalEngine::DiffText(double d)
{
    return FormatAmt(std::fabs(d)) + (Round2(d) >= 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}

// ------------------------------------------------------------------ opening bills

std::vector<OpeningBill> OpenBalEngine::storedBills(long actId)
{
    // Each bill comes with Settled, the sum AgA2 has adjusted against it so far. extTail keeps the
    // part of AgA1Ext after the 8-character mark, and writeBills appends it back after a new mark.
    std::vector<OpeningBill> out;
    db::Recordset rs = trn_->Query(
        QStringLiteral("SELECT AgA1.*, (SELECT SUM(AgA2.AdjAmt) FROM AgA2 WHERE AgA2.AgA1Id = AgA1.AgA1Id) AS Settled "
                       "FROM AgA1 WHERE ") + QString::fromLatin1(kOpeningBillsOf) +
            QStringLiteral(" AND NewID = ? AND OldId = ? AND LocId = ? ORDER BY AgA1Id"),
        {actId, newId_, oldId_, locId_});
    while (rs.next()) {
        OpeningBill b;
        b.aga1Id = static_cast<long>(rs["AgA1Id"].toLongLong());
        b.docId = rs["DocId"].toInt();
        b.docPref = rs["DocPref"].toString();
        b.docNo = static_cast<long>(rs["DocNo"].toLongLong());
        b.docDate = rs["DocDate"].toDate();
        b.dueDate = rs["DueDate"].toDate();
        b.amount = Round2(rs["DocAmt"].toDouble());
        b.actEffect = rs["ActEffect"].toInt();
        b.settled = Round2(rs["Settled"].toDouble());
        b.extTail = rs["AgA1Ext"].toString().mid(8);
        out.push_back(b);
    }
    return out;
}

// Bills edited in memory take precedence over the stored ones. With no year file open and no
// edits, the list is empty.
std::vector<OpeningBill> OpenBalEngine::Bills(long actId)
{
    auto it = edits_.find(actId);
    if (it != edits_.end()) return it->second.bills;
    if (!trn_) return {};
    return storedBills(actId);
}

// The bill list is replaced each time, while removed keys add up across calls. A key of 0 (a bill
// never saved) and a key already listed are skipped, so writeBills deletes each stored bill once.
void OpenBalEngine::SetBills(long actId, std::vector<OpeningBill> bills, const std::vector<long>& removed)
{
    BillEdits& e = edits_[actId];
    e.bills = std::move(bills);
    for (long id : removed)
        if (id != 0 && std::find(e.removed.begin(), e.removed.end(), id) == e.removed.end()) e.removed.push_back(id);
}

// Each bill counts with its sign() times its rounded amount, so debit and credit bills offset each
// other.
double OpenBalEngine::BillsTotal(const std::vector<OpeningBill>& bills)
{
    double t = 0;
    for (const OpeningBill& b : bills) t += b.sign() * Round2(b.amount);
    return Round2(t);
}

// Returns an empty string when the bills fit the opening, or else the refusal text. Bills that
// total 0 always fit. Bills totalling -500 against an opening of Cr 400 are on the same side but
// exceed it by 100, so the answer is kBillsMore.
QString OpenBalEngine::CheckBills(double opAmount, const QString& opDrCr, const std::vector<OpeningBill>& bills)
{
    const double t = BillsTotal(bills);
    if (t == 0) return {};
    const QString side = t < 0 ? QStringLiteral("CR") : QStringLiteral("DR");
    QString opSide = opDrCr.trimmed().toUpper();
    // A row with no Dr/Cr is taken as Dr, as Load shows a zero amount.
    if (opSide.isEmpty()) opSide = QStringLiteral("DR");
    if (side != opSide) return QString::fromLatin1(kBillsNotMatching);
    const double total = std::fabs(t), op = Round2(std::fabs(opAmount));
    if (total == op) return {};
    return QString::fromLatin1(total > op ? kBillsMore : kBillsLess);
}

std::vector<std::pair<int, QString>> OpenBalEngine::DocTypes(db::Connection& datSet)
{
    std::vector<std::pair<int, QString>> out;
    // A document with several print formats stands in the format list once per format.
    db::Recordset rs = datSet.Query(QStringLiteral("SELECT DocId, MIN(DocName) AS DocName FROM FrmtList "
                                                   "WHERE DocName IS NOT NULL AND trim(DocName) <> '' "
                                                   "GROUP BY DocId ORDER BY MIN(DocName), DocId"));
    while (rs.next()) out.emplace_back(rs["DocId"].toInt(), rs["DocName"].toString());
    rs.Close();
    // The definitions are read only when no format row has a name.
    if (!out.empty()) return out;
    // No print formats set up yet: the document definitions.
    db::Recordset dd = datSet.Query(QStringLiteral("SELECT DocId, DocName FROM DocIdDef ORDER BY DocName, DocId"));
    while (dd.next()) out.emplace_back(dd["DocId"].toInt(), dd["DocName"].toString());
    return out;
}

// Runs inside Save's transaction. It throws Refused, which rolls back everything already written,
// when a removed bill has settlements or a kept bill would drop below what others settled.
void OpenBalEngine::writeBills(long actId, const BillEdits& e)
{
    db::Connection& cn = *trn_;
    // The account's group is looked up once and written to every bill of the account.
    const long grp = ActGroupOf(*mst_, actId);
    // What other documents settled against the stored bills, read now.
    auto settledNow = [&](long id) {
        return Round2(one(cn, QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = ?"), {id}));
    };
    // Removals come before the other writes; a removed bill with any settlement above 0 stops the
    // save.
    for (long id : e.removed) {
        const double s = settledNow(id);
        if (s > 0) {
            db::Recordset rs = cn.Query(QStringLiteral("SELECT DocPref, DocNo FROM AgA1 WHERE AgA1Id = ?"), {id});
            const QString name = rs.eof() ? QString::number(id)
                                          : (rs["DocPref"].toString() + rs["DocNo"].toString()).trimmed();
            throw Refused{QStringLiteral("The opening bill %1 is settled by other documents for %2; it cannot be removed.")
                              .arg(name, FormatAmt(s))};
        }
        cn.Execute(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {id});
    }
    for (const OpeningBill& b : e.bills) {
        const db::Params cols{b.docId, b.docPref, b.docNo, db::Value(b.docDate), db::Value(b.dueDate), grp, actId,
                              QString::number(b.actEffect), Round2(b.amount), mark8(actId) + b.extTail};
        if (b.aga1Id) {
            const double s = settledNow(b.aga1Id);
            // Other documents settled 300 against the bill, so an amount of 250 is refused while
            // 300 or more is accepted.
            if (Round2(b.amount) < s)
                throw Refused{QStringLiteral("Other documents settled %1 against the opening bill %2; its amount cannot be "
                                             "less than that.")
                                  .arg(FormatAmt(s), billName(b))};
            db::Params p = cols;
            p.push_back(b.aga1Id);
            cn.Execute(QStringLiteral("UPDATE AgA1 SET DocId = ?, DocPref = ?, DocNo = ?, DocDate = ?, DueDate = ?, File1Id = 0, "
                                      "GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, DocRmk = '', AgA1Ext = ? "
                                      "WHERE AgA1Id = ?"),
                       p);
        } else {
            // A new bill gets its key from NextKey, followed by the company, year and location
            // columns and then the shared columns.
            db::Params p{db::NextKey(cn, QStringLiteral("AgA1"), QStringLiteral("AgA1Id")), newId_, oldId_, locId_};
            p.insert(p.end(), cols.begin(), cols.end());
            cn.Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, "
                                      "File1Id, GrpId, ActId, ActEffect, DocAmt, DocRmk, AgA1Ext) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, '', ?)"),
                       p);
        }
    }
}

// ------------------------------------------------------------------ saving

bool OpenBalEngine::billWise(long actId)
{
    return billwise::IsBillWiseAccount(*mst_, actId);
}

// The effect codes follow the sign: a debit opening has its own effect "1" and the other "2", a
// credit one the reverse. The engine gets the absolute amount, with frDt_ as both document and due
// date.
void OpenBalEngine::popGrid(billwise::BillWiseEngine& e, long actId, double signedAmt, billwise::HandOver stts) const
{
    const QString own = signedAmt < 0 ? QStringLiteral("2") : QStringLiteral("1");
    const QString other = signedAmt < 0 ? QStringLiteral("1") : QStringLiteral("2");
    e.PopGrid(mst_, trn_, newId_, oldId_, actId, own, locId_, -1, QString(), 0, frDt_, frDt_, other, 0, std::fabs(signedAmt),
              stts);
}

// Returns true once the openings are committed, even when writing the balance-sheet stock then
// fails; that failure goes to stockError.
bool OpenBalEngine::Save(const std::vector<OpRow>& rows, double stock, const Answerer& answer, QString* error,
                         QString* stockError)
{
    if (!trn_ || !mst_) {
        if (error) *error = QStringLiteral("No company is open.");
        return false;
    }
    db::Connection& cn = *trn_;
    // A caller with no answerer gets AnswerWithoutWindow.
    const Answerer& ask = answer ? answer : Answerer(AnswerWithoutWindow);
    auto nameOf = [&](long actId) {
        return GetValue(*mst_, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId}).toString();
    };
    // Another instance saved these openings since Load(): nothing is
    // written over what this one never read.
    auto changedMessage = [&](long actId) {
        return QStringLiteral("The opening balance of %1 was ").arg(nameOf(actId)) + db::ChangedSinceShown() +
               QStringLiteral(". Nothing was saved: please open the opening balances again.");
    };

    // Every account the openings name must still be in the masters: the
    // first one gone, as its refusal; "" when all are there. Looked up under
    // the masters' write lock (after the year file's, when the save holds
    // it): a deletion not yet committed is waited for, so it is seen.
    auto accountsGone = [&]() -> QString {
        // A write transaction on the masters, held only for these lookups and then committed.
        db::Transaction hold(*mst_);
        auto there = [&](long actId) {
            return !mst_->Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {static_cast<long long>(actId)}).eof();
        };
        QString out;
        // Stops at the first row whose account is gone. Rows with no account (id 0 or below) are
        // not checked.
        for (std::size_t i = 0; i < rows.size() && out.isEmpty(); ++i) {
            const OpRow& r = rows[i];
            if (r.actId > 0 && !there(r.actId))
                out = QStringLiteral("Can't save. The account of line %1, %2 (account %3), is no longer in the masters: it was "
                                     "deleted meanwhile, in another window or by another user. Nothing has been saved.")
                          .arg(i + 1)
                          .arg(r.name.trimmed(), QString::number(r.actId));
        }
        // Only edited bill lists that still hold bills need their account; a list cleared to
        // nothing does not.
        for (const auto& [actId, e] : edits_)
            if (out.isEmpty() && !e.bills.empty() && !there(actId))
                out = QStringLiteral("Can't save. The account %1 of the opening bills is no longer in the masters: it was "
                                     "deleted meanwhile, in another window or by another user. Nothing has been saved.")
                          .arg(actId);
        hold.Commit();
        return out;
    };

    // Each row finds its stored opening: by its stored key, else by its account.
    std::vector<int> match(rows.size(), -1);
    std::vector<bool> taken(stored_.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < stored_.size(); ++j)
            if (!taken[j] && rows[i].opBalId && stored_[j].opBalId == rows[i].opBalId && stored_[j].actId == rows[i].actId) {
                match[i] = static_cast<int>(j);
                taken[j] = true;
                break;
            }
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; match[i] < 0 && j < stored_.size(); ++j)
            if (!taken[j] && stored_[j].actId == rows[i].actId) {
                match[i] = static_cast<int>(j);
                taken[j] = true;
            }

    // What goes to the bill-wise engine: openings that leave its tables
    // (deleted documents), and new or edited ones.
    struct Reverse { long actId; double amt; };
    struct Settle {
        long actId;
        double amt;
        billwise::HandOver stts;
        billwise::BillWiseEngine engine;
        bool negative = false;   // an edit below what others settled: shrink
        bool inside = false;     // its opening bills change in this save: answered on account, inside
    };
    std::vector<Reverse> reversals;
    std::vector<Settle> settles;
    // Everything up to the transaction only reads or asks; a database error here returns false
    // with nothing written.
    try {
        // Checked once before the user is asked, and again under the transaction.
        if (const long act = changedSinceLoad()) {
            if (error) *error = changedMessage(act);
            return false;
        }
        // Nobody is asked to settle the bills of an account gone already
        // (the transaction looks again).
        if (const QString gone = accountsGone(); !gone.isEmpty()) {
            if (error) *error = gone;
            return false;
        }
        // An opening changed after its break-up must still match its bills.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OpRow& r = rows[i];
            if (!r.hasBills) continue;
            // A row counts as changed when it is new or its signed amount differs from the stored
            // one. A row with neither change nor bill edits is not checked again.
            const bool changed = match[i] < 0 || Round2(stored_[match[i]].opAmt) != r.signedAmount();
            if (!changed && !edits_.count(r.actId)) continue;
            const QString why = CheckBills(r.amount, r.credit() ? QStringLiteral("Cr") : QStringLiteral("Dr"), Bills(r.actId));
            if (!why.isEmpty()) {
                if (error) *error = nameOf(r.actId) + QStringLiteral(": ") + why;
                return false;
            }
        }
        // A stored opening with no match that was a lump sum in a bill-wise account leaves the
        // bill-wise tables.
        for (std::size_t j = 0; j < stored_.size(); ++j) {
            const Stored& s = stored_[j];
            if (!taken[j] && !s.hadBills && billWise(s.actId)) reversals.push_back({s.actId, s.opAmt});
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OpRow& r = rows[i];
            const bool bw = billWise(r.actId);
            const double amt = r.signedAmount();
            const Stored* s = match[i] >= 0 ? &stored_[match[i]] : nullptr;
            // Lump means bill-wise with no opening bills. Stored Dr 500 becoming Cr 200 reverses
            // the 500 and then settles -200 as new. Dr 500 becoming Dr 300 is an Edit, and an
            // unchanged amount hands nothing over.
            const bool lumpBefore = s && bw && !s->hadBills;
            const bool lumpAfter = bw && !r.hasBills;
            const bool sideChanged = s && (s->opAmt < 0) != (amt < 0);
            if (lumpBefore && (!lumpAfter || sideChanged)) reversals.push_back({s->actId, s->opAmt});
            if (!lumpAfter) continue;
            if (lumpBefore && !sideChanged) {
                if (Round2(s->opAmt) != amt) settles.push_back({r.actId, amt, billwise::HandOver::Edit, {}});
            } else {
                settles.push_back({r.actId, amt, billwise::HandOver::New, {}});
            }
        }
        // Answered now, before the transaction: nothing is written yet.
        for (Settle& st : settles) {
            // Opening bills of the account taken out in this save: the
            // tables change under the answer, so it is taken inside.
            if (auto it = edits_.find(st.actId); it != edits_.end() && !it->second.removed.empty()) {
                st.inside = true;
                continue;
            }
            popGrid(st.engine, st.actId, st.amt, st.stts);
            // An edit whose new total is below what is already adjusted is saved later with
            // SaveNegative and not asked.
            if (st.stts == billwise::HandOver::Edit && st.engine.Total() < st.engine.AdjBy()) {
                st.negative = true;
                continue;
            }
            // The answerer may refuse; the save then stops before anything is written.
            if (!ask(st.engine)) {
                if (error) *error = QStringLiteral("The bill-wise adjustment of %1 was not saved.").arg(nameOf(st.actId));
                return false;
            }
        }
    } catch (const db::Error& e) {
        if (error) *error = e.message();
        return false;
    }

    cn.BeginTrans();
    // The level of this transaction; the catches below roll back every level at this depth or
    // deeper, transactions opened inside it included.
    const int level = cn.TransLevel();
    try {
        // Repeated under the transaction, so a change another instance committed after the first
        // check is still caught.
        if (const long act = changedSinceLoad()) throw Refused{changedMessage(act)};
        if (const QString gone = accountsGone(); !gone.isEmpty()) throw Refused{gone};
        // 1. Openings that leave the bill-wise tables.
        for (const Reverse& r : reversals) {
            billwise::BillWiseEngine e;
            popGrid(e, r.actId, r.amt, billwise::HandOver::Reverse);
        }
        // 2. Opening bills edited in memory.
        for (const auto& [actId, e] : edits_) writeBills(actId, e);
        // 3. New and edited openings, re-checked against the tables as they are now.
        for (Settle& st : settles) {
            if (st.negative) {
                st.engine.SaveNegative();
                continue;
            }
            // Taken on account, after writeBills has changed the bill tables it reads.
            if (st.inside) {
                popGrid(st.engine, st.actId, st.amt, st.stts);
                st.engine.SetAcceptOnAccount(true);
                if (!st.engine.AcceptAnswer())
                    throw Refused{QStringLiteral("The bill-wise adjustment of %1 was not saved.").arg(nameOf(st.actId))};
            }
            QString why;
            // Every settlement is written through WriteAnswer. Any result other than Saved rolls
            // back the whole save, with the engine's reason.
            if (st.engine.WriteAnswer(0, 0, &why) != billwise::SaveResult::Saved)
                throw Refused{nameOf(st.actId) + QStringLiteral(": ") + why};
        }
        // 4. The opening rows, in place.
        for (std::size_t j = 0; j < stored_.size(); ++j)
            if (!taken[j]) cn.Execute(QStringLiteral("DELETE FROM OpBal WHERE OpBalId = ?"), {stored_[j].opBalId});
        // The totals use the same rounding as the rows and feed the difference written below.
        double dr = 0, cr = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OpRow& r = rows[i];
            if (r.credit()) cr += Round2(r.amount);
            else dr += Round2(r.amount);
            const long grp = ActGroupOf(*mst_, r.actId);
            // A matched row is updated in place, so it keeps its OpBalId.
            if (match[i] >= 0) {
                cn.Execute(QStringLiteral("UPDATE OpBal SET ActId = ?, ActGrpId = ?, OpAmt = ?, OpRmk = ? WHERE OpBalId = ?"),
                           {r.actId, grp, r.signedAmount(), r.remark, stored_[match[i]].opBalId});
            } else {
                cn.Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, "
                                          "ActGrpId, OpAmt, OpRmk, OpExt) VALUES (?, ?, ?, ?, '', 0, ?, ?, ?, ?, ?, '')"),
                           {db::NextKey(cn, QStringLiteral("OpBal"), QStringLiteral("OpBalId")), newId_, oldId_, sttsId_,
                            db::Value(frDt_), r.actId, grp, r.signedAmount(), r.remark});
            }
        }
        // 5. The difference and the stock value, rewritten.
        cn.Execute(QStringLiteral("DELETE FROM OpBal WHERE NewId = ? AND OldId = ? AND (ActId = 13 OR ActId = 14)"),
                   {newId_, oldId_});
        auto addFixed = [&](int actId, double amt) {
            const long grp = ActGroupOf(*mst_, actId);
            cn.Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, "
                                      "ActGrpId, OpAmt, OpRmk, OpExt) VALUES (?, ?, ?, ?, '', 0, ?, ?, ?, ?, '', '')"),
                       {db::NextKey(cn, QStringLiteral("OpBal"), QStringLiteral("OpBalId")), newId_, oldId_, sttsId_,
                        db::Value(frDt_), actId, grp, Round2(amt)});
        };
        // The stock value is rounded before it enters the difference, so the stored difference and
        // the stock row agree.
        stock = Round2(stock);
        const double d = Difference(Round2(dr), Round2(cr), stock);
        // A difference or stock value of 0 writes no row.
        if (d != 0) addFixed(13, d);
        if (stock != 0) addFixed(14, stock);
        cn.CommitTrans();
    } catch (const Refused& r) {
        while (cn.TransLevel() >= level) cn.RollbackTrans();
        if (error) *error = r.message;
        return false;
    } catch (const db::Error& e) {
        while (cn.TransLevel() >= level) cn.RollbackTrans();
        if (error) *error = e.message();
        return false;
    }
    // The reload refreshes stored_ and the copies of the rows and bills, so a second Save compares
    // against what was just written.
    edits_.clear();
    Load();
    // The stock for the balance sheet goes to a separate file, outside the committed transaction;
    // its failure does not undo the openings.
    try {
        writeStockForBalanceSheet();
    } catch (const db::Error& e) {
        if (stockError) *stockError = e.message();
    }
    return true;
}

// Writes the opening stock value from OpStk to StkSet for this company and year, inserting the row
// when none exists and updating it otherwise.
void OpenBalEngine::writeStockForBalanceSheet()
{
    if (!compSet_) throw db::Error(0, QStringLiteral("The company settings file is not open."));
    const double value = Round2(db::Val(StockFromOpStk(false)));
    db::Transaction t(*compSet_);
    db::Recordset rs = compSet_->Query(QStringLiteral("SELECT StkSetId FROM StkSet WHERE NewId = ? AND OldId = ?"),
                                       {newId_, oldId_});
    if (rs.eof()) {
        rs.Close();
        compSet_->Execute(QStringLiteral("INSERT INTO StkSet (StkSetId, NewId, OldId, OpStkValBS) VALUES (?, ?, ?, ?)"),
                          {db::NextKey(*compSet_, QStringLiteral("StkSet"), QStringLiteral("StkSetId")), newId_, oldId_, value});
    } else {
        const long id = static_cast<long>(rs.Field(0).toLongLong());
        rs.Close();
        compSet_->Execute(QStringLiteral("UPDATE StkSet SET OpStkValBS = ? WHERE StkSetId = ?"), {value, id});
    }
    t.Commit();
}

// Reverses in the bill-wise tables every document marked with the account, all in one transaction
// on the year file. AgA2 is searched only when AgA1 holds no such document. Nothing happens
// without a year file or without a match.
void OpenBalEngine::ReverseOpeningBills(long actId)
{
    if (!trn_) return;
    db::Connection& cn = *trn_;
    struct Doc {
        long actId;
        QString eff;
        int docId;
        QString pref;
        long docNo;
        QDate date, due;
        double amt;
    };
    std::vector<Doc> list;
    for (const QString& table : {QStringLiteral("AgA1"), QStringLiteral("AgA2")}) {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM %1 WHERE val(trim(substr(%1Ext, 1, 8))) = ?").arg(table),
                                    {actId});
        while (rs.next())
            list.push_back({static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString().trimmed(),
                            rs["DocId"].toInt(), rs["DocPref"].toString(), static_cast<long>(rs["DocNo"].toLongLong()),
                            rs["DocDate"].toDate(), rs["DueDate"].toDate(), Round2(rs["DocAmt"].toDouble())});
        // The first table that yields documents ends the search.
        if (!list.empty()) break;
    }
    if (list.empty()) return;
    db::Transaction t(cn);
    for (const Doc& d : list) {
        billwise::BillWiseEngine e;
        e.PopGrid(mst_, trn_, newId_, oldId_, d.actId, d.eff, locId_, d.docId, d.pref, d.docNo, d.date, d.due,
                  d.eff == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("2"), -1, d.amt, billwise::HandOver::Reverse);
    }
    t.Commit();
}

} // namespace openbal
