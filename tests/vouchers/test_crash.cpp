// A process saving, editing and deleting vouchers is killed at random
// moments; the year file must come back whole every time.
#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"
#include "vouchers/VoucherFixture.h"

#include <QThread>
#include <csignal>
#include <functional>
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
            p.sideChosen = true;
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
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT DocPref, DocNo, ActId, ActEffect FROM File1 WHERE File1Id = ?"),
                                                    {existing});
                    if (rs.eof()) continue;
                    v.file1Id = existing;
                    v.docPref = rs["DocPref"].toString();
                    v.docNo = static_cast<long long>(rs["DocNo"].toDouble());
                    const AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString()};
                    rs.Close();
                    SaveVoucher(c, p, v, read, {}, AcceptProposal);
                } else {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT ActId, ActEffect, DocAmt FROM File1 WHERE File1Id = ?"),
                                                    {existing});
                    if (rs.eof()) continue;
                    const AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString()};
                    const double total = rs["DocAmt"].toDouble();
                    rs.Close();
                    DeleteVoucher(c, p, existing, read, total, {});
                }
            }
        } catch (...) {
        }
        _exit(3);
    }

    // Starts a child running loop(seed) and kills it after a random wait,
    // kills times over; after each kill the year file is reopened and
    // checked. Returns what the count query gives after the last kill.
    // While nothing has been written the waits grow.
    int killRepeatedly(int kills, unsigned seed, int minUs, int spanUs, const std::function<void(unsigned)>& loop,
                       const std::function<void(db::Connection&, int)>& check, const char* countSql)
    {
        cn = {};   // the parent holds no connection of its own while the child writes
        std::mt19937 rnd(seed);
        int counted = 0;
        unsigned long scale = 1;
        for (int kill = 0; kill < kills; ++kill) {
            const unsigned childSeed = static_cast<unsigned>(rnd());
            const pid_t pid = fork();
            EXPECT_GE(pid, 0);
            if (pid < 0) return counted;
            if (pid == 0) loop(childSeed);
            QThread::usleep((static_cast<unsigned long>(minUs) + rnd() % static_cast<unsigned>(spanUs)) * scale);
            ::kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself at kill " << kill;
            auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
            check(*trn, kill);
            counted = trn->Query(QString::fromLatin1(countSql)).Field(0).toInt();
            // On a loaded machine a child may not reach its first commit in time: wait longer.
            if (counted == 0 && kill % 10 == 9 && scale < 16) scale *= 2;
            if (HasFailure()) break;
        }
        return counted;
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
    const int vouchersSeen = killRepeatedly(
        200, 20240401, 2000, 40000, [this](unsigned seed) { childLoop(seed); },
        [this](db::Connection& trn, int kill) { expectWhole(trn, kill); }, "SELECT COUNT(*) FROM File1");
    EXPECT_GT(vouchersSeen, 0);
}

// A process saving, editing and deleting sales invoices (with their
// settlement and companion documents) is killed at random moments: no bill
// is left without its lines, voucher or postings, none of its rows without it.
class BillCrashTest : public CrashTest, public InvoiceData, public SaleData {
protected:
    [[noreturn]] void billLoop(unsigned seed)
    {
        std::mt19937 rnd(seed);
        try {
            sales::TradeConnections c{db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters),
                                      db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year),
                                      db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet)};
            const long parties[] = {kRavi, kMohan, kCash};
            for (;;) {
                const int op = static_cast<int>(rnd() % 10);
                long existing = 0;
                QString pref;
                long long no = 0;
                {
                    db::Recordset rs = c.trn->Query(QStringLiteral("SELECT SPId, DocPref, DocNo FROM SP WHERE DocId = 165 ORDER BY random() LIMIT 1"));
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
                const QString mode = rnd() % 2 ? QStringLiteral("3") : QString();
                if (op < 5 || existing == 0) {
                    sales::SaleDoc d = Bill(parties[rnd() % 3], lines, QStringLiteral("C"), 0, static_cast<int>(rnd() % 300));
                    d.hdr.DocNo = trade::NextDocNo(*c.trn, 1, 1, 165, d.hdr.DocPref);
                    sales::SaveSale(c, d, Rules(mode), vchr::AcceptProposal);
                } else if (op < 8) {
                    sales::SaleDoc d = Bill(parties[rnd() % 3], lines, pref, no, static_cast<int>(rnd() % 300));
                    d.SPId = existing;
                    sales::SaveSale(c, d, Rules(mode), vchr::AcceptProposal);
                } else {
                    sales::DeleteSale(c, existing, Rules());
                }
            }
        } catch (...) {
        }
        _exit(3);
    }

    void expectWholeBills(db::Connection& trn, int kill)
    {
        auto num = [&](const char* sql) {
            db::Recordset rs = trn.Query(QString::fromLatin1(sql));
            return rs.eof() ? 0.0 : rs.Field(0).toDouble();
        };
        struct Check { const char* what; const char* sql; };
        const Check checks[] = {
            {"bill without lines", "SELECT COUNT(*) FROM SP s WHERE DocId = 165 AND NOT EXISTS (SELECT 1 FROM SPDet WHERE SPId = s.SPId)"},
            {"bill without its voucher", "SELECT COUNT(*) FROM SP s WHERE DocId = 165 AND (SELECT COUNT(*) FROM MdlsDefM m, File1 f WHERE "
                                         "m.MdlFrTrnId = s.SPId AND m.EngnId = 1 AND f.File1Id = m.EngnFrTrnId AND f.DocId = '165') <> 1"},
            {"lines without their bill", "SELECT COUNT(*) FROM SPDet WHERE SPId NOT IN (SELECT SPId FROM SP)"},
            {"stock lines without their movement", "SELECT COUNT(*) FROM SF2 WHERE SF1Id NOT IN (SELECT SF1Id FROM SF1)"},
            {"stock movement without its document", "SELECT COUNT(*) FROM SF1 f WHERE NOT EXISTS (SELECT 1 FROM MdlsDefM WHERE EngnId = 2 "
                                                    "AND EngnFrTrnId = f.SF1Id)"},
            {"excise rows without their bill", "SELECT COUNT(*) FROM EX1 WHERE ExTrnId NOT IN (SELECT SPId FROM SP)"},
            {"cross-references of a missing document", "SELECT COUNT(*) FROM MdlsDefM WHERE MdlFrTrnId NOT IN (SELECT SPId FROM SP)"},
            {"companions without their sale", "SELECT COUNT(*) FROM System WHERE ScrId NOT IN (SELECT SPId FROM SP) OR DstId NOT IN (SELECT SPId FROM SP)"},
            {"companion documents without their record", "SELECT COUNT(*) FROM SP s WHERE DocId IN (179, 180) AND NOT EXISTS (SELECT 1 FROM "
                                                        "System WHERE DstId = s.SPId)"},
            {"production lines without their movement", "SELECT COUNT(*) FROM PSF2 WHERE PSF1Id NOT IN (SELECT PSF1Id FROM PSF1)"},
            {"open part of a missing bill", "SELECT COUNT(*) FROM AgA1 WHERE DocId = 165 AND File1Id NOT IN (SELECT File1Id FROM File1)"},
        };
        for (const Check& c : checks) EXPECT_EQ(num(c.sql), 0) << c.what << ", kill " << kill;
    }
};

TEST_F(BillCrashTest, KilledAtRandomMomentsLeavesNoPartialBill)
{
    Bom(kSoap, 4, Ctx().OldFrDt, {{kOil, 2}});
    const int billsSeen = killRepeatedly(
        120, 20240402, 5000, 80000, [this](unsigned seed) { billLoop(seed); },
        [this](db::Connection& trn, int kill) {
            expectWhole(trn, kill);
            expectWholeBills(trn, kill);
        },
        "SELECT COUNT(*) FROM SP WHERE DocId = 165");
    EXPECT_GT(billsSeen, 0);
}

} // namespace
