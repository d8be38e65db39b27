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
    // Landed (revised) rate: what each bill charged on one unit, with its
    // duty, cesses and taxes. P/3 (second layout) charged its duty on the
    // bill: 45 + duty 10 % 4.50 + cess 2 % of it 0.09 = 49.59, VAT 4 %:
    // 51.5736 (its 515.74 before round-off for 10); 203 x 51.5736 =
    // 10,469.4408. Oil (P/2, likewise): 180 + 14.40 + 0.288 = 194.688 x
    // 1.04 = 202.47552 (10,123.78 for 50); 145 x 202.47552 = 29,358.9504.
    // On 30 May P/1 (full layout) charged on its line 40 + duty 10 % 4 +
    // cess 2 % 0.08 + H.E. cess 1 % 0.04 = 44.12, VAT 4 % 45.8848 (its
    // line 9,176.96 for 200), not the VAT 12.5 % and TOT 1 % its footer
    // keeps out of view: 200 x 45.8848 = 9,176.96. Stock: 10,469.4408 +
    // 29,358.9504 = 39,828.3912 on 31 May, 9,176.96 + 29,358.9504 =
    // 38,535.9104 on 30 May.
    EXPECT_EQ(value(on(5, 31), 5), 39828.39);
    EXPECT_EQ(value(on(5, 30), 5), 38535.91);
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 31), InvoiceData::kSoap, pur, 0), 51.5736, 1e-9);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 30), InvoiceData::kSoap, pur, 0), 45.8848, 1e-9);
}

} // namespace
