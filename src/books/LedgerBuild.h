#pragma once
// The ledger work table ActLedg and its one builder. The account ledger,
// the bank book and the cash book write the same kinds of rows; what differs
// between them is an option of the request:
//
//   kind     Interest    DocGroup   Narration  prefix   filter
//   Account  0 or rate   on groups  255        trimmed  optional
//   Bank     not written none       254        trimmed  none
//   Cash     not written none       255        as kept  none
//
// Rows, in SrNo order: the opening row ("Opening Balance", DocIND "0"),
// then per voucher of the period (date, voucher id order) either a voucher
// row, or, when the ledger account is the voucher's party and the voucher
// has several lines, a header row "(As per following detail)" and one
// detail row per line (File2Id order). Where the ledger account stands on
// lines of a voucher whose party is another account, every such line gives
// a voucher row of its own with that line's amount and side.
//
// The whole run is written in one transaction of the work connection (see
// ReportRun): an error rolls it back and is thrown to the caller.
#include "books/ReportRun.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace books {

enum class LedgerKind { Account, Bank, Cash };

struct LedgerRequest {
    LedgerKind kind = LedgerKind::Account;
    QDate from;
    QDate to;
    long actId = 0;
    bool interest = false;      // account ledger: "Calculate interest by rate"
    double rate = 0;            // percent a year
    bool filter = false;        // account ledger: "Filter on account"
    long filterActId = 0;
    int newId = 0;
    int oldId = 0;
    // Progress of the build: value of max (days of the period walked).
    std::function<void(int value, int max)> progress;
};

// Writes one run of the request into ActLedg through the window's run and
// returns its id. groupCounter is the window's DocGroup counter; it runs on
// from one build to the next. Throws db::Error on a failure (nothing kept).
long long BuildLedger(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, const LedgerRequest& rq,
                      int& groupCounter);

long long BuildActLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq, int& groupCounter);
long long BuildBankLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq);
long long BuildCashLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq);

// The interest of one amount from its date to the period's last day.
double LedgerInterest(double amount, double ratePercent, const QDate& rowDate, const QDate& toDate);

// The voucher rows of one account in a period as the builds read them:
// the account's headers with their lines, then its lines under other
// parties' headers, in date, voucher and line order.
QString LedgerVoucherSql();
db::Params LedgerVoucherParams(long actId, const QDate& from, const QDate& to, int newId, int oldId);

} // namespace books
