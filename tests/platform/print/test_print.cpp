#include "common/TextLayout.h"
#include "platform/print/Printers.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrintFile.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A ledger-like layout: a double-width heading, a rule, then lines
// counted into pages of pageLength lines.
void writeLayout(TextPrintFile& out, const QStringList& names, int pageLength)
{
    auto heading = [&] {
        const QString title = "LEDGER";
        out.WriteLine(Spaces(40 - static_cast<int>(title.size())) + QChar(14) + title);
        out.WriteLine(Replicate("-", 20));
    };
    heading();
    for (QString name : names) {
        if (out.PageFull(pageLength)) {
            out.EndPage(pageLength);
            heading();
        }
        out.WriteLine(QChar(15) + FitAlign(8, name, AlignLeft) + PadLeft(10, "12.50", " ") + QChar(18));
    }
}

struct Runs {
    QStringList programs;
    QList<QStringList> args;
    printers::RunResult result{true, 0, {}};
    Runs()
    {
        printers::SetRunner([this](const QString& program, const QStringList& a) {
            programs << program;
            args << a;
            return result;
        });
    }
    ~Runs() { printers::SetRunner({}); }
};

} // namespace

TEST_F(FolderTest, TextPrintFileWritesLinesAndCountsPages)
{
    TextPrintFile out("Ledger.txt");
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(out.path(), file("Ledger.txt"));   // no local folder set: the program folder
    writeLayout(out, {"Cash", "Bank of Baroda", "Sales", "Purchase", "Rent"}, 5);
    EXPECT_EQ(out.Page(), 2);
    EXPECT_EQ(out.LinesOnPage(), 4);
    EXPECT_EQ(out.LinesWritten(), 9);
    ASSERT_TRUE(out.Close());

    const QByteArray head = QByteArray(34, ' ') + "\x0e" "LEDGER\r\n" + QByteArray(20, '-') + "\r\n";
    const QByteArray expected = head
        + "\x0f" "Cash         12.50\x12\r\n"
        + "\x0f" "Bank of      12.50\x12\r\n"
        + "\x0f" "Sales        12.50\x12\r\n"
        + head   // the page ended after five lines: no form feed, no filler needed
        + "\x0f" "Purchase     12.50\x12\r\n"
        + "\x0f" "Rent         12.50\x12\r\n";
    EXPECT_EQ(readAll(file("Ledger.txt")), expected);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FolderTest, EndPageFillsTheRestOfThePageWithEmptyLines)
{
    Ctx().strLocFldr = file("out");   // the local output folder when one is set
    {
        TextPrintFile out("Bill.txt");
        out.WriteLine("one");
        out.EndPage(4);
        out.WriteLine("two");
        EXPECT_EQ(out.Page(), 2);
        ASSERT_TRUE(out.Close());
    }
    EXPECT_EQ(readAll(file("out/Bill.txt")), QByteArray("one\r\n\r\n\r\n\r\ntwo\r\n"));

    TextPrintFile again("Bill.txt");   // made anew
    again.WriteLine("new");
    again.Close();
    EXPECT_EQ(readAll(file("out/Bill.txt")), QByteArray("new\r\n"));
}

TEST_F(FolderTest, APrintFileThatCannotBeMadeIsReported)
{
    QFile blocker(file("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Ctx().strLocFldr = file("notafolder");
    TextPrintFile out("Bill.txt");
    EXPECT_FALSE(out.isOpen());
    out.WriteLine("lost");
    EXPECT_FALSE(out.Close());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Critical message");
    EXPECT_TRUE(boxes.Last()->text.contains("Bill.txt"));
}

// Whatever a layout hands in, the file keeps the layouts' own printer
// marks (14, 15, 18) and nothing else of the control characters: an escape
// sequence, a form feed, a line feed, a carriage return or an 8-bit control
// of a name reaches the printer as a blank. A field fitted to its column is
// cleaned of the layouts' marks too.
TEST_F(FolderTest, OnlyTheLayoutsOwnControlCharactersReachTheFile)
{
    const QString name = QStringLiteral("A") + QChar(27) + QStringLiteral("@B") + QChar(12) + QChar(10) + QChar(13) + QChar(0x9B) + QChar(7) +
                         QStringLiteral("C");
    {
        TextPrintFile out("Bill.txt");
        out.WriteLine(QChar(15) + name + QChar(14) + QStringLiteral("W") + QChar(18));
        QString field = QStringLiteral("X") + QChar(15) + QStringLiteral("Y") + QChar(10);
        out.WriteLine(FitAlign(6, field, AlignLeft) + PadLeft(4, QStringLiteral("Z") + QChar(27), QStringLiteral(" ")));
        ASSERT_TRUE(out.Close());
    }
    EXPECT_EQ(readAll(TextPrintPath("Bill.txt")), QByteArray("\x0f" "A @B     C\x0eW\x12\r\n" "X Y     Z \r\n"));
    EXPECT_EQ(PrintableText(QStringLiteral("a\tb") + QChar(0x85) + QStringLiteral("c")), QStringLiteral("a b c"));
}

// A text print file that is a link to a data file of the program is not
// written through: the data file stays as it was.
TEST_F(FolderTest, APrintFileLinkedToADataFileIsRefused)
{
    { db::Connection sys(file("KVSYSDB.MDB")); sys.Execute("CREATE TABLE NewMst (NewId INTEGER)"); }
    const QByteArray before = readAll(file("KVSYSDB.MDB"));
    ASSERT_TRUE(QFile::link(file("KVSYSDB.MDB"), file("PNL.txt")));
    TextPrintFile out("PNL.txt");
    EXPECT_FALSE(out.isOpen());
    out.WriteLine("Net Profit");
    EXPECT_FALSE(out.Close());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains("data file")) << boxes.Last()->text.toStdString();
    EXPECT_EQ(readAll(file("KVSYSDB.MDB")), before);
}

TEST_F(FolderTest, RawPrintingNamesThePrinterExceptForTheDefault)
{
    Runs runs;
    const QString f = file("Bill.txt");
    {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BILL 7\r\n");
    }

    struct Case { const char* printer; QStringList args; } cases[] = {
        {"LPT1", {"-o", "raw", "--"}},
        {"lpt1 ", {"-o", "raw", "--"}},
        {"", {"-o", "raw", "--"}},
        {"Epson_LX300", {"-d", "Epson_LX300", "-o", "raw", "--"}},
        {"Office; rm -rf x", {"-d", "Office; rm -rf x", "-o", "raw", "--"}},   // one argument, no shell
    };
    EXPECT_EQ(printers::LpArguments("", f), QStringList({"-o", "raw", "--", f}));
    for (const Case& c : cases) {
        runs.args.clear();
        EXPECT_TRUE(printers::SendRawFile(f, c.printer)) << c.printer;
        ASSERT_EQ(runs.args.size(), 1);
        QStringList args = runs.args.first();
        const QString spooled = args.takeLast();
        EXPECT_EQ(args, c.args) << c.printer;
        // The spooler got a private copy of the print, under its name, gone once lp has ended.
        EXPECT_NE(spooled, f);
        EXPECT_EQ(QFileInfo(spooled).fileName(), "Bill.txt");
        EXPECT_TRUE(spooled.startsWith(printers::PrivateCopyRoot() + "/")) << spooled.toStdString();
        EXPECT_FALSE(QFileInfo::exists(spooled));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(spooled).absolutePath()));
    }
    EXPECT_EQ(runs.programs.first(), "lp");
    EXPECT_TRUE(boxes.Shown().empty());
}

// The private copy of a print is made in the user's runtime folder only
// when that is a real folder of the user's own that nobody else may reach
// into: never through a link, never in another user's folder or one open
// to others. Else it goes to a folder of its own (0700) in the temporary
// folder, and a temporary folder others could clear is passed over too.
TEST_F(FolderTest, APrintsPrivateCopyIsMadeOnlyInAFolderNoOneElseReaches)
{
    const QByteArray runtimeWas = qgetenv("XDG_RUNTIME_DIR"), tmpWas = qgetenv("TMPDIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QString f = file("Bill.txt");
    {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BILL 7\r\n");
    }
    auto folderAt = [&](const char* name, mode_t mode) {
        const QString d = file(QString::fromLatin1(name));
        EXPECT_EQ(::mkdir(QFile::encodeName(d).constData(), 0700), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(d).constData(), mode), 0);
        return d;
    };
    const QString own = folderAt("run-own", 0700);
    const QString readable = folderAt("run-open", 0755);
    const QString shared = folderAt("run-shared", 0777);
    const QString link = file("run-link");
    ASSERT_TRUE(QFile::link(own, link));
    // Another user's folder: only the super user can make one here.
    const QString other = folderAt("run-other", 0700);
    const bool otherMade = ::chown(QFile::encodeName(other).constData(), 65534, 65534) == 0;
    // A temporary folder anyone may clear (writable by all, not sticky), and a sound one.
    const QString tmpOpen = folderAt("tmp-open", 0777);
    const QString tmpOwn = folderAt("tmp-own", 0700);

    QString spooled;
    int spooledMode = -1;
    bool spooledOwn = false;
    printers::SetRunner([&](const QString&, const QStringList& a) {
        spooled = a.last();
        struct stat st {};
        if (::lstat(QFile::encodeName(QFileInfo(spooled).absolutePath()).constData(), &st) == 0) {
            spooledMode = static_cast<int>(st.st_mode & 07777);
            spooledOwn = S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        }
        return printers::RunResult{true, 0, {}};
    });
    struct Case {
        QString runtime, tmp;
        QString root;   // where the print's own folder is made
    };
    std::vector<Case> cases = {
        {own, tmpOwn, own},
        {readable, tmpOwn, tmpOwn},
        {shared, tmpOwn, tmpOwn},
        {link, tmpOwn, tmpOwn},
        {QStringLiteral("run-own"), tmpOwn, tmpOwn},   // not an absolute path
        {QString(), tmpOwn, tmpOwn},
        {readable, tmpOpen, QStringLiteral("/tmp")},
    };
    if (otherMade) cases.push_back({other, tmpOwn, tmpOwn});
    for (const Case& c : cases) {
        SCOPED_TRACE((c.runtime + QStringLiteral(" | ") + c.tmp).toStdString());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        qputenv("TMPDIR", QFile::encodeName(c.tmp));
        spooled.clear();
        spooledMode = -1;
        EXPECT_TRUE(printers::SendRawFile(f, QString()));
        EXPECT_EQ(QFileInfo(QFileInfo(spooled).absolutePath()).absolutePath().toStdString(), c.root.toStdString());
        EXPECT_EQ(QFileInfo(spooled).fileName(), QStringLiteral("Bill.txt"));
        EXPECT_EQ(spooledMode, 0700);
        EXPECT_TRUE(spooledOwn);
        EXPECT_FALSE(files::Exists(QFileInfo(spooled).absolutePath()));
    }
    printers::SetRunner({});
    if (hadRuntime) qputenv("XDG_RUNTIME_DIR", runtimeWas);
    else qunsetenv("XDG_RUNTIME_DIR");
    if (hadTmp) qputenv("TMPDIR", tmpWas);
    else qunsetenv("TMPDIR");
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FolderTest, AFailedSendIsShownNotTakenForSuccess)
{
    Runs runs;
    const QString f = file("Bill.txt");
    QFile(f).open(QIODevice::WriteOnly);

    runs.result = {true, 1, "lp: The printer or class does not exist."};
    EXPECT_FALSE(printers::SendRawFile(f, "Nowhere"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    EXPECT_EQ(boxes.Last()->title, "Critical message");
    EXPECT_TRUE(boxes.Last()->text.contains("Nowhere"));
    EXPECT_TRUE(boxes.Last()->text.contains("does not exist"));

    runs.result = {true, 2, {}};   // a bare exit code still tells the user
    EXPECT_FALSE(printers::SendRawFile(f, "LPT1"));
    EXPECT_TRUE(boxes.Last()->text.contains("code 2"));

    // the spooler program missing altogether
    printers::SetRunner([](const QString&, const QStringList& a) { return printers::RunProcess("/nonexistent/lp", a); });
    EXPECT_FALSE(printers::SendRawFile(f, ""));
    EXPECT_EQ(boxes.Shown().size(), 3u);

    runs.args.clear();
    EXPECT_FALSE(printers::SendRawFile(file("missing.txt"), ""));
    EXPECT_EQ(boxes.Shown().size(), 4u);

    // No print system installed: the person is told what to install.
    printers::SetRunner({});
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(file("nobin")));
    EXPECT_FALSE(printers::SendRawFile(f, ""));
    qputenv("PATH", path);
    EXPECT_TRUE(boxes.Last()->text.contains("No lp command: install a CUPS client")) << boxes.Last()->text.toStdString();
}

TEST(Printers, RunProcessReportsExitCodesAndMissingPrograms)
{
    EXPECT_TRUE(printers::RunProcess("true", {}).ok());
    const printers::RunResult failed = printers::RunProcess("sh", {"-c", "echo busy >&2; exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.errorText, "busy");
    EXPECT_FALSE(printers::RunProcess("/nonexistent/lp", {}).started);
}

TEST(Printers, TheInstalledPrintersComeFromThePrintingSupport)
{
    EXPECT_EQ(printers::InstalledPrinters(), QPrinterInfo::availablePrinterNames());
    EXPECT_EQ(printers::DefaultPrinter(), QPrinterInfo::defaultPrinterName());
}

TEST_F(FolderTest, RawSendRunsOffTheGuiThreadWhileTheWindowsKeepPainting)
{
    const QString f = file("Bill.txt");
    QFile(f).open(QIODevice::WriteOnly);
    std::atomic<bool> guiRan{false};
    std::atomic<bool> offThread{false};
    QStringList indicator;
    printers::SetWaitIndicator([&](bool on) { indicator << (on ? "on" : "off"); });
    printers::SetRunner([&](const QString&, const QStringList&) {
        offThread = QThread::currentThread() != qApp->thread();
        // The spooler is slow; the GUI thread meanwhile handles its timers and paints.
        for (int i = 0; i < 500 && !guiRan; ++i) QThread::msleep(10);
        return printers::RunResult{true, guiRan ? 0 : 1, guiRan ? QString() : QStringLiteral("the GUI thread was frozen")};
    });
    QTimer::singleShot(0, [&] { guiRan = true; });
    EXPECT_TRUE(printers::SendRawFile(f, ""));
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(guiRan);
    EXPECT_EQ(indicator, QStringList({"on", "off"}));
    EXPECT_TRUE(boxes.Shown().empty());

    // A failure is still reported, after the indicator is gone.
    printers::SetRunner([&](const QString&, const QStringList&) { return printers::RunResult{true, 1, QStringLiteral("lp: no such queue")}; });
    EXPECT_FALSE(printers::SendRawFile(f, "Nowhere"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains("no such queue"));
    EXPECT_EQ(indicator.size(), 4);
    printers::SetRunner({});
    printers::SetWaitIndicator({});
}

namespace {

// A journal voucher's text print, as the voucher layouts write it; sent
// raw to the default printer when send.
QByteArray printVoucher(const QString& number, bool send = false)
{
    TextPrintFile out("RptJVWP.txt");
    out.WriteLine(Spaces(30) + QChar(14) + "JOURNAL VOUCHER");
    out.WriteLine("No. : " + number);
    for (int i = 0; i < 10; ++i) {
        QString account = "Cash A/c Dr " + number;
        out.WriteLine(FitAlign(30, account, AlignLeft) + PadLeft(12, "1000.00", " "));
    }
    EXPECT_TRUE(out.Close());
    if (send) {
        EXPECT_TRUE(out.Send(""));
    }
    return out.bytes();
}

} // namespace

// A print of a layout's file is sent as it was written, whatever another
// print of the same layout has put at the file's name since.
TEST_F(FolderTest, APrintIsSentAsItWasWrittenNotAsTheSharedFileIsNow)
{
    Runs runs;
    QByteArray spooled;
    printers::SetRunner([&](const QString&, const QStringList& a) {
        QFile f(a.last());
        if (f.open(QIODevice::ReadOnly)) spooled = f.readAll();
        return printers::RunResult{true, 0, {}};
    });
    TextPrintFile first("RptJVWP.txt");
    first.WriteLine("No. : JV/7");
    ASSERT_TRUE(first.Close());
    const QByteArray jv8 = printVoucher("JV/8");   // another print of the layout, after the first was written
    EXPECT_EQ(readAll(TextPrintPath("RptJVWP.txt")), jv8);
    EXPECT_TRUE(first.Send(""));
    EXPECT_EQ(spooled, QByteArray("No. : JV/7\r\n"));
    EXPECT_TRUE(boxes.Shown().empty());
}

// The second instance of the test below: prints JV/8 into the folder it is
// given, at the same moment as the first prints JV/7.
TEST(SecondPrintInstance, PrintsItsVoucher)
{
    const QString folder = qEnvironmentVariable("ORVELD_PRINT2_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run only as the second instance of the shared print file test";
    Ctx().ProgramFolder = folder;
    ResetWorkContext();
    Ctx().strLocFldr = folder;
    msgbox::Script boxes;
    printVoucher("JV/8", true);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Two instances print a voucher each on the same layout (one file name,
// RptJVWP.txt) at the same moment; the spooler (an lp that waits until both
// jobs have started before it reads its file, as a busy spooler may) is
// given each instance's own print, in a file only its owner reads, removed
// once lp has ended.
TEST_F(FolderTest, TwoInstancesPrintingOneLayoutAtOnceEachSpoolTheirOwnPrint)
{
    const QString bin = file("bin"), record = file("record");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(record));
    {
        QFile lp(bin + "/lp");
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\n"
                 "for last; do :; done\n"
                 "touch \"$ORVELD_LP_RECORD/started.$$\"\n"
                 "n=0\n"
                 "while [ \"$(ls \"$ORVELD_LP_RECORD\" | grep -c '^started')\" -lt 2 ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
                 "cat -- \"$last\" > \"$ORVELD_LP_RECORD/job.$$\"\n"
                 "stat -c '%a' -- \"$last\" > \"$ORVELD_LP_RECORD/mode.$$\"\n"
                 "echo \"$last\" > \"$ORVELD_LP_RECORD/path.$$\"\n");
        lp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    qputenv("ORVELD_LP_RECORD", QFile::encodeName(record));
    const pid_t child = testsupport::StartTestChild("SecondPrintInstance.PrintsItsVoucher", "ORVELD_PRINT2_",
                                                     {"ORVELD_PRINT2_FOLDER=" + folder().toStdString()}, {});
    ASSERT_GT(child, 0);
    const QByteArray jv7 = printVoucher("JV/7", true);
    int status = 0;
    ::waitpid(child, &status, 0);
    qputenv("PATH", path);
    qunsetenv("ORVELD_LP_RECORD");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();

    QList<QByteArray> jobs;
    for (const QString& job : QDir(record).entryList({"job.*"})) {
        const QString pid = job.mid(4);
        jobs << readAll(record + "/" + job);
        EXPECT_EQ(readAll(record + "/mode." + pid).trimmed(), QByteArray("600"));
        const QString spooled = QString::fromLocal8Bit(readAll(record + "/path." + pid).trimmed());
        EXPECT_EQ(QFileInfo(spooled).fileName(), "RptJVWP.txt");
        EXPECT_NE(spooled, TextPrintPath("RptJVWP.txt"));
        EXPECT_FALSE(QFileInfo::exists(spooled)) << spooled.toStdString();
    }
    ASSERT_EQ(jobs.size(), 2);
    std::sort(jobs.begin(), jobs.end());
    EXPECT_TRUE(jobs[0].contains("No. : JV/7")) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[1].contains("No. : JV/8")) << jobs[1].toStdString();
    EXPECT_EQ(jobs[0], jv7);
    // The file the person sees holds one whole print of the two.
    const QByteArray shown = readAll(TextPrintPath("RptJVWP.txt"));
    EXPECT_TRUE(shown == jobs[0] || shown == jobs[1]);
}
