// The excise invoice's bill print reads one bill's rows through the report
// engine: the template "RptSal161.rpt" over a year file of 100,000 bills
// with 1,000,000 lines (and their masters), the selection of the print
// dialog ("{Sp.SPId} = n and {SP.SPId} = {SPDet.SPId}") pushed down into
// the query, every record then checked by the formula. Against it, in the
// same run and taking turns, the bare query of the same rows (the bill's
// lines joined with its header and every master the template joins).
// Printed: both medians and their ratio (aim 2.0).
#include "BenchMain.h"
#include "platform/db/Schema.h"
#include "platform/report/Engine.h"
#include "platform/report/Formula.h"
#include "platform/report/Template.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
constexpr int kProducts = 2000;
constexpr int kParties = 500;

struct Books {
    QTemporaryDir dir;
    QString trnPath, mstPath;
};

// sqlite3_exec runs each semicolon-separated statement in sql in turn, which lets the master
// inserts below send two INSERTs, or several plus COMMIT, in one call.
void exec(sqlite3* h, const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// The lambda fills both files on the first call only; every later call returns the same static
// Books, so the fill stays out of the benchmark's timed loop.
Books& books()
{
    static Books b = [] {
        Books x;
        x.trnPath = x.dir.filePath(QStringLiteral("T1_1.sdb"));
        x.mstPath = x.dir.filePath(QStringLiteral("M1.sdb"));
        // Both files go through db::OpenDatabase before the raw sqlite3 handles below insert into
        // their tables by name.
        db::OpenDatabase(x.mstPath, db::DbKind::Masters);
        db::OpenDatabase(x.trnPath, db::DbKind::Year);
        sqlite3* m = nullptr;
        sqlite3_open(x.mstPath.toUtf8().constData(), &m);
        // One transaction around all master inserts; the COMMIT at the end of the last exec closes
        // it.
        exec(m, "BEGIN");
        for (int p = 1; p <= kParties; ++p) {
            // %1 fills every placeholder with p, so p = 7 gives 'Party 7', 'Road 7' and 'ECC7'
            // across the two rows.
            const QByteArray sql = QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (%1, 1, 1, 'Party %1', 4);"
                                                  "INSERT INTO ActDet (ActId, MAdd1, MCity, MPin, EccNo) VALUES (%1, 'Road %1', 'Pune', '411001', 'ECC%1')")
                                       .arg(p)
                                       .toUtf8();
            exec(m, sql.constData());
        }
        for (int p = 1; p <= kProducts; ++p) {
            const QByteArray sql =
                QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (%1, 1, 'Product %1', 'P%1', 1)").arg(p).toUtf8();
            exec(m, sql.constData());
        }
        // Unit, nature of removal and category each get the single id 1, which is the constant
        // every SP and SPDet row sets, so their joins always find a row.
        exec(m, "INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Numbers', 'Nos');"
                "INSERT INTO NatRmvMst (NatRmvId, NatOfRmv) VALUES (1, 'Home use');"
                "INSERT INTO CngeeCat (CatId, Category) VALUES (1, 'Dealer'); COMMIT");
        sqlite3_close(m);

        sqlite3* t = nullptr;
        sqlite3_open(x.trnPath.toUtf8().constData(), &t);
        // WAL journaling and one open transaction for the 1,100,000 inserts that follow.
        exec(t, "PRAGMA journal_mode=WAL; BEGIN");
        sqlite3_stmt* sp = nullptr;
        sqlite3_stmt* det = nullptr;
        // Six placeholders per bill: SPId, DocNo, DocDate, Act1Id, CNTId and RemvDate. DocId 161
        // and the tax figures are the same on every bill.
        sqlite3_prepare_v2(t,
                           "INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, CNTId, NatRmvId, CatId, ExcRate, ExcVal, "
                           "ETVal, STaxRate, STaxVal, RemvDate, RemvTime) VALUES (?, 1, 1, 161, 'EX/', ?, ?, ?, ?, 1, 1, 16, 160, 3, 13, 151, ?, "
                           "'10:00')",
                           -1, &sp, nullptr);
        // Five placeholders per line: SPId, SrNo, PrdId, Qty and Rate.
        sqlite3_prepare_v2(t, "INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, UnitId, Rate, ExRate, PrdExt5) VALUES (?, ?, ?, ?, 1, ?, 16, 'Grey')", -1,
                           &det, nullptr);
        const QDate first(2024, 4, 1);
        for (int i = 1; i <= kBills; ++i) {
            // Bills are spread evenly over the year. For bill 54321, 54321 * 365 / 100000 is 198
            // days, which gives 2024-10-16; bill 100000 lands on 2025-04-01.
            const QByteArray date = first.addDays(static_cast<qint64>(i) * 365 / kBills).toString(Qt::ISODate).toLatin1();
            sqlite3_bind_int(sp, 1, i);
            sqlite3_bind_int(sp, 2, i);
            // SQLITE_TRANSIENT is used because date is rebuilt on each pass. The same date is
            // bound as DocDate and as RemvDate.
            sqlite3_bind_text(sp, 3, date.constData(), -1, SQLITE_TRANSIENT);
            // Party and consignee both stay in 1..kParties. For bill 54321 the party is 1 + 321 =
            // 322 and the consignee is 1 + 247 = 248.
            sqlite3_bind_int(sp, 4, 1 + i % kParties);
            sqlite3_bind_int(sp, 5, 1 + (i * 7) % kParties);
            sqlite3_bind_text(sp, 6, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(sp);
            sqlite3_reset(sp);
            for (int l = 1; l <= kLinesPerBill; ++l) {
                sqlite3_bind_int(det, 1, i);
                sqlite3_bind_int(det, 2, l);
                // Products stay in 1..kProducts. Line l gets quantity 1 + l and rate 10 * l.
                sqlite3_bind_int(det, 3, 1 + (i * 13 + l) % kProducts);
                sqlite3_bind_double(det, 4, 1 + l);
                sqlite3_bind_double(det, 5, 10.0 * l);
                sqlite3_step(det);
                sqlite3_reset(det);
            }
        }
        sqlite3_finalize(sp);
        sqlite3_finalize(det);
        // ANALYZE runs after the commit, so the planner has statistics for both reads.
        exec(t, "COMMIT; ANALYZE");
        sqlite3_close(t);
        return x;
    }();
    return b;
}

// The one bill both reads select; it has kLinesPerBill lines.
constexpr int kBill = 54321;

// The engine: the template's reader over its data files, the selection pushed down and checked.
int engineRead(const report::Template& t, const Books& b)
{
    // Two year-file paths followed by seven masters-file paths (i runs from 2 to 8), nine in all,
    // passed to DataReader in that order.
    std::vector<QString> files{b.trnPath, b.trnPath};
    for (int i = 2; i <= 8; ++i) files.push_back(b.mstPath);
    report::DataReader data(t, files);
    report::Formula f = report::Formula::Parse(QStringLiteral("{Sp.SPId} = %1 and {SP.SPId} = {SPDet.SPId}").arg(kBill));
    // Fields resolve to the reader's columns. The second callback returns false for every name it
    // is given.
    f.Bind([&](const QString& tb, const QString& fl) { return data.Resolve(tb, fl); }, [](const QString&, QString*) { return false; });
    // The formula is turned into SQL through each column's ColumnSql and set as the reader's
    // filter before Start().
    data.SetFilter(f.PushDown([&](int c) { return data.ColumnSql(c); }));
    std::vector<db::Value> rec;
    int kept = 0;
    data.Start();
    // Each record the pushed-down query returns is still checked by Matches, so kept counts only
    // the rows the whole formula accepts.
    while (data.Next(rec))
        if (f.Matches(rec)) ++kept;
    return kept;
}

// The bare query of the same rows.
int bareRead(const Books& b)
{
    db::Connection cn(b.trnPath);
    // The masters file is attached under the alias m, with its path bound as the parameter, so the
    // joins can reach it as m.Table.
    cn.Execute(QStringLiteral("ATTACH DATABASE ? AS m"), {b.mstPath});
    // ActMst is joined twice, as Party on Act1Id and as Consignee on CNTId. The ? is bound to
    // kBill, so the result is that bill's lines in SrNo order.
    db::Recordset rs = cn.Query(
        QStringLiteral("SELECT SP.*, SPDet.*, Party.*, ActDet.*, PrdMst.*, UnitMst.*, Consignee.*, NatRmvMst.*, CngeeCat.* FROM SP "
                       "LEFT JOIN SPDet ON SP.SPId = SPDet.SPId LEFT JOIN m.ActMst Party ON SP.Act1Id = Party.ActId "
                       "LEFT JOIN m.ActDet ON SP.Act1Id = ActDet.ActId LEFT JOIN m.PrdMst ON SPDet.PrdId = PrdMst.PrdId "
                       "LEFT JOIN m.UnitMst ON SPDet.UnitId = UnitMst.UnitId LEFT JOIN m.ActMst Consignee ON SP.CNTId = Consignee.ActId "
                       "LEFT JOIN m.NatRmvMst ON SP.NatRmvId = NatRmvMst.NatRmvId LEFT JOIN m.CngeeCat ON SP.CatId = CngeeCat.CatId "
                       "WHERE SP.SPId = ? ORDER BY SP.SPId, SPDet.SrNo"),
        {kBill});
    int n = 0;
    while (rs.next()) {
        // Touching the first column keeps each row's read from being optimised away.
        benchmark::DoNotOptimize(rs[0]);
        ++n;
    }
    return n;
}

// Takes its own copy to sort. For an even count it returns the upper middle, e.g. index 100 of 200
// samples, and it returns 0 when there are no samples.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ExciseBillRowsAgainstBare(benchmark::State& state)
{
    const Books& b = books();
    const report::Template t = report::Template::Load(QStringLiteral(ORVELD_SOURCE_TEMPLATES) + QStringLiteral("/RptSal161.rpt"));
    std::vector<double> engine, bare;
    int rows = 0;
    // Each iteration times the bare query and then the engine back to back, so the two alternate
    // through the run.
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int bareRows = bareRead(b);
        const auto t1 = std::chrono::steady_clock::now();
        rows = engineRead(t, b);
        const auto t2 = std::chrono::steady_clock::now();
        // Both reads must return exactly kLinesPerBill rows; otherwise the run stops with an error
        // and no counters are set.
        if (rows != bareRows || rows != kLinesPerBill) {
            state.SkipWithError("the engine and the bare query read different rows");
            return;
        }
        bare.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        engine.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double e = median(engine), r = median(bare);
    state.counters["engine_median_us"] = e;
    state.counters["bare_median_us"] = r;
    // Engine time over bare time, or 0 when the bare median is 0.
    state.counters["ratio"] = r > 0 ? e / r : 0;
    std::printf("\nOne excise bill's %d rows in a year of %d lines: engine median %.0f us, bare query %.0f us, ratio %.2f (aim 2.0)\n", rows,
                kBills * kLinesPerBill, e, r, r > 0 ? e / r : 0.0);
}
// A fixed 200 iterations gives each median 200 samples.
BENCHMARK(BM_ExciseBillRowsAgainstBare)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunCoreBenchmarks(argc, argv); }
