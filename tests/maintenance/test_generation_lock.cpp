// One year generation at a time: a second one started while the first runs
// (here from inside the first one's progress, as another window or instance
// would) is refused and touches nothing of the first, whose year is listed
// with its carry in it.
//
// Delete Data's scopes that delete masters and a generation exclude each
// other across instances: the other instance is this test program started
// again (fork and exec at once, nothing carried over) with the filter
// GenerationLockChild.Run and its role in the environment, so the lock
// file between the two is the real one. The child stops at a chosen point
// of its run, says so through a pipe, and goes on when the test lets it.
#include "maintenance/DeleteData.h"
#include "maintenance/YearEndFixture.h"
#include "platform/db/DataFiles.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class GenerationLock : public YearEndTest {};

const QString kBusy = QStringLiteral("Another financial year is being generated, the next year's balances are being updated, or accounts "
                                     "or products are being deleted (in this or another instance of the program). Wait until that has "
                                     "ended, then try again.");

TEST_F(GenerationLock, ASecondGenerationWhileOneRunsIsRefusedAndTheFirstListsItsYearWithItsCarry)
{
    // A work file a killed run left behind.
    const QString stale = yearFile(2) + QStringLiteral(".new-99999-0badf00d");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left by a killed run");
    }
    yearend::GenerateRequest r;
    r.period = yearend::NextPeriod(yearEnd());
    r.carryBalances = r.carryStock = true;
    std::optional<yearend::Generated> second;
    QStringList workFiles;
    yearend::GenerateUi ui;
    ui.print = [&](const QString& line) {
        if (line != QLatin1String("Updating Account Balances ...") || second) return;
        for (const QString& f : QDir(folder()).entryList({YearFileName(1, 2) + QStringLiteral(".new-*")}, QDir::Files))
            if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm"))) workFiles << f;
        second = yearend::GenerateYear(yearBooks(), r);
    };
    ASSERT_EQ(yearend::GenerateYear(yearBooks(), r, ui), yearend::Generated::Done);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, yearend::Generated::Refused);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.front().text, kBusy + QStringLiteral(" No year has been generated."));
    EXPECT_EQ(shown.back().text, QStringLiteral("Completed Process."));
    // The run worked on a file of its own; the stale one was cleared first.
    ASSERT_EQ(workFiles.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QDir(folder()).entryList({YearFileName(1, 2) + QStringLiteral(".new*")}, QDir::Files).isEmpty());
    // One year listed, with the carry in it.
    EXPECT_EQ(sys->Query(QStringLiteral("SELECT COUNT(*) FROM OldMst WHERE OldId = 2")).Field(0).toInt(), 1);
    const auto carried = openings(*next());
    EXPECT_FALSE(carried.empty());
    EXPECT_EQ(sumOf(carried), 0);
    EXPECT_EQ(carried.count(14) ? carried.at(14) : 0.0, 12000);
    // Once it has ended, the lock is free again.
    boxes.Clear();
    EXPECT_EQ(yearend::GenerateYear(yearBooks(), r), yearend::Generated::Refused);
    EXPECT_FALSE(boxes.Last()->text.startsWith(QStringLiteral("Another financial year is being generated")));
}

// An account or a product deleted (by the account or product window of
// another instance, here a second connection) after the carry read it: the
// year is not listed and its file is not left behind.
TEST_F(GenerationLock, AMasterDeletedWhileTheYearIsCarriedStopsTheGeneration)
{
    struct Case {
        const char* after;
        const char* sql;
        const char* named;
    } const cases[] = {
        {"Account Balance Updated.", "DELETE FROM ActMst WHERE ActId IN (41, 44)", "name 2 accounts deleted meanwhile"},
        {"Product Stock Updated.", "DELETE FROM PrdMst WHERE PrdId = 1", "name 1 product deleted meanwhile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        expectGenerationStoppedByAMasterGone(c.after, c.sql, c.named);
    }
}

// The next year's balances are not updated while another run holds the
// lock (a generation, or a deletion of accounts or products): the update
// would carry accounts read before they were deleted.
TEST_F(GenerationLock, TheNextYearsBalancesAreNotUpdatedWhileAnotherRunHoldsTheLock)
{
    ASSERT_EQ(generateNext(true, true), yearend::Generated::Done);
    const auto before = openings(*next());
    voucher(F.addDays(30), Bank, "1", 700, Interest);
    boxes.Clear();
    {
        const yearend::GenerationHold other;
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(yearend::UpdateNextYear(yearBooks(), true, true));
        EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral(" Nothing has been updated."));
        EXPECT_EQ(openings(*next()), before);
    }
    EXPECT_TRUE(yearend::UpdateNextYear(yearBooks(), true, true));
    EXPECT_EQ(openings(*next()).at(Bank), before.at(Bank) + 700);
}

// ---------------------------------------------------------------- a second instance

// The other instance: this program again, with `role`; it writes a byte to
// the pipe whose read end is *said when it has reached its stopping point,
// and goes on once a byte comes (or the write end closes) on *go. Nothing
// runs between fork and exec but the pipes' and the output's set-up.
pid_t StartInstance(const char* role, int* said, int* go)
{
    int up[2], down[2];
    if (pipe2(up, O_CLOEXEC) != 0) return -1;
    if (pipe2(down, O_CLOEXEC) != 0) {
        close(up[0]);
        close(up[1]);
        return -1;
    }
    const pid_t pid = testsupport::StartTestChild("GenerationLockChild.Run", "ORVELD_GENLOCK_",
                                                  {std::string("ORVELD_GENLOCK_ROLE=") + role,
                                                   "ORVELD_GENLOCK_FOLDER=" + Ctx().ProgramFolder.toStdString(),
                                                   "ORVELD_GENLOCK_SAY=" + std::to_string(up[1]),
                                                   "ORVELD_GENLOCK_GO=" + std::to_string(down[0])},
                                                  {up[1], down[0]});
    close(up[1]);
    close(down[0]);
    if (pid < 0) {
        close(up[0]);
        close(down[1]);
        return -1;
    }
    *said = up[0];
    *go = down[1];
    return pid;
}

// The other instance has reached its stopping point (within 30 seconds).
bool Reached(int said)
{
    pollfd p{said, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, 30000) == 1 && read(said, &byte, 1) == 1;
}

// Lets the other instance go on and returns its exit code (-1 when it did
// not exit by itself).
int GoOnAndWait(pid_t pid, int said, int go)
{
    close(go);
    int status = 0;
    waitpid(pid, &status, 0);
    close(said);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GenerationAndDeletion : public GenerationLock {
protected:
    // Every account the next year opens is in the masters.
    int accountsNotThere()
    {
        int n = 0;
        for (const auto& [act, amt] : openings(*next()))
            n += mst->Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {static_cast<long long>(act)}).eof();
        return n;
    }
    int accounts() { return mst->Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId > 30")).Field(0).toInt(); }
};

TEST_F(GenerationAndDeletion, DeletingAccountsWhileAnotherInstanceGeneratesAYearIsRefused)
{
    const int before = accounts();
    ASSERT_GT(before, 0);
    int said = -1, go = -1;
    // The other instance has carried the balances and not yet listed the year.
    const pid_t pid = StartInstance("generate", &said, &go);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Reached(said));
    EXPECT_FALSE(deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}));
    EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral("\rNothing has been deleted."));
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(GoOnAndWait(pid, said, go), 0) << "the generation did not end as Done";
    ASSERT_EQ(years(), 2);
    const auto carried = openings(*next());
    EXPECT_FALSE(carried.empty());
    EXPECT_EQ(sumOf(carried), 0);
    EXPECT_EQ(accountsNotThere(), 0);
    // The lock is free again once the generation has ended; the next year
    // now holds transactions, so the masters stay.
    boxes.Clear();
    EXPECT_FALSE(deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}));
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("holds transactions (OpBal)")));
}

TEST_F(GenerationAndDeletion, GeneratingAYearWhileAnotherInstanceDeletesAccountsIsRefused)
{
    int said = -1, go = -1;
    // The other instance is inside its deletion, its write locks held.
    const pid_t pid = StartInstance("delete", &said, &go);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Reached(said));
    EXPECT_EQ(generateNext(true, true), yearend::Generated::Refused);
    EXPECT_EQ(boxes.Last()->text, kBusy + QStringLiteral(" No year has been generated."));
    EXPECT_EQ(years(), 1);
    EXPECT_EQ(GoOnAndWait(pid, said, go), 0) << "the deletion did not end as done";
    EXPECT_EQ(accounts(), 0);
    // Generated afterwards, the year opens on no deleted account.
    ASSERT_EQ(generateNext(true, true), yearend::Generated::Done);
    EXPECT_EQ(accountsNotThere(), 0);
}

} // namespace

// ---------------------------------------------------------------- the other instance

#include "platform/msg/MsgBox.h"
#include "shell/CompanyOpen.h"
#include "shell/WorkContext.h"

// The other instance as StartInstance starts it: the company of the folder
// it is given opened as the program opens it, then its role, stopped at its
// point until the test lets it go on. Exits 0 when the role's run ended as
// done. A run of the test program without a role passes over it.
TEST(GenerationLockChild, Run)
{
    const QString role = qEnvironmentVariable("ORVELD_GENLOCK_ROLE");
    if (role.isEmpty()) GTEST_SKIP() << "run only as a second instance of the generation lock tests";
    const int say = qEnvironmentVariableIntValue("ORVELD_GENLOCK_SAY");
    const int go = qEnvironmentVariableIntValue("ORVELD_GENLOCK_GO");
    msgbox::Script boxes;   // every question answered with its default button
    if (!OpenChildInstance(qEnvironmentVariable("ORVELD_GENLOCK_FOLDER"), 1, 1)) _exit(4);
    bool stopped = false;
    auto stopHere = [&] {
        if (stopped) return;
        stopped = true;
        const char byte = 1;
        char answer = 0;
        if (write(say, &byte, 1) != 1) _exit(3);
        if (read(go, &answer, 1) < 0) _exit(3);
    };
    int code = 5;
    try {
        if (role == QLatin1String("generate")) {
            const WorkContext& c = Ctx();
            auto s = db::OpenDatabase(c.strSysDb, db::DbKind::System);
            auto m = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
            auto t = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
            yearend::GenerateRequest r;
            r.period = yearend::NextPeriod(c.OldToDt);
            r.carryBalances = r.carryStock = true;
            yearend::GenerateUi ui;
            ui.print = [&](const QString& line) {
                if (line == QLatin1String("Account Balance Updated.")) stopHere();
            };
            code = yearend::GenerateYear({*s, *m, *t}, r, ui) == yearend::Generated::Done ? 0 : 1;
        } else if (role == QLatin1String("delete")) {
            deldat::Progress progress;
            progress.step = [&](const QString&, int, int) { stopHere(); };
            code = deldat::DeleteData(deldat::Scope::AccountsAndTrn, {}, progress) ? 0 : 1;
        }
    } catch (...) {
        code = 3;
    }
    _exit(stopped ? code : 6);
}
