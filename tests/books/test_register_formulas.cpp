// Selection formulas of the registers read straight from the voucher
// tables, and the look-ups of their account boxes.
#include "books/RegisterFormula.h"
#include "books/Books2Fixture.h"
#include "platform/report/Engine.h"
#include "platform/report/Template.h"

#include <QFile>

using namespace books;

// The expected texts are compared character for character, so the spacing inside each date and
// before or after "and" is part of what is checked, not only the clauses themselves.
TEST(RegisterFormula, TextsOfEveryChoice)
{
    const QDate from(2024, 4, 5), to(2024, 10, 15);
    // The scope's three values appear in the expected text in order: NewId=1, OldId=2 and
    // SttsId='1'.
    const FormulaScope s{1, 2, "1"};
    // The period is left without its closing parenthesis because each choice adds either ") and"
    // or ")and" after it, and both spellings are expected.
    const QString period = "{File1.DocDate} >= date( 2024,04,05) and {File1.DocDate} <= date( 2024, 10, 15";
    const QString scope = "1 and {File1.OldId}=2 and {File1.SttsId}='1'";
    struct Case { QString got, want; };
    // Each flag decides whether its account clause is written, and the number beside it is then
    // ignored. Payment with (true, 42, false, 9) writes File1.ActId = 42 and no File2 clause.
    // Payment with (false, 0, true, 0) still writes {File2.ActId}=0.
    const Case cases[] = {
        {ReceiptPaymentFormula(RegisterKind::Receipt, from, to, false, 0, false, 0, s),
         period + ") and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=" + scope},
        {ReceiptPaymentFormula(RegisterKind::Receipt, from, to, true, 42, true, 43, s),
         period + ")and {File1.ActId} = 42 and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=" + scope +
             " and {File2.ActId}=43"},
        {ReceiptPaymentFormula(RegisterKind::Payment, from, to, false, 0, true, 0, s),
         period + ")and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}=" + scope + " and {File2.ActId}=0"},
        {ReceiptPaymentFormula(RegisterKind::Payment, from, to, true, 42, false, 9, s),
         period + ")and {File1.ActId} = 42and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}=" + scope},
        {ChequeListCondition(3), " and Left( Trim({File1.File1Ext}),1 ) = '3'"},
        {CashDepositFormula(false, from, to, 42, s), period + ")and {File1.ActId} = 42and {File1.DocId}='62' and {File1.NewId}=" + scope},
        {CashDepositFormula(true, from, to, 42, s), period + ")and {File1.ActId} = 42and {File1.DocId}='63' and {File1.NewId}=" + scope},
        {ExpenseIncomeFormula(false, from, to, false, 0, s),
         period + ")and ({File1.DocId}='16' OR {File1.DocId}='68')  and {File1.NewId}=" + scope + " and{ActGrpMst.ActGrpType}='EXPN'"},
        {ExpenseIncomeFormula(false, from, to, true, 1, s),
         period + ")and {File1.ActId} = 1and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}=" + scope +
             "and {ActGrpMst.ActGrpType}='EXPN'"},
        {ExpenseIncomeFormula(true, from, to, false, 0, s),
         period + ") and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=" + scope + " and {ActGrpMst.ActGrpType}='INCO'"},
        {ExpenseIncomeFormula(true, from, to, true, 1, s),
         period + ")and {File1.ActId} = 1 and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=" + scope +
             "and {ActGrpMst.ActGrpType}='INCO'"},
        {TitleFormula("Receipt Register for  Ram's Bank  From  05/04/2024 to 15/10/2024"),
         "RptTitle= 'Receipt Register for  Ram''s Bank  From  05/04/2024 to 15/10/2024'"},
        {FormulaDateArgs(QDate(2025, 12, 9)), " 2025, 12,09"},
    };
    // A failing case prints both texts, which shows where the spacing or a clause differs.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Reuses the Books2Test databases; the look-ups below read its master database through mst.
class RegisterLookUps : public Books2Test {};

TEST_F(RegisterLookUps, NamesAndCodesAreBoundValues)
{
    using namespace books::lookup;
    // The name is matched after trimming and without regard to case, and only within scope 1; the
    // same name under scope 2 finds nothing.
    EXPECT_EQ(IdByName(*mst, "  ram's party ", 1), "41");
    // A name made of quotes and OR is matched as plain text, so it finds no account rather than
    // every row.
    EXPECT_EQ(IdByName(*mst, "x' OR '1'='1", 1), "");
    EXPECT_EQ(IdByName(*mst, "Ram's Party", 2), "");
    // The list of group types limits the search: code 41 is outside CASH and BANK, so it returns
    // "", while an empty list puts no limit on it.
    EXPECT_EQ(NameByCode(*mst, 42, {"CASH", "BANK"}, 1), "Bank B");
    EXPECT_EQ(NameByCode(*mst, 41, {"CASH", "BANK"}, 1), "");
    EXPECT_EQ(NameByCode(*mst, 41, {}, 1), "Ram's Party");
    // Names come back in the order Cash, then Bank B, and only from the listed group types.
    EXPECT_EQ(AccountNames(*mst, {"CASH", "BANK"}, 1), (QStringList{"Cash", "Bank B"}));
    EXPECT_EQ(AccountNames(*mst, {"BANK"}, 1), QStringList{"Bank B"});
}

// A register's formula is done by the query that reads the voucher tables:
// only the period's receipts are read, through an index.
TEST_F(RegisterLookUps, TheReceiptRegisterReadsOnlyItsOwnRows)
{
    // Forty vouchers on consecutive days alternate between documents 67 and 68. Days 10 to 19
    // therefore hold five 67s (days 11, 13, 15, 17 and 19) and five 68s.
    for (int i = 0; i < 40; ++i) voucher(i % 2 ? 67 : 68, F.addDays(i), 42, "1", 10 + i, {{41, "2", 10.0 + i}});
    const QString formula =
        ReceiptPaymentFormula(RegisterKind::Receipt, F.addDays(10), F.addDays(19), false, 0, false, 0, {1, 1, "1"});
    report::Template t = report::Template::Load(Ctx().InFolder("RptRcptReg.rpt"));
    // The three data files are the voucher database twice, then the master database, as the
    // template is opened with them.
    report::ReportRun run(t, {}, {Ctx().strTrnDb, Ctx().strTrnDb, Ctx().strMstDb}, formula);
    const QString sql = run.Data().Sql();
    // The formula must reach the SQL as a WHERE clause and be served by an index, so rows outside
    // the period are never read and then dropped.
    EXPECT_TRUE(sql.contains(" WHERE ")) << sql.toStdString();
    EXPECT_TRUE(run.Data().QueryPlan().contains("INDEX")) << run.Data().QueryPlan().toStdString();
    // The page callback does nothing; only the page count matters here, and the five receipts fit
    // on one page.
    int pages = run.Render([](const report::Page&) {});
    EXPECT_EQ(pages, 1);
}
