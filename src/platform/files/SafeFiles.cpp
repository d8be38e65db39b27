/*
 * Opens, makes, copies and removes files by name without being led by links onto other files or
 * hanging on pipes or devices. Names are checked before they are joined to a folder. Outside files
 * are read only when, once opened, they prove regular and within a size. Own files and folders get
 * owner-only rights, and files are written whole through OwnFile. A log is checked by descriptor
 * before QFile takes it again by name, and folder trees are removed without entering links.
 * RunLock holds a lock file while a run lasts. Failures give false or an empty result, with a
 * message in error when one is passed.
 */
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// Control characters and Unicode line and paragraph separators: what could break a message or a
// list line.
bool controlChar(QChar ch)
{
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

// Reads errno as it stands, so it must run before any other call can change it.
QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What kind of thing a stat describes, for a message.
QString kindText(mode_t mode)
{
    if (S_ISLNK(mode)) return QStringLiteral("it is a link to another file.");
    if (S_ISFIFO(mode)) return QStringLiteral("it is a named pipe, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a file.");
    if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a file.");
    if (S_ISDIR(mode)) return QStringLiteral("it is a folder.");
    return QStringLiteral("it is not a regular file.");
}

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("it is larger than %1 bytes, more than such a file ever holds.").arg(maxSize);
}

// Opens path for reading without waiting on a pipe or a device (and,
// unless follow, without going through a link); the descriptor of a
// regular file of at most maxSize bytes, or -1 with *why set.
int openRegular(const QString& path, bool follow, qint64 maxSize, QString* why)
{
    const QByteArray p = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from hanging on a named pipe with no writer; without follow,
    // O_NOFOLLOW makes a link at the name fail with ELOOP.
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // ELOOP under O_NOFOLLOW is reported as a link; with follow it is a loop of links and gets
        // strerror's text.
        if (errno == ELOOP && !follow) *why = kindText(S_IFLNK);
        else *why = sysError();
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *why = sysError();
        ::close(fd);
        return -1;
    }
    // Checked on the opened descriptor, so what is tested is what will be read, whatever is put at
    // the name meanwhile.
    if (!S_ISREG(st.st_mode)) {
        *why = kindText(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (maxSize >= 0 && st.st_size > maxSize) {
        *why = tooLarge(maxSize);
        ::close(fd);
        return -1;
    }
    // Reads of a regular file block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(QFile& file, bool follow, QString* error, qint64 maxSize)
{
    QString why;
    const int fd = openRegular(file.fileName(), follow, maxSize, &why);
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; when that open fails,
    // the descriptor is still closed here.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            why = file.errorString();
            ::close(fd);
        }
        if (error) *error = QStringLiteral("The file %1 cannot be read: %2").arg(native(file.fileName()), why);
        return false;
    }
    return true;
}

// Removes the entry name of the folder dirFd (AT_FDCWD: a path) without
// following a link: a folder with everything in it.
bool removeAt(int dirFd, const char* name, int depth)
{
    struct stat st;
    // A name already gone counts as removed, so removing twice, or racing another remover, is no
    // error.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    // Anything not a folder, a link included, is unlinked itself; a link's target is never
    // touched.
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    // Past 64 nested folders the walk stops with ELOOP instead of going ever deeper.
    if (depth > 64) {
        errno = ELOOP;
        return false;
    }
    // O_NOFOLLOW covers the gap after the stat: a folder swapped for a link meanwhile fails here
    // instead of being entered.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // All names are read first and removed after, so removals do not disturb readdir's walk of the
    // same folder.
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") entries.push_back(n);
    }
    bool ok = true;
    // The call runs before && ok, so the other entries are still removed after one fails, and the
    // failure is kept.
    for (const std::string& n : entries) ok = removeAt(::dirfd(dir), n.c_str(), depth + 1) && ok;
    const int saved = errno;
    ::closedir(dir);
    if (!ok) {
        errno = saved;
        return false;
    }
    // The emptied folder itself; if entries were made in it meanwhile, this removal fails.
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

// Empty means the name may stand as a single name inside a folder: no separator of either kind, no
// control character, not "." or "..".
QString NameRefusal(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("no name is given.");
    for (const QChar ch : name)
        if (controlChar(ch)) return QStringLiteral("it holds a control character or a line break.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QStringLiteral("a file name may not name a folder.");
    if (name == QLatin1String(".") || name == QLatin1String("..")) return QStringLiteral("it is not a file name.");
    return {};
}

QString DataNameRefusal(const QString& name)
{
    if (QString why = NameRefusal(name); !why.isEmpty()) return why;
    const QString lower = name.toLower();
    // More than four characters are needed, so ".mdb" alone is refused; the test ignores case, so
    // "Year.MDB" passes.
    if (lower.size() <= 4 || !(lower.endsWith(QLatin1String(".mdb")) || lower.endsWith(QLatin1String(".sdb"))))
        return QStringLiteral("it is not the name of a data file (*.mdb, *.sdb).");
    return {};
}

bool ProgramFileName(const QString& name)
{
    // Compared after trimming and upper-casing, so " settings.mdb " also counts.
    static const char* const fixed[] = {"KVSYSDB.MDB", "KVDATSET1.MDB", "SETTINGS.MDB", "DATAWORK.MDB", "KVDATF.MDB"};
    const QString upper = name.trimmed().toUpper();
    for (const char* f : fixed)
        if (upper == QLatin1String(f)) return true;
    // One of M, X, S or F, digits and .SDB: "M12.sdb" and "F3.SDB" match, "M.SDB" does not.
    static const QRegularExpression company(QStringLiteral("^[MXSF]\\d+\\.SDB$"));
    return company.match(upper).hasMatch();
}

QString YearNameRefusal(const QString& name)
{
    if (QString why = DataNameRefusal(name); !why.isEmpty()) return why;
    if (ProgramFileName(name)) return QStringLiteral("it is the name of one of the program's own files, not of a year's file.");
    return {};
}

QString Shown(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        if (!controlChar(ch)) out += ch;
        else if (ch.unicode() < 0x100) out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString RefusedText(const QString& name, const QString& where, const QString& why)
{
    QString t = QStringLiteral("The file name \"") + Shown(name) + QLatin1Char('"');
    if (!where.isEmpty()) t += QLatin1Char(' ') + where;
    return t + QStringLiteral(" is refused: ") + why;
}

QString PathIn(const QString& folder, const QString& name, const QString& where, QString* error)
{
    const QString why = NameRefusal(name);
    if (!why.isEmpty()) {
        if (error) *error = RefusedText(name, where, why);
        return {};
    }
    return folder + QLatin1Char('/') + name;
}

QString DataPathIn(const QString& folder, const QString& name, const QString& where, QString* error)
{
    const QString why = DataNameRefusal(name);
    if (!why.isEmpty()) {
        if (error) *error = RefusedText(name, where, why);
        return {};
    }
    return folder + QLatin1Char('/') + name;
}

QString ExistingIn(const QString& folder, const QString& name)
{
    // A name IsPlainName turns down gives an empty result without any look at the folder.
    if (folder.isEmpty() || !IsPlainName(name)) return {};
    const QString exact = folder + QLatin1Char('/') + name;
    // The exact spelling first; only then a case-blind search of the folder's files, hidden ones
    // included, whose first match in entryList's order is taken.
    if (QFileInfo(exact).isFile()) return exact;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : all)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + f;
    return {};
}

QFileDevice::Permissions OwnerFile() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }
QFileDevice::Permissions OwnerFolder() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner; }

bool SetOwnerOnly(const QString& path)
{
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    // lstat sees a link as itself; a link is left alone and reported as success, its target's
    // rights untouched.
    if (::lstat(p.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
    const mode_t want = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // 07777 takes the permission bits with setuid, setgid and sticky; chmod runs only when these
    // differ from 0700 or 0600.
    if ((st.st_mode & 07777) == want) return true;
    return ::chmod(p.constData(), want) == 0;
}

bool MakeOwnFolder(const QString& path, QString* error)
{
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(target).isDir()) return true;
    // The missing folders, the top one first.
    QStringList missing;
    // Walks up from the target while the path does not exist; the root is its own parent, which
    // ends the walk.
    for (QString p = target; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (p == QFileInfo(p).absolutePath()) break;
    }
    for (const QString& p : missing) {
        const QByteArray b = QFile::encodeName(p);
        // EEXIST is accepted, as when another process made the folder meanwhile; the isDir check
        // after the loop still decides.
        if (::mkdir(b.constData(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = QStringLiteral("The folder %1 cannot be made: %2").arg(QDir::toNativeSeparators(p), sysError());
            return false;
        }
        ::chmod(b.constData(), 0700);   // the umask may have taken the owner's rights
    }
    if (!QFileInfo(target).isDir()) {
        if (error) *error = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

bool CreateOwnFile(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    // With O_CREAT | O_EXCL a link at the name is never followed; anything already there gives
    // EEXIST, checked below.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file that was there already: a regular one, never a link.
        struct stat st;
        // An existing regular file also counts, and is left as it was, rights included.
        return errno == EEXIST && ::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

bool OpenOwnFile(OwnFile& file, QString* error)
{
    const QString path = file.fileName();
    // A link standing at the name is refused with a message, so that the
    // person learns of it. The file's safety does not rest on this look: a
    // link made after it is replaced by the commit's rename, never followed.
    if (IsLink(path)) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(native(path), kindText(S_IFLNK));
        return false;
    }
    // Missing folders above the file are made owner-only before the temporary file is made there.
    if (!MakeOwnFolder(QFileInfo(path).absolutePath(), error)) return false;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(native(path), file.errorString());
        return false;
    }
    return true;
}

bool CommitOwnFile(OwnFile& file, QString* error)
{
    if (file.commit()) return true;
    if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(native(file.fileName()), file.errorString());
    return false;
}

bool OpenOwnLog(QFile& file, QString* error, bool append)
{
    const QString path = file.fileName();
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (IsLink(path)) return fail(QStringLiteral("it is a link."));
    if (!MakeOwnFolder(QFileInfo(path).absolutePath(), error)) return false;
    const QByteArray p = QFile::encodeName(path);
    // O_NONBLOCK avoids hanging on a pipe at the name; with append the log keeps what it holds,
    // otherwise O_TRUNC empties it.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) return fail(errno == ELOOP ? QStringLiteral("it is a link.") : sysError());
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    // fchmod also gives 0600 to a log that existed before with other rights.
    if (!stated || !S_ISREG(st.st_mode) || ::fchmod(fd, 0600) != 0) {
        const QString why = stated && !S_ISREG(st.st_mode) ? kindText(st.st_mode) : sysError();
        ::close(fd);
        return fail(why);
    }
    ::close(fd);
    // Opened again by its name (the file keeps it) for appending, which
    // truncates nothing: it must be the very file made or checked above.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return fail(file.errorString());
    struct stat now {};
    // Device and inode must match the file checked above; a name swapped between the close and
    // QFile's open is refused and the new handle closed.
    if (::fstat(file.handle(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino || IsLink(path)) {
        file.close();
        return fail(QStringLiteral("it was replaced while it was opened."));
    }
    return true;
}

bool CopyOwnFile(const QString& source, const QString& target, QString* error)
{
    // A pipe or a device is never read (an installed template may be a link).
    QFile in(source);
    // The source may be reached through a link, but what it leads to must be a regular file; -1
    // sets no size bound.
    if (!openRegularFile(in, true, error, -1)) return false;
    OwnFile out(target);
    if (!OpenOwnFile(out, error)) return false;
    while (!in.atEnd()) {
        // Read in pieces of 1 << 20 bytes, so memory stays bounded whatever the file's size.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            if (error) *error = QStringLiteral("The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        // A failed write leaves the loop with OwnFile's failed_ set, so the commit below refuses
        // and reports the write's error.
        if (out.write(chunk) != chunk.size()) break;
    }
    return CommitOwnFile(out, error);
}

bool IsLink(const QString& path)
{
    struct stat st;
    // lstat tests the name itself: a link to a missing file still counts.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsOwnFolder(const QString& path)
{
    struct stat st;
    // A folder of the effective user's own; a link to a folder is not one.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool RemoveTree(const QString& path, QString* error)
{
    // AT_FDCWD resolves a relative path from the working folder; a path already gone counts as
    // removed.
    if (removeAt(AT_FDCWD, QFile::encodeName(path).constData(), 0)) return true;
    if (error) *error = QStringLiteral("%1 cannot be removed: %2").arg(native(path), sysError());
    return false;
}

bool MakeFreshFolder(const QString& path, QString* error)
{
    // Whatever stood at the path, a file, a link or a folder tree, goes first, so the 0700 folder
    // is made new.
    if (!RemoveTree(path, error)) return false;
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0) {
        if (error) *error = QStringLiteral("The folder %1 cannot be made: %2").arg(native(path), sysError());
        return false;
    }
    // The new path must be a folder of this user; chmod then sets 0700 whatever the umask took
    // away.
    if (!IsOwnFolder(path) || ::chmod(p.constData(), 0700) != 0) {
        if (error) *error = QStringLiteral("The folder %1 is not a folder of this user's own.").arg(native(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- one run at a time

RunLock::RunLock(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link at the lock's name; O_NONBLOCK keeps a pipe there from hanging the
    // open.
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(p.constData(), flags, 0600);
    // A link at the name is removed once and the open tried again; the link's target is never
    // opened.
    if (fd_ < 0 && errno == ELOOP && IsLink(path) && ::unlink(p.constData()) == 0) fd_ = ::open(p.constData(), flags, 0600);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::fchmod(fd_, 0600);
    // LOCK_NB does not wait: a lock held by another run sets busy_ and drops the descriptor.
    // Otherwise the lock lasts while fd_ stays open, until the destructor closes it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        busy_ = true;
        ::close(fd_);
        fd_ = -1;
    }
}

RunLock::~RunLock()
{
    if (fd_ >= 0) ::close(fd_);
}

// ---------------------------------------------------------------- reading from outside

QString RegularFileRefusal(const QString& path, qint64 maxSize)
{
    struct stat st;
    // Looks at the name only, by lstat, so a link gets kindText's link message.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return sysError();
    if (!S_ISREG(st.st_mode)) return kindText(st.st_mode);
    if (maxSize >= 0 && st.st_size > maxSize) return tooLarge(maxSize);
    return {};
}

// follow is false: a link at the name is refused, unlike the source of CopyOwnFile.
bool OpenRegularFile(QFile& file, QString* error, qint64 maxSize) { return openRegularFile(file, false, error, maxSize); }

bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* out, QString* error)
{
    QFile f(path);
    if (!OpenRegularFile(f, error, maxSize)) return false;
    // No more than the bound, even of a file that grows while it is read.
    *out = maxSize < 0 ? f.readAll() : f.read(maxSize + 1);
    if ((maxSize >= 0 && out->size() > maxSize) || f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be read: %2")
                         .arg(native(path), out->size() > maxSize ? tooLarge(maxSize) : f.errorString());
        // On failure out is emptied, so no partial content reaches the caller.
        out->clear();
        return false;
    }
    return true;
}

} // namespace files
