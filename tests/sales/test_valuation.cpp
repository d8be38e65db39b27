// Stock valuation by rate kind with its fall-backs, the method and landed
// rates, and the product look-ups.
#include "StockFixture.h"
#include "sales/StockValue.h"
#include "sales/ProductLookup.h"

namespace {

class ValuationTest : public StockTest {
protected:
    double value(const QDate& date, int kind, const char* mode = "CL", long grp = 0, const StockProgress* pg = nullptr)
    {
        return CalcStkVal(*mst, *trn, date, kind, grp, QString::fromLatin1(mode), pg);
    }
    // Products A..F (ids 1..6), all with stock at 30 June:
    //  1 bought at 10 (then 12 on 20 June), sold at 15, master rates 9 / 14
    //  2 opening stock only, opening rate 7
    //  3 no opening rate, one document 147 at 5
    //  4 negative stock (sold more than held), bought at 100
    //  5 nothing at all: no stock
    //  6 group 2: bought at 3
    void year()
    {
        product(1, "A", 1);
        product(2, "B", 1);
        product(3, "C", 1);
        product(4, "D", 1);
        product(5, "E", 1);
        product(6, "F", 2);
        opening(1, 10, 8);
        opening(2, 5, 7);
        opening(3, 2, 0);
        move(QDate(2024, 6, 1), 170, 1, 10);
        move(QDate(2024, 6, 2), 165, 1, 4);
        move(QDate(2024, 6, 2), 165, 4, 3);
        move(QDate(2024, 6, 3), 170, 6, 1);
        bill(QDate(2024, 6, 1), 170, 1, 10, 10);
        bill(QDate(2024, 6, 20), 170, 1, 1, 12);
        bill(QDate(2024, 7, 20), 170, 1, 1, 99);   // after the date
        bill(QDate(2024, 6, 2), 165, 1, 4, 15);
        bill(QDate(2024, 6, 1), 147, 3, 1, 5);
        bill(QDate(2024, 6, 1), 170, 4, 1, 100);
        bill(QDate(2024, 6, 3), 170, 6, 1, 3);
        rate(1, "1", 0, QDate(2024, 4, 1), 9, 14);
    }
};

TEST_F(ValuationTest, EachRateKindWithItsFallBacks)
{
    year();
    const QDate on(2024, 6, 30);
    // Stock on 30 June: A 16, B 5, C 2, D -3, E 0, F 1.
    struct Case { int kind; double want; };
    const std::vector<Case> cases = {
        {1, 16 * 12 + 5 * 7 + 2 * 5 + 1 * 3},   // last purchase; opening rate; document 147
        {2, 16 * 15},                           // last sale, no fall-back
        {3, 16 * 9 + 5 * 7 + 2 * 5},            // master rate; F has no master rate nor opening rate nor 147
        {4, 16 * 14},
        {5, 16 * 12 + 5 * 7 + 2 * 5 + 1 * 3},   // landed rate of plain lines is the rate
        {6, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(value(on, c.kind), c.want) << "rate kind " << c.kind;
    EXPECT_DOUBLE_EQ(value(on, 1, "CL", 2), 3);   // one product group
    EXPECT_DOUBLE_EQ(value(QDate(2024, 6, 1), 1, "op"), 10 * 10 + 5 * 7 + 2 * 5);   // stock at the start of the day, rate of the day
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ValuationTest, OpeningValueOfTheYearAndTheProgressBar)
{
    year();
    opening(9, 4, 2.5);   // not in the product master: still part of the opening value
    int maximum = -1, last = 0, steps = 0;
    bool finished = false;
    StockProgress pg{[&](int m) { maximum = m; }, [&](int v) { last = v; ++steps; }, [&] { finished = true; }};
    EXPECT_DOUBLE_EQ(value(QDate(2024, 4, 1), 3, "OP", 0, &pg), 10 * 8 + 5 * 7 + 4 * 2.5);
    EXPECT_EQ(maximum, -1);   // one sum over the opening stock; the bar is not touched
    EXPECT_FALSE(finished);

    value(QDate(2024, 4, 1), 3, "CL", 0, &pg);
    EXPECT_EQ(maximum, 6);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(steps, 6);
    EXPECT_TRUE(finished);
}

TEST_F(ValuationTest, AFailedStockFigureStopsTheValuation)
{
    year();
    trn->Execute(QStringLiteral("ALTER TABLE SF1 RENAME TO SF1Gone"));
    bool finished = false;
    StockProgress pg{nullptr, nullptr, [&] { finished = true; }};
    EXPECT_THROW(value(QDate(2024, 6, 30), 1, "CL", 0, &pg), db::Error);
    EXPECT_TRUE(finished);   // the bar is hidden again
}

TEST_F(ValuationTest, MethodRates)
{
    product(1, "A");
    bill(QDate(2024, 6, 1), 170, 1, 1, 10);
    bill(QDate(2024, 6, 1), 170, 1, 1, 11);   // same date, larger SPId wins
    bill(QDate(2024, 6, 5), 170, 1, 1, 12);
    bill(QDate(2024, 6, 6), 1, 1, 1, 13);     // another document id
    rate(1, "1", 0, QDate(2024, 4, 1), 9, 14);
    rate(1, "2", 7, QDate(2024, 5, 1), 1, 1);
    order(QDate(2024, 5, 5), 1, 1, 100);
    order(QDate(2024, 6, 20), 1, 1, 110);
    order(QDate(2024, 7, 20), 1, 1, 120);
    struct Case { QDate date; const char* list; const char* method; const char* side; double want; };
    const std::vector<Case> cases = {
        {QDate(2024, 6, 5), "170", "TNS", "Pur", 12},   // a document of the date itself counts
        {QDate(2024, 6, 4), "170", "Tns", "Pur", 11},
        {QDate(2024, 6, 30), "170, 1", " tns ", "Pur", 13},
        {QDate(2024, 5, 30), "170", "TNS", "Pur", 0},
        {QDate(2024, 6, 30), "170", "MST", "Pur", 9},
        {QDate(2024, 6, 30), "", "mst", "Sal", 14},
        {QDate(2024, 6, 30), "", "MST", "pur", 0},      // the side is exact
        {QDate(2024, 6, 30), "1", "PO", "", 110},       // the latest order up to the date
        {QDate(2024, 5, 10), "1", "po", "", 100},
        {QDate(2024, 5, 1), "1", "PO", "", 0},
    };
    for (const Case& c : cases) {
        // The master rate is read on the masters connection, the others on the year file.
        db::Connection& cn = QString::fromLatin1(c.method).trimmed().toUpper() == QLatin1String("MST") ? *mst : *trn;
        EXPECT_DOUBLE_EQ(GetMethodRate(cn, c.date, 1, QString::fromLatin1(c.list), QString::fromLatin1(c.method),
                                       QString::fromLatin1(c.side)), c.want)
            << c.method << " " << c.side << " " << c.date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(GetMethodRate(*trn, QDate(2024, 6, 30), 1, QStringLiteral("170"), QStringLiteral("LIFO"), QStringLiteral("Pur")), 0.0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Enter parameters properly."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Validation Message"));
}

TEST_F(ValuationTest, RevisedRates)
{
    // A purchase document of another kind (1), which keeps its duty rate on
    // the line and its tax rate on the bill.
    const long sp = bill(QDate(2024, 6, 1), 1, 1, 10, 100);
    trn->Execute(QStringLiteral("UPDATE SPDet SET Disc1Rate = 10, ExRate = 16 WHERE SPId = ?"), {n(sp)});
    trn->Execute(QStringLiteral("UPDATE SP SET STaxRate = 4 WHERE SPId = ?"), {n(sp)});
    // 90 after the discount, 104.4 with the duty, 108.576 with the tax.
    EXPECT_NEAR(GetRevisedRate(*trn, QDate(2024, 6, 30), 1, QStringLiteral("1,170"), 0), 108.576, 1e-9);
    EXPECT_NEAR(GetRevisedRate(*trn, QDate(2024, 1, 1), 1, QString(), sp), 108.576, 1e-9);
    EXPECT_EQ(GetRevisedRate(*trn, QDate(2024, 5, 30), 1, QStringLiteral("1"), 0), 0.0);

    trn->Execute(QStringLiteral("UPDATE SPDet SET Disc1Val = 100, ExVal = 144 WHERE SPId = ?"), {n(sp)});
    // (1000 - 100 + 144) x 1.04 / 10
    EXPECT_NEAR(GetRevisedRateByVal(*trn, QDate(2024, 6, 30), 1, QStringLiteral("1"), 0), 108.576, 1e-9);
    EXPECT_TRUE(boxes.Shown().empty());
    trn->Execute(QStringLiteral("UPDATE SPDet SET Qty = 0 WHERE SPId = ?"), {n(sp)});
    EXPECT_EQ(GetRevisedRateByVal(*trn, QDate(2024, 6, 30), 1, QStringLiteral("1"), 0), 0.0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("Geting revised rate Division by zero")));

    trn->Execute(QStringLiteral("DROP TABLE SPDet"));
    EXPECT_EQ(GetRevisedRate(*trn, QDate(2024, 6, 30), 1, QStringLiteral("1"), 0), 0.0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Shown()[1].text.startsWith(QStringLiteral("Get revised rate ")));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.Shown()[1].icon(), vb::Exclamation);
}

TEST_F(ValuationTest, ProductUnitAndPackingLookUps)
{
    product(1, "Steel Rod  ", 0, "sr-10");
    product(2, "Angle", 0, "AN-1");
    product(3, "Angle", 0, "X", 2);   // another company
    mst->Execute(QStringLiteral("UPDATE PrdMst SET PrdUnit1Id = 4 WHERE PrdId = 2"));
    mst->Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (4, 'Kilogram', 'Kg'), (5, 'Number', ' Nos')"));
    mst->Execute(QStringLiteral("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'Bundle'), (2, 'Box ')"));
    EXPECT_EQ(GetPrdIdByCode(*mst, 1, QStringLiteral("  SR-10 ")), 1);
    EXPECT_EQ(GetPrdIdByCode(*mst, 1, QStringLiteral("x")), 0);
    EXPECT_EQ(GetPrdIdByName(*mst, 1, QStringLiteral("steel rod")), 1);
    EXPECT_EQ(GetPrdIdByName(*mst, 2, QStringLiteral("ANGLE")), 3);
    EXPECT_EQ(GetPrdCode(*mst, 2), QStringLiteral("AN-1"));
    EXPECT_EQ(GetPrdName(*mst, 9), QString());
    EXPECT_EQ(GetPrdUnitId(*mst, 2), 4);
    const auto prds = GetPrdList(*mst, 1);
    ASSERT_EQ(prds.size(), 2u);
    EXPECT_EQ(prds[0].text, QStringLiteral("Angle"));
    EXPECT_EQ(prds[0].id, 2);
    EXPECT_EQ(GetUnitSName(*mst, 4), QStringLiteral("Kg"));
    EXPECT_EQ(GetUnitIdByName(*mst, QStringLiteral("nos")), 5);
    EXPECT_EQ(GetUnitList(*mst).size(), 2u);
    EXPECT_EQ(GetPackType(*mst, 2), QStringLiteral("Box "));
    EXPECT_EQ(GetPackIdByName(*mst, QStringLiteral(" BOX")), 2);
    const auto packs = GetPackList(*mst);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].text, QStringLiteral("Box "));
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
