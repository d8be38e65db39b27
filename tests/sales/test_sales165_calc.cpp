// The full sales invoice's bill calculation on plain tables: the figures of
// each kind of edit, the one-edit-one-calculation rule of the charge boxes,
// their locks, and the mended bases of the discount and packing steps.
#include "common/Amounts.h"
#include "sales/Sales165Bill.h"
#include "support/Fixture.h"

#include <functional>

using namespace sales;
using namespace sales::fg165;

namespace {

struct Bill {
    TextCells cells{kCols};
    TextBoxes boxes;
    Sales165Bill b{cells, boxes};
    msgbox::Script script;

    Bill()
    {
        b.ClearCalcState();
        cells.SetTextMatrix(1, kSr, QStringLiteral("1"));
    }
    // A line of the given amount, duty and extra value (an entry row after
    // it); its duty rate is the duty on its assessable value.
    void line(double amount, double duty = 0, double extra = 0)
    {
        const int r = cells.Rows() - 1;
        cells.SetTextMatrix(r, kPrdId, QStringLiteral("1"));
        cells.SetTextMatrix(r, kAmount, FormatAmt(amount));
        cells.SetTextMatrix(r, kAssVal, FormatAmt(amount + extra));
        cells.SetTextMatrix(r, kExRate, FormatAmt(duty * 100 / (amount + extra)));
        cells.SetTextMatrix(r, kDuty, FormatAmt(duty));
        cells.SetTextMatrix(r, kAddVal, FormatAmt(extra));
        cells.SetRows(r + 2);
    }
    QString operator[](const char* box) const { return boxes.Text(QString::fromLatin1(box)); }
    void set(const char* box, const QString& t) { boxes.SetText(QString::fromLatin1(box), t); }
    // Typed into a charge box as a person types: over the whole old text
    // (selected when the box took the focus) or after it.
    void type(int code, const QString& text, bool replace = true)
    {
        const QString box = ChargeBox(code);
        if (replace) boxes.SetText(box, QString());
        for (QChar c : text)
            if (b.ChargeKeyPress(code, c.unicode())) {
                boxes.SetText(box, boxes.Text(box) + c);
                b.ChargeChanged(code);
            }
    }
    void leave(int code) { b.ChargeValidated(code); }
    void calc(int code = -1)
    {
        b.intEditedFld = code;
        b.CalcBillTotals();
    }
};

// A line of 1000.00 with 100.00 duty, a bill duty rate (16 %) that is not
// the lines', VAT 10 % and TOT 1 %, calculated in full.
void dutyVatTot(Bill& x)
{
    x.line(1000, 100);
    x.set("txtDutyRate", QStringLiteral("16.00"));
    x.set("TxtSTaxRate", QStringLiteral("10"));
    x.set("txtTOTRate", QStringLiteral("1"));
    x.calc();
}

struct Case {
    const char* name;
    std::function<void(Bill&)> run;
    std::vector<std::pair<const char*, const char*>> want;
};

} // namespace

TEST(Sales165Calc, EachKindOfEditGivesTheFiguresOfTheBill)
{
    const Case cases[] = {
        {"empty grid", [](Bill& x) { x.calc(); },
         {{"LblGross", "0.00"}, {"TxtDiscVal", "0.00"}, {"lblSubTot1", "0.00"}, {"lblExcVal", "0.00"}, {"lblSubTot2", "0.00"},
          {"TxtSTaxVal", "0.00"}, {"TxtAOVal", "0.00"}, {"txtSurVal", "0.00"}, {"txtTOTVal", "0.00"}, {"LblNet", "0.00"},
          {"TxtRound", "0.00"}}},
        {"net 123.49 rounds down", [](Bill& x) { x.line(123.49); x.calc(); }, {{"LblNet", "123.00"}, {"TxtRound", "-0.49"}}},
        {"net 123.50 rounds up", [](Bill& x) { x.line(123.50); x.calc(); }, {{"LblNet", "124.00"}, {"TxtRound", "0.50"}}},
        {"gross, excise, the extra column and the transit insurance outside the net",
         [](Bill& x) {
             x.line(100.555, 10.004, 7);
             x.line(200, 20.004, 3);
             x.set("txtTransIns", QStringLiteral("99"));
             x.calc();
         },
         {{"LblGross", "300.56"}, {"lblExcVal", "30.00"}, {"lblAdColVal", "10.00"}, {"lblSubTot2", "330.56"}, {"LblNet", "331.00"}}},
        {"tax on 50 % at 12.50 % on 1000.00",
         [](Bill& x) {
             x.b.opt.intTaxOnMode = 1;
             x.set("txtTaxOn", QStringLiteral("50"));
             x.set("TxtSTaxRate", QStringLiteral("12.50"));
             x.line(1000);
             x.calc();
         },
         {{"TxtSTaxVal", "62.50"}, {"LblNet", "1063.00"}, {"TxtRound", "0.50"}}},
        {"tax on: a VAT amount of 62.50 gives back 12.50 %",
         [](Bill& x) {
             x.b.opt.intTaxOnMode = 1;
             x.set("txtTaxOn", QStringLiteral("50"));
             x.line(1000);
             x.calc();
             x.type(kSTaxVal, QStringLiteral("62.50"));
         },
         {{"TxtSTaxRate", "12.50"}, {"TxtSTaxVal", "62.50"}}},
        {"a TOT rate gives the amount", [](Bill& x) { x.line(1000); x.calc(); x.type(kTOTRate, QStringLiteral("2")); },
         {{"txtTOTVal", "20.00"}, {"LblNet", "1020.00"}}},
        {"a TOT amount gives the rate and stands", [](Bill& x) { x.line(1000); x.calc(); x.type(kTOTVal, QStringLiteral("30")); },
         {{"txtTOTRate", "3.00"}, {"txtTOTVal", "30"}, {"LblNet", "1030.00"}}},
        {"a typed cess amount stands",
         [](Bill& x) {
             x.line(1000, 100);
             x.set("TxtETRate", QStringLiteral("2"));
             x.calc();
             x.type(kETVal, QStringLiteral("5"));
         },
         {{"TxtETVal", "5"}, {"TxtETRate", "5.00"}, {"lblSubTot2", "1105.00"}, {"LblNet", "1105.00"}}},
        {"with CST chosen a full recalculation leaves no VAT",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtSTaxVal", QStringLiteral("77"));
             x.set("TxtAORate", QStringLiteral("4"));
             x.b.vat = false;
             x.calc();
         },
         {{"TxtSTaxVal", "0.00"}, {"TxtAOVal", "40.00"}, {"LblNet", "1040.00"}}},
        {"surcharge on the tax, its rate back from an amount",
         [](Bill& x) {
             x.line(1000);
             x.set("TxtSTaxRate", QStringLiteral("10"));
             x.calc();
             x.type(kSurVal, QStringLiteral("5"));
         },
         {{"TxtSTaxVal", "100.00"}, {"txtSurRate", "5.00"}, {"LblNet", "1105.00"}}},
        // The discount, packing and cess steps work on the bases of the full
        // recalculation: the excise is the duty on the assessable value
        // G - D + P at the lines' rate (whatever the bill's duty rate box
        // says), VAT and TOT on SubTotal II.
        {"discount rate: excise on the assessable value, VAT and TOT on SubTotal II",
         [](Bill& x) {
             dutyVatTot(x);
             x.type(kDiscRate, QStringLiteral("10"));
         },
         {{"TxtDiscVal", "100.00"}, {"lblSubTot1", "900.00"}, {"lblExcVal", "90.00"}, {"lblSubTot2", "990.00"},
          {"TxtSTaxVal", "99.00"}, {"txtTOTVal", "9.90"}, {"LblNet", "1099.00"}}},
        {"discount amount in tax-on mode: VAT on its share of SubTotal II",
         [](Bill& x) {
             x.b.opt.intTaxOnMode = 1;
             x.set("txtTaxOn", QStringLiteral("50"));
             x.line(1000, 100);
             x.set("TxtSTaxRate", QStringLiteral("10"));
             x.calc();
             x.type(kDiscVal, QStringLiteral("100"));
         },
         {{"TxtDiscRate", "10.00"}, {"lblExcVal", "90.00"}, {"lblSubTot2", "990.00"}, {"TxtSTaxVal", "49.50"}}},
        {"packing amount: its rate, excise on the assessable value",
         [](Bill& x) {
             dutyVatTot(x);
             x.type(kPackVal, QStringLiteral("50"));
         },
         {{"txtPackRate", "5.00"}, {"lblSubTot1", "1050.00"}, {"lblExcVal", "105.00"}, {"lblSubTot2", "1155.00"},
          {"TxtSTaxVal", "115.50"}, {"txtTOTVal", "11.55"}, {"LblNet", "1282.00"}}},
        {"packing rate gives the packing amount",
         [](Bill& x) {
             x.line(1000, 100);
             x.set("TxtDiscRate", QStringLiteral("10"));
             x.calc();
             x.type(kPackRate, QStringLiteral("5"));
         },
         {{"txtPackVal", "45.00"}, {"lblSubTot1", "945.00"}, {"lblExcVal", "94.50"}, {"lblSubTot2", "1039.50"}}},
        {"a discount typed after a packing rate: the packing on the discounted gross",
         [](Bill& x) {
             x.line(1000, 100);
             x.set("txtPackRate", QStringLiteral("5"));
             x.calc();
             x.type(kDiscRate, QStringLiteral("10"));
         },
         {{"TxtDiscVal", "100.00"}, {"txtPackVal", "45.00"}, {"lblSubTot1", "945.00"}, {"lblExcVal", "94.50"}, {"LblNet", "1040.00"}}},
        {"cess rate on the excise", [](Bill& x) { x.line(1000, 100); x.calc(); x.type(kETRate, QStringLiteral("3")); },
         {{"TxtETVal", "3.00"}, {"lblSubTot2", "1103.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bill x;
        c.run(x);
        for (const auto& [box, want] : c.want) EXPECT_EQ(x[box], QString::fromLatin1(want)) << box;
        EXPECT_TRUE(x.script.Shown().empty()) << x.script.Texts().join(QLatin1Char('|')).toStdString();
    }
}

// The excise is the duty on the assessable value, G - D + P, after every
// kind of calculation: a later full recalculation (a line edited) keeps the
// discount and the packing in it, and lines of other duty rates take their
// share of the discount at their own rate.
TEST(Sales165Calc, TheExciseIsTheDutyOnTheAssessableValueAfterEveryCalculation)
{
    Bill x;
    x.line(4000, 400);   // 10 %
    x.line(2173.50, 217.35);
    x.set("txtDutyRate", QStringLiteral("10.00"));
    x.set("TxtETRate", QStringLiteral("3"));
    x.set("TxtSTaxRate", QStringLiteral("4"));
    x.calc();
    EXPECT_EQ(x["lblExcVal"], QStringLiteral("617.35"));
    x.type(kDiscRate, QStringLiteral("2.5"));
    x.type(kPackVal, QStringLiteral("120"));
    // G 6173.50, D 154.34, P 120.00: assessable 6139.16, excise 613.92,
    // cess 18.42, SubTotal II 6771.50, VAT 270.86, net 7042.36 -> 7042.
    const std::vector<std::pair<const char*, const char*>> want = {
        {"TxtDiscVal", "154.34"}, {"lblSubTot1", "6139.16"}, {"lblExcVal", "613.92"}, {"TxtETVal", "18.42"},
        {"lblSubTot2", "6771.50"}, {"TxtSTaxVal", "270.86"}, {"LblNet", "7042.00"}, {"TxtRound", "-0.36"}};
    for (const auto& [box, v] : want) EXPECT_EQ(x[box], QString::fromLatin1(v)) << box;
    // A full recalculation, as after a line edit, gives the same bill.
    x.calc();
    for (const auto& [box, v] : want) EXPECT_EQ(x[box], QString::fromLatin1(v)) << "after -1: " << box;

    // A line at 5 % beside one at 10 %: each takes its share of the discount.
    Bill y;
    y.line(1000, 100);
    y.line(1000, 50);
    y.set("TxtDiscRate", QStringLiteral("10"));
    y.calc();
    EXPECT_EQ(y["lblExcVal"], QStringLiteral("135.00"));
}

// The bill's duty is rounded once, on its assessable value, not the lines'
// rounded duty moved by the discount and packing and rounded again.
TEST(Sales165Calc, TheDutyOfABillWithDiscountOrPackingIsRoundedOnce)
{
    struct Rounding {
        const char* name;
        std::vector<std::pair<double, double>> lines;   // amount, duty rate
        const char* discVal;
        const char* packVal;
        const char* excise;
    };
    const Rounding cases[] = {
        // 2,285.36 less 228.54 = 2,056.82 at 10 % = 205.682 (the line's
        // 228.54 less 22.854 gave 205.69).
        {"one line, discount 10 %", {{2285.36, 10}}, "228.54", "", "205.68"},
        // 11,693.85 - 584.69 + 555.46 = 11,664.62 at 10 % = 1,166.462
        // (1,169.39 less 2.923 gave 1,166.47).
        {"discount and packing", {{11693.85, 10}}, "584.69", "555.46", "1166.46"},
        // 2,285.36 at 10 % and 1,000.00 at 5 %, discount 328.54: 228.536 +
        // 50 - 328.54 x 278.536 / 3,285.36 = 250.682 (278.54 - 27.854 gave
        // 250.69).
        {"two rates", {{2285.36, 10}, {1000, 5}}, "328.54", "", "250.68"},
    };
    for (const Rounding& c : cases) {
        SCOPED_TRACE(c.name);
        Bill x;
        for (const auto& [amount, rate] : c.lines) x.line(amount, Round2(amount * rate / 100));
        x.calc();
        x.type(kDiscVal, QString::fromLatin1(c.discVal));
        if (*c.packVal) x.type(kPackVal, QString::fromLatin1(c.packVal));
        EXPECT_EQ(x["lblExcVal"], QString::fromLatin1(c.excise));
        // A full recalculation keeps it.
        x.calc();
        EXPECT_EQ(x["lblExcVal"], QString::fromLatin1(c.excise));
    }
}

TEST(Sales165Calc, FiveThenZeroTypedIntoTheDiscountCalculatesAtFiveAndAtFiftyAndLeavingCalculatesNoMore)
{
    Bill x;
    x.line(1000);
    x.calc();
    x.type(kDiscRate, QStringLiteral("5"));
    EXPECT_EQ(x["TxtDiscVal"], QStringLiteral("50.00"));
    x.type(kDiscRate, QStringLiteral("0"), false);
    EXPECT_EQ(x["TxtDiscVal"], QStringLiteral("500.00"));
    // A calculation would rewrite the net: leaving the box runs none.
    x.set("LblNet", QStringLiteral("untouched"));
    x.leave(kDiscRate);
    EXPECT_EQ(x["LblNet"], QStringLiteral("untouched"));
    EXPECT_EQ(x["TxtDiscRate"], QStringLiteral("50.00"));

    // The Delete key counts as an edit: the emptied box is 0 and calculates.
    x.b.ChargeKeyDelete(kDiscRate);
    x.set("TxtDiscRate", QString());
    x.b.ChargeChanged(kDiscRate);
    EXPECT_EQ(x["TxtDiscVal"], QStringLiteral("0.00"));
    EXPECT_EQ(x["LblNet"], QStringLiteral("1000.00"));
}

TEST(Sales165Calc, WhileTheGrossIsZeroTypingCalculatesNothingAndADerivationOnABaseOfZeroWritesNothing)
{
    Bill x;
    x.calc();
    x.set("TxtDiscRate", QStringLiteral("7"));
    x.type(kDiscVal, QStringLiteral("10"));
    EXPECT_TRUE(x.script.Shown().empty());
    EXPECT_EQ(x["TxtDiscRate"], QStringLiteral("7"));
    // Leaving the box calculates without the gross test: the discount rate
    // would divide by a gross of 0, so it keeps its text and the box says so.
    x.leave(kDiscVal);
    ASSERT_EQ(x.script.Shown().size(), 1u);
    EXPECT_EQ(x.script.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(x.script.Last()->icon(), vb::Exclamation);
    EXPECT_EQ(x["TxtDiscRate"], QStringLiteral("7"));
    EXPECT_EQ(x["TxtDiscVal"], QStringLiteral("10.00"));

    // A packing amount equal to the discounted gross: no base for its rate.
    Bill y;
    y.line(100);
    y.set("TxtDiscRate", QStringLiteral("100"));
    y.calc();
    y.set("txtPackRate", QStringLiteral("1"));
    y.type(kPackVal, QStringLiteral("5"));
    EXPECT_EQ(y.script.Shown().size(), 1u);
    EXPECT_EQ(y["txtPackRate"], QStringLiteral("1"));
}

TEST(Sales165Calc, ChargeBoxesRefuseKeysByTaxTypeAndZeroBasesButEveryKeyNamesTheEditedBox)
{
    Bill x;
    x.line(1000, 100);
    x.calc();
    struct K { bool vat; int code; int key; bool taken; };
    const K keys[] = {
        {true, kSTaxRate, '5', true},  {false, kSTaxRate, '5', false}, {false, kSTaxRate, 13, true},
        {true, kAORate, '5', false},   {false, kAORate, '5', true},    {false, kSurRate, '5', false},
        {false, kSurRate, 13, false},  {false, kTOTVal, '1', false},   {true, kTOTVal, '1', true},
        {true, kDiscRate, 'a', false}, {true, kDiscRate, '/', true},   {true, kDiscRate, 8, true},
        {true, kDiscRate, '-', false},
    };
    for (const K& k : keys) {
        SCOPED_TRACE(testing::Message() << k.code << " key " << k.key << (k.vat ? " VAT" : " CST"));
        x.b.vat = k.vat;
        x.b.intEditedFld = -1;
        EXPECT_EQ(x.b.ChargeKeyPress(k.code, k.key), k.taken);
        EXPECT_EQ(x.b.intEditedFld, k.key == 13 ? -1 : k.code);
    }
    // SubTotal II of 0 closes the VAT amount; an excise of 0 the cess amount.
    Bill empty;
    empty.calc();
    EXPECT_FALSE(empty.b.ChargeKeyPress(kSTaxVal, '5'));
    EXPECT_FALSE(empty.b.ChargeKeyPress(kETVal, '5'));
    EXPECT_TRUE(empty.b.ChargeKeyPress(kETRate, '5'));
}
