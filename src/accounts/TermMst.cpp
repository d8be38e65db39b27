/*
 * Reads and writes the terms in TermMst on the masters connection and looks for their use in the
 * SPTerm table of each year file of a company. SaveTerm and DeleteTerm each open a masters
 * transaction and run checkShown inside it, so the name the window showed is compared with the
 * stored row before anything is written. DeleteTerm first walks the year files in order and keeps
 * a transaction open on each file it visits, and only then takes the masters transaction.
 * TermUsage makes the same walk with no transactions and turns a missing or unreadable file into
 * Unknown.
 */
#include "accounts/TermMst.h"

#include "common/LibFun01.h"
#include "platform/context/YearFiles.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

#include <memory>

namespace terms {

namespace {

// The term as stored, under the masters' write lock, against what the
// window showed.
void checkShown(db::Connection& cnMst, long long termId, const std::optional<QString>& shownName, bool deleting)
{
    // Without a shown name, or for a new term (id 0 or below), nothing is compared, so only an
    // edit or deletion of a stored term opened from the list is checked.
    if (!shownName || termId <= 0) return;
    db::Recordset rs = cnMst.Query(QStringLiteral("select TermName from TermMst where TermId = ?"), {termId});
    // The deleting flag picks the wording of the deleted-meanwhile text; an edit and a deletion
    // are both refused with kTermGone.
    if (rs.eof()) throw db::Error(kTermGone, db::DeletedMeanwhileText(deleting));
    if (rs.Field(0).toString() != *shownName)
        throw db::Error(kTermChanged, db::ChangedMeanwhileText(QStringLiteral("term")) +
                                          (deleting ? QStringLiteral(" It was not deleted: please open it again.")
                                                    : QStringLiteral(" Nothing was saved: please open it again.")));
}

} // namespace

std::vector<Term> ListTerms(db::Connection& cnMst)
{
    std::vector<Term> out;
    db::Recordset rs = cnMst.Query(QStringLiteral("select TermId, TermName from TermMst order by TermId"));
    while (rs.next()) out.push_back({rs["TermId"].toLongLong(), rs["TermName"].toString()});
    return out;
}

QString TermName(db::Connection& cnMst, long long termId)
{
    return GetValue(cnMst, QStringLiteral("select TermName from TermMst where TermId = ?"), {termId}).toString();
}

bool TermNameExists(db::Connection& cnMst, const QString& name, long long exceptId)
{
    return RecExists(cnMst, QStringLiteral("Select TermName from TermMst where upper(trim(TermName)) = upper(trim(?)) and TermId <> ?"),
                     {name, exceptId});
}

Use TermUsage(int newId, long long termId)
{
    Use use = Use::Unused;
    ctx::YearFile at;
    try {
        // The callback returns true to go on to the next year file and false to stop at the first
        // file whose SPTerm names the term, so one use is enough.
        const ctx::YearWalk walk = ctx::ForEachYearFile(newId, [&](const ctx::YearFile&, const db::ConnPtr& cn) {
            // A failed probe throws: it proves nothing, so the term stays.
            db::Recordset rs = cn->Query(QStringLiteral("select TermId from SPTerm where TermId = ?"), {termId});
            if (rs.eof()) return true;
            use = Use::Used;
            return false;
        }, &at);
        // at names the missing file; the message is shown here, and Unknown tells the caller to
        // keep the term.
        if (walk == ctx::YearWalk::Missing) {
            MsgBox(QStringLiteral("File ") + at.dbName + QStringLiteral(" not found"), vb::Critical, QStringLiteral("Validation Message"));
            return Use::Unknown;
        }
    } catch (const db::Error& e) {
        // at holds the file being probed when the error was thrown; while it is empty, the
        // file-name prefix is left out.
        ShowLibraryInfo(at.dbName.isEmpty() ? QString() : at.dbName + QStringLiteral(": "), e);
        return Use::Unknown;
    }
    return use;
}

long long SaveTerm(db::Connection& cnMst, long long termId, const QString& name, const std::optional<QString>& shownName)
{
    db::Transaction tx(cnMst);
    // Runs inside the transaction, so the stored name is compared after the lock is taken and
    // before the duplicate test and the write.
    checkShown(cnMst, termId, shownName, false);
    // Another user may have saved the name since the window checked it.
    db::Recordset same = cnMst.Query(
        QStringLiteral("Select TermId from TermMst where upper(trim(TermName)) = upper(trim(?)) and TermId <> ?"), {name, termId});
    // A duplicate returns 0 before Commit, so nothing is written and the caller can tell this
    // refusal from a thrown error.
    if (!same.eof()) return 0;
    same.Close();
    long long id = termId;
    if (id > 0) {
        // An update that changes no row means the term was deleted since the list was read; the
        // throw leaves the transaction uncommitted.
        if (cnMst.Execute(QStringLiteral("update TermMst set TermName = ? where TermId = ?"), {name, id}) != 1)
            throw db::Error(0, QStringLiteral("The term %1 no longer exists.").arg(id));
    } else {
        // A result of 0 or below means no usable id was read, and the insert is not attempted.
        id = GetNextId(cnMst, QStringLiteral("select max(TermId) from TermMst"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new term id could be read."));
        cnMst.Execute(QStringLiteral("insert into TermMst (TermId, TermName) values (?, ?)"), {id, name});
    }
    tx.Commit();
    return id;
}

void DeleteTerm(db::Connection& cnMst, long long termId, const std::optional<QString>& shownName)
{
    std::vector<db::ConnPtr> years;
    std::vector<std::unique_ptr<db::Transaction>> held;
    bool used = false;
    ctx::YearFile at;
    // Every connection and a transaction on it are kept in these vectors until the function
    // returns, so each year file's lock, taken in walk order, stays held while the masters row is
    // deleted; the walk stops at the first file that uses the term.
    const ctx::YearWalk walk = ctx::ForEachYearFile(Ctx().NewId, [&](const ctx::YearFile&, const db::ConnPtr& cn) {
        years.push_back(cn);
        held.push_back(std::make_unique<db::Transaction>(*cn));
        used = !cn->Query(QStringLiteral("select TermId from SPTerm where TermId = ?"), {termId}).eof();
        return !used;
    }, &at);
    // Both throws come before the masters transaction is opened, so TermMst is not touched.
    if (walk == ctx::YearWalk::Missing) throw db::Error(0, QStringLiteral("File ") + at.dbName + QStringLiteral(" not found"));
    if (used) throw db::Error(kTermUsed, QStringLiteral("Can't Delete. Some Tranactions are using this entry."));
    // The masters lock is taken only after all the year-file locks, in the same order a save takes
    // them.
    db::Transaction tx(cnMst);
    checkShown(cnMst, termId, shownName, true);
    cnMst.Execute(QStringLiteral("Delete from TermMst where TermId = ?"), {termId});
    tx.Commit();
}

} // namespace terms
