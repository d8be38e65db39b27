// Year generation on a large year: 1,000 accounts with 1,000,000 voucher
// lines and 5,000 products with 1,000,000 stock lines (300,000 of them on
// purchase bills that give the last purchase rates). GenerateYear with both
// carries against the bare work it stands for: the template copied by the
// backup API, then one INSERT ... SELECT of the same balances and one of the
// same stock into the ATTACHed new file. Also the heap's peak while
// generating, at 1,000,000 lines against 250,000.
#include "balance_data.h"
#include "heap_count.h"
#include "maintenance/YearEnd.h"
#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "Ratios.h"
#include "stock_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// The old year runs from 2024-04-01 to 2025-03-31. The bare SQL's literal dates assume these
// bounds and a next year from 2025-04-01.
const QDate kFirst(2024, 4, 1);
const QDate kLast(2025, 3, 31);

// A program folder with the system database, the masters, the year and the template.
struct Books {
    QTemporaryDir dir;
    db::ConnPtr sys, mst, trn;
    explicit Books(int lines)
    {
        // use() must run first so that the context's paths point into this folder before any file
        // is opened.
        use();
        sys = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
        // Year 1 is registered in OldMst under its file name. GenerateYear and forgetNextYear work
        // against this table.
        sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (1, 1, ?, ?, 'T1_1.sdb')"),
                     {kFirst, kLast});
        mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        mst->BeginTrans();
        // This adds twenty groups, 31 to 50. Odd groups are ASST and even groups are LIAB.
        for (int g = 31; g <= 50; ++g)
            mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, NewId, ActGrpName, ActGrpType) VALUES (?, 1, ?, ?)"),
                         {g, QStringLiteral("G%1").arg(g), g % 2 ? QStringLiteral("ASST") : QStringLiteral("LIAB")});
        // This adds accounts 31 to 1030 (1,000 accounts), spread over the groups. For example,
        // account 52 goes to group 31 + 21 % 20 = 32.
        for (int a = 31; a <= 1030; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, ActName, ActGrpId) VALUES (?, 1, ?, ?)"),
                         {a, QStringLiteral("A%1").arg(a), 31 + (a - 31) % 20});
        for (int p = 1; p <= 5000; ++p)
            mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdType, PrdUnit1Id) VALUES (?, 1, ?, '1', 1)"),
                         {p, QStringLiteral("P%1").arg(p)});
        mst->CommitTrans();
        trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        benchdata::YearSpec spec;
        spec.lines = lines;
        // The voucher lines and the stock lines are generated to the same count.
        benchdata::Generate(*trn, spec);
        benchdata::StockSpec stock;
        stock.lines = lines;
        benchdata::GenerateStock(*trn, stock);
        // The purchases' movements are bills too: their lines give the rates.
        trn->BeginTrans();
        // Each purchase movement (170) is copied to SP under its SF1Id, so the SPDet rows below
        // can name it as their bill.
        trn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate) SELECT SF1Id, NewId, OldId, DocId, DocDate "
                                    "FROM SF1 WHERE DocId = 170"));
        // Rates run from 1 to 900 and are never 0. For example, SF2Id 1801 gives 1 + 1 = 2.
        trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate) SELECT SF2.SF1Id, SF2.PrdId, SF2.Qty, 1 + SF2.SF2Id % 900 "
                                    "FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF1.DocId = 170"));
        trn->CommitTrans();
        trn->Execute(QStringLiteral("ANALYZE"));
        // This creates the template file KVDATF.MDB and releases the connection at once.
        // BM_BareInsertSelect copies this file for each new year.
        db::OpenDatabase(Ctx().InFolder(QStringLiteral("KVDATF.MDB")), db::DbKind::Year).reset();
    }
    // All folders share one WorkContext, so books() calls this on every fetch to point the context
    // back at this folder.
    void use() const
    {
        WorkContext& c = Ctx();
        c.ProgramFolder = dir.path();
        c.strSysDb = c.InFolder(QStringLiteral("KVSYSDB.MDB"));
        c.strMstDb = c.InFolder(QStringLiteral("M1.sdb"));
        c.strTrnDb = c.InFolder(QStringLiteral("T1_1.sdb"));
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = kFirst;
        c.OldToDt = kLast;
        c.SttsId = QStringLiteral("1");
    }
    QString next() const { return Ctx().InFolder(YearFileName(1, 2)); }
    // Between iterations, outside timing, this deletes year 2's OldMst row and its file, so each
    // run starts with only year 1 present.
    void forgetNextYear()
    {
        sys->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 2"));
        db::RemoveDatabaseFile(next());
    }
};

// A folder is built on first request for its line count and kept for later calls. Building happens
// before the timed loop.
Books& books(int lines)
{
    static std::map<int, std::unique_ptr<Books>> all;
    auto& b = all[lines];
    if (!b) b = std::make_unique<Books>(lines);
    b->use();
    return *b;
}

// This holds each line count's peak heap growth in MB, read by main after all benchmarks have run.
std::map<int, double> gPeakMB;

void generate(benchmark::State& state, int lines)
{
    Books& b = books(lines);
    yearend::GenerateRequest r;
    r.period = yearend::NextPeriod(kLast);
    r.carryBalances = r.carryStock = true;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.forgetNextYear();
        // The peak is reset to the current live bytes, so it measures growth above the heap
        // already held. For example, 45,000,000 bytes over the base gives 45.0 MB.
        const long long base = gLive;
        gPeak = base;
        state.ResumeTiming();
        // Both carries are requested. Any result other than Done marks the benchmark as failed.
        if (yearend::GenerateYear({*b.sys, *b.mst, *b.trn}, r) != yearend::Generated::Done) state.SkipWithError("not generated");
        // The figure kept is the largest growth seen over the three runs.
        peak = std::max(peak, (gPeak - base) / 1e6);
    }
    gPeakMB[lines] = peak;
    state.counters["peakMB"] = peak;
}

void BM_Generate(benchmark::State& state) { generate(state, 1000000); }
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_Generate250k(benchmark::State& state) { generate(state, 250000); }
BENCHMARK(BM_Generate250k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same figures by bare SQL: the closing balances of every balance-sheet
// account and the closing stock with its last purchase rate (else the
// opening rate), then accounts 14 and 13.
const char* const kBareSql = R"(
INSERT INTO nx.OpBal (NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, OpAmt)
SELECT 1, 2, '1', 'Auto', ROW_NUMBER() OVER (ORDER BY ActId), '2025-04-01', ActId, ROUND(SUM(a), 2) FROM (
  SELECT ActId, OpAmt AS a FROM OpBal WHERE NewId = 1 AND OldId = 1
  UNION ALL SELECT ActId, CASE ActEffect WHEN '1' THEN DocAmt ELSE -DocAmt END FROM File1
    WHERE NewId = 1 AND OldId = 1 AND DocDate <= '2025-03-31'
  UNION ALL SELECT File2.ActId, CASE File2.ActEffect WHEN '1' THEN File2.Amt ELSE -File2.Amt END
    FROM File2 JOIN File1 ON File1.File1Id = File2.File1Id WHERE File1.NewId = 1 AND File1.OldId = 1 AND File1.DocDate <= '2025-03-31'
) GROUP BY ActId HAVING ROUND(SUM(a), 2) <> 0;
INSERT INTO nx.OpStk (NewId, OldId, DocId, SrNo, PrdId, UnitId, Qty, Rate, RefId)
SELECT 1, 2, 85, ROW_NUMBER() OVER (ORDER BY q.PrdId), q.PrdId, 1, q.qty, COALESCE(NULLIF(r.Rate, 0), o.Rate, 0), 1 FROM
  (SELECT PrdId, SUM(qty) AS qty FROM (
     SELECT PrdId, Qty AS qty FROM OpStk WHERE NewId = 1 AND OldId = 1
     UNION ALL SELECT SF2.PrdId, CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty ELSE -SF2.Qty END FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id
       WHERE SF1.NewId = 1 AND SF1.OldId = 1 AND SF1.DocDate >= '2024-04-01' AND SF1.DocDate <= '2025-03-31' AND SF1.DocId IN (%1,%2)
   ) GROUP BY PrdId HAVING SUM(qty) > 0) q
  LEFT JOIN (SELECT PrdId, Rate FROM (SELECT SPDet.PrdId, SPDet.Rate, ROW_NUMBER() OVER (PARTITION BY SPDet.PrdId
      ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC) AS rn FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId
      WHERE SP.NewId = 1 AND SP.OldId = 1 AND SP.DocDate <= '2025-03-31' AND SP.DocId IN (%3)) WHERE rn = 1) r ON r.PrdId = q.PrdId
  LEFT JOIN (SELECT PrdId, MIN(OpStkId), Rate FROM OpStk WHERE NewId = 1 AND OldId = 1 AND DocId IN (84, 85, 98, 99) GROUP BY PrdId) o
    ON o.PrdId = q.PrdId;
INSERT INTO nx.OpBal (NewId, OldId, SttsId, DocPref, DocDate, ActId, OpAmt)
SELECT 1, 2, '1', 'Auto', '2025-04-01', 14, ROUND(SUM(Qty * Rate), 2) FROM nx.OpStk;
INSERT INTO nx.OpBal (NewId, OldId, SttsId, DocPref, DocDate, ActId, OpAmt)
SELECT 1, 2, '1', 'Auto', '2025-04-01', 13, -ROUND(SUM(OpAmt), 2) FROM nx.OpBal;
)";

void BM_BareInsertSelect(benchmark::State& state)
{
    Books& b = books(1000000);
    // %1 takes the stock-in ids, whose quantities are added, and %2 the stock-out ids, which are
    // subtracted. %3 takes the bill ids whose latest line gives the closing rate.
    const QString sql = QString::fromLatin1(kBareSql)
                            .arg(DocIdListText(StockInDocIds()), DocIdListText(StockOutDocIds()), QString::fromLatin1(
                                 "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170"));
    const QByteArray script = sql.toUtf8();
    sqlite3* h = b.trn->handle();
    for (auto _ : state) {
        state.PauseTiming();
        b.forgetNextYear();
        state.ResumeTiming();
        // Copying the template by the backup API is inside the timed span, as it is part of the
        // bare work.
        db::BackupDatabase(Ctx().InFolder(QStringLiteral("KVDATF.MDB")), b.next());
        // The new file is attached as nx, which the script names as the target of every INSERT.
        const QByteArray attach = "ATTACH '" + QFile::encodeName(b.next()) + "' AS nx";
        sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr);
        // A single transaction covers the script. sqlite3_exec runs its four statements in order,
        // and the last two read the rows written by the first two.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char* err = nullptr;
        // On failure the error is recorded, but the commit and detach still run.
        if (sqlite3_exec(h, script.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            state.SkipWithError(err ? err : "failed");
            sqlite3_free(err);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "DETACH nx", nullptr, nullptr, nullptr);
        // Year 2 is registered the way forgetNextYear expects to remove it before the next
        // iteration.
        b.sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, '2025-04-01', "
                                      "'2026-03-31', 'T1_2.sdb')"));
    }
}
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_Generate", "BM_BareInsertSelect", 2.0);
        // Both line counts must have run, and the smaller peak must be above zero. For example, 60
        // MB against 55 MB gives 1.09x, within the 1.2x limit.
        if (gPeakMB.count(1000000) && gPeakMB.count(250000) && gPeakMB[250000] > 0) {
            const double ratio = gPeakMB[1000000] / gPeakMB[250000];
            std::printf("peak heap 1,000,000 / 250,000 lines: %.2f MB / %.2f MB = %.2fx (limit 1.2x) %s\n", gPeakMB[1000000],
                        gPeakMB[250000], ratio, ratio <= 1.2 ? "ok" : "OVER");
        }
    });
}
