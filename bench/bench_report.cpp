// Report rendering: a 2,000-page report of 100,000 detail rows written to
// PDF, against reading the same rows with one SQL query. Peak memory is the
// process's resident high-water mark, reset before each run, so runs of
// 500 and 2,000 pages show whether memory grows with the pages.
//
//   build/test/bench/bench_report
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"
#include "shell/WorkContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

QString DataFile(int rows)
{
    const QString path = Dir().filePath(QStringLiteral("W%1.sdb").arg(rows));
    if (QFileInfo::exists(path)) return path;
    db::Connection cn(path);
    cn.ExecuteScript(QStringLiteral("CREATE TABLE ActLedg (SrNo INTEGER PRIMARY KEY, Narr TEXT, DocDate TEXT, Amt REAL);"));
    db::Transaction tx(cn);
    for (int i = 1; i <= rows; ++i)
        cn.Execute(QStringLiteral("INSERT INTO ActLedg VALUES (?, ?, ?, ?)"),
                   {i, QStringLiteral("Narration of line %1").arg(i), QDate(2024, 4, 1).addDays(i % 365), (i % 997) * 1.25});
    tx.Commit();
    return path;
}

void ResetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

double PeakMb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_ReadRows(benchmark::State& state)
{
    const QString path = DataFile(static_cast<int>(state.range(0)));
    ResetPeak();
    for (auto _ : state) {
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
        state.counters["rows"] = static_cast<double>(n);
    }
    state.counters["peak_MB"] = PeakMb();
}

void BM_RenderPdf(benchmark::State& state)
{
    const QString path = DataFile(static_cast<int>(state.range(0)));
    {
        QFile t(Dir().filePath(QStringLiteral("RptBench.rpt")));
        t.open(QIODevice::WriteOnly);
        t.write(kTemplate);
    }
    Ctx().ProgramFolder = Dir().path();
    ResetPeak();
    for (auto _ : state) {
        report::ReportControl cr;
        cr.ReportFileName = Dir().filePath(QStringLiteral("RptBench.rpt"));
        cr.Destination = report::ToFile;
        cr.ExportFolder = Dir().filePath(QStringLiteral("out"));
        QFile::remove(cr.ExportFolder + QStringLiteral("/bench.pdf"));
        cr.PrintFileName = QStringLiteral("bench.pdf");
        cr.DataFiles(0) = path;
        if (cr.PrintReport() != 0) {
            state.SkipWithError(cr.LastError().toStdString().c_str());
            return;
        }
        state.counters["pages"] = cr.LastPageCount();
    }
    state.counters["peak_MB"] = PeakMb();
}

} // namespace

BENCHMARK(BM_ReadRows)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
