#pragma once
// Previous-year look-ups, bill-wise renumbering and the sales value of a
// period.
#include "platform/db/Connection.h"

#include <QDate>

// The company has a financial year that ends the day before `date`
// (OldMst on the system database). A failure shows
// "(Util-01/20 Check Last Year) " and gives false.
bool PrevYearExists(const QDate& date, int newId, int unusedOldId, db::Connection& cnSys);
// A new connection to that year's file in the program folder, or none: no
// such year, a file name that is not a plain file of the folder, or a file
// that is not there (a missing year file is never created). Failures show
// "(Util-01/19 Last connection) ".
db::ConnPtr OpenPrevYearConn(const QDate& date, int newId, int unusedOldId, db::Connection& cnSys);

// Gives every bill-wise row (AgA1 and AgA2) of the document the new prefix
// and number, both tables in one transaction. Errors pass to the caller
// with nothing changed.
void RenumberBillDoc(db::Connection& cn, const QString& oldPref, long oldNo, const QString& newPref, long newNo,
                     int docId, int newId, int oldId);

// Sum of Qty x Rate of the sales invoices (document 165) dated from..to,
// of one party (partyId > 0) or of all.
double GetSalesValue(long partyId, const QDate& fromDate, const QDate& toDate, db::Connection& cn, int newId, int oldId);
