#include "platform/db/DataFiles.h"

#include "platform/files/SafeFiles.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace db {

namespace {

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};
// A swap journal names a few files: far less than this.
constexpr qint64 kJournalMax = 1 << 20;

// A bare SQLite handle: these routines work on whole files and must not
// change them the way a Connection does when it opens one (WAL mode).
struct RawDb {
    sqlite3* h = nullptr;
    RawDb() = default;
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    ~RawDb()
    {
        if (h) sqlite3_close_v2(h);
    }
    QString error() const { return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory"); }
    int code() const { return h ? sqlite3_extended_errcode(h) : SQLITE_NOMEM; }
};

void openRaw(RawDb& db, const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db.h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db.error();
        sqlite3_close_v2(db.h);
        db.h = nullptr;
        throw Error(rc, QStringLiteral("Could not open %1: %2").arg(QDir::toNativeSeparators(path), why));
    }
    sqlite3_extended_result_codes(db.h, 1);
    sqlite3_busy_timeout(db.h, 5000);
}

// Renames over an existing file in one step.
bool replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), ec);
    return !ec;
}

QString journalPath(const QString& folder) { return folder + QLatin1Char('/') + SwapJournalName(); }
QString asideFolder(const QString& folder) { return folder + QStringLiteral("/.restore-old"); }

std::function<void(const QString&)>& swapStepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// A name in the journal: percent-encoded, so that one name is one line
// whatever it holds.
QString journalName(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

struct SwapEntry {
    QString name;
    bool existed = false;
};
struct SwapJournal {
    bool done = false;
    QString staging;
    std::vector<SwapEntry> files;
};

void writeJournal(const QString& folder, const SwapJournal& j)
{
    files::OwnFile f(journalPath(folder));
    QString why;
    if (!files::OpenOwnFile(f, &why)) throw Error(SQLITE_CANTOPEN, QStringLiteral("The swap journal cannot be written: %1").arg(why));
    QTextStream out(&f);
    out << (j.done ? "DONE" : "SWAP") << '\n';
    out << "staging=" << journalName(j.staging) << '\n';
    for (const SwapEntry& e : j.files) out << "file=" << (e.existed ? '1' : '0') << journalName(e.name) << '\n';
    out.flush();
    if (!f.commit()) throw Error(SQLITE_IOERR, QStringLiteral("The swap journal cannot be written: %1").arg(f.errorString()));
}

// Throws db::Error when the journal holds anything this program does not
// write there: a name that is no plain data file name, or no header.
bool readJournal(const QString& folder, SwapJournal* j)
{
    if (!files::Exists(journalPath(folder))) return false;
    auto bad = [&](const QString& what) {
        return Error(SQLITE_CORRUPT, QStringLiteral("The file %1 is not a journal of this program (%2); nothing has been changed.")
                                         .arg(QDir::toNativeSeparators(journalPath(folder)), what));
    };
    QByteArray text;
    if (QString why; !files::ReadRegularFile(journalPath(folder), kJournalMax, &text, &why)) throw bad(why);
    const QList<QByteArray> lines = text.split('\n');
    const QByteArray head = lines.value(0).trimmed();
    if (head != "DONE" && head != "SWAP") throw bad(QStringLiteral("no header"));
    j->done = head == "DONE";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith("staging=")) {
            j->staging = QUrl::fromPercentEncoding(line.mid(8));
        } else if (line.startsWith("file=") && line.size() > 6 && (line.at(5) == '0' || line.at(5) == '1')) {
            const QString name = QUrl::fromPercentEncoding(line.mid(6));
            if (!files::IsDataName(name)) throw bad(files::RefusedText(name, QString(), files::DataNameRefusal(name)));
            j->files.push_back({name, line.at(5) == '1'});
        } else {
            throw bad(QStringLiteral("line %1").arg(i + 1));
        }
    }
    return true;
}

// The staging folder a journal names is removed only when it is the
// program's own one in folder (or the one this run was given).
bool ownStaging(const QString& folder, const QString& staging)
{
    return !staging.isEmpty() && QDir::cleanPath(staging) == QDir::cleanPath(RestoreStagingFolder(folder));
}

void clearSwap(const QString& folder, const SwapJournal& j, bool trustedStaging)
{
    files::RemoveTree(asideFolder(folder));
    if (trustedStaging || ownStaging(folder, j.staging)) files::RemoveTree(j.staging);
    QFile::remove(journalPath(folder));
}

// Every file back as it was before the swap began. Only the files the
// journal names are touched, and a file that was not there before is
// removed only when its staged copy has left the staging folder (so it is
// the one the swap put there).
void undoSwap(const QString& folder, const SwapJournal& j, bool trustedStaging)
{
    const bool knownStaging = trustedStaging || ownStaging(folder, j.staging);
    const QString aside = asideFolder(folder);
    // The files set aside come back only from the program's own folder,
    // never through a link standing in its place.
    if (files::Exists(aside) && !files::IsOwnFolder(aside))
        throw Error(SQLITE_CANTOPEN, QStringLiteral("%1 is not the program's own folder; nothing has been changed.")
                                         .arg(QDir::toNativeSeparators(aside)));
    QStringList stuck;
    for (const SwapEntry& e : j.files) {
        const QString live = folder + QLatin1Char('/') + e.name;
        const QString old = aside + QLatin1Char('/') + e.name;
        if (QFileInfo::exists(old)) {
            if (!RemoveDatabaseFile(live) || !MoveDatabaseFile(old, live)) stuck << e.name;
            continue;
        }
        // Stopped while the file was moving aside: its companions go back.
        for (const char* c : kCompanions)
            if (QFileInfo::exists(old + QLatin1String(c)) && !replaceFile(old + QLatin1String(c), live + QLatin1String(c)))
                stuck << e.name;
        const bool movedIn = knownStaging && !QFileInfo::exists(j.staging + QLatin1Char('/') + e.name);
        if (!e.existed && movedIn && !RemoveDatabaseFile(live)) stuck << e.name;
    }
    if (!stuck.isEmpty())
        throw Error(SQLITE_IOERR, QStringLiteral("These files could not be put back: %1. They are kept in %2.")
                                      .arg(stuck.join(QStringLiteral(", ")), QDir::toNativeSeparators(aside)));
    clearSwap(folder, j, trustedStaging);
}

} // namespace

QString SwapJournalName() { return QStringLiteral("Restore.journal"); }

QString RestoreStagingFolder(const QString& folder) { return folder + QStringLiteral("/.restore-new"); }

void SetSwapStepHook(const std::function<void(const QString& name)>& hook) { swapStepHook() = hook; }

QStringList DataFileNames(const QString& folder)
{
    QStringList out;
    const QFileInfoList all = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : all) {
        const QString suffix = f.suffix().toLower();
        if (f.completeSuffix().contains(QLatin1Char('.'))) continue;   // "x.sdb.tmp" and the like
        if (suffix == QLatin1String("mdb") || suffix == QLatin1String("sdb")) out << f.fileName();
    }
    return out;
}

namespace {

// A file from outside the program folder (a backup to restore) is read
// without writing anything beside it: as it stands (immutable) when no
// -wal or -shm file shows a connection that may still write to it, else
// read-only with the usual locks. Says why when it cannot be read.
void openOutside(RawDb& db, const QString& source)
{
    // The file and what lies beside it are regular files: a pipe would hold
    // the read for good, a device would never end.
    for (const QString& f : {source, source + QStringLiteral("-wal"), source + QStringLiteral("-shm"), source + QStringLiteral("-journal")}) {
        if (f != source && !files::Exists(f)) continue;
        if (const QString why = files::RegularFileRefusal(f); !why.isEmpty())
            throw Error(SQLITE_CANTOPEN, QStringLiteral("The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(f), why));
    }
    const bool wal = QFileInfo::exists(source + QStringLiteral("-wal"));
    const bool shm = QFileInfo::exists(source + QStringLiteral("-shm"));
    QUrl url = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
    url.setQuery(wal || shm ? QStringLiteral("mode=ro") : QStringLiteral("mode=ro&immutable=1"));
    if (!QFileInfo(source).isReadable())
        throw Error(SQLITE_CANTOPEN, QStringLiteral("The file %1 cannot be read: the user has no right to read it.")
                                         .arg(QDir::toNativeSeparators(source)));
    try {
        openRaw(db, url.toString(QUrl::FullyEncoded), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        // The first read is where a file that cannot be read fails.
        if (sqlite3_exec(db.h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(db.code(), db.error());
    } catch (const Error& e) {
        QString why = e.message();
        if (wal || shm)
            why += QStringLiteral(" (its -wal or -shm file lies beside it: it was in use or not closed properly when it was copied; "
                                  "on a medium that cannot be written it cannot be read. Copy the folder to a disk and restore "
                                  "from there.)");
        throw Error(e.code(), QStringLiteral("The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(source), why));
    }
}

} // namespace

void BackupDatabase(const QString& source, const QString& target, bool outside)
{
    if (outside ? !files::Exists(source) : !QFileInfo(source).isFile())
        throw Error(SQLITE_CANTOPEN, QStringLiteral("The file %1 is not there.").arg(QDir::toNativeSeparators(source)));
    RawDb src;
    if (outside) {
        openOutside(src, source);
    } else {
        try {
            openRaw(src, source, SQLITE_OPEN_READWRITE);
        } catch (const Error&) {
            openRaw(src, source, SQLITE_OPEN_READONLY);
        }
    }
    RawDb dst;
    // Made by us first: the copy is its owner's alone whatever the umask,
    // and never written through a link.
    if (!files::CreateOwnFile(target))
        throw Error(SQLITE_CANTOPEN, QStringLiteral("The copy %1 cannot be made: something that is not a file of ours stands at its name.")
                                         .arg(QDir::toNativeSeparators(target)));
    openRaw(dst, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* b = sqlite3_backup_init(dst.h, "main", src.h, "main");
    if (!b) throw Error(dst.code(), QStringLiteral("The copy of %1 cannot begin: %2").arg(QDir::toNativeSeparators(source), dst.error()));
    int rc = SQLITE_OK;
    for (int waits = 0;; ++waits) {
        // One step copies the whole file inside one read of the source.
        rc = sqlite3_backup_step(b, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waits < 100) {
            sqlite3_sleep(50);
            continue;
        }
        if (rc != SQLITE_OK) break;
    }
    const int fin = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || fin != SQLITE_OK) {
        const int code = rc != SQLITE_DONE ? rc : fin;
        throw Error(code, QStringLiteral("The copy of %1 failed: %2").arg(QDir::toNativeSeparators(source), QString::fromUtf8(sqlite3_errstr(code))));
    }
    // The copy takes the source's WAL mode with its pages (a first read
    // shows it to the connection); out of it, the copy reads on a medium
    // where no -shm file can be made.
    if (sqlite3_exec(dst.h, "SELECT COUNT(*) FROM sqlite_master; PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(dst.code(), QStringLiteral("The copy of %1 failed: %2").arg(QDir::toNativeSeparators(source), dst.error()));
}

QString IntegrityCheck(const QString& path)
{
    if (!QFileInfo(path).isFile()) return QStringLiteral("the file is not there");
    try {
        RawDb db;
        openRaw(db, path, SQLITE_OPEN_READWRITE);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.h, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) return db.error();
        QString first;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else first = db.error();
        sqlite3_finalize(st);
        return first;
    } catch (const Error& e) {
        return e.message();
    }
}

void CopyDatabaseChecked(const QString& source, const QString& target, bool outside)
{
    const QString tmp = target + QStringLiteral(".tmp");
    RemoveDatabaseFile(tmp);
    try {
        BackupDatabase(source, tmp, outside);
    } catch (const Error&) {
        RemoveDatabaseFile(tmp);
        throw;
    }
    const QString check = IntegrityCheck(tmp);
    if (check != QLatin1String("ok")) {
        RemoveDatabaseFile(tmp);
        throw Error(SQLITE_CORRUPT, QStringLiteral("The copy of %1 failed its check: %2").arg(QDir::toNativeSeparators(source), check));
    }
    // A -wal left beside the old target would be read as part of the new file.
    for (const char* c : {"-wal", "-shm", "-journal"}) QFile::remove(target + QLatin1String(c));
    if (!replaceFile(tmp, target)) {
        RemoveDatabaseFile(tmp);
        throw Error(SQLITE_CANTOPEN, QStringLiteral("The copy cannot take the name %1.").arg(QDir::toNativeSeparators(target)));
    }
}

bool HeldOpen(const QString& path)
{
    if (!QFileInfo(path).isFile()) return false;
    RawDb db;
    try {
        openRaw(db, path, SQLITE_OPEN_READWRITE);
    } catch (const Error& e) {
        return (e.code() & 0xff) == SQLITE_BUSY;
    }
    sqlite3_busy_timeout(db.h, 0);
    // Every connection keeps a shared lock on a file in WAL mode while it is
    // open: an exclusive lock is refused as long as any other one is there.
    const int rc = sqlite3_exec(db.h, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK) sqlite3_exec(db.h, "ROLLBACK", nullptr, nullptr, nullptr);
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool RemoveDatabaseFile(const QString& path)
{
    bool ok = !QFileInfo::exists(path) || QFile::remove(path);
    for (const char* c : kCompanions) {
        const QString f = path + QLatin1String(c);
        if (QFileInfo::exists(f) && !QFile::remove(f)) ok = false;
    }
    return ok;
}

bool MoveDatabaseFile(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from)) return false;
    // The companions first: a file never arrives without its -wal.
    QStringList moved;
    for (const char* c : kCompanions) {
        const QString f = from + QLatin1String(c), t = to + QLatin1String(c);
        if (!QFileInfo::exists(f)) QFile::remove(t);
        else if (replaceFile(f, t)) moved << QLatin1String(c);
    }
    if (replaceFile(from, to)) return true;
    for (const QString& c : moved) replaceFile(to + c, from + c);
    return false;
}

void SwapInFiles(const QString& folder, const QString& staging, const QStringList& names,
                 const std::function<void(const QString& path)>& check)
{
    SwapJournal j;
    j.staging = staging;
    for (const QString& n : names) j.files.push_back({n, QFileInfo::exists(folder + QLatin1Char('/') + n)});
    const QString aside = asideFolder(folder);
    for (const SwapEntry& e : j.files)
        if (!files::IsDataName(e.name))
            throw Error(SQLITE_CANTOPEN, files::RefusedText(e.name, QString(), files::DataNameRefusal(e.name)));
    if (QString why; !files::MakeFreshFolder(aside, &why)) throw Error(SQLITE_CANTOPEN, why);
    writeJournal(folder, j);
    try {
        for (const SwapEntry& e : j.files) {
            const QString live = folder + QLatin1Char('/') + e.name;
            if (e.existed && !MoveDatabaseFile(live, aside + QLatin1Char('/') + e.name))
                throw Error(SQLITE_CANTOPEN, QStringLiteral("The file %1 cannot be moved aside.").arg(e.name));
            if (!e.existed) RemoveDatabaseFile(live);
        }
        for (const SwapEntry& e : j.files) {
            if (!MoveDatabaseFile(staging + QLatin1Char('/') + e.name, folder + QLatin1Char('/') + e.name))
                throw Error(SQLITE_CANTOPEN, QStringLiteral("The file %1 cannot be put in place.").arg(e.name));
            if (swapStepHook()) swapStepHook()(e.name);
        }
        for (const SwapEntry& e : j.files) {
            try {
                check(folder + QLatin1Char('/') + e.name);
            } catch (const Error& err) {
                throw Error(err.code(), e.name + QStringLiteral(": ") + err.message());
            }
        }
    } catch (const Error&) {
        undoSwap(folder, j, true);
        throw;
    }
    j.done = true;
    writeJournal(folder, j);
    clearSwap(folder, j, true);
}

bool RecoverFileSwap(const QString& folder, QString* what)
{
    SwapJournal j;
    if (!readJournal(folder, &j)) return false;
    if (j.done) {
        clearSwap(folder, j, false);
        if (what) *what = QStringLiteral("finished");
        return true;
    }
    undoSwap(folder, j, false);
    if (what) *what = QStringLiteral("undone");
    return true;
}

} // namespace db
