/*
 * Tests the date helpers. These are days in a month, the financial-year checks on the context's
 * year, moving a date into a year with a message, and reading a date from text. The YearTest cases
 * set the context year to 1 April 2005 to 31 March 2006 before each test. The boxes recorder shows
 * which helpers report a failure with a message box and which only return a result.
 */
#include "common/Dates.h"
#include "common/QAUtil01.h"
#include "support/Fixture.h"

namespace {
struct YearTest : FolderTest {
    const QDate first{2005, 4, 1}, last{2006, 3, 31};
    // The base fixture is set up first, then the open year is replaced.
    void SetUp() override
    {
        FolderTest::SetUp();
        Ctx().OldFrDt = first;
        Ctx().OldToDt = last;
    }
};
} // namespace

TEST(Dates, DaysInMonth)
{
    struct Case { int month, year, days; } cases[] = {
        {2, 2000, 29}, {2, 1900, 28}, {2, 2004, 29}, {2, 2005, 28}, {13, 2004, 0}, {0, 2004, 0},
        {1, 2005, 31}, {4, 2005, 30}, {12, 2005, 31}, {11, 2005, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST_F(YearTest, CapToYrEndAndTheYearTests)
{
    EXPECT_EQ(CapToYrEnd(QDate(2005, 5, 10)), QDate(2005, 5, 10));
    EXPECT_EQ(CapToYrEnd(QDate(2006, 4, 1)), last);
    // A date before the year is also moved to the year's last day, not its first.
    EXPECT_EQ(CapToYrEnd(QDate(2005, 3, 31)), last);   // before the year too

    EXPECT_TRUE(IsInFinYr(first));
    EXPECT_TRUE(IsInFinYr(last));
    EXPECT_TRUE(boxes.Shown().empty());
    // IsInFinYr reports a failure with an information box.
    EXPECT_FALSE(IsInFinYr(first.addDays(-1)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Date is out of financial year");
    EXPECT_EQ(boxes.Last()->title, "Validation Message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);

    // IsDateInFinYr returns false without a box: the count stays at 1.
    EXPECT_FALSE(IsDateInFinYr(last.addDays(1)));
    EXPECT_TRUE(IsDateInFinYr(QDate(2005, 12, 25)));
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(YearTest, FitToFinYrMovesAnOutsideDateWithItsMessage)
{
    EXPECT_EQ(FitToFinYr(first, last, QDate(2005, 3, 15)), first);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The message names the assigned date as dd-MM-yyyy, and its spelling must match exactly.
    EXPECT_EQ(boxes.Last()->text, "Date is ealier than the selected financial year. 01-04-2005 will be assigned.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);

    EXPECT_EQ(FitToFinYr(first, last, QDate(2006, 4, 1)), last);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Last()->text, "Date is after the selected financial year. 31-03-2006 will be assigned.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");

    // The first day, the last day and a day inside the year come back unchanged, and no box is
    // added.
    for (const QDate& d : {first, last, QDate(2005, 9, 30)}) EXPECT_EQ(FitToFinYr(first, last, d), d);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(FolderTest, TextToDateTakesTheDayFromTheFirstTwoCharacters)
{
    // The month can be a name or a number. Empty text gives the null date with no box.
    EXPECT_EQ(TextToDate("05-Mar-2004"), QDate(2004, 3, 5));
    EXPECT_EQ(TextToDate("31-Dec-2003"), QDate(2003, 12, 31));
    EXPECT_EQ(TextToDate("29-Feb-2004"), QDate(2004, 2, 29));
    EXPECT_EQ(TextToDate("07-04-2005"), QDate(2005, 4, 7));
    EXPECT_TRUE(TextToDate("").isNull());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FolderTest, TextToDateOfBadTextShowsTheUtilityBoxAndGivesTheNullDate)
{
    for (const char* bad : {"no date", "31-Feb-2004", "12"}) {
        boxes.Clear();
        EXPECT_TRUE(TextToDate(bad).isNull()) << bad;
        // Each bad text shows three boxes, not one.
        ASSERT_EQ(boxes.Shown().size(), 3u) << bad;
        for (const ShownBox& b : boxes.Shown()) {
            EXPECT_TRUE(b.text.startsWith("(Util-01/02) Type mismatch 13 ")) << b.text.toStdString();
            EXPECT_EQ(b.title, "Informative message");
            EXPECT_EQ(b.icon(), vb::Information);
        }
    }
}
