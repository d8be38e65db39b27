// The excise register windows driven as a user drives them, every
// template read back from its PDF, with a company name holding a quote.
#include "excise/ExciseFixture.h"
#include "excise/RptCENVAT.h"
#include "excise/RptDailyStock.h"
#include "excise/RptER1.h"
#include "excise/RptPLA.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct ReportWindows : ExciseTest {
    static constexpr long kParty = 41;
    void SetUp() override
    {
        ExciseTest::SetUp();
        Ctx().strCompName = QStringLiteral("Ram's Traders");
        Ctx().strEccNo = QStringLiteral("AAAPR1234QXM001");
        unit(1, "KGS");
        product(1, "Steel Rod", "ROD", "7214", 1);
        product(2, "Pipe", "PIPE", "7306", 1);
        cn.trn->Execute(QStringLiteral("INSERT INTO ExOpBal (ExOpBalId, NewId, OldId, OpDate, ExAmt, ETAmt) VALUES (1, 1, 1, ?, 1000, 20)"),
                        {Ctx().OldFrDt});
        opening(1, 50);
        doc(180, "", 1, on(4, 2), 0, {{1, 100, 0}});
        doc(165, "S/", 1, on(4, 10), kParty, {{1, 10, 100, 10}});        // PLA: 100, 2
        doc(165, "R's/", 2, on(5, 3), kParty, {{1, 20, 100, 10}});       // PLA: 200, 4
        doc(165, "S/", 3, on(5, 9), kParty, {{2, 5, 100, 12}}, "1");     // credit: 60, 1.2
        doc(170, "P/", 1, on(5, 12), 42, {{2, 30, 50, 10}});             // credit + 150, 3
    }
    template <class W> W* open()
    {
        auto* w = new W;
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void expectPdf(const std::initializer_list<const char*>& parts)
    {
        const QString pdf = lastPreview();
        for (const char* p : parts) EXPECT_TRUE(pdf.contains(QString::fromUtf8(p))) << p << "\n" << pdf.toStdString();
    }
};

TEST_F(ReportWindows, PlaRegisterPostsThenPrints)
{
    QPointer<RptPLA> w = open<RptPLA>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Personal Ledger Account"));
    EXPECT_FALSE(w->ChkRepost->isVisible());
    EXPECT_TRUE(w->ChkRepost->isChecked());
    EXPECT_EQ(w->DTPFrDt->date(), Ctx().OldFrDt);
    // A challan's credit.
    cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate) VALUES (9, '176', 'TR/', 4, 1, 1, '1', ?)"),
                    {on(4, 20)});
    cn.trn->Execute(QStringLiteral("INSERT INTO PLA (PLAId, NewId, OldId, PLASrNo, PLADate, DocType, CrAmtEX, CrAmtET, DrAmtEX, DrAmtET, File1Id) "
                                   "VALUES (1, 1, 1, 1, ?, 'TR-6', 500, 10, 0, 0, 9)"),
                    {on(4, 20)});
    w->DTPFrDt->setDate(on(4, 1));
    w->DTPToDt->setDate(on(5, 31));
    // From after to: the message only, nothing posted.
    w->DTPFrDt->setDate(on(6, 1));
    boxes.Clear();
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("From Date Should not be Greater than To Date")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA")), 1);
    w->DTPFrDt->setDate(on(4, 1));
    boxes.Clear();
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA WHERE File1Id = 0")), 2);
    EXPECT_EQ(w->SalNos, QStringLiteral("S/1, R's/2"));
    const QString y = QString::number(on(4, 1).year());
    expectPdf({"Ram's Traders", "AAAPR1234QXM001", "PERSONAL LEDGER ACCOUNT", "TR-6 Challan TR/4", "500.00", "Clearances of Apr",
               "Clearances of May", "100.00", "200.00", "Sales paid through the PLA: S/1, R's/2)", "duty 1000.00, cess 20.00"});
    EXPECT_TRUE(lastPreview().contains("From Apr-" + y + " To May-" + y));

    // May alone: the balance starts from what the PLA holds on 1 May, the
    // challan's 500.00 and 10.00 less April's debit of 100.00 and 2.00.
    w->DTPFrDt->setDate(on(5, 1));
    boxes.Clear();
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    const QByteArray mayRow = "Clearances of May-" + y.toLatin1() + " 0.00 200.00 200.00 0.00 4.00 4.00";
    expectPdf({"Balance brought forward 400.00 8.00", mayRow.constData(), "Total 0.00 200.00 200.00 0.00 4.00 4.00"});
    w->DTPFrDt->setDate(on(4, 1));

    // Written as text, the amounts keep their two decimals.
    w->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
    w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("pla.txt"));
    boxes.Clear();
    w->cmdOk_Click();
    QFile txt(Ctx().strLocFldr + QStringLiteral("/pla.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << boxes.Texts().join('|').toStdString();
    const QString plain = QString::fromUtf8(txt.readAll()).simplified();
    EXPECT_TRUE(plain.contains(QStringLiteral("duty 1000.00, cess 20.00"))) << plain.toStdString();
    w->findChild<QRadioButton*>(QStringLiteral("optScreen"))->setChecked(true);

    // File without a name: the message, and the posting stays.
    w->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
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

TEST_F(ReportWindows, CenvatRegistersOfDutyAndCess)
{
    QPointer<RptCENVAT> w = open<RptCENVAT>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CENVAT Report"));
    w->DTPFrDt->setDate(on(5, 1));
    w->DTPToDt->setDate(on(5, 31));
    w->cmdOk_Click();
    EXPECT_EQ(w->SalNos, QStringLiteral("S/3"));
    // Opening at 1 May: 1000 (no April movement from the credit); purchases add, S/3 uses.
    expectPdf({"Ram's Traders", "CENVAT CREDIT REGISTER - BASIC EXCISE DUTY", "Opening balance 1000.00", "P/1", "150.00", "S/3",
               "60.00", "1090.00", "Sales paid from the CENVAT credit: S/3)"});
    EXPECT_FALSE(lastPreview().contains(QStringLiteral("R's/2")));
    w->OptET->setChecked(true);
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    expectPdf({"Ram's Traders", "CENVAT CREDIT REGISTER - EDUCATION CESS", "Opening balance 20.00", "3.00", "1.20", "21.80"});
    w->close();
}

TEST_F(ReportWindows, Er1ReturnWithItsCenvatSubreport)
{
    QPointer<RptER1> w = open<RptER1>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FORM E.R.-1"));
    w->DTPFrDt->setDate(on(4, 1));
    w->DTPToDt->setDate(on(5, 31));
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 2);
    expectPdf({"Ram's Traders", "FORM E.R.-1", "7214", "KGS", "30.000", "3000.00", "300.00", "7306", "500.00", "60.00",
               "Clearances paid through the PLA: S/1, R's/2", "Details of CENVAT credit", "Opening balance 1000.00 20.00",
               "Credit taken on inputs 150.00 3.00", "Credit utilised for payment of duty 60.00 1.20", "Closing balance 1090.00 21.80"});
    // Closing the window takes its rows.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ER1")), 0);
}

TEST_F(ReportWindows, DailyStockAndExciseRegister)
{
    QPointer<RptDailyStock> w = open<RptDailyStock>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Daily Stock Account"));
    EXPECT_EQ(w->cboProduct->count(), 2);
    // No product: the product check.
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select Product Name.")});
    // The code finds the product; a mid-year period starts from the stock carried to it.
    w->txtPrdCode->setFocus();
    QTest::keyClicks(w->txtPrdCode, QStringLiteral("rod"));
    QTest::keyClick(w->txtPrdCode, Qt::Key_Tab);
    EXPECT_EQ(w->cboProduct->currentText(), QStringLiteral("Steel Rod"));
    w->DTPFrDt->setDate(on(5, 1));
    w->DTPToDt->setDate(on(5, 31));
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_FALSE(w->PrgBar1->isVisible());
    // 50 opening + 100 received - 10 cleared = 140 carried into May; 20 cleared.
    expectPdf({"Ram's Traders", "FORM R.G. 1 - DAILY STOCK ACCOUNT", "Steel Rod (ROD)", "R's/2", "140.000", "20.000", "2000.00",
               "200.00", "4.00", "120.000"});
    EXPECT_FALSE(lastPreview().contains(QStringLiteral("S/1")));

    // The menu's switch lays the window out for the excise register (its
    // figures are read back on saved bills in test_month_registers.cpp).
    w->setProperty("bSales", true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Excise Duty and Education Cess"));
    EXPECT_FALSE(w->cboProduct->isVisible());
    EXPECT_TRUE(w->optSales->isVisible());
    w->DTPFrDt->setDate(Ctx().OldFrDt);
    w->DTPToDt->setDate(on(5, 31));
    w->cmdOk_Click();
    const QString y = QString::number(on(4, 1).year());
    EXPECT_TRUE(lastPreview().contains("Excise duty and education cess report for Sales from 01-Apr-" + y));
    expectPdf({"S/1", "R's/2", "S/3", "Ravi Traders"});
    w->optPurchase->setChecked(true);
    w->cmdOk_Click();
    expectPdf({"report for Purchase", "P/1", "Mohan & Co"});
    EXPECT_FALSE(lastPreview().contains(QStringLiteral("S/1")));
    w->close();
}

} // namespace
