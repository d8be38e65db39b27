// The shell's writers under a second instance: users, passwords, rights,
// company options, print formats and margins, the company's details, and
// the fixed rows a company's opening writes.
#include "writers/WriterTable.h"

#include "support/Fixture.h"
#include "support/Modal.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/db/Stamp.h"
#include "platform/print/Printers.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanyOpen.h"
#include "shell/KVChkRgt.h"
#include "shell/UserAdmin.h"
#include "shell/frmChangePwd.h"
#include "shell/frmChnPwdEdt.h"
#include "shell/frmNewInfo.h"
#include "shell/frmPrdSet.h"
#include "shell/frmPrnFrmt.h"
#include "shell/frmPrntFrmt.h"
#include "shell/frmRights.h"
#include "shell/frmUserEntry.h"
#include "shell/frmUserMaster.h"
#include "shell/ui_UserMngADM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The second instance: its own connection on the file.
std::unique_ptr<db::Connection> Other(const QString& path) { return std::make_unique<db::Connection>(path); }

// Both paths are read from the work context at each call, so they follow whichever company and
// files the context holds when a row runs.
QString SysPath() { return Ctx().strSysDb; }
QString SecurePath() { return Ctx().strSecureDb; }

// Every row of the tables named, as a second instance reads them.
QString Contents(const QString& path, const QStringList& tables)
{
    // Each call opens a connection of its own, as the second instance would, so it reads what is
    // committed in the file and not what this instance's connections hold.
    auto cn = Other(path);
    QString out;
    // Each table becomes "name=stamp;" with its rows in rowid order, so the same rows always give
    // the same string. Tables {A, B} give "A=<stamp of A>;B=<stamp of B>;", and a row added,
    // deleted or changed in either one changes the string.
    for (const QString& t : tables) out += t + QLatin1Char('=') + db::RowsStamp(*cn, QStringLiteral("select * from %1 order by rowid").arg(t)) + QLatin1Char(';');
    return out;
}

// What the files hold: the system database, the users file, the company's
// settings file, its masters' product fields and its margins.
QString AllShellFiles()
{
    // The snapshot that rows take before a save and compare after it. The files and tables come in
    // a fixed order, so two equal strings mean equal contents. The print-format row adds the
    // data-settings tables on top of this set.
    return Contents(SysPath(), {QStringLiteral("NewMst"), QStringLiteral("KVCompSettings"), QStringLiteral("UserMst"), QStringLiteral("UserRights")}) +
           Contents(SecurePath(), {QStringLiteral("UserMst"), QStringLiteral("UserRights")}) +
           Contents(Ctx().strCompSetDb, {QStringLiteral("PrdNoCap"), QStringLiteral("PrintSet"), QStringLiteral("RptHead"), QStringLiteral("PrnFrmt")}) +
           Contents(Ctx().strMstDb, {QStringLiteral("PrdFld")}) + Contents(Ctx().strFrmtDb, {QStringLiteral("Frmt1")});
}

// Closes every child window the row opened, so the next row starts with none.
void CloseAll()
{
    for (QWidget* w : kit::OpenChildren()) w->close();
    QCoreApplication::processEvents();
    // Flushing the deferred deletions destroys windows that closed with deleteLater now, instead
    // of leaving them alive into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The save refused with these words (the start of the box's text), and
// the files hold what they held after the second instance acted.
void ExpectRefused(WriterWorld& w, const QString& words, const QString& before)
{
    // A box only has to start with the words, because the refusal text can go on after them. Any
    // box shown since the clear counts.
    bool found = false;
    for (const QString& t : w.boxes.Texts()) found = found || t.startsWith(words);
    EXPECT_TRUE(found) << "expected: " << words.toStdString() << "\nshown: " << w.boxes.Texts().join(QLatin1Char('|')).toStdString();
    // before is taken after the second instance acted, so this compares only what the refused save
    // would have written.
    EXPECT_EQ(AllShellFiles(), before) << "the refused save wrote";
    // Runs last, after the checks, because the checks read boxes and files while the windows are
    // still open.
    CloseAll();
}

// Both wrap the shared lock-message builders, so the expected words match the text the writers
// show. Deleted(true) gives the text used when the refused action was itself a deletion.
QString Changed(const char* what) { return db::ChangedMeanwhileText(QString::fromLatin1(what)); }
QString Deleted(bool deleting = false) { return db::DeletedMeanwhileText(deleting); }

// Saves the user through the secure file's own writer, then gives the new UserId a rights row for
// mnuChPWD1. Both statements run on one short-lived connection that is released on return.
long long AddUser(const QString& name, const QString& pass)
{
    users::UserEntry e;
    e.UserName = name;
    e.Password = pass;
    auto sec = db::OpenDatabase(SecurePath(), db::DbKind::Secure);
    // The id comes back from the writer's result, so callers never assume a key value.
    const long long id = users::SaveUser(*sec, Ctx().NewId, e).UserId;
    sec->Execute(QStringLiteral("insert into UserRights (NewID, UserId, SecCd, MdlName, MenuName, Rights) values (?, ?, ?, ?, 'mnuChPWD1', '1')"),
                 {Ctx().NewId, id, RightsKey(), RightsKey()});
    return id;
}

// ASSERT_NE returns from Type only. The caller keeps going with the failure recorded, and a
// missing box shows its name in the message.
void Type(QWidget* form, const char* box, const QString& text)
{
    auto* b = kit::Find<QLineEdit>(form, QString::fromLatin1(box));
    ASSERT_NE(b, nullptr) << box;
    // Cleared first so the keystrokes replace the text rather than add to it.
    b->clear();
    QTest::keyClicks(b, text);
}

// ---------------------------------------------------------------- users

// The user list's Edit (or New) with the entry dialog: the second instance
// acts once the dialog has read the user, then the new name is saved.
void UserEntryRow(WriterWorld& w, bool edit, const std::function<void()>& act, const QString& words)
{
    // Also runs for a new entry, where ravi is never selected. The user list then holds one known
    // user even though it is not edited.
    const long long ravi = AddUser(QStringLiteral("ravi"), QStringLiteral("pw"));
    auto* m = kit::Open<frmUserMaster>(QStringLiteral("frmUserMaster"));
    ASSERT_NE(m, nullptr);
    if (edit) {
        const auto items = m->lvwTermMst->findItems(QStringLiteral("ravi"), Qt::MatchExactly, 1);
        ASSERT_EQ(items.size(), 1);
        m->lvwTermMst->setCurrentItem(items.first());
    }
    // Filled inside the modal handler, after the second instance acts, and read once click() has
    // returned.
    QString before;
    ModalHandler h(
        [&](QWidget* dlg) {
            auto* d = qobject_cast<frmUserEntry*>(dlg);
            ASSERT_NE(d, nullptr);
            if (edit) {
                EXPECT_EQ(d->lblTerm1Id->text().toLongLong(), ravi);
            }
            // Runs only after the dialog has loaded the user (for an edit the label check shows
            // ravi's id), which is the moment between the read and the save.
            act();
            // Boxes raised by the second instance's step or by opening the dialog are cleared, so
            // only the save's boxes remain to be checked.
            before = AllShellFiles();
            w.boxes.Clear();
            Type(d, "txtName", QStringLiteral("Ravi Shankar"));
            Type(d, "txtCode", QStringLiteral("RS"));
            d->Save();
            // A refused save leaves the dialog open. Rejecting it ends its modal loop so click()
            // can return.
            if (d->isVisible()) d->reject();
        },
        QStringLiteral("frmUserEntry"));
    // Command1[1] opens the entry dialog for the selected user and Command1[0] opens it for a new
    // one. Because the dialog is modal, the handler runs inside this click.
    m->Command1[edit ? 1 : 0]->click();
    // Without this, a dialog that never opened would pass the refusal checks vacuously.
    ASSERT_TRUE(h.ran());
    EXPECT_FALSE(w.boxes.Texts().contains(QStringLiteral("User Entry Saved.")));
    ExpectRefused(w, words, before);
}

// The user list's Delete, the second instance acting after the list was filled.
void UserDeleteRow(WriterWorld& w, const std::function<void(long long)>& act, const QString& words)
{
    // The list is filled and ravi selected before the second instance acts, so the deletion works
    // from the list's stale view.
    const long long ravi = AddUser(QStringLiteral("ravi"), QStringLiteral("pw"));
    auto* m = kit::Open<frmUserMaster>(QStringLiteral("frmUserMaster"));
    ASSERT_NE(m, nullptr);
    const auto items = m->lvwTermMst->findItems(QStringLiteral("ravi"), Qt::MatchExactly, 1);
    ASSERT_EQ(items.size(), 1);
    m->lvwTermMst->setCurrentItem(items.first());
    act(ravi);
    const QString before = AllShellFiles();
    w.boxes.Clear();
    // Answers the confirmation question in advance, so the deletion goes past it to its own check.
    w.boxes.Answer(vb::Yes);
    m->Command1[2]->click();
    ExpectRefused(w, words, before);
}

// A password window: opened, the second instance acts, then the old and new
// passwords are typed and saved.
template <class W>
void PasswordRow(WriterWorld& w, const char* name, const QString& oldPw, const std::function<void()>& act, const QString& words)
{
    // One body serves both password windows. W must expose cmdSave and the three password boxes by
    // the names typed into.
    auto* win = kit::Open<W>(QString::fromLatin1(name));
    ASSERT_NE(win, nullptr);
    act();
    const QString before = AllShellFiles();
    w.boxes.Clear();
    Type(win, "txtOldPass", oldPw);
    Type(win, "txtNewPass", QStringLiteral("newpw"));
    Type(win, "txtConPass", QStringLiteral("newpw"));
    win->cmdSave->click();
    // Runs the events queued by the save before the boxes and files are checked.
    QCoreApplication::processEvents();
    ExpectRefused(w, words, before);
}

std::vector<WriterRow> userRows()
{
    // The source files each row names as the writers under test.
    const QStringList entry{QStringLiteral("shell/UserAdmin.cpp"), QStringLiteral("shell/frmUserEntry.cpp"), QStringLiteral("shell/frmUserMaster.cpp")};
    const QStringList password{QStringLiteral("shell/UserAdmin.cpp"), QStringLiteral("shell/frmChangePwd.cpp"), QStringLiteral("shell/frmChnPwdEdt.cpp")};
    // Each of these acts opens a fresh connection, runs one statement outside any transaction and
    // closes it, so the change is committed before the window saves.
    auto deleteUser = [] { Other(SecurePath())->Execute(QStringLiteral("delete from UserMst where UserName = 'ravi'")); };
    auto renameUser = [] { Other(SecurePath())->Execute(QStringLiteral("update UserMst set UserName = 'Ravi K' where UserName = 'ravi'")); };
    auto deleteCompany = [] { Other(SysPath())->Execute(QStringLiteral("delete from NewMst where NewId = 1")); };
    // The logged-in user "ravi" (password "old") changing his own password.
    auto asRavi = [] {
        // The context's user becomes ravi, so the change-password window works on his row. The
        // password "old" is the one typed as the old password in these rows.
        const long long id = AddUser(QStringLiteral("ravi"), QStringLiteral("old"));
        Ctx().UserId = static_cast<int>(id);
    };
    return {
        {QStringLiteral("User"), QStringLiteral("the user deleted"), entry,
         [=](WriterWorld& w) { UserEntryRow(w, true, deleteUser, Deleted()); }},
        {QStringLiteral("User"), QStringLiteral("the user changed"), entry,
         [=](WriterWorld& w) { UserEntryRow(w, true, renameUser, Changed("user")); }},
        {QStringLiteral("User"), QStringLiteral("the company deleted"), entry,
         [=](WriterWorld& w) { UserEntryRow(w, false, deleteCompany, Deleted()); }},
        {QStringLiteral("User deletion"), QStringLiteral("the user deleted"), entry,
         [](WriterWorld& w) {
             // Deleted(true) is used here because the refused action is the user list's own
             // deletion.
             UserDeleteRow(w, [](long long id) { Other(SecurePath())->Execute(QStringLiteral("delete from UserMst where UserId = ?"), {id}); },
                           Deleted(true));
         }},
        {QStringLiteral("User deletion"), QStringLiteral("the user changed"), entry,
         [](WriterWorld& w) {
             UserDeleteRow(w, [](long long id) {
                 Other(SecurePath())->Execute(QStringLiteral("update UserMst set UserCode = 'R9' where UserId = ?"), {id});
             }, Changed("user"));
         }},
        {QStringLiteral("Change password"), QStringLiteral("the user deleted"), password,
         [=](WriterWorld& w) {
             asRavi();
             PasswordRow<frmChangePwd>(w, "frmChangePwd", QStringLiteral("old"), deleteUser, Deleted());
         }},
        {QStringLiteral("Change password"), QStringLiteral("the user changed (his password, in another window)"), password,
         [=](WriterWorld& w) {
             asRavi();
             PasswordRow<frmChangePwd>(w, "frmChangePwd", QStringLiteral("old"), [] {
                 auto sec = Other(SecurePath());
                 // The other window's change goes through the same writer, from the row as it is
                 // stored now. Ravi's row therefore differs from what this window read.
                 users::SetUserPassword(*sec, Ctx().UserId, QStringLiteral("other"), db::Shown::AsStoredNow());
             }, Changed("user"));
         }},
        {QStringLiteral("Super user's password"), QStringLiteral("the password changed"), password,
         [](WriterWorld& w) {
             // No user is set here, so the window works on the super user's password held in the
             // system file.
             PasswordRow<frmChangePwd>(w, "frmChangePwd", QString::fromLatin1("su-secret"), [] {
                 auto sys = Other(SysPath());
                 users::SetSuPassword(*sys, QStringLiteral("other"), db::Shown::AsStoredNow());
             }, Changed("password"));
         }},
        {QStringLiteral("Edit/delete password"), QStringLiteral("the company deleted"), password,
         [=](WriterWorld& w) { PasswordRow<frmChnPwdEdt>(w, "frmChnPwdEdt", QString::fromLatin1("su-secret"), deleteCompany, Deleted()); }},
        {QStringLiteral("Edit/delete password"), QStringLiteral("the password changed"), password,
         [](WriterWorld& w) {
             PasswordRow<frmChnPwdEdt>(w, "frmChnPwdEdt", QString::fromLatin1("su-secret"), [] {
                 auto sys = Other(SysPath());
                 // Changes company 1's edit/delete password in the system file, which is what the
                 // window opened beforehand read.
                 users::SetEdtDelPassword(*sys, 1, QStringLiteral("other"), db::Shown::AsStoredNow());
             }, Changed("password"));
         }},
    };
}
ORVELD_WRITER_ROWS(userRows);

// ---------------------------------------------------------------- rights

// The rights editor: ravi's tree for the main window loaded, the second
// instance acts, a node is ticked and the rights saved.
void RightsRow(WriterWorld& w, const std::function<void(long long)>& act, const QString& words)
{
    // Ravi is added before the editor opens, so the user combo lists him.
    const long long ravi = AddUser(QStringLiteral("ravi"), QStringLiteral("pw"));
    auto* e = kit::Open<UserMngADM>(QStringLiteral("UserMngADM"));
    ASSERT_NE(e, nullptr);
    e->Combo1->setCurrentIndex(e->Combo1->findText(QStringLiteral("ravi")));
    // The click handler is called after the index is set, so the user's data loads as it would
    // from a real click.
    e->Combo1_Click();
    e->Combo2->setCurrentIndex(0);
    e->cmdLoadRights->click();
    // The tree must hold mnuJV1 before the second instance acts. Otherwise the later tick would
    // have nothing to change.
    QTreeWidgetItem* jv = e->TreeView1->FindKey(QStringLiteral("mnuJV1"));
    ASSERT_NE(jv, nullptr);
    act(ravi);
    // The snapshot comes after the act and before any edit, so only the save's own writes could
    // change it.
    const QString before = AllShellFiles();
    e->TreeView1->SetChecked(jv, true);
    // Both boxes get the same password so the save gets past its matching check to the concurrency
    // check.
    Type(e, "Text1", QStringLiteral("newpw"));
    Type(e, "Text2", QStringLiteral("newpw"));
    w.boxes.Clear();
    e->cmdSave->click();
    // A refused save must not also report success.
    EXPECT_FALSE(w.boxes.Texts().contains(QStringLiteral("Rights saved.")));
    ExpectRefused(w, words, before);
}

// The older editor on the system database's copies: user 5 "RK" shown,
// the second instance acts, the rights saved.
void OlderRightsRow(WriterWorld& w, const std::function<void()>& act, const QString& words)
{
    // The user and rights rows go in through this instance's system connection before the window
    // opens, so the window reads them as its starting state.
    auto& sys = *Ctx().cnSysDb;
    sys.Execute(QStringLiteral("insert into UserMst (UserId, NewId, UserName, UserSName) values (5, 1, 'Ravi Kumar', 'RK')"));
    sys.Execute(QStringLiteral("insert into UserRights (UserRightsId, NewId, OldId, UserId, FrmNameId, MenuName, Rights) values (7, 1, 1, 5, 1, 'mnuJV1', '6')"));
    auto* e = kit::Open<frmRights>(QStringLiteral("frmRights"));
    ASSERT_NE(e, nullptr);
    // The older editor lists users by short name, so "RK" finds user 5.
    e->cboUsrName->setCurrentIndex(e->cboUsrName->findText(QStringLiteral("RK")));
    e->cmdShow_Click();
    // Checks the show step loaded user 5's rights before the second instance changes them.
    ASSERT_NE(e->tvOptions->FindKey(QStringLiteral("mnuJV1")), nullptr);
    act();
    const QString before = AllShellFiles();
    w.boxes.Clear();
    e->cmdSave_Click();
    ExpectRefused(w, words, before);
}

std::vector<WriterRow> rightsRows()
{
    const QStringList editor{QStringLiteral("shell/UserRightsAdmin.cpp"), QStringLiteral("shell/ui_UserMngADM.cpp")};
    const QStringList older{QStringLiteral("shell/UserRightsAdmin.cpp"), QStringLiteral("shell/frmRights.cpp")};
    return {
        {QStringLiteral("Rights"), QStringLiteral("the user deleted"), editor,
         [](WriterWorld& w) {
             RightsRow(w, [](long long id) { Other(SecurePath())->Execute(QStringLiteral("delete from UserMst where UserId = ?"), {id}); }, Deleted());
         }},
        {QStringLiteral("Rights"), QStringLiteral("the user changed"), editor,
         [](WriterWorld& w) {
             RightsRow(w, [](long long id) {
                 Other(SecurePath())->Execute(QStringLiteral("update UserMst set UserSName = 'RK' where UserId = ?"), {id});
             }, Changed("user"));
         }},
        {QStringLiteral("Rights"), QStringLiteral("his rights changed"), editor,
         [](WriterWorld& w) {
             RightsRow(w, [](long long id) {
                 // Adds a row rather than changing ravi's existing one. A new rights row for the
                 // user is reported as the list of rights changed.
                 Other(SecurePath())->Execute(QStringLiteral("insert into UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                                             "values (900, 1, ?, ?, ?, 'mnuTL2', '1')"),
                                              {id, RightsKey(), RightsKey()});
             }, Changed("list of rights"));
         }},
        {QStringLiteral("Rights"), QStringLiteral("the company deleted"), editor,
         [](WriterWorld& w) {
             RightsRow(w, [](long long) { Other(SysPath())->Execute(QStringLiteral("delete from NewMst where NewId = 1")); }, Deleted());
         }},
        {QStringLiteral("Older rights"), QStringLiteral("the user deleted"), older,
         [](WriterWorld& w) { OlderRightsRow(w, [] { Other(SysPath())->Execute(QStringLiteral("delete from UserMst where UserId = 5")); }, Deleted()); }},
        {QStringLiteral("Older rights"), QStringLiteral("his rights changed"), older,
         [](WriterWorld& w) {
             OlderRightsRow(w, [] { Other(SysPath())->Execute(QStringLiteral("update UserRights set Rights = '99' where UserId = 5")); },
                            Changed("list of rights"));
         }},
    };
}
ORVELD_WRITER_ROWS(rightsRows);

// ---------------------------------------------------------------- company options

// The settings window: opened (the heading lines of its first document type
// shown), the second instance acts, an option and a caption changed, saved.
void OptionsRow(WriterWorld& w, const std::function<void(int docId)>& act, const QString& words)
{
    // Installs a printer lookup listing one printer, "Epson_FX", which is also the default. This
    // makes the printer combo's contents fixed, and the lookup is cleared again at the end.
    printers::SetLookup({[] { return QStringList{QStringLiteral("Epson_FX")}; }, [] { return QStringLiteral("Epson_FX"); }});
    auto* s = kit::Open<frmPrdSet>(QStringLiteral("frmPrdSet"));
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->CboDoc->count(), 0);
    s->CboDoc->setCurrentIndex(0);
    // The first document's id is passed to the act, so the heading row the second instance writes
    // belongs to the document the window shows.
    const int docId = static_cast<int>(kit::ItemData(s->CboDoc, 0));
    s->TxtLine[0]->setText(QStringLiteral("Heading one"));
    s->CboPrinter->setCurrentIndex(s->CboPrinter->findText(QStringLiteral("Epson_FX")));
    // The heading and printer are set before the act and the option and caption after it, so the
    // save carries edits made on both sides of the second instance's write.
    act(docId);
    const QString before = AllShellFiles();
    // Toggling gives a change whatever the option's starting state.
    s->ChPrdCode->setChecked(!s->ChPrdCode->isChecked());
    s->txtCap1->setText(QStringLiteral("Serial"));
    w.boxes.Clear();
    s->cmdSave_Click();
    EXPECT_FALSE(w.boxes.Texts().contains(QStringLiteral("Settings Saved")));
    ExpectRefused(w, words, before);
    printers::SetLookup({});
}

std::vector<WriterRow> optionRows()
{
    const QStringList sources{QStringLiteral("shell/CompanySettings.cpp"), QStringLiteral("shell/frmPrdSet.cpp")};
    // One row per act. Each row's lambda copies run and words, so it outlives the vector it was
    // built from.
    struct Act {
        const char* act;
        std::function<void(int)> run;
        QString words;
    };
    // The options act rewrites only the first character of NewRes1 to '1' and keeps the rest:
    // substr(NewRes1, 2) starts at the second character, so '0110' becomes '1110'.
    const std::vector<Act> acts = {
        {"the company deleted", [](int) { Other(SysPath())->Execute(QStringLiteral("delete from NewMst where NewId = 1")); }, Deleted()},
        {"the options changed",
         [](int) { Other(SysPath())->Execute(QStringLiteral("update NewMst set NewRes1 = '1' || substr(NewRes1, 2) where NewId = 1")); },
         Changed("setting")},
        {"the captions changed",
         [](int) {
             Other(Ctx().strCompSetDb)->Execute(QStringLiteral("insert into PrdNoCap (PrdNoCapId, NewId, Cap1, Cap2) values (1, 1, 'Lot ', 'Box ')"));
         },
         Changed("setting")},
        {"the printer changed",
         [](int) {
             Other(Ctx().strCompSetDb)->Execute(QStringLiteral("insert into PrintSet (PrintSetId, NewId, PrintName, LocFldr, PrintExt1) values (1, 1, 'HP', '', '')"));
         },
         Changed("setting")},
        {"the heading lines changed",
         [](int docId) {
             // Uses the docId the window chose, so the new heading row is for the document on
             // screen.
             Other(Ctx().strCompSetDb)->Execute(QStringLiteral("insert into RptHead (RptHeadId, Line1, Line2, Line3, Line4, Line5, NewId, DocId) "
                                                               "values (1, 'Theirs', '', '', '', '', 1, ?)"),
                                                {docId});
         },
         Changed("setting")},
        {"the product code fields changed",
         [](int) {
             Other(Ctx().strMstDb)->Execute(QStringLiteral("insert into PrdFld (NewId, PrdFldName, PrdFldValId, PrdFldId) values (1, 'Start', '5', 6)"));
         },
         Changed("setting")},
    };
    std::vector<WriterRow> rows;
    // All rows share one title and source list and differ only in the act and the expected words.
    for (const Act& a : acts)
        rows.push_back({QStringLiteral("Company options"), QString::fromLatin1(a.act), sources,
                        [run = a.run, words = a.words](WriterWorld& w) { OptionsRow(w, run, words); }});
    return rows;
}
ORVELD_WRITER_ROWS(optionRows);

// ---------------------------------------------------------------- print formats and margins

// The print formats window on "Payment Voucher" (document 68): its graphics
// and text formats chosen, the second instance acts, saved.
void FormatRow(WriterWorld& w, const std::function<void()>& act, const QString& words)
{
    // The window is set on "Payment Voucher" before the act: first graphics format, last text
    // format and a new heading name.
    auto* f = kit::Open<frmPrntFrmt>(QStringLiteral("frmPrntFrmt"));
    ASSERT_NE(f, nullptr);
    const auto items = f->lstPrnt->findItems(QStringLiteral("Payment Voucher"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    f->lstPrnt->setCurrentItem(items.first());
    ASSERT_GT(f->cboPrnt->count(), 0);
    f->cboPrnt->setCurrentIndex(0);
    f->cboPrnt_Click();
    f->cboText->setCurrentIndex(f->cboText->count() - 1);
    f->txtNewName->setText(QStringLiteral("HEAD OFFICE"));
    act();
    // The data-settings tables are added here because two of this window's acts delete from
    // FormList and FrmtList, which AllShellFiles does not read.
    const QString before = AllShellFiles() + Contents(Ctx().strDatSetDb, {QStringLiteral("FormList"), QStringLiteral("FrmtList")});
    w.boxes.Clear();
    f->cmdsave_Click();
    EXPECT_FALSE(w.boxes.Texts().contains(QStringLiteral("Record saved")));
    // The full comparison, data settings included, is made here.
    EXPECT_EQ(AllShellFiles() + Contents(Ctx().strDatSetDb, {QStringLiteral("FormList"), QStringLiteral("FrmtList")}), before);
    // ExpectRefused gets the current snapshot as before, so inside it only the words are checked
    // and the windows closed.
    ExpectRefused(w, words, AllShellFiles());
}

// The margins window on "Journal Voucher": shown, the second instance acts,
// new margins saved.
void MarginRow(WriterWorld& w, const std::function<void(long long docId)>& act, const QString& words)
{
    auto* m = kit::Open<frmPrnFrmt>(QStringLiteral("frmPrnFrmt"));
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->cmbDocName->count(), 0);
    m->cmbDocName->setCurrentIndex(0);
    // The first document's id goes to the act, so the second instance's Frmt1 row names the
    // document the window shows.
    const long long docId = kit::ItemData(m->cmbDocName, 0);
    act(docId);
    const QString before = AllShellFiles();
    Type(m, "txtFrmtName", QStringLiteral("Mine"));
    Type(m, "txtTop", QStringLiteral("3"));
    Type(m, "txtBottom", QStringLiteral("4"));
    w.boxes.Clear();
    m->cmdSave_Click();
    ExpectRefused(w, words, before);
}

std::vector<WriterRow> printRows()
{
    const QStringList formats{QStringLiteral("shell/PrintFormats.cpp"), QStringLiteral("shell/frmPrntFrmt.cpp")};
    const QStringList margins{QStringLiteral("shell/PrintFormats.cpp"), QStringLiteral("shell/frmPrnFrmt.cpp")};
    return {
        {QStringLiteral("Print format"), QStringLiteral("the document's formats changed"), formats,
         [](WriterWorld& w) {
             FormatRow(w, [] { Other(Ctx().strCompSetDb)->Execute(QStringLiteral("update PrnFrmt set RptHdng = 'THEIRS' where DocId = 68")); },
                       Changed("print format"));
         }},
        {QStringLiteral("Print format"), QStringLiteral("the document's formats added"), formats,
         [](WriterWorld& w) {
             FormatRow(w, [] {
                 auto set = Other(Ctx().strCompSetDb);
                 set->Execute(QStringLiteral("delete from PrnFrmt where DocId = 68"));
                 set->Execute(QStringLiteral("insert into PrnFrmt (PrnFrmtId, NewId, OldId, DocId, FrmtName, FrmtListId, FormListId, RptHdng) "
                                             "values (90, 1, 1, 68, 'RptPayVchrWP.rpt', 72, 9, 'THEIRS')"));
             }, Changed("print format"));
         }},
        {QStringLiteral("Print format"), QStringLiteral("the chosen format deleted"), formats,
         [](WriterWorld& w) { FormatRow(w, [] { Other(Ctx().strDatSetDb)->Execute(QStringLiteral("delete from FrmtList where DocId = 68")); }, Deleted()); }},
        {QStringLiteral("Print format"), QStringLiteral("the document's form deleted"), formats,
         [](WriterWorld& w) { FormatRow(w, [] { Other(Ctx().strDatSetDb)->Execute(QStringLiteral("delete from FormList where DocId = 68")); }, Deleted()); }},
        {QStringLiteral("Print format"), QStringLiteral("the company deleted"), formats,
         [](WriterWorld& w) { FormatRow(w, [] { Other(SysPath())->Execute(QStringLiteral("delete from NewMst where NewId = 1")); }, Deleted()); }},
        {QStringLiteral("Print margins"), QStringLiteral("the margins changed"), margins,
         [](WriterWorld& w) {
             MarginRow(w, [](long long docId) {
                 Other(Ctx().strFrmtDb)->Execute(QStringLiteral("insert into Frmt1 (FrmtId, DocId, FrmtName, TopMargin, BotMargin) values (50, ?, 'Theirs', 1, 1)"),
                                                 {docId});
             }, Changed("print format"));
         }},
    };
}
ORVELD_WRITER_ROWS(printRows);

// ---------------------------------------------------------------- the company's row and its opening

void CompanyDetailsRow(WriterWorld& w, const std::function<void()>& act, const QString& words)
{
    // The window is made on the stack, not opened through the kit, and is destroyed when the
    // function returns. The act runs after it has read the company's row.
    frmNewInfo info;
    act();
    const QString before = AllShellFiles();
    QLineEdit* city = info.Box(QStringLiteral("txtcity"));
    ASSERT_NE(city, nullptr);
    city->setText(QStringLiteral("Nashik"));
    w.boxes.Clear();
    // Saves through a real mouse click on the button, as a person would.
    QTest::mouseClick(info.cmdsave, Qt::LeftButton);
    EXPECT_FALSE(w.boxes.Texts().contains(QStringLiteral("Record Saved")));
    ExpectRefused(w, words, before);
}

std::vector<WriterRow> companyRows()
{
    const QStringList details{QStringLiteral("shell/CompanyOpen.cpp"), QStringLiteral("shell/frmNewInfo.cpp")};
    return {
        {QStringLiteral("Company details"), QStringLiteral("the company deleted"), details,
         [](WriterWorld& w) { CompanyDetailsRow(w, [] { Other(SysPath())->Execute(QStringLiteral("delete from NewMst where NewId = 1")); }, Deleted()); }},
        {QStringLiteral("Company details"), QStringLiteral("the company's row changed"), details,
         [](WriterWorld& w) {
             CompanyDetailsRow(w, [] { Other(SysPath())->Execute(QStringLiteral("update NewMst set NewPhone = '020-555' where NewId = 1")); },
                               Changed("company"));
         }},
        // The opening's writes read what they test inside their own write
        // transaction and only add a fixed row that is missing or give a
        // fixed row the company being opened: nothing a window showed is
        // written over. Another instance opening the same company at the
        // same moment leaves each fixed row once.
        {QStringLiteral("Company opening: fixed accounts and the option string"),
         QStringLiteral("another instance opened the company meanwhile (nothing can go wrong: holds)"), {QStringLiteral("shell/CompanyOpen.cpp")},
         [](WriterWorld&) {
             // The fixed accounts and the option string are put back to their state before an
             // opening. The second instance's connection is kept, so its view is used for the
             // checks that follow.
             auto mst = Other(Ctx().strMstDb);
             mst->Execute(QStringLiteral("delete from ActMst where ActId in (11, 12, 24)"));
             Other(SysPath())->Execute(QStringLiteral("update NewMst set NewRes1 = '1' where NewId = 1"));
             // The other instance's opening lands first, then this one's.
             EnsureInterestOnExciseAccount(*mst);
             // This instance's opening runs after the other's fixed account has landed, so its own
             // writes find part of the fixed rows already present.
             ASSERT_TRUE(OpenCompanyYear(Ctx().NewId, Ctx().OldId));
             EnsureExciseAccounts();
             // Each fixed account is counted: 1 passes, 2 would mean it was added twice, and 0
             // would mean it was never added.
             for (int id : {11, 12, 24})
                 EXPECT_EQ(GetValue(*mst, QStringLiteral("select count(*) from ActMst where ActId = ?"), {id}).toInt(), 1) << id;
             // Starting from '1', the openings leave '100'. A second write over the first would
             // give another string.
             EXPECT_EQ(GetValue(*Other(SysPath()), QStringLiteral("select NewRes1 from NewMst where NewId = 1")).toString(), QStringLiteral("100"));
         }},
    };
}
ORVELD_WRITER_ROWS(companyRows);

} // namespace
