// Last values of a product, the previous-year look-ups, bill-wise
// renumbering and the sales value of a period.
#include "StockFixture.h"
#include "common/LibFun01Prd.h"
#include "common/QAUtil01Prev.h"

#include <QFile>

namespace {

class LastValuesTest : public StockTest {
protected:
    // Passes the product as 1 and the two ids after the document type as 1; the date only matters
    // to the mode 3 cases, which read the rows of one day.
    double last(long docId, long mode, long kind, const QDate& date = QDate())
    {
        return GetLastPrdVal(*trn, 1, docId, 1, 1, mode, kind, date);
    }
    // The system database with this year (T1_1.sdb) and the year before it.
    void years(const char* prevFile = "T1_0.sdb")
    {
        Ctx().cnSysDb = db::OpenDatabase(file(QStringLiteral("KVSYSDB.MDB")), db::DbKind::System);
        Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES "
                                              "(1, 1, '2024-04-01', '2025-03-31', 'T1_1.sdb'), (2, 1, '2023-04-01', '2024-03-31', ?), "
                                              "(3, 2, '2022-04-01', '2023-03-31', 'T2_3.sdb')"),
                               {prevFile});
    }
};

TEST_F(LastValuesTest, LatestEarliestAndDayRows)
{
    // Bills a and b and a third bill on b's date carry the wanted values; the three 999 bills each
    // differ from them in only the document type, the product or the year, so a filter that lets
    // one through shows up as 999.
    const long a = bill(QDate(2024, 5, 5), 170, 1, 3, 100);
    const long b = bill(QDate(2024, 6, 20), 170, 1, 4, 110);
    bill(QDate(2024, 6, 20), 170, 1, 5, 111);           // same date, larger key: comes second
    bill(QDate(2024, 7, 1), 165, 1, 9, 999);            // another document type
    bill(QDate(2024, 8, 1), 170, 2, 9, 999);            // another product
    bill(QDate(2024, 8, 1), 170, 1, 9, 999, 0, 1, 2);   // another year
    // Each bill gets different extra fields: b gets PrdExt5 '2AB' and ExRate 16, and a gets '37'
    // and ExPUnit 4. A result therefore shows which bill it was read from.
    trn->Execute(QStringLiteral("UPDATE SPDet SET PrdExt5 = '2AB', ExRate = 16, Disc1Rate = 5 WHERE SPId = ?"), {n(b)});
    trn->Execute(QStringLiteral("UPDATE SPDet SET PrdExt5 = '37', ExPUnit = 4 WHERE SPId = ?"), {n(a)});
    struct Case { long mode, kind; QDate date; double want; };
    // Mode 1 reads the latest bill, b's 110 and not the 111 of the other bill on that date, and
    // mode 2 reads the earliest, a's 100. Mode 3 reads only the given day, so 21 June gives 0, and
    // mode 4 gives 0. In modes 1 and 2, kind 11 gives the leading number of PrdExt5 ('2AB' as 2,
    // '37' as 37).
    const std::vector<Case> cases = {
        {1, 2, {}, 110}, {2, 2, {}, 100}, {1, 1, {}, 4}, {1, 4, {}, 5},
        {3, 2, QDate(2024, 6, 20), 110}, {3, 2, QDate(2024, 6, 21), 0},
        {1, 11, {}, 2}, {2, 11, {}, 37}, {3, 11, QDate(2024, 5, 5), 3},
        {1, 18, {}, 16}, {2, 18, {}, 0}, {2, 19, {}, 0}, {1, 12, {}, 0}, {4, 2, {}, 0},
    };
    // Each case prints its mode and kind on failure. None of these look-ups may raise a message
    // box.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(last(170, c.mode, c.kind, c.date), c.want) << "mode " << c.mode << " kind " << c.kind;
    EXPECT_TRUE(boxes.Shown().empty());

    // With b's Rate set to Null, the latest-rate look-up returns 0 and shows one box tagged with
    // its routine. It does not fall back to the other bills' rates.
    trn->Execute(QStringLiteral("UPDATE SPDet SET Rate = NULL WHERE SPId = ?"), {n(b)});
    EXPECT_EQ(last(170, 1, 2), 0.0);   // a Null field: one box and 0
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Fun 01/18) ")));
}

TEST_F(LastValuesTest, OrdersAndOpeningStock)
{
    // Kind 20 reads orders. It gives 0 before any order exists and then 110 from the latest order
    // of document 1. The purchase order under document 2 gives its own 500, and mode 2 gives 0
    // even with orders present.
    EXPECT_EQ(last(1, 1, 20), 0.0);
    order(QDate(2024, 5, 5), 1, 1, 100);
    order(QDate(2024, 6, 20), 1, 1, 110);
    order(QDate(2024, 6, 20), 2, 1, 500);   // a purchase order
    EXPECT_DOUBLE_EQ(last(1, 1, 20), 110);
    EXPECT_DOUBLE_EQ(last(2, 1, 20), 500);
    EXPECT_EQ(last(1, 2, 20), 0.0);

    // An opening-stock row of document 99 answers kinds 11 and 18. The leading number of TaxType
    // '4 VAT' gives 4, and TaxRate gives 12.5.
    trn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, TaxType, TaxRate) VALUES (1, 1, 99, 1, 5, '4 VAT', 12.5)"));
    EXPECT_DOUBLE_EQ(last(99, 1, 11), 4);
    EXPECT_DOUBLE_EQ(last(99, 1, 18), 12.5);
}

TEST_F(LastValuesTest, PartySalesmanAndDocumentListFilters)
{
    // The argument after the rate is the party, so a goes to party 7 and b and c to party 8. b
    // then gets salesman 7, which lets kind 13 show that it filters by salesman.
    const long a = bill(QDate(2024, 5, 5), 165, 1, 1, 50, 7);
    const long b = bill(QDate(2024, 6, 5), 165, 1, 1, 60, 8);
    const long c = bill(QDate(2024, 7, 5), 161, 1, 1, 70, 8);
    trn->Execute(QStringLiteral("UPDATE SP SET SManId = 7 WHERE SPId = ?"), {n(b)});
    // SalRate, SalesRate and SubRate are multiples of each bill's key, so a result names its bill;
    // MRPRate is 5 on all three.
    trn->Execute(QStringLiteral("UPDATE SPDet SET SalRate = SPId * 10, SalesRate = SPId * 100, SubRate = SPId, MRPRate = 5 WHERE SPId IN (?, ?, ?)"),
                 {n(a), n(b), n(c)});
    // The list of document types is used when docId is 0. Kind 12 with flag 0 reads SalRate and
    // gives c * 10 from the latest bill of both types. With flag 1 it reads SalesRate and gives b
    // * 100 from the latest 165 bill.
    auto ex = [&](long docId, int mode, long kind, long party, const char* list, int flag) {
        return GetLastPrdValEx(*trn, 1, docId, 1, 1, mode, kind, party, QString::fromLatin1(list), flag);
    };
    EXPECT_DOUBLE_EQ(ex(165, 1, 2, 7, "", 0), 50);
    EXPECT_DOUBLE_EQ(ex(165, 1, 2, 0, "", 0), 60);
    EXPECT_DOUBLE_EQ(ex(165, 1, 13, 7, "", 0), b);        // salesman 7, not party 7
    EXPECT_DOUBLE_EQ(ex(0, 1, 12, 0, "161, 165", 0), c * 10);
    EXPECT_DOUBLE_EQ(ex(0, 1, 12, 0, "165", 1), b * 100);
    // Kind 8 gives the MRP of 5 with a party and in mode 2 alike, while mode 2 of kind 2 and any
    // use of kind 3 give 0.
    EXPECT_DOUBLE_EQ(ex(165, 1, 8, 7, "", 0), 5);
    EXPECT_DOUBLE_EQ(ex(165, 2, 8, 0, "", 0), 5);
    EXPECT_EQ(ex(165, 2, 2, 0, "", 0), 0.0);
    EXPECT_EQ(ex(165, 1, 3, 0, "", 0), 0.0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LastValuesTest, SalesRateFallsBackToThePreviousYear)
{
    // The previous year's file holds a 165 sale of product 1 with SalRate 44 dated before this
    // year, and the current year has no bill yet.
    years();
    {
        // The inner block ends the test's own connection to the previous year's file before the
        // look-ups open it.
        db::ConnPtr prev = db::OpenDatabase(file(QStringLiteral("T1_0.sdb")), db::DbKind::Year);
        prev->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate) VALUES (1, 1, 2, 165, '2024-02-01')"));
        prev->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate, SalRate) VALUES (1, 1, 1, 40, 44)"));
    }
    auto ex = [&](long prd, int flag, long party = 0) {
        return GetLastPrdValEx(*trn, prd, 165, 1, 1, 1, 12, party, QString(), flag);
    };
    EXPECT_DOUBLE_EQ(ex(1, 0), 44);
    EXPECT_EQ(ex(1, 1), 0.0);        // only the SalRate falls back
    EXPECT_EQ(ex(1, 0, 7), 0.0);     // not with a party
    bill(QDate(2024, 5, 1), 165, 1, 1, 50);
    trn->Execute(QStringLiteral("UPDATE SPDet SET SalRate = 55"));
    EXPECT_DOUBLE_EQ(ex(1, 0), 55);  // the current year first
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LastValuesTest, PreviousYearLookUps)
{
    years();
    db::Connection& sys = *Ctx().cnSysDb;
    // PrevYearExists finds a year of the same company that ends the day before the given date. For
    // 1 April 2024, company 1's year ends on 31 March 2024. For 1 April 2023, only NewId 2 has a
    // year ending on 31 March 2023.
    EXPECT_TRUE(PrevYearExists(QDate(2024, 4, 1), 1, 0, sys));
    EXPECT_FALSE(PrevYearExists(QDate(2024, 4, 2), 1, 0, sys));
    EXPECT_FALSE(PrevYearExists(QDate(2023, 4, 1), 1, 0, sys));   // another company's year
    EXPECT_EQ(OpenPrevYearConn(QDate(2024, 4, 2), 1, 0, sys), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());

    // The year is known but its file is not there: no connection, and no file made.
    EXPECT_EQ(OpenPrevYearConn(QDate(2024, 4, 1), 1, 0, sys), nullptr);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("T1_0.sdb"))));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Util-01/19 Last connection) ")));

    // Opening T1_0.sdb as a year database creates the file, and after that the same look-up
    // returns a connection.
    db::OpenDatabase(file(QStringLiteral("T1_0.sdb")), db::DbKind::Year);
    EXPECT_NE(OpenPrevYearConn(QDate(2024, 4, 1), 1, 0, sys), nullptr);

    // A file name that leaves the program folder is refused.
    sys.Execute(QStringLiteral("UPDATE OldMst SET DbName = '../T1_0.sdb' WHERE OldId = 2"));
    EXPECT_EQ(OpenPrevYearConn(QDate(2024, 4, 1), 1, 0, sys), nullptr);

    // Without OldMst the check fails. PrevYearExists then answers false and shows one box with its
    // own tag, and the earlier boxes are cleared so only this one is counted.
    sys.Execute(QStringLiteral("DROP TABLE OldMst"));
    boxes.Clear();
    EXPECT_FALSE(PrevYearExists(QDate(2024, 4, 1), 1, 0, sys));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("(Util-01/20 Check Last Year) ")));
}

TEST_F(LastValuesTest, RenumberBillDocMovesBothTablesTogether)
{
    // Each table gets six rows. Two match prefix A, number 5, type 165 and both ids, and the other
    // four each change one of number, type, OldId or NewId. Only the two matching rows may move,
    // so 3 of the 5 rows at A 5 stay.
    auto row = [&](const char* table, int newId, int oldId, int docId, const char* pref, long no) {
        trn->Execute(QStringLiteral("INSERT INTO %1 (NewID, OldId, DocId, DocPref, DocNo) VALUES (?, ?, ?, ?, ?)").arg(QLatin1String(table)),
                     {newId, oldId, docId, pref, n(no)});
    };
    for (const char* t : {"AgA1", "AgA2"}) {
        row(t, 1, 1, 165, "A", 5);
        row(t, 1, 1, 165, "A", 5);
        row(t, 1, 1, 165, "A", 6);
        row(t, 1, 1, 161, "A", 5);
        row(t, 1, 2, 165, "A", 5);
        row(t, 2, 1, 165, "A", 5);
    }
    auto count = [&](const char* table, const char* pref, long no) {
        return trn->Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DocPref = ? AND DocNo = ?").arg(QLatin1String(table)),
                          {pref, n(no)}).Field(0).toInt();
    };
    RenumberBillDoc(*trn, QStringLiteral("A"), 5, QStringLiteral("B"), 7, 165, 1, 1);
    for (const char* t : {"AgA1", "AgA2"}) {
        EXPECT_EQ(count(t, "B", 7), 2) << t;
        EXPECT_EQ(count(t, "A", 5), 3) << t;
        EXPECT_EQ(count(t, "A", 6), 1) << t;
    }

    // The second table fails: the first keeps its numbers.
    trn->Execute(QStringLiteral("CREATE TRIGGER noAgA2 BEFORE UPDATE ON AgA2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(RenumberBillDoc(*trn, QStringLiteral("B"), 7, QStringLiteral("C"), 8, 165, 1, 1), db::Error);
    EXPECT_EQ(count("AgA1", "B", 7), 2);
    EXPECT_EQ(count("AgA1", "C", 8), 0);
    EXPECT_FALSE(trn->InTrans());
}

TEST_F(LastValuesTest, SalesValueOfAPeriod)
{
    // Both ends of the period are included. The bills of type 165 in May come to 2 x 10 + 1 x 5 +
    // the added line's 3 x 1 = 28, and party 7 (the first argument) keeps only the first bill's
    // 20.
    bill(QDate(2024, 5, 1), 165, 1, 2, 10, 7);
    const long sp = bill(QDate(2024, 5, 31), 165, 2, 1, 5, 8);
    line(sp, 3, 3, 1);
    bill(QDate(2024, 6, 1), 165, 1, 100, 1, 7);   // after the period
    bill(QDate(2024, 5, 10), 161, 1, 100, 1, 7);  // another document
    EXPECT_DOUBLE_EQ(GetSalesValue(0, QDate(2024, 5, 1), QDate(2024, 5, 31), *trn, 1, 1), 28);
    EXPECT_DOUBLE_EQ(GetSalesValue(7, QDate(2024, 5, 1), QDate(2024, 5, 31), *trn, 1, 1), 20);
    EXPECT_EQ(GetSalesValue(0, QDate(2024, 7, 1), QDate(2024, 7, 31), *trn, 1, 1), 0.0);
}

} // namespace
