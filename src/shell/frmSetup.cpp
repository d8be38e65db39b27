#include "shell/frmSetup.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "shell/Setup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h)
{
    auto* lbl = new QLabel(text, parent);
    kit::Name(lbl, name);
    kit::Place(lbl, l, t, w, h);
    return lbl;
}
} // namespace

frmSetup::frmSetup(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("New Installation"));
    setFixedSize(kit::Tw(6300), kit::Tw(4260));

    label(this, QStringLiteral("lblInfo"),
          QStringLiteral("No company data was found in this folder. Enter the details of your company to begin."),
          240, 120, 5820, 480)->setWordWrap(true);

    QLabel* lblCompName = label(this, QStringLiteral("lblCompName"), QStringLiteral("Company &name:"), 240, 780, 2400, 300);
    txtCompName = new QLineEdit(QStringLiteral("My Company"), this);
    lblCompName->setBuddy(txtCompName);
    kit::Name(txtCompName, QStringLiteral("txtCompName"));
    kit::Place(txtCompName, 2760, 750, 3300, 330);
    txtCompName->setMaxLength(100);

    QLabel* lblFirstDay = label(this, QStringLiteral("lblFirstDay"), QStringLiteral("&Financial year from:"), 240, 1260, 2400, 300);
    dtpFirstDay = new DateBox(this);
    lblFirstDay->setBuddy(dtpFirstDay);
    kit::Name(dtpFirstDay, QStringLiteral("dtpFirstDay"));
    kit::Place(dtpFirstDay, 2760, 1230, 1800, 330);
    dtpFirstDay->setDate(FinancialYearStart(QDate::currentDate()));

    QLabel* lblPassword = label(this, QStringLiteral("lblPassword"), QStringLiteral("Super user &password:"), 240, 1740, 2400, 300);
    txtPassword = new QLineEdit(this);
    lblPassword->setBuddy(txtPassword);
    kit::Name(txtPassword, QStringLiteral("txtPassword"));
    kit::Place(txtPassword, 2760, 1710, 3300, 330);
    txtPassword->setEchoMode(QLineEdit::Password);

    QLabel* lblConfirm = label(this, QStringLiteral("lblConfirm"), QStringLiteral("Confir&m password:"), 240, 2220, 2400, 300);
    txtConfirm = new QLineEdit(this);
    lblConfirm->setBuddy(txtConfirm);
    kit::Name(txtConfirm, QStringLiteral("txtConfirm"));
    kit::Place(txtConfirm, 2760, 2190, 3300, 330);
    txtConfirm->setEchoMode(QLineEdit::Password);

    label(this, QStringLiteral("lblEdtDelNote"),
          QStringLiteral("The password asked before an entry is edited or deleted starts as the super user's password; "
                         "change it under Utilities, Change Edit/Del Passward."),
          240, 2640, 5820, 720)->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    kit::Name(cmdOK, QStringLiteral("cmdOK"));
    kit::Place(cmdOK, 3360, 3600, 1260, 420);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 4800, 3600, 1260, 420);
    kit::SetCausesValidation(cmdCancel, false);
    // Enter moves between the boxes; it presses a button only when the button has the focus.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    kit::InstallFormKeys(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetup::reject);
}

void frmSetup::reject()
{
    // Cancel, Escape and the window's close box end the program: ask first.
    if (MsgBox(QStringLiteral("No company data will be made and the program will end.") + QStringLiteral("\r\n") +
                   QStringLiteral("Do you want to quit the set-up?"),
               vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question.")) != vb::Yes)
        return;
    QDialog::reject();
}

void frmSetup::cmdOK_Click()
{
    const QString title = QStringLiteral("Validation message");
    const QString name = txtCompName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Please enter the company's name."), vb::Information, title);
        txtCompName->setFocus();
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the super user's password."), vb::Information, title);
        txtPassword->setFocus();
        return;
    }
    if (txtPassword->text() != txtConfirm->text()) {
        MsgBox(QStringLiteral("The two passwords do not match. Please type the same password in both boxes."),
               vb::Information, title);
        txtPassword->clear();
        txtConfirm->clear();
        txtPassword->setFocus();
        return;
    }
    SetupRequest req;
    req.folder = folder_;
    req.companyName = name;
    req.firstDay = dtpFirstDay->date();
    req.suPassword = txtPassword->text();
    QString error;
    const bool made = CreateDefaultInstallation(req, &error);
    req.suPassword.fill(QLatin1Char(' '));
    if (!made) {
        MsgBox(QStringLiteral("The company data could not be created.\r\n") + error, vb::Critical,
               QStringLiteral("Error message"));
        return;
    }
    txtPassword->clear();
    txtConfirm->clear();
    accept();
}

bool RunFirstStartSetup(const QString& folder)
{
    if (InstallationExists(folder)) return true;
    frmSetup dlg(folder);
    return dlg.exec() == QDialog::Accepted;
}
