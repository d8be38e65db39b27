#pragma once
// Opening the document behind a ledger line (the drill-down of the ledger
// screens and the accounts information browser). A voucher's window is
// shown through the window registry with the voucher's key handed over in
// the working context's lngOpenTrnId; a window of that kind already open is
// brought to the front and keeps what it shows. lngOpenTrnId is 0 again
// after every call, whether a window opened or not.
#include "platform/db/Connection.h"

#include <QString>

// The voucher window's registered name for a voucher document id; empty
// for documents whose lines open nothing.
QString VoucherFormName(int docId);
// trnId: the line's voucher header (File1Id); docId: the line's document
// id; conn: the year file; conn2 is not used.
void OpenSrcDoc(long trnId, int docId, db::Connection& conn, db::Connection* conn2 = nullptr);
void OpenVoucherForm(long file1Id, db::Connection& conn);
// A line traced to the document that produced its voucher: bills open no
// window in this system.
void OpenBillForm(long file1Id, db::Connection& conn);
