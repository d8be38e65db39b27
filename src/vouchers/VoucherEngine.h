#pragma once
// Vouchers in the year file: File1 the header (itself the posting of the
// header account), File2 its contra lines with the opposite effect, File3
// the personal sub-line of a line posted through a control account.
//
// Numbering: a number runs per company, year, document type and prefix, the
// prefix compared trimmed and in capitals. Keys and numbers are read inside
// the save's write transaction.
//
// The save protocol (SaveVoucher) never keeps the write lock while a person
// answers a window: the bill-wise hand-overs are prepared and answered
// first, then one transaction re-reads keys and number, writes the header,
// removes and rewrites the bill-wise rows, replaces the lines and runs the
// window's own link updates. Any failure rolls everything back; the
// message is shown after the rollback.
//
// Bill-wise, a voucher hands over each account once: the header account
// (journal and notes) and each line's account with the amounts of its
// lines summed, the voucher's effect on it as its side. An edit compares
// what is stored with what is saved, account by account: an account that
// leaves the voucher or changes its side has its settlement reversed, and
// every account the voucher keeps hands over its earlier settlement for
// the person to confirm, wherever it stood before (header or line). Edit
// and delete act on the voucher as stored: the header shown is compared
// with the stored one inside the transaction, and a voucher changed since
// it was shown (in another window or by another user) is refused. A save
// also finds every account it names in the masters again, under the
// masters' write lock taken after the year file's.
#include "accounts/BillWiseEngine.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace vchr {

// The document ids of the voucher windows.
enum DocIds : int { kCashDep = 62, kCashWi = 63, kReceipt = 67, kPayment = 68, kJournal = 69, kDebitNote = 70, kCreditNote = 71 };

// The voucher windows' own connections to the masters and the year file.
struct Connections {
    db::ConnPtr mst, trn;
};
// Opens both files of the working context (strMstDb, strTrnDb).
Connections OpenVoucherConnections();

// ---- numbering (the company, year and status of the working context)
// The prefix of the latest-dated voucher of the type that a person made
// (not one another document wrote for itself, as a purchase bill's TDS
// journal); "" when none.
QString DefaultPrefix(db::Connection& trn, int docId);
// Largest number of the prefix + 1; 1 for a prefix without vouchers.
long long NextNumber(db::Connection& trn, int docId, const QString& prefix);
// The voucher with that prefix and number, 0 when none.
long FindVoucher(db::Connection& trn, int docId, const QString& prefix, long long number);
// The number box's text as a voucher number. Numbers travel to the
// bill-wise tables as 32-bit integers: a larger one is refused with a
// message (returned, not shown). An empty text gives 0 and true.
bool ParseVoucherNumber(const QString& text, long long* number, QString* message);
// ---- one voucher as a window holds it
struct Line {
    long actId = 0;     // the account column (the personal account when the line has an under account)
    long underId = 0;   // the under (control) account, 0 when none
    double amt = 0;
};

struct Voucher {
    long file1Id = 0;            // 0 for a new voucher
    int docId = kJournal;
    QString docPref;             // as typed
    long long docNo = 0;
    QDate date;
    long actId = 0;              // header account
    long grpId = 0;              // its group
    QString actEffect = QStringLiteral("2");   // "1" debit, "2" credit
    double amount = 0;           // the grid total
    QString rmk;
    QString chqNo;
    QDate chqDate;               // null: today
    long drawnBank = 0;
    int linkId = 0;
    std::vector<Line> lines;
};

// The header as read when the voucher was shown.
struct AsRead {
    long actId = 0;
    QString actEffect;
    double amount = 0;   // the voucher total (File1.DocAmt)
};
// The stamp of a voucher as stored: its File1 row, File2 and File3 lines
// (db::RowsStamp); "" when it has gone.
QString VoucherStamp(db::Connection& trn, long file1Id);

// The link of a shown voucher to the document that made it or follows it.
struct Link {
    int kind = 0;          // File1.LinkId
    long mdlDefMId = 0;    // its MdlsDefM row
    long billId = 0;       // SP.SPId (the source's key: MdlsDefM.MdlFrTrnId)
    QString billNo;        // prefix and number of the bill
    int mdlId = 0;         // MdlsDefM.MdlId: 19 a bill, 17 a commission entry
    QString srcDate;       // the date of a commission entry, "dd/MM/yyyy"
};
// Reads the link of a voucher (no row: an empty link with the kind given).
Link ReadLink(db::Connection& trn, long file1Id, int kind);

// What a window adds to the common protocol.
struct Protocol {
    int docId = kJournal;
    bool headerBillWise = true;     // journal and notes hand their header account over
    bool linesBillWise = true;      // the line accounts settled bill by bill hand theirs over (not a TR-6 challan)
    QString errorPrefix;            // put before the save's error texts (receipt: "In Saving")
    QString refusalTitle = QStringLiteral("Validation Message");   // title of an onSave refusal
    // The window's own updates inside the save's transaction (after the
    // lines; the voucher handed over carries its key, new or not); a
    // non-empty answer refuses the save with that message.
    std::function<QString(db::Connection& trn, const Voucher&, const Link&)> onSave;
    // Inside the delete's transaction, after the voucher's rows.
    std::function<void(db::Connection& trn, const Link&)> onDelete;
    // What the refusals call the document ("This voucher has been changed
    // since it was shown ..."), and whether one gone says the trade
    // windows' "Can't save. Somebody else has deleted this record." (a
    // challan) instead of the vouchers' own text.
    QString noun = QStringLiteral("voucher");
    bool goneAsRecord = false;
    // The voucher as stored when the window showed it (VoucherStamp, read
    // before the rows shown): given, an edit or delete also refuses when its
    // header or lines changed since, whatever the total.
    QString shownStamp;
};

// The refusals of an edit or delete of a voucher deleted, or changed, since
// the window showed it (deleting: "... It was not deleted: ...", else
// "... Nothing was saved ...").
QString VoucherGoneText(const Protocol& p, bool deleting);
QString VoucherChangedText(const Protocol& p, bool deleting);

// Inside a save's transaction on the year file: the header account and every
// line's account and under account looked up again in the masters, under
// the masters' write lock (taken and released here). The refusal's text
// ("Can't save. The account of line 2 (account 41) is no longer in the
// masters ..."; noun names the document in the header's), "" when all are
// there. Errors propagate (db::Error).
QString AccountsGone(const Connections& cn, const QString& noun, long headerAct, const std::vector<Line>& lines);
// "Can't save. <which> (account <actId>) is no longer in the masters ...".
QString AccountGoneText(const QString& which, long actId);

// Lets a person (or a test) settle a prepared hand-over; true when answered.
using BillWiseAnswerer = std::function<bool(billwise::BillWiseEngine&)>;
// Accepts every proposal as it stands (no window): the open bills oldest
// first for a new document, the earlier settlement for an edited one.
bool AcceptProposal(billwise::BillWiseEngine& e);

// Changed: another user changed the voucher since it was shown (edit).
enum class SaveStatus { Saved, Refused, Vanished, Changed, Failed };

struct SaveOutcome {
    SaveStatus status = SaveStatus::Failed;
    long file1Id = 0;
    long long docNo = 0;      // the number stored (the next free one when the proposed was taken)
};

// Saves a new (v.file1Id == 0) or edited voucher. Refusals and errors are
// shown (after the rollback); on Saved nothing is shown.
SaveOutcome SaveVoucher(const Connections& cn, const Protocol& p, const Voucher& v, const AsRead& read,
                        const Link& link, const BillWiseAnswerer& answer);

// Deletes a voucher in one transaction: its bill-wise settlements, File3,
// File2, File1, its MdlsDefM row and the window's link updates. False (after
// a rollback and a message) when it failed, the voucher is gone or its
// stored header is no longer the one shown (read).
bool DeleteVoucher(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, const Link& link);
// The same rows, inside the caller's transaction, nothing shown: errors
// throw db::Error (code kVoucherGone when the voucher is no longer there,
// kVoucherChanged when its stored header is not the one read).
void DeleteVoucherRows(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, const Link& link);
inline constexpr int kVoucherGone = -67;
inline constexpr int kVoucherChanged = -68;

// The journal's link to a sales bill, inside the save: kind 3 sets the
// bill's surcharge rate to 100 x total / base, kind 4 its surcharge value to
// the voucher total. A base that is not above 0 refuses the save.
QString JournalLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link);
// And inside the delete: kind 3 clears SurRate, 4 SurVal, 5 the bill's LinkId.
void JournalLinkOnDelete(db::Connection& trn, const Link& link);
// The bill's base: its goods after line discounts, less the bill discount,
// plus sales tax and CST, raised to a whole number.
double BillBase(db::Connection& trn, long billId);

} // namespace vchr
