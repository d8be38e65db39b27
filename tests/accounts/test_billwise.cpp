// The bill-wise engine driven without its window: proposals, settlement,
// edits, deletion, shrinking, and its place inside the caller's transaction.
#include "accounts/BillWiseEngine.h"
#include "common/Amounts.h"
#include "platform/db/Schema.h"
#include "accounts/BillWiseFixture.h"

using billwise::BillWiseEngine;
using billwise::HandOver;
using billwise::SaveResult;

namespace {

// One document's part for the account 41.
struct Doc {
    // Document type id; the tests use 165 for bills, 67 for receipts and 68 for payments, and 165
    // lists as SALE.
    int docId;
    // The document number; pop also makes it the File1Id as 1000 + no, e.g. 1007 for 7.
    long no;
    QDate date;
    const char* eff;   // the document's own effect
    // The amount for account 41. A 0 is posted too and writes no row.
    double amt;
};

// Drives BillWiseEngine for account 41 of company 1, year 1. AgA1 holds each document's own open
// row, and AgA2 holds settlements made against an AgA1 row. The SQL helpers read both tables back
// so each test can check amounts after the engine commits.
class BillWiseTest : public BillWiseFixture {
protected:

    // Fills the engine's grid as a voucher would. The other effect is the opposite of d's, the due
    // date is 30 days on and File1Id is 1000 + number. A negative amt means d's own amount; edits
    // pass the new amount here.
    void pop(BillWiseEngine& e, const Doc& d, HandOver stts, double amt = -1)
    {
        const QString own = QString::fromLatin1(d.eff);
        const QString other = own == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        e.PopGrid(mst, trn, 1, 1, 41, own, 0, d.docId, QStringLiteral("R/"), d.no, d.date, d.date.addDays(30), other,
                  1000 + d.no, amt < 0 ? d.amt : amt, stts);
    }
    // A new document saved in its own caller transaction, as a voucher would.
    void post(const Doc& d, bool acceptOnAccount = false)
    {
        // Each posting commits on its own, so the next document sees it as saved.
        db::Transaction tx(*trn);
        BillWiseEngine e;
        pop(e, d, HandOver::New);
        if (acceptOnAccount) e.SetAcceptOnAccount(true);
        // An ASSERT here only leaves this helper; the calling test keeps running.
        ASSERT_EQ(e.SaveAdjustments(), SaveResult::Saved);
        tx.Commit();
    }
    double q(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = trn->Query(sql, p);
        // Rounded to cents so the EXPECT_DOUBLE_EQ checks compare two-place values. No row reads
        // as 0.
        return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
    }
    // The document's own open row (0 when none).
    double own(const Doc& d)
    {
        return q(QStringLiteral("SELECT SUM(DocAmt) FROM AgA1 WHERE DocId = ? AND DocNo = ? AND ActEffect = ?"),
                 {d.docId, static_cast<long long>(d.no), d.eff});
    }
    // What is still open of the document's own row.
    double open(const Doc& d)
    {
        // DocAmt stays as written while settlements add AgA2 rows, so the open part is DocAmt less
        // their sum, e.g. b's 600 - 200 = 400.
        return q(QStringLiteral("SELECT a.DocAmt - COALESCE((SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = a.AgA1Id), 0) "
                                "FROM AgA1 a WHERE DocId = ? AND DocNo = ? AND ActEffect = ?"),
                 {d.docId, static_cast<long long>(d.no), d.eff});
    }
    // What document s settled against document b.
    double settled(const Doc& s, const Doc& b)
    {
        // s is matched on the settling side (AgA2's DocId and DocNo) and b on the settled AgA1
        // row, so settled(pay, rcpt) is what pay took from rcpt.
        return q(QStringLiteral("SELECT SUM(g.AdjAmt) FROM AgA2 g, AgA1 a WHERE g.AgA1Id = a.AgA1Id AND g.DocId = ? "
                                "AND g.DocNo = ? AND a.DocId = ? AND a.DocNo = ?"),
                 {s.docId, static_cast<long long>(s.no), b.docId, static_cast<long long>(b.no)});
    }
    double count(const char* table) { return q(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)); }
    // Every bill's settlements stay within its amount, and none is zero.
    void expectTablesSound()
    {
        // No AgA1 row may carry more settlement than its amount; the 0.001 absorbs float error in
        // sums of cents.
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA1 a WHERE a.DocAmt < (SELECT COALESCE(SUM(AdjAmt), 0) "
                                   "FROM AgA2 WHERE AgA1Id = a.AgA1Id) - 0.001")), 0);
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE AdjAmt <= 0")), 0);
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocAmt <= 0")), 0);
        // No settlement may point at an AgA1 row that is gone.
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE AgA1Id NOT IN (SELECT AgA1Id FROM AgA1)")), 0);
    }

    // Three bills with rising dates, so first-in-first-out takes bill1, then bill2, then bill3.
    const Doc bill1{165, 1, QDate(2024, 4, 5), "1", 100};
    const Doc bill2{165, 2, QDate(2024, 4, 10), "1", 200};
    const Doc bill3{165, 3, QDate(2024, 4, 20), "1", 300};
};

TEST_F(BillWiseTest, NewDocumentProposesFirstInFirstOutOverOpenBills)
{
    // Posted out of date order; the proposal still lists them by date.
    post(bill3);
    post(bill1);
    post(bill2);
    EXPECT_EQ(count("AgA2"), 0);
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 250};
    db::Transaction tx(*trn);
    BillWiseEngine e;
    pop(e, rcpt, HandOver::New);
    EXPECT_EQ(e.AccountName(), QStringLiteral("Ravi Traders"));
    ASSERT_EQ(e.Rows().size(), 3u);
    EXPECT_EQ(e.Rows()[0].date, bill1.date);
    EXPECT_EQ(e.Rows()[0].docNo, QStringLiteral("R/1"));
    EXPECT_EQ(e.Rows()[0].docType, QStringLiteral("SALE"));
    EXPECT_EQ(e.Rows()[0].drCr, QStringLiteral("Dr"));
    EXPECT_EQ(e.Rows()[2].date, bill3.date);
    // The 250 takes all 100 of bill1, 150 of bill2's 200 and nothing of bill3.
    const double proposed[] = {100, 150, 0};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(e.Rows()[i].adjusted, proposed[i]) << i;
    EXPECT_DOUBLE_EQ(e.Total(), 250);
    EXPECT_DOUBLE_EQ(e.Adjust(), 250);
    EXPECT_DOUBLE_EQ(e.UnAdjust(), 0);
    ASSERT_EQ(e.SaveAdjustments(), SaveResult::Saved);
    tx.Commit();
    EXPECT_DOUBLE_EQ(open(bill1), 0);
    EXPECT_DOUBLE_EQ(open(bill2), 50);
    EXPECT_DOUBLE_EQ(open(bill3), 300);
    EXPECT_DOUBLE_EQ(own(rcpt), 0);   // nothing left on account: no own row
    // Each settlement row carries the receipt's full 250 in DocAmt, and there is one per bill
    // settled: two.
    EXPECT_EQ(q(QStringLiteral("SELECT DocAmt FROM AgA2 WHERE DocNo = 7")), 250);
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocNo = 7 AND GrpId = 41 AND ActEffect = '2'")), 2);

    // More than all open bills: each is settled, the rest stays on account.
    const Doc big{67, 8, QDate(2024, 5, 2), "2", 400};
    // The 400 meets bill2's 50 and bill3's 300, leaving 50 as the receipt's own row.
    post(big);
    EXPECT_DOUBLE_EQ(settled(big, bill2), 50);
    EXPECT_DOUBLE_EQ(settled(big, bill3), 300);
    EXPECT_DOUBLE_EQ(own(big), 50);
    expectTablesSound();
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BillWiseTest, PartialSettlementTypedByTheUser)
{
    post(bill1);
    post(bill2);
    post(bill3);
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 250};
    db::Transaction tx(*trn);
    BillWiseEngine e;
    pop(e, rcpt, HandOver::New);
    struct Refusal { int row; double value; const char* text; };
    // Row 1 is bill2 at 200. Row 2 alone may not pass the total 250. 101 on row 2 next to the
    // proposed 100 and 150 makes 351, over 250.
    const std::vector<Refusal> refusals = {
        {1, 200.01, "Adjusted amount can not be more than Doc Amount."},
        {2, 260, "Adjusted amount can not be more than Total Amount."},
        {2, 101, "Total Adjusted amount can not be more than Total Amount."},
    };
    for (const Refusal& r : refusals) {
        boxes.Clear();
        EXPECT_FALSE(e.SetAdjusted(r.row, r.value));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(r.text));
        EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
        EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    }
    // Zero clears a row. With only 100 on bill3, 150 of the 250 stays on account.
    EXPECT_TRUE(e.SetAdjusted(0, 0));
    EXPECT_TRUE(e.SetAdjusted(1, 0));
    EXPECT_TRUE(e.SetAdjusted(2, 100));
    EXPECT_DOUBLE_EQ(e.Adjust(), 100);
    EXPECT_DOUBLE_EQ(e.UnAdjust(), 150);
    ASSERT_EQ(e.SaveAdjustments(), SaveResult::Saved);
    tx.Commit();
    EXPECT_DOUBLE_EQ(open(bill1), 100);
    EXPECT_DOUBLE_EQ(open(bill3), 200);
    EXPECT_DOUBLE_EQ(own(rcpt), 150);
    // The on-account row has File1Id 1007 (1000 + 7) and a blank AgA1Ext.
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocNo = 7 AND AgA1Ext = '        ' AND File1Id = 1007")), 1);

    // Auto Adjust redoes the proposal; accepting on account clears it.
    BillWiseEngine again;
    pop(again, Doc{67, 9, QDate(2024, 5, 3), "2", 120}, HandOver::New);
    // Accepting on account zeroes the proposal, and turning it off does not restore it; only
    // AutoAdjust redoes it.
    again.SetAcceptOnAccount(true);
    EXPECT_DOUBLE_EQ(again.Adjust(), 0);
    EXPECT_DOUBLE_EQ(again.UnAdjust(), 120);
    again.SetAcceptOnAccount(false);
    EXPECT_DOUBLE_EQ(again.Adjust(), 0);
    again.AutoAdjust();
    // Open now: bill1 100, bill2 200 and bill3 200. For 120, first-in-first-out gives 100 and then
    // 20.
    EXPECT_DOUBLE_EQ(again.Rows()[0].adjusted, 100);
    EXPECT_DOUBLE_EQ(again.Rows()[1].adjusted, 20);
    again.CancelPending(QStringLiteral("test"));
}

TEST_F(BillWiseTest, EditOfASettledDocumentKeepsWhatOthersSettled)
{
    const Doc b{165, 1, QDate(2024, 4, 5), "1", 600};
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 1000};
    const Doc pay{68, 8, QDate(2024, 5, 2), "1", 100};
    post(b);
    post(rcpt);                         // 600 against b, 400 on account
    post(pay);                          // 100 against the receipt's open part
    EXPECT_DOUBLE_EQ(settled(pay, rcpt), 100);

    db::Transaction tx(*trn);
    BillWiseEngine e;
    // Edit to 1200. PreAmt is the saved 1000, and AdjBy is the 100 pay took from it. The grid
    // reloads the saved 600 on b together with its AgA2 id.
    pop(e, rcpt, HandOver::Edit, 1200);
    EXPECT_DOUBLE_EQ(e.PreAmt(), 1000);
    EXPECT_DOUBLE_EQ(e.AdjBy(), 100);
    ASSERT_GE(e.Rows().size(), 1u);
    EXPECT_DOUBLE_EQ(e.Rows()[0].adjusted, 600);
    EXPECT_DOUBLE_EQ(e.Rows()[0].loaded, 600);
    EXPECT_DOUBLE_EQ(e.Rows()[0].amount, 600);
    EXPECT_NE(e.Rows()[0].aga2Id, 0);
    EXPECT_DOUBLE_EQ(e.Adjust(), 600);
    // 1200 - 600 on b - 100 taken by pay = 500.
    EXPECT_DOUBLE_EQ(e.UnAdjust(), 500);
    ASSERT_EQ(e.SaveAdjustments(), SaveResult::Saved);
    tx.Commit();
    // The own row holds the 500 on account plus the 100 pay settled, so DocAmt is 600 and 500 is
    // open. The settlement on b is updated in place, not written twice.
    EXPECT_DOUBLE_EQ(own(rcpt), 600);
    EXPECT_DOUBLE_EQ(open(rcpt), 500);
    EXPECT_DOUBLE_EQ(settled(rcpt, b), 600);
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocNo = 7")), 1);

    // Edit to 700, settling only 200 of b: b reopens by 400.
    db::Transaction tx2(*trn);
    BillWiseEngine e2;
    pop(e2, rcpt, HandOver::Edit, 700);
    EXPECT_DOUBLE_EQ(e2.PreAmt(), 1200);
    // 700 - 200 - 100 = 400 on account, and b is open again by 600 - 200 = 400.
    EXPECT_TRUE(e2.SetAdjusted(0, 200));
    EXPECT_DOUBLE_EQ(e2.UnAdjust(), 400);
    ASSERT_EQ(e2.SaveAdjustments(), SaveResult::Saved);
    tx2.Commit();
    EXPECT_DOUBLE_EQ(open(b), 400);
    EXPECT_DOUBLE_EQ(own(rcpt), 500);
    EXPECT_DOUBLE_EQ(open(rcpt), 400);
    expectTablesSound();
}

TEST_F(BillWiseTest, DeleteGivesAmountsBack)
{
    const Doc b{165, 1, QDate(2024, 4, 5), "1", 600};
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 1000};
    const Doc pay{68, 8, QDate(2024, 5, 2), "1", 100};
    post(b);
    post(rcpt);
    post(pay);
    EXPECT_DOUBLE_EQ(own(pay), 0);
    {
        db::Transaction tx(*trn);
        BillWiseEngine e;
        // A reverse hand-over does its work inside PopGrid, so nothing is left pending.
        pop(e, rcpt, HandOver::Reverse);
        EXPECT_FALSE(e.Pending());
        tx.Commit();
    }
    EXPECT_DOUBLE_EQ(open(b), 600);                 // open again
    EXPECT_DOUBLE_EQ(own(rcpt), 0);                 // its own row is gone
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_DOUBLE_EQ(own(pay), 100);                // the payment's amount is back on account
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocNo = 8 AND DocId = 68 AND ActEffect = '1' "
                               "AND AgA1Ext = '        ' AND File1Id = 1008 AND GrpId = 41")), 1);
    expectTablesSound();

    // Deleting a document nobody settled against: only its own rows go.
    {
        db::Transaction tx(*trn);
        BillWiseEngine e;
        // pay no longer settles anything and nothing settles it, so only its own row goes.
        pop(e, pay, HandOver::Reverse);
        tx.Commit();
    }
    EXPECT_DOUBLE_EQ(own(pay), 0);
    EXPECT_DOUBLE_EQ(open(b), 600);
}

TEST_F(BillWiseTest, SaveNegativeShrinksWhatOthersSettled)
{
    const Doc b{165, 1, QDate(2024, 4, 5), "1", 100};
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 900};
    const Doc p1{68, 8, QDate(2024, 5, 2), "1", 300};
    const Doc p2{68, 9, QDate(2024, 5, 3), "1", 500};
    post(b);
    post(rcpt);                         // 100 against b, 800 on account
    post(p1);
    post(p2);
    EXPECT_DOUBLE_EQ(open(rcpt), 0);

    db::Transaction tx(*trn);
    BillWiseEngine e;
    pop(e, rcpt, HandOver::Edit, 600);
    // AdjBy 800 is what p1 and p2 took. The new total of 600 is below it, which is the case
    // SaveNegative handles.
    EXPECT_DOUBLE_EQ(e.AdjBy(), 800);
    ASSERT_LT(e.Total(), e.AdjBy());
    // Others' settlements are kept in order while they fit 600: p1 keeps 300, and p2 gets 600 -
    // 300 = 300, with its other 200 back on account. rcpt's own 100 on b is dropped.
    e.SaveNegative();
    EXPECT_FALSE(e.Pending());
    tx.Commit();
    EXPECT_DOUBLE_EQ(settled(p1, rcpt), 300);   // below the remaining amount: unchanged
    EXPECT_DOUBLE_EQ(settled(p2, rcpt), 300);   // cut to what remained
    EXPECT_DOUBLE_EQ(own(p2), 200);             // the excess goes back to it
    EXPECT_DOUBLE_EQ(own(rcpt), 600);
    EXPECT_DOUBLE_EQ(open(rcpt), 0);
    EXPECT_DOUBLE_EQ(open(b), 100);             // its own settlement is undone
    expectTablesSound();

    // An adjustment exactly equal to what remains stays whole; later ones go back.
    db::Transaction tx2(*trn);
    BillWiseEngine e2;
    // Down to 300: p1's 300 fits exactly, so p2 loses all 500.
    pop(e2, rcpt, HandOver::Edit, 300);
    e2.SaveNegative();
    tx2.Commit();
    EXPECT_DOUBLE_EQ(settled(p1, rcpt), 300);
    EXPECT_DOUBLE_EQ(settled(p2, rcpt), 0);
    EXPECT_DOUBLE_EQ(own(p2), 500);
    EXPECT_DOUBLE_EQ(own(rcpt), 300);
    expectTablesSound();
}

TEST_F(BillWiseTest, CallerRollbackLeavesNoBillWiseRows)
{
    post(bill1);
    const double a1 = count("AgA1");
    // The caller's transaction is opened directly rather than through db::Transaction.
    trn->BeginTrans();
    trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, DocNo, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) "
                                "VALUES ('67', 7, 1, 1, '2024-05-01', 41, '2', 150)"));
    BillWiseEngine e;
    pop(e, Doc{67, 7, QDate(2024, 5, 1), "2", 150}, HandOver::New);
    ASSERT_EQ(e.SaveAdjustments(), SaveResult::Saved);
    // The engine's save leaves the caller at level 1, so its rows go with the caller's rollback.
    EXPECT_EQ(trn->TransLevel(), 1);
    EXPECT_EQ(count("AgA2"), 1);
    trn->RollbackTrans();
    EXPECT_EQ(count("AgA2"), 0);
    EXPECT_EQ(count("AgA1"), a1);
    EXPECT_EQ(count("File1"), 0);
    EXPECT_DOUBLE_EQ(open(bill1), 100);
}

TEST_F(BillWiseTest, SecondSettlementNeverTakesMoreThanTheOpenAmount)
{
    post(bill3);
    // Two lines of one voucher, each settling the same bill.
    db::Transaction tx(*trn);
    BillWiseEngine first;
    pop(first, Doc{69, 7, QDate(2024, 5, 1), "2", 200}, HandOver::New);
    ASSERT_EQ(first.SaveAdjustments(), SaveResult::Saved);
    BillWiseEngine second;
    // Both engines run in one transaction. The second sees the first's 200 settlement, so only 100
    // of bill3 is offered.
    pop(second, Doc{69, 8, QDate(2024, 5, 1), "2", 250}, HandOver::New);
    ASSERT_EQ(second.Rows().size(), 1u);
    EXPECT_DOUBLE_EQ(second.Rows()[0].amount, 100);
    EXPECT_DOUBLE_EQ(second.Rows()[0].adjusted, 100);
    // 150 is more than the 100 open.
    EXPECT_FALSE(second.SetAdjusted(0, 150));
    ASSERT_EQ(second.SaveAdjustments(), SaveResult::Saved);
    tx.Commit();
    EXPECT_DOUBLE_EQ(open(bill3), 0);

    // A grid filled before another document settled the bill is refused.
    post(bill1, true);
    BillWiseEngine stale;
    db::Transaction tx2(*trn);
    pop(stale, Doc{67, 20, QDate(2024, 6, 1), "2", 100}, HandOver::New);
    ASSERT_EQ(stale.Rows().size(), 1u);
    ASSERT_DOUBLE_EQ(stale.Rows()[0].adjusted, 100);
    {
        BillWiseEngine other;
        // Saves 60 against bill1 after stale's grid was filled with 100.
        pop(other, Doc{67, 21, QDate(2024, 6, 1), "2", 60}, HandOver::New);
        ASSERT_EQ(other.SaveAdjustments(), SaveResult::Saved);
    }
    boxes.Clear();
    // On refusal one box is shown, the row's amount is reloaded to the 40 still open, nothing is
    // written and the transaction stays at level 1.
    EXPECT_EQ(stale.SaveAdjustments(), SaveResult::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Amount is greater than Doc Amount."));
    EXPECT_DOUBLE_EQ(stale.Rows()[0].amount, 40);
    EXPECT_EQ(trn->TransLevel(), 1);
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocNo = 20")), 0);
    // Corrected, it saves.
    EXPECT_TRUE(stale.SetAdjusted(0, 40));
    EXPECT_EQ(stale.SaveAdjustments(), SaveResult::Saved);
    tx2.Commit();
    EXPECT_DOUBLE_EQ(open(bill1), 0);
    // 100 - 40 = 60 stays on document 20's own row.
    EXPECT_DOUBLE_EQ(own(Doc{67, 20, QDate(), "2", 0}), 60);
    expectTablesSound();
}

TEST_F(BillWiseTest, ZeroAmountAndWholeAmountOnAccount)
{
    post(bill1);
    // A zero amount writes neither table; AgA1 still holds only bill1.
    post(Doc{67, 7, QDate(2024, 5, 1), "2", 0});
    EXPECT_EQ(count("AgA2"), 0);
    EXPECT_EQ(count("AgA1"), 1);
    // As the merge drives it: the whole amount goes on account.
    post(Doc{67, 8, QDate(2024, 5, 1), "2", 70}, true);
    EXPECT_EQ(count("AgA2"), 0);
    EXPECT_DOUBLE_EQ(own(Doc{67, 8, QDate(), "2", 0}), 70);
    // An opening balance is listed as a bill without a number.
    db::Transaction tx(*trn);
    // DocId -1, DocNo 0 and AgA1Ext '41      ' make the row list as OPBL with no number. Dated
    // 04-01, it comes before bill1.
    trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                "ActEffect, DocAmt, AgA1Ext) VALUES (90, 1, 1, 0, -1, '', 0, '2024-04-01', 41, '1', 55, '41      ')"));
    BillWiseEngine e;
    pop(e, Doc{68, 9, QDate(2024, 5, 1), "2", 10}, HandOver::New);
    ASSERT_EQ(e.Rows().size(), 2u);
    EXPECT_EQ(e.Rows()[0].docType, QStringLiteral("OPBL"));
    EXPECT_EQ(e.Rows()[0].docNo, QString());
    e.CancelPending(QStringLiteral("test"));
}

TEST_F(BillWiseTest, DatabaseErrorInTheSaveCancelsTheCallersSave)
{
    post(bill1);
    // Every AgA1 insert aborts. The 50 left on account needs one, so the save fails after 100 went
    // to bill1.
    trn->Execute(QStringLiteral("CREATE TRIGGER failOwn BEFORE INSERT ON AgA1 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    trn->BeginTrans();
    trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, DocNo, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) "
                                "VALUES ('67', 7, 1, 1, '2024-05-01', 41, '2', 150)"));
    BillWiseEngine e;
    pop(e, Doc{67, 7, QDate(2024, 5, 1), "2", 150}, HandOver::New);   // 100 settles bill1, 50 on account fails
    // Failed shows one exclamation box with the database text and rolls back only the engine's own
    // level. It marks the caller's level as failed, so CommitTrans throws and nothing lands.
    EXPECT_EQ(e.SaveAdjustments(), SaveResult::Failed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Saving bill wise): disk trouble")));
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("\r\n\r\nPlease save this bill after some time.")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
    EXPECT_EQ(trn->TransLevel(), 1);
    EXPECT_EQ(count("AgA2"), 0);                  // the engine's level is rolled back
    EXPECT_TRUE(trn->LevelFailed());
    EXPECT_THROW(trn->CommitTrans(), db::Error);  // the caller's save cannot land
    EXPECT_EQ(trn->TransLevel(), 0);
    EXPECT_EQ(count("File1"), 0);
    EXPECT_DOUBLE_EQ(open(bill1), 100);
}

TEST_F(BillWiseTest, DatabaseErrorInShrinkingReachesTheCaller)
{
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 500};
    post(rcpt);
    post(Doc{68, 8, QDate(2024, 5, 2), "1", 400});
    // Every AgA1 update aborts; cutting document 8's 400 down to 300 needs one.
    trn->Execute(QStringLiteral("CREATE TRIGGER failUpd BEFORE UPDATE ON AgA1 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    trn->BeginTrans();
    BillWiseEngine e;
    pop(e, rcpt, HandOver::Edit, 300);
    // SaveNegative lets the db::Error out and leaves level 1 for the caller. The caller's commit
    // then throws too, and the 400 settlement remains.
    EXPECT_THROW(e.SaveNegative(), db::Error);
    EXPECT_EQ(trn->TransLevel(), 1);
    EXPECT_THROW(trn->CommitTrans(), db::Error);
    EXPECT_DOUBLE_EQ(settled(Doc{68, 8, QDate(), "1", 0}, rcpt), 400);
}

TEST_F(BillWiseTest, AbandonedHandOverCancelsTheCallersSave)
{
    post(bill1);
    trn->BeginTrans();
    BillWiseEngine e;
    pop(e, Doc{67, 7, QDate(2024, 5, 1), "2", 150}, HandOver::New);
    EXPECT_TRUE(e.Pending());
    // Cancelling marks the caller's transaction so it cannot commit, though nothing was written.
    e.CancelPending(QStringLiteral("closed without saving"));
    EXPECT_FALSE(e.Pending());
    EXPECT_THROW(trn->CommitTrans(), db::Error);
    EXPECT_EQ(count("AgA2"), 0);
}

TEST_F(BillWiseTest, ValidationRefusesAnOverAllocatedEdit)
{
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 500};
    post(bill2);
    post(rcpt);                                  // 200 on bill2, 300 on account
    post(Doc{68, 8, QDate(2024, 5, 2), "1", 250});
    db::Transaction tx(*trn);
    BillWiseEngine e;
    pop(e, rcpt, HandOver::Edit, 400);                      // 400 - 250 others < 200 kept on bill2
    // 400 - 200 kept on bill2 - 250 taken by the payment = -50.
    EXPECT_DOUBLE_EQ(e.UnAdjust(), -50);
    EXPECT_EQ(e.SaveAdjustments(), SaveResult::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Amount is not adjusted properly"));
    // 150 on bill2 gives 400 - 150 - 250 = 0.
    EXPECT_TRUE(e.SetAdjusted(0, 150));
    EXPECT_EQ(e.SaveAdjustments(), SaveResult::Saved);
    tx.Commit();
    EXPECT_DOUBLE_EQ(open(bill2), 50);
    EXPECT_DOUBLE_EQ(own(rcpt), 250);
    EXPECT_DOUBLE_EQ(open(rcpt), 0);
    expectTablesSound();
}

} // namespace

// The hand-over answered before the caller's transaction and written inside
// it: nothing is written by the answer, the write takes the final key and
// number, and a bill settled by another document meanwhile refuses the
// write without a message box.
TEST_F(BillWiseTest, AnswerBeforeTheTransactionWriteInsideIt)
{
    post(bill1);
    post(bill2);
    const Doc rcpt{67, 7, QDate(2024, 5, 1), "2", 250};
    BillWiseEngine e;
    pop(e, rcpt, HandOver::New);
    ASSERT_FALSE(trn->InTrans());
    // AcceptAnswer, called outside any transaction, keeps the grid's answer and writes nothing.
    ASSERT_TRUE(e.AcceptAnswer());
    EXPECT_EQ(count("AgA2"), 0);
    {
        db::Transaction tx(*trn);
        QString why;
        // WriteAnswer uses the final File1Id 555 and number 9, not the 1007 and 7 given to pop. On
        // refusal, why gets the reason.
        ASSERT_EQ(e.WriteAnswer(555, 9, &why), SaveResult::Saved) << why.toStdString();
        tx.Commit();
    }
    // Two rows: bill1's 100 and 150 of bill2.
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocNo = 9 AND File1Id = 555")), 2);
    EXPECT_DOUBLE_EQ(open(bill2), 50);

    // Two documents answered against the same open 50; the second to write
    // is refused and leaves nothing of itself.
    post(bill3);
    const Doc a{67, 20, QDate(2024, 5, 3), "2", 350};
    const Doc b{67, 21, QDate(2024, 5, 3), "2", 40};
    BillWiseEngine ea, eb;
    pop(ea, a, HandOver::New);
    // a proposes bill2's open 50 plus bill3's 300, and b proposes 40 of the same 50; both answer
    // before either writes.
    pop(eb, b, HandOver::New);
    ASSERT_TRUE(ea.AcceptAnswer());
    ASSERT_TRUE(eb.AcceptAnswer());
    {
        db::Transaction tx(*trn);
        ASSERT_EQ(ea.WriteAnswer(600, 20), SaveResult::Saved);
        tx.Commit();
    }
    {
        db::Transaction tx(*trn);
        QString why;
        // After a's write bill2 has nothing open, so b is refused with the reason in why and no
        // box, and the caller rolls back.
        EXPECT_EQ(eb.WriteAnswer(601, 21, &why), SaveResult::Refused);
        EXPECT_TRUE(why.startsWith(QStringLiteral("Amount is greater than Doc Amount."))) << why.toStdString();
        tx.Rollback();
    }
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocNo = 21")), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    expectTablesSound();
}
