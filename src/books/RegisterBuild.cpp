#include "books/RegisterBuild.h"

#include "accounts/BalanceEngine.h"
#include "books/RawRows.h"
#include "common/DocTypes.h"
#include "platform/db/Schema.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace books {

namespace {

// Thrown inside a run's transaction to roll it back without an error.
struct Abandon {};

QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

// "?, ?, ?" for n values.
QString Marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Account names of the masters file (UTF-8): every name read by one query
// at the start of a build.
class Names {
public:
    explicit Names(db::Connection& mst)
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId, ActName FROM ActMst"));
        while (rs.next()) names_[rs[0].toLongLong()] = rs[1].toString().toStdString();
    }
    std::string_view operator()(long long actId) const
    {
        auto it = names_.find(actId);
        return it == names_.end() ? std::string_view() : std::string_view(it->second);
    }
private:
    std::unordered_map<long long, std::string> names_;
};

// One row of JVTempReg. Empty views of the date and the document id, a
// serial of 0 and an amount without value are written as Null.
struct RegRow {
    long long srNo = 0;
    long long file1Id = 0;
    std::string_view docDate, docNo, docId, particuler, docRmk;
    std::optional<double> dr, cr, op;
};

class RegWriter {
public:
    RegWriter(db::Connection& work, long long runId)
        : out_(work, "INSERT INTO JVTempReg (TempId, RowNo, SrNo, File1Id, DocDate, DocNo, DocId, Particuler, DocRmk, DrAmt, "
                     "CrAmt, OpAmt) VALUES ",
               12),
          runId_(runId) {}
    void Add(const RegRow& r)
    {
        out_.Int(runId_).Int(out_.Rows() + 1);
        if (r.srNo) out_.Int(r.srNo);
        else out_.Null();
        out_.Int(r.file1Id).StrOrNull(r.docDate).Str(r.docNo).StrOrNull(r.docId).Str(r.particuler).Str(r.docRmk);
        for (const auto& v : {r.dr, r.cr, r.op}) {
            if (v) out_.Real(*v);
            else out_.Null();
        }
        out_.EndRow();
    }
    void Finish() { out_.Finish(); }
    int Rows() const { return out_.Rows(); }
private:
    raw::BatchWriter out_;
    long long runId_;
};

// Columns of the header query of ForEachVoucher, by position.
enum : int { kF1Id, kDocDate, kDocPref, kDocNo, kDocId, kAct1, kEff, kDocAmt, kRmk, kF2Id, kAct2, kAmt2 };

// A voucher's header: texts as the db layer reads them, the effect as 1 (debit), 2 (credit) or 0.
struct Header {
    long long f1Id = -1;
    int eff = 0;
    double amt = 0;
    long long act = 0;
    raw::Text pref, no, docId, rmk, scratch;
    std::string date, trimmedNo, joinedNo, work;

    void Read(sqlite3_stmt* st)
    {
        f1Id = raw::ColumnInt(st, kF1Id);
        eff = raw::ColumnEffect(st, kEff, scratch, work);
        amt = raw::ColumnReal(st, kDocAmt);
        act = raw::ColumnInt(st, kAct1);
        raw::ColumnText(st, kRmk, rmk);
        raw::ColumnText(st, kDocDate, scratch);
        raw::Left(scratch, 10, date);
        raw::ColumnText(st, kDocId, docId);
        raw::ColumnText(st, kDocPref, pref);
        raw::ColumnText(st, kDocNo, no);
        joinedNo = pref.s + no.s;
        raw::Trimmed(pref, trimmedNo);
        raw::Trimmed(no, work);
        trimmedNo += work;
    }
};

// A line of a voucher.
struct Line {
    long long f1Id = 0, f2Id = 0, act = 0;
    double amt = 0;
};

// Every voucher that `where` selects (a WHERE clause on File1, with its
// params), in `order` (which ends with File1.File1Id), with its lines in
// File2Id order: one query of the headers joined with their lines, so that
// the rows stream to the writer from the first one on (the sort of the
// joined rows runs within each date, as the date index hands them over).
template <class Each>
void ForEachVoucher(db::Connection& trn, const QString& where, const db::Params& params, const QString& order, Each each)
{
    db::Recordset rs = trn.Query(QStringLiteral("SELECT File1.File1Id, File1.DocDate, File1.DocPref, File1.DocNo, File1.DocId, "
                                                "File1.ActId, File1.ActEffect, File1.DocAmt, File1.DocRmk, File2.File2Id, "
                                                "File2.ActId, File2.Amt FROM File1 LEFT JOIN File2 ON File2.File1Id = File1.File1Id "
                                                "%1 ORDER BY %2, File2.File2Id")
                                     .arg(where, order),
                                 params);
    Header h;
    std::vector<Line> lines;
    bool open = false;
    auto flush = [&] {
        if (open) each(h, lines.cbegin(), lines.cend());
    };
    while (rs.next()) {
        sqlite3_stmt* st = rs.Statement();
        const long long f1 = raw::ColumnInt(st, kF1Id);
        if (!open || f1 != h.f1Id) {
            flush();
            h.Read(st);
            lines.clear();
            open = true;
        }
        if (!raw::ColumnNull(st, kF2Id))
            lines.push_back({f1, raw::ColumnInt(st, kF2Id), raw::ColumnInt(st, kAct2), raw::ColumnReal(st, kAmt2)});
    }
    flush();
}

// The header's amount on its own effect, a line's on the other side; any
// other effect gives neither (the side keeps its default).
void HeaderSides(int eff, double amt, RegRow& r)
{
    if (eff == 1) r.dr = amt;
    else if (eff == 2) r.cr = amt;
}
void LineSides(int eff, double amt, RegRow& r)
{
    if (eff == 1) r.cr = amt;
    else if (eff == 2) r.dr = amt;
}

} // namespace

db::ConnPtr OpenWorkConnection(const QString& path)
{
    db::ConnPtr cn = db::OpenDatabase(path, db::DbKind::DataWork);
    cn->Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A run's rows land in the pages the previous run freed: checkpointing
    // seldom copies each such page once for many runs (and waits for the
    // disk once) instead of every few runs.
    cn->Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 8000"));
    return cn;
}

// Writes one register run: fill adds the rows and says whether the run found
// anything. A run that found nothing, or that fill abandons, leaves no rows
// and no run id; the reason stays in res.outcome.
template <class Fill>
void WriteRegisterRun(ReportRun& run, RegisterResult& res, Fill fill)
{
    try {
        res.runId = run.Write([&](long long runId) {
            RegWriter out(run.Work(), runId);
            if (!fill(out, runId)) {
                res.outcome = RegisterOutcome::NoRecord;
                throw Abandon{};
            }
            out.Finish();
            res.rows = out.Rows();
            res.outcome = RegisterOutcome::Built;
        });
    } catch (const Abandon&) {
        res.runId = 0;
        res.rows = 0;
        if (res.outcome == RegisterOutcome::NoRecord) res.withoutLines.clear();
    }
}

RegisterResult BuildVoucherRegister(ReportRun& run, db::Connection& trn, db::Connection& mst, const QStringList& docIds,
                                    const QDate& from, const QDate& to, const BookScope& scope)
{
    RegisterResult res;
    const Names names(mst);
    WriteRegisterRun(run, res, [&](RegWriter& out, long long) {
        db::Params p = {scope.newId, scope.oldId, scope.stts};
        for (const QString& d : docIds) p.push_back(d);
        p.push_back(Iso(from));
        p.push_back(Iso(to.addDays(1)));
        const QString where = QStringLiteral("WHERE File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ? AND File1.DocId IN (%1) "
                                             "AND File1.DocDate >= ? AND File1.DocDate < ?")
                                  .arg(Marks(docIds.size()));
        ForEachVoucher(trn, where, p, QStringLiteral("File1.DocDate, File1.File1Id"), [&](const Header& h, auto first, auto last) {
            if (first == last) {
                res.withoutLines = {h.f1Id};
                res.outcome = RegisterOutcome::MissingLines;
                throw Abandon{};
            }
            RegRow r;
            r.file1Id = h.f1Id;
            r.docDate = h.date;
            r.docNo = h.trimmedNo;
            r.particuler = names(h.act);
            r.docRmk = h.rmk.s;
            HeaderSides(h.eff, h.amt, r);
            out.Add(r);
            for (auto l = first; l != last; ++l) {
                RegRow lr;
                lr.file1Id = h.f1Id;
                lr.particuler = names(l->act);
                lr.docRmk = h.rmk.s;
                LineSides(h.eff, l->amt, lr);
                out.Add(lr);
            }
        });
        return out.Rows() != 0;
    });
    return res;
}

RegisterResult BuildDayBookRegister(ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from,
                                    const QDate& to, bool filterPrefix, const QString& prefix, const BookScope& scope)
{
    RegisterResult res;
    const Names names(mst);
    WriteRegisterRun(run, res, [&](RegWriter& out, long long) {
        db::Params p = {scope.newId, scope.oldId, Iso(from), Iso(to.addDays(1))};
        QString where = QStringLiteral("WHERE File1.NewId = ? AND File1.OldId = ? AND File1.DocDate >= ? AND File1.DocDate < ?");
        if (filterPrefix) {
            where += QStringLiteral(" AND upper(trim(File1.DocPref)) = upper(trim(?))");
            p.push_back(prefix);
        }
        long long serial = 0;
        // Every row repeats the voucher's serial, date, number and document
        // id; a side not taken is 0.
        ForEachVoucher(trn, where, p, QStringLiteral("File1.DocDate, File1.DocPref, File1.DocNo, File1.File1Id"),
                       [&](const Header& h, auto first, auto last) {
                           ++serial;
                           auto row = [&](RegRow& r, std::string_view no, std::string_view name) {
                               r.srNo = serial;
                               r.file1Id = h.f1Id;
                               r.docDate = h.date;
                               r.docNo = no;
                               r.docId = h.docId.s;
                               r.particuler = name;
                               r.docRmk = h.rmk.s;
                               r.dr = r.cr = r.op = 0.0;
                           };
                           RegRow r;
                           row(r, h.trimmedNo, names(h.act));
                           HeaderSides(h.eff, h.amt, r);
                           out.Add(r);
                           if (first == last) res.withoutLines.push_back(h.f1Id);
                           for (auto l = first; l != last; ++l) {
                               RegRow lr;
                               row(lr, h.joinedNo, names(l->act));
                               LineSides(h.eff, l->amt, lr);
                               out.Add(lr);
                           }
                       });
        return out.Rows() != 0;
    });
    return res;
}

RegisterResult BuildSummary(ReportRun& run, db::Connection& trn, db::Connection& mst, const QString& groupType,
                            const QStringList& docIds, const QDate& from, const QDate& to, const BookScope& scope)
{
    RegisterResult res;
    struct Act { long long id; QString name; };
    std::vector<Act> accounts;
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActId, ActMst.ActName FROM ActMst, ActGrpMst "
                                                    "WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActGrpMst.ActGrpType = ? "
                                                    "AND ActMst.NewId = ? ORDER BY ActMst.ActId"),
                                     {groupType, scope.newId});
        while (rs.next()) accounts.push_back({rs[0].toLongLong(), rs[1].toString()});
    }
    if (accounts.empty()) {
        res.noAccounts = true;
        return res;
    }
    const QString ids = Marks(docIds.size());
    const QString scopeSql = QStringLiteral("File1.DocId IN (%1) AND File1.DocDate >= ? AND File1.DocDate < ? "
                                            "AND File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ?").arg(ids);
    auto params = [&](long long act) {
        db::Params p = {act};
        for (const QString& d : docIds) p.push_back(d);
        p.insert(p.end(), {Iso(from), Iso(to.addDays(1)), scope.newId, scope.oldId, scope.stts});
        return p;
    };
    WriteRegisterRun(run, res, [&](RegWriter& out, long long runId) {
        for (const Act& a : accounts) {
            db::Value opening;
            {
                db::Recordset rs = trn.Query(QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE DocDate >= ? AND DocDate < ? "
                                                            "AND ActId = ?"),
                                             {Iso(from), Iso(to.addDays(1)), a.id});
                if (!rs.eof()) opening = rs.Field(0);
            }
            if (!opening.isNull()) res.found = true;
            double dr = 0, cr = 0;
            int postings = 0;
            {
                // The account as the header: its amount on the header's effect.
                db::Recordset rs = trn.Query(
                    QStringLiteral("SELECT File1.File1Id, File1.ActEffect, File1.DocAmt, "
                                   "EXISTS (SELECT 1 FROM File2 WHERE File2.File1Id = File1.File1Id) AS HasLines "
                                   "FROM File1 WHERE File1.ActId = ? AND ") + scopeSql,
                    params(a.id));
                while (rs.next()) {
                    if (!rs["HasLines"].toBool()) {
                        res.withoutLines = {rs[0].toLongLong()};
                        res.outcome = RegisterOutcome::MissingLines;
                        throw Abandon{};
                    }
                    ++postings;
                    const QString eff = rs["ActEffect"].toString().trimmed();
                    if (eff == QLatin1String("1")) dr += rs["DocAmt"].toDouble();
                    else if (eff == QLatin1String("2")) cr += rs["DocAmt"].toDouble();
                }
            }
            {
                // The account on a line: its amount opposite the header's effect.
                db::Recordset rs = trn.Query(
                    QStringLiteral("SELECT File1.ActEffect, File2.Amt FROM File2 JOIN File1 ON File1.File1Id = File2.File1Id "
                                   "WHERE File2.ActId = ? AND ") + scopeSql,
                    params(a.id));
                while (rs.next()) {
                    ++postings;
                    const QString eff = rs[0].toString().trimmed();
                    if (eff == QLatin1String("1")) cr += rs[1].toDouble();
                    else if (eff == QLatin1String("2")) dr += rs[1].toDouble();
                }
            }
            if (postings == 0) continue;
            res.found = true;
            const std::string name = a.name.toStdString();
            RegRow r;
            r.file1Id = a.id;
            r.particuler = name;
            r.dr = dr;
            r.cr = cr;
            r.op = opening.isNull() ? 0.0 : opening.toDouble();
            out.Add(r);
        }
        return res.found;
    });
    return res;
}

RegisterResult BuildDayBook(ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& date,
                            const BookScope& scope, const StageProgress& progress)
{
    RegisterResult res;
    auto step = [&](int stage, int value, int max) {
        if (progress) progress(stage, value, max);
    };
    // Sales and purchase accounts, in the order of the masters file.
    std::vector<long long> spList;
    std::unordered_set<long long> spSet;
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                    "ActGrpMst.ActGrpId AND ActGrpMst.ActGrpType IN ('SALE', 'PURC') "
                                                    "ORDER BY ActMst.ActId"));
        while (rs.next()) {
            spList.push_back(rs[0].toLongLong());
            spSet.insert(spList.back());
        }
    }
    // Every figure from one state of the file: the cash balances, the
    // headers and their lines.
    db::ReadSnapshot snapshot(trn);
    const double opBal = GetActBal(1, date, QStringLiteral("OP"), trn, &mst, scope.newId, scope.oldId, scope.stts);
    const double clBal = GetActBal(1, date, QStringLiteral("CL"), trn, &mst, scope.newId, scope.oldId, scope.stts);
    const db::Params dayParams = {scope.newId, scope.oldId, scope.stts, Iso(date), Iso(date.addDays(1))};
    const QString day = QStringLiteral("File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ? AND File1.DocDate >= ? "
                                       "AND File1.DocDate < ?");

    // Short type names by the document id's text as stored.
    std::unordered_map<std::string, std::string> types;
    auto typeOf = [&types](const raw::Text& docId) -> const std::string& {
        auto it = types.find(docId.s);
        if (it == types.end())
            it = types.emplace(docId.s, GetDocType(db::Value(raw::QStr(docId)).toInt()).toStdString()).first;
        return it->second;
    };
    std::unordered_map<long long, std::pair<double, double>> spTotals;   // account -> (debit, credit)

    // The day's headers with their lines, read by one query in the order of
    // the date index (no sort): each header is written as it comes, its
    // lines kept and written after the last header; the sales and purchase
    // rows, known only at the end, take the first row numbers, kept free
    // for them.
    res.runId = run.Write([&](long long runId) {
        const int n1 = static_cast<int>(spList.size());
        int rowNo = n1;
        raw::BatchWriter out(run.Work(),
                             "INSERT INTO DayBook (DBId, RowNo, DocNo, DocType, ActId, DbtAmt, CdtAmt, OpBal, ClBal) VALUES ", 9);
        auto write = [&](int row, std::string_view docNo, std::string_view type, long long act, int side, double amt) {
            const bool debit = side == 1;
            out.Int(runId).Int(row).Str(docNo).Str(type).Int(act).Real(debit ? amt : 0.0).Real(debit ? 0.0 : amt);
            out.Real(opBal).Real(clBal);
            out.EndRow();
        };
        // Adds to the day's totals of a sales or purchase account; false for another account.
        auto condensed = [&](long long act, int side, double amt) {
            if (!spSet.count(act)) return false;
            auto& t = spTotals[act];
            if (side == 1) t.first += amt;
            else if (side == 2) t.second += amt;
            return true;
        };
        struct Voucher {
            std::string docNo;
            const std::string* type;
        };
        struct LineRow {
            const Voucher* v;
            long long act;
            int side;
            double amt;
        };
        std::deque<Voucher> vouchers;
        std::vector<LineRow> lines;
        raw::Text pref, no, docId, scratch;
        std::string eff;
        {
            // Stage 2: the headers, in File1Id order.
            step(2, 0, 0);
            db::Recordset rs = trn.Query(QStringLiteral("SELECT File1.File1Id, File1.DocPref, File1.DocNo, File1.DocId, "
                                                        "File1.ActId, File1.ActEffect, File1.DocAmt, File2.File2Id, File2.ActId, "
                                                        "File2.ActEffect, File2.Amt FROM File1 LEFT JOIN File2 ON "
                                                        "File2.File1Id = File1.File1Id WHERE ") +
                                             day + QStringLiteral(" ORDER BY File1.DocDate, File1.File1Id, File2.File2Id"),
                                         dayParams);
            int seen = 0;
            long long current = 0;
            bool any = false;
            while (rs.next()) {
                sqlite3_stmt* st = rs.Statement();
                const long long f1 = raw::ColumnInt(st, 0);
                if (!any || f1 != current) {
                    any = true;
                    current = f1;
                    raw::ColumnText(st, 1, pref);
                    raw::ColumnText(st, 2, no);
                    raw::ColumnText(st, 3, docId);
                    vouchers.push_back({pref.s + ' ' + no.s, &typeOf(docId)});
                    const Voucher& v = vouchers.back();
                    const long long act = raw::ColumnInt(st, 4);
                    const int side = raw::ColumnEffect(st, 5, scratch, eff);
                    const double amt = raw::ColumnReal(st, 6);
                    if (!condensed(act, side, amt)) write(++rowNo, v.docNo, *v.type, act, side, amt);
                    if ((++seen & 255) == 0) step(2, seen, 0);
                }
                if (raw::ColumnNull(st, 7)) continue;
                lines.push_back({&vouchers.back(), raw::ColumnInt(st, 8), raw::ColumnEffect(st, 9, scratch, eff),
                                 raw::ColumnReal(st, 10)});
            }
            step(2, seen, seen);
        }
        {
            // Stage 3: their lines, by voucher and in File2Id order.
            step(3, 0, 0);
            int seen = 0;
            for (const LineRow& l : lines) {
                if (!condensed(l.act, l.side, l.amt)) write(++rowNo, l.v->docNo, *l.v->type, l.act, l.side, l.amt);
                if ((++seen & 255) == 0) step(3, seen, 0);
            }
            step(3, seen, seen);
        }
        // Stage 1: the sales and purchase accounts the day touched.
        step(1, 0, n1);
        for (int i = 0; i < n1; ++i) {
            const long long act = spList[static_cast<size_t>(i)];
            auto it = spTotals.find(act);
            if (it != spTotals.end() && (it->second.first > 0 || it->second.second > 0)) {
                out.Int(runId).Int(i + 1).Str({}).Str({}).Int(act).Real(it->second.first).Real(it->second.second);
                out.Real(opBal).Real(clBal);
                out.EndRow();
            }
            step(1, i + 1, n1);
        }
        out.Finish();
        res.rows = out.Rows();
    });
    res.outcome = RegisterOutcome::Built;
    res.found = res.rows > 0;
    return res;
}

} // namespace books
