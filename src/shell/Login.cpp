/*
 * Holds the checks behind the login window and the edit/delete guard, each reading the current
 * WorkContext. CheckLogin and ReadUserRights show a database error and return 0 or the rows read
 * so far instead of throwing. EdtDelPasswordMatches and InLockedPeriod answer false whenever they
 * cannot read or decide.
 */
#include "shell/Login.h"

#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/Passwords.h"
#include "shell/WorkContext.h"

namespace {
// The super user's password was trimmed when compared; a hash made of the
// text as typed (with blanks) is accepted as well.
bool verifyTrimmed(const QString& typed, const QString& hash)
{
    // " abc " is verified first as "abc" and then as typed; "abc" is tried only once, because t
    // then equals typed.
    const QString t = typed.trimmed();
    if (VerifyPassword(t, hash)) return true;
    return t != typed && VerifyPassword(typed, hash);
}
} // namespace

int CheckLogin(const QString& userName, const QString& password)
{
    WorkContext& c = Ctx();
    try {
        // Only the name is trimmed here, so " su " also reaches the super user; UsPass of the
        // first KVCompSettings row decides, and with no row nobody is admitted.
        if (userName.trimmed() == QLatin1String("su")) {
            auto sys = db::OpenDatabase(c.strSysDb, db::DbKind::System);
            db::Recordset rs = sys->Query(QStringLiteral("select UsPass from KVCompSettings"));
            if (rs.eof()) return 0;
            return verifyTrimmed(password, rs["UsPass"].toString()) ? -1 : 0;
        }
        // Without a secure database or an open company, no user can match.
        if (c.strSecureDb.isEmpty() || c.NewId <= 0) return 0;
        auto sec = db::OpenDatabase(c.strSecureDb, db::DbKind::Secure);
        db::Recordset rs = sec->Query(QStringLiteral("select UserId, UserName, UserPass from UserMst where NewId = ? order by UserId"),
                                      {c.NewId});
        if (rs.eof()) {
            MsgBox(QStringLiteral("Not even a single user been defined yet now.!"), vb::Exclamation, QStringLiteral("Login Message"));
            return 0;
        }
        // Names are compared exactly; when several rows share a name, the first one by UserId
        // whose hash matches wins.
        while (rs.next()) {
            if (rs["UserName"].toString() != userName) continue;
            if (VerifyPassword(password, rs["UserPass"].toString())) return rs["UserId"].toInt();
        }
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(User Login)"), e);
    }
    return 0;
}

QList<QPair<QString, bool>> ReadUserRights(db::Connection& secure, int userId, const QString& secCd, int newId)
{
    QList<QPair<QString, bool>> out;
    try {
        // Any nonzero Rights counts as granted; on a database error the rows read before it are
        // returned after the message.
        db::Recordset rs = secure.Query(
            QStringLiteral("select MenuName, Rights from UserRights where UserId = ? and SecCd = ? and NewId = ? order by UserRightsId"),
            {userId, secCd, newId});
        while (rs.next()) out << qMakePair(rs["MenuName"].toString(), rs["Rights"].toInt() != 0);
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(User Rights)"), e);
    }
    return out;
}

bool EdtDelPasswordMatches(const QString& typed)
{
    WorkContext& c = Ctx();
    // A password that cannot be read opens nothing: only a stored empty
    // password is matched by an empty typed one.
    if (!c.cnSysDb) return false;
    QString stored;
    try {
        db::Recordset rs = c.cnSysDb->Query(QStringLiteral("Select NewRes2 from NewMst where NewId = ?"), {c.NewId});
        if (rs.eof()) return false;   // the company's row is gone
        stored = rs.Field(0).toString().trimmed();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return false;
    }
    // With no stored password only an empty typed text passes; the stored hash is trimmed before
    // it is verified.
    if (stored.isEmpty()) return typed.isEmpty();
    return VerifyPassword(typed, stored);
}

bool InLockedPeriod(const QDate& docDate)
{
    const WorkContext& c = Ctx();
    const QDate noLock(1900, 1, 1);
    // The noLock value in both bounds means no period is set. An invalid date is never locked, and
    // both bounds count as inside.
    if (c.dtLockFrom == noLock && c.dtLockTo == noLock) return false;
    if (!docDate.isValid()) return false;
    return docDate >= c.dtLockFrom && docDate <= c.dtLockTo;
}
