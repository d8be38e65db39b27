// Main() lives with the windows: it shows the set-up window on a first start
// and then the main window.
#include "shell/SubMainQel2.h"

#include "maintenance/DataBackup.h"
#include "platform/ui/MsgBoxPresenter.h"
#include "shell/MDIQel2.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"
#include "shell/frmSetup.h"

bool Main()
{
    InstallMessageBoxPresenter();
    WorkContext& c = Ctx();
    if (c.ProgramFolder.isEmpty()) c.ProgramFolder = DefaultProgramFolder();
    SetDefaultGlobals();
    // A restore killed half way is undone before any data file is opened.
    backup::RecoverInterruptedRestore(c.ProgramFolder);
    if (!InstallationExists(c.ProgramFolder) && !RunFirstStartSetup(c.ProgramFolder)) return false;
    auto* main = new MDIQel2;
    main->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!main->Load()) {
        delete main;
        return false;
    }
    main->showMaximized();
    return true;
}
