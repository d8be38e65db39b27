// The bill print dialog driven as a person drives it from a bill window:
// its options, the bill, annexure and summary bill read back from their
// PDFs (the words of the net against those of the gross, the copy heading,
// a company name with an apostrophe), a purchase bill, the printer, and the
// file name message.
#include "BillingFixture.h"
#include "billing/RptWIPSales.h"
#include "platform/ui/Kit.h"
#include "support/TextOutput.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class BillPrint : public BillingTest {
protected:
    long sale = 0, purchase = 0;

    void SetUp() override
    {
        BillingTest::SetUp();
        product(1, QStringLiteral("Steel Bracket"), QStringLiteral("SB1"));
        product(2, QStringLiteral("Hex Bolt M8"), QStringLiteral("HB8"), 2);
        // Gross 1000, VAT 180: net 1180.
        sale = bill(165, "INV/", 14, QDate::currentDate(), kRavi, kMohan, QStringLiteral("STaxVal = 180"));
        line(sale, 1, 1, 10, 60);
        line(sale, 2, 2, 20, 20, 0, 2);
        // A purchase of the full layout (its bill type opens Ext1): line
        // totals with duty and tax, less a discount on the bill.
        purchase = bill(170, "PB/", 3, QDate::currentDate(), kSupplier, 0, QStringLiteral("LessOthVal = 50, RoundUp = 0.2, Ext1 = '2'"));
        trn().Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate, Disc1Val, EDVal, STax1Val, UnitId) "
                                     "VALUES (?, 1, 1, 5, 100, 0, 80, 49.8, 1)"),
                      {purchase});
    }

    // On the indicator: an option takes clicks on its indicator and text only.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // One print to a PDF file; its text, blanks simplified.
    QString toPdf(RptWIPSales& dlg, const QString& name)
    {
        click(dlg.optFile);
        dlg.txtFileName->setText(name);
        outputs.clear();
        click(dlg.cmdOk);
        EXPECT_EQ(outputs.size(), 1u);
        if (outputs.empty()) return {};
        EXPECT_EQ(outputs[0].destination, report::ToFile);
        return PdfText(outputs[0].filePath);
    }
};

} // namespace

TEST_F(BillPrint, OpensWithTheBillTheOriginalAndTheScreen)
{
    RptWIPSales dlg({165, sale, QStringLiteral("Rupees One Thousand One Hundred Eighty"), 1180, 1000});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Report View");
    EXPECT_EQ(dlg.size(), QSize(kit::Tw(5130), kit::Tw(3555)));
    // The hand-over values of the bill window.
    EXPECT_EQ(Ctx().intRptDocId, 165);
    EXPECT_EQ(Ctx().lngPrnTrnId, sale);
    EXPECT_EQ(Ctx().strAmtWords, "Rupees One Thousand One Hundred Eighty");

    const std::vector<std::pair<QAbstractButton*, const char*>> captions = {
        {dlg.optBill, "Print &Bill"}, {dlg.optAnnex, "Print &Annexture"}, {dlg.optSumBill, "Print Summary &Bill"},
        {dlg.optRptType[0], "Original"}, {dlg.optRptType[1], "Duplicate for Transport"}, {dlg.optRptType[2], "Triplicate for Accessee"},
        {dlg.optRptType[3], "Extra Copy"}, {dlg.optScreen, "&Screen"}, {dlg.optPrinter, "&Printer"}, {dlg.optFile, "&File"},
        {dlg.cmdOk, "&Ok"}, {dlg.cmdClose, "&Close"}};
    for (auto [b, caption] : captions) EXPECT_EQ(b->text(), caption);
    EXPECT_EQ(dlg.frType->title(), "Report for");
    EXPECT_EQ(dlg.frDest->title(), "Destination");
    EXPECT_TRUE(dlg.optBill->isChecked() && dlg.optRptType[0]->isChecked() && dlg.optScreen->isChecked());
    EXPECT_FALSE(dlg.frPrMode->isVisible());
    EXPECT_TRUE(dlg.optTextMode->isChecked());
    EXPECT_EQ(kit::Find<QRadioButton>(&dlg, QStringLiteral("optRptType"), 2), dlg.optRptType[2]);

    // Only File takes a file name; the print mode stays hidden either way.
    EXPECT_FALSE(dlg.txtFileName->isEnabled());
    click(dlg.optFile);
    EXPECT_TRUE(dlg.txtFileName->isEnabled());
    click(dlg.optPrinter);
    EXPECT_FALSE(dlg.txtFileName->isEnabled());
    EXPECT_TRUE(dlg.frPrMode->isEnabled());
    EXPECT_FALSE(dlg.frPrMode->isVisible());

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(BillPrint, BillAnnexureAndSummaryCarryTheirWordsAndTheCopyHeading)
{
    RptWIPSales dlg({165, sale, QString(), 1180, 1000});
    dlg.show();

    // The bill: the net in words, spelt again from the window's net amount.
    QString text = toPdf(dlg, QStringLiteral("bill.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Ram's Traders"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TAX INVOICE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Original")));
    EXPECT_TRUE(text.contains(QStringLiteral("Buyer: Ravi Traders")));
    EXPECT_TRUE(text.contains(QStringLiteral("Consignee: Mohan & Co")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 Hex Bolt M8 20.00 Kg 20.00 400.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Net Amount 1180.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rupees One Thousand One Hundred Eighty only")));
    EXPECT_EQ(Ctx().strAmtWords, "Rupees One Thousand One Hundred Eighty");

    // Printed again without closing: the annexure, Extra Copy, the gross in words.
    click(dlg.optAnnex);
    click(dlg.optRptType[3]);
    text = toPdf(dlg, QStringLiteral("annex.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("ANNEXURE TO TAX INVOICE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Extra Copy")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gross Amount 1000.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rupees One Thousand only")));
    EXPECT_FALSE(text.contains(QStringLiteral("Eighty")));

    // The summary bill: one line for the goods, the net in words.
    click(dlg.optSumBill);
    text = toPdf(dlg, QStringLiteral("summary.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Goods as per annexure (2 items) 30.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hex Bolt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rupees One Thousand One Hundred Eighty only")));
    EXPECT_TRUE(text.contains(QStringLiteral("Extra Copy")));
}

TEST_F(BillPrint, APurchaseBillPrintsThroughTheSameTemplates)
{
    // Lines 500 + 80 + 49.80 = 629.80; less 50, round-off 0.20: net 580.
    RptWIPSales dlg({170, purchase, QString(), 580, 629.8});
    dlg.show();
    const QString text = toPdf(dlg, QStringLiteral("purchase.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE INVOICE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Supplier: Shree Steel Suppliers")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gross Amount 629.80")));
    EXPECT_TRUE(text.contains(QStringLiteral("Less Other 50.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Net Amount 580.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rupees Five Hundred Eighty only")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 Steel Bracket 5.00 Nos 100.00 629.80")));
}

TEST_F(BillPrint, ThePrinterPrintsTheTemplateAndAFileNeedsAName)
{
    RptWIPSales dlg({165, sale, QString(), 1180, 1000});
    dlg.show();
    click(dlg.optPrinter);
    click(dlg.cmdOk);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].destination, report::ToPrinter);
    EXPECT_EQ(outputs[0].pages, 1);
    EXPECT_TRUE(lpCalls.empty());

    outputs.clear();
    click(dlg.optFile);
    dlg.txtFileName->setText(QStringLiteral("  "));
    boxes.Clear();
    click(dlg.cmdOk);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Please enter correct file name.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(dlg.isVisible());
}
