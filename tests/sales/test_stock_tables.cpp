// The files of a new company hold the product, stock, excise and print
// format tables the look-ups read.
#include "support/Fixture.h"

namespace {

class StockTablesTest : public CompanyTest {};

TEST_F(StockTablesTest, EachFileKindHoldsItsTables)
{
    // Each connection of a new company is checked for its own tables, so a table created in the
    // wrong file fails.
    const struct { db::ConnPtr cn; std::vector<const char*> tables; } files[] = {
        {Ctx().cnMst2, {"PrdMst", "PrdMst1", "PrdMst5", "PrdCaption", "PrdGrpMst", "PrdGrpMn", "UnitMst", "PackMst", "PrdTax",
                        "PrtyWRate", "PrdFld", "PrdDetFld", "PrdSource", "DocValid"}},
        {Ctx().cnTrn, {"OpStk", "SF1", "SF2", "PSF1", "PSF2", "OpStkPdn", "PhysStk", "EX1", "ExOpBal", "SP", "SPDet", "SPOrd", "SPOrdDet"}},
        {Ctx().cnCompSet, {"PrnFrmt"}},
    };
    for (const auto& f : files) {
        // A null connection ends the test here instead of being dereferenced below.
        ASSERT_TRUE(f.cn);
        // A table counts as present when sqlite_master lists it with type table under that exact
        // name.
        for (const char* t : f.tables)
            EXPECT_TRUE(f.cn->Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {t}).next())
                << t << " in " << f.cn->path().toStdString();
    }
    // The DocIdDef table in the DatSet file must carry these columns.
    for (const char* col : {"ERPDocType", "ERPMdlName", "MdlId"})
        EXPECT_TRUE(Ctx().cnDatSet->Query(QStringLiteral("SELECT name FROM pragma_table_info('DocIdDef') WHERE name = ?"), {col}).next()) << col;
    // The print format table in the CompSet file must carry every column its look-ups read.
    for (const char* col : {"PrnFrmtId", "NewId", "OldId", "DocId", "ERPDocType", "FrmtName", "FrmtListId", "FormListId", "RptHdng"})
        EXPECT_TRUE(Ctx().cnCompSet->Query(QStringLiteral("SELECT name FROM pragma_table_info('PrnFrmt') WHERE name = ?"), {col}).next()) << col;
}

} // namespace
