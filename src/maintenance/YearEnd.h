#pragma once
// Year-end: the next or previous financial year of the company (a row of
// OldMst and its year file), and the carry of this year's closing balances
// and stock into the next year's openings (OpBal, OpStk).
//
// Generating is all or nothing: the new year file is made from the empty
// template KVDATF.MDB under a temporary name (copied by the backup API and
// checked), the carries run into it, and only then is it renamed into place
// inside the transaction that adds the OldMst row. A failure anywhere
// leaves no row and no file. Overwriting replaces the file of the year of
// exactly that period under its own row, never a year that overlaps it in
// part.
//
// One carry engine serves both windows, with two rule sets: the carry of
// Generate (an account at 0 without rows gets none, a product at 0 or
// below keeps no row, the prefix and number of an existing carried row
// stay) and the update (every account and product is written, numbers are
// taken anew). Either way an account's rows in the next year sum to its
// closing balance: its first "Auto" row holds the balance less its other
// rows. Each step is one transaction on the next year's file and ends,
// inside it, with account 14 taking the next year's stock value (Sum of Qty
// x Rate of its OpStk) and account 13 whatever makes the OpBal rows of the
// year sum to 0. Carried rows bear the next year's first day.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace yearend {

struct Period {
    QDate from, to;
};
// The year after the current one: from its last day + 1; to the chosen
// closing date, else one calendar year after the current last day.
Period NextPeriod(const QDate& curTo, const std::optional<QDate>& closeOn = std::nullopt);
// The year before: from the current first day less a year to the day before it.
Period PreviousPeriod(const QDate& curFrom);
// " dd-MMM-yyyy To dd-MMM-yyyy", as the labels show a period.
QString PeriodText(const QDate& from, const QDate& to);

// A financial year of OldMst.
struct YearRow {
    int oldId = 0;
    QDate from, to;
    QString dbName;
};

// ValidateNewYear: may the period be generated?
struct Validation {
    enum Result { Ok, NegativePeriod, AlreadyGenerated, PartialOverlap } result = Ok;
    // With Overwrite: the year of exactly this period, whose file is replaced.
    std::optional<YearRow> same;
};
// Without overwrite any year of the company that overlaps the period
// refuses it; with overwrite only a year that overlaps it in part does.
// Throws db::Error.
Validation ValidateNewYear(db::Connection& sys, int newId, const Period& p, bool overwrite);
// Shows the message of a refusal (nothing for Ok).
void ShowValidation(const Validation& v);

// FindNextYear: the year of the company that begins the day after curTo
// (the first one) and its file in the program folder.
struct NextYear {
    enum Result { Found, NotGenerated, FileMissing, NameRefused } result = NotGenerated;
    YearRow year;
    QString path;
};
NextYear FindNextYear(db::Connection& sys, int newId, const QDate& curTo);
// The message of NotGenerated, FileMissing or NameRefused (DbName is no
// plain data file name; nothing for Found).
void ShowNextYear(const NextYear& n);

// "Get Rate by".
enum class RateOption : int { LastPurchase = 0, LastSales = 1, MasterPurchase = 2, MasterSales = 3, RevisedPurchase = 4 };
enum class RuleSet { Carry, Update };

// What a long step tells its window.
struct Progress {
    std::function<void(int maximum)> start;
    std::function<void(int value)> step;
    std::function<void()> finish;
};

// The current year (read) and the next year's file (written).
struct Source {
    db::Connection& mst;
    db::Connection& trn;
    int newId = 0, oldId = 0;
    QDate from, to;
    QString sttsId;
};
struct Target {
    db::Connection& cn;
    int oldId = 0;
    QDate firstDay;
};

// The balance carry (or update) in one transaction on the target; returns
// the accounts written. Throws db::Error (rolled back).
int CarryBalances(const Source& src, const Target& dst, RuleSet rules, const Progress* progress = nullptr);
// The stock carry (or update: always the last purchase rate).
int CarryStock(const Source& src, const Target& dst, RuleSet rules, RateOption rate, const Progress* progress = nullptr);

// The landed rate of the product's last purchase line of quantity not 0 up
// to the date: (Rate x Qty - Disc1Val - Disc2Val) with the bill's discount,
// sales tax, turnover tax, other additions and deductions, per unit; 0 when
// there is none. A purchase bill (170) adds its line's tax rate; of the
// full layout, which charges on its lines, the line's packing, "Add Other"
// and "Less Other" and nothing of its older footer boxes. Throws db::Error.
double GetRevisedPurRate(db::Connection& trn, long prdId, const QDate& date, const QString& purDocIds, int newId, int oldId);
// The same for every product that has such a line.
std::unordered_map<long, double> RevisedPurRates(db::Connection& trn, const QDate& date, const QString& purDocIds, int newId,
                                                 int oldId);

// The files a window works on: the system database, the masters file and
// the current year's file (the window's own connections).
struct Books {
    db::Connection& sys;
    db::Connection& mst;
    db::Connection& trn;
};

// Generate (frmGenYear's Generate button) for the working context's
// company and year. Asks its questions before anything is written and
// shows every message; lines go to the progress picture.
struct GenerateRequest {
    bool previous = false;
    Period period;
    bool overwrite = false;
    bool carryBalances = false;
    bool carryStock = false;
    RateOption rate = RateOption::LastPurchase;
};
struct GenerateUi {
    std::function<void(const QString& line)> print;
    Progress bar;
};
enum class Generated { Done, Refused, Failed };
// One generation runs at a time in the program folder: a second one, in
// this instance or another, is refused while the first holds the lock file
// GenerationLockName(). Its work file is named for the run alone. Before
// the year is listed, with the masters' write lock held, every account and
// product carried into it must still be there; else nothing is generated.
Generated GenerateYear(const Books& books, const GenerateRequest& req, const GenerateUi& ui = {});
QString GenerationLockName();

// The generation lock of the working context's program folder, held for
// the object's life when it could be taken. A generation holds it, and so
// do the update of the next year's balances and Delete Data's scopes that
// delete masters: none of them runs while another does, in this instance
// or another.
class GenerationHold {
public:
    GenerationHold();
    bool held() const { return lock_ != nullptr; }
    // Another run holds it (else the lock file could not be made).
    bool busy() const { return busy_; }
    // What stops a run when it is not held (busy or the file not made).
    QString refusal() const;

private:
    std::shared_ptr<void> lock_;
    bool busy_ = false;
};

// Update next year's balances (frmUpdateBal's Update button): the
// look-up, then the chosen steps; each step's failure is shown and the
// next step still runs. Returns false when a step failed or there was no
// next year.
struct UpdateUi {
    std::function<void(const QString& text)> message;   // lblMessage; empty hides it
    Progress bar;
};
bool UpdateNextYear(const Books& books, bool balances, bool stock, const UpdateUi& ui = {});

} // namespace yearend
