/*
 * Tests the amount helpers. Round2 and RoundTo round; FormatAmt and FormatBal turn a rounded
 * amount into text, FormatBal adding its Dr or Cr side; Val reads a number back from the start of
 * a text; DigitWords spells an amount digit by digit.
 */
#include "common/Amounts.h"
#include "common/TextLayout.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Amounts, Round2IsHalfAwayFromZeroOnTheDecimalValue)
{
    // Values such as 2.675 and 1.005 are stored as doubles just below the half, yet they must
    // round up. This is rounding on the decimal value, not on the binary one.
    struct Case { double in, out; } cases[] = {
        {2.675, 2.68}, {-2.675, -2.68}, {1.005, 1.01}, {-1.005, -1.01}, {0.125, 0.13}, {1.234, 1.23},
        {1.235, 1.24}, {-1.234, -1.23}, {1e9 + 0.005, 1000000000.01}, {123456789.125, 123456789.13},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Round2(c.in), c.out) << c.in;
    // -0.004 rounds to zero, and that zero must not carry a minus sign.
    EXPECT_FALSE(std::signbit(Round2(-0.004)));   // no negative zero
    EXPECT_DOUBLE_EQ(RoundTo(2.0005, 3), 2.001);
}

TEST(Amounts, FormatAmtKeepsEveryIntegerDigitAndTheDecimalsAsked)
{
    struct Case { double value; int decimals; const char* text; } cases[] = {
        {1234.5, 0, "1234.50"}, {1234.5, 3, "1234.500"}, {1234.5, -1, "1234.50"}, {1234.56, 1, "1234.6"},
        {-5, 0, "-5.00"}, {0, 0, "0.00"}, {12345678901.0, 0, "12345678901.00"}, {1e9, 0, "1000000000.00"},
        {2.675, 0, "2.68"}, {-2.675, 0, "-2.68"}, {-0.004, 0, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatAmt(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    EXPECT_STREQ(kAmtFormat, "#########0.00");
}

TEST(Amounts, FormatBalShowsTheSideOfTheRoundedAmount)
{
    struct Case { double value; const char* text; } cases[] = {
        {-1500, "1500.00 Cr"}, {0, "0.00 Dr"}, {1500.255, "1500.26 Dr"}, {-0.004, "0.00 Dr"},
        {-0.005, "0.01 Cr"}, {0.004, "0.00 Dr"}, {1e9, "1000000000.00 Dr"}, {-1e9, "1000000000.00 Cr"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatBal(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(Amounts, ShownAmountsReadBackByTheValRule)
{
    EXPECT_DOUBLE_EQ(Val(FormatAmt(1234.5)), 1234.5);
    EXPECT_DOUBLE_EQ(Val(FormatBal(-1500)), 1500);   // the side is text after the number
    EXPECT_DOUBLE_EQ(Val(QString()), 0);

    // Val reads as far as it can still form a number and stops there. So "12/5" gives 12, "1.2.3"
    // gives 1.2, "1e" gives 1, and text with no number gives 0.
    struct Case { const char* text; double value; } cases[] = {
        {"12/5", 12}, {" -3.5abc", -3.5}, {"abc", 0}, {".5", 0.5}, {"1e3", 1000}, {"1e", 1}, {"-", 0},
        {"+7", 7}, {"1.2.3", 1.2}, {"0012", 12}, {"1500.00 Cr", 1500}, {"5.", 5}, {"-0.49", -0.49},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
        // A database value read as a number must give the same result as Val for the same text.
        EXPECT_DOUBLE_EQ(db::Value(c.text).toDouble(), c.value) << c.text;   // fields read as numbers alike
    }
}

TEST(Amounts, DigitWordsSpellsThePlainTextOfTheAmount)
{
    // Each digit is spelled in order, with the decimal point as "Point", between "** " and " **".
    // The minus sign of -12 is dropped.
    EXPECT_EQ(DigitWords(1250.5), "** One Two Five Zero Point Five **");
    EXPECT_EQ(DigitWords(0.75), "** Zero Point Seven Five **");
    EXPECT_EQ(DigitWords(100), "** One Zero Zero **");
    EXPECT_EQ(DigitWords(-12), "** One Two **");
}
