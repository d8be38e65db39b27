// Delete Data against another instance's saves: the masters' scopes see a
// save landing in another year while they check it, and the cash scope
// takes a purchase bill's TDS journal with the bill.
#include "maintenance/DeleteData.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleFixture.h"

#include <QThread>
#include <thread>

using namespace sales;

namespace {

class DeleteDataInstances : public SaleTest {};

TEST_F(DeleteDataInstances, ASaveCommittedInAnotherYearWhileTheMastersAreCheckedIsSeen)
{
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')"),
                           {Ctx().OldToDt.addDays(1), Ctx().OldToDt.addYears(1)});
    // The other instance, working in the next year, is inside its save.
    auto other = db::OpenDatabase(file(QStringLiteral("T1_2.sdb")), db::DbKind::Year);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 2, 41, 100)"));
    std::thread commit([&] {
        QThread::msleep(300);
        other->CommitTrans();
    });
    const bool deleted = deldat::DeleteData(deldat::Scope::AccountsAndTrn, {});
    commit.join();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("holds transactions (OpBal)")));
    EXPECT_EQ(mst().Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId = 41")).Field(0).toInt(), 1);
    // No lock of the other year is left behind.
    other->Execute(QStringLiteral("DELETE FROM OpBal"));
    EXPECT_TRUE(deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}));
}

TEST_F(DeleteDataInstances, TheCashScopeDeletesAPurchaseBillsTDSJournalWithTheBill)
{
    SaleDoc d = Bill(kCash, {{kSoap, 10, 1133}}, QStringLiteral("P"), 1);
    purchase::TDSBlock tds;
    tds.f[0] = QStringLiteral("2");
    tds.f[1] = QStringLiteral("226.60");
    const SaleSaveOutcome o = purchase::SavePurchase(SharedTradeConnections(), d, purchase::Layout::Full, tds);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    const purchase::TDSJournalIds journal = purchase::ReadTDSJournal(trn(), o.spId);
    ASSERT_GT(journal.file1Id, 0);
    ASSERT_EQ(Num(QStringLiteral("SELECT SUM(Amt) FROM File2 WHERE ActId = 29")), 226.60);
    // A credit purchase's journal stays.
    const SaleSaveOutcome credit = purchase::SavePurchase(SharedTradeConnections(), Bill(kMohan, {{kSoap, 1, 500}}, QStringLiteral("P"), 2),
                                                          purchase::Layout::Full, tds);
    ASSERT_EQ(credit.status, SaleSaveStatus::Saved);

    deldat::CashKinds k;
    k.purchase = true;
    ASSERT_TRUE(deldat::DeleteData(deldat::Scope::Cash, k));
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ?"), {o.spId}), 0);
    EXPECT_EQ(Count("SP1", QStringLiteral("SPId = ?"), {o.spId}), 0);
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ?"), {journal.file1Id}), 0);
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ?"), {journal.file1Id}), 0);
    EXPECT_EQ(Count("System", QStringLiteral("SystemId = ?"), {journal.systemId}), 0);
    // Account 29 keeps the credit bill's TDS alone.
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(Amt) FROM File2 WHERE ActId = 29")), 226.60);
    EXPECT_GT(purchase::ReadTDSJournal(trn(), credit.spId).file1Id, 0);
}

} // namespace
