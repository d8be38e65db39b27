// The excise registers' engines: the monthly PLA debit, the CENVAT credit
// as at a day, the sales-number list, the R.G.1 daily stock account and
// the excise register's bills on the month the program's saves wrote
// (support/TradeMonth.h), with the ER-1 rows by chapter heading and
// rate; the period check.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseLedger.h"
#include "excise/ExciseRegisters.h"
#include "sales/BillLookup.h"
#include "support/TradeMonth.h"

namespace {

using Registers = ExciseTest;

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

// ------------------------------------------------------------------ on the month

struct MonthEngines : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    QString iso(int m, int d) const { return on(m, d).toString(Qt::ISODate); }
    QString plaRows()
    {
        return text(QStringLiteral("SELECT group_concat(d, ' ') FROM (SELECT PLADate || '=' || DrAmtEX || '/' || DrAmtET AS d FROM PLA "
                                   "WHERE File1Id = 0 ORDER BY PLADate)"));
    }
};

// Each month of a range gets its own debit row with its own clearances
// paid through the PLA, so a later run over part of the range debits no
// clearance twice.
TEST_F(MonthEngines, PlaDebitPostsEachMonthOnce)
{
    db::Connection& trn = *cn.trn;
    // The month posted April (none) and May: S/1 600 + S/2 100 + B/1 100 =
    // 800, cess 12 + 2 + 2 = 16 (S/3 is paid from the credit, the purchases
    // are credits of the CENVAT, not the PLA).
    // T/1, 15 Jun: Soap 6 x 50 = 300, duty 30.00, cess at the bill's 3 % 0.90.
    month.SoapSale(QStringLiteral("T/"), 1, on(6, 15), 6, 3);
    excise::PostPLADebit(trn, on(4, 1), on(6, 30), true, 1, 1);
    const QString byMonth = iso(4, 1) + "=0.0/0.0 " + iso(5, 1) + "=800.0/16.0 " + iso(6, 1) + "=30.0/0.9";
    EXPECT_EQ(plaRows(), byMonth);
    const QString keys = text(QStringLiteral("SELECT group_concat(PLAId || ':' || PLASrNo, ',') FROM PLA"));
    excise::PostPLADebit(trn, on(5, 1), on(6, 15), true, 1, 1);
    EXPECT_EQ(plaRows(), byMonth);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DrAmtEX) FROM PLA")), 830);

    // T/2, 25 May: Soap 2 x 50 = 100, duty 10.00, cess 0.20: May 810 / 16.20 on the next run; a month more gets its row.
    month.SoapSale(QStringLiteral("T/"), 2, on(5, 25), 2);
    excise::PostPLADebit(trn, on(4, 1), on(7, 31), true, 1, 1);
    EXPECT_EQ(plaRows(), iso(4, 1) + "=0.0/0.0 " + iso(5, 1) + "=810.0/16.2 " + iso(6, 1) + "=30.0/0.9 " + iso(7, 1) + "=0.0/0.0");
    EXPECT_TRUE(text(QStringLiteral("SELECT group_concat(PLAId || ':' || PLASrNo, ',') FROM PLA")).startsWith(keys));
    EXPECT_EQ(text(QStringLiteral("SELECT DISTINCT DocType || '|' || CrAmtEX || '|' || LocId || '|' || NewId FROM PLA WHERE File1Id = 0")),
              "SALE|0.0|0|1");

    // Without repost an existing month stays as it was.
    month.SoapSale(QStringLiteral("T/"), 3, on(7, 2), 1);
    excise::PostPLADebit(trn, on(7, 1), on(7, 31), false, 1, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT DrAmtEX FROM PLA WHERE PLADate = ?"), {on(7, 1)}), 0);
}

// The CENVAT credit as at a day: the opening of its own day, the credits
// of purchases less the clearances paid from it, from the opening's day up
// to the day before.
TEST_F(MonthEngines, CenvatCreditCountsFromTheOpeningsDayToTheDayBefore)
{
    struct Case {
        int m, d;
        double ex, et;
    };
    auto check = [&](const std::initializer_list<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(iso(c.m, c.d).toStdString());
            EXPECT_EQ(Round2(GetExOpBal(nullptr, on(c.m, c.d), QStringLiteral("EX"))), c.ex);
            EXPECT_EQ(Round2(GetExOpBal(nullptr, on(c.m, c.d), QStringLiteral("ET"))), c.et);
        }
    };
    // Opening 500 / 10 on 1 Apr; P/1 (2 May) + 800 / 16; P/2 (3 May) + 720 /
    // 14.40; S/3 (12 May, from the credit) - 50 / 1.
    check({{4, 1, 500, 10}, {5, 2, 500, 10}, {5, 3, 1300, 26}, {5, 12, 2020, 40.40}, {5, 13, 1970, 39.40}});
    // The opening dated 3 May (the opening window's save): P/1 before it no
    // longer counts; P/2 on its day does.
    excise::SaveExOpBal(*cn.trn, 1, 1, on(5, 3), 500, 10);
    check({{5, 3, 500, 10}, {5, 4, 1220, 24.40}, {5, 13, 1170, 23.40}});
}

TEST_F(MonthEngines, SalesNumberListsCutAndQuote)
{
    db::Connection& trn = *cn.trn;
    // Through the PLA: the months whole, each bill once for its two lines (S/2).
    EXPECT_EQ(excise::ListSalNos(trn, "2", on(5, 10), on(5, 20), false), "S/1, S/2, B/1");
    EXPECT_EQ(excise::ListSalNos(trn, "2", on(4, 1), on(4, 30), false), "");
    // From the credit: the days.
    EXPECT_EQ(excise::ListSalNos(trn, "1", on(5, 1), on(5, 12), true), "S/3");
    EXPECT_EQ(excise::ListSalNos(trn, "1", on(5, 1), on(5, 11), true), "");
    EXPECT_EQ(excise::SalNoFormula("S/1, R's/2", 254, ")"), "SalNo = 'S/1, R''s/2)'");
    EXPECT_EQ(excise::SalNoFormula("", 255, ")"), "SalNo = ')'");

    // A long list stops growing once it reaches 255 characters; the PLA cuts at 254.
    for (int i = 100; i < 130; ++i) month.SoapSale(QStringLiteral("R's/"), i, on(6, 1), 1);
    const QString list = excise::ListSalNos(trn, "2", on(6, 1), on(6, 1), false);
    EXPECT_TRUE(list.startsWith(QStringLiteral("R's/100, R's/101, "))) << list.toStdString();
    EXPECT_GE(list.size(), 255);
    EXPECT_LT(list.size(), 255 + 9);
    EXPECT_EQ(excise::SalNoFormula(list, 254, ")"), "SalNo = '" + QString(list.left(254)).replace("'", "''") + ")'");
}

// The R.G.1 of a product: from its opening stock over the receipts (180,
// 182) and clearances (161, 165) of the year in date order, a day's
// receipts first; each clearance's value, duty rate, and the duty and cess
// its excise row holds. A period without documents shows the stock carried
// into it.
TEST_F(MonthEngines, DailyStockFromTheOpeningStockOverReceiptsAndClearances)
{
    auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    books::ReportRun run(work, "TmpDStock", "TmpId");
    auto rows = [&](long long id, const QDate& from = {}, const QDate& to = {}) {
        db::Recordset rs = work->Query(QStringLiteral("SELECT DocDate, Balance, Qty1, Qty2, TQty1, Amt1, ExRate, ExAmt, TQty2, Amt2, Remark "
                                                      "FROM TmpDStock WHERE TmpId = ? AND DocDate >= ? AND DocDate <= ? ORDER BY SrNo"),
                                       {id, from.isValid() ? from : Ctx().OldFrDt, to.isValid() ? to : Ctx().OldToDt});
        QStringList got;
        while (rs.next()) {
            QStringList f;
            for (int i = 0; i < 11; ++i) f << rs.Field(i).toString();
            got << f.join('|');
        }
        return got;
    };
    std::vector<std::pair<int, int>> told;
    const long long soap = excise::BuildDailyStock(run, *cn.trn, InvoiceData::kSoap, 1, 1, Ctx().OldFrDt,
                                                   [&](int d, int t) { told.push_back({d, t}); });
    // Opening 50. 5 May: S/1's production receipt 120 -> 170, then S/1
    // clears 120: 6,000.00 at 10 %, duty 600.00, cess 12.00 -> 50. S/2 20:
    // 1,000.00, 100.00, 2.00 -> 30. S/3 10: 500.00, 50.00, 1.00 -> 20. B/1
    // 20: 1,000.00, 100.00, 2.00 -> 0. The purchase P/1 is no R.G.1 line.
    EXPECT_EQ(rows(soap), (QStringList{iso(5, 5) + "|50|120|0|170|0|0|0|170|0|Auto1", iso(5, 5) + "|170|0|120|170|6000|10|600|50|12|S/1",
                                       iso(5, 8) + "|50|0|20|50|1000|10|100|30|2|S/2", iso(5, 12) + "|30|0|10|30|500|10|50|20|1|S/3",
                                       iso(5, 20) + "|20|0|20|20|1000|10|100|0|2|B/1"}));
    EXPECT_EQ(told.back(), std::make_pair(5, 5));
    // Oil: opening 100; S/2 clears 5 at no duty: value 1,000.00, duty and cess 0 -> 95.
    const long long oil = excise::BuildDailyStock(run, *cn.trn, InvoiceData::kOil, 1, 1, Ctx().OldFrDt);
    EXPECT_EQ(rows(oil), QStringList{iso(5, 8) + "|100|0|5|100|1000|0|0|95|0|S/2"});
    // A product without documents: an empty run.
    product(3, "Wax", "W1", "3404");
    EXPECT_TRUE(rows(excise::BuildDailyStock(run, *cn.trn, 3, 1, 1, Ctx().OldFrDt)).isEmpty());

    // A period without a document shows the stock carried into it, on its first day.
    auto period = [&](long prd, const QDate& from, const QDate& to) {
        return rows(excise::BuildDailyStock(run, *cn.trn, prd, 1, 1, Ctx().OldFrDt, {}, from, to), from, to);
    };
    EXPECT_EQ(period(InvoiceData::kOil, on(6, 1), on(6, 30)), QStringList{iso(6, 1) + "|95|0|0|95|0|0|0|95|0|B/F"});
    EXPECT_EQ(period(InvoiceData::kSoap, on(4, 1), on(4, 30)), QStringList{iso(4, 1) + "|50|0|0|50|0|0|0|50|0|B/F"});
    // A period with a document needs no such row; its first line starts from the stock carried to it.
    EXPECT_EQ(period(InvoiceData::kSoap, on(5, 10), on(5, 31)),
              (QStringList{iso(5, 12) + "|30|0|10|30|500|10|50|20|1|S/3", iso(5, 20) + "|20|0|20|20|1000|10|100|0|2|B/1"}));
    EXPECT_EQ(period(InvoiceData::kSoap, on(5, 12), on(5, 19)), QStringList{iso(5, 12) + "|30|0|10|30|500|10|50|20|1|S/3"});
    run.Release();
}

// The ER-1: one row a chapter heading of the company's products (the
// month's Soap and Oil, and these) and duty and cess rate of its
// clearances in the months, with their totals.
TEST_F(MonthEngines, Er1OneRowPerHeadingAndRates)
{
    cn.mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdChaptHead, PrdUnit1Id) VALUES "
                                   "(3, 1, 'Steel Rod', 'ROD', '7214.10', 2), (4, 1, 'Steel Bar', 'BAR', ' 7214.10 ', 2), "
                                   "(5, 1, 'Pipe', 'PIPE', '7306.a', 1), (6, 1, 'Pipe Bend', 'BEND', '7306.A', 1), "
                                   "(7, 1, 'Wire', 'WIRE', '7217', 2)"));
    // X/1, 4 Apr: Rod 10 x 100, duty 16 % 160.00; Pipe 2 x 50, 8 % 8.00;
    // cess 2 % of 168 = 3.36, shared by duty: 3.20 and 0.16.
    month.Sale(QStringLiteral("X/"), 1, on(4, 4), {{3, 10, 100, 16}, {5, 2, 50, 8}});
    // X/5, 1 May: Bar (the same heading, blanks around) 1 x 100, 15 %
    // 15.00, cess 1 % 0.15. X/2, 9 May: Bar 4 x 100, 14 % 56.00, cess 3 %
    // 1.68.
    month.Sale(QStringLiteral("X/"), 5, on(5, 1), {{4, 1, 100, 15}}, 1);
    month.Sale(QStringLiteral("X/"), 2, on(5, 9), {{4, 4, 100, 14}}, 3);
    // X/6, 2 May: Rod 2 x 100 at X/1's 16 % 32.00, but cess 1 % 0.32.
    month.Sale(QStringLiteral("X/"), 6, on(5, 2), {{3, 2, 100, 16}}, 1);
    // X/3, 9 May: Bend (the same heading, another case) 1 x 100, 12 %
    // 12.00, cess 3 % 0.36, paid from the credit: counted too.
    const long x3 = month.Sale(QStringLiteral("X/"), 3, on(5, 9), {{6, 1, 100, 12}}, 3);
    excise::SaveExLedger(*cn.trn, 1, 1, {{x3, QStringLiteral("X/"), 3, on(5, 9), true}});
    // X/4, 1 Jul, outside the months: Rod 5 x 100, 10 % 50.00, cess 1 % 0.50.
    month.Sale(QStringLiteral("X/"), 4, on(7, 1), {{3, 5, 100, 10}}, 1);
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun run(cn.trn, "ER1", "ER1Id");
    auto rows = [&](long long id) {
        return text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || Unit || '|' || TotQty || '|' || TotAssVal || "
                                   "'|' || ExRate || '|' || ExVal || '|' || ETRate || '|' || ETVal AS r FROM ER1 WHERE ER1Id = ? "
                                   "ORDER BY ChptHdNo, ExRate, ETRate)"),
                    {id});
    };
    // April and May whole (the days of the pickers do not count): the
    // month's Soap 170 / 8,500 / 850 / 17 and Oil (no duty); Rod and Bar
    // at 14 % (X/2), 15 % (X/5) and 16 % with cess 1 % (X/6) and 2 %
    // (X/1); Pipe at 8 % and Bend at 12 %; Wire without clearances. The
    // purchases are no clearances.
    const long long first = excise::BuildER1(run, *cn.trn, *cn.mst, on(4, 20), on(5, 3), 1);
    EXPECT_EQ(rows(first), "1515.90|Kg|5.0|1000.0|0.0|0.0|2.0|0.0 ; 3401.11|Nos|170.0|8500.0|10.0|850.0|2.0|17.0 ; "
                           "7214.10|Kg|4.0|400.0|14.0|56.0|3.0|1.68 ; 7214.10|Kg|1.0|100.0|15.0|15.0|1.0|0.15 ; "
                           "7214.10|Kg|2.0|200.0|16.0|32.0|1.0|0.32 ; 7214.10|Kg|10.0|1000.0|16.0|160.0|2.0|3.2 ; 7217|Kg|0.0|0.0|0.0|0.0|0.0|0.0 ; "
                           "7306.A|Nos|2.0|100.0|8.0|8.0|2.0|0.16 ; 7306.A|Nos|1.0|100.0|12.0|12.0|3.0|0.36");
    // The second run replaces the first; one month gives that month only.
    const long long second = excise::BuildER1(run, *cn.trn, *cn.mst, on(7, 1), on(7, 1), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 5);
    EXPECT_EQ(rows(second), "1515.90|Kg|0.0|0.0|0.0|0.0|0.0|0.0 ; 3401.11|Nos|0.0|0.0|0.0|0.0|0.0|0.0 ; "
                            "7214.10|Kg|5.0|500.0|10.0|50.0|1.0|0.5 ; 7217|Kg|0.0|0.0|0.0|0.0|0.0|0.0 ; "
                            "7306.A|Nos|0.0|0.0|0.0|0.0|0.0|0.0");
    run.Release();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 0);
}

// The excise register's bills of a period, one each in key order: a
// purchase's value is what its layout charged the duty on, its duty and
// cesses its excise rows'; a bill whose excise rows are missing (written
// before they were kept) is still listed, the second layout's SubTotal I
// then from its lines' quantity x rate.
TEST_F(MonthEngines, ExciseRegisterBillsOfTheirPeriod)
{
    db::Connection& trn = *cn.trn;
    const auto rows = [&](bool purchase, int fromDay, int toDay) {
        QStringList out;
        for (const excise::ExciseRegisterBill& b : excise::ExciseRegisterBills(trn, purchase, on(5, fromDay), on(5, toDay)))
            out << QStringLiteral("%1:%2/%3/%4/%5").arg(b.spId).arg(b.assVal, 0, 'f', 2).arg(b.duty, 0, 'f', 2).arg(b.cess, 0, 'f', 2)
                       .arg(b.heCess, 0, 'f', 2);
        return out.join(QLatin1Char(' '));
    };
    const QString p1 = QString::number(month.p1), p2 = QString::number(month.p2);
    EXPECT_EQ(rows(true, 1, 31), p1 + ":8000.00/800.00/16.00/8.00 " + p2 + ":9000.00/720.00/14.40/0.00");
    // The period's days, both included.
    EXPECT_EQ(rows(true, 3, 3), p2 + ":9000.00/720.00/14.40/0.00");
    EXPECT_EQ(rows(true, 4, 31), QString());
    // Sales by their clearances; the purchases are not among them.
    EXPECT_EQ(rows(false, 20, 20), QString::number(month.b1) + ":1000.00/100.00/2.00/0.00");
    trn.Execute(QStringLiteral("DELETE FROM EX1 WHERE ExTrnId IN (?, ?)"), {static_cast<long long>(month.p2), static_cast<long long>(month.b1)});
    EXPECT_EQ(rows(true, 3, 3), p2 + ":9000.00/0.00/0.00/0.00");
    EXPECT_EQ(rows(false, 20, 20), QString::number(month.b1) + ":0.00/0.00/0.00/0.00");
}

} // namespace
