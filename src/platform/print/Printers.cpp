#include "platform/print/Printers.h"

#include "platform/files/SafeFiles.h"
#include "platform/msg/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printers {

namespace {
Lookup& lookup()
{
    static Lookup l;
    return l;
}
Runner& runner()
{
    static Runner r;
    return r;
}
WaitIndicator& waitIndicator()
{
    static WaitIndicator w;
    return w;
}

RunResult runNow(const QString& program, const QStringList& args)
{
    return runner() ? runner()(program, args) : RunProcess(program, args);
}

// The spooler may take its time (a printer asleep, a slow network queue):
// on the GUI thread it runs on a thread of its own while a local loop keeps
// the windows painted; input waits until the send is done, so nothing is
// started twice.
RunResult runOffGuiThread(const QString& program, const QStringList& args)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return runNow(program, args);
    auto result = std::make_shared<RunResult>();
    std::unique_ptr<QThread> worker(QThread::create([result, program, args] { *result = runNow(program, args); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (waitIndicator()) waitIndicator()(true);
    worker->start();
    if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (waitIndicator()) waitIndicator()(false);
    return *result;
}
// One print's private copy: a new folder (0700) holding the print's bytes
// under the print's file name (0600); both removed when it goes.
class PrivateCopy {
public:
    PrivateCopy(const QString& name, const QByteArray& bytes)
    {
        QByteArray folder = QFile::encodeName(PrivateCopyRoot() + QStringLiteral("/orveld-print-XXXXXX"));
        if (!::mkdtemp(folder.data())) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        folder_ = folder;
        name_ = files::IsPlainName(name) ? QFile::encodeName(name) : QByteArray("print.txt");
        const int dir = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int fd = dir < 0 ? -1 : ::openat(dir, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (dir >= 0) ::close(dir);
        bool ok = fd >= 0;
        for (qsizetype done = 0; ok && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            done += ok ? n : 0;
        }
        if (!ok) error_ = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            ok = false;
            error_ = QString::fromLocal8Bit(std::strerror(errno));
        }
        made_ = ok;
    }
    ~PrivateCopy()
    {
        if (folder_.isEmpty()) return;
        ::unlink((folder_ + '/' + name_).constData());
        ::rmdir(folder_.constData());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    bool made() const { return made_; }
    QString path() const { return QFile::decodeName(folder_ + '/' + name_); }
    QString error() const { return QStringLiteral("The print could not be copied for the spooler: ") + error_; }

private:
    QByteArray folder_, name_;
    QString error_;
    bool made_ = false;
};

void tellNotSent(const QString& shownPath, const QString& printer, const QString& why)
{
    const QString target = IsDefaultPrinterName(printer) ? QStringLiteral("the default printer") : printer.trimmed();
    MsgBox(QStringLiteral("The print file ") + shownPath + QStringLiteral(" could not be sent to ") + target + QLatin1Char('.') + QChar(13) +
               QChar(13) + why,
           vb::Critical, QStringLiteral("Critical message"));
}

} // namespace

namespace {

// A folder that a print's own folder may be made in. The user's runtime
// folder is taken only when nobody else can reach into it: a real folder
// (no link), the user's own, with no rights for anyone else. A temporary
// folder must be a real folder of the user's or the system's, where others
// who may write cannot remove or rename what is not theirs (sticky).
bool soundRoot(const QString& path, bool runtime)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (runtime) return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX));
}

} // namespace

QString PrivateCopyRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (soundRoot(runtime, true)) return QDir::cleanPath(runtime);
    const QString temp = QDir::tempPath();
    if (soundRoot(temp, false)) return QDir::cleanPath(temp);
    return QStringLiteral("/tmp");
}

void SetWaitIndicator(WaitIndicator indicator) { waitIndicator() = std::move(indicator); }

void SetLookup(Lookup l) { lookup() = std::move(l); }

QStringList InstalledPrinters()
{
    return lookup().installed ? lookup().installed() : QStringList();
}

QString DefaultPrinter()
{
    return lookup().defaultName ? lookup().defaultName() : QString();
}

bool IsDefaultPrinterName(const QString& printer)
{
    const QString p = printer.trimmed();
    return p.isEmpty() || p.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0;
}

QStringList LpArguments(const QString& printer, const QString& filePath)
{
    QStringList args;
    if (!IsDefaultPrinterName(printer)) args << QStringLiteral("-d") << printer.trimmed();
    // "--": a file name that begins with "-" is a file, never an option.
    args << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("--") << filePath;
    return args;
}

RunResult RunProcess(const QString& program, const QStringList& args)
{
    RunResult r;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        r.errorText = program == QLatin1String("lp") ? QStringLiteral("No lp command: install a CUPS client (the cups-client package).")
                                                     : QStringLiteral("No %1 command is installed.").arg(program);
        return r;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.errorText = p.errorString();
        return r;
    }
    r.started = true;
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        r.errorText = p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errorText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

void SetRunner(Runner r) { runner() = std::move(r); }

bool SendRawPrint(const QString& shownPath, const QByteArray& bytes, const QString& printer)
{
    RunResult r;
    {
        const PrivateCopy copy(QFileInfo(shownPath).fileName(), bytes);
        if (!copy.made()) {
            tellNotSent(shownPath, printer, copy.error());
            return false;
        }
        // lp has handed the whole file to the spooler when it ends; the
        // copy goes only then.
        r = runOffGuiThread(QStringLiteral("lp"), LpArguments(printer, copy.path()));
    }
    if (r.ok()) return true;
    if (r.started && r.errorText.isEmpty())
        r.errorText = QStringLiteral("The print spooler ended with code ") + QString::number(r.exitCode) + QLatin1Char('.');
    tellNotSent(shownPath, printer, r.errorText);
    return false;
}

bool SendRawFile(const QString& filePath, const QString& printer)
{
    QByteArray bytes;
    QString why;
    if (!files::Exists(filePath)) {
        tellNotSent(filePath, printer, QStringLiteral("The file does not exist."));
        return false;
    }
    if (!files::ReadRegularFile(filePath, -1, &bytes, &why)) {
        tellNotSent(filePath, printer, why);
        return false;
    }
    return SendRawPrint(filePath, bytes, printer);
}

} // namespace printers
