#include "books/LedgerBuild.h"

#include "accounts/BalanceEngine.h"
#include "common/DocTypes.h"

#include <QHash>
#include <sqlite3.h>
#include <vector>

namespace books {

namespace {

const char* kCols =
    "File1.File1Id AS F1Id, File2.File2Id AS F2Id, File1.DocId AS DocId, File1.DocPref AS DocPref, "
    "File1.DocNo AS DocNo, File1.DocDate AS DocDate, File1.ActId AS Act1Id, File2.ActId AS Act2Id, "
    "File1.ActEffect AS Effect1, File2.ActEffect AS Effect2, File1.DocAmt AS DocAmt, File2.Amt AS Amt, "
    "File1.DocRmk AS Rmk1, File2.DocRmk AS Rmk2, File1.ChqNo AS ChqNo1, File2.ChqNo AS ChqNo2, "
    "File1.DrawnBank AS DrawnBank1, File2.DrawnBank AS DrawnBank2";

// One joined row (a voucher line with its header).
struct JRow {
    long long f1Id = 0;
    int part = 0;               // 0: the account is the header's party; 1: a line's account
    QString docId, docPref, docNo, docDate;
    long act1 = 0, act2 = 0;
    QString effect1, effect2;
    double docAmt = 0, amt = 0;
    QString rmk1, rmk2, chq1, chq2;
    long drawn1 = 0, drawn2 = 0;
};

// The one insert statement of a run, prepared once and bound per row.
class Inserter {
public:
    explicit Inserter(db::Connection& cn) : cn_(cn)
    {
        static const char* sql =
            "INSERT INTO ActLedg (ActLedgId, SrNo, PageNo, DocGroup, DocDate, DocNo, DocType, DocIND, Particulars, Narration, "
            "ChNo, ChBank, InnerCol, DrAmt, CrAmt, Interest, BalAmt, TrnId, DocId, MdlId) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        if (sqlite3_prepare_v2(cn_.handle(), sql, -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Inserter() { sqlite3_finalize(st_); }
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    void null(int i) { sqlite3_bind_null(st_, i); }
    void integer(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
    void real(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void text(int i, const QString& v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    void step()
    {
        // A transaction SQLite ended by itself (a full disk) takes no further row.
        if (sqlite3_get_autocommit(cn_.handle())) throw db::Error(SQLITE_ABORT, QStringLiteral("The transaction of the run has ended."));
        if (sqlite3_step(st_) != SQLITE_DONE) {
            sqlite3_reset(st_);
            fail();
        }
        sqlite3_reset(st_);
    }

private:
    [[noreturn]] void fail()
    {
        throw db::Error(sqlite3_extended_errcode(cn_.handle()), QString::fromUtf8(sqlite3_errmsg(cn_.handle())));
    }
    db::Connection& cn_;
    sqlite3_stmt* st_ = nullptr;
};

class Builder {
public:
    Builder(db::Connection& trn, db::Connection& mst, db::Connection& work, const LedgerRequest& rq, long long runId,
            int& groupCounter)
        : trn_(trn), mst_(mst), work_(work), rq_(rq), runId_(runId), groupCounter_(groupCounter), ins_(work) {}

    void Run();

    // A voucher row: the ledger account on one side of the joined row.
    void WriteLedgRow(const JRow& r);
    // The header and detail rows of a voucher whose party is the ledger account.
    void WriteLedgGroup(const std::vector<JRow>& rows, size_t first);

private:
    struct Row {
        QVariant docGroup;          // null: not written
        QString docDate;            // "" -> Null
        QString docNo, docType, ind, particulars, narration, chNo, chBank;
        double inner = 0, dr = 0, cr = 0;
        bool hasInterest = false;
        double interest = 0;
        double bal = 0;
        long long trnId = 0;
        long long docId = 0;
        int mdlId = 0;
    };
    void insert(const Row& r);
    QString name(long actId);
    QString docNoText(const JRow& r) const;
    void amounts(Row& row, double amount, const QString& effect);
    void setInterest(Row& row, const QString& date);
    void voucher(const std::vector<JRow>& rows);
    QString narration(const QString& text) const
    {
        return text.trimmed().left(rq_.kind == LedgerKind::Bank ? 254 : 255);
    }

    db::Connection& trn_;
    db::Connection& mst_;
    db::Connection& work_;
    const LedgerRequest& rq_;
    long long runId_;
    int& groupCounter_;
    int srNo_ = 0;
    double balance_ = 0;
    QHash<long, QString> names_;
    QHash<QString, QString> docTypes_;
    Inserter ins_;

public:
    QString docType(const QString& docId)
    {
        auto it = docTypes_.constFind(docId);
        if (it != docTypes_.constEnd()) return *it;
        return *docTypes_.insert(docId, GetDocType(docId.toInt()));
    }
};

QString Builder::name(long actId)
{
    if (actId == 0) return {};
    auto it = names_.constFind(actId);
    if (it != names_.constEnd()) return *it;
    QString n;
    db::Recordset rs = mst_.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(actId)});
    if (!rs.eof()) n = rs.Field(0).toString();
    names_.insert(actId, n);
    return n;
}

QString Builder::docNoText(const JRow& r) const
{
    const QString pref = rq_.kind == LedgerKind::Cash ? r.docPref : r.docPref.trimmed();
    return (pref + r.docNo.trimmed()).left(20);
}

void Builder::amounts(Row& row, double amount, const QString& effect)
{
    if (effect == QLatin1String("1")) row.dr = amount;
    else if (effect == QLatin1String("2")) row.cr = amount;
}

void Builder::setInterest(Row& row, const QString& date)
{
    if (rq_.kind != LedgerKind::Account) return;
    row.hasInterest = true;
    if (!rq_.interest) return;
    const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
    if (row.dr != 0) row.interest = LedgerInterest(row.dr, rq_.rate, d, rq_.to);
    else if (row.cr != 0) row.interest = -LedgerInterest(row.cr, rq_.rate, d, rq_.to);
}

void Builder::insert(const Row& r)
{
    ++srNo_;
    ins_.integer(1, runId_);
    ins_.integer(2, srNo_);
    if (r.docGroup.isNull()) ins_.null(3);
    else ins_.integer(3, r.docGroup.toLongLong());
    if (r.docDate.isEmpty()) ins_.null(4);
    else ins_.text(4, r.docDate);
    ins_.text(5, r.docNo);
    ins_.text(6, r.docType.left(10));
    ins_.text(7, r.ind);
    ins_.text(8, r.particulars.left(100));
    ins_.text(9, r.narration);
    ins_.text(10, r.chNo.left(20));
    ins_.text(11, r.chBank.left(50));
    ins_.real(12, r.inner);
    ins_.real(13, r.dr);
    ins_.real(14, r.cr);
    if (r.hasInterest) ins_.real(15, r.interest);
    else ins_.null(15);
    ins_.real(16, r.bal);
    ins_.integer(17, r.trnId);
    ins_.integer(18, r.docId);
    ins_.integer(19, r.mdlId);
    ins_.step();
}

void Builder::WriteLedgRow(const JRow& r)
{
    Row row;
    row.docDate = r.docDate;
    row.docNo = docNoText(r);
    row.docType = docType(r.docId);
    row.ind = QStringLiteral(" ");
    if (r.part == 0) {
        row.particulars = name(r.act2);
        amounts(row, r.docAmt, r.effect1);
    } else {
        row.particulars = name(r.act1);
        amounts(row, r.amt, r.effect2);
    }
    row.narration = narration(r.rmk1);
    row.chNo = r.chq1;
    row.chBank = name(r.drawn1);
    setInterest(row, r.docDate);
    balance_ += row.dr - row.cr;
    row.bal = balance_;
    row.trnId = r.f1Id;
    row.docId = r.docId.toLongLong();
    row.mdlId = 14;
    insert(row);
}

void Builder::WriteLedgGroup(const std::vector<JRow>& rows, size_t first)
{
    const JRow& h = rows[first];
    const bool grouped = rq_.kind == LedgerKind::Account;
    if (grouped) ++groupCounter_;
    Row head;
    if (grouped) head.docGroup = groupCounter_;
    head.docDate = h.docDate;
    head.docNo = docNoText(h);
    head.docType = docType(h.docId);
    head.ind = QStringLiteral(" ");
    head.particulars = QStringLiteral("(As per following detail)");
    head.narration = narration(h.rmk1);
    head.chNo = h.chq1;
    head.chBank = name(h.drawn1);
    amounts(head, h.docAmt, h.effect1);
    setInterest(head, h.docDate);
    balance_ += head.dr - head.cr;
    head.bal = balance_;
    head.trnId = h.f1Id;
    head.docId = h.docId.toLongLong();
    head.mdlId = 14;
    insert(head);
    for (size_t i = first; i < rows.size(); ++i) {
        const JRow& l = rows[i];
        Row d;
        if (grouped) d.docGroup = groupCounter_;
        d.ind = i == first ? QStringLiteral(" ") : QStringLiteral("1");
        d.particulars = name(l.act2);
        if (i == first) {
            d.narration = narration(l.rmk2);
            d.chNo = l.chq2;
            d.chBank = name(l.drawn2);
        }
        if (l.effect2 == QLatin1String("1")) d.inner = -l.amt;
        else if (l.effect2 == QLatin1String("2")) d.inner = l.amt;
        d.trnId = l.f1Id;
        d.docId = l.docId.toLongLong();
        d.mdlId = 14;
        insert(d);
    }
}

// The rows of one voucher (same F1Id, same part).
void Builder::voucher(const std::vector<JRow>& rows)
{
    auto passes = [&](const JRow& r) {
        return !rq_.filter || r.act1 == rq_.filterActId || r.act2 == rq_.filterActId;
    };
    if (rows.front().part == 1) {
        for (const JRow& r : rows)
            if (passes(r)) WriteLedgRow(r);
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!passes(rows[i])) continue;
        if (i + 1 < rows.size()) WriteLedgGroup(rows, i);
        else WriteLedgRow(rows[i]);
        return;
    }
}

void Builder::Run()
{
    // A failed read of the opening balance fails the build (nothing is kept).
    const double open = GetActBalOrThrow(rq_.actId, rq_.from, QStringLiteral("OP"), trn_, rq_.newId, rq_.oldId);
    balance_ = open;
    {
        Row o;
        o.docDate = rq_.from.toString(Qt::ISODate);
        o.ind = QStringLiteral("0");
        o.particulars = QStringLiteral("Opening Balance");
        if (open >= 0) o.dr = open;
        else o.cr = -open;
        setInterest(o, o.docDate);
        insert(o);
    }
    const int days = std::max(1, static_cast<int>(rq_.from.daysTo(rq_.to)) + 1);
    if (rq_.progress) rq_.progress(0, days);
    db::Recordset rs = trn_.Query(LedgerVoucherSql(), LedgerVoucherParams(rq_.actId, rq_.from, rq_.to, rq_.newId, rq_.oldId));
    std::vector<JRow> cur;
    int lastStep = -1;
    while (rs.next()) {
        JRow r;
        r.f1Id = rs.Field(0).toLongLong();
        r.part = rs.Field(18).toInt();
        r.docId = rs.Field(2).toString();
        r.docPref = rs.Field(3).toString();
        r.docNo = rs.Field(4).toString();
        r.docDate = rs.Field(5).toString();
        r.act1 = static_cast<long>(rs.Field(6).toLongLong());
        r.act2 = static_cast<long>(rs.Field(7).toLongLong());
        r.effect1 = rs.Field(8).toString().trimmed();
        r.effect2 = rs.Field(9).toString().trimmed();
        r.docAmt = rs.Field(10).toDouble();
        r.amt = rs.Field(11).toDouble();
        r.rmk1 = rs.Field(12).toString();
        r.rmk2 = rs.Field(13).toString();
        r.chq1 = rs.Field(14).toString();
        r.chq2 = rs.Field(15).toString();
        r.drawn1 = static_cast<long>(rs.Field(16).toLongLong());
        r.drawn2 = static_cast<long>(rs.Field(17).toLongLong());
        if (!cur.empty() && (cur.front().f1Id != r.f1Id || cur.front().part != r.part)) {
            voucher(cur);
            cur.clear();
        }
        if (rq_.progress) {
            const int step = static_cast<int>(rq_.from.daysTo(QDate::fromString(r.docDate.left(10), Qt::ISODate)));
            if (step != lastStep) { lastStep = step; rq_.progress(std::clamp(step, 0, days), days); }
        }
        cur.push_back(std::move(r));
    }
    if (!cur.empty()) voucher(cur);
    if (rq_.progress) rq_.progress(days, days);
}

} // namespace

double LedgerInterest(double amount, double ratePercent, const QDate& rowDate, const QDate& toDate)
{
    const double days = rowDate.isValid() && toDate.isValid() ? static_cast<double>(rowDate.daysTo(toDate)) : 0.0;
    return amount * ratePercent / 100.0 / 365.0 * days;
}

QString LedgerVoucherSql()
{
    const QString cols = QString::fromLatin1(kCols);
    return QStringLiteral("SELECT ") + cols +
           QStringLiteral(", 0 AS Part FROM File1 JOIN File2 ON File2.File1Id = File1.File1Id "
                          "WHERE File1.ActId = ? AND File1.NewId = ? AND File1.OldId = ? "
                          "AND File1.DocDate >= ? AND File1.DocDate < ? "
                          "UNION ALL SELECT ") + cols +
           QStringLiteral(", 1 AS Part FROM File2 JOIN File1 ON File1.File1Id = File2.File1Id "
                          "WHERE File2.ActId = ? AND File1.NewId = ? AND File1.OldId = ? "
                          "AND File1.DocDate >= ? AND File1.DocDate < ? AND (File1.ActId IS NULL OR File1.ActId <> ?) "
                          "ORDER BY DocDate, F1Id, F2Id");
}

db::Params LedgerVoucherParams(long actId, const QDate& from, const QDate& to, int newId, int oldId)
{
    const db::Value a(static_cast<long long>(actId));
    const db::Value f(from), t(to.addDays(1));
    return {a, newId, oldId, f, t, a, newId, oldId, f, t, a};
}

long long BuildLedger(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, const LedgerRequest& rq, int& groupCounter)
{
    return run.Write([&](long long id) {
        Builder b(cnTrn, cnMst, run.Work(), rq, id, groupCounter);
        b.Run();
    });
}

long long BuildActLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq, int& groupCounter)
{
    rq.kind = LedgerKind::Account;
    return BuildLedger(run, cnTrn, cnMst, rq, groupCounter);
}

long long BuildBankLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq)
{
    rq.kind = LedgerKind::Bank;
    rq.interest = rq.filter = false;
    int none = 0;
    return BuildLedger(run, cnTrn, cnMst, rq, none);
}

long long BuildCashLedg(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, LedgerRequest rq)
{
    rq.kind = LedgerKind::Cash;
    rq.interest = rq.filter = false;
    int none = 0;
    return BuildLedger(run, cnTrn, cnMst, rq, none);
}

} // namespace books
