#pragma once
// New keys. db::NextKey (Connection.h) and NextKeyAtLeast give a key never
// handed out before in the file: one more than both the table's largest key
// and the table's high-water mark, the KeyMark row of the table, which they
// advance to the key given. A file whose table has no mark yet starts from
// its largest key. So once the newest row is deleted its key is not given to
// the next row, and a window (or a link row, or another document) still
// holding the deleted row's key can never reach a newer one.
//
// Read keys on the writer's connection inside its write transaction: the
// mark moves with that transaction (and is rolled back with it), and no
// other writer can take the same key. The first key of a table in a
// transaction advances its mark in the file; the later ones are counted on
// the connection (one more than the last and than the table's largest key),
// and the mark takes the last of them when the transaction commits, so a
// save of many lines writes its marks once. Called outside a transaction, a
// key is taken and kept in a transaction of its own. table and column are names
// written in the code (anything but a plain name is refused); the column is
// the table's key and should be indexed (an INTEGER PRIMARY KEY), so the
// read costs the same late in a year as early. Errors propagate (db::Error).
#include "platform/db/Connection.h"

namespace db {

// The same as NextKey, and at least atLeast (keys below it are kept for rows
// the program ships).
long long NextKeyAtLeast(Connection& cn, const QString& table, const QString& column, long long atLeast);
// The key NextKey would give now, handing nothing out (a number a window
// proposes before its save takes the key with NextKeyAtLeast).
long long PeekKey(Connection& cn, const QString& table, const QString& column);

} // namespace db
