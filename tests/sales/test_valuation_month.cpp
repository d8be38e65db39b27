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

// A product on two lines of its last bill at two rates: the last purchase
// rate is the rate of the bill's later line, in the valuation, the rates
// the year's end carries and the landed rate.
TEST_F(MonthValuation, TheLastPurchaseRateOfAProductOnTwoLinesOfItsLastBill)
{
    const QDate last = TradeMonth::On(5, 31);
    // P/7, second layout, 31 May: Soap 10 at 44, then Soap 5 at 46; the
    // bill's duty 10 % (line 1's Soap) and cess 2 % of it, no tax, TOT or
    // surcharge.
    PurchaseWindowBill w(purchase::Layout::Second, 42, last);
    for (auto [qty, rate] : {std::pair{10.0, 44.0}, {5.0, 46.0}}) {
        const int r = w.Line(QStringLiteral("S1"), qty, rate);
        w.Cell(r, purchase::fgDCL::kTaxRate, QStringLiteral("0"));
    }
    w.NoTotOrSurcharge();
    w.Charge(purchase::box::STaxRate, QStringLiteral("0"));
    ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("67.00"));
    const sales::SaleSaveOutcome o = w.Save(QStringLiteral("P/"), 7, QStringLiteral("M-107"));
    ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);

    // Soap 200 + 15 = 215 at 46: 9,890; Oil 145 x 180 (P/2): 26,100.
    EXPECT_EQ(value(last, 1), 35990);
    EXPECT_EQ(value(last.addDays(-1), 1), 34100);
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    EXPECT_EQ(GetMethodRate(*Ctx().cnTrn, last, InvoiceData::kSoap, pur, QStringLiteral("TNS"), QStringLiteral("Pur")), 46);
    EXPECT_EQ(GetAllMethodRates(*Ctx().cnTrn, last, pur, QStringLiteral("TNS"), QStringLiteral("Pur")).at(InvoiceData::kSoap), 46);
    // Landed: 46 + duty 10 % 4.60 + cess 2 % of it 0.092 = 50.692.
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, last, InvoiceData::kSoap, pur, 0), 50.692, 1e-9);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, last, InvoiceData::kSoap, pur, o.spId), 50.692, 1e-9);
}

} // namespace
