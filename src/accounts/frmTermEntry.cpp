#include "accounts/frmTermEntry.h"

#include "accounts/TermMst.h"
#include "accounts/frmTermMaster.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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
    lblTerm1Id = new QLabel(this);
    kit::Name(lblTerm1Id, QStringLiteral("lblTerm1Id"));
    lblTerm1Id->hide();
    const char* captions[2] = {"&Save", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        kit::Name(Command1[i], QStringLiteral("Command1"), i);
        kit::Place(Command1[i], 2400 + i * 1250, 800, 1150, 400);
        Command1[i]->setAutoDefault(false);
    }
    kit::SetCausesValidation(Command1[1], false);
    connect(Command1[0], &QPushButton::clicked, this, &frmTermEntry::save);
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
    kit::OnValidate(txtTerm, [this] { return validateTerm(); });
    kit::InstallFormKeys(this);

    cn_ = master->cnMstTerm;
    const QString id = master->lblTermId->text().trimmed();
    if (!id.isEmpty() && cn_) {
        lblTerm1Id->setText(id);
        txtTerm->setText(terms::TermName(*cn_, id.toLongLong()));
    }
}

void frmTermEntry::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QTimer::singleShot(0, txtTerm, [this] {
        txtTerm->setFocus(Qt::OtherFocusReason);
        txtTerm->selectAll();
    });
}

long long frmTermEntry::editedId() const { return lblTerm1Id->text().trimmed().toLongLong(); }

bool frmTermEntry::validateTerm()
{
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
    if (!validateTerm() || !cn_) return;
    long long id = 0;
    try {
        id = terms::SaveTerm(*cn_, editedId(), txtTerm->text());
    } catch (const db::Error& e) {
        if (!db::ReportLockConflict(e)) MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        txtTerm->setFocus();
        return;
    }
    if (id == 0) {
        // Saved under that name by someone else meanwhile.
        MsgBox(QStringLiteral("Term Name already exist"), vb::Information, QStringLiteral("Validation Message"));
        txtTerm->clear();
        txtTerm->setFocus();
        return;
    }
    lblTerm1Id->setText(QString::number(id));
    MsgBox(QStringLiteral("Term Entry Saved."), vb::Information);
    txtTerm->setReadOnly(true);
    Command1[0]->setEnabled(false);
    accept();
}
