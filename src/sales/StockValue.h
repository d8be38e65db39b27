#pragma once
// Stock valuation and the rate look-ups behind it: the rate of a product by
// method (last trade rate, master rate, order rate), its landed purchase
// rate, and its party-wise rate. The company and year are the working
// context's.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <unordered_map>

// What a long valuation tells the window that shows its progress bar.
struct StockProgress {
    std::function<void(int maximum)> start;   // show the bar with this maximum
    std::function<void(int value)> step;      // the product being valued (1..maximum)
    std::function<void()> finish;             // hide the bar
};

// Purchase bills, the sales bills of rate kind 2, and the last-resort list.
inline const char* const kPurBillDocIds = "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170";
inline const char* const kSalRateDocIds = "2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165";
inline const char* const kLastResortDocIds = "147";

// Value of the stock of every product (or of one product group) as on the
// date: quantity on hand ("OP" start / "CL" end of the date) times the rate
// of the rate kind: 1 last purchase, 2 last sale, 3 master purchase, 4
// master sale, 5 landed purchase rate; kinds 1, 3 and 5 fall back to the
// opening-stock rate and then to the last rate of document 147. Products
// with no stock or negative stock add nothing; other kinds value at 0.
// "OP" on the year's first day for all groups is the opening stock's value.
// A failed stock or rate figure stops the valuation: db::Error is thrown
// (the progress bar is hidden first), never a total with products missing.
double CalcStkVal(db::Connection& cnMst, db::Connection& cnTrn, const QDate& date, int rateKind, long prdGrpId,
                  const QString& mode, const StockProgress* progress = nullptr);

// Rate of a product by method (trimmed, any case): "TNS" the line rate of
// the latest listed document dated up to the date, "MST" the general master
// rate in force, "PO" the rate of the latest listed order up to the date.
// side "Pur"/"Sal" (exact) picks the master rate column. Another method
// shows "Enter parameters properly." and gives 0. Database errors pass on.
double GetMethodRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIdList,
                     const QString& method, const QString& side);

// GetMethodRate of every product in one pass ("TNS" and "MST"; another
// method gives none): products without a rate are absent. Database errors
// pass on.
std::unordered_map<long, double> GetAllMethodRates(db::Connection& cn, const QDate& date, const QString& docIdList,
                                                   const QString& method, const QString& side);
// The opening-stock rate of every product of the year: the Rate of its
// first OpStk row of kind 84, 85, 98 or 99. Database errors pass on.
std::unordered_map<long, double> GetAllOpeningRates(db::Connection& cnTrn);

// Landed purchase rate of the product's latest listed line up to the date
// (spId < 1) or its line in bill spId, from the line's and bill's rates:
// the rate after the line's discounts, duty, taxes, additions and
// deductions. A purchase bill (170) gives what its layout charged on one
// unit, its duty and cesses with it (the full layout's lines, with its
// footer's "Add Other", "Less Other" and transit insurance; the second
// layout's line discount and tax, then its footer's charges on the whole
// bill), never the boxes its layout keeps but does not charge.
// A failed read shows "Get revised rate ..." and gives 0.
double GetRevisedRate(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId);
// The same from the line's values, per unit; a quantity of 0 gives 0 after
// the box "Geting revised rate ...".
double GetRevisedRateByVal(db::Connection& cnTrn, const QDate& date, long prdId, const QString& docIdList, long spId);

// Party-wise rate (kind 1 purchase, 2 sales, 3 MRP) at the date, read on a
// connection of its own to the masters file (strMstDb). When the party has
// no own rate, the general rate is taken and partyId becomes 0.
double GetPrtyRate(const QDate& date, long prdId, long& partyId, int kind);
