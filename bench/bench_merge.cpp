// The merge on a large year: 1,000 accounts and 250,000 journal vouchers
// of four lines (1,000,000 lines, no bill-wise accounts) of another
// folder's company merged into a company that holds the same account names
// under other ids. Against the bare work it stands for: one INSERT ...
// SELECT of the same File1 rows and one of the same File2 rows from the
// ATTACHed source, keys offset, accounts joined by name. Also the heap's
// peak while merging, at 1,000,000 lines against 250,000.
#include "balance_data.h"
#include "heap_count.h"
#include "maintenance/merge/MergeEngine.h"
#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// The company's one year, written into OldMst as its span and set as the context's dates in use();
// the bare SQL's filter, DocDate from '2024-04-01' and before '2025-04-01', covers the same days.
const QDate kFirst(2024, 4, 1);
const QDate kLast(2025, 3, 31);
// The destination's accounts and groups bear the source's names under these ids.
constexpr int kActOffset = 5000, kGrpOffset = 100;

// Builds a company in folder: a system database naming company 1 and its year 1 in T1_1.sdb, and
// masters with 20 groups and 1,000 accounts. The offsets move ids but not names, so account A31 is
// 31 in the source and 5031 in the destination, and its group G31 is 31 against 131; the merge and
// the bare SQL must pair them by name.
void company(const QString& folder, int actOffset, int grpOffset)
{
    {
        // The system connection goes out of scope at the closing brace, before the masters are
        // opened.
        auto sys = db::OpenDatabase(folder + QStringLiteral("/KVSYSDB.MDB"), db::DbKind::System);
        sys->Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName) VALUES (1, 'Books')"));
        sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (1, 1, ?, ?, 'T1_1.sdb')"),
                     {kFirst, kLast});
    }
    auto mst = db::OpenDatabase(folder + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
    mst->BeginTrans();
    // Income and expense groups: no account is settled bill by bill.
    for (int g = 31; g <= 50; ++g)
        mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, NewId, ActGrpName, ActGrpType) VALUES (?, 1, ?, ?)"),
                     {g + grpOffset, QStringLiteral("G%1").arg(g), g % 2 ? QStringLiteral("EXPN") : QStringLiteral("INCO")});
    // Each account goes to one of the 20 groups in turn: A31 to G31, A50 to G50, A51 back to G31.
    // The odd-numbered groups are expense and the even ones income.
    for (int a = 31; a <= 1030; ++a)
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, ActName, ActGrpId) VALUES (?, 1, ?, ?)"),
                     {a + actOffset, QStringLiteral("A%1").arg(a), 31 + (a - 31) % 20 + grpOffset});
    mst->CommitTrans();
}

// The source and destination company folders for one line count. The source's year holds the
// generated lines. Before each run, the destination's year is replaced by a copy of emptyYear, so
// every run merges into a year that starts without rows.
struct Pair {
    QTemporaryDir src, dst;
    QString emptyYear;
    explicit Pair(int lines)
    {
        company(src.path(), 0, 0);
        {
            auto trn = db::OpenDatabase(src.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
            benchdata::YearSpec spec;
            spec.lines = lines;
            benchdata::Generate(*trn, spec);
            // Gives the planner statistics on the source year before any merge reads it.
            trn->Execute(QStringLiteral("ANALYZE"));
        }
        company(dst.path(), kActOffset, kGrpOffset);
        emptyYear = dst.path() + QStringLiteral("/empty.sdb");
        // Opening the file as a year and releasing the connection at once leaves it on disk for
        // use() to copy.
        db::OpenDatabase(emptyYear, db::DbKind::Year).reset();
        use();
    }
    QString year() const { return dst.path() + QStringLiteral("/T1_1.sdb"); }
    // The destination opened with an empty year.
    void use()
    {
        // The year connections are released first, so no open connection holds the file that is
        // removed and replaced next. The context is then set to company 1, year 1, and both
        // masters handles share the destination's one connection.
        WorkContext& c = Ctx();
        c.cnTrn.reset();
        c.cnTrn2.reset();
        db::RemoveDatabaseFile(year());
        db::BackupDatabase(emptyYear, year());
        c.ProgramFolder = dst.path();
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = kFirst;
        c.OldToDt = kLast;
        c.SttsId = QStringLiteral("1");
        c.UserId = -1;
        c.strCompName = QStringLiteral("Books");
        c.cnMst = c.cnMst2 = db::OpenDatabase(dst.path() + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
        c.cnTrn = db::OpenDatabase(year(), db::DbKind::Year);
    }
};

Pair& pair(int lines)
{
    // One Pair per line count, built on the first call and kept for the program's life, so
    // BM_Merge and BM_BareInsertSelect share the 1,000,000-line pair; all[lines] inserts an empty
    // pointer the first time.
    static std::map<int, std::unique_ptr<Pair>> all;
    auto& p = all[lines];
    if (!p) p = std::make_unique<Pair>(lines);
    return *p;
}

// Heap peak in MB of each line count's merge, read by main to compare 250,000 with 1,000,000
// lines.
std::map<int, double> gPeakMB;

// Times only the building of a Source on the source folder and its Run; resetting the destination,
// the heap reading and the row check are paused. The peak counts from the live bytes at the run's
// start: gPeak reaching base plus 48,000,000 gives 48 MB, and the largest over the iterations is
// kept.
void mergeRun(benchmark::State& state, int lines)
{
    Pair& p = pair(lines);
    merge::RunRequest req;
    req.masters = true;
    // Masters and journal vouchers only; kinds is indexed by the Kind's integer value.
    req.kinds[static_cast<int>(merge::Kind::Journal)] = true;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.use();
        const long long base = gLive;
        gPeak = base;
        state.ResumeTiming();
        merge::Source source(p.src.path(), 1, 1);
        const merge::RunResult r = merge::Merger(source).Run(req);
        if (r.outcome != merge::RunResult::Merged) state.SkipWithError(r.error.toStdString().c_str());
        state.PauseTiming();
        peak = std::max(peak, (gPeak - base) / 1e6);
        // The destination year starts as a copy of the empty year, so its File2 rows are those
        // this run merged and must equal the generated lines.
        const long long merged = Ctx().cnTrn->Query(QStringLiteral("SELECT COUNT(*) FROM File2")).Field(0).toLongLong();
        if (merged != lines) state.SkipWithError("not every line was merged");
        state.ResumeTiming();
    }
    gPeakMB[lines] = peak;
    state.counters["peakMB"] = peak;
}

void BM_Merge(benchmark::State& state) { mergeRun(state, 1000000); }
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_Merge250k(benchmark::State& state) { mergeRun(state, 250000); }
BENCHMARK(BM_Merge250k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows by bare SQL: the accounts paired by name once, then the
// headers and the lines with their keys moved past the destination's.
const char* const kBareSql = R"(
CREATE TEMP TABLE pair (src INTEGER PRIMARY KEY, dst INTEGER, grp INTEGER);
CREATE TEMP TABLE off AS SELECT (SELECT COALESCE(MAX(File1Id), 0) FROM main.File1) AS f1, (SELECT COALESCE(MAX(File2Id), 0) FROM main.File2) AS f2;
INSERT INTO pair SELECT sa.ActId, da.ActId, da.ActGrpId FROM sm.ActMst sa JOIN dm.ActMst da
  ON upper(trim(da.ActName)) = upper(trim(sa.ActName)) AND da.NewId = 1 WHERE sa.NewId = 1;
INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, DocDate, DocTime, SManId, NewId, OldId, SttsId, LocId, ActId, GrpId, ActEffect,
  DocAmt, DocRmk, ChqNo, ChqDate, DrawnBank, LnId, LinkId, UserId, File1Ext, CostId)
SELECT f.File1Id + o.f1, f.DocId, f.DocPref, f.DocNo, f.DocDate, f.DocTime, f.SManId,
  1, 1, '1', 0, p.dst, p.grp, f.ActEffect, f.DocAmt, f.DocRmk, f.ChqNo, f.ChqDate, 0, f.LnId, f.LinkId, -1, '', 0
FROM s.File1 f JOIN pair p ON p.src = f.ActId, off o
WHERE f.NewId = 1 AND f.OldId = 1 AND f.DocId IN ('64', '69') AND f.DocDate >= '2024-04-01' AND f.DocDate < '2025-04-01';
INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, DocRmk, ChqNo, ChqDate, DrawnBank, File2Ext, ACostId)
SELECT l.File2Id + o.f2, l.File1Id + o.f1, p.grp, p.dst, l.ActEffect, l.Amt, l.DocRmk, l.ChqNo, l.ChqDate, 0, '', 0
FROM s.File2 l JOIN s.File1 f ON f.File1Id = l.File1Id JOIN pair p ON p.src = l.ActId, off o
WHERE f.NewId = 1 AND f.OldId = 1 AND f.DocId IN ('64', '69') AND f.DocDate >= '2024-04-01' AND f.DocDate < '2025-04-01';
DROP TABLE pair;
DROP TABLE off;
)";

// The 1,000,000-line pair done by kBareSql on the destination year's own connection, with main the
// destination year, s the source year, sm the source masters and dm the destination masters. The
// attaches, the transaction and the detaches are all inside the timing.
void BM_BareInsertSelect(benchmark::State& state)
{
    Pair& p = pair(1000000);
    for (auto _ : state) {
        state.PauseTiming();
        p.use();
        sqlite3* h = Ctx().cnTrn->handle();
        state.ResumeTiming();
        const QByteArray attach = "ATTACH '" + QFile::encodeName(p.src.path() + QStringLiteral("/T1_1.sdb")) + "' AS s; ATTACH '" +
                                  QFile::encodeName(p.src.path() + QStringLiteral("/M1.sdb")) + "' AS sm; ATTACH '" +
                                  QFile::encodeName(p.dst.path() + QStringLiteral("/M1.sdb")) + "' AS dm;";
        sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr);
        // All of kBareSql runs inside one write transaction, taken at once.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char* err = nullptr;
        // On failure the run is marked skipped with SQLite's message; sqlite3_free accepts the
        // null left when no message was set.
        if (sqlite3_exec(h, kBareSql, nullptr, nullptr, &err) != SQLITE_OK) {
            state.SkipWithError(err ? err : "failed");
            sqlite3_free(err);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "DETACH s; DETACH sm; DETACH dm;", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The lambda passed to RunWithRatios holds BM_Merge against BM_BareInsertSelect with 3.0, and
// compares the heap peaks at 250,000 and 1,000,000 lines with 1.2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_Merge", "BM_BareInsertSelect", 3.0);
        PrintPeakRatio(gPeakMB, 250000, 1000000, 1.2);
    });
}
