// A process saving, editing and deleting vouchers is killed at random
// moments while a second writer process works on the same year file; the
// year file must come back whole every time, each voucher's bill-wise rows
// matching its lines.
#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "vouchers/VoucherFixture.h"

#include <QThread>
#include <csignal>
#include <poll.h>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vchr;

namespace {

class CrashTest : public VoucherTest {
protected:
    // A writer: its own connections, endless saves, edits and deletes of
    // journals with parties on the header and the lines (one party on two
    // lines, parties moving between header and lines), bill-wise answered
    // without a window. Writes a byte to `done` after each operation. Never
    // returns.
    [[noreturn]] static void writerLoop(unsigned seed, int done)
    {
        std::mt19937 rnd(seed);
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
                const char byte = 1;
                if (write(done, &byte, 1) != 1) break;
            }
        } catch (...) {
        }
        _exit(3);
    }

    static pid_t startWriter(unsigned seed, int* readEnd)
    {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            writerLoop(seed, fds[1]);
        }
        close(fds[1]);
        *readEnd = fds[0];
        return pid;
    }

    // Waits until the writer has finished an operation (at most `ms`
    // milliseconds); empties its pipe.
    static bool workedOnce(int readEnd, int ms = 10000)
    {
        pollfd p{readEnd, POLLIN, 0};
        char buf[4096];
        return poll(&p, 1, ms) == 1 && read(readEnd, buf, sizeof buf) > 0;
    }

    static void stop(pid_t pid, int readEnd)
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(readEnd);
    }

    // The year file as one state shows it, the other writer still at work.
    void expectWhole(db::Connection& trn, db::Connection& mst, int kill)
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
        EXPECT_EQ(BillWiseMismatches(trn, mst), QStringList{}) << "kill " << kill;
        double sum = 0;
        for (const auto& [act, bal] : GetAllActBal(trn, QStringLiteral("CL"), Ctx().OldToDt, Ctx().NewId, Ctx().OldId)) sum += bal;
        EXPECT_EQ(Round2(sum), 0) << "sides differ, kill " << kill;
    }
};

TEST_F(CrashTest, KilledAtRandomMomentsWithAnotherWriterLeavesNoPartialVoucher)
{
    cn = {};   // the parent holds no connection while the writers write
    std::mt19937 rnd(20240401);
    int otherEnd = -1;
    const pid_t other = startWriter(static_cast<unsigned>(rnd()), &otherEnd);
    ASSERT_GT(other, 0);
    auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    auto mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    int kills = 0;
    for (int kill = 0; kill < 100 && !HasFailure(); ++kill) {
        int end = -1;
        const pid_t pid = startWriter(static_cast<unsigned>(rnd()), &end);
        ASSERT_GT(pid, 0);
        const bool worked = workedOnce(end);
        QThread::usleep(rnd() % 30000);
        stop(pid, end);
        workedOnce(otherEnd, 0);
        if (!worked) continue;   // a start too slow on a busy machine: no kill in the middle of work
        ++kills;
        expectWhole(*trn, *mst, kill);
    }
    const bool otherWorked = workedOnce(otherEnd);
    stop(other, otherEnd);
    EXPECT_TRUE(otherWorked) << "the second writer did nothing";
    EXPECT_GT(kills, 60);
    db::Recordset rs = trn->Query(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM AgA2) FROM File1"));
    EXPECT_GT(rs.Field(0).toInt(), 0);
    EXPECT_GT(rs.Field(1).toInt(), 0) << "no settlement was ever made";
}

} // namespace
