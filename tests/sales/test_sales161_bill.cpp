// The excise invoice's (161) bill calculation on plain tables, and its line
// grid's procedures over the company's files: the duty and cess on the
// whole bill in whole rupees, the rate derived from a typed amount only on a
// base above zero, the discount and packing steps, the assessable value
// giving the rate, no stock or party test, the amount rule of a line.
#include "common/Amounts.h"
#include "sales/BillLinesFixture.h"
#include "support/Fixture.h"

#include <functional>

using namespace sales;
using namespace sales::fg161;

namespace {

// These tests drive the bill calculator, built for the excise kind, over in-memory cells and
// boxes, then the line-grid procedures through a shared fixture. Bill owns the grid cells, the
// text boxes, the calculator bound to both, and a message script. Each case writes lines and box
// texts first, then calls calc(), which sets intEditedFld and runs CalcBillTotals; the default -1
// is the full recalculation. typed() writes one charge box and recalculates with that box's code,
// so the calculation runs as that box's edit.
struct Bill {
    TextCells cells{kCols};
    TextBoxes boxes;
    // Members are built in declaration order, so cells and boxes already exist when the calculator
    // binds to them; moving this line above them would bind to unbuilt objects.
    Sales165Bill b{cells, boxes, BillKind::Excise161};
    // Records any message the calculation shows; the zero-gross test expects it to stay empty.
    msgbox::Script script;

    Bill()
    {
        b.ClearCalcState();
        cells.SetTextMatrix(1, kSr, QStringLiteral("1"));
    }
    void line(double amount)
    {
        // The last row is always the empty entry row: it gets product 1 and the amount, and the
        // grid grows by one so that a fresh entry row follows. With 2 rows, r is 1 and the grid
        // becomes 3 rows.
        const int r = cells.Rows() - 1;
        cells.SetTextMatrix(r, kPrdId, QStringLiteral("1"));
        cells.SetTextMatrix(r, kAmount, FormatAmt(amount));
        cells.SetRows(r + 2);
    }
    void set(const char* box, const char* t) { boxes.SetText(QString::fromLatin1(box), QString::fromLatin1(t)); }
    QString operator[](const char* box) const { return boxes.Text(QString::fromLatin1(box)); }
    // -1 names no edited box, so every figure is worked from the rates and the lines.
    void calc(int code = -1)
    {
        b.intEditedFld = code;
        b.CalcBillTotals();
    }
    // A typed figure and the calculation of its code.
    void typed(int code, const char* t)
    {
        boxes.SetText(ChargeBox(code), QString::fromLatin1(t));
        calc(code);
    }
};

// name labels the failure trace, run builds the bill, and want pairs a box name with its exact
// expected text, formatting included.
struct Case {
    const char* name;
    std::function<void(Bill&)> run;
    std::vector<std::pair<const char*, const char*>> want;
};

} // namespace

TEST(Sales161Calc, EachKindOfEditGivesTheFiguresOfTheBill)
{
    const Case cases[] = {
        {"duty 16 % of 1000.00 and cess 2 % of it in whole rupees",
         [](Bill& x) {
             // Duty 16 % of 1000 is 160; cess 2 % of 160 is 3.2, kept as 3; SubTotal II is 1000 +
             // 160 + 3 = 1163.
             x.line(1000);
             x.set("txtDutyRate", "16");
             x.set("TxtETRate", "2");
             x.calc();
         },
         {{"LblGross", "1000.00"}, {"lblSubTot1", "1000.00"}, {"lblExcVal", "160.00"}, {"TxtETVal", "3.00"}, {"lblSubTot2", "1163.00"},
          {"LblNet", "1163.00"}}},
        {"duty of 100.50 goes up to 101", [](Bill& x) { x.line(628.125); x.set("txtDutyRate", "16"); x.calc(); },
         {{"LblGross", "628.13"}, {"lblExcVal", "101.00"}}},
        {"net 1234.50 rounds up", [](Bill& x) { x.line(1234.50); x.calc(); }, {{"LblNet", "1235.00"}, {"TxtRound", "0.50"}}},
        {"net 1234.49 rounds down", [](Bill& x) { x.line(1234.49); x.calc(); }, {{"LblNet", "1234.00"}, {"TxtRound", "-0.49"}}},
        {"the empty entry row and the line duty add nothing; transit insurance and freight outside the net",
         [](Bill& x) {
             x.line(500);
             // A duty typed into the line's cell is ignored: with no bill duty rate the excise
             // stays 0.
             x.cells.SetTextMatrix(1, kDuty, QStringLiteral("80.00"));
             x.set("txtTransIns", "50");
             x.set("TxtFrieghtValue", "70");
             x.calc();
         },
         {{"LblGross", "500.00"}, {"lblExcVal", "0.00"}, {"LblNet", "500.00"}}},
        {"sales tax, surcharge on it and TOT on SubTotal II",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtSTaxRate", "13");
             x.set("txtSurRate", "10");
             x.set("txtTOTRate", "1");
             // Under VAT the CST amount typed here is cleared; tax 13 % of 1000 is 130, surcharge
             // 10 % of 130 is 13, TOT 1 % of SubTotal II 1000 is 10, net 1153.
             x.set("TxtAOVal", "55");
             x.calc();
         },
         {{"TxtSTaxVal", "130.00"}, {"TxtAOVal", "0.00"}, {"txtSurVal", "13.00"}, {"txtTOTVal", "10.00"}, {"LblNet", "1153.00"}}},
        {"CST chosen clears the sales tax",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtSTaxVal", "77");
             x.set("TxtAORate", "4");
             // CST is chosen, so the typed 77 goes and CST is 4 % of 1000, 40.
             x.b.vat = false;
             x.calc();
         },
         {{"TxtSTaxVal", "0.00"}, {"TxtAOVal", "40.00"}, {"LblNet", "1040.00"}}},
        {"full recalculation: packing taken as typed, discount from its rate",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtDiscRate", "10");
             x.set("txtPackRate", "50");
             // The packing text stays "20", unformatted, while the rate 50 is ignored; 1000 - 100
             // + 20 gives 920.
             x.set("txtPackVal", "20");
             x.calc();
         },
         {{"TxtDiscVal", "100.00"}, {"txtPackVal", "20"}, {"lblSubTot1", "920.00"}}},
        {"a packing amount gives its rate, both subtotals keep the cess",
         [](Bill& x) {
             x.line(1000);
             x.set("txtDutyRate", "10");
             x.set("TxtETRate", "2");
             x.set("TxtSTaxRate", "10");
             x.calc();
             x.typed(kPackVal, "45");
         },
         {{"txtPackRate", "4.50"}, {"lblSubTot1", "1045.00"}, {"lblSubTot2", "1147.00"}, {"TxtSTaxVal", "114.70"}, {"LblNet", "1262.00"}}},
        {"a discount rate gives its amount and the subtotals follow",
         [](Bill& x) { x.line(1000); x.calc(); x.typed(kDiscRate, "5"); },
         {{"TxtDiscVal", "50.00"}, {"lblSubTot1", "950.00"}, {"LblNet", "950.00"}}},
        {"a discount amount gives its rate", [](Bill& x) { x.line(1000); x.calc(); x.typed(kDiscVal, "25"); },
         {{"TxtDiscRate", "2.50"}, {"lblSubTot2", "975.00"}, {"LblNet", "975.00"}}},
        {"a packing rate gives its amount on gross less discount",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtDiscRate", "10");
             x.calc();
             // Packing 2 % of 1000 less the 100 discount is 18.
             x.typed(kPackRate, "2");
         },
         {{"txtPackVal", "18.00"}, {"lblSubTot1", "918.00"}, {"LblNet", "918.00"}}},
        {"a sales-tax amount gives its rate and the surcharge",
         [](Bill& x) {
             x.line(1000);
             x.set("txtSurRate", "10");
             x.calc();
             // 80 on 1000 is 8 %; the surcharge is 10 % of 80, 8.
             x.typed(kSTaxVal, "80");
         },
         {{"TxtSTaxRate", "8.00"}, {"txtSurVal", "8.00"}, {"LblNet", "1088.00"}}},
        {"a cess rate: cess in whole rupees, then the taxes",
         [](Bill& x) {
             x.line(1000);
             x.set("txtDutyRate", "16");
             x.set("TxtSTaxRate", "10");
             x.calc();
             // Cess 3 % of duty 160 is 4.8, kept as 5; SubTotal II 1165, tax 116.50, net 1281.50
             // rounds to 1282.
             x.typed(kETRate, "3");
         },
         {{"TxtETVal", "5.00"}, {"lblSubTot2", "1165.00"}, {"TxtSTaxVal", "116.50"}, {"LblNet", "1282.00"}}},
        {"a cess amount gives its rate on the duty",
         [](Bill& x) {
             x.line(1000);
             x.set("txtDutyRate", "16");
             x.calc();
             // 4 on a duty of 160 is 2.5 %.
             x.typed(kETVal, "4");
         },
         {{"TxtETRate", "2.50"}, {"lblSubTot2", "1164.00"}}},
        {"a TOT amount gives its rate", [](Bill& x) { x.line(1000); x.calc(); x.typed(kTOTVal, "30"); },
         {{"txtTOTRate", "3.00"}, {"LblNet", "1030.00"}}},
        {"a surcharge amount gives its rate on the tax",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtSTaxRate", "10");
             x.calc();
             // 5 on a tax of 100 (10 % of 1000) is 5 %.
             x.typed(kSurVal, "5");
         },
         {{"txtSurRate", "5.00"}, {"LblNet", "1105.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bill for each case, so no rate or box text leaks between cases.
        Bill x;
        c.run(x);
        for (const auto& [box, value] : c.want) EXPECT_EQ(x[box], QString::fromLatin1(value)) << box;
    }
}

TEST(Sales161Calc, OnAGrossOfZeroTypedAmountsDeriveNoRateAndShowNoMessage)
{
    Bill x;
    x.set("txtPackRate", "3");
    x.set("txtPackVal", "25");
    // With no lines the gross is 0, so 3 % packing gives 0.00 and the typed 25 is overwritten.
    x.calc();
    EXPECT_EQ(x["txtPackVal"], QStringLiteral("0.00"));
    for (auto [code, rateBox] : {std::pair{kPackVal, "txtPackRate"}, {kSTaxVal, "TxtSTaxRate"}, {kSurVal, "txtSurRate"},
                                  {kTOTVal, "txtTOTRate"}, {kETVal, "TxtETRate"}, {kDiscVal, "TxtDiscRate"}}) {
        const QString before = x[rateBox];
        // Each typed amount keeps its text "9" as typed while its rate box is left unchanged.
        x.typed(code, "9");
        EXPECT_EQ(x[rateBox], before) << rateBox;
        EXPECT_EQ(x.boxes.Text(ChargeBox(code)), QStringLiteral("9"));
    }
    // With CST chosen the CST amount alike.
    x.b.vat = false;
    x.set("TxtAORate", "4.00");
    x.typed(kAOVal, "9");
    EXPECT_EQ(x["TxtAORate"], QStringLiteral("4.00"));
    // None of the derivations on a zero base shows a message.
    EXPECT_TRUE(x.script.Shown().empty());
}

TEST(Sales161Calc, SwitchingTheTaxClearsTheOtherOnTheNextFullCalculation)
{
    Bill x;
    x.line(1000);
    x.set("TxtSTaxRate", "13");
    x.set("TxtAORate", "4");
    x.calc();
    EXPECT_EQ(x["TxtSTaxVal"], QStringLiteral("130.00"));
    EXPECT_EQ(x["TxtAOVal"], QStringLiteral("0.00"));
    // Both rates stay in their boxes, so each full calculation works the chosen tax from its rate
    // and zeroes the other; switching back gives 130 again.
    x.b.vat = false;
    x.calc();
    EXPECT_EQ(x["TxtSTaxVal"], QStringLiteral("0.00"));
    EXPECT_EQ(x["TxtAOVal"], QStringLiteral("40.00"));
    x.b.vat = true;
    x.calc();
    EXPECT_EQ(x["TxtSTaxVal"], QStringLiteral("130.00"));
    EXPECT_EQ(x["TxtAOVal"], QStringLiteral("0.00"));
}

// ------------------------------------------------------------------ the line grid

namespace {

using Sales161Lines = BillLinesTest<BillKind::Excise161>;

} // namespace

TEST_F(Sales161Lines, ACodeBeforeAnyPartyFillsTheLineAndTheBillsRates)
{
    // No party is chosen, so filling the line and the bill's rates cannot depend on one.
    ASSERT_EQ(bill.hdr.lngPartyId, 0);
    ASSERT_TRUE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kUnit), QStringLiteral("Nos"));
    EXPECT_EQ(at(1, kUnitId), QStringLiteral("1"));
    EXPECT_EQ(at(1, kQty), QStringLiteral("1"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("50.00"));
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("50.00"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("50.00"));
    EXPECT_EQ(at(1, kExRate), QStringLiteral("10.00"));
    // Duty is the line's 10 % of 50.
    EXPECT_EQ(at(1, kDuty), QStringLiteral("5.00"));
    EXPECT_EQ(box("txtDutyRate"), QStringLiteral("10.00"));
    EXPECT_EQ(box("TxtETRate"), QStringLiteral("2.00"));
    EXPECT_EQ(box("TxtSTaxRate"), QStringLiteral("12.50"));
    EXPECT_EQ(box("lblExcVal"), QStringLiteral("5.00"));
    // The filled row plus a new entry row after it.
    EXPECT_EQ(cells.Rows(), 3);   // a new entry row
}

TEST_F(Sales161Lines, AnAssessableValueGivesTheRateAmountAndDuty)
{
    ASSERT_TRUE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
    ASSERT_TRUE(commit(1, kQty, "8"));
    // The rate is the assessable value over the quantity, 1000 / 8 = 125, and the duty 10 % of
    // 1000.
    ASSERT_TRUE(commit(1, kAssVal, "1000"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("125.00"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("1000.00"));
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("1000.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("100.00"));
    EXPECT_EQ(box("LblGross"), QStringLiteral("1000.00"));
    EXPECT_EQ(box("lblExcVal"), QStringLiteral("100.00"));
    // Nothing at or below 0 passes, without a word.
    EXPECT_FALSE(commit(1, kAssVal, "0"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Sales161Lines, AQuantityAboveTheStockIsTakenWithoutAQuestion)
{
    ASSERT_TRUE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
    ASSERT_TRUE(commit(1, kQty, "500"));   // the stock of soap is 10
    EXPECT_TRUE(boxes.Shown().empty());
    // 500 at 50 is 25000, taken with no message.
    EXPECT_EQ(at(1, kAmount), QStringLiteral("25000.00"));
    // A linked line keeps to its balance.
    bill.hdr.strSttsId = QStringLiteral("2");
    cells.SetTextMatrix(1, kBalQty, QStringLiteral("5"));
    EXPECT_FALSE(commit(1, kQty, "6"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Quantity can not more than balance quantity."));
}

TEST_F(Sales161Lines, ALineWithAnAmountOfZeroCannotBeLeft)
{
    ASSERT_TRUE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
    cells.SetTextMatrix(1, kAmount, QStringLiteral("0.00"));
    // The answer queued for the validation message box.
    boxes.Answer(vb::OK);
    EXPECT_FALSE(bill.ValidateGridRow(1));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Amount should not be less than or zero."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));
    cells.SetTextMatrix(1, kAmount, QStringLiteral("50.00"));
    EXPECT_TRUE(bill.ValidateGridRow(1));
    // The description is stored as typed.
    EXPECT_TRUE(bill.CheckGridCell(1, kDesc, QStringLiteral("Blue, 5 kg")));
    EXPECT_EQ(at(1, kDesc), QStringLiteral("Blue, 5 kg"));
}
