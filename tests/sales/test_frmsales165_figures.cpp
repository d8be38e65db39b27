// The sales invoice window keeps what it shows and what it stores together:
// typed figures too large for their boxes are refused with nothing saved,
// the excisable goods shown are the goods stored (a new name typed past the
// dropped list by keys alone), and a number another user took meanwhile is
// told.
#include "sales/SaleFixture.h"
#include "sales/Sales165Window.h"

#include <QDateEdit>

using namespace sales;

namespace {

class Sales165Figures : public Sales165Window, public SaleData {
protected:
    std::unique_ptr<ModalHandler> settle()
    {
        return SaveAndCloseBillWise();
    }
    // Save pressed with the bill-wise dialog answered; true when the invoice landed.
    bool save()
    {
        {
            auto bw = settle();
            QTest::mouseClick(w<QPushButton>("CmdSave"), Qt::LeftButton);
        }
        reactivate();
        return frm->Saved();
    }
    // The window opened and New answered Yes: the proposals of a new invoice.
    void newInvoice()
    {
        open();
        boxes.Answer(vb::Yes);
        frm->CmdNew_Click();
        boxes.Clear();
    }
    QString goodsTag() { return kit::Tag(list("CboExGood")); }
};

} // namespace

TEST_F(Sales165Figures, TypedFiguresTooLargeForTheirBoxesAreRefusedAndNothingIsSaved)
{
    begin();
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    struct Case {
        const char* what;
        int col;               // a grid cell; -1 the due days box
        const char* text;
        const char* message;   // the start of the message shown
    };
    const Case cases[] = {
        {"quantity of twelve nines", kQty, "999999999999", "The figure 999999999999 is too large"},
        {"rate of twelve nines", kRate, "999999999999", "The figure 999999999999 is too large"},
        {"quantity times the rate of 50", kQty, "99999999", "Quantity times rate comes to 4999999950.00"},
        {"due days of eight nines", -1, "99999999", "Due Days must be a whole number from 0 to 999."},
    };
    const QString qty = at(1, kQty), rate = at(1, kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        if (c.col < 0) type(box("TxtDueDays"), QString::fromLatin1(c.text));
        else cell(1, c.col, QString::fromLatin1(c.text));
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_TRUE(boxes.Shown().front().text.startsWith(QString::fromLatin1(c.message))) << boxes.Shown().front().text.toStdString();
        EXPECT_EQ(at(1, kQty), qty);
        EXPECT_EQ(at(1, kRate), rate);
        if (c.col >= 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else box("TxtDueDays")->setText(QStringLiteral("5"));
    }
    // A bill number that overflows its conversion ("1e19" fits the eight
    // places) and a due date picked too far: each refused at the save.
    box("txtDocNo")->setText(QStringLiteral("1e19"));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->Saved());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No. must be a whole number from 1 to 99999999."));
    box("txtDocNo")->setText(QStringLiteral("1"));
    w<QDateEdit>("DTPDueDate")->setDate(w<QDateEdit>("dtpDate")->date().addDays(2000));
    boxes.Clear();
    frm->CmdSave_Click();
    EXPECT_FALSE(frm->Saved());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Due Days must be a whole number from 0 to 999."));
    EXPECT_EQ(Count("SP"), 0);
}

TEST_F(Sales165Figures, TheNumberBoxRefusesANumberItCannotHold)
{
    open();
    box("txtDocNo")->setFocus();
    box("txtDocNo")->setText(QStringLiteral("1e19"));
    tab();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No. must be a whole number from 1 to 99999999."));
    EXPECT_FALSE(frm->IsNewDoc());
    EXPECT_EQ(QApplication::focusWidget(), box("txtDocNo"));
}

TEST_F(Sales165Figures, TheGoodsShownAreTheGoodsStored)
{
    mst().Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps'), (2, 'Paints')"));
    SaleDoc d = Bill(kRavi, {{kSoap, 1, 50}});
    d.hdr.NatRmvId = 2;
    ASSERT_EQ(Save(d).status, SaleSaveStatus::Saved);
    // New proposes the newest invoice's goods: name and id together.
    newInvoice();
    // A new invoice is due on its own date, whatever the window showed before.
    EXPECT_EQ(w<QDateEdit>("DTPDueDate")->date(), w<QDateEdit>("dtpDate")->date());
    EXPECT_TRUE(box("TxtDueDays")->text().isEmpty());
    EXPECT_EQ(list("CboExGood")->currentText(), QStringLiteral("Paints"));
    EXPECT_EQ(goodsTag(), QStringLiteral("2"));
    // A name added now is proposed by the next New as well (the list keeps its id).
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    boxes.Answer(vb::Yes);
    QComboBox* goods = list("CboExGood");
    goods->setFocus(Qt::MouseFocusReason);
    goods->lineEdit()->selectAll();
    QTest::keyClicks(goods->lineEdit(), QStringLiteral("Oils"));
    tab();
    ASSERT_EQ(goodsTag(), QStringLiteral("3"));
    type(box("TxtDueDays"), QStringLiteral("20"));
    boxes.Clear();
    ASSERT_TRUE(save()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(GetValue(trn(), QStringLiteral("SELECT NatRmvId FROM SP WHERE SPId = ?"), {frm->lngTrnId}).toInt(), 3);
    boxes.Answer(vb::Yes);
    frm->CmdNew_Click();
    EXPECT_EQ(w<QDateEdit>("DTPDueDate")->date(), w<QDateEdit>("dtpDate")->date());   // not the last invoice's
    EXPECT_TRUE(box("TxtDueDays")->text().isEmpty());
    EXPECT_EQ(list("CboExGood")->currentText(), QStringLiteral("Oils"));
    EXPECT_EQ(goodsTag(), QStringLiteral("3"));
    // The box emptied without leaving it (the tag still says 3): the save stores no goods.
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    list("CboExGood")->setEditText(QString());
    boxes.Clear();
    ASSERT_TRUE(save()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(GetValue(trn(), QStringLiteral("SELECT NatRmvId FROM SP WHERE SPId = ?"), {frm->lngTrnId}).toInt(), 0);
    EXPECT_TRUE(list("CboExGood")->currentText().isEmpty());
}

TEST_F(Sales165Figures, TabLeavesTheDroppedGoodsListAndANewNameIsTypedPastIt)
{
    mst().Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps')"));
    begin();
    QComboBox* goods = list("CboExGood");
    // Reached by Tab from the box before it: the list drops down.
    box("TxtColor")->setFocus(Qt::TabFocusReason);
    QWidget* before = QApplication::focusWidget();
    QTest::keyClick(before, Qt::Key_Tab);
    if (!goods->hasFocus()) goods->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(goods->view()->isVisible());
    // Tab with the list open goes on to the next box.
    QTest::keyClick(goods->view(), Qt::Key_Tab);
    QTRY_VERIFY(!goods->view()->isVisible());
    EXPECT_FALSE(goods->hasFocus());
    // Back, and a new name typed into the open list: Tab offers to add it and moves on.
    goods->setFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY(goods->view()->isVisible());
    QTest::keyClicks(goods->view(), QStringLiteral("So"));
    QTest::keyClicks(goods->view(), QStringLiteral("lvents"));
    boxes.Answer(vb::Yes);
    QTest::keyClick(goods->view(), Qt::Key_Tab);
    QTRY_VERIFY(!goods->hasFocus());
    EXPECT_EQ(goods->currentText(), QStringLiteral("Solvents"));
    EXPECT_EQ(goodsTag(), QStringLiteral("2"));
    EXPECT_EQ(GetValue(mst(), QStringLiteral("SELECT ExGoodName FROM ExGood WHERE ExGoodId = 2")).toString(), QStringLiteral("Solvents"));
}

TEST_F(Sales165Figures, ANumberTakenMeanwhileIsToldWithTheNumberSaved)
{
    newInvoice();
    const QString no = box("txtDocNo")->text();
    const QString prefix = box("TxtDocPrefix")->text();
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    // Another user's invoice takes the number first.
    {
        auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        other->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id) VALUES (1, 1, 165, ?, ?, ?, 41)"),
                       {prefix, no.toLongLong(), Ctx().OldFrDt});
    }
    boxes.Clear();
    ASSERT_TRUE(save());
    const long long stored = GetValue(trn(), QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {frm->lngTrnId}).toLongLong();
    EXPECT_EQ(stored, no.toLongLong() + 1);
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No. %1%2 was taken meanwhile: saved as No. %1%3.").arg(prefix, no).arg(stored));
    EXPECT_EQ(box("txtDocNo")->text(), QString::number(stored));
}

TEST_F(Sales165Figures, TheGridGrowsWithTheWindow)
{
    open();
    FlexGrid* g = grid();
    const QSize size = g->size(), window = frm->size();
    const QPoint save = w("CmdSave")->pos(), net = w("LblNet")->pos(), party = w("TxtParty")->pos();
    frm->resize(window + QSize(250, 180));
    QApplication::processEvents();
    EXPECT_EQ(g->size(), size + QSize(250, 180));
    EXPECT_EQ(w("CmdSave")->pos(), save + QPoint(0, 180));
    EXPECT_EQ(w("LblNet")->pos(), net + QPoint(0, 180));
    EXPECT_EQ(w("TxtParty")->pos(), party);
}
