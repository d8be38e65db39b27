#pragma once
// The sales and purchase tax registers' engine: what a register run hands
// its template (the template, the selection, the heading and the kinds of
// its data files) from the window's choices, and the reverse tax
// calculation, which finds the tax definition of every product of the
// period for the templates that compute the tax of bills saved without one.
#include "books/ReportRun.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace excise {

// The tax types of the register's list, in its order, with the id the
// documents keep: "All taxes" (0) first, "No tax" (14) last.
struct TaxTypeItem {
    const char* text;
    int id;
};
const std::vector<TaxTypeItem>& TaxTypes();
constexpr int kAllTaxes = 0;
constexpr int kNoTax = 14;
constexpr int kVat = 1, kCst = 2;

// Which documents a register takes ("Sales"/"Purchase", "Sales Return"/
// "Purchase Return", "Cash Memo", "Sales & Cash Memo").
enum class TaxDocs { Bills, Returns, CashMemo, BillsAndCashMemo };

struct TaxRegisterChoice {
    int mode = 1;                     // 1 sales lines, 2 purchase lines, 3 sales bills, 4 purchase bills
    TaxDocs docs = TaxDocs::Bills;
    bool withProducts = true;         // "&With Products" (modes 1, 2)
    bool reverse = false;             // the reverse calculation ran: its templates
    long long taxRun = 0;             //   and the TempTax run they read
    long long lineRun = 0;            // the TaxLine run of the register's lines
    long long accountId = 0;          // 0: every account
    QString accountText;              // as the account box shows it
    TaxTypeItem taxType{"All taxes", kAllTaxes};
    QString rateText;                 // the tax rate as typed ("" none)
    QString taxOnText;                // the tax-on percentage as typed
    QDate from, to;
    int newId = 0, oldId = 0;
};

enum class DataKind { Masters, Year, Work };
struct TaxRegisterPlan {
    QString templateName;             // "RptTaxWip.rpt", ...
    QString documents;                // the document ids selected: "165", "11,80,90,96,142", ...
    QString selection;
    QString heading;                  // "RptHead='...'"; "" for the cash-memo registers
    std::vector<DataKind> dataFiles;  // DataFiles(0), (1), ...
};
// The documents a register takes, their ids joined by commas: sales
// registers (modes 1, 3) the sales invoices and excise invoices ("165,161"),
// their returns, cash memos (5) or both kinds of bill; purchase registers
// (2, 4) the purchase bills (170) or their returns.
QString TaxRegisterDocuments(int mode, TaxDocs docs);
// The register of a choice. Modes outside 1..4 give an empty plan. Every
// register reads its figures from a run of TaxLine (BuildTaxLines, the run
// choice.lineRun) and chooses its lines by their rate and tax type there.
TaxRegisterPlan PlanTaxRegister(const TaxRegisterChoice& c);

// ------------------------------------------------------------------ what the bills charged

// A line of a register's bill with its part of what the bill charged.
struct TaxLineShare {
    long long spId = 0, spDetId = 0;
    double value = 0;   // what its tax was charged on
    double rate = 0;    // the rate of that tax (0 when none was charged)
    double tax = 0;
    double total = 0;   // its part of the bill's net
    QString type;       // the tax type it is chosen by: "1" VAT, "2" C.S.T., another document's own id, "" none
};
// The lines of the company's and year's documents of the list (ids joined
// by commas, as TaxRegisterPlan::documents) dated from .. to, in bill and
// line order, read in one read transaction:
// - a sales bill of this program (165, 161) charged its VAT or C.S.T. on
//   its SubTotal II: a 165's is its net less its round-off, VAT, C.S.T.,
//   surcharge and TOT (so what its extra column added to its duty's
//   assessable value is never in it); a 161's is its excise rows'
//   assessable value less the discount plus packing, its duty and its
//   cess (a 165 whose voucher is not found: its excise rows' value less
//   its lines' extra column, its duty and its cess); each line takes its
//   share of that value, of the tax and of the net by its amount with its
//   duty and cess, in paise, the rest on the last line;
// - a purchase bill of the full layout (SP.Ext1 begins with its bill type,
//   or the bill has a TDS block, SP1) charges its tax on each line: the line's value is its amount less its
//   discount plus its packing, with its duty and cesses; its tax its own;
//   the bill's other charges and round-off go into the lines' totals by
//   their totals;
// - a purchase bill of the second layout charged its footer tax on its
//   SubTotal II (the lines' totals less the discount plus packing, the
//   duty and cess on the bill, less the discount on gross); shared as a
//   sale's, by the lines' totals;
// - another program's document: a line's value is its amount less its
//   discount plus its packing with the duty and cesses it keeps; its own tax
//   (STax1Val, else Disc2Val) when a line keeps one, else the footer's tax
//   (VAT and Add Other) on the lines' value less the discount plus
//   packing, shared.
// A bill's net is what its voucher posted (this program's bills), else its
// value, tax, surcharge, TOT and round-off; a purchase bill's what its
// layout charged besides (the full layout its "Add Other", "Less Other",
// insurance and round-off and none of its older footer boxes; the second
// its "Add Other 1", octroi and "Add Other 2" too).
std::vector<TaxLineShare> TaxLineShares(db::Connection& trn, const QString& documents, const QDate& from, const QDate& to, int newId,
                                        int oldId);
// The same written as a run of the work table TaxLine (the previous run of
// `run` deleted in the same transaction); returns the run.
long long BuildTaxLines(books::ReportRun& run, db::Connection& trn, const QString& documents, const QDate& from, const QDate& to,
                        int newId, int oldId);

// ------------------------------------------------------------------ reverse calculation

struct ReverseTax {
    long long run = 0;                // the TempTax run written (0: none, no product)
    int products = 0;                 // products of the period
    int found = 0;                    // of them with a definition
    bool confirmed = false;           // the question was answered Yes
};
// The products of the period's trade documents (every kind, company and
// year) and, when confirm (given their number) agrees, the tax definition
// of each: a product's own (PrtyWRate DefType '1'), else its group's ('2'),
// else its main group's ('3'), each level the definition of the company
// with a positive TaxRate whose RateDate is on or before `from` that is the
// latest (then of the highest id). One TempTax row per product of the
// period is written as a run of `run` (the previous run deleted in the same
// transaction): the definition's TaxType and TaxRate, or '' and 0 when none
// was found or the question was declined, and the product's group. No
// product: no question and no run. Progress is told (products done, products).
// Throws db::Error after rolling back.
ReverseTax ReverseTaxCalc(books::ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from, const QDate& to,
                          int newId, int oldId, const std::function<bool(int products)>& confirm,
                          const std::function<void(int done, int total)>& progress = {});

} // namespace excise
