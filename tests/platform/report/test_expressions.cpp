// Expressions of cells and formulas: each kind in a table of cases, totals
// inside expressions, type errors, impossible dates, and the one rounding
// rule shared with the screens.
#include "common/Amounts.h"
#include "platform/report/Formula.h"
#include "platform/report/ReportControl.h"
#include "platform/report/Template.h"

#include <gtest/gtest.h>

using report::Aggregate;
using report::FValue;
using report::Formula;
using report::ReportError;

namespace {

const QStringList kCols = {"AgA1.DocDate", "AgA1.Amt", "PLStd.Side", "PLStd.Amt", "ActMst.ActName", "ActMst.Bal", "AgA1.Note"};

std::vector<db::Value> Record()
{
    return {db::Value("2025-01-30"), db::Value(1500.256), db::Value("L"), db::Value(-250.5), db::Value("Ram"), db::Value(0.0), db::Value()};
}

// Totals handed back by the layout: every Sum() is sum, Count() counts 3.
class Totals : public report::EvalContext {
public:
    std::vector<Aggregate>* list = nullptr;
    double sum = 0;
    double Total(int k) const override
    {
        return (*list)[static_cast<size_t>(k)].kind == Aggregate::Kind::Count ? 3 : sum;
    }
};

FValue Evaluate(const QString& text)
{
    Formula f = Formula::Parse(text);
    std::vector<Aggregate> totals;
    f.Bind([](const QString& t, const QString& fld) { return static_cast<int>(kCols.indexOf(t + "." + fld, 0)); },
           [](const QString& name, QString* v) {
               // The window sets Days1='30' and the unquoted CurDiff = 1234.5.
               for (const char* text : {"Days1='30'", "CurDiff = 1234.5", "AsOn='31/03/2025'", "FrmCall='2'"}) {
                   const auto [n, value] = report::ParseNamedFormula(QString::fromLatin1(text));
                   if (n.compare(name, Qt::CaseInsensitive) == 0) { *v = value; return true; }
               }
               return false;
           },
           &totals);
    Totals ctx;
    ctx.list = &totals;
    ctx.sum = text.contains("Sum({AgA1") ? -75.25 : 1200;
    return f.Evaluate(Record(), &ctx);
}

QString Text(const QString& formula) { return Evaluate(formula).toText(); }

} // namespace

TEST(Expressions, EachKindGivesItsValue)
{
    struct Case { const char* formula; const char* shown; };
    const Case cases[] = {
        // If / Then / Else, comparisons, And / Or
        {"If {PLStd.Amt} < 0 Then 'Gross Loss' Else 'Gross Profit'", "Gross Loss"},
        {"If {PLStd.Side} = 'R' Then 1", ""},                                  // no Else: empty
        {"If {ActMst.Bal} = 0 Then '' Else ToText({ActMst.Bal})", ""},         // a blank zero amount
        {"If {AgA1.Amt} >= 1500 And {PLStd.Side} <> 'R' Then 'yes' Else 'no'", "yes"},
        // arithmetic, precedence, Abs, Round by the rounding rule
        {"Abs({PLStd.Amt}) + 2 * 3", "256.50"},
        {"(1 + 2) * 3 - 10 / 4", "6.50"},
        {"-{PLStd.Amt} / 2", "125.25"},
        {"Round(2.675, 2)", "2.68"},
        {"Round({AgA1.Amt}, 2)", "1500.26"},
        // dates: the days between two dates at the ageing limits (as-on 31-03-2025)
        {"CDate({@AsOn}) - {AgA1.DocDate}", "60"},
        {"CDate({@AsOn}) - Date(2025,3,1)", "30"},
        {"If CDate({@AsOn}) - Date(2025,3,1) <= Val({@Days1}) Then 'first' Else 'later'", "first"},
        {"If CDate({@AsOn}) - Date(2025,2,28) <= Val({@Days1}) Then 'first' Else 'later'", "later"},
        {"Date(2024,4,1) + 30", "01-May-2024"},
        {"Month({AgA1.DocDate}) & '/' & Year({AgA1.DocDate})", "1/2025"},
        {"Day(Date(2024,2,29))", "29"},
        {"Month({AgA1.Note})", "0"},                                           // an empty date has no month
        // text joining, ToText, Val of a named formula
        {"{ActMst.ActName} & ' & Co'", "Ram & Co"},
        {"'Dr' + 'Cr'", "DrCr"},
        {"ToText({AgA1.Amt})", "1500.26"},
        {"ToText({AgA1.Amt}, 0)", "1500"},
        {"ToText(1234567.5, '#,##0.00')", "1,234,567.50"},
        {"ToText(Date(2024,4,5), 'dd/MM/yyyy')", "05/04/2024"},
        {"Val({@Days1}) * 2", "60"},
        {"Val({@CurDiff}) + 0.5", "1235"},
        {"{@FrmCall} = '2'", "True"},
        {"{AgA1.Note} & 'x'", "x"},                                             // Null joins as empty
        // totals usable inside expressions: a net total on one side
        {"If Sum({PLStd.Amt}) >= 0 Then ToText(Sum({PLStd.Amt})) Else ''", "1200.00"},
        {"If Sum({AgA1.Amt}) < 0 Then ToText(Abs(Sum({AgA1.Amt}))) Else ''", "75.25"},
        {"Count() * 10", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            EXPECT_EQ(Text(QString::fromLatin1(c.formula)), QString::fromLatin1(c.shown));
        } catch (const ReportError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

TEST(Expressions, TypeErrorsUnknownNamesAndImpossibleDatesStop)
{
    struct Case { const char* formula; const char* message; };
    const Case cases[] = {
        {"{ActMst.ActName} * 2", "needs a number"},
        {"'abc' - 1", "cannot be"},
        {"1 / {ActMst.Bal}", "division by zero"},
        {"Month(5)", "needs a date"},
        {"CDate('31/02/2025')", "is not a date"},
        {"Date(2024,13,1) > {AgA1.DocDate}", "Date(2024,13,1) is not a date"},
        {"DateTime(2024,2,30)", "is not a date"},
        {"{ActMst.Nothing} + 1", "unknown field"},
        {"{@NoSuch} & 'x'", "unknown formula"},
        {"Frobnicate(1)", "unknown word"},
        {"If 1 Then 2 Else", "unexpected end"},
        {"Sum(Sum({AgA1.Amt}))", "total inside a total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            Evaluate(QString::fromLatin1(c.formula));
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), report::kErrFormula);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
        }
    }
    // A selection formula has no totals.
    Formula f = Formula::Parse("Sum({AgA1.Amt}) > 0");
    EXPECT_THROW(f.Bind([](const QString&, const QString&) { return 1; }, [](const QString&, QString*) { return false; }), ReportError);
}

TEST(Expressions, ReportsRoundAmountsAsTheScreensDo)
{
    // 5000000.015 is 5000000.01499999... in binary; the screens show .02.
    for (double v : {5000000.015, 2.675, -2.675, 1.005, 0.125, -0.004, 1234567.895}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(report::FormatNumber(v, "#########0.00"), FormatAmt(v));
        EXPECT_EQ(report::FormatValue(db::Value(v), "0.00"), FormatAmt(v));
        EXPECT_EQ(Text(QString("ToText(%1)").arg(v, 0, 'f', 6)), FormatAmt(v));
    }
    EXPECT_EQ(report::FormatNumber(5000000.015, "#,##0.00"), "5,000,000.02");
}
