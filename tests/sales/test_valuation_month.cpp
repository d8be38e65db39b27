// The stock valuation of the final accounts on the month the program's
// saves wrote (support/TradeMonth.h): the stock on hand from the saved
// movements, at the rate of each kind read from the saved bills.
#include "sales/StockValue.h"
#include "support/TradeMonth.h"

namespace {

struct MonthValuation : TradeMonthFixture<VoucherTest> {
    static double value(const QDate& date, int kind, const char* mode = "CL")
    {
        return Round2(CalcStkVal(*Ctx().cnMst2, *Ctx().cnTrn, date, kind, 0, QString::fromLatin1(mode)));
    }
};

TEST_F(MonthValuation, StockOnHandAtTheRatesOfTheSavedBills)
{
    const auto on = [](int m, int d) { return TradeMonth::On(m, d); };
    // 4 May, after the purchases: Soap 50 + 200 = 250, Oil 100 + 50 = 150.
    // Last purchase rates 40 (P/1) and 180 (P/2): 10,000 + 27,000 = 37,000.
    // No sale yet: the sales rate values nothing.
    EXPECT_EQ(value(on(5, 4), 1), 37000);
    EXPECT_EQ(value(on(5, 4), 2), 0);
    // 5 May: S/1's production receipt 120 and its sale 120 leave Soap at
    // 250, sold at 50: 12,500; Oil not yet sold.
    EXPECT_EQ(value(on(5, 5), 2), 12500);
    // 31 May: Soap 250 - 20 - 10 - 20 = 200, Oil 150 - 5 = 145.
    // Last purchase: 200 x 40 + 145 x 180 = 8,000 + 26,100 = 34,100.
    // Last sale: B/1 at 50 and S/2 at 200: 10,000 + 29,000 = 39,000.
    // Master purchase rate: Soap 40; Oil has none, nor an opening rate: 8,000.
    EXPECT_EQ(value(on(5, 31), 1), 34100);
    EXPECT_EQ(value(on(5, 31), 2), 39000);
    EXPECT_EQ(value(on(5, 31), 3), 8000);
    // The start of 5 May ("OP"): the stock of 4 May.
    EXPECT_EQ(value(on(5, 5), 1, "OP"), 37000);
}

} // namespace
