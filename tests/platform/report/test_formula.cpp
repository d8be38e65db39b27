// Selection formulas: parsing and evaluation over records.
#include "platform/report/Formula.h"
#include "platform/report/ReportControl.h"

#include <gtest/gtest.h>

using report::Formula;
using report::ReportError;

namespace {

// Columns of the test record.
const QStringList kCols = {"File1.DocDate", "File1.DocId", "File1.ActId", "File1.NewId", "File1.SttsId",
                           "File1.File1Ext", "SP.SPId", "SPDet.SPId", "ActMst.ActName", "File1.DocAmt", "SP.STaxType"};

// Values in the same order as kCols, so a position found in kCols is also the position of that
// field's value here; the last one is an empty Value, for the empty-field case.
std::vector<db::Value> Record()
{
    return {db::Value("2024-04-10"), db::Value("67"), db::Value(31), db::Value(1), db::Value("1"),
            db::Value("  2xyz"), db::Value(5), db::Value(5), db::Value("Ram's Traders"), db::Value(1250.5), db::Value()};
}

// Parses, binds and matches one formula against the fixed record; any ReportError thrown on the
// way reaches the caller, which the error test relies on.
bool Eval(const QString& text)
{
    Formula f = Formula::Parse(text);
    // A field resolver joins table and field with a dot and looks the name up in kCols; a name not
    // there gives -1, which the error cases expect to come out as "unknown field".
    f.Bind([](const QString& t, const QString& fld) { return static_cast<int>(kCols.indexOf(t + "." + fld, 0)); },
           [](const QString& name, QString* v) {
               // Only CompName is known, in any letter case; returning false for every other name
               // is what makes "{@Missing}" fail as an unknown formula.
               if (name.compare("CompName", Qt::CaseInsensitive) != 0) return false;
               *v = "Ram's Traders";
               return true;
           });
    return f.Matches(Record());
}

} // namespace

TEST(Formula, EvaluatesTheFormsTheWindowsWrite)
{
    struct Case { const char* formula; bool expected; };
    // Each formula with the truth it must give for Record(); the empty formula selects the record.
    // Precedence example: "'15' OR '67' and NewId=2" reads as '15' OR ('67' and NewId=2), and
    // NewId is 1, so false; with the two DocId tests swapped, '67' holds alone, so true.
    const Case cases[] = {
        {"", true},
        {"{File1.DocDate} >= date( 2024,04, 10) and {File1.DocDate} <= date( 2025,03, 31)", true},
        {"{File1.DocDate} >= Date(2024,4,11)", false},
        {"{File1.DocDate} >= date( 2024,04, 01)and {File1.DocDate} <= date( 2024,04, 30)", true},
        {"({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=1 and {File1.SttsId}='1'", true},
        {"{File1.DocId}='15' OR {File1.DocId}='67' and {File1.NewId}=2", false},   // And binds first
        {"({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=2", false},
        {"{File1.DocId}='67' OR {File1.DocId}='15' and {File1.NewId}=2", true},
        {"{File1.ActId} = 31and{File1.NewId}=1", true},                            // missing blanks
        {"{File1.DocId}='67'and{File1.NewId}=1", true},
        {"{File1.ActId} = 5and {File1.NewId}=1", false},
        {"Left( Trim({File1.File1Ext}),1 ) = '2'", true},
        {"{SP.SPId} = {SPDet.SPId}", true},
        {"{File1.DocId} In ['15', '67']", true},
        {"{File1.ActId} In [1, 2]", false},
        {"not ({File1.ActId} <> 31)", true},
        {"NOT {File1.ActId} > 30", false},
        {"{ActMst.ActName} = 'Ram''s Traders'", true},
        {"{ActMst.ActName} = \"Ram's Traders\"", true},
        {"{ActMst.ActName} = {@CompName}", true},
        {"{File1.DocAmt} > 1250 And {File1.DocAmt} < 1250.51", true},
        {"Trim({SP.STaxType}) = ''", true},                                       // an empty field is the empty text
        {"{File1.DocDate} >= DateTime(2024,4,10) and {File1.DocDate} <= DateTime(2024,4,10)", true},
    };
    for (const Case& c : cases) {
        // Streaming the formula names which case failed, since the loop keeps going after a
        // mismatch.
        EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
    }
}

TEST(Formula, QuoteKeepsAnApostropheAsItself)
{
    // Quote wraps the text in single quotes and doubles the apostrophe inside.
    EXPECT_EQ(report::Quote("Ram's Traders"), "'Ram''s Traders'");
    EXPECT_TRUE(Eval("{ActMst.ActName} = " + report::Quote("Ram's Traders")));
    // The named formula splits into its name and the unquoted value, with the doubled apostrophe
    // read back as one.
    const auto nv = report::ParseNamedFormula("CompName= " + report::Quote("Ram's Traders"));
    EXPECT_EQ(nv.first, "CompName");
    EXPECT_EQ(nv.second, "Ram's Traders");
    // Texts written the old way, unquoted inside, still give the value.
    EXPECT_EQ(report::ParseNamedFormula("CompName= 'Ram's Traders'").second, "Ram's Traders");
    // An unquoted number comes back as its text unchanged.
    EXPECT_EQ(report::ParseNamedFormula("CurDiff = 1234.5").second, "1234.5");
    // A text with no name before the equals sign is refused.
    EXPECT_THROW(report::ParseNamedFormula("= 'x'"), ReportError);
}

TEST(Formula, UnknownFieldsAndSyntaxErrorsAreReported)
{
    // Only a piece of each message is given, since the check below is a containment test, not
    // equality.
    const struct { const char* formula; const char* says; } cases[] = {
        {"{File1.Nothing} = 1", "unknown field {File1.Nothing}"},
        {"{Nope.DocId} = 1", "unknown field {Nope.DocId}"},
        {"{File1.DocId} = ", "unexpected end"},
        {"({File1.DocId} = '67'", "expected )"},
        {"{File1.DocId} = 'open", "text not closed"},
        {"{File1.DocId = 1", "field not closed"},
        {"{File1.DocId} == 1", "unexpected"},
        {"Foo({File1.DocId})", "unknown word"},
        {"Date(2024,4) = {File1.DocDate}", "wrong number of arguments"},
        {"{@Missing} = 'x'", "unknown formula"},
        {"{File1.DocId} = 1 ; drop", "unexpected character"},
    };
    for (const auto& c : cases) {
        try {
            Eval(c.formula);
            // Reached only when Eval returned; ADD_FAILURE records the miss without leaving the
            // loop, so later cases still run.
            ADD_FAILURE() << "accepted: " << c.formula;
        } catch (const ReportError& e) {
            // Syntax errors and unknown names alike carry the one formula error code.
            EXPECT_EQ(e.code(), report::kErrFormula);
            EXPECT_TRUE(e.message().contains(c.says)) << c.formula << " -> " << e.message().toStdString();
        }
    }
}
