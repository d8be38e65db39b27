/*
 * Exercises the user-rights editors and the access checks that read their rows. The fixture builds
 * a main window and two users, ravi and meena. Helpers open UserMngADM on a user's tree, toggle
 * nodes with the space key as a user would, list the checked keys and read a user's stored
 * MenuName rows. Cases cover how checks spread through the tree, what a save writes and how it
 * shows at login, and what blocks or fails a save. They also cover the older frmRights editor,
 * per-window access rules, and saves made while rows change elsewhere or a backup holds locks.
 */
#include "UsersFixture.h"

#include "shell/ShellSupport.h"

#include "common/LibFun01.h"
#include "platform/ui/Views.h"
#include "shell/KVChkRgt.h"
#include "shell/Login.h"
#include "shell/MDIQel2.h"
#include "shell/UserAdmin.h"
#include "shell/UserRightsAdmin.h"
#include "shell/frmLoginQel2.h"
#include "shell/frmRights.h"
#include "shell/ui_UserMngADM.h"
#include "support/ShownRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidgetItemIterator>

using namespace userstest;

namespace {

class RightsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        main = shelltest::MakeMain();
        ravi = AddUser(QStringLiteral("ravi"), QStringLiteral("pw1"));
        AddUser(QStringLiteral("meena"), QStringLiteral("pw2"));
    }
    // Open windows are closed before the main window is destroyed, and the base fixture is torn
    // down last, reversing SetUp's order.
    void TearDown() override
    {
        CloseAll();
        main.reset();
        CompanyTest::TearDown();
    }
    long long AddUser(const QString& name, const QString& pass)
    {
        users::UserEntry e;
        e.UserName = name;
        e.Password = pass;
        // Returns the id SaveUser gave; ravi's id is kept so cases can compare rows and logins
        // against it.
        return users::SaveUser(*Secure(), 1, e).UserId;
    }

    // Opens the editor and shows the user's tree for the main window.
    UserMngADM* ShowFor(const QString& user)
    {
        auto* w = kit::Open<UserMngADM>(QStringLiteral("UserMngADM"));
        // EXPECT is used rather than ASSERT, because a fatal assertion cannot stand in a function
        // that returns a value.
        EXPECT_NE(w, nullptr);
        Choose(w, user);
        // Index 0 of Combo2 is the section used throughout; index 1 is the empty entry that
        // ShowWithoutUserOrSection refuses.
        w->Combo2->setCurrentIndex(0);
        w->cmdLoadRights->click();
        return w;
    }
    static void Choose(UserMngADM* w, const QString& user)
    {
        // findText gives -1 for a name not listed, which leaves no user chosen; Combo1_Click is
        // then called directly so the choice takes effect.
        w->Combo1->setCurrentIndex(w->Combo1->findText(user));
        w->Combo1_Click();
    }
    // The user's own click on a node's check box (the space key).
    static void Tick(UserMngADM* w, const char* key)
    {
        QTreeWidgetItem* n = w->TreeView1->FindKey(QLatin1String(key));
        ASSERT_NE(n, nullptr) << key;
        // The state is read before and after the key, so a press the tree ignored fails here
        // rather than in a later check.
        const bool before = w->TreeView1->IsChecked(n);
        w->TreeView1->setFocus();
        w->TreeView1->setCurrentItem(n);
        QTest::keyClick(w->TreeView1, Qt::Key_Space);
        ASSERT_NE(before, w->TreeView1->IsChecked(n)) << key;
    }
    static QStringList Checked(UserMngADM* w)
    {
        QStringList out;
        // The iterator walks every node from the top, each parent before its children.
        for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it)
            if (w->TreeView1->IsChecked(*it)) out << TreeView::Key(*it);
        return out;
    }
    QStringList Rows(long long userId)
    {
        QStringList out;
        // The rows come back in key order, so a list compares both the items saved and the order
        // the save keyed them in.
        auto rs = Secure()->Query(QStringLiteral("select MenuName from UserRights where UserId = ? order by UserRightsId"), {userId});
        while (rs.next()) out << rs["MenuName"].toString();
        return out;
    }

    std::unique_ptr<MDIQel2> main;
    // ravi's id, set in SetUp.
    long long ravi = 0;
};

TEST(RightsCaption, AccessKeysAreDroppedExceptBetweenBlanks)
{
    // An '&' before a letter is dropped, and '&&' loses both signs, leaving its two blanks.
    // Trailing blanks stay, an '&' with blanks on both sides stays as written, and a lone '&'
    // leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"&Trial Balance", "Trial Balance"},
        {"R.&G. 1 Register", "R.G. 1 Register"},
        {"Pro&fit && Loss Account", "Profit  Loss Account"},
        {"&Reports  ", "Reports  "},
        {"Tom & Jerry", "Tom & Jerry"},
        {"&", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rights::CleanCaption(QLatin1String(in)), QLatin1String(out)) << in;
}

TEST_F(RightsTest, TreeFollowsTheMenuTableAndShowsTheGrantedItems)
{
    // Two rights for ravi: mnuJV1 under kMainCaption and mnuPayVoc1 under another section.
    Secure()->Execute(QStringLiteral("insert into UserRights (UserRightsId, NewID, UserId, SecCd, MenuName, Rights) values (1, 1, ?, ?, 'mnuJV1', '1'), "
                                     "(2, 1, ?, 'Another', 'mnuPayVoc1', '1')"),
                      {ravi, QString::fromLatin1(kMainCaption), ravi});
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    QTreeWidgetItem* root = w->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // The root has key M and caption MainMenu, with the four top menus below it in this order.
    EXPECT_EQ(TreeView::Key(root), QStringLiteral("M"));
    EXPECT_EQ(root->text(0), QStringLiteral("MainMenu"));
    QStringList tops;
    for (int i = 0; i < root->childCount(); ++i) tops << TreeView::Key(root->child(i));
    EXPECT_EQ(tops, (QStringList{QStringLiteral("mnuMain0"), QStringLiteral("OthEnt0"), QStringLiteral("mnuReports0"), QStringLiteral("mnuUtil0")}));
    QTreeWidgetItem* pl = w->TreeView1->FindKey(QStringLiteral("mnuPL2"));
    ASSERT_NE(pl, nullptr);
    // Captions are cleaned as CleanCaption does, so the '&&' leaves two blanks.
    EXPECT_EQ(pl->text(0), QStringLiteral("Profit  Loss Account"));
    EXPECT_EQ(TreeView::Key(pl->parent()), QStringLiteral("mnuActRpts1"));
    // mnuLogIn is not offered in the tree.
    EXPECT_EQ(w->TreeView1->FindKey(QStringLiteral("mnuLogIn")), nullptr);
    // mnuPayVoc1 is stored under another section, so only mnuJV1 shows checked.
    EXPECT_EQ(Checked(w), QStringList{QStringLiteral("mnuJV1")});
    EXPECT_TRUE(w->Text1->text().isEmpty());
    // The password box starts empty, and Show is turned off once the tree is loaded.
    EXPECT_FALSE(w->cmdLoadRights->isEnabled());
}

TEST_F(RightsTest, CheckPropagation)
{
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        std::vector<const char*> on, off;
        int count = -1;   // how many nodes end up checked (-1: not counted)
    };
    // Ticking a top menu checks the root and everything below it; unticking it leaves only the
    // root (count 1). Ticking mnuTaxRpts1 gives 7: the root, mnuReports0, itself and four more.
    // Ticking mnuExRpts1 gives 3, with nothing below it checked. Unticking an item keeps its
    // parents on. Ticking the root checks all nodes, and unticking it clears all.
    const Case cases[] = {
        {"top menu on", {"mnuReports0"}, {"M", "mnuReports0", "mnuActRpts1", "mnuTL2", "mnuTaxRegSalPrd2", "mnuRGI2"}, {"mnuMain0", "mnuJV1"}, -1},
        {"top menu off", {"mnuReports0", "mnuReports0"}, {"M"}, {"mnuReports0", "mnuActRpts1", "mnuTL2", "mnuRGI2", "mnuTB1"}, 1},
        {"four items", {"mnuTaxRpts1"}, {"M", "mnuReports0", "mnuTaxRpts1", "mnuTaxRegSalPrd2", "mnuTaxRegPurBill2"}, {"mnuExReg2", "mnuTB1"}, 7},
        {"six items", {"mnuExRpts1"}, {"M", "mnuReports0", "mnuExRpts1"}, {"mnuExReg2", "mnuRGI2", "mnuTaxRpts1"}, 3},
        {"item off", {"mnuTL2", "mnuTL2"}, {"M", "mnuReports0", "mnuActRpts1"}, {"mnuTL2", "mnuPL2"}, 3},
        {"root on", {"M"}, {"M", "mnuMain0", "mnuUsrMst1", "mnuRGI2", "mnuPrnBilSet1"}, {}, -1},
        {"root off", {"M", "M"}, {}, {"M", "mnuMain0", "mnuRGI2"}, 0},
    };
    for (const Case& c : cases) {
        // Each case opens the editor on ravi's tree again and ends with Cancel, so ticks from one
        // case are not carried into the next.
        UserMngADM* w = ShowFor(QStringLiteral("ravi"));
        for (const char* k : c.clicks) Tick(w, k);
        const QStringList on = Checked(w);
        for (const char* k : c.on) EXPECT_TRUE(on.contains(QLatin1String(k))) << c.name << ": " << k;
        for (const char* k : c.off) EXPECT_FALSE(on.contains(QLatin1String(k))) << c.name << ": " << k;
        if (c.count >= 0) {
            EXPECT_EQ(on.size(), c.count) << c.name;
        }
        w->cmdCancel->click();
    }
}

TEST_F(RightsTest, SavedItemsAreExactlyWhatTheUserGetsAtLogin)
{
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    // Three items under one top menu are ticked.
    for (const char* k : {"mnuUsrMst1", "mnuChPWD1", "mnuUsrRights1"}) Tick(w, k);
    // Both boxes get the same password with two trailing blanks.
    QTest::keyClicks(w->Text1, QStringLiteral("new pw  "));
    QTest::keyClicks(w->Text2, QStringLiteral("new pw  "));
    boxes.Clear();
    w->cmdSave->click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Rights saved.")});
    // The save adds the parents M and mnuMain0, and the rows do not follow tick order: mnuChPWD1
    // comes before mnuUsrMst1.
    EXPECT_EQ(Rows(ravi), (QStringList{QStringLiteral("M"), QStringLiteral("mnuMain0"), QStringLiteral("mnuChPWD1"), QStringLiteral("mnuUsrMst1"),
                                       QStringLiteral("mnuUsrRights1")}));
    // The section and module columns of the saved rows carry kMainCaption.
    EXPECT_EQ(GetValue(*Secure(), QStringLiteral("select min(SecCd) || '|' || max(MdlName) from UserRights")).toString(),
              QString::fromLatin1(kMainCaption) + QLatin1Char('|') + QString::fromLatin1(kMainCaption));
    // After a save Show is on again; SavedRightsStayOnShowLockedUntilShow covers the rest of that
    // state.
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
    w->close();
    // Lets the close finish before the login window is opened from the main menu.
    QCoreApplication::processEvents();

    // The password was saved trimmed; the login applies the rows.
    shelltest::Click(*main, "mnuLogIn");
    auto* login = qobject_cast<frmLoginQel2*>(kit::FindOpen(QStringLiteral("frmLoginQel2")));
    ASSERT_NE(login, nullptr);
    login->txtUserName->clear();
    QTest::keyClicks(login->txtUserName, QStringLiteral("ravi"));
    // The password is typed without the blanks and still logs in.
    QTest::keyClicks(login->txtPassword, QStringLiteral("new pw"));
    login->cmdOK->click();
    EXPECT_EQ(Ctx().UserId, ravi);
    QStringList enabled;
    // Only non-separator, rights-controlled items are counted, and sorting removes any dependence
    // on menu order. M and mnuMain0 are stored but are not among the enabled items listed.
    for (const MenuDef& m : MDIQel2::MenuTable())
        if (m.kind != MenuDef::Separator && IsRightsControlledName(QLatin1String(m.name)) && main->MenuItem(QLatin1String(m.name))->isEnabled())
            enabled << QLatin1String(m.name);
    std::sort(enabled.begin(), enabled.end());
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("mnuChPWD1"), QStringLiteral("mnuUsrMst1"), QStringLiteral("mnuUsrRights1")}));
}

TEST_F(RightsTest, EmptyPasswordBoxesKeepThePasswordAndADifferenceBlocksTheSave)
{
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuJV1");
    w->cmdSave->click();
    // Empty password boxes at save time leave pw1 in force.
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("pw1")), ravi);

    w->cmdCancel->click();
    w = ShowFor(QStringLiteral("ravi"));
    QTest::keyClicks(w->Text1, QStringLiteral("a"));
    QTest::keyClicks(w->Text2, QStringLiteral("b"));
    boxes.Clear();
    w->cmdSave->click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Password not Confirmed")});
    // Different entries are refused with a box, Save is switched off and pw1 stays.
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("pw1")), ravi);
}

// After Save the saved rights stay on show, locked: no key or click on the
// tree or the password boxes changes them while Save is off; Show unlocks
// them again.
TEST_F(RightsTest, SavedRightsStayOnShowLockedUntilShow)
{
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuJV1");
    QTest::keyClicks(w->Text1, QStringLiteral("pw9"));
    QTest::keyClicks(w->Text2, QStringLiteral("pw9"));
    boxes.Clear();
    w->cmdSave->click();
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Rights saved.")});
    const QStringList rows = Rows(ravi);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
    EXPECT_TRUE(Checked(w).contains(QStringLiteral("mnuJV1")));
    boxes.Clear();
    // ChangesOnShow is given Combo1 and Combo2 and returns what it found changed; an empty list
    // means nothing did.
    const QStringList found = ChangesOnShow(w, {QStringLiteral("Combo1"), QStringLiteral("Combo2")});
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    // Neither the stored rows nor the saved password pw9 moved.
    EXPECT_EQ(Rows(ravi), rows);
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("pw9")), ravi);

    // Show: the rights as saved, open to change again.
    w->cmdLoadRights->click();
    // Show turns Save, the tree and the password box back on, and Tick's own check proves the node
    // toggles again.
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->TreeView1->isEnabled());
    EXPECT_TRUE(w->Text1->isEnabled());
    Tick(w, "mnuJV1");
    // Cancel: back to choosing, nothing to tick.
    w->cmdCancel->click();
    // After Cancel the tree is disabled again.
    EXPECT_FALSE(w->TreeView1->isEnabled());
}

TEST_F(RightsTest, UnknownUserNameWritesNothing)
{
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuJV1");
    // meena was renamed in another session: her name is no longer found.
    Secure()->Execute(QStringLiteral("update UserMst set UserName = 'meena2' where UserName = 'meena'"));
    Choose(w, QStringLiteral("meena"));
    // The old name is no longer found, so no user id is chosen.
    EXPECT_EQ(w->ChosenUserId(), 0);
    QTest::keyClicks(w->Text1, QStringLiteral("x"));
    QTest::keyClicks(w->Text2, QStringLiteral("x"));
    w->cmdSave->click();
    // No UserRights row exists at all. Neither meena's rights nor the earlier tick for ravi were
    // written, and ravi's password is untouched.
    EXPECT_EQ(GetValue(*Secure(), QStringLiteral("select count(*) from UserRights")).toInt(), 0);
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("pw1")), ravi);
}

TEST_F(RightsTest, FailingInsertKeepsTheOldRightsAndPassword)
{
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuJV1");
    w->cmdSave->click();
    // The first save stores mnuJV1 with its parents M and OthEnt0.
    ASSERT_EQ(Rows(ravi), (QStringList{QStringLiteral("M"), QStringLiteral("OthEnt0"), QStringLiteral("mnuJV1")}));

    w->cmdCancel->click();
    w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuTL2");
    QTest::keyClicks(w->Text1, QStringLiteral("other"));
    QTest::keyClicks(w->Text2, QStringLiteral("other"));
    // The trigger makes every insert into UserRights abort with the text 'disk full'.
    Secure()->Execute(QStringLiteral("create trigger noRights before insert on UserRights begin select raise(abort, 'disk full'); end"));
    boxes.Clear();
    w->cmdSave->click();
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Save Error"));
    // The old three rows and pw1 both remain after the failed save. Neither the removal of the old
    // rows nor the password change stayed without the new rows.
    EXPECT_EQ(Rows(ravi), (QStringList{QStringLiteral("M"), QStringLiteral("OthEnt0"), QStringLiteral("mnuJV1")}));
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("pw1")), ravi);
}

TEST_F(RightsTest, ShowWithoutUserOrSection)
{
    auto* w = kit::Open<UserMngADM>(QStringLiteral("UserMngADM"));
    EXPECT_EQ(w->Combo2->count(), 2);
    // Combo2 has two entries, and the second is empty.
    EXPECT_TRUE(w->Combo2->itemText(1).isEmpty());
    boxes.Clear();
    w->cmdLoadRights->click();
    Choose(w, QStringLiteral("ravi"));
    w->Combo2->setCurrentIndex(1);
    w->cmdLoadRights->click();
    // Show with no user says 'Select User '; with a user but the empty section it says 'Select
    // Section '. Neither builds a tree.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Select User "), QStringLiteral("Select Section ")}));
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
}

// Rights replaced twice: the second set takes new keys, never those of the
// rows the first replacement's set had.
TEST_F(RightsTest, ReplacedRightsTakeKeysNeverGivenBefore)
{
    auto& sys = *Ctx().cnSysDb;
    // Three rights for user 9, written straight through ReplaceRights on the system connection.
    const std::vector<rights::Right> rows{{QStringLiteral("mnuJV1"), QStringLiteral("1")},
                                          {QStringLiteral("mnuTL2"), QStringLiteral("99")},
                                          {QStringLiteral("mnuCashDep1"), QStringLiteral("6")}};
    // Lists user 9's keys in ascending order, separated by spaces.
    auto keys = [&] {
        return GetValue(sys, QStringLiteral("select group_concat(UserRightsId, ' ') from (select UserRightsId from UserRights "
                                            "where UserId = 9 order by UserRightsId)"))
            .toString();
    };
    rights::ReplaceRights(sys, 9, rows, {db::Shown::AsStoredNow(), db::Shown::AsStoredNow()});
    const QStringList first = keys().split(QLatin1Char(' '));
    ASSERT_EQ(first.size(), 3);
    rights::ReplaceRights(sys, 9, rows, {db::Shown::AsStoredNow(), db::Shown::AsStoredNow()});
    const QStringList second = keys().split(QLatin1Char(' '));
    ASSERT_EQ(second.size(), 3);
    // The second set's smallest key exceeds the first set's largest, so keys of removed rows are
    // not handed out again.
    EXPECT_GT(second.front().toLongLong(), first.back().toLongLong());
}

TEST_F(RightsTest, OlderEditorGradesItemsAndReplacesTheRows)
{
    auto& sys = *Ctx().cnSysDb;
    // User 5, short name RK, with one stored right: mnuJV1 graded '6'.
    sys.Execute(QStringLiteral("insert into UserMst (UserId, NewId, UserName, UserSName) values (5, 1, 'Ravi Kumar', 'RK')"));
    sys.Execute(QStringLiteral("insert into UserRights (UserRightsId, NewId, OldId, UserId, FrmNameId, MenuName, Rights) values (7, 1, 1, 5, 1, 'mnuJV1', '6')"));
    auto* w = kit::Open<frmRights>(QStringLiteral("frmRights"));
    ASSERT_NE(w, nullptr);
    // cboRights offers 14 grades.
    EXPECT_EQ(w->cboRights->count(), 14);
    // Users are listed by short name; Show fills in the full name.
    EXPECT_EQ(w->cboUsrName->itemText(0), QStringLiteral("RK"));
    w->cboUsrName->setCurrentIndex(0);
    w->cmdShow_Click();
    EXPECT_EQ(w->lblUsrName->text(), QStringLiteral("Ravi Kumar"));
    QTreeWidgetItem* jv = w->tvOptions->FindKey(QStringLiteral("mnuJV1"));
    ASSERT_NE(jv, nullptr);
    EXPECT_TRUE(w->tvOptions->IsChecked(jv));
    w->tvOptions_NodeClick(jv);
    // Clicking the checked node shows its stored grade '6' as Add+Edit+View, and its kind as Entry
    // Form.
    EXPECT_EQ(w->cboRights->currentText(), QStringLiteral("Add+Edit+View"));
    EXPECT_EQ(w->lblOptType->text(), QStringLiteral("Entry Form"));

    // Checking a node grades it with the level chosen.
    QTreeWidgetItem* tl = w->tvOptions->FindKey(QStringLiteral("mnuTL2"));
    ASSERT_NE(tl, nullptr);
    // The node is checked, then the grade is picked, then the check handler runs; the grade saved
    // for mnuTL2 is '99'.
    w->tvOptions->SetChecked(tl, true);
    w->cboRights->setCurrentIndex(1);   // All rights
    w->tvOptions_NodeCheck(tl);
    // Counts every node in the tree, checked or not.
    const int nodes = [&] { int n = 0; for (QTreeWidgetItemIterator it(w->tvOptions); *it; ++it) ++n; return n; }();
    boxes.Clear();
    w->cmdSave_Click();
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // One row is written per tree node. mnuTL2 gets '99', mnuJV1 keeps '6', and the smallest key
    // is now 1 while the old key 7 is gone.
    EXPECT_EQ(GetValue(sys, QStringLiteral("select count(*) from UserRights where UserId = 5")).toInt(), nodes);
    EXPECT_EQ(GetValue(sys, QStringLiteral("select Rights from UserRights where MenuName = 'mnuTL2'")).toString(), QStringLiteral("99"));
    EXPECT_EQ(GetValue(sys, QStringLiteral("select Rights from UserRights where MenuName = 'mnuJV1'")).toString(), QStringLiteral("6"));
    EXPECT_EQ(GetValue(sys, QStringLiteral("select min(UserRightsId) from UserRights")).toInt(), 1);
    // The save clears the tree.
    EXPECT_EQ(w->tvOptions->topLevelItemCount(), 0);

    // A failing write keeps the rows as they were; an unknown short name is refused.
    sys.Execute(QStringLiteral("create trigger noRights before insert on UserRights begin select raise(abort, 'disk full'); end"));
    w->cboUsrName->setCurrentIndex(0);
    w->cmdShow_Click();
    boxes.Clear();
    w->cmdSave_Click();
    // Exactly one Save Error box appears, and the row count stays as before.
    EXPECT_EQ(boxes.Titles(), QStringList{QStringLiteral("Save Error")});
    EXPECT_EQ(GetValue(sys, QStringLiteral("select count(*) from UserRights where UserId = 5")).toInt(), nodes);
    w->cmdCancel_Click();
    w->cboUsrName->setEditText(QStringLiteral("ZZ"));
    boxes.Clear();
    w->cmdShow_Click();
    // A typed short name that matches no user gives 'No Found' and no tree.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No Found")});
    EXPECT_EQ(w->tvOptions->topLevelItemCount(), 0);
}

} // namespace

// Every route into a window asks for a right to a menu item that opens it:
// the item and the rights-controlled submenus above it.
TEST_F(RightsTest, EveryRouteAsksForTheRightOfAMenuItemThatOpensTheWindow)
{
    using kit::Access;
    using kit::Route;
    struct Case {
        QStringList granted;
        const char* window;
        // The route the window is reached by; access is what CheckAccess must answer for that
        // window and route.
        Route route;
        Access access;
    };
    const QStringList ledgerBelow{QStringLiteral("mnuLedg2")};
    // rptLedger needs mnuActLedg1, or mnuLedg2 together with its submenu mnuActRpts1. frmJVWP by
    // name is refused with only the ledger right, but opens view-only through a look-up and fully
    // with mnuJV1. A toolbar key grants its window like a menu item.
    const std::vector<Case> cases = {
        {{QStringLiteral("mnuActLedg1")}, "rptLedger", Route::ByName, Access::Full},
        {ledgerBelow, "rptLedger", Route::ByName, Access::Refused},   // its submenu is not granted
        {{QStringLiteral("mnuLedg2"), QStringLiteral("mnuActRpts1")}, "rptLedger", Route::ByName, Access::Full},
        {{QStringLiteral("mnuActLedg1")}, "frmJVWP", Route::ByName, Access::Refused},
        {{QStringLiteral("mnuActLedg1")}, "frmJVWP", Route::LookUp, Access::ViewOnly},
        {{QStringLiteral("mnuJV1")}, "frmJVWP", Route::LookUp, Access::Full},
        {{QStringLiteral("Toolbar1")}, "frmPayVchrWP", Route::ByName, Access::Full},
        {{}, "frmAbout", Route::ByName, Access::Full},     // outside the rights
        {{}, "frmTotBal", Route::ByName, Access::Full},    // no menu item: reached from the checked dialog
    };
    for (const Case& c : cases) {
        LogInClerk(c.granted);
        boxes.Clear();
        EXPECT_EQ(kit::CheckAccess(QLatin1String(c.window), c.route), c.access) << c.window << " " << c.granted.join(',').toStdString();
        // Exactly one box appears when access is refused, and none otherwise.
        EXPECT_EQ(boxes.Shown().size(), c.access == Access::Refused ? 1u : 0u) << c.window;
    }
    // A refused window is neither opened by name nor shown modally.
    LogInClerk({QStringLiteral("mnuActStk1")});
    boxes.Clear();
    EXPECT_EQ(kit::OpenWindow(QStringLiteral("frmActMst")), nullptr);
    EXPECT_FALSE(kit::OpenModal(QStringLiteral("RptOpBal")));
    // Each refusal names the window's caption, one box per attempt.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("You have no right to \"Account Master\". Please ask the super user to grant it."),
                                          QStringLiteral("You have no right to \"Opening Balance Register\". Please ask the super user to grant it.")}));
    // Nobody logged in: nothing a right guards opens.
    Ctx().UserId = 0;
    Ctx().bLoggedIn = false;
    boxes.Clear();
    // With no one logged in, even a look-up is refused, with its own message.
    EXPECT_EQ(kit::CheckAccess(QStringLiteral("rptLedger"), Route::LookUp), Access::Refused);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No user has been log on currently.")});
}

// Rights another user revoked while an editor showed them: the save says the
// user's rights changed since they were shown (no record was deleted) and
// writes nothing; the user and his rights stay as the other user left them.
TEST_F(RightsTest, RightsRevokedMeanwhileAreToldAsChangedAndNothingIsSaved)
{
    // Both editors are expected to give this same text.
    const QString words = QStringLiteral("This list of rights has been changed since it was shown (in another window or by another user). "
                                         "Nothing was saved: please open it again.");
    auto& sys = *Ctx().cnSysDb;
    // Gives 'count|names' for a user's rows, or '0|' when there are none.
    auto rows = [&](db::Connection& cn, long long userId) {
        return GetValue(cn, QStringLiteral("select count(*) || '|' || coalesce(group_concat(MenuName), '') from UserRights where UserId = ?"),
                        {userId})
            .toString();
    };
    {
        SCOPED_TRACE("rights editor");
        // A stored right for ravi in the RightsKey() section, so the editor shows mnuChPWD1
        // checked.
        Secure()->Execute(QStringLiteral("insert into UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                         "values (500, 1, ?, ?, ?, 'mnuChPWD1', '1')"),
                          {ravi, RightsKey(), RightsKey()});
        UserMngADM* w = ShowFor(QStringLiteral("ravi"));
        ASSERT_TRUE(Checked(w).contains(QStringLiteral("mnuChPWD1")));
        // A second connection removes ravi's rows after they were shown.
        db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure)->Execute(QStringLiteral("delete from UserRights where UserId = ?"), {ravi});
        Tick(w, "mnuUsrMst1");
        QTest::keyClicks(w->Text1, QStringLiteral("pw1"));
        QTest::keyClicks(w->Text2, QStringLiteral("pw1"));
        boxes.Clear();
        w->cmdSave->click();
        // A tick and a password follow, yet the save only reports the change, and ravi still has
        // no rows.
        EXPECT_EQ(boxes.Texts(), QStringList{words});
        EXPECT_EQ(rows(*Secure(), ravi), QStringLiteral("0|"));
        w->close();
        QCoreApplication::processEvents();
    }
    {
        SCOPED_TRACE("older editor");
        sys.Execute(QStringLiteral("insert into UserMst (UserId, NewId, UserName, UserSName) values (5, 1, 'Ravi Kumar', 'RK')"));
        sys.Execute(QStringLiteral("insert into UserRights (UserRightsId, NewId, OldId, UserId, FrmNameId, MenuName, Rights) "
                                   "values (7, 1, 1, 5, 1, 'mnuJV1', '6')"));
        auto* e = kit::Open<frmRights>(QStringLiteral("frmRights"));
        ASSERT_NE(e, nullptr);
        e->cboUsrName->setCurrentIndex(e->cboUsrName->findText(QStringLiteral("RK")));
        e->cmdShow_Click();
        ASSERT_NE(e->tvOptions->FindKey(QStringLiteral("mnuJV1")), nullptr);
        // As above, user 5's row is removed through a separate System connection after Show.
        db::OpenDatabase(Ctx().strSysDb, db::DbKind::System)->Execute(QStringLiteral("delete from UserRights where UserId = 5"));
        boxes.Clear();
        e->cmdSave_Click();
        EXPECT_EQ(boxes.Texts(), QStringList{words});
        EXPECT_EQ(rows(sys, 5), QStringLiteral("0|"));
    }
}

// A backup in another instance holds the system database and then takes the
// users file, as every writer takes them. A user added and rights saved
// meanwhile wait for it and land; neither is refused.
TEST_F(RightsTest, UsersAndRightsSavedWhileABackupHoldsItsLocksWaitAndLand)
{
    // The databases each backup takes, in the order it takes them.
    const QStringList order{Ctx().strMstDb, Ctx().strSysDb, Ctx().strSecureDb};
    {
        BackupHolding backup(order, 2);
        users::UserEntry e;
        e.UserName = QStringLiteral("kiran");
        e.Password = QStringLiteral("pw3");
        // SaveUser is also given the system connection here; a positive id means the user landed
        // while the backup held its locks.
        EXPECT_GT(users::SaveUser(*Secure(), 1, e, Ctx().cnSysDb.get()).UserId, 0);
        EXPECT_EQ(backup.Finish(), QString());
    }
    UserMngADM* w = ShowFor(QStringLiteral("ravi"));
    Tick(w, "mnuUsrMst1");
    // A second backup, held while the rights save runs.
    BackupHolding backup(order, 2);
    boxes.Clear();
    w->cmdSave->click();
    EXPECT_EQ(backup.Finish(), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Rights saved.")});
    // The rights save landed as well.
    EXPECT_TRUE(Rows(ravi).contains(QStringLiteral("mnuUsrMst1")));
}
