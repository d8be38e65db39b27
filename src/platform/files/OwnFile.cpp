/*
 * Writes a file whole. open() creates a uniquely named temporary file inside a descriptor held on
 * the target's folder. writeData() puts bytes at the device position with pwrite. commit() syncs,
 * closes and renames the temporary file over the name. On the failure paths of commit(), and on
 * close() and the destructor, the temporary file is unlinked and both descriptors are released.
 * failed_ carries a write error or a cancellation forward so that a later commit() refuses.
 */
#include "platform/files/OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A name no other writer picks: "." + the start of the file's name (so a
// file left by a crash says whose it was) + 16 random letters.
QByteArray temporaryName(const QByteArray& name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray t = "." + name.left(40) + ".";
    // Each of the 62 letters in the table may be picked.
    for (int i = 0; i < 16; ++i) t += letters[QRandomGenerator::system()->bounded(62)];
    return t + "~";
}

} // namespace

OwnFile::OwnFile(const QString& path, QObject* parent) : QIODevice(parent), path_(path) {}

OwnFile::~OwnFile() { discard(); }

void OwnFile::setFileName(const QString& path)
{
    // A new name while open is ignored: name_ and folder_ were taken from the old one at open().
    if (!isOpen()) path_ = path;
}

QString OwnFile::temporaryPath() const
{
    return fd_ < 0 ? QString() : folder_ + QLatin1Char('/') + QFile::decodeName(tmpName_);
}

bool OwnFile::fail(const QString& why)
{
    setErrorString(why);
    return false;
}

bool OwnFile::open(OpenMode mode)
{
    if (isOpen()) return fail(QStringLiteral("The file is open already."));
    if ((mode & (ReadOnly | Append | NewOnly | ExistingOnly)) || !(mode & WriteOnly))
        return fail(QStringLiteral("A file written whole is opened for writing only."));
    failed_ = false;
    const QFileInfo info(path_);
    name_ = QFile::encodeName(info.fileName());
    if (name_.isEmpty() || name_ == "." || name_ == "..") return fail(QStringLiteral("No file name is given."));
    folder_ = info.absolutePath();
    dirFd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return fail(QStringLiteral("the folder %1 cannot be opened: %2").arg(QDir::toNativeSeparators(folder_), sysError(errno)));
    // Up to 100 random names are tried; only a name already taken (EEXIST) leads to another try,
    // and any other error ends the loop.
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        tmpName_ = temporaryName(name_);
        fd_ = ::openat(dirFd_, tmpName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int err = errno;
        ::close(dirFd_);
        dirFd_ = -1;
        tmpName_.clear();
        return fail(sysError(err));
    }
    // The umask may take rights away, never add them; a medium that keeps
    // no rights (a FAT memory stick) refuses this: written all the same.
    ::fchmod(fd_, 0600);
    // Only Truncate, Text and Unbuffered pass on; the position starts at 0 in the new, empty
    // temporary file.
    return QIODevice::open(WriteOnly | (mode & (Truncate | Text | Unbuffered)));
}

qint64 OwnFile::readData(char*, qint64)
{
    setErrorString(QStringLiteral("A file written whole is not read."));
    return -1;
}

qint64 OwnFile::writeData(const char* data, qint64 size)
{
    // Once failed_ is set, every later write fails too, and commit() will refuse.
    if (fd_ < 0 || failed_) return -1;
    qint64 done = 0;
    const qint64 at = pos();
    while (done < size) {
        // Writing at pos() + done follows any seek made through QIODevice; a short write goes
        // round again for the rest, and EINTR retries.
        const ssize_t n = ::pwrite(fd_, data + done, static_cast<size_t>(size - done), static_cast<off_t>(at + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            setErrorString(sysError(errno));
            failed_ = true;
            return -1;
        }
        done += n;
    }
    return done;
}

qint64 OwnFile::size() const
{
    struct stat st;
    // The temporary file's size as written so far; 0 when not open.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}

bool OwnFile::seek(qint64 pos)
{
    if (fd_ < 0 || pos < 0) return false;
    return QIODevice::seek(pos);
}

void OwnFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // unlinkat through dirFd_ removes the temporary file in the folder opened at open(),
        // wherever the folder's path leads now.
        fd_ = -1;
        ::unlinkat(dirFd_, tmpName_.constData(), 0);
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    tmpName_.clear();
}

void OwnFile::cancelWriting()
{
    failed_ = true;
    if (isOpen()) close();
}

void OwnFile::close()
{
    if (!isOpen()) return;
    failed_ = true;   // closed without commit: nothing is put in place
    discard();
    QIODevice::close();
}

bool OwnFile::commit()
{
    if (!isOpen()) return fail(errorString().isEmpty() ? QStringLiteral("The file is not open.") : errorString());
    if (failed_) {
        const QString why = errorString().isEmpty() ? QStringLiteral("The writing was cancelled.") : errorString();
        close();
        return fail(why);
    }
    if (::fsync(fd_) != 0) {
        const QString why = sysError(errno);
        close();
        return fail(why);
    }
    if (::close(fd_) != 0) {
        const QString why = sysError(errno);
        // fd_ is cleared so close() does not close the descriptor again; discard() then skips the
        // unlink too, which is why it is done just above.
        fd_ = -1;
        ::unlinkat(dirFd_, tmpName_.constData(), 0);
        close();
        return fail(why);
    }
    // From here discard() no longer unlinks (fd_ is -1), so each failure below removes the
    // temporary file itself.
    fd_ = -1;
    // The rename replaces what stands at the name, a link as a link.
    if (::renameat(dirFd_, tmpName_.constData(), dirFd_, name_.constData()) != 0) {
        const QString why = sysError(errno);
        ::unlinkat(dirFd_, tmpName_.constData(), 0);
        close();
        return fail(why);
    }
    ::fsync(dirFd_);   // the new name on the disk too
    // The temporary name now stands for nothing: the file has taken the real name.
    tmpName_.clear();
    ::close(dirFd_);
    dirFd_ = -1;
    QIODevice::close();
    return true;
}

} // namespace files
