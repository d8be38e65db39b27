#pragma once
// The second purchase layout (frmPur170DCL) without widgets: duty and
// education cess on the whole bill, the discount on the gross, octroi,
// surcharge, TOT and two "Add Other" charges; the line chain M, D, E, S, T,
// N in which the line's duty is shown but not part of its total; the
// column procedures, a product by code or name, the bill's tax kind
// (CboTax) and a line's tax kind (CboTaxType).
//
// The charge boxes share codes by group: packing and the discount on the
// gross (6 rate, 7 value), octroi and "Add Other 1" (10, 11); a shared
// code recomputes every box of its group in the direction typed.
#include "purchase/PurchaseBill.h"

namespace purchase {

// The tax kinds of CboTax and CboTaxType (text, item data) and the
// product tax id the bill's kind looks up.
struct BillTaxKind {
    const char* text;
    int id;
    int prdTaxId;
};
inline constexpr BillTaxKind kBillTaxKinds[] = {{"VAT", 1, 1}, {"CST", 2, 3}, {"LST", 3, 2}, {"RST", 4, 4}};

class Pur170DCLBill : public PurchaseBill {
public:
    Pur170DCLBill(sales::GridCells& grid, sales::BoxTexts& boxes);

    long taxKind = 1;   // the item data of CboTax's entry; -1 none

    void CalcBillTotals() override;
    void ClearCalcState() override;
    bool ChkGridCol(int row, int col, const QString& text) override;

    // The line chain from step `from` (1 amount .. 6 total).
    void LineChain(int row, int from);
    // CboTax left with its entry's item data (-1 none).
    void TaxKindChosen(long itemData);
    // A line's tax kind committed in CboTaxType.
    void LineTaxKindEntered(int row, const QString& kind);
    // A saved bill's labels from its stored charges and lines (no
    // calculation): the amount, the gross, the subtotals and the net.
    void ShowTotals();

    // The code column's procedure.
    bool AcceptPrdCode(int row, const QString& text);
    // An older form of the duty value that nothing calls.
    bool PutGridEDVal(int row, const QString& text);

protected:
    void FillProductLine(int row, int col, long prdId, const QString& cellText, bool withCode) override;
    int ChargeRefusal(int i) const override;
    void ApplyDutyRate(int row, const QString& rate) override;

private:
    bool amountIsZero(double v, int row) const;
};

} // namespace purchase
