/*
 * Tests of the database layer and of opening a company, run against throwaway files in the test
 * folder. Connection, Recordset and the query helpers are exercised for binding, field lookup,
 * nested transaction levels and how a failed statement or an engine-side rollback refuses every
 * later commit. Other tests cover busy errors, read snapshots and schema start-up: opening a file
 * adds tables, columns and shipped rows, or renames columns, up to the build's version. They also
 * check the per-file key marks behind NextKey, the company paths and shared connections, and the
 * report of a modal window shown while a write transaction is open.
 */
#include "common/LibFun01.h"
#include "platform/db/Keys.h"
#include "platform/db/Schema.h"
#include "shell/CompanyOpen.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"
#include "support/Fixture.h"

#include "platform/ui/Kit.h"
#include "support/Modal.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

using db::Connection;

namespace {
// Each test gets a fresh t.sdb with one table, File1, whose five columns the positional inserts
// below fill in the order File1Id, DocNo, DocPref, DocAmt, DocDate.
struct DbTest : FolderTest {
    // Owned by the fixture; tests that need a second instance open another Connection on the same
    // file beside it.
    std::unique_ptr<Connection> cn;
    void SetUp() override
    {
        FolderTest::SetUp();
        cn = std::make_unique<Connection>(file("t.sdb"));
        cn->ExecuteScript("CREATE TABLE File1 (File1Id INTEGER PRIMARY KEY, DocNo INTEGER, DocPref TEXT, DocAmt REAL, DocDate TEXT)");
    }
    // Reads through cn, so inside cn's own transaction it counts that transaction's unsaved rows,
    // and inside a ReadSnapshot it counts the snapshot's state.
    int count() { return GetValue(*cn, "select count(*) from File1").toInt(); }
};
} // namespace

TEST_F(DbTest, BoundParametersRoundTripTextWithQuotesNullAndDates)
{
    // The apostrophe goes in as a bound value, so the text needs no quote doubling to round-trip.
    cn->Execute("insert into File1 values (?, ?, ?, ?, ?)", {1, 7, "Ram's Traders", 12.5, QDate(2024, 4, 10)});
    // nullptr and an empty db::Value both bind; DocNo then reads back as null (toInt 0) and
    // DocPref as an empty string.
    cn->Execute("insert into File1 values (?, ?, ?, ?, ?)", {2, nullptr, db::Value(), 0.0, QDate()});
    db::Recordset rs = cn->Query("select * from File1 order by File1Id");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["docpref"].toString(), "Ram's Traders");   // field names ignore case
    EXPECT_EQ(rs["DocDate"].toDate(), QDate(2024, 4, 10));
    EXPECT_DOUBLE_EQ(rs["DocAmt"].toDouble(), 12.5);
    rs.MoveNext();
    EXPECT_TRUE(rs["DocNo"].isNull());
    EXPECT_EQ(rs["DocPref"].toString(), "");
    EXPECT_EQ(rs["DocNo"].toInt(), 0);
    rs.MoveNext();
    EXPECT_TRUE(rs.eof());
    // An unknown field name throws rather than handing back a null value.
    EXPECT_THROW(cn->Query("select * from File1")["NoSuchField"], db::Error);
}

// A BeginTrans inside an open transaction opens an inner level; rolling that level back drops row
// 2 only, and the outer commit keeps rows 1 and 3.
TEST_F(DbTest, NestedRollbackUndoesOnlyItsLevel)
{
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (2)");
    EXPECT_EQ(cn->TransLevel(), 2);
    cn->RollbackTrans();
    cn->Execute("insert into File1 (File1Id) values (3)");
    cn->CommitTrans();
    EXPECT_EQ(GetValue(*cn, "select group_concat(File1Id) from (select File1Id from File1 order by 1)").toString(), "1,3");
}

// The failed insert marks the transaction, so Commit throws; leaving the scope then rolls
// everything back, to level 0 and no rows.
TEST_F(DbTest, FailedStatementForbidsCommit)
{
    {
        db::Transaction tx(*cn);
        cn->Execute("insert into File1 (File1Id) values (1)");
        EXPECT_THROW(cn->Execute("insert into NoTable values (1)"), db::Error);
        EXPECT_THROW(tx.Commit(), db::Error);
    }
    EXPECT_EQ(cn->TransLevel(), 0);
    EXPECT_EQ(count(), 0);
}

// The engine has ended the transaction behind the connection's back, yet later statements must not
// run in autocommit and land a row.
TEST_F(DbTest, NothingLandsAfterTheDatabaseEndedTheTransactionItself)
{
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    cn->ExecuteScript("ROLLBACK");   // as SQLite does after a full disk or an I/O error
    EXPECT_THROW(cn->Execute("insert into File1 (File1Id) values (2)"), db::Error);
    // Gives 0, the helper's failure value, not the 1 an empty table gives in
    // QueryHelpersNeutralValues.
    EXPECT_EQ(GetNextId(*cn, "select max(File1Id) from File1"), 0);
    EXPECT_THROW(cn->CommitTrans(), db::Error);
    EXPECT_EQ(cn->TransLevel(), 0);
    EXPECT_EQ(count(), 0);
}

// A helper that fails inside a save shows one box (its tag brackets empty), returns 0 and poisons
// the transaction, so the commit throws and row 1 is lost.
TEST_F(DbTest, HelperFailureInsideTransactionRollsBackTheSave)
{
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    long long id = GetNextId(*cn, "Select Max(NoColumn) from File1");
    EXPECT_EQ(id, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Kelvaro internal error(LibFun01/03) []");
    EXPECT_THROW(cn->CommitTrans(), db::Error);
    EXPECT_EQ(count(), 0);
}

// On good queries the helpers give neutral values without a box: no row reads as an empty string,
// max over an empty table gives 1, and a max of 41 gives 42.
TEST_F(DbTest, QueryHelpersNeutralValues)
{
    EXPECT_EQ(GetValue(*cn, "select DocNo from File1 where File1Id = ?", {5}).toString(), "");
    EXPECT_EQ(GetNextId(*cn, "select max(File1Id) from File1"), 1);
    EXPECT_FALSE(RecExists(*cn, "select * from File1"));
    cn->Execute("insert into File1 (File1Id, DocNo) values (41, NULL)");
    EXPECT_EQ(GetNextId(*cn, "select max(File1Id) from File1"), 42);
    EXPECT_TRUE(GetValue(*cn, "select DocNo from File1").toString().isEmpty());
    EXPECT_TRUE(RecExists(*cn, "select DocNo from File1"));
    EXPECT_TRUE(boxes.Shown().empty());

    // which picks the helper: 0 GetValue, 1 GetNextId with tag "Tg", which appears in the title's
    // brackets, and 2 RecExists.
    struct Case { int which; const char* title; const char* first; };
    const Case cases[] = {
        {0, "Kelvaro internal error (LibFun01/01)", "Kelvaro library detected following error."},
        {1, "Kelvaro internal error(LibFun01/03) [Tg]", "Kelvaro library detected following error (01/03)."},
        {2, "Kelvaro internal error(LibFun01/04)", "Kelvaro library detected following error (01/04)."},
    };
    // Each malformed query shows exactly one Critical box with that helper's own title and the
    // fixed opening and closing text.
    for (const Case& c : cases) {
        boxes.Clear();
        const QString bad = "selec * frm File1";
        if (c.which == 0) { EXPECT_TRUE(GetValue(*cn, bad).isNull()); }
        if (c.which == 1) { EXPECT_EQ(GetNextId(*cn, bad, "Tg"), 0); }
        if (c.which == 2) { EXPECT_FALSE(RecExists(*cn, bad)); }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->title, c.title);
        EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
        EXPECT_TRUE(boxes.Last()->text.startsWith(QString(c.first) + "\r\r"));
        EXPECT_TRUE(boxes.Last()->text.endsWith("the screen by 'Print Screen' key and save it."));
    }
}

// The ConnPtr overloads take a connection never opened: each helper shows its box in turn and
// returns its neutral value instead of failing.
TEST_F(FolderTest, QueryHelpersOnAConnectionNotOpenedShowTheBoxAndGiveTheNeutralValue)
{
    const db::ConnPtr none;   // a shared connection before any company is chosen
    EXPECT_TRUE(GetValue(none, "select ActName from ActMst where ActId = ?", {1}).isNull());
    EXPECT_EQ(GetNextId(none, "select max(ActId) from ActMst", "Act"), 0);
    EXPECT_FALSE(RecExists(none, "select * from ActMst"));
    EXPECT_EQ(boxes.Titles(), QStringList({"Kelvaro internal error (LibFun01/01)", "Kelvaro internal error(LibFun01/03) [Act]",
                                           "Kelvaro internal error(LibFun01/04)"}));
    for (const ShownBox& b : boxes.Shown()) EXPECT_EQ(b.icon(), vb::Critical);
}

// The 50 ms busy timeout keeps the wait short; the second BeginTrans itself fails, so a level
// takes the write lock when it begins, not at its first write.
TEST_F(DbTest, SecondWriterGetsBusyErrorNotLostData)
{
    Connection other(file("t.sdb"));
    other.Execute("PRAGMA busy_timeout = 50");
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    try {
        other.BeginTrans();
        ADD_FAILURE() << "second writer got the lock";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isBusy());
    }
    // A refused begin leaves no level open on the second connection.
    EXPECT_EQ(other.TransLevel(), 0);
    cn->CommitTrans();
    EXPECT_EQ(GetValue(other, "select count(*) from File1").toInt(), 1);
}

// A snapshot pins one read state: another connection's committed row stays unseen until the
// snapshot closes.
TEST_F(DbTest, ReadSnapshotKeepsOneStateAcrossQueriesAndLetsWritersOn)
{
    Connection other(file("t.sdb"));
    {
        db::ReadSnapshot snap(*cn);
        EXPECT_EQ(count(), 0);
        other.Execute("insert into File1 (File1Id) values (1)");   // a writer is not held up
        EXPECT_EQ(count(), 0);
        {
            // Opened inside one already active, it starts no new read, so the count stays 0.
            db::ReadSnapshot inner(*cn);   // nothing new inside one already open
            EXPECT_EQ(count(), 0);
        }
        EXPECT_EQ(count(), 0);
    }
    EXPECT_EQ(count(), 1);
    // Inside a transaction it leaves the transaction alone.
    cn->BeginTrans();
    {
        // Inside cn's transaction the snapshot neither ends nor adds a level; the row it sees
        // written lands with the commit.
        db::ReadSnapshot snap(*cn);
        cn->Execute("insert into File1 (File1Id) values (2)");
    }
    EXPECT_EQ(cn->TransLevel(), 1);
    cn->CommitTrans();
    EXPECT_EQ(GetValue(other, "select count(*) from File1").toInt(), 2);
}

TEST_F(FolderTest, SchemaBootstrapCreatesAndUpgrades)
{
    // An "older" masters file: lacking a table and a column of this build.
    {
        Connection old(file("M9.sdb"));
        // user_version 1 marks the file as older than this build, so OpenDatabase upgrades it
        // instead of treating it as current.
        old.ExecuteScript("CREATE TABLE MstInfo (InfoName TEXT PRIMARY KEY); PRAGMA user_version = 1;");
        old.Execute("insert into MstInfo values ('kept')");
    }
    auto cn = db::OpenDatabase(file("M9.sdb"), db::DbKind::Masters);
    EXPECT_EQ(GetValue(*cn, "select InfoName from MstInfo").toString(), "kept");
    EXPECT_TRUE(RecExists(*cn, "select * from pragma_table_info('MstInfo') where name = 'InfoValue'"));
    // After the upgrade the version equals the kind's schema count, so a later open does no
    // further work.
    EXPECT_EQ(GetValue(*cn, "PRAGMA user_version").toInt(), db::SchemaCount(db::DbKind::Masters));

    auto ds = db::OpenDatabase(file("KVDATSet1.mdb"), db::DbKind::DatSet);
    // A DatSet file opened for the first time comes with its shipped rows.
    EXPECT_EQ(GetValue(*ds, "select DocType from DocIdDef where DocId = 69").toString(), "JVCH");
}

// A file made by an earlier build lacks rows a later build ships: opening
// it adds them, keeps the rows it has (a user's change included), and an
// up-to-date file is left as it is.
TEST_F(CompanyTest, ShippedRowsReachAFileMadeBeforeThem)
{
    // Alters a file through a plain Connection, bypassing schema start-up, then stamps version 3
    // so the next typed open sees a file from before the shipped rows.
    const auto older = [&](const QString& name, const QString& sql) {
        Connection cn(file(name));
        cn.ExecuteScript(sql + QStringLiteral("; PRAGMA user_version = 3;"));
    };
    // The deleted rows must come back; FrmtList 71's changed description stands for a user's own
    // edit and must survive.
    older("KVDATSet1.mdb", "delete from FormList where FormListId = 12; delete from FrmtList where FrmtListId in (73, 76);"
                           "update FrmtList set FrmtDesc = 'our own words' where FrmtListId = 71");
    older("M1.sdb", "delete from NoteMst where Note in ('2', '-1')");
    // The company chose its own receipt format; the payment and journal
    // formats came later.
    older("X1.sdb", "delete from PrnFrmt where DocId in (68, 69); update PrnFrmt set FrmtName = 'Own.rpt' where DocId = 67");
    // The maximum is taken through a plain open of X1; the payment and journal formats return only
    // with OpenCompanyYear below, under keys just above this maximum.
    const int before = GetValue(*db::OpenDatabase(file("X1.sdb"), db::DbKind::CompSet), "select max(PrnFrmtId) from PrnFrmt").toInt();

    auto ds = db::OpenDatabase(file("KVDATSet1.mdb"), db::DbKind::DatSet);
    EXPECT_EQ(GetValue(*ds, "select FormUsrName from FormList where FormListId = 12").toString(), "Journal Voucher");
    EXPECT_EQ(GetValue(*ds, "select FrmtName from FrmtList where FrmtListId = 73").toString(), "RptJVWP.rpt");
    EXPECT_EQ(GetValue(*ds, "select FrmtName from FrmtList where FrmtListId = 76").toString(), "RptCashDep.rpt");
    EXPECT_EQ(GetValue(*ds, "select FrmtDesc from FrmtList where FrmtListId = 71").toString(), "our own words");
    // Once brought up to the schema count, the file is treated as up to date on every later open.
    EXPECT_EQ(GetValue(*ds, "PRAGMA user_version").toInt(), db::SchemaCount(db::DbKind::DatSet));

    ASSERT_TRUE(OpenCompanyYear(1, 1));
    EXPECT_EQ(GetValue(Ctx().cnMst, "select count(*) from NoteMst where Note in ('2', '-1')").toInt(), 2);
    db::Connection& x = *Ctx().cnCompSet;
    EXPECT_EQ(GetValue(x, "select FrmtName from PrnFrmt where NewId = 1 and OldId = 1 and DocId = 67").toString(), "Own.rpt");
    EXPECT_EQ(GetValue(x, "select FrmtName from PrnFrmt where NewId = 1 and OldId = 1 and DocId = 69").toString(), "RptJVWP.rpt");
    // One row for each of the three DocIds: the company's own receipt format is kept, not doubled
    // by the shipped one.
    EXPECT_EQ(GetValue(x, "select count(*) from PrnFrmt where NewId = 1 and DocId in (67, 68, 69)").toInt(), 3);
    EXPECT_EQ(GetValue(x, "select min(PrnFrmtId) from PrnFrmt where DocId in (68, 69)").toInt(), before + 1);

    // Up to date: a row removed now stays removed.
    ds->Execute("delete from FormList where FormListId = 12");
    // The reopen sees the current version, so the row deleted just before is not shipped again.
    ds.reset();
    ds = db::OpenDatabase(file("KVDATSet1.mdb"), db::DbKind::DatSet);
    EXPECT_FALSE(RecExists(*ds, "select * from FormList where FormListId = 12"));
}

TEST_F(FolderTest, StdWhereAndPathsBeforeAndAfterCompanyChoice)
{
    // Before any company is chosen the standard filter names company 0 and year 0.
    EXPECT_EQ(Ctx().strStdWhere, "NewId = 0 And OldId = 0 And SttsId = '1'");
    EXPECT_EQ(Ctx().strDbPwd, "qd5718vox");
    EXPECT_EQ(MastersFileName(12), "M12.sdb");
    EXPECT_EQ(SecureFileName(12), "S12.sdb");
    // Writing 1 and 12, or 11 and 2, side by side would give 112 in both cases; the two names must
    // still differ.
    EXPECT_NE(YearFileName(1, 12), YearFileName(11, 2));
}

TEST_F(CompanyTest, DefaultInstallationOpensCompanyOne)
{
    // With the default install, company 1 opens on year 1, the financial year that holds today.
    WorkContext& c = Ctx();
    EXPECT_EQ(c.NewId, 1);
    EXPECT_EQ(c.OldId, 1);
    EXPECT_EQ(c.strCompName, "My Company");
    EXPECT_EQ(c.strStdWhere, "NewId = 1 And OldId = 1 And SttsId = '1'");
    EXPECT_EQ(c.OldFrDt, FinancialYearStart(QDate::currentDate()));
    EXPECT_EQ(c.OldToDt, c.OldFrDt.addYears(1).addDays(-1));
    EXPECT_EQ(c.strMstDb, file("M1.sdb"));
    // The two masters handles share one connection, while the two year handles are separate
    // connections to the same file.
    EXPECT_TRUE(c.cnMst == c.cnMst2);
    EXPECT_TRUE(c.cnTrn != c.cnTrn2);
    EXPECT_EQ(GetValue(c.cnCompSet, "select FormName from FormDef where NewId = 1 and OldId = 1 and MenuName = 'mnuSal1'").toString(), "frmSales165");
    QString stored = GetValue(c.cnSysDb, "select UsPass from KVCompSettings").toString();
    // The stored super-user password is not the plain value but a string with the "$argon2"
    // prefix.
    EXPECT_NE(stored, kSuPassword);
    EXPECT_TRUE(stored.startsWith("$argon2"));
}

TEST_F(CompanyTest, NullCompanyFieldsAndMissingCompany)
{
    // A company row that has only its id: LoadCompany reads the null name and city as empty
    // strings.
    Ctx().cnSysDb->Execute("insert into NewMst (NewId) values (5)");
    LoadCompany(5, *Ctx().cnSysDb);
    EXPECT_EQ(Ctx().strCompName, "");
    EXPECT_EQ(Ctx().strCompCity, "");
    // A company row that cannot be read leaves the open company untouched.
    EXPECT_FALSE(OpenCompanyYear(77, 1));
    EXPECT_EQ(Ctx().NewId, 1);
    EXPECT_EQ(boxes.Last()->text, "Some critical error occured while opening the company.");
    LoadCompany(77, *Ctx().cnSysDb);
    EXPECT_EQ(boxes.Last()->title, "First message");
}

#include "shell/ToggleStatusLabel.h"
#include <QLabel>

TEST(ToggleStatusLabelTest, FlipsKnownIndexesAndPaintsLabel)
{
    QWidget form;
    // ToggleStatusLabel finds the label by its object name, lblStts.
    auto* lbl = new QLabel(&form);
    lbl->setObjectName("lblStts");
    // Index 5 alternates between 1, painted green, and 2, painted red; index 3 gives 0.
    EXPECT_EQ(ToggleStatusLabel(&form, 5), 1);
    EXPECT_EQ(lbl->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(ToggleStatusLabel(&form, 5), 2);
    EXPECT_EQ(lbl->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(ToggleStatusLabel(&form, 5), 1);
    EXPECT_EQ(ToggleStatusLabel(&form, 3), 0);
}

TEST_F(CompanyTest, SecondCompanyTakesOverTheShippedMasterRows)
{
    // A second company gets its own masters file, whose shipped rows (ids up to 30) must all carry
    // NewId 2.
    Ctx().cnSysDb->Execute("insert into NewMst (NewId, NewName, NewRes1) values (2, 'Second Co', '001')");
    Ctx().cnSysDb->Execute("insert into OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) values (2, 2, ?, ?, ?)",
                           {Ctx().OldFrDt, Ctx().OldToDt, YearFileName(2, 2)});
    ASSERT_TRUE(OpenCompanyYear(2, 2));
    EXPECT_EQ(GetValue(Ctx().cnMst, "select count(*) from ActMst where ActId <= 30 and NewId = 2").toInt(),
              GetValue(Ctx().cnMst, "select count(*) from ActMst where ActId <= 30").toInt());
    EXPECT_FALSE(RecExists(Ctx().cnMst, "select * from ActGrpMst where ActGrpId <= 30 and NewId <> 2"));
    // Company 1's own file is untouched.
    auto m1 = db::OpenDatabase(file("M1.sdb"), db::DbKind::Masters);
    EXPECT_FALSE(RecExists(*m1, "select * from ActMst where ActId <= 30 and NewId <> 1"));
}

TEST_F(CompanyTest, CompanyTwelveUsesItsOwnFilesInTheProgramFolder)
{
    // A company number of two digits still gets files named after its whole number, all in the
    // program folder.
    Ctx().cnSysDb->Execute("insert into NewMst (NewId, NewName) values (12, 'Twelve Co')");
    Ctx().cnSysDb->Execute("insert into OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) values (13, 12, ?, ?, ?)",
                           {QDate(2024, 4, 1), QDate(2025, 3, 31), YearFileName(12, 13)});
    ASSERT_TRUE(OpenCompanyYear(12, 13));
    const WorkContext& c = Ctx();
    EXPECT_EQ(c.strMstDb, file("M12.sdb"));
    EXPECT_EQ(c.strCompSetDb, file("X12.sdb"));
    EXPECT_EQ(c.strSecureDb, file("S12.sdb"));
    EXPECT_EQ(c.strFrmtDb, file("F12.sdb"));
    EXPECT_EQ(c.strTrnDb, file(YearFileName(12, 13)));
    EXPECT_EQ(c.strStdWhere, "NewId = 12 And OldId = 13 And SttsId = '1'");
    EXPECT_EQ(c.cnMst->path(), c.strMstDb);
    EXPECT_EQ(c.cnTrn->path(), c.strTrnDb);
    // Both year handles point at the year file the OldMst row names.
    EXPECT_EQ(c.cnTrn2->path(), c.strTrnDb);
    EXPECT_EQ(c.cnCompSet->path(), c.strCompSetDb);
}

// An inner level that failed refuses its own commit, rolls back to level 1, and then refuses the
// outer commit too, so nothing of the save is kept.
TEST_F(DbTest, RefusedInnerCommitAlsoRefusesTheOuterSave)
{
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    cn->BeginTrans();
    EXPECT_THROW(cn->Execute("insert into NoTable values (1)"), db::Error);
    EXPECT_THROW(cn->CommitTrans(), db::Error);   // the inner level is rolled back
    EXPECT_EQ(cn->TransLevel(), 1);
    EXPECT_THROW(cn->CommitTrans(), db::Error);   // and the whole save with it
    EXPECT_EQ(cn->TransLevel(), 0);
    EXPECT_EQ(count(), 0);
}

TEST_F(FolderTest, SchemaStartUpRenamesColumnsOfAnOlderYearFileKeepingTheirValues)
{
    // A year file written by a build that named these columns differently.
    {
        Connection old(file("old.mdb"));
        // Old column names with an index on one of them; the values must survive the rename at
        // version 5.
        old.ExecuteScript("CREATE TABLE SF1 (SF1Id INTEGER PRIMARY KEY, NewId INTEGER, DocPref TEXT);"
                          "CREATE TABLE MdlsDefM (MdlsDefMId INTEGER PRIMARY KEY, EngnId INTEGER);"
                          "CREATE TABLE SPOrd (SPOrdId INTEGER PRIMARY KEY, Act1Id INTEGER, Grp1Id INTEGER);"
                          "CREATE INDEX ixSPOrdAct1 ON SPOrd (Act1Id);"
                          "INSERT INTO SF1 VALUES (1, 1, 'INV');"
                          "INSERT INTO MdlsDefM VALUES (7, 1);"
                          "INSERT INTO SPOrd VALUES (3, 40, 12);"
                          "PRAGMA user_version = 5;");
    }
    auto cn = db::OpenDatabase(file("old.mdb"), db::DbKind::Year);
    EXPECT_EQ(GetValue(*cn, "select DocPrefix from SF1 where SF1Id = 1").toString(), "INV");
    EXPECT_EQ(GetValue(*cn, "select EngnId from MdlsDefM where MdlDefMId = 7").toInt(), 1);
    // ActId 40 and GrpId 12 checked at once: 40 x 100 + 12 = 4012.
    EXPECT_EQ(GetValue(*cn, "select ActId * 100 + GrpId from SPOrd where SPOrdId = 3").toInt(), 4012);
    for (const char* gone : {"SF1.DocPref", "MdlsDefM.MdlsDefMId", "SPOrd.Act1Id", "SPOrd.Grp1Id"}) {
        const QStringList tc = QString(gone).split('.');
        EXPECT_FALSE(RecExists(*cn, "select * from pragma_table_info(?) where name = ?", {tc[0], tc[1]})) << gone;
    }
    // Columns this build adds that the old file never had are created too.
    EXPECT_TRUE(RecExists(*cn, "select * from pragma_table_info('MdlsDefM') where name = 'MdlId'"));
    EXPECT_TRUE(RecExists(*cn, "select * from pragma_table_info('SPOrd') where name = 'CNTId'"));
    EXPECT_EQ(GetValue(*cn, "PRAGMA user_version").toInt(), db::SchemaCount(db::DbKind::Year));
    // The whole upgrade runs without showing a box.
    EXPECT_TRUE(boxes.Shown().empty());
    cn.reset();

    // A file made by this build opens without another step and keeps its columns.
    auto fresh = db::OpenDatabase(file("new.mdb"), db::DbKind::Year);
    // A file made by this build already has the new names, so the insert uses them and a reopen
    // keeps the value 19.
    fresh->Execute("insert into MdlsDefM (MdlDefMId, MdlId) values (1, 19)");
    fresh.reset();
    fresh = db::OpenDatabase(file("new.mdb"), db::DbKind::Year);
    EXPECT_EQ(GetValue(*fresh, "select MdlId from MdlsDefM where MdlDefMId = 1").toInt(), 19);
}

TEST_F(DbTest, NoLevelBeginsOrCommitsAfterTheDatabaseEndedTheTransactionItself)
{
    Connection reader(file("t.sdb"));
    cn->BeginTrans();
    cn->Execute("insert into File1 (File1Id) values (1)");
    cn->ExecuteScript("ROLLBACK");   // as SQLite does after a full disk or an I/O error
    try {
        cn->BeginTrans();
        ADD_FAILURE() << "an inner level began";
    } catch (const db::Error& e) {
        // Beginning on top of a transaction the engine has already ended is refused with
        // SQLITE_ABORT.
        EXPECT_EQ(e.code(), SQLITE_ABORT);
    }
    EXPECT_THROW(cn->Execute("insert into File1 (File1Id) values (2)"), db::Error);
    EXPECT_THROW(cn->CommitTrans(), db::Error);
    EXPECT_EQ(cn->TransLevel(), 0);
    // Read through another connection, so it shows what reached the file, not cn's view.
    EXPECT_EQ(GetValue(reader, "select count(*) from File1").toInt(), 0);

    // The same when the inner level was already open: its commit refuses, and so does the outer one.
    cn->BeginTrans();
    cn->BeginTrans();
    cn->ExecuteScript("ROLLBACK");
    EXPECT_THROW(cn->Execute("insert into File1 (File1Id) values (3)"), db::Error);
    EXPECT_THROW(cn->CommitTrans(), db::Error);
    // Refusing the inner commit drops one level; the outer commit must still refuse.
    EXPECT_EQ(cn->TransLevel(), 1);
    EXPECT_THROW(cn->CommitTrans(), db::Error);
    EXPECT_EQ(cn->TransLevel(), 0);
    EXPECT_EQ(GetValue(reader, "select count(*) from File1").toInt(), 0);
    // Nothing is left registered as an open write transaction once the levels have unwound.
    EXPECT_TRUE(db::OpenWriteTransactions().isEmpty());
}

TEST_F(DbTest, LockConflictIsToldApartFromOtherErrors)
{
    Connection other(file("t.sdb"));
    // A 20 ms busy timeout makes the other instance give up quickly instead of waiting.
    other.SetBusyTimeout(20);
    cn->BeginTrans();
    // Runs f and reports whether it threw a lock error; a call that does not throw fails the test.
    auto busy = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const db::Error& e) {
            return e.isBusy();
        }
        ADD_FAILURE() << "no error";
        return false;
    };
    EXPECT_TRUE(busy([&] { other.BeginTrans(); }));                                       // another instance's lock
    EXPECT_TRUE(busy([&] { other.Execute("insert into File1 (File1Id) values (9)"); }));
    EXPECT_FALSE(busy([&] { cn->Execute("insert into NoTable values (1)"); }));          // plain faults
    EXPECT_FALSE(busy([&] { cn->Execute("selec 1"); }));
    cn->RollbackTrans();

    // A level that failed on the lock keeps telling so when its commit is refused.
    cn->BeginTrans();
    // A level marked failed with SQLITE_BUSY keeps that code, so the refused commit is still
    // reported as a lock conflict and rolls back to level 0.
    cn->MarkFailed("database is locked", SQLITE_BUSY);
    EXPECT_TRUE(busy([&] { cn->CommitTrans(); }));
    EXPECT_EQ(cn->TransLevel(), 0);
}

TEST_F(DbTest, ModalWindowWhileAWriteTransactionIsOpenIsReported)
{
    QStringList reported;
    // The handler gets the dialog's object name and the files with open write transactions; the
    // previous handler is returned and put back at the end.
    auto previous = db::SetWriteLockHandler([&](const QString& window, const QStringList& files) {
        reported << window + " " + QFileInfo(files.value(0)).fileName();
    });
    auto ask = [] {
        QDialog dlg;
        dlg.setObjectName("AskDlg");
        kit::InstallFormKeys(&dlg);
        // Accepts the dialog as soon as it shows, so exec returns without anyone answering.
        ModalHandler h([](QWidget* d) { static_cast<QDialog*>(d)->accept(); }, "AskDlg");
        dlg.exec();
        EXPECT_TRUE(h.ran());
    };
    ask();                        // nothing open: fine
    cn->BeginTrans();
    ask();                        // a person answers while other writers wait
    cn->RollbackTrans();
    ask();
    db::SetWriteLockHandler(previous);
    // Only the dialog shown while cn's transaction was open is reported.
    EXPECT_EQ(reported, QStringList{"AskDlg t.sdb"});
}

// A key once handed out is never handed out again in the file: the table's
// high-water mark outlives the rows, moves with the transaction that takes
// the key, and a file without one starts from its largest key. A whole
// table's largest value asked of GetNextId is such a key; a series within
// part of a table (a document number) is not.
TEST_F(DbTest, KeysAreNeverHandedOutTwiceEvenAfterTheNewestRowIsDeleted)
{
    cn->Execute("insert into File1 (File1Id, DocNo, DocPref) values (7, 3, 'A'), (8, 1, 'B')");
    // With no mark stored, 9 is the largest key 8 plus one.
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 9);   // no mark yet: the largest key + 1
    cn->Execute("insert into File1 (File1Id) values (9)");
    cn->Execute("delete from File1 where File1Id >= 8");
    // Rows 8 and 9 are gone, but the mark of 9 gives 10, not 8.
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 10);
    // A whole table's max through GetNextId counts as a key and takes 11 from the mark.
    EXPECT_EQ(GetNextId(*cn, "Select Max(File1Id) From File1"), 11);
    // A document-number series is a plain max plus one: A's DocNo 3 gives 4.
    EXPECT_EQ(GetNextId(*cn, "select max(DocNo) from File1 where DocPref = ?", {}, {"A"}), 4);

    // Rolled back with the save that took it, the key is free again.
    cn->BeginTrans();
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 12);
    cn->RollbackTrans();
    // The 12 taken in the rolled-back save is free again.
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 12);
    // Rows written with keys of their own (a merge, a shipped row) raise the next one.
    cn->Execute("insert into File1 (File1Id) values (40)");
    // Row 40 lifts the next key to 41; a floor of 100 above that wins outright.
    EXPECT_EQ(db::NextKeyAtLeast(*cn, "File1", "File1Id", 1), 41);
    EXPECT_EQ(db::NextKeyAtLeast(*cn, "File1", "File1Id", 100), 100);
    // A table name carrying SQL is refused rather than built into a statement.
    EXPECT_THROW(db::NextKey(*cn, "File1; drop table File1", "File1Id"), db::Error);

    // A second connection (another instance) never gets a key the first gave out.
    Connection other(file("t.sdb"));
    cn->Execute("delete from File1");
    // The mark is kept in the file: with every row deleted, the other instance still gets 101 from
    // mark 100, and cn then gets 102.
    EXPECT_EQ(db::NextKey(other, "File1", "File1Id"), 101);
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 102);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Many keys of a table in one transaction: the mark in the file takes the
// last of them when it commits, also after a savepoint that took some was
// rolled back (they stay given), and not at all when the whole is rolled back.
TEST_F(DbTest, TheKeysOfATransactionReachTheMarkWhenItCommits)
{
    cn->Execute("insert into File1 (File1Id) values (5)");
    cn->Execute("create table File2 (File2Id INTEGER PRIMARY KEY)");
    Connection other(file("t.sdb"));
    cn->BeginTrans();
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 6);
    // The table name matches in any case, so file1 shares File1's counter.
    EXPECT_EQ(db::NextKey(*cn, "file1", "File1Id"), 7);   // the table's name in any case
    cn->BeginTrans();
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 8);
    cn->Execute("insert into File1 (File1Id) values (20)");   // a row with a key of its own
    // The row with its own key 20 lifts the counter to 21.
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 21);
    cn->RollbackTrans();
    // The inner rollback drops row 20 but not keys 8 and 21, which stay given, so the next is 22;
    // PeekKey shows it without taking it.
    EXPECT_EQ(db::PeekKey(*cn, "File1", "File1Id"), 22);
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 22);
    EXPECT_EQ(db::NextKey(*cn, "File2", "File2Id"), 1);
    cn->CommitTrans();
    // The commit writes each table's last key into KeyMark, where the other connection can read
    // it.
    EXPECT_EQ(GetValue(other, "select group_concat(TblName || '=' || LastKey) from (select * from KeyMark order by TblName)").toString(),
              "File1=22,File2=1");
    EXPECT_EQ(db::NextKey(other, "File1", "File1Id"), 23);

    cn->BeginTrans();
    for (long long k : {24, 25, 26}) EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), k);
    cn->RollbackTrans();
    // The whole transaction rolled back, so the file's mark is still 23 and the other instance
    // takes 24.
    EXPECT_EQ(db::NextKey(other, "File1", "File1Id"), 24);
    // The next transaction starts from the file's mark, not from what the last one counted.
    cn->BeginTrans();
    // Counting resumes from the file's mark 24, not from the 26 the rolled-back transaction
    // reached.
    EXPECT_EQ(db::NextKey(*cn, "File1", "File1Id"), 25);
    cn->CommitTrans();
    EXPECT_TRUE(boxes.Shown().empty());
}

// Every kind of file carries the mark table from its making.
TEST_F(FolderTest, EveryKindOfFileCarriesTheKeyMarks)
{
    // Every file kind is opened fresh under its kind name, so KeyMark must come from each kind's
    // own schema start-up.
    for (db::DbKind k : {db::DbKind::System, db::DbKind::DatSet, db::DbKind::Settings, db::DbKind::DataWork, db::DbKind::Masters,
                         db::DbKind::CompSet, db::DbKind::Secure, db::DbKind::Frmt, db::DbKind::Year}) {
        auto f = db::OpenDatabase(file(db::KindName(k) + ".sdb"), k);
        EXPECT_TRUE(RecExists(*f, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'KeyMark'")) << db::KindName(k).toStdString();
    }
}
