#include "sales/ProductLookup.h"

#include "common/LibFun01.h"

namespace {

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

long idOf(const db::Value& v) { return static_cast<long>(v.toLongLong()); }

std::vector<LookupItem> list(db::Connection& cn, const QString& sql, const db::Params& params = {})
{
    std::vector<LookupItem> out;
    db::Recordset rs = cn.Query(sql, params);
    while (rs.next()) out.push_back({rs.Field(0).toString(), idOf(rs.Field(1))});
    return out;
}

} // namespace

long GetPrdIdByCode(db::Connection& cnMst, int newId, const QString& code)
{
    return idOf(GetValue(cnMst, QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = ? AND upper(trim(PrdCode)) = upper(trim(?))"),
                         {newId, code}));
}

long GetPrdIdByName(db::Connection& cnMst, int newId, const QString& name)
{
    return idOf(GetValue(cnMst, QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = ? AND upper(trim(PrdName)) = upper(trim(?))"),
                         {newId, name}));
}

QString GetPrdCode(db::Connection& cnMst, long prdId)
{
    return GetValue(cnMst, QStringLiteral("SELECT PrdCode FROM PrdMst WHERE PrdId = ?"), {id(prdId)}).toString();
}

QString GetPrdName(db::Connection& cnMst, long prdId)
{
    return GetValue(cnMst, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {id(prdId)}).toString();
}

long GetPrdUnitId(db::Connection& cnMst, long prdId)
{
    return idOf(GetValue(cnMst, QStringLiteral("SELECT PrdUnit1Id FROM PrdMst WHERE PrdId = ?"), {id(prdId)}));
}

std::vector<LookupItem> GetPrdList(db::Connection& cnMst, int newId)
{
    return list(cnMst, QStringLiteral("SELECT PrdName, PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdName, PrdId"), {newId});
}

QString GetUnitSName(db::Connection& cnMst, long unitId)
{
    return GetValue(cnMst, QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), {id(unitId)}).toString();
}

long GetUnitIdByName(db::Connection& cnMst, const QString& shortName)
{
    return idOf(GetValue(cnMst, QStringLiteral("SELECT UnitId FROM UnitMst WHERE upper(trim(UnitSName)) = upper(trim(?))"),
                         {shortName}));
}

std::vector<LookupItem> GetUnitList(db::Connection& cnMst)
{
    return list(cnMst, QStringLiteral("SELECT UnitSName, UnitId FROM UnitMst ORDER BY UnitSName, UnitId"));
}

QString GetPackType(db::Connection& cnMst, long typeId)
{
    return GetValue(cnMst, QStringLiteral("SELECT PackType FROM PackMst WHERE TypeId = ?"), {id(typeId)}).toString();
}

long GetPackIdByName(db::Connection& cnMst, const QString& packType)
{
    return idOf(GetValue(cnMst, QStringLiteral("SELECT TypeId FROM PackMst WHERE upper(trim(PackType)) = upper(trim(?))"),
                         {packType}));
}

std::vector<LookupItem> GetPackList(db::Connection& cnMst)
{
    return list(cnMst, QStringLiteral("SELECT PackType, TypeId FROM PackMst ORDER BY PackType, TypeId"));
}
