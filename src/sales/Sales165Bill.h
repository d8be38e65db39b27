#pragma once
// The widget-free half of the sales invoice windows, on the frame of
// CalcFrame.h. One class serves both: the full invoice (document 165,
// excise per line) and the excise invoice (document 161, excise on the
// whole bill), each with its grid's column map (GridMap) and its kind.
// For 165: the bill calculation CalcBillTotals, the rules by
// which the footer's charge boxes start it (one edit, one calculation), the
// tax choice and the duty rate, and the procedures of the line grid's
// columns (a product by code or by name at the party's rate with the bill's
// tax rates from line 1's product, the quantity against the stock, the
// rate, the extra column, the remark rule, removing a line). frmSales165
// maps its controls onto it; tests and benchmarks drive it on plain tables.
//
// Messages are shown through MsgBox as the window shows them. A look-up
// that fails shows the error in an "Informative message" box and counts as
// 0; the procedure goes on with its next step.
#include "platform/db/Connection.h"
#include "sales/CalcFrame.h"
#include "sales/InvoiceLookup.h"
#include "sales/PartyRates.h"
#include "sales/SaleDoc.h"

#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <memory>

namespace sales {

// The columns of the 165 line grid.
namespace fg165 {
enum Col : int {
    kSr = 0, kCode, kName, kNos, kPack, kQty, kUnit, kRate, kAddRate, kAddVal, kAssVal, kExRate, kDuty, kAmount, kRemark,
    kPrdId, kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo,
    kCols
};
} // namespace fg165

// The columns of the 161 line grid.
namespace fg161 {
enum Col : int {
    kSr = 0, kCode, kName, kDesc, kNos, kPack, kQty, kUnit, kRate, kAssVal, kExRate, kDuty, kAmount, kRemark,
    kPrdId, kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo,
    kCols
};
} // namespace fg161

// Where a grid keeps each figure of a line; -1 for a column the grid has not.
struct GridMap {
    int sr, code, name, desc, nos, pack, qty, unit, rate, addRate, addVal, assVal, exRate, duty, amount, remark;
    int prdId, packId, lnkNew2Id, lnkNew1Id, balQty, baseRate, unitId, baseSrNo;
    int cols;
};
const GridMap& Grid165();
const GridMap& Grid161();

// Which invoice a bill calculates.
enum class BillKind {
    Full165,     // duty per line, the extra column, stock, party and order tests
    Excise161,   // duty and cess on the whole bill in whole rupees; no stock, party or order test
};

// The fourteen charge boxes by their code (intEditedFld).
enum ChargeCode : int {
    kDiscRate = 0, kDiscVal, kSTaxRate, kSTaxVal, kSurRate, kSurVal, kPackRate, kPackVal, kTOTRate, kTOTVal, kAORate, kAOVal,
    kETRate, kETVal,
    kChargeBoxes
};
// The control name of a charge box; -1 for a name that is none.
const QString& ChargeBox(int code);
int ChargeCodeOf(const QString& box);

// The keys a numeric footer box takes: the point, the slash and the digits,
// BackSpace and Enter (and the minus sign where minus is given).
bool NumericBoxKey(int keyAscii, bool minus = false);

// What the line procedures read of the header.
struct Sales165Header {
    QDate date;                             // dtpDate
    long lngPartyId = 0;                    // the party the party boxes accepted last
    long partyTag = 0;                      // the tag of TxtParty: the party of the rate
    QString strSttsId = QStringLiteral("1");
    long challanId = 0;                     // the tag of TxtDcNo
};

class Sales165Bill {
public:
    Sales165Bill(GridCells& grid, BoxTexts& boxes, BillKind kind = BillKind::Full165);
    BillKind Kind() const { return kind_; }
    const GridMap& Cols() const { return col_; }
    ~Sales165Bill();

    // The masters and year connections and the company and year the look-ups
    // read; the party rates on a connection of the bill's own to the masters
    // file at mstPath (the masters connection when none is given).
    void Attach(db::Connection* cnMst, db::Connection* cnTrn, int newId, int oldId, const QString& mstPath = {});

    Sales165Options opt;
    Sales165Header hdr;
    int intEditedFld = -1;
    std::array<double, kChargeBoxes> dblCharge{};   // the remembered charges
    bool vat = true;                                 // optSTax chosen (else optCST)
    // Under Edit: what the invoice's own stock movement took out, by
    // product, and its date; the stock check of a quantity adds it back.
    std::map<long, double> ownStock;
    QDate ownStockDate;

    // A new or empty invoice: code -1, every remembered charge -1, the rate
    // boxes "0.00", VAT chosen.
    void ClearCalcState();

    void CalcBillTotals();

    // ------------------------------------------------------------- footer
    // A key typed into a charge box: false when the box does not take it
    // (a lock or the key filter). Every key but Enter makes the box's code
    // the edited one.
    bool ChargeKeyPress(int code, int keyAscii);
    void ChargeKeyDelete(int code) { intEditedFld = code; }
    // The text of a charge box edited by the person / the box left.
    void ChargeChanged(int code);
    void ChargeValidated(int code);
    // "&VAT" (true) or "C.S.&T." clicked.
    void TaxChosen(bool chooseVat);
    // txtDutyRate edited: every line's duty rate and duty, then a full recalculation.
    void DutyRateChanged();
    void DutyRateValidated();
    void TaxOnValidated();
    void RoundValidated() { CalcBillTotals(); }
    void TransInsChanged();
    void TransInsValidated();

    // ------------------------------------------------------------- lines
    // The procedure of a column for the text typed into its editor (true:
    // the text may be stored in the cell).
    bool CheckGridCell(int row, int col, const QString& text);
    bool SetGridProductByCode(int row, const QString& code);
    bool SetGridNos(int row, const QString& text);
    bool SetGridQty(int row, const QString& text);
    bool SetGridRate(int row, const QString& text);
    bool SetGridAdd1Rate(int row, const QString& text);
    bool SetGridAdd1Val(int row, const QString& text);
    bool SetGridRemark(int row, const QString& text);
    // 161: the description as typed; the assessable value typed, the rate
    // derived from it (value / quantity).
    bool SetGridDesc(int row, const QString& text);
    bool SetGridAssVal(int row, const QString& text);

    // A product chosen by name in the product list over column col: with
    // Enter (bGridEnter set, the rate by the rate scheme, the party needed)
    // or on leaving the list (the rate always the party's). fill false: the
    // Enter path has filled the line already; only the checks run.
    enum class NameResult { Placed, Emptied, NotFound, Refused };
    enum class NamePath { Enter, Leaving };
    NameResult SetGridProductByName(int row, int col, const QString& name, NamePath path, bool fill = true);

    // The row check when the cursor leaves a line.
    bool ValidateGridRow(int row);
    // Moves the lines first+1 .. last+1 up by one row (columns 1 to lastCol),
    // drops the grid's last row and recalculates.
    void RemoveGridRow(int first, int last, int lastCol);
    // The bill's duty, cess, TOT, VAT or CST and surcharge rates from line
    // 1's product; row is the line just placed (its duty follows).
    void BillRatesFromFirstLine(int row);

    bool RowHasProduct(int row) const;
    // The unit and the packing of a name typed into their lists; 0 for none.
    long UnitIdByName(const QString& text);
    long PackIdByName(const QString& text);

private:
    struct LineTotals {
        // dutyPerRupee: the lines' duty on one rupee of their amount (the
        // sum of amount x duty rate / 100), which a discount or packing
        // charge on the gross moves the excise by; assessable: the sum of
        // their assessable values, dutyOnAssessable the duty on them, both
        // unrounded.
        double gross = 0, extra = 0, excise = 0, dutyPerRupee = 0, assessable = 0, dutyOnAssessable = 0;
        // The duty rate of every line with an amount; -1 when they differ.
        double oneRate = 0;
        int rateLines = 0;
    };
    LineTotals lineTotals() const;
    const QString& source() const;
    void calcBillTotals(const LineTotals& lines);
    void calcExciseBill();
    // A column the grid has not (-1) reads empty and takes nothing.
    QString text(int row, int col) const { return col < 0 ? QString() : grid_.TextMatrix(row, col); }
    double num(int row, int col) const;
    void set(int row, int col, const QString& t)
    {
        if (col >= 0) grid_.SetTextMatrix(row, col, t);
    }
    void setAmt(int row, int col, double v);
    // GetPrdTax of line 1's product as a rate; a failed read counts as 0.
    double billRate(double amount, int taxId);
    // The line's extra value by the extra column's mode; its assessable
    // value (with the extra value where addExtra), duty and amount.
    void setExtraByMode(int row, double qty, double rate, double figure);
    void setLineFigures(int row, double qty, double rate, bool addExtra);
    void fillProduct(int row, long prdId, double rate);
    void addEntryRowIfNeeded();
    void setDutyRateText(const QString& t);
    double partyRate(long prdId);
    bool productAllowed(long prdId);

    GridCells& grid_;
    BoxTexts& boxes_;
    const BillKind kind_;
    const GridMap& col_;
    db::Connection* cnMst_ = nullptr;
    PartyRates rates_;
    db::Connection* cnTrn_ = nullptr;
    int newId_ = 0, oldId_ = 0;
};

// The bill's lines as the grid holds them, for the trade save (a column
// of -1 reads as empty).
std::vector<SaleLine> GridLines(const GridCells& grid, const GridMap& cols);

} // namespace sales
