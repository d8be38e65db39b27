#pragma once
// Routines of the common library module FurModTemp: constant stubs, a
// metal-grade vocabulary, product-id lists, a sales target, three ways of
// valuing a product's line in a document, a document's total and bill
// numbering by transaction code and starting date.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

double GetZeroVal(double = 0, double = 0, double = 0, double = 0, double = 0);
bool GetZeroFlag(double = 0);
int GetHundred(double = 0);

// 1 "Pure Gold" ... 14 "Fancy Payal"; "Not" for any other code.
QString GetMetalName(int code);

// The products of a category (kind 1) or a group (kind 2), each id followed
// by ","; "" when none, and for any other kind (no query).
QString GetPrdIdList(int kind, long long id, db::Connection& cn);

// The sum of the targets lying within the period for an account (id kind 1)
// or an account group (2), at product level 0 (none), 1 (product), 2
// (product group) or 3 (main product group).
double GetTargetVal(const QDate& from, const QDate& to, long long id, int idKind, db::Connection& cn, int prdLevel,
                    long long prdSideId);

// A product's rate in a bill after its line discounts and the bill-level
// rates (discount, sales tax, additions, deductions), per unit.
double GetNetPrdRate(long long spId, long long prdId, db::Connection& cn);

// A bill's total from its lines and its header (on the year connection).
double GetInvoiceTotal(long long spId);

// A product's line in a bill (kind 1) or an order (kind 2) with its share of
// the header amounts by quantity, per unit; 0 when the document, its lines
// or the product's line is missing, when the line's or the document's
// quantity is 0, and for any other kind.
double GetLoadedPrdRate(long long docId, long long prdId, db::Connection& cn, double = 0, double = 0, int kind = 1);

// Bill numbers by transaction code: whether a number is used, the series in
// force on a date (the one with the latest start on or before it) and the
// next number of that series; 0 after "From where to start bill number is
// not defined." when no series applies.
bool DocNoExists(int trnCode, double unused, long long docNo, db::Connection& cn);
long long GetBillNoSeries(int trnCode, double unused, const QDate& date);
long long GetNextBillNo(int trnCode, double unused, const QDate& date);
