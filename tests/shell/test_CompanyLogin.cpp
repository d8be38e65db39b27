#include "support/Fixture.h"
#include "ShellSupport.h"
#include "support/Modal.h"

#include "common/LibFun01.h"
#include "shell/CompanyOpen.h"
#include "shell/KVChkRgt.h"
#include "shell/Passwords.h"
#include "shell/frmLoginQel2.h"
#include "shell/frmSelAccQel2.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include "platform/ui/Kit.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QStyleOptionButton>
#include <QTreeWidget>

using namespace shelltest;

namespace {

class ShellSessionTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        for (const char* n : {"frmRecVchrWP", "frmPayVchrWP", "rptTotBal", "frmSales165", "frmActMst"}) RegisterStandIn(QLatin1String(n));
        main = MakeMain();
    }
    void TearDown() override
    {
        // The main window and its child windows go first, while the company fixture is still in
        // place.
        main.reset();
        CompanyTest::TearDown();
    }

    // Adds company 3 ("Beta Traders") with year 7, 1 April 2024 - 31 March 2025.
    void AddBetaCompany(const QVariant& res1 = QStringLiteral("1"))
    {
        auto& sys = *Ctx().cnSysDb;
        // A null res1 is written as a database NULL and anything else as its text. The option test
        // below uses this to store NULL, "", "12" and "0123".
        sys.Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName, NewRes1, NewAdd1, NewCity, ExRegNo) VALUES (3, 'Beta Traders', ?, "
                                   "'12 Mill Road', 'Pune', 'EX-9')"),
                    {res1.isNull() ? db::Value(nullptr) : db::Value(res1.toString())});
        // The year names its own year file, Beta7.sdb, which the choice resolves in the program
        // folder.
        sys.Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (7, 3, '2024-04-01', '2025-03-31', 'Beta7.sdb')"));
    }

    frmSelAccQel2* OpenSelection()
    {
        // Click asserts that the item is enabled. The result is null, after a failed expectation,
        // when no selection window opened.
        Click(*main, "mnuSelComp");
        auto* w = qobject_cast<frmSelAccQel2*>(kit::FindOpen(QStringLiteral("frmSelAccQel2")));
        EXPECT_NE(w, nullptr);
        return w;
    }

    void ChooseYear(frmSelAccQel2* w, const QString& key)
    {
        QTreeWidgetItem* n = w->FindKey(key);
        // An ASSERT inside this void helper ends only the helper; the calling test goes on.
        ASSERT_NE(n, nullptr) << key.toStdString();
        w->TvwNewOld->setCurrentItem(n);
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }

    frmLoginQel2* LoginWindow() { return qobject_cast<frmLoginQel2*>(kit::FindOpen(QStringLiteral("frmLoginQel2"))); }

    void TypeLogin(const QString& user, const QString& password)
    {
        frmLoginQel2* l = LoginWindow();
        // An open login window is reused, for example the one a company choice opens. The menu
        // item is clicked only when none is open.
        if (!l) {
            Click(*main, "mnuLogIn");
            l = LoginWindow();
        }
        ASSERT_NE(l, nullptr);
        // Both boxes are cleared first because keyClicks appends to whatever text is already
        // there.
        l->txtUserName->clear();
        QTest::keyClicks(l->txtUserName, user);
        l->txtPassword->clear();
        QTest::keyClicks(l->txtPassword, password);
        QTest::mouseClick(l->cmdOK, Qt::LeftButton);
    }

    void AddUser(int id, const QString& name, const QString& password, int newId = 1)
    {
        auto sec = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
        // Only the hash of the password is stored, so the login must hash what is typed to match.
        // The company defaults to 1.
        sec->Execute(QStringLiteral("INSERT INTO UserMst (UserId, NewId, UserName, UserPass, UserWinName) VALUES (?, ?, ?, ?, '')"),
                     {id, newId, name, HashPassword(password)});
    }
    void AddRight(int userId, const QString& menu, const QString& secCd = QString::fromLatin1(kMainCaption), const QString& rights = QStringLiteral("1"))
    {
        auto sec = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
        // Each row takes the next id after the current maximum. SecCd is written to both SecCd and
        // MdlName, and rights default to "1" under kMainCaption.
        const long long id = GetNextId(*sec, QStringLiteral("select max(UserRightsId) from UserRights"));
        sec->Execute(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                     {id, userId, secCd, secCd, menu, rights});
    }

    // The rights-controlled items that are enabled now.
    QStringList EnabledRightsItems()
    {
        QStringList out;
        for (const MenuDef& s : MDIQel2::MenuTable()) {
            // Separators and items outside rights control are skipped, so items that stay enabled
            // for everyone never appear. The list follows the order of the menu table.
            if (s.kind == MenuDef::Separator || !IsRightsControlledName(QLatin1String(s.name))) continue;
            if (main->MenuItem(QLatin1String(s.name))->isEnabled()) out << QLatin1String(s.name);
        }
        // The toolbar counts as one more item, reported as "Toolbar1" when enabled.
        if (main->Toolbar()->isEnabled()) out << QStringLiteral("Toolbar1");
        return out;
    }

    std::unique_ptr<MDIQel2> main;
};

} // namespace

TEST_F(ShellSessionTest, CompanyChoiceSetsEveryMemberAndHandsOverToLogin)
{
    AddBetaCompany();
    // All rights are granted first, so the empty list checked later shows that the choice itself
    // locked the menus.
    GrantAllRights(main.get());   // su of company 1 is logged in
    frmSelAccQel2* w = OpenSelection();
    ASSERT_TRUE(w);
    ChooseYear(w, QStringLiteral("O7"));
    const WorkContext& c = Ctx();
    const QString f = c.ProgramFolder;
    EXPECT_EQ(c.NewId, 3);
    EXPECT_EQ(c.OldId, 7);
    EXPECT_EQ(c.OldFrDt, QDate(2024, 4, 1));
    EXPECT_EQ(c.OldToDt, QDate(2025, 3, 31));
    // The standard filter is rebuilt from the chosen company and year ids.
    EXPECT_EQ(c.strStdWhere, QStringLiteral("NewId = 3 And OldId = 7 And SttsId = '1'"));
    // The masters, company settings, secure and format files are named by a letter plus the
    // company id. The year file comes from the year row's DbName.
    EXPECT_EQ(c.strMstDb, f + QStringLiteral("/M3.sdb"));
    EXPECT_EQ(c.strCompSetDb, f + QStringLiteral("/X3.sdb"));
    EXPECT_EQ(c.strSecureDb, f + QStringLiteral("/S3.sdb"));
    EXPECT_EQ(c.strFrmtDb, f + QStringLiteral("/F3.sdb"));
    EXPECT_EQ(c.strTrnDb, f + QStringLiteral("/Beta7.sdb"));
    EXPECT_EQ(c.strCompName, QStringLiteral("Beta Traders"));
    EXPECT_EQ(c.strCompAdd1, QStringLiteral("12 Mill Road"));
    EXPECT_EQ(c.strCompCity, QStringLiteral("Pune"));
    EXPECT_EQ(c.strExRegNo, QStringLiteral("EX-9"));
    EXPECT_EQ(c.strCompAdd2, QString());
    ASSERT_TRUE(c.cnMst && c.cnTrn && c.cnTrn2 && c.cnCompSet && c.cnDataWork);
    // Both masters members share one connection, while the two year connections are distinct.
    EXPECT_EQ(c.cnMst, c.cnMst2);
    EXPECT_NE(c.cnTrn, c.cnTrn2);
    EXPECT_EQ(main->PanelText(1), QStringLiteral("Beta Traders (3)"));
    EXPECT_EQ(main->PanelText(2), QStringLiteral("01-Apr-2024 - 31-Mar-2025"));
    // The stored option "1" is padded with zeros to three characters.
    EXPECT_EQ(GetValue(*c.cnSysDb, QStringLiteral("Select NewRes1 from NewMst where NewId = 3")).toString(), QStringLiteral("100"));
    // The fixed excise accounts of the new company's masters.
    db::Recordset rs = c.cnMst2->Query(QStringLiteral("Select ActId, ActName, ActType, ActGrpId, ActUsrCode1, NewId, OldId from ActMst "
                                                      "where ActId in (11, 12, 24) order by ActId"));
    // Expected in ActId order 11, 12, 24, all in group 8 and stamped with the new company and
    // year.
    const char* names[][3] = {{"PLA - Basic Excise Duty", "LIAB", "PLAEX"}, {"PLA - Education Cess", "LIAB", "PLAED"},
                              {"Interest on Excise", "EXPN", "INT"}};
    for (auto& n : names) {
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs["ActName"].toString(), QLatin1String(n[0]));
        EXPECT_EQ(rs["ActType"].toString(), QLatin1String(n[1]));
        EXPECT_EQ(rs["ActUsrCode1"].toString(), QLatin1String(n[2]));
        EXPECT_EQ(rs["ActGrpId"].toInt(), 8);
        EXPECT_EQ(rs["NewId"].toInt(), 3);
        EXPECT_EQ(rs["OldId"].toInt(), 7);
    }
    // No other fixed account is added.
    EXPECT_FALSE(rs.next());
    // The selection closed and the login window opened; the user of the
    // previous company is logged out of the menus meanwhile.
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
    EXPECT_NE(LoginWindow(), nullptr);
    // UserId 0 with no login means nobody is logged in. The super user of company 1 was logged out
    // by the choice.
    EXPECT_EQ(c.UserId, 0);
    EXPECT_FALSE(c.bLoggedIn);
    EXPECT_TRUE(EnabledRightsItems().isEmpty());
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User: Not log in"));
    EXPECT_TRUE(boxes.Shown().empty());

    // Closing the login window leaves the menus locked.
    QTest::mouseClick(LoginWindow()->cmdCancel, Qt::LeftButton);
    // Cancel closes the login window without logging anyone in.
    EXPECT_EQ(LoginWindow(), nullptr);
    EXPECT_TRUE(EnabledRightsItems().isEmpty());
    EXPECT_EQ(c.UserId, 0);
}

TEST_F(ShellSessionTest, OptionStringIsPaddedToThreeCharacters)
{
    // NULL and "" become "000". "12" is padded on the right to "120". "0123" is already longer
    // than three characters and stays as it is.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), QStringLiteral("000")}, {QStringLiteral(""), QStringLiteral("000")}, {QStringLiteral("12"), QStringLiteral("120")},
        {QStringLiteral("0123"), QStringLiteral("0123")}};
    for (const auto& [value, expected] : cases) {
        // The rows are removed on each pass so AddBetaCompany can insert them again.
        Ctx().cnSysDb->Execute(QStringLiteral("Delete from NewMst where NewId = 3"));
        Ctx().cnSysDb->Execute(QStringLiteral("Delete from OldMst where OldId = 7"));
        AddBetaCompany(value);
        // The year is opened directly, without the selection window.
        ASSERT_TRUE(OpenCompanyYear(3, 7));
        EXPECT_EQ(GetValue(*Ctx().cnSysDb, QStringLiteral("Select NewRes1 from NewMst where NewId = 3")).toString(), expected);
    }
}

TEST_F(ShellSessionTest, FixedAccountsElevenAndTwelveAreRestampedTwentyFourOnlyAdded)
{
    auto& m = *Ctx().cnMst2;
    // Account 11 is left stamped for another company and year, account 24 belongs to the company,
    // and account 12 is missing.
    m.Execute(QStringLiteral("Delete from ActMst where ActId in (11, 12, 24)"));
    m.Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, NewId, OldId) VALUES (11, 'Old eleven', 5, 9)"));
    m.Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, NewId, OldId) VALUES (24, 'Own twenty-four', 1, 9)"));
    EnsureExciseAccounts();
    EnsureExciseAccounts();   // twice changes nothing more
    auto row = [&](int id) { return m.Query(QStringLiteral("Select * from ActMst where ActId = ?"), {id}); };
    db::Recordset r11 = row(11);
    ASSERT_FALSE(r11.eof());
    EXPECT_EQ(r11["ActName"].toString(), QStringLiteral("Old eleven"));
    // Account 11 keeps its name but is restamped to company 1, year 1.
    EXPECT_EQ(r11["NewId"].toInt(), 1);
    EXPECT_EQ(r11["OldId"].toInt(), 1);
    db::Recordset r12 = row(12);
    ASSERT_FALSE(r12.eof());
    // The missing account 12 is created under its fixed name.
    EXPECT_EQ(r12["ActName"].toString(), QStringLiteral("PLA - Education Cess"));
    db::Recordset r24 = row(24);
    ASSERT_FALSE(r24.eof());
    // Account 24 already existed, so neither its name nor its year is touched.
    EXPECT_EQ(r24["ActName"].toString(), QStringLiteral("Own twenty-four"));
    EXPECT_EQ(r24["OldId"].toInt(), 9);
    // The second call added no duplicates.
    EXPECT_EQ(GetValue(m, QStringLiteral("Select count(*) from ActMst where ActId in (11, 12, 24)")).toInt(), 3);
}

TEST_F(ShellSessionTest, OkWithoutAYearAsksForOneAndChangesNothing)
{
    AddBetaCompany();
    frmSelAccQel2* w = OpenSelection();
    ASSERT_TRUE(w);
    // The first box comes from OK with no node chosen, the second from OK on a company node.
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);   // nothing chosen
    ChooseYear(w, QStringLiteral("N3"));            // a company, not a year
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const ShownBox& b : boxes.Shown()) {
        EXPECT_EQ(b.text, QStringLiteral("Please select year."));
        EXPECT_EQ(b.title, QStringLiteral("Validation Message"));
        EXPECT_EQ(b.icon(), vb::Information);
    }
    // The company stays unchanged and the selection stays open for another choice.
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
}

TEST_F(ShellSessionTest, UnreadableCompanyRowLeavesTheOpenCompanyAndUserAsTheyWere)
{
    AddBetaCompany();
    GrantAllRights(main.get());
    const QString mst = Ctx().strMstDb;
    const db::ConnPtr cn = Ctx().cnMst;
    frmSelAccQel2* w = OpenSelection();
    ASSERT_TRUE(w);
    QTreeWidgetItem* year = w->FindKey(QStringLiteral("O7"));
    ASSERT_TRUE(year);
    w->TvwNewOld->setCurrentItem(year);
    // The chosen company's row disappears after its year node was selected but before OK is
    // clicked.
    Ctx().cnSysDb->Execute(QStringLiteral("Delete from NewMst where NewId = 3"));   // gone meanwhile
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Some critical error occured while opening the company."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Critical message"));
    // The open company, its files, its connection and the logged-in super user (UserId -1) are all
    // kept.
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_EQ(Ctx().OldId, 1);
    EXPECT_EQ(Ctx().strMstDb, mst);
    EXPECT_EQ(Ctx().cnMst, cn);
    EXPECT_EQ(Ctx().UserId, -1);
    EXPECT_EQ(LoginWindow(), nullptr);
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
}

TEST_F(ShellSessionTest, TreeIsRebuiltWithoutDuplicatesAndListsSameNamedCompanies)
{
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName) VALUES (4, 'My Company')"));
    frmSelAccQel2* w = OpenSelection();
    ASSERT_TRUE(w);
    // Building twice leaves exactly the two companies. The trailing id in parentheses tells the
    // two same-named companies apart.
    w->BuildTree();
    w->BuildTree();
    ASSERT_EQ(w->TvwNewOld->topLevelItemCount(), 2);
    EXPECT_EQ(w->TvwNewOld->topLevelItem(0)->text(0), QStringLiteral("My Company (1)"));
    EXPECT_EQ(w->TvwNewOld->topLevelItem(1)->text(0), QStringLiteral("My Company (4)"));
    ASSERT_EQ(w->TvwNewOld->topLevelItem(0)->childCount(), 1);
    const QDate from = Ctx().OldFrDt;
    // The expected end is the start plus one year less a day; for example, 1 April 2024 gives 31
    // March 2025.
    EXPECT_EQ(w->TvwNewOld->topLevelItem(0)->child(0)->text(0),
              QStringLiteral("From   ") + from.toString(QStringLiteral("dd/MMM/yyyy")) + QStringLiteral("  To  ")
                  + from.addYears(1).addDays(-1).toString(QStringLiteral("dd/MMM/yyyy")));
}

TEST_F(ShellSessionTest, SuperUserLogsInWithBlanksAroundNameAndPassword)
{
    // Blanks around the name and password are ignored when checking, but the welcome box and the
    // panel show the name as typed.
    TypeLogin(QStringLiteral(" su "), QStringLiteral(" ") + QString::fromLatin1(kSuPassword) + QStringLiteral(" "));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Welcome  su "));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Login success."));
    // The super user's id is -1.
    EXPECT_EQ(Ctx().UserId, -1);
    EXPECT_TRUE(Ctx().bLoggedIn);
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User:  su "));
    EXPECT_EQ(LoginWindow(), nullptr);
    for (const char* n : {"mnuRctVoc1", "mnuTL2", "mnuActMst1", "mnuActRpts1"}) EXPECT_TRUE(main->MenuItem(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(main->Toolbar()->isEnabled());
}

TEST_F(ShellSessionTest, WrongPasswordIsRefusedAndLocksTheMenus)
{
    // Rights are granted first so that each refusal can be seen to lock the menus again.
    GrantAllRights(main.get());
    AddUser(1, QStringLiteral("ravi"), QStringLiteral("pw1"));
    // The upper-case password fails, so passwords are compared case-sensitively. "ravi " fails
    // although " su " was accepted, so only the super user's name is trimmed.
    const std::pair<QString, QString> attempts[] = {
        {QStringLiteral("su"), QStringLiteral("wrong")},
        {QStringLiteral("su"), QString::fromLatin1(kSuPassword).toUpper()},
        {QStringLiteral("ravi"), QStringLiteral("pw2")},
        {QStringLiteral("ravi "), QStringLiteral("pw1")},   // the name must be exactly as stored
        {QStringLiteral("nobody"), QStringLiteral("pw1")},
    };
    for (const auto& [user, pw] : attempts) {
        // Each attempt's boxes are counted on their own.
        boxes.Clear();
        TypeLogin(user, pw);
        ASSERT_EQ(boxes.Shown().size(), 1u) << user.toStdString();
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("User name or Password is not correct..!"));
        EXPECT_EQ(boxes.Last()->title, QStringLiteral("Login message"));
        EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
        EXPECT_EQ(Ctx().UserId, 0);
        EXPECT_FALSE(Ctx().bLoggedIn);
        EXPECT_TRUE(EnabledRightsItems().isEmpty());
        ASSERT_NE(LoginWindow(), nullptr);   // stays for another try
        // A refused login empties the password box.
        EXPECT_TRUE(LoginWindow()->txtPassword->text().isEmpty());
    }
}

TEST_F(ShellSessionTest, CompanyWithoutUsersSaysSoAndRefuses)
{
    TypeLogin(QStringLiteral("ravi"), QStringLiteral("pw1"));
    // With no user rows, the notice that no user exists comes first, then the usual refusal.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Not even a single user been defined yet now.!"));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Login Message"));
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("User name or Password is not correct..!"));
}

TEST_F(ShellSessionTest, UserGetsExactlyTheItemsOfHisRightsRows)
{
    AddUser(1, QStringLiteral("ravi"), QStringLiteral("pw 1"));
    AddRight(1, QStringLiteral("mnuRctVoc1"));
    AddRight(1, QStringLiteral("mnuActRpts1"));
    AddRight(1, QStringLiteral("mnuTL2"));
    // These three rows have no effect: one has another rights key, one names a bar menu, and one
    // belongs to another user.
    AddRight(1, QStringLiteral("mnuPayVoc1"), QStringLiteral("Another caption"));   // another rights key: no effect
    AddRight(1, QStringLiteral("mnuMain0"));                                        // a bar menu: no effect
    AddRight(2, QStringLiteral("mnuActMst1"));                                      // another user
    TypeLogin(QStringLiteral("ravi"), QStringLiteral("pw 1"));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Welcome ravi"));
    EXPECT_EQ(Ctx().UserId, 1);
    // The expected order is the menu table order, not the order the rows were added.
    EXPECT_EQ(EnabledRightsItems(), (QStringList{QStringLiteral("mnuRctVoc1"), QStringLiteral("mnuActRpts1"), QStringLiteral("mnuTL2")}));
    for (const char* n : {"mnuPayVoc1", "mnuActMst1", "mnuLedg2"}) {
        QAction* a = main->MenuItem(QLatin1String(n));
        // Items that were not granted stay visible but disabled.
        EXPECT_TRUE(a->isVisible()) << n;
        EXPECT_FALSE(a->isEnabled()) << n;
    }
    // No rights row grants the toolbar here.
    EXPECT_FALSE(main->Toolbar()->isEnabled());
    // Log-in, log-out, company selection, exit, window and about stay enabled for every user.
    for (const char* n : {"mnuLogIn", "mnuLogOut", "mnuSelComp", "mnuExit", "mnuWind", "mnuAbout"})
        EXPECT_TRUE(main->MenuItem(QLatin1String(n))->isEnabled()) << n;
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User: ravi"));

    // Ctrl+T opens the trial balance now that the item is enabled.
    main->activateWindow();
    // The shortcut reaches the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_NE(kit::FindOpen(QStringLiteral("rptTotBal")), nullptr);
}

TEST_F(ShellSessionTest, UserWithoutRightsRowsSeesTheStartState)
{
    AddUser(1, QStringLiteral("ravi"), QStringLiteral("pw1"));
    // The only row is under another rights key, so the user gets nothing enabled.
    AddRight(1, QStringLiteral("mnuRctVoc1"), QStringLiteral("Another caption"));
    TypeLogin(QStringLiteral("ravi"), QStringLiteral("pw1"));
    EXPECT_EQ(Ctx().UserId, 1);
    EXPECT_TRUE(EnabledRightsItems().isEmpty());
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User: ravi"));
    // Ctrl+T does nothing while the trial balance is not granted.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("rptTotBal")), nullptr);
}

TEST_F(ShellSessionTest, LogOutIsRefusedWhileAnotherWindowIsOpen)
{
    TypeLogin(QStringLiteral("su"), QString::fromLatin1(kSuPassword));
    // The About window and a receipt window are opened so that log-out finds windows open.
    Click(*main, "mnuAbt");
    Click(*main, "mnuRctVoc1");
    boxes.Clear();
    // Yes answers the confirmation, so the refusal that follows comes from the open windows and
    // not from the user.
    boxes.Answer(vb::Yes);
    Click(*main, "mnuLogOut");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Are you sure you want to log out?"));
    EXPECT_EQ(boxes.Shown()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Confirmation message."));
    const QChar cr(13);
    // The open windows' titles come first, each followed by a CR (char 13). A blank line then
    // separates them from the notice.
    EXPECT_EQ(boxes.Shown()[1].text,
              QStringLiteral("About") + cr + kit::FindOpen(QStringLiteral("frmRecVchrWP"))->windowTitle() + cr + cr
                  + QStringLiteral("Kelvaro Detector has detected that the Entry Window(s) or Report(s) listed ") + cr
                  + QStringLiteral("above is/are opened. Please close all these opened Window(s)/Report(s) then select ") + cr
                  + QStringLiteral("the year you want to work."));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Some forms are opened."));
    // The super user stays logged in, the company stays open and the menus stay enabled.
    EXPECT_EQ(Ctx().UserId, -1);
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User: su"));
    EXPECT_TRUE(main->MenuItem(QStringLiteral("mnuActMst1"))->isEnabled());
}

TEST_F(ShellSessionTest, LogOutForgetsUserCompanyAndYear)
{
    boxes.Answer(vb::OK);
    // UserId 0 means nobody is logged in, so log-out only reports it.
    Ctx().UserId = 0;
    Click(*main, "mnuLogOut");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Nobody is logged in"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);

    TypeLogin(QStringLiteral("su"), QString::fromLatin1(kSuPassword));
    main->SetPanel(1, QStringLiteral("My Company (1)"));
    boxes.Clear();
    // With No, log-out changes nothing and su stays (UserId -1).
    boxes.Answer(vb::No);
    Click(*main, "mnuLogOut");
    EXPECT_EQ(Ctx().UserId, -1);

    boxes.Answer(vb::Yes);
    Click(*main, "mnuLogOut");
    EXPECT_EQ(Ctx().UserId, 0);
    EXPECT_FALSE(Ctx().bLoggedIn);
    // Log-out zeroes the company and year, but the standard filter keeps company 1's text.
    EXPECT_EQ(Ctx().NewId, 0);
    EXPECT_EQ(Ctx().OldId, 0);
    EXPECT_EQ(Ctx().strStdWhere, QStringLiteral("NewId = 1 And OldId = 1 And SttsId = '1'"));
    EXPECT_EQ(main->PanelText(1), QString());
    EXPECT_EQ(main->PanelText(2), QString());
    // This panel text ends with a period, unlike the text set by a company choice.
    EXPECT_EQ(main->PanelText(3), QStringLiteral("User: Not log in."));
    EXPECT_TRUE(EnabledRightsItems().isEmpty());
    // Selecting a company stays possible after log-out.
    EXPECT_TRUE(main->MenuItem(QStringLiteral("mnuSelComp"))->isEnabled());
}

TEST_F(ShellSessionTest, RightsRowWithZeroHidesTheItem)
{
    AddUser(1, QStringLiteral("ravi"), QStringLiteral("pw1"));
    AddRight(1, QStringLiteral("mnuRctVoc1"));
    // Rights "0" hides the item as well as disabling it.
    AddRight(1, QStringLiteral("mnuPayVoc1"), QString::fromLatin1(kMainCaption), QStringLiteral("0"));
    TypeLogin(QStringLiteral("ravi"), QStringLiteral("pw1"));
    QAction* pay = main->MenuItem(QStringLiteral("mnuPayVoc1"));
    EXPECT_FALSE(pay->isVisible());
    EXPECT_FALSE(pay->isEnabled());
    EXPECT_TRUE(main->MenuItem(QStringLiteral("mnuRctVoc1"))->isEnabled());
    // The next log-out shows every item again, disabled.
    boxes.Answer(vb::Yes);
    Click(*main, "mnuLogOut");
    // Log-out makes the hidden item visible again, still disabled.
    EXPECT_TRUE(pay->isVisible());
    EXPECT_FALSE(pay->isEnabled());
}

TEST_F(ShellSessionTest, LogInOpensTheChoiceWithoutACompanyAndNothingWithoutAnyCompany)
{
    // NewId 0 means no company is open, so log-in opens the company selection instead of the login
    // window.
    Ctx().NewId = 0;
    Click(*main, "mnuLogIn");
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
    EXPECT_EQ(LoginWindow(), nullptr);
    main->Area()->closeAllSubWindows();

    // With no company rows at all, neither log-in nor company selection opens anything, and no box
    // is shown.
    Ctx().cnSysDb->Execute(QStringLiteral("Delete from NewMst"));
    Click(*main, "mnuLogIn");
    Click(*main, "mnuSelComp");
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ShellSessionTest, MenusHandOverValuesToTheReportWindows)
{
    for (const char* n : {"RptSchedule", "RptTaxWIP", "RptDailyStock", "RptPrdMst"}) RegisterStandIn(QLatin1String(n));
    GrantAllRights(main.get());
    Click(*main, "mnuOLSC2");
    QWidget* sch = kit::FindOpen(QStringLiteral("RptSchedule"));
    ASSERT_TRUE(sch);
    // Creditors use group 5 and debtors group 4. Both items drive the same RptSchedule window,
    // whose group and caption change with each click.
    EXPECT_EQ(sch->property("lngActGrpId").toInt(), 5);
    EXPECT_EQ(sch->windowTitle(), QStringLiteral("Outstanding List - Sundry Crditors."));
    Click(*main, "mnuOLSD2");
    EXPECT_EQ(sch->property("lngActGrpId").toInt(), 4);
    EXPECT_EQ(sch->windowTitle(), QStringLiteral("Outstanding List - Sundry Debitors"));

    // Each item selects its own register: product-wise with the products option.
    const std::tuple<const char*, int, const char*, bool> tax[] = {
        {"mnuTaxRegSalPrd2", 1, "Tax Register - Sales Product Wise", true},
        {"mnuTaxRegSalBill2", 3, "Tax Register - Sales Bill Wise", false},
        {"mnuTaxRegPurPrd2", 2, "Tax Register - Purchase Product Wise", true},
        {"mnuTaxRegPurBill2", 4, "Tax Register - Purchase Bill Wise", false},
    };
    for (const auto& [item, mode, caption, products] : tax) {
        Click(*main, item);
        // Product-wise registers use modes 1 and 2 and bill-wise registers 3 and 4. Only the
        // product-wise ones show Frame2, the products option.
        EXPECT_EQ(Ctx().intTaxRegMode, mode) << item;
        QWidget* reg = kit::FindOpen(QStringLiteral("RptTaxWIP"));
        EXPECT_EQ(reg->windowTitle(), QLatin1String(caption));
        QWidget* frame = reg->findChild<QWidget*>(QStringLiteral("Frame2"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isVisibleTo(reg), products) << item;
    }
    Click(*main, "mnuRGI2");
    // The goods register opens the daily stock window with bSales false, and the excise register
    // with bSales true.
    EXPECT_FALSE(kit::FindOpen(QStringLiteral("RptDailyStock"))->property("bSales").toBool());
    Click(*main, "mnuExReg2");
    EXPECT_TRUE(kit::FindOpen(QStringLiteral("RptDailyStock"))->property("bSales").toBool());
    Click(*main, "mnuPrdMstRpt2");
    // The product master report uses document 2 and the account master report document 1.
    EXPECT_EQ(Ctx().intRptDocId, 2);
    Click(*main, "mnuActMstRpt2");
    EXPECT_EQ(Ctx().intRptDocId, 1);

    // The Window menu lists the open child windows.
    QMenu* wind = main->Menu(QStringLiteral("mnuWind"));
    // Emitting aboutToShow rebuilds the list as opening the menu would: one entry per open
    // sub-window.
    emit wind->aboutToShow();
    QStringList texts;
    for (QAction* a : wind->actions()) texts << a->text();
    EXPECT_EQ(texts.size(), main->Area()->subWindowList().size());
    EXPECT_TRUE(texts.filter(QStringLiteral("Tax Register - Purchase Bill Wise")).size() == 1) << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(ShellSessionTest, MergeSourcePickerRecordsTheSourceOnly)
{
    QTemporaryDir other;
    {
        // A separate system database in a temporary folder acts as the merge source.
        auto sys = db::OpenDatabase(other.filePath(QStringLiteral("KVSYSDB.MDB")), db::DbKind::System);
        sys->Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName) VALUES (5, 'Source Co')"));
        sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (9, 5, '2023-04-01', '2024-03-31', 'S9.sdb')"));
    }
    // Account 24 is removed to show that the picker restores the fixed account under the open
    // company.
    Ctx().cnMst->Execute(QStringLiteral("Delete from ActMst where ActId = 24"));
    auto* w = qobject_cast<frmSelCompFur*>(kit::OpenWindow(QStringLiteral("frmSelCompFur")));
    ASSERT_TRUE(w);
    // The picker reads companies from the other folder, not from the program's own.
    w->strSelPath = other.path();
    w->BuildTree();
    ASSERT_EQ(w->TvwNewOld->topLevelItemCount(), 1);
    EXPECT_EQ(w->TvwNewOld->topLevelItem(0)->text(0), QStringLiteral("Source Co"));
    w->TvwNewOld->setCurrentItem(w->FindKey(QStringLiteral("O9")));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    // Only the source ids are recorded. The open company and year stay 1 and 1, and the picker
    // closes.
    EXPECT_EQ(Ctx().intSrcNewId, 5);
    EXPECT_EQ(Ctx().intSrcOldId, 9);
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_EQ(Ctx().OldId, 1);
    EXPECT_EQ(GetValue(*Ctx().cnMst, QStringLiteral("Select ActName from ActMst where ActId = 24 and NewId = 1")).toString(),
              QStringLiteral("Interest on Excise"));
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmSelCompFur")), nullptr);
}

TEST_F(ShellSessionTest, LoginByKeyboardEnterMovesOnAndPressesOk)
{
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    Click(*main, "mnuLogIn");
    frmLoginQel2* l = LoginWindow();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Login Brevalto - Standard"));
    // The user name is prefilled with su, and the password is masked.
    EXPECT_EQ(l->txtUserName->text(), QStringLiteral("su"));
    EXPECT_EQ(l->txtPassword->echoMode(), QLineEdit::Password);
    // A child of the main window at its place, with no control box.
    auto* frame = qobject_cast<QMdiSubWindow*>(l->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The frame's place is given in twips (3000, 2000) and converted by kit::Tw.
    EXPECT_EQ(frame->pos(), QPoint(kit::Tw(3000), kit::Tw(2000)));
    l->txtUserName->setFocus();
    // Enter in the user name moves the focus to the password instead of submitting.
    QTest::keyClick(l->txtUserName, Qt::Key_Return);
    EXPECT_TRUE(l->txtPassword->hasFocus());
    QTest::keyClicks(l->txtPassword, QString::fromLatin1(kSuPassword));
    // Enter in the password moves the focus to OK without pressing it.
    QTest::keyClick(l->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(l->cmdOK->hasFocus());
    // OK shows that it holds the focus (its focus frame): Enter presses it.
    QStyleOptionButton opt;
    opt.initFrom(l->cmdOK);
    EXPECT_TRUE(opt.state & QStyle::State_HasFocus);
    EXPECT_TRUE(opt.state & QStyle::State_KeyboardFocusChange);
    EXPECT_EQ(LoginWindow(), l);   // nothing pressed yet
    // Enter on the focused OK logs the super user in and closes the window.
    QTest::keyClick(l->cmdOK, Qt::Key_Return);
    EXPECT_EQ(Ctx().UserId, -1);
    EXPECT_EQ(LoginWindow(), nullptr);
}

TEST_F(ShellSessionTest, EnterOnTheCompanyTreePressesOk)
{
    AddBetaCompany();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    frmSelAccQel2* w = OpenSelection();
    ASSERT_TRUE(w);
    w->TvwNewOld->setFocus();
    w->TvwNewOld->setCurrentItem(w->FindKey(QStringLiteral("N3")));
    // Enter on the tree acts as OK: on a company node it asks for a year, and on a year node it
    // opens that year and then the login window.
    QTest::keyClick(w->TvwNewOld, Qt::Key_Return);   // a company: the year is asked for
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select year."));
    w->TvwNewOld->setCurrentItem(w->FindKey(QStringLiteral("O7")));
    QTest::keyClick(w->TvwNewOld, Qt::Key_Return);
    EXPECT_EQ(Ctx().NewId, 3);
    EXPECT_EQ(Ctx().OldId, 7);
    EXPECT_NE(LoginWindow(), nullptr);
}

TEST_F(ShellSessionTest, SuperUserWithoutAStoredPasswordIsRefused)
{
    // With no settings row, the super user is refused even with an empty password.
    Ctx().cnSysDb->Execute(QStringLiteral("Delete from KVCompSettings"));
    TypeLogin(QStringLiteral("su"), QString());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("User name or Password is not correct..!"));
    EXPECT_EQ(Ctx().UserId, 0);
    // A settings row whose password is NULL is refused as well.
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO KVCompSettings (UsPass) VALUES (NULL)"));
    boxes.Clear();
    TypeLogin(QStringLiteral("su"), QString());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("User name or Password is not correct..!"));
}

TEST_F(ShellSessionTest, CompanyChoiceIsRefusedWhileAnEntryWindowIsOpenSoItsSaveStaysInItsBooks)
{
    AddBetaCompany();
    TypeLogin(QStringLiteral("su"), QString::fromLatin1(kSuPassword));
    // Company 1's account 31, and company 3's own account under the same id.
    Ctx().cnMst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewId, OldId, ActUsrCode1) VALUES (31, 'Shree Traders', 4, 1, 1, 'ST')"));
    db::OpenDatabase(Ctx().InFolder(QStringLiteral("M3.sdb")), db::DbKind::Masters)
        ->Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewId, OldId, ActUsrCode1) VALUES (31, 'Beta Customer', 4, 3, 7, 'BC')"));

    QWidget* w = kit::OpenWindow(QStringLiteral("frmActMst"));
    ASSERT_NE(w, nullptr);
    {
        // The handler answers the account search dialog by choosing Shree Traders.
        ModalHandler h([](QWidget* d) {
            auto* lv = d->findChild<QTreeWidget*>(QStringLiteral("lvS"));
            ASSERT_NE(lv, nullptr);
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(0) == QStringLiteral("Shree Traders")) lv->setCurrentItem(lv->topLevelItem(i));
            d->findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        }, QStringLiteral("frmSrchAct"));
        Child<QPushButton>(w, "cmdSearch")->click();
        EXPECT_TRUE(h.ran());
    }
    {
        // Editing asks for the password in its own dialog, which the handler fills in.
        ModalHandler h([](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("txtPassword")), QString::fromLatin1(kSuPassword));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }, QStringLiteral("frmEdtDelPass"));
        Child<QPushButton>(w, "cmdEdit")->click();
        EXPECT_TRUE(h.ran());
    }
    auto* name = Child<QLineEdit>(w, "txtActName");
    // Selecting all lets the typed name replace the old one.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Shree Traders Pvt"));

    // Select Company of company 3 while the account is being edited.
    boxes.Clear();
    frmSelAccQel2* sel = OpenSelection();
    ASSERT_TRUE(sel);
    ChooseYear(sel, QStringLiteral("O7"));
    // The choice is refused with one box that starts with the open entry window's title.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Some forms are opened."));
    EXPECT_TRUE(boxes.Last()->text.startsWith(w->windowTitle() + QChar(13)));
    // The company and the logged-in super user stay as they were.
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_EQ(Ctx().UserId, -1);

    Child<QPushButton>(w, "cmdSave")->click();
    // The save lands in company 1's masters; company 3's account 31 is untouched.
    EXPECT_EQ(GetValue(*Ctx().cnMst, QStringLiteral("select ActName from ActMst where ActId = 31")).toString(), QStringLiteral("Shree Traders Pvt"));
    auto beta = db::OpenDatabase(Ctx().InFolder(QStringLiteral("M3.sdb")), db::DbKind::Masters);
    EXPECT_EQ(GetValue(*beta, QStringLiteral("select ActName || '/' || NewId from ActMst where ActId = 31")).toString(), QStringLiteral("Beta Customer/3"));
    w->close();
}
