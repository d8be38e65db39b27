// Balances of a year with 1,000 accounts and 1,000,000 voucher lines: the
// trial balance in its set-based form, one balance call per account, and a
// raw grouped sum of the lines as the floor.
//
// Then one account's balance as the voucher windows' balance box asks for
// it (as on a date in the middle of the year), in years of 250,000,
// 1,000,000 and 2,000,000 lines where the account keeps its 1,000 lines,
// against the bare sum of that account's lines read by its index, each line
// with its header's date, company and year (a line carries no date of its
// own: that is the least a correct balance reads). The balance must stay
// within twice that bare sum, and flat as the year grows. The sum of the
// account's lines from its index alone, unscoped, is shown for comparison.
// No statistics are gathered (nothing runs ANALYZE), as in the program.
//
// Run by hand in a Release build:
//   build/rel/bench/bench_balance --benchmark_repetitions=5
#include "Ratios.h"
#include "accounts/BalanceEngine.h"
#include "balance_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>

namespace {

const QDate kYearEnd(2025, 3, 31);
// The voucher windows ask for the balance as on the voucher's date.
const QDate kMidYear(2024, 9, 30);
constexpr int kAccounts = 1000;
constexpr int kOwnLines = 1000;   // the measured account's lines, whatever the year's size

struct Year {
    QTemporaryDir dir;
    db::ConnPtr cn;
    long busy = 0;
    explicit Year(int lines)
    {
        cn = db::OpenDatabase(dir.path() + QStringLiteral("/bench_year.sdb"), db::DbKind::Year);
        benchdata::YearSpec spec;
        spec.accounts = kAccounts;
        spec.lines = lines;
        spec.busyLines = {kOwnLines};
        benchdata::Generate(*cn, spec);
        busy = benchdata::BusyAccount(spec, 0);
    }
};

Year& yearOf(int lines)
{
    static std::map<int, std::unique_ptr<Year>> years;
    auto& y = years[lines];
    if (!y) y = std::make_unique<Year>(lines);
    return *y;
}

db::Connection& year() { return *yearOf(1000000).cn; }

void BM_TrialBalanceSetBased(benchmark::State& state)
{
    db::Connection& cn = year();
    for (auto _ : state) {
        auto all = GetAllActBal(cn, QStringLiteral("CL"), kYearEnd, 1, 1);
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_TrialBalanceSetBased)->Unit(benchmark::kMillisecond);

void BM_TrialBalanceByGetActBal(benchmark::State& state)
{
    db::Connection& cn = year();
    for (auto _ : state) {
        double total = 0;
        for (long id = 31; id < 31 + kAccounts; ++id)
            total += GetActBal(id, kYearEnd, QStringLiteral("CL"), cn, nullptr, 1, 1, QStringLiteral("1"));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TrialBalanceByGetActBal)->Unit(benchmark::kMillisecond);

void BM_OneGetActBal(benchmark::State& state)
{
    db::Connection& cn = year();
    long id = 31;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetActBal(id, kYearEnd, QStringLiteral("CL"), cn, nullptr, 1, 1, QStringLiteral("1")));
        id = id + 1 < 31 + kAccounts ? id + 1 : 31;
    }
}
BENCHMARK(BM_OneGetActBal)->Unit(benchmark::kMicrosecond);

void BM_RawGroupBy(benchmark::State& state)
{
    db::Connection& cn = year();
    for (auto _ : state) {
        db::Recordset rs = cn.Query(QStringLiteral(
            "SELECT ActId, SUM(CASE WHEN ActEffect = '1' THEN Amt ELSE -Amt END) FROM File2 GROUP BY ActId"));
        double total = 0;
        while (rs.next()) total += rs.Field(1).toDouble();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawGroupBy)->Unit(benchmark::kMillisecond);

// One account of kOwnLines lines in a year of `lines`: its balance as on
// the middle of the year, and the bare sum of its lines by its index.
void oneAccountBalance(benchmark::State& state, int lines)
{
    Year& y = yearOf(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetActBal(y.busy, kMidYear, QStringLiteral("Cl"), *y.cn, nullptr, 1, 1, QStringLiteral("1")));
    state.counters["yearLines"] = lines;
}

void oneAccountBareSum(benchmark::State& state, int lines)
{
    Year& y = yearOf(lines);
    const QString sql = QStringLiteral(
        "SELECT SUM(CASE WHEN File2.ActEffect = '1' THEN File2.Amt ELSE -File2.Amt END) FROM File2 CROSS JOIN File1 "
        "WHERE File2.ActId = ? AND File1.File1Id = File2.File1Id AND File1.NewId = 1 AND File1.OldId = 1 AND File1.DocDate < ?");
    for (auto _ : state) {
        db::Recordset rs = y.cn->Query(sql, {db::Value(static_cast<long long>(y.busy)), db::Value(kMidYear.addDays(1))});
        benchmark::DoNotOptimize(rs.Field(0).toDouble());
    }
    state.counters["yearLines"] = lines;
}

void oneAccountIndexOnly(benchmark::State& state, int lines)
{
    Year& y = yearOf(lines);
    const QString sql = QStringLiteral("SELECT SUM(CASE WHEN ActEffect = '1' THEN Amt ELSE -Amt END) FROM File2 WHERE ActId = ?");
    for (auto _ : state) {
        db::Recordset rs = y.cn->Query(sql, {db::Value(static_cast<long long>(y.busy))});
        benchmark::DoNotOptimize(rs.Field(0).toDouble());
    }
    state.counters["yearLines"] = lines;
}

const std::pair<const char*, int> kSizes[] = {{"250k", 250000}, {"1M", 1000000}, {"2M", 2000000}};

std::string name(const char* what, const char* size) { return std::string(what) + "_" + size; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const auto& [size, lines] : kSizes) {
        benchmark::RegisterBenchmark(name("BM_OneAccountIndexOnly", size).c_str(), oneAccountIndexOnly, lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("BM_OneAccountBareSum", size).c_str(), oneAccountBareSum, lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("BM_OneAccountBalance", size).c_str(), oneAccountBalance, lines)
            ->Unit(benchmark::kMicrosecond);
    }
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        for (const auto& [size, lines] : kSizes) {
            r.PrintRatio(name("BM_OneAccountBalance", size).c_str(), name("BM_OneAccountBareSum", size).c_str(), 2.0);
            r.PrintRatio(name("BM_OneAccountBalance", size).c_str(), name("BM_OneAccountIndexOnly", size).c_str());
        }
        // Flat as the year grows: the largest year against the smallest.
        r.PrintRatio("BM_OneAccountBalance_2M", "BM_OneAccountBalance_250k", 2.0);
    });
}
