#pragma once
// Data generator of the stock benchmarks: a year file of one company with
// products 1..products, their opening stock (kind 85) and stock movements
// of four lines each spread over the year, mostly sales (165) and
// purchases (170), some of every other inward and outward kind.
#include "platform/db/Connection.h"
#include "sales/StockEngine.h"

#include <QDate>
#include <QString>
#include <random>
#include <sqlite3.h>

namespace benchdata {

inline const QDate kYearFirst(2024, 4, 1);
inline const QDate kYearLast(2025, 3, 31);

struct StockSpec {
    int products = 5000;
    int lines = 1000000;       // SF2 lines; one SF1 header for every linesPerDoc
    int linesPerDoc = 4;
    QDate first = QDate(2024, 4, 1);
    unsigned seed = 11;
};

inline sqlite3_stmt* Prepare(sqlite3* h, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    sqlite3_prepare_v2(h, u.constData(), -1, &st, nullptr);
    return st;
}

inline void GenerateStock(db::Connection& cn, const StockSpec& spec = {})
{
    sqlite3* h = cn.handle();
    std::mt19937 rng(spec.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto in = StockInDocIds(), out = StockOutDocIds();
    cn.BeginTrans();
    sqlite3_stmt* op = Prepare(h, QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, 1, 85, ?, ?, ?)"));
    for (int p = 1; p <= spec.products; ++p) {
        sqlite3_bind_int(op, 1, p);
        sqlite3_bind_double(op, 2, pick(0, 4000) / 4.0);
        sqlite3_bind_double(op, 3, pick(100, 10000) / 100.0);
        sqlite3_step(op);
        sqlite3_reset(op);
    }
    sqlite3_finalize(op);
    sqlite3_stmt* head = Prepare(h, QStringLiteral("INSERT INTO SF1 (SF1Id, NewId, OldId, PartyId, DocId, DocDate) VALUES (?, 1, 1, ?, ?, ?)"));
    sqlite3_stmt* line = Prepare(h, QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty) VALUES (?, ?, ?)"));
    const int docs = spec.lines / spec.linesPerDoc;
    for (int d = 1; d <= docs; ++d) {
        // Mostly sales and purchases, some of every other listed kind.
        int docId = 0;
        const int k = pick(0, 9);
        if (k < 4) docId = 165;
        else if (k < 7) docId = 170;
        else if (k < 9) docId = in[pick(0, static_cast<int>(in.size()) - 1)];
        else docId = out[pick(0, static_cast<int>(out.size()) - 1)];
        const QByteArray date = spec.first.addDays(pick(0, 364)).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_int(head, 1, d);
        sqlite3_bind_int(head, 2, pick(31, 1030));
        sqlite3_bind_int(head, 3, docId);
        sqlite3_bind_text(head, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(head);
        sqlite3_reset(head);
        for (int l = 0; l < spec.linesPerDoc; ++l) {
            sqlite3_bind_int(line, 1, d);
            sqlite3_bind_int(line, 2, pick(1, spec.products));
            sqlite3_bind_double(line, 3, pick(1, 400) / 4.0);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    cn.CommitTrans();
    cn.Execute(QStringLiteral("ANALYZE"));
}

// The common shape: `lines` stock lines in documents of four lines over the
// year from kYearFirst.
inline void GenerateStockYear(db::Connection& cn, int products, int lines, unsigned seed = 11)
{
    GenerateStock(cn, {products, lines, 4, kYearFirst, seed});
}

} // namespace benchdata
