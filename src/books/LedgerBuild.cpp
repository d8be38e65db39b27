/*
 * Builds one ledger run into the ActLedg work table. Run reads the opening balance and writes the
 * opening row. It then walks the rows of LedgerVoucherSql, gathers consecutive rows with the same
 * F1Id and part into one voucher, and lets voucher choose between single voucher rows and a header
 * with detail rows. Every row goes through insert, which numbers it and hands it to Inserter's
 * batched INSERT. LedgRow texts are views into the builder's caches or per-row buffers, so each
 * row must be inserted before those buffers are refilled.
 */
#include "books/LedgerBuild.h"

#include "accounts/BalanceEngine.h"
#include "books/RawRows.h"
#include "common/DocTypes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace books {

namespace {

// Shared by both halves of the union. Run reads the result by position: F1Id is index 0, DocId 2
// and so on up to DrawnBank2 at 17, with the appended Part column at 18. Reordering or adding a
// column here means changing those indexes.
const char* kCols =
    "File1.File1Id AS F1Id, File2.File2Id AS F2Id, File1.DocId AS DocId, File1.DocPref AS DocPref, "
    "File1.DocNo AS DocNo, File1.DocDate AS DocDate, File1.ActId AS Act1Id, File2.ActId AS Act2Id, "
    "File1.ActEffect AS Effect1, File2.ActEffect AS Effect2, File1.DocAmt AS DocAmt, File2.Amt AS Amt, "
    "File1.DocRmk AS Rmk1, File2.DocRmk AS Rmk2, File1.ChqNo AS ChqNo1, File2.ChqNo AS ChqNo2, "
    "File1.DrawnBank AS DrawnBank1, File2.DrawnBank AS DrawnBank2";

using raw::Text;

// One joined row (a voucher line with its header). The buffers of a row are
// reused from one voucher to the next.
struct JRow {
    long long f1Id = 0;
    int part = 0;               // 0: the account is the header's party; 1: a line's account
    Text docId, docPref, docNo, docDate;
    long act1 = 0, act2 = 0;
    int effect1 = 0, effect2 = 0;
    // docAmt is the header's amount and goes with effect1; amt is the line's amount and goes with
    // effect2.
    double docAmt = 0, amt = 0;
    Text rmk1, rmk2, chq1, chq2;
    long drawn1 = 0, drawn2 = 0;
};

// One work row. Its texts are views; the writer copies them.
struct LedgRow {
    // Filled in by insert, not by the row builders.
    int srNo = 0;
    // False writes Null into DocGroup, whatever docGroup holds.
    bool hasGroup = false;
    long long docGroup = 0;
    std::string_view docDate;   // empty: Null
    std::string_view docNo, docType, ind, particulars, narration, chNo, chBank;
    // inner is set only on the detail rows of a group; dr and cr come from amounts.
    double inner = 0, dr = 0, cr = 0;
    bool hasInterest = false;
    double interest = 0;
    double bal = 0;
    long long trnId = 0;
    long long docId = 0;
    int mdlId = 0;
};

// The rows of a run into ActLedg (every row on page 1).
class Inserter {
public:
    // 20 is the number of columns in the INSERT list; add must supply exactly that many values per
    // row, in that order.
    Inserter(db::Connection& cn, long long runId)
        : out_(cn, "INSERT INTO ActLedg (ActLedgId, SrNo, PageNo, DocGroup, DocDate, DocNo, DocType, DocIND, Particulars, "
                   "Narration, ChNo, ChBank, InnerCol, DrAmt, CrAmt, Interest, BalAmt, TrnId, DocId, MdlId) VALUES ",
               20),
          runId_(runId) {}

    void add(const LedgRow& r)
    {
        // ActLedgId carries the run id, and PageNo is always 1.
        out_.Int(runId_).Int(r.srNo).Int(1);
        if (r.hasGroup) out_.Int(r.docGroup);
        else out_.Null();
        out_.StrOrNull(r.docDate).Str(r.docNo).Str(r.docType).Str(r.ind).Str(r.particulars).Str(r.narration).Str(r.chNo);
        out_.Str(r.chBank).Real(r.inner).Real(r.dr).Real(r.cr);
        if (r.hasInterest) out_.Real(r.interest);
        else out_.Null();
        out_.Real(r.bal).Int(r.trnId).Int(r.docId).Int(r.mdlId);
        out_.EndRow();
    }
    void finish() { out_.Finish(); }

private:
    raw::BatchWriter out_;
    long long runId_;
};

class Builder {
public:
    // Account names are read from mst, balances and vouchers from trn, and the rows are written
    // through the work connection.
    Builder(db::Connection& trn, db::Connection& mst, db::Connection& work, const LedgerRequest& rq, long long runId,
            int& groupCounter)
        : trn_(trn), mst_(mst), rq_(rq), groupCounter_(groupCounter), ins_(work, runId) {}

    void Run();

    // A voucher row: the ledger account on one side of the joined row.
    void WriteLedgRow(const JRow& r);
    // The header and detail rows of a voucher whose party is the ledger account.
    void WriteLedgGroup(const JRow* rows, size_t count, size_t first);

private:
    using Row = LedgRow;
    // An account's name cut to the widths of Particulars and ChBank.
    struct Name {
        std::string particulars, bank;
    };
    // What a document id gives: its type cut to DocType's width, and the id.
    struct Doc {
        std::string type;
        long long id = 0;
    };
    void insert(Row& r);
    const Name& name(long actId);
    const Doc& doc(const Text& docId);
    QDate dateOf(const Text& date);
    void docNoText(const JRow& r);
    static void amounts(Row& row, double amount, int effect);
    void setInterest(Row& row, const Text& date);
    void voucher(const JRow* rows, size_t count);
    void narration(const Text& text) { raw::TrimmedLeft(text, rq_.kind == LedgerKind::Bank ? 254 : 255, narration_); }

    db::Connection& trn_;
    db::Connection& mst_;
    const LedgerRequest& rq_;
    int& groupCounter_;
    // The last SrNo given out; the opening row gets 1.
    int srNo_ = 0;
    // Starts at the opening balance. Voucher rows and group header rows add their dr - cr; detail
    // rows leave it unchanged.
    double balance_ = 0;
    // std::unordered_map keeps references to its values valid across later inserts, so rows can
    // hold views into cached names and documents.
    std::unordered_map<long, Name> names_;
    std::unordered_map<std::string, Doc> docs_;
    // The last DocDate text parsed and its QDate, used by dateOf.
    std::string lastDateText_;
    QDate lastDate_;
    // Per-row buffers.
    std::string docNo_, narration_, chNo_;
    Inserter ins_;
};

const Builder::Name& Builder::name(long actId)
{
    // An id of 0 and an unknown id both give empty texts and are cached too, so ActMst is queried
    // at most once per id in a build.
    auto it = names_.find(actId);
    if (it != names_.end()) return it->second;
    QString n;
    if (actId != 0) {
        db::Recordset rs = mst_.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(actId)});
        if (!rs.eof()) n = rs.Field(0).toString();
    }
    Name e;
    // Particulars keeps up to 100 characters and ChBank up to 50.
    raw::Put(e.particulars, n.left(100));
    raw::Put(e.bank, n.left(50));
    return names_.emplace(actId, std::move(e)).first->second;
}

const Builder::Doc& Builder::doc(const Text& docId)
{
    // Keyed by the DocId text. Text that is not a number gives id 0 and the type of 0, because
    // QString::toInt and toLongLong return 0 on failure.
    auto it = docs_.find(docId.s);
    if (it != docs_.end()) return it->second;
    const QString q = raw::QStr(docId);
    Doc d;
    raw::Put(d.type, GetDocType(q.toInt()).left(10));
    d.id = q.toLongLong();
    return docs_.emplace(docId.s, std::move(d)).first->second;
}

// The date of a voucher's DocDate text (rows come in date order: one parse a day).
QDate Builder::dateOf(const Text& date)
{
    if (date.s != lastDateText_) {
        lastDateText_ = date.s;
        // Only the first ten characters, the yyyy-MM-dd part, are parsed. Text that does not parse
        // gives an invalid QDate, which LedgerInterest treats as zero days.
        lastDate_ = QDate::fromString(raw::QStr(date).left(10), Qt::ISODate);
    }
    return lastDate_;
}

// (prefix + number).left(20); the cash book keeps the prefix as stored.
void Builder::docNoText(const JRow& r)
{
    const bool trimPref = rq_.kind != LedgerKind::Cash;
    // Fast path for pure ASCII: byte operations match the QString path, and 20 bytes are 20
    // characters. Example: prefix " CR " with number " 12 " gives "CR12" in account and bank
    // ledgers, and " CR 12" in the cash book.
    if (r.docPref.ascii && r.docNo.ascii) {
        const std::string_view pref = trimPref ? raw::AsciiTrimmed(r.docPref.s) : std::string_view(r.docPref.s);
        docNo_.assign(pref);
        docNo_.append(raw::AsciiTrimmed(r.docNo.s));
        if (docNo_.size() > 20) docNo_.resize(20);
        return;
    }
    const QString pref = trimPref ? raw::QStr(r.docPref).trimmed() : raw::QStr(r.docPref);
    raw::Put(docNo_, (pref + raw::QStr(r.docNo).trimmed()).left(20));
}

void Builder::amounts(Row& row, double amount, int effect)
{
    // Any effect other than 1 or 2 leaves both columns at zero, so the row does not move the
    // balance.
    if (effect == 1) row.dr = amount;
    else if (effect == 2) row.cr = amount;
}

void Builder::setInterest(Row& row, const Text& date)
{
    // Bank and cash rows keep hasInterest false and so write Null. An account ledger without
    // interest writes 0.
    if (rq_.kind != LedgerKind::Account) return;
    row.hasInterest = true;
    if (!rq_.interest) return;
    const QDate d = dateOf(date);
    // Debits give positive interest and credits negative. Example: 1000 Dr at a rate of 12, dated
    // 30 days before the last day, gives 1000*12/100/365*30, about 9.86.
    if (row.dr != 0) row.interest = LedgerInterest(row.dr, rq_.rate, d, rq_.to);
    else if (row.cr != 0) row.interest = -LedgerInterest(row.cr, rq_.rate, d, rq_.to);
}

void Builder::insert(Row& r)
{
    // SrNo follows call order: the opening row, then each voucher's rows as written.
    r.srNo = ++srNo_;
    ins_.add(r);
}

void Builder::WriteLedgRow(const JRow& r)
{
    Row row;
    row.docDate = r.docDate.s;
    docNoText(r);
    row.docNo = docNo_;
    const Doc& d = doc(r.docId);
    row.docType = d.type;
    row.ind = " ";
    // For part 0 the ledger account is the header's party, so the row names the line's account and
    // takes the header amount and side. For part 1 it names the header's party and takes the
    // line's amount and side. Narration, cheque and bank always come from the header columns.
    if (r.part == 0) {
        row.particulars = name(r.act2).particulars;
        amounts(row, r.docAmt, r.effect1);
    } else {
        row.particulars = name(r.act1).particulars;
        amounts(row, r.amt, r.effect2);
    }
    narration(r.rmk1);
    row.narration = narration_;
    raw::Left(r.chq1, 20, chNo_);
    row.chNo = chNo_;
    row.chBank = name(r.drawn1).bank;
    setInterest(row, r.docDate);
    balance_ += row.dr - row.cr;
    row.bal = balance_;
    row.trnId = r.f1Id;
    row.docId = d.id;
    row.mdlId = 14;
    // row's views point into docNo_, narration_ and chNo_, which the next row overwrites, so it is
    // written before returning.
    insert(row);
}

void Builder::WriteLedgGroup(const JRow* rows, size_t count, size_t first)
{
    const JRow& h = rows[first];
    // Only account ledgers advance the counter. Other kinds still copy it into docGroup, but
    // hasGroup false makes the column Null.
    const bool grouped = rq_.kind == LedgerKind::Account;
    if (grouped) ++groupCounter_;
    Row head;
    head.hasGroup = grouped;
    head.docGroup = groupCounter_;
    head.docDate = h.docDate.s;
    docNoText(h);
    head.docNo = docNo_;
    const Doc& hd = doc(h.docId);
    head.docType = hd.type;
    head.ind = " ";
    head.particulars = "(As per following detail)";
    narration(h.rmk1);
    head.narration = narration_;
    raw::Left(h.chq1, 20, chNo_);
    head.chNo = chNo_;
    head.chBank = name(h.drawn1).bank;
    // The header row carries the voucher amount and moves the balance. The detail rows below show
    // the lines in InnerCol and leave BalAmt at 0.
    amounts(head, h.docAmt, h.effect1);
    setInterest(head, h.docDate);
    balance_ += head.dr - head.cr;
    head.bal = balance_;
    head.trnId = h.f1Id;
    head.docId = hd.id;
    head.mdlId = 14;
    // Must be written before the loop, which reuses narration_ and chNo_.
    insert(head);
    for (size_t i = first; i < count; ++i) {
        const JRow& l = rows[i];
        Row d;
        d.hasGroup = grouped;
        d.docGroup = groupCounter_;
        // Only the first detail row gets DocIND " " and the line's narration and cheque; later
        // detail rows get "1" and empty texts.
        d.ind = i == first ? " " : "1";
        d.particulars = name(l.act2).particulars;
        if (i == first) {
            narration(l.rmk2);
            d.narration = narration_;
            raw::Left(l.chq2, 20, chNo_);
            d.chNo = chNo_;
            d.chBank = name(l.drawn2).bank;
        }
        // Debit lines show as negative and credit lines as positive: a debit line of 500 gives
        // -500.
        if (l.effect2 == 1) d.inner = -l.amt;
        else if (l.effect2 == 2) d.inner = l.amt;
        d.trnId = l.f1Id;
        d.docId = doc(l.docId).id;
        d.mdlId = 14;
        insert(d);
    }
}

// The rows of one voucher (same F1Id, same part).
void Builder::voucher(const JRow* rows, size_t count)
{
    auto passes = [&](const JRow& r) {
        // With the filter off every row passes. With it on, a row passes when either side is the
        // filter account.
        return !rq_.filter || r.act1 == rq_.filterActId || r.act2 == rq_.filterActId;
    };
    // Lines under another party's header each become a voucher row of their own.
    if (rows[0].part == 1) {
        for (size_t i = 0; i < count; ++i)
            if (passes(rows[i])) WriteLedgRow(rows[i]);
        return;
    }
    // Only the first passing line decides. If lines follow it, a group runs from that line to the
    // end; otherwise it gets a single voucher row. Example without filter: three lines give one
    // header and three detail rows, while one line gives one voucher row.
    for (size_t i = 0; i < count; ++i) {
        if (!passes(rows[i])) continue;
        if (i + 1 < count) WriteLedgGroup(rows, count, i);
        else WriteLedgRow(rows[i]);
        return;
    }
}

// The query sorts by DocDate, F1Id, F2Id, and one F1Id only ever matches one half of the union. So
// a voucher's rows arrive together, and a change of F1Id or part ends it.
void Builder::Run()
{
    // A failed read of the opening balance fails the build (nothing is kept).
    const double open = GetActBalOrThrow(rq_.actId, rq_.from, QStringLiteral("OP"), trn_, rq_.newId, rq_.oldId);
    balance_ = open;
    {
        // The row holds a view into date, so it is inserted inside this block while date is alive.
        Text date;
        raw::Assign(date, rq_.from.toString(Qt::ISODate));
        Row o;
        o.docDate = date.s;
        o.ind = "0";
        o.particulars = "Opening Balance";
        // A negative opening goes to Cr as a positive amount: -500 gives Cr 500.
        if (open >= 0) o.dr = open;
        else o.cr = -open;
        setInterest(o, date);
        insert(o);
    }
    // Counts the days of the period inclusively, at least 1. For example, the first to the
    // thirtieth of a month gives 30.
    const int days = std::max(1, static_cast<int>(rq_.from.daysTo(rq_.to)) + 1);
    if (rq_.progress) rq_.progress(0, days);
    db::Recordset rs = trn_.Query(LedgerVoucherSql(), LedgerVoucherParams(rq_.actId, rq_.from, rq_.to, rq_.newId, rq_.oldId));
    // The rows of the voucher being read; their buffers are kept for the next.
    std::vector<JRow> cur;
    // n counts the rows of the current voucher; cur grows only when a voucher is longer than any
    // before it.
    size_t n = 0;
    Text scratch;
    std::string trimmed;
    int lastStep = -1;
    while (rs.next()) {
        sqlite3_stmt* st = rs.Statement();
        const long long f1Id = raw::ColumnInt(st, 0);
        const int part = static_cast<int>(raw::ColumnInt(st, 18));
        if (n > 0 && (cur[0].f1Id != f1Id || cur[0].part != part)) {
            voucher(cur.data(), n);
            n = 0;
        }
        if (n == cur.size()) cur.emplace_back();
        JRow& r = cur[n++];
        r.f1Id = f1Id;
        r.part = part;
        raw::ColumnText(st, 2, r.docId);
        raw::ColumnText(st, 3, r.docPref);
        raw::ColumnText(st, 4, r.docNo);
        raw::ColumnText(st, 5, r.docDate);
        r.act1 = static_cast<long>(raw::ColumnInt(st, 6));
        r.act2 = static_cast<long>(raw::ColumnInt(st, 7));
        r.effect1 = raw::ColumnEffect(st, 8, scratch, trimmed);
        r.effect2 = raw::ColumnEffect(st, 9, scratch, trimmed);
        r.docAmt = raw::ColumnReal(st, 10);
        r.amt = raw::ColumnReal(st, 11);
        raw::ColumnText(st, 12, r.rmk1);
        raw::ColumnText(st, 13, r.rmk2);
        raw::ColumnText(st, 14, r.chq1);
        raw::ColumnText(st, 15, r.chq2);
        r.drawn1 = static_cast<long>(raw::ColumnInt(st, 16));
        r.drawn2 = static_cast<long>(raw::ColumnInt(st, 17));
        if (rq_.progress) {
            // Progress is sent only when the day changes, clamped to the range 0 to days.
            const int step = static_cast<int>(rq_.from.daysTo(dateOf(r.docDate)));
            if (step != lastStep) { lastStep = step; rq_.progress(std::clamp(step, 0, days), days); }
        }
    }
    if (n > 0) voucher(cur.data(), n);
    // Flushes the batch; it must follow the last voucher.
    ins_.finish();
    if (rq_.progress) rq_.progress(days, days);
}

} // namespace

double LedgerInterest(double amount, double ratePercent, const QDate& rowDate, const QDate& toDate)
{
    // Whole days from the row date to toDate, or zero if either date is invalid, as simple
    // interest on a 365-day year.
    const double days = rowDate.isValid() && toDate.isValid() ? static_cast<double>(rowDate.daysTo(toDate)) : 0.0;
    return amount * ratePercent / 100.0 / 365.0 * days;
}

QString LedgerVoucherSql()
{
    const QString cols = QString::fromLatin1(kCols);
    // The first half returns the account's own vouchers with all their lines (Part 0). The second
    // returns its lines under vouchers whose party is another account or none (Part 1), so no line
    // appears in both. ORDER BY sorts the whole union.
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
    // Eleven values in placeholder order: five for the first half and six for the second, the last
    // being the account again for the ActId <> test. The day after `to`, used with <, keeps every
    // row dated on `to`.
    return {a, newId, oldId, f, t, a, newId, oldId, f, t, a};
}

long long BuildLedger(ReportRun& run, db::Connection& cnTrn, db::Connection& cnMst, const LedgerRequest& rq, int& groupCounter)
{
    // run.Write supplies the run id and returns the result; the Builder writes through run.Work().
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
    // Grouping is off for this kind, so the local counter passed here never changes.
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
