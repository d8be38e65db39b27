#pragma once
// The widget-free half of the two purchase windows (document 170), on the
// frame of sales/CalcFrame.h: what both layouts share of the bill's charge
// boxes (the last-edited code intLastFld, a kept value per box, when a box
// takes a key and when its change calculates), the duty rate, the transit
// insurance and the round-off, and of the line grid (a product by name,
// the party's rate, the bill's rates from line 1's product, the row check,
// deleting a line). Pur170EXBill (the full layout) and Pur170DCLBill (the
// second layout) add their own calculation and column procedures;
// frmPur170EX and frmPur170DCL map their controls onto them.
//
// Messages are shown through MsgBox as the window shows them. A look-up
// that fails shows the library's error box and counts as 0.
#include "common/Amounts.h"
#include "platform/db/Connection.h"
#include "sales/CalcFrame.h"
#include "sales/PartyRates.h"
#include "sales/SaleDoc.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace purchase {

// The columns of the full layout's grid (33).
namespace fgEX {
enum Col : int {
    kSr = 0, kCode, kName, kNos, kPack, kQty, kUnit, kRate, kDiscRate, kDiscVal, kPackRate, kPackVal, kAssVal, kExRate, kDuty,
    kECessRate, kECessVal, kHECessRate, kHECessVal, kTaxType, kTaxRate, kTaxVal, kAmount, kRemark,
    kPrdId, kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo, kTaxId,
    kCols
};
} // namespace fgEX

// The columns of the second layout's grid (27).
namespace fgDCL {
enum Col : int {
    kSr = 0, kCode, kName, kNos, kPack, kUnit, kQty, kRate, kAmount, kDiscRate, kDiscVal, kDutyRate, kDutyVal, kSubTot, kTaxType,
    kTaxRate, kTaxVal, kTotal, kRemark,
    kPrdId, kPackId, kLnkNew2Id, kLnkNew1Id, kBalQty, kBaseRate, kUnitId, kBaseSrNo,
    kCols
};
} // namespace fgDCL

// Where a layout keeps the cells its shared procedures read.
struct GridMap {
    int code, name, unit, qty, rate, amount, remark, prdId, packId, lnkNew2Id, lnkNew1Id, balQty, baseRate, unitId, baseSrNo, cols;
};

// The boxes and labels both layouts name alike.
namespace box {
inline const QString Gross = QStringLiteral("LblGross");
inline const QString ExcVal = QStringLiteral("lblExcVal");
inline const QString SubTot1 = QStringLiteral("lblSubTot1");
inline const QString SubTot2 = QStringLiteral("lblSubTot2");
inline const QString Net = QStringLiteral("LblNet");
inline const QString Round = QStringLiteral("TxtRound");
inline const QString DutyRate = QStringLiteral("txtDutyRate");
inline const QString TransIns = QStringLiteral("txtTransIns");
inline const QString DiscRate = QStringLiteral("TxtDiscRate");
inline const QString DiscVal = QStringLiteral("TxtDiscVal");
inline const QString STaxRate = QStringLiteral("TxtSTaxRate");
inline const QString STaxVal = QStringLiteral("TxtSTaxVal");
inline const QString SurRate = QStringLiteral("txtSurRate");
inline const QString SurVal = QStringLiteral("txtSurVal");
inline const QString PackRate = QStringLiteral("txtPackRate");
inline const QString PackVal = QStringLiteral("txtPackVal");
inline const QString TOTRate = QStringLiteral("txtTOTRate");
inline const QString TOTVal = QStringLiteral("txtTOTVal");
inline const QString AORate = QStringLiteral("TxtAORate");
inline const QString AOVal = QStringLiteral("TxtAOVal");
inline const QString ETRate = QStringLiteral("TxtETRate");
inline const QString ETVal = QStringLiteral("TxtETVal");
} // namespace box

// A charge box: its control name, the code a key in it makes the edited
// one, the label that must not read 0 for its change to calculate, and
// whether it has a Delete-key and a leaving rule.
struct ChargeBox {
    QString name;
    int code;
    QString guard;
    bool rules = true;
};

// What the line procedures read of the header.
struct PurchaseHeader {
    QDate date;                             // DTPDate
    long partyTag = 0;                      // the tag of TxtParty
    QString strSttsId = QStringLiteral("1");
    long grnTag = 0;                        // the tag of TxtGRNNo (SP.DCGRN)
    bool linked() const { return strSttsId == QLatin1String("2"); }
};

// The plain text of a number as a label shows a running sum (1234.5, 0).
QString Plain(double v);

class PurchaseBill {
public:
    PurchaseBill(sales::GridCells& grid, sales::BoxTexts& boxes, const GridMap& map, std::vector<ChargeBox> charges, QString source);
    virtual ~PurchaseBill();

    // The masters connection the look-ups read and the company; the party
    // rates on a connection of the bill's own to the masters file at
    // mstPath (the masters connection when none is given).
    void Attach(db::Connection* cnMst, int newId, const QString& mstPath = {});

    PurchaseHeader hdr;
    int intLastFld = -1;

    virtual void CalcBillTotals() = 0;
    // A new bill: code -1, every kept value -1, the rate boxes "0.00".
    virtual void ClearCalcState();

    // --------------------------------------------------------- charge boxes
    const std::vector<ChargeBox>& Charges() const { return charges_; }
    int ChargeIndex(const QString& name) const;   // -1: no charge box
    double Kept(const QString& name) const;
    void SetKept(const QString& name, double v);
    // A key typed into charge box i: false when the box drops it. Every key
    // that is not (or no longer) Enter makes the box's code the edited one.
    bool ChargeKeyPress(int i, int keyAscii);
    void ChargeKeyDelete(int i);
    // The box's text changed by the person / the box left.
    void ChargeChanged(int i);
    void ChargeValidated(int i);
    // txtDutyRate: its change puts the rate on every line, its leaving formats it.
    void DutyRateChanged();
    void DutyRateValidated();
    void TransInsChanged();
    void TransInsValidated();
    void RoundValidated() { CalcBillTotals(); }

    // ------------------------------------------------------------ lines
    // The procedure of a column for the text typed into its editor (true:
    // the grid may store the text).
    virtual bool ChkGridCol(int row, int col, const QString& text) = 0;
    // A product chosen by name in the product list over column col: with
    // Enter or on leaving the list (fill false: Enter filled it already).
    enum class NameResult { Placed, Emptied, NotFound };
    enum class NamePath { Enter, Leaving };
    NameResult SetGridProductByName(int row, int col, const QString& name, NamePath path, bool fill = true);
    // The product code column's procedure: an empty code empties the code
    // and name (and deletes the line unless it is the entry row); a code
    // that no product has is refused with its message; a product's line is
    // filled and the entry row added.
    bool GridPrdCode(int row, const QString& text);
    // The row check when the cursor leaves a line.
    bool ChkGridRow(int row);
    // Deletes line first (the lines up to last+1 move up) and recalculates.
    void ShiftGridRows(int first, int last, int lastCol);
    bool RowHasProduct(int row) const;
    const GridMap& Map() const { return map_; }
    // The unit and the packing of a name typed into their lists; 0 for none.
    long UnitIdByName(const QString& text);
    long PackIdByName(const QString& text);

protected:
    // The line of a product: what each layout fills (cellText into
    // (row, col); the product's code into column 1 when withCode).
    virtual void FillProductLine(int row, int col, long prdId, const QString& cellText, bool withCode) = 0;
    // Which keys charge box i drops now: 0 none, 1 all but Enter, 2 all.
    virtual int ChargeRefusal(int i) const = 0;
    // The duty rate put on line row (its duty and what follows it).
    virtual void ApplyDutyRate(int row, const QString& rate) = 0;

    QString text(int row, int col) const { return grid_.TextMatrix(row, col); }
    double num(int row, int col) const { return Val(grid_.TextMatrix(row, col)); }
    void set(int row, int col, const QString& t) { grid_.SetTextMatrix(row, col, t); }
    void setAmt(int row, int col, double v);
    sales::CalcFrame frame() { return sales::CalcFrame(boxes_, source_); }
    // GetPrdTax of line 1's product as a rate at the bill date.
    double billRate(double amount, int taxId);
    // GetPrdTax of a line's own product as a rate.
    double lineRate(int row, double amount, int taxId);
    // The party's sales rate (kind 2) at the bill date.
    double partyRate(long prdId);
    // What every product's line takes first: cellText into (r, c), the
    // product, its code (withCode), its first unit, quantity 1 and the
    // party's rate.
    void fillProductHead(int r, int c, long prdId, const QString& cellText, bool withCode);
    // The bill's rates from line 1's product once the duty is on the line:
    // education cess, TOT, the tax of taxRateBox (none when empty) and the
    // surcharge on the amount in surchargeBase, each kept, with the bill
    // calculated between them.
    void billRatesAfterDuty(const QString& taxRateBox, int taxId, const QString& surchargeBase);
    // txtDutyRate written by a procedure: its change rule runs when the text changes.
    void setDutyRateText(const QString& t);
    // The product of a typed code (0 after "There is no product with this code!").
    long productByCode(const QString& code);
    void addEntryRowIfNeeded();

    sales::GridCells& grid_;
    sales::BoxTexts& boxes_;
    GridMap map_;
    std::vector<ChargeBox> charges_;
    std::vector<double> kept_;
    QString source_;
    db::Connection* cnMst_ = nullptr;
    PartyRates rates_;
    int newId_ = 0;
};

// The footer charges into the bill's header, each box's figure read by
// num (a box's name to its figure): the charges both layouts name alike,
// then the full layout's "Add Other" (kept as the surcharge) and "Less
// Other", or the second layout's surcharge, "Less Other", octroi and
// "Add Other 2".
void PutFooterCharges(sales::SaleHeader& h, const std::function<double(const QString&)>& num, bool full);

// The bill's lines as the grid holds them, for the purchase save: the
// full layout's columns (fgEX) when full, else the second layout's (fgDCL).
std::vector<sales::SaleLine> GridLines(const sales::GridCells& grid, const GridMap& map, bool full);

} // namespace purchase
