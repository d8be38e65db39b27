// Accounts information: the five levels, their keys and DecideDisp.
#include "BooksFixture.h"
#include "support/TopLevel.h"
#include "books/frmActTally.h"
#include "books/ui_OpenVoucher.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class ActTally : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        books::SetVoucherOpener([this](long trnId, int docId) { opened << QStringLiteral("%1/%2").arg(trnId).arg(docId); });
    }
    void TearDown() override
    {
        books::SetVoucherOpener(nullptr);
        CloseTopLevelWindows();
        BooksTest::TearDown();
    }
    // Opens the window as an opener does.
    QPointer<frmActTally> open(const QString& code, const QString& act = {}, const QString& grp = {})
    {
        auto* w = kit::Open<frmActTally>(QStringLiteral("frmActTally"));
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        kit::Find<QLineEdit>(w, QStringLiteral("txtAct"), 0)->setText(code);
        kit::Find<QLineEdit>(w, QStringLiteral("txtAct"), 1)->setText(act);
        kit::Find<QLineEdit>(w, QStringLiteral("txtActGrp"))->setText(grp);
        w->DecideDisp();
        return w;
    }
    static QStringList rows(ListView* lv, int cols = 4)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < cols; ++c) cells << lv->topLevelItem(i)->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static void key(ListView* lv, int row, Qt::Key k)
    {
        if (row >= 0) lv->setCurrentItem(lv->topLevelItem(row));
        QTest::keyClick(lv, k);
    }
    QStringList opened;
};

} // namespace

// A key on one of the window's lists; the window may have closed after an
// earlier check failed, which ends the test instead of crashing the binary.
#define KEY(list, row, k) \
    do { \
        ASSERT_TRUE(w); \
        key(w->list, row, k); \
    } while (0)

TEST_F(ActTally, WalkDownFromGroupsToAVoucherAndBackUp)
{
    QPointer<frmActTally> w = open(QStringLiteral("GRP"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->lwActGrp->isVisible() || !w->isVisible());
    const QStringList groups = rows(w->lwActGrp);
    EXPECT_EQ(groups, (QStringList{"Bank Accounts|1000.00|1000.00|0.00 Dr", "Expenses|1000.00|0.00|1000.00 Dr",
                                   "Sundry Debtors|500.00|6500.00|6000.00 Cr"}));
    KEY(lwActGrp, 2, Qt::Key_Return);
    EXPECT_EQ(rows(w->lwAct), (QStringList{"A's Party|500.00|5000.00|4500.00 Cr", "C|0.00|1100.00|1100.00 Cr", "D|0.00|400.00|400.00 Cr"}));

    // C's months: twelve rows and points, the year's first month first.
    KEY(lwAct, 1, Qt::Key_Return);
    ASSERT_EQ(w->lwYear->topLevelItemCount(), 12);
    ASSERT_EQ(w->chrt->Points().size(), 12u);
    EXPECT_EQ(w->chrt->Points()[0], -1100.0);
    EXPECT_EQ(rows(w->lwYear)[0], QLocale().standaloneMonthName(F.month()) + QStringLiteral("|0.00|1100.00|1100.00 Cr"));

    // Days with movement; then the journal's two lines of C, each with its amount.
    KEY(lwYear, 0, Qt::Key_Return);
    EXPECT_EQ(rows(w->lwMonth), (QStringList{F.toString("dd-MMM-yyyy") + "|0.00|600.00|600.00 Cr",
                                             F.addDays(10).toString("dd-MMM-yyyy") + "|0.00|500.00|1100.00 Cr"}));
    KEY(lwMonth, 1, Qt::Key_Return);
    EXPECT_EQ(rows(w->lwDay, 6), (QStringList{F.addDays(10).toString("dd-MMM-yyyy") + "| V3|JV|A's Party|0.00|200.00",
                                             F.addDays(10).toString("dd-MMM-yyyy") + "| V3|JV|A's Party|0.00|300.00"}));
    KEY(lwDay, 1, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"3/69"});

    // Esc: the days as they were, then the months, the accounts, the groups; the window closes.
    ASSERT_TRUE(w);
    ASSERT_GE(w->lwMonth->topLevelItemCount(), 1);
    w->lwMonth->topLevelItem(0)->setText(0, QStringLiteral("kept"));
    KEY(lwDay, -1, Qt::Key_Escape);
    EXPECT_EQ(w->lwMonth->topLevelItem(0)->text(0), QStringLiteral("kept"));
    EXPECT_FALSE(w->lwDay->isVisibleTo(w));
    KEY(lwMonth, -1, Qt::Key_Escape);
    EXPECT_TRUE(w->lwYear->isVisibleTo(w));
    KEY(lwYear, -1, Qt::Key_Escape);
    EXPECT_TRUE(w->lwAct->isVisibleTo(w));
    KEY(lwAct, -1, Qt::Key_Escape);
    EXPECT_TRUE(w->lwActGrp->isVisibleTo(w));
    KEY(lwActGrp, -1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ActTally, OpenedAtAnAccountsMonthsTheFirstDayHoldsTheOpening)
{
    QPointer<frmActTally> w = open(QStringLiteral("YER"), QStringLiteral("41"), QStringLiteral("4"));
    ASSERT_TRUE(w);
    KEY(lwYear, 0, Qt::Key_Return);
    // No voucher of A on the first day: its opening credit lists the day.
    ASSERT_GE(w->lwMonth->topLevelItemCount(), 1);
    EXPECT_EQ(rows(w->lwMonth)[0], F.toString("dd-MMM-yyyy") + "|0.00|5000.00|5000.00 Cr");
    KEY(lwMonth, -1, Qt::Key_Escape);
    // Opened at the months, Esc from them closes the window.
    KEY(lwYear, -1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ActTally, DecideDispCodes)
{
    QPointer<frmActTally> w = open(QStringLiteral("ACT"), QString(), QStringLiteral("40"));
    ASSERT_TRUE(w);
    EXPECT_EQ(rows(w->lwAct), (QStringList{"Power|700.00|0.00|700.00 Dr", "Rent|300.00|0.00|300.00 Dr"}));
    for (const char* code : {"MON", "day", " TRN "}) {
        ASSERT_TRUE(w) << code;
        kit::Find<QLineEdit>(w, QStringLiteral("txtAct"), 0)->setText(QString::fromLatin1(code));
        w->DecideDisp();
        EXPECT_TRUE(w && w->lwAct->isVisibleTo(w)) << code;
    }
    ASSERT_TRUE(w);
    kit::Find<QLineEdit>(w, QStringLiteral("txtAct"), 0)->setText(QStringLiteral("XYZ"));
    w->DecideDisp();
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ActTally, AVoucherLineOpensItsJournalWindow)
{
    books::SetVoucherOpener(nullptr);
    QPointer<frmActTally> w = open(QStringLiteral("YER"), QStringLiteral("43"), QStringLiteral("4"));
    ASSERT_TRUE(w);
    KEY(lwYear, 0, Qt::Key_Return);
    KEY(lwMonth, 1, Qt::Key_Return);
    ASSERT_GT(w->lwDay->topLevelItemCount(), 0);
    const QString file1Id = w->lwDay->topLevelItem(0)->text(6);
    KEY(lwDay, 0, Qt::Key_Return);
    QWidget* jv = kit::FindOpen(QStringLiteral("frmJVWP"));
    ASSERT_NE(jv, nullptr);
    EXPECT_EQ(Ctx().lngOpenTrnId, 0);
    // The voucher as saved: its own prefix and number, not the next free one.
    EXPECT_EQ(kit::Find<QLineEdit>(jv, QStringLiteral("txtDocNo"), 0)->text().trimmed() +
                  kit::Find<QLineEdit>(jv, QStringLiteral("txtDocNo"), 1)->text(),
              QStringLiteral("V") + file1Id);
}

TEST_F(ActTally, MonthsListShowsItsColumnsWholeBesideTheChart)
{
    QPointer<frmActTally> w = open(QStringLiteral("YER"), QStringLiteral("41"), QStringLiteral("4"));
    ASSERT_TRUE(w);
    QApplication::processEvents();
    ASSERT_TRUE(w->lwYear->isVisibleTo(w) && w->chrt->isVisibleTo(w));
    // Every column is in view without scrolling sideways.
    int columns = 0;
    for (int c = 0; c < w->lwYear->columnCount(); ++c)
        if (!w->lwYear->isColumnHidden(c)) columns += w->lwYear->columnWidth(c);
    EXPECT_LE(columns, w->lwYear->viewport()->width());
    EXPECT_FALSE(w->chrt->geometry().intersects(w->lwYear->geometry()));
    EXPECT_TRUE(w->rect().contains(w->chrt->geometry()));
    EXPECT_GT(w->chrt->width(), 12 * 6);   // room for twelve bars
}
