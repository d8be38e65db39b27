// Stock on hand at a date, the two direction lists, the movement kinds,
// the group forms, a failed figure, and the set-based form against the
// product-by-product one.
#include "StockFixture.h"
#include "sales/StockEngine.h"

#include <random>
#include <set>

namespace {

// Maps a month and day to a date in the year that starts 1 April 2024. Months 4 to 12 fall in 2024
// and months 1 to 3 in 2025, so d(4, 1) is 2024-04-01 and d(3, 31) is 2025-03-31, the year's first
// and last days.
const QDate d(int m, int day) { return QDate(m >= 4 ? 2024 : 2025, m, day); }

class StockQtyTest : public StockTest {
protected:
    // Product 1: opening 20; a purchase of 5 on the year's first day; a sale
    // of 10 and a purchase of 4 on 10 June; a challan of 3 on 1 July; rows
    // of another company and another year that never count.
    void smallYear()
    {
        // Product 1's running totals under the 1, 1 that qty passes are: 20 opening, 25 after 1
        // April (+5 on 170), 19 after 10 June (-10 on 165, +4 on 170) and 16 after 1 July (-3 on
        // 164).
        opening(1, 20);
        // This row and the next differ from the first only in their last two arguments. No
        // expected figure below ever holds their 500 or 700, so those arguments pick out rows that
        // reads for 1, 1 must skip.
        opening(1, 500, 0, 85, 2, 1);
        opening(1, 700, 0, 85, 1, 2);
        move(d(4, 1), 170, 1, 5);
        move(d(6, 10), 165, 1, 10);
        move(d(6, 10), 170, 1, 4);
        move(d(7, 1), 164, 1, 3);
        // This row has the same date, document and product as the 10 June purchase but different
        // trailing arguments. The 19 expected for 10 June shows that neither 1000 counts.
        move(d(6, 10), 170, 1, 1000, 0, 2, 1);
        move(d(6, 10), 170, 1, 1000, 0, 1, 2);
    }
    // Every product figure in this suite is read with the trailing 1, 1, which match the rows the
    // setup writes with default arguments. A test that does not check failure leaves failed null.
    double qty(long prd, const QDate& from, const QDate& to, const char* kind, bool* failed = nullptr)
    {
        return GetStkQty(from, to, prd, *trn, QString::fromLatin1(kind), 1, 1, failed);
    }
};

TEST_F(StockQtyTest, OpeningAndClosingAroundMovementDates)
{
    smallYear();
    struct Case { QDate from, to; const char* kind; double want; };
    // The kind is matched without regard to case or surrounding blanks ("op", "Cl", " cl "). OP is
    // the stock at the start of the to date and CL the stock at its end, so 1 April gives 20 and
    // 25.
    const std::vector<Case> cases = {
        {d(4, 1), d(4, 1), "OP", 20},    // the year's first day: opening stock only
        {d(4, 1), d(4, 1), "CL", 25},
        {d(4, 2), d(4, 2), "OP", 25},    // the next day includes the first day's movements
        {d(6, 10), d(6, 10), "OP", 25},
        {d(6, 10), d(6, 10), "CL", 19},
        {d(1, 1), d(6, 10), "CL", 19},   // the from date plays no part in "CL"
        {d(6, 11), d(6, 11), "op", 19},
        {d(7, 1), d(7, 1), "Cl", 16},
        {d(3, 31), d(3, 31), " cl ", 16},
        {QDate(2024, 3, 1), QDate(2024, 3, 1), "OP", 20},   // before the year: opening stock alone
    };
    for (const Case& c : cases) {
        // It starts true so that the check below proves a successful call sets it to false.
        bool failed = true;
        EXPECT_DOUBLE_EQ(qty(1, c.from, c.to, c.kind, &failed), c.want) << c.kind << " " << c.to.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(failed);
    }
    // Product 2 has no rows at all, and EXPECT_EQ rather than a near check pins the result to
    // exactly 0.
    EXPECT_EQ(qty(2, d(4, 1), d(4, 1), "OP"), 0.0);   // nothing at all: 0, not Null
    EXPECT_EQ(qty(2, d(6, 1), d(6, 1), "CL"), 0.0);
    // Successful reads show no message box.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StockQtyTest, EachListedIdCountsWithItsSign)
{
    // There are 53 inward ids and 66 outward ids, and the loop below checks they share none, so
    // each id carries one sign.
    const auto in = StockInDocIds(), out = StockOutDocIds();
    ASSERT_EQ(in.size(), 53u);
    ASSERT_EQ(out.size(), 66u);
    std::set<int> seen(in.begin(), in.end());
    for (int id : out) EXPECT_FALSE(seen.count(id)) << id;

    // One product per document id, one movement of 1 unit each.
    std::vector<std::pair<int, double>> cases;
    for (int id : in) cases.push_back({id, 1});
    for (int id : out) cases.push_back({id, -1});
    // These ids are in neither list and are expected to leave the stock unchanged.
    for (int id : {84, 85, 98, 99, 198, 69, 0, 230}) cases.push_back({id, 0});
    // Each case gets its own product from 101 upward, so 127 cases use products 101 to 227 and no
    // movement shows in another case's figure.
    long prd = 100;
    for (const auto& [docId, sign] : cases) {
        move(d(5, 1), docId, ++prd, 1);
        EXPECT_DOUBLE_EQ(qty(prd, d(5, 1), d(5, 1), "CL"), sign) << "document " << docId;
        // A movement dated on the read date is not in that day's opening, only in its closing.
        EXPECT_DOUBLE_EQ(qty(prd, d(5, 1), d(5, 1), "OP"), 0.0) << "document " << docId;
    }
    // The set-based form returns a map keyed by product; a product missing from it counts as 0, as
    // it must for the zero-sign ids.
    const auto all = GetAllStkQty(d(5, 1), d(5, 1), *trn, QStringLiteral("CL"), 1, 1);
    // Reset so the second loop gives each case the same product as the first.
    prd = 100;
    for (const auto& [docId, sign] : cases) {
        ++prd;
        const auto it = all.find(prd);
        EXPECT_DOUBLE_EQ(it == all.end() ? 0.0 : it->second, sign) << "document " << docId;
    }
}

TEST_F(StockQtyTest, AFailedQueryIsReportedNotCountedAsZero)
{
    opening(1, 20);
    move(d(5, 1), 165, 1, 30);
    // With SF2 gone the movement queries fail while the opening stock query still runs.
    trn->Execute(QStringLiteral("DROP TABLE SF2"));

    // It starts false so the check proves the call sets it.
    bool failed = false;
    // The figure is the opening alone: the lost sale of 30 on 1 May would have given -10.
    EXPECT_DOUBLE_EQ(qty(1, d(6, 1), d(6, 1), "CL", &failed), 20);   // the opening part still counts
    EXPECT_TRUE(failed);
    // The call shows one box for each failing query.
    ASSERT_EQ(boxes.Shown().size(), 2u);   // inward and outward parts
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Get open/close stock) no such table: SF2")));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Information message"));
    EXPECT_EQ(boxes.Shown()[0].icon(), vb::Information);

    // The year-start shortcut reads the opening stock only: no failure.
    EXPECT_DOUBLE_EQ(qty(1, d(4, 1), d(4, 1), "OP", &failed), 20);
    EXPECT_FALSE(failed);

    // The set-based form throws db::Error instead of showing a box and returning a partial figure.
    EXPECT_THROW(GetAllStkQty(d(6, 1), d(6, 1), *trn, QStringLiteral("CL"), 1, 1), db::Error);

    // Cleared so the size check below counts only the group form's box.
    boxes.Clear();
    group(5, 9);
    product(1, "A", 5);
    // The group form gives 0 with one box, not the 20 from the opening part that the product form
    // returned.
    EXPECT_EQ(GetGrpStkQty(d(6, 1), d(6, 1), 5, *trn, QStringLiteral("CL"), 1, 1, &failed), 0.0);
    EXPECT_TRUE(failed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Get product sub group Op Stk) ")));
    // Called with main group 9, which sub group 5 belongs to; it reports under its own prefix.
    GetMnGrpStkQty(d(6, 1), d(6, 1), 9, *trn, QStringLiteral("CL"), 1, 1, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(boxes.Shown().back().text.startsWith(QStringLiteral("(Get prod main Grp Op Stk) ")));
}

TEST_F(StockQtyTest, AnUnknownKindIsAFailure)
{
    opening(1, 20);
    bool failed = false;
    // An unknown kind gives 0 and sets failed, while the set-based form throws.
    EXPECT_EQ(qty(1, d(6, 1), d(6, 1), "XX", &failed), 0.0);
    EXPECT_TRUE(failed);
    EXPECT_THROW(GetAllStkQty(d(6, 1), d(6, 1), *trn, QStringLiteral("XX"), 1, 1), db::Error);
}

TEST_F(StockQtyTest, GroupFormsTakeTheGroupFromTheProduct)
{
    // Sub groups 5 and 6 belong to main group 9. Product 4 sits in group 7, so its 100 opening and
    // its sale of 50 never show in these figures.
    group(5, 9);
    group(6, 9);
    product(1, "A", 5);
    product(2, "B", 5);
    product(3, "C", 6);
    product(4, "D", 7);
    opening(1, 10);
    opening(2, 5);
    opening(3, 1);
    opening(4, 100);
    move(d(5, 1), 170, 1, 4);
    move(d(5, 2), 165, 2, 2);
    move(d(5, 2), 165, 3, 1);
    move(d(5, 2), 165, 4, 50);
    bool failed = true;
    // Group 5 holds products 1 and 2. OP on 2 May is 10 + 4 (the 1 May purchase) + 5 = 19, and CL
    // takes away the sale of 2 for 17.
    EXPECT_DOUBLE_EQ(GetGrpStkQty(d(5, 2), d(5, 2), 5, *trn, QStringLiteral("OP"), 1, 1, &failed), 19);
    EXPECT_FALSE(failed);
    EXPECT_DOUBLE_EQ(GetGrpStkQty(d(5, 2), d(5, 2), 5, *trn, QStringLiteral("CL"), 1, 1), 17);
    // Main group 9 adds product 3 of group 6, whose 1 opening less its sale of 1 is 0, so CL stays
    // 17. OP on 1 April is the three openings, 10 + 5 + 1 = 16.
    EXPECT_DOUBLE_EQ(GetMnGrpStkQty(d(5, 2), d(5, 2), 9, *trn, QStringLiteral("CL"), 1, 1), 17);
    EXPECT_DOUBLE_EQ(GetMnGrpStkQty(d(4, 1), d(4, 1), 9, *trn, QStringLiteral("OP"), 1, 1), 16);
    // Sales over 1 and 2 May are product 2's 2 in group 5. Main group 9 adds product 3's 1 for 3,
    // and its REC is product 1's purchase of 4.
    EXPECT_DOUBLE_EQ(GetGrpMoveQty(d(5, 1), d(5, 2), 5, *trn, QStringLiteral("SAL"), 1, 1), 2);
    EXPECT_DOUBLE_EQ(GetMnGrpMoveQty(d(5, 1), d(5, 2), 9, *trn, QStringLiteral("sal"), 1, 1), 3);
    EXPECT_DOUBLE_EQ(GetMnGrpMoveQty(d(5, 1), d(5, 2), 9, *trn, QStringLiteral("REC"), 1, 1), 4);

    // The sub group form fails with a box that carries the main group prefix, as the check below
    // expects.
    GetGrpMoveQty(d(5, 1), d(5, 2), 5, *trn, QStringLiteral("XYZ"), 1, 1, &failed);
    EXPECT_TRUE(failed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Product main group Qty) ")));
}

TEST_F(StockQtyTest, MovementKinds)
{
    // One movement of 1 on a distinct day per document id of interest.
    const int ids[] = {161, 165, 142, 11, 12, 170, 164, 3, 229, 228, 1, 2};
    // Each id moves on its own day, 1 May to 12 May, all inside the 1 to 31 May range read below.
    QDate day = d(5, 1);
    for (int id : ids) {
        move(day, id, 1, 1);
        day = day.addDays(1);
    }
    // Both are 100 on a sale id, so a range that leaked past either end would add 100 to SAL and
    // ISS.
    move(QDate(2024, 4, 30), 165, 1, 100);   // before the period
    move(d(6, 1), 165, 1, 100);              // after it
    struct Case { const char* kind; double want; };
    const std::vector<Case> cases = {
        {"SAL", 4},   // 165, 142, 228, 2 (not 161)
        {"SRT", 2},   // 11, 142
        {"PRT", 1}, {"PUR", 2}, {"GRN", 1},
        {"DC", 0},    // 164 is not in the challan kind
        {"REC", 5},   // 142, 11, 170, 3, 1 (not 229)
        {"ISS", 5},   // 161, 165, 12, 164, 2 (not 228)
        {"rec", 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetMoveQty(d(5, 1), d(5, 31), 1, *trn, QString::fromLatin1(c.kind), 1, 1), c.want) << c.kind;
    // GetMoveQty throws on an unknown kind, whereas GetStkQty reported one.
    EXPECT_THROW(GetMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("XYZ"), 1, 1), db::Error);

    // GetKindMoveQty gives 0 for an unknown kind instead of throwing.
    EXPECT_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("XYZ"), 1, 1, QString()), 0.0);
    move(d(5, 20), 182, 1, 7);
    move(d(5, 20), 53, 1, 2);
    EXPECT_DOUBLE_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("PDN"), 1, 1, QString()), 7);
    EXPECT_DOUBLE_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("SHT"), 1, 1, QString()), 2);
    // Unlike the kinds above, this form matches its kind case exactly, so "pdn" gives 0.
    EXPECT_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("pdn"), 1, 1, QString()), 0.0);   // exact case

    // Replaces the DocIdDef rows in the DatSet database so that the list passed as the last
    // argument has rows to match.
    Ctx().cnDatSet = db::OpenDatabase(file(QStringLiteral("KVDATSet1.mdb")), db::DbKind::DatSet);
    Ctx().cnDatSet->Execute(QStringLiteral("DELETE FROM DocIdDef"));
    Ctx().cnDatSet->Execute(QStringLiteral("INSERT INTO DocIdDef (DocId, DocName, DocType) VALUES (165, 'Sale', ' sale '), "
                                           "(142, 'Sales return', 'SLRT'), (170, 'Purchase', 'PURC')"));
    // The list matches 165 and 142 despite the case and blanks in their DocType, giving 1 + 1 = 2
    // and leaving out the 7 of 182. A list that matches no row gives the PDN figure of 7 again.
    EXPECT_DOUBLE_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("PDN"), 1, 1, QStringLiteral("'SALE','slrt'")), 2);
    EXPECT_DOUBLE_EQ(GetKindMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("PDN"), 1, 1, QStringLiteral("'NONE'")), 7);
}

TEST_F(StockQtyTest, PartyProductionStoreAndPhysicalCount)
{
    // The fifth argument is what GetPrtyMoveQty's last argument filters on, so the issue of 4
    // under 8 is left out below.
    move(d(5, 1), 170, 1, 10, 7);
    move(d(5, 2), 153, 1, 10, 7);   // inward, but not a party receipt
    move(d(5, 3), 161, 1, 4, 7);
    move(d(5, 3), 161, 1, 4, 8);
    EXPECT_DOUBLE_EQ(GetPrtyMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("REC"), 1, 1, 7), 10);
    EXPECT_DOUBLE_EQ(GetPrtyMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral(" iss "), 1, 1, 7), 4);

    // In the store form 180 is a receipt and 179 an issue.
    move(d(5, 4), 180, 1, 6);
    move(d(5, 4), 179, 1, 2);
    EXPECT_DOUBLE_EQ(GetStoreMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("REC"), 1, 1), 6);
    EXPECT_DOUBLE_EQ(GetStoreMoveQty(d(5, 1), d(5, 31), 1, *trn, QStringLiteral("ISS"), 1, 1), 2);

    trn->Execute(QStringLiteral("INSERT INTO OpStkPdn (NewId, OldId, PrdId, Qty) VALUES (1, 1, 1, 50)"));
    // Writes a PSF1 header and links its single PSF2 line to it through the header's last inserted
    // row id.
    auto pdn = [&](const QDate& date, int docId, double q) {
        trn->Execute(QStringLiteral("INSERT INTO PSF1 (NewId, OldId, DocId, DocDate) VALUES (1, 1, ?, ?)"), {docId, date});
        trn->Execute(QStringLiteral("INSERT INTO PSF2 (PSF1Id, PrdId, Qty) VALUES (?, 1, ?)"), {n(trn->LastInsertRowId()), q});
    };
    pdn(d(5, 1), 179, 5);
    pdn(d(5, 2), 181, 1);
    pdn(d(5, 2), 180, 20);
    // Here 179 and 181 are receipts and 180 an issue, the reverse of the store form. OP on 2 May
    // is 50 + 5 = 55, and CL adds 1 and takes away 20 for 36.
    EXPECT_DOUBLE_EQ(GetPdnStkQty(d(5, 2), d(5, 2), 1, *trn, QStringLiteral("OP"), 1, 1), 55);
    EXPECT_DOUBLE_EQ(GetPdnStkQty(d(5, 2), d(5, 2), 1, *trn, QStringLiteral("cl"), 1, 1), 36);
    EXPECT_DOUBLE_EQ(GetPdnMoveQty(d(5, 1), d(5, 2), 1, *trn, QStringLiteral("REC"), 1, 1), 6);
    EXPECT_DOUBLE_EQ(GetPdnMoveQty(d(5, 1), d(5, 2), 1, *trn, QStringLiteral("ISS"), 1, 1), 20);

    // Only the first row is both of document 198 and on or before 10 May, so the count is 12.
    trn->Execute(QStringLiteral("INSERT INTO PhysStk (NewId, OldId, DocId, DocDate, PrdId, Qty) VALUES "
                                "(1, 1, 198, '2024-05-10', 1, 12), (1, 1, 198, '2024-05-11', 1, 99), (1, 1, 199, '2024-05-10', 1, 99)"));
    EXPECT_DOUBLE_EQ(GetPhysStkQty(d(4, 1), d(5, 10), 1, *trn, QStringLiteral("CL"), 1, 1), 12);
}

TEST_F(StockQtyTest, AccountInUse)
{
    // Account 40 is in OpBal, 41 on a File1 header and 42 on a File2 line of that header, all
    // under 1, 1.
    trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 40, 10)"));
    trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, ActId) VALUES (1, 1, 1, 41)"));
    trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId) VALUES (1, 42)"));
    EXPECT_TRUE(IsActUsed(40, 1, 1, {}, {}, *trn));
    EXPECT_TRUE(IsActUsed(41, 1, 1, {}, {}, *trn));
    EXPECT_TRUE(IsActUsed(42, 1, 1, {}, {}, *trn));
    // The same account read under 1, 2 finds no row, and account 43 appears nowhere.
    EXPECT_FALSE(IsActUsed(42, 1, 2, {}, {}, *trn));
    EXPECT_FALSE(IsActUsed(43, 1, 1, {}, {}, *trn));
}

TEST_F(StockQtyTest, SetBasedStockEqualsGetStkQtyForEveryProduct)
{
    // A fixed seed makes any failing comparison repeat from run to run.
    std::mt19937 rng(7);
    // Movements go to products 1 to 60 but openings only to 1 to 50, so products 51 to 60 have
    // movements alone; product 61, checked below, has nothing.
    std::uniform_int_distribution<int> prdOf(1, 60), dayOf(0, 364), qtyOf(1, 400);
    const auto in = StockInDocIds(), out = StockOutDocIds();
    std::vector<int> docs(in.begin(), in.end());
    docs.insert(docs.end(), out.begin(), out.end());
    // Adds three ids from neither list, which must count 0 in both forms.
    docs.insert(docs.end(), {84, 198, 69});
    std::uniform_int_distribution<size_t> docOf(0, docs.size() - 1);
    {
        // One transaction wraps the 3000 inserts so they all commit together.
        db::Transaction tx(*trn);
        for (long p = 1; p <= 50; ++p) opening(p, qtyOf(rng) / 4.0);
        // Openings in quarters and quantities in eighths make fractional totals, hence EXPECT_NEAR
        // below.
        for (int i = 0; i < 3000; ++i) move(d(4, 1).addDays(dayOf(rng)), docs[docOf(rng)], prdOf(rng), qtyOf(rng) / 8.0);
        // A product 1 row under other trailing arguments, which both forms must skip.
        move(d(6, 1), 165, 1, 5, 0, 2, 1);
        tx.Commit();
    }
    // The first day, the second day, a mid-year date and the last day.
    for (const QDate& date : {d(4, 1), d(4, 2), d(9, 30), d(3, 31)}) {
        for (const char* kind : {"OP", "CL"}) {
            const auto all = GetAllStkQty(date, date, *trn, QString::fromLatin1(kind), 1, 1);
            for (long p = 1; p <= 61; ++p) {
                const auto it = all.find(p);
                EXPECT_NEAR(it == all.end() ? 0.0 : it->second, qty(p, date, date, kind), 1e-6)
                    << p << " " << kind << " " << date.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

} // namespace
