// The window-mode printer: text at twips positions, lines, widths and
// heights, new pages, read back from its PDF output.
#include "platform/print/WindowPrinter.h"
#include "support/Fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// One word box read back from the PDF: x and y are its top-left corner in points, page counts from
// 1 in the order pdftotext lists pages.
struct Word { QString text; double x, y; int page; };

// Every word of a PDF with its top-left corner in points (pdftotext -bbox).
std::vector<Word> Words(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    // Waits at most 30 seconds; if pdftotext is missing or fails, the output is empty, the vector
    // comes back empty and every Find below returns null.
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> out;
    int page = 0;
    // The pattern matches either a page opening tag or a whole word element, in document order. A
    // page tag only raises the counter, so each word gets the number of the last page tag before
    // it: the first "<page " makes page 1.
    static const QRegularExpression re(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) { ++page; continue; }
        out.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble(), page});
    }
    return out;
}

const Word* Find(const std::vector<Word>& words, const QString& text)
{
    // Returns the first exact match. pdftotext splits at spaces, so the text printed as " Balance"
    // is looked up as "Balance".
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

} // namespace

TEST_F(FolderTest, WindowPrinterPutsTextAtTwipsPositions)
{
    const QString pdf = file("ledger.pdf");
    printers::WindowPrinter pr(pdf);
    pr.FontName = "Courier New";
    pr.FontSize = 12;
    pr.FontBold = true;
    pr.CurrentX = 1440;   // one inch
    pr.CurrentY = 2880;   // two inches
    pr.Print("Ledger");
    // Print ends the line: CurrentX goes back to 0 and CurrentY moves down one line height.
    EXPECT_DOUBLE_EQ(pr.CurrentX, 0);
    const double line = pr.TextHeight("X");
    // 12 points is 240 twips; the line may carry up to 60 percent more for leading, up to 384
    // twips.
    EXPECT_GE(line, 12 * 20);   // one 12 point line and its leading
    EXPECT_LE(line, 12 * 20 * 1.6);
    EXPECT_NEAR(pr.CurrentY, 2880 + line, 1);
    pr.FontBold = false;
    pr.FontSize = 10;
    pr.CurrentX = 720;
    pr.PrintOn("Opening");
    const double after = pr.CurrentX;
    EXPECT_NEAR(after, 720 + pr.TextWidth("Opening"), 1);
    EXPECT_GT(pr.TextWidth("Opening"), pr.TextWidth("Open"));
    pr.PrintOn(" Balance");
    pr.Line(720, 5000, 8000, 5000);
    // 297 mm is 841.89 points, about 16838 twips; 10 twips of slack covers a page rounded to whole
    // points.
    EXPECT_NEAR(pr.ScaleHeight(), 297 / 25.4 * 1440, 10);   // A4 (in whole points), no margins
    EXPECT_NEAR(pr.ScaleWidth(), 210 / 25.4 * 1440, 10);
    pr.NewPage();
    EXPECT_EQ(pr.Page(), 2);
    EXPECT_DOUBLE_EQ(pr.CurrentY, 0);
    pr.CurrentX = 2880;
    pr.CurrentY = 720;
    pr.Print("Page2");
    ASSERT_TRUE(pr.EndDoc()) << pr.error().toStdString();

    const std::vector<Word> words = Words(pdf);
    const Word* ledger = Find(words, "Ledger");
    const Word* opening = Find(words, "Opening");
    const Word* balance = Find(words, "Balance");
    const Word* page2 = Find(words, "Page2");
    ASSERT_TRUE(ledger && opening && balance && page2);
    // twips / 20 = points; the top of the text sits at CurrentY.
    EXPECT_NEAR(ledger->x, 72, 2);
    // 2880 twips / 20 = 144 points, the top of "Ledger".
    EXPECT_NEAR(ledger->y, 144, 3);
    EXPECT_EQ(ledger->page, 1);
    EXPECT_NEAR(opening->x, 36, 2);
    EXPECT_NEAR(opening->y, (2880 + line) / 20, 3);
    // PrintOn leaves CurrentX at the end of the text, so " Balance" starts at `after`; its leading
    // space moves the word one space width further right.
    EXPECT_NEAR(balance->x, (after + pr.TextWidth(" ")) / 20, 3);   // the next piece of the same line
    EXPECT_NEAR(page2->x, 144, 2);
    EXPECT_NEAR(page2->y, 36, 3);
    EXPECT_EQ(page2->page, 2);
}

TEST_F(FolderTest, WindowPrinterReportsAFileItCannotWrite)
{
    // The folder does not exist, so ok() is already false after the first Print, before EndDoc.
    printers::WindowPrinter pr(file("no/such/folder/out.pdf"));
    pr.Print("x");
    EXPECT_FALSE(pr.ok());
    EXPECT_FALSE(pr.EndDoc());
    EXPECT_TRUE(pr.error().contains("cannot be written")) << pr.error().toStdString();
}

TEST_F(FolderTest, WindowPrinterNeverWritesThroughALink)
{
    QFile notes(file("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("my notes");
    notes.close();
    // print.pdf is a link to notes.txt. EndDoc must fail, and the notes must keep their bytes.
    ASSERT_TRUE(QFile::link(file("notes.txt"), file("print.pdf")));
    printers::WindowPrinter p(file("print.pdf"));
    p.Print("Text");
    EXPECT_FALSE(p.EndDoc());
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("my notes"));
}
