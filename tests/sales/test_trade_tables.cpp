// The trade-document tables: what the files of a company hold, what an
// older file gets when it is opened, the writer that updates the held row
// or adds it, and the number series of a document and prefix.
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "sales/TradeTables.h"
#include "support/Fixture.h"

namespace {

bool hasColumn(db::Connection& cn, const QString& table, const QString& col)
{
    return RecExists(cn, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"), {table, col});
}

class TradeTablesTest : public CompanyTest {};

// The columns later readers and writers rely on, in the file each lives in.
TEST_F(TradeTablesTest, EveryFileHoldsTheTradeTablesWithTheColumnsTheirReadersUse)
{
    // Each entry names a file, one table in it and the columns that table must have.
    const struct { db::ConnPtr cn; const char* table; std::vector<const char*> cols; } want[] = {
        {Ctx().cnTrn, "SP", {"DocPref", "IdMark1", "CustId", "NatRmvId", "DueDays", "STaxType", "AmtRct", "AmtRecd", "IssTime",
                             "RemvTime", "UpStk", "SttsId", "DCGRN", "Ext3", "SpExt", "LORate2"}},
        {Ctx().cnTrn, "SPDet", {"SrNo", "PrdExt3", "PrdExt4", "PackId", "ArtNo", "Add1Rate", "Add1Val", "Qty4", "Unit2Id", "RetlCode"}},
        {Ctx().cnTrn, "SF1", {"DocPrefix", "SttsId", "SF1Ext"}},
        {Ctx().cnTrn, "SF2", {"SrNo", "UnitId", "Rate", "BasQty"}},
        {Ctx().cnTrn, "EX1", {"ExSrNo", "ExPrdId", "EXActId", "AssVal", "HERate", "IsPay", "ExExt"}},
        {Ctx().cnTrn, "LnkNew1", {"AgQDefId", "DocType", "TrnId", "SF1Id", "DocAmt", "LnkNew1ToDt"}},
        {Ctx().cnTrn, "LnkNew2", {"LnkNew1Id", "SrNo", "Amt", "LnkNew2Ext"}},
        {Ctx().cnTrn, "LnkTrn1", {"AgQDefId", "TrnId", "Carried"}},
        {Ctx().cnTrn, "LnkTrn2", {"LnkTrn1Id", "SF1Id", "DocAmt"}},
        {Ctx().cnTrn, "LnkTrn3", {"LnkTrn2Id", "LnkTrn1Id", "SrNo", "Amt"}},
        {Ctx().cnTrn, "MdlsDefM", {"MdlDefMId", "MdlId", "MdlEntType", "MdlToTrnId", "EngnEntType", "EngnToTrnId"}},
        {Ctx().cnTrn, "System", {"ScrType", "ScrId", "ScrDocId", "DstType", "DstId", "DstDocId", "SysExt"}},
        {Ctx().cnTrn, "PSF1", {"DocPrefix", "DocNo", "PartyId", "PSF1Ext"}},
        {Ctx().cnTrn, "PSF2", {"SrNo", "UnitId", "Rate", "PSF2Ext"}},
        {Ctx().cnTrn, "SPOrd", {"OrdIsOpen", "EffDate", "ExGoodsId", "ETRate", "Ext1", "IdMark2", "CNTId"}},
        {Ctx().cnTrn, "SPOrdDet", {"SrNo", "EDRate", "ETRate", "STax1Rate", "PrdExt3", "PrdExt", "PrdAmt", "DRemark"}},
        {Ctx().cnTrn, "SPOrdSch", {"SpOrdSchId", "SPOrdId", "SchPref", "SchToDt"}},
        {Ctx().cnMst2, "ExGood", {"ExGoodId", "ExGoodName"}},
        {Ctx().cnMst2, "AgQDef", {"LinkName", "DocType1", "DocId1", "DocType2", "DocId2", "BaseEdit", "AgQDefExt1"}},
        {Ctx().cnMst2, "BOM1", {"OPPrdId", "OpQty", "LocId", "DocDate"}},
        {Ctx().cnMst2, "BOM2", {"IPPrdId", "IPUnitId", "IPQty", "Rate"}},
        {Ctx().cnCompSet, "SysSet", {"NewId", "Set1"}},
        {Ctx().cnCompSet, "LinkStepSN", {"NewId", "DocId", "DocType", "Steps"}},
        {Ctx().cnCompSet, "DocSet", {"NewId", "DocId", "Set1"}},
    };
    for (const auto& t : want)
        for (const char* c : t.cols) EXPECT_TRUE(hasColumn(*t.cn, t.table, c)) << t.table << "." << c;
}

TEST_F(FolderTest, AnOlderMastersFileHasItsBillOfMaterialsOutputRenamedAndKept)
{
    {
        // Builds an older masters file by hand at user_version 3, whose BOM1 still names the
        // output product PrdId.
        db::Connection old(file(QStringLiteral("M9.sdb")));
        old.ExecuteScript(QStringLiteral("CREATE TABLE BOM1 (BOM1Id INTEGER PRIMARY KEY, NewId INTEGER, PrdId INTEGER, OpQty REAL);"
                                         "INSERT INTO BOM1 VALUES (4, 1, 7, 25);"
                                         "PRAGMA user_version = 3;"));
    }
    // Opening it as a masters file brings it up to the current schema.
    auto cn = db::OpenDatabase(file(QStringLiteral("M9.sdb")), db::DbKind::Masters);
    // 7 * 100 + 25 = 725 proves that row 4's PrdId of 7 now sits in OPPrdId and its OpQty of 25 is
    // kept.
    EXPECT_EQ(GetValue(*cn, QStringLiteral("SELECT OPPrdId * 100 + OpQty FROM BOM1 WHERE BOM1Id = 4")).toInt(), 725);
    EXPECT_FALSE(hasColumn(*cn, QStringLiteral("BOM1"), QStringLiteral("PrdId")));
    EXPECT_TRUE(hasColumn(*cn, QStringLiteral("BOM1"), QStringLiteral("DocDate")));
    // user_version ends equal to the number of masters schema steps.
    EXPECT_EQ(GetValue(*cn, QStringLiteral("PRAGMA user_version")).toInt(), db::SchemaCount(db::DbKind::Masters));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FolderTest, AnOlderYearFileKeepsItsBillsAndGetsTheNewColumnsAndTables)
{
    {
        db::Connection old(file(QStringLiteral("T9.sdb")));
        // A year file at version 7 holding one bill and one excise row, without most of the
        // current columns and tables.
        old.ExecuteScript(QStringLiteral(
            "CREATE TABLE SP (SPId INTEGER PRIMARY KEY, NewId INTEGER, DocId INTEGER, DocPref TEXT, DocNo INTEGER, "
            "AmtRct REAL DEFAULT 0, AmtRecd REAL DEFAULT 0);"
            "CREATE TABLE EX1 (EX1Id INTEGER PRIMARY KEY, ExTrnId INTEGER, ExAmt REAL DEFAULT 0);"
            "INSERT INTO SP VALUES (5, 1, 165, 'INV', 12, 50, 800);"
            "INSERT INTO EX1 VALUES (2, 5, 160);"
            "PRAGMA user_version = 7;"));
    }
    auto cn = db::OpenDatabase(file(QStringLiteral("T9.sdb")), db::DbKind::Year);
    db::Recordset rs = cn->Query(QStringLiteral("SELECT DocPref, DocNo, AmtRct, AmtRecd, UpStk FROM SP WHERE SPId = 5"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["DocPref"].toString(), QStringLiteral("INV"));
    EXPECT_EQ(rs["AmtRct"].toDouble(), 50);
    EXPECT_EQ(rs["AmtRecd"].toDouble(), 800);
    // UpStk has been added, and the old row holds null in it.
    EXPECT_TRUE(rs["UpStk"].isNull());
    rs.Close();
    EXPECT_EQ(GetValue(*cn, QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExTrnId = 5")).toDouble(), 160);
    // Tables absent from the old file have been created.
    for (const char* t : {"LnkNew1", "LnkTrn3", "System", "SPOrdSch"})
        EXPECT_TRUE(RecExists(*cn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {t})) << t;
    EXPECT_EQ(GetValue(*cn, QStringLiteral("PRAGMA user_version")).toInt(), db::SchemaCount(db::DbKind::Year));
}

TEST_F(TradeTablesTest, TheHeldRowIsUpdatedInPlaceAndANewOneAddedWithTheNextKeyAndItsIdentifyingColumns)
{
    db::Connection& trn = *Ctx().cnTrn;
    // The key column is SPId and there is no extra condition.
    const trade::HeldRow sp{QStringLiteral("SP"), QStringLiteral("SPId"), {}, {}};
    // 0 means no row is held yet, so the first write adds one and stores its key here.
    long long held = 0;
    {
        db::Transaction tx(trn);
        // It returns true when it adds a row. The first list is written only on an add; the second
        // is written on every write.
        EXPECT_TRUE(trade::WriteHeldRow(trn, sp, held, {{QStringLiteral("DocPref"), "INV"}, {QStringLiteral("DocNo"), 7}},
                                        {{QStringLiteral("DocId"), 165}, {QStringLiteral("DiscVal"), 10.0}}));
        tx.Commit();
    }
    EXPECT_EQ(held, 1);   // an empty table gives key 1
    // Saved again: the same row, its number kept, the rest rewritten.
    {
        db::Transaction tx(trn);
        // It returns false on an update and drops the first list's XX and 99, so the row keeps
        // INV/7.
        EXPECT_FALSE(trade::WriteHeldRow(trn, sp, held, {{QStringLiteral("DocPref"), "XX"}, {QStringLiteral("DocNo"), 99}},
                                         {{QStringLiteral("DiscVal"), 25.0}}));
        tx.Commit();
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(GetValue(trn, QStringLiteral("SELECT DocPref || '/' || DocNo || '/' || DiscVal FROM SP")).toString(), QStringLiteral("INV/7/25.0"));

    // Keys run over the whole table: a row another instance added first is
    // read inside the transaction, so the next key follows it.
    auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    other->Execute(QStringLiteral("INSERT INTO SP (SPId, DocId) VALUES (40, 170)"));
    long long fresh = 0;
    {
        db::Transaction tx(trn);
        // fresh is 0, so this write adds a row. Its key is one past the largest in the table, 40 +
        // 1 = 41, not one past held's 1.
        EXPECT_TRUE(trade::WriteHeldRow(trn, sp, fresh, {}, {{QStringLiteral("DocId"), 165}}));
        tx.Commit();
    }
    EXPECT_EQ(fresh, 41);

    // EX1 is held by document and product: two lines of one product keep one row with the later line's values.
    const auto ex1 = [](long long prd) {
        // EX1 rows are matched by ExTrnId 1 and the given product.
        return trade::HeldRow{QStringLiteral("EX1"), QStringLiteral("EX1Id"), QStringLiteral("ExTrnId = ? AND ExPrdId = ?"), {1, prd}};
    };
    long long exHeld = 0;
    // The first pass adds a row and sets exHeld, and the second writes that same row, so the table
    // ends with one row of quantity 5.
    for (double qty : {2.0, 5.0}) {
        db::Transaction tx(trn);
        trade::WriteHeldRow(trn, ex1(9), exHeld, {{QStringLiteral("ExTrnId"), 1}, {QStringLiteral("ExPrdId"), 9}}, {{QStringLiteral("ExQty"), qty}});
        tx.Commit();
    }
    EXPECT_EQ(GetValue(trn, QStringLiteral("SELECT COUNT(*) || ':' || MAX(ExQty) FROM EX1")).toString(), QStringLiteral("1:5.0"));
    // A name that is no plain identifier never reaches the SQL text.
    long long bad = 0;
    // A column name that is not a plain identifier throws db::Error.
    EXPECT_THROW(trade::WriteHeldRow(trn, sp, bad, {}, {{QStringLiteral("DocId = 1; DROP TABLE SP; --"), 1}}), db::Error);
}

TEST_F(TradeTablesTest, APrefixTypedInAnyCaseWithBlanksSharesOneNumberSeries)
{
    db::Connection& trn = *Ctx().cnTrn;
    // Only the first two rows share document 165, the pair 1, 1 and, once trimmed and case-folded,
    // the prefix INV. The 50, 80 and 9 each differ in document, pair or prefix.
    trn.Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo) VALUES "
                               "(1, 1, 165, 'INV', 4), (1, 1, 165, ' inv ', 6), (1, 1, 170, 'INV', 50), (1, 2, 165, 'INV', 80), "
                               "(1, 1, 165, 'CR', 9)"));
    // "Inv" matches both INV and " inv ", so the next number is the larger of 4 and 6, plus 1.
    EXPECT_EQ(trade::NextDocNo(trn, 1, 1, 165, QStringLiteral("Inv")), 7);
    // A prefix with no rows starts its series at 1.
    EXPECT_EQ(trade::NextDocNo(trn, 1, 1, 165, QStringLiteral("NEW")), 1);
}

} // namespace
