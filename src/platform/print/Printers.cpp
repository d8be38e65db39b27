#include "platform/print/Printers.h"

#include "platform/msg/MsgBox.h"

#include <QFileInfo>
#include <QProcess>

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
} // namespace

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
    args << QStringLiteral("-o") << QStringLiteral("raw") << filePath;
    return args;
}

RunResult RunProcess(const QString& program, const QStringList& args)
{
    RunResult r;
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
        r = runner() ? runner()(QStringLiteral("lp"), args) : RunProcess(QStringLiteral("lp"), args);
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
