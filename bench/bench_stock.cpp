// Stock of a year with 5,000 products and 1,000,000 stock lines: GetStkQty
// of one product against the three bare SQLite sums it stands for, and the
// set-based stock of every product against one raw grouped query. Each pair
// is printed with its ratio at the end.
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "sales/StockEngine.h"
#include "Ratios.h"
#include "stock_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

// Five thousand products sharing a million stock lines.
constexpr int kProducts = 5000;
constexpr int kLines = 1000000;

using benchdata::kYearFirst;
using benchdata::kYearLast;
sqlite3_stmt* prepare(sqlite3* h, const QString& sql) { return benchdata::Prepare(h, sql); }

// Owns the temporary directory holding the year file, fills it, and sets the work context's ids
// and year dates.
struct Year {
    QTemporaryDir dir;
    db::ConnPtr cn;
    Year()
    {
        cn = db::OpenDatabase(dir.path() + QStringLiteral("/bench_stock.sdb"), db::DbKind::Year);
        benchdata::GenerateStockYear(*cn, kProducts, kLines);
        Ctx().NewId = 1;
        Ctx().OldId = 1;
        Ctx().OldFrDt = kYearFirst;
        Ctx().OldToDt = kYearLast;
    }
};

db::Connection& year()
{
    // Built on the first call and shared by all four benchmarks.
    static std::unique_ptr<Year> y = std::make_unique<Year>();
    return *y->cn;
}

// The three sums of one product's closing stock, on bare prepared statements.
struct BareSums {
    sqlite3_stmt* open = nullptr;
    sqlite3_stmt* in = nullptr;
    sqlite3_stmt* out = nullptr;
    explicit BareSums(sqlite3* h)
    {
        // The movement sums use a fixed year from 2024-04-01 up to, but not including, 2025-04-01.
        open = prepare(h, QStringLiteral("SELECT SUM(Qty) FROM OpStk WHERE PrdId = ? AND NewId = 1 AND OldId = 1"));
        const QString mv = QStringLiteral(
            "SELECT SUM(SF2.Qty) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ? "
            "AND SF1.DocDate >= '2024-04-01' AND SF1.DocDate < '2025-04-01' AND SF1.DocId IN (%1) AND SF1.NewId = 1 AND SF1.OldId = 1");
        in = prepare(h, mv.arg(DocIdListText(StockInDocIds())));
        out = prepare(h, mv.arg(DocIdListText(StockOutDocIds())));
    }
    ~BareSums()
    {
        sqlite3_finalize(open);
        sqlite3_finalize(in);
        sqlite3_finalize(out);
    }
    // Binds the product and returns the sum, or 0 when the SUM is NULL.
    static double one(sqlite3_stmt* st, int prd)
    {
        sqlite3_bind_int(st, 1, prd);
        double v = 0;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_double(st, 0);
        sqlite3_reset(st);
        return v;
    }
    // Opening stock plus inward movements minus outward movements.
    double qty(int prd) { return one(open, prd) + one(in, prd) - one(out, prd); }
};

QString rawGroupedSql()
{
    // One pass over the year's movements. Rows whose DocId is in the in list add and the rest
    // subtract, while the WHERE keeps only in or out documents. OpStk is not read, and a product
    // with no movement gets no row.
    return QStringLiteral(
        "SELECT SF2.PrdId, SUM(CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty ELSE -SF2.Qty END) FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
        "WHERE SF1.NewId = 1 AND SF1.OldId = 1 AND SF1.DocDate >= '2024-04-01' AND SF1.DocDate < '2025-04-01' "
        "AND SF1.DocId IN (%1,%2) GROUP BY SF2.PrdId").arg(DocIdListText(StockInDocIds()), DocIdListText(StockOutDocIds()));
}

void BM_GetStkQtyOneProduct(benchmark::State& state)
{
    db::Connection& cn = year();
    // Walks products 1 to 5000 and wraps, since 5000 % 5000 + 1 is 1.
    long prd = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetStkQty(kYearLast, kYearLast, prd, cn, QStringLiteral("CL"), 1, 1));
        prd = prd % kProducts + 1;
    }
}
BENCHMARK(BM_GetStkQtyOneProduct)->Unit(benchmark::kMicrosecond);

void BM_BareSumsOneProduct(benchmark::State& state)
{
    BareSums sums(year().handle());
    int prd = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sums.qty(prd));
        prd = prd % kProducts + 1;
    }
}
BENCHMARK(BM_BareSumsOneProduct)->Unit(benchmark::kMicrosecond);

void BM_AllStockSetBased(benchmark::State& state)
{
    db::Connection& cn = year();
    for (auto _ : state) {
        auto all = GetAllStkQty(kYearLast, kYearLast, cn, QStringLiteral("CL"), 1, 1);
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_AllStockSetBased)->Unit(benchmark::kMillisecond);

void BM_RawGroupedQuery(benchmark::State& state)
{
    // Prepared once outside the loop; each iteration steps through every grouped row and then
    // resets the statement.
    sqlite3_stmt* st = prepare(year().handle(), rawGroupedSql());
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_double(st, 1);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawGroupedQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each single-product reader is compared with its three bare sums (aim 2.0), and the set-based
    // stock with the raw grouped query (aim 1.5).
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_GetStkQtyOneProduct", "BM_BareSumsOneProduct", 2.0);
        r.PrintRatio("BM_AllStockSetBased", "BM_RawGroupedQuery", 1.5);
    });
}
