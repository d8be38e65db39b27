#pragma once
// What the two rights editors read and write: the users to choose from,
// the granted menu items of a user and their replacement. The callers hold
// the transaction, so old rows go only together with the new ones.
#include "platform/db/Connection.h"
#include "shell/ShownRows.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace rights {

// A menu caption without its access-key marks: "&" is dropped unless it
// stands between two blanks (" & "); "&&" and trailing blanks stay as the
// caption has them apart from that.
QString CleanCaption(const QString& caption);

// --- the rights editor (the company's users file)
// Every UserName of the users file, in the table's order.
QStringList UserNames(db::Connection& sec);
// The user of that (trimmed) name; 0 when there is none.
long long FindUserId(db::Connection& sec, const QString& name);
// The menu names granted to the user for the rights key.
QStringList GrantedMenus(db::Connection& sec, long long userId, const QString& secCd, int newId);
// The user's rows of the rights key, as the editor stamps them.
shown::Rows RightsRows(long long userId, const QString& secCd, int newId);
// What the editor showed: the stamps of the user's row and of his rows of
// the key, taken when the tree was loaded (see db::Shown). A user's rights
// are a list: rights revoked meanwhile are told as his list of rights
// changed, never as a record deleted.
struct ShownRights {
    db::Shown user, rights;
};
// Inside the caller's transaction: refuses (shown::Refused) when the user or
// his rights changed since they were shown, or the company is gone from
// sys (its write lock is taken and held by the caller's hold).
void CheckShown(db::Connection& sec, long long userId, const QString& secCd, int newId, const ShownRights& shown);
void DeleteRights(db::Connection& sec, long long userId, const QString& secCd, int newId);
// Adds one row per menu name, each under the next UserRightsId.
void AddRights(db::Connection& sec, long long userId, const QString& secCd, int newId, const QStringList& menuNames);
// Stores the password the rights editor sets (trimmed).
void SetPassword(db::Connection& sec, long long userId, const QString& password);
// ... as its hash, made before the transaction opens.
void SetPasswordHash(db::Connection& sec, long long userId, const QString& hash);

// --- the older editor (the system database's copies)
struct Level {
    const char* name;
    int code;
};
// The levels in list order (the last entry repeats "Delete+View").
const std::vector<Level>& Levels();
QStringList ShortNames(db::Connection& sys);
// The user of a short name: id (0 none) and name.
long long FindUserBySName(db::Connection& sys, const QString& sname, QString* userName = nullptr);
struct Right {
    QString menuName;
    QString rights;
};
std::vector<Right> ReadRights(db::Connection& sys, long long userId);
// The user's row and his rows, as the older editor stamps them.
shown::Rows OldUserRow(long long userId);
shown::Rows OldRightsRows(long long userId);
// Replaces every row of the user by the given ones in one transaction;
// refuses (shown::Refused) when the user or his rows changed or went since
// the editor showed them.
void ReplaceRights(db::Connection& sys, long long userId, const std::vector<Right>& rows, const ShownRights& shown);

} // namespace rights
