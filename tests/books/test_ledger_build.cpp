// The ledger builder: rows of the account ledger, bank book and cash book,
// interest, the account filter, run ids shared by several windows and a
// build that fails.
#include "BooksFixture.h"
#include "accounts/BalanceEngine.h"
#include "books/LedgerBuild.h"

#include <QStringList>

namespace {

// One work row as "IND|Particulars|Inner|Dr|Cr|Bal|Group|Narration".
QStringList rowsOf(db::Connection& work, long long run)
{
    QStringList out;
    db::Recordset rs = work.Query(QStringLiteral("SELECT * FROM ActLedg WHERE ActLedgId = ? ORDER BY SrNo"), {run});
    while (rs.next())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(rs["DocIND"].toString(), rs["Particulars"].toString(), rs["InnerCol"].toString(),
                        rs["DrAmt"].toString(), rs["CrAmt"].toString(), rs["BalAmt"].toString(),
                        rs["DocGroup"].toString(), rs["Narration"].toString());
    return out;
}

} // namespace

class LedgerBuildTest : public BooksTest {
protected:
    books::LedgerRequest request(long act, books::LedgerKind kind = books::LedgerKind::Account)
    {
        books::LedgerRequest rq;
        rq.kind = kind;
        rq.from = F;
        rq.to = F.addDays(40);
        rq.actId = act;
        rq.newId = 1;
        rq.oldId = 1;
        return rq;
    }
    long long build(books::ReportRun& run, const books::LedgerRequest& rq)
    {
        return books::BuildLedger(run, *trn, *mst, rq, groups);
    }
    int groups = 0;
};

TEST_F(LedgerBuildTest, RowsOfEachAccountAsTheLedgerShowsThem)
{
    struct Case { long act; QStringList rows; };
    const std::vector<Case> cases = {
        // The bank: the receipt and the payment are grouped under their headers.
        {42, {"0|Opening Balance|0|0|0|0||",
              " |(As per following detail)|0|1000|0|1000|1|Receipt",
              " |C|600|0|0|0|1|from C",
              "1|D|400|0|0|0|1|",
              " |(As per following detail)|0|0|1000|0|2|",
              " |Rent|-300|0|0|0|2|",
              "1|Power|-700|0|0|0|2|"}},
        // C stands on lines only: one row per line, with that line's amount,
        // also for the two lines of the journal.
        {43, {"0|Opening Balance|0|0|0|0||",
              " |Bank B|0|0|600|-600||Receipt",
              " |A's Party|0|0|200|-800||",
              " |A's Party|0|0|300|-1100||"}},
        // A credit opening; the journal's party is A, so it is grouped.
        {41, {"0|Opening Balance|0|0|5000|0||",
              " |(As per following detail)|0|500|0|-4500|1|",
              " |C|200|0|0|0|1|",
              "1|C|300|0|0|0|1|"}},
        // No account: the opening row of balance 0 alone.
        {0, {"0|Opening Balance|0|0|0|0||"}},
    };
    for (const Case& c : cases) {
        groups = 0;
        books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        const long long id = build(run, request(c.act));
        EXPECT_EQ(rowsOf(*work, id), c.rows) << "account " << c.act;
    }
}

TEST_F(LedgerBuildTest, VoucherColumnsAndTheOtherBooksOptions)
{
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, request(42));
    db::Recordset rs = work->Query(QStringLiteral("SELECT * FROM ActLedg WHERE ActLedgId = ? AND SrNo = 2"), {id});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["DocNo"].toString(), QStringLiteral("V1"));
    EXPECT_EQ(rs["DocType"].toString(), QStringLiteral("RCPT"));
    EXPECT_EQ(rs["DocDate"].toDate(), F);
    EXPECT_EQ(rs["TrnId"].toInt(), 1);
    EXPECT_EQ(rs["DocId"].toInt(), 67);
    EXPECT_EQ(rs["MdlId"].toInt(), 14);
    EXPECT_EQ(rs["Interest"].toDouble(), 0.0);
    EXPECT_FALSE(rs["Interest"].isNull());
    rs.Close();
    EXPECT_TRUE(GetRow(id, 3, "DocDate").isNull());   // detail rows carry no date
    EXPECT_TRUE(GetRow(id, 3, "Interest").isNull());

    // Bank and cash books: no DocGroup, no Interest; the cash book keeps the prefix as stored.
    for (auto kind : {books::LedgerKind::Bank, books::LedgerKind::Cash}) {
        books::ReportRun other(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        const long long oid = build(other, request(42, kind));
        EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ? AND "
                                               "(DocGroup IS NOT NULL OR Interest IS NOT NULL)"), oid), 0);
        EXPECT_EQ(GetRow(oid, 2, "DocNo").toString(),
                  kind == books::LedgerKind::Cash ? QStringLiteral(" V1") : QStringLiteral("V1"));
    }
}

TEST_F(LedgerBuildTest, RowsInSrNoOrderAndLinesInKeyOrder)
{
    // A payment whose lines were keyed in the other order than they were added.
    trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                "VALUES (8, '68', '', 8, 1, 1, '1', ?, 1, '2', 30)"),
                 {F.addDays(1)});
    trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (92, 8, 46, '1', 20)"));
    trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (91, 8, 45, '1', 10)"));
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, request(1, books::LedgerKind::Cash));
    QStringList order;
    db::Recordset rs = work->Query(QStringLiteral("SELECT SrNo, Particulars FROM ActLedg WHERE ActLedgId = ? ORDER BY SrNo"), {id});
    while (rs.next()) order << rs.Field(0).toString() + QLatin1Char(' ') + rs.Field(1).toString();
    EXPECT_EQ(order, (QStringList{"1 Opening Balance", "2 (As per following detail)", "3 Rent", "4 Power"}));
}

TEST_F(LedgerBuildTest, InterestByRateToTheLastDay)
{
    books::LedgerRequest rq = request(41);
    rq.interest = true;
    rq.rate = 12;
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, rq);
    // The opening credit over 40 days, the journal's debit over 30.
    EXPECT_NEAR(GetRow(id, 1, "Interest").toDouble(), -5000.0 * 12 / 100 / 365 * 40, 1e-9);
    EXPECT_NEAR(GetRow(id, 2, "Interest").toDouble(), 500.0 * 12 / 100 / 365 * 30, 1e-9);
    EXPECT_NEAR(books::LedgerInterest(10000, 12, F, F.addDays(30)), 98.6301369863, 1e-9);
    EXPECT_EQ(books::LedgerInterest(10000, 12, F, F), 0.0);
}

TEST_F(LedgerBuildTest, FilterKeepsOnlyVouchersTouchingTheOtherAccount)
{
    struct Case { long act, filter; int rows; };
    for (const Case& c : std::vector<Case>{{42, 43, 4}, {42, 45, 4}, {42, 41, 1}, {43, 41, 3}, {43, 42, 2}}) {
        books::LedgerRequest rq = request(c.act);
        rq.filter = true;
        rq.filterActId = c.filter;
        books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        const long long id = build(run, rq);
        EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ?"), id), c.rows)
            << c.act << " filtered on " << c.filter;
    }
    // Filtered on D, the receipt's group starts at D's line.
    books::LedgerRequest rq = request(42);
    rq.filter = true;
    rq.filterActId = 44;
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    EXPECT_EQ(rowsOf(*work, build(run, rq)),
              (QStringList{"0|Opening Balance|0|0|0|0||", " |D|0|1000|0|1000||Receipt"}));
}

TEST_F(LedgerBuildTest, RunsOfSeveralWindowsNeverMix)
{
    // Two windows on two connections of the work file.
    auto work2 = db::OpenDatabase(Ctx().strDataWorkDb, db::DbKind::DataWork);
    books::ReportRun a(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    books::ReportRun b(work2, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    books::ReportRun empty(work2, QStringLiteral("RemLet"), QStringLiteral("RemLetId"));
    const long long a1 = build(a, request(42));
    const long long b1 = books::BuildLedger(b, *trn, *mst, request(43), groups);
    EXPECT_NE(a1, b1);
    // A run that wrote no row keeps its id while its window is open.
    const long long e1 = empty.Write([](long long) {});
    books::ReportRun letters(work, QStringLiteral("RemLet"), QStringLiteral("RemLetId"));
    EXPECT_GT(letters.Write([](long long) {}), e1);
    // A new build replaces only its own window's run; the other stays.
    const long long a2 = build(a, request(41));
    EXPECT_GT(a2, b1);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ?"), a1), 0);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ?"), b1), 4);
    // Even when b's rows are gone, its id stays held.
    b.Release();
    const long long b2 = books::BuildLedger(b, *trn, *mst, request(43), groups);
    EXPECT_GT(b2, a2);
    a.Release();
    b.Release();
    empty.Release();
    letters.Release();
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg"), 0), 0);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM RunHold"), 0), 0);
}

TEST_F(LedgerBuildTest, AFailingBuildKeepsNothingOfItsRun)
{
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long first = build(run, request(43));
    work->Execute(QStringLiteral("CREATE TRIGGER failThird BEFORE INSERT ON ActLedg WHEN NEW.SrNo = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    EXPECT_THROW(build(run, request(42)), db::Error);
    EXPECT_EQ(run.Id(), first);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId <> ?"), first), 0);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM RunHold"), 0), 1);
    EXPECT_FALSE(work->InTrans());
}

TEST_F(LedgerBuildTest, AnUnreadableOpeningBalanceFailsTheBuild)
{
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    trn->Execute(QStringLiteral("ALTER TABLE OpBal RENAME TO OpBalGone"));
    EXPECT_THROW(build(run, request(41)), db::Error);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg"), 0), 0);
    trn->Execute(QStringLiteral("ALTER TABLE OpBalGone RENAME TO OpBal"));
    // The same figure as the single call.
    EXPECT_EQ(GetActBalOrThrow(41, F.addDays(11), QStringLiteral("OP"), *trn, 1, 1),
              GetActBal(41, F.addDays(11), QStringLiteral("OP"), *trn, mst.get(), 1, 1));
}

TEST_F(LedgerBuildTest, TextsBeyondAsciiAreTrimmedAndCutByCharacters)
{
    // A bank payment to an account with a long Devanagari name: the prefix,
    // remark and cheque number carry Unicode blanks and letters, the side a blank.
    const QString ka(110, QChar(0x0915));
    addAct(47, QStringLiteral("\u015Ar\u012B ") + ka, 40, QStringLiteral("SRI"));
    trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, "
                                "ActEffect, DocAmt, DocRmk, ChqNo, DrawnBank) "
                                "VALUES (9, '68', ?, 7, 1, 1, '1', ?, 42, ' 2', 50, ?, ?, 47)"),
                 {QStringLiteral(" \u0939\u00A0"), F.addDays(1), QStringLiteral("\u3000 Ch\u00E8que returned\u00A0"),
                  QStringLiteral("\u091A\u0947\u0915-") + QString(30, QLatin1Char('9'))});
    trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (91, 9, 47, '1', 50)"));
    auto column = [&](long long run, const char* col) {
        db::Recordset rs = work->Query(QStringLiteral("SELECT %1 FROM ActLedg WHERE ActLedgId = ? AND TrnId = 9")
                                           .arg(QString::fromLatin1(col)), {run});
        return rs.eof() ? db::Value() : rs.Field(0);
    };
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, request(42));
    EXPECT_EQ(column(id, "DocNo").toString(), QStringLiteral("\u09397"));
    EXPECT_EQ(column(id, "Particulars").toString(), QStringLiteral("\u015Ar\u012B ") + ka.left(96));
    EXPECT_EQ(column(id, "ChBank").toString(), QStringLiteral("\u015Ar\u012B ") + ka.left(46));
    EXPECT_EQ(column(id, "ChNo").toString(), QStringLiteral("\u091A\u0947\u0915-") + QString(16, QLatin1Char('9')));
    EXPECT_EQ(column(id, "Narration").toString(), QStringLiteral("Ch\u00E8que returned"));
    EXPECT_EQ(column(id, "CrAmt").toDouble(), 50.0);
    // The cash book keeps the prefix as stored.
    books::ReportRun cash(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    EXPECT_EQ(column(build(cash, request(42, books::LedgerKind::Cash)), "DocNo").toString(), QStringLiteral(" \u0939\u00A07"));
}

TEST_F(LedgerBuildTest, LongRunsKeepEveryRowInOrder)
{
    // Rows are written in blocks: runs of one row less, as many and one more
    // than a block (32) and two blocks keep every row, numbered and balanced
    // in order. Account 47 stands on one line of 10 in each cash voucher.
    addAct(47, QStringLiteral("Wages"), 40, QStringLiteral("WAGE"));
    int vouchers = 0;
    for (int rows : {31, 32, 33, 64, 65}) {
        for (; vouchers < rows - 1; ++vouchers)
            voucher(100 + vouchers, 68, F.addDays(1 + vouchers % 30), 1, "2", 10, {{47, "1", 10}});
        books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        const long long id = build(run, request(47));
        EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ?"), id), rows);
        EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(DISTINCT SrNo) FROM ActLedg WHERE ActLedgId = ? "
                                               "AND SrNo BETWEEN 1 AND ") + QString::number(rows), id), rows);
        EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE ActLedgId = ? AND SrNo > 1 "
                                               "AND (BalAmt <> (SrNo - 1) * 10 OR Particulars <> 'Cash')"), id), 0);
    }
    // A row refused inside a full block fails the whole build.
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    work->Execute(QStringLiteral("CREATE TRIGGER failRow BEFORE INSERT ON ActLedg WHEN NEW.SrNo = 20 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    EXPECT_THROW(build(run, request(47)), db::Error);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg"), 0), 0);
    EXPECT_FALSE(work->InTrans());
}
