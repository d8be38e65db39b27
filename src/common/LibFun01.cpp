/*
 * The query helpers and the library's message boxes. Each helper runs one parameterised query
 * inside try. On a db::Error it marks the connection failed, shows the critical box through
 * ShowLibraryError and returns the neutral value. The ConnPtr overloads forward to the Connection
 * ones, and on a null pointer they show the same box with an error made for the unopened
 * connection. GetNextId also has a whole-table path that hands key generation to db::NextKey.
 */
#include "common/LibFun01.h"

#include "platform/msg/MsgBox.h"

#include <QRegularExpression>

namespace {
// Carriage return used to separate the lines of every box text.
const QChar CR(13);

// Closing paragraph shared by every critical library box.
QString supportTail()
{
    return QStringLiteral("Please write down the above error number and message, and contact ")
         + QStringLiteral("Kelvaro support department. It is recommended that you capture ")
         + QStringLiteral("the screen by 'Print Screen' key and save it.");
}

// What a helper meets on a connection that was never opened.
db::Error notOpen(const QString& sql)
{
    return db::Error(21, QStringLiteral("Operation is not allowed when the object is closed."), sql);
}
} // namespace

// Only the GetNextId title carries the caller's tag, in brackets after the code: tag "Party" ends
// it with " [Party]".
QString LibraryErrorTitle(LibErrorKind kind, const QString& tag)
{
    switch (kind) {
    case LibErrorKind::GetValue: return QStringLiteral("Kelvaro internal error (LibFun01/01)");
    case LibErrorKind::GetNextId: return QStringLiteral("Kelvaro internal error(LibFun01/03) [") + tag + QStringLiteral("]");
    case LibErrorKind::RecExists: return QStringLiteral("Kelvaro internal error(LibFun01/04)");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

void ShowLibraryError(LibErrorKind kind, const db::Error& e, const QString& tag)
{
    QString first, line;
    const QString number = QString::number(e.code());
    switch (kind) {
    case LibErrorKind::GetValue:
        first = QStringLiteral("Kelvaro library detected following error.");
        // Only the GetValue line names the source "SQLite".
        line = number + QLatin1Char(' ') + e.message() + QLatin1Char(' ') + QStringLiteral("SQLite");
        break;
    case LibErrorKind::GetNextId:
        first = QStringLiteral("Kelvaro library detected following error (01/03).");
        line = number + QLatin1Char(' ') + e.message();
        break;
    case LibErrorKind::RecExists:
        first = QStringLiteral("Kelvaro library detected following error (01/04).");
        line = number + QLatin1Char(' ') + e.message();
        break;
    }
    // Layout: first line, blank line, number and message, blank line, support text.
    QString text = first + CR + CR + line + CR + CR + supportTail();
    MsgBox(text, vb::Critical, LibraryErrorTitle(kind, tag));
}

void ShowLibraryInfo(const QString& tag, const db::Error& e)
{
    MsgBox(tag + e.message() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + QStringLiteral("SQLite"),
           vb::Information, QStringLiteral("Information message"));
}

db::Value GetValue(db::Connection& cn, const QString& sql, const db::Params& params)
{
    try {
        db::Recordset rs = cn.Query(sql, params);
        // No row and a Null column both give an empty-string value, while the catch returns a
        // default Value, so a caller can tell "nothing found" from a failure.
        if (rs.eof()) return db::Value(QString());
        db::Value v = rs.Field(0);
        if (v.isNull()) return db::Value(QString());
        return v;
    } catch (const db::Error& e) {
        // Marked before the box is shown, so the failure is recorded on the connection even though
        // the caller only sees a neutral value.
        cn.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::GetValue, e);
        return {};
    }
}

long long GetNextId(db::Connection& cn, const QString& sql, const QString& tag, const db::Params& params)
{
    // A whole table's largest value is a new row's key: it goes through the
    // file's high-water mark, so that a deleted row's key is never given again.
    // A series within part of a table (a document number) stays its largest + 1.
    static const QRegularExpression wholeTable(QStringLiteral("^\\s*select\\s+max\\s*\\(\\s*(\\w+)\\s*\\)\\s+from\\s+(\\w+)\\s*;?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    try {
        // The key path needs no parameters; with any parameter the query runs as given.
        if (params.empty())
            if (const auto m = wholeTable.match(sql); m.hasMatch()) return db::NextKey(cn, m.captured(2), m.captured(1));
        db::Recordset rs = cn.Query(sql, params);
        if (rs.eof()) return 1;
        db::Value v = rs.Field(0);
        if (v.isNull()) return 1;
        return v.toLongLong() + 1;
    } catch (const db::Error& e) {
        cn.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::GetNextId, e, tag);
        // 0 marks failure; a series always starts at 1, so 0 is never a valid result.
        return 0;
    }
}

bool RecExists(db::Connection& cn, const QString& sql, const db::Params& params)
{
    try {
        db::Recordset rs = cn.Query(sql, params);
        return !rs.eof();
    } catch (const db::Error& e) {
        cn.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::RecExists, e);
        return false;
    }
}

db::Value GetValue(const db::ConnPtr& cn, const QString& sql, const db::Params& params)
{
    // A live pointer forwards to the Connection overload, which does the trapping.
    if (cn) return GetValue(*cn, sql, params);
    ShowLibraryError(LibErrorKind::GetValue, notOpen(sql));
    return {};
}

long long GetNextId(const db::ConnPtr& cn, const QString& sql, const QString& tag, const db::Params& params)
{
    if (cn) return GetNextId(*cn, sql, tag, params);
    ShowLibraryError(LibErrorKind::GetNextId, notOpen(sql), tag);
    return 0;
}

bool RecExists(const db::ConnPtr& cn, const QString& sql, const db::Params& params)
{
    if (cn) return RecExists(*cn, sql, params);
    ShowLibraryError(LibErrorKind::RecExists, notOpen(sql));
    return false;
}

void ShowLibraryErrorBox(const QString& title, const QString& firstLine, const db::Error& e)
{
    // Appends the source "SQLite" to the message before building the box.
    ShowLibraryErrorBox(title, firstLine, e.code(), e.message() + QLatin1Char(' ') + QStringLiteral("SQLite"));
}

void ShowLibraryErrorBox(const QString& title, const QString& firstLine, long long number, const QString& description)
{
    MsgBox(firstLine + CR + CR + QString::number(number) + QLatin1Char(' ') + description + CR + CR + supportTail(), vb::Critical, title);
}

void ShowLibraryInfo2(const QString& tag, const db::Error& e)
{
    // Number before description, the reverse of ShowLibraryInfo.
    MsgBox(tag + QString::number(e.code()) + QLatin1Char(' ') + e.message(), vb::Information,
           QStringLiteral("Information Message"));
}
