// The excise register windows driven as a user drives them on the month
// the program's saves wrote (support/TradeMonth.h), every template read
// back from its PDF against the figures worked by hand from the bills,
// with a company name holding a quote.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/RptCENVAT.h"
#include "excise/RptDailyStock.h"
#include "excise/RptER1.h"
#include "excise/RptPLA.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/TradeMonth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct ReportWindows : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    void SetUp() override
    {
        ExciseFixture::SetUp();
        if (HasFatalFailure()) return;
        Ctx().strCompName = QStringLiteral("Ram's Traders");
        Ctx().strEccNo = QStringLiteral("AAAPR1234QXM001");
    }
    template <class W> W* open()
    {
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Ok, with no message; the preview's text with runs of blanks folded.
    template <class W> QString ok(W* w)
    {
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        return lastPreview().simplified();
    }
    void expectIn(const QString& pdf, const QStringList& parts, const QStringList& not_ = {})
    {
        for (const QString& p : parts) EXPECT_TRUE(pdf.contains(p)) << p.toStdString() << "\n" << pdf.toStdString();
        for (const QString& p : not_) EXPECT_FALSE(pdf.contains(p)) << p.toStdString() << "\n" << pdf.toStdString();
    }
    QString y() const { return QString::number(on(4, 1).year()); }
    QString dmy(int m, int d) const { return on(m, d).toString(QStringLiteral("dd-MM-yyyy")); }
};

// The PLA of April and May: the challan's credit, the monthly debits of the
// clearances paid through it, the balance run from what was brought forward.
TEST_F(ReportWindows, PlaRegisterPostsThenPrints)
{
    QPointer<RptPLA> w = open<RptPLA>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Personal Ledger Account"));
    EXPECT_FALSE(w->ChkRepost->isVisible());
    EXPECT_TRUE(w->ChkRepost->isChecked());
    EXPECT_EQ(w->DTPFrDt->date(), Ctx().OldFrDt);
    w->DTPToDt->setDate(on(5, 31));
    // From after to: the message only, nothing posted.
    w->DTPFrDt->setDate(on(6, 1));
    boxes.Clear();
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("From Date Should not be Greater than To Date")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA")), 3);

    // T/1, 28 May, through the PLA: Soap 4 x 50 = 200, duty 20.00, cess
    // 0.40. The May debit becomes 800 + 20 = 820.00 and 16 + 0.40 = 16.40.
    month.SoapSale(QStringLiteral("T/"), 1, on(5, 28), 4);
    w->DTPFrDt->setDate(on(4, 1));
    QString pdf = ok(w.data());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA WHERE File1Id = 0")), 2);
    EXPECT_EQ(w->SalNos, QStringLiteral("S/1, S/2, B/1, T/1"));
    // Rows by date: April's debit (none), the challan TR/1 (credit 1,000 /
    // 20), May's debit; the balance 1,000 - 820 = 180.00, 20 - 16.40 = 3.60.
    expectIn(pdf, {"Ram's Traders", "AAAPR1234QXM001", "PERSONAL LEDGER ACCOUNT",
                   "CENVAT credit at the start of the period: duty 500.00, cess 10.00", "Balance brought forward 0.00 0.00",
                   "Clearances of Apr-", "0.00 0.00 0.00 0.00 0.00 0.00", "TR-6 Challan TR/1 1000.00 0.00 1000.00 20.00 0.00 20.00",
                   "Clearances of May-", "0.00 820.00 180.00 0.00 16.40 3.60", "Total 1000.00 820.00 180.00 20.00 16.40 3.60",
                   "Sales paid through the PLA: S/1, S/2, B/1, T/1)"},
             {"S/3,"});
    EXPECT_TRUE(pdf.contains("From Apr-" + y() + " To May-" + y()));

    // May alone: the balance starts from what the PLA holds on 1 May, the
    // challan's 1,000.00 and 20.00 (April's debit is 0); the CENVAT credit
    // then is the opening's 500.00 and 10.00 (no April movement).
    w->DTPFrDt->setDate(on(5, 1));
    pdf = ok(w.data());
    expectIn(pdf, {"CENVAT credit at the start of the period: duty 500.00, cess 10.00", "Balance brought forward 1000.00 20.00",
                   "Clearances of May-" + y() + " 0.00 820.00 180.00 0.00 16.40 3.60",
                   "Total 0.00 820.00 180.00 0.00 16.40 3.60"},
             {"TR-6 Challan"});
    // June alone: what May left, 1,000 - 820 = 180.00 and 20 - 16.40 = 3.60.
    w->DTPFrDt->setDate(on(6, 1));
    w->DTPToDt->setDate(on(6, 30));
    pdf = ok(w.data());
    expectIn(pdf, {"Balance brought forward 180.00 3.60", "Total 0.00 0.00 180.00 0.00 0.00 3.60"});
    w->DTPFrDt->setDate(on(4, 1));
    w->DTPToDt->setDate(on(5, 31));

    // Written as text, the amounts keep their two decimals.
    w->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
    w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("pla.txt"));
    boxes.Clear();
    w->cmdOk_Click();
    QFile txt(Ctx().strLocFldr + QStringLiteral("/pla.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << boxes.Texts().join('|').toStdString();
    const QString plain = QString::fromUtf8(txt.readAll()).simplified();
    EXPECT_TRUE(plain.contains(QStringLiteral("Total 1000.00 820.00 180.00 20.00 16.40 3.60"))) << plain.toStdString();

    // File without a name: the message, and the posting stays.
    w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->clear();
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please enter correct file name.")});
    // A file name: the PDF in the export folder.
    w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("pla.pdf"));
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_TRUE(QFile::exists(Ctx().strLocFldr + QStringLiteral("/pla.pdf"))) << boxes.Texts().join('|').toStdString();
    w->close();
}

// The CENVAT credit of May: the opening, the purchases' credits, the
// clearance paid from it, the running balance; duty and cess alike.
TEST_F(ReportWindows, CenvatRegistersOfDutyAndCess)
{
    QPointer<RptCENVAT> w = open<RptCENVAT>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CENVAT Report"));
    w->DTPFrDt->setDate(on(5, 1));
    w->DTPToDt->setDate(on(5, 31));
    QString pdf = ok(w.data());
    EXPECT_EQ(w->SalNos, QStringLiteral("S/3"));
    // Duty: 500.00 at 1 May; P/1 + 800.00 -> 1,300.00; P/2 + 720.00 ->
    // 2,020.00; S/3 - 50.00 -> 1,970.00.
    expectIn(pdf, {"Ram's Traders", "CENVAT CREDIT REGISTER - BASIC EXCISE DUTY", "Opening balance 500.00",
                   "P/1 Soap 200.000 Nos 10.00 800.00 1300.00", "P/2 Oil 50.000 Kg 8.00 720.00 2020.00",
                   "S/3 Soap 10.000 Nos 10.00 50.00 1970.00", "Total 1520.00 50.00 1970.00", "Sales paid from the CENVAT credit: S/3)"},
             {"S/1", "S/2", "B/1"});
    // Cess: 10.00; P/1 + 16.00 -> 26.00; P/2 + 14.40 -> 40.40; S/3 - 1.00 -> 39.40.
    w->OptET->setChecked(true);
    pdf = ok(w.data());
    expectIn(pdf, {"CENVAT CREDIT REGISTER - EDUCATION CESS", "Opening balance 10.00", "P/1 Soap 200.000 Nos 2.00 16.00 26.00",
                   "P/2 Oil 50.000 Kg 2.00 14.40 40.40", "S/3 Soap 10.000 Nos 2.00 1.00 39.40", "Total 30.40 1.00 39.40"});

    // From 3 May: P/1 of 2 May is in the opening (500 + 800 = 1,300.00),
    // P/2 of the from-date itself in the period.
    w->OptExc->setChecked(true);
    w->DTPFrDt->setDate(on(5, 3));
    pdf = ok(w.data());
    expectIn(pdf, {"Opening balance 1300.00", "P/2 Oil 50.000 Kg 8.00 720.00 2020.00", "Total 720.00 50.00 1970.00"}, {"P/1"});
    // One day, none paid from the credit: the list holds ")" alone.
    w->DTPFrDt->setDate(on(5, 20));
    w->DTPToDt->setDate(on(5, 20));
    pdf = ok(w.data());
    expectIn(pdf, {"Opening balance 1970.00", "Total 0.00 0.00 1970.00", "Sales paid from the CENVAT credit: )"});
    w->close();
}

// The ER-1 of April and May: a row a heading, and the CENVAT details of the
// months in its subreport.
TEST_F(ReportWindows, Er1ReturnWithItsCenvatSubreport)
{
    QPointer<RptER1> w = open<RptER1>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FORM E.R.-1"));
    w->DTPFrDt->setDate(on(4, 1));
    w->DTPToDt->setDate(on(5, 31));
    const QString pdf = ok(w.data());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 2);
    // Soap: 120 + 20 + 10 + 20 = 170, 8,500.00, duty 850.00, cess 17.00;
    // Oil: 5, 1,000.00, no duty. Opening 500 / 10; credit taken P/1 + P/2
    // = 1,520.00 / 30.40; utilised S/3 50.00 / 1.00; closing 1,970.00 / 39.40.
    expectIn(pdf, {"Ram's Traders", "FORM E.R.-1", "1515.90 Kg 5.000 1000.00 0.00 0.00 2.00 0.00",
                   "3401.11 Nos 170.000 8500.00 10.00 850.00 2.00 17.00", "Total 9500.00 850.00 17.00",
                   "Clearances paid through the PLA: S/1, S/2, B/1", "Details of CENVAT credit", "Opening balance 500.00 10.00",
                   "Credit taken on inputs 1520.00 30.40", "Credit utilised for payment of duty 50.00 1.00",
                   "Closing balance 1970.00 39.40"});
    // Closing the window takes its rows.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 0);
}

// The R.G.1 of Soap chosen by its code, for a period inside the year, and
// the excise register's layout.
TEST_F(ReportWindows, DailyStockAndExciseRegister)
{
    QPointer<RptDailyStock> w = open<RptDailyStock>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Daily Stock Account"));
    EXPECT_EQ(w->cboProduct->count(), 2);
    // No product: the product check.
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select Product Name.")});
    // The code finds the product.
    w->txtPrdCode->setFocus();
    QTest::keyClicks(w->txtPrdCode, QStringLiteral("s1"));
    QTest::keyClick(w->txtPrdCode, Qt::Key_Tab);
    EXPECT_EQ(w->cboProduct->currentText(), QStringLiteral("Soap"));
    // From 6 May: 50 opening + 120 made - 120 cleared on 5 May = 50 carried.
    w->DTPFrDt->setDate(on(5, 6));
    w->DTPToDt->setDate(on(5, 31));
    QString pdf = ok(w.data());
    EXPECT_FALSE(w->PrgBar1->isVisible());
    expectIn(pdf, {"Ram's Traders", "FORM R.G. 1 - DAILY STOCK ACCOUNT", "Soap (S1)",
                   (dmy(5, 8) + " S/2 50.000 0.000 50.000 20.000 1000.00 10.00 100.00 2.00 30.000"),
                   (dmy(5, 12) + " S/3 30.000 0.000 30.000 10.000 500.00 10.00 50.00 1.00 20.000"),
                   (dmy(5, 20) + " B/1 20.000 0.000 20.000 20.000 1000.00 10.00 100.00 2.00 0.000"),
                   "Total 0.000 50.000 2500.00 250.00 5.00"},
             {"S/1", "Auto1"});
    // The whole of May: the receipt before the day's clearance.
    w->DTPFrDt->setDate(on(5, 1));
    pdf = ok(w.data());
    expectIn(pdf, {(dmy(5, 5) + " Auto1 50.000 120.000 170.000 0.000 0.00 0.00 0.00 0.00 170.000"),
                   (dmy(5, 5) + " S/1 170.000 0.000 170.000 120.000 6000.00 10.00 600.00 12.00 50.000"),
                   "Total 120.000 170.000 8500.00 850.00 17.00"});

    // The menu's switch lays the window out for the excise register (its
    // figures are read back in test_month_registers.cpp).
    w->setProperty("bSales", true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Excise Duty and Education Cess"));
    EXPECT_FALSE(w->cboProduct->isVisible());
    EXPECT_TRUE(w->optSales->isVisible());
    w->DTPFrDt->setDate(Ctx().OldFrDt);
    pdf = ok(w.data());
    EXPECT_TRUE(pdf.contains("Excise duty and education cess report for Sales from 01-Apr-" + y()));
    expectIn(pdf, {"S/1", "S/3", "B/1", "Buyer Co"}, {"Auto1"});
    // The register's bills are its own run, which goes with the window.
    db::ConnPtr work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    const auto rows = [&] { return work->Query(QStringLiteral("SELECT COUNT(*) FROM ExReg")).Field(0).toInt(); };
    EXPECT_EQ(work->Query(QStringLiteral("SELECT COUNT(*) FROM ExReg WHERE ExRegId = ?"), {w->RegisterRunId()}).Field(0).toInt(), 4);
    pdf = ok(w.data());
    EXPECT_EQ(rows(), 4);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(rows(), 0);
}

} // namespace
