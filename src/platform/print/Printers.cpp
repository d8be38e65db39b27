#include "platform/print/Printers.h"

#include "platform/msg/MsgBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>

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
} // namespace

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

bool SendRawFile(const QString& filePath, const QString& printer)
{
    const QString target = IsDefaultPrinterName(printer) ? QStringLiteral("the default printer") : printer.trimmed();
    RunResult r;
    if (!QFileInfo::exists(filePath)) {
        r.errorText = QStringLiteral("The file does not exist.");
    } else {
        const QStringList args = LpArguments(printer, filePath);
        r = runOffGuiThread(QStringLiteral("lp"), args);
        if (r.ok()) return true;
        if (r.started && r.errorText.isEmpty())
            r.errorText = QStringLiteral("The print spooler ended with code ") + QString::number(r.exitCode) + QLatin1Char('.');
    }
    MsgBox(QStringLiteral("The print file ") + filePath + QStringLiteral(" could not be sent to ") + target
               + QLatin1Char('.') + QChar(13) + QChar(13) + r.errorText,
           vb::Critical, QStringLiteral("Critical message"));
    return false;
}

} // namespace printers
