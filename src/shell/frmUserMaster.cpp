/*
 * Shows the users of the current company in a list, with buttons for new, edit, delete and print.
 * The constructor opens the secure database into cnSecure and fills the list. FillList reads the
 * users and a stamp for each row inside one snapshot. Those stamps go to DeleteUser, so a row
 * changed since it was listed is refused. New and Edit set lblTermId (empty, or the selected id)
 * before opening frmUserEntry modally, which reads that label, and the list is refilled
 * afterwards.
 */
#include "shell/frmUserMaster.h"

#include "books/RptTermMst.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MasterForms.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserAdmin.h"
#include "shell/WorkContext.h"
#include "shell/frmUserEntry.h"
#include "shell/ShellUi.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

REGISTER_WINDOW(frmUserMaster);

namespace {
void showDbError(const db::Error& e)
{
    MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
}
} // namespace

frmUserMaster::frmUserMaster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserMaster"));
    setWindowTitle(QStringLiteral("User Master"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 2800, 500, 6480, 6135);
    setFixedSize(size());

    // The User Id column has width 0: it is hidden but still read as text(3) by edit and delete.
    kit::BuildListMaster(this,
                         {QStringLiteral("Sr. No."), QStringLiteral("User Name"), QStringLiteral("User Short Name"), QStringLiteral("User Id")},
                         {700, 2500, 2500, 0}, {6120, 180, 1230, 1150},
                         {[this] { newUser(); }, [this] { editUser(); }, [this] { deleteUser(); }, [this] { printUsers(); }},
                         lvwTermMst, Command1, lblTermId);

    try {
        // If opening fails, cnSecure stays null. FillList then shows an empty list and its
        // message, and delete does nothing.
        cnSecure = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
    } catch (const db::Error& e) {
        showDbError(e);
    }
    FillList();
}

frmUserMaster::~frmUserMaster() = default;

void frmUserMaster::FillList()
{
    lvwTermMst->setSortingEnabled(false);
    lvwTermMst->clear();
    std::vector<users::User> list;
    // The stamps are cleared along with the list, so a removed user keeps no stale stamp.
    stamps_.clear();
    if (cnSecure) {
        try {
            db::ReadSnapshot one(*cnSecure);
            list = users::ListUsers(*cnSecure, Ctx().NewId);
            // Each stamp is read in the same snapshot as the list, so list and stamps match one
            // state of the file.
            for (const users::User& u : list) stamps_.insert(u.UserId, shown::Stamp(*cnSecure, users::UserRow(u.UserId)));
        } catch (const db::Error& e) {
            showDbError(e);
        }
    }
    // This message also appears after a failed read, since the list is then empty.
    if (list.empty()) MsgBox(QStringLiteral("There is no record in the User master"), vb::Information);
    int sr = 0;
    for (const users::User& u : list)
        lvwTermMst->AddItem({QString::number(++sr), u.UserName, u.UserSName, QString::number(u.UserId)}, QString::number(u.UserId));
    kit::ListMasterFilled(lvwTermMst, Command1);
}

void frmUserMaster::showEntry()
{
    frmUserEntry dlg(this);
    dlg.exec();
    // The list is refilled whatever the dialog's result, so saved changes and fresh stamps show.
    FillList();
    // The dialog closes right after its "saved" message: the window manager
    // may then leave no window active, and the keys would go nowhere.
    window()->activateWindow();
    lvwTermMst->setFocus();
}

void frmUserMaster::newUser()
{
    // An empty label makes the entry dialog add a new user.
    lblTermId->clear();
    showEntry();
}

void frmUserMaster::editUser()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (!it) return;
    // Column 3 is the hidden user id that the entry dialog will edit.
    lblTermId->setText(it->text(3));
    showEntry();
}

bool frmUserMaster::MayDelete(long long userId)
{
    // The check compares the user with the one logged in (Ctx().UserId).
    if (users::MayDeleteUser(userId, Ctx().UserId)) return true;
    MsgBox(QStringLiteral("The user logged in now cannot be deleted."), vb::Information, QStringLiteral("Validation Message"));
    return false;
}

void frmUserMaster::deleteUser()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (it && cnSecure) {
        const long long id = it->text(3).toLongLong();
        if (MayDelete(id)
            && MsgBox(QStringLiteral("Are you sure to delete the entry?"), vb::YesNo | vb::Question | vb::DefaultButton2,
                      QStringLiteral("Confirmation Message")) == vb::Yes) {
            try {
                // A user missing from stamps_ sends "?" as its stamp.
                users::DeleteUser(*cnSecure, Ctx().NewId, id, stamps_.value(id, QStringLiteral("?")));
            } catch (const shown::Refused& refused) {
                shown::Show(refused);
            } catch (const db::Error& e) {
                showDbError(e);
            }
            // The list is refilled after every attempt, whether it succeeded, was refused or
            // failed.
            FillList();
        }
    }
    lvwTermMst->setFocus();
}

void frmUserMaster::printUsers()
{
    // Set in the shared context before the report window is built.
    Ctx().intRptDocId = 3;
    // The report window, shown modally over the list until it closes.
    auto* rpt = new RptTermMst(this);
    rpt->setWindowFlags(Qt::Dialog);
    rpt->setWindowTitle(QStringLiteral("User Master Report"));
    rpt->setWindowModality(Qt::ApplicationModal);
    rpt->setAttribute(Qt::WA_DeleteOnClose);
    // The local loop ends when the report is destroyed (WA_DeleteOnClose deletes it on close), so
    // printUsers returns only after the report closes.
    QEventLoop loop;
    connect(rpt, &QObject::destroyed, &loop, &QEventLoop::quit);
    rpt->show();
    loop.exec();
}
