/*
 * Both password windows run on PasswordForm: its constructor lays out the boxes and buttons, and
 * save() drives a change through four virtual steps. save checks the old password, compares the
 * new and confirm boxes trimmed, calls write, and calls saved only when write succeeds; it then
 * disables and closes the window. frmChangePwd fills in these steps either for the logged-in user,
 * against the users file, or for the super user (UserId -1), against the system database. The
 * stamp taken when the window opens is compared before the old password is checked, and again by
 * the write.
 */
#include "shell/frmChangePwd.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ShellUi.h"
#include "shell/UserAdmin.h"
#include "shell/WorkContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

REGISTER_WINDOW(frmChangePwd);

namespace {
const QString kTitle = QStringLiteral("Change Password");

// Each label sits 40 units below its box's top, to the left of it, and acts as the box's buddy for
// its access key.
QLineEdit* row(QWidget* parent, const char* name, const char* caption, int top, int length)
{
    auto* lbl = new QLabel(QString::fromLatin1(caption), parent);
    kit::Place(lbl, 240, top + 40, 2200, 300);
    auto* b = new QLineEdit(parent);
    kit::Name(b, QString::fromLatin1(name));
    kit::Place(b, 2500, top, 2400, 330);
    b->setMaxLength(length);
    lbl->setBuddy(b);
    return b;
}

} // namespace

PasswordForm::PasswordForm(const char* name, const char* caption, int passwordLength)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
    // Only the minimize and maximize hints are removed; the fixed size is taken from the geometry
    // Place has just set.
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    kit::Place(this, 3000, 2000, 5200, 2900);
    setFixedSize(size());
    txtUsrName = row(this, "txtUsrName", "&User Name :", 200, 25);
    txtOldPass = row(this, "txtOldPass", "Old Password :", 650, passwordLength);
    txtNewPass = row(this, "txtNewPass", "New &Password :", 1100, passwordLength);
    txtConPass = row(this, "txtConPass", "&Confirm New Password ", 1550, passwordLength);
    for (QLineEdit* b : {txtOldPass, txtNewPass, txtConPass}) b->setEchoMode(QLineEdit::Password);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdSave, QStringLiteral("cmdSave"));
    kit::Place(cmdSave, 2500, 2100, 1150, 400);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 3750, 2100, 1150, 400);
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
    kit::InstallFormKeys(this);
}

void PasswordForm::closeLater()
{
    // A zero timer defers the close until the current handler, or the constructor that called
    // requireUser, has returned.
    QTimer::singleShot(0, this, [this] { shellui::CloseWindow(this); });
}

bool PasswordForm::requireUser()
{
    // 0 means nobody is logged in; any nonzero id, including -1 for the super user, passes.
    if (Ctx().UserId != 0) return true;
    MsgBox(QStringLiteral("No user has been log on currently."), vb::Information, QStringLiteral("Informative message"));
    // The window is disabled so that a save pressed before the close returns at once.
    setEnabled(false);
    closeLater();
    return false;
}

void PasswordForm::save()
{
    // A disabled window (nobody logged in, or a password already saved) does nothing.
    if (!isEnabled()) return;
    bool ok = false;
    try {
        ok = oldPasswordMatches();
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        // An old password that cannot be checked refuses the change.
        MsgBox(shellui::ErrorText(e), vb::OKOnly, QStringLiteral("Validation error"));
        return;
    }
    if (!ok) {
        refuseOld();
        txtOldPass->setFocus();
        return;
    }
    // Compared trimmed, so "abc " and "abc" count as equal; write is then handed the new box's
    // text as typed.
    if (txtConPass->text().trimmed() != txtNewPass->text().trimmed()) {
        MsgBox(QStringLiteral("New Password and Confirm New Password are not same."), vb::Critical, kTitle);
        txtNewPass->setFocus();
        txtNewPass->end(false);
        return;
    }
    try {
        write();
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::OKOnly, QStringLiteral("Save Error"));
        return;
    }
    // saved runs only after write has returned; the window then disables itself and closes.
    saved();
    setEnabled(false);
    closeLater();
}

// The length is chosen before the body runs: 50 characters for the super user (UserId -1) and 20
// for others; the user name box takes 25 unless this is changed below.
frmChangePwd::frmChangePwd(QWidget* parent) : PasswordForm("frmChangePwd", "Change Password", Ctx().UserId == -1 ? 50 : 20)
{
    if (!requireUser()) return;
    super_ = Ctx().UserId == -1;
    if (super_) {
        txtUsrName->setMaxLength(50);
        txtUsrName->setText(QStringLiteral("su"));
        try {
            // With no system database open, no stamp is taken; oldPasswordMatches then throws
            // before it compares anything.
            if (Ctx().cnSysDb) shownStamp_ = shown::Stamp(*Ctx().cnSysDb, users::SuRow());
        } catch (const db::Error& e) {
            MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
        }
        return;
    }
    txtUsrName->setReadOnly(true);
    try {
        // The users file stays open in cnSecure_ for the window's life; the snapshot makes the
        // stamp and the name come from one read, and a user who is not found leaves the name box
        // empty.
        cnSecure_ = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
        db::ReadSnapshot one(*cnSecure_);
        shownStamp_ = shown::Stamp(*cnSecure_, users::UserRow(Ctx().UserId));
        if (auto u = users::ReadUser(*cnSecure_, Ctx().UserId)) txtUsrName->setText(u->UserName);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

bool frmChangePwd::oldPasswordMatches()
{
    // A password changed or a user deleted since the window opened is
    // refused before the old password is compared (and again by the save).
    if (super_) {
        if (!Ctx().cnSysDb) throw db::Error(0, QStringLiteral("The system database is not open."));
        shown::Check(*Ctx().cnSysDb, users::SuRow(), shownStamp_.value_or(QStringLiteral("?")), QStringLiteral("password"));
        return users::SuPasswordMatches(*Ctx().cnSysDb, txtOldPass->text());
    }
    if (!cnSecure_) throw db::Error(0, QStringLiteral("The users file is not open."));
    shown::Check(*cnSecure_, users::UserRow(Ctx().UserId), shownStamp_.value_or(QStringLiteral("?")), QStringLiteral("user"));
    return users::UserPasswordMatches(*cnSecure_, Ctx().UserId, txtOldPass->text());
}

void frmChangePwd::refuseOld()
{
    const QString text = QStringLiteral("Old password is incorrect.\nPasswords are case sensitive.");
    // The super user's refusal uses the plain message box, with no icon or title of its own.
    if (super_) MsgBox(text);
    else MsgBox(text, vb::Critical, kTitle);
}

void frmChangePwd::write()
{
    // A row that could not be stamped when the window opened refuses, as one changed meanwhile.
    const QString stamp = shownStamp_.value_or(QStringLiteral("?"));
    // Reached only through save after oldPasswordMatches, which throws when the connection is
    // missing, so the connection used here is open.
    if (super_) users::SetSuPassword(*Ctx().cnSysDb, txtNewPass->text(), stamp);
    else users::SetUserPassword(*cnSecure_, Ctx().UserId, txtNewPass->text(), stamp);
}

void frmChangePwd::saved() { MsgBox(QStringLiteral("Your password has been changed."), vb::Information, kTitle); }
