// The two purchase windows driven as a person drives them: the load and
// its settings, the fields a company's DocSet hides, the party, goods and
// products of the header and the grid, the grid's refusals and deletes,
// the second layout's tax kinds, numbering to a new bill, and saved bills
// shown with what they produced.
#include "accounts/frmActMst.h"
#include "purchase/PurchaseFixture.h"

#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace purchase;

namespace {

using FullWindow = PurchaseWindow<frmPur170EX>;
using SecondWindow = PurchaseWindow<frmPur170DCL>;

// The names of a window's focus chain from its first control, as far as they are in `names`.
QStringList focusChain(QWidget* form, const QStringList& names)
{
    QStringList seen;
    QWidget* start = kit::Find(form, names.front());
    for (QWidget* w = start; w; w = w->nextInFocusChain()) {
        if (names.contains(w->objectName()) && !seen.contains(w->objectName())) seen << w->objectName();
        if (w->nextInFocusChain() == start) break;
    }
    return seen;
}

} // namespace

TEST_F(FullWindow, OpensIdleWithItsSettingsListsAndFocusOrder)
{
    // The DocValid row for document 170 carries the note the label is expected to show; that row
    // is also what makes DocValid() report true.
    mst().Execute(QStringLiteral("INSERT INTO DocValid (NewId, DocType, DocId, DocValid, DocNote) VALUES (1, '1', 170, '1', 'Check the GRN')"));
    // Two link rows are added, but only the second names 170 as its target document. The test
    // expects its "2x" to read as link rule 2, so only the leading digit is expected to count.
    mst().Execute(QStringLiteral("INSERT INTO AgQDef (NewId, LinkName, DocType1, DocId1, DocType2, DocId2, AgQDefExt1) VALUES "
                                 "(1, 'Order to sale', '1', 1, '1', 165, '2'), (1, 'GRN to bill', '1', 164, '1', 170, '2x')"));
    // Option 21 set to '3' is expected to come back as the party rate option 3. formDef('2') is
    // expected to give tax mode 2.
    options({{21, '3'}});
    formDef('2');
    open();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Purchase Invoice"));
    EXPECT_EQ(label("lblNote"), QStringLiteral("Check the GRN"));
    EXPECT_TRUE(frm->DocValid());
    EXPECT_EQ(frm->Settings().intTaxMode, 2);
    EXPECT_EQ(frm->Settings().intPrtyRateOpt, 3);
    EXPECT_EQ(frm->Settings().intLinkRule, 2);
    // An idle window leaves open only what finds a bill or starts one: the prefix, the number, the
    // arrows, New, Search, Cancel and Close.
    for (const char* on : {"TxtDocPrefix", "TxtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose"})
        EXPECT_TRUE(w(on)->isEnabled()) << on;
    // Everything that edits or saves a bill stays disabled until a bill is begun or shown.
    for (const char* off : {"DTPDate", "TxtParty", "CboParty", "Fg", "CmdSave", "CmdEdit", "CmdDelete", "txtAddOthRate", "ChkUpStk",
                            "txtTDSRate", "cmbBillType"})
        EXPECT_FALSE(w(off)->isEnabled()) << off;
    // Kept but never on view: the older charges, the tax options and form, the print buttons.
    for (const char* hidden : {"TxtDiscRate", "TxtSTaxVal", "TxtAORate", "optSTax", "optCST", "CmbSTaxType", "lblSubTot2", "CmdPrint",
                               "CmdsavePrint", "txtGrid", "CboPrd"})
        EXPECT_FALSE(w(hidden)->isVisibleTo(frm)) << hidden;
    // These are found by name through kit::Find. They must be visible to the form even in the idle
    // state.
    for (const char* shown : {"txtAddOthRate", "txtLessOthVal", "txtTransIns", "TxtRound", "txtHECessVal", "lblHECess(0)", "lblTax"})
        EXPECT_TRUE(kit::Find(frm, QString::fromLatin1(shown))->isVisibleTo(frm)) << shown;
    // The grid is built with the full layout's column count. Every column from the product id
    // onward holds data the person never sees.
    EXPECT_EQ(grid()->Cols(), fgEX::kCols);
    for (int c = fgEX::kPrdId; c < fgEX::kCols; ++c) EXPECT_TRUE(grid()->isColumnHidden(c)) << c;
    // Header cells may carry padding, so the caption is compared trimmed.
    EXPECT_EQ(at(0, fgEX::kAmount).trimmed(), QStringLiteral("Amount"));
    // Row 1 already holds serial "1". The grid opens with its empty entry line in place.
    EXPECT_EQ(at(1, 0), QStringLiteral("1"));
    EXPECT_EQ(list("CmbSTaxType")->currentText(), QStringLiteral("15 EC Form"));
    EXPECT_EQ(list("cmbPrdTax")->count(), 6);
    EXPECT_EQ(list("cmbBillType")->itemText(2), QStringLiteral("Labour charges"));
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("0.00"));

    // This is the intended Tab order, header first, then grid, charges, tax block, buttons, and
    // the round-off box last.
    const QStringList order{"TxtDocPrefix", "TxtDocNo", "DTPDate", "TxtDueDays", "DTPDueDate", "cmbBillType", "TxtParty", "CboParty",
                            "TxtGRNNo", "DTPGRNDate", "TxtBillNo", "DTPBillDate", "txtLRNo", "DTPLRDate", "TxtOrderNo", "DTPOrderDate",
                            "txtDutyRate", "TxtJW", "TxtColor", "cmbChptNo", "CboExGood", "Fg", "txtAddOthRate", "txtAddOthVal",
                            "txtLessOthRate", "txtLessOthVal", "txtTransIns", "TxtDestination", "txtVehNo", "TxtTnpt", "ChkUpStk",
                            "txtRmk", "txtTDSRate", "txtTDSVal", "txtTDSSurRate", "txtTDSSurVal", "txtECessRate", "txtEcessVal",
                            "txtHECessRate", "txtHECessVal", "CmdNew", "CmdEdit", "CmdDelete", "CmdSearch", "CmdSave", "CmdCancel",
                            "CmdClose", "TxtRound"};
    // Comparing whole lists checks both that each control is reached and the order it is reached
    // in. A control missing from the chain drops out of the result and fails the match.
    EXPECT_EQ(focusChain(frm, order), order);
    // The arrows take focus only by click, so they stay out of the Tab order above.
    EXPECT_EQ(w("cmdUp")->focusPolicy(), Qt::ClickFocus);
}

// The second layout ignores both the form definition and the DocSet. An all-zero DocSet still
// leaves the GRN number and destination shown, and tax mode stays 0.
TEST_F(SecondWindow, OpensWithItsOwnGridListsAndChargesAndReadsNoSettings)
{
    formDef('2');
    docSet(QStringLiteral("000000000000000000"));
    open();
    EXPECT_EQ(frm->Settings().intTaxMode, 0);
    EXPECT_EQ(grid()->Cols(), fgDCL::kCols);
    // The last money column is "Total Amount" here, where the full layout has "Amount".
    EXPECT_EQ(at(0, fgDCL::kTotal).trimmed(), QStringLiteral("Total Amount"));
    EXPECT_EQ(list("CboTax")->currentText(), QStringLiteral("VAT"));
    EXPECT_EQ(list("CboTaxType")->count(), 4);
    EXPECT_EQ(list("CboUnit")->count(), 2);   // no empty first entry here
    EXPECT_EQ(list("CboUnit")->itemText(0), QStringLiteral("Kg"));
    for (const char* shown : {"TxtGRNNo", "TxtDestination", "TxtChptNo", "TxtDiscRate", "TxtLOVal", "TxtOctrRate", "TxtAdd2Val",
                              "lblSubTot2", "lblTotAmt"})
        EXPECT_TRUE(w(shown)->isVisibleTo(frm)) << shown;
    // The line-tax, unit and pack lists exist but are hidden. They appear only as in-cell editors
    // on the grid.
    for (const char* hidden : {"txtTransIns", "lblSubTot1", "CboTaxType", "CboUnit", "CboPack", "CmdPrint"})
        EXPECT_FALSE(w(hidden)->isVisibleTo(frm)) << hidden;
    // This layout has no bill-type list at all, not just a hidden one.
    EXPECT_EQ(kit::Find(frm, QStringLiteral("cmbBillType")), nullptr);
    EXPECT_EQ(box("TxtOctrRate")->text(), QStringLiteral("0.00"));
    const QStringList order{"TxtDocPrefix", "TxtDocNo", "TxtDueDays", "DTPDueDate", "TxtGRNNo", "DTPGRNDate", "TxtParty", "CboParty",
                            "TxtBillNo", "DTPBillDate", "DTPDate", "TxtOrderNo", "DTPOrderDate", "txtLRNo", "DTPLRDate", "txtDutyRate",
                            "TxtJW", "TxtColor", "TxtChptNo", "CboExGood", "Fg", "TxtDestination", "TxtTnpt", "txtVehNo", "ChkUpStk",
                            "txtPackRate", "txtPackVal", "TxtDiscRate", "TxtDiscVal", "TxtETRate", "TxtETVal", "TxtLORate", "TxtLOVal",
                            "TxtRound", "CboTax", "TxtSTaxRate", "TxtSTaxVal", "txtSurRate", "txtSurVal", "txtTOTRate", "txtTOTVal",
                            "TxtOctrRate", "TxtOctrVal", "TxtAORate", "TxtAOVal", "TxtAdd2Rate", "TxtAdd2Val", "txtRmk", "CmdNew",
                            "CmdEdit", "CmdDelete", "CmdSearch", "CmdSave", "CmdCancel", "CmdClose"};
    EXPECT_EQ(focusChain(frm, order), order);
}

// Each case reopens the window after rewriting the company's DocSet row for document 170. The
// shown and hidden lists check which fields follow which position.
TEST_F(FullWindow, TheCompanysDocSetHidesExactlyTheFieldsOfItsZeroPositions)
{
    // A null set1 means the row is deleted rather than written, which is the no-row case.
    struct C {
        const char* name;
        QString set1;   // null: no row
        std::vector<const char*> hidden, shown;
    };
    // In "every other position", eleven ones are followed by 0101010. Positions 12, 14, 16 and 18
    // are zero and hide the GRN, order, destination and transport fields. Positions 13, 15 and 17
    // are one and leave LR, job work and vehicle shown. In the short string only position 15 is
    // '0', so only job work and colour hide. The blank, the 'x' and the missing tail positions
    // leave their fields shown.
    const C cases[] = {
        {"no row", QString(), {}, {"TxtGRNNo", "txtLRNo", "TxtOrderNo", "TxtJW", "TxtDestination", "txtVehNo", "TxtTnpt"}},
        {"every other position", QStringLiteral("11111111111") + QStringLiteral("0101010"),
         {"TxtGRNNo", "DTPGRNDate", "lblGRNNo", "TxtOrderNo", "DTPOrderDate", "TxtDestination", "TxtTnpt", "lblTnpt"},
         {"txtLRNo", "DTPLRDate", "TxtJW", "TxtColor", "txtVehNo"}},
        {"a short string, a blank and a letter", QStringLiteral("00000000000 x 0"), {"TxtJW", "TxtColor", "lblColor"},
         {"TxtGRNNo", "txtLRNo", "TxtOrderNo", "TxtDestination", "txtVehNo", "TxtTnpt"}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the row goes through the company-settings connection, where docSet writes it.
        if (c.set1.isNull()) Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM DocSet WHERE DocId = 170"));
        else docSet(c.set1);
        open();
        for (const char* n : c.hidden) EXPECT_FALSE(kit::Find(frm, QString::fromLatin1(n))->isVisibleTo(frm)) << n;
        for (const char* n : c.shown) EXPECT_TRUE(kit::Find(frm, QString::fromLatin1(n))->isVisibleTo(frm)) << n;
    }
}

TEST_F(FullWindow, ThePartyIsFoundByCodeOrNameAndANewOneIsAddedThroughTheAccountMaster)
{
    begin();
    // Lower case with spaces around still finds code MOHAN. The code is matched trimmed and
    // regardless of case, and the party's id "42" lands in the box's tag.
    type(box("TxtParty"), QStringLiteral(" mohan "));
    EXPECT_EQ(list("CboParty")->currentText(), QStringLiteral("Mohan & Co"));
    EXPECT_EQ(kit::Tag(box("TxtParty")), QStringLiteral("42"));
    EXPECT_TRUE(boxes.Shown().empty());

    // The sales account is no party: the message, the focus kept, name and tag emptied.
    type(box("TxtParty"), QStringLiteral("SALES"));
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no party with this code."));
    EXPECT_EQ(boxes.Last()->style, vb::OKOnly);
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    EXPECT_TRUE(kit::Tag(box("TxtParty")).isEmpty());
    EXPECT_TRUE(list("CboParty")->currentText().isEmpty());
    // Posted events run first so the refusal's focus handling is done before the box is cleared.
    QApplication::processEvents();
    box("TxtParty")->clear();

    // A supplier-group account's name is no party either: the question; No keeps the focus.
    boxes.Clear();
    // The answer is queued before the name is typed, because the question appears during name().
    boxes.Answer(vb::No);
    name("CboParty", QStringLiteral("supply house"));
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no party with this name.\n Do you want to add new one?"));
    // An editable combo's focus may sit on its inner line edit, so either counts as the combo
    // keeping focus.
    EXPECT_TRUE(list("CboParty")->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == list("CboParty"));
    EXPECT_TRUE(box("TxtParty")->text().isEmpty());

    // Yes opens the account master with the name in capitals; saved there, the name is then found.
    boxes.Answer(vb::Yes);
    // Yes hands the typed name to the account master, which receives it upper-cased.
    name("CboParty", QStringLiteral("Gupta Stores"));
    auto* master = qobject_cast<frmActMst*>(kit::FindOpen(QStringLiteral("frmActMst")));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->txtActName->text(), QStringLiteral("GUPTA STORES"));
    QApplication::processEvents();
    // The master must come to the front. The streamed text is printed only when the check fails.
    EXPECT_TRUE(master->isAncestorOf(QApplication::focusWidget())) << "the account master is left behind the bill";
    EXPECT_EQ(master->cmbGrp->currentText(), QStringLiteral("Sundry Debtors"));
    // A code is typed into the master before saving, so the new party can then be found by both
    // code and name.
    kit::Find<QLineEdit>(master, QStringLiteral("txtActCode"))->setText(QStringLiteral("GUPTA"));
    master->cmdSave_Click();
    master->close();
    QApplication::processEvents();
    // The bill window is made active again after the master closes. Only then does the second
    // lookup by name run against the refreshed party list.
    this->reactivate();
    boxes.Clear();
    name("CboParty", QStringLiteral("Gupta Stores"));
    // On failure, every message shown is joined with '|' so the unexpected one can be read.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("GUPTA"));
    EXPECT_GE(list("CboParty")->findText(QStringLiteral("GUPTA STORES")), 0);

    // Excisable goods: a new name is added at once, as typed.
    boxes.Answer(vb::Yes);
    // The excisable-goods name is stored exactly as typed, trailing space included, and the new
    // row's id 1 becomes the list's tag.
    name("CboExGood", QStringLiteral("Soaps "));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Excisable Goods Name not found.\nDo you want add new one? "));
    EXPECT_EQ(GetValue(mst(), QStringLiteral("SELECT ExGoodName FROM ExGood")).toString(), QStringLiteral("Soaps "));
    EXPECT_EQ(kit::Tag(list("CboExGood")), QStringLiteral("1"));
}

TEST_F(FullWindow, AProductByNameTakesTheSalesRateAndLineOnesRatesAndAnApostropheIsFound)
{
    using namespace fgEX;
    // begin() starts a new bill before any field is typed.
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // The name is typed lower-case with a trailing space. The cell keeps that text while the code,
    // rate and unit come from the found product.
    productByName(1, QStringLiteral("soap "));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(at(1, kName), QStringLiteral("soap "));
    EXPECT_EQ(at(1, kCode), QStringLiteral("S1"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("50.00"));   // the purchase rate, not the sales rate 55
    EXPECT_EQ(at(1, kUnit), QStringLiteral("Nos"));
    EXPECT_EQ(at(1, kExRate), QStringLiteral("10.00"));
    // 50.00 plus 10% excise makes 55.00.
    EXPECT_EQ(at(1, kAmount), QStringLiteral("55.00"));
    // After a product is picked the cursor jumps to the quantity column, and a fresh entry line
    // numbered 2 is added.
    EXPECT_EQ(grid()->Col(), kNos);
    EXPECT_EQ(at(2, 0), QStringLiteral("2"));
    EXPECT_FALSE(list("CboPrd")->isVisible());

    // Oil has no tax rows: its line takes line 1's duty; the bill's rates stay Soap's.
    productByName(2, QStringLiteral("OIL"));
    EXPECT_EQ(at(2, kRate), QStringLiteral("200.00"));
    EXPECT_EQ(at(2, kExRate), QStringLiteral("10.00"));
    EXPECT_EQ(at(2, kAmount), QStringLiteral("220.00"));
    for (auto [b, v] : {std::pair{"txtDutyRate", "10.00"}, {"TxtETRate", "2.00"}, {"txtTOTRate", "1.00"}, {"TxtSTaxRate", "12.50"},
                        {"txtSurRate", "5.00"}})
        EXPECT_EQ(box(b)->text(), QString::fromLatin1(v)) << b;
    // With no other charges yet, net equals gross.
    EXPECT_EQ(label("LblGross"), QStringLiteral("275.00"));
    EXPECT_EQ(label("LblNet"), QStringLiteral("275.00"));

    // A quantity typed runs the line's whole chain.
    cell(2, kQty, QStringLiteral("3"));
    // Three at 200.00 is 600.00, and the 10% duty brings it to 660.00.
    EXPECT_EQ(at(2, kAmount), QStringLiteral("660.00"));

    // A name with an apostrophe, chosen from the list, is found; by code too.
    FlexGrid* g = grid();
    g->setFocus();
    g->setCurrentCell(3, kName);
    // A letter on the name column opens the product list as the editor. The pick is then made from
    // its items rather than by typing the apostrophe.
    QTest::keyClick(g, 'R');
    QComboBox* prd = list("CboPrd");
    prd->setCurrentIndex(prd->findText(QStringLiteral("Ram's Oil")));
    prd->hidePopup();
    // Return in whatever editor holds focus confirms the pick.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(at(3, kPrdId), QString::number(kRamsOil));
    EXPECT_EQ(at(3, kRate), QStringLiteral("30.00"));
    // A lower-case code finds Ram's Oil, and the code cell keeps what was typed.
    cell(4, kCode, QStringLiteral("r1"));
    EXPECT_EQ(at(4, kName), QStringLiteral("Ram's Oil"));
    EXPECT_EQ(at(4, kCode), QStringLiteral("r1"));
    cell(5, kCode, QStringLiteral("NONE"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no product with this code!"));
    // An unknown code leaves the person in the grid's text editor to correct it.
    EXPECT_EQ(QApplication::focusWidget(), w("txtGrid"));
}

TEST_F(FullWindow, TheGridRefusesOutOfOrderKeysAndDeletesALineOnRequest)
{
    using namespace fgEX;
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // Each code is typed on the current entry line, which is always the last row. Three products
    // plus the entry line and the header give 5 rows.
    for (const char* code : {"S1", "O1", "R1"}) cell(grid()->Rows() - 1, kCode, QString::fromLatin1(code));
    ASSERT_EQ(grid()->Rows(), 5);
    FlexGrid* g = grid();
    // Each press starts with no messages on the grid at the given cell and returns the last
    // message's text, or an empty string. An editor left open is escaped so the next press starts
    // from the grid again.
    auto keyAt = [&](int row, int col, char key) {
        boxes.Clear();
        g->setFocus();
        g->setCurrentCell(row, col);
        QTest::keyClick(g, key);
        QString shown = boxes.Last() ? boxes.Last()->text : QString();
        if (QApplication::focusWidget() != g) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return shown;
    };
    EXPECT_EQ(keyAt(4, kQty, '5'), QStringLiteral("Please select the product first."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));
    // SetTextMatrix writes cells directly, with no events, to set up each refusal in turn.
    g->SetTextMatrix(3, kQty, QStringLiteral("0"));
    EXPECT_EQ(keyAt(3, kRate, '5'), QStringLiteral("Quantity can not be zero."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    g->SetTextMatrix(3, kQty, QStringLiteral("1"));
    g->SetTextMatrix(3, kRate, QStringLiteral("0.00"));
    g->SetTextMatrix(3, kAmount, QStringLiteral("0.00"));
    EXPECT_EQ(keyAt(3, kDiscRate, '5'), QStringLiteral("Rate can not be zero."));
    EXPECT_EQ(keyAt(3, kRemark, 'x'), QStringLiteral("Amount can not be zero."));
    // The amount column opens no editor and shows no message.
    EXPECT_TRUE(keyAt(3, kAmount, '5').isEmpty());   // closed to typing
    EXPECT_EQ(g->Row(), 3);
    // Leaving a line without amount is refused.
    boxes.Clear();
    g->setCurrentCell(2, kName);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Amount should not be less than or zero."));
    EXPECT_EQ(g->Row(), 3);
    // Ram's Oil at 30.00 with 10% duty makes 33.00, which the gross after the delete relies on.
    cell(3, kRate, QStringLiteral("30"));

    // Delete on line 2's name: asked, then the lines below move up and the totals follow.
    g->setCurrentCell(2, kName);
    boxes.Clear();
    boxes.Answer(vb::Yes);
    // Delete on a product line asks Yes/No. Yes was queued, so Oil's line goes.
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    // With Oil gone, R1 moves up to row 2, the entry line is renumbered 3, and the gross drops
    // from 308.00 to 88.00.
    EXPECT_EQ(g->Rows(), 4);
    EXPECT_EQ(at(2, kCode), QStringLiteral("R1"));
    EXPECT_EQ(at(3, 0), QStringLiteral("3"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("88.00"));   // 55.00 and 33.00

    // Enter on an emptied product name over line 1 removes it as well.
    g->setCurrentCell(1, kName);
    // Backspace on a name opens the product list as the editor, with focus in it or on it.
    QTest::keyClick(g, Qt::Key_Backspace);
    QWidget* ed = QApplication::focusWidget();
    ASSERT_TRUE(list("CboPrd")->isAncestorOf(ed) || ed == list("CboPrd"));
    list("CboPrd")->hidePopup();
    // An empty name confirmed with Return removes Soap's line. The gross falls to R1's 33.00.
    list("CboPrd")->setEditText(QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(at(1, kCode), QStringLiteral("R1"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("33.00"));
}

// Enter on a line's remark, typed or not, goes to the code of the next
// line, so the next product typed starts a line of its own (it used to go
// back to the code of the same line, where the next code replaced the
// product and kept the line's figures). Then a line in the middle goes to
// the one below, and a last line that holds a product gets a new line.
template <class W> struct RemarkEnter : PurchaseWindow<W> {
    // The column indexes of the code, quantity, amount, remark and product id, given per layout so
    // one run fits both windows.
    struct Cols {
        int code, qty, amount, remark, prdId;
    };
    void run(const Cols& k)
    {
        this->begin();
        this->type(this->box("TxtParty"), QStringLiteral("MOHAN"));
        // Each pass enters Soap with quantity 4 on the entry line and walks to its remark. Enter
        // there, after a typed remark or not, must land on the next line's code.
        FlexGrid* g = this->grid();
        // Typed at the grid's current cell, then Enter in the editor.
        auto typeHere = [g](const QString& text) {
            // The first character opens the cell editor from the grid. The rest is typed into that
            // editor before Return.
            QTest::keyClick(g, text.at(0).toLatin1());
            ASSERT_NE(QApplication::focusWidget(), g) << "no editor opened";
            QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        for (bool remark : {false, true}) {
            SCOPED_TRACE(remark ? "a remark typed" : "no remark");
            // The last row is always the entry line, so each pass starts on a fresh line.
            const int row = g->Rows() - 1;   // the entry line
            this->cell(row, k.code, QStringLiteral("S1"));
            this->cell(row, k.qty, QStringLiteral("4"));
            const QString amount = this->at(row, k.amount);
            ASSERT_NE(Val(amount), 0.0);
            // Return moves one column at a time. The bound of Cols presses stops the loop if the
            // remark column is never reached.
            for (int i = 0; i < g->Cols() && g->Col() != k.remark; ++i) QTest::keyClick(g, Qt::Key_Return);
            ASSERT_EQ(g->Col(), k.remark);
            ASSERT_EQ(g->Row(), row);
            if (remark) typeHere(QStringLiteral("urgent"));
            else QTest::keyClick(g, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), g);
            EXPECT_EQ(g->Row(), row + 1);
            EXPECT_EQ(g->Col(), k.code);
            // Enter on the last product line's remark adds a new entry line: row + 2 rows counting
            // the header.
            EXPECT_EQ(g->Rows(), row + 2);
            // O1 goes on the new line. Soap's line must keep its product id, code, amount and
            // remark untouched.
            typeHere(QStringLiteral("O1"));
            EXPECT_TRUE(this->boxes.Shown().empty()) << this->boxes.Texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(this->at(row, k.prdId), QString::number(PurchaseData::kSoap));
            EXPECT_EQ(this->at(row, k.code), QStringLiteral("S1"));
            EXPECT_EQ(this->at(row, k.amount), amount);
            EXPECT_EQ(this->at(row, k.remark), remark ? QStringLiteral("urgent") : QString());
            EXPECT_EQ(this->at(row + 1, k.prdId), QString::number(PurchaseData::kOil));
        }
        // Lines 1 to 4 and the entry line 5: from line 2, typed or not, to line 3.
        ASSERT_EQ(g->Rows(), 6);
        for (bool remark : {false, true}) {
            SCOPED_TRACE(remark ? "middle line, a remark typed" : "middle line, no remark");
            g->setFocus();
            g->setCurrentCell(2, k.remark);
            if (remark) typeHere(QStringLiteral("late"));
            else QTest::keyClick(g, Qt::Key_Return);
            EXPECT_EQ(g->Row(), 3);
            EXPECT_EQ(g->Col(), k.code);
            EXPECT_EQ(g->Rows(), 6);
            // Row 3 is the second pass's Soap line. Passing through it must not change its
            // product.
            EXPECT_EQ(this->at(3, k.prdId), QString::number(PurchaseData::kSoap));
        }
        // A last line that holds a product (no entry line after it) gets one.
        g->SetRows(5);
        g->setFocus();
        g->setCurrentCell(4, k.remark);
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Rows(), 6);
        // The new line gets serial 5 and the cursor moves to its code.
        EXPECT_EQ(this->at(5, 0), QStringLiteral("5"));
        EXPECT_EQ(g->Row(), 5);
        EXPECT_EQ(g->Col(), k.code);
        // The entry line's own remark stays on it: no empty lines pile up.
        g->setCurrentCell(5, k.remark);
        // Enter on the empty entry line's remark moves to its own code and adds no row.
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->Rows(), 6);
        EXPECT_EQ(g->Row(), 5);
        EXPECT_EQ(g->Col(), k.code);
    }
};
using FullRemarkEnter = RemarkEnter<frmPur170EX>;
using SecondRemarkEnter = RemarkEnter<frmPur170DCL>;

TEST_F(FullRemarkEnter, EnterOnTheRemarkGoesToTheNextLine)
{
    using namespace fgEX;
    // The full layout's money column is kAmount.
    run({kCode, kQty, kAmount, kRemark, kPrdId});
}

TEST_F(SecondRemarkEnter, EnterOnTheRemarkGoesToTheNextLine)
{
    using namespace fgDCL;
    // The second layout's money column is kTotal.
    run({kCode, kQty, kTotal, kRemark, kPrdId});
}

TEST_F(FullWindow, ACompanyThatBuysFromLinksOnlyRefusesEveryKeyOnTheGrid)
{
    // A link row whose rule is '2' for document 170 makes the bill link-only. Typing on the grid
    // then gets the control message, and focus stays on the grid.
    mst().Execute(QStringLiteral("INSERT INTO AgQDef (NewId, LinkName, DocType1, DocId1, DocType2, DocId2, AgQDefExt1) VALUES "
                                 "(1, 'GRN to bill', '1', 164, '1', 170, '2')"));
    begin();
    FlexGrid* g = grid();
    g->setFocus();
    g->setCurrentCell(1, fgEX::kCode);
    QTest::keyClick(g, 'S');
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text,
              QStringLiteral("As per BOM settings this document should be made from link only. Please click button 'Load from link'"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Control message"));
    EXPECT_EQ(QApplication::focusWidget(), g);
}

TEST_F(SecondWindow, TheBillsTaxKindLooksUpItsOwnTaxIdAndALinesKindItsRate)
{
    using namespace fgDCL;
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // A lower-case code finds Soap. Its line kind LST at 12.50% makes 50.00 into 56.25.
    cell(1, kCode, QStringLiteral("s1"));
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kTaxType), QStringLiteral("LST"));
    EXPECT_EQ(at(1, kTaxRate), QStringLiteral("12.50"));
    EXPECT_EQ(at(1, kTotal), QStringLiteral("56.25"));
    // The bill-level rate comes from the tax id the kind "VAT" reads, not from the line's rate.
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("10.00"));   // "VAT" reads tax id 1

    QComboBox* tax = list("CboTax");
    // The list is focused, set to the kind and left with Tab, so the kind's change is handled as
    // the person leaving it.
    auto choose = [&](const char* kind) {
        boxes.Clear();
        tax->setFocus();
        QApplication::processEvents();
        tax->hidePopup();
        tax->setCurrentIndex(tax->findText(QString::fromLatin1(kind)));
        tab();
    };
    struct K { const char* kind; const char* rate; const char* message; };
    // Only CST shows a message, and it zeroes the surcharge and TOT rates. The other kinds just
    // load their rate.
    const K kinds[] = {{"RST", "3.00", nullptr}, {"LST", "12.50", nullptr}, {"CST", "4.00", "By Selecting this option will make TOT & SurCharge zero."},
                       {"VAT", "10.00", nullptr}};
    for (const K& k : kinds) {
        SCOPED_TRACE(k.kind);
        choose(k.kind);
        EXPECT_EQ(box("TxtSTaxRate")->text(), QString::fromLatin1(k.rate));
        if (k.message) {
            ASSERT_NE(boxes.Last(), nullptr);
            EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(k.message));
            EXPECT_EQ(box("txtSurRate")->text(), QStringLiteral("0.00"));
            EXPECT_EQ(box("txtTOTRate")->text(), QStringLiteral("0.00"));
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }

    // A line's kind: "CST" reads the line product's CST rate; "VAT" keeps the rate.
    FlexGrid* g = grid();
    // A space on the tax-kind cell opens the line's list. CST reads Soap's CST rate 4.00, VAT
    // leaves that 4.00 in place, and the cursor moves on to the rate column.
    for (auto [kind, rate] : {std::pair{"CST", "4.00"}, {"VAT", "4.00"}}) {
        g->setFocus();
        g->setCurrentCell(1, kTaxType);
        QTest::keyClick(g, ' ');
        QComboBox* lineTax = list("CboTaxType");
        ASSERT_TRUE(lineTax->isVisible());
        lineTax->hidePopup();
        lineTax->setCurrentIndex(lineTax->findText(QString::fromLatin1(kind)));
        QTest::keyClick(lineTax, Qt::Key_Return);
        EXPECT_EQ(at(1, kTaxType), QString::fromLatin1(kind));
        EXPECT_EQ(at(1, kTaxRate), QString::fromLatin1(rate));
        EXPECT_EQ(g->Col(), kTaxRate);
    }
    // 50.00 at 4% makes 52.00.
    EXPECT_EQ(at(1, kTotal), QStringLiteral("52.00"));
}

TEST_F(FullWindow, NumbersRunPerPrefixAndAFreeNumberOffersANewBill)
{
    // Bills AB 1 to 5 and CD 12 give two series for the number proposals below.
    for (int no = 1; no <= 5; ++no) bill({{"DocPref", QStringLiteral("AB")}, {"DocNo", no}}, {{kSoap, 1, 50, {}}});
    bill({{"DocPref", QStringLiteral("CD")}, {"DocNo", 12}, {"DocDate", day(1)}}, {{kSoap, 1, 50, {}}});
    open();
    EXPECT_EQ(box("TxtDocPrefix")->text(), QStringLiteral("AB"));   // the latest bill's prefix
    box("TxtDocPrefix")->setFocus();
    // An apostrophe typed into the prefix is not accepted.
    QTest::keyClicks(box("TxtDocPrefix"), QStringLiteral("'"));     // dropped
    // "ab " still matches series AB. The proposed number 6 is AB's highest, 5, plus one.
    box("TxtDocPrefix")->setText(QStringLiteral("ab "));
    boxes.Answer(vb::No);
    tab();
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("6"));
    // Leaving the number: no bill 6, the question; No keeps the focus there.
    tab();
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Question"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocNo"));
    EXPECT_FALSE(frm->IsNewBill());

    // Number 3 of the series is shown.
    box("TxtDocNo")->setText(QStringLiteral("3"));
    boxes.Clear();
    // Number 3 exists, so it is shown without a message and can be edited or deleted. Its gross is
    // one Soap at 50.00.
    tab();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_GT(frm->lngTrnId, 0);
    EXPECT_TRUE(w("CmdEdit")->isEnabled());
    EXPECT_TRUE(w("CmdDelete")->isEnabled());
    EXPECT_EQ(label("LblGross"), QStringLiteral("50.00"));

    // Number 7 answered Yes: a new bill under ab 7.
    box("TxtDocNo")->setFocus();
    box("TxtDocNo")->setText(QStringLiteral("7"));
    // Yes to the question on number 7 starts a new bill under that number. The header locks, and
    // the grid is reset to its entry line.
    boxes.Answer(vb::Yes);
    tab();
    EXPECT_TRUE(frm->IsNewBill());
    EXPECT_EQ(box("TxtDocPrefix")->text(), QStringLiteral("AB"));   // the shown bill's
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("7"));
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_EQ(at(1, 0), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), w("DTPDate"));   // the bill begins at its date
    for (const char* off : {"TxtDocPrefix", "TxtDocNo", "cmdUp", "CmdNew", "CmdEdit", "CmdSearch"}) EXPECT_FALSE(w(off)->isEnabled()) << off;
    // Due days and due date follow each other.
    auto* date = w<QDateEdit>("DTPDate");
    // Date day 10 plus 30 due days gives day 40. A due date of day 19 gives back 9 days.
    date->setDate(day(10));
    QTest::keyClicks(box("TxtDueDays"), QStringLiteral("30"));
    EXPECT_EQ(w<QDateEdit>("DTPDueDate")->date(), day(40));
    w<QDateEdit>("DTPDueDate")->setDate(day(19));
    EXPECT_EQ(box("TxtDueDays")->text(), QStringLiteral("9"));

    // Cancel: idle again; New proposes the next number of the prefix and asks.
    QTest::mouseClick(w<QPushButton>("CmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocPrefix"));
    box("TxtDocPrefix")->setText(QStringLiteral("CD"));
    boxes.Clear();
    boxes.Answer(vb::No);
    // New under CD proposes 13, one past CD 12, and asks exactly once. No leaves the window idle.
    frm->CmdNew_Click();
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("13"));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(frm->IsNewBill());
}

TEST_F(SecondWindow, NewAnsweredNoLeavesTheShownBillAsItWas)
{
    // bill() returns the stored bill's id, compared below with the shown bill's lngTrnId.
    const long sp = bill({{"DocPref", QStringLiteral("D")}, {"DocNo", 4}}, {{kOil, 2, 100, {}}});
    open();
    box("TxtDocPrefix")->setText(QStringLiteral("D"));
    box("TxtDocNo")->setFocus();
    box("TxtDocNo")->setText(QStringLiteral("4"));
    // Tab off the number shows bill D 4 before New is pressed.
    tab();
    ASSERT_EQ(frm->lngTrnId, sp);
    boxes.Answer(vb::No);
    frm->CmdNew_Click();
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Question"));
    // No new bill: a save now would write the shown bill again, not a new one.
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_EQ(frm->lngTrnId, sp);
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("4"));
    EXPECT_EQ(list("CboParty")->currentText(), QStringLiteral("Mohan & Co"));
    // Only the one stored bill exists. Answering No wrote nothing.
    EXPECT_EQ(GetValue(trn(), QStringLiteral("SELECT COUNT(*) FROM SP")).toInt(), 1);
}

TEST_F(FullWindow, TheArrowsWalkTheBillsOfASeriesOrOfEveryPrefix)
{
    // Three bills over two prefixes, quantities 1, 2 and 3, so each can be told apart by id and
    // gross.
    const long a1 = bill({{"DocPref", QStringLiteral("A")}, {"DocNo", 1}}, {{kSoap, 1, 50, {}}});
    const long a2 = bill({{"DocPref", QStringLiteral("A")}, {"DocNo", 2}}, {{kSoap, 2, 50, {}}});
    const long b1 = bill({{"DocPref", QStringLiteral("B")}, {"DocNo", 1}}, {{kSoap, 3, 50, {}}});
    open();
    auto walk = [&](const char* prefix, const char* no, bool up) {
        box("TxtDocPrefix")->setText(QString::fromLatin1(prefix));
        box("TxtDocNo")->setText(QString::fromLatin1(no));
        if (up) frm->cmdUp_Click();
        else frm->cmdDown_Click();
        return frm->lngTrnId;
    };
    // An empty prefix walks every prefix in the order of entry, from the first bill.
    EXPECT_EQ(walk("", "", true), a1);
    for (const char* b : {"CmdEdit", "CmdDelete", "TxtDocPrefix", "cmdUp"}) EXPECT_TRUE(w(b)->isEnabled()) << b;
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, a2);
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, b1);
    // b1 holds 3 × 50.00, which is 150.00.
    EXPECT_EQ(label("LblGross"), QStringLiteral("150.00"));
    boxes.Clear();
    // Up on the last bill keeps it and shows one information message.
    frm->cmdUp_Click();
    EXPECT_EQ(frm->lngTrnId, b1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Last Bill of the series"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    frm->CmdCancel_Click();

    // From the series' last bill Up starts at its first; Down on the first stays there.
    EXPECT_EQ(walk("a ", "2", true), a1);
    boxes.Clear();
    // Down on the series' first bill keeps it and says so.
    frm->cmdDown_Click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("First Bill of the series"));
    EXPECT_EQ(frm->lngTrnId, a1);
    frm->CmdCancel_Click();

    // PageDown in the prefix box acts as Down.
    box("TxtDocPrefix")->setText(QStringLiteral("A"));
    box("TxtDocNo")->setText(QStringLiteral("2"));
    box("TxtDocPrefix")->setFocus();
    // PageDown in the prefix box acts like Down. From A 2 it shows A 1.
    QTest::keyClick(box("TxtDocPrefix"), Qt::Key_PageDown);
    EXPECT_EQ(frm->lngTrnId, a1);
    frm->CmdCancel_Click();

    // A prefix without bills: the message, and the window reset.
    boxes.Clear();
    // A prefix with no bills returns id 0. The number and totals are cleared along with the
    // message.
    EXPECT_EQ(walk("Z", "5", true), 0);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No records"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search Bill"));
    EXPECT_TRUE(box("TxtDocNo")->text().isEmpty());
    EXPECT_TRUE(label("LblGross").isEmpty());
}

TEST_F(SecondWindow, SearchShowsThePickedBillAndACancelledPickerKeepsWhatWasShown)
{
    bill({{"DocPref", QStringLiteral("D")}, {"DocNo", 1}}, {{kOil, 1, 100, {}}});
    const long d2 = bill({{"DocPref", QStringLiteral("D")}, {"DocNo", 2}}, {{kOil, 2, 100, {}}});
    open();
    auto search = [&](int row) {
        // The handler runs on the search dialog once it opens. For row ≥ 0 it selects that list
        // row and clicks the first cmdDoc button; otherwise it clicks the second button without a
        // selection.
        ModalHandler h(
            [row](QWidget* d) {
                auto* lv = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
                if (row >= 0) lv->setCurrentItem(lv->topLevelItem(row));
                QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), row >= 0 ? 0 : 1), Qt::LeftButton);
            },
            QStringLiteral("frmSearchDoc"));
        QTest::mouseClick(w<QPushButton>("CmdSearch"), Qt::LeftButton);
        EXPECT_TRUE(h.ran());
        // The bill window is made active again after the modal dialog closes.
        reactivate();
    };
    search(1);
    // Row 1 of the picker is D 2, and the report document id is set to 170.
    EXPECT_EQ(frm->lngTrnId, d2);
    EXPECT_EQ(Ctx().intRptDocId, 170);
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("2"));
    for (const char* b : {"CmdEdit", "CmdDelete"}) EXPECT_TRUE(w(b)->isEnabled()) << b;
    EXPECT_FALSE(w("CmdSave")->isEnabled());
    EXPECT_FALSE(frm->IsNewBill());
    // New answered No on the searched bill: still that bill, not a new one.
    boxes.Answer(vb::No);
    frm->CmdNew_Click();
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_EQ(frm->lngTrnId, d2);
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("2"));

    // With D 2 shown, a cancelled picker keeps D 2.
    search(-1);
    EXPECT_EQ(frm->lngTrnId, d2);
    frm->CmdCancel_Click();
    // After Cancel emptied the window, a cancelled picker leaves it empty. The count of 2 shows no
    // search wrote a bill.
    search(-1);
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_TRUE(box("TxtDocNo")->text().isEmpty());
    EXPECT_EQ(GetValue(trn(), QStringLiteral("SELECT COUNT(*) FROM SP")).toInt(), 2);
}

TEST_F(FullWindow, ASavedBillIsShownWithWhatItProducedAndTheNextOneLeavesNoStaleChoice)
{
    using namespace fgEX;
    mst().Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps')"));
    // Stored values chosen so each shows in its own field. The last line has product -1, the
    // summary line.
    const long a = bill({{"DocNo", 1}, {"SttsId", QStringLiteral("2")}, {"Ext1", QStringLiteral("2")}, {"STaxType", 5}, {"STaxRate", 4},
                         {"SurRate", 2}, {"SurVal", 100}, {"LessOthVal", 50}, {"RoundUp", 0.4}, {"DueDays", QStringLiteral("30")},
                         {"LRNo", QStringLiteral("GRN-9")}, {"DcNo", QStringLiteral("DC-1")}, {"NatRmvId", 1}, {"DocRmk", QStringLiteral("first")}},
                        {{kSoap, 2, 100, {{"ExRate", 10}, {"EDVal", 20}, {"STax1Rate", 2}, {"STax1Val", 4.4}, {"PrdExt5", QStringLiteral("3 ")}}},
                         {kOil, 1, 50, {{"STax1Val", 1.0}, {"PrdExt5", QStringLiteral("12")}}},
                         {-1, 1, 10, {{"STax1Val", 0.5}, {"PrdExt5", QString()}}}});
    // Two engine rows for this bill's model 19. Engine 1's 77 and engine 2's row id and 88 become
    // held ids.
    insert(QStringLiteral("MdlsDefM"), {{"MdlId", 19}, {"EngnId", 1}, {"MdlFrTrnId", static_cast<long long>(a)}, {"EngnFrTrnId", 77}});
    const long m2 = insert(QStringLiteral("MdlsDefM"), {{"MdlId", 19}, {"EngnId", 2}, {"MdlFrTrnId", static_cast<long long>(a)}, {"EngnFrTrnId", 88}});
    // A System row from this bill to document 69 supplies the TDS row ids. The SP1 row supplies
    // the TDS rates and values shown.
    const long sys = insert(QStringLiteral("System"), {{"ScrType", QStringLiteral("1")}, {"ScrId", static_cast<long long>(a)}, {"ScrDocId", 170},
                                                       {"DstType", QStringLiteral("3")}, {"DstId", 99}, {"DstDocId", 69}});
    const long lnk = insert(QStringLiteral("LnkTrn1"), {{"DocType", QStringLiteral("1")}, {"TrnId", static_cast<long long>(a)}});
    insert(QStringLiteral("SP1"), {{"SPId", static_cast<long long>(a)}, {"F1Rate", QStringLiteral("2.00")}, {"F1Val", QStringLiteral("6.72")},
                                   {"F2Rate", QStringLiteral("2.00")}, {"F2Val", QStringLiteral("0.13")}, {"F3Rate", QStringLiteral("1.00")},
                                   {"F3Val", QStringLiteral("0.07")}, {"F4Rate", QStringLiteral("0.00")}, {"F4Val", QStringLiteral("0.00")}});
    // A second bill with a bill type and form no entry has, to check nothing from bill 1 carries
    // over.
    bill({{"DocNo", 2}, {"Ext1", QStringLiteral("0")}, {"STaxType", 99}}, {{kOil, 1, 80, {{"PrdExt5", QStringLiteral("12")}}}});

    open();
    // The prefix is typed lower-case as "p". Tab off the number loads the bill.
    auto show = [&](const char* no) {
        box("TxtDocPrefix")->setText(QStringLiteral("p"));
        box("TxtDocNo")->setFocus();
        box("TxtDocNo")->setText(QString::fromLatin1(no));
        tab();
    };
    show("1");
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Purchase Invoice   (Linked)"));
    EXPECT_EQ(frm->SttsId(), QStringLiteral("2"));
    const HeldIds& ids = frm->HeldRows();
    EXPECT_EQ(ids.lngFile1Id, 77);
    EXPECT_EQ(ids.lngMdlDefMId2, m2);
    EXPECT_EQ(ids.lngSF1Id, 88);
    EXPECT_EQ(ids.lngTDSFile1Id, 99);
    EXPECT_EQ(ids.lngTDSSystemId, sys);
    EXPECT_EQ(ids.lngLnkTrn1Id, lnk);
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("MOHAN"));
    EXPECT_EQ(list("CboParty")->currentText(), QStringLiteral("Mohan & Co"));
    EXPECT_EQ(list("CboExGood")->currentText(), QStringLiteral("Soaps"));
    EXPECT_EQ(box("TxtGRNNo")->text(), QStringLiteral("GRN-9"));
    EXPECT_EQ(box("txtLRNo")->text(), QStringLiteral("DC-1"));
    EXPECT_EQ(w<QDateEdit>("DTPDueDate")->date(), day(35));
    EXPECT_EQ(list("cmbBillType")->currentText(), QStringLiteral("Service"));
    EXPECT_EQ(list("CmbSTaxType")->currentText(), QStringLiteral("Form C"));
    EXPECT_EQ(box("txtAddOthRate")->text(), QStringLiteral("2.00"));
    EXPECT_EQ(box("txtAddOthVal")->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w<QPlainTextEdit>("txtRmk")->toPlainText(), QStringLiteral("first"));
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    for (auto [b, v] : {std::pair{"txtTDSRate", "2.00"}, {"txtTDSVal", "6.72"}, {"txtHECessRate", "1.00"}, {"txtTDSSurVal", "0.00"}})
        EXPECT_EQ(box(b)->text(), QString::fromLatin1(v)) << b;
    // The lines: their tax kinds, the amounts with the stored tax, the summary line, the entry row.
    ASSERT_EQ(grid()->Rows(), 5);
    EXPECT_EQ(at(1, kTaxType), QStringLiteral("LST"));
    EXPECT_EQ(at(1, kTaxId), QStringLiteral("3"));
    EXPECT_EQ(at(1, kAmount), QStringLiteral("224.40"));
    EXPECT_TRUE(at(2, kTaxType).isEmpty());           // a kind no list entry has shows none
    EXPECT_EQ(at(2, kTaxId), QStringLiteral("12"));   // and keeps its id
    EXPECT_EQ(at(2, kAmount), QStringLiteral("51.00"));
    EXPECT_TRUE(at(3, kCode).isEmpty());
    EXPECT_EQ(at(3, kName), QStringLiteral("As per DC detail"));
    EXPECT_EQ(at(3, kTaxId), QStringLiteral("0"));
    EXPECT_EQ(at(3, kTaxVal), QStringLiteral("0.5"));   // its tax as stored, which its amount holds
    EXPECT_EQ(at(3, kAmount), QStringLiteral("10.50"));
    EXPECT_EQ(at(4, 0), QStringLiteral("4"));
    // The totals recalculated: 285.90, "Add Other" 100, "Less Other" 50 deducted.
    EXPECT_EQ(label("LblGross"), QStringLiteral("285.90"));
    EXPECT_EQ(label("LblNet"), QStringLiteral("336.00"));
    EXPECT_EQ(box("TxtRound")->text(), QStringLiteral("0.10"));
    EXPECT_TRUE(w("CmdEdit")->isEnabled());
    EXPECT_TRUE(w("CmdDelete")->isEnabled());
    EXPECT_TRUE(w("Fg")->isEnabled());

    // The next bill has no bill type, a form no entry has and no TDS block.
    show("2");
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Purchase Invoice"));
    // Values no list entry has leave both lists with no current item, not bill 1's choices.
    EXPECT_EQ(list("cmbBillType")->currentIndex(), -1);
    EXPECT_EQ(list("CmbSTaxType")->currentIndex(), -1);
    EXPECT_TRUE(w<QRadioButton>("optCST")->isChecked());
    EXPECT_TRUE(box("txtTDSRate")->text().isEmpty());
    EXPECT_TRUE(at(1, kTaxType).isEmpty());
    // Bill 2 has no System or link rows, so the held ids are reset to 0.
    EXPECT_EQ(frm->HeldRows().lngTDSFile1Id, 0);
    EXPECT_EQ(frm->HeldRows().lngLnkTrn1Id, 0);
    // A key on the grid of a bill only shown does nothing.
    grid()->setFocus();
    grid()->setCurrentCell(1, kQty);
    // The shown bill is not in edit, so the key opens no editor and the quantity stays 1.
    QTest::keyClick(grid(), '9');
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(at(1, kQty), QStringLiteral("1"));
}

TEST_F(SecondWindow, ASavedBillShowsItsStoredChargesAndTheLabelsFromThem)
{
    using namespace fgDCL;
    // The stored charges are given directly rather than recomputed, so the labels must show them
    // as stored.
    bill({{"DocPref", QStringLiteral("Q")}, {"ExcVal", 240}, {"ETVal", 4.8}, {"STaxVal", 69.79}, {"RoundUp", 0.41}, {"STaxType", 4},
          {"DcNo", QStringLiteral("GRN-5")}, {"LRNo", QStringLiteral("LR-7")}, {"TermsDelevary", QStringLiteral("3401")},
          {"OctrRate", 1.5}},
         {{kSoap, 1, 1000, {{"PrdExt3", QStringLiteral("0")}, {"DRemark", QStringLiteral("first")}}},
          {kOil, 1, 500, {{"PrdExt3", QStringLiteral("2")}}}});
    open();
    box("TxtDocPrefix")->setText(QStringLiteral("q"));
    box("TxtDocNo")->setFocus();
    box("TxtDocNo")->setText(QStringLiteral("1"));
    tab();
    // 1000 + 500 = 1500. Adding excise 240 and ET 4.80 gives 1744.80. Sales tax 69.79 and
    // round-off 0.41 then make the net 1815.00.
    for (auto [l, v] : {std::pair{"lblTotAmt", "1500.00"}, {"LblGross", "1500.00"}, {"lblSubTot1", "1500.00"}, {"lblExcVal", "240.00"},
                        {"lblSubTot2", "1744.80"}, {"LblNet", "1815.00"}})
        EXPECT_EQ(label(l), QString::fromLatin1(v)) << l;
    EXPECT_EQ(box("TxtSTaxVal")->text(), QStringLiteral("69.79"));
    EXPECT_EQ(box("TxtOctrRate")->text(), QStringLiteral("1.50"));
    EXPECT_EQ(list("CboTax")->currentText(), QStringLiteral("RST"));
    EXPECT_EQ(box("TxtGRNNo")->text(), QStringLiteral("GRN-5"));
    EXPECT_EQ(box("txtLRNo")->text(), QStringLiteral("LR-7"));
    EXPECT_EQ(box("TxtChptNo")->text(), QStringLiteral("3401"));
    // Kind "0" shows empty, and "2" shows LST.
    EXPECT_TRUE(at(1, kTaxType).isEmpty());
    EXPECT_EQ(at(2, kTaxType), QStringLiteral("LST"));
    EXPECT_EQ(at(1, kRemark), QStringLiteral("first"));
    EXPECT_EQ(at(1, kTotal), QStringLiteral("1000.00"));
}

TEST_F(FullWindow, CloseAsksFirstAndEscapePressesIt)
{
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    boxes.Answer(vb::No);
    // Escape in any header box acts as Close and asks first. The queued No keeps the window and
    // what was typed.
    QTest::keyClick(box("TxtBillNo"), Qt::Key_Escape);
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    EXPECT_TRUE(boxes.Last()->title.isEmpty());
    ASSERT_FALSE(frm.isNull());
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("MOHAN"));
    boxes.Answer(vb::Yes);
    // Yes closes. Flushing deferred deletes lets the guarded frm pointer go null once the window
    // is destroyed.
    QTest::mouseClick(w<QPushButton>("CmdClose"), Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}

TEST_F(FullWindow, TabFromACellBeingTypedTakesItAsEnterDoes)
{
    using namespace fgEX;
    begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    FlexGrid* g = grid();
    g->setFocus();
    g->setCurrentCell(1, kCode);
    QTest::keyClick(g, 'S');
    QWidget* ed = QApplication::focusWidget();
    ASSERT_EQ(ed, w("txtGrid"));
    QTest::keyClick(ed, '1');
    QTest::keyClick(ed, Qt::Key_Tab);
    // The code typed is taken, the line filled, and the person stays on the line.
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_FALSE(w("txtGrid")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), kName);
}
