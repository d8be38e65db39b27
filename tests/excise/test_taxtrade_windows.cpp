// The tax register's layout and the sales and purchase analysis dialogs
// driven as a user drives them, every report read back from its PDF, the
// company's name holding a quote. The analysis reports read documents of
// other programs (bills 86 and 87, challans 89 and 10, a cash memo 5),
// which no save of this program writes; the tax registers' figures are
// read back on the saved month in test_month_registers.cpp.
#include "billing/frmSrchMultiPrd.h"
#include "billing/ui_ProductSearch.h"
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/RptPendDC.h"
#include "excise/RptPrdWseAdv.h"
#include "excise/RptTaxWIP.h"
#include "excise/RptTradeReports.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// The company and masters every dialog test shares; dc1, dc4 and dc5 hold challan ids that the
// bills below refer to.
struct TaxTradeWindows : ExciseTest {
    long dc1 = 0, dc4 = 0, dc5 = 0;
    void SetUp() override
    {
        ExciseTest::SetUp();
        // The quote in the company name is checked in the reports' header text.
        Ctx().strCompName = QStringLiteral("Ram's Traders");
        mainGroup(1, "Metals");
        group(10, "Rods", 1);
        group(20, "Pipes", 1);
        // Every product code starts with X, which pickProducts types to list them all.
        product(1, "Steel Rod", "X1", "7214");
        product(2, "Pipe", "X2", "7306");
        product(3, "Bolt", "X3", "");
        product(5, "Nut", "X5", "");
        product(7, "Rivet", "X7", "");
        inGroup(1, 10);
        inGroup(2, 20);
        // A cash memo (5) of another program, which names a challan of another kind.
        const long cm1 = doc(5, "CM/", 1, on(5, 10), 1, {{3, 2, 50}});
        // Analysis reports: sales bills (87), a purchase bill (86) of June
        // whose party's bill is dated in May, challans (89, 10).
        const long b1 = doc(87, "B/", 1, on(5, 20), kRavi, {{1, 4, 100}, {3, 10, 5}});
        // B/1 is 4 x 100 plus 10 x 5, 450.00. On sales account 2 with a footer tax of 10 %, that
        // is 45.00, for 495.00 in all.
        setDoc(b1, "Act2Id = 2, STaxRate = 10, STaxVal = 45", {});
        // B/2 is kMohan's three Nuts at 20.
        doc(87, "B/", 2, on(5, 21), kMohan, {{5, 3, 20}});
        // PB/1 is 100 Rivets at 2, 200.00, on account 3. It is dated 2 June, but the party's bill
        // is dated 15 May.
        const long pb = doc(86, "PB/", 1, on(6, 2), kMohan, {{7, 100, 2}});
        setDoc(pb, "Act2Id = 3, BillDate = ?", {on(5, 15)});
        // May's challans are DC/1 on the 1st, DC/2 on the 31st, DC/4 on the 10th and D/5 on the
        // 12th; D/6 falls on 1 June.
        dc1 = doc(89, "DC/", 1, on(5, 1), kRavi, {{1, 1, 0}});
        doc(89, "DC/", 2, on(5, 31), kMohan, {{1, 2, 0}});
        dc4 = doc(89, "DC/", 4, on(5, 10), kRavi, {{1, 3, 0}});
        dc5 = doc(10, "D/", 5, on(5, 12), kRavi, {{1, 4, 0}});
        doc(10, "D/", 6, on(6, 1), kRavi, {{1, 5, 0}});
        // B/1 names DC/4, so DC/4 is not pending, while the cash memo naming D/5 leaves D/5
        // pending.
        setDoc(b1, "DCGRN = ?", {static_cast<long long>(dc4)});
        setDoc(cm1, "DCGRN = ?", {static_cast<long long>(dc5)});   // a bill of another id does not count
    }
    template <class W> W* open(int docId = 0)
    {
        // Set before the window is built so that its load sees the id.
        Ctx().intRptDocId = docId;
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    RptTaxWIP* openTax(int mode, const char* caption, int indicator, int showOrHid)
    {
        // The mode is set before the window is made, and the options are retitled for the side
        // before SalOrPur lays them out.
        Ctx().intTaxRegMode = mode;
        auto* w = new RptTaxWIP;
        w->setWindowTitle(QString::fromLatin1(caption));
        w->optSal->setText(indicator == 1 ? QStringLiteral("Sales") : QStringLiteral("Purchase"));
        w->optSalRet->setText(indicator == 1 ? QStringLiteral("Sales Return") : QStringLiteral("Purchase Return"));
        w->SalOrPur(indicator, showOrHid);
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void may(QWidget* w)
    {
        kit::Find<QDateEdit>(w, QStringLiteral("DTPFrDt"))->setDate(on(5, 1));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPToDt"))->setDate(on(5, 31));
    }
    // Runs Ok and returns the preview's text ("" when nothing was shown).
    QString run(const std::function<void()>& ok)
    {
        const int before = previews;
        // Cleared so that boxes holds only this Ok's messages.
        boxes.Clear();
        ok();
        return previews == before ? QString() : lastPreview();
    }
    void expectIn(const QString& pdf, const std::initializer_list<const char*>& parts, const std::initializer_list<const char*>& not_ = {})
    {
        // On failure the missing or unwanted part and the whole text are printed.
        for (const char* p : parts) EXPECT_TRUE(pdf.contains(QString::fromUtf8(p))) << p << "\n" << pdf.toStdString();
        for (const char* p : not_) EXPECT_FALSE(pdf.contains(QString::fromUtf8(p))) << p << "\n" << pdf.toStdString();
    }
    // The open year, as the report titles print it.
    QString y() const { return QString::number(on(5, 1).year()); }
    double work(const QString& sql, const db::Params& p = {})
    {
        db::ConnPtr w = books::OpenWorkConnection(Ctx().strDataWorkDb);
        db::Recordset rs = w->Query(sql, p);
        // Returns the first column as a number, or 0 when there is no row.
        return rs.eof() ? 0 : rs[0].toDouble();
    }
};

// ------------------------------------------------------------------ tax registers

TEST_F(TaxTradeWindows, TaxRegisterWindowsOfSalesAndPurchases)
{
    // The sales register: mode 1, sales labels, indicator 1.
    QPointer<RptTaxWIP> w = openTax(1, "Tax Register - Sales", 1, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tax Register - Sales"));
    for (QWidget* o : {w->optSal, w->optSalRet, w->optCashMem, w->optSalNCM}) EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(w->optSalNCM->text(), QStringLiteral("Sales && Cash Memo"));
    EXPECT_TRUE(w->Frame2->isVisible());
    EXPECT_TRUE(w->CmbActSal->isVisible());
    EXPECT_FALSE(w->CmbActPur->isVisible());
    EXPECT_FALSE(w->TxtFilename->isVisible());
    QStringList taxes, accounts;
    // Each tax as its name and item data, such as "URD=11".
    for (int i = 0; i < w->CboTax->count(); ++i) taxes << w->CboTax->itemText(i) + "=" + QString::number(kit::ItemData(w->CboTax, i));
    EXPECT_EQ(taxes, (QStringList{"All taxes=0", "VAT=1", "CST=2", "LST=3", "RST=4", "URD=11", "S.T.=10", "No tax=14"}));
    for (int i = 0; i < w->CmbActSal->count(); ++i) accounts << w->CmbActSal->itemText(i);
    EXPECT_EQ(accounts, (QStringList{"All Account", "Sales Account", "Sales Returns"}));
    // The from-date starts at Ctx().OldFrDt.
    EXPECT_EQ(w->DTPFrDt->date(), Ctx().OldFrDt);

    // A purchase register offers no cash memos; its return option moves up.
    w->SalOrPur(2, 2);
    EXPECT_FALSE(w->optCashMem->isVisible());
    EXPECT_FALSE(w->optSalNCM->isVisible());
    EXPECT_EQ(w->optSalRet->y(), kit::Tw(480));
    EXPECT_FALSE(w->Frame2->isVisible());
    EXPECT_TRUE(w->CmbActPur->isVisible());
    EXPECT_FALSE(w->CmbActSal->isVisible());
    EXPECT_EQ(w->CmbActPur->itemText(1), QStringLiteral("Purchase Account"));
    boxes.Clear();
    // Indicator 3 is refused with a message; the window keeps indicator 2 and its purchase layout.
    w->SalOrPur(3, 1);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid Indicator Passed")});
    EXPECT_EQ(w->Indicator(), 2);
    EXPECT_FALSE(w->Frame2->isVisible());
    w->close();
}

// ------------------------------------------------------------------ analysis reports

TEST_F(TaxTradeWindows, SalesReportByClassTaxPlaceAndDates)
{
    // Ext1 '0001' for frmSalBilNew gives TaxPlace 1, and with it the RptSalesReport template.
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO FormDef (NewId, OldId, FormName, Ext1) VALUES (1, 1, 'frmSalBilNew', '0001')"));
    QPointer<RptSalesReport> w = open<RptSalesReport>(7);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Report"));
    EXPECT_EQ(w->TaxPlace(), 1);
    // The to-date starts at today.
    EXPECT_EQ(w->DTPToDt->date(), QDate::currentDate());
    may(w);
    QString pdf = run([&] { w->cmdOk_Click(); });
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    // Every sales bill id (7 stands for them all): the 87 bills and the cash memo (5).
    expectIn(pdf, {"Ram's Traders", "B/1", "Ravi Traders", "Steel Rod", "Bolt", "B/2", "Mohan & Co", "CM/1", "Tax @ 10.00 %", "45.00", "495.00"},
             {"S/1", "DC/1"});
    // The title's dates are d/M/yyyy, unpadded.
    EXPECT_TRUE(pdf.contains("Sales report from 1/5/" + y() + " To 31/5/" + y()));
    // The order of the dates; the same day passes.
    w->DTPFrDt->setDate(on(6, 1));
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("ToDate Should be Greater than From Date")});
    // The same day on both ends passes: only B/1, of 20 May, is listed.
    w->DTPFrDt->setDate(on(5, 20));
    w->DTPToDt->setDate(on(5, 20));
    expectIn(run([&] { w->cmdOk_Click(); }), {"B/1"}, {"B/2"});
    // Any date is taken by the pickers; Ok keeps them inside the year.
    w->DTPToDt->setDate(Ctx().OldToDt.addYears(10));
    EXPECT_EQ(w->DTPToDt->date(), Ctx().OldToDt.addYears(10));
    run([&] { w->cmdOk_Click(); });
    EXPECT_TRUE(boxes.Texts().value(0).startsWith(QStringLiteral("Date is after the selected financial year.")));
    EXPECT_EQ(w->DTPToDt->date(), Ctx().OldToDt);
    // An id of no class: a message, nothing run.
    may(w);
    // Changed after load: Ok reads the id again, and 999 belongs to no class.
    Ctx().intRptDocId = 999;
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no report for document id 999.")});
    // A purchase bill id.
    Ctx().intRptDocId = 86;
    w->DTPToDt->setDate(Ctx().OldToDt);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Purchase report from", "PB/1", "Rivet", "200.00"}, {"Ravi Traders"});
    w->close();

    // Tax with the products.
    Ctx().cnCompSet->Execute(QStringLiteral("UPDATE FormDef SET Ext1 = '0002'"));
    cn.trn->Execute(QStringLiteral("UPDATE SPDet SET Disc2Rate = 5, Disc2Val = 20 WHERE SPId = (SELECT SPId FROM SP WHERE DocId = 87 AND DocNo = 1) AND PrdId = 1"));
    w = open<RptSalesReport>(87);
    may(w);
    expectIn(run([&] { w->cmdOk_Click(); }), {"B/1", "Tax @ 5.00 %", "20.00", "470.00"});
    w->close();

    // Not defined: told at load and again at Ok, which runs nothing.
    Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM FormDef"));
    boxes.Clear();
    w = open<RptSalesReport>(87);
    const QString taxPlace = QStringLiteral("You had not defined where you want tax, in footer or in products.Please go the menu "
                                            "'Utilities\\Entry Form Settings' and select 'Discount options'");
    EXPECT_EQ(boxes.Texts(), QStringList{taxPlace});
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{taxPlace});
    // A class with its template still runs.
    Ctx().intRptDocId = 89;
    may(w);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Delivery Challan report from", "DC/1", "DC/2", "DC/4"}, {"D/5"});
    w->close();
}

// A framed window is focused on the first control of its Tab chain, so
// each dialog's chain starts at its first choice; a date-wise report
// without its account rows closes up the room they took.
TEST_F(TaxTradeWindows, DialogsStartAtTheirFirstChoiceAndCloseUpHiddenRows)
{
    auto firstStop = [](QWidget* w) -> QString {
        // Walks the focus chain from the window and returns the first control of its own that is
        // shown, enabled and takes Tab focus.
        for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
            if (w->isAncestorOf(c) && c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                return c->objectName();
        return {};
    };
    struct Case {
        std::function<QWidget*()> make;
        const char* first;
    };
    // Date-wise 86 starts at its account combo; 89 has none and starts at the from-date.
    const Case cases[] = {
        {[&] { return open<RptProductWise>(7); }, "OptAll"},
        {[&] { return open<RptPrtyWsePur>(8); }, "OptAll"},
        {[&] { return open<RptPrdWseAdv>(7); }, "OptAll"},
        {[&] { return open<RptSalesDatewise>(86); }, "cmbActName"},
        {[&] { return open<RptSalesDatewise>(89); }, "DTPFrDt"},
        {[&] { return open<RptPurReport>(86); }, "DTPFrDt"},
    };
    for (const Case& c : cases) {
        QPointer<QWidget> w = c.make();
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(firstStop(w), QString::fromLatin1(c.first));
        w->close();
        // Lets the closed window go before the next one opens.
        QApplication::processEvents();
    }
    // Three date-wise windows: 89 shows neither the account row nor the date-kind frame, 87 shows
    // the account row, and 86 shows both.
    QPointer<RptSalesDatewise> plain = open<RptSalesDatewise>(89);
    QPointer<RptSalesDatewise> sales = open<RptSalesDatewise>(87);
    QPointer<RptSalesDatewise> purchase = open<RptSalesDatewise>(86);
    EXPECT_LT(plain->DTPFrDt->y(), purchase->fraDate->y());
    EXPECT_LT(sales->DTPFrDt->y(), purchase->DTPFrDt->y());
    // Each row shown adds to the window's height.
    EXPECT_LT(plain->height(), sales->height());
    EXPECT_LT(sales->height(), purchase->height());
    for (RptSalesDatewise* w : {plain.data(), sales.data(), purchase.data()}) {
        // The close button stays within the window, and the from-picker sits below the account
        // combo whenever that combo shows.
        EXPECT_LE(w->cmdClose->geometry().bottom(), w->height());
        EXPECT_GT(w->DTPFrDt->y(), w->cmbActName->isVisibleTo(w) ? w->cmbActName->geometry().bottom() : 0);
        w->close();
    }
}

TEST_F(TaxTradeWindows, DateWiseReportsByAccountAndBillDate)
{
    QPointer<RptSalesDatewise> w = open<RptSalesDatewise>(87);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Date Wise Sales Report"));
    EXPECT_EQ(w->lblActName->text(), QStringLiteral("Sales account"));
    EXPECT_FALSE(w->fraDate->isVisible());
    EXPECT_EQ(w->cmbActName->currentText(), QStringLiteral("All sales accounts"));
    // An "all" entry and the sales accounts.
    EXPECT_EQ(w->cmbActName->count(), 3);
    may(w);
    QString pdf = run([&] { w->cmdOk_Click(); });
    expectIn(pdf, {"Ram's Traders", "B/1", "B/2"});
    EXPECT_TRUE(pdf.contains("Sales report - Date wise - from 1/5/" + y() + " to 31/5/" + y() + ". Sales A/C: All sales accounts"));
    // Sales Account is account 2, which only B/1 carries.
    w->cmbActName->setCurrentIndex(w->cmbActName->findText(QStringLiteral("Sales Account")));
    pdf = run([&] { w->cmdOk_Click(); });
    expectIn(pdf, {"B/1", "Sales A/C: Sales Account"}, {"B/2"});
    EXPECT_TRUE(w->Cr.SelectionFormula.value().endsWith(QStringLiteral(" and {SP.Act2Id} = 2")));
    w->close();

    // Purchases on the party's bill date; the purchase account restricts too.
    w = open<RptSalesDatewise>(86);
    // Purchases default to the party's bill date: PB/1's 15 May lies in May though the document is
    // dated 2 June.
    EXPECT_TRUE(w->optBillDt->isChecked());
    EXPECT_TRUE(w->fraDate->isVisible());
    EXPECT_EQ(w->lblActName->text(), QStringLiteral("Purchase account"));
    may(w);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Purchase report Date wise - from", "PB/1", "Mohan & Co"});
    // A chosen purchase account still lists PB/1.
    w->cmbActName->setCurrentIndex(1);
    expectIn(run([&] { w->cmdOk_Click(); }), {"PB/1"});
    // On the document date PB/1's 2 June is outside May, so it drops out while the title stays.
    w->optDocDt->setChecked(true);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Purchase report Date wise"}, {"PB/1"});
    w->close();

    // Another id: no account, no date option.
    w = open<RptSalesDatewise>(89);
    EXPECT_FALSE(w->cmbActName->isVisible());
    EXPECT_FALSE(w->fraDate->isVisible());
    may(w);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Delivery challan report - Date wise - from", "DC/1", "DC/2"});
    w->close();

    // PurDatewise shows its pickers as dd-MM-yyyy. June holds PB/1 with its account name and
    // 200.00.
    QPointer<RptPurDatewise> p = open<RptPurDatewise>(86);
    EXPECT_EQ(p->DTPFrDt->displayFormat(), QStringLiteral("dd-MM-yyyy"));
    p->DTPFrDt->setDate(on(6, 1));
    p->DTPToDt->setDate(on(6, 30));
    expectIn(run([&] { p->cmdOk_Click(); }), {"Date Wise Purchase report - from", "PB/1", "Purchase Account", "200.00"});
    p->close();
}

// A line's amount is what its bill rounded it to: two lines of 39.5 x
// 407.07 (16,079.265) are 16,079.27 each and 32,158.54 together, not
// 32,158.53.
TEST_F(TaxTradeWindows, ReportsTakeALinesAmountAsTheBillRoundedIt)
{
    // B/9 on 3 July; the July range keeps the set-up's May and June documents out.
    doc(87, "B/", 9, on(7, 3), kRavi, {{1, 39.5, 407.07}, {3, 39.5, 407.07}});
    QPointer<RptSalesDatewise> w = open<RptSalesDatewise>(87);
    w->DTPFrDt->setDate(on(7, 1));
    w->DTPToDt->setDate(on(7, 31));
    // One row per bill, holding the two rounded line amounts summed.
    expectIn(run([&] { w->cmdOk_Click(); }), {"B/9 Ravi Traders 32158.54", "Total 32158.54"});
    w->close();
    QPointer<RptProductWise> p = open<RptProductWise>(87);
    p->DTPFrDt->setDate(on(7, 1));
    p->DTPToDt->setDate(on(7, 31));
    // The product-wise report prints each rounded line and their sum; the unrounded sum must not
    // appear.
    expectIn(run([&] { p->cmdOk_Click(); }), {"16079.27", "32158.54"}, {"32158.53"});
    p->close();
}

// The date-wise report's duty and cess are what the bill's lines keep: a
// line of another program in ExVal and EduVal, or in EDVal and ECessVal.
// B/9, 3 Jul: Steel Rod 10 x 100 with duty 100.00 and cess 2.00; Bolt 5 x
// 40 with duty 16.00 and cess 0.32 in the other columns: 116.00 and 2.32.
TEST_F(TaxTradeWindows, DateWiseReportPrintsTheDutyAndCessItsLinesKeep)
{
    const long b9 = doc(87, "B/", 9, on(7, 3), kRavi, {{1, 10, 100}, {3, 5, 40}});
    cn.trn->Execute(QStringLiteral("UPDATE SPDet SET ExVal = 100, EduVal = 2 WHERE SPId = ? AND SrNo = 1"), {static_cast<long long>(b9)});
    cn.trn->Execute(QStringLiteral("UPDATE SPDet SET EDVal = 16, ECessVal = 0.32, HECessVal = 0.16 WHERE SPId = ? AND SrNo = 2"),
                    {static_cast<long long>(b9)});
    QPointer<RptSalesDatewise> w = open<RptSalesDatewise>(87);
    w->DTPFrDt->setDate(on(7, 1));
    w->DTPToDt->setDate(on(7, 31));
    // simplified collapses the PDF text's spacing so the columns read single-spaced. 1200.00 is 10
    // x 100 plus 5 x 40.
    expectIn(run([&] { w->cmdOk_Click(); }).simplified(), {"B/9 Ravi Traders 1200.00 116.00 2.32 0.16", "Total 1200.00 116.00 2.32 0.16"});
    w->close();
}

TEST_F(TaxTradeWindows, PurchaseReportChecksTheYear)
{
    QPointer<RptPurReport> w = open<RptPurReport>(86);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Report"));
    // A day before the year is refused, and the focus goes back to the from-picker.
    w->DTPFrDt->setDate(Ctx().OldFrDt.addDays(-1));
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Out of financial year.")});
    EXPECT_TRUE(w->DTPFrDt->hasFocus());
    // A single day, 2 June, holds PB/1.
    w->DTPFrDt->setDate(on(6, 2));
    w->DTPToDt->setDate(on(6, 2));
    expectIn(run([&] { w->cmdOk_Click(); }), {"Purchase report from 2/6/", "PB/1", "Rivet"});
    w->close();
}

TEST_F(TaxTradeWindows, ProductAndPartyWiseWithTheirChecks)
{
    QPointer<RptProductWise> w = open<RptProductWise>(87);
    // The combo stays disabled while "all" is chosen, and it lists five products.
    EXPECT_FALSE(w->CmbSelected->isEnabled());
    EXPECT_EQ(w->CmbSelected->count(), 5);
    w->OptSelected->setChecked(true);
    EXPECT_TRUE(w->CmbSelected->isEnabled());
    // A name not in the masters keeps the focus; another case and outer blanks are found.
    boxes.Clear();
    // "Girder" is no product, so a message shows and the focus stays.
    typeLeave(w->CmbSelected, QStringLiteral("Girder"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Product Name doesn't found")});
    EXPECT_TRUE(w->CmbSelected->hasFocus());
    // Matched regardless of case and outer blanks: the Tag becomes Steel Rod's id, 1.
    typeLeave(w->CmbSelected, QStringLiteral("  steel rod "));
    EXPECT_EQ(kit::Tag(w->CmbSelected), QStringLiteral("1"));
    may(w);
    QString pdf = run([&] { w->cmdOk_Click(); });
    // Only Steel Rod is listed: B/1's 4 x 100.
    expectIn(pdf, {"Ram's Traders", "Product Wise Sales report - from 1/5/", "Steel Rod", "B/1", "400.00"}, {"Bolt", "Nut"});
    w->OptAll->setChecked(true);
    expectIn(run([&] { w->cmdOk_Click(); }), {"Steel Rod", "Bolt", "Nut", "B/2"});
    w->close();

    QPointer<RptPrdWsePur> pp = open<RptPrdWsePur>(86);
    pp->DTPFrDt->setDate(on(6, 1));
    pp->DTPToDt->setDate(on(6, 30));
    expectIn(run([&] { pp->cmdOk_Click(); }), {"Product Wise Purchase report - from", "Rivet", "PB/1", "200.00"});
    pp->close();

    // Party-wise sales needs a tax place, as the sales report does.
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO FormDef (NewId, OldId, FormName, Ext1) VALUES (1, 1, 'frmSalBilNew', '0001')"));
    QPointer<RptPartyWise> pw = open<RptPartyWise>(87);
    pw->OptSelected->setChecked(true);
    boxes.Clear();
    // No such party: its own message.
    typeLeave(pw->CmbSelected, QStringLiteral("Nobody"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Party Name does not found")});
    typeLeave(pw->CmbSelected, QStringLiteral("ravi traders"));
    may(pw);
    pdf = run([&] { pw->cmdOk_Click(); });
    // kRavi's only sale in May is B/1, at 450.00, 45.00 tax and 495.00; kMohan's B/2 is left out.
    expectIn(pdf, {"Party Wise Sales report - from", "Ravi Traders", "B/1", "450.00", "45.00", "495.00"}, {"Mohan", "B/2"});
    // A From date before the year is first kept inside it.
    pw->DTPFrDt->setDate(Ctx().OldFrDt.addDays(-3));
    run([&] { pw->cmdOk_Click(); });
    EXPECT_TRUE(boxes.Texts().value(0).startsWith(QStringLiteral("Date is ealier than the selected financial year.")));
    pw->close();

    QPointer<RptPrtyWsePur> pu = open<RptPrtyWsePur>(86);
    pu->DTPFrDt->setDate(on(6, 1));
    pu->DTPToDt->setDate(on(6, 30));
    expectIn(run([&] { pu->cmdOk_Click(); }), {"Party Wise Purchase report - from", "Mohan & Co", "PB/1", "200.00"});
    pu->close();
}

// Answers the product search: every product listed by its code, the wanted ones ticked, Ok.
std::function<void(QWidget*)> pickProducts(std::vector<long long> wanted)
{
    // Chooses search by code, types X and presses Return to list every product. It then ticks each
    // row whose product is wanted and presses Ok.
    return [wanted](QWidget* w) {
        auto* d = qobject_cast<frmSrchMultiPrd*>(w);
        ASSERT_NE(d, nullptr);
        d->boxes->optPrdSel[1]->setChecked(true);
        d->boxes->txtPrdCode->setFocus();
        QTest::keyClicks(d->boxes->txtPrdCode, QStringLiteral("X"));
        QTest::keyClick(d->boxes->txtPrdCode, Qt::Key_Return);
        for (int i = 0; i < d->lvwPrd->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = d->lvwPrd->topLevelItem(i);
            if (std::find(wanted.begin(), wanted.end(), prdui::RowProduct(row)) != wanted.end()) row->setCheckState(0, Qt::Checked);
        }
        d->cmdOk->click();
    };
}

TEST_F(TaxTradeWindows, AdvancedSelectionGathersProductsIntoItsRun)
{
    QPointer<RptPrdWseAdv> w = open<RptPrdWseAdv>(87);
    // The product and party combos start disabled, and CmdAdvance shows only once OptSelected is
    // chosen.
    EXPECT_FALSE(w->CmdAdvance->isVisible());
    EXPECT_FALSE(w->CmbSelected->isEnabled());
    EXPECT_FALSE(w->cmbPrtySelected->isEnabled());
    EXPECT_EQ(w->cmbMnGrp->itemText(0), QStringLiteral("All main groups"));
    may(w);
    // Nothing gathered yet.
    w->OptSelected->setChecked(true);
    EXPECT_TRUE(w->CmdAdvance->isVisible());
    // Ok with no products gathered refuses and moves the focus to CmdAdvance.
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select the products.")});
    EXPECT_TRUE(w->CmdAdvance->hasFocus());
    {
        // Each search appends its ticked ids, 3,5 and then 5,7; the rejected third search adds
        // none.
        ModalHandler h(pickProducts({3, 5}), QStringLiteral("frmSrchMultiPrd"));
        w->CmdAdvance_Click();
        EXPECT_TRUE(h.ran());
    }
    {
        ModalHandler h(pickProducts({5, 7}), QStringLiteral("frmSrchMultiPrd"));
        w->CmdAdvance_Click();
    }
    {
        ModalHandler h([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("frmSrchMultiPrd"));
        w->CmdAdvance_Click();
    }
    // The string keeps the duplicate 5, and the run drops it.
    EXPECT_EQ(w->strAdvPrdIds, QStringLiteral("3,5,5,7"));
    // The report window is made active again after the searches.
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Another window's run stays through this one's.
    db::ConnPtr wk = books::OpenWorkConnection(Ctx().strDataWorkDb);
    // Another window's run, holding product 1.
    books::ReportRun other(wk, QStringLiteral("PrdAdv"), QStringLiteral("Id"));
    const long long theirs = excise::FillPrdAdv(other, *cn.mst, QStringLiteral("1"));
    QString pdf = run([&] { w->cmdOk_Click(); });
    const long long run1 = w->RunId();
    EXPECT_NE(run1, theirs);
    // Three distinct products, 3, 5 and 7, in this window's run.
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM PrdAdv WHERE Id = ?"), {run1}), 3);
    EXPECT_TRUE(w->Cr.SelectionFormula.value().endsWith(" And {PrdAdv.Id} = " + QString::number(run1)));
    // Rivet (7) is sold only on the purchase bill, and Steel Rod was not picked.
    expectIn(pdf, {"Ram's Traders", "Product Wise Sales report - from 1/5/", "Bolt", "Nut"}, {"Steel Rod", "Rivet"});
    // The party too: none picked is refused; one picked restricts.
    w->optSelectedPrty->setChecked(true);
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select the Party.")});
    w->cmbPrtySelected->setCurrentIndex(w->cmbPrtySelected->findText(QStringLiteral("Mohan & Co")));
    pdf = run([&] { w->cmdOk_Click(); });
    // kMohan's B/2 holds only the Nut.
    expectIn(pdf, {"Nut", "B/2"}, {"Bolt"});
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM PrdAdv")), 4);   // the second run replaced the first
    w->optAllprty->setChecked(true);

    // One product with none chosen is refused.
    w->optOneProduct->setChecked(true);
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select the product.")});

    // A sub group: its condition only, the group template and seven data files.
    w->optMnGrp->setChecked(true);
    EXPECT_TRUE(w->cmbMnGrp->isVisible());
    w->cmbMnGrp->setFocus();
    QApplication::processEvents();
    w->cmbMnGrp->hidePopup();
    w->cmbMnGrp->setCurrentIndex(1);
    QTest::keyClick(w->cmbMnGrp, Qt::Key_Tab);
    EXPECT_TRUE(w->cmbGrp->hasFocus());
    EXPECT_EQ(w->cmbGrp->count(), 3);
    w->cmbGrp->setCurrentIndex(w->cmbGrp->findText(QStringLiteral("Rods")));
    // Rods is group 10. Steel Rod prints though it is not among the picked products, while Bolt
    // and Pipe lie outside the group.
    pdf = run([&] { w->cmdOk_Click(); });
    EXPECT_EQ(w->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptPrdWseGrp.rpt")));
    EXPECT_EQ(w->Cr.Current().dataFiles.size(), 7u);
    EXPECT_TRUE(w->Cr.SelectionFormula.value().endsWith(QStringLiteral(" and {PrdGrpMst.PrdGrpId} =  10")));
    expectIn(pdf, {"Metals", "Rods", "Steel Rod", "B/1"}, {"Bolt", "Pipe"});
    // All main groups: no group condition, the plain template.
    w->cmbMnGrp->setCurrentIndex(0);
    pdf = run([&] { w->cmdOk_Click(); });
    EXPECT_EQ(w->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptPrdWseAdv.rpt")));
    expectIn(pdf, {"Steel Rod", "Bolt", "Nut"});
    // Closing takes this window's rows only.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM PrdAdv")), 1);
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM PrdAdv WHERE Id = ?"), {theirs}), 1);
}

TEST_F(TaxTradeWindows, PendingChallansListedThenTakenAtClosing)
{
    QPointer<RptPendDC> w = open<RptPendDC>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pending DC Report"));
    // The progress bar is hidden before and after a run.
    EXPECT_FALSE(w->PrgBar1->isVisible());
    may(w);
    QString pdf = run([&] { w->cmdOk_Click(); });
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    // On the range's edges, and one named only by a bill of another id.
    expectIn(pdf, {"Ram's Traders", "Pending DC Report from 1/5/", "DC/1", "DC/2", "Mohan & Co", "D/5", "Pending challans: 3"},
             {"DC/4", "D/6"});
    EXPECT_FALSE(w->PrgBar1->isVisible());
    // Three rows sit under this window's run.
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM SPTmp WHERE TmpId = ?"), {w->RunId()}), 3);
    // A failing bill look-up lists nothing and prints nothing.
    cn.trn->Execute(QStringLiteral("ALTER TABLE SP RENAME COLUMN DCGRN TO DCGRNx"));
    // The failing look-up shows one error box and no preview.
    EXPECT_EQ(run([&] { w->cmdOk_Click(); }), QString());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Kelvaro internal error (LibFun01/01)"));
    // The column is restored before the window closes.
    cn.trn->Execute(QStringLiteral("ALTER TABLE SP RENAME COLUMN DCGRNx TO DCGRN"));
    w->close();
    QApplication::processEvents();
    // Closing removes this window's rows; no other run exists here, so the table ends up empty.
    EXPECT_EQ(work(QStringLiteral("SELECT COUNT(*) FROM SPTmp")), 0);
}

} // namespace
