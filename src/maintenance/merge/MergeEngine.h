#pragma once
// The merge: the masters and the ticked transaction kinds of another
// folder's company and year (the source) into the working context's
// company and year (the destination), with the log KMerge.log.
//
// Masters are matched by name and added when the destination lacks them;
// every reference to a master is translated through the master's name
// (MergeRows.h). A source document is taken unless this year already uses
// its document id, prefix and number: when the document found there is the
// same one (date, party and amount too) it was merged before and is passed
// over; when it is another document, the numbers clash and the source
// document is left out and named in the log with the reason. A document
// whose party, account or product has no namesake in the destination is
// left out and logged too, never written with id 0; so is an opening row
// of an account or product that this year already opens. The run's result
// counts what was merged and what was left out, for the closing message.
//
// All or nothing: the run takes both write locks first (the year file,
// then the masters file, the order every save takes them) and holds one
// transaction on each until its end. The log is cleared and written only
// once both are held, and its last line before the year's is let go: a
// run refused by another run's locks leaves that run's log whole. The
// bill-wise rows are written in levels nested in the year file's. A failure
// before the commits rolls both back and the log says that nothing was
// merged. The masters commit first: when the year file's commit then fails
// only the added masters stay, and the log and the message say so; a second
// run completes the merge (every master is found by name then).
#include "maintenance/FileTables.h"
#include "maintenance/merge/MergeRows.h"
#include "maintenance/merge/MergeSource.h"

#include <QFile>
#include <QHash>
#include <array>
#include <functional>
#include <memory>

namespace merge {

// The twenty kinds of transactions, in the order they run.
enum class Kind {
    DeliveryChallan, Grn, Sale, Purchase, SalesReturn, PurchaseReturn, OpeningBalance, OpeningStock, Quotation,
    ExcessStock, ShortageStock, SalesOrder, PurchaseOrder, CashDeposit, CashWithdrawal, Receipt, Payment, Journal,
    DebitNote, CreditNote,
};
constexpr int kKindCount = 20;

struct KindDef {
    Kind kind;
    const char* box;          // the check box of the merge window
    const char* boxCaption;   // its caption
    const char* caption;      // printed in Picture1 while it runs
    const char* code;         // DocIdDef kind code of a trade kind; nullptr for the others
    QStringList ids;          // the fixed document-id list of the other kinds
    const char* logLabel;     // ends in " Merged : "
};
const std::array<KindDef, kKindCount>& Kinds();

// What the run tells the window.
struct Feedback {
    std::function<void(const QString& text)> caption;        // Picture1, cleared and printed
    std::function<void(int value, int maximum)> bar1;        // PrgBar1: rows of the running step
    std::function<void(int value, int maximum)> bar2;        // PrgBar2; a maximum of 0 hides it
    // Called between the masters' commit and the year file's (a test forces
    // a failure there).
    std::function<void()> beforeYearCommit;
};

struct RunRequest {
    bool masters = false;
    std::array<bool, kKindCount> kinds{};
    QString sourceText;       // lblCompName, for the log's header
};

struct RunResult {
    enum Outcome { Merged, NothingMerged, MastersOnly } outcome = NothingMerged;
    QString error;            // why, when not Merged
    int skipped = 0;          // documents and rows left out (see the log): the three below
    int clashes = 0;          // documents whose number this year uses for another document
    int missing = 0;          // documents naming a master this company lacks
    int openingsKept = 0;     // opening rows of accounts and products this year already opens
    int already = 0;          // documents this year holds already (merged before)
    bool masters = false;     // the masters were merged
    std::vector<std::pair<QString, long>> kinds;   // each kind that ran: its name and how many were merged
    QStringList dropped;      // columns the destination file does not have (passed over)
    QString log;              // the log's full path; empty when the run never held its locks (no log written)
};
// What the run did, told the person: what was merged and what was left
// out, or why nothing (or only the masters) was merged; with the log's path.
QString ResultText(const RunResult& r);
void ShowResult(const RunResult& r);

// The log's file in the program folder.
QString LogPath();
// One merge at a time in the program folder, whatever the company: a run
// holds the lock file MergeLockName() from its start to its end, so the
// log of the one that runs is never replaced by another's. A run started
// while another holds it, in this instance or another, is refused with
// MergeBusyText() and writes nothing, the log included.
QString MergeLockName();
QString MergeBusyText();

class Merger {
public:
    // The destination is the working context's company and year (cnMst2, cnTrn).
    Merger(Source& source, Feedback feedback = {});
    ~Merger();

    RunResult Run(const RunRequest& req);

private:
    // ---- the run
    void line(const QString& text);
    void caption(const QString& text);
    void bar1(int value, int maximum);
    void bar2(int value, int maximum);
    void masters();
    void ImpTransactions(const std::array<bool, kKindCount>& kinds);
    // A source document as the log names it (the text is made only when
    // the log needs it).
    struct DocRef {
        QString kind;
        db::Value pref, no, date;
        QString text() const;
    };
    void skip(const DocRef& document, Master m, long long srcId);
    // A left-out row named in the log, with why.
    void leftOut(const QString& what, const QString& why);
    // Why the destination's document destKey of table is not the source
    // document on rs (date, party, amount); empty when it is the same one.
    QString difference(const db::Recordset& rs, const QString& table, const QString& key, const char* partyColumn, long long destKey);
    // A document's amount as the merge copies it unchanged, to tell two
    // documents apart: a trade document's lines and charges, a stock
    // movement's lines, else the header's DocAmt.
    double documentAmount(bool source, const QString& table, const QString& key, const db::Value& id);
    static double spAmount(db::Connection& cn, maint::FileTables& tables, const db::Recordset& sp);
    // The destination id of a reference whose namesake a document needs:
    // false (and the document logged as not merged) when the source names a
    // master the destination lacks.
    bool need(Master m, const db::Value& srcId, long long* dstId, const DocRef& document);
    // The source rows of the running kind: the source company's and year's
    // rows of table whose DocId is in docIds and whose date lies inside this
    // year, and the extra condition, in key order; *rows their number.
    db::Recordset sourceDocs(const QString& table, const QString& key, const db::Params& docIds, const QString& extra, int* rows);
    // The destination's document of that id, prefix (trimmed, in capitals)
    // and number in the company's year: its key, 0 when there is none.
    long long findDoc(const QString& table, const QString& key, const QString& prefColumn, const db::Value& docId,
                      const db::Value& pref, const db::Value& no);
    // The head of a source document of the running kind (rs on its row):
    // false when this year holds it already (findDoc on table) or this
    // company lacks its party (logged as not merged); else *doc names it
    // for the log and *party is this company's party.
    bool takeDocument(const db::Recordset& rs, const QString& table, const QString& key, const char* prefColumn, const db::Value& docId,
                      const char* partyColumn, DocRef* doc, long long* party);
    void registerBillWise(long long actId, const QString& ownEffect, int docId, const QString& pref, long long no,
                          const QDate& date, const QDate& due, long long file1Id, double amount);
    bool takesPartInBillWise(long long actId);

public:
    // A master step described by its columns (the steps below).
    struct SimpleColumn;
    struct SimpleStep;

private:
    // ---- masters (order of the masters phase)
    int simpleStep(const SimpleStep& s);
    bool codeTaken(Master m, const char* codeColumn, const QString& code);
    void ImpCountry();
    void ImpState();
    void ImpCity();
    void ImpActGroup();
    void ImpAccount();
    void ImpTerm();
    void ImpUnit();
    void ImpPrdField();
    void ImpProduct();
    long long GetPrdGrpId(long long srcId);
    long long GetPrdGrpMnId(long long srcId);
    long long GetPrdPartId(long long srcId, int part);
    // What the products step added, counted for its eight log lines.
    struct ProductCounts {
        int mainGroups = 0, groups = 0, products = 0;
        std::array<int, 5> parts{};
    } counts_;
    void ImpLocation();
    void ImpStore();
    void ImpGodown();
    void ImpCngeeCat();
    void ImpNatRmv();
    void ImpPacking();
    void ImpSpField();
    void ImpLinkDef();
    // Cost centres: no step of the run calls it.
    void ImpCostCenter();

    // ---- accounting
    enum class VoucherKind { Voucher, CashDeposit, CashWithdrawal };
    void vouchers(VoucherKind kind);
    void ImpVouchers() { vouchers(VoucherKind::Voucher); }
    void ImpCashDeposits() { vouchers(VoucherKind::CashDeposit); }
    void ImpCashWithdrawals() { vouchers(VoucherKind::CashWithdrawal); }
    void ImpOpBal();
    void ImpOpStk();

    // ---- trade documents
    void tradeDocuments(bool bills);
    void ImpBill() { tradeDocuments(true); }
    void ImpDcGrn() { tradeDocuments(false); }
    long long findSp(const db::Value& docId, const db::Value& pref, const db::Value& no)
    {
        return findDoc(QStringLiteral("SP"), QStringLiteral("SPId"), QStringLiteral("DocPref"), docId, pref, no);
    }
    // The destination products of a source document's lines (sql with the
    // source id bound), in line order: false, and the document logged as
    // not merged, when one has no namesake. An id below 1 (a marker line)
    // stays as it is.
    bool lineProducts(const QString& sql, const db::Value& srcId, const char* column, const DocRef& doc, std::vector<long long>* prds);
    long long challanOf(const db::Value& srcSpId);
    double billAmount(const db::Recordset& sp);
    struct LinkBase {
        QString family;          // DocFamily of the base: "1", "2" or "3"
        long long trnId = 0, sf1Id = 0, grp = 0, act = 0;
        db::Value docId, pref, no, date, frDt, toDt;
        double amount = 0;
    };
    // The base's LnkNew1 row for every link definition that takes it as a
    // base (found and refreshed, or added), its lines cleared; their ids.
    void linkBases(const LinkBase& b, std::vector<long long>* bases);
    void linkLine(const std::vector<long long>& bases, int srNo, long long prd, const db::Value& qty, const db::Value& rate,
                  const db::Value& remark);
    void copyFieldValues(const QString& family, long long srcId, long long dstId);
    void ImpOrder();
    void ImpOrderSch(long long srcOrdId, long long dstOrdId, int docId, long long grp, long long act);
    void ImpQuotation();
    void ImpStockExSh();

    Source& src_;
    Feedback fb_;
    db::ConnPtr dMst_, dTrn_;
    int newId_ = 0, oldId_ = 0, userId_ = 0;
    QDate from_, to_;
    QString stts_;
    std::unique_ptr<maint::FileTables> sMstTables_, sTrnTables_, dMstTables_, dTrnTables_;
    std::unique_ptr<Remap> remap_;
    std::unique_ptr<Keys> mstKeys_, trnKeys_;
    db::ConnPtr sTrn_;
    std::optional<SourceYear> year_;
    // The running kind.
    Kind kind_ = Kind::Receipt;
    QString kindCode_;
    db::Params docIds_;
    long merged_ = 0;
    QHash<long long, bool> billWise_;
    QFile log_;
    int skipped_ = 0, clashes_ = 0, missing_ = 0, openingsKept_ = 0, already_ = 0;
    std::vector<std::pair<QString, long>> kindCounts_;
    QStringList dropped_;
};

} // namespace merge
