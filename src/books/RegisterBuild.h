#pragma once
// Builders of the register work tables:
//
//   JVTempReg  the journal, debit-note and credit-note registers, the day
//              book and the expense and income summaries (column TempId);
//   DayBook    the traditional day book of one date (column DBId).
//
// Every build writes one run through the window's ReportRun, in ONE
// transaction of the work connection: a run that finds nothing, a register
// or summary voucher without lines, or an error rolls the whole run back
// (the window's previous run stays as it was) and nothing is printed.
// The lines of the period's vouchers and their headers are read by two
// queries inside one snapshot of the year file (the headers alone are
// sorted), the names of accounts once per build; the rows are written in
// batches, by a second thread while the reading goes on (raw::BatchWriter).
// The builders show no message: they say what happened and the window
// tells the user after the transaction.
#include "books/ReportRun.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace books {

enum class RegisterOutcome {
    Built,          // rows committed under the run id
    NoRecord,       // no voucher (no account of the type): nothing written
    MissingLines,   // a voucher without lines: the run rolled back
};

struct RegisterResult {
    RegisterOutcome outcome = RegisterOutcome::NoRecord;
    long long runId = 0;
    int rows = 0;
    // Day book: vouchers listed without lines; registers and summaries: the
    // voucher that stopped the run.
    std::vector<long long> withoutLines;
    // Summaries: an account of the type had an opening sum or a voucher of
    // the kind in the period (a run of opening sums alone has no rows).
    bool found = false;
    // Summaries: the company has no account of the type.
    bool noAccounts = false;
};

// A report window's private connection to the work database. Work rows
// are scratch rows of an open window, rebuilt at will: their commits skip
// the wait for the disk that the books' own saves make, and their log is
// checkpointed seldom.
db::ConnPtr OpenWorkConnection(const QString& path);

// The scope every query of a build shares.
struct BookScope {
    int newId = 0;
    int oldId = 0;
    QString stts = QStringLiteral("1");
};

// The journal ('64','69'), debit-note ('65','70') and credit-note
// ('66','71') registers: each voucher of the period with a header row and a
// row per line (a line's amount on the side opposite the header's effect).
RegisterResult BuildVoucherRegister(ReportRun& run, db::Connection& trn, db::Connection& mst, const QStringList& docIds,
                                    const QDate& from, const QDate& to, const BookScope& scope);

// The day book: every voucher of the company and year in the period, in
// date, prefix and number order, numbered by a serial; optionally only the
// vouchers whose trimmed prefix equals the given one (any letter case; a
// voucher without a stored prefix never passes). A voucher without lines is
// listed by its header row and named in withoutLines.
RegisterResult BuildDayBookRegister(ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from,
                                    const QDate& to, bool filterPrefix, const QString& prefix, const BookScope& scope);

// The expense ("EXPN", payments '16','68') and income ("INCO", receipts
// '15','67') summaries: one row per account of the type that the kind's
// vouchers of the period post, as header or as line, with its opening sum
// of the period and its debit and credit totals. A posting counts once, on
// the account's own side: a header on its effect, a line opposite its
// header's effect.
RegisterResult BuildSummary(ReportRun& run, db::Connection& trn, db::Connection& mst, const QString& groupType,
                            const QStringList& docIds, const QDate& from, const QDate& to, const BookScope& scope);

// The traditional day book of one date into DayBook. Stage 1 condenses
// every sales and purchase account into one row (its debit and credit total
// of the day), stage 2 lists the other headers, stage 3 the other lines;
// every row carries the cash account's balance before and after the day.
// progress(stage, value, max) follows the build (max 0: not known yet).
using StageProgress = std::function<void(int stage, int value, int max)>;
RegisterResult BuildDayBook(ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& date,
                            const BookScope& scope, const StageProgress& progress = {});

} // namespace books
