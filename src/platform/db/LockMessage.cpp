#include "platform/db/LockMessage.h"

#include "platform/msg/MsgBox.h"

namespace db {

QString LockConflictText(const QString& tag)
{
    return tag + QStringLiteral("Someone else on network is working on same bill OR same data. Please save this bill after some time.");
}

bool ReportLockConflict(const Error& e, const QString& tag)
{
    if (!e.isBusy()) return false;
    MsgBox(LockConflictText(tag), vb::Information, QStringLiteral("Help message - Save bill after some time"));
    return true;
}

} // namespace db
