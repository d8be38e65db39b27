/*
 * Modal dialog that adds a term or renames one, using the connection and selected id held by the
 * opening frmTermMaster. An edit loads the current name and keeps it in shownName_. A duplicate
 * name is refused when the box is left and again at save, which passes the id, the new name and
 * shownName_ to terms::SaveTerm. The saved id is left in lblTerm1Id for the master to read once
 * the dialog is accepted.
 */
#include "accounts/frmTermEntry.h"

#include "accounts/TermMst.h"
#include "accounts/frmTermMaster.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MasterForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTermEntry::frmTermEntry(frmTermMaster* master) : QDialog(master)
{
    setObjectName(QStringLiteral("frmTermEntry"));
    setWindowTitle(QStringLiteral("Add/Edit Term Entry"));
    setModal(true);
    kit::Place(this, 3200, 3500, 5115, 1875);
    setFixedSize(size());

    auto* lbl = new QLabel(QStringLiteral("Term Name :"), this);
    kit::Place(lbl, 120, 240, 1200, 300);
    txtTerm = new QLineEdit(this);
    kit::Name(txtTerm, QStringLiteral("txtTerm"));
    kit::Place(txtTerm, 1320, 200, 3500, 330);
    txtTerm->setMaxLength(50);
    kit::DropApostrophe(txtTerm);
    // lblTerm1Id comes back from the entry buttons; its text is the edited id, or empty for a new
    // term, and frmTermMaster looks it up by that object name after the dialog is accepted.
    lblTerm1Id = kit::BuildEntryButtons(this, 2400, 800, [this] { save(); }, Command1);
    kit::FocusOnShow(this, txtTerm);
    kit::OnValidate(txtTerm, [this] { return validateTerm(); });

    cn_ = master->cnMstTerm;
    const QString id = master->lblTermId->text().trimmed();
    if (!id.isEmpty() && cn_) {
        lblTerm1Id->setText(id);
        // Only an edit sets shownName_; for a new term it stays empty when handed to SaveTerm.
        shownName_ = terms::TermName(*cn_, id.toLongLong());
        txtTerm->setText(*shownName_);
    }
}

// An empty label gives 0, which is what a new term passes on.
long long frmTermEntry::editedId() const { return lblTerm1Id->text().trimmed().toLongLong(); }

bool frmTermEntry::validateTerm()
{
    // An empty box passes here; save reports it with its own message.
    if (txtTerm->text().isEmpty() || !cn_) return true;
    if (terms::TermNameExists(*cn_, txtTerm->text(), editedId())) {
        MsgBox(QStringLiteral("Term Name already exist"), vb::Information, QStringLiteral("Validation Message"));
        txtTerm->clear();
        txtTerm->setFocus();
        return false;
    }
    return true;
}

void frmTermEntry::save()
{
    if (txtTerm->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Enter Term Name."), vb::Information, QStringLiteral("Validation Message"));
        txtTerm->setFocus();
        return;
    }
    // The duplicate test runs again because the save button can be pressed without leaving the
    // box.
    if (!validateTerm() || !cn_) return;
    long long id = 0;
    try {
        id = terms::SaveTerm(*cn_, editedId(), txtTerm->text(), shownName_);
    } catch (const db::Error& e) {
        // A vanished or changed term is shown as a warning, a lock conflict through
        // ReportLockConflict, and anything else as critical; in every case the dialog stays open.
        if (e.code() == terms::kTermGone || e.code() == terms::kTermChanged)
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        else if (!db::ReportLockConflict(e))
            MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        txtTerm->setFocus();
        return;
    }
    // A zero id from SaveTerm is treated as the name being taken, so the box is emptied as in
    // validateTerm.
    if (id == 0) {
        // Saved under that name by someone else meanwhile.
        MsgBox(QStringLiteral("Term Name already exist"), vb::Information, QStringLiteral("Validation Message"));
        txtTerm->clear();
        txtTerm->setFocus();
        return;
    }
    lblTerm1Id->setText(QString::number(id));
    MsgBox(QStringLiteral("Term Entry Saved."), vb::Information);
    // The box is frozen and the first entry button disabled before the dialog closes as accepted.
    txtTerm->setReadOnly(true);
    Command1[0]->setEnabled(false);
    accept();
}
