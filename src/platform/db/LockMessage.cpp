/*
 * Builds the refusal texts a save shows after another user's lock, deletion or change, and shows
 * the lock message only for a busy error.
 */
#include "platform/db/LockMessage.h"

#include "platform/msg/MsgBox.h"

namespace db {

QString LockConflictText(const QString& tag)
{
    return tag + QStringLiteral("Someone else on network is working on same bill OR same data. Please save this bill after some time.");
}

bool ReportLockConflict(const Error& e, const QString& tag)
{
    // Any other error returns false with no message shown, so the caller still has to handle it.
    if (!e.isBusy()) return false;
    MsgBox(LockConflictText(tag), vb::Information, QStringLiteral("Help message - Save bill after some time"));
    return true;
}

QString DeletedMeanwhileText(bool deleting)
{
    return (deleting ? QStringLiteral("Can't delete.") : QStringLiteral("Can't save.")) +
           QStringLiteral(" Somebody else has deleted this record.");
}

QString ChangedSinceShown()
{
    return QStringLiteral("changed since it was shown (in another window or by another user)");
}

QString ChangedMeanwhileText(const QString& what)
{
    // With what "bill": "This bill has been changed since it was shown (in another window or by
    // another user)."
    return QStringLiteral("This ") + what + QStringLiteral(" has been ") + ChangedSinceShown() + QLatin1Char('.');
}

} // namespace db
