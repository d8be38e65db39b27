// Trial balance of a year with 1,000 accounts and 1,000,000 voucher lines:
// the set-based form, one balance call per account, and a raw grouped sum
// of the lines as the floor.
#include "BenchMain.h"
#include "accounts/BalanceEngine.h"
#include "balance_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QDate kYearEnd(2025, 3, 31);
constexpr int kAccounts = 1000;

struct Year {
    QTemporaryDir dir;
    db::ConnPtr cn;
    Year()
    {
        cn = db::OpenDatabase(dir.path() + QStringLiteral("/bench_year.sdb"), db::DbKind::Year);
        benchdata::YearSpec spec;
        spec.accounts = kAccounts;
        benchdata::Generate(*cn, spec);
    }
};

db::Connection& year()
{
    static std::unique_ptr<Year> y = std::make_unique<Year>();
    return *y->cn;
}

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

} // namespace

int main(int argc, char** argv) { return RunCoreBenchmarks(argc, argv); }
