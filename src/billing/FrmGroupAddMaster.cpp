/*
 * Dialog to add or change one product group through its opener. TxtNameChange loads the opener's
 * selected group into the boxes and keeps it in shown_. save hands SaveGroup the name and remark,
 * plus that shown copy's stamp when changing a group. Each refusal shows its own message and
 * leaves the dialog open; only a successful save tells the opener SetAddOk(true) and accepts,
 * while Cancel, Esc and the title bar tell it false.
 */
#include "billing/FrmGroupAddMaster.h"

#include "billing/ProductGroups.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

FrmGroupAddMaster::FrmGroupAddMaster(GroupMasterOpener& opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    setObjectName(QStringLiteral("FrmGroupAddMaster"));
    setWindowTitle(QStringLiteral("Group Master"));
    kit::Place(this, 2100, 2000, 5460, 2700);
    setFixedSize(size());

    auto* lblName = new QLabel(QStringLiteral("Name"), this);
    kit::Name(lblName, QStringLiteral("lblName"));
    kit::Place(lblName, 120, 190, 900, 300);
    TxtName = new QLineEdit(this);
    kit::Name(TxtName, QStringLiteral("TxtName"));
    kit::Place(TxtName, 1080, 150, 4200, 330);
    TxtName->setMaxLength(100);
    lblName->setBuddy(TxtName);
    auto* lblRemark = new QLabel(QStringLiteral("Remarks"), this);
    kit::Name(lblRemark, QStringLiteral("lblRemark"));
    kit::Place(lblRemark, 120, 610, 900, 300);
    TxtRemark = new QPlainTextEdit(this);
    kit::Name(TxtRemark, QStringLiteral("TxtRemark"));
    kit::Place(TxtRemark, 1080, 570, 4200, 1260);
    TxtRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on instead of typing a tab into the remarks.
    TxtRemark->setTabChangesFocus(true);
    lblRemark->setBuddy(TxtRemark);
    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(CmdSave, QStringLiteral("CmdSave"));
    kit::Place(CmdSave, 2760, 2040, 1200, 420);
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(CmdCancel, QStringLiteral("CmdCancel"));
    kit::Place(CmdCancel, 4080, 2040, 1200, 420);
    kit::SetCausesValidation(CmdCancel, false);
    // Neither button is pressed by Enter as an auto default.
    for (QPushButton* b : {CmdSave, CmdCancel}) b->setAutoDefault(false);

    connect(CmdSave, &QPushButton::clicked, this, &FrmGroupAddMaster::save);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmGroupAddMaster::reject);
    kit::InstallFormKeys(this);
    // When adding, both boxes start empty.
    if (opener_.blnAdd()) {
        TxtName->clear();
        TxtRemark->clear();
    }
}

void FrmGroupAddMaster::TxtNameChange()
{
    const long long id = prdgroup::GroupIdOfKey(opener_.SelectedKey());
    try {
        // shown_ is replaced even when no group is found, and the boxes then keep their text.
        shown_ = prdgroup::ReadGroup(opener_.CnView(), id);
        if (shown_) {
            TxtName->setText(shown_->name);
            TxtRemark->setPlainText(shown_->remark);
        }
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Error"));
    }
}

void FrmGroupAddMaster::save()
{
    const QString info = QStringLiteral("Validation message");
    try {
        // Id 0 means a new group.
        const long long id = opener_.blnAdd() ? 0 : opener_.intId();
        // A change saves over the group as it was shown, or not at all.
        const db::Shown shown = id != 0 && shown_ && shown_->id == id ? db::Shown(shown_->stamp) : db::Shown();
        switch (prdgroup::SaveGroup(opener_.CnView(), Ctx().NewId, id, TxtName->text(), TxtRemark->toPlainText(), shown)) {
        // Empty and duplicate names put the focus back on the name box for correction.
        case prdgroup::Saved::EmptyName:
            MsgBox(QStringLiteral("Please enter Group name"), vb::Information, info);
            TxtName->setFocus();
            return;
        case prdgroup::Saved::Duplicate:
            MsgBox(QStringLiteral("This name already exists."), vb::Information, info);
            TxtName->setFocus();
            return;
        // A group removed or changed since it was shown is not saved, and the dialog stays open.
        case prdgroup::Saved::Gone:
            MsgBox(db::DeletedMeanwhileText(), vb::Exclamation, info);
            return;
        case prdgroup::Saved::Changed:
            MsgBox(db::ChangedMeanwhileText(QStringLiteral("group")) + QStringLiteral(" Nothing was saved: please open it again."),
                   vb::Exclamation, info);
            return;
        case prdgroup::Saved::Ok:
            break;
        }
    } catch (const db::Error& e) {
        // Lock conflicts get their own message, and any other error shows its text and code;
        // either way the dialog stays open.
        if (!db::ReportLockConflict(e, QStringLiteral("Group Master")))
            MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Critical, QStringLiteral("Error"));
        return;
    }
    opener_.SetAddOk(true);
    accept();
}

void FrmGroupAddMaster::reject()
{
    // The opener learns that nothing was saved, whether Cancel, Esc or the title bar closed the
    // dialog.
    opener_.SetAddOk(false);
    QDialog::reject();
}
