// A process saving, editing and deleting vouchers is killed at random
// moments while a second writer process works on the same year file; the
// year file must come back whole every time, each voucher's bill-wise rows
// matching its lines.
//
// Every writer is a second instance of its own: this test program started
// again (fork and exec at once, nothing carried over) with the filter
// CrashChild.Run and its role in the environment. It opens the company in
// the folder it is given and works until it is killed, so the file locks
// between the instances are the real ones.
#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"
#include "vouchers/VoucherFixture.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest-spi.h>
#include <stdexcept>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <functional>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vchr;

namespace {

// Starts this test program again as a second instance running `role` in
// the working context's program folder, with the seed and arg; it writes a byte to
// the pipe whose read end *readEnd gets after each piece of work. Nothing
// runs between fork and exec but the pipe's and the output's set-up.
pid_t StartChild(const char* role, unsigned seed, int* readEnd, const QString& arg = {})
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = testsupport::StartTestChild("CrashChild.Run", "ORVELD_CRASH_",
                                                  {std::string("ORVELD_CRASH_ROLE=") + role,
                                                   "ORVELD_CRASH_FOLDER=" + Ctx().ProgramFolder.toStdString(),
                                                   "ORVELD_CRASH_SEED=" + std::to_string(seed),
                                                   "ORVELD_CRASH_FD=" + std::to_string(fds[1]),
                                                   "ORVELD_CRASH_ARG=" + arg.toStdString()},
                                                  {fds[1]});
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    *readEnd = fds[0];
    return pid;
}

// The child's side: the byte after each piece of work.
void Worked(int done)
{
    const char byte = 1;
    if (write(done, &byte, 1) != 1) _exit(3);
}

// How a writer that was sent SIGKILL ended. A kill lands only in a writer
// that has done a piece of work and was still working when the kill came;
// one that ended by itself (an error, a throw, a failed start) is a fault of
// its own, never a landed kill.
enum class KillEnd { Landed, NeverWorked, EndedByItself };
KillEnd HowItEnded(bool worked, int status)
{
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return KillEnd::EndedByItself;
    return worked ? KillEnd::Landed : KillEnd::NeverWorked;
}

QString EndText(int status)
{
    if (WIFEXITED(status)) return QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

// The kills of a run: those that landed, the writers that never did a piece
// of work before the kill, and the writers that ended by themselves.
struct KillTally {
    int landed = 0, neverWorked = 0;
    QStringList endedByItself;
    void count(bool worked, int status, const QString& who)
    {
        switch (HowItEnded(worked, status)) {
        case KillEnd::Landed: ++landed; break;
        case KillEnd::NeverWorked: ++neverWorked; break;
        case KillEnd::EndedByItself: endedByItself << who + QStringLiteral(" (") + EndText(status) + QLatin1Char(')'); break;
        }
    }
};

// Every writer of a run was ended by its kill: a writer that ends by itself
// makes the run fail.
void ExpectEveryWriterKilled(const KillTally& t)
{
    EXPECT_TRUE(t.endedByItself.isEmpty()) << "writers ended by themselves, not by the kill: "
                                           << t.endedByItself.join(QStringLiteral(", ")).toStdString();
}

class CrashTest : public VoucherTest {
public:
    // A writer: its own connections, endless saves, edits and deletes of
    // journals with parties on the header and the lines (one party on two
    // lines, parties moving between header and lines), bill-wise answered
    // without a window. Writes a byte to `done` after each operation. Never
    // returns.
    [[noreturn]] static void writerLoop(unsigned seed, int done)
    {
        std::mt19937 rnd(seed);
        // Set by the test that shows a writer ending by itself failing the run.
        const bool failsAfterOne = qEnvironmentVariableIsSet("ORVELD_WRITER_FAILS");
        try {
            Connections c = OpenVoucherConnections();
            Protocol p;
            p.docId = kJournal;
            p.headerBillWise = true;
            const long accounts[] = {kRavi, kMohan, kRent, kCash, kBank, kSalary};
            for (;;) {
                const int op = static_cast<int>(rnd() % 10);
                long existing = 0;
                {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT File1Id FROM File1 ORDER BY random() LIMIT 1"));
                    if (!rs.eof()) existing = static_cast<long>(rs.Field(0).toLongLong());
                }
                Voucher v;
                v.docId = kJournal;
                v.docPref = QStringLiteral("C/");
                v.docNo = NextNumber(*c.trn, kJournal, v.docPref);
                v.date = Ctx().OldFrDt.addDays(static_cast<int>(rnd() % 300));
                v.actId = accounts[rnd() % 3];
                v.grpId = v.actId == kRavi ? 4 : v.actId == kMohan ? 5 : 21;
                v.actEffect = rnd() % 2 ? QStringLiteral("1") : QStringLiteral("2");
                const int lines = 1 + static_cast<int>(rnd() % 3);
                for (int i = 0; i < lines; ++i) {
                    long act = accounts[rnd() % 6];
                    if (act == v.actId) act = kCash;
                    const double amt = Round2(1 + (rnd() % 100000) / 100.0);
                    v.lines.push_back({act, 0, amt});
                    v.amount = Round2(v.amount + amt);
                }
                if (op < 5 || existing == 0) {
                    SaveVoucher(c, p, v, {}, {}, AcceptProposal);
                } else {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT DocPref, DocNo, ActId, ActEffect, DocAmt FROM File1 "
                                                                   "WHERE File1Id = ?"),
                                                    {existing});
                    if (rs.eof()) continue;
                    const AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString(),
                                      rs["DocAmt"].toDouble()};
                    v.file1Id = existing;
                    v.docPref = rs["DocPref"].toString();
                    v.docNo = static_cast<long long>(rs["DocNo"].toDouble());
                    rs.Close();
                    if (op < 8) SaveVoucher(c, p, v, read, {}, AcceptProposal);
                    else DeleteVoucher(c, p, existing, read, {});
                }
                Worked(done);
                if (failsAfterOne) throw std::runtime_error("the writer's own fault");
            }
        } catch (...) {
        }
        _exit(3);
    }

protected:

    // Starts a child running loop(seed) and kills it after a random wait,
    // kills times over; after each kill the year file is reopened and
    // checked. Returns what the count query gives after the last kill.
    // While nothing has been written the waits grow.
    // Starts two child instances running `role` side by side and kills
    // both once the first has done a piece of work and a random wait has
    // passed, kills times over; after each kill the year file is checked.
    // Returns what the count query gives at the end and the kills that
    // landed in a working child in *landed.
    int killRepeatedly(int kills, unsigned seed, int minUs, int spanUs, const char* role,
                       const std::function<void(db::Connection&, int)>& check, const char* countSql, int* landed)
    {
        cn = {};   // the parent holds no connection of its own while the children write
        std::mt19937 rnd(seed);
        auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        KillTally tally;
        int bothWorked = 0;
        for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
            int end = -1, otherEnd = -1;
            const pid_t pid = StartChild(role, static_cast<unsigned>(rnd()), &end);
            const pid_t other = StartChild(role, static_cast<unsigned>(rnd()), &otherEnd);
            EXPECT_GT(pid, 0);
            EXPECT_GT(other, 0);
            if (pid <= 0 || other <= 0) break;
            const bool worked = workedOnce(end);
            QThread::usleep(static_cast<unsigned long>(minUs) + rnd() % static_cast<unsigned>(spanUs));
            tally.count(worked, stop(pid, end), QStringLiteral("writer at kill %1").arg(kill));
            const bool otherWorked = workedOnce(otherEnd, 0);
            bothWorked += worked && otherWorked;
            KillTally others;
            others.count(true, stop(other, otherEnd), QStringLiteral("second writer at kill %1").arg(kill));
            tally.endedByItself << others.endedByItself;
            if (!worked) continue;   // a start too slow on a busy machine: no kill in the middle of work
            check(*trn, kill);
        }
        ExpectEveryWriterKilled(tally);
        EXPECT_GT(bothWorked, 0) << "the two instances never worked side by side";
        *landed = tally.landed;
        return trn->Query(QString::fromLatin1(countSql)).Field(0).toInt();
    }

    static pid_t startWriter(unsigned seed, int* readEnd) { return StartChild("voucher", seed, readEnd); }

    // Waits until the writer has finished an operation (at most `ms`
    // milliseconds); empties its pipe.
    static bool workedOnce(int readEnd, int ms = 10000)
    {
        pollfd p{readEnd, POLLIN, 0};
        char buf[4096];
        return poll(&p, 1, ms) == 1 && read(readEnd, buf, sizeof buf) > 0;
    }

    // Kills the writer and returns how it ended (waitpid's status).
    static int stop(pid_t pid, int readEnd)
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(readEnd);
        return status;
    }

    // Kills writers of journals, kills times over, with a second writer at
    // work on the same year file the whole time; the year file is checked
    // after each kill. A kill comes minUs and up to 30 ms after the writer
    // has done its first piece of work.
    static KillTally voucherKills(int kills, unsigned seed, unsigned long minUs, bool* otherWorked)
    {
        std::mt19937 rnd(seed);
        KillTally tally;
        int otherEnd = -1;
        const pid_t other = startWriter(static_cast<unsigned>(rnd()), &otherEnd);
        EXPECT_GT(other, 0);
        if (other <= 0) return tally;
        auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        auto mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        bool worked = false;
        for (int kill = 0; kill < kills && !::testing::Test::HasFailure(); ++kill) {
            int end = -1;
            const pid_t pid = startWriter(static_cast<unsigned>(rnd()), &end);
            EXPECT_GT(pid, 0);
            if (pid <= 0) break;
            const bool killedWorked = workedOnce(end);
            QThread::usleep(minUs + rnd() % 30000);
            tally.count(killedWorked, stop(pid, end), QStringLiteral("writer at kill %1").arg(kill));
            worked = workedOnce(otherEnd, 0) || worked;
            if (killedWorked) expectWhole(*trn, *mst, kill);
        }
        worked = workedOnce(otherEnd) || worked;
        KillTally second;
        second.count(true, stop(other, otherEnd), QStringLiteral("second writer"));
        tally.endedByItself << second.endedByItself;
        *otherWorked = worked;
        return tally;
    }

    // The year file as one state shows it, the other writer still at work.
    // `billWise` limits the vouchers whose bill-wise rows are compared (a
    // condition on File1; all when empty).
    static void expectWhole(db::Connection& trn, db::Connection& mst, int kill, const QString& billWise = QString())
    {
        {
            db::Recordset rs = trn.Query(QStringLiteral("PRAGMA integrity_check"));
            ASSERT_EQ(rs.Field(0).toString(), QStringLiteral("ok")) << "kill " << kill;
        }
        const db::ReadSnapshot snapshot(trn);
        auto num = [&](const char* sql) {
            db::Recordset rs = trn.Query(QString::fromLatin1(sql));
            return rs.eof() ? 0.0 : rs.Field(0).toDouble();
        };
        EXPECT_EQ(num("SELECT COUNT(*) FROM File1 f WHERE NOT EXISTS (SELECT 1 FROM File2 WHERE File1Id = f.File1Id)"), 0)
            << "header without lines, kill " << kill;
        EXPECT_EQ(num("SELECT COUNT(*) FROM File2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)"), 0)
            << "lines without header, kill " << kill;
        EXPECT_EQ(num("SELECT COUNT(*) FROM File1 f WHERE abs(f.DocAmt - (SELECT SUM(Amt) FROM File2 WHERE File1Id = f.File1Id)) "
                      "> 0.001"),
                  0)
            << "amounts unequal, kill " << kill;
        EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)"), 0)
            << "settlement of a missing voucher, kill " << kill;
        EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE DocId = 69 AND File1Id NOT IN (SELECT File1Id FROM File1)"), 0)
            << "open part of a missing voucher, kill " << kill;
        EXPECT_EQ(BillWiseMismatches(trn, mst, billWise), QStringList{}) << "kill " << kill;
        double sum = 0;
        for (const auto& [act, bal] : GetAllActBal(trn, QStringLiteral("CL"), Ctx().OldToDt, Ctx().NewId, Ctx().OldId)) sum += bal;
        EXPECT_EQ(Round2(sum), 0) << "sides differ, kill " << kill;
    }
};

TEST_F(CrashTest, KilledAtRandomMomentsWithAnotherWriterLeavesNoPartialVoucher)
{
    cn = {};   // the parent holds no connection while the writers write
    bool otherWorked = false;
    const KillTally t = voucherKills(60, 20240401, 0, &otherWorked);
    ExpectEveryWriterKilled(t);
    EXPECT_TRUE(otherWorked) << "the second writer did nothing";
    // A kill lands when the writer has done a piece of work first and was
    // still at work. A writer is a fresh instance that starts the program
    // and opens the company before its first save, with ten seconds for
    // that; only a machine badly overloaded makes one miss them, and such a
    // kill is passed over, so a few of the sixty may not land.
    EXPECT_GE(t.landed, 55) << t.neverWorked << " writers did no work before their kill";
    auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    db::Recordset rs = trn->Query(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM AgA2) FROM File1"));
    EXPECT_GT(rs.Field(0).toInt(), 0);
    EXPECT_GT(rs.Field(1).toInt(), 0) << "no settlement was ever made";
}

// A writer that ends by itself after its first piece of work (its own
// fault, here thrown on purpose) is no landed kill: the check of the test
// above fails on it.
TEST_F(CrashTest, AWriterThatEndsByItselfFailsTheRun)
{
    cn = {};
    qputenv("ORVELD_WRITER_FAILS", "1");
    bool otherWorked = false;
    // The kills come 20 ms or more after the first piece of work: long after
    // the writer has ended.
    static KillTally ended;
    ended = voucherKills(3, 11, 20000, &otherWorked);
    qunsetenv("ORVELD_WRITER_FAILS");
    EXPECT_EQ(ended.landed, 0);
    EXPECT_NONFATAL_FAILURE(ExpectEveryWriterKilled(ended), "writers ended by themselves, not by the kill: writer at kill 0 (exit 3)");
}

} // namespace

// ---------------------------------------------------------------- year-end and data

#include "maintenance/DataBackup.h"
#include "maintenance/DeleteData.h"
#include "maintenance/YearEndFixture.h"
#include "platform/db/DataFiles.h"
#include "shell/CompanyOpen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// A child instance that runs the work of `role` once (arg in its
// environment) and ends; it writes its byte when it starts the work, and
// nothing is timed or killed before that byte.
pid_t startWork(const char* role, const QString& arg, int* readEnd) { return StartChild(role, 0, readEnd, arg); }

bool started(int readEnd)
{
    pollfd p{readEnd, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, 20000) == 1 && read(readEnd, &byte, 1) == 1;
}

// Runs the work in a child instance that is killed after a pause drawn
// from fromUs to limitUs once it has started; true when the kill came
// before the work ended.
bool killedMidway(std::mt19937& rnd, long limitUs, const char* role, const QString& arg = {}, long fromUs = 0)
{
    int end = -1;
    const pid_t pid = startWork(role, arg, &end);
    if (pid < 0) return false;
    if (started(end)) QThread::usleep(static_cast<unsigned long>(fromUs + rnd() % std::max(1L, limitUs - fromUs)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(end);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Work that ended before the kill ended well.
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the " << role << " instance ended by itself: " << EndText(status).toStdString();
    return killed;
}

// How long the work takes in a child instance once started, in microseconds.
long childTime(const char* role, const QString& arg = {})
{
    int end = -1;
    const pid_t pid = startWork(role, arg, &end);
    started(end);
    QElapsedTimer t;
    t.start();
    int status = 0;
    waitpid(pid, &status, 0);
    close(end);
    return std::max<long>(1000, static_cast<long>(t.nsecsElapsed() / 1000));
}

void closeContextConnections() { Ctx().CloseConnections(); }

QString check(const QString& path) { return db::IntegrityCheck(path); }

class YearEndCrash : public YearEndTest {
protected:
    void SetUp() override
    {
        YearEndTest::SetUp();
        // A year large enough for a kill to land inside the carry.
        db::Transaction tx(*trn);
        for (long a = 100; a < 400; ++a) {
            addAct(a, QStringLiteral("Party %1").arg(a), a % 2 ? 40 : 3);
            opening(a, a % 3 ? 100.0 * a : -50.0 * a);
        }
        std::mt19937 rnd(5);
        for (int v = 0; v < 3000; ++v) voucher(F.addDays(rnd() % 300), 100 + rnd() % 300, rnd() % 2 ? "1" : "2", 1 + rnd() % 5000, Rent);
        for (long p = 10; p < 400; ++p) {
            product(p, "Stock item");
            trade(F.addDays(rnd() % 300), 170, p, 1 + rnd() % 50, 1 + rnd() % 900);
        }
        tx.Commit();
    }
public:
    // The child's books, on connections of its own.
    static yearend::Generated generateInChild()
    {
        const WorkContext& c = Ctx();
        auto s = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        auto m = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        auto t = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        yearend::GenerateRequest r;
        r.period = yearend::NextPeriod(c.OldToDt);
        r.carryBalances = r.carryStock = true;
        return yearend::GenerateYear({*s, *m, *t}, r);
    }
public:
    static void updateInChild()
    {
        const WorkContext& c = Ctx();
        auto s = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        auto m = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        auto t = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        yearend::UpdateNextYear({*s, *m, *t}, true, true);
    }

protected:
    void forgetNextYear()
    {
        sys->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 2"));
        for (const char* ext : {"", ".new", ".old", ".tmp", ".new.tmp"}) db::RemoveDatabaseFile(yearFile(2) + QLatin1String(ext));
    }
};

TEST_F(YearEndCrash, AGenerationKilledAnywhereLeavesTheYearWholeOrNotThere)
{
    const long took = childTime("generate");
    ASSERT_FALSE(sys->Query(QStringLiteral("SELECT OldId FROM OldMst WHERE OldId = 2")).eof()) << "the generation did not end";
    const auto after = openings(*next());
    const auto afterStock = stock(*next());
    ASSERT_EQ(sumOf(after), 0);
    forgetNextYear();
    std::mt19937 rnd(31);
    int midway = 0, generated = 0;
    for (int kill = 0; kill < 30 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        midway += killedMidway(rnd, took * 6 / 5, "generate", {}, kill % 2 ? took / 2 : 0);
        ASSERT_EQ(check(Ctx().strSysDb), QStringLiteral("ok"));
        const bool row = !sys->Query(QStringLiteral("SELECT OldId FROM OldMst WHERE OldId = 2")).eof();
        if (QFileInfo::exists(yearFile(2))) {
            ASSERT_EQ(check(yearFile(2)), QStringLiteral("ok"));
        }
        if (row) {
            ++generated;
            ASSERT_TRUE(QFileInfo::exists(yearFile(2)));
            EXPECT_EQ(openings(*next()), after);
            EXPECT_EQ(stock(*next()), afterStock);
        }
        forgetNextYear();
    }
    EXPECT_GT(midway, 0);
    RecordProperty("midway", midway);
    RecordProperty("generated", generated);
}

TEST_F(YearEndCrash, AnUpdateKilledAnywhereLeavesEachStepBeforeOrAfter)
{
    ASSERT_EQ(generateNext(false, false), yearend::Generated::Done);
    const long took = childTime("update");
    std::mt19937 rnd(37);
    int midway = 0;
    for (int kill = 0; kill < 30 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        // A late entry moves the figures of two accounts and one product.
        voucher(F.addDays(40), 100 + kill, "1", 77 + kill, 101 + kill);
        trade(F.addDays(41), 170, 10 + kill, 3, 55);
        const auto before = openings(*next());
        const auto beforeStock = stock(*next());
        midway += killedMidway(rnd, took * 6 / 5, "update");
        auto cn = next();
        ASSERT_EQ(check(yearFile(2)), QStringLiteral("ok"));
        const auto killed = openings(*cn);
        const auto killedStock = stock(*cn);
        updateInChild();   // what the update makes
        const auto after = openings(*cn);
        const auto afterStock = stock(*cn);
        EXPECT_EQ(sumOf(killed), 0);
        EXPECT_TRUE(killedStock == beforeStock || killedStock == afterStock);
        double value = 0;
        for (const auto& [p, s] : killedStock) value += s.qty * s.rate;
        EXPECT_EQ(killed.count(14) ? killed.at(14) : 0.0, Round2(value));
        for (const auto& [act, amt] : killed)
            if (act != 13 && act != 14) {
                EXPECT_TRUE((before.count(act) && before.at(act) == amt) || after.at(act) == amt) << act;
            }
    }
    EXPECT_GT(midway, 0);
}

class DataCrash : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        ASSERT_TRUE(store.isValid());
    }
    static void markAll(const QString& in, int id)
    {
        for (const QString& n : db::DataFileNames(in)) {
            db::Connection cn(in + QLatin1Char('/') + n);
            cn.Execute(QStringLiteral("PRAGMA application_id = %1").arg(id));
        }
    }
    static QSet<int> marks(const QString& in)
    {
        QSet<int> out;
        for (const QString& n : db::DataFileNames(in)) {
            EXPECT_EQ(check(in + QLatin1Char('/') + n), QStringLiteral("ok")) << n.toStdString();
            db::Connection cn(in + QLatin1Char('/') + n);
            out << cn.Query(QStringLiteral("PRAGMA application_id")).Field(0).toInt();
        }
        return out;
    }
    QTemporaryDir store;
};

TEST_F(DataCrash, ARestoreKilledAnywhereIsUndoneOrDoneWholeAtTheNextStart)
{
    markAll(folder(), 2);
    ASSERT_TRUE(backup::BackupData(store.path()).done());
    markAll(folder(), 1);
    closeContextConnections();
    const long took = childTime("restore", store.path());
    ASSERT_EQ(marks(folder()), QSet<int>{2});
    std::mt19937 rnd(41);
    int midway = 0;
    for (int kill = 0; kill < 24 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        markAll(folder(), 1);
        for (const QString& d : QDir(folder()).entryList({QStringLiteral("AutoBack-*")}, QDir::Dirs)) QDir(folder() + QLatin1Char('/') + d).removeRecursively();
        // Every other kill lands late, where the files are swapped.
        midway += killedMidway(rnd, took * 7 / 5, "restore", store.path(), kill % 2 ? took * 3 / 5 : 0);
        db::RecoverFileSwap(folder());   // the next start
        const QSet<int> m = marks(folder());
        EXPECT_EQ(m.size(), 1) << "a mix of restored and old files";
        EXPECT_FALSE(QFileInfo::exists(folder() + QLatin1Char('/') + db::SwapJournalName()));
    }
    EXPECT_GT(midway, 0);
}

TEST_F(DataCrash, ASwapOfFilesKilledAnywhereIsUndoneOrFinishedAtTheNextStart)
{
    markAll(store.path(), 2);
    markAll(folder(), 1);
    closeContextConnections();
    const QString staging = folder() + QStringLiteral("/.restore-new");
    const QStringList names = db::DataFileNames(folder());
    auto stage = [&] {
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        for (const QString& n : names) db::CopyDatabaseChecked(folder() + QLatin1Char('/') + n, staging + QLatin1Char('/') + n);
        markAll(staging, 2);
    };
    stage();
    const long took = childTime("swap", staging);
    std::mt19937 rnd(47);
    int midway = 0, undone = 0;
    for (int kill = 0; kill < 24 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        markAll(folder(), 1);
        stage();
        midway += killedMidway(rnd, took, "swap", staging);
        QString what;
        db::RecoverFileSwap(folder(), &what);
        undone += what == QLatin1String("undone");
        EXPECT_EQ(marks(folder()).size(), 1) << "a mix of restored and old files";
        EXPECT_EQ(db::DataFileNames(folder()), names);
    }
    EXPECT_GT(undone, 0);
}

TEST_F(DataCrash, ADeletionKilledAnywhereLeavesBothFilesBeforeOrAfter)
{
    auto fill = [&] {
        db::ConnPtr mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        db::ConnPtr trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        db::Transaction tm(*mst), tt(*trn);
        mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId > 30"));
        for (int a = 41; a < 300; ++a)
            mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, ActName, ActGrpId) VALUES (?, 1, 'x', 4)"), {a});
        for (int v = 1; v <= 3000; ++v) {
            trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                        "VALUES ('69', 1, 1, '1', ?, ?, '1', 10)"),
                         {Ctx().OldFrDt, 41 + v % 250});
            trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId, ActEffect, Amt) VALUES (?, 18, '2', 10)"), {trn->LastInsertRowId()});
            trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, ?, 1)"), {41 + v % 250});
        }
        tt.Commit();
        tm.Commit();
    };
    auto counts = [&](int* accounts, int* lines) {
        db::Connection mst(Ctx().strMstDb), trn(Ctx().strTrnDb);
        *accounts = mst.Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId > 30")).Field(0).toInt();
        *lines = trn.Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM File1) + (SELECT COUNT(*) FROM File2) + "
                                          "(SELECT COUNT(*) FROM OpBal)")).Field(0).toInt();
    };
    closeContextConnections();
    fill();
    const long took = childTime("delete");
    std::mt19937 rnd(43);
    int midway = 0;
    for (int kill = 0; kill < 20 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        fill();
        int accounts = 0, lines = 0;
        counts(&accounts, &lines);
        midway += killedMidway(rnd, took * 6 / 5, "delete");
        ASSERT_EQ(check(Ctx().strMstDb), QStringLiteral("ok"));
        ASSERT_EQ(check(Ctx().strTrnDb), QStringLiteral("ok"));
        int a = 0, l = 0;
        counts(&a, &l);
        EXPECT_TRUE(l == lines || l == 0) << l;
        EXPECT_TRUE(a == accounts || a == 0) << a;
        // The year file commits first: masters without their transactions, never the other way.
        EXPECT_FALSE(a == 0 && l != 0);
    }
    EXPECT_GT(midway, 0);
}

} // namespace

#include "maintenance/MergeFixture.h"

namespace {

// A merge from another folder killed at random moments: the masters file
// and the year file each hold all of it or none of it, never the year's
// part without the masters (the masters commit first).
class MergeCrash : public MergeTest {
protected:
    void SetUp() override
    {
        MergeTest::SetUp();
        // A source year large enough for a kill to land inside the run.
        db::ConnPtr t = srcTrn();
        db::Transaction tx(*t);
        for (int v = 0; v < 1500; ++v) {
            t->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, "
                                      "ActEffect, DocAmt) VALUES (?, '69', 'K/', ?, 1, 1, '1', ?, 32, 43, '1', 10)"),
                       {1000 + v, v + 1, day(v % 300)});
            t->Execute(QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, 31, 41, '2', 10)"), {1000 + v});
        }
        tx.Commit();
    }
    // Masters and vouchers of the destination, on connections of the moment.
    static std::pair<int, int> state()
    {
        db::Connection m(Ctx().strMstDb), t(Ctx().strTrnDb);
        return {m.Query(QStringLiteral("SELECT COUNT(*) FROM ActMst")).Field(0).toInt(),
                t.Query(QStringLiteral("SELECT COUNT(*) FROM File1")).Field(0).toInt()};
    }
};

TEST_F(MergeCrash, AMergeKilledAnywhereLeavesEachFileWithAllOrNoneOfIt)
{
    closeContextConnections();   // the parent holds no connection while the child merges
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    const QString files[] = {Ctx().strMstDb, Ctx().strTrnDb};
    auto copy = [&](bool back) {
        for (int i = 0; i < 2; ++i) {
            const QString aside = kept.path() + QStringLiteral("/%1.sdb").arg(i);
            db::CopyDatabaseChecked(back ? aside : files[i], back ? files[i] : aside);
        }
    };
    copy(false);
    const auto before = state();
    const long took = childTime("merge", srcDir.path());
    const auto after = state();
    ASSERT_GT(after.first, before.first);
    ASSERT_GE(after.second, before.second + 1500);
    std::mt19937 rnd(53);
    int midway = 0;
    for (int kill = 0; kill < 20 && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill);
        copy(true);
        midway += killedMidway(rnd, took * 6 / 5, "merge", srcDir.path());
        for (const QString& f : files) ASSERT_EQ(check(f), QStringLiteral("ok"));
        const auto now = state();
        EXPECT_TRUE(now.first == before.first || now.first == after.first) << now.first;
        EXPECT_TRUE(now.second == before.second || now.second == after.second) << now.second;
        EXPECT_FALSE(now.second == after.second && now.first == before.first);
    }
    EXPECT_GT(midway, 0);
}

// A process saving, editing and deleting sales invoices (with their
// settlement and companion documents) and purchase bills of the full layout
// (with their TDS block and journal, some without stock) is killed at
// random moments: no bill is left without its lines, voucher, stock,
// excise, base rows or postings, none of its rows without it, and a
// purchase bill has its TDS journal exactly when its block has TDS.
class BillCrashTest : public CrashTest, public InvoiceData, public SaleData {
protected:
    // A purchase bill of the full layout: each line's education cess 2 % of
    // its duty and a tax type; stock updated three times in four.
    static sales::SaleDoc purchaseBill(std::mt19937& rnd, long party, const std::vector<SaleLineSpec>& lines, const QString& pref,
                                       long long no)
    {
        sales::SaleDoc d = Bill(party, lines, pref, no, static_cast<int>(rnd() % 300));
        d.hdr.ETRate = 2;
        d.hdr.BillNo = QStringLiteral("S-%1").arg(rnd() % 1000);
        d.hdr.UpStk = rnd() % 4 ? QStringLiteral("1") : QStringLiteral("2");
        for (sales::SaleLine& l : d.lines) {
            l.ECessRate = 2;
            l.ECessVal = Round2(l.Duty / 50);
            l.PrdExt5 = QStringLiteral("4");
            d.hdr.ETVal += l.ECessVal;
        }
        return d;
    }
    // TDS on two bills in three: the rate and amount, sometimes a cess.
    static purchase::TDSBlock tdsBlock(std::mt19937& rnd)
    {
        purchase::TDSBlock t;
        if (rnd() % 3 == 0) return t;
        t.f[0] = QStringLiteral("2");
        t.f[1] = QString::number(1 + rnd() % 50000 / 100.0, 'f', 2);
        if (rnd() % 2) {
            t.f[2] = QStringLiteral("2");
            t.f[3] = QString::number(rnd() % 500 / 100.0, 'f', 2);
        }
        return t;
    }

public:
    // A sale made from a purchase bill (its base row under definition 1):
    // the bill's party, some of each of its products, late in the year.
    static bool linkedSale(db::Connection& trn, std::mt19937& rnd, const QString& pref, long long no, sales::SaleDoc* d)
    {
        long base = 0, party = 0;
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkNew1Id, ActId FROM LnkNew1 WHERE AgQDefId = 1 ORDER BY random() LIMIT 1"));
            if (rs.eof()) return false;
            base = static_cast<long>(rs["LnkNew1Id"].toLongLong());
            party = static_cast<long>(rs["ActId"].toLongLong());
        }
        std::vector<SaleLineSpec> lines;
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT DISTINCT PrdId FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY PrdId"), {base});
            while (rs.next()) lines.push_back({static_cast<long>(rs.Field(0).toLongLong()), 1.0 + rnd() % 8, 60});
        }
        if (lines.empty()) return false;
        *d = Bill(party, lines, pref, no, 330);
        d->hdr.SttsId = QStringLiteral("2");
        d->AgQDefId = 1;
        for (sales::SaleLine& l : d->lines) l.LnkNew1Id = base;
        return true;
    }

    // A writer of bills: saves, edits and deletes sales invoices (some made
    // from purchase bills) and purchase bills of the full layout. A bill
    // made from links is never edited (its window refuses). Writes a byte
    // to `done` after each operation. Never returns.
    [[noreturn]] static void billLoop(unsigned seed, int done)
    {
        std::mt19937 rnd(seed);
        try {
            sales::TradeConnections c{db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters),
                                      db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year),
                                      db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet)};
            const long parties[] = {kRavi, kMohan, kCash};
            for (;;) {
                const int op = static_cast<int>(rnd() % 10);
                const bool purchase = rnd() % 2;
                const int docId = purchase ? trade::kPurchaseInvoice : trade::kSalesInvoice;
                long existing = 0;
                QString pref;
                long long no = 0;
                {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT SPId, DocPref, DocNo FROM SP WHERE DocId = ? AND (? OR "
                                                                   "COALESCE(trim(SttsId), '') <> '2') ORDER BY random() LIMIT 1"),
                                                    {docId, op >= 8 ? 1 : 0});
                    if (!rs.eof()) {
                        existing = static_cast<long>(rs["SPId"].toLongLong());
                        pref = rs["DocPref"].toString();
                        no = rs["DocNo"].toLongLong();
                    }
                }
                std::vector<SaleLineSpec> lines;
                const int n = 1 + static_cast<int>(rnd() % 3);
                for (int i = 0; i < n; ++i)
                    lines.push_back({rnd() % 2 ? kSoap : kOil, 1.0 + rnd() % 20, 10.0 + rnd() % 90, rnd() % 2 ? 10.0 : 0.0});
                const long party = parties[rnd() % 3];
                const bool add = op < 5 || existing == 0;
                if (add) {
                    pref = purchase ? QStringLiteral("PC") : QStringLiteral("C");
                    no = trade::NextDocNo(*c.trn, 1, 1, docId, pref);
                }
                if (purchase) {
                    if (op >= 8 && !add) purchase::DeletePurchase(c, existing, purchase::Layout::Full);
                    else {
                        sales::SaleDoc d = purchaseBill(rnd, party, lines, pref, no);
                        d.SPId = add ? 0 : existing;
                        purchase::SavePurchase(c, d, purchase::Layout::Full, tdsBlock(rnd));
                    }
                    Worked(done);
                    continue;
                }
                const QString mode = rnd() % 2 ? QStringLiteral("3") : QString();
                if (op >= 8 && !add) {
                    sales::DeleteSale(c, existing, Rules());
                    Worked(done);
                    continue;
                }
                sales::SaleDoc d = Bill(party, lines, pref, no, static_cast<int>(rnd() % 300));
                if (add && rnd() % 3 == 0) linkedSale(*c.trn, rnd, pref, no, &d);
                d.SPId = add ? 0 : existing;
                sales::SaveSale(c, d, Rules(mode), vchr::AcceptProposal);
                Worked(done);
            }
        } catch (...) {
        }
        _exit(3);
    }

protected:
    void expectWholeBills(db::Connection& trn, int kill)
    {
        auto num = [&](const char* sql) {
            db::Recordset rs = trn.Query(QString::fromLatin1(sql));
            return rs.eof() ? 0.0 : rs.Field(0).toDouble();
        };
        struct Check { const char* what; const char* sql; };
        const Check checks[] = {
            {"bill without lines", "SELECT COUNT(*) FROM SP s WHERE DocId IN (165, 170) AND NOT EXISTS (SELECT 1 FROM SPDet WHERE SPId = s.SPId)"},
            {"bill without its voucher", "SELECT COUNT(*) FROM SP s WHERE DocId IN (165, 170) AND (SELECT COUNT(*) FROM MdlsDefM m, File1 f WHERE "
                                         "m.MdlFrTrnId = s.SPId AND m.EngnId = 1 AND f.File1Id = m.EngnFrTrnId AND f.DocId = s.DocId) <> 1"},
            {"lines without their bill", "SELECT COUNT(*) FROM SPDet WHERE SPId NOT IN (SELECT SPId FROM SP)"},
            {"stock lines without their movement", "SELECT COUNT(*) FROM SF2 WHERE SF1Id NOT IN (SELECT SF1Id FROM SF1)"},
            {"stock movement without its document", "SELECT COUNT(*) FROM SF1 f WHERE NOT EXISTS (SELECT 1 FROM MdlsDefM WHERE EngnId = 2 "
                                                    "AND EngnFrTrnId = f.SF1Id)"},
            // Stock updated: a stock line for every line; "Don't Update Stock": none.
            {"bill's stock lines unlike its lines", "SELECT COUNT(*) FROM SP s WHERE DocId IN (165, 170) AND (SELECT COUNT(*) FROM SF2 WHERE SF1Id "
                                                    "IN (SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 AND MdlFrTrnId = s.SPId)) "
                                                    "<> CASE WHEN trim(s.UpStk) = '2' THEN 0 ELSE (SELECT COUNT(*) FROM SPDet WHERE SPId = s.SPId) END"},
            {"excise rows without their bill", "SELECT COUNT(*) FROM EX1 WHERE ExTrnId NOT IN (SELECT SPId FROM SP)"},
            {"purchase excise rows unlike its lines", "SELECT COUNT(*) FROM SP s WHERE DocId = 170 AND ((SELECT COUNT(DISTINCT PrdId) FROM SPDet "
                                                      "WHERE SPId = s.SPId) <> (SELECT COUNT(*) FROM EX1 WHERE ExTrnId = s.SPId) OR "
                                                      "abs((SELECT SUM(Qty) + SUM(ECessVal) FROM SPDet WHERE SPId = s.SPId) - "
                                                      "(SELECT SUM(ExQty) + SUM(ETAmt) FROM EX1 WHERE ExTrnId = s.SPId)) > 0.001)"},
            {"cross-references of a missing document", "SELECT COUNT(*) FROM MdlsDefM WHERE MdlFrTrnId NOT IN (SELECT SPId FROM SP)"},
            {"System rows of a missing document", "SELECT COUNT(*) FROM System WHERE ScrId NOT IN (SELECT SPId FROM SP) OR (trim(DstType) = '1' "
                                                  "AND DstId NOT IN (SELECT SPId FROM SP)) OR (trim(DstType) = '3' AND DstId NOT IN (SELECT "
                                                  "File1Id FROM File1))"},
            {"companion documents without their record", "SELECT COUNT(*) FROM SP s WHERE DocId IN (179, 180) AND NOT EXISTS (SELECT 1 FROM "
                                                        "System WHERE DstId = s.SPId)"},
            {"production lines without their movement", "SELECT COUNT(*) FROM PSF2 WHERE PSF1Id NOT IN (SELECT PSF1Id FROM PSF1)"},
            {"open part of a missing bill", "SELECT COUNT(*) FROM AgA1 WHERE DocId = 165 AND File1Id NOT IN (SELECT File1Id FROM File1)"},
            // The rows offering a purchase bill as a base: under the one definition, a line each, its amount.
            {"purchase bill's base rows unlike it", "SELECT COUNT(*) FROM SP s WHERE DocId = 170 AND ((SELECT COUNT(*) FROM LnkNew1 WHERE TrnId = "
                                                    "s.SPId AND trim(DocType) = '1') <> 1 OR (SELECT COUNT(*) FROM LnkNew2 WHERE LnkNew1Id IN "
                                                    "(SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = s.SPId)) <> (SELECT COUNT(*) FROM SPDet WHERE "
                                                    "SPId = s.SPId) OR (SELECT DocAmt FROM LnkNew1 WHERE TrnId = s.SPId) IS NOT (SELECT f.DocAmt "
                                                    "FROM MdlsDefM m, File1 f WHERE m.MdlFrTrnId = s.SPId AND m.EngnId = 1 AND f.File1Id = "
                                                    "m.EngnFrTrnId AND f.DocId = '170'))"},
            {"base rows without their bill", "SELECT COUNT(*) FROM LnkNew1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"},
            {"base lines without their base", "SELECT COUNT(*) FROM LnkNew2 WHERE LnkNew1Id NOT IN (SELECT LnkNew1Id FROM LnkNew1)"},
            // The TDS block: one a purchase bill, none without it.
            {"purchase bill without its TDS block", "SELECT COUNT(*) FROM SP s WHERE DocId = 170 AND (SELECT COUNT(*) FROM SP1 WHERE SPId = "
                                                    "s.SPId) <> 1"},
            {"TDS block without its bill", "SELECT COUNT(*) FROM SP1 WHERE SPId NOT IN (SELECT SPId FROM SP WHERE DocId = 170)"},
            // Its journal: there, once, for the block's total, exactly when the block has TDS.
            {"TDS journal unlike its block", "SELECT COUNT(*) FROM (SELECT CASE WHEN t.F1Val + t.F2Val + t.F3Val + t.F4Val > 0 THEN 1 ELSE 0 "
                                             "END AS want, (SELECT COUNT(*) FROM System y JOIN File1 f ON f.File1Id = y.DstId WHERE y.ScrId = "
                                             "s.SPId AND y.ScrType = '1' AND y.ScrDocId = 170 AND trim(y.DstType) = '3' AND y.DstDocId = 69 "
                                             "AND f.DocId = '69' AND f.DocPref = 'Auto' AND f.ActId = s.Act1Id AND abs(f.DocAmt - (t.F1Val + "
                                             "t.F2Val + t.F3Val + t.F4Val)) < 0.001) AS good, (SELECT COUNT(*) FROM System WHERE ScrId = "
                                             "s.SPId AND ScrDocId = 170 AND trim(DstType) = '3') AS n FROM SP s JOIN SP1 t ON t.SPId = s.SPId "
                                             "WHERE s.DocId = 170) WHERE good <> want OR n <> want"},
            {"TDS journal without its bill", "SELECT COUNT(*) FROM File1 f WHERE DocPref = 'Auto' AND DocId = '69' AND NOT EXISTS (SELECT 1 FROM "
                                             "System y, SP s WHERE y.DstId = f.File1Id AND trim(y.DstType) = '3' AND s.SPId = y.ScrId AND "
                                             "s.DocId = 170)"},
            // Bills made from purchase bills: each records what it consumed, every consumption names a bill
            // there, and no base gives more of a product than it holds.
            {"linked sale without its consumption", "SELECT COUNT(*) FROM SP s WHERE DocId = 165 AND trim(SttsId) = '2' AND (SELECT COUNT(*) "
                                                    "FROM LnkTrn1 WHERE TrnId = s.SPId) <> 1"},
            {"consumption of a missing bill", "SELECT COUNT(*) FROM LnkTrn1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"},
            {"consumption of a missing base", "SELECT COUNT(*) FROM LnkTrn2 WHERE TrnId NOT IN (SELECT SPId FROM SP) OR LnkTrn1Id NOT IN "
                                              "(SELECT LnkTrn1Id FROM LnkTrn1)"},
            {"consumed lines without their base", "SELECT COUNT(*) FROM LnkTrn3 WHERE LnkTrn2Id NOT IN (SELECT LnkTrn2Id FROM LnkTrn2)"},
            {"base consumed beyond what it holds", "SELECT COUNT(*) FROM (SELECT b.LnkNew1Id, p.PrdId, (SELECT SUM(Qty) FROM LnkNew2 WHERE "
                                                   "LnkNew1Id = b.LnkNew1Id AND PrdId = p.PrdId) AS held, (SELECT SUM(t3.Qty) FROM LnkTrn2 "
                                                   "t2 JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id WHERE t2.AgQDefId = 1 AND t2.TrnId = "
                                                   "b.TrnId AND t3.PrdId = p.PrdId) AS taken FROM LnkNew1 b JOIN (SELECT DISTINCT "
                                                   "LnkNew1Id, PrdId FROM LnkNew2) p ON p.LnkNew1Id = b.LnkNew1Id WHERE b.AgQDefId = 1) "
                                                   "WHERE taken > held + 0.0005"},
        };
        const db::ReadSnapshot snapshot(trn);
        for (const Check& c : checks) EXPECT_EQ(num(c.sql), 0) << c.what << ", kill " << kill;
    }
};

TEST_F(BillCrashTest, KilledAtRandomMomentsLeavesNoPartialBill)
{
    InvoiceData::Add();
    Bom(kSoap, 4, Ctx().OldFrDt, {{kOil, 2}});
    // A purchase bill another document was made from may be neither edited nor deleted.
    LinkDef(1, trade::kPurchaseInvoice, trade::kSalesInvoice, "4");
    int landed = 0;
    const int billsSeen = killRepeatedly(
        50, 20240402, 0, 60000, "bill",
        [this](db::Connection& trn, int kill) {
            auto mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
            // Purchase bills and their TDS journals are settled bill-wise by nobody.
            expectWhole(trn, *mst, kill, QStringLiteral("trim(DocId) <> '170' AND DocPref IS NOT 'Auto'"));
            expectWholeBills(trn, kill);
        },
        "SELECT (SELECT COUNT(*) FROM SP WHERE DocId = 165) * (SELECT COUNT(*) FROM System WHERE DstDocId = 69) * "
        "(SELECT COUNT(*) FROM SP WHERE DocId = 165 AND trim(SttsId) = '2')",
        &landed);
    EXPECT_GT(landed, 30);
    EXPECT_GT(billsSeen, 0) << "no sales invoice, TDS journal or sale made from a purchase bill was ever left saved";
}

} // namespace

// ---------------------------------------------------------------- the second instances

#include "shell/WorkContext.h"

// A child instance as StartChild starts it: the company of the folder it
// is given opened as the program opens it, then its role until it is
// killed. A run of the test program without a role passes over it.
TEST(CrashChild, Run)
{
    const QString role = qEnvironmentVariable("ORVELD_CRASH_ROLE");
    if (role.isEmpty()) GTEST_SKIP() << "run only as a second instance of the crash tests";
    const unsigned seed = static_cast<unsigned>(qEnvironmentVariableIntValue("ORVELD_CRASH_SEED"));
    const int done = qEnvironmentVariableIntValue("ORVELD_CRASH_FD");
    Ctx().ProgramFolder = qEnvironmentVariable("ORVELD_CRASH_FOLDER");
    ResetWorkContext();
    SetDefaultGlobals();
    Ctx().strLocFldr = Ctx().ProgramFolder;
    msgbox::Script boxes;   // every question answered with its default button
    const QString arg = qEnvironmentVariable("ORVELD_CRASH_ARG");
    // Files swapped in whole are worked on with no company open.
    if (role == QLatin1String("restore") || role == QLatin1String("swap")) {
        Worked(done);
        if (role == QLatin1String("restore")) backup::RestoreData(arg);
        else
            db::SwapInFiles(Ctx().ProgramFolder, arg, db::DataFileNames(arg), [](const QString& path) {
                db::Connection cn(path);
                cn.Query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            });
        _exit(0);
    }
    OpenSharedStartupConnections();
    if (!OpenCompanyYear(1, 1)) _exit(4);
    Ctx().UserId = -1;
    Ctx().bLoggedIn = true;
    if (role == QLatin1String("voucher")) CrashTest::writerLoop(seed, done);
    if (role == QLatin1String("bill")) BillCrashTest::billLoop(seed, done);
    Worked(done);
    try {
        if (role == QLatin1String("merge")) {
            merge::Source src(arg, 1, 1);
            merge::Merger m(src);
            merge::RunRequest r;
            r.masters = true;
            r.kinds.fill(true);
            m.Run(r);
        } else if (role == QLatin1String("generate")) YearEndCrash::generateInChild();
        else if (role == QLatin1String("update")) YearEndCrash::updateInChild();
        else if (role == QLatin1String("delete")) deldat::DeleteData(deldat::Scope::AccountsAndTrn, {});
        else _exit(5);
    } catch (...) {
        _exit(3);
    }
    _exit(0);
}
