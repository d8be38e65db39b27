// The profit and loss dialog's stock values on the month of trade the
// program's saves wrote (support/TradeMonth.h): the stock on hand at the
// landed rate of its last purchase bill, what that bill charged on a unit.
#include "finalaccounts/RptPNL.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/TradeMonth.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct ClosingStockMonth : TradeMonthFixture<VoucherTest> {
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        TradeMonthFixture<VoucherTest>::TearDown();
    }
};

// "Calculate" from 3 May to 30 May. At the start of 3 May: Soap 50 + 200
// (P/1) at P/1's 45.8848 (40 + duty 4 + cesses 0.12 = 44.12, VAT 4 % on
// its line; not the VAT 12.5 % and TOT 1 % its footer keeps out of view)
// = 11,471.20; Oil 100 at P/2's 202.47552 (180 + its bill's duty 14.40 and
// cess 0.288, VAT 4 %) = 20,247.552; 31,718.75. At the end of 30 May: Soap
// 200 x 45.8848 = 9,176.96, Oil 145 x 202.47552 = 29,358.9504; 38,535.91.
TEST_F(ClosingStockMonth, StockAtTheLandedRateOfTheBills)
{
    auto* dlg = new RptPNL;
    kit::ShowChild(dlg);
    dlg->DTPFrDt->setDate(TradeMonth::On(5, 3));
    dlg->DTPToDt->setDate(TradeMonth::On(5, 30));
    QTest::mouseClick(dlg->cmdCal, Qt::LeftButton);
    EXPECT_EQ(dlg->TxtOpStk->text(), QStringLiteral("31718.75"));
    EXPECT_EQ(dlg->TxtClStk->text(), QStringLiteral("38535.91"));
}

} // namespace
