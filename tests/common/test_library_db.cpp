// Library routines that read the company's files: option characters,
// product code ranges, excise and PLA openings, party figures, document
// values and bill numbers.
#include "Common15Fixture.h"

#include "common/FurModTemp.h"
#include "common/LibFun01Extra.h"
#include "common/LibFun03Extra.h"
#include "common/QAUtil01Extra.h"

#include <QFileInfo>

TEST_F(LibTest, CompanyOptionCharactersAndTheirMissingCompany)
{
    // Sets the company's option string so the reads below have known characters: positions 8 and 9
    // give "x" and "2", and position 3 is pinned to an empty string, all without a box.
    sys().Execute(QStringLiteral("Update NewMst set NewRes1 = '0016261x2y' where NewId = 1"));
    EXPECT_EQ(GetCompOptionChar(1, 8, sys()), "x");
    EXPECT_EQ(GetCompOptionChar(1, 9, sys()), "2");
    EXPECT_EQ(GetCompOptionChar(1, 3, sys()), "");
    EXPECT_TRUE(boxes.Shown().empty());

    // An unknown company gives "E" and exactly one critical box, unlike the quiet reads above.
    EXPECT_EQ(GetCompOptionChar(99, 8, sys()), "E");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "The requested company information can not be retrieved. (LibFun01/20)");
    EXPECT_EQ(boxes.Last()->title, "Internal working error");
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
}

TEST_F(LibTest, RoundNetAmtReadsTheCompanysOptionAndStyle)
{
    // The fourth option character picks the rounding and the fifth its style. With 6, style 1
    // takes 100.01 up to 101, while style 2 goes to the nearest (100.49 to 100, 100.50 to 101).
    // With 1 the step is 0.05 (10.01 to 10.05), with 4 it is 0.25 (10.12 to 10, 10.13 to 10.25),
    // and 0 leaves the amount as it is.
    struct Case { const char* res; double amount, out; } cases[] = {
        {"000610", 100.01, 101}, {"000610", 100.00, 100}, {"000620", 100.49, 100}, {"000620", 100.50, 101},
        {"000110", 10.01, 10.05}, {"000420", 10.12, 10},  {"000420", 10.13, 10.25}, {"000000", 10.13, 10.13},
        {"001", 10.13, 10.13},   // shorter than four characters: unchanged
        {"0006", 100.01, 101},   // no style character: style 0 rounds up
    };
    for (const Case& c : cases) {
        sys().Execute(QStringLiteral("Update NewMst set NewRes1 = ? where NewId = 1"), {c.res});
        EXPECT_NEAR(RoundNetAmt(sys(), 1, c.amount, -1), c.out, 1e-9) << c.res << " " << c.amount;
    }
    EXPECT_NEAR(RoundNetAmt(sys(), 42, 10.13, -1), 10.13, 1e-9);   // no company row
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, DefaultDocDateKeepsTheLastBillDateOrTodayInsideTheYear)
{
    // With no last document date and today inside the year from OldFrDt to OldToDt, the default is
    // today.
    Ctx().dtLastDocDate = QDate();
    Ctx().OldFrDt = QDate::currentDate().addDays(-10);
    Ctx().OldToDt = QDate::currentDate().addDays(10);
    EXPECT_EQ(DefaultDocDate(), QDate::currentDate());
    // A last date inside the year wins over today.
    Ctx().dtLastDocDate = Ctx().OldFrDt.addDays(3);
    EXPECT_EQ(DefaultDocDate(), Ctx().OldFrDt.addDays(3));
    // A last date before the year start is clamped up to OldFrDt; once the year has ended, the
    // next check clamps down to OldToDt instead.
    Ctx().dtLastDocDate = QDate(1900, 1, 1);
    Ctx().OldFrDt = QDate::currentDate().addDays(5);
    EXPECT_EQ(DefaultDocDate(), Ctx().OldFrDt);
    Ctx().OldFrDt = QDate::currentDate().addDays(-30);
    Ctx().OldToDt = QDate::currentDate().addDays(-1);
    EXPECT_EQ(DefaultDocDate(), Ctx().OldToDt);
}

TEST_F(LibTest, ProductsByCodeRangeAndTheirFirstField)
{
    product(3, QStringLiteral("Bolt"));
    product(5, QStringLiteral("Nut"));
    const auto field = [&](long long prd, int fld, const char* val) {
        mst().Execute(QStringLiteral("Insert into PrdDetFld (PrdId, PrdFldId, PrdFldVal) values (?, ?, ?)"), {prd, fld, val});
    };
    // Fields 6 and 7 hold a product's low and high code, both ends included, so 100 and 199 find
    // product 3 while 99 and 200 find none.
    field(3, 6, "100");
    field(3, 7, "199");
    field(5, 6, "300");
    field(5, 7, "350");
    // Field 1 is what GetPrdFld1Val returns; product 3 has none and gives an empty string.
    field(5, 1, "Brass");
    struct Case { long long number, prd; } cases[] = {{150, 3}, {100, 3}, {199, 3}, {200, 0}, {99, 0}, {320, 5}, {351, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrdByCodeRange(c.number), c.prd) << c.number;
        // GetPrdByCodeRange2 must agree with GetPrdByCodeRange, only returned as a double.
        EXPECT_EQ(GetPrdByCodeRange2(QString(), c.number, mst()), static_cast<double>(c.prd)) << c.number;
    }
    EXPECT_EQ(GetPrdFld1Val(5), "Brass");
    EXPECT_EQ(GetPrdFld1Val(3), "");
}

TEST_F(LibTest, ProductIdListsOfACategoryOrGroup)
{
    mst().Execute(QStringLiteral("Insert into PrdCat (PrdCatId, NewId, PrdCatName) values (2, 1, 'Hardware')"));
    mst().Execute(QStringLiteral("Insert into PrdGrp (PrdGrpId, NewId, PrdGrpName) values (8, 1, 'Fasteners')"));
    product(4, QStringLiteral("A"), 8);
    product(9, QStringLiteral("B"), 8);
    product(11, QStringLiteral("C"), 1);
    mst().Execute(QStringLiteral("Update PrdMst set PrdCatId = 2 where PrdId in (9, 11)"));
    // Kind 2 lists group 8 and kind 1 lists category 2, each id followed by a comma; an unknown
    // category or kind 3 gives an empty string.
    EXPECT_EQ(GetPrdIdList(2, 8, mst()), "4,9,");
    EXPECT_EQ(GetPrdIdList(1, 2, mst()), "9,11,");
    EXPECT_EQ(GetPrdIdList(1, 3, mst()), "");
    EXPECT_EQ(GetPrdIdList(3, 8, mst()), "");
}

TEST_F(LibTest, ExciseAndPlaOpeningsCountRowsBeforeTheDay)
{
    const QDate on = day(20);
    const auto ex = [&](int docId, const QDate& d, double ex, double et, double he) {
        trn().Execute(QStringLiteral("Insert into EX1 (NewId, OldId, ExDocId, ExDocDate, ExAmt, ETAmt, HEAmt) values (1, 1, ?, ?, ?, ?, ?)"),
                      {docId, d, ex, et, he});
    };
    // Document 225 adds to the opening and 226 takes from it, per amount column: kind 1 is 500 -
    // 120 = 380, kind 2 is 10 - 4 = 6, kind 3 is 5 - 1 = 4, and kind 4 gives 0.
    ex(225, day(2), 500, 10, 5);
    ex(226, day(5), 120, 4, 1);
    ex(225, on, 1000, 100, 100);          // on the day itself: not yet opening
    ex(170, day(3), 77, 7, 7);            // another document: not counted
    // This row has OldId 2 and stays out of the openings below, though it is earlier and of
    // document 225.
    trn().Execute(QStringLiteral("Insert into EX1 (NewId, OldId, ExDocId, ExDocDate, ExAmt) values (1, 2, 225, ?, 900)"), {day(1)});
    EXPECT_DOUBLE_EQ(GetExciseOpening(1, on), 380);
    EXPECT_DOUBLE_EQ(GetExciseOpening(2, on), 6);
    EXPECT_DOUBLE_EQ(GetExciseOpening(3, on), 4);
    EXPECT_DOUBLE_EQ(GetExciseOpening(4, on), 0);
    // Asked on day 3, only the day-2 row of 500 lies before it.
    EXPECT_DOUBLE_EQ(GetExciseOpening(1, day(3)), 500);

    EXPECT_DOUBLE_EQ(GetPlaOpening(2, on), 0);   // no PLA rows
    // PLA openings are debit minus credit per column: 1000 - 300 = 700, 50 - 20 = 30 and 10 - 2 =
    // 8; the 5000 row on the day itself is not counted.
    trn().Execute(QStringLiteral("Insert into PLA (NewId, OldId, PLADate, DrAmtEX, CrAmtEX, DrAmtET, CrAmtET, DrAmtHE, CrAmtHE) "
                                 "values (1, 1, ?, 1000, 300, 50, 20, 10, 2)"),
                  {day(1)});
    trn().Execute(QStringLiteral("Insert into PLA (NewId, OldId, PLADate, DrAmtEX, CrAmtEX) values (1, 1, ?, 5000, 0)"), {on});
    EXPECT_DOUBLE_EQ(GetPlaOpening(1, on), 700);
    EXPECT_DOUBLE_EQ(GetPlaOpening(2, on), 30);
    EXPECT_DOUBLE_EQ(GetPlaOpening(3, on), 8);
    EXPECT_DOUBLE_EQ(GetPlaOpening(4, on), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, PartyQuantityAndValueByFamily)
{
    // Documents 93 and 165 count under the last argument 1 and document 170 under 2; the day-40
    // bill falls after the period.
    const long long s1 = bill(93, day(1), 40);
    line(s1, 7, 10, 50);
    const long long s2 = bill(165, day(2), 40);
    line(s2, 7, 4, 60);
    const long long p = bill(170, day(2), 40);   // a purchase
    line(p, 7, 100, 1);
    const long long late = bill(93, day(40), 40);
    line(late, 7, 1000, 1);
    // Quantity is 10 + 4 = 14, and value is 10 x 50 + 4 x 60 = 740.
    EXPECT_DOUBLE_EQ(GetPartyPrdQty(40, 7, 1, 1, day(0), day(30), trn(), 1), 14);
    EXPECT_DOUBLE_EQ(GetPartyPrdValue(40, 7, 1, 1, day(0), day(30), trn(), 1), 740);
    EXPECT_DOUBLE_EQ(GetPartyPrdQty(40, 7, 1, 1, day(0), day(30), trn(), 2), 100);
    // Party 41 has no bills, so the result is 0 with no box.
    EXPECT_DOUBLE_EQ(GetPartyPrdQty(41, 7, 1, 1, day(0), day(30), trn(), 1), 0);
    EXPECT_TRUE(boxes.Shown().empty());

    // A last argument of 6 gives 0 and one information box starting "Get Qty ".
    EXPECT_DOUBLE_EQ(GetPartyPrdQty(40, 7, 1, 1, day(0), day(30), trn(), 6), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("Get Qty "));
    EXPECT_EQ(boxes.Last()->title, "Information Message");
}

TEST_F(LibTest, LastSaleOfAProductToAParty)
{
    product(7, QStringLiteral("Copper Wire"));
    // Before any bill exists, the text says none was found.
    EXPECT_EQ(GetLastSaleText(7, 40, trn(), day(30)), "Not found last sales of this product to this party.");
    line(bill(93, day(3), 40), 7, 10, 52.5);
    line(bill(93, day(9), 40), 7, 12, 55);
    line(bill(93, day(31), 40), 7, 99, 99);   // after the date
    // The latest sale on or before day 30 is the day-9 line, 12 at 55; its date is written
    // dd-MMM-yyyy in the C locale.
    EXPECT_EQ(GetLastSaleText(7, 40, trn(), day(30)),
              QStringLiteral("Last sales of Copper Wire Qty: 12, Rate: 55, Doc.No.S7, Date: ")
                  + QLocale::c().toString(day(9), QStringLiteral("dd-MMM-yyyy")));
}

TEST_F(LibTest, TargetsByAccountGroupAndProductLevel)
{
    const auto target = [&](const QDate& fr, const QDate& to, long long act, long long grp, long long prd, long long pgrp,
                            long long pmn, double val) {
        mst().Execute(QStringLiteral("Insert into Target (NewId, FrDt, ToDt, ActId, ActGrpId, PrdId, PrdGrpId, PrdGrpMnId, TrgtVal) "
                                     "values (1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {fr, to, act, grp, prd, pgrp, pmn, val});
    };
    // A target counts only when its whole span lies inside the period: the first two give 1000 +
    // 500 = 1500, and the one ending on day 90 is left out.
    target(day(0), day(29), 40, 4, 7, 2, 1, 1000);
    target(day(30), day(59), 40, 4, 8, 2, 1, 500);
    target(day(0), day(90), 40, 4, 7, 2, 1, 9999);   // reaches past the period
    // Kind 1 takes the id as an account and kind 2 as an account group. Level 1 narrows to product
    // 7 (1000), level 2 to product group 2 (1500), and level 3 to main group 9, which no target
    // has.
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 40, 1, mst(), 0, 0), 1500);
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 4, 2, mst(), 0, 0), 1500);
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 40, 1, mst(), 1, 7), 1000);
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 4, 2, mst(), 2, 2), 1500);
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 40, 1, mst(), 3, 9), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    // Kind 3 gives 0 with one box starting "Get Target ".
    EXPECT_DOUBLE_EQ(GetTargetVal(day(0), day(60), 40, 3, mst(), 0, 0), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("Get Target "));
}

TEST_F(LibTest, DocumentValuesOfALine)
{
    // Net rate: 10 units at 50 with sales tax 4 %.
    const long long sp = bill(165, day(1), 40, {0, 4});
    line(sp, 7, 10, 50);
    // A rate of 50 plus 4 % tax is 52 a unit; product 8 has no line, so it gives 0.
    EXPECT_DOUBLE_EQ(GetNetPrdRate(sp, 7, trn()), 52);
    EXPECT_DOUBLE_EQ(GetNetPrdRate(sp, 8, trn()), 0);

    // Loaded rate: 8 units plus 2 free at 100, header sales tax 80.
    const long long b = bill(165, day(1), 40, {0, 0, 0, 0, 0, 80});
    line(b, 7, 8, 100, 2);
    // The 800 paid plus the header tax of 80 is spread over all 10 units, free ones included: 880
    // / 10 = 88.
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(b, 7, trn(), 0, 0, 1), 88);
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(b, 9, trn(), 0, 0, 1), 0);     // no line of the product
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(b, 7, trn(), 0, 0, 3), 0);     // another kind
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(999, 7, trn(), 0, 0, 1), 0);   // no document

    // A line without quantity has no rate per unit (it would divide by 0).
    const long long z = bill(165, day(1), 40, {0, 0, 0, 0, 0, 80});
    line(z, 7, 0, 100);
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(z, 7, trn(), 0, 0, 1), 0);

    // An order: header additions shared by quantity, Null amounts count as 0.
    trn().Execute(QStringLiteral("Insert into SPOrd (SPOrdId, NewId, OldId, DocId, STaxVal, AddOthVal, DiscVal, LessOthVal, ETVal) "
                                 "values (5, 1, 1, 1, 30, 10, 0, 0, 0)"));
    trn().Execute(QStringLiteral("Insert into SPOrdDet (SPOrdId, PrdId, Qty, Qty3, Rate) values (5, 7, 3, 0, 20), (5, 8, 1, 0, 40)"));
    // The lines hold 60 and 40 over 4 units. The header additions, 30 + 10 = 40, give product 7
    // three quarters of that, 30, so its rate is (60 + 30) / 3 = 30.
    EXPECT_DOUBLE_EQ(GetLoadedPrdRate(5, 7, trn(), 0, 0, 2), (60 + 40.0 * 3 / 4) / 3);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, InvoiceTotalOfLinesAndHeader)
{
    const long long sp = bill(165, day(1), 40, {0, 0, 0, 0, 10, 20, 5, 3, 1, 2, 4, 6, 0.5});
    line(sp, 7, 10, 50);
    line(sp, 8, 2, 25);
    trn().Execute(QStringLiteral("Update SPDet set Disc1Val = 5, EDVal = 8, STax1Val = 2 where PrdId = 7"));
    // lines 500 - 5 + 8 + 2 + 50; header - 10 + 20 + 5 - 3 + 1 + 2 + 4 + 6 + 0.5
    EXPECT_DOUBLE_EQ(GetInvoiceTotal(sp), 555 + 25.5);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, BillNumberSeriesAndNextNumber)
{
    // With no series defined for code 3, the result is 0 and one validation box whose two
    // sentences are joined by a carriage return.
    EXPECT_EQ(GetNextBillNo(3, 0, day(10)), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("From where to start bill number is not defined.") + QChar(13)
                                      + QStringLiteral("Please define, from where bill number should start."));
    EXPECT_EQ(boxes.Last()->title, "Validation message");

    // Code 3 has series 1 from day 0 and series 2 from day 15; a date takes the series with the
    // latest start on or before it.
    mst().Execute(QStringLiteral("Insert into TblNo (BillNoId, NewId, TrnCode, StDate) values (1, 1, 3, ?), (2, 1, 3, ?), (3, 1, 4, ?)"),
                  {day(0), day(15), day(0)});
    EXPECT_EQ(GetBillNoSeries(3, 0, day(10)), 1);
    EXPECT_EQ(GetBillNoSeries(3, 0, day(15)), 2);
    EXPECT_EQ(GetNextBillNo(3, 0, day(20)), 1);   // a series without any number yet
    trn().Execute(QStringLiteral("Insert into Trn1 (TrnCode, BillNoId, DocNo) values (3, 1, 41), (3, 2, 7), (4, 3, 99)"));
    // The next number is one more than the largest in the date's series: 41 + 1 = 42 on day 10 and
    // 7 + 1 = 8 on day 20. Number 99 belongs to code 4, so it is not a code 3 number.
    EXPECT_EQ(GetNextBillNo(3, 0, day(10)), 42);
    EXPECT_EQ(GetNextBillNo(3, 0, day(20)), 8);
    EXPECT_TRUE(DocNoExists(3, 0, 41, trn()));
    EXPECT_FALSE(DocNoExists(3, 0, 99, trn()));
    // Only the box from the start of the test has been shown.
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // A year file that is not there is an error for the caller, not a new empty file.
    Ctx().strTrnDb = file(QStringLiteral("T9_9.sdb"));
    EXPECT_THROW(GetNextBillNo(3, 0, day(10)), db::Error);
    // The failed open leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(Ctx().strTrnDb));
}

TEST_F(LibTest, BomQuantitiesAndTheThirdCharacterOfAProduct)
{
    // Kind 1 reads a BOM's output quantity and kind 2 an input product's quantity; a missing BOM
    // or input gives 0, and kind 3 gives a null value.
    mst().Execute(QStringLiteral("Insert into BOM1 (BOM1Id, NewId, OPPrdId, OpQty) values (4, 1, 7, 25)"));
    mst().Execute(QStringLiteral("Insert into BOM2 (BOM1Id, IPPrdId, IPQty) values (4, 8, 2.5), (4, 9, 6)"));
    EXPECT_DOUBLE_EQ(GetBomQty(mst(), 4, 0, 1).toDouble(), 25);
    EXPECT_DOUBLE_EQ(GetBomQty(mst(), 5, 0, 1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(GetBomQty(mst(), 4, 9, 2).toDouble(), 6);
    EXPECT_DOUBLE_EQ(GetBomQty(mst(), 4, 10, 2).toDouble(), 0);
    EXPECT_TRUE(GetBomQty(mst(), 4, 9, 3).isNull());

    // The third character of the text passed last is read as a digit: 7 from "AB7". It gives 0
    // when that character is missing ("AB") or not a digit ("ABX9"), and 0 for an unknown product.
    product(1, QStringLiteral("A"), 0, QStringLiteral("AB7"));
    product(2, QStringLiteral("B"), 0, QStringLiteral("AB"));
    product(3, QStringLiteral("C"), 0, QStringLiteral("ABX9"));
    EXPECT_EQ(GetPrdExt1Digit(1, mst()), 7);
    EXPECT_EQ(GetPrdExt1Digit(2, mst()), 0);
    EXPECT_EQ(GetPrdExt1Digit(3, mst()), 0);
    EXPECT_EQ(GetPrdExt1Digit(99, mst()), 0);
}
