#pragma once
// Data generator of the balance benchmark: a year file of one company with
// a given number of accounts (ids from 31, in 20 groups), their opening
// balances, and vouchers of four lines each spread over the year.
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QDate>
#include <QString>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace benchdata {

struct YearSpec {
    int accounts = 1000;
    int lines = 1000000;       // File2 lines; one header for every 4 lines
    QDate first = QDate(2024, 4, 1);
    unsigned seed = 7;
    // Busy accounts (ids 31 + accounts, 32 + accounts, ...): the i-th one
    // takes busyLines[i] of the lines (evenly spread) and stands as the
    // party on a voucher in as many (a tenth of the lines for 1 in 10).
    // Empty: the plain year.
    std::vector<int> busyLines;
};

inline long BusyAccount(const YearSpec& spec, int i) { return 31 + spec.accounts + i; }

inline void Generate(db::Connection& cn, const YearSpec& spec)
{
    sqlite3* h = cn.handle();
    std::mt19937 rng(spec.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto cents = [&]() { return pick(1, 10000000) / 100.0; };
    auto prep = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    cn.BeginTrans();
    sqlite3_stmt* op = prep("INSERT INTO OpBal (NewId, OldId, SttsId, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, ?, ?)");
    for (int a = 0; a < spec.accounts; ++a) {
        sqlite3_bind_int(op, 1, 31 + a);
        sqlite3_bind_int(op, 2, 31 + a % 20);
        sqlite3_bind_double(op, 3, pick(0, 1) ? cents() : -cents());
        sqlite3_step(op);
        sqlite3_reset(op);
    }
    sqlite3_finalize(op);
    sqlite3_stmt* f1 = prep("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, "
                            "ActEffect, DocAmt) VALUES (?, '69', '', ?, 1, 1, '1', ?, ?, ?, ?, ?)");
    sqlite3_stmt* f2 = prep("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, ?, ?, ?)");
    const int headers = spec.lines / 4;
    long lineNo = 0;
    for (int v = 1; v <= headers; ++v) {
        int head = 31 + pick(0, spec.accounts - 1);
        for (size_t b = 0; b < spec.busyLines.size(); ++b)
            if (spec.busyLines[b] > 0 && (v + static_cast<int>(b)) % (4 * (spec.lines / spec.busyLines[b])) == 0)
                head = static_cast<int>(BusyAccount(spec, static_cast<int>(b)));
        const bool dr = pick(0, 1) == 1;
        double total = 0;
        for (int l = 0; l < 4; ++l) {
            int a = 31 + pick(0, spec.accounts - 1);
            ++lineNo;
            for (size_t b = 0; b < spec.busyLines.size(); ++b)
                if (spec.busyLines[b] > 0 && lineNo % (spec.lines / spec.busyLines[b]) == static_cast<long>(b))
                    a = static_cast<int>(BusyAccount(spec, static_cast<int>(b)));
            const double amt = cents();
            total += amt;
            sqlite3_bind_int(f2, 1, v);
            sqlite3_bind_int(f2, 2, 31 + (a - 31) % 20);
            sqlite3_bind_int(f2, 3, a);
            sqlite3_bind_text(f2, 4, dr ? "2" : "1", -1, SQLITE_STATIC);
            sqlite3_bind_double(f2, 5, amt);
            sqlite3_step(f2);
            sqlite3_reset(f2);
        }
        const QByteArray date = spec.first.addDays(pick(0, 364)).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_int(f1, 1, v);
        sqlite3_bind_int(f1, 2, v);
        sqlite3_bind_text(f1, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(f1, 4, 31 + (head - 31) % 20);
        sqlite3_bind_int(f1, 5, head);
        sqlite3_bind_text(f1, 6, dr ? "1" : "2", -1, SQLITE_STATIC);
        sqlite3_bind_double(f1, 7, total);
        sqlite3_step(f1);
        sqlite3_reset(f1);
    }
    sqlite3_finalize(f1);
    sqlite3_finalize(f2);
    cn.CommitTrans();
}

} // namespace benchdata
