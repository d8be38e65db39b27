/*
 * Tells whether an account's group has one of a list of group type codes. GroupTypeCodes turns the
 * quoted, comma-separated text into bare codes in capitals. IsActGrpTypeOrThrow binds each code as
 * a parameter of one IN query, and IsActGrpType wraps it, showing and absorbing database errors.
 */
#include "common/ActGrpType.h"

#include "common/LibFun01.h"

QStringList GroupTypeCodes(const QString& typeList)
{
    QStringList codes;
    // Example: "'cash', \"Bank\" ,x" gives CASH, BANK and X. Quotes are removed only when both
    // ends match, and empty parts are dropped.
    for (QString part : typeList.split(QLatin1Char(','))) {
        part = part.trimmed();
        if (part.size() >= 2 && (part.startsWith(QLatin1Char('\'')) || part.startsWith(QLatin1Char('"')))
            && part.endsWith(part.at(0)))
            part = part.mid(1, part.size() - 2).trimmed();
        if (!part.isEmpty()) codes << part.toUpper();
    }
    return codes;
}

bool IsActGrpTypeOrThrow(db::Connection& cnMst, long actId, const QString& typeList)
{
    const QStringList codes = GroupTypeCodes(typeList);
    // An empty list would make "IN ()", so the function gives false without running a query.
    if (codes.isEmpty()) return false;
    QStringList marks;
    db::Params params{db::Value(static_cast<long long>(actId))};
    for (const QString& c : codes) {
        marks << QStringLiteral("?");
        params.emplace_back(c);
    }
    db::Recordset rs = cnMst.Query(
        QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId "
                       "AND ActMst.ActId = ? AND upper(trim(ActGrpMst.ActGrpType)) IN (") +
            marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
        params);
    return !rs.eof() && rs.Field(0).toDouble() > 0;
}

bool IsActGrpType(db::Connection& cnMst, long actId, const QString& typeList)
{
    try {
        return IsActGrpTypeOrThrow(cnMst, actId, typeList);
    } catch (const db::Error& e) {
        // The connection is marked failed before the error is shown, and false is then returned.
        cnMst.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::GetValue, e);
        return false;
    }
}

long ActGroupOf(db::Connection& cnMst, long actId)
{
    db::Recordset rs = cnMst.Query(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"),
                                   {db::Value(static_cast<long long>(actId))});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}
