// The text bills as they reach the printer: each stationery's layouts byte
// for byte against golden files (pages, carried-forward blocks, margins,
// continued names), the page arithmetic, and what goes wrong: a deleted
// bill, missing margins, a failed send, a document kind a layout does not
// know, and the printer each one goes to.
//
// ORVELD_WRITE_GOLDEN=1 rewrites the golden files (read every changed line
// before committing it).
#include "BillingFixture.h"
#include "billing/BillPrint.h"
#include "billing/TextBill.h"
#include "common/mdlRptFun.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "support/TextOutput.h"

#include <QFileInfo>

namespace {

class TextBills : public BillingTest {
protected:
    void TearDown() override
    {
        SetInvLayout(billtext::kInvLayoutA);
        BillingTest::TearDown();
    }

    // The bytes of the one file sent to the printer, as lines (CR LF stripped).
    QStringList sentLines() const
    {
        EXPECT_EQ(lpCalls.size(), 1u);
        if (lpCalls.empty()) return {};
        QString text = QString::fromLatin1(lpCalls.back().fileBytes);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    void golden(const char* name) const
    {
        ASSERT_EQ(lpCalls.size(), 1u);
        CheckGolden(QStringLiteral("billing/golden"), QString::fromLatin1(name), QString::fromLatin1(lpCalls.back().fileBytes));
    }
    static int count(const QStringList& lines, const QString& text)
    {
        int n = 0;
        for (const QString& l : lines) n += l.contains(text);
        return n;
    }
    static QString longName(int length)
    {
        QString s;
        for (int i = 0; s.size() < length; ++i) s += QStringLiteral("Part%1 ").arg(i);
        return s.left(length);
    }
};

} // namespace

TEST_F(TextBills, SixBySixOneLineOverCapacityCarriesForwardToPageTwo)
{
    // Margins 3 and 2: 36 - 5 - 18 = 13 body lines; 14 lines need two pages.
    margins(7, 3, 2);
    const long sp = bill(7, "CM/", 12, QDate(2025, 5, 10), kCash, kRavi, QStringLiteral("DiscVal = 25, STaxVal = 120.5, RoundUp = 0.25"));
    lines(sp, 14);
    trn().Execute(QStringLiteral("UPDATE SPDet SET Disc1Val = 5 WHERE SPId = ? AND SrNo = 2"), {sp});
    handOver(7, sp);
    ASSERT_TRUE(PrnBill6X6());
    golden("bill6x6_two_pages.txt");

    const QStringList l = sentLines();
    ASSERT_EQ(l.size(), 72);
    // Page 1: three margin lines, the cash memo for the consignee, 13 items, C/F.
    EXPECT_TRUE(l[3].contains(QStringLiteral("CASH MEMO")));
    EXPECT_TRUE(l[7].endsWith(QStringLiteral("Customer : Ravi Traders")));
    EXPECT_TRUE(l[23].contains(QStringLiteral(" 13 Item 13")));
    EXPECT_TRUE(l[25].contains(QStringLiteral("C/F")));
    EXPECT_TRUE(l[27].endsWith(QStringLiteral("Page No 1")));
    // Page 2 starts at line 37 with its margins and header, then B/F and item 14.
    EXPECT_TRUE(l[36].isEmpty() && l[38].isEmpty());
    EXPECT_TRUE(l[39].contains(QStringLiteral("CASH MEMO")));
    EXPECT_TRUE(l[42].startsWith(QStringLiteral("  Doc No.:CM/12")));
    EXPECT_TRUE(l[47].contains(QStringLiteral("B/F")));
    EXPECT_EQ(l[25].mid(27), l[47].mid(27)) << "C/F and B/F carry the same figures";
    EXPECT_TRUE(l[48].contains(QStringLiteral(" 14 Item 14")));
    EXPECT_EQ(count(l, QStringLiteral("Page No 2")), 1);
}

TEST_F(TextBills, SixBySixPagesHoldTheirCapacityExactly)
{
    struct Case {
        int docId, top, bottom, lines, pages;
        const char* title;
    };
    // Capacities: invoice 36-5-18 = 13; quotation 36-0-16 = 20; challan 36-2-14 = 20.
    const Case cases[] = {
        {7, 3, 2, 13, 1, "CREDIT MEMO"}, {7, 3, 2, 0, 1, "CREDIT MEMO"}, {77, 0, 0, 20, 1, "QUOTATION"},
        {77, 0, 0, 21, 2, "QUOTATION"},  {10, 1, 1, 20, 1, "DELIVERY CHALLAN"}, {10, 1, 1, 21, 2, "DELIVERY CHALLAN"},
        {11, 0, 0, 19, 2, "SALES RETURN"}, {9, 0, 0, 3, 1, "GRN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.docId << " with " << c.lines << " lines");
        margins(c.docId, c.top, c.bottom);
        const long sp = bill(c.docId, "D/", 1, QDate(2025, 5, 10), kRavi);
        lines(sp, c.lines);
        lpCalls.clear();
        handOver(c.docId, sp);
        ASSERT_TRUE(PrnBill6X6());
        const QStringList l = sentLines();
        EXPECT_EQ(l.size(), 36 * c.pages);
        EXPECT_EQ(count(l, QStringLiteral(" C/F ")), c.pages - 1);
        EXPECT_EQ(count(l, QString::fromLatin1(c.title)), c.pages);
    }
}

TEST_F(TextBills, EightBySixLayoutAContinuesALongNameOnTheNextPage)
{
    // A company name of 70 characters: 84 columns wide in condensed double
    // width, so the company line starts at once.
    Ctx().strCompName = QStringLiteral("Ram's Traders and Engineering Works of Western Maharashtra Pvt Limited").left(70);
    ASSERT_EQ(Ctx().strCompName.size(), 70);
    // Margins 2 and 1: 36 - 3 - 8 - 11 = 14 body lines.
    margins(7, 2, 1);
    const long sp = bill(7, "INV/", 31, QDate(2025, 6, 2), kRavi, kMohan,
                         QStringLiteral("DcNo = 'DC/9', DcDate = '2025-06-01', PONo = 'PO-77', PODate = '2025-05-20', DueDays = '30', "
                                        "Destination = 'Mumbai', DispThrough = 'VRL Logistics', FreightType = '1', FreightVal = 450, "
                                        "DiscVal = 100, STaxVal = 512.4"));
    lines(sp, 13);
    product(50, longName(60), QStringLiteral("LONG"), 2);
    line(sp, 14, 50, 2.5, 1200, 0, 2);
    handOver(7, sp);
    ASSERT_TRUE(PrnBill8X6());
    golden("bill8x6_layout_a.txt");

    const QStringList l = sentLines();
    ASSERT_EQ(l.size(), 72);
    EXPECT_TRUE(l[3].startsWith(QString(QChar(18)) + QChar(14) + QChar(15) + Ctx().strCompName));
    // Item 14's first line closes page 1, the rest of its name follows the B/F line.
    EXPECT_TRUE(l[23].startsWith(QStringLiteral("  14 ") + longName(35)));
    EXPECT_TRUE(l[25].contains(QStringLiteral(" C/F ")));
    EXPECT_TRUE(l[46].contains(QStringLiteral(" B/F ")));
    EXPECT_EQ(l[47], QStringLiteral("     ") + longName(60).mid(35).leftJustified(35));
    EXPECT_EQ(count(l, QStringLiteral("Freight :     450.00")), 1);
}

TEST_F(TextBills, EightBySixLayoutBAndAChallan171)
{
    // Layout B with margins 2 and 1: 36 - 3 - 9 - 12 = 12 body lines; freight
    // paid ("2") prints no freight line.
    SetInvLayout(billtext::kInvLayoutB);
    margins(7, 2, 1);
    const long sp = bill(7, "INV/", 32, QDate(2025, 6, 3), kCash, kRavi,
                         QStringLiteral("DueDays = '15', DispThrough = 'By hand', FreightType = '2', FreightVal = 300, STaxVal = 80, "
                                        "AddOthVal = 10, LessOthVal = 5, RoundUp = -0.4"));
    lines(sp, 3);
    handOver(7, sp);
    ASSERT_TRUE(PrnBill8X6());
    golden("bill8x6_layout_b.txt");
    QStringList l = sentLines();
    EXPECT_EQ(l.size(), 36);
    EXPECT_EQ(count(l, QStringLiteral("Freight")), 0);
    EXPECT_EQ(count(l, QStringLiteral("Interest @ 24% p.a. per day interest Rs. ")), 1);

    margins(171, 0, 0);
    const long dc = bill(171, "DC/", 4, QDate(2025, 6, 4), kRavi, 0, QStringLiteral("Destination = 'Nashik', DispThrough = 'Tempo MH12'"));
    lines(dc, 23);   // capacity 36 - 14 = 22: one line over
    lpCalls.clear();
    handOver(171, dc);
    ASSERT_TRUE(PrnBill8X6());
    golden("bill8x6_challan171.txt");
    l = sentLines();
    EXPECT_EQ(l.size(), 72);
    EXPECT_EQ(count(l, QStringLiteral("DELIVERY CHALLAN")), 2);
    EXPECT_EQ(count(l, QStringLiteral("Destination : Nashik")), 1);
}

// A party and a product whose names carry a line feed, a form feed, an
// escape sequence and the layouts' own condensed mark (typed, or brought
// by a merge): the page keeps its 36 lines and the printer gets no control
// byte of theirs, only blanks in their place.
TEST_F(TextBills, ControlCharactersOfNamesNeverReachThePrinter)
{
    const QString esc(QChar(27)), ff(QChar(12)), lf(QChar(10)), si(QChar(15));
    mst().Execute(QStringLiteral("UPDATE ActMst SET ActName = ? WHERE ActId = ?"),
                  {QStringLiteral("Ravi") + lf + QStringLiteral("Traders") + esc + QStringLiteral("@"), static_cast<long long>(kRavi)});
    product(62, QStringLiteral("Bolt") + ff + esc + QStringLiteral("C") + QChar(1) + si + QStringLiteral("M8"), QStringLiteral("B8"));
    margins(7, 3, 2);
    const long sp = bill(7, "CM/", 14, QDate(2025, 5, 10), kRavi, kRavi);
    line(sp, 1, 62, 2, 10);
    handOver(7, sp);
    ASSERT_TRUE(PrnBill6X6());
    const QStringList l = sentLines();
    EXPECT_EQ(l.size(), 36);
    EXPECT_EQ(count(l, QStringLiteral("Customer : Ravi Traders @")), 1);
    EXPECT_EQ(count(l, QStringLiteral("Bolt  C  M8")), 1);
    const QByteArray bytes = lpCalls.back().fileBytes;
    for (char bad : {char(27), char(12), char(1)}) EXPECT_FALSE(bytes.contains(bad)) << int(bad);
    EXPECT_EQ(bytes.count('\n'), 36);
    EXPECT_EQ(bytes.count("\r\n"), 36);

    // The standard layout and the 8 x 6 one likewise.
    for (auto print : {&PrnBillStd, &PrnBill8X6}) {
        lpCalls.clear();
        handOver(7, sp);
        ASSERT_TRUE(print());
        const QByteArray b = lpCalls.back().fileBytes;
        EXPECT_FALSE(b.contains(char(27)) || b.contains(char(12)));
        EXPECT_EQ(b.count('\n'), b.count("\r\n"));
        EXPECT_TRUE(QString::fromLatin1(b).contains(QStringLiteral("Ravi Traders @")));
    }
}

// Each text bill file follows the output rule of every file the program
// writes: a link planted under its name towards a data file is not written
// through, the data file stays as it was and nothing is sent.
TEST_F(TextBills, ATextBillIsNeverWrittenThroughALinkOntoADataFile)
{
    margins(7, 0, 0);
    const long sp = bill(7, "CM/", 15, QDate(2025, 5, 10), kRavi, kRavi);
    line(sp, 1, 1, 1, 10);
    const QString data = Ctx().InFolder(QStringLiteral("KVSYSDB.MDB"));
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    SetLocalFolder(Ctx().NewId);   // where the bills' text files go
    const std::pair<const char*, bool (*)()> cases[] = {{"pur.txt", &PrnBillStd}, {"Bill6X6.txt", &PrnBill6X6}, {"Bill8X6.txt", &PrnBill8X6}};
    for (const auto& [name, print] : cases) {
        SCOPED_TRACE(name);
        const QString path = TextPrintPath(QString::fromLatin1(name));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(data, path));
        lpCalls.clear();
        boxes.Clear();
        handOver(7, sp);
        EXPECT_FALSE(print());
        EXPECT_TRUE(lpCalls.empty());
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("data file"))) << boxes.Last()->text.toStdString();
        QFile g(data);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), before);
        QFile::remove(path);
    }
}

// The net of both paged layouts carries every charge of the bill: less the
// discount and Less Other, plus tax, Add Other, TOT, surcharge and round-off.
TEST_F(TextBills, ThePagedLayoutsNetCarriesTOTAndTheSurcharge)
{
    for (bool eight : {false, true}) {
        SCOPED_TRACE(eight ? "8x6" : "6x6");
        margins(7, 0, 0);
        const long sp = bill(7, "INV/", eight ? 41 : 40, QDate(2025, 6, 2), kRavi, kRavi,
                             QStringLiteral("DiscVal = 1, STaxVal = 2, AddOthVal = 4, LessOthVal = 8, TOTVal = 16, SurVal = 32, RoundUp = 0.5"));
        lines(sp, 1);   // one of 10.00
        lpCalls.clear();
        handOver(7, sp);
        ASSERT_TRUE(eight ? PrnBill8X6() : PrnBill6X6());
        // 10 - 1 + 2 + 4 - 8 + 16 + 32 + 0.5
        const QStringList l = sentLines();
        EXPECT_EQ(count(l, QStringLiteral("55.50")), 1) << l.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(TextBills, StandardInvoiceWithALongNameAndNoAddress)
{
    // Mohan has no address row; the terms of delivery run over 18 characters;
    // no delivery note number.
    const long sp = bill(7, "SI/", 8, QDate(2025, 7, 1), kMohan, 0,
                         QStringLiteral("TermsDelevary = 'Delivery at the buyer''s godown', DueDays = '30 days', PONo = 'PO/1', "
                                        "PODate = '2025-06-28', DiscVal = 10, STaxVal = 48.5, AddOthVal = 2, LessOthVal = 1, RoundUp = 0.5"));
    product(60, longName(100), QStringLiteral("L100"));
    line(sp, 1, 60, 3, 333.33, 1.5);
    product(61, QStringLiteral("Washer"), QStringLiteral("W1"));
    line(sp, 2, 61, 100, 0.75);
    handOver(7, sp);
    ASSERT_TRUE(PrnBillStd());
    golden("pur_invoice.txt");
    const QStringList l = sentLines();
    // Header 19 lines (the terms continue on a line of their own), body 25, footer 21.
    EXPECT_EQ(l.size(), 19 + 25 + 21);
    EXPECT_TRUE(l[11].startsWith(QString(42, QLatin1Char(' ')) + QStringLiteral("Dated")));
    EXPECT_TRUE(l[14].endsWith(QStringLiteral("Terms of Delivery : Delivery at the bu")));
    EXPECT_EQ(l[15], QString(50, QLatin1Char(' ')) + QStringLiteral("yer's godown"));
    EXPECT_EQ(l[19].mid(5, 40), longName(100).left(40));
    EXPECT_EQ(l[20], QStringLiteral("      ") + longName(100).mid(40, 38));
    EXPECT_EQ(l[21], QStringLiteral("      ") + longName(100).mid(78).leftJustified(38));
}

TEST_F(TextBills, StandardBodyIsAtLeast25LinesAndANoteLeavesTheRoundOffOut)
{
    for (int n : {0, 30}) {
        SCOPED_TRACE(n);
        const long sp = bill(93, "S/", n, QDate(2025, 7, 2), kRavi);
        lines(sp, n);
        lpCalls.clear();
        handOver(93, sp);
        ASSERT_TRUE(PrnBillStd());
        const QStringList l = sentLines();
        // 93 has no title line: header 17 lines, the footer 21.
        EXPECT_EQ(l.size(), 17 + std::max(25, n) + 21);
        EXPECT_EQ(count(l, QStringLiteral("SALES INVOICE")), 0);
    }

    // A goods received note with a round-off: its words leave the round-off out.
    const long grn = bill(9, "GRN/", 5, QDate(2025, 7, 3), kRavi, 0, QStringLiteral("RoundUp = 0.4, STaxVal = 10"));
    lines(grn, 2);   // 1 x 10 + 2 x 20 = 50, net 60
    lpCalls.clear();
    handOver(9, grn);
    ASSERT_TRUE(PrnBillStd());
    golden("pur_grn.txt");
    const QStringList l = sentLines();
    EXPECT_EQ(count(l, QStringLiteral("  Rupees Sixty ")), 1);
    EXPECT_EQ(count(l, QStringLiteral("Paise")), 0);
}

TEST_F(TextBills, TheTwoUnusedStandardBlocks)
{
    const QString text = (billtext::StandardCompanyHeading() + billtext::StandardDeclarationFooter()).join(QStringLiteral("\r\n"));
    CheckGolden(QStringLiteral("billing/golden"), QStringLiteral("pur_unused_blocks.txt"), text);
}

TEST_F(TextBills, ADeletedBillMissingMarginsAndAnUnknownKindPrintNothing)
{
    margins(7, 0, 0);
    const long sp = bill(7, "X/", 1, QDate(2025, 5, 1), kRavi);
    lines(sp, 1);
    struct Layout {
        const char* name;
        bool (*print)();
        const char* file;
    };
    const Layout layouts[] = {{"standard", &PrnBillStd, "pur.txt"}, {"6x6", &PrnBill6X6, "Bill6X6.txt"}, {"8x6", &PrnBill8X6, "Bill8X6.txt"}};
    for (const Layout& lay : layouts) {
        SCOPED_TRACE(lay.name);
        const QString path = file(QString::fromLatin1(lay.file));
        // Another user deleted the bill.
        boxes.Clear();
        handOver(7, sp + 100);
        EXPECT_FALSE(lay.print());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, "Bill is deleted by somebody.");
        EXPECT_EQ(boxes.Last()->title, "Message");
        EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
        EXPECT_FALSE(QFileInfo::exists(path));

        // A kind none of the layouts knows: an empty file, not sent.
        margins(55, 0, 0);
        const long other = bill(55, "Z/", 1, QDate(2025, 5, 1), kRavi);
        boxes.Clear();
        handOver(55, other);
        EXPECT_FALSE(lay.print());
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_TRUE(lpCalls.empty());
    }
    // The paged stationeries need the kind's margins.
    for (bool (*print)() : {&PrnBill6X6, &PrnBill8X6}) {
        const long q = bill(77, "Q/", 1, QDate(2025, 5, 1), kRavi);
        boxes.Clear();
        handOver(77, q);
        EXPECT_FALSE(print());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, "Printing format margin is not defined.\r\n\r\nGo to menu 'Utilities\\Print Bill Margin Setting', "
                                      "set the margins of this document and proceed.");
        EXPECT_EQ(boxes.Last()->title, "Validation Message");
    }
    EXPECT_TRUE(lpCalls.empty());
}

TEST_F(TextBills, EachGoesToItsPrinterAndAFailedSendIsShown)
{
    margins(77, 0, 0);
    const long sp = bill(77, "Q/", 3, QDate(2025, 5, 1), kRavi);
    lines(sp, 2);
    printers::SetLookup({[] { return QStringList{QStringLiteral("Epson-LX300")}; }, [] { return QStringLiteral("Laser"); }});
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO PrintSet (NewId, PrintName, LocFldr) VALUES (1, 'epson-lx300', '')"));
    struct Case {
        bool (*print)();
        int docId;
        bool named;   // to the company's text printer, else the default one
    };
    for (const Case& c : {Case{&PrnBillStd, 7, true}, Case{&PrnBill6X6, 77, false}, Case{&PrnBill8X6, 77, true}}) {
        SCOPED_TRACE(c.docId);
        const long doc = c.docId == 77 ? sp : bill(7, "S/", 9, QDate(2025, 5, 1), kRavi);
        handOver(c.docId, doc);
        lpCalls.clear();
        lpFails = false;
        ASSERT_TRUE(c.print());
        ASSERT_EQ(lpCalls.size(), 1u);
        EXPECT_EQ(lpCalls[0].args.contains(QStringLiteral("epson-lx300")), c.named) << lpCalls[0].args.join(' ').toStdString();
        EXPECT_TRUE(lpCalls[0].args.contains(QStringLiteral("raw")));

        lpFails = true;
        boxes.Clear();
        EXPECT_FALSE(c.print());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("could not be sent")));
        EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    }
    printers::SetLookup({});
}
