// The bill-wise reports on the month the program's saves wrote
// (support/TradeMonth.h): the sales bills as their saves registered them,
// and a receipt settled as the voucher window proposes.
#include "accounts/BillWiseReports.h"
#include "accounts/BillWiseRuns.h"
#include "support/TradeMonth.h"
#include "vouchers/VoucherEngine.h"

namespace {

struct MonthBillWise : TradeMonthFixture<VoucherTest> {
    db::ConnPtr work;
    void SetUp() override
    {
        TradeMonthFixture::SetUp();
        work = Ctx().cnDataWork;
    }
    QDate on(int m, int d) const { return TradeMonth::On(m, d); }
    bwrpt::Conns conns()
    {
        return {Ctx().cnTrn.get(), Ctx().cnMst.get(), Ctx().cnDatSet.get(), work.get(), Ctx().NewId, Ctx().OldId};
    }
    // The run's rows, ordered, as "col|col|..." of the asked columns.
    QStringList rows(long run, const QString& cols, const QString& order = QStringLiteral("DocDate, DocNo"))
    {
        return BillWiseRunRows(*work, run, cols, order);
    }
    // R/no: a receipt in cash from the party, settled as the window proposes.
    void receipt(long long no, const QDate& date, long party, double amt)
    {
        vchr::Protocol p;
        p.docId = vchr::kReceipt;
        p.headerBillWise = false;
        vchr::Voucher v;
        v.docId = vchr::kReceipt;
        v.docPref = QStringLiteral("R/");
        v.docNo = no;
        v.date = date;
        v.actId = 1;
        v.grpId = static_cast<long>(GetValue(*Ctx().cnMst2, QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = 1")).toLongLong());
        v.actEffect = QStringLiteral("1");
        v.lines = {{party, 0, amt}};
        v.amount = amt;
        const vchr::SaveOutcome o = vchr::SaveVoucher({Ctx().cnMst2, Ctx().cnTrn}, p, v, {}, {}, vchr::AcceptProposal);
        ASSERT_EQ(o.status, vchr::SaveStatus::Saved);
    }
};

TEST_F(MonthBillWise, PendingAndAgeingOfTheSavedBills)
{
    // R/1, 25 May: Ravi Traders pays 5,000.00, settled against S/1 (7,439)
    // first: S/1 2,439.00 open, S/3 620.00. B/1 (an excise invoice) is
    // settled by no bill.
    receipt(1, on(5, 25), 41, 5000);
    const QDate asOn = on(5, 31);
    const long run = bwrpt::NewRunId(*work);
    EXPECT_EQ(bwrpt::FillPending(conns(), run, 41, bwrpt::Bills::All, asOn, 18), 2);
    EXPECT_EQ(rows(run, "DocType, DocPref || DocNo, DocAmt, BalAmt"), (QStringList{"SALE|S/1|7439.00|2439.00", "SALE|S/3|620.00|620.00"}));
    // Interest at 18 % a year from the due date (the bill's own day): S/1
    // 26 days on 2,439.00 = 31.27; S/3 19 days on 620.00 = 5.81.
    EXPECT_EQ(rows(run, "ROUND(Interest, 2)"), (QStringList{"31.27", "5.81"}));

    // Buyer Co: S/2 whole.
    const long run2 = bwrpt::NewRunId(*work);
    bwrpt::FillPending(conns(), run2, InvoiceData::kBuyer, bwrpt::Bills::All, asOn, 0);
    EXPECT_EQ(rows(run2, "DocPref || DocNo, DocAmt, BalAmt"), QStringList{"S/2|2186.00|2186.00"});

    // Mohan & Co, the supplier: a purchase bill leaves no bill-wise row of
    // its own, nor does the TDS journal taken from P/1.
    const long run3 = bwrpt::NewRunId(*work);
    EXPECT_EQ(bwrpt::FillPending(conns(), run3, 42, bwrpt::Bills::All, asOn, 0), 0);

    // Ageing at 10, 20 and 30 days: S/3 (19 days) in the second column, S/1 (26) in the third.
    const long run4 = bwrpt::NewRunId(*work);
    EXPECT_EQ(bwrpt::FillAgeing(conns(), run4, 41, false, asOn, 10, 20, 30), 2);
    EXPECT_EQ(rows(run4, "DocPref || DocNo, AgeDays, AgeAmt1, AgeAmt2, AgeAmt3, AgeAmt4", "AgeDays"),
              (QStringList{"S/3|19|0.00|620.00|0.00|0.00", "S/1|26|0.00|0.00|2439.00|0.00"}));
}

} // namespace
