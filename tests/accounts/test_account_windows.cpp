/*
 * Drives the accounts windows through their real widgets with Qt Test key and mouse events: the
 * group master, the account master, the profit share grid, the bye down definitions and their pick
 * lists. Each test then checks what the window shows and what was written to the masters and year
 * databases. Small helpers find named children, click buttons, type keys and pick combo items.
 * ModalHandler objects, built from a callback and usually a dialog name, answer the dialogs that
 * open modally during a click. WindowTest adds an answerer for the edit/delete password dialog and
 * closes every top-level window at teardown. Several tests open a second masters connection to
 * change rows between show and save, as another user would.
 */
#include "AccountsFixture.h"

#include "accounts/FrmProfitShrDist.h"
#include "accounts/frmActDefByDn.h"
#include "accounts/frmActGrpMst.h"
#include "accounts/frmActMst.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Modal.h"
#include "support/ShownRecord.h"
#include "support/TypeAhead.h"
#include "platform/ui/MsgBoxPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Looks the control up by object name and records a non-fatal failure naming it when it is absent.
// The pointer is returned as found, so the test goes on to its next check.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = kit::Find<T>(w, QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
// QAbstractButton::click emits the usual click signals but does nothing on a disabled button, so a
// click on a disabled command changes nothing.
void click(QWidget* w, const char* name) { child<QPushButton>(w, name)->click(); }
// A label is tried before a line edit. A name matching neither reads as an empty string and fails
// nothing, so an empty expectation cannot tell a missing control from a cleared one.
QString text(QWidget* w, const char* name)
{
    if (auto* l = kit::Find<QLabel>(w, QString::fromLatin1(name))) return l->text();
    if (auto* e = kit::Find<QLineEdit>(w, QString::fromLatin1(name))) return e->text();
    return {};
}
// Sends one key event per character, so the box's own key handling applies. That is how the
// apostrophe in "Party's" is dropped while a direct insert keeps it.
void type(QWidget* w, const char* name, const QString& s) { QTest::keyClicks(child<QLineEdit>(w, name), s); }
// Closes any open drop-down first, since some boxes open their list on focus. It then selects the
// item by exact text. findText gives -1 for an unknown item, and the ASSERT then ends only this
// helper, not the calling test.
void pick(QWidget* w, const char* name, const QString& item)
{
    auto* c = child<QComboBox>(w, name);
    c->hidePopup();
    c->setCurrentIndex(c->findText(item));
    ASSERT_GE(c->currentIndex(), 0) << item.toStdString();
}
// Answers the pick list by choosing the row whose first column is rowText
// (or by closing it when rowText is empty).
ModalHandler choose(const QString& dialog, const QString& rowText)
{
    // Every row is scanned and each match becomes current, so with duplicate names the last one is
    // selected. The ASSERT then checks that a row with that text really is current before Select
    // is clicked.
    return ModalHandler(
        [rowText](QWidget* d) {
            auto* lv = kit::Find<ListView>(d, "lvS");
            ASSERT_NE(lv, nullptr);
            if (rowText.isEmpty()) {
                kit::Find<QPushButton>(d, "cmdClose")->click();
                return;
            }
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(0) == rowText) lv->setCurrentItem(lv->topLevelItem(i));
            ASSERT_EQ(lv->currentItem()->text(0), rowText);
            kit::Find<QPushButton>(d, "cmdSelect")->click();
        },
        dialog);
}

// Test fixture for the window tests: adds the password answerer, a typed window opener and a
// teardown that closes whatever the test left open.
struct WindowTest : AccountsTest {
    // Answers the edit/delete password dialog (the default company's password is
    // the super user's), or closes it when password is empty.
    static ModalHandler guard(const QString& password = QString::fromLatin1(kSuPassword))
    {
        // Bound to the "frmEdtDelPass" dialog. An empty password closes the dialog instead of
        // answering it, which is how the account window's cancelled edit is tested.
        return ModalHandler(
            [password](QWidget* d) {
                if (password.isEmpty()) {
                    d->close();
                    return;
                }
                QTest::keyClicks(kit::Find<QLineEdit>(d, "txtPassword"), password);
                kit::Find<QPushButton>(d, "cmdOK")->click();
            },
            "frmEdtDelPass");
    }
    // Windows and dialogs left open by a test are closed, and their close events handled, before
    // the base fixture's own teardown runs.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        AccountsTest::TearDown();
    }
    // Opens a window through the window registry by its name. A missing window is recorded with
    // EXPECT, so the test continues with a null pointer.
    template <class W> W* open(const char* name)
    {
        auto* w = kit::Open<W>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr);
        return w;
    }
};

} // namespace

// Walks the group master through New, Save, a duplicate refusal, Search, Delete and a cancelled
// search.
TEST_F(WindowTest, GroupWindowAddsFindsEditsAndDeletesAGroup)
{
    auto* w = open<frmActGrpMst>("frmActGrpMst");
    EXPECT_EQ(w->windowTitle(), "Account Group Master");
    EXPECT_FALSE(child<QLineEdit>(w, "txtGrpName")->isEnabled());
    click(w, "cmdNew");
    // The first new group takes id 31, since ids up to 30 are the reserved groups.
    EXPECT_EQ(text(w, "lblId"), "31");
    type(w, "txtGrpName", "Job Work Party's");          // the typed apostrophe is dropped
    type(w, "txtGrpCode", "JWP");
    pick(w, "cmbGrpType", "Customer");
    child<QCheckBox>(w, "chkPNL")->setChecked(true);
    click(w, "cmdSave");
    EXPECT_TRUE(boxes.Shown().empty());
    // The stored name has no apostrophe, because the typed apostrophe never reached the box.
    EXPECT_EQ(str(mst(), "select ActGrpName from ActGrpMst where ActGrpId = 31"), "Job Work Partys");
    // Type, code and ext are run together with no separator, so "CUSTJWP1" holds all three stored
    // values for the new group.
    EXPECT_EQ(str(mst(), "select ActGrpType || ActGrpCode || ActGrpExt from ActGrpMst where ActGrpId = 31"), "CUSTJWP1");
    // A successful save clears the form, which empties the id label.
    EXPECT_EQ(text(w, "lblId"), "");

    // A duplicate name, differing in case and blanks.
    click(w, "cmdNew");
    // " job work partys " differs from the stored name only in case and in leading and trailing
    // blanks, yet it counts as the same name.
    type(w, "txtGrpName", " job work partys ");
    type(w, "txtGrpCode", "X");
    pick(w, "cmbGrpType", "Asset");
    click(w, "cmdSave");
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, "This group name already exists.");
    EXPECT_EQ(text(w, "lblId"), "32");                 // still entering
    click(w, "cmdCancel");

    // Find it and delete it.
    {
        // The handler lives only in this block, so it answers just the pick list opened by this
        // search click. ran() confirms the list actually appeared.
        auto h = choose("frmSrchActGrp", "Job Work Partys");
        click(w, "cmdSearch");
        EXPECT_TRUE(h.ran());
    }
    EXPECT_EQ(text(w, "lblId"), "31");
    EXPECT_EQ(text(w, "txtGrpName"), "Job Work Partys");
    EXPECT_EQ(child<QComboBox>(w, "cmbGrpType")->currentText(), "Customer");
    EXPECT_TRUE(child<QCheckBox>(w, "chkPNL")->isChecked());
    EXPECT_TRUE(child<QPushButton>(w, "cmdDel")->isEnabled());
    boxes.Clear();
    // The next message box is answered Yes, which accepts the delete confirmation.
    boxes.Answer(vb::Yes);
    click(w, "cmdDel");
    EXPECT_EQ(boxes.Last()->text, "Are you sure you want to delete?");
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where ActGrpId = 31"), 0);
    EXPECT_EQ(text(w, "txtGrpName"), "");

    // Closing the pick list leaves the window without a group.
    {
        // An empty row text makes the handler press Close on the pick list instead of choosing a
        // row.
        auto h = choose("frmSrchActGrp", "");
        click(w, "cmdSearch");
        EXPECT_TRUE(h.ran());
    }
    EXPECT_EQ(text(w, "lblId"), "");
    // With no group shown, Edit is disabled.
    EXPECT_FALSE(child<QPushButton>(w, "cmdEdit")->isEnabled());
}

// Group 5 is below the reserved limit: editing it only warns, and deleting group 22 is refused by
// the id rule.
TEST_F(WindowTest, FixedGroupIsEditedAfterTheWarningButNeverDeleted)
{
    auto* w = open<frmActGrpMst>("frmActGrpMst");
    {
        auto h = choose("frmSrchActGrp", "Sundry Creditors");
        click(w, "cmdSearch");
    }
    ASSERT_EQ(text(w, "lblId"), "5");
    boxes.Clear();
    click(w, "cmdEdit");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The warning is the only box shown for the edit, and the edit still goes ahead: the rename
    // below is saved.
    EXPECT_EQ(boxes.Last()->text, "This is reserved group name, be carefull to modify this.");
    EXPECT_EQ(boxes.Last()->title, "Informative message");
    auto* name = child<QLineEdit>(w, "txtGrpName");
    name->selectAll();
    QTest::keyClicks(name, "Trade Creditors");
    click(w, "cmdSave");
    EXPECT_EQ(str(mst(), "select ActGrpName from ActGrpMst where ActGrpId = 5"), "Trade Creditors");

    {
        auto h = choose("frmSrchActGrp", "Direct Incomes");
        click(w, "cmdSearch");
    }
    // Accounts in group 22 are removed first, so the refusal that follows can only come from the
    // reserved-id rule and not from accounts still in the group.
    mst().Execute("delete from ActMst where ActGrpId = 22");
    boxes.Clear();
    click(w, "cmdDel");
    EXPECT_EQ(boxes.Last()->text, "Upto 30 are reserved groups names, these can be edited but can not be delete.");
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where ActGrpId = 22"), 1);
}

// Account master from New through Save, a duplicate code, a change of group carried into the year
// databases, and a delete that is refused and then allowed.
TEST_F(WindowTest, AccountWindowAddsFindsMovesAndDeletesAnAccount)
{
    auto* w = open<frmActMst>("frmActMst");
    EXPECT_EQ(w->windowTitle(), "Account Master");
    // The CboMType combo starts hidden on a freshly opened window.
    EXPECT_FALSE(child<QComboBox>(w, "CboMType")->isVisible());
    click(w, "cmdNew");
    // As with groups, the first new account takes id 31.
    EXPECT_EQ(text(w, "lblId"), "31");
    type(w, "txtActName", "Shree Traders");
    QTest::keyClick(child<QLineEdit>(w, "txtActName"), Qt::Key_Return);   // Enter moves on like Tab
    // The OR accepts a window that is not active, because focus only moves inside the active
    // window.
    EXPECT_TRUE(child<QLineEdit>(w, "txtActCode")->hasFocus() || !w->isActiveWindow());
    type(w, "txtActCode", "shree");
    pick(w, "cmbGrp", "Sundry Debtors");
    EXPECT_TRUE(child<QGroupBox>(w, "FrameActMst")->isEnabled());   // an ASST group keeps details
    type(w, "txtCrAmt", "25000x");                                   // letters are not taken
    type(w, "txtCrDays", "45");
    child<QRadioButton>(w, "OptMod")->setChecked(true);
    type(w, "TxtCity", "Pune");
    type(w, "TxtMobile", "9822012345");
    click(w, "cmdSave");
    EXPECT_TRUE(boxes.Shown().empty()) << (boxes.Last() ? boxes.Last()->text.toStdString() : "");
    // Expected "Shree Traders|shree|4|3": the code is kept in lower case, Sundry Debtors is group
    // 4, and Mstts is 3 with OptMod checked.
    EXPECT_EQ(str(mst(), "select ActName || '|' || ActUsrCode1 || '|' || ActGrpId || '|' || Mstts from ActMst where ActId = 31"),
              "Shree Traders|shree|4|3");
    // "25000x" was typed but 25000 is stored, since the letter never entered the box.
    EXPECT_EQ(num(mst(), "select ActLimitDr from ActLimit where ActId = 31"), 25000);
    EXPECT_EQ(str(mst(), "select MCity from ActDet where ActId = 31"), "Pune");

    // A code differing only in case is refused.
    click(w, "cmdNew");
    type(w, "txtActName", "Another");
    // "SHREE " differs from the saved "shree" only in case and a trailing blank, and it is still
    // refused as the same code.
    type(w, "txtActCode", "SHREE ");
    pick(w, "cmbGrp", "Sundry Debtors");
    click(w, "cmdSave");
    EXPECT_EQ(boxes.Last()->text, "This code already exists.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    click(w, "cmdCancel");

    // Used in a voucher of the open year; then moved to another group.
    year1->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId, DocId, DocPref, DocNo) values (1, 1, 1, 31, 4, '69', 'J', 2)");
    year2->Execute("insert into OpBal (OpBalId, NewId, OldId, ActId, ActGrpId) values (1, 1, 2, 31, 4)");
    {
        auto h = choose("frmSrchAct", "Shree Traders");
        click(w, "cmdSearch");
        EXPECT_TRUE(h.ran());
    }
    EXPECT_EQ(text(w, "txtActName"), "Shree Traders");
    EXPECT_EQ(text(w, "txtCrDays"), "45");
    EXPECT_EQ(text(w, "TxtCity"), "Pune");
    EXPECT_EQ(child<QComboBox>(w, "cmbGrp")->currentText(), "Sundry Debtors");
    EXPECT_TRUE(child<QRadioButton>(w, "OptMod")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(w, "FrameActMst")->isEnabled());
    {
        auto h = guard();
        click(w, "cmdEdit");
        EXPECT_TRUE(h.ran());
    }
    pick(w, "cmbGrp", "Sundry Creditors");
    click(w, "cmdSave");
    // The group change is written to the master row, to the voucher's GrpId in year1 and to the
    // opening balance's ActGrpId in year2, all now 5.
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 31"), 5);
    EXPECT_EQ(num(*year1, "select GrpId from File1"), 5);
    EXPECT_EQ(num(*year2, "select ActGrpId from OpBal"), 5);

    // The delete is refused while the voucher is there.
    {
        auto h = choose("frmSrchAct", "Shree Traders");
        click(w, "cmdSearch");
    }
    boxes.Clear();
    {
        auto h = guard();
        click(w, "cmdDel");
    }
    // Two boxes: first the voucher found (prefix J, number 2, with its year), then the refusal
    // itself.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(" prefix J number 2 contains this account in financial year "));
    EXPECT_EQ(boxes.Shown()[1].text, " There are some transactions posted to this account, therefore it can't be delete");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = 31"), 1);

    // With the year rows removed nothing refers to the account, so the next delete, answered Yes,
    // goes through.
    year1->Execute("delete from File1");
    year2->Execute("delete from OpBal");
    boxes.Clear();
    boxes.Answer(vb::Yes);
    {
        auto h = guard();
        click(w, "cmdDel");
    }
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = 31"), 0);
    // The delete also removes the account's detail and credit limit rows.
    EXPECT_EQ(num(mst(), "select count(*) from ActDet where ActId = 31"), 0);
    EXPECT_EQ(num(mst(), "select count(*) from ActLimit where ActId = 31"), 0);
    EXPECT_EQ(text(w, "txtActName"), "");
}

// Account 14 is reserved, so both Edit and Delete are refused after the password is given.
TEST_F(WindowTest, FixedAccountIsRefusedForEditAndDelete)
{
    auto* w = open<frmActMst>("frmActMst");
    {
        auto h = choose("frmSrchAct", "Closing Stock Value");
        click(w, "cmdSearch");
    }
    ASSERT_EQ(text(w, "lblId"), "14");
    // Each button gets its own password answer and a cleared box record, so every iteration must
    // show exactly one refusal.
    for (const char* b : {"cmdEdit", "cmdDel"}) {
        boxes.Clear();
        auto h = guard();
        click(w, b);
        EXPECT_TRUE(h.ran());
        ASSERT_EQ(boxes.Shown().size(), 1u) << b;
        EXPECT_EQ(boxes.Last()->text, "Upto 30 are reserved accounts, those cannot be edited or deleted.");
    }
    // The refused edit leaves the name box disabled.
    EXPECT_FALSE(child<QLineEdit>(w, "txtActName")->isEnabled());
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = 14"), 1);
}

// A cancelled password dialog stops Edit, and a wrong password stops Delete.
TEST_F(WindowTest, AccountEditAndDeleteStopWhenThePasswordIsNotGiven)
{
    const long long a = addAccount("Guarded Party", 4);
    auto* w = open<frmActMst>("frmActMst");
    {
        auto h = choose("frmSrchAct", "Guarded Party");
        click(w, "cmdSearch");
    }
    {
        // The password dialog is closed rather than answered, so the edit never starts and the
        // name box stays disabled.
        auto h = guard(QString());                      // the password window is closed
        click(w, "cmdEdit");
        EXPECT_TRUE(h.ran());
    }
    EXPECT_FALSE(child<QLineEdit>(w, "txtActName")->isEnabled());
    boxes.Clear();
    {
        auto h = guard("wrong");
        click(w, "cmdDel");
        EXPECT_TRUE(h.ran());
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The wrong password is refused with its own message, and the account stays in the masters.
    EXPECT_EQ(boxes.Last()->text, "Sorry your passward for Edit / Delete is not correct!");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
}

// AddParty opens the account window for a party named from a bill and prepares a new record ready
// to save.
TEST_F(WindowTest, PartyAddedFromABillKeepsTheTypedNameInSundryDebtors)
{
    frmActMst* w = frmActMst::AddParty("new party");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kit::FindOpen("frmActMst"), w);
    // "new party" is shown upper-cased, and the box is read-only so the name cannot be changed.
    EXPECT_EQ(text(w, "txtActName"), "NEW PARTY");
    EXPECT_TRUE(w->txtActName->isReadOnly());
    EXPECT_EQ(w->cmbGrp->currentText(), "Sundry Debtors");
    EXPECT_EQ(text(w, "lblId"), "31");
    // Typing into the read-only box leaves "NEW PARTY" unchanged.
    type(w, "txtActName", "X");
    EXPECT_EQ(text(w, "txtActName"), "NEW PARTY");
    click(w, "cmdSave");
    EXPECT_EQ(str(mst(), "select ActName from ActMst where ActId = 31"), "NEW PARTY");
    // Saved into group 4, Sundry Debtors, as preset.
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 31"), 4);
    // After the save the name box can be edited again.
    EXPECT_FALSE(w->txtActName->isReadOnly());
    EXPECT_EQ(kit::FindOpen("frmActMst"), w);   // the window stays open
}

namespace {
// Types a share into row r of the share grid.
void typeShare(QWidget* d, int r, const QString& share)
{
    // Fg is the share grid and txtGrid its inline editor. Column 2 holds the share.
    auto* fg = kit::Find<FlexGrid>(d, "Fg");
    auto* box = kit::Find<QLineEdit>(d, "txtGrid");
    fg->setFocus();
    fg->setCurrentCell(r, 2);
    // The first character typed on the grid cell opens the inline editor with that character. The
    // rest goes to the editor, and Return commits it.
    QTest::keyClick(fg, share.at(0).toLatin1());
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box, share.mid(1));
    QTest::keyClick(box, Qt::Key_Return);
}
} // namespace

// Partners of the Capital Account group must have profit shares totalling 100 before the account
// is saved.
TEST_F(WindowTest, PartnerIsSavedOnlyWhenTheSharesTotal100)
{
    auto* w = open<frmActMst>("frmActMst");
    // Each partner starts from New with a name in the Capital Account group, which brings up the
    // share grid on save.
    auto enter = [&](const QString& name) {
        click(w, "cmdNew");
        type(w, "txtActName", name);
        pick(w, "cmbGrp", "Capital Account");
    };

    // The share grid shows 100 but is closed without saving it.
    enter("Partner Asha");
    {
        // Answers the share grid that opens during the account save.
        ModalHandler h(
            [&](QWidget* d) {
                auto* fg = kit::Find<FlexGrid>(d, "Fg");
                // Three rows: the heading, the new partner with a share of 0.00, and a blank row.
                ASSERT_EQ(fg->Rows(), 3);                         // heading, the new partner, blank row
                EXPECT_EQ(fg->TextMatrix(1, 1), "Partner Asha");
                EXPECT_EQ(fg->TextMatrix(1, 2), "0.00");
                typeShare(d, 1, "60");
                // LblNet shows the running total of the shares, here 60.00.
                EXPECT_EQ(kit::Find<QLabel>(d, "LblNet")->text(), "60.00");
                boxes.Clear();
                // Closing with a total of 60 is refused with a message, and the grid stays open.
                kit::Find<QPushButton>(d, "CmdClose")->click();   // refused: stays open
                EXPECT_EQ(boxes.Last()->text, "Please make total of all profit share as 100");
                EXPECT_TRUE(d->isVisible());
                // At 100 the close is accepted, but nothing was saved from the grid.
                typeShare(d, 1, "100");
                kit::Find<QPushButton>(d, "CmdClose")->click();
            },
            "FrmProfitShrDist");
        click(w, "cmdSave");
        EXPECT_TRUE(h.ran());
    }
    // The account save itself is refused with the same message, and no account, limit or ActExt
    // row is written.
    EXPECT_EQ(boxes.Last()->text, "Please make total of all profit share as 100");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActName = 'Partner Asha'"), 0);
    EXPECT_EQ(num(mst(), "select count(*) from ActLimit"), 0);
    EXPECT_EQ(num(mst(), "select count(*) from ActExt"), 0);

    // Saved with the share.
    {
        // Entering 100 and pressing Save in the grid lets the account save finish, with CapShare
        // 100 in ActExt.
        ModalHandler h(
            [&](QWidget* d) {
                typeShare(d, 1, "100");
                kit::Find<QPushButton>(d, "CmdSave")->click();
            },
            "FrmProfitShrDist");
        click(w, "cmdSave");
        EXPECT_TRUE(h.ran());
    }
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActName = 'Partner Asha'"), 1);
    EXPECT_EQ(num(mst(), "select CapShare from ActExt"), 100);

    // A second partner: the blank row takes no share; two shares of 50.
    enter("Partner Ravi");
    {
        // With one partner saved the grid has four rows: the heading, both partners and the blank
        // row.
        ModalHandler h(
            [&](QWidget* d) {
                auto* fg = kit::Find<FlexGrid>(d, "Fg");
                ASSERT_EQ(fg->Rows(), 4);
                fg->setFocus();
                // A key on the blank row's share cell does not open the inline editor, so that row
                // takes no share.
                fg->setCurrentCell(3, 2);
                QTest::keyClick(fg, '5');
                EXPECT_FALSE(kit::Find<QLineEdit>(d, "txtGrid")->isVisible());
                typeShare(d, 1, "50");
                typeShare(d, 2, "50");
                kit::Find<QPushButton>(d, "CmdSave")->click();
            },
            "FrmProfitShrDist");
        click(w, "cmdSave");
        EXPECT_TRUE(h.ran());
    }
    // Two partners at 50 each make 100, and both ActExt rows hold 50.
    EXPECT_EQ(num(mst(), "select count(*) from ActExt where CapShare = 50"), 2);
}

// The bye down window keeps one definition per supplier (ByDnType '2') and one own definition
// (ByDnType '1').
TEST_F(WindowTest, ByDownWindowSavesOneDefinitionPerSupplierAndOneOwn)
{
    const long long sup = addAccount("Supplier One", 5, "SUP1");
    addAccount("Bye Down Income", 23, "BDI");
    auto* w = open<frmActDefByDn>("frmActDefByDn");
    EXPECT_EQ(w->windowTitle(), "Account Definition - Bye Down");
    // With no ActDef1 rows the supplier list is empty, so both saves are refused with their
    // prompts.
    EXPECT_EQ(child<QListWidget>(w, "lstAct")->count(), 0);

    boxes.Clear();
    click(w, "cmdSave");
    EXPECT_EQ(boxes.Last()->text, "Select Supplier Name");
    click(w, "cmdSaveOwn");
    EXPECT_EQ(boxes.Last()->text, "Enter Own Bye Down Account Name");

    // One supplier definition points at account 8. The own definition has SupActId 0 and points at
    // account 17.
    mst().Execute("insert into ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) values (1, 1, '2', ?, 8)", {sup});
    mst().Execute("insert into ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) values (2, 1, '1', 0, 17)");
    // The window is closed and opened again so that it reads the new definition rows.
    w->close();
    QApplication::processEvents();
    w = open<frmActDefByDn>("frmActDefByDn");
    EXPECT_EQ(text(w, "txtActGrp"), "SCR");
    auto* list = child<QListWidget>(w, "lstAct");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "Supplier One");
    // The box's tag holds the account id 8, while the combo shows that account's name.
    EXPECT_EQ(kit::Tag(child<QLineEdit>(w, "txtByDnAct")), "8");
    EXPECT_EQ(child<QComboBox>(w, "cmbByDnAct")->currentText(), "Discount Allowed");
    EXPECT_EQ(text(w, "txtOwnAct"), "SALARY");

    boxes.Clear();
    click(w, "cmdSave");
    EXPECT_EQ(boxes.Last()->text, "Account Definition for Bye Down Account Saved.");
    EXPECT_EQ(boxes.Last()->title, "Message");
    click(w, "cmdSaveOwn");
    EXPECT_EQ(boxes.Last()->text, "Account Definition for Own Bye Down Account Saved.");
    // Saving both definitions again updates them: there are still exactly two rows.
    EXPECT_EQ(num(mst(), "select count(*) from ActDef1"), 2);
}

// Each window and pick list used above can be opened by name through the registry.
TEST_F(WindowTest, EveryAccountsWindowIsRegistered)
{
    for (const char* name : {"frmActGrpMst", "frmSrchActGrp", "frmActMst", "frmSrchAct", "FrmProfitShrDist", "frmActDefByDn"})
        EXPECT_TRUE(kit::IsRegistered(name)) << name;
}

// Enter moves on like Tab, a typed apostrophe is dropped, and an empty credit amount becomes 0.
TEST_F(WindowTest, AccountWindowKeysEnterMovesOnApostropheDroppedEmptyCreditBecomesZero)
{
    auto* w = open<frmActMst>("frmActMst");
    // Focus only follows keys in the active window, so the test waits until the window is active.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    click(w, "cmdNew");
    auto* name = child<QLineEdit>(w, "txtActName");
    auto* code = child<QLineEdit>(w, "txtActCode");
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClicks(name, "Ram's Stores");
    // "Ram's Stores" typed key by key keeps everything but the apostrophe.
    EXPECT_EQ(name->text(), "Rams Stores");
    name->insert("'");                                   // a pasted apostrophe stays
    EXPECT_EQ(name->text(), "Rams Stores'");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(code->hasFocus());
    auto* group = child<QComboBox>(w, "cmbGrp");
    // Return in the code box moves focus to the group combo.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(group->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(group->view()->isVisible());             // the group list drops down when it gets the focus
    group->hidePopup();
    auto* crAmt = child<QLineEdit>(w, "txtCrAmt");
    crAmt->setFocus();
    ASSERT_TRUE(crAmt->hasFocus());
    // Return on the empty credit amount fills in "0" and moves to the credit days box.
    QTest::keyClick(crAmt, Qt::Key_Return);
    EXPECT_EQ(crAmt->text(), "0");
    EXPECT_TRUE(child<QLineEdit>(w, "txtCrDays")->hasFocus());
}

// Accounts typed at full speed: the save of a name already there brings up
// its message while the next account's keys wait in the queue. Those keys
// were meant for the next account, not for the message: they are refused,
// the message waits for the person, and no account is saved out of pieces.
TEST_F(WindowTest, KeysTypedAheadOfAMessageAnswerNothingAndLandNowhere)
{
    // Real message boxes are shown so the queued keys meet an actual modal box. Restore resets the
    // presenter when the test ends, including on an early ASSERT return.
    boxes.ShowReal(true);
    InstallMessageBoxPresenter();
    struct Restore {
        ~Restore() { msgbox::SetPresenter(nullptr); }
    } restore;
    auto* w = open<frmActMst>("frmActMst");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    click(w, "cmdNew");
    type(w, "txtActName", "Rent");                       // a name the company has
    type(w, "txtActCode", "RENTX");
    pick(w, "cmbGrp", "Sundry Debtors");
    child<QLineEdit>(w, "txtActName")->setFocus();

    // The keys are queued before the program handles any of them: Save, then Alt+N and a whole
    // second account.
    TypeAhead keyboard;
    keyboard.Key(Qt::Key_S, Qt::AltModifier);            // Save
    keyboard.Key(Qt::Key_N, Qt::AltModifier);            // the next account, typed ahead
    keyboard.Text(QStringLiteral("Kapoor Bros"));
    keyboard.Key(Qt::Key_Return);
    keyboard.Text(QStringLiteral("KAPOOR"));
    keyboard.Key(Qt::Key_Return);
    keyboard.Key(Qt::Key_S, Qt::AltModifier);
    QString shownWhenAnswered;
    // Having no dialog name, this handler answers the modal message box, records its text and
    // presses OK.
    ModalHandler ok([&](QWidget* box) {
        shownWhenAnswered = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // Waits up to 20 × 20 ms = 400 ms for the box to be answered.
    for (int i = 0; i < 20 && !ok.ran(); ++i) QTest::qWait(20);
    QApplication::processEvents();
    ASSERT_TRUE(ok.ran());
    // The message stayed until the person answered it.
    EXPECT_EQ(shownWhenAnswered, QStringLiteral("This account name already exists."));
    // Only one message was shown, so none of the queued keys answered it or set off another save.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This account name already exists.")});
    // Nothing saved, nothing typed into the account on the screen.
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId > 30"), 0);
    // The queued Kapoor keys never reached the boxes, which still hold the refused account.
    EXPECT_EQ(text(w, "txtActName"), "Rent");
    EXPECT_EQ(text(w, "txtActCode"), "RENTX");
}

// Two accounts typed in one go, each key queued before the program gets to
// it: the group typed while its list is still opening, the save and the next
// account's keys behind it. Both accounts are saved whole, each in its group.
TEST_F(WindowTest, AccountsTypedInOneGoAreSavedWhole)
{
    auto* w = open<frmActMst>("frmActMst");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TypeAhead keyboard;
    // Each account is typed as Alt+N, then name, code and group, each followed by Return, then
    // Alt+S.
    for (const auto& [name, code, group] : {std::tuple{"State Bank", "SBI", "Bank Accounts"},
                                            std::tuple{"Mehta Sons", "MEHTA", "Sundry Creditors"}}) {
        keyboard.Key(Qt::Key_N, Qt::AltModifier);
        for (const char* t : {name, code, group}) {
            keyboard.Text(QString::fromLatin1(t));
            keyboard.Key(Qt::Key_Return);
        }
        keyboard.Key(Qt::Key_S, Qt::AltModifier);
    }
    // Polls up to 50 × 20 ms = 1 s for both accounts, then waits another 100 ms so that any late
    // message box would be recorded.
    for (int i = 0; i < 50 && num(mst(), "select count(*) from ActMst where ActId > 30") < 2; ++i) QTest::qWait(20);
    QTest::qWait(100);
    // The subquery orders by ActId, so the expected string lists the accounts in save order, each
    // with its group's name.
    EXPECT_EQ(GetValue(mst(), "select group_concat(a.ActName || '/' || a.ActUsrCode1 || '/' || g.ActGrpName, '|') from "
                          "(select * from ActMst where ActId > 30 order by ActId) a join ActGrpMst g on g.ActGrpId = a.ActGrpId").toString().toStdString(),
              "State Bank/SBI/Bank Accounts|Mehta Sons/MEHTA/Sundry Creditors");
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join('|').toStdString();
}

// The pick list starts in name order, and clicking a column heading re-sorts by that column.
TEST_F(WindowTest, AccountPickListIsInNameOrderAndSortsByAClickedHeading)
{
    // "aaa first" is expected before "Bank Charges". A plain byte comparison would put it after,
    // since 'a' (0x61) sorts above 'B' (0x42).
    addAccount("aaa first", 4, "ZZ9");
    auto* w = open<frmActMst>("frmActMst");
    QStringList byName, byCode;
    ModalHandler h(
        [&](QWidget* d) {
            auto* lv = kit::Find<ListView>(d, "lvS");
            EXPECT_EQ(d->windowTitle(), "Search Accounts");
            for (int i = 0; i < 2; ++i) byName << lv->topLevelItem(i)->text(0);
            // Clicks 5 pixels into heading section 1 at half the header's height, which sorts by
            // the code column. ZZ9 is then expected in the last row.
            QTest::mouseClick(lv->header()->viewport(), Qt::LeftButton, {},
                              QPoint(lv->header()->sectionViewportPosition(1) + 5, lv->header()->height() / 2));
            byCode << lv->topLevelItem(lv->topLevelItemCount() - 1)->text(1);
            kit::Find<QPushButton>(d, "cmdClose")->click();
        },
        "frmSrchAct");
    click(w, "cmdSearch");
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(byName, QStringList({"aaa first", "Bank Charges"}));
    EXPECT_EQ(byCode, QStringList({"ZZ9"}));
}

// The own bye down box takes only accounts of the allowed group type and refuses others with a
// message.
TEST_F(WindowTest, ByDownBoxesRefuseAccountsOfOtherGroupTypes)
{
    addAccount("Bye Down Income", 23, "BDI");
    auto* w = open<frmActDefByDn>("frmActDefByDn");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* own = child<QLineEdit>(w, "txtOwnAct");
    own->setFocus();
    ASSERT_TRUE(own->hasFocus());
    struct Case { const char* code; const char* message; };
    // BDI exists but belongs to group 23, and NONE does not exist at all. Each gets its own
    // message, and focus stays in the box.
    for (const Case& c : {Case{"BDI", "Own Bye Down Account Code not found."}, Case{"NONE", "Own Bye Down Account Codee not found."}}) {
        own->selectAll();
        QTest::keyClicks(own, c.code);
        boxes.Clear();
        QTest::keyClick(own, Qt::Key_Return);
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.code;
        EXPECT_EQ(boxes.Last()->text, c.message);
        EXPECT_EQ(boxes.Last()->title, "Validation Message");
        EXPECT_TRUE(own->hasFocus());
    }
    own->selectAll();
    // Lower-case "salary" is accepted. It sets the tag to account 17 and the combo to Salaries.
    QTest::keyClicks(own, "salary");
    boxes.Clear();
    QTest::keyClick(own, Qt::Key_Return);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(kit::Tag(own), "17");
    EXPECT_EQ(child<QComboBox>(w, "cmbOwnAct")->currentText(), "Salaries");
    child<QComboBox>(w, "cmbOwnAct")->hidePopup();
    click(w, "cmdSaveOwn");
    // Saving the own definition stores 17 in the row with ByDnType '1'.
    EXPECT_EQ(num(mst(), "select ByDnActId from ActDef1 where ByDnType = '1'"), 17);
}

// A credit limit of 1234567.5 is shown with every digit and saved back unchanged.
TEST_F(WindowTest, FoundAccountShowsItsCreditLimitInFullAndSavesItUnchanged)
{
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = "Big Buyer";
    in.groupId = 4;
    in.crAmt = 1234567.5;
    in.crDays = 120;
    ASSERT_TRUE(acc::SaveAccount(in, true).saved);
    auto* w = open<frmActMst>("frmActMst");
    {
        auto h = choose("frmSrchAct", "Big Buyer");
        click(w, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    // The amount reads "1234567.5", neither rounded nor in exponent form.
    EXPECT_EQ(text(w, "txtCrAmt"), "1234567.5");
    EXPECT_EQ(text(w, "txtCrDays"), "120");
    {
        auto h = guard();
        click(w, "cmdEdit");
        ASSERT_TRUE(h.ran());
    }
    click(w, "cmdSave");
    EXPECT_EQ(GetValue(mst(), "select ActLimitDr from ActLimit where ActId = ?", {in.id}).toDouble(), 1234567.5);
    EXPECT_EQ(num(mst(), "select ActLimitDays from ActLimit where ActId = ?", {in.id}), 120);
}

// Esc on either pick list clears the window, just as Close does.
TEST_F(WindowTest, EscOnAPickListActsAsItsCloseButton)
{
    addAccount("Escape Party", 4, "ESC");
    auto* w = open<frmActMst>("frmActMst");
    {
        auto h = choose("frmSrchAct", "Escape Party");
        click(w, "cmdSearch");
    }
    ASSERT_EQ(text(w, "txtActName"), "Escape Party");
    {
        ModalHandler h([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, "frmSrchAct");
        click(w, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    // After Esc, every field shown for the found account is cleared.
    EXPECT_EQ(text(w, "lblId"), "");
    EXPECT_EQ(text(w, "txtActName"), "");
    EXPECT_EQ(text(w, "txtActCode"), "");

    auto* g = open<frmActGrpMst>("frmActGrpMst");
    {
        auto h = choose("frmSrchActGrp", "Sundry Debtors");
        click(g, "cmdSearch");
    }
    ASSERT_EQ(text(g, "lblId"), "4");
    {
        ModalHandler h([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, "frmSrchActGrp");
        click(g, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    EXPECT_EQ(text(g, "lblId"), "");
    EXPECT_EQ(text(g, "txtGrpName"), "");
    EXPECT_EQ(text(g, "txtGrpCode"), "");
}

namespace {
// The named controls that Tab visits, in order, starting from first.
QStringList tabOrder(QWidget* first)
{
    // Starts at first and follows nextInFocusChain, keeping named widgets that accept Tab focus.
    // The walk stops back at first, at a null link, or after 100 names, so a chain that never
    // returns to first still ends.
    QStringList out;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) out << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && out.size() < 100);
    return out;
}
} // namespace

// Tab visits each master window's boxes, then its commands, in the listed order.
TEST_F(WindowTest, MasterWindowsTabThroughTheirControlsInOrder)
{
    auto* g = open<frmActGrpMst>("frmActGrpMst");
    EXPECT_EQ(tabOrder(child<QLineEdit>(g, "txtGrpName")),
              QStringList({"txtGrpName", "txtGrpCode", "cmbGrpType", "chkPNL", "cmdNew", "cmdEdit", "cmdDel", "cmdSearch", "cmdSave",
                           "cmdCancel", "cmdClose"}));
    auto* a = open<frmActMst>("frmActMst");
    QStringList expected{"txtActName", "txtActCode", "cmbGrp", "txtCrAmt", "txtCrDays", "OptMod", "OptNonMod"};
    // The detail boxes come from DetailFields in its own order, between the Modvat options and
    // CboMType.
    for (const acc::DetailField& f : acc::DetailFields()) expected << f.box;
    expected << "CboMType" << "cmdNew" << "cmdEdit" << "cmdDel" << "cmdSearch" << "cmdSave" << "cmdCancel" << "cmdClose";
    EXPECT_EQ(tabOrder(child<QLineEdit>(a, "txtActName")), expected);
}

// The window shows Ravi Traders (Sundry Debtors, Pune); another user moves
// it to Sundry Creditors and Mumbai. A credit period saved from the window
// is refused (it would put both back); shown again, the edit saves. A
// delete from a window showing the account before another user's change is
// refused the same way.
TEST_F(WindowTest, AccountWindowRefusesAnEditOrDeleteOverAnotherUsersChange)
{
    // Ravi Traders starts in Sundry Debtors with city Pune. The second connection below stands for
    // another user.
    const long long ravi = addAccount("Ravi Traders", acc::kDebtorsGroupId, {}, "Pune");
    ASSERT_GT(ravi, 0);
    auto* w = open<frmActMst>("frmActMst");
    auto show = [&] {
        auto h = choose("frmSrchAct", "Ravi Traders");
        click(w, "cmdSearch");
        EXPECT_TRUE(h.ran());
    };
    show();
    {
        auto h = guard();
        click(w, "cmdEdit");
    }
    // The other user moves the account to group 5 and changes its city after the window has shown
    // it.
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->Execute("UPDATE ActMst SET ActGrpId = 5 WHERE ActId = ?", {ravi});
    other->Execute("UPDATE ActDet SET MCity = 'Mumbai' WHERE ActId = ?", {ravi});
    auto* days = child<QLineEdit>(w, "txtCrDays");
    days->selectAll();
    QTest::keyClicks(days, "45");
    boxes.Clear();
    click(w, "cmdSave");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This account has been changed since it was shown (in another window or by "
                                                        "another user). Nothing was saved: please open it again.")});
    // Expected "5|Mumbai|0.0": the other user's values stay, and no credit days were written.
    EXPECT_EQ(str(mst(), "select ActGrpId || '|' || (select MCity from ActDet where ActId = ActMst.ActId) || '|' || "
                         "COALESCE((select ActLimitDays from ActLimit where ActId = ActMst.ActId), 0) from ActMst where ActId = ?",
                  {ravi}),
              "5|Mumbai|0.0");
    click(w, "cmdCancel");

    // Shown again, it saves as shown.
    show();
    // Shown again, the window reads the other user's city, and the edit then saves over it.
    EXPECT_EQ(text(w, "TxtCity"), "Mumbai");
    {
        auto h = guard();
        click(w, "cmdEdit");
    }
    days->selectAll();
    QTest::keyClicks(days, "45");
    boxes.Clear();
    click(w, "cmdSave");
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(" | ").toStdString();
    EXPECT_EQ(num(mst(), "select ActLimitDays from ActLimit where ActId = ?", {ravi}), 45);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {ravi}), 5);

    // A delete from a window that showed the account before another change.
    show();
    // The change comes after show but before the delete, so the delete is refused too.
    other->Execute("UPDATE ActDet SET MCity = 'Nashik' WHERE ActId = ?", {ravi});
    boxes.Clear();
    boxes.Answer(vb::Yes);
    {
        auto h = guard();
        click(w, "cmdDel");
    }
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This account has been changed since it was shown (in another window or by "
                                                 "another user). It was not deleted: please open it again."));
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {ravi}), 1);
}

// A new account saved into group "Agents" that another window deleted lands
// in no group: it is refused, naming the group.
TEST_F(WindowTest, AccountWindowRefusesAGroupDeletedMeanwhile)
{
    // The group exists when it is picked but is deleted before the save.
    ASSERT_GT(addGroup("Agents", "AGT", 1), 0);
    auto* w = open<frmActMst>("frmActMst");
    click(w, "cmdNew");
    type(w, "txtActName", "Kiran Agencies");
    pick(w, "cmbGrp", "Agents");
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->Execute("DELETE FROM ActGrpMst WHERE ActGrpName = 'Agents'");
    boxes.Clear();
    click(w, "cmdSave");
    // The refusal names the group, Agents, and no account is written.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't save. The group Agents of this account is no longer in the masters: "
                                                        "it was deleted meanwhile, in another window or by another user. "
                                                        "Nothing has been saved.")});
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActName = 'Kiran Agencies'"), 0);
}

// The group window's edit and delete over another user's change.
TEST_F(WindowTest, GroupWindowRefusesAnEditOrDeleteOverAnotherUsersChange)
{
    const long long id = addGroup("Agents", "AGT", 1);
    auto* w = open<frmActGrpMst>("frmActGrpMst");
    {
        auto h = choose("frmSrchActGrp", "Agents");
        click(w, "cmdSearch");
    }
    // The group window asks for no password before the edit.
    click(w, "cmdEdit");
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->Execute("UPDATE ActGrpMst SET ActGrpCode = 'BRK' WHERE ActGrpId = ?", {id});
    auto* name = child<QLineEdit>(w, "txtGrpName");
    name->selectAll();
    QTest::keyClicks(name, "Commission Agents");
    boxes.Clear();
    click(w, "cmdSave");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This group has been changed since it was shown (in another window or by "
                                                        "another user). Nothing was saved: please open it again.")});
    // The other user's code BRK stays, and the typed rename is not saved.
    EXPECT_EQ(str(mst(), "select ActGrpName || '|' || ActGrpCode from ActGrpMst where ActGrpId = ?", {id}), "Agents|BRK");
    click(w, "cmdCancel");

    {
        auto h = choose("frmSrchActGrp", "Agents");
        click(w, "cmdSearch");
    }
    // The group is deleted while shown, and the window's delete reports it and clears the form.
    other->Execute("DELETE FROM ActGrpMst WHERE ActGrpId = ?", {id});
    boxes.Clear();
    boxes.Answer(vb::Yes);
    click(w, "cmdDel");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Some body else has deleted this record.\r\nPlease search again."));
    EXPECT_EQ(text(w, "txtGrpName"), "");
}

// The account as stored, column by column (the row, its credit limit and its details).
static QString storedAccount(db::Connection& cn, long long id)
{
    // Writes one "Field=value" entry for each column of the account's ActMst, ActLimit and ActDet
    // rows, marking nulls as <null> so they never match an empty string. The entries are joined
    // with '|'.
    QStringList out;
    for (const char* sql : {"select ActName, ActUsrCode1, ActGrpId, ActType, ActUsrCode2, Mstts from ActMst where ActId = ?",
                            "select ActLimitDr, ActLimitDays from ActLimit where ActId = ?",
                            "select MAdd1, MAdd2, MAdd3, MCity, MPin, MState, MCountry, MPhoneR, MPhoneO, MMobile, MEmail, MURL, "
                            "CSTNo, BSTNo, ExRegNo, EccNo, ExRng, ExDiv, ExCom, MType from ActDet where ActId = ?"}) {
        db::Recordset rs = cn.Query(QString::fromLatin1(sql), {id});
        for (; !rs.eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                out << rs.FieldName(i) + QLatin1Char('=') + (rs.Field(i).isNull() ? QStringLiteral("<null>") : rs.Field(i).toString());
    }
    return out.join(QLatin1Char('|'));
}

// A shown account takes no change from keys or clicks until Edit, and saving with no changes
// writes back the same row.
TEST_F(WindowTest, AccountOnShowTakesNoChangeFromKeysAndClicksUntilEdit)
{
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = "Mehta Traders";
    in.code = "MT";
    in.groupId = 4;
    in.crAmt = 5000;
    in.crDays = 30;
    // Mstts 1 checks neither Modvat option, so any click that ticked one would show up.
    in.mstts = 1;   // neither option
    in.details[0] = "12 Station Road";
    in.details[3] = "Nashik";
    ASSERT_TRUE(acc::SaveAccount(in, true).saved);
    const QString stored = storedAccount(mst(), in.id);
    // Mstts is the last column of the first query, so "Mstts=1|" checks it, ending at the
    // separator.
    ASSERT_TRUE(stored.contains("Mstts=1|")) << stored.toStdString();

    auto* w = open<frmActMst>("frmActMst");
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    {
        auto h = choose("frmSrchAct", "Mehta Traders");
        click(w, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    ASSERT_EQ(text(w, "txtActName"), "Mehta Traders");
    // Snapshot of what the window shows, compared after the keys and clicks below.
    const QMap<QString, QString> shown = ShownValues(w);
    auto* nonMod = child<QRadioButton>(w, "OptNonMod");
    auto* mod = child<QRadioButton>(w, "OptMod");

    // Alt+M (the Main menu's key, also the access key of "Non-&Modvate"),
    // clicks on both options, Space on the focused one, a typed key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_V, Qt::AltModifier);
    QTest::mouseClick(nonMod, Qt::LeftButton);
    QTest::mouseClick(mod, Qt::LeftButton);
    mod->setFocus(Qt::TabFocusReason);
    // Space and the typed "x" are sent only when focus really landed, since a disabled control
    // does not take it.
    if (QApplication::focusWidget() == mod) QTest::keyClick(mod, Qt::Key_Space);
    auto* name = child<QLineEdit>(w, "txtActName");
    name->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() == name) QTest::keyClicks(name, "x");
    // Neither option got ticked, and the name and every shown value are as they were.
    EXPECT_FALSE(nonMod->isChecked());
    EXPECT_FALSE(mod->isChecked());
    EXPECT_EQ(text(w, "txtActName"), "Mehta Traders");
    EXPECT_EQ(ShownValues(w), shown);

    // Edit and Save with nothing else changed: the row as it was.
    boxes.Clear();
    {
        auto h = guard();
        click(w, "cmdEdit");
        ASSERT_TRUE(h.ran());
    }
    EXPECT_TRUE(nonMod->isEnabled());   // open for the edit
    click(w, "cmdSave");
    EXPECT_TRUE(boxes.Shown().empty()) << (boxes.Last() ? boxes.Last()->text.toStdString() : "");
    // Saving with nothing changed rewrites the stored columns identically, including Mstts 1 with
    // neither option checked.
    EXPECT_EQ(storedAccount(mst(), in.id), stored);
    // Cleared again: nothing to tick until New.
    EXPECT_FALSE(nonMod->isEnabled());

    // Shown again, every control driven as a person drives it.
    {
        auto h = choose("frmSrchAct", "Mehta Traders");
        click(w, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    // Drives every control of the shown account. Any change found is listed, and the list must be
    // empty.
    const QStringList found = PokeEveryControl(w);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_EQ(ShownValues(w), shown);
}

// The group window version: a shown group takes no change until Edit, and Save then stores it
// unchanged.
TEST_F(WindowTest, GroupOnShowTakesNoChangeFromKeysAndClicksUntilEdit)
{
    const long long g = addGroup("Job Workers", "JW", 0);
    ASSERT_GT(g, 0);
    auto* w = open<frmActGrpMst>("frmActGrpMst");
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    {
        auto h = choose("frmSrchActGrp", "Job Workers");
        click(w, "cmdSearch");
        ASSERT_TRUE(h.ran());
    }
    ASSERT_EQ(text(w, "txtGrpName"), "Job Workers");
    const QString stored = str(mst(), "select ActGrpName || '|' || ActGrpCode || '|' || ActGrpType || '|' || ActGrpExt "
                                      "from ActGrpMst where ActGrpId = ?", {g});
    // Any change the shown group took from keys or clicks is listed, and the list must be empty.
    const QStringList found = ChangesOnShow(w);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    click(w, "cmdEdit");
    click(w, "cmdSave");
    EXPECT_EQ(str(mst(), "select ActGrpName || '|' || ActGrpCode || '|' || ActGrpType || '|' || ActGrpExt "
                         "from ActGrpMst where ActGrpId = ?", {g}), stored);
}

// A group or account that another user deleted while the window showed it:
// the save and the deletion say so in the windows' own words (no icon, no
// title), write nothing and leave the window empty.
TEST_F(WindowTest, GroupAndAccountWindowsTellARecordDeletedMeanwhileInTheirOwnWords)
{
    // Each case says whether it is an account or a group, whether it saves or deletes, and the
    // message expected.
    struct Case {
        const char* what;
        bool account, deleting;
        const char* text;
    };
    const Case cases[] = {
        {"group saved", false, false, "Some body else might have deleted this record.\r\nPlease search once again"},
        {"group deleted", false, true, "Some body else has deleted this record.\r\nPlease search again."},
        {"account saved", true, false, "Some body else might have deleted this record.\r\nPlease search once again"},
        {"account deleted", true, true, "Current record is deleted.\r\nPlease search again."},
    };
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Gone %1").arg(QString::fromLatin1(c.what));
        // Groups get the first five characters of the case name as their code, so "group saved"
        // gets "group".
        const long long id = c.account ? addAccount(name, acc::kDebtorsGroupId) : addGroup(name, QString::fromLatin1(c.what).left(5), 1);
        ASSERT_GT(id, 0);
        // The static_cast gives both branches of the conditional the common type QWidget*.
        QWidget* w = c.account ? static_cast<QWidget*>(open<frmActMst>("frmActMst")) : open<frmActGrpMst>("frmActGrpMst");
        {
            auto h = choose(c.account ? "frmSrchAct" : "frmSrchActGrp", name);
            click(w, "cmdSearch");
            ASSERT_TRUE(h.ran());
        }
        const char* nameBox = c.account ? "txtActName" : "txtGrpName";
        // Save cases enter Edit and append " Renamed", so that the save has something to write.
        if (!c.deleting) {
            auto h = guard();
            click(w, "cmdEdit");
            type(w, nameBox, " Renamed");
        }
        other->Execute(c.account ? "DELETE FROM ActMst WHERE ActId = ?" : "DELETE FROM ActGrpMst WHERE ActGrpId = ?", {id});
        // Snapshot of every group id and account name, to show that the refused save or delete
        // wrote nothing.
        const QString before = str(*other, "select group_concat(ActGrpId) from ActGrpMst") + "/" +
                               str(*other, "select group_concat(ActName) from ActMst");
        boxes.Clear();
        boxes.Answer(vb::Yes);
        {
            auto h = guard();
            click(w, c.deleting ? "cmdDel" : "cmdSave");
        }
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(c.text));
        // One OK button and an empty title: the window's own wording, with no title.
        EXPECT_EQ(boxes.Last()->style, vb::OKOnly);
        EXPECT_EQ(boxes.Last()->title, "");
        EXPECT_EQ(str(*other, "select group_concat(ActGrpId) from ActGrpMst") + "/" + str(*other, "select group_concat(ActName) from ActMst"),
                  before);
        EXPECT_EQ(text(w, nameBox), "");
        // The window is closed and its deferred delete run, so each case opens a new window.
        w->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
