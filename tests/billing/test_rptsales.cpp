// The excise invoice's bill print dialog driven as a person drives it: its
// options; the text bill "WIPBill.txt" byte for byte against golden files
// (a party with and without an address, CST on the footer when there is no
// sales tax), a bill longer than its body printed whole, and what goes
// wrong (no margins, a deleted bill, a failed send); both templates to PDF
// with the company's name holding an apostrophe; the messages of an empty
// file name and of no template.
//
// ORVELD_WRITE_GOLDEN=1 rewrites the golden files (read every changed line
// before committing it).
#include "BillingFixture.h"
#include "billing/RptSales.h"
#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/ui/Kit.h"
#include "shell/frmPrnFrmt.h"
#include "support/TextOutput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class RptSalesTest : public BillingTest {
public:
    // Public because the case lambdas in the failure test reach it through a fixture reference.
    long sp = 0;

protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        Ctx().strEccNo = QStringLiteral("AAAPR1234CXM001");
        Ctx().strExRegNo = QStringLiteral("REG/77/2025");
        mst().Execute(QStringLiteral("UPDATE ActDet SET MAdd3 = 'Lane 2', EccNo = 'BBBPR9876DXM002' WHERE ActId = ?"), {kRavi});
        mst().Execute(QStringLiteral("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'Box')"));
        mst().Execute(QStringLiteral("INSERT INTO NatRmvMst (NatRmvId, NatOfRmv) VALUES (1, 'Home use')"));
        product(1, QStringLiteral("Steel Bracket"), QStringLiteral("SB1"));
        product(2, QStringLiteral("Hex Bolt M8 Zinc Plated Heavy Duty"), QStringLiteral("HB8-ZINC-HEAVY"));
        mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdSpec = 'IS 2062' WHERE PrdId = 1"));
        // Gross 1000, duty 160, cess 3, sales tax 13 % of 1163 and its surcharge, TOT 1 %.
        sp = excise(kRavi, QStringLiteral("STaxVal = 151.19, SurVal = 15.12, TOTVal = 11.63, RoundUp = 0.06"));
        // With these lines the gross is 10 × 60 + 20 × 20 = 1000. The net is 1163 plus 151.19,
        // 15.12, 11.63 and the 0.06 round-up, which is 1341.00, the figure the template tests look
        // for.
        line(sp, 1, 1, 10, 60);
        line(sp, 2, 2, 20, 20);
        trn().Execute(QStringLiteral("UPDATE SPDet SET PrdExt5 = 'Grey', ArtNo = 4, PackId = 1 WHERE SPId = ?"), {sp});
        // Top margin 2 and bottom 1 for document 161, so a printed bill is 2 blank lines, 68 body
        // lines and 1 blank line.
        margins(161, 2, 1);
    }
    // The extra set is appended after a trailing comma in the column assignments, so it must
    // itself be assignments. All excise bills share the dispatch data above.
    long excise(long party, const QString& set)
    {
        const long id = bill(161, "EX/", 7, QDate(2025, 5, 6), party, 0,
                             QStringLiteral("RemvDate = '2025-05-06', RemvTime = '14:30', IssDate = '2025-05-06', IssTime = '14:00', "
                                            "DcNo = 'DC/3', DcDate = '2025-05-05', PONo = 'PO-88', PODate = '2025-04-30', "
                                            "DispThrough = 'Deccan Roadways Pvt Ltd', VehNo = 'MH12AB1234', FreightType = '1', "
                                            "NatRmvId = 1, ExcRate = 16, ExcVal = 160, ETRate = 2, ETVal = 3, PackChrgVal = 0, ") +
                                 set);
        return id;
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    // Text Mode on the printer: what reached the spooler, as lines.
    QStringList printText(long bill)
    {
        RptSales dlg({161, bill, QString(), 0, 0, 0});
        click(dlg.optPrinter);
        click(dlg.optTextMode);
        lpCalls.clear();
        click(dlg.cmdOk);
        if (lpCalls.size() != 1u) return {};
        QString text = QString::fromLatin1(lpCalls.back().fileBytes);
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Compares the raw bytes of the last spool call with the named file under billing/golden.
    void golden(const char* name) const
    {
        ASSERT_EQ(lpCalls.size(), 1u);
        CheckGolden(QStringLiteral("billing/golden"), QString::fromLatin1(name), QString::fromLatin1(lpCalls.back().fileBytes));
    }
    // Replaces document 161's template row, so exactly one template name is set.
    void format(const QString& name)
    {
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM PrnFrmt WHERE DocId = 161"));
        Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO PrnFrmt (NewId, OldId, DocId, FrmtName) VALUES (1, 1, 161, ?)"), {name});
    }
    // Uses EXPECT rather than ASSERT so the caller gets an empty string, not an aborted helper,
    // when no output was made.
    QString toPdf(RptSales& dlg, const QString& file)
    {
        click(dlg.optFile);
        dlg.txtFileName->setText(file);
        outputs.clear();
        click(dlg.cmdOk);
        EXPECT_EQ(outputs.size(), 1u);
        return outputs.empty() ? QString() : PdfText(outputs[0].filePath);
    }
};

} // namespace

TEST_F(RptSalesTest, OpensOnTheScreenWithThePrintModeOnlyForThePrinter)
{
    RptSales dlg({161, sp, QStringLiteral("Rupees One"), 1341, 1000, 160});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Report View"));
    // Building the dialog already records the document and bill in the shared context.
    EXPECT_EQ(Ctx().intRptDocId, 161);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_TRUE(dlg.optScreen->isChecked());
    EXPECT_TRUE(dlg.optTextMode->isChecked());
    EXPECT_FALSE(dlg.frPrMode->isEnabled());
    EXPECT_FALSE(dlg.txtFileName->isEnabled());
    for (auto [b, caption] : {std::pair<QAbstractButton*, const char*>{dlg.optScreen, "&Screen"}, {dlg.optPrinter, "&Printer"},
                              {dlg.optFile, "&File"}, {dlg.optTextMode, "Text Mode"}, {dlg.optWinMode, "Window Mode"},
                              {dlg.cmdOk, "&Ok"}, {dlg.cmdClose, "&Close"}})
        EXPECT_EQ(b->text(), QString::fromLatin1(caption));
    click(dlg.optPrinter);
    EXPECT_TRUE(dlg.frPrMode->isEnabled());
    EXPECT_FALSE(dlg.txtFileName->isEnabled());
    click(dlg.optFile);
    EXPECT_FALSE(dlg.frPrMode->isEnabled());
    EXPECT_TRUE(dlg.txtFileName->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dlg.txtFileName);
    // The dialog offers no maximize button.
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    // File without a name, then no template named for the document.
    click(dlg.cmdOk);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(QApplication::focusWidget(), dlg.txtFileName);
    dlg.txtFileName->setText(QStringLiteral("bill.pdf"));
    click(dlg.cmdOk);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please set Report File"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(RptSalesTest, TheTextBillWithAndWithoutThePartysAddress)
{
    const QStringList lines = printText(sp);
    golden("wipbill_address.txt");
    // 2 top margin lines, 68 body lines and 1 bottom line. The text is sent raw to the spooler.
    EXPECT_EQ(lines.size(), 2 + 68 + 1);
    EXPECT_TRUE(lpCalls[0].args.contains(QStringLiteral("raw")));
    // An item line is 87 characters; its amounts end at 85.
    EXPECT_EQ(lines[2 + 23].size(), 87) << lines[2 + 23].toStdString();
    EXPECT_TRUE(lines[2 + 13].contains(QStringLiteral("Ravi Traders")));
    EXPECT_TRUE(lines[2 + 19].contains(QStringLiteral("BBBPR9876DXM002")));

    // No address row: no name, the dispatch data at the same columns; CST
    // on footer line 10 when the sales tax is 0.
    const long other = excise(kMohan, QStringLiteral("STaxVal = 0, AddOthVal = 46.52, SurVal = 0, TOTVal = 0, FreightType = '2'"));
    line(other, 1, 1, 10, 100);
    const QStringList plain = printText(other);
    golden("wipbill_no_address.txt");
    EXPECT_FALSE(plain.join(QLatin1Char('\n')).contains(QStringLiteral("Mohan")));
    EXPECT_EQ(plain[2 + 23 + 22 + 9], Spaces(70) + FitRight(15, QStringLiteral("46.52")));
    // Body row 19 carried Ravi's ECC number in the first bill. With no address row it is blank.
    EXPECT_EQ(plain[2 + 19], QString());
}

TEST_F(RptSalesTest, ABillLongerThanItsBodyPrintsEveryItemAndCountsItInTheTotal)
{
    const long big = excise(kRavi, QStringLiteral("STaxVal = 0"));
    lines(big, 30);
    margins(161, 0, 0);
    const QStringList out = printText(big);
    ASSERT_FALSE(out.isEmpty());
    for (int i = 1; i <= 30; ++i) {
        // An item line starts with 3 blanks, the serial number left-aligned in 5 and a blank.
        // Exactly one 87-character line per serial shows that none is dropped or repeated.
        const QString start = Spaces(3) + FitLeft(5, QString::number(i)) + QLatin1Char(' ');
        int n = 0;
        for (const QString& l : out) n += l.startsWith(start) && l.size() == 87;
        EXPECT_EQ(n, 1) << i;
    }
    // 30 items, the continued name of item 2 and the total: ten lines longer than a bill that fits.
    EXPECT_EQ(out[23 + 2], Spaces(9) + FitLeft(24, QStringLiteral("Heavy Duty(  )")));
    // The 30 items and item 2's continued name fill rows 23 to 53, so the total lands on row 54.
    EXPECT_EQ(out.size(), 68 + 10);
    EXPECT_EQ(out[23 + 31], Spaces(10) + QStringLiteral("TOTAL ASS VALUE FOR EXCISE DUTY : 94550.00"));
    EXPECT_EQ(out.last(), Spaces(25) + QStringLiteral("CHECKED BY             RECEIVED BY"));
}

TEST_F(RptSalesTest, NoMarginsADeletedBillAndAFailedSendAreShown)
{
    struct Case {
        const char* why;
        std::function<void(RptSalesTest&)> arrange;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"no print format", [](RptSalesTest&) { db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt)->Execute(QStringLiteral("DELETE FROM Frmt1")); },
         "Please define Print format for this document.", "Validation Mesasge"},
        {"deleted",
         [](RptSalesTest& t) {
             // Margins are set again after the previous case emptied Frmt1, so this case fails
             // only because the bill is gone.
             margins(161, 2, 1);
             trn().Execute(QStringLiteral("DELETE FROM SP WHERE SPId = ?"), {t.sp});
         },
         "Bill is deleted by somebody.", "Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange(*this);
        boxes.Clear();
        EXPECT_TRUE(printText(sp).isEmpty());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // Only the first line of the message is compared.
        EXPECT_EQ(boxes.Last()->text.section(QStringLiteral("\r\n"), 0, 0), QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.Last()->title, QString::fromLatin1(c.title));
        EXPECT_TRUE(lpCalls.empty());
    }
    // A send that fails is told.
    const long again = excise(kRavi, QString(QStringLiteral("STaxVal = 0")));
    line(again, 1, 1, 1, 10);
    margins(161, 0, 0);
    // Makes the spool call fail. PrintTextBill is called directly so its false return can be
    // checked.
    lpFails = true;
    boxes.Clear();
    RptSales dlg({161, again, QString(), 0, 0, 0});
    click(dlg.optPrinter);
    EXPECT_FALSE(dlg.PrintTextBill());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("could not be sent"))) << boxes.Last()->text.toStdString();
}

// Text Mode on the printer of a kind without margins: the person is told
// where margins are set; set there, in the margin window, the same Ok
// sends the text bill with them.
TEST_F(RptSalesTest, WithoutMarginsTheMessageNamesTheMarginWindowWhichLetsTheBillPrint)
{
    db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt)->Execute(QStringLiteral("DELETE FROM Frmt1"));
    RptSales dlg({161, sp, QString(), 0, 0, 0});
    click(dlg.optPrinter);
    click(dlg.optTextMode);
    boxes.Clear();
    lpCalls.clear();
    click(dlg.cmdOk);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please define Print format for this document.\r\n\r\nGo to menu 'Utilities\\Print Bill "
                                                 "Margin Setting', set the margins of this document and proceed."));
    EXPECT_TRUE(lpCalls.empty());

    frmPrnFrmt margins;
    margins.show();
    // The margin window picks this document by its listed name.
    margins.cmbDocName->setCurrentIndex(margins.cmbDocName->findText(QStringLiteral("Sales Invoice Excise(Dosterim) 2")));
    ASSERT_TRUE(margins.cmdSave->isEnabled());
    QTest::keyClicks(margins.txtFrmtName, QStringLiteral("WIP"));
    QTest::keyClicks(margins.txtTop, QStringLiteral("3"));
    QTest::keyClicks(margins.txtBottom, QStringLiteral("2"));
    // The save handler is called directly, not clicked.
    margins.cmdSave_Click();

    boxes.Clear();
    click(dlg.cmdOk);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    ASSERT_EQ(lpCalls.size(), 1u);
    QString text = QString::fromLatin1(lpCalls.back().fileBytes);
    text.chop(2);
    const QStringList l = text.split(QStringLiteral("\r\n"));
    // The new top margin of 3 and bottom of 2 wrap the 68 body lines.
    EXPECT_EQ(l.size(), 68 + 3 + 2);
    EXPECT_TRUE(l[0].isEmpty() && l[1].isEmpty() && l[2].isEmpty() && !l[3].isEmpty());
}

TEST_F(RptSalesTest, BothTemplatesPrintTheBillWithTheirFormulas)
{
    format(QStringLiteral("RptSal161.rpt"));
    const QString words = AmtToWords(1341, 0);
    RptSales dlg({161, sp, words, 1341, 1000, 163});
    const QString general = toPdf(dlg, QStringLiteral("excise.pdf"));
    for (const QString& want : {QStringLiteral("Ram's Traders"), QStringLiteral("INVOICE CUM CHALLAN"), QStringLiteral("AAAPR1234CXM001"),
                                QStringLiteral("REG/77/2025"), QStringLiteral("Ravi Traders"), QStringLiteral("Steel Bracket Grey"),
                                QStringLiteral("Home use"), QStringLiteral("06/05/2025"), (words.toUpper() + QStringLiteral(" ONLY")).simplified(),
                                QStringLiteral("1341.00")})
        EXPECT_TRUE(general.contains(want)) << want.toStdString() << "\n" << general.toStdString();
    // The company name's apostrophe is doubled inside the quoted formula value.
    EXPECT_EQ(dlg.Cr.Formulas(1), QStringLiteral("CompName= 'Ram''s Traders'"));

    format(QStringLiteral("RptSalVarnik.rpt"));
    // The same dialog again with the other formula set: nothing of the first run stays behind.
    const QString varnik = toPdf(dlg, QStringLiteral("varnik.pdf"));
    // The last message ends with the file name it wrote.
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("varnik.pdf."))) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    for (const QString& want : {QStringLiteral("EXCISE INVOICE"), QStringLiteral("Gross 1000.00"), QStringLiteral("Net 1341.00"),
                                AmtToWords(163, 0).simplified(), words.simplified(), QStringLiteral("BBBPR9876DXM002")})
        EXPECT_TRUE(varnik.contains(want)) << want.toStdString() << "\n" << varnik.toStdString();
    // The first template's company name must not show up in the second run.
    EXPECT_FALSE(varnik.contains(QStringLiteral("Ram's Traders")));
    // Data file 6 of the report points at the masters database.
    EXPECT_EQ(dlg.Cr.DataFiles(6), Ctx().strMstDb);
}
