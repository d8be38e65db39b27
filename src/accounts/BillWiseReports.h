#pragma once
// The rows of the bill-wise reports (outstanding of an account, adjusted
// bills, outstanding of a group, ageing) in the work table TmpBW. The rows
// of one run share its run id; a run is filled in one transaction on the
// work database, so a failure leaves none of its rows behind (db::Error
// propagates to the dialog, which prints nothing).
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace bwrpt {

enum class Bills { All, Sales, Purchase };
enum class Side { Receivable, Payable, All };

struct Conns {
    db::Connection* trn = nullptr;     // the year file
    db::Connection* mst = nullptr;     // the masters file
    db::Connection* datSet = nullptr;  // the document definitions (DocIdDef)
    db::Connection* work = nullptr;    // the work database (TmpBW)
    int newId = 0, oldId = 0;
};

// A run id never handed out before in the work table (db::NextKey).
long NewRunId(db::Connection& work);
// Removes the rows of one run (nothing for run 0).
void RemoveRun(db::Connection& work, long runId);

// The document kind shown for a DocIdDef.DocType ("RVWP" gives "Rcpt", ...);
// "PVWP" gives "Paynt" only where payments are shortened too.
QString ShortType(const QString& docType, bool payments);

// Each fill returns the number of bills read (0: "There is no any document pending.").
// Pending bills of an account: open balance, signed (credit negative), and
// interest at a yearly rate from the due date to the as-on date.
int FillPending(const Conns& c, long runId, long actId, Bills bills, const QDate& asOn, double rate);
// Every settlement against the account's bills.
int FillAdjusted(const Conns& c, long runId, long actId, const QDate& asOn);
// Open bills of every account of a group.
int FillGroup(const Conns& c, long runId, long grpId, Side side, bool salesPurchaseOnly, const QDate& asOn);
// Open bills of an account by age: AgeDays from the due date (the document
// date when it has none) to the as-on date, and the balance in AgeAmt1..4
// (up to L1, above L1 up to L2, above L2 up to L3, above L3).
int FillAgeing(const Conns& c, long runId, long actId, bool payable, const QDate& asOn, double l1, double l2, double l3);

// The check of the three ageing limits as typed: empty when they pass,
// else the message with its style and title.
struct LimitCheck {
    QString message;
    int style = 0;
    QString title;
};
LimitCheck CheckAgeingLimits(const QString& l1, const QString& l2, const QString& l3);

} // namespace bwrpt
