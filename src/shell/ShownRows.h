#pragma once
// What a shell window showed, checked again when it saves. A window keeps
// the stamp (db::RowsStamp) of the rows it shows; its save compares, inside
// its write transaction, the stamp of those rows as stored then, and looks
// up the masters the save names (the company's row of the system database)
// under that file's write lock, taken in the one lock order (the masters,
// the system database, then the users and settings files). A difference
// refuses the save before anything is written.
#include "platform/db/Connection.h"
#include "platform/db/Stamp.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace shown {

// A save that found what its window showed changed or gone. Thrown inside
// the save's transaction, whose guard rolls back: nothing was written.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }
private:
    QString text_;
};

// The rows a window shows, as a query and its values. A list (a user's
// rights) may be emptied by another user's change without any record being
// deleted: none left is told as a change.
struct Rows {
    QString sql;
    db::Params params;
    bool list = false;
};
QString Stamp(db::Connection& cn, const Rows& rows);

// Compares the stamp of rows now with the one shown (db::Shown::AsStoredNow():
// the caller takes the rows as stored now, no check). Rows shown and now gone:
// "Can't save. Somebody else has deleted this record." (deleting: "Can't
// delete. ..."); any other difference, and a stamp never handed: "This
// <what> has been changed since it was shown (in another window or by
// another user)." followed by what the save did not do.
void Check(db::Connection& cn, const Rows& rows, const db::Shown& shown, const QString& what, bool deleting = false);

// The company's row, looked up in the system database; refused as deleted
// when it is gone. The caller holds sys's write transaction (taken before
// the lock of a users or settings file it writes) until its own commit.
void CompanyThere(db::Connection& sys, int newId);

// The company's row as the windows stamp it (the columns they show or keep).
Rows CompanyOptionRow(int newId);      // NewRes1
Rows EditDeletePasswordRow(int newId); // NewRes2

// Shows a refusal as the shell's windows do.
void Show(const Refused& r);

} // namespace shown
