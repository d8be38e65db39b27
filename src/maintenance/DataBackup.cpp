#include "maintenance/DataBackup.h"

#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/files/SafeFiles.h"
#include "platform/msg/MsgBox.h"
#include "shell/CompanyOpen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace backup {

namespace {

const QString kTitle = QStringLiteral("Informative message");
const QChar kCr(13);

QString path(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }
QString native(const QString& p) { return QDir::toNativeSeparators(p); }

// The work folders of a backup in the folder it goes to: the new set is
// made in kStaging, the earlier set moves into kAside while the new one
// is put in place.
const QString kStaging = QStringLiteral(".backup-new");
const QString kAside = QStringLiteral(".backup-old");
// A list names a few dozen files: far less than this.
constexpr qint64 kListMax = 1 << 20;

std::function<void(const QString&)>& placeStepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& copyStepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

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

// Copies files from one folder to another, each under its name in `to`
// (the same name when `to` is empty); the failures, "name: why".
QStringList copyAll(const QString& from, const QString& to, const QStringList& names, const Progress& progress, int done, int total,
                    bool outside = false, const QStringList& targetNames = {})
{
    QStringList failures;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        if (progress) progress(n, ++done, total);
        try {
            db::CopyDatabaseChecked(path(from, n), path(to, targetNames.isEmpty() ? n : targetNames[i]), outside);
        } catch (const db::Error& e) {
            failures << files::Shown(n) + QStringLiteral(": ") + e.message();
        }
        if (copyStepHook()) copyStepHook()(n);
    }
    return failures;
}

// ---------------------------------------------------------------- one moment of the books
// A backup copies its files while each is held under a write lock (BEGIN
// IMMEDIATE on a connection of its own), all taken before the first copy
// in the order every writer takes them: the year files in the order the
// system database lists them, then the masters, then the system database
// and the other files. No save lands in any of them while they are copied,
// so the copies are the books of one moment; another instance's save
// meanwhile waits its busy time and is then refused with its lock message.
// Nothing is written through these connections: they roll back.

int lockRank(const QString& name)
{
    const auto kind = kindOf(name);
    if (!kind) return 4;
    switch (*kind) {
    case db::DbKind::Year: return 0;
    case db::DbKind::Masters: return 1;
    case db::DbKind::System: return 2;
    default: return 3;
    }
}

// names (in name order) in the order their write locks are taken.
QStringList lockOrder(const QString& folder, const QStringList& names)
{
    QStringList years;
    for (const QString& n : names) {
        if (kindOf(n) != db::DbKind::System) continue;
        try {
            db::Connection sys(path(folder, n), db::OpenMode::ReadOnly);
            db::Recordset rs = sys.Query(QStringLiteral("SELECT DbName FROM OldMst ORDER BY NewId, OldId"));
            while (rs.next()) years << rs.Field(0).toString().trimmed();
        } catch (const db::Error&) {
            // Unlisted years follow the listed ones by name.
        }
    }
    auto yearAt = [&](const QString& n) {
        for (qsizetype i = 0; i < years.size(); ++i)
            if (years[i].compare(n, Qt::CaseInsensitive) == 0) return i;
        return years.size();
    };
    QStringList out = names;
    std::stable_sort(out.begin(), out.end(), [&](const QString& a, const QString& b) {
        const int ra = lockRank(a), rb = lockRank(b);
        if (ra != rb) return ra < rb;
        return ra == 0 && yearAt(a) < yearAt(b);
    });
    return out;
}

class HeldFiles {
public:
    HeldFiles() = default;
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;
    ~HeldFiles() { release(); }
    // Takes the write lock of each file of folder, in the order given.
    // Throws db::Error (isBusy() when another connection kept a lock past
    // the busy time); what was taken is released then.
    void take(const QString& folder, const QStringList& order)
    {
        try {
            for (const QString& n : order) {
                const QString file = path(folder, n);
                // Never made here: a file gone since the folder was read stays gone.
                if (!QFileInfo(file).isFile())
                    throw db::Error(0, QStringLiteral("The file %1 of the program folder has gone meanwhile.").arg(files::Shown(n)));
                held_.push_back(std::make_unique<db::Connection>(file));
                held_.back()->BeginTrans();
            }
        } catch (...) {
            release();
            throw;
        }
    }
    void release()
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            while ((*it)->InTrans()) (*it)->RollbackTrans();
        held_.clear();
    }

private:
    std::vector<std::unique_ptr<db::Connection>> held_;
};

QString uniqueFolder(const QString& base)
{
    QString f = base;
    for (int i = 2; files::Exists(f); ++i) f = base + QStringLiteral("-%1").arg(i);
    return f;
}

// ---------------------------------------------------------------- the list of a backup
// Written last into a backup folder: every file of the backup with its
// size and SHA-256, so that a restore takes only the files of one backup.

const char* const kListHead = "Orveld-ERP back up 1";

struct Listed {
    QString name;
    qint64 size = 0;
    QByteArray sha;
};

QByteArray sha256(const QString& file)
{
    QFile f(file);
    if (!files::OpenRegularFile(f)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return h.result().toHex();
}

void writeList(const QString& folder, const QStringList& names)
{
    QByteArray text = QByteArray(kListHead) + '\n';
    for (const QString& n : names) {
        const QString file = path(folder, n);
        const QByteArray sha = sha256(file);
        if (sha.isEmpty()) throw db::Error(0, QStringLiteral("%1: the copy cannot be read back.").arg(n));
        text += sha + ' ' + QByteArray::number(QFileInfo(file).size()) + ' ' + QUrl::toPercentEncoding(n) + '\n';
    }
    files::OwnFile f(path(folder, BackupListName()));
    QString why;
    if (!files::OpenOwnFile(f, &why) || f.write(text) != text.size() || !files::CommitOwnFile(f, &why))
        throw db::Error(0, why.isEmpty() ? f.errorString() : why);
}

// The files a backup list names; nullopt when the folder has none.
// Throws db::Error when the list is not one this program writes.
std::optional<QList<Listed>> readList(const QString& folder)
{
    const QString file = path(folder, BackupListName());
    if (!files::Exists(file)) return std::nullopt;
    // A regular file of a list's size: never a pipe, a device or a link.
    QByteArray text;
    if (QString why; !files::ReadRegularFile(file, kListMax, &text, &why)) throw db::Error(0, why);
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != kListHead) throw db::Error(0, QStringLiteral("%1 is not a list of this program.").arg(BackupListName()));
    QList<Listed> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        const QList<QByteArray> parts = lines[i].split(' ');
        bool ok = false;
        Listed l;
        if (parts.size() == 3) {
            l.sha = parts[0];
            l.size = parts[1].toLongLong(&ok);
            l.name = QUrl::fromPercentEncoding(parts[2]);
        }
        if (!ok || l.sha.size() != 64 || !files::IsDataName(l.name))
            throw db::Error(0, QStringLiteral("%1 is not a list of this program (line %2).").arg(BackupListName()).arg(i + 1));
        out << l;
    }
    return out;
}

// The files of the backup folder that do not match its list: "name: why".
QStringList unlike(const QString& folder, const QList<Listed>& list)
{
    QStringList out;
    for (const Listed& l : list) {
        const QFileInfo fi(path(folder, l.name));
        if (!files::Exists(fi.filePath())) out << l.name + QStringLiteral(": it is not there");
        else if (const QString why = files::RegularFileRefusal(fi.filePath()); !why.isEmpty()) out << l.name + QStringLiteral(": ") + why;
        else if (fi.size() != l.size || sha256(fi.filePath()) != l.sha) out << l.name + QStringLiteral(": it has changed since the back up");
    }
    return out;
}

// Puts the files of a backup made in staging (with their list) in place in
// folder: the files they replace (and those of their names in another
// letter case) and the old list move aside first, the list comes last.
// On failure every file goes back as it was and db::Error is thrown; what
// could not go back is named in *notBack, and the work folders stay for
// recoverPlacement, which also mends a run killed on the way.
void placeBackup(const QString& folder, const QString& staging, const QStringList& names, QStringList* notBack)
{
    const QString aside = path(folder, kAside);
    if (QString why; !files::MakeFreshFolder(aside, &why)) throw db::Error(0, why);
    QStringList movedAside, movedIn;
    bool listAside = false;
    // What cannot go back is named in *notBack, and the work folders stay
    // as recoverPlacement takes them up: a new file that cannot go back to
    // staging stays in the folder, and the earlier file of its name stays
    // aside (recoverPlacement moves the new one out first).
    auto undo = [&] {
        for (const QString& n : movedIn)
            if (!db::MoveDatabaseFile(path(folder, n), path(staging, n))) *notBack << n;
        for (const QString& n : movedAside)
            if (notBack->contains(n, Qt::CaseInsensitive) || !db::MoveDatabaseFile(path(aside, n), path(folder, n))) {
                if (!notBack->contains(n, Qt::CaseInsensitive)) *notBack << n;
            }
        if (listAside && !QFile::rename(path(aside, BackupListName()), path(folder, BackupListName()))) *notBack << BackupListName();
        if (notBack->isEmpty()) files::RemoveTree(aside);
    };
    if (files::Exists(path(folder, BackupListName()))) {
        if (!QFile::rename(path(folder, BackupListName()), path(aside, BackupListName()))) {
            files::RemoveTree(aside);
            throw db::Error(0, QStringLiteral("The list %1 of the earlier back up cannot be moved.").arg(BackupListName()));
        }
        listAside = true;
    }
    for (const QString& old : db::DataFileNames(folder)) {
        if (!names.contains(old, Qt::CaseInsensitive)) continue;
        if (!db::MoveDatabaseFile(path(folder, old), path(aside, old))) {
            undo();
            throw db::Error(0, QStringLiteral("The file %1 of the earlier back up cannot be moved.").arg(files::Shown(old)));
        }
        movedAside << old;
    }
    for (const QString& n : names) {
        if (!db::MoveDatabaseFile(path(staging, n), path(folder, n))) {
            undo();
            throw db::Error(0, QStringLiteral("The file %1 cannot be put in place.").arg(n));
        }
        movedIn << n;
        if (placeStepHook()) placeStepHook()(n);
    }
    if (!QFile::rename(path(staging, BackupListName()), path(folder, BackupListName()))) {
        undo();
        throw db::Error(0, QStringLiteral("The list %1 cannot be put in place.").arg(BackupListName()));
    }
    files::RemoveTree(aside);
}

enum class Placement { None, Finished, PutBack };

// A backup into folder that a killed run left while it was putting the new
// set in place (its work folders are still there) is mended: when the new
// list had been put in place the new backup is whole and only the work
// folders go; otherwise the files of the new one that had been moved in
// go back to its staging folder and the earlier backup set aside is put
// back whole. Nothing is removed before the earlier backup is back, and a
// run stopped on the way is taken up again by the next. Work folders that
// are links go as links; throws db::Error (the earlier backup stays where
// it is) when a file cannot be put back or a work folder is not this
// user's own.
Placement recoverPlacement(const QString& folder)
{
    const QString aside = path(folder, kAside), staging = path(folder, kStaging);
    for (const QString& f : {aside, staging}) {
        if (!files::Exists(f) || files::IsOwnFolder(f)) continue;
        QString why;
        if (!files::IsLink(f))
            throw db::Error(0, QStringLiteral("%1 is not a folder of this user's own; remove it and try again.").arg(native(f)));
        if (!files::RemoveTree(f, &why)) throw db::Error(0, why);
    }
    if (!files::Exists(aside)) {
        // No set was being put in place: at most the copies of a run
        // stopped while it copied, in their own folder.
        files::RemoveTree(staging);
        return Placement::None;
    }
    const QString stagedList = path(staging, BackupListName());
    if (!files::Exists(stagedList) && files::Exists(path(folder, BackupListName()))) {
        files::RemoveTree(aside);
        files::RemoveTree(staging);
        return Placement::Finished;
    }
    // The files of the new backup already moved in (named in its list and
    // no longer in the staging folder) go back there first, then the files
    // set aside come back: a run stopped on the way is taken up again.
    try {
        if (const auto list = readList(staging))
            for (const Listed& l : *list)
                if (!files::Exists(path(staging, l.name)) && files::Exists(path(folder, l.name)))
                    db::MoveDatabaseFile(path(folder, l.name), path(staging, l.name));
    } catch (const db::Error&) {
        // A list that cannot be read names nothing: the new files stay.
    }
    for (const QString& n : db::DataFileNames(aside)) {
        if (!files::IsDataName(n)) continue;
        if (!db::MoveDatabaseFile(path(aside, n), path(folder, n)))
            throw db::Error(0, QStringLiteral("The file %1 of the earlier back up cannot be put back; it is kept in %2.")
                                   .arg(files::Shown(n), native(aside)));
    }
    if (files::Exists(path(aside, BackupListName())) &&
        !db::MoveDatabaseFile(path(aside, BackupListName()), path(folder, BackupListName())))
        throw db::Error(0, QStringLiteral("The list %1 of the earlier back up cannot be put back; it is kept in %2.")
                               .arg(BackupListName(), native(aside)));
    files::RemoveTree(aside);
    files::RemoveTree(staging);
    return Placement::PutBack;
}

// The name a restored file takes in the program folder: the program's own
// spelling of its files, a year file's as the restored KVSYSDB.MDB lists it,
// else the name as it is.
QString ourName(const QString& name, const QStringList& listedYears)
{
    static const char* const fixed[] = {"KVSYSDB.MDB", "KVDATSet1.mdb", "Settings.mdb", "DataWork.mdb", "KVDATF.MDB"};
    for (const char* f : fixed)
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return QLatin1String(f);
    static const QRegularExpression company(QStringLiteral("^([MXSF])(\\d+)\\.SDB$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = company.match(name); m.hasMatch()) return m.captured(1).toUpper() + m.captured(2) + QStringLiteral(".sdb");
    for (const QString& y : listedYears)
        if (name.compare(y, Qt::CaseInsensitive) == 0) return y;
    return name;
}

} // namespace

QString AutoBackupName(const QDateTime& when)
{
    return QStringLiteral("AutoBack-") + QLocale::c().toString(when, QStringLiteral("dd-MMM-yyyy-HHmmss"));
}

void Report::Show() const { MsgBox(text, style, title); }

void SetPlaceStepHook(const std::function<void(const QString& name)>& hook) { placeStepHook() = hook; }

void SetCopyStepHook(const std::function<void(const QString& name)>& hook) { copyStepHook() = hook; }

QString BackupListName() { return QStringLiteral("BackUp.lst"); }

Report BackupData(const QString& folder, const Progress& progress)
{
    const QString program = Ctx().ProgramFolder;
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return {Restored::Refused, QStringLiteral("Choose the folder to back up the data to."), vb::Exclamation, kTitle};
    if (sameFolder(folder, program))
        return {Restored::Refused, QStringLiteral("The data cannot be backed up into the folder it is kept in. Choose another folder."),
                vb::Exclamation, kTitle};
    const QString kept = QStringLiteral("The back up that was in the folder before is as it was.");
    const QStringList names = db::DataFileNames(program);
    for (const QString& n : names)
        if (!files::IsDataName(n))
            return {Restored::Refused, files::RefusedText(n, QStringLiteral("in the program folder"), files::DataNameRefusal(n)) + kCr +
                                           QStringLiteral("Nothing has been backed up."),
                    vb::Exclamation, kTitle};
    // A backup into this folder stopped while it put its files in place:
    // the earlier backup is whole again before anything else is done.
    try {
        recoverPlacement(folder);
    } catch (const db::Error& e) {
        return {Restored::Refused, QStringLiteral("A back up into the folder ") + native(folder) +
                                       QStringLiteral(" stopped half way, and the back up made before it cannot be put back: ") + e.message() +
                                       kCr + QStringLiteral("Nothing has been backed up."),
                vb::Critical, kTitle};
    }
    // The whole backup is made beside the earlier one and put in its place
    // only when every file is copied, checked and listed; every step that
    // fails says what it left in the folder.
    const QString staging = path(folder, kStaging);
    auto failed = [&](const QString& text, const QString& left) {
        return Report{Restored::Failed, QStringLiteral("The back up of data is not complete. ") + text + kCr + left, vb::Critical, kTitle};
    };
    if (QString why; !files::MakeFreshFolder(staging, &why)) {
        files::RemoveTree(staging);
        return failed(QStringLiteral("Its work folder cannot be made: ") + why, kept);
    }
    QStringList failures;
    {
        // Every file held still, in the one lock order, while it is copied.
        HeldFiles held;
        try {
            held.take(program, lockOrder(program, names));
        } catch (const db::Error& e) {
            held.release();
            files::RemoveTree(staging);
            const QString why = e.isBusy() ? db::LockConflictText() : e.message();
            return {Restored::Refused, why + kCr + QStringLiteral("Nothing has been backed up.") + kCr + kept, vb::Exclamation, kTitle};
        }
        // The files of the folder as they are now that nobody writes: a year
        // listed meanwhile must not be missing from its system database's backup.
        if (db::DataFileNames(program) != names) {
            held.release();
            files::RemoveTree(staging);
            return {Restored::Refused,
                    QStringLiteral("Files of the program folder were added or removed while the back up began (a year was generated "
                                   "or a company made in another instance). Back up again.") +
                        kCr + QStringLiteral("Nothing has been backed up.") + kCr + kept,
                    vb::Exclamation, kTitle};
        }
        failures = copyAll(program, staging, names, progress, 0, static_cast<int>(names.size()));
    }
    if (!failures.isEmpty()) {
        files::RemoveTree(staging);
        return failed(QStringLiteral("These files were not copied:") + kCr + failures.join(kCr), kept);
    }
    try {
        writeList(staging, names);
    } catch (const db::Error& e) {
        files::RemoveTree(staging);
        return failed(QStringLiteral("The list of its files cannot be written: ") + e.message(), kept);
    }
    QStringList notBack;
    try {
        placeBackup(folder, staging, names, &notBack);
    } catch (const db::Error& e) {
        if (notBack.isEmpty()) {
            files::RemoveTree(staging);
            return failed(e.message(), kept);
        }
        // What could not go back stays where the next back up into the
        // folder (or a restore from it) puts it back first.
        return failed(e.message(), QStringLiteral("The back up that was in the folder before is not whole there now: ") +
                                       notBack.join(QStringLiteral(", ")) + QStringLiteral(" could not be put back. It is kept in ") +
                                       native(path(folder, kAside)) + QStringLiteral(" (and the folder itself) and is put back whole by the "
                                                                                     "next back up into this folder or restore from it."));
    }
    files::RemoveTree(staging);
    return {Restored::Done, QStringLiteral("Completed back up of data"), vb::Information, kTitle};
}

Report RestoreData(const QString& folder, const Progress& progress)
{
    WorkContext& c = Ctx();
    const QString program = c.ProgramFolder;
    const QString nothing = QStringLiteral("Nothing has been restored; the data is as it was.");
    const QString shownFolder = QDir::toNativeSeparators(folder);
    auto refused = [&](const QString& text) { return Report{Restored::Refused, text + kCr + nothing, vb::Exclamation, kTitle}; };
    const QFileInfo fi(folder);
    if (fi.isDir() && (!fi.isReadable() || !fi.isExecutable()))
        return refused(QStringLiteral("The folder ") + shownFolder + QStringLiteral(" cannot be read: the user has no right to read it."));
    // A backup into the folder that stopped while it put its files in
    // place: the backup made before it is put back first.
    bool putBack = false;
    if (fi.isDir() && !sameFolder(folder, program) && files::Exists(path(folder, kAside))) {
        try {
            putBack = recoverPlacement(folder) == Placement::PutBack;
        } catch (const db::Error& e) {
            return refused(QStringLiteral("A back up into the folder ") + shownFolder +
                           QStringLiteral(" stopped half way. The back up made before it is kept in ") + native(path(folder, kAside)) +
                           QStringLiteral(" (the files of it that were not moved are in the folder itself), and it cannot be put back: ") +
                           e.message());
        }
    }
    QStringList names = fi.isDir() ? db::DataFileNames(folder) : QStringList();
    if (names.isEmpty())
        return refused(QStringLiteral("The folder ") + shownFolder + QStringLiteral(" holds no data files (*.mdb, *.sdb)."));
    if (sameFolder(folder, program)) return refused(QStringLiteral("The chosen folder is the one the data is kept in."));
    for (const QString& n : names)
        if (!files::IsDataName(n)) return refused(files::RefusedText(n, QStringLiteral("in the chosen folder"), files::DataNameRefusal(n)));

    // Only the files of one backup.
    QStringList notRestored;
    try {
        if (const auto list = readList(folder)) {
            const QStringList bad = unlike(folder, *list);
            if (!bad.isEmpty())
                return refused(QStringLiteral("The files of the folder ") + shownFolder + QStringLiteral(" are not those of one back up:") + kCr +
                               bad.join(kCr));
            QStringList listed;
            for (const Listed& l : *list) listed << l.name;
            if (listed.isEmpty())
                return refused(QStringLiteral("The list ") + BackupListName() + QStringLiteral(" of the folder ") + shownFolder +
                               QStringLiteral(" names no file: there is nothing to restore."));
            for (const QString& n : names)
                if (!listed.contains(n)) notRestored << n;
            names = listed;
        } else {
            if (MsgBox(QStringLiteral("The folder ") + shownFolder + QStringLiteral(" holds no list of the files of a back up (") +
                           BackupListName() +
                           QStringLiteral("): it was made by an earlier version of the program or copied by hand, and it cannot be "
                                          "checked that its files are those of one back up.") +
                           kCr + QStringLiteral("Do you want to restore its files?"),
                       vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question")) != vb::Yes)
                return {Restored::Refused, nothing, vb::Information, kTitle};
        }
    } catch (const db::Error& e) {
        return refused(QStringLiteral("The folder ") + shownFolder + QStringLiteral(" cannot be checked: ") + e.message());
    }

    // Only regular files are read: never a link, a pipe or a device.
    for (const QString& n : names)
        if (const QString why = files::RegularFileRefusal(path(folder, n)); !why.isEmpty())
            return refused(QStringLiteral("The file ") + files::Shown(n) + QStringLiteral(" of the chosen folder cannot be restored: ") + why);

    // The names the restored system database lists are checked before any
    // of them becomes a path (a year never takes the name of one of the
    // program's own files); the files take the program's spelling.
    QStringList years;
    if (const QString sysName = [&] {
            for (const QString& n : names)
                if (n.compare(QLatin1String("KVSYSDB.MDB"), Qt::CaseInsensitive) == 0) return n;
            return QString();
        }();
        !sysName.isEmpty()) {
        try {
            db::Connection sys(path(folder, sysName), db::OpenMode::ReadOnly);
            db::Recordset rs = sys.Query(QStringLiteral("SELECT DbName FROM OldMst"));
            while (rs.next()) {
                const QString y = rs.Field(0).toString().trimmed();
                if (y.isEmpty()) continue;
                if (const QString why = files::YearNameRefusal(y); !why.isEmpty())
                    return refused(files::RefusedText(y, QStringLiteral("listed in ") + sysName + QStringLiteral(" of the chosen folder"), why));
                years << y;
            }
        } catch (const db::Error& e) {
            return refused(QStringLiteral("The file ") + sysName + QStringLiteral(" of the chosen folder cannot be read: ") + e.message());
        }
    }
    QStringList targets;
    for (const QString& n : names) {
        const QString t = ourName(n, years);
        for (qsizetype j = 0; j < targets.size(); ++j)
            if (targets[j].compare(t, Qt::CaseInsensitive) == 0)
                return refused(QStringLiteral("The folder ") + shownFolder +
                               QStringLiteral(" holds the same file twice, in different letter case: ") + names[j] + QStringLiteral(" and ") + n +
                               QLatin1Char('.'));
        targets << t;
    }

    const OpenCompany was = closeConnections();
    auto refuse = [&](Restored status, const QString& text, int style) {
        reopen(was);
        return Report{status, text + kCr + nothing, style, kTitle};
    };
    const QStringList current = db::DataFileNames(program);
    auto heldFiles = [&] {
        QStringList held;
        for (const QString& n : current + targets)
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
    // The present files held still, as a backup holds them, from their
    // automatic backup until the last check before the swap: an instance
    // started meanwhile reads but saves nothing that the restore would
    // then lose (its save waits and is refused with its lock message).
    HeldFiles hold;
    if (QString why; !files::MakeFreshFolder(autoBack, &why)) {
        failures << why;
    } else {
        try {
            hold.take(program, lockOrder(program, current));
            failures = copyAll(program, autoBack, current, progress, 0, total);
        } catch (const db::Error& e) {
            failures << (e.isBusy() ? db::LockConflictText() : e.message());
        }
    }
    if (failures.isEmpty()) {
        try {
            writeList(autoBack, current);
        } catch (const db::Error& e) {
            failures << e.message();
        }
    }
    if (!failures.isEmpty()) {
        hold.release();
        files::RemoveTree(autoBack);
        return refuse(Restored::Failed, QStringLiteral("The automatic back up of the present data failed:") + kCr + failures.join(kCr),
                      vb::Critical);
    }
    // The chosen files under temporary names, each checked.
    const QString staging = db::RestoreStagingFolder(program);
    if (QString why; !files::MakeFreshFolder(staging, &why)) failures << why;
    else failures = copyAll(folder, staging, names, progress, static_cast<int>(current.size()), total, true, targets);
    if (!failures.isEmpty()) {
        hold.release();
        files::RemoveTree(staging);
        return refuse(Restored::Failed, QStringLiteral("These files of the chosen folder cannot be restored:") + kCr + failures.join(kCr),
                      vb::Critical);
    }
    hold.release();
    held = heldFiles();
    if (!held.isEmpty()) {
        files::RemoveTree(staging);
        return refuse(Restored::Refused,
                      QStringLiteral("These files have been opened by another instance of the program meanwhile: ") +
                          held.join(QStringLiteral(", ")),
                      vb::Exclamation);
    }
    try {
        db::SwapInFiles(program, staging, targets, openAsProgram);
    } catch (const db::Error& e) {
        files::RemoveTree(staging);
        return refuse(Restored::Failed, QStringLiteral("The restored files cannot be put in place: ") + e.message(), vb::Critical);
    }
    QString done = QStringLiteral("Completed restoring of data");
    int style = vb::Information;
    if (putBack)
        done += kCr + QStringLiteral("A back up into the folder ") + shownFolder +
                QStringLiteral(" had stopped half way: the back up made before it was put back in place, and that is what has been restored.");
    if (!notRestored.isEmpty()) {
        done += kCr + QStringLiteral("These files of the folder are not of its back up and were not restored: ") + notRestored.join(QStringLiteral(", "));
        style = vb::Exclamation;
    }
    try {
        OpenSharedStartupConnections();
    } catch (const db::Error& e) {
        return {Restored::Done, done + kCr + e.message(), vb::Exclamation, kTitle};
    }
    return {Restored::Done, done, style, kTitle};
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
