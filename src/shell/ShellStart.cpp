#include "shell/ShellStart.h"

#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool SeedTemplateFiles() { return SeedTemplateFiles(TemplateSourceFolder()); }

namespace {
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// A template put in place of what is there, whole (a failed copy leaves
// the old one), readable by its owner alone.
bool copyTemplate(const QString& source, const QString& target) { return files::CopyOwnFile(source, target); }
} // namespace

bool SeedTemplateFiles(const QString& sourceFolder)
{
    WorkContext& c = Ctx();
    struct Row {
        QString ext1, from, to;
    };
    QList<Row> rows;
    db::ConnPtr settings;
    try {
        settings = db::OpenDatabase(c.strSettingsDb, db::DbKind::Settings);
        // A template shipped by a newer build is listed as the first
        // installation lists its templates.
        const QDir src(sourceFolder);
        const QStringList shipped = src.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
        if (!shipped.isEmpty() && RecExists(*settings, QStringLiteral("select FilesId from Files where MdlId = 16 and FileType = '1'"))) {
            db::Transaction tx(*settings);
            for (const QString& f : shipped) {
                if (settings->Query(QStringLiteral("select FilesId from Files where upper(trim(FrFile)) = upper(trim(?))"), {f}).eof() == false)
                    continue;
                const long long id = GetNextId(*settings, QStringLiteral("select max(FilesId) from Files"));
                settings->Execute(QStringLiteral("INSERT INTO Files (FilesId, MdlId, FileType, Ext1, FrFile, ToFile) VALUES (?, 16, '1', '0', ?, ?)"),
                                  {id, f, f});
            }
            tx.Commit();
        }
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

    // What each file was copied from, as far as it is known.
    auto recorded = [&](const QString& name, const char* column) {
        return GetValue(*settings, QStringLiteral("select %1 from TplShip where upper(trim(FileName)) = upper(trim(?))").arg(QLatin1String(column)),
                        {name}).toString().toLatin1();
    };
    auto record = [&](const QString& name, const QByteArray& ship, const QByteArray& offer) {
        try {
            db::Transaction tx(*settings);
            settings->Execute(QStringLiteral("delete from TplShip where upper(trim(FileName)) = upper(trim(?))"), {name});
            settings->Execute(QStringLiteral("insert into TplShip (FileName, ShipHash, OfferHash) values (?, ?, ?)"),
                              {name, QString::fromLatin1(ship), QString::fromLatin1(offer)});
            tx.Commit();
        } catch (const db::Error&) {
            // Without the record the template only counts as changed by the user next time.
        }
    };

    QStringList kept;
    for (const Row& r : rows) {
        if (r.ext1 != QLatin1String("0") || r.to.trimmed().isEmpty()) continue;
        // Names read from Settings.mdb: plain file names of the folder only.
        if (!files::IsPlainName(r.to) || !files::IsPlainName(r.from)) continue;
        const QString target = c.InFolder(r.to);
        QString source = sourceFolder + QLatin1Char('/') + r.from;
        const bool fromProgram = QFileInfo::exists(source);
        if (!fromProgram) source = c.InFolder(r.from);
        if (!QFileInfo::exists(source)) continue;   // nothing to copy from
        if (!QFileInfo::exists(target)) {
            if (copyTemplate(source, target) && fromProgram) record(r.to, fileHash(source), {});
            continue;
        }
        if (!fromProgram) continue;
        const QByteArray now = fileHash(target), ship = fileHash(source);
        if (now == ship) {
            if (recorded(r.to, "ShipHash") != ship) record(r.to, ship, {});
            continue;
        }
        if (!now.isEmpty() && now == recorded(r.to, "ShipHash")) {
            // Nobody changed it: the newer template takes its place.
            if (copyTemplate(source, target)) record(r.to, ship, {});
            continue;
        }
        // Changed here (or of unknown origin): kept, the newer one beside it,
        // said once per newer template.
        if (recorded(r.to, "OfferHash") == ship) continue;
        const QString beside = target + QStringLiteral(".new");
        if (copyTemplate(source, beside)) {
            record(r.to, recorded(r.to, "ShipHash"), ship);
            kept << r.to;
        }
    }
    if (!kept.isEmpty())
        MsgBox(QStringLiteral("These report templates have been changed on this computer and were kept:") + QStringLiteral("\r\n") +
                   kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                   QStringLiteral("The templates of this version of the program are beside them, with the added ending .new."),
               vb::Information, QStringLiteral("Informative message"));
    return true;
}

std::optional<QString> EntryFormName(db::Connection& cn, const QString& menuName)
{
    const WorkContext& c = Ctx();
    try {
        // The year's own setting; a year made by year-end has none of its
        // own and works with the latest setting of the company's years.
        db::Recordset rs = cn.Query(QStringLiteral("Select FormName from FormDef where NewId = ? and MenuName = ? "
                                                   "order by CASE WHEN OldId = ? THEN 0 ELSE 1 END, OldId desc"),
                                    {c.NewId, menuName, c.OldId});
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
