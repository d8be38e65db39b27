#include "shell/SubMainQel2.h"

#include "platform/db/Connection.h"
#include "shell/WorkContext.h"

#include <QDir>
#include <QStandardPaths>

// The folder is created when missing; a failure to create it is not reported here.
QString DefaultProgramFolder()
{
    QString f = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    db::MakeDataFolder(f);
    return f;
}
