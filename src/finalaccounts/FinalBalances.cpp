#include "finalaccounts/FinalBalances.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"

#include <sqlite3.h>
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

// Every header of the file counts (the company and year, dated before
// `before`) and every line's header is there, so all lines are summed
// without looking at their headers. The headers are read once (their sums
// and whether any does not count); the lines' header keys are checked from
// the key indexes. False (sums untouched) when that cannot be shown.
bool everyLineCounts(db::Connection& trn, const QDate& before, int newId, int oldId, Balances& sums)
{
    {
        db::Recordset rs = trn.Query(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM File1), (SELECT MIN(File1Id) FROM File1), (SELECT MAX(File1Id) FROM File1), "
            "(SELECT MIN(File1Id) FROM File2), (SELECT MAX(File1Id) FROM File2), "
            "(SELECT COUNT(*) FROM File2 WHERE File1Id IS NULL)"));
        if (rs.eof() || rs.Field(5).toLongLong() != 0) return false;
        if (!rs.Field(3).isNull()) {
            const long long all = rs.Field(0).toLongLong(), lo = rs.Field(1).toLongLong(), hi = rs.Field(2).toLongLong();
            if (all == 0 || hi - lo + 1 != all || rs.Field(3).toLongLong() < lo || rs.Field(4).toLongLong() > hi) return false;
        }
    }
    Balances found;
    {
        db::Recordset rs = trn.Query(QStringLiteral(
            "SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN DocAmt WHEN ActEffect = '2' THEN -DocAmt ELSE 0 END), "
            "SUM(CASE WHEN NewId = ? AND OldId = ? AND DocDate < ? THEN 0 ELSE 1 END) FROM File1 GROUP BY ActId"),
            {newId, oldId, before});
        while (rs.next()) {
            if (rs.Field(2).toLongLong() != 0) return false;
            if (!rs.Field(0).isNull()) found[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
        }
    }
    auto add = [&](db::Recordset rs) {
        while (rs.next())
            if (!rs.Field(0).isNull()) found[static_cast<long>(rs.Field(0).toLongLong())] += rs.Field(1).toDouble();
    };
    add(trn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY ActId"), {newId, oldId}));
    add(trn.Query(QStringLiteral("SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN Amt WHEN ActEffect = '2' THEN -Amt ELSE 0 END) "
                                 "FROM File2 GROUP BY ActId")));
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
