// The year-end carry on books the program's saves wrote: the month of
// support/TradeMonth.h and, on the year's last day, a sale and a purchase.
// The next year opens with the balances and stock at the end of that day,
// valued at that day's purchase rates; stock that moved over the year is
// carried as it closed, not as it opened.
#include "maintenance/YearEnd.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "sales/SecondLayoutPurchase.h"
#include "support/TradeMonth.h"

#include <map>

namespace {

struct YearCarry : TradeMonthFixture<VoucherTest> {
    void SetUp() override
    {
        TradeMonthFixture<VoucherTest>::SetUp();
        if (HasFatalFailure()) return;
        const QDate last = Ctx().OldToDt;
        // S/9 to Ravi Traders: Soap 4 x 50 = 200.00, duty 20.00, cess 0.40,
        // VAT 12.5 % 27.55 on 220.40; net 248. P/3 from Mohan & Co: Soap
        // 10 x 45 = 450.00, duty 45.00, cess 0.90, VAT 4 % 19.84 on 495.90;
        // net 516.
        month.SoapSale(QStringLiteral("S/"), 9, last, 4);
        SecondLayoutPurchase(QStringLiteral("P/"), 3, last, InvoiceData::kSoap, 1, 10, 45, 10);
    }
    yearend::Books books() const { return {*Ctx().cnSysDb, *Ctx().cnMst, *Ctx().cnTrn}; }
    db::ConnPtr next() const { return db::OpenDatabase(file(YearFileName(1, 2)), db::DbKind::Year); }
    static double opening(db::Connection& cn, long act)
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE NewId = 1 AND OldId = 2 AND ActId = ?"), {act});
        return Round2(rs.Field(0).toDouble());
    }
    // Each product's carried quantity and rate, as "qty@rate".
    static std::map<long, std::string> stock(db::Connection& cn)
    {
        std::map<long, std::string> out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdId, SUM(Qty), MAX(Rate) FROM OpStk WHERE NewId = 1 AND OldId = 2 GROUP BY PrdId"));
        while (rs.next())
            out[static_cast<long>(rs.Field(0).toLongLong())] =
                QStringLiteral("%1@%2").arg(rs.Field(1).toDouble()).arg(Round2(rs.Field(2).toDouble())).toStdString();
        return out;
    }
};

TEST_F(YearCarry, TheNextYearOpensWithTheLastDaysBalancesStockAndRates)
{
    ASSERT_EQ(TradeMonth::On(3, 31), Ctx().OldToDt);
    yearend::GenerateRequest r;
    r.period = yearend::NextPeriod(Ctx().OldToDt);
    r.carryBalances = r.carryStock = true;
    r.rate = yearend::RateOption::RevisedPurchase;
    ASSERT_EQ(yearend::GenerateYear(books(), r), yearend::Generated::Done);
    // Ravi Traders: S/1 7,439 + S/3 620 + B/1 1,240 + S/9 248. Mohan & Co:
    // P/1 9,177 less its TDS 91.77, P/2 10,124, P/3 516.
    // Soap: 50 at the start, 200 at the end of May, + 10 - 4 on the last
    // day; its landed rate from P/3: 450 x 1.04 / 10 = 46.80. Oil: 100 at
    // the start, 145 at the end; P/2's 9,000 x 1.04 / 50 = 187.20. Stock
    // 206 x 46.80 + 145 x 187.20 = 9,640.80 + 27,144 = 36,784.80.
    {
        auto cn = next();
        EXPECT_EQ(opening(*cn, 41), 9547);
        EXPECT_EQ(opening(*cn, 42), -19725.23);
        EXPECT_EQ(stock(*cn), (std::map<long, std::string>{{InvoiceData::kSoap, "206@46.8"}, {InvoiceData::kOil, "145@187.2"}}));
        EXPECT_EQ(opening(*cn, 14), 36784.80);
        EXPECT_EQ(Round2(cn->Query(QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE OldId = 2")).Field(0).toDouble()), 0);
    }
    // The update values the stock at the last purchase rates: P/3's 45 and
    // P/2's 180; 206 x 45 + 145 x 180 = 9,270 + 26,100 = 35,370.
    ASSERT_TRUE(yearend::UpdateNextYear(books(), true, true));
    auto cn = next();
    EXPECT_EQ(opening(*cn, 41), 9547);
    EXPECT_EQ(opening(*cn, 42), -19725.23);
    EXPECT_EQ(stock(*cn), (std::map<long, std::string>{{InvoiceData::kSoap, "206@45"}, {InvoiceData::kOil, "145@180"}}));
    EXPECT_EQ(opening(*cn, 14), 35370);
}

} // namespace
