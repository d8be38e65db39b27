// Ledger builds, text print and screen view of one account on 100,000 (and
// 10,000) lines of a year of 1,000 accounts and 1,000,000 lines:
//   - BuildActLedg and BuildCashLedg against the bare query that gives the
//     same rows in the same order (the ratio is printed; aim: within 2x);
//   - peak memory of the build, the text print and the screen view at
//     10,000 and 100,000 lines (C++ heap and SQLite's own; aim: flat).
#include "accounts/BalanceEngine.h"
#include "balance_data.h"
#include "books/LedgerBuild.h"
#include "books/LedgerText.h"
#include "books/frmLedger.h"
#include "books/ui_ReportDialog.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "Ratios.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <sqlite3.h>

// --- C++ heap: live bytes and their peak.
#include "heap_count.h"

namespace {

benchdata::YearSpec spec()
{
    benchdata::YearSpec s;
    // Two busy accounts, ids 1031 and 1032 with 1,000 accounts. Index 0 takes lines where lineNo %
    // 10 == 0, which is 100,000 lines. Index 1 takes lineNo % 100 == 1, which is 10,000 lines. The
    // two residues never clash.
    s.busyLines = {100000, 10000};
    return s;
}

struct Books {
    QTemporaryDir dir;
    db::ConnPtr trn, mst, work;
    Books()
    {
        WorkContext& c = Ctx();
        c.ProgramFolder = dir.path();
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = QDate(2024, 4, 1);
        c.OldToDt = QDate(2025, 3, 31);
        c.strTrnDb = dir.path() + QStringLiteral("/T1_1.sdb");
        c.strMstDb = dir.path() + QStringLiteral("/M1.sdb");
        c.strDataWorkDb = dir.path() + QStringLiteral("/DataWork.mdb");
        trn = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        mst = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        work = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        const benchdata::YearSpec s = spec();
        benchdata::Generate(*trn, s);
        mst->BeginTrans();
        // accounts + 2 names ids 31..1032, which takes in both busy accounts. 31 + a % 20 is the
        // same group the generator gives id 31 + a.
        for (int a = 0; a < s.accounts + 2; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (?, 1, 1, ?, ?)"),
                         {31 + a, QStringLiteral("Account %1").arg(31 + a), 31 + a % 20});
        mst->CommitTrans();
        c.cnTrn = c.cnTrn2 = trn;
        c.cnMst = mst;
        c.cnDataWork = work;
    }
};

Books& books()
{
    static std::unique_ptr<Books> b = std::make_unique<Books>();
    return *b;
}

// 100,000 or more picks account 1031, and less picks 1032: Arg(10000) gives the 10,000-line
// account.
long busy(int lines) { return benchdata::BusyAccount(spec(), lines >= 100000 ? 0 : 1); }

books::LedgerRequest request(long act, books::LedgerKind kind)
{
    books::LedgerRequest rq;
    rq.kind = kind;
    rq.from = QDate(2024, 4, 1);
    rq.to = QDate(2025, 3, 31);
    rq.actId = act;
    rq.newId = rq.oldId = 1;
    return rq;
}

void BM_BareQuery(benchmark::State& state)
{
    Books& b = books();
    const books::LedgerRequest rq = request(busy(100000), books::LedgerKind::Account);
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        // The query is the builder's own voucher SQL with its parameters, so this is the floor the
        // builds are held to.
        db::Recordset rs = b.trn->Query(books::LedgerVoucherSql(), books::LedgerVoucherParams(rq.actId, rq.from, rq.to, 1, 1));
        while (rs.next()) {
            for (int i = 0; i < rs.FieldCount(); ++i) benchmark::DoNotOptimize(rs.Field(i));
            ++rows;
        }
    }
    // rows is reset on each pass, so the counter shows one pass's count.
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond);

// The opening balance a build starts from (part of every build).
void BM_OpeningBalance(benchmark::State& state)
{
    Books& b = books();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetActBal(busy(100000), QDate(2024, 4, 1), QStringLiteral("OP"), *b.trn, b.mst.get(), 1, 1));
}
BENCHMARK(BM_OpeningBalance)->Unit(benchmark::kMillisecond);

void build(benchmark::State& state, books::LedgerKind kind)
{
    Books& b = books();
    books::ReportRun run(b.work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    int groups = 0;
    for (auto _ : state) {
        // A first build: the previous iteration's run is deleted untimed.
        state.PauseTiming();
        run.Release();
        state.ResumeTiming();
        books::BuildLedger(run, *b.trn, *b.mst, request(busy(100000), kind), groups);
    }
    // This counts the work rows that the last build wrote under its run id.
    db::Recordset rs = b.work->Query(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ?"), {run.Id()});
    state.counters["workRows"] = rs.Field(0).toDouble();
}
void BM_BuildActLedg(benchmark::State& state) { build(state, books::LedgerKind::Account); }
void BM_BuildCashLedg(benchmark::State& state) { build(state, books::LedgerKind::Cash); }
BENCHMARK(BM_BuildActLedg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCashLedg)->Unit(benchmark::kMillisecond);

// Peak memory of one step, in MB above what was live before it.
struct Peak {
    long long base;
    long long sqliteBase;
    // base is the live heap now. gPeak is lowered to it and SQLite's high-water mark is reset to
    // current use, so both peaks count only what this step adds. A 60 MB peak over a 20 MB base
    // reports 40.
    Peak() : base(gLive.load()), sqliteBase(sqlite3_memory_used())
    {
        gPeak = base;
        sqlite3_memory_highwater(1);
    }
    void report(benchmark::State& state) const
    {
        state.counters["heapPeakMB"] = static_cast<double>(gPeak.load() - base) / 1048576.0;
        state.counters["sqlitePeakMB"] = static_cast<double>(sqlite3_memory_highwater(0) - sqliteBase) / 1048576.0;
    }
};

class NullSink : public books::LineSink {
public:
    // Lines are discarded, so the print's peak holds no output.
    void WriteLine(const QString& line) override { benchmark::DoNotOptimize(line.size()); }
};

void BM_MemoryBuild(benchmark::State& state)
{
    Books& b = books();
    books::ReportRun run(b.work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    int groups = 0;
    for (auto _ : state) {
        Peak p;
        books::BuildLedger(run, *b.trn, *b.mst, request(busy(static_cast<int>(state.range(0))), books::LedgerKind::Account), groups);
        p.report(state);
    }
}
BENCHMARK(BM_MemoryBuild)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryTextPrint(benchmark::State& state)
{
    Books& b = books();
    books::ReportRun run(b.work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    int groups = 0;
    books::LedgerPrintInfo info;
    // The ledger is built before the loop, so the peak covers only the print.
    info.runId = books::BuildLedger(run, *b.trn, *b.mst, request(busy(static_cast<int>(state.range(0))), books::LedgerKind::Account), groups);
    info.from = QDate(2024, 4, 1);
    info.to = QDate(2025, 3, 31);
    for (auto _ : state) {
        Peak p;
        NullSink out;
        books::PrintLedgText(*b.work, info, out);
        p.report(state);
    }
}
BENCHMARK(BM_MemoryTextPrint)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The screen view as it opens (the first lines), and scrolled to its end.
void BM_MemoryScreenView(benchmark::State& state)
{
    // books() is called only to set up the context and connections that the dialog reads.
    books();
    auto* d = new rptLedger();
    kit::ShowChild(d);
    // The dialog is filled as a user would: the busy account's id as the code's tag, the full
    // year, then OK.
    kit::SetTag(d->txtActCode, QString::number(busy(static_cast<int>(state.range(0)))));
    d->DTPFrDt->setDate(QDate(2024, 4, 1));
    d->DTPToDt->setDate(QDate(2025, 3, 31));
    d->cmdOk_Click();
    for (auto _ : state) {
        Peak p;
        auto* v = new frmLedger();
        // This peak is taken right after the view opens. The one below is taken after FetchAll,
        // with the same base.
        p.report(state);
        v->Model()->FetchAll();
        state.counters["scrolledHeapPeakMB"] = static_cast<double>(gPeak.load() - p.base) / 1048576.0;
        state.counters["lines"] = v->Model()->rowCount();
        delete v;
    }
    d->close();
}
BENCHMARK(BM_MemoryScreenView)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Unless a platform is already set, widgets draw offscreen, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        // Each build, of accounts and of cash, is held within 2x its bare query.
        for (const char* n : {"BM_BuildActLedg", "BM_BuildCashLedg"}) r.PrintRatio(n, "BM_BareQuery", 2.0);
    });
}
