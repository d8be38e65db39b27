// The books dialogs from the keyboard: a name list drops down when the
// focus reaches it, typing goes on into its text and Enter takes the item.
#include "BooksFixture.h"
#include "books/frmRcptRegRpt.h"
#include "books/ui_ReportDialog.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

class BooksKeys : public BooksTest {
protected:
    // Closes every window first and lets events run so close handlers finish, then deletes only
    // those still alive; a QPointer goes null for a window deleted on close, so none is deleted
    // twice.
    void TearDown() override
    {
        for (auto& w : opened)
            if (w) w->close();
        QApplication::processEvents();
        for (auto& w : opened)
            if (w) delete w.data();
        BooksTest::TearDown();
    }
    // Returns null, recording a failure without ending the test, when the name opens nothing or a
    // window of another class; every window it returns is kept in opened for TearDown.
    template <class W> W* open(const char* name)
    {
        auto* w = qobject_cast<W*>(kit::OpenWindow(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        if (!w) return nullptr;
        opened << w;
        w->activateWindow();
        // Key clicks reach a window only once it is active, so each test starts from an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Tab from the code box into the name list, type, Enter.
    void pickByKeys(QLineEdit* code, QComboBox* names, const QString& typed)
    {
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Tab);
        // The drop-down appears on the focus change rather than at once, so this waits for it for
        // up to 2000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return names->view()->isVisible(); }, 2000)) << names->objectName().toStdString();
        QTest::keyClicks(names->view(), typed);
        QTest::keyClick(names->view(), Qt::Key_Return);
        // A short wait lets the popup close and the pick settle before the list is checked as
        // hidden.
        QTest::qWait(50);
        EXPECT_FALSE(names->view()->isVisible());
    }
    QList<QPointer<QWidget>> opened;
};

} // namespace

TEST_F(BooksKeys, LedgerNameListDropsDownAndEnterTakesTheAccount)
{
    for (const char* dialog : {"rptLedger", "rptLedgerBank"}) {
        auto* d = open<ReportDialog>(dialog);
        ASSERT_NE(d, nullptr);
        pickByKeys(d->txtActCode, d->cmbActName, QStringLiteral("Bank"));
        EXPECT_EQ(d->cmbActName->currentText(), QStringLiteral("Bank B")) << dialog;
        EXPECT_EQ(d->txtActCode->text(), QStringLiteral("BB")) << dialog;
        // The tag holds the account id 42 while the text shows the user code BB given by the
        // fixture.
        EXPECT_EQ(kit::Tag(d->txtActCode), QStringLiteral("42")) << dialog;
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    }
}

TEST_F(BooksKeys, ReceiptRegisterNameListDropsDownOnceSelected)
{
    auto* w = open<VoucherRegister>("frmRcptRegRpt");
    ASSERT_NE(w, nullptr);
    auto* code = kit::Find<QLineEdit>(w, QStringLiteral("txtaccount"));
    auto* names = kit::Find<QComboBox>(w, QStringLiteral("cboAccount"));
    // The selected option is clicked before the code box is used.
    kit::Find<QRadioButton>(w, QStringLiteral("optselected"))->click();
    pickByKeys(code, names, QStringLiteral("Bank"));
    EXPECT_EQ(names->currentText(), QStringLiteral("Bank B"));
    // Here the code box shows the id 42, not the user code BB that the ledger dialogs show.
    EXPECT_EQ(code->text(), QStringLiteral("42"));
}
