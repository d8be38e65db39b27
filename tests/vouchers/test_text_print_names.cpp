// Printer codes (14 double width, 15 condensed, 18 condensed off) and other
// control characters in the names a voucher print reads never reach it:
// every layout prints a name holding them as it prints the name with
// blanks in their place.
#include "VprintFixture.h"
#include "support/TextLines.h"
#include "vouchers/VoucherText.h"

namespace {

const QString kCodes = testsupport::PrinterCodes();
const QString kBlanks = testsupport::PrinterCodesAsBlanks();

} // namespace

TEST_F(VprintTest, PrinterCodesInNamesNeverReachAVoucherPrint)
{
    const std::vector<std::pair<int, long>> vouchers = {{62, kCD}, {63, kCW}, {67, kRV}, {68, kPV}, {69, kJV}, {70, kDN}, {71, kCN}};
    std::vector<std::pair<long long, QString>> accounts;
    {
        db::Recordset rs = cn.mst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst"));
        while (rs.next()) accounts.emplace_back(rs.Field(0).toLongLong(), rs.Field(1).toString());
    }
    WorkContext& c = Ctx();
    const QString company = c.strCompName, add1 = c.strCompAdd1, city = c.strCompCity;
    // Every name, the company's heading, the voucher's prefix and cheque
    // number end with tail; the lines of the seven layouts.
    auto printed = [&](const QString& tail) {
        for (const auto& [id, name] : accounts)
            cn.mst->Execute(QStringLiteral("UPDATE ActMst SET ActName = ? WHERE ActId = ?"), {name + tail, id});
        cn.trn->Execute(QStringLiteral("UPDATE File1 SET DocPref = substr(DocPref, 1, 3) || ?, ChqNo = substr(ChqNo, 1, 6) || ?"), {tail, tail});
        c.strCompName = company + tail;
        c.strCompAdd1 = add1 + tail;
        c.strCompCity = city + tail;
        QStringList all;
        for (auto [docId, id] : vouchers) {
            const auto lines = vprint::VoucherTextLines(*cn.trn, *cn.mst, docId, id);
            EXPECT_TRUE(lines.has_value()) << docId;
            if (lines) all << *lines;
        }
        return all;
    };
    const QStringList clean = printed(kBlanks);
    ASSERT_TRUE(clean.join(QString()).contains(QStringLiteral("HDFC Bank X Y")));
    const QStringList coded = printed(kCodes);
    ASSERT_EQ(coded.size(), clean.size());
    for (qsizetype i = 0; i < clean.size(); ++i) EXPECT_EQ(coded[i], clean[i]) << i;
    // What reaches the printer: the journal's file holds only the layout's own codes.
    ASSERT_TRUE(vprint::PrintVoucherText(*cn.trn, *cn.mst, 69, kJV));
    ASSERT_EQ(lpCalls.size(), 1u);
    const QByteArray bytes = lpCalls[0].fileBytes;
    EXPECT_EQ(bytes.count('\x0f'), 0);
    EXPECT_EQ(bytes.count('\x1b'), 0);
    EXPECT_EQ(bytes.count('\x0e'), 2);   // the company's name and the title, double width
}
