// The R.G.1 of a product on the month the program's saves wrote
// (support/TradeMonth.h): a product on two lines of one bill takes what the
// bill charged, shared by quantity and adding up to it; a clearance on the
// period's last day is in the period.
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

} // namespace
