#pragma once
// Schema bootstrap. Each subsystem keeps its tables as SQL, one file per
// database kind (src/<subsystem>/schema/<kind>.sql or <kind>_<part>.sql,
// plus <kind>.seed.sql / <kind>_<part>.seed.sql for the shipped rows), built
// into the program as resources.
//
// OpenDatabase creates a missing file with every table of its kind and the
// shipped rows; on an existing file it adds the tables, columns, indexes and
// shipped rows that this build defines and the file lacks. PRAGMA
// user_version counts the steps the file holds (tables + columns + indexes
// + renames + shipped rows), so an up-to-date file is opened without
// further work, and a file made before a newer build's steps gets them.
//
// Shipped rows: each seed statement is "INSERT INTO t (columns) VALUES ...".
// A row already in the file (same primary key, or the columns a comment
// line "-- key: a, b" in the statement names) is left as it is, so a row a
// user changed stays changed. A seed of a company's file may write :NewId
// for the company id, which the caller of OpenDatabase gives; an INTEGER
// PRIMARY KEY written as NULL takes the table's largest key + 1.
//
// Corrections: <kind>.fixes.sql holds "UPDATE ..." statements that mend a
// shipped row an older build wrote wrongly (a shipped row already in a file
// is never written again by its seed). Each is one step, runs after the
// shipped rows, and names the wrong row exactly, so that it changes nothing
// on a file that is right. Append only.
#include "platform/db/Connection.h"

namespace db {

enum class DbKind { System, DatSet, Settings, DataWork, Masters, CompSet, Secure, Frmt, Year };

QString KindName(DbKind kind);

// companyId: the company whose file this is (for seeds naming :NewId);
// 0 leaves such rows for a later opening that names it.
ConnPtr OpenDatabase(const QString& path, DbKind kind, int companyId = 0);
void EnsureSchema(Connection& cn, DbKind kind, int companyId = 0);
// The number of definitions this build holds for a kind (what user_version reaches).
int SchemaCount(DbKind kind);

} // namespace db
