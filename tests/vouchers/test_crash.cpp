// A process saving, editing and deleting vouchers is killed at random
// moments; the year file must come back whole every time.
#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "vouchers/VoucherFixture.h"

#include <QThread>
#include <csignal>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vchr;

namespace {

class CrashTest : public VoucherTest {
protected:
    // The child: its own connections, endless saves, edits and deletes,
    // bill-wise answered without a window. Never returns.
    [[noreturn]] void childLoop(unsigned seed)
    {
        std::mt19937 rnd(seed);
        try {
            Connections c = OpenVoucherConnections();
            Protocol p;
            p.docId = kJournal;
            p.headerBillWise = true;
            const long parties[] = {kRavi, kMohan};
            const long others[] = {kRent, kCash, kBank, kSalary};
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
                v.actId = parties[rnd() % 2];
                v.grpId = v.actId == kRavi ? 4 : 5;
                v.actEffect = rnd() % 2 ? QStringLiteral("1") : QStringLiteral("2");
                const int lines = 1 + static_cast<int>(rnd() % 3);
                for (int i = 0; i < lines; ++i) {
                    const double amt = Round2(1 + (rnd() % 100000) / 100.0);
                    v.lines.push_back({others[rnd() % 4], 0, amt});
                    v.amount = Round2(v.amount + amt);
                }
                if (op < 5 || existing == 0) {
                    SaveVoucher(c, p, v, {}, {}, AcceptProposal);
                } else if (op < 8) {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT DocPref, DocNo, ActId, ActEffect, DocAmt FROM File1 "
                                                                   "WHERE File1Id = ?"),
                                                    {existing});
                    if (rs.eof()) continue;
                    v.file1Id = existing;
                    v.docPref = rs["DocPref"].toString();
                    v.docNo = static_cast<long long>(rs["DocNo"].toDouble());
                    const AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString(),
                                      rs["DocAmt"].toDouble()};
                    rs.Close();
                    SaveVoucher(c, p, v, read, {}, AcceptProposal);
                } else {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT ActId, ActEffect, DocAmt FROM File1 WHERE File1Id = ?"),
                                                    {existing});
                    if (rs.eof()) continue;
                    const AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString(),
                                      rs["DocAmt"].toDouble()};
                    rs.Close();
                    DeleteVoucher(c, p, existing, read, {});
                }
            }
        } catch (...) {
        }
        _exit(3);
    }

    void expectWhole(db::Connection& trn, int kill)
    {
        auto num = [&](const char* sql) {
            db::Recordset rs = trn.Query(QString::fromLatin1(sql));
            return rs.eof() ? 0.0 : rs.Field(0).toDouble();
        };
        {
            db::Recordset rs = trn.Query(QStringLiteral("PRAGMA integrity_check"));
            ASSERT_EQ(rs.Field(0).toString(), QStringLiteral("ok")) << "kill " << kill;
        }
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
        double sum = 0;
        for (const auto& [act, bal] : GetAllActBal(trn, QStringLiteral("CL"), Ctx().OldToDt, Ctx().NewId, Ctx().OldId)) sum += bal;
        EXPECT_EQ(Round2(sum), 0) << "sides differ, kill " << kill;
    }
};

TEST_F(CrashTest, KilledAtRandomMomentsLeavesNoPartialVoucher)
{
    cn = {};   // the parent holds no connection while the child writes
    std::mt19937 rnd(20240401);
    int vouchersSeen = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const unsigned seed = static_cast<unsigned>(rnd());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) childLoop(seed);
        QThread::usleep(2000 + rnd() % 40000);
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself at kill " << kill;
        auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        expectWhole(*trn, kill);
        if (kill == 199) {
            db::Recordset rs = trn->Query(QStringLiteral("SELECT COUNT(*) FROM File1"));
            vouchersSeen = rs.Field(0).toInt();
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(vouchersSeen, 0);
}

} // namespace
