#pragma once
// A set of rows read into memory with a current row: what the routines that
// walk a list the caller opened (search forward from the current row, keep a
// bookmark, fill a combo from the current row on) work on.
#include "platform/db/Connection.h"

#include <QStringList>
#include <vector>

class RowSet {
public:
    RowSet() = default;
    // Every row of the query; the current row is the first (EOF when none).
    static RowSet Open(db::Connection& cn, const QString& sql, const db::Params& params = {});
    RowSet(QStringList columns, std::vector<std::vector<db::Value>> rows);

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    bool EOF_() const { return pos_ >= RecordCount(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { if (pos_ < RecordCount()) ++pos_; }
    // The current row's position, kept and restored as a bookmark.
    int Bookmark() const { return pos_; }
    void SetBookmark(int bookmark);

    const QStringList& Columns() const { return columns_; }
    int ColumnIndex(const QString& name) const;   // ignores case; -1 when absent
    // A column of the current row; db::Error without a current row or for an unknown column.
    db::Value Field(const QString& name) const;

    // Searches forward from the current row (included) for the first row
    // that meets a one-column condition: "Column op value" with op one of
    // =, <>, <, >, <=, >=, Like; value a number, a quoted text ('' inside
    // for an apostrophe; Like takes * or % as wildcards) or a #date#. Text
    // compares ignoring case. Found: that row becomes current and the
    // result is true; not found: the set is left at EOF. A condition that
    // cannot be read throws db::Error.
    bool Find(const QString& condition);

private:
    QStringList columns_;
    std::vector<std::vector<db::Value>> rows_;
    int pos_ = 0;
};
