/*
 * Reads one value of a product from a document line, choosing the newest, oldest or a given day's
 * line. GetLastPrdVal picks the SPDet column by kind and the order by mode, with special routes
 * for opening stock (OpStk) and orders (SPOrd). GetLastPrdValEx delegates to LastLineValue and,
 * for kind 12 with no match, retries in the previous year's file. Results pass through
 * std::optional, where nullopt means no row. A Null value is thrown as "Invalid use of Null", so
 * it is reported in a box and becomes 0.
 */
#include "common/LibFun01Prd.h"

#include "common/LibFun01.h"
#include "common/QAUtil01Prev.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <optional>

namespace {

// Widens a long to the long long the parameter list binds.
db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// Thrown for a Null column and caught within the same function.
const db::Error kNullUse(94, QStringLiteral("Invalid use of Null"));

// The first row's first column; nullopt when there is no row.
std::optional<db::Value> firstValue(db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Recordset rs = cn.Query(sql, p);
    if (rs.eof()) return std::nullopt;
    return rs.Field(0);
}

// Kinds 12 to 17 and 20 have no column here; GetLastPrdVal never calls this with them.
const char* lastValField(long kind)
{
    switch (kind) {
    case 1: return "SPDet.Qty";
    case 2: return "SPDet.Rate";
    case 3: return "SPDet.UnitId";
    case 4: return "SPDet.Disc1Rate";
    case 5: return "SPDet.Disc1Val";
    case 6: return "SPDet.Disc2Rate";
    case 7: return "SPDet.Disc2Val";
    case 8: return "SPDet.MRPRate";
    case 9: return "SPDet.Qty3";
    case 10: return "SPDet.ExumRate";
    case 11: return "SPDet.PrdExt5";
    case 18: return "SPDet.ExRate";
    case 19: return "SPDet.ExPUnit";
    default: return nullptr;
    }
}

void exBox(const db::Error& e)
{
    MsgBox(QStringLiteral("(01/17) Getting product information ") + e.message() + QLatin1Char(' ') +
               QString::number(e.code()) + QStringLiteral(" SQLite"),
           vb::Exclamation, QStringLiteral("Informative message"));
}

} // namespace

double GetLastPrdVal(db::Connection& cn, long prdId, long docId, int newId, int oldId, long mode, long kind,
                     const QDate& date)
{
    const QString tag = QStringLiteral("(Fun 01/18) ");
    // Kinds 1 to 11 accept modes 1 to 3; kinds 18 to 20 accept only mode 1. Kind 19 with mode 2
    // and kinds 12 to 17 return 0 without a query.
    const bool allModes = (kind >= 1 && kind <= 11);
    const bool modeOne = (kind >= 18 && kind <= 20);
    if (mode < 1 || mode > 3 || !(allModes || (modeOne && mode == 1))) return 0.0;
    try {
        std::optional<db::Value> v;
        bool leadingDigit = false;
        // Document id 99 reads the opening-stock row: TaxType for kind 11, TaxRate for kind 18.
        if ((kind == 11 || kind == 18) && mode == 1 && docId == 99) {
            v = firstValue(cn, QStringLiteral("SELECT %1 FROM OpStk WHERE NewId = ? AND PrdId = ? AND OldId = ? AND DocId = ? ORDER BY OpStkId")
                                   .arg(kind == 11 ? QStringLiteral("TaxType") : QStringLiteral("TaxRate")),
                           {newId, id(prdId), oldId, id(docId)});
            // Kind 11 returns the whole tax-type text as a number; kind 18, or no row, falls to
            // the shared tail below.
            if (v && kind == 11) {
                if (v->isNull()) throw kNullUse;
                return db::Val(v->toString());
            }
        } else if (kind == 20) {
            // Kind 20 takes the rate from the newest order line of that document id.
            v = firstValue(cn, QStringLiteral("SELECT SPOrdDet.Rate FROM SPOrd JOIN SPOrdDet ON SPOrdDet.SPOrdId = SPOrd.SPOrdId "
                                              "WHERE SPOrd.NewId = ? AND SPOrdDet.PrdId = ? AND SPOrd.OldId = ? AND SPOrd.DocId = ? "
                                              "ORDER BY SPOrd.DocDate DESC, SPOrd.SPOrdId, SPOrdDet.SPOrdDetId"),
                           {newId, id(prdId), oldId, id(docId)});
        } else {
            QString sql = QStringLiteral("SELECT %1 FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.NewId = ? AND SPDet.PrdId = ? "
                                         "AND SP.OldId = ? AND SP.DocId = ?").arg(QLatin1String(lastValField(kind)));
            db::Params p{newId, id(prdId), oldId, id(docId)};
            // Mode 1 takes the newest date first, mode 2 the oldest, and mode 3 only lines on the
            // given date; ties go to the lower SPId and line id.
            if (mode == 1) sql += QStringLiteral(" ORDER BY SP.DocDate DESC, SP.SPId, SPDet.SPDetId");
            else if (mode == 2) sql += QStringLiteral(" ORDER BY SP.DocDate, SP.SPId, SPDet.SPDetId");
            else {
                sql += QStringLiteral(" AND SP.DocDate = ? ORDER BY SP.SPId, SPDet.SPDetId");
                p.push_back(date);
            }
            v = firstValue(cn, sql, p);
            // Kind 11 keeps only the first character except in mode 2, so "5A" gives 5.
            leadingDigit = kind == 11 && mode != 2;
        }
        if (!v) return 0.0;
        if (v->isNull()) throw kNullUse;
        if (leadingDigit) return db::Val(v->toString().left(1));
        return v->toDouble();
    } catch (const db::Error& e) {
        ShowLibraryInfo(tag, e);
        return 0.0;
    }
}

double GetLastPrdValEx(db::Connection& cn, long prdId, long docId, int newId, int oldId, int mode, long kind,
                       long partyId, const QString& docIdList, int rateFlag)
{
    try {
        // The query of one year file.
        auto run = [&](db::Connection& c, int year) {
            // The same selectors run on either year's connection, with only the year id changed.
            return LastLineValue(c, prdId, docId, newId, year, mode, static_cast<int>(kind), partyId, docIdList,
                                 rateFlag);
        };
        std::optional<db::Value> v = run(cn, oldId);
        // The previous year is tried only for kind 12 with no party, one document id, rateFlag 0
        // and an open system database.
        if (!v && kind == 12 && partyId < 1 && docId >= 1 && rateFlag == 0 && Ctx().cnSysDb) {
            WorkContext& ctx = Ctx();
            if (PrevYearExists(ctx.OldFrDt, newId, oldId, *ctx.cnSysDb)) {
                db::ConnPtr prev = OpenPrevYearConn(ctx.OldFrDt, newId, oldId, *ctx.cnSysDb);
                if (prev) {
                    // The previous file's year id is read from its first SP row; an empty file
                    // gives "" and no retry.
                    const db::Value year = GetValue(*prev, QStringLiteral("SELECT OldId FROM SP ORDER BY SPId LIMIT 1"));
                    if (!year.toString().isEmpty()) v = run(*prev, year.toInt());
                }
            }
        }
        if (!v) return 0.0;
        if (v->isNull()) throw kNullUse;
        // Kind 11 keeps the first two characters here, unlike GetLastPrdVal's one.
        if (kind == 11) return db::Val(v->toString().left(2));
        return v->toDouble();
    } catch (const db::Error& e) {
        exBox(e);
        return 0.0;
    }
}

std::vector<long long> ParseIdList(const QString& list)
{
    std::vector<long long> ids;
    // Empty parts and parts that are not numbers are dropped: "7, 9,,x" gives {7, 9}.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long v = part.trimmed().toLongLong(&ok);
        if (ok) ids.push_back(v);
    }
    return ids;
}

std::optional<db::Value> LastLineValue(db::Connection& cn, long prdId, long docId, int newId, int oldId, int mode,
                                       int selector, long partyId, const QString& docIdList, int rateFlag)
{
    QString field;
    QString partyCol = QStringLiteral("SP.Act1Id");
    // The party column is Act1Id by default; MRP (8) has none and kind 13 matches on SManId.
    switch (selector) {
    case 2: field = QStringLiteral("SPDet.Rate"); break;
    case 4: field = QStringLiteral("SPDet.Disc1Rate"); break;
    case 6: field = QStringLiteral("SPDet.Disc2Rate"); break;
    case 8: field = QStringLiteral("SPDet.MRPRate"); partyCol.clear(); break;
    case 11: field = QStringLiteral("SPDet.PrdExt5"); break;
    case 12: field = rateFlag != 0 ? QStringLiteral("SPDet.SalesRate") : QStringLiteral("SPDet.SalRate"); break;
    case 13: field = QStringLiteral("SPDet.SubRate"); partyCol = QStringLiteral("SP.SManId"); break;
    case 14: field = QStringLiteral("SPDet.ExRate"); break;
    case 15: field = QStringLiteral("SPDet.ExVal"); break;
    case 16: field = QStringLiteral("SPDet.EduRate"); break;
    case 17: field = QStringLiteral("SPDet.EduVal"); break;
    default: return std::nullopt;
    }
    // Only mode 1 is served, except MRP (selector 8), which also allows mode 2.
    if (mode != 1 && !(mode == 2 && selector == 8)) return std::nullopt;
    QString sql = QStringLiteral("SELECT %1 FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.NewId = ? AND SP.OldId = ? "
                                 "AND SPDet.PrdId = ?").arg(field);
    db::Params p{newId, oldId, id(prdId)};
    // For kind 12 with neither party nor document, the documents come from docIdList: "3,5" gives
    // "IN (?,?)" with 3 and 5 bound. An empty list gives nullopt without a query.
    if (selector == 12 && partyId < 1 && docId < 1) {
        QStringList marks;
        for (long long d : ParseIdList(docIdList)) {
            marks << QStringLiteral("?");
            p.emplace_back(d);
        }
        if (marks.isEmpty()) return std::nullopt;
        sql += QStringLiteral(" AND SP.DocId IN (%1)").arg(marks.join(QLatin1Char(',')));
    } else {
        sql += QStringLiteral(" AND SP.DocId = ?");
        p.push_back(id(docId));
    }
    // A party filter is added only when a party is given and the selector has a party column.
    if (partyId >= 1 && !partyCol.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(partyCol);
        p.push_back(id(partyId));
    }
    sql += mode == 1 ? QStringLiteral(" ORDER BY SP.DocDate DESC, SP.SPId, SPDet.SPDetId")
                     : QStringLiteral(" ORDER BY SP.DocDate, SP.SPId, SPDet.SPDetId");
    db::Recordset rs = cn.Query(sql, p);
    if (rs.eof()) return std::nullopt;
    return rs.Field(0);
}
