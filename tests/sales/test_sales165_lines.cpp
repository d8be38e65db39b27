// The column procedures of the full sales invoice's line grid over the
// company's files: a product by code or by name at the party's rate with
// the bill's tax rates from line 1's product, the sales-order restriction,
// the quantity against the stock and a linked line's balance, the extra
// column, the remark rule, and removing a line.
#include "sales/BillLinesFixture.h"

using namespace sales;
using namespace sales::fg165;

namespace {

class Sales165Lines : public BillLinesTest<BillKind::Full165> {
protected:
    void SetUp() override
    {
        BillLinesTest::SetUp();
        // Options are read once here; a test that rewrites the option table afterwards, as the
        // order-rate test does, has to read them again itself.
        bill.opt = ReadSales165Options(*Ctx().cnCompSet, *Ctx().cnSysDb, 1);
        // With 0 no stock check is made, so quantities in the other tests pass whatever the
        // closing stock; the stock test sets 1 or 2 per case.
        bill.opt.intNegStock = 0;
        // The id and the tag are both set to kRavi; an id of 0 counts as no customer, which the
        // refusal test relies on when it clears this field.
        bill.hdr.lngPartyId = bill.hdr.partyTag = kRavi;
    }
    // The product of a code on a line, with the quantity and rate given.
    void place(int row, const char* code, const char* qty = nullptr, const char* rate = nullptr)
    {
        // Asserting here stops at the helper when the code is refused, instead of committing a
        // quantity or rate into an empty line.
        ASSERT_TRUE(bill.SetGridProductByCode(row, QString::fromLatin1(code)));
        // The code cell is written as well, so the line holds the code as if it had been typed.
        cells.SetTextMatrix(row, kCode, QString::fromLatin1(code));
        // Quantity goes in before rate, each through commit and so through the same checks as a
        // typed cell; a null argument keeps what the product placed, quantity 1 and the party's
        // rate.
        if (qty) commit(row, kQty, qty);
        if (rate) commit(row, kRate, rate);
    }
};

} // namespace

TEST_F(Sales165Lines, AProductByCodeFillsItsLineAtThePartysRateAndTheBillTakesLineOnesTaxRates)
{
    // Spaces around a lower-case code still find S1.
    ASSERT_TRUE(bill.SetGridProductByCode(1, QStringLiteral(" s1 ")));
    EXPECT_EQ(at(1, kPrdId), QStringLiteral("1"));
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kUnit), QStringLiteral("Nos"));
    EXPECT_EQ(at(1, kUnitId), QStringLiteral("1"));
    EXPECT_EQ(at(1, kQty), QStringLiteral("1"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("50.00"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("50.00"));
    // The line's duty rate comes from the product: 10% of 50 gives the duty of 5.00.
    EXPECT_EQ(at(1, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("5.00"));
    EXPECT_EQ(box("txtDutyRate"), QStringLiteral("10.00"));
    EXPECT_EQ(box("TxtETRate"), QStringLiteral("2.00"));
    EXPECT_EQ(box("txtTOTRate"), QStringLiteral("1.00"));
    EXPECT_EQ(box("TxtSTaxRate"), QStringLiteral("12.50"));
    EXPECT_EQ(box("txtSurRate"), QStringLiteral("5.00"));
    // 50 + duty 5 + cess 0.10 = 55.10; VAT 6.89, surcharge 0.34, TOT 0.55.
    EXPECT_EQ(box("lblSubTot2"), QStringLiteral("55.10"));
    EXPECT_EQ(box("TxtSTaxVal"), QStringLiteral("6.89"));
    // 55.10 + 6.89 + 0.34 + 0.55 = 62.88, yet the net reads 63.00, a whole amount.
    EXPECT_EQ(box("LblNet"), QStringLiteral("63.00"));
    // Filling the last row adds a fresh entry row: row 0 is the header, row 1 Soap, row 2 the new
    // empty line numbered 2.
    ASSERT_EQ(cells.Rows(), 3);
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    // dblCharge keeps the VAT rate as a number next to the footer text.
    EXPECT_EQ(bill.dblCharge[kSTaxRate], 12.5);

    // Oil on line 2 takes the bill's duty rate of line 1's product; the
    // bill's rates stay Soap's.
    place(2, "O1", "2");
    EXPECT_EQ(at(2, kRate), QStringLiteral("200.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    // 2 × 200 = 400 at the bill's 10% gives duty 40.00.
    EXPECT_EQ(at(2, kDuty), QStringLiteral("40.00"));
    EXPECT_EQ(box("TxtSTaxRate"), QStringLiteral("12.50"));
    // Gross 450 = 50 + 400 and excise 45 = 5 + 40, both summed over the lines.
    EXPECT_EQ(box("LblGross"), QStringLiteral("450.00"));
    EXPECT_EQ(box("lblExcVal"), QStringLiteral("45.00"));
    // No box may appear; on failure the streamed text lists every box shown.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Sales165Lines, AProductIsRefusedUnknownBeforeAPartyAndOffTheOrdersOfTheParty)
{
    EXPECT_FALSE(bill.SetGridProductByCode(1, QStringLiteral("X9")));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no product with this code!"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));

    bill.hdr.lngPartyId = 0;
    EXPECT_FALSE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
    EXPECT_EQ(bill.SetGridProductByName(1, kName, QStringLiteral("Soap"), Sales165Bill::NamePath::Enter),
              Sales165Bill::NameResult::Refused);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select customer."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Controlling message"));
    EXPECT_TRUE(at(1, kPrdId).isEmpty());

    // Only ordered products: the party's orders count, not the consignee's.
    bill.opt.intOrdOnly = 1;
    bill.hdr.lngPartyId = kRavi;
    // An order of kMohan for Soap does not let kRavi sell Soap.
    salesOrder(kMohan, kSoap, 45);
    salesOrder(kRavi, kOil, 190, 30);   // dated after the invoice
    // S1 fails because only another party ordered it, O1 because kRavi's order is dated after the
    // invoice; each must raise the critical box.
    for (const char* code : {"S1", "O1"}) {
        boxes.Clear();
        EXPECT_FALSE(bill.SetGridProductByCode(1, QString::fromLatin1(code))) << code;
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("This product is not present in Sales Order.")));
        EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    }
    // The name path meets the same restriction when leaving the cell.
    EXPECT_EQ(bill.SetGridProductByName(1, kName, QStringLiteral("Soap"), Sales165Bill::NamePath::Leaving),
              Sales165Bill::NameResult::Refused);
    // Once kRavi has an order for Soap the same code is accepted.
    salesOrder(kRavi, kSoap, 45);
    EXPECT_TRUE(bill.SetGridProductByCode(1, QStringLiteral("S1")));
}

TEST_F(Sales165Lines, AProductByNameTakesTheLatestOrderRateWithEnterAndThePartyRateOnLeaving)
{
    // Option 18 is set to '7', the latest-order rate; the options are read again because SetUp
    // read them before this change.
    options({{18, '7'}});
    bill.opt = ReadSales165Options(*Ctx().cnCompSet, *Ctx().cnSysDb, 1);
    bill.opt.intNegStock = 0;
    // Both orders are kMohan's; the one on the later day, rate 47, wins over 44.
    salesOrder(kMohan, kSoap, 47, 2);
    salesOrder(kMohan, kSoap, 44, 1);
    EXPECT_EQ(bill.SetGridProductByName(1, kName, QStringLiteral(" soap "), Sales165Bill::NamePath::Enter),
              Sales165Bill::NameResult::Placed);
    // The name cell keeps the typed text unchanged while the code cell gets S1.
    EXPECT_EQ(at(1, kName), QStringLiteral(" soap "));
    EXPECT_EQ(at(1, kCode), QStringLiteral("S1"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("47.00"));
    // Leaving the cell instead of pressing Enter gives the party's rate of 50 even with orders
    // present.
    EXPECT_EQ(bill.SetGridProductByName(2, kName, QStringLiteral("Soap"), Sales165Bill::NamePath::Leaving),
              Sales165Bill::NameResult::Placed);
    EXPECT_EQ(at(2, kRate), QStringLiteral("50.00"));

    // A name not in the master returns NotFound with an informative box giving the name after a
    // line break.
    EXPECT_EQ(bill.SetGridProductByName(3, kName, QStringLiteral("Sope"), Sales165Bill::NamePath::Enter),
              Sales165Bill::NameResult::NotFound);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The following product not found in master.\r\nSope"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
}

TEST_F(Sales165Lines, StockControlRefusesOrAsksAboveTheClosingStockAndALinkedLineStaysWithinItsBalance)
{
    // negStock is the stock option of the case, answer the reply queued for a question box (0 for
    // none), passes whether the quantity commits.
    struct Q { int negStock; const char* qty; int answer; bool passes; };
    // Soap's closing stock is 10: mode 1 refuses 10.5, mode 2 asks and passes it only on Yes, mode
    // 0 lets even 500 through without a box.
    const Q cases[] = {
        {1, "10", 0, true}, {1, "10.5", 0, false}, {2, "10.5", vb::No, false}, {2, "10.5", vb::Yes, true}, {0, "500", 0, true},
    };
    for (const Q& q : cases) {
        SCOPED_TRACE(testing::Message() << "negative stock " << q.negStock << " qty " << q.qty);
        // Placing again resets the line to quantity 1 before the case's option takes effect.
        place(1, "S1");
        bill.opt.intNegStock = q.negStock;
        boxes.Clear();
        if (q.answer) boxes.Answer(q.answer);
        EXPECT_EQ(commit(1, kQty, q.qty), q.passes);
        // Only the 10.5 cases exceed the stock, so only they show exactly one box; its title
        // differs between mode 1 and mode 2.
        if (QString::fromLatin1(q.qty) == QLatin1String("10.5")) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The balance qty of this product is 10 and you are issuing 10.5")));
            EXPECT_EQ(boxes.Last()->title, q.negStock == 1 ? QStringLiteral("Stock Control Message") : QStringLiteral("Stock Contyrol Message"));
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
        if (q.passes) {
            // A passed quantity recomputes the amount at rate 50, e.g. 10 gives 500.00.
            EXPECT_EQ(at(1, kAmount), FormatAmt(Val(QString::fromLatin1(q.qty)) * 50));
        }
    }

    // A line of an invoice made from links: its balance of 8 refuses 9, whatever the stock.
    bill.opt.intNegStock = 0;
    // Status "2" marks the bill as made from links, which brings in the line's balance check.
    bill.hdr.strSttsId = QStringLiteral("2");
    cells.SetTextMatrix(1, kBalQty, QStringLiteral("8"));
    boxes.Clear();
    EXPECT_FALSE(commit(1, kQty, "9"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Quantity can not more than balance quantity."));
    EXPECT_TRUE(commit(1, kQty, "8"));
    // Zero, empty and non-numeric quantities are all refused.
    for (const char* zero : {"0", "", "abc"}) EXPECT_FALSE(commit(1, kQty, zero)) << zero;
}

TEST_F(Sales165Lines, AStockFigureThatCouldNotBeReadPassesNoQuantity)
{
    place(1, "S1");
    // Renaming SF2 leaves the stock figure unreadable.
    trn().Execute(QStringLiteral("ALTER TABLE SF2 RENAME TO SF2Gone"));
    for (int negStock : {1, 2}) {
        bill.opt.intNegStock = negStock;
        boxes.Clear();
        // In both modes that check stock the quantity of 1 is refused.
        EXPECT_FALSE(commit(1, kQty, "1")) << negStock;
        EXPECT_FALSE(boxes.Shown().empty());   // the stock routine's own box
        // The refused value stays in the cell; only the result reports the failure.
        EXPECT_EQ(at(1, kQty), QStringLiteral("1"));
    }
}

TEST_F(Sales165Lines, TheExtraColumnByItsModeAndAnExtraValueTypedBack)
{
    // The extra column is switched on; intAddColKind then chooses how its value is worked out.
    bill.opt.intAddCol = 1;
    struct M { int mode; const char* value; };
    // With quantity 10, rate 50 and an extra rate of 2: mode 1 gives 2 × 10 / 100 = 0.20, mode 2
    // gives 2% of 500 = 10.00, mode 3 gives 2 × 10 = 20.00.
    for (const M m : {M{1, "0.20"}, M{2, "10.00"}, M{3, "20.00"}}) {
        SCOPED_TRACE(m.mode);
        bill.opt.intAddColKind = m.mode;
        place(1, "S1", "10", "50");
        ASSERT_TRUE(commit(1, kAddRate, "2"));
        EXPECT_EQ(at(1, kAddVal), QString::fromLatin1(m.value));
        EXPECT_EQ(at(1, kAssVal), FormatAmt(500 + Val(QString::fromLatin1(m.value))));
        // The extra value goes only into the assessable value; amount and gross stay 500.00.
        EXPECT_EQ(at(1, kAmount), QStringLiteral("500.00"));
        EXPECT_EQ(box("lblAdColVal"), QString::fromLatin1(m.value));
        EXPECT_EQ(box("LblGross"), QStringLiteral("500.00"));
        ASSERT_TRUE(commit(1, kAddVal, "30"));
        // A value typed back sets the rate to value over quantity in every mode, 30 / 10 = 3.00,
        // and the assessable value to 500 + 30.
        EXPECT_EQ(at(1, kAddRate), QStringLiteral("3.00"));
        EXPECT_EQ(at(1, kAssVal), QStringLiteral("530.00"));
        // A new quantity: the extra value by the mode, and in the assessable value.
        ASSERT_TRUE(commit(1, kQty, "20"));
        // Rate 3 at quantity 20: mode 1 gives 3 × 20 / 100 = 0.60, mode 2 gives 3% of 1000 =
        // 30.00, mode 3 gives 3 × 20 = 60.00.
        const char* extra = m.mode == 1 ? "0.60" : m.mode == 2 ? "30.00" : "60.00";
        EXPECT_EQ(at(1, kAddVal), QString::fromLatin1(extra));
        EXPECT_EQ(at(1, kAssVal), FormatAmt(1000 + Val(QString::fromLatin1(extra))));
    }
    // A product by name on the next line takes the figure of the line above (mode 3: figure x quantity).
    bill.opt.intAddColKind = 3;
    cells.SetTextMatrix(1, kAddRate, QStringLiteral("10.00"));
    ASSERT_EQ(bill.SetGridProductByName(2, kName, QStringLiteral("Oil"), Sales165Bill::NamePath::Enter), Sales165Bill::NameResult::Placed);
    EXPECT_EQ(at(2, kAddRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kAddVal), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kAssVal), QStringLiteral("210.00"));
}

TEST_F(Sales165Lines, EmptyingAMiddleLineRemovesItButTheEntryRowOnlyClears)
{
    place(1, "S1", "2");
    place(2, "O1", "1");
    place(3, "S1", "3");
    // Header, three lines and the entry row make five rows; gross is 100 + 200 + 150 = 450.
    ASSERT_EQ(cells.Rows(), 5);
    EXPECT_EQ(box("LblGross"), QStringLiteral("450.00"));
    // By code: the middle line goes, the lines below move up, the bill follows.
    ASSERT_TRUE(bill.SetGridProductByCode(2, QString()));
    ASSERT_EQ(cells.Rows(), 4);
    EXPECT_EQ(at(2, kQty), QStringLiteral("3"));
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    EXPECT_EQ(at(3, kSr), QStringLiteral("3"));
    EXPECT_EQ(box("LblGross"), QStringLiteral("250.00"));
    // By name with Enter only the product goes; leaving the emptied list removes the line.
    EXPECT_EQ(bill.SetGridProductByName(2, kName, QString(), Sales165Bill::NamePath::Enter), Sales165Bill::NameResult::Emptied);
    EXPECT_EQ(cells.Rows(), 4);
    EXPECT_TRUE(at(2, kCode).isEmpty());
    EXPECT_EQ(bill.SetGridProductByName(1, kName, QString(), Sales165Bill::NamePath::Leaving), Sales165Bill::NameResult::Emptied);
    EXPECT_EQ(cells.Rows(), 3);
    // The entry row is never removed.
    EXPECT_TRUE(bill.SetGridProductByCode(2, QString()));
    EXPECT_EQ(cells.Rows(), 3);
}

TEST_F(Sales165Lines, AChallanLineWhoseRateLeftItsBaseRateNeedsARemark)
{
    place(1, "S1", "2");
    // The remark rule compares the line's current rate with this base rate.
    cells.SetTextMatrix(1, kBaseRate, QStringLiteral("50.00"));
    // A nonzero challan id marks the bill as made from a challan.
    bill.hdr.challanId = 7;
    ASSERT_TRUE(commit(1, kRate, "48"));
    // At 48 against a base of 50 the row fails and asks for a remark.
    EXPECT_FALSE(bill.ValidateGridRow(1));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please enter the remark."));
    ASSERT_TRUE(commit(1, kRate, "50"));
    EXPECT_TRUE(bill.ValidateGridRow(1));
    ASSERT_TRUE(commit(1, kRate, "48"));
    // A remark entered through CheckGridCell lets the changed rate pass.
    ASSERT_TRUE(bill.CheckGridCell(1, kRemark, QStringLiteral("old stock")));
    EXPECT_TRUE(bill.ValidateGridRow(1));
    // Neither linked nor from a challan: no remark needed.
    bill.hdr.challanId = 0;
    cells.SetTextMatrix(1, kRemark, QString());
    // With challan id 0 and an unlinked bill the row passes without a remark.
    EXPECT_TRUE(bill.ValidateGridRow(1));
}

TEST_F(Sales165Lines, ChoosingCstShowsTheNoticeAndLeavesNeitherVatNorSurchargeNorTot)
{
    place(1, "S1", "10");
    ASSERT_EQ(box("TxtSTaxRate"), QStringLiteral("12.50"));
    boxes.Clear();
    // false chooses CST: exactly one notice box, VAT rate and value zeroed, CST rate 4.00 shown,
    // surcharge and TOT values zero.
    bill.TaxChosen(false);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("By Selecting this option will make TOT & SurCharge zero."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_EQ(box("TxtSTaxRate"), QStringLiteral("0.00"));
    EXPECT_EQ(box("TxtSTaxVal"), QStringLiteral("0.00"));
    EXPECT_EQ(box("TxtAORate"), QStringLiteral("4.00"));
    EXPECT_EQ(box("txtSurVal"), QStringLiteral("0.00"));
    EXPECT_EQ(box("txtTOTVal"), QStringLiteral("0.00"));
    // 500 + duty 50 + cess 1 = 551; CST 22.04.
    EXPECT_EQ(box("TxtAOVal"), QStringLiteral("22.04"));
    // Back on VAT, Soap's 12.50 returns and the CST value is cleared.
    bill.TaxChosen(true);
    EXPECT_EQ(box("TxtSTaxRate"), QStringLiteral("12.50"));
    EXPECT_EQ(box("TxtAOVal"), QStringLiteral("0.00"));

    // The duty rate typed into the footer rewrites every line but the entry row.
    foot.SetText(QStringLiteral("txtDutyRate"), QStringLiteral("8"));
    bill.DutyRateChanged();
    EXPECT_EQ(at(1, kExRate), QStringLiteral("8.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("40.00"));
    EXPECT_TRUE(at(2, kExRate).isEmpty());
    EXPECT_EQ(box("lblExcVal"), QStringLiteral("40.00"));
}
