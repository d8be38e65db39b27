// Settling an account's documents against each other after the fact, and
// taking settlements apart again.
#include "OpenBalFixture.h"

#include "accounts/BillAdjActEngine.h"
#include "accounts/FrmBilAdjAct.h"
#include "platform/db/LockMessage.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Asha has three open sales bills (100, 200, 300) and a receipt of 450 on account.
class SettleAccount : public OpenBalTest {
protected:
    void SetUp() override
    {
        OpenBalTest::SetUp();
        trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, File1Id, GrpId, "
                     "ActId, ActEffect, DocAmt, AgA1Ext) VALUES "
                     "(1, 1, 1, 0, 165, 'S/', 1, ?, ?, 11, 4, 41, '1', 100, '        '), "
                     "(2, 1, 1, 0, 165, 'S/', 2, ?, ?, 12, 4, 41, '1', 200, '        '), "
                     "(3, 1, 1, 0, 165, 'S/', 3, ?, ?, 13, 4, 41, '1', 300, '        '), "
                     "(4, 1, 1, 0, 67, 'R/', 9, ?, NULL, 19, 4, 41, '2', 450, '        ')",
                     {d0, d0.addDays(30), d0.addDays(1), d0.addDays(31), d0.addDays(2), d0.addDays(32), d0.addDays(20)});
    }
};

TEST_F(SettleAccount, OneReceiptSettlesThreeBillsAndRemovalsGiveBack)
{
    QString err;
    // The three bills (debits) settle the receipt (the single credit).
    ASSERT_TRUE(billadj::WriteDebitAdjustments(*trn, 1, 4, {{1, 100}, {2, 200}, {3, 150}}, &err)) << err.toStdString();
    billadj::PartyLists p = billadj::LoadPartyLists(*trn, 1, 1, 41);
    // The bills' own rows shrank (the first two are gone), the receipt is listed as settled.
    ASSERT_EQ(p.unAdDr.size(), 1u);
    EXPECT_EQ(p.unAdDr[0].id, 3);
    EXPECT_EQ(p.unAdDr[0].amount, 150.0);
    EXPECT_TRUE(p.unAdCr.empty());
    ASSERT_EQ(p.toAd.size(), 1u);
    EXPECT_EQ(p.toAd[0].amount, 450.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2 WHERE AgA1Id = 4 AND ActEffect = '1'"), 3);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA2 WHERE AgA1Id = 4 AND DocNo = 1"), 450.0);

    // Settling the same pair again adds to the existing adjustment.
    trn->Execute("UPDATE AgA1 SET DocAmt = 500 WHERE AgA1Id = 4");
    ASSERT_TRUE(billadj::WriteDebitAdjustments(*trn, 1, 4, {{3, 50}}, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 4 AND DocNo = 3"), 200.0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE AgA1Id = 3"), 100.0);

    // One adjustment goes back: the second bill is open again with its own row (made anew).
    const long adj2 = static_cast<long>(num("SELECT AgA2Id FROM AgA2 WHERE DocNo = 2"));
    ASSERT_TRUE(billadj::RemoveAdjustments(*trn, {adj2}, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 2"), 200.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2 WHERE AgA1Id = 4"), 2);
    // The whole receipt: every settling bill gets its amount back.
    ASSERT_TRUE(billadj::RemoveBills(*trn, {4}, &err)) << err.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2"), 0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 1"), 100.0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 3"), 300.0);
    EXPECT_EQ(num("SELECT SUM(DocAmt) FROM AgA1 WHERE ActEffect = '1'"), 600.0);
    p = billadj::LoadPartyLists(*trn, 1, 1, 41);
    EXPECT_EQ(p.totDr, 600.0);
    EXPECT_EQ(p.totCr, 500.0);
}

TEST_F(SettleAccount, StepsRecheckTheOpenAmountsAndRollBack)
{
    const QStringList a1 = dump("AgA1"), a2 = dump("AgA2");
    QString err;
    // Another user settled 400 of the receipt meanwhile: 100 + 200 no longer fit.
    trn->Execute("INSERT INTO AgA2 (AgA2Id, AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, ActId, ActEffect, AdjAmt) "
                 "VALUES (50, 4, 1, 1, 0, 69, 'J/', 1, 41, '1', 400)");
    EXPECT_FALSE(billadj::WriteDebitAdjustments(*trn, 1, 4, {{1, 100}, {2, 200}}, &err));
    EXPECT_TRUE(err.contains("changed")) << err.toStdString();
    trn->Execute("DELETE FROM AgA2 WHERE AgA2Id = 50");
    // A bill gone meanwhile.
    EXPECT_FALSE(billadj::WriteDebitAdjustments(*trn, 1, 4, {{1, 100}, {77, 10}}, &err));
    // An adjustment removed meanwhile is not given back twice.
    EXPECT_FALSE(billadj::RemoveAdjustments(*trn, {999}, &err));
    EXPECT_FALSE(trn->InTrans());
    EXPECT_EQ(dump("AgA1"), a1);
    EXPECT_EQ(dump("AgA2"), a2);
}

TEST_F(SettleAccount, CashAndSalesAccountsAreNoParties)
{
    EXPECT_EQ(billadj::PartyByCode(*mst, 1, " asha "), 41);
    EXPECT_EQ(billadj::PartyByName(*mst, 1, "ASHA TRADERS"), 41);
    EXPECT_EQ(billadj::PartyByCode(*mst, 1, "CASH"), 0);
    EXPECT_EQ(billadj::PartyByCode(*mst, 1, "SALES"), 0);
    EXPECT_EQ(billadj::PartyByName(*mst, 1, "Nobody"), 0);
}

TEST_F(SettleAccount, UserTicksReceiptAndBillsThenAdjusts)
{
    auto* frm = new FrmBilAdjAct();
    kit::ShowChild(frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    auto* party = kit::Find<QLineEdit>(frm, "TxtParty");
    party->setFocus();
    QTest::keyClicks(party, "CASH");
    QTest::keyClick(party, Qt::Key_Tab);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("There is no party with this code."));
    party->clear();
    QTest::keyClicks(party, "ASHA");
    QTest::keyClick(party, Qt::Key_Tab);
    auto* dr = kit::Find<ListView>(frm, "LUnAdDr");
    auto* cr = kit::Find<ListView>(frm, "LUnAdCr");
    ASSERT_EQ(dr->topLevelItemCount(), 3);
    ASSERT_EQ(cr->topLevelItemCount(), 1);
    // The name box, reached by Tab, drops its list down on the party found.
    auto* cbo = kit::Find<QComboBox>(frm, "CboParty");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(cbo->view()->isVisible());
    EXPECT_EQ(cbo->view()->currentIndex().data().toString(), QStringLiteral("Asha Traders"));
    QTest::keyClick(cbo->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(cbo->currentText(), QStringLiteral("Asha Traders"));
    EXPECT_EQ(kit::Find<QLabel>(frm, "lblTotDr")->text(), QStringLiteral("600.00"));
    EXPECT_EQ(cr->topLevelItem(0)->text(2), QStringLiteral("R/9"));
    auto* adjust = kit::Find<QPushButton>(frm, "CmdAdjust");
    EXPECT_FALSE(adjust->isEnabled());
    // The receipt is the single document; the bills settle it.
    cr->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(cr->isEnabled());
    EXPECT_TRUE(dr->isEnabled());
    EXPECT_TRUE(adjust->isEnabled());
    for (int i = 0; i < 3; ++i) dr->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // The third bill settles 150 only; 200 is above what it has, 0 is refused.
    dr->setFocus();
    dr->setCurrentItem(dr->topLevelItem(2));
    QTest::keyClick(dr, '4');
    auto* box = kit::Find<QLineEdit>(frm, "TxtDr");
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box, "00");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Amount can not be more than original amount."));
    box->setText("0");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Amount can not be zero."));
    box->setText("200");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Total Amount can not be more than selected Adjusted Cr amount."));
    box->setText("150");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(dr->topLevelItem(2)->text(4), QStringLiteral("150.00"));
    adjust->click();
    EXPECT_EQ(num("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = 4"), 450.0);
    ASSERT_EQ(dr->topLevelItemCount(), 1);
    EXPECT_EQ(dr->topLevelItem(0)->text(4), QStringLiteral("150.00"));

    // The adjusted receipt shows its three adjustments; one of them goes back.
    auto* toAd = kit::Find<ListView>(frm, "LToAd");
    auto* adj = kit::Find<ListView>(frm, "LAdj");
    ASSERT_EQ(toAd->topLevelItemCount(), 1);
    toAd->setCurrentItem(toAd->topLevelItem(0));
    ASSERT_EQ(adj->topLevelItemCount(), 3);
    adj->setCurrentItem(adj->topLevelItem(0));
    adj->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(dr->isEnabled());
    EXPECT_TRUE(ListView::IsChecked(toAd->topLevelItem(0)));
    kit::Find<QPushButton>(frm, "CmdRemove")->click();
    EXPECT_EQ(num("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id = 4"), 350.0);
    EXPECT_EQ(dr->topLevelItemCount(), 2);
    frm->close();
}


// While the lists are on screen, another window saves a receipt of 30
// that settles part of S/1: a settlement row (AgA2) is all it adds. The
// adjustment the person then makes is refused as made on lists that
// changed, nothing is written, and the lists are loaded again, S/1 at 70.
TEST_F(SettleAccount, ASettlementSavedMeanwhileByAnotherWindowRefusesTheAdjustment)
{
    auto* frm = new FrmBilAdjAct();
    kit::ShowChild(frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    auto* party = kit::Find<QLineEdit>(frm, "TxtParty");
    party->setFocus();
    QTest::keyClicks(party, "ASHA");
    QTest::keyClick(party, Qt::Key_Tab);
    auto* cbo = kit::Find<QComboBox>(frm, "CboParty");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (cbo->view()->isVisible()) QTest::keyClick(cbo->view(), Qt::Key_Escape);
    QApplication::processEvents();
    auto* dr = kit::Find<ListView>(frm, "LUnAdDr");
    auto* cr = kit::Find<ListView>(frm, "LUnAdCr");
    ASSERT_EQ(dr->topLevelItemCount(), 3);
    ASSERT_EQ(cr->topLevelItemCount(), 1);
    EXPECT_EQ(dr->topLevelItem(0)->text(4), QStringLiteral("100.00"));

    const QStringList a1 = dump("AgA1");
    receipt(41, 5, 30, d0.addDays(3));
    ASSERT_EQ(dump("AgA1"), a1);   // the bills' own rows are as shown
    const QStringList a2 = dump("AgA2");
    ASSERT_EQ(a2.size(), 1);

    // The receipt R/9 settles S/2, whose own amount has not changed.
    cr->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dr->topLevelItem(1)->setCheckState(0, Qt::Checked);
    boxes.Clear();
    kit::Find<QPushButton>(frm, "CmdAdjust")->click();
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().last(),
              db::ChangedMeanwhileText(QStringLiteral("list of bills")) + QStringLiteral(" Nothing was saved; the lists are loaded again."));
    EXPECT_EQ(dump("AgA1"), a1);
    EXPECT_EQ(dump("AgA2"), a2);
    ASSERT_EQ(dr->topLevelItemCount(), 3);
    EXPECT_EQ(dr->topLevelItem(0)->text(4), QStringLiteral("70.00"));
    frm->close();
}

} // namespace
