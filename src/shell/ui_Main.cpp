// Main() lives with the windows: it shows the set-up window on a first start
// and then the main window.
#include "shell/SubMainQel2.h"

#include "shell/Setup.h"
#include "shell/WorkContext.h"

bool Main()
{
    WorkContext& c = Ctx();
    if (c.ProgramFolder.isEmpty()) c.ProgramFolder = DefaultProgramFolder();
    SetDefaultGlobals();
    return true;
}
