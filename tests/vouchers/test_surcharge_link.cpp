// A journal tied to a sales bill of the month the program's saves wrote
// (support/TradeMonth.h): the surcharge rate it writes to the bill is its
// total on the bill's base, which takes in the bill's C.S.T. (Add Other)
// as it takes in its VAT.
#include "support/TradeMonth.h"
#include "vouchers/VoucherEngine.h"

namespace {

using MonthSurcharge = TradeMonthFixture<VoucherTest>;

TEST_F(MonthSurcharge, TheBillsBaseTakesInItsAddOtherAndItsVat)
{
    using namespace vchr;
    // S/2: goods 1,000 + 1,000, C.S.T. 84.08: 2,084.08, raised to 2,085.
    // S/1: goods 6,000, VAT 826.50: 6,826.50, raised to 6,827.
    EXPECT_EQ(BillBase(*cn.trn, month.s2), 2085);
    EXPECT_EQ(BillBase(*cn.trn, month.s1), 6827);

    // A journal of 208.50 tied to S/2 as its surcharge rate (kind 3): 100 x
    // 208.50 / 2,085 = 10.00 %.
    const SaveOutcome o = save(journal(kRent, "1", {{kCash, 208.50}}));
    ASSERT_EQ(o.status, SaveStatus::Saved);
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (?, 19, ?, 1, ?)"),
                    {db::NextKey(*cn.trn, QStringLiteral("MdlsDefM"), QStringLiteral("MdlDefMId")), month.s2, o.file1Id});
    const Link link = ReadLink(*cn.trn, o.file1Id, 3);
    ASSERT_EQ(link.billId, month.s2);
    Voucher v = journal(kRent, "1", {{kCash, 208.50}}, QStringLiteral("JV/"), o.docNo);
    v.file1Id = o.file1Id;
    ASSERT_EQ(save(v, {kRent, QStringLiteral("1"), 208.50}, link).status, SaveStatus::Saved);
    EXPECT_EQ(num(QStringLiteral("SELECT SurRate FROM SP WHERE SPId = ?"), {month.s2}), 10);
}

} // namespace
