// The quotation print dialog driven as a person drives it: its options,
// the text layouts on the printer (6 x 6 as it opens, 8 x 6, the hidden
// standard mode), the template with the document's terms in its subreport
// for the screen and a file whatever the print mode says, and its messages.
#include "BillingFixture.h"
#include "billing/RptQuotBill.h"
#include "common/QAUtil01Extra.h"
#include "platform/ui/Kit.h"
#include "support/TextOutput.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Fixture for the quotation print dialog. It builds quotation "QT/" 5 (document 77) for Ravi
// Traders with two lines, zero margins for document 77, and hands that document and bill to the
// dialog. Most tests send output to the screen, printer or file and then inspect the captured
// spool calls or report outputs.
class QuotPrint : public BillingTest {
protected:
    long quote = 0;

    // The screen output opens previews as top-level windows, and these are deleted here. QPointer
    // drops any widget already deleted along with another one, so nothing is deleted twice.
    void TearDown() override
    {
        // Previews the screen output opened.
        std::vector<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) open.emplace_back(w);
        for (auto& w : open)
            if (w) delete w.data();
        BillingTest::TearDown();
    }

    void SetUp() override
    {
        BillingTest::SetUp();
        product(1, QStringLiteral("Steel Bracket"), QStringLiteral("SB1"));
        product(2, QStringLiteral("Hex Bolt M8"), QStringLiteral("HB8"), 2);
        // Net amount: 10 × 60 + 20 × 20 = 1000, less the discount of 50, plus the sales tax of 95,
        // gives 1045.00, which the PDF must show.
        quote = bill(77, "QT/", 5, QDate::currentDate(), kRavi, 0, QStringLiteral("DiscVal = 50, STaxVal = 95"));
        line(quote, 1, 1, 10, 60);
        line(quote, 2, 2, 20, 20, 0, 2);
        margins(77, 0, 0);
        handOver(77, quote);
    }

    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // The company's window-mode format of quotations, as the default print formats give it.
    static void seedFormats()
    {
        // Writes the default print formats into the system and company settings. These include the
        // window-mode format for quotations that the window mode and the template need.
        ASSERT_TRUE(SeedDefaultSettings(1, 1, *Ctx().cnSysDb, *Ctx().cnCompSet));
    }
};

} // namespace

TEST_F(QuotPrint, OpensWithSixBySixAndTheScreen)
{
    RptQuotBill dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Quotation Report");
    // Sizes are given in twips and turned into pixels by kit::Tw.
    EXPECT_EQ(dlg.size(), QSize(kit::Tw(5220), kit::Tw(2655)));
    EXPECT_EQ(dlg.frPrMode->title(), "Print Mode");
    EXPECT_EQ(dlg.Frame2->title(), "Out Put");
    const std::vector<std::pair<QAbstractButton*, const char*>> captions = {
        {dlg.OptText66, "Text Mode (6 X 6)"}, {dlg.OptText86, "Text Mode (8 X 6)"}, {dlg.optWinMode, "Window Mode"},
        {dlg.optTextMode, "Text Mode (Stanard)"}, {dlg.optScreen, "&Screen"}, {dlg.optPrinter, "&Printer"},
        {dlg.optFile, "&File"}, {dlg.cmdOk, "&Ok"}, {dlg.cmdClose, "&Close"}};
    for (auto [b, caption] : captions) EXPECT_EQ(b->text(), caption);
    EXPECT_TRUE(dlg.OptText66->isChecked() && dlg.optScreen->isChecked());
    // The standard text mode exists but is hidden, and the test below still selects it in code.
    EXPECT_FALSE(dlg.optTextMode->isVisible());
    EXPECT_FALSE(dlg.Text1->isVisible());
    // The mode can be changed only while the printer is chosen.
    EXPECT_FALSE(dlg.frPrMode->isEnabled());
    EXPECT_TRUE(dlg.txtFileName->isEnabled());
    click(dlg.optPrinter);
    EXPECT_TRUE(dlg.frPrMode->isEnabled());
    EXPECT_FALSE(dlg.txtFileName->isEnabled());
    click(dlg.OptText86);
    click(dlg.optFile);
    EXPECT_FALSE(dlg.frPrMode->isEnabled());
    EXPECT_TRUE(dlg.txtFileName->isEnabled());
    // Changing to File disables the mode frame but keeps the chosen 8 × 6 mode.
    EXPECT_TRUE(dlg.OptText86->isChecked());
    click(dlg.optScreen);
    EXPECT_FALSE(dlg.frPrMode->isEnabled() || dlg.txtFileName->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(QuotPrint, ThePrinterPrintsTheChosenTextLayoutWithoutATemplate)
{
    RptQuotBill dlg;
    dlg.show();
    click(dlg.optPrinter);
    // The standard layout knows no quotation: a sales invoice for it.
    const long invoice = bill(7, "SI/", 2, QDate::currentDate(), kRavi);
    line(invoice, 1, 1, 1, 60);
    struct Case {
        QRadioButton* mode;
        int docId;
        long id;
        const char* file;
        const char* shows;
    };
    // Each case hands the dialog a document and bill, picks a mode and presses Ok. One spool call
    // must carry the named text file with the case's marker text. No report output is made, and
    // the dialog stays open for the next case.
    for (const Case& c : {Case{dlg.OptText66, 77, quote, "Bill6X6.txt", "QUOTATION"}, Case{dlg.OptText86, 77, quote, "Bill8X6.txt", "Unit"},
                          Case{dlg.optTextMode, 7, invoice, "pur.txt", "SALES INVOICE"}}) {
        SCOPED_TRACE(c.file);
        handOver(c.docId, c.id);
        c.mode->setChecked(true);
        lpCalls.clear();
        click(dlg.cmdOk);
        ASSERT_EQ(lpCalls.size(), 1u);
        EXPECT_TRUE(lpCalls[0].args.last().endsWith(QString::fromLatin1(c.file)));
        EXPECT_TRUE(lpCalls[0].fileBytes.contains(c.shows));
        EXPECT_TRUE(outputs.empty());
        EXPECT_TRUE(dlg.isVisible());
    }
    // The printer in window mode needs the company's format.
    handOver(77, quote);
    dlg.optWinMode->setChecked(true);
    boxes.Clear();
    click(dlg.cmdOk);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Printing format for this has not been set.\r\n\r\n"
                                  "Go to menu 'Utilities\\Document print format setting', set the format and proceed.");
    EXPECT_EQ(boxes.Last()->title, "Validation Message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_TRUE(outputs.empty());

    seedFormats();
    click(dlg.cmdOk);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].destination, report::ToPrinter);
}

TEST_F(QuotPrint, AFileTakesTheTemplateWithTheTermsWhateverTheMode)
{
    seedFormats();
    mst().Execute(QStringLiteral("INSERT INTO TermMst (TermId, TermName) VALUES (1, 'Delivery within 7 days'), (2, 'Prices ex-works'), "
                                 "(3, 'Not on this quote')"));
    const long other = bill(77, "QT/", 6, QDate::currentDate(), kMohan);
    // Quote 5 has terms 2 and then 1. Term 3 belongs to the other quote and must not appear.
    trn().Execute(QStringLiteral("INSERT INTO SPTerm (SPId, TermId, TermVal) VALUES (?, 2, ''), (?, 1, ''), (?, 3, '')"), {quote, quote, other});

    RptQuotBill dlg;
    dlg.show();
    // The 8 x 6 mode chosen for the printer is ignored by a file.
    click(dlg.optPrinter);
    click(dlg.OptText86);
    click(dlg.optFile);
    // With the box emptied, Ok gives the file-name message. The stream prints every message text
    // if the count is wrong.
    dlg.txtFileName->clear();
    boxes.Clear();
    click(dlg.cmdOk);
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(boxes.Last()->text, "Please enter correct file name.");
    EXPECT_TRUE(outputs.empty());

    dlg.txtFileName->setText(QStringLiteral("quote.pdf"));
    click(dlg.cmdOk);
    EXPECT_TRUE(lpCalls.empty());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].destination, report::ToFile);
    const QString text = PdfText(outputs[0].filePath);
    EXPECT_TRUE(text.contains(QStringLiteral("Ram's Traders"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("QUOTATION To: Ravi Traders No.: QT/ 5")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 Hex Bolt M8 20.00 Kg 20.00 400.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Net Amount 1045.00")));
    // The terms are numbered in the order of the quote's SPTerm rows (term 2 first), not by
    // TermId.
    EXPECT_TRUE(text.contains(QStringLiteral("Terms and Conditions 1. Prices ex-works 2. Delivery within 7 days")));
    EXPECT_FALSE(text.contains(QStringLiteral("Not on this quote")));

    // The screen ignores the mode as well.
    click(dlg.optScreen);
    click(dlg.cmdOk);
    EXPECT_TRUE(lpCalls.empty());
    ASSERT_EQ(outputs.size(), 2u);
    // The screen output is appended as a second report, again with no spool call.
    EXPECT_EQ(outputs[1].destination, report::ToWindow);
}
