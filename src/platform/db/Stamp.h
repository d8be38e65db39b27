#pragma once
// Telling whether what a window showed is still what is stored. A stamp is a
// digest of every row and column a query gives (in its order): the window
// keeps the stamp of the document it shows, and an edit or delete compares it,
// inside its write transaction, with the stamp of the document as stored then.
// Rows a save writes again take new keys (db::NextKey), so a document saved
// again by another user never stamps the same, even with the same figures.
#include "platform/db/Connection.h"

namespace db {

// "" when the query gives no row. Errors propagate (db::Error).
QString RowsStamp(Connection& cn, const QString& sql, const Params& params = {});

} // namespace db
