#include "shell/ShellStart.h"

#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"

#include <QFile>
#include <QFileInfo>

bool SeedTemplateFiles() { return SeedTemplateFiles(TemplateSourceFolder()); }

bool SeedTemplateFiles(const QString& sourceFolder)
{
    WorkContext& c = Ctx();
    struct Row {
        QString ext1, from, to;
    };
    QList<Row> rows;
    try {
        auto settings = db::OpenDatabase(c.strSettingsDb, db::DbKind::Settings);
        db::Recordset rs = settings->Query(
            QStringLiteral("select Ext1, FrFile, ToFile from Files where MdlId = 16 and FileType = '1' order by FilesId"));
        while (rs.next()) rows << Row{rs["Ext1"].toString(), rs["FrFile"].toString(), rs["ToFile"].toString()};
    } catch (const db::Error&) {
        rows.clear();
    }
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("Software has encountered a sever error of settings!") + QStringLiteral("\r\n")
                   + QStringLiteral("Either you install the software once more or contact the vendor of software."),
               vb::Critical, QStringLiteral("Critical message"));
        return false;
    }
    for (const Row& r : rows) {
        if (r.ext1 != QLatin1String("0") || r.to.trimmed().isEmpty()) continue;
        const QString target = c.InFolder(r.to);
        if (QFileInfo::exists(target)) continue;
        QString source = sourceFolder + QLatin1Char('/') + r.from;
        if (!QFileInfo::exists(source)) source = c.InFolder(r.from);
        if (!QFileInfo::exists(source)) continue;   // nothing to copy from
        if (QFile::copy(source, target))
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ReadOther);
    }
    return true;
}

std::optional<QString> EntryFormName(db::Connection& cn, const QString& menuName)
{
    const WorkContext& c = Ctx();
    try {
        db::Recordset rs = cn.Query(QStringLiteral("Select FormName from FormDef where NewId = ? and OldId = ? and MenuName = ?"),
                                    {c.NewId, c.OldId, menuName});
        if (rs.eof()) {
            MsgBox(QStringLiteral("You have not defined which entry form you want to work on.")
                       + QStringLiteral("Please go to menu 'Utilities\\Entry Form Setting' then start working."),
                   vb::Information, QStringLiteral("Informative message"));
            return std::nullopt;
        }
        return rs["FormName"].toString();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return std::nullopt;
    }
}
