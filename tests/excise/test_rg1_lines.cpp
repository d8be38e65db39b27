// The R.G.1 of a product on the month the program's saves wrote
// (support/TradeMonth.h): a product on two lines of one bill takes what the
// bill charged (the value its duty was charged on, the duty and cess),
// shared by the lines' amounts and own duty and adding up to it; a
// clearance on the period's last day is in the period.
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
#include <cmath>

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
    // The R.G.1 clearances of a product in June as "Qty2|Amt1|ExRate|ExAmt|Remark".
    std::vector<std::string> clearances(long prd)
    {
        auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        books::ReportRun run(work, "TmpDStock", "TmpId");
        const long long id = excise::BuildDailyStock(run, *cn.trn, prd, 1, 1, Ctx().OldFrDt, {}, on(6, 1), on(6, 30));
        db::Recordset rs = work->Query(QStringLiteral("SELECT Qty2, Amt1, ExRate, ExAmt, Amt2, Remark FROM TmpDStock WHERE TmpId = ? AND "
                                                      "Qty2 <> 0 AND DocDate >= ? AND DocDate <= ? ORDER BY SrNo"),
                                       {id, on(6, 1), on(6, 30)});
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
    long s20 = 0;
};

// A clearance's value is its share of the value its bill's duty was charged
// on (the product's excise row shared by the lines' amounts), so value x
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
    // Soap's two lines of S/20 share its row by their amounts and duties:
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
    // paisa; each product's values, duty and cess are the ER-1's of its heading.
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(er1, *cn.trn, *cn.mst, on(6, 1), on(6, 30), 1);
    for (long prd : {long{InvoiceData::kSoap}, long{InvoiceData::kOil}, TradeMonth::kWax}) {
        SCOPED_TRACE(prd);
        double value = 0, duty = 0, cess = 0;
        for (const std::string& r : clearances(prd)) {
            const QStringList f = QString::fromStdString(r).split('|');
            if (f[5].startsWith(QLatin1String("S/"))) {
                EXPECT_LE(std::fabs(f[1].toDouble() * f[2].toDouble() / 100 - f[3].toDouble()), 0.0051) << r;
            }
            value += f[1].toDouble();
            duty += f[3].toDouble();
            cess += f[4].toDouble();
        }
        const QString heading = GetValue(*cn.mst, QStringLiteral("SELECT PrdChaptHead FROM PrdMst WHERE PrdId = ?"), {prd}).toString();
        EXPECT_EQ(text(QStringLiteral("SELECT printf('%.2f|%.2f|%.2f', TotAssVal, ExVal, ETVal) FROM ER1 WHERE ER1Id = ? AND ChptHdNo = ?"),
                       {id, heading}),
                  QStringLiteral("%1|%2|%3").arg(value, 0, 'f', 2).arg(duty, 0, 'f', 2).arg(cess, 0, 'f', 2));
    }
    er1.Release();
}

} // namespace
