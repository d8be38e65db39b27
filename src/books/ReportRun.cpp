/*
 * Keeps the run ids of one work table: Write replaces this window's run inside one transaction,
 * and Release removes it.
 */
#include "books/ReportRun.h"

namespace books {

ReportRun::ReportRun(db::ConnPtr work, QString table, QString idColumn)
    : work_(std::move(work)), table_(std::move(table)), idColumn_(std::move(idColumn))
{
}

ReportRun::~ReportRun()
{
    // Release can throw database errors, and letting them out of a destructor would end the
    // program.
    try {
        Release();
    } catch (...) {
        // A window that closes cannot do more; the held id only stays reserved.
    }
}

long long ReportRun::Write(const std::function<void(long long runId)>& writeRows)
{
    db::Transaction tr(*work_);
    db::Connection& cn = *work_;
    if (id_ != 0) {
        cn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, idColumn_), {id_});
        cn.Execute(QStringLiteral("DELETE FROM RunHold WHERE TableName = ? AND RunId = ?"), {table_, id_});
    }
    long long top = 0;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn_, table_));
        if (!rs.eof()) top = rs.Field(0).toLongLong();
    }
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT MAX(RunId) FROM RunHold WHERE TableName = ?"), {table_});
        if (!rs.eof()) top = std::max<long long>(top, rs.Field(0).toLongLong());
    }
    // One above the larger of the two maxima: table ids up to 7 and held ids up to 9 give 10.
    const long long id = top + 1;
    cn.Execute(QStringLiteral("INSERT INTO RunHold (TableName, RunId) VALUES (?, ?)"), {table_, id});
    writeRows(id);
    tr.Commit();
    // id_ changes only after the commit, so an exception from writeRows leaves the previous id,
    // whose rows the rollback kept.
    id_ = id;
    return id;
}

void ReportRun::Release()
{
    // Nothing is deleted before a first run or after an earlier Release.
    if (id_ == 0 || !work_) return;
    db::Transaction tr(*work_);
    work_->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, idColumn_), {id_});
    work_->Execute(QStringLiteral("DELETE FROM RunHold WHERE TableName = ? AND RunId = ?"), {table_, id_});
    tr.Commit();
    id_ = 0;
}

} // namespace books
