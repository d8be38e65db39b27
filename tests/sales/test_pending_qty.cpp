// The pending quantity of a base document over the company's year files,
// and the stored document net amount routine.
#include "StockFixture.h"
#include "sales/BillLookup.h"
#include "sales/LinkSteps.h"

#include <QFile>

namespace {

class PendingQty : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        Ctx().strSysDb = file(QStringLiteral("KVSYSDB.MDB"));
        Ctx().cnSysDb = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
        Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES "
                                              "(1, 1, '2024-04-01', '2025-03-31', 'T1_1.sdb'), (2, 1, '2025-04-01', '2026-03-31', 'T1_2.sdb')"));
        next = db::OpenDatabase(file(QStringLiteral("T1_2.sdb")), db::DbKind::Year);
        // Challan DC 7 of 1 May 2024 (base key 100, year 1) offers 100 of product 5 to party 41.
        base(*trn, 1);
        trn->Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty) VALUES (1, 1, 5, 60), (1, 2, 5, 40), (1, 3, 6, 9)"));
    }
    static void base(db::Connection& cn, long id)
    {
        cn.Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                                  "VALUES (?, 1, 1, 3, '1', 100, 164, ' dc ', 7, '2024-05-01', 41)"),
                   {static_cast<long long>(id)});
    }
    // A document consuming qty of a product from the base on a date.
    static void consume(db::Connection& cn, long doc, const char* date, long prd, double qty)
    {
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, TrnId, DocType, DocDate) VALUES (?, ?, '1', ?)"),
                   {static_cast<long long>(doc), static_cast<long long>(doc), date});
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (?, ?, 3, ' 1', 100)"),
                   {static_cast<long long>(doc), static_cast<long long>(doc)});
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, ?, ?, ?)"),
                   {static_cast<long long>(doc), static_cast<long long>(doc), static_cast<long long>(prd), qty});
    }
    double pending(long prd = 5, const QString& prefix = QStringLiteral("DC"), const QDate& date = QDate(2024, 5, 1))
    {
        return sales::GetPendQty(3, 1, 1, QStringLiteral("1"), 164, prefix, 7, date, 41, prd);
    }
    db::ConnPtr next;
};

} // namespace

TEST_F(PendingQty, OrderedLessConsumedOverTheYearsThatHoldTheBase)
{
    EXPECT_EQ(pending(), 100);
    consume(*trn, 201, "2024-06-01", 5, 30);
    consume(*trn, 202, "2024-07-01", 5, 50);
    consume(*trn, 203, "2024-04-20", 5, 10);   // dated before the base: not counted
    consume(*trn, 204, "2024-07-01", 6, 4);    // another product
    consume(*trn, 205, "2024-05-01", 6, 2);    // on the base's own day: counted
    EXPECT_EQ(pending(), 20);
    EXPECT_EQ(pending(6), 3);
    // The prefix is compared trimmed in any case; a later base date does not find it.
    EXPECT_EQ(pending(5, QStringLiteral(" dc")), 20);
    EXPECT_EQ(pending(5, QStringLiteral("DC"), QDate(2024, 4, 30)), 0);

    // Next year's consumption counts once that year's file holds the base's row.
    consume(*next, 301, "2025-05-01", 5, 20);
    EXPECT_EQ(pending(), 20);
    base(*next, 1);
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PendingQty, AYearFileThatCannotBeReadIsNamedAndLeftOut)
{
    consume(*trn, 201, "2024-06-01", 5, 30);
    next.reset();
    QFile::remove(file(QStringLiteral("T1_2.sdb")));
    EXPECT_EQ(pending(), 70);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The year file T1_2.sdb (01-04-2025 - 31-03-2026) could not be read")))
        << boxes.Last()->text.toStdString();
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Pending quantity"));
}

TEST_F(PendingQty, TheStoredDocumentNetAmountIsZeroAndAClosedConnectionIsReported)
{
    const long sp = bill(QDate(2024, 5, 5), 165, 1, 3, 100);
    line(sp, 2, 1, 10);
    line(sp, 3, 1, 10);
    EXPECT_EQ(CalcDocNetAmt(sp, trn.get()), 0.0);
    EXPECT_EQ(CalcDocNetAmt(999, trn.get()), 0.0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(CalcDocNetAmt(sp, nullptr), 0.0);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Calculate Net Amount3704 ")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Information Message"));
}
