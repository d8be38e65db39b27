#pragma once
// Schema bootstrap. Each subsystem keeps its tables as SQL, one file per
// database kind (src/<subsystem>/schema/<kind>.sql or <kind>_<part>.sql,
// plus <kind>.seed.sql / <kind>_<part>.seed.sql for the shipped rows), built
// into the program as resources.
//
// OpenDatabase creates a missing file with every table of its kind and the
// shipped rows; on an existing file it adds the tables, columns and indexes
// that this build defines and the file lacks (shipped rows are written for
// each table it creates). PRAGMA user_version counts the definitions the
// file holds (tables + columns + indexes), so an up-to-date file is opened
// without further work.
#include "platform/db/Connection.h"

namespace db {

enum class DbKind { System, DatSet, Settings, DataWork, Masters, CompSet, Secure, Frmt, Year };

QString KindName(DbKind kind);

ConnPtr OpenDatabase(const QString& path, DbKind kind);
void EnsureSchema(Connection& cn, DbKind kind);
// The number of definitions this build holds for a kind (what user_version reaches).
int SchemaCount(DbKind kind);

} // namespace db
