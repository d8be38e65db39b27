#pragma once
// A year of excise trade for the excise and tax register benchmarks: a
// masters file with products in chapter headings and units, and a year
// file with sales invoices (SP, SPDet: 161 and 165, with their tax type
// and rate), their excise rows (EX1 165, one per line, most paid through
// the PLA, some from the CENVAT credit), receipts into the R.G.1 stock
// (180) and purchases (170) with their EX1 rows. One product (the "busy"
// one) stands on a given share of the sales invoices.
//
//   ExciseData d;                          // the sizes of the excise benchmark
//   GenerateExciseYear(*mst, *trn, d);
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <random>
#include <sqlite3.h>

struct ExciseData {
    int invoices = 100000;          // sales invoices
    int linesPerInvoice = 3;
    int products = 2000;
    int headings = 100;             // chapter headings the products fall into
    int busyProduct = 1;            // on every busyEvery-th invoice
    int busyEvery = 5;
    int purchases = 5000;           // purchase invoices (170), one line each
    int receipts = 365;             // receipts of the busy product (180)
    int parties = 500;              // party accounts 31 ..
    QDate first = QDate(2024, 4, 1);
    QDate last = QDate(2025, 3, 31);
    unsigned seed = 35;
};

namespace excise_data {

inline sqlite3_stmt* Prepare(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    return st;
}

inline void Text(sqlite3_stmt* st, int i, const QByteArray& t) { sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT); }

inline void Step(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

} // namespace excise_data

// Writes the masters (PrdMst, UnitMst of company 1) and the year (company 1,
// year 1) in one transaction each, then ANALYZE.
inline void GenerateExciseYear(db::Connection& mst, db::Connection& trn, const ExciseData& d = ExciseData())
{
    using namespace excise_data;
    std::mt19937 rng(d.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int days = static_cast<int>(d.first.daysTo(d.last));

    mst.BeginTrans();
    {
        sqlite3_stmt* u = Prepare(mst.handle(), "INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (?, ?, ?)");
        const char* const units[] = {"KGS", "NOS", "MTR", "LTR"};
        for (int i = 0; i < 4; ++i) {
            sqlite3_bind_int(u, 1, i + 1);
            Text(u, 2, units[i]);
            Text(u, 3, units[i]);
            Step(u);
        }
        sqlite3_finalize(u);
        sqlite3_stmt* p = Prepare(mst.handle(), "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdChaptHead, PrdUnit1Id, PrdGrpId) "
                                                "VALUES (?, 1, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= d.products; ++i) {
            sqlite3_bind_int(p, 1, i);
            Text(p, 2, QStringLiteral("Product %1").arg(i, 5, 10, QLatin1Char('0')).toUtf8());
            Text(p, 3, QStringLiteral("P%1").arg(i).toUtf8());
            // Headings written in either case, some with blanks around.
            const int h = (i - 1) % d.headings;
            QString head = QStringLiteral("%1.%2a").arg(7200 + h).arg(h % 10);
            if (i % 3 == 0) head = QStringLiteral(" ") + head.toUpper() + QStringLiteral(" ");
            Text(p, 4, head.toUtf8());
            sqlite3_bind_int(p, 5, 1 + i % 4);
            sqlite3_bind_int(p, 6, 1 + h % 20);
            Step(p);
        }
        sqlite3_finalize(p);
    }
    mst.CommitTrans();
    mst.Execute(QStringLiteral("ANALYZE"));

    trn.BeginTrans();
    sqlite3* h = trn.handle();
    sqlite3_stmt* sp = Prepare(h, "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, STaxType, STaxRate, "
                                  "ExcVal, ETVal) VALUES (?, 1, 1, ?, ?, ?, ?, ?, '01', 12.5, ?, ?)");
    sqlite3_stmt* det = Prepare(h, "INSERT INTO SPDet (SPId, PrdId, Qty, Rate, ExRate, ExVal, EduVal, Disc2Rate, PrdExt5, SrNo, UnitId) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 12.5, '01', ?, 1)");
    sqlite3_stmt* ex = Prepare(h, "INSERT INTO EX1 (NewId, OldId, ExTrnId, ExDocId, DocType, ExDocPref, ExDocNo, ExDocDate, EXActId, "
                                  "ExPrdId, ExQty, AssVal, ExRate, ExAmt, ETRate, ETAmt, IsPay) VALUES "
                                  "(1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?)");
    int spId = 0;
    auto document = [&](int docId, const QByteArray& pref, int no, const QByteArray& date, int party, int nLines, bool busy) {
        ++spId;
        double excise = 0, cess = 0;
        struct L { int prd; double qty, rate, exRate, duty, edu; };
        std::vector<L> lines;
        for (int l = 0; l < nLines; ++l) {
            const int prd = busy && l == 0 ? d.busyProduct : pick(1, d.products);
            const double qty = pick(1, 400) / 4.0, rate = pick(100, 50000) / 100.0;
            const double exRate = docId == 180 ? 0.0 : (pick(0, 3) == 0 ? 8.0 : 16.0);
            const double duty = std::round(qty * rate * exRate) / 100.0, edu = std::round(duty * 2.0) / 100.0;
            excise += duty;
            cess += edu;
            lines.push_back({prd, qty, rate, exRate, duty, edu});
        }
        sqlite3_bind_int(sp, 1, spId);
        sqlite3_bind_int(sp, 2, docId);
        Text(sp, 3, date);
        Text(sp, 4, pref);
        sqlite3_bind_int(sp, 5, no);
        sqlite3_bind_int(sp, 6, party);
        sqlite3_bind_double(sp, 7, excise);
        sqlite3_bind_double(sp, 8, cess);
        Step(sp);
        int sr = 0;
        for (const L& l : lines) {
            sqlite3_bind_int(det, 1, spId);
            sqlite3_bind_int(det, 2, l.prd);
            sqlite3_bind_double(det, 3, l.qty);
            sqlite3_bind_double(det, 4, l.rate);
            sqlite3_bind_double(det, 5, l.exRate);
            sqlite3_bind_double(det, 6, l.duty);
            sqlite3_bind_double(det, 7, l.edu);
            sqlite3_bind_int(det, 8, ++sr);
            Step(det);
            if (docId == 180) continue;
            const int exDoc = docId == 170 ? 170 : 165;
            sqlite3_bind_int(ex, 1, spId);
            sqlite3_bind_int(ex, 2, exDoc);
            Text(ex, 3, exDoc == 170 ? "PURC" : "SALE");
            Text(ex, 4, pref);
            sqlite3_bind_int(ex, 5, no);
            Text(ex, 6, date);
            sqlite3_bind_int(ex, 7, party);
            sqlite3_bind_int(ex, 8, l.prd);
            sqlite3_bind_double(ex, 9, l.qty);
            sqlite3_bind_double(ex, 10, std::round(l.qty * l.rate * 100.0) / 100.0);
            sqlite3_bind_double(ex, 11, l.exRate);
            sqlite3_bind_double(ex, 12, l.duty);
            sqlite3_bind_double(ex, 13, l.edu);
            Text(ex, 14, exDoc == 170 ? "" : (pick(0, 9) == 0 ? "1" : "2"));
            Step(ex);
        }
    };
    for (int i = 1; i <= d.invoices; ++i) {
        const QByteArray date = d.first.addDays(static_cast<qint64>(i - 1) * days / d.invoices).toString(Qt::ISODate).toLatin1();
        const bool older = i % 10 == 0;   // the older invoice window's bills
        document(older ? 161 : 165, older ? "B/" : "S/", i, date, 31 + pick(0, d.parties - 1), d.linesPerInvoice, i % d.busyEvery == 0);
    }
    for (int i = 1; i <= d.purchases; ++i)
        document(170, "P/", i, d.first.addDays(pick(0, days)).toString(Qt::ISODate).toLatin1(), 31 + pick(0, d.parties - 1), 1, false);
    for (int i = 1; i <= d.receipts; ++i)
        document(180, "R/", i, d.first.addDays(static_cast<qint64>(i - 1) * days / d.receipts).toString(Qt::ISODate).toLatin1(), 0, 1,
                 true);
    sqlite3_finalize(sp);
    sqlite3_finalize(det);
    sqlite3_finalize(ex);
    trn.Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, 1, 85, ?, 5000, 10)"), {d.busyProduct});
    trn.CommitTrans();
    trn.Execute(QStringLiteral("ANALYZE"));
}
