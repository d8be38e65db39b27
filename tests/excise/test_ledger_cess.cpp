// The excise ledger's cess view on the month the program's saves wrote
// (support/TradeMonth.h), driven as a user drives it: each document's cess
// as its excise rows hold it, from the cess of the opening balance.
#include "excise/ExciseFixture.h"
#include "excise/FrmExLedger.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/TradeMonth.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct LedgerCess : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    static QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(LedgerCess, TheCessViewRunsOnTheCessOfEachDocument)
{
    QPointer<FrmExLedger> w = new FrmExLedger;
    kit::ShowChild(w.data());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    w->DTPDate->setDate(on(5, 1));
    QTest::mouseClick(w->OptET, Qt::LeftButton);
    QTest::mouseClick(w->cmdShow, Qt::LeftButton);
    FlexGrid* g = w->FG;
    // The cess opening 10.00; P/1 + 16.00; S/1 12.00, B/1 2.00 through the
    // PLA; P/2 + 14.40; S/2 2.00; S/3 1.00 from the credit: 39.40.
    EXPECT_EQ(column(g, FrmExLedger::kNo), QStringList({"", "P/1", "S/1", "B/1", "P/2", "S/2", "S/3"}));
    EXPECT_EQ(column(g, FrmExLedger::kCredit), QStringList({"10.00", "16.00", "", "", "14.40", "", ""}));
    EXPECT_EQ(column(g, FrmExLedger::kDebit), QStringList({"", "", "12.00", "2.00", "", "2.00", "1.00"}));
    EXPECT_EQ(column(g, FrmExLedger::kBal), QStringList({"10.00", "26.00", "26.00", "26.00", "40.40", "40.40", "39.40"}));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("39.40"));
    // S/1 taken from the credit too: its cess 12.00 comes off.
    g->setFocus();
    g->setCurrentCell(3, FrmExLedger::kConsider);
    QTest::keyClick(g, Qt::Key_Y);
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("27.40"));
    // Back on the duty: the same documents with their duty.
    QTest::mouseClick(w->OptExc, Qt::LeftButton);
    QTest::mouseClick(w->cmdShow, Qt::LeftButton);
    EXPECT_EQ(column(g, FrmExLedger::kDebit), QStringList({"", "", "600.00", "100.00", "", "100.00", "50.00"}));
    EXPECT_EQ(w->LblClBal->text(), QStringLiteral("1970.00"));
    w->close();
}

} // namespace
