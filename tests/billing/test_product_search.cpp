// The product searches: the patterns and their typing rule on the masters
// file, then both search windows driven by the keyboard and the mouse
// (patterns, name parts, extra fields with their typed editor, suppliers,
// ticks and the results handed back); and the product group dialog with
// its engine, its duplicate test and key under another user's writes.
#include "BillingFixture.h"
#include "billing/FrmGroupAddMaster.h"
#include "billing/ProductGroups.h"
#include "billing/ProductSearch.h"
#include "billing/frmSrchMultiPrd.h"
#include "billing/frmSrchPrd.h"
#include "common/LibFun01.h"
#include "common/frmPrdGrpSel.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Fixture for the product searches. It seeds seven company-1 products whose codes mix upper and
// lower case, a leading blank and digits at set positions, so each pattern below can tell prefix,
// position and contents matching apart. The static helpers read results back and drive widgets
// with the real mouse and keyboard, so the dialogs' own focus and key handling runs.
class Search : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        // id, code, name
        const struct { long id; const char* code; const char* name; } rows[] = {
            {1, "AB5X", "Hex Bolt M8"}, {2, "XAB1", "Washer"},       {3, "12AB", "Anchor bolt"}, {4, "115", "Nut M8"},
            {5, "ab9", "Coach BOLT"},   {6, " 1250", "Rivet"},      {7, "Q5", "Spring"},
        };
        // The ids run in neither code nor name order, so the expected lists below also show which
        // order each search sorts by.
        for (const auto& r : rows) product(r.id, QString::fromLatin1(r.name), QString::fromLatin1(r.code));
    }

    // Keeps the codes in the order the search returned them, so each comparison checks the order
    // as well as the members.
    static QStringList codes(const std::vector<prdsearch::Found>& rows)
    {
        QStringList out;
        for (const auto& r : rows) out << r.code;
        return out;
    }
    // Reads one column of every top-level row, top to bottom. The tests use column 0 for the code
    // and column 1 for the name.
    static QStringList listed(ListView* lvw, int col = 0)
    {
        QStringList out;
        for (int i = 0; i < lvw->topLevelItemCount(); ++i) out << lvw->topLevelItem(i)->text(col);
        return out;
    }
    // The click lands 6 pixels from the left edge at mid-height, which is inside even a narrow
    // radio button or check box.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    // Types into the focused control and leaves it with Enter (as Tab).
    static void typeEnter(QWidget* w, const QString& text)
    {
        // The focus is set first so the Enter leaves this control, and whatever the dialog does on
        // leaving it runs against this box.
        w->setFocus();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // The tests below read focusWidget and rely on focus leaving controls, so they wait until the
    // dialog is the active window. A failed wait is a fatal failure, but it returns only from this
    // helper.
    static void show(QDialog& dlg)
    {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
};

} // namespace

TEST_F(Search, PatternsFindByPrefixPositionAndContents)
{
    struct Case {
        const char* typed;
        prdsearch::Column column;
        QStringList expect;
    };
    const Case cases[] = {
        {"??5", prdsearch::Column::Code, {"115", "AB5X"}},          // third character 5 (of the code as stored)
        {"?B", prdsearch::Column::Code, {"AB5X", "ab9"}},           // any case
        {"*AB", prdsearch::Column::Code, {"12AB", "AB5X", "XAB1", "ab9"}},
        {"ab", prdsearch::Column::Code, {"AB5X", "ab9"}},           // a prefix, any case
        {"12", prdsearch::Column::Code, {" 1250", "12AB"}},         // compared trimmed
        {"*bolt", prdsearch::Column::Name, {"12AB", "ab9", "AB5X"}},  // in name order
        {"?5?", prdsearch::Column::Code, {}},
        {"", prdsearch::Column::Code, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each typed string is parsed once, then searched for company 1 in the column that case
        // names.
        const prdsearch::Pattern p = prdsearch::ParsePattern(QString::fromLatin1(c.typed));
        EXPECT_EQ(codes(prdsearch::ByPattern(mst(), 1, c.column, p)), c.expect);
    }
    // The table showed that "?5?" finds nothing. Here that is traced to the parse: it yields a Bad
    // pattern, and no rows come back rather than an error.
    EXPECT_EQ(prdsearch::ParsePattern(QStringLiteral("?5?")).kind, prdsearch::Pattern::Bad);
    // Another company's products are not found; an apostrophe is only a character.
    product(8, QStringLiteral("Other's AB"), QStringLiteral("AB77"));
    // Product 8 is moved to company 2, so the prefix "AB7" that matches its code "AB77" must find
    // nothing for company 1.
    mst().Execute(QStringLiteral("UPDATE PrdMst SET NewID = 2 WHERE PrdId = 8"));
    EXPECT_EQ(codes(prdsearch::ByPattern(mst(), 1, prdsearch::Column::Code, prdsearch::ParsePattern(QStringLiteral("AB7")))), QStringList());
    // Product 8 is the only product whose name holds an apostrophe, and it now belongs to company
    // 2, so "*'" must find no company-1 rows.
    EXPECT_TRUE(prdsearch::ByPattern(mst(), 1, prdsearch::Column::Name, prdsearch::ParsePattern(QStringLiteral("*'"))).empty());
}

TEST_F(Search, PatternTypingRule)
{
    struct Case {
        const char* text;
        char key;
        bool allowed;
    };
    // Read across, the table gives these rules. A * is accepted only into an empty box. A ? is
    // accepted after a ? but not after a *. A letter is accepted after a leading * but not after
    // an inner one. An apostrophe is refused even into an empty box.
    const Case cases[] = {
        {"", '*', true},   {"A", '*', false}, {"?", '*', false}, {"*", '?', false}, {"?", '?', true},
        {"*A", 'B', true}, {"A*", 'B', false}, {"", '\'', false}, {"AB", '5', true},
    };
    for (const Case& c : cases) {
        // Labels any failure with the text already in the box and the key pressed.
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" + " << c.key);
        EXPECT_EQ(prdsearch::PatternKeyAllowed(QString::fromLatin1(c.text), QLatin1Char(c.key)), c.allowed);
    }
}

TEST_F(Search, SingleSearchHandsBackOneProduct)
{
    frmSrchPrd dlg;
    show(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Search Product");
    EXPECT_EQ(dlg.focusWidget(), dlg.boxes->txtPrdName);
    // The result list and Ok stay disabled until a search has filled the list.
    EXPECT_FALSE(dlg.lvwPrd->isEnabled() || dlg.cmdOk->isEnabled());
    EXPECT_TRUE(dlg.boxes->Label1->text().startsWith(QStringLiteral("Type * in start & type some text")));

    // A name pattern, whatever its case; "*" typed after a letter is refused.
    typeEnter(dlg.boxes->txtPrdName, QStringLiteral("*b*olt"));
    EXPECT_EQ(dlg.boxes->txtPrdName->text(), "*bolt");
    EXPECT_EQ(listed(dlg.lvwPrd, 1), QStringList({"Anchor bolt", "Coach BOLT", "Hex Bolt M8"}));
    EXPECT_TRUE(dlg.cmdOk->isEnabled());
    // Current gives the product of the current row, which is the first one, "Anchor bolt" with id
    // 3.
    EXPECT_EQ(dlg.Current(), 3);

    // The code box: two question marks and 12 find the codes whose third and fourth characters are 12.
    click(dlg.boxes->optPrdSel[1]);
    EXPECT_FALSE(dlg.boxes->txtPrdName->isEnabled());
    // Product 7 is given the code "XY12" while the dialog is open. Only "XY12" has 1 and 2 as its
    // third and fourth characters: " 1250" has "25" there and "12AB" has "AB".
    mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdCode = 'XY12' WHERE PrdId = 7"));
    typeEnter(dlg.boxes->txtPrdCode, QStringLiteral("??12"));
    EXPECT_EQ(listed(dlg.lvwPrd), QStringList({"XY12"}));

    // A bad pattern keeps the focus in its box.
    boxes.Clear();
    dlg.boxes->txtPrdCode->clear();
    typeEnter(dlg.boxes->txtPrdCode, QStringLiteral("?5?"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Selection Criteria string is not correct.");
    EXPECT_EQ(boxes.Last()->title, "Validation Message");
    EXPECT_EQ(dlg.focusWidget(), dlg.boxes->txtPrdCode);

    // Cancel after a search gives 0; Enter on a row gives that row.
    Ctx().lngSrchPrdId = 99;
    click(dlg.cmdCancel);
    EXPECT_EQ(Ctx().lngSrchPrdId, 0);
    // A fresh dialog is needed because Cancel closed the first one.
    frmSrchPrd again;
    show(again);
    typeEnter(again.boxes->txtPrdName, QStringLiteral("*bolt"));
    again.lvwPrd->setFocus();
    // Down moves from "Anchor bolt" (id 3) to "Coach BOLT" (id 5), so Enter hands back 5.
    QTest::keyClick(again.lvwPrd, Qt::Key_Down);
    QTest::keyClick(again.lvwPrd, Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(Ctx().lngSrchPrdId, 5);
}

TEST_F(Search, MultiSearchByPatternTicksAndResults)
{
    frmSrchMultiPrd dlg;
    show(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Search Product");
    EXPECT_EQ(dlg.fr2->title(), "Extra Filelds");
    click(dlg.boxes->optPrdSel[1]);
    typeEnter(dlg.boxes->txtPrdCode, QStringLiteral("*AB"));
    EXPECT_EQ(listed(dlg.lvwPrd), QStringList({"12AB", "AB5X", "XAB1", "ab9"}));
    // Column 2 of the multi-search list is hidden.
    EXPECT_TRUE(dlg.lvwPrd->isColumnHidden(2));

    // Nothing ticked: no list, the current row's product.
    Ctx().strSelPrdIds = QStringLiteral("stale");
    click(dlg.cmdOk);
    EXPECT_EQ(Ctx().strSelPrdIds, "");
    // The current row is the first one, "12AB" with id 3.
    EXPECT_EQ(Ctx().lngSrchPrdId, 3);

    frmSrchMultiPrd ticks;
    show(ticks);
    // Select All is ticked before the search, so the rows the search adds come in ticked.
    click(ticks.ChSelAll);
    typeEnter(ticks.boxes->txtPrdName, QStringLiteral("*bolt"));
    EXPECT_EQ(listed(ticks.lvwPrd, 1), QStringList({"Anchor bolt", "Coach BOLT", "Hex Bolt M8"}));
    // This unticks "Coach BOLT" (id 5). The ticked rows, in list order, are ids 3 and 1, and the
    // current row "Hex Bolt M8" supplies the single id 1.
    ticks.lvwPrd->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ticks.lvwPrd->setCurrentItem(ticks.lvwPrd->topLevelItem(2));
    click(ticks.cmdOk);
    EXPECT_EQ(Ctx().strSelPrdIds, "3,1");
    EXPECT_EQ(Ctx().lngSrchPrdId, 1);

    // The close box cancels.
    frmSrchMultiPrd closed;
    show(closed);
    closed.close();
    // The previous dialog left "3,1" and 1, so the empty values show that closing clears both.
    EXPECT_EQ(Ctx().strSelPrdIds, "");
    EXPECT_EQ(Ctx().lngSrchPrdId, 0);
}

TEST_F(Search, MultiSearchByNamePartsEitherListed)
{
    // The caption row names the five name parts. Part 1 gets two entries and part 3 gets one, each
    // of which is linked to two products below.
    mst().Execute(QStringLiteral("INSERT INTO PrdCaption (NewId, Cap1, Cap2, Cap3, Cap4, Cap5) VALUES (1, 'Size', 'Grade', 'Finish', 'Make', 'Pack')"));
    mst().Execute(QStringLiteral("INSERT INTO PrdMst1 (PrdId1, NewId, PrdName1) VALUES (1, 1, 'M8'), (2, 1, 'M10')"));
    mst().Execute(QStringLiteral("INSERT INTO PrdMst3 (PrdId3, NewId, PrdName3) VALUES (7, 1, 'Zinc plated')"));
    mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdId1 = 1 WHERE PrdId IN (1, 4)"));
    mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdId3 = 7 WHERE PrdId IN (2, 4)"));

    frmSrchMultiPrd dlg;
    show(dlg);
    EXPECT_EQ(dlg.lbl[0]->text(), "Size");
    EXPECT_EQ(dlg.lbl[2]->text(), "Finish");
    // The first box lists both part-1 entries. The show button waits until some part is chosen.
    EXPECT_EQ(dlg.cmbPrd[0]->count(), 2);
    EXPECT_FALSE(dlg.cmdShow1->isEnabled());

    // A part not in the list: its caption and " not found.", the focus stays.
    dlg.cmbPrd[0]->setFocus();
    dlg.cmbPrd[0]->setEditText(QStringLiteral("M12"));
    boxes.Clear();
    // Moving the focus away is what runs the check on the first box.
    dlg.cmbPrd[1]->setFocus();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Size not found.");
    EXPECT_EQ(dlg.focusWidget(), dlg.cmbPrd[0]);

    // " m8 " matches "M8" once it is trimmed and its case is ignored, and the box's tag becomes
    // that entry's id, 1.
    dlg.cmbPrd[0]->setEditText(QStringLiteral(" m8 "));
    dlg.cmbPrd[2]->setFocus();
    EXPECT_EQ(kit::Tag(dlg.cmbPrd[0]), "1");
    dlg.cmbPrd[2]->setEditText(QStringLiteral("zinc plated"));
    dlg.cmbPrd[3]->setFocus();
    EXPECT_TRUE(dlg.cmdShow1->isEnabled());
    click(dlg.cmdShow1);
    // The parts are joined with OR. Part 1 "M8" gives products 1 and 4, and part 3 "Zinc plated"
    // gives products 2 and 4. The result shows product 4 ("Nut M8") once, in name order.
    EXPECT_EQ(listed(dlg.lvwPrd, 1), QStringList({"Hex Bolt M8", "Nut M8", "Washer"}));

    // Emptying the boxes clears their ids and the button.
    for (int i : {0, 2}) {
        dlg.cmbPrd[i]->setFocus();
        dlg.cmbPrd[i]->setEditText(QString());
        dlg.cmbPrd[4]->setFocus();
    }
    EXPECT_FALSE(dlg.cmdShow1->isEnabled());
}

TEST_F(Search, MultiSearchByExtraFieldsWithTheTypedEditor)
{
    // The three extra fields have value types '0', ' 2 ' (which carries blanks) and '9'. The
    // values make product 1 match two fields.
    mst().Execute(QStringLiteral("INSERT INTO PrdFld (PrdFldId, NewId, PrdFldName, PrdFldValId) VALUES (1, 1, 'Colour', '0'), (2, 1, 'Length', ' 2 '), "
                                 "(3, 1, 'Drawing', '9')"));
    mst().Execute(QStringLiteral("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (1, 1, 'Red'), (1, 2, '10'), (2, 2, '10'), (3, 1, 'Blue')"));

    frmSrchMultiPrd dlg;
    show(dlg);
    // Three field rows below the header row. Column 4 shows the value type trimmed, and column 3
    // is hidden by a width of 0.
    ASSERT_EQ(dlg.Fg->Rows(), 4);
    EXPECT_EQ(dlg.Fg->TextMatrix(2, 1), "Length");
    EXPECT_EQ(dlg.Fg->TextMatrix(2, 4), "2");
    EXPECT_EQ(dlg.Fg->ColWidth(3), 0);

    // The first key goes to the grid, which opens txtGrid only if the row's value type allows
    // editing. The remaining keys go to the editor, and Enter commits them.
    auto typeValue = [&](int row, const QString& keys) {
        dlg.Fg->setFocus();
        dlg.Fg->SetRow(row);
        dlg.Fg->SetCol(2);
        QTest::keyClicks(dlg.Fg, keys.left(1));
        if (dlg.txtGrid->isVisible()) {
            QTest::keyClicks(dlg.txtGrid, keys.mid(1));
            QTest::keyClick(dlg.txtGrid, Qt::Key_Return);
        }
    };
    typeValue(1, QStringLiteral("Red"));
    EXPECT_EQ(dlg.Fg->TextMatrix(1, 2), "Red");
    EXPECT_FALSE(dlg.txtGrid->isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.Fg);
    // A number: a letter opens the editor empty and is refused there.
    typeValue(2, QStringLiteral("x1x0"));
    EXPECT_EQ(dlg.Fg->TextMatrix(2, 2), "10");
    // A value type outside 0 to 4 cannot be edited.
    typeValue(3, QStringLiteral("A"));
    EXPECT_FALSE(dlg.txtGrid->isVisible());
    EXPECT_EQ(dlg.Fg->TextMatrix(3, 2), "");

    // Product 1 matches both rows: listed twice.
    click(dlg.cmdShow2);
    EXPECT_EQ(listed(dlg.lvwPrd, 1), QStringList({"Hex Bolt M8", "Hex Bolt M8", "Washer"}));
}

TEST_F(Search, MultiSearchBySupplier)
{
    // Products 2 and 4 are linked to the fixture's supplier. Product 5 is linked to account 6,
    // whose name the results must not bring in.
    mst().Execute(QStringLiteral("INSERT INTO PrdSource (PrdId, ActId) VALUES (2, ?), (4, ?), (5, 6)"), {kSupplier, kSupplier});
    frmSrchMultiPrd dlg;
    show(dlg);
    // The supplier combo offers the supplier account but not the expense account "Freight Inward".
    EXPECT_GE(dlg.cmbPrdSrc->findText(QStringLiteral("Shree Steel Suppliers")), 0);
    EXPECT_LT(dlg.cmbPrdSrc->findText(QStringLiteral("Freight Inward")), 0);

    struct Case {
        QWidget* box;
        const char* typed;
        const char* message;   // nullptr: found and listed
        bool focusStays;
    };
    // Each case types into one box and leaves it for the name box. It then checks the message (or
    // none) and whether the focus was pulled back. As the table records, the expense account's
    // name and code keep the focus, while text matching no account lets it go.
    const Case cases[] = {
        {dlg.cmbPrdSrc, "Nobody", "Source Name not found.", false},
        {dlg.cmbPrdSrc, "Freight Inward", "Source Name not found.", true},   // an expense account
        {dlg.txtPrdSrc, "FRTIN", "Source Code not found.", true},
        {dlg.txtPrdSrc, "nobody", "Source Code not found.", false},
        {dlg.cmbPrdSrc, " shree steel suppliers ", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setFocus();
        if (auto* cbo = qobject_cast<QComboBox*>(c.box)) cbo->setEditText(QString::fromLatin1(c.typed));
        else static_cast<QLineEdit*>(c.box)->setText(QString::fromLatin1(c.typed));
        boxes.Clear();
        // Leaving the box by focusing the name box is what runs its check.
        dlg.boxes->txtPrdName->setFocus();
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Last()->text, c.message);
            EXPECT_EQ(boxes.Last()->title, "Validation Message");
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
        EXPECT_EQ(dlg.focusWidget() == c.box, c.focusStays);
        // The found case is left filled, so its results can be checked after the loop.
        if (!c.message) continue;
        // Emptied, so that the focus can go on to the next case's box.
        if (auto* cbo = qobject_cast<QComboBox*>(c.box)) cbo->setEditText(QString());
        else static_cast<QLineEdit*>(c.box)->clear();
    }
    // Finding the supplier by name fills in its proper name, its code "SHREE" and the account id
    // in the code box's tag. The search lists products 2 and 4 in name order.
    EXPECT_EQ(dlg.cmbPrdSrc->currentText(), "Shree Steel Suppliers");
    EXPECT_EQ(dlg.txtPrdSrc->text(), "SHREE");
    EXPECT_EQ(kit::Tag(dlg.txtPrdSrc).toLong(), kSupplier);
    EXPECT_EQ(listed(dlg.lvwPrd, 1), QStringList({"Nut M8", "Washer"}));
}

namespace {

// A stub of the group dialog's owner. The fields set add or change mode, the group id and the
// selected key, and addOk records what the dialog reports through SetAddOk.
struct View : GroupMasterOpener {
    bool add = true;
    int id = 0;
    QString key;
    bool addOk = false;
    bool blnAdd() const override { return add; }
    // The dialog reads through Ctx().cnMst2, while the tests check through mst() or a connection
    // of their own.
    db::Connection& CnView() override { return *Ctx().cnMst2; }
    int intId() const override { return id; }
    QString SelectedKey() const override { return key; }
    void SetAddOk(bool saved) override { addOk = saved; }
};

} // namespace

TEST_F(Search, GroupsKeepOneNameEachAndTakeTheNextKey)
{
    using prdgroup::Saved;
    long long id = 0;
    // A zero id asks for a new group. The new key is written through the last argument: 1 for the
    // first group and 2 for the next.
    EXPECT_EQ(prdgroup::SaveGroup(mst(), 1, 0, QStringLiteral("Nuts"), QStringLiteral("All nuts"), {}, &id), Saved::Ok);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(prdgroup::SaveGroup(mst(), 1, 0, QStringLiteral("Bolt's"), QString(), {}, &id), Saved::Ok);
    EXPECT_EQ(id, 2);
    struct Case {
        long long id;
        const char* name;
        Saved result;
    };
    // Names are compared trimmed and without case. " nuts " and "BOLT'S" clash with existing
    // groups, and renaming group 2 to "Nuts" clashes with group 1. Group 1 may take " NUTS"
    // because the clash is with itself. A blank name is EmptyName, and a missing id 9 is Gone.
    const Case cases[] = {
        {0, " nuts ", Saved::Duplicate}, {0, "BOLT'S", Saved::Duplicate}, {2, "Nuts", Saved::Duplicate},
        {1, " NUTS", Saved::Ok},         {0, "   ", Saved::EmptyName},    {9, "Rivets", Saved::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stamp is read fresh for each id just before its save.
        EXPECT_EQ(prdgroup::SaveGroup(mst(), 1, c.id, QString::fromLatin1(c.name), QString(), prdgroup::GroupStamp(mst(), c.id)), c.result);
    }
    // The trimmed name is used only for the comparison: the stored name keeps its leading blank.
    EXPECT_EQ(prdgroup::ReadGroup(mst(), 1)->name, " NUTS");
    // Only the two first saves added rows. No refused case wrote one.
    EXPECT_EQ(GetValue(mst(), QStringLiteral("SELECT COUNT(*) FROM PrdGrpMst WHERE NewId = 1")).toInt(), 2);
    // GroupIdOfKey takes the number out of the key: "GR12X" gives 12.
    EXPECT_EQ(prdgroup::GroupIdOfKey(QStringLiteral("GR12X")), 12);
}

TEST_F(Search, GroupDialogAddsAGroupTheChooserOffers)
{
    View view;
    FrmGroupAddMaster dlg(view);
    show(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Group Master");
    EXPECT_EQ(dlg.TxtName->maxLength(), 100);

    // Saving with an empty name shows the message and puts the focus back in the name box.
    click(dlg.CmdSave);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Please enter Group name");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    EXPECT_EQ(dlg.focusWidget(), dlg.TxtName);

    // Another user adds a group while the dialog is open: the dialog's own
    // group takes the next key, and that user's name is refused.
    db::ConnPtr other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->Execute(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName) VALUES (1, 1, 'Fasteners')"));
    // "fasteners " equals "Fasteners" once trimmed and with case ignored, so the save is refused
    // and the dialog stays open.
    dlg.TxtName->setText(QStringLiteral("fasteners "));
    boxes.Clear();
    click(dlg.CmdSave);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "This name already exists.");
    EXPECT_TRUE(dlg.isVisible());

    dlg.TxtName->setText(QStringLiteral("Springs"));
    dlg.TxtRemark->setPlainText(QStringLiteral("Coil and leaf"));
    click(dlg.CmdSave);
    EXPECT_TRUE(view.addOk);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Key 1 is taken by the other user's group, so "Springs" gets 2. Reading it through the other
    // connection shows the row was written for others to see.
    const std::optional<prdgroup::Group> g = prdgroup::ReadGroup(*other, 2);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->name, "Springs");
    EXPECT_EQ(g->remark, "Coil and leaf");

    // The product-group chooser selects by the company: the new group is offered.
    frmPrdGrpSel chooser(mst(), 1);
    EXPECT_GE(chooser.CboGroup->findText(QStringLiteral("Springs")), 0);
}

TEST_F(Search, GroupDialogChangesTheSelectedGroup)
{
    ASSERT_EQ(prdgroup::SaveGroup(mst(), 1, 0, QStringLiteral("Nuts"), QStringLiteral("Hex and lock"), {}), prdgroup::Saved::Ok);
    View view;
    view.add = false;
    view.id = 1;
    // Change mode for group 1, whose key "GR1K" yields id 1.
    view.key = QStringLiteral("GR1K");
    FrmGroupAddMaster dlg(view);
    show(dlg);
    // Runs the name-change handler directly; it loads the selected group's name and remark into
    // the boxes.
    dlg.TxtNameChange();
    EXPECT_EQ(dlg.TxtName->text(), "Nuts");
    EXPECT_EQ(dlg.TxtRemark->toPlainText(), "Hex and lock");
    // Its own name in capitals is no duplicate.
    dlg.TxtName->setText(QStringLiteral("NUTS"));
    click(dlg.CmdSave);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(view.addOk);
    EXPECT_EQ(prdgroup::ReadGroup(mst(), 1)->name, "NUTS");

    // The save above left addOk true, so false here shows that this cancelled dialog reported no
    // save.
    FrmGroupAddMaster cancelled(view);
    show(cancelled);
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_FALSE(view.addOk);
}
