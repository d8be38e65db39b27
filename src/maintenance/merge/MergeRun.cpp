/*
 * Merges one source company's masters and selected transaction kinds into the open company and
 * year, and words the outcome for the user. Run() takes a program-wide lock file, then the year
 * and masters write transactions, recreates the log, and builds the run's table lists, remapper
 * and key allocators. It then merges the masters if asked and runs each selected kind through
 * ImpTransactions, committing the masters before the year. The per-kind importers share the
 * Merger's state: the current kind and its document ids, the counters of merged, skipped, clashing
 * and missing documents, and helpers that translate references (need), detect documents already
 * present (takeDocument) and write bill-wise rows. A failure after the masters commit leaves the
 * masters merged and the transactions rolled back, and ResultText reports this case on its own.
 */
#include "maintenance/merge/MergeEngine.h"

#include "accounts/BillWiseEngine.h"
#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/files/SafeFiles.h"
#include "platform/msg/MsgBox.h"
#include "vouchers/VoucherEngine.h"

#include <QDateTime>
#include <QDir>

namespace merge {

namespace {

// Builds the fixed DocId lists of the kinds that are not found by code.
QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list) out << QString::fromLatin1(s);
    return out;
}

// The date format used by the log lines and by DocRef::text().
const QString kDmy = QStringLiteral("dd-MMM-yyyy");

} // namespace

const std::array<KindDef, kKindCount>& Kinds()
{
    // Entries must follow the Kind enum's order. ImpTransactions pairs kinds[i] with entry i, and
    // takeDocument indexes the captions by kind_'s integer value. The fifth field is a DocType
    // code looked up in DocIdDef at run time; kinds without a code carry fixed DocId lists
    // instead.
    static const std::array<KindDef, kKindCount> k = {{
        {Kind::DeliveryChallan, "ChDC", "Delivery Challan", "Delivery Challan", "DLCH", {}, "Delivery Challan Merged : "},
        {Kind::Grn, "ChGRN", "GRN", "GRN", "MRNS", {}, "GRN Merged : "},
        {Kind::Sale, "ChSale", "Sales", "Sales Bill", "SALE", {}, "Sales Invoice Merged : "},
        {Kind::Purchase, "ChPur", "Purchase", "Purchase Voucher", "PURC", {}, "Purchase Voucher Merged : "},
        {Kind::SalesReturn, "ChSalRet", "Sales Return", "Sales Return", "SLRT", {}, "Sales Return Merged : "},
        {Kind::PurchaseReturn, "ChPurRet", "Purchase Return", "Purchase Return", "PRRT", {}, "Purchase Return Merged : "},
        {Kind::OpeningBalance, "ChOpBal", "Opening Balance", "Opening Balance", nullptr, {}, "Opening Balance Merged : "},
        {Kind::OpeningStock, "ChOpStk", "Opening Stock", "Opening Stock", nullptr, {}, "Opening Stock Merged : "},
        {Kind::Quotation, "ChQuot", "Quotation", "Quotation", nullptr, {}, "Quotation Stock Merged : "},
        {Kind::ExcessStock, "ChExStk", "Excess of Stock", "Excess of Stock", "EXST", {}, "Excess of Stock Merged : "},
        {Kind::ShortageStock, "ChShStk", "Shortage of Stock", "Shortage of Stock", "SHST", {}, "Shortage of Stock Merged : "},
        {Kind::SalesOrder, "ChSO", "Sales Order && Schedule", "Sales Order & Schedule", nullptr, ids({"1"}), "Sales Order Merged : "},
        {Kind::PurchaseOrder, "ChPO", "Purchase Order && Schedule", "Purchase Order & Schedule", nullptr, ids({"2"}),
         "Purchase Order Merged : "},
        {Kind::CashDeposit, "ChCashDep", "Cash Deposit", "Cash Deposit", nullptr, ids({"62"}), "Cash Deposit Merged : "},
        {Kind::CashWithdrawal, "ChCashWi", "Cash Withdrawal", "Cash Withdrawal", nullptr, ids({"63"}), "Cash Withdrawal Merged : "},
        {Kind::Receipt, "ChReceipt", "Receipt Voucher", "Receipt Voucher", nullptr, ids({"15", "67"}), "Receipt Voucher Merged : "},
        {Kind::Payment, "ChPayment", "Payment Voucher", "Payment Voucher", nullptr, ids({"16", "68"}), "Payment Voucher Merged : "},
        {Kind::Journal, "ChJV", "JV", "Journal Voucher", nullptr, ids({"64", "69"}), "JV Merged : "},
        {Kind::DebitNote, "ChDr", "Debit Note", "Debit Note", nullptr, ids({"65", "70"}), "Debit Note Voucher Merged : "},
        {Kind::CreditNote, "ChCr", "Credit Note", "Credit Note", nullptr, ids({"66", "71"}), "Credit Note Merged : "},
    }};
    return k;
}

QString LogPath() { return Ctx().InFolder(QStringLiteral("KMerge.log")); }

QString MergeLockName() { return QStringLiteral("KMerge.lck"); }

QString MergeBusyText()
{
    return QStringLiteral("Another merge is running (in this or another instance of the program, into this company or another). "
                          "Wait until it has ended, then try again.");
}

QString ResultText(const RunResult& r)
{
    const QString nl = QStringLiteral("\r\n");
    // A run that never held its locks wrote no log.
    const QString logLine = r.log.isEmpty() ? QString() : nl + nl + QStringLiteral("The log: ") + r.log;
    // Both failure outcomes return here. Only Merged goes on to the summary.
    switch (r.outcome) {
    case RunResult::NothingMerged:
        return QStringLiteral("The merge could not be completed, so nothing was merged:") + nl + r.error + logLine;
    case RunResult::MastersOnly:
        return QStringLiteral("The masters were merged, but the transactions could not be saved, so none of them was merged:") + nl +
               r.error + nl + QStringLiteral("Merge again to bring the transactions.") + logLine;
    case RunResult::Merged:
        break;
    }
    QString t = QStringLiteral("The merge is complete.");
    if (r.masters) t += nl + QStringLiteral("Masters: merged by name (the log lists them).");
    if (!r.kinds.empty()) {
        t += nl + QStringLiteral("Merged:");
        for (const auto& [name, n] : r.kinds) t += nl + QStringLiteral("    ") + name + QStringLiteral(" : ") + QString::number(n);
    }
    // Documents already merged are counted apart and are not part of skipped.
    if (r.already > 0)
        t += nl + QString::number(r.already) + QStringLiteral(" document(s) were in this year already (merged before) and were not merged again.");
    // skipped counts every leftOut call, so it covers clashes, missing masters and kept openings,
    // plus anything else an importer leaves out.
    if (r.skipped == 0) {
        t += nl + QStringLiteral("Nothing was left out.");
    } else {
        t += nl + QStringLiteral("Left out, each named in the log with the reason:");
        if (r.clashes > 0)
            t += nl + QStringLiteral("    ") + QString::number(r.clashes) +
                 QStringLiteral(" document(s) whose number this year already uses for another document");
        if (r.missing > 0)
            t += nl + QStringLiteral("    ") + QString::number(r.missing) + QStringLiteral(" document(s) naming a master this company does not have");
        if (r.openingsKept > 0)
            t += nl + QStringLiteral("    ") + QString::number(r.openingsKept) +
                 QStringLiteral(" opening row(s) of accounts or products that this year opens already (its own openings are kept)");
    }
    return t + logLine;
}

void ShowResult(const RunResult& r)
{
    // A merge that left anything out is shown with an exclamation icon instead of information.
    if (r.outcome == RunResult::Merged)
        MsgBox(ResultText(r), r.skipped > 0 ? vb::Exclamation : vb::Information, QStringLiteral("Merge"));
    else
        MsgBox(ResultText(r), vb::Critical, QStringLiteral("Critical message"));
}

Merger::Merger(Source& source, Feedback feedback) : src_(source), fb_(std::move(feedback)) {}

Merger::~Merger() = default;

// ------------------------------------------------------------------ feedback and log

void Merger::line(const QString& text)
{
    if (!log_.isOpen()) return;
    log_.write((text + QStringLiteral("\r\n")).toUtf8());
    log_.flush();
}

void Merger::caption(const QString& text)
{
    if (fb_.caption) fb_.caption(text);
}

void Merger::bar1(int value, int maximum)
{
    // Every row of a large step would cost more than the row itself.
    if (fb_.bar1 && (value == 0 || value >= maximum || (value & 127) == 0)) fb_.bar1(value, maximum);
}

void Merger::bar2(int value, int maximum)
{
    if (fb_.bar2) fb_.bar2(value, maximum);
}

QString Merger::DocRef::text() const
{
    QString t = kind;
    // The prefix and number are added when either one is present. For example, kind "Sales",
    // prefix " A " and number 12 give "Sales A12".
    if (!no.isNull() || !pref.isNull()) t += QLatin1Char(' ') + pref.toString().trimmed() + QString::number(no.toLongLong());
    if (date.toDate().isValid()) t += QStringLiteral(" of ") + date.toDate().toString(kDmy);
    return t;
}

void Merger::skip(const DocRef& document, Master m, long long srcId)
{
    // The name comes from the source masters, since the destination has no row of that name.
    const QString name = remap_->SourceName(m, srcId);
    ++missing_;
    leftOut(document.text(), QString::fromLatin1(Def(m).what) + QStringLiteral(" \"") + name.trimmed() + QStringLiteral("\" is not in this company"));
}

bool Merger::need(Master m, const db::Value& srcId, long long* dstId, const DocRef& document)
{
    const long long id = srcId.toLongLong();
    // A reference below 1 means none. It is accepted and translated to 0.
    if (id < 1) {
        *dstId = 0;
        return true;
    }
    *dstId = remap_->Id(m, id);
    // Any other reference must reach a destination namesake. Otherwise the document is logged as
    // left out, and false tells the caller to skip it.
    if (*dstId > 0) return true;
    skip(document, m, id);
    return false;
}

db::Recordset Merger::sourceDocs(const QString& table, const QString& key, const db::Params& docIds, const QString& extra, int* rows)
{
    // Dates are ISO text: a day's rows, with a time or without, lie before the next day.
    QString where = QStringLiteral("NewId = ? AND OldId = ? AND DocId IN (%1) AND DocDate >= ? AND DocDate < ?").arg(Marks(static_cast<int>(docIds.size())));
    if (!extra.isEmpty()) where += QStringLiteral(" AND ") + extra;
    db::Params p{src_.newId(), src_.oldId()};
    p.insert(p.end(), docIds.begin(), docIds.end());
    p.push_back(from_);
    p.push_back(to_.addDays(1));
    *rows = sTrn_->Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), p).Field(0).toInt();
    return sTrn_->Query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, key), p);
}

long long Merger::findDoc(const QString& table, const QString& key, const QString& prefColumn, const db::Value& docId,
                          const db::Value& pref, const db::Value& no)
{
    // The prefix is compared as upper(trim()), with Null as "", which matches NameKey applied to
    // the source prefix. When several rows match, the lowest key wins.
    db::Recordset rs = dTrn_->Query(QStringLiteral("SELECT %2 FROM %1 WHERE NewId = ? AND OldId = ? AND DocId = ? AND DocNo = ? AND "
                                                   "upper(trim(COALESCE(%3, ''))) = ? ORDER BY %2 LIMIT 1")
                                        .arg(table, key, prefColumn),
                                    {newId_, oldId_, docId, no, NameKey(pref.toString())});
    return rs.eof() ? 0 : rs.Field(0).toLongLong();
}

bool Merger::takeDocument(const db::Recordset& rs, const QString& table, const QString& key, const char* prefColumn,
                          const db::Value& docId, const char* partyColumn, DocRef* doc, long long* party)
{
    const db::Value pref = Col(rs, prefColumn), no = Col(rs, "DocNo");
    *doc = DocRef{QString::fromLatin1(Kinds()[static_cast<int>(kind_)].caption), pref, no, Col(rs, "DocDate")};
    // A document with the same kind, prefix and number is never inserted again. If it matches in
    // date, party and amount, it counts as already merged; otherwise it counts as a clash.
    if (const long long found = findDoc(table, key, QString::fromLatin1(prefColumn), docId, pref, no)) {
        const QString why = difference(rs, table, key, partyColumn, found);
        if (why.isEmpty()) {
            ++already_;   // merged before
        } else {
            ++clashes_;
            leftOut(doc->text(), QStringLiteral("this year already has ") + doc->kind + QLatin1Char(' ') + pref.toString().trimmed() +
                                     QString::number(no.toLongLong()) + QStringLiteral(" as another document: ") + why);
        }
        return false;
    }
    // Only a new document reaches this line, and its party must translate. Otherwise it is left
    // out as naming a missing master.
    return need(Master::Act, Col(rs, partyColumn), party, *doc);
}

QString Merger::difference(const db::Recordset& rs, const QString& table, const QString& key, const char* partyColumn,
                           long long destKey)
{
    db::Recordset d = dTrn_->Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {destKey});
    QStringList differ;
    if (Col(d, "DocDate").toDate() != Col(rs, "DocDate").toDate()) differ << QStringLiteral("date");
    // The source party is compared after translation. A party with no namesake translates to 0 and
    // so differs from any real party.
    if (Col(d, partyColumn).toLongLong() != remap_->Id(Master::Act, Col(rs, partyColumn))) differ << QStringLiteral("party");
    if (documentAmount(false, table, key, destKey) != documentAmount(true, table, key, Col(rs, key))) differ << QStringLiteral("amount");
    if (differ.isEmpty()) return {};
    // Builds the phrase: ["amount"] gives "its amount differs", and ["date", "amount"] gives "its
    // date and amount differ".
    QString last = differ.takeLast();
    return QStringLiteral("its ") + (differ.isEmpty() ? last : differ.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last) +
           (differ.isEmpty() ? QStringLiteral(" differs") : QStringLiteral(" differ"));
}

double Merger::documentAmount(bool source, const QString& table, const QString& key, const db::Value& id)
{
    // Both sides are computed by the same rules, so documents that match in content give equal
    // amounts.
    db::Connection& cn = source ? *sTrn_ : *dTrn_;
    maint::FileTables& tables = source ? *sTrnTables_ : *dTrnTables_;
    if (table == QLatin1String("SP")) {
        // What every kind copies unchanged: the lines and the header's charges.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {id});
        if (rs.eof()) return 0;
        double lines = 0;
        // When the file has no line table, the lines contribute 0.
        if (tables.has(QStringLiteral("SPDet")))
            lines = cn.Query(QStringLiteral("SELECT SUM(COALESCE(Qty, 0) * COALESCE(Rate, 0) - COALESCE(Disc1Val, 0) - COALESCE(Disc2Val, 0)) "
                                            "FROM SPDet WHERE SPId = ?"),
                             {id})
                        .Field(0)
                        .toDouble();
        auto v = [&rs](const char* c) { return Col(rs, c).toDouble(); };
        // Line values net of line discounts, less the header discount, plus taxes and other
        // charges, less other deductions, plus the rounding, rounded to 2 places.
        return Round2(lines - v("DiscVal") + v("STaxVal") + v("SurVal") + v("TOTVal") + v("AddOthVal") - v("LessOthVal") + v("RoundUp"));
    }
    if (table == QLatin1String("SF1")) {
        if (!tables.has(QStringLiteral("SF2"))) return 0;
        return Round2(cn.Query(QStringLiteral("SELECT SUM(COALESCE(Qty, 0) * COALESCE(Rate, 0)) FROM SF2 WHERE SF1Id = ?"), {id})
                          .Field(0)
                          .toDouble());
    }
    // Other tables compare their stored DocAmt. A missing row gives 0.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
    return rs.eof() ? 0 : Round2(Col(rs, "DocAmt").toDouble());
}

void Merger::leftOut(const QString& what, const QString& why)
{
    // Every document left out passes through here, which makes skipped_ the total of all such
    // documents.
    ++skipped_;
    line(QStringLiteral("  Not merged: ") + what + QStringLiteral(" (") + why + QLatin1Char(')'));
}

bool Merger::lineProducts(const QString& sql, const db::Value& srcId, const char* column, const DocRef& doc, std::vector<long long>* prds)
{
    // prds is cleared first. On a false return it holds only the lines checked before the failing
    // one.
    prds->clear();
    db::Recordset l = sTrn_->Query(sql, {srcId});
    while (l.next()) {
        const long long src = Col(l, column).toLongLong();
        long long prd = src;
        // A line without a product, with id 0 or below, keeps its value. The first product with no
        // namesake ends the check.
        if (src > 0 && !need(Master::Prd, src, &prd, doc)) return false;
        prds->push_back(prd);
    }
    return true;
}

bool Merger::takesPartInBillWise(long long actId)
{
    // Memoized per account. Run() clears the memo for each run.
    auto it = billWise_.constFind(actId);
    if (it != billWise_.constEnd()) return *it;
    const bool b = billwise::IsBillWiseAccount(*dMst_, static_cast<long>(actId));
    billWise_.insert(actId, b);
    return b;
}

void Merger::registerBillWise(long long actId, const QString& ownEffect, int docId, const QString& pref, long long no,
                              const QDate& date, const QDate& due, long long file1Id, double amount)
{
    // Only accounts that take part in bill-wise, with a positive amount, get rows.
    if (actId < 1 || amount <= 0 || !takesPartInBillWise(actId)) return;
    billwise::BillWiseEngine e;
    // The opposite side is "2" for an own effect of "1", and "1" for any other value.
    const QString other = ownEffect.trimmed() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
    e.PopGrid(dMst_, dTrn_, newId_, oldId_, static_cast<long>(actId), ownEffect, 0, docId, pref, static_cast<long>(no), date, due,
              other, static_cast<long>(file1Id), amount, billwise::HandOver::New);
    e.SetAcceptOnAccount(true);
    QString why;
    // A failure throws, which aborts the whole run so that both transactions roll back.
    if (!e.AcceptAnswer() ||
        e.WriteAnswer(static_cast<long>(file1Id), static_cast<long>(no), &why) != billwise::SaveResult::Saved)
        throw db::Error(0, QStringLiteral("The bill-wise rows of a merged document could not be written. ") + why);
}

// ------------------------------------------------------------------ the run

RunResult Merger::Run(const RunRequest& req)
{
    RunResult r;
    WorkContext& c = Ctx();
    // Counters and lists are reset, so one Merger can run more than once.
    skipped_ = clashes_ = missing_ = openingsKept_ = already_ = 0;
    kindCounts_.clear();
    dropped_.clear();
    r.masters = req.masters;
    log_.close();
    newId_ = c.NewId;
    oldId_ = c.OldId;
    userId_ = c.UserId;
    from_ = c.OldFrDt;
    to_ = c.OldToDt;
    stts_ = c.SttsId;
    // The second masters connection, when one is set, is the destination for masters.
    dMst_ = c.cnMst2 ? c.cnMst2 : c.cnMst;
    dTrn_ = c.cnTrn;

    // The one log of the program folder is this run's alone: no other merge
    // starts, in any company, before this one has ended.
    const files::RunLock running(c.InFolder(MergeLockName()));
    if (!running.held()) {
        // A busy lock means another merge. Any other failure means the lock file could not be
        // created.
        r.error = running.busy() ? MergeBusyText()
                                 : QStringLiteral("The lock file ") + MergeLockName() + QStringLiteral(" cannot be made in the program folder.");
        return r;
    }

    // Both write locks first, in the order every save takes them: the
    // year, then the masters. A save that holds the year and waits for
    // the masters (its re-check) then never meets a merge holding the
    // masters and waiting for the year. Only a run that holds them touches
    // the log: a run refused by another's locks (a save's held past the
    // busy time) leaves the log as it is.
    std::unique_ptr<db::Transaction> mstTx, trnTx;
    try {
        // Having no open company is reported the same way as a lock that cannot be taken.
        if (!dMst_ || !dTrn_) throw db::Error(0, QStringLiteral("No company is open."));
        trnTx = std::make_unique<db::Transaction>(*dTrn_);
        mstTx = std::make_unique<db::Transaction>(*dMst_);
    } catch (const db::Error& e) {
        // The transactions are released masters first, the reverse of the order they were taken.
        mstTx.reset();
        trnTx.reset();
        // A busy database gives the shared lock-conflict text instead of the raw message.
        r.error = e.isBusy() ? db::LockConflictText() : e.message();
        return r;
    }
    log_.setFileName(LogPath());
    // The old log is removed only now, with both locks held, so a refused run leaves it untouched.
    QFile::remove(LogPath());
    // If the log cannot be opened, both transactions are dropped and nothing is merged.
    if (QString why; !files::OpenOwnLog(log_, &why)) {
        mstTx.reset();
        trnTx.reset();
        r.error = why;
        return r;
    }
    r.log = QDir::toNativeSeparators(LogPath());
    const QDateTime now = QDateTime::currentDateTime();
    line(QStringLiteral("Import/Merge                Date : ") + now.date().toString(kDmy) + QStringLiteral("  Time : ") +
         now.time().toString(QStringLiteral("hh:mm")));
    line(QStringLiteral("Merged From (Source) : ") + req.sourceText);
    line(QStringLiteral("Current Company (Destination) : ") + c.strCompName);
    line(QStringLiteral("Current Financial year : From ") + c.OldFrDt.toString(kDmy) + QStringLiteral("  To ") + c.OldToDt.toString(kDmy));
    line(QString());

    // Decides which failure outcome the catch reports.
    bool mastersCommitted = false;
    try {
        // The source masters are read through one snapshot for the whole run.
        db::ReadSnapshot sourceState(src_.mst());
        sMstTables_ = std::make_unique<maint::FileTables>(src_.mst());
        dMstTables_ = std::make_unique<maint::FileTables>(*dMst_);
        dTrnTables_ = std::make_unique<maint::FileTables>(*dTrn_);
        // The remapper filters company masters by this company's NewId.
        remap_ = std::make_unique<Remap>(src_.mst(), *dMst_, newId_);
        mstKeys_ = std::make_unique<Keys>(*dMst_);
        trnKeys_ = std::make_unique<Keys>(*dTrn_);
        billWise_.clear();
        if (req.masters) {
            masters();
            line(QString());
        }
        ImpTransactions(req.kinds);
        // The source year is closed before anything is committed.
        sTrn_.reset();
        // Commits only when neither destination connection reports LevelFailed. Otherwise the
        // throw rolls both transactions back.
        if (dTrn_->LevelFailed() || dMst_->LevelFailed())
            throw db::Error(0, QStringLiteral("A step of the merge failed: nothing is saved."));
        // The masters commit first. A failure in the hook or in the year commit after this point
        // leaves the outcome MastersOnly.
        mstTx->Commit();
        mastersCommitted = true;
        if (fb_.beforeYearCommit) fb_.beforeYearCommit();
        trnTx->Commit();
        r.outcome = RunResult::Merged;
    } catch (const std::exception& e) {
        // A db::Error gives its own message, and any other exception gives its what() text.
        const db::Error* de = dynamic_cast<const db::Error*>(&e);
        r.error = de ? de->message() : QString::fromUtf8(e.what());
        // The log's last lines are written while the year's lock is held:
        // no other run has touched the log before this one is done with it.
        if (mastersCommitted) {
            r.outcome = RunResult::MastersOnly;
            line(QString());
            line(QStringLiteral("The transactions could not be saved (") + r.error +
                 QStringLiteral("): only the masters above were merged; no transaction was merged. Merge again to bring the transactions."));
        } else {
            r.outcome = RunResult::NothingMerged;
            line(QString());
            line(QStringLiteral("The merge failed (") + r.error + QStringLiteral("): nothing was merged, neither masters nor transactions."));
        }
        trnTx.reset();   // rolls back what is not committed
        mstTx.reset();
        sTrn_.reset();
    }
    // The counters are copied even after a failure, so the result reports what was counted before
    // it.
    remap_.reset();
    r.skipped = skipped_;
    r.clashes = clashes_;
    r.missing = missing_;
    r.openingsKept = openingsKept_;
    r.already = already_;
    r.kinds = kindCounts_;
    r.dropped = dropped_;
    log_.close();
    return r;
}

void Merger::ImpTransactions(const std::array<bool, kKindCount>& kinds)
{
    // A source with no year to merge brings no transactions.
    year_ = src_.Year();
    if (!year_) return;
    sTrn_ = src_.OpenYear(*year_);
    // Every kind reads the source year through one snapshot.
    db::ReadSnapshot sourceState(*sTrn_);
    sTrnTables_ = std::make_unique<maint::FileTables>(*sTrn_);
    const auto& all = Kinds();
    for (int i = 0; i < kKindCount; ++i) {
        const KindDef& k = all[i];
        // The "Accounts" heading is logged before the cash deposits whether or not that kind is
        // selected, so it separates the voucher kinds in the log.
        if (k.kind == Kind::CashDeposit) {
            line(QString());
            line(QStringLiteral("Accounts"));
        }
        if (!kinds[i]) continue;
        kind_ = k.kind;
        // Opening stock gets its caption after its import instead of before.
        if (k.kind != Kind::OpeningStock) caption(QString::fromLatin1(k.caption));
        merged_ = 0;
        docIds_.clear();
        kindCode_ = k.code ? QString::fromLatin1(k.code) : QString();
        // For coded kinds, the DocIds come from DocIdDef. With no such connection, or no matching
        // ids, the kind logs and counts 0 without running its importer.
        if (k.code) {
            db::Connection* datSet = Ctx().cnDatSet.get();
            if (datSet) {
                db::Recordset rs = datSet->Query(QStringLiteral("SELECT DocId FROM DocIdDef WHERE upper(trim(DocType)) = ? AND "
                                                                "MdlId IN (2, 6, 19) AND ERPDocType = '1'"),
                                                 {kindCode_});
                while (rs.next()) docIds_.push_back(rs.Field(0).toLongLong());
            }
            if (docIds_.empty()) {
                line(QString::fromLatin1(k.logLabel) + QLatin1Char('0'));
                kindCounts_.emplace_back(QString::fromLatin1(k.caption), 0);
                continue;
            }
        } else {
            // Fixed DocIds are passed as text.
            for (const QString& id : k.ids) docIds_.push_back(id);
        }
        switch (k.kind) {
        case Kind::DeliveryChallan:
        case Kind::Grn: ImpDcGrn(); break;
        case Kind::Sale:
        case Kind::Purchase:
        case Kind::SalesReturn:
        case Kind::PurchaseReturn: ImpBill(); break;
        case Kind::OpeningBalance: ImpOpBal(); break;
        case Kind::OpeningStock: ImpOpStk(); break;
        case Kind::Quotation: ImpQuotation(); break;
        case Kind::ExcessStock:
        case Kind::ShortageStock: ImpStockExSh(); break;
        case Kind::SalesOrder:
        case Kind::PurchaseOrder: ImpOrder(); break;
        case Kind::CashDeposit: ImpCashDeposits(); break;
        case Kind::CashWithdrawal: ImpCashWithdrawals(); break;
        // The default branch covers receipts, payments, journals, debit notes and credit notes.
        default: ImpVouchers(); break;
        }
        if (k.kind == Kind::OpeningStock) caption(QString::fromLatin1(k.caption));
        line(QString::fromLatin1(k.logLabel) + QString::number(merged_));
        kindCounts_.emplace_back(QString::fromLatin1(k.caption), merged_);
    }
    // Only the table list is released here. Run() closes the source year connection itself.
    sTrnTables_.reset();
}

} // namespace merge
