#include "sales/StockValue.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "sales/BillLookup.h"
#include "sales/StockEngine.h"

#include <QFileInfo>
#include <vector>

namespace {

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// " IN (?,?,...)" for the ids of a list text, appended to the parameters;
// empty when the list holds no id.
QString inList(const QString& list, db::Params& p)
{
    QStringList marks;
    for (long long v : ParseIdList(list)) {
        marks << QStringLiteral("?");
        p.emplace_back(v);
    }
    return marks.isEmpty() ? QString() : QStringLiteral(" IN (%1)").arg(marks.join(QLatin1Char(',')));
}

struct ProgressGuard {
    const StockProgress* p;
    ~ProgressGuard() { if (p && p->finish) p->finish(); }
};

// The first opening-stock rate of the product; throws when the read failed.
double openingRate(db::Connection& cnTrn, long prdId)
{
    const db::Value v = GetValue(cnTrn,
        QStringLiteral("SELECT Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? AND OldId = ? AND PrdId = ? ORDER BY OpStkId"),
        {Ctx().NewId, Ctx().OldId, id(prdId)});
    if (v.isNull()) throw db::Error(0, QStringLiteral("The opening stock rate could not be read."));
    return v.toDouble();
}

struct RevisedRow {
    bool found = false;
    double qty = 0, rate = 0, disc1Rate = 0, exRate = 0, disc2Rate = 0, discRate = 0, sTaxRate = 0, addOthRate = 0,
           lessOthRate = 0, totRate = 0, disc1Val = 0, disc2Val = 0, disc3Val = 0, insVal = 0, exVal = 0, eduVal = 0;
};

RevisedRow revisedRow(db::Connection& cn, const QDate& date, long prdId, const QString& list, long spId)
{
    static const QString cols = QStringLiteral(
        "SELECT SPDet.Qty, SPDet.Rate, SPDet.Disc1Rate, SPDet.ExRate, SPDet.Disc2Rate, SP.DiscRate, SP.STaxRate, "
        "SP.AddOthRate, SP.LessOthRate, SP.TOTRate, SPDet.Disc1Val, SPDet.Disc2Val, SPDet.Disc3Val, SPDet.InsVal, "
        "SPDet.ExVal, SPDet.EduVal FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE ");
    RevisedRow r;
    db::Params p;
    QString sql;
    if (spId < 1) {
        p = {id(prdId), Ctx().NewId, Ctx().OldId, date};
        const QString in = inList(list, p);
        if (in.isEmpty()) return r;
        sql = cols + QStringLiteral("SPDet.PrdId = ? AND SP.NewId = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId") + in +
              QStringLiteral(" ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1");
    } else {
        p = {id(spId), id(prdId)};
        sql = cols + QStringLiteral("SP.SPId = ? AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId DESC LIMIT 1");
    }
    db::Recordset rs = cn.Query(sql, p);
    if (rs.eof()) return r;
    r.found = true;
    double* out[] = {&r.qty, &r.rate, &r.disc1Rate, &r.exRate, &r.disc2Rate, &r.discRate, &r.sTaxRate, &r.addOthRate,
                     &r.lessOthRate, &r.totRate, &r.disc1Val, &r.disc2Val, &r.disc3Val, &r.insVal, &r.exVal, &r.eduVal};
    for (int i = 0; i < 16; ++i) *out[i] = rs.Field(i).toDouble();
    return r;
}

void revisedBox(const QString& tag, const QString& description, int number)
{
    MsgBox(tag + description + QLatin1Char(' ') + QString::number(number) + QStringLiteral(" SQLite"), vb::Exclamation,
           QStringLiteral("Informative message"));
}

} // namespace

double CalcStkVal(db::Connection& cnMst, db::Connection& cnTrn, const QDate& date, int rateKind, long prdGrpId,
                  const QString& mode, const StockProgress* progress)
{
    const QString m = QString(mode).remove(QLatin1Char(' ')).toUpper();
    const int newId = Ctx().NewId, oldId = Ctx().OldId;
    if (m == QLatin1String("OP") && date == Ctx().OldFrDt && prdGrpId == 0) {
        const db::Value v = GetValue(cnTrn, QStringLiteral("SELECT SUM(Qty * Rate) FROM OpStk WHERE NewId = ? AND OldId = ?"),
                                     {newId, oldId});
        if (v.isNull()) throw db::Error(0, QStringLiteral("The opening stock value could not be read."));
        return v.toDouble();
    }
    std::vector<long> products;
    {
        db::Params p{newId};
        QString sql = QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = ?");
        if (prdGrpId != 0) {
            sql += QStringLiteral(" AND PrdGrpId = ?");
            p.push_back(id(prdGrpId));
        }
        db::Recordset rs = cnMst.Query(sql + QStringLiteral(" ORDER BY PrdName, PrdId"), p);
        while (rs.next()) products.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    }
    ProgressGuard guard{progress};
    if (!products.empty() && progress && progress->start) progress->start(static_cast<int>(products.size()));
    const auto stock = GetAllStkQty(date, date, cnTrn, m, newId, oldId);
    double total = 0;
    int n = 0;
    for (long prd : products) {
        ++n;
        if (progress && progress->step) progress->step(n);
        const auto it = stock.find(prd);
        const double q = it == stock.end() ? 0.0 : it->second;
        if (q <= 0) continue;
        double r = 0;
        switch (rateKind) {
        case 1:
            r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kPurBillDocIds), QStringLiteral("Tns"), QStringLiteral("Pur"));
            break;
        case 2:
            r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kSalRateDocIds), QStringLiteral("Tns"), QStringLiteral("Sal"));
            break;
        case 3:
            r = GetMethodRate(cnMst, date, prd, QString(), QStringLiteral("Mst"), QStringLiteral("Pur"));
            break;
        case 4:
            r = GetMethodRate(cnMst, date, prd, QString(), QStringLiteral("Mst"), QStringLiteral("Sal"));
            break;
        case 5:
            r = GetRevisedRate(cnTrn, date, prd, QString::fromLatin1(kPurBillDocIds), 0);
            break;
        default:
            break;
        }
        if (r == 0 && (rateKind == 1 || rateKind == 3 || rateKind == 5)) {
            r = openingRate(cnTrn, prd);
            if (r == 0)
                r = GetMethodRate(cnTrn, date, prd, QString::fromLatin1(kLastResortDocIds), QStringLiteral("Tns"),
                                  QStringLiteral("Pur"));
        }
        total += q * r;
    }
    return total;
}

double GetMethodRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIdList, const QString& method,
                     const QString& side)
{
    const QString m = method.trimmed().toUpper();
    if (m == QLatin1String("MST")) {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PurRate, SalRate FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? "
                                                   "AND RateDate <= ? AND NewId = ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"),
                                    {id(prdId), date, Ctx().NewId});
        if (rs.eof()) return 0.0;
        if (side == QLatin1String("Pur")) return rs["PurRate"].toDouble();
        if (side == QLatin1String("Sal")) return rs["SalRate"].toDouble();
        return 0.0;
    }
    QString sql;
    if (m == QLatin1String("TNS"))
        sql = QStringLiteral("SELECT SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SPDet.PrdId = ? AND SP.NewId = ? "
                             "AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId%1 "
                             "ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1");
    else if (m == QLatin1String("PO"))
        sql = QStringLiteral("SELECT SPOrdDet.Rate FROM SPOrd JOIN SPOrdDet ON SPOrdDet.SPOrdId = SPOrd.SPOrdId "
                             "WHERE SPOrdDet.PrdId = ? AND SPOrd.NewId = ? AND SPOrd.OldId = ? AND SPOrd.DocDate <= ? "
                             "AND SPOrd.DocId%1 ORDER BY SPOrd.DocDate DESC, SPOrd.SPOrdId DESC, SPOrdDet.SPOrdDetId DESC LIMIT 1");
    else {
        MsgBox(QStringLiteral("Enter parameters properly."), vb::Information, QStringLiteral("Validation Message"));
        return 0.0;
    }
    db::Params p{id(prdId), Ctx().NewId, Ctx().OldId, date};
    const QString in = inList(docIdList, p);
    if (in.isEmpty()) return 0.0;
    db::Recordset rs = cn.Query(sql.arg(in), p);
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

std::unordered_map<long, double> GetAllMethodRates(db::Connection& cn, const QDate& date, const QString& docIdList,
                                                   const QString& method, const QString& side)
{
    std::unordered_map<long, double> out;
    const QString m = method.trimmed().toUpper();
    // Rows in the order GetMethodRate ranks them: the last one of a product wins.
    if (m == QLatin1String("MST")) {
        const char* col = side == QLatin1String("Pur") ? "PurRate" : side == QLatin1String("Sal") ? "SalRate" : nullptr;
        if (!col) return out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdId, %1 FROM PrtyWRate WHERE RateType = '1' AND RateDate <= ? "
                                                   "AND NewId = ? ORDER BY RateDate, PrtyWRateId").arg(QLatin1String(col)),
                                    {date, Ctx().NewId});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
        return out;
    }
    if (m != QLatin1String("TNS")) return out;
    db::Params p{Ctx().NewId, Ctx().OldId, date};
    const QString in = inList(docIdList, p);
    if (in.isEmpty()) return out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT SPDet.PrdId, SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                               "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId") + in +
                                    QStringLiteral(" ORDER BY SP.DocDate, SP.SPId, SPDet.SPDetId"),
                                p);
    while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
    return out;
}

std::unordered_map<long, double> GetAllOpeningRates(db::Connection& cnTrn)
{
    std::unordered_map<long, double> out;
    db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT PrdId, Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? "
                                                  "AND OldId = ? ORDER BY OpStkId"),
                                   {Ctx().NewId, Ctx().OldId});
    while (rs.next()) out.emplace(static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toDouble());
    return out;
}

double GetRevisedRate(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId)
{
    RevisedRow r;
    try {
        r = revisedRow(cnTrn, date, prdId, docIdList, spId);
    } catch (const db::Error& e) {
        revisedBox(QStringLiteral("Get revised rate "), e.message(), e.code());
        return 0.0;
    }
    if (!r.found) return 0.0;
    const double r1 = r.rate - r.rate * r.disc1Rate / 100.0;
    const double e = r1 * r.exRate / 100.0;
    const double d2 = (r1 + e) * r.disc2Rate / 100.0;
    const double b1 = r1 + e + d2;
    const double b2 = b1 - b1 * r.discRate / 100.0;
    const double b3 = b2 + b2 * r.sTaxRate / 100.0 + b2 * r.addOthRate / 100.0;
    const double b4 = b3 - b3 * r.lessOthRate / 100.0;
    return b4 + b4 * r.totRate / 100.0;
}

double GetRevisedRateByVal(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId)
{
    const QString tag = QStringLiteral("Geting revised rate ");
    RevisedRow r;
    try {
        r = revisedRow(cnTrn, date, prdId, docIdList, spId);
    } catch (const db::Error& e) {
        revisedBox(tag, e.message(), e.code());
        return 0.0;
    }
    if (!r.found) return 0.0;
    const double v = r.qty * r.rate - r.disc1Val + r.disc2Val - r.disc3Val + r.insVal + r.exVal + r.eduVal;
    const double b1 = v - v * r.discRate / 100.0;
    const double b2 = b1 + b1 * r.sTaxRate / 100.0;
    const double b3 = b2 + b2 * r.addOthRate / 100.0;
    const double b4 = b3 - b3 * r.lessOthRate / 100.0;
    if (r.qty == 0) {
        revisedBox(tag, QStringLiteral("Division by zero"), 11);
        return 0.0;
    }
    return b4 / r.qty;
}

double GetPrtyRate(const QDate& date, long prdId, long& partyId, int kind)
{
    const QString path = Ctx().strMstDb;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw db::Error(14, QStringLiteral("Could not find file '%1'.").arg(path));
    db::Connection cn(path);
    return GetPrtyRate1(cn, date, prdId, partyId, kind);
}
