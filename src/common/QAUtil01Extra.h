#pragma once
// Further routines of the utility module QAUtil01: text and price-code
// helpers, combo helpers, the dated rate rows of products and their tax
// definitions, adding products and units, and a company's default settings
// and form customisation. Errors of a step show the utility error box
// (ShowUtilInfo) unless a routine says otherwise.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>

class FlexGrid;
class QComboBox;
class QWidget;

// --- text, combo and price-code helpers
// Appends an item; its item data is the id when above 0, else 0.
void AddComboItem(QComboBox* combo, const QString& text, long long id);
// Appends the product to every "cboPrd" (any control that takes items) and
// "cmbPrd" combo of every open window, item data the id.
void AddToProductCombos(long long id, const QString& text);
// Days of a month named in English (exact case); February has 29 days in
// every year divisible by 4; 0 for any other name.
int DaysInMonthName(const QString& monthName, int year);
// The text trimmed, without any apostrophe.
QString RemoveQuotes(const QString& text);
// Every occurrence of the find text replaced (the result never loops when
// the replacement holds the find text); the text unchanged when it has none.
QString ReplaceChar(const QString& text, const QString& find, const QString& replacement);
// The name's initials cut or padded with "0" to length, followed by the
// amount rounded to whole units (a half to the even neighbour) with each
// digit d written as character d + 1 of the ten-character code alphabet.
QString GetPurCode(const QString& name, double amount, int length, const QString& code);

// --- product rate history (PrtyWRate)
// Writes one full rate row: mode 1 adds a row, any other mode overwrites the
// row currentRowId. Selector 1 writes the rate as MarkRate (DiscRate 0),
// any other as DiscRate (MarkRate 0). One transaction: a failed step rolls
// back, is shown, and gives false.
bool SavePrtyWRate(db::Connection& cn, long long currentRowId, int newId, long long prdId, long long partyId, double salRate,
                   int mode, const QDate& rateDate, int rateSelector, double markDiscRate, int wsMethod, double wsRate,
                   double purRate, int taxType, double taxRate, double mrp, double wsQty);
// Adds a row when the newest row of the product (general, or the party's
// when partyId > 0) has another date and another sales rate or mark-up or
// discount rate; overwrites it when it has the same date; else writes
// nothing. The ...Tax form also counts another tax type or tax rate as a
// change for a party's rows.
void UpPrtyWRate(db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId, double salRate, int newId,
                 int rateSelector, int wsMethod, double markDiscRate, double wsRate, double purRate, int taxType,
                 double taxRate, double mrp, double wsQty);
void UpPrtyWRateTax(db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId, double salRate, int newId,
                    int rateSelector, int wsMethod, double markDiscRate, double wsRate, double purRate, int taxType,
                    double taxRate, double mrp, double wsQty);

// The cells of a bill grid by row and column, for the companion values of a
// changed rate.
using GridCells = std::function<QString(int row, int col)>;
// Rate kinds: 1 SalRate, 2 PurRate, 3 MRP, 4 TaxType, 5 TaxRate, 6 DiscRate.
// Writes one changed rate against the newest row newestRowId (0 for none):
// a new row when the value and the date both differ, else that row
// overwritten (taking the new date). Kind 1 takes MRP, TaxType and TaxRate
// from columns 12, 30 and 21 of the grid row, kind 2 SalRate, TaxType and
// TaxRate from 29, 34 and 23. One transaction: a failed step rolls back, is
// shown, and gives false.
bool SaveRateChange(const GridCells& grid, int row, db::Connection& cn, long long newestRowId, int newId, long long prdId,
                    long long partyId, double newValue, int rateKind, int unused, const QDate& rateDate);
// For one changed rate of a bill line: the party's history (partySwitch 1,
// partyId > 0), then the general history (generalSwitch 1). Kinds 3 and 6
// write nothing.
void UpRatePrd(const GridCells& grid, int row, db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId,
               int rateKind, double newValue, int newId, int generalSwitch, int partySwitch);
// The general tax type and rate of a product on a date, into the grid's
// current row; the grid unchanged when there is none.
void FillTaxInfo(FlexGrid* grid, double unused, long long prdId, const QDate& date, db::Connection& cn, int colTaxType,
                 int colTaxRate);
// Tax type (selector 1) or tax rate (2) of a product on a date from its own
// definition, else its group's, else its main group's; 0 when none.
double GetTaxDef(long long prdId, const QDate& date, int newId, db::Connection& cn, int selector);

// --- products and units
// Adds a product of one name part (shared with a part of the same name) in
// the company's first product group; its id, or 0 after the box when a step
// failed (nothing is then written).
long long AddProduct(const QString& name, int newId, double unused, db::Connection& cn);
// Adds a product whose name is kept in up to five parts of 40 characters,
// in the group chooseGroup gives, else the one the product-group chooser
// gives (0 when there is none or nothing was chosen); its id, or 0 after
// the box. The group is chosen before anything is written.
long long AddProductByParts(const QString& name, int newId, double unused, db::Connection& cn,
                            const std::function<long long()>& chooseGroup = {});
// The product-group chooser: the company's product groups to choose from;
// the chosen group's id, 0 when none. The window layer sets it.
using ProductGroupChooser = std::function<long long(db::Connection& cn, int newId)>;
void SetProductGroupChooser(ProductGroupChooser chooser);
// Adds a unit of measure; its id, or 0 after the box.
int AddUnit(db::Connection& cn, const QString& unitName, double = 0, double = 0);
// Mode 1: the output quantity of a bill of materials; mode 2: the quantity
// of one input product; 0 when no row; empty for any other mode.
db::Value GetBomQty(db::Connection& cn, long long bom1Id, long long ipPrdId, int mode);
// The digit in the third character of the product's PrdExt1; 0 when none.
int GetPrdExt1Digit(long long prdId, db::Connection& cn);

// --- default company settings and form customisation
// The company option string, entry-form definitions of three menus, field
// switches of three entry documents and the default print formats of
// fourteen documents. The option string (system database) is written
// first; the rest in one transaction on the settings file, which a failed
// step rolls back. "Default setting has been performed." only when every
// step landed; false otherwise.
bool SeedDefaultSettings(int newId, int oldId, db::Connection& cnSys, db::Connection& cnSet);
// Shows or hides the window's controls and hides columns of its grid "Fg"
// by the company's customisation of the document.
void ApplyFormCustomisation(QWidget* form, int docId);
