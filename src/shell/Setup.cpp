/*
 * Builds a first installation in a new or empty program folder. It writes the settings file with
 * its template list and template copies, then the shared data files. Next come the system database
 * with the super user, the company and its first year, and then the company's own files. Every
 * file is opened through one helper that notes which names did not exist yet, so a failure removes
 * exactly those. The system database is written under a temporary name and renamed last, after its
 * connection is released.
 */
#include "shell/Setup.h"

#include "platform/db/Schema.h"
#include "shell/Passwords.h"
#include "shell/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool InstallationExists(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/KVSYSDB.MDB"));
}

QDate FinancialYearStart(const QDate& day)
{
    // A day from January to March belongs to the year that began the April before: 15 March 2024
    // gives 1 April 2023, and 4 April 2024 gives 1 April 2024.
    int y = day.month() >= 4 ? day.year() : day.year() - 1;
    return QDate(y, 4, 1);
}

QString TemplateSourceFolder()
{
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/templates");
    // The folder beside the program is used when an application object exists and that folder is a
    // directory. Otherwise the build-time source path is used, and without one the beside path is
    // returned even though it is not there.
    if (QCoreApplication::instance() && QFileInfo(beside).isDir()) return beside;
#ifdef ORVELD_SOURCE_TEMPLATES
    return QStringLiteral(ORVELD_SOURCE_TEMPLATES);
#else
    return beside;
#endif
}

bool CreateDefaultInstallation(const SetupRequest& req, QString* error)
{
    QDir dir(req.folder);
    if (!dir.exists() && !db::MakeDataFolder(req.folder)) {
        if (error) *error = QStringLiteral("The folder %1 cannot be created.").arg(req.folder);
        return false;
    }
    // This is checked after the folder is made, so an existing system database is never written
    // over.
    if (InstallationExists(req.folder)) {
        if (error) *error = QStringLiteral("The folder %1 already holds company data.").arg(req.folder);
        return false;
    }
    const QDate from = req.firstDay.isValid() ? req.firstDay : FinancialYearStart(QDate::currentDate());
    // The year runs twelve months less a day: from 1 April 2024, addYears gives 1 April 2025 and
    // addDays(-1) gives 31 March 2025.
    const QDate to = from.addYears(1).addDays(-1);
    const int newId = 1, oldId = 1;
    auto path = [&](const QString& f) { return req.folder + QLatin1Char('/') + f; };

    // Only files made here are removed again on failure: a file of an
    // earlier installation left in the folder (books of a company whose
    // system database went missing) is taken over, never deleted.
    QStringList made;
    auto open = [&](const QString& name, db::DbKind kind, int companyId = 0) {
        // The name is noted before opening, while it can still be told whether the file was
        // already there.
        if (!QFileInfo::exists(path(name))) made << name;
        return db::OpenDatabase(path(name), kind, companyId);
    };
    auto removeWithJournal = [&](const QString& f) {
        QFile::remove(path(f));
        QFile::remove(path(f + QStringLiteral("-wal")));
        QFile::remove(path(f + QStringLiteral("-shm")));
    };
    // What an earlier attempt that stopped half-way left of the system database.
    removeWithJournal(QStringLiteral("KVSYSDB.MDB.new"));
    try {
        // Template files listed in Settings.mdb and copied into the folder.
        auto settings = open(QStringLiteral("Settings.mdb"), db::DbKind::Settings);
        {
            db::Transaction tx(*settings);
            QDir src(TemplateSourceFolder());
            const QStringList rpts = src.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
            // This is checked once, before the loop. When Files already has any row, no template
            // is listed again, but every missing template file is still copied.
            const bool listed = settings->Query(QStringLiteral("SELECT FilesId FROM Files")).eof() == false;
            for (const QString& f : rpts) {
                if (!listed)
                    settings->Execute(QStringLiteral("INSERT INTO Files (FilesId, MdlId, FileType, Ext1, FrFile, ToFile) VALUES (?, 16, '1', '0', ?, ?)"),
                                      {db::NextKey(*settings, QStringLiteral("Files"), QStringLiteral("FilesId")), f, f});
                if (!QFileInfo::exists(path(f))) files::CopyOwnFile(src.filePath(f), path(f));
            }
            tx.Commit();
        }
        open(QStringLiteral("KVDATSet1.mdb"), db::DbKind::DatSet);
        open(QStringLiteral("DataWork.mdb"), db::DbKind::DataWork);
        open(QStringLiteral("KVDATF.MDB"), db::DbKind::Year);

        auto sys = open(QStringLiteral("KVSYSDB.MDB.new"), db::DbKind::System);
        {
            db::Transaction tx(*sys);
            sys->Execute(QStringLiteral("INSERT INTO KVCompSettings (UsPass) VALUES (?)"), {HashPassword(req.suPassword)});
            // An empty password is stored as an empty db::Value instead of a hash.
            const db::Value edtDel = req.edtDelPassword.isEmpty() ? db::Value() : db::Value(HashPassword(req.edtDelPassword));
            sys->Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName, NewSName, NewRes1, NewRes2) VALUES (?, ?, ?, ?, ?)"),
                         {newId, req.companyName, req.companyName.left(20), QString::fromLatin1(kDefaultOptionString), edtDel});
            sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (?, ?, ?, ?, ?)"),
                         {oldId, newId, from, to, YearFileName(newId, oldId)});
            tx.Commit();
        }
        open(MastersFileName(newId), db::DbKind::Masters, newId);
        auto x = open(CompSetFileName(newId), db::DbKind::CompSet, newId);
        // Entry forms are seeded only when the company has none, so a file taken over from an
        // earlier installation keeps its own.
        if (x->Query(QStringLiteral("SELECT FormDefId FROM FormDef WHERE NewId = ?"), {newId}).eof()) {
            db::Transaction tx(*x);
            const char* rows[][3] = {{"mnuSal1", "frmSales165", "1"}, {"mnuPur1", "frmPur170EX", "2"}};
            int menu = 1;
            // menu counts up in row order: mnuSal1 gets MenuListId 1, FormListId 1 and
            // frmSales165, and mnuPur1 gets 2, 2 and frmPur170EX.
            for (auto& r : rows)
                x->Execute(QStringLiteral("INSERT INTO FormDef (FormDefId, NewId, OldId, MenuListId, MenuName, FormListId, FormName, Ext1, Ext2) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, '112221222221000020020', 0)"),
                           {db::NextKey(*x, QStringLiteral("FormDef"), QStringLiteral("FormDefId")), newId, oldId, menu++,
                            QString::fromLatin1(r[0]), QString::fromLatin1(r[2]).toInt(), QString::fromLatin1(r[1])});
            tx.Commit();
        }
        open(SecureFileName(newId), db::DbKind::Secure, newId);
        open(FrmtFileName(newId), db::DbKind::Frmt, newId);
        open(YearFileName(newId, oldId), db::DbKind::Year);
        // The connection to the new system database is released before its journal files are
        // removed and the file is renamed.
        sys.reset();
        // The system database appears last, under its own name, so a folder
        // with KVSYSDB.MDB is always a complete installation.
        QFile::remove(path(QStringLiteral("KVSYSDB.MDB.new-wal")));
        QFile::remove(path(QStringLiteral("KVSYSDB.MDB.new-shm")));
        // A failed rename throws into the handler below, which removes the .new file together with
        // every other file made here.
        if (!QFile::rename(path(QStringLiteral("KVSYSDB.MDB.new")), path(QStringLiteral("KVSYSDB.MDB"))))
            throw db::Error(0, QStringLiteral("KVSYSDB.MDB cannot be written."));
        return true;
    } catch (const std::exception& e) {
        // Each file noted in made is removed with its -wal and -shm files; files that were there
        // before stay.
        for (const QString& f : made) removeWithJournal(f);
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}
