// Final accounts on a year of 1,000 accounts and 1,000,000 voucher lines:
// the trial balance and the balance sheet builds at the year's end and at
// mid-year, and the profit and loss build, against the floor of one grouped
// scan of the lines in the same run; with the heap peak of each build.
#include "balance_data.h"
#include "books/ReportRun.h"
#include "finalaccounts/FinalBuild.h"
#include "platform/db/Schema.h"
#include "platform/context/WorkContext.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>

// --- C++ heap: live bytes and their peak.
#include "heap_count.h"

namespace {

const QDate kFirst(2024, 4, 1), kYearEnd(2025, 3, 31), kMidYear(2024, 9, 30);

struct Year {
    QTemporaryDir dir;
    db::ConnPtr trn, mst, work, comp;
    Year()
    {
        WorkContext& c = Ctx();
        c.ProgramFolder = dir.path();
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = kFirst;
        c.OldToDt = kYearEnd;
        trn = db::OpenDatabase(dir.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
        mst = db::OpenDatabase(dir.path() + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
        work = db::OpenDatabase(dir.path() + QStringLiteral("/DataWork.mdb"), db::DbKind::DataWork);
        comp = db::OpenDatabase(dir.path() + QStringLiteral("/X1.sdb"), db::DbKind::CompSet, 1);
        benchdata::YearSpec spec;
        benchdata::Generate(*trn, spec);
        // The 20 groups of the generator: capital, liabilities, assets, bank,
        // parties, sales, purchases, direct and indirect expenses, incomes.
        static const char* const kTypes[20] = {"LIAB", "LIAB", "LIAB", "ASST", "ASST", "ASST", "CASH", "BANK", "CUST", "SUPL",
                                               "SALE", "SALE", "PURC", "PURC", "EXPN", "EXPN", "EXPN", "INCO", "INCO", "EMPY"};
        mst->BeginTrans();
        for (int g = 0; g < 20; ++g)
            mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpExt, NewId, OldId) "
                                        "VALUES (?, ?, ?, ?, 1, 1)"),
                         {31 + g, QStringLiteral("Group %1").arg(31 + g), QString::fromLatin1(kTypes[g]), g == 14 ? "1" : "0"});
        for (int a = 0; a < spec.accounts; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (?, 1, 1, ?, ?)"),
                         {31 + a, QStringLiteral("Account %1").arg(31 + a), 31 + a % 20});
        // Ten partners in the capital group.
        for (int a = 0; a < 10; ++a)
            mst->Execute(QStringLiteral("UPDATE ActMst SET ActGrpId = 1 WHERE ActId = ?"), {31 + a * 20});
        for (int a = 0; a < 10; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActExt (ActId, CapShare) VALUES (?, 10)"), {31 + a * 20});
        mst->CommitTrans();
        if (qEnvironmentVariableIsSet("ORVELD_BENCH_KEEP")) {
            trn->Execute(QStringLiteral("VACUUM INTO ?"), {qEnvironmentVariable("ORVELD_BENCH_KEEP")});
        }
    }
    finalacc::Books books() { return {*mst, *trn, 1, 1, kFirst, kYearEnd}; }
};

Year& year()
{
    static std::unique_ptr<Year> y = std::make_unique<Year>();
    return *y;
}

struct Peak {
    long long base = gLive.load();
    Peak() { gPeak = base; }
    void report(benchmark::State& state) const { state.counters["heapPeakMB"] = static_cast<double>(gPeak.load() - base) / 1048576.0; }
};

void BM_Floor_GroupedScanOfLines(benchmark::State& state)
{
    Year& y = year();
    for (auto _ : state) {
        db::Recordset rs = y.trn->Query(QStringLiteral(
            "SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN Amt ELSE -Amt END) FROM File2 GROUP BY ActId"));
        double total = 0;
        while (rs.next()) total += rs.Field(1).toDouble();
        benchmark::DoNotOptimize(total);
    }
}

// The set-based balances alone, at the year's end.
void BM_BalancesYearEnd(benchmark::State& state)
{
    Year& y = year();
    for (auto _ : state) benchmark::DoNotOptimize(finalacc::AccountBalances(*y.trn, QStringLiteral("CL"), kYearEnd, 1, 1, kYearEnd));
}

void trialBalance(benchmark::State& state, const QDate& asOn)
{
    Year& y = year();
    books::ReportRun run(y.work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    Peak peak;
    for (auto _ : state) {
        state.PauseTiming();
        run.Release();
        state.ResumeTiming();
        finalacc::BuildTrialBalance(run, y.books(), asOn);
    }
    peak.report(state);
}
void BM_TrialBalanceYearEnd(benchmark::State& state) { trialBalance(state, kYearEnd); }
void BM_TrialBalanceMidYear(benchmark::State& state) { trialBalance(state, kMidYear); }

void balanceSheet(benchmark::State& state, const QDate& asOn)
{
    Year& y = year();
    finalacc::StatementRun run(y.work);
    Peak peak;
    for (auto _ : state) {
        state.PauseTiming();
        run.Release();
        state.ResumeTiming();
        double profit = 0;
        const finalacc::BalanceSheet bs = finalacc::BuildBalanceSheet(y.books(), asOn, 1000, 2000, true, &profit);
        finalacc::WriteBalanceSheet(run, *y.comp, y.books(), bs, 1000, 2000, profit);
    }
    peak.report(state);
}
void BM_BalanceSheetYearEnd(benchmark::State& state) { balanceSheet(state, kYearEnd); }
void BM_BalanceSheetMidYear(benchmark::State& state) { balanceSheet(state, kMidYear); }

void BM_ProfitAndLossYear(benchmark::State& state)
{
    Year& y = year();
    finalacc::StatementRun run(y.work);
    Peak peak;
    for (auto _ : state) {
        state.PauseTiming();
        run.Release();
        state.ResumeTiming();
        finalacc::BuildProfitAndLoss(run, *y.comp, y.books(), kFirst, kYearEnd, 1000, 2000, true);
    }
    peak.report(state);
}

BENCHMARK(BM_Floor_GroupedScanOfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalancesYearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceYearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceMidYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheetYearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheetMidYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitAndLossYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        const char* floor = "BM_Floor_GroupedScanOfLines";
        r.PrintRatio("BM_TrialBalanceYearEnd", floor, 1.5);
        r.PrintRatio("BM_BalanceSheetYearEnd", floor, 1.5);
        r.PrintRatio("BM_TrialBalanceMidYear", floor, 3.0);
        r.PrintRatio("BM_BalanceSheetMidYear", floor, 3.0);
        r.PrintRatio("BM_ProfitAndLossYear", floor);
    });
}
