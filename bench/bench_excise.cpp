// The excise registers on a year of 100,000 sales invoices of 3 lines
// (2,000 products in 100 chapter headings, their EX1 rows, one product on
// a fifth of the invoices): BuildER1 of the whole year against one bare
// grouped query of the same sums per heading, and BuildDailyStock of the
// busy product against the bare ordered read of its lines. The ratios are
// printed at the end.
#include "books/RegisterBuild.h"
#include "books/ReportRun.h"
#include "excise/ExciseRegisters.h"
#include "excise_data.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const ExciseData kData;

struct Files : ExciseYearFiles {
    Files() : ExciseYearFiles(kData) {}
};

Files& files()
{
    static std::unique_ptr<Files> f = std::make_unique<Files>();
    return *f;
}

void BM_BuildER1(benchmark::State& state)
{
    Files& f = files();
    books::ReportRun run(f.trn, QStringLiteral("ER1"), QStringLiteral("ER1Id"));
    for (auto _ : state) benchmark::DoNotOptimize(excise::BuildER1(run, *f.trn, *f.mst, kData.first, kData.last, 1));
}
BENCHMARK(BM_BuildER1)->Unit(benchmark::kMillisecond);

// The sums of the ER-1 rows in one query: the clearances of the year
// grouped by the heading of their product (the masters file attached).
void BM_BareER1Sums(benchmark::State& state)
{
    Files& f = files();
    db::Connection cn(f.trn->path());
    cn.Execute(QStringLiteral("ATTACH DATABASE ? AS m"), {f.mst->path()});
    sqlite3_stmt* st = excise_data::Prepare(
        cn.handle(), "SELECT upper(trim(p.PrdChaptHead)), SUM(e.ExAmt), SUM(e.ETAmt), SUM(e.ExQty), SUM(e.AssVal), MAX(e.ExRate) "
                     "FROM EX1 e JOIN m.PrdMst p ON p.PrdId = e.ExPrdId WHERE e.ExDocId = 165 AND e.ExDocDate >= '2024-04-01' "
                     "AND e.ExDocDate < '2025-04-01' AND p.NewID = 1 GROUP BY upper(trim(p.PrdChaptHead))");
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_double(st, 1);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_BareER1Sums)->Unit(benchmark::kMillisecond);

// The same sums product by product, the cheapest grouped read of them.
void BM_BareER1ProductSums(benchmark::State& state)
{
    Files& f = files();
    sqlite3_stmt* st = excise_data::Prepare(
        f.trn->handle(), "SELECT ExPrdId, SUM(ExAmt), SUM(ETAmt), SUM(ExQty), SUM(AssVal) FROM EX1 WHERE ExDocId = 165 "
                         "AND ExDocDate >= '2024-04-01' AND ExDocDate < '2025-04-01' GROUP BY ExPrdId");
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_double(st, 1);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_BareER1ProductSums)->Unit(benchmark::kMillisecond);

void BM_BuildDailyStock(benchmark::State& state)
{
    Files& f = files();
    books::ReportRun run(f.work, QStringLiteral("TmpDStock"), QStringLiteral("TmpId"));
    for (auto _ : state)
        benchmark::DoNotOptimize(excise::BuildDailyStock(run, *f.trn, kData.busyProduct, 1, 1, kData.first, [](int, int) {}));
}
BENCHMARK(BM_BuildDailyStock)->Unit(benchmark::kMillisecond);

// The busy product's lines in date order, read and nothing more.
void BM_BareDailyStockLines(benchmark::State& state)
{
    Files& f = files();
    sqlite3_stmt* st = excise_data::Prepare(
        f.trn->handle(), "SELECT SP.DocId, SP.DocDate, SP.DocPref, SP.DocNo, SPDet.Qty, SPDet.Rate, SPDet.ExRate FROM SPDet "
                         "JOIN SP ON SP.SPId = SPDet.SPId WHERE SPDet.PrdId = ? AND SP.DocId IN (180, 182, 161, 165) "
                         "ORDER BY SP.DocDate, CASE WHEN SP.DocId IN (180, 182) THEN 0 ELSE 1 END, SP.SPId, SPDet.SPDetId");
    sqlite3_bind_int(st, 1, kData.busyProduct);
    for (auto _ : state) {
        double total = 0;
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            total += sqlite3_column_double(st, 4);
            ++rows;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
        state.counters["lines"] = rows;
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_BareDailyStockLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_BuildER1", "BM_BareER1Sums", 1.5);
        r.PrintRatio("BM_BuildER1", "BM_BareER1ProductSums");
        r.PrintRatio("BM_BuildDailyStock", "BM_BareDailyStockLines", 3.0);
    });
}
