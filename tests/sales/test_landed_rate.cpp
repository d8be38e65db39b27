// The landed purchase rate (GetRevisedRate, GetRevisedRateByVal) of
// purchase bills typed into both layouts' own calculation and saved by
// the purchase save: what each bill charged on one unit of each of its
// products, never a charge its layout keeps but does not charge.
#include "sales/StockValue.h"
#include "support/FooterPurchases.h"

namespace {

struct LandedRate : TradeMonthFixture<VoucherTest> {
    static QDate on(int m, int d) { return TradeMonth::On(m, d); }
    static long fullWithFooter() { return FooterPurchases::Full(); }
    static long secondWithFooter() { return FooterPurchases::Second(); }
    static double num(const QString& sql, const db::Params& p) { return Ctx().cnTrn->Query(sql, p).Field(0).toDouble(); }
    // What the bill charged before its round-off, and the sum over its
    // lines of each function's rate times the line's quantity.
    struct Sums {
        double charged = 0, byRate = 0, byValue = 0;
    };
    static Sums sums(long sp)
    {
        Sums s;
        s.charged = num(QStringLiteral("SELECT f.DocAmt - SP.RoundUp FROM SP JOIN MdlsDefM m ON m.MdlFrTrnId = SP.SPId AND m.EngnId = 1 "
                                       "JOIN File1 f ON f.File1Id = m.EngnFrTrnId WHERE SP.SPId = ?"),
                        {sp});
        db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT PrdId, Qty FROM SPDet WHERE SPId = ?"), {sp});
        while (rs.next()) {
            const long prd = static_cast<long>(rs.Field(0).toLongLong());
            const double qty = rs.Field(1).toDouble();
            s.byRate += qty * GetRevisedRate(*Ctx().cnTrn, {}, prd, QString(), sp);
            s.byValue += qty * GetRevisedRateByVal(*Ctx().cnTrn, {}, prd, QString(), sp);
        }
        return s;
    }
};

// Each bill's products at their landed rates come to what the bill
// charged before its round-off (within the paise its figures were rounded
// to), by rates and by values alike:
// P/1 (full) 9,176.96: its line's duty, cesses and VAT 4 %, not the VAT
//     12.5 % (352.96 here, the lines' tax in this tax mode) and TOT 1 %
//     (99.93) its footer keeps out of view;
// P/2 (second) 10,123.78: its bill's duty 720.00 and cess 14.40, which its
//     line's duty rate (0) does not hold, and VAT 389.38;
// P/7 (full) 8,763.56: the lines 5,450.01 (4,800.00 - 96.00 + 47.04 +
//     duty 475.10 + 9.50 + 4.75 + VAT 209.62) + 3,078.90 (2,790.00 + 139.50
//     + 2.79 + 146.61) = 8,528.91, "Add Other" 127.93, "Less Other" 0.5 %
//     of 8,656.84 = 43.28, insurance 150.00; not the hidden VAT 1,144.48,
//     TOT 91.56 and cess 12.29 it keeps;
// P/8 (second) 9,323.18: the lines' totals 7,061.60 + 1,181.25 = 8,242.85
//     (their tax 271.60 and 131.25 in them), discount 164.86, packing 1 %
//     of 8,050.00 = 80.50, SubTotal I 8,158.49, duty 652.68, cess 13.05,
//     "Less Other" 41.21, SubTotal II 8,783.01, VAT 351.32, surcharge
//     17.57, TOT 87.83, "Add Other 1" 43.92, octroi 21.96, "Add Other 2"
//     17.57.
TEST_F(LandedRate, EachBillsProductsComeToWhatItCharged)
{
    const long p7 = fullWithFooter(), p8 = secondWithFooter();
    struct Bill { const char* what; long sp; double charged; };
    for (const Bill& b : {Bill{"P/1", month.p1, 9176.96}, Bill{"P/2", month.p2, 10123.78}, Bill{"P/7", p7, 8763.56}, Bill{"P/8", p8, 9323.18}}) {
        SCOPED_TRACE(b.what);
        const Sums s = sums(b.sp);
        EXPECT_NEAR(s.charged, b.charged, 0.001);
        EXPECT_NEAR(s.byRate, b.charged, 0.02);
        EXPECT_NEAR(s.byValue, b.charged, 0.02);
    }
}

// A full-layout bill saved before its bill type began SP.Ext1 is told by
// its TDS block: P/1 with a blank there is still landed at 45.8848 (40 +
// duty 4 + cesses 0.12, VAT 4 %), P/2 (no TDS block) still at its bill's
// 202.47552 (180 + duty 14.40 + cess 0.288, VAT 4 %).
TEST_F(LandedRate, AnOlderFullLayoutBillIsToldByItsTdsBlock)
{
    Ctx().cnTrn->Execute(QStringLiteral("UPDATE SP SET Ext1 = ' ' WHERE SPId = ?"), {static_cast<long long>(month.p1)});
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 31), InvoiceData::kSoap, pur, 0), 45.8848, 1e-9);
    EXPECT_NEAR(GetRevisedRateByVal(*Ctx().cnTrn, on(5, 31), InvoiceData::kSoap, pur, 0), 45.8848, 1e-9);
    EXPECT_NEAR(GetRevisedRate(*Ctx().cnTrn, on(5, 31), InvoiceData::kOil, pur, 0), 202.47552, 1e-9);
}

} // namespace
