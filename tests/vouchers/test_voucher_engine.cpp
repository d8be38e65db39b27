// The voucher tables, numbering and the save, edit and delete protocol,
// driven without a window.
#include "accounts/BillWiseReports.h"
#include "vouchers/VoucherEngine.h"
#include "vouchers/VoucherFixture.h"
#include "platform/db/LockMessage.h"

#include <sqlite3.h>

using namespace vchr;

namespace {

TEST_F(VoucherTest, NumberingPerPrefixIgnoringCaseAndBlanks)
{
    EXPECT_EQ(DefaultPrefix(*cn.trn, kJournal), QString());
    EXPECT_EQ(NextNumber(*cn.trn, kJournal, QString()), 1);
    EXPECT_EQ(NextNumber(*cn.trn, kJournal, QStringLiteral("JV/")), 1);

    ASSERT_EQ(save(journal(kRent, "1", {{kCash, 10}}, QStringLiteral("jv/"), 1, 20)).status, SaveStatus::Saved);
    ASSERT_EQ(save(journal(kRent, "1", {{kCash, 10}}, QStringLiteral(" JV/ "), 2, 5)).status, SaveStatus::Saved);
    ASSERT_EQ(save(journal(kRent, "1", {{kCash, 10}}, QStringLiteral("B"), 7, 8)).status, SaveStatus::Saved);
    // Another document type and another year never count.
    cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate) VALUES "
                                   "(50, '70', 'JV/', 90, 1, 1, '1', '2099-01-01'), (51, '69', 'JV/', 80, 1, 2, '1', '2099-01-01')"));

    struct Case { const char* prefix; long long next; };
    for (const Case& c : {Case{"JV/", 3}, Case{"jv/", 3}, Case{"  Jv/", 3}, Case{"B", 8}, Case{"C", 1}, Case{"", 1}})
        EXPECT_EQ(NextNumber(*cn.trn, kJournal, QString::fromLatin1(c.prefix)), c.next) << c.prefix;
    // Each voucher keeps its prefix as typed; the default is the latest dated.
    EXPECT_EQ(text(QStringLiteral("SELECT DocPref FROM File1 WHERE File1Id = 2")), QStringLiteral(" JV/ "));
    EXPECT_EQ(DefaultPrefix(*cn.trn, kJournal), QStringLiteral("jv/"));
    EXPECT_EQ(FindVoucher(*cn.trn, kJournal, QStringLiteral("JV/"), 2), 2);
    EXPECT_EQ(FindVoucher(*cn.trn, kJournal, QStringLiteral("JV/"), 90), 0);
    EXPECT_EQ(FindVoucher(*cn.trn, kJournal, QStringLiteral("JV/"), 80), 0);

    struct Typed { const char* text; bool ok; long long n; };
    for (const Typed& t : {Typed{"", true, 0}, Typed{"12", true, 12}, Typed{"0007", true, 7},
                           Typed{"2147483647", true, 2147483647LL}, Typed{"2147483648", false, 0},
                           Typed{"99999999999999999999", false, 0}}) {
        long long n = -1;
        QString msg;
        EXPECT_EQ(ParseVoucherNumber(QString::fromLatin1(t.text), &n, &msg), t.ok) << t.text;
        if (t.ok) EXPECT_EQ(n, t.n) << t.text;
        else EXPECT_EQ(msg, QStringLiteral("Voucher number can not be more than 2147483647.")) << t.text;
    }
}

TEST_F(VoucherTest, NewVoucherRowsKeysAndTakenNumber)
{
    Voucher v = journal(kRent, "1", {{kCash, 100}, {kBank, 50.5}});
    v.rmk = QStringLiteral("April rent");
    v.lines.push_back({kRavi, kSalary, 20});   // a line posted through a control account
    v.amount += 20;
    SaveOutcome o = save(v);
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(o.file1Id, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = 1 AND DocId = '69' AND DocPref = 'JV/' AND DocNo = 1 "
                                 "AND NewId = 1 AND OldId = 1 AND SttsId = '1' AND ActId = 18 AND GrpId = 21 AND ActEffect = '1' "
                                 "AND DocAmt = 170.5 AND DocRmk = 'April rent' AND DocTime = '00:00' AND LinkId = 0")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id = 1 AND ActEffect = '2'")), 3);
    EXPECT_EQ(num(QStringLiteral("SELECT MIN(File2Id) FROM File2")), 1);
    // The line with an under account posts the under account; its sub-line the line's own account.
    EXPECT_EQ(num(QStringLiteral("SELECT ActId FROM File2 WHERE File2Id = 3")), kSalary);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File3 WHERE File3Id = 1 AND File2Id = 3 AND File1Id = 1 AND PersId = 41 "
                                 "AND ActEffect = '2' AND Amt = 20")), 1);

    // Two windows given the same number: the second to save stores the next one.
    Voucher second = journal(kRent, "1", {{kCash, 5}}, QStringLiteral("jv/"), 1);
    o = save(second);
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(o.docNo, 2);
    EXPECT_EQ(num(QStringLiteral("SELECT DocNo FROM File1 WHERE File1Id = ?"), {o.file1Id}), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    expectSound();
}

// Party accounts are handed to the bill-wise engine; a refusal or a failure
// anywhere leaves neither the voucher nor its settlement.
TEST_F(VoucherTest, BillWiseHandOverAndRollback)
{
    // Two open sales bills of Ravi Traders.
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, ''), "
                                   "(2, 1, 1, 0, 165, 'S/', 12, ?, 41, '1', 200, '')"),
                    {day(1), day(2)});
    int asked = 0;
    auto answer = [&](billwise::BillWiseEngine& e) { ++asked; return e.AcceptAnswer(); };

    // Cancelled by the person: nothing written.
    Voucher v = journal(kRavi, "2", {{kRent, 150}});
    SaveOutcome o = SaveVoucher(cn, journalProtocol(), v, {}, {}, [&](billwise::BillWiseEngine&) { ++asked; return false; });
    EXPECT_EQ(o.status, SaveStatus::Refused);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);

    // A failing line write undoes the settlement made before it.
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER failLine BEFORE INSERT ON File2 WHEN NEW.Amt = 150 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk said no'); END"));
    asked = 0;
    o = SaveVoucher(cn, journalProtocol(), v, {}, {}, answer);
    EXPECT_EQ(o.status, SaveStatus::Failed);
    EXPECT_EQ(asked, 1);   // the rent account is an expense: only the party is asked
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Saving): disk said no"))) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("\r\n\r\nPlease save this bill after some time.")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_FALSE(cn.trn->InTrans());
    cn.trn->Execute(QStringLiteral("DROP TRIGGER failLine"));

    o = SaveVoucher(cn, journalProtocol(), v, {}, {}, answer);
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE File1Id = ? AND DocId = 69 AND ActEffect = '2'"),
                  {o.file1Id}), 150);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 2")), 50);
    expectSound();
}

TEST_F(VoucherTest, AnotherUsersLockRollsBackWithTheNetworkMessage)
{
    Voucher v = journal(kRent, "1", {{kCash, 10}});
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    sqlite3_busy_timeout(cn.trn->handle(), 20);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (1, 0, '1', 1)"));
    SaveOutcome o = save(v);
    other->RollbackTrans();
    EXPECT_EQ(o.status, SaveStatus::Failed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Someone else on network is working on same bill OR same data. "
                                                 "Please save this bill after some time."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Help message - Save bill after some time"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
}

TEST_F(VoucherTest, EditReplacesLinesAndRefusesAVanishedVoucher)
{
    SaveOutcome o = save(journal(kRent, "1", {{kCash, 100}, {kBank, 50}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    Voucher v = journal(kRent, "1", {{kBank, 80}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kRent, QStringLiteral("1"), 150}).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id = 1")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = 1")), 80);

    // Deleted by another user meanwhile: said so, nothing written.
    cn.trn->Execute(QStringLiteral("DELETE FROM File2"));
    cn.trn->Execute(QStringLiteral("DELETE FROM File1"));
    boxes.Clear();
    EXPECT_EQ(save(v, {kRent, QStringLiteral("1"), 80}).status, SaveStatus::Vanished);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This voucher has been deleted by another user meanwhile. Nothing was saved."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);
}

// A journal edited from credit to debit: every old settlement of its header
// and lines goes before the new ones are made.
TEST_F(VoucherTest, JournalEditedFromCreditToDebit)
{
    // Ravi has an open bill (debit); Mohan an open purchase bill (credit).
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, ''), "
                                   "(2, 1, 1, 0, 170, 'P/', 5, ?, 42, '2', 300, ''), "
                                   "(3, 1, 1, 0, 170, 'P/', 6, ?, 41, '2', 40, '')"),
                    {day(1), day(1), day(1)});
    // Header Ravi credit 60, line Mohan debit 60: settles S/11 and P/5.
    SaveOutcome o = save(journal(kRavi, "2", {{kMohan, 60}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id IN (1, 2)")), 120);

    Voucher v = journal(kRavi, "1", {{kMohan, 30}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kRavi, QStringLiteral("2"), 60}).status, SaveStatus::Saved);
    // The old settlements are gone and the bills open again; the new sides
    // stand on account (an edit proposes nothing).
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 69 AND ActId = 41 AND ActEffect = '1'")), 30);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 69 AND ActId = 42 AND ActEffect = '2'")), 30);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocId = 69")), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id = 1 AND ActEffect = '2' AND Amt = 30")), 1);
    expectSound();
}

// Shrunk below what others settled against it: SaveNegative, no question.
TEST_F(VoucherTest, EditBelowWhatOthersSettledShrinksWithoutAsking)
{
    SaveOutcome o = save(journal(kRavi, "1", {{kRent, 100}}));   // Ravi debited 100: a bill of his
    ASSERT_EQ(o.status, SaveStatus::Saved);
    ASSERT_EQ(save(journal(kRavi, "2", {{kCash, 80}}, QStringLiteral("JV/"), 2)).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE File1Id = 2")), 80);

    Voucher v = journal(kRavi, "1", {{kRent, 50}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    int asked = 0;
    ASSERT_EQ(SaveVoucher(cn, journalProtocol(), v, {kRavi, QStringLiteral("1"), 100}, {},
                          [&](billwise::BillWiseEngine& e) { ++asked; return e.AcceptAnswer(); })
                  .status,
              SaveStatus::Saved);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE File1Id = 2")), 50);
    expectSound();
}

TEST_F(VoucherTest, DeleteIsOneTransaction)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, '')"),
                    {day(1)});
    SaveOutcome o = save(journal(kRavi, "2", {{kRent, 70}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    const AsRead read{kRavi, QStringLiteral("2"), 70};

    // A failure after the settlement was reversed: all of it stays.
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER failDel BEFORE DELETE ON File1 BEGIN SELECT RAISE(ABORT, 'locked file'); END"));
    EXPECT_FALSE(DeleteVoucher(cn, journalProtocol(), o.file1Id, read, {}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Deleting): locked file")));
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 1")), 70);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2")), 1);
    cn.trn->Execute(QStringLiteral("DROP TRIGGER failDel"));

    EXPECT_TRUE(DeleteVoucher(cn, journalProtocol(), o.file1Id, read, {}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);
    // Gone already: said so.
    boxes.Clear();
    EXPECT_FALSE(DeleteVoucher(cn, journalProtocol(), o.file1Id, read, {}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher has been deleted by another user meanwhile.")});
}

// A journal tied to a sales bill: kind 3 follows the rate, kind 4 the value;
// a bill without a base refuses the save; deleting resets the bill.
TEST_F(VoucherTest, SalesBillLinkUpdatesTheBill)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, DiscVal, STaxVal, AddOthVal, "
                                   "SurRate, SurVal, LinkId) VALUES (7, 1, 1, 165, 'S/', 21, 10, 40.4, 0, 0, 0, 5), "
                                   "(8, 1, 1, 165, 'S/', 22, 0, 0, 0, 0, 0, 0)"));
    cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, Rate, Qty, Disc1Val) VALUES (1, 7, 100, 5, 30), "
                                   "(2, 7, 50, 1, 0)"));
    EXPECT_DOUBLE_EQ(BillBase(*cn.trn, 7), 551);   // 500 - 30 + 50 - 10 + 40.4 = 550.4, raised
    EXPECT_DOUBLE_EQ(BillBase(*cn.trn, 8), 0);

    SaveOutcome o = save(journal(kRent, "1", {{kCash, 55.1}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (3, 19, 7, 1, ?)"),
                    {o.file1Id});
    Link link = ReadLink(*cn.trn, o.file1Id, 3);
    EXPECT_EQ(link.mdlDefMId, 3);
    EXPECT_EQ(link.billId, 7);
    EXPECT_EQ(link.billNo, QStringLiteral("S/21"));

    Voucher v = journal(kRent, "1", {{kCash, 55.1}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kRent, QStringLiteral("1"), 55.1}, link).status, SaveStatus::Saved);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SurRate FROM SP WHERE SPId = 7")), 10);   // 100 x 55.1 / 551
    link.kind = 4;
    ASSERT_EQ(save(v, {kRent, QStringLiteral("1"), 55.1}, link).status, SaveStatus::Saved);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SurVal FROM SP WHERE SPId = 7")), 55.1);

    // A bill whose base is 0: refused, nothing of the edit written.
    Link zero = link;
    zero.kind = 3;
    zero.billId = 8;
    zero.billNo = QStringLiteral("S/22");
    Voucher w = v;
    w.lines = {{kBank, 0, 99}};
    w.amount = 99;
    boxes.Clear();
    EXPECT_EQ(save(w, {kRent, QStringLiteral("1"), 55.1}, zero).status, SaveStatus::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The amount of Sales Bill 'S/22' before surcharge is zero")));
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {o.file1Id}), 55.1);
    EXPECT_EQ(num(QStringLiteral("SELECT ActId FROM File2 WHERE File1Id = ?"), {o.file1Id}), kCash);

    struct Del { int kind; const char* column; double rest; };
    for (const Del& d : {Del{3, "SurRate", 14}, Del{4, "SurVal", 14}, Del{5, "LinkId", 18}}) {
        cn.trn->Execute(QStringLiteral("UPDATE SP SET SurRate = 9, SurVal = 9, LinkId = 5 WHERE SPId = 7"));
        SaveOutcome s = save(journal(kRent, "1", {{kCash, 1}}));
        cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (?, 19, 7, 1, ?)"),
                        {10 + d.kind, s.file1Id});
        ASSERT_TRUE(DeleteVoucher(cn, journalProtocol(), s.file1Id, {kRent, QStringLiteral("1"), 1},
                                  ReadLink(*cn.trn, s.file1Id, d.kind)));
        EXPECT_EQ(num(QStringLiteral("SELECT ") + QString::fromLatin1(d.column) + QStringLiteral(" FROM SP WHERE SPId = 7")), 0)
            << d.kind;
        EXPECT_EQ(num(QStringLiteral("SELECT SurRate + SurVal + LinkId FROM SP WHERE SPId = 7")), d.rest) << d.kind;
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM WHERE MdlDefMId = ?"), {10 + d.kind}), 0);
    }
}

// ---- two instances on one year: the second works through connections of its own

// Instance A shows JV 1 (header Ravi, Dr 100); instance B changes its
// header to Mohan and saves. A's delete and A's edit are refused, nothing
// of B's voucher or its settlement is lost; shown again, A deletes it whole.
TEST_F(VoucherTest, EditAndDeleteActOnTheVoucherAsStored)
{
    const SaveOutcome o = save(journal(kRavi, "1", {{kRent, 100}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    const AsRead shownByA{kRavi, QStringLiteral("1"), 100};

    Connections b = OpenVoucherConnections();
    Voucher byB = journal(kMohan, "1", {{kRent, 100}}, QStringLiteral("JV/"), 1);
    byB.file1Id = o.file1Id;
    ASSERT_EQ(SaveVoucher(b, journalProtocol(), byB, shownByA, {}, AcceptProposal).status, SaveStatus::Saved);

    boxes.Clear();
    EXPECT_FALSE(DeleteVoucher(cn, journalProtocol(), o.file1Id, shownByA, {}));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher has been changed since it was shown "
                                                        "(in another window or by another user). "
                                                        "It was not deleted: please open it again.")});
    Voucher byA = journal(kRavi, "1", {{kRent, 80}}, QStringLiteral("JV/"), 1);
    byA.file1Id = o.file1Id;
    boxes.Clear();
    EXPECT_EQ(save(byA, shownByA).status, SaveStatus::Changed);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher has been changed since it was shown "
                                                        "(in another window or by another user). "
                                                        "Nothing was saved: please open it again.")});
    // B's voucher and its open bill for Mohan stand as B saved them.
    EXPECT_EQ(num(QStringLiteral("SELECT ActId FROM File1 WHERE File1Id = ?"), {o.file1Id}), kMohan);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 69 AND ActId = 42")), 100);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocId = 69 AND ActId = 41")), 0);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});

    // Shown again, the delete takes the voucher and Mohan's row with it.
    EXPECT_TRUE(DeleteVoucher(cn, journalProtocol(), o.file1Id, {kMohan, QStringLiteral("1"), 100}, {}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1")) + num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
    expectSound();
}

// Lines of one account are settled as one amount: a journal with Ravi 100
// and Ravi 50 settles 150 of his bills, asked once, and its edit keeps it.
TEST_F(VoucherTest, OneAccountOnTwoLinesIsHandedOverOnce)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, ''), "
                                   "(2, 1, 1, 0, 165, 'S/', 12, ?, 41, '1', 200, '')"),
                    {day(1), day(2)});
    int asked = 0;
    auto answer = [&](billwise::BillWiseEngine& e) {
        ++asked;
        EXPECT_DOUBLE_EQ(e.Total(), asked == 1 ? 150 : 240);
        return e.AcceptAnswer();
    };
    const SaveOutcome o = SaveVoucher(cn, journalProtocol(), journal(kRent, "1", {{kRavi, 100}, {kRavi, 50}}), {}, {}, answer);
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 1")), 100);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 2")), 50);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});

    // Raised to 240 on three lines: the settlement stands, 90 goes on account.
    Voucher v = journal(kRent, "1", {{kRavi, 100}, {kRavi, 100}, {kRavi, 40}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(SaveVoucher(cn, journalProtocol(), v, {kRent, QStringLiteral("1"), 150}, {}, answer).status, SaveStatus::Saved);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 69 AND ActId = 41")), 90);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});
    expectSound();
}

// An edit that moves accounts between the header and the lines, each on its
// side, keeps their settlements: header Mohan Dr with line Ravi Cr becomes
// header Ravi Cr with line Mohan Dr.
TEST_F(VoucherTest, AccountMovedBetweenHeaderAndLinesKeepsItsSettlement)
{
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, "
                                   "ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 11, ?, 41, '1', 100, ''), "
                                   "(2, 1, 1, 0, 170, 'P/', 5, ?, 42, '2', 300, '')"),
                    {day(1), day(1)});
    const SaveOutcome o = save(journal(kMohan, "1", {{kRavi, 60}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id IN (1, 2)")), 120);

    Voucher v = journal(kRavi, "2", {{kMohan, 60}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kMohan, QStringLiteral("1"), 60}).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 1")), 60);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 2")), 60);

    // Moved back with a larger amount: the settlements stay, the rest is on account.
    v = journal(kMohan, "1", {{kRavi, 80}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kRavi, QStringLiteral("2"), 60}).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id IN (1, 2)")), 120);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DocAmt) FROM AgA1 WHERE DocId = 69")), 40);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});
    expectSound();
}

// While A's person answers the edit of JV 1 down to 500, instance B settles
// 800 of JV 1's bill: A's save is refused instead of leaving the bill open
// for less than nothing.
TEST_F(VoucherTest, SettlementAgainstTheVoucherMeanwhileRefusesItsEdit)
{
    const SaveOutcome o = save(journal(kRavi, "1", {{kRent, 1000}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    Voucher v = journal(kRavi, "1", {{kRent, 500}}, QStringLiteral("JV/"), 1);
    v.file1Id = o.file1Id;
    Connections b = OpenVoucherConnections();
    auto answer = [&](billwise::BillWiseEngine& e) {
        EXPECT_FALSE(cn.trn->InTrans());
        EXPECT_EQ(SaveVoucher(b, journalProtocol(), journal(kRavi, "2", {{kCash, 800}}, QStringLiteral("JV/"), 2), {}, {},
                              AcceptProposal)
                      .status,
                  SaveStatus::Saved);
        return e.AcceptAnswer();
    };
    boxes.Clear();
    EXPECT_EQ(SaveVoucher(cn, journalProtocol(), v, {kRavi, QStringLiteral("1"), 1000}, {}, answer).status, SaveStatus::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("Other documents have settled 800.00 against it meanwhile")))
        << boxes.Last()->text.toStdString();
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {o.file1Id}), 1000);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});
    // Answered again, the edit shrinks the settlement without asking.
    EXPECT_EQ(save(v, {kRavi, QStringLiteral("1"), 1000}).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE DocNo = 2")), 500);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});
    expectSound();
}

// A's window proposed JV/1; B saved a JV/1 of its own (a bill of Ravi)
// before A saved, or while A's person answered. A's voucher is stored as
// JV/2, its hand-over made for number 2: the bill B left is offered to it.
TEST_F(VoucherTest, NumberTakenMeanwhileGivesTheHandOverItsNumber)
{
    Connections b = OpenVoucherConnections();
    auto bSaves = [&] {
        EXPECT_EQ(SaveVoucher(b, journalProtocol(), journal(kRavi, "1", {{kRent, 100}}, QStringLiteral("JV/"), 0), {}, {},
                              AcceptProposal)
                      .status,
                  SaveStatus::Saved);
    };
    bSaves();   // B's JV/1 before A saves
    SaveOutcome o = save(journal(kRavi, "2", {{kCash, 100}}, QStringLiteral("JV/"), 1));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(o.docNo, 2);
    EXPECT_EQ(num(QStringLiteral("SELECT AdjAmt FROM AgA2 WHERE DocNo = 2 AND AgA1Id = (SELECT AgA1Id FROM AgA1 WHERE DocNo = 1)")),
              100);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});

    // B's JV/3 lands while A's person answers for JV/3: A's becomes JV/4,
    // its rows carry number 4 and its answer stands.
    o = SaveVoucher(cn, journalProtocol(), journal(kRavi, "2", {{kCash, 30}}, QStringLiteral("JV/"), 3), {}, {},
                    [&](billwise::BillWiseEngine& e) {
                        bSaves();
                        return e.AcceptAnswer();
                    });
    ASSERT_EQ(o.status, SaveStatus::Saved);
    EXPECT_EQ(o.docNo, 4);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocId = 69 AND DocNo = 4 AND ActId = 41 AND DocAmt = 30")), 1);
    EXPECT_EQ(BillWiseMismatches(*cn.trn, *cn.mst), QStringList{});
    expectSound();
}

// A bill a voucher leaves open falls due on the voucher's date, so a
// voucher entered later ages from its own date.
TEST_F(VoucherTest, ABillOfAVoucherFallsDueOnTheVoucherDate)
{
    const int dayNo = QDate::currentDate() == day(5) ? 6 : 5;
    struct Kind { int docId; long header; const char* eff; long line; long party; };
    const QString pref = QStringLiteral("X/");
    for (const Kind& k : {Kind{kJournal, kRavi, "1", kRent, kRavi}, Kind{kReceipt, kBank, "1", kMohan, kMohan},
                          Kind{kPayment, kBank, "2", kRavi, kRavi}}) {
        Voucher v = journal(k.header, k.eff, {{k.line, 100}}, pref, 0, dayNo);
        v.docId = k.docId;
        v.docNo = NextNumber(*cn.trn, k.docId, pref);
        Protocol p = journalProtocol();
        p.docId = k.docId;
        p.headerBillWise = k.docId == kJournal;
        const SaveOutcome o = SaveVoucher(cn, p, v, {}, {}, AcceptProposal);
        ASSERT_EQ(o.status, SaveStatus::Saved) << k.docId;
        EXPECT_EQ(text(QStringLiteral("SELECT DueDate FROM AgA1 WHERE File1Id = ? AND ActId = ?"), {o.file1Id, k.party}),
                  day(dayNo).toString(Qt::ISODate))
            << k.docId;
    }
    // Ravi's two bills aged 30 days later: 30 days old, in the first column.
    const bwrpt::Conns c{cn.trn.get(), cn.mst.get(), Ctx().cnDatSet.get(), Ctx().cnDataWork.get(), 1, 1};
    const long run = bwrpt::NewRunId(*Ctx().cnDataWork);
    ASSERT_EQ(bwrpt::FillAgeing(c, run, kRavi, false, day(dayNo + 30), 30, 60, 90), 2);
    db::Recordset rs = Ctx().cnDataWork->Query(
        QStringLiteral("SELECT MIN(AgeDays), MAX(AgeDays), SUM(AgeAmt1) FROM TmpBW WHERE TmpBWId = ?"), {run});
    EXPECT_EQ(rs[0].toLongLong(), 30);
    EXPECT_EQ(rs[1].toLongLong(), 30);
    EXPECT_DOUBLE_EQ(rs[2].toDouble(), 200);
}

// Line keys go through the key mark like every other key: once the newest
// journal (lines 1-3, sub-lines 1-2) is deleted, the next one's lines are
// 4-6 and its sub-lines 3-4, never a deleted line's key again.
TEST_F(VoucherTest, ADeletedNewestVouchersLineKeysAreNeverGivenAgain)
{
    auto threeLines = [&] {
        Voucher v = journal(kRent, "1", {{kCash, 10}, {kBank, 20}, {kCash, 30}});
        v.lines[0].underId = kSalary;   // sub-lines in File3
        v.lines[0].actId = kRavi;
        v.lines[2].underId = kSalary;
        v.lines[2].actId = kMohan;
        return v;
    };
    const SaveOutcome first = save(threeLines());
    ASSERT_EQ(first.status, SaveStatus::Saved);
    auto keys = [&](const char* table, const char* key, long file1Id) {
        return text(QStringLiteral("SELECT group_concat(%1, ' ') FROM (SELECT %1 FROM %2 WHERE File1Id = ? ORDER BY %1)")
                        .arg(QLatin1String(key), QLatin1String(table)),
                    {file1Id});
    };
    ASSERT_EQ(keys("File2", "File2Id", first.file1Id), QStringLiteral("1 2 3"));
    ASSERT_EQ(keys("File3", "File3Id", first.file1Id), QStringLiteral("1 2"));
    ASSERT_TRUE(DeleteVoucher(cn, journalProtocol(), first.file1Id, {kRent, QStringLiteral("1"), 60}, {}));

    const SaveOutcome next = save(threeLines());
    ASSERT_EQ(next.status, SaveStatus::Saved);
    EXPECT_EQ(keys("File2", "File2Id", next.file1Id), QStringLiteral("4 5 6"));
    EXPECT_EQ(keys("File3", "File3Id", next.file1Id), QStringLiteral("3 4"));
    // Each sub-line stays with its own line.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(File2Id || ':' || CAST(PersId AS INTEGER), ' ') FROM (SELECT * FROM File3 ORDER BY File3Id)")),
              QStringLiteral("4:41 6:42"));
    // An edit writes its lines again under new keys.
    Voucher edited = threeLines();
    edited.file1Id = next.file1Id;
    edited.docNo = next.docNo;
    ASSERT_EQ(save(edited, {kRent, QStringLiteral("1"), 60}).status, SaveStatus::Saved);
    EXPECT_EQ(keys("File2", "File2Id", next.file1Id), QStringLiteral("7 8 9"));
    expectSound();
}

// Instance B deletes an account after A's window named it, before A saves
// or while A's person answers the bill-wise window for Mohan: every kind of
// voucher save finds its header, line and under accounts in the masters
// again and refuses, writing nothing.
TEST_F(VoucherTest, AVoucherNamingAnAccountDeletedMeanwhileIsRefused)
{
    constexpr long kGone = 50, kGoneControl = 51;
    Connections b = OpenVoucherConnections();
    struct Case {
        int docId;
        long header;
        const char* eff;
        long line, under;
        const char* refusal;
    };
    const QString gone = QStringLiteral(" is no longer in the masters: it was deleted meanwhile, in another window or by "
                                        "another user. Nothing has been saved.");
    const Case cases[] = {
        {kJournal, kGone, "1", kRent, 0, "Can't save. The account of this voucher (account 50)"},
        {kJournal, kRent, "1", kGone, 0, "Can't save. The account of line 2 (account 50)"},
        {kReceipt, kBank, "1", kGone, 0, "Can't save. The account of line 2 (account 50)"},
        {kPayment, kBank, "2", kRavi, kGoneControl, "Can't save. The under account of line 2 (account 51)"},
        {kDebitNote, kGone, "1", kRent, 0, "Can't save. The account of this voucher (account 50)"},
        {kCreditNote, kRavi, "2", kGone, 0, "Can't save. The account of line 2 (account 50)"},
    };
    auto deleteBoth = [&] { b.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId IN (50, 51)")); };
    for (const bool whileAnswering : {false, true})
        for (const Case& c : cases) {
            cn.mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES "
                                           "(50, 1, 1, 'Ravi Two', 4), (51, 1, 1, 'Staff Control', 21)"));
            // The window has filled the voucher from the masters as they were.
            Voucher v = journal(c.header, c.eff, {{kMohan, 40}, {c.line, 60}}, QStringLiteral("X/"), 1);
            v.docId = c.docId;
            v.lines[1].underId = c.under;
            Protocol p = journalProtocol();
            p.docId = c.docId;
            p.headerBillWise = c.docId == kJournal || c.docId == kDebitNote || c.docId == kCreditNote;
            if (!whileAnswering) deleteBoth();
            int asked = 0;
            auto answer = [&](billwise::BillWiseEngine& e) {
                if (whileAnswering && asked++ == 0) deleteBoth();
                return e.AcceptAnswer();
            };
            boxes.Clear();
            EXPECT_EQ(SaveVoucher(cn, p, v, {}, {}, answer).status, SaveStatus::Refused) << c.docId << whileAnswering;
            ASSERT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.refusal) + gone}) << c.docId << whileAnswering;
            EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
            EXPECT_EQ(asked > 0, whileAnswering) << c.docId;
            for (const char* t : {"File1", "File2", "File3", "AgA1", "AgA2"})
                EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << c.docId << t << whileAnswering;
        }
    // The same voucher naming accounts that are there is saved.
    Voucher v = journal(kRavi, "1", {{kMohan, 40}, {kRent, 60}});
    v.lines[1].underId = kSalary;
    EXPECT_EQ(save(v).status, SaveStatus::Saved);
}

// The accounts are looked up under the masters' write lock: while another
// instance holds a deletion of accounts it has not committed yet, the save
// waits for it and, when it lasts, stops as a busy file, writing nothing.
TEST_F(VoucherTest, TheAccountsAreLookedUpUnderTheMastersLock)
{
    Connections b = OpenVoucherConnections();
    cn.mst->SetBusyTimeout(50);
    b.mst->BeginTrans();
    b.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {kMohan});
    boxes.Clear();
    EXPECT_EQ(save(journal(kMohan, "1", {{kRent, 10}})).status, SaveStatus::Failed);
    EXPECT_EQ(boxes.Texts(), QStringList{db::LockConflictText()});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);
    EXPECT_FALSE(cn.trn->InTrans());
    b.mst->RollbackTrans();
    EXPECT_EQ(save(journal(kMohan, "1", {{kRent, 10}})).status, SaveStatus::Saved);
}

} // namespace
