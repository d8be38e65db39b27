// The excise invoice (161) filled from earlier documents: the picked lines
// in its own columns at the duty rate of the first line's product, the
// bill's rates from that product, a challan among the bases ticking and
// locking "Don't Update Stock" while an order leaves it as it was, and a
// sales order typed by number copied after its question, 0 giving 1.
#include "sales/LinkFixture.h"
#include "sales/Sales161Window.h"

#include <QDateEdit>

using billing::PickedLine;
using namespace sales;

namespace {

class Sales161Link : public Sales161Window, public LinkData {
protected:
    void SetUp() override
    {
        Sales161Window::SetUp();
        Defs();
        y0 = Ctx().OldFrDt;
        dc = Challan(*Ctx().cnTrn, 1, "DC", 7, y0.addDays(5), kRavi, {{kSoap, 10, 50, "4", 1}, {kOil, 20, 0, "2", 2}},
                     QStringLiteral("CustId = 46, IdMark1 = 'Job A', VehNo = 'MH12', PONo = 'PO-9'"), nullptr, 8);
        trn().Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId, CNTId, IdMark1, IdMark2, "
                                     "ETRate) VALUES (80, 1, 1, 1, 'SO', 12, ?, 41, 46, 'Job S', 'Red', 3)"),
                      {y0.addDays(4)});
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, UnitId) VALUES (80, 1, 1, 0, 0, 1), (80, 2, 2, 2, 200, 2)"));
    }
    void beginFor()
    {
        begin();
        w<QDateEdit>("dtpDate")->setDate(y0.addDays(15));
        type(box("TxtParty"), QStringLiteral("RAVI"));
        boxes.Clear();
    }
    long lnk2(long lnk1, int sr)
    {
        return static_cast<long>(Num(QStringLiteral("SELECT LnkNew2Id FROM LnkNew2 WHERE LnkNew1Id = ? AND SrNo = ?"), {lnk1, sr}));
    }
    QDate y0;
    long dc = 0;
};

} // namespace

TEST_F(Sales161Link, PickedChallanLinesFillTheGridTakeTheFirstProductsRatesAndLockTheStockBox)
{
    beginFor();
    frm->ShowGrid({PickedLine{kSoap, 10, 50, lnk2(dc, 1), dc, true, 1}, PickedLine{kOil, 20, 0, lnk2(dc, 2), dc, true, 2}});
    ASSERT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kQty).toDouble(), 10);
    EXPECT_EQ(at(1, kBalQty).toDouble(), 10);
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("500.00"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("500.00"));
    EXPECT_EQ(at(1, kLnkNew1Id).toLong(), dc);
    EXPECT_EQ(at(2, kLnkNew2Id).toLong(), lnk2(dc, 2));
    EXPECT_EQ(at(2, kBaseSrNo), QStringLiteral("2"));
    // A rate of nothing becomes 1; every line at soap's duty rate.
    EXPECT_EQ(at(2, kRate), QStringLiteral("1.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kDuty), QStringLiteral("2.00"));
    EXPECT_EQ(box("txtDutyRate")->text(), QStringLiteral("10.00"));
    EXPECT_EQ(box("TxtETRate")->text(), QStringLiteral("2.00"));
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("520.00"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("52.00"));
    EXPECT_TRUE(frm->LinkLoaded());
    // A challan moves no stock again; the header of the first base.
    EXPECT_TRUE(w<QCheckBox>("ChkUpStk")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("ChkUpStk")->isEnabled());
    EXPECT_EQ(box("TxtDcNo")->text(), QStringLiteral("DC7"));
    EXPECT_EQ(box("TxtJW")->text(), QStringLiteral("Job A"));
    EXPECT_EQ(box("TxtCustCode")->text(), QStringLiteral("BUY"));
    EXPECT_EQ(list("CboExGood")->currentText(), QString());

    // Only an order picked: the stock box stays as it was.
    const long order = Offer(trn(), 1, QStringLiteral("2"), 80, 1, QStringLiteral("SO"), 12, y0.addDays(4), kRavi, {{kSoap, 5, 50}}, kOrderLink);
    beginFor();
    w<QCheckBox>("ChkUpStk")->setChecked(false);
    frm->ShowGrid({PickedLine{kSoap, 5, 50, lnk2(order, 1), order, true, 1}});
    EXPECT_FALSE(w<QCheckBox>("ChkUpStk")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("ChkUpStk")->isEnabled());
    // The order's cess rate comes with it, its amount worked on this bill's
    // duty (25, cess 3 % in whole rupees) so that rate, amount and net
    // agree; the order's chapter head is the sales invoice's, not this one's.
    EXPECT_EQ(box("TxtETRate")->text(), QStringLiteral("3.00"));
    EXPECT_EQ(box("TxtOrderNo")->text(), QStringLiteral("SO12"));

    trn().Execute(QStringLiteral("UPDATE SPOrd SET ETRate = 3, ETVal = 40, Ext1 = '3401.10' WHERE SPOrdId = 80"));
    beginFor();
    box("TxtChptNo")->setText(QStringLiteral("3305"));
    frm->ShowGrid({PickedLine{kSoap, 5, 50, lnk2(order, 1), order, true, 1}});
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("25.00"));
    EXPECT_EQ(box("TxtETRate")->text(), QStringLiteral("3.00"));
    EXPECT_EQ(box("TxtETVal")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(label("lblSubTot2"), QStringLiteral("276.00"));
    EXPECT_EQ(box("TxtChptNo")->text(), QStringLiteral("3305"));
    const QString net = label("LblNet");
    const double sum = label("lblSubTot2").toDouble() + box("TxtSTaxVal")->text().toDouble() + box("TxtAOVal")->text().toDouble() +
                       box("txtSurVal")->text().toDouble() + box("txtTOTVal")->text().toDouble() + box("TxtRound")->text().toDouble();
    EXPECT_NEAR(net.toDouble(), sum, 0.001);

    // An order that gives only a cess amount: the rate that amount makes.
    trn().Execute(QStringLiteral("UPDATE SPOrd SET ETRate = 0, ETVal = 5 WHERE SPOrdId = 80"));
    beginFor();
    frm->ShowGrid({PickedLine{kSoap, 5, 50, lnk2(order, 1), order, true, 1}});
    EXPECT_EQ(box("TxtETVal")->text(), QStringLiteral("5.00"));
    EXPECT_EQ(box("TxtETRate")->text(), QStringLiteral("20.00"));
    EXPECT_EQ(label("lblSubTot2"), QStringLiteral("280.00"));
}

TEST_F(Sales161Link, ASalesOrderNumberIsCopiedAfterItsQuestionWithNoneAsOne)
{
    beginFor();
    boxes.Answer(vb::No);
    type(box("TxtOrderNo"), QStringLiteral("so12"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Do you want to copy sales order into this sales invoice?"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Confirmation message"));
    EXPECT_EQ(kit::Tag(box("TxtOrderNo")), QStringLiteral("80"));
    EXPECT_EQ(grid()->Rows(), 2);

    boxes.Clear();
    boxes.Answer(vb::Yes);
    type(box("TxtOrderNo"), QStringLiteral("so12"));
    ASSERT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(at(1, kQty).toDouble(), 1);
    EXPECT_EQ(at(1, kRate), QStringLiteral("1.00"));
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("1.00"));
    EXPECT_EQ(at(2, kName), QStringLiteral("Oil"));
    EXPECT_EQ(at(2, kAmount), QStringLiteral("400.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(box("TxtCustCode")->text(), QStringLiteral("BUY"));
    EXPECT_EQ(box("TxtCnge")->text(), QStringLiteral("BUY"));
    EXPECT_EQ(box("TxtColor")->text(), QStringLiteral("Red"));
    EXPECT_EQ(box("txtDutyRate")->text(), QStringLiteral("10.00"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("401.00"));
    EXPECT_EQ(frm->SttsId(), QStringLiteral("1"));
}
