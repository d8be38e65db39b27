// The bill print on the month the program's saves wrote (support/TradeMonth.h):
// sales bills 165 and 161, purchase bills of both layouts.
#include "billing/RptWIPSales.h"
#include "purchase/PurchaseSave.h"
#include "platform/ui/Kit.h"
#include "support/PrintWatch.h"
#include "support/TextOutput.h"
#include "support/TradeMonth.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct MonthBillPrint : TradeMonthFixture<VoucherTest>, PrintWatch {
    void SetUp() override
    {
        TradeMonthFixture::SetUp();
        SetSampleCompany();
        Ctx().strLocFldr = folder();
    }
    int printed = 0;
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    QString print(int docId, long sp, double net, double gross, QRadioButton* RptWIPSales::*option = &RptWIPSales::optBill)
    {
        RptWIPSales dlg({docId, sp, QString(), net, gross});
        dlg.show();
        click(dlg.*option);
        click(dlg.optFile);
        dlg.txtFileName->setText(QStringLiteral("bill%1.pdf").arg(++printed));
        outputs.clear();
        click(dlg.cmdOk);
        EXPECT_EQ(outputs.size(), 1u);
        return outputs.empty() ? QString() : PdfText(outputs[0].filePath).simplified();
    }
};

// Each bill of the month printed lists the charges its window charged, and
// they add up to its net.
TEST_F(MonthBillPrint, EachBillAddsUpToItsNet)
{
    auto expectIn = [](const QString& text, const QStringList& parts, const QStringList& not_ = {}) {
        for (const QString& p : parts) EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : not_) EXPECT_FALSE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
    };
    // S/1: 6,000.00 + duty 600.00 + cess 12.00 + VAT 826.50 + 0.50 = 7,439.00.
    expectIn(print(165, month.s1, 7439, 6000), {"TAX INVOICE", "1 Soap 120.00 Nos 50.00 6000.00", "Gross Amount 6000.00",
                                                 "Excise Duty 600.00", "Education Cess 12.00", "VAT 826.50", "Round Off 0.50",
                                                 "Net Amount 7439.00"});
    // S/2: 2,000.00 + 100.00 + 2.00 + C.S.T. 84.08 - 0.08 = 2,186.00.
    expectIn(print(165, month.s2, 2186, 2000), {"2 Oil 5.00 Kg 200.00 1000.00", "Gross Amount 2000.00", "C.S.T. 84.08",
                                                 "Round Off -0.08", "Net Amount 2186.00"});
    // B/1 (161): 1,000.00 + 100.00 + 2.00 + VAT 137.75 + 0.25 = 1,240.00.
    expectIn(print(161, month.b1, 1240, 1000), {"Gross Amount 1000.00", "VAT 137.75", "Net Amount 1240.00"});
    // P/1, the full layout: its line carries its duty, cesses and VAT
    // (8,000 + 800 + 16 + 8 + 352.96 = 9,176.96), so the bill adds only the
    // round-off: 9,177.00.
    expectIn(print(170, month.p1, 9177, 8000), {"PURCHASE INVOICE", "1 Soap 200.00 Nos 40.00 9176.96", "Gross Amount 9176.96",
                                                 "Round Off 0.04", "Net Amount 9177.00", "Rupees Nine Thousand One Hundred Seventy-Seven only"},
             {"Excise Duty", "Education Cess", "VAT"});
    // P/2, the second layout: goods 9,000.00 + duty 720.00 + cess 14.40 +
    // VAT 389.38 + 0.22 = 10,124.00.
    expectIn(print(170, month.p2, 10124, 9000), {"1 Oil 50.00 Kg 180.00 9000.00", "Gross Amount 9000.00", "Excise Duty 720.00",
                                                  "Education Cess 14.40", "VAT 389.38", "Round Off 0.22", "Net Amount 10124.00",
                                                  "Rupees Ten Thousand One Hundred Twenty-Four only"});
    // The summary bill and the annexure of P/2 alike.
    expectIn(print(170, month.p2, 10124, 9000, &RptWIPSales::optSumBill),
             {"Goods as per annexure (1 items) 50.00", "Gross Amount 9000.00", "Excise Duty 720.00", "Net Amount 10124.00"});
    expectIn(print(170, month.p2, 10124, 9000, &RptWIPSales::optAnnex), {"1 Oil 50.00 Kg 180.00 9000.00", "Gross Amount 9000.00"});

    // P/3, second layout, 28 May, bill M-103, with Less Other and Add Other:
    // Oil 10 x 180 = 1,800.00; duty 8 % 144.00; cess 2 % 2.88; Less Other
    // 1 % of the goods 18.00; SubTotal II 1,928.88; VAT 4 % 77.16
    // (77.1552); Add Other 1 1 % of SubTotal II 19.29 (19.2888). Net
    // 2,025.33 -> 2,025 (round -0.33).
    sales::SaleDoc d;
    d.DocId = 170;
    sales::SaleHeader& h = d.hdr;
    h.DocPref = QStringLiteral("P/");
    h.DocNo = 3;
    h.DocDate = h.BillDate = d.DueDate = TradeMonth::On(5, 28);
    h.Act1Id = 42;
    h.BillNo = QStringLiteral("M-103");
    sales::SaleLine l;
    l.SrNo = 1;
    l.PrdId = InvoiceData::kOil;
    l.UnitId = 2;
    l.Qty = 10;
    l.Rate = 180;
    l.Amount = 1800;
    l.ExRate = 8;
    l.Duty = 144;
    l.PrdExt3 = QStringLiteral("0");
    d.lines.push_back(l);
    h.ExcRate = 8;
    h.ExcVal = 144;
    h.ETRate = 2;
    h.ETVal = 2.88;
    h.LessOthRate = 1;
    h.LessOthVal = 18;
    h.STaxRate = 4;
    h.STaxVal = 77.16;
    h.AddOthRate = 1;
    h.AddOthVal = 19.29;
    d.Net = 2025;
    h.RoundUp = -0.33;
    const sales::SaleSaveOutcome o = purchase::SavePurchase(sales::SharedTradeConnections(), d, purchase::Layout::Second);
    ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
    expectIn(print(170, o.spId, 2025, 1800), {"Gross Amount 1800.00", "Excise Duty 144.00", "Education Cess 2.88", "Less Other 18.00",
                                               "VAT 77.16", "Add Other 1 19.29", "Round Off -0.33", "Net Amount 2025.00"});
}

} // namespace
