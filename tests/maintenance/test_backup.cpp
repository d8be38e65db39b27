// Backup and restore of the data files.
#include "maintenance/DataBackup.h"

#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>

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
    static QList<int> marks(const QString& in)
    {
        QList<int> out;
        for (const QString& n : db::DataFileNames(in)) {
            db::Connection cn(in + QLatin1Char('/') + n);
            out << cn.Query(QStringLiteral("PRAGMA application_id")).Field(0).toInt();
        }
        return out;
    }
    static QList<int> all(int id, qsizetype n) { return QList<int>(n, id); }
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
    // An open write of another connection is not in the copy.
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 41, 1)"));
    // Commits of another writer all along.
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    const QString path = Ctx().strMstDb;
    std::thread writer([&] {
        db::Connection cn(path);
        while (!stop) {
            db::Transaction tx(cn);
            for (int i = 0; i < 200; ++i)
                cn.Execute(QStringLiteral("INSERT INTO ActDet (ActId, MName) VALUES (?, 'x')"), {1000 + committed * 200 + i});
            tx.Commit();
            ++committed;
        }
    });
    while (committed < 3) std::this_thread::yield();
    EXPECT_TRUE(backup::BackupData(storeFolder()).done());
    stop = true;
    writer.join();
    other->RollbackTrans();
    EXPECT_EQ(db::IntegrityCheck(storeFolder() + QStringLiteral("/M1.sdb")), QStringLiteral("ok"));
    db::Connection copy(storeFolder() + QStringLiteral("/M1.sdb"));
    const int rows = copy.Query(QStringLiteral("SELECT COUNT(*) FROM ActDet")).Field(0).toInt();
    EXPECT_EQ(rows % 200, 0);   // whole transactions only
    EXPECT_GE(rows, 600);
    db::Connection year(storeFolder() + QLatin1Char('/') + QFileInfo(Ctx().strTrnDb).fileName());
    EXPECT_EQ(year.Query(QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE ActId = 41")).Field(0).toInt(), 0);
}

TEST_F(BackupTest, ARestoreReplacesEveryFileAndItsAutomaticBackupUndoesIt)
{
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    mark(storeFolder(), 2);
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
    ASSERT_TRUE(backup::RestoreData(autoBack).done());
    EXPECT_EQ(marks(folder()), all(1, n));
    EXPECT_EQ(autoBackups().size(), 2);
}

TEST_F(BackupTest, ARestoreWithOneDamagedFileReplacesNothing)
{
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    mark(storeFolder(), 2);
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
    ASSERT_TRUE(backup::BackupData(storeFolder()).done());
    mark(storeFolder(), 2);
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

} // namespace
