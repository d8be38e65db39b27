// The excise registers' engines on fixture rows: the monthly PLA debit,
// the sales-number list, the period check, the ER-1 rows and the R.G.1
// daily stock account.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseRegisters.h"
#include "sales/BillLookup.h"

namespace {

struct Registers : ExciseTest {
    static constexpr long kParty = 41;
    QString plaRows()
    {
        return text(QStringLiteral("SELECT group_concat(d, ' ') FROM (SELECT PLADate || '=' || DrAmtEX || '/' || DrAmtET AS d FROM PLA "
                                   "WHERE File1Id = 0 ORDER BY PLADate)"));
    }
};

// Each month of the range gets its own debit row with its own sums, so a
// later run over part of the range debits no clearance twice.
TEST_F(Registers, PlaDebitPostsEachMonthOnce)
{
    product(1, "Steel Rod", "ROD", "7214");
    doc(165, "S/", 1, on(4, 10), kParty, {{1, 10, 100, 10}});           // duty 100, cess 2
    doc(165, "S/", 2, on(5, 3), kParty, {{1, 5, 100, 10}});             // 50, 1
    doc(161, "B/", 2, on(5, 20), kParty, {{1, 1, 200, 10, 3}});         // 20, 0.6: the bill's own cess rate
    doc(165, "S/", 3, on(5, 21), kParty, {{1, 7, 100, 10}}, "1");       // paid from the credit: not in the PLA
    doc(170, "P/", 1, on(5, 22), 42, {{1, 9, 100, 10}});                // a purchase: not in the PLA
    doc(165, "S/", 4, on(6, 30), kParty, {{1, 3, 100, 10}});            // 30, 0.6
    db::Connection& trn = *cn.trn;
    const QString y = QString::number(on(4, 1).year());

    excise::PostPLADebit(trn, on(4, 1), on(6, 30), true, 1, 1);
    const QString byMonth = y + "-04-01=100.0/2.0 " + y + "-05-01=70.0/1.6 " + y + "-06-01=30.0/0.6";
    EXPECT_EQ(plaRows(), byMonth);
    excise::PostPLADebit(trn, on(5, 1), on(6, 15), true, 1, 1);
    EXPECT_EQ(plaRows(), byMonth);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DrAmtEX) FROM PLA")), 200);

    // A shorter run and then a longer one: still one row a month, the keys kept.
    const QString keys = text(QStringLiteral("SELECT group_concat(PLAId || ':' || PLASrNo, ',') FROM PLA"));
    excise::PostPLADebit(trn, on(4, 1), on(5, 31), true, 1, 1);
    doc(165, "S/", 5, on(5, 25), kParty, {{1, 1, 100, 10}});
    excise::PostPLADebit(trn, on(4, 1), on(7, 31), true, 1, 1);
    EXPECT_EQ(plaRows(), y + "-04-01=100.0/2.0 " + y + "-05-01=80.0/1.8 " + y + "-06-01=30.0/0.6 " + y + "-07-01=0.0/0.0");
    EXPECT_TRUE(text(QStringLiteral("SELECT group_concat(PLAId || ':' || PLASrNo, ',') FROM PLA")).startsWith(keys));
    EXPECT_EQ(text(QStringLiteral("SELECT DISTINCT DocType || '|' || CrAmtEX || '|' || LocId || '|' || NewId FROM PLA")), "SALE|0.0|0|1");

    // Without repost an existing month stays as it was.
    doc(165, "S/", 6, on(7, 2), kParty, {{1, 1, 100, 10}});
    excise::PostPLADebit(trn, on(7, 1), on(7, 31), false, 1, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT DrAmtEX FROM PLA WHERE PLADate = ?"), {on(7, 1)}), 0);
}

// The CENVAT credit as at a day: the opening of its own day, the credits
// of purchases less the sales paid from it, from the opening's day up to
// the day before.
TEST_F(Registers, CenvatOpeningCountsFromItsOwnDayToTheDayBefore)
{
    product(1, "Steel Rod", "ROD", "7214");
    cn.trn->Execute(QStringLiteral("INSERT INTO ExOpBal (ExOpBalId, NewId, OldId, OpDate, ExAmt, ETAmt) VALUES (1, 1, 1, ?, 1000, 20)"),
                    {on(4, 5)});
    doc(170, "P/", 1, on(4, 4), 42, {{1, 5, 100, 10}});                 // before the opening: not counted
    doc(170, "P/", 2, on(4, 5), 42, {{1, 10, 100, 10}});                // on the opening's day: + 100, 2
    doc(165, "S/", 1, on(4, 20), kParty, {{1, 1, 100, 10}}, "1");       // paid from the credit: - 10, 0.2
    doc(165, "S/", 2, on(4, 21), kParty, {{1, 1, 100, 10}});            // paid through the PLA
    doc(170, "P/", 3, on(5, 1), 42, {{1, 3, 100, 10}});                 // on the day asked: not yet
    EXPECT_DOUBLE_EQ(GetExOpBal(nullptr, on(5, 1), QStringLiteral("EX")), 1090);
    EXPECT_NEAR(GetExOpBal(nullptr, on(5, 1), QStringLiteral("ET")), 21.8, 1e-9);
    EXPECT_DOUBLE_EQ(GetExOpBal(nullptr, on(5, 2), QStringLiteral("EX")), 1120);
}

TEST_F(Registers, SalesNumberListsCutAndQuote)
{
    product(1, "Steel Rod", "ROD", "7214");
    // One document a clearance, listed once for its two lines.
    doc(165, "S/", 1, on(4, 2), kParty, {{1, 1, 10, 10}, {1, 2, 10, 10}});
    doc(165, "R's/", 2, on(4, 3), kParty, {{1, 1, 10, 10}});
    doc(165, "S/", 3, on(4, 4), kParty, {{1, 1, 10, 10}}, "1");
    doc(165, "S/", 9, on(5, 1), kParty, {{1, 1, 10, 10}});
    EXPECT_EQ(excise::ListSalNos(*cn.trn, "2", on(4, 1), on(4, 1), false), "S/1, R's/2");
    EXPECT_EQ(excise::ListSalNos(*cn.trn, "1", on(4, 1), on(4, 4), true), "S/3");
    EXPECT_EQ(excise::ListSalNos(*cn.trn, "1", on(4, 1), on(4, 3), true), "");
    EXPECT_EQ(excise::SalNoFormula("S/1, R's/2", 254, ")"), "SalNo = 'S/1, R''s/2)'");
    EXPECT_EQ(excise::SalNoFormula("", 255, ")"), "SalNo = ')'");

    // A long list stops growing once it reaches 255 characters; the PLA cuts at 254.
    for (int i = 100; i < 200; ++i) doc(165, "INV/", i, on(6, 1), kParty, {{1, 1, 10, 10}});
    const QString list = excise::ListSalNos(*cn.trn, "2", on(6, 1), on(6, 1), false);
    EXPECT_GE(list.size(), 255);
    EXPECT_LT(list.size(), 255 + 9);
    EXPECT_EQ(excise::SalNoFormula(list, 254, ")"), "SalNo = '" + list.left(254) + ")'");
}

TEST_F(Registers, PeriodCheck)
{
    const QDate f = Ctx().OldFrDt, l = Ctx().OldToDt;
    using excise::PeriodCheck;
    using excise::PeriodVariant;
    struct Case { QDate from, to; PeriodVariant v; bool product; PeriodCheck want; const char* text; const char* title; };
    for (const Case& c : {Case{f.addDays(-1), l, PeriodVariant::Register, true, PeriodCheck::FromDate, "Out of financial year.", "Validation Message"},
                          Case{f, l.addDays(1), PeriodVariant::Register, true, PeriodCheck::ToDate, "Out of financial year.", "Validation Message"},
                          Case{f.addDays(9), f.addDays(2), PeriodVariant::Register, true, PeriodCheck::Order,
                               "From Date Should not be Greater than To Date", ""},
                          Case{f.addDays(9), f.addDays(2), PeriodVariant::DailyStock, true, PeriodCheck::Order,
                               "From Date Should not be Greater than To Date", "Vlidation Messgae"},
                          Case{f, l, PeriodVariant::DailyStock, false, PeriodCheck::Product, "Select Product Name.", "Validation Message"},
                          Case{f, f, PeriodVariant::Register, false, PeriodCheck::Ok, nullptr, nullptr}}) {
        boxes.Clear();
        EXPECT_EQ(excise::CheckRptPeriod(c.from, c.to, f, l, c.v, c.product), c.want);
        if (!c.text) {
            EXPECT_TRUE(boxes.Shown().empty());
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.Last()->title, QString::fromLatin1(c.title));
    }
}

TEST_F(Registers, Er1OneRowPerHeadingWithTheRatesOfItsLatestClearance)
{
    unit(1, "KGS");
    unit(2, "NOS");
    product(1, "Steel Rod", "ROD", "7214.10", 1);
    product(2, "Steel Bar", "BAR", " 7214.10 ", 1);   // the same heading, blanks around
    product(3, "Pipe", "PIPE", "7306.a", 2);
    product(4, "Pipe Bend", "BEND", "7306.A", 2);     // the same heading, another case
    product(5, "Wire", "WIRE", "7217", 1);            // no clearance in the months
    doc(165, "S/", 1, on(4, 5), kParty, {{1, 10, 100, 16, 2}, {3, 2, 50, 8, 2}});
    doc(161, "B/", 1, on(5, 9), kParty, {{2, 4, 100, 14, 3}});                  // the heading's latest clearance
    doc(165, "S/", 2, on(5, 9), kParty, {{4, 1, 100, 12, 3}}, "1");             // from the credit: counted too
    doc(165, "S/", 3, on(7, 1), kParty, {{1, 5, 100, 10, 1}});                  // outside the months
    doc(170, "P/", 1, on(5, 1), 42, {{5, 50, 10, 16, 2}});                      // a purchase
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun run(cn.trn, "ER1", "ER1Id");
    const long long first = excise::BuildER1(run, *cn.trn, *cn.mst, on(4, 20), on(5, 3), 1);
    auto rows = [&](long long id) {
        return text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || Unit || '|' || TotQty || '|' || TotAssVal || "
                                   "'|' || ExRate || '|' || ExVal || '|' || ETRate || '|' || ETVal AS r FROM ER1 WHERE ER1Id = ? ORDER BY ChptHdNo)"),
                    {id});
    };
    // April and May whole (the days of the pickers do not count).
    EXPECT_EQ(rows(first), "7214.10|KGS|14.0|1400.0|14.0|216.0|3.0|4.88 ; 7217|KGS|0.0|0.0|0.0|0.0|0.0|0.0 ; "
                           "7306.A|NOS|3.0|200.0|12.0|20.0|3.0|0.52");
    // The second run replaces the first; one month gives that month only.
    const long long second = excise::BuildER1(run, *cn.trn, *cn.mst, on(7, 1), on(7, 1), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 3);
    EXPECT_EQ(rows(second), "7214.10|KGS|5.0|500.0|10.0|50.0|1.0|0.5 ; 7217|KGS|0.0|0.0|0.0|0.0|0.0|0.0 ; "
                            "7306.A|NOS|0.0|0.0|0.0|0.0|0.0|0.0");
    run.Release();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 0);
}

// The R.G.1 balance starts from the product's opening stock and runs over
// the year's documents in date order; a mid-year period starts from the
// stock carried to it.
TEST_F(Registers, DailyStockStartsFromTheOpeningStock)
{
    product(1, "Steel Rod", "ROD", "7214");
    product(2, "Other", "OTH", "7214");
    opening(1, 100);
    doc(180, "", 1, on(4, 2), 0, {{1, 40, 0}});                       // received
    doc(165, "S/", 1, on(5, 2), kParty, {{1, 30, 50, 10}, {2, 5, 10, 10}});
    doc(170, "P/", 1, on(5, 3), 42, {{1, 999, 1, 10}});               // a purchase is no R.G.1 line
    doc(161, "B/", 4, on(6, 8), kParty, {{1, 200, 10, 0}});           // more than in stock, duty rate 0
    doc(182, "R/", 2, on(6, 1), 0, {{1, 5, 0}});
    doc(161, "B/", 5, on(6, 20), kParty, {{1, 10, 10, 10, 3}});      // the bill's own cess rate, 3 %
    auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    books::ReportRun run(work, "TmpDStock", "TmpId");
    std::vector<std::pair<int, int>> told;
    const long long id = excise::BuildDailyStock(run, *cn.trn, 1, 1, 1, Ctx().OldFrDt, [&](int d, int t) { told.push_back({d, t}); });
    db::Recordset rs = work->Query(QStringLiteral("SELECT DocDate, Balance, Qty1, Qty2, TQty1, Amt1, ExRate, ExAmt, TQty2, Amt2, Remark "
                                                  "FROM TmpDStock WHERE TmpId = ? ORDER BY SrNo"),
                                   {id});
    QStringList got;
    while (rs.next()) {
        QStringList f;
        for (int i = 0; i < 11; ++i) f << rs.Field(i).toString();
        got << f.join('|');
    }
    EXPECT_EQ(got, (QStringList{on(4, 2).toString(Qt::ISODate) + "|100|40|0|140|0|0|0|140|0|1",
                                on(5, 2).toString(Qt::ISODate) + "|140|0|30|140|1500|10|150|110|3|S/1",
                                on(6, 1).toString(Qt::ISODate) + "|110|5|0|115|0|0|0|115|0|R/2",
                                on(6, 8).toString(Qt::ISODate) + "|115|0|200|115|2000|0|0|-85|0|B/4",
                                on(6, 20).toString(Qt::ISODate) + "|-85|0|10|-85|100|10|10|-95|0.3|B/5"}));
    EXPECT_EQ(told.back(), std::make_pair(5, 5));
    // A product without documents: an empty run.
    excise::BuildDailyStock(run, *cn.trn, 7, 1, 1, Ctx().OldFrDt);
    EXPECT_EQ(work->Query(QStringLiteral("SELECT COUNT(*) FROM TmpDStock")).Field(0).toInt(), 0);

    // A period without a document shows the stock carried into it, on its first day.
    auto bf = [&](long prd, const QDate& from, const QDate& to) {
        const long long run2 = excise::BuildDailyStock(run, *cn.trn, prd, 1, 1, Ctx().OldFrDt, {}, from, to);
        db::Recordset r = work->Query(QStringLiteral("SELECT DocDate || '|' || Balance || '|' || Qty1 || '|' || Qty2 || '|' || TQty2 || '|' || "
                                                     "Remark FROM TmpDStock WHERE TmpId = ? AND DocDate >= ? AND DocDate <= ? ORDER BY SrNo"),
                                      {run2, from, to});
        QStringList rows;
        while (r.next()) rows << r.Field(0).toString();
        return rows;
    };
    EXPECT_EQ(bf(1, on(7, 1), on(7, 31)), QStringList{on(7, 1).toString(Qt::ISODate) + "|-95.0|0.0|0.0|-95.0|B/F"});
    EXPECT_EQ(bf(1, on(5, 3), on(5, 31)), QStringList{on(5, 3).toString(Qt::ISODate) + "|110.0|0.0|0.0|110.0|B/F"});
    product(3, "Wire", "WIRE", "7217");
    opening(3, 25);
    EXPECT_EQ(bf(3, on(4, 1), on(4, 30)), QStringList{on(4, 1).toString(Qt::ISODate) + "|25.0|0.0|0.0|25.0|B/F"});
    // A period with a document needs no such row.
    EXPECT_EQ(bf(1, on(6, 1), on(6, 10)).size(), 2);
}

} // namespace
