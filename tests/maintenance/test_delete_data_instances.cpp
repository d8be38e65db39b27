// Delete Data against another instance's saves: the masters' scopes see a
// save landing in another year while they check it; the cash scope deletes
// only what is still cash when it deletes, and takes a purchase bill's TDS
// journal with the bill.
#include "maintenance/DeleteData.h"
#include "maintenance/DeleteDataCases.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"

#include <QThread>
#include <thread>

using namespace sales;

namespace {

class DeleteDataInstances : public SaleTest {};

TEST_F(DeleteDataInstances, ASaveCommittedInAnotherYearWhileTheMastersAreCheckedIsSeen)
{
    const db::ConnPtr other = ExpectTheMastersDeletionSeesASaveInTheNextYear(file(QStringLiteral("T1_2.sdb")), boxes, mst());
    // No lock of the other year is left behind.
    other->Execute(QStringLiteral("DELETE FROM OpBal"));
    EXPECT_TRUE(deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}));
}

// A writer of several years' files takes them in year order, as the
// masters' scopes do: one holding this year and about to take the next
// meets a deletion of the masters, which waits for it; both land.
TEST_F(DeleteDataInstances, TheMastersScopeTakesTheYearsInYearOrderAndMeetsAnotherWriterOfThem)
{
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')"),
                           {Ctx().OldToDt.addDays(1), Ctx().OldToDt.addYears(1)});
    auto nextYear = db::OpenDatabase(file(QStringLiteral("T1_2.sdb")), db::DbKind::Year);
    auto thisYear = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    thisYear->BeginTrans();
    QString otherError;
    std::thread other([&] {
        QThread::msleep(400);   // the deletion is waiting for a lock by now
        try {
            nextYear->BeginTrans();
            nextYear->CommitTrans();
            thisYear->CommitTrans();
        } catch (const db::Error& e) {
            otherError = e.message();
            while (nextYear->InTrans()) nextYear->RollbackTrans();
            thisYear->RollbackTrans();
        }
    });
    const bool deleted = deldat::DeleteData(deldat::Scope::AccountsAndTrn, {});
    other.join();
    EXPECT_EQ(otherError, QString());
    EXPECT_TRUE(deleted) << boxes.Last()->text.toStdString();
    EXPECT_EQ(mst().Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId > 30")).Field(0).toInt(), 0);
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

// While the person reads one of the run's messages (after it has listed
// what it deletes, before it deletes), another instance makes the cash sale
// a credit sale to Ravi and moves the cash receipt to the bank. Neither is
// deleted, and the closing message counts them.
TEST_F(DeleteDataInstances, WhatIsNoLongerCashWhenItIsDeletedStays)
{
    const SaleSaveOutcome sale = Save(Bill(kCash, {{kSoap, 2, 50, 10}}, QStringLiteral("C"), 1));
    ASSERT_EQ(sale.status, SaleSaveStatus::Saved);
    vchr::Protocol rp;
    rp.docId = vchr::kReceipt;
    rp.headerBillWise = false;
    vchr::Voucher rcpt;
    rcpt.docId = vchr::kReceipt;
    rcpt.docPref = QStringLiteral("R");
    rcpt.docNo = 1;
    rcpt.date = day(8);
    rcpt.actId = kCash;
    rcpt.grpId = 2;
    rcpt.actEffect = QStringLiteral("1");
    rcpt.lines.push_back({kRavi, 0, 500});
    rcpt.amount = 500;
    const vchr::SaveOutcome r = vchr::SaveVoucher(cn, rp, rcpt, {}, {}, vchr::AcceptProposal);
    ASSERT_EQ(r.status, vchr::SaveStatus::Saved);
    // A second cash receipt that stays cash, and a challan of the cash group
    // a bill was made from: the run refuses it with a message.
    rcpt.docNo = 2;
    rcpt.amount = rcpt.lines[0].amt = 70;
    const vchr::SaveOutcome kept = vchr::SaveVoucher(cn, rp, rcpt, {}, {}, vchr::AcceptProposal);
    ASSERT_EQ(kept.status, vchr::SaveStatus::Saved);
    trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id) VALUES (1, 1, ?, 'D', 1, ?, ?, 2)"),
                  {trade::kDeliveryChallan, day(3), kCash});
    const long long dc = trn().LastInsertRowId();
    trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id, DCGRN) "
                                 "VALUES (1, 1, ?, 'S', 9, ?, ?, 4, ?)"),
                  {trade::kSalesInvoice, day(4), kRavi, dc});

    // The other instance, on connections of its own.
    const WorkContext& c = Ctx();
    const TradeConnections other{db::OpenDatabase(c.strMstDb, db::DbKind::Masters), db::OpenDatabase(c.strTrnDb, db::DbKind::Year),
                                 db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet)};
    bool changed = false;
    boxes.ShowReal(true);
    msgbox::SetPresenter([&](const QString& text, int style, const QString&) {
        if (!changed && text.startsWith(QStringLiteral("Can't Delete DC"))) {
            changed = true;
            SaleDoc credit = Bill(kRavi, {{kSoap, 2, 50, 10}}, QStringLiteral("C"), 1);
            credit.SPId = sale.spId;
            EXPECT_EQ(SaveSale(other, credit, Rules(), vchr::AcceptProposal).status, SaleSaveStatus::Saved);
            vchr::Voucher bank = rcpt;
            bank.file1Id = r.file1Id;
            bank.docNo = 1;
            bank.actId = kBank;
            bank.grpId = 3;
            bank.amount = bank.lines[0].amt = 500;
            EXPECT_EQ(vchr::SaveVoucher({other.mst, other.trn}, rp, bank, vchr::AsRead{kCash, QStringLiteral("1"), 500}, {},
                                        vchr::AcceptProposal)
                          .status,
                      vchr::SaveStatus::Saved);
        }
        return DefaultAnswer(style);
    });
    struct Restore {
        msgbox::Script& b;
        ~Restore()
        {
            b.ShowReal(false);
            msgbox::SetPresenter(nullptr);
        }
    } restore{boxes};

    deldat::CashKinds k;
    k.sale = k.receipt = k.dc = true;
    ASSERT_TRUE(deldat::DeleteData(deldat::Scope::Cash, k));
    ASSERT_TRUE(changed);
    // The credit sale with everything it made, the receipt at the bank.
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ? AND Act1Id = ?"), {sale.spId, kRavi}), 1);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {sale.spId}), 1);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sale.spId}), 1);
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlFrTrnId = ? AND EngnId IN (1, 2)"), {sale.spId}), 2);
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ? AND ActId = ? AND GrpId = 3"), {r.file1Id, kBank}), 1);
    // What was still cash went.
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ?"), {kept.file1Id}), 0);
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ?"), {dc}), 1);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Deleted sucessfully complete data.\rVouchers deleted: 1; documents deleted: 0; skipped: 1.\r"
                                                 "Not deleted, because they are no longer cash transactions (changed in another "
                                                 "window or by another user meanwhile): 2."));
}

} // namespace
