#pragma once
// The excise registers' engines: the period check and the sales-number
// list the report windows share, the monthly PLA debit, the selection
// formulas of the templates, and the work rows of the ER-1 return (ER1,
// year file), of the R.G.1 daily stock account (TmpDStock, work database)
// and of the excise register (ExReg, work database).
//
// Months: a range of months runs from the first day of the from-date's
// month to the last day of the to-date's month, across a calendar year's
// end too. Dates are ISO text, so a month is a text range.
#include "books/ReportRun.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace excise {

// ------------------------------------------------------------------ period

// Which check of the period failed, so that the window puts the focus there.
enum class PeriodCheck { Ok, FromDate, ToDate, Order, Product };
enum class PeriodVariant { Register, DailyStock };
// The period check of the excise report windows (dates compared by day):
// a from-date outside the year, a to-date after its end or before its
// start: "Out of financial year."; a from-date after the to-date: "From Date
// Should not be Greater than To Date" (the R.G.1 window's box has its own
// icon and title). The R.G.1 account then needs a product (productChosen).
// Each refusal shows its box.
PeriodCheck CheckRptPeriod(const QDate& from, const QDate& to, const QDate& yearStart, const QDate& yearEnd,
                           PeriodVariant variant = PeriodVariant::Register, bool productChosen = true);

// ------------------------------------------------------------------ sales numbers

// The clearances (EX1 165) with IsPay isPay ("1" or "2") of the months
// from-month .. to-month (byDay false) or of the days from .. to (byDay
// true): each document once, prefix and number written together, joined
// by ", " in date order; documents stop being added once the text has
// reached 255 characters.
QString ListSalNos(db::Connection& trn, const QString& isPay, const QDate& from, const QDate& to, bool byDay);
// What a register's formulas show besides its rows, read in one state of
// the year file (trn must be the working context's cnTrn, which the credit
// balance reads): the sales-number list as ListSalNos gives it and the
// CENVAT credit of duty and cess at the start of `from`.
struct RegisterFigures {
    QString salNos;
    double openingEx = 0, openingEt = 0;
    // The PLA's balance brought forward to the first day of the period's
    // first month: the year's credits less its debits before that day.
    double plaBfEx = 0, plaBfEt = 0;
};
RegisterFigures ReadRegisterFigures(db::Connection& trn, const QString& isPay, const QDate& from, const QDate& to, bool byDay);
// "SalNo = '...'": the first `cut` characters of the list and then `tail`,
// quoted (a prefix holding a quote stays itself).
QString SalNoFormula(const QString& list, int cut, const QString& tail);

// ------------------------------------------------------------------ PLA debit

struct PlaDebit {
    double duty = 0, cess = 0;   // totals of the range
    int months = 0;              // debit rows written or refreshed
};
// One debit row per month of the range (File1Id 0, PLADate the month's
// first day, DocType "SALE") with that month's duty and cess of the
// clearances paid through the PLA (EX1 165, IsPay '2'); a month without
// such clearances gets 0. A month's existing debit row keeps its key and
// serial and gets the new sums when repost is set (else it stays). One
// transaction; throws db::Error after rolling back.
PlaDebit PostPLADebit(db::Connection& trn, const QDate& from, const QDate& to, bool repost, int newId, int oldId);

// ------------------------------------------------------------------ selection formulas

// The PLA rows of the company and year dated in the months.
QString PlaSelection(const QDate& from, const QDate& to, int newId, int oldId);
// The EX1 rows of the company and year from `from` to `to` (CENVAT).
QString CenvatSelection(const QDate& from, const QDate& to, int newId, int oldId);
// The EX1 rows of the company and year in the months (ER-1 subreport).
QString Er1DetailSelection(const QDate& from, const QDate& to, int newId, int oldId);
// A run of TmpDStock from `from` to `to`.
QString DailyStockSelection(long long runId, const QDate& from, const QDate& to);
// Sales (161, 165) or purchase (170) documents from `from` to `to`, and
// the excise register's run of their figures (BuildExciseRegister).
QString ExciseRegisterSelection(bool purchase, const QDate& from, const QDate& to, long long runId);

// ------------------------------------------------------------------ excise register

// A bill of the excise register: the assessable value its duty was charged
// on and the duty and cesses it charged, which its excise rows carry (the
// ER-1 totals a sale's, the CENVAT register credits a purchase's).
struct ExciseRegisterBill {
    long long spId = 0;
    double assVal = 0, duty = 0, cess = 0, heCess = 0;
};
// The sales bills (161, 165; their clearances EX1 165) or purchase bills
// (170; EX1 170) dated from..to, one each (a bill without excise rows
// with 0), read in one state of the year file. A sale's assessable value
// is its excise rows'. A purchase's is what its layout charged the duty on:
// the full layout's lines' assessable values (quantity x rate less the
// line's discount plus its packing, rounded as the line rounded it), the
// second layout's SubTotal I (its lines' amounts less their discounts plus
// their tax, then less the bill's discount plus its packing).
std::vector<ExciseRegisterBill> ExciseRegisterBills(db::Connection& trn, bool purchase, const QDate& from, const QDate& to);
// The same written as a run of the work table ExReg (the previous run of
// `run` goes in the same transaction); returns the run id.
long long BuildExciseRegister(books::ReportRun& run, db::Connection& trn, bool purchase, const QDate& from, const QDate& to);

// ------------------------------------------------------------------ ER-1

// One ER1 row per chapter heading of the company's products (trimmed, in
// capitals; headings differing only so are one) and duty and cess rate of
// its clearances (EX1 165, any IsPay) in the months, with their quantity,
// assessable value, duty and cess, so that a row's value at its rate is its
// duty; a heading without clearances gets one row of noughts. A product's
// excise row whose lines on its bill were charged at different duty rates
// is shared among its lines as the R.G.1 shares it, each part in the row of
// its line's rate. The unit is that of the product of the row's latest
// clearance, or for a heading without clearances its last product's. The
// rows are written as a run of `run` (ER1 on the year file): the previous
// run goes in the same transaction. Returns the run id.
long long BuildER1(books::ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from, const QDate& to,
                   int newId);

// ------------------------------------------------------------------ R.G.1

// The product's receipts (SP 180, 182) and clearances (161, 165) of the
// year file in date order, one TmpDStock row each, the balance starting
// from the product's opening stock (GetStkQty "OP" on the year's first
// day). A clearance takes its share of its product's excise row on the
// bill: the value by the lines' assessable values (with the extra column),
// the duty and cess by the lines' own duty, so that its value at its rate
// is its duty and the lines add up to the row. Written as a run of `run`
// (TmpDStock, work database; the previous run goes in the same
// transaction); progress is told (done, total) as the rows are written. A product without such lines gets an empty run.
// Given a period (from, to) in which the product has no line, a "B/F" row
// dated its first day shows the stock carried into it. Returns the run id.
long long BuildDailyStock(books::ReportRun& run, db::Connection& trn, long prdId, int newId, int oldId,
                          const QDate& yearStart, const std::function<void(int done, int total)>& progress = {},
                          const QDate& periodFrom = {}, const QDate& periodTo = {});

} // namespace excise
