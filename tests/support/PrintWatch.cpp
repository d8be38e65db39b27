/*
 * Test helpers for printing: a fixed sample company in the working context, and a watch that swaps
 * the spooler runner and the report output handler for recording ones while it lives. The
 * constructor keeps the handler it replaces, so screen and file outputs still go through it and
 * the destructor can put it back.
 */
#include "support/PrintWatch.h"

#include "platform/context/WorkContext.h"
#include "platform/print/Printers.h"

#include <QFile>
#include <QFileInfo>

void SetSampleCompany()
{
    WorkContext& c = Ctx();
    c.strCompName = QStringLiteral("Ram's Traders");
    c.strCompAdd1 = QStringLiteral("12, Gandhi Road");
    c.strCompAdd2 = QStringLiteral("Near Bus Stand");
    c.strCompCity = QStringLiteral("Pune");
    c.strCompPin = QStringLiteral("411001");
    c.strCompState = QStringLiteral("Maharashtra");
    c.strCompCountry = QStringLiteral("India");
    c.strCompPhone = QStringLiteral("020-2345678");
    c.strCompPhone2 = QStringLiteral("9822012345");
    c.strLocFldr.clear();
}

PrintWatch::PrintWatch() : realOutput_(report::CurrentOutputHandler())
{
    printers::SetRunner([this](const QString& program, const QStringList& args) {
        // The last argument is taken as the file handed to the spooler and read at the call, so
        // the record holds it as it was then; no arguments or an unreadable file leave the bytes
        // empty.
        QFile f(args.isEmpty() ? QString() : args.last());
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        lpCalls.push_back({program, args, bytes});
        printers::RunResult r;
        r.started = true;
        // With lpFails the run still counts as started but ends with exit code 1 and an error
        // text.
        r.exitCode = lpFails ? 1 : 0;
        if (lpFails) r.errorText = QStringLiteral("lp: The printer or class does not exist.");
        return r;
    });
    report::SetOutputHandler([this](report::OutputRequest& req, QString* error) {
        // The printer is not there in a test: its pages are laid out and counted.
        if (req.destination == report::ToPrinter) {
            req.pages = req.run->Render([](const report::Page&) {});
            outputs.push_back({req.destination, req.filePath, req.windowTitle, req.pages});
            return static_cast<int>(report::kOk);
        }
        const int rc = realOutput_(req, error);
        outputs.push_back({req.destination, req.filePath, req.windowTitle, req.pages});
        return rc;
    });
}

PrintWatch::~PrintWatch()
{
    report::SetOutputHandler(realOutput_);
    printers::SetRunner({});
}

QString PrintWatch::LpCall::printName() const { return args.isEmpty() ? QString() : QFileInfo(args.last()).fileName(); }

int PrintWatch::outputsTo(int destination) const
{
    int n = 0;
    for (const OutputCall& o : outputs) n += o.destination == destination;
    return n;
}
