#include "shell/SubMainQel2.h"

#include "shell/WorkContext.h"

#include <QDir>
#include <QStandardPaths>

QString DefaultProgramFolder()
{
    QString f = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(f);
    return f;
}
