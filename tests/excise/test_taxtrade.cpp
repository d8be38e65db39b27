// The tax registers' and the analysis reports' engines: what a register
// run hands its template, the reverse tax calculation, the analysis
// reports' templates, titles and formulas by document id, the advanced
// product list and the pending delivery challans, each a run of its own.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/TaxRegister.h"
#include "excise/TradeReports.h"
#include "support/TradeMonth.h"

#include <QRegularExpression>

namespace {

using excise::DataKind;
using excise::TaxDocs;
using excise::TradeKind;

// The period every plan, title and formula below is built on. It shows as date(2005,03,05) and
// date(2005,11,12) in selections, as 05-Mar-2005 in register headings, and as 5/3/2005 in report
// titles, where day and month are unpadded.
const QDate kFrom(2005, 3, 5), kTo(2005, 11, 12);

// Spells a plan's data files as one letter each, in their order: M for DataKind::Masters, T for
// DataKind::Year and W for any other kind. So "MMTTMW" reads as two masters files, two year files,
// a masters file and one other.
QString kinds(const std::vector<DataKind>& files)
{
    QString s;
    for (DataKind k : files) s += k == DataKind::Masters ? QLatin1Char('M') : k == DataKind::Year ? QLatin1Char('T') : QLatin1Char('W');
    return s;
}

// ------------------------------------------------------------------ tax register plan

TEST(TaxRegisterPlan, TemplateSelectionDataFilesAndHeadingByChoice)
{
    // The date condition every register selection begins with; its spacing, ")and" without a
    // blank, is matched exactly.
    const QString period = "{Sp.DocDate} >= date(2005,03,05)and {Sp.DocDate} <= date(2005,11,12)";
    // Line registers join the heads to their lines, while by-bill registers (modes 3 and 4 below)
    // only name the document ids.
    const QString lines = " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} In [";
    const QString heads = " and {SP.DocId} In [";
    // The company condition, which comes from newId 1 and oldId 2 set on every choice.
    const QString co = " and {SP.NewId} = 1 and {SP.OldId} = 2";
    // Sales headings (modes 1 and 3 in the table) end with this phrase, and purchase headings
    // (modes 2 and 4) end with the shorter one.
    const QString sales = " for the period from 05-Mar-2005 To 12-Nov-2005";
    const QString purchases = " From 05-Mar-2005 To 12-Nov-2005";
    // Every register chooses its lines by the rate and tax type of what they
    // charged, from the run of its lines (TaxLine 7).
    const QString rate = " and {TaxLine.Rate} = ";
    // The rate is added only when rateText is not empty. The type is added only for a tax type
    // past index 0 ("All taxes"): index 1 gives '1', 2 gives '2', 5 gives '11' and 7 gives an
    // empty string.
    const QString type = " and Trim({TaxLine.TaxType}) = ";
    // Every expected selection ends with the line run, which comes from lineRun 7.
    const QString run = " and {TaxLine.TaxRunId} = 7";
    // One row holds the choice's varying fields, then the template, the data-file letters, the
    // selection and the heading the plan must give.
    struct Case {
        const char* what;
        int mode;
        TaxDocs docs;
        bool withProducts, reverse;
        long long account;
        int taxType;                      // index in the list
        const char* rate;
        const char* taxOn;
        const char* tpl;
        const char* files;
        QString selection, heading;
    };
    // Sales bills are ids 165 and 161 and sales returns are 11, 80, 90, 96 and 142. Cash memos are
    // 5, purchase bills 170, and purchase returns 12, 81, 91 and 97. The reversed sales line
    // registers, with or without products, and the reversed purchase line register with products
    // add {TempTax.TempId} from taxRun and take nine data files. The purchase one without
    // products, and the by-bill ones, do not. Cash memo registers have no heading.
    const Case cases[] = {
        {"sales lines", 1, TaxDocs::Bills, true, false, 0, 0, "", "", "RptTaxWip.rpt", "MMTTMW", period + lines + "165,161]" + co + run,
         "RptHead='All taxes Tax Register Sales of All Account" + sales + "'"},
        {"sales returns at a rate, VAT", 1, TaxDocs::Returns, true, false, 0, 1, "12.5", "", "RptTaxWip.rpt", "MMTTMW",
         period + lines + "11,80,90,96,142]" + co + rate + "12.5" + type + "'1'" + run,
         "RptHead='VAT Tax Register Sales return of All Account" + sales + " @ 12.5 %'"},
        {"sales returns, no rate", 1, TaxDocs::Returns, false, false, 0, 0, "", "", "RptTaxRegDt.rpt", "MMTTMW",
         period + lines + "11,80,90,96,142]" + co + run, "RptHead='All taxes Tax Register Sales Return of All Account" + sales + "'"},
        {"sales lines, reverse", 1, TaxDocs::Bills, true, true, 0, 0, "", "", "RptTaxRegDtPrdRGrp.rpt", "MMTTMWMMW",
         period + lines + "165,161]" + co + " and {TempTax.TempId} = 9" + run, "RptHead='All taxes Tax Register Sales of All Account" + sales + "'"},
        {"sales lines without products, reverse", 1, TaxDocs::Bills, false, true, 0, 0, "", "", "RptTaxRegRGrpSum.rpt", "MMTTMWMMW",
         period + lines + "165,161]" + co + " and {TempTax.TempId} = 9" + run, "RptHead='All taxes Tax Register Sales of All Account" + sales + "'"},
        {"cash memos by bill", 3, TaxDocs::CashMemo, true, false, 0, 0, "", "", "RptTaxWIP23.rpt", "MTMMMTW", period + heads + "5]" + co + run, ""},
        {"sales and cash memos by bill", 3, TaxDocs::BillsAndCashMemo, true, true, 0, 0, "", "", "RptTaxWIP23.rpt", "MTMMMTW",
         period + heads + "165,161,5]" + co + run, ""},
        {"one account, no tax, a rate typed as text", 3, TaxDocs::Bills, true, false, 2, 7, "abc", "", "RptTaxWIP23.rpt", "MTMMMTW",
         period + heads + "165,161]" + co + " And {Sp.Act2Id} = 2" + rate + "0" + type + "''" + run,
         "RptHead='No tax Tax Register Sales of Sales Account" + sales + " @ abc %'"},
        {"purchase lines", 2, TaxDocs::Bills, true, false, 0, 0, "", "", "RptTaxWIP23.rpt", "MTMMMTW", period + lines + "170]" + co + run,
         "RptHead='All taxes Tax Register Purchase of All Account" + purchases + "'"},
        {"purchase lines, reverse", 2, TaxDocs::Bills, true, true, 0, 2, "", "", "RptTaxRegDtPrdRGrp.rpt", "MMTTMWMMW",
         period + lines + "170]" + co + type + "'2' and {TempTax.TempId} = 9" + run,
         "RptHead='CST Tax Register Purchase of All Account" + purchases + "'"},
        {"purchase lines without products, reverse", 2, TaxDocs::Bills, false, true, 0, 0, "", "0", "RptTaxRegDt.rpt", "MMTTMW",
         period + lines + "170]" + co + run, "RptHead='All taxes Tax Register Purchase of All Account" + purchases + "'"},
        {"purchase returns by bill, tax on 4 %", 4, TaxDocs::Returns, true, false, 0, 5, "4", "4", "RptTaxReg.rpt", "MTMMMTW",
         period + heads + "12,81,91,97]" + co + rate + "4" + type + "'11' and {SP.AmtRct} = 4" + run,
         "RptHead='URD Tax Register Purchase return of All Account" + purchases + " @ 4 %'"},
    };
    // SCOPED_TRACE names the row in any failure, since every row runs through the same checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        excise::TaxRegisterChoice ch;
        ch.mode = c.mode;
        ch.docs = c.docs;
        ch.withProducts = c.withProducts;
        ch.reverse = c.reverse;
        // taxRun 9 reaches the selection only as {TempTax.TempId} = 9, and only in the reversed
        // rows named in the table's note.
        ch.taxRun = 9;
        ch.lineRun = 7;
        // A non-zero account adds " And {Sp.Act2Id} = ..." and puts accountText after "of" in the
        // heading; zero adds no condition.
        ch.accountId = c.account;
        ch.accountText = c.account ? QStringLiteral("Sales Account") : QStringLiteral("All Account");
        // The type's name starts the heading: index 0 prints "All taxes", 1 "VAT", 2 "CST", 5
        // "URD" and 7 "No tax".
        ch.taxType = excise::TaxTypes()[static_cast<size_t>(c.taxType)];
        // A rate that is not a number is selected as 0 but printed as typed. For example, "abc"
        // gives "{TaxLine.Rate} = 0" in the selection and " @ abc %" in the heading.
        ch.rateText = QString::fromLatin1(c.rate);
        // A tax-on of "4" adds " and {SP.AmtRct} = 4", while "0" and an empty text add nothing.
        ch.taxOnText = QString::fromLatin1(c.taxOn);
        ch.from = kFrom;
        ch.to = kTo;
        ch.newId = 1;
        ch.oldId = 2;
        const excise::TaxRegisterPlan p = excise::PlanTaxRegister(ch);
        EXPECT_EQ(p.templateName, QLatin1String(c.tpl));
        EXPECT_EQ(kinds(p.dataFiles), QLatin1String(c.files));
        EXPECT_EQ(p.selection, c.selection);
        EXPECT_EQ(p.heading, c.heading);
    }
    // Mode 0 is no register: its plan has no template.
    excise::TaxRegisterChoice none;
    none.mode = 0;
    EXPECT_TRUE(excise::PlanTaxRegister(none).templateName.isEmpty());
}

// ------------------------------------------------------------------ reverse calculation

// June of the open year, after the saved month (support/TradeMonth.h),
// whose products (Soap 1, Oil 2) sell in May: products 3 to 8 in groups
// and main groups, sold through the sales save.
struct ReverseCalc : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    // The work database connection that holds TempTax; the checks read it directly.
    db::ConnPtr work;
    // This fixture's run over TempTax, keyed by TempId; each calc on it replaces the rows it held.
    std::unique_ptr<books::ReportRun> run;
    // The product count the confirmation callback was last given, or -1 while it has not been
    // called.
    int asked = -1;
    // The callback's answer; false declines the definitions found.
    bool answer = true;
    void SetUp() override
    {
        ExciseFixture::SetUp();
        if (HasFatalFailure()) return;
        // Opened only after the base set-up has succeeded, on the work database named by the
        // context.
        work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        run = std::make_unique<books::ReportRun>(work, QStringLiteral("TempTax"), QStringLiteral("TempId"));
        // Main group 1 holds groups 10 and 20. Group 30 has main group 0, so product 4 has no main
        // group to fall back on.
        mainGroup(1, "Metals");
        group(10, "Rods", 1);
        group(20, "Pipes", 1);
        group(30, "Sheets", 0);
        // Products 3 to 8 differ only in their groups: 3, 5 and 8 are in group 10, 4 is in 30, and
        // 6 and 7 are in 20.
        for (long p = 3; p <= 8; ++p) product(p, "P", "C", "7214");
        inGroup(3, 10);
        inGroup(4, 30);
        inGroup(5, 10);
        inGroup(6, 20);
        inGroup(7, 20);
        inGroup(8, 10);
    }
    excise::ReverseTax calc(const QDate& from, const QDate& to)
    {
        // Runs the calculation on this fixture's run. The callback records in asked the count it
        // is given and answers with answer.
        return excise::ReverseTaxCalc(*run, *cn.trn, *cn.mst, from, to, 1, 1, [this](int n) {
            asked = n;
            return answer;
        });
    }
    // "product:type/rate/group" of a run, by product.
    QString rows(long long id)
    {
        // Each row reads PrdId:TaxType/TaxRate/PrdGrpId, ordered by product and joined by spaces.
        // A NULL type prints empty and SQLite prints a whole real rate as 4.0, so "4:/0.0/30" is
        // product 4 with no type and rate 0 in group 30.
        return text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT PrdId || ':' || COALESCE(TaxType, '') || '/' || TaxRate || '/' || "
                                   "PrdGrpId AS r FROM TempTax WHERE TempId = ? ORDER BY PrdId)"),
                    {id});
    }
    QString text(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = work->Query(sql, p);
        // Returns the first column of the first row, or an empty string when the query returns no
        // row.
        return rs.eof() ? QString() : rs[0].toString();
    }
};

TEST_F(ReverseCalc, EachLevelTakesItsLatestDefinitionOnOrBeforeTheFromDate)
{
    // The from-date, 1 June, decides which definitions count; the to-date only bounds the sales.
    const QDate from = on(6, 1), to = on(6, 30);
    // 3: its own definition wins over its group's.
    taxDef("1", 3, on(4, 1), "1", 12.5);
    taxDef("2", 10, on(4, 1), "2", 4);
    // 4: its only definition is dated inside the period, after the from-date.
    taxDef("1", 4, on(6, 10), "1", 5);
    // 5: a rate of 0 counts at no level: its group's.
    taxDef("1", 5, on(4, 1), "1", 0);
    // 6 and 7 (group 20): two definitions of the group, the later one on or
    // before the from-date wins; of two on one day the higher id; one after
    // the from-date does not count.
    taxDef("2", 20, on(4, 2), "3", 8);
    taxDef("2", 20, on(4, 20), "3", 6);
    // This definition has the same day as the one above it, type 4 at 7. Being inserted later it
    // has the higher id and wins, so products 6 and 7 read 4/7.0.
    taxDef("2", 20, on(4, 20), "4", 7);
    // Dated 2 June, after the from-date, so its rate 9 never shows.
    taxDef("2", 20, on(6, 2), "3", 9);
    // 8 (group 10, main group 1): only the main group's would do, but group 10's comes first.
    taxDef("3", 1, on(4, 1), "10", 2);
    // Another company's definition of product 4 is not this company's.
    cn.mst->Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateDate, DefType, TaxType, TaxRate) VALUES (2, 4, ?, '1', '1', 3)"),
                    {on(4, 1)});
    // Each of these sales is numbered after its product and dated 3 June, inside the period.
    for (long p : {3, 4, 5, 6, 7}) month.Sale(QStringLiteral("T/"), p, on(6, 3), {{p, 1, 100}});
    month.Sale(QStringLiteral("T/"), 8, on(6, 30), {{8, 1, 100}});   // the last day too
    month.Sale(QStringLiteral("T/"), 9, on(7, 1), {{4, 1, 100}});    // after the period
    // Six products are sold in the period, so the callback is asked with 6. Five have a definition
    // at some level (all but product 4), and the yes answer applies them.
    const excise::ReverseTax r = calc(from, to);
    EXPECT_EQ(asked, 6);
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.products, 6);
    EXPECT_EQ(r.found, 5);
    // Product 5's own rate 0 is passed over for group 10's type 2 at 4, and product 8 takes group
    // 10's definition as well.
    EXPECT_EQ(rows(r.run), "3:1/12.5/10 4:/0.0/30 5:2/4.0/10 6:4/7.0/20 7:4/7.0/20 8:2/4.0/10");

    // Group 10 without a definition: the main group's.
    cn.mst->Execute(QStringLiteral("DELETE FROM PrtyWRate WHERE DefType = '2' AND PrdId = 10"));
    // The same run again: products 5 and 8 now fall through to main group 1's type 10 at 2, while
    // product 3 keeps its own definition.
    const excise::ReverseTax again = calc(from, to);
    // Six rows in the whole table, not twelve, because this calc replaced the first one's rows.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM TempTax")), "6");   // the window's previous run went
    EXPECT_EQ(rows(again.run), "3:1/12.5/10 4:/0.0/30 5:10/2.0/10 6:4/7.0/20 7:4/7.0/20 8:10/2.0/10");
}

TEST_F(ReverseCalc, DeclinedOrEmptyPeriodsAndTwoWindowsKeepTheirOwnRows)
{
    // Only product 3 has a definition; product 6, in group 20, has none at any level.
    taxDef("1", 3, on(4, 1), "1", 12.5);
    month.Sale(QStringLiteral("T/"), 1, on(6, 3), {{3, 1, 100}, {6, 2, 50}});
    // Another window's run stays through this window's runs and its closing.
    books::ReportRun other(work, QStringLiteral("TempTax"), QStringLiteral("TempId"));
    // With an empty callback the rows still take product 3's definition.
    const excise::ReverseTax theirs = excise::ReverseTaxCalc(other, *cn.trn, *cn.mst, on(6, 1), on(6, 30), 1, 1, {});
    EXPECT_EQ(rows(theirs.run), "3:1/12.5/10 6:/0.0/20");

    // No: every product of the period without a definition, the register still prints.
    answer = false;
    // Declined, the callback is asked with 2 and confirmed is false. No definition is counted, and
    // every row keeps its group with no type and rate 0.
    const excise::ReverseTax no = calc(on(6, 1), on(6, 30));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(no.confirmed);
    EXPECT_EQ(no.found, 0);
    // The declined calc fills a run of its own, not the other window's.
    EXPECT_NE(no.run, theirs.run);
    EXPECT_EQ(rows(no.run), "3:/0.0/10 6:/0.0/20");

    // A period without documents: no question, an empty run.
    asked = -1;
    // August has no documents, so the callback is never called, no product is counted and the run
    // holds nothing.
    const excise::ReverseTax none = calc(on(8, 1), on(8, 31));
    EXPECT_EQ(asked, -1);
    EXPECT_EQ(none.products, 0);
    EXPECT_EQ(rows(none.run), "");
    // The declined calc's rows are gone as well, replaced by this run's August calc.
    EXPECT_EQ(rows(no.run), "");
    // Releasing this fixture's run removes its rows; the 2 rows left belong to the other window's
    // run.
    run->Release();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM TempTax")), "2");
    EXPECT_EQ(rows(theirs.run), "3:1/12.5/10 6:/0.0/20");
}

// ------------------------------------------------------------------ analysis reports

TEST(TradeReportsByDocument, TemplatesAndTitlesByClassAndTaxPlace)
{
    // A class, a document id and a tax place, with the template and title they must give; an empty
    // text means none.
    struct Case {
        TradeKind kind;
        int docId, taxPlace;
        const char* tpl;
        const char* title;
    };
    // For SalesReport the tax place picks among the sales templates: 1 gives RptSalesReport and 2
    // gives RptSalRptPrdTax. Sales id 87 at place 0 gets a title but no template. Purchase,
    // return, challan and quotation ids take their own template at place 0, and id 165 gets
    // neither. PurReport answers even for id 999. PartyWise sales at place 0 takes the
    // tax-per-product template. ProductWise has nothing for 146.
    const Case cases[] = {
        {TradeKind::SalesReport, 7, 1, "RptSalesReport.rpt", "Sales report from "},
        {TradeKind::SalesReport, 146, 2, "RptSalRptPrdTax.rpt", "Sales report from "},
        {TradeKind::SalesReport, 87, 0, "", "Sales report from "},
        {TradeKind::SalesReport, 8, 0, "RptSalesReport.rpt", "Purchase report from "},
        {TradeKind::SalesReport, 9, 0, "rptDCReport.rpt", "GRN report from "},
        {TradeKind::SalesReport, 89, 0, "rptDCReport.rpt", "Delivery Challan report from "},
        {TradeKind::SalesReport, 77, 0, "rptQuotReport.rpt", "Quotation report from "},
        {TradeKind::SalesReport, 142, 0, "RptSalesReport.rpt", "Sales Return report from "},
        {TradeKind::SalesReport, 97, 0, "RptSalesReport.rpt", "Purchase Return report from "},
        {TradeKind::SalesReport, 165, 1, "", ""},
        {TradeKind::PurReport, 999, 0, "rptPurReport150.rpt", "Purchase report from "},
        {TradeKind::SalesDatewise, 148, 0, "RptSalesDatewise.rpt", "Sales report - Date wise - from "},
        {TradeKind::SalesDatewise, 86, 0, "RptSalesDatewise.rpt", "Purchase report Date wise - from "},
        {TradeKind::SalesDatewise, 4, 0, "rptDC.rpt", "Delivery challan report - Date wise - from "},
        {TradeKind::SalesDatewise, 77, 0, "rptQuot.rpt", "Quotation report - Date wise - from "},
        {TradeKind::SalesDatewise, 80, 0, "RptSalesDatewise.rpt", "Sales return report - Date wise - from "},
        {TradeKind::PurDatewise, 1, 0, "rptPur150.rpt", "Date Wise Purchase report - from "},
        {TradeKind::ProductWise, 146, 0, "", ""},
        {TradeKind::ProductWise, 8, 0, "RptProductWisePur.rpt", "Product Wise Purchase report - from "},
        {TradeKind::ProductWise, 78, 0, "RptProductWiseGRN.rpt", "Product Wise GRN report - from "},
        {TradeKind::ProductWise, 95, 0, "RptProductWiseDC.rpt", "Product Wise Delivery Challan report - from "},
        {TradeKind::ProductWise, 135, 0, "RptProductWiseSal.rpt", "Product Wise Sales report - from "},
        {TradeKind::ProductWise, 77, 0, "RptPrdWiseQuot.rpt", "Product Wise Quotation report - from "},
        {TradeKind::ProductWise, 90, 0, "RptProductWiseSalRet.rpt", "Product Wise Sales Return report - from "},
        {TradeKind::ProductWise, 81, 0, "RptProductWisePurRet.rpt", "Product Wise Purchase Return report - from "},
        {TradeKind::PrdWsePur, 5, 0, "RptPrdWse150.rpt", "Product Wise Purchase report - from "},
        {TradeKind::PartyWise, 7, 1, "RptPartyWise.rpt", "Party Wise Sales report - from "},
        {TradeKind::PartyWise, 7, 2, "RptPrtyWisTaxPrd.rpt", "Party Wise Sales report - from "},
        {TradeKind::PartyWise, 7, 0, "RptPrtyWisTaxPrd.rpt", "Party Wise Sales report - from "},
        {TradeKind::PartyWise, 6, 0, "RptPartyWise.rpt", "Party Wise Purchase report - from "},
        {TradeKind::PartyWise, 3, 0, "RptPartyWiseDC.rpt", "Party Wise GRN report - from "},
        {TradeKind::PartyWise, 77, 0, "RptPartyWiseQuot.rpt", "Party Wise Quotation report - from "},
        {TradeKind::PartyWise, 12, 0, "RptPartyWiseSal.rpt", "Party Wise Purchase Return report - from "},
        {TradeKind::PrtyWsePur, 0, 0, "RptPrtyWse150.rpt", "Party Wise Purchase report - from "},
        {TradeKind::PrdWseAdv, 12, 0, "RptPrdWseAdv.rpt", "Product Wise Purchase Return report - from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " id " + std::to_string(c.docId));
        EXPECT_EQ(excise::TradeTemplate(c.kind, c.docId, c.taxPlace), QLatin1String(c.tpl));
        EXPECT_EQ(excise::TradeTitle(c.kind, c.docId), QLatin1String(c.title));
    }
    // Titles print dates as d/M/yyyy. The SalesReport form joins them with " To ". The date-wise
    // form uses " to " and adds the account after ". Sales A/C: ", doubling its quote for the
    // formula.
    EXPECT_EQ(excise::TradeTitleFormula(TradeKind::SalesReport, 7, kFrom, kTo), "RptTitle= 'Sales report from 5/3/2005 To 12/11/2005'");
    EXPECT_EQ(excise::TradeTitleFormula(TradeKind::SalesDatewise, 87, kFrom, kTo, "Ram's Sales"),
              "RptTitle= 'Sales report - Date wise - from 5/3/2005 to 12/11/2005. Sales A/C: Ram''s Sales'");
    // An id with no title gives no formula at all.
    EXPECT_EQ(excise::TradeTitleFormula(TradeKind::PartyWise, 999, kFrom, kTo), "");
}

TEST(TradeReportsByDocument, TheThreeFormulaForms)
{
    using Pick = excise::TradeFilter::Pick;
    // The company condition, from the ids 1 and 2 passed to every TradeSelection below.
    const QString co = " and {SP.NewId} = 1 and {SP.OldId} = 2";
    // The lists an id widens to: sales for id 7 and purchases for id 8, in the classes that widen.
    const QString sales = "2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,186";
    const QString purchases = "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170";
    // f1 and f3 are the same text. f1 serves SalesReport and PurReport, and f2, with capitalised
    // DocDate and ")and", serves the product-wise, party-wise and advanced forms. f3 serves the
    // date-wise forms, which put the company before the document id.
    const QString f1 = "{Sp.docdate} >= date(2005,03,05) and {Sp.docdate} <= date(2005,11,12) ";
    const QString f2 = "{Sp.DocDate} >= date(2005,03,05)and {Sp.DocDate} <= date(2005,11,12)";
    const QString f3 = "{Sp.docdate} >= date(2005,03,05) and {Sp.docdate} <= date(2005,11,12) ";
    struct Case {
        TradeKind kind;
        int docId;
        excise::TradeFilter filter;
        QString formula;
    };
    // SalesReport widens 7 but keeps 8, and PurReport keeps 7. ProductWise and PartyWise widen 8
    // to the purchase list while ProductWise keeps 7, and PrdWseAdv widens 7. A picked product or
    // party adds its id even when that id is 0. Under SalesDatewise the account is added only for
    // ids 87 and 86 and the bill date only for 86; PurDatewise takes neither.
    const Case cases[] = {
        {TradeKind::SalesReport, 7, {}, f1 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} In [" + sales + "] " + co},
        {TradeKind::SalesReport, 8, {}, f1 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} = 8" + co},
        {TradeKind::PurReport, 7, {}, f1 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} = 7" + co},
        {TradeKind::ProductWise, 8, {Pick::Product, 4}, f2 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} in [" + purchases + "] " + co +
                                                          " and {PrdMst.PrdId} = 4"},
        {TradeKind::ProductWise, 7, {}, f2 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} = 7" + co},
        {TradeKind::PrdWsePur, 8, {Pick::Product, 0}, f2 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} = 8" + co + " and {PrdMst.PrdId} = 0"},
        {TradeKind::PartyWise, 8, {Pick::Party, 41}, f2 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} in [" + purchases + "] " + co +
                                                       " and {ActMst.ActId} = 41"},
        {TradeKind::PrdWseAdv, 7, {}, f2 + " and {SP.SPId} = {SPDet.SPId} and {SP.DocId} in [" + sales + "] " + co},
        {TradeKind::SalesDatewise, 87, {.accountId = 2}, f3 + co + " and {SP.DocId} = 87 and {SP.SPId} = {SPDet.SPId} and {SP.Act2Id} = 2"},
        {TradeKind::SalesDatewise, 87, {.billDate = true}, f3 + co + " and {SP.DocId} = 87 and {SP.SPId} = {SPDet.SPId}"},
        {TradeKind::SalesDatewise, 86, {.billDate = true, .accountId = 3},
         "{Sp.Billdate} >= date(2005,03,05) and {Sp.Billdate} <= date(2005,11,12) " + co +
             " and {SP.DocId} = 86 and {SP.SPId} = {SPDet.SPId} and {SP.Act2Id} = 3"},
        {TradeKind::SalesDatewise, 5, {.billDate = true, .accountId = 3}, f3 + co + " and {SP.DocId} = 5 and {SP.SPId} = {SPDet.SPId}"},
        {TradeKind::PurDatewise, 86, {.billDate = true, .accountId = 3}, f3 + co + " and {SP.DocId} = 86 and {SP.SPId} = {SPDet.SPId}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " id " + std::to_string(c.docId));
        EXPECT_EQ(excise::TradeSelection(c.kind, kFrom, kTo, c.docId, 1, 2, c.filter), c.formula);
    }
    // The run id adds the PrdAdv condition, and a sub group is named instead of its main group. A
    // party adds {Sp.ACT1Id}, and a product id of 0 adds nothing. The double space after "=" is
    // part of the text.
    EXPECT_EQ(excise::AdvancedConditions({.prdAdvRun = 3, .subGroupId = 10, .mainGroupId = 1, .partyId = 41, .productId = 0}),
              " And {PrdAdv.Id} = 3 and {PrdGrpMst.PrdGrpId} =  10 and {Sp.ACT1Id} =  41");
    // Without a sub group the main group is named, and a non-zero product adds {SpDet.PrdId}.
    EXPECT_EQ(excise::AdvancedConditions({.mainGroupId = 1, .productId = 5}), " and {PrdGrpMn.PrdGrpMnId} =  1 and {SpDet.PrdId} =  5");
}

struct TradeRuns : ExciseTest {
    // The work connection the runs' tables are read back through.
    db::ConnPtr work;
    void SetUp() override
    {
        ExciseTest::SetUp();
        work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    }
    // Lists col for the rows whose idCol equals run, ordered and joined by commas. Passing "1" as
    // idCol with run 1 compares 1 = 1, so it lists the whole table.
    QString ids(const char* table, const char* idCol, const char* col, long long run)
    {
        db::Recordset rs = work->Query(QStringLiteral("SELECT group_concat(%1, ',') FROM (SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1)")
                                           .arg(QLatin1String(col), QLatin1String(table), QLatin1String(idCol)),
                                       {run});
        return rs.eof() ? QString() : rs[0].toString();
    }
};

TEST_F(TradeRuns, GatheredProductsEachOnceUnderTheirRun)
{
    // Product 7 has an empty code and a quote in its name, and only product 3 gets a spec.
    product(3, "Bolt", "B3", "");
    product(5, "Nut", "N5", "");
    product(7, "Rivet's", "", "");
    cn.mst->Execute(QStringLiteral("UPDATE PrdMst SET PrdSpec = 'M8' WHERE PrdId = 3"));
    // Duplicates are dropped and the first order is kept.
    EXPECT_EQ(excise::ProductIdList("3,5,5,7"), (std::vector<long long>{3, 5, 7}));
    books::ReportRun run(work, QStringLiteral("PrdAdv"), QStringLiteral("Id"));
    // A second window's run on the same table, filled first with product 5.
    books::ReportRun other(work, QStringLiteral("PrdAdv"), QStringLiteral("Id"));
    const long long theirs = excise::FillPrdAdv(other, *cn.mst, "5");
    std::vector<std::pair<int, int>> steps;
    // total is the length of "3,5,5,7", which is 7. done is the position each id ends at, 1, 3, 5
    // and 7, so the repeated 5 gets a step too.
    const long long first = excise::FillPrdAdv(run, *cn.mst, "3,5,5,7", [&](int done, int total) { steps.emplace_back(done, total); });
    EXPECT_EQ(ids("PrdAdv", "Id", "PrdId", first), "3,5,7");
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 7}, {3, 7}, {5, 7}, {7, 7}}));
    db::Recordset rs = work->Query(QStringLiteral("SELECT PrdCode, PrdName FROM PrdAdv WHERE Id = ? ORDER BY PrdId"), {first});
    QStringList got;
    while (rs.next()) got << rs[0].toString() + "|" + rs[1].toString();
    // PrdName is the name, two spaces and the spec in brackets, with empty brackets when there is
    // no spec; an empty code stays empty.
    EXPECT_EQ(got, (QStringList{"B3|Bolt  (M8)", "N5|Nut  ()", "|Rivet's  ()"}));
    // Refilling the same run replaces its rows, so the whole table then holds only the other run's
    // 5 and this run's 7.
    const long long second = excise::FillPrdAdv(run, *cn.mst, "7");
    EXPECT_EQ(ids("PrdAdv", "Id", "PrdId", second), "7");
    EXPECT_EQ(ids("PrdAdv", "1", "PrdId", 1), "5,7");
    EXPECT_EQ(ids("PrdAdv", "Id", "PrdId", theirs), "5");
}

TEST_F(TradeRuns, PendingChallansOfTheRangeThatNoBillNames)
{
    product(1, "Rod", "R", "");
    const QDate from = on(5, 1), to = on(5, 31);
    // Challans are ids 89 and 10; onFrom and onTo sit on the range's two edges, which count as
    // inside.
    const long onFrom = doc(89, "DC/", 1, from, kRavi, {{1, 1, 10}});
    const long onTo = doc(10, "D/", 2, to, kRavi, {{1, 1, 10}});
    // billed87 and billed7 are named below by bills of ids 87 and 7. otherBill is named only by a
    // cash memo (5), which does not count.
    const long billed87 = doc(89, "DC/", 3, on(5, 10), kRavi, {{1, 1, 10}});
    const long billed7 = doc(10, "D/", 4, on(5, 11), kRavi, {{1, 1, 10}});
    const long otherBill = doc(89, "DC/", 5, on(5, 12), kRavi, {{1, 1, 10}});
    doc(89, "DC/", 6, from.addDays(-1), kRavi, {{1, 1, 10}});   // before the range
    doc(10, "D/", 7, to.addDays(1), kRavi, {{1, 1, 10}});       // after it
    // Id 164 is not a challan and is not counted among the five.
    doc(164, "C/", 8, on(5, 5), kRavi, {{1, 1, 10}});           // another kind of document
    // The bill naming billed87 is dated 5 June, after the range, and still makes it billed.
    setDoc(doc(87, "B/", 1, on(6, 5), kRavi, {{1, 1, 10}}), "DCGRN = ?", {static_cast<long long>(billed87)});
    setDoc(doc(7, "B/", 2, on(5, 20), kRavi, {{1, 1, 10}}), "DCGRN = ?", {static_cast<long long>(billed7)});
    setDoc(doc(5, "CM/", 3, on(5, 20), kRavi, {{1, 1, 10}}), "DCGRN = ?", {static_cast<long long>(otherBill)});   // a bill of another id
    books::ReportRun run(work, QStringLiteral("SPTmp"), QStringLiteral("TmpId"));
    std::vector<int> steps;
    // total is the five challans in the range, with one step per challan.
    const excise::PendingChallans p = excise::FillPendingDC(run, *cn.trn, from, to, 1, 1, [&](int done, int total) {
        EXPECT_EQ(total, 5);
        steps.push_back(done);
    });
    EXPECT_EQ(p.challans, 5);
    // onFrom, onTo and otherBill are pending: 3 of the 5.
    EXPECT_EQ(p.pending, 3);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    const QString pending = QStringLiteral("%1,%2,%3").arg(onFrom).arg(onTo).arg(otherBill);
    QStringList sorted = pending.split(',');
    // Sorted as numbers, the order the run's rows are listed in by SpTmpId.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    EXPECT_EQ(ids("SPTmp", "TmpId", "SpTmpId", p.run), sorted.join(','));
    EXPECT_EQ(excise::PendingDCSelection(p.run), "{SpTmp.TmpId} = " + QString::number(p.run));
    // The heading prints its dates as d/M/yyyy, unpadded.
    EXPECT_EQ(excise::PendingDCHeading(QDate(2005, 3, 5), QDate(2005, 11, 12)), "RptHdng= 'Pending DC Report from 5/3/2005 to 12/11/2005'");

    // A challan billed in between drops out of the next run; the first run's rows go.
    setDoc(doc(87, "B/", 9, on(5, 25), kRavi, {{1, 1, 10}}), "DCGRN = ?", {static_cast<long long>(onTo)});
    const excise::PendingChallans again = excise::FillPendingDC(run, *cn.trn, from, to, 1, 1);
    EXPECT_EQ(again.pending, 2);
    // The whole table holds two rows, because the first run's three were replaced.
    EXPECT_EQ(ids("SPTmp", "1", "SpTmpId", 1), QStringLiteral("%1,%2").arg(onFrom).arg(otherBill));

    // A bill look-up that fails lists nothing: the run before stays.
    cn.trn->Execute(QStringLiteral("ALTER TABLE SP RENAME COLUMN DCGRN TO DCGRNx"));
    EXPECT_THROW(excise::FillPendingDC(run, *cn.trn, from, to, 1, 1), db::Error);
    // After the throw the run keeps its id and both of its rows.
    EXPECT_EQ(run.Id(), again.run);
    EXPECT_EQ(ids("SPTmp", "TmpId", "SpTmpId", again.run).split(',').size(), 2);
}

} // namespace
