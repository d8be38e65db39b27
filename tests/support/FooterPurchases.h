#pragma once
// Two purchase bills of May beside the month of support/TradeMonth.h,
// typed into their layouts' own calculation and saved by the purchase save,
// each with every charge of its footer: P/7 in the full layout, P/8 in the
// second. Their figures are worked in the tests that use them.
#include "support/TradeMonth.h"

struct FooterPurchases {
    // P/7, full layout, 20 May, the company's tax mode 0 (the footer's VAT
    // worked on SubTotal II, out of view): Soap 120 at 40 with discount
    // 2 %, packing 1 %, duty 10 % (Soap's), cess 2 %, H.E. cess 1 %, VAT
    // 4 %; Oil 15.5 at 180 with duty 5 %, cess 2 %, VAT 5 %; "Add Other"
    // 1.5 %, "Less Other" 0.5 %, transit insurance 150. Soap brings VAT
    // 12.5 %, surcharge 5 %, TOT 1 % and cess 2 % into the footer's hidden
    // boxes.
    static long Full()
    {
        using namespace purchase::fgEX;
        db::Connection& set = *Ctx().cnCompSet;
        const QString mode = set.Query(QStringLiteral("SELECT Ext1 FROM FormDef WHERE FormName = 'frmPur170EX'")).Field(0).toString();
        set.Execute(QStringLiteral("UPDATE FormDef SET Ext1 = ? WHERE FormName = 'frmPur170EX'"), {mode.left(3) + '0' + mode.mid(4)});
        PurchaseWindowBill w(purchase::Layout::Full, 42, TradeMonth::On(5, 20));
        set.Execute(QStringLiteral("UPDATE FormDef SET Ext1 = ? WHERE FormName = 'frmPur170EX'"), {mode});
        const int soap = w.Line(QStringLiteral("S1"), 120);
        w.Cell(soap, kDiscRate, QStringLiteral("2"));
        w.Cell(soap, kPackRate, QStringLiteral("1"));
        const int oil = w.Line(QStringLiteral("O1"), 15.5, 180);
        w.Cell(oil, kExRate, QStringLiteral("5"));
        for (int r : {soap, oil}) {
            w.Cell(r, kECessRate, QStringLiteral("2"));
            w.TaxKind(r, 1);
        }
        w.Cell(soap, kHECessRate, QStringLiteral("1"));
        w.Cell(soap, kTaxRate, QStringLiteral("4"));
        w.Cell(oil, kTaxRate, QStringLiteral("5"));
        w.Charge(QStringLiteral("txtAddOthRate"), QStringLiteral("1.5"));
        w.Charge(QStringLiteral("txtLessOthRate"), QStringLiteral("0.5"));
        w.TransIns(QStringLiteral("150"));
        const sales::SaleSaveOutcome o = w.Save(QStringLiteral("P/"), 7, QStringLiteral("M-107"));
        EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved);
        return o.spId;
    }
    // P/8, second layout, 22 May: Oil 40 at 175 with discount 3 % and its
    // line's tax 4 %; Soap 25 at 42 with its line's tax (Soap's VAT 12.5 %);
    // the bill's duty 8 %, cess 2 %, discount 2 %, packing 1 %, "Less Other"
    // 0.5 %, VAT 4 %, surcharge 5 %, TOT 1 %, "Add Other 1" 0.5 %, octroi
    // 0.25 %, "Add Other 2" 0.2 %.
    static long Second()
    {
        using namespace purchase::fgDCL;
        namespace box = purchase::box;
        PurchaseWindowBill w(purchase::Layout::Second, 42, TradeMonth::On(5, 22));
        const int oil = w.Line(QStringLiteral("O1"), 40, 175);
        w.Cell(oil, kDiscRate, QStringLiteral("3"));
        w.Cell(oil, kTaxRate, QStringLiteral("4"));
        w.Line(QStringLiteral("S1"), 25, 42);
        w.DutyRate(QStringLiteral("8"));
        for (auto [b, rate] : {std::pair{box::ETRate, "2"}, {box::DiscRate, "2"}, {box::PackRate, "1"}, {QStringLiteral("TxtLORate"), "0.5"},
                               {box::STaxRate, "4"}, {box::SurRate, "5"}, {box::TOTRate, "1"}, {box::AORate, "0.5"},
                               {QStringLiteral("TxtOctrRate"), "0.25"}, {QStringLiteral("TxtAdd2Rate"), "0.2"}})
            w.Charge(b, QString::fromLatin1(rate));
        const sales::SaleSaveOutcome o = w.Save(QStringLiteral("P/"), 8, QStringLiteral("M-108"));
        EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved);
        return o.spId;
    }
};
