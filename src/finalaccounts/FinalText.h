#pragma once
// Text layouts of the final accounts for continuous stationery: the trial
// balance and schedules (80 columns) and the two-sided profit and loss
// account and balance sheet (condensed lines of 134 columns). Lines are
// counted into pages of a fixed length, each closed by a three-line footer
// with the page number; control characters 14 (double width), 15 (condensed
// on) and 18 (condensed off) stand inside the lines. The company's heading
// comes from the working context.
#include "books/LedgerText.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace finalacc {

// Counted lines a page: 65 on "A4 Size", 69 on "12 inch".
inline int PageLength(bool twelveInch) { return twelveInch ? 69 : 65; }

struct BalanceTextInfo {
    long long runId = 0;
    QDate asOn;
    bool schedule = false;       // schedule title with the group's name
    QString groupName;
    int pageLength = 65;
    int startPage = 1;           // "Selected Pages": pages before it are counted, not written
};
// Writes a TBStd run (WriteBalanceText); returns the number of pages written
// (0 for an empty run or a start page beyond the last).
int WriteBalanceText(db::Connection& work, db::Connection& mst, const BalanceTextInfo& info, books::LineSink& out);

struct StatementTextInfo {
    long long runId = 0;
    bool balanceSheet = false;   // false: profit and loss account
    QDate from, to;              // the balance sheet uses `to` as its as-on date
    int pageLength = 65;
    int startPage = 1;
};
// Writes a PLStd run; returns the number of pages written.
int WriteStatementText(db::Connection& work, const StatementTextInfo& info, books::LineSink& out);

} // namespace finalacc
