// Backup and restore of the data files.
#include "maintenance/DataBackup.h"

#include "accounts/AccountEngine.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Keys.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/files/SafeFiles.h"
#include "shell/CompanyOpen.h"
#include "shell/WorkContext.h"
#include "support/Fifo.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class BackupTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        ASSERT_TRUE(store_.isValid());
        mark(folder(), 1);
    }
    QString storeFolder() const { return store_.path(); }

    // Every data file of a folder marked with a number (its application id).
    static void mark(const QString& in, int id)
    {
        for (const QString& n : db::DataFileNames(in)) {
            db::Connection cn(in + QLatin1Char('/') + n);
            cn.Execute(QStringLiteral("PRAGMA application_id = %1").arg(id));
        }
    }
    // Read as they stand: a backup's files are compared with its list.
    static QList<int> marks(const QString& in)
    {
        QList<int> out;
        for (const QString& n : db::DataFileNames(in)) {
            db::Connection cn(in + QLatin1Char('/') + n, db::OpenMode::ReadOnly);
            out << cn.Query(QStringLiteral("PRAGMA application_id")).Field(0).toInt();
        }
        return out;
    }
    static QList<int> all(int id, qsizetype n) { return QList<int>(n, id); }
    // A backup in the store whose files are marked id; the program's files
    // are marked 1 again.
    void backUpMarked(int id)
    {
        mark(folder(), id);
        ASSERT_TRUE(backup::BackupData(storeFolder()).done());
        mark(folder(), 1);
    }
    QStringList autoBackups() const
    {
        return QDir(folder()).entryList({QStringLiteral("AutoBack-*")}, QDir::Dirs);
    }

    QTemporaryDir store_;
};

TEST(DataFiles, TheDataFilesAreTheMdbAndSdbFilesOfTheFolderInAnyCase)
{
    QTemporaryDir dir;
    for (const char* n : {"odd.SDB", "x.Mdb", "y.sdb.tmp", "z.txt", "T1_1.sdb-wal"}) QFile(dir.filePath(QString::fromLatin1(n))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("sub.sdb"));
    EXPECT_EQ(db::DataFileNames(dir.path()), (QStringList{QStringLiteral("odd.SDB"), QStringLiteral("x.Mdb")}));
}

TEST_F(BackupTest, ABackupCopiesEveryFileCheckedKeepingOtherFilesThere)
{
    // An older backup in the folder: its files of the same names are replaced.
    QFile old(storeFolder() + QStringLiteral("/M1.sdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older copy");
    old.close();
    QFile(storeFolder() + QStringLiteral("/M1.sdb-wal")).open(QIODevice::WriteOnly);
    QFile(storeFolder() + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    const backup::Report r = backup::BackupData(storeFolder());
    EXPECT_TRUE(r.done());
    EXPECT_EQ(r.text, QStringLiteral("Completed back up of data"));
    EXPECT_EQ(db::DataFileNames(storeFolder()), db::DataFileNames(folder()));
    for (const QString& n : db::DataFileNames(storeFolder())) EXPECT_EQ(db::IntegrityCheck(storeFolder() + QLatin1Char('/') + n), QStringLiteral("ok")) << n.toStdString();
    EXPECT_EQ(marks(storeFolder()), all(1, db::DataFileNames(folder()).size()));
    EXPECT_TRUE(QFile::exists(storeFolder() + QStringLiteral("/keep.txt")));
    EXPECT_FALSE(QFile::exists(storeFolder() + QStringLiteral("/M1.sdb-wal")));
    // Never into the folder the data is kept in.
    EXPECT_EQ(backup::BackupData(folder()).status, backup::Restored::Refused);
}

TEST_F(BackupTest, ABackupTakenWhileAnotherConnectionWritesHoldsOneCommittedState)
{
    // A save of another connection open on the year: the backup waits for
    // it and copies the state after its commit.
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 41, 1)"));
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->CommitTrans();
    });
    // Commits of another writer all along (with a breath between its
    // transactions, as saves have: one that never paused would keep any
    // lock from the backup).
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    const QString path = Ctx().strMstDb;
    std::thread writer([&] {
        db::Connection cn(path);
        while (!stop) {
            try {
                db::Transaction tx(cn);
                for (int i = 0; i < 200; ++i)
                    cn.Execute(QStringLiteral("INSERT INTO ActDet (ActId, MName) VALUES (?, 'x')"), {1000 + committed * 200 + i});
                tx.Commit();
                ++committed;
            } catch (const db::Error&) {
                // The backup held the file past this writer's busy time.
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    while (committed < 3) std::this_thread::yield();
    const backup::Report r = backup::BackupData(storeFolder());
    stop = true;
    writer.join();
    commit.join();
    EXPECT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(db::IntegrityCheck(storeFolder() + QStringLiteral("/M1.sdb")), QStringLiteral("ok"));
    db::Connection copy(storeFolder() + QStringLiteral("/M1.sdb"));
    const int rows = copy.Query(QStringLiteral("SELECT COUNT(*) FROM ActDet")).Field(0).toInt();
    EXPECT_EQ(rows % 200, 0);   // whole transactions only
    EXPECT_GE(rows, 600);
    db::Connection year(storeFolder() + QLatin1Char('/') + QFileInfo(Ctx().strTrnDb).fileName());
    EXPECT_EQ(year.Query(QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE ActId = 41")).Field(0).toInt(), 1);
}

// Another instance's save holds the year file's write lock and then asks
// for the masters', the order every writer takes them. A backup started
// meanwhile waits for the year first, holding nothing yet, so the save
// gets the masters and lands; the backup then holds the books as the save
// left them.
TEST_F(BackupTest, ABackupWaitsForASaveThatHoldsTheYearAndBothLand)
{
    std::atomic<bool> holding{false};
    QString failed;
    std::thread save([&, year = Ctx().strTrnDb, masters = Ctx().strMstDb] {
        try {
            db::Connection trn(year), mst(masters);
            db::Transaction y(trn);
            trn.Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 41, 1)"));
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));   // the backup has begun by now
            db::Transaction m(mst);
            mst.Execute(QStringLiteral("INSERT INTO ActDet (ActId, MName) VALUES (41, 'checked')"));
            m.Commit();
            y.Commit();
        } catch (const db::Error& e) {
            failed = e.message();
            holding = true;
        }
    });
    while (!holding) std::this_thread::yield();
    const backup::Report r = backup::BackupData(storeFolder());
    save.join();
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    db::Connection mst(storeFolder() + QStringLiteral("/M1.sdb"), db::OpenMode::ReadOnly);
    db::Connection trn(storeFolder() + QLatin1Char('/') + QFileInfo(Ctx().strTrnDb).fileName(), db::OpenMode::ReadOnly);
    EXPECT_EQ(mst.Query(QStringLiteral("SELECT COUNT(*) FROM ActDet WHERE MName = 'checked'")).Field(0).toInt(), 1);
    EXPECT_EQ(trn.Query(QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE ActId = 41")).Field(0).toInt(), 1);
}

// Another instance's save that keeps its lock past the busy time: the
// backup copies nothing and says so; the earlier backup stays.
TEST_F(BackupTest, ABackupMeetingALockHeldPastItsBusyTimeIsRefusedAndCopiesNothing)
{
    backUpMarked(2);
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->BeginTrans();
    const backup::Report r = backup::BackupData(storeFolder());
    other->RollbackTrans();
    EXPECT_EQ(r.status, backup::Restored::Refused);
    EXPECT_EQ(r.text, db::LockConflictText() + QStringLiteral("\rNothing has been backed up.\rThe back up that was in the folder before is as it was."));
    EXPECT_EQ(marks(storeFolder()), all(2, db::DataFileNames(folder()).size()));
    EXPECT_FALSE(QFileInfo::exists(storeFolder() + QStringLiteral("/.backup-new")));
    // No lock is left behind: the other instance saves.
    other->BeginTrans();
    other->CommitTrans();
}

TEST_F(BackupTest, ARestoreReplacesEveryFileAndItsAutomaticBackupUndoesIt)
{
    backUpMarked(2);
    const qsizetype n = db::DataFileNames(folder()).size();
    const backup::Report r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Completed restoring of data"));
    EXPECT_EQ(marks(folder()), all(2, n));
    // The shared files are open again for the company choice; the company's are not.
    EXPECT_TRUE(Ctx().cnSysDb);
    EXPECT_FALSE(Ctx().cnMst);
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/.restore-new")).exists());
    EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + db::SwapJournalName()));
    const QStringList autos = autoBackups();
    ASSERT_EQ(autos.size(), 1);
    const QString autoBack = folder() + QLatin1Char('/') + autos.front();
    EXPECT_EQ(marks(autoBack), all(1, n));
    // Restoring the automatic backup undoes it.
    const backup::Report undo = backup::RestoreData(autoBack);
    ASSERT_TRUE(undo.done()) << undo.text.toStdString();
    EXPECT_EQ(marks(folder()), all(1, n));
    EXPECT_EQ(autoBackups().size(), 2);
}

TEST_F(BackupTest, ARestoreWithOneDamagedFileReplacesNothing)
{
    backUpMarked(2);
    // A folder without the list of its backup, restored when the user says so.
    ASSERT_TRUE(QFile::remove(storeFolder() + QLatin1Char('/') + backup::BackupListName()));
    boxes.Answer(vb::Yes);
    {
        // A page in the middle of the masters file overwritten.
        QFile f(storeFolder() + QStringLiteral("/M1.sdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4 * 4096);
        f.seek(3 * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    const backup::Report r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Failed);
    EXPECT_TRUE(r.text.contains(QStringLiteral("M1.sdb: ")));
    EXPECT_TRUE(r.text.endsWith(QStringLiteral("Nothing has been restored; the data is as it was.")));
    EXPECT_EQ(marks(folder()), all(1, db::DataFileNames(folder()).size()));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/.restore-new")).exists());
    // The company is open again as it was.
    ASSERT_TRUE(Ctx().cnMst);
    EXPECT_FALSE(Ctx().cnMst->Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 1")).eof());
}

TEST_F(BackupTest, ARestoreIsRefusedWhileAnotherInstanceHoldsAFile)
{
    backUpMarked(2);
    auto other = std::make_unique<db::Connection>(file(QStringLiteral("M1.sdb")));
    other->Query(QStringLiteral("SELECT COUNT(*) FROM ActMst"));
    const backup::Report r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Refused);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("These files are open in another instance of the program: M1.sdb\r")));
    EXPECT_TRUE(autoBackups().isEmpty());
    other.reset();
    EXPECT_EQ(marks(folder()), all(1, db::DataFileNames(folder()).size()));
    EXPECT_TRUE(Ctx().cnMst);
}

TEST_F(BackupTest, ASwapWhoseNewFileDoesNotOpenPutsEveryFileBack)
{
    QTemporaryDir staging;
    ASSERT_TRUE(backup::BackupData(staging.path()).done());
    mark(staging.path(), 2);
    // This process holds nothing while the files move.
    Ctx().CloseConnections();
    const QStringList names = db::DataFileNames(staging.path());
    int checked = 0;
    EXPECT_THROW(db::SwapInFiles(folder(), staging.path(), names,
                                 [&](const QString&) {
                                     if (++checked == 3) throw db::Error(26, QStringLiteral("file is not a database"));
                                 }),
                 db::Error);
    EXPECT_EQ(marks(folder()), all(1, names.size()));
    EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + db::SwapJournalName()));
    EXPECT_FALSE(db::RecoverFileSwap(folder()));
}

// ------------------------------------------------------------------ files
// from outside and runs in processes of their own

int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// Runs one test of this program in a process of its own: started by exec,
// it inherits no connection of this one. Its output in *out; the exit
// code, or -signal when it was killed. The test framework's settings of
// this run stay behind: a shard of a sharded run would hand the child a
// shard of its one test, which then runs nowhere.
int runChild(const QString& test, const QStringList& env, QString* out)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& k : e.keys())
        if (k.startsWith(QLatin1String("GTEST_"))) e.remove(k);
    for (const QString& kv : env) e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!p.waitForFinished(180000)) p.kill();
    *out = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::CrashExit ? -SIGKILL : p.exitCode();
}

// The children: skipped unless a test above starts them with their folders.
TEST(BackupChild, BackUpUnderAFileSizeLimit)
{
    const QString program = qEnvironmentVariable("ORVELD_CHILD_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP() << "started by BackupTest.AFailedBackupLeavesTheEarlierBackupWhole";
    // A full medium: writes past the limit fail (EFBIG) in place of a signal.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = qEnvironmentVariable("ORVELD_CHILD_FSIZE").toULongLong();
    const rlimit r{limit, limit};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &r), 0);
    msgbox::Script boxes;
    Ctx().ProgramFolder = program;
    const backup::Report rep = backup::BackupData(qEnvironmentVariable("ORVELD_CHILD_TARGET"));
    std::printf("STATUS=%d\nTEXT=%s\n", static_cast<int>(rep.status), qPrintable(QString(rep.text).replace(QChar(13), QChar(10))));
}

TEST(BackupChild, RestoreKilledDuringTheSwap)
{
    const QString program = qEnvironmentVariable("ORVELD_CHILD_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP() << "started by BackupTest.ARestoreKilledDuringTheSwapIsUndoneAtTheNextStart";
    msgbox::Script boxes;
    Ctx().ProgramFolder = program;
    ResetWorkContext();
    SetDefaultGlobals();
    int moved = 0;
    db::SetSwapStepHook([&](const QString&) {
        if (++moved == 3) ::raise(SIGKILL);
    });
    backup::RestoreData(qEnvironmentVariable("ORVELD_CHILD_TARGET"));
    std::printf("NOT KILLED\n");
}

TEST(BackupChild, BackUpKilledWhilePlacing)
{
    const QString program = qEnvironmentVariable("ORVELD_CHILD_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP() << "started by BackupTest.ABackupKilledWhilePuttingItsFilesInPlaceNeverCostsTheEarlierOne";
    msgbox::Script boxes;
    Ctx().ProgramFolder = program;
    int placed = 0;
    backup::SetPlaceStepHook([&](const QString&) {
        if (++placed == 3) ::raise(SIGKILL);
    });
    backup::BackupData(qEnvironmentVariable("ORVELD_CHILD_TARGET"));
    std::printf("NOT KILLED\n");
}

// The other instance of ABackupIsTheBooksOfOneMomentWhileAnotherInstanceSaves:
// it saves a new account "Late Party", then a journal on it (the year's
// write lock, then the masters' for the re-check of its account, as a
// voucher's save takes them).
TEST(BackupChild, SaveAJournalOnANewAccount)
{
    const QString program = qEnvironmentVariable("ORVELD_CHILD_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP() << "started by BackupTest.ABackupIsTheBooksOfOneMomentWhileAnotherInstanceSaves";
    msgbox::Script boxes;
    if (!OpenChildInstance(program, 1, 1)) _exit(4);
    // A shorter wait for the other instance's locks: the same outcome, sooner.
    Ctx().cnMst->SetBusyTimeout(300);
    Ctx().cnTrn->SetBusyTimeout(300);
    acc::AccountInput in;
    in.name = QStringLiteral("Late Party");
    in.groupId = 4;
    const acc::SaveOutcome account = acc::SaveAccount(in, true);
    std::printf("ACCOUNT=%d\n", account.saved ? 1 : 0);
    if (account.saved) {
        db::Connection& trn = *Ctx().cnTrn;
        db::Connection& mst = *Ctx().cnMst;
        try {
            db::Transaction year(trn);
            db::Transaction masters(mst);
            if (mst.Query(QStringLiteral("SELECT 1 FROM ActMst WHERE ActId = ?"), {account.id}).eof()) _exit(5);
            const long long f1 = db::NextKey(trn, QStringLiteral("File1"), QStringLiteral("File1Id"));
            trn.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                       "VALUES (?, '69', 'J/', 77, 1, 1, '1', ?, ?, '1', 250)"),
                        {f1, Ctx().OldFrDt, account.id});
            trn.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, 3, 1, '2', 250)"),
                        {db::NextKey(trn, QStringLiteral("File2"), QStringLiteral("File2Id")), f1});
            masters.Commit();
            year.Commit();
            std::printf("JOURNAL=1\n");
        } catch (const db::Error& e) {
            std::printf("JOURNAL=0 %s\n", qPrintable(e.message()));
        }
    }
    for (const QString& t : boxes.Texts()) std::printf("BOX=%s\n", qPrintable(QString(t).replace(QChar(13), QChar(10))));
}

// A save in another instance while the backup copies the masters and then
// the year: it waits for the backup's locks and is refused with its lock
// message, so the backup holds one state of the books; once the backup is
// done the other instance saves. Restored, the books have no journal on an
// account their masters lack.
TEST_F(BackupTest, ABackupIsTheBooksOfOneMomentWhileAnotherInstanceSaves)
{
    const QString yearName = QFileInfo(Ctx().strTrnDb).fileName();
    const QStringList names = db::DataFileNames(folder());
    ASSERT_LT(names.indexOf(QStringLiteral("M1.sdb")), names.indexOf(yearName));   // the masters are copied first
    auto other = [&] {
        QString out;
        EXPECT_EQ(runChild(QStringLiteral("BackupChild.SaveAJournalOnANewAccount"), {QStringLiteral("ORVELD_CHILD_PROGRAM=") + folder()}, &out), 0)
            << out.toStdString();
        return out;
    };
    QString during;
    backup::SetCopyStepHook([&](const QString& n) {
        if (n == QLatin1String("M1.sdb")) during = other();
    });
    const backup::Report r = backup::BackupData(storeFolder());
    backup::SetCopyStepHook({});
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("ACCOUNT=0"))) << during.toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("BOX=") + db::LockConflictText())) << during.toStdString();
    // Not held past the backup: the other instance saves both now.
    const QString after = other();
    EXPECT_TRUE(after.contains(QStringLiteral("ACCOUNT=1")) && after.contains(QStringLiteral("JOURNAL=1"))) << after.toStdString();

    const backup::Report rr = backup::RestoreData(storeFolder());
    ASSERT_TRUE(rr.done()) << rr.text.toStdString();
    db::Connection mst(file(QStringLiteral("M1.sdb")), db::OpenMode::ReadOnly);
    db::Connection trn(file(yearName), db::OpenMode::ReadOnly);
    EXPECT_TRUE(mst.Query(QStringLiteral("SELECT 1 FROM ActMst WHERE ActName = 'Late Party'")).eof());
    EXPECT_TRUE(trn.Query(QStringLiteral("SELECT 1 FROM File1 WHERE DocNo = 77")).eof());
    QStringList accounts;
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId FROM ActMst"));
        while (rs.next()) accounts << rs.Field(0).toString();
    }
    db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId FROM File1 UNION SELECT ActId FROM File2"));
    while (rs.next()) EXPECT_TRUE(accounts.contains(rs.Field(0).toString())) << "a journal on account " << rs.Field(0).toString().toStdString();
}

TEST_F(BackupTest, AFailedBackupLeavesTheEarlierBackupWhole)
{
    backUpMarked(2);
    const QStringList names = db::DataFileNames(folder());
    qint64 largest = 0;
    for (const QString& n : names) largest = std::max(largest, QFileInfo(file(n)).size());
    mark(folder(), 3);
    Ctx().CloseConnections();
    // A medium with room for the small files only.
    QString out;
    ASSERT_EQ(runChild(QStringLiteral("BackupChild.BackUpUnderAFileSizeLimit"),
                       {QStringLiteral("ORVELD_CHILD_PROGRAM=") + folder(), QStringLiteral("ORVELD_CHILD_TARGET=") + storeFolder(),
                        QStringLiteral("ORVELD_CHILD_FSIZE=%1").arg(largest / 2)},
                       &out),
              0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("STATUS=%1").arg(static_cast<int>(backup::Restored::Failed)))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("The back up that was in the folder before is as it was."))) << out.toStdString();
    // The earlier backup is there whole, with nothing of the failed one.
    EXPECT_EQ(marks(storeFolder()), all(2, names.size()));
    EXPECT_FALSE(QFileInfo::exists(storeFolder() + QStringLiteral("/.backup-new")));
    OpenSharedStartupConnections();
    const backup::Report r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(marks(folder()), all(2, names.size()));
}

// A backup that cannot put its files in place, and cannot put every file
// of the earlier backup back either, says so and where that one is kept;
// the next restore from the folder puts it back whole first.
TEST_F(BackupTest, ABackupStoppedWhilePlacingItsFilesSaysTrulyWhatIsLeftInTheFolder)
{
    backUpMarked(2);
    const QStringList names = db::DataFileNames(folder());
    ASSERT_GE(names.size(), 2);
    const QString second = names[1];
    const QString staged = storeFolder() + QStringLiteral("/.backup-new/") + second, blocked = storeFolder() + QLatin1Char('/') + second;
    int placed = 0;
    backup::SetPlaceStepHook([&](const QString&) {
        if (++placed != 1) return;
        // The second new file cannot be moved in, nor the earlier one of its name back.
        ASSERT_TRUE(QFile::remove(staged));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in")));
    });
    const backup::Report r = backup::BackupData(storeFolder());
    backup::SetPlaceStepHook({});
    EXPECT_EQ(r.status, backup::Restored::Failed);
    EXPECT_EQ(r.text, QStringLiteral("The back up of data is not complete. The file %1 cannot be put in place.\r"
                                     "The back up that was in the folder before is not whole there now: %1 could not be put back. It is kept in %2 "
                                     "(and the folder itself) and is put back whole by the next back up into this folder or restore from it.")
                          .arg(second, storeFolder() + QStringLiteral("/.backup-old")));
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    const backup::Report rr = backup::RestoreData(storeFolder());
    ASSERT_TRUE(rr.done()) << rr.text.toStdString();
    EXPECT_TRUE(rr.text.contains(QStringLiteral("the back up made before it was put back in place"))) << rr.text.toStdString();
    EXPECT_EQ(marks(folder()), all(2, names.size()));
    EXPECT_EQ(marks(storeFolder()), all(2, names.size()));
}

TEST_F(BackupTest, ARestoreRefusesAFolderWhoseFilesAreNotOfOneBackup)
{
    backUpMarked(2);
    QTemporaryDir other;
    mark(folder(), 3);
    ASSERT_TRUE(backup::BackupData(other.path()).done());
    mark(folder(), 1);
    // One file of another backup copied over one of this one.
    ASSERT_TRUE(QFile::remove(storeFolder() + QStringLiteral("/M1.sdb")));
    ASSERT_TRUE(QFile::copy(other.path() + QStringLiteral("/M1.sdb"), storeFolder() + QStringLiteral("/M1.sdb")));
    const backup::Report r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Refused);
    EXPECT_TRUE(r.text.contains(QStringLiteral("are not those of one back up:\rM1.sdb: it has changed since the back up")))
        << r.text.toStdString();
    EXPECT_TRUE(autoBackups().isEmpty());
    EXPECT_EQ(marks(folder()), all(1, db::DataFileNames(folder()).size()));
    // A later backup into the same folder replaces the whole set.
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    EXPECT_TRUE(backup::RestoreData(storeFolder()).done());
}

TEST_F(BackupTest, ARestoreKilledDuringTheSwapIsUndoneAtTheNextStart)
{
    backUpMarked(2);
    const qsizetype n = db::DataFileNames(folder()).size();
    Ctx().CloseConnections();
    QString out;
    EXPECT_EQ(runChild(QStringLiteral("BackupChild.RestoreKilledDuringTheSwap"),
                       {QStringLiteral("ORVELD_CHILD_PROGRAM=") + folder(), QStringLiteral("ORVELD_CHILD_TARGET=") + storeFolder()}, &out),
              -SIGKILL)
        << out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file(db::SwapJournalName())));
    // The next start.
    boxes.Clear();
    backup::RecoverInterruptedRestore(folder());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("A restore of data was stopped half way the last time; the data is back as it was before it.")});
    EXPECT_EQ(marks(folder()), all(1, n));
    EXPECT_EQ(db::DataFileNames(folder()).size(), n);
    EXPECT_FALSE(QFileInfo::exists(file(db::SwapJournalName())));
    EXPECT_FALSE(QFileInfo::exists(db::RestoreStagingFolder(folder())));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".restore-old"))));
}

TEST_F(BackupTest, ARecoveryTouchesOnlyItsOwnStagingFolderAndTheFilesItSwapped)
{
    Ctx().CloseConnections();
    const qsizetype n = db::DataFileNames(folder()).size();
    QTemporaryDir elsewhere;
    QFile(elsewhere.filePath(QStringLiteral("keep.txt"))).open(QIODevice::WriteOnly);
    auto journal = [&](const QByteArray& text) {
        QFile j(file(db::SwapJournalName()));
        ASSERT_TRUE(j.open(QIODevice::WriteOnly | QIODevice::Truncate));
        j.write(text);
    };
    // A journal naming a foreign staging folder and a file the swap never
    // put in place: neither is touched.
    journal("SWAP\nstaging=" + QFile::encodeName(elsewhere.path()) + "\nfile=0KVSYSDB.MDB\n");
    backup::RecoverInterruptedRestore(folder());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("KVSYSDB.MDB"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
    EXPECT_FALSE(QFileInfo::exists(file(db::SwapJournalName())));
    // A journal with a name that leads out of the folder, as a line break
    // in an unescaped name could write: nothing is done, and it is said.
    for (const QByteArray& bad : {QByteArray("file=0../") + QFile::encodeName(QFileInfo(elsewhere.path()).fileName()) + "/keep.txt.sdb",
                                  QByteArray("staging=x\nstaging2=y"), QByteArray("rm -rf")}) {
        SCOPED_TRACE(bad.toStdString());
        journal("SWAP\n" + bad + "\n");
        boxes.Clear();
        backup::RecoverInterruptedRestore(folder());
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("A restore of data was stopped half way and cannot be undone: ")));
        EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("is not a journal of this program")));
        EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
        EXPECT_EQ(db::DataFileNames(folder()).size(), n);
    }
}

TEST_F(BackupTest, CraftedNamesInABackupFolderRestoreNothing)
{
    // A year listed under a name that leads out of the folder.
    QTemporaryDir outside;
    const QString crafted = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/year1.sdb");
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (9, 1, '2001-04-01', '2002-03-31', ?)"),
                           {crafted});
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    Ctx().cnSysDb->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 9"));
    backup::Report r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Refused);
    EXPECT_EQ(r.text, QStringLiteral("The file name \"") + crafted +
                          QStringLiteral("\" listed in KVSYSDB.MDB of the chosen folder is refused: a file name may not name a folder.\r"
                                         "Nothing has been restored; the data is as it was."));
    // A file whose name holds a line break.
    Ctx().cnSysDb->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 9"));
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    QFile(storeFolder() + QStringLiteral("/x\nfile=0KVSYSDB_MDB.sdb")).open(QIODevice::WriteOnly);
    r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Refused) << r.text.toStdString();
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("The file name \"x\\x0afile=0KVSYSDB_MDB.sdb\" in the chosen folder is refused: it holds a "
                                                 "control character or a line break.")))
        << r.text.toStdString();
    // A year listed under the name of the users' file, which the restore
    // would put in place of the users' file.
    QFile::remove(storeFolder() + QStringLiteral("/x\nfile=0KVSYSDB_MDB.sdb"));
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (9, 1, '2001-04-01', '2002-03-31', 's1.SDB')"));
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    Ctx().cnSysDb->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 9"));
    r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.text, QStringLiteral("The file name \"s1.SDB\" listed in KVSYSDB.MDB of the chosen folder is refused: it is the name of one of "
                                     "the program's own files, not of a year's file.\rNothing has been restored; the data is as it was."));
    EXPECT_TRUE(autoBackups().isEmpty());
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(db::SwapJournalName())));
}

TEST_F(BackupTest, BackupsAndRestoresMakeFilesTheirOwnerAloneReadsWhateverTheUmask)
{
    const mode_t old = ::umask(022);
    backUpMarked(2);
    const QStringList names = db::DataFileNames(storeFolder());
    ASSERT_FALSE(names.isEmpty());
    for (const QString& n : names + QStringList{backup::BackupListName()})
        EXPECT_EQ(modeOf(storeFolder() + QLatin1Char('/') + n), 0600) << n.toStdString();
    ASSERT_TRUE(backup::RestoreData(storeFolder()).done());
    for (const QString& n : db::DataFileNames(folder())) EXPECT_EQ(modeOf(file(n)), 0600) << n.toStdString();
    const QString autoBack = file(autoBackups().value(0));
    EXPECT_EQ(modeOf(autoBack), 0700);
    for (const QString& n : QDir(autoBack).entryList(QDir::Files)) EXPECT_EQ(modeOf(autoBack + QLatin1Char('/') + n), 0600) << n.toStdString();
    ::umask(old);
}

// A backup's files are out of WAL mode: byte 18 of the header is 1.
TEST_F(BackupTest, ABackupIsWrittenOutOfWalMode)
{
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    for (const QString& n : db::DataFileNames(storeFolder())) {
        QFile f(storeFolder() + QLatin1Char('/') + n);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(20).at(18), 1) << n.toStdString();
    }
}

// The folder seen through a read-only mount (as root, whom rights do not
// stop), else through rights taken away.
class ReadOnlyView {
public:
    explicit ReadOnlyView(const QString& folder) : folder_(folder)
    {
        if (::geteuid() == 0) {
            view_ = folder + QStringLiteral("-ro");
            QDir().mkpath(view_);
            const QByteArray src = QFile::encodeName(folder), dst = QFile::encodeName(view_);
            mounted_ = ::mount(src.constData(), dst.constData(), nullptr, MS_BIND, nullptr) == 0;
            if (mounted_ && ::mount(nullptr, dst.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                ::umount2(dst.constData(), MNT_DETACH);
                mounted_ = false;
            }
            ok_ = mounted_;
        } else {
            view_ = folder;
            for (const QString& n : QDir(folder).entryList(QDir::Files)) ::chmod(QFile::encodeName(folder + QLatin1Char('/') + n).constData(), 0444);
            ok_ = ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
        }
    }
    ~ReadOnlyView()
    {
        if (mounted_) ::umount2(QFile::encodeName(view_).constData(), MNT_DETACH);
        if (view_ != folder_) QDir().rmdir(view_);
        else ::chmod(QFile::encodeName(folder_).constData(), 0700);
    }
    bool ok() const { return ok_; }
    QString path() const { return view_; }
private:
    QString folder_, view_;
    bool mounted_ = false, ok_ = false;
};

TEST_F(BackupTest, ABackupOnAMediumThatCannotBeWrittenRestoresAndOneThatCannotBeReadSaysWhy)
{
    backUpMarked(2);
    const qsizetype n = db::DataFileNames(folder()).size();
    {
        ReadOnlyView ro(storeFolder());
        if (!ro.ok()) GTEST_SKIP() << "no read-only view of a folder can be made here";
        const backup::Report r = backup::RestoreData(ro.path());
        ASSERT_TRUE(r.done()) << r.text.toStdString();
        EXPECT_EQ(marks(folder()), all(2, n));
    }
    // Files of an earlier version, copied in WAL mode without a list: read as they stand.
    QTemporaryDir earlier;
    mark(folder(), 3);
    Ctx().CloseConnections();
    for (const QString& f : db::DataFileNames(folder())) ASSERT_TRUE(QFile::copy(file(f), earlier.filePath(f)));
    OpenSharedStartupConnections();
    {
        ReadOnlyView ro(earlier.path());
        ASSERT_TRUE(ro.ok());
        boxes.Answer(vb::Yes);
        const backup::Report r = backup::RestoreData(ro.path());
        ASSERT_TRUE(r.done()) << r.text.toStdString();
        EXPECT_EQ(marks(folder()), all(3, n));
    }
    // A file copied while it was in use, its -wal beside it.
    QFile(earlier.filePath(QStringLiteral("M1.sdb-wal"))).open(QIODevice::WriteOnly);
    {
        ReadOnlyView ro(earlier.path());
        ASSERT_TRUE(ro.ok());
        boxes.Answer(vb::Yes);
        const backup::Report r = backup::RestoreData(ro.path());
        EXPECT_EQ(r.status, backup::Restored::Failed);
        EXPECT_TRUE(r.text.contains(QStringLiteral("M1.sdb: The file "))) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QStringLiteral("its -wal or -shm file lies beside it"))) << r.text.toStdString();
    }
}

TEST_F(BackupTest, ABackupWhoseNamesDifferInLetterCaseIsRestoredUnderOurNames)
{
    backUpMarked(2);
    const QStringList ours = db::DataFileNames(folder());
    // Copied by a system that changed the letter case, without the list.
    ASSERT_TRUE(QFile::remove(storeFolder() + QLatin1Char('/') + backup::BackupListName()));
    for (const char* n : {"KVSYSDB.MDB", "M1.sdb", "T1_1.sdb", "Settings.mdb"}) {
        const QString name = QString::fromLatin1(n);
        ASSERT_TRUE(QFile::rename(storeFolder() + QLatin1Char('/') + name,
                                  storeFolder() + QLatin1Char('/') + (name.startsWith(QLatin1Char('S')) ? name.toUpper() : name.toLower())));
    }
    boxes.Answer(vb::Yes);
    const backup::Report r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Completed restoring of data"));
    EXPECT_EQ(db::DataFileNames(folder()), ours);
    EXPECT_EQ(marks(folder()), all(2, ours.size()));
    // The same file twice in different letter case is refused.
    ASSERT_TRUE(QFile::copy(storeFolder() + QStringLiteral("/kvsysdb.mdb"), storeFolder() + QStringLiteral("/KVSYSDB.MDB")));
    boxes.Answer(vb::Yes);
    const backup::Report twice = backup::RestoreData(storeFolder());
    EXPECT_EQ(twice.status, backup::Restored::Refused);
    EXPECT_TRUE(twice.text.contains(QStringLiteral("holds the same file twice, in different letter case: ")) &&
                twice.text.contains(QStringLiteral("KVSYSDB.MDB")) && twice.text.contains(QStringLiteral("kvsysdb.mdb")))
        << twice.text.toStdString();
    EXPECT_EQ(db::DataFileNames(folder()), ours);
}

// Links planted under the names of the work folders, in the backup folder
// and in the program folder, lead to somebody's folder: a backup and a
// restore remove them as links and leave that folder as it was.
TEST_F(BackupTest, LinksNamedLikeTheWorkFoldersAreRemovedAsLinks)
{
    QTemporaryDir victim;
    for (const char* n : {"notes.sdb", "keep.txt"}) {
        QFile f(victim.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const QStringList before = QDir(victim.path()).entryList(QDir::Files);
    for (const char* n : {".backup-new", ".backup-old"})
        ASSERT_TRUE(QFile::link(victim.path(), storeFolder() + QLatin1Char('/') + QLatin1String(n)));
    const backup::Report b = backup::BackupData(storeFolder());
    ASSERT_TRUE(b.done()) << b.text.toStdString();
    EXPECT_EQ(QDir(victim.path()).entryList(QDir::Files), before);
    for (const char* n : {".backup-new", ".backup-old"})
        EXPECT_FALSE(files::Exists(storeFolder() + QLatin1Char('/') + QLatin1String(n))) << n;
    for (const char* n : {".restore-new", ".restore-old"}) ASSERT_TRUE(QFile::link(victim.path(), file(QString::fromLatin1(n))));
    const backup::Report r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(QDir(victim.path()).entryList(QDir::Files), before);
    for (const char* n : {".restore-new", ".restore-old"}) EXPECT_FALSE(files::Exists(file(QString::fromLatin1(n)))) << n;
}

// What a restore reads from the backup folder is a regular file: a list
// that is a named pipe or a link to a device, or a listed file that is a
// link, is refused at once with a message, and nothing is restored.
TEST_F(BackupTest, APipeADeviceOrALinkInTheBackupFolderIsRefusedAtOnce)
{
    backUpMarked(2);
    const QString list = storeFolder() + QLatin1Char('/') + backup::BackupListName();
    const QString m1 = storeFolder() + QStringLiteral("/M1.sdb");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(m1, elsewhere.filePath(QStringLiteral("M1.sdb"))));
    ASSERT_TRUE(QFile::copy(list, elsewhere.filePath(backup::BackupListName())));
    const struct {
        const char* what;
        std::function<void()> plant;
        QString says;
    } cases[] = {
        {"list a pipe", [&] { QFile::remove(list); }, QStringLiteral("BackUp.lst cannot be read: it is a named pipe, not a file.")},
        {"list a link to /dev/zero", [&] { QFile::remove(list); QFile::link(QStringLiteral("/dev/zero"), list); },
         QStringLiteral("BackUp.lst cannot be read: it is a link to another file.")},
        {"a file a link", [&] { QFile::remove(m1); QFile::link(elsewhere.filePath(QStringLiteral("M1.sdb")), m1); },
         QStringLiteral("M1.sdb: it is a link to another file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : {list, m1}) {
            QFile::remove(f);
            ASSERT_TRUE(QFile::copy(elsewhere.filePath(QFileInfo(f).fileName()), f));
        }
        c.plant();
        std::optional<Fifo> pipe;
        if (!files::Exists(list)) pipe.emplace(list);
        QElapsedTimer timer;
        timer.start();
        const backup::Report r = backup::RestoreData(storeFolder());
        EXPECT_LT(timer.elapsed(), 4000);
        EXPECT_EQ(r.status, backup::Restored::Refused);
        EXPECT_TRUE(r.text.contains(c.says)) << r.text.toStdString();
        EXPECT_TRUE(r.text.endsWith(QStringLiteral("Nothing has been restored; the data is as it was."))) << r.text.toStdString();
        pipe.reset();
        QFile::remove(list);
    }
    EXPECT_TRUE(autoBackups().isEmpty());
    EXPECT_EQ(marks(folder()), all(1, db::DataFileNames(folder()).size()));
}

TEST_F(BackupTest, ARestoreThatRestoresNothingSaysSo)
{
    backUpMarked(2);
    QFile list(storeFolder() + QLatin1Char('/') + backup::BackupListName());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("Orveld-ERP back up 1\n");
    list.close();
    const backup::Report r = backup::RestoreData(storeFolder());
    EXPECT_EQ(r.status, backup::Restored::Refused);
    EXPECT_EQ(r.text, QStringLiteral("The list BackUp.lst of the folder ") + QDir::toNativeSeparators(storeFolder()) +
                          QStringLiteral(" names no file: there is nothing to restore.\rNothing has been restored; the data is as it was."));
    EXPECT_TRUE(autoBackups().isEmpty());
    EXPECT_EQ(marks(folder()), all(1, db::DataFileNames(folder()).size()));
}

// A backup killed while it puts its files in place leaves the earlier one
// in .backup-old: a restore puts it back and restores it (and says so);
// a later backup that fails keeps it whole, one that succeeds replaces it.
TEST_F(BackupTest, ABackupKilledWhilePuttingItsFilesInPlaceNeverCostsTheEarlierOne)
{
    backUpMarked(2);
    const QStringList names = db::DataFileNames(folder());
    const qsizetype n = names.size();
    qint64 largest = 0;
    for (const QString& f : names) largest = std::max(largest, QFileInfo(file(f)).size());
    auto killedBackup = [&](int id) {
        mark(folder(), id);
        Ctx().CloseConnections();
        QString out;
        EXPECT_EQ(runChild(QStringLiteral("BackupChild.BackUpKilledWhilePlacing"),
                           {QStringLiteral("ORVELD_CHILD_PROGRAM=") + folder(), QStringLiteral("ORVELD_CHILD_TARGET=") + storeFolder()}, &out),
                  -SIGKILL)
            << out.toStdString();
        // Killed midway: the earlier backup waits aside, the folder holds neither set whole.
        EXPECT_TRUE(files::IsOwnFolder(storeFolder() + QStringLiteral("/.backup-old")));
        EXPECT_FALSE(files::Exists(storeFolder() + QLatin1Char('/') + backup::BackupListName()));
    };
    killedBackup(3);
    OpenSharedStartupConnections();
    backup::Report r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Completed restoring of data\rA back up into the folder ") + QDir::toNativeSeparators(storeFolder()) +
                          QStringLiteral(" had stopped half way: the back up made before it was put back in place, and that is what has been "
                                         "restored."));
    EXPECT_EQ(marks(folder()), all(2, n));
    EXPECT_FALSE(files::Exists(storeFolder() + QStringLiteral("/.backup-old")));
    EXPECT_FALSE(files::Exists(storeFolder() + QStringLiteral("/.backup-new")));

    // Killed again, then a backup that fails on a full medium: the earlier
    // backup is put back first and stays whole.
    killedBackup(3);
    QString out;
    ASSERT_EQ(runChild(QStringLiteral("BackupChild.BackUpUnderAFileSizeLimit"),
                       {QStringLiteral("ORVELD_CHILD_PROGRAM=") + folder(), QStringLiteral("ORVELD_CHILD_TARGET=") + storeFolder(),
                        QStringLiteral("ORVELD_CHILD_FSIZE=%1").arg(largest / 2)},
                       &out),
              0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("The back up that was in the folder before is as it was."))) << out.toStdString();
    EXPECT_EQ(marks(storeFolder()), all(2, n));
    // A second backup that succeeds replaces it.
    OpenSharedStartupConnections();
    mark(folder(), 4);
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    mark(folder(), 1);
    r = backup::RestoreData(storeFolder());
    ASSERT_TRUE(r.done()) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Completed restoring of data"));
    EXPECT_EQ(marks(folder()), all(4, n));
}

} // namespace
