/*
 * Checks turning amounts into words and laying text into fixed columns. AmtToWords gives Indian
 * words in mode 0 (Rupees, Lakh, Crore, "And Paise") and international words in mode 1 (Million, a
 * bare "and" fraction). IndianWords, IntlWords and DigitWord are checked on their raw output,
 * which keeps the blanks and trailing hyphens that AmtToWords results no longer show. The layout
 * tests cut, pad and centre text, several of them writing back into the caller's string, and
 * FolderTest supplies the recorded message boxes for bad alignments.
 */
#include "common/TextLayout.h"
#include "support/Fixture.h"

// In the expected texts a dot stands for one blank.
static QString dots(const char* s) { return QString::fromLatin1(s).replace(QLatin1Char('.'), QLatin1Char(' ')); }

// The amount is taken to two places before wording. 2.996 becomes 3.00, so the whole rupee grows
// and no paise appear, and 0.004 becomes 0, giving the zero text. A sign adds "Negative" in front.
// Any mode other than 0 or 1 gives the conversion error, and zero gives the same text in every
// mode.
TEST(Words, AmountInIndianAndInternationalWords)
{
    // One blank between words, a tens word joined to its unit, no hyphen left hanging.
    struct Case { double amount; int mode; const char* words; } cases[] = {
        {0, 0, "Zero Ruppes"}, {0, 1, "Zero Ruppes"}, {0, 5, "Zero Ruppes"},
        {1, 0, "Rupees One"}, {1, 1, "One"},
        {15, 0, "Rupees Fifteen"}, {15, 1, "Fifteen"},
        {100, 0, "Rupees One Hundred"}, {100, 1, "One Hundred"},
        {100000, 0, "Rupees One Lakh"}, {100000, 1, "One Hundred Thousand"},
        {10000000, 0, "Rupees One Crore"}, {10000000, 1, "Ten Million"},
        {123456789.5, 0, "Rupees Twelve Crore Thirty-Four Lakh Fifty-Six Thousand Seven Hundred Eighty-Nine"
                         " And Paise Fifty"},
        {123456789.5, 1, "One Hundred Twenty-Three Million Four Hundred Fifty-Six Thousand Seven Hundred"
                         " Eighty-Nine and Fifty"},
        // a fraction that rounds to a whole rupee adds the rupee, not "Paise"
        {2.996, 0, "Rupees Three"}, {2.996, 1, "Three"}, {0.996, 0, "Rupees One"},
        {0.004, 0, "Zero Ruppes"},
        {12345.67, 0, "Rupees Twelve Thousand Three Hundred Fourty-Five And Paise Sixty-Seven"},
        {7426, 0, "Rupees Seven Thousand Four Hundred Twenty-Six"},
        {0.5, 0, "Paise Fifty"}, {0.05, 0, "Paise Five"}, {0.5, 1, "Fifty"}, {40, 0, "Rupees Fourty"},
        {2, 0, "Rupees Two"}, {-2, 0, "Negative Rupees Two"}, {-2, 1, "Negative Two"},
        {150000, 0, "Rupees One Lakh Fifty Thousand"},
        {2000000, 0, "Rupees Twenty Lakh"}, {1000000, 0, "Rupees Ten Lakh"},
        {1234567.05, 1, "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven and Five"},
        {12, 2, "Conversion Value is incorrect"}, {-12, 2, "Conversion Value is incorrect"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmtToWords(c.amount, c.mode), QString::fromLatin1(c.words)) << c.amount << " mode " << c.mode;
}

TEST(Words, IndianAndInternationalScalesOfADigitText)
{
    // Indian grouping takes the last three digits as hundreds and tens, then pairs for Thousand,
    // Lakh, Crore and higher. "12345" is read as 12 Thousand, 3 Hundred and 45, where 45 is
    // written as the tens word "Fourty-" followed by " Five".
    EXPECT_EQ(IndianWords("12345"), dots(".Twelve.Thousand..Three.Hundred..Fourty-.Five"));
    EXPECT_EQ(IndianWords("40"), dots(".Fourty-"));
    EXPECT_EQ(IndianWords("100000"), dots(".One.Lakh."));
    EXPECT_EQ(IndianWords("2000000"), dots(".Twenty-.Lakh."));
    // A zero hundreds digit adds nothing, so 1010 reads "One Thousand" followed directly by the
    // tens pair "Ten".
    EXPECT_EQ(IndianWords("1010"), dots(".One.Thousand..Ten"));
    EXPECT_EQ(IndianWords("05"), dots(".Five"));
    EXPECT_EQ(IndianWords("0"), "");
    EXPECT_EQ(IndianWords(""), "");
    EXPECT_EQ(IndianWords("1200000000000"), dots(".Twelve.Kharab."));
    EXPECT_EQ(IntlWords("1234567"), dots(".One.Million..Two.Hundred..Thirty-.Four.Thousand..Five.Hundred..Sixty-.Seven"));
    // International grouping takes the digits in threes.
    EXPECT_EQ(IntlWords("5000000"), dots(".Five.Million."));   // empty groups add nothing
}

TEST(Words, DigitWordByPlace)
{
    // In the tens places used here (2, 5, 11 and 13), 2 to 9 give a hyphenated tens word and 10 to
    // 19 give the teen word, while 1 and 20 give nothing. In places 1 and 3, only single digits 1
    // to 9 are worded, and 0, 15 and -3 give nothing.
    struct Case { int value, place; const char* word; } cases[] = {
        {1, 1, "One"}, {1, 2, ""}, {2, 2, "Twenty-"}, {4, 5, "Fourty-"}, {9, 13, "Ninety-"}, {7, 3, "Seven"},
        {15, 2, "Fifteen"}, {19, 11, "Nineteen"}, {15, 1, ""}, {0, 1, ""}, {20, 2, ""}, {-3, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DigitWord(c.value, c.place), QLatin1String(c.word)) << c.value << "@" << c.place;
}

TEST(Layout, ReplicateAndSpaces)
{
    // A zero or negative count gives an empty string rather than an error.
    EXPECT_EQ(Replicate("-", 0), "");
    EXPECT_EQ(Replicate("-", -4), "");
    EXPECT_EQ(Replicate("ab", 3), "ababab");
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Replicate("-", 80).size(), 80);
}

TEST_F(FolderTest, FitAlignCutsTheCallersTextAndPads)
{
    // FitAlign first cuts the caller's text to the width, then pads with codes 0 (left), 1 (right)
    // and 2 (centre). Centring puts the same half of the spare columns on each side and drops an
    // odd column, so "AB" comes out 6 wide at both width 6 and width 7. Width 0 empties both the
    // result and the caller's text.
    struct Case { int width; const char* text; int align; const char* out; const char* after; } cases[] = {
        {5, "ABCDEFG", 0, "ABCDE", "ABCDE"}, {6, "AB", 2, "..AB..", "AB"}, {7, "AB", 2, "..AB..", "AB"},
        {5, "AB", 0, "AB...", "AB"}, {5, "AB", 1, "...AB", "AB"}, {0, "AB", 0, "", ""}, {3, "ABC", 1, "ABC", "ABC"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(FitAlign(c.width, text, c.align), dots(c.out)) << c.width << c.text;
        EXPECT_EQ(text, QLatin1String(c.after));
    }
    EXPECT_TRUE(boxes.Shown().empty());

    QString text = "AB";
    // Code 3 is refused: the result is empty and a critical "Error" box appears.
    EXPECT_EQ(FitAlign(6, text, 3), "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Alignment value is wrong 0=Left , 1=Right , 2=Center");
    EXPECT_EQ(boxes.Last()->title, "Error");
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
}

TEST_F(FolderTest, FitAlignWideMakesTheTextEvenAndNeverCutsIt)
{
    // FitAlignWide adds one blank to the caller's text on the side it aligns to, then pads
    // further. Centring "ABCD" at width 5 puts three blanks on each side. A text wider than the
    // width comes back whole.
    QString t = "ABC";
    EXPECT_EQ(FitAlignWide(4, t, 0), dots("ABC....."));   // "ABC " then 2 x (4 - 2) blanks
    EXPECT_EQ(t, "ABC ");
    t = "ABC";
    EXPECT_EQ(FitAlignWide(4, t, 1), dots(".....ABC"));
    EXPECT_EQ(t, " ABC");
    t = "ABCD";
    EXPECT_EQ(FitAlignWide(5, t, 2), dots("...ABCD..."));
    t = "ABCDEFGH";
    EXPECT_EQ(FitAlignWide(2, t, 0), "ABCDEFGH");
    t = "AB";
    EXPECT_EQ(FitAlignWide(4, t, 7), "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Error");
}

TEST(Layout, PadRightAndPadLeft)
{
    // Both pads cut a long text from its start, so "abcdef" keeps "abc" whichever side would be
    // padded. Width 0 gives an empty string.
    EXPECT_EQ(PadRight(15, "abc", " "), QString("abc") + QString(12, QLatin1Char(' ')));
    EXPECT_EQ(PadLeft(6, "42", "0"), "000042");
    EXPECT_EQ(PadRight(3, "abcdef", " "), "abc");
    EXPECT_EQ(PadLeft(3, "abcdef", " "), "abc");
    EXPECT_EQ(PadRight(0, "abc", " "), "");
    EXPECT_EQ(PadRight(4, "ab", "xy"), "abxyxy");   // the fill is repeated once per missing column
}

TEST(Layout, NarrationOnOneLine)
{
    // NarrationOneLine rewrites the caller's string as well as returning it. Each "\r\n" and a
    // lone final "\r" become one blank, so "a\r\nb\r\nc\r" gives "a b c ".
    QString n = "Paid\r\nin cash";
    EXPECT_EQ(NarrationOneLine(n), "Paid in cash");
    EXPECT_EQ(n, "Paid in cash");
    n = "Paid\r\n";
    EXPECT_EQ(NarrationOneLine(n), "Paid ");
    n = "a\r\nb\r\nc\r";
    EXPECT_EQ(NarrationOneLine(n), "a b c ");
    n = "no breaks";
    EXPECT_EQ(NarrationOneLine(n), "no breaks");
}

// A company's heading lines leave out what the company left empty: no
// "-, , . Phone: ," for a company without an address.
TEST(TextLayout, CompanyCityLineLeavesOutEmptyParts)
{
    struct Case {
        const char* city; const char* pin; const char* state; const char* country; const char* p1; const char* p2;
        const char* line;
    };
    // The line joins city and pin with "-", then adds ", state", ", country" and ". Phone: " with
    // the phones joined by ", ", skipping empty parts with their separators. Parts holding only
    // blanks count as empty, so the last case yields "".
    const Case cases[] = {
        {"Pune", "411001", "Maharashtra", "India", "020-5551234", "98220", "Pune-411001, Maharashtra, India. Phone: 020-5551234, 98220"},
        {"Pune", "", "Maharashtra", "", "020-5551234", "", "Pune, Maharashtra. Phone: 020-5551234"},
        {"", "411001", "", "", "", "98220", "411001. Phone: 98220"},
        {"", "", "", "", "", "98220", "Phone: 98220"},
        {" ", "", "", "", " ", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompanyCityLine(QString::fromLatin1(c.city), QString::fromLatin1(c.pin), QString::fromLatin1(c.state),
                                  QString::fromLatin1(c.country), QString::fromLatin1(c.p1), QString::fromLatin1(c.p2)),
                  QString::fromLatin1(c.line));
    // JoinParts trims each part and drops those left empty before joining.
    EXPECT_EQ(JoinParts({QStringLiteral(" 12 Mill Road "), QString()}, QStringLiteral(" ")), QStringLiteral("12 Mill Road"));
}
