/*
 * Turns a difference between a window's stamp and the stamp of the stored rows into a Refused
 * whose text tells a deleted record from a changed one. Also builds the company-row queries that
 * windows stamp.
 */
#include "shell/ShownRows.h"

#include "platform/db/LockMessage.h"
#include "platform/db/Stamp.h"
#include "platform/msg/MsgBox.h"

namespace shown {

QString Stamp(db::Connection& cn, const Rows& rows) { return db::RowsStamp(cn, rows.sql, rows.params); }

void Check(db::Connection& cn, const Rows& rows, const db::Shown& shown, const QString& what, bool deleting)
{
    if (shown.asStoredNow()) return;
    const QString now = Stamp(cn, rows);
    if (shown.Matches(now)) return;
    // This is told as deleted only when the rows are gone now, a non-empty stamp had been handed
    // over and the rows are not a list. Every other difference is told as a change.
    if (now.isEmpty() && shown.handed() && !shown.stamp().isEmpty() && !rows.list) throw Refused(db::DeletedMeanwhileText(deleting));
    throw Refused(db::ChangedMeanwhileText(what) +
                  (deleting ? QStringLiteral(" It was not deleted: please open it again.")
                            : QStringLiteral(" Nothing was saved: please open it again.")));
}

void CompanyThere(db::Connection& sys, int newId)
{
    if (sys.Query(QStringLiteral("select NewId from NewMst where NewId = ?"), {newId}).eof())
        throw Refused(db::DeletedMeanwhileText());
}

Rows CompanyOptionRow(int newId) { return {QStringLiteral("select NewRes1 from NewMst where NewId = ?"), {newId}}; }
Rows EditDeletePasswordRow(int newId) { return {QStringLiteral("select NewRes2 from NewMst where NewId = ?"), {newId}}; }

void Show(const Refused& r) { MsgBox(r.text(), vb::Exclamation, QStringLiteral("Save Error")); }

} // namespace shown
