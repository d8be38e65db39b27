#pragma once
// A voucher window driven as a user drives it: its controls found by name,
// boxes typed into and left with Tab, grid cells typed through their
// floating editors, the edit/delete password dialog answered.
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
class VoucherWindowTest : public VoucherTest {
protected:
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
    // The edit/delete password dialog answered with OK (no password set).
    std::unique_ptr<ModalHandler> guard()
    {
        return std::make_unique<ModalHandler>(
            [](QWidget* d) {
                if (auto* ok = kit::Find<QPushButton>(d, QStringLiteral("cmdOK"))) QTest::mouseClick(ok, Qt::LeftButton);
            },
            QStringLiteral("frmEdtDelPass"));
    }
    // After a modal dialog the window is made active again (offscreen
    // platforms do not do it themselves).
    void reactivate()
    {
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }

    QPointer<W> frm;
};
