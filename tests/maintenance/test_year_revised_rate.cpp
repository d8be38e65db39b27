// The year-end carry's revised purchase rate on purchase bills of both
// layouts typed into their windows' own calculation and saved by the
// purchase save (support/TradeMonth.h, support/FooterPurchases.h): the
// goods less their discounts with the taxes, additions and deductions each
// bill charged (the carry leaves the duty out), never a footer charge the
// full layout keeps but does not charge; and the rate each carry takes.
#include "maintenance/YearEnd.h"
#include "support/FooterPurchases.h"
#include "sales/StockValue.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"

#include <map>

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

namespace {

struct YearCarryRate : TradeMonthFixture<VoucherTest> {
    yearend::Books books() const { return {*Ctx().cnSysDb, *Ctx().cnMst, *Ctx().cnTrn}; }
    // Soap's and Oil's carried rates in the next year.
    static std::map<long, double> rates(db::Connection& cn)
    {
        std::map<long, double> out;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdId, Rate FROM OpStk WHERE NewId = 1 AND OldId = 2 AND PrdId IN (?, ?)"),
                                    {static_cast<long long>(InvoiceData::kSoap), static_cast<long long>(InvoiceData::kOil)});
        while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
        return out;
    }
};

// P/7, the last purchase of Soap and Oil, charged a discount, packing, VAT
// and "Add Other" and "Less Other". Generate Financial Year with "Last
// Purchase Rate" and Update Next Balances carry the rate typed on its
// lines (Soap 40, Oil 180); only "Last Revised Purchase Rate" carries what
// the bill charged on a unit without its duty: Soap 41.5716 (as above),
// Oil 2,790 with its line's VAT 5 %, "Add Other" 1.5 % and "Less Other"
// 0.5 %: 2,957.40 / 15.5 = 190.80.
TEST_F(YearCarryRate, TheLastPurchaseRateIsTheRateTypedOnTheLastLine)
{
    FooterPurchases::Full();
    yearend::GenerateRequest r;
    r.period = yearend::NextPeriod(Ctx().OldToDt);
    r.carryStock = true;
    r.rate = yearend::RateOption::LastPurchase;
    ASSERT_EQ(yearend::GenerateYear(books(), r), yearend::Generated::Done);
    auto cn = db::OpenDatabase(file(YearFileName(1, 2)), db::DbKind::Year);
    const std::map<long, double> typed{{InvoiceData::kSoap, 40}, {InvoiceData::kOil, 180}};
    EXPECT_EQ(rates(*cn), typed);

    ASSERT_TRUE(yearend::UpdateNextYear(books(), false, true));
    EXPECT_EQ(rates(*cn), typed);

    const WorkContext& c = Ctx();
    yearend::CarryStock({*c.cnMst, *c.cnTrn, c.NewId, c.OldId, c.OldFrDt, c.OldToDt, c.SttsId}, {*cn, 2, c.OldToDt.addDays(1)},
                        yearend::RuleSet::Carry, yearend::RateOption::RevisedPurchase);
    const std::map<long, double> landed = rates(*cn);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_NEAR(landed.at(InvoiceData::kSoap), 41.5716, 1e-9);
    EXPECT_NEAR(landed.at(InvoiceData::kOil), 190.8, 1e-9);
}

} // namespace
