/*
 * Keeps the bill-wise ledger of an account in the year file: AgA1 holds each document's open row,
 * and AgA2 holds each settlement of a bill (AgA1Id) by another document, so a bill's open amount
 * is read as DocAmt minus the sum of its AgA2 rows. PopGrid stores a document's hand-over and
 * fills rows_ either with the open bills and a first-in-first-out proposal, or with the document's
 * earlier settlement. The grid methods edit the adjusted column against the totals.
 * SaveAdjustments, or AcceptAnswer and later WriteAnswer, writes rows_ through writeSettlement in
 * a transaction level nested on the year connection, after re-checking open amounts.
 * ReverseDocument, SaveNegative and ReturnToOnAccount take settlements apart and give the amounts
 * back to the settling documents' open rows.
 */
#include "accounts/BillWiseEngine.h"

#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"

#include <cmath>

namespace billwise {

namespace {

const QString kValidationTitle = QStringLiteral("Validation Message");

// Binds a long as a 64-bit integer parameter.
db::Value L(long v) { return db::Value(static_cast<long long>(v)); }

// The opening-bill mark: the first 8 characters, trimmed, padded with blanks.
QString fit8(const QString& ext) { return ext.left(8).trimmed().leftJustified(8, QLatin1Char(' '), true); }

// A document's rows for one account: company, year, location, type, prefix
// (trimmed, any case), number and account; optionally the document's effect.
QString docKey(bool withEffect, bool withOldId = true)
{
    // Parameter order is NewId, OldId (only with withOldId), LocId, DocId, DocPref, DocNo, ActId,
    // then ActEffect (only with withEffect). ownKey and the key in ReverseDocument follow this
    // order.
    QString s = QStringLiteral("NewId = ?");
    if (withOldId) s += QStringLiteral(" AND OldId = ?");
    // COALESCE lets a NULL prefix match an empty one, and upper/trim make " ab" and "AB" the same
    // prefix.
    s += QStringLiteral(" AND LocId = ? AND DocId = ? AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?))"
                        " AND DocNo = ? AND ActId = ?");
    if (withEffect) s += QStringLiteral(" AND trim(ActEffect) = ?");
    return s;
}

// One adjustment row, read whole before the table is changed.
struct Adj {
    long aga2Id = 0, aga1Id = 0;
    int newId = 0, oldId = 0, locId = 0, docId = 0;
    QString docPref;
    long docNo = 0;
    // The dates are kept as the stored values so that giveBackTo can insert them unchanged.
    db::Value docDate, dueDate;
    long file1Id = 0, grpId = 0, actId = 0;
    QString actEffect;
    double adjAmt = 0;
    QString ext;
};

// The caller's condition is appended after WHERE. Rows come in AgA2Id order, which SaveNegative
// relies on to keep the earliest adjustments and cut the later ones.
std::vector<Adj> readAdjs(db::Connection& cn, const QString& where, const db::Params& params)
{
    std::vector<Adj> out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM AgA2 WHERE ") + where + QStringLiteral(" ORDER BY AgA2Id"),
                                params);
    while (rs.next()) {
        Adj a;
        a.aga2Id = static_cast<long>(rs["AgA2Id"].toLongLong());
        a.aga1Id = static_cast<long>(rs["AgA1Id"].toLongLong());
        a.newId = rs["NewID"].toInt();
        a.oldId = rs["OldId"].toInt();
        a.locId = rs["LocId"].toInt();
        a.docId = rs["DocId"].toInt();
        a.docPref = rs["DocPref"].toString();
        a.docNo = static_cast<long>(rs["DocNo"].toLongLong());
        a.docDate = rs["DocDate"];
        a.dueDate = rs["DueDate"];
        a.file1Id = static_cast<long>(rs["File1Id"].toLongLong());
        a.grpId = static_cast<long>(rs["GrpId"].toLongLong());
        a.actId = static_cast<long>(rs["ActId"].toLongLong());
        // Trimmed so that it matches the trim(ActEffect) comparison in docKey.
        a.actEffect = rs["ActEffect"].toString().trimmed();
        a.adjAmt = Round2(rs["AdjAmt"].toDouble());
        a.ext = rs["AgA2Ext"].toString();
        out.push_back(a);
    }
    return out;
}

// Gives an amount back to the settling document's own open row (made when
// it has none).
void giveBackTo(db::Connection& cn, const Adj& y, double amount)
{
    // A zero or negative amount writes nothing, so SaveNegative can pass an exact fit whose excess
    // is 0.
    if (amount <= 0) return;
    // Matches the settling document's full key, including its effect. When several rows match, the
    // one with the lowest AgA1Id receives the amount.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT AgA1Id, DocAmt FROM AgA1 WHERE ") + docKey(true) +
                                    QStringLiteral(" ORDER BY AgA1Id"),
                                {y.newId, y.oldId, y.locId, y.docId, y.docPref, L(y.docNo), L(y.actId), y.actEffect});
    if (!rs.eof()) {
        const long id = static_cast<long>(rs["AgA1Id"].toLongLong());
        const double amt = Round2(rs["DocAmt"].toDouble() + amount);
        rs.Close();
        cn.Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?"), {amt, L(id)});
        return;
    }
    rs.Close();
    // With no open row, a new one is made from the adjustment's key, dates, file and group. The
    // amount becomes its DocAmt, and the mark is cut to 8 by fit8.
    cn.Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, "
                              "File1Id, GrpId, ActId, ActEffect, DocAmt, DocRmk, AgA1Ext) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
               {db::Value(db::NextKey(cn, QStringLiteral("AgA1"), QStringLiteral("AgA1Id"))), y.newId, y.oldId, y.locId, y.docId,
                y.docPref, L(y.docNo), y.docDate, y.dueDate, L(y.file1Id), L(y.grpId), L(y.actId), y.actEffect,
                Round2(amount), fit8(y.ext)});
}

} // namespace

bool IsBillWiseAccount(db::Connection& mst, long actId)
{
    // True when the account's group type is not among kNotBillWiseTypes.
    return !IsActGrpTypeOrThrow(mst, actId, QString::fromLatin1(kNotBillWiseTypes));
}

// ------------------------------------------------------------------ hand-over

void BillWiseEngine::PopGrid(db::ConnPtr KVMst, db::ConnPtr KVCon, int KVNewId, int KVOldId, long KVActId,
                             const QString& SvActEff, int LocId, int KVDocId, const QString& KVDocPref, long KVDocNo,
                             const QDate& KVDocDate, const QDate& KVDueDate, const QString& KVActEff, long KVFile1Id,
                             double KVAmt, HandOver Stts)
{
    mst_ = std::move(KVMst);
    con_ = std::move(KVCon);
    newId_ = KVNewId;
    oldId_ = KVOldId;
    actId_ = KVActId;
    svActEff_ = SvActEff.trimmed();
    locId_ = LocId;
    docId_ = KVDocId;
    docPref_ = KVDocPref;
    docNo_ = KVDocNo;
    docDate_ = KVDocDate;
    dueDate_ = KVDueDate;
    actEff_ = KVActEff.trimmed();
    file1Id_ = KVFile1Id;
    amt_ = KVAmt;

    // Every per-hand-over value is reset, so an engine reused for another document starts empty.
    mode_ = Mode::None;
    pending_ = false;
    answered_ = false;
    acceptOnAccount_ = false;
    account_.clear();
    total_ = adjBy_ = preAmt_ = 0;
    rows_.clear();

    // Thrown after the values are stored and before any query runs.
    if (!con_) throw db::Error(0, QStringLiteral("Bill-wise adjustment: no connection to the year file."));
    // Reverse leaves mode_ None and pending_ false, so SaveAdjustments and AcceptAnswer refuse
    // afterwards.
    switch (Stts) {
    case HandOver::New: listOpenBills(); break;
    case HandOver::Edit: loadOwnAdjustments(); break;
    case HandOver::Reverse: ReverseDocument(); break;
    }
}

BillRow BillWiseEngine::rowFromBill(const db::Recordset& bill, double amount) const
{
    BillRow r;
    r.date = bill["DocDate"].toDate();
    const int docId = bill["DocId"].toInt();
    // An opening balance (DocId -1) shows no document number.
    if (docId != -1) r.docNo = bill["DocPref"].toString() + QString::number(bill["DocNo"].toLongLong());
    r.docType = GetDocType(docId);
    r.amount = Round2(amount);
    // ActEffect "1" shows as Dr; any other value shows as Cr.
    r.drCr = bill["ActEffect"].toString().trimmed() == QLatin1String("1") ? QStringLiteral("Dr") : QStringLiteral("Cr");
    r.aga1Id = static_cast<long>(bill["AgA1Id"].toLongLong());
    return r;
}

// The account's bills of the opposite effect that are still open, by date.
void BillWiseEngine::addOpenBills(bool skipListed)
{
    // Selects the account's bills with effect actEff_ and the same NewId and OldId, leaving out
    // the rows of this document itself (same location, type, prefix and number). AdjSum adds up
    // every adjustment against each bill.
    db::Recordset rs = con_->Query(
        QStringLiteral("SELECT AgA1.*, (SELECT SUM(AgA2.AdjAmt) FROM AgA2 WHERE AgA2.NewId = ? AND AgA2.AgA1Id = AgA1.AgA1Id) "
                       "AS AdjSum FROM AgA1 WHERE AgA1.ActId = ? AND trim(AgA1.ActEffect) = ? AND AgA1.NewId = ? "
                       "AND AgA1.OldId = ? AND NOT (AgA1.LocId = ? AND AgA1.DocId = ? "
                       "AND upper(trim(COALESCE(AgA1.DocPref, ''))) = upper(trim(?)) AND AgA1.DocNo = ?) "
                       "ORDER BY AgA1.DocDate, AgA1.AgA1Id"),
        {newId_, L(actId_), actEff_, newId_, oldId_, locId_, docId_, docPref_, L(docNo_)});
    while (rs.next()) {
        // For example, a bill of 1000 with 650 settled gives 350. Bills that are fully settled or
        // settled beyond their amount are not listed.
        const double open = Round2(rs["DocAmt"].toDouble() - rs["AdjSum"].toDouble());
        if (open <= 0) continue;
        const long id = static_cast<long>(rs["AgA1Id"].toLongLong());
        // In Edit mode, bills already loaded from the document's own adjustments are not listed
        // twice.
        if (skipListed) {
            bool listed = false;
            for (const BillRow& r : rows_) listed = listed || r.aga1Id == id;
            if (listed) continue;
        }
        rows_.push_back(rowFromBill(rs, open));
    }
}

void BillWiseEngine::listOpenBills()
{
    mode_ = Mode::New;
    pending_ = true;
    account_ = accountName();
    // A new document has no earlier amount, and nothing can yet be settled against it, so adjBy_
    // stays 0.
    preAmt_ = Round2(amt_);
    addOpenBills(false);
    total_ = Round2(amt_);
    allocateOldestFirst(total_);
}

db::Params BillWiseEngine::ownKey() const
{
    // The order matches docKey(true). svActEff_ is the document's own effect, while actEff_
    // selects the bills it settles.
    return {newId_, oldId_, locId_, docId_, docPref_, L(docNo_), L(actId_), svActEff_};
}

BillWiseEngine::OwnRow BillWiseEngine::ownRow()
{
    OwnRow own;
    db::Recordset rs = con_->Query(QStringLiteral("SELECT AgA1Id, DocAmt, AgA1Ext FROM AgA1 WHERE ") + docKey(true) +
                                       QStringLiteral(" ORDER BY AgA1Id"),
                                   ownKey());
    // Only the first row by AgA1Id is read. When there is none, id stays 0.
    if (!rs.eof()) {
        own.id = static_cast<long>(rs["AgA1Id"].toLongLong());
        own.amt = Round2(rs["DocAmt"].toDouble());
        own.ext = rs["AgA1Ext"].toString();
    }
    return own;
}

double BillWiseEngine::settledAgainst(long ownId)
{
    // Without its own row, nothing can have been settled against the document.
    if (!ownId) return 0.0;
    db::Recordset rs = con_->Query(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE NewId = ? AND AgA1Id = ?"),
                                   {newId_, L(ownId)});
    return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
}

void BillWiseEngine::loadOwnAdjustments()
{
    mode_ = Mode::Edit;
    pending_ = true;
    account_ = accountName();
    const OwnRow own = ownRow();
    // The previous amount is the own open row plus every own adjustment. For example, an open row
    // of 700 with adjustments of 300 gives 1000.
    preAmt_ = own.amt;
    for (const Adj& a : readAdjs(*con_, docKey(true), ownKey())) {
        preAmt_ = Round2(preAmt_ + a.adjAmt);
        db::Recordset bill = con_->Query(
            QStringLiteral("SELECT AgA1.*, (SELECT SUM(AgA2.AdjAmt) FROM AgA2 WHERE AgA2.NewId = ? AND AgA2.AgA1Id = AgA1.AgA1Id) "
                           "AS AdjSum FROM AgA1 WHERE AgA1.AgA1Id = ?"),
            {newId_, L(a.aga1Id)});
        BillRow r;
        // The row may settle the bill's open amount now plus its own adjustment again. For
        // example, a bill of 1000 with 700 settled, 300 of it by this document, gives 600. If the
        // bill row is gone, the amount is the adjustment itself.
        if (!bill.eof()) r = rowFromBill(bill, bill["DocAmt"].toDouble() - bill["AdjSum"].toDouble() + a.adjAmt);
        else { r.amount = a.adjAmt; r.aga1Id = a.aga1Id; }
        r.adjusted = a.adjAmt;
        // loaded keeps the stored amount: writeSettlement computes the own row's change from it,
        // and recheck compares it with the table.
        r.loaded = a.adjAmt;
        r.aga2Id = a.aga2Id;
        rows_.push_back(r);
    }
    addOpenBills(true);
    adjBy_ = settledAgainst(own.id);
    // The total is the newly handed amount, which may differ from preAmt_.
    total_ = Round2(amt_);
}

// ------------------------------------------------------------------ the grid

double BillWiseEngine::Adjust() const
{
    double s = 0;
    for (const BillRow& r : rows_) s += r.adjusted;
    return Round2(s);
}

void BillWiseEngine::allocateOldestFirst(double remaining)
{
    // The open bills are listed oldest first: each takes what it can.
    for (BillRow& r : rows_) {
        // For example, 500 over bills of 200 and 400 gives 200, then 300. Rows after the money
        // runs out keep their values, so AutoAdjust zeroes them first.
        if (remaining <= 0) break;
        if (remaining >= r.amount) {
            r.adjusted = r.amount;
            remaining = Round2(remaining - r.amount);
        } else {
            r.adjusted = remaining;
            remaining = 0;
        }
    }
}

// For example, a total of 1000, adjBy 200 and adjust 600 leave 200 on account. The result is
// negative when the rows settle too much.
double BillWiseEngine::UnAdjust() const { return Round2(total_ - adjBy_ - Adjust()); }

void BillWiseEngine::AutoAdjust()
{
    for (BillRow& r : rows_) r.adjusted = 0;
    // Only total minus adjBy is spread, because what others settled against this document cannot
    // be settled again.
    allocateOldestFirst(Round2(total_ - adjBy_));
}

void BillWiseEngine::SetAcceptOnAccount(bool on)
{
    acceptOnAccount_ = on;
    // Turning the option off leaves the rows at zero.
    if (on)
        for (BillRow& r : rows_) r.adjusted = 0;
}

QString BillWiseEngine::CheckCell(int row, double value) const
{
    // An out-of-range row yields no message; SetAdjusted checks the range itself.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    value = Round2(value);
    if (value > rows_[row].amount) return QStringLiteral("Adjusted amount can not be more than Doc Amount.");
    if (value > total_) return QStringLiteral("Adjusted amount can not be more than Total Amount.");
    double others = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (i != row) others += rows_[i].adjusted;
    // For example, with a total of 1000, adjBy 200 and 500 on the other rows, a value of 350 is
    // refused because 850 exceeds 800.
    if (Round2(others + value) > Round2(total_ - adjBy_))
        return QStringLiteral("Total Adjusted amount can not be more than Total Amount.");
    return {};
}

bool BillWiseEngine::SetAdjusted(int row, double value)
{
    // Refused without a message while accept-on-account is on.
    if (acceptOnAccount_ || row < 0 || row >= static_cast<int>(rows_.size())) return false;
    const QString msg = CheckCell(row, value);
    if (!msg.isEmpty()) {
        MsgBox(msg, vb::Information, kValidationTitle);
        return false;
    }
    rows_[row].adjusted = Round2(value);
    return true;
}

bool BillWiseEngine::ValidateAdjustments(QString* message, int* badRow) const
{
    const QString notProper = QStringLiteral("Amount is not adjusted properly");
    if (badRow) *badRow = -1;
    if (UnAdjust() < 0) {
        if (message) *message = notProper;
        return false;
    }
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[i].amount < rows_[i].adjusted || rows_[i].adjusted < 0) {
            if (message) *message = QStringLiteral("Amount is greater than Doc Amount.");
            if (badRow) *badRow = i;
            return false;
        }
    }
    // Cross-checks the three labels against Total after rounding.
    if (Round2(UnAdjust() + Adjust() + adjBy_) != total_) {
        if (message) *message = notProper;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ saving

void BillWiseEngine::failCaller(const QString& why)
{
    // Outside a transaction, nothing is marked.
    if (con_ && con_->InTrans()) con_->MarkFailed(QStringLiteral("Bill-wise adjustment: ") + why);
}

void BillWiseEngine::CancelPending(const QString& why)
{
    // Only the first call after a hand-over marks the caller's level.
    if (!pending_) return;
    pending_ = false;
    failCaller(why);
}

QString BillWiseEngine::accountName()
{
    if (!mst_) return {};
    return GetValue(*mst_, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {L(actId_)}).toString();
}

SaveResult BillWiseEngine::SaveAdjustments()
{
    // Refused when nothing was handed over or the hand-over was a Reverse.
    if (mode_ == Mode::None) return SaveResult::Refused;
    QString msg;
    if (!ValidateAdjustments(&msg)) {
        MsgBox(msg, vb::Information, kValidationTitle);
        return SaveResult::Refused;
    }
    con_->BeginTrans();
    // The nested level is recorded so that the catch rolls back only while that level is still
    // open.
    const int level = con_->TransLevel();
    try {
        // Another document may have settled a bill since the grid was
        // filled: never settle more than a bill's open amount now.
        for (BillRow& r : rows_) {
            if (r.adjusted <= 0) continue;
            // openNow leaves out the row's own adjustment, so the row is compared with what other
            // documents left open.
            const double open = openNow(r);
            if (r.adjusted > open) {
                con_->RollbackTrans();
                // The row's limit drops to the current open amount (never below 0), so the person
                // can correct it and save again.
                r.amount = open < 0 ? 0.0 : open;
                MsgBox(QStringLiteral("Amount is greater than Doc Amount."), vb::Information, kValidationTitle);
                return SaveResult::Refused;
            }
        }
        writeSettlement();
        con_->CommitTrans();
    } catch (const db::Error& e) {
        if (con_->TransLevel() >= level) con_->RollbackTrans();
        failCaller(e.message());
        // On a database error the hand-over ends and the caller's level is marked failed. Busy
        // errors get a try-later message.
        pending_ = false;
        if (e.isBusy())
            MsgBox(QStringLiteral("(Saving bill wise) Someone else on network is working on same bill OR same data. "
                                  "Please save this bill after some time. "),
                   vb::Information, QStringLiteral("Help message - Save bill after some time"));
        else
            MsgBox(QStringLiteral("(Saving bill wise): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) +
                       QStringLiteral(" SQLite\r\n\r\nPlease save this bill after some time."),
                   vb::Exclamation, QStringLiteral("Informative message"));
        return SaveResult::Failed;
    }
    pending_ = false;
    return SaveResult::Saved;
}

bool BillWiseEngine::AcceptAnswer()
{
    if (mode_ == Mode::None) return false;
    QString msg;
    if (!ValidateAdjustments(&msg)) {
        MsgBox(msg, vb::Information, kValidationTitle);
        return false;
    }
    // Nothing is written here; WriteAnswer requires answered_.
    answered_ = true;
    pending_ = false;
    return true;
}

// The bill's open amount now, leaving out the row's own adjustment.
double BillWiseEngine::openNow(const BillRow& r)
{
    // The bill's amount minus every other adjustment against it. A missing bill gives 0, so any
    // positive settlement of it is refused.
    db::Recordset rs = con_->Query(
        QStringLiteral("SELECT AgA1.DocAmt - COALESCE((SELECT SUM(AgA2.AdjAmt) FROM AgA2 WHERE AgA2.NewId = ? "
                       "AND AgA2.AgA1Id = AgA1.AgA1Id AND AgA2.AgA2Id <> ?), 0) FROM AgA1 WHERE AgA1.AgA1Id = ?"),
        {newId_, L(r.aga2Id), L(r.aga1Id)});
    return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
}

// What changed since the hand-over was answered; empty when it still holds.
QString BillWiseEngine::recheck()
{
    // The same message serves every change found below.
    const QString changed = QStringLiteral("The bill-wise adjustment of this document was ") + db::ChangedSinceShown() +
                            QStringLiteral(". Please open the document again.");
    if (mode_ == Mode::Edit) {
        // The document's own open row and settlements, and what other
        // documents settled against it, as they are now.
        const OwnRow own = ownRow();
        double pre = own.amt;
        // Recomputes preAmt and adjBy the way loadOwnAdjustments did, for comparison.
        for (const Adj& a : readAdjs(*con_, docKey(true), ownKey())) pre = Round2(pre + a.adjAmt);
        const double by = settledAgainst(own.id);
        if (by != Round2(adjBy_))
            return changed + QStringLiteral("\r\nOther documents have settled ") + FormatAmt(by) +
                   QStringLiteral(" against it meanwhile (") + FormatAmt(adjBy_) + QStringLiteral(" when it was opened).");
        if (pre != Round2(preAmt_)) return changed;
    }
    for (BillRow& r : rows_) {
        if (r.aga2Id != 0) {
            db::Recordset rs = con_->Query(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA2Id = ?"), {L(r.aga2Id)});
            // A deleted adjustment reads as -1, so it counts as changed.
            const double now = rs.eof() ? -1.0 : Round2(rs.Field(0).toDouble());
            if (now != Round2(r.loaded)) return changed;
        }
        if (r.adjusted <= 0) continue;
        const double open = openNow(r);
        if (r.adjusted > open)
            return QStringLiteral("Amount is greater than Doc Amount.") + QStringLiteral("\r\nBill ") + r.docNo +
                   QStringLiteral(" is now open for ") + FormatAmt(open < 0 ? 0.0 : open) +
                   QStringLiteral(" only: another document settled it meanwhile.");
    }
    return {};
}

void BillWiseEngine::Renumber(long docNo)
{
    // With the same number, or outside New mode, only the number is stored and the rows stay as
    // listed.
    if (docNo == docNo_ || mode_ != Mode::New) {
        docNo_ = docNo;
        return;
    }
    // The bills listed again for the number the document gets, each with
    // what the person settled against it.
    std::vector<BillRow> answered = std::move(rows_);
    rows_.clear();
    docNo_ = docNo;
    // Listed again because addOpenBills leaves out the document's own rows by number, and bills
    // may have been settled meanwhile.
    addOpenBills(false);
    for (const BillRow& a : answered) {
        if (a.adjusted <= 0) continue;
        bool found = false;
        for (BillRow& r : rows_)
            if (r.aga1Id == a.aga1Id) {
                r.adjusted = a.adjusted;
                found = true;
            }
        // No longer open: kept as answered, for WriteAnswer to refuse.
        if (!found) rows_.push_back(a);
    }
}

SaveResult BillWiseEngine::WriteAnswer(long file1Id, long docNo, QString* message)
{
    // Only a hand-over accepted by AcceptAnswer can be written.
    if (!answered_ || !con_) {
        if (message) *message = QStringLiteral("The bill-wise adjustment was not answered.");
        return SaveResult::Refused;
    }
    // writeSettlement puts these final values on every row it writes.
    file1Id_ = file1Id;
    docNo_ = docNo;
    con_->BeginTrans();
    const int level = con_->TransLevel();
    try {
        const QString why = recheck();
        if (!why.isEmpty()) {
            // A refusal rolls back only the nested level and does not mark the caller's level; the
            // caller decides.
            con_->RollbackTrans();
            if (message) *message = why;
            return SaveResult::Refused;
        }
        writeSettlement();
        con_->CommitTrans();
    } catch (const db::Error& e) {
        if (con_->TransLevel() >= level) con_->RollbackTrans();
        failCaller(e.message());
        if (message) *message = e.message();
        throw;
    }
    // answered_ stays set after a refusal, so the hand-over can be written again.
    answered_ = false;
    return SaveResult::Saved;
}

void BillWiseEngine::writeSettlement()
{
    db::Connection& cn = *con_;
    // The group comes from the masters, or is 0 without them.
    const long grp = mst_ ? ActGroupOf(*mst_, actId_) : 0;
    const db::Value docDate(docDate_), dueDate(dueDate_);
    // Own adjustments set to exactly 0 are deleted before the others are written.
    for (const BillRow& r : rows_)
        if (r.adjusted == 0 && r.aga2Id != 0)
            cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE AgA2Id = ?"), {L(r.aga2Id)});
    for (const BillRow& r : rows_) {
        if (r.adjusted <= 0) continue;
        bool exists = false;
        // A loaded adjustment may have been deleted since it was loaded; then a new row is
        // inserted instead of updating nothing.
        if (r.aga2Id != 0) {
            db::Recordset rs = cn.Query(QStringLiteral("SELECT AgA2Id FROM AgA2 WHERE AgA2Id = ?"), {L(r.aga2Id)});
            exists = !rs.eof();
        }
        // DocAmt of each adjustment stores this document's whole total, not the bill's amount.
        const db::Params cols{locId_, docId_, docPref_, L(docNo_), docDate, dueDate, L(file1Id_), L(grp), L(actId_),
                              svActEff_, total_, r.adjusted};
        if (exists) {
            db::Params p = cols;
            p.push_back(L(r.aga2Id));
            cn.Execute(QStringLiteral("UPDATE AgA2 SET LocId = ?, DocId = ?, DocPref = ?, DocNo = ?, DocDate = ?, DueDate = ?, "
                                      "File1Id = ?, GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, AdjAmt = ?, AgA2Ext = '' "
                                      "WHERE AgA2Id = ?"),
                       p);
        } else {
            db::Params p{db::Value(db::NextKey(cn, QStringLiteral("AgA2"), QStringLiteral("AgA2Id"))), L(r.aga1Id), newId_, oldId_};
            p.insert(p.end(), cols.begin(), cols.end());
            cn.Execute(QStringLiteral("INSERT INTO AgA2 (AgA2Id, AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, "
                                      "DueDate, File1Id, GrpId, ActId, ActEffect, DocAmt, AdjAmt, AgA2Ext) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                       p);
        }
    }

    // How much the own open row shrinks.
    double change = Round2(preAmt_ - total_);
    for (const BillRow& r : rows_) change = Round2(change + r.adjusted - r.loaded);

    const OwnRow own = ownRow();
    long ownId = own.id;
    const double ownAmt = own.amt;
    const QString& ownExt = own.ext;
    const double unAdj = UnAdjust();
    auto writeOwn = [&](double amount) {
        const db::Params cols{newId_, oldId_, locId_, docId_, docPref_, L(docNo_), docDate, dueDate, L(file1Id_), L(grp),
                              L(actId_), svActEff_, amount, fit8(ownExt)};
        if (ownId) {
            db::Params p = cols;
            p.push_back(L(ownId));
            cn.Execute(QStringLiteral("UPDATE AgA1 SET NewID = ?, OldId = ?, LocId = ?, DocId = ?, DocPref = ?, DocNo = ?, "
                                      "DocDate = ?, DueDate = ?, File1Id = ?, GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, "
                                      "DocRmk = '', AgA1Ext = ? WHERE AgA1Id = ?"),
                       p);
        } else {
            ownId = static_cast<long>(db::NextKey(cn, QStringLiteral("AgA1"), QStringLiteral("AgA1Id")));
            db::Params p{L(ownId)};
            p.insert(p.end(), cols.begin(), cols.end());
            cn.Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, "
                                      "File1Id, GrpId, ActId, ActEffect, DocAmt, DocRmk, AgA1Ext) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
                       p);
        }
    };
    // A new document writes only its leftover, as its open row; a zero leftover writes no row.
    if (mode_ == Mode::New) {
        if (unAdj > 0) writeOwn(unAdj);
        return;
    }
    if (unAdj > 0) {
        // Other documents' settlements against the own row stay out of its DocAmt, because open
        // amounts subtract the AgA2 sums. For example, own row 700 minus a change of 400 gives
        // 300; with adjBy 200 that shows as 100 open, which equals unAdj.
        const double amount = ownId ? Round2(ownAmt - change) : unAdj;
        writeOwn(amount);
        // A row written down to exactly zero is then deleted.
        if (amount == 0) cn.Execute(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {L(ownId)});
    } else if (ownId) {
        // Nothing is left on account, so the own row shrinks by the change or goes at zero.
        // Without an own row, nothing is written.
        const double amount = Round2(ownAmt - change);
        if (amount == 0) cn.Execute(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {L(ownId)});
        else cn.Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?"), {amount, L(ownId)});
    }
}

// ------------------------------------------------------------------ taking apart

void BillWiseEngine::ReverseDocument()
{
    db::Connection& cn = *con_;
    // Without ActEffect, the key matches both effects.
    const db::Params key{newId_, oldId_, locId_, docId_, docPref_, L(docNo_), L(actId_)};
    // Its own settlements (either effect): the bills are open again.
    cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE ") + docKey(false), key);
    std::vector<long> own;
    {
        // The ids are gathered and the recordset closed at the end of the block, before the
        // deletes run.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT AgA1Id FROM AgA1 WHERE ") + docKey(false) +
                                        QStringLiteral(" ORDER BY AgA1Id"),
                                    key);
        while (rs.next()) own.push_back(static_cast<long>(rs["AgA1Id"].toLongLong()));
    }
    for (long id : own) {
        // Each settlement by another document against this document's row is given back to that
        // document's open row and deleted; then the own row goes.
        for (const Adj& y : readAdjs(cn, QStringLiteral("AgA1Id = ?"), {L(id)})) {
            giveBackTo(cn, y, y.adjAmt);
            cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE AgA2Id = ?"), {L(y.aga2Id)});
        }
        cn.Execute(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {L(id)});
    }
}

void BillWiseEngine::SaveNegative()
{
    db::Connection& cn = *con_;
    cn.BeginTrans();
    const int level = cn.TransLevel();
    try {
        const long ownId = ownRow().id;
        // For example, a new amount of 500 with adjustments of 300, 400 and 100 keeps 300, cuts
        // 400 to 200 (giving 200 back), and sets 100 to 0 (giving it all back).
        double remaining = Round2(amt_);
        if (ownId) {
            for (const Adj& y : readAdjs(cn, QStringLiteral("AgA1Id = ?"), {L(ownId)})) {
                if (y.adjAmt < remaining) {
                    remaining = Round2(remaining - y.adjAmt);
                    continue;
                }
                giveBackTo(cn, y, Round2(y.adjAmt - remaining));
                cn.Execute(QStringLiteral("UPDATE AgA2 SET AdjAmt = ? WHERE AgA2Id = ?"), {remaining, L(y.aga2Id)});
                remaining = 0;
            }
        }
        // Removes every zero adjustment in AgA2, not only those of this document.
        cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE AdjAmt = 0"));
        if (ownId)
            cn.Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?"), {Round2(amt_), L(ownId)});
        // The document's own adjustments of its own effect are deleted last.
        cn.Execute(QStringLiteral("DELETE FROM AgA2 WHERE ") + docKey(true), ownKey());
        cn.CommitTrans();
    } catch (const db::Error& e) {
        if (cn.TransLevel() >= level) cn.RollbackTrans();
        pending_ = false;
        failCaller(e.message());
        throw;
    }
    // The hand-over ends after both success and error.
    pending_ = false;
}

} // namespace billwise

namespace billwise {

void ReturnToOnAccount(db::Connection& cn, long aga2Id, double amount)
{
    // Reads the adjustment whole by id. If none is found, nothing is given back; the adjustment
    // row itself is never touched.
    for (const Adj& y : readAdjs(cn, QStringLiteral("AgA2Id = ?"), {aga2Id})) giveBackTo(cn, y, Round2(amount));
}

} // namespace billwise
