// Text layouts of the ledger, bank book and cash book, against golden files
// (ORVELD_WRITE_GOLDEN=1 rewrites them).
#include "BooksFixture.h"
#include "support/TextLines.h"
#include "support/TextOutput.h"
#include "books/LedgerBuild.h"
#include "books/LedgerText.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using Lines = testsupport::CollectedLines;

// Dates in the text with their year written as its distance from the
// fixture's year ("01/04/Y+0"), so that the files hold in any year.
QString normalised(QString text, int firstYear)
{
    // Matches a two-digit day and month followed by a four- or two-digit year not followed by
    // another digit, so no partial year is matched; the alternation tries four digits first, so
    // "01/04/2024" keeps its whole year.
    static const QRegularExpression date(QStringLiteral("(\\d\\d/\\d\\d/)(\\d{4}|\\d{2})(?!\\d)"));
    // The result is built piece by piece: the text between matches is copied unchanged and each
    // matched year is replaced, while at marks where the last match ended.
    QString out;
    qsizetype at = 0;
    for (auto it = date.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int y = m.captured(2).toInt();
        // A two-digit year is read as 20xx: with firstYear 2024, "01/04/25" gives 2025 and is
        // written "01/04/Y+1", and "31/03/2024" gives "31/03/Y+0".
        const int full = m.captured(2).size() == 2 ? 2000 + y : y;
        out += text.mid(at, m.capturedStart() - at) + m.captured(1) + QStringLiteral("Y+%1").arg(full - firstYear);
        at = m.capturedEnd();
    }
    // Whatever follows the last date, or the whole text when no date matched, is appended
    // unchanged.
    return out + text.mid(at);
}

// Compares the normalised text with the golden file of that name under books/golden, counting
// years from the first year of the fixture's OldFrDt.
void checkGolden(const QString& name, const QString& raw)
{
    CheckGolden(QStringLiteral("books/golden"), name, normalised(raw, Ctx().OldFrDt.year()));
}

} // namespace

class LedgerTextTest : public BooksTest {
protected:
    // The company fields are set after the base SetUp so that these values replace whatever that
    // SetUp put in the shared context before any layout is printed.
    void SetUp() override
    {
        BooksTest::SetUp();
        Ctx().strCompName = QStringLiteral("Orveld Traders");
        Ctx().strCompAdd1 = QStringLiteral("12 Mill Road");
        Ctx().strCompAdd2 = QStringLiteral("Ward 4");
        Ctx().strCompCity = QStringLiteral("Pune");
        Ctx().strCompPin = QStringLiteral("411001");
        Ctx().strCompState = QStringLiteral("MH");
        Ctx().strCompPhone = QStringLiteral("2345");
    }
    // n one-line payments of 10 from cash (account 1) to Rent, one a day from F.
    void rentVouchers(int n)
    {
        // The day wraps every 300 vouchers, so the 59 and 130 vouchers used below fall on F to
        // F+58 and F to F+129.
        for (int i = 0; i < n; ++i)
            voucher(100 + i, 68, F.addDays(i % 300), 1, "2", 10, {{45, "1", 10}});
    }
    // Builds the run from F to the given day and returns the id that BuildLedger returns. The
    // group count it writes is not checked.
    long long build(books::ReportRun& run, long act, books::LedgerKind kind, const QDate& to)
    {
        books::LedgerRequest rq;
        rq.kind = kind;
        rq.from = F;
        rq.to = to;
        rq.actId = act;
        rq.newId = 1;
        rq.oldId = 1;
        int groups = 0;
        return books::BuildLedger(run, *trn, *mst, rq, groups);
    }
    // Only the run, the name and the period are set, so a4, startPage and balMode keep their
    // defaults unless a test changes them.
    books::LedgerPrintInfo info(long long id, const QString& name, const QDate& to)
    {
        books::LedgerPrintInfo i;
        i.runId = id;
        i.actName = name;
        i.from = F;
        i.to = to;
        return i;
    }
};

TEST_F(LedgerTextTest, SixtyRowsOnA4BreakAfterTheFiftyThirdRow)
{
    rentVouchers(59);
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    // The period ends at F+100, so all 59 vouchers fall inside it.
    const long long id = build(run, 45, books::LedgerKind::Account, F.addDays(100));
    Lines out;
    books::PrintLedgText(*work, info(id, QStringLiteral("Rent"), F.addDays(100)), out);
    // Heading 10 lines, 53 rows (the opening, the fixture's payment of 300
    // and 51 vouchers of 10), then the six lines of the page foot.
    ASSERT_GT(out.lines.size(), 70);
    EXPECT_TRUE(out.lines[62].endsWith(QStringLiteral("810.00Dr")));
    // The rule opening the page foot is the character 18 followed by 80 dashes.
    EXPECT_EQ(out.lines[63], QString(QChar(18)) + QString(80, QLatin1Char('-')));
    EXPECT_TRUE(out.lines[64].contains(QStringLiteral("Page Total without opening balance :")));
    EXPECT_TRUE(out.lines[64].contains(QStringLiteral("810.00")));
    EXPECT_TRUE(out.lines[67].endsWith(QStringLiteral("Page No : 1")));
    // The run has 61 rows: the opening, the payment of 300 and 59 vouchers. After 53 rows on the
    // first page, 8 remain for a second page.
    EXPECT_EQ(books::LedgerTextPages(*work, info(id, QStringLiteral("Rent"), F)), 2);
    checkGolden(QStringLiteral("ledger_a4_60.txt"), out.text());
}

TEST_F(LedgerTextTest, FromPageThreeWritesFromItsShortHeadingWithRunningTotals)
{
    rentVouchers(130);
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    // A period ending at F+300 covers all 130 vouchers.
    const long long id = build(run, 45, books::LedgerKind::Account, F.addDays(300));
    books::LedgerPrintInfo i = info(id, QStringLiteral("Rent"), F.addDays(300));
    i.a4 = false;    // 12 inch: 66 lines a page
    i.startPage = 3;
    Lines out;
    books::PrintLedgText(*work, i, out);
    ASSERT_FALSE(out.lines.isEmpty());
    // Writing from page three starts with the short heading, whose fourth line names the ledger.
    EXPECT_EQ(out.lines[3], QStringLiteral("  Ledger of Rent"));
    // No foot of page two appears, so nothing from the skipped pages is written.
    EXPECT_FALSE(out.text().contains(QStringLiteral("Page No : 2")));
    checkGolden(QStringLiteral("ledger_12in_from3.txt"), out.text());
    // A start page beyond the last writes nothing.
    i.startPage = 4;
    Lines none;
    books::PrintLedgText(*work, i, none);
    EXPECT_TRUE(none.lines.isEmpty());
}

TEST_F(LedgerTextTest, BankBookOneStretchAndLongNarration)
{
    // The narration is 100 characters long and the voucher carries cheque number CH77, so the bank
    // book has to wrap the narration and add a cheque line.
    voucher(9, 67, F.addDays(2), 42, "1", 250, {{44, "2", 250}}, QString(100, QLatin1Char('n')), QStringLiteral("CH77"), 42);
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, 42, books::LedgerKind::Bank, F.addDays(30));
    Lines out;
    books::PrintBankText(*work, info(id, QStringLiteral("Bank B"), F.addDays(30)), out);
    checkGolden(QStringLiteral("bank.txt"), out.text());
    // Narration lines start with the character 15 followed by 23 spaces.
    const QString nar = QString(QChar(15)) + QString(23, QLatin1Char(' '));
    // The 100 characters are wrapped as 42, 42 and 16, which adds up to the whole narration.
    EXPECT_EQ(out.lines.count(nar + QString(42, QLatin1Char('n'))), 2);
    EXPECT_EQ(out.lines.count(nar + QString(16, QLatin1Char('n'))), 1);
    EXPECT_TRUE(out.lines.contains(nar + QStringLiteral("Bank B  Ch.No CH77")));
}

TEST_F(LedgerTextTest, CashBookBreaksByDayAndByMonth)
{
    // Opening 1,000 of cash; receipts on F, F and F+2; one on F+40 (next month).
    trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 1, 2, 1000)"), {F});
    voucher(11, 67, F, 1, "1", 100, {{43, "2", 100}});
    voucher(12, 67, F, 1, "1", 200, {{44, "2", 200}});
    // The payment of 50 is split over two lines of 20 and 30.
    voucher(13, 68, F.addDays(2), 1, "2", 50, {{45, "1", 20}, {46, "1", 30}});
    voucher(14, 67, F.addDays(40), 1, "1", 5, {{43, "2", 5}});
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    const long long id = build(run, 1, books::LedgerKind::Cash, F.addDays(45));
    struct Case { int mode; int breaks; const char* golden; };
    // Mode 0 breaks at each new day, F+2 and F+40, which gives two breaks. Mode 1 breaks only at
    // the new month on F+40, which gives one. Mode -1 is expected to give three breaks and has no
    // golden file.
    for (const Case& c : {Case{0, 2, "cash_daily.txt"}, Case{1, 1, "cash_monthly.txt"}, Case{-1, 3, nullptr}}) {
        books::LedgerPrintInfo i = info(id, QStringLiteral("Cash"), F.addDays(45));
        i.balMode = c.mode;
        Lines out;
        books::PrintCashText(*work, i, out);
        EXPECT_EQ(out.lines.filter(QStringLiteral("Opening Balance B/F")).size(), c.breaks) << c.mode;
        if (c.golden) checkGolden(QString::fromLatin1(c.golden), out.text());
        if (c.mode == 0) {
            // The break before F+2 carries the debit balance of 1,300 forward.
            const int at = static_cast<int>(out.lines.indexOf(QRegularExpression(QStringLiteral(".*Closing Balance C/F.*"))));
            ASSERT_GT(at, 0);
            // The balance at that point is 1,000 + 100 + 200 = 1,300 debit. On the closing line it
            // is written as Cr, and two lines further on, the opening line brings it back as
            // 1300.00Dr.
            EXPECT_TRUE(out.lines[at].endsWith(QStringLiteral("1300.00 Cr")));
            EXPECT_TRUE(out.lines[at + 2].contains(QStringLiteral("1300.00Dr")));
            // The page-total line has a fixed width of 82 characters.
            EXPECT_EQ(out.lines.filter(QStringLiteral("Page Total without opening balance :")).first().size(), 82);
        }
    }
    // A start page beyond the only page writes nothing.
    books::LedgerPrintInfo i = info(id, QStringLiteral("Cash"), F.addDays(45));
    // The cash book fits on one page, so page 2 lies past its end.
    i.startPage = 2;
    Lines none;
    books::PrintCashText(*work, i, none);
    EXPECT_TRUE(none.lines.isEmpty());
}
