// Backup of a 1 GB data file: the program's copy (SQLite's online backup
// into a temporary name, then the rename) against a bare
// sqlite3_backup_step(-1) of the same file; the check of the copy
// (PRAGMA integrity_check) is timed apart.
#include "platform/db/Connection.h"
#include "platform/db/DataFiles.h"
#include "Ratios.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <sqlite3.h>

namespace {

// Built once and shared by all three benchmarks. The temporary directory holds both the source and
// the copy, and it removes them when the object is destroyed at program exit.
struct Big {
    QTemporaryDir dir;
    QString path, copy;
    Big()
    {
        path = dir.filePath(QStringLiteral("Big.sdb"));
        copy = dir.filePath(QStringLiteral("Copy.sdb"));
        db::Connection cn(path);
        // The index on Note gives the copy a second b-tree to carry besides the table.
        cn.Execute(QStringLiteral("CREATE TABLE Rows (Id INTEGER PRIMARY KEY, Body BLOB, Note TEXT)"));
        cn.Execute(QStringLiteral("CREATE INDEX ixRowsNote ON Rows (Note)"));
        // 1 GB: 16,384 rows of 64 KB, with a small indexed column.
        cn.BeginTrans();
        // 16,384 rows of 65,536 random bytes come to 1,073,741,824 bytes of body. Note takes i *
        // 7919 % 10007, so the index is not filled in insertion order: i = 2 gives 15838 % 10007 =
        // 5831.
        for (int i = 0; i < 16384; ++i)
            cn.Execute(QStringLiteral("INSERT INTO Rows (Body, Note) VALUES (randomblob(65536), ?)"), {QString::number(i * 7919 % 10007)});
        cn.CommitTrans();
        // If the file is in WAL mode, the TRUNCATE checkpoint moves every row into the main file
        // and empties the log. The file size that QFile reads below then covers the whole data.
        cn.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

Big& big()
{
    // Each benchmark calls big() before its timed loop, so the 1 GB build is never timed.
    static std::unique_ptr<Big> b = std::make_unique<Big>();
    return *b;
}

void BM_ProgramCopy(benchmark::State& state)
{
    Big& b = big();
    for (auto _ : state) {
        // The previous copy is deleted untimed, so each timed pass writes a new file.
        state.PauseTiming();
        db::RemoveDatabaseFile(b.copy);
        state.ResumeTiming();
        const QString tmp = b.copy + QStringLiteral(".tmp");
        db::BackupDatabase(b.path, tmp);
        std::filesystem::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(b.copy).constData());
    }
    // Bytes are iterations times the source size: 3 passes of a 1 GiB file report 3 GiB.
    state.SetBytesProcessed(state.iterations() * QFile(b.path).size());
}
BENCHMARK(BM_ProgramCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareBackupStep(benchmark::State& state)
{
    Big& b = big();
    for (auto _ : state) {
        state.PauseTiming();
        db::RemoveDatabaseFile(b.copy);
        state.ResumeTiming();
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(QFile::encodeName(b.path).constData(), &src, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(QFile::encodeName(b.copy).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup* bk = sqlite3_backup_init(dst, "main", src, "main");
        // A count of -1 copies every page in a single step, with no pause between batches.
        sqlite3_backup_step(bk, -1);
        sqlite3_backup_finish(bk);
        sqlite3_close(dst);
        sqlite3_close(src);
    }
    state.SetBytesProcessed(state.iterations() * QFile(b.path).size());
}
BENCHMARK(BM_BareBackupStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckOfTheCopy(benchmark::State& state)
{
    Big& b = big();
    // The copy is made only when it is missing, for example when this benchmark is run alone by a
    // filter.
    if (!QFile::exists(b.copy)) db::BackupDatabase(b.path, b.copy);
    for (auto _ : state) {
        if (db::IntegrityCheck(b.copy) != QLatin1String("ok")) state.SkipWithError("the copy fails its check");
    }
}
BENCHMARK(BM_CheckOfTheCopy)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The limit of 1.2 allows the program's copy 20% over the bare step: 1,100 ms against 1,000 ms
    // prints 1.10x ok.
    return RunWithRatios(argc, argv, [](const RatioReporter& r) { r.PrintRatio("BM_ProgramCopy", "BM_BareBackupStep", 1.2); });
}
