// Product rate history, tax definitions, and adding products and units.
#include "Common15Fixture.h"

#include "common/QAUtil01Extra.h"
#include "platform/ui/Kit.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {
// One PrtyWRate row as the tests read it back; WSMethod stays a string so its padding can be
// checked.
struct Rate { long long id; QString type; long long act; QDate date; double sal, pur, mrp, mark, disc, taxType, taxRate; QString ws; };

// Returns every rate row of a product in key order, so the last index is the newest row written.
std::vector<Rate> rates(db::Connection& cn, long long prd)
{
    std::vector<Rate> out;
    db::Recordset rs = cn.Query(QStringLiteral("Select * from PrtyWRate where PrdId = ? order by PrtyWRateId"), {prd});
    while (rs.next())
        out.push_back({rs["PrtyWRateId"].toLongLong(), rs["RateType"].toString(), rs["ActId"].toLongLong(), rs["RateDate"].toDate(),
                       rs["SalRate"].toDouble(), rs["PurRate"].toDouble(), rs["MRP"].toDouble(), rs["MarkRate"].toDouble(),
                       rs["DiscRate"].toDouble(), rs["TaxType"].toDouble(), rs["TaxRate"].toDouble(), rs["WSMethod"].toString()});
    return out;
}
} // namespace

class RateTest : public LibTest {
protected:
    // The product and the party the rates are of: a rate's save finds them again.
    void SetUp() override
    {
        LibTest::SetUp();
        product(7, QStringLiteral("Wire"));
        mst().Execute(QStringLiteral("Insert into ActMst (ActId, NewId, OldId, ActName, ActGrpId) values (40, 1, 1, 'Rated Party', 4)"));
    }
    // A full rate row through UpPrtyWRate with the usual companions.
    void up(long long party, const QDate& d, double sal, int selector = 2, double markDisc = 0, int taxType = 0, double taxRate = 0,
            bool withTax = false)
    {
        // Only the party, date, sales rate, selector, mark-up or discount and tax vary. The fixed
        // 40, 60 and 3 come back as PurRate, MRP and WSMethod in the first test, and withTax
        // switches to UpPrtyWRateTax.
        if (withTax) UpPrtyWRateTax(mst(), 7, d, party, sal, 1, selector, 3, markDisc, 0, 40, taxType, taxRate, 60, 0);
        else UpPrtyWRate(mst(), 7, d, party, sal, 1, selector, 3, markDisc, 0, 40, taxType, taxRate, 60, 0);
    }
};

TEST_F(RateTest, RateHistoryAddsOverwritesOrLeavesAlone)
{
    // A general row (party 0) is RateType "1"; with selector 1 the 5 goes to MarkRate and DiscRate
    // stays 0.
    up(0, day(1), 50, 1, 5);
    std::vector<Rate> r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, "1");
    EXPECT_EQ(r[0].act, 0);
    EXPECT_EQ(r[0].date, day(1));
    EXPECT_DOUBLE_EQ(r[0].sal, 50);
    EXPECT_DOUBLE_EQ(r[0].pur, 40);
    EXPECT_DOUBLE_EQ(r[0].mrp, 60);
    EXPECT_DOUBLE_EQ(r[0].mark, 5);   // selector 1: mark-up
    EXPECT_DOUBLE_EQ(r[0].disc, 0);
    // WSMethod is stored with a trailing space.
    EXPECT_EQ(r[0].ws, "3 ");

    up(0, day(1), 55, 2, 5);          // same date: overwritten, now a discount
    r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].sal, 55);
    EXPECT_DOUBLE_EQ(r[0].disc, 5);
    // Selector 2 moves the 5 to DiscRate and clears MarkRate on the same row.
    EXPECT_DOUBLE_EQ(r[0].mark, 0);

    up(0, day(9), 55, 2, 5);          // nothing changed on a later date
    EXPECT_EQ(rates(mst(), 7).size(), 1u);
    up(0, day(9), 58, 2, 5);          // a new rate on a later date
    EXPECT_EQ(rates(mst(), 7).size(), 2u);
    up(0, day(12), 58, 2, 7);         // only the discount changed: kept as history too
    r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_DOUBLE_EQ(r[2].disc, 7);

    up(40, day(12), 58, 2, 7);        // a party's first row
    r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 4u);
    // A party row is RateType "2" and has its own history, so the general rows do not stop it
    // being written.
    EXPECT_EQ(r[3].type, "2");
    EXPECT_EQ(r[3].act, 40);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RateTest, TaxFormCountsTheTaxPassedInForPartyRows)
{
    // For party rows the tax type and rate also count as a change; the day-5 call with 11 at 6
    // matches the day-1 row and adds nothing.
    up(40, day(1), 50, 2, 0, 11, 6, true);
    up(40, day(5), 50, 2, 0, 11, 6, true);   // same sales rate and tax: no row
    EXPECT_EQ(rates(mst(), 7).size(), 1u);
    up(40, day(5), 50, 2, 0, 11, 12.5, true);  // another tax rate: a row
    EXPECT_EQ(rates(mst(), 7).size(), 2u);
    up(40, day(8), 50, 2, 0, 4, 12.5, true);   // another tax type: a row
    EXPECT_EQ(rates(mst(), 7).size(), 3u);
    // The day-1 general row is new; the day-5 general call differs only in tax and adds nothing,
    // so the count ends at 4.
    up(0, day(1), 50, 2, 0, 11, 6, true);
    up(0, day(5), 50, 2, 0, 4, 4, true);       // general rows ignore the tax
    EXPECT_EQ(rates(mst(), 7).size(), 4u);
}

TEST_F(RateTest, AFailedRateWriteRollsBackAndSaysSo)
{
    // failWrites makes the database refuse PrtyWRate writes that match the condition, so saving a
    // sales rate of 99 fails.
    failWrites(mst(), "PrtyWRate", "NEW.SalRate = 99");
    // An id of 0 asks for a new row. The call returns false, rolls back, leaves no open
    // transaction and shows one box starting "(Util-01/16)".
    EXPECT_FALSE(SavePrtyWRate(mst(), 0, 1, 7, 0, 99, 1, day(1), 2, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(count(mst(), "PrtyWRate"), 0);   // the added row went with the failed step
    EXPECT_FALSE(mst().InTrans());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Util-01/16) disk full")) << boxes.Last()->text.toStdString();
    EXPECT_EQ(boxes.Last()->title, "Informative message");

    // A sales rate of 50 passes the condition and gives a row whose id the next call tries to
    // overwrite.
    ASSERT_TRUE(SavePrtyWRate(mst(), 0, 1, 7, 0, 50, 1, day(1), 2, 0, 0, 0, 0, 0, 0, 0, 0));
    const long long id = rates(mst(), 7).at(0).id;
    // Overwriting that row with 99 fails the same way, and the stored 50 stays.
    EXPECT_FALSE(SavePrtyWRate(mst(), id, 1, 7, 0, 99, 2, day(2), 2, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(rates(mst(), 7).at(0).sal, 50);   // the overwrite did not land either
    EXPECT_FALSE(mst().InTrans());

    // One changed rate fails the same way.
    boxes.Clear();
    failWrites(mst(), "PrtyWRate", "NEW.PurRate = 77");
    const GridCells none;
    // With an empty grid, every companion cell reads as an empty string; the purchase rate 77
    // trips the condition and the box starts "(Util-01/08)".
    EXPECT_FALSE(SaveRateChange(none, 1, mst(), 0, 1, 7, 0, 77, 2, 0, day(3)));
    EXPECT_EQ(count(mst(), "PrtyWRate"), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Util-01/08) "));
}

TEST_F(RateTest, OneChangedRateTakesItsCompanionsFromTheGridRow)
{
    // Row 3 of a stand-alone grid: column 29 holds the sales rate, 34 and 23 the tax type and rate
    // of party rows, 12 the MRP, and 30 and 21 the tax type and rate of general rows; any other
    // cell reads as empty.
    std::map<std::pair<int, int>, QString> cells{{{3, 29}, "45.50"}, {{3, 34}, "11"}, {{3, 23}, "6"}, {{3, 12}, "70"},
                                                 {{3, 30}, "4"},     {{3, 21}, "12.5"}};
    const GridCells grid = [&](int r, int c) { return cells.count({r, c}) ? cells[{r, c}] : QString(); };

    // Party 40 and purchase rate 30 are passed in; every other value comes from the row.
    ASSERT_TRUE(SaveRateChange(grid, 3, mst(), 0, 1, 7, 40, 30, 2, 0, day(1)));
    std::vector<Rate> r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].pur, 30);
    EXPECT_DOUBLE_EQ(r[0].sal, 45.5);    // column 29
    EXPECT_DOUBLE_EQ(r[0].taxType, 11);  // column 34
    EXPECT_DOUBLE_EQ(r[0].taxRate, 6);   // column 23
    EXPECT_EQ(r[0].type, "2");
    EXPECT_EQ(r[0].act, 40);

    ASSERT_TRUE(SaveRateChange(grid, 3, mst(), r[0].id, 1, 7, 40, 30, 2, 0, day(5)));   // same value, later date
    r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].date, day(5));                                                     // the row takes the new date

    ASSERT_TRUE(SaveRateChange(grid, 3, mst(), r[0].id, 1, 7, 40, 32, 2, 0, day(9)));   // new value, new date
    EXPECT_EQ(rates(mst(), 7).size(), 2u);

    // Kind 1 on the general history through UpRatePrd; kind 6 writes nothing.
    UpRatePrd(grid, 3, mst(), 7, day(2), 40, 6, 9, 1, 1, 1);
    EXPECT_EQ(rates(mst(), 7).size(), 2u);
    // The general row takes 80 as its sales rate, and its MRP, tax type and tax rate from columns
    // 12, 30 and 21.
    UpRatePrd(grid, 3, mst(), 7, day(2), 40, 1, 80, 1, 1, 0);
    r = rates(mst(), 7);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].type, "1");
    EXPECT_DOUBLE_EQ(r[2].sal, 80);
    EXPECT_DOUBLE_EQ(r[2].mrp, 70);      // column 12
    EXPECT_DOUBLE_EQ(r[2].taxType, 4);   // column 30
    EXPECT_DOUBLE_EQ(r[2].taxRate, 12.5);
    UpRatePrd(grid, 3, mst(), 7, day(4), 40, 1, 80, 1, 1, 0);   // unchanged on a later date: nothing
    EXPECT_EQ(rates(mst(), 7).size(), 3u);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RateTest, TaxDefinitionFromTheMostSpecificLevelUpToTheDate)
{
    // Product 7 joins group 2, whose main group is 9, so all three definition levels apply to it.
    mst().Execute(QStringLiteral("Insert into PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId) values (2, 1, 'G', 9)"));
    mst().Execute(QStringLiteral("Update PrdMst set PrdGrpId = 2 where PrdId = 7"));
    // DefType 1 is a product row, 2 a group row and 3 a main-group row, each keyed by the id
    // written into PrdId.
    const auto def = [&](long long id, const char* defType, const QDate& d, const char* taxType, double taxRate) {
        mst().Execute(QStringLiteral("Insert into PrtyWRate (NewId, PrdId, DefType, RateDate, TaxType, TaxRate) values (1, ?, ?, ?, ?, ?)"),
                      {id, defType, d, taxType, taxRate});
    };
    def(9, "3", day(1), "4", 12.5);   // the main group
    def(9, "3", day(50), "4", 15);    // later than the date asked
    def(2, "2", day(2), "0", 99);     // a group row without tax type
    // The group row has tax type "0" and is passed over, so the main group's day-1 row gives rate
    // 12.5 (last argument 2) and type 4 (last argument 1).
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(10), 1, mst(), 2), 12.5);
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(10), 1, mst(), 1), 4);
    // On day 60 the day-50 main-group row is the latest one.
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(60), 1, mst(), 2), 15);
    def(2, "2", day(3), "11", 6);
    // A group row with a real tax type outranks the main group.
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(10), 1, mst(), 2), 6);
    def(7, "1", day(4), "2", 4);
    // A product row outranks both levels; a last argument of 3 gives 0, and so does a date before
    // every row.
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(10), 1, mst(), 2), 4);
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(10), 1, mst(), 3), 0);
    EXPECT_DOUBLE_EQ(GetTaxDef(7, day(0), 1, mst(), 2), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, AddProductSharesANamePartAndTakesTheFirstGroup)
{
    mst().Execute(QStringLiteral("Insert into PrdGrpMst (PrdGrpId, NewId, PrdGrpName) values (5, 1, 'First'), (6, 1, 'Second')"));
    const long long parts = count(mst(), "PrdMst1");
    // Names are matched without case and outer spaces, so the second product shares the first
    // one's PrdMst1 part and only one part is added, while PrdName keeps the text as given.
    const long long a = AddProduct(QStringLiteral("Copper Wire"), 1, 0, mst());
    const long long b = AddProduct(QStringLiteral("  copper wire "), 1, 0, mst());
    ASSERT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(count(mst(), "PrdMst1"), parts + 1);
    db::Recordset rs = mst().Query(QStringLiteral("Select * from PrdMst where PrdId = ?"), {b});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["PrdName"].toString(), "  copper wire ");
    // Group 5 is the first of company 1's two groups.
    EXPECT_EQ(rs["PrdGrpId"].toLongLong(), 5);
    // A new product is PrdType "3" and PrdNoCtrl "0", uses unit 1 and has no second part.
    EXPECT_EQ(rs["PrdType"].toString(), "3");
    EXPECT_EQ(rs["PrdNoCtrl"].toString(), "0");
    EXPECT_EQ(rs["PrdUnit1Id"].toLongLong(), 1);
    EXPECT_EQ(rs["PrdId1"].toLongLong(), mst().Query(QStringLiteral("Select PrdId1 from PrdMst where PrdId = ?"), {a}).Field(0).toLongLong());
    EXPECT_EQ(rs["PrdId2"].toLongLong(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, AFailedProductOrUnitAddWritesNothingAndGivesZero)
{
    // Every PrdMst insert fails, so the product add is rolled back together with its new name
    // part.
    failWrites(mst(), "PrdMst", "1", "INSERT");
    const long long parts = count(mst(), "PrdMst1");
    EXPECT_EQ(AddProduct(QStringLiteral("Brand New Name"), 1, 0, mst()), 0);
    EXPECT_EQ(count(mst(), "PrdMst1"), parts);   // the name part went too
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Util-01/05) "));

    boxes.Clear();
    // A 60-character name needs two parts; neither PrdMst1 nor PrdMst2 keeps a row, and the box
    // title is pinned with the spelling shown.
    EXPECT_EQ(AddProductByParts(QString(60, QLatin1Char('Q')), 1, 0, mst()), 0);
    EXPECT_EQ(count(mst(), "PrdMst1"), parts);
    EXPECT_EQ(count(mst(), "PrdMst2"), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("Adding product in master: disk full"));
    EXPECT_EQ(boxes.Last()->title, "Informtive message");

    boxes.Clear();
    const long long units = count(mst(), "UnitMst");
    // Unit adds fail the same way: the result is 0, no UnitMst row is added and no transaction
    // stays open.
    failWrites(mst(), "UnitMst", "1", "INSERT");
    EXPECT_EQ(AddUnit(mst(), QStringLiteral("Box")), 0);
    EXPECT_EQ(count(mst(), "UnitMst"), units);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Informaiton message");
    EXPECT_FALSE(mst().InTrans());
}

TEST_F(LibTest, ProductByPartsIsFoundByItsParts)
{
    // With the option string "01", products get PrdNoCtrl "1"; the reset at the end gives "0".
    sys().Execute(QStringLiteral("Update NewMst set NewRes1 = '01' where NewId = 1"));
    QString name;
    // A 100-letter name splits into 40, 40 and 20 characters in PrdMst1, PrdMst2 and PrdMst3, and
    // PrdId4 and PrdId5 stay 0.
    for (int i = 0; i < 100; ++i) name += QChar(QLatin1Char('A' + i % 26));
    mst().Execute(QStringLiteral("Insert into PrdGrpMst (PrdGrpId, NewId, PrdGrpName) values (6, 1, 'Letters')"));
    // The chooser passed last returns group 6.
    const long long a = AddProductByParts(name, 1, 0, mst(), [] { return 6LL; });
    ASSERT_GT(a, 0);
    const auto row = [&](long long id) { return mst().Query(QStringLiteral("Select * from PrdMst where PrdId = ?"), {id}); };
    db::Recordset rs = row(a);
    EXPECT_EQ(rs["PrdName"].toString(), name);
    EXPECT_EQ(rs["PrdGrpId"].toLongLong(), 6);
    EXPECT_EQ(rs["PrdNoCtrl"].toString(), "1");
    EXPECT_EQ(rs["PrdId4"].toLongLong(), 0);
    EXPECT_EQ(rs["PrdId5"].toLongLong(), 0);
    const long long p1 = rs["PrdId1"].toLongLong(), p2 = rs["PrdId2"].toLongLong(), p3 = rs["PrdId3"].toLongLong();
    EXPECT_EQ(mst().Query(QStringLiteral("Select PrdName1 from PrdMst1 where PrdId1 = ?"), {p1}).Field(0).toString(), name.left(40));
    EXPECT_EQ(mst().Query(QStringLiteral("Select PrdName2 from PrdMst2 where PrdId2 = ?"), {p2}).Field(0).toString(), name.mid(40, 40));
    EXPECT_EQ(mst().Query(QStringLiteral("Select PrdName3 from PrdMst3 where PrdId3 = ?"), {p3}).Field(0).toString(), name.mid(80));

    // The same name in other letter case finds the three parts again (no
    // group left to choose from: the chooser asks nothing).
    mst().Execute(QStringLiteral("Delete from PrdGrpMst where PrdGrpId = 6"));
    const long long b = AddProductByParts(name.toLower(), 1, 0, mst());
    rs = row(b);
    EXPECT_EQ(rs["PrdId1"].toLongLong(), p1);
    EXPECT_EQ(rs["PrdId2"].toLongLong(), p2);
    EXPECT_EQ(rs["PrdId3"].toLongLong(), p3);
    EXPECT_EQ(rs["PrdGrpId"].toLongLong(), 0);   // no group chooser
    EXPECT_EQ(count(mst(), "PrdMst3"), 1);

    // Exactly 40 characters fit in one part; 41 puts the single extra "Z" into a second part.
    struct Case { int length; long long parts2; } cases[] = {{40, 0}, {41, 1}};
    for (const Case& c : cases) {
        const long long id = AddProductByParts(QString(c.length, QLatin1Char('Z')), 1, 0, mst());
        rs = row(id);
        EXPECT_EQ(rs["PrdId2"].toLongLong() != 0, c.parts2 != 0) << c.length;
        if (c.parts2) {
            EXPECT_EQ(mst().Query(QStringLiteral("Select PrdName2 from PrdMst2 where PrdId2 = ?"), {rs["PrdId2"]}).Field(0).toString(), "Z");
        }
    }
    sys().Execute(QStringLiteral("Update NewMst set NewRes1 = '' where NewId = 1"));
    EXPECT_EQ(row(AddProductByParts(QStringLiteral("Short"), 1, 0, mst()))["PrdNoCtrl"].toString(), "0");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, AddUnitNumbersFromTheLargestKey)
{
    // With UnitMst empty, the first key is 1, and each add takes the largest key plus one.
    mst().Execute(QStringLiteral("Delete from UnitMst"));
    EXPECT_EQ(AddUnit(mst(), QStringLiteral("Box")), 1);
    EXPECT_EQ(AddUnit(mst(), QStringLiteral("Box")), 2);   // no search for the same name
    db::Recordset rs = mst().Query(QStringLiteral("Select * from UnitMst where UnitId = 2"));
    EXPECT_EQ(rs["UnitName"].toString(), "Box");
    // A new unit gets an empty short name, MOut "0" and today's date in EDT.
    EXPECT_EQ(rs["UnitSName"].toString(), "");
    EXPECT_EQ(rs["MOut"].toString(), "0");
    EXPECT_EQ(rs["EDT"].toDate(), QDate::currentDate());
}

TEST_F(LibTest, ProductGroupChosenBeforeTheProductIsWritten)
{
    // Group 7 belongs to company 2 and is not offered.
    mst().Execute(QStringLiteral("Insert into PrdGrpMst (PrdGrpId, NewId, PrdGrpName) values (5, 1, 'Wires'), (6, 1, 'Cables'), "
                                 "(7, 2, 'Other company')"));
    const auto groupOf = [&](long long id) {
        return mst().Query(QStringLiteral("Select PrdGrpId from PrdMst where PrdId = ?"), {id}).Field(0).toLongLong();
    };
    QStringList listed;
    bool inTransWhileChoosing = true;
    {
        // The handler runs when frmPrdGrpSel opens: it records the listed names and whether a
        // transaction is open, then picks index 1 and presses OK.
        ModalHandler pick([&](QWidget* w) {
            auto* cbo = kit::Find<QComboBox>(w, QStringLiteral("CboGroup"));
            for (int i = 0; i < cbo->count(); ++i) listed << cbo->itemText(i);
            inTransWhileChoosing = mst().InTrans();
            cbo->setCurrentIndex(1);
            QTest::mouseClick(kit::Find<QPushButton>(w, QStringLiteral("cmdOK")), Qt::LeftButton);
        }, QStringLiteral("frmPrdGrpSel"));
        const long long id = AddProductByParts(QStringLiteral("Copper Wire"), 1, 0, mst());
        ASSERT_TRUE(pick.ran());
        // The list is sorted by name, so index 1 is "Wires", group 5.
        EXPECT_EQ(groupOf(id), 5);
    }
    EXPECT_EQ(listed, QStringList({"Cables", "Wires"}));
    EXPECT_FALSE(inTransWhileChoosing);   // nothing locked while the user chooses
    {
        ModalHandler cancel([&](QWidget* w) {
            // Escape closes the chooser without a group; the product is still written, with group
            // 0.
            QTest::keyClick(kit::Find<QComboBox>(w, QStringLiteral("CboGroup")), Qt::Key_Escape);
        }, QStringLiteral("frmPrdGrpSel"));
        const long long id = AddProductByParts(QStringLiteral("Steel Wire"), 1, 0, mst());
        ASSERT_TRUE(cancel.ran());
        EXPECT_GT(id, 0);
        EXPECT_EQ(groupOf(id), 0);
    }
}
