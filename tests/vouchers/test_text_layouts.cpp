// The 80-column voucher prints: each layout byte for byte against its
// golden file, the column map, the edge cases of the heading and of each
// layout, and what reaches the printer.
//
// ORVELD_UPDATE_GOLDEN=1 rewrites the golden files from the program's
// output (read every changed line before committing it).
#include "VprintFixture.h"
#include "vouchers/VoucherText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString GoldenPath(const QString& name)
{
    return QStringLiteral(ORVELD_SOURCE_TEMPLATES "/../tests/vouchers/golden/") + name;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The 1-based column where a text starts in a line (0 when absent).
int Col(const QString& line, const QString& text) { return static_cast<int>(line.indexOf(text)) + 1; }
// The 1-based column of a text's last character.
int EndCol(const QString& line, const QString& text) { return Col(line, text) + static_cast<int>(text.size()) - 1; }

const QChar kWide(14), kCondOff(18);

} // namespace

TEST_F(VprintTest, EachLayoutMatchesItsGoldenFileAndGoesRawToTheDefaultPrinter)
{
    const bool update = qEnvironmentVariableIntValue("ORVELD_UPDATE_GOLDEN") == 1;
    const std::vector<std::pair<int, long>> vouchers = {{62, kCD}, {63, kCW}, {67, kRV}, {68, kPV}, {69, kJV}, {70, kDN}, {71, kCN}};
    for (auto [docId, id] : vouchers) {
        SCOPED_TRACE(docId);
        lpCalls.clear();
        ASSERT_TRUE(vprint::PrintVoucherText(*cn.trn, *cn.mst, docId, id));
        const QString name = vprint::TextLayoutFile(docId);
        const QString path = folder() + QLatin1Char('/') + name;
        const QByteArray bytes = ReadAll(path);
        if (update) {
            QDir().mkpath(QFileInfo(GoldenPath(name)).absolutePath());
            QFile g(GoldenPath(name));
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(bytes);
        }
        EXPECT_EQ(bytes, ReadAll(GoldenPath(name))) << name.toStdString();
        // Single bytes, every line ended by CR LF, no form feed, one page.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        EXPECT_EQ(bytes.count('\r'), bytes.count('\n'));
        EXPECT_FALSE(bytes.contains('\f'));
        // The file as written went raw to the default printer.
        ASSERT_EQ(lpCalls.size(), 1u);
        EXPECT_EQ(lpCalls[0].program, "lp");
        EXPECT_EQ(lpCalls[0].args.mid(0, 3), QStringList({"-o", "raw", "--"}));
        EXPECT_EQ(lpCalls[0].printName(), name);
        EXPECT_EQ(lpCalls[0].fileBytes, bytes);
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
}

TEST_F(VprintTest, HeadingTitlesAndColumnMap)
{
    auto lines = [&](int docId, long id) { return vprint::VoucherTextLines(*cn.trn, *cn.mst, docId, id).value_or(QStringList()); };

    // The company heading: the name doubled and centred, the address lines
    // centred in 80 columns, empty lines around.
    const QStringList jv = lines(69, kJV);
    ASSERT_GE(jv.size(), 24);
    EXPECT_EQ(jv[0], "");
    EXPECT_EQ(jv[1], QString(27, ' ') + kWide + "Ram's Traders");
    EXPECT_EQ(jv[2], QString(25, ' ') + "12, Gandhi Road Near Bus Stand" + QString(25, ' '));
    EXPECT_EQ(jv[3].trimmed(), "Pune-411001, Maharashtra, India. Phone: 020-2345678, 9822012345");
    EXPECT_EQ(jv[4], "");
    EXPECT_EQ(jv[5], QString(25, ' ') + kWide + "JOURNAL VOUCHER");
    EXPECT_EQ(jv[6], QString(80, '-'));

    // Titles: 40 less the title's length in blanks before the wide mark.
    const std::vector<std::tuple<int, long, int, QString>> titles = {
        {62, kCD, 28, "CASH DEPOSIT"},    {63, kCW, 25, "CASH WITHDRAWAL"}, {67, kRV, 25, "RECEIPT VOUCHER"},
        {68, kPV, 25, "PAYMENT VOUCHER"}, {69, kJV, 25, "JOURNAL VOUCHER"}, {70, kDN, 30, "DEBIT NOTE"},
        {71, kCN, 29, "CREDIT NOTE"},
    };
    for (const auto& [docId, id, blanks, title] : titles) {
        const QStringList l = lines(docId, id);
        ASSERT_GT(l.size(), 6) << docId;
        EXPECT_EQ(l[5], QString(blanks, ' ') + kWide + title) << docId;
        EXPECT_EQ(l.last(), QString(80, '-')) << docId;
        for (const QString& line : l)
            for (QChar ch : line) EXPECT_TRUE(ch.unicode() >= 32 || ch == kWide || ch == kCondOff) << docId;
    }

    // Journal: serial 8-10, account 11-45, debit 46-60, credit 61-75; the
    // header account is line 1 on its own side; both totals the header amount.
    const int head = static_cast<int>(jv.indexOf(QRegularExpression("^ {7}1  Rent.*")));
    ASSERT_GT(head, 0);
    EXPECT_EQ(Col(jv[head], "1"), 8);
    EXPECT_EQ(Col(jv[head], "Rent"), 11);
    EXPECT_EQ(EndCol(jv[head], "12345.67"), 60);
    EXPECT_EQ(Col(jv[head + 1], "2"), 8);
    EXPECT_EQ(Col(jv[head + 1], "Cash"), 11);
    EXPECT_EQ(EndCol(jv[head + 1], "10000.00"), 75);
    EXPECT_EQ(jv[head + 2].mid(7, 3), "3  ");
    EXPECT_EQ(EndCol(jv[head + 2], "2345.67"), 75);
    const QString total = jv[head + 4];
    EXPECT_EQ(total, QString(45, ' ') + "Total: 12345.67" + QString(7, ' ') + "12345.67");
    // The narration on one line, condensed off before its label.
    EXPECT_TRUE(jv.contains(kCondOff + QString("     Narration: ")));
    EXPECT_TRUE(jv.contains("          Rent for April paid in cash and by bank"));

    // Receipt, payment and notes: serial 11-13, account 14-60, amount 61-75.
    const QStringList rv = lines(67, kRV);
    const int ravi = static_cast<int>(rv.indexOf(QRegularExpression(".*Ravi Traders.*")));
    ASSERT_GT(ravi, 0);
    EXPECT_EQ(Col(rv[ravi], "1"), 11);
    EXPECT_EQ(Col(rv[ravi], "Ravi Traders"), 14);
    EXPECT_EQ(EndCol(rv[ravi], "10000.50"), 75);
    EXPECT_EQ(rv[ravi].size(), 75);
    EXPECT_EQ(rv[9], "  Ch.No.: 004512        Dated: 06/05/2026 Drawn On Bank: HDFC Bank");
    EXPECT_TRUE(rv.contains("          Rupees Fifteen Thousand And Paise Fifty"));

    // Cash deposit: face 21-35, X at 40, count 41-55, = at 60, amount 61-75,
    // notes by face value from the largest, the coins last.
    const QStringList cd = lines(62, kCD);
    QStringList rows;
    for (const QString& l : cd)
        if (l.size() > 59 && l.at(39) == 'X' && l.at(59) == '=') rows << l;
    ASSERT_EQ(rows.size(), 5);   // the heading and four denominations
    EXPECT_EQ(rows[1], QString(31, ' ') + "1000    X" + QString(14, ' ') + "3    =" + QString(8, ' ') + "3000.00");
    EXPECT_EQ(EndCol(rows[2], "500"), 35);
    EXPECT_EQ(EndCol(rows[3], "200.00"), 75);
    EXPECT_EQ(rows[4], QString(30, ' ') + "Coins    X" + QString(15, ' ') + "    =" + QString(10, ' ') + "25.00");
}

// The edge cases, each on a voucher or company changed for it.
TEST_F(VprintTest, EdgeCasesOfTheLayouts)
{
    auto lines = [&](int docId, long id) { return vprint::VoucherTextLines(*cn.trn, *cn.mst, docId, id).value_or(QStringList()); };

    // A company name of 41 characters or more: no leading blanks.
    Ctx().strCompName = QString(41, 'N');
    EXPECT_EQ(lines(69, kJV)[1], kWide + QString(41, 'N'));
    Ctx().strCompName = QString(40, 'N');
    EXPECT_EQ(lines(69, kJV)[1], kWide + QString(40, 'N'));
    // An address longer than 80 characters is cut to 80.
    Ctx().strCompAdd1 = QString(50, 'a');
    Ctx().strCompAdd2 = QString(50, 'b');
    EXPECT_EQ(lines(69, kJV)[2], QString(50, 'a') + ' ' + QString(29, 'b'));

    // A journal whose header account is credited: the header amount in the
    // credit column, the debit lines in the debit column, both totals.
    addVoucher(20, 69, "JV/", 8, kRavi, "2", 500, "", {{kRent, "1", 300}, {kSalary, "1", 200}});
    const QStringList jv = lines(69, 20);
    const int head = static_cast<int>(jv.indexOf(QRegularExpression(".*Ravi Traders.*")));
    ASSERT_GT(head, 0);
    EXPECT_EQ(EndCol(jv[head], "500.00"), 75);
    EXPECT_EQ(jv[head].mid(45, 15), QString(15, ' '));
    EXPECT_EQ(EndCol(jv[head + 1], "300.00"), 60);
    EXPECT_EQ(jv[head + 1].size(), 60);
    EXPECT_EQ(EndCol(jv[head + 2], "200.00"), 60);
    EXPECT_EQ(jv[head + 4], QString(47, ' ') + "Total: 500.00" + QString(9, ' ') + "500.00");

    // A cash deposit saved without denominations prints its one coins row.
    addVoucher(21, 62, "CD/", 5, kBank, "1", 0, "", {{kCash, "2", 0}});
    cn.trn->Execute("INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (10, 21, '-1', 0)");
    const QStringList cd = lines(62, 21);
    EXPECT_TRUE(cd.contains(QString(30, ' ') + "Coins    X" + QString(15, ' ') + "    =" + QString(11, ' ') + "0.00"));
    // A deposit with no denomination row at all prints nothing.
    addVoucher(22, 62, "CD/", 6, kBank, "1", 10, "", {{kCash, "2", 10}});
    EXPECT_FALSE(vprint::VoucherTextLines(*cn.trn, *cn.mst, 62, 22).has_value());

    // A receipt without a cheque: a blank in place of the cheque date.
    addVoucher(23, 67, "RV/", 13, kCash, "1", 100, "", {{kRavi, "2", 100}}, "", "2026-05-01");
    EXPECT_EQ(lines(67, 23)[9], "  Ch.No.: " + QString(13, ' ') + QString(10, ' ') + "Dated:   Drawn On Bank: ");
    // A payment without a cheque likewise.
    addVoucher(24, 68, "PV/", 4, kCash, "2", 100, "", {{kRent, "1", 100}});
    EXPECT_EQ(lines(68, 24)[9], "     Ch.No.: " + QString(15, ' ') + QString(42, ' ') + "Dated:  ");

    // A withdrawal of 1500 rupees prints "Rs. 1500", ending at column 75.
    const QStringList cw = lines(63, kCW);
    EXPECT_TRUE(cw.contains(QString(67, ' ') + "Rs. 1500"));
    // Not a voucher, or not a voucher type: nothing.
    EXPECT_FALSE(vprint::VoucherTextLines(*cn.trn, *cn.mst, 69, 999).has_value());
    EXPECT_FALSE(vprint::VoucherTextLines(*cn.trn, *cn.mst, 165, kJV).has_value());
    lpCalls.clear();
    EXPECT_FALSE(vprint::PrintVoucherText(*cn.trn, *cn.mst, 69, 999));
    EXPECT_TRUE(lpCalls.empty());
    EXPECT_FALSE(QFile::exists(file("RptJVWP.txt")));
}

TEST_F(VprintTest, PrintingAgainReplacesTheFileAndAFailedSendIsShown)
{
    // A long voucher first, then a short one of the same type: the file
    // holds only the second.
    addVoucher(30, 69, "JV/", 9, kRent, "1", 100, "", {{kCash, "2", 100}});
    ASSERT_TRUE(vprint::PrintVoucherText(*cn.trn, *cn.mst, 69, kJV));
    ASSERT_TRUE(vprint::PrintVoucherText(*cn.trn, *cn.mst, 69, 30));
    const QByteArray second = ReadAll(file("RptJVWP.txt"));
    EXPECT_EQ(second, (vprint::VoucherTextLines(*cn.trn, *cn.mst, 69, 30)->join("\r\n") + "\r\n").toLatin1());

    // A printer that refuses the file: the person is told, the file stays.
    lpFails = true;
    EXPECT_FALSE(vprint::PrintVoucherText(*cn.trn, *cn.mst, 67, kRV));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("The print file " + file("RptRVWP.txt") + " could not be sent to the default printer."))
        << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains("lp: The printer or class does not exist."));
    EXPECT_TRUE(QFile::exists(file("RptRVWP.txt")));
}

TEST_F(VprintTest, ADatabaseFailureEndsTheTextPrintBeforeAnythingIsSent)
{
    cn.trn->Execute("ALTER TABLE File2 RENAME TO File2Gone");
    EXPECT_THROW(vprint::PrintVoucherText(*cn.trn, *cn.mst, 69, kJV), db::Error);
    EXPECT_TRUE(lpCalls.empty());
    cn.trn->Execute("ALTER TABLE File2Gone RENAME TO File2");
}
