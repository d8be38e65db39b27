#pragma once
// Builders of the final accounts: the trial balance and schedule runs
// (TBStd), the profit and loss account and the balance sheet (PLStd with
// the carried differences in PLStdDiff), the stock values of a company and
// year (StkSet) and the partners' capital after the profit share (StkSet1).
//
// Balances come from the set-based balance routines: one pass over the
// year's postings, not one query per account. Each build lays its lines out
// in memory first and then writes the run in one transaction; a failure
// leaves the previous state as it was and goes on to the caller.
#include "books/ReportRun.h"
#include "finalaccounts/FinalBalances.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace finalacc {

// Progress of a long step: value out of maximum.
using Progress = std::function<void(int value, int maximum)>;
// A step's message ("Step 1 of 5", ...).
using StepMessage = std::function<void(const QString& text)>;

// The year and company the builders read.
struct Books {
    db::Connection& mst;
    db::Connection& trn;
    int newId = 0;
    int oldId = 0;
    QDate yearFrom;              // first day of the financial year
    QDate yearTo;                // last day (invalid: not known)
};

// --- trial balance and schedules (TBStd)

// Every account's closing balance as on the date, accounts of a group first
// (group id, then name), then those without a group. SrNo counts the accounts
// examined (zero balances included). Returns false (nothing changed) when the
// company has no grouped account.
bool BuildTrialBalance(books::ReportRun& run, const Books& b, const QDate& asOn, const Progress& progress = {});
// The accounts of one group by name, SrNo 1, 2, ... over the rows written.
// Returns false (no run) when the group has no account.
bool BuildSchedule(books::ReportRun& run, const Books& b, long grpId, const QDate& asOn,
                   const Progress& progress = {});

// --- two-sided statements (PLStd, PLStdDiff)

struct PLLine {
    int srNo = 0;
    int sec = 1;
    QString part1 = QStringLiteral(" ");
    double val1 = 0;
    QString part2 = QStringLiteral(" ");
    double val2 = 0;
    long grpId1 = 0, actId1 = 0, grpId2 = 0, actId2 = 0;
};

// A half counts in its side's total unless it details a group line above
// it: empty halves, fixed lines, group lines and accounts without a group.
inline bool CountsInTotal(long grpId, long actId) { return actId == 0 || grpId == 0; }

struct SectionDiff { int sec = 0; double preDiff = 0; };
// The difference each section carries in: 0 for the first, then the right
// total minus the left total of the section before.
std::vector<SectionDiff> SectionDiffs(const std::vector<PLLine>& lines);

// The run of a statement dialog: PLStd rows with their PLStdDiff rows. A new
// run replaces the dialog's previous one; Release (and the destructor)
// removes the dialog's run.
class StatementRun {
public:
    explicit StatementRun(db::ConnPtr work);
    ~StatementRun();
    // Writes the lines and their section differences in one transaction;
    // returns the run id.
    long long Write(const std::vector<PLLine>& lines);
    long long Id() const { return run_.Id(); }
    void Release();
    db::Connection& Work() { return run_.Work(); }
private:
    books::ReportRun run_;
};

// The accounts of the profit and loss account, read once for a period.
struct PLAccount { long id = 0; QString name; double amt = 0; };   // debit minus credit of the period
struct PLGroup { long id = 0; QString name; std::vector<PLAccount> accounts; double total = 0; };
struct PLSteps {
    // 0 purchases, 1 direct expenses, 2 sales, 3 indirect expenses, 4 incomes
    std::array<std::vector<PLGroup>, 5> steps;
    std::array<bool, 5> hasAccounts{};
};
PLSteps ReadPLSteps(const Books& b, const QDate& from, const QDate& to, const StepMessage& message = {},
                    const Progress& progress = {});
// The same from each account's amount of the period (debit positive).
PLSteps ReadPLSteps(const Books& b, const Balances& amounts, const StepMessage& message = {}, const Progress& progress = {});
// Each account's amount of a period: its balance at the end less its balance
// before the start (from the year's first day: its balance at the end, the
// opening included).
Balances PeriodAmounts(const Books& b, const QDate& from, const QDate& to);
// The net profit (a loss negative) of the period with these stock values:
// the one figure the profit and loss account and the balance sheet show.
// Stock values of 0 or less take no part, as in the statement.
double NetProfit(const PLSteps& s, double opStk, double clStk);
double NetProfit(const Books& b, const QDate& from, const QDate& to, double opStk, double clStk,
                 const StepMessage& message = {}, const Progress& progress = {});
// The lines of the trading account (section 1) and the profit and loss
// account (section 2).
std::vector<PLLine> LayProfitAndLoss(const PLSteps& s, double opStk, double clStk, bool detail);

struct BalanceSheet {
    std::vector<PLLine> lines;
    struct Partner { long actId = 0; double amt = 0; };
    std::vector<Partner> partners;   // capital after the share, as the lines show it
    bool noCapital = false;          // the company has no capital account
};
// The balance sheet as on the date with the period's profit (from the year's
// first day) and the closing stock. Tallies on books that balance: the groups
// of every balance-sheet type, accounts without a group, the profit always
// in view, and a last "Difference in Balance Sheet" line for any gap.
BalanceSheet LayBalanceSheet(const Books& b, const QDate& asOn, double profit, double clStk, bool detail,
                             const Progress& progress = {}, const Balances* balances = nullptr);
// The year's profit to the date (rounded to two decimals into *profit) and the
// balance sheet on it, from one reading of the balances.
BalanceSheet BuildBalanceSheet(const Books& b, const QDate& asOn, double opStk, double clStk, bool detail, double* profit,
                               const StepMessage& message = {}, const Progress& progress = {});

// --- stock values (StkSet, StkSet1)

struct StockValues { bool found = false; double op = 0; double cl = 0; };
StockValues ReadStkSet(db::Connection& compSet, int newId, int oldId);
// Upserts the row of the company and year; returns its key. Prof only when given.
long long StoreStkSet(db::Connection& compSet, int newId, int oldId, double op, double cl,
                      std::optional<double> prof = std::nullopt);
// Sum(OpAmt) of account 14, the year's opening stock in the books; Null when none.
db::Value OpeningStockBalance(db::Connection& trn, int newId, int oldId);

// Builds and writes the profit and loss run and then stores the stock
// values, each in one transaction; on a failure nothing is kept.
long long BuildProfitAndLoss(StatementRun& run, db::Connection& compSet, const Books& b, const QDate& from,
                             const QDate& to, double opStk, double clStk, bool detail,
                             const StepMessage& message = {}, const Progress& progress = {});
// Writes the balance sheet run, the stock values with the profit and the
// partners' StkSet1 rows; StkSet and StkSet1 commit only when the run did,
// and a failure leaves no run and no new StkSet1 row.
long long WriteBalanceSheet(StatementRun& run, db::Connection& compSet, const Books& b, const BalanceSheet& bs,
                            double opStk, double clStk, double profit);

// Text of a partner's share line: "Add profit 60% = 13200", "Deduct loss 40% =-800".
QString ShareText(double profit, double share);
// Plain decimal text without trailing zeros.
QString PlainNumber(double v, int digits = 15);

} // namespace finalacc
