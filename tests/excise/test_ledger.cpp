// The excise opening balance and the excise ledger driven as a user
// drives them.
#include "excise/ExciseFixture.h"
#include "excise/FrmExLedger.h"
#include "excise/FrmExOpBal.h"
#include "platform/db/Schema.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/BillLookup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct Ledger : ExciseTest {
    static constexpr long kParty = 41;
    template <class W> W* open()
    {
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    QString isPay() { return text(QStringLiteral("SELECT group_concat(ExTrnId || '=' || IsPay, ' ') FROM (SELECT * FROM EX1 WHERE ExDocId = 165 ORDER BY EX1Id)")); }
    QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(Ledger, OpeningBalanceShowsZeroUntilSavedThenOneRow)
{
    QPointer<FrmExOpBal> w = open<FrmExOpBal>();
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->TxtETAmt->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->DTPOpDate->date(), Ctx().OldFrDt);
    // Letters do not reach an amount box; leaving it shows the amount.
    w->TxtExAmt->setFocus();
    w->TxtExAmt->selectAll();
    QTest::keyClicks(w->TxtExAmt, QStringLiteral("12a50.5"));
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("1250.5"));
    QTest::keyClick(w->TxtExAmt, Qt::Key_Tab);
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("1250.50"));
    w->TxtETAmt->setText(QStringLiteral("25"));
    w->DTPOpDate->setDate(on(5, 1));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Record Saved")});
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT ExOpBalId || '|' || OpDate || '|' || ExAmt || '|' || ETAmt || '|' || LocId || '|' || CostId FROM ExOpBal")),
              "1|" + on(5, 1).toString(Qt::ISODate) + "|1250.5|25.0|0|0");
    EXPECT_DOUBLE_EQ(GetExOpBal(nullptr, on(6, 1), QStringLiteral("EX")), 1250.5);

    // Opened again: the row shown, and a save rewrites it.
    w = open<FrmExOpBal>();
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("1250.50"));
    EXPECT_EQ(w->DTPOpDate->date(), on(5, 1));
    w->TxtExAmt->setText(QStringLiteral("10"));
    boxes.Clear();
    w->cmdSave_Click();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) || '|' || MAX(ExAmt) FROM ExOpBal")), QStringLiteral("1|10.0"));

    // A write the file refuses is shown and the window stays.
    w = open<FrmExOpBal>();
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER noOp BEFORE UPDATE ON ExOpBal BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    boxes.Clear();
    w->cmdSave_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("read only")));
    EXPECT_FALSE(w.isNull());
    w->close();
}

// Rows and Save go by document: "A1" 5 and "A" 15, and a 161 and a 165
// bill of one number, are four documents; a document whose rows carry two
// choices shows twice and takes its lower row's choice.
TEST_F(Ledger, ChoicesGoByDocument)
{
    product(1, "Steel Rod", "ROD", "7214");
    product(2, "Steel Bar", "BAR", "7214");
    cn.trn->Execute(QStringLiteral("INSERT INTO ExOpBal (ExOpBalId, NewId, OldId, OpDate, ExAmt, ETAmt) VALUES (1, 1, 1, ?, 500, 10)"),
                    {Ctx().OldFrDt});
    const long a15 = doc(165, "A", 15, on(5, 3), kParty, {{1, 1, 100, 10}});            // 10
    const long a1_5 = doc(165, "A1", 5, on(5, 4), kParty, {{1, 2, 100, 10}});           // 20
    const long b161 = doc(161, "B", 7, on(5, 5), 42, {{1, 3, 100, 10}});                // 30
    const long b165 = doc(165, "B", 7, on(5, 6), 42, {{1, 4, 100, 10}});                // 40
    const long mixed = doc(165, "M", 8, on(5, 7), kParty, {{1, 5, 100, 10}, {2, 6, 100, 10}});   // 50 + 60
    cn.trn->Execute(QStringLiteral("UPDATE EX1 SET IsPay = '1' WHERE ExTrnId = ? AND ExPrdId = 2"), {mixed});
    doc(170, "P/", 1, on(5, 8), 42, {{1, 10, 100, 10}});                                   // credit 100
    const long june = doc(165, "A", 15, on(6, 1), kParty, {{1, 1, 100, 10}});           // another month

    QPointer<FrmExLedger> w = open<FrmExLedger>();
    w->DTPDate->setDate(on(5, 17));
    EXPECT_EQ(w->DTPDate->date(), on(5, 1));
    QTest::mouseClick(w->cmdShow, Qt::LeftButton);
    FlexGrid* g = w->FG;
    // By number: P/1 (1), A1 5, B 7 (161), B 7 (165), M 8 twice, A 15.
    EXPECT_EQ(column(g, FrmExLedger::kNo), QStringList({"", "P/1", "A15", "B7", "B7", "M8", "M8", "A15"}));
    EXPECT_EQ(column(g, FrmExLedger::kConsider), QStringList({"", "", "NO", "NO", "NO", "YES", "NO", "NO"}));
    EXPECT_EQ(column(g, FrmExLedger::kBal),
              QStringList({"500.00", "600.00", "600.00", "600.00", "600.00", "540.00", "540.00", "540.00"}));
    EXPECT_EQ(g->TextMatrix(1, FrmExLedger::kParty), QStringLiteral("Opening Balance"));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("540.00"));

    // Y on the "A1" 5 row lowers it and every row below; M 8 gets N on its
    // upper row and Y on its lower one.
    g->setFocus();
    auto key = [&](int row, Qt::Key k) {
        g->setCurrentCell(row, FrmExLedger::kConsider);
        QTest::keyClick(g, k);
    };
    key(3, Qt::Key_Y);
    EXPECT_EQ(column(g, FrmExLedger::kBal).mid(2), QStringList({"580.00", "580.00", "580.00", "520.00", "520.00", "520.00"}));
    key(6, Qt::Key_N);
    key(7, Qt::Key_Y);
    key(2, Qt::Key_Y);   // a purchase has no choice
    EXPECT_EQ(column(g, FrmExLedger::kConsider), QStringList({"", "", "YES", "NO", "NO", "NO", "YES", "NO"}));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("530.00"));
    boxes.Clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Changes Saved.")});
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(isPay(), QStringLiteral("%1=2 %2=1 %3=2 %4=2 %5=1 %5=1 %6=2").arg(a15).arg(a1_5).arg(b161).arg(b165).arg(mixed).arg(june));

    // A failed write is shown, never followed by "Changes Saved.".
    w = open<FrmExLedger>();
    w->DTPDate->setDate(on(5, 1));
    w->ShowExLedger();
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER noEx BEFORE UPDATE ON EX1 BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    boxes.Clear();
    w->cmdSave_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("read only")));
    EXPECT_FALSE(w.isNull());
    w->close();
}

} // namespace
