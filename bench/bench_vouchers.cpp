// Saving journal vouchers through the save protocol (keys and number read
// inside the transaction, bill-wise check of every account, lines written)
// into a year file of 1,000,000 lines, against the same rows written by
// bare SQL, one transaction a voucher. Both run interleaved in one pass;
// the median and 99th percentile of one voucher are reported for each.
#include "BenchMain.h"
#include "balance_data.h"
#include "save_timing.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "vouchers/VoucherEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Each pass saves this many vouchers by each method, so each method gets 10,000 samples and the
// 99th percentile falls near the hundredth-slowest voucher.
constexpr int kVouchers = 10000;

using benchdata::percentile;

// The benchmark builds its own files and times each voucher with steady_clock. Google Benchmark's
// own timer only covers the whole pass.
void BM_SaveJournalVouchers(benchmark::State& state)
{
    QTemporaryDir dir;
    // The shared work context is filled in before any file is opened: company 1, year 1, status
    // "1", the year's dates and both file paths in the temporary folder.
    WorkContext& c = Ctx();
    c.NewId = 1;
    c.OldId = 1;
    c.SttsId = QStringLiteral("1");
    c.OldFrDt = QDate(2024, 4, 1);
    c.OldToDt = QDate(2025, 3, 31);
    c.strMstDb = dir.path() + QStringLiteral("/M1.sdb");
    c.strTrnDb = dir.path() + QStringLiteral("/T1_1.sdb");
    // This creates the masters file. The returned connection is not kept.
    db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
    {
        // The block ends this connection's life once the year is generated, before the voucher
        // connections are opened on the same file.
        auto year = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        benchdata::YearSpec spec;
        benchdata::Generate(*year, spec);
    }
    vchr::Connections cn = vchr::OpenVoucherConnections();
    vchr::Protocol p;
    p.docId = vchr::kJournal;
    // The bare statements are prepared once on the protocol's own year handle. The prefix "RAW"
    // keeps their numbers apart from the protocol's "B/" series, even though both use i + 1.
    sqlite3* h = cn.trn->handle();
    sqlite3_stmt *f1 = nullptr, *f2 = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO File1 (DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, DocAmt) "
                          "VALUES ('69', 'RAW', ?, 1, 1, '1', '2024-06-01', 21, 18, '1', ?)",
                       -1, &f1, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, 2, 1, '2', ?)", -1, &f2, nullptr);

    // Both lists hold microseconds per voucher, one entry per save, in the order the saves ran.
    std::vector<double> protocol, bare;
    for (auto _ : state) {
        protocol.clear();
        bare.clear();
        // The two methods alternate voucher by voucher, so both write into a year file that grows
        // at the same rate.
        for (int i = 0; i < kVouchers; ++i) {
            vchr::Voucher v;
            v.docId = vchr::kJournal;
            v.docPref = QStringLiteral("B/");
            v.docNo = i + 1;
            // Dates cycle over 200 days from the first of June. For example, i = 249 gives 249 %
            // 200 = 49 days, which is 2024-07-20.
            v.date = QDate(2024, 6, 1).addDays(i % 200);
            v.actId = 18;   // rent, an expense: no bill-wise settlement
            v.grpId = 21;
            v.actEffect = QStringLiteral("1");
            // The three line amounts add up to the 61.5 set as the voucher amount.
            v.lines = {{1, 0, 10.25}, {22, 0, 20.5}, {23, 0, 30.75}};
            v.amount = 61.5;
            auto t0 = std::chrono::steady_clock::now();
            const vchr::SaveOutcome o = vchr::SaveVoucher(cn, p, v, {}, {}, vchr::AcceptProposal);
            auto t1 = std::chrono::steady_clock::now();
            // The first voucher that is not saved ends the benchmark with an error, and no
            // counters are set.
            if (o.status != vchr::SaveStatus::Saved) {
                state.SkipWithError("a voucher was not saved");
                return;
            }
            protocol.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());

            t0 = std::chrono::steady_clock::now();
            // BEGIN IMMEDIATE takes the write lock at the start. This gives one transaction per
            // voucher, as the protocol uses.
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int(f1, 1, i + 1);
            sqlite3_bind_double(f1, 2, 61.5);
            sqlite3_step(f1);
            sqlite3_reset(f1);
            // The new File1 row's key is what ties the three File2 lines to it.
            const sqlite3_int64 key = sqlite3_last_insert_rowid(h);
            for (double amt : {10.25, 20.5, 30.75}) {
                sqlite3_bind_int64(f2, 1, key);
                sqlite3_bind_double(f2, 2, amt);
                sqlite3_step(f2);
                sqlite3_reset(f2);
            }
            // The commit falls inside the timed span, so its cost counts in the bare figure.
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            t1 = std::chrono::steady_clock::now();
            bare.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    sqlite3_finalize(f1);
    sqlite3_finalize(f2);
    const double pm = percentile(protocol, 0.5), p99 = percentile(protocol, 0.99);
    const double bm = percentile(bare, 0.5), b99 = percentile(bare, 0.99);
    state.counters["protocol_median_us"] = pm;
    state.counters["protocol_p99_us"] = p99;
    state.counters["bare_median_us"] = bm;
    state.counters["bare_p99_us"] = b99;
    // The guard avoids dividing by zero. For example, 300 us against 100 us gives 3.00.
    state.counters["median_ratio"] = bm > 0 ? pm / bm : 0;
    std::printf("\n%d journal vouchers of 3 lines into 1,000,000 lines:\n"
                "  save protocol: median %.0f us, p99 %.0f us\n"
                "  bare SQL:      median %.0f us, p99 %.0f us\n"
                "  median ratio:  %.2f\n",
                kVouchers, pm, p99, bm, b99, bm > 0 ? pm / bm : 0.0);
}
// A single iteration is one pass of 10,000 vouchers per method. The reported time covers the whole
// pass.
BENCHMARK(BM_SaveJournalVouchers)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return RunCoreBenchmarks(argc, argv); }
