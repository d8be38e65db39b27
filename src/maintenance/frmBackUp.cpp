/*
 * Runs a backup into the chosen folder: the BackUp button is disabled while backup::BackupData
 * copies, each file it reports moves the wait message, and its report is shown after the message
 * closes.
 */
#include "maintenance/frmBackUp.h"

#include "maintenance/DataBackup.h"
#include "maintenance/frmMsg.h"
#include "platform/ui/WindowRegistry.h"

#include <QPushButton>

REGISTER_WINDOW(frmBackUp);

frmBackUp::frmBackUp(QWidget* parent) : FolderWindow("frmBackUp", "BackUp Data", "BackUp Data To :", "&BackUp")
{
    setParent(parent);
}

void frmBackUp::act()
{
    cmdBackUp->setEnabled(false);
    frmMsg* msg = frmMsg::ShowWith(QStringLiteral("Please wait, now taking back up of data..."));
    const backup::Report r =
        backup::BackupData(Folder(), [msg](const QString& file, int value, int maximum) { msg->Step(file, value, maximum); });
    msg->close();
    cmdBackUp->setEnabled(true);
    r.Show();
}
