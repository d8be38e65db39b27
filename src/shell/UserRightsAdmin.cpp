/*
 * Reads and writes the rights rows for the two rights editors, and the user lists they choose
 * from. The rights editor works on one user, rights key (SecCd) and company (NewId) through
 * GrantedMenus, CheckShown, DeleteRights and AddRights, inside a transaction its caller holds. The
 * older editor's ReplaceRights opens its own transaction over every row of the user in the system
 * database. Both take each new UserRightsId from a Max query, so each row must be inserted before
 * the next id is read. Passwords reach UserMst only as hashes.
 */
#include "shell/UserRightsAdmin.h"

#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "shell/Passwords.h"
#include "shell/UserAdmin.h"

namespace rights {

namespace {
// The first column of every row of sql.
QStringList column(db::Connection& cn, const QString& sql, const db::Params& params = {}, bool trimmed = false)
{
    // Values come back as text in the query's order, each one trimmed when trimmed is set; a query
    // with no rows gives an empty list.
    QStringList out;
    db::Recordset rs = cn.Query(sql, params);
    while (rs.next()) out << (trimmed ? rs.Field(0).toString().trimmed() : rs.Field(0).toString());
    return out;
}
} // namespace

// Example: "&File" gives "File", while in "Save & Exit" the '&' at index 5 is kept because the
// three characters from index 4 are " & ".
QString CleanCaption(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar ch = caption.at(i);
        // The test looks one character back, so an '&' at index 0 is always dropped, and an '&' at
        // the very end is dropped because mid then yields fewer than three characters.
        if (ch == QLatin1Char('&') && !(i > 0 && caption.mid(i - 1, 3) == QLatin1String(" & "))) continue;
        out += ch;
    }
    return out;
}

QStringList UserNames(db::Connection& sec)
{
    // The names come in table order (rowid), not sorted by name, and are not trimmed.
    return column(sec, QStringLiteral("select UserName from USERMST order by rowid"));
}

long long FindUserId(db::Connection& sec, const QString& name)
{
    // The name is trimmed but matched exactly against the stored text, so a stored name with
    // blanks around it is not found; when several rows match, the first row's id is returned.
    db::Recordset rs = sec.Query(QStringLiteral("select UserId from USERMST where UserName = ?"), {name.trimmed()});
    return rs.eof() ? 0 : rs["UserId"].toLongLong();
}

QStringList GrantedMenus(db::Connection& sec, long long userId, const QString& secCd, int newId)
{
    // Only rows of this user, key and company are returned, trimmed and in UserRightsId order.
    return column(sec, QStringLiteral("select MenuName from UserRights where UserId = ? and SecCd = ? and NewId = ? order by UserRightsId"),
                  {userId, secCd, newId}, true);
}

shown::Rows RightsRows(long long userId, const QString& secCd, int newId)
{
    return {QStringLiteral("select * from UserRights where UserId = ? and SecCd = ? and NewId = ? order by UserRightsId"), {userId, secCd, newId},
            true};
}

void CheckShown(db::Connection& sec, long long userId, const QString& secCd, int newId, const ShownRights& s)
{
    shown::Check(sec, users::UserRow(userId), s.user, QStringLiteral("user"));
    shown::Check(sec, RightsRows(userId, secCd, newId), s.rights, QStringLiteral("list of rights"));
}

void DeleteRights(db::Connection& sec, long long userId, const QString& secCd, int newId)
{
    // Removes only this key and company's rows of the user; AddRights then writes the new list
    // inside the same caller's transaction.
    sec.Execute(QStringLiteral("delete from UserRights where UserId = ? and SecCd = ? and NewId = ?"), {userId, secCd, newId});
}

void AddRights(db::Connection& sec, long long userId, const QString& secCd, int newId, const QStringList& menuNames)
{
    for (const QString& m : menuNames) {
        // Max is read afresh for each name, so the loop must insert each row before asking for the
        // next id; an id of 0 or less is treated as a failure.
        const long long id = GetNextId(sec, QStringLiteral("Select Max(UserRightsId) from UserRights"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new rights id could be read."));
        // MdlName also takes the rights key, and every row is stored with Rights '1'.
        sec.Execute(QStringLiteral("insert into UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) values (?, ?, ?, ?, ?, ?, '1')"),
                    {id, newId, userId, secCd, secCd, m.trimmed()});
    }
}

void SetPassword(db::Connection& sec, long long userId, const QString& password)
{
    // The password is trimmed before hashing, so " abc " and "abc" store the same password.
    SetPasswordHash(sec, userId, HashPassword(password.trimmed()));
}

void SetPasswordHash(db::Connection& sec, long long userId, const QString& hash)
{
    // Exactly one row must change; 0 rows means the user was deleted meanwhile, and that refuses
    // the save instead of passing silently.
    if (sec.Execute(QStringLiteral("update USERMST set UserPass = ? where UserId = ?"), {hash, userId}) != 1)
        throw shown::Refused(db::DeletedMeanwhileText());
}

const std::vector<Level>& Levels()
{
    // Codes are fixed values, not list positions: "All rights" is 99, and "Delete+View" appears
    // twice with code 3, so a lookup by code finds the first of the two.
    static const std::vector<Level> l = {
        {"No rights", 0},         {"All rights", 99},       {"Add", 1},         {"Edit+View", 2},
        {"Delete+View", 3},       {"Print+View", 4},        {"View", 5},        {"Add+Edit+View", 6},
        {"Add+Delete+View", 7},   {"Add+Print+View", 8},    {"Add+View", 9},    {"Edit+Delete+View", 10},
        {"Edit+Print+View", 11},  {"Delete+View", 3},
    };
    return l;
}

QStringList ShortNames(db::Connection& sys)
{
    // Null or blank short names are left out; the rest are sorted by short name.
    return column(sys, QStringLiteral("select UserSName from UserMst where coalesce(trim(UserSName), '') <> '' order by UserSName"));
}

long long FindUserBySName(db::Connection& sys, const QString& sname, QString* userName)
{
    // The short name is matched exactly and untrimmed; userName is written only when a user is
    // found.
    db::Recordset rs = sys.Query(QStringLiteral("select UserId, UserName from UserMst where UserSName = ?"), {sname});
    if (rs.eof()) return 0;
    if (userName) *userName = rs["UserName"].toString();
    return rs["UserId"].toLongLong();
}

std::vector<Right> ReadRights(db::Connection& sys, long long userId)
{
    std::vector<Right> out;
    // Every right of the user, whatever its key or company, in UserRightsId order.
    db::Recordset rs = sys.Query(QStringLiteral("select MenuName, Rights from UserRights where UserId = ? order by UserRightsId"), {userId});
    while (rs.next()) out.push_back({rs["MenuName"].toString(), rs["Rights"].toString()});
    return out;
}

shown::Rows OldUserRow(long long userId) { return {QStringLiteral("select * from UserMst where UserId = ?"), {userId}}; }
shown::Rows OldRightsRows(long long userId)
{
    return {QStringLiteral("select * from UserRights where UserId = ? order by UserRightsId"), {userId}, true};
}

void ReplaceRights(db::Connection& sys, long long userId, const std::vector<Right>& rows, const ShownRights& s)
{
    db::Transaction tx(sys);
    shown::Check(sys, OldUserRow(userId), s.user, QStringLiteral("user"));
    shown::Check(sys, OldRightsRows(userId), s.rights, QStringLiteral("list of rights"));
    // Every row of the user is deleted before the new ones go in; Commit comes last, so a check or
    // insert that throws leaves the transaction uncommitted.
    sys.Execute(QStringLiteral("delete from UserRights where UserId = ?"), {userId});
    for (const Right& r : rows) {
        // Each row's key through the file's key mark.
        const long long id = GetNextId(sys, QStringLiteral("Select Max(UserRightsId) From UserRights"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new rights id could be read."));
        // NewId, OldId and FrmNameId are always stored as 1; menu names and rights go in as given,
        // untrimmed.
        sys.Execute(QStringLiteral("insert into UserRights (UserRightsId, NewId, OldId, UserId, FrmNameId, MenuName, Rights) values (?, 1, 1, ?, 1, ?, ?)"),
                    {id, userId, r.menuName, r.rights});
    }
    tx.Commit();
}

} // namespace rights
