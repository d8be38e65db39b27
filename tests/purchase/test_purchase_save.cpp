// The purchase bill's save on the trade save engine: the rows of a bill
// with TDS (its SP1 block and journal), the journal's states over edits,
// its numbering and narration, the excise rows' own cess, a line without a
// tax type, "Don't Update Stock", the second layout, deletion, and a
// failure at the last step or another connection's lock leaving the file
// as it was.
#include "accounts/BalanceEngine.h"
#include "purchase/PurchaseSave.h"
#include "platform/db/Schema.h"
#include "sales/SaleFixture.h"

#include <sqlite3.h>

using namespace sales;
using namespace purchase;

namespace {

// Fixture that builds purchase bills on top of the sale fixture, saves them through the shared
// trade connections, and reads back the SP1 block and the message boxes shown during a save.
class PurchaseSave : public SaleTest {
protected:
    // Lines (product, quantity, rate, duty %) with the education cess 2 % of each duty.
    SaleDoc bill(const std::vector<SaleLineSpec>& lines, long long no = 1)
    {
        // Bill gives a sale document with prefix "P". The lines below then turn it into a purchase
        // bill, setting the supplier's bill number, bill date, bill type and cess.
        SaleDoc d = Bill(kMohan, lines, QStringLiteral("P"), no);
        // The quote in the supplier's number must come back unchanged on the SP row, as the first
        // test checks.
        d.hdr.BillNo = QStringLiteral("M'15");
        // The bill date is one day before the document date, so the stored BillDate shows which of
        // the two dates was written.
        d.hdr.BillDate = d.hdr.DocDate.addDays(-1);
        // Bill type "2" is expected back in the SP row's Ext1 column.
        d.hdr.BillType = QStringLiteral("2");
        d.hdr.ETRate = 2;
        for (SaleLine& l : d.lines) {
            l.ECessRate = 2;
            // Cess is 2 % of each line's duty, rounded to paise. For example, soap 10 × 100 at 10
            // % duty gives 100 duty and 2.00 cess, and oil 4 × 250 at 16 % gives 160 duty and 3.20
            // cess.
            l.ECessVal = Round2(l.Duty * 2 / 100);
            // The header's cess total is built from the rounded line values. In the three-line
            // bill that is 2 + 3.20 + 1 = 6.20, the figure the EX1 sum is compared with.
            d.hdr.ETVal += l.ECessVal;
            // Tax type "4" on every line is stored as SPDet.PrdExt5. The no-tax-type test
            // overrides it per line.
            l.PrdExt5 = QStringLiteral("4");
        }
        return d;
    }
    static TDSBlock tds226()
    {
        return {{QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("2.00"), QStringLiteral("4.40"), QStringLiteral("1"),
                 QStringLiteral("2.2"), QStringLiteral("10"), QStringLiteral("20")}};
    }
    // Defaults are no TDS (an empty block) and the full layout. An empty block makes the save
    // write an all-zero SP1 row and no journal.
    static SaleSaveOutcome save(const SaleDoc& d, const TDSBlock& t = {}, Layout l = Layout::Full)
    {
        return SavePurchase(SharedTradeConnections(), d, l, t);
    }
    // Returns "none" when the bill has no SP1 row. Otherwise it returns the eight rate/value
    // columns in order, as stored text, so tds226's "2" comes back as "2.00".
    static QString sp1(long sp)
    {
        db::Recordset rs = trn().Query(QStringLiteral("SELECT * FROM SP1 WHERE SPId = ?"), {sp});
        if (rs.eof()) return QStringLiteral("none");
        QStringList f;
        for (const char* c : {"F1Rate", "F1Val", "F2Rate", "F2Val", "F3Rate", "F3Val", "F4Rate", "F4Val"}) f << rs[c].toString();
        return f.join(QLatin1Char(' '));
    }
    // Joins the texts of every message box shown, so a failed assertion prints why the save
    // stopped.
    QString shown() const { return boxes.Texts().join(QLatin1Char('|')); }
};

} // namespace

TEST_F(PurchaseSave, AThreeLineBillWithTDSWritesEveryRowAndBalances)
{
    // Sets up a link definition for document 170, so the save also writes the LnkNew1/LnkNew2 rows
    // counted below.
    LinkDef(1, 170, 165);
    // Soap twice: one excise row carrying the cess of both its lines.
    const SaleDoc d = bill({{kSoap, 10, 100, 10}, {kOil, 4, 250, 16}, {kSoap, 5, 100, 10}});
    // Closing balances before the save, per account, to measure what the bill and its journal
    // moved.
    const auto before = GetAllActBal(trn(), QStringLiteral("CL"), d.hdr.DocDate, 1, 1);
    const SaleSaveOutcome o = save(d, tds226());
    // The TDS block's values 200 + 4.40 + 2.2 + 20 total the 226.60 journal checked further down.
    ASSERT_EQ(o.status, SaleSaveStatus::Saved) << shown().toStdString();
    EXPECT_TRUE(boxes.Shown().empty());
    const long sp = o.spId;
    db::Recordset h = trn().Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {sp});
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h["DocId"].toInt(), 170);
    // The purchases account (group 7, account 3) is the bill's second side. The same pair is
    // debited in File2.
    EXPECT_EQ(h["Grp2Id"].toInt(), 7);
    EXPECT_EQ(h["Act2Id"].toInt(), 3);
    EXPECT_EQ(h["BillNo"].toString(), QStringLiteral("M'15"));
    EXPECT_EQ(h["BillDate"].toDate(), d.hdr.BillDate);
    EXPECT_EQ(h["Ext1"].toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(h["AmtRct"].toDouble(), 0);
    h.Close();
    // Lines: duty per unit, the purchase columns, the tax type.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdId = 2 AND ExPUnit = 40 AND EDVal = 160 AND ECessVal = 3.2 AND "
                                            "Add1Rate = 1 AND DRemark = ' ' AND PrdExt5 = '4'"),
                    {sp}),
              1);
    // One stock row per bill line: three, even though soap appears on two lines.
    EXPECT_EQ(Count("SF2", QStringLiteral("SF1Id = ?"), {o.rows.sf1Id}), 3);
    EXPECT_EQ(Count("SF1", QStringLiteral("SF1Id = ? AND DocPrefix = 'P' AND DocNo = 1 AND DocId = 170 AND PartyId = ?"), {o.rows.sf1Id, kMohan}),
              1);
    // Excise rows are per product, so the two soap lines share one row. Two rows in all.
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sp}), 2);
    // Each excise row its own cess: soap 2 + 1, oil 3.20; never the bill's 6.20 on every row.
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ? AND ExPrdId = 1 AND ExQty = 15 AND ETAmt = 3 AND ETRate = 2 AND ExDocId = 170 "
                                          "AND DocType = 'PURC' AND IsPay = ''"),
                    {sp}),
              1);
    // The per-row cess must add back to the header's 6.20, with no paise lost or doubled in the
    // split.
    EXPECT_NEAR(Num(QStringLiteral("SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ?"), {sp}), d.hdr.ETVal, 1e-9);
    // The bill's voucher: party credited, purchases (7/3) debited.
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ? AND DocId = '170' AND ActId = ? AND ActEffect = '2' AND DocAmt = ?"),
                    {o.rows.file1Id, kMohan, d.Net}),
              1);
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ? AND GrpId = 7 AND ActId = 3 AND ActEffect = '1' AND Amt = ?"), {o.rows.file1Id, d.Net}),
              1);
    // Two MdlsDefM rows with MdlId 19 are expected for this bill.
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlFrTrnId = ? AND MdlId = 19"), {sp}), 2);
    // One LnkNew1 header for the linked document, and one LnkNew2 row for each of the three bill
    // lines.
    EXPECT_EQ(Count("LnkNew1", QStringLiteral("AgQDefId = 1 AND TrnId = ? AND DocId = 170"), {sp}), 1);
    EXPECT_EQ(Count("LnkNew2", QStringLiteral("LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?)"), {sp}), 3);
    // The TDS block and its journal of 226.60.
    EXPECT_EQ(sp1(sp), QStringLiteral("2.00 200.00 2.00 4.40 1.00 2.20 10.00 20.00"));
    // The journal is found from the bill's key. A positive File1Id means it was written.
    const TDSJournalIds j = ReadTDSJournal(trn(), sp);
    ASSERT_GT(j.file1Id, 0);
    db::Recordset jv = trn().Query(QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {j.file1Id});
    ASSERT_FALSE(jv.eof());
    EXPECT_EQ(jv["DocPref"].toString(), QStringLiteral("Auto"));
    // The journal is document 69 in the "Auto" series. The System row below points to it by this
    // number.
    EXPECT_EQ(jv["DocId"].toInt(), 69);
    EXPECT_EQ(jv["ActId"].toInt(), kMohan);
    // Effect "1" on the party is the opposite side from the bill's "2". This is what makes the
    // supplier's balance move back by 226.60 in the ledger check.
    EXPECT_EQ(jv["ActEffect"].toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(jv["DocAmt"].toDouble(), 226.60);
    // The narration uses the bill's prefix and number (P1). The date uses the C locale, so the
    // month abbreviation does not depend on the machine's language.
    EXPECT_EQ(jv["DocRmk"].toString(), QStringLiteral("This is auto entry passed from purchase voucher number P1 dated ") +
                                           QLocale::c().toString(d.hdr.DocDate, QStringLiteral("dd-MMM-yyyy")) +
                                           QStringLiteral(" for TDS deductions"));
    jv.Close();
    // The journal's other side is group 24 / account 29, credited with the full 226.60.
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ? AND GrpId = 24 AND ActId = 29 AND ActEffect = '2' AND Amt = 226.6"), {j.file1Id}), 1);
    // The System row ties source bill 170 (this SP key) to destination journal 69.
    EXPECT_EQ(Count("System", QStringLiteral("ScrType = '1' AND ScrId = ? AND ScrDocId = 170 AND DstType = '3' AND DstDocId = 69 AND SysExt = ''"),
                    {sp}),
              1);
    // The ledgers: the supplier owes back the TDS; the books balance.
    // The ledgers moved by the bill and its journal, and still balance.
    const auto after = GetAllActBal(trn(), QStringLiteral("CL"), d.hdr.DocDate, 1, 1);
    // An account missing from either balance map counts as 0, so accounts that appear only after
    // the save still show their movement.
    auto moved = [&](long act) {
        auto a = after.find(act), b = before.find(act);
        return (a == after.end() ? 0.0 : a->second) - (b == before.end() ? 0.0 : b->second);
    };
    // The party is credited the net amount by the bill and debited 226.60 by the journal.
    EXPECT_NEAR(moved(kMohan), -d.Net + 226.60, 0.005);
    EXPECT_NEAR(moved(3), d.Net, 0.005);
    EXPECT_NEAR(moved(29), -226.60, 0.005);
    // The sum of all closing balances must stay the same: every debit written has an equal credit.
    double total = 0;
    for (const auto& [act, b] : after) total += b;
    double was = 0;
    for (const auto& [act, b] : before) was += b;
    EXPECT_NEAR(total, was, 0.005);
}

TEST_F(PurchaseSave, TheJournalFollowsTheBlockThroughEditsWithANewNumberEachSave)
{
    SaleDoc d = bill({{kSoap, 10, 100, 10}, {kOil, 4, 250, 16}});
    SaleSaveOutcome o = save(d, tds226());
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    const long sp = o.spId;
    const TDSJournalIds first = ReadTDSJournal(trn(), sp);
    // The journal's number after the first save, to compare after the resave.
    const long long no1 = Num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {first.file1Id});
    const SaleRows rows = o.rows;
    // Saved again with TDS: the same rows, a new number of the "Auto" series.
    d.SPId = sp;
    // Setting SPId makes this an edit of the saved bill rather than a new bill.
    ASSERT_EQ(save(d, tds226()).status, SaleSaveStatus::Saved);
    const TDSJournalIds again = ReadTDSJournal(trn(), sp);
    // An edit reuses the journal's File1 and System keys. Only its number changes.
    EXPECT_EQ(again.file1Id, first.file1Id);
    EXPECT_EQ(again.systemId, first.systemId);
    EXPECT_NE(Num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {first.file1Id}), no1);
    // Oil removed and TDS cleared: its excise row, the journal and its System row go; the bill keeps its keys.
    const double soapEx1 = Num(QStringLiteral("SELECT EX1Id FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp});
    // The rebuilt bill keeps only soap. Its oil line and oil excise row must go on save.
    d = bill({{kSoap, 10, 100, 10}});
    d.SPId = sp;
    // An empty TDS block removes the journal and its System row, but not the SP1 row.
    o = save(d, {});
    ASSERT_EQ(o.status, SaleSaveStatus::Saved) << shown().toStdString();
    EXPECT_EQ(o.rows.file1Id, rows.file1Id);
    EXPECT_EQ(o.rows.sf1Id, rows.sf1Id);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sp}), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT EX1Id FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp}), soapEx1);
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ?"), {first.file1Id}), 0);
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ?"), {first.file1Id}), 0);
    EXPECT_EQ(Count("System"), 0);
    // SP1 stays as a row of zeros rather than being deleted.
    EXPECT_EQ(sp1(sp), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"));
    // TDS again: a new journal with a new key.
    ASSERT_EQ(save(d, tds226()).status, SaleSaveStatus::Saved);
    // Adding TDS back writes a fresh journal, and the bill still has a single SP1 row.
    EXPECT_GT(ReadTDSJournal(trn(), sp).file1Id, 0);
    EXPECT_EQ(Count("SP1"), 1);
}

TEST_F(PurchaseSave, JournalTimeIsWrittenWithoutLeadingZerosAndOtherAutoEntriesShareTheSeries)
{
    // A foreign "Auto" entry numbered 7 already exists, so the journal takes the next number, 8,
    // in the same series.
    trn().Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, DocPref, DocNo, DocId) VALUES (500, 1, 1, 'Auto', 7, '69')"));
    const SaleDoc d = bill({{kSoap, 10, 100, 10}});
    const TDSBlock t = tds226();
    // A fixed save time of 09:05 is passed in, so DocTime can be checked as "9:5", with no leading
    // zeros.
    const SaleRules r = PurchaseRules(Layout::Full, &t, QDateTime(QDate(2026, 4, 2), QTime(9, 5)));
    const SaleSaveOutcome o = SaveSale(SharedTradeConnections(), d, r, {});
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    const TDSJournalIds j = ReadTDSJournal(trn(), o.spId);
    db::Recordset jv = trn().Query(QStringLiteral("SELECT DocTime, DocNo FROM File1 WHERE File1Id = ?"), {j.file1Id});
    ASSERT_FALSE(jv.eof());
    EXPECT_EQ(jv["DocTime"].toString(), QStringLiteral("9:5"));
    EXPECT_EQ(jv["DocNo"].toInt(), 8);
}

TEST_F(PurchaseSave, LinesWithoutATaxTypeStoreNothingAndUpStkTwoWritesNoStock)
{
    // Soap has quantity 0 and oil has duty 0, to test duty per unit and empty tax types.
    SaleDoc d = bill({{kSoap, 0, 100, 10}, {kOil, 2, 250, 0}});
    // Tax type "0" and a blank tax type are both expected to store an empty PrdExt5.
    d.lines[0].PrdExt5 = QStringLiteral("0");
    d.lines[1].PrdExt5.clear();
    // UpStk "2" skips the stock header and rows entirely, and the outcome's sf1Id stays 0.
    d.hdr.UpStk = QStringLiteral("2");
    const SaleSaveOutcome o = save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdExt5 = ''"), {o.spId}), 2);
    // Quantity 0: duty per unit 0, not a division by zero.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdId = 1 AND ExPUnit = 0"), {o.spId}), 1);
    EXPECT_EQ(Count("SF1"), 0);
    EXPECT_EQ(Count("SF2"), 0);
    EXPECT_EQ(o.rows.sf1Id, 0);
    // No TDS: a block of zeros and no journal.
    EXPECT_EQ(sp1(o.spId), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(Count("System"), 0);
    // Stock updated again on an edit.
    d.SPId = o.spId;
    // Switching back to UpStk "1" on the edit writes stock rows, one for each of the two lines.
    d.hdr.UpStk = QStringLiteral("1");
    const SaleSaveOutcome e = save(d);
    ASSERT_EQ(e.status, SaleSaveStatus::Saved);
    EXPECT_EQ(Count("SF2", QStringLiteral("SF1Id = ?"), {e.rows.sf1Id}), 2);
}

TEST_F(PurchaseSave, TheSecondLayoutSharesTheBillsDutyAndCessAndWritesNoTDS)
{
    // Line duties are soap 160 + 20 = 180 and oil 40. These are the weights for sharing the header
    // cess.
    SaleDoc d = bill({{kSoap, 10, 100, 16}, {kOil, 2, 200, 10}, {kSoap, 2, 100, 10}});
    // Oil's share is 7 × 40 / 220 = 1.2727…, stored as 1.27. Soap takes the rest, so the two rows
    // still total 7.
    d.hdr.ETVal = 7;   // the bill's cess, shared 180 : 40 by duty
    // A TDS block is passed, but the second layout writes no SP1 row and no journal.
    const SaleSaveOutcome o = save(d, tds226(), Layout::Second);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    EXPECT_NEAR(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 2"), {o.spId}), 1.27, 1e-9);
    EXPECT_NEAR(Num(QStringLiteral("SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ?"), {o.spId}), 7, 1e-9);
    EXPECT_EQ(Count("SP1"), 0);
    EXPECT_EQ(Count("System"), 0);

    // Three products of equal line duty on a bill that charged 100.00 and
    // cess 2.00: a third each in paise, the rest on the last row.
    mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Wax', 'W1', 1)"));
    // Number 2 keeps this bill apart from the first bill in this test.
    SaleDoc t = bill({{kSoap, 1, 100, 10}, {kOil, 1, 100, 10}, {3, 1, 100, 10}}, 2);
    t.hdr.BillNo = QStringLiteral("M-16");
    // Header duty 100 over three equal lines: 33.33 each for two rows, and the last takes 100 −
    // 66.66 = 33.34. Cess 2 splits as 0.67, 0.67, 0.66 the same way.
    t.hdr.ExcVal = 100;
    t.hdr.ETVal = 2;
    const SaleSaveOutcome three = save(t, {}, Layout::Second);
    ASSERT_EQ(three.status, SaleSaveStatus::Saved) << shown().toStdString();
    // Rows are listed by product id, so the remainder row (Wax) comes last.
    db::Recordset rs = trn().Query(QStringLiteral("SELECT group_concat(printf('%.2f/%.2f', ExAmt, ETAmt), ' ') FROM "
                                                  "(SELECT ExAmt, ETAmt FROM EX1 WHERE ExTrnId = ? ORDER BY ExPrdId)"),
                                   {three.spId});
    EXPECT_EQ(rs.Field(0).toString(), QStringLiteral("33.33/0.67 33.33/0.67 33.34/0.66"));
}

TEST_F(PurchaseSave, DeletingRemovesTheBillItsBlockAndItsJournal)
{
    const SaleSaveOutcome o = save(bill({{kSoap, 10, 100, 10}}), tds226());
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // Deleting must clear every table the save wrote, including SP1 and the System row.
    ASSERT_TRUE(DeletePurchase(SharedTradeConnections(), o.spId, Layout::Full));
    for (const char* t : {"SP", "SPDet", "SP1", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM", "System"}) EXPECT_EQ(Count(t), 0) << t;
}

TEST_F(PurchaseSave, AFailureAtTheLastStepOrAnotherUsersLockLeavesTheFileAsItWas)
{
    // The journal's System row cannot be written: the whole new bill rolls back.
    trn().Execute(QStringLiteral("CREATE TRIGGER noSys BEFORE INSERT ON System BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const SaleDoc d = bill({{kSoap, 10, 100, 10}});
    SaleSaveOutcome o = save(d, tds226());
    // A failed new bill returns key 0 and shows exactly one message. Every table stays empty, so
    // nothing earlier in the save was kept.
    EXPECT_EQ(o.status, SaleSaveStatus::Failed);
    EXPECT_EQ(o.spId, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    for (const char* t : {"SP", "SPDet", "SP1", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM", "LnkNew1"}) EXPECT_EQ(Count(t), 0) << t;
    trn().Execute(QStringLiteral("DROP TRIGGER noSys"));

    // A saved bill edited while a second connection holds the write lock: nothing changes.
    o = save(d, tds226());
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    const TDSJournalIds j = ReadTDSJournal(trn(), o.spId);
    const double no = Num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {j.file1Id});
    // A second connection to the same year database, used to hold the write lock.
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    // A 20 ms busy timeout makes the save give up quickly instead of waiting out the lock.
    sqlite3_busy_timeout(trn().handle(), 20);
    other->BeginTrans();
    // The uncommitted update inside the other connection's transaction takes the write lock on the
    // file.
    other->Execute(QStringLiteral("UPDATE SP SET DocRmk = 'held' WHERE SPId = ?"), {o.spId});
    SaleDoc e = bill({{kOil, 1, 10, 0}});
    e.SPId = o.spId;
    boxes.Clear();
    // The edit, which would replace soap with oil and clear TDS, must not report Saved while the
    // lock is held.
    EXPECT_NE(save(e, {}).status, SaleSaveStatus::Saved);
    // The lock is released before the checks, so the reads see only what the failed save left.
    other->RollbackTrans();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The user is told to retry later, under this title.
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Help message - Save bill after some time"));
    // Soap's line, its excise row, the journal's number and the TDS block are all still as first
    // saved.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdId = 1"), {o.spId}), 1);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ? AND ExPrdId = 1"), {o.spId}), 1);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {j.file1Id}), no);
    EXPECT_EQ(sp1(o.spId), QStringLiteral("2.00 200.00 2.00 4.40 1.00 2.20 10.00 20.00"));
}

TEST_F(PurchaseSave, AFaultAtAnyStepOfASaveOrADeleteLeavesTheFileAsItWas)
{
    // The link definition puts the LnkNew tables into the save, so they too can be made to refuse.
    LinkDef(1, 170, 165);
    const SaleDoc d = bill({{kSoap, 10, 100, 10}, {kOil, 4, 250, 16}});
    const char* const tables[] = {"SP", "SPDet", "SP1", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM", "LnkNew1", "LnkNew2", "System"};
    // A single string of row counts for every table, for comparing the whole file in one check.
    auto counts = [&] {
        QStringList c;
        for (const char* t : tables) c << QString::number(Count(t));
        return c.join(QLatin1Char(' '));
    };
    auto failing = [&](const char* when, const char* table) {
        // A temp trigger on this connection makes one kind of write on one table abort. It is
        // named boom and is dropped after each try, so the next one can be created.
        trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(QString::fromLatin1(when), QString::fromLatin1(table)));
    };
    // A new bill: each table refusing its first row.
    for (const char* t : tables) {
        SCOPED_TRACE(t);
        failing("INSERT", t);
        boxes.Clear();
        // For each table in turn, a new bill fails when that table refuses its first row.
        const SaleSaveOutcome o = save(d, tds226());
        trn().Execute(QStringLiteral("DROP TRIGGER boom"));
        EXPECT_EQ(o.status, SaleSaveStatus::Failed);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        // After a failure the save's transaction is closed, not left open.
        EXPECT_FALSE(trn().InTrans());
        EXPECT_EQ(counts(), QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0"));
    }
    const SaleSaveOutcome o = save(d, tds226());
    ASSERT_EQ(o.status, SaleSaveStatus::Saved) << shown().toStdString();
    const QString stored = counts();
    // The journal's number, found by its document id 69, must survive every failed edit or delete.
    const double journalNo = Num(QStringLiteral("SELECT DocNo FROM File1 WHERE DocId = '69'"));
    // An edit (oil off, TDS cleared) and a delete: each step refused in turn.
    SaleDoc e = bill({{kSoap, 3, 100, 10}});
    e.SPId = o.spId;
    struct Step { const char* when; const char* table; };
    // Each step pairs a table with the kind of write this edit makes on it: updates for rows kept
    // and deletes for rows removed.
    const Step steps[] = {{"UPDATE", "SP"}, {"DELETE", "SPDet"}, {"UPDATE", "SP1"}, {"DELETE", "SF2"}, {"DELETE", "EX1"}, {"UPDATE", "File1"},
                          {"UPDATE", "File2"}, {"UPDATE", "MdlsDefM"}, {"DELETE", "LnkNew2"}, {"DELETE", "System"}};
    auto unchanged = [&] {
        EXPECT_EQ(counts(), stored);
        // Oil's line (product 2) must still be on the bill after every refused edit or delete.
        EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdId = 2"), {o.spId}), 1);
        EXPECT_EQ(sp1(o.spId), QStringLiteral("2.00 200.00 2.00 4.40 1.00 2.20 10.00 20.00"));
        EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT DocNo FROM File1 WHERE DocId = '69'")), journalNo);
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.when) + " " + s.table);
        failing(s.when, s.table);
        boxes.Clear();
        const SaleSaveOutcome f = save(e, {});
        trn().Execute(QStringLiteral("DROP TRIGGER boom"));
        EXPECT_EQ(f.status, SaleSaveStatus::Failed);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        unchanged();
    }
    // The delete is refused at each table in turn, and every time it must leave the saved bill
    // whole.
    for (const char* t : tables) {
        SCOPED_TRACE(std::string("delete ") + t);
        failing("DELETE", t);
        boxes.Clear();
        const bool deleted = DeletePurchase(SharedTradeConnections(), o.spId, Layout::Full);
        trn().Execute(QStringLiteral("DROP TRIGGER boom"));
        EXPECT_FALSE(deleted);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        unchanged();
    }
}
