// The cash deposit and cash withdrawal windows driven as a user drives them.
#include "common/TextLayout.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherLinks.h"
#include "vouchers/frmCashVoucher.h"
#include "vouchers/WindowFixture.h"

#include <QDialog>

namespace {

// Stands in for the voucher print dialog: keeps what it was handed.
struct PrintRequest { int doc = 0; long id = 0; QString words; };
PrintRequest lastPrint;
class PrintDialogStub : public QDialog {
public:
    PrintDialogStub() { setAttribute(Qt::WA_DeleteOnClose); }
    int exec() override
    {
        lastPrint = {Ctx().intRptDocId, Ctx().lngPrnTrnId, Ctx().strAmtWords};
        close();
        return QDialog::Accepted;
    }
};

class CashDeposit : public WindowTest<frmCashDep> {
protected:
    // Counts typed into the "No.s" column through the cell editor.
    void count(int row, const QString& typed) { cell(row, 2, typed); }
    QString file4() { return text(QStringLiteral("SELECT group_concat(Note || ':' || Nos, ' ') FROM (SELECT * FROM File4 ORDER BY File4Id)")); }
    void newDeposit(const char* amount)
    {
        begin(QStringLiteral("CD/"));
        type(box("txtBnkCode"), QStringLiteral("SBI"));
        type(box("txtAmt"), QString::fromLatin1(amount));
    }
};
using CashWithdrawal = WindowTest<frmCashWi>;

TEST_F(CashDeposit, NotesAndCoinsMustMatchTheAmount)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Cash Deposit"));
    // The ten shipped denominations, highest first, coins last.
    ASSERT_EQ(grid()->Rows(), 11);
    EXPECT_EQ(grid()->TextMatrix(1, 1), QStringLiteral("1000"));
    EXPECT_EQ(grid()->TextMatrix(10, 1), QStringLiteral("Coins"));
    newDeposit("1500");
    count(2, QStringLiteral("3"));
    EXPECT_EQ(grid()->TextMatrix(2, 3), QStringLiteral("1500.00"));
    count(10, QStringLiteral("12.50"));
    EXPECT_EQ(grid()->TextMatrix(10, 2), QStringLiteral("12.50"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("1512.50"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Total Amount is not matching.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    type(box("txtAmt"), QStringLiteral("1512.5"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT DocId || '/' || ActId || '/' || ActEffect || '/' || DocAmt || '/' || ChqNo FROM File1")),
              QStringLiteral("62/43.0/1/1512.5/"));
    EXPECT_EQ(text(QStringLiteral("SELECT GrpId || '/' || ActId || '/' || ActEffect || '/' || Amt FROM File2")),
              QStringLiteral("2.0/1.0/2/1512.5"));
    EXPECT_EQ(file4(), QStringLiteral("500:3.0 -1:12.5"));
    expectSound();
}

// Reached by Tab, the notes grid takes a count typed at once, on the row it
// stands on, as the voucher grids take typing.
TEST_F(CashDeposit, NotesGridTakesACountTypedOnArrival)
{
    newDeposit("3000");   // leaves the amount box by Tab
    ASSERT_EQ(QApplication::focusWidget(), grid());
    for (QChar c : QStringLiteral("3")) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("3"));
    EXPECT_EQ(grid()->TextMatrix(1, 3), QStringLiteral("3000.00"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("3000.00"));
}

// Nothing counted: one coins row of 0, shown again as such.
TEST_F(CashDeposit, NothingCountedKeepsOneCoinsRow)
{
    newDeposit("200");
    click(6);
    EXPECT_EQ(file4(), QStringLiteral("-1:0.0"));
    type(box("txtDocNo", 0), QStringLiteral("CD/"));
    box("txtDocNo", 1)->setText(QStringLiteral("1"));
    QTest::keyClick(box("txtDocNo", 1), Qt::Key_Tab);
    ASSERT_EQ(grid()->Rows(), 2);
    EXPECT_EQ(grid()->TextMatrix(1, 1), QStringLiteral("Coins"));
    EXPECT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("0"));
    EXPECT_EQ(grid()->TextMatrix(1, 3), QStringLiteral("0.00"));
    EXPECT_FALSE(box("txtAmt")->isEnabled());   // shown read-only
}

// Edited, the counted rows come first and the rest after them: the coins
// row, no longer last, still takes paise and the note rows whole numbers.
TEST_F(CashDeposit, EditKeepsEachRowsKind)
{
    newDeposit("1512.50");
    count(2, QStringLiteral("3"));
    count(10, QStringLiteral("12.50"));
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);
    ASSERT_EQ(grid()->Rows(), 3);
    edit();
    ASSERT_EQ(grid()->Rows(), 11);
    EXPECT_EQ(grid()->TextMatrix(2, 1), QStringLiteral("Coins"));
    EXPECT_EQ(grid()->TextMatrix(10, 1), QStringLiteral("1"));
    count(2, QStringLiteral("4.75"));
    EXPECT_EQ(grid()->TextMatrix(2, 3), QStringLiteral("4.75"));
    count(10, QStringLiteral("2.5"));          // the point is dropped on a note row
    EXPECT_EQ(grid()->TextMatrix(10, 2), QStringLiteral("25"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("1529.75"));
    type(box("txtAmt"), QStringLiteral("1529.75"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(file4(), QStringLiteral("500:3.0 -1:4.75 1:25.0"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1);
    expectSound();
}

// A failure inside a save or a deletion undoes all of it and says so.
TEST_F(CashDeposit, FailuresRollBack)
{
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER failNotes BEFORE INSERT ON File4 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    newDeposit("100");
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Saving): disk full")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);
    EXPECT_TRUE(frm->IsNew());
    cn.trn->Execute(QStringLiteral("DROP TRIGGER failNotes"));
    click(6);
    ASSERT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1);

    cn.trn->Execute(QStringLiteral("CREATE TRIGGER failHead BEFORE DELETE ON File1 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    show(static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1"))));
    boxes.Clear();
    remove({vb::Yes});
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Deleting): locked")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File4")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2")), 1);
    cn.trn->Execute(QStringLiteral("DROP TRIGGER failHead"));
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts().back(), QStringLiteral("Voucher Deleted."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File4")) + num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
}

TEST_F(CashDeposit, Browsing)
{
    boxes.Clear();
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No records")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search Cash Deposit"));
    for (const char* amt : {"10", "20"}) {
        newDeposit(amt);
        click(6);
    }
    box("txtDocNo", 0)->setText(QStringLiteral(" cd/"));
    box("txtDocNo", 1)->setText(QStringLiteral("7"));   // not in the series: the first
    frm->cmdUp_Click();
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("10.00"));
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("20.00"));
    boxes.Clear();
    QTest::mouseClick(w<QPushButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Last record of the series")});
}

TEST_F(CashWithdrawal, NeedsAChequeAndCreditsTheBank)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Cash Withdraw"));
    EXPECT_EQ(frm->findChild<FlexGrid*>(), nullptr);
    EXPECT_EQ(kit::Find(frm, QStringLiteral("cmdUp")), nullptr);
    begin(QStringLiteral("CW/"));
    type(box("txtBnkCode"), QStringLiteral("SBI"));
    type(box("txtAmt"), QStringLiteral("300"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Cheque No.")});
    EXPECT_EQ(QApplication::focusWidget(), box("txtChq"));
    box("txtChq")->setText(QStringLiteral(" "));   // any text will do
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT DocId || '/' || ActId || '/' || ActEffect || '/' || ChqNo || '/' || DocAmt FROM File1")),
              QStringLiteral("63/43.0/2/ /300.0"));
    EXPECT_EQ(text(QStringLiteral("SELECT ActId || '/' || ActEffect FROM File2")), QStringLiteral("1.0/1"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File4")), 0);
    // Print with nothing shown does nothing; Save & Print hands the voucher
    // just saved to the print dialog.
    kit::RegisterWindow(QStringLiteral("RptVoucherWP"), [] { return static_cast<QWidget*>(new PrintDialogStub); });
    lastPrint = {};
    click(4);
    EXPECT_EQ(lastPrint.doc, 0);
    begin(QStringLiteral("CW/"));
    type(box("txtBnkCode"), QStringLiteral("SBI"));
    type(box("txtAmt"), QStringLiteral("40"));
    box("txtChq")->setText(QStringLiteral("88"));
    click(5);
    EXPECT_EQ(lastPrint.doc, 63);
    EXPECT_EQ(lastPrint.id, static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1 WHERE ChqNo = '88'"))));
    EXPECT_EQ(lastPrint.words, AmtToWords(40, 0) + QStringLiteral(" Only"));
    expectSound();
}

// Edited and deleted like a deposit, without its notes.
TEST_F(CashWithdrawal, EditAndDelete)
{
    begin(QStringLiteral("CW/"));
    type(box("txtBnkCode"), QStringLiteral("SBI"));
    type(box("txtAmt"), QStringLiteral("300"));
    box("txtChq")->setText(QStringLiteral("77"));
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);
    EXPECT_EQ(box("txtChq")->text(), QStringLiteral("77"));
    EXPECT_FALSE(box("txtChq")->isEnabled());
    edit();
    type(box("txtAmt"), QStringLiteral("350"));
    type(w<QComboBox>("cmbBnkName"), QStringLiteral("HDFC Bank"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT ActId || '/' || DocAmt || '/' || DocNo FROM File1 WHERE File1Id = ?"), {id}),
              QStringLiteral("44.0/350.0/1.0"));
    EXPECT_EQ(num(QStringLiteral("SELECT Amt FROM File2 WHERE File1Id = ?"), {id}), 350);
    show(id);
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Are you sure to delete this Voucher?"), QStringLiteral("Voucher Deleted.")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);
}

// A bank's cheque goes out once: a withdrawal is refused a cheque that a
// payment or another withdrawal of that bank issued, also one issued by
// another user after the window was filled; another bank may use it.
TEST_F(CashWithdrawal, AChequeGoesOutOnceFromItsBank)
{
    store(68, kBank, "2", {{kRent, 10}}, 3, QStringLiteral("100002"));
    begin(QStringLiteral("CW/"));
    type(box("txtBnkCode"), QStringLiteral("SBI"));
    type(box("txtAmt"), QStringLiteral("300"));
    box("txtChq")->setText(QStringLiteral("100002"));
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The cheque number 100002 of bank State Bank has already been issued in payment "
                                                 "voucher V/3 dated ") +
                                      day(10).toString(QStringLiteral("dd-MMM-yyyy")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Cheque already issued"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '63'")), 0);

    type(w<QComboBox>("cmbBnkName"), QStringLiteral("HDFC Bank"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});

    // Another user's payment issues the cheque between the filling and the save.
    begin(QStringLiteral("CW/"));
    type(box("txtBnkCode"), QStringLiteral("SBI"));
    type(box("txtAmt"), QStringLiteral("50"));
    box("txtChq")->setText(QStringLiteral("100003"));
    store(68, kBank, "2", {{kRent, 5}}, 4, QStringLiteral("100003"));
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("in payment voucher V/4 dated ") + day(10).toString(QStringLiteral("dd-MMM-yyyy"))));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '63'")), 1);

    // And a payment may not reuse the withdrawal's cheque.
    EXPECT_TRUE(vchr::ChequeIssuedMessage(*cn.trn, 44, QStringLiteral("100002"), 0, QStringLiteral("HDFC Bank"))
                    .contains(QStringLiteral("has already been issued in cash withdrawal voucher CW/1")));
    expectSound();
}

// Only the current company's banks are offered and found.
TEST_F(CashWithdrawal, BanksOfThisCompanyOnly)
{
    Ctx().cnMst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
                                        "(60, 2, 1, 'Other Firm Bank', 3, 'OFB')"));
    open();
    auto* list = w<QComboBox>("cmbBnkName");
    EXPECT_EQ(list->findText(QStringLiteral("Other Firm Bank")), -1);
    EXPECT_GE(list->findText(QStringLiteral("State Bank")), 0);
    begin(QStringLiteral("CW/"));
    for (auto [b, typed, msg] : {std::tuple{"txtBnkCode", "OFB", "There is no Account with this code!"},
                                 std::tuple{"cmbBnkName", "Other Firm Bank", "There is no Account with this name!"}}) {
        boxes.Clear();
        type(w(b), QString::fromLatin1(typed));
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(msg)}) << b;
        if (auto* le = qobject_cast<QLineEdit*>(w(b))) le->clear();
        else qobject_cast<QComboBox*>(w(b))->setEditText(QString());
    }
}

// Window A shows deposit CD/1 of 500 (one note of 500); instance B saves it
// as 800 with notes of its own meanwhile. A's Delete and A's edit are
// refused with the vouchers' messages and write nothing: B's 800 and its
// notes stand. Shown again and deleted by B, A's Delete and A's edit say the
// voucher is gone instead of "Voucher Deleted." or "Voucher Saved.".
TEST_F(CashDeposit, AStaleEditOrDeleteIsRefused)
{
    newDeposit("500");
    count(2, QStringLiteral("1"));
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);

    vchr::Connections b = vchr::OpenVoucherConnections();
    vchr::CashVoucher byB;
    byB.file1Id = id;
    byB.docPref = QStringLiteral("CD/");
    byB.docNo = 1;
    byB.date = day(3);
    byB.actId = kBank;
    byB.grpId = 3;
    byB.amount = 800;
    byB.notes = {{QStringLiteral("500"), 1}, {QStringLiteral("100"), 3}};
    byB.shownStamp = vchr::CashVoucherStamp(*b.trn, id);
    ASSERT_EQ(vchr::SaveCashVoucher(b, byB).status, vchr::SaveStatus::Saved);
    auto stored = [&] { return text(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {id}) + QLatin1Char('|') + file4(); };
    const QString saidByB = QStringLiteral("800|500:1.0 100:3.0");
    ASSERT_EQ(stored(), saidByB);

    const QString changed = QStringLiteral("This voucher has been changed since it was shown (in another window or by another user).");
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Are you sure to delete this Voucher?"),
                                          changed + QStringLiteral(" It was not deleted: please open it again.")}));
    EXPECT_EQ(stored(), saidByB);

    edit();
    count(1, QStringLiteral("2"));   // the 500 note row, counted first
    type(box("txtAmt"), QStringLiteral("1000"));
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Texts(), QStringList{changed + QStringLiteral(" Nothing was saved: please open it again.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(stored(), saidByB);
    EXPECT_FALSE(frm->Saved());

    // Shown again: B deletes it before A does.
    click(7);
    show(id);
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("800.00"));
    ASSERT_TRUE(vchr::DeleteCashVoucher(b, id, vchr::CashVoucherStamp(*b.trn, id)));
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Are you sure to delete this Voucher?"),
                                          QStringLiteral("This voucher has been deleted by another user meanwhile.")}));
    edit();
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher has been deleted by another user meanwhile. Nothing was saved.")});
    for (const char* t : {"File1", "File2", "File4"}) EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// Instance B deletes the bank after A's window chose it: the deposit (and a
// withdrawal alike) is refused and nothing is written.
TEST_F(CashDeposit, ABankDeletedMeanwhileRefusesTheSave)
{
    vchr::Connections b = vchr::OpenVoucherConnections();
    newDeposit("100");
    b.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId IN (?, ?)"), {kBank, kHdfc});
    boxes.Clear();
    click(6);
    const QString gone = QStringLiteral(" is no longer in the masters: it was deleted meanwhile, in another window or by another user. "
                                        "Nothing has been saved.");
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't save. The account of this voucher (account 43)") + gone});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_TRUE(frm->IsNew());

    vchr::CashVoucher wi;
    wi.docId = vchr::kCashWi;
    wi.docPref = QStringLiteral("CW/");
    wi.docNo = 1;
    wi.date = day(3);
    wi.actId = kHdfc;
    wi.grpId = 3;
    wi.amount = 50;
    wi.chqNo = QStringLiteral("9");
    boxes.Clear();
    EXPECT_EQ(vchr::SaveCashVoucher(cn, wi).status, vchr::SaveStatus::Refused);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't save. The account of this voucher (account 44)") + gone});
    for (const char* t : {"File1", "File2", "File4"}) EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// The counted notes' keys go through the key mark: once the newest deposit
// (notes 1-3) is deleted, the next one's notes are 4-6.
TEST_F(CashDeposit, ADeletedNewestDepositsNoteKeysAreNeverGivenAgain)
{
    vchr::CashVoucher v;
    v.docPref = QStringLiteral("CD/");
    v.docNo = 1;
    v.date = day(3);
    v.actId = kBank;
    v.grpId = 3;
    v.amount = 1612.5;
    v.notes = {{QStringLiteral("1000"), 1}, {QStringLiteral("100"), 6}, {vchr::kCoinsNote, 12.5}};
    const vchr::SaveOutcome first = vchr::SaveCashVoucher(cn, v);
    ASSERT_EQ(first.status, vchr::SaveStatus::Saved);
    auto keys = [&](const char* table, const char* key) {
        return text(QStringLiteral("SELECT group_concat(%1, ' ') FROM (SELECT %1 FROM %2 ORDER BY %1)").arg(QLatin1String(key), QLatin1String(table)));
    };
    ASSERT_EQ(keys("File4", "File4Id"), QStringLiteral("1 2 3"));
    ASSERT_TRUE(vchr::DeleteCashVoucher(cn, first.file1Id, vchr::CashVoucherStamp(*cn.trn, first.file1Id)));
    ASSERT_EQ(vchr::SaveCashVoucher(cn, v).status, vchr::SaveStatus::Saved);
    EXPECT_EQ(keys("File4", "File4Id"), QStringLiteral("4 5 6"));
    EXPECT_EQ(keys("File2", "File2Id"), QStringLiteral("2"));
    EXPECT_EQ(file4(), QStringLiteral("1000:1.0 100:6.0 -1:12.5"));
}

} // namespace
