// The builders on the hand-worked books: trial balance, schedule, profit and
// loss account, balance sheet, stock values.
#include "FinalFixture.h"

#include "accounts/BalanceEngine.h"
#include "common/LibFun01.h"
#include "common/Amounts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <sqlite3.h>

using namespace finalacc;

namespace {

struct Sides { double left = 0, right = 0; };
Sides totals(const std::vector<PLLine>& lines)
{
    Sides s;
    for (const PLLine& l : lines) {
        if (CountsInTotal(l.grpId1, l.actId1)) s.left += l.val1;
        if (CountsInTotal(l.grpId2, l.actId2)) s.right += l.val2;
    }
    return s;
}

const PLLine* findLeft(const std::vector<PLLine>& lines, const QString& part)
{
    for (const PLLine& l : lines)
        if (l.part1 == part) return &l;
    return nullptr;
}
const PLLine* findRight(const std::vector<PLLine>& lines, const QString& part)
{
    for (const PLLine& l : lines)
        if (l.part2 == part) return &l;
    return nullptr;
}

} // namespace

TEST_F(FinalTest, TrialBalanceListsEveryNonZeroAccountAndBalances)
{
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    ASSERT_TRUE(BuildTrialBalance(run, books(), yearEnd()));
    const long long id = run.Id();
    ASSERT_GT(id, 0);
    double dr = 0, cr = 0;
    long long lastSr = -1;
    long lastGrp = 0;
    bool seenUngrouped = false;
    db::Recordset rs = work->Query(QStringLiteral("SELECT SrNo, Amt, ActId, ActGrpId FROM TBStd WHERE TBStdId = ? ORDER BY SrNo"), {id});
    int rows = 0;
    while (rs.next()) {
        ++rows;
        const double amt = rs.Field(1).toDouble();
        EXPECT_NE(amt, 0);
        (amt > 0 ? dr : cr) += std::abs(amt);
        EXPECT_GT(rs.Field(0).toLongLong(), lastSr);
        lastSr = rs.Field(0).toLongLong();
        const long grp = rs.Field(3).toInt();
        if (grp == 0) seenUngrouped = true;
        else EXPECT_FALSE(seenUngrouped) << "ungrouped accounts come last";
        if (grp != 0) { EXPECT_GE(grp, lastGrp); lastGrp = grp; }
    }
    EXPECT_EQ(rows, 13);
    EXPECT_DOUBLE_EQ(dr, 134000);
    EXPECT_DOUBLE_EQ(cr, 134000);
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT ActGrpId FROM TBStd WHERE TBStdId = ? AND ActId = ?"), {id, 46LL}).toInt(), 0);
    // Zero balances are counted in SrNo: the seeded accounts with no postings leave gaps.
    EXPECT_GT(lastSr, rows);

    // A second build replaces the first run: one run stays.
    ASSERT_TRUE(BuildTrialBalance(run, books(), F.addDays(2)));
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(DISTINCT TBStdId) FROM TBStd")).toInt(), 1);
    // As on the third day: sales posted, the bank movements not yet.
    EXPECT_DOUBLE_EQ(GetValue(work, QStringLiteral("SELECT Amt FROM TBStd WHERE TBStdId = ? AND ActId = ?"), {run.Id(), 44LL}).toDouble(), 85000);
    run.Release();
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM TBStd")).toInt(), 0);
}

TEST_F(FinalTest, ScheduleNumbersItsRowsAndSkipsZeroBalances)
{
    addAct(50, QStringLiteral("Aaa Zero"), 3);
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    EXPECT_FALSE(BuildSchedule(run, books(), 99, yearEnd()));
    EXPECT_EQ(run.Id(), 0);
    ASSERT_TRUE(BuildSchedule(run, books(), 3, yearEnd()));
    db::Recordset rs = work->Query(QStringLiteral("SELECT SrNo, ActId, Amt, ActGrpId FROM TBStd WHERE TBStdId = ? ORDER BY SrNo"), {run.Id()});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.Field(0).toInt(), 1);
    EXPECT_EQ(rs.Field(1).toInt(), Bank);
    EXPECT_DOUBLE_EQ(rs.Field(2).toDouble(), 35000);
    EXPECT_EQ(rs.Field(3).toInt(), 3);
    EXPECT_FALSE(rs.next());
}

TEST_F(FinalTest, ProfitAndLossOfTheHandWorkedYear)
{
    const PLSteps steps = ReadPLSteps(books(), F, yearEnd());
    const std::vector<PLLine> lines = LayProfitAndLoss(steps, 10000, 12000, false);
    // Trading: opening stock, purchases, wages against sales and closing stock.
    Sides trading, pl;
    for (const PLLine& l : lines) {
        Sides& s = l.sec == 1 ? trading : pl;
        if (CountsInTotal(l.grpId1, l.actId1)) s.left += l.val1;
        if (CountsInTotal(l.grpId2, l.actId2)) s.right += l.val2;
    }
    EXPECT_DOUBLE_EQ(trading.left, 55000);
    EXPECT_DOUBLE_EQ(trading.right, 82000);
    EXPECT_DOUBLE_EQ(pl.left, 6000);
    EXPECT_DOUBLE_EQ(pl.right, 1000);
    EXPECT_DOUBLE_EQ(NetProfit(steps, 10000, 12000), 22000);
    EXPECT_DOUBLE_EQ(NetProfit(books(), F, yearEnd(), 10500, 12000), 21500);

    const std::vector<SectionDiff> diffs = SectionDiffs(lines);
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_DOUBLE_EQ(diffs[0].preDiff, 0);
    EXPECT_DOUBLE_EQ(diffs[1].preDiff, 27000);

    // The first line of the trading section keeps an empty right half.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].part1, QStringLiteral("Opening stock"));
    EXPECT_EQ(lines[0].part2, QStringLiteral(" "));
    EXPECT_EQ(lines[1].part2, QStringLiteral("Sales Accounts"));
    EXPECT_DOUBLE_EQ(lines[1].val2, 70000);
    EXPECT_EQ(lines[2].part2, QStringLiteral("Closing stock"));

    // Written with its differences; the stock values are stored with it.
    StatementRun run(work);
    const long long id = BuildProfitAndLoss(run, *comp, books(), F, yearEnd(), 10000, 12000, true);
    EXPECT_DOUBLE_EQ(GetValue(work, QStringLiteral("SELECT PreDiff FROM PLStdDiff WHERE PLStdId = ? AND Sec = 2"), {id}).toDouble(), 27000);
    const StockValues sv = ReadStkSet(*comp, 1, 1);
    EXPECT_TRUE(sv.found);
    EXPECT_DOUBLE_EQ(sv.op, 10000);
    EXPECT_DOUBLE_EQ(sv.cl, 12000);
    // With detail each group line is followed by its accounts.
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStd WHERE PLStdId = ? AND ActId1 = ?"), {id, 47LL}).toInt(), 1);
    run.Release();
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStd")).toInt()
                  + GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStdDiff")).toInt(), 0);
}

// A period from the year's first day holds the opening rows of the profit
// and loss accounts; a later start leaves them out with everything before it.
TEST_F(FinalTest, PeriodAmountsFromTheFirstDayHoldTheOpeningRowsOfProfitAndLossAccounts)
{
    opening(Rent, 500);
    opening(Sales, -800);
    const Balances year = PeriodAmounts(books(), F, yearEnd());
    EXPECT_DOUBLE_EQ(year.at(Rent), 6500);
    EXPECT_DOUBLE_EQ(year.at(Sales), -70800);
    const Balances later = PeriodAmounts(books(), F.addDays(3), yearEnd());
    EXPECT_DOUBLE_EQ(later.at(Rent), 6000);
    EXPECT_DOUBLE_EQ(later.count(Sales) ? later.at(Sales) : 0.0, 0);
}

// The right-hand cursor: where income entries land.
TEST(ProfitAndLossLayout, RightHandCursorCases)
{
    auto grp = [](long id, const char* name, double total) {
        return PLGroup{id, QString::fromLatin1(name), {{id * 10, QStringLiteral("x"), total}}, total};
    };
    struct Case {
        const char* what;
        std::array<std::vector<PLGroup>, 5> steps;
        double op, cl;
        // expected right captions by line, "" for an empty half
        std::vector<const char*> rights;
        std::vector<int> secs;
    };
    const Case cases[] = {
        {"usual statement",
         {{{grp(7, "Purch", 100)}, {}, {grp(6, "Sales", -300)}, {grp(21, "Rent", 20), grp(22, "Tel", 10)}, {grp(23, "Int", -5)}}},
         0, 50, {"", "Sales", "Closing stock", "", "Int"}, {1, 1, 1, 2, 2}},
        {"no left lines in the trading section",
         {{{}, {}, {grp(6, "Sales", -300), grp(8, "Sales2", -10)}, {grp(21, "Rent", 20)}, {}}},
         0, 50, {"Sales", "Sales2", "Closing stock", ""}, {1, 1, 1, 2}},
        {"no trading section: incomes start on the third line of section 2",
         {{{}, {}, {}, {grp(21, "Rent", 20), grp(22, "Tel", 10), grp(24, "Ins", 1)}, {grp(23, "Int", -5)}}},
         0, 0, {"", "", "Int"}, {2, 2, 2}},
        {"more incomes than expense lines",
         {{{}, {}, {}, {grp(21, "Rent", 20)}, {grp(23, "Int", -5), grp(25, "Comm", -7)}}},
         0, 0, {"", "Int", "Comm"}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        PLSteps s;
        s.steps = c.steps;
        for (int i = 0; i < 5; ++i) s.hasAccounts[i] = !c.steps[i].empty();
        const std::vector<PLLine> lines = LayProfitAndLoss(s, c.op, c.cl, false);
        ASSERT_EQ(lines.size(), c.rights.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QString want = *c.rights[i] ? QString::fromLatin1(c.rights[i]) : QStringLiteral(" ");
            EXPECT_EQ(lines[i].part2, want) << c.what << " line " << i;
            EXPECT_EQ(lines[i].sec, c.secs[i]) << c.what << " line " << i;
        }
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].srNo, lines[i - 1].srNo) << c.what;
    }
}

TEST_F(FinalTest, BalanceSheetTalliesWithPartnersAndAllGroups)
{
    const double profit = NetProfit(books(), F, yearEnd(), 10000, 12000);
    const BalanceSheet bs = LayBalanceSheet(books(), yearEnd(), profit, 12000, false);
    const Sides s = totals(bs.lines);
    EXPECT_DOUBLE_EQ(s.left, 85000);
    EXPECT_DOUBLE_EQ(s.right, 85000);
    EXPECT_EQ(findLeft(bs.lines, QStringLiteral("Difference in Balance Sheet")), nullptr);

    const PLLine* cap = findLeft(bs.lines, QStringLiteral("Capital Account"));
    ASSERT_NE(cap, nullptr);
    EXPECT_DOUBLE_EQ(cap->val1, 72000);
    const PLLine* a = findLeft(bs.lines, QStringLiteral("A 's Capital"));
    const PLLine* b = findLeft(bs.lines, QStringLiteral("B 's Capital"));
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->val1, 43200);
    EXPECT_DOUBLE_EQ(b->val1, 28800);
    EXPECT_NE(findLeft(bs.lines, QStringLiteral("Balance = 30000.00 Cr")), nullptr);
    EXPECT_NE(findLeft(bs.lines, QStringLiteral("Add profit 60% = 13200")), nullptr);

    struct Want { const char* part; bool left; double val; };
    for (const Want& w : {Want{"Suppliers", true, 10000}, Want{"Loose", true, 3000}, Want{"Bank Accounts", false, 35000},
                          Want{"Customers", false, 35000}, Want{"Closing stock value.", false, 12000},
                          Want{"Opening Balance Difference ", false, 3000}}) {
        const QString p = QString::fromLatin1(w.part);
        const PLLine* l = w.left ? findLeft(bs.lines, p) : findRight(bs.lines, p);
        ASSERT_NE(l, nullptr) << w.part;
        EXPECT_DOUBLE_EQ(w.left ? l->val1 : l->val2, w.val) << w.part;
    }
    // Accounts 13 and 14 stay out of the stock group's line.
    EXPECT_EQ(findRight(bs.lines, QStringLiteral("Stock-in-Hand")), nullptr);
    EXPECT_EQ(findLeft(bs.lines, QStringLiteral("Stock-in-Hand")), nullptr);
    ASSERT_EQ(bs.partners.size(), 2u);

    // An opening stock other than account 14's balance leaves a gap in view.
    const BalanceSheet gap = LayBalanceSheet(books(), yearEnd(), NetProfit(books(), F, yearEnd(), 10500, 12000), 12000, false);
    const PLLine& last = gap.lines.back();
    EXPECT_EQ(last.part1, QStringLiteral("Difference in Balance Sheet"));
    EXPECT_DOUBLE_EQ(last.val1, 500);
    const Sides g = totals(gap.lines);
    EXPECT_DOUBLE_EQ(g.left, g.right);
}

TEST_F(FinalTest, BalanceSheetShowsTheProfitWithoutACapitalLine)
{
    // Capital drawn to a debit: the group goes to the assets, the profit on a line of its own.
    voucher(F.addDays(9), Bank, "2", 60000, A);
    voucher(F.addDays(9), Bank, "2", 40000, B);
    boxes.Clear();
    const BalanceSheet bs = LayBalanceSheet(books(), yearEnd(), 22000, 12000, false);
    const PLLine* np = findLeft(bs.lines, QStringLiteral("Net Profit"));
    ASSERT_NE(np, nullptr);
    EXPECT_DOUBLE_EQ(np->val1, 22000);
    ASSERT_NE(findRight(bs.lines, QStringLiteral("Capital Account")), nullptr);
    EXPECT_TRUE(bs.partners.empty());
    const Sides s = totals(bs.lines);
    EXPECT_DOUBLE_EQ(s.left, s.right);   // the bank went negative: it is a liability now
    EXPECT_EQ(findLeft(bs.lines, QStringLiteral("Difference in Balance Sheet")), nullptr);

    // A loss without a capital line shows on the assets side.
    const BalanceSheet loss = LayBalanceSheet(books(), yearEnd(), -500, 12000, false);
    const PLLine* nl = findRight(loss.lines, QStringLiteral("Net Loss"));
    ASSERT_NE(nl, nullptr);
    EXPECT_DOUBLE_EQ(nl->val2, 500);
}

TEST_F(FinalTest, PartnerAtZeroKeepsHisLinesAndNoCapitalIsReported)
{
    voucher(F.addDays(9), Bank, "2", 20000, B);   // B drawn to nil
    const BalanceSheet bs = LayBalanceSheet(books(), yearEnd(), 22000, 12000, false);
    const PLLine* b = findLeft(bs.lines, QStringLiteral("B 's Capital"));
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->val1, 8800);
    EXPECT_EQ(bs.partners.size(), 2u);
    EXPECT_FALSE(bs.noCapital);

    mst->Execute(QStringLiteral("UPDATE ActMst SET ActGrpId = 15 WHERE ActId IN (41, 42)"));
    boxes.Clear();
    const BalanceSheet none = LayBalanceSheet(books(), yearEnd(), 22000, 12000, false);
    EXPECT_TRUE(none.noCapital);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("There is no any capital account.")));
    const Sides s = totals(none.lines);
    EXPECT_DOUBLE_EQ(s.left, s.right);
}

TEST(ShareText, PlainDecimals)
{
    EXPECT_EQ(ShareText(22000, 60), QStringLiteral("Add profit 60% = 13200"));
    EXPECT_EQ(ShareText(-500, 40), QStringLiteral("Deduct loss 40% =-200"));
    EXPECT_EQ(ShareText(1000, 33.33), QStringLiteral("Add profit 33.33% = 333.3"));
    EXPECT_EQ(ShareText(0, 0), QStringLiteral("Add profit 0% = 0"));
}

TEST_F(FinalTest, BalanceSheetStoresStockValuesAndPartnersWithTheRun)
{
    StatementRun run(work);
    const double profit = NetProfit(books(), F, yearEnd(), 10000, 12000);
    const BalanceSheet bs = LayBalanceSheet(books(), yearEnd(), profit, 12000, false);
    const long long id = WriteBalanceSheet(run, *comp, books(), bs, 10000, 12000, profit);
    EXPECT_GT(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStd WHERE PLStdId = ?"), {id}).toInt(), 0);
    EXPECT_DOUBLE_EQ(GetValue(work, QStringLiteral("SELECT PreDiff FROM PLStdDiff WHERE PLStdId = ? AND Sec = 1"), {id}).toDouble(), 0);
    EXPECT_DOUBLE_EQ(GetValue(comp, QStringLiteral("SELECT Prof FROM StkSet WHERE NewId = 1 AND OldId = 1")).toDouble(), 22000);
    EXPECT_DOUBLE_EQ(GetValue(comp, QStringLiteral("SELECT Amt FROM StkSet1 WHERE ActId = 41")).toDouble(), 43200);
    // Again: the rows are updated, not added.
    WriteBalanceSheet(run, *comp, books(), bs, 10000, 12000, profit);
    EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet1")).toInt(), 2);
    EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet")).toInt(), 1);
}

TEST_F(FinalTest, FailedBalanceSheetBuildLeavesNoRowsAndNoPartnerRows)
{
    work->Execute(QStringLiteral("DROP TABLE PLStdDiff"));
    StatementRun run(work);
    const BalanceSheet bs = LayBalanceSheet(books(), yearEnd(), 22000, 12000, false);
    EXPECT_THROW(WriteBalanceSheet(run, *comp, books(), bs, 10000, 12000, 22000), db::Error);
    EXPECT_EQ(run.Id(), 0);
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStd")).toInt(), 0);
    EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet1")).toInt(), 0);
    EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet")).toInt(), 0);
}

TEST_F(FinalTest, BalancesBeforeTheYearEndEqualTheBalanceRoutine)
{
    // At the year's end with every header counting, the lines are summed without their headers.
    {
        const auto want = GetAllActBal(*trn, QStringLiteral("CL"), yearEnd(), 1, 1);
        const Balances got = AccountBalances(*trn, QStringLiteral("CL"), yearEnd(), 1, 1, yearEnd());
        EXPECT_EQ(got.size(), want.size());
        for (const auto& [id, v] : want) EXPECT_DOUBLE_EQ(got.count(id) ? got.at(id) : 0, v) << id;
    }
    // A line whose header is missing, and a header of another year: neither counts.
    trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (900, 999, 43, '1', 777)"));
    trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) VALUES (50, 1, 2, ?, 43, '1', 55)"),
                 {F.addDays(1)});
    trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (901, 50, 44, '2', 55)"));
    for (const char* mode : {"CL", "OP"})
        for (int day : {0, 1, 3, 5, 6, 7, 30, static_cast<int>(F.daysTo(yearEnd()))}) {
            const QDate d = F.addDays(day);
            const auto want = GetAllActBal(*trn, QString::fromLatin1(mode), d, 1, 1);
            const Balances got = AccountBalances(*trn, QString::fromLatin1(mode), d, 1, 1, yearEnd());
            for (long id : {2L, 3L, 13L, 14L, 41L, 43L, 44L, 45L, 47L, 48L, 49L}) {
                const auto w = want.find(id);
                const auto g = got.find(id);
                EXPECT_DOUBLE_EQ(g == got.end() ? 0 : g->second, w == want.end() ? 0 : w->second) << mode << " day " << day << " act " << id;
            }
        }
    // A period from mid-year: the movements of the period only, no opening.
    const Balances amounts = PeriodAmounts(books(), F.addDays(4), yearEnd());
    for (long id : {43L, 44L, 48L, 49L, 14L}) {
        const double want = GetActDrCr(id, F.addDays(4), yearEnd(), QStringLiteral("DR"), *trn, nullptr, 1, 1, QString(), 1) -
                            GetActDrCr(id, F.addDays(4), yearEnd(), QStringLiteral("CR"), *trn, nullptr, 1, 1, QString(), 1);
        const auto it = amounts.find(id);
        EXPECT_DOUBLE_EQ(it == amounts.end() ? 0 : it->second, want) << id;
    }
}

// At the year's end the lines are summed without their headers only when
// every header counts; one header that does not (with keys still running
// without a gap) must make the figures those of the balance routine. A
// header written in a transaction still open counts too.
TEST_F(FinalTest, YearEndBalancesHoldWhenOneHeaderDoesNotCount)
{
    auto check = [&](const char* what) {
        const auto want = GetAllActBal(*trn, QStringLiteral("CL"), yearEnd(), 1, 1);
        const Balances got = AccountBalances(*trn, QStringLiteral("CL"), yearEnd(), 1, 1, yearEnd());
        EXPECT_EQ(got.size(), want.size()) << what;
        for (const auto& [id, v] : want) EXPECT_DOUBLE_EQ(got.count(id) ? got.at(id) : 0, v) << what << " act " << id;
    };
    check("every header counts");
    struct Case { const char* what; db::Value newId, oldId, date; };
    const Case cases[] = {
        {"after the year's end", 1, 1, yearEnd().addDays(1)},
        {"another company", 2, 1, F.addDays(3)},
        {"another year", 1, 2, F.addDays(3)},
        {"no company", db::Value(), 1, F.addDays(3)},
        {"no year", 1, db::Value(), F.addDays(3)},
        {"no date", 1, 1, db::Value()},
    };
    const long long key = GetValue(trn, QStringLiteral("SELECT MAX(File1Id) + 1 FROM File1")).toLongLong();
    for (const Case& c : cases) {
        trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) VALUES (?, ?, ?, ?, 43, '1', 500)"),
                     {key, c.newId, c.oldId, c.date});
        trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId, ActEffect, Amt) VALUES (?, 44, '2', 500)"), {key});
        check(c.what);
        trn->Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {key});
        trn->Execute(QStringLiteral("DELETE FROM File1 WHERE File1Id = ?"), {key});
    }
    {
        db::Transaction tr(*trn);
        trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, DocDate, ActId, ActEffect, DocAmt) VALUES (?, 1, 1, ?, 43, '1', 700)"),
                     {key, F.addDays(3)});
        trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId, ActEffect, Amt) VALUES (?, 44, '2', 700)"), {key});
        check("a header not yet committed");
    }
}

TEST_F(FinalTest, TrialBalanceLeavesTheWorkFilesCommitSettingAsItWas)
{
    const long long before = GetValue(work, QStringLiteral("PRAGMA synchronous")).toLongLong();
    books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    ASSERT_TRUE(BuildTrialBalance(run, books(), yearEnd()));
    EXPECT_EQ(GetValue(work, QStringLiteral("PRAGMA synchronous")).toLongLong(), before);
    EXPECT_GT(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM TBStd WHERE TBStdId = ?"), {run.Id()}).toInt(), 0);
}

namespace {

// Another instance that saves whenever the reading connection has done
// some work: from inside the reads (a progress handler of the reading
// connection), a second connection adds a voucher with the next key and
// raises the amount of voucher 1, header and line, in one transaction. It
// saves at the first chance from the `at`-th call on; while the write lock
// is taken it tries again at the next call.
struct SavingMeanwhile {
    db::Connection other{Ctx().strTrnDb};
    int calls = 0, at = 0, saved = 0;
    bool done = false;

    static int onProgress(void* self)
    {
        auto* s = static_cast<SavingMeanwhile*>(self);
        if (++s->calls < s->at || s->done) return 0;
        try {
            db::Transaction tx(s->other);
            const long long id = db::NextKey(s->other, QStringLiteral("File1"), QStringLiteral("File1Id"));
            s->other.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, "
                                            "ActId, ActEffect, DocAmt) VALUES (?, '69', '', ?, 1, 1, '1', ?, 3, 43, '1', 100)"),
                             {id, id, Ctx().OldFrDt.addDays(10)});
            s->other.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, 21, 48, "
                                            "'2', 100)"),
                             {db::NextKey(s->other, QStringLiteral("File2"), QStringLiteral("File2Id")), id});
            s->other.Execute(QStringLiteral("UPDATE File1 SET DocAmt = DocAmt + 1 WHERE File1Id = 1"));
            s->other.Execute(QStringLiteral("UPDATE File2 SET Amt = Amt + 1 WHERE File1Id = 1"));
            tx.Commit();
            s->done = true;
            ++s->saved;
        } catch (const db::Error&) {
            // The write lock is taken (by the reader's own fence): next call.
        }
        return 0;
    }
};

double sumOf(const Balances& b)
{
    double s = 0;
    for (const auto& [id, v] : b) s += v;
    return Round2(s);
}

} // namespace

// With another instance saving meanwhile, every set of sums comes from one
// state of the file: the books balance in each state, so every result must
// sum to 0, whenever during the reads the other instance commits.
TEST_F(FinalTest, SumsComeFromOneStateWhileAnotherInstanceSaves)
{
    SavingMeanwhile w;
    w.other.SetBusyTimeout(0);
    sqlite3_progress_handler(trn->handle(), 10, &SavingMeanwhile::onProgress, &w);
    const QDate midYear = F.addDays(100);
    struct Run { const char* what; std::function<double()> sum; };
    const std::vector<Run> runs{
        {"year-end balances", [&] { return sumOf(AccountBalances(*trn, QStringLiteral("CL"), yearEnd(), 1, 1, yearEnd())); }},
        {"mid-year balances", [&] { return sumOf(AccountBalances(*trn, QStringLiteral("CL"), midYear, 1, 1, yearEnd())); }},
        {"balance routine", [&] { return sumOf(GetAllActBal(*trn, QStringLiteral("CL"), midYear, 1, 1)); }},
        {"trial balance", [&] {
             books::ReportRun run(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
             EXPECT_TRUE(BuildTrialBalance(run, books(), yearEnd()));
             return Round2(GetValue(work, QStringLiteral("SELECT SUM(Amt) FROM TBStd WHERE TBStdId = ?"), {run.Id()}).toDouble());
         }},
    };
    for (const Run& r : runs) {
        // How many calls a run makes, then a save from each part of it.
        w.calls = 0;
        w.at = std::numeric_limits<int>::max();
        r.sum();
        const int calls = w.calls;
        for (int at = 1; at <= calls; at += std::max(1, calls / 60)) {
            w.calls = 0;
            w.at = at;
            w.done = false;
            EXPECT_EQ(r.sum(), 0) << r.what << ", saved from call " << at << " of " << calls;
        }
    }
    sqlite3_progress_handler(trn->handle(), 0, nullptr, nullptr);
    EXPECT_GT(w.saved, 100);
}
