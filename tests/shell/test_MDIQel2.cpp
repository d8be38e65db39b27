/*
 * Tests the main MDI window MDIQel2 and the start-up path. The window's menu tree is compared row
 * by row with kExpected, which lists every named menu action in walk order with its parent,
 * caption, shortcut and whether rights control it. Further tests check how rights items and the
 * toolbar are locked at load, how menu actions open windows or ask questions, and how entry forms
 * follow FormDef. MainWindowTest builds on the company fixture and usually calls MakeMain and
 * GrantAllRights before triggering items. StartTest uses a folder fixture in which
 * SeedTemplateFiles and Main read the settings database's Files rows, after
 * MakeDefaultInstallation or, for a fresh folder, after the set-up dialog.
 */
#include "support/Fixture.h"
#include "support/Modal.h"
#include "ShellSupport.h"

#include "common/LibFun01.h"
#include "shell/KVChkRgt.h"
#include "shell/ShellStart.h"
#include "shell/SubMainQel2.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace shelltest;

namespace {

// An empty parent marks a top-level menu; a name starting with 'l' marks a separator, whose
// caption and shortcut are not compared.
struct MenuRow {
    const char* parent;
    const char* name;
    const char* caption;
    const char* shortcut;
    // True when the item is governed by user rights: it must start disabled and
    // IsRightsControlledName must accept its name.
    bool rights;
};

// The main window's menus as the users know them.
const MenuRow kExpected[] = {
    {"", "mnuMain0", "&Main  ", "", false},
    {"mnuMain0", "mnuLogIn", "Log &In", "Ctrl+I", false},
    {"mnuMain0", "mnuLogOut", "Log &Out", "Ctrl+O", false},
    {"mnuMain0", "mnuChPWD1", "&Change Password", "", true},
    {"mnuMain0", "mnuUsrMst1", "&User Master", "", true},
    {"mnuMain0", "mnuUsrRights1", "User &Rights", "", true},
    {"mnuMain0", "l20ll", "", "", false},
    {"mnuMain0", "mnuSelComp", "&Select Company", "", false},
    {"mnuMain0", "mnuGenYr1", "&Generate Financial Year", "", true},
    {"mnuMain0", "mnuUpNxtBal1", "&Update Next Balances", "", true},
    {"mnuMain0", "l1l", "", "", false},
    {"mnuMain0", "mnuActGrpMst1", "Account G&roup Master", "", true},
    {"mnuMain0", "mnuActMst1", "&Account Master", "", true},
    {"mnuMain0", "mnuTrmMst1", "&Terms Master", "", true},
    {"mnuMain0", "l16l", "", "", false},
    {"mnuMain0", "mnuExit", "E&xit", "Ctrl+Q", false},
    {"", "OthEnt0", "&Entries", "", false},
    {"OthEnt0", "mnuPur1", "&Purchase Bill", "", true},
    {"OthEnt0", "mnuSal1", "&Sales Invoice", "", true},
    {"OthEnt0", "mnuTR6Chl1", "&TR-6 Challan", "", true},
    {"OthEnt0", "l2l", "", "", false},
    {"OthEnt0", "mnuBWSet1", "&Bill Wise Settlement", "", true},
    {"OthEnt0", "mnuRctVoc1", "R&eceipt Voucher", "", true},
    {"OthEnt0", "mnuPayVoc1", "P&ayment Voucher", "", true},
    {"OthEnt0", "mnuCashDep1", "&Cash Deposit in Bank", "", true},
    {"OthEnt0", "mnuCashWith1", "Cas&h Withdrawal From Bank", "", true},
    {"OthEnt0", "l15l(1)", "", "", false},
    {"OthEnt0", "mnuJV1", "&Journal Voucher Entry", "", true},
    {"OthEnt0", "mnuDbNt1", "De&bit Note Entry", "", true},
    {"OthEnt0", "mnuCrNt1", "Cred&it Note Entry", "", true},
    {"OthEnt0", "mnuActStk1", "Accounts' &Opening Balance", "", true},
    {"OthEnt0", "mnuExOpBal1", "Excise Opening &Balance", "", true},
    {"OthEnt0", "menuPurchesVoucher", "Purches voucher", "", false},
    {"", "mnuReports0", "&Reports  ", "", false},
    {"mnuReports0", "mnuActTally1", "Accounts &Info", "", true},
    {"mnuReports0", "mnuActLedg1", "Account &Ledger", "", true},
    {"mnuReports0", "mnuTB1", "Trial Balance", "", true},
    {"mnuReports0", "l14l", "", "", false},
    {"mnuReports0", "mnuActRpts1", "&Accounts Reports", "", true},
    {"mnuActRpts1", "mnuLedg2", "&Ledger", "", true},
    {"mnuActRpts1", "mnuCashBk2", "&Cash Book", "", true},
    {"mnuActRpts1", "mnuBankBk2", "Ban&k Book", "", true},
    {"mnuActRpts1", "mnuDayBk2", "&Day Book", "", true},
    {"mnuActRpts1", "mnuDayBkSC2", "Da&y Book - Indian Traditional", "", true},
    {"mnuActRpts1", "l19l", "", "", false},
    {"mnuActRpts1", "mnuRemLet2", "Re&minder Letter", "", true},
    {"mnuActRpts1", "mnuRctReg2", "&Receipt Register", "", true},
    {"mnuActRpts1", "mnuPmtReg2", "P&ayment Register", "", true},
    {"mnuActRpts1", "mnuCashDepRpt2", "Cas&h Deposit Register", "", true},
    {"mnuActRpts1", "mnuCashWithReg2", "Cash &Withdrawal Register", "", true},
    {"mnuActRpts1", "mnuJVReg2", "&JV Register", "", true},
    {"mnuActRpts1", "mnuDbNtReg2", "Deb&it Note Register", "", true},
    {"mnuActRpts1", "mnuCrNtRpt2", "Cr&edit Note Entry", "", true},
    {"mnuActRpts1", "mnuOpBalReg2", "&Opening Balance Register", "", true},
    {"mnuActRpts1", "l18l", "", "", false},
    {"mnuActRpts1", "mnuOLSD2", "O&utstanding List - Sundry Debitors", "", true},
    {"mnuActRpts1", "mnuOLSC2", "Outsta&nding List - Sundry Creditors", "", true},
    {"mnuActRpts1", "mnuSch2", "&Schedules", "", true},
    {"mnuActRpts1", "mnuTL2", "&Trial Balance", "Ctrl+T", true},
    {"mnuActRpts1", "mnuPL2", "Pro&fit && Loss Account", "Ctrl+P", true},
    {"mnuActRpts1", "mnuBalSht2", "&Balance Sheet", "Ctrl+B", true},
    {"mnuReports0", "l7l", "", "", false},
    {"mnuReports0", "mnuBWRpt1", "&Bill Wise Report", "", true},
    {"mnuBWRpt1", "mnuBWO2", "&Bill Wise Outstanding", "", true},
    {"mnuBWRpt1", "mnuBWG2", "Bill Wise Outstanding - &Group", "", true},
    {"mnuBWRpt1", "mnuGWA2", "Bill Wise &Aging Report", "", true},
    {"mnuReports0", "l5l", "", "", false},
    {"mnuReports0", "mnuTaxRpts1", "Ta&x Reports", "", true},
    {"mnuTaxRpts1", "mnuTaxRegSalPrd2", "Tax Register Sales - Product Wise", "", true},
    {"mnuTaxRpts1", "mnuTaxRegSalBill2", "Tax Register Sales - Bill Wise", "", true},
    {"mnuTaxRpts1", "mnuTaxRegPurPrd2", "Tax Register Purchase - Product Wise", "", true},
    {"mnuTaxRpts1", "mnuTaxRegPurBill2", "Tax Register Purchase - Bill Wise", "", true},
    {"mnuReports0", "l8l", "", "", false},
    {"mnuReports0", "mnuExRpts1", "&Excise Reports", "", true},
    {"mnuExRpts1", "mnuExReg2", "&Excise Register", "", true},
    {"mnuExRpts1", "mnuEXLedg2", "Excise &Ledger", "", true},
    {"mnuExRpts1", "l6l", "", "", false},
    {"mnuExRpts1", "mnuPLAReg2", "&PLA Register", "", true},
    {"mnuExRpts1", "mnuCENVAT2", "&CENVAT Register", "", true},
    {"mnuExRpts1", "mnuER1Rpt2", "E&R-1 Report", "", true},
    {"mnuExRpts1", "mnuRGI2", "R.&G. 1 Register", "", true},
    {"mnuReports0", "l24l", "", "", false},
    {"mnuReports0", "mnuMstRpts1", "&Master Reports", "", true},
    {"mnuMstRpts1", "mnuActMstRpt2", "&Account Master Report", "", true},
    {"mnuMstRpts1", "mnuPrdMstRpt2", "&Product Master Report", "", true},
    {"mnuMstRpts1", "mnuUnitRpt2", "&Unit Master Report", "", true},
    {"mnuMstRpts1", "mnuTrmRpt2", "&Terms Master Report", "", true},
    {"mnuMstRpts1", "l4l", "", "", false},
    {"", "mnuWind", "&Window", "", false},
    {"", "mnuUtil0", "&Utilities", "", false},
    {"mnuUtil0", "mnuBkUp1", "&Back Up Data", "", true},
    {"mnuUtil0", "mnuRestore1", "&Restore Data", "", true},
    {"mnuUtil0", "mnuMerge1", "&Merge Data", "", true},
    {"mnuUtil0", "mnuChPwEdtDel1", "&Change Edit/Del Passward", "", true},
    {"mnuUtil0", "l3l", "", "", false},
    {"mnuUtil0", "mnuPrnFrmSet1", "Document &Print Format Definition", "", true},
    {"mnuUtil0", "mnuPrnBilSet1", "P&rint Bill Margin Setting", "", true},
    {"mnuUtil0", "mnuPref1", "Rounding, Printing && Other &Settings", "", true},
    {"mnuUtil0", "mnuDelDat1", "&Delete Data", "", true},
    {"", "mnuAbout", "A&bout", "", false},
    {"mnuAbout", "mnuAbt", "&About", "", false},
};

// Company fixture for the main window tests; each builds its own window with MakeMain.
class MainWindowTest : public CompanyTest {};
// Folder fixture for start-up tests; file() resolves names inside the program folder.
class StartTest : public FolderTest {};

} // namespace

// Rebuilds the menu tree by walking the menu bar depth first and compares it with kExpected in
// order, so a moved, renamed or re-captioned item fails at its own row.
TEST_F(MainWindowTest, MenuTableMatchesNamesCaptionsShortcutsOrderAndRights)
{
    auto m = MakeMain();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Orveld-ERP (Finance) 2.1"));
    // Walk the menus in their order and compare row by row.
    QList<std::pair<QString, QAction*>> seen;
    // std::function is needed because the lambda calls itself for each submenu.
    std::function<void(const QString&, const QList<QAction*>&)> walk = [&](const QString& parent, const QList<QAction*>& acts) {
        for (QAction* a : acts) {
            // Actions without an object name are skipped, so only named items take part in the
            // comparison.
            if (a->objectName().isEmpty()) continue;
            seen.append({parent, a});
            // The Window menu itself is listed, but its submenu's actions are not walked.
            if (a->menu() && a->objectName() != QLatin1String("mnuWind")) walk(a->objectName(), a->menu()->actions());
        }
    };
    walk(QString(), m->menuBar()->actions());
    // The counts must agree first; otherwise the row-by-row indexing below would compare unrelated
    // items.
    ASSERT_EQ(seen.size(), int(std::size(kExpected)));
    int rightsItems = 0;
    for (int i = 0; i < seen.size(); ++i) {
        const MenuRow& r = kExpected[i];
        QAction* a = seen[i].second;
        // Labels every failure with the expected item's name.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a->objectName(), QLatin1String(r.name));
        EXPECT_EQ(seen[i].first, QLatin1String(r.parent));
        // Separators are checked by kind only, since they carry no caption or shortcut.
        if (QByteArray(r.name).startsWith('l')) {
            EXPECT_TRUE(a->isSeparator());
        } else {
            EXPECT_EQ(a->text(), QLatin1String(r.caption));
            // An empty shortcut string gives an empty QKeySequence, so items without shortcuts
            // must have none.
            EXPECT_EQ(a->shortcut(), QKeySequence(QLatin1String(r.shortcut)));
        }
        // A separator never counts as rights-controlled, even when its name would match.
        EXPECT_EQ(IsRightsControlledName(a->objectName()) && !a->isSeparator(), r.rights);
        rightsItems += r.rights;
    }
    // The rights total is pinned, so turning a rights flag on or off in the table needs this
    // number changed too.
    EXPECT_EQ(rightsItems, 74);
    // The toolbar is under rights control as a whole, by its object name.
    EXPECT_TRUE(IsRightsControlledName(m->Toolbar()->objectName()));
}

// Before any login, the status bar shows no user and the key panels, the toolbar is disabled,
// every item is visible, and each rights item is disabled.
TEST_F(MainWindowTest, LoadLocksRightsItemsAndToolbarAndStatusReadsNotLoggedIn)
{
    RegisterStandIn(QStringLiteral("frmRecVchrWP"));
    auto m = MakeMain();
    // Panel 3 holds the user text; panels 4 and 5 show the NUM and CAPS indicators.
    EXPECT_EQ(m->PanelText(3), QStringLiteral("User: Not log in"));
    EXPECT_EQ(m->PanelText(4), QStringLiteral("NUM"));
    EXPECT_EQ(m->PanelText(5), QStringLiteral("CAPS"));
    EXPECT_FALSE(m->Toolbar()->isEnabled());
    for (const MenuRow& r : kExpected) {
        QAction* a = m->MenuItem(QLatin1String(r.name));
        ASSERT_TRUE(a) << r.name;
        EXPECT_TRUE(a->isVisible()) << r.name;
        if (r.rights) {
            EXPECT_FALSE(a->isEnabled()) << r.name;
        }
    }
    // These items need no rights and stay usable before login, including the separate purchase
    // voucher item.
    for (const char* n : {"mnuLogIn", "mnuLogOut", "mnuSelComp", "mnuExit", "mnuWind", "mnuAbout", "mnuAbt", "menuPurchesVoucher"})
        EXPECT_TRUE(m->MenuItem(QLatin1String(n))->isEnabled()) << n;
    // Loading the window leaves the system and data-settings connections open.
    EXPECT_TRUE(Ctx().cnSysDb && Ctx().cnDatSet);
}

// An item whose window name is not registered stays disabled even with full rights, and becomes
// usable once the name is registered and its menu is opened.
TEST_F(MainWindowTest, ItemWithoutItsWindowStaysDisabledUntilTheWindowIsRegistered)
{
    auto m = MakeMain();
    GrantAllRights(m.get());
    const QString name = QStringLiteral("frmCashWi");
    // The first half runs only if the name is not yet registered; either way the item must end
    // enabled and open its window.
    if (!kit::IsRegistered(name)) {
        EXPECT_FALSE(m->MenuItem(QStringLiteral("mnuCashWith1"))->isEnabled());
        RegisterStandIn(name);
        // Opening the menu looks again.
        emit m->Menu(QStringLiteral("OthEnt0"))->aboutToShow();
    }
    EXPECT_TRUE(m->MenuItem(QStringLiteral("mnuCashWith1"))->isEnabled());
    // Triggering the item must open the registered window.
    m->MenuItem(QStringLiteral("mnuCashWith1"))->trigger();
    EXPECT_NE(kit::FindOpen(name), nullptr);
}

// Exit asks a Yes/No question; No leaves the main window and the About box open, Yes hides the
// main window and closes About.
TEST_F(MainWindowTest, ExitAnsweredNoLeavesEveryWindowOpen)
{
    auto m = MakeMain();
    Click(*m, "mnuAbt");
    ASSERT_NE(kit::FindOpen(QStringLiteral("frmAbout")), nullptr);
    // Sets the reply the next question box receives.
    boxes.Answer(vb::No);
    Click(*m, "mnuExit");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure you want to Exit?"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Confirmation question."));
    EXPECT_EQ(boxes.Last()->style, vb::YesNo | vb::Question);
    EXPECT_TRUE(m->isVisible());
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmAbout")), nullptr);

    boxes.Answer(vb::Yes);
    Click(*m, "mnuExit");
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmAbout")), nullptr);
}

// The sales and purchase items open whichever form FormDef names, but only among the four names
// registered here.
TEST_F(MainWindowTest, ShowEntryFormFollowsFormDef)
{
    // Registers the four entry form names the menu items may open.
    for (const char* n : {"frmSales165", "frmSales161", "frmPur170EX", "frmPur170DCL"}) RegisterStandIn(QLatin1String(n));
    auto m = MakeMain();
    GrantAllRights(m.get());
    // Points the sales item at frmSales161, so only that form may open.
    Ctx().cnCompSet->Execute(QStringLiteral("Update FormDef set FormName = 'frmSales161' where MenuName = 'mnuSal1'"));
    Click(*m, "mnuSal1");
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmSales161")), nullptr);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmSales165")), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());

    // A name that is none of the four opens nothing and says nothing.
    Ctx().cnCompSet->Execute(QStringLiteral("Update FormDef set FormName = 'frmOther' where MenuName = 'mnuPur1'"));
    // The sub-window count before the click, to prove the unknown name opens nothing.
    const int open = m->Area()->subWindowList().size();
    Click(*m, "mnuPur1");
    EXPECT_EQ(m->Area()->subWindowList().size(), open);
    EXPECT_TRUE(boxes.Shown().empty());

    // With no FormDef rows at all, the item shows one informative box that points to the entry
    // form setting.
    Ctx().cnCompSet->Execute(QStringLiteral("Delete from FormDef"));
    Click(*m, "mnuSal1");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("You have not defined which entry form you want to work on.Please go to menu "
                                                 "'Utilities\\Entry Form Setting' then start working."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
}

// The toolbar needs a chosen company: with NewId 0 the first action only asks for one, and with
// NewId 1 the second opens the receipt voucher.
TEST_F(MainWindowTest, ToolbarWithoutCompanyAsksForOne)
{
    RegisterStandIn(QStringLiteral("frmPayVchrWP"));
    RegisterStandIn(QStringLiteral("frmRecVchrWP"));
    auto m = MakeMain();
    GrantAllRights(m.get());
    // NewId 0 means no company is chosen.
    Ctx().NewId = 0;
    m->Toolbar()->actions().at(0)->trigger();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select the company then proceed."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message."));
    // The pay voucher window must stay closed after the prompt.
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmPayVchrWP")), nullptr);
    Ctx().NewId = 1;
    m->Toolbar()->actions().at(1)->trigger();
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmRecVchrWP")), nullptr);
}

// Files rows here list module, file type, Ext1, source and target. Only a, b and c match module 16
// with type "1", and c is left out because its Ext1 is "1", while d (module 15) and e (type "2")
// never match. So a is copied, B.rpt is kept, and C, D and E are not created.
TEST_F(StartTest, SeedingCopiesOnlyMissingShellTemplatesAndLeavesExistingOnesAlone)
{
    QTemporaryDir src;
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    for (const char* n : {"a.rpt", "b.rpt", "c.rpt", "d.rpt", "e.rpt"}) write(src.filePath(QLatin1String(n)), QByteArray("template ") + n);
    // A file already present under a target name whose origin the program does not know.
    write(file(QStringLiteral("B.rpt")), "user's own");
    AddFilesRow(16, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("a.rpt"), QStringLiteral("A.rpt"));
    AddFilesRow(16, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("b.rpt"), QStringLiteral("B.rpt"));
    AddFilesRow(16, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("c.rpt"), QStringLiteral("C.rpt"));
    AddFilesRow(15, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("d.rpt"), QStringLiteral("D.rpt"));
    AddFilesRow(16, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("e.rpt"), QStringLiteral("E.rpt"));
    // Copies from the temporary source folder into the program folder.
    ASSERT_TRUE(SeedTemplateFiles(src.path()));
    auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read(file(QStringLiteral("A.rpt"))), QByteArray("template a.rpt"));
    EXPECT_EQ(read(file(QStringLiteral("B.rpt"))), QByteArray("user's own"));
    for (const char* n : {"C.rpt", "D.rpt", "E.rpt"}) EXPECT_FALSE(QFile::exists(file(QLatin1String(n)))) << n;
    // A file of unknown origin is kept; the shipped template waits beside it.
    EXPECT_EQ(read(file(QStringLiteral("B.rpt.new"))), QByteArray("template b.rpt"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The report lists each kept file on its own CRLF-delimited line; files copied without
    // conflict are not named.
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("\r\nB.rpt\r\n")));
    EXPECT_FALSE(boxes.Last()->text.contains(QStringLiteral("A.rpt")));
}

// After a first seed, a newer build replaces a template the user left alone, adds a new one, and
// keeps a user-edited one with the new version beside it as .new.
TEST_F(StartTest, NewerTemplatesReplaceUnchangedOnesAndWaitBesideChangedOnes)
{
    // A full default installation gives the seeding its settings database.
    MakeDefaultInstallation(QStringLiteral("pw"));
    QTemporaryDir src;
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    };
    auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first build ships two templates.
    write(src.filePath(QStringLiteral("Plain.rpt")), "plain v1");
    write(src.filePath(QStringLiteral("Mine.rpt")), "mine v1");
    // The first seed copies both templates, since neither exists yet.
    ASSERT_TRUE(SeedTemplateFiles(src.path()));
    EXPECT_EQ(read(file(QStringLiteral("Plain.rpt"))), QByteArray("plain v1"));
    // The user's own edit makes Mine.rpt differ from what was copied.
    write(file(QStringLiteral("Mine.rpt")), "mine v1, the user's layout");

    // A newer build: both changed, one template added.
    write(src.filePath(QStringLiteral("Plain.rpt")), "plain v2");
    write(src.filePath(QStringLiteral("Mine.rpt")), "mine v2");
    write(src.filePath(QStringLiteral("Added.rpt")), "added v2");
    boxes.Clear();
    // Plain.rpt is replaced, Added.rpt copied, Mine.rpt kept with Mine.rpt.new written beside it,
    // and one informative box names only Mine.rpt.
    ASSERT_TRUE(SeedTemplateFiles(src.path()));
    EXPECT_EQ(read(file(QStringLiteral("Plain.rpt"))), QByteArray("plain v2"));
    EXPECT_EQ(read(file(QStringLiteral("Added.rpt"))), QByteArray("added v2"));
    EXPECT_EQ(read(file(QStringLiteral("Mine.rpt"))), QByteArray("mine v1, the user's layout"));
    EXPECT_EQ(read(file(QStringLiteral("Mine.rpt.new"))), QByteArray("mine v2"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("Mine.rpt")));
    EXPECT_FALSE(boxes.Last()->text.contains(QStringLiteral("Plain.rpt")));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    auto cn = db::OpenDatabase(Ctx().strSettingsDb, db::DbKind::Settings);
    // The newly shipped template is recorded as exactly one Files row with Ext1 '0'.
    EXPECT_EQ(GetValue(*cn, QStringLiteral("select count(*) from Files where FrFile = 'Added.rpt' and Ext1 = '0'")).toInt(), 1);

    // The next start says nothing more about the same newer template.
    boxes.Clear();
    ASSERT_TRUE(SeedTemplateFiles(src.path()));
    // A third seed with unchanged sources shows no box and leaves the replaced file as it was.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(read(file(QStringLiteral("Plain.rpt"))), QByteArray("plain v2"));
}

// Main refuses to start when Files holds nothing it can use: the single row left has module 15. It
// shows one critical box and leaves no main window instance.
TEST_F(StartTest, EmptySettingsListEndsTheProgramWithTheCriticalMessage)
{
    MakeDefaultInstallation(QStringLiteral("pw"));
    auto cn = db::OpenDatabase(Ctx().strSettingsDb, db::DbKind::Settings);
    cn->Execute(QStringLiteral("Delete from Files"));
    cn->Execute(QStringLiteral("INSERT INTO Files (MdlId, FileType, Ext1, FrFile, ToFile) VALUES (15, '1', '0', 'x', 'y')"));
    // Main returns false rather than showing a window.
    EXPECT_FALSE(Main());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Software has encountered a sever error of settings!\r\n"
                                                 "Either you install the software once more or contact the vendor of software."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Critical message"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    EXPECT_EQ(MDIQel2::Instance(), nullptr);
}

// Main on a sound installation keeps the program folder, points the system database path into it,
// and shows the main window locked and not logged in.
TEST_F(StartTest, MainShowsTheLockedMainWindowInTheChosenFolder)
{
    MakeDefaultInstallation(QStringLiteral("pw"));   // a sound installation starts as it was made
    const QString folder = Ctx().ProgramFolder;
    ASSERT_TRUE(Main());
    MDIQel2* m = MDIQel2::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Ctx().ProgramFolder, folder);
    // The system database lives in the program folder under the fixed name KVSYSDB.MDB.
    EXPECT_EQ(Ctx().strSysDb, folder + QStringLiteral("/KVSYSDB.MDB"));
    // The standard filter holds zero company and year ids until a company is chosen.
    EXPECT_EQ(Ctx().strStdWhere, QStringLiteral("NewId = 0 And OldId = 0 And SttsId = '1'"));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->PanelText(3), QStringLiteral("User: Not log in"));
    EXPECT_FALSE(m->MenuItem(QStringLiteral("mnuActMst1"))->isEnabled());
    EXPECT_TRUE(Ctx().cnSysDb && Ctx().cnDatSet);
    // The test deletes the instance itself so later tests start without a main window.
    delete m;
}

// A user's first meeting with the program: a fresh folder, the set-up, the
// main window, Log In, the company and year, the login, and the menus.
TEST_F(StartTest, FreshFolderSetUpThenLogInAsTheSuperUser)
{
    // With no system database in the folder, Main must run the set-up dialog before the main
    // window.
    QFile::remove(file(QStringLiteral("KVSYSDB.MDB")));
    ModalHandler setup(
        [](QWidget* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("txtCompName"));
            auto* pw = d->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            auto* confirm = d->findChild<QLineEdit*>(QStringLiteral("txtConfirm"));
            auto* edtDel = d->findChild<QLineEdit*>(QStringLiteral("txtEdtDelPass"));
            auto* edtDelConfirm = d->findChild<QLineEdit*>(QStringLiteral("txtEdtDelConfirm"));
            auto* ok = d->findChild<QPushButton*>(QStringLiteral("cmdOK"));
            // All six controls must exist before anything is typed, or the dialog is not the
            // expected set-up form.
            ASSERT_TRUE(name && pw && confirm && edtDel && edtDelConfirm && ok);
            name->setText(QStringLiteral("Asha Textiles"));
            QTest::keyClicks(pw, QStringLiteral("first-pw"));
            QTest::keyClicks(confirm, QStringLiteral("first-pw"));
            QTest::keyClicks(edtDel, QStringLiteral("edit-pw"));
            QTest::keyClicks(edtDelConfirm, QStringLiteral("edit-pw"));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        QStringLiteral("frmSetup"));
    // Main succeeds only if set-up was answered and the system database made.
    ASSERT_TRUE(Main());
    EXPECT_TRUE(setup.ran());
    MDIQel2* m = MDIQel2::Instance();
    ASSERT_TRUE(m);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("KVSYSDB.MDB"))));
    EXPECT_EQ(m->PanelText(3), QStringLiteral("User: Not log in"));

    // Log In opens the company and year selector first.
    Click(*m, "mnuLogIn");
    auto* sel = kit::FindOpen(QStringLiteral("frmSelAccQel2"));
    ASSERT_TRUE(sel);
    auto* tree = sel->findChild<QTreeWidget*>(QStringLiteral("TvwNewOld"));
    // The set-up made exactly one company, shown as its typed name with its id 1 in brackets.
    ASSERT_TRUE(tree && tree->topLevelItemCount() == 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Asha Textiles (1)"));
    // The company's first child is its year; selecting it and pressing OK chooses both.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::mouseClick(sel->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_EQ(Ctx().NewId, 1);
    // Panel 1 shows the chosen company in the same form as the tree.
    EXPECT_EQ(m->PanelText(1), QStringLiteral("Asha Textiles (1)"));

    // Choosing the company opens the login dialog.
    QWidget* login = kit::FindOpen(QStringLiteral("frmLoginQel2"));
    ASSERT_TRUE(login);
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("txtPassword")), QStringLiteral("first-pw"));
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // The set-up password logs in the super user, whose id is -1 and name is su.
    EXPECT_EQ(Ctx().UserId, -1);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Welcome su"));
    EXPECT_EQ(m->PanelText(3), QStringLiteral("User: su"));
    // After the super user's login, rights items such as the accounts reports menu become enabled.
    EXPECT_TRUE(m->MenuItem(QStringLiteral("mnuActRpts1"))->isEnabled());
    delete m;
}
