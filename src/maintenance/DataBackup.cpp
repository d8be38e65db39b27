#include "maintenance/DataBackup.h"

#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/CompanyOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace backup {

namespace {

const QString kTitle = QStringLiteral("Informative message");
const QChar kCr(13);

QString path(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The kind of a data file by its name, as the program names its files.
std::optional<db::DbKind> kindOf(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("KVSYSDB.MDB")) return db::DbKind::System;
    if (n == QLatin1String("KVDATSET1.MDB")) return db::DbKind::DatSet;
    if (n == QLatin1String("SETTINGS.MDB")) return db::DbKind::Settings;
    if (n == QLatin1String("DATAWORK.MDB")) return db::DbKind::DataWork;
    if (n == QLatin1String("KVDATF.MDB")) return db::DbKind::Year;
    static const QRegularExpression company(QStringLiteral("^([MXSF])\\d+\\.SDB$"));
    const auto m = company.match(n);
    if (m.hasMatch()) {
        switch (m.captured(1).at(0).toLatin1()) {
        case 'M': return db::DbKind::Masters;
        case 'X': return db::DbKind::CompSet;
        case 'S': return db::DbKind::Secure;
        default: return db::DbKind::Frmt;
        }
    }
    if (n.startsWith(QLatin1Char('T')) && n.endsWith(QLatin1String(".SDB"))) return db::DbKind::Year;
    return std::nullopt;
}

// A restored file opens as the program opens it (and takes this build's tables).
void openAsProgram(const QString& file)
{
    if (const auto kind = kindOf(QFileInfo(file).fileName())) {
        db::OpenDatabase(file, *kind).reset();
        return;
    }
    db::Connection cn(file);
    cn.Query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

// The context's shared connections, closed so that the files can be swapped.
struct OpenCompany {
    int newId = 0, oldId = 0;
};
OpenCompany closeConnections()
{
    WorkContext& c = Ctx();
    OpenCompany was{c.NewId, c.OldId};
    c.CloseConnections();
    return was;
}

void reopen(const OpenCompany& was)
{
    try {
        OpenSharedStartupConnections();
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        return;
    }
    if (was.newId > 0) OpenCompanyYear(was.newId, was.oldId);
}

// Copies names from one folder to another; the failures, "name: why".
QStringList copyAll(const QString& from, const QString& to, const QStringList& names, const Progress& progress, int done, int total)
{
    QStringList failures;
    for (const QString& n : names) {
        if (progress) progress(n, ++done, total);
        try {
            db::CopyDatabaseChecked(path(from, n), path(to, n));
        } catch (const db::Error& e) {
            failures << n + QStringLiteral(": ") + e.message();
        }
    }
    return failures;
}

QString uniqueFolder(const QString& base)
{
    QString f = base;
    for (int i = 2; QFileInfo::exists(f); ++i) f = base + QStringLiteral("-%1").arg(i);
    return f;
}

} // namespace

QString AutoBackupName(const QDateTime& when)
{
    return QStringLiteral("AutoBack-") + QLocale::c().toString(when, QStringLiteral("dd-MMM-yyyy-HHmmss"));
}

void Report::Show() const { MsgBox(text, style, title); }

Report BackupData(const QString& folder, const Progress& progress)
{
    const QString program = Ctx().ProgramFolder;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return {Restored::Refused, QStringLiteral("Choose the folder to back up the data to."), vb::Exclamation, kTitle};
    if (sameFolder(folder, program))
        return {Restored::Refused, QStringLiteral("The data cannot be backed up into the folder it is kept in. Choose another folder."),
                vb::Exclamation, kTitle};
    const QStringList names = db::DataFileNames(program);
    const QStringList failures = copyAll(program, folder, names, progress, 0, static_cast<int>(names.size()));
    if (!failures.isEmpty())
        return {Restored::Failed, QStringLiteral("The back up of data is not complete. These files were not copied:") + kCr + failures.join(kCr),
                vb::Critical, kTitle};
    return {Restored::Done, QStringLiteral("Completed back up of data"), vb::Information, kTitle};
}

Report RestoreData(const QString& folder, const Progress& progress)
{
    WorkContext& c = Ctx();
    const QString program = c.ProgramFolder;
    const QString nothing = QStringLiteral("Nothing has been restored; the data is as it was.");
    const QStringList names = QFileInfo(folder).isDir() ? db::DataFileNames(folder) : QStringList();
    if (names.isEmpty())
        return {Restored::Refused,
                QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) + QStringLiteral(" holds no data files (*.mdb, *.sdb).") + kCr + nothing,
                vb::Exclamation, kTitle};
    if (sameFolder(folder, program))
        return {Restored::Refused, QStringLiteral("The chosen folder is the one the data is kept in.") + kCr + nothing, vb::Exclamation, kTitle};
    const OpenCompany was = closeConnections();
    auto refuse = [&](Restored status, const QString& text, int style) {
        reopen(was);
        return Report{status, text + kCr + nothing, style, kTitle};
    };
    const QStringList current = db::DataFileNames(program);
    auto heldFiles = [&] {
        QStringList held;
        for (const QString& n : current + names)
            if (!held.contains(n, Qt::CaseInsensitive) && db::HeldOpen(path(program, n))) held << n;
        return held;
    };
    QStringList held = heldFiles();
    if (!held.isEmpty())
        return refuse(Restored::Refused,
                      QStringLiteral("These files are open in another instance of the program: ") + held.join(QStringLiteral(", ")) + kCr +
                          QStringLiteral("Close it there and restore again."),
                      vb::Exclamation);
    const int total = static_cast<int>(current.size() + names.size());
    // The data as it is now: the folder that undoes the restore.
    const QString autoBack = uniqueFolder(path(program, AutoBackupName(QDateTime::currentDateTime())));
    QStringList failures;
    if (!QDir().mkpath(autoBack)) failures << QDir::toNativeSeparators(autoBack) + QStringLiteral(": the folder cannot be made");
    else failures = copyAll(program, autoBack, current, progress, 0, total);
    if (!failures.isEmpty()) {
        QDir(autoBack).removeRecursively();
        return refuse(Restored::Failed, QStringLiteral("The automatic back up of the present data failed:") + kCr + failures.join(kCr),
                      vb::Critical);
    }
    // The chosen files under temporary names, each checked.
    const QString staging = path(program, QStringLiteral(".restore-new"));
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) failures << QDir::toNativeSeparators(staging) + QStringLiteral(": the folder cannot be made");
    else failures = copyAll(folder, staging, names, progress, static_cast<int>(current.size()), total);
    if (!failures.isEmpty()) {
        QDir(staging).removeRecursively();
        return refuse(Restored::Failed, QStringLiteral("These files of the chosen folder cannot be restored:") + kCr + failures.join(kCr),
                      vb::Critical);
    }
    held = heldFiles();
    if (!held.isEmpty()) {
        QDir(staging).removeRecursively();
        return refuse(Restored::Refused,
                      QStringLiteral("These files have been opened by another instance of the program meanwhile: ") +
                          held.join(QStringLiteral(", ")),
                      vb::Exclamation);
    }
    try {
        db::SwapInFiles(program, staging, names, openAsProgram);
    } catch (const db::Error& e) {
        QDir(staging).removeRecursively();
        return refuse(Restored::Failed, QStringLiteral("The restored files cannot be put in place: ") + e.message(), vb::Critical);
    }
    try {
        OpenSharedStartupConnections();
    } catch (const db::Error& e) {
        return {Restored::Done, QStringLiteral("Completed restoring of data") + kCr + e.message(), vb::Exclamation, kTitle};
    }
    return {Restored::Done, QStringLiteral("Completed restoring of data"), vb::Information, kTitle};
}

void RecoverInterruptedRestore(const QString& programFolder)
{
    QString what;
    try {
        if (!db::RecoverFileSwap(programFolder, &what) || what != QLatin1String("undone")) return;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("A restore of data was stopped half way and cannot be undone: ") + e.message(), vb::Critical,
               QStringLiteral("Critical message"));
        return;
    }
    MsgBox(QStringLiteral("A restore of data was stopped half way the last time; the data is back as it was before it."),
           vb::Information, kTitle);
}

} // namespace backup
