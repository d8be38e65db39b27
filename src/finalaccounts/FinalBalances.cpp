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
const char* const kHeaderSums =
    "SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN DocAmt WHEN ActEffect = '2' THEN -DocAmt ELSE 0 END) "
    "FROM File1 GROUP BY ActId";

// Reads the header sums on a connection of its own to the same file, on a
// thread of its own, while the caller's connection sums the lines. Only
// when the caller's connection has no transaction open (a second
// connection sees committed rows only) and the file is on disk; otherwise
// Take() is false and the caller reads the headers itself.
class HeaderSumsBeside {
public:
    explicit HeaderSumsBeside(db::Connection& trn)
    {
        sqlite3* h = trn.handle();
        if (!h || !sqlite3_threadsafe() || !sqlite3_get_autocommit(h)) return;
        const char* file = sqlite3_db_filename(h, "main");
        if (!file || !*file) return;
        if (sqlite3_open_v2(file, &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 5000);
        thread_ = std::thread([this] {
            sqlite3_stmt* st = nullptr;
            try {
                ok_ = sqlite3_prepare_v2(db_, kHeaderSums, -1, &st, nullptr) == SQLITE_OK && sumRows(st, sums_);
            } catch (...) {
                ok_ = false;   // out of memory: the caller reads the headers itself
            }
            sqlite3_finalize(st);
        });
    }
    ~HeaderSumsBeside()
    {
        if (thread_.joinable()) thread_.join();
        if (db_) sqlite3_close(db_);
    }
    // Waits for the sums; false when they could not be read.
    bool Take(Balances& into)
    {
        if (!thread_.joinable()) return false;
        thread_.join();
        if (!ok_) return false;
        for (const auto& [id, v] : sums_) into[id] += v;
        return true;
    }
private:
    sqlite3* db_ = nullptr;
    std::thread thread_;
    bool ok_ = false;
    Balances sums_;
};

// Every header of the file counts (the company and year, dated before
// `before`) and every line's header is there, so all lines are summed
// without looking at their headers. Both are shown from the key indexes
// (counts, least and greatest values), with no scan of the headers. The
// headers' own amounts are read beside the lines where a second connection
// can. False (sums untouched) when it cannot be shown.
bool everyLineCounts(db::Connection& trn, const QDate& before, int newId, int oldId, Balances& sums)
{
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
    // Each account's sum is added up as header, opening, lines, whichever is read first.
    HeaderSumsBeside beside(trn);
    auto read = [](db::Recordset rs, Balances& into) {
        while (rs.next())
            if (!rs.Field(0).isNull()) into[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    };
    Balances lines, opening, found;
    read(trn.Query(QStringLiteral("SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN Amt WHEN ActEffect = '2' THEN -Amt ELSE 0 END) "
                                  "FROM File2 GROUP BY ActId")), lines);
    read(trn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY ActId"), {newId, oldId}),
         opening);
    if (!beside.Take(found)) read(trn.Query(QString::fromLatin1(kHeaderSums)), found);
    for (const auto& [id, v] : opening) found[id] += v;
    for (const auto& [id, v] : lines) found[id] += v;
    for (auto& [id, v] : found) v = Round2(v);
    sums = std::move(found);
    return true;
}

} // namespace

Balances AccountBalances(db::Connection& trn, const QString& mode, const QDate& date, int newId, int oldId, const QDate& yearEnd)
{
    const QString m = mode.trimmed().toUpper();
    if (!yearEnd.isValid() || (m != QLatin1String("CL") && m != QLatin1String("OP")))
        return GetAllActBal(trn, mode, date, newId, oldId);
    if (m == QLatin1String("CL") && date >= yearEnd) {
        Balances sums;
        if (everyLineCounts(trn, date.addDays(1), newId, oldId, sums)) return sums;
        return GetAllActBal(trn, mode, date, newId, oldId);
    }
    long long maxKey = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT MAX(File1Id), MIN(File1Id) FROM File1"));
        if (rs.eof() || rs.Field(0).isNull()) return GetAllActBal(trn, mode, date, newId, oldId);
        maxKey = rs.Field(0).toLongLong();
        if (maxKey > kMaxKey || rs.Field(1).toLongLong() < 0) return GetAllActBal(trn, mode, date, newId, oldId);
    }
    const QDate before = m == QLatin1String("CL") ? date.addDays(1) : date;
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
            keys[static_cast<size_t>(key.toLongLong())] = 1;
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
        if (!check.ok()) return GetAllActBal(trn, mode, date, newId, oldId);
        db::Recordset rs = trn.Query(QStringLiteral(
            "SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN Amt WHEN ActEffect = '2' THEN -Amt ELSE 0 END) FROM File2 "
            "WHERE final_header_counts(File1Id) GROUP BY ActId"));
        while (rs.next())
            if (!rs.Field(0).isNull()) sums[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    }
    for (auto& [id, v] : sums) v = Round2(v);
    return sums;
}

} // namespace finalacc
