// The year-end carry's revised purchase rate on purchase bills of both
// layouts typed into their windows' own calculation and saved by the
// purchase save (support/TradeMonth.h, support/FooterPurchases.h): the
// goods less their discounts with the taxes, additions and deductions each
// bill charged (the carry leaves the duty out), never a footer charge the
// full layout keeps but does not charge.
#include "maintenance/YearEnd.h"
#include "support/FooterPurchases.h"
#include "sales/StockValue.h"

namespace {

struct YearRevisedRate : TradeMonthFixture<VoucherTest> {};

TEST_F(YearRevisedRate, EachBillsOwnTaxesAdditionsAndDeductions)
{
    FooterPurchases::Full();
    FooterPurchases::Second();
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    struct Case { const char* what; long prd; int day; double rate; };
    const Case cases[] = {
        // P/1 (full): 8,000 with its line's VAT 4 %, not the VAT 12.5 % and
        // TOT 1 % its footer keeps out of view (which made 45.40): 8,320 / 200.
        {"P/1", InvoiceData::kSoap, 19, 41.60},
        // P/2 (second): 9,000 with its bill's VAT 4 %: 9,360 / 50.
        {"P/2", InvoiceData::kOil, 19, 187.20},
        // P/7 (full): Soap 4,800 - 96 + packing 47.04 = 4,751.04 with its
        // line's VAT 4 %, "Add Other" 1.5 % and "Less Other" 0.5 %:
        // 4,988.592 / 120 (not 44.296 with the hidden VAT and TOT).
        {"P/7", InvoiceData::kSoap, 21, 41.5716},
        // P/8 (second): Oil 7,000 - 210 = 6,790 less the bill's discount 2 %,
        // with its line's tax 4 %, the bill's VAT 4 %, TOT 1 %, "Add Other
        // 1" 0.5 %, less "Less Other" 0.5 %: 6,790 x 1.07 = 7,265.30 / 40;
        // Soap 1,050 with its line's VAT 12.5 %: 1,050 x 1.155 = 1,212.75 / 25.
        {"P/8", InvoiceData::kOil, 31, 181.6325},
        {"P/8", InvoiceData::kSoap, 31, 48.51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(yearend::GetRevisedPurRate(*Ctx().cnTrn, c.prd, TradeMonth::On(5, c.day), pur, 1, 1), c.rate, 1e-9);
    }
}

} // namespace
