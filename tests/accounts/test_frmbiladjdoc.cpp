// The bill-wise adjustment window driven as a user drives it.
#include "accounts/FrmBilAdjDoc.h"
#include "platform/db/Schema.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "accounts/BillWiseFixture.h"
#include "support/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the adjustment window: on top of the base fixture it stores two open sales bills of
// account 41, S/11 for 100 and S/12 for 200, which the receipts in these tests are set against.
class BillWiseWindow : public BillWiseFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below go through its trn.
        BillWiseFixture::SetUp();
        // Two open sales bills of the account.
        trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                    "ActEffect, DocAmt, AgA1Ext) VALUES "
                                    "(1, 1, 1, 0, 165, 'S/', 11, '2024-04-05', 41, '1', 100, '        '), "
                                    "(2, 1, 1, 0, 165, 'S/', 12, '2024-04-09', 41, '1', 200, '        ')"));
    }
    // A receipt of the given amount handed over as new, inside the caller's open transaction.
    void popReceipt(FrmBilAdjDoc& frm, double amt, long no = 7)
    {
        // Hands over receipt R/ of document 67, number no, to account 41 as a new document, with
        // 500 + no as the caller's row id; for the default number 7 that is 507, the id the edit
        // test hands back later with HandOver::Edit.
        frm.PopGrid(mst, trn, 1, 1, 41, QStringLiteral("2"), 0, 67, QStringLiteral("R/"), no, QDate(2024, 5, 1),
                    QDate(2024, 5, 1), QStringLiteral("1"), 500 + no, amt, billwise::HandOver::New);
    }
    QString label(QWidget* frm, const char* name) { return kit::Find<QLabel>(frm, QString::fromLatin1(name))->text(); }
    double q(const QString& sql)
    {
        db::Recordset rs = trn->Query(sql);
        // Yields 0.0 both when the query returns no row and when it returns zero, so callers
        // cannot tell a missing row from a zero.
        return rs.eof() ? 0.0 : rs.Field(0).toDouble();
    }

};

// Receipt of 250 against bills of 100 and 200: the window pre-fills 100 and 150, the user cuts the
// second bill to 50, tries 101 on the first (refused), then saves with F12.
TEST_F(BillWiseWindow, UserTypesAnAmountAndSavesWithF12)
{
    // The window writes inside this transaction; nothing is visible to the checks until the commit
    // after the window closes.
    trn->BeginTrans();
    FrmBilAdjDoc frm;
    popReceipt(frm, 250);
    QStringList seen;
    // The handler runs while frm.exec() below is blocked on the window; it reads the grid, types
    // into it and closes it with F12.
    ModalHandler h([&](QWidget* dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("Fg"));
        ASSERT_NE(fg, nullptr);
        // A header row plus one row per open bill of the account.
        ASSERT_EQ(fg->Rows(), 3);
        // The expected list starts with bill S/11's date, number, kind, amount, side and
        // pre-filled adjustment, then S/12's pre-filled 150, which is the 250 received less the
        // 100 given to S/11.
        seen << fg->TextMatrix(1, 1) << fg->TextMatrix(1, 2) << fg->TextMatrix(1, 3) << fg->TextMatrix(1, 4)
             << fg->TextMatrix(1, 5) << fg->TextMatrix(1, 6) << fg->TextMatrix(2, 6);
        // Before any edit the labels read the account name, 250 received, nothing adjusted by
        // others, 250 adjusted and 0 left over.
        seen << label(dlg, "lblAccount") << label(dlg, "lblTotal") << label(dlg, "lblAdjBy") << label(dlg, "lblAdjust")
             << label(dlg, "lblUnAdjust");
        // The second bill takes 50 only.
        fg->setFocus();
        fg->setCurrentCell(2, 6);
        // A digit typed on the grid opens the txtGrid editor with that digit already in it.
        QTest::keyClick(fg, Qt::Key_5);
        auto* box = kit::Find<QLineEdit>(dlg, QStringLiteral("txtGrid"));
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("5"));
        // The x is dropped while the digit is kept, so the editor ends at "50".
        QTest::keyClicks(box, QStringLiteral("0x"));
        EXPECT_EQ(box->text(), QStringLiteral("50"));
        // Return commits the value: the adjusted total becomes 100 + 50 = 150 and the unadjusted
        // part 250 - 150 = 100, the last two entries of seen.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(fg->TextMatrix(2, 6), QStringLiteral("50.00"));
        seen << label(dlg, "lblAdjust") << label(dlg, "lblUnAdjust");
        // More than the bill's amount is refused and the box stays open.
        fg->setCurrentCell(1, 6);
        QTest::keyClick(fg, Qt::Key_1);
        QTest::keyClicks(box, QStringLiteral("01"));
        // 101 is more than the 100 of S/11, so the editor stays open, the cell keeps 100.00 and
        // one validation box is recorded.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(fg->TextMatrix(1, 6), QStringLiteral("100.00"));
        // F12 saves even though the editor still holds the refused 101; the cell value of 100 is
        // what gets written.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    }, QStringLiteral("FrmBilAdjDoc"));
    frm.exec();
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(frm.outcome(), FrmBilAdjDoc::Outcome::Saved);
    EXPECT_EQ(seen, QStringList({"05-04-2024", "S/11", "SALE", "100.00", "Dr", "100.00", "150.00", "Ravi Traders", "250.00",
                                 "", "250.00", "0.00", "150.00", "100.00"}));
    // The only message box is the refusal of 101.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Adjusted amount can not be more than Doc Amount."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    trn->CommitTrans();
    EXPECT_EQ(q(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = 1")), 100);
    EXPECT_EQ(q(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = 2")), 50);
    // The receipt's own AgA1 row carries what stayed on account: 250 - (100 + 50) = 100.
    EXPECT_EQ(q(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 67 AND DocNo = 7")), 100);
}

// With ChZero checked nothing is set against the bills: the adjust button is disabled, all 120 is
// unadjusted, no AgA2 row is written and the receipt's AgA1 row holds the full 120. The window is
// saved through CmdSaveClose_Click without being shown.
TEST_F(BillWiseWindow, WholeAmountOnAccountWithoutShowingTheWindow)
{
    trn->BeginTrans();
    FrmBilAdjDoc frm;
    popReceipt(frm, 120);
    EXPECT_EQ(label(&frm, "lblAdjust"), QStringLiteral("120.00"));
    frm.ChZero->setChecked(true);
    EXPECT_FALSE(kit::Find<QPushButton>(&frm, QStringLiteral("CmdAdjust"))->isEnabled());
    EXPECT_EQ(label(&frm, "lblAdjust"), QStringLiteral("0.00"));
    EXPECT_EQ(label(&frm, "lblUnAdjust"), QStringLiteral("120.00"));
    frm.CmdSaveClose_Click();
    EXPECT_EQ(frm.outcome(), FrmBilAdjDoc::Outcome::Saved);
    trn->CommitTrans();
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_EQ(q(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 67 AND DocNo = 7")), 120);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Runs twice: once the shown window is closed with Escape, once the window is only destroyed
// without being shown; each way one message box appears and the caller's transaction can no longer
// be committed.
TEST_F(BillWiseWindow, ClosingWithoutSavingCancelsTheCallersSave)
{
    // Escape closes the shown window; a caller unloading an unsaved window does the same.
    for (bool shown : {true, false}) {
        // Cleared on every pass so the count checked below belongs to this pass alone.
        boxes.Clear();
        trn->BeginTrans();
        // The caller's own row in the same transaction; its absence afterwards shows that the
        // whole transaction was undone, not just the window's part.
        trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, DocNo, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) "
                                    "VALUES ('67', 7, 1, 1, '2024-05-01', 41, '2', 150)"));
        {
            // Scoped so that frm is destroyed before the checks; in the unshown pass the message
            // comes from that destruction.
            FrmBilAdjDoc frm;
            popReceipt(frm, 150);
            if (shown) {
                ModalHandler h([&](QWidget* dlg) {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Escape);
                }, QStringLiteral("FrmBilAdjDoc"));
                frm.exec();
                ASSERT_TRUE(h.ran());
                EXPECT_EQ(frm.outcome(), FrmBilAdjDoc::Outcome::Cancelled);
            }
        }
        ASSERT_EQ(boxes.Shown().size(), 1u) << shown;
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The bill-wise adjustment was closed without Save & Close")));
        // The commit throws, and the caller's File1 row and any adjustment are gone afterwards.
        EXPECT_THROW(trn->CommitTrans(), db::Error);
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    }
}

// First a receipt of 500 is saved (100 and 200 on the bills, 200 on account) and a payment of 150
// from the same account is set against it. The receipt is then edited down to 100, below the 150
// already taken by the payment, and SaveNegative settles the shortfall without showing the window.
TEST_F(BillWiseWindow, EditShowsWhatOthersSettledAndShrinksHidden)
{
    {
        trn->BeginTrans();
        FrmBilAdjDoc frm;
        popReceipt(frm, 500);            // 300 on the bills, 200 on account
        frm.CmdSaveClose_Click();
        FrmBilAdjDoc pay;
        // Payment P/8 of document 68 with the two sides swapped compared with the receipt, so it
        // is set against the receipt's 200 on account.
        pay.PopGrid(mst, trn, 1, 1, 41, QStringLiteral("1"), 0, 68, QStringLiteral("P/"), 8, QDate(2024, 5, 2),
                    QDate(2024, 5, 2), QStringLiteral("2"), 508, 150, billwise::HandOver::New);
        pay.CmdSaveClose_Click();
        trn->CommitTrans();
    }
    trn->BeginTrans();
    FrmBilAdjDoc frm;
    // The test expects the lower-case, padded prefix "r/ " to reach the same receipt that was
    // saved as R/.
    frm.PopGrid(mst, trn, 1, 1, 41, QStringLiteral("2"), 0, 67, QStringLiteral("r/ "), 7, QDate(2024, 5, 1),
                QDate(2024, 5, 1), QStringLiteral("1"), 507, 100, billwise::HandOver::Edit);
    // lblAdjBy shows the 150 settled by the payment, and lblPreAmt shows the receipt's previous
    // amount of 500.
    EXPECT_EQ(label(&frm, "lblAdjBy"), QStringLiteral("150.00"));
    EXPECT_EQ(label(&frm, "lblPreAmt"), QStringLiteral("500.00"));
    ASSERT_LT(frm.Total(), frm.AdjBy());
    // Afterwards the receipt stands at 100 with no bill adjustments, the payment keeps 100 against
    // the receipt, and its remaining 150 - 100 = 50 goes back on account.
    frm.SaveNegative();
    trn->CommitTrans();
    EXPECT_EQ(q(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 67")), 100);
    EXPECT_EQ(q(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE DocId = 68")), 100);
    EXPECT_EQ(q(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 68")), 50);
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE DocId = 67")), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace

namespace {

// Answered before the caller's transaction: the window writes nothing, the
// engine carries the answer, Escape answers no.
TEST_F(BillWiseWindow, AnswerWritesNothingAndCarriesTheSettlement)
{
    // The engine is filled without a caller row id (0), because the answer is taken before the
    // caller's transaction opens.
    billwise::BillWiseEngine e;
    e.PopGrid(mst, trn, 1, 1, 41, QStringLiteral("2"), 0, 67, QStringLiteral("R/"), 7, QDate(2024, 5, 1), QDate(2024, 5, 1),
              QStringLiteral("1"), 0, 250, billwise::HandOver::New);
    ModalHandler h([&](QWidget* dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        EXPECT_EQ(label(dlg, "lblTotal"), QStringLiteral("250.00"));
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("Fg"));
        fg->setFocus();
        fg->setCurrentCell(2, 6);
        // The 5 goes to the grid and opens the editor, and the 0 goes into the editor, giving 50
        // on S/12 beside the 100 pre-filled on S/11.
        QTest::keyClicks(fg, QStringLiteral("5"));
        QTest::keyClicks(kit::Find<QLineEdit>(dlg, QStringLiteral("txtGrid")), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    }, QStringLiteral("FrmBilAdjDoc"));
    // Answer shows the window modally over the engine and returns true once it is saved with F12;
    // nothing reaches AgA2 at this point.
    ASSERT_TRUE(FrmBilAdjDoc::Answer(e));
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    ASSERT_TRUE(e.Answered());
    EXPECT_DOUBLE_EQ(e.Rows()[1].adjusted, 50);
    trn->BeginTrans();
    // The stored answer is written later, inside a transaction, under the caller's row id 900: 100
    // + 50 = 150.
    ASSERT_EQ(e.WriteAnswer(900, 7), billwise::SaveResult::Saved);
    trn->CommitTrans();
    EXPECT_EQ(q(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE File1Id = 900")), 150);

    billwise::BillWiseEngine again;
    again.PopGrid(mst, trn, 1, 1, 41, QStringLiteral("2"), 0, 67, QStringLiteral("R/"), 8, QDate(2024, 5, 1),
                  QDate(2024, 5, 1), QStringLiteral("1"), 0, 10, billwise::HandOver::New);
    boxes.Clear();
    ModalHandler esc([&](QWidget* dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        QTest::keyClick(dlg, Qt::Key_Escape);
    }, QStringLiteral("FrmBilAdjDoc"));
    // Escape makes Answer return false, the engine records no answer and no transaction is left
    // open.
    EXPECT_FALSE(FrmBilAdjDoc::Answer(again));
    EXPECT_FALSE(again.Answered());
    EXPECT_FALSE(trn->InTrans());
}

} // namespace
