// The surcharge of a bill with C.S.T. chosen is on its C.S.T. (the "Add
// Other" amount), in both sales invoices' calculation: worked out in full,
// and from each box a person types.
#include "common/Amounts.h"
#include "sales/Sales165Bill.h"
#include "support/Fixture.h"

#include <functional>

using namespace sales;

namespace {

// Builds a one-line bill in either layout and runs a full calculation once, so each case starts
// from worked figures.
struct CstBill {
    explicit CstBill(BillKind kind)
        : cells(kind == BillKind::Excise161 ? int{fg161::kCols} : int{fg165::kCols}), b(cells, boxes, kind)
    {
        b.ClearCalcState();
        const bool excise = kind == BillKind::Excise161;
        // One line of 1,000.00 without duty, C.S.T. 4 %, surcharge 10 %.
        cells.SetTextMatrix(1, fg165::kSr, QStringLiteral("1"));
        cells.SetTextMatrix(1, excise ? int{fg161::kPrdId} : int{fg165::kPrdId}, QStringLiteral("1"));
        cells.SetTextMatrix(1, excise ? int{fg161::kAmount} : int{fg165::kAmount}, QStringLiteral("1000.00"));
        // Only the 165 layout gets an assessable value.
        if (!excise) cells.SetTextMatrix(1, fg165::kAssVal, QStringLiteral("1000.00"));
        cells.SetRows(3);
        // VAT is off, so C.S.T. is the only tax on the goods.
        b.vat = false;
        boxes.SetText(QStringLiteral("txtDutyRate"), QStringLiteral("0"));
        boxes.SetText(QStringLiteral("TxtSTaxRate"), QStringLiteral("0"));
        boxes.SetText(QStringLiteral("TxtAORate"), QStringLiteral("4"));
        boxes.SetText(QStringLiteral("txtSurRate"), QStringLiteral("10"));
        // -1 means no box was typed, so every figure is worked out.
        calc(-1);
    }
    void calc(int code)
    {
        // Tells CalcBillTotals which box a person typed, so the other figures are derived from
        // that box's value.
        b.intEditedFld = code;
        b.CalcBillTotals();
    }
    void typed(int code, const char* t)
    {
        boxes.SetText(ChargeBox(code), QString::fromLatin1(t));
        calc(code);
    }
    QString operator[](const char* box) const { return boxes.Text(QString::fromLatin1(box)); }

    TextCells cells;
    TextBoxes boxes;
    Sales165Bill b;
    msgbox::Script script;
};

} // namespace

TEST(CstSurcharge, TheSurchargeIsOnTheAddOtherAmount)
{
    struct Case {
        const char* name;
        std::function<void(CstBill&)> run;
        std::vector<std::pair<const char*, const char*>> want;
    };
    // Worked figures: 4 % of 1000 is 40.00 and 10 % of that is 4.00, giving a net of 1044. A
    // surcharge rate of 12.5 % gives 5.00. A C.S.T. rate of 5 gives 50.00 and a surcharge of 5.00.
    // A typed surcharge of 6 gives 6 / 40 = 15 %.
    const Case cases[] = {
        {"worked out in full: C.S.T. 40.00, surcharge 10 % of it", [](CstBill&) {},
         {{"TxtAOVal", "40.00"}, {"TxtSTaxVal", "0.00"}, {"txtSurVal", "4.00"}, {"LblNet", "1044.00"}}},
        {"a surcharge rate typed", [](CstBill& x) { x.typed(kSurRate, "12.5"); }, {{"txtSurVal", "5.00"}, {"LblNet", "1045.00"}}},
        {"a C.S.T. rate typed takes the surcharge along", [](CstBill& x) { x.typed(kAORate, "5"); },
         {{"TxtAOVal", "50.00"}, {"txtSurVal", "5.00"}, {"LblNet", "1055.00"}}},
        {"a surcharge amount typed gives its rate on the C.S.T.", [](CstBill& x) { x.typed(kSurVal, "6"); },
         {{"txtSurRate", "15.00"}, {"LblNet", "1046.00"}}},
    };
    // Every case runs in both layouts on a freshly built bill.
    for (BillKind kind : {BillKind::Full165, BillKind::Excise161})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind == BillKind::Excise161 ? "161: " : "165: ") + c.name);
            CstBill x(kind);
            c.run(x);
            for (const auto& [box, value] : c.want) EXPECT_EQ(x[box].toStdString(), value) << box;
            // No case shows any message.
            EXPECT_TRUE(x.script.Shown().empty());
        }
}
