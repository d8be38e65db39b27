#pragma once
// Opening balances of a company and year (OpBal), their bill-wise break-up
// into opening bills (AgA1 rows marked with the account id in the first 8
// characters of AgA1Ext) and the save that writes them.
//
// The window keeps every edit in memory: the grid rows, and for each account
// whose break-up was changed its bills and the stored bills removed. Nothing
// is written until Save, which runs in one transaction on the year file:
// stored rows are updated in place, so an opening that did not change keeps
// its bill-wise rows and its other columns; a changed opening is handed to
// the bill-wise engine as an edited document, a removed one (or one that now
// has opening bills) as a deleted one, a new one as a new one. The hand-overs
// that ask the person (new and edited openings) are answered before the
// transaction begins, so no window waits while the year file is locked; the
// answers are re-checked and written inside it. The stock value for the
// balance sheet (another file) is written afterwards.
#include "accounts/BillWiseEngine.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace openbal {

// One opening balance as the grid holds it.
struct OpRow {
    long actId = 0;
    QString code, name;
    double amount = 0;       // without sign
    QString drCr;            // "Dr", "Cr" or empty (counts as a debit)
    QString remark;
    long opBalId = 0;        // the stored row, 0 when new
    bool hasBills = false;   // the account has opening bills
    bool credit() const { return drCr.trimmed().compare(QLatin1String("Cr"), Qt::CaseInsensitive) == 0; }
    double signedAmount() const;
};

// One opening bill of an account.
struct OpeningBill {
    long aga1Id = 0;         // the stored AgA1 row, 0 when new
    int docId = 0;
    QString docName;
    QString docPref;
    long docNo = 0;
    QDate docDate, dueDate;
    double amount = 0;
    int actEffect = 0;       // 1 debit, 2 credit, 0 none
    double settled = 0;      // what other documents settled against it
    QString extTail;         // the stored AgA1Ext from its ninth character on
    int sign() const { return actEffect == 2 ? -1 : 1; }
};

// The break-up of one account as edited in memory.
struct BillEdits {
    std::vector<OpeningBill> bills;
    std::vector<long> removed;   // stored AgA1 rows to delete
};

// Answers one opening's hand-over to the bill-wise engine before the save's
// transaction (PopGrid "1" or "2" done, nothing written): true when the
// settlement is accepted (BillWiseEngine::AcceptAnswer), false to abandon
// the save.
using Answerer = std::function<bool(billwise::BillWiseEngine&)>;
// Without a window: the engine's proposal (oldest bills first).
bool AnswerWithoutWindow(billwise::BillWiseEngine& e);

// Messages of the break-up check.
inline const char* kBillsNotMatching = "The amount you entered is not matching the opening balance amount of this account.";
inline const char* kBillsMore = "The amount you entered is more than the opening balance amount of this account.";
inline const char* kBillsLess = "The amount you entered is less than the opening balance amount of this account.";

class OpenBalEngine {
public:
    OpenBalEngine(db::ConnPtr mst, db::ConnPtr trn, db::ConnPtr compSet, int newId, int oldId, const QDate& frDt,
                  const QString& sttsId, int locId = 0);

    // Accounts 14 and 13 in the masters file, each in a transaction of its own.
    static void EnsureFixedAccounts(db::Connection& mst, int newId, int oldId);

    // The stored openings (accounts 13 and 14 left out), in stored order.
    std::vector<OpRow> Load();
    // The stored opening stock value (account 14); empty text when none.
    QString StoredStockText();
    // Sum(Qty * Rate) of the year's opening stock; empty text when none.
    QString StockFromOpStk(bool showErrors = true);
    QString DiffAccountName();

    // d = credit total - (debit total + stock): positive needs a debit.
    static double Difference(double drTotal, double crTotal, double stock);
    // "700.00 Cr" / "500.00 Dr".
    static QString DiffText(double d);

    // The account's opening bills: the edits kept in memory, else the stored ones.
    std::vector<OpeningBill> Bills(long actId);
    bool HasEdits(long actId) const { return edits_.count(actId) > 0; }
    // Keeps the break-up of an account for Save; removed lists the stored rows taken out.
    void SetBills(long actId, std::vector<OpeningBill> bills, const std::vector<long>& removed);
    const std::map<long, BillEdits>& Edits() const { return edits_; }

    // The check of a break-up against the opening amount (its side "Dr"/"Cr"):
    // empty when accepted, else the message.
    static QString CheckBills(double opAmount, const QString& opDrCr, const std::vector<OpeningBill>& bills);
    // Total of bills, signed (debit positive).
    static double BillsTotal(const std::vector<OpeningBill>& bills);

    // The document types offered for opening bills: each document once.
    static std::vector<std::pair<int, QString>> DocTypes(db::Connection& datSet);

    // Saves the rows and the stock value in one transaction. Returns false
    // with *error set when nothing was saved. *stockError is set when the
    // openings were saved but the balance-sheet stock value was not.
    // Another instance may have saved the same openings since Load(): the
    // opening rows and the opening bills are read again inside the
    // transaction, and a row that is no longer as Load() read it refuses
    // the save, naming its account (nothing written; Load() again).
    bool Save(const std::vector<OpRow>& rows, double stock, const Answerer& answer, QString* error,
              QString* stockError = nullptr);

    // Reverses every bill-wise row of one account's opening bills, in a
    // transaction of its own (nothing calls it from the window).
    void ReverseOpeningBills(long actId);

private:
    struct Stored {
        long opBalId = 0;
        long actId = 0;
        double opAmt = 0;
        bool hadBills = false;
    };
    // A stored row as Load() read it: its account and its columns as one text.
    struct Seen {
        long actId = 0;
        QString columns;
    };
    using SeenRows = std::map<long, Seen>;   // by key
    SeenRows readOpeningRows();
    SeenRows readOpeningBills();
    // The account of the first opening row or bill that differs from what
    // Load() read, 0 when none does.
    long changedSinceLoad();
    std::vector<OpeningBill> storedBills(long actId);
    bool accountHasBills(long actId);
    bool billWise(long actId);
    void popGrid(billwise::BillWiseEngine& e, long actId, double signedAmt, billwise::HandOver stts) const;
    void writeBills(long actId, const BillEdits& e);
    void writeStockForBalanceSheet();

    db::ConnPtr mst_, trn_, compSet_;
    int newId_ = 0, oldId_ = 0, locId_ = 0;
    QDate frDt_;
    QString sttsId_;
    std::vector<Stored> stored_;
    SeenRows seenRows_, seenBills_;
    std::map<long, BillEdits> edits_;
};

} // namespace openbal
