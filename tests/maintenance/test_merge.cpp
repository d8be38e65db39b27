// The merge engine: a full run from "Ram's Traders", a second run, failures
// that leave both files as they were, the source folder untouched, the
// masters' matching rules and the opening balances.
#include "maintenance/MergeFixture.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "platform/db/LockMessage.h"
#include "shell/CompanyOpen.h"
#include "shell/WorkContext.h"
#include "support/ChildProcess.h"

#include <QThread>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace {

using merge::Kind;
using merge::RunResult;

TEST_F(MergeTest, AFullRunMergesMastersByNameAndTranslatesEveryReference)
{
    const RunResult r = run(everything());
    ASSERT_EQ(r.outcome, RunResult::Merged) << r.error.toStdString();
    // Only the opening of the party this year opens already is left out.
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.openingsKept, 1);
    EXPECT_TRUE(r.dropped.isEmpty()) << r.dropped.join(QLatin1Char(' ')).toStdString();

    const QStringList log = logLines();
    ASSERT_GE(log.size(), 5);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Import/Merge                Date : ") + QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")) +
                                  QStringLiteral("  Time : ")));
    EXPECT_EQ(log[1], QStringLiteral("Merged From (Source) : Ram's Traders  \n (From x)"));
    EXPECT_EQ(log[2], QStringLiteral("Current Company (Destination) : My Company"));
    EXPECT_EQ(log[3], QStringLiteral("Current Financial year : From ") + Ctx().OldFrDt.toString(QStringLiteral("dd-MMM-yyyy")) +
                          QStringLiteral("  To ") + Ctx().OldToDt.toString(QStringLiteral("dd-MMM-yyyy")));
    const QStringList expected = {
        QString(), "Countries Merged : 0", "States Merged : 0", "Cities Merged : 0", "Account Groups Merged : 2", "Accounts Merged : 4",
        "Terms Merged : 2", "Units Merged : 2", "Product Fields Merged : 0", "Product Main Groups Merged : 1",
        "Product Sub Groups Merged : 1", "Product Part1 Merged : 2", "Product Part2 Merged : 1", "Product Part3 Merged : 0",
        "Product Part4 Merged : 0", "Product Part5 Merged : 0", "Products Merged : 2", "Locations Merged : 0", "Stores Merged : 0",
        "Godowns Merged : 1", "Consignor Catgories Merged : 0", "No. of Nature of Removal Merged : 0", "Packing Methods Merged : 0",
        "Sp Fields Merged : 0", "Links Merged : 2", QString(), "Delivery Challan Merged : 1", "GRN Merged : 0",
        "Sales Invoice Merged : 1", "Purchase Voucher Merged : 0", "Sales Return Merged : 0", "Purchase Return Merged : 0",
        "  Not merged: Opening balance of \"SHYAM stores\" 300.00 Cr (this year keeps its own opening balance of the account)",
        "Opening Balance Merged : 2", "Opening Stock Merged : 0", "Quotation Stock Merged : 1", "Excess of Stock Merged : 0",
        "Shortage of Stock Merged : 0", "Sales Order Merged : 1", "Purchase Order Merged : 0", QString(), "Accounts",
        "Cash Deposit Merged : 1", "Cash Withdrawal Merged : 0", "Receipt Voucher Merged : 1", "Payment Voucher Merged : 0",
        "JV Merged : 1", "Debit Note Voucher Merged : 0", "Credit Note Merged : 0"};
    EXPECT_EQ(log.mid(4), expected);

    // Groups after the fixed rows and the destination's own; the trading flag comes along.
    const long long parties = one(mst(), QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Local Parties'")).toLongLong();
    const long long carriage = one(mst(), QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Carriage'")).toLongLong();
    EXPECT_EQ(parties, 32);
    EXPECT_EQ(carriage, 33);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActGrpExt FROM ActGrpMst WHERE ActGrpId = 33")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(one(mst(), QStringLiteral("SELECT ActGrpCode FROM ActGrpMst WHERE ActGrpId = 33")).isNull());

    // Accounts: the apostrophe merges like any letter; the destination's
    // Shyam Stores (other blanks and case) is matched and keeps its row.
    const long long party = actId(QStringLiteral("Ram's Party")), shyam = 31, bank = actId(QStringLiteral("HDFC Bank")),
                    freight = actId(QStringLiteral("Carriage Inward")), sub = actId(QStringLiteral("Ravi Sub"));
    EXPECT_EQ(party, 32);
    EXPECT_EQ(count(mst(), QStringLiteral("ActMst"), QStringLiteral("upper(trim(ActName)) = 'SHYAM STORES'")), 1);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {party}).toLongLong(), parties);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {freight}).toLongLong(), carriage);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), {party}).toString(), QString());   // Shyam has RP
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT Mstts FROM ActMst WHERE ActId = ?"), {freight}).toLongLong(), 0);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT MCity FROM ActDet WHERE ActId = ?"), {party}).toString(), QStringLiteral("Pune"));
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT MType FROM ActDet WHERE ActId = ?"), {party}).toLongLong(), 0);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT MCity FROM ActDet WHERE ActId = 31")).toString(), QStringLiteral("Nagpur"));

    // Products with their group, main group, parts, unit, supplier and rates.
    const long long bolt = prdId(QStringLiteral("Bolt M8")), nut = prdId(QStringLiteral("Nut M8"));
    ASSERT_GT(bolt, 0);
    db::Recordset p = mst().Query(QStringLiteral("SELECT PrdMst.*, PrdGrpName, PrdGrpMnName, PrdName1, PrdName2, UnitName FROM PrdMst "
                                                 "JOIN PrdGrpMst ON PrdGrpMst.PrdGrpId = PrdMst.PrdGrpId "
                                                 "JOIN PrdGrpMn ON PrdGrpMn.PrdGrpMnId = PrdGrpMst.PrdGrpMnId "
                                                 "JOIN PrdMst1 ON PrdMst1.PrdId1 = PrdMst.PrdId1 JOIN PrdMst2 ON PrdMst2.PrdId2 = PrdMst.PrdId2 "
                                                 "JOIN UnitMst ON UnitMst.UnitId = PrdMst.PrdUnit1Id WHERE PrdMst.PrdId = ?"),
                                  {bolt});
    ASSERT_FALSE(p.eof());
    EXPECT_EQ(p["PrdGrpName"].toString(), QStringLiteral("Fasteners"));
    EXPECT_EQ(p["PrdGrpMnName"].toString(), QStringLiteral("Hardware"));
    EXPECT_EQ(p["PrdName1"].toString(), QStringLiteral("Bolt"));
    EXPECT_EQ(p["PrdName2"].toString(), QStringLiteral("M8"));
    EXPECT_EQ(p["UnitName"].toString(), QStringLiteral("Numbers"));
    EXPECT_EQ(p["PrdCode"].toString(), QStringLiteral("B8"));
    p.Close();
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActId FROM PrdSource WHERE PrdId = ?"), {bolt}).toLongLong(), shyam);
    EXPECT_EQ(count(mst(), QStringLiteral("PrtyWRate"), QStringLiteral("PrdId = ? AND MRP IS NULL"), {bolt}), 2);
    EXPECT_EQ(one(mst(), QStringLiteral("SELECT ActId FROM PrtyWRate WHERE PrdId = ? AND RateType = '2'"), {bolt}).toLongLong(), party);

    // The journal with its personal sub-accounts under the new line.
    db::Recordset j = trn().Query(QStringLiteral("SELECT File1.File1Id, File1.ActId, File1.GrpId, File2.File2Id, File2.ActId AS LineAct, "
                                                 "File2.GrpId AS LineGrp FROM File1 JOIN File2 ON File2.File1Id = File1.File1Id "
                                                 "WHERE File1.DocId = '69'"));
    ASSERT_FALSE(j.eof());
    EXPECT_EQ(j["ActId"].toLongLong(), freight);
    EXPECT_EQ(j["GrpId"].toLongLong(), carriage);
    EXPECT_EQ(j["LineAct"].toLongLong(), party);
    EXPECT_EQ(j["LineGrp"].toLongLong(), parties);
    const long long jv = j["File1Id"].toLongLong(), jvLine = j["File2Id"].toLongLong();
    j.Close();
    EXPECT_EQ(count(trn(), QStringLiteral("File3"), QStringLiteral("File1Id = ? AND File2Id = ? AND PersId IN (?, ?)"), {jv, jvLine, sub, shyam}),
              2);
    // The cash deposit's line posts to the cash account; its notes come along.
    const long long deposit = one(trn(), QStringLiteral("SELECT File1Id FROM File1 WHERE DocId = '62'")).toLongLong();
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT CAST(ActId AS INTEGER) || '/' || CAST(GrpId AS INTEGER) FROM File2 WHERE File1Id = ?"), {deposit}).toString(),
              QStringLiteral("1/2"));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT Note || 'x' || CAST(Nos AS INTEGER) FROM File4 WHERE File1Id = ?"), {deposit}).toString(), QStringLiteral("500x4"));

    // The challan, and the bill made from it: its voucher carries the
    // source bill's own amount, its DCGRN and File1Id are this year's, its
    // excise rows come along.
    const long long challan = one(trn(), QStringLiteral("SELECT SPId FROM SP WHERE DocId = 164")).toLongLong();
    db::Recordset b = trn().Query(QStringLiteral("SELECT * FROM SP WHERE DocId = 165"));
    ASSERT_FALSE(b.eof());
    const long long bill = b["SPId"].toLongLong(), billVoucher = b["File1Id"].toLongLong();
    EXPECT_EQ(b["DCGRN"].toLongLong(), challan);
    EXPECT_EQ(b["Act1Id"].toLongLong(), party);
    EXPECT_EQ(b["Grp1Id"].toLongLong(), parties);
    EXPECT_EQ(b["GdnId"].toLongLong(), one(mst(), QStringLiteral("SELECT GdnId FROM GdnMst WHERE GdnName = 'Main Godown'")).toLongLong());
    b.Close();
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {billVoucher}).toDouble(), 143.3);
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT DocId || '/' || CAST(ActId AS INTEGER) || '/' || ActEffect FROM File1 WHERE File1Id = ?"), {billVoucher}).toString(),
              QStringLiteral("165/%1/1").arg(party));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT CAST(ActId AS INTEGER) || '/' || ActEffect || '/' || Amt FROM File2 WHERE File1Id = ?"), {billVoucher}).toString(),
              QStringLiteral("2/2/143.3"));
    // The challan has no voucher: its base carries its lines' amount.
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT DocAmt FROM LnkNew1 WHERE TrnId = ? AND DocType = '1'"), {challan}).toDouble(), 90);
    EXPECT_EQ(count(trn(), QStringLiteral("MdlsDefM"), QStringLiteral("MdlFrTrnId = ? AND ((EngnId = 1 AND EngnFrTrnId = ?) OR EngnId = 2)"),
                    {bill, billVoucher}),
              2);
    EXPECT_EQ(count(trn(), QStringLiteral("EX1"), QStringLiteral("ExTrnId = ? AND EXActId = ? AND ExPrdId IN (?, ?) AND NewId = 1 AND OldId = 1"),
                    {bill, party, bolt, nut}),
              2);
    EXPECT_DOUBLE_EQ(one(trn(), QStringLiteral("SELECT SUM(ExAmt) FROM EX1 WHERE ExTrnId = ?"), {bill}).toDouble(), 20.8);
    // The challan is a base of the "DC to Bill" link; its lines in order.
    EXPECT_EQ(count(trn(), QStringLiteral("LnkNew2"), QStringLiteral("LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND DocType = '1')"),
                    {challan}),
              2);
    EXPECT_EQ(count(trn(), QStringLiteral("SF2"), QStringLiteral("SF1Id IN (SELECT SF1Id FROM SF1 WHERE DocId = 165) AND PrdId IN (?, ?)"),
                    {bolt, nut}),
              2);

    // Bill-wise: the party's openings on account as one opening bill, its
    // journal and receipt lines and its bill (due after 30 days).
    // The party's debit openings stand on account as a debit bill.
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT DocAmt FROM AgA1 WHERE ActId = ? AND DocId = -1 AND ActEffect = '1'"), {party}).toDouble(), 1500);
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT DueDate FROM AgA1 WHERE ActId = ? AND DocId = 165"), {party}).toDate(), day(9).addDays(30));
    EXPECT_EQ(count(trn(), QStringLiteral("AgA1"), QStringLiteral("ActId = ? AND DocId IN (67, 69) AND ActEffect = '2'"), {party}), 2);
    EXPECT_EQ(count(trn(), QStringLiteral("AgA1"), QStringLiteral("ActId IN (?, ?)"), {bank, freight}), 0);
    EXPECT_EQ(count(trn(), QStringLiteral("AgA2")), 0);

    // The quotation with its terms, written with this program's status.
    const long long quotation = one(trn(), QStringLiteral("SELECT SPId FROM SP WHERE DocId = 77 AND SttsId = '1' AND SManId = 9")).toLongLong();
    EXPECT_EQ(count(trn(), QStringLiteral("SPTerm"), QStringLiteral("SPId = ?"), {quotation}), 2);

    // The order, its schedules as bases of the order's definition.
    const long long order = one(trn(), QStringLiteral("SELECT SPOrdId FROM SPOrd WHERE DocId = 1")).toLongLong();
    EXPECT_EQ(count(trn(), QStringLiteral("SPOrdDet"), QStringLiteral("SPOrdId = ?"), {order}), 2);
    // A bill made from the order reads the line's tax mark, cess and packing.
    EXPECT_EQ(count(trn(), QStringLiteral("SPOrdDet"),
                    QStringLiteral("SPOrdId = ? AND SrNo = 1 AND PrdExt = '3' AND ETRate = 2 AND PackChrgRate = 5 AND PackChrgVal = 35"), {order}),
              1);
    EXPECT_EQ(count(trn(), QStringLiteral("SPOrdTerm"), QStringLiteral("SPOrdId = ? AND TermId > 0"), {order}), 1);
    EXPECT_EQ(count(trn(), QStringLiteral("SPOrdSch"), QStringLiteral("SPOrdId = ?"), {order}), 2);
    EXPECT_EQ(count(trn(), QStringLiteral("PrdSch"), QStringLiteral("SchPrdId = ? AND SpOrdSchId IN (SELECT SpOrdSchId FROM SPOrdSch WHERE SPOrdId = ?)"),
                    {bolt, order}),
              2);
    EXPECT_EQ(count(trn(), QStringLiteral("LnkNew1"), QStringLiteral("DocType = '2' AND TrnId = ?"), {order}), 1);
    EXPECT_EQ(count(trn(), QStringLiteral("LnkNew1"), QStringLiteral("DocType = '3' AND DocPref = '' AND DocAmt = 0 AND "
                                                                      "TrnId IN (SELECT SpOrdSchId FROM SPOrdSch WHERE SPOrdId = ?)"),
                    {order}),
              2);
}

// Every account's closing balance by name (trimmed, in capitals).
std::map<QString, double> trialBalance(db::Connection& trn, db::Connection& mst, const QDate& to)
{
    std::map<QString, double> tb;
    for (const auto& [act, bal] : GetAllActBal(trn, QStringLiteral("CL"), to, 1, 1)) {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(act)});
        const QString name = rs.eof() ? QStringLiteral("#%1").arg(act) : rs.Field(0).toString().trimmed().toUpper();
        if (Round2(bal) != 0) tb[name] += bal;
    }
    return tb;
}

// Two companies numbered from 1: the source's sales bill INV/1 and receipt
// R/12 clash with the destination's own documents of those numbers, which
// are other documents; the source's opening of a party the destination
// opens already is kept out. Everything else arrives, and the trial balance
// after is the sum of the two less exactly the rows the log names.
TEST_F(MergeTest, ClashingNumbersAreLeftOutByNameAndTheTrialBalanceIsTheSumOfTheRest)
{
    const QString d6 = day(6).toString(Qt::ISODate), d9 = day(9).toString(Qt::ISODate);
    trn().ExecuteScript(QStringLiteral(
        "INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, DocAmt) VALUES "
        " (1, '67', 'R/', 12, 1, 1, '1', '%1', 2, 1, '1', 50), (2, '165', 'INV/', 1, 1, 1, '1', '%2', 4, 31, '1', 99);"
        "INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (1, 1, 4, 31, '2', 50), (2, 2, 6, 2, '2', 99);"
        "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Grp1Id, SttsId, UpStk, File1Id) VALUES "
        " (1, 1, 1, 165, '%2', 'INV/', 1, 31, 4, '1', '2', 2);"
        "INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (1, 19, 1, 1, 2);")
                            .arg(d6, d9));
    const auto before = trialBalance(trn(), mst(), Ctx().OldToDt);
    std::map<QString, double> source;
    {
        db::ConnPtr t = srcTrn(), m = srcMst();
        source = trialBalance(*t, *m, Ctx().OldToDt);
    }

    const RunResult r = run(everything());
    ASSERT_EQ(r.outcome, RunResult::Merged) << r.error.toStdString();
    EXPECT_EQ(r.clashes, 2);
    EXPECT_EQ(r.openingsKept, 1);
    EXPECT_EQ(r.skipped, 3);
    const QString dmy = QStringLiteral("dd-MMM-yyyy");
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("  Not merged: Sales Bill INV/1 of ") + day(9).toString(dmy) +
                             QStringLiteral(" (this year already has Sales Bill INV/1 as another document: its party and amount differ)")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  Not merged: Receipt Voucher R/12 of ") + day(6).toString(dmy) +
                             QStringLiteral(" (this year already has Receipt Voucher R/12 as another document: its party and amount differ)")));
    EXPECT_TRUE(log.contains(QStringLiteral("  Not merged: Opening balance of \"SHYAM stores\" 300.00 Cr (this year keeps its own opening "
                                            "balance of the account)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Sales Invoice Merged : 0")));
    EXPECT_TRUE(log.contains(QStringLiteral("JV Merged : 1")));
    // The message tells the same, with the log's place.
    const QString text = merge::ResultText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("2 document(s) whose number this year already uses for another document"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 opening row(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sales Bill : 0")));
    EXPECT_TRUE(text.endsWith(QDir::toNativeSeparators(merge::LogPath())));

    // after = before + source - what the log names.
    std::map<QString, double> expected = before;
    for (const auto& [name, bal] : source) expected[name] += bal;
    auto less = [&expected](const char* name, double amount) { expected[QString::fromLatin1(name)] -= amount; };
    less("RAM'S PARTY", 143.3);   // the sales bill: the party debited, sales credited
    less("SALES ACCOUNT", -143.3);
    less("HDFC BANK", 500);       // the receipt: the bank debited, the party credited
    less("RAM'S PARTY", -500);
    less("SHYAM STORES", -300);   // the kept-out opening
    std::map<QString, double> want;
    for (const auto& [name, bal] : expected)
        if (Round2(bal) != 0) want[name] = Round2(bal);
    std::map<QString, double> after;
    for (const auto& [name, bal] : trialBalance(trn(), mst(), Ctx().OldToDt)) after[name] = Round2(bal);
    EXPECT_EQ(after, want);
    // The source's openings and its journal did arrive: the sum is more than the destination's.
    EXPECT_NE(after, before);
}

TEST_F(MergeTest, ASecondRunAddsNothing)
{
    const RunResult first = run(everything());
    ASSERT_EQ(first.outcome, RunResult::Merged);
    const auto masters = dump(mst()), year = dump(trn());
    const RunResult second = run(everything());
    ASSERT_EQ(second.outcome, RunResult::Merged);
    // Every document found again is the same one: none clashes.
    EXPECT_EQ(second.clashes, 0);
    EXPECT_GE(second.already, 7);
    EXPECT_EQ(dump(mst()), masters);
    EXPECT_EQ(dump(trn()), year);
    for (const QString& l : logLines())
        if (l.contains(QStringLiteral(" Merged : "))) {
            EXPECT_TRUE(l.endsWith(QStringLiteral(" : 0"))) << l.toStdString();
        }

    // Documents of this year changed since under the same numbers are other
    // documents: the amount alone, or the date alone, tells them apart.
    trn().Execute(QStringLiteral("UPDATE SPDet SET Rate = Rate + 1 WHERE SPId = (SELECT SPId FROM SP WHERE DocId = 165)"));
    trn().Execute(QStringLiteral("UPDATE File1 SET DocDate = ? WHERE DocId = '69'"), {day(1)});
    const RunResult third = run(everything());
    EXPECT_EQ(third.clashes, 2);
    const QString dmy = QStringLiteral("dd-MMM-yyyy");
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("  Not merged: Sales Bill INV/1 of ") + day(9).toString(dmy) +
                             QStringLiteral(" (this year already has Sales Bill INV/1 as another document: its amount differs)")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  Not merged: Journal Voucher J/1 of ") + day(5).toString(dmy) +
                             QStringLiteral(" (this year already has Journal Voucher J/1 as another document: its date differs)")));
}

TEST_F(MergeTest, AFailureInTheLastKindChangesNeitherFile)
{
    // A credit note that the destination's year refuses to take.
    {
        db::ConnPtr t = srcTrn();
        t->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                  "VALUES (299, '71', 'C/', 1, 1, 1, '1', ?, 44, '2', 10)"),
                   {day(12)});
    }
    trn().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON File1 WHEN NEW.DocId = '71' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto masters = dump(mst()), year = dump(trn());
    const RunResult r = run(everything());
    EXPECT_EQ(r.outcome, RunResult::NothingMerged);
    EXPECT_TRUE(r.error.contains(QStringLiteral("refused")));
    EXPECT_EQ(dump(mst()), masters);
    EXPECT_EQ(dump(trn()), year);
    EXPECT_FALSE(trn().InTrans());
    EXPECT_FALSE(mst().InTrans());
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("nothing was merged")));
    // The window shows why.
    merge::ShowResult(r);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts().first().contains(QStringLiteral("nothing was merged")));
}

TEST_F(MergeTest, AFailedYearCommitLeavesTheMastersAndASecondRunCompletesTheMerge)
{
    const auto year = dump(trn());
    merge::Feedback fb;
    fb.beforeYearCommit = [] { throw db::Error(5, QStringLiteral("database is locked")); };
    const RunResult r = run(everything(), fb);
    EXPECT_EQ(r.outcome, RunResult::MastersOnly);
    EXPECT_EQ(dump(trn()), year);
    EXPECT_EQ(actId(QStringLiteral("Ram's Party")), 32);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("only the masters above were merged")));
    merge::ShowResult(r);
    EXPECT_TRUE(boxes.Texts().join(QString()).contains(QStringLiteral("The masters were merged")));

    const RunResult again = run(everything());
    ASSERT_EQ(again.outcome, RunResult::Merged);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Accounts Merged : 0")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Sales Invoice Merged : 1")));
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("DocId = 165 AND Act1Id = 32")), 1);
}

// A trade document's save takes the year's write lock, then the masters'
// for its re-check. A merge started while such a save (another instance's,
// on connections of its own) holds the year waits for it, and both land:
// neither holds the lock the other waits for.
TEST_F(MergeTest, AMergeMeetingASaveThatHoldsTheYearWaitsAndBothLand)
{
    const WorkContext& c = Ctx();
    db::ConnPtr saveMst = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
    db::ConnPtr saveTrn = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    saveTrn->BeginTrans();
    saveTrn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 1, 5)"));
    QString saveError;
    std::thread save([&] {
        QThread::msleep(400);   // the merge has begun by now
        try {
            db::Transaction recheck(*saveMst);
            saveMst->Query(QStringLiteral("SELECT COUNT(*) FROM ActMst"));
            recheck.Commit();
            saveTrn->CommitTrans();
        } catch (const db::Error& e) {
            saveError = e.message();
            saveTrn->RollbackTrans();
        }
    });
    const RunResult r = run(everything());
    save.join();
    EXPECT_EQ(saveError, QString());
    EXPECT_EQ(r.outcome, RunResult::Merged) << r.error.toStdString();
    EXPECT_EQ(count(trn(), QStringLiteral("OpBal"), QStringLiteral("ActId = 1 AND OpAmt = 5")), 1);
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("DocId = 165")), 1);
}

// A second merge started while one runs (another instance: the company
// on connections of its own) is refused before it touches the log, and
// says so without pointing at a log; the first run's log names every
// document it left out.
TEST_F(MergeTest, ASecondMergeWhileOneRunsIsRefusedAndLeavesTheFirstOnesLog)
{
    WorkContext& c = Ctx();
    std::optional<RunResult> second;
    QStringList logBefore;
    merge::Feedback fb;
    fb.caption = [&](const QString&) {
        if (second) return;
        logBefore = logLines();
        const db::ConnPtr mst = c.cnMst, mst2 = c.cnMst2, trn = c.cnTrn;
        c.cnMst = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        c.cnMst2 = nullptr;
        c.cnTrn = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        c.cnTrn->SetBusyTimeout(200);
        second = run(only(Kind::Receipt));
        c.cnMst = mst;
        c.cnMst2 = mst2;
        c.cnTrn = trn;
    };
    const RunResult first = run(only(Kind::Receipt), fb);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outcome, RunResult::NothingMerged);
    EXPECT_EQ(second->error, merge::MergeBusyText());
    EXPECT_TRUE(second->log.isEmpty());
    EXPECT_FALSE(merge::ResultText(*second).contains(QStringLiteral("The log:")));
    ASSERT_EQ(first.outcome, RunResult::Merged) << first.error.toStdString();
    ASSERT_EQ(first.skipped, 1);
    const QStringList log = logLines();
    EXPECT_EQ(log.mid(0, logBefore.size()), logBefore);   // the second run wrote nothing into it
    EXPECT_EQ(log.filter(QStringLiteral("  Not merged: ")).size(), first.skipped) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Receipt Voucher Merged : 0")));
}

TEST_F(MergeTest, TheSourceFolderStaysByteForByteWithNoFileAdded)
{
    const auto before = sourceFiles();
    ASSERT_FALSE(before.count(QStringLiteral("M1.sdb-wal")));
    ASSERT_EQ(run(everything()).outcome, RunResult::Merged);
    EXPECT_EQ(sourceFiles(), before);
}

// A folder copied while its program ran: the masters and the year file each
// with a -wal holding committed rows and a -shm. The merge reads those rows
// and leaves every file byte for byte as it was.
TEST_F(MergeTest, ASourceCopiedWhileItsProgramRanIsReadWholeAndStaysByteForByte)
{
    QTemporaryDir copied;
    {
        db::ConnPtr m = srcMst(), t = srcTrn();
        for (db::Connection* c : {m.get(), t.get()}) c->ExecuteScript(QStringLiteral("PRAGMA wal_autocheckpoint=0;"));
        m->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (46, 1, 1, 'Late Party', 31)"));
        t->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                  "VALUES (220, '69', 'J/', 9, 1, 1, '1', ?, 46, '1', 75)"),
                   {day(4)});
        ASSERT_TRUE(QFileInfo(srcPath(YearFileName(1, 1) + QStringLiteral("-wal"))).size() > 0);
        ASSERT_TRUE(QFileInfo::exists(srcPath(QStringLiteral("M1.sdb-shm"))));
        for (const QString& name : QDir(srcDir.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(srcPath(name), copied.filePath(name)));
    }
    // The running program is gone; its folder as it was copied comes back.
    for (const QString& name : QDir(srcDir.path()).entryList(QDir::Files)) QFile::remove(srcPath(name));
    for (const QString& name : QDir(copied.path()).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(copied.filePath(name), srcPath(name)));
    const auto before = sourceFiles();
    ASSERT_TRUE(before.count(QStringLiteral("M1.sdb-wal")) && before.count(YearFileName(1, 1) + QStringLiteral("-shm")));

    const RunResult r = run(everything());
    ASSERT_EQ(r.outcome, RunResult::Merged) << r.error.toStdString();
    EXPECT_EQ(sourceFiles(), before);
    // The rows only the -wal files held were merged.
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("DocId = '69' AND DocNo = 9 AND ActId = ?"),
                    {actId(QStringLiteral("Late Party"))}),
              1);
}

TEST_F(MergeTest, OnlyDocumentsOfThisYearThatItDoesNotHoldAndNoBillMadeAreTaken)
{
    const QDate first = Ctx().OldFrDt, last = Ctx().OldToDt;
    {
        db::ConnPtr t = srcTrn();
        auto journal = [&](int id, const char* docId, const char* pref, int no, const QDate& date) {
            t->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                      "VALUES (?, ?, ?, ?, 1, 1, '1', ?, 43, '1', 10)"),
                       {id, QString::fromLatin1(docId), QString::fromLatin1(pref), no, date});
        };
        journal(211, "69", "J/", 2, first);
        journal(212, "69", "J/", 3, last);
        journal(213, "69", "J/", 4, first.addDays(-1));
        journal(214, "69", "J/", 5, last.addDays(1));
        journal(215, "69", "J/", 6, first);                  // another module's bill made it
        t->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlId, EngnId, EngnFrTrnId, MdlFrTrnId) VALUES (6, 1, 215, 9)"));
        journal(216, "69", " j/ ", 7, first);                // the destination holds it
        journal(217, "64", "J/", 7, first);                  // the same number under the older journal id
    }
    trn().Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                 "VALUES (900, '69', 'J/', 7, 1, 1, '1', ?, 31, '1', 1)"),
                  {first});
    ASSERT_EQ(run(only(Kind::Journal, true)).outcome, RunResult::Merged);
    EXPECT_TRUE(logLines().contains(QStringLiteral("JV Merged : 4")));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT group_concat(DocId || ':' || CAST(DocNo AS INTEGER), ',') FROM "
                                        "(SELECT * FROM File1 WHERE File1Id <> 900 ORDER BY File1Id)"))
                  .toString(),
              QStringLiteral("69:1,69:2,69:3,64:7"));
}

// A merged bill's voucher puts the party on its own side: a purchase bill
// credits the supplier and debits purchases, a sales return credits the
// customer and debits sales, a purchase return debits the supplier; the
// amount is the source bill's, and the party's bill stands on that side.
TEST_F(MergeTest, PurchaseBillsAndReturnsPostThePartyOnItsSide)
{
    Ctx().cnDatSet->Execute(QStringLiteral("INSERT INTO DocIdDef (DocId, DocName, DocType, MdlId, ERPDocType) VALUES "
                                           "(11, 'Sales Return', 'SLRT', 19, '1'), (12, 'Purchase Return', 'PRRT', 19, '1')"));
    srcTrn()->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Grp1Id, SttsId, UpStk, "
                                     "DueDays, STaxVal, LessOthVal) VALUES (171, 1, 1, 170, ?, 'PB/', 1, 42, 4, '1', '1', '10', 4, 1), "
                                     "(172, 1, 1, 11, ?, 'SR/', 1, 41, 31, '1', '1', '0', 0, 0), (173, 1, 1, 12, ?, 'PR/', 1, 42, 4, '1', '1', "
                                     "'0', 0, 0)"),
                      {day(2), day(3), day(4)});
    srcTrn()->Execute(QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId) VALUES (181, 171, 1, 51, 10, 5, 7), "
                                     "(182, 172, 1, 51, 2, 7, 7), (183, 173, 1, 52, 3, 2, 8)"));
    // A credit opening of a new party account.
    srcTrn()->Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, ActGrpId, OpAmt) "
                                     "VALUES (64, 1, 1, '1', 'A', 3, ?, 45, 31, -250)"),
                      {day(0)});
    merge::RunRequest r = only(Kind::Purchase, true);
    r.kinds[static_cast<int>(Kind::SalesReturn)] = true;
    r.kinds[static_cast<int>(Kind::PurchaseReturn)] = true;
    r.kinds[static_cast<int>(Kind::OpeningBalance)] = true;
    const RunResult res = run(r);
    ASSERT_EQ(res.outcome, RunResult::Merged) << res.error.toStdString();
    // No document left out (the fixture's opening rows of accounts both
    // companies open stay the destination's, and are counted apart).
    EXPECT_EQ(res.clashes, 0);
    EXPECT_EQ(res.missing, 0);
    const long long ram = actId(QStringLiteral("Ram's Party")), shyam = 31;   // the destination's own Shyam Stores
    auto voucher = [&](const char* docId) {
        return one(trn(), QStringLiteral("SELECT CAST(File1.ActId AS INTEGER) || ':' || File1.ActEffect || ':' || File1.DocAmt || ' ' || "
                                         "CAST(File2.ActId AS INTEGER) || ':' || File2.ActEffect || ':' || File2.Amt FROM File1 JOIN File2 "
                                         "ON File2.File1Id = File1.File1Id WHERE File1.DocId = ?"),
                   {QString::fromLatin1(docId)})
            .toString();
    };
    EXPECT_EQ(voucher("170"), QStringLiteral("%1:2:53.0 3:1:53.0").arg(shyam));
    EXPECT_EQ(voucher("11"), QStringLiteral("2:1:14.0 %1:2:14.0").arg(ram));
    EXPECT_EQ(voucher("12"), QStringLiteral("%1:1:6.0 3:2:6.0").arg(shyam));
    auto bill = [&](int docId) {
        return one(trn(), QStringLiteral("SELECT CAST(ActId AS INTEGER) || ':' || ActEffect || ':' || DocAmt FROM AgA1 WHERE DocId = ?"), {docId})
            .toString();
    };
    EXPECT_EQ(bill(170), QStringLiteral("%1:2:53.0").arg(shyam));
    EXPECT_EQ(bill(11), QStringLiteral("%1:2:14.0").arg(ram));
    EXPECT_EQ(bill(12), QStringLiteral("%1:1:6.0").arg(shyam));
    // Opening bills: the debit party's on the debit side, the credit one's on the credit side.
    auto opening = [&](long long act) {
        return one(trn(), QStringLiteral("SELECT ActEffect || ':' || DocAmt FROM AgA1 WHERE DocId = -1 AND ActId = ?"), {act}).toString();
    };
    EXPECT_EQ(opening(ram), QStringLiteral("1:1500.0"));
    EXPECT_EQ(opening(actId(QStringLiteral("Ravi Sub"))), QStringLiteral("2:250.0"));
}

TEST_F(MergeTest, ADocumentWhoseMastersAreMissingIsLoggedNotWrittenWithIdZero)
{
    // Receipts ticked alone: the destination knows neither the bank nor the party.
    const RunResult r = run(only(Kind::Receipt));
    ASSERT_EQ(r.outcome, RunResult::Merged);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(count(trn(), QStringLiteral("File1")), 0);
    const QStringList log = logLines();
    EXPECT_EQ(log.mid(4), (QStringList{QString(), QString(), "Accounts",
                                       "  Not merged: Receipt Voucher R/12 of " + day(6).toString(QStringLiteral("dd-MMM-yyyy")) +
                                           " (Account \"HDFC Bank\" is not in this company)",
                                       "Receipt Voucher Merged : 0"}));
    // A bill whose product the destination lacks, though it has the party.
    mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (40, 1, 1, 'Ram''s Party', 4)"));
    mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (1, 1, 'Bolt M8')"));
    EXPECT_EQ(run(only(Kind::Sale)).skipped, 1);
    EXPECT_EQ(count(trn(), QStringLiteral("SP")), 0);
    EXPECT_TRUE(logLines().join(QLatin1Char('|')).contains(QStringLiteral("(Product \"Nut M8\" is not in this company)")));
}

TEST_F(MergeTest, OpeningRowsOfANewAccountOrProductArriveWholeAndOneThatHadRowsKeepsThem)
{
    // Opening stock: the bolt in two godowns, the nut (which the destination
    // already holds with its own opening), and an opening of another kind.
    {
        db::ConnPtr t = srcTrn();
        t->ExecuteScript(QStringLiteral(
            "INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, PrdId, Qty, Rate, GdnId, UnitId, RefId, SrNo) VALUES "
            " (71, 1, 1, 85, 51, 10, 5, 3, 7, 1, 1), (72, 1, 1, 85, 51, 4, 5, 0, 7, 1, 2), (73, 1, 1, 85, 52, 8, 2, 0, 8, 1, 3),"
            " (74, 1, 1, 84, 51, 99, 1, 0, 7, 1, 4);"));
    }
    mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (1, 1, 'NUT M8')"));
    trn().Execute(QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, PrdId, Qty, Rate, RefId, SrNo) VALUES (1, 1, 1, 85, 1, 3, 2, 1, 1)"));
    ASSERT_EQ(run(everything()).outcome, RunResult::Merged);
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Opening Balance Merged : 2")));
    EXPECT_TRUE(log.contains(QStringLiteral("Opening Stock Merged : 2")));

    const long long party = actId(QStringLiteral("Ram's Party"));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT group_concat(DocPref || DocNo || '=' || OpAmt, ',') FROM "
                                        "(SELECT * FROM OpBal WHERE ActId = ? ORDER BY OpBalId)"),
                  {party})
                  .toString(),
              QStringLiteral("A1=1000.0,A2=500.0"));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT group_concat(OpAmt) FROM OpBal WHERE ActId = 31")).toString(), QStringLiteral("200.0"));

    const long long bolt = prdId(QStringLiteral("Bolt M8")), godown = one(mst(), QStringLiteral("SELECT GdnId FROM GdnMst")).toLongLong();
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT group_concat(CAST(Qty AS INTEGER) || '@' || GdnId || '#' || SrNo, ',') FROM "
                                        "(SELECT * FROM OpStk WHERE PrdId = ? ORDER BY OpStkId)"),
                  {bolt})
                  .toString(),
              QStringLiteral("10@%1#2,4@0#3").arg(godown));
    EXPECT_EQ(one(trn(), QStringLiteral("SELECT group_concat(CAST(Qty AS INTEGER)) FROM OpStk WHERE PrdId = 1")).toString(), QStringLiteral("3"));
}

TEST_F(MergeTest, OpeningsOfASourceYearBeginningOutsideThisOneAreNotMerged)
{
    {
        db::ConnPtr s = db::OpenDatabase(srcPath(QStringLiteral("KVSYSDB.MDB")), db::DbKind::System);
        s->Execute(QStringLiteral("UPDATE OldMst SET OldFrDt = ? WHERE OldId = 1"), {Ctx().OldToDt.addDays(1)});
    }
    ASSERT_EQ(run(only(Kind::OpeningBalance, true)).outcome, RunResult::Merged);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Opening Balance Merged : 0")));
    EXPECT_EQ(count(trn(), QStringLiteral("OpBal")), 1);
}

// The matching rules of the masters, one source row each against the
// destination's rows.
TEST_F(MergeTest, MastersMatchByNameAsStored)
{
    struct Case {
        const char* what;
        const char* sourceSql;   // into the source masters
        const char* destSql;     // into the destination masters first ("" none)
        const char* check;       // on the destination after the run: 1 when right
    };
    const QString longName = QString(70, QLatin1Char('L'));
    const Case cases[] = {
        {"a unit under other case and blanks is not added", "INSERT INTO UnitMst (UnitId, UnitName) VALUES (90, ' boxes ')",
         "INSERT INTO UnitMst (UnitId, UnitName) VALUES (5, 'BOXES')", "SELECT COUNT(*) = 1 FROM UnitMst WHERE upper(trim(UnitName)) = 'BOXES'"},
        {"two source rows of one name add one row", "INSERT INTO TermMst (TermId, TermName) VALUES (90, 'Net 7'), (91, 'NET 7 ')", "",
         "SELECT COUNT(*) = 1 FROM TermMst WHERE upper(trim(TermName)) = 'NET 7'"},
        {"a long name is cut to its column", "INSERT INTO TermMst (TermId, TermName) VALUES (92, '%L')", "",
         "SELECT COUNT(*) = 1 FROM TermMst WHERE TermName = substr('%L', 1, 50)"},
        {"a state takes the destination's country of its name",
         "INSERT INTO CountryMst (CountryId, CountryName) VALUES (8, 'India'); INSERT INTO StateMst (StateId, StateName, CountryId) VALUES (9, 'Goa', 8)",
         "INSERT INTO CountryMst (CountryId, CountryName) VALUES (3, 'INDIA')",
         "SELECT CountryId = 3 FROM StateMst WHERE StateName = 'Goa'"},
        {"a state whose country the source does not have gets 0",
         "INSERT INTO StateMst (StateId, StateName, CountryId) VALUES (19, 'Bagmati', 77)", "",
         "SELECT CountryId = 0 FROM StateMst WHERE StateName = 'Bagmati'"},
        {"a code the destination bears is left empty",
         "INSERT INTO GdnMst (GdnId, NewId, GdnCode, GdnName) VALUES (9, 1, 'G1', 'Back Yard')",
         "INSERT INTO GdnMst (GdnId, NewId, GdnCode, GdnName) VALUES (81, 1, ' g1', 'Front')",
         "SELECT GdnCode = '' FROM GdnMst WHERE GdnName = 'Back Yard'"},
        {"a link for a pair the destination links under another name is not added",
         "DELETE FROM AgQDef; INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2) VALUES (5, 1, 'X', '1', 164, ' 1', 161)",
         "INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2) VALUES (91, 1, 'Other', '1', 164, '1', 161)",
         "SELECT COUNT(*) = 1 FROM AgQDef WHERE DocId2 = 161"},
        {"a product whose group the source lacks has no group",
         "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdGrpId, PrdUnit1Id) VALUES (90, 1, 'Loose', 77, 99)", "",
         "SELECT PrdGrpId = 0 AND PrdUnit1Id = 1 FROM PrdMst WHERE PrdName = 'Loose'"},
        {"a location keeps its address, loses its remark and finds its city",
         "INSERT INTO CityMst (CityId, CityName) VALUES (4, 'Pune'); INSERT INTO LocMst (LocId, NewId, LocName, LocAdd1, LocCityId, LocRmk) "
         "VALUES (6, 1, 'Works', '%L', 4, 'old')",
         "INSERT INTO CityMst (CityId, CityName) VALUES (12, 'pune')",
         "SELECT LocCityId = 12 AND LocRmk = '' AND LocAdd1 = substr('%L', 1, 50) FROM LocMst WHERE LocName = 'Works'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::ConnPtr m = srcMst();
            m->ExecuteScript(QString::fromLatin1(c.sourceSql).replace(QStringLiteral("%L"), longName));
        }
        if (*c.destSql) mst().ExecuteScript(QString::fromLatin1(c.destSql));
        ASSERT_EQ(run(merge::RunRequest{true, {}, {}}).outcome, RunResult::Merged);
        EXPECT_EQ(one(mst(), QString::fromLatin1(c.check).replace(QStringLiteral("%L"), longName)).toInt(), 1);
        // The second run adds nothing, long names included.
        const auto masters = dump(mst());
        ASSERT_EQ(run(merge::RunRequest{true, {}, {}}).outcome, RunResult::Merged);
        EXPECT_EQ(dump(mst()), masters);
    }
}

TEST_F(MergeTest, KindsWithoutDocumentDefinitionsLogZeroAndOldFilesGetTheirMarks)
{
    ASSERT_EQ(run(only(Kind::Grn, true)).outcome, RunResult::Merged);
    EXPECT_TRUE(logLines().contains(QStringLiteral("GRN Merged : 0")));
    // A definitions file made before the marks.
    db::Connection& ds = *Ctx().cnDatSet;
    ds.Execute(QStringLiteral("UPDATE DocIdDef SET MdlId = NULL, ERPDocType = NULL"));
    ds.Execute(QStringLiteral("UPDATE DocIdDef SET MdlId = 6 WHERE DocId = 170"));
    MarkMergedDocuments(ds);
    EXPECT_EQ(one(ds, QStringLiteral("SELECT group_concat(DocId || ':' || MdlId || ERPDocType) FROM DocIdDef WHERE ERPDocType = '1'")).toString(),
              QStringLiteral("161:191,164:191,165:191,170:61"));
    EXPECT_EQ(count(ds, QStringLiteral("DocIdDef"), QStringLiteral("DocId IN (179, 180) AND MdlId IS NOT NULL")), 0);
}


// ---------------------------------------------------------------- another instance, another company

// A second company of the same program folder, "Second Company" (2) with
// its year (2) on the same days as the first company's.
void AddSecondCompany()
{
    db::Connection& sys = *Ctx().cnSysDb;
    sys.Execute(QStringLiteral("INSERT INTO NewMst (NewId, NewName, NewSName, NewRes1) SELECT 2, 'Second Company', 'Second Company', NewRes1 "
                               "FROM NewMst WHERE NewId = 1"));
    sys.Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 2, ?, ?, ?)"),
                {Ctx().OldFrDt, Ctx().OldToDt, YearFileName(2, 2)});
}

// The other instance: this test program again (started by exec, nothing
// carried over), merging everything of "Ram's Traders" into the second
// company. What its run came to, as MergeChild.IntoTheSecondCompany
// writes it: "OUTCOME=", "ERROR=" and "LOG=" lines.
QString MergeInTheSecondCompany(const QString& source)
{
    QTemporaryDir out;
    const QString result = out.filePath(QStringLiteral("result.txt"));
    const pid_t pid = testsupport::StartTestChild("MergeChild.IntoTheSecondCompany", "ORVELD_MERGE_",
                                                  {"ORVELD_MERGE_FOLDER=" + Ctx().ProgramFolder.toStdString(),
                                                   "ORVELD_MERGE_SOURCE=" + source.toStdString(), "ORVELD_MERGE_RESULT=" + result.toStdString()},
                                                  {});
    EXPECT_GT(pid, 0);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    QFile f(result);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no result>");
}

TEST(MergeChild, IntoTheSecondCompany)
{
    const QString program = qEnvironmentVariable("ORVELD_MERGE_FOLDER");
    if (program.isEmpty()) GTEST_SKIP() << "started by MergeTest.AMergeIntoAnotherCompanyWhileOneRunsIsRefusedAndEachLogStaysWhole";
    msgbox::Script boxes;
    ASSERT_TRUE(OpenChildInstance(program, 2, 2));
    merge::RunRequest req;
    req.masters = true;
    req.kinds.fill(true);
    req.sourceText = QStringLiteral("Ram's Traders (the second company's merge)");
    merge::Source s(qEnvironmentVariable("ORVELD_MERGE_SOURCE"), 1, 1);
    const RunResult r = merge::Merger(s).Run(req);
    QFile out(qEnvironmentVariable("ORVELD_MERGE_RESULT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("OUTCOME=%1\nERROR=%2\nLOG=%3\n").arg(static_cast<int>(r.outcome)).arg(r.error, r.log).toUtf8());
}

// Two merges into two companies of one program folder at once (the second
// in another instance, started while the first runs): the second is
// refused and writes nothing, so the log is the first run's whole. Once
// the first has ended, the second company's merge runs and the log is
// wholly its own.
TEST_F(MergeTest, AMergeIntoAnotherCompanyWhileOneRunsIsRefusedAndEachLogStaysWhole)
{
    AddSecondCompany();
    const QString lastLine = QStringLiteral("Credit Note Merged : 0");
    std::optional<QString> during;
    QStringList logBefore;
    merge::Feedback fb;
    fb.caption = [&](const QString&) {
        if (during) return;
        logBefore = logLines();
        during = MergeInTheSecondCompany(srcDir.path());
    };
    const RunResult first = run(everything(), fb);
    ASSERT_TRUE(during);
    EXPECT_EQ(during->toStdString(),
              QStringLiteral("OUTCOME=%1\nERROR=%2\nLOG=\n").arg(static_cast<int>(RunResult::NothingMerged)).arg(merge::MergeBusyText()).toStdString());
    ASSERT_EQ(first.outcome, RunResult::Merged) << first.error.toStdString();
    QStringList log = logLines();
    ASSERT_GE(log.size(), 5);
    EXPECT_FALSE(logBefore.isEmpty());
    EXPECT_EQ(log.mid(0, logBefore.size()), logBefore);
    EXPECT_EQ(log[1], QStringLiteral("Merged From (Source) : Ram's Traders  \n (From x)"));
    EXPECT_EQ(log[2], QStringLiteral("Current Company (Destination) : ") + Ctx().strCompName);
    EXPECT_EQ(log.filter(QStringLiteral("  Not merged: ")).size(), first.skipped);
    EXPECT_EQ(log.last(), lastLine);

    // The first has ended: the second company's merge runs, with a log of its own.
    const QString after = MergeInTheSecondCompany(srcDir.path());
    EXPECT_TRUE(after.startsWith(QStringLiteral("OUTCOME=%1\nERROR=\n").arg(static_cast<int>(RunResult::Merged)))) << after.toStdString();
    log = logLines();
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log[1], QStringLiteral("Merged From (Source) : Ram's Traders (the second company's merge)"));
    EXPECT_EQ(log[2], QStringLiteral("Current Company (Destination) : Second Company"));
    EXPECT_EQ(log.last(), lastLine);
    EXPECT_EQ(log.filter(QStringLiteral("Accounts Merged : ")).size(), 1);
}

} // namespace
