/*
 * Builds the final-accounts report tables: the trial balance and group schedules go into TBStd,
 * the profit and loss account and balance sheet go into PLStd with per-section differences in
 * PLStdDiff, and stock values and partners' amounts go into StkSet and StkSet1. Balances come from
 * AccountBalances on the year file (b.trn), and account and group rows come from b.mst. For the
 * profit and loss account, ReadPLSteps reads five kinds of groups with their amounts, NetProfit
 * derives the profit, and LayProfitAndLoss lays out two-sided lines. For the balance sheet,
 * BuildBalanceSheet takes the profit from the same balances and LayBalanceSheet places the groups
 * through SideFiller. Rows are written inside a ScratchCommit, and the two writers store the stock
 * row first, releasing the run again if that commit fails.
 */
#include "finalaccounts/FinalBuild.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"

#include <cmath>
#include <sqlite3.h>
#include <map>
#include <unordered_map>

namespace finalacc {

namespace {

// Accounts 13 (opening balance difference) and 14 (closing stock value).
constexpr long kOpBalDiffAct = 13;
constexpr long kStockAct = 14;
// LayBalanceSheet treats the LIAB accounts of this group as the partners' capital, with a profit
// share for each partner.
constexpr long kCapitalGrp = 1;

// A partner's share of the profit in per cent (0 without an ActExt row).
double GetValueShare(db::Connection& mst, long actId)
{
    // When an account has several ActExt rows, the one with the lowest ActExtId gives the share.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT CapShare FROM ActExt WHERE ActId = ? ORDER BY ActExtId"),
                                 {static_cast<long long>(actId)});
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

// Progress callbacks are optional; an empty one is skipped.
void report(const Progress& p, int value, int maximum)
{
    if (p) p(value, maximum);
}

struct ActRow { long id = 0; QString name; long grpId = 0; };

// The query must return the id, the name and the group id, in that order, because the columns are
// read by position.
std::vector<ActRow> readAccounts(db::Connection& mst, const QString& sql, const db::Params& params = {})
{
    std::vector<ActRow> out;
    db::Recordset rs = mst.Query(sql, params);
    while (rs.next())
        out.push_back({static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toString(),
                       static_cast<long>(rs.Field(2).toLongLong())});
    return out;
}

// An account missing from the map reads as 0. Every amount is rounded to two places, so a residue
// such as 0.004 becomes 0 and callers that test amt != 0 skip it.
double balanceOf(const std::unordered_map<long, double>& bal, long id)
{
    const auto it = bal.find(id);
    return it == bal.end() ? 0.0 : Round2(it->second);
}

void insertTB(db::Connection& cn, long long runId, long long srNo, double amt, long actId, long grpId)
{
    cn.Execute(QStringLiteral("INSERT INTO TBStd (TBStdId, SrNo, Amt, ActId, ActGrpId) VALUES (?, ?, ?, ?, ?)"),
               {runId, srNo, amt, static_cast<long long>(actId), static_cast<long long>(grpId)});
}

// Report rows are scratch work, rebuilt on every run: while a run is
// written, the work file's commit does not wait for the disk. In WAL mode
// the file stays whole; a power cut can only lose the newest run. Only on a
// connection with no transaction open, and put back afterwards.
class ScratchCommit {
public:
    explicit ScratchCommit(db::Connection& cn) : cn_(cn)
    {
        if (!cn.handle() || !sqlite3_get_autocommit(cn.handle())) return;
        {
            db::Recordset rs = cn.Query(QStringLiteral("PRAGMA journal_mode"));
            if (rs.eof() || rs.Field(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) return;
        }
        int level = -1;
        {
            db::Recordset rs = cn.Query(QStringLiteral("PRAGMA synchronous"));
            if (!rs.eof()) level = static_cast<int>(rs.Field(0).toLongLong());
        }
        if (level <= 1) return;
        previous_ = level;
        cn.Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    // This puts back only a level that the constructor changed.
    ~ScratchCommit()
    {
        if (previous_ < 0) return;
        try {
            cn_.Execute(QStringLiteral("PRAGMA synchronous = %1").arg(previous_));
        } catch (...) {
            // The setting holds for this connection only; nothing is lost.
        }
    }
    // Copying is deleted so that the old level is restored only once.
    ScratchCommit(const ScratchCommit&) = delete;
    ScratchCommit& operator=(const ScratchCommit&) = delete;
private:
    db::Connection& cn_;
    int previous_ = -1;
};

} // namespace

// --- trial balance and schedules

bool BuildTrialBalance(books::ReportRun& run, const Books& b, const QDate& asOn, const Progress& progress)
{
    // Returns false when no account has a group; in that case no balance is read and nothing is
    // written.
    const std::vector<ActRow> grouped = readAccounts(
        b.mst, QStringLiteral("SELECT ActId, ActName, ActGrpId FROM ActMst WHERE COALESCE(ActGrpId, 0) <> 0 "
                              "ORDER BY ActGrpId, ActName COLLATE NOCASE, ActId"));
    if (grouped.empty()) return false;
    const std::vector<ActRow> single = readAccounts(
        b.mst, QStringLiteral("SELECT ActId, ActName, 0 FROM ActMst WHERE COALESCE(ActGrpId, 0) = 0 "
                              "ORDER BY ActName COLLATE NOCASE, ActId"));
    // These are closing balances, so documents dated on asOn are included.
    const Balances bal = AccountBalances(b.trn, QStringLiteral("CL"), asOn, b.newId, b.oldId, b.yearTo);
    // The lowered setting covers every insert of run.Write and is restored when this function
    // returns.
    const ScratchCommit scratch(run.Work());
    run.Write([&](long long id) {
        // The serial number runs across both loops, starting at 0, and is advanced for
        // zero-balance accounts too. The rows therefore keep the accounts' places, with gaps.
        long long counter = 0;
        const int max = static_cast<int>(grouped.size());
        for (const ActRow& a : grouped) {
            const double amt = balanceOf(bal, a.id);
            if (amt != 0) insertTB(run.Work(), id, counter, amt, a.id, a.grpId);
            ++counter;
            // Progress is reported every 256 accounts and at the end; for example, 600 accounts
            // report at 256, 512 and 600.
            if (counter % 256 == 0 || counter == max) report(progress, static_cast<int>(counter), max);
        }
        // Accounts without a group report progress again from 1, against their own count, after
        // every account.
        int pos = 0;
        for (const ActRow& a : single) {
            const double amt = balanceOf(bal, a.id);
            if (amt != 0) insertTB(run.Work(), id, counter, amt, a.id, 0);
            ++counter;
            report(progress, ++pos, static_cast<int>(single.size()));
        }
    });
    return true;
}

bool BuildSchedule(books::ReportRun& run, const Books& b, long grpId, const QDate& asOn, const Progress& progress)
{
    // Returns false for a group with no accounts, before any balance is read.
    const std::vector<ActRow> accts = readAccounts(
        b.mst, QStringLiteral("SELECT ActId, ActName, ActGrpId FROM ActMst WHERE ActGrpId = ? "
                              "ORDER BY ActName COLLATE NOCASE, ActId"),
        {static_cast<long long>(grpId)});
    if (accts.empty()) return false;
    const Balances bal = AccountBalances(b.trn, QStringLiteral("CL"), asOn, b.newId, b.oldId, b.yearTo);
    const ScratchCommit scratch(run.Work());
    run.Write([&](long long id) {
        // Unlike the trial balance, only written rows take a number, starting at 1, so a
        // schedule's serial numbers have no gaps.
        long long written = 0;
        int examined = 0;
        for (const ActRow& a : accts) {
            const double amt = balanceOf(bal, a.id);
            if (amt != 0) insertTB(run.Work(), id, ++written, amt, a.id, a.grpId);
            report(progress, ++examined, static_cast<int>(accts.size()));
        }
    });
    return true;
}

// --- statements

std::vector<SectionDiff> SectionDiffs(const std::vector<PLLine>& lines)
{
    // The ordered map visits sections in ascending order. Only lines that CountsInTotal accepts
    // add to a side.
    std::map<int, std::pair<double, double>> totals;   // section -> left, right
    for (const PLLine& l : lines) {
        auto& t = totals[l.sec];
        if (CountsInTotal(l.grpId1, l.actId1)) t.first += l.val1;
        if (CountsInTotal(l.grpId2, l.actId2)) t.second += l.val2;
    }
    std::vector<SectionDiff> out;
    double carried = 0;
    bool first = true;
    // Each section's PreDiff is the previous section's right total minus its left total, and the
    // first section gets 0. For example, if section 1 has left 500 and right 800, section 2 gets
    // 300.
    for (const auto& [sec, t] : totals) {
        out.push_back({sec, first ? 0.0 : Round2(carried)});
        carried = t.second - t.first;
        first = false;
    }
    return out;
}

// The run keeps its rows in PLStd under the key PLStdId.
StatementRun::StatementRun(db::ConnPtr work) : run_(std::move(work), QStringLiteral("PLStd"), QStringLiteral("PLStdId")) {}

// Exceptions are swallowed because a destructor must not throw.
StatementRun::~StatementRun()
{
    try {
        Release();
    } catch (...) {
        // A closing window can do no more.
    }
}

// The id of the run already held is read before the write, so that its PLStdDiff rows can be
// deleted inside the same write.
long long StatementRun::Write(const std::vector<PLLine>& lines)
{
    const long long previous = run_.Id();
    const ScratchCommit scratch(run_.Work());
    return run_.Write([&](long long id) {
        db::Connection& cn = run_.Work();
        if (previous != 0) cn.Execute(QStringLiteral("DELETE FROM PLStdDiff WHERE PLStdId = ?"), {previous});
        for (const PLLine& l : lines)
            cn.Execute(QStringLiteral("INSERT INTO PLStd (PLStdId, SrNo, Sec, Part1, val1, Part2, val2, GrpId1, ActId1, "
                                      "GrpId2, ActId2, ext) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                       {id, l.srNo, l.sec, l.part1, l.val1, l.part2, l.val2, static_cast<long long>(l.grpId1),
                        static_cast<long long>(l.actId1), static_cast<long long>(l.grpId2),
                        static_cast<long long>(l.actId2)});
        // The differences are derived from the lines themselves, so they always match the rows
        // just inserted.
        for (const SectionDiff& d : SectionDiffs(lines))
            cn.Execute(QStringLiteral("INSERT INTO PLStdDiff (PLStdId, Sec, PreDiff) VALUES (?, ?, ?)"),
                       {id, d.sec, d.preDiff});
    });
}

// A run that was never written (id 0) needs nothing. Otherwise the diff rows and the run's own
// rows are deleted under one transaction, so they go together.
void StatementRun::Release()
{
    const long long id = run_.Id();
    if (id == 0) return;
    db::Transaction tr(run_.Work());
    run_.Work().Execute(QStringLiteral("DELETE FROM PLStdDiff WHERE PLStdId = ?"), {id});
    run_.Release();   // its own level, inside this one
    tr.Commit();
}

// --- profit and loss account

Balances PeriodAmounts(const Books& b, const QDate& from, const QDate& to)
{
    // Both sets of sums from one state of the year file.
    const db::ReadSnapshot snapshot(b.trn);
    // These closing balances up to `to` are already the period's amounts when the period starts on
    // or before the year's first day, and they are returned unrounded.
    Balances amounts = AccountBalances(b.trn, QStringLiteral("CL"), to, b.newId, b.oldId, b.yearTo);
    if (b.yearFrom.isValid() && from <= b.yearFrom) return amounts;
    // The balance before the start holds the opening rows too: they cancel.
    for (const auto& [id, v] : AccountBalances(b.trn, QStringLiteral("OP"), from, b.newId, b.oldId, b.yearTo)) amounts[id] -= v;
    for (auto& [id, v] : amounts) v = Round2(v);
    return amounts;
}

PLSteps ReadPLSteps(const Books& b, const QDate& from, const QDate& to, const StepMessage& message,
                    const Progress& progress)
{
    return ReadPLSteps(b, PeriodAmounts(b, from, to), message, progress);
}

// The five steps are fixed in index order: 0 purchases, 1 direct expenses, 2 sales, 3 indirect
// expenses, 4 incomes. NetProfit and LayProfitAndLoss rely on these indexes.
PLSteps ReadPLSteps(const Books& b, const Balances& amounts, const StepMessage& message, const Progress& progress)
{
    // The inner join leaves out accounts without a group row. Group types are compared after upper
    // and trim, so " purc" matches PURC.
    static const char* const kHead =
        "SELECT ActMst.ActId, ActMst.ActName, ActMst.ActGrpId, ActGrpMst.ActGrpName FROM ActMst, ActGrpMst "
        "WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId AND upper(trim(ActGrpMst.ActGrpType)) = ? ";
    static const char* const kByGrpId = "ORDER BY ActMst.ActGrpId, ActMst.ActName COLLATE NOCASE, ActMst.ActId";
    static const char* const kByGrpName =
        "ORDER BY ActGrpMst.ActGrpName COLLATE NOCASE, ActMst.ActGrpId, ActMst.ActName COLLATE NOCASE, ActMst.ActId";
    // A trading-account expense group has "1" as the first character of
    // ActGrpExt; every other expense group (an empty or missing option text
    // included) is an indirect expense.
    static const char* const kDirect = "AND substr(COALESCE(ActGrpMst.ActGrpExt, ''), 1, 1) = '1' ";
    static const char* const kIndirect = "AND substr(COALESCE(ActGrpMst.ActGrpExt, ''), 1, 1) <> '1' ";
    struct Step { const char* msg; const char* type; const char* extra; const char* order; };
    // The expense steps sort by group name and then group id, which keeps each group's accounts
    // next to each other, just as sorting by id does.
    static const Step kSteps[5] = {
        {"Step 1 of 5", "PURC", "", kByGrpId},
        {"Step 2 of 5...", "EXPN", kDirect, kByGrpName},
        {"Step 3 of 5...", "SALE", "", kByGrpId},
        {"Step 4 of 5...", "EXPN", kIndirect, kByGrpName},
        {"Step 5 of 5...", "INCO", "", kByGrpId},
    };
    PLSteps out;
    for (int s = 0; s < 5; ++s) {
        if (message) message(QString::fromLatin1(kSteps[s].msg));
        db::Recordset rs = b.mst.Query(QString::fromLatin1(kHead) + QString::fromLatin1(kSteps[s].extra) +
                                           QString::fromLatin1(kSteps[s].order),
                                       {QString::fromLatin1(kSteps[s].type)});
        std::vector<PLGroup>& groups = out.steps[s];
        int n = 0;
        while (rs.next()) {
            const long grp = static_cast<long>(rs.Field(2).toLongLong());
            // A new group starts whenever the group id changes, which relies on the ordering
            // above.
            if (groups.empty() || groups.back().id != grp) groups.push_back({grp, rs.Field(3).toString(), {}, 0});
            PLAccount a{static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toString(), 0};
            const auto it = amounts.find(a.id);
            // An account without a balance is still listed with amount 0. The group total is
            // rounded after each addition.
            if (it != amounts.end()) a.amt = Round2(it->second);
            groups.back().total = Round2(groups.back().total + a.amt);
            groups.back().accounts.push_back(std::move(a));
            ++n;
        }
        // This is true even when every account's amount is zero, because it counts rows and not
        // amounts.
        out.hasAccounts[s] = n > 0;
        // Progress is reported once per step, as n of n.
        report(progress, n, n);
    }
    return out;
}

// Credits are negative, so sales and incomes are subtracted to add them. Stock counts only when it
// is positive. For example, sales -1000, closing stock 80, opening stock 50, purchases 600 and
// direct expenses 100 give a gross of 330. Indirect expenses 120 and incomes -30 then give 240.
double NetProfit(const PLSteps& s, double opStk, double clStk)
{
    auto sum = [&](int step) {
        double t = 0;
        for (const PLGroup& g : s.steps[step]) t += g.total;
        return t;
    };
    const double gross = -sum(2) + (clStk > 0 ? clStk : 0) - (opStk > 0 ? opStk : 0) - sum(0) - sum(1);
    return Round2(gross - sum(3) - sum(4));
}

double NetProfit(const Books& b, const QDate& from, const QDate& to, double opStk, double clStk,
                 const StepMessage& message, const Progress& progress)
{
    return NetProfit(ReadPLSteps(b, from, to, message, progress), opStk, clStk);
}

// The left side takes opening stock, purchases and direct expenses in section 1, and indirect
// expenses in section 2. The right side takes sales and closing stock in section 1, and incomes in
// section 2. Right-side amounts are negated so that credits show as positive.
std::vector<PLLine> LayProfitAndLoss(const PLSteps& s, double opStk, double clStk, bool detail)
{
    std::vector<PLLine> lines;
    // sr starts at 1 because that number belongs to the opening stock line, whether or not that
    // line is written.
    int sr = 1;
    // The right-hand cursor: an index into the lines, lines.size() once it
    // has passed the last line.
    size_t cur = 0;
    // Adds a line with the next serial number and moves the cursor onto it.
    auto append = [&](int sec) -> PLLine& {
        PLLine l;
        l.sec = sec;
        l.srNo = ++sr;
        lines.push_back(l);
        cur = lines.size() - 1;
        return lines.back();
    };
    auto right = [&](int sec, const QString& part, double val, long grp, long act) {
        if (cur < lines.size()) ++cur;
        if (cur >= lines.size()) append(sec);
        PLLine& l = lines[cur];
        l.part2 = part;
        l.val2 = val;
        l.grpId2 = grp;
        l.actId2 = act;
    };
    // A group with a zero total writes nothing, and its detail lines are then skipped too.
    auto left = [&](int step, int sec) {
        for (const PLGroup& g : s.steps[step]) {
            ++sr;   // every group takes a number, also one that writes nothing
            if (g.total == 0) continue;
            PLLine l;
            l.srNo = sr;
            l.sec = sec;
            l.part1 = g.name;
            l.val1 = g.total;
            l.grpId1 = g.id;
            lines.push_back(l);
            cur = lines.size() - 1;
            // Detail lines are added only for accounts with a nonzero amount, each numbered by
            // append.
            if (!detail) continue;
            for (const PLAccount& a : g.accounts) {
                if (a.amt == 0) continue;
                PLLine& d = append(sec);
                d.part1 = a.name;
                d.val1 = a.amt;
                d.grpId1 = g.id;
                d.actId1 = a.id;
            }
        }
    };
    // Right-side groups take no serial number of their own; they fill lines that already exist
    // before appending new ones.
    auto rightGroups = [&](int step, int sec) {
        for (const PLGroup& g : s.steps[step]) {
            if (g.total == 0) continue;
            right(sec, g.name, -g.total, g.id, 0);
            if (!detail) continue;
            for (const PLAccount& a : g.accounts)
                if (a.amt != 0) right(sec, a.name, -a.amt, g.id, a.id);
        }
    };

    // Opening stock appears only when it is positive, matching NetProfit.
    if (opStk > 0) {
        PLLine l;
        l.srNo = 1;
        l.sec = 1;
        l.part1 = QStringLiteral("Opening stock");
        l.val1 = opStk;
        lines.push_back(l);
        cur = 0;
    }
    left(0, 1);
    left(1, 1);
    // Sales are filled from the top of the statement again when step 2 has accounts.
    if (s.hasAccounts[2] && !lines.empty()) cur = 0;
    rightGroups(2, 1);
    if (clStk > 0) right(1, QStringLiteral("Closing stock"), clStk, 0, 0);
    left(3, 2);
    // The cursor moves to the first section-2 line, or past the end when there is none, and
    // incomes are filled from there.
    if (s.hasAccounts[4] && !lines.empty()) {
        cur = 0;
        do {
            ++cur;
        } while (cur < lines.size() && lines[cur].sec != 2);
    }
    rightGroups(4, 2);
    return lines;
}

// --- balance sheet

namespace {

struct BSAccount { long id = 0; QString name; long grpId = 0; QString grpName; QString type; bool hasGroup = false; };

// Places the halves of a two-sided statement: each side fills from the top.
class SideFiller {
public:
    explicit SideFiller(std::vector<PLLine>& lines) : lines_(lines) {}
    void Left(const QString& part, double val, long grp, long act) { place(true, part, val, grp, act); }
    void Right(const QString& part, double val, long grp, long act) { place(false, part, val, grp, act); }
    // A new line of its own at the end; the other side's free halves above stay free.
    void AppendLeft(const QString& part, double val) { append(true, part, val); }
    void AppendRight(const QString& part, double val) { append(false, part, val); }
private:
    // The new line becomes this side's next free line, so later entries on this side go below it.
    // The other side's index does not move.
    void append(bool leftSide, const QString& part, double val)
    {
        PLLine l;
        l.srNo = static_cast<int>(lines_.size()) + 1;
        lines_.push_back(l);
        (leftSide ? usedLeft_ : usedRight_) = lines_.size() - 1;
        place(leftSide, part, val, 0, 0);
    }
    void place(bool leftSide, const QString& part, double val, long grp, long act)
    {
        size_t& used = leftSide ? usedLeft_ : usedRight_;
        // A line is added only when this side has no free half left; its serial number is its
        // 1-based position.
        if (used >= lines_.size()) {
            PLLine l;
            l.srNo = static_cast<int>(lines_.size()) + 1;
            lines_.push_back(l);
        }
        PLLine& l = lines_[used];
        if (leftSide) {
            l.part1 = part; l.val1 = val; l.grpId1 = grp; l.actId1 = act;
        } else {
            l.part2 = part; l.val2 = val; l.grpId2 = grp; l.actId2 = act;
        }
        ++used;
    }
    std::vector<PLLine>& lines_;
    size_t usedLeft_ = 0;    // the first line whose half on that side is free
    size_t usedRight_ = 0;
};

// Matches exactly; the types were already upper-cased and trimmed in the query.
bool isOneOf(const QString& type, std::initializer_list<const char*> types)
{
    for (const char* t : types)
        if (type == QLatin1String(t)) return true;
    return false;
}

} // namespace

BalanceSheet BuildBalanceSheet(const Books& b, const QDate& asOn, double opStk, double clStk, bool detail, double* profit,
                               const StepMessage& message, const Progress& progress)
{
    // The balances are read once and used for both the profit and the layout, so both come from
    // the same figures.
    const Balances bal = AccountBalances(b.trn, QStringLiteral("CL"), asOn, b.newId, b.oldId, b.yearTo);
    // From the year's first day each account's amount is its balance.
    const double p = NetProfit(ReadPLSteps(b, bal, message, progress), opStk, clStk);
    // The profit output is optional and is set only when a pointer is given.
    if (profit) *profit = p;
    if (message) message(QStringLiteral("Step 1 of 2 ..."));
    return LayBalanceSheet(b, asOn, p, clStk, detail, progress, &bal);
}

BalanceSheet LayBalanceSheet(const Books& b, const QDate& asOn, double profit, double clStk, bool detail,
                             const Progress& progress, const Balances* balances)
{
    BalanceSheet out;
    std::vector<BSAccount> all;
    {
        // The left join keeps accounts that have no group or whose group row is gone; hasGroup
        // marks these, and they are listed singly. Sorting by group id keeps each group's accounts
        // next to each other.
        db::Recordset rs = b.mst.Query(QStringLiteral(
            "SELECT ActMst.ActId, ActMst.ActName, COALESCE(ActMst.ActGrpId, 0), ActGrpMst.ActGrpName, "
            "upper(trim(COALESCE(ActGrpMst.ActGrpType, ''))), ActGrpMst.ActGrpId FROM ActMst "
            "LEFT JOIN ActGrpMst ON ActGrpMst.ActGrpId = ActMst.ActGrpId "
            "ORDER BY COALESCE(ActMst.ActGrpId, 0), ActMst.ActName COLLATE NOCASE, ActMst.ActId"));
        while (rs.next()) {
            BSAccount a;
            a.id = static_cast<long>(rs.Field(0).toLongLong());
            a.name = rs.Field(1).toString();
            a.grpId = static_cast<long>(rs.Field(2).toLongLong());
            a.grpName = rs.Field(3).toString();
            a.type = rs.Field(4).toString();
            a.hasGroup = a.grpId != 0 && !rs.Field(5).isNull();
            all.push_back(std::move(a));
        }
    }
    // When balances are passed in, they are copied rather than read again.
    const Balances bal = balances ? *balances : AccountBalances(b.trn, QStringLiteral("CL"), asOn, b.newId, b.oldId, b.yearTo);
    profit = Round2(profit);

    std::vector<const BSAccount*> capital, liab, assets, others, single;
    for (const BSAccount& a : all) {
        // LIAB accounts of group 1 count as capital. ASST, CASH, BANK and EMPY are assets. The
        // income-statement types are left out, and any other grouped type goes to the others.
        if (a.id == kOpBalDiffAct || a.id == kStockAct) continue;   // each has a line of its own
        if (!a.hasGroup) single.push_back(&a);
        else if (a.type == QLatin1String("LIAB")) (a.grpId == kCapitalGrp ? capital : liab).push_back(&a);
        else if (isOneOf(a.type, {"ASST", "CASH", "BANK", "EMPY"})) assets.push_back(&a);
        else if (!isOneOf(a.type, {"SALE", "PURC", "EXPN", "INCO"})) others.push_back(&a);
    }
    // A missing capital account only triggers a message; the balance sheet is still built.
    out.noCapital = capital.empty();
    if (out.noCapital)
        MsgBox(QStringLiteral("There is no any capital account. The balance sheet may not tally.\r\n"
                              "Please create capital account."),
               vb::Information, QStringLiteral("Informative message"));

    std::vector<PLLine>& lines = out.lines;
    SideFiller fill(lines);
    bool profitShown = false;

    // A run of accounts of one group, placed by the sign of its total.
    auto placeGroup = [&](const std::vector<const BSAccount*>& accts) {
        const double total = [&] {
            double t = 0;
            for (const BSAccount* a : accts) t += balanceOf(bal, a->id);
            return Round2(t);
        }();
        // Callers never pass an empty list: placeByGroup hands over nonempty runs, and capital is
        // used only when it is nonempty.
        const BSAccount& g = *accts.front();
        if (total < 0) {
            fill.Left(g.grpName, -total, g.grpId, 0);
            if (detail)
                for (const BSAccount* a : accts)
                    if (const double v = balanceOf(bal, a->id); v != 0) fill.Left(a->name, -v, g.grpId, a->id);
        } else if (total > 0) {
            fill.Right(g.grpName, total, g.grpId, 0);
            if (detail)
                for (const BSAccount* a : accts)
                    if (const double v = balanceOf(bal, a->id); v != 0) fill.Right(a->name, v, g.grpId, a->id);
        }
    };
    // Splits the list into runs of one group id and reports progress after each run.
    auto placeByGroup = [&](const std::vector<const BSAccount*>& accts) {
        size_t i = 0, handled = 0;
        while (i < accts.size()) {
            size_t j = i;
            std::vector<const BSAccount*> grp;
            while (j < accts.size() && accts[j]->grpId == accts[i]->grpId) grp.push_back(accts[j++]);
            placeGroup(grp);
            handled += grp.size();
            report(progress, static_cast<int>(handled), static_cast<int>(accts.size()));
            i = j;
        }
    };

    // The partners' capital: the group line carries the whole profit, each
    // partner his balance plus his share.
    if (!capital.empty()) {
        struct Partner { const BSAccount* a; double bal; double share; };
        std::vector<Partner> partners;
        double total = 0;
        bool anyShare = false;
        for (const BSAccount* a : capital) {
            const double v = balanceOf(bal, a->id);
            const double share = GetValueShare(b.mst, a->id);
            total += v;
            anyShare = anyShare || share != 0;
            partners.push_back({a, v, share});
        }
        total = Round2(total);
        // The group line shows the profit minus the credit total; for example, a total of -10000
        // and a profit of 2000 give 12000. A zero total with no share at all places nothing here,
        // and the profit line is added later instead.
        if (total < 0 || (total == 0 && anyShare)) {
            fill.Left(capital.front()->grpName, Round2(profit - total), kCapitalGrp, 0);
            profitShown = true;
            for (const Partner& p : partners) {
                if (p.bal == 0 && p.share == 0) continue;
                // For example, a balance of -6000 with a 50% share of a 2000 profit gives 7000.
                // The two value-0 lines that follow only show how this amount is made up.
                const double amt = Round2(-(p.bal - profit * p.share / 100.0));
                fill.Left(p.a->name + QStringLiteral(" 's Capital"), amt, kCapitalGrp, p.a->id);
                fill.Left(QStringLiteral("Balance = ") + FormatBal(p.bal), 0, kCapitalGrp, p.a->id);
                fill.Left(ShareText(profit, p.share), 0, kCapitalGrp, p.a->id);
                // WriteBalanceSheet stores these amounts in StkSet1.
                out.partners.push_back({p.a->id, amt});
            }
        } else if (total > 0) {
            // A debit capital is placed like any other group, and the profit gets its own line
            // later.
            placeGroup(capital);
        }
    }
    placeByGroup(liab);
    placeByGroup(assets);
    placeByGroup(others);
    for (const BSAccount* a : single) {
        const double v = balanceOf(bal, a->id);
        if (v < 0) fill.Left(a->name, -v, 0, a->id);
        else if (v > 0) fill.Right(a->name, v, 0, a->id);
    }

    // Closing stock always takes a new right line, even when it is zero.
    fill.AppendRight(QStringLiteral("Closing stock value."), Round2(clStk));
    // The opening balance difference keeps its sign on its own right line and appears only when it
    // is nonzero.
    if (const double d = balanceOf(bal, kOpBalDiffAct); d != 0) fill.AppendRight(QStringLiteral("Opening Balance Difference "), d);
    if (!profitShown) {
        // A profit, including zero, goes on the left; a loss goes on the right as a positive
        // amount.
        if (profit >= 0) fill.Left(QStringLiteral("Net Profit"), profit, 0, 0);
        else fill.Right(QStringLiteral("Net Loss"), -profit, 0, 0);
    }

    double l = 0, r = 0;
    for (const PLLine& x : lines) {
        if (CountsInTotal(x.grpId1, x.actId1)) l += x.val1;
        if (CountsInTotal(x.grpId2, x.actId2)) r += x.val2;
    }
    // The difference line goes to the smaller side on a new line. For example, right 10500 and
    // left 10000 give a 500 line on the left.
    const double gap = Round2(r - l);
    if (gap > 0) fill.AppendLeft(QStringLiteral("Difference in Balance Sheet"), gap);
    else if (gap < 0) fill.AppendRight(QStringLiteral("Difference in Balance Sheet"), -gap);
    return out;
}

// --- stock values

StockValues ReadStkSet(db::Connection& compSet, int newId, int oldId)
{
    StockValues v;
    // When the year pair has several rows, the one with the lowest id is read; found stays false
    // when there are none.
    db::Recordset rs = compSet.Query(QStringLiteral("SELECT OpStkVal, ClStkVal FROM StkSet WHERE NewId = ? AND OldId = ? "
                                                    "ORDER BY StkSetId"),
                                     {newId, oldId});
    if (!rs.eof()) {
        v.found = true;
        v.op = rs.Field(0).toDouble();
        v.cl = rs.Field(1).toDouble();
    }
    return v;
}

// Finds or creates the row for the year pair and then sets its values, all in one transaction.
// When prof is not given, the stored profit is left as it was.
long long StoreStkSet(db::Connection& compSet, int newId, int oldId, double op, double cl, std::optional<double> prof)
{
    db::Transaction tr(compSet);
    long long id = 0;
    {
        db::Recordset rs = compSet.Query(QStringLiteral("SELECT StkSetId FROM StkSet WHERE NewId = ? AND OldId = ? "
                                                        "ORDER BY StkSetId"),
                                         {newId, oldId});
        if (!rs.eof()) id = rs.Field(0).toLongLong();
    }
    if (id == 0) {
        // A new row gets its key from db::NextKey inside the same transaction as its insert.
        id = db::NextKey(compSet, QStringLiteral("StkSet"), QStringLiteral("StkSetId"));
        compSet.Execute(QStringLiteral("INSERT INTO StkSet (StkSetId, NewId, OldId) VALUES (?, ?, ?)"), {id, newId, oldId});
    }
    compSet.Execute(QStringLiteral("UPDATE StkSet SET NewId = ?, OldId = ?, OpStkVal = ?, ClStkVal = ? WHERE StkSetId = ?"),
                    {newId, oldId, op, cl, id});
    if (prof) compSet.Execute(QStringLiteral("UPDATE StkSet SET Prof = ? WHERE StkSetId = ?"), {*prof, id});
    tr.Commit();
    return id;
}

db::Value OpeningStockBalance(db::Connection& trn, int newId, int oldId)
{
    // SUM over no rows gives NULL, so the caller gets a null value when the stock account has no
    // opening rows.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE ActId = ? AND NewId = ? AND OldId = ?"),
                                 {static_cast<long long>(kStockAct), newId, oldId});
    return rs.eof() ? db::Value() : rs.Field(0);
}

long long BuildProfitAndLoss(StatementRun& run, db::Connection& compSet, const Books& b, const QDate& from,
                             const QDate& to, double opStk, double clStk, bool detail, const StepMessage& message,
                             const Progress& progress)
{
    // Reading and laying out happen before the transaction opens, so compSet is locked only for
    // the writes.
    const PLSteps steps = ReadPLSteps(b, from, to, message, progress);
    const std::vector<PLLine> lines = LayProfitAndLoss(steps, opStk, clStk, detail);
    db::Transaction tc(compSet);
    StoreStkSet(compSet, b.newId, b.oldId, opStk, clStk);
    // The run is written on the work connection, outside tc. If tc then fails to commit, the run
    // is released so that no statement stays behind without its stock row.
    const long long id = run.Write(lines);
    try {
        tc.Commit();
    } catch (...) {
        run.Release();
        throw;
    }
    return id;
}

long long WriteBalanceSheet(StatementRun& run, db::Connection& compSet, const Books& b, const BalanceSheet& bs,
                            double opStk, double clStk, double profit)
{
    db::Transaction tc(compSet);
    // The profit is stored rounded, and only the balance sheet writer records it.
    const long long setId = StoreStkSet(compSet, b.newId, b.oldId, opStk, clStk, Round2(profit));
    for (const BalanceSheet::Partner& p : bs.partners) {
        long long rowId = 0;
        {
            // Each partner's row is found by its set and account and created when missing, so
            // running this again updates the rows instead of duplicating them.
            db::Recordset rs = compSet.Query(QStringLiteral("SELECT StkSet1Id FROM StkSet1 WHERE StkSetId = ? AND ActId = ?"),
                                             {setId, static_cast<long long>(p.actId)});
            if (!rs.eof()) rowId = rs.Field(0).toLongLong();
        }
        if (rowId == 0) {
            rowId = db::NextKey(compSet, QStringLiteral("StkSet1"), QStringLiteral("StkSet1Id"));
            compSet.Execute(QStringLiteral("INSERT INTO StkSet1 (StkSet1Id, StkSetId) VALUES (?, ?)"), {rowId, setId});
        }
        compSet.Execute(QStringLiteral("UPDATE StkSet1 SET ActId = ?, Amt = ? WHERE StkSet1Id = ?"),
                        {static_cast<long long>(p.actId), p.amt, rowId});
    }
    const long long id = run.Write(bs.lines);
    try {
        tc.Commit();
    } catch (...) {
        run.Release();
        throw;
    }
    return id;
}

QString PlainNumber(double v, int digits)
{
    // Zero returns early, which also covers -0.0.
    if (v == 0) return QStringLiteral("0");
    // Ten fixed decimals with trailing zeros trimmed; for example, 2.50 gives "2.5".
    QString t = QString::number(v, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // Keep as many significant digits as the number type holds.
    const QString g = QString::number(v, 'g', digits);
    // The shorter form wins unless it uses an exponent. A share of 33.33 widened from float reads
    // "33.3300018311" in fixed form and "33.33" with 7 digits, so "33.33" is returned.
    if (!g.contains(QLatin1Char('e')) && g.size() < t.size()) return g;
    // A tiny negative value trims to "-0", which is shown as "0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString ShareText(double profit, double share)
{
    // This is the partner's part of the profit, rounded to two places; for example, 50% of 2000
    // gives 1000.
    const double amt = Round2(profit * share / 100.0);
    // The share passes through float and is printed with 7 significant digits, so the double's
    // extra digits do not show.
    const QString s = PlainNumber(static_cast<double>(static_cast<float>(share)), 7);
    if (profit >= 0) return QStringLiteral("Add profit ") + s + QStringLiteral("% = ") + PlainNumber(amt);
    return QStringLiteral("Deduct loss ") + s + QStringLiteral("% =") + PlainNumber(amt);
}

} // namespace finalacc
