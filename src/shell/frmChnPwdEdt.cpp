/*
 * Changes the company's edit/delete password (NewMst of Ctx().NewId in the system database) using
 * PasswordForm's layout and save order. The stamp of that row is taken when the window opens, and
 * it is compared before the old password is checked and again by SetEdtDelPassword.
 */
#include "shell/frmChnPwdEdt.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserAdmin.h"
#include "shell/WorkContext.h"

#include <QLineEdit>

REGISTER_WINDOW(frmChnPwdEdt);

// The guard keeps 15 characters of the password: the boxes take no more, so
// a new password is never cut and can always be typed back.
frmChnPwdEdt::frmChnPwdEdt(QWidget* parent) : PasswordForm("frmChnPwdEdt", "Change Edit/Del Password", 15)
{
    // When nobody is logged in, the window disables and closes; otherwise the user name box is
    // made read-only and is left empty.
    if (!requireUser()) return;
    txtUsrName->setReadOnly(true);
    try {
        if (Ctx().cnSysDb) shownStamp_ = shown::Stamp(*Ctx().cnSysDb, shown::EditDeletePasswordRow(Ctx().NewId));
    } catch (const db::Error& e) {
        // Shows the error's code and message; the stamp then stays empty, so the check uses "?"
        // and the save is refused.
        MsgBox(QString::number(e.code()) + QLatin1Char(' ') + e.message(), vb::Critical, QStringLiteral("Critical message"));
    }
}

bool frmChnPwdEdt::oldPasswordMatches()
{
    if (!Ctx().cnSysDb) throw db::Error(0, QStringLiteral("The system database is not open."));
    shown::Check(*Ctx().cnSysDb, shown::EditDeletePasswordRow(Ctx().NewId), shownStamp_.value_or(QStringLiteral("?")),
                 QStringLiteral("password"));
    // The typed text is compared as users::EdtDelPasswordMatches does it; a company without a
    // password accepts an empty box.
    return users::EdtDelPasswordMatches(*Ctx().cnSysDb, Ctx().NewId, txtOldPass->text());
}

void frmChnPwdEdt::refuseOld() { MsgBox(QStringLiteral("Old password is incorrect.\nPasswords are case sensitive.")); }

void frmChnPwdEdt::write()
{
    // Only the first 15 characters are stored, trimmed; the boxes take at most 15, so nothing
    // typed is cut.
    users::SetEdtDelPassword(*Ctx().cnSysDb, Ctx().NewId, txtNewPass->text(), shownStamp_.value_or(QStringLiteral("?")));
}

void frmChnPwdEdt::saved() { MsgBox(QStringLiteral("Edit/Delete Passward has been changed successfully.")); }
