/*
 * Exercises the user master window, its entry dialog and the password-change windows on a company
 * installation that CompanyTest builds fresh for each test. UsersTest drives the modal entry
 * dialog through ModalHandler and reads UserMst back through Secure() to see what a save left.
 * PasswordTest adds users directly with users::SaveUser, grants them the change-password right and
 * fills the change windows. The boxes recorder collects every message box a step shows, so most
 * checks clear it first and then compare the whole list.
 */
#include "UsersFixture.h"

#include "shell/KVChkRgt.h"

#include "common/LibFun01.h"
#include "platform/ui/Views.h"
#include "shell/Login.h"
#include "shell/Passwords.h"
#include "platform/db/LockMessage.h"
#include "shell/UserAdmin.h"
#include "shell/frmChangePwd.h"
#include "shell/frmChnPwdEdt.h"
#include "shell/frmUserEntry.h"
#include "shell/frmUserMaster.h"
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <functional>

using namespace userstest;

namespace {

class UsersTest : public CompanyTest {
protected:
    // Every window is closed before the base class tears down the installation the windows were
    // opened on.
    void TearDown() override
    {
        CloseAll();
        CompanyTest::TearDown();
    }

    frmUserMaster* OpenMaster() { return kit::Open<frmUserMaster>(QStringLiteral("frmUserMaster")); }

    // Drives the entry dialog: the boxes given are typed, then Save; a dialog
    // still open after Save (refused) is cancelled.
    void Entry(frmUserMaster* m, int button, const QString& name, const QString& pass, const QString& confirm,
               const QString& code = {}, const QString& sname = {})
    {
        // The handler must be in place before the click, because the dialog opens modally and the
        // click returns only once the lambda has closed it. A null name, code or short name leaves
        // that box as the dialog filled it. The two password boxes are always typed, so passing {}
        // types empty text.
        ModalHandler h(
            [&](QWidget* w) {
                auto* d = qobject_cast<frmUserEntry*>(w);
                ASSERT_NE(d, nullptr);
                EXPECT_TRUE(d->txtPass->text().isEmpty());   // never loaded back
                if (!name.isNull()) Type(d, "txtName", name);
                if (!code.isNull()) Type(d, "txtCode", code);
                if (!sname.isNull()) Type(d, "txtSName", sname);
                Type(d, "txtPass", pass);
                Type(d, "txtConfirmPass", confirm);
                d->Save();
                // A refused Save leaves the dialog visible; rejecting it ends the modal loop so
                // the click can return.
                if (d->isVisible()) d->reject();
            },
            QStringLiteral("frmUserEntry"));
        // As these tests use them, Command1[0] adds, Command1[1] edits the selected row,
        // Command1[2] deletes it and Command1[3] prints.
        m->Command1[button]->click();
        EXPECT_TRUE(h.ran());
    }

    QStringList Names()
    {
        QStringList out;
        // Ordered by UserId, so the list comes out in the order the users were added.
        auto rs = Secure()->Query(QStringLiteral("select UserName from UserMst order by UserId"));
        while (rs.next()) out << rs["UserName"].toString();
        return out;
    }

    void SelectRow(frmUserMaster* m, const QString& name)
    {
        // Column 1 holds the user name. Exactly one match is required, so two rows showing the
        // same name fail the selection.
        auto items = m->lvwTermMst->findItems(name, Qt::MatchExactly, 1);
        ASSERT_EQ(items.size(), 1);
        m->lvwTermMst->setCurrentItem(items.first());
    }
};

TEST_F(UsersTest, AddEditDeleteWithDuplicateChecks)
{
    frmUserMaster* m = OpenMaster();
    ASSERT_NE(m, nullptr);
    // An empty master shows this one message and leaves edit and delete disabled.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no record in the User master")});
    EXPECT_FALSE(m->Command1[1]->isEnabled());
    EXPECT_FALSE(m->Command1[2]->isEnabled());

    // The password keeps its trailing space. The check at CheckLogin further down shows that "pw
    // 1" without the space fails, so user passwords are not trimmed.
    Entry(m, 0, QStringLiteral("abc"), QStringLiteral("pw 1 "), QStringLiteral("pw 1 "), QStringLiteral("C1"), QStringLiteral("A"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("abc")});
    // The first user saved gets id 1.
    EXPECT_EQ(GetValue(*Secure(), QStringLiteral("select UserId from UserMst")).toInt(), 1);
    const QString hash = GetValue(*Secure(), QStringLiteral("select UserPass from UserMst")).toString();
    // What is stored is a hash that only VerifyPassword can check, not the typed text.
    EXPECT_FALSE(hash.contains(QStringLiteral("pw 1")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pw 1 "), hash));
    EXPECT_TRUE(m->Command1[1]->isEnabled());

    // Each unique column refuses its duplicate (name trimmed and upper-cased);
    // an empty code or short name is never a duplicate.
    struct Dup {
        QString name, code, sname, message;
    };
    // Each case uses the new name "xyz" wherever it can, so that only the column under test
    // collides. " ABC " matches "abc", "c1" matches "C1" and " a" matches "A", so the code and the
    // short name are folded the same way as the name.
    const Dup dups[] = {
        {QStringLiteral(" ABC "), {}, {}, QStringLiteral("User Name already exist")},
        {QStringLiteral("xyz"), QStringLiteral("c1"), {}, QStringLiteral("User Code already exist")},
        {QStringLiteral("xyz"), {}, QStringLiteral(" a"), QStringLiteral("User Short Name already exist")},
    };
    for (const Dup& d : dups) {
        boxes.Clear();
        Entry(m, 0, d.name, QStringLiteral("x"), QStringLiteral("x"), d.code, d.sname);
        EXPECT_TRUE(boxes.Texts().contains(d.message)) << d.message.toStdString();
        // A refused entry adds no row.
        EXPECT_EQ(Names().size(), 1);
    }
    boxes.Clear();
    // A confirmation that differs is refused. The same name then saves once the boxes agree, so
    // the refusal left nothing behind.
    Entry(m, 0, QStringLiteral("xyz"), QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("The Passward does not match the Confirm Passward, please reenter.")));
    Entry(m, 0, QStringLiteral("xyz"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("abc"), QStringLiteral("xyz")}));

    // Editing keeps the id and its own name; both password boxes empty keep the password.
    SelectRow(m, QStringLiteral("abc"));
    // The name "ABC" differs from the row's own "abc" only in case, and it is accepted, so the
    // duplicate test skips the row being edited.
    Entry(m, 1, QStringLiteral("ABC"), {}, {});
    EXPECT_EQ(GetValue(*Secure(), QStringLiteral("select UserName from UserMst where UserId = 1")).toString(), QStringLiteral("ABC"));
    // CheckLogin gives the user's id on a match and 0 on a mismatch.
    EXPECT_EQ(CheckLogin(QStringLiteral("ABC"), QStringLiteral("pw 1 ")), 1);
    EXPECT_EQ(CheckLogin(QStringLiteral("ABC"), QStringLiteral("pw 1")), 0);

    // Delete takes the user's rights rows in the same step.
    Secure()->Execute(QStringLiteral("insert into UserRights (UserRightsId, NewID, UserId, SecCd, MenuName, Rights) values (1, 1, 2, 'k', 'mnuJV1', '1')"));
    SelectRow(m, QStringLiteral("xyz"));
    boxes.Clear();
    // The first press asks for confirmation. Answering No leaves both users in place.
    boxes.Answer(vb::No);
    m->Command1[2]->click();
    EXPECT_EQ(Names().size(), 2);
    boxes.Answer(vb::Yes);
    // The Delete key on the list takes the same path as the delete button.
    QTest::keyClick(m->lvwTermMst, Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("ABC")});
    // The rights row inserted above belonged to user 2, "xyz", and it went with the user.
    EXPECT_EQ(GetValue(*Secure(), QStringLiteral("select count(*) from UserRights")).toInt(), 0);
    // The first box after the clear is the confirmation, under this title.
    EXPECT_EQ(boxes.Shown().front().title, QStringLiteral("Confirmation Message"));

    // The user logged in now cannot be deleted.
    Ctx().UserId = 1;
    // With Ctx().UserId set to 1, row "ABC" is the logged-in user.
    SelectRow(m, QStringLiteral("ABC"));
    boxes.Clear();
    m->Command1[2]->click();
    // Only the refusal is shown; no confirmation is asked.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The user logged in now cannot be deleted.")});
    EXPECT_EQ(Names().size(), 1);
}

TEST_F(UsersTest, UniquenessReadThatFailsRefusesTheSave)
{
    frmUserMaster* m = OpenMaster();
    // With the table renamed, the uniqueness read fails. The save must be refused with a
    // validation error rather than taken as finding no duplicate.
    Secure()->Execute(QStringLiteral("alter table UserMst rename to UserMstGone"));
    boxes.Clear();
    Entry(m, 0, QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_TRUE(boxes.Titles().contains(QStringLiteral("Validation error")));
    EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("User Entry Saved.")));
}

TEST_F(UsersTest, SaveRunsTheUniquenessTestsAgainInsideItsTransaction)
{
    auto sec = Secure();
    users::UserEntry e;
    e.UserName = QStringLiteral("abc");
    e.Password = QStringLiteral("p");
    ASSERT_EQ(users::SaveUser(*sec, 1, e).UserId, 1);
    // Another user saved "ABC " after this dialog's own test passed.
    e.UserName = QStringLiteral("ABC ");
    // SaveUser is called without the dialog, so this refusal comes from SaveUser's own check.
    // r.duplicate names the column that collided. No row is added and no transaction is left open.
    users::SaveResult r = users::SaveUser(*sec, 1, e);
    EXPECT_EQ(r.duplicate, users::Unique::Name);
    EXPECT_EQ(GetValue(*sec, QStringLiteral("select count(*) from UserMst")).toInt(), 1);
    EXPECT_FALSE(sec->InTrans());
}

TEST_F(UsersTest, PrintShowsTheReportWindowModally)
{
    frmUserMaster* m = OpenMaster();
    ModalHandler h(
        [](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("User Master Report"));
            // The report id is already set when the report window is shown.
            EXPECT_EQ(Ctx().intRptDocId, 3);
            w->close();
        },
        QStringLiteral("RptTermMst"));
    m->Command1[3]->click();
    EXPECT_TRUE(h.ran());
}

TEST_F(UsersTest, EntryShowsWholeCaptionsAndTheListKeepsTheKeysAfterASave)
{
    frmUserMaster* m = OpenMaster();
    // The window must be active before the dialog opens, so the active-window check at the end
    // means activation came back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m->window()));
    ModalHandler h(
        [](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (l->isVisible()) {
                    // Every visible label is at least as wide as its text needs, so no caption is
                    // cut off.
                    EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
                }
            }
            auto* d = qobject_cast<frmUserEntry*>(w);
            Type(d, "txtName", QStringLiteral("ravi"));
            Type(d, "txtPass", QStringLiteral("abc"));
            Type(d, "txtConfirmPass", QStringLiteral("abc"));
            // Goes through the dialog's first button rather than calling Save(), so focus and
            // activation follow the path a user's click takes.
            d->Command1[0]->click();
            if (d->isVisible()) d->reject();
        },
        QStringLiteral("frmUserEntry"));
    m->Command1[0]->click();
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("ravi")});
    // Back on the list, the window is active and the keys reach it.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), m->window());
    // Focus lands on the list, so keys such as Delete act on it.
    EXPECT_EQ(QApplication::focusWidget(), m->lvwTermMst);
}

// Adds PasswordTest's helpers for users with the change-password right and for filling the change
// windows.
class PasswordTest : public UsersTest {
protected:
    // A user granted "Change Password".
    long long AddUser(const QString& name, const QString& pass)
    {
        users::UserEntry e;
        e.UserName = name;
        e.Password = pass;
        const long long id = users::SaveUser(*Secure(), 1, e).UserId;
        // The rights row for mnuChPWD1 carries RightsKey() as both SecCd and MdlName.
        Secure()->Execute(QStringLiteral("INSERT INTO UserRights (NewID, UserId, SecCd, MdlName, MenuName, Rights) VALUES (1, ?, ?, ?, 'mnuChPWD1', '1')"),
                          {id, RightsKey(), RightsKey()});
        return id;
    }
    template <class W> W* OpenChange(const char* name) { return kit::Open<W>(QString::fromLatin1(name)); }
    void Fill(PasswordForm* w, const QString& oldPw, const QString& newPw, const QString& conPw)
    {
        Type(w, "txtOldPass", oldPw);
        Type(w, "txtNewPass", newPw);
        Type(w, "txtConPass", conPw);
        w->cmdSave->click();
        QCoreApplication::processEvents();
        // A window that closed on a successful save and was scheduled for deletion is destroyed
        // here. FindOpen then no longer finds it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PasswordTest, UserChangesHisPasswordAndLogsInWithTheNewOne)
{
    const long long id = AddUser(QStringLiteral("ravi"), QStringLiteral("old1"));
    // A correct login gives the user's id.
    ASSERT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("old1")), id);
    Ctx().UserId = static_cast<int>(id);
    auto* w = OpenChange<frmChangePwd>("frmChangePwd");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtUsrName->text(), QStringLiteral("ravi"));
    EXPECT_TRUE(w->txtUsrName->isReadOnly());
    // A user's new password box takes 20 characters. The super user's takes 50 and the edit/delete
    // window's takes 15.
    EXPECT_EQ(w->txtNewPass->maxLength(), 20);

    // "Old1" is refused against "old1", with a critical icon.
    Fill(w, QStringLiteral("Old1"), QStringLiteral("new1"), QStringLiteral("new1"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Old password is incorrect.\nPasswords are case sensitive.")});
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    boxes.Clear();
    // Only the mismatch is reported here; " new2" differs from "new1" beyond the leading space.
    Fill(w, QStringLiteral(" old1 "), QStringLiteral("new1"), QStringLiteral(" new2"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("New Password and Confirm New Password are not same.")});
    boxes.Clear();
    // The old password with spaces around it and a confirmation with a trailing space are both
    // accepted, so this window compares trimmed text. After the change the window closes and only
    // the new password logs in.
    Fill(w, QStringLiteral(" old1 "), QStringLiteral("new1"), QStringLiteral("new1 "));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Your password has been changed.")});
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmChangePwd")), nullptr);
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("new1")), id);
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("old1")), 0);
}

// Each password save compares, inside its own transaction, the row its
// window stamped when it opened: a change landing after the window's old
// password check is still refused, and a row gone is refused as deleted.
TEST_F(PasswordTest, EachPasswordSaveComparesTheStampedRowInsideItsTransaction)
{
    const long long id = AddUser(QStringLiteral("ravi"), QStringLiteral("old1"));
    auto sec = Secure();
    auto& sys = *Ctx().cnSysDb;
    struct Case {
        const char* name;
        std::function<QString()> stamp;                          // what the window stamped
        std::function<void(const QString&)> otherChanges;        // another instance's change
        std::function<void(const std::optional<QString>&)> save; // this window's save
        // Reads the value that is stored now, to compare before and after a save.
        std::function<QString()> stored;
        QString words;
    };
    // Each case covers one kind of password: the user's row, the super user's and the edit/delete
    // one. The other instance's change goes through a separate connection and passes AsStoredNow
    // instead of a stamp.
    const Case cases[] = {
        {"user", [&] { return shown::Stamp(*sec, users::UserRow(id)); },
         [&](const QString& pw) { users::SetUserPassword(*Secure(), id, pw, db::Shown::AsStoredNow()); },
         [&](const std::optional<QString>& st) { users::SetUserPassword(*sec, id, QStringLiteral("mine"), st); },
         [&] { return GetValue(*sec, QStringLiteral("select UserPass from UserMst where UserId = ?"), {id}).toString(); },
         db::ChangedMeanwhileText(QStringLiteral("user"))},
        {"su", [&] { return shown::Stamp(sys, users::SuRow()); },
         [&](const QString& pw) { users::SetSuPassword(*db::OpenDatabase(Ctx().strSysDb, db::DbKind::System), pw, db::Shown::AsStoredNow()); },
         [&](const std::optional<QString>& st) { users::SetSuPassword(sys, QStringLiteral("mine"), st); },
         [&] { return GetValue(sys, QStringLiteral("select UsPass from KVCompSettings")).toString(); },
         db::ChangedMeanwhileText(QStringLiteral("password"))},
        {"edit/delete", [&] { return shown::Stamp(sys, shown::EditDeletePasswordRow(1)); },
         [&](const QString& pw) { users::SetEdtDelPassword(*db::OpenDatabase(Ctx().strSysDb, db::DbKind::System), 1, pw, db::Shown::AsStoredNow()); },
         [&](const std::optional<QString>& st) { users::SetEdtDelPassword(sys, 1, QStringLiteral("mine"), st); },
         [&] { return GetValue(sys, QStringLiteral("select NewRes2 from NewMst where NewId = 1")).toString(); },
         db::ChangedMeanwhileText(QStringLiteral("password"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shownStamp = c.stamp();
        // This change lands after the stamp was taken, so the stamp is stale.
        c.otherChanges(QStringLiteral("theirs"));
        const QString theirs = c.stored();
        // With the stamp shown, and with no stamp at all: refused.
        for (const std::optional<QString>& handed : {std::optional<QString>(shownStamp), std::optional<QString>()}) {
            try {
                c.save(handed);
                ADD_FAILURE() << "saved over another instance's change";
            } catch (const shown::Refused& r) {
                EXPECT_TRUE(r.text().startsWith(c.words)) << r.text().toStdString();
            }
        }
        // Neither refused save touched the stored value.
        EXPECT_EQ(c.stored(), theirs);
        // Stamped again, the change lands.
        c.save(c.stamp());
        EXPECT_NE(c.stored(), theirs);
    }
    // The user gone since the window stamped him.
    const QString shownStamp = shown::Stamp(*sec, users::UserRow(id));
    // The row is deleted through another connection. The stale stamp must then be refused with the
    // deleted text, not the changed text.
    Secure()->Execute(QStringLiteral("delete from UserMst where UserId = ?"), {id});
    try {
        users::SetUserPassword(*sec, id, QStringLiteral("mine"), shownStamp);
        ADD_FAILURE() << "saved a deleted user";
    } catch (const shown::Refused& r) {
        EXPECT_EQ(r.text(), db::DeletedMeanwhileText());
    }
}

TEST_F(PasswordTest, SuperUserChangeIsTrimmed)
{
    // CompanyTest logs in with UserId -1, and the window shows that as "su".
    auto* w = OpenChange<frmChangePwd>("frmChangePwd");
    EXPECT_EQ(w->txtUsrName->text(), QStringLiteral("su"));
    EXPECT_EQ(w->txtNewPass->maxLength(), 50);
    // For the super user, a wrong old password gives a single box with no icon and no title.
    Fill(w, QStringLiteral("wrong"), QStringLiteral("x"), QStringLiteral("x"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->icon(), 0);
    EXPECT_TRUE(boxes.Last()->title.isEmpty());
    boxes.Clear();
    // The old password with spaces around it is accepted, and " new su " confirms against "new
    // su". A login with "new su" then gives -1, the super user's id.
    Fill(w, QStringLiteral(" su-secret "), QStringLiteral(" new su "), QStringLiteral("new su"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Your password has been changed.")});
    EXPECT_EQ(CheckLogin(QStringLiteral("su"), QStringLiteral("new su")), -1);
    EXPECT_EQ(CheckLogin(QStringLiteral("su"), QStringLiteral("su-secret")), 0);
}

TEST_F(PasswordTest, NobodyLoggedInClosesTheWindows)
{
    // UserId 0 means nobody is logged in. Each window reports this when it opens and closes
    // itself.
    Ctx().UserId = 0;
    for (const char* n : {"frmChangePwd", "frmChnPwdEdt"}) {
        boxes.Clear();
        kit::OpenWindow(QLatin1String(n));
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No user has been log on currently.")}) << n;
        EXPECT_EQ(kit::FindOpen(QLatin1String(n)), nullptr) << n;
    }
}

TEST_F(PasswordTest, FailingOldPasswordCheckRefusesTheChange)
{
    const long long id = AddUser(QStringLiteral("ravi"), QStringLiteral("old1"));
    Ctx().UserId = static_cast<int>(id);
    auto* w = OpenChange<frmChangePwd>("frmChangePwd");
    // The table is renamed after the window has opened, so the old-password read fails. The change
    // is refused with a validation error and the window stays open. With the table put back, the
    // old password still works.
    Secure()->Execute(QStringLiteral("alter table UserMst rename to UserMstGone"));
    Fill(w, QStringLiteral("old1"), QStringLiteral("new1"), QStringLiteral("new1"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation error"));
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmChangePwd")), nullptr);
    Secure()->Execute(QStringLiteral("alter table UserMstGone rename to UserMst"));
    EXPECT_EQ(CheckLogin(QStringLiteral("ravi"), QStringLiteral("old1")), id);
}

TEST_F(PasswordTest, EditDeletePasswordChangeThenTheGuard)
{
    struct Case {
        QString typed, back;   // typed into the new boxes; typed back at the guard
    };
    // Each case starts from the password the one before it set.
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("fifteen-chars-1"), QStringLiteral("fifteen-chars-1")},
        {QStringLiteral("sixteen-chars-12"), QStringLiteral("sixteen-chars-1")},   // the box takes 15
    };
    // MakeDefaultInstallation gives the edit/delete password the same text as the super user's
    // password.
    QString current = QString::fromLatin1(kSuPassword);
    for (const Case& c : cases) {
        auto* w = OpenChange<frmChnPwdEdt>("frmChnPwdEdt");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtNewPass->maxLength(), 15);
        boxes.Clear();
        Fill(w, QStringLiteral("x") + current, c.typed, c.typed);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Old password is incorrect.\nPasswords are case sensitive.")});
        boxes.Clear();
        Fill(w, current, c.typed, c.typed);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Edit/Delete Passward has been changed successfully.")});
        EXPECT_TRUE(EdtDelPasswordMatches(c.back)) << c.typed.toStdString();
        EXPECT_FALSE(EdtDelPasswordMatches(current));
        const QString stored = GetValue(*Ctx().cnSysDb, QStringLiteral("select NewRes2 from NewMst where NewId = 1")).toString();
        // The stored value does not contain the password text.
        EXPECT_FALSE(stored.contains(c.back));
        current = c.back;
    }
}

} // namespace
