// The reverse tax calculation and the pending delivery challans on the
// excise benchmark's year of 100,000 sales invoices (2,000 products in 20
// groups under 4 main groups, tax definitions at every level), with 20,000
// delivery challans (10 and 89) of which half are billed (7 or 87):
// ReverseTaxCalc of the whole year against one bare query giving the same
// rows, and FillPendingDC of the whole year against the bare query of the
// challans no bill names. Each engine writes its run; the bare queries only
// read. The tax registers' lines (BuildTaxLines) of the year's sales
// against the bare read of those lines. The ratios are printed at the end.
#include "books/RegisterBuild.h"
#include "books/ReportRun.h"
#include "excise/TaxRegister.h"
#include "excise/TradeReports.h"
#include "excise_data.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const ExciseData kData;
constexpr int kChallans = 20000;

// Groups, main groups and tax definitions of the masters; challans and the
// bills made from half of them in the year file.
void AddTaxAndChallans(db::Connection& mst, db::Connection& trn)
{
    using namespace excise_data;
    std::mt19937 rng(kData.seed + 1);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int days = static_cast<int>(kData.first.daysTo(kData.last));
    auto date = [&](int day) { return kData.first.addDays(day).toString(Qt::ISODate).toLatin1(); };

    mst.BeginTrans();
    for (int m = 1; m <= 4; ++m)
        mst.Execute(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewId, PrdGrpMnName) VALUES (?, 1, ?)"), {m, QStringLiteral("Main %1").arg(m)});
    for (int g = 1; g <= 20; ++g)
        mst.Execute(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId) VALUES (?, 1, ?, ?)"),
                    {g, QStringLiteral("Group %1").arg(g), 1 + g % 4});
    sqlite3_stmt* d = Prepare(mst.handle(), "INSERT INTO PrtyWRate (NewID, PrdId, RateType, RateDate, DefType, TaxType, TaxRate) "
                                            "VALUES (1, ?, '1', ?, ?, ?, ?)");
    auto def = [&](int id, const char* level, int day, int type, double rate) {
        sqlite3_bind_int(d, 1, id);
        Text(d, 2, date(day));
        Text(d, 3, level);
        Text(d, 4, QByteArray::number(type));
        sqlite3_bind_double(d, 5, rate);
        Step(d);
    };
    // Every third product its own definitions (some dated after the
    // year's start, some of rate 0); every group a few; each main group one.
    for (int p = 1; p <= kData.products; ++p) {
        if (p % 3 != 0) continue;
        def(p, "1", -pick(1, 300), 1, 12.5);
        def(p, "1", -pick(1, 300), 2, pick(0, 3) == 0 ? 0.0 : 4.0);
        if (p % 6 == 0) def(p, "1", pick(1, days), 1, 5);
    }
    for (int g = 1; g <= 20; ++g)
        for (int i = 0; i < 5; ++i) def(g, "2", i == 4 ? 30 : -pick(1, 500), 1 + i % 4, g % 5 == 0 ? 0.0 : 4.0 + i);
    for (int m = 1; m <= 3; ++m) def(m, "3", -400, 3, 2);   // main group 4 has none
    sqlite3_finalize(d);
    mst.CommitTrans();
    mst.Execute(QStringLiteral("ANALYZE"));

    trn.BeginTrans();
    long long spId = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT MAX(SPId) FROM SP"));
        spId = rs[0].toLongLong();
    }
    sqlite3_stmt* sp = Prepare(trn.handle(), "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, DCGRN) "
                                             "VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?)");
    auto doc = [&](int docId, const char* pref, int no, const QByteArray& on, double dcgrn) {
        sqlite3_bind_int64(sp, 1, ++spId);
        sqlite3_bind_int(sp, 2, docId);
        Text(sp, 3, on);
        Text(sp, 4, pref);
        sqlite3_bind_int(sp, 5, no);
        sqlite3_bind_int(sp, 6, 31 + pick(0, kData.parties - 1));
        sqlite3_bind_double(sp, 7, dcgrn);
        Step(sp);
        return spId;
    };
    for (int i = 1; i <= kChallans; ++i) {
        const int day = static_cast<int>(static_cast<long long>(i - 1) * days / kChallans);
        const long long challan = doc(i % 2 ? 89 : 10, i % 2 ? "DC/" : "D/", i, date(day), 0);
        if (i % 2 == 0) doc(i % 4 ? 87 : 7, "B/", i, date(std::min(days, day + pick(0, 20))), static_cast<double>(challan));
        else if (i % 50 == 1) doc(165, "S/", 900000 + i, date(day), static_cast<double>(challan));   // a bill of another id
    }
    sqlite3_finalize(sp);
    trn.CommitTrans();
    trn.Execute(QStringLiteral("ANALYZE"));
}

struct Files : ExciseYearFiles {
    Files() : ExciseYearFiles(kData, AddTaxAndChallans) {}
};

Files& files()
{
    static std::unique_ptr<Files> f = std::make_unique<Files>();
    return *f;
}

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// The rows of a run, "product type rate group" a line, by product.
QString runRows(db::Connection& work, const char* sql, long long run)
{
    QString out;
    db::Recordset rs = work.Query(QString::fromLatin1(sql), {run});
    while (rs.next()) {
        for (int i = 0; i < rs.FieldCount(); ++i) out += rs[i].toString() + QLatin1Char(' ');
        out += QLatin1Char('\n');
    }
    return out;
}

// One read of the year file with the masters attached.
struct Attached {
    db::Connection cn;
    explicit Attached(Files& f) : cn(f.trn->path()) { cn.Execute(QStringLiteral("ATTACH DATABASE ? AS m"), {f.mst->path()}); }
};

const char kBareTax[] =
    "WITH p AS (SELECT DISTINCT d.PrdId FROM SP s JOIN SPDet d ON s.SPId = d.SPId WHERE s.NewId = 1 AND s.OldId = 1 "
    "AND s.DocDate >= ?1 AND s.DocDate < ?2), "
    "g AS (SELECT p.PrdId, COALESCE(pm.PrdGrpId, 0) AS Grp, COALESCE(gm.PrdGrpMnId, 0) AS Mn FROM p "
    "LEFT JOIN m.PrdMst pm ON pm.PrdId = p.PrdId LEFT JOIN m.PrdGrpMst gm ON gm.PrdGrpId = pm.PrdGrpId), "
    "best AS (SELECT DefType, PrdId, TaxType, TaxRate, ROW_NUMBER() OVER (PARTITION BY DefType, PrdId ORDER BY RateDate DESC, "
    "PrtyWRateId DESC) AS rn FROM m.PrtyWRate WHERE NewID = 1 AND RateDate < ?3 AND TaxRate > 0 AND DefType IN ('1', '2', '3')) "
    "SELECT g.PrdId, COALESCE(b1.TaxType, b2.TaxType, b3.TaxType, ''), COALESCE(b1.TaxRate, b2.TaxRate, b3.TaxRate, 0.0), g.Grp FROM g "
    "LEFT JOIN best b1 ON b1.rn = 1 AND b1.DefType = '1' AND b1.PrdId = g.PrdId "
    "LEFT JOIN best b2 ON b2.rn = 1 AND b2.DefType = '2' AND b2.PrdId = g.Grp "
    "LEFT JOIN best b3 ON b3.rn = 1 AND b3.DefType = '3' AND b3.PrdId = g.Mn ORDER BY g.PrdId";

db::Params taxParams() { return {iso(kData.first), iso(kData.last.addDays(1)), iso(kData.first.addDays(1))}; }

const char kBarePending[] =
    "SELECT c.SPId FROM SP c WHERE c.DocId IN (89, 10) AND c.NewId = 1 AND c.OldId = 1 AND c.DocDate >= ? AND c.DocDate < ? "
    "AND NOT EXISTS (SELECT 1 FROM SP b WHERE b.DCGRN = c.SPId AND b.DocId IN (87, 7)) ORDER BY c.SPId";

// The engines give the bare queries' rows (checked once, before timing).
void CheckSameRows()
{
    Files& f = files();
    Attached a(f);
    books::ReportRun taxRun(f.work, QStringLiteral("TempTax"), QStringLiteral("TempId"));
    const excise::ReverseTax r = excise::ReverseTaxCalc(taxRun, *f.trn, *f.mst, kData.first, kData.last, 1, 1, {});
    QString bare;
    {
        db::Recordset rs = a.cn.Query(QString::fromLatin1(kBareTax), taxParams());
        while (rs.next()) bare += rs[0].toString() + ' ' + rs[1].toString() + ' ' + rs[2].toString() + ' ' + rs[3].toString() + " \n";
    }
    const QString mine = runRows(*f.work, "SELECT PrdId, TaxType, TaxRate, PrdGrpId FROM TempTax WHERE TempId = ? ORDER BY PrdId", r.run);
    books::ReportRun dcRun(f.work, QStringLiteral("SPTmp"), QStringLiteral("TmpId"));
    const excise::PendingChallans p = excise::FillPendingDC(dcRun, *f.trn, kData.first, kData.last, 1, 1);
    QString barePending;
    {
        db::Recordset rs = a.cn.Query(QString::fromLatin1(kBarePending), {iso(kData.first), iso(kData.last.addDays(1))});
        while (rs.next()) barePending += rs[0].toString() + " \n";
    }
    const QString minePending = runRows(*f.work, "SELECT SpTmpId FROM SPTmp WHERE TmpId = ? ORDER BY SpTmpId", p.run);
    std::printf("reverse calculation: %d products, %d with a definition; pending challans: %d of %d\n", r.products, r.found, p.pending,
                p.challans);
    if (mine != bare || minePending != barePending || r.products != kData.products || p.challans != kChallans) {
        std::fprintf(stderr, "The engines' rows differ from the bare queries'.\n");
        std::exit(1);
    }
}

void BM_ReverseTaxCalc(benchmark::State& state)
{
    Files& f = files();
    books::ReportRun run(f.work, QStringLiteral("TempTax"), QStringLiteral("TempId"));
    for (auto _ : state)
        benchmark::DoNotOptimize(excise::ReverseTaxCalc(run, *f.trn, *f.mst, kData.first, kData.last, 1, 1, [](int) { return true; }));
}
BENCHMARK(BM_ReverseTaxCalc)->Unit(benchmark::kMillisecond);

void BM_BareReverseTax(benchmark::State& state)
{
    Attached a(files());
    for (auto _ : state) {
        int rows = 0;
        db::Recordset rs = a.cn.Query(QString::fromLatin1(kBareTax), taxParams());
        while (rs.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BareReverseTax)->Unit(benchmark::kMillisecond);

// The tax registers' lines: each sales line's share of what its bill
// charged, written as a run, against the bare read of the same lines with
// their bills' excise rows.
const char kBareTaxLines[] =
    "SELECT SPDet.SPId, SPDet.SPDetId, SPDet.Qty * SPDet.Rate, SPDet.ExVal, SPDet.EduVal, SP.STaxVal, SP.ExcVal, SP.ETVal, "
    "(SELECT SUM(AssVal) FROM EX1 WHERE EX1.ExTrnId = SP.SPId AND EX1.ExDocId = 165) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
    "WHERE SP.NewId = 1 AND SP.OldId = 1 AND SP.DocDate >= ? AND SP.DocDate <= ? AND SP.DocId IN (165, 161) "
    "ORDER BY SPDet.SPId, SPDet.SrNo, SPDet.SPDetId";

void BM_BuildTaxLines(benchmark::State& state)
{
    Files& f = files();
    books::ReportRun run(f.work, QStringLiteral("TaxLine"), QStringLiteral("TaxRunId"));
    for (auto _ : state)
        benchmark::DoNotOptimize(excise::BuildTaxLines(run, *f.trn, QStringLiteral("165,161"), kData.first, kData.last, 1, 1));
}
BENCHMARK(BM_BuildTaxLines)->Unit(benchmark::kMillisecond);

void BM_BareTaxLines(benchmark::State& state)
{
    Attached a(files());
    for (auto _ : state) {
        int rows = 0;
        db::Recordset rs = a.cn.Query(QString::fromLatin1(kBareTaxLines), {iso(kData.first), iso(kData.last)});
        while (rs.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BareTaxLines)->Unit(benchmark::kMillisecond);

void BM_FillPendingDC(benchmark::State& state)
{
    Files& f = files();
    books::ReportRun run(f.work, QStringLiteral("SPTmp"), QStringLiteral("TmpId"));
    for (auto _ : state) benchmark::DoNotOptimize(excise::FillPendingDC(run, *f.trn, kData.first, kData.last, 1, 1));
}
BENCHMARK(BM_FillPendingDC)->Unit(benchmark::kMillisecond);

void BM_BarePendingDC(benchmark::State& state)
{
    Attached a(files());
    for (auto _ : state) {
        int rows = 0;
        db::Recordset rs = a.cn.Query(QString::fromLatin1(kBarePending), {iso(kData.first), iso(kData.last.addDays(1))});
        while (rs.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BarePendingDC)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CheckSameRows();
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_ReverseTaxCalc", "BM_BareReverseTax", 2.0);
        r.PrintRatio("BM_FillPendingDC", "BM_BarePendingDC", 2.0);
        r.PrintRatio("BM_BuildTaxLines", "BM_BareTaxLines", 0);
    });
}
