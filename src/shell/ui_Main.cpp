// Main() lives with the windows: it shows the set-up window on a first start
// and then the main window.
#include "shell/SubMainQel2.h"

#include "platform/msg/MsgBox.h"
#include "shell/MDIQel2.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"

#if __has_include("shell/frmSetup.h")
#include "shell/frmSetup.h"
#define ORVELD_HAS_SETUP_WINDOW 1
#endif
#if __has_include("platform/ui/MsgBoxPresenter.h")
#include "platform/ui/MsgBoxPresenter.h"
#define ORVELD_HAS_MSGBOX_PRESENTER 1
#endif

namespace {
bool firstStart(const QString& folder)
{
#ifdef ORVELD_HAS_SETUP_WINDOW
    return RunFirstStartSetup(folder);
#else
    // Without the set-up window: ask for the super user's password once.
    const QString pwd = InputBox(QStringLiteral("Choose the password of the super user \"su\":"), QStringLiteral("First start"));
    if (pwd.isEmpty()) return false;
    SetupRequest req;
    req.folder = folder;
    req.suPassword = pwd;
    QString err;
    if (!CreateDefaultInstallation(req, &err)) {
        MsgBox(err, vb::Critical, QStringLiteral("First start"));
        return false;
    }
    return true;
#endif
}
} // namespace

bool Main()
{
#ifdef ORVELD_HAS_MSGBOX_PRESENTER
    InstallMessageBoxPresenter();
#endif
    WorkContext& c = Ctx();
    if (c.ProgramFolder.isEmpty()) c.ProgramFolder = DefaultProgramFolder();
    SetDefaultGlobals();
    if (!InstallationExists(c.ProgramFolder) && !firstStart(c.ProgramFolder)) return false;
    auto* main = new MDIQel2;
    main->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!main->Load()) {
        delete main;
        return false;
    }
    main->showMaximized();
    return true;
}
