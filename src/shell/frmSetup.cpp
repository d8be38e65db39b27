/*
 * Shows the first-start set-up dialog, which collects a company name, the first day of the
 * financial year and two confirmed passwords, then builds a new installation from them.
 * RunFirstStartSetup opens the dialog only when InstallationExists finds nothing in the folder.
 * cmdOK_Click checks the fields in a fixed order, passes a SetupRequest to
 * CreateDefaultInstallation, and accepts only when that call succeeds. reject is overridden, so
 * every way out asks for confirmation first, and the caller reads a rejected dialog as false. The
 * password text is overwritten in the request after the call and cleared from the boxes before
 * accept.
 */
#include "shell/frmSetup.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "shell/Setup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Creates a named label at the given left, top, width and height. It returns the label so callers
// can set a buddy or word wrap.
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
    // The size is fixed, so the absolute placements below keep their layout.
    setFixedSize(kit::Tw(6300), kit::Tw(5220));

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
    // The date starts at FinancialYearStart of today; the user may change it.
    dtpFirstDay->setDate(FinancialYearStart(QDate::currentDate()));

    // The four password boxes, each under its label's access key.
    auto password = [this](const char* lblName, const char* caption, const char* boxName, int top) {
        // The label sits 30 below its box's top, so its text lines up with the box's text.
        QLabel* lbl = label(this, QLatin1String(lblName), QLatin1String(caption), 240, top + 30, 2400, 300);
        auto* box = new QLineEdit(this);
        lbl->setBuddy(box);
        kit::Name(box, QLatin1String(boxName));
        kit::Place(box, 2760, top, 3300, 330);
        box->setEchoMode(QLineEdit::Password);
        return box;
    };
    // The four tops are 480 apart: 1710, 2190, 2670, 3150.
    txtPassword = password("lblPassword", "Super user &password:", "txtPassword", 1710);
    txtConfirm = password("lblConfirm", "Confir&m password:", "txtConfirm", 2190);
    txtEdtDelPass = password("lblEdtDelPass", "&Edit/delete password:", "txtEdtDelPass", 2670);
    txtEdtDelConfirm = password("lblEdtDelConfirm", "Confirm e&dit/delete:", "txtEdtDelConfirm", 3150);

    label(this, QStringLiteral("lblEdtDelNote"),
          QStringLiteral("The edit/delete password is asked before an entry is edited or deleted: give it to the users "
                         "who may do so. It can be changed under Utilities, Change Edit/Del Passward."),
          240, 3600, 5820, 720)->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    kit::Name(cmdOK, QStringLiteral("cmdOK"));
    kit::Place(cmdOK, 3360, 4560, 1260, 420);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 4800, 4560, 1260, 420);
    kit::SetCausesValidation(cmdCancel, false);
    // Enter moves between the boxes; it presses a button only when the button has the focus.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    kit::InstallFormKeys(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
    // Cancel goes through the overridden reject, so it asks before leaving, like Escape and the
    // close box.
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetup::reject);
}

void frmSetup::reject()
{
    // Cancel, Escape and the window's close box end the program: ask first.
    if (MsgBox(QStringLiteral("No company data will be made and the program will end.") + QStringLiteral("\r\n") +
                   QStringLiteral("Do you want to quit the set-up?"),
               vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question.")) != vb::Yes)
        return;
    // Only a Yes answer gets here; the Rejected result makes RunFirstStartSetup return false.
    QDialog::reject();
}

void frmSetup::cmdOK_Click()
{
    // A refusal names what is wrong and puts the focus there; a refused pair
    // of passwords is not kept in its boxes.
    auto refuse = [](const QString& text, QLineEdit* box, QLineEdit* confirm = nullptr) {
        MsgBox(text, vb::Information, QStringLiteral("Validation message"));
        if (confirm) {
            box->clear();
            confirm->clear();
        }
        box->setFocus();
    };
    // The name is trimmed, so a name of only spaces counts as empty, and the trimmed form is what
    // gets stored.
    const QString name = txtCompName->text().trimmed();
    if (name.isEmpty()) return refuse(QStringLiteral("Please enter the company's name."), txtCompName);
    if (txtPassword->text().isEmpty()) return refuse(QStringLiteral("Please enter the super user's password."), txtPassword);
    // The pair is compared untrimmed: "abc" and "abc " do not match.
    if (txtPassword->text() != txtConfirm->text())
        return refuse(QStringLiteral("The two passwords do not match. Please type the same password in both boxes."), txtPassword,
                      txtConfirm);
    if (txtEdtDelPass->text().isEmpty()) return refuse(QStringLiteral("Please enter the edit/delete password."), txtEdtDelPass);
    if (txtEdtDelPass->text() != txtEdtDelConfirm->text())
        return refuse(QStringLiteral("The two edit/delete passwords do not match. Please type the same password in both boxes."),
                      txtEdtDelPass, txtEdtDelConfirm);
    // Every user who edits or deletes is told this password: it may not
    // open the super user's rights too.
    if (txtEdtDelPass->text().trimmed() == txtPassword->text().trimmed())
        return refuse(QStringLiteral("The edit/delete password is told to every user who edits or deletes entries: "
                                     "it must differ from the super user's password."),
                      txtEdtDelPass, txtEdtDelConfirm);
    SetupRequest req;
    req.folder = folder_;
    req.companyName = name;
    req.firstDay = dtpFirstDay->date();
    req.suPassword = txtPassword->text();
    req.edtDelPassword = txtEdtDelPass->text();
    QString error;
    const bool made = CreateDefaultInstallation(req, &error);
    // The request's passwords are overwritten with spaces of the same length, whether or not
    // creation succeeded.
    req.suPassword.fill(QLatin1Char(' '));
    req.edtDelPassword.fill(QLatin1Char(' '));
    // On failure the boxes keep their text, so the user can press OK again.
    if (!made) {
        MsgBox(QStringLiteral("The company data could not be created.\r\n") + error, vb::Critical,
               QStringLiteral("Error message"));
        return;
    }
    // All four password boxes are emptied before the dialog is accepted.
    for (QLineEdit* box : {txtPassword, txtConfirm, txtEdtDelPass, txtEdtDelConfirm}) box->clear();
    accept();
}

bool RunFirstStartSetup(const QString& folder)
{
    // An existing installation returns true without showing the dialog; otherwise only an accepted
    // dialog, which means the data was created, gives true.
    if (InstallationExists(folder)) return true;
    frmSetup dlg(folder);
    return dlg.exec() == QDialog::Accepted;
}
