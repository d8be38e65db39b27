// The R.G.1 of a product on the month the program's saves wrote
// (support/TradeMonth.h): a product on two lines of one bill takes what the
// bill charged (the value its duty was charged on, the duty and cess),
// shared by the lines' assessable values and own duty and adding up to it;
// a clearance on the period's last day is in the period.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseRegisters.h"
#include "excise/RptDailyStock.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/TradeMonth.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

struct Rg1Lines : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    void SetUp() override
    {
        ExciseFixture::SetUp();
        if (HasFatalFailure()) return;
        // S/7, 6 May: Soap on two lines, 2.55 x 50 = 127.50 each; duty
        // 10 % 25.50; cess 2 % 0.51; SubTotal II 281.01; VAT 12.5 % 35.13.
        // Its excise row: 5.1 / 255.00 / 25.50 / 0.51.
        s7 = month.Sale(QStringLiteral("S/"), 7, on(5, 6), {{InvoiceData::kSoap, 2.55, 50, 10}, {InvoiceData::kSoap, 2.55, 50, 10}});
    }
    // The R.G.1 rows of Soap in the period as "Day|Balance|Qty2|Amt1|ExAmt|Amt2|TQty2|Remark".
    std::string rows(const QDate& from, const QDate& to)
    {
        auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        books::ReportRun run(work, "TmpDStock", "TmpId");
        const long long id = excise::BuildDailyStock(run, *cn.trn, InvoiceData::kSoap, 1, 1, Ctx().OldFrDt, {}, from, to);
        db::Recordset rs = work->Query(QStringLiteral("SELECT DocDate, Balance, Qty2, Amt1, ExAmt, Amt2, TQty2, Remark FROM TmpDStock "
                                                      "WHERE TmpId = ? AND DocDate >= ? AND DocDate <= ? ORDER BY SrNo"),
                                       {id, from, to});
        QStringList out;
        while (rs.next()) {
            QStringList f{QString::number(rs.Field(0).toDate().day())};
            for (int i = 1; i < 7; ++i) f << QString::number(rs.Field(i).toDouble(), 'g', 10);
            f << rs.Field(7).toString();
            out << f.join('|');
        }
        rs.Close();
        run.Release();
        return out.join('\n').toStdString();
    }
    // The R.G.1 clearances of a product in the period as "Qty2|Amt1|ExRate|ExAmt|Amt2|Remark".
    std::vector<std::string> clearances(long prd, const QDate& from, const QDate& to)
    {
        auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        books::ReportRun run(work, "TmpDStock", "TmpId");
        const long long id = excise::BuildDailyStock(run, *cn.trn, prd, 1, 1, Ctx().OldFrDt, {}, from, to);
        db::Recordset rs = work->Query(QStringLiteral("SELECT Qty2, Amt1, ExRate, ExAmt, Amt2, Remark FROM TmpDStock WHERE TmpId = ? AND "
                                                      "Qty2 <> 0 AND DocDate >= ? AND DocDate <= ? ORDER BY SrNo"),
                                       {id, from, to});
        std::vector<std::string> out;
        while (rs.next()) {
            QStringList f;
            for (int i = 0; i < 5; ++i) f << QString::number(rs.Field(i).toDouble(), 'f', i == 0 ? 3 : 2);
            f << rs.Field(5).toString();
            out.push_back(f.join('|').toStdString());
        }
        rs.Close();
        run.Release();
        return out;
    }
    long s7 = 0;
};

TEST_F(Rg1Lines, EachLineTakesItsShareOfWhatTheBillCharged)
{
    EXPECT_EQ(text(QStringLiteral("SELECT ExQty || '/' || AssVal || '/' || ExAmt || '/' || ETAmt FROM EX1 WHERE ExTrnId = ?"), {s7}),
              "5.1/255.0/25.5/0.51");
    // 6 May: 50 on hand; the two lines share the duty 12.75 + 12.75 and
    // the cess 0.26 + 0.25; then S/2 and S/3 as the month has them.
    EXPECT_EQ(rows(on(5, 6), on(5, 12)), "6|50|2.55|127.5|12.75|0.26|47.45|S/7\n"
                                         "6|47.45|2.55|127.5|12.75|0.25|44.9|S/7\n"
                                         "8|44.9|20|1000|100|2|24.9|S/2\n"
                                         "12|24.9|10|500|50|1|14.9|S/3");
    // A period whose only clearance is on its last day shows that clearance
    // alone, no stock brought forward.
    EXPECT_EQ(rows(on(5, 13), on(5, 20)), "20|14.9|20|1000|100|2|-5.1|B/1");
}

// A product on two lines of a 165 whose extra columns are not in proportion
// to their amounts, or whose duty rates differ: each R.G.1 line is valued
// as its duty was charged (its value at its rate is its duty), and the
// product's lines add up to its excise row and to the ER-1's rows.
// S/21, 2 Jul, the extra column at a percentage of the amount, packing 2 %:
//   Soap 10 x 50 = 500.00 + 4 % = 520.00 (duty 52.00) and Soap 20 x 50 =
//   1,000.00 + 2 % = 1,020.00 (102.00); gross 1,500.00, packing 30.00;
//   duty 10 % of 1,570.00 = 157.00, cess 3.14. Its lines 530.13 (1,570.00
//   x 520 / 1,540) / 53.01 and 1,039.87 / 103.99 (by amount the values
//   would be 523.33 and 1,046.67); cess 1.06 and 2.08.
// S/22, 3 Jul, discount 10 %: Soap 4 x 50 = 200.00 at 10 % and 8 x 50 =
//   400.00 at 12.5 % (as from its base); discount 60.00; duty 18.00 +
//   45.00 = 63.00, cess 1.26. Its lines 180.00 / 18.00 / 0.36 and 360.00 /
//   45.00 / 0.90 (by value the duty would be 21.00 and 42.00).
TEST_F(Rg1Lines, LinesWithUnequalExtraColumnsOrRatesAreValuedAsTheirDutyWasCharged)
{
    {
        WindowBill w(165, 41, on(7, 2));
        w.Options().intAddCol = 1;
        w.Options().intAddColKind = 2;
        const int first = w.Line(QStringLiteral("S1"), 10);
        w.Cell(first, w.Cols().addRate, QStringLiteral("4"));
        const int second = w.Line(QStringLiteral("S1"), 20);
        w.Cell(second, w.Cols().addRate, QStringLiteral("2"));
        ASSERT_EQ(w.At(first, w.Cols().assVal), QStringLiteral("520.00"));
        ASSERT_EQ(w.At(second, w.Cols().assVal), QStringLiteral("1020.00"));
        w.Charge(sales::kPackRate, QStringLiteral("2"));
        ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("157.00"));
        ASSERT_EQ(sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 21), w.Rules(), vchr::AcceptProposal).status,
                  sales::SaleSaveStatus::Saved);
    }
    {
        WindowBill w(165, 41, on(7, 3));
        w.Line(QStringLiteral("S1"), 4);
        w.Line(QStringLiteral("S1"), 8, 0, 12.5);
        w.Charge(sales::kDiscRate, QStringLiteral("10"));
        ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("63.00"));
        ASSERT_EQ(sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 22), w.Rules(), vchr::AcceptProposal).status,
                  sales::SaleSaveStatus::Saved);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT AssVal || '/' || ExAmt || '/' || ETAmt AS r FROM EX1 "
                                  "WHERE ExDocId = 165 AND ExDocDate >= ? ORDER BY EX1Id)"),
                   {on(7, 1)}),
              "1570.0/157.0/3.14 540.0/63.0/1.26");
    const std::vector<std::string> soap = clearances(InvoiceData::kSoap, on(7, 1), on(7, 31));
    EXPECT_EQ(soap, (std::vector<std::string>{"10.000|530.13|10.00|53.01|1.06|S/21", "20.000|1039.87|10.00|103.99|2.08|S/21",
                                              "4.000|180.00|10.00|18.00|0.36|S/22", "8.000|360.00|12.50|45.00|0.90|S/22"}));
    // The ER-1 of July: Soap at 10 % 34 / 1,750.00 / 175.00 / 3.50, at
    // 12.5 % 8 / 360.00 / 45.00 / 0.90, each row the R.G.1's lines at its rate.
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(er1, *cn.trn, *cn.mst, on(7, 1), on(7, 31), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT printf('%.3f|%.2f|%.2f|%.2f|%.2f', TotQty, TotAssVal, ExRate, "
                                  "ExVal, ETVal) AS r FROM ER1 WHERE ER1Id = ? AND ChptHdNo = '3401.11' ORDER BY ExRate)"),
                   {id}),
              "34.000|1750.00|10.00|175.00|3.50 ; 8.000|360.00|12.50|45.00|0.90");
    er1.Release();
}

// An excise invoice charges its duty rate on its whole gross, whatever rate
// a line shows. B/21, 2 Jul, made on its window: Soap 7.5 x 60 = 450.00 at
// the bill's 10 %, Oil 2.25 x 150 = 337.50 showing 12.5 % and Soap 3.5 x 60
// = 210.00 showing 16 % (as from a base); discount 5 %, packing 20.00;
// gross 997.50, duty 10 % of it 99.75, in whole rupees 100.00, cess 2.00.
// Its excise rows carry 10 % and share the 100.00 by the amounts at 10 %
// (45.00 + 21.00 : 33.75): Soap 660.00 / 66.17, Oil 337.50 / 33.83; the
// cess 1.32 and 0.68. The R.G.1, the ER-1 and the excise register print
// them at 10 %, each value at 10 % its duty within the rupee's rounding.
TEST_F(Rg1Lines, AnExciseInvoicesRowsCarryTheRateItChargedOnItsGross)
{
    long b21 = 0;
    {
        WindowBill w(161, 41, on(7, 2));
        w.Line(QStringLiteral("S1"), 7.5, 60);
        const int oil = w.Line(QStringLiteral("O1"), 2.25, 150, 12.5);
        const int soap = w.Line(QStringLiteral("S1"), 3.5, 60, 16);
        w.Charge(sales::kDiscRate, QStringLiteral("5"));
        w.Charge(sales::kPackVal, QStringLiteral("20"));
        w.Charge(sales::kETRate, QStringLiteral("2"));
        ASSERT_EQ(w.At(oil, w.Cols().exRate), QStringLiteral("12.50"));
        ASSERT_EQ(w.At(soap, w.Cols().exRate), QStringLiteral("16.00"));
        ASSERT_EQ(w.Box("txtDutyRate"), QStringLiteral("10.00"));
        ASSERT_EQ(w.Box("LblGross"), QStringLiteral("997.50"));
        ASSERT_EQ(w.Box("TxtDiscVal"), QStringLiteral("49.88"));
        ASSERT_EQ(w.Box("lblExcVal"), QStringLiteral("100.00"));
        ASSERT_EQ(w.Box("TxtETVal"), QStringLiteral("2.00"));
        w.Doc().hdr.NatRmvId = 1;
        w.Doc().hdr.CatId = 1;
        const sales::SaleSaveOutcome o =
            sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("B/"), 21), w.Rules(), vchr::AcceptProposal);
        ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
        b21 = o.spId;
    }
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT CAST(ExPrdId AS INTEGER) || '/' || ExQty || '/' || "
                                  "printf('%.2f/%.2f/%.2f/%.2f/%.2f', AssVal, ExRate, ExAmt, ETRate, ETAmt) AS r FROM EX1 "
                                  "WHERE ExTrnId = ? ORDER BY EX1Id)"),
                   {b21}),
              "1/11.0/660.00/10.00/66.17/2.00/1.32 2/2.25/337.50/10.00/33.83/2.00/0.68");
    // The lines keep what the window showed them with.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT printf('%.2f/%.2f', ExRate, ExVal) AS r FROM SPDet "
                                  "WHERE SPId = ? ORDER BY SPDetId)"),
                   {b21}),
              "10.00/45.00 12.50/42.19 16.00/33.60");

    // The R.G.1: Soap's two lines share its row by their values at 10 %.
    EXPECT_EQ(clearances(InvoiceData::kSoap, on(7, 1), on(7, 31)),
              (std::vector<std::string>{"7.500|450.00|10.00|45.12|0.90|B/21", "3.500|210.00|10.00|21.05|0.42|B/21"}));
    EXPECT_EQ(clearances(InvoiceData::kOil, on(7, 1), on(7, 31)), (std::vector<std::string>{"2.250|337.50|10.00|33.83|0.68|B/21"}));

    // The ER-1: a row a heading at 10 %, none at the lines' other rates.
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(er1, *cn.trn, *cn.mst, on(7, 1), on(7, 31), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || printf('%.3f|%.2f|%.2f|%.2f|%.2f|%.2f', "
                                  "TotQty, TotAssVal, ExRate, ExVal, ETRate, ETVal) AS r FROM ER1 WHERE ER1Id = ? AND TotQty <> 0 "
                                  "ORDER BY ChptHdNo, ExRate)"),
                   {id}),
              "1515.90|2.250|337.50|10.00|33.83|2.00|0.68 ; 3401.11|11.000|660.00|10.00|66.17|2.00|1.32");
    er1.Release();

    // The excise register of sales: what the bill charged.
    const std::vector<excise::ExciseRegisterBill> reg = excise::ExciseRegisterBills(*cn.trn, false, on(7, 1), on(7, 31));
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(reg[0].assVal, 0, 'f', 2).arg(reg[0].duty, 0, 'f', 2).arg(reg[0].cess, 0, 'f', 2),
              QStringLiteral("997.50/100.00/2.00"));
}

TEST_F(Rg1Lines, ThePrintedRegisterEndsWithItsLastDay)
{
    QPointer<RptDailyStock> w = new RptDailyStock;
    kit::ShowChild(w.data());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    w->txtPrdCode->setFocus();
    QTest::keyClicks(w->txtPrdCode, QStringLiteral("S1"));
    QTest::keyClick(w->txtPrdCode, Qt::Key_Tab);
    auto print = [&](const QDate& from, const QDate& to) {
        w->DTPFrDt->setDate(from);
        w->DTPToDt->setDate(to);
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        return lastPreview().simplified();
    };
    const auto dmy = [this](int m, int d) { return on(m, d).toString(QStringLiteral("dd-MM-yyyy")); };
    QString pdf = print(on(5, 6), on(5, 12));
    for (const QString& row : {dmy(5, 6) + " S/7 50.000 0.000 50.000 2.550 127.50 10.00 12.75 0.26 47.450",
                               dmy(5, 6) + " S/7 47.450 0.000 47.450 2.550 127.50 10.00 12.75 0.25 44.900",
                               dmy(5, 12) + " S/3 24.900 0.000 24.900 10.000 500.00 10.00 50.00 1.00 14.900",
                               QStringLiteral("Total 0.000 35.100 1755.00 175.50 3.51")})
        EXPECT_TRUE(pdf.contains(row)) << row.toStdString() << "\n" << pdf.toStdString();
    pdf = print(on(5, 13), on(5, 20));
    EXPECT_TRUE(pdf.contains(dmy(5, 20) + " B/1 14.900 0.000 14.900 20.000 1000.00 10.00 100.00 2.00 -5.100")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("B/F"))) << pdf.toStdString();
    w->close();
}


// June (support/TradeMonth.h) and a bill with discount 5 % and packing 2 %
// (S/20, 10 Jun): Soap 20 and 10.5 at 60 (1,200.00 + 630.00) and Oil 5 at
// 150 at Soap's 10 % (750.00); gross 2,580.00, discount 129.00, packing
// 49.02, assessable 2,500.02, duty 10 % 250.00. Its excise rows: Soap
// 1,773.27 (2,500.02 x 1,830 / 2,580) and 177.33 (250 x 183 / 258); Oil
// 726.75 and 72.67.
struct Rg1June : Rg1Lines {
    void SetUp() override
    {
        Rg1Lines::SetUp();
        if (HasFatalFailure()) return;
        month.PostJune();
        WindowBill w(165, 41, on(6, 10));
        w.Line(QStringLiteral("S1"), 20, 60);
        w.Line(QStringLiteral("S1"), 10.5, 60);
        w.Line(QStringLiteral("O1"), 5, 150, 10);
        w.Charge(sales::kDiscRate, QStringLiteral("5"));
        w.Charge(sales::kPackRate, QStringLiteral("2"));
        EXPECT_EQ(w.Box("lblExcVal"), QStringLiteral("250.00"));
        const sales::SaleSaveOutcome o =
            sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 20), w.Rules(), vchr::AcceptProposal);
        ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
        s20 = o.spId;
    }
    // The R.G.1 clearances of a product in June.
    std::vector<std::string> clearances(long prd) { return Rg1Lines::clearances(prd, on(6, 1), on(6, 30)); }
    long s20 = 0;
};

// A clearance's value is its share of the value its bill's duty was charged
// on (the product's excise row shared by the lines' assessable values, here
// their amounts), so value x
// rate is its duty within a paisa and the R.G.1's values add up to the
// ER-1's; an excise invoice's whole-rupee duty goes to its lines by their
// assessable values.
TEST_F(Rg1June, ClearancesAreValuedAsTheirDutyWasCharged)
{
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT CAST(ExPrdId AS INTEGER) || '/' || round(AssVal, 2) || '/' || "
                                  "round(ExAmt, 2) AS r FROM EX1 WHERE ExTrnId = ? ORDER BY EX1Id)"),
                   {s20}),
              "1/1773.27/177.33 2/726.75/72.67");
    const std::vector<std::string> oil = clearances(InvoiceData::kOil);
    EXPECT_NE(std::find(oil.begin(), oil.end(), "5.000|726.75|10.00|72.67|1.45|S/20"), oil.end()) << testing::PrintToString(oil);
    // Soap's two lines of S/20 share its row by their values and duties:
    // 1,162.80 (1,773.27 x 1,200 / 1,830) and 610.47; 116.28 and 61.05.
    const std::vector<std::string> soap = clearances(InvoiceData::kSoap);
    for (const char* row : {"20.000|1162.80|10.00|116.28|", "10.500|610.47|10.00|61.05|"})
        EXPECT_TRUE(std::any_of(soap.begin(), soap.end(), [&](const std::string& r) { return r.rfind(row, 0) == 0 && r.find("S/20") != std::string::npos; }))
            << row << "\n" << testing::PrintToString(soap);
    // B/2's Wax 7 for 3,077.40 and 16 for 7,154.74 share its 819.00 and
    // 16.00 by their own duty 246.19 and 572.38 (not by quantity: 249.26
    // and 569.74); their values are their amounts as the bill keeps them.
    const std::vector<std::string> wax = clearances(TradeMonth::kWax);
    for (const char* row : {"7.000|3077.41|8.00|246.32|4.81|B/2", "16.000|7154.73|8.00|572.68|11.19|B/2"})
        EXPECT_NE(std::find(wax.begin(), wax.end(), row), wax.end()) << row << "\n" << testing::PrintToString(wax);

    // Every sales invoice's clearance at its rate is its duty within a
    // paisa; each product's values, duty and cess at a rate are the ER-1's
    // row of its heading at that rate (Oil's S/20 at Soap's 10 %, S/17 at 0 %).
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(er1, *cn.trn, *cn.mst, on(6, 1), on(6, 30), 1);
    for (long prd : {long{InvoiceData::kSoap}, long{InvoiceData::kOil}, TradeMonth::kWax}) {
        SCOPED_TRACE(prd);
        std::map<double, std::array<double, 3>> atRate;   // value, duty, cess
        for (const std::string& r : clearances(prd)) {
            const QStringList f = QString::fromStdString(r).split('|');
            if (f[5].startsWith(QLatin1String("S/"))) {
                EXPECT_LE(std::fabs(f[1].toDouble() * f[2].toDouble() / 100 - f[3].toDouble()), 0.0051) << r;
            }
            std::array<double, 3>& t = atRate[f[2].toDouble()];
            t[0] += f[1].toDouble();
            t[1] += f[3].toDouble();
            t[2] += f[4].toDouble();
        }
        QStringList want;
        for (const auto& [rate, t] : atRate)
            want << QStringLiteral("%1|%2|%3|%4").arg(rate, 0, 'f', 2).arg(t[0], 0, 'f', 2).arg(t[1], 0, 'f', 2).arg(t[2], 0, 'f', 2);
        const QString heading = GetValue(*cn.mst, QStringLiteral("SELECT PrdChaptHead FROM PrdMst WHERE PrdId = ?"), {prd}).toString();
        EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT printf('%.2f|%.2f|%.2f|%.2f', ExRate, TotAssVal, ExVal, ETVal) "
                                      "AS r FROM ER1 WHERE ER1Id = ? AND ChptHdNo = ? ORDER BY ExRate)"),
                       {id, heading}),
                  want.join(QStringLiteral(" ; ")));
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1 WHERE ER1Id = ? AND ChptHdNo = '1515.90'"), {id}), 2);
    er1.Release();
}

} // namespace
