// The excise invoice window (161) driven as a person drives it: a new
// invoice's defaults and its controls, the consignee category and nature of
// removal added by name, the numbering answered No, the close question, a
// bill typed, saved and shown again (nothing stores its excisable goods), a
// save that fails keeping what was typed, delete and the print dialog.
#include "sales/Sales161Window.h"

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

using namespace sales;

TEST_F(Sales161Window, ANewInvoiceShowsItsOwnControlsAndDefaults)
{
    begin();
    EXPECT_EQ(frm->objectName(), QStringLiteral("frmSales161"));
    for (const char* b : {"TxtSTaxRate", "TxtAORate", "txtDutyRate", "txtSurRate", "txtTOTRate", "TxtETRate"}) EXPECT_TRUE(has(b)) << b;
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("13.00"));
    EXPECT_EQ(box("TxtAORate")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(box("txtDutyRate")->text(), QStringLiteral("16.00"));
    EXPECT_EQ(box("txtSurRate")->text(), QStringLiteral("10.00"));
    EXPECT_EQ(box("txtTOTRate")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(list("CmbFrieghtType")->currentText(), QStringLiteral("To Pay"));
    EXPECT_EQ(list("CmbSTaxType")->currentText(), QStringLiteral("15 EC Form"));
    EXPECT_EQ(list("CboExGood")->currentText(), QString());
    EXPECT_EQ(kit::Tag(list("CboExGood")), QString());
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(w<QRadioButton>("optSTax")->text(), QStringLiteral("STa&x"));
    EXPECT_EQ(label("lblRound"), QStringLiteral("Rounded To"));
    EXPECT_EQ(label("lblSur"), QStringLiteral("SurCharge :"));
    for (const char* added : {"CmbFrieghtType", "TxtFrieghtValue", "cmbCngeeCat", "cmbRmvNature", "TxtTnpt", "TxtChptNo"})
        EXPECT_TRUE(has(added) && kit::Find<QWidget>(frm, QString::fromLatin1(added))->isVisible()) << added;
    for (const char* absent : {"cmbChptNo", "cboTrpt", "txtTaxOn", "txtAddRmk", "lblAddress", "lblAdCol", "lblAdColVal", "lblTaxOn"})
        EXPECT_FALSE(has(absent)) << absent;
    EXPECT_EQ(grid()->Cols(), 22);
    EXPECT_EQ(grid()->TextMatrix(0, kAssVal).trimmed(), QStringLiteral("Total Ass.Tff value"));
    EXPECT_EQ(box("TxtChptNo")->maxLength(), 20);
    // The whole window shows every field: no settings hide any.
    for (const char* shown : {"TxtCnge", "TxtCustCode", "TxtOrderNo", "TxtJW", "txtLRNo", "TxtDestination", "txtVehNo"})
        EXPECT_TRUE(w(shown)->isVisible()) << shown;
}

TEST_F(Sales161Window, ACategoryOrNatureTypedIsAddedOnceAndFoundAgainWithBlanksAround)
{
    begin();
    struct M { const char* box; const char* table; const char* name; const char* question; };
    for (const M& m : {M{"cmbCngeeCat", "CngeeCat", "Category", "Consignee Category not found."},
                       M{"cmbRmvNature", "NatRmvMst", "NatOfRmv", "Nature of Removal not found."}}) {
        SCOPED_TRACE(m.box);
        boxes.Answer(vb::Yes);
        type(list(m.box), QStringLiteral("Dealer"));
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(m.question) + QStringLiteral("\nDo you want add new one? "));
        EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Dealer'").arg(QLatin1String(m.table), QLatin1String(m.name));
        EXPECT_EQ(Ctx().cnMst2->Query(count).Field(0).toInt(), 1);
        const QString id = kit::Tag(list(m.box));
        EXPECT_EQ(id, QStringLiteral("1"));
        boxes.Clear();
        type(list(m.box), QStringLiteral("  dealer  "));
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(kit::Tag(list(m.box)), id);
        EXPECT_EQ(Ctx().cnMst2->Query(count).Field(0).toInt(), 1);
        // A new name answered No keeps the focus in the box and adds nothing.
        boxes.Answer(vb::No);
        type(list(m.box), QStringLiteral("Retail"));
        EXPECT_TRUE(list(m.box)->isAncestorOf(QApplication::focusWidget()) || list(m.box)->hasFocus());
        type(list(m.box), QStringLiteral("Dealer"));
        boxes.Clear();
    }
    // Nothing of the invoice is written by either.
    EXPECT_EQ(Count("SP"), 0);
}

TEST_F(Sales161Window, NoToANewNumberWithNothingOnScreenEmptiesNumberAndPrefixAndEnterOnCloseAnswersNo)
{
    open();
    box("TxtDocPrefix")->setText(QStringLiteral("E"));
    boxes.Answer(vb::No);
    type(box("txtDocNo"), QStringLiteral("5"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Do you want to add new Sales bill?"));
    EXPECT_EQ(box("txtDocNo")->text(), QString());
    EXPECT_EQ(box("TxtDocPrefix")->text(), QString());
    EXPECT_FALSE(frm->IsNewDoc());

    boxes.Answer(vb::No);
    frm->CmdClose_Click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_TRUE(boxes.Last()->style & vb::DefaultButton2);
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(Sales161Window, ABillTypedIsSavedWithItsExciseDataAndShownAgainWithoutExcisableGoods)
{
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps')"));
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO CngeeCat (CatId, Category) VALUES (4, 'Dealer')"));
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO NatRmvMst (NatRmvId, NatOfRmv) VALUES (6, 'Home use')"));
    begin();
    typeBill();
    EXPECT_EQ(at(1, kRate), QStringLiteral("125.00"));
    EXPECT_EQ(at(1, kDesc), QStringLiteral("Blue bars"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("100.00"));   // soap's duty rate, 10 %
    type(list("cmbCngeeCat"), QStringLiteral("dealer"));
    type(list("cmbRmvNature"), QStringLiteral("HOME USE"));
    type(list("CboExGood"), QStringLiteral("Soaps"));
    type(box("TxtChptNo"), QStringLiteral("3401"));
    type(box("TxtTnpt"), QStringLiteral("Road Lines"));
    list("CmbFrieghtType")->setCurrentIndex(1);
    type(box("TxtFrieghtValue"), QStringLiteral("70"));
    const QString net = label("LblNet");
    boxes.Clear();
    press("CmdSave");
    ASSERT_TRUE(frm->Saved()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();

    db::Recordset h = trn().Query(QStringLiteral("SELECT * FROM SP"));
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h["DocId"].toInt(), 161);
    EXPECT_EQ(h["CatId"].toInt(), 4);
    EXPECT_EQ(h["NatRmvId"].toInt(), 6);
    EXPECT_EQ(h["FreightType"].toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(h["FreightVal"].toDouble(), 70);
    EXPECT_EQ(h["TPTName"].toString(), QStringLiteral("Road Lines"));
    EXPECT_EQ(h["DispThrough"].toString(), QStringLiteral("Road Lines"));
    EXPECT_EQ(h["TermsDelevary"].toString(), QStringLiteral("3401"));
    EXPECT_DOUBLE_EQ(h["ExcVal"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(h["STaxRate"].toDouble(), 12.5);
    h.Close();
    EXPECT_EQ(Count("SPDet", QStringLiteral("PrdExt5 = 'Blue bars' AND Qty = 8 AND Rate = 125")), 1);
    EXPECT_EQ(Count("File1", QStringLiteral("DocId = '161'")), 1);
    EXPECT_EQ(Count("AgA1"), 0);

    // Shown again: what was stored; the excisable goods empty with tag 0.
    EXPECT_EQ(label("LblNet"), net);
    EXPECT_EQ(list("cmbCngeeCat")->currentText(), QStringLiteral("Dealer"));
    EXPECT_EQ(kit::Tag(list("cmbCngeeCat")), QStringLiteral("4"));
    EXPECT_EQ(list("cmbRmvNature")->currentText(), QStringLiteral("Home use"));
    EXPECT_EQ(kit::Tag(list("cmbRmvNature")), QStringLiteral("6"));
    EXPECT_EQ(list("CboExGood")->currentText(), QString());
    EXPECT_EQ(kit::Tag(list("CboExGood")), QStringLiteral("0"));
    EXPECT_EQ(list("CmbFrieghtType")->currentText(), QStringLiteral("Paid"));
    EXPECT_EQ(box("TxtFrieghtValue")->text(), QStringLiteral("70.00"));
    EXPECT_EQ(box("TxtTnpt")->text(), QStringLiteral("Road Lines"));
    EXPECT_EQ(box("TxtChptNo")->text(), QStringLiteral("3401"));
    EXPECT_EQ(at(1, kDesc), QStringLiteral("Blue bars"));
    EXPECT_EQ(at(1, kAssVal), QStringLiteral("1000.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("100.00"));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sales Invoice"));
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());

    // Deleted: its rows go; nothing bill-wise to undo.
    boxes.Answers({vb::Yes});
    {
        auto g = guard();
        press("CmdDelete");
    }
    reactivate();
    for (const char* t : {"SP", "SPDet", "SF1", "EX1", "File1", "File2", "MdlsDefM"}) EXPECT_EQ(Count(t), 0) << t;
}

TEST_F(Sales161Window, ASaveThatFailsKeepsWhatWasTypedAndTakesNoKey)
{
    begin();
    typeBill();
    trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE INSERT ON EX1 BEGIN SELECT RAISE(ABORT, 'disk on fire'); END"));
    const QString net = label("LblNet");
    boxes.Clear();
    {
        // Save & Print opens no print dialog after a failed save.
        auto dlg = std::make_unique<ModalHandler>([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptSales"));
        press("CmdsavePrint");
        EXPECT_FALSE(dlg->ran());
    }
    trn().Execute(QStringLiteral("DROP TRIGGER boom"));
    EXPECT_FALSE(frm->Saved());
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(Count("SP"), 0);
    EXPECT_TRUE(frm->IsNewDoc());
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_EQ(at(1, kDesc), QStringLiteral("Blue bars"));
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("RAVI"));
    EXPECT_EQ(label("LblNet"), net);

    // Saved at last under the first keys; Print opens RptSales with the bill.
    boxes.Clear();
    {
        auto dlg = std::make_unique<ModalHandler>([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptSales"));
        press("CmdsavePrint");
        EXPECT_TRUE(dlg->ran());
    }
    reactivate();
    ASSERT_TRUE(frm->Saved());
    EXPECT_EQ(frm->lngTrnId, 1);
    EXPECT_EQ(frm->HeldRows().file1Id, 1);
    EXPECT_EQ(Ctx().intRptDocId, 161);
    EXPECT_EQ(frm->LastPrintHandOver().docId, 161);
    EXPECT_EQ(frm->LastPrintHandOver().net, Val(net));
}

// Enter on a typed remark goes to the code of the next line (it used to go
// back to the code of the same line, where the next code typed replaced the
// line's product).
TEST_F(Sales161Window, EnterOnTheRemarkGoesToTheCodeOfTheNextLine)
{
    begin();
    typeBill();
    const QString product = at(1, kPrdId);
    cell(1, kRemark, QStringLiteral("ok"));
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(grid()->currentColumn(), kCode);
    EXPECT_EQ(at(1, kRemark), QStringLiteral("ok"));
    EXPECT_EQ(at(1, kPrdId), product);
}

// Typed by keys as in the sales invoice: Enter from the date through the
// due days and the challan reaches the party code; a code and Enter choose
// the party in the name list, also a party made after the window was opened.
TEST_F(Sales161Window, APartyCodeTypedAfterTheDatesIsChosenAsInTheSalesInvoice)
{
    begin();
    QWidget* date = w("dtpDate");
    ASSERT_TRUE(QApplication::focusWidget() == date || date->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), box("TxtParty"));
    // Another user adds a party meanwhile.
    mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) "
                                 "SELECT 47, 1, 1, 'Mehta Traders', ActGrpId, 'MEHTA' FROM ActMst WHERE ActId = 41"));
    QComboBox* name = list("CboParty");
    for (const auto& [code, id, text] : {std::tuple{"RAVI", 41, "Ravi Traders"}, std::tuple{"MEHTA", 47, "Mehta Traders"}}) {
        SCOPED_TRACE(code);
        box("TxtParty")->setFocus();
        box("TxtParty")->selectAll();
        QTest::keyClicks(box("TxtParty"), QString::fromLatin1(code));
        QTest::keyClick(box("TxtParty"), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box("TxtParty")->text(), QString::fromLatin1(code));
        EXPECT_EQ(kit::Tag(box("TxtParty")), QString::number(id));
        // The focus in the name list (its box or its open list).
        bool inName = false;
        for (QWidget* f = QApplication::focusWidget(); f && !inName; f = f->parentWidget()) inName = f == name;
        ASSERT_TRUE(inName);
        EXPECT_EQ(name->currentData().toLongLong(), id);
        EXPECT_EQ(name->currentText(), QString::fromLatin1(text));
        // Enter in the open list keeps the party and moves on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w("CmdLink"));
        EXPECT_EQ(name->currentText(), QString::fromLatin1(text));
        EXPECT_EQ(kit::Tag(box("TxtParty")), QString::number(id));
    }
    // The duty rate is reached after the excisable goods.
    QWidget* goods = list("CboExGood");
    goods->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box("txtDutyRate"));
}
