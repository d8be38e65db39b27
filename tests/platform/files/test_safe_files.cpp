// The one rule for names read from a file, and files only their owner reads.
#include "platform/files/SafeFiles.h"

#include "platform/db/Connection.h"
#include "platform/db/DataFiles.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/OutputFile.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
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
        QSaveFile f(path);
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
    QSaveFile out(report::OutputFolder() + QStringLiteral("/export.txt"));
    QString why;
    ASSERT_TRUE(report::OpenForWriting(out, &why)) << why.toStdString();
    out.write("x");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(modeOf(out.fileName()), 0600);
}

} // namespace
