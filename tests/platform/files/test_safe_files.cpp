// The one rule for names read from a file, and files only their owner reads.
#include "platform/files/SafeFiles.h"

#include "platform/db/Connection.h"
#include "platform/db/DataFiles.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/OutputFile.h"
#include "support/Fifo.h"
#include "support/FileSizeLimit.h"
#include "support/Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// The usual umask of a desktop session for the length of a test.
class Umask022 {
public:
    Umask022() : old_(::umask(022)) {}
    ~Umask022() { ::umask(old_); }
private:
    mode_t old_;
};

TEST(FileNames, APlainFileNameHasNoFolderNoDotsAndNoControlCharacter)
{
    const struct {
        QString name;
        bool plain;
        bool data;
    } cases[] = {
        {QStringLiteral("T1_2.sdb"), true, true},
        {QStringLiteral("KVSYSDB.MDB"), true, true},
        {QStringLiteral("year 2006..2007.sdb"), true, true},
        {QStringLiteral("notes.txt"), true, false},
        {QStringLiteral(".sdb"), true, false},
        {QString(), false, false},
        {QStringLiteral("."), false, false},
        {QStringLiteral(".."), false, false},
        {QStringLiteral("../x/year1.sdb"), false, false},
        {QStringLiteral("/etc/passwd.sdb"), false, false},
        {QStringLiteral("..\\x.sdb"), false, false},
        {QStringLiteral("a\nfile=0KVSYSDB.MDB.sdb"), false, false},
        {QStringLiteral("a\rb.sdb"), false, false},
        {QStringLiteral("esc\x1b.sdb"), false, false},
        {QStringLiteral("del\x7f.sdb"), false, false},
        {QString::fromUtf8("line\u2028sep.sdb"), false, false},
        {QString(QChar(0)) + QStringLiteral("x.sdb"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(files::Shown(c.name).toStdString());
        EXPECT_EQ(files::IsPlainName(c.name), c.plain);
        EXPECT_EQ(files::IsDataName(c.name), c.data);
        EXPECT_EQ(files::PathIn(QStringLiteral("/data"), c.name).isEmpty(), !c.plain);
        EXPECT_EQ(files::DataPathIn(QStringLiteral("/data"), c.name).isEmpty(), !c.data);
    }
    QString error;
    EXPECT_EQ(files::PathIn(QStringLiteral("/data"), QStringLiteral("T1\n.sdb"), QStringLiteral("listed in KVSYSDB.MDB"), &error), QString());
    EXPECT_EQ(error, QStringLiteral("The file name \"T1\\x0a.sdb\" listed in KVSYSDB.MDB is refused: it holds a control character or a line break."));
    EXPECT_EQ(files::PathIn(QStringLiteral("/data"), QStringLiteral("T1_2.sdb")), QStringLiteral("/data/T1_2.sdb"));
}

TEST(FileNames, AnExistingFileIsFoundInAnyLetterCaseButNeverThroughAFolder)
{
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("KvSysDb.Mdb"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QFile(dir.filePath(QStringLiteral("sub/x.sdb"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(files::ExistingIn(dir.path(), QStringLiteral("KVSYSDB.MDB")), dir.filePath(QStringLiteral("KvSysDb.Mdb")));
    EXPECT_EQ(files::ExistingIn(dir.path(), QStringLiteral("sub/x.sdb")), QString());
    EXPECT_EQ(files::ExistingIn(dir.path(), QStringLiteral("..")), QString());
    EXPECT_EQ(files::ExistingIn(dir.path(), QStringLiteral("missing.sdb")), QString());
}

TEST(OwnFiles, FilesAndFoldersTheProgramMakesAreItsOwnersAloneWhateverTheUmask)
{
    Umask022 umask;
    QTemporaryDir dir;
    const QString base = dir.path();
    // Folders: every one made is 0700; one that was there keeps its rights.
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("there")));
    ::chmod(QFile::encodeName(base + QStringLiteral("/there")).constData(), 0755);
    ASSERT_TRUE(files::MakeOwnFolder(base + QStringLiteral("/there/a/b")));
    EXPECT_EQ(modeOf(base + QStringLiteral("/there/a")), 0700);
    EXPECT_EQ(modeOf(base + QStringLiteral("/there/a/b")), 0700);
    EXPECT_EQ(modeOf(base + QStringLiteral("/there")), 0755);
    // Files written whole, new and over a file that was readable by all.
    for (bool existed : {false, true}) {
        const QString path = base + QStringLiteral("/out/whole.txt");
        if (existed) ::chmod(QFile::encodeName(path).constData(), 0644);
        files::OwnFile f(path);
        ASSERT_TRUE(files::OpenOwnFile(f));
        f.write("text");
        ASSERT_TRUE(files::CommitOwnFile(f));
        EXPECT_EQ(modeOf(path), 0600) << existed;
        EXPECT_EQ(modeOf(base + QStringLiteral("/out")), 0700);
    }
    QFile log(base + QStringLiteral("/KMerge.log"));
    ASSERT_TRUE(files::OpenOwnLog(log));
    log.write("line\r\n");
    log.close();
    EXPECT_EQ(modeOf(log.fileName()), 0600);
    ASSERT_TRUE(files::CopyOwnFile(log.fileName(), base + QStringLiteral("/copy.rpt")));
    EXPECT_EQ(modeOf(base + QStringLiteral("/copy.rpt")), 0600);
    // A log is never written through a link.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/copy.rpt"), base + QStringLiteral("/link.log")));
    QFile linked(base + QStringLiteral("/link.log"));
    QString why;
    EXPECT_FALSE(files::OpenOwnLog(linked, &why));
    EXPECT_TRUE(why.endsWith(QStringLiteral("it is a link.")));
    // A database file, its -wal and -shm, and a checked copy of it.
    {
        db::Connection cn(base + QStringLiteral("/new.sdb"));
        cn.Execute(QStringLiteral("CREATE TABLE t (x)"));
        EXPECT_EQ(modeOf(base + QStringLiteral("/new.sdb-wal")), 0600);
        EXPECT_EQ(modeOf(base + QStringLiteral("/new.sdb-shm")), 0600);
    }
    EXPECT_EQ(modeOf(base + QStringLiteral("/new.sdb")), 0600);
    db::CopyDatabaseChecked(base + QStringLiteral("/new.sdb"), base + QStringLiteral("/there/a/copy.sdb"));
    EXPECT_EQ(modeOf(base + QStringLiteral("/there/a/copy.sdb")), 0600);
}

class OwnOutput : public FolderTest {};

TEST_F(OwnOutput, ReportExportsAndTextPrintFilesAreTheirOwnersAlone)
{
    Umask022 umask;
    Ctx().strLocFldr = folder() + QStringLiteral("/prints/local");
    {
        TextPrintFile f(QStringLiteral("Bill6X6.txt"));
        ASSERT_TRUE(f.isOpen());
        f.WriteLine(QStringLiteral("a line"));
        ASSERT_TRUE(f.Close());
    }
    EXPECT_EQ(modeOf(folder() + QStringLiteral("/prints/local/Bill6X6.txt")), 0600);
    EXPECT_EQ(modeOf(folder() + QStringLiteral("/prints/local")), 0700);
    EXPECT_EQ(modeOf(folder() + QStringLiteral("/prints")), 0700);
    files::OwnFile out(report::OutputFolder() + QStringLiteral("/export.txt"));
    QString why;
    ASSERT_TRUE(report::OpenForWriting(out, &why)) << why.toStdString();
    out.write("x");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(modeOf(out.fileName()), 0600);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(Links, WorkFoldersAreMadeAndClearedWithoutFollowingALink)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    // Somebody's folder with a file, and links to it where work folders go.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("victim/inner")));
    writeFile(base + QStringLiteral("/victim/keep.txt"), "mine");
    writeFile(base + QStringLiteral("/victim/inner/deep.txt"), "mine too");
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/victim"), base + QStringLiteral("/.backup-new")));
    QString why;
    ASSERT_TRUE(files::MakeFreshFolder(base + QStringLiteral("/.backup-new"), &why)) << why.toStdString();
    EXPECT_FALSE(files::IsLink(base + QStringLiteral("/.backup-new")));
    EXPECT_TRUE(files::IsOwnFolder(base + QStringLiteral("/.backup-new")));
    EXPECT_EQ(modeOf(base + QStringLiteral("/.backup-new")), 0700);
    // A folder of ours holding a link to that folder and a link to a file:
    // cleared, the links removed as links.
    const QString work = base + QStringLiteral("/.backup-new");
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/victim"), work + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/victim/keep.txt"), work + QStringLiteral("/file.sdb")));
    writeFile(work + QStringLiteral("/own.sdb"), "x");
    ASSERT_TRUE(files::RemoveTree(work, &why)) << why.toStdString();
    EXPECT_FALSE(files::Exists(work));
    EXPECT_EQ(readAll(base + QStringLiteral("/victim/keep.txt")), QByteArray("mine"));
    EXPECT_EQ(readAll(base + QStringLiteral("/victim/inner/deep.txt")), QByteArray("mine too"));
    // A link left dangling is removed too; nothing there is no failure.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/nowhere"), work));
    EXPECT_TRUE(files::RemoveTree(work));
    EXPECT_FALSE(files::Exists(work));
    EXPECT_TRUE(files::RemoveTree(work));
}

// Every file written whole (text prints, report exports, lists and
// journals) goes through OpenOwnFile: a link at its name is refused and
// the file it leads to keeps its bytes.
TEST_F(OwnOutput, NoFileIsWrittenThroughALink)
{
    const QString notes = file(QStringLiteral("notes.txt"));
    writeFile(notes, "my notes");
    Ctx().strLocFldr = folder() + QStringLiteral("/prints");
    ASSERT_TRUE(QDir().mkpath(Ctx().strLocFldr));
    // A text print (a voucher's), a report export and a plain save.
    ASSERT_TRUE(QFile::link(notes, TextPrintPath(QStringLiteral("RptJVWP.txt"))));
    {
        TextPrintFile f(QStringLiteral("RptJVWP.txt"));
        EXPECT_FALSE(f.isOpen());
        f.WriteLine(QStringLiteral("JOURNAL VOUCHER"));
        EXPECT_FALSE(f.Close());
    }
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("it is a link to another file"))) << boxes.Texts()[0].toStdString();
    const QString exported = report::OutputFolder() + QStringLiteral("/ledger.pdf");
    ASSERT_TRUE(QDir().mkpath(report::OutputFolder()));
    ASSERT_TRUE(QFile::link(notes, exported));
    EXPECT_FALSE(report::ResolveOutputFile(report::OutputFolder(), QStringLiteral("ledger.pdf"), 0).error.isEmpty());
    files::OwnFile out(exported);
    QString why;
    EXPECT_FALSE(report::OpenForWriting(out, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("link"))) << why.toStdString();
    files::OwnFile plain(folder() + QStringLiteral("/BackUp.lst"));
    ASSERT_TRUE(QFile::link(notes, plain.fileName()));
    EXPECT_FALSE(files::OpenOwnFile(plain, &why));
    EXPECT_EQ(readAll(notes), QByteArray("my notes"));
    // With the link gone the print is written as usual, a file of its own.
    ASSERT_TRUE(QFile::remove(TextPrintPath(QStringLiteral("RptJVWP.txt"))));
    {
        TextPrintFile f(QStringLiteral("RptJVWP.txt"));
        ASSERT_TRUE(f.isOpen());
        f.WriteLine(QStringLiteral("JOURNAL VOUCHER"));
        ASSERT_TRUE(f.Close());
    }
    EXPECT_FALSE(files::IsLink(TextPrintPath(QStringLiteral("RptJVWP.txt"))));
    EXPECT_EQ(readAll(notes), QByteArray("my notes"));
}

TEST(OutsideFiles, PipesDevicesLinksAndOversizedFilesAreRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    Fifo fifo(base + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.ok());
    writeFile(base + QStringLiteral("/list"), "Orveld-ERP back up 1\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), base + QStringLiteral("/zero")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/list"), base + QStringLiteral("/linked")));
    const struct {
        const char* name;
        const char* why;    // "" when the file is read
    } cases[] = {
        {"list", ""},
        {"pipe", "it is a named pipe, not a file."},
        {"zero", "it is a link to another file."},
        {"linked", "it is a link to another file."},
        {"/dev/zero", "it is a device, not a file."},
        {"/tmp", "it is a folder."},
    };
    QElapsedTimer timer;
    timer.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.name[0] == '/' ? QString::fromLatin1(c.name) : base + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_EQ(files::RegularFileRefusal(path), QString::fromLatin1(c.why));
        QByteArray text;
        QString why;
        EXPECT_EQ(files::ReadRegularFile(path, 1024, &text, &why), !*c.why);
        if (*c.why) EXPECT_TRUE(why.endsWith(QString::fromLatin1(c.why))) << why.toStdString();
        else EXPECT_EQ(text, QByteArray("Orveld-ERP back up 1\n"));
    }
    // A file larger than such a file ever is.
    QByteArray text;
    QString why;
    EXPECT_FALSE(files::ReadRegularFile(base + QStringLiteral("/list"), 8, &text, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("larger than 8 bytes"))) << why.toStdString();
    EXPECT_EQ(files::RegularFileRefusal(base + QStringLiteral("/list"), 8), QStringLiteral("it is larger than 8 bytes, more than such a file ever holds."));
    // A copy never reads a pipe, nor the device a link leads to.
    EXPECT_FALSE(files::CopyOwnFile(base + QStringLiteral("/pipe"), base + QStringLiteral("/copy1")));
    EXPECT_FALSE(files::CopyOwnFile(base + QStringLiteral("/zero"), base + QStringLiteral("/copy2")));
    EXPECT_FALSE(files::Exists(base + QStringLiteral("/copy1")));
    EXPECT_FALSE(files::Exists(base + QStringLiteral("/copy2")));
    EXPECT_LT(timer.elapsed(), 4000);
}

namespace {

// The names in a folder, hidden ones too, in order.
QStringList namesList(const QString& folder)
{
    QStringList n = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    n.sort();
    return n;
}
std::string namesIn(const QString& folder) { return namesList(folder).join(QLatin1Char(' ')).toStdString(); }

struct FileState {
    QByteArray bytes;
    struct timespec mtime {};
    bool operator==(const FileState& o) const
    {
        return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileState stateOf(const QString& path)
{
    FileState s;
    s.bytes = readAll(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) s.mtime = st.st_mtim;
    return s;
}

} // namespace

// A file written whole: the whole of it is put in place at once with 0600,
// or nothing is (cancelled, closed without commit, destroyed open); no
// temporary file is left either way.
TEST_F(OwnOutput, AnOwnFileIsPutInPlaceWholeOrNotAtAll)
{
    Umask022 umask;
    const QString path = file(QStringLiteral("out/list.txt"));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("out"))));
    writeFile(path, "old");
    {
        files::OwnFile f(path);
        ASSERT_TRUE(f.open()) << f.errorString().toStdString();
        EXPECT_EQ(modeOf(f.temporaryPath()), 0600);
        EXPECT_EQ(QFileInfo(f.temporaryPath()).absolutePath(), file(QStringLiteral("out")));
        EXPECT_EQ(f.write("new "), 4);
        EXPECT_EQ(f.write("text"), 4);
        EXPECT_EQ(readAll(path), QByteArray("old"));   // not before the commit
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        EXPECT_FALSE(f.isOpen());
    }
    EXPECT_EQ(readAll(path), QByteArray("new text"));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(namesIn(file(QStringLiteral("out"))), "list.txt");

    enum End { Cancel, CancelThenCommit, Close, Destroy };
    for (End end : {Cancel, CancelThenCommit, Close, Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        {
            files::OwnFile f(path);
            ASSERT_TRUE(f.open());
            f.write("lost");
            if (end == Cancel) f.cancelWriting();
            if (end == CancelThenCommit) {
                f.cancelWriting();
                EXPECT_FALSE(f.commit());
            }
            if (end == Close) f.close();
        }
        EXPECT_EQ(readAll(path), QByteArray("new text"));
        EXPECT_EQ(namesIn(file(QStringLiteral("out"))), "list.txt");
    }
    // A folder that is not there: refused at open, nothing made.
    files::OwnFile none(file(QStringLiteral("nowhere/x.txt")));
    EXPECT_FALSE(none.open());
    EXPECT_FALSE(none.errorString().isEmpty());
    EXPECT_FALSE(files::Exists(file(QStringLiteral("nowhere"))));
    // A folder standing at the name: the rename fails, the folder stays.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("out/dir.txt"))));
    files::OwnFile onDir(file(QStringLiteral("out/dir.txt")));
    ASSERT_TRUE(onDir.open());
    onDir.write("x");
    EXPECT_FALSE(onDir.commit());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("out/dir.txt"))).isDir());
    EXPECT_EQ(namesIn(file(QStringLiteral("out"))), "dir.txt list.txt");
}

// A write that fails (the disk full: here a file size limit of 16 bytes)
// is never put in place: the earlier file stays whole, no temporary file
// is left, and commit() says it failed and why.
TEST_F(OwnOutput, AFailedWriteKeepsTheEarlierFileAndCommitSaysSo)
{
    const QString path = file(QStringLiteral("out/list.txt"));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("out"))));
    const QByteArray earlier("the earlier list: 26 bytes");
    ASSERT_EQ(earlier.size(), 26);
    writeFile(path, earlier);
    files::OwnFile f(path);
    ASSERT_TRUE(f.open()) << f.errorString().toStdString();
    {
        const testsupport::FileSizeLimit full(16);
        ASSERT_TRUE(full.set());
        f.write("the new list, longer than the room on the disk");
    }
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readAll(path), earlier);
    EXPECT_EQ(namesIn(file(QStringLiteral("out"))), "list.txt");
}

// A link put at the name while the file is being written (after every
// look for one) is replaced by the file, the file it led to untouched; a
// link to a file that does not exist yet makes no such file.
TEST_F(OwnOutput, ALinkMadeAtTheNameDuringTheWriteIsReplacedNotFollowed)
{
    const QString outside = file(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + QStringLiteral("/notes.txt"), "my notes");
    Ctx().strLocFldr = file(QStringLiteral("prints"));
    for (const QString& target : {outside + QStringLiteral("/notes.txt"), outside + QStringLiteral("/new.txt")}) {
        SCOPED_TRACE(target.toStdString());
        TextPrintFile print(QStringLiteral("RptJVWP.txt"));
        ASSERT_TRUE(print.isOpen());
        print.WriteLine(QStringLiteral("JOURNAL VOUCHER JV/7"));
        QFile::remove(TextPrintPath(QStringLiteral("RptJVWP.txt")));
        ASSERT_TRUE(QFile::link(target, TextPrintPath(QStringLiteral("RptJVWP.txt"))));
        ASSERT_TRUE(print.Close());
        EXPECT_FALSE(files::IsLink(TextPrintPath(QStringLiteral("RptJVWP.txt"))));
        EXPECT_EQ(readAll(TextPrintPath(QStringLiteral("RptJVWP.txt"))), QByteArray("JOURNAL VOUCHER JV/7\r\n"));
        EXPECT_EQ(readAll(outside + QStringLiteral("/notes.txt")), QByteArray("my notes"));
        EXPECT_EQ(namesIn(outside), "notes.txt");
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

// Another program makes and removes a link at the output names (to a file
// of the person's outside the output folder, and to a name there that
// does not exist) as fast as it can, while text prints, report exports and
// copies are written to those names. Each write either is refused (the
// link stood at the name when it started) or puts its whole file at the
// name; no file outside the output folder changes or appears.
TEST_F(OwnOutput, ALinkThatComesAndGoesWhilePrintsRunIsNeverWrittenThrough)
{
    const QString outside = file(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString notes = outside + QStringLiteral("/notes.txt");
    writeFile(notes, "my notes");
    writeFile(outside + QStringLiteral("/source.txt"), "copied text");
    ::utimensat(AT_FDCWD, QFile::encodeName(notes).constData(), nullptr, 0);
    const FileState before = stateOf(notes);
    Ctx().strLocFldr = file(QStringLiteral("prints"));
    ASSERT_TRUE(QDir().mkpath(Ctx().strLocFldr));
    const QString printName = TextPrintPath(QStringLiteral("RptJVWP.txt"));
    const QString exportName = Ctx().strLocFldr + QStringLiteral("/ledger.txt");
    const QString copyName = Ctx().strLocFldr + QStringLiteral("/BackUp.lst");

    std::atomic<bool> stop{false};
    std::atomic<long> links{0};
    std::unique_ptr<QThread> linker(QThread::create([&] {
        const QByteArray targets[] = {QFile::encodeName(notes), QFile::encodeName(outside + QStringLiteral("/made.txt"))};
        const QByteArray names[] = {QFile::encodeName(printName), QFile::encodeName(exportName), QFile::encodeName(copyName)};
        for (long i = 0; !stop; ++i) {
            const QByteArray& name = names[i % 3];
            if (::symlink(targets[(i / 3) % 2].constData(), name.constData()) == 0) {
                ++links;
                // The link stays a moment, as long as a write may take.
                if (i % 7 == 0) QThread::yieldCurrentThread();
                ::unlink(name.constData());
            } else if (errno == EEXIST) {
                // A print stands there now: make the link beside it and swap it in.
                const QByteArray aside = name + ".lnk";
                ::unlink(aside.constData());
                if (::symlink(targets[0].constData(), aside.constData()) == 0 && ::rename(aside.constData(), name.constData()) == 0) {
                    ++links;
                    ::unlink(name.constData());
                }
            }
        }
    }));
    linker->start();
    int printed = 0, exported = 0, copied = 0;
    for (int i = 0; i < 200; ++i) {
        {
            TextPrintFile print(QStringLiteral("RptJVWP.txt"));
            print.WriteLine(QStringLiteral("JOURNAL VOUCHER JV/%1").arg(i));
            for (int l = 0; l < 20; ++l) print.WriteLine(QStringLiteral("Cash A/c Dr 1000.00"));
            printed += print.Close();
        }
        {
            files::OwnFile out(exportName);
            QString why;
            if (report::OpenForWriting(out, &why)) {
                out.write("Ledger of Cash\r\n");
                exported += out.commit();
            }
        }
        copied += files::CopyOwnFile(outside + QStringLiteral("/source.txt"), copyName);
    }
    stop = true;
    linker->wait();
    EXPECT_GT(links.load(), 0);
    // Most writes found no link when they started; those that did were refused.
    EXPECT_GT(printed, 0);
    EXPECT_GT(exported, 0);
    EXPECT_GT(copied, 0);
    EXPECT_TRUE(stateOf(notes) == before) << readAll(notes).toStdString();
    // A write that found the link at its name was refused, and said so.
    for (const QString& text : boxes.Texts()) EXPECT_TRUE(text.contains(QStringLiteral("link"))) << text.toStdString();
    EXPECT_EQ(namesIn(outside), "notes.txt source.txt");
    EXPECT_EQ(readAll(outside + QStringLiteral("/source.txt")), QByteArray("copied text"));
    // Nothing but the outputs (and the linker's leftovers) in the output folder: no temporary file left.
    for (const QString& n : namesList(Ctx().strLocFldr))
        EXPECT_TRUE(n == QStringLiteral("RptJVWP.txt") || n == QStringLiteral("ledger.txt") || n == QStringLiteral("BackUp.lst") || n.endsWith(QStringLiteral(".lnk")))
            << n.toStdString();
}
