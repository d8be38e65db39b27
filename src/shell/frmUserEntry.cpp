/*
 * Shows the modal Add/Edit dialog of frmUserMaster. The dialog reads the master's lblTermId to
 * choose between editing a user and adding a new one, and it uses the master's cnSecure
 * connection. For an edit, the user's row and its stamp are read inside one snapshot. Save checks
 * the name, the uniqueness of name, code and short name, and the password pair, then calls
 * users::SaveUser with that stamp. A row changed since it was read comes back as shown::Refused.
 * On success the new id goes into lblTerm1Id and the dialog accepts; the master then refills its
 * list.
 */
#include "shell/frmUserEntry.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MasterForms.h"
#include "shell/UserAdmin.h"
#include "shell/WorkContext.h"
#include "shell/frmUserMaster.h"
#include "shell/ShellUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kValidation = QStringLiteral("Validation Message");

// Adds a caption label 40 below the box's top and a named box limited to 50 characters.
QLineEdit* box(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* lbl = new QLabel(QString::fromLatin1(caption), parent);
    kit::Place(lbl, 240, top + 40, 1700, 300);
    auto* b = new QLineEdit(parent);
    kit::Name(b, QString::fromLatin1(name));
    kit::Place(b, 2000, top, 3300, 330);
    b->setMaxLength(50);
    return b;
}
} // namespace

frmUserEntry::frmUserEntry(frmUserMaster* master) : QDialog(master)
{
    setObjectName(QStringLiteral("frmUserEntry"));
    setWindowTitle(QStringLiteral("Add/Edit User Entry"));
    setModal(true);
    kit::Place(this, 3500, 3500, 5670, 3105);
    setFixedSize(size());

    txtName = box(this, "txtName", "Name :", 150);
    txtSName = box(this, "txtSName", "Short Name :", 550);
    txtCode = box(this, "txtCode", "User Code :", 950);
    txtPass = box(this, "txtPass", "Passward:", 1350);
    txtConfirmPass = box(this, "txtConfirmPass", "Confirm Passward", 1750);
    txtPass->setEchoMode(QLineEdit::Password);
    txtConfirmPass->setEchoMode(QLineEdit::Password);
    kit::DropApostrophe(txtName);
    // The save action runs Save. The returned label holds the edited user's id and stays empty for
    // a new user.
    lblTerm1Id = kit::BuildEntryButtons(this, 2900, 2250, [this] { Save(); }, Command1);
    kit::FocusOnShow(this, txtName);
    kit::OnValidate(txtName, [this] { return validateName(); });

    // Without a connection, taken() counts every value as taken, so Save stops at the uniqueness
    // tests before SaveUser.
    cn_ = master->cnSecure;
    const QString id = master->lblTermId->text().trimmed();
    // Only an edit with an id loads a row; a new user leaves lblTerm1Id empty.
    if (!id.isEmpty() && cn_) {
        lblTerm1Id->setText(id);
        try {
            // The row and its stamp from one state of the file.
            db::ReadSnapshot one(*cn_);
            // If this read throws, shownStamp_ stays empty and Save later sends "?" in its place.
            shownStamp_ = shown::Stamp(*cn_, users::UserRow(id.toLongLong()));
            if (auto u = users::ReadUser(*cn_, id.toLongLong())) {
                txtCode->setText(u->UserCode);
                txtName->setText(u->UserName);
                txtSName->setText(u->UserSName);
            }
        } catch (const db::Error& e) {
            MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
        }
        // The stored password is a hash: the boxes stay empty, and an edit
        // that leaves both empty keeps the password.
    }
}

// An empty label gives 0, because toLongLong of an empty text returns 0.
long long frmUserEntry::editedId() const { return lblTerm1Id->text().trimmed().toLongLong(); }

// The int is cast back to users::Unique; the edited id also goes to Exists.
bool frmUserEntry::taken(int what, const QString& value)
{
    if (!cn_) return true;
    try {
        return users::Exists(*cn_, static_cast<users::Unique>(what), value, editedId());
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Validation error"));
        return true;
    }
}

bool frmUserEntry::validateName()
{
    // An empty name passes here; Save refuses it with its own message.
    if (txtName->text().isEmpty()) return true;
    if (!taken(static_cast<int>(users::Unique::Name), txtName->text())) return true;
    MsgBox(QStringLiteral("User Name already exist"), vb::Information, kValidation);
    txtName->clear();
    txtName->setFocus();
    return false;
}

void frmUserEntry::Save()
{
    // The clear flag empties the box for duplicates only; an empty name and a password mismatch
    // keep the text.
    auto refuse = [](QLineEdit* b, const QString& text, const QString& title, bool clear) {
        MsgBox(text, vb::Information, title);
        if (clear) b->clear();
        b->setFocus();
    };
    if (txtName->text().isEmpty()) return refuse(txtName, QStringLiteral("Enter User Name."), kValidation, false);
    // The table serves twice: for the checks before saving, and to map SaveUser's reported
    // duplicate to a box and a message.
    const struct {
        users::Unique what;
        QLineEdit* b;
        const char* msg;
    } tests[] = {{users::Unique::Name, txtName, "User Name already exist"},
                 {users::Unique::Code, txtCode, "User Code already exist"},
                 {users::Unique::SName, txtSName, "User Short Name already exist"}};
    // Checked in the order name, code, short name; the first hit stops the save and clears that
    // box.
    for (const auto& t : tests)
        if (taken(static_cast<int>(t.what), t.b->text())) return refuse(t.b, QString::fromLatin1(t.msg), kValidation, true);
    // A mismatch focuses txtPass and leaves both boxes as typed.
    if (txtConfirmPass->text() != txtPass->text())
        return refuse(txtPass, QStringLiteral("The Passward does not match the Confirm Passward, please reenter."),
                      QStringLiteral("Validation message"), false);

    users::UserEntry e;
    e.UserId = editedId();
    e.UserName = txtName->text();
    e.UserSName = txtSName->text();
    e.UserCode = txtCode->text();
    e.Password = txtPass->text();
    // KeepPassword is set only for an edit with both boxes empty. A new user with empty boxes
    // sends an empty Password.
    e.KeepPassword = e.UserId > 0 && txtPass->text().isEmpty() && txtConfirmPass->text().isEmpty();
    // An edit whose row could not be read refuses, as one changed meanwhile.
    if (e.UserId > 0) e.shownStamp = shownStamp_.value_or(QStringLiteral("?"));
    users::SaveResult r;
    try {
        r = users::SaveUser(*cn_, Ctx().NewId, e, Ctx().cnSysDb.get());
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& err) {
        MsgBox(shellui::ErrorText(err), vb::Critical, QStringLiteral("Save Error"));
        return;
    }
    // SaveUser can still report a duplicate found at save time; it gets the same message and
    // clearing as the checks above.
    for (const auto& t : tests)
        if (r.duplicate == t.what) return refuse(t.b, QString::fromLatin1(t.msg), kValidation, true);
    lblTerm1Id->setText(QString::number(r.UserId));
    MsgBox(QStringLiteral("User Entry Saved."), vb::Information);
    txtName->setReadOnly(true);
    // The first entry button is disabled before the dialog closes, so the entry cannot be saved
    // twice.
    Command1[0]->setEnabled(false);
    accept();
}
