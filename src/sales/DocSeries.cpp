/*
 * Reads the saved documents (SPId, DocNo) of one DocId for a company and year in SPId order, and
 * moves a position over them. Step reads the series only on the first press; later presses just
 * move pos_ and do not query again. Requery reads again with the prefix remembered by Open.
 */
#include "sales/DocSeries.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"

namespace trade {

void DocSeries::Open(db::Connection& trn, int newId, int oldId, const QString& prefix)
{
    db::Params p{newId, oldId, docId_};
    QString sql = QStringLiteral("SELECT SPId, DocNo FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ?");
    // A blank prefix reads every prefix. Otherwise the prefix is bound as a parameter and compared
    // trimmed and in any case.
    if (!prefix.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND upper(trim(DocPref)) = upper(trim(?))");
        p.push_back(prefix);
    }
    // The rows go into a local vector first, so a db::Error thrown during the read leaves the
    // earlier series untouched.
    std::vector<Entry> entries;
    db::Recordset rs = trn.Query(sql + QStringLiteral(" ORDER BY SPId"), p);
    while (rs.next()) entries.push_back({static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toLongLong()});
    entries_ = std::move(entries);
    prefix_ = prefix;
    pos_ = 0;
}

long DocSeries::Step(db::Connection& trn, int newId, int oldId, bool up, const QString& prefix, const QString& typed)
{
    if (entries_) {
        const int n = static_cast<int>(entries_->size());
        // With 3 documents and the position at 2, pressing up gives 3; the "last" message is shown
        // and the position goes back to 2.
        pos_ += up ? 1 : -1;
        if (pos_ >= n) {
            MsgBox(texts_.last, vb::Information);
            pos_ = n - 1;
        } else if (pos_ < 0) {
            MsgBox(texts_.first, vb::Information);
            pos_ = 0;
        }
    } else {
        Open(trn, newId, oldId, prefix);
        if (entries_->empty()) {
            Close();
            MsgBox(texts_.none, vb::Information, texts_.noneTitle);
            return 0;
        }
        const int n = static_cast<int>(entries_->size());
        if (!typed.trimmed().isEmpty()) {
            // Val reads the typed text, and the cast drops any fraction before the number is
            // compared with DocNo.
            const long long no = static_cast<long long>(Val(typed));
            for (int i = 0; i < n; ++i) {
                if ((*entries_)[static_cast<size_t>(i)].docNo != no) continue;
                // With DocNos 5, 6 and 7 and 7 typed, up gives position 3, which is outside the
                // series, so the walk starts at 0. A number that is not found leaves the position
                // that Open set, 0.
                pos_ = up ? i + 1 : i - 1;
                if (pos_ >= n || pos_ < 0) pos_ = 0;
                break;
            }
        }
    }
    return (*entries_)[static_cast<size_t>(pos_)].spId;
}

void DocSeries::Requery(db::Connection& trn, int newId, int oldId)
{
    // A series that is not open stays closed, and nothing is read.
    if (!entries_) return;
    Open(trn, newId, oldId, prefix_);
    if (entries_->empty()) Close();
}

} // namespace trade
