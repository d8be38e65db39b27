// Digits of another script (a Hindi keyboard types "१५०") in the journal
// window: the program reads only 0 to 9, so they are taken as those digits
// in the number box, the amount box and the grid's amount cells.
#include "platform/ui/FlexGrid.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/WindowDriver.h"
#include "vouchers/frmJVWP.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class OtherScriptDigits : public VoucherWindowTest<frmJVWP> {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        ClearEditDeletePassword();
        open();
    }
    // Keys as such a keyboard sends them, each to the control holding the
    // focus (QTest::keyClicks takes Latin-1 only).
    static void keys(const QString& text)
    {
        for (QChar ch : text) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(at, &press);
            QKeyEvent release(QEvent::KeyRelease, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(at, &release);
        }
    }
};

} // namespace

TEST_F(OtherScriptDigits, TheJournalTakesThemAsTheDigitsZeroToNine)
{
    boxes.Answer(vb::Yes);
    type(box("txtDocNo", 0), QStringLiteral("JV/"));
    QLineEdit* number = box("txtDocNo", 1);
    number->setFocus();
    number->selectAll();
    keys(QString::fromUtf8("५"));
    EXPECT_EQ(number->text(), QStringLiteral("5"));
    QTest::keyClick(number, Qt::Key_Tab);
    ASSERT_TRUE(frm->IsNew()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(boxes.Texts().join(QLatin1Char('|')).contains(QStringLiteral("2147483647")));

    type(box("txtActCode"), QStringLiteral("rent"));
    box("txtAmt")->setFocus();
    box("txtAmt")->selectAll();
    keys(QString::fromUtf8("१५०"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(box("txtAmt")->text(), QStringLiteral("150.00"));

    cell(1, 1, QStringLiteral("cash"));
    ASSERT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("Cash"));
    grid()->setFocus();
    grid()->setCurrentCell(1, 4);
    keys(QString::fromUtf8("१५०"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(1, 4), QStringLiteral("150.00"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("150.00"));
}
