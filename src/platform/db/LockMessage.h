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

} // namespace db
