// Text layouts of the trial balance, schedules and the two statements
// (ORVELD_WRITE_GOLDEN=1 rewrites the golden files).
#include "FinalFixture.h"
#include "support/TextLines.h"
#include "support/TextOutput.h"
#include "finalaccounts/FinalText.h"

#include <QFile>

using namespace finalacc;

namespace {

using Lines = testsupport::CollectedLines;

// Each golden file of these tests is looked up by name under finalaccounts/golden, so every call
// compares one whole text output against one file.
void checkGolden(const QString& name, const QString& text)
{
    CheckGolden(QStringLiteral("finalaccounts/golden"), name, text);
}

} // namespace

// Fixture for the text layouts: it fills the company fields that each page header prints, and adds
// helpers that build a bigger trial balance and its run.
class FinalTextTest : public FinalTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the company fields set below overwrite whatever it left
        // in the shared context.
        FinalTest::SetUp();
        WorkContext& c = Ctx();
        c.strCompName = QStringLiteral("Orveld Traders");
        c.strCompAdd1 = QStringLiteral("12 Mill Road");
        c.strCompAdd2 = QStringLiteral("Sector 4");
        c.strCompCity = QStringLiteral("Pune");
        c.strCompPin = QStringLiteral("411001");
        c.strCompState = QStringLiteral("Maharashtra");
        c.strCompCountry = QString();
        c.strCompPhone = QStringLiteral("020-5551234");
        c.strCompPhone2 = QString();
    }
    // 150 more accounts in five expense groups, so that the trial balance fills three pages.
    void manyAccounts()
    {
        // Groups 60 to 64, each with accounts 100 + g * 30 to 129 + g * 30, so account ids run
        // from 100 to 249.
        for (int g = 0; g < 5; ++g) {
            mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpExt, NewId, OldId) "
                                        "VALUES (?, ?, 'ASST', '0', 1, 1)"),
                         {60 + g, QStringLiteral("Assets %1").arg(g + 1)});
            for (int i = 0; i < 30; ++i) {
                const long id = 100 + g * 30 + i;
                // The long name checks that the layout cuts account names to its column width.
                addAct(id, QStringLiteral("Asset %1-%2 with a name long enough to be cut at forty-five").arg(g + 1).arg(i + 1),
                       60 + g);
                // Every third account gets a credit opening and the rest a debit; for example i =
                // 2 gives -(3) * 10.5 = -31.5, and i = 0 gives 1 * 100.25 = 100.25.
                opening(id, (i % 3 == 2) ? -(i + 1) * 10.5 : (i + 1) * 100.25);
            }
        }
    }
    long long trialBalance(books::ReportRun& run)
    {
        // EXPECT rather than ASSERT: a failed build is reported, and the caller still gets the
        // run's id.
        EXPECT_TRUE(BuildTrialBalance(run, books(), yearEnd()));
        return run.Id();
    }
};

TEST_F(FinalTextTest, TrialBalanceFromPageThreeAgainstGolden)
{
    manyAccounts();
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    const long long id = trialBalance(run);
    BalanceTextInfo info{id, yearEnd(), false, {}, PageLength(false), 1};
    Lines all;
    // The return value is the number of pages written, and every line goes to `all`.
    const int pages = WriteBalanceText(*work, *mst, info, all);
    ASSERT_EQ(pages, 4);
    EXPECT_EQ(all.lines.size(), 4 * 68);   // 65 counted lines and the 3 footer lines a page
    // Characters 14, 15 and 18 are removed before measuring, so only the printed characters count
    // toward the 80 columns.
    for (QString l : all.lines) EXPECT_LE(l.remove(QChar(14)).remove(QChar(15)).remove(QChar(18)).size(), 80) << l.toStdString();
    EXPECT_EQ(all.lines[0], QString());
    // The company name follows 26 spaces and character 14.
    EXPECT_EQ(all.lines[1], QString(26, QLatin1Char(' ')) + QChar(14) + QStringLiteral("Orveld Traders"));
    EXPECT_TRUE(all.lines[5].endsWith(QStringLiteral("Trial Balance As on Date :") + yearEnd().toString(QStringLiteral("dd/MM/yyyy"))));
    // Index 66 of each 68-line page holds the page number.
    EXPECT_EQ(all.lines[66].trimmed(), QStringLiteral("Page No : 1"));

    // A start page of 3 writes pages 3 and 4 only, so the count is 2 and the first page equals the
    // third page of the full output.
    info.startPage = 3;
    Lines from3;
    EXPECT_EQ(WriteBalanceText(*work, *mst, info, from3), 2);
    ASSERT_EQ(from3.lines.size(), 2 * 68);
    EXPECT_EQ(from3.lines.mid(0, 68), all.lines.mid(2 * 68, 68));
    EXPECT_EQ(from3.lines[66].trimmed(), QStringLiteral("Page No : 3"));
    checkGolden(QStringLiteral("TotBal_from3.txt"), from3.text());

    // A start page beyond the last writes nothing.
    info.startPage = 5;
    Lines none;
    EXPECT_EQ(WriteBalanceText(*work, *mst, info, none), 0);
    EXPECT_TRUE(none.lines.isEmpty());
}

// A company with no address prints blank address lines, not the separators.
TEST_F(FinalTextTest, CompanyWithoutAddressPrintsNoSeparators)
{
    WorkContext& c = Ctx();
    for (QString* f : {&c.strCompAdd1, &c.strCompAdd2, &c.strCompCity, &c.strCompPin, &c.strCompState, &c.strCompPhone})
        f->clear();
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    BalanceTextInfo info{trialBalance(run), yearEnd(), false, {}, PageLength(false), 1};
    Lines out;
    ASSERT_GE(WriteBalanceText(*work, *mst, info, out), 1);
    EXPECT_EQ(out.lines[2].trimmed(), QString());
    EXPECT_EQ(out.lines[3].trimmed(), QString());
}

TEST_F(FinalTextTest, ScheduleGroupTotalsOnOneSide)
{
    // Debtors C at credit 100 and D at debit 40: the group nets to a credit of 60.
    mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, NewId, OldId) VALUES (70, 'Mixed', 'ASST', 1, 1)"));
    addAct(71, QStringLiteral("C"), 70);
    addAct(72, QStringLiteral("D"), 70);
    opening(71, -100);
    opening(72, 40);
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    ASSERT_TRUE(BuildSchedule(run, books(), 70, yearEnd()));
    Lines out;
    // The schedule flag and PageLength(true) give pages of 72 lines, as the size check below
    // expects.
    BalanceTextInfo info{run.Id(), yearEnd(), true, QStringLiteral("Mixed"), PageLength(true), 1};
    EXPECT_EQ(WriteBalanceText(*work, *mst, info, out), 1);
    ASSERT_EQ(out.lines.size(), 72);
    EXPECT_TRUE(out.lines[5].contains(QStringLiteral("  Schedule of Mixed As on Date :")));
    EXPECT_EQ(out.lines[9], QStringLiteral(" Mixed") + QString(72, QLatin1Char(' ')));
    // A credit balance sits in the last 15 columns: 3 + 45 name columns, 15 blank debit columns,
    // then the amount.
    EXPECT_EQ(out.lines[10], QStringLiteral("   ") + QStringLiteral("C").leftJustified(45) + QString(15, QLatin1Char(' ')) +
                                 QStringLiteral("100.00").rightJustified(15));
    // The rule starts at column 48 and spans both amount columns (2 x 15).
    EXPECT_EQ(out.lines[12], QString(48, QLatin1Char(' ')) + QString(30, QLatin1Char('-')));
    // The net 60.00 (100 - 40) stands in the credit column, which starts at column 63.
    EXPECT_EQ(out.lines[13], QString(63, QLatin1Char(' ')) + QStringLiteral("60.00").rightJustified(15));
    // The total line carries the group's debits (40) and credits (100) separately, not the net.
    EXPECT_EQ(out.lines[15], QStringLiteral("   ") + QStringLiteral("Total : ").rightJustified(45) +
                                 QStringLiteral("40.00").rightJustified(15) + QStringLiteral("100.00").rightJustified(15));
    EXPECT_EQ(out.lines[70].trimmed(), QStringLiteral("Page No : 1"));
}

TEST_F(FinalTextTest, ProfitAndLossAndBalanceSheetText)
{
    StatementRun pl(work);
    BuildProfitAndLoss(pl, *comp, books(), F, yearEnd(), 10000, 12000, false);
    Lines out;
    StatementTextInfo info{pl.Id(), false, F, yearEnd(), PageLength(false), 1};
    EXPECT_EQ(WriteStatementText(*work, info, out), 1);
    ASSERT_EQ(out.lines.size(), 68);
    const QString c15(QChar(15));
    auto find = [&](const QString& s) {
        for (int i = 0; i < out.lines.size(); ++i)
            if (out.lines[i].contains(s)) return i;
        return -1;
    };
    const int gp = find(QStringLiteral("Gross Profit"));
    ASSERT_GT(gp, 0);
    // Gross profit 27000 is the trading sales side, 82000, less its cost side, 55000; each amount
    // ends in three spaces inside a 15-wide field.
    EXPECT_EQ(out.lines[gp], c15 + QStringLiteral("  ") + QStringLiteral("Gross Profit").leftJustified(50) +
                                 QStringLiteral("27000.00   ").rightJustified(15));
    // Both trading sides close on 82000 once the gross profit is added to the left.
    EXPECT_EQ(out.lines[gp + 2], c15 + QStringLiteral("  ") + QString(50, QLatin1Char(' ')) + QStringLiteral("82000.00   ").rightJustified(15) +
                                     QString(52, QLatin1Char(' ')) + QStringLiteral("82000.00   ").rightJustified(15));
    const int np = find(QStringLiteral("Net Profit"));
    ASSERT_GT(np, gp);
    EXPECT_TRUE(out.lines[np].endsWith(QStringLiteral("22000.00   ")));
    const int purch = find(QStringLiteral("Purchase Accounts"));
    ASSERT_GT(purch, 0);
    EXPECT_TRUE(out.lines[purch].contains(QStringLiteral("40000.00 Dr")));
    EXPECT_TRUE(out.lines[purch].endsWith(QStringLiteral("70000.00 Cr")));
    // The heads, rules and page number stand on the body's grid: each
    // "Amount" over its side's amounts, every rule as wide as a body line.
    const QString& heads = out.lines[7];
    // "Amount" ends where the left amount ends: "40000.00 Dr" is 11 characters long, so both end
    // indexes must match.
    EXPECT_EQ(heads.indexOf(QStringLiteral("Amount")) + 6, out.lines[purch].indexOf(QStringLiteral("40000.00 Dr")) + 11) << heads.toStdString();
    EXPECT_EQ(heads.lastIndexOf(QStringLiteral("Amount")) + 6, out.lines[purch].size());
    // The rules at indexes 6, 8 and 65 are character 15 followed by 134 dashes, the width of a
    // body line.
    for (int rule : {6, 8, 65}) EXPECT_EQ(out.lines[rule], c15 + QString(134, QLatin1Char('-'))) << rule;
    EXPECT_EQ(out.lines[66].size(), out.lines[purch].size());
    EXPECT_TRUE(out.lines[66].endsWith(QStringLiteral("Page No : 1")));

    const double profit = NetProfit(books(), F, yearEnd(), 10000, 12000);
    StatementRun bsRun(work);
    // The balance sheet run is written with the same profit, 22000, that the statement above
    // reached.
    WriteBalanceSheet(bsRun, *comp, books(), LayBalanceSheet(books(), yearEnd(), profit, 12000, false), 10000, 12000, profit);
    Lines bs;
    StatementTextInfo bi{bsRun.Id(), true, F, yearEnd(), PageLength(true), 1};
    EXPECT_EQ(WriteStatementText(*work, bi, bs), 1);
    ASSERT_EQ(bs.lines.size(), 72);
    EXPECT_TRUE(bs.lines[7].contains(QStringLiteral("Liabilities")));
    // The first body line pairs capital, 72000 Cr, with an asset of 35000 Dr.
    EXPECT_TRUE(bs.lines[9].contains(QStringLiteral("72000.00 Cr")));
    EXPECT_TRUE(bs.lines[9].endsWith(QStringLiteral("35000.00 Dr")));
    int totals = -1;
    for (int i = 0; i < bs.lines.size(); ++i)
        if (bs.lines[i].contains(QStringLiteral("85000.00   "))) totals = i;
    ASSERT_GT(totals, 0);
    // Both totals are on one line, 85000 on each side.
    EXPECT_EQ(bs.lines[totals].count(QStringLiteral("85000.00")), 2);
}

// The statements' "Selected Pages" path, which no control of their dialogs reaches.
TEST_F(FinalTextTest, StatementTextFromALaterPage)
{
    StatementRun pl(work);
    BuildProfitAndLoss(pl, *comp, books(), F, yearEnd(), 10000, 12000, true);
    // A page length of 12 gives pages of 15 lines: 12 body lines plus the 3 footer lines.
    StatementTextInfo info{pl.Id(), false, F, yearEnd(), 12, 1};
    Lines all;
    const int pages = WriteStatementText(*work, info, all);
    ASSERT_GE(pages, 3);
    ASSERT_EQ(all.lines.size(), pages * 15);
    info.startPage = 2;
    Lines later;
    EXPECT_EQ(WriteStatementText(*work, info, later), pages - 1);
    // Starting at page 2 gives the full output with its first 15 lines dropped.
    EXPECT_EQ(later.lines, all.lines.mid(15));
    EXPECT_TRUE(later.lines[13].endsWith(QStringLiteral("Page No : 2")));
    // One page past the last writes nothing and returns 0.
    info.startPage = pages + 1;
    Lines none;
    EXPECT_EQ(WriteStatementText(*work, info, none), 0);
    EXPECT_TRUE(none.lines.isEmpty());
}
