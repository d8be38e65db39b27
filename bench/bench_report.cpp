// Report rendering: a 2,000-page report of 100,000 detail rows written to
// PDF, against reading the same rows with one SQL query. Peak memory is the
// process's resident high-water mark, reset before each run, so runs of
// 500 and 2,000 pages show whether memory grows with the pages.
//
// The register: a year file of 250,000 or 1,000,000 voucher lines, a
// selection that keeps 10,000 of them (one document, five weeks), rendered
// to PDF (BM_RegisterPdf), against the bare SQLite query of those rows
// (BM_RegisterQuery) plus rendering 10,000 rows (BM_RenderPdf/10000); its
// peak memory should not grow with the file.
//
//   build/test/bench/bench_report
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fstream>
#include <string>

namespace {

const char* kTemplate = R"(title    Bench
page     A4
margins  10 10 10 10
font     9
table    ActLedg
sort     ActLedg.SrNo
[page header]
row 6
  cell 0 190 center bold "Ledger {page} of {pages}"
[detail]
row 5.3
  cell 0 15 right "{count}"
  cell 18 80 "{ActLedg.Narr}"
  cell 100 25 "{ActLedg.DocDate:dd-MMM-yyyy}"
  cell 128 30 right "{ActLedg.Amt:#########0.00}"
  cell 160 30 right "{sum:ActLedg.Amt:#########0.00}"
[report footer]
row 5.3
  cell 128 62 right bold "{sum:ActLedg.Amt:#########0.00}"
[page footer]
row 5
  cell 0 190 right "{page}"
)";

// A function-local static, so every benchmark in the process shares one temporary directory for
// its data files, templates and PDFs. QTemporaryDir removes the directory, with everything in it,
// when the program exits.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

QString DataFile(int rows)
{
    // The file is named by row count (W100000.sdb for 100,000 rows) and reused if it exists, so
    // each size is generated once per run, before any timing starts.
    const QString path = Dir().filePath(QStringLiteral("W%1.sdb").arg(rows));
    if (QFileInfo::exists(path)) return path;
    db::Connection cn(path);
    cn.ExecuteScript(QStringLiteral("CREATE TABLE ActLedg (SrNo INTEGER PRIMARY KEY, Narr TEXT, DocDate TEXT, Amt REAL);"));
    // All inserts share one transaction. Dates cycle through 365 days from 1 April 2024: row 1
    // falls on 2 April, and rows 365 and 730 fall on 1 April. Amt repeats every 997 rows, so row
    // 1000 gets 3 × 1.25 = 3.75.
    db::Transaction tx(cn);
    for (int i = 1; i <= rows; ++i)
        cn.Execute(QStringLiteral("INSERT INTO ActLedg VALUES (?, ?, ?, ?)"),
                   {i, QStringLiteral("Narration of line %1").arg(i), QDate(2024, 4, 1).addDays(i % 365), (i % 997) * 1.25});
    tx.Commit();
    return path;
}

void ResetPeak()
{
    // On Linux, writing 5 to clear_refs resets the process's resident high-water mark (VmHWM) to
    // its current resident size. If the file cannot be opened, nothing is written and the peak
    // keeps counting from process start.
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

double PeakMb()
{
    // VmHWM is given in kB. For "VmHWM:    204800 kB", substr(6) leaves the spaces and the number,
    // std::stod skips the spaces and stops at " kB", and 204800 / 1024 gives 200 MB. Without that
    // line the result is 0.
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_ReadRows(benchmark::State& state)
{
    const QString path = DataFile(static_cast<int>(state.range(0)));
    // The data file is built before the reset, so generating it does not count towards peak_MB.
    ResetPeak();
    for (auto _ : state) {
        // A fresh connection each iteration puts opening the file inside the timing. DoNotOptimize
        // keeps the string conversions from being dropped.
        db::Connection cn(path);
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SrNo, Narr, DocDate, Amt FROM ActLedg ORDER BY SrNo"));
        double total = 0;
        long long n = 0;
        while (rs.next()) {
            total += rs[3].toDouble();
            benchmark::DoNotOptimize(rs[1].toString());
            benchmark::DoNotOptimize(rs[2].toString());
            ++n;
        }
        benchmark::DoNotOptimize(total);
        // Overwritten each iteration, so it ends as the row count of the last one.
        state.counters["rows"] = static_cast<double>(n);
    }
    // Read once after all iterations, so it is the highest resident size of any of them since the
    // reset.
    state.counters["peak_MB"] = PeakMb();
}

// Renders a template over one data file to PDF in the export folder, once an
// iteration, and counts its pages and the peak memory.
void RunPdf(benchmark::State& state, const char* templateName, const char* templateText, const QString& dataFile,
            const char* pdfName, const QString& selection = {}, const QString& formula1 = {})
{
    {
        // Written fresh on each call. The enclosing braces close the QFile, so the text is on disk
        // before ReportControl reads the template.
        QFile t(Dir().filePath(QString::fromLatin1(templateName)));
        t.open(QIODevice::WriteOnly);
        t.write(templateText);
    }
    // Set before the reset and the loop, so every ReportControl built below sees the temporary
    // directory as its program folder.
    Ctx().ProgramFolder = Dir().path();
    ResetPeak();
    for (auto _ : state) {
        report::ReportControl cr;
        cr.ReportFileName = Dir().filePath(QString::fromLatin1(templateName));
        cr.Destination = report::ToFile;
        cr.ExportFolder = Dir().filePath(QStringLiteral("out"));
        // The old PDF is removed first, so each iteration writes a new file rather than finding
        // the one left by the previous iteration or benchmark.
        QFile::remove(cr.ExportFolder + QLatin1Char('/') + QString::fromLatin1(pdfName));
        cr.PrintFileName = QString::fromLatin1(pdfName);
        // Empty arguments leave the selection and formula at ReportControl's own values; only
        // BM_RegisterPdf passes them.
        if (!selection.isEmpty()) cr.SelectionFormula = selection;
        if (!formula1.isEmpty()) cr.Formulas(1) = formula1;
        cr.DataFiles(0) = dataFile;
        // A nonzero result ends the benchmark with the control's last error as its message, and
        // the early return leaves peak_MB unset.
        if (cr.PrintReport() != 0) {
            state.SkipWithError(cr.LastError().toStdString().c_str());
            return;
        }
        state.counters["pages"] = cr.LastPageCount();
    }
    state.counters["peak_MB"] = PeakMb();
}

void BM_RenderPdf(benchmark::State& state)
{
    // The row count comes from the benchmark argument, so the 10,000, 25,000 and 100,000-row runs
    // each read their own W file.
    RunPdf(state, "RptBench.rpt", kTemplate, DataFile(static_cast<int>(state.range(0))), "bench.pdf");
}

// The template sorts on DocDate then DocNo, which matches the ORDER BY in BM_RegisterQuery.
// {@RptTitle} is filled from the formula BM_RegisterPdf sets as Formulas(1). The last detail cell
// shows Cr for one row in three, because YearFile writes ActEffect '2' where i % 3 is 0.
const char* kRegister = R"(title    Receipt Register
page     A4
margins  10 10 10 10
font     9
formula  RptTitle
table    File1
sort     File1.DocDate, File1.DocNo
[page header]
row 6
  cell 0 190 center bold "{@RptTitle}"
[detail]
row 5.3
  cell 0 25 "{File1.DocDate:dd-MMM-yyyy}"
  cell 27 20 right "{File1.DocNo}"
  cell 50 80 "{File1.DocRmk}"
  cell 130 30 right "{File1.DocAmt:#########0.00}"
  cell 160 30 right "{=If {File1.ActEffect} = '1' Then 'Dr' Else 'Cr'}"
[report footer]
row 5.3
  cell 130 30 right bold "{sum:File1.DocAmt:#########0.00}"
[page footer]
row 5
  cell 0 190 right "{page}"
)";

// Ten document ids take turns; dates run through the year. DocId 67 from
// 1 May to 5 June 2024 is 1% of the lines.
const char* const kDocIds[] = {"15", "16", "62", "63", "67", "68", "69", "70", "71", "165"};

// Built through the sqlite3 C API in one transaction. Row i gets DocId kDocIds[i % 10], DocNo i /
// 10 and ActId 100 + i % 500. NewId, OldId and SttsId are fixed at 1, so the selection's
// conditions on those three columns pass on every row.
QString YearFile(int rows)
{
    const QString path = Dir().filePath(QStringLiteral("T%1.sdb").arg(rows));
    if (QFileInfo::exists(path)) return path;
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE File1 (File1Id INTEGER PRIMARY KEY, DocId TEXT, DocNo REAL, NewId INTEGER, OldId INTEGER,"
                 " SttsId TEXT, DocDate TEXT, ActId REAL, ActEffect TEXT, DocAmt REAL, DocRmk TEXT);"
                 " BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO File1 VALUES (?, ?, ?, 1, 1, '1', ?, ?, ?, ?, ?)", -1, &st, nullptr);
    const QDate first(2024, 4, 1);
    for (int i = 1; i <= rows; ++i) {
        // Dates spread evenly over the year, with the product taken in 64 bits. With 1,000,000
        // rows, row 500,000 lands 182 days after 1 April, on 30 September 2024. DocId 67 (i % 10
        // == 4) across the 36 days of the selection gives about 10,000 rows.
        const QByteArray date = first.addDays(static_cast<qint64>(i) * 365 / rows).toString(Qt::ISODate).toLatin1();
        const QByteArray rmk = QStringLiteral("Narration of line %1").arg(i).toLatin1();
        sqlite3_bind_int(st, 1, i);
        // The literals in kDocIds outlive the statement, so SQLITE_STATIC is used. The date and
        // remark buffers die with each loop pass, so SQLITE_TRANSIENT makes SQLite copy them.
        sqlite3_bind_text(st, 2, kDocIds[i % 10], -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, i / 10);
        sqlite3_bind_text(st, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, 100 + i % 500);
        sqlite3_bind_text(st, 6, i % 3 ? "1" : "2", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 7, (i % 997) * 1.25);
        sqlite3_bind_text(st, 8, rmk.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The index is created after the bulk load commits, so the inserts do not maintain it. Its
    // columns put the query's equality filters first and DocDate last, for the range.
    sqlite3_exec(db, "COMMIT; CREATE INDEX ixFile1Date ON File1 (NewId, OldId, DocId, DocDate);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// DocDate is stored as yyyy-MM-dd text, so this inclusive end of 5 June selects the same rows as
// BM_RegisterQuery's DocDate < '2024-06-06'.
const char* kRegisterSelection =
    "{File1.DocDate} >= date( 2024,05,01) and {File1.DocDate} <= date( 2024,06,05) and ({File1.DocId}='67') and {File1.NewId}=1"
    " and {File1.OldId}=1 and {File1.SttsId}='1'";

void BM_RegisterQuery(benchmark::State& state)
{
    const QString path = YearFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opened read-only on each iteration. The WHERE clause mirrors the selection formula, and
        // columns 9 and 10 of SELECT * are DocAmt and DocRmk in File1's column order.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM File1 WHERE NewId = 1 AND OldId = 1 AND DocId = '67' AND DocDate >= '2024-05-01'"
                           " AND DocDate < '2024-06-06' AND SttsId = '1' ORDER BY DocDate, DocNo",
                           -1, &st, nullptr);
        long long n = 0;
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            total += sqlite3_column_double(st, 9);
            benchmark::DoNotOptimize(sqlite3_column_text(st, 10));
            ++n;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
        state.counters["rows"] = static_cast<double>(n);
    }
}

void BM_RegisterPdf(benchmark::State& state)
{
    // The formula text assigns RptTitle, which the template's page header prints.
    RunPdf(state, "RptRcptReg.rpt", kRegister, YearFile(static_cast<int>(state.range(0))), "register.pdf",
           QString::fromLatin1(kRegisterSelection), QStringLiteral("RptTitle= 'Receipt Register'"));
}

} // namespace

// BM_RegisterQuery runs only on the million-line file, while BM_RegisterPdf compares 250,000
// against 1,000,000 lines. Each render size runs once, since one iteration already renders the
// whole report.
BENCHMARK(BM_RegisterQuery)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterPdf)->Arg(250000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRows)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Arg(10000)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when none is set, so the QApplication below can
    // start without a display. It is built before any benchmark runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
