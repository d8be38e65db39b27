#pragma once
// Routines of the common library module LibFun03: excise and PLA openings,
// a party's quantity and value of a product, the last sale of a product,
// net-amount rounding by the company's option, settings look-ups, searches
// in a product list, the clearing of party-wise rates and combo fillers.
#include "common/RowSet.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

// --- excise and PLA openings (year connection cnTrn2, open company and year)
// Rows of 225 less rows of 226 of the excise register dated before the day.
double ExOpBalExcise(const QDate& date);
double ExOpBalECess(const QDate& date);
double ExOpBalHECess(const QDate& date);
// By duty kind: 1 excise, 2 education cess, 3 higher education cess; 0 for any other.
double GetExciseOpening(long kind, const QDate& date);
// Debits less credits of the personal ledger account dated before the day.
double PlaOpBalEx(const QDate& date);
double PlaOpBalECess(const QDate& date);
double PlaOpBalHECess(const QDate& date);
double GetPlaOpening(long kind, const QDate& date);

// --- a party's quantity and value of a product in a period, by document
// family: 1 sales, 2 purchases, 3 sales returns, 4 purchase returns, 5
// document 5; 0 after the box for any other family.
double GetPartyPrdQty(long long partyId, long long prdId, int newId, int oldId, const QDate& from, const QDate& to,
                      db::Connection& cn, int family);
double GetPartyPrdValue(long long partyId, long long prdId, int newId, int oldId, const QDate& from, const QDate& to,
                        db::Connection& cn, int family);

// "Last sales of <name> Qty: ..., Rate: ..., Doc.No.<pref><no>, Date: dd-MMM-yyyy"
// from the latest document 93 to the party on or before the date, or
// "Not found last sales of this product to this party.".
QString GetLastSaleText(long long prdId, long long partyId, db::Connection& cn, const QDate& date);

// --- net-amount rounding
// The amount rounded to a whole number of steps: style 1 up, 2 half up; a
// style of 0 becomes 1 in the caller's variable; any other style gives 0.
double RoundToStep(double step, double amount, int& style);
// The amount with its fraction rounded by the company's option (option -1:
// characters 4 and 5 of its option string) or by the option digit given
// (style 0 then): "0" none, "1".."6" 5, 10, 20, 25, 50 paise and 1 rupee.
double RoundNetAmt(db::Connection& cnSys, int newId, double amount, long option);

// --- settings look-ups
// The company's text paper size code (0 when none).
int GetPaperSize(int newId);
// The ids of the document kinds listed ("'SALE', 'PURC'"), joined by ","
// in table order; "" when none.
QString GetDocIdsOfKinds(const QString& kinds);
// Mode "1": the AutoDocNo setting of a document; "2" or "3": its DiscType;
// "" for any other mode or when the company has no row for it.
QString GetFormSetValue(int newId, const QString& erpDocType, int docId, const QString& mode);

// --- rows with a current row
// The column of the first row, from the first row on, that meets the
// condition; "" when none (and after the error box).
QString GetData(RowSet& rows, const QString& condition, const QString& column);
// Puts the product list on the first product whose name starts with the
// prefix, searching on from the product found last, then from the top.
void OpnPrd(const QString& prefix, RowSet& rows);
// Forgets the product found last (a new product list).
void OpnPrdReset();
// Up to ten items of UnitsName, ActName or PrdName from the current row
// on; the rows are left after the last one added.
void FillUnitCombo(QComboBox* combo, RowSet& rows);
void FillActCombo(QComboBox* combo, RowSet& rows);
void FillPrdCombo(QComboBox* combo, RowSet& rows);

// Shows or hides the optional header fields of an entry form by the
// company's switches for the document; every field shown when it has none.
void ApplyEntFrmDef(QWidget* form, int newId, int docId);

// Zeroes the purchase (mode 1), sales (2) or both rates (3) of the company's
// rate rows and deletes the rows left with both 0, in one transaction. A
// failed step rolls everything back, is reported, and gives false.
// progress(value, maximum) follows the products.
bool ClearPrtyRates(db::Connection& cnMst, int newId, int mode, const std::function<void(int, int)>& progress = {});

bool ReturnTrue();
