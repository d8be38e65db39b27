// Saving from the purchase windows as a person does: a bill typed into the
// full layout with a TDS block is checked, saved with its journal and shown
// as stored; a failed check saves nothing and moves the focus; the second
// layout keeps Save enabled after a save.
#include "purchase/PurchaseFixture.h"
#include "purchase/PurchaseSave.h"

#include "common/TextLayout.h"

#include <QDialog>
#include <QPushButton>

using namespace purchase;

namespace {

using FullWindow = PurchaseWindow<frmPur170EX>;
using SecondWindow = PurchaseWindow<frmPur170DCL>;


} // namespace

TEST_F(FullWindow, SaveChecksWritesTheBillWithItsTDSJournalAndShowsItAsStored)
{
    using namespace fgEX;
    begin();
    // No party: the first check, nothing written.
    w<QPushButton>("CmdSave")->click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select the Account."));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP")), 0);

    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    box("txtTDSRate")->setText(QStringLiteral("2"));
    box("txtTDSVal")->setText(QStringLiteral("1.10"));
    box("TxtBillNo")->setText(QStringLiteral("O'Neil 1"));
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.Shown().empty());
    const long sp = frm->lngTrnId;
    ASSERT_GT(sp, 0);
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE SPId = ? AND Act1Id = ? AND BillNo = 'O''Neil 1' AND Grp2Id = 7"),
                  {sp, kMohan}),
              1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE SPId = ? AND PrdId = 1 AND Rate = 50"), {sp}), 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE DocId = '170'")), Val(label("LblNet")));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT Amt FROM File2, File1 WHERE File2.File1Id = File1.File1Id AND File1.DocId = '69'")), 1.10);
    // Shown as stored: the held ids found, the TDS block as saved.
    EXPECT_GT(frm->HeldRows().lngTDSFile1Id, 0);
    EXPECT_EQ(box("txtTDSVal")->text(), QStringLiteral("1.10"));
    EXPECT_EQ(at(1, kPrdId), QStringLiteral("1"));
}

TEST_F(SecondWindow, ASaveKeepsSaveEnabledAndWritesNoTDS)
{
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w<QPushButton>("CmdSave")->isEnabled());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP1")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE DocId = 170")), 1);
}

TEST_F(FullWindow, ABillMadeFromLinksIsNotEditedAndPrintHandsTheBillOver)
{
    const long sp = bill({{"SttsId", QStringLiteral("2")}}, {{1, 2, 50, {}}});
    frmPur170EX::Frm_lngTrnId = sp;
    open();
    ASSERT_EQ(frm->lngTrnId, sp);
    frm->CmdEdit_Click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                                                 "Instead Delete & Add New document."));
    EXPECT_FALSE(w<QPushButton>("CmdSave")->isEnabled());
    ModalHandler dlg([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptWIPSales"));
    frm->CmdPrint_Click();
    EXPECT_TRUE(dlg.ran());
    EXPECT_EQ(Ctx().intRptDocId, 170);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Round2(Val(label("LblNet"))), 0));
}
