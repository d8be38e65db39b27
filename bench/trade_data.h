#pragma once
// The company of the trade save benchmarks: the working context of company
// 1 in year 1 (kYearFirst to kYearLast) with its files in one folder, and
// its parties and products. The adders run inside the caller's transaction.
#include "platform/context/WorkContext.h"
#include "sales/SaleDoc.h"
#include "stock_data.h"

#include <random>

namespace benchdata {

// Masters M1.sdb, year T1_1.sdb and settings X1.sdb in `folder`.
inline void UseCompany(const QString& folder)
{
    WorkContext& c = Ctx();
    c.NewId = 1;
    c.OldId = 1;
    c.SttsId = QStringLiteral("1");
    c.UserId = -1;
    c.strEngnDat = QStringLiteral("FY042003.MDB");
    c.OldFrDt = kYearFirst;
    c.OldToDt = kYearLast;
    c.strMstDb = folder + QStringLiteral("/M1.sdb");
    c.strTrnDb = folder + QStringLiteral("/T1_1.sdb");
    c.strCompSetDb = folder + QStringLiteral("/X1.sdb");
}

// Accounts first .. first + count - 1 of the group, named "<name> <id>".
inline void AddParties(db::Connection& mst, int first, int count, int group, const QString& name)
{
    sqlite3_stmt* act =
        Prepare(mst.handle(), QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (?, 1, 1, ?, ?, ?)"));
    for (int p = first; p < first + count; ++p) {
        const QByteArray text = (name + QLatin1Char(' ') + QString::number(p)).toUtf8();
        sqlite3_bind_int(act, 1, p);
        sqlite3_bind_text(act, 2, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(act, 3, group);
        sqlite3_bind_text(act, 4, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(act);
        sqlite3_reset(act);
    }
    sqlite3_finalize(act);
}

// Products 1 .. count, named and coded "Product <id>", in unit 1.
inline void AddProducts(db::Connection& mst, int count)
{
    sqlite3_stmt* prd = Prepare(mst.handle(), QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, 1)"));
    for (int p = 1; p <= count; ++p) {
        const QByteArray name = QStringLiteral("Product %1").arg(p).toUtf8();
        sqlite3_bind_int(prd, 1, p);
        sqlite3_bind_text(prd, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(prd, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(prd);
        sqlite3_reset(prd);
    }
    sqlite3_finalize(prd);
}

// Document i of a run: prefix, number i + 1, a day of the year, a party
// drawn from first .. first + parties - 1, and `lines` lines of products
// drawn from 1 .. products with quantity, rate, amount and a duty of 10 %.
inline sales::SaleDoc TradeDoc(int i, std::mt19937& rng, const QString& pref, int firstParty, int parties, int products, int lines)
{
    sales::SaleDoc d;
    sales::SaleHeader& h = d.hdr;
    h.DocPref = pref;
    h.DocNo = i + 1;
    h.DocDate = kYearFirst.addDays(20 + i % 300);
    h.IssDate = h.RemvDate = h.DcDate = h.PODate = h.LRDate = h.DocDate;
    h.IssTime = h.RemvTime = QStringLiteral("10:00");
    h.Act1Id = firstParty + static_cast<long>(rng() % static_cast<unsigned>(parties));
    for (int l = 0; l < lines; ++l) {
        sales::SaleLine s;
        s.SrNo = l + 1;
        s.PrdId = 1 + static_cast<long>(rng() % static_cast<unsigned>(products));
        s.Qty = 1 + rng() % 40;
        s.UnitId = 1;
        s.Rate = 10 + rng() % 200;
        s.Amount = s.Qty * s.Rate;
        s.ExRate = 10;
        s.Duty = s.Amount / 10;
        h.ExcVal += s.Duty;   // the bill's duty, which its excise rows share
        d.lines.push_back(s);
    }
    d.DueDate = h.DocDate;
    return d;
}

} // namespace benchdata
