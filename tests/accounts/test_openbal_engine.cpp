// Opening balances and their opening bills, saved through the engine.
#include "OpenBalFixture.h"

#include "common/LibFun01.h"

using openbal::OpenBalEngine;
using openbal::OpRow;

namespace {

// One case of the opening difference: the debit opening of account 41, the credit opening of
// account 44 and the stock value, with the text DiffText should show and the OpBal amounts
// expected on accounts 13 and 14.
struct DiffCase {
    double dr, cr, stock;
    const char* shown;
    double acct13;   // 0: no row
    double acct14;   // 0: no row
};

class OpeningDifference : public OpenBalTest, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(OpeningDifference, DifferenceAndStockRowsBalanceTheYear)
{
    const DiffCase c = GetParam();
    OpenBalEngine e = engine();
    e.Load();
    // In every case the expected values follow dr - cr + stock: 1000 - 600 + 300 = 700 is shown as
    // "700.00 Cr" and stored as -700 on account 13, while 400 - 1000 + 100 = -500 is shown as
    // "500.00 Dr" and stored as +500.
    const double d = OpenBalEngine::Difference(c.dr, c.cr, c.stock);
    EXPECT_EQ(OpenBalEngine::DiffText(d), QString::fromLatin1(c.shown));
    QString err;
    // A debtor on the debit side, a creditor on the credit side.
    ASSERT_TRUE(e.Save({row(41, c.dr, "Dr"), row(44, c.cr, "Cr")}, c.stock, {}, &err)) << err.toStdString();
    EXPECT_EQ(opAmt(13), c.acct13);
    EXPECT_EQ(opAmt(14), c.acct14);
    // A zero difference or a zero stock value writes no row at all, not a row of 0.
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal WHERE ActId = 13"), c.acct13 != 0 ? 1 : 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal WHERE ActId = 14"), c.acct14 != 0 ? 1 : 0);
    // The year balances: for the first case, 1000 - 600 - 700 + 300 = 0.
    EXPECT_EQ(num("SELECT SUM(OpAmt) FROM OpBal WHERE NewId = 1 AND OldId = 1"), 0.0);
}

// A zero difference is shown as "0.00 Dr". In the last case the stock of -100 gives 1000 - 600 -
// 100 = 300 Cr, so account 13 gets -300 and account 14 gets -100.
INSTANTIATE_TEST_SUITE_P(Cases, OpeningDifference,
                         ::testing::Values(DiffCase{1000, 600, 300, "700.00 Cr", -700, 300},
                                           DiffCase{400, 1000, 100, "500.00 Dr", 500, 100},
                                           DiffCase{100, 120, 50, "30.00 Cr", -30, 50},
                                           DiffCase{500, 700, 200, "0.00 Dr", 0, 200},
                                           DiffCase{800, 800, 0, "0.00 Dr", 0, 0},
                                           // A negative stock value is written too, so the year still balances.
                                           DiffCase{1000, 600, -100, "300.00 Cr", -300, -100}));

TEST_F(OpenBalTest, FixedAccountsAreMadeOnceWhenMissing)
{
    mst->Execute("DELETE FROM ActMst WHERE ActId IN (13, 14)");
    OpenBalEngine::EnsureFixedAccounts(*mst, 1, 1);
    // The second call must not add a second copy of either account; the query expects exactly one
    // row each.
    OpenBalEngine::EnsureFixedAccounts(*mst, 1, 1);
    db::Recordset rs = mst->Query("SELECT ActId, ActName, ActType, ActGrpId, ActUsrCode1 FROM ActMst WHERE ActId IN (13, 14) "
                                  "ORDER BY ActId");
    QStringList got;
    while (rs.next())
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(rs[0].toString(), rs[1].toString(), rs[2].toString(), rs[3].toString(),
                                                     rs[4].toString());
    EXPECT_EQ(got, (QStringList{"13 Opening Balance Difference ASST 19 OPBDIF", "14 Closing Stock Value ASST 19 CLSTK"}));
}

// Bills of 3000 + 2000 = 5000 Dr match a 5000 Dr opening; 5500 exceeds it (kBillsMore), 6000
// exceeds the bills (kBillsLess), the Cr side does not match, and an empty bill list always
// passes.
TEST_F(OpenBalTest, BillsCheckSaysMoreLessOrNotMatching)
{
    using openbal::OpeningBill;
    const std::vector<OpeningBill> two{bill(165, "S/", 1, 3000, 1, d0), bill(165, "S/", 2, 2000, 1, d0)};
    const std::vector<OpeningBill> more{bill(165, "S/", 1, 3000, 1, d0), bill(165, "S/", 2, 2500, 1, d0)};
    EXPECT_EQ(OpenBalEngine::CheckBills(5000, "Dr", two), QString());
    EXPECT_EQ(OpenBalEngine::CheckBills(5000, "Dr", {}), QString());
    EXPECT_EQ(OpenBalEngine::CheckBills(5000, "Dr", more), QString::fromLatin1(openbal::kBillsMore));
    EXPECT_EQ(OpenBalEngine::CheckBills(6000, "Dr", two), QString::fromLatin1(openbal::kBillsLess));
    EXPECT_EQ(OpenBalEngine::CheckBills(5000, "Cr", two), QString::fromLatin1(openbal::kBillsNotMatching));
    // A purchase bill (credit) taken off a debit total.
    EXPECT_EQ(OpenBalEngine::CheckBills(4000, "Dr", {bill(165, "S/", 1, 5000, 1, d0), bill(170, "P/", 1, 1000, 2, d0)}),
              QString());
}

TEST_F(OpenBalTest, DocumentTypesListEachDocumentOnce)
{
    const auto types = OpenBalEngine::DocTypes(*datSet);
    // The three expected pairs are in name order, with no document repeated.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], std::make_pair(170, QStringLiteral("Purchase Invoice")));
    EXPECT_EQ(types[1], std::make_pair(67, QStringLiteral("Receipt")));
    EXPECT_EQ(types[2], std::make_pair(165, QStringLiteral("Sales Invoice")));
}

// Three parties open the year: Asha with two opening bills, Bala and Chitra
// with a lump opening each; the creditor Deepak carries a row forward from
// the year before. Receipts then settle Asha's first bill and part of
// Bala's opening.
class OpeningsWithReceipts : public OpenBalTest {
protected:
    void SetUp() override
    {
        // Besides the four parties described above, the engine adds its own rows for accounts 13
        // and 14 when saving, and later tests compare against those.
        OpenBalTest::SetUp();
        trn->Execute("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, ActGrpId, OpAmt, "
                     "OpRmk, OpExt) VALUES (1, 1, 1, '1', 'Auto', 5, ?, 44, 5, -2500, '', '')",
                     {d0});
        OpenBalEngine e = engine();
        std::vector<OpRow> rows = e.Load();
        // Before this save only Deepak's carried-forward row of -2500 is stored.
        ASSERT_EQ(rows.size(), 1u);
        e.SetBills(41, {bill(165, "S/", 101, 3000, 1, d0.addDays(-40)), bill(165, "S/", 102, 2000, 1, d0.addDays(-10))},
                   {});
        OpRow asha = row(41, 5000, "Dr");
        asha.hasBills = true;
        rows.push_back(asha);
        rows.push_back(row(42, 4000, "Dr"));
        rows.push_back(row(43, 1500, "Dr", "old dues"));
        QString err;
        ASSERT_TRUE(e.Save(rows, 0, {}, &err)) << err.toStdString();
        // Asha's 3500 clears S/101 (3000) and takes 500 of S/102; Bala's 1000 is set against his
        // lump of 4000.
        receipt(41, 1, 3500, d0.addDays(5));
        receipt(42, 2, 1000, d0.addDays(6));
    }
    // Loads the stored openings, lets edit change them and saves.
    bool resave(const std::function<void(std::vector<OpRow>&)>& edit, QString* err)
    {
        // A fresh engine every time, so the save works from what is stored now and not from an
        // earlier load.
        OpenBalEngine e = engine();
        std::vector<OpRow> rows = e.Load();
        edit(rows);
        return e.Save(rows, 0, {}, err);
    }
};

TEST_F(OpeningsWithReceipts, ReceiptsSettleTheOpenings)
{
    // Opening bills carry their account in the first 8 characters of AgA1Ext, padded on the right,
    // as "43      " shows further on.
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE val(trim(substr(AgA1Ext, 1, 8))) = 41"), 2);
    EXPECT_EQ(num("SELECT SUM(AdjAmt) FROM AgA2 WHERE ActId = 41"), 3500.0);
    // Bala's lump opening is the engine's own row of document -1.
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = -1"), 4000.0);
    EXPECT_EQ(num("SELECT SUM(AdjAmt) FROM AgA2 WHERE ActId = 42"), 1000.0);
}

TEST_F(OpeningsWithReceipts, SavingUnchangedKeepsEveryRow)
{
    // The rows of accounts 13 and 14 are left out of the OpBal comparison; only the parties' rows
    // must stay byte-for-byte the same.
    const QStringList a1 = dump("AgA1"), a2 = dump("AgA2"), op = dump("OpBal", "ActId NOT IN (13, 14)");
    QString err;
    ASSERT_TRUE(resave([](std::vector<OpRow>&) {}, &err)) << err.toStdString();
    EXPECT_EQ(dump("AgA1"), a1);
    EXPECT_EQ(dump("AgA2"), a2);
    EXPECT_EQ(dump("OpBal", "ActId NOT IN (13, 14)"), op);
    // The carried-forward row keeps its prefix and number.
    EXPECT_EQ(GetValue(*trn, "SELECT DocPref || DocNo FROM OpBal WHERE ActId = 44").toString(), QStringLiteral("Auto5"));
}

TEST_F(OpeningsWithReceipts, ChangingOnePartyTouchesOnlyThatParty)
{
    // Every AgA1 row outside Chitra's, and every adjustment, must stay the same.
    const QStringList a1 = dump("AgA1", "ActId <> 43"), a2 = dump("AgA2");
    QString err;
    ASSERT_TRUE(resave([](std::vector<OpRow>& rows) {
        for (OpRow& r : rows)
            if (r.actId == 43) r.amount = 2000;
    }, &err)) << err.toStdString();
    EXPECT_EQ(dump("AgA1", "ActId <> 43"), a1);
    EXPECT_EQ(dump("AgA2"), a2);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 43"), 2000.0);
    EXPECT_EQ(opAmt(43), 2000.0);
    // The difference row follows the change: 5000 + 4000 + 2000 - 2500 is balanced by -8500 on
    // account 13.
    EXPECT_EQ(num("SELECT SUM(OpAmt) FROM OpBal"), 0.0);
}

// Bala's opening is cut to 800, below the 1000 settled against it: the adjustment shrinks to 800
// and the receipt gets 1000 - 800 = 200 back on account.
TEST_F(OpeningsWithReceipts, LoweringBelowWhatWasSettledGivesTheRestBack)
{
    QString err;
    ASSERT_TRUE(resave([](std::vector<OpRow>& rows) {
        for (OpRow& r : rows)
            if (r.actId == 42) r.amount = 800;
    }, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = -1"), 800.0);
    EXPECT_EQ(num("SELECT SUM(AdjAmt) FROM AgA2 WHERE ActId = 42"), 800.0);
    // The receipt has 200 on account again.
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = 67"), 200.0);
}

// Bala's opening is dropped and Chitra's is moved to the credit side. Bala's OpBal row, lump and
// adjustments go, and his receipt is back on account in full. Chitra keeps a single lump of 1500,
// now with effect '2'.
TEST_F(OpeningsWithReceipts, RemovedOrSideChangedOpeningIsReversed)
{
    QString err;
    ASSERT_TRUE(resave([](std::vector<OpRow>& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const OpRow& r) { return r.actId == 42; }), rows.end());
        for (OpRow& r : rows)
            if (r.actId == 43) r.drCr = "Cr";
    }, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal WHERE ActId = 42"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE ActId = 42 AND DocId = -1"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2 WHERE ActId = 42"), 0);
    // Bala's receipt is on account in full again.
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = 67"), 1000.0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 43 AND DocId = -1 AND ActEffect = '2'"), 1500.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE ActId = 43 AND ActEffect = '1'"), 0);
}

TEST_F(OpeningsWithReceipts, SettledOpeningBillCannotBeRemovedOrLowered)
{
    const QStringList a1 = dump("AgA1"), op = dump("OpBal");
    // Variant 0 removes S/101, on which 3000 is settled, and adds S/103 so the total stays 5000.
    // Variant 1 lowers S/102 to 400, below its settled 500, and adds S/104 so that 3000 + 400 +
    // 1600 = 5000.
    for (int variant = 0; variant < 2; ++variant) {
        OpenBalEngine e = engine();
        std::vector<OpRow> rows = e.Load();
        std::vector<openbal::OpeningBill> bills = e.Bills(41);
        ASSERT_EQ(bills.size(), 2u);
        EXPECT_EQ(bills[0].settled, 3000.0);
        EXPECT_EQ(bills[1].settled, 500.0);
        std::vector<long> removed;
        if (variant == 0) {
            removed.push_back(bills[0].aga1Id);
            bills.erase(bills.begin());
            bills.push_back(bill(165, "S/", 103, 3000, 1, d0));
        } else {
            bills[1].amount = 400;
            bills.push_back(bill(165, "S/", 104, 1600, 1, d0));
        }
        e.SetBills(41, bills, removed);
        QString err;
        EXPECT_FALSE(e.Save(rows, 0, {}, &err));
        // The refusal names the settled bill, leaves no transaction open and changes neither
        // table.
        EXPECT_TRUE(err.contains(variant == 0 ? "S/101" : "S/102")) << err.toStdString();
        EXPECT_FALSE(trn->InTrans());
        EXPECT_EQ(dump("AgA1"), a1);
        EXPECT_EQ(dump("OpBal"), op);
    }
}

TEST_F(OpeningsWithReceipts, OpeningChangedAfterItsBreakUpMustMatchItsBills)
{
    const QStringList op = dump("OpBal");
    QString err;
    // Asha is raised to 6000 while her bills still total 5000, so the save is refused with
    // kBillsLess prefixed by her name.
    EXPECT_FALSE(resave([](std::vector<OpRow>& rows) {
        for (OpRow& r : rows)
            if (r.actId == 41) r.amount = 6000;
    }, &err));
    EXPECT_EQ(err, QStringLiteral("Asha Traders: ") + QString::fromLatin1(openbal::kBillsLess));
    EXPECT_EQ(dump("OpBal"), op);
}

// Chitra's lump of 1500 becomes one opening bill of 1500: the DocId -1 row is removed, and the new
// bill row holds the account in AgA1Ext with a File1Id of 0.
TEST_F(OpeningsWithReceipts, LumpOpeningBrokenIntoBillsIsReversedFirst)
{
    OpenBalEngine e = engine();
    std::vector<OpRow> rows = e.Load();
    e.SetBills(43, {bill(165, "S/", 201, 1500, 1, d0.addDays(-5))}, {});
    for (OpRow& r : rows)
        if (r.actId == 43) r.hasBills = true;
    QString err;
    ASSERT_TRUE(e.Save(rows, 0, {}, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE ActId = 43 AND DocId = -1"), 0);
    EXPECT_EQ(GetValue(*trn, "SELECT AgA1Ext FROM AgA1 WHERE ActId = 43").toString(), QStringLiteral("43      "));
    EXPECT_EQ(num("SELECT File1Id FROM AgA1 WHERE ActId = 43"), 0);
    // After a reload only Asha and Chitra are marked as having bills.
    for (const OpRow& r : engine().Load()) EXPECT_EQ(r.hasBills, r.actId == 41 || r.actId == 43) << r.actId;
}

TEST_F(OpeningsWithReceipts, ReversingAnAccountsOpeningBillsGivesReceiptsBack)
{
    OpenBalEngine e = engine();
    e.Load();
    // Called directly, without a save: Asha's opening bills and their adjustments are removed, so
    // her receipt of 3500 is back on account.
    e.ReverseOpeningBills(41);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE val(trim(substr(AgA1Ext, 1, 8))) = 41"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2 WHERE ActId = 41"), 0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 41 AND DocId = 67"), 3500.0);
}

TEST_F(OpenBalTest, AnswerIsRecheckedWhenAnotherUserSettledMeanwhile)
{
    // Bala's receipt of 300 is on account.
    trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, GrpId, ActId, "
                 "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 67, 'R/', 5, ?, ?, 4, 42, '2', 300, '        ')",
                 {d0, d0});
    OpenBalEngine e = engine();
    e.Load();
    QString err;
    // While the person answers (the year file is not locked), another user settles the receipt.
    auto answer = [&](billwise::BillWiseEngine& b) {
        EXPECT_FALSE(trn->InTrans());
        EXPECT_EQ(b.Rows().size(), 1u);
        db::Connection other(Ctx().strTrnDb);
        other.Execute("INSERT INTO AgA2 (AgA2Id, AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, ActId, ActEffect, AdjAmt) "
                      "VALUES (9, 1, 1, 1, 0, 165, 'S/', 8, 42, '1', 300)");
        return b.AcceptAnswer();
    };
    EXPECT_FALSE(e.Save({row(42, 1000, "Dr")}, 0, answer, &err));
    EXPECT_TRUE(err.startsWith("Bala Stores: ")) << err.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2"), 1);
    // Answered again, it saves: the opening stays on account.
    ASSERT_TRUE(e.Save({row(42, 1000, "Dr")}, 0, {}, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = -1"), 1000.0);
}

// An account deleted by another window or user while the person answers
// its bill-wise question (the files are not locked meanwhile): the save
// looks for its accounts again inside its transaction and is refused;
// nothing is written.
TEST_F(OpenBalTest, AnAccountDeletedWhileItsBillWiseQuestionIsOnScreenGetsNoOpening)
{
    OpenBalEngine e = engine();
    e.Load();
    const QStringList a1 = dump("AgA1"), a2 = dump("AgA2");
    // The account is deleted through a second connection while the callback runs, which is before
    // the save's transaction begins.
    auto answer = [&](billwise::BillWiseEngine& b) {
        EXPECT_FALSE(trn->InTrans());
        db::Connection other(Ctx().strMstDb);
        other.Execute("DELETE FROM ActMst WHERE ActId = 41");
        return b.AcceptAnswer();
    };
    OpRow asha = row(41, 500, "Dr");
    asha.name = QStringLiteral("Asha Traders");
    QString err;
    EXPECT_FALSE(e.Save({row(1, 500, "Cr"), asha}, 0, answer, &err));
    EXPECT_EQ(err, QStringLiteral("Can't save. The account of line 2, Asha Traders (account 41), is no longer in the masters: it was "
                                  "deleted meanwhile, in another window or by another user. Nothing has been saved."));
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_EQ(dump("AgA1"), a1);
    EXPECT_EQ(dump("AgA2"), a2);
    EXPECT_FALSE(trn->InTrans());
    EXPECT_FALSE(mst->InTrans());
}

// An opening first saved as one bill of 700 becomes a lump again: the bill is passed as removed
// and hasBills is cleared. The callback is never called, and the lump of 700 is not set against
// Asha's later 200 on account.
TEST_F(OpenBalTest, OpeningBillsTakenOutLeaveTheOpeningOnAccount)
{
    OpenBalEngine e = engine();
    e.Load();
    e.SetBills(41, {bill(165, "S/", 1, 700, 1, d0)}, {});
    OpRow asha = row(41, 700, "Dr");
    asha.hasBills = true;
    QString err;
    ASSERT_TRUE(e.Save({asha}, 0, {}, &err)) << err.toStdString();
    // A credit of Asha on account, then the bill goes and the opening is a lump again.
    trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, GrpId, ActId, "
                 "ActEffect, DocAmt, AgA1Ext) VALUES (50, 1, 1, 0, 67, 'R/', 5, ?, ?, 4, 41, '2', 200, '        ')",
                 {d0, d0});
    std::vector<OpRow> rows = e.Load();
    const std::vector<openbal::OpeningBill> bills = e.Bills(41);
    ASSERT_EQ(bills.size(), 1u);
    e.SetBills(41, {}, {bills[0].aga1Id});
    rows[0].hasBills = false;
    int asked = 0;
    ASSERT_TRUE(e.Save(rows, 0, [&](billwise::BillWiseEngine& b) { ++asked; return b.AcceptAnswer(); }, &err))
        << err.toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE val(trim(substr(AgA1Ext, 1, 8))) = 41"), 0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 41 AND DocId = -1"), 700.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2"), 0);
}

TEST_F(OpenBalTest, StockValueForTheBalanceSheetComesFromOpeningStock)
{
    trn->Execute("CREATE TABLE IF NOT EXISTS OpStk (OpStkId INTEGER PRIMARY KEY, NewId INTEGER, OldId INTEGER, PrdId INTEGER, "
                 "DocId INTEGER, Qty REAL, Rate REAL, TaxType TEXT, TaxRate REAL)");
    // Only NewId 1 and OldId 1 count: 10 × 25 + 4 × 12.5 = 300; the 100 × 100 row of OldId 2 is
    // left out.
    trn->Execute("INSERT INTO OpStk (NewId, OldId, PrdId, DocId, Qty, Rate) VALUES (1, 1, 1, 99, 10, 25), (1, 1, 2, 99, 4, 12.5), "
                 "(1, 2, 3, 99, 100, 100)");
    OpenBalEngine e = engine();
    e.Load();
    EXPECT_EQ(e.StockFromOpStk(), QStringLiteral("300"));
    QString err, stockErr;
    ASSERT_TRUE(e.Save({row(41, 500, "Dr")}, 300, {}, &err, &stockErr));
    EXPECT_TRUE(stockErr.isEmpty());
    // Saved twice, StkSet still holds a single row for the year, with the value 300.
    ASSERT_TRUE(e.Save({row(41, 600, "Dr")}, 300, {}, &err, &stockErr));
    db::Recordset rs = Ctx().cnCompSet->Query("SELECT COUNT(*), MAX(OpStkValBS), MAX(StkSetId) FROM StkSet WHERE NewId = 1 AND OldId = 1");
    EXPECT_EQ(rs[0].toInt(), 1);
    EXPECT_EQ(rs[1].toDouble(), 300.0);
}

TEST_F(OpenBalTest, StockValueFailureIsReportedAfterTheOpeningsLand)
{
    Ctx().cnCompSet->Execute("DROP TABLE StkSet");
    OpenBalEngine e = engine();
    e.Load();
    QString err, stockErr;
    // With StkSet gone the openings are still saved and Save returns true; the failure shows up
    // only in stockErr.
    ASSERT_TRUE(e.Save({row(41, 500, "Dr")}, 0, {}, &err, &stockErr));
    EXPECT_FALSE(stockErr.isEmpty());
    EXPECT_EQ(opAmt(41), 500.0);
}

TEST_F(OpenBalTest, RefusedHandOverRollsEverythingBack)
{
    OpenBalEngine e = engine();
    e.Load();
    QString err;
    // A callback that returns false makes the save refuse with the party's name. Account 1's row
    // is not kept either, and no transaction is left open.
    EXPECT_FALSE(e.Save({row(1, 100, "Dr"), row(41, 500, "Dr")}, 0, [](billwise::BillWiseEngine&) { return false; }, &err));
    EXPECT_EQ(err, QStringLiteral("The bill-wise adjustment of Asha Traders was not saved."));
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_FALSE(trn->InTrans());
}

// Two instances open the year's openings. What one saved is never saved
// over by the other from what it read before: its save is refused, naming
// the account, and nothing of it is written; loaded again, it saves.
TEST_F(OpeningsWithReceipts, AnotherInstanceSavingMeanwhileRefusesTheSave)
{
    // A second connection to the same year file, so that b's reads and writes are separate from
    // a's.
    auto trnB = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    OpenBalEngine a = engine();
    OpenBalEngine b(mst, trnB, Ctx().cnCompSet, 1, 1, d0, QStringLiteral("1"));
    std::vector<OpRow> rowsA = a.Load(), rowsB = b.Load();
    auto refused = [](const char* name) {
        return QStringLiteral("The opening balance of %1 was changed since it was shown (in another window or by another user). "
                              "Nothing was saved: "
                              "please open the opening balances again.")
            .arg(QLatin1String(name));
    };
    QString err;

    // Both add the same new party (a creditor without an opening yet).
    mst->Execute("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (45, 1, 1, 'Esha', 4, 'ESHA')");
    // Both add Esha at the same amount. The first save wins, and the second is refused by name
    // even though it would write the same values.
    std::vector<OpRow> addA = rowsA, addB = rowsB;
    addA.push_back(row(45, 1000, "Dr"));
    addB.push_back(row(45, 1000, "Dr"));
    ASSERT_TRUE(a.Save(addA, 0, {}, &err)) << err.toStdString();
    EXPECT_FALSE(b.Save(addB, 0, {}, &err));
    EXPECT_EQ(err, refused("Esha"));
    EXPECT_EQ(opAmt(45), 1000.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal WHERE ActId = 45"), 1.0);
    EXPECT_EQ(num("SELECT SUM(DocAmt) FROM AgA1 WHERE ActId = 45"), 1000.0);
    EXPECT_EQ(num("SELECT SUM(OpAmt) FROM OpBal"), 0.0);

    // An opening bill changed by one: the other's save of another party is refused, naming the bill's party.
    rowsA = a.Load();
    // a changes Asha's bills (S/102 to 1500, plus S/103 of 500, still 5000 in all), while b only
    // edits Chitra's remark. b's whole save is refused, naming Asha, because its loaded state is
    // now out of date.
    rowsB = b.Load();
    std::vector<openbal::OpeningBill> bills = a.Bills(41);
    ASSERT_EQ(bills.size(), 2u);
    bills[1].amount = 1500;
    bills.push_back(bill(165, "S/", 103, 500, 1, d0.addDays(-5)));
    a.SetBills(41, bills, {});
    ASSERT_TRUE(a.Save(rowsA, 0, {}, &err)) << err.toStdString();
    for (OpRow& r : rowsB)
        if (r.actId == 43) r.remark = QStringLiteral("checked");
    EXPECT_FALSE(b.Save(rowsB, 0, {}, &err));
    EXPECT_EQ(err, refused("Asha Traders"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal WHERE OpRmk = 'checked'"), 0.0);

    // Saved while the other's person answers a hand-over: refused inside its transaction.
    rowsA = a.Load();
    rowsB = b.Load();
    for (OpRow& r : rowsB)
        if (r.actId == 42) r.amount = 4500;
    // a saves Chitra's new 1600 while b's callback runs. b is refused inside its transaction with
    // Chitra's name, and Bala stays at 4000.
    auto aSavesMeanwhile = [&](billwise::BillWiseEngine& e) {
        for (OpRow& r : rowsA)
            if (r.actId == 43) r.amount = 1600;
        EXPECT_TRUE(a.Save(rowsA, 0, {}, &err)) << err.toStdString();
        return e.AcceptAnswer();
    };
    EXPECT_FALSE(b.Save(rowsB, 0, aSavesMeanwhile, &err));
    EXPECT_EQ(err, refused("Chitra & Co"));
    EXPECT_EQ(opAmt(42), 4000.0);
    EXPECT_EQ(opAmt(43), 1600.0);

    // Loaded again, it saves.
    rowsB = b.Load();
    // After a reload, b's same change to Bala saves and the year still balances to 0.
    for (OpRow& r : rowsB)
        if (r.actId == 42) r.amount = 4500;
    ASSERT_TRUE(b.Save(rowsB, 0, {}, &err)) << err.toStdString();
    EXPECT_EQ(opAmt(42), 4500.0);
    EXPECT_EQ(num("SELECT SUM(OpAmt) FROM OpBal"), 0.0);
}

} // namespace
