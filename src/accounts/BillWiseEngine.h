#pragma once
// The bill-wise adjustment engine: which documents of an account are still
// open (AgA1) and which document settled which (AgA2).
//
// How a document's save uses it (no window is open while the save holds
// its write transaction):
//   1. Before the transaction: PopGrid New or Edit on the year connection
//      outside any transaction; when Total() is
//      below AdjBy() remember SaveNegative for step 3, otherwise let the
//      person settle it (FrmBilAdjDoc::Answer, or AcceptAnswer() without a
//      window). Nothing is written yet.
//   2. Begin the transaction; read the document's key and number.
//   3. Inside it: PopGrid Reverse for each account whose settlement goes
//      (it writes at once), SaveNegative where step 1 said so, and
//      WriteAnswer(key, number) for each answered hand-over: it re-checks
//      every bill's open amount, the document's earlier settlement and what
//      other documents settled against it as they are now, and refuses
//      (nothing written, the message returned) when another document
//      changed them meanwhile. A new document whose number was taken
//      meanwhile is first rebuilt for the number it gets (Renumber). The
//      caller then rolls back and shows the message after the rollback.
//   4. Commit.
//
// The older immediate form still works: PopGrid inside the caller's
// transaction, then SaveAdjustments (shows its own messages).
//
// A document's save hands each of its bill-wise accounts to the engine
// while the document's own transaction is open on the year-file connection
// it passes (KVCon). The engine's saves run in a nested level on that
// connection, so the caller's rollback undoes them too. When the engine's
// work fails, or a hand-over is abandoned without saving, the caller's level
// is marked failed: the caller's commit then rolls back and reports instead
// of saving the document without its bill-wise rows.
//
// The window FrmBilAdjDoc shows and edits this engine's grid; the engine can
// be driven alone (PopGrid, SetAcceptOnAccount, SaveAdjustments).
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace billwise {

// One row of the grid: an open bill this document may settle.
struct BillRow {
    QDate date;              // column 1
    QString docNo;           // column 2: prefix and number; empty for an opening balance
    QString docType;         // column 3
    double amount = 0;       // column 4: what this document may settle against the bill
    QString drCr;            // column 5: "Dr" or "Cr"
    double adjusted = 0;     // column 6: what it settles (the editable column)
    long aga1Id = 0;         // column 7: the bill
    long aga2Id = 0;         // column 8: this document's existing adjustment, 0 when none
    double loaded = 0;       // column 9: that adjustment's amount as loaded
};

enum class SaveResult { Saved, Refused, Failed };

// What a document hands over: a new document (its open bills with a
// first-in-first-out proposal), an edited one (its earlier settlement), or
// the settlement that goes with a deleted document or an account the edit
// took away (reversed at once). The numbers are the hand-over values of
// the callers' protocol.
enum class HandOver : int { New = 1, Edit = 2, Reverse = 3 };

// Whether an account is settled bill by bill: its group is none of cash,
// bank, income, expense, sales and purchase. Errors propagate.
bool IsBillWiseAccount(db::Connection& mst, long actId);

class BillWiseEngine {
public:
    enum class Mode { None, New, Edit };

    // Stores the 16 hand-over values and runs the mode: New lists the open
    // bills with a first-in-first-out proposal, Edit loads the earlier
    // settlement, Reverse takes a deleted document's settlement apart at
    // once (ReverseDocument). Database errors propagate (db::Error).
    void PopGrid(db::ConnPtr KVMst, db::ConnPtr KVCon, int KVNewId, int KVOldId, long KVActId,
                 const QString& SvActEff, int LocId, int KVDocId, const QString& KVDocPref, long KVDocNo,
                 const QDate& KVDocDate, const QDate& KVDueDate, const QString& KVActEff, long KVFile1Id,
                 double KVAmt, HandOver Stts);

    Mode mode() const { return mode_; }
    // True after PopGrid New or Edit until the settlement is saved (or cancelled).
    bool Pending() const { return pending_; }

    // The labels.
    const QString& AccountName() const { return account_; }
    double Total() const { return total_; }        // lblTotal
    double AdjBy() const { return adjBy_; }        // lblAdjBy: what others settled against this document
    double Adjust() const;                         // lblAdjust: the sum of column 6
    double UnAdjust() const;                       // lblUnAdjust: what stays on account
    double PreAmt() const { return preAmt_; }      // lblPreAmt: the document's previous amount
    bool AdjByShown() const { return mode_ == Mode::Edit; }

    const std::vector<BillRow>& Rows() const { return rows_; }

    // First in, first out over the grid (Auto Adjust).
    void AutoAdjust();
    // "Accept Total Amount On Account": on clears every settled amount.
    void SetAcceptOnAccount(bool on);
    bool AcceptOnAccount() const { return acceptOnAccount_; }

    // The checks of one typed amount; empty when accepted, else the message.
    QString CheckCell(int row, double value) const;
    // Sets column 6 of a row after CheckCell; shows the refusal and returns
    // false when refused.
    bool SetAdjusted(int row, double value);

    // Checks before saving; on refusal the message and the row to show (-1 none).
    bool ValidateAdjustments(QString* message = nullptr, int* badRow = nullptr) const;
    // Save & Close: validation (messages shown), then the save in a level
    // nested in the caller's transaction. Refused: nothing written, the user
    // may correct. Failed: a database error, shown; the level is rolled back
    // and the caller's level is marked failed.
    SaveResult SaveAdjustments();

    // A deleted document: its adjustments and own rows go, amounts others had
    // settled against it go back to those documents. Runs in the caller's
    // transaction; errors propagate.
    void ReverseDocument();
    // An edited document whose new amount is below what others settled
    // against it. Nested level; on error the level is rolled back, the
    // caller's level marked failed, and the error rethrown.
    void SaveNegative();

    // Answering before the caller's transaction: the checks of
    // SaveAdjustments (messages shown); true marks the hand-over answered
    // and nothing is written.
    bool AcceptAnswer();
    bool Answered() const { return answered_; }
    // Inside the caller's transaction: writes an answered hand-over for the
    // document's final key and number, after re-checking it against the
    // tables as they are now. Refused: nothing written, *message says why.
    // A database error rolls the nested level back, marks the caller's
    // level failed and propagates (db::Error). No message box is shown.
    SaveResult WriteAnswer(long file1Id, long docNo, QString* message = nullptr);
    // An answered new document that gets another number than the one it was
    // listed for (the proposed one was taken meanwhile): inside the caller's
    // transaction its open bills are listed again for that number, and the
    // amounts the person settled go to the same bills (WriteAnswer then
    // re-checks them). Errors propagate.
    void Renumber(long docNo);

    // Abandons a pending hand-over: the caller's level is marked failed so
    // that its save does not land without this account's bill-wise rows.
    void CancelPending(const QString& why);

private:
    void allocateOldestFirst(double remaining);
    void listOpenBills();
    void loadOwnAdjustments();
    void addOpenBills(bool skipListed);
    BillRow rowFromBill(const db::Recordset& bill, double open) const;
    void writeSettlement();
    // The document's own open row for its account and effect (id 0: none).
    struct OwnRow { long id = 0; double amt = 0; QString ext; };
    OwnRow ownRow();
    db::Params ownKey() const;
    // What other documents settled against the own row.
    double settledAgainst(long ownId);
    void giveBack(const db::Recordset& adj, double amount, const QString& ext8);
    QString accountName();
    void failCaller(const QString& why);
    QString recheck();
    double openNow(const BillRow& r);

    db::ConnPtr mst_, con_;
    int newId_ = 0, oldId_ = 0, locId_ = 0, docId_ = 0;
    long actId_ = 0, docNo_ = 0, file1Id_ = 0;
    QString svActEff_, docPref_, actEff_;
    QDate docDate_, dueDate_;
    double amt_ = 0;

    Mode mode_ = Mode::None;
    bool pending_ = false;
    bool answered_ = false;
    bool acceptOnAccount_ = false;
    QString account_;
    double total_ = 0, adjBy_ = 0, preAmt_ = 0;
    std::vector<BillRow> rows_;
};

} // namespace billwise

namespace billwise {
// Gives a settled amount back to the settling document of one adjustment
// (AgA2Id): its own open row grows, or is made when it has none. The
// adjustment row itself is left to the caller. Runs in the caller's
// transaction; errors propagate.
void ReturnToOnAccount(db::Connection& cn, long aga2Id, double amount);
} // namespace billwise
