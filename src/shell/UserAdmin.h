#pragma once
// Users of a company (UserMst in the users file) and the three passwords of
// the system: a user's, the super user's (KVCompSettings.UsPass) and the
// company's edit/delete password (NewMst.NewRes2). Every password is stored
// as a salted hash of the text its readers compare:
//   a user's password as typed (the rights editor's trimmed),
//   the super user's trimmed,
//   the edit/delete password's first 15 characters, trimmed.
// Every routine that reads or writes throws db::Error; a save either lands
// whole or leaves the files as they were. An edit is given the stamp of what
// its window showed (shown::Stamp of the rows named below), compares it
// inside its transaction and throws shown::Refused when the rows changed or
// went, or when no stamp was handed (db::Shown::AsStoredNow(): the caller
// takes the rows as stored now).
#include "platform/db/Connection.h"
#include "shell/ShownRows.h"

#include <QString>
#include <optional>
#include <vector>

namespace users {

struct User {
    long long UserId = 0;
    QString UserName, UserSName, UserCode;
};

// The company's users ordered by name.
std::vector<User> ListUsers(db::Connection& sec, int newId);
std::optional<User> ReadUser(db::Connection& sec, long long userId);
// The user's row (UserMst) as a window stamps it.
shown::Rows UserRow(long long userId);
// The super user's row (the first of KVCompSettings).
shown::Rows SuRow();

// Which unique column a test or a save is about.
enum class Unique { None, Name, Code, SName };
// True when another user (not exceptId; 0 for a new user) has the same value,
// compared trimmed and upper-cased. An empty code or short name is never tested.
bool Exists(db::Connection& sec, Unique what, const QString& value, long long exceptId);

struct UserEntry {
    long long UserId = 0;          // 0: a new user
    QString UserName, UserSName, UserCode;
    QString Password;              // as typed
    bool KeepPassword = false;     // an edit with both password boxes empty
    db::Shown shownStamp;          // an edit: the stamp of UserRow when the dialog read it
};
struct SaveResult {
    long long UserId = 0;
    Unique duplicate = Unique::None;   // set when the save was refused
};
// Saves one user in one transaction; the uniqueness tests run again inside it
// and a duplicate refuses the save. With sys, the company is looked up there
// inside the save (refused when deleted).
SaveResult SaveUser(db::Connection& sec, int newId, const UserEntry& e, db::Connection* sys = nullptr);

// Whether a user may be deleted: every user except the one logged in now.
bool MayDeleteUser(long long userId, int loggedInUserId);
// Deletes the user and his rights rows of the company in one transaction.
// shownStamp (here and below): of the rows the window showed (db::Shown).
void DeleteUser(db::Connection& sec, int newId, long long userId, const db::Shown& shownStamp);

// --- password changes
// The old password check of the change window: as typed, or trimmed.
bool UserPasswordMatches(db::Connection& sec, long long userId, const QString& typed);
void SetUserPassword(db::Connection& sec, long long userId, const QString& newPassword, const db::Shown& shownStamp);
// The super user's password, compared and stored trimmed.
bool SuPasswordMatches(db::Connection& sys, const QString& typed);
void SetSuPassword(db::Connection& sys, const QString& newPassword, const db::Shown& shownStamp);
// The edit/delete password: the typed text against the stored one; a company
// without one is passed by an empty text.
bool EdtDelPasswordMatches(db::Connection& sys, int newId, const QString& typed);
// Stores the first 15 characters of the new password, trimmed.
// shownStamp: of shown::EditDeletePasswordRow.
void SetEdtDelPassword(db::Connection& sys, int newId, const QString& newPassword, const db::Shown& shownStamp);
// What the guard compares: the first 15 characters, trimmed.
QString EdtDelComparedText(const QString& typed);

} // namespace users
