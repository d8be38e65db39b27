// The builders of the register work tables: what each run writes, in
// which order, and that a refused run leaves the table as it was.
#include "books/RegisterBuild.h"
#include "books/Books2Fixture.h"

namespace {

using books::RegisterOutcome;

struct DayRow {
    QString docNo, docType;
    long long act;
    double dr, cr, op, cl;
    bool operator==(const DayRow& o) const
    {
        return docNo == o.docNo && docType == o.docType && act == o.act && dr == o.dr && cr == o.cr && op == o.op && cl == o.cl;
    }
};
std::ostream& operator<<(std::ostream& os, const DayRow& r)
{
    return os << r.docNo.toStdString() << "|" << r.docType.toStdString() << "|" << r.act << "|" << r.dr << "|" << r.cr << "|"
              << r.op << "|" << r.cl;
}

struct RegRow {
    QString srNo, date, docNo, docId, name, rmk, dr, cr;
    QString text() const { return QStringList{srNo, date, docNo, docId, name, rmk, dr, cr}.join('|'); }
};

class RegisterBuild : public Books2Test {
protected:
    std::vector<DayRow> dayRows(long long run)
    {
        std::vector<DayRow> out;
        db::Recordset rs = work->Query("SELECT DocNo, DocType, ActId, DbtAmt, CdtAmt, OpBal, ClBal FROM DayBook WHERE DBId = ? "
                                       "ORDER BY RowNo",
                                       {run});
        while (rs.next())
            out.push_back({rs[0].toString(), rs[1].toString(), rs[2].toLongLong(), rs[3].toDouble(), rs[4].toDouble(),
                           rs[5].toDouble(), rs[6].toDouble()});
        return out;
    }
    QStringList regRows(long long run)
    {
        QStringList out;
        db::Recordset rs = work->Query("SELECT SrNo, DocDate, DocNo, DocId, Particuler, DocRmk, DrAmt, CrAmt, OpAmt, File1Id "
                                       "FROM JVTempReg WHERE TempId = ? ORDER BY RowNo",
                                       {run});
        while (rs.next())
            out << QStringList{rs[0].toString(), rs[1].toString(), rs[2].toString(), rs[3].toString(), rs[4].toString(),
                               rs[5].toString(), rs[6].toString(), rs[7].toString(), rs[8].toString(), rs[9].toString()}
                       .join('|');
        return out;
    }
    books::BookScope scope{1, 1, "1"};
};

} // namespace

TEST_F(RegisterBuild, TraditionalDayBookCondensesSalesAndKeepsTheCashBalances)
{
    const QDate d = F.addDays(3);
    trn->Execute("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 1, 2, 2000)", {F});
    voucher(69, d.addDays(-1), 1, "1", 100, {{43, "2", 100}});                       // cash before the day
    voucher(165, d, 43, "1", 1180, {{2, "2", 1000}, {44, "2", 180}}, "S", 7);        // the bill of 1,180
    voucher(67, d, 1, "1", 500, {{2, "2", 500}}, "R", 3);                            // the sales account again, cash in
    voucher(69, d, 2, "2", 50, {{41, "1", 50}}, "J", 4);                            // a sales account as the party
    voucher(170, d, 44, "2", 300, {{3, "1", 300}}, "P", 5);                          // a purchase bill
    voucher(11, d, 43, "2", 70, {{2, "1", 70}}, "SR", 6);                            // a sales return
    voucher(69, d.addDays(1), 43, "1", 9, {{2, "2", 9}});                            // the next day

    books::ReportRun run(work, "DayBook", "DBId");
    const auto res = books::BuildDayBook(run, *trn, *mst, d, scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    const double op = 2100, cl = 2600;
    const std::vector<DayRow> want = {
        {"", "", 2, 70, 1550, op, cl},            // stage 1: the sales account's day, the return on its debit side
        {"", "", 3, 300, 0, op, cl},              // the purchase account's day
        {"S 7", "SALE", 43, 1180, 0, op, cl},     // stage 2: headers of other accounts
        {"R 3", "RCPT", 1, 500, 0, op, cl},
        {"P 5", "PURC", 44, 0, 300, op, cl},
        {"SR 6", "SLRT", 43, 0, 70, op, cl},
        {"S 7", "SALE", 44, 0, 180, op, cl},      // stage 3: lines of other accounts
        {"J 4", "JV", 41, 50, 0, op, cl},
    };
    EXPECT_EQ(dayRows(res.runId), want);

    // An empty day writes no row; the previous run of the window is gone.
    const long long first = res.runId;
    const auto empty = books::BuildDayBook(run, *trn, *mst, d.addDays(20), scope);
    EXPECT_EQ(empty.rows, 0);
    EXPECT_TRUE(dayRows(first).empty());
    EXPECT_TRUE(dayRows(empty.runId).empty());
}

TEST_F(RegisterBuild, JournalRegisterRowsSidesAndRollBack)
{
    voucher(69, F.addDays(1), 41, "1", 600, {{43, "2", 100}, {44, "2", 200}, {45, "2", 300}}, " JV ", 12, "rent and more");
    voucher(64, F.addDays(2), 43, "2", 70, {{41, "1", 70}}, "JV", 13);
    voucher(70, F.addDays(2), 43, "1", 5, {{41, "2", 5}});        // a debit note: not in the journal register
    voucher(69, F.addDays(2), 43, "3", 8, {{41, "2", 8}}, "JV", 14);  // an odd effect: no amounts
    voucher(69, F.addDays(40), 43, "1", 9, {{41, "2", 9}});       // after the period

    books::ReportRun run(work, "JVTempReg", "TempId");
    const auto res = books::BuildVoucherRegister(run, *trn, *mst, {"64", "69"}, F.addDays(1), F.addDays(2), scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    const QString d1 = F.addDays(1).toString(Qt::ISODate), d2 = F.addDays(2).toString(Qt::ISODate);
    EXPECT_EQ(regRows(res.runId), (QStringList{
                                      "|" + d1 + "|JV12||Ram's Party|rent and more|600|||1",
                                      "||||Mohan|rent and more||100||1",
                                      "||||Freight Paid|rent and more||200||1",
                                      "||||Commission|rent and more||300||1",
                                      "|" + d2 + "|JV13||Mohan|||70||2",
                                      "||||Ram's Party||70|||2",
                                      "|" + d2 + "|JV14||Mohan|||||4",
                                      "||||Ram's Party|||||4",
                                  }));

    // A debit note puts its amount on the debit side, its lines on the credit side.
    books::ReportRun dn(work, "JVTempReg", "TempId");
    const auto notes = books::BuildVoucherRegister(dn, *trn, *mst, {"65", "70"}, F, F.addDays(5), scope);
    EXPECT_EQ(regRows(notes.runId), (QStringList{"|" + d2 + "|V3||Mohan||5|||3", "||||Ram's Party|||5||3"}));
    EXPECT_NE(notes.runId, res.runId);   // two windows side by side

    // Nothing in the period: nothing written, the window's last run kept.
    const auto none = books::BuildVoucherRegister(run, *trn, *mst, {"64", "69"}, F.addDays(100), F.addDays(101), scope);
    EXPECT_EQ(none.outcome, RegisterOutcome::NoRecord);
    EXPECT_EQ(run.Id(), res.runId);
    EXPECT_EQ(count("JVTempReg", "TempId", res.runId), 8);

    // A voucher without lines rolls the whole run back.
    const long long bare = voucher(69, F.addDays(2), 41, "1", 10, {});
    const auto missing = books::BuildVoucherRegister(run, *trn, *mst, {"64", "69"}, F, F.addDays(5), scope);
    EXPECT_EQ(missing.outcome, RegisterOutcome::MissingLines);
    EXPECT_EQ(missing.withoutLines, std::vector<long long>{bare});
    EXPECT_EQ(run.Id(), res.runId);
    EXPECT_EQ(count("JVTempReg", "TempId", res.runId + 2), 0);
    EXPECT_EQ(count("JVTempReg", "TempId", res.runId), 8);

    // Closing removes the window's rows, not the other window's.
    run.Release();
    EXPECT_EQ(count("JVTempReg", "TempId", res.runId), 0);
    EXPECT_EQ(count("JVTempReg", "TempId", notes.runId), 2);
}

TEST_F(RegisterBuild, DayBookOrderSerialPrefixFilterAndVouchersWithoutLines)
{
    const QDate d = F.addDays(4);
    voucher(69, d, 41, "1", 12, {{43, "2", 12}}, "JV ", 12, "twelve");
    voucher(67, d, 1, "1", 30, {{43, "2", 10}, {44, "2", 20}}, "CR", 2, QString(), QString(), "2");   // any status
    voucher(170, d.addDays(-1), 41, "2", 40, {{3, "1", 40}}, "PB", 9);                                 // a bill's voucher
    const long long bare = voucher(69, d, 41, "1", 5, {}, "jv", 3);
    voucher(69, d, 43, "1", 6, {{41, "2", 6}}, QString(), 1);                                          // no prefix stored

    books::ReportRun run(work, "JVTempReg", "TempId");
    auto res = books::BuildDayBookRegister(run, *trn, *mst, d.addDays(-1), d, false, QString(), scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    EXPECT_EQ(res.withoutLines, std::vector<long long>{bare});
    const QString p = d.addDays(-1).toString(Qt::ISODate), q = d.toString(Qt::ISODate);
    EXPECT_EQ(regRows(res.runId), (QStringList{
                                      "1|" + p + "|PB9|170|Ram's Party||0|40|0|3",
                                      "1|" + p + "|PB9|170|Purchase Account||40|0|0|3",
                                      "2|" + q + "|1|69|Mohan||6|0|0|5",
                                      "2|" + q + "|1|69|Ram's Party||0|6|0|5",
                                      "3|" + q + "|CR2|67|Cash||30|0|0|2",
                                      "3|" + q + "|CR2|67|Mohan||0|10|0|2",
                                      "3|" + q + "|CR2|67|Freight Paid||0|20|0|2",
                                      "4|" + q + "|JV12|69|Ram's Party|twelve|12|0|0|1",
                                      "4|" + q + "|JV 12|69|Mohan|twelve|0|12|0|1",
                                      "5|" + q + "|jv3|69|Ram's Party||5|0|0|4",
                                  }));

    // "jv " keeps the vouchers whose trimmed prefix is JV in any case.
    res = books::BuildDayBookRegister(run, *trn, *mst, d, d, true, "jv ", scope);
    QStringList nos;
    for (const QString& r : regRows(res.runId)) nos << r.section('|', 2, 2);
    EXPECT_EQ(nos, (QStringList{"JV12", "JV 12", "jv3"}));

    // An empty prefix keeps the empty ones; a Null prefix never passes.
    res = books::BuildDayBookRegister(run, *trn, *mst, d, d, true, "", scope);
    EXPECT_EQ(res.outcome, RegisterOutcome::NoRecord);
    // A prefix holding a quote is a value like any other.
    res = books::BuildDayBookRegister(run, *trn, *mst, d, d, true, "J'V", scope);
    EXPECT_EQ(res.outcome, RegisterOutcome::NoRecord);
}

// Texts reach the work rows as the db layer reads them: names and prefixes
// beyond ASCII whole, Unicode blanks trimmed where the number is trimmed,
// a whole document number without ".0" and a fraction as it is.
TEST_F(RegisterBuild, RegisterTextsBeyondAsciiAndNumbersAsRead)
{
    const QDate d = F.addDays(8);
    addAct(46, QStringLiteral("रमेश & Café"), 4);
    voucher(69, d, 46, "1", 10, {{43, "2", 10}}, QStringLiteral("\u00a0जे\u00a0"), 7);
    voucher(69, d, 43, "2", 4, {{46, "1", 4}}, QStringLiteral("JV"), 7.5);

    books::ReportRun run(work, "JVTempReg", "TempId");
    const auto res = books::BuildDayBookRegister(run, *trn, *mst, d, d, false, QString(), scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    const QString q = d.toString(Qt::ISODate);
    EXPECT_EQ(regRows(res.runId), (QStringList{
                                      "1|" + q + "|JV7.5|69|Mohan||0|4|0|2",
                                      "1|" + q + "|JV7.5|69|रमेश & Café||4|0|0|2",
                                      "2|" + q + "|जे7|69|रमेश & Café||10|0|0|1",
                                      "2|" + q + "|\u00a0जे\u00a07|69|Mohan||0|10|0|1",
                                  }));

    books::ReportRun day(work, "DayBook", "DBId");
    const auto trad = books::BuildDayBook(day, *trn, *mst, d, scope);
    const auto rows = dayRows(trad.runId);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].docNo, QStringLiteral("\u00a0जे\u00a0 7"));
    EXPECT_EQ(rows[1].docNo, QStringLiteral("JV 7.5"));
}

TEST_F(RegisterBuild, SummariesCountEachPostingOnceOnItsOwnSide)
{
    const QDate d = F.addDays(6);
    // The expense account as the header of a payment: 500 debit, its lines are other accounts'.
    voucher(68, d, 44, "1", 500, {{1, "2", 200}, {42, "2", 300}});
    // ... and on the lines of payments from the bank.
    voucher(16, d, 42, "2", 120, {{44, "1", 120}, {18, "1", 30}});
    voucher(69, d, 42, "2", 999, {{44, "1", 999}});       // a journal: not a payment
    voucher(68, d.addDays(30), 42, "2", 77, {{44, "1", 77}});   // after the period
    trn->Execute("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 44, 21, 15)", {F});
    trn->Execute("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 19, 21, 8)", {F});

    books::ReportRun run(work, "JVTempReg", "TempId");
    auto res = books::BuildSummary(run, *trn, *mst, "EXPN", {"16", "68"}, F, d, scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    // Rent (18) 30 Dr; Freight Paid (44) 500 + 120 Dr and its opening 15.
    // Electricity (19) has an opening sum but no payment: no row.
    EXPECT_EQ(regRows(res.runId), (QStringList{"||||Rent||30|0|0|18", "||||Freight Paid||620|0|15|44"}));

    // Income: nothing of the kind, opening sums neither.
    books::ReportRun inc(work, "JVTempReg", "TempId");
    res = books::BuildSummary(inc, *trn, *mst, "INCO", {"15", "67"}, F, d, scope);
    EXPECT_EQ(res.outcome, RegisterOutcome::NoRecord);
    EXPECT_FALSE(res.found);
    // A receipt into the bank (a debit header) whose line is interest
    // received: income on the credit side; an income account as the
    // header of a receipt stands on its own (debit) side.
    voucher(67, d, 42, "1", 400, {{23, "2", 400}});
    voucher(67, d, 9, "1", 25, {{42, "2", 25}});
    books::ReportRun inc2(work, "JVTempReg", "TempId");
    res = books::BuildSummary(inc2, *trn, *mst, "INCO", {"15", "67"}, F, d, scope);
    ASSERT_EQ(res.outcome, RegisterOutcome::Built);
    EXPECT_EQ(regRows(res.runId), (QStringList{"||||Discount Received||25|0|0|9", "||||Interest Received||0|400|0|23"}));
    // A type without accounts.
    res = books::BuildSummary(inc, *trn, *mst, "EMPY", {"15", "67"}, F, d, scope);
    EXPECT_TRUE(res.noAccounts);

    // A payment of the account without lines rolls the run back.
    const long long kept = run.Id();
    voucher(68, d, 44, "1", 1, {});
    res = books::BuildSummary(run, *trn, *mst, "EXPN", {"16", "68"}, F, d, scope);
    EXPECT_EQ(res.outcome, RegisterOutcome::MissingLines);
    EXPECT_EQ(run.Id(), kept);
    EXPECT_EQ(count("JVTempReg", "TempId", kept), 2);
}
