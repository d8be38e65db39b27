#include "accounts/BalanceEngine.h"

#include "common/LibFun01.h"
#include "shell/WorkContext.h"

#include <cmath>

namespace {

double round2(double v)
{
    double r = std::round(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;   // no "-0.00"
}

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
                           "FROM File2, File1 WHERE File2.%1 = ? AND File1.File1Id = File2.File1Id "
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
    const double op = openingPart(cn, byGroup, id, newId, oldId);
    const Sides s = voucherSides(cn, byGroup, id, newId, oldId, balanceCond(mode, date));
    return round2(op + s.dr - s.cr);
}

double drCr(bool byGroup, long id, const QDate& from, const QDate& to, const QString& side, db::Connection& cn,
            int newId, int oldId, int periodMode)
{
    const QString sd = side.trimmed().toUpper();
    const bool dr = sd == QLatin1String("DR");
    if (!dr && sd != QLatin1String("CR")) return 0.0;
    double op = 0.0;
    if (from.isValid() && from == Ctx().OldFrDt) {
        op = dr ? openingPart(cn, byGroup, id, newId, oldId, QStringLiteral(" AND OpAmt >= 0"))
                : std::fabs(openingPart(cn, byGroup, id, newId, oldId, QStringLiteral(" AND OpAmt < 0")));
    }
    const Sides s = voucherSides(cn, byGroup, id, newId, oldId, periodCond(periodMode, from, to));
    return round2(op + (dr ? s.dr : s.cr));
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

std::unordered_map<long, double> GetAllActBal(db::Connection& cn, const QString& mode, const QDate& date,
                                             int newId, int oldId)
{
    std::unordered_map<long, double> sums;
    auto add = [&](db::Recordset& rs) {
        while (rs.next()) {
            const db::Value id = rs.Field(0);
            if (id.isNull()) continue;
            sums[static_cast<long>(id.toLongLong())] += rs.Field(1).toDouble();
        }
    };
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ? "
                                                   "GROUP BY ActId"),
                                    {newId, oldId});
        add(rs);
    }
    const DateCond cond = balanceCond(mode, date);
    {
        db::Params p{newId, oldId};
        p.insert(p.end(), cond.params.begin(), cond.params.end());
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT File1.ActId, SUM(CASE WHEN File1.ActEffect = '1' THEN File1.DocAmt ELSE 0 END) "
                           "- SUM(CASE WHEN File1.ActEffect = '2' THEN File1.DocAmt ELSE 0 END) "
                           "FROM File1 WHERE File1.NewId = ? AND File1.OldId = ?") + cond.sql +
                QStringLiteral(" GROUP BY File1.ActId"),
            p);
        add(rs);
    }
    {
        db::Params p{newId, oldId};
        p.insert(p.end(), cond.params.begin(), cond.params.end());
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT File2.ActId, SUM(CASE WHEN File2.ActEffect = '1' THEN File2.Amt ELSE 0 END) "
                           "- SUM(CASE WHEN File2.ActEffect = '2' THEN File2.Amt ELSE 0 END) "
                           "FROM File2, File1 WHERE File1.File1Id = File2.File1Id "
                           "AND File1.NewId = ? AND File1.OldId = ?") + cond.sql +
                QStringLiteral(" GROUP BY File2.ActId"),
            p);
        add(rs);
    }
    for (auto& [id, v] : sums) v = round2(v);
    return sums;
}
