#pragma once
// A grid or cash voucher window driven as a user drives it, over the
// default company with the voucher fixture's accounts, a second bank and a
// personal account under a control account.
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "support/Modal.h"
#include "vouchers/VoucherFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

template <class W>
class WindowTest : public VoucherTest {
protected:
    static constexpr long kHdfc = 44, kPers = 45;

    void SetUp() override
    {
        VoucherTest::SetUp();
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt, NewId, OldId) VALUES "
            "(31, 'Staff Personal', 'PERS', 'PERS', '0', 1, 1)"));
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
            "(44, 1, 1, 'HDFC Bank', 3, 'HDFC'), (45, 1, 1, 'Anil (staff)', 31, 'ANIL')"));
        // No edit/delete password: the guard's dialog is answered with OK.
        Ctx().cnSysDb->Execute(QStringLiteral("UPDATE NewMst SET NewRes2 = NULL WHERE NewId = 1"));
        open();
    }
    void TearDown() override
    {
        delete frm.data();
        VoucherTest::TearDown();
    }
    void open()
    {
        delete frm.data();
        frm = new W;
        kit::ShowChild(frm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }

    template <class T = QWidget> T* w(const char* name, int index = -1)
    {
        T* c = kit::Find<T>(frm, QString::fromLatin1(name), index);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit* box(const char* name, int index = -1) { return w<QLineEdit>(name, index); }
    FlexGrid* grid() { return w<FlexGrid>("Fg"); }
    QString label(const char* name) { return w<QLabel>(name)->text(); }
    QPushButton* cmd(int i) { return w<QPushButton>("cmdVchr", i); }
    void click(int i) { QTest::mouseClick(cmd(i), Qt::LeftButton); }

    // Types into a box and leaves it with Tab (its Validate runs).
    void type(QWidget* b, const QString& text)
    {
        b->setFocus();
        if (auto* le = qobject_cast<QLineEdit*>(b)) le->selectAll();
        if (auto* cb = qobject_cast<QComboBox*>(b)) cb->lineEdit()->selectAll();
        QTest::keyClicks(b, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Types into a grid cell through its floating editor and presses Enter.
    void cell(int row, int col, const QString& text)
    {
        FlexGrid* g = grid();
        g->setFocus();
        g->setCurrentCell(row, col);
        QTest::keyClick(g, text.at(0).toLatin1());
        QWidget* ed = QApplication::focusWidget();
        ASSERT_NE(ed, g) << "no editor opened at " << row << "," << col;
        QTest::keyClicks(ed, text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // A new voucher through the number box (Yes to the question, if asked).
    void begin(const QString& prefix)
    {
        boxes.Answer(vb::Yes);
        type(box("txtDocNo", 0), prefix);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        boxes.Clear();
    }
    // The edit/delete password dialog answered with OK (no password set).
    std::unique_ptr<ModalHandler> guard()
    {
        return std::make_unique<ModalHandler>(
            [](QWidget* d) {
                if (auto* ok = kit::Find<QPushButton>(d, QStringLiteral("cmdOK"))) QTest::mouseClick(ok, Qt::LeftButton);
            },
            QStringLiteral("frmEdtDelPass"));
    }
    void reactivate()
    {
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }
    void show(long id)
    {
        frm->lngFile1Id = id;
        frm->ShowVoucher();
    }
    void edit()
    {
        {
            auto g = guard();
            click(1);
        }
        reactivate();
    }
    // Delete with the answers given to the questions that come.
    void remove(std::initializer_list<int> answers)
    {
        boxes.Answers(answers);
        {
            auto g = guard();
            click(2);
        }
        reactivate();
    }
    // A voucher stored without the window.
    long store(int docId, long header, const char* eff, std::vector<std::pair<long, double>> lines, long long no,
               const QString& chq = {}, long under = 0)
    {
        vchr::Voucher v = journal(header, eff, lines, QStringLiteral("V/"), no);
        v.docId = docId;
        v.chqNo = chq;
        if (under) v.lines[0].underId = under;
        vchr::Protocol p;
        p.docId = docId;
        p.headerBillWise = false;
        return vchr::SaveVoucher(cn, p, v, {}, {}, vchr::AcceptProposal).file1Id;
    }

    QPointer<W> frm;
};
