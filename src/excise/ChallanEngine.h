#pragma once
// TR-6 challans: a payment of excise duty and cess into the PLA, stored as
// a voucher of document 176 (File1 the pay-by account credited, File2 a
// debit line per challan line, File3 a line's personal sub-account) plus
// one PLA credit row. The challan's lines start as duty (account 11), cess
// (12) and interest on excise (24); the first two lines are the PLA credit.
//
// The voucher itself is written by the voucher engine's save and delete
// (one transaction each); the PLA credit row rides in that transaction
// through the protocol below.
#include "platform/db/Connection.h"
#include "vouchers/VoucherEngine.h"

#include <QDate>
#include <QString>

namespace excise {

constexpr int kChallanDocId = 176;
// The fixed accounts of a new challan's lines.
constexpr long kPlaDutyAct = 11, kPlaCessAct = 12, kExciseInterestAct = 24;

// Largest challan number of the prefix (trimmed, any letter case) + 1; 1
// for a prefix without challans.
long long NextChallanNo(db::Connection& trn, const QString& prefix);

// Inside the challan's save transaction: its PLA credit row, created with
// the next PLAId and PLASrNo on the first save and rewritten (date, type,
// amounts) by every later save, so an edit keeps its PLAId and PLASrNo.
void WritePlaCredit(db::Connection& trn, long file1Id, const QDate& date, double duty, double cess);
// Inside the challan's delete transaction: its PLA credit row. The monthly
// debit rows (File1Id 0) are never touched.
void DeletePlaCredit(db::Connection& trn, long file1Id);

// The voucher engine's protocol of a challan: the PLA credit row from line
// 1 (duty) and line 2 (cess) in the save; in the delete of the challan
// file1Id, its PLA credit row removed.
vchr::Protocol ChallanProtocol(long file1Id);

} // namespace excise
