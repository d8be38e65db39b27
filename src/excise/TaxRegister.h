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
// What the registers take as the tax of a bill and of a line, as formula
// text over SP and SPDet (the templates work them out alike):
// - FooterTax: the tax a bill charged in its footer: a sale's VAT
//   (STaxVal) or C.S.T. (AddOthVal), the second purchase layout's STaxVal;
//   the full purchase layout (its SP.Ext1 begins with the bill type)
//   charges its tax on the lines (STax1Val) and none in the footer;
// - LineTaxRate: a line's own tax rate (a purchase line's STax1Rate, or a
//   line tax another program kept in Disc2Rate), else its bill's footer
//   tax rate (0 when the bill charged none);
// - BillTaxRate: a bill's VAT rate, or a sale's C.S.T. rate when it
//   charged C.S.T. only;
// - LineTaxType, BillTaxType: the tax type id a line or bill is chosen by
//   ('' for none): what a sales bill charged (VAT, else C.S.T., else
//   none), the type another document keeps (SPDet.PrdExt5, SP.STaxType).
QString FooterTax();
QString LineTaxRate();
QString BillTaxRate();
QString LineTaxType();
QString BillTaxType();

// The register of a choice. Modes outside 1..4 give an empty plan.
TaxRegisterPlan PlanTaxRegister(const TaxRegisterChoice& c);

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
