// The full sales invoice window with saved invoices, driven as a person
// drives it: numbering and the question for a new number, saving and the
// invoice shown again, the arrows, Search, Edit with its refusals and the
// stock check, Delete, the print hand-over and the display of what was saved.
#include "sales/SaleFixture.h"
#include "sales/Sales165Window.h"
#include "common/TextLayout.h"
#include "platform/ui/Views.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QRadioButton>

using namespace sales;

namespace {

// Fixture for every test in this file. It joins the window driver (Sales165Window) to the data
// helpers (SaleData), so a test can save invoices straight to the database and then drive the
// window over them.
class Sales165Doc : public Sales165Window, public SaleData {
protected:
    void SetUp() override
    {
        Sales165Window::SetUp();
        // No edit/delete password: the guard is passed with OK.
        ClearEditDeletePassword();
    }
    // Bill-wise answered as the person does: Save & Close (F12).
    std::unique_ptr<ModalHandler> settle()
    {
        // The returned handler has to stay alive while Save is pressed, so the tests hold it in an
        // inner block. Its ran() then tells whether the bill-wise dialog opened by the save was
        // answered.
        return SaveAndCloseBillWise();
    }
    QPushButton* button(const char* name) { return w<QPushButton>(name); }
    // QTest clicks the widget itself, so a disabled button ignores the press. Calling the slot
    // directly would skip that check.
    void press(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Types a number into an empty window and leaves it (a saved invoice opens).
    void number(const char* prefix, const char* no)
    {
        // setText sends no key or focus events, so the prefix alone starts no lookup. The lookup
        // happens only when the typed number box is left.
        box("TxtDocPrefix")->setText(QString::fromLatin1(prefix));
        type(box("txtDocNo"), QString::fromLatin1(no));
    }
    // Writes a document through the data layer without the window. A failed save is recorded by
    // EXPECT_EQ, but whatever spId the outcome holds is still returned.
    long saved(const SaleDoc& d)
    {
        const SaleSaveOutcome o = Save(d);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved);
        return o.spId;
    }
    // Only the enabled state is read; visibility is not checked.
    bool on(const char* name) { return w(name)->isEnabled(); }
};

} // namespace

TEST_F(Sales165Doc, ANewNumberIsAskedForTheInvoiceSavedWithItsSettlementAndShownAgain)
{
    open();
    // No invoice is saved under this prefix yet, so the window proposes number 1 as soon as the
    // prefix is typed.
    type(box("TxtDocPrefix"), QStringLiteral("s"));
    EXPECT_EQ(box("txtDocNo")->text(), QStringLiteral("1"));
    // The answer is queued before tab() because the question box is modal and opens while the
    // number box is being left.
    boxes.Answer(vb::Yes);
    tab();
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Do you want to add new Sales bill?"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Question"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    // Yes turns the window into a new invoice: the number is locked, the focus moves to the date,
    // and Save & Print is enabled.
    EXPECT_TRUE(frm->IsNewDoc());
    EXPECT_EQ(QApplication::focusWidget(), w("dtpDate"));
    EXPECT_FALSE(on("txtDocNo"));
    EXPECT_TRUE(on("CmdsavePrint"));

    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    cell(1, kQty, QStringLiteral("4"));
    // The net is captured before saving so that, after the reload, equal totals show that the
    // reloaded invoice is the one that was typed.
    const QString net = label("LblNet");
    boxes.Clear();
    {
        auto bw = settle();
        press("CmdSave");
        EXPECT_TRUE(bw->ran());
    }
    reactivate();
    EXPECT_TRUE(frm->Saved());
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Count("SP"), 1);
    // Safe to read without a WHERE clause, because the assertion above allows exactly one SP row.
    const long sp = static_cast<long>(Num(QStringLiteral("SELECT SPId FROM SP")));
    EXPECT_EQ(frm->lngTrnId, sp);
    // The print context is filled at save time too: the new SPId, and the words for the net
    // captured before saving.
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Val(net), 0));
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND ActId = 41")), 1);
    // Shown: the saved numbers, lines and totals; Edit, Delete and Print on.
    EXPECT_EQ(box("TxtDocPrefix")->text(), QStringLiteral("s"));
    EXPECT_EQ(box("txtDocNo")->text(), QStringLiteral("1"));
    EXPECT_EQ(label("LblNet"), net);
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    // The reloaded grid keeps an empty second line numbered 2 after the saved line.
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sales Invoice"));
    for (const char* b : {"CmdEdit", "CmdDelete", "CmdPrint", "CmdNew", "CmdSearch", "txtDocNo"}) EXPECT_TRUE(on(b)) << b;
    for (const char* b : {"CmdSave", "TxtParty"}) EXPECT_FALSE(on(b)) << b;
    EXPECT_FALSE(frm->IsNewDoc());
    EXPECT_EQ(frm->HeldRows().file1Id, Num(QStringLiteral("SELECT File1Id FROM File1")));

    // New with the next number, answered No: the invoice stays, the focus in the number.
    boxes.Answer(vb::No);
    // With the next number offered and the question answered No, the saved invoice, its number and
    // its id all stay.
    press("CmdNew");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Do you want to add new Sales bill?"));
    EXPECT_FALSE(frm->IsNewDoc());
    EXPECT_EQ(box("txtDocNo")->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), box("txtDocNo"));
    EXPECT_EQ(frm->lngTrnId, sp);

    // A number typed opens its invoice; under another prefix it is another invoice.
    frm->CmdCancel_Click();
    boxes.Clear();
    // " S " finds the invoice saved under "s", so the prefix match ignores surrounding blanks and
    // letter case. It opens silently, with no question.
    number(" S ", "1");
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(frm->lngTrnId, sp);
    EXPECT_TRUE(on("CmdEdit"));
    frm->CmdCancel_Click();
    boxes.Answer(vb::No);
    // The same number under prefix T has no invoice, so the new-bill question appears. Answering
    // No leaves no invoice loaded, and lngTrnId is 0.
    number("T", "1");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Do you want to add new Sales bill?"));
    EXPECT_EQ(frm->lngTrnId, 0);
}

TEST_F(Sales165Doc, TheArrowsWalkASeriesOrEveryPrefixAndSearchPicksADocument)
{
    const long a1 = saved(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("A"), 1));
    const long a2 = saved(Bill(kRavi, {{kSoap, 2, 50}}, QStringLiteral("A"), 2));
    const long b1 = saved(Bill(kRavi, {{kSoap, 3, 50}}, QStringLiteral("B"), 1));
    open();
    // Sets both boxes without typing, so no lookup fires. It then calls the arrow slot directly
    // and returns the id it loaded.
    auto walk = [&](const char* prefix, const char* no, bool up) {
        box("TxtDocPrefix")->setText(QString::fromLatin1(prefix));
        box("txtDocNo")->setText(QString::fromLatin1(no));
        if (up) frm->cmdUp_Click();
        else frm->cmdDown_Click();
        return frm->lngTrnId;
    };
    // Every prefix, from the first.
    EXPECT_EQ(walk("", "", true), a1);
    EXPECT_TRUE(frm->BrowseOpen());
    EXPECT_TRUE(on("CmdEdit"));
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, a2);
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, b1);
    boxes.Clear();
    // At the last invoice, Up keeps B1 and shows exactly one information box.
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, b1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Last Bill of the series"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    frm->CmdCancel_Click();
    EXPECT_FALSE(frm->BrowseOpen());

    // On the last of a series Up starts at its first; on its first Down stays there.
    EXPECT_EQ(walk("a", "2", true), a1);
    frm->CmdCancel_Click();
    EXPECT_EQ(walk("A", "1", false), a1);
    boxes.Clear();
    frm->cmdDown_Click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("First Bill of the series"));
    EXPECT_EQ(frm->lngTrnId, a1);
    frm->CmdCancel_Click();
    // Down from a number missing in series A (9) lands on A1.
    EXPECT_EQ(walk("A", "9", false), a1);   // a number that does not exist
    frm->CmdCancel_Click();

    // PageUp in the prefix box acts as Up.
    box("TxtDocPrefix")->setText(QStringLiteral("A"));
    box("txtDocNo")->setText(QStringLiteral("1"));
    // keyClick sends the key to the prefix box, so that box needs the focus for PageUp to reach
    // its key handling.
    box("TxtDocPrefix")->setFocus();
    QTest::keyClick(box("TxtDocPrefix"), Qt::Key_PageUp);
    EXPECT_EQ(frm->lngTrnId, a2);
    frm->CmdCancel_Click();

    // A prefix without invoices.
    boxes.Clear();
    // The walk finds nothing, so it returns 0, shows "No records", empties the number box, and
    // leaves no browse open.
    EXPECT_EQ(walk("Z", "5", true), 0);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No records"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search Bill"));
    EXPECT_TRUE(box("txtDocNo")->text().isEmpty());
    EXPECT_FALSE(frm->BrowseOpen());

    // Search: the second listed document, then Cancel keeps it, then Cancel with none.
    auto pick = [&](int row) {
        return std::make_unique<ModalHandler>(
            [row](QWidget* d) {
                auto* lv = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
                if (row >= 0) lv->setCurrentItem(lv->topLevelItem(row));
                QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), row >= 0 ? 0 : 1), Qt::LeftButton);
            },
            QStringLiteral("frmSearchDoc"));
    };
    {
        // Row 1 is the second listed document, A2, as the next check shows.
        auto h = pick(1);
        press("CmdSearch");
        EXPECT_TRUE(h->ran());
    }
    reactivate();
    EXPECT_EQ(frm->lngTrnId, a2);
    EXPECT_EQ(Ctx().intRptDocId, 165);
    for (const char* b : {"CmdEdit", "CmdDelete", "CmdPrint"}) EXPECT_TRUE(on(b)) << b;
    {
        // Cancelling the search while A2 is shown leaves A2 and its number in place.
        auto h = pick(-1);
        press("CmdSearch");
    }
    reactivate();
    EXPECT_EQ(frm->lngTrnId, a2);
    EXPECT_EQ(box("txtDocNo")->text(), QStringLiteral("2"));
    frm->CmdCancel_Click();
    {
        // With the window emptied first, a cancelled search leaves no invoice loaded and moves the
        // focus back to the prefix.
        auto h = pick(-1);
        press("CmdSearch");
    }
    reactivate();
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_TRUE(box("txtDocNo")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocPrefix"));
}

TEST_F(Sales165Doc, EditRefusesLinkedAndProtectedInvoicesAndLetsTheInvoiceIssueItsOwnStockAgain)
{
    options({{8, '1'}});   // no issue beyond the stock
    // 10 × 50 for Soap; by the comment on options({{8, '1'}}), this uses the whole stock.
    const long sp = saved(Bill(kRavi, {{kSoap, 10, 50}}));   // the whole stock of 10
    LinkDef(1, 165, 170, "1");
    open();
    number("A", "1");
    ASSERT_EQ(frm->lngTrnId, sp);
    {
        // The guard handler answers the password prompt opened by Edit. The password was cleared
        // in SetUp, so OK passes it.
        auto g = guard();
        press("CmdEdit");
    }
    reactivate();
    EXPECT_TRUE(on("CmdSave"));
    // While an invoice is being edited, the navigation, link and other document buttons are off,
    // and so are the number boxes.
    for (const char* off : {"CmdNew", "CmdEdit", "CmdDelete", "CmdSearch", "CmdPrint", "txtDocNo", "TxtDocPrefix", "CmdLink", "cmdUp"})
        EXPECT_FALSE(on(off)) << off;
    EXPECT_TRUE(on("dtpDate"));
    boxes.Clear();
    // Quantity 10 passes because the invoice's own 10 counts as available again. Quantity 11 goes
    // past that balance and is refused with the message.
    cell(1, kQty, QStringLiteral("10"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    cell(1, kQty, QStringLiteral("11"));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The balance qty of this product is 10 and you are issuing 11"));
    // Escape is sent to the focused widget to end the refused entry before 8 is typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    cell(1, kQty, QStringLiteral("8"));
    {
        auto bw = settle();
        press("CmdSave");
    }
    reactivate();
    EXPECT_TRUE(frm->Saved());
    EXPECT_EQ(frm->lngTrnId, sp);
    EXPECT_EQ(Count("SP"), 1);
    // The edit rewrote the same SP row (the count stays 1), and its line now holds 8.
    EXPECT_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet")), 8);

    // Consumed by a later document: "2" or "4" forbids editing, "1" locks date and party.
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (9, 1, '1', ?)"), {sp});
    struct C { const char* baseEdit; bool edits; };
    // Each case sets BaseEdit on every AgQDef row, reloads the invoice and tries Edit. Cases 2 and
    // 4 are refused; case 1 edits, but with the date and party locked.
    for (const C& c : {C{"2", false}, C{"4", false}, C{"1", true}}) {
        SCOPED_TRACE(c.baseEdit);
        mst().Execute(QStringLiteral("UPDATE AgQDef SET BaseEdit = ?"), {c.baseEdit});
        // Cancel and a fresh lookup reload the invoice, so the link check runs on the newly set
        // BaseEdit.
        frm->CmdCancel_Click();
        number("A", "1");
        boxes.Clear();
        {
            auto g = guard();
            press("CmdEdit");
        }
        reactivate();
        EXPECT_EQ(on("CmdSave"), c.edits);
        if (!c.edits) {
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("In Link defination it is defined that it can not be Edited."));
            EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
        } else {
            for (const char* off : {"dtpDate", "TxtParty", "CboParty"}) EXPECT_FALSE(on(off)) << off;
        }
    }
    // Made from links: never edited.
    trn().Execute(QStringLiteral("UPDATE SP SET SttsId = '2'"));
    // With SttsId set to 2, the reload shows "(Linked)" in the title. Edit is then refused with
    // its message, and no password guard is set up for this press.
    frm->CmdCancel_Click();
    number("A", "1");
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sales Invoice   (Linked)"));
    boxes.Clear();
    press("CmdEdit");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                                                 "Instead Delete & Add New document."));
    EXPECT_FALSE(on("CmdSave"));
}

TEST_F(Sales165Doc, DeleteAsksFirstEmptiesTheWindowAndKeepsTheWalkOfWhatIsLeft)
{
    const long a1 = saved(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("A"), 1));
    const long a2 = saved(Bill(kRavi, {{kSoap, 2, 50}}, QStringLiteral("A"), 2));
    open();
    box("TxtDocPrefix")->setText(QStringLiteral("A"));
    box("txtDocNo")->clear();
    // Prefix A with an empty number: Up opens the first bill of series A.
    frm->cmdUp_Click();
    ASSERT_EQ(frm->lngTrnId, a1);
    // After No, the box shows 1 again, not the typed 77.
    box("txtDocNo")->setText(QStringLiteral("77"));   // typed over: the delete reads the number back
    boxes.Answer(vb::No);
    {
        auto g = guard();
        press("CmdDelete");
    }
    reactivate();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the bill?"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    EXPECT_EQ(Count("SP"), 2);
    EXPECT_EQ(box("txtDocNo")->text(), QStringLiteral("1"));

    // Yes deletes A1 and its AgA1 row and empties the window. The browse stays open, so Up can
    // still reach A2.
    boxes.Answer(vb::Yes);
    {
        auto g = guard();
        press("CmdDelete");
    }
    reactivate();
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ?"), {a1}), 0);
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocNo = 1")), 0);
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_TRUE(box("txtDocNo")->text().isEmpty());
    EXPECT_FALSE(on("CmdEdit"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocPrefix"));
    ASSERT_TRUE(frm->BrowseOpen());
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, a2);
    boxes.Answer(vb::Yes);
    {
        auto g = guard();
        press("CmdDelete");
    }
    reactivate();
    // Once the last invoice is deleted, no browse remains open.
    EXPECT_EQ(Count("SP"), 0);
    EXPECT_FALSE(frm->BrowseOpen());
}

TEST_F(Sales165Doc, PrintAndSaveAndPrintHandTheBillOver)
{
    // 25 × 50 = 1250, and the bill has no additions, so gross, net and the amount in words all
    // come from 1250.
    const long sp = saved(Bill(kRavi, {{kSoap, 25, 50}}));
    open();
    number("A", "1");
    // Each print opens the bill print dialog over the invoice.
    auto printDialog = [] {
        // The handler rejects the print dialog. The hand-over checked below is already recorded by
        // then.
        return std::make_unique<ModalHandler>([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }, QStringLiteral("RptWIPSales"));
    };
    {
        auto dlg = printDialog();
        press("CmdPrint");
        EXPECT_TRUE(dlg->ran());
    }
    reactivate();
    EXPECT_EQ(Ctx().intRptDocId, 165);
    EXPECT_EQ(Ctx().lngPrnTrnId, sp);
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(1250, 0));
    const frmSales165::PrintHandOver& p = frm->LastPrintHandOver();
    EXPECT_EQ(p.docId, 165);
    EXPECT_EQ(p.spId, sp);
    EXPECT_EQ(p.amtWords, AmtToWords(1250, 0));
    EXPECT_EQ(p.net, 1250);
    EXPECT_EQ(p.gross, 1250);

    // A bill the checks refuse opens no dialog.
    frm->CmdCancel_Click();
    box("TxtDocPrefix")->setText(QStringLiteral("A"));
    boxes.Answer(vb::Yes);
    press("CmdNew");
    ASSERT_TRUE(frm->IsNewDoc());
    boxes.Clear();
    // The grid is still empty, so the gross is zero and Save & Print stops there. The last
    // hand-over stays that of the earlier print.
    press("CmdsavePrint");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Gross amount of bill can not be zero!"));
    EXPECT_EQ(frm->LastPrintHandOver().spId, sp);
    // Lines without a party: the party box takes the focus.
    party("MOHAN");
    cell(1, kCode, QStringLiteral("S1"));
    // The party text stays but its tag is emptied. The account check reads the tag, so it refuses
    // and puts the focus in the party box.
    kit::SetTag(box("TxtParty"), QString());
    boxes.Clear();
    press("CmdsavePrint");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select the Account."));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    party("MOHAN");
    {
        auto bw = settle();
        // Both handlers stay alive across the press: the bill-wise dialog from the save, then the
        // print dialog.
        auto dlg = printDialog();
        press("CmdsavePrint");
        EXPECT_TRUE(dlg->ran());
    }
    reactivate();
    ASSERT_TRUE(frm->Saved());
    // The hand-over now names the newly saved invoice, a second SP row, with the net shown after
    // the reload.
    EXPECT_EQ(frm->LastPrintHandOver().spId, frm->lngTrnId);
    EXPECT_NE(frm->lngTrnId, sp);
    EXPECT_EQ(frm->LastPrintHandOver().net, Val(label("LblNet")));
    EXPECT_EQ(Ctx().strAmtWords, AmtToWords(Val(label("LblNet")), 0));
}

TEST_F(Sales165Doc, ASavedInvoiceShowsWhatWasStoredAndEmptyForWhatWasNot)
{
    mst().Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (3, 'Soaps')"));
    // 2 × 50 = 100 goods. With the round-off fixed at 0.40 and the extra values added later, the
    // stored figures are checked below.
    SaleDoc first = Bill(kRavi, {{kSoap, 2, 50, 10}});
    first.hdr.IdMark1 = QStringLiteral("JOB");
    first.hdr.NatRmvId = 3;
    first.hdr.STaxRate = 12.5;
    first.hdr.RoundUp = 0.4;
    first.hdr.DocRmk = QStringLiteral("first");
    const long a = saved(first);
    SaleDoc second = Bill(kMohan, {{kOil, 1, 200}}, QStringLiteral("A"), 2);
    second.hdr.AddOthRate = 4;
    const long b = saved(second);
    // The second invoice's header fields are cleared and its line product set to -1, to test how
    // nulls and that product id display.
    trn().Execute(QStringLiteral("UPDATE SP SET IdMark1 = NULL, DocRmk = NULL, PONo = NULL WHERE SPId = ?"), {b});
    trn().Execute(QStringLiteral("UPDATE SPDet SET PrdId = -1 WHERE SPId = ?"), {b});
    // Saved with the extra column, which is off now.
    trn().Execute(QStringLiteral("UPDATE SPDet SET Add1Rate = 5, Add1Val = 10 WHERE SPId = ?"), {a});

    open();
    boxes.Clear();
    number("A", "1");
    // The stored Add1 value belongs to a column that is now off, so exactly one exclamation box
    // warns about the setting.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("This was saved in different setting"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
    // The extra-column total comes from the stored Add1Val (10), not from a new calculation.
    EXPECT_EQ(label("lblAdColVal"), QStringLiteral("10.00"));
    EXPECT_EQ(box("TxtJW")->text(), QStringLiteral("JOB"));
    EXPECT_EQ(box("txtRmk")->text(), QStringLiteral("first"));
    EXPECT_EQ(list("CboExGood")->currentText(), QStringLiteral("Soaps"));
    EXPECT_EQ(kit::Tag(list("CboExGood")), QStringLiteral("3"));
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("RAVI"));
    EXPECT_EQ(list("CboParty")->currentText(), QStringLiteral("Ravi Traders"));
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("12.50"));
    // The stored figures, not a new calculation: 100 + 10 duty + 0.40 stored round-off.
    EXPECT_EQ(label("LblGross"), QStringLiteral("100.00"));
    EXPECT_EQ(box("TxtRound")->text(), QStringLiteral("0.40"));
    EXPECT_EQ(label("LblNet"), QStringLiteral("110.40"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("11.00"));   // on the goods and the extra value

    // Up from A1 loads A2. Its cleared fields must not carry over the first invoice's values.
    frm->cmdUp_Click();   // the next invoice: its nulls show empty, not the first's values
    ASSERT_EQ(frm->lngTrnId, b);
    EXPECT_TRUE(box("TxtJW")->text().isEmpty());
    EXPECT_TRUE(box("txtRmk")->text().isEmpty());
    EXPECT_TRUE(box("TxtOrderNo")->text().isEmpty());
    // The second invoice has no STaxRate, only AddOthRate, so the CST option is the one selected.
    EXPECT_TRUE(w<QRadioButton>("optCST")->isChecked());   // no VAT rate
    // A product id of -1 shows this fixed name, with an empty code.
    EXPECT_EQ(at(1, kName), QStringLiteral("As per DC detail"));
    EXPECT_TRUE(at(1, kCode).isEmpty());
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("MOHAN"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("200.00"));
    EXPECT_EQ(label("lblAdColVal"), QStringLiteral("0.00"));

    // Excise switched off since: the resave notice and no excise shown.
    docSet(QString(10, QLatin1Char('0')) + QLatin1Char('1'));
    // The window is reopened so the document setting just written is read when it loads.
    open();
    boxes.Clear();
    number("A", "1");
    ASSERT_FALSE(boxes.Shown().empty());
    // The resave notice is the first box shown. Any boxes after it are not checked.
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("You must resave"));
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("This invoice was saved with excise duty, now your setting is without excise duty.\n"
                                                    "You must edit and save this invoice to correct this invoice."));
    EXPECT_EQ(box("txtDutyRate")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("0.00"));
    EXPECT_EQ(at(1, kDuty), QStringLiteral("0.00"));

    // An opener's invoice is shown when the window loads.
    frmSales165::Frm_lngTrnId = b;
    open();
    EXPECT_EQ(frm->lngTrnId, b);
    EXPECT_TRUE(on("CmdEdit"));
    EXPECT_EQ(frmSales165::Frm_lngTrnId, 0);
}
