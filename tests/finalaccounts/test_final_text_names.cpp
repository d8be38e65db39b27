// Printer codes and other control characters in the company's, the
// groups' and the accounts' names never reach the trial balance, schedule
// or statement texts: each prints them as blanks.
#include "FinalFixture.h"
#include "support/TextLines.h"
#include "finalaccounts/FinalText.h"

using namespace finalacc;

namespace {

using Lines = testsupport::CollectedLines;

// kCodes is the tail of printer codes appended to every name. kBlanks is the tail that the run
// with blanks uses to build the reference text, which the coded run must then match.
const QString kCodes = testsupport::PrinterCodes();
const QString kBlanks = testsupport::PrinterCodesAsBlanks();

class FinalTextNames : public FinalTest {};

} // namespace

TEST_F(FinalTextNames, PrinterCodesInNamesNeverReachTheFinalAccountsTexts)
{
    // The original names are kept by id, so each call of printed appends its tail to the original
    // name and never to the tail a previous call already added.
    QHash<long long, QString> accounts, groups;
    {
        db::Recordset rs = mst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst"));
        while (rs.next()) accounts.insert(rs.Field(0).toLongLong(), rs.Field(1).toString());
        db::Recordset gs = mst->Query(QStringLiteral("SELECT ActGrpId, ActGrpName FROM ActGrpMst"));
        while (gs.next()) groups.insert(gs.Field(0).toLongLong(), gs.Field(1).toString());
    }
    // Renames every account and group and the company name and address with the given tail. It
    // then writes four texts into one collector, in this order: trial balance, schedule of group
    // 40, profit and loss, balance sheet. It returns all their lines.
    auto printed = [&](const QString& tail) {
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
            mst->Execute(QStringLiteral("UPDATE ActMst SET ActName = ? WHERE ActId = ?"), {it.value() + tail, it.key()});
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            mst->Execute(QStringLiteral("UPDATE ActGrpMst SET ActGrpName = ? WHERE ActGrpId = ?"), {it.value() + tail, it.key()});
        Ctx().strCompName = QStringLiteral("Orveld Traders") + tail;
        Ctx().strCompAdd1 = QStringLiteral("12 Mill Road") + tail;
        Lines out;
        books::ReportRun tb(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
        EXPECT_TRUE(BuildTrialBalance(tb, books(), yearEnd()));
        WriteBalanceText(*work, *mst, BalanceTextInfo{tb.Id(), yearEnd(), false, {}, PageLength(false), 1}, out);
        books::ReportRun sch(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
        EXPECT_TRUE(BuildSchedule(sch, books(), 40, yearEnd()));
        // The schedule heading is built from group 40's name plus the tail, so the heading carries
        // the codes as well as the rows do.
        WriteBalanceText(*work, *mst, BalanceTextInfo{sch.Id(), yearEnd(), true, groups.value(40) + tail, PageLength(true), 1}, out);
        StatementRun pl(work);
        BuildProfitAndLoss(pl, *comp, books(), F, yearEnd(), 10000, 12000, false);
        WriteStatementText(*work, StatementTextInfo{pl.Id(), false, F, yearEnd(), PageLength(false), 1}, out);
        // The profit is worked out with the same stocks as the profit and loss: 10000 opening and
        // 12000 closing. This gives the balance sheet the same profit that the statement shows.
        const double profit = NetProfit(books(), F, yearEnd(), 10000, 12000);
        StatementRun bs(work);
        WriteBalanceSheet(bs, *comp, books(), LayBalanceSheet(books(), yearEnd(), profit, 12000, false), 10000, 12000, profit);
        WriteStatementText(*work, StatementTextInfo{bs.Id(), true, F, yearEnd(), PageLength(true), 1}, out);
        return out.lines;
    };
    // These asserts prove that the blank tail does reach a schedule heading, the company name and
    // an account name. Without them, equal outputs could come from texts that hold no names at
    // all.
    const QStringList clean = printed(kBlanks);
    const QString all = clean.join(QLatin1Char('|'));
    ASSERT_TRUE(all.contains(QStringLiteral("Schedule of Customers X Y   Z"))) << all.toStdString();
    ASSERT_TRUE(all.contains(QStringLiteral("Orveld Traders X Y   Z")));
    ASSERT_TRUE(all.contains(QStringLiteral("Debtor X Y   Z")));
    const QStringList coded = printed(kCodes);
    // Equal line counts are checked first, so an extra or missing line fails here and not as a
    // shift of every later line.
    ASSERT_EQ(coded.size(), clean.size());
    for (qsizetype i = 0; i < clean.size(); ++i) EXPECT_EQ(coded[i], clean[i]) << i;
}
