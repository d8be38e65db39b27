/*
 * The login window. It fills in "su", checks the typed name and password with CheckLogin, and on
 * success records the user in the working context, applies his menu rights to the main window and
 * shows it. CheckLogin's result picks the path: 0 locks the menus and keeps the window open, -1
 * grants every right, and any other id reads its rights from the users file. The rights key is
 * read once, when the window is built, and is used for every attempt.
 */
#include "shell/frmLoginQel2.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KVChkRgt.h"
#include "shell/Login.h"
#include "shell/MDIQel2.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using shellui::Make;
using shellui::Place;

REGISTER_WINDOW(frmLoginQel2);

frmLoginQel2::frmLoginQel2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLoginQel2"));
    // The frame has no buttons, so Close and Escape are the only ways out.
    new shellui::MdiFrame(this, 3000, 2000, shellui::MdiFrame::NoButtons);
    setWindowTitle(QStringLiteral("Login Brevalto - Standard"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
    setPalette(pal);
    setFixedSize(shellui::Px(5925), shellui::Px(3015));
    auto* l1 = Make<QLabel>(this, "lblUserName");
    l1->setText(QStringLiteral("&User Name:"));
    Place(l1, 1500, 400, 1300, 300);
    txtUserName = Make<QLineEdit>(this, "txtUserName");
    Place(txtUserName, 2900, 400, 2500, 330);
    l1->setBuddy(txtUserName);
    auto* l2 = Make<QLabel>(this, "lblPassword");
    l2->setText(QStringLiteral("&Password:"));
    Place(l2, 1500, 900, 1300, 300);
    txtPassword = Make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    Place(txtPassword, 2900, 900, 2500, 330);
    l2->setBuddy(txtPassword);
    cmdOK = Make<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("&OK"));
    Place(cmdOK, 2900, 1600, 1200, 400);
    cmdCancel = Make<QPushButton>(this, "cmdCancel");
    cmdCancel->setText(QStringLiteral("&Close"));
    Place(cmdCancel, 4200, 1600, 1200, 400);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoginQel2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginQel2::cmdCancel_Click);
    // Escape works while focus is in the window or in any of its boxes.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &frmLoginQel2::cmdCancel_Click);
    kit::SetCausesValidation(cmdCancel, false);
    kit::InstallFormKeys(this);

    rightsKey_ = RightsKey();
    txtUserName->setText(QStringLiteral("su"));
    txtPassword->setFocus();
}

void frmLoginQel2::cmdCancel_Click() { shellui::CloseWindow(this); }

void frmLoginQel2::cmdOK_Click()
{
    WorkContext& c = Ctx();
    // main may be null; every use of it below is guarded.
    MDIQel2* main = MDIQel2::Instance();
    const QString name = txtUserName->text();
    const QString password = txtPassword->text();
    // The box is cleared before the check, so the password never stays in it, whether the login
    // fails or succeeds.
    txtPassword->clear();
    const int userId = CheckLogin(name, password);
    if (userId == 0) {
        // A failed attempt leaves nobody logged in: the menus are locked.
        c.bLoggedIn = false;
        c.UserId = 0;
        if (main) LockRightsControls(main);
        MsgBox(QStringLiteral("User name or Password is not correct..!"), vb::Exclamation, QStringLiteral("Login message"));
        txtPassword->setFocus();
        return;
    }
    if (userId == -1) {
        if (main) GrantAllRights(main);
    } else if (main) {
        try {
            auto sec = db::OpenDatabase(c.strSecureDb, db::DbKind::Secure);
            // Rights are applied for this company (NewId) under the key read at construction.
            ApplyUserRights(userId, rightsKey_, *sec, main, c.NewId);
        } catch (const db::Error&) {
            // A users file that cannot be opened or read still logs the user in, but with every
            // rights control locked.
            LockRightsControls(main);
        }
    }
    // The context records the user only after his rights have been applied.
    c.UserId = userId;
    c.bLoggedIn = true;
    if (main) main->setEnabled(true);
    MsgBox(QStringLiteral("Welcome ") + name, vb::Information, QStringLiteral("Login success."));
    // Panel 3 of the main window shows the user name as it was typed.
    if (main) main->SetPanel(3, QStringLiteral("User: ") + name);
    shellui::CloseWindow(this);
    // The main window is shown only after the login window has been closed.
    if (main) main->show();
}
