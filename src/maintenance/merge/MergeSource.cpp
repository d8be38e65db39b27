#include "maintenance/merge/MergeSource.h"

#include "platform/context/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace merge {

QString FileInFolder(const QString& folder, const QString& name) { return files::ExistingIn(folder, name); }

QString SystemDbIn(const QString& folder) { return FileInFolder(folder, QStringLiteral("KVSYSDB.MDB")); }

db::ConnPtr OpenSourceFile(const QString& path) { return std::make_shared<db::Connection>(path, db::OpenMode::ReadOnly); }

namespace {
db::ConnPtr openIn(const QString& folder, const QString& name)
{
    const QString path = FileInFolder(folder, name);
    if (path.isEmpty())
        throw db::Error(0, QStringLiteral("%1 is not in %2.").arg(name, QDir::toNativeSeparators(folder)));
    return OpenSourceFile(path);
}
} // namespace

Source::Source(const QString& folder, int newId, int oldId) : folder_(folder), newId_(newId), oldId_(oldId)
{
    sys_ = openIn(folder, QStringLiteral("KVSYSDB.MDB"));
    mst_ = openIn(folder, MastersFileName(newId));
}

QString Source::CompanyText()
{
    QString name;
    {
        db::Recordset rs = sys_->Query(QStringLiteral("SELECT NewName FROM NewMst WHERE NewId = ?"), {newId_});
        if (!rs.eof()) name = rs.Field(0).toString();
    }
    QDate from, to;
    {
        db::Recordset rs = sys_->Query(QStringLiteral("SELECT OldFrDt, OldToDt FROM OldMst WHERE OldId = ?"), {oldId_});
        if (!rs.eof()) {
            from = rs.Field(0).toDate();
            to = rs.Field(1).toDate();
        }
    }
    const QString fmt = QStringLiteral("dd-MMM-yyyy");
    return name + QStringLiteral("  ") + QLatin1Char('\n') + QStringLiteral(" (From ") + from.toString(fmt) + QStringLiteral("  To ") +
           to.toString(fmt) + QLatin1Char(')');
}

std::optional<SourceYear> Source::Year()
{
    db::Recordset rs =
        sys_->Query(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, DbName FROM OldMst WHERE NewId = ? AND OldId = ?"), {newId_, oldId_});
    if (rs.eof()) return std::nullopt;
    return SourceYear{rs.Field(0).toInt(), rs.Field(1).toDate(), rs.Field(2).toDate(), rs.Field(3).toString().trimmed()};
}

db::ConnPtr Source::OpenYear(const SourceYear& y) { return openIn(folder_, y.dbName); }

} // namespace merge
