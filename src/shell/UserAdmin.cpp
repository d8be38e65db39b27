/*
 * Keeps the user records of UserMst in the users file, and the super user's and the company's
 * edit/delete passwords in the system database. Each change runs in a transaction that first
 * compares the window's stamp through shown::Check, so a refused save writes nothing. Passwords
 * are stored as HashPassword hashes and checked with VerifyPassword. SaveUser takes the system
 * database's transaction before the users file's and commits them in the reverse order.
 */
#include "shell/UserAdmin.h"

#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "shell/Passwords.h"

namespace users {

namespace {
QString column(Unique what)
{
    switch (what) {
    case Unique::Name: return QStringLiteral("UserName");
    case Unique::Code: return QStringLiteral("UserCode");
    case Unique::SName: return QStringLiteral("UserSName");
    case Unique::None: break;
    }
    // Unique::None maps to an empty column name, which Exists never reaches because it returns
    // before.
    return {};
}

bool verifyTypedOrTrimmed(const QString& typed, const QString& hash)
{
    if (VerifyPassword(typed, hash)) return true;
    const QString t = typed.trimmed();
    // The trimmed text is tried only when trimming changed it: typed " abc " matches a hash of "
    // abc " or of "abc".
    return t != typed && VerifyPassword(t, hash);
}
} // namespace

std::vector<User> ListUsers(db::Connection& sec, int newId)
{
    std::vector<User> out;
    db::Recordset rs = sec.Query(QStringLiteral("select UserId, UserName, UserSName, UserCode from UserMst where NewId = ? order by UserName"),
                                 {newId});
    while (rs.next())
        out.push_back({rs["UserId"].toLongLong(), rs["UserName"].toString(), rs["UserSName"].toString(), rs["UserCode"].toString()});
    return out;
}

std::optional<User> ReadUser(db::Connection& sec, long long userId)
{
    db::Recordset rs = sec.Query(QStringLiteral("select UserId, UserName, UserSName, UserCode from UserMst where UserId = ?"), {userId});
    if (rs.eof()) return std::nullopt;
    return User{rs["UserId"].toLongLong(), rs["UserName"].toString(), rs["UserSName"].toString(), rs["UserCode"].toString()};
}

// Selecting every column makes any change to the user's row, its password included, change the
// stamp.
shown::Rows UserRow(long long userId) { return {QStringLiteral("select * from UserMst where UserId = ?"), {userId}}; }
// This is the first row by rowid, the same row SetSuPassword updates.
shown::Rows SuRow() { return {QStringLiteral("select * from KVCompSettings where rowid = (select min(rowid) from KVCompSettings)"), {}}; }

bool Exists(db::Connection& sec, Unique what, const QString& value, long long exceptId)
{
    if (what == Unique::None) return false;
    // An empty name is still checked, so two empty names clash; an empty code or short name never
    // counts as a duplicate.
    if (what != Unique::Name && value.isEmpty()) return false;
    const QString col = column(what);
    // Values compare trimmed and upper-cased, so "Ann " matches "ann"; the user's own row is left
    // out through exceptId.
    db::Recordset rs = sec.Query(QStringLiteral("select %1 from UserMst where upper(trim(%1)) = upper(trim(?)) and UserId <> ?").arg(col),
                                 {value, exceptId});
    return !rs.eof();
}

SaveResult SaveUser(db::Connection& sec, int newId, const UserEntry& e, db::Connection* sys)
{
    SaveResult r;
    // The write locks in the one order: the system database, then the users file.
    std::optional<db::Transaction> company;
    if (sys) {
        company.emplace(*sys);
        shown::CompanyThere(*sys, newId);
    }
    db::Transaction tx(sec);
    if (e.UserId > 0) shown::Check(sec, UserRow(e.UserId), e.shownStamp, QStringLiteral("user"));
    // The first clash in the order name, code, short name is reported, with UserId left at its
    // default.
    for (Unique u : {Unique::Name, Unique::Code, Unique::SName}) {
        const QString v = u == Unique::Name ? e.UserName : u == Unique::Code ? e.UserCode : e.UserSName;
        if (Exists(sec, u, v, e.UserId)) {
            r.duplicate = u;
            return r;   // the guard rolls back
        }
    }
    long long id = e.UserId;
    if (id > 0) {
        // No row updated means the user was deleted after it was shown.
        if (sec.Execute(QStringLiteral("update UserMst set UserCode = ?, NewId = ?, UserName = ?, UserSName = ?, UserWinName = '' where UserId = ?"),
                        {e.UserCode, newId, e.UserName, e.UserSName, id}) != 1)
            throw shown::Refused(db::DeletedMeanwhileText());
    } else {
        id = GetNextId(sec, QStringLiteral("select max(UserId) from UserMst"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new user id could be read."));
        sec.Execute(QStringLiteral("insert into UserMst (UserId, UserCode, NewId, UserName, UserSName, UserWinName) values (?, ?, ?, ?, ?, '')"),
                    {id, e.UserCode, newId, e.UserName, e.UserSName});
    }
    // A new user always gets the typed password hashed; an existing user keeps its hash only when
    // KeepPassword is set.
    if (!e.KeepPassword || e.UserId <= 0)
        sec.Execute(QStringLiteral("update UserMst set UserPass = ? where UserId = ?"), {HashPassword(e.Password), id});
    tx.Commit();
    // The users file commits before the system database, whose lock is held until then.
    if (company) company->Commit();
    r.UserId = id;
    return r;
}

// A user may not delete itself, and ids of zero or below are refused.
bool MayDeleteUser(long long userId, int loggedInUserId) { return userId > 0 && userId != loggedInUserId; }

void DeleteUser(db::Connection& sec, int newId, long long userId, const db::Shown& shownStamp)
{
    db::Transaction tx(sec);
    // Passing deleting makes the refusal read as a failed delete; the user's rights rows go with
    // the user in the same transaction.
    shown::Check(sec, UserRow(userId), shownStamp, QStringLiteral("user"), true);
    sec.Execute(QStringLiteral("Delete from UserRights where UserId = ? and NewID = ?"), {userId, newId});
    sec.Execute(QStringLiteral("Delete from UserMst where UserId = ?"), {userId});
    tx.Commit();
}

bool UserPasswordMatches(db::Connection& sec, long long userId, const QString& typed)
{
    db::Recordset rs = sec.Query(QStringLiteral("select UserPass from UserMst where UserId = ?"), {userId});
    // A missing user is an error, not a mismatch.
    if (rs.eof()) throw db::Error(0, QStringLiteral("The user %1 no longer exists.").arg(userId));
    return verifyTypedOrTrimmed(typed, rs["UserPass"].toString());
}

void SetUserPassword(db::Connection& sec, long long userId, const QString& newPassword, const db::Shown& shownStamp)
{
    const QString hash = HashPassword(newPassword);
    db::Transaction tx(sec);
    shown::Check(sec, UserRow(userId), shownStamp, QStringLiteral("user"));
    if (sec.Execute(QStringLiteral("update UserMst set UserPass = ? where UserId = ?"), {hash, userId}) != 1)
        throw shown::Refused(db::DeletedMeanwhileText());
    tx.Commit();
}

bool SuPasswordMatches(db::Connection& sys, const QString& typed)
{
    db::Recordset rs = sys.Query(QStringLiteral("select UsPass from KVCompSettings"));
    if (rs.eof()) throw db::Error(0, QStringLiteral("The super user's password is not set up."));
    return verifyTypedOrTrimmed(typed, rs["UsPass"].toString());
}

void SetSuPassword(db::Connection& sys, const QString& newPassword, const db::Shown& shownStamp)
{
    // The new super user password is trimmed before hashing, so typed text with surrounding spaces
    // still matches through the trimmed retry.
    const QString hash = HashPassword(newPassword.trimmed());
    db::Transaction tx(sys);
    shown::Check(sys, SuRow(), shownStamp, QStringLiteral("password"));
    // The first row is the one in use.
    if (sys.Execute(QStringLiteral("update KVCompSettings set UsPass = ? where rowid = (select min(rowid) from KVCompSettings)"), {hash}) != 1)
        throw db::Error(0, QStringLiteral("The super user's password is not set up."));
    tx.Commit();
}

// Only the first 15 characters count, trimmed: "  secretpassword12345 " gives "secretpasswor".
QString EdtDelComparedText(const QString& typed) { return typed.left(15).trimmed(); }

bool EdtDelPasswordMatches(db::Connection& sys, int newId, const QString& typed)
{
    db::Recordset rs = sys.Query(QStringLiteral("Select NewRes2 from NewMst where NewId = ?"), {newId});
    if (rs.eof()) throw db::Error(0, QStringLiteral("The company %1 no longer exists.").arg(newId));
    const QString stored = rs["NewRes2"].toString().trimmed();
    // With no stored password, only empty typed text matches; otherwise the typed text is compared
    // as given.
    if (stored.isEmpty()) return typed.isEmpty();
    return VerifyPassword(typed, stored);
}

void SetEdtDelPassword(db::Connection& sys, int newId, const QString& newPassword, const db::Shown& shownStamp)
{
    const QString hash = HashPassword(EdtDelComparedText(newPassword));
    db::Transaction tx(sys);
    shown::Check(sys, shown::EditDeletePasswordRow(newId), shownStamp, QStringLiteral("password"));
    if (sys.Execute(QStringLiteral("update NewMst set NewRes2 = ? where NewId = ?"), {hash, newId}) != 1)
        throw shown::Refused(db::DeletedMeanwhileText());
    tx.Commit();
}

} // namespace users
