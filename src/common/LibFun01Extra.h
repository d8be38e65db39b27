#pragma once
// Further routines of the common library module LibFun01: fixed-width
// text, a key filter for amount boxes, the company's option characters, the
// default date of a new document and product look-ups by code range.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// The text cut to width, or padded with blanks on the right ("L", any
// case) or on the left ("R"); "" for any other alignment.
QString PadText(const QString& text, int width, const QString& alignment);

// The key a numeric amount box accepts: the decimal point (46) only while
// the trimmed text has none, digits and control keys (26 or less); 0 for
// every other key.
int NumericKeyFilter(const QString& text, int keyAscii);

// Character 8 (negative stock) or 9 (negative cash) of the company's option
// string; "" for any other position; "E" after "The requested company
// information can not be retrieved." when the company has no row.
QString GetCompOptionChar(int newId, int position, db::Connection& cnSys);

// The same as FitToFinYr.
QDate FitToFinYr2(const QDate& firstDay, const QDate& lastDay, const QDate& d);

// The default date of a new document: the last purchase bill's date when it
// lies in the open year, else today kept inside the year.
QDate DefaultDocDate();

// Walks the amount's digits and gives 0 (a splitter never finished).
int SplitAmountStub(double amount);

// The value of a product's first extra field ("" when none).
QString GetPrdFld1Val(long long prdId);

// The product whose code range (extra fields 6 "Start product code" to 7
// "End product code") holds the number; 0 when none. The first reads the
// shared masters connection and lets a database error reach the caller;
// the second takes the connection and reports its errors.
long long GetPrdByCodeRange(long long number);
double GetPrdByCodeRange2(const QString& unused, long long number, db::Connection& cn);
