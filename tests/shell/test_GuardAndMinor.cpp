/*
 * Exercises the edit/delete password guard AllowEdtDel and a few minor windows against the company
 * fixture. Each modal dialog is answered by a ModalHandler callback, and every message box shown
 * is read back from the recorded boxes list. GuardTest stores a password for the company's NewMst
 * row, then drives frmEdtDelPass by typing and clicking OK, by pressing Enter, or by rejecting it.
 * MinorWindowTest covers the company details editor frmNewInfo, the About, test and wallpaper
 * windows, and the fallback EntryFormName uses when the current year has no FormDef row. Tests
 * that rename the table or move OldId put the value back before they return.
 */
#include "support/Fixture.h"
#include "support/Modal.h"
#include "ShellSupport.h"

#include "common/LibFun01.h"
#include "shell/KVChkRgt.h"
#include "shell/ShellStart.h"
#include "shell/Passwords.h"
#include "shell/frmEdtDelPass.h"
#include "shell/frmNewInfo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

using namespace shelltest;

namespace {
// Fixture for AllowEdtDel; each test sets the stored password first, because the guard compares
// what is typed against the NewMst row with NewId 1.
class GuardTest : public CompanyTest {
protected:
    // Answers the password dialog with the text, or closes it without OK.
    std::unique_ptr<ModalHandler> Answer(const std::optional<QString>& text)
    {
        // The handler is bound to the object name "frmEdtDelPass" and returned by pointer, so the
        // caller can keep it alive across the guarded call and check ran() afterwards.
        return std::make_unique<ModalHandler>(
            [text](QWidget* w) {
                // A cast failure means some other window came up; the assertion fails the handler
                // instead of typing into the wrong dialog.
                auto* d = qobject_cast<frmEdtDelPass*>(w);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit / Delete Passward"));
                // An absent text stands for closing the dialog, which the guard must treat as a
                // refusal with no message box.
                if (!text) {
                    d->reject();
                    return;
                }
                QTest::keyClicks(d->txtPassword, *text);
                QTest::mouseClick(d->cmdOK, Qt::LeftButton);
            },
            QStringLiteral("frmEdtDelPass"));
    }
    // A null QString stores SQL NULL, meaning the company has no password; any other text, empty
    // included, is stored as HashPassword of it.
    void SetEdtDelPassword(const QString& pw)
    {
        Ctx().cnSysDb->Execute(QStringLiteral("Update NewMst set NewRes2 = ? where NewId = 1"), {pw.isNull() ? db::Value(nullptr) : db::Value(HashPassword(pw))});
    }
};
class MinorWindowTest : public CompanyTest {};
} // namespace

// Walks a table of user, typed text and expected result through one guard call each, checking the
// refusal message only where a wrong text was typed.
TEST_F(GuardTest, RightWrongAndCancelledPasswords)
{
    SetEdtDelPassword(QStringLiteral("edit15"));
    // user -1 is the super user, as the locked-period test and the login test show; 4 is an
    // ordinary user.
    struct Case {
        int user;
        std::optional<QString> typed;
        bool allowed;
        bool wrongMessage;
    };
    // Matching is exact: case and a trailing space both fail, an empty text fails while a password
    // is set, and closing refuses silently.
    const Case cases[] = {
        {-1, QStringLiteral("edit15"), true, false},
        {4, QStringLiteral("edit15"), true, false},
        {4, QStringLiteral("EDIT15"), false, true},
        {4, QStringLiteral("edit15 "), false, true},
        {-1, QStringLiteral(""), false, true},
        {4, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // Cleared per case, so each case's box count starts at zero.
        boxes.Clear();
        auto h = Answer(c.typed);
        // The streamed text names the failing case, with "<closed>" for the rejected dialog.
        EXPECT_EQ(AllowEdtDel(c.user, QDate()), c.allowed) << c.typed.value_or(QStringLiteral("<closed>")).toStdString();
        // The dialog must appear for the super user as well, so no user skips the password outside
        // a locked period.
        EXPECT_TRUE(h->ran());
        if (c.wrongMessage) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("Sorry your passward for Edit / Delete is not correct!"));
            EXPECT_EQ(boxes.Last()->title, QStringLiteral("Pass ward not correct."));
            EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

// Typed and answered by keys: Enter in the box confirms the dialog at once,
// with what was typed; a wrong password typed so is refused.
TEST_F(GuardTest, EnterInThePasswordBoxConfirms)
{
    SetEdtDelPassword(QStringLiteral("edit15"));
    for (const auto& [typed, allowed] : {std::pair{QStringLiteral("edit15"), true}, std::pair{QStringLiteral("edit"), false}}) {
        boxes.Clear();
        bool closedByEnter = false;
        ModalHandler h(
            [&, typed = typed](QWidget* w) {
                auto* d = qobject_cast<frmEdtDelPass*>(w);
                ASSERT_NE(d, nullptr);
                // Key events only reach the line edit once the dialog is the active window and the
                // box has focus.
                if (QApplication::activeWindow() != d) QApplication::setActiveWindow(d);
                d->txtPassword->setFocus();
                QTest::keyClicks(d->txtPassword, typed);
                QTest::keyClick(d->txtPassword, Qt::Key_Return);
                // Recorded before the fallback reject; without that reject, a dialog left open by
                // Enter would keep the guard's modal loop waiting.
                closedByEnter = !d->isVisible();
                if (d->isVisible()) d->reject();
            },
            QStringLiteral("frmEdtDelPass"));
        EXPECT_EQ(AllowEdtDel(4, QDate()), allowed) << typed.toStdString();
        EXPECT_TRUE(h.ran());
        EXPECT_TRUE(closedByEnter) << typed.toStdString();
        // A wrong password typed with Enter gives exactly the one refusal box.
        EXPECT_EQ(boxes.Shown().size(), allowed ? 0u : 1u);
    }
}

// With NULL stored, only the empty text passes; "x" is refused.
TEST_F(GuardTest, CompanyWithoutPasswordPassesAnEmptyText)
{
    SetEdtDelPassword(QString());
    {
        // The braces end the first handler before the second is made, so each guard call meets
        // only its own handler.
        auto h = Answer(QStringLiteral(""));
        EXPECT_TRUE(AllowEdtDel(-1));
    }
    auto h = Answer(QStringLiteral("x"));
    EXPECT_FALSE(AllowEdtDel(-1));
}

// Separates "no password" from "password unreadable": an empty text passes only in the first case.
TEST_F(GuardTest, PasswordThatCannotBeReadOpensNothing)
{
    SetEdtDelPassword(QStringLiteral("pw"));
    // The company's row is gone: an empty text must not pass.
    Ctx().cnSysDb->Execute(QStringLiteral("Update NewMst set NewId = 99 where NewId = 1"));
    {
        auto h = Answer(QStringLiteral(""));
        EXPECT_FALSE(AllowEdtDel(-1));
    }
    // Restores the row so the rename below tests only a failing read.
    Ctx().cnSysDb->Execute(QStringLiteral("Update NewMst set NewId = 1 where NewId = 99"));
    // The read itself fails.
    Ctx().cnSysDb->Execute(QStringLiteral("Alter table NewMst rename to NewMstAway"));
    boxes.Clear();
    {
        auto h = Answer(QStringLiteral(""));
        EXPECT_FALSE(AllowEdtDel(-1));
    }
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().front().icon(), vb::Critical);   // the library's error box, then the refusal
    // Puts the table back for later tests sharing the database.
    Ctx().cnSysDb->Execute(QStringLiteral("Alter table NewMstAway rename to NewMst"));
}

// With a lock range set, ordinary users are refused for any date inside it before any dialog
// appears, while the super user still goes through the password.
TEST_F(GuardTest, LockedPeriodRefusesUsersButNotTheSuperUser)
{
    SetEdtDelPassword(QStringLiteral("pw"));
    Ctx().dtLockFrom = QDate(2025, 4, 1);
    Ctx().dtLockTo = QDate(2025, 6, 30);
    // The date is the lock's last day, so the range is inclusive; no handler is installed because
    // no dialog may open.
    EXPECT_FALSE(AllowEdtDel(3, QDate(2025, 6, 30)));   // no dialog: nothing to answer
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Data has been lock for the period from 01-Apr-2025 to 30-Jun-2025"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));
    {
        auto h = Answer(QStringLiteral("pw"));
        EXPECT_TRUE(AllowEdtDel(-1, QDate(2025, 6, 30)));
        EXPECT_TRUE(h->ran());
    }
    auto h = Answer(QStringLiteral("pw"));
    // The day after the lock ends, user 3 reaches the password dialog and passes.
    EXPECT_TRUE(AllowEdtDel(3, QDate(2025, 7, 1)));
    EXPECT_TRUE(h->ran());
}

// Loads the seeded NewMst row into frmNewInfo, checks that Save follows the name box, then
// cancels, saves and saves again after the row is gone.
TEST_F(MinorWindowTest, CompanyDetailsEditorLoadsClearsAndSaves)
{
    // NewCity is NULL so the loaded city box must show an empty text.
    Ctx().cnSysDb->Execute(QStringLiteral("Update NewMst set NewAdd1 = 'Line 1', NewAdd2 = 'Line 2', NewROAdd2 = 'RO 2', NewCity = NULL, "
                                          "EccNo = 'ECC1' where NewId = 1"));
    frmNewInfo w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("New Information"));
    EXPECT_EQ(w.Box(QStringLiteral("txtname"))->text(), QStringLiteral("My Company"));
    EXPECT_EQ(w.Box(QStringLiteral("txtaddr"))->text(), QStringLiteral("Line 1"));
    EXPECT_EQ(w.Box(QStringLiteral("txtcity"))->text(), QString());
    EXPECT_EQ(w.Box(QStringLiteral("txteccno"))->text(), QStringLiteral("ECC1"));
    // Save is enabled only while the name box holds text: cleared it disables, one typed letter
    // enables it again.
    EXPECT_TRUE(w.cmdsave->isEnabled());
    w.Box(QStringLiteral("txtname"))->clear();
    EXPECT_FALSE(w.cmdsave->isEnabled());
    QTest::keyClicks(w.Box(QStringLiteral("txtname")), QStringLiteral("N"));
    EXPECT_TRUE(w.cmdsave->isEnabled());

    // Cancel clears some boxes and keeps others: the name, second address line and second
    // registered address line stay, while the first address line and ECC number empty.
    QTest::mouseClick(w.cmdcancel, Qt::LeftButton);
    EXPECT_EQ(w.Box(QStringLiteral("txtname"))->text(), QStringLiteral("N"));
    EXPECT_EQ(w.Box(QStringLiteral("txtAddr2"))->text(), QStringLiteral("Line 2"));
    EXPECT_EQ(w.Box(QStringLiteral("txtRegAdd2"))->text(), QStringLiteral("RO 2"));
    EXPECT_EQ(w.Box(QStringLiteral("txtaddr"))->text(), QString());
    EXPECT_EQ(w.Box(QStringLiteral("txteccno"))->text(), QString());

    // The apostrophe checks that the saved text is written whole rather than breaking the update
    // statement.
    QTest::keyClicks(w.Box(QStringLiteral("txtcity")), QStringLiteral("O'Hara"));
    QTest::mouseClick(w.cmdsave, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Record Saved"));
    db::Recordset rs = Ctx().cnSysDb->Query(QStringLiteral("Select * from NewMst where NewId = 1"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["NewName"].toString(), QStringLiteral("N"));
    EXPECT_EQ(rs["NewCity"].toString(), QStringLiteral("O'Hara"));
    EXPECT_FALSE(rs["NewAdd1"].isNull());   // written back as an empty text
    EXPECT_EQ(rs["NewAdd1"].toString(), QString());
    EXPECT_EQ(rs["NewAdd2"].toString(), QStringLiteral("Line 2"));
    // The working context keeps the name until the next company choice.
    EXPECT_EQ(Ctx().strCompName, QStringLiteral("My Company"));

    // A company row removed meanwhile is reported, not passed over in silence.
    Ctx().cnSysDb->Execute(QStringLiteral("Delete from NewMst where NewId = 1"));
    boxes.Clear();
    QTest::mouseClick(w.cmdsave, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't save. Somebody else has deleted this record."));
    // The failed save must not re-create the deleted row.
    EXPECT_TRUE(Ctx().cnSysDb->Query(QStringLiteral("Select NewId from NewMst where NewId = 1")).eof());
}

TEST_F(MinorWindowTest, AboutAndTestWindows)
{
    auto m = MakeMain();
    Click(*m, "mnuAbt");
    QWidget* about = kit::FindOpen(QStringLiteral("frmAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    auto* ok = Child<QPushButton>(about, "cmdOk");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("&Ok"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The short wait lets the About box's close take effect before it is looked up again.
    QTest::qWait(10);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmAbout")), nullptr);

    // The test window hides itself and shows the About box.
    QWidget* t = kit::OpenWindow(QStringLiteral("frmTest"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Test"));
    // The wait gives the test window time to hide itself and open About.
    QTest::qWait(20);
    EXPECT_FALSE(t->isVisible());
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmAbout")), nullptr);

    QWidget* wp = kit::OpenWindow(QStringLiteral("frmWallPaper"));
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->windowTitle(), QStringLiteral("Form1"));
}

// A year made by year-end has no entry form setting of its own: the sales
// and purchase menus work with the latest setting of the company's years,
// and a year's own setting goes first.
TEST_F(MinorWindowTest, AYearWithoutItsOwnEntryFormSettingTakesTheCompanysLatest)
{
    // Settings connection and current year; the year is restored at the end since OldId is shared
    // fixture state.
    db::Connection& set = *Ctx().cnCompSet;
    const long year = Ctx().OldId;
    boxes.Clear();
    // The next year has no FormDef row of its own, so both menus resolve through the company's
    // latest setting in another year.
    Ctx().OldId = year + 1;
    EXPECT_EQ(EntryFormName(set, QStringLiteral("mnuSal1")).value_or(QString()), QStringLiteral("frmSales165"));
    EXPECT_EQ(EntryFormName(set, QStringLiteral("mnuPur1")).value_or(QString()), QStringLiteral("frmPur170EX"));
    // A row for year + 1 now exists, and its own form name must win over the company's latest.
    set.Execute(QStringLiteral("INSERT INTO FormDef (FormDefId, NewId, OldId, MenuListId, MenuName, FormListId, FormName, Ext1, Ext2) "
                               "VALUES (90, ?, ?, 2, 'mnuPur1', 2, 'frmPur170DCL', '112221222221000020020', 0)"),
                {Ctx().NewId, year + 1});
    EXPECT_EQ(EntryFormName(set, QStringLiteral("mnuPur1")).value_or(QString()), QStringLiteral("frmPur170DCL"));
    // Back in the original year, that year's own row is used again, not the newer year's.
    Ctx().OldId = year;
    EXPECT_EQ(EntryFormName(set, QStringLiteral("mnuPur1")).value_or(QString()), QStringLiteral("frmPur170EX"));
    // A company with no setting in any year is still told where to set one.
    EXPECT_FALSE(EntryFormName(set, QStringLiteral("mnuNone")).has_value());
    // No setting anywhere gives no name and at least one message box telling where to set one.
    ASSERT_FALSE(boxes.Shown().empty());
    Ctx().OldId = year;
}
