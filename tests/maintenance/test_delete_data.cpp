// Delete Data: the tables of each scope, the cash scope's guards and what
// goes with a deleted document, and all or nothing.
#include "maintenance/DeleteData.h"

#include "platform/context/YearFiles.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/VoucherLinks.h"

#include <map>

using deldat::Scope;

namespace {

// Fixture over the voucher fixture's connections: mst() is the masters file and trn() the year
// file. Its helpers fill and count tables and add bills, links and cash vouchers, then hand a
// scope to DeleteData through run().
class DeleteDataTest : public VoucherTest {
protected:
    db::Connection& mst() { return *Ctx().cnMst; }
    db::Connection& trn() { return *Ctx().cnTrn; }

    // Matches sqlite_master without regard to case, so a scope may name a table in any case. Every
    // helper that calls this skips tables the build does not define.
    static bool exists(db::Connection& cn, const QString& table)
    {
        return !cn.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {table}).eof();
    }
    // The table name is quoted but the where text is pasted in as SQL, so callers pass a condition
    // fragment. The default "1 = 1" counts every row.
    static int count(db::Connection& cn, const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
        return rs.Field(0).toInt();
    }
    // Tables the tests fill that this build may not define yet (their
    // columns as the trade documents keep them).
    void defineLinkTables()
    {
        // IF NOT EXISTS leaves a build's own definitions of these tables untouched.
        trn().ExecuteScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS LnkNew1 (LnkNew1Id INTEGER PRIMARY KEY, TrnId INTEGER, DocType TEXT);"
            "CREATE TABLE IF NOT EXISTS LnkNew2 (LnkNew2Id INTEGER PRIMARY KEY, LnkNew1Id INTEGER);"
            "CREATE TABLE IF NOT EXISTS LnkTrn1 (LnkTrn1Id INTEGER PRIMARY KEY, TrnId INTEGER);"
            "CREATE TABLE IF NOT EXISTS LnkTrn2 (LnkTrn2Id INTEGER PRIMARY KEY, LnkTrn1Id INTEGER);"
            "CREATE TABLE IF NOT EXISTS LnkTrn3 (LnkTrn3Id INTEGER PRIMARY KEY, LnkTrn1Id INTEGER);"));
        if (trn().Query(QStringLiteral("SELECT name FROM pragma_table_info('SP') WHERE name = 'DCGRN'")).eof())
            trn().Execute(QStringLiteral("ALTER TABLE SP ADD COLUMN DCGRN REAL DEFAULT 0"));
    }
    // A row in every table a scope names; two link bases, a trade document's and an order's.
    void fillEveryTable()
    {
        defineLinkTables();
        // One row of defaults goes into each year table that exists. The scope test asserts every
        // count is above zero before deleting, so a table missed here would fail there.
        for (const QString& t : deldat::YearTables(Scope::Transactions))
            if (exists(trn(), t)) trn().Execute(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(t));
        // The default row becomes the trade document's link base. Row 7, added below with DocType
        // '2', is the order's, so LnkNew1 and LnkNew2 each end with two rows.
        trn().Execute(QStringLiteral("UPDATE LnkNew1 SET DocType = '1'"));
        trn().Execute(QStringLiteral("UPDATE LnkNew2 SET LnkNew1Id = (SELECT MIN(LnkNew1Id) FROM LnkNew1)"));
        trn().Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, DocType) VALUES (7, '2')"));
        trn().Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id) VALUES (7)"));
        for (const QString& t : deldat::MasterTables(Scope::ProductsAndTrn))
            if (exists(mst(), t)) mst().Execute(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(t));
        // Group 41 is above 30, the line the scope test uses between shipped groups and the test's
        // own.
        mst().Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName) VALUES (41, 'Mine')"));
        // These account tables are filled only where the masters file defines them.
        for (const char* t : {"ActDet", "ActLimit", "ActDef1", "ActDef2"})
            if (exists(mst(), QString::fromLatin1(t))) mst().Execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QLatin1String(t)));
    }
    // Only existing tables get a key, so comparing two maps also compares which tables exist.
    std::map<QString, int> counts(db::Connection& cn, const QStringList& tables)
    {
        std::map<QString, int> out;
        for (const QString& t : tables)
            if (exists(cn, t)) out[t] = count(cn, t);
        return out;
    }
    QStringList allYearTables() const { return deldat::YearTables(Scope::Transactions); }
    // Both masters scopes' lists together, so every master table either scope can touch is
    // counted.
    QStringList allMasterTables() const { return deldat::MasterTables(Scope::AccountsAndTrn) + deldat::MasterTables(Scope::ProductsAndTrn); }

    // A sales bill (cash or credit by its party's group) and a cash receipt
    // made from it, its voucher settling Ravi's bills.
    long bill(int docId, long party, long grp, const char* pref, int no)
    {
        // Inserts only the header row with AmtRecd 0 and dated day(5); Grp1Id 2 makes the bill a
        // cash one. It returns SQLite's last rowid, the bill's SPId.
        trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id, AmtRecd) "
                                     "VALUES (1, 1, ?, ?, ?, ?, ?, ?, 0)"),
                      {docId, QString::fromLatin1(pref), no, day(5), static_cast<long long>(party), static_cast<long long>(grp)});
        return static_cast<long>(trn().LastInsertRowId());
    }
    void link(int mdlId, int engnId, long produced, long source)
    {
        // Ties a produced record (EngnFrTrnId) to its source (MdlFrTrnId). In these tests MdlId 19
        // with EngnId 1 names a bill's voucher, 19 with EngnId 2 its stock row, and 17 a
        // commission's payment.
        trn().Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlId, EngnId, EngnFrTrnId, MdlFrTrnId) VALUES (?, ?, ?, ?)"),
                      {mdlId, engnId, static_cast<long long>(produced), static_cast<long long>(source)});
    }
    long cashVoucher(int docId, long grp, long party, double amt, const char* pref)
    {
        vchr::Voucher v;
        v.docId = docId;
        v.docPref = QString::fromLatin1(pref);
        // Takes the next number for this prefix, so the first receipt prefixed "R" becomes 'R1' in
        // the expected messages.
        v.docNo = vchr::NextNumber(*cn.trn, docId, v.docPref);
        v.date = day(8);
        // Group 2 posts to kCash and any other group to kBank, so a group 3 receipt is a bank
        // voucher that the cash scope must keep.
        v.actId = grp == 2 ? kCash : kBank;
        v.grpId = grp;
        // "1" for a receipt and "2" for any other document type.
        v.actEffect = docId == vchr::kReceipt ? QStringLiteral("1") : QStringLiteral("2");
        v.lines.push_back({party, 0, amt});
        v.amount = amt;
        vchr::Protocol p;
        p.docId = docId;
        p.headerBillWise = false;
        // The save must succeed; the voucher's File1 key is returned even if it does not.
        const vchr::SaveOutcome out = vchr::SaveVoucher(cn, p, v, {}, {}, vchr::AcceptProposal);
        EXPECT_EQ(out.status, vchr::SaveStatus::Saved);
        return out.file1Id;
    }
    // The default CashKinds ticks no kind, which the cash scope refuses, as the last test in the
    // namespace checks.
    bool run(Scope scope, const deldat::CashKinds& k = {}) { return deldat::DeleteData(scope, k); }
};

TEST_F(DeleteDataTest, EachScopeEmptiesItsTablesAndKeepsTheRest)
{
    // accounts and products say whether the scope also clears accounts or products from the
    // masters file.
    struct Case {
        Scope scope;
        bool accounts, products;
    } const cases[] = {
        {Scope::Transactions, false, false},
        {Scope::AllButOpening, false, false},
        {Scope::AccountsAndTrn, true, false},
        {Scope::ProductsAndTrn, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scope));
        fillEveryTable();
        const auto yearBefore = counts(trn(), allYearTables());
        const auto mstBefore = counts(mst(), allMasterTables());
        // Shipped accounts (ActId up to 30) survive every scope, so their count is the baseline
        // for ActMst.
        const int fixed = count(mst(), QStringLiteral("ActMst"), QStringLiteral("ActId <= 30"));
        // Account 61 is an extra test account that must go only when the scope deletes accounts.
        mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, ActName) VALUES (61, 1, 'Gone')"));
        ASSERT_TRUE(run(c.scope));
        // The expected text keeps the message's own spelling.
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("Deleted sucessfully complete data."));
        const QStringList emptied = deldat::YearTables(c.scope);
        for (const auto& [t, n] : counts(trn(), allYearTables())) {
            SCOPED_TRACE(t.toStdString());
            // Guards against a table that was never filled, whose zero count would pass the
            // emptiness check unnoticed.
            ASSERT_GT(yearBefore.at(t), 0);
            if (!emptied.contains(t)) EXPECT_EQ(n, yearBefore.at(t));
            else if (c.scope == Scope::AllButOpening && t.startsWith(QLatin1String("LnkNew"))) EXPECT_EQ(n, 1);   // the order's
            else EXPECT_EQ(n, 0);
        }
        for (const auto& [t, n] : counts(mst(), allMasterTables())) {
            SCOPED_TRACE(t.toStdString());
            const bool gone = deldat::MasterTables(c.scope).contains(t);
            // When accounts are kept, ActMst holds the shipped accounts plus four above 30,
            // account 61 among them. When they are deleted, only the shipped ones remain.
            if (t == QLatin1String("ActMst")) EXPECT_EQ(n, c.accounts ? fixed : fixed + 4);
            else if (t == QLatin1String("ActGrpMst")) EXPECT_EQ(count(mst(), t, QStringLiteral("ActGrpId > 30")), c.accounts ? 0 : 1);
            else EXPECT_EQ(n, gone ? 0 : mstBefore.at(t));
        }
        // Clean slate for the next scope: the shipped rows and the test's accounts stay.
        for (const QString& t : allYearTables())
            if (exists(trn(), t)) trn().Execute(QStringLiteral("DELETE FROM \"%1\"").arg(t));
        // ActMst and ActGrpMst are trimmed below to the rows above 30 instead of being emptied, so
        // the shipped rows survive.
        for (const QString& t : allMasterTables())
            if (exists(mst(), t) && t != QLatin1String("ActMst") && t != QLatin1String("ActGrpMst"))
                mst().Execute(QStringLiteral("DELETE FROM \"%1\"").arg(t));
        mst().Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId > 30"));
        mst().Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId > 30"));
        // Puts back the three accounts the fixture's vouchers use, which AccountsAndTrn removed,
        // so each case starts like the first.
        mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, ActName, ActGrpId) VALUES (41, 1, 'Ravi Traders', 4), "
                                     "(42, 1, 'Mohan & Co', 5), (43, 1, 'State Bank', 3)"));
        // Clears the recorded messages so that Last() refers to this case's run.
        boxes.Clear();
    }
}

TEST_F(DeleteDataTest, AFailingStatementDeletesNothingInEitherFile)
{
    fillEveryTable();
    // The trigger aborts the first delete from SPDet partway through the run. AccountsAndTrn
    // touches both files, so both files' counts show whether everything rolled back.
    trn().Execute(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON SPDet BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto yearBefore = counts(trn(), allYearTables());
    const auto mstBefore = counts(mst(), allMasterTables());
    EXPECT_FALSE(run(Scope::AccountsAndTrn));
    EXPECT_EQ(counts(trn(), allYearTables()), yearBefore);
    EXPECT_EQ(counts(mst(), allMasterTables()), mstBefore);
    // Exactly one message: the error, with no success message after it.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Deleteing transactions) refused")));
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("Nothing has been deleted.")));
    // Neither connection may be left inside a transaction after the failure.
    EXPECT_FALSE(trn().InTrans());
    EXPECT_FALSE(mst().InTrans());
}

TEST_F(DeleteDataTest, TheMastersGoOnlyWhenNoOtherYearHoldsTransactions)
{
    // A next year whose file holds an opening balance.
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')"),
                           {Ctx().OldToDt.addDays(1), Ctx().OldToDt.addYears(1)});
    // Opens the next year's file, registered in OldMst just above.
    auto other = db::OpenDatabase(file(QStringLiteral("T1_2.sdb")), db::DbKind::Year);
    // An opening balance in the other year counts as a transaction there.
    other->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 2, 41, 100)"));
    for (Scope s : {Scope::AccountsAndTrn, Scope::ProductsAndTrn}) {
        // Both masters scopes must refuse and name the table holding transactions.
        EXPECT_FALSE(run(s));
        EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("holds transactions (OpBal)")));
    }
    // Account 41 survives the refusals.
    EXPECT_EQ(count(mst(), QStringLiteral("ActMst"), QStringLiteral("ActId = 41")), 1);
    // The transactions of this year alone may still go.
    EXPECT_TRUE(run(Scope::Transactions));
    // With the other year empty, the accounts scope succeeds and removes account 41.
    other->Execute(QStringLiteral("DELETE FROM OpBal"));
    EXPECT_TRUE(run(Scope::AccountsAndTrn));
    EXPECT_EQ(count(mst(), QStringLiteral("ActMst"), QStringLiteral("ActId = 41")), 0);
}

TEST_F(DeleteDataTest, ACashReceiptMadeFromABillGoesOnlyWhenAgreedAndTheBillForgetsIt)
{
    // Group 4 makes this a credit bill to Ravi. The 500 received below is what deleting the
    // receipt must reset.
    const long sp = bill(165, kRavi, 4, "S", 7);
    trn().Execute(QStringLiteral("UPDATE SP SET AmtRecd = 500 WHERE SPId = ?"), {static_cast<long long>(sp)});
    // Ravi has a bill for the receipt to settle.
    const long jv = save(journal(kRavi, "1", {{kRent, 800}})).file1Id;
    ASSERT_GT(jv, 0);
    const long rcpt = cashVoucher(vchr::kReceipt, 2, kRavi, 500, "R");
    // Links the receipt to the bill it was made from, which triggers the warning question.
    link(19, 1, rcpt, sp);
    // A bank receipt, group 3, which the cash scope must keep.
    const long bankRcpt = cashVoucher(vchr::kReceipt, 3, kRavi, 100, "B");
    ASSERT_GT(count(trn(), QStringLiteral("AgA2"), QStringLiteral("File1Id = %1").arg(rcpt)), 0);
    deldat::CashKinds k;
    k.receipt = true;
    // The first run gets No: it skips the receipt and shows two boxes, the question and the
    // closing message.
    boxes.Answer(vb::No);
    ASSERT_TRUE(run(Scope::Cash, k));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    const ShownBox& q = boxes.Shown().front();
    EXPECT_EQ(q.text, QStringLiteral("Receipt Voucher 'R1' Dated ") + day(8).toString(QStringLiteral("dd-MM-yyyy")) +
                          QStringLiteral(" is entered from Sales Bill 'S 7' ; Deleting this will also change amount in Bill.\n"
                                         " Continue to delete this voucher? Press 'No' button to skip this voucher."));
    EXPECT_EQ(q.title, QStringLiteral("Warning"));
    // The skipped receipt is still there.
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("File1Id = %1").arg(rcpt)), 1);
    boxes.Clear();
    // The second run gets Yes, so the receipt goes with its lines, settlements and link.
    boxes.Answer(vb::Yes);
    ASSERT_TRUE(run(Scope::Cash, k));
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("File1Id = %1").arg(rcpt)), 0);
    EXPECT_EQ(count(trn(), QStringLiteral("File2"), QStringLiteral("File1Id = %1").arg(rcpt)), 0);
    EXPECT_EQ(count(trn(), QStringLiteral("AgA2"), QStringLiteral("File1Id = %1").arg(rcpt)), 0);
    EXPECT_EQ(count(trn(), QStringLiteral("MdlsDefM")), 0);
    // The bill's AmtRecd is back to 0.
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("SPId = %1 AND AmtRecd = 0").arg(sp)), 1);
    // Ravi's bill is open again in full; the bank receipt was never a cash one.
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("File1Id IN (%1, %2)").arg(jv).arg(bankRcpt)), 2);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Deleted sucessfully complete data.\rVouchers deleted: 1;")));
}

TEST_F(DeleteDataTest, ACashPaymentForACommissionTakesTheEntryAlong)
{
    // Commission entry 5, which the payment is linked to through MdlId 17 below.
    trn().Execute(QStringLiteral("INSERT INTO CommEnt (CommEntId, SpId, CommDate, Commission) VALUES (5, 0, ?, 300)"), {day(3)});
    const long pay = cashVoucher(vchr::kPayment, 2, kRent, 300, "P");
    link(17, 1, pay, 5);
    deldat::CashKinds k;
    k.payment = true;
    boxes.Answer(vb::Yes);
    ASSERT_TRUE(run(Scope::Cash, k));
    EXPECT_TRUE(boxes.Shown().front().text.startsWith(QStringLiteral("Payment Voucher 'P1' Dated ")));
    // The commission's date uses slashes, unlike the dashes in the voucher date.
    EXPECT_TRUE(boxes.Shown().front().text.contains(QStringLiteral("is entered from Commission of Date '") +
                                                    day(3).toString(QStringLiteral("dd/MM/yyyy"))));
    // The commission entry is deleted together with its payment.
    EXPECT_EQ(count(trn(), QStringLiteral("CommEnt")), 0);
    EXPECT_EQ(count(trn(), QStringLiteral("File1")), 0);
}

TEST_F(DeleteDataTest, ACashDocumentGoesWithEverythingItMadeAndAChallanABillNamesStays)
{
    defineLinkTables();
    // A cash sale: its line, voucher, stock movement, excise and link rows.
    const long sale = bill(165, kCash, 2, "C", 1);
    trn().Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate) VALUES (?, 1, 2, 50)"), {static_cast<long long>(sale)});
    // Voucher 90 is the cash sale's own voucher, linked to the sale below with EngnId 1.
    trn().Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, "
                                 "DocAmt) VALUES (90, '165', 'C', 1, 1, 1, '1', ?, 2, 1, '1', 100)"),
                  {day(5)});
    trn().Execute(QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (90, 6, 2, '2', 100)"));
    trn().Execute(QStringLiteral("INSERT INTO File3 (File1Id, PersId, Amt) VALUES (90, 2, 100)"));
    // Stock movement 70 is linked to the sale with EngnId 2.
    trn().Execute(QStringLiteral("INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocDate) VALUES (70, 1, 1, 165, ?)"), {day(5)});
    trn().Execute(QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty) VALUES (70, 1, 2)"));
    trn().Execute(QStringLiteral("INSERT INTO EX1 (ExTrnId, ExAmt) VALUES (?, 16)"), {static_cast<long long>(sale)});
    // Link base 3 is the trade document's ('1') and must go; base 4 is the order's ('2') and must
    // stay.
    trn().Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, TrnId, DocType) VALUES (3, ?, '1'), (4, ?, '2')"),
                  {static_cast<long long>(sale), static_cast<long long>(sale)});
    trn().Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id) VALUES (3), (4)"));
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, TrnId) VALUES (8, ?)"), {static_cast<long long>(sale)});
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id) VALUES (8)"));
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn1Id) VALUES (8)"));
    link(19, 1, 90, sale);
    link(19, 2, 70, sale);
    // Two challans of the cash group; a credit bill was made from the first.
    const long dc1 = bill(164, kCash, 2, "D", 1);
    const long dc2 = bill(164, kCash, 2, "D", 2);
    const long credit = bill(165, kRavi, 4, "S", 9);
    // The credit bill names dc1 in DCGRN, so the run refuses dc1 with a critical message. dc2 is
    // named by no bill and goes.
    trn().Execute(QStringLiteral("UPDATE SP SET DCGRN = ? WHERE SPId = ?"), {static_cast<long long>(dc1), static_cast<long long>(credit)});

    deldat::CashKinds k;
    k.sale = true;
    k.dc = true;
    ASSERT_TRUE(run(Scope::Cash, k));
    const QString date = day(5).toString(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(boxes.Shown().front().text, QStringLiteral("Can't Delete DC 'D1' Dated ") + date +
                                              QStringLiteral(". Sales bill 'S9 Dated ") + date +
                                              QStringLiteral("' is prepared using this challan."));
    EXPECT_EQ(boxes.Shown().front().icon(), vb::Critical);
    // The named challan and the credit bill stay; the cash sale and the free challan go.
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("SPId IN (%1, %2)").arg(dc1).arg(credit)), 2);
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("SPId IN (%1, %2)").arg(sale).arg(dc2)), 0);
    for (const char* t : {"SPDet", "File1", "File2", "File3", "SF1", "SF2", "EX1", "LnkTrn1", "LnkTrn2", "LnkTrn3", "MdlsDefM"})
        EXPECT_EQ(count(trn(), QString::fromLatin1(t)), 0) << t;
    // The order's link base stays.
    EXPECT_EQ(count(trn(), QStringLiteral("LnkNew1")), 1);
    EXPECT_EQ(count(trn(), QStringLiteral("LnkNew2")), 1);
    // Two documents are deleted (the sale and dc2) and one is skipped (dc1).
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("Vouchers deleted: 0; documents deleted: 2; skipped: 1.")));
}

TEST_F(DeleteDataTest, TheCashScopeWithNoKindTickedSaysSo)
{
    fillEveryTable();
    const auto before = counts(trn(), allYearTables());
    // With no kind ticked, the run fails and every table keeps its rows.
    EXPECT_FALSE(run(Scope::Cash));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No kind of cash transaction is ticked: nothing has been deleted."));
    EXPECT_EQ(counts(trn(), allYearTables()), before);
}

} // namespace

// A file from before keys were kept: the cross-reference of a cash bill
// names a key that another voucher (a journal) took after the bill's own
// voucher was deleted. The bill goes; the journal stays.
TEST_F(DeleteDataTest, ACashBillLeavesTheVoucherItsOldKeyNamesNow)
{
    const long sale = bill(165, kCash, 2, "C", 1);
    // Row 90 is a journal (DocId 69, 'J', amount 75) that reuses the key the bill's link still
    // names.
    trn().Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, "
                                 "DocAmt) VALUES (90, '69', 'J', 4, 1, 1, '1', ?, 2, 1, '1', 75)"),
                  {day(5)});
    trn().Execute(QStringLiteral("INSERT INTO File2 (File1Id, GrpId, ActId, ActEffect, Amt) VALUES (90, 4, 41, '2', 75)"));
    // The stale link from the cash bill points at the journal.
    link(19, 1, 90, sale);
    deldat::CashKinds k;
    k.sale = true;
    ASSERT_TRUE(run(Scope::Cash, k));
    EXPECT_EQ(count(trn(), QStringLiteral("SP")), 0);
    // The journal and its line survive while the bill goes.
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("File1Id = 90 AND DocAmt = 75")), 1);
    EXPECT_EQ(count(trn(), QStringLiteral("File2"), QStringLiteral("File1Id = 90")), 1);
}
