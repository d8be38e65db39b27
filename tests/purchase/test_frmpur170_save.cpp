// Saving from the purchase windows as a person does: a bill typed into the
// full layout with a TDS block is checked, saved with its journal and shown
// as stored; a failed check saves nothing and moves the focus; the second
// layout shows the saved bill with Save off, as the full layout does.
#include "purchase/PurchaseFixture.h"
#include "purchase/PurchaseSave.h"

#include "common/TextLayout.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

using namespace purchase;

namespace {

using FullWindow = PurchaseWindow<frmPur170EX>;
using SecondWindow = PurchaseWindow<frmPur170DCL>;

} // namespace

// The party check must run before anything is written: the message text and the focus move are
// matched word for word, and the empty SP table proves no row was stored.
TEST_F(FullWindow, SaveChecksWritesTheBillWithItsTDSJournalAndShowsItAsStored)
{
    using namespace fgEX;
    begin();
    // No party: the first check, nothing written.
    w<QPushButton>("CmdSave")->click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select the Account."));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP")), 0);

    // The party goes in through type(), while the TDS and bill-number boxes take setText; the SP
    // row checked below must then carry the account id kMohan.
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    box("txtTDSRate")->setText(QStringLiteral("2"));
    box("txtTDSVal")->setText(QStringLiteral("1.10"));
    // The apostrophe shows the bill number reaches SP intact; the query below doubles it ('O''Neil
    // 1') so SQL matches the single quote.
    box("TxtBillNo")->setText(QStringLiteral("O'Neil 1"));
    // Clearing drops the earlier "select the Account" message, so Shown().empty() judges only this
    // second save.
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    // On failure every message shown is joined with "|" and streamed, so the reason for the failed
    // save appears in the test output.
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.Shown().empty());
    // lngTrnId holds the new SP key once the save lands; zero would mean no bill row, hence the
    // ASSERT_GT before it is used in queries.
    const long sp = frm->lngTrnId;
    ASSERT_GT(sp, 0);
    EXPECT_FALSE(frm->IsNewBill());
    // The header row must exist exactly once with this key, this party's id and the bill number as
    // typed.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE SPId = ? AND Act1Id = ? AND BillNo = 'O''Neil 1' AND Grp2Id = 7"),
                  {sp, kMohan}),
              1);
    // One detail row under the new key carries product 1 at the rate 50 it brought in when picked
    // by name.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE SPId = ? AND PrdId = 1 AND Rate = 50"), {sp}), 1);
    // The File1 row of DocId '170' is the bill's voucher; its DocAmt must equal the net label as
    // Val parses it.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE DocId = '170'")), Val(label("LblNet")));
    // The DocId '69' voucher is the TDS journal: its File2 line stores the 1.10 typed in
    // txtTDSVal, not a figure worked from the 2 % rate.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT Amt FROM File2, File1 WHERE File2.File1Id = File1.File1Id AND File1.DocId = '69'")), 1.10);
    // Shown as stored: the held ids found, the TDS block as saved.
    EXPECT_GT(frm->HeldRows().lngTDSFile1Id, 0);
    // After the save the window shows the bill again from storage, so the TDS box reads back
    // "1.10" and row 1 still holds product id 1.
    EXPECT_EQ(box("txtTDSVal")->text(), QStringLiteral("1.10"));
    EXPECT_EQ(at(1, kPrdId), QStringLiteral("1"));
}

// Unlike the full layout, whose TDS lands in SP1 (F1Val is read from SP1 further down), this
// layout's save must leave SP1 empty while still storing the bill under DocId 170.
TEST_F(SecondWindow, ASaveShowsTheBillWithSaveOffAndWritesNoTDS)
{
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // Right after a save, Save is off and Edit on; the saved bill changes only through Edit.
    EXPECT_FALSE(w<QPushButton>("CmdSave")->isEnabled());
    EXPECT_TRUE(w<QPushButton>("CmdEdit")->isEnabled());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP1")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE DocId = 170")), 1);
}

TEST_F(FullWindow, ABillMadeFromLinksIsNotEditedAndPrintHandsTheBillOver)
{
    // bill() stores a header with SttsId 2 directly, without the window; the window must treat it
    // as adjusted against another document.
    const long sp = bill({{"SttsId", QStringLiteral("2")}}, {{1, 2, 50, {}}});
    // Frm_lngTrnId is set before open() so the window loads this stored bill; the ASSERT confirms
    // it did.
    frmPur170EX::Frm_lngTrnId = sp;
    open();
    ASSERT_EQ(frm->lngTrnId, sp);
    frm->CmdEdit_Click();
    // The message is compared exactly, double space and line break included.
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                                                 "Instead Delete & Add New document."));
    EXPECT_FALSE(w<QPushButton>("CmdSave")->isEnabled());
    // The report dialog is modal, so the handler is armed before the print call; it rejects the
    // dialog named RptWIPSales and records that it ran.
    ModalHandler dlg([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptWIPSales"));
    frm->CmdPrint_Click();
    EXPECT_TRUE(dlg.ran());
    // Print reads the shared context: document 170, this bill's key, and the words for the net
    // rounded to two places.
    EXPECT_EQ(Ctx().intRptDocId, 170);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Round2(Val(label("LblNet"))), 0));
}

TEST_F(FullWindow, ASavedBillIsShownLockedWithItsHandOverAndItsEditsKeepTheJournalAndStockKeys)
{
    using namespace fgEX;
    // An empty last date lets the check further down prove the save records the bill's own date.
    Ctx().dtLastDocDate = QDate();
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    productByName(2, QStringLiteral("ram"));
    // The second line typed "ram" resolves to product 3, which carries no tax type.
    ASSERT_EQ(at(2, kPrdId), QStringLiteral("3"));
    ASSERT_TRUE(at(2, kTaxType).isEmpty());   // Ram's Oil has no tax
    box("txtTDSVal")->setText(QStringLiteral("1.10"));
    // The net and date are taken before saving, so the later checks show the save neither
    // recalculates the net nor moves the date.
    const QString net = label("LblNet");
    const QDate date = w<QDateEdit>("DTPDate")->date();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    const long sp = frm->lngTrnId;
    // A plain save also fills the print context with this bill and its net in words.
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Val(net), 0));
    EXPECT_EQ(Ctx().dtLastDocDate, date);
    EXPECT_EQ(label("LblNet"), net);
    // Shown as stored and locked until Edit; the line without a tax type stored and shown as none.
    for (const char* c : {"CmdSave", "CmdsavePrint", "TxtParty", "TxtBillNo", "txtTDSVal", "ChkUpStk"}) EXPECT_FALSE(w(c)->isEnabled()) << c;
    // The lock disables the editing controls yet leaves Edit, Delete, New, Search and the number
    // navigation usable.
    for (const char* c : {"CmdEdit", "CmdDelete", "CmdNew", "CmdSearch", "TxtDocNo", "cmdUp"}) EXPECT_TRUE(w(c)->isEnabled()) << c;
    // The untaxed line is stored with an empty PrdExt5 and shown again with tax id "0".
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE SPId = ? AND PrdId = 3 AND PrdExt5 = ''"), {sp}), 1);
    EXPECT_TRUE(at(2, kTaxType).isEmpty());
    EXPECT_EQ(at(2, kTaxId), QStringLiteral("0"));
    // The held ids after the first save are kept so every later save can be compared against them.
    const HeldIds first = frm->HeldRows();
    ASSERT_GT(first.lngTDSFile1Id, 0);
    ASSERT_GT(first.lngSF1Id, 0);
    // The journal's number is kept to show, after the edits, that each rewrite gives it a new
    // number on the same row.
    const double no1 = num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {first.lngTDSFile1Id});

    // Edited and saved twice: the same bill, voucher, stock and journal rows, a new journal number each time.
    for (const char* tds : {"2.20", "3.30"}) {
        // Each pass is labelled with its TDS value, so a failure names the save that broke.
        SCOPED_TRACE(tds);
        // Each pass goes through Edit first, since a saved bill is locked.
        pastGuard("CmdEdit");
        box("txtTDSVal")->setText(QString::fromLatin1(tds));
        w<QPushButton>("CmdSave")->click();
        ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(frm->lngTrnId, sp);
        const HeldIds& now = frm->HeldRows();
        EXPECT_EQ(now.lngTDSFile1Id, first.lngTDSFile1Id);
        EXPECT_EQ(now.lngTDSSystemId, first.lngTDSSystemId);
        EXPECT_EQ(now.lngFile1Id, first.lngFile1Id);
        EXPECT_EQ(now.lngSF1Id, first.lngSF1Id);
        EXPECT_EQ(box("txtTDSVal")->text(), QString::fromLatin1(tds));
    }
    // After three saves there is still one TDS journal and one System row: edits rewrite rows in
    // place.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69'")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM System")), 1);
    EXPECT_NE(num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {first.lngTDSFile1Id}), no1);
    // The journal line ends on the last value typed, 3.30.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT Amt FROM File2 WHERE File1Id = ?"), {first.lngTDSFile1Id}), 3.30);

    // "Don't Update Stock" ticked and the TDS cleared: no movement, no journal.
    auto tick = [&] {
        // The box is toggled with Space after Edit, as a person would; the same lambda ticks and
        // later unticks it.
        pastGuard("CmdEdit");
        w<QCheckBox>("ChkUpStk")->setFocus();
        QTest::keyClick(w<QCheckBox>("ChkUpStk"), Qt::Key_Space);
    };
    tick();
    // Clearing the TDS box together with the tick removes the journal as well as the stock
    // movement.
    box("txtTDSVal")->clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved);
    EXPECT_TRUE(w<QCheckBox>("ChkUpStk")->isChecked());
    // With the rows dropped, the held stock and journal keys are reset to zero rather than left
    // pointing at deleted rows.
    EXPECT_EQ(frm->HeldRows().lngSF1Id, 0);
    EXPECT_EQ(frm->HeldRows().lngTDSFile1Id, 0);
    for (const char* t : {"SF1", "SF2", "System"}) EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))), 0) << t;
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69'")), 0);
    // A ticked box is stored on the header as UpStk '2'.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE SPId = ? AND UpStk = '2'"), {sp}), 1);
    // Unticked again: the stock moves once more.
    tick();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved);
    EXPECT_FALSE(w<QCheckBox>("ChkUpStk")->isChecked());
    EXPECT_GT(frm->HeldRows().lngSF1Id, 0);
    // Unticked, the stock is written afresh: two SF2 rows under the new SF1, one per grid line.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SF2 WHERE SF1Id = ?"), {frm->HeldRows().lngSF1Id}), 2);
}

TEST_F(FullWindow, ANumberTakenMeanwhileGivesTheNextFreeOneAndSaysSo)
{
    begin();
    // The prefix is read from the window, so the competing row takes the very number the window
    // proposes.
    const QString prefix = box("TxtDocPrefix")->text();
    ASSERT_EQ(box("TxtDocNo")->text(), QStringLiteral("1"));
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    // Another user saves bill 1 of the same prefix first.
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    // A second connection inserts bill 1 under that prefix, then reset() closes it before the
    // window saves.
    other->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id) VALUES (1, 1, 170, ?, 1, ?, 41)"),
                   {prefix, Ctx().OldFrDt});
    other.reset();
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved);
    // Exactly one message must appear: the notice, not an error.
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // With prefix P the expected text reads "Bill No. P1 was taken meanwhile: saved as No. P2."
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No. %1%2 was taken meanwhile: saved as No. %1%3.").arg(prefix).arg(1).arg(2));
    // The window, the SP header and the voucher all move to number 2 together.
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("2"));
    EXPECT_EQ(num(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {frm->lngTrnId}), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT DocNo FROM File1 WHERE DocId = '170'")), 2);
}

TEST_F(FullWindow, SaveAndPrintHandsTheSavedBillToThePrintDialogOnlyWhenTheSaveLanded)
{
    begin();
    // Both print buttons are hidden; their actions still work.
    EXPECT_FALSE(w("CmdPrint")->isVisible());
    // The hidden buttons are bypassed by calling their click handlers directly.
    EXPECT_FALSE(w("CmdsavePrint")->isVisible());
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    box("TxtBillNo")->setText(QStringLiteral("B-7"));
    {
        // The handler lives in its own scope so it is gone before the second save-and-print.
        ModalHandler dlg([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptWIPSales"));
        frm->CmdsavePrint_Click();
        EXPECT_TRUE(dlg.ran());
    }
    // The window is made active again after the modal dialog closed, before its state is read.
    this->reactivate();
    ASSERT_TRUE(frm->bSaved);
    const long sp = frm->lngTrnId;
    EXPECT_EQ(Ctx().intRptDocId, 170);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Val(label("LblNet")), 0));
    // The hand-over holds the same document, key and words as the context, plus the net and gross
    // as the labels show them.
    const BillPrintRequest& p = frm->LastPrintHandOver();
    EXPECT_EQ(p.docId, 170);
    EXPECT_EQ(p.spId, sp);
    EXPECT_EQ(p.amtWords, Ctx().strAmtWords);
    EXPECT_GT(p.net, 0);
    EXPECT_EQ(p.net, Val(label("LblNet")));
    EXPECT_EQ(p.gross, Val(label("LblGross")));
    EXPECT_TRUE(w("CmdEdit")->isEnabled());

    // The same party bill number on a new bill: the check's message and no dialog.
    boxes.Answer(vb::Yes);
    // A Yes answer is set beforehand so any question asked while starting the new bill is
    // accepted.
    frm->CmdNew_Click();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    // "b-7" differs from the saved "B-7" only in case, yet the party's bill-number check still
    // rejects it.
    box("TxtBillNo")->setText(QStringLiteral("b-7"));
    boxes.Clear();
    {
        // The handler waits 300 ms and the test 400 ms, so a dialog would have been caught if the
        // failed save had opened one.
        ModalHandler dlg([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("RptWIPSales"), 300);
        frm->CmdsavePrint_Click();
        QTest::qWait(400);
        EXPECT_FALSE(dlg.ran());
    }
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Bill No. b-7 has already entered in purchase Doc No. "))) << boxes.Last()->text.toStdString();
    // Only the first bill is stored, and the print context still points at it.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP")), 1);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
}

TEST_F(FullWindow, AFailedSaveKeepsWhatWasTypedAndTheHeldKeysAndARetryStartsAfresh)
{
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    productByName(1, QStringLiteral("soap "));
    box("txtTDSVal")->setText(QStringLiteral("1.10"));
    // The temporary trigger aborts any insert into SP1, so the save fails partway; the table loop
    // below shows every earlier write is undone too.
    trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE INSERT ON SP1 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    // The trigger is dropped at once so the retry can land.
    trn().Execute(QStringLiteral("DROP TRIGGER boom"));
    EXPECT_FALSE(frm->bSaved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("disk full")));
    // The failed new bill keeps no key: lngTrnId is back to 0 while the typed party and line stay.
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_TRUE(frm->IsNewBill());
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("MOHAN"));
    EXPECT_EQ(at(1, fgEX::kPrdId), QStringLiteral("1"));
    EXPECT_TRUE(w("CmdSave")->isEnabled());
    for (const char* t : {"SP", "SPDet", "SP1", "File1", "EX1", "SF1", "MdlsDefM"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))), 0) << t;
    // Saved at last under the first keys.
    w<QPushButton>("CmdSave")->click();
    // The retry saves as SP key 1, so the failed attempt used up no key.
    ASSERT_TRUE(frm->bSaved);
    EXPECT_EQ(frm->lngTrnId, 1);
    const HeldIds before = frm->HeldRows();

    // An edit whose journal cannot be rewritten: the bill and the held keys as they were.
    pastGuard("CmdEdit");
    // This trigger fires on File2 updates, so it hits the edit path that rewrites the existing
    // journal line.
    box("txtTDSVal")->setText(QStringLiteral("9.90"));
    trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE UPDATE ON File2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    boxes.Clear();
    w<QPushButton>("CmdSave")->click();
    trn().Execute(QStringLiteral("DROP TRIGGER boom"));
    EXPECT_FALSE(frm->bSaved);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(frm->lngTrnId, 1);
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_EQ(frm->HeldRows().lngTDSFile1Id, before.lngTDSFile1Id);
    EXPECT_EQ(frm->HeldRows().lngFile1Id, before.lngFile1Id);
    // The journal line and SP1 both still hold 1.10, not the 9.90 typed, and Save stays on for
    // another try.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT Amt FROM File2 WHERE File1Id = ?"), {before.lngTDSFile1Id}), 1.10);
    EXPECT_EQ(num(QStringLiteral("SELECT F1Val FROM SP1")), 1.10);
    EXPECT_TRUE(w("CmdSave")->isEnabled());
}

TEST_F(SecondWindow, ItsBoxesAreStoredInTheirOwnColumnsAndASecondSaveRewritesTheBill)
{
    using namespace fgDCL;
    // A fixed old date lets the check further down prove this layout never overwrites the shared
    // last date.
    const QDate last(2001, 1, 1);
    Ctx().dtLastDocDate = last;
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    cell(1, kCode, QStringLiteral("s1"));
    ASSERT_EQ(at(1, kTaxType), QStringLiteral("LST"));
    // The footer's duty rate is copied onto the line's duty-rate cell.
    type(box("txtDutyRate"), QStringLiteral("10"));
    ASSERT_EQ(Val(at(1, kDutyRate)), 10);
    type(box("TxtGRNNo"), QStringLiteral("GRN-5"));
    type(box("txtLRNo"), QStringLiteral("LR-9"));
    type(box("TxtChptNo"), QStringLiteral("3401"));
    type(box("txtSurRate"), QStringLiteral("2"));
    type(box("TxtOctrRate"), QStringLiteral("1"));
    type(box("TxtAdd2Val"), QStringLiteral("7"));
    type(box("TxtAOVal"), QStringLiteral("4"));
    QComboBox* tax = list("CboTax");
    tax->setFocus();
    // RST is picked by text, and tab() moves the focus on so the window takes the choice; the
    // header later stores it as STaxType 4.
    tax->setCurrentIndex(tax->findText(QStringLiteral("RST")));
    tab();
    // Each footer box is paired with the SP column it must land in; the values are read after the
    // window has worked the derived ones, such as the surcharge.
    struct Col { const char* box; const char* column; };
    const Col cols[] = {{"txtSurRate", "SurRate"},    {"txtSurVal", "SurVal"},   {"TxtOctrRate", "OctrRate"}, {"TxtOctrVal", "OctrVal"},
                        {"TxtAdd2Val", "AOVal2"},     {"TxtAOVal", "AddOthVal"}, {"TxtLOVal", "LessOthVal"}};
    std::vector<double> typed;
    for (const Col& c : cols) typed.push_back(Val(box(c.box)->text()));
    ASSERT_GT(typed[1], 0);   // the surcharge worked out from its rate
    // The line's duty, and the bill's on SubTotal I (the line's total with its tax).
    const double duty = Val(at(1, kDutyVal)), billDuty = Val(label("lblExcVal"));
    ASSERT_GT(duty, 0);
    // The bill's duty exceeds the line's because it is charged on SubTotal I, the line total with
    // its tax.
    ASSERT_GT(billDuty, duty);
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    const long sp = frm->lngTrnId;
    db::Recordset h = trn().Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {sp});
    ASSERT_FALSE(h.eof());
    for (size_t i = 0; i < std::size(cols); ++i) EXPECT_DOUBLE_EQ(h[cols[i].column].toDouble(), typed[i]) << cols[i].column;
    EXPECT_EQ(h["DcNo"].toString(), QStringLiteral("GRN-5"));   // the goods note where the full layout keeps its challan
    EXPECT_EQ(h["LRNo"].toString(), QStringLiteral("LR-9"));
    EXPECT_EQ(h["TermsDelevary"].toString(), QStringLiteral("3401"));
    EXPECT_EQ(h["STaxType"].toInt(), 4);
    // The header and line rows are read whole and compared column by column.
    EXPECT_EQ(h["Ext1"].toString(), QStringLiteral(" "));
    h.Close();
    // The line's duty in EDRate and EDVal only; its tax kind's code in PrdExt3; its excise row the bill's duty.
    db::Recordset l = trn().Query(QStringLiteral("SELECT * FROM SPDet WHERE SPId = ?"), {sp});
    ASSERT_FALSE(l.eof());
    EXPECT_DOUBLE_EQ(l["EDRate"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(l["EDVal"].toDouble(), duty);
    // The full layout's excise columns stay zero in this layout; the duty sits only in EDRate and
    // EDVal.
    EXPECT_DOUBLE_EQ(l["ExRate"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(l["ExPUnit"].toDouble(), 0);
    EXPECT_EQ(l["PrdExt3"].toString(), QStringLiteral("2"));
    EXPECT_EQ(l["PrdExt5"].toString(), QString());
    l.Close();
    // The excise row takes the rate 10 and the bill's duty, not the line's.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ExRate FROM EX1 WHERE ExTrnId = ?"), {sp}), 10);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExTrnId = ?"), {sp}), billDuty);
    // Shown again as stored; this layout leaves the shared last date alone.
    EXPECT_EQ(at(1, kDutyRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(1, kTaxType), QStringLiteral("LST"));
    EXPECT_EQ(Ctx().dtLastDocDate, last);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    // Save at once again: off, a saved bill changes only through Edit.
    boxes.Clear();
    // bSaved is cleared by hand, so the check below shows the click on the disabled button saved
    // nothing.
    frm->bSaved = false;
    EXPECT_FALSE(w<QPushButton>("CmdSave")->isEnabled());
    QTest::mouseClick(w<QPushButton>("CmdSave"), Qt::LeftButton);
    EXPECT_FALSE(frm->bSaved);
    EXPECT_TRUE(boxes.Shown().empty());
    // After Edit: the same bill rewritten, no second one.
    const double file1 = num(QStringLiteral("SELECT File1Id FROM File1"));
    pastGuard("CmdEdit");
    w<QPushButton>("CmdSave")->click();
    ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frm->lngTrnId, sp);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SP")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT File1Id FROM File1")), file1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE SPId = ? AND PrdExt3 = '2' AND EDRate = 10"), {sp}), 1);
}
