#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

bool controlChar(QChar ch)
{
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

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
    if (lower.size() <= 4 || !(lower.endsWith(QLatin1String(".mdb")) || lower.endsWith(QLatin1String(".sdb"))))
        return QStringLiteral("it is not the name of a data file (*.mdb, *.sdb).");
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
    if (folder.isEmpty() || !IsPlainName(name)) return {};
    const QString exact = folder + QLatin1Char('/') + name;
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
    if (::lstat(p.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
    const mode_t want = S_ISDIR(st.st_mode) ? 0700 : 0600;
    if ((st.st_mode & 07777) == want) return true;
    return ::chmod(p.constData(), want) == 0;
}

bool MakeOwnFolder(const QString& path, QString* error)
{
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(target).isDir()) return true;
    // The missing folders, the top one first.
    QStringList missing;
    for (QString p = target; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (p == QFileInfo(p).absolutePath()) break;
    }
    for (const QString& p : missing) {
        const QByteArray b = QFile::encodeName(p);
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
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST && QFileInfo(path).isFile();
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

bool OpenOwnFile(QSaveFile& file, QString* error)
{
    const QString path = file.fileName();
    if (!MakeOwnFolder(QFileInfo(path).absolutePath(), error)) return false;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // The temporary file, which the commit renames into place. A medium
    // that keeps no rights (a FAT memory stick) refuses them: written all the same.
    file.setPermissions(OwnerFile());
    return true;
}

bool CommitOwnFile(QSaveFile& file, QString* error)
{
    if (file.commit()) return true;
    if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
}

bool OpenOwnLog(QFile& file, QString* error, bool append)
{
    const QString path = file.fileName();
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (QFileInfo(path).isSymLink()) return fail(QStringLiteral("it is a link."));
    if (!MakeOwnFolder(QFileInfo(path).absolutePath(), error)) return false;
    if (!CreateOwnFile(path)) return fail(sysError());
    if (!SetOwnerOnly(path)) return fail(sysError());
    if (!file.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    return true;
}

bool CopyOwnFile(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!OpenOwnFile(out, error)) return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit();
            if (error) *error = QStringLiteral("The file %1 cannot be read: %2").arg(QDir::toNativeSeparators(source), in.errorString());
            return false;
        }
        if (out.write(chunk) != chunk.size()) break;
    }
    return CommitOwnFile(out, error);
}

} // namespace files
