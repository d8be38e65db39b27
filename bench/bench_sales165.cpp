// Placing one product by code on a line of a 200-line sales invoice, in a
// year of 1,000,000 stock lines and 20,000 products with their tax rows and
// rates: the product and its line (look-ups), the party's rate, the bill's
// five tax rates from line 1's product with the calculations between them,
// then the quantity against the closing stock (GetStkQty) and its
// calculation. Against it, in the same run, the bare SQL that work stands
// for on prepared statements of connections opened once, and the bill's
// sums over a plain array. The ratio is printed at the end.
#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "sales/Sales165Bill.h"
#include "Ratios.h"
#include "stock_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

// Twenty thousand products with a million stock lines; the bill has 200 lines.
constexpr int kProducts = 20000;
constexpr int kLines = 1000000;
constexpr int kBillLines = 200;
constexpr int kRow = 100;   // the line the product is placed on
// Party rows are written only for every tenth product, so about one placement in ten finds a rate
// for this party.
constexpr long kParty = 41;
// The bill date falls after the 2024-09-01 general rate, so the general look-up picks that later
// row.
const QDate kBillDate(2024, 10, 15);

using benchdata::Prepare;

// Pads to five digits, so 7 gives "P00007" and 20000 gives "P20000". The same function builds both
// the stored codes and the looked-up codes, so they match.
QString code(int prd) { return QStringLiteral("P%1").arg(prd, 5, 10, QLatin1Char('0')); }

void makeMasters(db::Connection& mst)
{
    sqlite3* h = mst.handle();
    mst.BeginTrans();
    mst.Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Number', 'Nos'), (2, 'Kilogram', 'Kg'), "
                               "(3, 'Litre', 'Ltr')"));
    sqlite3_stmt* prd = Prepare(h, QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, ?)"));
    sqlite3_stmt* rate = Prepare(h, QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, SalRate) VALUES (1, ?, ?, ?, ?, ?)"));
    sqlite3_stmt* tax = Prepare(h, QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate) VALUES (1, ?, ?, ?, ?)"));
    const QByteArray first = benchdata::kYearFirst.toString(Qt::ISODate).toLatin1();
    const QByteArray later = QDate(2024, 9, 1).toString(Qt::ISODate).toLatin1();
    // Fixed seeds give the same masters on every run.
    std::mt19937 rng(5);
    for (int p = 1; p <= kProducts; ++p) {
        const QByteArray name = QStringLiteral("Product %1").arg(p, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray c = code(p).toUtf8();
        sqlite3_bind_int(prd, 1, p);
        // The name and the code are rebuilt for each product, so they are bound TRANSIENT. The
        // literals and the two dates outlive every step, so they are bound STATIC.
        sqlite3_bind_text(prd, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(prd, 3, c.constData(), -1, SQLITE_TRANSIENT);
        // Units cycle through 1..3, the three UnitMst rows inserted above.
        sqlite3_bind_int(prd, 4, p % 3 + 1);
        sqlite3_step(prd);
        sqlite3_reset(prd);
        // A general rate changed once in the year; every tenth product a rate of the party.
        for (const QByteArray* d : {&first, &later}) {
            sqlite3_bind_int(rate, 1, p);
            sqlite3_bind_text(rate, 2, "1", -1, SQLITE_STATIC);
            sqlite3_bind_int(rate, 3, 0);
            sqlite3_bind_text(rate, 4, d->constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(rate, 5, 10 + rng() % 500);
            sqlite3_step(rate);
            sqlite3_reset(rate);
        }
        // Products 10, 20, … 20000 get a RateType '2' row for kParty, 2,000 rows in all.
        if (p % 10 == 0) {
            sqlite3_bind_int(rate, 1, p);
            sqlite3_bind_text(rate, 2, "2", -1, SQLITE_STATIC);
            sqlite3_bind_int(rate, 3, kParty);
            sqlite3_bind_text(rate, 4, first.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(rate, 5, 9 + rng() % 500);
            sqlite3_step(rate);
            sqlite3_reset(rate);
        }
        // Six tax rows per product, with rates from 1 to 14. TaxId 4 has no row, and the five ids
        // the bare placement asks for are all present.
        for (int t : {1, 2, 3, 5, 6, 7}) {
            sqlite3_bind_int(tax, 1, p);
            sqlite3_bind_int(tax, 2, t);
            sqlite3_bind_text(tax, 3, first.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(tax, 4, 1 + rng() % 14);
            sqlite3_step(tax);
            sqlite3_reset(tax);
        }
    }
    sqlite3_finalize(prd);
    sqlite3_finalize(rate);
    sqlite3_finalize(tax);
    mst.CommitTrans();
    // ANALYZE after the commit, so the look-ups are planned with statistics.
    mst.Execute(QStringLiteral("ANALYZE"));
}

// Owns the temporary directory, so both files live as long as this object, and points the global
// work context at the two connections, ids 1/1 and the year's dates.
struct Files {
    QTemporaryDir dir;
    db::ConnPtr mst, trn;
    Files()
    {
        mst = db::OpenDatabase(dir.path() + QStringLiteral("/M1.sdb"), db::DbKind::Masters);
        trn = db::OpenDatabase(dir.path() + QStringLiteral("/T1_1.sdb"), db::DbKind::Year);
        makeMasters(*mst);
        benchdata::GenerateStockYear(*trn, kProducts, kLines);
        // Enough stock that every quantity passes the stock control.
        trn->Execute(QStringLiteral("UPDATE OpStk SET Qty = Qty + 100000"));
        WorkContext& c = Ctx();
        c.NewId = 1;
        c.OldId = 1;
        c.OldFrDt = benchdata::kYearFirst;
        c.OldToDt = benchdata::kYearLast;
        c.cnMst2 = mst;
        c.cnTrn = trn;
        c.strMstDb = dir.path() + QStringLiteral("/M1.sdb");
    }
};

Files& files()
{
    // Built on the first call and shared by both benchmarks.
    static std::unique_ptr<Files> f = std::make_unique<Files>();
    return *f;
}

// A 200-line bill on plain tables, as the window holds it.
struct Bill {
    // Rows 1..200 hold the bill's lines. Row 201 gets only a serial number.
    sales::TextCells cells{sales::fg165::kCols, kBillLines + 2};
    sales::TextBoxes boxes;
    sales::Sales165Bill bill{cells, boxes};
    Bill()
    {
        using namespace sales::fg165;
        Files& f = files();
        bill.Attach(f.mst.get(), f.trn.get(), 1, 1, Ctx().strMstDb);
        bill.opt.intNegStock = 1;
        bill.hdr.date = kBillDate;
        bill.hdr.lngPartyId = bill.hdr.partyTag = kParty;
        // Calculation state is cleared before the lines are filled, and CalcBillTotals runs after
        // them, so the totals cover all 200 lines.
        bill.ClearCalcState();
        std::mt19937 rng(3);
        for (int r = 1; r <= kBillLines; ++r) {
            const int prd = 1 + static_cast<int>(rng() % kProducts);
            // Quantity runs from 1 to 20 and rate from 10 to 509. With an excise rate of 10, qty 4
            // at rate 250 gives 1000 assessable and a duty of 100.
            const double qty = 1 + rng() % 20, rate = 10 + rng() % 500;
            cells.SetTextMatrix(r, kSr, QString::number(r));
            cells.SetTextMatrix(r, kPrdId, QString::number(prd));
            cells.SetTextMatrix(r, kQty, QString::number(qty));
            cells.SetTextMatrix(r, kRate, FormatAmt(rate));
            cells.SetTextMatrix(r, kAssVal, FormatAmt(qty * rate));
            cells.SetTextMatrix(r, kExRate, FormatAmt(10));
            cells.SetTextMatrix(r, kDuty, FormatAmt(qty * rate / 10));
            cells.SetTextMatrix(r, kAmount, FormatAmt(qty * rate));
        }
        cells.SetTextMatrix(kBillLines + 1, kSr, QString::number(kBillLines + 1));
        bill.CalcBillTotals();
    }
};

void BM_PlaceProductByCode(benchmark::State& state)
{
    // The bill is built once, outside the loop; each iteration overwrites the same row kRow.
    Bill b;
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int prd = 1 + static_cast<int>(rng() % kProducts);
        // Set to -1 before each placement, so every iteration starts from the same value.
        b.bill.intEditedFld = -1;
        // The product is placed first and then the quantity 3 is entered. Stock was raised by
        // 100000, so a refusal of either one ends the run as an error.
        const bool placed = b.bill.SetGridProductByCode(kRow, code(prd));
        const bool qty = b.bill.SetGridQty(kRow, QStringLiteral("3"));
        if (!placed || !qty) state.SkipWithError("a product was refused");
        // Reading LblNet keeps the recalculated totals observed.
        benchmark::DoNotOptimize(b.boxes.Text(QStringLiteral("LblNet")));
    }
}
BENCHMARK(BM_PlaceProductByCode)->Unit(benchmark::kMicrosecond);

// The statements the placement stands for, prepared once on connections opened once.
struct Bare {
    sqlite3_stmt* byCode;
    sqlite3_stmt* line;
    sqlite3_stmt* partyRate;
    sqlite3_stmt* generalRate;
    sqlite3_stmt* tax;
    sqlite3_stmt* open;
    sqlite3_stmt* in;
    sqlite3_stmt* out;
    // 600 figures, three per bill line, filled with i % 97 and summed on every placement.
    std::array<double, 3 * kBillLines> figures{};
    int firstLine = 1;

    Bare()
    {
        sqlite3* m = files().mst->handle();
        sqlite3* t = files().trn->handle();
        // The code match ignores case and surrounding spaces on both sides.
        byCode = Prepare(m, QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = 1 AND upper(trim(PrdCode)) = upper(trim(?))"));
        line = Prepare(m, QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdUnit1Id, UnitMst.UnitSName FROM PrdMst "
                                         "LEFT JOIN UnitMst ON UnitMst.UnitId = PrdMst.PrdUnit1Id WHERE PrdMst.PrdId = ?"));
        // The latest party rate dated on or before the bill date; if several share that date, the
        // highest PrtyWRateId wins.
        partyRate = Prepare(m, QStringLiteral("SELECT SalRate FROM PrtyWRate WHERE RateType = '2' AND PrdId = ? AND ActId = ? AND "
                                              "NewId = 1 AND RateDate <= ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"));
        generalRate = Prepare(m, QStringLiteral("SELECT SalRate FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? AND NewId = 1 AND "
                                                "RateDate <= ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"));
        tax = Prepare(m, QStringLiteral("SELECT PrdTaxRate, PrdTaxVal FROM PrdTax WHERE NewId = 1 AND PrdId = ? AND TaxId = ? AND "
                                        "PrdTaxDate <= ? ORDER BY PrdTaxDate DESC, PrdTaxId LIMIT 1"));
        open = Prepare(t, QStringLiteral("SELECT SUM(Qty) FROM OpStk WHERE PrdId = ? AND NewId = 1 AND OldId = 1"));
        // The in and out sums share this SQL, with the document id list spliced in at %1 and the
        // upper date bound on each call.
        const QString mv = QStringLiteral(
            "SELECT SUM(SF2.Qty) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF2.PrdId = ? AND SF1.DocDate >= '2024-04-01' "
            "AND SF1.DocDate <= ? AND SF1.DocId IN (%1) AND SF1.NewId = 1 AND SF1.OldId = 1");
        in = Prepare(t, mv.arg(DocIdListText(StockInDocIds())));
        out = Prepare(t, mv.arg(DocIdListText(StockOutDocIds())));
        for (size_t i = 0; i < figures.size(); ++i) figures[i] = static_cast<double>(i % 97);
    }
    ~Bare()
    {
        for (sqlite3_stmt* st : {byCode, line, partyRate, generalRate, tax, open, in, out}) sqlite3_finalize(st);
    }
    // Returns the first column of the first row, or 0 when no row comes back. A SUM over no rows
    // is NULL, which sqlite3_column_double reads as 0.
    static double one(sqlite3_stmt* st)
    {
        double v = 0;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_double(st, 0);
        sqlite3_reset(st);
        return v;
    }
    // A code that matches nothing gives prd 0, and the look-ups that follow then find no rows.
    double place(const QByteArray& c, const QByteArray& date)
    {
        sqlite3_bind_text(byCode, 1, c.constData(), -1, SQLITE_STATIC);
        const int prd = static_cast<int>(one(byCode));
        sqlite3_bind_int(line, 1, prd);
        double sum = 0;
        // Only the name's length is added, which is enough to make the row be read.
        if (sqlite3_step(line) == SQLITE_ROW) sum += sqlite3_column_bytes(line, 1);
        sqlite3_reset(line);
        sqlite3_bind_int(partyRate, 1, prd);
        sqlite3_bind_int(partyRate, 2, kParty);
        sqlite3_bind_text(partyRate, 3, date.constData(), -1, SQLITE_STATIC);
        // The party rate is tried first. A 0, whether no row or a stored 0, falls back to the
        // general rate, e.g. product 7 has no party row and takes its 2024-09-01 general rate.
        double rate = one(partyRate);
        if (rate == 0) {
            sqlite3_bind_int(generalRate, 1, prd);
            sqlite3_bind_text(generalRate, 2, date.constData(), -1, SQLITE_STATIC);
            rate = one(generalRate);
        }
        sum += rate;
        // The bill's rates come from line 1's product.
        for (int t : {1, 7, 6, 2, 5}) {
            sqlite3_bind_int(tax, 1, firstLine);
            sqlite3_bind_int(tax, 2, t);
            sqlite3_bind_text(tax, 3, date.constData(), -1, SQLITE_STATIC);
            sum += one(tax);
        }
        // open takes only the product; in and out also take the bill date as their upper bound.
        for (sqlite3_stmt* st : {open, in, out}) {
            sqlite3_bind_int(st, 1, prd);
            if (st != open) sqlite3_bind_text(st, 2, date.constData(), -1, SQLITE_STATIC);
        }
        // Closing stock is opening plus inward minus outward.
        sum += one(open) + one(in) - one(out);
        // The bill's sums: gross, extra column and excise over its lines.
        for (size_t i = 0; i < figures.size(); ++i) sum += figures[i];
        return sum;
    }
};

void BM_BareSqlOfThePlacement(benchmark::State& state)
{
    Bare bare;
    bare.firstLine = 1 + static_cast<int>(std::mt19937(3)() % kProducts);   // as the bill's line 1
    // Seed 7, as in BM_PlaceProductByCode, so both benchmarks place the same sequence of product
    // codes.
    std::mt19937 rng(7);
    const QByteArray date = kBillDate.toString(Qt::ISODate).toLatin1();
    for (auto _ : state) {
        const QByteArray c = code(1 + static_cast<int>(rng() % kProducts)).toLatin1();
        benchmark::DoNotOptimize(bare.place(c, date));
    }
}
BENCHMARK(BM_BareSqlOfThePlacement)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs. The placement is then compared with
    // its bare SQL, with an aim of 2.0.
    QCoreApplication app(argc, argv);
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.PrintRatio("BM_PlaceProductByCode", "BM_BareSqlOfThePlacement", 2.0);
    });
}
