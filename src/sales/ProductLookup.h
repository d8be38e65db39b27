#pragma once
// The fixed look-ups of the product masters (masters file): a product by
// its typed code or chosen name, its code, name and unit, the product list;
// units and packings by id, by typed name, and their lists. Typed texts are
// compared trimmed and in capitals on both sides. An id or text with no row
// gives "" (or 0), through the library query routine.
#include "platform/db/Connection.h"

#include <QString>
#include <vector>

struct LookupItem {
    QString text;
    long id = 0;
};

long GetPrdIdByCode(db::Connection& cnMst, int newId, const QString& code);
long GetPrdIdByName(db::Connection& cnMst, int newId, const QString& name);
QString GetPrdCode(db::Connection& cnMst, long prdId);
QString GetPrdName(db::Connection& cnMst, long prdId);
long GetPrdUnitId(db::Connection& cnMst, long prdId);
// What a bill line shows of a product: its code, name, first unit and the
// unit's short name, read at once (empty texts and 0 for a missing row).
struct ProductLine {
    QString code, name;
    long unitId = 0;
    QString unitSName;
};
ProductLine GetProductLine(db::Connection& cnMst, long prdId);
// The company's products by name: text PrdName, id PrdId.
std::vector<LookupItem> GetPrdList(db::Connection& cnMst, int newId);

QString GetUnitSName(db::Connection& cnMst, long unitId);
long GetUnitIdByName(db::Connection& cnMst, const QString& shortName);
// Every unit by short name: text UnitSName, id UnitId.
std::vector<LookupItem> GetUnitList(db::Connection& cnMst);

QString GetPackType(db::Connection& cnMst, long typeId);
long GetPackIdByName(db::Connection& cnMst, const QString& packType);
// Every packing by name: text PackType, id TypeId.
std::vector<LookupItem> GetPackList(db::Connection& cnMst);
