// Purchase bills made from earlier documents: "Load from Lin&k" through
// both pickers, ShowGrid in each layout from a purchase order (its lines'
// rates, a product it lacks) and from a goods note (its charges and header
// data, the stock box), and a linked bill saved: its link rows under their
// own bases and the stock it moves.
#include "purchase/PurchaseFixture.h"

#include "billing/frmPrdOrdSel.h"
#include "billing/frmSearchLink.h"
#include "platform/db/Schema.h"
#include "platform/ui/Views.h"
#include "sales/LinkFixture.h"
#include "sales/StockEngine.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using billing::PickedLine;
using namespace purchase;

namespace {

template <class W>
class PurchaseLink : public PurchaseWindow<W>, public LinkData {
protected:
    using PW = PurchaseWindow<W>;
    using PW::at;
    using PW::boxes;
    using PW::box;
    using PW::frm;
    using PW::grid;
    using PW::num;
    using PW::open;
    using PW::trn;
    using PW::type;
    using PW::w;
    // The base fixture's product and party keys, repeated here so that the lambdas and tests in
    // this class can name them without qualification.
    static constexpr long kMohan = PW::kMohan, kSoap = PW::kSoap, kOil = PW::kOil, kRamsOil = PW::kRamsOil;
    // AgQDefId values of the three link definitions that SetUp inserts. The tests pass them to
    // Challan and Offer, and check the PO one against frm->AgQDefId() after a load.
    static constexpr long kPoLink = 11, kGrnLink = 12, kDcLink2 = 13;

    // Builds three link definitions, three goods-note or challan bases and two purchase orders
    // with their offered lines. Every test relies on these rows, so the base fixture's SetUp must
    // run first.
    void SetUp() override
    {
        PW::SetUp();
        // Inserts one AgQDef row linking base document docId (of the given family) to document
        // 170. That is the DocId that the saved bill's File1 row carries in the save test.
        auto def = [](long id, const char* name, const char* family, int docId) {
            Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                                 "VALUES (?, 1, ?, ?, ?, '1', 170, '0')"),
                                  {id, QString::fromLatin1(name), QString::fromLatin1(family), docId});
        };
        def(kGrnLink, "MRN to bill", "1", 125);
        def(kPoLink, "PO to bill", "2", 2);
        def(kDcLink2, "Z challan to bill", "1", 128);
        // All dates are offsets from the context's OldFrDt. The bill at +20 days therefore falls
        // after every base, and stock() can sum from y0 to the bill date.
        y0 = Ctx().OldFrDt;
        billDate = y0.addDays(20);
        // Goods notes (MRN, a document that only moves stock) G4 and G5; the
        // lines' own packing rate apart from the header's.
        g4 = Challan(trn(), 1, "G", 4, y0.addDays(6), kMohan, {{kSoap, 3, 45}, {kOil, 2, 180}},
                     QStringLiteral("DcNo = 'D-1', DcDate = '%1', LRNo = 'LR-7', LRDate = '%2', PONo = 'PO3', PODate = '%3', VehNo = 'MH12', "
                                    "IdMark1 = 'Job G', IdMark2 = 'Blue', ExcRate = 12, PackChrgRate = 3, ETRate = 2, STaxRate = 4, "
                                    "AddOthRate = 0, SurRate = 5, TOTRate = 1, STaxType = '1'")
                         .arg(y0.addDays(5).toString(Qt::ISODate), y0.addDays(4).toString(Qt::ISODate), y0.addDays(2).toString(Qt::ISODate)),
                     nullptr, kGrnLink, 125);
        // Gives G4's lines a packing rate of 9 against the header's 3. The goods-note test can
        // then show that the header rate, not the line rate, reaches txtPackRate.
        trn().Execute(QStringLiteral("UPDATE SPDet SET PackChrgRate = 9 WHERE SPId = ?"), {TrnOf(trn(), g4)});
        // G5 carries only a duty rate. It adds a second goods-note base, so the linked-bill save
        // can spread lines over two notes.
        g5 = Challan(trn(), 1, "G", 5, y0.addDays(7), kMohan, {{kSoap, 1, 46}}, QStringLiteral("ExcRate = 12"), nullptr, kGrnLink, 125);
        // A challan on its own link definition. Only the lock test uses it, to show that a challan
        // behind a later line also locks the stock box.
        dc = Challan(trn(), 1, "DC", 9, y0.addDays(7), kMohan, {{kOil, 1, 150}}, QString(), nullptr, kDcLink2, 128);
        // Purchase order PO3: Oil first, then Soap (the reference line of a
        // bill whose first line is Soap); Ram's Oil offered but not ordered.
        trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId, IdMark1, IdMark2, "
                                     "ETRate, PackChrgRate, STaxRate, OctrRate, AORate2, AddOthRate, DiscRate, LessOthRate) VALUES "
                                     "(30, 1, 1, 2, 'PO', 3, ?, 42, 'Job P', 'Red', 3, 2.5, 4, 1, 0.5, 6, 1.5, 0.25)"),
                      {y0.addDays(2)});
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, EDRate, PrdExt3) VALUES (30, 1, 2, 4, 190, 6, '1')"));
        // Soap's order line: 5 at 40 less 10 %, packing value 3.60, duty 8 %, cess rate 2 and
        // sales tax 5 %. These are the figures the FullLink and SecondLink order tests trace.
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, Disc1Rate, PackChrgRate, PackChrgVal, ExRate, "
                                     "EDRate, STax1Rate, PrdExt3, DRemark) VALUES (30, 2, 1, 5, 40, 10, 2, 3.6, 2, 8, 5, '2', 'Urgent')"));
        // Registers PO3 as a pickable base whose line order is Soap, Ram's Oil, Oil, so line(po3,
        // 1) is Soap and line(po3, 2) is Ram's Oil. Ram's Oil has no SPOrdDet row, which makes
        // ShowGrid report it as not found in the order.
        po3 = Offer(trn(), 1, QStringLiteral("2"), 30, 2, QStringLiteral("PO"), 3, y0.addDays(2), kMohan,
                    {{kSoap, 5, 40}, {kRamsOil, 2, 0}, {kOil, 4, 190}}, kPoLink);
        // PO4, a second order with no header charges and a single Oil line. A later load from it
        // clears the goods-note lock, and the save test takes a line from it.
        trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId) VALUES (31, 1, 1, 2, 'PO', 4, ?, 42)"),
                      {y0.addDays(3)});
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate) VALUES (31, 1, 2, 6, 185)"));
        po4 = Offer(trn(), 1, QStringLiteral("2"), 31, 2, QStringLiteral("PO"), 4, y0.addDays(3), kMohan, {{kOil, 6, 185}}, kPoLink);
    }
    // A new bill of Mohan & Co dated billDate.
    void beginFor()
    {
        // Opens a new bill, dates it, and selects the party by typing. It then empties the
        // message-box log, so later checks see only boxes raised by the load.
        PW::begin();
        this->template w<QDateEdit>("DTPDate")->setDate(billDate);
        type(box("TxtParty"), QStringLiteral("MOHAN"));
        boxes.Clear();
    }
    // Key of the LnkNew2 row for serial sr of base lnk1. The PO test compares it with the grid's
    // hidden link column.
    long lnk2(long lnk1, int sr)
    {
        return static_cast<long>(num(QStringLiteral("SELECT LnkNew2Id FROM LnkNew2 WHERE LnkNew1Id = ? AND SrNo = ?"), {lnk1, sr}));
    }
    // The base's line of serial sr, as the pending-line picker hands it.
    PickedLine line(long lnk1, int sr)
    {
        // Reads the offered line straight from LnkNew2, so ShowGrid can be driven without the
        // pickers. The PickedLine carries product, quantity, rate, line key, base key and serial.
        db::Recordset rs = trn().Query(QStringLiteral("SELECT PrdId, Qty, Rate FROM LnkNew2 WHERE LnkNew1Id = ? AND SrNo = ?"), {lnk1, sr});
        return PickedLine{static_cast<long>(rs["PrdId"].toLongLong()), rs["Qty"].toDouble(), rs["Rate"].toDouble(), lnk2(lnk1, sr), lnk1, true, sr};
    }
    QString text(const char* name) { return box(name)->text(); }
    bool ticked() { return this->template w<QCheckBox>("ChkUpStk")->isChecked(); }
    bool on(const char* name) { return w(name)->isEnabled(); }
    // Closing stock of a product from y0 to the bill date. The save tests read it to see whether
    // the bill moved stock.
    double stock(long prd) { return GetStkQty(y0, billDate, prd, trn(), QStringLiteral("CL"), 1, 1); }

    // Load from Link through both pickers: the link of that row of the
    // link picker, then the lines (base row, product row) ticked in order.
    void loadFromLink(int link, const std::vector<std::pair<int, int>>& ticks)
    {
        // Both handlers must exist before CmdLink is clicked, because each picker is modal and the
        // click does not return until they close. Row link of the link picker is chosen, then its
        // button is pressed.
        ModalHandler pick(
            [link](QWidget* d) {
                auto* l = qobject_cast<frmSearchLink*>(d);
                l->lvwDoc->setCurrentItem(l->lvwDoc->topLevelItem(link));
                QTest::mouseClick(l->cmdDoc0, Qt::LeftButton);
            },
            QStringLiteral("frmSearchLink"));
        // For each (base, row) pair this clicks the base's row in LvwLnkNew1 so its lines show in
        // LvwLnkNew2, then ticks that line. Focus is moved to the line list before the tick and
        // back afterwards, then Done is pressed.
        ModalHandler lines(
            [ticks](QWidget* d) {
                auto* p = qobject_cast<frmPrdOrdSel*>(d);
                // The picker must be the active window before the mouse clicks, or they may not
                // reach its list.
                d->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(d));
                for (auto [base, row] : ticks) {
                    QTreeWidgetItem* it = p->LvwLnkNew1->topLevelItem(base);
                    QTest::mouseClick(p->LvwLnkNew1->viewport(), Qt::LeftButton, {}, p->LvwLnkNew1->visualItemRect(it).center());
                    p->LvwLnkNew2->setFocus();
                    p->LvwLnkNew2->topLevelItem(row)->setCheckState(0, Qt::Checked);
                    p->LvwLnkNew1->setFocus();
                }
                QTest::mouseClick(p->CmdDone, Qt::LeftButton);
            },
            QStringLiteral("frmPrdOrdSel"));
        this->template w<QPushButton>("CmdLink")->click();
        EXPECT_TRUE(pick.ran());
        EXPECT_TRUE(lines.ran());
        // Gives focus back to the bill form after the modal pickers, so the focus checks in the
        // tests read the form's own widgets.
        this->reactivate();
    }
    // The LnkTrn2 row (its base's key) each LnkTrn3 row of the bill hangs under, by serial.
    QStringList consumedBases(long sp)
    {
        // The joins keep only the LnkTrn2 and LnkTrn3 rows hanging under this bill's LnkTrn1 row.
        // Ordering by LnkTrn3.SrNo gives one base key per bill line, in line order.
        QStringList out;
        db::Recordset rs = trn().Query(QStringLiteral("SELECT LnkTrn2.TrnId FROM LnkTrn3, LnkTrn2, LnkTrn1 WHERE LnkTrn1.TrnId = ? "
                                                      "AND LnkTrn3.LnkTrn1Id = LnkTrn1.LnkTrn1Id AND LnkTrn2.LnkTrn2Id = LnkTrn3.LnkTrn2Id "
                                                      "AND LnkTrn2.LnkTrn1Id = LnkTrn1.LnkTrn1Id ORDER BY LnkTrn3.SrNo"),
                                       {sp});
        while (rs.next()) out << rs.Field(0).toString();
        return out;
    }

    // y0 is the date base for every document. billDate is y0 + 20.
    QDate y0, billDate;
    // Keys that Challan and Offer return for the bases, later handed to line() and compared with
    // grid link columns.
    long g4 = 0, g5 = 0, dc = 0, po3 = 0, po4 = 0;
};

using FullLink = PurchaseLink<frmPur170EX>;
using SecondLink = PurchaseLink<frmPur170DCL>;

} // namespace

// In the full layout, ShowGrid with PO3's Soap and Ram's Oil raises exactly one box for the
// product missing from the order. It fills Soap from the order line and the bill's header fields
// from the order.
TEST_F(FullLink, AnOrdersLinesGiveTheirRatesAProductItLacksIsNamedAndEachAmountHoldsItsDuty)
{
    using namespace fgEX;
    beginFor();
    // ShowGrid is called directly with picked lines, bypassing both pickers.
    frm->ShowGrid({line(po3, 1), line(po3, 2)});
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Information of Ram's Oil not found in PO!"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    ASSERT_EQ(grid()->Rows(), 4);
    EXPECT_TRUE(frm->LinkLoaded());
    // Soap: the order's rate, discount, packing and duty; the order's ExRate as the cess rate.
    EXPECT_EQ(at(1, kRate), QStringLiteral("40"));
    EXPECT_EQ(at(1, kDiscRate), QStringLiteral("10"));
    EXPECT_EQ(at(1, kPackRate), QStringLiteral("2"));
    EXPECT_EQ(at(1, kExRate), QStringLiteral("8.00"));
    EXPECT_EQ(at(1, kECessRate), QStringLiteral("2"));
    // 200 - 20 + 3.60 = 183.60; duty 14.69, cess 0.29: the line's amount holds them.
    EXPECT_EQ(at(1, kDiscVal), QStringLiteral("20.00"));
    EXPECT_EQ(at(1, kPackVal), QStringLiteral("3.60"));
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("183.60"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("14.69"));
    EXPECT_EQ(at(1, kECessVal), QStringLiteral("0.29"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("198.58"));
    // Ram's Oil as loaded: rate 0 became 1, the duty of line 1's product on its amount, then its chain.
    EXPECT_EQ(at(2, kRate), QStringLiteral("1.00"));
    EXPECT_EQ(at(2, kBaseRate), QStringLiteral("1"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kAmount), QStringLiteral("2.20"));
    EXPECT_EQ(at(2, kLnkNew1Id), QString::number(po3));
    EXPECT_EQ(at(2, kLnkNew2Id), QString::number(lnk2(po3, 2)));
    EXPECT_EQ(at(2, kBaseSrNo), QStringLiteral("2"));
    EXPECT_EQ(at(2, kBalQty), QStringLiteral("2"));
    // The gross is the sum of the line amounts, 198.58 + 2.20 = 200.78. The excise label is the
    // sum of the duties, 14.69 + 0.20 = 14.89.
    EXPECT_EQ(label("LblGross"), QStringLiteral("200.78"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("14.89"));
    // The bill's rates from the order's Soap line and header.
    EXPECT_EQ(text("txtDutyRate"), QStringLiteral("8.00"));
    EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("5.00"));
    EXPECT_EQ(text("TxtAORate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("TxtETRate"), QStringLiteral("3.00"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("0.00"));
    EXPECT_EQ(text("txtPackRate"), QStringLiteral("0"));
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("PO3"));
    EXPECT_EQ(w<QDateEdit>("DTPOrderDate")->date(), y0.addDays(2));
    EXPECT_EQ(text("TxtJW"), QStringLiteral("Job P"));
    EXPECT_EQ(text("TxtColor"), QStringLiteral("Red"));
    // A load from an order leaves the stock box unticked and editable.
    EXPECT_FALSE(ticked());
    EXPECT_TRUE(on("ChkUpStk"));
}

// In the second layout, the same two PO3 lines raise no box. Ram's Oil takes its tax from the Soap
// line, and every header charge of PO3 fills the bill.
TEST_F(SecondLink, AnOrdersLinesGiveTheirDiscountDutyAndTaxTheReferenceLineStandsInAndItsChargesFillTheBill)
{
    using namespace fgDCL;
    beginFor();
    frm->ShowGrid({line(po3, 1), line(po3, 2)});
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    ASSERT_EQ(grid()->Rows(), 4);
    // Soap keeps the picked rate; 200 less 10 % = 180, duty 8 % on it, LST 5 %.
    const struct { int row, col; const char* want; } cells[] = {
        {1, kRate, "40.00"},  {1, kAmount, "200.00"}, {1, kDiscRate, "10.00"}, {1, kDiscVal, "20.00"}, {1, kDutyRate, "8.00"},
        {1, kDutyVal, "14.40"}, {1, kSubTot, "180.00"}, {1, kTaxType, "LST"},  {1, kTaxRate, "5.00"},  {1, kTaxVal, "9.00"},
        {1, kTotal, "189.00"}, {1, kRemark, "Urgent"},
        // Ram's Oil from the reference line (Soap's).
        {2, kRate, "1.00"},   {2, kAmount, "2.00"},   {2, kDiscVal, "0.20"},   {2, kDutyVal, "0.14"},  {2, kTaxType, "LST"},
        {2, kTotal, "1.89"},  {2, kLnkNew1Id, nullptr}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(at(c.row, c.col), c.want ? QString::fromLatin1(c.want) : QString::number(po3));
    }
    // Each bill charge rate equals the PO3 header value inserted in SetUp, such as packing 2.5,
    // octroi 1 and other additions 6.
    const std::pair<const char*, const char*> charges[] = {
        {"txtDutyRate", "8.00"}, {"txtPackRate", "2.50"}, {"TxtETRate", "3.00"}, {"TxtSTaxRate", "4.00"}, {"TxtOctrRate", "1.00"},
        {"TxtAdd2Rate", "0.50"}, {"TxtAORate", "6.00"}, {"TxtDiscRate", "1.50"}, {"TxtLORate", "0.25"}, {"txtSurRate", "0.00"},
        {"txtTOTRate", "0.00"}};
    for (const auto& [name, want] : charges) EXPECT_EQ(text(name), QString::fromLatin1(want)) << name;
    EXPECT_EQ(w<QComboBox>("CboTax")->currentText(), QStringLiteral("VAT"));
    // Gross 189.00 + 1.89 = 190.89.
    EXPECT_EQ(label("LblGross"), QStringLiteral("190.89"));
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("PO3"));
    EXPECT_FALSE(ticked());
    EXPECT_TRUE(on("ChkUpStk"));
}

// A goods-note base fills duty, charges and the note's numbers in the full layout. It ticks and
// disables the stock box until a load from an order follows.
TEST_F(FullLink, AGoodsNoteGivesItsDutyChargesAndNumbersAndLocksTheStockBox)
{
    using namespace fgEX;
    beginFor();
    frm->ShowGrid({line(g4, 1), line(g4, 2)});
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(at(1, kExRate), QStringLiteral("12.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("12.00"));
    // 3 × 45 = 135, plus 12 % duty 16.20, gives 151.20.
    EXPECT_EQ(at(1, kAmount), QStringLiteral("151.20"));   // 135 + duty 16.20
    // The header's packing rate, not its lines'.
    const std::pair<const char*, const char*> charges[] = {{"txtDutyRate", "12.00"}, {"txtPackRate", "3.00"}, {"TxtETRate", "2.00"},
                                                           {"TxtSTaxRate", "4.00"},  {"txtSurRate", "5.00"},  {"txtTOTRate", "1.00"}};
    for (const auto& [name, want] : charges) EXPECT_EQ(text(name), QString::fromLatin1(want)) << name;
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    // A goods note by its own number; its challan where the lorry receipt goes.
    EXPECT_EQ(text("TxtGRNNo"), QStringLiteral("G4"));
    EXPECT_EQ(w<QDateEdit>("DTPGRNDate")->date(), y0.addDays(6));
    EXPECT_EQ(text("txtLRNo"), QStringLiteral("D-1"));
    EXPECT_EQ(w<QDateEdit>("DTPLRDate")->date(), y0.addDays(5));
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("PO3"));
    EXPECT_EQ(text("txtVehNo"), QStringLiteral("MH12"));
    EXPECT_EQ(text("TxtJW"), QStringLiteral("Job G"));
    EXPECT_TRUE(ticked());
    EXPECT_FALSE(on("ChkUpStk"));
    // Loaded again from an order: the box is free again.
    frm->ShowGrid({line(po4, 1)});
    EXPECT_FALSE(ticked());
    EXPECT_TRUE(on("ChkUpStk"));
}

// The second layout locks the stock box whenever any loaded line comes from a goods note or
// challan, and frees it when a later load has none.
TEST_F(SecondLink, AGoodsNoteOrAChallanAnywhereLocksTheStockBoxAndALaterLoadWithoutOneFreesIt)
{
    using namespace fgDCL;
    beginFor();
    frm->ShowGrid({line(g4, 1), line(g4, 2)});
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(at(1, kDutyRate), QStringLiteral("12.00"));
    EXPECT_EQ(at(1, kDutyVal), QStringLiteral("16.20"));
    EXPECT_EQ(at(1, kTaxRate), QStringLiteral("12.50"));   // Soap's own VAT rate
    // Duty is shown but not summed here: 135 plus VAT 12.5 % = 16.875 gives 151.875, shown as
    // 151.88.
    EXPECT_EQ(at(1, kTotal), QStringLiteral("151.88"));
    EXPECT_EQ(text("txtPackRate"), QStringLiteral("3.00"));
    EXPECT_EQ(text("txtSurRate"), QStringLiteral("5.00"));
    EXPECT_EQ(w<QComboBox>("CboTax")->currentText(), QStringLiteral("VAT"));
    // In this layout the GRN fields take the note's DcNo and DcDate, and the lorry-receipt field
    // takes LRNo.
    EXPECT_EQ(text("TxtGRNNo"), QStringLiteral("D-1"));
    EXPECT_EQ(w<QDateEdit>("DTPGRNDate")->date(), y0.addDays(5));
    EXPECT_EQ(text("txtLRNo"), QStringLiteral("LR-7"));
    EXPECT_EQ(text("TxtOrderNo"), QStringLiteral("PO3"));
    // The goods came in with the note: the bill moves no stock again.
    EXPECT_TRUE(ticked());
    EXPECT_FALSE(on("ChkUpStk"));
    frm->ShowGrid({line(po4, 1)});
    EXPECT_FALSE(ticked());
    EXPECT_TRUE(on("ChkUpStk"));
    // A challan behind a later line is enough.
    frm->ShowGrid({line(po4, 1), line(dc, 1)});
    EXPECT_TRUE(ticked());
    EXPECT_FALSE(on("ChkUpStk"));
}

// With LinkStepSN set to 2 steps, a goods note made from PO3 and a schedule of PO3 both take
// Soap's rate and taxes from PO3. Each keeps header numbers from its own base.
TEST_F(FullLink, RatesComeFromTheStartOfTheChainOfLinkStepsAndAScheduleStandsForItsOrder)
{
    using namespace fgEX;
    // Goods note G6 made from PO3, and a schedule of PO3, each offered as a base.
    const long g6 = Challan(trn(), 1, "G", 6, y0.addDays(9), kMohan, {{kSoap, 2, 41}}, QStringLiteral("ExcRate = 12"), nullptr, kGrnLink, 125);
    // LnkTrn1 row 60 makes G6's transaction a bill linked to PO3 (SPOrd 30) through the PO link.
    // This is the chain that ShowGrid follows back.
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, NewId, OldId, DocType, TrnId) VALUES (60, 1, 1, '1', ?)"), {TrnOf(trn(), g6)});
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (60, ?, '2', 30)"), {kPoLink});
    trn().Execute(QStringLiteral("INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchPref, SchNo) VALUES (70, 30, 2, 'S', 1)"));
    // The schedule is offered under family "3" with key 70, which points at SPOrd 30.
    const long sch = Offer(trn(), 1, QStringLiteral("3"), 70, 2, QStringLiteral("S"), 1, y0.addDays(4), kMohan, {{kSoap, 5, 40}}, kPoLink);
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO LinkStepSN (NewId, DocId, DocType, Steps) VALUES (1, 170, '1', 2)"));
    const struct { long base; const char* grn; } cases[] = {{g6, "G6"}, {sch, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grn);
        beginFor();
        frm->ShowGrid({line(c.base, 1)});
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        // "40" is PO3's Soap rate, not G6's own 41, so the rate came from the start of the chain.
        EXPECT_EQ(at(1, kRate), QStringLiteral("40"));
        EXPECT_EQ(text("txtDutyRate"), QStringLiteral("8.00"));
        EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("5.00"));
        // The header still from the line's own base.
        EXPECT_EQ(text("TxtGRNNo"), QString::fromLatin1(c.grn));
        // G6 gives its own GRN number and no order number. The schedule gives no GRN number but
        // PO3 as its order.
        EXPECT_EQ(text("TxtOrderNo"), c.base == sch ? QStringLiteral("PO3") : QString());
    }
}

// A PO line with sales tax 4 and a goods note with sales tax 0 and other-additions 4 both select
// CST. The other-additions rate then applies while sales tax and surcharge show zero.
TEST_F(FullLink, ABaseWhoseTaxIsCSTChoosesCSTSoThatItsRateCounts)
{
    trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId) VALUES (32, 1, 1, 2, 'PO', 5, ?, 42)"),
                  {y0.addDays(3)});
    trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, STax1Rate, PrdExt) VALUES (32, 1, 2, 1, 100, 4, '3')"));
    const long po5 = Offer(trn(), 1, QStringLiteral("2"), 32, 2, QStringLiteral("PO"), 5, y0.addDays(3), kMohan, {{kOil, 1, 100}}, kPoLink);
    const long g7 = Challan(trn(), 1, "G", 7, y0.addDays(9), kMohan, {{kOil, 1, 100}}, QStringLiteral("STaxRate = 0, AddOthRate = 4, SurRate = 5"),
                            nullptr, kGrnLink, 125);
    for (long base : {po5, g7}) {
        SCOPED_TRACE(base);
        beginFor();
        frm->ShowGrid({line(base, 1)});
        EXPECT_TRUE(w<QRadioButton>("optCST")->isChecked());
        EXPECT_EQ(text("TxtAORate"), QStringLiteral("4.00"));
        EXPECT_EQ(text("TxtSTaxRate"), QStringLiteral("0.00"));
        EXPECT_EQ(text("txtSurRate"), QStringLiteral("0.00"));
        // 4 % of the line's 1 × 100 gives 4.00.
        EXPECT_EQ(text("TxtAOVal"), QStringLiteral("4.00"));   // 4 % of the line's 100
    }
}

// CmdLink first refuses a bill with no party. Cancelling the link picker keeps status 1. A
// three-line load from two orders locks the party, saves each link row under its own base, and
// adds the lines to stock.
TEST_F(FullLink, LoadFromLinkNeedsAPartyAndABillOfBasesABASavesEachLineUnderItsOwnBaseAndMovesStock)
{
    PW::begin();
    box("TxtBillNo")->setText(QStringLiteral("B-1"));
    w<QPushButton>("CmdLink")->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Select name of Party."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    // The validation box sends focus to the party box.
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    w<QDateEdit>("DTPDate")->setDate(billDate);
    w<QDateEdit>("DTPBillDate")->setDate(billDate);
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    {
        // Closing the link picker without a choice leaves the bill unlinked, with SttsId still
        // "1", and moves focus to the bill number.
        ModalHandler h([](QWidget* d) { d->close(); }, QStringLiteral("frmSearchLink"));
        w<QPushButton>("CmdLink")->click();
        this->reactivate();
    }
    EXPECT_EQ(frm->SttsId(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtBillNo"));

    boxes.Clear();
    loadFromLink(1, {{0, 0}, {1, 0}, {0, 1}});   // PO3 Soap, PO4 Oil, PO3 Ram's Oil
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Information of Ram's Oil not found in PO!")});
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Purchase Invoice  (Linked)"));
    EXPECT_EQ(frm->SttsId(), QStringLiteral("2"));
    EXPECT_EQ(frm->AgQDefId(), kPoLink);
    EXPECT_FALSE(on("TxtParty"));
    EXPECT_FALSE(on("CboParty"));
    // After an order load the party is locked but the bill date stays editable, unlike a
    // goods-note load.
    EXPECT_TRUE(on("DTPDate"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtBillNo"));
    ASSERT_EQ(grid()->Rows(), 5);
    EXPECT_EQ(at(2, fgEX::kLnkNew1Id), QString::number(po4));

    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join('|').toStdString();
    const long sp = frm->lngTrnId;
    // Status 2 with UpStk 1: a bill of orders moves stock itself.
    EXPECT_EQ(trn().Query(QStringLiteral("SELECT SttsId || '/' || UpStk FROM SP WHERE SPId = ?"), {sp}).Field(0).toString(), QStringLiteral("2/1"));
    // Lines of PO3, PO4, PO3: the third under PO3's own row.
    EXPECT_EQ(consumedBases(sp), (QStringList{QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("30")}));
    // Only two LnkTrn2 rows for three lines, because the third line reuses PO3's row instead of
    // adding one.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LnkTrn2")), 2);
    // Link amounts are quantity × rate before discount or duty: Soap 5 × 40 plus Ram's Oil 2 × 1 =
    // 202.
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(Amt) FROM LnkTrn3 WHERE LnkTrn2Id IN (SELECT LnkTrn2Id FROM LnkTrn2 WHERE TrnId = 30)")),
              5 * 40 + 2 * 1);
    // The amounts as saved hold the duty; the stock came in.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE DocId = '170'")), Val(label("LblNet")));
    // The bill adds 5 Soap, 6 Oil and 2 Ram's Oil. The goods-note save test reads 10 Soap and 100
    // Oil, which are these totals less the bill's quantities.
    EXPECT_DOUBLE_EQ(stock(kSoap), 15);
    EXPECT_DOUBLE_EQ(stock(kOil), 106);
    EXPECT_DOUBLE_EQ(stock(kRamsOil), 2);
    // The saved bill on show takes no lines from links.
    ModalHandler none([](QWidget* d) { d->close(); }, QStringLiteral("frmSearchLink"));
    w<QPushButton>("CmdLink")->click();
    EXPECT_FALSE(none.ran());
}

// A bill built from G4 and G5 locks date, party and stock box. It saves with UpStk 2, writes no
// SF2 rows, and leaves stock where the notes left it.
TEST_F(SecondLink, ABillOfGoodsNotesAABLocksItsDateAndPartyAndSavesWithoutMovingStockAgain)
{
    beginFor();
    box("TxtBillNo")->setText(QStringLiteral("B-2"));
    // Link row 0 is the goods-note link. The ticks select G4 Soap, G4 Oil and G5 Soap.
    loadFromLink(0, {{0, 0}, {0, 1}, {1, 0}});   // G4 Soap, G4 Oil, G5 Soap
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Purchase Invoice  (Linked)"));
    for (const char* off : {"DTPDate", "TxtParty", "CboParty", "ChkUpStk"}) EXPECT_FALSE(on(off)) << off;
    EXPECT_TRUE(ticked());
    EXPECT_EQ(QApplication::focusWidget(), box("TxtBillNo"));

    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join('|').toStdString();
    const long sp = frm->lngTrnId;
    EXPECT_EQ(trn().Query(QStringLiteral("SELECT SttsId || '/' || UpStk FROM SP WHERE SPId = ?"), {sp}).Field(0).toString(), QStringLiteral("2/2"));
    const QString a = QString::number(TrnOf(trn(), g4)), b = QString::number(TrnOf(trn(), g5));
    // Both G4 lines hang under G4's transaction key and the third under G5's, matching the order
    // of the ticks.
    EXPECT_EQ(consumedBases(sp), (QStringList{a, a, b}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SF2")), 0);
    // These equal the first save test's 15 and 106 less that bill's 5 Soap and 6 Oil, so this bill
    // added nothing.
    EXPECT_DOUBLE_EQ(stock(kSoap), 10);
    EXPECT_DOUBLE_EQ(stock(kOil), 100);
}

// Opening a year file at user_version 4 through OpenDatabase adds PackChrgRate, PackChrgVal and
// PrdExt to SPOrdDet with zero values. It keeps the existing row and raises the version to
// SchemaCount for year files.
TEST(PurchaseOrderColumns, AnOlderYearFileGetsTheOrderLinesPackingColumnsKeepingItsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.sdb"));
    {
        // The connection is scoped so the file is closed before OpenDatabase upgrades it.
        db::Connection old(path);
        old.ExecuteScript(QStringLiteral("CREATE TABLE SPOrdDet (SPOrdDetId INTEGER PRIMARY KEY, SPOrdId INTEGER, PrdId INTEGER, Rate REAL);"
                                         "INSERT INTO SPOrdDet VALUES (1, 3, 2, 190);"
                                         "PRAGMA user_version = 4;"));
    }
    db::ConnPtr cn = db::OpenDatabase(path, db::DbKind::Year);
    db::Recordset rs = cn->Query(QStringLiteral("SELECT Rate, PackChrgRate, PackChrgVal, PrdExt FROM SPOrdDet WHERE SPOrdDetId = 1"));
    ASSERT_FALSE(rs.eof());
    // The old line survives with its rate of 190, and its new packing columns read 0.
    EXPECT_EQ(rs["Rate"].toDouble(), 190);
    EXPECT_EQ(rs["PackChrgRate"].toDouble(), 0);
    EXPECT_EQ(rs["PackChrgVal"].toDouble(), 0);
    rs.Close();
    EXPECT_EQ(GetValue(*cn, QStringLiteral("PRAGMA user_version")).toInt(), db::SchemaCount(db::DbKind::Year));
}
