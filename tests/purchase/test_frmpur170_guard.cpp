// What keeps a saved purchase bill as it was stored: Save changes a shown
// bill only after Edit, a bill (a merged copy too) is changed only by the
// layout that saved it, the party's bill date is never moved behind the
// person's back,
// the locked period holds for Edit and Delete, and typed figures too large
// for the bill's boxes are refused with nothing saved. Also a new bill's
// focus and dates, and a number another user took meanwhile.
#include "purchase/PurchaseFixture.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace purchase;
using namespace sales;

namespace {

template <class W>
class Guarded : public PurchaseWindow<W>, public SaleData {
protected:
    using Base = PurchaseWindow<W>;
    using Base::boxes;
    using Base::frm;
    using Base::w;

    void SetUp() override
    {
        Base::SetUp();
        ClearEditDeletePassword();
    }
    // Bill P/no of Mohan saved through the engine in a layout, with a TDS amount in the full one.
    long saved(purchase::Layout layout, long long no = 1)
    {
        SaleDoc d = Bill(Base::kMohan, {{1, 2, 50}}, QStringLiteral("P"), no);
        d.hdr.BillType = QStringLiteral("2");
        d.hdr.BillDate = d.hdr.DocDate;
        TDSBlock t;
        if (layout == purchase::Layout::Full) {
            t.f[0] = QStringLiteral("2");
            t.f[1] = QStringLiteral("2.00");
        }
        const SaleSaveOutcome o = SavePurchase(SharedTradeConnections(), d, layout, t);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        return o.spId;
    }
    void show(long sp)
    {
        W::Frm_lngTrnId = sp;
        this->open();
        ASSERT_EQ(frm->lngTrnId, sp);
        boxes.Clear();
    }
    void press(const char* name)
    {
        {
            auto g = this->guard();
            QTest::mouseClick(this->template w<QPushButton>(name), Qt::LeftButton);
        }
        this->reactivate();
    }
    // What a rewrite would change: the header, the voucher and the TDS rows.
    QString stored(long sp)
    {
        db::Recordset rs = this->trn().Query(QStringLiteral("SELECT SP.DocDate, SP.BillDate, SP.Ext1, SP.DcNo, SP.LRNo, File1.DocAmt FROM SP, File1 "
                                                            "WHERE SP.SPId = ? AND File1.DocId = '170'"),
                                             {sp});
        QStringList f;
        for (int i = 0; i < 6; ++i) f << rs.Field(i).toString();
        return f.join(QLatin1Char('|')) + QStringLiteral("|SP1=") + QString::number(this->num(QStringLiteral("SELECT COUNT(*) FROM SP1"))) +
               QStringLiteral("|TDS=") + QString::number(this->num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69'")));
    }
    // A click in the middle of a date box, as a person clicks (never taken
    // with the click before it for a double click).
    static void clickInto(QDateEdit* d)
    {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        auto* e = d->findChild<QLineEdit*>();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
    }
    // A whole date typed into a date box as digits and left with Tab.
    void typeDate(const char* name, const QDate& d)
    {
        auto* box = this->template w<QDateEdit>(name);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, d.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(box->date(), d) << name;
    }
    QDate date(const char* name) { return this->template w<QDateEdit>(name)->date(); }
    QString storedDates(long sp)
    {
        return this->trn().Query(QStringLiteral("SELECT DocDate || ' ' || BillDate FROM SP WHERE SPId = ?"), {sp}).Field(0).toString();
    }
    // A copy of a bill as a merge writes it: its SP row, bill type (Ext1)
    // included, without its TDS block (SP1).
    void asMerged(long sp) { this->trn().Execute(QStringLiteral("DELETE FROM SP1 WHERE SPId = ?"), {sp}); }
    static bool inBox(QWidget* d) { return QApplication::focusWidget() == d || d->isAncestorOf(QApplication::focusWidget()); }
    // The receipt date clicked again where a new bill put the focus, and the
    // party's bill date entered by a click, each take a whole typed date;
    // one that is no date is said and the box keeps its date and the focus.
    void datesTypedAfterAClick()
    {
        this->begin();
        auto* date = this->template w<QDateEdit>("DTPDate");
        auto* bill = this->template w<QDateEdit>("DTPBillDate");
        const QDate d5 = Ctx().OldFrDt.addDays(5), d3 = Ctx().OldFrDt.addDays(3);
        ASSERT_TRUE(inBox(date));
        clickInto(date);
        QTest::keyClicks(QApplication::focusWidget(), d5.toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(date->date(), d5);
        EXPECT_FALSE(inBox(date));
        clickInto(bill);
        ASSERT_TRUE(inBox(bill));
        QTest::keyClicks(QApplication::focusWidget(), d3.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(bill->date(), d3);
        EXPECT_FALSE(inBox(bill));
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        clickInto(bill);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31-03/04/2025"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("\"31-03/04/2025\" is not a date."))) << boxes.Last()->text.toStdString();
        EXPECT_EQ(bill->date(), d3);
        EXPECT_EQ(bill->text(), d3.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(inBox(bill));
    }
};

using FullGuard = Guarded<frmPur170EX>;
using SecondGuard = Guarded<frmPur170DCL>;

} // namespace

TEST_F(SecondGuard, AShownBillIsSavedOnlyAfterEditAndABillOfTheFullLayoutIsNotChangedHere)
{
    // The second layout's own bill: Save (off on show) called without Edit tells and writes nothing.
    const long own = saved(purchase::Layout::Second, 2);
    show(own);
    const QString before = stored(own);
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill is saved. Press Edit to change it."));
    EXPECT_EQ(stored(own), before);
    // After Edit (past the password) it saves, and is shown locked again: a second Save tells again.
    press("CmdEdit");
    ASSERT_TRUE(frm->IsEditing());
    boxes.Clear();
    frm->CmdSave_Click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(frm->IsEditing());
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->bSaved);
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // A bill of the full layout (its TDS block and bill type): neither Save nor Edit rewrites it here.
    ASSERT_TRUE(DeletePurchase(SharedTradeConnections(), own, purchase::Layout::Second));
    const long full = saved(purchase::Layout::Full);
    show(full);
    const QString fullBefore = stored(full);
    frm->CmdSave_Click();
    frm->CmdEdit_Click();
    EXPECT_FALSE(frm->IsEditing());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill was saved in the purchase bill with the TDS block; it can be changed only there."));
    EXPECT_FALSE(w("TxtParty")->isEnabled());
    EXPECT_EQ(stored(full), fullBefore);
    // Deleted here, it goes with its TDS block and journal.
    boxes.Answer(vb::Yes);
    press("CmdDelete");
    for (const char* t : {"SP", "SP1", "File1", "File2", "System"})
        EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))), 0) << t;
}

TEST_F(FullGuard, ABillOfTheSecondLayoutIsNotEditedHereAndTheLockedPeriodHoldsForEditAndDelete)
{
    const long second = saved(purchase::Layout::Second);
    show(second);
    frm->CmdEdit_Click();
    EXPECT_FALSE(frm->IsEditing());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill was saved in the purchase bill without the TDS block; it can be changed only there."));

    // The full layout's own bill dated inside a locked period: Edit and Delete stop at the guard.
    const long own = saved(purchase::Layout::Full, 2);
    const QDate date = this->trn().Query(QStringLiteral("SELECT DocDate FROM SP WHERE SPId = ?"), {own}).Field(0).toDate();
    Ctx().UserId = 5;
    Ctx().dtLockFrom = date;
    Ctx().dtLockTo = date;
    show(own);
    for (const char* button : {"CmdEdit", "CmdDelete"}) {
        boxes.Clear();
        QTest::mouseClick(this->template w<QPushButton>(button), Qt::LeftButton);
        ASSERT_EQ(boxes.Shown().size(), 1u) << button;
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Data has been lock for the period from "))) << button;
    }
    EXPECT_FALSE(frm->IsEditing());
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE SPId = ?"), {own}), 1);
    // The day after the period: the guard asks for the password and Edit goes on.
    Ctx().dtLockFrom = date.addDays(-10);
    Ctx().dtLockTo = date.addDays(-1);
    boxes.Clear();
    press("CmdEdit");
    EXPECT_TRUE(frm->IsEditing());
}

TEST_F(FullGuard, ANewBillBeginsAtItsDateWithNoDatesOfTheLastBillAndTheDueAndBillDatesFollowTheReceiptDate)
{
    Ctx().dtLastDocDate = Ctx().OldToDt;   // the last bill went in on the year's last day
    this->open();
    auto* date = this->template w<QDateEdit>("DTPDate");
    auto* due = this->template w<QDateEdit>("DTPDueDate");
    date->setDate(Ctx().OldFrDt.addDays(3));
    due->setDate(Ctx().OldFrDt.addDays(30));
    this->template w<QDateEdit>("DTPGRNDate")->setDate(Ctx().OldFrDt.addDays(1));
    boxes.Answer(vb::Yes);
    frm->CmdNew_Click();
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_TRUE(this->box("TxtDueDays")->text().isEmpty());
    for (const char* d : {"DTPDueDate", "DTPGRNDate", "DTPBillDate", "DTPLRDate", "DTPOrderDate"})
        EXPECT_EQ(this->template w<QDateEdit>(d)->date(), date->date()) << d;
    // A receipt date typed earlier: the party's bill date follows it down, the due date keeps its days.
    this->type(this->box("TxtDueDays"), QStringLiteral("10"));
    ASSERT_EQ(due->date(), date->date().addDays(10));
    // Typed as digits, a whole date.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, Ctx().OldFrDt.addDays(5).toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(date, Qt::Key_Tab);
    ASSERT_EQ(date->date(), Ctx().OldFrDt.addDays(5));
    EXPECT_EQ(due->date(), Ctx().OldFrDt.addDays(15));
    EXPECT_EQ(this->box("TxtDueDays")->text(), QStringLiteral("10"));
    EXPECT_EQ(this->template w<QDateEdit>("DTPBillDate")->date(), Ctx().OldFrDt.addDays(5));
    // The challan and order dates still on the receipt date go with it.
    for (const char* d : {"DTPGRNDate", "DTPLRDate", "DTPOrderDate"})
        EXPECT_EQ(this->template w<QDateEdit>(d)->date(), Ctx().OldFrDt.addDays(5)) << d;
    // Tab leaves the duty rate and the charge boxes, which take only figures.
    for (const char* b : {"txtDutyRate", "txtAddOthRate", "txtTransIns"}) {
        this->box(b)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(this->box(b), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), this->box(b)) << b;
    }
    // So the first save is not refused over the bill date.
    this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
    this->productByName(1, QStringLiteral("soap "));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SecondGuard, ANewBillBeginsAtTheReceiptDateWithTheDueAndChallanDatesOnIt)
{
    this->open();
    this->template w<QDateEdit>("DTPDueDate")->setDate(Ctx().OldFrDt.addDays(40));
    this->template w<QDateEdit>("DTPGRNDate")->setDate(Ctx().OldFrDt.addDays(2));
    boxes.Answer(vb::Yes);
    frm->CmdNew_Click();
    auto* date = this->template w<QDateEdit>("DTPDate");
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_TRUE(this->box("TxtDueDays")->text().isEmpty());
    for (const char* d : {"DTPDueDate", "DTPGRNDate", "DTPBillDate", "DTPLRDate"}) EXPECT_EQ(this->template w<QDateEdit>(d)->date(), date->date()) << d;
}

// The party's bill date given by the person stays where it was put when
// the receipt date moves; a receipt before it is refused at Save.
TEST_F(FullGuard, ATypedBillDateStaysWhenTheReceiptDateMovesAndAReceiptBeforeItIsRefused)
{
    const QDate d2 = Ctx().OldFrDt.addDays(2), d4 = Ctx().OldFrDt.addDays(4), d5 = Ctx().OldFrDt.addDays(5), d6 = Ctx().OldFrDt.addDays(6);
    this->begin();
    typeDate("DTPDate", d6);
    EXPECT_EQ(date("DTPBillDate"), d6);   // not given yet: it goes with the receipt
    typeDate("DTPBillDate", d4);
    typeDate("DTPDate", d2);
    EXPECT_EQ(date("DTPBillDate"), d4);
    this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
    this->productByName(1, QStringLiteral("soap "));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The bill recieved date should not be earlier than bill date."));
    EXPECT_EQ(boxes.Last()->title, QString());
    EXPECT_EQ(QApplication::focusWidget(), w("DTPDate"));
    EXPECT_EQ(date("DTPBillDate"), d4);
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM SP")), 0);
    // A receipt on a later day: saved with the bill date as given, and shown so.
    typeDate("DTPDate", d5);
    EXPECT_EQ(date("DTPBillDate"), d4);
    boxes.Clear();
    frm->CmdSave_Click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedDates(frm->lngTrnId), d5.toString(Qt::ISODate) + QLatin1Char(' ') + d4.toString(Qt::ISODate));
    EXPECT_EQ(date("DTPBillDate"), d4);
    // In an edit the stored bill date is the person's too.
    this->pastGuard("CmdEdit");
    ASSERT_TRUE(frm->IsEditing());
    typeDate("DTPDate", d2);
    EXPECT_EQ(date("DTPBillDate"), d4);
}

// The second layout stores one date as the receipt and the party's bill
// date: its Bill Date box shows that date whichever of the two is moved.
TEST_F(SecondGuard, TheBillDateBoxShowsTheOneDateTheLayoutStores)
{
    const QDate d2 = Ctx().OldFrDt.addDays(2), d6 = Ctx().OldFrDt.addDays(6), d7 = Ctx().OldFrDt.addDays(7);
    auto saveBill = [&] {
        this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
        this->productByName(1, QStringLiteral("soap "));
        boxes.Clear();
        frm->CmdSave_Click();
        ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    };
    // A bill of the 2nd, its date given as the party's bill date.
    this->begin();
    typeDate("DTPBillDate", d2);
    EXPECT_EQ(date("DTPDate"), d2);
    saveBill();
    // The next bill begins on the 2nd; its receipt moved to the 6th moves the bill date with it.
    boxes.Answer(vb::Yes);
    frm->CmdNew_Click();
    ASSERT_TRUE(frm->IsNewBill());
    ASSERT_EQ(date("DTPBillDate"), d2);
    typeDate("DTPDate", d6);
    EXPECT_EQ(date("DTPBillDate"), d6);
    saveBill();
    EXPECT_EQ(storedDates(frm->lngTrnId), d6.toString(Qt::ISODate) + QLatin1Char(' ') + d6.toString(Qt::ISODate));
    EXPECT_EQ(date("DTPBillDate"), d6);
    // And in an edit.
    this->pastGuard("CmdEdit");
    typeDate("DTPDate", d7);
    EXPECT_EQ(date("DTPBillDate"), d7);
    boxes.Clear();
    frm->CmdSave_Click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedDates(frm->lngTrnId), d7.toString(Qt::ISODate) + QLatin1Char(' ') + d7.toString(Qt::ISODate));
}

// A merged copy of a bill has its SP row, bill type and all, but no TDS
// block: it is still the full layout's, and a second-layout bill (a blank
// Ext1) still the second's.
TEST_F(FullGuard, AMergedCopyOfItsOwnBillIsEditedHereAndASecondLayoutBillIsNot)
{
    const long own = saved(purchase::Layout::Full);
    asMerged(own);
    show(own);
    press("CmdEdit");
    ASSERT_TRUE(frm->IsEditing()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    boxes.Clear();
    frm->CmdSave_Click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM SP1 WHERE SPId = ?"), {own}), 1);
    EXPECT_EQ(this->trn().Query(QStringLiteral("SELECT Ext1 FROM SP WHERE SPId = ?"), {own}).Field(0).toString(), QStringLiteral("2"));

    const long second = saved(purchase::Layout::Second, 2);
    show(second);
    press("CmdEdit");
    EXPECT_FALSE(frm->IsEditing());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill was saved in the purchase bill without the TDS block; it can be changed only there."));
}

TEST_F(SecondGuard, AMergedCopyOfAFullLayoutBillIsNotChangedHere)
{
    const long full = saved(purchase::Layout::Full);
    asMerged(full);
    show(full);
    const QString before = stored(full);
    press("CmdEdit");
    EXPECT_FALSE(frm->IsEditing());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill was saved in the purchase bill with the TDS block; it can be changed only there."));
    frm->CmdSave_Click();
    EXPECT_EQ(stored(full), before);
}

TEST_F(FullGuard, DateBoxesTakeAWholeDateTypedAfterAClick) { datesTypedAfterAClick(); }
TEST_F(SecondGuard, DateBoxesTakeAWholeDateTypedAfterAClick) { datesTypedAfterAClick(); }

// Each figure too large for its box is refused with its message, and a
// save then writes nothing.
TEST_F(FullGuard, TypedFiguresTooLargeForTheirBoxesAreRefusedAndNothingIsSaved)
{
    using namespace fgEX;
    this->begin();
    this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
    this->productByName(1, QStringLiteral("soap "));
    struct Case {
        const char* what;
        int col;             // a grid cell, or -1 for the due days box
        const char* text;
        const char* message;   // the start of the message shown
    };
    const Case cases[] = {
        {"quantity of twelve nines", kQty, "999999999999", "The figure 999999999999 is too large"},
        {"rate of twelve nines", kRate, "999999999999", "The figure 999999999999 is too large"},
        {"quantity times the rate of 50", kQty, "99999999", "Quantity times rate comes to 4999999950.00"},
        {"due days of eight nines", -1, "99999999", "Due Days must be a whole number from 0 to 999."},
        {"due days of four figures", -1, "1000", "Due Days must be a whole number from 0 to 999."},
    };
    const QString qty = this->at(1, kQty), rate = this->at(1, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        if (c.col < 0) this->type(this->box("TxtDueDays"), QString::fromLatin1(c.text));
        else this->cell(1, c.col, QString::fromLatin1(c.text));
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_TRUE(boxes.Shown().front().text.startsWith(QString::fromLatin1(c.message))) << boxes.Shown().front().text.toStdString();
        // The cell keeps its figure; the box is put right for the next case.
        EXPECT_EQ(this->at(1, kQty), qty);
        EXPECT_EQ(this->at(1, kRate), rate);
        if (c.col >= 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else this->box("TxtDueDays")->setText(QStringLiteral("5"));
    }
    // A due date picked beyond the bound, or a bill number past its box: the save refuses.
    auto* due = this->template w<QDateEdit>("DTPDueDate");
    due->setDate(this->template w<QDateEdit>("DTPDate")->date().addDays(1000));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Due Days must be a whole number from 0 to 999."));
    due->setDate(this->template w<QDateEdit>("DTPDate")->date());
    this->box("TxtDocNo")->setText(QStringLiteral("1e19"));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No. must be a whole number from 1 to 99999999."));
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM SP")), 0);
}

TEST_F(FullGuard, TheGridGrowsWithTheWindowAndTheTotalsShowTwoDecimals)
{
    this->begin();
    this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
    this->productByName(1, QStringLiteral("soap "));
    // Every total of the lines with its two decimals.
    for (const char* l : {"lblAmt", "lblPrdDisc", "lblPackCh", "lblECess", "lblTax", "LblGross", "LblNet"}) {
        const QString t = this->label(l);
        EXPECT_TRUE(t.size() > 3 && t.at(t.size() - 3) == QLatin1Char('.')) << l << " " << t.toStdString();
    }
    // A larger window (maximised): the grid takes the room, what lies below it moves down.
    FlexGrid* g = this->grid();
    const QSize grid = g->size(), window = frm->size();
    const QPoint save = w("CmdSave")->pos(), net = w("LblNet")->pos(), party = w("TxtParty")->pos();
    frm->resize(window + QSize(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(g->size(), grid + QSize(300, 200));
    EXPECT_EQ(w("CmdSave")->pos(), save + QPoint(0, 200));
    EXPECT_EQ(w("LblNet")->pos(), net + QPoint(0, 200));
    EXPECT_EQ(w("TxtParty")->pos(), party);
    // Never smaller than its design.
    frm->resize(window - QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(frm->size(), window);
    EXPECT_EQ(g->size(), grid);
}
