/*
 * Lists a company's financial years from OldMst of the system database and opens their files.
 * CompanyYears feeds OpenYearConn, which gives one year a connection of its own after a test read,
 * and ForEachYearFile, which opens each listed year in year order and hands its connection to a
 * visitor.
 */
#include "platform/context/YearFiles.h"

#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/files/SafeFiles.h"

#include <QFileInfo>

namespace ctx {

QString YearFile::period() const
{
    return from.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" - ") + to.toString(QStringLiteral("dd-MM-yyyy"));
}

// A year whose name failed the year-name check has no path and so counts as missing.
bool YearFile::present() const { return !path.isEmpty() && QFileInfo::exists(path); }

std::vector<YearFile> CompanyYears(int newId)
{
    db::ConnPtr sys = Ctx().cnSysDb;
    // The shared connection is used only while it is open on the current strSysDb; otherwise a
    // connection local to this call is opened.
    if (!sys || sys->path() != Ctx().strSysDb) sys = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
    std::vector<YearFile> years;
    db::Recordset rs = sys->Query(QStringLiteral("select OldId, OldFrDt, OldToDt, DbName from OldMst where NewId = ? order by OldId"),
                                  {newId});
    while (rs.next()) {
        YearFile y;
        y.oldId = rs["OldId"].toInt();
        y.from = rs["OldFrDt"].toDate();
        y.to = rs["OldToDt"].toDate();
        y.dbName = rs["DbName"].toString();
        // A name read from the file: no path unless it is a plain data file
        // name, and never one of the program's own files.
        if (files::IsYearName(y.dbName.trimmed())) y.path = Ctx().InFolder(y.dbName.trimmed());
        years.push_back(y);
    }
    return years;
}

bool IsFolderFile(const QString& name)
{
    // Both the name's form and a regular file at that place are required.
    return files::IsYearName(name) && QFileInfo(Ctx().InFolder(name)).isFile();
}

db::ConnPtr OpenYearConn(int newId, int oldId)
{
    // Only the first row with this oldId is used: it either returns or throws.
    for (const YearFile& y : CompanyYears(newId)) {
        if (y.oldId != oldId) continue;
        const QString name = y.dbName.trimmed();
        const QString what = QStringLiteral("The year file %1 (%2)").arg(name, y.period());
        if (!IsFolderFile(name))
            throw db::Error(0, what + QStringLiteral(" is not in the program folder."));
        try {
            auto cn = std::make_shared<db::Connection>(y.path);
            // A read now makes an unreadable file fail here, under the year's name and period, not
            // at the caller's first query.
            cn->Query(QStringLiteral("SELECT count(*) FROM sqlite_master")).Close();
            return cn;
        } catch (const db::Error& e) {
            // SQLite's code is kept; only the message gains the year's description.
            throw db::Error(e.code(), what + QStringLiteral(" could not be read: ") + e.message());
        }
    }
    throw db::Error(0, QStringLiteral("The financial year %1 of the company is not listed.").arg(oldId));
}

YearWalk ForEachYearFile(int newId, const std::function<bool(const YearFile&, const db::ConnPtr&)>& visit, YearFile* at)
{
    // Cleared first, so a company with no years leaves *at empty.
    if (at) *at = YearFile{};
    for (const YearFile& y : CompanyYears(newId)) {
        if (at) *at = y;
        // *at already names this year, and no later file is opened.
        if (!y.present()) return YearWalk::Missing;
        db::ConnPtr cn = db::OpenDatabase(y.path, db::DbKind::Year);
        if (!visit(y, cn)) return YearWalk::Stopped;
    }
    return YearWalk::Done;
}

} // namespace ctx
