/*
 * Answers fixed look-ups on the masters file by running single-value queries through GetValue and
 * list queries through list. Products are looked up in PrdMst, scoped by company where a code or
 * name is typed. Units and packings share three generic helpers driven by a CodeTable that names
 * the table, id column and text column. GetProductLine reads a bill line's product fields and unit
 * name in one join, and on a database error marks the connection failed and reports it.
 */
#include "sales/ProductLookup.h"

#include "common/LibFun01.h"

namespace {

// Ids are bound as 64-bit values whatever the width of long.
db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

long idOf(const db::Value& v) { return static_cast<long>(v.toLongLong()); }

// Each row gives a LookupItem from its first column (text) and second column (id), in the query's
// order; an empty result gives an empty vector.
std::vector<LookupItem> list(db::Connection& cn, const QString& sql, const db::Params& params = {})
{
    std::vector<LookupItem> out;
    db::Recordset rs = cn.Query(sql, params);
    while (rs.next()) out.push_back({rs.Field(0).toString(), idOf(rs.Field(1))});
    return out;
}

// A code table of the masters file: its id column and its text column.
struct CodeTable {
    const char* table;
    const char* id;
    const char* text;
};
// Units: id UnitId, text UnitSName.
constexpr CodeTable kUnits{"UnitMst", "UnitId", "UnitSName"};
// Packings: id TypeId, text PackType.
constexpr CodeTable kPacks{"PackMst", "TypeId", "PackType"};

// The SQL names come from the tables above, never from input.
QString textById(db::Connection& cn, const CodeTable& t, long v)
{
    // The arguments fill %1 with the text column, %2 with the table and %3 with the id column. For
    // kUnits this gives SELECT UnitSName FROM UnitMst WHERE UnitId = ?.
    return GetValue(cn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(t.text), QLatin1String(t.table), QLatin1String(t.id)),
                    {id(v)})
        .toString();
}

long idByText(db::Connection& cn, const CodeTable& t, const QString& text)
{
    // Both the stored text and the typed text are trimmed and put in capitals. For example, " kg "
    // matches a stored "KG".
    return idOf(GetValue(cn,
                         QStringLiteral("SELECT %1 FROM %2 WHERE upper(trim(%3)) = upper(trim(?))")
                             .arg(QLatin1String(t.id), QLatin1String(t.table), QLatin1String(t.text)),
                         {text}));
}

std::vector<LookupItem> listOf(db::Connection& cn, const CodeTable& t)
{
    // %1 is used twice, so the list is ordered by text and then by id. For kPacks this gives
    // SELECT PackType, TypeId FROM PackMst ORDER BY PackType, TypeId.
    return list(cn, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2").arg(QLatin1String(t.text), QLatin1String(t.id), QLatin1String(t.table)));
}

} // namespace

long GetPrdIdByCode(db::Connection& cnMst, int newId, const QString& code)
{
    // The code is matched only among the products of company newId, trimmed and in capitals.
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
    // Looked up by PrdId alone, with no company filter.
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

ProductLine GetProductLine(db::Connection& cnMst, long prdId)
{
    ProductLine out;
    try {
        // The LEFT JOIN keeps a product whose unit id has no UnitMst row; its unitSName then comes
        // back empty.
        db::Recordset rs = cnMst.Query(QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdUnit1Id, UnitMst.UnitSName "
                                                      "FROM PrdMst LEFT JOIN UnitMst ON UnitMst.UnitId = PrdMst.PrdUnit1Id "
                                                      "WHERE PrdMst.PrdId = ?"),
                                       {id(prdId)});
        // An unknown product gives empty texts and unitId 0.
        if (rs.eof()) return out;
        out.code = rs.Field(0).toString();
        out.name = rs.Field(1).toString();
        out.unitId = idOf(rs.Field(2));
        out.unitSName = rs.Field(3).toString();
    } catch (const db::Error& e) {
        // On failure the connection is marked failed and the error is shown. out is returned with
        // whatever fields were set before the throw.
        cnMst.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return out;
}

std::vector<LookupItem> GetPrdList(db::Connection& cnMst, int newId)
{
    // Products with the same name are ordered by PrdId.
    return list(cnMst, QStringLiteral("SELECT PrdName, PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdName, PrdId"), {newId});
}

QString GetUnitSName(db::Connection& cnMst, long unitId) { return textById(cnMst, kUnits, unitId); }

long GetUnitIdByName(db::Connection& cnMst, const QString& shortName) { return idByText(cnMst, kUnits, shortName); }

std::vector<LookupItem> GetUnitList(db::Connection& cnMst) { return listOf(cnMst, kUnits); }

QString GetPackType(db::Connection& cnMst, long typeId) { return textById(cnMst, kPacks, typeId); }

long GetPackIdByName(db::Connection& cnMst, const QString& packType) { return idByText(cnMst, kPacks, packType); }

std::vector<LookupItem> GetPackList(db::Connection& cnMst) { return listOf(cnMst, kPacks); }
