// A movement on the period's last day, saved through the program's saves on
// the month of support/TradeMonth.h: the stock figures and the stock
// valuation as on that day count it, the day before does not.
#include "SecondLayoutPurchase.h"
#include "sales/StockEngine.h"
#include "sales/StockValue.h"
#include "support/TradeMonth.h"

namespace {

struct StockLastDay : TradeMonthFixture<VoucherTest> {
    void SetUp() override
    {
        TradeMonthFixture<VoucherTest>::SetUp();
        if (HasFatalFailure()) return;
        // 31 May: S/9 sells Soap 7; P/3 buys Soap 10 x 45, duty 10 %
        // (45.00), cess 0.90, VAT 4 % 19.84 on 495.90; net 516.
        month.SoapSale(QStringLiteral("S/"), 9, on(5, 31), 7);
        SecondLayoutPurchase(QStringLiteral("P/"), 3, on(5, 31), InvoiceData::kSoap, 1, 10, 45, 10);
    }
    static QDate on(int m, int d) { return TradeMonth::On(m, d); }
};

TEST_F(StockLastDay, StockAndMovementsOfThePeriodCountItsLastDay)
{
    db::Connection& trn = *Ctx().cnTrn;
    const long soap = InvoiceData::kSoap;
    // Soap: 200 at the end of 30 May; + 10 - 7 on 31 May.
    struct Stock { QDate from, to; const char* kind; double want; };
    for (const Stock& s : {Stock{on(5, 31), on(5, 31), "CL", 203}, Stock{on(5, 31), on(5, 31), "OP", 200},
                           Stock{on(6, 1), on(6, 1), "OP", 203}, Stock{on(5, 30), on(5, 30), "CL", 200}}) {
        SCOPED_TRACE(std::string(s.kind) + " " + s.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(GetStkQty(s.from, s.to, soap, trn, QString::fromLatin1(s.kind), 1, 1), s.want);
        EXPECT_EQ(GetAllStkQty(s.from, s.to, trn, QString::fromLatin1(s.kind), 1, 1).at(soap), s.want);
    }
    // May's movements of Soap: sold S/1 120, S/2 20, S/3 10, S/9 7 (the
    // excise invoice B/1 is no sale of this kind); bought P/1 200, P/3 10.
    EXPECT_EQ(GetMoveQty(on(5, 1), on(5, 31), soap, trn, QStringLiteral("SAL"), 1, 1), 157);
    EXPECT_EQ(GetMoveQty(on(5, 1), on(5, 31), soap, trn, QStringLiteral("PUR"), 1, 1), 210);
    EXPECT_EQ(GetMoveQty(on(5, 31), on(5, 31), soap, trn, QStringLiteral("SAL"), 1, 1), 7);
    EXPECT_EQ(GetMoveQty(on(5, 1), on(5, 30), soap, trn, QStringLiteral("PUR"), 1, 1), 200);
}

TEST_F(StockLastDay, ValuationAsOnTheDayTakesThatDaysPurchaseRate)
{
    auto value = [](const QDate& date, int kind) { return Round2(CalcStkVal(*Ctx().cnMst2, *Ctx().cnTrn, date, kind, 0, QStringLiteral("CL"))); };
    // Oil 145 throughout. Last purchase rate: on 31 May Soap 203 x 45
    // (P/3) = 9,135 + Oil 145 x 180 (P/2) = 26,100; on 30 May Soap 200 x 40
    // (P/1) = 8,000 + 26,100.
    EXPECT_EQ(value(on(5, 31), 1), 35235);
    EXPECT_EQ(value(on(5, 30), 1), 34100);
    // Landed (revised) rate, from the line's duty rate (the second layout's
    // lines keep none: its duty is the bill's) and the bill's VAT rate: P/3
    // 45 x 1.04 = 46.80, 203 x 46.80 = 9,500.40; Oil (P/2) 180 x 1.04 =
    // 187.20, 145 x 187.20 = 27,144. On 30 May P/1's 40 + duty 10 % = 44;
    // its window, taxing on the lines (4 %), keeps the rate Soap brought
    // (12.5 %) in its bill's VAT rate: 44 x 1.125 = 49.50, 200 x 49.50 =
    // 9,900.
    EXPECT_EQ(value(on(5, 31), 5), 36644.40);
    EXPECT_EQ(value(on(5, 30), 5), 37044);
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 31), InvoiceData::kSoap, pur, 0), 46.80, 1e-9);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 30), InvoiceData::kSoap, pur, 0), 49.50, 1e-9);
}

} // namespace
