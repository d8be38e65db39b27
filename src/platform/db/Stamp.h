#pragma once
// Telling whether what a window showed is still what is stored. A stamp is a
// digest of every row and column a query gives (in its order): the window
// keeps the stamp of the document it shows, and an edit or delete compares it,
// inside its write transaction, with the stamp of the document as stored then.
// Rows a save writes again take new keys (db::NextKey), so a document saved
// again by another user never stamps the same, even with the same figures.
#include "platform/db/Connection.h"

#include <optional>

namespace db {

// "" when the query gives no row. Errors propagate (db::Error).
QString RowsStamp(Connection& cn, const QString& sql, const Params& params = {});

// What an edit or a deletion hands its engine as what the window showed:
// the stamp the window took when it read the rows, or, in the caller's own
// words, AsStoredNow(): the call takes the rows as they are stored now and
// nothing is compared (for the few callers that truly mean it). A stamp
// never handed (a default-made Shown, std::nullopt) is no skipped check: the
// engine refuses the edit as one of rows changed since they were shown, so
// a window cannot pass the check by leaving its stamp empty.
class Shown {
public:
    Shown() = default;
    // A window's stamp (or its optional stamp) converts.
    Shown(const QString& stamp) : handed_(true), stamp_(stamp) {}
    Shown(const std::optional<QString>& stamp) : handed_(stamp.has_value()), stamp_(stamp.value_or(QString())) {}
    Shown(std::nullopt_t) {}
    static Shown AsStoredNow()
    {
        Shown s;
        s.asStoredNow_ = true;
        return s;
    }
    bool handed() const { return handed_; }
    bool asStoredNow() const { return asStoredNow_; }
    const QString& stamp() const { return stamp_; }
    // The rows whose stamp is now are what was shown (always, as stored now;
    // never, when nothing was handed).
    bool Matches(const QString& now) const { return asStoredNow_ || (handed_ && stamp_ == now); }

private:
    bool handed_ = false;
    bool asStoredNow_ = false;
    QString stamp_;
};

} // namespace db
