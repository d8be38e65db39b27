/*
 * Runs the account engine against a company with two year files and checks its groups, accounts,
 * partner shares, usage checks and bye-down definitions. Each test calls the engine's functions
 * directly, then reads the masters and year files through num and str. `boxes` records every
 * message box the engine shows, and boxes.Answer sets the reply to its questions. An edit or
 * delete is handed the stamp that groupShown, accountShown or LoadAccount returned, so the engine
 * can refuse data changed since it was shown. Some tests open a second connection or thread to act
 * as another instance holding locks, or break or remove the year 2 file, and then check that a
 * refused save or delete left every file as it was.
 */
#include "AccountsFixture.h"

#include "accounts/ByDownEngine.h"

#include <sqlite3.h>

#include <QThread>
#include <algorithm>
#include <thread>

using namespace acc;

TEST_F(AccountsTest, ShippedGroupsAndAccountsAreTheFixedRowsAndNewIdsStartAt31)
{
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where ActGrpId between 1 and 30 and NewId = 1"), 30);
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId between 1 and 30 and NewId = 1"), 30);
    EXPECT_EQ(str(mst(), "select ActGrpType from ActGrpMst where ActGrpId = 1"), "LIAB");
    EXPECT_EQ(str(mst(), "select ActGrpType from ActGrpMst where ActGrpId = 2"), "CASH");
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 1"), 2);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 2"), 6);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 3"), 7);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = 29"), 24);
    struct Fixed { int id; const char* name; const char* code; int group; const char* type; };
    // Each reserved account is read by its id and compared on name, code, group and type. The
    // streamed id names the row that failed, and ASSERT_FALSE ends the test when a row is missing
    // instead of reading fields of an empty recordset.
    for (const Fixed& f : {Fixed{11, "PLA - Basic Excise Duty", "PLAEX", 8, "LIAB"}, Fixed{12, "PLA - Education Cess", "PLAED", 8, "LIAB"},
                           Fixed{13, "Opening Balance Difference", "OPBDIF", 19, "ASST"}, Fixed{14, "Closing Stock Value", "CLSTK", 19, "ASST"},
                           Fixed{24, "Interest on Excise", "INT", 8, "EXPN"}}) {
        db::Recordset rs = mst().Query("select * from ActMst where ActId = ?", {f.id});
        ASSERT_FALSE(rs.eof()) << f.id;
        EXPECT_EQ(rs["ActName"].toString(), f.name);
        EXPECT_EQ(rs["ActUsrCode1"].toString(), f.code);
        EXPECT_EQ(rs["ActGrpId"].toInt(), f.group);
        EXPECT_EQ(rs["ActType"].toString(), f.type);
    }
    // Every shipped group has a code, so a user's first group without one is accepted.
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where trim(COALESCE(ActGrpCode, '')) = ''"), 0);
    // Ids 1 to 30 are taken by the shipped rows, so the first free id of both groups and accounts
    // is 31.
    EXPECT_EQ(NextGroupId(), 31);
    EXPECT_EQ(NextAccountId(), 31);
    // addGroup returns the id the engine stored. Once 31 is used, NextGroupId moves on to 32.
    EXPECT_EQ(addGroup("Loans to Staff", "", 0), 31);
    EXPECT_EQ(NextGroupId(), 32);
}

TEST_F(AccountsTest, GroupChecksRefuseDuplicatesIgnoringCaseAndBlanks)
{
    ASSERT_EQ(addGroup("Job Work Parties", "JWP", 9), 31);
    // Each case gives the message, the box title and the field that should get the focus. The
    // title of the type case is lower-case, unlike the others.
    struct Case { const char* name; const char* code; int type; const char* message; const char* title; Field focus; };
    const Case cases[] = {
        {"", "X1", 0, "Please enter Account group name", "Validation message", Field::Name},
        {"  job work parties ", "X1", 0, "This group name already exists.", "Validation message", Field::Name},
        {" sundry debtors", "X1", 0, "This group name already exists.", "Validation message", Field::Name},
        {"Other", " jwp ", 0, "This group Code already exists.", "Validation message", Field::Name},
        {"Other", "X1", -1, "Please select the Group Type.", "validation message", Field::Type},
    };
    // boxes is cleared before every case so that exactly one message is counted per refused save.
    for (const Case& c : cases) {
        boxes.Clear();
        // Every case proposes id 32 as a new group. The name and code are compared after trimming
        // blanks and ignoring case, so " jwp " meets the stored "JWP". A duplicate code still puts
        // the focus on the name.
        SaveOutcome o = SaveGroup({32, c.name, c.code, c.type, false, {}}, true);
        EXPECT_FALSE(o.saved) << c.message;
        EXPECT_EQ(o.focus, c.focus) << c.message;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.message;
        EXPECT_EQ(boxes.Last()->text, c.message);
        EXPECT_EQ(boxes.Last()->title, c.title);
        EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    }
    // 30 shipped groups plus the one added above gives 31, so none of the refused cases wrote a
    // row.
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst"), 31);
    // An empty code collides with an empty code.
    ASSERT_EQ(addGroup("First", "", 0), 32);
    boxes.Clear();
    // "First" already holds an empty code, so a second group without a code is refused. Accounts
    // differ here.
    EXPECT_EQ(addGroup("Second", "", 0), 0);
    EXPECT_EQ(boxes.Last()->text, "This group Code already exists.");
    // Editing a group against its own name and code is fine.
    EXPECT_TRUE(SaveGroup({31, "JOB WORK PARTIES", "jwp", 9, false, groupShown(31)}, false).saved);
}

TEST_F(AccountsTest, GroupSaveTakesTheNextIdWhenTheProposedOneWasTaken)
{
    // The id is proposed first and then taken by another save before the group is saved, as when
    // two windows propose the same id.
    const long long proposed = NextGroupId();
    ASSERT_EQ(addGroup("Taken Meanwhile", "TM", 0), proposed);
    SaveOutcome o = SaveGroup({proposed, "Mine", "MN", 1, false, {}}, true);
    EXPECT_TRUE(o.saved);
    // Instead of failing, the save moves on to the next id, and the row already under the proposed
    // id keeps its name.
    EXPECT_EQ(o.id, proposed + 1);
    EXPECT_EQ(str(mst(), "select ActGrpName from ActGrpMst where ActGrpId = ?", {proposed}), "Taken Meanwhile");
}

TEST_F(AccountsTest, GroupEditChangesOnlyTheTradingFlagOfTheExtension)
{
    // The extension is seeded with a known tail so the test can show that the save rewrites only
    // its first character.
    mst().Execute("update ActGrpMst set ActGrpExt = '0ABC' where ActGrpId = 5");
    ASSERT_TRUE(SaveGroup({5, "Sundry Creditors", "SCR", 1, true, groupShown(5)}, false).saved);
    // Saving with the trading flag set turns the leading '0' into '1' and keeps "ABC". The group's
    // type is unchanged by the save.
    EXPECT_EQ(str(mst(), "select ActGrpExt from ActGrpMst where ActGrpId = 5"), "1ABC");
    EXPECT_EQ(str(mst(), "select ActGrpType from ActGrpMst where ActGrpId = 5"), "LIAB");
    auto g = LoadGroup(5);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->trading());
}

TEST_F(AccountsTest, GroupDeleteRefusesGroupsWithAccountsAndFixedGroups)
{
    const long long g = addGroup("Temporary", "TMP", 0);
    const long long a = addAccount("Temp Party", g);
    ASSERT_GT(a, 0);
    boxes.Clear();
    // A group that still holds an account is refused before the reserved-id check or the question.
    EXPECT_FALSE(DeleteGroup(g, groupShown(g)));
    EXPECT_EQ(boxes.Last()->text, "There are some accounts under this group, therefore it can not be deleted.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");

    // A fixed group without accounts: reserved message.
    mst().Execute("delete from ActMst where ActGrpId = 28");
    // Once its accounts are removed, group 28 gets past the accounts check and is stopped as one
    // of the reserved ids up to 30. This message uses the title "Information".
    EXPECT_FALSE(DeleteGroup(28, groupShown(28)));
    EXPECT_EQ(boxes.Last()->text, "Upto 30 are reserved groups names, these can be edited but can not be delete.");
    EXPECT_EQ(boxes.Last()->title, "Information");
    // A fixed group with accounts: the accounts test comes first.
    EXPECT_FALSE(DeleteGroup(2, groupShown(2)));
    EXPECT_EQ(boxes.Last()->text, "There are some accounts under this group, therefore it can not be deleted.");

    const long long empty = addGroup("Empty", "EMP2", 0);
    // With No answered, the question is shown and the group stays. DefaultButton2 makes No the
    // default reply.
    boxes.Answer(vb::No);
    EXPECT_FALSE(DeleteGroup(empty, groupShown(empty)));
    EXPECT_EQ(boxes.Last()->text, "Are you sure you want to delete?");
    EXPECT_EQ(boxes.Last()->style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where ActGrpId = ?", {empty}), 1);
    boxes.Answer(vb::Yes);
    EXPECT_TRUE(DeleteGroup(empty, groupShown(empty)));
    EXPECT_EQ(num(mst(), "select count(*) from ActGrpMst where ActGrpId = ?", {empty}), 0);
}

TEST_F(AccountsTest, AccountChecksRefuseDuplicatesIgnoringCaseAndBlanks)
{
    ASSERT_EQ(addAccount("Ram's Traders", 4, "RAMT"), 31);   // a pasted apostrophe is stored as it is
    EXPECT_EQ(str(mst(), "select ActName from ActMst where ActId = 31"), "Ram's Traders");
    // Name and code are compared trimmed and case-insensitively against shipped accounts (" plaex"
    // meets PLAEX of account 11) and against the one added above.
    struct Case { const char* name; const char* code; long long group; const char* message; Field focus; };
    const Case cases[] = {
        {"  ", "", 4, "Please enter Account name", Field::Name},
        {"Someone", "", 0, "Please select account group.", Field::Group},
        {" cash ", "", 4, "This account name already exists.", Field::Name},
        {"ram's traders", "", 4, "This account name already exists.", Field::Name},
        {"Other", " plaex", 4, "This code already exists.", Field::Code},
        {"Other", "ramt ", 4, "This code already exists.", Field::Code},
    };
    // Every case proposes id 32, and each refusal shows one message titled "Validation message".
    for (const Case& c : cases) {
        boxes.Clear();
        AccountInput in;
        in.id = 32;
        in.name = c.name;
        in.code = c.code;
        in.groupId = c.group;
        SaveOutcome o = SaveAccount(in, true);
        EXPECT_FALSE(o.saved) << c.message;
        EXPECT_EQ(o.focus, c.focus) << c.message;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.message;
        EXPECT_EQ(boxes.Last()->text, c.message);
        EXPECT_EQ(boxes.Last()->title, "Validation message");
    }
    // Empty codes never conflict.
    EXPECT_EQ(addAccount("No Code One", 4), 32);
    EXPECT_EQ(addAccount("No Code Two", 4), 33);
    // Three user accounts (31, 32, 33) exist, so none of the refused cases above wrote a row.
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId > 30"), 3);
}

TEST_F(AccountsTest, AccountSaveWritesLimitAndDetailsAndDropsEmptyDetails)
{
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Shree Ganesh Traders";
    in.groupId = 4;
    in.crAmt = 50000;
    in.crDays = 30;
    in.mstts = 3;
    // details[0] is the first address line. An 80-character value shows that the engine trims it
    // to the column's 50.
    in.details[0] = QString(80, 'A');    // cut to 50
    in.details[3] = "Pune";
    in.mType = 3;
    ASSERT_TRUE(SaveAccount(in, true).saved);
    EXPECT_EQ(num(mst(), "select Mstts from ActMst where ActId = 31"), 3);
    // The limit row is written with a single blank in ActLimitExt2. The city is kept as text in
    // details[3], so MCityId stays 0.
    EXPECT_EQ(str(mst(), "select ActLimitExt2 from ActLimit where ActId = 31"), " ");
    EXPECT_EQ(str(mst(), "select length(MAdd1) from ActDet where ActId = 31"), "50");
    EXPECT_EQ(num(mst(), "select MType from ActDet where ActId = 31"), 3);
    EXPECT_EQ(num(mst(), "select MCityId from ActDet where ActId = 31"), 0);
    auto a = LoadAccount(31);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->details[3], "Pune");
    // LoadAccount reads back the credit amount and days from the limit row and the group name from
    // the group, 4 being "Sundry Debtors".
    EXPECT_DOUBLE_EQ(a->crAmt, 50000);
    EXPECT_DOUBLE_EQ(a->crDays, 30);
    EXPECT_EQ(a->groupName, "Sundry Debtors");

    // An edit with every detail empty removes the ActDet row. The ActLimit row stays and takes the
    // new amount 100 in ActLimitDr.
    in.details = {};
    in.crAmt = 100;
    // An edit carries the stamp read when the account was loaded. The engine compares it with the
    // stored account.
    in.shownStamp = a->stamp;
    ASSERT_TRUE(SaveAccount(in, false).saved);
    EXPECT_EQ(num(mst(), "select count(*) from ActDet where ActId = 31"), 0);
    EXPECT_EQ(num(mst(), "select count(*) from ActLimit where ActId = 31"), 1);
    EXPECT_EQ(num(mst(), "select ActLimitDr from ActLimit where ActId = 31"), 100);
}

TEST_F(AccountsTest, FixedAccountsCanBeNeitherEditedNorDeleted)
{
    int guardCalls = 0;
    // The guard is asked with an invalid date for account checks. It answers yes here, so the
    // reserved-id rule is what refuses account 14.
    SetEditDeleteGuard([&](int, const QDate& d) { ++guardCalls; EXPECT_FALSE(d.isValid()); return true; });
    EXPECT_FALSE(MayEditAccount(14));
    EXPECT_EQ(boxes.Last()->text, "Upto 30 are reserved accounts, those cannot be edited or deleted.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    boxes.Clear();
    EXPECT_FALSE(DeleteAccount(14, accountShown(14)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Upto 30 are reserved accounts, those cannot be edited or deleted.");
    // The guard was asked once by MayEditAccount and once by DeleteAccount.
    EXPECT_EQ(guardCalls, 2);
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = 14"), 1);
    // The guard saying no stops before anything else.
    SetEditDeleteGuard([](int, const QDate&) { return false; });
    // With the guard answering no, the delete stops without any message and the account stays.
    boxes.Clear();
    const long long a = addAccount("Guarded", 4);
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
}

TEST_F(AccountsTest, MovingAnAccountRestampsItsRowsInEveryYearFile)
{
    const long long a = addAccount("Moving Party", 4);
    for (db::Connection* y : {year1.get(), year2.get()}) {
        // OldId matches the OldMst row of each year: 1 for the open year, 2 for the older one
        // added in SetUp.
        const int oldId = y == year1.get() ? 1 : 2;
        y->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId, DocId, DocPref, DocNo) values (1, 1, ?, ?, 4, '67', 'R', 1)", {oldId, a});
        y->Execute("insert into File2 (File2Id, File1Id, ActId, GrpId) values (1, 1, ?, 4)", {a});
        y->Execute("insert into AgA1 (AgA1Id, NewID, OldId, ActId, GrpId) values (1, 1, ?, ?, 4)", {oldId, a});
        y->Execute("insert into AgA2 (AgA2Id, NewID, OldId, ActId, GrpId) values (1, 1, ?, ?, 4)", {oldId, a});
        y->Execute("insert into OpBal (OpBalId, NewId, OldId, ActId, ActGrpId) values (1, 1, ?, ?, 4)", {oldId, a});
        // SP rows name two accounts, and the moved account sits first in row 1 and second in row
        // 2, to show that only the group column paired with it changes.
        y->Execute("insert into SP (SPId, NewId, OldId, Act1Id, Grp1Id, Act2Id, Grp2Id) values (1, 1, ?, ?, 4, 2, 6)", {oldId, a});
        y->Execute("insert into SP (SPId, NewId, OldId, Act1Id, Grp1Id, Act2Id, Grp2Id) values (2, 1, ?, 1, 2, ?, 4)", {oldId, a});
        y->Execute("insert into SPOrd (SPOrdId, NewId, OldId, ActId, GrpId, Act2Id, Grp2Id) values (1, 1, ?, ?, 4, ?, 4)", {oldId, a, a});
    }
    AccountInput in;
    in.id = a;
    in.name = "Moving Party";
    in.groupId = 5;
    in.shownStamp = accountShown(a);
    ASSERT_TRUE(SaveAccount(in, false).saved);
    // After the group moves from 4 to 5, every row naming the account in both year files carries
    // 5.
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 5);
    for (db::Connection* y : {year1.get(), year2.get()}) {
        EXPECT_EQ(num(*y, "select GrpId from File1"), 5);
        EXPECT_EQ(num(*y, "select GrpId from File2"), 5);
        EXPECT_EQ(num(*y, "select GrpId from AgA1"), 5);
        EXPECT_EQ(num(*y, "select GrpId from AgA2"), 5);
        EXPECT_EQ(num(*y, "select ActGrpId from OpBal"), 5);
        EXPECT_EQ(num(*y, "select Grp1Id from SP where SPId = 1"), 5);
        EXPECT_EQ(num(*y, "select Grp2Id from SP where SPId = 1"), 6);   // another account's group stays
        EXPECT_EQ(num(*y, "select Grp1Id from SP where SPId = 2"), 2);
        EXPECT_EQ(num(*y, "select Grp2Id from SP where SPId = 2"), 5);
        // The SPOrd row names the account in both ActId and Act2Id, so both group columns become 5
        // and their sum is 10.
        EXPECT_EQ(num(*y, "select GrpId + Grp2Id from SPOrd"), 10);
    }
}

// Another instance's save holds the year file and then takes the masters
// (a trade save re-checking the accounts it names). An account moved to
// another group meanwhile takes the year files first too, so it waits for
// that save instead of crossing it, and both land.
TEST_F(AccountsTest, AnAccountMovedWhileASaveHoldsTheYearWaitsAndBothLand)
{
    const long long a = addAccount("Moving Party", 4);
    // Separate connections stand for the other instance, so its locks are held apart from those of
    // the engine's connections.
    db::ConnPtr saveMst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    db::ConnPtr saveTrn = db::OpenDatabase(year1->path(), db::DbKind::Year);
    // The open transaction with a write holds the year file before the account's save starts.
    saveTrn->BeginTrans();
    saveTrn->Execute("insert into OpBal (OpBalId, NewId, OldId, ActId, OpAmt) values (7, 1, 1, 1, 5)");
    QString saveError;
    // After the delay the thread takes the masters in its own transaction and only then commits
    // the year file. Any db::Error is kept for the check after join instead of escaping the
    // thread.
    std::thread save([&] {
        QThread::msleep(400);   // the account's save has begun by now
        try {
            db::Transaction recheck(*saveMst);
            saveMst->Query("select count(*) from ActMst").Close();
            recheck.Commit();
            saveTrn->CommitTrans();
        } catch (const db::Error& e) {
            saveError = e.message();
            saveTrn->RollbackTrans();
        }
    });
    AccountInput in;
    in.id = a;
    in.name = "Moving Party";
    in.groupId = 5;
    in.shownStamp = accountShown(a);
    const bool saved = SaveAccount(in, false).saved;
    // The thread is joined before any check, so its result and its commit are complete.
    save.join();
    EXPECT_EQ(saveError, QString());
    EXPECT_TRUE(saved) << (boxes.Last() ? boxes.Last()->text.toStdString() : std::string());
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 5);
    // The other save's opening row is present, so it committed rather than being rolled back by a
    // lock error.
    EXPECT_EQ(num(*year1, "select count(*) from OpBal where OpBalId = 7"), 1);
}

// While the person confirms the deletion, another instance saves a voucher
// naming the account: the deletion looks again under the year files' locks
// and keeps the account.
TEST_F(AccountsTest, AVoucherSavedWhileTheDeletionIsConfirmedKeepsTheAccount)
{
    const long long a = addAccount("Late Party", 4);
    db::ConnPtr other = db::OpenDatabase(year1->path(), db::DbKind::Year);
    // With real boxes on, every message goes to the presenter set below, which can act at the
    // moment the question is shown.
    boxes.ShowReal(true);
    // Only the delete question triggers the other instance's voucher write. Any other message is
    // answered OK.
    msgbox::SetPresenter([&](const QString& text, int, const QString&) {
        if (text != "Are you sure you want to delete?") return static_cast<int>(vb::OK);
        other->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId, DocId, DocPref, DocNo) values (9, 1, 1, ?, 4, '67', 'R', 4)",
                       {a});
        return static_cast<int>(vb::Yes);
    });
    // The Yes answer is given after the voucher was saved, and the deletion still refuses, because
    // it looks for uses again after the question.
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    // The presenter is cleared right away, so later messages in this test use the default.
    msgbox::SetPresenter({});
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
    const QStringList texts = boxes.Texts();
    // The refusal message names the voucher's prefix and number. Every shown text is joined into
    // the failure output.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains("prefix R number 4 contains this account"); }))
        << texts.join(" | ").toStdString();
}

TEST_F(AccountsTest, RestampThatCannotReachEveryYearChangesNothing)
{
    const long long a = addAccount("Stuck Party", 4);
    year1->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId) values (1, 1, 1, ?, 4)", {a});
    AccountInput in;
    in.id = a;
    in.name = "Stuck Party Renamed";
    in.groupId = 5;
    in.shownStamp = accountShown(a);

    // An unreadable year file.
    breakYear2();
    // year2 is now 4096 bytes of 'x', so opening it fails during the change of group.
    boxes.Clear();
    EXPECT_FALSE(SaveAccount(in, false).saved);
    ASSERT_FALSE(boxes.Shown().empty());
    // The message names the unreadable year file. Neither the year 1 row nor the masters row
    // changed, not even the name, which was part of the same save.
    EXPECT_TRUE(boxes.Last()->text.startsWith("The group of this account could not be changed in the year file T1_2.sdb"));
    EXPECT_EQ(num(*year1, "select GrpId from File1"), 4);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 4);
    EXPECT_EQ(str(mst(), "select ActName from ActMst where ActId = ?", {a}), "Stuck Party");

    // A rename that keeps the group touches no year file.
    AccountInput rename = in;
    // Keeping group 4 makes this a plain rename, which saves even with year 2 broken, because no
    // year file needs a new group.
    rename.groupId = 4;
    EXPECT_TRUE(SaveAccount(rename, false).saved);
    EXPECT_EQ(str(mst(), "select ActName from ActMst where ActId = ?", {a}), "Stuck Party Renamed");
    in.name = "Stuck Party Moved";
    // The rename changed the stored account, so the stamp is read again. An old stamp would refuse
    // the save before the year files are reached.
    in.shownStamp = accountShown(a);

    // A year file that is missing.
    QFile::remove(Ctx().InFolder("T1_2.sdb"));
    // With the year 2 file gone, the move is refused with a "not found" message and its own title,
    // and nothing changes.
    boxes.Clear();
    EXPECT_FALSE(SaveAccount(in, false).saved);
    EXPECT_EQ(boxes.Last()->text, "File T1_2.sdb not found");
    EXPECT_EQ(boxes.Last()->title, "validation Message");
    EXPECT_EQ(num(*year1, "select GrpId from File1"), 4);
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 4);
    // The check for the file must not leave an empty database behind, which opening a missing
    // SQLite path would create.
    EXPECT_FALSE(QFile::exists(Ctx().InFolder("T1_2.sdb")));   // not created by the check
}

TEST_F(AccountsTest, DeleteRefusesAnAccountUsedInAnOlderYear)
{
    const long long a = addAccount("Old Customer", 4);
    // The account appears only on a voucher line (File2) in the older year. The voucher's own
    // account is account 1.
    year2->Execute("insert into File1 (File1Id, NewId, OldId, ActId, DocId, DocPref, DocNo) values (1, 1, 2, 1, '67', 'R', 5)");
    year2->Execute("insert into File2 (File2Id, File1Id, ActId) values (1, 1, ?)", {a});
    boxes.Clear();
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    // The older year's period, as shown in the message, runs from a year before OldFrDt to the day
    // before it, both in dd-MM-yyyy. These are the dates inserted into OldMst in SetUp.
    const QString period = Ctx().OldFrDt.addYears(-1).toString("dd-MM-yyyy") + " - " + Ctx().OldFrDt.addDays(-1).toString("dd-MM-yyyy");
    // Two messages follow in order: a critical one naming the voucher by type, prefix, number and
    // year, then the general refusal.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "RCPT prefix R number 5 contains this account in financial year " + period +
                                         " , therefore it can't be delete");
    EXPECT_EQ(boxes.Shown()[0].title, "Deletion Message");
    EXPECT_EQ(boxes.Shown()[0].icon(), vb::Critical);
    EXPECT_EQ(boxes.Shown()[1].text, " There are some transactions posted to this account, therefore it can't be delete");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
}

TEST_F(AccountsTest, UsageCheckFindsEveryKindOfUse)
{
    const long long a = addAccount("Busy Party", 4);
    // Each use has a writer and an undo, so every kind of use is checked alone against the masters
    // file or either year file.
    struct Use { const char* what; std::function<void()> put; std::function<void()> undo; };
    const std::vector<Use> uses = {
        {"bill", [&] { year1->Execute("insert into SP (SPId, NewId, OldId, CNTId, DocId, DocPref, DocNo) values (9, 1, 1, ?, 165, 'S', 3)", {a}); },
         [&] { year1->Execute("delete from SP"); }},
        {"personal line", [&] { year2->Execute("insert into File1 (File1Id, NewId, OldId, ActId) values (9, 1, 2, 1)");
                                year2->Execute("insert into File3 (File3Id, File1Id, PersId) values (9, 9, ?)", {a}); },
         [&] { year2->Execute("delete from File1"); year2->Execute("delete from File3"); }},
        {"stock", [&] { year1->Execute("insert into SF1 (SF1Id, NewId, OldId, PartyId) values (9, 1, 1, ?)", {a}); },
         [&] { year1->Execute("delete from SF1"); }},
        {"opening", [&] { year2->Execute("insert into OpBal (OpBalId, NewId, OldId, ActId) values (9, 1, 2, ?)", {a}); },
         [&] { year2->Execute("delete from OpBal"); }},
        {"bill-wise", [&] { year1->Execute("insert into AgA1 (AgA1Id, NewID, OldId, ActId) values (9, 1, 1, ?)", {a}); },
         [&] { year1->Execute("delete from AgA1"); }},
        {"settlement", [&] { year2->Execute("insert into AgA2 (AgA2Id, NewID, OldId, ActId) values (9, 1, 2, ?)", {a}); },
         [&] { year2->Execute("delete from AgA2"); }},
        {"order", [&] { year1->Execute("insert into SPOrd (SPOrdId, NewId, OldId, Act2Id) values (9, 1, 1, ?)", {a}); },
         [&] { year1->Execute("delete from SPOrd"); }},
        {"book", [&] { year2->Execute("insert into Book1 (Book1Id, NewId, OldId, ActId) values (9, 1, 2, ?)", {a}); },
         [&] { year2->Execute("delete from Book1"); }},
        {"rate", [&] { mst().Execute("insert into PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, ActId) values (9, 1, 1, '2', ?)", {a}); },
         [&] { mst().Execute("delete from PrtyWRate"); }},
        {"bye-down", [&] { mst().Execute("insert into ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) values (9, 1, '2', 1, ?)", {a}); },
         [&] { mst().Execute("delete from ActDef1"); }},
        {"credit def", [&] { mst().Execute("insert into ActDef2 (ActDef2Id, NewId, CrdActId2) values (9, 1, ?)", {a}); },
         [&] { mst().Execute("delete from ActDef2"); }},
    };
    EXPECT_EQ(AccountUsage(a), Usage::NotInUse);
    // After each use is inserted, the check must say InUse and show one message. The undo brings
    // the account back to unused before the next use.
    for (const Use& u : uses) {
        u.put();
        boxes.Clear();
        EXPECT_EQ(AccountUsage(a), Usage::InUse) << u.what;
        EXPECT_EQ(boxes.Shown().size(), 1u) << u.what;
        u.undo();
    }
    EXPECT_EQ(AccountUsage(a), Usage::NotInUse);
}

TEST_F(AccountsTest, UsageCheckThatCannotReadAYearRefusesTheDelete)
{
    const long long a = addAccount("Unknown Use", 4);
    breakYear2();
    boxes.Clear();
    // A year file that cannot be read makes the usage check report Failed rather than NotInUse.
    EXPECT_EQ(AccountUsage(a), Usage::Failed);
    boxes.Clear();
    boxes.Answer(vb::Yes);
    // Even with Yes prepared, no question is asked: the failed check shows only its error titled
    // "Information message", and the account stays.
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    ASSERT_EQ(boxes.Shown().size(), 1u);   // the error, no question
    EXPECT_EQ(boxes.Last()->title, "Information message");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);

    QFile::remove(Ctx().InFolder("T1_2.sdb"));
    boxes.Clear();
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    // With the file removed, the first message names the missing year file, and the account still
    // stays.
    EXPECT_EQ(boxes.Shown()[0].text, "File T1_2.sdb not found");
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
}

TEST_F(AccountsTest, DeleteRemovesTheAccountWithItsDetailsLimitAndShare)
{
    const long long a = addAccount("Short Lived", 4, "SL", "Nagpur");
    // A share row is added by hand, so the delete is shown to remove ActExt rows as well.
    mst().Execute("insert into ActExt (ActExtId, ActId, CapShare) values (77, ?, 10)", {a});
    ASSERT_EQ(num(mst(), "select count(*) from ActDet where ActId = ?", {a}), 1);
    ASSERT_EQ(num(mst(), "select count(*) from ActLimit where ActId = ?", {a}), 1);
    // With No answered, the delete stops and the account stays.
    boxes.Answer(vb::No);
    EXPECT_FALSE(DeleteAccount(a, accountShown(a)));
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {a}), 1);
    boxes.Clear();
    boxes.Answer(vb::Yes);
    // With Yes, the one box shown is the question, and the account's rows in all four tables are
    // gone.
    EXPECT_TRUE(DeleteAccount(a, accountShown(a)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    for (const char* t : {"ActMst", "ActDet", "ActLimit", "ActExt"})
        EXPECT_EQ(num(mst(), QString("select count(*) from %1 where ActId = ?").arg(t), {a}), 0) << t;
    // Its id is never given again: the next account takes a new one and starts clean.
    const long long b = addAccount("Newcomer", 4);
    // The new account gets a higher id, and no details left by the deleted one appear under it.
    EXPECT_GT(b, a);
    EXPECT_EQ(num(mst(), "select count(*) from ActDet where ActId = ?", {b}), 0);
}

TEST_F(AccountsTest, PartnerSavedOnlyWithSharesTotalling100)
{
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Partner A";
    in.groupId = kCapitalGroupId;
    in.details[3] = "Mumbai";
    // The share window is left without making the total 100.
    int shown = 0;
    // An account in the capital group opens the share window, given here as a callback. It
    // receives the current partners with the new one already listed and returns the shares, or
    // nullopt to cancel.
    SaveOutcome o = SaveAccount(in, true, [&](std::vector<Share> shares) -> std::optional<std::vector<Share>> {
        ++shown;
        EXPECT_FALSE(Ctx().cnMst->InTrans());    // nothing is locked while the window is open
        EXPECT_EQ(shares.size(), 1u);            // the new partner is already listed
        if (shares.size() != 1u) return std::nullopt;
        EXPECT_EQ(shares[0].name, "Partner A");
        shares[0].share = 60;
        return shares;
    });
    // A total of 60 is refused after the window closes, and none of the account's four tables gets
    // a row.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(boxes.Last()->text, "Please make total of all profit share as 100");
    for (const char* t : {"ActMst", "ActDet", "ActLimit", "ActExt"})
        EXPECT_EQ(num(mst(), QString("select count(*) from %1 where ActId = ?").arg(t), {in.id}), 0) << t;

    // The same input saves once its sole share is 100, which is stored in ActExt.
    o = SaveAccount(in, true, [&](std::vector<Share> shares) {
        shares[0].share = 100;
        return std::optional(shares);
    });
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(num(mst(), "select CapShare from ActExt where ActId = ?", {in.id}), 100);

    // Three partners at 33.33, 33.33 and 33.34.
    AccountInput b = in;
    // C takes the id after B because B is not yet saved when C's id is chosen.
    b.id = NextAccountId();
    b.name = "Partner B";
    AccountInput c = b;
    c.id = b.id + 1;
    c.name = "Partner C";
    // B is the second partner, so the window lists two shares. 50 and 50 make 100.
    ASSERT_TRUE(SaveAccount(b, true, [&](std::vector<Share> s) {
        s[0].share = 50;
        s[1].share = 50;
        return std::optional(s);
    }).saved);
    // C makes three partners. 33.33 + 33.33 + 33.34 makes exactly 100.00, so the total is
    // accepted.
    ASSERT_TRUE(SaveAccount(c, true, [&](std::vector<Share> s) -> std::optional<std::vector<Share>> {
        EXPECT_EQ(s.size(), 3u);
        if (s.size() != 3u) return std::nullopt;
        s[0].share = 33.33;
        s[1].share = 33.33;
        s[2].share = 33.34;
        return s;
    }).saved);
    // The stored shares of all partners add up to 100 after the three saves.
    EXPECT_TRUE(StoredSharesComplete());
}

TEST_F(AccountsTest, FailureInTheMiddleOfTheSaveLeavesTheMastersFileUnchanged)
{
    // The trigger aborts any insert into ActDet, so the save fails partway, after the account row
    // and limit are due to be written.
    mst().Execute("CREATE TRIGGER failDet BEFORE INSERT ON ActDet BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const long long before = num(mst(), "select count(*) from ActLimit");
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Half Saved";
    in.groupId = 4;
    in.crAmt = 10;
    in.details[0] = "Main Road";
    boxes.Clear();
    // The failure shows a critical message, and the account and limit rows are absent. No
    // transaction is left open on the masters connection.
    EXPECT_FALSE(SaveAccount(in, true).saved);
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActId = ?", {in.id}), 0);
    EXPECT_EQ(num(mst(), "select count(*) from ActLimit"), before);
    EXPECT_FALSE(mst().InTrans());
}

TEST_F(AccountsTest, ByDownDefinitionsOneRowPerSupplierAndOneOwn)
{
    using namespace acc::bydown;
    // A supplier-type account and an income account named BDI are the two sides of a bye-down
    // definition.
    const long long sup = addAccount("Supplier One", 5, "SUP1");
    const long long inc = addAccount("Bye Down Income", 23, "BDI");
    Pick p;
    // The code is matched trimmed and case-insensitively. It is found but refused as WrongType,
    // because its account type is not among OwnTypes.
    EXPECT_EQ(FindAccount(" bdi", true, OwnTypes(), &p), Found::WrongType);
    EXPECT_EQ(FindAccount("nothing", true, OwnTypes(), &p), Found::NotFound);
    // With false as the second argument the lookup goes by name, again trimmed and
    // case-insensitive, and fills the pick with the id and stored code.
    EXPECT_EQ(FindAccount("bye down income ", false, ByDnTypes(), &p), Found::Yes);
    EXPECT_EQ(p.id, inc);
    EXPECT_EQ(p.code, "BDI");
    EXPECT_EQ(GroupByCode("scr").id, 5);
    EXPECT_EQ(GroupByName("sales accounts").id, 0);   // not a supplier group type

    // Saving a supplier twice keeps one row of that kind, holding the last account given (8).
    ASSERT_TRUE(SaveSupplier(sup, inc));
    ASSERT_TRUE(SaveSupplier(sup, 8));
    EXPECT_EQ(num(mst(), "select count(*) from ActDef1 where ByDnType = '2'"), 1);
    EXPECT_EQ(SupplierDefinition(sup), 8);
    EXPECT_EQ(LastSupplier(), sup);
    // The own definition is also a single row: the second save replaces 17 with 18.
    ASSERT_TRUE(SaveOwn(17));
    ASSERT_TRUE(SaveOwn(18));
    EXPECT_EQ(num(mst(), "select count(*) from ActDef1 where ByDnType = '1'"), 1);
    EXPECT_EQ(OwnDefinition(), 18);
}

TEST_F(AccountsTest, ApostropheThatArrivesInANameIsStoredAndComparedLikeAnyCharacter)
{
    // An apostrophe in both the name and the code is stored unchanged.
    const long long a = addAccount("D'Souza & Sons", 4, "D'S");
    ASSERT_GT(a, 0);
    EXPECT_EQ(str(mst(), "select ActName from ActMst where ActId = ?", {a}), "D'Souza & Sons");
    boxes.Clear();
    // The same name with other spacing and case is still a duplicate, apostrophe included. The
    // code " d's" likewise meets "D'S".
    EXPECT_EQ(addAccount(" d'souza & sons ", 4), 0);
    EXPECT_EQ(boxes.Last()->text, "This account name already exists.");
    EXPECT_EQ(addAccount("Other Sons", 4, " d's"), 0);
    EXPECT_EQ(boxes.Last()->text, "This code already exists.");
    bool listed = false;
    // The list shows the name and code as stored.
    for (const ListRow& r : ListAccounts()) listed = listed || (r.id == a && r.name == "D'Souza & Sons" && r.code == "D'S");
    EXPECT_TRUE(listed);
    // Group names and codes with an apostrophe are checked the same way.
    EXPECT_GT(addGroup("Partners' Loans", "P'L", 1), 0);
    boxes.Clear();
    EXPECT_EQ(addGroup("partners' loans", "X", 1), 0);
    EXPECT_EQ(boxes.Last()->text, "This group name already exists.");
}

TEST_F(AccountsTest, PartnerShareWindowIsAnsweredWithoutHoldingTheMastersLock)
{
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Partner Lone";
    in.groupId = kCapitalGroupId;
    bool otherWrote = false;
    // While the share window is open, another connection writes to the masters with a 50 ms busy
    // timeout. It can only commit if the save holds no masters lock during the callback, so any
    // db::Error counts as a failure.
    SaveOutcome o = SaveAccount(in, true, [&](std::vector<Share> s) {
        // Another instance saves into the masters file while the window is open.
        db::Connection other(Ctx().strMstDb);
        other.SetBusyTimeout(50);
        try {
            db::Transaction tx(other);
            other.Execute("insert into TermMst (TermId, TermName) values (900, 'Other user')");
            tx.Commit();
            otherWrote = true;
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        s[0].share = 100;
        return std::optional(s);
    });
    EXPECT_TRUE(otherWrote);
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(num(mst(), "select CapShare from ActExt where ActId = ?", {o.id}), 100);
    // Both the other connection's row and the partner's 100 share are stored.
    EXPECT_EQ(num(mst(), "select count(*) from TermMst where TermId = 900"), 1);
}

TEST_F(AccountsTest, SaveThatMeetsAnotherUsersLockSaysSoAndSavesNothing)
{
    db::Connection other(Ctx().strMstDb);
    // The other connection's open transaction stands for a save in progress, and the engine's
    // connection waits only 50 ms on a lock.
    other.BeginTrans();   // another instance is in the middle of a save
    mst().SetBusyTimeout(50);
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Waiting Party";
    in.groupId = 4;
    boxes.Clear();
    // The lock is reported with the network message, with no other box. No transaction is left
    // open and no row is written.
    EXPECT_FALSE(SaveAccount(in, true).saved);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text,
              "Someone else on network is working on same bill OR same data. Please save this bill after some time.");
    EXPECT_EQ(boxes.Last()->title, "Help message - Save bill after some time");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_FALSE(mst().InTrans());
    other.RollbackTrans();
    EXPECT_EQ(num(mst(), "select count(*) from ActMst where ActName = 'Waiting Party'"), 0);
    // Once the other transaction is rolled back, the same input saves unchanged.
    EXPECT_TRUE(SaveAccount(in, true).saved);   // later, the same input saves
}

TEST_F(AccountsTest, RestampCommittedInTheYearsButNotInTheMastersNamesTheFilesAndFinishesOnSavingAgain)
{
    const long long a = addAccount("Moving Party", 4);
    year1->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId) values (1, 1, 1, ?, 4)", {a});
    year2->Execute("insert into File1 (File1Id, NewId, OldId, ActId, GrpId) values (1, 1, 2, ?, 4)", {a});
    AccountInput in;
    in.id = a;
    in.name = "Moving Party";
    in.groupId = 5;
    in.shownStamp = accountShown(a);

    // The masters file's commit fails after both year files have committed.
    sqlite3_commit_hook(mst().handle(), [](void*) { return 1; }, nullptr);
    // The commit hook returning 1 turns the masters commit into a rollback after both year files
    // have committed their new group.
    boxes.Clear();
    EXPECT_FALSE(SaveAccount(in, false).saved);
    sqlite3_commit_hook(mst().handle(), nullptr, nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const QString text = boxes.Last()->text;
    // The single message lists the year files that took the new group and the masters file that
    // did not, rather than saying nothing was saved.
    EXPECT_FALSE(text.contains("nothing has been saved", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains("Its new group is saved in: T1_1.sdb, T1_2.sdb")) << text.toStdString();
    EXPECT_TRUE(text.contains("It is not saved in: M1.sdb")) << text.toStdString();
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 4);
    EXPECT_EQ(num(*year1, "select GrpId from File1"), 5);

    // Saving again finishes the change.
    EXPECT_TRUE(SaveAccount(in, false).saved);
    // The masters still hold group 4 and the stamp is unchanged, so the same input saves and
    // completes the change. Rows already at 5 in the year files stay at 5.
    EXPECT_EQ(num(mst(), "select ActGrpId from ActMst where ActId = ?", {a}), 5);
    EXPECT_EQ(num(*year1, "select GrpId from File1"), 5);
    EXPECT_EQ(num(*year2, "select GrpId from File1"), 5);
}

// The window showed partner A at half the profit; another user then gives A
// 70 and B 30. A save of A from that window (the share window passed as it
// proposes) is refused: the share is part of the account as shown.
TEST_F(AccountsTest, APartnersShareChangedByAnotherUserSinceShownRefusesTheEdit)
{
    // Each share becomes 100 divided by the number of partners: 100 for A alone, then 50 each once
    // B is added.
    auto halves = [](std::vector<Share> s) {
        for (Share& x : s) x.share = 100.0 / static_cast<double>(s.size());
        return std::optional(s);
    };
    AccountInput in;
    in.id = NextAccountId();
    in.name = "Partner A";
    in.groupId = kCapitalGroupId;
    const SaveOutcome a = SaveAccount(in, true, halves);
    ASSERT_TRUE(a.saved);
    AccountInput b = in;
    b.id = NextAccountId();
    b.name = "Partner B";
    ASSERT_TRUE(SaveAccount(b, true, halves).saved);

    const std::optional<Account> shownA = LoadAccount(a.id);
    ASSERT_TRUE(shownA);
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    // Another connection changes the stored shares to 70 and 30 after A was loaded.
    other->Execute("UPDATE ActExt SET CapShare = CASE WHEN ActId = ? THEN 70 ELSE 30 END", {a.id});

    AccountInput edit = in;
    edit.id = a.id;
    edit.crDays = 15;
    edit.shownStamp = shownA->stamp;
    boxes.Clear();
    // The window hands back the shares unchanged. The save is still refused, because the shares
    // are part of the stamp taken when A was shown.
    EXPECT_FALSE(SaveAccount(edit, false, [](std::vector<Share> s) { return std::optional(s); }).saved);
    EXPECT_EQ(boxes.Texts(), QStringList{"This account has been changed since it was shown (in another window or by another user). "
                                         "Nothing was saved: please open it again."});
    // Nothing was written: A keeps 70 and the credit days stay 0 instead of 15.
    EXPECT_EQ(num(mst(), "select CapShare from ActExt where ActId = ?", {a.id}), 70);
    EXPECT_EQ(num(mst(), "select ActLimitDays from ActLimit where ActId = ?", {a.id}), 0);
}
