#pragma once
// Cash paid into a bank (document 62, the bank debited) and drawn from it
// by cheque (63, the bank credited): one File1 header on the bank, one File2
// line on the cash account (account 1 of group 2) with the opposite effect,
// and for a deposit the notes and coins counted in File4 (at least one row:
// a deposit with nothing counted keeps one coins row of 0).
//
// A save and a deletion each run in one transaction on the window's year
// connection; a failure rolls it back and is shown after the rollback. An
// edit and a deletion act on the voucher as the window showed it: its stamp
// (CashVoucherStamp, the voucher with its line and counted notes) is
// compared inside the transaction, and a voucher changed or deleted since is
// refused with the vouchers' messages, nothing written. A save finds its
// bank account in the masters again (AccountsGone).
#include "vouchers/VoucherEngine.h"

namespace vchr {

// One counted denomination: the face value as NoteMst holds it ("500"),
// "-1" for coins; nos the number of notes, or the coins' rupees.
struct Denomination {
    QString note;
    double nos = 0;
};
// The coins row's face value and caption.
inline const QString kCoinsNote = QStringLiteral("-1");
inline const QString kCoinsCaption = QStringLiteral("Coins");

struct CashVoucher {
    long file1Id = 0;      // 0 for a new voucher
    int docId = kCashDep;
    QString docPref;
    long long docNo = 0;
    QDate date;
    long actId = 0;        // the bank
    long grpId = 0;
    double amount = 0;
    QString rmk;
    QString chqNo;         // withdrawal only
    std::vector<Denomination> notes;   // deposit only: the rows counted (nos above 0)
    QString shownStamp;    // an edit: CashVoucherStamp when the window showed it
};

// The stamp of a cash voucher as stored: its File1 row, its File2 line and its
// File4 notes; "" when it has gone.
QString CashVoucherStamp(db::Connection& trn, long file1Id);

// The denominations of the masters file, highest face value first, coins last.
QStringList NoteList(db::Connection& mst);
// The value of a denomination row: nos x face value, or the coins' rupees.
double NoteValue(const QString& note, double nos);

// Saves a new or edited cash voucher; on Saved nothing is shown.
SaveOutcome SaveCashVoucher(const Connections& cn, const CashVoucher& v);
// Deletes a cash voucher with its line and counted notes; false (after a
// rollback and a message) when it failed, or when the voucher is gone or no
// longer stamps as shownStamp (CashVoucherStamp when the window showed it).
bool DeleteCashVoucher(const Connections& cn, long file1Id, const QString& shownStamp);
// The counted notes of a voucher, in the order they were written.
std::vector<Denomination> ReadNotes(db::Connection& trn, long file1Id);

} // namespace vchr
