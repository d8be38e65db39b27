#include "maintenance/frmRestore.h"

#include "maintenance/DataBackup.h"
#include "maintenance/frmMsg.h"
#include "platform/context/WorkContext.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KVChkRgt.h"
#include "shell/KVFrmChk.h"
#include "shell/MDIQel2.h"

#include <QMdiSubWindow>
#include <QPushButton>

REGISTER_WINDOW(frmRestore);

frmRestore::frmRestore(QWidget* parent) : FolderWindow("frmRestore", "Restore Data", "Restore Data From :", "&Restore")
{
    setParent(parent);
}

void frmRestore::act()
{
    // Every other window goes first: none may keep a file open.
    if (CheckOpenWindows(objectName())) return;
    cmdBackUp->setEnabled(false);
    frmMsg* msg = frmMsg::ShowWith(QStringLiteral("Please wait, now restoring data..."));
    const backup::Report r =
        backup::RestoreData(Folder(), [msg](const QString& file, int value, int maximum) { msg->Step(file, value, maximum); });
    msg->close();
    cmdBackUp->setEnabled(true);
    r.Show();
    if (!r.done()) return;
    // The restored files hold other books: nobody is logged in, and the
    // company and year are chosen again.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->close();
    else close();
    if (MDIQel2* main = MDIQel2::Instance()) {
        if (main->LogOutNow()) main->mnuSelComp_Click();
    } else if (LogOutUser(nullptr)) {
        Ctx().NewId = 0;
        Ctx().OldId = 0;
    }
}
