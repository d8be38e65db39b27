// Day books and registers on a year of 1,000,000 voucher lines (250,000
// vouchers, a quarter of them receipts, 1,000 accounts of which 100 are
// sales or purchase accounts): each build against the bare query that
// gives the same rows, and the records a one-month receipt register reads
// against the bare query for them, with the render time of that register.
// The ratios are printed at the end (aim: within 2x); run with
// --benchmark_repetitions=5 for medians.
#include "balance_data.h"
#include "books/RegisterBuild.h"
#include "books/RegisterFormula.h"
#include "platform/report/Engine.h"
#include "platform/report/Formula.h"
#include "platform/report/Template.h"
#include "Ratios.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QDate kFirst(2024, 4, 1);
const QDate kDay(2024, 9, 16);
const QDate kMonthFrom(2024, 9, 1), kMonthTo(2024, 9, 30);
constexpr int kAccounts = 1000;

struct Books {
    QTemporaryDir dir;
    db::ConnPtr trn, mst, work;
    QString trnPath, mstPath;
    Books()
    {
        const QString base = dir.path();
        trnPath = base + QStringLiteral("/T1_1.sdb");
        mstPath = base + QStringLiteral("/M1.sdb");
        trn = db::OpenDatabase(trnPath, db::DbKind::Year);
        mst = db::OpenDatabase(mstPath, db::DbKind::Masters);
        work = books::OpenWorkConnection(base + QStringLiteral("/DataWork.mdb"));
        benchdata::YearSpec spec;
        spec.accounts = kAccounts;
        spec.first = kFirst;
        benchdata::Generate(*trn, spec);
        trn->Execute(QStringLiteral("UPDATE File1 SET DocId = '67', DocPref = 'R' WHERE File1Id % 4 = 0"));
        trn->Execute(QStringLiteral("ANALYZE"));
        db::Transaction tx(*mst);
        for (int g = 31; g <= 50; ++g)
            mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, NewId, OldId) VALUES (?, ?, ?, 1, 1)"),
                         {g, QStringLiteral("Group %1").arg(g),
                          g == 31 ? QStringLiteral("SALE") : g == 32 ? QStringLiteral("PURC") : QStringLiteral("ASST")});
        for (int a = 31; a < 31 + kAccounts; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewId, OldId) VALUES (?, ?, ?, 1, 1)"),
                         {a, QStringLiteral("Account %1").arg(a), 31 + (a - 31) % 20});
        tx.Commit();
    }
};

Books& books()
{
    static std::unique_ptr<Books> b = std::make_unique<Books>();
    return *b;
}

const books::BookScope kScope{1, 1, QStringLiteral("1")};

// One opening of the day book window: its run (closing it is not timed).
int DayBookRun(Books& b, benchmark::State& state)
{
    books::ReportRun run(b.work, QStringLiteral("JVTempReg"), QStringLiteral("TempId"));
    const int rows = books::BuildDayBookRegister(run, *b.trn, *b.mst, kDay, kDay, false, QString(), kScope).rows;
    state.PauseTiming();
    run.Release();
    state.ResumeTiming();
    return rows;
}

// The same vouchers and lines in the same order: the day's headers joined
// with their lines, every column read (the account names are not).
int DayBookBare(Books& b)
{
    int rows = 0;
    db::Recordset rs = b.trn->Query(
        QStringLiteral("SELECT File1.File1Id, File1.DocDate, File1.DocPref, File1.DocNo, File1.DocId, File1.ActId, File1.ActEffect, "
                       "File1.DocAmt, File1.DocRmk, File2.File2Id, File2.ActId, File2.Amt FROM File1 LEFT JOIN File2 ON "
                       "File2.File1Id = File1.File1Id WHERE File1.NewId = ? AND File1.OldId = ? AND File1.DocDate >= ? AND "
                       "File1.DocDate < ? ORDER BY File1.DocDate, File1.DocPref, File1.DocNo, File1.File1Id, File2.File2Id"),
        {1, 1, kDay.toString(Qt::ISODate), kDay.addDays(1).toString(Qt::ISODate)});
    while (rs.next()) {
        for (int i = 0; i < rs.FieldCount(); ++i) benchmark::DoNotOptimize(rs.Field(i));
        ++rows;
    }
    return rows;
}

int TraditionalRun(Books& b, benchmark::State& state)
{
    books::ReportRun run(b.work, QStringLiteral("DayBook"), QStringLiteral("DBId"));
    const int rows = books::BuildDayBook(run, *b.trn, *b.mst, kDay, kScope).rows;
    state.PauseTiming();
    run.Release();
    state.ResumeTiming();
    return rows;
}

// The day's headers and lines: what the traditional day book lists.
int TraditionalBare(Books& b)
{
    const db::Params p = {1, 1, QStringLiteral("1"), kDay.toString(Qt::ISODate), kDay.addDays(1).toString(Qt::ISODate)};
    const QString day = QStringLiteral(" WHERE File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ? AND File1.DocDate >= ? "
                                       "AND File1.DocDate < ?");
    int rows = 0;
    for (const QString& sql : {QStringLiteral("SELECT File1.DocPref, File1.DocNo, File1.DocId, File1.ActId, File1.ActEffect, "
                                              "File1.DocAmt FROM File1") + day,
                               QStringLiteral("SELECT File1.DocPref, File1.DocNo, File1.DocId, File2.ActId, File2.ActEffect, "
                                              "File2.Amt FROM File1 JOIN File2 ON File2.File1Id = File1.File1Id") + day}) {
        db::Recordset rs = b.trn->Query(sql, p);
        while (rs.next()) {
            for (int i = 0; i < rs.FieldCount(); ++i) benchmark::DoNotOptimize(rs.Field(i));
            ++rows;
        }
    }
    return rows;
}

// Each iteration one run (or one bare query); the counter "rows" is what it gave.
template <class Once>
void Rows(benchmark::State& state, Once once)
{
    books();   // the year is made before the timing starts
    int rows = 0;
    for (auto _ : state) rows = once();
    state.counters["rows"] = rows;
}
void BM_DayBookOneDay(benchmark::State& state) { Rows(state, [&] { return DayBookRun(books(), state); }); }
void BM_DayBookBareQuery(benchmark::State& state) { Rows(state, [] { return DayBookBare(books()); }); }
void BM_TraditionalDayBookOneDay(benchmark::State& state) { Rows(state, [&] { return TraditionalRun(books(), state); }); }
void BM_TraditionalDayBookBareQuery(benchmark::State& state) { Rows(state, [] { return TraditionalBare(books()); }); }
BENCHMARK(BM_DayBookOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayBookBareQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraditionalDayBookOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraditionalDayBookBareQuery)->Unit(benchmark::kMillisecond);

// A build and its bare query taken in turns, so that both meet the same
// state of a shared machine: the counter "ratio" is the build's total time
// over the bare query's.
template <class Run, class Bare>
void Alternating(benchmark::State& state, Run run, Bare bare)
{
    using Clock = std::chrono::steady_clock;
    books();
    double runTime = 0, bareTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(bare(books()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(run(books(), state));   // its Release is not timed
        const auto t2 = Clock::now();
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        runTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = bareTime > 0 ? runTime / bareTime : 0;
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["bare_ms"] = bareTime * 1000 / n;
    state.counters["build_ms"] = runTime * 1000 / n;
}
void BM_DayBookAgainstBare(benchmark::State& state) { Alternating(state, DayBookRun, DayBookBare); }
void BM_TraditionalAgainstBare(benchmark::State& state) { Alternating(state, TraditionalRun, TraditionalBare); }
BENCHMARK(BM_DayBookAgainstBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraditionalAgainstBare)->Unit(benchmark::kMillisecond);

QString ReceiptFormula()
{
    return books::ReceiptPaymentFormula(books::RegisterKind::Receipt, kMonthFrom, kMonthTo, false, 0, false, 0, {1, 1, "1"});
}

report::Template ReceiptTemplate()
{
    return report::Template::Load(QStringLiteral(ORVELD_SOURCE_TEMPLATES) + QStringLiteral("/RptRcptReg.rpt"));
}

// The records a one-month receipt register reads: the selection done by
// the query, the formula deciding about each row read.
void BM_ReceiptRegisterRecords(benchmark::State& state)
{
    Books& b = books();
    const report::Template t = ReceiptTemplate();
    int kept = 0;
    for (auto _ : state) {
        report::DataReader data(t, {b.trnPath, b.trnPath, b.mstPath});
        report::Formula f = report::Formula::Parse(ReceiptFormula());
        f.Bind([&](const QString& tb, const QString& fl) { return data.Resolve(tb, fl); },
               [](const QString&, QString*) { return false; });
        data.SetFilter(f.PushDown([&](int c) { return data.ColumnSql(c); }));
        std::vector<db::Value> rec;
        kept = 0;
        data.Start();
        while (data.Next(rec))
            if (f.Matches(rec)) ++kept;
    }
    state.counters["records"] = kept;
}
BENCHMARK(BM_ReceiptRegisterRecords)->Unit(benchmark::kMillisecond);

// The bare query for the same records: the month's receipts with their
// lines and the lines' accounts, every column read.
void BM_ReceiptRegisterBareQuery(benchmark::State& state)
{
    Books& b = books();
    db::Connection cn(b.trnPath);
    cn.Execute(QStringLiteral("ATTACH DATABASE ? AS m"), {b.mstPath});
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT File1.*, File2.*, ActMst.* FROM File1 LEFT JOIN File2 ON File1.File1Id = File2.File1Id "
                           "LEFT JOIN m.ActMst ON File2.ActId = ActMst.ActId WHERE File1.NewId = 1 AND File1.OldId = 1 "
                           "AND File1.SttsId = '1' AND File1.DocId IN ('15', '67') AND File1.DocDate >= ? AND File1.DocDate < ? "
                           "ORDER BY File1.DocDate, File1.DocPref, File1.DocNo, File2.File2Id"),
            {kMonthFrom.toString(Qt::ISODate), kMonthTo.addDays(1).toString(Qt::ISODate)});
        while (rs.next()) {
            for (int i = 0; i < rs.FieldCount(); ++i) benchmark::DoNotOptimize(rs.Field(i));
            ++rows;
        }
    }
    state.counters["records"] = rows;
}
BENCHMARK(BM_ReceiptRegisterBareQuery)->Unit(benchmark::kMillisecond);

// The whole register laid out into pages (no painting).
void BM_ReceiptRegisterRender(benchmark::State& state)
{
    Books& b = books();
    int pages = 0;
    for (auto _ : state) {
        report::ReportRun run(ReceiptTemplate(), {}, {b.trnPath, b.trnPath, b.mstPath}, ReceiptFormula());
        pages = run.Render([](const report::Page& p) { benchmark::DoNotOptimize(p.items.size()); });
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReceiptRegisterRender)->Iterations(2)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        // Taken in turns with their bare queries: the steadier figure.
        r.PrintCounter("BM_DayBookAgainstBare", "ratio", 2.0);
        r.PrintCounter("BM_TraditionalAgainstBare", "ratio", 2.0);
        // Each side timed alone, at another moment than the other: on a
        // shared machine this one swings with the load.
        r.PrintRatio("BM_DayBookOneDay", "BM_DayBookBareQuery");
        r.PrintRatio("BM_TraditionalDayBookOneDay", "BM_TraditionalDayBookBareQuery");
        r.PrintRatio("BM_ReceiptRegisterRecords", "BM_ReceiptRegisterBareQuery", 2.0);
    });
}
