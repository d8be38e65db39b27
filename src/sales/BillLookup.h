#pragma once
// Rate and tax look-ups of the trade windows (product tax and party rates
// as at a date, the excise duty credit at the start of a day) and small
// document look-ups and valuations.
#include "common/LibFun01Prd.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

// Tax kinds of PrdTax.TaxId.
enum PrdTaxId : int { TaxExcise = 1, TaxVat = 2, TaxCst = 3, TaxPurSt = 4, TaxSurcharge = 5, TaxTot = 6, TaxEduCess = 7 };

// The tax of a product in force at the date (the latest PrdTax row dated on
// or before it; of two rows of one date the lower key). option 1: the rate,
// or the fixed amount as a percentage of `amount`; option 2: the amount, or
// the rate applied to `amount`. Another option shows "Value for 'RateVal'
// option is incorrect." and gives 0. Reads the working context's cnMst2;
// database errors pass to the caller.
double GetPrdTax(long prdId, int newId, const QDate& date, double amount, int taxId, int option);
double GetPrdTax(db::Connection& cnMst, long prdId, int newId, const QDate& date, double amount, int taxId, int option);

// The rate of a product at the date: the party's own rows when it has any
// (partyId > 0), else the general rows, in which case partyId becomes 0.
// kind 1 purchase, 2 sales, 3 MRP; other kinds 0. Reads cnMst2.
double GetPrtyRate1(const QDate& date, long prdId, long& partyId, int kind, int unused = 0);
double GetPrtyRate1(db::Connection& cnMst, const QDate& date, long prdId, long& partyId, int kind, int unused = 0);

// Excise duty ("EX") or education cess ("ET") credit at the start of the
// date, for the working context's company and year on cnTrn; other kinds 0.
double GetExOpBal(db::Connection* unused, const QDate& date, const QString& kind);

// Always "1".
QString GetDefaultFlag(const QString& = QString(), const QString& = QString(), const QString& = QString());
// DocIdDef look-ups on the working context's cnDatSet; "" when none.
QString GetERPMdlName(int docId, const QString& erpDocType);
QString GetDocName(int docId, const QString& erpDocType);
// The DocId of the module's document named so (trimmed, any case); 0 when none.
long GetDocIdByName(const QString& docName, int mdlId);

// Lines' Qty x Rate - discounts (on cn) plus the header's taxes and charges
// (on the working context's cnTrn).
double GetDocTotal(db::Connection& cn, long spId);
// CalcDocNetAmt: reads the document's lines and answers 0, which nothing
// relies on; cn may be null (not open). Each step that fails shows
// "Calculate Net Amount" with the error and the next step runs.
double CalcDocNetAmt(long spId, db::Connection* cn);
// Sum of GetDocTotal over the documents of a company, year and DocId whose
// TermsDelevary begins with "1" (mode 1) or not (any other mode; Null in
// neither).
double GetDocIdTotal(db::Connection& cn, int newId, int oldId, int docId, int mode);

// The document series asks for the strict checks before save (DocValid
// row's text begins with "1"); masters connection cnMst2.
bool IsDocValid(int newId, const QString& docType, int docId);
bool IsDocValid(db::Connection& cnMst, int newId, const QString& docType, int docId);

// Format name and report heading of the company's print format of a
// document (kind 1 window, 2 text) on cnCompSet; a text format whose file is
// not in the program folder gives an empty name.
std::array<QString, 2> GetPrnFrmt(int docId, int kind, int erpDocType);

// Cost of one unit of a product in a bill (source 1: SP/SPDet) or an order
// (source 2: SPOrd/SPOrdDet); 0 without the header or the line, and 0 for a
// line of quantity 0.
double GetLandedRate(long docId, long prdId, db::Connection& cn, int unused1, int unused2, int source, int method);

// A field of the product's line in the latest bill of the year (mode 1), or
// the MRP of its earliest bill (mode 2, selector 8); 0 when none.
double GetLastLineVal(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int selector,
                      long partyId, const QString& docIdList, int rateFlag);

