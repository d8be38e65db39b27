/*
 * Builds a company's next or previous financial year and carries closing balances and stock into a
 * next one. GenerateYear takes the program-wide generation lock and checks the period against the
 * company's years in OldMst. It copies the empty year template to a work file, carries into that
 * file, then lists the year and renames the file into place under the masters' and then the system
 * file's write locks. UpdateNextYear recomputes an existing next year's carried rows under the
 * same lock, each part in its own transaction checked against the masters. Both carries leave
 * other rows alone, write the difference into one carried row per account or product, and end by
 * rewriting accounts 13 and 14.
 */
#include "maintenance/YearEnd.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "sales/StockValue.h"
#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "sales/StockEngine.h"
#include "platform/files/SafeFiles.h"
#include "purchase/PurchaseRead.h"
#include "sales/TradeTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yearend {

namespace {

const QString kValidationTitle = QStringLiteral("Validation Message");

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// One past the query's single value, or 1 when it returns no row or a NULL, as the MAX of an empty
// table does: a MAX of 7 gives 8.
long long maxPlusOne(db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    db::Recordset rs = cn.Query(sql, p);
    return rs.eof() || rs.Field(0).isNull() ? 1 : rs.Field(0).toLongLong() + 1;
}

// The query's first value as a number, or 0 when it returns no row.
double number(db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Recordset rs = cn.Query(sql, p);
    return rs.eof() ? 0.0 : rs.Field(0).toDouble();
}

// Progress callbacks are optional: start is skipped when it is unset or when there is nothing to
// count, so a bar never gets a maximum of 0.
void start(const Progress* p, int n)
{
    if (p && p->start && n > 0) p->start(n);
}
void step(const Progress* p, int i)
{
    if (p && p->step) p->step(i);
}
// Calls finish when it leaves scope, so the bar is closed both on a normal return and when a
// db::Error is thrown.
struct FinishBar {
    const Progress* p;
    ~FinishBar()
    {
        if (p && p->finish) p->finish();
    }
};

// Accounts 13 and 14 of the next year, at the end of every step: 14 the
// stock value of the year's OpStk, 13 what makes the year's rows sum to 0.
void settleFixedAccounts(db::Connection& cn, int newId, int oldId, const QDate& first, const QString& stts,
                         const std::unordered_map<long, long>& groups)
{
    const db::Params year{newId, oldId};
    // The earlier 13 and 14 rows go first, so neither a re-run nor the sum below counts them
    // twice.
    cn.Execute(QStringLiteral("DELETE FROM OpBal WHERE NewId = ? AND OldId = ? AND ActId IN (13, 14)"), year);
    // The new rows are numbered on from the highest Auto DocNo left after the delete.
    long long nextNo = maxPlusOne(cn, QStringLiteral("SELECT MAX(DocNo) FROM OpBal WHERE NewId = ? AND OldId = ? AND "
                                                     "upper(trim(COALESCE(DocPref, ''))) = 'AUTO'"),
                                  year);
    auto add = [&](long act, double amt) {
        // The group is the account's group in the masters, or 19 when the masters lack the
        // account.
        const auto g = groups.find(act);
        cn.Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, LocId, DocPref, DocNo, DocDate, ActId, ActGrpId, "
                                  "OpAmt, OpRmk, UserId, CostId, OpExt) VALUES (?, ?, ?, ?, 0, 'Auto', ?, ?, ?, ?, ?, '', 0, 0, '')"),
                   {db::NextKey(cn, QStringLiteral("OpBal"), QStringLiteral("OpBalId")), newId, oldId, stts, nextNo++, first, id(act), id(g == groups.end() ? 19 : g->second), amt});
    };
    const double stock = Round2(number(cn, QStringLiteral("SELECT SUM(Qty * Rate) FROM OpStk WHERE NewId = ? AND OldId = ?"), year));
    // A zero figure writes no row.
    if (stock != 0) add(14, stock);
    // This sum already includes the new account 14 row, so account 13 offsets the stock too: other
    // rows summing 500 and stock of 200 give 14 +200 and 13 −700, and the year sums to 0.
    const double rest = Round2(number(cn, QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE NewId = ? AND OldId = ?"), year));
    if (rest != 0) add(13, -rest);
}

std::unordered_map<long, long> fixedGroups(db::Connection& mst)
{
    std::unordered_map<long, long> out;
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId, ActGrpId FROM ActMst WHERE ActId IN (13, 14)"));
    while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = static_cast<long>(rs.Field(1).toLongLong());
    return out;
}

// An account's or product's rows in the next year: the carried row that
// holds the figure less the others, and the others' sum.
struct Rows {
    long long holder = 0;
    double others = 0;
    bool any = false;
};

// The rows of the next year by account or product: sql gives each row's
// key, its account or product, its amount or quantity, and whether it is a
// carried row.
std::unordered_map<long, Rows> readRows(db::Connection& cn, const QString& sql, const db::Params& p)
{
    std::unordered_map<long, Rows> rows;
    db::Recordset rs = cn.Query(sql, p);
    while (rs.next()) {
        // Field 1 is the account or product; its entry is created on the first row seen for it.
        Rows& r = rows[static_cast<long>(rs.Field(1).toLongLong())];
        r.any = true;
        // The first carried row becomes the holder, and any later carried row is summed with the
        // others like a plain row: a carried row of 100 and a plain one of 30 give the carried
        // row's key as holder and others = 30.
        if (!r.holder && rs.Field(3).toInt() == 1) r.holder = rs.Field(0).toLongLong();
        else r.others += rs.Field(2).toDouble();
    }
    return rows;
}

std::unordered_map<long, double> ratesFor(const Source& src, RateOption rate)
{
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    // Each option reads its rates from a different place: the year file's last purchase or sale
    // documents up to the year's end, the masters' purchase or sale rates (with no document
    // kinds), or revised purchase rates.
    switch (rate) {
    case RateOption::LastPurchase: return GetAllMethodRates(src.trn, src.to, pur, QStringLiteral("Tns"), QStringLiteral("Pur"));
    case RateOption::LastSales:
        return GetAllMethodRates(src.trn, src.to, QString::fromLatin1(kSalRateDocIds), QStringLiteral("Tns"), QStringLiteral("Sal"));
    case RateOption::MasterPurchase: return GetAllMethodRates(src.mst, src.to, QString(), QStringLiteral("Mst"), QStringLiteral("Pur"));
    case RateOption::MasterSales: return GetAllMethodRates(src.mst, src.to, QString(), QStringLiteral("Mst"), QStringLiteral("Sal"));
    case RateOption::RevisedPurchase: return RevisedPurRates(src.trn, src.to, pur, src.newId, src.oldId);
    }
    return {};
}

// These are the purchase options: under them, a product that has no rate takes its opening rate.
bool fallsBackToOpening(RateOption rate)
{
    return rate == RateOption::LastPurchase || rate == RateOption::MasterPurchase || rate == RateOption::RevisedPurchase;
}

// Gives each product the rate of its last purchase line dated on or before date, with the
// document's charges spread in. A part of purDocIds that is not a whole number is skipped, and
// when no part is left the map is empty and no query runs. A prdId of 0 reads every product.
std::unordered_map<long, double> revisedRates(db::Connection& trn, const QDate& date, const QString& purDocIds, int newId,
                                              int oldId, long prdId)
{
    std::unordered_map<long, double> out;
    db::Params p{newId, oldId, date};
    QStringList marks;
    for (const QString& part : purDocIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long v = part.trimmed().toLongLong(&ok);
        if (!ok) continue;
        marks << QStringLiteral("?");
        p.emplace_back(v);
    }
    if (marks.isEmpty()) return out;
    // Lines with quantity 0 are left out, so the division by quantity below never meets 0.
    QString sql = QStringLiteral("SELECT SPDet.PrdId, SPDet.Qty, SPDet.Rate, SPDet.Disc1Val, SPDet.Disc2Val, SP.DiscRate, "
                                 "SP.STaxRate, SP.TOTRate, SP.AddOthRate, SP.LessOthRate, SP.DocId, COALESCE(SP.Ext1, ''), "
                                 "EXISTS (SELECT 1 FROM SP1 WHERE SP1.SPId = SP.SPId), SPDet.STax1Rate, SPDet.PackChrgVal, SP.SurRate "
                                 "FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                 "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocDate <= ? AND SP.DocId IN (%1) "
                                 "AND COALESCE(SPDet.Qty, 0) <> 0").arg(marks.join(QLatin1Char(',')));
    if (prdId) {
        sql += QStringLiteral(" AND SPDet.PrdId = ?");
        p.push_back(id(prdId));
    }
    db::Recordset rs = trn.Query(sql + QStringLiteral(" ORDER BY SP.DocDate, SP.SPId, SPDet.SPDetId"), p);
    // The last line of a product wins.
    while (rs.next()) {
        auto f = [&rs](int i) { return rs.Field(i).toDouble(); };
        const double qty = f(1);
        // The line's value less its two discount amounts: 10 at 5 with no discounts gives 50.
        double net = f(2) * qty - f(3) - f(4);
        double discRate = f(5), sTaxRate = f(6), totRate = f(7), addOthRate = f(8);
        // Other document kinds keep the footer rates as they were read.
        if (rs.Field(10).toLongLong() == trade::kPurchaseInvoice) {
            // A purchase bill charges its line's tax on the line. The full
            // layout's lines carry their packing too, and its footer only
            // "Add Other" (kept as SurRate) and "Less Other": its older
            // footer boxes (discount, tax, TOT, C.S.T.) charge nothing.
            const double lineTax = f(13);
            if (purchase::SavedByFullLayout(rs.Field(11).toString(), rs.Field(12).toLongLong() != 0)) {
                net += f(14);
                discRate = totRate = 0;
                sTaxRate = lineTax;
                addOthRate = f(15);
            } else {
                sTaxRate += lineTax;
            }
        }
        // The footer rates are percentages of the line's net: 50 with 10% tax and nothing else
        // gives 55, so the rate is 55 / 10 = 5.5.
        const double total = net - net * discRate / 100 + net * sTaxRate / 100 + net * totRate / 100 + net * addOthRate / 100 -
                             net * f(9) / 100;
        out[static_cast<long>(rs.Field(0).toLongLong())] = total / qty;
    }
    return out;
}

// A year of any company counts: DbName is compared without regard to case or surrounding spaces.
bool nameHeld(db::Connection& sys, const QString& name)
{
    return !sys.Query(QStringLiteral("SELECT OldId FROM OldMst WHERE upper(trim(DbName)) = upper(trim(?))"), {name}).eof();
}

// The C locale keeps the month abbreviations the same whatever the system's language is.
QString dmy(const QDate& d) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); }

// Reads the columns by name, so the query must select OldId, OldFrDt, OldToDt and DbName.
YearRow yearRow(db::Recordset& rs)
{
    return {rs["OldId"].toInt(), rs["OldFrDt"].toDate(), rs["OldToDt"].toDate(), rs["DbName"].toString()};
}

// The accounts and products whose opening rows the new year holds that the
// masters no longer have; empty when every one is there.
QString carriedMastersGone(db::Connection& next, db::Connection& mst, int newId, int oldId,
                           const QString& again = QStringLiteral("Generate the year again."))
{
    struct Carried {
        const char *rows, *master, *one, *many;
    };
    static const Carried kinds[] = {
        {"SELECT DISTINCT ActId FROM OpBal WHERE NewId = ? AND OldId = ? ORDER BY ActId",
         "SELECT 1 FROM ActMst WHERE ActId = ?", "account", "accounts"},
        {"SELECT DISTINCT PrdId FROM OpStk WHERE NewId = ? AND OldId = ? ORDER BY PrdId",
         "SELECT 1 FROM PrdMst WHERE PrdId = ?", "product", "products"},
    };
    QStringList gone;
    for (const Carried& k : kinds) {
        // The ids are read in full, and their recordset closed, before the masters are asked about
        // any of them.
        std::vector<long long> ids;
        {
            db::Recordset rs = next.Query(QString::fromLatin1(k.rows), {newId, oldId});
            while (rs.next()) ids.push_back(rs.Field(0).toLongLong());
        }
        int missing = 0;
        // Each carried id is looked up in the masters one by one, accounts 13 and 14 included.
        for (long long id : ids)
            if (mst.Query(QString::fromLatin1(k.master), {id}).eof()) ++missing;
        if (missing)
            gone << QStringLiteral("%1 %2").arg(missing).arg(QString::fromLatin1(missing == 1 ? k.one : k.many));
    }
    if (gone.isEmpty()) return {};
    return QStringLiteral("The opening balances or stock carried into the new year name ") + gone.join(QStringLiteral(" and ")) +
           QStringLiteral(" deleted meanwhile (in this or another instance of the program). ") + again;
}

// An update of the next year's rows: the carry inside a transaction on the
// next year's file, whose rows are then looked at under the masters' write
// lock (taken after the year file's): an account or product deleted after
// the carry read it refuses the update, and none is deleted before it lands.
void carryChecked(db::Connection& next, db::Connection& mst, int newId, int oldId, const std::function<void()>& carry)
{
    // The order matters: the year file's lock is taken first, because the carry writes under it,
    // and the masters' lock is taken after.
    db::Transaction tx(next);
    carry();
    db::Transaction mastersHeld(mst);
    const QString gone = carriedMastersGone(next, mst, newId, oldId, QStringLiteral("Update the next year's balances again."));
    // Throwing before tx.Commit leaves the carry uncommitted.
    if (!gone.isEmpty()) throw db::Error(0, gone);
    tx.Commit();
    // The masters' transaction only held their lock while the year file committed; it wrote
    // nothing, so it is rolled back.
    mastersHeld.Rollback();
}

void failed(const QString& what, const db::Error& e, const QString& after)
{
    // Carriage returns put the step, the database's message and the closing advice on lines of
    // their own.
    MsgBox(what + QChar(13) + e.message() + QChar(13) + QChar(13) + after, vb::Critical, QStringLiteral("Generate Year"));
}

} // namespace

// The next year starts the day after the current one ends. Without a closing date, it ends one
// year after the current end.
Period NextPeriod(const QDate& curTo, const std::optional<QDate>& closeOn)
{
    return {curTo.addDays(1), closeOn ? *closeOn : curTo.addYears(1)};
}

// From one year before the current start to the day before that start.
Period PreviousPeriod(const QDate& curFrom) { return {curFrom.addYears(-1), curFrom.addDays(-1)}; }

// A leading space, then both dates in dd-MMM-yyyy form.
QString PeriodText(const QDate& from, const QDate& to) { return QLatin1Char(' ') + dmy(from) + QStringLiteral(" To ") + dmy(to); }

// Sorts the period against the company's years. Ok with same empty means a new year. Ok with same
// set means overwrite may reuse that one year, which must have exactly the period's dates.
Validation ValidateNewYear(db::Connection& sys, int newId, const Period& p, bool overwrite)
{
    Validation v;
    // Checked before the query, so a reversed period never reaches it.
    if (p.to < p.from) {
        v.result = Validation::NegativePeriod;
        return v;
    }
    // Every year of the company that shares a day with the period.
    db::Recordset rs = sys.Query(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, DbName FROM OldMst WHERE NewId = ? AND "
                                                "OldFrDt <= ? AND OldToDt >= ? ORDER BY OldId"),
                                 {newId, p.to, p.from});
    while (rs.next()) {
        const YearRow y = yearRow(rs);
        // Without overwrite, any shared day refuses, even a year with exactly the same dates.
        if (!overwrite) {
            v.result = Validation::AlreadyGenerated;
            return v;
        }
        // A year with other dates, or a second year even with the same dates, is a partial
        // overlap; same is cleared so that no year is reused then.
        if (y.from != p.from || y.to != p.to || v.same) {
            v.result = Validation::PartialOverlap;
            v.same.reset();
            return v;
        }
        v.same = y;
    }
    return v;
}

void ShowValidation(const Validation& v)
{
    switch (v.result) {
    case Validation::Ok: return;
    case Validation::NegativePeriod:
        MsgBox(QStringLiteral("Next year Period becomes less than zero."), vb::Information, QStringLiteral("Validation message"));
        return;
    case Validation::AlreadyGenerated:
        MsgBox(QStringLiteral("Can't generate. Year already generated."), vb::Critical, kValidationTitle);
        return;
    case Validation::PartialOverlap:
        MsgBox(QStringLiteral("Can't generate. A year already generated covers only a part of this period, so it cannot be "
                              "overwritten."),
               vb::Critical, kValidationTitle);
        return;
    }
}

// Finds the year that starts the day after curTo; when there are several, the lowest OldId is
// taken. When there is none, n keeps its default result.
NextYear FindNextYear(db::Connection& sys, int newId, const QDate& curTo)
{
    NextYear n;
    db::Recordset rs = sys.Query(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, DbName FROM OldMst WHERE NewId = ? AND OldFrDt = ? "
                                                "ORDER BY OldId"),
                                 {newId, curTo.addDays(1)});
    if (rs.eof()) return n;
    n.year = yearRow(rs);
    // The name is checked before it is joined to the folder, so a refused name never becomes a
    // path.
    if (!files::IsYearName(n.year.dbName.trimmed())) {
        n.result = NextYear::NameRefused;
        return n;
    }
    n.path = Ctx().InFolder(n.year.dbName.trimmed());
    // Found only when the path is a regular file; a folder of that name counts as missing.
    n.result = QFileInfo(n.path).isFile() ? NextYear::Found : NextYear::FileMissing;
    return n;
}

// Found shows nothing.
void ShowNextYear(const NextYear& n)
{
    const QChar lf(10);
    if (n.result == NextYear::NotGenerated)
        MsgBox(QStringLiteral("You had not yet generated next year.") + lf +
                   QStringLiteral("Go to menu 'Main\\Generate Year' and generate next year & proceed"),
               vb::Exclamation, kValidationTitle);
    else if (n.result == NextYear::FileMissing)
        MsgBox(QStringLiteral("File Name ") + n.year.dbName + QStringLiteral(" not found.") + lf +
                   QStringLiteral("File has been deleted or renamed or removed by somebody.") + lf +
                   QStringLiteral("If you have taken Backup then restore data from it. Or ") + lf +
                   QStringLiteral("Goto Menu 'Main\\Generate Year' and generate next year once again"),
               vb::Exclamation, QStringLiteral("File search message"));
    else if (n.result == NextYear::NameRefused)
        MsgBox(files::RefusedText(n.year.dbName, QStringLiteral("of the next year"), files::YearNameRefusal(n.year.dbName.trimmed())),
               vb::Critical, QStringLiteral("File search message"));
}

// prdId is passed down so that the query reads only that product's lines; the result is 0 when the
// product has none.
double GetRevisedPurRate(db::Connection& trn, long prdId, const QDate& date, const QString& purDocIds, int newId, int oldId)
{
    const auto r = revisedRates(trn, date, purDocIds, newId, oldId, prdId);
    const auto it = r.find(prdId);
    return it == r.end() ? 0.0 : it->second;
}

std::unordered_map<long, double> RevisedPurRates(db::Connection& trn, const QDate& date, const QString& purDocIds, int newId,
                                                 int oldId)
{
    return revisedRates(trn, date, purDocIds, newId, oldId, 0);
}

// Writes each carrying account's closing balance into the target year's OpBal, less the year's
// other rows for that account, and returns how many accounts it wrote.
int CarryBalances(const Source& src, const Target& dst, RuleSet rules, const Progress* progress)
{
    FinishBar bar{progress};
    struct Account {
        long id, grp;
    };
    std::vector<Account> accounts;
    {
        // Ungrouped accounts carry too: only the profit and loss groups stay behind.
        db::Recordset rs = src.mst.Query(
            QStringLiteral("SELECT ActMst.ActId, ActMst.ActGrpId FROM ActMst LEFT JOIN ActGrpMst ON ActGrpMst.ActGrpId = ActMst.ActGrpId "
                           "WHERE ActMst.NewId = ? AND ActMst.ActId NOT IN (13, 14) AND "
                           "upper(trim(COALESCE(ActGrpMst.ActGrpType, ''))) NOT IN ('INCO', 'EXPN', 'SALE', 'PURC') ORDER BY ActMst.ActId"),
            {src.newId});
        while (rs.next()) accounts.push_back({static_cast<long>(rs.Field(0).toLongLong()), static_cast<long>(rs.Field(1).toLongLong())});
    }
    const auto groups = fixedGroups(src.mst);
    std::unordered_map<long, double> balances;
    {
        // The balances are read under one snapshot of the year file, so every account's figure
        // comes from the same state of the transactions.
        db::ReadSnapshot snap(src.trn);
        balances = GetAllActBal(src.trn, QStringLiteral("CL"), src.to, src.newId, src.oldId);
    }
    db::Connection& cn = dst.cn;
    const db::Params year{src.newId, dst.oldId};
    // Everything written to the target, the 13 and 14 settling included, is committed by this one
    // transaction.
    db::Transaction tx(cn);
    const auto rows = readRows(cn, QStringLiteral("SELECT OpBalId, ActId, OpAmt, upper(trim(COALESCE(DocPref, ''))) = 'AUTO' "
                                                  "FROM OpBal WHERE NewId = ? AND OldId = ? ORDER BY OpBalId"),
                               year);
    long long nextNo = maxPlusOne(cn, QStringLiteral("SELECT MAX(DocNo) FROM OpBal WHERE NewId = ? AND OldId = ? AND "
                                                     "upper(trim(COALESCE(DocPref, ''))) = 'AUTO'"),
                                  year);
    start(progress, static_cast<int>(accounts.size()));
    int written = 0, n = 0;
    for (const Account& a : accounts) {
        step(progress, ++n);
        const auto b = balances.find(a.id);
        // Balances are rounded to two places before the subtraction and the zero tests.
        const double bal = Round2(b == balances.end() ? 0.0 : b->second);
        const auto f = rows.find(a.id);
        const Rows r = f == rows.end() ? Rows{} : f->second;
        // A closing balance of 1000 with other rows of 250 gives the holder 750, so the account's
        // rows sum to its closing balance.
        const double amount = Round2(bal - r.others);
        // Carry writes no new row for a zero amount; Update writes every account, zero amounts
        // included.
        if (rules == RuleSet::Carry && !r.holder && (amount == 0 || (!r.any && bal == 0))) continue;
        // Carry keeps the holder's prefix and number and sets its amount, date and group.
        if (r.holder && rules == RuleSet::Carry)
            cn.Execute(QStringLiteral("UPDATE OpBal SET DocDate = ?, OpRmk = '', OpAmt = ?, ActGrpId = ? WHERE OpBalId = ?"),
                       {dst.firstDay, amount, id(a.grp), r.holder});
        else if (r.holder)
            cn.Execute(QStringLiteral("UPDATE OpBal SET NewId = ?, OldId = ?, SttsId = ?, DocPref = 'Auto', DocNo = ?, DocDate = ?, "
                                      "OpRmk = '', OpAmt = ?, ActGrpId = ? WHERE OpBalId = ?"),
                       {src.newId, dst.oldId, src.sttsId, nextNo++, dst.firstDay, amount, id(a.grp), r.holder});
        else
            cn.Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, LocId, DocPref, DocNo, DocDate, ActId, "
                                      "ActGrpId, OpAmt, OpRmk, UserId, CostId, OpExt) VALUES (?, ?, ?, ?, 0, 'Auto', ?, ?, ?, ?, ?, '', 0, 0, '')"),
                       {db::NextKey(cn, QStringLiteral("OpBal"), QStringLiteral("OpBalId")), src.newId, dst.oldId, src.sttsId, nextNo++, dst.firstDay, id(a.id), id(a.grp), amount});
        ++written;
    }
    settleFixedAccounts(cn, src.newId, dst.oldId, dst.firstDay, src.sttsId, groups);
    tx.Commit();
    return written;
}

// Writes each product's closing quantity and a rate into the target year's OpStk, less the year's
// other rows for that product, and returns the count written.
int CarryStock(const Source& src, const Target& dst, RuleSet rules, RateOption rate, const Progress* progress)
{
    FinishBar bar{progress};
    // Update always values stock at the last purchase rate, whatever the caller passed.
    if (rules == RuleSet::Update) rate = RateOption::LastPurchase;
    struct Product {
        long id, unit;
    };
    std::vector<Product> products;
    {
        db::Recordset rs = src.mst.Query(QStringLiteral("SELECT PrdId, PrdUnit1Id FROM PrdMst WHERE NewId = ? AND "
                                                        "trim(COALESCE(PrdType, '')) <> '4' ORDER BY PrdId"),
                                         {src.newId});
        while (rs.next()) products.push_back({static_cast<long>(rs.Field(0).toLongLong()), static_cast<long>(rs.Field(1).toLongLong())});
    }
    const auto groups = fixedGroups(src.mst);
    std::unordered_map<long, double> qty, rates, opening;
    {
        // Quantities and rates are read under one snapshot of the year file.
        db::ReadSnapshot snap(src.trn);
        qty = GetAllStkQty(src.from, src.to, src.trn, QStringLiteral("CL"), src.newId, src.oldId);
        rates = ratesFor(src, rate);
        // The opening rates are read only for the options that fall back to them.
        if (fallsBackToOpening(rate)) opening = GetAllOpeningRates(src.trn);
    }
    db::Connection& cn = dst.cn;
    const db::Params year{src.newId, dst.oldId};
    db::Transaction tx(cn);
    const auto rows = readRows(cn, QStringLiteral("SELECT OpStkId, PrdId, Qty, COALESCE(RefId, 0) = 1 FROM OpStk WHERE NewId = ? AND "
                                                  "OldId = ? ORDER BY OpStkId"),
                               year);
    long long nextSr = maxPlusOne(cn, QStringLiteral("SELECT MAX(SrNo) FROM OpStk WHERE NewId = ? AND OldId = ?"), year);
    start(progress, static_cast<int>(products.size()));
    int written = 0, n = 0;
    for (const Product& p : products) {
        step(progress, ++n);
        const auto q = qty.find(p.id);
        const double quantity = q == qty.end() ? 0.0 : q->second;
        const auto f = rows.find(p.id);
        const Rows r = f == rows.end() ? Rows{} : f->second;
        // Under Carry, a product with zero or negative closing stock loses every row the target
        // holds for it, its other rows included.
        if (rules == RuleSet::Carry && quantity <= 0) {
            // A product without stock keeps no opening row.
            if (r.any)
                cn.Execute(QStringLiteral("DELETE FROM OpStk WHERE NewId = ? AND OldId = ? AND PrdId = ?"),
                           {src.newId, dst.oldId, id(p.id)});
            continue;
        }
        // A closing quantity of 40 with other rows of 15 leaves 25 for the holder. Under Update, a
        // product without stock still gets a row, and held may be negative.
        const double held = quantity - r.others;
        if (rules == RuleSet::Carry && !r.holder && held == 0) continue;
        const auto rt = rates.find(p.id);
        double value = rt == rates.end() ? 0.0 : rt->second;
        // Under the purchase options, a product with no rate from the chosen source takes its
        // opening rate; otherwise its rate stays 0.
        if (value == 0 && fallsBackToOpening(rate)) {
            const auto o = opening.find(p.id);
            if (o != opening.end()) value = o->second;
        }
        // Carry keeps the holder's DocId and SrNo; Update restamps them with DocId 85 and the next
        // SrNo.
        if (r.holder && rules == RuleSet::Carry)
            cn.Execute(QStringLiteral("UPDATE OpStk SET UnitId = ?, Qty = ?, Rate = ?, RefId = 1, Rmk = '', PrdExt1 = '', PrdExt2 = '', "
                                      "PrdExt3 = '', PrdExt4 = '', PrdExt5 = '' WHERE OpStkId = ?"),
                       {id(p.unit), held, value, r.holder});
        else if (r.holder)
            cn.Execute(QStringLiteral("UPDATE OpStk SET NewId = ?, OldId = ?, DocId = 85, SrNo = ?, UnitId = ?, Qty = ?, Rate = ?, "
                                      "RefId = 1, Rmk = '', PrdExt1 = '', PrdExt2 = '', PrdExt3 = '', PrdExt4 = '', PrdExt5 = '' "
                                      "WHERE OpStkId = ?"),
                       {src.newId, dst.oldId, nextSr++, id(p.unit), held, value, r.holder});
        else
            cn.Execute(QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, LocId, DocId, SrNo, PrdId, UnitId, Qty, Rate, RefId, "
                                      "Rmk, PrdExt1, PrdExt2, PrdExt3, PrdExt4, PrdExt5) "
                                      "VALUES (?, ?, ?, 0, 85, ?, ?, ?, ?, ?, 1, '', '', '', '', '', '')"),
                       {db::NextKey(cn, QStringLiteral("OpStk"), QStringLiteral("OpStkId")), src.newId, dst.oldId, nextSr++, id(p.id), id(p.unit), held, value});
        ++written;
    }
    // The stock value has changed, so accounts 14 and 13 are rewritten inside the same
    // transaction.
    settleFixedAccounts(cn, src.newId, dst.oldId, dst.firstDay, src.sttsId, groups);
    tx.Commit();
    return written;
}

namespace {

// The work files of the year's file that runs killed before their end left
// behind (no other generation runs while the lock is held).
void removeStaleWork(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // Matches the year file's name followed by .new-, hidden files included.
    for (const QString& f : dir.entryList({name + QStringLiteral(".new-*")}, QDir::Files | QDir::Hidden)) QFile::remove(dir.filePath(f));
}

} // namespace

QString GenerationLockName() { return QStringLiteral("GenYear.lck"); }

GenerationHold::GenerationHold()
{
    // One generation at a time in the program folder, across the program's
    // instances: the lock of a file of its own.
    auto lock = std::make_shared<files::RunLock>(Ctx().InFolder(GenerationLockName()));
    // busy tells a lock held elsewhere apart from a lock file that could not be made; the lock is
    // kept only when this hold took it.
    busy_ = lock->busy();
    if (lock->held()) lock_ = std::move(lock);
}

QString GenerationHold::refusal() const
{
    if (held()) return {};
    return busy_ ? QStringLiteral("Another financial year is being generated, the next year's balances are being updated, or accounts "
                                  "or products are being deleted (in this or another instance of the program). Wait until that has "
                                  "ended, then try again.")
                 : QStringLiteral("The lock file ") + GenerationLockName() + QStringLiteral(" cannot be made in the program folder.");
}

namespace {

// Runs with the generation lock held. Validates and names the year, builds its file under a work
// name, carries into it, then lists the year in OldMst and renames the file into place. A failure
// removes the work file and lists no year.
Generated generateLocked(const Books& books, const GenerateRequest& req, const GenerateUi& ui)
{
    WorkContext& c = Ctx();
    auto print = [&](const QString& line) {
        if (ui.print) ui.print(line);
    };
    print(req.previous ? QStringLiteral("Generating Previous Financial year ...") : QStringLiteral("Generating Next Financial year ..."));
    const QString nothing = QStringLiteral("No year has been generated.");
    Validation v;
    int oldId = 0;
    QString name;
    try {
        v = ValidateNewYear(books.sys, c.NewId, req.period, req.overwrite);
        if (v.result == Validation::Ok && v.same) {
            oldId = v.same->oldId;
            name = v.same->dbName;
        } else if (v.result == Validation::Ok) {
            // A new year takes one past the highest OldId of every company, not only this
            // company's.
            oldId = static_cast<int>(maxPlusOne(books.sys, QStringLiteral("SELECT MAX(OldId) FROM OldMst")));
            name = YearFileName(c.NewId, oldId);
        }
    } catch (const db::Error& e) {
        failed(QStringLiteral("The years of the company cannot be read."), e, nothing);
        return Generated::Failed;
    }
    if (v.result != Validation::Ok) {
        ShowValidation(v);
        return Generated::Refused;
    }
    // A name read from OldMst becomes a path only when it is a plain data file
    // name and not one of the program's own files (which "overwrite" would replace).
    if (const QString why = files::YearNameRefusal(name.trimmed()); !why.isEmpty()) {
        MsgBox(files::RefusedText(name, QStringLiteral("of the year"), why) + QChar(13) + nothing, vb::Critical, kValidationTitle);
        return Generated::Refused;
    }
    name = name.trimmed();
    const bool replaceRow = v.same.has_value();
    bool nameTaken = false;
    try {
        // Only a new row is checked, because an overwritten year keeps its own name.
        nameTaken = !replaceRow && nameHeld(books.sys, name);
    } catch (const db::Error& e) {
        failed(QStringLiteral("The years of the company cannot be read."), e, nothing);
        return Generated::Failed;
    }
    if (nameTaken) {
        // Never the file of another year, of this company or another.
        MsgBox(QStringLiteral("The file name ") + name + QStringLiteral(" belongs to another financial year. ") + nothing,
               vb::Critical, kValidationTitle);
        return Generated::Refused;
    }
    const QString path = c.InFolder(name);
    // Replacing a file that is open elsewhere is refused before anything is written.
    if (replaceRow && db::HeldOpen(path)) {
        MsgBox(QStringLiteral("The file ") + name + QStringLiteral(" of that year is open in another window or another instance of "
                                                                    "the program. Close it there and generate again."),
               vb::Exclamation, kValidationTitle);
        return Generated::Refused;
    }
    bool useExisting = false;
    // Asked only for a new row over a file already on disk; No is the default answer, and it
    // erases that file.
    if (!req.overwrite && !replaceRow && QFileInfo::exists(path))
        useExisting = MsgBox(QStringLiteral("Database for this year exits, do you want to use existing data? ") +
                                 QStringLiteral("If you say no, then existing data, will be erased."),
                             vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question")) == vb::Yes;

    // The year's file is made under a name of this run's own, carried into,
    // and renamed into place with the row's commit.
    if (!useExisting) removeStaleWork(c.ProgramFolder, name);
    // The work name adds the process id and 8 random hex digits, so runs of different instances
    // use different files.
    const QString work = useExisting ? path
                                     : path + QStringLiteral(".new-%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // step names the stage under way; the error message shows the last one that was set.
    QString step = QStringLiteral("The empty year file KVDATF.MDB cannot be copied.");
    try {
        if (!useExisting) {
            db::RemoveDatabaseFile(work);
            const QString tpl = c.InFolder(QStringLiteral("KVDATF.MDB"));
            // The template is opened and closed first, so it holds this build's tables before it
            // is copied.
            db::OpenDatabase(tpl, db::DbKind::Year).reset();   // this build's tables
            db::CopyDatabaseChecked(tpl, work);
        }
        db::ConnPtr next;
        // A previous year is made empty: only a next year is carried into.
        if (!req.previous && (req.carryBalances || req.carryStock)) {
            next = db::OpenDatabase(work, db::DbKind::Year);
            const Source src{books.mst, books.trn, c.NewId, c.OldId, c.OldFrDt, c.OldToDt, c.SttsId};
            const Target dst{*next, oldId, req.period.from};
            if (req.carryBalances) {
                step = QStringLiteral("The account balances cannot be carried.");
                print(QStringLiteral("Updating Account Balances ..."));
                CarryBalances(src, dst, RuleSet::Carry, &ui.bar);
                print(QStringLiteral("Account Balance Updated."));
            }
            if (req.carryStock) {
                step = QStringLiteral("The product stock cannot be carried.");
                print(QStringLiteral("Updating Product Balances ..."));
                CarryStock(src, dst, RuleSet::Carry, req.rate, &ui.bar);
                print(QStringLiteral("Product Stock Updated."));
            }
        }
        step = QStringLiteral("The year cannot be added.");
        // The masters' write lock until the year is listed (then the system
        // file's): an account or product deleted after the carry read it is
        // seen here, and none is deleted before the year is there to show it.
        db::Transaction mastersHeld(books.mst);
        // The year file is closed before the rename below, and a failed check throws only after it
        // is closed.
        if (next) {
            const QString gone = carriedMastersGone(*next, books.mst, c.NewId, oldId);
            next.reset();
            if (!gone.isEmpty()) throw db::Error(0, gone);
        }
        db::Transaction tx(books.sys);
        // Another user may have generated a year meanwhile.
        const Validation again = ValidateNewYear(books.sys, c.NewId, req.period, req.overwrite);
        if (again.result != Validation::Ok || again.same.has_value() != replaceRow)
            throw db::Error(0, QStringLiteral("Another user has generated a year of this period meanwhile."));
        if (!replaceRow) {
            // A new row must still get the OldId and name chosen at the start, since the carried
            // rows were written with that OldId.
            if (maxPlusOne(books.sys, QStringLiteral("SELECT MAX(OldId) FROM OldMst")) != oldId || nameHeld(books.sys, name))
                throw db::Error(0, QStringLiteral("Another user has generated a year meanwhile; generate again."));
            books.sys.Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName, OldRes1) VALUES (?, ?, ?, ?, ?, '00')"),
                              {oldId, c.NewId, req.period.from, req.period.to, name});
        }
        if (useExisting) {
            tx.Commit();
        } else {
            // The old file is moved aside rather than deleted until the row commits, so each
            // failure path can put it back.
            const QString aside = path + QStringLiteral(".old");
            db::RemoveDatabaseFile(aside);
            const bool hadFile = QFileInfo::exists(path);
            if (hadFile && !db::MoveDatabaseFile(path, aside))
                throw db::Error(0, QStringLiteral("The file %1 cannot be replaced.").arg(name));
            if (!db::MoveDatabaseFile(work, path)) {
                if (hadFile) db::MoveDatabaseFile(aside, path);
                throw db::Error(0, QStringLiteral("The new file cannot take the name %1.").arg(name));
            }
            try {
                // A failed commit removes the new file and restores the old one, so the file again
                // matches OldMst.
                tx.Commit();
            } catch (const db::Error&) {
                db::RemoveDatabaseFile(path);
                if (hadFile) db::MoveDatabaseFile(aside, path);
                throw;
            }
            db::RemoveDatabaseFile(aside);
        }
        mastersHeld.Commit();   // nothing written
    } catch (const db::Error& e) {
        // The work file is removed on any failure; an existing file that was used in place is
        // kept.
        if (!useExisting) db::RemoveDatabaseFile(work);
        failed(step, e, nothing);
        return Generated::Failed;
    }
    MsgBox(QStringLiteral("Completed Process."), vb::Information);
    return Generated::Done;
}

} // namespace

Generated GenerateYear(const Books& books, const GenerateRequest& req, const GenerateUi& ui)
{
    // The lock is held for the whole generation and released when running leaves scope.
    const GenerationHold running;
    if (!running.held()) {
        MsgBox(running.refusal() + QStringLiteral(" No year has been generated."), vb::Exclamation, kValidationTitle);
        return Generated::Refused;
    }
    return generateLocked(books, req, ui);
}

// Recomputes the next year's carried rows. Each part runs in its own checked transaction: one part
// failing keeps its rows as they were and does not stop the other part.
bool UpdateNextYear(const Books& books, bool balances, bool stock, const UpdateUi& ui)
{
    WorkContext& c = Ctx();
    auto message = [&](const QString& text) {
        if (ui.message) ui.message(text);
    };
    NextYear n;
    try {
        n = FindNextYear(books.sys, c.NewId, c.OldToDt);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The years of the company cannot be read.") + QChar(13) + e.message(), vb::Critical,
               QStringLiteral("Update Next Year Balances"));
        return false;
    }
    // Any result other than Found shows its message, and no file is opened.
    if (n.result != NextYear::Found) {
        ShowNextYear(n);
        return false;
    }
    if (!balances && !stock) {
        MsgBox(QStringLiteral("Neither \"Update Account Balances\" nor \"Update Product Stock\" is ticked: nothing has been updated."),
               vb::Information, QStringLiteral("Update Next Year Balances"));
        // Nothing ticked is not a failure, so true is returned.
        return true;
    }
    // The carry reads the accounts and products before it writes: none may
    // be deleted meanwhile.
    std::optional<GenerationHold> hold(std::in_place);
    if (!hold->held()) {
        MsgBox(hold->refusal() + QStringLiteral(" Nothing has been updated."), vb::Exclamation,
               QStringLiteral("Update Next Year Balances"));
        return false;
    }
    QStringList done, failures;
    try {
        db::ConnPtr next = db::OpenDatabase(n.path, db::DbKind::Year);
        const Source src{books.mst, books.trn, c.NewId, c.OldId, c.OldFrDt, c.OldToDt, c.SttsId};
        const Target dst{*next, n.year.oldId, n.year.from};
        // run records a part as done or failed and catches its db::Error, so the next part still
        // runs.
        auto run = [&](const QString& running, const QString& ended, const QString& what, const std::function<void()>& fn) {
            message(running);
            try {
                fn();
                message(ended);
                done << ended;
            } catch (const db::Error& e) {
                failures << what + QChar(13) + e.message();
            }
        };
        if (balances)
            run(QStringLiteral("Updating Account Balances ..."), QStringLiteral("Account Balances Updated"),
                QStringLiteral("The account balances could not be updated; the next year's balances are as they were."),
                [&] { carryChecked(*next, books.mst, c.NewId, n.year.oldId, [&] { CarryBalances(src, dst, RuleSet::Update, &ui.bar); }); });
        if (stock)
            run(QStringLiteral("Updating Product Stock ..."), QStringLiteral("Product Stock Updated"),
                QStringLiteral("The product stock could not be updated; the next year's stock is as it was."),
                [&] {
                    carryChecked(*next, books.mst, c.NewId, n.year.oldId,
                                 [&] { CarryStock(src, dst, RuleSet::Update, RateOption::LastPurchase, &ui.bar); });
                });
    } catch (const db::Error& e) {
        // Opening fails before any part has run, so no part is listed as done.
        failures << QStringLiteral("The next year's file cannot be opened.") + QChar(13) + e.message();
    }
    message(QString());
    hold.reset();   // not held while the outcome is read
    if (!failures.isEmpty()) {
        // The done parts are listed before the failures, with a blank line between entries.
        MsgBox((done + failures).join(QString(QChar(13)) + QChar(13)), vb::Critical, QStringLiteral("Update Next Year Balances"));
        return false;
    }
    // Only done parts reach here, one per line.
    MsgBox(done.join(QChar(13)), vb::Information, QStringLiteral("Update Next Year Balances"));
    return true;
}

} // namespace yearend
