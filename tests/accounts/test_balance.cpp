// Balances and debit/credit totals of accounts and groups; the set-based
// trial balance against the single calls; the group-type test.
#include "accounts/BalanceEngine.h"
#include "common/ActGrpType.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <random>

namespace {

// One posting: account, group, effect code and amount. Each voucher's head and each of its lines
// use it. In the expected values, effect "1" adds to the balance and "2" subtracts, so 31 goes
// from 1300 to 1250 after its 50 with effect "2".
struct Line { long act; long grp; const char* eff; double amt; };

// Gives each test a year database in the fixture's folder. Its helpers write opening balances and
// vouchers straight into OpBal, File1 and File2, so every expected figure can be traced from the
// rows written here.
class BalanceTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // The connection every balance call reads; smallCompany and the random test write into it
        // through the helpers below.
        trn = db::OpenDatabase(file(QStringLiteral("Y1.sdb")), db::DbKind::Year);
        // The cases treat 2024-04-01 as the first day and 2025-03-31 as the last. In the totals,
        // the opening shows as a side only for ranges that start on the first day.
        Ctx().OldFrDt = QDate(2024, 4, 1);
        Ctx().OldToDt = QDate(2025, 3, 31);
    }
    // One opening row with status '1'. A positive amount is a debit and a negative one a credit,
    // which is why 32's -500 shows in its credit total of 800.
    void opening(long act, long grp, double amt, int newId = 1, int oldId = 1)
    {
        trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, ActId, ActGrpId, OpAmt) VALUES (?, ?, '1', ?, ?, ?)"),
                     {newId, oldId, db::Value(static_cast<long long>(act)), db::Value(static_cast<long long>(grp)), amt});
    }
    // Writes a File1 header from head, then one File2 line per entry, linked by the header's row
    // id. DocNo comes from the docNo counter, so each voucher gets its own number.
    void voucher(const QDate& date, Line head, std::vector<Line> lines, int newId = 1, int oldId = 1,
                 const char* stts = "1")
    {
        trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, "
                                    "ActEffect, DocAmt) VALUES ('69', '', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {++docNo, newId, oldId, stts, date, db::Value(static_cast<long long>(head.grp)),
                      db::Value(static_cast<long long>(head.act)), head.eff, head.amt});
        // Read right after the header insert and before any line is written, so each line points
        // at its own header.
        const long long f1 = trn->LastInsertRowId();
        for (const Line& l : lines)
            trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, ?, ?, ?)"),
                         {f1, db::Value(static_cast<long long>(l.grp)), db::Value(static_cast<long long>(l.act)), l.eff, l.amt});
    }
    // Accounts 31, 32 in group 40 and 33 in group 41; rows of another
    // company and of another year, and a voucher of another status.
    void smallCompany()
    {
        opening(31, 40, 1000);
        opening(32, 40, -500);
        // The same account under NewId 2 or OldId 2. None of 7777, 3333, 9999 or 5555 appears in
        // any expected value, since the helpers ask for 1 and 1.
        opening(31, 40, 7777, 2, 1);
        opening(31, 40, 3333, 1, 2);
        voucher(QDate(2024, 4, 1), {31, 40, "1", 200}, {{33, 41, "2", 200}});
        voucher(QDate(2024, 6, 15), {32, 40, "2", 300}, {{31, 40, "1", 100}, {33, 41, "1", 200}});
        voucher(QDate(2024, 6, 16), {31, 40, "2", 50}, {{32, 40, "1", 50}});
        voucher(QDate(2024, 6, 17), {33, 41, "1", 80}, {{31, 40, "2", 80}});
        // The year-end expectations include this voucher's 10: 33 closes at 70 = 80 - 10, and 32
        // at -740 = -750 + 10.
        voucher(QDate(2024, 9, 1), {33, 41, "2", 10}, {{32, 40, "1", 10}}, 1, 1, "9");
        voucher(QDate(2024, 6, 15), {31, 40, "1", 9999}, {{33, 41, "2", 9999}}, 2, 1);
        voucher(QDate(2024, 6, 15), {31, 40, "1", 5555}, {{33, 41, "2", 5555}}, 1, 2);
    }
    // Both helpers fix the trailing arguments at nullptr, 1, 1, "1", the same ids the counted rows
    // carry.
    double act(long id, const QDate& d, const char* mode) { return GetActBal(id, d, QString::fromLatin1(mode), trn, nullptr, 1, 1, "1"); }
    double grp(long id, const QDate& d, const char* mode) { return GetGrpBal(id, d, QString::fromLatin1(mode), trn, nullptr, 1, 1, "1"); }

    db::ConnPtr trn;
    // Counter behind DocNo; it starts at 0 in each test, so the first voucher is number 1.
    long long docNo = 0;
};

TEST_F(BalanceTest, AccountBalanceOnEachSideOfTheDate)
{
    smallCompany();
    struct Case { long id; QDate date; const char* mode; double want; };
    // Account 31: opening 1000, plus 200 on 04-01 and 100 on 06-15, gives OP 1300 on 06-16; that
    // day's 50 with effect 2 gives CL 1250. The mode is matched without case. "" or an unknown
    // mode such as "XX" gives the year-end figure whatever the date: 1170 for 31, -740 for 32.
    const std::vector<Case> cases = {
        {31, QDate(2024, 6, 16), "OP", 1300}, {31, QDate(2024, 6, 16), "CL", 1250},
        {31, QDate(2024, 4, 1), "OP", 1000},  {31, QDate(2024, 4, 1), "CL", 1200},
        {31, QDate(2024, 3, 31), "OP", 1000}, {31, QDate(2024, 6, 17), "Cl", 1170},
        {31, QDate(2024, 6, 17), "cl", 1170}, {31, QDate(2024, 4, 1), "", 1170},
        {32, QDate(2024, 6, 16), "OP", -800}, {32, QDate(2024, 6, 16), "CL", -750},
        {32, QDate(2024, 6, 16), "XX", -740}, {32, QDate(2025, 3, 31), "CL", -740},
        {33, QDate(2024, 6, 15), "OP", -200}, {33, QDate(2024, 6, 15), "CL", 0},
        {33, QDate(2024, 6, 17), "CL", 80},   {33, QDate(2025, 3, 31), "CL", 70},
        {34, QDate(2025, 3, 31), "CL", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(act(c.id, c.date, c.mode), c.want)
            << c.id << " " << c.mode << " " << c.date.toString(Qt::ISODate).toStdString();
    // No case shows a message box, not even account 34, which has no rows and reads 0.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BalanceTest, GroupBalanceIsTheSumOfItsAccounts)
{
    smallCompany();
    // Runs every day from the day before the year to just after the 09-01 voucher, so each voucher
    // date is crossed in every mode.
    for (QDate d = QDate(2024, 3, 31); d <= QDate(2024, 9, 2); d = d.addDays(1)) {
        for (const char* mode : {"OP", "CL", ""}) {
            EXPECT_DOUBLE_EQ(grp(40, d, mode), act(31, d, mode) + act(32, d, mode)) << mode;
            EXPECT_DOUBLE_EQ(grp(41, d, mode), act(33, d, mode)) << mode;
        }
    }
    // A group with no rows reads 0.
    EXPECT_DOUBLE_EQ(grp(42, QDate(2025, 3, 31), "CL"), 0);
}

TEST_F(BalanceTest, DebitAndCreditTotalsOfPeriodsAndMonths)
{
    smallCompany();
    const QDate first(2024, 4, 1), last(2025, 3, 31);
    // pm picks the span. With 1 it uses from..to. With 2 it ignores to and takes from's month:
    // 06-10 gives June's 100 debit and its 50 + 80 credits.
    auto dc = [&](long id, QDate from, QDate to, const char* side, int pm) {
        return GetActDrCr(id, from, to, QString::fromLatin1(side), trn, nullptr, 1, 1, "1", pm);
    };
    struct Case { long id; QDate from; QDate to; const char* side; int pm; double want; };
    // Ranges starting on the first day count the opening as a side: 31 DR 1300 = 1000+200+100, 32
    // CR 800 = 500+300. Starting a day later drops the opening and the 04-01 voucher, leaving 100.
    // The side is trimmed and caseless, and "D" matches neither side. With pm 0 from 05-01, 300 is
    // 31's voucher debits 200+100 with no opening.
    const std::vector<Case> cases = {
        {31, first, last, "DR", 1, 1300},   {31, first, last, "CR", 1, 130},
        {31, first.addDays(1), last, "DR", 1, 100}, {31, first.addDays(1), last, "CR", 1, 130},
        {32, first, last, "CR", 1, 800},    {32, first, last, "DR", 1, 60},
        {31, QDate(2024, 6, 10), {}, "DR", 2, 100}, {31, QDate(2024, 6, 10), {}, "CR", 2, 130},
        {31, first, {}, "DR", 2, 1200},     {31, first, {}, "CR", 2, 0},
        {32, first, {}, "cr", 2, 500},      {31, first, last, " dr ", 1, 1300},
        {31, first, last, "D", 1, 0},       {31, QDate(2024, 5, 1), {}, "DR", 0, 300},
        {31, QDate(2024, 6, 16), QDate(2024, 6, 16), "CR", 1, 50},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(dc(c.id, c.from, c.to, c.side, c.pm), c.want) << c.id << c.side << c.pm;
    // A whole year's sides from the first day make the closing balance.
    for (long id : {31L, 32L, 33L})
        EXPECT_DOUBLE_EQ(dc(id, first, last, "DR", 1) - dc(id, first, last, "CR", 1), act(id, last, "CL")) << id;
    // Group 40 spans 31 and 32. Debits are 1000+200+100+50+10 = 1360 and credits 500+300+50+80 =
    // 930. The difference, 430, equals 1170 + (-740).
    const double gdr = GetGrpDrCr(40, first, last, "DR", trn, nullptr, 1, 1, "1", 0);
    const double gcr = GetGrpDrCr(40, first, last, "CR", trn, nullptr, 1, 1, "1", 0);
    EXPECT_DOUBLE_EQ(gdr, 1360);
    EXPECT_DOUBLE_EQ(gcr, 930);
    EXPECT_DOUBLE_EQ(gdr - gcr, grp(40, last, "CL"));
}

TEST_F(BalanceTest, SetBasedFormEqualsSingleCalls)
{
    smallCompany();
    for (const QDate& d : {QDate(2024, 3, 31), QDate(2024, 4, 1), QDate(2024, 6, 16), QDate(2025, 3, 31)}) {
        for (const char* mode : {"OP", "CL", "cl", ""}) {
            // The balances of all accounts in one call, keyed by account id. An account may be
            // missing from the map, so a missing key is read as 0; account 34 is such a case.
            auto all = GetAllActBal(trn, QString::fromLatin1(mode), d, 1, 1);
            for (long id : {31L, 32L, 33L, 34L}) {
                const double want = act(id, d, mode);
                const double got = all.count(id) ? all.at(id) : 0.0;
                EXPECT_DOUBLE_EQ(got, want) << id << mode << d.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST_F(BalanceTest, SetBasedFormEqualsSingleCallsOverRandomVouchers)
{
    // A fixed seed gives the same vouchers on every run, so a failure can be reproduced.
    std::mt19937 rng(20240401);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Whole-cent amounts from 0.01 to 50000.00.
    auto cents = [&]() { return pick(1, 5000000) / 100.0; };
    const QDate first(2024, 4, 1);
    // All generated rows go in one transaction, committed before any balance is asked for.
    db::Transaction tx(*trn);
    for (long a = 31; a <= 50; ++a)
        if (pick(0, 2)) opening(a, 60 + a % 4, pick(0, 1) ? cents() : -cents());
    for (int v = 0; v < 400; ++v) {
        const long h = pick(31, 50);
        std::vector<Line> lines;
        const char* he = pick(0, 1) ? "1" : "2";
        // The lines take the head's opposite effect and sum to its amount, so each voucher
        // balances.
        const char* le = he[0] == '1' ? "2" : "1";
        double total = 0;
        for (int n = pick(1, 4); n > 0; --n) {
            const long a = pick(31, 50);
            const double amt = cents();
            total += amt;
            lines.push_back({a, 60 + a % 4, le, amt});
        }
        // About one voucher in 50 goes to NewId 2, and about one in 6 gets status '3'.
        const int newId = pick(0, 49) == 0 ? 2 : 1;
        voucher(first.addDays(pick(0, 364)), {h, 60 + h % 4, he, total}, lines, newId, 1, pick(0, 5) ? "1" : "3");
    }
    // Lines without a header (also under a header key that no whole number
    // or no number at all), a header without a date, a line without an account.
    const std::vector<db::Value> noHeader = {db::Value(), db::Value(900001), db::Value(900002), db::Value(1.5),
                                             db::Value("abc")};
    for (const db::Value& key : noHeader)
        trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, 60, 33, '1', 12.5)"),
                     {key});
    voucher(QDate(), {34, 62, "1", 40}, {{35, 63, "2", 40}});
    voucher(QDate(2024, 5, 5), {34, 62, "1", 41}, {{0, 63, "2", 41}});
    // Account 0 on that line becomes NULL, so the line has neither an account nor a group.
    trn->Execute(QStringLiteral("UPDATE File2 SET ActId = NULL, GrpId = NULL WHERE ActId = 0"));
    tx.Commit();
    // Year-end figures take the few headers that do not count off the sum of
    // all lines; earlier dates join each line to its header: both must agree
    // with the single calls.
    for (const QDate& d : {first, QDate(2024, 9, 30), QDate(2024, 12, 31), QDate(2025, 3, 31)}) {
        for (const char* mode : {"OP", "CL", ""}) {
            auto all = GetAllActBal(trn, QString::fromLatin1(mode), d, 1, 1);
            double sumGroups = 0, sumActs = 0;
            for (long a = 31; a <= 50; ++a) {
                const double want = act(a, d, mode);
                sumActs += want;
                EXPECT_DOUBLE_EQ(all.count(a) ? all.at(a) : 0.0, want) << a << mode;
            }
            for (long g = 60; g <= 63; ++g) sumGroups += grp(g, d, mode);
            // Groups 60 to 63 cover every account 31 to 50, so the group sum must match the
            // account sum. The 0.005 tolerance allows for hundreds of cent amounts being added in
            // a different order.
            EXPECT_NEAR(sumGroups, sumActs, 0.005);
        }
    }
}

TEST_F(BalanceTest, OpeningErrorIsShownAndCountsZeroVoucherErrorReachesCaller)
{
    smallCompany();
    // Without OpBal, the single call shows one error box and carries on with vouchers only: 250 is
    // 1250 less the 1000 opening.
    trn->Execute(QStringLiteral("DROP TABLE OpBal"));
    EXPECT_DOUBLE_EQ(act(31, QDate(2024, 6, 16), "CL"), 250);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Kelvaro internal error (LibFun01/01)"));
    trn->Execute(QStringLiteral("DROP TABLE File2"));
    boxes.Clear();
    // Without File2 nothing is caught: both the single and the set-based call throw db::Error.
    EXPECT_THROW(act(31, QDate(2024, 6, 16), "CL"), db::Error);
    EXPECT_THROW(GetAllActBal(trn, QStringLiteral("CL"), QDate(2024, 6, 16), 1, 1), db::Error);
}

TEST_F(BalanceTest, BalanceSeesTheCallersUncommittedRows)
{
    smallCompany();
    trn->BeginTrans();
    // Written inside the open transaction on the same connection. The 1245 (1250 - 5) shows that
    // the call reads this uncommitted row; after rollback the balance is 1250 again.
    voucher(QDate(2024, 6, 16), {33, 41, "1", 5}, {{31, 40, "2", 5}});
    EXPECT_DOUBLE_EQ(act(31, QDate(2024, 6, 16), "CL"), 1245);
    trn->RollbackTrans();
    EXPECT_DOUBLE_EQ(act(31, QDate(2024, 6, 16), "CL"), 1250);
}

class GroupTypeTest : public FolderTest {};

TEST_F(GroupTypeTest, BillWiseApplicability)
{
    // A masters database; group types live in ActGrpMst, and accounts point at their group.
    auto mst = db::OpenDatabase(file(QStringLiteral("M1.sdb")), db::DbKind::Masters);
    mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType) VALUES (31, 'Cash group', 'CASH'), "
                                "(32, 'Customers', 'CUST'), (33, 'Banks', ' bank ')"));
    mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId) VALUES (31, 'Till', 31), (32, 'Ravi', 32), "
                                "(33, 'State Bank', 33), (34, 'Orphan', 99)"));
    const QString list = QString::fromLatin1(kNotBillWiseTypes);
    EXPECT_TRUE(IsActGrpType(mst, 31, list));
    EXPECT_FALSE(IsActGrpType(mst, 32, list));
    // Group 33's type is stored as ' bank ' yet matches the list, so the comparison trims spaces
    // and ignores case.
    EXPECT_TRUE(IsActGrpType(mst, 33, list));
    // 34's group 99 has no ActGrpMst row, and 999 has no account; both give false, with no box.
    EXPECT_FALSE(IsActGrpType(mst, 34, list));
    EXPECT_FALSE(IsActGrpType(mst, 999, list));
    EXPECT_TRUE(IsActGrpType(mst, 32, QStringLiteral("'CUST'")));
    // An empty list matches nothing.
    EXPECT_FALSE(IsActGrpType(mst, 32, QString()));
    // A list is codes, never SQL.
    EXPECT_FALSE(IsActGrpType(mst, 32, QStringLiteral("'X') OR (1=1")));
    EXPECT_TRUE(boxes.Shown().empty());
    // kNotBillWiseTypes parses into these six bare codes, in this order.
    EXPECT_EQ(GroupTypeCodes(list), QStringList({"CASH", "BANK", "INCO", "EXPN", "SALE", "PURC"}));
}

} // namespace
