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
#include "support/TradeMonth.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct Ledger : ExciseTest {
    template <class W> W* open()
    {
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
};

// A digit of another script typed ("५") or pasted ("१५०") into an amount
// box is the digit 0 to 9 it stands for, and is saved as such (it was
// refused when typed, and read as 0.00).
TEST_F(Ledger, OpeningBalanceBoxesTakeOtherScriptsDigits)
{
    QPointer<FrmExOpBal> w = open<FrmExOpBal>();
    w->TxtExAmt->setFocus();
    w->TxtExAmt->selectAll();
    const QChar five = QString::fromUtf8("५").at(0);
    QKeyEvent press(QEvent::KeyPress, five.unicode(), Qt::NoModifier, QString(five));
    QApplication::sendEvent(w->TxtExAmt, &press);
    QKeyEvent release(QEvent::KeyRelease, five.unicode(), Qt::NoModifier, QString(five));
    QApplication::sendEvent(w->TxtExAmt, &release);
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("5"));
    QTest::keyClick(w->TxtExAmt, Qt::Key_Tab);
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("5.00"));
    w->TxtETAmt->setFocus();
    w->TxtETAmt->selectAll();
    QApplication::clipboard()->setText(QString::fromUtf8("१५०"));
    QTest::keyClick(w->TxtETAmt, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->TxtETAmt->text(), QStringLiteral("150"));
    QTest::keyClick(w->TxtETAmt, Qt::Key_Tab);
    EXPECT_EQ(w->TxtETAmt->text(), QStringLiteral("150.00"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Record Saved")});
    EXPECT_EQ(text(QStringLiteral("SELECT ExAmt || '|' || ETAmt FROM ExOpBal")), "5.0|150.0");
}

// A negative opening credit is typed with its sign, saved, shown again
// with it and shown by the ledger without its sign as credit and with it
// as balance; commas between digit groups read as grouping.
TEST_F(Ledger, ANegativeOpeningIsTypedSavedAndShownWithItsSign)
{
    QPointer<FrmExOpBal> w = open<FrmExOpBal>();
    auto typeInto = [](QLineEdit* b, const QString& t) {
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, t);
        QTest::keyClick(b, Qt::Key_Tab);
    };
    typeInto(w->TxtExAmt, QStringLiteral("-1,500.5"));
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("-1500.50"));
    typeInto(w->TxtETAmt, QStringLiteral("+25"));
    EXPECT_EQ(w->TxtETAmt->text(), QStringLiteral("25.00"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Record Saved")});
    EXPECT_EQ(text(QStringLiteral("SELECT ExAmt || '|' || ETAmt FROM ExOpBal")), "-1500.5|25.0");

    w = open<FrmExOpBal>();
    EXPECT_EQ(w->TxtExAmt->text(), QStringLiteral("-1500.50"));
    w->close();
    QPointer<FrmExLedger> l = open<FrmExLedger>();
    l->DTPDate->setDate(on(5, 1));
    QTest::mouseClick(l->cmdShow, Qt::LeftButton);
    EXPECT_EQ(l->FG->TextMatrix(1, FrmExLedger::kCredit), QStringLiteral("1500.50"));
    EXPECT_EQ(l->FG->TextMatrix(1, FrmExLedger::kBal), QStringLiteral("-1500.50"));
    EXPECT_EQ(l->LblClBal->text(), QStringLiteral("-1500.50"));
    l->close();
}

// The boxes take "+" to "9" (plus, comma, minus, point, slash, digits);
// what holds no amount is refused with its message when the box is left
// and again by Save, which writes nothing: never read as some other figure.
TEST_F(Ledger, OpeningBoxesReadOnlyWhatIsAnAmount)
{
    QPointer<FrmExOpBal> w = open<FrmExOpBal>();
    struct C {
        const char* typed;
        const char* shown;   // nullptr: refused
    };
    const C cases[] = {
        {"1,500", "1500.00"},   {"1,50,000.75", "150000.75"}, {"2a5b", "25.00"}, {"", "0.00"},
        {"1/2", nullptr},       {"+-5", nullptr},             {"1,5", nullptr},  {"5-", nullptr},
        {"1.2.3", nullptr},     {"-", nullptr},               {",", nullptr},    {"1,500,00", nullptr},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.Clear();
        w->TxtExAmt->setFocus();
        w->TxtExAmt->selectAll();
        QTest::keyClick(w->TxtExAmt, Qt::Key_Backspace);
        QTest::keyClicks(w->TxtExAmt, QString::fromLatin1(c.typed));
        QTest::keyClick(w->TxtExAmt, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.shown) {
            EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(w->TxtExAmt->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(QApplication::focusWidget(), w->TxtETAmt);
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("Excise Opening Balance: \"%1\" is not an amount. Type digits with one decimal "
                                                     "point, a minus sign before a negative balance, and commas only between groups "
                                                     "of digits, as in -1,50,000.50.")
                                          .arg(QString::fromLatin1(c.typed)));
        EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
        EXPECT_EQ(w->TxtExAmt->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), w->TxtExAmt);
        // Save (clicked, or called past the box) says so again and writes nothing.
        boxes.Clear();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        w->cmdSave_Click();
        EXPECT_EQ(boxes.Shown().size(), 2u);
        EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("Record Saved")));
        EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM ExOpBal")), QStringLiteral("0"));
        ASSERT_FALSE(w.isNull());
    }
    // The cess box is read the same way.
    w->TxtExAmt->setText(QStringLiteral("10"));
    w->TxtETAmt->setText(QStringLiteral("3/4"));
    boxes.Clear();
    w->cmdSave_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Edu. Cess. Opening Balance: \"3/4\" is not an amount.")));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM ExOpBal")), QStringLiteral("0"));
    w->close();
}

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

// The ledger of May on the month the program's saves wrote
// (support/TradeMonth.h) and a few more sales: rows and Save go by
// document: "A1" 5 and "A" 15, and the excise invoice B/1 (161) and a sale
// B/1 (165), are four documents; a document whose rows carry two choices
// (as a file from before the ledger wrote whole documents may hold) shows
// twice and takes its lower row's choice.
struct MonthLedger : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    template <class W> W* open()
    {
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(MonthLedger, ChoicesGoByDocument)
{
    // Soap at 50, duty 10 %: A/15 (4 May) 2 -> duty 10.00; A1/5 (6 May) 4
    // -> 20.00; B/1 (165, 21 May) 6 -> 30.00; M/8 (22 May) Soap 8 -> 40.00
    // and Oil 1 x 200 at 10 % -> 20.00, its Oil row paid from the credit.
    const long a15 = month.Sale(QStringLiteral("A"), 15, on(5, 4), {{InvoiceData::kSoap, 2, 50, 10}});
    const long a1_5 = month.Sale(QStringLiteral("A1"), 5, on(5, 6), {{InvoiceData::kSoap, 4, 50, 10}});
    const long b165 = month.Sale(QStringLiteral("B/"), 1, on(5, 21), {{InvoiceData::kSoap, 6, 50, 10}});
    const long mixed = month.Sale(QStringLiteral("M"), 8, on(5, 22), {{InvoiceData::kSoap, 8, 50, 10}, {InvoiceData::kOil, 1, 200, 10}});
    cn.trn->Execute(QStringLiteral("UPDATE EX1 SET IsPay = '1' WHERE ExTrnId = ? AND ExPrdId = ?"), {mixed, InvoiceData::kOil});
    const long june = month.SoapSale(QStringLiteral("J/"), 1, on(6, 1), 1);   // another month

    QPointer<FrmExLedger> w = open<FrmExLedger>();
    w->DTPDate->setDate(on(5, 17));
    EXPECT_EQ(w->DTPDate->date(), on(5, 1));
    QTest::mouseClick(w->cmdShow, Qt::LeftButton);
    FlexGrid* g = w->FG;
    // By number, then date: the credit 500.00 at 1 May; P/1 + 800 ->
    // 1,300.00; S/1, B/1 (161), B/1 (165), P/2 + 720 -> 2,020.00; S/2; S/3
    // from the credit - 50 -> 1,970.00; A1/5; M/8's Oil row from the credit
    // - 20 -> 1,950.00, its Soap row; A/15.
    EXPECT_EQ(column(g, FrmExLedger::kNo),
              QStringList({"", "P/1", "S/1", "B/1", "B/1", "P/2", "S/2", "S/3", "A15", "M8", "M8", "A15"}));
    EXPECT_EQ(column(g, FrmExLedger::kConsider), QStringList({"", "", "NO", "NO", "NO", "", "NO", "YES", "NO", "YES", "NO", "NO"}));
    EXPECT_EQ(column(g, FrmExLedger::kBal), QStringList({"500.00", "1300.00", "1300.00", "1300.00", "1300.00", "2020.00", "2020.00",
                                                         "1970.00", "1970.00", "1950.00", "1950.00", "1950.00"}));
    EXPECT_EQ(g->TextMatrix(1, FrmExLedger::kParty), QStringLiteral("Opening Balance"));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("1950.00"));

    // Y on the A1/5 row lowers it and every row below by 20.00; M/8 gets N
    // on its upper row and Y on its lower one (40.00).
    g->setFocus();
    auto key = [&](int row, Qt::Key k) {
        g->setCurrentCell(row, FrmExLedger::kConsider);
        QTest::keyClick(g, k);
    };
    key(9, Qt::Key_Y);
    EXPECT_EQ(column(g, FrmExLedger::kBal).mid(8), QStringList({"1950.00", "1930.00", "1930.00", "1930.00"}));
    key(10, Qt::Key_N);
    key(11, Qt::Key_Y);
    key(2, Qt::Key_Y);   // a purchase has no choice
    EXPECT_EQ(column(g, FrmExLedger::kConsider), QStringList({"", "", "NO", "NO", "NO", "", "NO", "YES", "YES", "NO", "YES", "NO"}));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("1910.00"));
    boxes.Clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Changes Saved.")});
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    auto pay = [&](long sp) {
        return text(QStringLiteral("SELECT group_concat(IsPay, '') FROM (SELECT IsPay FROM EX1 WHERE ExTrnId = ? ORDER BY EX1Id)"), {sp});
    };
    EXPECT_EQ(pay(a15), "2");
    EXPECT_EQ(pay(a1_5), "1");
    EXPECT_EQ(pay(b165), "2");
    EXPECT_EQ(pay(month.b1), "2");
    EXPECT_EQ(pay(mixed), "11");
    EXPECT_EQ(pay(month.s3), "1");
    EXPECT_EQ(pay(month.s1), "2");
    EXPECT_EQ(pay(june), "2");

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
