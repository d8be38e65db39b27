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
    struct Case { int code; const char* typed; const char* charge; double duty, value; };
    const Case cases[] = {
        // 5 % of 750.00 off: (770.00 - 37.50) x 10 % = 73.25.
        {sales::kDiscRate, "5", "37.50", 73.25, 732.50},
        // Packing 2 % of 750.00: (770.00 + 15.00) x 10 % = 78.50.
        {sales::kPackRate, "2", "15.00", 78.50, 785.00},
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
        // The excise row carries the value that duty was charged on (the
        // registers print it beside the duty): value x rate = duty.
        EXPECT_NEAR(num(QStringLiteral("SELECT SUM(AssVal) FROM EX1 WHERE ExTrnId = ? AND ExDocId = 165"), o.spId), c.value, 1e-9);
    }
}

// Two products, the extra column on one only: each product's excise row
// carries its assessable value less its share of the discount (shared by
// amount), and the bill's duty is shared so that value x rate = duty.
TEST_F(ExtraColumnDuty, EachProductsRowCarriesTheValueItsDutyWasChargedOn)
{
    // Soap 10 x 50 = 500.00 with 4 % extra, assessable 520.00; Oil 3 x 200
    // = 600.00. Gross 1,100.00, 5 % off 55.00 (Soap 25.00, Oil 30.00). The
    // bill's duty (1,120.00 - 55.00) x 10 % = 106.50: Soap 495.00 / 49.50,
    // Oil 570.00 / 57.00.
    WindowBill w(165, 41, TradeMonth::On(5, 10));
    w.Options().intAddCol = 1;
    w.Options().intAddColKind = 2;
    const int soap = w.Line(QStringLiteral("S1"), 10);
    w.Cell(soap, w.Cols().addRate, QStringLiteral("4"));
    const int oil = w.Line(QStringLiteral("O1"), 3);
    ASSERT_EQ(w.At(oil, w.Cols().assVal), QStringLiteral("600.00"));
    w.Charge(sales::kDiscRate, QStringLiteral("5"));
    ASSERT_EQ(w.Box("TxtDiscVal"), QStringLiteral("55.00"));
    ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("106.50"));
    const sales::SaleSaveOutcome o =
        sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 1), w.Rules(), vchr::AcceptProposal);
    ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
    db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT ExPrdId, AssVal, ExAmt FROM EX1 WHERE ExTrnId = ? ORDER BY ExPrdId"),
                                          {static_cast<long long>(o.spId)});
    QStringList rows;
    while (rs.next()) rows << rs["ExPrdId"].toString() + QLatin1Char(' ') + FormatAmt(rs["AssVal"].toDouble()) + QLatin1Char(' ') + FormatAmt(rs["ExAmt"].toDouble());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 495.00 49.50"), QStringLiteral("2 570.00 57.00")}));
}

} // namespace
