#pragma once
// The saved trade documents of one id (and prefix) walked by a bill
// window's Up and Down arrows (rsBrowse): read at the first press in the
// order they were entered, kept until closed, each press one document on.
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace trade {

// What a walk says at either end and when there is nothing to walk.
struct SeriesTexts {
    QString last = QStringLiteral("Last Bill of the series");
    QString first = QStringLiteral("First Bill of the series");
    QString none = QStringLiteral("No records");
    QString noneTitle = QStringLiteral("Search Bill");
};

class DocSeries {
public:
    explicit DocSeries(int docId, SeriesTexts texts = SeriesTexts()) : docId_(docId), texts_(std::move(texts)) {}

    bool IsOpen() const { return entries_.has_value(); }
    void Close() { entries_.reset(); }
    // Reads the company's and year's documents, of the prefix (trimmed, any
    // case) when it is not blank. Throws db::Error.
    void Open(db::Connection& trn, int newId, int oldId, const QString& prefix);
    // One document up (later) or down. A closed series is read first and
    // placed on the number typed, moved one on (the first document when the
    // number is empty, not found, or the move leaves the series). Past
    // either end the message is shown and the series stays on its last or
    // first document. Returns the SPId to show; 0 when the series is empty
    // (its message shown, the series closed).
    long Step(db::Connection& trn, int newId, int oldId, bool up, const QString& prefix, const QString& typed);
    // After a deletion: read again on the first document; closed when empty.
    void Requery(db::Connection& trn, int newId, int oldId);

private:
    struct Entry {
        long spId;
        long long docNo;
    };
    int docId_;
    SeriesTexts texts_;
    std::optional<std::vector<Entry>> entries_;
    QString prefix_;
    int pos_ = 0;
};

} // namespace trade
