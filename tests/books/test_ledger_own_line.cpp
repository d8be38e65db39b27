// A voucher whose header account also stands on one of its lines, saved
// through the voucher engine: the ledger of that account lists it once, as
// the header's group with every line under it, never again as a line of
// another party's voucher.
#include "books/LedgerBuild.h"
#include "books/ReportRun.h"
#include "vouchers/VoucherFixture.h"

#include <QStringList>
#include <string>

namespace {

struct LedgerOwnLine : VoucherTest {
    // The run's rows as "IND|Particulars|Inner|Dr|Cr|TrnId", one a line.
    static std::string rows(db::Connection& work, long long run)
    {
        QStringList out;
        db::Recordset rs = work.Query(QStringLiteral("SELECT * FROM ActLedg WHERE ActLedgId = ? ORDER BY SrNo"), {run});
        while (rs.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(rs["DocIND"].toString(), rs["Particulars"].toString(), rs["InnerCol"].toString(), rs["DrAmt"].toString(),
                            rs["CrAmt"].toString(), rs["TrnId"].toString());
        return out.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(LedgerOwnLine, TheHeadersAccountOnALineIsListedOnce)
{
    // JV/1 (day 10): State Bank debit 500; lines Rent 300 and State Bank 200.
    // JV/2 (day 12): Rent debit 100; the bank on its only line.
    const vchr::SaveOutcome own = save(journal(kBank, "1", {{kRent, 300}, {kBank, 200}}));
    ASSERT_EQ(own.status, vchr::SaveStatus::Saved);
    const vchr::SaveOutcome other = save(journal(kRent, "1", {{kBank, 100}}, QStringLiteral("JV/"), 0, 12));
    ASSERT_EQ(other.status, vchr::SaveStatus::Saved);
    const std::string a = std::to_string(own.file1Id), b = std::to_string(other.file1Id);

    db::ConnPtr work = Ctx().cnDataWork;
    books::LedgerRequest rq;
    rq.from = day(0);
    rq.to = day(40);
    rq.newId = 1;
    rq.oldId = 1;
    int groups = 0;
    for (const books::LedgerKind kind : {books::LedgerKind::Account, books::LedgerKind::Bank}) {
        SCOPED_TRACE(static_cast<int>(kind));
        rq.kind = kind;
        rq.actId = kBank;
        books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        EXPECT_EQ(rows(*work, books::BuildLedger(run, *cn.trn, *cn.mst, rq, groups)),
                  "0|Opening Balance|0|0|0|0\n |(As per following detail)|0|500|0|" + a + "\n |Rent|300|0|0|" + a +
                      "\n1|State Bank|200|0|0|" + a + "\n |Rent|0|0|100|" + b);
    }
    // Rent stands on a line of JV/1 and heads JV/2.
    rq.kind = books::LedgerKind::Account;
    rq.actId = kRent;
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    EXPECT_EQ(rows(*work, books::BuildLedger(run, *cn.trn, *cn.mst, rq, groups)),
              "0|Opening Balance|0|0|0|0\n |State Bank|0|0|300|" + a + "\n |State Bank|0|100|0|" + b);
}

} // namespace
