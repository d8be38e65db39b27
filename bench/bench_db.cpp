// Inserting 100,000 voucher headers (File1 rows) in one transaction and
// reading them back by key, through the database layer and through plain
// sqlite3 calls on the same file. Both sides turn text into QString, so the
// difference is the layer's own cost: statements, bound values, fields by
// name.
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;

const char* kInsert =
    "INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, DocTime, GrpId, ActId, "
    "ActEffect, DocAmt, DocRmk, ChqNo, ChqDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* kSelect =
    "SELECT File1Id, DocId, DocPref, DocNo, DocDate, ActId, ActEffect, DocAmt, DocRmk FROM File1 WHERE File1Id = ?";

struct Row {
    int id;
    QString date;
};

// A fresh year file holding the voucher tables.
QString freshFile(QTemporaryDir& dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("bench%1.sdb").arg(n));
    db::OpenDatabase(path, db::DbKind::Year);
    return path;
}

QString dateOf(int i) { return QDate(2024, 4, 1).addDays(i % 365).toString(Qt::ISODate); }

void insertLayer(db::Connection& cn)
{
    db::Transaction tx(cn);
    const QString sql = QString::fromLatin1(kInsert);
    for (int i = 1; i <= kRows; ++i) {
        cn.Execute(sql, {i, "62", "R", static_cast<double>(i), 1, 1, "1", dateOf(i), "10:15:00", 4.0,
                         static_cast<double>(31 + i % 100), "1", i * 1.5, "Being cash received", "", nullptr});
    }
    tx.Commit();
}

void insertRaw(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray date = dateOf(i).toUtf8();
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, "62", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "R", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, i);
        sqlite3_bind_int64(st, 5, 1);
        sqlite3_bind_int64(st, 6, 1);
        sqlite3_bind_text(st, 7, "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, date.constData(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, "10:15:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 10, 4.0);
        sqlite3_bind_double(st, 11, 31 + i % 100);
        sqlite3_bind_text(st, 12, "1", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 13, i * 1.5);
        sqlite3_bind_text(st, 14, "Being cash received", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 15, "", -1, SQLITE_STATIC);
        sqlite3_bind_null(st, 16);
        if (sqlite3_step(st) != SQLITE_DONE) abort();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    return db;
}

void BM_InsertLayer(benchmark::State& state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection cn(freshFile(dir, ++n));
        state.ResumeTiming();
        insertLayer(cn);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertRaw(benchmark::State& state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = openRaw(freshFile(dir, ++n));
        state.ResumeTiming();
        insertRaw(db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadLayer(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir, 0);
    db::Connection cn(path);
    insertLayer(cn);
    const QString sql = QString::fromLatin1(kSelect);
    double sum = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kRows; ++i) {
            db::Recordset rs = cn.Query(sql, {i});
            if (rs.eof()) abort();
            sum += rs["DocAmt"].toDouble() + rs["ActId"].toDouble() + rs["DocNo"].toDouble();
            const QString s = rs["DocId"].toString() + rs["DocPref"].toString() + rs["DocDate"].toString() +
                              rs["ActEffect"].toString() + rs["DocRmk"].toString();
            benchmark::DoNotOptimize(s);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadRaw(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir, 0);
    sqlite3* db = openRaw(path);
    insertRaw(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    double sum = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kRows; ++i) {
            sqlite3_bind_int64(st, 1, i);
            if (sqlite3_step(st) != SQLITE_ROW) abort();
            sum += sqlite3_column_double(st, 7) + sqlite3_column_double(st, 5) + sqlite3_column_double(st, 3);
            const QString s = text(1) + text(2) + text(4) + text(6) + text(8);
            benchmark::DoNotOptimize(s);
            sqlite3_reset(st);
        }
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
