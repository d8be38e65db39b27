// The full sales invoice window driven as a person drives it: its options
// and hidden fields, the header's accounts by code or name, the excisable
// goods, a bill typed into the grid by keyboard, the footer's boxes.
#include "sales/Sales165Window.h"
#include "accounts/frmActMst.h"
#include "common/LibFun01.h"

#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

using namespace sales::fg165;


// A DocValid row for document 165 gives the note shown in lblNote. Before BeginNewDoc, only the
// numbering, the navigation arrows, New, Search, Cancel and Close take input. After BeginNewDoc
// those numbering and record buttons go off, the date, party, grid, discount and Save come on, and
// the focus lands on the date.
TEST_F(Sales165Window, OpensEmptyWithOnlyNumberingNewSearchCancelAndCloseEnabled)
{
    // The note row is written before open() so that it is already in place when the window is
    // shown and its label read.
    mst().Execute(QStringLiteral("INSERT INTO DocValid (NewId, DocType, DocId, DocValid, DocNote) VALUES (1, '1', 165, '1', 'Check twice')"));
    open();
    EXPECT_EQ(w<QLabel>("lblNote")->text(), QStringLiteral("Check twice"));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Sales Invoice"));
    for (const char* on : {"TxtDocPrefix", "txtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose"})
        EXPECT_TRUE(w(on)->isEnabled()) << on;
    for (const char* off : {"dtpDate", "TxtParty", "CboParty", "TxtJW", "TxtOrderNo", "txtRmk", "Fg", "CmdSave", "CmdEdit", "TxtDiscRate",
                            "optSTax", "ChkUpStk"})
        EXPECT_FALSE(w(off)->isEnabled()) << off;
    // Even with no bill loaded the grid has its full column count and an entry line numbered 1
    // under the header row.
    EXPECT_EQ(grid()->Cols(), kCols);
    EXPECT_EQ(grid()->TextMatrix(1, kSr), QStringLiteral("1"));
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w<QRadioButton>("optSTax")->isChecked());
    EXPECT_EQ(list("CmbSTaxType")->currentText(), QStringLiteral("15 EC Form"));
    // The sales-tax type list opens on its first entry and holds twelve choices.
    EXPECT_EQ(list("CmbSTaxType")->count(), 12);

    // Starting a new document swaps the enabled sets checked above: numbering and record buttons
    // off, entry fields on.
    frm->BeginNewDoc();
    for (const char* off : {"TxtDocPrefix", "txtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdEdit", "CmdDelete", "CmdSearch", "CmdPrint"})
        EXPECT_FALSE(w(off)->isEnabled()) << off;
    for (const char* on : {"dtpDate", "TxtParty", "Fg", "CmdSave", "TxtDiscRate", "CmdCancel", "CmdClose"})
        EXPECT_TRUE(w(on)->isEnabled()) << on;
    EXPECT_EQ(QApplication::focusWidget(), w("dtpDate"));
    EXPECT_TRUE(frm->IsNewDoc());
}

namespace {

// A DocSet string of document 161: position 11 excise off, 13 to 20 the
// header's optional fields, 21 the extra column, 22 its mode, from 23 its caption.
QString docSetOf(char noExcise, const char* shown, char extra, char mode, const char* caption)
{
    // Ten zeros fill positions 1 to 10. The flag then lands at position 11, a fixed '0' at 12, and
    // `shown` fills 13 to 20. `shown` must be eight characters or every later position slides. For
    // example, docSetOf('0', "00000001", '0', '0', "") gives a 22-character string whose only '1'
    // sits at position 20.
    QString s = QString(10, QLatin1Char('0'));
    s += QLatin1Char(noExcise);
    s += QLatin1Char('0');
    s += QString::fromLatin1(shown);
    s += QLatin1Char(extra);
    s += QLatin1Char(mode);
    s += QString::fromLatin1(caption);
    return s;
}

} // namespace

// Each case writes its DocSet and option 34 (the tax-on mode), reopens the window and checks which
// controls are visible. The extra-column headers and mode are checked only when the window reports
// the column on. The tax-on mode is checked only when the case sets it to '2'.
TEST_F(Sales165Window, TheSettingsStringsShowAndHideTheHeaderTheExciseTheExtraColumnAndTaxOn)
{
    struct S {
        const char* name;
        QString docSet;
        char taxOn;
        std::vector<const char*> shown, hidden;
    };
    const S cases[] = {
        {"nothing set: optional fields and consignee hidden, address shown", QString(), '0',
         {"lblAddress", "txtDutyRate", "CboExGood", "DTPIssDate", "lblExcVal", "TxtETRate"},
         {"TxtCnge", "CboCustName", "txtLRNo", "TxtOrderNo", "TxtJW", "TxtColor", "TxtDestination", "txtVehNo", "cboTrpt", "txtTaxOn",
          "lblAdCol", "lblAdColVal"}},
        {"every field, consignee, extra column, tax-on", docSetOf('0', "11111111", '1', '2', "Freight        "), '1',
         {"TxtCnge", "CboCustName", "txtLRNo", "DTPLRDate", "TxtOrderNo", "DTPOrderDate", "TxtJW", "TxtColor", "TxtDestination",
          "txtVehNo", "cboTrpt", "txtTaxOn", "lblAdCol", "lblAdColVal"},
         {"lblAddress"}},
        {"excise off: no consignee, duty, goods, removal or cess", docSetOf('1', "00000100", '0', '0', ""), '0',
         {"lblAddress", "cboTrpt"},
         {"TxtCnge", "CboCnge", "TxtCustCode", "cmbChptNo", "txtDutyRate", "CboExGood", "DTPIssDate", "DTPIssTime", "DTPRemDate",
          "DTPRemTime", "lblExcVal", "TxtETRate", "TxtETVal", "txtTaxOn"}},
        {"a short string reads as zeros", QStringLiteral("0000000000"), '2', {"lblAddress", "txtDutyRate"}, {"TxtCnge", "txtTaxOn", "txtLRNo"}},
    };
    for (const S& c : cases) {
        SCOPED_TRACE(c.name);
        // A null settings string means no DocSet row at all for 161 or 185. The window then reads
        // only its defaults, which differs from an empty or short string.
        if (c.docSet.isNull()) Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM DocSet WHERE DocId IN (161, 185)"));
        else docSet(c.docSet);
        // Option 34 carries the tax-on character of the case ('0', '1' or '2').
        options({{34, c.taxOn}});
        open();
        // isVisibleTo(frm) asks whether the control would show once the form is shown. The check
        // therefore holds whether or not the window itself is on screen.
        for (const char* n : c.shown) EXPECT_TRUE(w(n)->isVisibleTo(frm)) << n;
        for (const char* n : c.hidden) EXPECT_FALSE(w(n)->isVisibleTo(frm)) << n;
        // The expected state of the extra-rate column comes from the window's own parsed options,
        // so the grid check follows what the window read rather than the case table.
        const bool extra = frm->Options().intAddCol == 1;
        EXPECT_EQ(grid()->isColumnHidden(kAddRate), !extra);
        // The assessable value, duty rate, duty, product id and unit id columns stay hidden in all
        // four cases, whatever the settings.
        for (int col : {kAssVal, kExRate, kDuty, kPrdId, kUnitId}) EXPECT_TRUE(grid()->isColumnHidden(col)) << col;
        if (extra) {
            // The caption "Freight        " keeps its padding on lblAdCol. The grid headers are
            // built from the trimmed word, as "Freight% " and " Freight Val ".
            EXPECT_EQ(grid()->TextMatrix(0, kAddRate), QStringLiteral("Freight% "));
            EXPECT_EQ(grid()->TextMatrix(0, kAddVal), QStringLiteral(" Freight Val "));
            EXPECT_EQ(w<QLabel>("lblAdCol")->text(), QStringLiteral("Freight        "));
            // The mode character '2' at position 22 is read as intAddColKind 2.
            EXPECT_EQ(frm->Options().intAddColKind, 2);
        }
        if (c.taxOn == '2') {
            // A tax-on mode of '2' reaches the options even in the short-string case, where
            // txtTaxOn stays hidden.
            EXPECT_EQ(frm->Options().intTaxOnMode, 2);   // applied, though its box is not shown
        }
    }
    // The companion mode: SysSet's first character when its second is "1".
    for (auto [set1, mode] : std::initializer_list<std::pair<const char*, const char*>>{{"31", "3"}, {"30", "0"}, {"", ""}}) {
        // SysSet is emptied on each pass so that only this case's row, or none, is read on open.
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM SysSet"));
        // An empty Set1 writes no row, and the mode is then read as an empty string. "30" gives
        // "0", because its first character is returned only when the second is "1".
        if (*set1) Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO SysSet (NewId, Set1) VALUES (1, ?)"), {set1});
        open();
        EXPECT_EQ(frm->Options().strCompDocMode, QString::fromLatin1(mode)) << set1;
    }
}

namespace {

// The invoice window with the consignee and customer shown.
class Sales165Header : public Sales165Window {
protected:
    void SetUp() override
    {
        Sales165Window::SetUp();
        // Only the eighth header flag (position 20) is set. That is enough to show the consignee
        // and customer boxes the tests of this fixture type into.
        docSet(docSetOf('0', "00000001", '0', '0', ""));
    }
    // Types a name into a list box and leaves it with Tab.
    void name(const char* combo, const QString& text)
    {
        QComboBox* c = list(combo);
        c->setFocus(Qt::MouseFocusReason);   // as a click: the list stays closed
        QApplication::processEvents();
        // Selecting all first makes the typed text replace whatever the box held rather than
        // append to it.
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), text);
        // Tab, not Enter, leaves the box, so the lookup runs on leaving the box with the list
        // still closed.
        QTest::keyClick(c->lineEdit(), Qt::Key_Tab);
    }
    // The tag of a code box or list holds the id of the chosen record as text; it is empty when
    // nothing is chosen.
    QString tag(const char* box) { return kit::Tag(w(box)); }
};

} // namespace

TEST_F(Sales165Header, AccountsAreFoundByCodeOrNameAmongTheirGroupKinds)
{
    begin();
    // The code is found despite its blanks and lower case. The party's id 41 goes into the tag,
    // and its address lines are joined with blanks into lblAddress.
    party(" ravi ");
    EXPECT_EQ(list("CboParty")->currentText(), QStringLiteral("Ravi Traders"));
    EXPECT_EQ(tag("TxtParty"), QStringLiteral("41"));
    EXPECT_EQ(frm->PartyId(), kRavi);
    EXPECT_EQ(w<QLabel>("lblAddress")->text(), QStringLiteral("12 Main Road Near Market Ward 4 Pune"));
    EXPECT_TRUE(boxes.Shown().empty());

    // The sales account is no party: refused, its name emptied, the focus kept.
    party("SALES");
    // A code that is not a party gives exactly one OK-only message. The name and tag are emptied,
    // the party id drops to 0, and the focus stays in the code box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no party with this code."));
    EXPECT_EQ(boxes.Last()->style, vb::OKOnly);
    EXPECT_EQ(QApplication::focusWidget(), box("TxtParty"));
    EXPECT_TRUE(list("CboParty")->currentText().isEmpty());
    EXPECT_TRUE(tag("TxtParty").isEmpty());
    EXPECT_EQ(frm->PartyId(), 0);

    struct K { const char* box; const char* code; bool taken; };
    // Each row names a box, a code typed into it, and whether that box accepts the code without a
    // message. The party box and the consignee and customer boxes accept different sets of codes.
    const K kinds[] = {{"TxtParty", "SUP", false}, {"TxtParty", "ANIL", true}, {"TxtCnge", "SUP", true}, {"TxtCnge", "ANIL", true},
                       {"TxtCustCode", "BUY", true}, {"TxtCnge", "SALES", false}, {"TxtCustCode", "SBI", false}};
    for (const K& k : kinds) {
        SCOPED_TRACE(testing::Message() << k.box << " " << k.code);
        boxes.Clear();
        type(box(k.box), QString::fromLatin1(k.code));
        QApplication::processEvents();
        EXPECT_EQ(boxes.Shown().empty(), k.taken);
        // A refused code keeps the focus and is cleared, so that the next row types into an empty
        // box.
        if (!k.taken) {
            EXPECT_EQ(QApplication::focusWidget(), box(k.box));
            box(k.box)->clear();
        }
    }
    // After the loop the consignee and customer lists show the last names each accepted.
    EXPECT_EQ(list("CboCnge")->currentText(), QStringLiteral("Anil Staff"));
    EXPECT_EQ(list("CboCustName")->currentText(), QStringLiteral("Buyer Co"));
    // The consignee and customer leave the party as it was.
    EXPECT_EQ(frm->PartyId(), kStaff);

    // By name, in another case and with blanks; an address with a missing line shows none.
    boxes.Clear();
    name("CboParty", QStringLiteral("  mohan & co "));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("MOHAN"));
    EXPECT_EQ(frm->PartyId(), kMohan);
    // Mohan's address has a missing line, so lblAddress stays empty rather than showing the lines
    // it has.
    EXPECT_TRUE(w<QLabel>("lblAddress")->text().isEmpty());
    name("CboCustName", QStringLiteral("supply house"));
    EXPECT_EQ(box("TxtCustCode")->text(), QStringLiteral("SUP"));
    // The customer is found by name as well: the code box gets its code and its tag gets id 45.
    EXPECT_EQ(tag("TxtCustCode"), QStringLiteral("45"));
}

TEST_F(Sales165Header, ANewPartyIsCreatedFromItsNameSavedAndThenFound)
{
    begin();
    boxes.Answer(vb::Yes);
    // Answering Yes to the unknown name opens the account master on that name, upper-cased and
    // read-only, in the Sundry Debtors group.
    name("CboParty", QStringLiteral("Gupta Stores"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no party with this name.\n Do you want to add new one?"));
    auto* master = qobject_cast<frmActMst*>(kit::FindOpen(QStringLiteral("frmActMst")));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->txtActName->text(), QStringLiteral("GUPTA STORES"));
    EXPECT_TRUE(master->txtActName->isReadOnly());
    EXPECT_EQ(master->cmbGrp->currentText(), QStringLiteral("Sundry Debtors"));
    // Only the name and group arrive filled in, so the test types the account code before saving
    // the master.
    kit::Find<QLineEdit>(master, QStringLiteral("txtActCode"))->setText(QStringLiteral("GUPTA"));
    master->cmdSave_Click();
    master->close();
    QApplication::processEvents();
    // The invoice window is made active again after the master closes, so that the next typing
    // goes to it.
    reactivate();

    boxes.Clear();
    // The same name typed again is now found without a message. The new account also appears,
    // upper-cased, in the party list.
    name("CboParty", QStringLiteral("Gupta Stores"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(box("TxtParty")->text(), QStringLiteral("GUPTA"));
    EXPECT_GT(frm->PartyId(), 0);
    EXPECT_GE(list("CboParty")->findText(QStringLiteral("GUPTA STORES")), 0);

    // A name answered No keeps the focus and no account.
    boxes.Answer(vb::No);
    // Answering No for a consignee name leaves the focus in that list and no id in TxtCnge's tag.
    name("CboCnge", QStringLiteral("Nobody"));
    EXPECT_TRUE(list("CboCnge")->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == list("CboCnge"));
    EXPECT_TRUE(tag("TxtCnge").isEmpty());
}

TEST_F(Sales165Header, ExcisableGoodsAreFoundTrimmedAndANewNameIsAddedAtOnce)
{
    mst().Execute(QStringLiteral("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (1, 'Soaps')"));
    begin();
    // " soaps " matches 'Soaps' after trimming and case folding, so no message is shown and the
    // tag is 1.
    name("CboExGood", QStringLiteral(" soaps "));
    EXPECT_EQ(tag("CboExGood"), QStringLiteral("1"));
    EXPECT_TRUE(boxes.Shown().empty());
    boxes.Answer(vb::No);
    // Answering No leaves ExGood with its one row.
    name("CboExGood", QStringLiteral("Paints"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Excisable Goods Name not found.\nDo you want add new one? "));
    EXPECT_EQ(GetValue(mst(), QStringLiteral("SELECT COUNT(*) FROM ExGood")).toInt(), 1);
    boxes.Answer(vb::Yes);
    // Answering Yes adds the name as typed, trailing blank included, under the next id, 2.
    name("CboExGood", QStringLiteral("Paints "));
    EXPECT_EQ(tag("CboExGood"), QStringLiteral("2"));
    // Cancelling the invoice does not remove a goods name, because it was written when it was
    // answered Yes.
    frm->CmdCancel_Click();
    // Written at once: the cancelled invoice leaves the name behind.
    EXPECT_EQ(GetValue(mst(), QStringLiteral("SELECT ExGoodName FROM ExGood WHERE ExGoodId = 2")).toString(), QStringLiteral("Paints "));
}

TEST_F(Sales165Header, TheDatesFollowTheInvoiceDateAndTheDueDaysAndDueDateFollowEachOther)
{
    begin();
    auto* date = w<QDateEdit>("dtpDate");
    // Setting the invoice date moves the issue and removal dates to the same day.
    date->setDate(day(20));
    EXPECT_EQ(w<QDateEdit>("DTPIssDate")->date(), day(20));
    EXPECT_EQ(w<QDateEdit>("DTPRemDate")->date(), day(20));
    // The due date is the invoice date plus the due days: day 20 plus 15 gives day 35.
    type(box("TxtDueDays"), QStringLiteral("15"));
    EXPECT_EQ(w<QDateEdit>("DTPDueDate")->date(), day(35));
    // Setting the due date the other way gives the days back: day 50 less day 20 is 30.
    w<QDateEdit>("DTPDueDate")->setDate(day(50));
    EXPECT_EQ(box("TxtDueDays")->text(), QStringLiteral("30"));
    // A date outside the year is moved to its last day when the box is left.
    date->setFocus();
    // A date three days past the year's last day is moved back to that last day when Tab leaves
    // the box. A validation message is shown.
    date->setDate(Ctx().OldToDt.addDays(3));
    tab();
    EXPECT_EQ(date->date(), Ctx().OldToDt);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));
}

TEST_F(Sales165Window, ABillTypedByKeyboardFillsItsLinesAndTotals)
{
    begin();
    party("RAVI");
    // The code "s1", typed in lower case, finds Soap. A new entry line numbered 2 is added below
    // it.
    cell(1, kCode, QStringLiteral("s1"));
    EXPECT_EQ(at(1, kName), QStringLiteral("Soap"));
    EXPECT_EQ(at(1, kCode), QStringLiteral("s1"));   // the code as typed
    EXPECT_EQ(grid()->Col(), kName);                  // the cursor moved on
    EXPECT_EQ(at(2, kSr), QStringLiteral("2"));
    cell(1, kQty, QStringLiteral("4"));
    cell(1, kRate, QStringLiteral("55"));
    EXPECT_EQ(at(1, kQty), QStringLiteral("4"));
    EXPECT_EQ(at(1, kRate), QStringLiteral("55.00"));
    // 4 x 55.00 = 220.00.
    EXPECT_EQ(at(1, kAmount), QStringLiteral("220.00"));

    // A product by name with Enter on the entry row: the list closes, the cursor moves on.
    productByName(2, QStringLiteral("oil"));
    EXPECT_FALSE(list("CboPrd")->isVisible());
    EXPECT_EQ(at(2, kName), QStringLiteral("oil"));
    EXPECT_EQ(at(2, kRate), QStringLiteral("200.00"));
    EXPECT_EQ(grid()->Col(), kNos);
    // The rows are the header, two product lines and the entry line.
    EXPECT_EQ(grid()->Rows(), 4);
    // Soap 220.00 plus Oil at one unit of 200.00 gives 420.00. Duty at Soap's and Oil's 10 % is
    // 42.00.
    EXPECT_EQ(label("LblGross"), QStringLiteral("420.00"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("42.00"));
    EXPECT_EQ(box("txtDutyRate")->text(), QStringLiteral("10.00"));
    // Both rates were 0.00 on the new invoice and are filled once products are on the bill.
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("12.50"));

    // Leaving the product list by Tab takes the product too.
    FlexGrid* g = grid();
    g->setFocus();
    g->setCurrentCell(3, kName);
    // A letter on the name cell opens the product list with that text. Hiding the list and
    // returning focus to the grid still takes Soap for the line.
    QTest::keyClick(g, 'S');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("oap"));
    list("CboPrd")->hidePopup();
    g->setFocus();
    EXPECT_FALSE(list("CboPrd")->isVisible());
    EXPECT_EQ(at(3, kPrdId), QStringLiteral("1"));
    EXPECT_EQ(at(3, kRate), QStringLiteral("50.00"));
    // 420.00 plus Soap at 50.00 gives 470.00.
    EXPECT_EQ(label("LblGross"), QStringLiteral("470.00"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();

    // An apostrophe never reaches a cell; a key beyond the code on an empty line asks for the product.
    cell(1, kRemark, QStringLiteral("it's"));
    // The apostrophe is dropped as the text goes into the cell.
    EXPECT_EQ(at(1, kRemark), QStringLiteral("its"));
    g->setFocus();
    g->setCurrentCell(4, kQty);
    // Row 4 is the empty entry line, so a key in its quantity is refused and the focus stays in
    // the grid.
    QTest::keyClick(g, '5');
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select the product first."));
    EXPECT_EQ(QApplication::focusWidget(), g);

    // The Delete key on a line's name asks first; No keeps it, Yes removes it.
    g->setCurrentCell(2, kName);
    boxes.Answer(vb::No);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the product?"));
    // Answering No keeps all five rows: header, three lines and the entry line.
    EXPECT_EQ(g->Rows(), 5);
    boxes.Answer(vb::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    // Answering Yes removes Oil. Row 3's Soap moves up to row 2, and the gross falls by 200.00 to
    // 270.00.
    EXPECT_EQ(g->Rows(), 4);
    EXPECT_EQ(at(2, kName), QStringLiteral("Soap"));
    EXPECT_EQ(label("LblGross"), QStringLiteral("270.00"));
}

// Enter on a line's remark, typed or not, goes to the code of the next line
// (a typed remark used to send the cursor back to the code of the same line,
// where the next code typed replaced the line's product and kept its figures).
TEST_F(Sales165Window, EnterOnTheRemarkGoesToTheCodeOfTheNextLine)
{
    begin();
    party("RAVI");
    FlexGrid* g = grid();
    for (bool remark : {false, true}) {
        SCOPED_TRACE(remark ? "a remark typed" : "no remark");
        // The last row is always the empty entry line, so each pass of the loop starts a fresh
        // line there.
        const int row = g->Rows() - 1;   // the entry line
        cell(row, kCode, QStringLiteral("s1"));
        cell(row, kQty, QStringLiteral("4"));
        const QString amount = at(row, kAmount);
        // A nonzero amount is needed so that a later overwrite of the line would show in the
        // comparison.
        ASSERT_NE(Val(amount), 0.0);
        g->setFocus();
        g->setCurrentCell(row, kRemark);
        if (remark) {
            // The first letter opens a cell editor. The rest of the remark and Enter go to that
            // editor.
            QTest::keyClick(g, 'u');
            ASSERT_NE(QApplication::focusWidget(), g) << "no editor opened";
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rgent"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::keyClick(g, Qt::Key_Return);
        }
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(g->Row(), row + 1);
        EXPECT_EQ(g->Col(), kCode);
        // Enter on the remark also adds a new entry line below the one it moves to.
        EXPECT_EQ(g->Rows(), row + 2);
        // The next product typed where the cursor stands starts its own line.
        QTest::keyClick(g, 'o');
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(at(row, kName), QStringLiteral("Soap"));
        EXPECT_EQ(at(row, kAmount), amount);
        EXPECT_EQ(at(row, kRemark), remark ? QStringLiteral("urgent") : QString());
        EXPECT_EQ(at(row + 1, kName), QStringLiteral("Oil"));
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Sales165Window, AProductBeforeAPartyOrOffThePartysOrdersIsRefusedAndTheConsigneesOrdersDoNotCount)
{
    begin();
    // With no party chosen, the code is refused and the focus goes to the grid's text box with the
    // product id empty.
    cell(1, kCode, QStringLiteral("S1"));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select customer."));
    EXPECT_EQ(QApplication::focusWidget(), w("txtGrid"));
    EXPECT_TRUE(at(1, kPrdId).isEmpty());

    // Once option 37 is '1' and the consignee is shown, a product must be on the chosen party's
    // sales orders.
    options({{37, '1'}});
    docSet(docSetOf('0', "00000001", '0', '0', ""));
    salesOrder(kMohan, kSoap, 45);
    begin();
    party("RAVI");
    // The order belongs to Mohan as consignee while the party is Ravi. Soap is refused because
    // only the party's orders count.
    type(box("TxtCnge"), QStringLiteral("MOHAN"));
    boxes.Clear();
    productByName(1, QStringLiteral("Soap"));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("This product is not present in Sales Order.")));
    EXPECT_TRUE(list("CboPrd")->isVisible());   // the list stays open
    EXPECT_TRUE(at(1, kPrdId).isEmpty());
    // Escape closes the product list that the refusal left open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // With Mohan as the party, his order for Soap lets code S1 through with no message.
    party("MOHAN");
    boxes.Clear();
    cell(1, kCode, QStringLiteral("S1"));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(at(1, kPrdId), QStringLiteral("1"));
}

TEST_F(Sales165Window, FooterBoxesCalculateOncePerEditAndTheTaxChoiceAndDutyRateRecalculate)
{
    begin();
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    cell(1, kQty, QStringLiteral("10"));
    ASSERT_EQ(label("LblGross"), QStringLiteral("500.00"));
    QLineEdit* disc = box("TxtDiscRate");
    disc->setFocus();
    // Each key recalculates at once: 5 % of 500.00 is 25.00.
    QTest::keyClick(disc, '5');
    EXPECT_EQ(box("TxtDiscVal")->text(), QStringLiteral("25.00"));
    // The letter is refused, so the next digit makes "50" and a discount of 250.00.
    QTest::keyClick(disc, 'x');   // refused
    QTest::keyClick(disc, '0');
    EXPECT_EQ(disc->text(), QStringLiteral("50"));
    EXPECT_EQ(box("TxtDiscVal")->text(), QStringLiteral("250.00"));
    tab();
    // Leaving the box formats the rate to two places. The subtotal is 500.00 less 250.00.
    EXPECT_EQ(disc->text(), QStringLiteral("50.00"));
    EXPECT_EQ(label("lblSubTot1"), QStringLiteral("250.00"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("25.00"));   // 10 % on the assessable value

    // CST: the notice, then no VAT, surcharge or TOT; their boxes take no keys.
    w<QRadioButton>("optCST")->click();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("By Selecting this option will make TOT & SurCharge zero."));
    EXPECT_EQ(box("TxtSTaxRate")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(box("TxtAORate")->text(), QStringLiteral("4.00"));
    EXPECT_EQ(box("txtTOTVal")->text(), QStringLiteral("0.00"));
    QLineEdit* sur = box("txtSurRate");
    sur->setFocus();
    QTest::keyClick(sur, '7');
    // Under CST the surcharge rate box ignores typed digits.
    EXPECT_EQ(sur->text(), QStringLiteral("0.00"));

    // The duty rate typed into the footer rewrites the lines' duty.
    QLineEdit* duty = box("txtDutyRate");
    duty->setFocus();
    duty->selectAll();
    // The typed rate replaces the selected one and goes into every line's duty rate: 8 % of 250.00
    // is 20.00.
    QTest::keyClick(duty, '8');
    EXPECT_EQ(at(1, kExRate), QStringLiteral("8.00"));
    EXPECT_EQ(label("lblExcVal"), QStringLiteral("20.00"));
    tab();
    EXPECT_EQ(duty->text(), QStringLiteral("8.00"));

    // A round-off typed is replaced when the box is left.
    QLineEdit* round = box("TxtRound");
    // The computed round-off is kept so that it can be compared after a typed value is discarded
    // on leaving the box.
    const QString computed = round->text();
    round->setFocus();
    round->selectAll();
    QTest::keyClicks(round, QStringLiteral("-5"));
    EXPECT_EQ(round->text(), QStringLiteral("-5"));
    tab();
    EXPECT_EQ(round->text(), computed);
}

TEST_F(Sales165Window, CloseAsksFirstAndCancelReturnsToTheEmptyInvoice)
{
    begin();
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    boxes.Answer(vb::No);
    QTest::mouseClick(w<QPushButton>("CmdClose"), Qt::LeftButton);
    // Answering No to the quit question keeps the window open.
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    ASSERT_FALSE(frm.isNull());
    QTest::mouseClick(w<QPushButton>("CmdCancel"), Qt::LeftButton);
    // Cancel drops the new bill: only the header and entry rows remain, the party is cleared, the
    // grid is disabled and the focus returns to the prefix.
    EXPECT_FALSE(frm->IsNewDoc());
    EXPECT_EQ(grid()->Rows(), 2);
    EXPECT_TRUE(box("TxtParty")->text().isEmpty());
    EXPECT_EQ(frm->PartyId(), 0);
    EXPECT_FALSE(w("Fg")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocPrefix"));
    boxes.Answer(vb::Yes);
    QTest::mouseClick(w<QPushButton>("CmdClose"), Qt::LeftButton);
    QApplication::processEvents();
    // A closed window is deleted through a deferred delete. Posting those events lets the guarded
    // pointer become null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
}

TEST_F(Sales165Window, ThePackingAndUnitListsTakeAKnownNameAndRefuseAnUnknownOne)
{
    begin();
    party("RAVI");
    cell(1, kCode, QStringLiteral("S1"));
    struct L { int col; const char* list; const char* typed; bool known; const char* idCell; };
    // Each list first refuses an unknown name and then takes a known one. The known one writes id
    // 2 into the line's hidden id column.
    const L cases[] = {{kPack, "CboPack", "Crate", false, ""}, {kPack, "CboPack", "bag", true, "2"},
                       {kUnit, "CboUnit", "Ton", false, ""},   {kUnit, "CboUnit", "kg", true, "2"}};
    for (const L& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.Clear();
        FlexGrid* g = grid();
        g->setFocus();
        g->setCurrentCell(1, c.col);
        QTest::keyClick(g, ' ');   // Space opens the list on the cell's text
        QComboBox* l = list(c.list);
        ASSERT_TRUE(l->isVisible());
        // Hiding the popup lets the typed text go into the list's edit box.
        l->hidePopup();
        l->lineEdit()->selectAll();
        QTest::keyClicks(l->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(l->lineEdit(), Qt::Key_Return);
        // An unknown name shows a message and leaves the list open; a known one closes it.
        EXPECT_EQ(l->isVisible(), !c.known);
        EXPECT_EQ(boxes.Shown().empty(), c.known);
        if (c.known) {
            EXPECT_EQ(at(1, c.col), QString::fromLatin1(c.typed));
            EXPECT_EQ(at(1, c.col == kPack ? kPackId : kUnitId), QString::fromLatin1(c.idCell));
        } else {
            // Escape closes the list left open by a refused name, so the next case starts from the
            // grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    }
    EXPECT_TRUE(boxes.Shown().empty());
}
