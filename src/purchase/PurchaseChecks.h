#pragma once
// The checks a purchase bill passes before it is saved (ChkValidation) in
// both layouts, on the sales invoice's shared checks: the first that fails
// names its message, title, icon and the control (and grid row) that takes
// the focus; the window shows it and moves the focus. The second layout
// fits its date into the year first (written back into in.date) and has no
// bill-date or party-bill-number checks.
#include "platform/db/Connection.h"
#include "sales/BillChecks.h"

namespace purchase {

struct PurchaseCheckInput : sales::BillCheckInput {
    bool second = false;          // frmPur170DCL
    QDate billDate;               // DTPBillDate
    QString billNo;               // TxtBillNo as typed
    long spId = 0;                // the bill under edit; 0 for a new one
};

std::optional<sales::BillCheckFailure> ChkValidation(PurchaseCheckInput& in, db::Connection& cnTrn);

// The supplier's bill number on another bill (not spId) of the party with
// a line, compared in capitals without surrounding blanks: the full
// layout's last check, made again by its save inside the transaction.
// Nothing for an empty number.
std::optional<sales::BillCheckFailure> BillNoTaken(db::Connection& cnTrn, long partyId, const QString& billNo, long spId);

} // namespace purchase
