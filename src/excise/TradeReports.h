#pragma once
// The sales and purchase analysis reports' engine: the document classes,
// the template and title of each report by document id, the selection
// formulas of the three forms, the lists of the dialogs, and the work rows
// of the advanced product-wise report (PrdAdv) and of the pending delivery
// challans (SPTmp), each a run of books::ReportRun in the work database.
//
// Dates go into the formulas inside the template's date function as
// "2005,03,05" (month and day with a leading zero below 10); titles show
// them as "5/3/2005".
#include "books/ReportRun.h"
#include "platform/db/Connection.h"
#include "sales/ProductLookup.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace excise {

// "2005,03,05": the numbers of a date as a formula's date function takes them.
QString FormulaYmd(const QDate& d);

// ------------------------------------------------------------------ classes

enum class DocClass { None, Grn, Challan, Sales, Purchase, Quotation, SalesReturn, PurchaseReturn };
// The class of a document id; with wideSales the bill ids 146 and 148 count
// as sales too (the sales report and the date-wise sales report).
DocClass ClassOfDoc(int docId, bool wideSales = false);

// ------------------------------------------------------------------ reports

enum class TradeKind {
    SalesReport,     // "Sales Report": form 1, template by class and tax place
    PurReport,       // "Purchase Report": form 1, "rptPurReport150.rpt"
    SalesDatewise,   // "Date Wise Sales Report": form 3, template by class
    PurDatewise,     // "Date Wise Purchase Report": form 3, "rptPur150.rpt"
    ProductWise,     // "Product Wise Sales Report": form 2, template by class
    PrdWsePur,       // "Product Wise Purchase Report": form 2, "RptPrdWse150.rpt"
    PartyWise,       // "Party wise Sales Report": form 2, template by class and tax place
    PrtyWsePur,      // "Party wise Purchase Report": form 2, "RptPrtyWse150.rpt"
    PrdWseAdv,       // "Product Wise Sales Report" (advanced): form 2
    PendingDC,       // "Pending DC Report": its own run's challans, "RptPendDC.rpt"
};

// The template of a report of docId ("" when the report has none for it).
// taxPlace: where the sales bills show their tax (1 footer, 2 products).
QString TradeTemplate(TradeKind kind, int docId, int taxPlace);
// The title text before the dates ("" when the report has none for docId).
QString TradeTitle(TradeKind kind, int docId);
// "RptTitle= '<title><from> To <to>'" (" to " in all but the sales and
// purchase reports); accountText follows the sales title of the date-wise
// report's 87 (". Sales A/C: ..."). "" when the report has no title for docId.
QString TradeTitleFormula(TradeKind kind, int docId, const QDate& from, const QDate& to, const QString& accountText = {});

// What a run restricts besides the period and the documents.
struct TradeFilter {
    enum class Pick { None, Product, Party };
    Pick pick = Pick::None;           // form 2: the "Selected" product or party
    long long pickedId = 0;
    bool billDate = false;            // form 3, 86: the party's bill date
    long long accountId = 0;          // form 3, 86 and 87: the sales or purchase account
};
// The selection formula of a report (its form by kind) for docId in the
// company and year.
QString TradeSelection(TradeKind kind, const QDate& from, const QDate& to, int docId, int newId, int oldId,
                       const TradeFilter& filter = {});

// What the advanced product-wise report adds to its formula, in this
// order: the gathered products' run, the product group (a sub group before
// its main group), the party, the one product.
struct AdvancedFilter {
    long long prdAdvRun = 0;          // "Selected Advance": the PrdAdv run
    long long subGroupId = 0;         // "Select product group": a sub group, else
    long long mainGroupId = 0;        //   a main group, else no group condition
    long long partyId = 0;            // party "Selected"
    long long productId = 0;          // "One product"
};
QString AdvancedConditions(const AdvancedFilter& f);

// The fourth character of FormDef.Ext1 of 'frmSalBilNew' of the company and
// year as a number: 1 tax in the footer, 2 with the products, 0 not defined.
int ReadTaxPlace(db::Connection& compSet, int newId, int oldId);

// ------------------------------------------------------------------ lists

// The company's accounts of the sales ('SALE') or purchase ('PURC') groups by name.
std::vector<LookupItem> TradeAccounts(db::Connection& mst, int newId, bool purchase);
// Main product groups of the company, and the groups of one main group, by their order in the file.
std::vector<LookupItem> MainGroups(db::Connection& mst, int newId);
std::vector<LookupItem> SubGroups(db::Connection& mst, long long mainGroupId);

// ------------------------------------------------------------------ advanced product list

// The product ids of a gathered list ("3,5,5,7"), each once, in their first order.
std::vector<long long> ProductIdList(const QString& ids);
// Writes the gathered products as a run of `run` (PrdAdv: one row per
// product with its code and "name  (spec)"), the previous run deleted in
// the same transaction; progress is told (characters done, length). Throws
// db::Error after rolling back. Returns the run id.
long long FillPrdAdv(books::ReportRun& run, db::Connection& mst, const QString& ids,
                     const std::function<void(int done, int total)>& progress = {});

// ------------------------------------------------------------------ pending delivery challans

struct PendingChallans {
    long long run = 0;
    int challans = 0;    // challans of the range
    int pending = 0;     // rows written
};
// The delivery challans (89, 10) of the company and year dated from..to
// that no bill 87 or 7 names in DCGRN, written as a run of `run` (SPTmp),
// the previous run deleted in the same transaction; progress is told
// (challans done, challans). The challans and their bills are read in one
// state of the year file. A failing read or write throws db::Error after
// rolling back: nothing is listed.
// The pending challans' report: the run's rows, and "RptHdng= 'Pending DC
// Report from 1/4/2024 to 30/4/2024'".
QString PendingDCSelection(long long run);
QString PendingDCHeading(const QDate& from, const QDate& to);
PendingChallans FillPendingDC(books::ReportRun& run, db::Connection& trn, const QDate& from, const QDate& to, int newId,
                              int oldId, const std::function<void(int done, int total)>& progress = {});

} // namespace excise
