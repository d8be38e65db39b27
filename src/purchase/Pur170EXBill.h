#pragma once
// The full purchase layout (frmPur170EX) without widgets: CalcBillTotals
// over the line grid and the eighteen charge boxes, the line chain of each
// line (discount, packing, assessable value, duty, the two cesses, tax,
// amount), the column procedures, a product by code or name with the
// bill's rates from line 1's product, the VAT/CST choice and the TDS
// amounts.
//
// A line's amount is always A + E + C + H + T: a quantity, a rate, a
// product or a duty rate runs the whole chain of the line, whatever the
// order of typing. "Less Other" is deducted from the net. A percentage
// derived from a value whose base is 0 keeps its old value.
#include "purchase/PurchaseBill.h"

namespace purchase {

// The line tax kinds of cmbPrdTax (text, item data).
struct TaxKind {
    const char* text;
    int id;
};
inline constexpr TaxKind kLineTaxKinds[] = {{"VAT", 1}, {"CST", 2}, {"LST", 3}, {"RST", 4}, {"URD", 11}, {"S.T.", 10}};
// The line tax kind's text of an id; "" for none.
QString LineTaxText(long id);

class Pur170EXBill : public PurchaseBill {
public:
    Pur170EXBill(sales::GridCells& grid, sales::BoxTexts& boxes);

    int intTaxMode = 0;   // 2: the bill's VAT is the total of the lines' tax values
    bool vat = true;      // optSTax chosen (else optCST)

    void CalcBillTotals() override;
    bool ChkGridCol(int row, int col, const QString& text) override;

    // The line chain of a line from step `from` (1 discount .. 8 amount).
    void LineChain(int row, int from);
    // "&VAT" (true) or "C.S.&T." chosen.
    void TaxChosen(bool chooseVat);
    // The TDS block: the bill type left (its item data, -1 none) and a
    // rate box left (1 TDS, 2 its surcharge, 3 education cess, 4 higher
    // education cess).
    void BillTypeValidated(long itemData);
    void TdsRateValidated(int pair);

    // Older forms of the duty columns that nothing calls.
    bool PutGridDutyRate(int row, const QString& text);
    bool PutGridDutyVal(int row, const QString& text);

    // The column procedures.
    bool GridQty(int row, const QString& text);
    bool GridRate(int row, const QString& text);
    bool GridTaxVal(int row, const QString& text);

protected:
    void FillProductLine(int row, int col, long prdId, const QString& cellText, bool withCode) override;
    int ChargeRefusal(int i) const override;
    void ApplyDutyRate(int row, const QString& rate) override;

private:
    // A value column: v written, its percentage derived, the chain on.
    bool valueColumn(int row, int col, int rateCol, double base, const QString& t, int from);
    bool rateColumn(int row, int col, const QString& t, int from, bool negative);
    void tdsAmount(int pair);
};

} // namespace purchase
