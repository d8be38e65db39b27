// Value routines of the common library that read no table.
#include "common/FurModTemp.h"
#include "common/LibFun01Extra.h"
#include "common/LibFun03Extra.h"
#include "common/QAUtil01Extra.h"
#include "support/Fixture.h"

// The table fixes PadText's alignment codes. "L" and "R" in either case put the blanks after or
// before the text. "C" yields an empty string. A width below the text length cuts to the first
// width characters whatever the code, so "ABC" at 2 gives "AB" even for "X". An empty code at
// equal width leaves the text as it is.
TEST(LibraryValues, PadTextCutsOrPadsByAlignment)
{
    struct Case { const char* text; int width; const char* align; const char* out; } cases[] = {
        {"ABC", 5, "l", "ABC  "}, {"ABC", 5, "L", "ABC  "}, {"ABC", 5, "R", "  ABC"}, {"ABC", 5, "r", "  ABC"},
        {"ABC", 5, "C", ""},      {"ABC", 2, "X", "AB"},    {"ABC", 2, "R", "AB"},    {"ABC", 3, "", "ABC"},
        {"", 2, "L", "  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadText(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.align)), QString::fromLatin1(c.out))
            << c.text << " " << c.width << " " << c.align;
}

// NumericKeyFilter returns the key to accept it or 0 to drop it. Key 46 ('.') passes only while
// the text holds no point yet, and blanks around "12.5" do not hide its point. Digits and keys 8,
// 13 and 26 pass; letters, '-' and 27 give 0.
TEST(LibraryValues, NumericKeyFilterTakesOnePointDigitsAndControlKeys)
{
    struct Case { const char* text; int key; int out; } cases[] = {
        {"12.5", 46, 0}, {"125", 46, 46}, {" 12.5 ", 46, 0}, {"", 46, 46}, {"125", 'a', 0}, {"125", 8, 8},
        {"125", 13, 13}, {"125", '0', '0'}, {"125", '9', '9'}, {"125", '-', 0}, {"125", 27, 0}, {"125", 26, 26},
    };
    for (const Case& c : cases) EXPECT_EQ(NumericKeyFilter(QString::fromLatin1(c.text), c.key), c.out) << c.text << " " << c.key;
}

// Metal codes 1 to 14 have names, and 0 and 15 fall outside them to "Not".
TEST(LibraryValues, MetalNamesAndDaysOfNamedMonths)
{
    EXPECT_EQ(GetMetalName(1), "Pure Gold");
    EXPECT_EQ(GetMetalName(12), "Sil Kolahpuri");
    EXPECT_EQ(GetMetalName(14), "Fancy Payal");
    EXPECT_EQ(GetMetalName(0), "Not");
    EXPECT_EQ(GetMetalName(15), "Not");

    // DaysInMonthName knows only full, capitalised English month names, so "february", "Jan" and
    // the empty name all give 0. February is 28 in 2001 and 29 in 2004.
    struct Case { const char* month; int year; int days; } cases[] = {
        {"January", 2001, 31}, {"December", 2001, 31}, {"April", 2001, 30}, {"November", 2001, 30},
        {"February", 1900, 29}, {"February", 2001, 28}, {"February", 2004, 29}, {"february", 2004, 0},
        {"Jan", 2004, 0}, {"", 2004, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DaysInMonthName(QString::fromLatin1(c.month), c.year), c.days) << c.month << c.year;
}

TEST(LibraryValues, RemoveQuotesAndReplaceChar)
{
    // Every apostrophe goes and the outer blanks are trimmed. In "' A '" the trim still reaches
    // the blanks that the removed quotes had enclosed, leaving "A".
    EXPECT_EQ(RemoveQuotes(QStringLiteral(" D'Souza's ")), "DSouzas");
    EXPECT_EQ(RemoveQuotes(QStringLiteral("   ")), "");
    EXPECT_EQ(RemoveQuotes(QStringLiteral("' A '")), "A");

    struct Case { const char* text; const char* find; const char* repl; const char* out; } cases[] = {
        {"abc", "x", "y", "abc"},          // no occurrence: unchanged
        {"a-b-c", "-", "/", "a/b/c"},      // every occurrence
        {"a-b", "-", "", "ab"},            // empty replacement removes
        {"a-b-c", "-", "--", "a--b--c"},   // a replacement holding the character ends
        {"aXXb", "XX", "Y", "aYb"},        // a longer find text as a whole
        {"abc", "", "Z", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceChar(QString::fromLatin1(c.text), QString::fromLatin1(c.find), QString::fromLatin1(c.repl)),
                  QString::fromLatin1(c.out))
            << c.text;
}

TEST(LibraryValues, PurchaseCodeOfInitialsAndCodedAmount)
{
    // Digit d of the amount is coded as the character at index d of this text.
    const QString code = QStringLiteral("ABCDEFGHIJ");   // 0 -> A ... 9 -> J
    // GetPurCode writes the initials of the blank-separated words, filled with "0" or cut to the
    // length, then the amount's coded digits. "Gopal" at length 3 gives "G" plus "00", and 75
    // gives "HF".
    struct Case { const char* name; double amount; int length; const char* out; } cases[] = {
        {"Ram Lal Shah", 1250.4, 4, "RLS0BCFA"},   // three initials, one "0", then 1 2 5 0
        {"Gopal", 75, 3, "G00HF"},                  // one word: two "0"
        {"Ram Lal Shah", 9, 2, "RLJ"},              // initials cut to the length
        {"Ram  Lal", 1, 2, "RLB"},                  // an empty piece adds nothing
        {"X", 2.5, 1, "XC"},                        // a half goes to the even neighbour: 2
        {"X", 3.5, 1, "XE"},                        // ... and 4
        {"X", 0.4, 1, "XA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPurCode(QString::fromLatin1(c.name), c.amount, c.length, code), QString::fromLatin1(c.out)) << c.name << c.amount;
}

TEST(LibraryValues, RoundToStepByStyle)
{
    // RoundToStep style 1 rounds up to a multiple of the step: 0.31 at step 0.1 becomes 0.4, while
    // 0.3 stays. Style 2 rounds to the nearest, halves going up: 0.13 at step 0.25 becomes 0.25
    // and 0.12 becomes 0. Style 3 gives 0 in both cases shown.
    struct Case { double step, amount; int style; double out; int styleAfter; } cases[] = {
        {1, 0.01, 1, 1, 1},    {1, 0, 1, 0, 1},       {1, 0.49, 2, 0, 2},   {1, 0.5, 2, 1, 2},
        {0.05, 0.01, 1, 0.05, 1}, {0.25, 0.12, 2, 0, 2}, {0.25, 0.13, 2, 0.25, 2}, {0.1, 0.3, 1, 0.3, 1},
        {0.1, 0.31, 1, 0.4, 1}, {0.1, 0.34, 2, 0.3, 2}, {0.1, 0.35, 2, 0.4, 2},  {1, 0.3, 3, 0, 3},
        {1, 2.3, 3, 0, 3},     {0.05, 0.01, 0, 0.05, 1},   // style 0 rounds up and becomes 1
    };
    for (const Case& c : cases) {
        int style = c.style;
        EXPECT_NEAR(RoundToStep(c.step, c.amount, style), c.out, 1e-9) << c.step << " " << c.amount << " " << c.style;
        EXPECT_EQ(style, c.styleAfter);
    }
}

TEST(LibraryValues, RoundNetAmtWithAnOptionGivenRoundsUp)
{
    // The script records message boxes instead of showing them, so the test can count them.
    msgbox::Script boxes;
    db::Connection none(QStringLiteral(":memory:"));   // not read when the option is given
    // Options 1 to 5 round up to 0.05, 0.1, 0.2, 0.25 and 0.5, and option 6 to a whole unit.
    // Upward means toward the larger value, so -2.5 becomes -2, while 0 and amounts already on the
    // step are left as they are.
    struct Case { long option; double amount, out; } cases[] = {
        {0, 10.37, 10.37}, {1, 10.01, 10.05}, {2, 10.01, 10.1}, {3, 10.01, 10.2}, {4, 10.01, 10.25},
        {5, 10.01, 10.5},  {6, 100.01, 101}, {6, 100, 100},     {1, 10.05, 10.05}, {6, -2.5, -2},
    };
    for (const Case& c : cases) EXPECT_NEAR(RoundNetAmt(none, 1, c.amount, c.option), c.out, 1e-9) << c.option << " " << c.amount;
    EXPECT_TRUE(boxes.Shown().empty());

    // An option outside 0 to 6 returns the amount untouched and raises exactly one message, with
    // icon 0.
    EXPECT_DOUBLE_EQ(RoundNetAmt(none, 1, 10.37, 7), 10.37);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Rounding value is not given properly");
    EXPECT_EQ(boxes.Last()->icon(), 0);
}
