// The purchase bills' calculations on plain tables: the line chains of
// both layouts, one line amount whatever the order of typing, both worked
// totals, the rounding of the net, "Less Other" deducted, the shared codes
// of the second layout, line-tax mode, percentages over a base of 0, the
// charge boxes' refused keys and the TDS amounts.
#include "common/Amounts.h"
#include "purchase/Pur170DCLBill.h"
#include "purchase/Pur170EXBill.h"
#include "support/Fixture.h"

#include <functional>

using namespace purchase;

namespace {

// A bill of either layout on plain tables, without masters.
template <class B, int Cols>
struct Bill {
    sales::TextCells cells{Cols};
    sales::TextBoxes boxes;
    B b{cells, boxes};
    msgbox::Script script;

    Bill()
    {
        b.ClearCalcState();
        cells.SetTextMatrix(1, 0, QStringLiteral("1"));
    }
    QString operator[](const QString& box) const { return boxes.Text(box); }
    QString at(int row, int col) const { return cells.TextMatrix(row, col); }
    void set(const QString& box, const QString& t) { boxes.SetText(box, t); }
    // Typed into a charge box as a person types, over its old text.
    void type(const QString& box, const QString& text)
    {
        const int i = b.ChargeIndex(box);
        boxes.SetText(box, QString());
        for (QChar c : text)
            if (b.ChargeKeyPress(i, c.unicode())) {
                boxes.SetText(box, boxes.Text(box) + c);
                b.ChargeChanged(i);
            }
    }
    void calc(int code = -1)
    {
        b.intLastFld = code;
        b.CalcBillTotals();
    }
    // Committed into a grid cell as the grid does: the column's procedure,
    // then the cell takes the text when it passed.
    bool cell(int row, int col, const QString& text, bool twoDecimals = true)
    {
        b.intLastFld = -1;
        if (!b.ChkGridCol(row, col, text)) return false;
        cells.SetTextMatrix(row, col, twoDecimals ? FormatAmt(Val(text)) : QString::number(Val(text)));
        return true;
    }
};
using Full = Bill<Pur170EXBill, fgEX::kCols>;
using Second = Bill<Pur170DCLBill, fgDCL::kCols>;

// A product's line as the product procedure leaves it: quantity 1 at the rate.
void product(Full& x, int row, double rate)
{
    using namespace fgEX;
    x.cells.SetRows(std::max(x.cells.Rows(), row + 2));
    x.cells.SetTextMatrix(row, kPrdId, QStringLiteral("7"));
    x.cells.SetTextMatrix(row, kQty, QStringLiteral("1"));
    x.cells.SetTextMatrix(row, kRate, FormatAmt(rate));
    x.b.LineChain(row, 1);
}

} // namespace

TEST(Pur170Lines, TheFullChainRoundsEachStepAndATypedValueDerivesItsPercentage)
{
    using namespace fgEX;
    Full x;
    product(x, 1, 50);
    x.cell(1, kQty, QStringLiteral("2"), false);
    for (auto [col, v] : {std::pair{kDiscRate, "10"}, {kExRate, "16"}, {kECessRate, "2"}, {kHECessRate, "1"}, {kTaxRate, "4"}})
        ASSERT_TRUE(x.cell(1, col, QString::fromLatin1(v)));
    const std::pair<int, const char*> expected[] = {{kDiscVal, "10.00"}, {kPackVal, "0.00"}, {kAssVal, "90.00"},  {kDuty, "14.40"},
                                                    {kECessVal, "0.29"}, {kHECessVal, "0.14"}, {kTaxVal, "4.19"}, {kAmount, "109.02"}};
    for (auto [col, v] : expected) EXPECT_EQ(x.at(1, col), QString::fromLatin1(v)) << col;
    EXPECT_EQ(x["LblGross"], QStringLiteral("109.02"));
    EXPECT_EQ(x["lblTax"], QStringLiteral("4.19"));

    // A discount value typed on 4 x 50: its percentage, then everything after it.
    x.cell(1, kQty, QStringLiteral("4"), false);
    ASSERT_TRUE(x.cell(1, kDiscVal, QStringLiteral("15")));
    EXPECT_EQ(x.at(1, kDiscRate), QStringLiteral("7.50"));
    EXPECT_EQ(x.at(1, kAssVal), QStringLiteral("185.00"));
    EXPECT_EQ(x.at(1, kDuty), QStringLiteral("29.60"));
    EXPECT_EQ(x.at(1, kAmount), QString::number(185 + 29.6 + 0.59 + 0.30 + 8.62, 'f', 2));

    // A negative figure: refused on the discount to the cesses, taken on the tax.
    EXPECT_FALSE(x.b.ChkGridCol(1, kDiscRate, QStringLiteral("-5")));
    EXPECT_FALSE(x.b.ChkGridCol(1, kHECessVal, QStringLiteral("-1")));
    EXPECT_TRUE(x.b.ChkGridCol(1, kTaxRate, QStringLiteral("-4")));
    // No quantity or rate of 0.
    EXPECT_FALSE(x.b.ChkGridCol(1, kQty, QStringLiteral("0")));
    EXPECT_FALSE(x.b.ChkGridCol(1, kRate, QString()));
    EXPECT_TRUE(x.script.Shown().empty());
}

TEST(Pur170Lines, ALinesAmountIsTheWholeChainWhateverTheOrderOfTyping)
{
    using namespace fgEX;
    using Step = std::pair<int, const char*>;
    const std::vector<std::vector<Step>> orders = {
        {{kQty, "3"}, {kRate, "40"}, {kDiscRate, "5"}, {kPackRate, "2"}, {kExRate, "16"}, {kTaxRate, "4"}},
        {{kDiscRate, "5"}, {kPackRate, "2"}, {kExRate, "16"}, {kTaxRate, "4"}, {kQty, "3"}, {kRate, "40"}},
        {{kTaxRate, "4"}, {kQty, "3"}, {kExRate, "16"}, {kRate, "40"}, {kPackRate, "2"}, {kDiscRate, "5"}},
    };
    QStringList amounts;
    for (const auto& order : orders) {
        Full x;
        product(x, 1, 25);
        for (auto [col, v] : order) ASSERT_TRUE(x.cell(1, col, QString::fromLatin1(v), col != kQty));
        // 120 less 6.00 plus 2.28: A 116.28, E 18.60, T 5.40, M 140.28.
        EXPECT_EQ(x.at(1, kAssVal), QStringLiteral("116.28"));
        EXPECT_EQ(x.at(1, kTaxVal), QStringLiteral("5.40"));
        amounts << x.at(1, kAmount);
        // A new duty rate on the bill keeps the amount the line's whole chain.
        x.set(QStringLiteral("txtDutyRate"), QStringLiteral("10"));
        x.b.DutyRateChanged();
        EXPECT_EQ(x.at(1, kDuty), QStringLiteral("11.63"));
        EXPECT_EQ(x.at(1, kAmount), QStringLiteral("133.03"));
    }
    EXPECT_EQ(amounts, QStringList(3, QStringLiteral("140.28")));
}

TEST(Pur170Lines, APercentageOverABaseOf0KeepsItsValue)
{
    {
        using namespace fgEX;
        Full x;
        product(x, 1, 100);
        ASSERT_TRUE(x.cell(1, kPackRate, QStringLiteral("3")));
        ASSERT_TRUE(x.cell(1, kExRate, QStringLiteral("16")));
        ASSERT_TRUE(x.cell(1, kDiscRate, QStringLiteral("100")));   // nothing left to pack or tax
        ASSERT_TRUE(x.cell(1, kPackVal, QStringLiteral("5")));
        EXPECT_EQ(x.at(1, kPackRate), QStringLiteral("3.00"));
        EXPECT_EQ(x.at(1, kAssVal), QStringLiteral("5.00"));
        ASSERT_TRUE(x.cell(1, kPackVal, QStringLiteral("0")));
        ASSERT_TRUE(x.cell(1, kDuty, QStringLiteral("4")));         // on an assessable value of 0
        EXPECT_EQ(x.at(1, kExRate), QStringLiteral("16.00"));
        EXPECT_EQ(x.at(1, kAmount), QStringLiteral("4.00"));
        EXPECT_TRUE(x.script.Shown().empty());
    }
    {
        using namespace fgDCL;
        Second x;
        x.cells.SetTextMatrix(1, kPrdId, QStringLiteral("7"));
        x.cells.SetRows(3);
        x.cell(1, kQty, QStringLiteral("1"), false);
        x.cell(1, kRate, QStringLiteral("80"));
        x.cell(1, kTaxRate, QStringLiteral("5"));
        x.cell(1, kDiscRate, QStringLiteral("100"));
        ASSERT_TRUE(x.cell(1, kTaxVal, QStringLiteral("2")));        // on a subtotal of 0
        EXPECT_EQ(x.at(1, kTaxRate), QStringLiteral("5.00"));
        EXPECT_EQ(x.at(1, kTotal), QStringLiteral("2.00"));
    }
}

TEST(Pur170Lines, TheSecondLayoutsChainLeavesTheDutyOutOfTheTotal)
{
    using namespace fgDCL;
    Second x;
    x.cells.SetTextMatrix(1, kPrdId, QStringLiteral("7"));
    x.cells.SetTextMatrix(1, kDutyRate, QStringLiteral("10.00"));
    x.cells.SetTextMatrix(1, kTaxRate, QStringLiteral("4.00"));
    x.cells.SetRows(3);
    ASSERT_TRUE(x.cell(1, kQty, QStringLiteral("4"), false));
    ASSERT_TRUE(x.cell(1, kRate, QStringLiteral("25")));
    struct E { int col; const char* before; const char* after; };
    const E expected[] = {{kAmount, "100.00", "100.00"}, {kDiscVal, "0.00", "5.00"}, {kDutyVal, "10.00", "9.50"},
                          {kSubTot, "100.00", "95.00"},  {kTaxVal, "4.00", "3.80"},  {kTotal, "104.00", "98.80"}};
    for (const E& e : expected) EXPECT_EQ(x.at(1, e.col), QString::fromLatin1(e.before)) << e.col;
    ASSERT_TRUE(x.cell(1, kDiscRate, QStringLiteral("5")));
    for (const E& e : expected) EXPECT_EQ(x.at(1, e.col), QString::fromLatin1(e.after)) << e.col;
    EXPECT_EQ(x["LblGross"], QStringLiteral("98.80"));

    // An amount typed gives the rate.
    ASSERT_TRUE(x.cell(1, kAmount, QStringLiteral("150")));
    EXPECT_EQ(x.at(1, kRate), QStringLiteral("37.50"));
    EXPECT_EQ(x.at(1, kSubTot), QStringLiteral("142.50"));
    EXPECT_EQ(x.at(1, kTotal), QStringLiteral("148.20"));

    // A value on a line without amount: "Amount is zero." and the box stays open.
    x.cells.SetTextMatrix(2, kPrdId, QStringLiteral("8"));
    EXPECT_FALSE(x.b.ChkGridCol(2, kTaxVal, QStringLiteral("3")));
    ASSERT_NE(x.script.Last(), nullptr);
    EXPECT_EQ(x.script.Last()->text, QStringLiteral("Amount is zero."));
    EXPECT_EQ(x.script.Last()->title, QStringLiteral("validation Message"));
}

TEST(Pur170Totals, TheWorkedBillsOfBothLayouts)
{
    {
        using namespace fgEX;
        Full x;
        x.cells.SetRows(4);
        for (auto [r, amount, duty] : {std::tuple{1, 1180.0, 100.0}, {2, 590.0, 50.0}}) {
            x.cells.SetTextMatrix(r, kAmount, FormatAmt(amount));
            x.cells.SetTextMatrix(r, kDuty, FormatAmt(duty));
        }
        for (auto [box, v] : {std::pair{"TxtDiscRate", "2"}, {"txtPackVal", "0"}, {"TxtETRate", "2"}, {"TxtSTaxRate", "4"},
                              {"txtSurRate", "10"}, {"txtTOTRate", "1"}, {"txtTransIns", "10.25"}})
            x.set(QString::fromLatin1(box), QString::fromLatin1(v));
        x.calc();
        const std::pair<const char*, const char*> expected[] = {
            {"LblGross", "1770.00"},  {"lblExcVal", "150.00"},   {"TxtDiscVal", "35.40"}, {"lblSubTot1", "1734.60"},
            {"TxtETVal", "3.00"},     {"lblSubTot2", "1887.60"}, {"TxtAOVal", "0.00"},    {"TxtSTaxVal", "75.50"},
            {"txtSurVal", "7.55"},    {"txtTOTVal", "18.88"},    {"TxtRound", "-0.25"},   {"LblNet", "1780.00"}};
        for (auto [box, v] : expected) EXPECT_EQ(x[QString::fromLatin1(box)], QString::fromLatin1(v)) << box;
        // The line sums show two decimals, as every total does.
        EXPECT_EQ(x["lblAmt"], QStringLiteral("0.00"));
        EXPECT_EQ(x["lblPrdDisc"], QStringLiteral("0.00"));
    }
    {
        using namespace fgDCL;
        Second x;
        x.cells.SetRows(4);
        for (auto [r, amount] : {std::pair{1, 1000.0}, {2, 500.0}}) {
            x.cells.SetTextMatrix(r, kAmount, FormatAmt(amount));
            x.cells.SetTextMatrix(r, kTotal, FormatAmt(amount));
        }
        for (auto [box, v] : {std::pair{"txtPackRate", "1"}, {"txtDutyRate", "16"}, {"TxtETRate", "2"}, {"TxtSTaxRate", "4"},
                              {"txtTransIns", "500"}})
            x.set(QString::fromLatin1(box), QString::fromLatin1(v));
        x.calc();
        const std::pair<const char*, const char*> expected[] = {
            {"LblGross", "1500.00"},  {"lblTotAmt", "1500.00"}, {"txtPackVal", "15.00"},  {"lblSubTot1", "1515.00"},
            {"lblExcVal", "242.40"},  {"TxtETVal", "4.85"},     {"lblSubTot2", "1762.25"}, {"TxtSTaxVal", "70.49"},
            {"TxtRound", "0.26"},     {"LblNet", "1833.00"}};
        for (auto [box, v] : expected) EXPECT_EQ(x[QString::fromLatin1(box)], QString::fromLatin1(v)) << box;
    }
}

TEST(Pur170Totals, TheNetIsRoundedToTheRupeeHalvesUpAndLessOtherLowersIt)
{
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"1234.50", {"1235.00", "0.50"}}, {"1234.49", {"1234.00", "-0.49"}}, {"-3.50", {"-3.00", "0.50"}}, {"-3.60", {"-4.00", "-0.40"}}};
    for (auto [ins, result] : cases) {
        Full x;
        x.set(QStringLiteral("txtTransIns"), QString::fromLatin1(ins));
        x.calc();
        EXPECT_EQ(x["LblNet"], QString::fromLatin1(result.first)) << ins;
        EXPECT_EQ(x["TxtRound"], QString::fromLatin1(result.second)) << ins;
    }

    // A gross of 1000: "Add Other" 5 % raises the net; "Less Other" 100 lowers it.
    Full x;
    x.cells.SetRows(3);
    x.cells.SetTextMatrix(1, fgEX::kAmount, QStringLiteral("1000.00"));
    x.calc();
    x.type(QStringLiteral("txtAddOthRate"), QStringLiteral("5"));
    EXPECT_EQ(x["txtAddOthVal"], QStringLiteral("50.00"));
    EXPECT_EQ(x["LblNet"], QStringLiteral("1050.00"));
    x.type(QStringLiteral("txtLessOthVal"), QStringLiteral("100"));
    EXPECT_EQ(x["txtLessOthRate"], QStringLiteral("9.52"));
    EXPECT_EQ(x["LblNet"], QStringLiteral("950.00"));
    // The stored bill's "Less Other" and the net agree after any later calculation.
    x.set(QStringLiteral("txtTransIns"), QStringLiteral("10"));
    x.b.TransInsChanged();
    EXPECT_EQ(x["LblNet"], QStringLiteral("960.00"));
    // A "Less Other" rate is on the gross and "Add Other" together.
    x.type(QStringLiteral("txtLessOthRate"), QStringLiteral("10"));
    EXPECT_EQ(x["txtLessOthVal"], QStringLiteral("105.00"));
    EXPECT_EQ(x["LblNet"], QStringLiteral("955.00"));
}

TEST(Pur170Totals, SharedCodesOfTheSecondLayoutAndLineTaxModeOfTheFull)
{
    {
        Second x;
        x.cells.SetRows(3);
        x.cells.SetTextMatrix(1, fgDCL::kAmount, QStringLiteral("1000.00"));
        x.cells.SetTextMatrix(1, fgDCL::kTotal, QStringLiteral("1000.00"));
        for (auto [box, v] : {std::pair{"txtPackRate", "4"}, {"TxtAORate", "2"}, {"TxtOctrRate", "0"}})
            x.set(QString::fromLatin1(box), QString::fromLatin1(v));
        x.calc();
        ASSERT_EQ(x["lblSubTot2"], QStringLiteral("1040.00"));
        // The octroi rate typed (code 10): "Add Other 1" follows its own rate too.
        x.set(QStringLiteral("TxtAOVal"), QStringLiteral("0.00"));
        x.type(QStringLiteral("TxtOctrRate"), QStringLiteral("3"));
        EXPECT_EQ(x.b.intLastFld, 10);
        EXPECT_EQ(x["TxtOctrVal"], QStringLiteral("31.20"));
        EXPECT_EQ(x["TxtAOVal"], QStringLiteral("20.80"));
        // The discount on the gross typed as a value (code 7): its rate, and the
        // packing rate again from the packing value.
        x.type(QStringLiteral("TxtLOVal"), QStringLiteral("50"));
        EXPECT_EQ(x["TxtLORate"], QStringLiteral("5.00"));
        EXPECT_EQ(x["txtPackRate"], QStringLiteral("4.00"));
        EXPECT_EQ(x["lblSubTot2"], QStringLiteral("990.00"));
        // A typed octroi value stays; only its rate follows.
        x.type(QStringLiteral("TxtOctrVal"), QStringLiteral("12.34"));
        EXPECT_EQ(x["TxtOctrVal"], QStringLiteral("12.34"));
        EXPECT_EQ(x["TxtOctrRate"], QStringLiteral("1.25"));
    }
    {
        Full x;
        x.b.intTaxMode = 2;
        x.cells.SetRows(5);
        for (auto [r, tax] : {std::pair{1, "10.50"}, {2, "-5.00"}, {3, "3.25"}}) {
            x.cells.SetTextMatrix(r, fgEX::kTaxVal, QString::fromLatin1(tax));
            x.cells.SetTextMatrix(r, fgEX::kAmount, QStringLiteral("100.00"));
        }
        x.set(QStringLiteral("TxtSTaxRate"), QStringLiteral("50"));
        for (int mark : {-1, 0, 2, 6}) {
            x.calc(mark);
            EXPECT_EQ(x["TxtSTaxVal"], QStringLiteral("13.75")) << mark;
        }
        for (int r = 1; r <= 3; ++r) x.cells.SetTextMatrix(r, fgEX::kTaxVal, QStringLiteral("0.00"));
        x.calc();
        EXPECT_EQ(x["TxtSTaxVal"], QStringLiteral("0.00"));
    }
}

TEST(Pur170Totals, ChargeBoxesTakeTheirKeysByTheTaxChosenAndCalculateOncePerEdit)
{
    Full x;
    x.cells.SetRows(3);
    x.cells.SetTextMatrix(1, fgEX::kAmount, QStringLiteral("1000.00"));
    x.calc();
    auto key = [&x](const char* box, int k) { return x.b.ChargeKeyPress(x.b.ChargeIndex(QString::fromLatin1(box)), k); };
    // VAT: the CST boxes take nothing but Enter; the rest take the numeric keys only.
    EXPECT_FALSE(key("TxtAORate", '5'));
    EXPECT_TRUE(key("TxtAORate", 13));
    EXPECT_TRUE(key("txtSurRate", '5'));
    EXPECT_FALSE(key("TxtDiscRate", 'a'));
    EXPECT_TRUE(key("TxtDiscRate", '/'));
    x.b.vat = false;
    EXPECT_FALSE(key("txtSurRate", 13));   // nothing at all, Enter neither
    EXPECT_FALSE(key("TxtSTaxRate", '5'));
    EXPECT_TRUE(key("TxtSTaxRate", 13));
    // A refused key still marks its box as the edited one.
    x.b.intLastFld = -1;
    key("txtTOTRate", '7');
    EXPECT_EQ(x.b.intLastFld, 8);

    // The first edit of a new bill calculates even when it types the old figure.
    x.b.vat = true;
    x.set(QStringLiteral("TxtDiscRate"), QStringLiteral("2.00"));
    x.calc();
    x.b.ClearCalcState();
    x.set(QStringLiteral("TxtDiscVal"), QStringLiteral("0.00"));
    x.type(QStringLiteral("TxtDiscRate"), QStringLiteral("2"));
    EXPECT_EQ(x["TxtDiscVal"], QStringLiteral("20.00"));
    // A box left formats its text; the guard holds back a change while the gross is 0.
    x.b.ChargeValidated(x.b.ChargeIndex(QStringLiteral("TxtDiscRate")));
    EXPECT_EQ(x["TxtDiscRate"], QStringLiteral("2.00"));
}

TEST(Pur170Totals, TdsAmountsFollowTheNetOnlyWhenARateOrTheBillTypeIsLeft)
{
    Full x;
    x.set(QStringLiteral("txtTransIns"), QStringLiteral("10000"));
    x.calc();
    for (auto [box, v] : {std::pair{"txtTDSRate", "2"}, {"txtTDSSurRate", "10"}, {"txtECessRate", "2"}, {"txtHECessRate", "1"}})
        x.set(QString::fromLatin1(box), QString::fromLatin1(v));
    x.b.BillTypeValidated(2);   // "Service"
    for (auto [box, v] : {std::pair{"txtTDSVal", "200.00"}, {"txtTDSSurVal", "20.00"}, {"txtEcessVal", "4.40"}, {"txtHECessVal", "2.20"}})
        EXPECT_EQ(x[QString::fromLatin1(box)], QString::fromLatin1(v)) << box;
    // A new net changes no TDS amount until a rate box is left.
    x.set(QStringLiteral("txtTransIns"), QStringLiteral("5000"));
    x.calc();
    EXPECT_EQ(x["txtTDSVal"], QStringLiteral("200.00"));
    x.b.TdsRateValidated(1);
    EXPECT_EQ(x["txtTDSVal"], QStringLiteral("100.00"));
    EXPECT_EQ(x["txtTDSSurVal"], QStringLiteral("20.00"));
    // "Input" empties the block; no bill type changes nothing.
    x.b.BillTypeValidated(-1);
    EXPECT_EQ(x["txtTDSRate"], QStringLiteral("2"));
    x.b.BillTypeValidated(1);
    for (const char* box : {"txtTDSRate", "txtTDSVal", "txtTDSSurRate", "txtTDSSurVal", "txtECessRate", "txtEcessVal", "txtHECessRate",
                            "txtHECessVal"})
        EXPECT_TRUE(x[QString::fromLatin1(box)].isEmpty()) << box;
}
