#pragma once
// Query helpers: one SQL text (with "?" placeholders and their values)
// reduced to one value. They trap every database error, show the library
// error box and return a neutral value; inside a transaction the failure
// also marks that transaction failed, so its commit rolls back instead of
// saving half a document or a key of 0.
#include "platform/db/Connection.h"

// First column of the first row; "" when no row or Null; Null after an error.
db::Value GetValue(db::Connection& cn, const QString& sql, const db::Params& params = {});
// First column of the first row plus 1; 1 when no row or Null; 0 after an error.
long long GetNextId(db::Connection& cn, const QString& sql, const QString& tag = QString(), const db::Params& params = {});
// True when at least one row comes back; false when none or after an error.
bool RecExists(db::Connection& cn, const QString& sql, const db::Params& params = {});

// The same on a shared connection; a connection not opened yet (no company
// chosen) shows the library error box and gives the neutral value.
db::Value GetValue(const db::ConnPtr& cn, const QString& sql, const db::Params& params = {});
long long GetNextId(const db::ConnPtr& cn, const QString& sql, const QString& tag = QString(), const db::Params& params = {});
bool RecExists(const db::ConnPtr& cn, const QString& sql, const db::Params& params = {});

enum class LibErrorKind { GetValue, GetNextId, RecExists };
// The library error box (critical icon) for a trapped database error.
void ShowLibraryError(LibErrorKind kind, const db::Error& e, const QString& tag = QString());
QString LibraryErrorTitle(LibErrorKind kind, const QString& tag = QString());

// The information box of the other library routines: tag, description,
// number and source, titled "Information message".
void ShowLibraryInfo(const QString& tag, const db::Error& e);

// The library error box with a routine's own title and first line, for the
// routines that trap their errors as the query helpers do.
void ShowLibraryErrorBox(const QString& title, const QString& firstLine, const db::Error& e);
// The same box for an error of another source: its number and description.
void ShowLibraryErrorBox(const QString& title, const QString& firstLine, long long number, const QString& description);
// The second form of the information box: tag, number and description,
// titled "Information Message".
void ShowLibraryInfo2(const QString& tag, const db::Error& e);
