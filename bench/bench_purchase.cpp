// Saving purchase bills of the full layout through the purchase save
// engine: 2,000 bills of 10 lines, each with its TDS block and journal, the
// company holding two link definitions with the purchase bill as their
// base (so every bill writes its LnkNew1 and LnkNew2 rows under both), into
// a year file of 1,000,000 stock lines and, in the same run, into one of
// 10,000. Beside every save, interleaved with it, the bare inserts of the
// same rows on prepared statements, one transaction a bill. Printed: the
// median and 99th percentile of one bill for each (wall time, and the
// thread's CPU time, which leaves out the disk's flushes at each commit),
// the engine's p99 against the bare p99, and against its own p99 in the
// small file. The p99 of a bill is mostly the disk's flush at its commit:
// --benchmark_repetitions=3 compares the medians of three runs.
#include "Ratios.h"
#include "platform/db/Schema.h"
#include "purchase/PurchaseSave.h"
#include "save_timing.h"
#include "stock_data.h"
#include "trade_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kProducts = 2000;
constexpr int kBigFile = 1000000, kSmallFile = 10000;
constexpr int kParties = 200;
constexpr int kFirstParty = 101;
constexpr int kCreditors = 5;
constexpr int kBills = 2000;
constexpr int kLinesPerBill = 10;
constexpr int kBaseDefs = 2;   // link definitions with the purchase bill as base

using benchdata::Prepare;

// The company's masters and settings, shared by both year files.
struct Masters {
    QTemporaryDir dir;
    db::ConnPtr mst, compSet;

    Masters()
    {
        benchdata::UseCompany(dir.path());
        mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        compSet = db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet);
        mst->BeginTrans();
        benchdata::AddParties(*mst, kFirstParty, kParties, kCreditors, QStringLiteral("Supplier"));
        benchdata::AddProducts(*mst, kProducts);
        // Purchase bill to sales invoice, and to delivery challan.
        mst->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                    "VALUES (1, 1, 'Purchase to sale', '1', 170, '1', 165, '0'), "
                                    "(2, 1, 'Purchase to challan', '1', 170, '1', 164, '0')"));
        mst->CommitTrans();
    }
};

// A year file of `lines` stock lines.
struct Year {
    QTemporaryDir dir;
    db::ConnPtr trn;
    explicit Year(int lines)
    {
        trn = db::OpenDatabase(dir.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
        benchdata::GenerateStockYear(*trn, kProducts, lines);
    }
};

struct Bill {
    sales::SaleDoc doc;
    purchase::TDSBlock tds;
};

// A full-layout bill: lines with duty, education cess and a tax type; TDS
// of 2 % with its cesses on the goods.
Bill bill(int i, std::mt19937& rng)
{
    Bill b;
    sales::SaleDoc& d = b.doc;
    d = benchdata::TradeDoc(i, rng, QStringLiteral("P/"), kFirstParty, kParties, kProducts, kLinesPerBill);
    sales::SaleHeader& h = d.hdr;
    h.BillNo = QStringLiteral("S-%1").arg(i + 1);
    h.BillDate = h.DocDate.addDays(-1);
    h.BillType = QStringLiteral("2");
    h.ETRate = 2;
    double goods = 0;
    for (sales::SaleLine& s : d.lines) {
        s.ECessRate = 2;
        s.ECessVal = std::round(s.Duty * 2) / 100;
        s.PrdExt5 = QStringLiteral("4");
        goods += s.Amount;
        h.ExcVal += s.Duty;
        h.ETVal += s.ECessVal;
    }
    d.Net = std::floor(goods + h.ExcVal + h.ETVal + 0.5);
    const double tds = std::round(goods * 2) / 100;
    b.tds.f = {QStringLiteral("2"), QString::number(tds, 'f', 2), QStringLiteral("2"), QString::number(std::round(tds * 2) / 100, 'f', 2),
               QStringLiteral("1"), QString::number(std::round(tds) / 100, 'f', 2), QStringLiteral("0"), QStringLiteral("0")};
    return b;
}

// The same rows by bare SQL on prepared statements, one transaction a bill:
// SP, SPDet, SF1, SF2, LnkNew1 and LnkNew2 under each base definition, one
// EX1 row a product, the bill's File1 and File2, its two MdlsDefM rows, SP1,
// the journal's File1 and File2 and its System row.
class BareInserts {
public:
    explicit BareInserts(sqlite3* h) : h_(h)
    {
        sp_ = Prepare(h, QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Grp1Id, Act1Id, Grp2Id, Act2Id, BillNo, "
                                        "BillDate, ExcVal, ETRate, ETVal, UpStk, SttsId, Ext1) "
                                        "VALUES (1, 1, 170, 'RAW', ?, ?, 5, ?, 7, 3, ?, ?, ?, 2, ?, '1', '1', '2')"));
        det_ = Prepare(h, QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, UnitId, Rate, ExRate, ExPUnit, EDRate, EDVal, ECessRate, "
                                         "ECessVal, PrdExt5, DRemark, SpDetExt, Add1Rate) VALUES (?, ?, ?, ?, 1, ?, 10, ?, 10, ?, 2, ?, '4', ' ', ' ', 1)"));
        sf1_ = Prepare(h, QStringLiteral("INSERT INTO SF1 (NewId, OldId, DocId, DocPrefix, DocNo, DocDate, PartyId, SttsId) "
                                         "VALUES (1, 1, 170, 'RAW', ?, ?, ?, '1')"));
        sf2_ = Prepare(h, QStringLiteral("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, ?, ?, 1, ?)"));
        lnk1_ = Prepare(h, QStringLiteral("INSERT INTO LnkNew1 (NewId, OldId, AgQDefId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, "
                                          "GrpId, ActId, DocAmt) VALUES (1, 1, ?, '1', ?, ?, 170, 'RAW', ?, ?, 5, ?, ?)"));
        lnk2_ = Prepare(h, QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) VALUES (?, ?, ?, ?, ?, ?)"));
        ex1_ = Prepare(h, QStringLiteral("INSERT INTO EX1 (NewId, OldId, DocType, ExDocId, ExTrnId, ExDocPref, ExDocNo, ExDocDate, ExPrdId, "
                                         "ExQty, Rate, AssVal, ExRate, ExAmt, ETRate, ETAmt, IsPay) "
                                         "VALUES (1, 1, 'PURC', 170, ?, 'RAW', ?, ?, ?, ?, ?, ?, 10, ?, 2, ?, '')"));
        f1_ = Prepare(h, QStringLiteral("INSERT INTO File1 (DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, "
                                        "DocAmt, DocRmk) VALUES (?, ?, ?, 1, 1, '1', ?, 5, ?, ?, ?, ?)"));
        f2_ = Prepare(h, QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, ?, ?, ?)"));
        mdl_ = Prepare(h, QStringLiteral("INSERT INTO MdlsDefM (MdlId, EngnId, MdlFrTrnId, EngnFrTrnId) VALUES (19, ?, ?, ?)"));
        sp1_ = Prepare(h, QStringLiteral("INSERT INTO SP1 (SPId, F1Rate, F1Val, F2Rate, F2Val, F3Rate, F3Val, F4Rate, F4Val) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        sys_ = Prepare(h, QStringLiteral("INSERT INTO System (ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId, SysExt) "
                                         "VALUES ('1', ?, 170, '3', ?, 69, '')"));
    }
    ~BareInserts()
    {
        for (sqlite3_stmt* s : {sp_, det_, sf1_, sf2_, lnk1_, lnk2_, ex1_, f1_, f2_, mdl_, sp1_, sys_}) sqlite3_finalize(s);
    }

    bool Save(const Bill& b)
    {
        const sales::SaleDoc& d = b.doc;
        const sales::SaleHeader& h = d.hdr;
        const QByteArray date = h.DocDate.toString(Qt::ISODate).toLatin1();
        const QByteArray billDate = h.BillDate.toString(Qt::ISODate).toLatin1();
        const QByteArray billNo = h.BillNo.toUtf8();
        sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        run(sp_, {h.DocNo, date, h.Act1Id, billNo, billDate, h.ExcVal, h.ETVal});
        const sqlite3_int64 sp = sqlite3_last_insert_rowid(h_);
        run(sf1_, {h.DocNo, date, h.Act1Id});
        const sqlite3_int64 sf1 = sqlite3_last_insert_rowid(h_);
        sqlite3_int64 bases[kBaseDefs];
        for (int q = 0; q < kBaseDefs; ++q) {
            run(lnk1_, {q + 1, sp, sf1, h.DocNo, date, h.Act1Id, d.Net});
            bases[q] = sqlite3_last_insert_rowid(h_);
        }
        std::vector<long> products;
        for (const sales::SaleLine& l : d.lines) {
            run(det_, {sp, l.SrNo, l.PrdId, l.Qty, l.Rate, l.Duty / l.Qty, l.Duty, l.ECessVal});
            run(sf2_, {sf1, l.SrNo, l.PrdId, l.Qty, l.Rate});
            for (sqlite3_int64 base : bases) run(lnk2_, {base, l.SrNo, l.PrdId, l.Qty, l.Rate, l.Amount});
            if (std::find(products.begin(), products.end(), l.PrdId) != products.end()) continue;
            products.push_back(l.PrdId);
            double qty = 0, value = 0, duty = 0, cess = 0;
            for (const sales::SaleLine& o : d.lines)
                if (o.PrdId == l.PrdId) {
                    qty += o.Qty;
                    value += o.Amount;
                    duty += o.Duty;
                    cess += o.ECessVal;
                }
            run(ex1_, {sp, h.DocNo, date, l.PrdId, qty, l.Rate, value, duty, cess});
        }
        run(f1_, {QByteArray("170"), QByteArray("RAW"), h.DocNo, date, h.Act1Id, QByteArray("2"), d.Net, QByteArray()});
        const sqlite3_int64 f1 = sqlite3_last_insert_rowid(h_);
        run(f2_, {f1, 7, 3, QByteArray("1"), d.Net});
        run(mdl_, {1, sp, f1});
        run(mdl_, {2, sp, sf1});
        run(sp1_, {sp, b.tds.f[0].toUtf8(), b.tds.f[1].toUtf8(), b.tds.f[2].toUtf8(), b.tds.f[3].toUtf8(), b.tds.f[4].toUtf8(),
                   b.tds.f[5].toUtf8(), b.tds.f[6].toUtf8(), b.tds.f[7].toUtf8()});
        const double total = b.tds.Total();
        const QByteArray remark = QStringLiteral("This is auto entry passed from purchase voucher number RAW%1 for TDS deductions").arg(h.DocNo).toUtf8();
        run(f1_, {QByteArray("69"), QByteArray("RAW"), ++journalNo_, date, h.Act1Id, QByteArray("1"), total, remark});
        const sqlite3_int64 jv = sqlite3_last_insert_rowid(h_);
        run(f2_, {jv, 24, 29, QByteArray("2"), total});
        run(sys_, {sp, jv});
        return sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    // A value bound as it is: a whole number, an amount or a text.
    struct Bound {
        enum { Int, Real, Text } kind;
        sqlite3_int64 i = 0;
        double r = 0;
        QByteArray t;
        Bound(int v) : kind(Int), i(v) {}
        Bound(long v) : kind(Int), i(v) {}
        Bound(long long v) : kind(Int), i(v) {}
        Bound(double v) : kind(Real), r(v) {}
        Bound(const QByteArray& v) : kind(Text), t(v) {}
    };
    void run(sqlite3_stmt* st, std::initializer_list<Bound> values)
    {
        int n = 0;
        for (const Bound& v : values) {
            ++n;
            if (v.kind == Bound::Int) sqlite3_bind_int64(st, n, v.i);
            else if (v.kind == Bound::Real) sqlite3_bind_double(st, n, v.r);
            else sqlite3_bind_text(st, n, v.t.constData(), static_cast<int>(v.t.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }

    sqlite3* h_;
    long long journalNo_ = 0;
    sqlite3_stmt *sp_, *det_, *sf1_, *sf2_, *lnk1_, *lnk2_, *ex1_, *f1_, *f2_, *mdl_, *sp1_, *sys_;
};

// One year file with the engine's saves and the bare inserts into it.
struct Target {
    Year year;
    sales::TradeConnections cn;
    BareInserts bare;
    benchdata::SaveTimes engine, raw;
    Target(const Masters& m, int lines) : year(lines), cn{m.mst, year.trn, m.compSet}, bare(year.trn->handle()) {}
    bool Save(const Bill& b)
    {
        const auto o = engine.Time([&] { return purchase::SavePurchase(cn, b.doc, purchase::Layout::Full, b.tds); });
        return o.status == sales::SaleSaveStatus::Saved && raw.Time([&] { return bare.Save(b); });
    }
};

void BM_SavePurchaseBills(benchmark::State& state)
{
    using benchdata::percentile;
    Masters masters;
    auto big = std::make_unique<Target>(masters, kBigFile);
    auto small = std::make_unique<Target>(masters, kSmallFile);
    for (auto _ : state) {
        std::mt19937 rng(31);
        for (int i = 0; i < kBills; ++i) {
            const Bill b = bill(i, rng);
            // Each bill into both files, the order turned every bill.
            Target* first = i % 2 ? small.get() : big.get();
            Target* second = i % 2 ? big.get() : small.get();
            if (!first->Save(b) || !second->Save(b)) {
                state.SkipWithError("a bill was not saved");
                return;
            }
        }
    }
    const auto& e = big->engine;
    const auto& r = big->raw;
    const auto& s = small->engine;
    const double e99 = percentile(e.wall, 0.99), b99 = percentile(r.wall, 0.99), s99 = percentile(s.wall, 0.99);
    const double ec99 = percentile(e.cpu, 0.99), bc99 = percentile(r.cpu, 0.99), sc99 = percentile(s.cpu, 0.99);
    state.counters["engine_median_us"] = percentile(e.wall, 0.5);
    state.counters["engine_p99_us"] = e99;
    state.counters["bare_median_us"] = percentile(r.wall, 0.5);
    state.counters["bare_p99_us"] = b99;
    state.counters["p99_ratio"] = b99 > 0 ? e99 / b99 : 0;
    state.counters["p99_vs_10k"] = s99 > 0 ? e99 / s99 : 0;
    state.counters["cpu_p99_ratio"] = bc99 > 0 ? ec99 / bc99 : 0;
    state.counters["cpu_p99_vs_10k"] = sc99 > 0 ? ec99 / sc99 : 0;
    const size_t n = e.wall.size();
    std::printf("\n%d purchase bills of %d lines with TDS and %d base definitions (us a bill; wall time, CPU time):\n", kBills,
                kLinesPerBill, kBaseDefs);
    const std::pair<const char*, const benchdata::SaveTimes*> rows[] = {
        {"engine, 1,000,000 lines", &e}, {"bare,   1,000,000 lines", &r}, {"engine, 10,000 lines", &s}, {"bare,   10,000 lines", &small->raw}};
    for (const auto& [what, t] : rows)
        std::printf("  %-24s median %6.0f  p99 %6.0f | CPU median %6.0f  p99 %6.0f\n", what, percentile(t->wall, 0.5),
                    percentile(t->wall, 0.99), percentile(t->cpu, 0.5), percentile(t->cpu, 0.99));
    auto growth = [n](const std::vector<double>& v) { return benchdata::median(v, n - 100, n) / benchdata::median(v, 0, 100); };
    std::printf("  engine p99 / bare p99: %.2f (aim 3.0); engine p99, 1,000,000 / 10,000 lines: %.2f (aim 1.2)\n"
                "  CPU: %.2f and %.2f\n"
                "  last 100 / first 100 bills (medians), 1,000,000 lines: engine %.2f (CPU %.2f), bare %.2f (CPU %.2f)\n",
                b99 > 0 ? e99 / b99 : 0.0, s99 > 0 ? e99 / s99 : 0.0, bc99 > 0 ? ec99 / bc99 : 0.0, sc99 > 0 ? ec99 / sc99 : 0.0,
                growth(e.wall), growth(e.cpu), growth(r.wall), growth(r.cpu));
}
BENCHMARK(BM_SavePurchaseBills)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintCounter("BM_SavePurchaseBills", "p99_ratio", 3.0);
        r.PrintCounter("BM_SavePurchaseBills", "p99_vs_10k", 1.2);
    });
}
