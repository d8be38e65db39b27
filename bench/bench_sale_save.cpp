// Saving sales invoices through the save engine into a year of 1,000,000
// stock lines with 200 parties holding open bills: 1,000 invoices of 10
// lines each, the party's settlement accepted as proposed, first without
// companion documents, then with both (mode "3", every product with a bill
// of materials of two inputs). Against each save, in the same run and
// interleaved with it, the bare inserts of the same rows on prepared
// statements, one transaction an invoice. Printed: the median and 99th
// percentile of one invoice for both (wall time, and the thread's CPU time,
// which the disk's flushes at each commit leave out), the p99 ratio, and
// the median of the last 100 saves against that of the first 100. The
// excise invoice (161) alike: no settlement, no companions, the bill's
// cess shared among its excise rows.
#include "BenchMain.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "sales/SaleSave.h"
#include "save_timing.h"
#include "stock_data.h"
#include "trade_data.h"
#include "vouchers/VoucherEngine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace {

// Products 1 to 2,000 and parties 101 to 300 (kFirstParty plus kParties) are the limits passed to
// benchdata::TradeDoc for every invoice.
constexpr int kProducts = 2000;
constexpr int kStockLines = 1000000;
constexpr int kParties = 200;
constexpr int kFirstParty = 101;
constexpr int kInvoices = 1000;
constexpr int kLinesPerInvoice = 10;
constexpr int kBomProducts = 200;   // the products sold carry a bill of materials

using benchdata::Prepare;

using benchdata::cpuMicros;
using benchdata::median;
using benchdata::percentile;

// Members are destroyed in reverse order, so the three connections close before dir removes the
// files beneath them.
struct Files {
    QTemporaryDir dir;
    db::ConnPtr mst, trn, compSet;
};

// The company's masters (parties of the debtors group, products and their
// bills of materials) and a year of stock with every party's open credits.
void makeBooks(Files& f)
{
    // UseCompany is called with the temporary directory before Ctx() is read, and the three
    // databases open from the paths the context then holds.
    benchdata::UseCompany(f.dir.path());
    const WorkContext& c = Ctx();
    f.mst = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
    f.trn = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    f.compSet = db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet);
    // The million stock lines go into the year database before any masters are written.
    benchdata::GenerateStockYear(*f.trn, kProducts, kStockLines);

    sqlite3* m = f.mst->handle();
    f.mst->BeginTrans();
    benchdata::AddParties(*f.mst, kFirstParty, kParties, 4, QStringLiteral("Party"));
    benchdata::AddProducts(*f.mst, kProducts);
    sqlite3_stmt* bom1 = Prepare(m, QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, OPPrdId, OpQty, LocId, DocDate) VALUES (?, 1, ?, 4, 0, ?)"));
    sqlite3_stmt* bom2 = Prepare(m, QStringLiteral("INSERT INTO BOM2 (BOM1Id, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, 1, 7)"));
    const QByteArray first = benchdata::kYearFirst.toString(Qt::ISODate).toLatin1();
    // Products 1 to 200 each get a BOM1 row yielding 4 of themselves and two BOM2 inputs at rate
    // 7: product 200 + p at quantity 2 and product 400 + p at quantity 6. For example, product 5
    // takes 205 × 2 and 405 × 6, all within the 2,000 products.
    for (int p = 1; p <= kBomProducts; ++p) {
        sqlite3_bind_int(bom1, 1, p);
        sqlite3_bind_int(bom1, 2, p);
        // SQLITE_STATIC holds because first lives until the function ends, past the last step.
        sqlite3_bind_text(bom1, 3, first.constData(), -1, SQLITE_STATIC);
        sqlite3_step(bom1);
        sqlite3_reset(bom1);
        for (auto [input, qty] : {std::pair{kBomProducts + p, 2.0}, std::pair{kBomProducts * 2 + p, 6.0}}) {
            sqlite3_bind_int(bom2, 1, p);
            sqlite3_bind_int(bom2, 2, input);
            sqlite3_bind_double(bom2, 3, qty);
            sqlite3_step(bom2);
            sqlite3_reset(bom2);
        }
    }
    sqlite3_finalize(bom1);
    sqlite3_finalize(bom2);
    f.mst->CommitTrans();

    // Every party: ten receipts on account, open for settlement.
    sqlite3* t = f.trn->handle();
    f.trn->BeginTrans();
    // Each of the 200 parties gets ten DocId 67 rows of 2500 with ActEffect '2', dated and due on
    // the first ten days of the year. DocNo runs 1 to 2,000 across parties, so party 101 holds 1
    // to 10 and party 102 holds 11 to 20.
    sqlite3_stmt* open = Prepare(t, QStringLiteral("INSERT INTO AgA1 (NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, File1Id, "
                                                   "GrpId, ActId, ActEffect, DocAmt) VALUES (1, 1, 0, 67, 'R', ?, ?, ?, 0, 4, ?, '2', 2500)"));
    int no = 0;
    for (int p = kFirstParty; p < kFirstParty + kParties; ++p)
        for (int b = 0; b < 10; ++b) {
            const QByteArray d = benchdata::kYearFirst.addDays(b).toString(Qt::ISODate).toLatin1();
            sqlite3_bind_int(open, 1, ++no);
            sqlite3_bind_text(open, 2, d.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(open, 3, d.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(open, 4, p);
            sqlite3_step(open);
            sqlite3_reset(open);
        }
    sqlite3_finalize(open);
    f.trn->CommitTrans();
    // Running ANALYZE after the load gives the query planner statistics for the full year before
    // any save runs.
    f.trn->Execute(QStringLiteral("ANALYZE"));
}

// Builds invoice i from the shared generator, so the result depends on rng's state as well as on
// i. Net is the sum of amounts and duties rounded half up, so 1234.5 becomes 1235.
sales::SaleDoc invoice(int i, std::mt19937& rng, int docId)
{
    sales::SaleDoc d = benchdata::TradeDoc(i, rng, QStringLiteral("B/"), kFirstParty, kParties, kBomProducts, kLinesPerInvoice);
    d.DocId = docId;
    sales::SaleHeader& h = d.hdr;
    double total = 0, duty = 0;
    for (const sales::SaleLine& s : d.lines) {
        total += s.Amount + s.Duty;
        duty += s.Duty;
    }
    d.Net = std::floor(total + 0.5);
    // Excise invoice 161 carries ETVal at 2% of the summed duty, rounded half up: a duty of 510
    // gives 10.2, then 10.
    if (docId == 161) {
        h.ETRate = 2;
        h.ExcVal = duty;
        h.ETVal = std::floor(duty * 0.02 + 0.5);
    }
    return d;
}

// The same rows by bare SQL on prepared statements, in one transaction.
class BareInserts {
public:
    // Prepares all thirteen statements once on a borrowed handle. The destructor finalizes them
    // but never closes h_. Fixed values such as the 'RAW' prefix and account 2 in group 6 are
    // written in the SQL; only the placeholders are bound per call.
    explicit BareInserts(sqlite3* h) : h_(h)
    {
        sp_ = Prepare(h, QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id, Act2Id, Grp2Id, UpStk, "
                                        "SttsId, ExcVal) VALUES (1, 1, ?, 'RAW', ?, ?, ?, 4, 2, 6, '1', ?, ?)"));
        det_ = Prepare(h, QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, UnitId, Rate, ExRate) VALUES (?, ?, ?, ?, 1, ?, ?)"));
        sf1_ = Prepare(h, QStringLiteral("INSERT INTO SF1 (NewId, OldId, DocId, DocPrefix, DocNo, DocDate, PartyId, SttsId) "
                                         "VALUES (1, 1, ?, 'RAW', ?, ?, ?, '1')"));
        sf2_ = Prepare(h, QStringLiteral("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, ?, ?, 1, ?)"));
        psf1_ = Prepare(h, QStringLiteral("INSERT INTO PSF1 (NewId, OldId, DocId, DocPrefix, DocNo, DocDate, PartyId, SttsId) "
                                          "VALUES (1, 1, ?, 'RAW', ?, ?, ?, '1')"));
        psf2_ = Prepare(h, QStringLiteral("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, ?, ?, 1, ?)"));
        ex1_ = Prepare(h, QStringLiteral("INSERT INTO EX1 (NewId, OldId, ExTrnId, ExDocId, ExDocDate, ExPrdId, ExQty, Rate, AssVal, ExRate, "
                                         "ExAmt, ETAmt, HEAmt, IsPay) VALUES (1, 1, ?, 165, ?, ?, ?, ?, ?, 10, ?, ?, ?, '2')"));
        f1_ = Prepare(h, QStringLiteral("INSERT INTO File1 (DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, "
                                        "DocAmt) VALUES ('165', 'RAW', ?, 1, 1, '1', ?, 4, ?, '1', ?)"));
        f2_ = Prepare(h, QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, 6, 2, '2', ?)"));
        mdl_ = Prepare(h, QStringLiteral("INSERT INTO MdlsDefM (MdlId, EngnId, MdlFrTrnId, EngnFrTrnId) VALUES (19, ?, ?, ?)"));
        sys_ = Prepare(h, QStringLiteral("INSERT INTO System (ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId) VALUES ('1', ?, 165, 1, ?, ?)"));
        aga1_ = Prepare(h, QStringLiteral("INSERT INTO AgA1 (NewID, OldId, DocId, DocPref, DocNo, DocDate, File1Id, GrpId, ActId, ActEffect, "
                                          "DocAmt) VALUES (1, 1, 165, 'RAW', ?, ?, ?, 4, ?, '1', ?)"));
        aga2_ = Prepare(h, QStringLiteral("INSERT INTO AgA2 (AgA1Id, NewID, OldId, DocId, DocPref, DocNo, DocDate, File1Id, GrpId, ActId, "
                                          "ActEffect, DocAmt, AdjAmt) VALUES (0, 1, 1, 165, 'RAW', ?, ?, ?, 4, ?, '1', ?, ?)"));
    }
    ~BareInserts()
    {
        for (sqlite3_stmt* s : {sp_, det_, sf1_, sf2_, psf1_, psf2_, ex1_, f1_, f2_, mdl_, sys_, aga1_, aga2_}) sqlite3_finalize(s);
    }

    // Each invoice gets its own BEGIN IMMEDIATE transaction, which takes the write lock at once.
    // Every sale line writes three rows (SPDet, SF2, EX1), so 10 lines make 30 rows plus the
    // heads, File1, File2 and two MdlsDefM links.
    void Save(const sales::SaleDoc& d, bool companions)
    {
        const QByteArray date = d.hdr.DocDate.toString(Qt::ISODate).toLatin1();
        // Only DocId 165 adds the AgA1 bill and its AgA2 adjustment of the full Net.
        const bool billWise = d.DocId == 165;
        sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const sqlite3_int64 sp = header(d.DocId, d, date, "1");
        const sqlite3_int64 sf1 = movement(sf1_, d.DocId, d, date);
        for (const sales::SaleLine& l : d.lines) {
            line(det_, sp, l.SrNo, l.PrdId, l.Qty, l.Rate, l.ExRate);
            line(sf2_, sf1, l.SrNo, l.PrdId, l.Qty, l.Rate);
            // EX1 takes the SP id, the date, product, quantity, rate, Amount as AssVal and Duty as
            // ExAmt, with 2% and 1% of Duty as ETAmt and HEAmt.
            bind(ex1_, {static_cast<double>(sp)}, date, {static_cast<double>(l.PrdId), l.Qty, l.Rate, l.Amount, l.Duty, l.Duty * 0.02, l.Duty * 0.01});
        }
        bind(f1_, {static_cast<double>(d.hdr.DocNo)}, date, {static_cast<double>(d.hdr.Act1Id), d.Net});
        // Read straight after the File1 insert, before any other insert changes the last row id.
        const sqlite3_int64 f1 = sqlite3_last_insert_rowid(h_);
        bind(f2_, {static_cast<double>(f1), d.Net}, {}, {});
        cross(1, sp, f1);
        cross(2, sp, sf1);
        if (billWise) {
            bind(aga1_, {static_cast<double>(d.hdr.DocNo)}, date, {static_cast<double>(f1), static_cast<double>(d.hdr.Act1Id), d.Net});
            bind(aga2_, {static_cast<double>(d.hdr.DocNo)}, date,
                 {static_cast<double>(f1), static_cast<double>(d.hdr.Act1Id), d.Net, d.Net});
        }
        if (companions) {
            // Companion documents 179 and 180 each get an SP head with an empty SttsId, plus an
            // SF1 head and a PSF1 head. Document 179 writes every line twice, so 10 lines add 20
            // rows to each of SPDet, SF2 and PSF2, while 180 adds 10. A System row then links the
            // sale's SP id to each companion.
            for (int doc : {179, 180}) {
                const sqlite3_int64 c = header(doc, d, date, "");
                const sqlite3_int64 s1 = movement(sf1_, doc, d, date);
                const sqlite3_int64 p1 = movement(psf1_, doc, d, date);
                for (const sales::SaleLine& l : d.lines)
                    for (int k = 0; k < (doc == 179 ? 2 : 1); ++k) {
                        // Passing 0 still binds ExRate. SQLite keeps a binding across
                        // sqlite3_reset, so without this the sale's ExRate would carry over.
                        line(det_, c, l.SrNo, l.PrdId, l.Qty, l.Rate, 0);
                        line(sf2_, s1, l.SrNo, l.PrdId, l.Qty, l.Rate);
                        line(psf2_, p1, l.SrNo, l.PrdId, l.Qty, l.Rate);
                    }
                cross(2, c, s1);
                cross(3, c, p1);
                bind(sys_, {static_cast<double>(sp), static_cast<double>(c), static_cast<double>(doc)}, {}, {});
            }
        }
        sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    // Binds the leading numbers, a date text, then the trailing numbers, and runs the statement.
    void bind(sqlite3_stmt* st, std::initializer_list<double> lead, const QByteArray& date, std::initializer_list<double> tail)
    {
        // Placeholders are numbered in call order, so lead, date and tail together must match the
        // statement's ? count. Every number binds as a double, ids included. An empty date binds
        // nothing, which is how f2_ and sys_ bind numbers only.
        int i = 0;
        for (double v : lead) sqlite3_bind_double(st, ++i, v);
        if (!date.isEmpty()) sqlite3_bind_text(st, ++i, date.constData(), -1, SQLITE_TRANSIENT);
        for (double v : tail) sqlite3_bind_double(st, ++i, v);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_int64 header(int docId, const sales::SaleDoc& d, const QByteArray& date, const char* stts)
    {
        // stts fills SttsId and d.Net fills ExcVal; the companions pass an empty SttsId. The
        // returned SP rowid heads the lines and links that follow.
        sqlite3_bind_int(sp_, 1, docId);
        sqlite3_bind_int64(sp_, 2, d.hdr.DocNo);
        sqlite3_bind_text(sp_, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(sp_, 4, d.hdr.Act1Id);
        sqlite3_bind_text(sp_, 5, stts, -1, SQLITE_STATIC);
        sqlite3_bind_double(sp_, 6, d.Net);
        sqlite3_step(sp_);
        sqlite3_reset(sp_);
        return sqlite3_last_insert_rowid(h_);
    }
    sqlite3_int64 movement(sqlite3_stmt* st, int docId, const sales::SaleDoc& d, const QByteArray& date)
    {
        sqlite3_bind_int(st, 1, docId);
        sqlite3_bind_int64(st, 2, d.hdr.DocNo);
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, d.hdr.Act1Id);
        sqlite3_step(st);
        sqlite3_reset(st);
        return sqlite3_last_insert_rowid(h_);
    }
    void line(sqlite3_stmt* st, sqlite3_int64 head, int sr, long prd, double qty, double rate, double exRate = -1)
    {
        // The default exRate of -1 binds no sixth placeholder, which suits SF2 and PSF2 with their
        // five. Every SPDet call passes an exRate.
        sqlite3_bind_int64(st, 1, head);
        sqlite3_bind_int(st, 2, sr);
        sqlite3_bind_int64(st, 3, prd);
        sqlite3_bind_double(st, 4, qty);
        sqlite3_bind_double(st, 5, rate);
        if (exRate >= 0) sqlite3_bind_double(st, 6, exRate);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    void cross(int engine, sqlite3_int64 source, sqlite3_int64 generated)
    {
        // Writes a MdlsDefM row under MdlId 19 tying a source head to a generated one. As Save
        // calls it, engine 1 links to File1, 2 to SF1 and 3 to PSF1.
        sqlite3_bind_int(mdl_, 1, engine);
        sqlite3_bind_int64(mdl_, 2, source);
        sqlite3_bind_int64(mdl_, 3, generated);
        sqlite3_step(mdl_);
        sqlite3_reset(mdl_);
    }

    sqlite3* h_;
    sqlite3_stmt *sp_, *det_, *sf1_, *sf2_, *psf1_, *psf2_, *ex1_, *f1_, *f2_, *mdl_, *sys_, *aga1_, *aga2_;
};

void runSaves(benchmark::State& state, const sales::SaleRules& rules)
{
    const QString& companions = rules.companionMode;
    // Each benchmark builds its own books in a new directory, so the three runs share no rows.
    // BareInserts writes into the same year database as the engine, so both grow the same tables
    // over the run.
    Files f;
    makeBooks(f);
    const sales::TradeConnections cn{f.mst, f.trn, f.compSet};
    BareInserts bare(f.trn->handle());
    std::vector<double> engine, raw, engineCpu, rawCpu;
    for (auto _ : state) {
        // Reseeded with 29 on each iteration, so every benchmark draws the same generated invoice
        // sequence.
        std::mt19937 rng(29);
        for (int i = 0; i < kInvoices; ++i) {
            const sales::SaleDoc d = invoice(i, rng, rules.docId);
            // Engine and bare saves alternate on each invoice, so growth in table size or disk
            // state over the run reaches both alike. Engine CPU time is recorded before the status
            // check; a failed save ends the benchmark before any counters are set.
            double c0 = cpuMicros();
            auto t0 = std::chrono::steady_clock::now();
            const sales::SaleSaveOutcome o = sales::SaveSale(cn, d, rules, vchr::AcceptProposal);
            auto t1 = std::chrono::steady_clock::now();
            engineCpu.push_back(cpuMicros() - c0);
            if (o.status != sales::SaleSaveStatus::Saved) {
                state.SkipWithError("an invoice was not saved");
                return;
            }
            engine.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            c0 = cpuMicros();
            t0 = std::chrono::steady_clock::now();
            // The bare save adds companions whenever the rules name any mode, not only mode "3".
            bare.Save(d, !companions.isEmpty());
            t1 = std::chrono::steady_clock::now();
            rawCpu.push_back(cpuMicros() - c0);
            raw.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    const double em = percentile(engine, 0.5), e99 = percentile(engine, 0.99);
    const double bm = percentile(raw, 0.5), b99 = percentile(raw, 0.99);
    // Medians of the first and last 100 saves. With 1,000 invoices each window is a tenth of the
    // run, and a ratio near 1 means a save costs about as much at the end as at the start.
    const double first = median(engine, 0, 100), last = median(engine, engine.size() - 100, engine.size());
    const double bareFirst = median(raw, 0, 100), bareLast = median(raw, raw.size() - 100, raw.size());
    const double ecm = percentile(engineCpu, 0.5), ec99 = percentile(engineCpu, 0.99);
    const double bcm = percentile(rawCpu, 0.5), bc99 = percentile(rawCpu, 0.99);
    const double cpuFirst = median(engineCpu, 0, 100), cpuLast = median(engineCpu, engineCpu.size() - 100, engineCpu.size());
    state.counters["engine_median_us"] = em;
    state.counters["engine_p99_us"] = e99;
    state.counters["bare_median_us"] = bm;
    state.counters["bare_p99_us"] = b99;
    // Each ratio falls to 0 when its divisor is 0. An engine p99 of 3,000 us over a bare p99 of
    // 1,000 us gives 3.00, the aim printed below.
    state.counters["p99_ratio"] = b99 > 0 ? e99 / b99 : 0;
    state.counters["last_vs_first_100"] = first > 0 ? last / first : 0;
    state.counters["cpu_p99_ratio"] = bc99 > 0 ? ec99 / bc99 : 0;
    state.counters["cpu_last_vs_first_100"] = cpuFirst > 0 ? cpuLast / cpuFirst : 0;
    std::printf("\n%d invoices (%d) of %d lines, companions %s, into 1,000,000 stock lines:\n"
                "  save engine: median %.0f us, p99 %.0f us\n"
                "  bare SQL:    median %.0f us, p99 %.0f us\n"
                "  p99 ratio %.2f (aim 3.0); last 100 / first 100 (medians) %.2f (aim 1.2; bare SQL %.2f)\n"
                "  CPU time: save engine median %.0f us, p99 %.0f us; bare SQL median %.0f us, p99 %.0f us\n"
                "  CPU p99 ratio %.2f; CPU last 100 / first 100 (medians) %.2f\n",
                kInvoices, rules.docId, kLinesPerInvoice, companions.isEmpty() ? "off" : qPrintable(companions), em, e99, bm, b99,
                b99 > 0 ? e99 / b99 : 0.0, first > 0 ? last / first : 0.0, bareFirst > 0 ? bareLast / bareFirst : 0.0, ecm, ec99, bcm,
                bc99, bc99 > 0 ? ec99 / bc99 : 0.0, cpuFirst > 0 ? cpuLast / cpuFirst : 0.0);
}

sales::SaleRules salesRules(const QString& companions)
{
    // Default rules with only the companion mode set: the plain run passes an empty mode and the
    // companion run passes "3".
    sales::SaleRules r;
    r.companionMode = companions;
    return r;
}
void BM_SaveSalesInvoices(benchmark::State& state) { runSaves(state, salesRules(QString())); }
void BM_SaveSalesInvoicesWithCompanions(benchmark::State& state) { runSaves(state, salesRules(QStringLiteral("3"))); }
// Excise invoices take their whole rules, document id included, from sales::ExciseInvoiceRules.
void BM_SaveExciseInvoices(benchmark::State& state) { runSaves(state, sales::ExciseInvoiceRules()); }
// One iteration each, since a single run already holds 1,000 timed saves and a second would save
// into books the first had grown.
BENCHMARK(BM_SaveSalesInvoices)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SaveSalesInvoicesWithCompanions)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SaveExciseInvoices)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return RunCoreBenchmarks(argc, argv); }
