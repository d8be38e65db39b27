#pragma once
// Balances and debit/credit totals of accounts and account groups, summed
// afresh from the opening balances (OpBal) and the vouchers (File1 headers,
// File2 lines) of one company and year. Balances are signed, debit positive,
// and rounded to two decimals. No status filter: rows of any status count.
//
// The masters connection and the status are accepted for the callers'
// argument order and not used.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <unordered_map>

// Balance of an account as on a date. Mode "OP": documents before the date;
// "CL" (any letter case): up to and including it; anything else: the whole
// year. The opening balance always counts in full.
double GetActBal(long actId, const QDate& date, const QString& mode, db::Connection& cnTrn,
                 db::Connection* cnMst, int newId, int oldId, const QString& stts = QString());
// The same for a group (rows stamped with the group id).
double GetGrpBal(long grpId, const QDate& date, const QString& mode, db::Connection& cnTrn,
                 db::Connection* cnMst, int newId, int oldId, const QString& stts = QString());

// Debit ("DR") or credit ("CR") total of a period, positive. Period mode 1:
// fromDate..toDate; 2: the month of fromDate; other: the whole year. The
// opening balance's debit (credit) rows count only when fromDate is the
// year's first day (the working context's OldFrDt). Any other side gives 0.
double GetActDrCr(long actId, const QDate& fromDate, const QDate& toDate, const QString& side,
                  db::Connection& cnTrn, db::Connection* cnMst, int newId, int oldId,
                  const QString& stts, int periodMode);
double GetGrpDrCr(long grpId, const QDate& fromDate, const QDate& toDate, const QString& side,
                  db::Connection& cnTrn, db::Connection* cnMst, int newId, int oldId,
                  const QString& stts, int periodMode);

// The signed amount of a posting in SQL: the amount for effect "1" (debit),
// minus it for "2" (credit), 0 for anything else. effect and amount are
// column names.
QString SignedAmountSql(const QString& effect, const QString& amount);

// Every account's balance as on a date in one pass (same figures as
// GetActBal for each account; accounts without rows are absent). Its reads
// share one read transaction (the caller's when one is open).
std::unordered_map<long, double> GetAllActBal(db::Connection& cnTrn, const QString& mode, const QDate& date,
                                             int newId, int oldId);

// GetActBal for a caller that rolls back on a failure: every read error
// (the opening balances' too) is thrown, none is shown.
double GetActBalOrThrow(long actId, const QDate& date, const QString& mode, db::Connection& cnTrn, int newId, int oldId);

// Set-based forms of the other routines: every group's balance, and every
// account's or group's debit and credit totals of a period, each equal to
// the single call (ids without rows are absent).
std::unordered_map<long, double> GetAllGrpBal(db::Connection& cnTrn, const QString& mode, const QDate& date,
                                             int newId, int oldId);
struct DrCrTotals { double dr = 0; double cr = 0; };
std::unordered_map<long, DrCrTotals> GetAllActDrCr(db::Connection& cnTrn, const QDate& fromDate, const QDate& toDate,
                                                   int periodMode, int newId, int oldId);
std::unordered_map<long, DrCrTotals> GetAllGrpDrCr(db::Connection& cnTrn, const QDate& fromDate, const QDate& toDate,
                                                   int periodMode, int newId, int oldId);

// Shared-connection forms.
inline double GetActBal(long actId, const QDate& date, const QString& mode, const db::ConnPtr& cnTrn,
                        const db::ConnPtr& cnMst, int newId, int oldId, const QString& stts = QString())
{ return GetActBal(actId, date, mode, *cnTrn, cnMst.get(), newId, oldId, stts); }
inline double GetGrpBal(long grpId, const QDate& date, const QString& mode, const db::ConnPtr& cnTrn,
                        const db::ConnPtr& cnMst, int newId, int oldId, const QString& stts = QString())
{ return GetGrpBal(grpId, date, mode, *cnTrn, cnMst.get(), newId, oldId, stts); }
inline double GetActDrCr(long actId, const QDate& fromDate, const QDate& toDate, const QString& side,
                         const db::ConnPtr& cnTrn, const db::ConnPtr& cnMst, int newId, int oldId,
                         const QString& stts, int periodMode)
{ return GetActDrCr(actId, fromDate, toDate, side, *cnTrn, cnMst.get(), newId, oldId, stts, periodMode); }
inline double GetGrpDrCr(long grpId, const QDate& fromDate, const QDate& toDate, const QString& side,
                         const db::ConnPtr& cnTrn, const db::ConnPtr& cnMst, int newId, int oldId,
                         const QString& stts, int periodMode)
{ return GetGrpDrCr(grpId, fromDate, toDate, side, *cnTrn, cnMst.get(), newId, oldId, stts, periodMode); }
inline std::unordered_map<long, double> GetAllActBal(const db::ConnPtr& cnTrn, const QString& mode, const QDate& date,
                                                    int newId, int oldId)
{ return GetAllActBal(*cnTrn, mode, date, newId, oldId); }
