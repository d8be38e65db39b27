// The purchase analysis reports on purchase bills of both layouts as the
// program's saves wrote them (support/TradeMonth.h, support/FooterPurchases.h):
// each bill's tax and total are what the bill charged, never a charge its
// layout keeps on the bill but does not charge.
#include "excise/ExciseFixture.h"
#include "excise/RptTradeReports.h"
#include "excise/TaxRegister.h"
#include "platform/ui/Kit.h"
#include "support/FooterPurchases.h"

#include <QDateEdit>
#include <map>

namespace {

struct PurchaseAnalysis : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    void SetUp() override
    {
        ExciseFixture<TradeMonthFixture<VoucherTest>>::SetUp();
        if (HasFatalFailure()) return;
        p7 = FooterPurchases::Full();
        p8 = FooterPurchases::Second();
    }
    // The report of May for the document id, as its preview shows it.
    template <class W> QString run(int docId)
    {
        Ctx().intRptDocId = docId;
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPFrDt"))->setDate(TradeMonth::On(5, 1));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPToDt"))->setDate(TradeMonth::On(5, 31));
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        w->close();
        return lastPreview().simplified();
    }
    static void expectRows(const QString& pdf, std::initializer_list<const char*> rows)
    {
        for (const char* r : rows) EXPECT_TRUE(pdf.contains(QString::fromUtf8(r))) << r << "\n" << pdf.toStdString();
    }
    static void expectNone(const QString& pdf, std::initializer_list<const char*> figures)
    {
        for (const char* f : figures) EXPECT_FALSE(pdf.contains(QString::fromUtf8(f))) << f;
    }
    long p7 = 0, p8 = 0;
};

// By party, every purchase id (8) or the purchase bills alone (170): a
// bill's amount is its goods less their discount, its tax what it charged
// as tax, its total its net.
// P/1 (full): 8,000.00, its line's VAT 352.96, 9,177.00 (not 9,276.93
//     with the TOT 1 % of 99.93 its footer keeps out of view).
// P/2 (second): 9,000.00, VAT 389.38, 10,124.00 with the bill's duty 720.00
//     and cess 14.40.
// P/7 (full): 4,800.00 - 96.00 + 2,790.00 = 7,494.00; its lines' VAT
//     209.62 + 146.61 = 356.23 (not the hidden 1,144.48); 8,764.00 (its
//     lines 8,528.91 + "Add Other" 127.93 - "Less Other" 43.28 +
//     insurance 150.00 + round 0.44; not 8,855.56 with the hidden TOT).
// P/8 (second): 7,000.00 - 210.00 + 1,050.00 = 7,840.00; its lines' tax
//     271.60 + 131.25 and its VAT 351.32 = 754.17; 9,323.00.
// Mohan & Co: 450.5; 32,334.00; 1,852.74; 37,388.00.
TEST_F(PurchaseAnalysis, ByPartyEachBillsTaxAndTotalAreWhatItCharged)
{
    ASSERT_EQ(Round2(num(QStringLiteral("SELECT STaxVal FROM SP WHERE SPId = ?"), {p7})), 1144.48);   // kept out of view
    const char* bills[] = {"P/1 200.000 8000.00 352.96 9177.00", "P/2 50.000 9000.00 389.38 10124.00", "P/7 135.500 7494.00 356.23 8764.00",
                           "P/8 65.000 7840.00 754.17 9323.00", "Total of the party 450.500 32334.00 1852.74 37388.00",
                           "Total 450.500 32334.00 1852.74 37388.00"};
    for (const QString& pdf : {run<RptPartyWise>(8), run<RptPrtyWsePur>(170)}) {
        for (const char* b : bills) EXPECT_TRUE(pdf.contains(QLatin1String(b))) << b << "\n" << pdf.toStdString();
        expectNone(pdf, {"9276.93", "1144.48", "8855.56"});
    }
    // A full-layout bill saved before its bill type began SP.Ext1 is told
    // by its TDS block.
    cn.trn->Execute(QStringLiteral("UPDATE SP SET Ext1 = ' ' WHERE SPId IN (?, ?)"), {month.p1, p7});
    expectRows(run<RptPartyWise>(8), {"P/1 200.000 8000.00 352.96 9177.00", "P/7 135.500 7494.00 356.23 8764.00",
                                      "Total 450.500 32334.00 1852.74 37388.00"});
}

// The purchase report of the bills (170), each with its lines, its tax and
// its total: a full-layout bill's tax is its lines' (P/1 352.96, P/7
// 356.23), never its hidden footer rate and tax (12.50 %, 1,144.48); the
// second layout's is its footer's at its rate (P/2 4 % 389.38, P/8 4 %
// 351.32) and its lines' (P/8 402.85).
TEST_F(PurchaseAnalysis, PurchaseReportShowsTheTaxAndTotalEachBillCharged)
{
    const QString pdf = run<RptPurReport>(170);
    expectRows(pdf, {"P/1 Mohan & Co Soap 200.000 40.00 8000.00 Tax on the lines 352.96 Document total 9177.00",
                     "P/2 Mohan & Co Oil 50.000 180.00 9000.00 Tax @ 4.00 % 389.38 Document total 10124.00",
                     "P/7 Mohan & Co Soap 120.000 40.00 4704.00 Oil 15.500 180.00 2790.00 Tax on the lines 356.23 Document total 8764.00",
                     "P/8 Mohan & Co Oil 40.000 175.00 6790.00 Soap 25.000 42.00 1050.00 Tax @ 4.00 % 351.32 Tax on the lines 402.85 "
                     "Document total 9323.00",
                     "Total 450.500 32334.00 Tax 1852.74 Grand total 37388.00"});
    expectNone(pdf, {"12.50 %", "1144.48", "9276.93"});
}

// The purchase tax registers' lines: a full-layout bill saved before its
// bill type began SP.Ext1 is told by its TDS block, so P/7's tax is its
// lines' 356.23, not the 1,144.48 its footer keeps out of view; a bill's
// total, when no voucher of it is found, is what its layout charged: P/7
// 8,764.00 (its lines 8,528.91 + 127.93 - 43.28 + 150.00 + 0.44, not with
// the hidden TOT 91.56), P/8 9,323.00 (with its "Add Other 1" 43.92,
// octroi 21.96 and "Add Other 2" 17.57).
TEST_F(PurchaseAnalysis, TaxRegisterLinesOfAnOlderFullBillAndOfABillWithoutItsVoucher)
{
    cn.trn->Execute(QStringLiteral("UPDATE SP SET Ext1 = ' ' WHERE SPId = ?"), {p7});
    auto bills = [&] {
        std::map<long long, std::pair<double, double>> taxAndTotal;
        for (const excise::TaxLineShare& l : excise::TaxLineShares(*cn.trn, QStringLiteral("170"), TradeMonth::On(5, 1), TradeMonth::On(5, 31), 1, 1)) {
            taxAndTotal[l.spId].first += l.tax;
            taxAndTotal[l.spId].second += l.total;
        }
        for (auto& [sp, f] : taxAndTotal) f = {Round2(f.first), Round2(f.second)};
        return taxAndTotal;
    };
    auto b = bills();
    EXPECT_EQ(b[p7], (std::pair{356.23, 8764.0}));
    EXPECT_EQ(b[p8], (std::pair{351.32, 9323.0}));   // its footer tax; its lines' tax sits in SubTotal II
    cn.trn->Execute(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlFrTrnId IN (?, ?) AND EngnId = 1"), {p7, p8});
    b = bills();
    EXPECT_EQ(b[p7], (std::pair{356.23, 8764.0}));
    EXPECT_EQ(b[p8].second, 9323.0);
}

} // namespace
