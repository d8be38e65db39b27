// The pending-line picker's product list (PopPrdList) of a base of 50
// products, over three year files of 1,000,000 link lines each (20,000
// bases of 50 lines, and 250,000 consumed lines): one pending quantity a
// product over the three files, with the product's code and name and its
// first line. Against it, in the same run, the bare SQL sums and look-ups
// it stands for on prepared statements of connections opened once. The
// ratio is printed at the end.
#include "billing/LinkPick.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "sales/LinkSteps.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kYears = 3;
constexpr int kBases = 20000;          // a year
constexpr int kBaseLines = 50;         // 20,000 x 50 = 1,000,000 lines
constexpr int kConsumers = 25000;      // a year, 10 lines each
constexpr int kProducts = 5000;
constexpr int kParties = 200;
constexpr long kAgQDef = 3;
constexpr long kParty = 100;           // the target base's party
constexpr long kTarget = 1;            // LnkNew1Id of the target base in every file
const QDate kFirst(2022, 4, 1);

sqlite3_stmt* prepare(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(h, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
}

void run(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

long long trnOf(int oldId, int base) { return oldId * 1000000LL + base; }

// One year file: its bases (the target base of year 1 carried into the
// later years with its lines), and documents consuming lines of bases of
// this and earlier years.
void makeYear(db::Connection& cn, int oldId)
{
    sqlite3* h = cn.handle();
    cn.BeginTrans();
    sqlite3_stmt* head = prepare(h, "INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                                    "VALUES (?, 1, ?, 3, '1', ?, 164, 'DC', ?, ?, ?)");
    sqlite3_stmt* line = prepare(h, "INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* t1 = prepare(h, "INSERT INTO LnkTrn1 (LnkTrn1Id, TrnId, DocType, DocDate) VALUES (?, ?, '1', ?)");
    sqlite3_stmt* t2 = prepare(h, "INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (?, ?, 3, '1', ?)");
    sqlite3_stmt* t3 = prepare(h, "INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, ?, ?, ?)");
    const QDate yearFirst = kFirst.addYears(oldId - 1);
    std::mt19937 rng(static_cast<unsigned>(oldId));
    auto bindDate = [](sqlite3_stmt* st, int i, const QDate& d) {
        const QByteArray t = d.toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, i, t.constData(), -1, SQLITE_TRANSIENT);
    };
    // The target base (carried with its lines into the later years), then the others.
    for (int b = 1; b <= kBases; ++b) {
        const bool target = b == 1;
        const int baseYear = target ? 1 : oldId;
        sqlite3_bind_int(head, 1, b);
        sqlite3_bind_int(head, 2, baseYear);
        sqlite3_bind_int64(head, 3, trnOf(baseYear, b));
        sqlite3_bind_int(head, 4, b);
        bindDate(head, 5, (target ? kFirst : yearFirst).addDays(b % 300));
        sqlite3_bind_int(head, 6, target ? static_cast<int>(kParty) : static_cast<int>(kParty + b % kParties));
        run(head);
        for (int l = 1; l <= kBaseLines; ++l) {
            sqlite3_bind_int(line, 1, b);
            sqlite3_bind_int(line, 2, l);
            sqlite3_bind_int(line, 3, target ? l * 7 : 1 + static_cast<int>(rng() % kProducts));
            sqlite3_bind_double(line, 4, 100);
            sqlite3_bind_double(line, 5, 10 + rng() % 90);
            run(line);
        }
    }
    for (int c = 1; c <= kConsumers; ++c) {
        // The target base is consumed in every year; others at random.
        const bool target = c % 1000 == 1;
        const int base = target ? 1 : 1 + static_cast<int>(rng() % kBases);
        sqlite3_bind_int(t1, 1, c);
        sqlite3_bind_int64(t1, 2, 5000000 + c);
        bindDate(t1, 3, yearFirst.addDays(c % 360));
        run(t1);
        sqlite3_bind_int(t2, 1, c);
        sqlite3_bind_int(t2, 2, c);
        sqlite3_bind_int64(t2, 3, target ? trnOf(1, 1) : trnOf(oldId, base));
        run(t2);
        for (int l = 0; l < 10; ++l) {
            sqlite3_bind_int(t3, 1, c);
            sqlite3_bind_int(t3, 2, c);
            sqlite3_bind_int(t3, 3, target ? (1 + l) * 7 : 1 + static_cast<int>(rng() % kProducts));
            sqlite3_bind_double(t3, 4, 1);
            run(t3);
        }
    }
    for (sqlite3_stmt* st : {head, line, t1, t2, t3}) sqlite3_finalize(st);
    cn.CommitTrans();
    cn.Execute(QStringLiteral("ANALYZE"));
}

struct Files {
    QTemporaryDir dir;
    db::ConnPtr sys, mst;
    std::array<db::ConnPtr, kYears> years;
    Files()
    {
        WorkContext& c = Ctx();
        c.ProgramFolder = dir.path();
        c.strSysDb = c.InFolder(QStringLiteral("KVSYSDB.MDB"));
        sys = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        mst = db::OpenDatabase(c.InFolder(QStringLiteral("M1.sdb")), db::DbKind::Masters);
        mst->BeginTrans();
        for (int p = 1; p <= kProducts; ++p)
            mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, 1)"),
                         {p, QStringLiteral("Product %1").arg(p), QStringLiteral("P%1").arg(p)});
        mst->CommitTrans();
        for (int y = 1; y <= kYears; ++y) {
            const QString name = YearFileName(1, y);
            sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (?, 1, ?, ?, ?)"),
                         {y, kFirst.addYears(y - 1), kFirst.addYears(y).addDays(-1), name});
            years[static_cast<size_t>(y - 1)] = db::OpenDatabase(c.InFolder(name), db::DbKind::Year);
            makeYear(*years[static_cast<size_t>(y - 1)], y);
        }
        c.NewId = 1;
        c.OldId = kYears;
        c.cnSysDb = sys;
        c.cnMst2 = mst;
        c.cnTrn = years.back();
    }
};

Files& files()
{
    static std::unique_ptr<Files> f = std::make_unique<Files>();
    return *f;
}

// PopPrdList as the picker runs it: the company's year files were opened
// by PopListView when the picker was filled; one pending quantity a product.
void BM_PopPrdList(benchmark::State& state)
{
    Files& f = files();
    sales::PendingYears years(1);
    size_t listed = 0;
    for (auto _ : state) {
        const std::vector<billing::PendingLine> lines = billing::PendingLines(*f.years.back(), *f.mst, years, kTarget);
        listed = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    if (listed != kBaseLines) state.SkipWithError("not every product of the base was listed");
}
BENCHMARK(BM_PopPrdList)->Unit(benchmark::kMillisecond);

// The same with the three year files opened first (a picker's first list).
void BM_PopPrdListOpeningTheYears(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        sales::PendingYears years(1);
        benchmark::DoNotOptimize(billing::PendingLines(*f.years.back(), *f.mst, years, kTarget).data());
    }
}
BENCHMARK(BM_PopPrdListOpeningTheYears)->Unit(benchmark::kMillisecond);

struct Bare {
    sqlite3_stmt* products;
    sqlite3_stmt* product;
    sqlite3_stmt* first;
    std::array<sqlite3_stmt*, kYears> bases{}, ordered{}, consumed{};

    Bare()
    {
        Files& f = files();
        sqlite3* cur = f.years.back()->handle();
        products = prepare(cur, "SELECT DISTINCT PrdId FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY PrdId");
        first = prepare(cur, "SELECT LnkNew2Id, Rate, SrNo FROM LnkNew2 WHERE PrdId = ? AND LnkNew1Id = ? ORDER BY SrNo, LnkNew2Id");
        product = prepare(f.mst->handle(), "SELECT PrdCode, PrdName FROM PrdMst WHERE NewId = 1 AND PrdId = ?");
        for (size_t y = 0; y < kYears; ++y) {
            sqlite3* h = f.years[y]->handle();
            bases[y] = prepare(h, "SELECT LnkNew1Id, TrnId, DocDate FROM LnkNew1 WHERE NewId = 1 AND OldId = 1 AND AgQDefId = 3 AND ActId = ? "
                                  "AND DocId = 164 AND DocDate <= ? AND DocPref = 'DC' AND DocNo = 1");
            ordered[y] = prepare(h, "SELECT SUM(Qty) FROM LnkNew2 WHERE LnkNew1Id = ? AND PrdId = ?");
            consumed[y] = prepare(h, "SELECT SUM(LnkTrn3.Qty) FROM LnkTrn1, LnkTrn2, LnkTrn3 WHERE LnkTrn2.LnkTrn1Id = LnkTrn1.LnkTrn1Id "
                                     "AND LnkTrn3.LnkTrn2Id = LnkTrn2.LnkTrn2Id AND LnkTrn2.AgQDefId = 3 AND LnkTrn2.TrnId = ? "
                                     "AND LnkTrn2.DocType = '1' AND LnkTrn1.DocDate >= ? AND LnkTrn3.PrdId = ?");
        }
    }
    double pending(long long prd, const QByteArray& date)
    {
        double ordered1 = 0, taken = 0;
        for (size_t y = 0; y < kYears; ++y) {
            sqlite3_stmt* b = bases[y];
            sqlite3_bind_int64(b, 1, kParty);
            sqlite3_bind_text(b, 2, date.constData(), -1, SQLITE_STATIC);
            while (sqlite3_step(b) == SQLITE_ROW) {
                const long long id = sqlite3_column_int64(b, 0), trn = sqlite3_column_int64(b, 1);
                const QByteArray baseDate(reinterpret_cast<const char*>(sqlite3_column_text(b, 2)));
                if (y == 0) {
                    sqlite3_bind_int64(ordered[y], 1, id);
                    sqlite3_bind_int64(ordered[y], 2, prd);
                    if (sqlite3_step(ordered[y]) == SQLITE_ROW) ordered1 = sqlite3_column_double(ordered[y], 0);
                    sqlite3_reset(ordered[y]);
                }
                sqlite3_stmt* c = consumed[y];
                sqlite3_bind_int64(c, 1, trn);
                sqlite3_bind_text(c, 2, baseDate.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(c, 3, prd);
                if (sqlite3_step(c) == SQLITE_ROW) taken += sqlite3_column_double(c, 0);
                sqlite3_reset(c);
            }
            sqlite3_reset(b);
        }
        return ordered1 - taken;
    }
    size_t list()
    {
        // Bases dated up to the target base's own date (as GetPendQty asks).
        const QByteArray date = kFirst.addDays(1).toString(Qt::ISODate).toLatin1();
        std::vector<long long> prds;
        sqlite3_bind_int64(products, 1, kTarget);
        while (sqlite3_step(products) == SQLITE_ROW) prds.push_back(sqlite3_column_int64(products, 0));
        sqlite3_reset(products);
        size_t listed = 0;
        for (long long p : prds) {
            if (pending(p, date) <= 0) continue;
            sqlite3_bind_int64(product, 1, p);
            sqlite3_step(product);
            benchmark::DoNotOptimize(sqlite3_column_text(product, 1));
            sqlite3_reset(product);
            sqlite3_bind_int64(first, 1, p);
            sqlite3_bind_int64(first, 2, kTarget);
            sqlite3_step(first);
            benchmark::DoNotOptimize(sqlite3_column_double(first, 1));
            sqlite3_reset(first);
            ++listed;
        }
        return listed;
    }
};

void BM_BareSqlOfThePendingList(benchmark::State& state)
{
    Bare bare;
    size_t listed = 0;
    for (auto _ : state) listed = bare.list();
    if (listed != kBaseLines) state.SkipWithError("not every product of the base was listed");
}
BENCHMARK(BM_BareSqlOfThePendingList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_PopPrdList", "BM_BareSqlOfThePendingList", 3.0);
        r.PrintRatio("BM_PopPrdListOpeningTheYears", "BM_BareSqlOfThePendingList");
    });
}
