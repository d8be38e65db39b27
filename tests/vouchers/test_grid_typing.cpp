// Lines typed into every grid voucher window as a person types them: the
// account, Enter, the amount, Enter. Enter and Tab pass over the read-only
// balance, and a figure typed while the balance cell is current reaches the
// amount; none is lost.
#include "vouchers/WindowFixture.h"
#include "vouchers/frmJVWP.h"
#include "vouchers/frmNoteWP.h"
#include "vouchers/frmPayVchrWP.h"
#include "vouchers/frmRecVchrWP.h"

namespace {

struct Receipt {
    using Window = frmRecVchrWP;
    static constexpr const char *prefix = "R/", *header = "CASH";
    static constexpr bool amountBox = false;
};
struct Payment {
    using Window = frmPayVchrWP;
    static constexpr const char *prefix = "P/", *header = "CASH";
    static constexpr bool amountBox = false;
};
struct Journal {
    using Window = frmJVWP;
    static constexpr const char *prefix = "JV/", *header = "RENT";
    static constexpr bool amountBox = true;
};
struct DebitNote {
    using Window = frmJVDbtWP;
    static constexpr const char *prefix = "D/", *header = "RENT";
    static constexpr bool amountBox = true;
};
struct CreditNote {
    using Window = frmJVCdtWP;
    static constexpr const char *prefix = "C/", *header = "RENT";
    static constexpr bool amountBox = true;
};

template <class T>
class GridTyping : public WindowTest<typename T::Window> {
protected:
    // Each key to the control holding the focus when it comes, as a keyboard sends it.
    void keys(const QString& text)
    {
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void press(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    std::pair<int, int> at() { return {this->grid()->Row(), this->grid()->Col()}; }
};
using GridWindows = ::testing::Types<Receipt, Payment, Journal, DebitNote, CreditNote>;
TYPED_TEST_SUITE(GridTyping, GridWindows);

TYPED_TEST(GridTyping, AccountEnterAmountEnterKeepsEveryFigure)
{
    using T = TypeParam;
    this->begin(QString::fromLatin1(T::prefix));
    this->type(this->box("txtActCode"), QString::fromLatin1(T::header));
    if (T::amountBox) this->type(this->box("txtAmt"), QStringLiteral("7232"));
    FlexGrid* g = this->grid();
    g->setFocus();
    ASSERT_EQ(this->at(), std::pair(1, 1));

    // By code: Enter goes past the name the code filled and the balance.
    this->keys(QStringLiteral("SALARY"));
    this->press(Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("Salaries"));
    ASSERT_EQ(this->at(), std::pair(1, 4));
    this->keys(QStringLiteral("2232"));
    this->press(Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("2232.00"));

    // By name on the next line: Enter from the empty code to the name, and
    // from the name past the balance.
    if (g->Row() == 1) this->press(Qt::Key_Down);
    ASSERT_EQ(this->at(), std::pair(2, 1));
    this->press(Qt::Key_Return);
    ASSERT_EQ(this->at(), std::pair(2, 2));
    this->keys(QStringLiteral("State Bank"));
    this->press(Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("SBI"));
    ASSERT_EQ(this->at(), std::pair(2, 4));
    // The balance cell made current (an arrow key or a click): a figure
    // typed there is the amount's.
    this->press(Qt::Key_Left);
    ASSERT_EQ(this->at(), std::pair(2, 3));
    this->keys(QStringLiteral("5000"));
    this->press(Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(2, 4), QStringLiteral("5000.00"));
    EXPECT_FALSE(g->TextMatrix(2, 3).contains(QStringLiteral("5000")));   // the balance is not written over
    // A letter there has no cell to go to: the balance keeps its text.
    const QString balance = g->TextMatrix(2, 3);
    g->setCurrentCell(2, 3);
    this->keys(QStringLiteral("x"));
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->TextMatrix(2, 3), balance);
    EXPECT_EQ(g->TextMatrix(2, 4), QStringLiteral("5000.00"));

    this->boxes.Clear();
    this->click(6);
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1) << this->boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(this->text(QStringLiteral("SELECT group_concat(ActId || ':' || Amt, ' ') FROM (SELECT ActId, Amt FROM File2 ORDER BY File2Id)")),
              QStringLiteral("17.0:2232.0 43.0:5000.0"));
    EXPECT_EQ(this->num(QStringLiteral("SELECT DocAmt FROM File1")), 7232);
    this->expectSound();
}

// Tab walks only the cells that take typing: code, name and amount.
TYPED_TEST(GridTyping, TabPassesOverTheBalance)
{
    using T = TypeParam;
    this->begin(QString::fromLatin1(T::prefix));
    this->type(this->box("txtActCode"), QString::fromLatin1(T::header));
    FlexGrid* g = this->grid();
    g->setFocus();
    this->keys(QStringLiteral("SALARY"));
    this->press(Qt::Key_Return);
    g->setCurrentCell(1, 1);
    std::vector<int> cols;
    for (int i = 0; i < 2; ++i) {
        this->press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), g);
        cols.push_back(g->Col());
    }
    EXPECT_EQ(cols, (std::vector<int>{2, 4}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g->Col(), 2);
}

} // namespace
