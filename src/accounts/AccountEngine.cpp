/*
 * Loads, lists, checks, saves and deletes the account groups and accounts of the masters file,
 * along with the profit shares of the partners in the capital group. Each edit or deletion opens a
 * masters transaction and compares a stamp of the stored rows with the stamp the window showed,
 * refusing when they differ or when the row is gone. An account moved to another group re-stamps
 * its rows in the year files through YearRestamp, whose transactions open before the masters' and
 * commit before it. An account deletion probes the masters and the year files for uses twice: once
 * with no lock held, and again while holding every year file's transaction and the masters'.
 * Messages found under those locks are kept in a Say callable and shown after the rollback.
 */
#include "accounts/AccountEngine.h"

#include "platform/db/Keys.h"

#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/context/YearFiles.h"
#include "platform/db/Keys.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/db/Stamp.h"
#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

#include <QFileInfo>
#include <cmath>
#include <functional>
#include <memory>

namespace acc {

namespace {

const QString kValidation = QStringLiteral("Validation message");
const QString kDeletion = QStringLiteral("Deletion Message");
// Shown when a probe finds the account in use but has no document to name: a masters definition or
// rate, SPOrd, Book1, or the InUse case of DeleteAccount.
const QString kGeneralInUse =
    QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete");

// A function-local static, so it exists on first use; SetEditDeleteGuard replaces it and
// AllowEditDelete calls it. It starts empty.
EditDeleteGuard& guardHook()
{
    static EditDeleteGuard g;
    return g;
}

// Dereferences Ctx().cnMst without a check, and every masters query in this file goes through it,
// so the masters connection must be open before any of these functions runs.
db::Connection& mst() { return *Ctx().cnMst; }

// Every validation refusal goes through here; the title defaults to kValidation unless a caller
// passes its own.
void info(const QString& text, const QString& title = kValidation) { MsgBox(text, vb::Information, title); }

// Used for any db::Error from a save or deletion; apart from a lock conflict, the error's own
// message is appended under the fixed text.
void saveFailed(const db::Error& e)
{
    // Another instance holds the lock: rolled back, the window keeps what
    // was typed and the person saves again later.
    if (db::ReportLockConflict(e)) return;
    MsgBox(QStringLiteral("The record could not be saved. Nothing has been changed.") + QStringLiteral("\r\n") + e.message(),
           vb::Critical, QStringLiteral("Information message"));
}

// Runs on the given connection, which is the one whose transaction is open, and is true when the
// query yields at least one row.
bool exists(db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Recordset rs = cn.Query(sql, p);
    return !rs.eof();
}

// What an edit or deletion says when the master changed or went since the
// window showed it (the save has rolled back; nothing is written).
void sayChanged(const QString& what, bool deleting)
{
    // The shared changed-meanwhile wording, followed by an ending that depends on whether a
    // deletion or a save was refused.
    MsgBox(db::ChangedMeanwhileText(what) + (deleting ? QStringLiteral(" It was not deleted: please open it again.")
                                                      : QStringLiteral(" Nothing was saved: please open it again.")),
           vb::Exclamation, QStringLiteral("Informative message"));
}
// A group or account deleted since the window showed it, in the windows'
// own words: a save says what a search that found no row says; a deletion
// says what the group or the account window says of a row gone.
void sayGone()
{
    MsgBox(QStringLiteral("Some body else might have deleted this record.") + QStringLiteral("\r\n") +
           QStringLiteral("Please search once again"));
}
// Used only by DeleteGroup when the group's stamp comes back empty.
void sayGroupGoneOnDelete()
{
    MsgBox(QStringLiteral("Some body else has deleted this record.") + QStringLiteral("\r\n") + QStringLiteral("Please search again."));
}
// Used only by DeleteAccount when the account's stamp comes back empty.
void sayAccountGoneOnDelete()
{
    MsgBox(QStringLiteral("Current record is deleted.") + QStringLiteral("\r\n") + QStringLiteral("Please search again."));
}
// Names the group by its trimmed name, or by id when the name is blank; for example id 42 with
// name "  " gives "(group 42)".
QString groupGoneText(const QString& name, long long id)
{
    const QString which = name.trimmed().isEmpty() ? QStringLiteral("(group %1)").arg(id) : name.trimmed();
    return QStringLiteral("Can't save. The group ") + which +
           QStringLiteral(" of this account is no longer in the masters: it was deleted meanwhile, in another window or "
                          "by another user. Nothing has been saved.");
}

// Shown when a year-file walk reports a file missing; both the re-stamp and the usage probe refuse
// in that case.
void fileNotFound(const QString& dbName)
{
    MsgBox(QStringLiteral("File ") + dbName + QStringLiteral(" not found"), vb::Critical, QStringLiteral("validation Message"));
}

// Whole numbers print without decimals, so 15.0 gives "15"; any other value, such as 15.5 or a
// text, goes through toString().
QString numberText(const db::Value& v)
{
    if (v.isNumber()) {
        double d = v.toDouble();
        if (d == std::floor(d)) return QString::number(static_cast<long long>(d));
    }
    return v.toString();
}

// The statements that give an account's rows of a year file its new group.
const std::vector<QString>& restampStatements()
{
    // Nine statements, each bound as {groupId, actId}, so the first "?" is always the new group.
    // SP and SPOrd appear twice because both of their account columns carry a group.
    static const std::vector<QString> s = {
        QStringLiteral("Update AgA1 set GrpId = ? where ActId = ?"),
        QStringLiteral("Update AgA2 set GrpId = ? where ActId = ?"),
        QStringLiteral("Update File1 set GrpId = ? where ActId = ?"),
        QStringLiteral("Update File2 set GrpId = ? where ActId = ?"),
        QStringLiteral("Update OpBal set ActGrpId = ? where ActId = ?"),
        QStringLiteral("Update SP set Grp1Id = ? where Act1Id = ?"),
        QStringLiteral("Update SP set Grp2Id = ? where Act2Id = ?"),
        QStringLiteral("Update SPOrd set GrpId = ? where ActId = ?"),
        QStringLiteral("Update SPOrd set Grp2Id = ? where Act2Id = ?"),
    };
    return s;
}

// The re-stamp of one account over every year file: all files are changed
// inside their own open transactions first (every write lock taken), then
// Commit() ends them one by one. The caller commits the masters file last:
// should a commit fail half-way, the files already committed hold the new
// group, the masters file still holds the old one, and saving the account
// again re-stamps every file (the statements only set the new group).
class YearRestamp {
public:
    // Walks the year files of Ctx().NewId. For each one it opens a transaction, records the
    // connection and runs every re-stamp statement; returning true continues the walk. On a
    // missing file or any db::Error, every file opened so far is rolled back before the message,
    // and false is returned.
    bool Prepare(long long actId, long long groupId)
    {
        ctx::YearFile missing;
        try {
            const ctx::YearWalk walk = ctx::ForEachYearFile(Ctx().NewId, [&](const ctx::YearFile& y, const db::ConnPtr& cn) {
                cn->BeginTrans();
                // Recorded before the statements run, so that if one of them throws, this file's
                // open transaction is still reached by Rollback.
                open_.push_back({cn, y.dbName});
                for (const QString& sql : restampStatements()) cn->Execute(sql, {groupId, actId});
                return true;
            }, &missing);
            // A missing year file refuses the whole save: a group changed in only some years would
            // leave the files disagreeing.
            if (walk == ctx::YearWalk::Missing) {
                Rollback();
                fileNotFound(missing.dbName);
                return false;
            }
        } catch (const db::Error& e) {
            Rollback();
            // A lock conflict is reported by db::ReportLockConflict itself. Any other error names
            // missing.dbName when the walk filled it, and the year list otherwise.
            if (!db::ReportLockConflict(e))
                MsgBox(QStringLiteral("The group of this account could not be changed in the year file ") +
                           (missing.dbName.isEmpty() ? QStringLiteral("list (KVSYSDB.MDB)") : missing.dbName) +
                           QStringLiteral(", so nothing has been saved.") + QStringLiteral("\r\n") + e.message(),
                       vb::Critical, kValidation);
            return false;
        }
        return true;
    }

    // Commits every prepared file; the names of those committed and of those
    // left unchanged are kept for the message. False when any failed.
    bool Commit()
    {
        // Once one commit fails, every later file is rolled back rather than committed, and is
        // listed as not done. For example, with files A, B and C where B fails: done_ is {A},
        // notDone_ is {B, C}, and why_ holds B's error.
        bool ok = true;
        for (auto& f : open_) {
            if (!ok) {
                if (f.cn->InTrans()) f.cn->RollbackTrans();
                notDone_ << f.dbName;
                continue;
            }
            try {
                f.cn->CommitTrans();
                done_ << f.dbName;
            } catch (const db::Error& e) {
                ok = false;
                notDone_ << f.dbName;
                why_ = e.message();
            }
        }
        // Cleared so that the destructor's Rollback has nothing left to touch after a commit pass.
        open_.clear();
        return ok;
    }

    // Errors are swallowed so that every file gets its rollback attempt even if an earlier one
    // throws.
    void Rollback()
    {
        for (auto& f : open_) {
            try {
                if (f.cn->InTrans()) f.cn->RollbackTrans();
            } catch (const db::Error&) {
            }
        }
        open_.clear();
    }

    const QStringList& Done() const { return done_; }
    const QString& Why() const { return why_; }

    // The files that hold the change and those that do not; never "nothing
    // has been saved" once a file has committed.
    void ReportPartial(const QStringList& alsoNotDone, const QString& why) const
    {
        // The caller adds the files it could not commit itself, such as the masters file's name. A
        // non-empty why replaces the message kept from Commit.
        const QStringList notDone = notDone_ + alsoNotDone;
        MsgBox(QStringLiteral("The account has not been saved completely.") + QStringLiteral("\r\n") +
                   QStringLiteral("Its new group is saved in: ") + done_.join(QStringLiteral(", ")) + QStringLiteral("\r\n") +
                   QStringLiteral("It is not saved in: ") + notDone.join(QStringLiteral(", ")) + QStringLiteral("\r\n") +
                   QStringLiteral("Please save the account again to finish the change.") + QStringLiteral("\r\n") +
                   (why.isEmpty() ? why_ : why),
               vb::Critical, kValidation);
    }

    // On an early return or an exception, any year-file transaction still open is rolled back;
    // after Commit, open_ is empty and nothing happens.
    ~YearRestamp() { Rollback(); }

private:
    // The connection is held for as long as its transaction stays open; dbName is only used in the
    // messages.
    struct Open { db::ConnPtr cn; QString dbName; };
    // The files whose transactions are open, in walk order; filled by Prepare and emptied by
    // Commit and Rollback.
    std::vector<Open> open_;
    // Filled by Commit only; read through Done() and ReportPartial.
    QStringList done_, notDone_;
    // The message of the first commit that failed.
    QString why_;
};

} // namespace

// ---------------------------------------------------------------- hooks

void SetEditDeleteGuard(EditDeleteGuard guard) { guardHook() = std::move(guard); }

// The guard is called with the user and an invalid QDate.
bool AllowEditDelete(int userId)
{
    // With no guard installed (engine tests) every edit passes.
    return guardHook() ? guardHook()(userId, QDate()) : true;
}


// ---------------------------------------------------------------- types

const std::vector<GroupType>& GroupTypes()
{
    // The position in this list is the typeIndex of the group window: ValidateGroup checks it
    // against this size, and SaveGroup stores the code at that position in ActGrpType.
    static const std::vector<GroupType> t = {
        {QStringLiteral("Asset"), QStringLiteral("ASST")},     {QStringLiteral("Liability"), QStringLiteral("LIAB")},
        {QStringLiteral("Income"), QStringLiteral("INCO")},    {QStringLiteral("Expence"), QStringLiteral("EXPN")},
        {QStringLiteral("Sales"), QStringLiteral("SALE")},     {QStringLiteral("Purchase"), QStringLiteral("PURC")},
        {QStringLiteral("Cash"), QStringLiteral("CASH")},      {QStringLiteral("Bank"), QStringLiteral("BANK")},
        {QStringLiteral("Employee"), QStringLiteral("EMPY")},  {QStringLiteral("Customer"), QStringLiteral("CUST")},
        {QStringLiteral("Supplier"), QStringLiteral("SUPL")},
    };
    return t;
}

// The code is trimmed and upper-cased before comparing, so " cash " gives 6; an unknown code gives
// -1.
int GroupTypeIndex(const QString& code)
{
    const auto& t = GroupTypes();
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        if (t[i].code == code.trimmed().toUpper()) return i;
    return -1;
}

// Compares the code exactly, with no trimming or case change, against three of the codes in
// GroupTypes.
bool GroupTakesDetails(const QString& type)
{
    return type == QLatin1String("ASST") || type == QLatin1String("LIAB") || type == QLatin1String("EMPY");
}

// ---------------------------------------------------------------- groups

// The id proposed for a new group or account: handed out only by its save.
long long NextGroupId()
{
    // Ids up to kLastFixedId are reserved, so a peeked key at or below it becomes kLastFixedId +
    // 1. After an error, 0 is returned once the library message has been shown.
    long long id = 0;
    try {
        id = db::PeekKey(mst(), QStringLiteral("ActGrpMst"), QStringLiteral("ActGrpId"));
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetNextId, e);
        return 0;
    }
    return id <= kLastFixedId ? kLastFixedId + 1 : id;
}

// Returns nullopt both for a missing group and after a shown error. The stamp is read after the
// recordset closes, and it is what SaveGroup and DeleteGroup later compare.
std::optional<Group> LoadGroup(long long id)
{
    try {
        db::Recordset rs = mst().Query(
            QStringLiteral("Select ActGrpId, ActGrpName, ActGrpCode, ActGrpType, ActGrpExt from ActGrpMst where ActGrpId = ?"), {id});
        if (rs.eof()) return std::nullopt;
        // The last member is left empty here and filled with the stamp just below.
        Group g{rs["ActGrpId"].toLongLong(), rs["ActGrpName"].toString(), rs["ActGrpCode"].toString(),
                rs["ActGrpType"].toString(), rs["ActGrpExt"].toString(), QString()};
        rs.Close();
        g.stamp = GroupStamp(mst(), id);
        return g;
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
        return std::nullopt;
    }
}

// Only groups of the current company, ordered by name without regard to case, with names trimmed.
// After an error, the rows read so far are returned.
std::vector<ListRow> ListGroups()
{
    std::vector<ListRow> rows;
    try {
        db::Recordset rs = mst().Query(
            QStringLiteral("select ActGrpId, ActGrpName, ActGrpCode from ActGrpMst where NewId = ? order by upper(ActGrpName)"), {Ctx().NewId});
        while (rs.next())
            rows.push_back({rs["ActGrpName"].toString().trimmed(), rs["ActGrpCode"].toString(), rs["ActGrpId"].toLongLong()});
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return rows;
}

// Checks run in order and the first failure decides the focus. Names and codes are compared
// trimmed and case-insensitively, so "Sundry " matches "sundry". Excluding the group's own id lets
// it keep its own name and code.
Field ValidateGroup(long long id, const QString& name, const QString& code, int typeIndex)
{
    if (name.trimmed().isEmpty()) {
        info(QStringLiteral("Please enter Account group name"));
        return Field::Name;
    }
    if (RecExists(mst(), QStringLiteral("select ActGrpName from ActGrpMst where upper(trim(ActGrpName)) = upper(trim(?)) "
                                        "And NewId = ? And ActGrpId <> ?"),
                  {name, Ctx().NewId, id})) {
        info(QStringLiteral("This group name already exists."));
        return Field::Name;
    }
    if (RecExists(mst(), QStringLiteral("select ActGrpName from ActGrpMst where upper(trim(ActGrpCode)) = upper(trim(?)) "
                                        "And NewId = ? And ActGrpId <> ?"),
                  {code, Ctx().NewId, id})) {
        info(QStringLiteral("This group Code already exists."));
        // A clashing code returns Field::Name, the same focus as a clashing name.
        return Field::Name;
    }
    if (typeIndex < 0 || typeIndex >= static_cast<int>(GroupTypes().size())) {
        info(QStringLiteral("Please select the Group Type."), QStringLiteral("validation message"));
        return Field::Type;
    }
    return Field::None;
}

// An empty stamp is how every caller tells that the group row is gone.
QString GroupStamp(db::Connection& cn, long long id)
{
    return db::RowsStamp(cn, QStringLiteral("SELECT * FROM ActGrpMst WHERE ActGrpId = ?"), {id});
}

// Under one masters transaction: for an edit, the stamp check; for a new group, the key is taken;
// then validation, then insert or update, then commit. Any db::Error ends in saveFailed with
// out.saved false.
SaveOutcome SaveGroup(const GroupInput& in, bool isNew)
{
    SaveOutcome out;
    db::Connection& cn = mst();
    try {
        db::Transaction tx(cn);
        if (!isNew) {
            // The group as stored now, under the masters' write lock, must
            // be the one the window showed.
            const QString now = GroupStamp(cn, in.id);
            // A vanished group sets clearWindow; a changed group keeps the window, so the person
            // can open it again.
            if (now.isEmpty() || !in.shownStamp.Matches(now)) {
                tx.Rollback();
                if (now.isEmpty()) sayGone();
                else sayChanged(QStringLiteral("group"), false);
                out.id = in.id;
                out.clearWindow = now.isEmpty();
                return out;
            }
        }
        long long id = in.id;
        bool retaken = false;
        if (isNew) {
            // The key is handed out here: the one proposed unless another
            // user took it (or a later one) meanwhile.
            id = db::NextKeyAtLeast(cn, QStringLiteral("ActGrpMst"), QStringLiteral("ActGrpId"), std::max<long long>(in.id, kLastFixedId + 1));
            retaken = id != in.id;
        }
        out.id = id;
        out.focus = ValidateGroup(id, in.name, in.code, in.typeIndex);
        if (out.focus != Field::None) {
            // A refusal after the key moved sets clearWindow, so the window does not keep showing
            // a key the save did not hand out.
            out.clearWindow = retaken;
            return out;
        }
        // Indexing is in range only because ValidateGroup has just rejected any typeIndex outside
        // GroupTypes.
        const QString type = GroupTypes()[in.typeIndex].code;
        const QString flag = in.trading ? QStringLiteral("1") : QStringLiteral("0");
        if (isNew) {
            cn.Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, OldId, NewId, ActGrpExt) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {id, in.name, type, in.code, Ctx().OldId, Ctx().NewId, flag});
        } else {
            db::Recordset rs = cn.Query(QStringLiteral("select ActGrpExt from ActGrpMst where ActGrpId = ?"), {id});
            // The group can still vanish between the stamp check and this read, so it is tested
            // again.
            if (rs.eof()) {
                rs.Close();
                sayGone();
                out.clearWindow = true;
                return out;
            }
            // Only the first character of ActGrpExt carries the trading flag; the rest is kept.
            // For example, a stored "0AB" saved as trading becomes "1AB", and an empty stored
            // value becomes "1".
            const QString ext = flag + rs["ActGrpExt"].toString().mid(1);
            rs.Close();
            cn.Execute(QStringLiteral("UPDATE ActGrpMst SET ActGrpName = ?, ActGrpType = ?, ActGrpCode = ?, OldId = ?, NewId = ?, "
                                      "ActGrpExt = ? WHERE ActGrpId = ?"),
                       {in.name, type, in.code, Ctx().OldId, Ctx().NewId, ext, id});
        }
        tx.Commit();
        out.saved = true;
    } catch (const db::Error& e) {
        saveFailed(e);
        out.saved = false;
    }
    return out;
}

bool DeleteGroup(long long id, const db::Shown& shown)
{
    // The first test has no lock and gives the quick refusal before the confirmation box; the test
    // under the transaction below is the one that decides.
    if (RecExists(mst(), QStringLiteral("Select ActId from ActMst where ActGrpId = ?"), {id})) {
        info(QStringLiteral("There are some accounts under this group, therefore it can not be deleted."));
        return false;
    }
    // Reserved groups may still be edited through SaveGroup; only their deletion is refused here.
    if (id <= kLastFixedId) {
        info(QStringLiteral("Upto 30 are reserved groups names, these can be edited but can not be delete."), QStringLiteral("Information"));
        return false;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete?"), vb::YesNo | vb::Question | vb::DefaultButton2,
               QStringLiteral("Warning")) != vb::Yes)
        return false;
    try {
        db::Transaction tx(mst());
        // The accounts test again inside the transaction: an account added
        // since keeps its group.
        if (exists(mst(), QStringLiteral("Select ActId from ActMst where ActGrpId = ?"), {id})) {
            tx.Rollback();
            info(QStringLiteral("There are some accounts under this group, therefore it can not be deleted."));
            return false;
        }
        // ... and the group must be the one the window showed.
        const QString now = GroupStamp(mst(), id);
        if (now.isEmpty()) {
            tx.Rollback();
            sayGroupGoneOnDelete();
            // Returns true, as for a deletion, when the group is already gone, so the caller
            // clears its window as it would after deleting.
            return true;
        }
        if (!shown.Matches(now)) {
            tx.Rollback();
            sayChanged(QStringLiteral("group"), true);
            return false;
        }
        mst().Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = ?"), {id});
        tx.Commit();
    } catch (const db::Error& e) {
        saveFailed(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- accounts

const std::vector<DetailField>& DetailFields()
{
    // The order here is the index order of Account::details and AccountInput::details, up to
    // kDetailCount. SaveAccount cuts each detail to storeLength before storing it in column.
    static const std::vector<DetailField> f = {
        {QStringLiteral("TxtAdd1"), QStringLiteral("MAdd1"), 50, 100},
        {QStringLiteral("TxtAdd2"), QStringLiteral("MAdd2"), 50, 100},
        {QStringLiteral("TxtAdd3"), QStringLiteral("MAdd3"), 100, 100},
        {QStringLiteral("TxtCity"), QStringLiteral("MCity"), 50, 30},
        {QStringLiteral("TxtPin"), QStringLiteral("MPin"), 10, 10},
        {QStringLiteral("TxtState"), QStringLiteral("MState"), 50, 50},
        {QStringLiteral("TxtCountry"), QStringLiteral("MCountry"), 50, 50},
        {QStringLiteral("TxtPhoneR"), QStringLiteral("MPhoneR"), 30, 30},
        {QStringLiteral("TxtPhoneO"), QStringLiteral("MPhoneO"), 30, 30},
        {QStringLiteral("TxtMobile"), QStringLiteral("MMobile"), 15, 50},
        {QStringLiteral("TxtEmail"), QStringLiteral("MEmail"), 50, 50},
        {QStringLiteral("TxtMURL"), QStringLiteral("MURL"), 50, 50},
        {QStringLiteral("TxtCSTNo"), QStringLiteral("CSTNo"), 50, 50},
        {QStringLiteral("TxtBSTNo"), QStringLiteral("BSTNo"), 50, 50},
        {QStringLiteral("TxtExRegNo"), QStringLiteral("ExRegNo"), 20, 50},
        {QStringLiteral("TxtEccNo"), QStringLiteral("EccNo"), 20, 50},
        {QStringLiteral("TxtExRng"), QStringLiteral("ExRng"), 30, 50},
        {QStringLiteral("TxtExDiv"), QStringLiteral("ExDiv"), 30, 50},
        {QStringLiteral("TxtExCom"), QStringLiteral("ExCom"), 30, 50},
    };
    return f;
}

const QStringList& DealerTypes()
{
    static const QStringList t = {QStringLiteral("Manufacturer"), QStringLiteral("Importer"), QStringLiteral("Supplier"),
                                  QStringLiteral("None")};
    return t;
}

// Same reservation rule as NextGroupId, applied to ActMst's ActId.
long long NextAccountId()
{
    long long id = 0;
    try {
        id = db::PeekKey(mst(), QStringLiteral("ActMst"), QStringLiteral("ActId"));
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetNextId, e);
        return 0;
    }
    return id <= kLastFixedId ? kLastFixedId + 1 : id;
}

QString GroupTypeOf(long long groupId)
{
    return GetValue(mst(), QStringLiteral("select ActGrpType from ActGrpMst where ActGrpId = ?"), {groupId}).toString();
}

QString GroupNameOf(long long groupId)
{
    return GetValue(mst(), QStringLiteral("Select ActGrpName from ActGrpMst where ActGrpId = ?"), {groupId}).toString();
}

// ActMst is read in an inner scope, so its recordset ends before the other queries run. The
// details stay as they were when there is no ActDet row, and an MType outside 1..4 becomes 0.
std::optional<Account> LoadAccount(long long id)
{
    try {
        Account a;
        {
            db::Recordset rs = mst().Query(
                QStringLiteral("Select ActId, ActName, ActUsrCode1, ActGrpId, Mstts from ActMst where ActId = ?"), {id});
            if (rs.eof()) return std::nullopt;
            a.id = rs["ActId"].toLongLong();
            a.name = rs["ActName"].toString();
            a.code = rs["ActUsrCode1"].toString();
            a.groupId = rs["ActGrpId"].toLongLong();
            a.mstts = rs["Mstts"].toInt();
        }
        a.groupName = GroupNameOf(a.groupId);
        // Both credit-limit values come from the same ActLimit row, by ActId.
        a.crAmt = GetValue(mst(), QStringLiteral("Select ActLimitDr From ActLimit Where ActId = ?"), {id}).toDouble();
        a.crDays = GetValue(mst(), QStringLiteral("Select ActLimitDays From ActLimit Where ActId = ?"), {id}).toDouble();
        db::Recordset rs = mst().Query(QStringLiteral("Select * from ActDet where ActId = ?"), {id});
        if (!rs.eof()) {
            const auto& f = DetailFields();
            for (int i = 0; i < kDetailCount; ++i) a.details[i] = rs[f[i].column].toString();
            const int t = rs["MType"].toInt();
            a.mType = (t >= 1 && t <= 4) ? t : 0;
        }
        rs.Close();
        a.stamp = AccountStamp(mst(), id);
        return a;
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
        return std::nullopt;
    }
}

// Accounts with ActGrpId 0 are left out; otherwise this works the same way as ListGroups.
std::vector<ListRow> ListAccounts()
{
    std::vector<ListRow> rows;
    try {
        db::Recordset rs = mst().Query(QStringLiteral("select ActId, ActName, ActUsrCode1 from ActMst where NewId = ? "
                                                      "And ActGrpId <> 0 order by upper(ActName)"),
                                       {Ctx().NewId});
        while (rs.next())
            rows.push_back({rs["ActName"].toString().trimmed(), rs["ActUsrCode1"].toString(), rs["ActId"].toLongLong()});
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return rows;
}

// Unlike groups, a blank code is never tested for duplicates, so any number of accounts may have
// no code. A group id of 0 or less is refused before the duplicate queries run.
Field ValidateAccount(long long id, const QString& name, const QString& code, long long groupId)
{
    if (name.trimmed().isEmpty()) {
        info(QStringLiteral("Please enter Account name"));
        return Field::Name;
    }
    if (groupId <= 0) {
        info(QStringLiteral("Please select account group."));
        return Field::Group;
    }
    if (RecExists(mst(), QStringLiteral("select ActName from ActMst where upper(trim(ActName)) = upper(trim(?)) "
                                        "And NewId = ? and ActId <> ?"),
                  {name, Ctx().NewId, id})) {
        info(QStringLiteral("This account name already exists."));
        return Field::Name;
    }
    if (!code.trimmed().isEmpty() &&
        RecExists(mst(), QStringLiteral("select ActUsrCode1 from ActMst where upper(trim(ActUsrCode1)) = upper(trim(?)) "
                                        "And NewId = ? and ActId <> ?"),
                  {code, Ctx().NewId, id})) {
        info(QStringLiteral("This code already exists."));
        return Field::Code;
    }
    return Field::None;
}

// Four part stamps joined by '.'. The ActLimit and ActExt rows are ordered by their ids, so the
// stamp does not depend on row order. With no ActMst row the result is empty, which callers read
// as "gone".
QString AccountStamp(db::Connection& cn, long long id)
{
    const QString head = db::RowsStamp(cn, QStringLiteral("SELECT * FROM ActMst WHERE ActId = ?"), {id});
    if (head.isEmpty()) return {};
    return head + QLatin1Char('.') + db::RowsStamp(cn, QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {id}) +
           QLatin1Char('.') + db::RowsStamp(cn, QStringLiteral("SELECT * FROM ActLimit WHERE ActId = ? ORDER BY ActLimitId"), {id}) +
           QLatin1Char('.') + db::RowsStamp(cn, QStringLiteral("SELECT * FROM ActExt WHERE ActId = ? ORDER BY ActExtId"), {id});
}

// Covers every partner's id, name and concatenated CapShare in the current company, so a change to
// any partner's share or name makes the stamp differ.
QString SharesStamp(db::Connection& cn)
{
    return db::RowsStamp(cn,
                         QStringLiteral("SELECT ActMst.ActId, ActMst.ActName, (SELECT group_concat(CapShare) FROM ActExt "
                                        "WHERE ActExt.ActId = ActMst.ActId) FROM ActMst WHERE ActMst.ActGrpId = ? AND "
                                        "ActMst.NewId = ? ORDER BY ActMst.ActId"),
                         {kCapitalGroupId, Ctx().NewId});
}

// Runs at most two passes, each with its own re-stamp and masters transaction, in this order: year
// files first, then the masters. Within a pass the order is: stamp, group and share checks, key,
// validation, then the writes to ActMst, ActLimit, shares and ActDet, then the year-file commits,
// then the masters commit.
SaveOutcome SaveAccount(const AccountInput& in, bool isNew, const ProfitShareWindow& shares)
{
    SaveOutcome out;
    db::Connection& cn = mst();
    const int newId = Ctx().NewId;

    // A partner: the share window is answered before the transaction opens
    // (a person may take minutes over it); what it gives is written below.
    std::optional<std::vector<Share>> newShares;
    QString sharesShown;
    // Validation comes before the share window, so the window is never shown for an entry that
    // would be refused. The shares' stamp is taken before the window opens, so that edits made by
    // others while it is open can be detected.
    if (in.groupId == kCapitalGroupId && shares) {
        out.focus = ValidateAccount(in.id, in.name, in.code, in.groupId);
        if (out.focus != Field::None) return out;
        try {
            sharesShown = SharesStamp(cn);
        } catch (const db::Error& e) {
            saveFailed(e);
            return out;
        }
        newShares = shares(SharesFor(in));
    }

    // A moved account re-stamps every year file. Every save takes the year
    // files' write locks before the masters', so the re-stamp's are taken
    // first; the group read here is read again under the locks, and should
    // another user have moved the account meanwhile the save starts over
    // with the locks it then needs.
    bool moving = !isNew && GetValue(cn, QStringLiteral("Select ActGrpId From ActMst Where ActId = ?"), {in.id}).toLongLong() != in.groupId;
    // The only continue also sets moving, so the second pass can never continue again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // Declared inside the loop, so its destructor rolls back its year-file transactions
            // when the pass ends by continue, by an early return or by an exception.
            YearRestamp restamp;
            if (moving && !restamp.Prepare(in.id, in.groupId)) return out;
            // Opened after Prepare, so the year files' write locks are always taken before the
            // masters'.
            db::Transaction tx(cn);
            // Refusals found under the masters' write lock: everything rolls
            // back (the year files too) before the message is shown.
            auto refuse = [&](const std::function<void()>& say) {
                tx.Rollback();
                restamp.Rollback();
                say();
                return out;
            };
            if (!isNew) {
                const QString now = AccountStamp(cn, in.id);
                if (now.isEmpty()) {
                    out.clearWindow = true;
                    return refuse([] { sayGone(); });
                }
                if (!in.shownStamp.Matches(now))
                    return refuse([] { sayChanged(QStringLiteral("account"), false); });
            }
            // The group named must still be in the masters.
            if (in.groupId > 0 && !exists(cn, QStringLiteral("select ActGrpId from ActGrpMst where ActGrpId = ?"), {in.groupId})) {
                out.focus = Field::Group;
                const QString text = groupGoneText(in.groupName, in.groupId);
                return refuse([text] { MsgBox(text, vb::Exclamation, QStringLiteral("Informative message")); });
            }
            // The shares the share window showed must still be the stored ones.
            if (newShares && SharesStamp(cn) != sharesShown)
                return refuse([] { sayChanged(QStringLiteral("list of profit shares"), false); });
            long long id = in.id;
            bool retaken = false;
            if (isNew) {
                id = db::NextKeyAtLeast(cn, QStringLiteral("ActMst"), QStringLiteral("ActId"), std::max<long long>(in.id, kLastFixedId + 1));
                retaken = id != in.id;
            }
            out.id = id;
            out.focus = ValidateAccount(id, in.name, in.code, in.groupId);
            if (out.focus != Field::None) {
                out.clearWindow = retaken;
                return out;
            }

            // The group the account has now: its rows in the year files carry it.
            const long long storedGroup =
                isNew ? 0 : GetValue(cn, QStringLiteral("Select ActGrpId From ActMst Where ActId = ?"), {id}).toLongLong();
            if (!isNew && storedGroup != in.groupId && !moving) {
                moving = true;   // moved meanwhile: start again, the year files first
                continue;
            }
            if (isNew) {
                cn.Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewId, OldId, ActType, ActUsrCode1, "
                                          "ActUsrCode2, Mstts) VALUES (?, ?, ?, ?, ?, '', ?, 0, ?)"),
                           {id, in.name, in.groupId, newId, Ctx().OldId, in.code, in.mstts});
            } else if (cn.Execute(QStringLiteral("UPDATE ActMst SET ActName = ?, ActGrpId = ?, NewId = ?, OldId = ?, ActType = '', "
                                                 "ActUsrCode1 = ?, ActUsrCode2 = 0, Mstts = ? WHERE ActId = ?"),
                                  {in.name, in.groupId, newId, Ctx().OldId, in.code, in.mstts, id}) == 0) {
                sayGone();
                out.clearWindow = true;
                return out;
            }

            // Credit limit.
            db::Value limitId = GetValue(cn, QStringLiteral("Select ActLimitId From ActLimit Where ActId = ?"), {id});
            if (limitId.toString().isEmpty()) {
                long long next = GetNextId(cn, QStringLiteral("Select Max(ActLimitId) From ActLimit"));
                cn.Execute(QStringLiteral("INSERT INTO ActLimit (ActLimitId, NewId, ActLimitDr, ActLimitDays, ActLimitExt1, ActLimitExt2, ActId) "
                                          "VALUES (?, ?, ?, ?, 0, ' ', ?)"),
                           {next, newId, in.crAmt, in.crDays, id});
            } else {
                cn.Execute(QStringLiteral("UPDATE ActLimit SET NewId = ?, ActLimitDr = ?, ActLimitDays = ?, ActLimitExt1 = 0, "
                                          "ActLimitExt2 = ' ' WHERE ActLimitId = ?"),
                           {newId, in.crAmt, in.crDays, limitId.toLongLong()});
            }

            // A partner: the shares of all partners are settled inside this save.
            if (in.groupId == kCapitalGroupId) {
                if (newShares) {
                    std::vector<Share> adjusted = *newShares;
                    for (Share& s : adjusted)
                        if (s.actId == in.id) s.actId = id;   // the id was taken meanwhile: the share follows the account
                    SaveShares(adjusted);
                }
                // Returns before any commit with out.saved still false, so restamp's destructor
                // rolls back any year files prepared in this pass.
                if (!StoredSharesComplete()) {
                    info(QStringLiteral("Please make total of all profit share as 100"));
                    return out;
                }
            }

            // Address and tax details: a row only while some detail is filled in.
            bool any = false;
            // Stays false only when every detail is blank after trimming.
            for (const QString& d : in.details) any = any || !d.trimmed().isEmpty();
            if (any) {
                const auto& f = DetailFields();
                if (!exists(cn, QStringLiteral("select ActId from ActDet where ActId = ?"), {id}))
                    cn.Execute(QStringLiteral("INSERT INTO ActDet (ActId, MCityId, MStateId, MCountryId, MPhoneO1, MPhoneO2, MPhoneO3, "
                                              "MPhoneO4, MFax) VALUES (?, 0, 0, 0, '', '', '', '', '')"),
                               {id});
                // MName, MSirName and MWLL are always blanked. Each detail is cut to its
                // storeLength, and MType is written only when it is in 1..4; for example, an mType
                // of 0 leaves the stored value as it is.
                QStringList sets{QStringLiteral("MName = ''"), QStringLiteral("MSirName = ''"), QStringLiteral("MWLL = ''")};
                db::Params p;
                for (int i = 0; i < kDetailCount; ++i) {
                    sets << f[i].column + QStringLiteral(" = ?");
                    p.push_back(in.details[i].left(f[i].storeLength));
                }
                if (in.mType >= 1 && in.mType <= 4) {
                    sets << QStringLiteral("MType = ?");
                    p.push_back(in.mType);
                }
                p.push_back(id);
                cn.Execute(QStringLiteral("UPDATE ActDet SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ActId = ?"), p);
            } else {
                // With every detail blank, the ActDet row is removed rather than kept empty.
                cn.Execute(QStringLiteral("DELETE FROM ActDet WHERE ActId = ?"), {id});
            }

            // A moved account has taken its new group into every year file
            // (above, before the masters' lock); the masters file commits last
            // (see YearRestamp).
            if (!restamp.Commit()) {
                if (restamp.Done().isEmpty()) {
                    saveFailed(db::Error(0, restamp.Why()));
                } else {
                    restamp.ReportPartial({Ctx().strMstDb.section(QLatin1Char('/'), -1)}, QString());
                }
                return out;
            }
            try {
                tx.Commit();
            } catch (const db::Error& e) {
                // With no year file committed, the error is rethrown to the outer catch and
                // reported as a plain failure; otherwise the report says which year files already
                // hold the new group.
                if (restamp.Done().isEmpty()) throw;
                restamp.ReportPartial({Ctx().strMstDb.section(QLatin1Char('/'), -1)}, e.message());
                return out;
            }
            out.saved = true;
        } catch (const db::Error& e) {
            saveFailed(e);
            out.saved = false;
        }
        return out;
    }
    return out;
}

// Re-stamps the year files for one account without touching the masters; the messages follow the
// same rules as the commit step of SaveAccount.
bool RestampGroup(long long actId, long long newGroupId)
{
    YearRestamp r;
    if (!r.Prepare(actId, newGroupId)) return false;
    if (r.Commit()) return true;
    if (r.Done().isEmpty()) saveFailed(db::Error(0, r.Why()));
    else r.ReportPartial({}, QString());
    return false;
}

// The guard's refusal comes first; then ids up to kLastFixedId, which are reserved, are refused
// with a message.
bool MayEditAccount(long long id)
{
    if (!AllowEditDelete(Ctx().UserId)) return false;
    if (id <= kLastFixedId) {
        info(QStringLiteral("Upto 30 are reserved accounts, those cannot be edited or deleted."));
        return false;
    }
    return true;
}

namespace {

// What a usage probe found, shown by the caller once no lock is held.
using Say = std::function<void()>;

// Probes the masters first, then each year file, and stops at the first use it finds. Nothing is
// shown here: say receives the message, so callers holding locks can release them before showing
// it. Failed means a read error, and the account is then kept.
Usage probeUsage(long long id, Say& say)
{
    const int newId = Ctx().NewId;
    // Definitions and rates of the masters file.
    struct MasterProbe { QString sql; db::Params params; };
    const std::vector<MasterProbe> masterProbes = {
        {QStringLiteral("Select ActDef1Id from ActDef1 where NewId = ? And (SupActId = ? or ByDnActId = ?)"), {newId, id, id}},
        {QStringLiteral("Select ActDef2Id from ActDef2 where NewId = ? And (CrdActId1 = ? or CrdActId2 = ?)"), {newId, id, id}},
        {QStringLiteral("Select PrtyWRateId from PrtyWRate where ActId = ?"), {id}},
    };
    try {
        for (const MasterProbe& p : masterProbes) {
            if (exists(mst(), p.sql, p.params)) {
                say = [] { MsgBox(kGeneralInUse, vb::Critical, kDeletion); };
                return Usage::InUse;
            }
        }
    } catch (const db::Error& e) {
        say = [e] { ShowLibraryInfo(QString(), e); };
        return Usage::Failed;
    }

    // Probes of a year file. A probe with a document shows that document.
    struct Probe { QString sql; bool document; int fixedDocId; };
    const std::vector<Probe> probes = {
        {QStringLiteral("select DocId, DocPref, DocNo from SP where NewId = ? And OldId = ? And (Act1Id = ? or Act2Id = ? or CNTId = ?)"), true, 0},
        {QStringLiteral("select DocId, DocPref, DocNo from File1 where NewId = ? And OldId = ? And (ActId = ? or SManId = ?)"), true, 0},
        {QStringLiteral("select File1.DocId, File1.DocPref, File1.DocNo from File2, File1 where File1.File1Id = File2.File1Id "
                        "And File1.NewId = ? And File1.OldId = ? And (File2.ActId = ?)"), true, 0},
        {QStringLiteral("select File1.DocId, File1.DocPref, File1.DocNo from File3, File1 where File1.File1Id = File3.File1Id "
                        "And File1.NewId = ? And File1.OldId = ? And (File3.PersId = ?)"), true, 0},
        {QStringLiteral("select DocId, DocPrefix as DocPref, DocNo from SF1 where NewId = ? And OldId = ? And PartyId = ?"), true, 0},
        {QStringLiteral("select DocPref, DocNo from OpBal where NewId = ? And OldId = ? And ActId = ?"), true, -1},
        {QStringLiteral("select DocId, DocPref, DocNo from AgA1 where NewId = ? And OldId = ? And ActId = ?"), true, 0},
        {QStringLiteral("select DocId, DocPref, DocNo from AgA2 where NewId = ? And OldId = ? And ActId = ?"), true, 0},
        {QStringLiteral("select SPOrdId from SPOrd where NewId = ? And OldId = ? And (ActId = ? or Act2Id = ?)"), false, 0},
        {QStringLiteral("select ActId from Book1 where NewId = ? And OldId = ? And ActId = ?"), false, 0},
    };
    Usage found = Usage::NotInUse;
    ctx::YearFile missing;
    try {
        const ctx::YearWalk walk = ctx::ForEachYearFile(newId, [&](const ctx::YearFile& y, const db::ConnPtr& cn) {
            for (const Probe& p : probes) {
                db::Params params{newId, y.oldId};
                // Every year probe starts with NewId and OldId; each remaining "?" takes the
                // account id. For example, the SP probe has five, so its params are {newId, oldId,
                // id, id, id}.
                for (int i = 0, n = static_cast<int>(p.sql.count(QLatin1Char('?'))) - 2; i < n; ++i) params.push_back(id);
                db::Recordset rs = cn->Query(p.sql, params);
                if (rs.eof()) continue;
                if (p.document) {
                    // OpBal has no DocId column, so its probe carries the fixed -1, which is
                    // passed to GetDocType instead.
                    const int docId = p.fixedDocId ? p.fixedDocId : rs["DocId"].toInt();
                    const QString text = GetDocType(docId) + QStringLiteral(" prefix ") + rs["DocPref"].toString() +
                                         QStringLiteral(" number ") + numberText(rs["DocNo"]) +
                                         QStringLiteral(" contains this account in financial year ") + y.period() +
                                         QStringLiteral(" , therefore it can't be delete");
                    say = [text] { MsgBox(text, vb::Critical, kDeletion); };
                } else {
                    say = [] { MsgBox(kGeneralInUse, vb::Critical, kDeletion); };
                }
                found = Usage::InUse;
                // Returning false stops the walk, so later year files are not read.
                return false;
            }
            return true;
        }, &missing);
        // A missing year file counts as a use: without it the account cannot be shown to be
        // unused.
        if (walk == ctx::YearWalk::Missing) {
            say = [name = missing.dbName] { fileNotFound(name); };
            return Usage::InUse;
        }
    } catch (const db::Error& e) {
        // A year that cannot be read proves nothing: the account stays.
        say = [e] { ShowLibraryInfo(QString(), e); };
        return Usage::Failed;
    }
    return found;
}

} // namespace

// The public form of the probe, used when no lock is held: it shows the message itself and returns
// the result.
Usage AccountUsage(long long id)
{
    Say say;
    const Usage found = probeUsage(id, say);
    if (say) say();
    return found;
}

// Checks permission, probes the usage without locks and asks for confirmation. It then probes
// again under the locks of all year files and the masters, checks the stamp, and deletes the
// account with its ActExt, ActDet and ActLimit rows.
bool DeleteAccount(long long id, const db::Shown& shown)
{
    if (!MayEditAccount(id)) return false;
    switch (AccountUsage(id)) {
    case Usage::InUse:
        MsgBox(kGeneralInUse, vb::Critical, kDeletion);
        return false;
    case Usage::Failed:
        return false;
    case Usage::NotInUse:
        break;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete?"), vb::YesNo | vb::Question | vb::DefaultButton2,
               QStringLiteral("Warning")) != vb::Yes)
        return false;
    try {
        // The use is looked for again under every year file's write lock (in
        // year order, as every save takes them) and the masters': no
        // document naming the account can land between that look and the
        // deletion. What it finds is told once the locks are let go.
        std::vector<db::ConnPtr> years;
        // Each year-file transaction lives in held until held.clear() or the return. They are
        // never committed, since they only hold the write locks while the probe and the deletion
        // run.
        std::vector<std::unique_ptr<db::Transaction>> held;
        // The walk's result is not checked here; a missing year file shows up in probeUsage below,
        // which walks the files again.
        ctx::ForEachYearFile(Ctx().NewId, [&](const ctx::YearFile&, const db::ConnPtr& cn) {
            years.push_back(cn);
            held.push_back(std::make_unique<db::Transaction>(*cn));
            return true;
        });
        db::Transaction tx(mst());
        Say say;
        if (probeUsage(id, say) != Usage::NotInUse) {
            tx.Rollback();
            // Destroys the year files' transactions before the message is shown, so no lock is
            // held while it is on screen.
            held.clear();
            if (say) say();
            return false;
        }
        // The account must be the one the window showed.
        const QString now = AccountStamp(mst(), id);
        if (now.isEmpty() || !shown.Matches(now)) {
            tx.Rollback();
            held.clear();
            if (now.isEmpty()) sayAccountGoneOnDelete();
            else sayChanged(QStringLiteral("account"), true);
            // True when the account is already gone, so the caller clears its window as it would
            // after a deletion.
            return now.isEmpty();
        }
        mst().Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {id});
        // Its companions go with it, so that an account given this id later
        // starts clean.
        mst().Execute(QStringLiteral("DELETE FROM ActExt WHERE ActId = ?"), {id});
        mst().Execute(QStringLiteral("DELETE FROM ActDet WHERE ActId = ?"), {id});
        mst().Execute(QStringLiteral("DELETE FROM ActLimit WHERE ActId = ?"), {id});
        tx.Commit();
    } catch (const db::Error& e) {
        saveFailed(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- profit shares

std::vector<Share> LoadShares()
{
    // The partners of the current company in id order. Their shares are read one by one after the
    // list query, outside its try.
    std::vector<Share> out;
    try {
        db::Recordset rs = mst().Query(
            QStringLiteral("Select ActName, ActId From ActMst Where ActMst.ActGrpId = ? and ActMst.NewId = ? order by ActId"),
            {kCapitalGroupId, Ctx().NewId});
        while (rs.next()) out.push_back({rs["ActId"].toLongLong(), rs["ActName"].toString(), 0});
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    for (Share& s : out)
        s.share = GetValue(mst(), QStringLiteral("Select CapShare From ActExt Where ActId = ?"), {s.actId}).toDouble();
    return out;
}

// The current partners with the typed name put on the account being saved. An account not yet
// listed is appended with its stored share, then sorted by id; for example, partners 40 and 52
// with account 45 give 40, 45, 52.
std::vector<Share> SharesFor(const AccountInput& in)
{
    std::vector<Share> out = LoadShares();
    bool listed = false;
    for (Share& s : out) {
        if (s.actId != in.id) continue;
        s.name = in.name;
        listed = true;
    }
    if (!listed) {
        // A new partner, or an account that moves into the capital group.
        const double stored = GetValue(mst(), QStringLiteral("Select CapShare From ActExt Where ActId = ?"), {in.id}).toDouble();
        out.push_back({in.id, in.name, stored});
        std::stable_sort(out.begin(), out.end(), [](const Share& a, const Share& b) { return a.actId < b.actId; });
    }
    return out;
}

// For each share, the ActExt row of its account is updated, or inserted with the next ActExtId
// over the table's maximum. The loop runs inside a db::Transaction opened on the masters
// connection.
void SaveShares(const std::vector<Share>& shares)
{
    db::Connection& cn = mst();
    db::Transaction tx(cn);
    for (const Share& s : shares) {
        db::Value extId = GetValue(cn, QStringLiteral("Select ActExtId From ActExt where ActId = ?"), {s.actId});
        if (extId.toString().isEmpty()) {
            long long next = GetNextId(cn, QStringLiteral("Select Max(ActExtId) From ActExt"));
            cn.Execute(QStringLiteral("INSERT INTO ActExt (ActExtId, ActId, CapShare, Message, ActExtExt1, ActExtExt2, ActExtExt3, ActExtExt4) "
                                      "VALUES (?, ?, ?, '', 0, 0, '', '')"),
                       {next, s.actId, s.share});
        } else {
            cn.Execute(QStringLiteral("UPDATE ActExt SET ActId = ?, CapShare = ?, Message = '', ActExtExt1 = 0, ActExtExt2 = 0, "
                                      "ActExtExt3 = '', ActExtExt4 = '' WHERE ActExtId = ?"),
                       {s.actId, s.share, extId.toLongLong()});
        }
    }
    tx.Commit();
}

bool StoredSharesComplete()
{
    // COALESCE makes a company with no partner shares sum to 0, which fails the test below.
    db::Value total = GetValue(mst(), QStringLiteral("Select COALESCE(Sum(ActExt.CapShare), 0) From ActExt, ActMst "
                                                     "Where ActExt.ActId = ActMst.ActId And ActMst.ActGrpId = ? And ActMst.NewId = ?"),
                               {kCapitalGroupId, Ctx().NewId});
    // The rounded sum must be exactly 100; for example, 33.33 + 33.33 + 33.34 passes.
    return Round2(total.toDouble()) == 100.0;
}

} // namespace acc
