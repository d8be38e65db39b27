// Showing a saved purchase bill and numbering one, in a year file of
// 1,000,000 stock lines and 100,000 purchase bills over 20 prefixes, with
// 20,000 products:
// - the read of a 500-line bill as the purchase windows show it (its
//   header, its lines with the code, name, packing and unit of each, the
//   rows it produced, its TDS block), against one bare joined query giving
//   the header and the lines with their four names;
// - the numbering of a bill: the prefix the reset proposes (the newest
//   bill's), the next number of a prefix and a typed number looked up,
//   against the same three queries prepared once.
// The ratios are printed at the end.
#include "Ratios.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "purchase/PurchaseRead.h"
#include "sales/InvoiceLookup.h"
#include "sales/TradeTables.h"
#include "stock_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

// Sizes of the data: 20,000 products, 1,000,000 stock lines, 100,000 one-line bills spread over 20
// prefixes, and one further bill of 500 lines.
constexpr int kProducts = 20000;
constexpr int kStockLines = 1000000;
constexpr int kBills = 100000;
constexpr int kPrefixes = 20;
constexpr int kBigLines = 500;

using benchdata::Prepare;

// The prefix of index i as Latin-1 bytes: P and i padded to two digits, so 3 gives P03 and 19
// gives P19.
QByteArray prefix(int i) { return QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1(); }

// Runs a prepared insert once and resets it so it can run again; its bindings stay until they are
// bound anew.
void step(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

// The year file and masters shared by every benchmark, built once in this order: masters, then the
// generated stock year, then the bills, and last the context pointed at company 1, year 1 with
// these two connections. bigBill holds the SPId of the 500-line bill.
struct Files {
    QTemporaryDir dir;
    db::ConnPtr mst, trn;
    long bigBill = 0;

    Files()
    {
        mst = db::OpenDatabase(dir.path() + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
        trn = db::OpenDatabase(dir.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
        masters();
        benchdata::GenerateStockYear(*trn, kProducts, kStockLines);
        bills();
        WorkContext& c = Ctx();
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = benchdata::kYearFirst;
        c.OldToDt = benchdata::kYearLast;
        c.cnMst2 = mst;
        c.cnTrn = trn;
    }

    void masters()
    {
        // Three units, five packs, the supplier 41 that the bills name, and 20,000 products. For
        // example, product 7 is named Product 00007, is coded P00007, and has unit 7 % 3 + 1 = 2.
        sqlite3* h = mst->handle();
        mst->BeginTrans();
        mst->Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Number', 'Nos'), (2, 'Kilogram', 'Kg'), "
                                    "(3, 'Litre', 'Ltr')"));
        mst->Execute(QStringLiteral("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'Box'), (2, 'Bag'), (3, 'Drum'), (4, 'Crate'), (5, 'Roll')"));
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (41, 1, 1, 'Supplier', 4, 'SUP')"));
        mst->Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps')"));
        sqlite3_stmt* prd = Prepare(h, QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, ?)"));
        for (int p = 1; p <= kProducts; ++p) {
            const QByteArray name = QStringLiteral("Product %1").arg(p, 5, 10, QLatin1Char('0')).toUtf8();
            const QByteArray code = QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(prd, 1, p);
            // SQLITE_TRANSIENT has SQLite copy the text, so the loop's byte arrays may go before
            // the step.
            sqlite3_bind_text(prd, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(prd, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(prd, 4, p % 3 + 1);
            step(prd);
        }
        sqlite3_finalize(prd);
        mst->CommitTrans();
        mst->Execute(QStringLiteral("ANALYZE"));
    }

    // 100,000 one-line bills over the year and the prefixes, each with its
    // two MdlsDefM rows; then the 500-line bill with its journal and TDS block.
    void bills()
    {
        sqlite3* h = trn->handle();
        // A fixed seed, so every run writes the same bills, dates and products.
        std::mt19937 rng(17);
        trn->BeginTrans();
        sqlite3_stmt* sp = Prepare(h, QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Grp1Id, "
                                                     "SttsId, Ext1, STaxType, STaxRate, NatRmvId) VALUES (?, 1, 1, 170, ?, ?, ?, 41, 4, '1', "
                                                     "'1', 8, 4, 1)"));
        sqlite3_stmt* det = Prepare(h, QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo, Disc1Rate, "
                                                      "Disc1Val, ExRate, EDVal, STax1Rate, STax1Val, PrdExt5) VALUES "
                                                      "(?, ?, ?, ?, ?, ?, ?, 1, 2, ?, 10, ?, 4, ?, '1 ')"));
        sqlite3_stmt* mdl = Prepare(h, QStringLiteral("INSERT INTO MdlsDefM (MdlId, EngnId, MdlFrTrnId, EngnFrTrnId) VALUES (19, ?, ?, ?)"));
        // The next number of each prefix, so numbers within a prefix run 1, 2, 3 without gaps, on
        // average 100,001 / 20, about 5,000, a prefix.
        std::vector<int> next(kPrefixes, 1);
        // One line on a random product, with the product's own unit and pack 1 + p % 5, and values
        // that follow the rates. Quantity 5 at rate 100 gives 500, so the discount is 10 at 2 %,
        // the duty 50 at 10 % and the tax 20 at 4 %.
        auto line = [&](int spId, int sr) {
            const int p = 1 + static_cast<int>(rng() % kProducts);
            const double qty = 1 + rng() % 20, rate = 10 + rng() % 500;
            sqlite3_bind_int(det, 1, spId);
            sqlite3_bind_int(det, 2, sr);
            sqlite3_bind_int(det, 3, p);
            sqlite3_bind_double(det, 4, qty);
            sqlite3_bind_double(det, 5, rate);
            sqlite3_bind_int(det, 6, p % 3 + 1);
            sqlite3_bind_int(det, 7, 1 + p % 5);
            sqlite3_bind_double(det, 8, qty * rate / 50);
            sqlite3_bind_double(det, 9, qty * rate / 10);
            sqlite3_bind_double(det, 10, qty * rate / 25);
            step(det);
        };
        // Bills 1 to 100,000 get one line each, and bill 100,001, the last, gets the 500. SPIds
        // are bound equal to b, so bigBill below is that last bill.
        for (int b = 1; b <= kBills + 1; ++b) {
            const int pre = static_cast<int>(rng() % kPrefixes);
            const QByteArray date = benchdata::kYearFirst.addDays(static_cast<int>(rng() % 365)).toString(Qt::ISODate).toLatin1();
            const QByteArray p = prefix(pre);
            sqlite3_bind_int(sp, 1, b);
            sqlite3_bind_text(sp, 2, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sp, 3, p.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(sp, 4, next[static_cast<size_t>(pre)]++);
            step(sp);
            const int lines = b > kBills ? kBigLines : 1;
            for (int l = 1; l <= lines; ++l) line(b, l);
            // Two MdlsDefM rows a bill, for EngnId 1 and 2, with EngnFrTrnId b * 2 + e: bill 7
            // gets 15 and 16, and no two bills share one.
            for (int e : {1, 2}) {
                sqlite3_bind_int(mdl, 1, e);
                sqlite3_bind_int(mdl, 2, b);
                sqlite3_bind_int(mdl, 3, b * 2 + e);
                step(mdl);
            }
        }
        bigBill = kBills + 1;
        sqlite3_finalize(sp);
        sqlite3_finalize(det);
        sqlite3_finalize(mdl);
        // Only the big bill gets a System row, which links its SPId under document 170 to a row of
        // document 69. It also gets an SP1 TDS block. These are the produced rows and the TDS
        // block that the show read covers.
        trn->Execute(QStringLiteral("INSERT INTO System (ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId) VALUES ('1', ?, 170, '3', 5, 69)"),
                     {static_cast<long long>(bigBill)});
        trn->Execute(QStringLiteral("INSERT INTO SP1 (SPId, F1Rate, F1Val, F2Rate, F2Val, F3Rate, F3Val, F4Rate, F4Val) VALUES "
                                    "(?, '2.00', '20.00', '2.00', '0.40', '1.00', '0.20', '0.00', '0.00')"),
                     {static_cast<long long>(bigBill)});
        trn->CommitTrans();
        trn->Execute(QStringLiteral("ANALYZE"));
    }
};

Files& files()
{
    // Built on the first call and kept; the context set in Files' constructor then stays for every
    // benchmark that follows.
    static std::unique_ptr<Files> f = std::make_unique<Files>();
    return *f;
}

void BM_ShowBillRead(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        // The full read of the big bill. The check on 500 lines skips the run if any line is
        // missing, and DoNotOptimize keeps the last line's name from being discarded.
        const auto bill = purchase::ReadPurchase(*f.trn, *f.mst, f.bigBill);
        if (!bill || bill->lines.size() != kBigLines) state.SkipWithError("the bill was not read whole");
        benchmark::DoNotOptimize(bill->lines.back().name);
    }
}
BENCHMARK(BM_ShowBillRead)->Unit(benchmark::kMicrosecond);

// The header and lines with their four names in one joined query, each
// column read once, on a connection of its own with the masters attached.
void BM_ShowBillBareJoin(benchmark::State& state)
{
    Files& f = files();
    sqlite3* h = nullptr;
    // A read-only connection of its own on the year file, with the masters attached as m for the
    // joins.
    sqlite3_open_v2(QFile::encodeName(f.trn->path()).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(f.dir.path() + QStringLiteral("/M1.sdb")) + "' AS m";
    sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr);
    // The LEFT JOINs keep a line whose product, pack or unit has no master row. The rows come back
    // in SrNo order, one a line, with the header repeated in each.
    sqlite3_stmt* q = Prepare(
        h, QStringLiteral("SELECT SP.*, SPDet.SrNo, SPDet.PrdId, SPDet.ArtNo, SPDet.PackId, SPDet.Qty, SPDet.UnitId, SPDet.Rate, "
                          "SPDet.Disc1Rate, SPDet.Disc1Val, SPDet.PackChrgRate, SPDet.PackChrgVal, SPDet.ExRate, SPDet.EDRate, SPDet.EDVal, "
                          "SPDet.ECessRate, SPDet.ECessVal, SPDet.HECessRate, SPDet.HECessVal, SPDet.STax1Rate, SPDet.STax1Val, "
                          "SPDet.PrdExt3, SPDet.PrdExt4, SPDet.PrdExt5, SPDet.DRemark, PrdMst.PrdCode, PrdMst.PrdName, PackMst.PackType, "
                          "UnitMst.UnitSName FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId LEFT JOIN m.PrdMst ON PrdMst.PrdId = SPDet.PrdId "
                          "LEFT JOIN m.PackMst ON PackMst.TypeId = SPDet.PackId LEFT JOIN m.UnitMst ON UnitMst.UnitId = SPDet.UnitId "
                          "WHERE SP.SPId = ? ORDER BY SPDet.SrNo"));
    for (auto _ : state) {
        sqlite3_bind_int(q, 1, static_cast<int>(f.bigBill));
        long long bytes = 0;
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            ++rows;
            // Each column is read once: text adds its byte count, and any other type is read as a
            // double and added whole, so 12.75 adds 12 and NULL adds 0.
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                if (sqlite3_column_type(q, c) == SQLITE_TEXT) bytes += sqlite3_column_bytes(q, c);
                else bytes += static_cast<long long>(sqlite3_column_double(q, c));
            }
        }
        // Reset so the next iteration can bind and step again.
        sqlite3_reset(q);
        if (rows != kBigLines) state.SkipWithError("the bill was not read whole");
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(q);
    sqlite3_close(h);
}
BENCHMARK(BM_ShowBillBareJoin)->Unit(benchmark::kMicrosecond);

// Each iteration picks a prefix, then asks for the newest purchase bill, the next number of that
// prefix, and a typed number from 1 to 4000 in it. The seed 5 is the same as BM_NumberingBare's,
// so both see the same prefixes and numbers.
void BM_Numbering(benchmark::State& state)
{
    Files& f = files();
    std::mt19937 rng(5);
    for (auto _ : state) {
        const QString pre = QString::fromLatin1(prefix(static_cast<int>(rng() % kPrefixes)));
        const sales::NewestDoc newest = sales::NewestDocument(*f.trn, 1, 1, trade::kPurchaseInvoice);
        const long long next = trade::NextDocNo(*f.trn, 1, 1, trade::kPurchaseInvoice, pre);
        const long long found = trade::FindDocument(*f.trn, 1, 1, trade::kPurchaseInvoice, pre, 1 + static_cast<long long>(rng() % 4000));
        benchmark::DoNotOptimize(newest.docPref);
        benchmark::DoNotOptimize(next + found);
    }
}
BENCHMARK(BM_Numbering)->Unit(benchmark::kMicrosecond);

void BM_NumberingBare(benchmark::State& state)
{
    Files& f = files();
    sqlite3* h = f.trn->handle();
    // Three queries prepared once, outside the loop: the newest bill by date and then by SPId, the
    // largest number of a prefix matched without regard to case or outer spaces, and the bill
    // holding a given prefix and number.
    sqlite3_stmt* newest = Prepare(h, QStringLiteral("SELECT DocPref, NatRmvId FROM SP WHERE NewId = 1 AND OldId = 1 AND DocId = 170 "
                                                     "ORDER BY DocDate DESC, SPId DESC LIMIT 1"));
    sqlite3_stmt* next = Prepare(h, QStringLiteral("SELECT MAX(DocNo) FROM SP WHERE NewId = 1 AND OldId = 1 AND DocId = 170 AND "
                                                   "upper(trim(DocPref)) = upper(trim(?))"));
    sqlite3_stmt* find = Prepare(h, QStringLiteral("SELECT SPId FROM SP WHERE NewId = 1 AND OldId = 1 AND DocId = 170 AND "
                                                   "upper(trim(DocPref)) = upper(trim(?)) AND DocNo = ? ORDER BY SPId"));
    std::mt19937 rng(5);
    for (auto _ : state) {
        const QByteArray pre = prefix(static_cast<int>(rng() % kPrefixes));
        long long sum = 0;
        // The byte count here and the other results are summed only as a sink for DoNotOptimize.
        if (sqlite3_step(newest) == SQLITE_ROW) sum += sqlite3_column_bytes(newest, 0);
        sqlite3_reset(newest);
        sqlite3_bind_text(next, 1, pre.constData(), -1, SQLITE_STATIC);
        // MAX over no rows still gives one row holding NULL, read as 0, so a prefix with no bills
        // gives 1; a prefix whose largest number is 4,987 gives 4,988.
        if (sqlite3_step(next) == SQLITE_ROW) sum += sqlite3_column_int64(next, 0) + 1;
        sqlite3_reset(next);
        sqlite3_bind_text(find, 1, pre.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(find, 2, 1 + static_cast<long long>(rng() % 4000));
        if (sqlite3_step(find) == SQLITE_ROW) sum += sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
        benchmark::DoNotOptimize(sum);
    }
    for (sqlite3_stmt* st : {newest, next, find}) sqlite3_finalize(st);
}
BENCHMARK(BM_NumberingBare)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds the read against the bare join with 3.0, and the numbering against the bare queries
    // with 1.5.
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_ShowBillRead", "BM_ShowBillBareJoin", 3.0);
        r.PrintRatio("BM_Numbering", "BM_NumberingBare", 1.5);
    });
}
