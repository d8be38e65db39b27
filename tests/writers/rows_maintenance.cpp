// The year-end writers and Delete Data: a year generated, the next year's
// balances updated, the masters or the cash transactions deleted, each
// with another instance acting while they run (a second connection, a
// second run holding the generation lock).
#include "writers/InFixture.h"
#include "writers/WriterTable.h"

#include "finalaccounts/FinalBuild.h"
#include "maintenance/DeleteData.h"
#include "maintenance/DeleteDataCases.h"
#include "maintenance/YearEndFixture.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"

#include <QDir>
#include <QThread>
#include <thread>

namespace {

const QString kBusy = QStringLiteral("Another financial year is being generated, the next year's balances are being updated, or accounts "
                                     "or products are being deleted (in this or another instance of the program). Wait until that has "
                                     "ended, then try again.");

// What the other instance deletes, and the moment: after the carry has read
// the accounts (its progress has begun) or the products.
struct MasterGone {
    const char* progressAfter;   // the generation's line after which it acts
    const char* sql;
    const char* named;
};
const MasterGone kAccountGone{"Account Balance Updated.", "DELETE FROM ActMst WHERE ActId IN (41, 44)", "name 2 accounts deleted meanwhile"};
const MasterGone kProductGone{"Product Stock Updated.", "DELETE FROM PrdMst WHERE PrdId = 1", "name 1 product deleted meanwhile"};

struct Years : YearEndTest {
    using YearEndTest::SetUp;
    using YearEndTest::TearDown;

    void generationMasterGone(const MasterGone& g) { expectGenerationStoppedByAMasterGone(g.progressAfter, g.sql, g.named); }

    void generationWhileAnotherRuns()
    {
        const yearend::GenerationHold other;
        ASSERT_TRUE(other.held());
        EXPECT_EQ(generateNext(true, true), yearend::Generated::Refused);
        EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral(" No year has been generated."));
        EXPECT_EQ(years(), 1);
    }

    // The next year is there; a voucher of this year changes what it carries.
    void nextYear()
    {
        ASSERT_EQ(generateNext(true, true), yearend::Generated::Done);
        voucher(F.addDays(30), Bank, "1", 700, Interest);
        boxes.Clear();
    }

    // The other instance deletes a master once the carry has read them (its
    // progress has begun, the next year's file held).
    void updateMasterGone(bool account)
    {
        nextYear();
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (60, 1, 1, 'Unused', 40)"));
        mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdType, PrdUnit1Id) VALUES (9, 1, 'Unused', '1', 7)"));
        const auto balances = openings(*next());
        const auto goods = stock(*next());
        db::ConnPtr other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        yearend::UpdateUi ui;
        bool acted = false;
        ui.bar.start = [&](int) {
            if (acted) return;
            acted = true;
            other->Execute(account ? QStringLiteral("DELETE FROM ActMst WHERE ActId = 60") : QStringLiteral("DELETE FROM PrdMst WHERE PrdId = 9"));
        };
        EXPECT_FALSE(yearend::UpdateNextYear(yearBooks(), account, !account, ui));
        ASSERT_TRUE(acted);
        EXPECT_TRUE(boxes.Last()->text.contains(account ? QStringLiteral("name 1 account deleted meanwhile")
                                                        : QStringLiteral("name 1 product deleted meanwhile")))
            << boxes.Last()->text.toStdString();
        EXPECT_EQ(openings(*next()), balances);
        EXPECT_EQ(stock(*next()), goods);
        // Run again, the update carries what is there.
        boxes.Clear();
        EXPECT_TRUE(yearend::UpdateNextYear(yearBooks(), account, !account));
        EXPECT_EQ(next()->Query(QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE ActId = 60")).Field(0).toInt(), 0);
        EXPECT_EQ(next()->Query(QStringLiteral("SELECT COUNT(*) FROM OpStk WHERE PrdId = 9")).Field(0).toInt(), 0);
    }

    void updateWhileAnotherRuns()
    {
        nextYear();
        const auto before = openings(*next());
        const yearend::GenerationHold other;
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(yearend::UpdateNextYear(yearBooks(), true, true));
        EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral(" Nothing has been updated."));
        EXPECT_EQ(openings(*next()), before);
    }

    // Delete Data of the masters while a year is being generated (the other
    // run holds the lock): refused, nothing deleted.
    void deleteWhileAYearIsGenerated()
    {
        const int before = mst->Query(QStringLiteral("SELECT COUNT(*) FROM ActMst")).Field(0).toInt();
        const yearend::GenerationHold other;
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}));
        EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral("\rNothing has been deleted."));
        EXPECT_EQ(mst->Query(QStringLiteral("SELECT COUNT(*) FROM ActMst")).Field(0).toInt(), before);
    }
};

// Delete Data of the masters while the other instance, inside its save in
// the next year, has a row naming an account not yet committed: the
// deletion waits for it, sees it and deletes nothing.
void deleteMastersMeetsASave()
{
    WithFixture<SaleTest>([](InFixture<SaleTest>& t) {
        ExpectTheMastersDeletionSeesASaveInTheNextYear(t.file(QStringLiteral("T1_2.sdb")), t.boxes, InvoiceData::mst());
    });
}

// The stock values a statement run keeps for the next run's proposal
// (StkSet, the company's settings): two runs that both found no row store
// one row of the year, with the values of the run that stored last, whole.
void stockValuesOfTwoRuns()
{
    WithFixture<SaleTest>([](InFixture<SaleTest>&) {
        db::Connection& mine = *Ctx().cnCompSet;
        auto other = db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet);
        ASSERT_FALSE(finalacc::ReadStkSet(mine, 1, 1).found);
        ASSERT_FALSE(finalacc::ReadStkSet(*other, 1, 1).found);
        finalacc::StoreStkSet(*other, 1, 1, 500, 700, 40);
        finalacc::StoreStkSet(mine, 1, 1, 100, 300);
        db::Recordset rs = mine.Query(QStringLiteral("SELECT COUNT(*), MAX(OpStkVal), MAX(ClStkVal) FROM StkSet WHERE NewId = 1 AND OldId = 1"));
        EXPECT_EQ(rs.Field(0).toInt(), 1);
        EXPECT_EQ(rs.Field(1).toDouble(), 100);
        EXPECT_EQ(rs.Field(2).toDouble(), 300);
    });
}

// Delete Data of cash transactions: while the person reads one of its
// questions (asked before it deletes), the other instance moves a cash
// receipt to the bank. The receipt is no longer cash when the deletion
// runs: it stays, and the closing message counts it.
void deleteCashMeetsAnEdit()
{
    WithFixture<SaleTest>([](InFixture<SaleTest>& t) {
        vchr::Protocol rp;
        rp.docId = vchr::kReceipt;
        rp.headerBillWise = false;
        vchr::Voucher rcpt = t.journal(VoucherTest::kCash, "1", {{VoucherTest::kRavi, 500}}, QStringLiteral("R"), 1, 8);
        rcpt.docId = vchr::kReceipt;
        const vchr::SaveOutcome r = vchr::SaveVoucher(t.cn, rp, rcpt, {}, {}, vchr::AcceptProposal);
        ASSERT_EQ(r.status, vchr::SaveStatus::Saved);
        // A challan of the cash group a bill was made from: the run asks about it first.
        InvoiceData::trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id) "
                                                  "VALUES (1, 1, ?, 'D', 1, ?, 1, 2)"),
                                   {trade::kDeliveryChallan, t.day(3)});
        const long long dc = InvoiceData::trn().LastInsertRowId();
        InvoiceData::trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id, DCGRN) "
                                                  "VALUES (1, 1, ?, 'S', 9, ?, 41, 4, ?)"),
                                   {trade::kSalesInvoice, t.day(4), dc});
        vchr::Connections other = vchr::OpenVoucherConnections();
        bool moved = false;
        t.boxes.ShowReal(true);
        msgbox::SetPresenter([&](const QString& text, int style, const QString&) {
            if (!moved && text.startsWith(QStringLiteral("Can't Delete DC"))) {
                moved = true;
                vchr::Voucher bank = rcpt;
                bank.file1Id = r.file1Id;
                bank.actId = VoucherTest::kBank;
                bank.grpId = 3;
                EXPECT_EQ(vchr::SaveVoucher(other, rp, bank, vchr::AsRead{VoucherTest::kCash, QStringLiteral("1"), 500}, {},
                                            vchr::AcceptProposal)
                              .status,
                          vchr::SaveStatus::Saved);
            }
            return DefaultAnswer(style);
        });
        deldat::CashKinds k;
        k.receipt = k.dc = true;
        const bool deleted = deldat::DeleteData(deldat::Scope::Cash, k);
        t.boxes.ShowReal(false);
        msgbox::SetPresenter(nullptr);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(moved);
        EXPECT_EQ(SaleData::Count("File1", QStringLiteral("File1Id = ? AND ActId = ?"), {r.file1Id, VoucherTest::kBank}), 1);
        EXPECT_TRUE(t.boxes.Last()->text.contains(QStringLiteral("no longer cash transactions"))) << t.boxes.Last()->text.toStdString();
    });
}

void inYears(void (Years::*fn)())
{
    WithFixture<Years>([&](InFixture<Years>& t) { (t.*fn)(); });
}

std::vector<WriterRow> MaintenanceRows()
{
    const QStringList yearEnd{QStringLiteral("maintenance/YearEnd.cpp")};
    const QStringList deleteData{QStringLiteral("maintenance/DeleteData.cpp")};
    return {
        {QStringLiteral("Year generation"), QStringLiteral("an account deleted after the carry read it"), yearEnd,
         [](WriterWorld&) { WithFixture<Years>([](InFixture<Years>& t) { t.generationMasterGone(kAccountGone); }); }},
        {QStringLiteral("Year generation"), QStringLiteral("a product deleted after the carry read it"), yearEnd,
         [](WriterWorld&) { WithFixture<Years>([](InFixture<Years>& t) { t.generationMasterGone(kProductGone); }); }},
        {QStringLiteral("Year generation"), QStringLiteral("another run holding the lock"), yearEnd,
         [](WriterWorld&) { inYears(&Years::generationWhileAnotherRuns); }},
        {QStringLiteral("Update Next Year Balances"), QStringLiteral("an account deleted after the carry read it"), yearEnd,
         [](WriterWorld&) { WithFixture<Years>([](InFixture<Years>& t) { t.updateMasterGone(true); }); }},
        {QStringLiteral("Update Next Year Balances"), QStringLiteral("a product deleted after the carry read it"), yearEnd,
         [](WriterWorld&) { WithFixture<Years>([](InFixture<Years>& t) { t.updateMasterGone(false); }); }},
        {QStringLiteral("Update Next Year Balances"), QStringLiteral("another run holding the lock"), yearEnd,
         [](WriterWorld&) { inYears(&Years::updateWhileAnotherRuns); }},
        {QStringLiteral("Delete Data"), QStringLiteral("a save naming an account committed while it checks"), deleteData,
         [](WriterWorld&) { deleteMastersMeetsASave(); }},
        {QStringLiteral("Delete Data, cash"), QStringLiteral("a cash receipt moved to the bank"), deleteData,
         [](WriterWorld&) { deleteCashMeetsAnEdit(); }},
        {QStringLiteral("Delete Data"), QStringLiteral("a year being generated"), deleteData,
         [](WriterWorld&) { inYears(&Years::deleteWhileAYearIsGenerated); }},
        {QStringLiteral("Statement stock values"), QStringLiteral("another run storing its own"), {QStringLiteral("finalaccounts/FinalBuild.cpp")},
         [](WriterWorld&) { stockValuesOfTwoRuns(); }},
    };
}
ORVELD_WRITER_ROWS(MaintenanceRows);

} // namespace
