#pragma once
// Text bills sent to the printer: the document named by intRptDocId and
// lngPrnTrnId of the working context, laid out on its stationery
// (billing/TextBill.h), written into its text print file and sent raw to
// the printer. Each reports its own failures and answers whether the bill
// went to the printer.
//
//   PrnBillStd   "pur.txt", the company's text printer (else the default)
//   PrnBill6X6   "Bill6X6.txt", always the default printer
//   PrnBill8X6   "Bill8X6.txt", the company's text printer (else the default)
//
// A document that is gone shows "Bill is deleted by somebody." and prints
// nothing; the paged stationeries also need the document kind's margins
// (Frmt1). A document id the stationery does not know gives an empty file,
// which is not sent.

#include <QString>

// Where a document kind's text margins are set (the margin window of the
// Utilities menu): two line breaks and the way there, added to the
// messages about missing margins.
QString MarginsWhere();

// The 8 x 6 invoice layout: 14 layout A (as the program starts), 32 layout B.
int InvLayout();
void SetInvLayout(int layout);

bool PrnBillStd();
bool PrnBill6X6();
bool PrnBill8X6();
