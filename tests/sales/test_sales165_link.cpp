// The full sales invoice filled from earlier documents: "Load from Lin&k"
// through both pickers and ShowGrid (rates by the rate option, the bill's
// rates and header data of the first base, "Don't Update Stock", a base in
// an earlier year's file), the challan typed by number and the sales order
// typed by number; a linked invoice saved consumes its bases.
#include "billing/frmPrdOrdSel.h"
#include "billing/frmSearchLink.h"
#include "platform/ui/Views.h"
#include "sales/LinkFixture.h"
#include "sales/LinkLoad.h"
#include "sales/LinkSteps.h"
#include "sales/SaleFixture.h"
#include "sales/Sales165Window.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

using billing::PickedLine;
using namespace sales;

namespace {

// Fixture for loading the full sales invoice window from earlier documents; it mixes in the sale
// and link data helpers, sets the document options, and creates challans DC7 and DC8 of kRavi,
// both dated before billDate.
class Sales165Link : public Sales165Window, public SaleData, public LinkData {
protected:
    void SetUp() override
    {
        Sales165Window::SetUp();
        ClearEditDeletePassword();
        Defs();
        // LR, order, job, destination, vehicle, transport and the consignee shown.
        QString set1(37, QLatin1Char('0'));
        // Positions are counted from 1, so each is shifted down by one to index the string.
        for (int pos : {13, 14, 15, 16, 17, 18, 20}) set1[pos - 1] = QLatin1Char('1');
        docSet(set1);
        // Every date in these tests is an offset from y0; billDate at day 15 lies after both
        // challans (days 5 and 8) and after the orders of days 2 to 4.
        y0 = Ctx().OldFrDt;
        billDate = y0.addDays(15);
        // DC7 has Soap 10 at 50 with Nos. 4 and packing 1, and Oil 20 at 200 with Nos. 2 and
        // packing 2; its header gives the consignee 46, job, LR, vehicle and PO number that the
        // linking tests expect on the invoice.
        dc7 = Challan(*Ctx().cnTrn, 1, "DC", 7, y0.addDays(5), kRavi, {{kSoap, 10, 50, "4", 1}, {kOil, 20, 200, "2", 2}},
                      QStringLiteral("CustId = 46, IdMark1 = 'Job A', LRNo = 'LR-1', VehNo = 'MH12', PONo = 'PO-9'"));
        // DC8 carries only Soap 5 at 55, with no Nos. or packing.
        dc8 = Challan(*Ctx().cnTrn, 1, "DC", 8, y0.addDays(8), kRavi, {{kSoap, 5, 55}});
    }
    // A new invoice of Ravi Traders dated billDate.
    void beginFor(const char* partyCode = "RAVI")
    {
        // The date is set before the party, and boxes raised while choosing the party are cleared
        // so each test counts only its own.
        begin();
        w<QDateEdit>("dtpDate")->setDate(billDate);
        party(partyCode);
        boxes.Clear();
    }
    // Arguments come base first, but PickedLine takes product, balance, rate, base line, base,
    // ticked and serial number in that order.
    static PickedLine line(long lnk1, long lnk2, long prd, double bal, double rate, int sr, bool picked = true)
    {
        return PickedLine{prd, bal, rate, lnk2, lnk1, picked, sr};
    }
    long lnk2(long lnk1, int sr)
    {
        // The base line's id is looked up in LnkNew2 by its base and serial number.
        return static_cast<long>(Num(QStringLiteral("SELECT LnkNew2Id FROM LnkNew2 WHERE LnkNew1Id = ? AND SrNo = ?"), {lnk1, sr}));
    }
    // text reads a line edit, ticked a check box, on whether a widget is enabled.
    QString text(const char* name) { return box(name)->text(); }
    bool ticked(const char* name) { return w<QCheckBox>(name)->isChecked(); }
    bool on(const char* name) { return w(name)->isEnabled(); }

    QDate y0, billDate;
    long dc7 = 0, dc8 = 0;
};

} // namespace

TEST_F(Sales165Link, TwoOfFiveTickedLinesBecomeLinesOneAndTwoWithTheirBaseLinesAndARateOfNoneBecomesOne)
{
    // Option 18 '0' keeps the rate of the picked line.
    options({{18, '0'}});
    beginFor();
    cell(1, kCode, QStringLiteral("O1"));   // a line typed before the load is replaced
    // Only the first and third entries are ticked, so two lines come in: DC7's Soap (balance 6,
    // rate 0) and DC8's Soap (balance 5, rate 55); the unticked ones, including those with no base
    // line, are skipped.
    frm->ShowGrid({line(dc7, lnk2(dc7, 1), kSoap, 6, 0, 1), line(dc7, lnk2(dc7, 2), kOil, 20, 200, 2, false),
                   line(dc8, lnk2(dc8, 1), kSoap, 5, 55, 1), line(dc8, 0, kOil, 1, 1, 9, false), line(dc7, 0, kOil, 1, 1, 9, false)});
    ASSERT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(at(1, kSr), QStringLiteral("1"));
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    EXPECT_EQ(at(3, kSr), QStringLiteral("3"));
    EXPECT_EQ(at(3, kPrdId), QString());
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kUnit), QStringLiteral("Nos"));
    EXPECT_EQ(at(1, kQty), QStringLiteral("6"));
    // The picked balance becomes both quantity and balance quantity.
    EXPECT_EQ(at(1, kBalQty), QStringLiteral("6"));
    // A rate of 0 becomes 1.00.
    EXPECT_EQ(at(1, kRate), QStringLiteral("1.00"));
    EXPECT_EQ(at(2, kRate), QStringLiteral("55.00"));
    EXPECT_EQ(at(2, kAmount), QStringLiteral("275.00"));
    // Each line keeps its base, base line and base serial number.
    EXPECT_EQ(at(1, kLnkNew1Id), QString::number(dc7));
    EXPECT_EQ(at(1, kLnkNew2Id), QString::number(lnk2(dc7, 1)));
    EXPECT_EQ(at(1, kBaseSrNo), QStringLiteral("1"));
    // Nos. and packing from the challan's line.
    EXPECT_EQ(at(1, kNos), QStringLiteral("4"));
    EXPECT_EQ(at(1, kPack), QStringLiteral("Box"));
    EXPECT_EQ(at(1, kPackId), QStringLiteral("1"));
    // DC8's line has no Nos., so the cell stays empty.
    EXPECT_EQ(at(2, kNos), QString());
    EXPECT_TRUE(frm->LinkLoaded());
    // Gross 281 = 6 × 1 + 5 × 55.
    EXPECT_EQ(label("LblGross"), QStringLiteral("281.00"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
}

TEST_F(Sales165Link, TheRateOptionPicksThePartysRateTheLatestOrderRateOrThePickedOne)
{
    // Ravi's own rate for Soap; a consignee of another rate chosen last.
    mst().Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, SalRate) VALUES (1, 1, '2', 41, ?, 60), "
                                 "(1, 1, '2', 42, ?, 70)"),
                  {y0, y0});
    // A kMohan order at 58 supplies the latest order rate.
    salesOrder(kMohan, kSoap, 58, 3);
    // '5' takes the party's 60 even after consignee MOHAN is typed, '7' the order's 58, '0' the
    // picked 50.
    const struct { char option; const char* rate; } cases[] = {{'5', "60.00"}, {'7', "58.00"}, {'0', "50.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        options({{18, c.option}});
        beginFor();
        type(box("TxtCnge"), QStringLiteral("MOHAN"));
        frm->ShowGrid({line(dc7, lnk2(dc7, 1), kSoap, 6, 50, 1)});
        EXPECT_EQ(at(1, kRate), QString::fromLatin1(c.rate));
        // The base rate holds the same figure unformatted, e.g. "60" for 60.00.
        EXPECT_EQ(at(1, kBaseRate), QString::number(Val(QString::fromLatin1(c.rate))));
    }
}

TEST_F(Sales165Link, TheFirstBaseGivesTheBillsRatesItsHeaderDataByKindAndTheStockBox)
{
    options({{18, '0'}});
    // An order base whose line of the product marks VAT, and a sales invoice base without sales tax.
    trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId, CNTId, IdMark1, Ext1, "
                                 "ExGoodsId, ETRate) VALUES (70, 1, 1, 1, 'SO', 3, ?, 41, 46, 'Job O', '8471', 0, 3)"),
                  {y0.addDays(2)});
    trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, EDRate, STax1Rate, PrdExt3) VALUES "
                                 "(70, 1, 2, 5, 200, 4, 9, '1'), (70, 2, 1, 5, 50, 8, 5, '2')"));
    // Offer records order 70 as a link base with one Soap line, the line picked below.
    const long order = Offer(trn(), 1, QStringLiteral("2"), 70, 1, QStringLiteral("SO"), 3, y0.addDays(2), kRavi, {{kSoap, 5, 50}}, kOrderLink);
    // A sales invoice base (document 165) with no sales tax, CST 4, surcharge 5, TOT 1, DC number
    // D-1 and consignee 46.
    const long sale = Challan(trn(), 1, "B", 2, y0.addDays(3), kRavi, {{kSoap, 3, 50}},
                              QStringLiteral("ExcRate = 12, STaxRate = 0, AddOthRate = 4, SurRate = 5, TOTRate = 1, DcNo = 'D-1', CustId = 46"),
                              nullptr, kGrnLink, 165);
    // A base of document 128, the stock-only kind used further down.
    const long mrn = Challan(trn(), 1, "G", 4, y0.addDays(3), kRavi, {{kSoap, 3, 50}}, QString(), nullptr, kGrnLink, 128);

    beginFor();
    frm->ShowGrid({line(order, lnk2(order, 1), kSoap, 5, 50, 1)});
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("5.00"));
    EXPECT_EQ(text("TxtAORate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("txtTOTRate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("TxtETRate"), QStringLiteral("3.00"));
    EXPECT_EQ(text("txtDutyRate"), QStringLiteral("8.00"));
    EXPECT_EQ(at(1, kExRate), QStringLiteral("8.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("20.00"));
    // Prefix and number form SO3, consignee 46 shows as BUY, and Ext1 fills the chapter.
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("SO3"));
    EXPECT_EQ(text("TxtCustCode"), QStringLiteral("BUY"));
    EXPECT_EQ(text("TxtJW"), QStringLiteral("Job O"));
    EXPECT_EQ(w<QComboBox>("cmbChptNo")->currentText(), QStringLiteral("8471"));
    // An order base leaves the stock box unticked and open.
    EXPECT_FALSE(ticked("ChkUpStk"));
    EXPECT_TRUE(on("ChkUpStk"));

    beginFor();
    // With sales tax 0 the base turns CST on, keeps its 4.00 and drops surcharge and TOT although
    // it holds 5 and 1.
    frm->ShowGrid({line(sale, lnk2(sale, 1), kSoap, 3, 50, 1)});
    EXPECT_TRUE(w<QRadioButton>("optCST")->isChecked());
    EXPECT_EQ(text("TxtAORate"), QStringLiteral("4.00"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("txtTOTRate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("txtDutyRate"), QStringLiteral("12.00"));
    // The base's DcNo goes into the invoice's DC number.
    EXPECT_EQ(text("TxtDcNo"), QStringLiteral("D-1"));
    EXPECT_EQ(text("TxtCustCode"), QStringLiteral("BUY"));
    EXPECT_FALSE(ticked("ChkUpStk"));

    // A sales invoice base under VAT hands on its surcharge and TOT rates.
    const long vatSale = Challan(trn(), 1, "B", 5, y0.addDays(3), kRavi, {{kSoap, 3, 50}},
                                 QStringLiteral("ExcRate = 12, STaxRate = 12.5, AddOthRate = 0, SurRate = 5, TOTRate = 1"), nullptr, kGrnLink,
                                 165);
    beginFor();
    // Under VAT the base's surcharge 5 and TOT 1 are kept.
    frm->ShowGrid({line(vatSale, lnk2(vatSale, 1), kSoap, 3, 50, 1)});
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("12.50"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("5.00"));
    EXPECT_EQ(text("txtTOTRate"), QStringLiteral("1.00"));

    // A challan base: its own number; the goods left with it. So did those
    // of a stock-only document (128), listed first.
    beginFor();
    // For a challan base the DC number is its own prefix and number, PONo becomes the order
    // number, the DC date is the challan's day 5, and the stock box is ticked and locked.
    frm->ShowGrid({line(dc7, lnk2(dc7, 2), kOil, 20, 200, 2)});
    EXPECT_EQ(text("TxtDcNo"), QStringLiteral("DC7"));
    EXPECT_EQ(text("txtLRNo"), QStringLiteral("LR-1"));
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("PO-9"));
    EXPECT_EQ(text("TxtJW"), QStringLiteral("Job A"));
    EXPECT_EQ(w<QDateEdit>("DTPDCDate")->date(), y0.addDays(5));
    EXPECT_TRUE(ticked("ChkUpStk"));
    EXPECT_FALSE(on("ChkUpStk"));
    beginFor();
    // A stock-only base listed ahead of the sale also ticks and locks the box.
    frm->ShowGrid({line(mrn, lnk2(mrn, 1), kSoap, 3, 50, 1), line(sale, lnk2(sale, 1), kSoap, 3, 50, 1)});
    EXPECT_TRUE(ticked("ChkUpStk"));
    EXPECT_FALSE(on("ChkUpStk"));
    // A challan behind a later line is enough (IsStkOnlyDoc alone does not list 164).
    beginFor();
    // The sale comes first here, so the challan is found only by looking past the first line.
    frm->ShowGrid({line(sale, lnk2(sale, 1), kSoap, 3, 50, 1), line(dc7, lnk2(dc7, 2), kOil, 20, 200, 2)});
    EXPECT_TRUE(ticked("ChkUpStk"));
    EXPECT_FALSE(on("ChkUpStk"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
}

TEST_F(Sales165Link, ABaseOfAnEarlierYearIsReadFromTheFileItsYearNamesAndAFileNotThereIsNamed)
{
    options({{18, '0'}});
    // A connection to the earlier year's file, where the base challan is written.
    db::ConnPtr earlier = EarlierYear();
    // The challan in the earlier file has duty rate 14, Nos. 7 and packing 2.
    const long old = Challan(*earlier, kEarlierYear, "DC", 5, y0.addDays(-20), kRavi, {{kSoap, 30, 48, "7", 2}}, QStringLiteral("ExcRate = 14"));
    // The link base in this year's file points at that challan by its transaction id, as document
    // 164, so loading must open the earlier file.
    const long base = Offer(trn(), kEarlierYear, QStringLiteral("1"), TrnOf(*earlier, old), 164, QStringLiteral("DC"), 5, y0.addDays(-20), kRavi,
                            {{kSoap, 30, 48}}, kDcLink);
    // The connection is released before the invoice reads that file itself and before the file is
    // removed below.
    earlier.reset();
    beginFor();
    // Duty rate, Nos., packing and DC number all come from the earlier file.
    frm->ShowGrid({line(base, lnk2(base, 1), kSoap, 20, 48, 1)});
    EXPECT_EQ(text("txtDutyRate"), QStringLiteral("14.00"));
    EXPECT_EQ(at(1, kNos), QStringLiteral("7"));
    EXPECT_EQ(at(1, kPack), QStringLiteral("Bag"));
    EXPECT_EQ(text("TxtDcNo"), QStringLiteral("DC5"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();

    // The file gone: said by name, the invoice as it was.
    beginFor();
    cell(1, kCode, QStringLiteral("O1"));
    boxes.Clear();
    // Deleting the earlier year's file makes the read fail.
    ASSERT_TRUE(QFile::remove(Ctx().InFolder(EarlierFile())));
    frm->ShowGrid({line(base, lnk2(base, 1), kSoap, 20, 48, 1)});
    // Exactly one box, naming the missing file.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(EarlierFile())) << boxes.Last()->text.toStdString();
    // The failed read does not create the file again.
    EXPECT_FALSE(QFile::exists(Ctx().InFolder(EarlierFile())));
    // The invoice keeps its Oil line and three rows and is not marked as loaded from links.
    EXPECT_EQ(at(1, kName), QStringLiteral("Oil"));
    EXPECT_EQ(grid()->Rows(), 3);
    EXPECT_FALSE(frm->LinkLoaded());
}

TEST_F(Sales165Link, LoadFromLinkNeedsAPartyMarksTheInvoiceLinkedAndItsSaveConsumesTheBases)
{
    options({{18, '0'}});
    begin();
    box("TxtDocPrefix")->setText(QStringLiteral("S"));
    box("txtDocNo")->setText(QStringLiteral("1"));
    w<QDateEdit>("dtpDate")->setDate(billDate);
    // Link with no party is refused and focus moves to the party box.
    w<QPushButton>("CmdLink")->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Select name of Party."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));

    party("RAVI");
    // A cancelled link picker leaves the invoice alone.
    {
        // Closing the base picker cancels: status stays 1 and no link kind is set.
        ModalHandler h([](QWidget* d) { d->close(); }, QStringLiteral("frmSearchLink"));
        w<QPushButton>("CmdLink")->click();
    }
    EXPECT_EQ(frm->SttsId(), QStringLiteral("1"));
    EXPECT_EQ(frm->AgQDefId(), 0);

    // Lines of bases A, B, A.
    boxes.Clear();
    {
        ModalHandler link(
            [](QWidget* d) {
                auto* l = qobject_cast<frmSearchLink*>(d);
                // Item 1 of the kind list is chosen and confirmed with the first button.
                l->lvwDoc->setCurrentItem(l->lvwDoc->topLevelItem(1));   // "DC to Invoice"
                QTest::mouseClick(l->cmdDoc0, Qt::LeftButton);
            },
            QStringLiteral("frmSearchLink"));
        ModalHandler lines(
            [](QWidget* d) {
                auto* p = qobject_cast<frmPrdOrdSel*>(d);
                d->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(d));
                // tickRow selects a base by clicking its row, then ticks one of its lines, moving
                // focus to the line list and back as a user would.
                auto tickRow = [p](int base, int row) {
                    QTreeWidgetItem* it = p->LvwLnkNew1->topLevelItem(base);
                    QTest::mouseClick(p->LvwLnkNew1->viewport(), Qt::LeftButton, {}, p->LvwLnkNew1->visualItemRect(it).center());
                    p->LvwLnkNew2->setFocus();
                    p->LvwLnkNew2->topLevelItem(row)->setCheckState(0, Qt::Checked);
                    p->LvwLnkNew1->setFocus();
                };
                tickRow(0, 0);   // DC 7 Soap
                tickRow(1, 0);   // DC 8 Soap
                tickRow(0, 1);   // DC 7 Oil
                // The grid takes the lines in the order they were ticked, DC7, DC8, DC7.
                QTest::mouseClick(p->CmdDone, Qt::LeftButton);
            },
            QStringLiteral("frmPrdOrdSel"));
        w<QPushButton>("CmdLink")->click();
        // Both pickers must have opened for the load to count.
        EXPECT_TRUE(link.ran());
        EXPECT_TRUE(lines.ran());
    }
    reactivate();
    // A linked invoice shows it in its title, takes status 2 and kind kDcLink, and its date and
    // party can no longer be changed.
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sales Invoice  (Linked)"));
    EXPECT_EQ(frm->SttsId(), QStringLiteral("2"));
    EXPECT_EQ(frm->AgQDefId(), kDcLink);
    for (const char* off : {"dtpDate", "TxtParty", "CboParty"}) EXPECT_FALSE(on(off)) << off;
    // Header, three lines and the entry row.
    ASSERT_EQ(grid()->Rows(), 5);
    EXPECT_EQ(at(1, kLnkNew1Id), QString::number(dc7));
    EXPECT_EQ(at(2, kLnkNew1Id), QString::number(dc8));
    EXPECT_EQ(at(3, kName), QStringLiteral("Oil"));

    // A challan or an order typed now is refused; the number stays.
    type(box("TxtDcNo"), QStringLiteral("DC8"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Sales Invoice data is loaded from Link, DC details can not be loaded."));
    // The typed number stays in the box, but its tag remains "0", so no challan is attached.
    EXPECT_EQ(kit::Tag(box("TxtDcNo")), QStringLiteral("0"));
    EXPECT_EQ(text("TxtDcNo"), QStringLiteral("DC8"));
    // Order SO3 exists, so the refusal below comes from the link, not from a missing order.
    trn().Execute(QStringLiteral("INSERT INTO SPOrd (NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId) VALUES (1, 1, 1, 'SO', 3, ?, 41)"), {y0});
    type(box("TxtOrderNo"), QStringLiteral("SO3"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Sales Invoice data is loaded from Link, Sales Order details can not be loaded."));
    EXPECT_EQ(kit::Tag(box("TxtOrderNo")), QStringLiteral("0"));
    EXPECT_EQ(grid()->Rows(), 5);
    // Both boxes are emptied and a consignee given before saving.
    box("TxtDcNo")->clear();
    box("TxtOrderNo")->clear();
    type(box("TxtCnge"), QStringLiteral("BUY"));

    boxes.Clear();
    {
        // The adjustment window that opens on save is closed with F12.
        ModalHandler bw([](QWidget* d) { QTest::keyClick(d, Qt::Key_F12); }, QStringLiteral("FrmBilAdjDoc"));
        w<QPushButton>("CmdSave")->click();
    }
    reactivate();
    // The save must succeed; on failure the boxes shown are printed.
    ASSERT_TRUE(frm->Saved()) << boxes.Texts().join('|').toStdString();
    const long sp = frm->lngTrnId;
    // The stored invoice keeps status 2 and UpStk 2.
    EXPECT_EQ(Num(QStringLiteral("SELECT SttsId FROM SP WHERE SPId = ?"), {sp}), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT UpStk FROM SP WHERE SPId = ?"), {sp}), 2);
    // Two link header rows and three line rows, matching the two bases and three linked lines.
    EXPECT_EQ(Count("LnkTrn2"), 2);
    EXPECT_EQ(Count("LnkTrn3"), 3);
    // pending asks the pending quantity of one product on a DC of kRavi as at billDate.
    auto pending = [&](long prd, int no) {
        return GetPendQty(static_cast<int>(kDcLink), 1, 1, QStringLiteral("1"), 164, QStringLiteral("DC"), no, billDate, kRavi, prd);
    };
    // Each picked line took its whole balance, so nothing stays pending on either challan.
    EXPECT_EQ(pending(kSoap, 7), 0);
    EXPECT_EQ(pending(kOil, 7), 0);
    EXPECT_EQ(pending(kSoap, 8), 0);
}

// ------------------------------------------------------------------ challan

TEST_F(Sales165Link, AChallanNumberPutsOneSummaryLineAndLocksTheStockBoxClearingItRemovesTheLine)
{
    beginFor();
    // A leading space and lower case still find DC7, with no box.
    type(box("TxtDcNo"), QStringLiteral(" dc7"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    ASSERT_EQ(grid()->Rows(), 3);
    // The challan becomes one summary line with product id -1: Nos. 4 + 2 = 6, quantity 10 + 20 =
    // 30, amount 500 + 4000 = 4500, rate 4500 / 30 = 150.
    EXPECT_EQ(at(1, kName), QStringLiteral("As per DC details"));
    EXPECT_EQ(at(1, kPrdId), QStringLiteral("-1"));
    EXPECT_EQ(at(1, kNos), QStringLiteral("6"));
    EXPECT_EQ(at(1, kQty), QStringLiteral("30"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("4500.00"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("150.00"));
    EXPECT_EQ(at(1, kExRate), QStringLiteral("16.00"));
    // The summary line's duty is 16% of 4500 = 720.
    EXPECT_EQ(at(1, kDuty), QStringLiteral("720.00"));
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    // The tag holds the challan's transaction id.
    EXPECT_EQ(kit::Tag(box("TxtDcNo")), QString::number(TrnOf(trn(), dc7)));
    EXPECT_EQ(text("TxtCustCode"), QStringLiteral("BUY"));
    EXPECT_EQ(text("txtVehNo"), QStringLiteral("MH12"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("4500.00"));
    // With a challan attached, Link is disabled and the stock box ticked and locked.
    EXPECT_FALSE(on("CmdLink"));
    EXPECT_TRUE(ticked("ChkUpStk"));
    EXPECT_FALSE(on("ChkUpStk"));

    box("TxtDcNo")->setFocus();
    box("TxtDcNo")->selectAll();
    // Emptying the box and leaving it detaches the challan: tag 0, no summary line, gross 0.00.
    QTest::keyClick(box("TxtDcNo"), Qt::Key_Backspace);
    tab();
    EXPECT_EQ(kit::Tag(box("TxtDcNo")), QStringLiteral("0"));
    for (int r = 1; r < grid()->Rows(); ++r) EXPECT_NE(at(r, kPrdId), QStringLiteral("-1"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("0.00"));
}

TEST_F(Sales165Link, AChallanInvoicedAlreadyIsRefusedButNotForItsOwnInvoiceOrTheOtherWindow)
{
    // dc is DC7's transaction id; own is an invoice of document 165 whose DCGRN points at it.
    const long long dc = TrnOf(trn(), dc7);
    const long own = Challan(trn(), 1, "S", 1, y0.addDays(9), kRavi, {{kSoap, 1, 1}}, QStringLiteral("DCGRN = %1").arg(dc), nullptr, kGrnLink, 165);
    const long long ownSp = TrnOf(trn(), own);
    // Document 165 with no own id finds the challan invoiced; passing that invoice's own id, or
    // asking for document 161, does not.
    EXPECT_TRUE(ChallanInvoiced(trn(), 1, 1, 165, 0, dc));
    EXPECT_FALSE(ChallanInvoiced(trn(), 1, 1, 165, ownSp, dc));
    EXPECT_FALSE(ChallanInvoiced(trn(), 1, 1, 161, 0, dc));

    beginFor();
    box("TxtDcNo")->setFocus();
    QTest::keyClicks(box("TxtDcNo"), QStringLiteral("DC7"));
    tab();
    // Typing DC7 in a new invoice is refused with one box, focus stays on the number and no
    // summary line is made.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("For this DC, Sales invoice is already prepared."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDcNo"));
    EXPECT_NE(at(1, kPrdId), QStringLiteral("-1"));
}

TEST_F(Sales165Link, AChallanWhoseQuantitiesAddUpToNothingIsRefusedAndChangesNothing)
{
    // DC11 holds one line of quantity 0.
    Challan(trn(), 1, "DC", 11, y0.addDays(5), kRavi, {{kSoap, 0, 50}});
    beginFor();
    cell(1, kCode, QStringLiteral("O1"));
    boxes.Clear();
    box("TxtDcNo")->setFocus();
    QTest::keyClicks(box("TxtDcNo"), QStringLiteral("DC11"));
    tab();
    // One box saying the quantities add up to 0; focus stays, the typed Oil line stays, Link stays
    // enabled and the stock box unticked.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("add up to 0"))) << boxes.Last()->text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDcNo"));
    EXPECT_EQ(at(1, kName), QStringLiteral("Oil"));
    EXPECT_TRUE(on("CmdLink"));
    EXPECT_FALSE(ticked("ChkUpStk"));
}

// ------------------------------------------------------------------ sales order

TEST_F(Sales165Link, ASalesOrderNumberCopiesItsLinesWithNoneAsOneAndTheFooterRatesOfTheFirstProduct)
{
    // Order 80 of day 4 with consignee 46, a job and colour Red.
    trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId, CNTId, IdMark1, IdMark2) "
                                 "VALUES (80, 1, 1, 1, 'SO', 12, ?, 41, 46, 'Job S', 'Red')"),
                  {y0.addDays(4)});
    // Soap with quantity and rate 0 and unit 1; Oil 2 at 200 with unit 2.
    trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, PrdId, Qty, Rate, UnitId) VALUES (80, 1, 0, 0, 1), (80, 2, 2, 200, 2)"));
    beginFor();
    // Lower case still finds the order, and its SPOrdId 80 becomes the tag.
    type(box("TxtOrderNo"), QStringLiteral("so12"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(kit::Tag(box("TxtOrderNo")), QStringLiteral("80"));
    ASSERT_EQ(grid()->Rows(), 4);
    // Quantity and rate of 0 become 1.00, with packing id 0.
    EXPECT_EQ(at(1, kQty), QStringLiteral("1.00"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("1.00"));
    EXPECT_EQ(at(1, kPackId), QStringLiteral("0"));
    EXPECT_EQ(at(2, kName), QStringLiteral("Oil"));
    EXPECT_EQ(at(2, kUnit), QStringLiteral("Kg"));
    // 2 × 200 = 400.00, so gross is 1 + 400 = 401.
    EXPECT_EQ(at(2, kAmount), QStringLiteral("400.00"));
    EXPECT_EQ(at(3, kSr), QStringLiteral("3"));
    EXPECT_EQ(w<QDateEdit>("DTPOrderDate")->date(), y0.addDays(4));
    EXPECT_EQ(text("TxtCustCode"), QStringLiteral("BUY"));
    // Consignee 46 fills both the customer code and the consignee box.
    EXPECT_EQ(text("TxtCnge"), QStringLiteral("BUY"));
    EXPECT_EQ(text("TxtColor"), QStringLiteral("Red"));
    // Soap's rates: duty 10, cess 2, TOT 1, VAT 12.5, surcharge 5.
    EXPECT_EQ(text("txtDutyRate"), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(text("TxtETRate"), QStringLiteral("2.00"));
    EXPECT_EQ(text("txtTOTRate"), QStringLiteral("1.00"));
    EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("12.50"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("5.00"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("401.00"));
    // Not linked: the order keeps no link, the Link button and the stock box stay.
    EXPECT_EQ(frm->SttsId(), QStringLiteral("1"));
    EXPECT_TRUE(on("CmdLink"));
    EXPECT_TRUE(on("ChkUpStk"));
}
