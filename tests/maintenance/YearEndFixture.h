/*
 * Extends the final-accounts fixture with products, an opening stock row and bills with their
 * stock movements, and adds helpers to generate the next year and read what it carried. SetUp adds
 * the products before the bills that name them. trade() writes each bill as an SP header with one
 * SPDet line, plus a matching SF1/SF2 stock pair. generateNext() asks GenerateYear, through
 * yearBooks(), for the period after yearEnd(). next() opens the year file that generation writes
 * (year 2 by default), and openings() and stock() sum that file's rows per account and per
 * product.
 */
#pragma once
// FinalTest's year with stock: "Widget" 100 @ 100 at the start (account
// 14's 10,000), 50 bought @ 120 and 50 sold @ 150, so 100 worth 12,000 at
// the end; "Gadget" 10 bought @ 30 and sold out; "Service" (type '4') 5
// bought @ 10. The vouchers of the books stay as FinalTest made them.
#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "finalaccounts/FinalFixture.h"
#include "maintenance/YearEnd.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <map>

class YearEndTest : public FinalTest {
protected:
    // Each value is the PrdId that product() writes; the opening stock row in SetUp names Widget
    // by the literal 1.
    enum : long { Widget = 1, Gadget = 2, Service = 3 };
    // DocId 170 is used for every purchase and 165 for every sale. Each product is bought before
    // it is sold: days 10 and 20 for Widget, 11 and 21 for Gadget.
    void SetUp() override
    {
        FinalTest::SetUp();
        product(Widget, "Widget");
        product(Gadget, "Gadget");
        product(Service, "Service", "4");
        trn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, 1, 85, 1, 100, 100)"));
        trade(F.addDays(10), 170, Widget, 50, 120);
        trade(F.addDays(20), 165, Widget, 50, 150);
        trade(F.addDays(11), 170, Gadget, 10, 30);
        trade(F.addDays(21), 165, Gadget, 10, 40);
        trade(F.addDays(12), 170, Service, 5, 10);
        // Read after FinalTest::SetUp, once the context holds its system connection.
        sys = Ctx().cnSysDb;
    }

    // Every product gets unit 7, and type '1' unless another is given, as Service's '4'.
    void product(long id, const char* name, const char* type = "1")
    {
        mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdType, PrdUnit1Id) VALUES (?, 1, ?, ?, 7)"),
                     {static_cast<long long>(id), QString::fromLatin1(name), QString::fromLatin1(type)});
    }
    // A bill of one line and its stock movement; returns the SPId.
    long trade(const QDate& date, int docId, long prd, double qty, double rate, const char* pref = "")
    {
        // ++docNo numbers bills across both kinds in call order, so SetUp's five bills get DocNo 1
        // to 5.
        trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, DocPref, DocNo) VALUES (1, 1, ?, ?, ?, ?)"),
                     {docId, date, QString::fromLatin1(pref), ++docNo});
        // Read at once, because the SPDet insert that follows changes the last row id.
        const long long sp = trn->LastInsertRowId();
        trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate) VALUES (?, ?, ?, ?)"),
                     {sp, static_cast<long long>(prd), qty, rate});
        trn->Execute(QStringLiteral("INSERT INTO SF1 (NewId, OldId, DocId, DocDate) VALUES (1, 1, ?, ?)"), {docId, date});
        // The SF1 row id is read while the parameters are built, before this insert runs.
        trn->Execute(QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty) VALUES (?, ?, ?)"),
                     {trn->LastInsertRowId(), static_cast<long long>(prd), qty});
        return static_cast<long>(sp);
    }

    // Holds references to the fixture's connections, so it is usable only while the fixture lives.
    yearend::Books yearBooks() const { return {*sys, *mst, *trn}; }
    yearend::Source source() const
    {
        const WorkContext& c = Ctx();
        // Taken from the context at call time, so any change to its dates or ids made before the
        // call is seen.
        return {*mst, *trn, c.NewId, c.OldId, c.OldFrDt, c.OldToDt, c.SttsId};
    }
    QDate nextFirst() const { return yearEnd().addDays(1); }

    // The rate defaults to the last purchase rate and overwrite to off; the period is always the
    // one after yearEnd().
    yearend::Generated generateNext(bool balances, bool stock, yearend::RateOption rate = yearend::RateOption::LastPurchase,
                                    bool overwrite = false)
    {
        yearend::GenerateRequest r;
        r.period = yearend::NextPeriod(yearEnd());
        r.carryBalances = balances;
        r.carryStock = stock;
        r.rate = rate;
        r.overwrite = overwrite;
        return yearend::GenerateYear(yearBooks(), r);
    }
    QString yearFile(int oldId) const { return file(YearFileName(1, oldId)); }
    // Opens a new connection on each call, on company 1's year file for the given OldId.
    db::ConnPtr next(int oldId = 2) const { return db::OpenDatabase(yearFile(oldId), db::DbKind::Year); }

    // Each account's rows summed, and each product's stock rows.
    static std::map<long, double> openings(db::Connection& cn, int oldId = 2)
    {
        std::map<long, double> out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT ActId, SUM(OpAmt) FROM OpBal WHERE NewId = 1 AND OldId = ? GROUP BY ActId"), {oldId});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = Round2(rs.Field(1).toDouble());
        return out;
    }
    struct Stock {
        double qty, rate;
        // The defaulted == compares both doubles exactly.
        bool operator==(const Stock&) const = default;
    };
    // Quantities are summed, but the rate is the highest among the product's rows.
    static std::map<long, Stock> stock(db::Connection& cn, int oldId = 2)
    {
        std::map<long, Stock> out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdId, SUM(Qty), MAX(Rate) FROM OpStk WHERE NewId = 1 AND OldId = ? GROUP BY PrdId"),
                                    {oldId});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = {rs.Field(1).toDouble(), rs.Field(2).toDouble()};
        return out;
    }
    static double sumOf(const std::map<long, double>& m)
    {
        double s = 0;
        for (const auto& [k, v] : m) s += v;
        return Round2(s);
    }
    // Counts every OldMst row, whatever its company.
    int years() const
    {
        db::Recordset rs = sys->Query(QStringLiteral("SELECT COUNT(*) FROM OldMst"));
        return rs.Field(0).toInt();
    }

    // Another instance (a second connection on the masters) runs sql when
    // the generation has printed the progress line `after`, deleting
    // masters the carry has read: the generation stops, naming them
    // (`named`), lists no year and leaves no file of it behind.
    void expectGenerationStoppedByAMasterGone(const char* after, const char* sql, const char* named)
    {
        // Cleared so that the single box expected below is this run's own.
        boxes.Clear();
        // A separate connection on the masters file, standing for the other instance.
        db::ConnPtr other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        yearend::GenerateRequest r;
        r.period = yearend::NextPeriod(yearEnd());
        r.carryBalances = r.carryStock = true;
        yearend::GenerateUi ui;
        // Runs sql only when a printed line equals `after` exactly; every other line is ignored.
        ui.print = [&](const QString& line) {
            if (line == QLatin1String(after)) other->Execute(QString::fromLatin1(sql));
        };
        EXPECT_EQ(yearend::GenerateYear(yearBooks(), r, ui), yearend::Generated::Failed);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The year cannot be added.")));
        EXPECT_TRUE(boxes.Last()->text.contains(QLatin1String(named))) << boxes.Last()->text.toStdString();
        EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("No year has been generated.")));
        EXPECT_EQ(years(), 1);
        // The pattern also catches files beside the year file whose names begin with its name.
        EXPECT_TRUE(QDir(folder()).entryList({YearFileName(1, 2) + QStringLiteral("*")}, QDir::Files).isEmpty());
        // The failure must not leave the masters connection inside a transaction.
        EXPECT_FALSE(mst->InTrans());
    }

    db::ConnPtr sys;
    // Starts at 0 in each test, since gtest builds a new fixture for every test.
    long long docNo = 0;
};
