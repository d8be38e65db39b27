// A 165 bill whose lines all carry one duty rate charges its duty on the
// bill's assessable value: the lines' assessable values (their amounts with
// what the extra column adds, where the company's setting adds it) less
// the trade discount plus packing. Typed into the window's own calculation
// and saved; the header and the excise rows hold that duty.
#include "support/TradeMonth.h"

namespace {

struct ExtraColumnDuty : VoucherTest {
    void SetUp() override
    {
        VoucherTest::SetUp();
        if (HasFatalFailure()) return;
        TradeMonth::Masters();
    }
    double num(const QString& sql, long sp)
    {
        return Ctx().cnTrn->Query(sql, {static_cast<long long>(sp)}).Field(0).toDouble();
    }
};

TEST_F(ExtraColumnDuty, OneDutyRateWithDiscountOrPackingOnTheExtraColumnsValue)
{
    // Soap 10 x 50 = 500.00 with the extra column at 4 % of the amount,
    // 20.00, in its assessable value 520.00 (duty 10 % 52.00); Soap 5 x 50 =
    // 250.00 (duty 25.00). The gross 750.00, the assessable value 770.00.
    struct Case { int code; const char* typed; const char* charge; double duty; };
    const Case cases[] = {
        // 5 % of 750.00 off: (770.00 - 37.50) x 10 % = 73.25.
        {sales::kDiscRate, "5", "37.50", 73.25},
        // Packing 2 % of 750.00: (770.00 + 15.00) x 10 % = 78.50.
        {sales::kPackRate, "2", "15.00", 78.50},
    };
    long long no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        WindowBill w(165, 41, TradeMonth::On(5, 10));
        w.Options().intAddCol = 1;
        w.Options().intAddColKind = 2;
        const int first = w.Line(QStringLiteral("S1"), 10);
        w.Cell(first, w.Cols().addRate, QStringLiteral("4"));
        ASSERT_EQ(w.At(first, w.Cols().addVal), QStringLiteral("20.00"));
        ASSERT_EQ(w.At(first, w.Cols().assVal), QStringLiteral("520.00"));
        w.Line(QStringLiteral("S1"), 5);
        ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("77.00"));
        w.Charge(c.code, QString::fromLatin1(c.typed));
        ASSERT_EQ(w.Box(c.code == sales::kDiscRate ? "TxtDiscVal" : "txtPackVal"), QString::fromLatin1(c.charge));
        EXPECT_EQ(w.Box("lblExcVal"), FormatAmt(c.duty));
        const sales::SaleSaveOutcome o = sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), ++no), w.Rules(),
                                                         vchr::AcceptProposal);
        ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ExcVal FROM SP WHERE SPId = ?"), o.spId), c.duty);
        EXPECT_NEAR(num(QStringLiteral("SELECT SUM(ExAmt) FROM EX1 WHERE ExTrnId = ? AND ExDocId = 165"), o.spId), c.duty, 1e-9);
    }
}

} // namespace
