/*
 * The edit/delete guard. AllowEdtDel refuses documents dated inside the locked period unless the
 * user is the super user. It then asks for the company's edit/delete password in the frmEdtDelPass
 * dialog and allows the change only when the password matches.
 */
#include "shell/frmEdtDelPass.h"

#include "platform/msg/MsgBox.h"
#include "shell/KVChkRgt.h"
#include "shell/Login.h"
#include "shell/MDIQel2.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using shellui::Make;
using shellui::Place;

frmEdtDelPass::frmEdtDelPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEdtDelPass"));
    setWindowTitle(QStringLiteral("Edit / Delete Passward"));
    // A title bar only, with no close, minimize or maximize buttons, so the dialog is ended
    // through OK or a key the dialog handles.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
    setPalette(pal);
    setFixedSize(shellui::Px(5325), shellui::Px(2505));
    move(shellui::Px(3000), shellui::Px(3000));
    auto* lbl = Make<QLabel>(this, "lblPassword");
    lbl->setText(QStringLiteral("&Password for edit / delete?"));
    Place(lbl, 1300, 300, 3600, 300);
    txtPassword = Make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    Place(txtPassword, 1300, 700, 3600, 330);
    lbl->setBuddy(txtPassword);
    cmdOK = Make<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    Place(cmdOK, 3700, 1300, 1200, 400);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    kit::InstallFormKeys(this);
    // Enter in the box confirms the dialog (OK is its default button) rather
    // than moving on to OK first.
    kit::SetTag(txtPassword, QStringLiteral("NOENTER"));
    txtPassword->setFocus();
}

bool AllowEdtDel(int userId, const QDate& docDate)
{
    const WorkContext& c = Ctx();
    // User -1 (the super user) skips the lock check; for others, a date that InLockedPeriod places
    // inside the lock refuses before any password is asked.
    if (userId != -1 && InLockedPeriod(docDate)) {
        MsgBox(QStringLiteral("Data has been lock for the period from ") + c.dtLockFrom.toString(QStringLiteral("dd-MMM-yyyy"))
                   + QStringLiteral(" to ") + c.dtLockTo.toString(QStringLiteral("dd-MMM-yyyy")),
               vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    // The dialog is modal over the main window; a rejected dialog, for example one closed by
    // Escape, counts as a refusal.
    frmEdtDelPass dlg(MDIQel2::Instance());
    if (dlg.exec() != QDialog::Accepted) return false;   // closed without OK: nothing is edited
    const QString typed = dlg.txtPassword->text();
    // The box is cleared once read, so the password does not stay in it.
    dlg.txtPassword->clear();
    // A mismatch shows a message and refuses; only a match returns true.
    if (!EdtDelPasswordMatches(typed)) {
        MsgBox(QStringLiteral("Sorry your passward for Edit / Delete is not correct!"), vb::Critical,
               QStringLiteral("Pass ward not correct."));
        return false;
    }
    return true;
}
