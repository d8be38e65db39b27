// The journal voucher window driven as a user drives it.
#include "accounts/FrmBilAdjDoc.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/Modal.h"
#include "support/TradeMonth.h"
#include "common/TextLayout.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/WindowDriver.h"
#include "vouchers/frmJVWP.h"
#include "vouchers/frmSearchVchrWP.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class JournalWindow : public VoucherWindowTest<frmJVWP> {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // No edit/delete password: the guard's dialog is answered with OK.
        ClearEditDeletePassword();
        open();
    }

    // New voucher through the number box: prefix, Tab (next number), Tab, Yes.
    void begin(const QString& prefix)
    {
        boxes.Answer(vb::Yes);
        type(box("txtDocNo", 0), prefix);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(frm->IsNew());
    }
    // A journal saved without the window, Rent debited against cash.
    long stored(long long no, double amt, int dayNo = 10)
    {
        return save(journal(kRent, "1", {{kCash, amt}}, QStringLiteral("JV/"), no, dayNo)).file1Id;
    }
};

TEST_F(JournalWindow, NewVoucherByNumberWithAccountsByCodeAndName)
{
    // Idle: only the number boxes, the arrows, New, Search, Cancel and Close.
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Journal Voucher (WP)"));
    EXPECT_EQ(box("txtDocNo", 0)->text(), QString());
    EXPECT_TRUE(box("txtDocNo", 1)->isEnabled());
    EXPECT_FALSE(w("dtpDate")->isEnabled());
    std::vector<bool> enabled;
    for (int i = 0; i < 9; ++i) enabled.push_back(cmd(i)->isEnabled());
    EXPECT_EQ(enabled, std::vector<bool>({true, false, false, true, false, false, false, true, true}));
    EXPECT_EQ(grid()->Cols(), 11);
    EXPECT_EQ(grid()->ColWidth(5), 0);
    EXPECT_GT(grid()->ColWidth(4), 0);

    boxes.Answer(vb::Yes);
    type(box("txtDocNo", 0), QStringLiteral("JV/"));
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Do you want to add new voucher?")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("New Voucher"));
    EXPECT_TRUE(frm->IsNew());
    EXPECT_FALSE(box("txtDocNo", 0)->isEnabled());
    EXPECT_FALSE(cmd(0)->isEnabled());
    EXPECT_TRUE(cmd(6)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w("dtpDate"));

    // Header by code, with its balance; the side Debit makes lines credits.
    save(journal(kRent, "1", {{kBank, 25}}, QStringLiteral("X/"), 1, 1));
    type(box("txtActCode"), QStringLiteral("rent"));
    EXPECT_EQ(w<QComboBox>("cmbActName")->currentText(), QStringLiteral("Rent"));
    EXPECT_EQ(label("lblBalance"), QStringLiteral("25.00 Dr"));
    type(box("txtAmt"), QStringLiteral("150"));
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("150.00"));
    w<QComboBox>("cmbCrDr")->setCurrentIndex(1);
    EXPECT_EQ(grid()->TextMatrix(0, 4), QStringLiteral("Credit Amount"));

    // Tabbing into the grid lands on the first code cell, ready for typing.
    QWidget* side = w("cmbCrDr");
    side->setFocus();
    QTest::keyClick(side, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), 1);

    // A line by code, a line by name, each with its balance.
    cell(1, 1, QStringLiteral("cash"));
    EXPECT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("Cash"));
    EXPECT_EQ(grid()->TextMatrix(1, 8), QStringLiteral("1"));
    EXPECT_EQ(grid()->Rows(), 3);
    EXPECT_EQ(grid()->TextMatrix(2, 0), QStringLiteral("2"));
    cell(1, 4, QStringLiteral("100"));
    EXPECT_EQ(grid()->TextMatrix(1, 4), QStringLiteral("100.00"));
    EXPECT_EQ(grid()->Col(), 1);   // back to the code column of the same row
    EXPECT_EQ(grid()->Row(), 1);
    cell(2, 2, QStringLiteral("State Bank"));
    EXPECT_EQ(grid()->TextMatrix(2, 1), QStringLiteral("SBI"));
    EXPECT_EQ(grid()->TextMatrix(2, 3), QStringLiteral("25.00 Cr"));
    cell(2, 4, QStringLiteral("50"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("150.00"));
    w<QPlainTextEdit>("txtRmk")->setPlainText(QStringLiteral("Rent for April"));

    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69' AND DocPref = 'JV/' AND DocNo = 1 AND ActId = 18 "
                                 "AND ActEffect = '1' AND DocAmt = 150 AND DocRmk = 'Rent for April'")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 f2 JOIN File1 f1 ON f1.File1Id = f2.File1Id WHERE f1.DocPref = 'JV/' "
                                 "AND f2.ActEffect = '2'")), 2);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(150, 0) + QStringLiteral(" Only"));
    // Back to idle with the latest prefix proposed.
    EXPECT_FALSE(frm->IsNew());
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("JV/"));
    EXPECT_EQ(grid()->Rows(), 2);
    expectSound();
}

// Tab from the last cell of the last filled line leaves the grid for the
// narration (it does not go on into the empty entry line below).
TEST_F(JournalWindow, TabFromTheLastFilledLineGoesOnToTheNarration)
{
    begin(QStringLiteral("JV/"));
    type(box("txtActCode"), QStringLiteral("rent"));
    type(box("txtAmt"), QStringLiteral("100"));
    cell(1, 1, QStringLiteral("cash"));
    cell(1, 4, QStringLiteral("100"));
    ASSERT_EQ(grid()->Rows(), 3);
    int last = grid()->Cols() - 1;
    while (last > 0 && grid()->ColWidth(last) == 0) --last;
    // Tab walks the filled line's cells, then leaves from its last one.
    grid()->setFocus();
    grid()->setCurrentCell(1, 1);
    for (int guard = 0; guard < 20 && grid()->Col() != last; ++guard) {
        QTest::keyClick(grid(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid());
    }
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), last);
    QTest::keyClick(grid(), Qt::Key_Tab);
    auto* rmk = w<QPlainTextEdit>("txtRmk");
    ASSERT_EQ(QApplication::focusWidget(), rmk);
    QTest::keyClicks(rmk, QStringLiteral("Rent for April"));
    EXPECT_EQ(rmk->toPlainText(), QStringLiteral("Rent for April"));
    EXPECT_TRUE(grid()->TextMatrix(2, 1).isEmpty());
    // Shift+Tab comes back into the grid.
    QTest::keyClick(rmk, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

// Every refusal of the window, in the order the save checks them, and the
// grid's own refusals.
TEST_F(JournalWindow, ValidationMessagesInOrder)
{
    begin(QStringLiteral("JV/"));
    boxes.Clear();
    struct Step { std::function<void()> act; const char* text; const char* title; };
    const std::vector<Step> steps = {
        {[] {}, "Enter Account name.", "Validation Message"},
        {[&] { type(box("txtActCode"), QStringLiteral("RENT")); }, "Amount can not be zero.", "Validation Message"},
        {[&] { type(box("txtAmt"), QStringLiteral("100")); }, "Total Amount is not matching with entered Amount.",
         "Validation Message"},
        {[&] {
             cell(1, 1, QStringLiteral("CASH"));
             cell(1, 4, QStringLiteral("100"));
             cell(2, 1, QStringLiteral("SBI"));
         },
         "Debit Amount should not be zero.", "Validation message"},
    };
    for (const Step& s : steps) {
        s.act();
        boxes.Clear();
        QTest::mouseClick(cmd(6), Qt::LeftButton);
        ASSERT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(s.text)});
        EXPECT_EQ(boxes.Last()->title, QString::fromLatin1(s.title));
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);

    // The grid's own refusals.
    cell(2, 4, QStringLiteral("10"));
    struct Refusal { int row, col; const char* typed; const char* text; };
    for (const Refusal& r : {Refusal{3, 1, "NOSUCH", "There is no Account with this code!"},
                             Refusal{3, 1, "RENT", "Account Name already selected."},
                             Refusal{3, 2, "Nobody", "There is no Account with this name!"},
                             Refusal{3, 4, "5", "Please select the Account first."}}) {
        boxes.Clear();
        if (r.col == 4) {
            grid()->setFocus();
            grid()->setCurrentCell(r.row, r.col);
            QTest::keyClick(grid(), r.typed[0]);
        } else {
            cell(r.row, r.col, QString::fromLatin1(r.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(r.text)}) << r.typed;
        frm->findChild<QLineEdit*>(QStringLiteral("txtGrid"))->hide();
        w<QComboBox>("cmbAct")->hide();
    }
    // The same account on two lines is fine; emptying a line's code removes
    // the line and the serials stay in place.
    cell(3, 1, QStringLiteral("CASH"));
    cell(3, 4, QStringLiteral("5"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("115.00"));
    grid()->setFocus();
    grid()->setCurrentCell(2, 1);
    QTest::keyClick(grid(), Qt::Key_Backspace);
    auto* ed = QApplication::focusWidget();
    qobject_cast<QLineEdit*>(ed)->clear();
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(grid()->TextMatrix(2, 1), QStringLiteral("CASH"));
    EXPECT_EQ(grid()->TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid()->TextMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("105.00"));
}

// Numbers: an existing one shows its voucher, a free one asks, No gives the
// boxes back, an emptied box clears the window, a huge one is refused.
TEST_F(JournalWindow, TypedNumbers)
{
    const long first = stored(1, 40);
    stored(2, 60);
    type(box("txtDocNo", 0), QStringLiteral("jv/"));
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("3"));
    struct Case { const char* typed; int answer; const char* message; long shown; const char* prefixAfter; const char* numberAfter;
                 const char* amount; };
    const Case cases[] = {
        {"1", 0, nullptr, first, "JV/", "1", "40.00"},
        {"9", vb::No, "Do you want to add new voucher?", first, "JV/", "1", "40.00"},
        {"2147483648", 0, "Voucher number can not be more than 2147483647.", first, "JV/", "2147483648", "40.00"},
        {"", 0, nullptr, first, "", "", ""},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        if (c.answer) boxes.Answer(c.answer);
        QLineEdit* no = box("txtDocNo", 1);
        no->setFocus();
        no->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(no, Qt::Key_Tab);
        EXPECT_EQ(boxes.Texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()) << c.typed;
        EXPECT_EQ(frm->lngFile1Id, c.shown) << c.typed;
        EXPECT_EQ(box("txtDocNo", 0)->text(), QString::fromLatin1(c.prefixAfter)) << c.typed;
        EXPECT_EQ(box("txtDocNo", 1)->text(), QString::fromLatin1(c.numberAfter)) << c.typed;
        EXPECT_EQ(box("txtAmt")->text(), QString::fromLatin1(c.amount)) << c.typed;
    }
}

TEST_F(JournalWindow, BrowseSearchEditAndDelete)
{
    // A series without vouchers says so under the journal's own title.
    box("txtDocNo", 0)->setFocus();
    box("txtDocNo", 0)->setText(QStringLiteral("XX/"));
    boxes.Clear();
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No records")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search Journal Voucher"));
    stored(1, 10);
    const long second = stored(2, 20);
    stored(3, 30);
    // Up from nothing typed starts at the first; past the end says so.
    type(box("txtDocNo", 0), QStringLiteral("JV/"));
    box("txtDocNo", 1)->clear();
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("1"));
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("30.00"));
    boxes.Clear();
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Last record of the series")});
    for (int i = 0; i < 2; ++i) QTest::mouseClick(w<QPushButton>("cmdDown"), Qt::LeftButton);
    boxes.Clear();
    QTest::mouseClick(w<QPushButton>("cmdDown"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("First record of the series")});
    // View: Edit, Delete and Print open; the grid takes no keys.
    EXPECT_TRUE(cmd(1)->isEnabled());
    grid()->setFocus();
    grid()->setCurrentCell(1, 4);
    QTest::keyClick(grid(), Qt::Key_7);
    EXPECT_EQ(grid()->TextMatrix(1, 4), QStringLiteral("10.00"));

    // Search: Ok without touching the list hands back the first voucher;
    // the list sorts numbers as text.
    QStringList listed;
    ModalHandler pick([&](QWidget* d) {
        auto* list = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) listed << list->topLevelItem(i)->text(0);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0), Qt::LeftButton);
    }, QStringLiteral("frmSearchVchrWP"));
    QTest::mouseClick(cmd(3), Qt::LeftButton);
    ASSERT_TRUE(pick.ran());
    reactivate();
    EXPECT_EQ(listed, QStringList({"JV/  1", "JV/  2", "JV/  3"}));
    EXPECT_EQ(frm->lngFile1Id, second);
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("20.00"));

    // Edit: the guard, then the lines change and the voucher is rewritten.
    {
        auto g = guard();
        QTest::mouseClick(cmd(1), Qt::LeftButton);
        EXPECT_TRUE(g->ran());
    }
    reactivate();
    EXPECT_TRUE(cmd(6)->isEnabled());
    EXPECT_FALSE(box("txtDocNo", 1)->isEnabled());
    cell(1, 4, QStringLiteral("25"));
    type(box("txtAmt"), QStringLiteral("25"));
    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {second}), 25);
    EXPECT_EQ(num(QStringLiteral("SELECT Amt FROM File2 WHERE File1Id = ?"), {second}), 25);

    // Delete: guard, confirmation (No keeps it), then gone.
    frm->lngFile1Id = second;
    frm->ShowVoucher();
    for (int answer : {vb::No, vb::Yes}) {
        boxes.Clear();
        boxes.Answer(answer);
        auto g = guard();
        QTest::mouseClick(cmd(2), Qt::LeftButton);
        EXPECT_EQ(boxes.Shown().front().text, QStringLiteral("Are you sure to delete this Voucher?"));
        EXPECT_EQ(boxes.Shown().front().title, QStringLiteral("Confirmation Message"));
    }
    EXPECT_EQ(boxes.Texts().back(), QStringLiteral("Voucher Deleted."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {second}), 0);
    EXPECT_EQ(frm->lngFile1Id, 0);

    // A shown voucher deleted elsewhere is reported and the window reset.
    frm->lngFile1Id = second;
    boxes.Clear();
    frm->ShowVoucher();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher is no longer in the file; another user may have deleted it.")});
    EXPECT_EQ(frm->lngFile1Id, 0);
    EXPECT_FALSE(cmd(1)->isEnabled());
    expectSound();
}

// Esc is Close: it asks, and only Yes unloads the window.
TEST_F(JournalWindow, EscapeAsksBeforeClosing)
{
    boxes.Answer(vb::No);
    QTest::keyClick(box("txtDocNo", 0), Qt::Key_Escape);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Are you sure to quit?")});
    ASSERT_FALSE(frm.isNull());
    EXPECT_TRUE(frm->isVisible());
    boxes.Answer(vb::Yes);
    QTest::keyClick(box("txtDocNo", 0), Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_TRUE(frm.isNull() || !frm->isVisible());
}

// A party line brings up the bill-wise window; when the save then fails,
// nothing of it stays.
TEST_F(JournalWindow, BillWiseWindowForAPartyLineAndRollback)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, '')"),
                    {day(1)});
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER failLine BEFORE INSERT ON File2 WHEN NEW.ActId = 41 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    begin(QStringLiteral("JV/"));
    type(box("txtActCode"), QStringLiteral("RENT"));
    type(box("txtAmt"), QStringLiteral("60"));
    w<QComboBox>("cmbCrDr")->setCurrentIndex(1);   // Rent debited: Ravi's line is a credit
    cell(1, 1, QStringLiteral("RAVI"));
    cell(1, 4, QStringLiteral("60"));
    bool sawTransaction = true;
    QString account;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ModalHandler bw([&](QWidget* d) {
            sawTransaction = cn.trn->InTrans();
            account = kit::Find<QLabel>(d, QStringLiteral("lblAccount"))->text();
            // A framed, titled dialog over the voucher it settles.
            EXPECT_FALSE(d->windowFlags() & Qt::FramelessWindowHint);
            EXPECT_TRUE(d->windowFlags() & Qt::WindowTitleHint);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Bill Wise Adjustment"));
            EXPECT_TRUE(QRect(frm->mapToGlobal(QPoint(0, 0)), frm->size()).contains(d->frameGeometry().center()));
            QTest::keyClick(d, Qt::Key_F12);
        }, QStringLiteral("FrmBilAdjDoc"));
        boxes.Clear();
        QTest::mouseClick(cmd(6), Qt::LeftButton);
        ASSERT_TRUE(bw.ran());
        reactivate();
        EXPECT_FALSE(sawTransaction);   // nobody holds the write lock while the person answers
        EXPECT_EQ(account, QStringLiteral("Ravi Traders"));
        if (attempt == 0) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Saving): disk full")));
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
            EXPECT_TRUE(frm->IsNew());   // what was entered stays
            EXPECT_EQ(grid()->TextMatrix(1, 4), QStringLiteral("60.00"));
            cn.trn->Execute(QStringLiteral("DROP TRIGGER failLine"));
        }
    }
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 1")), 60);
    expectSound();
}

// A voucher tied to a sales bill: kind 5 cannot be edited, kind 3 follows
// the bill in restricted edit, a bill without a base refuses the save.
TEST_F(JournalWindow, LinkedToASalesBill)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, DiscVal, STaxVal, AddOthVal, SurRate, "
                                   "LinkId) VALUES (7, 1, 1, 165, 'S/', 21, 0, 0, 0, 0, 5), (8, 1, 1, 165, 'S/', 22, 0, 0, 0, 0, 0)"));
    cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, Rate, Qty, Disc1Val) VALUES (1, 7, 100, 4, 0)"));
    const long v5 = stored(1, 8), v3 = stored(2, 8), v0 = stored(3, 8);
    cn.trn->Execute(QStringLiteral("UPDATE File1 SET LinkId = 5 WHERE File1Id = ?"), {v5});
    cn.trn->Execute(QStringLiteral("UPDATE File1 SET LinkId = 3 WHERE File1Id IN (?, ?)"), {v3, v0});
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES "
                                   "(1, 19, 7, 1, ?), (2, 19, 7, 1, ?), (3, 19, 8, 1, ?)"),
                    {v5, v3, v0});

    frm->lngFile1Id = v5;
    frm->ShowVoucher();
    {
        auto g = guard();
        boxes.Clear();
        QTest::mouseClick(cmd(1), Qt::LeftButton);
    }
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't Edit. This voucher is entered from Sales Bill 'S/21'")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Edit Message"));
    EXPECT_FALSE(cmd(6)->isEnabled());

    // Kind 3: restricted edit; only the amount column takes keys.
    frm->lngFile1Id = v3;
    frm->ShowVoucher();
    {
        auto g = guard();
        boxes.Clear();
        QTest::mouseClick(cmd(1), Qt::LeftButton);
    }
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher is entered from Sales Bill 'S/21' ; Editing this amount, "
                                                        "will also change amount in Bill.")});
    reactivate();
    EXPECT_TRUE(frm->IsRestricted());
    EXPECT_FALSE(box("txtActCode")->isEnabled());
    grid()->setFocus();
    grid()->setCurrentCell(1, 1);
    QTest::keyClick(grid(), Qt::Key_X);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    cell(1, 4, QStringLiteral("20"));
    type(box("txtAmt"), QStringLiteral("20"));
    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SurRate FROM SP WHERE SPId = 7")), 5);   // 100 x 20 / 400
    EXPECT_EQ(num(QStringLiteral("SELECT LinkId FROM File1 WHERE File1Id = ?"), {v3}), 3);

    // A bill with nothing to base the rate on: refused, nothing written.
    frm->lngFile1Id = v0;
    frm->ShowVoucher();
    {
        auto g = guard();
        QTest::mouseClick(cmd(1), Qt::LeftButton);
    }
    reactivate();
    cell(1, 4, QStringLiteral("9"));
    type(box("txtAmt"), QStringLiteral("9"));
    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The amount of Sales Bill 'S/22' before surcharge is zero")));
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {v0}), 8);

    // Deleting the kind 5 voucher asks the warning first, then resets the bill.
    frm->lngFile1Id = v5;
    frm->ShowVoucher();
    boxes.Clear();
    boxes.Answers({vb::Yes, vb::Yes});
    {
        auto g = guard();
        QTest::mouseClick(cmd(2), Qt::LeftButton);
    }
    ASSERT_GE(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("This Voucher is entered from Sales Bill 'S/21' ; Deleting this will also "
                                                    "change amount in Bill.\n Continue Process?"));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(num(QStringLiteral("SELECT LinkId FROM SP WHERE SPId = 7")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM WHERE MdlDefMId = 1")), 0);
}

} // namespace

namespace {

// A voucher entered by keys alone, from the date to the narration: the date
// typed as shown, Enter between the boxes, the grid walked by Tab and left
// from its entry row, so the narration typed lands in the narration.
TEST_F(JournalWindow, KeysAloneFromTheDateToTheNarration)
{
    begin(QStringLiteral("JV/"));
    // Each key to the control holding the focus when it comes, as a keyboard sends it.
    auto keys = [](const QString& text) {
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    auto press = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    ASSERT_EQ(QApplication::focusWidget(), w("dtpDate"));
    keys(QLocale::c().toString(day(14), QStringLiteral("dd-MMM-yyyy")));
    press(Qt::Key_Return);
    keys(QStringLiteral("rent"));
    press(Qt::Key_Return);
    EXPECT_EQ(w<QComboBox>("cmbActName")->currentText(), QStringLiteral("Rent"));
    press(Qt::Key_Return);   // the name box
    keys(QStringLiteral("150"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);   // Credit
    ASSERT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(grid()->currentColumn(), 1);
    keys(QStringLiteral("SBI"));
    press(Qt::Key_Tab);      // Tab takes the cell as Enter does
    EXPECT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("State Bank"));
    // The code filled the name: on to the amount, past the balance.
    ASSERT_EQ(grid()->currentColumn(), 4);
    keys(QStringLiteral("150"));
    press(Qt::Key_Return);
    // Back on the line's code: Tab walks the line's cells that take typing
    // (code, name, amount) and, from its last one, leaves the grid (not
    // into the empty entry row).
    ASSERT_EQ(grid()->currentColumn(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid()->currentColumn(), 2);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 4);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w("txtRmk"));
    keys(QStringLiteral("April rent"));
    EXPECT_EQ(grid()->TextMatrix(2, 1), QString());
    click(6);
    EXPECT_EQ(text(QStringLiteral("SELECT DocDate || '/' || DocAmt || '/' || DocRmk FROM File1")),
              day(14).toString(Qt::ISODate) + QStringLiteral("/150.0/April rent"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2")), 1);
}

// Instance B deletes Ravi after the window named him on a line: the journal
// is refused and nothing is written.
TEST_F(JournalWindow, ALineAccountDeletedMeanwhileRefusesTheSave)
{
    begin(QStringLiteral("JV/"));
    type(box("txtActCode"), QStringLiteral("rent"));
    type(box("txtAmt"), QStringLiteral("100"));
    cell(1, 1, QStringLiteral("ravi"));
    cell(1, 4, QStringLiteral("100"));
    vchr::Connections b = vchr::OpenVoucherConnections();
    b.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {kRavi});
    // Nobody is asked to settle the bills of an account that is gone.
    ModalHandler bw([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, QStringLiteral("FrmBilAdjDoc"));
    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    EXPECT_FALSE(bw.ran());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't save. The account of line 1 (account 41) is no longer in the masters: "
                                                        "it was deleted meanwhile, in another window or by another user. "
                                                        "Nothing has been saved.")});
    EXPECT_TRUE(frm->IsNew());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);
}

// A purchase bill's TDS journal ("Auto", written by the bill's save) is no
// series a person keeps: the window proposes the prefix of the latest
// journal a person made, and one typed there is saved in that series.
class JournalAfterTds : public VoucherWindowTest<frmJVWP> {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        ClearEditDeletePassword();
        TradeMonth::Masters();
    }
    // A full-layout purchase of Soap with TDS 1 %, saved as its window saves it.
    static void tdsPurchase(long long no, const QDate& date)
    {
        PurchaseWindowBill w(purchase::Layout::Full, kMohan, date);
        w.Line(QStringLiteral("S1"), 10);
        w.Tds(2, QStringLiteral("1"));
        ASSERT_GT(w.Num("txtTDSVal"), 0);
        ASSERT_EQ(w.Save(QStringLiteral("P/"), no, QStringLiteral("M-") + QString::number(no)).status, sales::SaleSaveStatus::Saved);
    }
    QString prefixes() const
    {
        return cn.trn->Query(QStringLiteral("SELECT group_concat(DocPref || ' ' || CAST(DocNo AS INTEGER), ', ') FROM (SELECT DocPref, DocNo FROM File1 "
                                            "WHERE DocId = '69' ORDER BY DocDate, File1Id)"))
            .Field(0)
            .toString();
    }
};

TEST_F(JournalAfterTds, AJournalTypedAfterATdsPurchaseKeepsThePersonsSeries)
{
    // Only the TDS journal: nothing is proposed.
    tdsPurchase(1, day(20));
    open();
    EXPECT_EQ(box("txtDocNo", 0)->text(), QString());

    // A person's JV/ 1 (day 10), then TDS journals after it (days 20, 30).
    ASSERT_EQ(save(journal(kRent, "1", {{kCash, 40}}, QStringLiteral("JV/"), 1, 10)).status, vchr::SaveStatus::Saved);
    tdsPurchase(2, day(30));
    ASSERT_EQ(prefixes(), QStringLiteral("JV/ 1, Auto 1, Auto 2"));
    open();
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("JV/"));

    // Typed as proposed: JV/ 2, Rent debited, cash credited.
    boxes.Answer(vb::Yes);
    type(box("txtDocNo", 0), box("txtDocNo", 0)->text());
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(frm->IsNew());
    type(box("txtActCode"), QStringLiteral("rent"));
    type(box("txtAmt"), QStringLiteral("75"));
    cell(1, 1, QStringLiteral("cash"));
    cell(1, 4, QStringLiteral("75"));
    boxes.Clear();
    QTest::mouseClick(cmd(6), Qt::LeftButton);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69' AND DocPref = 'JV/' AND DocNo = 2 AND ActId = 18 "
                                 "AND DocAmt = 75")),
              1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocPref = 'Auto'")), 2);
    // Back to idle: the person's series again.
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("JV/"));

    // "Auto" typed by a person for a journal of their own is their series.
    const QDate typedOn = cn.trn->Query(QStringLiteral("SELECT DocDate FROM File1 WHERE DocPref = 'JV/' AND DocNo = 2")).Field(0).toDate();
    const int after = static_cast<int>(Ctx().OldFrDt.daysTo(typedOn)) + 1;
    ASSERT_EQ(save(journal(kRent, "1", {{kCash, 5}}, QStringLiteral("Auto"), 3, after)).status, vchr::SaveStatus::Saved);
    open();
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("Auto"));
}

} // namespace
