#include "finalaccounts/FinalBalances.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"

#include <sqlite3.h>
#include <thread>
#include <vector>

namespace finalacc {

namespace {

// Header keys past this many take the plain routine (a table of one byte a key).
constexpr long long kMaxKey = 64LL * 1024 * 1024;

void headerCounts(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* keys = static_cast<const std::vector<unsigned char>*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const sqlite3_int64 id = sqlite3_value_int64(argv[0]);
    sqlite3_result_int(ctx, id >= 0 && id < static_cast<sqlite3_int64>(keys->size()) && (*keys)[static_cast<size_t>(id)] ? 1 : 0);
}

// Registers the key check for one query and removes it again.
class KeyCheck {
public:
    KeyCheck(db::Connection& cn, const std::vector<unsigned char>& keys) : cn_(cn)
    {
        ok_ = sqlite3_create_function_v2(cn.handle(), "final_header_counts", 1, SQLITE_UTF8, const_cast<std::vector<unsigned char>*>(&keys),
                                         headerCounts, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~KeyCheck()
    {
        if (ok_) sqlite3_create_function_v2(cn_.handle(), "final_header_counts", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    bool ok() const { return ok_; }
private:
    db::Connection& cn_;
    bool ok_ = false;
};

// A result column as the recordsets give it, so that keys and amounts
// convert the same way on either connection.
db::Value columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return db::Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return db::Value(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return db::Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return db::Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// Sums "ActId, amount" rows of a statement into sums; false on an error.
bool sumRows(sqlite3_stmt* st, Balances& sums)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const db::Value id = columnValue(st, 0);
        if (!id.isNull()) sums[static_cast<long>(id.toLongLong())] += columnValue(st, 1).toDouble();
    }
    return rc == SQLITE_DONE;
}

// Each header's own amount, summed by its account from the headers' covering index.
QByteArray headerSumsSql()
{
    return (QStringLiteral("SELECT ActId, SUM(") + SignedAmountSql(QStringLiteral("ActEffect"), QStringLiteral("DocAmt")) +
            QStringLiteral(") FROM File1 GROUP BY ActId"))
        .toUtf8();
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Starts the connection's read transaction (it holds the state of the file
// from here on); true when one is open.
bool beginRead(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &st, nullptr) != SQLITE_OK) return false;
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return (rc == SQLITE_ROW || rc == SQLITE_DONE) && sqlite3_txn_state(db, "main") == SQLITE_TXN_READ;
}

// A second connection to the caller's year file, reading the same state of
// the file as the caller's connection, so that the headers' sums can be read
// on a thread of their own while the caller's connection sums the lines.
//
// SQLite here has no snapshot interface, so the two read transactions are
// made to start on one state: a third connection takes the write lock for a
// moment, no other writer can commit while it holds it, and both read
// transactions start under it. That needs the caller's connection in a
// transaction that has read nothing yet (a ReadSnapshot just begun) and the
// write lock free within a short wait; otherwise Ok() is false and the
// caller reads the headers itself, on its own connection.
class SameStateReader {
public:
    explicit SameStateReader(db::Connection& trn)
    {
        sqlite3* h = trn.handle();
        if (!h || !sqlite3_threadsafe() || sqlite3_get_autocommit(h) || sqlite3_txn_state(h, "main") != SQLITE_TXN_NONE) return;
        const char* file = sqlite3_db_filename(h, "main");
        if (!file || !*file) return;
        sqlite3* fence = nullptr;
        if (sqlite3_open_v2(file, &fence, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            sqlite3_open_v2(file, &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(fence, 50);
            sqlite3_busy_timeout(db_, 5000);
            if (exec(fence, "BEGIN IMMEDIATE")) {
                ok_ = beginRead(h) && exec(db_, "BEGIN") && beginRead(db_);
                exec(fence, "ROLLBACK");
            }
        }
        sqlite3_close(fence);
        if (!ok_ && db_) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~SameStateReader()
    {
        if (thread_.joinable()) thread_.join();
        if (db_) {
            exec(db_, "ROLLBACK");
            sqlite3_close(db_);
        }
    }
    SameStateReader(const SameStateReader&) = delete;
    SameStateReader& operator=(const SameStateReader&) = delete;

    bool Ok() const { return ok_; }
    // Sums "ActId, amount" rows of sql on the thread.
    void Start(QByteArray sql)
    {
        if (!ok_) return;
        thread_ = std::thread([this, sql = std::move(sql)] {
            sqlite3_stmt* st = nullptr;
            try {
                done_ = sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sumRows(st, sums_);
            } catch (...) {
                done_ = false;   // out of memory: the caller reads them itself
            }
            sqlite3_finalize(st);
        });
    }
    // Waits for the sums; false when they could not be read.
    bool Take(Balances& into)
    {
        if (!thread_.joinable()) return false;
        thread_.join();
        if (!done_) return false;
        for (const auto& [id, v] : sums_) into[id] += v;
        return true;
    }
private:
    sqlite3* db_ = nullptr;
    std::thread thread_;
    bool ok_ = false;
    bool done_ = false;
    Balances sums_;
};

// Every header of the file counts (the company and year, dated before
// `before`) and every line's header is there, so all lines are summed
// without looking at their headers. Both are shown from the key indexes
// (counts, least and greatest values), with no scan of the headers. The
// headers' own amounts are read beside the lines where a second connection
// reads the same state. False (sums untouched) when it cannot be shown.
bool everyLineCounts(db::Connection& trn, const QDate& before, int newId, int oldId, Balances& sums)
{
    // Before the first read of the caller's connection: both start on one state.
    SameStateReader beside(trn);
    {
        db::Recordset rs = trn.Query(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM File1), (SELECT MIN(File1Id) FROM File1), (SELECT MAX(File1Id) FROM File1), "
            "(SELECT MIN(File1Id) FROM File2), (SELECT MAX(File1Id) FROM File2), "
            "(SELECT COUNT(*) FROM File2 WHERE File1Id IS NULL), "
            "(SELECT COUNT(*) FROM File1 WHERE NewId IS NULL), "
            "COALESCE((SELECT MIN(NewId) FROM File1) = ? AND (SELECT MAX(NewId) FROM File1) = ?, 0), "
            "(SELECT COUNT(*) FROM File1 WHERE NewId = ? AND OldId IS NULL), "
            "COALESCE((SELECT MIN(OldId) FROM File1 WHERE NewId = ?) = ? AND (SELECT MAX(OldId) FROM File1 WHERE NewId = ?) = ?, 0), "
            "(SELECT COUNT(*) FROM File1 WHERE NewId = ? AND OldId = ? AND DocDate IS NULL), "
            "COALESCE((SELECT MAX(DocDate) FROM File1 WHERE NewId = ? AND OldId = ?) < ?, 0)"),
            {newId, newId, newId, newId, oldId, newId, oldId, newId, oldId, newId, oldId, before});
        if (rs.eof() || rs.Field(5).toLongLong() != 0) return false;
        const long long all = rs.Field(0).toLongLong();
        if (!rs.Field(3).isNull()) {
            const long long lo = rs.Field(1).toLongLong(), hi = rs.Field(2).toLongLong();
            if (all == 0 || hi - lo + 1 != all || rs.Field(3).toLongLong() < lo || rs.Field(4).toLongLong() > hi) return false;
        }
        // Each header of the company and year, none with a Null key, none on or after the date.
        if (all > 0 && (rs.Field(6).toLongLong() != 0 || rs.Field(7).toLongLong() != 1 || rs.Field(8).toLongLong() != 0 ||
                        rs.Field(9).toLongLong() != 1 || rs.Field(10).toLongLong() != 0 || rs.Field(11).toLongLong() != 1))
            return false;
    }
    const QByteArray headerSql = headerSumsSql();
    beside.Start(headerSql);
    // Each account's sum is added up as header, opening, lines, whichever is read first.
    auto read = [](db::Recordset rs, Balances& into) {
        while (rs.next())
            if (!rs.Field(0).isNull()) into[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    };
    Balances lines, opening, found;
    read(trn.Query(QStringLiteral("SELECT ActId, SUM(") + SignedAmountSql(QStringLiteral("ActEffect"), QStringLiteral("Amt")) +
                   QStringLiteral(") FROM File2 GROUP BY ActId")),
         lines);
    read(trn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY ActId"), {newId, oldId}),
         opening);
    if (!beside.Take(found)) read(trn.Query(QString::fromUtf8(headerSql)), found);
    for (const auto& [id, v] : opening) found[id] += v;
    for (const auto& [id, v] : lines) found[id] += v;
    for (auto& [id, v] : found) v = Round2(v);
    sums = std::move(found);
    return true;
}

// Before the year's end: the headers that count are read once into a table
// of their keys, and each line is checked against it during one grouped
// scan of the lines. False (sums untouched) when the keys do not suit a
// table (too large, below 0, or past the largest key read first).
bool linesOfCountingHeaders(db::Connection& trn, const QDate& before, int newId, int oldId, Balances& out)
{
    long long maxKey = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT MAX(File1Id), MIN(File1Id) FROM File1"));
        if (rs.eof() || rs.Field(0).isNull()) return false;
        maxKey = rs.Field(0).toLongLong();
        if (maxKey > kMaxKey || rs.Field(1).toLongLong() < 0) return false;
    }
    Balances sums;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY ActId"),
                                     {newId, oldId});
        while (rs.next())
            if (!rs.Field(0).isNull()) sums[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    }
    std::vector<unsigned char> keys(static_cast<size_t>(maxKey) + 1, 0);
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id, ActId, ActEffect, DocAmt FROM File1 "
                                                    "WHERE NewId = ? AND OldId = ? AND DocDate < ?"),
                                     {newId, oldId, before});
        while (rs.next()) {
            const db::Value key = rs.Field(0);
            if (key.isNull()) continue;
            const long long k = key.toLongLong();
            if (k < 0 || k >= static_cast<long long>(keys.size())) return false;
            keys[static_cast<size_t>(k)] = 1;
            const db::Value act = rs.Field(1);
            if (act.isNull()) continue;
            const QString eff = rs.Field(2).toString();
            const double amt = rs.Field(3).toDouble();
            if (eff == QLatin1String("1")) sums[static_cast<long>(act.toLongLong())] += amt;
            else if (eff == QLatin1String("2")) sums[static_cast<long>(act.toLongLong())] -= amt;
        }
    }
    {
        KeyCheck check(trn, keys);
        if (!check.ok()) return false;
        db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId, SUM(") +
                                     SignedAmountSql(QStringLiteral("ActEffect"), QStringLiteral("Amt")) +
                                     QStringLiteral(") FROM File2 WHERE final_header_counts(File1Id) GROUP BY ActId"));
        while (rs.next())
            if (!rs.Field(0).isNull()) sums[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    }
    for (auto& [id, v] : sums) v = Round2(v);
    out = std::move(sums);
    return true;
}

} // namespace

Balances AccountBalances(db::Connection& trn, const QString& mode, const QDate& date, int newId, int oldId, const QDate& yearEnd)
{
    // Every sum from one state of the file (inside the caller's
    // transaction or snapshot when one is open).
    db::ReadSnapshot snapshot(trn);
    const QString m = mode.trimmed().toUpper();
    if (!yearEnd.isValid() || (m != QLatin1String("CL") && m != QLatin1String("OP")))
        return GetAllActBal(trn, mode, date, newId, oldId);
    Balances sums;
    if (m == QLatin1String("CL") && date >= yearEnd) {
        if (everyLineCounts(trn, date.addDays(1), newId, oldId, sums)) return sums;
        return GetAllActBal(trn, mode, date, newId, oldId);
    }
    if (linesOfCountingHeaders(trn, m == QLatin1String("CL") ? date.addDays(1) : date, newId, oldId, sums)) return sums;
    return GetAllActBal(trn, mode, date, newId, oldId);
}

} // namespace finalacc
