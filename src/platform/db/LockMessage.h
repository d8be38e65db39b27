#pragma once
// What a save says when it met another user's lock. The save has rolled
// back and the window keeps what was typed; the person saves again later.
#include "platform/db/Connection.h"

namespace db {

// "Someone else on network ..." text, after the window's own tag.
QString LockConflictText(const QString& tag = {});
// Shows the message when e is a lock conflict (Error::isBusy) and says so;
// any other error is left to the caller.
bool ReportLockConflict(const Error& e, const QString& tag = {});

// What a save, edit or delete says of a document another user deleted since
// the window showed it ("Can't save. Somebody else has deleted this record.";
// deleting: "Can't delete. ..."). Nothing is written.
QString DeletedMeanwhileText(bool deleting = false);
// ... and of a document changed since the window showed it, by another user
// or by this one in another window: "This <what> has been changed since it
// was shown (in another window or by another user)." (what: "voucher",
// "bill", "challan"). Nothing is written.
QString ChangedMeanwhileText(const QString& what);
// The words every such refusal uses for what happened: "changed since it was
// shown (in another window or by another user)".
QString ChangedSinceShown();

} // namespace db
