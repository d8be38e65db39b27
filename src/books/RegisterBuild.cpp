#include "books/RegisterBuild.h"

#include "accounts/BalanceEngine.h"
#include "common/DocTypes.h"
#include "platform/db/Schema.h"

#include <QHash>
#include <QSet>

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

// Account names of the masters file: every name read by one query at the
// start of a build.
class Names {
public:
    explicit Names(db::Connection& mst)
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId, ActName FROM ActMst"));
        while (rs.next()) names_.insert(rs[0].toLongLong(), rs[1].toString());
    }
    QString operator()(long long actId) const { return names_.value(actId); }
private:
    QHash<long long, QString> names_;
};

// Rows written many to a statement: a run of a day book writes thousands.
class BatchInsert {
public:
    BatchInsert(db::Connection& cn, QString head, int columns) : cn_(cn), head_(std::move(head)), columns_(columns)
    {
        const QString one = QStringLiteral("(") + Marks(columns) + QStringLiteral(")");
        QStringList rows;
        for (int i = 0; i < kRows; ++i) rows << one;
        full_ = head_ + rows.join(QStringLiteral(", "));
        params_.reserve(static_cast<size_t>(kRows * columns));
    }
    ~BatchInsert() = default;
    void Add(std::initializer_list<db::Value> values)
    {
        params_.insert(params_.end(), values);
        if (++pending_ == kRows) flush(full_);
    }
    // Writes the rows still held; call before the transaction commits.
    void Finish()
    {
        if (pending_ == 0) return;
        const QString one = QStringLiteral("(") + Marks(columns_) + QStringLiteral(")");
        QStringList rows;
        for (int i = 0; i < pending_; ++i) rows << one;
        flush(head_ + rows.join(QStringLiteral(", ")));
    }
private:
    static constexpr int kRows = 64;
    void flush(const QString& sql)
    {
        cn_.Execute(sql, params_);
        params_.clear();
        pending_ = 0;
    }
    db::Connection& cn_;
    QString head_, full_;
    int columns_;
    int pending_ = 0;
    db::Params params_;
};

// One row of JVTempReg; a Null amount is a side not written.
struct RegRow {
    int srNo = 0;               // 0: not written
    long long file1Id = 0;
    QString docDate;            // "" -> Null
    QString docNo;
    QString docId;              // "" -> Null
    QString particuler;
    QString docRmk;
    db::Value dr, cr, op;
};

class RegWriter {
public:
    RegWriter(db::Connection& work, long long runId)
        : out_(work, QStringLiteral("INSERT INTO JVTempReg (TempId, RowNo, SrNo, File1Id, DocDate, DocNo, DocId, Particuler, DocRmk, "
                                    "DrAmt, CrAmt, OpAmt) VALUES "),
               12),
          runId_(runId) {}
    void Add(const RegRow& r)
    {
        ++rowNo_;
        out_.Add({runId_, rowNo_, r.srNo ? db::Value(r.srNo) : db::Value(), r.file1Id,
                  r.docDate.isEmpty() ? db::Value() : db::Value(r.docDate), r.docNo,
                  r.docId.isEmpty() ? db::Value() : db::Value(r.docId), r.particuler, r.docRmk, r.dr, r.cr, r.op});
    }
    void Finish() { out_.Finish(); }
    int Rows() const { return rowNo_; }
private:
    BatchInsert out_;
    long long runId_;
    int rowNo_ = 0;
};

// The vouchers of a period with their lines, one joined row per line (a
// voucher without lines gives one row with a Null line).
const char* kVoucherCols =
    "SELECT File1.File1Id AS F1Id, File1.DocDate AS DocDate, File1.DocPref AS DocPref, File1.DocNo AS DocNo, "
    "File1.DocId AS DocId, File1.ActId AS Act1, File1.ActEffect AS Eff, File1.DocAmt AS DocAmt, File1.DocRmk AS Rmk, "
    "File2.File2Id AS F2Id, File2.ActId AS Act2, File2.Amt AS Amt "
    "FROM File1 LEFT JOIN File2 ON File2.File1Id = File1.File1Id ";

// Columns of kVoucherCols, by position.
enum : int { kF1Id, kDocDate, kDocPref, kDocNo, kDocId, kAct1, kEff, kDocAmt, kRmk, kF2Id, kAct2, kAmt };

// Header and line side of a voucher: the header's amount on its own
// effect, a line's on the other side; any other effect gives neither.
void HeaderSides(const QString& eff, double amt, db::Value& dr, db::Value& cr)
{
    if (eff == QLatin1String("1")) dr = amt;
    else if (eff == QLatin1String("2")) cr = amt;
}
void LineSides(const QString& eff, double amt, db::Value& dr, db::Value& cr)
{
    if (eff == QLatin1String("1")) cr = amt;
    else if (eff == QLatin1String("2")) dr = amt;
}

} // namespace

db::ConnPtr OpenWorkConnection(const QString& path)
{
    db::ConnPtr cn = db::OpenDatabase(path, db::DbKind::DataWork);
    cn->Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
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
    Names names(mst);
    WriteRegisterRun(run, res, [&](RegWriter& out, long long runId) {
        db::Params p = {scope.newId, scope.oldId, scope.stts};
        for (const QString& d : docIds) p.push_back(d);
        p.push_back(Iso(from));
        p.push_back(Iso(to.addDays(1)));
        db::Recordset rs = trn.Query(QString::fromLatin1(kVoucherCols) +
                                         QStringLiteral("WHERE File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ? "
                                                        "AND File1.DocId IN (%1) AND File1.DocDate >= ? AND File1.DocDate < ? "
                                                        "ORDER BY File1.DocDate, File1.File1Id, File2.File2Id")
                                             .arg(Marks(docIds.size())),
                                     p);
        long long current = -1;
        QString eff, rmk;
        while (rs.next()) {
            const long long f1 = rs[kF1Id].toLongLong();
            if (f1 != current) {
                current = f1;
                eff = rs[kEff].toString().trimmed();
                rmk = rs[kRmk].toString();
                RegRow h;
                h.file1Id = f1;
                h.docDate = rs[kDocDate].toString().left(10);
                h.docNo = rs[kDocPref].toString().trimmed() + rs[kDocNo].toString().trimmed();
                h.particuler = names(rs[kAct1].toLongLong());
                h.docRmk = rmk;
                HeaderSides(eff, rs[kDocAmt].toDouble(), h.dr, h.cr);
                out.Add(h);
            }
            if (rs[kF2Id].isNull()) {
                res.withoutLines = {f1};
                res.outcome = RegisterOutcome::MissingLines;
                throw Abandon{};
            }
            RegRow l;
            l.file1Id = f1;
            l.particuler = names(rs[kAct2].toLongLong());
            l.docRmk = rmk;
            LineSides(eff, rs[kAmt].toDouble(), l.dr, l.cr);
            out.Add(l);
        }
        return out.Rows() != 0;
    });
    return res;
}

RegisterResult BuildDayBookRegister(ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from,
                                    const QDate& to, bool filterPrefix, const QString& prefix, const BookScope& scope)
{
    RegisterResult res;
    Names names(mst);
    WriteRegisterRun(run, res, [&](RegWriter& out, long long runId) {
        db::Params p = {scope.newId, scope.oldId, Iso(from), Iso(to.addDays(1))};
        QString where = QStringLiteral("WHERE File1.NewId = ? AND File1.OldId = ? AND File1.DocDate >= ? AND File1.DocDate < ? ");
        if (filterPrefix) {
            where += QStringLiteral("AND upper(trim(File1.DocPref)) = upper(trim(?)) ");
            p.push_back(prefix);
        }
        db::Recordset rs = trn.Query(QString::fromLatin1(kVoucherCols) + where +
                                         QStringLiteral("ORDER BY File1.DocDate, File1.DocPref, File1.DocNo, File1.File1Id, "
                                                        "File2.File2Id"),
                                     p);
        long long current = -1;
        long long serial = 0;
        QString eff, rmk, date, docId, lineNo;
        while (rs.next()) {
            const long long f1 = rs[kF1Id].toLongLong();
            if (f1 != current) {
                current = f1;
                ++serial;
                eff = rs[kEff].toString().trimmed();
                rmk = rs[kRmk].toString();
                date = rs[kDocDate].toString().left(10);
                docId = rs[kDocId].toString();
                lineNo = rs[kDocPref].toString() + rs[kDocNo].toString();
                RegRow h;
                h.srNo = static_cast<int>(serial);
                h.file1Id = f1;
                h.docDate = date;
                h.docNo = rs[kDocPref].toString().trimmed() + rs[kDocNo].toString().trimmed();
                h.docId = docId;
                h.particuler = names(rs[kAct1].toLongLong());
                h.docRmk = rmk;
                h.dr = 0.0;
                h.cr = 0.0;
                HeaderSides(eff, rs[kDocAmt].toDouble(), h.dr, h.cr);
                h.op = 0.0;
                out.Add(h);
            }
            if (rs[kF2Id].isNull()) {
                res.withoutLines.push_back(f1);
                continue;
            }
            RegRow l;
            l.srNo = static_cast<int>(serial);
            l.file1Id = f1;
            l.docDate = date;
            l.docNo = lineNo;
            l.docId = docId;
            l.particuler = names(rs[kAct2].toLongLong());
            l.docRmk = rmk;
            l.dr = 0.0;
            l.cr = 0.0;
            LineSides(eff, rs[kAmt].toDouble(), l.dr, l.cr);
            l.op = 0.0;
            out.Add(l);
        }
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
            RegRow r;
            r.file1Id = a.id;
            r.particuler = a.name;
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
    QSet<long long> spSet;
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                    "ActGrpMst.ActGrpId AND ActGrpMst.ActGrpType IN ('SALE', 'PURC') "
                                                    "ORDER BY ActMst.ActId"));
        while (rs.next()) {
            spList.push_back(rs[0].toLongLong());
            spSet.insert(spList.back());
        }
    }
    const double opBal = GetActBal(1, date, QStringLiteral("OP"), trn, &mst, scope.newId, scope.oldId, scope.stts);
    const double clBal = GetActBal(1, date, QStringLiteral("CL"), trn, &mst, scope.newId, scope.oldId, scope.stts);
    const db::Params dayParams = {scope.newId, scope.oldId, scope.stts, Iso(date), Iso(date.addDays(1))};
    const QString day = QStringLiteral("File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ? AND File1.DocDate >= ? "
                                       "AND File1.DocDate < ?");

    QHash<int, QString> types;   // short type names by document id
    auto typeOf = [&types](int docId) {
        auto it = types.constFind(docId);
        if (it == types.constEnd()) it = types.insert(docId, GetDocType(docId));
        return *it;
    };
    QHash<long long, std::pair<double, double>> spTotals;   // account -> (debit, credit)

    // The day's headers and then its lines, each read by one query, are
    // written as they come; the sales and purchase rows, known only at the
    // end, take the first row numbers, kept free for them.
    res.runId = run.Write([&](long long runId) {
        const int n1 = static_cast<int>(spList.size());
        int rowNo = n1;
        BatchInsert out(run.Work(),
                        QStringLiteral("INSERT INTO DayBook (DBId, RowNo, DocNo, DocType, ActId, DbtAmt, CdtAmt, OpBal, ClBal) VALUES "), 9);
        int written = 0;
        auto read = [&](int stage, const QString& sql) {
            step(stage, 0, 0);
            db::Recordset rs = trn.Query(sql, dayParams);
            int seen = 0;
            while (rs.next()) {
                const long long act = rs[3].toLongLong();
                const db::Value e = rs[4];
                const QString eff = e.toString().trimmed();
                const double amt = rs[5].toDouble();
                const bool debit = eff == QLatin1String("1");
                if (spSet.contains(act)) {
                    auto& t = spTotals[act];
                    if (debit) t.first += amt;
                    else if (eff == QLatin1String("2")) t.second += amt;
                    continue;
                }
                out.Add({runId, ++rowNo, rs[0].toString() + QLatin1Char(' ') + rs[1].toString(), typeOf(rs[2].toInt()), act,
                         debit ? amt : 0.0, debit ? 0.0 : amt, opBal, clBal});
                ++written;
                if ((++seen & 255) == 0) step(stage, seen, 0);
            }
            step(stage, seen, seen);
        };
        read(2, QStringLiteral("SELECT File1.DocPref, File1.DocNo, File1.DocId, File1.ActId, File1.ActEffect, File1.DocAmt "
                               "FROM File1 WHERE ") + day);
        read(3, QStringLiteral("SELECT File1.DocPref, File1.DocNo, File1.DocId, File2.ActId, File2.ActEffect, File2.Amt "
                               "FROM File1 JOIN File2 ON File2.File1Id = File1.File1Id WHERE ") + day);
        step(1, 0, n1);
        for (int i = 0; i < n1; ++i) {
            auto it = spTotals.constFind(spList[static_cast<size_t>(i)]);
            if (it != spTotals.constEnd() && (it->first > 0 || it->second > 0)) {
                out.Add({runId, i + 1, QString(), QString(), spList[static_cast<size_t>(i)], it->first, it->second, opBal, clBal});
                ++written;
            }
            step(1, i + 1, n1);
        }
        out.Finish();
        res.rows = written;
    });
    res.outcome = RegisterOutcome::Built;
    res.found = res.rows > 0;
    return res;
}

} // namespace books
