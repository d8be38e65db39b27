#include "accounts/BalanceEngine.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"

#include <cmath>

namespace {

// Dates are ISO text, so date order is text order. A bound "before day X"
// also holds for a stored date that carries a time of day.
struct DateCond {
    QString sql;       // " AND ..." or empty
    db::Params params;
};

DateCond balanceCond(const QString& mode, const QDate& date)
{
    const QString m = mode.toUpper();
    if (m == QLatin1String("OP"))
        return {QStringLiteral(" AND File1.DocDate < ?"), {db::Value(date)}};
    if (m == QLatin1String("CL"))
        return {QStringLiteral(" AND File1.DocDate < ?"), {db::Value(date.addDays(1))}};
    return {};
}

DateCond periodCond(int periodMode, const QDate& from, const QDate& to)
{
    if (periodMode == 1)
        return {QStringLiteral(" AND File1.DocDate >= ? AND File1.DocDate < ?"),
                {db::Value(from), db::Value(to.addDays(1))}};
    if (periodMode == 2)
        return {QStringLiteral(" AND substr(File1.DocDate, 6, 2) = ?"),
                {db::Value(QStringLiteral("%1").arg(from.month(), 2, 10, QLatin1Char('0')))}};
    return {};
}

struct Sides { double dr = 0; double cr = 0; };

// Debit and credit sums of the headers and of the lines posted to one
// account (byGroup false) or one group. Errors pass to the caller.
//
// The lines are read from the account's (group's) own index and each joins
// its header by key for the company, year and date: CROSS JOIN keeps that
// order, so the work follows the account's lines, not the year's vouchers
// (without gathered statistics SQLite would otherwise walk every header up
// to the date and probe the account's index for each).
Sides voucherSides(db::Connection& cn, bool byGroup, long id, int newId, int oldId, const DateCond& cond)
{
    const QString col = byGroup ? QStringLiteral("GrpId") : QStringLiteral("ActId");
    Sides s;
    {
        db::Params p{db::Value(static_cast<long long>(id)), newId, oldId};
        p.insert(p.end(), cond.params.begin(), cond.params.end());
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT SUM(CASE WHEN File1.ActEffect = '1' THEN File1.DocAmt ELSE 0 END) AS DrAmt1, "
                           "SUM(CASE WHEN File1.ActEffect = '2' THEN File1.DocAmt ELSE 0 END) AS CrAmt1 "
                           "FROM File1 WHERE File1.%1 = ? AND File1.NewId = ? AND File1.OldId = ?").arg(col) + cond.sql,
            p);
        if (!rs.eof()) { s.dr += rs["DrAmt1"].toDouble(); s.cr += rs["CrAmt1"].toDouble(); }
    }
    {
        db::Params p{db::Value(static_cast<long long>(id)), newId, oldId};
        p.insert(p.end(), cond.params.begin(), cond.params.end());
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT SUM(CASE WHEN File2.ActEffect = '1' THEN File2.Amt ELSE 0 END) AS DrAmt2, "
                           "SUM(CASE WHEN File2.ActEffect = '2' THEN File2.Amt ELSE 0 END) AS CrAmt2 "
                           "FROM File2 CROSS JOIN File1 WHERE File2.%1 = ? AND File1.File1Id = File2.File1Id "
                           "AND File1.NewId = ? AND File1.OldId = ?").arg(col) + cond.sql,
            p);
        if (!rs.eof()) { s.dr += rs["DrAmt2"].toDouble(); s.cr += rs["CrAmt2"].toDouble(); }
    }
    return s;
}

// Opening part through the query helper: an error is shown and counts 0.
double openingPart(db::Connection& cn, bool byGroup, long id, int newId, int oldId, const QString& extra = QString())
{
    const QString col = byGroup ? QStringLiteral("ActGrpId") : QStringLiteral("ActId");
    return GetValue(cn, QStringLiteral("SELECT SUM(OpAmt) AS OpBal FROM OpBal WHERE %1 = ? AND NewId = ? AND OldId = ?")
                            .arg(col) + extra,
                    {db::Value(static_cast<long long>(id)), newId, oldId})
        .toDouble();
}

double balance(bool byGroup, long id, const QDate& date, const QString& mode, db::Connection& cn, int newId, int oldId)
{
    const db::ReadSnapshot snapshot(cn);
    const double op = openingPart(cn, byGroup, id, newId, oldId);
    const Sides s = voucherSides(cn, byGroup, id, newId, oldId, balanceCond(mode, date));
    return Round2(op + s.dr - s.cr);
}

double drCr(bool byGroup, long id, const QDate& from, const QDate& to, const QString& side, db::Connection& cn,
            int newId, int oldId, int periodMode)
{
    const QString sd = side.trimmed().toUpper();
    const bool dr = sd == QLatin1String("DR");
    if (!dr && sd != QLatin1String("CR")) return 0.0;
    const db::ReadSnapshot snapshot(cn);
    double op = 0.0;
    if (from.isValid() && from == Ctx().OldFrDt) {
        op = dr ? openingPart(cn, byGroup, id, newId, oldId, QStringLiteral(" AND OpAmt >= 0"))
                : std::fabs(openingPart(cn, byGroup, id, newId, oldId, QStringLiteral(" AND OpAmt < 0")));
    }
    const Sides s = voucherSides(cn, byGroup, id, newId, oldId, periodCond(periodMode, from, to));
    return Round2(op + (dr ? s.dr : s.cr));
}

} // namespace

double GetActBal(long actId, const QDate& date, const QString& mode, db::Connection& cnTrn, db::Connection*,
                 int newId, int oldId, const QString&)
{
    return balance(false, actId, date, mode, cnTrn, newId, oldId);
}

double GetGrpBal(long grpId, const QDate& date, const QString& mode, db::Connection& cnTrn, db::Connection*,
                 int newId, int oldId, const QString&)
{
    return balance(true, grpId, date, mode, cnTrn, newId, oldId);
}

double GetActDrCr(long actId, const QDate& fromDate, const QDate& toDate, const QString& side, db::Connection& cnTrn,
                  db::Connection*, int newId, int oldId, const QString&, int periodMode)
{
    return drCr(false, actId, fromDate, toDate, side, cnTrn, newId, oldId, periodMode);
}

double GetGrpDrCr(long grpId, const QDate& fromDate, const QDate& toDate, const QString& side, db::Connection& cnTrn,
                  db::Connection*, int newId, int oldId, const QString&, int periodMode)
{
    return drCr(true, grpId, fromDate, toDate, side, cnTrn, newId, oldId, periodMode);
}

namespace {

// False when every File2 line is proven to have its File1 header.
bool linesMayLackHeader(db::Connection& cn)
{
    db::Recordset rs = cn.Query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM File1), (SELECT MIN(File1Id) FROM File1), (SELECT MAX(File1Id) FROM File1), "
        "(SELECT MIN(File1Id) FROM File2), (SELECT MAX(File1Id) FROM File2), "
        "(SELECT COUNT(*) FROM File2 WHERE File1Id IS NULL)"));
    if (rs.eof()) return true;
    if (rs.Field(5).toLongLong() != 0) return true;
    if (rs.Field(3).isNull()) return false;   // no line has a key
    const long long count = rs.Field(0).toLongLong(), lo = rs.Field(1).toLongLong(), hi = rs.Field(2).toLongLong();
    if (count == 0 || hi - lo + 1 != count) return true;
    return rs.Field(3).toLongLong() < lo || rs.Field(4).toLongLong() > hi;
}

} // namespace

QString SignedAmountSql(const QString& effect, const QString& amount)
{
    return QStringLiteral("CASE WHEN %1 = '1' THEN %2 WHEN %1 = '2' THEN -%2 ELSE 0 END").arg(effect, amount);
}

std::unordered_map<long, double> GetAllActBal(db::Connection& cn, const QString& mode, const QDate& date,
                                             int newId, int oldId)
{
    const db::ReadSnapshot snapshot(cn);
    std::unordered_map<long, double> sums;
    auto add = [&](db::Recordset rs, double sign) {
        while (rs.next()) {
            const db::Value id = rs.Field(0);
            if (id.isNull()) continue;
            sums[static_cast<long>(id.toLongLong())] += sign * rs.Field(1).toDouble();
        }
    };
    const DateCond cond = balanceCond(mode, date);
    db::Params p{newId, oldId};
    p.insert(p.end(), cond.params.begin(), cond.params.end());
    const QString lineSum = QStringLiteral("SUM(") + SignedAmountSql(QStringLiteral("File2.ActEffect"), QStringLiteral("File2.Amt")) +
                            QStringLiteral(")");
    // Headers that do not count: another company or year, outside the date,
    // or a Null in any of them.
    const QString excluded = QStringLiteral("SELECT File1.File1Id FROM File1 WHERE CASE WHEN File1.NewId = ? AND "
                                            "File1.OldId = ?") + cond.sql + QStringLiteral(" THEN 0 ELSE 1 END = 1");

    add(cn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY ActId"),
                 {newId, oldId}), 1);
    // Headers, read once in account order from their covering index: each
    // account's sum over the headers that count, and how many headers count
    // and do not (a Null in the company, year or date does not count).
    double excludedCount = 0, headerCount = 0;
    {
        const QString counts = QStringLiteral("File1.NewId = ? AND File1.OldId = ?") + cond.sql;
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT File1.ActId, SUM(CASE WHEN ") + counts +
                QStringLiteral(" THEN ") + SignedAmountSql(QStringLiteral("File1.ActEffect"), QStringLiteral("File1.DocAmt")) +
                QStringLiteral(" ELSE 0 END), SUM(CASE WHEN ") + counts +
                QStringLiteral(" THEN 1 ELSE 0 END), COUNT(*) FROM File1 GROUP BY File1.ActId"),
            [&] {
                db::Params twice = p;
                twice.insert(twice.end(), p.begin(), p.end());
                return twice;
            }());
        while (rs.next()) {
            const double counted = rs.Field(2).toDouble(), all = rs.Field(3).toDouble();
            headerCount += all;
            excludedCount += all - counted;
            const db::Value id = rs.Field(0);
            if (counted > 0 && !id.isNull()) sums[static_cast<long>(id.toLongLong())] += rs.Field(1).toDouble();
        }
    }

    // Lines are dated and scoped by their header. When nearly every header
    // counts, all lines are summed and the few that do not count (lines of
    // excluded headers, lines without a header) are taken off again, which
    // spares looking up the header of each line; otherwise each line joins
    // its header.
    if (excludedCount * 20 <= headerCount) {
        add(cn.Query(QStringLiteral("SELECT File2.ActId, ") + lineSum + QStringLiteral(" FROM File2 GROUP BY File2.ActId")), 1);
        if (excludedCount > 0)
            add(cn.Query(QStringLiteral("SELECT File2.ActId, ") + lineSum + QStringLiteral(" FROM File2 WHERE File2.File1Id IN (") +
                             excluded + QStringLiteral(") GROUP BY File2.ActId"),
                         p), -1);
        // Header ids that lines name and no header has: the lines' key index
        // and the headers' keys are merged in key order, with no look-up per id.
        // Not needed when the header keys run without a gap and every line's
        // key lies among them (read from the key indexes, no scan).
        if (linesMayLackHeader(cn)) {
            add(cn.Query(QStringLiteral("SELECT File2.ActId, ") + lineSum +
                         QStringLiteral(" FROM File2 WHERE File2.File1Id IS NULL OR File2.File1Id IN (SELECT File2.File1Id FROM File2 "
                                        "WHERE File2.File1Id IS NOT NULL EXCEPT SELECT File1.File1Id FROM File1 ORDER BY 1) "
                                        "GROUP BY File2.ActId")), -1);
        }
    } else {
        add(cn.Query(QStringLiteral("SELECT File2.ActId, ") + lineSum +
                         QStringLiteral(" FROM File2 CROSS JOIN File1 WHERE File1.File1Id = File2.File1Id "
                                        "AND File1.NewId = ? AND File1.OldId = ?") + cond.sql +
                         QStringLiteral(" GROUP BY File2.ActId"),
                     p), 1);
    }
    for (auto& [id, v] : sums) v = Round2(v);
    return sums;
}

namespace {

// Sums of one key column over the opening rows, headers and lines.
struct SetSums {
    bool byGroup;
    QString opCol() const { return byGroup ? QStringLiteral("ActGrpId") : QStringLiteral("ActId"); }
    QString vCol() const { return byGroup ? QStringLiteral("GrpId") : QStringLiteral("ActId"); }

    // sink(id, value) per row of "id, value" results.
    template <class Sink> static void read(db::Recordset rs, Sink sink)
    {
        while (rs.next()) {
            const db::Value id = rs.Field(0);
            if (id.isNull()) continue;
            sink(static_cast<long>(id.toLongLong()), rs.Field(1).toDouble(), rs.FieldCount() > 2 ? rs.Field(2).toDouble() : 0.0);
        }
    }
    template <class Sink> void vouchers(db::Connection& cn, const DateCond& cond, int newId, int oldId, Sink sink) const
    {
        db::Params p{newId, oldId};
        p.insert(p.end(), cond.params.begin(), cond.params.end());
        read(cn.Query(QStringLiteral("SELECT File1.%1, SUM(CASE WHEN File1.ActEffect = '1' THEN File1.DocAmt ELSE 0 END), "
                                     "SUM(CASE WHEN File1.ActEffect = '2' THEN File1.DocAmt ELSE 0 END) FROM File1 "
                                     "WHERE File1.NewId = ? AND File1.OldId = ?").arg(vCol()) + cond.sql +
                          QStringLiteral(" GROUP BY File1.%1").arg(vCol()), p), sink);
        read(cn.Query(QStringLiteral("SELECT File2.%1, SUM(CASE WHEN File2.ActEffect = '1' THEN File2.Amt ELSE 0 END), "
                                     "SUM(CASE WHEN File2.ActEffect = '2' THEN File2.Amt ELSE 0 END) FROM File2 "
                                     "CROSS JOIN File1 WHERE File1.File1Id = File2.File1Id AND File1.NewId = ? AND File1.OldId = ?")
                              .arg(vCol()) + cond.sql + QStringLiteral(" GROUP BY File2.%1").arg(vCol()), p), sink);
    }
};

std::unordered_map<long, double> allBal(bool byGroup, db::Connection& cn, const QString& mode, const QDate& date, int newId, int oldId)
{
    const SetSums s{byGroup};
    const db::ReadSnapshot snapshot(cn);
    std::unordered_map<long, double> sums;
    SetSums::read(cn.Query(QStringLiteral("SELECT %1, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? GROUP BY %1").arg(s.opCol()),
                           {newId, oldId}),
                  [&](long id, double v, double) { sums[id] += v; });
    s.vouchers(cn, balanceCond(mode, date), newId, oldId, [&](long id, double dr, double cr) { sums[id] += dr - cr; });
    for (auto& [id, v] : sums) v = Round2(v);
    return sums;
}

std::unordered_map<long, DrCrTotals> allDrCr(bool byGroup, db::Connection& cn, const QDate& from, const QDate& to, int periodMode,
                                             int newId, int oldId)
{
    const SetSums s{byGroup};
    const db::ReadSnapshot snapshot(cn);
    std::unordered_map<long, DrCrTotals> sums;
    if (from.isValid() && from == Ctx().OldFrDt) {
        SetSums::read(cn.Query(QStringLiteral("SELECT %1, SUM(CASE WHEN OpAmt >= 0 THEN OpAmt ELSE 0 END), "
                                              "SUM(CASE WHEN OpAmt < 0 THEN OpAmt ELSE 0 END) FROM OpBal "
                                              "WHERE NewId = ? AND OldId = ? GROUP BY %1").arg(s.opCol()),
                               {newId, oldId}),
                      [&](long id, double dr, double cr) { sums[id].dr += dr; sums[id].cr += std::fabs(cr); });
    }
    s.vouchers(cn, periodCond(periodMode, from, to), newId, oldId, [&](long id, double dr, double cr) {
        sums[id].dr += dr;
        sums[id].cr += cr;
    });
    for (auto& [id, v] : sums) { v.dr = Round2(v.dr); v.cr = Round2(v.cr); }
    return sums;
}

} // namespace

std::unordered_map<long, double> GetAllGrpBal(db::Connection& cn, const QString& mode, const QDate& date, int newId, int oldId)
{
    return allBal(true, cn, mode, date, newId, oldId);
}

std::unordered_map<long, DrCrTotals> GetAllActDrCr(db::Connection& cn, const QDate& fromDate, const QDate& toDate, int periodMode,
                                                   int newId, int oldId)
{
    return allDrCr(false, cn, fromDate, toDate, periodMode, newId, oldId);
}

std::unordered_map<long, DrCrTotals> GetAllGrpDrCr(db::Connection& cn, const QDate& fromDate, const QDate& toDate, int periodMode,
                                                   int newId, int oldId)
{
    return allDrCr(true, cn, fromDate, toDate, periodMode, newId, oldId);
}

double GetActBalOrThrow(long actId, const QDate& date, const QString& mode, db::Connection& cn, int newId, int oldId)
{
    const db::ReadSnapshot snapshot(cn);
    double op = 0;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(OpAmt) AS OpBal FROM OpBal WHERE ActId = ? AND NewId = ? AND OldId = ?"),
                                    {db::Value(static_cast<long long>(actId)), newId, oldId});
        if (!rs.eof()) op = rs.Field(0).toDouble();
    }
    const Sides s = voucherSides(cn, false, actId, newId, oldId, balanceCond(mode, date));
    return Round2(op + s.dr - s.cr);
}
