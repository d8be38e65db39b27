// A ledger line opens its voucher's window; a bill's line opens nothing.
#include "common/LibProc02.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/CashVoucherEngine.h"
#include "vouchers/frmJVWP.h"
#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class DrillDown : public VoucherTest {
protected:
    void TearDown() override
    {
        if (QWidget* open = kit::FindOpen(QStringLiteral("frmJVWP"))) delete open;
        VoucherTest::TearDown();
    }
    QString shownNumber()
    {
        auto* w = kit::FindOpen(QStringLiteral("frmJVWP"));
        return w ? kit::Find<QLineEdit>(w, QStringLiteral("txtDocNo"), 1)->text() : QStringLiteral("<none>");
    }
};

TEST_F(DrillDown, LedgerLineOpensItsVoucherAlsoInAWindowOpenAlready)
{
    const long first = save(journal(kRent, "1", {{kCash, 10}}, QStringLiteral("JV/"), 1)).file1Id;
    const long second = save(journal(kRent, "1", {{kCash, 20}}, QStringLiteral("JV/"), 2)).file1Id;
    OpenSrcDoc(first, 69, *cn.trn);
    EXPECT_EQ(Ctx().lngOpenTrnId, 0);
    ASSERT_NE(kit::FindOpen(QStringLiteral("frmJVWP")), nullptr);
    EXPECT_EQ(shownNumber(), QStringLiteral("1"));
    EXPECT_EQ(qobject_cast<frmJVWP*>(kit::FindOpen(QStringLiteral("frmJVWP")))->lngFile1Id, first);

    // Already open and idle: brought to the front with the voucher asked for.
    OpenSrcDoc(second, 139, *cn.trn);
    EXPECT_EQ(shownNumber(), QStringLiteral("2"));
    EXPECT_EQ(qobject_cast<frmJVWP*>(kit::FindOpen(QStringLiteral("frmJVWP")))->lngFile1Id, second);
    EXPECT_EQ(Ctx().lngOpenTrnId, 0);
}

TEST_F(DrillDown, BillLinesAndUnknownDocumentsOpenNothing)
{
    // The voucher a sales bill wrote, tied to the bill.
    cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, ActId, ActEffect, DocAmt) "
                                   "VALUES (5, '165', 'S/', 1, 1, 1, '1', 41, '1', 100)"));
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (1, 19, 77, 1, 5)"));
    struct Case { long trnId; int docId; };
    for (const Case& c : {Case{5, 165}, Case{6, 170}, Case{99, 69}, Case{7, 8}}) {
        Ctx().lngOpenTrnId = 123;
        OpenSrcDoc(c.trnId, c.docId, *cn.trn);
        EXPECT_EQ(Ctx().lngOpenTrnId, 0) << c.docId;
        EXPECT_EQ(kit::FindOpen(QStringLiteral("frmJVWP")), nullptr) << c.docId;
    }
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(VoucherFormName(136), QStringLiteral("frmRecVchrWP"));
    EXPECT_EQ(VoucherFormName(137), QStringLiteral("frmJVDbtWP"));
    EXPECT_EQ(VoucherFormName(165), QString());
}

} // namespace

namespace {

// The voucher behind a ledger line opens as it was saved, whatever its kind:
// its own prefix and number stay while the person moves through the boxes,
// and Print, Edit and Delete act on it (not on a new voucher).
TEST_F(DrillDown, EachKindOpensAsSavedAndItsCommandsActOnIt)
{
    // No edit/delete password: the guard's dialog is answered with OK.
    ClearEditDeletePassword();
    struct Kind { int docId; const char* window; };
    const Kind kinds[] = {{67, "frmRecVchrWP"}, {68, "frmPayVchrWP"}, {69, "frmJVWP"}, {70, "frmJVDbtWP"},
                          {71, "frmJVCdtWP"}, {62, "frmCashDep"}, {63, "frmCashWi"}};
    auto store = [&](int docId, long long no) -> long {
        if (docId == 62 || docId == 63) {
            vchr::CashVoucher c;
            c.docId = docId;
            c.docPref = QStringLiteral("V/");
            c.docNo = no;
            c.date = day(5);
            c.actId = kBank;
            c.grpId = 3;
            c.amount = 100.0 * no;
            if (docId == 62) c.notes = {{vchr::kCoinsNote, c.amount}};
            else c.chqNo = QString::number(600 + no);   // the payments issued 501 and 502 of this bank
            return vchr::SaveCashVoucher(cn, c).file1Id;
        }
        // Accounts not settled bill by bill: the save asks nothing more. Each
        // header on the side its window keeps (a debit note debits its party).
        vchr::Voucher v = journal(docId == 67 ? kCash : docId == 68 ? kBank : kSalary, docId == 67 || docId == 70 ? "1" : "2", {{kRent, 100.0 * no}},
                                  QStringLiteral("V/"), no, 5);
        v.docId = docId;
        if (docId == 68) v.chqNo = QString::number(500 + no);
        vchr::Protocol p;
        p.docId = docId;
        p.headerBillWise = false;
        return vchr::SaveVoucher(cn, p, v, {}, {}, vchr::AcceptProposal).file1Id;
    };
    // The print dialog keeps the voucher it was handed.
    static long printed = 0;
    struct PrintDialogStub : QDialog {
        PrintDialogStub() { setAttribute(Qt::WA_DeleteOnClose); }
        int exec() override
        {
            printed = Ctx().lngPrnTrnId;
            close();
            return Accepted;
        }
    };
    kit::RegisterWindow(QStringLiteral("RptVoucherWP"), [] { return static_cast<QWidget*>(new PrintDialogStub); });
    auto answerGuard = [] {
        return std::make_unique<ModalHandler>([](QWidget* d) { kit::Find<QPushButton>(d, QStringLiteral("cmdOK"))->click(); },
                                              QStringLiteral("frmEdtDelPass"));
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.window);
        const long first = store(k.docId, 1);
        const long second = store(k.docId, 2);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        boxes.Clear();
        OpenSrcDoc(first, k.docId, *cn.trn);
        QPointer<QWidget> w = kit::FindOpen(QString::fromLatin1(k.window));
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* pref = kit::Find<QLineEdit>(w, QStringLiteral("txtDocNo"), 0);
        auto* no = kit::Find<QLineEdit>(w, QStringLiteral("txtDocNo"), 1);
        auto cmd = [&](int i) { return kit::Find<QPushButton>(w, QStringLiteral("cmdVchr"), i); };
        EXPECT_EQ(pref->text() + no->text(), QStringLiteral("V/1"));
        // Through the prefix and the number by Tab: the voucher stays, nothing is asked.
        pref->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(no->text(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(pref->text() + no->text(), QStringLiteral("V/1"));
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();

        // Print hands over this voucher, even after another voucher was shown elsewhere.
        Ctx().lngPrnTrnId = second;
        printed = 0;
        pref->setFocus();
        QTest::mouseClick(cmd(4), Qt::LeftButton);
        EXPECT_EQ(printed, first);

        // Edit edits it: its number stays and Save writes it back in place.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        pref->setFocus();
        {
            auto g = answerGuard();
            QTest::mouseClick(cmd(1), Qt::LeftButton);
        }
        EXPECT_TRUE(cmd(6)->isEnabled());
        EXPECT_EQ(pref->text() + no->text(), QStringLiteral("V/1"));
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        QTest::mouseClick(cmd(6), Qt::LeftButton);
        EXPECT_FALSE(cmd(6)->isEnabled()) << boxes.Texts().join('|').toStdString();   // saved: back to idle
        for (const QString& t : boxes.Texts()) EXPECT_TRUE(t.endsWith(QStringLiteral("Saved."))) << t.toStdString();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = ?"), {QString::number(k.docId)}), 2);
        EXPECT_EQ(num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {first}), 1);

        // Delete, from a fresh drill-down, deletes it and only it.
        delete w.data();
        boxes.Clear();
        OpenSrcDoc(first, k.docId, *cn.trn);
        w = kit::FindOpen(QString::fromLatin1(k.window));
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        boxes.Answers({vb::Yes});
        {
            auto g = answerGuard();
            QTest::mouseClick(cmd(2), Qt::LeftButton);
        }
        EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("Voucher Deleted."))) << boxes.Texts().join('|').toStdString();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {first}), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {second}), 1);
        delete w.data();
    }
}

} // namespace
