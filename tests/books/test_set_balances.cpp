// The set-based balance forms give what the single calls give, for every
// account and group, in every mode.
#include "BooksFixture.h"
#include "accounts/BalanceEngine.h"

TEST_F(BooksTest, SetBasedBalancesEqualTheSingleCalls)
{
    // A debit opening too, and a voucher on the last day of the window.
    trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 43, 4, 250.005)"), {F});
    voucher(7, 67, F.addDays(35), 1, "1", 75.5, {{44, "2", 75.5}});
    const std::vector<long> accts{1, 41, 42, 43, 44, 45, 46, 99};
    // Each date is checked against all four mode strings, the lowercase "cl" as well as "CL", so
    // the set form has to treat the mode text exactly as the single call does.
    const std::vector<long> grps{2, 3, 4, 40, 77};
    for (const char* mode : {"OP", "CL", "cl", "YR"}) {
        // The dates are the window's first day, a day inside it, the day of the voucher above and
        // the day after it, so a set form that is off by one day at either end gives a different
        // balance.
        for (const QDate& d : {F, F.addDays(5), F.addDays(35), F.addDays(36)}) {
            const auto acts = GetAllActBal(*trn, QString::fromLatin1(mode), d, 1, 1);
            const auto groups = GetAllGrpBal(*trn, QString::fromLatin1(mode), d, 1, 1);
            for (long a : accts) {
                const double one = GetActBal(a, d, QString::fromLatin1(mode), *trn, mst.get(), 1, 1);
                // An account the set form leaves out of its map counts as 0.0, and so do ids such
                // as 99. EXPECT_EQ compares the doubles exactly, with no tolerance, so even a
                // rounding difference between the two forms fails.
                EXPECT_EQ(acts.count(a) ? acts.at(a) : 0.0, one) << a << ' ' << mode;
            }
            for (long g : grps) {
                const double one = GetGrpBal(g, d, QString::fromLatin1(mode), *trn, mst.get(), 1, 1);
                EXPECT_EQ(groups.count(g) ? groups.at(g) : 0.0, one) << g << ' ' << mode;
            }
        }
    }
    // Each period gives a date range and a mode, and both forms get the same values. Modes 1, 2
    // and 3 are covered, two of them on one-day ranges.
    struct Period { QDate from, to; int mode; };
    for (const Period& p : {Period{F, Ctx().OldToDt, 1}, Period{F.addDays(1), F.addDays(35), 1}, Period{F, F, 2},
                            Period{F.addDays(35), F.addDays(35), 2}, Period{F, F, 3}}) {
        const auto acts = GetAllActDrCr(*trn, p.from, p.to, p.mode, 1, 1);
        const auto groups = GetAllGrpDrCr(*trn, p.from, p.to, p.mode, 1, 1);
        for (long a : accts) {
            // An id the set form leaves out is compared as a default DrCrTotals.
            const DrCrTotals t = acts.count(a) ? acts.at(a) : DrCrTotals{};
            // Each single call returns one side, so it is made once with "DR" and once with "CR".
            // The empty QString goes in the argument before the mode.
            EXPECT_EQ(t.dr, GetActDrCr(a, p.from, p.to, QStringLiteral("DR"), *trn, mst.get(), 1, 1, QString(), p.mode)) << a;
            EXPECT_EQ(t.cr, GetActDrCr(a, p.from, p.to, QStringLiteral("CR"), *trn, mst.get(), 1, 1, QString(), p.mode)) << a;
        }
        for (long g : grps) {
            const DrCrTotals t = groups.count(g) ? groups.at(g) : DrCrTotals{};
            EXPECT_EQ(t.dr, GetGrpDrCr(g, p.from, p.to, QStringLiteral("DR"), *trn, mst.get(), 1, 1, QString(), p.mode)) << g;
            EXPECT_EQ(t.cr, GetGrpDrCr(g, p.from, p.to, QStringLiteral("CR"), *trn, mst.get(), 1, 1, QString(), p.mode)) << g;
        }
    }
}
