#pragma once
// Last values of a product: one field of the product's line in the latest
// (mode 1), the earliest (mode 2) or a given day's (mode 3) document of one
// document type of the company and year. Among rows of one date the lowest
// key comes first. A failing step shows its box and the result is 0.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Kinds: 1 Qty, 2 Rate, 3 UnitId, 4 Disc1Rate, 5 Disc1Val, 6 Disc2Rate,
// 7 Disc2Val, 8 MRPRate, 9 Qty3, 10 ExumRate, 11 PrdExt5's leading digit
// (mode 2: the whole field as a number; document 99: OpStk.TaxType), all
// in modes 1-3; 18 ExRate (document 99: OpStk.TaxRate), 19 ExPUnit and
// 20 the rate of the latest order of the type (any party), mode 1 only.
double GetLastPrdVal(db::Connection& cn, long prdId, long docId, int newId, int oldId, long mode, long kind,
                     const QDate& date = QDate());

// Mode 1 kinds 2, 4, 6, 8, 11, 12 (SalesRate / SalRate by rateFlag), 13
// (SubRate, filtered by salesman), 14-17, with a party filter (partyId >= 1;
// never for 8). Kind 12 without party takes the list of document ids when
// docId < 1, and with docId >= 1 and rateFlag 0 falls back to the previous
// financial year's file when the current year has no line. Mode 2 serves
// kind 8: the MRP of the product's earliest document of the type.
double GetLastPrdValEx(db::Connection& cn, long prdId, long docId, int newId, int oldId, int mode, long kind,
                       long partyId, const QString& docIdList, int rateFlag);

// The query behind the last values of a product's bill line on one year
// file: the field of the first line found, or nothing (no line, or a
// selector or mode it does not know). Throws db::Error.
std::optional<db::Value> LastLineValue(db::Connection& cn, long prdId, long docId, int newId, int oldId, int mode,
                                       int selector, long partyId, const QString& docIdList, int rateFlag);

// Whole numbers of a list text such as "161, 165" (others are skipped).
std::vector<long long> ParseIdList(const QString& list);
