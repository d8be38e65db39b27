// Default settings, form customisation, grid and combo helpers, searches in
// a row set, settings look-ups and the clearing of party-wise rates.
#include "Common15Fixture.h"

#include "common/CompanyOptions.h"
#include "common/LibFun03Extra.h"
#include "common/QAFGLib01.h"
#include "common/QAUtil01Extra.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>

namespace {
// Runs a query and returns one string per row, its fields turned to text and joined with '|'.
QStringList rowsOf(db::Connection& cn, const QString& sql)
{
    QStringList out;
    db::Recordset rs = cn.Query(sql);
    while (rs.next()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) cells << rs.Field(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Lists each combo entry as "text=data", with the data read through kit::ItemData.
QStringList items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i) + QLatin1Char('=') + QString::number(kit::ItemData(&c, i));
    return out;
}
} // namespace

TEST_F(LibTest, DefaultSettingsSeededTwiceGiveTheSameRows)
{
    set().Execute(QStringLiteral("Delete from FormDef"));
    set().Execute(QStringLiteral("Delete from PrnFrmt"));   // the shipped voucher formats
    set().Execute(QStringLiteral("Insert into FormDef (FormDefId, NewId, OldId, MenuName) values (40, 1, 1, 'mnuSal1')"));
    set().Execute(QStringLiteral("Insert into PrnFrmt (PrnFrmtId, NewId, OldId, DocId) values (9, 1, 2, 7)"));   // a text format
    // The one-character option string is replaced by kDefaultOptionString during seeding.
    sys().Execute(QStringLiteral("Update NewMst set NewRes1 = '1' where NewId = 1"));

    // Seeding succeeds with one information box whose title is pinned as spelled.
    ASSERT_TRUE(SeedDefaultSettings(1, 1, sys(), set()));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Default setting has been performed.");
    EXPECT_EQ(boxes.Last()->title, "Informtive message");
    EXPECT_EQ(sys().Query(QStringLiteral("Select NewRes1 from NewMst where NewId = 1")).Field(0).toString(), kDefaultOptionString);

    const QString formDefs = QStringLiteral("Select FormDefId, MenuListId, MenuName, FormListId, FormName, Ext1, Ext2, CapQty1, CapRmk1, "
                                            "CapRmk2 from FormDef order by FormDefId");
    const QString entDefs = QStringLiteral("Select * from EntFrmDef order by EntFrmDefId");
    const QString prnFrmts = QStringLiteral("Select PrnFrmtId, NewId, OldId, DocId, FrmtName, FrmtListId, FormListId, RptHdng from PrnFrmt "
                                            "order by PrnFrmtId");
    const QStringList f1 = rowsOf(set(), formDefs), e1 = rowsOf(set(), entDefs), p1 = rowsOf(set(), prnFrmts);
    ASSERT_EQ(f1.size(), 4);
    // Index 0 is the user's row 40, which seeding leaves untouched.
    EXPECT_EQ(f1.at(1).toStdString(), "41|2|mnuSales1|22|frmSalBilNew|112221222221000020020|0|| | ");   // keys continue from the largest
    EXPECT_EQ(f1.at(2).toStdString(), "42|6|mnuDC1|1|frmDC|112221222221000020020|0|| | ");
    EXPECT_EQ(f1.at(3).toStdString(), "43|8|mnuPurch1|24|FrmPurNew|112221222221000020020|0|| | ");
    ASSERT_EQ(e1.size(), 3);
    EXPECT_EQ(e1.at(0), "1|1|10|1|0|0|0|0|0|1|1|1|1|1|1|0|0|1|1|0|0|1|1|1|1|1|0");
    EXPECT_EQ(e1.at(1), "2|1|7|1|0|1|0|0|0|1|1|1|0|1|1|0|0|1|1|0|0|1|0|0|1|0|0");
    EXPECT_EQ(e1.at(2), "3|1|8|1|0|0|1|0|1|1|1|1|1|1|1|0|0|1|1|0|0|1|0|0|1|0|0");
    // Fifteen formats: the text format 9 at index 0 and the seeded formats 10 to 23 after it.
    ASSERT_EQ(p1.size(), 15);
    EXPECT_EQ(p1.at(1), "10|1|1|7|RptSALStdVatPrd.rpt|95|2|");
    EXPECT_TRUE(p1.contains("14|1|1|8|RptQuatationSR.rpt|136|24|"));
    EXPECT_TRUE(p1.contains("13|1|1|77|RptQuatationSR.rpt|4|4|"));
    EXPECT_EQ(p1.at(14), "23|1|1|5|RptSLStdVatPrd8X6.rpt|101|23|");

    set().Execute(QStringLiteral("Update PrnFrmt set FrmtName = 'Mine.rpt' where PrnFrmtId = 12"));
    ASSERT_TRUE(SeedDefaultSettings(1, 1, sys(), set()));
    EXPECT_EQ(rowsOf(set(), formDefs), f1);
    EXPECT_EQ(rowsOf(set(), entDefs), e1);
    EXPECT_EQ(rowsOf(set(), prnFrmts), p1);
}

TEST_F(LibTest, DefaultSettingsFailingHalfWayLeaveTheSettingsFileAsItWas)
{
    set().Execute(QStringLiteral("Delete from FormDef"));
    set().Execute(QStringLiteral("Delete from PrnFrmt"));   // the shipped voucher formats
    // The insert of the format for document 62 fails part way through. All three tables stay empty
    // and the transaction is closed, with one exclamation box starting "disk full".
    failWrites(set(), "PrnFrmt", "NEW.DocId = 62");
    EXPECT_FALSE(SeedDefaultSettings(1, 1, sys(), set()));
    EXPECT_EQ(count(set(), "FormDef"), 0);
    EXPECT_EQ(count(set(), "EntFrmDef"), 0);
    EXPECT_EQ(count(set(), "PrnFrmt"), 0);
    EXPECT_FALSE(set().InTrans());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Informative message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
    EXPECT_TRUE(boxes.Last()->text.startsWith("disk full"));
}

TEST_F(LibTest, EntryFormFieldsShownOrHiddenByTheCompanysSwitches)
{
    QWidget form;
    auto* dueDays = new QLineEdit(&form);
    kit::Name(dueDays, QStringLiteral("TxtDueDays"));
    auto* dueLabel = new QLabel(&form);
    kit::Name(dueLabel, QStringLiteral("lblDueday"));
    auto* vehicle = new QLineEdit(&form);   // no control of the table: left alone
    kit::Name(vehicle, QStringLiteral("txtVehNo"));
    auto* lr = new QLineEdit(&form);
    kit::Name(lr, QStringLiteral("txtLRNo"));
    auto* sman = new QComboBox(&form);
    kit::Name(sman, QStringLiteral("cmbSMan"));
    lr->hide();
    vehicle->hide();

    // With no EntFrmDef row for document 10, every field the table controls is shown, even the LR
    // number hidden above.
    ApplyEntFrmDef(&form, 1, 10);   // no definition: every field shown
    EXPECT_FALSE(dueDays->isHidden());
    EXPECT_FALSE(lr->isHidden());
    EXPECT_FALSE(sman->isHidden());
    EXPECT_TRUE(vehicle->isHidden());

    set().Execute(QStringLiteral("Insert into EntFrmDef (EntFrmDefId, NewId, DocId, DueDate, LRNo, SMan) values (1, 1, 10, 0, 1, 0)"));
    ApplyEntFrmDef(&form, 1, 10);
    EXPECT_TRUE(dueDays->isHidden());
    EXPECT_TRUE(dueLabel->isHidden());
    EXPECT_FALSE(lr->isHidden());
    EXPECT_TRUE(sman->isHidden());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, FormCustomisationHidesGridColumnsAndNamedControls)
{
    QWidget form;
    auto* fg = new FlexGrid(&form);
    kit::Name(fg, QStringLiteral("Fg"));
    fg->SetCols(9);
    for (int c = 0; c < 9; ++c) fg->SetColWidth(c, 900);
    auto* rmk = new QLineEdit(&form);
    kit::Name(rmk, QStringLiteral("txtRmk"));
    auto* rmkLabel = new QLabel(&form);
    kit::Name(rmkLabel, QStringLiteral("lblRmk"));
    auto* vehicle = new QLineEdit(&form);
    kit::Name(vehicle, QStringLiteral("TxtVehNo"));
    vehicle->hide();

    // With no FormDef1 row for document 10, every grid width stays at 900.
    ApplyFormCustomisation(&form, 10);   // no lines: unchanged
    EXPECT_EQ(fg->ColWidth(7), 900);

    set().Execute(QStringLiteral("Insert into FormDef1 (FormDef1Id, NewId, DocId) values (1, 1, 10), (2, 1, 11)"));
    set().Execute(QStringLiteral("Insert into FormDef2 (FormDef1Id, CtrlType, Required, CtrlName, CtrlLblName, Ctrlname2) values "
                                 "(1, 'FG', 0, '', '', '7'), (1, 'FG', 1, '', '', '3'), "
                                 "(1, 'TB', 0, 'TXTRMK', 'lblrmk', ''), (1, 'TB', 1, 'txtVehNo', '', ''), "
                                 "(1, 'TB', 0, 'txtNothing', '', ''), (2, 'FG', 0, '', '', '2')"));
    // Column 3 is hidden beforehand to show that a Required 1 line does not widen it again.
    fg->SetColWidth(3, 0);
    // FG lines name a grid column in Ctrlname2, and TB lines name a control and its label.
    // Required 0 hides them, and Required 1 shows a control; names match without case and a
    // missing control is skipped.
    ApplyFormCustomisation(&form, 10);
    EXPECT_EQ(fg->ColWidth(7), 0);
    EXPECT_EQ(fg->ColWidth(3), 0);     // a hidden column is not shown again
    EXPECT_EQ(fg->ColWidth(2), 900);   // another document's line
    EXPECT_TRUE(rmk->isHidden());
    EXPECT_TRUE(rmkLabel->isHidden());
    // The Required 1 line shows TxtVehNo, though it was hidden and the line spells it txtVehNo.
    EXPECT_FALSE(vehicle->isHidden());
    EXPECT_TRUE(boxes.Shown().empty());

    set().Execute(QStringLiteral("Drop table FormDef2"));
    // Without FormDef2 the call shows one box asking for the company's files to be remade, its
    // text broken by five carriage returns.
    ApplyFormCustomisation(&form, 10);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Important message");
    EXPECT_TRUE(boxes.Last()->text.startsWith("This is new release of 'Brevalto'. Please make X1, X2 files for this company."));
    EXPECT_EQ(boxes.Last()->text.count(QChar(13)), 5);
}

TEST_F(LibTest, FieldGridsListTheDefinitionsOfADocument)
{
    FlexGrid grid;
    // Even with no definitions, the grid gets 5 columns, no rows and the "NOENTER" tag.
    LoadFile1FldGrid(&grid, 67, 1, mst());
    EXPECT_EQ(grid.Cols(), 5);
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(kit::Tag(&grid), "NOENTER");

    mst().Execute(QStringLiteral("Insert into File1FldMst (File1FldId, File1FldDocId, File1FldNewId, File1FldName) values "
                                 "(4, 67, 1, 'Cheque No'), (5, 67, 1, 'Bank'), (6, 67, 1, 'Branch'), (7, 68, 1, 'Other')"));
    // Only document 67's three fields are listed, in key order: the name in column 0, the id in
    // the hidden column 2, and column 1 left for the value.
    LoadFile1FldGrid(&grid, 67, 1, mst());
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Cheque No");
    EXPECT_EQ(grid.TextMatrix(0, 2), "4");
    EXPECT_EQ(grid.TextMatrix(2, 0), "Branch");
    EXPECT_EQ(grid.TextMatrix(2, 2), "6");
    EXPECT_NEAR(grid.ColWidth(0), 2000, 15);
    EXPECT_EQ(grid.ColWidth(2), 0);
    // Columns 1 and 4 both report as the last visible column; column 0 does not.
    EXPECT_TRUE(IsLastVisibleCol(&grid, 1));
    EXPECT_FALSE(IsLastVisibleCol(&grid, 0));
    EXPECT_TRUE(IsLastVisibleCol(&grid, 4));

    grid.SetTextMatrix(0, 1, QStringLiteral("123456"));
    grid.SetTextMatrix(2, 1, QStringLiteral("Main"));
    // Clearing empties only column 1, the values, and keeps the names and ids.
    ClearGridValues(&grid);
    EXPECT_EQ(grid.TextMatrix(0, 1), "");
    EXPECT_EQ(grid.TextMatrix(2, 1), "");
    EXPECT_EQ(grid.TextMatrix(2, 0), "Branch");
    EXPECT_EQ(grid.TextMatrix(2, 2), "6");

    mst().Execute(QStringLiteral("Insert into SpFldMst (spFldId, SPFldDocId, SPFldNewId, SPFldName) values (3, 165, 1, 'Vehicle')"));
    // The SP field grid has the same layout, with column 1 about 2100 wide.
    LoadSPFldGrid(&grid, 165, 1, mst());
    ASSERT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Vehicle");
    EXPECT_EQ(grid.TextMatrix(0, 2), "3");
    EXPECT_NEAR(grid.ColWidth(1), 2100, 15);
}

TEST_F(LibTest, ComboHelpersAndProductCombosOfOpenWindows)
{
    QComboBox c;
    // The item data is the id given, except that a negative id is stored as 0.
    AddComboItem(&c, QStringLiteral("Nos"), 0);
    AddComboItem(&c, QStringLiteral("Box"), 7);
    AddComboItem(&c, QStringLiteral("Kg"), -3);
    EXPECT_EQ(items(c), QStringList({"Nos=0", "Box=7", "Kg=0"}));

    QMdiArea area;
    // AddToProductCombos walks this MDI area's child windows, so the area is set here and cleared
    // at the end.
    kit::SetMdiArea(&area);
    auto* w1 = new QWidget;
    auto* cbo = new QComboBox(w1);
    kit::Name(cbo, QStringLiteral("cboPrd"));
    auto* list = new QListWidget(w1);
    auto* w2 = new QWidget;
    kit::Name(list, QStringLiteral("CBOPRD"));
    auto* cmb = new QComboBox(w2);
    kit::Name(cmb, QStringLiteral("cmbPrd"));
    auto* other = new QComboBox(w2);
    kit::Name(other, QStringLiteral("cboParty"));
    kit::ShowChild(w1);
    kit::ShowChild(w2);
    // Every control named cboPrd or cmbPrd, in any case and whether combo or list, gets the entry.
    // The list keeps the id under Qt::UserRole, and cboParty gets nothing.
    AddToProductCombos(12, QStringLiteral("Copper Wire"));
    AddToProductCombos(0, QStringLiteral("Loose"));
    EXPECT_EQ(items(*cbo), QStringList({"Copper Wire=12", "Loose=0"}));
    EXPECT_EQ(items(*cmb), QStringList({"Copper Wire=12", "Loose=0"}));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toLongLong(), 12);
    EXPECT_EQ(other->count(), 0);
    kit::SetMdiArea(nullptr);
}

TEST_F(LibTest, TaxInfoGoesIntoTheGridsCurrentRow)
{
    FlexGrid grid;
    grid.SetCols(6);
    grid.SetRows(4);
    grid.SetRow(2);
    mst().Execute(QStringLiteral("Insert into PrtyWRate (NewId, PrdId, RateType, RateDate, TaxType, TaxRate) values "
                                 "(1, 7, '1', ?, '4', 12.5), (1, 7, '1', ?, '11', 0), (1, 7, '1', ?, '2', 5)"),
                  {day(1), day(2), day(30)});
    // Type 4 and rate 12.5 from the day-1 row go to columns 4 and 5 of the current row 2, rather
    // than the day-2 row with rate 0 or the day-30 row after the date.
    FillTaxInfo(&grid, 0, 7, day(10), mst(), 4, 5);
    EXPECT_EQ(grid.TextMatrix(2, 4), "4");
    EXPECT_EQ(grid.TextMatrix(2, 5), "12.5");
    FillTaxInfo(&grid, 0, 8, day(10), mst(), 1, 2);   // no rate: unchanged
    EXPECT_EQ(grid.TextMatrix(2, 1), "");
}

TEST_F(LibTest, RowSetSearchesFillersAndProductPrefixes)
{
    const char* names[] = {"Paint", "Sand", "Pipe", "Screw", "Pan"};
    for (int i = 0; i < 5; ++i) product(i + 1, QString::fromLatin1(names[i]));
    RowSet prds = RowSet::Open(mst(), QStringLiteral("Select PrdId, PrdName from PrdMst order by PrdId"));

    // The filter's value matches without case, and the first matching row's field comes back as
    // text; PrdId >= 4 gives Screw, product 4.
    EXPECT_EQ(GetData(prds, QStringLiteral("PrdName = 'pipe'"), QStringLiteral("PrdId")), "3");
    EXPECT_EQ(GetData(prds, QStringLiteral("PrdId >= 4"), QStringLiteral("PrdName")), "Screw");
    EXPECT_EQ(GetData(prds, QStringLiteral("PrdName = 'Nail'"), QStringLiteral("PrdId")), "");
    EXPECT_TRUE(boxes.Shown().empty());
    // An unknown column gives an empty string and one critical box.
    EXPECT_EQ(GetData(prds, QStringLiteral("NoSuchCol = 1"), QStringLiteral("PrdId")), "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Kelvaro internal error(GetData)");
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    boxes.Clear();

    // Each OpnPrd leaves the row set on a row whose name starts with the prefix, without case,
    // looking from the current row and then from the top. It stays at EOF when nothing matches,
    // and an empty prefix returns Paint, the first row.
    OpnPrdReset();
    const auto opn = [&](const char* prefix) {
        OpnPrd(QString::fromLatin1(prefix), prds);
        return prds.EOF_() ? QString() : prds.Field(QStringLiteral("PrdName")).toString();
    };
    EXPECT_EQ(opn("P"), "Paint");
    EXPECT_EQ(opn("S"), "Sand");
    EXPECT_EQ(opn("PA"), "Pan");      // on from Sand
    EXPECT_EQ(opn("pa"), "Pan");
    EXPECT_EQ(opn("PAI"), "Paint");   // nothing after Pan: from the top again
    EXPECT_EQ(opn("X"), "");          // nothing at all
    EXPECT_EQ(opn("PI"), "Pipe");
    EXPECT_EQ(opn(""), "Paint");
    // A quote in the prefix finds nothing and raises no box.
    EXPECT_EQ(opn("D'S"), "");
    EXPECT_TRUE(boxes.Shown().empty());

    mst().Execute(QStringLiteral("Delete from PrdMst"));
    for (int i = 1; i <= 25; ++i) product(i, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
    RowSet many = RowSet::Open(mst(), QStringLiteral("Select PrdName from PrdMst order by PrdId"));
    QComboBox combo;
    // Each call adds at most 10 names and leaves the row set on the next row, so the third call
    // ends at 25 names with the row set at EOF.
    FillPrdCombo(&combo, many);
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(9), "P10");
    EXPECT_EQ(many.Field(QStringLiteral("PrdName")).toString(), "P11");
    FillPrdCombo(&combo, many);
    FillPrdCombo(&combo, many);
    EXPECT_EQ(combo.count(), 25);
    EXPECT_TRUE(many.EOF_());

    // UnitsName is UnitSName: column names ignore case.
    RowSet units = RowSet::Open(mst(), QStringLiteral("Select 'Nos' as UnitSName union all Select Null"));
    QComboBox u;
    // A Null short name shows as an empty item.
    FillUnitCombo(&u, units);
    EXPECT_EQ(u.count(), 2);
    EXPECT_EQ(u.itemText(0), "Nos");
    EXPECT_EQ(u.itemText(1), "");
}

TEST_F(LibTest, SettingsLookUps)
{
    // Codes match without case; the ids come back ascending and comma-joined here, with no
    // trailing comma.
    EXPECT_EQ(GetDocIdsOfKinds(QStringLiteral("'SALE', 'purc'")), "1,2,5,161,165,170,179,180");
    EXPECT_EQ(GetDocIdsOfKinds(QStringLiteral("'NONE'")), "");
    EXPECT_EQ(GetDocIdsOfKinds(QStringLiteral("'x'') or 1=1 --'")), "");   // a code is a value, never SQL

    set().Execute(QStringLiteral("Insert into FormSet (NewId, ERPDocType, DocId, AutoDocNo, DiscType) values (1, 'SALE ', 165, '1', '2')"));
    // Doc type and selector are trimmed. Selector 1 reads AutoDocNo and 3 reads DiscType, while
    // selector 4 and another document give empty strings.
    EXPECT_EQ(GetFormSetValue(1, QStringLiteral(" SALE"), 165, QStringLiteral(" 1 ")), "1");
    EXPECT_EQ(GetFormSetValue(1, QStringLiteral("SALE"), 165, QStringLiteral("3")), "2");
    EXPECT_EQ(GetFormSetValue(1, QStringLiteral("SALE"), 165, QStringLiteral("4")), "");
    EXPECT_EQ(GetFormSetValue(1, QStringLiteral("SALE"), 161, QStringLiteral("1")), "");
    // ReturnTrue is pinned to true.
    EXPECT_TRUE(ReturnTrue());

    // The text paper size (the print settings table may come with another build step).
    set().Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS PrintSet (PrintSetId INTEGER PRIMARY KEY, NewId INTEGER, Pprsize INTEGER)"));
    // No row for company 1 gives 0; afterwards only company 1's row, 3, counts.
    EXPECT_EQ(GetPaperSize(1), 0);
    set().Execute(QStringLiteral("Insert into PrintSet (NewId, Pprsize) values (2, 5), (1, 3)"));
    EXPECT_EQ(GetPaperSize(1), 3);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LibTest, ClearingPartyRatesIsAllOrNothing)
{
    for (int p = 1; p <= 3; ++p) product(p, QStringLiteral("P%1").arg(p));
    // Company 1 has three rows and company 2 one, which no call touches.
    mst().Execute(QStringLiteral("Insert into PrtyWRate (NewId, PrdId, RateType, PurRate, SalRate) values "
                                 "(1, 1, '1', 10, 12), (1, 2, '1', 20, 0), (1, 3, '1', 0, 30), (2, 1, '1', 5, 0)"));
    const QString all = QStringLiteral("Select NewId, PrdId, PurRate, SalRate from PrtyWRate order by PrtyWRateId");
    const QStringList before = rowsOf(mst(), all);

    // Writes to product 2's row fail, stopping the clear after product 1.
    const QString trigger = failWrites(mst(), "PrtyWRate", "NEW.PrdId = 2");
    std::vector<std::pair<int, int>> steps;
    // The failed clear undoes product 1's change and closes the transaction, with one box.
    EXPECT_FALSE(ClearPrtyRates(mst(), 1, 3, [&](int v, int m) { steps.emplace_back(v, m); }));
    EXPECT_EQ(rowsOf(mst(), all), before);   // product 1 had been cleared: undone
    EXPECT_FALSE(mst().InTrans());
    ASSERT_EQ(boxes.Shown().size(), 1u);

    mst().Execute(QStringLiteral("Drop trigger ") + trigger);
    steps.clear();
    // A last argument of 1 zeroes PurRate, and the progress callback gets 0 to 3 out of 3; rows
    // left with both rates 0 are deleted.
    ASSERT_TRUE(ClearPrtyRates(mst(), 1, 1, [&](int v, int m) { steps.emplace_back(v, m); }));
    EXPECT_EQ(rowsOf(mst(), all), QStringList({"1|1|0|12", "1|3|0|30", "2|1|5|0"}));   // product 2 left with both 0: gone
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    // A last argument of 2 zeroes SalRate, leaving every remaining company 1 row at 0 and 0, so
    // all of them go.
    ASSERT_TRUE(ClearPrtyRates(mst(), 1, 2));
    EXPECT_EQ(rowsOf(mst(), all), QStringList({"2|1|5|0"}));
}
