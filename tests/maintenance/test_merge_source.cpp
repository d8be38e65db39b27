// The files of a merge's source folder are read only when they are regular
// files, and its years only under a year's file name.
#include "maintenance/merge/MergeSource.h"
#include "platform/files/SafeFiles.h"
#include "support/Fifo.h"
#include "support/Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

class MergeSourceFiles : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        ASSERT_TRUE(src.isValid());
        ASSERT_TRUE(MakeOtherInstallation(src.path(), QStringLiteral("Ram's Traders")));
    }
    QString srcPath(const QString& name) const { return src.path() + QLatin1Char('/') + name; }
    QTemporaryDir src;
};

// A -wal or -journal that is a named pipe held the merge for good; one that
// leads to a device would never end: each is refused at once, saying why.
TEST_F(MergeSourceFiles, AJournalBesideASourceFileThatIsAPipeOrALinkIsRefusedAtOnce)
{
    const QString year = YearFileName(1, 1);
    const struct {
        QString beside;
        bool pipe;       // else a link to /dev/zero
        QString says;
    } cases[] = {
        {QStringLiteral("KVSYSDB.MDB-wal"), true, QStringLiteral("it is a named pipe, not a file.")},
        {QStringLiteral("M1.sdb-journal"), true, QStringLiteral("it is a named pipe, not a file.")},
        {year + QStringLiteral("-wal"), false, QStringLiteral("it is a link to another file.")},
        {year + QStringLiteral("-journal"), true, QStringLiteral("it is a named pipe, not a file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beside.toStdString());
        const QString path = srcPath(c.beside);
        std::optional<Fifo> pipe;
        if (c.pipe) {
            pipe.emplace(path);
            ASSERT_TRUE(pipe->ok());
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        QElapsedTimer timer;
        timer.start();
        QString message;
        try {
            merge::Source s(src.path(), 1, 1);
            const auto y = s.Year();
            ASSERT_TRUE(y.has_value());
            s.OpenYear(*y);
        } catch (const db::Error& e) {
            message = e.message();
        }
        EXPECT_LT(timer.elapsed(), 4000);
        EXPECT_EQ(message, QStringLiteral("Could not open ") + path + QStringLiteral(": ") + c.says);
        pipe.reset();
        QFile::remove(path);
    }
    // With nothing beside its files the source opens.
    merge::Source s(src.path(), 1, 1);
    EXPECT_TRUE(s.OpenYear(*s.Year()));
}

// A -wal or -journal from outside is copied whole into the temporary
// folder: one larger than the room there (a sparse file reports its size
// cheaply) is refused before anything is copied, the message naming it.
TEST_F(MergeSourceFiles, AJournalLargerThanTheRoomOfItsCopyIsRefusedNamingIt)
{
    const QStorageInfo temp(QDir::tempPath());
    ASSERT_TRUE(temp.isValid());
    const qint64 large = temp.bytesAvailable() + (qint64(1) << 30);
    for (const QString& beside : {QStringLiteral("M1.sdb-wal"), YearFileName(1, 1) + QStringLiteral("-journal")}) {
        SCOPED_TRACE(beside.toStdString());
        const QString path = srcPath(beside);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(large));
        }
        // Should the bound be missing, the copy meets a file size limit, not a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        const rlimit low{rlim_t(64) << 20, was.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
        QString message;
        try {
            merge::Source s(src.path(), 1, 1);
            s.OpenYear(*s.Year());
        } catch (const db::Error& e) {
            message = e.message();
        }
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_TRUE(message.startsWith(path + QStringLiteral(" is too large to be read (%1 bytes): ").arg(large))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("more room than the temporary folder ") + QDir::tempPath())) << message.toStdString();
        QFile::remove(path);
    }
    // A journal that fits is read.
    merge::Source s(src.path(), 1, 1);
    EXPECT_TRUE(s.OpenYear(*s.Year()));
}

TEST_F(MergeSourceFiles, AYearListedUnderTheNameOfOneOfTheProgramsOwnFilesIsNotOpened)
{
    merge::Source s(src.path(), 1, 1);
    try {
        s.OpenYear({1, Ctx().OldFrDt, Ctx().OldToDt, QStringLiteral("S1.sdb")});
        ADD_FAILURE() << "opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The file name \"S1.sdb\" listed in KVSYSDB.MDB of ") + src.path() +
                                   QStringLiteral(" is refused: it is the name of one of the program's own files, not of a year's file."));
    }
}

} // namespace
