// Text bills and product searches on large books: the 8 x 6 lines of a
// 2,000-line bill in a year file of 1,000,000 lines (read and laid out),
// against one bare joined query giving the same values; and the "*AB" code
// search over 100,000 products against its bare query. Each pair is printed
// with its ratio at the end.
#include "billing/ProductSearch.h"
#include "billing/TextBill.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kProducts = 100000;
constexpr int kLines = 1000000;
constexpr int kBillLines = 2000;
// The first document takes kBillLines lines and every later one kLinesPerDoc. That gives 998,000 /
// 4 = 249,500 more documents, 249,501 headers in all.
constexpr int kLinesPerDoc = 4;

sqlite3_stmt* prepare(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    return st;
}

// sqlite3_reset rewinds the statement but keeps its bindings, so the generator loops rebind only
// what changes before the next step.
void step(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

void makeMasters(db::Connection& cn)
{
    sqlite3* h = cn.handle();
    std::mt19937 rng(7);
    // The 36 characters match the distribution's range 0..35. code[9] is zero-filled, so its ninth
    // byte ends the string. An 8-character code holds "AB" at one of 7 places with 1/1296 odds
    // each, so about 540 of the 100,000 products match the search.
    const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    cn.BeginTrans();
    sqlite3_stmt* prd = prepare(h, "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, ?)");
    for (int p = 1; p <= kProducts; ++p) {
        char code[9] = {};
        for (int i = 0; i < 8; ++i) code[i] = chars[std::uniform_int_distribution<int>(0, 35)(rng)];
        const QByteArray name = QStringLiteral("Product %1 of the long range of fasteners and fittings").arg(p).toUtf8();
        sqlite3_bind_int(prd, 1, p);
        sqlite3_bind_text(prd, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(prd, 3, code, -1, SQLITE_TRANSIENT);
        // p % 10 + 1 gives 1..10, the ten UnitMst rows made below. makeYear uses the same formula,
        // so each line carries its product's unit.
        sqlite3_bind_int(prd, 4, p % 10 + 1);
        step(prd);
    }
    sqlite3_finalize(prd);
    for (int u = 1; u <= 10; ++u)
        cn.Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (?, ?, ?)"), {u, QStringLiteral("Unit %1").arg(u), QStringLiteral("U%1").arg(u)});
    // Account 41 is the party (Act1Id and CNTId) on every sale header.
    cn.Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (41, 1, 1, 'Ravi Traders', 4)"));
    cn.CommitTrans();
    // Statistics are gathered after the commit, so the searches are planned with them.
    cn.Execute(QStringLiteral("ANALYZE"));
}

void makeYear(db::Connection& cn)
{
    sqlite3* h = cn.handle();
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    cn.BeginTrans();
    sqlite3_stmt* head = prepare(h, "INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, CNTId, DiscVal, STaxVal) "
                                    "VALUES (?, 1, 1, 7, 'INV/', ?, '2024-06-01', 41, 41, 0, 0)");
    sqlite3_stmt* line = prepare(h, "INSERT INTO SPDet (SPId, SrNo, PrdId, UnitId, Qty, Rate, Disc1Val) VALUES (?, ?, ?, ?, ?, ?, 0)");
    int written = 0, doc = 0;
    while (written < kLines) {
        ++doc;
        sqlite3_bind_int(head, 1, doc);
        sqlite3_bind_int(head, 2, doc);
        step(head);
        // Document 1 is the bill the benchmarks read: 2,000 lines under SPId 1.
        const int n = doc == 1 ? kBillLines : kLinesPerDoc;
        // The written < kLines test also stops the inner loop, so the year ends at exactly
        // 1,000,000 lines even inside a document.
        for (int l = 1; l <= n && written < kLines; ++l, ++written) {
            const int prd = pick(1, kProducts);
            sqlite3_bind_int(line, 1, doc);
            sqlite3_bind_int(line, 2, l);
            sqlite3_bind_int(line, 3, prd);
            sqlite3_bind_int(line, 4, prd % 10 + 1);
            // Quantities run in quarters from 0.25 to 100, and rates in cents from 1.00 to
            // 1000.00.
            sqlite3_bind_double(line, 5, pick(1, 400) / 4.0);
            sqlite3_bind_double(line, 6, pick(100, 100000) / 100.0);
            step(line);
        }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    cn.CommitTrans();
    cn.Execute(QStringLiteral("ANALYZE"));
}

struct Books {
    QTemporaryDir dir;
    db::ConnPtr mst, trn;
    // Both files are generated once, and only then are the shared work context's company ids and
    // names set.
    Books()
    {
        mst = db::OpenDatabase(dir.path() + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
        trn = db::OpenDatabase(dir.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
        makeMasters(*mst);
        makeYear(*trn);
        WorkContext& c = Ctx();
        c.NewId = 1;
        c.OldId = 1;
        c.strCompName = QStringLiteral("Ram's Traders");
        c.strCompCity = QStringLiteral("Pune");
    }
};

Books& books()
{
    // The first call builds the books, before any timed loop.
    static std::unique_ptr<Books> b = std::make_unique<Books>();
    return *b;
}

void BM_Bill8x6Lines(benchmark::State& state)
{
    Books& b = books();
    for (auto _ : state) {
        // Reading and layout both sit inside the timed loop, since the pair is compared with a
        // query that does both jobs at once.
        const std::optional<billtext::BillDoc> doc = billtext::ReadBill(*b.trn, *b.mst, 1);
        const QStringList lines = billtext::EightBySixLines(*doc, 7, {2, 1}, billtext::kInvLayoutA);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_Bill8x6Lines)->Unit(benchmark::kMillisecond);

// The bill's lines with their product and unit names in one query over both files.
void BM_BareBillQuery(benchmark::State& state)
{
    Books& b = books();
    sqlite3* h = nullptr;
    // A separate read-only handle on the year file attaches the masters as m, so that one
    // statement joins lines to product and unit names across both files.
    sqlite3_open_v2(b.trn->path().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray attach = QStringLiteral("ATTACH DATABASE '%1' AS m").arg(b.mst->path()).toUtf8();
    sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr);
    // LEFT JOINs keep a line even if its product or unit is missing. The statement is prepared
    // once, outside the timed loop.
    sqlite3_stmt* st = prepare(h, "SELECT d.SrNo, p.PrdName, u.UnitSName, d.Qty, d.Rate, d.Disc1Val FROM SPDet d "
                                  "LEFT JOIN m.PrdMst p ON p.PrdId = d.PrdId LEFT JOIN m.UnitMst u ON u.UnitId = d.UnitId "
                                  "WHERE d.SPId = ? ORDER BY d.SPDetId");
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        double total = 0;
        size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reading the name lengths and text makes SQLite produce the strings. The total takes
            // qty × rate − discount per line, so every numeric column is read too.
            chars += static_cast<size_t>(sqlite3_column_bytes(st, 1)) + static_cast<size_t>(sqlite3_column_bytes(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            total += sqlite3_column_double(st, 3) * sqlite3_column_double(st, 4) - sqlite3_column_double(st, 5);
        }
        // The statement is reset after its rows, so the next pass runs it again with the same
        // binding.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}
BENCHMARK(BM_BareBillQuery)->Unit(benchmark::kMillisecond);

void BM_SearchContainsAB(benchmark::State& state)
{
    Books& b = books();
    // The pattern is parsed once outside the loop, so only the search is timed.
    const prdsearch::Pattern p = prdsearch::ParsePattern(QStringLiteral("*AB"));
    for (auto _ : state) {
        const std::vector<prdsearch::Found> rows = prdsearch::ByPattern(*b.mst, 1, prdsearch::Column::Code, p);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_SearchContainsAB)->Unit(benchmark::kMillisecond);

void BM_BareSearchQuery(benchmark::State& state)
{
    Books& b = books();
    // upper(trim(PrdCode)) with instr finds "AB" anywhere in the code, ignoring case and
    // surrounding spaces. Ordering by code and then id fixes the row order for ties.
    sqlite3_stmt* st = prepare(b.mst->handle(), "SELECT PrdCode, PrdName, PrdId FROM PrdMst WHERE NewId = 1 "
                                                "AND instr(upper(trim(PrdCode)), 'AB') > 0 ORDER BY PrdCode, PrdId");
    for (auto _ : state) {
        size_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            // This counts the rows read while touching the id column.
            n += static_cast<size_t>(sqlite3_column_int64(st, 2) > 0);
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_BareSearchQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        // Limits: the bill may take 3 times its bare query and the search 1.5 times its own.
        r.PrintRatio("BM_Bill8x6Lines", "BM_BareBillQuery", 3.0);
        r.PrintRatio("BM_SearchContainsAB", "BM_BareSearchQuery", 1.5);
    });
}
