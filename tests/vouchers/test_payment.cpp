// The payment voucher window driven as a user drives it.
#include "common/TextLayout.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/MsgBoxPresenter.h"
#include "platform/ui/Views.h"
#include "vouchers/frmPayVchrWP.h"
#include "vouchers/WindowFixture.h"

#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

using PaymentWindow = WindowTest<frmPayVchrWP>;

TEST_F(PaymentWindow, ByBankNeedsAChequeByCashSavesNone)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Payment Voucher (WP)"));
    EXPECT_EQ(label("lblAcc"), QStringLiteral("Pay By Account :"));
    EXPECT_FALSE(box("txtAmt")->isVisible());
    begin(QStringLiteral("P/"));
    ASSERT_EQ(boxes.Shown().size(), 0u);
    ASSERT_TRUE(frm->IsNew());

    // Only cash and bank accounts pay; a bank opens the cheque fields.
    boxes.Clear();
    type(box("txtActCode"), QStringLiteral("RENT"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no Account with this code!")});
    type(box("txtActCode"), QStringLiteral("SBI"));
    EXPECT_TRUE(box("txtChqNo")->isEnabled());
    cell(1, 1, QStringLiteral("RENT"));
    cell(1, 4, QStringLiteral("100"));
    // The same account on a second line, or the bank itself, is refused.
    for (auto [code, text] : {std::pair{"RENT", "This account is already selected."}, std::pair{"SBI", "Account Name already selected."}}) {
        boxes.Clear();
        cell(2, 1, QString::fromLatin1(code));
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(text)});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        w<QLineEdit>("txtGrid")->hide();
    }
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Cheque No.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    // The cheque number travels as a value, apostrophe and all.
    box("txtChqNo")->setFocus();
    QTest::keyClicks(box("txtChqNo"), QStringLiteral("12'3"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT DocId || '/' || ActId || '/' || ActEffect || '/' || DocAmt || '/' || ChqNo FROM File1")),
              QStringLiteral("68/43.0/2/100.0/12'3"));
    EXPECT_EQ(text(QStringLiteral("SELECT ActId || '/' || ActEffect FROM File2")), QStringLiteral("18.0/1"));
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(100, 0) + QStringLiteral(" Only"));

    // From cash: whatever was typed, no cheque and today's date.
    begin(QStringLiteral("P/"));
    type(box("txtActCode"), QStringLiteral("SBI"));
    box("txtChqNo")->setText(QStringLiteral("777"));
    w<QComboBox>("cmbActName")->setFocus();
    type(w<QComboBox>("cmbActName"), QStringLiteral("Cash"));
    EXPECT_FALSE(box("txtChqNo")->isEnabled());
    cell(1, 1, QStringLiteral("SALARY"));
    cell(1, 4, QStringLiteral("30"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(ChqNo, 'null') || '/' || ChqDate FROM File1 WHERE DocNo = 2")),
              QStringLiteral("/") + QDate::currentDate().toString(Qt::ISODate));
    expectSound();
}

// A cheque of a bank is issued once: refused for another payment of the
// same bank, allowed for the voucher itself and for another bank; and
// looked at again inside the save, when someone else may have issued it.
TEST_F(PaymentWindow, CaptionsAndDatesShowInFull)
{
    for (QLabel* l : frm->findChildren<QLabel*>()) {
        if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty()) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->objectName().toStdString() << " " << l->text().toStdString();
        }
    }
    for (DateBox* d : frm->findChildren<DateBox*>()) {
        const QLineEdit* text = d->findChild<QLineEdit*>();
        EXPECT_GE(text->contentsRect().width() - 4, text->fontMetrics().horizontalAdvance(d->text())) << d->objectName().toStdString();
    }
}

TEST_F(PaymentWindow, DuplicateCheque)
{
    const long first = store(68, kBank, "2", {{kRent, 10}}, 1, QStringLiteral("500"));
    cn.trn->Execute(QStringLiteral("UPDATE File1 SET DocPref = 'P/' WHERE File1Id = ?"), {first});
    begin(QStringLiteral("P/"));
    type(box("txtActCode"), QStringLiteral("SBI"));
    box("txtChqNo")->setText(QStringLiteral("500"));
    cell(1, 1, QStringLiteral("RENT"));
    cell(1, 4, QStringLiteral("20"));
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The cheque number 500 of bank State Bank has already been issued in payment "
                                                 "voucher P/1 dated ") +
                                      day(10).toString(QStringLiteral("dd-MMM-yyyy")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Cheque already issued"));
    // Another bank may issue the same number.
    type(w<QComboBox>("cmbActName"), QStringLiteral("HDFC Bank"));
    box("txtChqNo")->setText(QStringLiteral("500"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});

    // The voucher itself, edited, keeps its cheque.
    show(first);
    edit();
    cell(1, 4, QStringLiteral("15"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {first}), 15);

    // Issued by someone else while the bill-wise window was open: refused
    // inside the save, nothing written.
    begin(QStringLiteral("P/"));
    type(box("txtActCode"), QStringLiteral("SBI"));
    box("txtChqNo")->setText(QStringLiteral("501"));
    cell(1, 1, QStringLiteral("MOHAN"));
    cell(1, 4, QStringLiteral("70"));
    frm->SetBillWiseAnswerer([&](billwise::BillWiseEngine& e) {
        store(68, kBank, "2", {{kSalary, 5}}, 9, QStringLiteral("501"));
        return vchr::AcceptProposal(e);
    });
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The cheque number 501 of bank State Bank has already been issued")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Cheque already issued"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE ChqNo = '501'")), 1);   // the other user's only
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_TRUE(frm->IsNew());
    expectSound();
}

// A payment of a commission entry: edited in restricted edit, the entry's
// commission follows; deleted, the entry goes with it. An untied payment
// touches no entry.
TEST_F(PaymentWindow, TiedToACommissionEntry)
{
    const long tied = store(68, kCash, "2", {{kRent, 40}}, 1);
    const long other = store(68, kCash, "2", {{kSalary, 10}}, 2);
    cn.trn->Execute(QStringLiteral("INSERT INTO CommEnt (CommEntId, SpId, CommDate, Commission) VALUES (5, 3, ?, 40), (6, 3, ?, 9)"),
                    {day(4), day(5)});
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (1, 17, 5, 1, ?)"),
                    {tied});
    const QString date = day(4).toString(QStringLiteral("dd/MM/yyyy"));

    show(tied);
    boxes.Clear();
    edit();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This Voucher is entered from Commission entry of date '") + date +
                                         QStringLiteral("' ; Editing this amount, will also change amount in Bill.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Warning"));
    EXPECT_TRUE(frm->IsRestricted());
    EXPECT_FALSE(box("txtActCode")->isEnabled());
    EXPECT_FALSE(box("txtChqNo")->isEnabled());
    cell(1, 4, QStringLiteral("55"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT Commission FROM CommEnt WHERE CommEntId = 5")), 55);

    // Deleting asks about the entry first; No keeps everything.
    show(tied);
    boxes.Clear();
    remove({vb::No});
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This Voucher is entered from Commission of Date '") + date +
                                         QStringLiteral("' ; Deleting this will also delete commission entry.\n Continue Process?")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {tied}), 1);
    remove({vb::Yes, vb::Yes});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {tied}), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM CommEnt WHERE CommEntId = 5")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM")), 0);

    show(other);
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Are you sure to delete this Voucher?"), QStringLiteral("Voucher Deleted.")}));
    EXPECT_EQ(num(QStringLiteral("SELECT Commission FROM CommEnt WHERE CommEntId = 6")), 9);
    expectSound();
}

} // namespace

namespace {
// However the refused row's box is closed, the focus comes back to the
// grid's amount cell (the window sits in a work area, whose frame also sees
// the focus leave), and the Save does not go on.
TEST_F(PaymentWindow, RefusedRowKeepsTheFocusOnItsAmount)
{
    struct Restore {
        ~Restore()
        {
            msgbox::SetPresenter(nullptr);
            kit::SetMdiArea(nullptr);
        }
    } restore;
    InstallMessageBoxPresenter();
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    kit::SetMdiArea(&area);
    // A key answers the message once the person has read it (keys at once are typed ahead, refused).
    const auto read = [] { QTest::qWait(400); };
    const std::vector<std::pair<const char*, std::function<void(QMessageBox*)>>> closers{
        {"Enter", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Return); }},
        {"Space", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Space); }},
        {"Escape", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Escape); }},
        {"click", [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton); }},
    };
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        open();
        begin(QStringLiteral("P/"));
        type(box("txtActCode"), QStringLiteral("SBI"));
        w<QComboBox>("cmbActName")->setFocus();
        type(w<QComboBox>("cmbActName"), QStringLiteral("Cash"));
        cell(1, 1, QStringLiteral("RENT"));
        // Enter on to the amount, left empty.
        for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(grid()->currentColumn(), 4);
        boxes.Clear();
        boxes.ShowReal(true);
        ModalHandler h([&, close = close](QWidget* b) { close(static_cast<QMessageBox*>(b)); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        boxes.ShowReal(false);
        ASSERT_TRUE(h.ran());
        QApplication::setActiveWindow(frm->window());
        QApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Debit Amount should not be zero.")});
        EXPECT_EQ(boxes.Titles(), QStringList{QStringLiteral("Validation message")});
        ASSERT_EQ(QApplication::focusWidget(), grid());
        EXPECT_EQ(grid()->currentRow(), 1);
        EXPECT_EQ(grid()->currentColumn(), 4);
        for (char c : {'2', '5', '0'}) QTest::keyClick(QApplication::focusWidget(), c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grid()->TextMatrix(1, 4).toDouble(), 250.0);
        EXPECT_EQ(w<QPlainTextEdit>("txtRmk")->toPlainText(), QString());
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM File1")), QStringLiteral("0"));
    }
}
} // namespace
