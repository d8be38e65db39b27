// The month of trade (support/TradeMonth.h) as the program's saves wrote
// it, and the excise and tax registers read back from it against the
// figures worked by hand from its bills.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseRegisters.h"
#include "excise/RptCENVAT.h"
#include "excise/RptDailyStock.h"
#include "excise/RptER1.h"
#include "excise/RptTaxWIP.h"
#include "excise/RptTradeReports.h"
#include "excise/TaxRegister.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "purchase/PurchaseSave.h"
#include "sales/StockEngine.h"
#include "support/TradeMonth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <cmath>

namespace {

struct MonthRegisters : ExciseFixture<TradeMonthFixture<VoucherTest>> {
    // The saved figure of a query, rounded to paise.
    double at(const QString& sql, const db::Params& p = {}) { return Round2(num(sql, p)); }
    double net(long sp)
    {
        return at(QStringLiteral("SELECT f.DocAmt FROM File1 f JOIN MdlsDefM m ON m.EngnFrTrnId = f.File1Id AND m.EngnId = 1 "
                                 "WHERE m.MdlFrTrnId = ?"),
                  {sp});
    }
    // The preview's text with runs of blanks folded.
    QString shown() { return lastPreview().simplified(); }
    void expectRows(const QString& pdf, const std::initializer_list<const char*>& rows)
    {
        for (const char* r : rows) EXPECT_TRUE(pdf.contains(QString::fromUtf8(r))) << r << "\n" << pdf.toStdString();
    }
    template <class W> W* show(W* w)
    {
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        w->DTPFrDt->setDate(on(5, 1));
        w->DTPToDt->setDate(on(5, 31));
        return w;
    }
    RptTaxWIP* taxRegister(int mode, int indicator, int showOrHid)
    {
        Ctx().intTaxRegMode = mode;
        auto* w = new RptTaxWIP;
        w->optSal->setText(indicator == 1 ? QStringLiteral("Sales") : QStringLiteral("Purchase"));
        w->SalOrPur(indicator, showOrHid);
        return show(w);
    }
    void ok(RptTaxWIP* w)
    {
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty() || boxes.Last()->title == QStringLiteral("It may take some time"))
            << boxes.Texts().join('|').toStdString();
    }
};

// What the saves wrote for the month, bill by bill, against the figures
// worked by hand in support/TradeMonth.h.
TEST_F(MonthRegisters, TheSavesWroteTheBillsAsWorkedByHand)
{
    const TradeMonth& m = month;
    // Nets as the party's voucher carries them.
    struct Bill {
        const char* what;
        long sp;
        double net, duty, cess;
    };
    for (const Bill& b : {Bill{"P/1", m.p1, 9177, 800, 16}, Bill{"P/2", m.p2, 10124, 720, 14.40}, Bill{"S/1", m.s1, 7439, 600, 12},
                          Bill{"S/2", m.s2, 2186, 100, 2}, Bill{"S/3", m.s3, 620, 50, 1}, Bill{"B/1", m.b1, 1240, 100, 2}}) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(net(b.sp), b.net);
        // Each line carries its duty and cess (SPDet.ExVal, EduVal); the
        // excise rows add up to what the bill charged.
        EXPECT_EQ(at(QStringLiteral("SELECT SUM(ExVal) FROM SPDet WHERE SPId = ?"), {b.sp}), b.duty);
        EXPECT_EQ(at(QStringLiteral("SELECT SUM(EduVal) FROM SPDet WHERE SPId = ?"), {b.sp}), b.cess);
        EXPECT_EQ(at(QStringLiteral("SELECT SUM(ExAmt) FROM EX1 WHERE ExTrnId = ?"), {b.sp}), b.duty);
        EXPECT_EQ(at(QStringLiteral("SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ?"), {b.sp}), b.cess);
    }
    // A sale charges no higher education cess, so its clearances record
    // none; the full purchase layout's line carries its own 1 %.
    EXPECT_EQ(at(QStringLiteral("SELECT COUNT(*) FROM EX1 WHERE ExDocId = 165 AND (HEAmt <> 0 OR HERate <> 0)")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT HERate || '/' || HEAmt || '/' || ETRate FROM EX1 WHERE ExTrnId = ?"), {m.p1}), "1.0/8.0/2.0");
    // The clearances carry the bill's own cess rate; a full-layout purchase's excise row holds its
    // line's amount with duty, cesses and tax: 8,000 + 800 + 16 + 8 + 352.96.
    EXPECT_EQ(at(QStringLiteral("SELECT COUNT(*) FROM EX1 WHERE ExDocId = 165 AND ETRate <> 2")), 0);
    EXPECT_EQ(at(QStringLiteral("SELECT AssVal FROM EX1 WHERE ExTrnId = ?"), {m.p1}), 9176.96);
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(AssVal) FROM EX1 WHERE ExTrnId = ?"), {m.s2}), 2000);
    // Taxes as the footers charged them.
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(STaxVal) FROM SP WHERE DocId IN (161, 165)")), 1033.13);
    EXPECT_EQ(text(QStringLiteral("SELECT AddOthRate || '/' || AddOthVal || '/' || STaxRate FROM SP WHERE SPId = ?"), {m.s2}), "4.0/84.08/0.0");
    // The TDS journal of P/1: Mohan debit, TDS credit, 1 % of the net.
    EXPECT_EQ(at(QStringLiteral("SELECT DocAmt FROM File1 WHERE DocId = '69' AND DocPref = 'Auto'")), 91.77);
    // S/3 is paid from the CENVAT credit, the other clearances through the PLA.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(DISTINCT ExDocPref || CAST(ExDocNo AS INTEGER)) FROM EX1 WHERE ExDocId = 165 AND IsPay = '1'")), "S/3");
    // S/1's production receipt: Soap 120 on its day.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(SP.DocDate || ':' || SPDet.PrdId || 'x' || SPDet.Qty) FROM SP JOIN SPDet ON "
                                  "SPDet.SPId = SP.SPId WHERE SP.DocId = 180")),
              on(5, 5).toString(Qt::ISODate) + ":1x120.0");
    // The PLA: the challan's credit in April, the debits of April and May.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(PLADate || ':' || COALESCE(CrAmtEX, 0.0) || '/' || COALESCE(CrAmtET, 0.0) || '/' || "
                                  "COALESCE(DrAmtEX, 0.0) || '/' || COALESCE(DrAmtET, 0.0), ' ') "
                                  "FROM (SELECT * FROM PLA ORDER BY PLADate, PLAId)")),
              QStringLiteral("%1:0.0/0.0/0.0/0.0 %2:1000.0/20.0/0.0/0.0 %3:0.0/0.0/800.0/16.0")
                  .arg(on(4, 1).toString(Qt::ISODate), on(4, 25).toString(Qt::ISODate), on(5, 1).toString(Qt::ISODate)));
    // Both bases consumed; stock at the month's end.
    EXPECT_EQ(at(QStringLiteral("SELECT COUNT(*) FROM LnkTrn2 WHERE TrnId IN (?, ?)"), {m.dc1, m.so1}), 2);
    db::Connection& trn = *Ctx().cnTrn;
    EXPECT_EQ(GetStkQty(on(5, 31), on(5, 31), InvoiceData::kSoap, trn, QStringLiteral("CL"), 1, 1), 200);
    EXPECT_EQ(GetStkQty(on(5, 31), on(5, 31), InvoiceData::kOil, trn, QStringLiteral("CL"), 1, 1), 145);
}

// The excise register prints each bill's assessable value, duty and cesses
// as its lines carry them; its totals are the month's.
TEST_F(MonthRegisters, ExciseRegisterOfSalesAndPurchases)
{
    QPointer<RptDailyStock> w = new RptDailyStock;
    w->setProperty("bSales", true);
    show(w.data());
    const QString y = QString::number(on(5, 1).year());
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    QString pdf = shown();
    expectRows(pdf, {"Excise duty and education cess report for Sales from 01-May-", "S/1 Ravi Traders 6000.00 600.00 12.00 0.00",
                     "S/2 Buyer Co 2000.00 100.00 2.00 0.00", "S/3 Ravi Traders 500.00 50.00 1.00 0.00",
                     "B/1 Ravi Traders 1000.00 100.00 2.00 0.00", "Total 9500.00 850.00 17.00 0.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("P/1")));
    w->optPurchase->setChecked(true);
    w->cmdOk_Click();
    pdf = shown();
    expectRows(pdf, {"report for Purchase", "P/1 Mohan & Co 8000.00 800.00 16.00 8.00", "P/2 Mohan & Co 9000.00 720.00 14.40 0.00",
                     "Total 17000.00 1520.00 30.40 8.00"});
    w->close();
}

// Beyond the month: a purchase line with discount and packing, and a sale
// charging cess at 3 %. Each excise row and register line carries what
// its bill charged.
TEST_F(MonthRegisters, DiscountPackingAndAnotherCessRateReachTheRegisters)
{
    // P/3, full layout, 28 May, Mohan & Co, bill M-103, tax on the line:
    // Soap 100 x 40 = 4,000.00; discount 5 % 200.00; packing 1 % of 3,800
    // = 38.00; assessable 3,838.00; duty 10 % 383.80; cess 2 % 7.68
    // (7.676); H.E. cess 1 % 3.84 (3.838); VAT 4 % on 4,233.32 = 169.33
    // (169.3328); line 4,402.65. Net 4,403 (round 0.35).
    sales::SaleSaveOutcome po;
    {
        using namespace purchase::fgEX;
        PurchaseWindowBill p(purchase::Layout::Full, kMohan, on(5, 28));
        const int r = p.Line(QStringLiteral("S1"), 100);
        p.Cell(r, kDiscRate, QStringLiteral("5"));
        p.Cell(r, kPackRate, QStringLiteral("1"));
        p.Cell(r, kECessRate, QStringLiteral("2"));
        p.Cell(r, kHECessRate, QStringLiteral("1"));
        p.TaxKind(r, 1);
        p.Cell(r, kTaxRate, QStringLiteral("4"));
        p.NoTotOrSurcharge();
        EXPECT_EQ(p.At(r, kAssVal), QStringLiteral("3838.00"));
        EXPECT_EQ(p.Box("LblNet"), QStringLiteral("4403.00"));
        po = p.Save(QStringLiteral("P/"), 3, QStringLiteral("M-103"));
    }
    ASSERT_EQ(po.status, sales::SaleSaveStatus::Saved);
    // S/5, 29 May, Ravi Traders, cess at 3 %: Soap 10 x 50 = 500.00, duty
    // 50.00, cess 1.50; SubTotal II 551.50; VAT 12.5 % 68.94 (68.9375).
    // Net 620.44 -> 620 (round -0.44).
    const long s5 = month.SoapSale(QStringLiteral("S/"), 5, on(5, 29), 10, 3);

    EXPECT_EQ(text(QStringLiteral("SELECT AssVal || '/' || ExAmt || '/' || ETAmt || '/' || HEAmt FROM EX1 WHERE ExTrnId = ?"), {po.spId}),
              "4402.65/383.8/7.68/3.84");
    EXPECT_EQ(text(QStringLiteral("SELECT AssVal || '/' || ExAmt || '/' || ETRate || '/' || ETAmt || '/' || HEAmt FROM EX1 WHERE ExTrnId = ?"),
                   {static_cast<long long>(s5)}),
              "500.0/50.0/3.0/1.5/0.0");

    // The R.G.1 of Soap: S/5 clears 10 from the 0 left after B/1, its cess
    // the 1.50 its bill charged at 3 %.
    {
        auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        books::ReportRun run(work, "TmpDStock", "TmpId");
        const long long id = excise::BuildDailyStock(run, *cn.trn, InvoiceData::kSoap, 1, 1, Ctx().OldFrDt);
        EXPECT_EQ(work->Query(QStringLiteral("SELECT Balance || '/' || Qty2 || '/' || Amt1 || '/' || ExAmt || '/' || Amt2 || '/' || TQty2 "
                                             "FROM TmpDStock WHERE TmpId = ? AND Remark = 'S/5'"),
                              {id})
                      .Field(0)
                      .toString(),
                  "0.0/10.0/500.0/50.0/1.5/-10.0");
        run.Release();
    }

    QPointer<RptDailyStock> w = new RptDailyStock;
    w->setProperty("bSales", true);
    show(w.data());
    w->optPurchase->setChecked(true);
    w->cmdOk_Click();
    expectRows(shown(), {"P/3 Mohan & Co 3838.00 383.80 7.68 3.84", "Total 20838.00 1903.80 38.08 11.84"});
    w->optSales->setChecked(true);
    w->cmdOk_Click();
    expectRows(shown(), {"S/5 Ravi Traders 500.00 50.00 1.50 0.00", "Total 10000.00 900.00 18.50 0.00"});
    w->close();

    QPointer<RptTaxWIP> t = taxRegister(4, 2, 2);
    ok(t);
    expectRows(shown(), {"P/3 M-103", "4233.32 4.00 169.33 4403.00"});
    t->SalOrPur(1, 2);
    Ctx().intTaxRegMode = 3;
    ok(t);
    expectRows(shown(), {"S/5 Ravi Traders 551.50 12.50 68.94 620.00"});
    t->close();

    // S/6, 30 May, with packing: Soap 4 x 50 = 200.00; packing 5 % 10.00;
    // assessable 210.00; duty 10 % 21.00 (the line's 20.00 and 1.00 on the
    // packing); cess 2 % 0.42; SubTotal II 231.42; VAT 12.5 % 28.93
    // (28.9275). Net 260.35 -> 260 (round -0.35). Its R.G.1 line holds the
    // value its duty was charged on (210.00, the goods with the packing) and
    // the duty and cess the bill charged.
    sales::SaleDoc s;
    s.hdr.DocPref = QStringLiteral("S/");
    s.hdr.DocNo = 6;
    s.hdr.DocDate = s.DueDate = on(5, 30);
    s.hdr.Act1Id = kRavi;
    sales::SaleLine l;
    l.SrNo = 1;
    l.PrdId = InvoiceData::kSoap;
    l.UnitId = 1;
    l.Qty = 4;
    l.Rate = 50;
    l.Amount = 200;
    l.ExRate = 10;
    l.Duty = 20;
    s.lines.push_back(l);
    s.hdr.PackChrgRate = 5;
    s.hdr.PackChrgVal = 10;
    s.hdr.ExcRate = 10;
    s.hdr.ExcVal = 21;
    s.hdr.ETRate = 2;
    s.hdr.ETVal = 0.42;
    s.hdr.STaxRate = 12.5;
    s.hdr.STaxVal = 28.93;
    s.Net = 260;
    s.hdr.RoundUp = -0.35;
    ASSERT_EQ(sales::SaveSale(sales::SharedTradeConnections(), s, sales::SaleRules{}, vchr::AcceptProposal).status,
              sales::SaleSaveStatus::Saved);
    auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    books::ReportRun run(work, "TmpDStock", "TmpId");
    const long long id = excise::BuildDailyStock(run, *cn.trn, InvoiceData::kSoap, 1, 1, Ctx().OldFrDt);
    EXPECT_EQ(work->Query(QStringLiteral("SELECT Balance || '/' || Qty2 || '/' || Amt1 || '/' || ExAmt || '/' || Amt2 || '/' || TQty2 "
                                         "FROM TmpDStock WHERE TmpId = ? AND Remark = 'S/6'"),
                          {id})
                  .Field(0)
                  .toString(),
              "-10.0/4.0/210.0/21.0/0.42/-14.0");
    run.Release();
}

// Bill-wise tax registers: the value the tax was charged on (SubTotal II:
// goods, duty and cess), the rate and tax of VAT and C.S.T. alike, and the
// bill's net; the excise invoice B/1 among the sales.
TEST_F(MonthRegisters, BillWiseTaxRegisters)
{
    QPointer<RptTaxWIP> w = taxRegister(3, 1, 2);
    ok(w);
    expectRows(shown(), {"S/1 Ravi Traders 6612.00 12.50 826.50 7439.00", "S/2 Buyer Co 2102.00 4.00 84.08 2186.00",
                         "S/3 Ravi Traders 551.00 12.50 68.88 620.00", "B/1 Ravi Traders 1102.00 12.50 137.75 1240.00",
                         "Total 10367.00 1117.21 11485.00"});
    // The C.S.T. bill at its rate.
    w->txtTax->setText(QStringLiteral("4"));
    ok(w);
    QString pdf = shown();
    expectRows(pdf, {"S/2 Buyer Co 2102.00 4.00 84.08 2186.00", "Total 2102.00 84.08 2186.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/1"))) << pdf.toStdString();
    // And by its type, C.S.T.
    w->txtTax->clear();
    for (int i = 0; i < w->CboTax->count(); ++i)
        if (excise::TaxTypes()[static_cast<size_t>(i)].id == excise::kCst) w->CboTax->setCurrentIndex(i);
    ok(w);
    pdf = shown();
    expectRows(pdf, {"S/2 Buyer Co 2102.00 4.00 84.08 2186.00", "Total 2102.00 84.08 2186.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/3"))) << pdf.toStdString();
    w->CboTax->setCurrentIndex(0);

    w->txtTax->clear();
    w->SalOrPur(2, 2);
    Ctx().intTaxRegMode = 4;
    ok(w);
    expectRows(shown(), {"P/1 M-101", "8824.00 4.00 352.96 9177.00", "P/2 M-102", "9734.40 4.00 389.38 10124.00",
                         "Total 18558.40 742.34 19301.00"});
    w->close();
}

// Product-wise: each line's share of its bill's SubTotal II, of its tax
// and of its net, by its value with its duty and cess (or a purchase
// line's own); S/2's lines 1,102.00 (Soap 1,000.00, duty 100.00, cess
// 2.00) and 1,000.00 take 44.08 and 40.00 of its 84.08 and 1,146.04
// (2,186 x 1,102 / 2,102 = 1,146.0419) and 1,039.96 of its 2,186.
TEST_F(MonthRegisters, ProductWiseTaxRegisters)
{
    QPointer<RptTaxWIP> w = taxRegister(1, 1, 1);
    ok(w);
    expectRows(shown(), {"Soap 120.000 6612.00 12.50 826.50 7439.00", "Soap 20.000 1102.00 4.00 44.08 1146.04",
                         "Oil 5.000 1000.00 4.00 40.00 1039.96", "Bill total 2102.00 84.08 2186.00", "Soap 10.000 551.00 12.50 68.88 620.00",
                         "B/1 Ravi Traders", "Soap 20.000 1102.00 12.50 137.75 1240.00", "Total 10367.00 1117.21 11485.00"});
    // A rate finds the lines taxed at it.
    w->txtTax->setText(QStringLiteral("12.5"));
    ok(w);
    QString pdf = shown();
    expectRows(pdf, {"S/1", "S/3", "B/1", "Total 8265.00 1033.13 9299.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/2"))) << pdf.toStdString();

    w->txtTax->clear();
    // A tax type finds the lines of the bills that charged it: the C.S.T.
    // bill's two lines, the VAT bills' lines, none without tax.
    const auto typeIndex = [](int id) {
        const auto& types = excise::TaxTypes();
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].id == id) return static_cast<int>(i);
        return -1;
    };
    w->CboTax->setCurrentIndex(typeIndex(excise::kCst));
    ok(w);
    pdf = shown();
    expectRows(pdf, {"Soap 20.000 1102.00 4.00 44.08 1146.04", "Oil 5.000 1000.00 4.00 40.00 1039.96", "Total 2102.00 84.08 2186.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/1"))) << pdf.toStdString();
    w->CboTax->setCurrentIndex(typeIndex(excise::kVat));
    ok(w);
    pdf = shown();
    expectRows(pdf, {"S/1", "S/3", "B/1", "Total 8265.00 1033.13 9299.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/2"))) << pdf.toStdString();
    w->CboTax->setCurrentIndex(typeIndex(excise::kNoTax));
    ok(w);
    pdf = shown();
    for (const char* no : {"S/1", "S/2", "S/3", "B/1"}) EXPECT_FALSE(pdf.contains(QLatin1String(no))) << no;
    w->CboTax->setCurrentIndex(0);

    w->optNoPrd->setChecked(true);
    ok(w);
    expectRows(shown(), {"S/2 Buyer Co", "2102.00 4.00 84.08 2186.00", "Total 10367.00 1117.21 11485.00"});

    w->SalOrPur(2, 1);
    Ctx().intTaxRegMode = 2;
    w->optPrd->setChecked(true);
    ok(w);
    expectRows(shown(), {"8824.00 4.00 352.96 9177.00", "9734.40 4.00 389.38 10124.00"});
    w->close();
}

// The reverse calculation: a bill that charged tax keeps it; a bill saved
// without tax is taxed at its product's definition on what the tax would
// have been charged on (goods, duty and cess), not on the goods alone.
TEST_F(MonthRegisters, ReverseCalculationTaxesOnlyBillsWithoutTax)
{
    taxDef("1", InvoiceData::kSoap, Ctx().OldFrDt, "1", 12.5);
    // S/4, 25 May, Ravi Traders, saved without tax: Soap 15 x 50 = 750.00,
    // duty 75.00, cess 1.50; taxable 826.50; at 12.5 % 103.31 (103.3125).
    sales::SaleDoc d;
    d.DocId = 165;
    d.hdr.DocPref = QStringLiteral("S/");
    d.hdr.DocNo = 4;
    d.hdr.DocDate = d.DueDate = on(5, 25);
    d.hdr.Act1Id = kRavi;
    sales::SaleLine l;
    l.SrNo = 1;
    l.PrdId = InvoiceData::kSoap;
    l.UnitId = 1;
    l.Qty = 15;
    l.Rate = 50;
    l.Amount = 750;
    l.ExRate = 10;
    l.Duty = 75;
    d.lines.push_back(l);
    d.hdr.ExcRate = 10;
    d.hdr.ExcVal = 75;
    d.hdr.ETRate = 2;
    d.hdr.ETVal = 1.5;
    d.Net = 827;
    d.hdr.RoundUp = 0.5;
    ASSERT_EQ(sales::SaveSale(sales::SharedTradeConnections(), d, sales::SaleRules{}, vchr::AcceptProposal).status,
              sales::SaleSaveStatus::Saved);

    QPointer<RptTaxWIP> w = taxRegister(1, 1, 1);
    w->chkRev->setChecked(true);
    boxes.Answer(vb::Yes);
    ok(w);
    // Asked first: the month's two products.
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("It may take some time"));
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("Now it will start searching tax definition for 2 products, and time taken")))
        << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(w->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptTaxRegDtPrdRGrp.rpt")));
    db::ConnPtr work = books::OpenWorkConnection(Ctx().strDataWorkDb);
    EXPECT_EQ(work->Query(QStringLiteral("SELECT COUNT(*) FROM TempTax WHERE TempId = ?"), {w->TaxRunId()}).Field(0).toInt(), 2);
    QString pdf = shown();
    expectRows(pdf, {"S/1 Ravi Traders Soap 120.000 6612.00 12.50 826.50", "S/4 Ravi Traders Soap 15.000 826.50 12.50 103.31",
                     "S/2 Buyer Co Oil 5.000 1000.00 4.00 40.00", "Tax rate 12.50 %", "No tax definition"});

    // Declined: the register prints without calculated tax.
    w->optNoPrd->setChecked(true);
    boxes.Answer(vb::No);
    ok(w);
    EXPECT_EQ(w->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptTaxRegRGrpSum.rpt")));
    pdf = shown();
    expectRows(pdf, {"No tax definition"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("103.31"))) << pdf.toStdString();
    // Closing takes the window's run.
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(work->Query(QStringLiteral("SELECT COUNT(*) FROM TempTax")).Field(0).toInt(), 0);
}

// The register's options on the month and two documents of another
// program (a cash memo 5 and a sales return 11, which no save here
// writes): sales, returns, an account and a rate, cash memos.
TEST_F(MonthRegisters, TaxRegisterOptions)
{
    Ctx().strCompName = QStringLiteral("Ram's Traders");
    for (const auto& [docId, pref, party, qty, rate] : {std::tuple{5, "CM/", 1L, 2.0, 50.0}, std::tuple{11, "SR/", kRavi, 1.0, 100.0}}) {
        cn.trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Act2Id) VALUES (1, 1, ?, ?, ?, 1, ?, 2)"),
                        {docId, on(5, 10), QString::fromLatin1(pref), party});
        cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate) VALUES (?, 1, 2, ?, ?)"),
                        {cn.trn->LastInsertRowId(), qty, rate});
    }
    QPointer<RptTaxWIP> w = taxRegister(1, 1, 1);
    ok(w);
    QString pdf = shown();
    expectRows(pdf, {"Ram's Traders", "All taxes Tax Register Sales of All Account for the period from 01-May-", "S/1", "S/2", "S/3"});
    for (const char* no : {"SR/1", "CM/1", "P/1"}) EXPECT_FALSE(pdf.contains(QLatin1String(no))) << no;

    // The returns, not the sales.
    w->optSalRet->setChecked(true);
    ok(w);
    pdf = shown();
    expectRows(pdf, {"SR/1", "Tax Register Sales Return of All Account"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/1"))) << pdf.toStdString();

    // The sales account at 12.5 %: S/1 and S/3, not the C.S.T. bill S/2.
    w->optSal->setChecked(true);
    typeLeave(w->CmbActSal, QStringLiteral("sales account "));
    EXPECT_EQ(w->AccountId(), 2);
    w->txtTax->setText(QStringLiteral("12.5"));
    ok(w);
    pdf = shown();
    expectRows(pdf, {"All taxes Tax Register Sales of sales account for the period", "@ 12.5 %", "S/1", "S/3", "B/1",
                     "Total 8265.00 1033.13 9299.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/2"))) << pdf.toStdString();

    // Bill-wise: cash memos, then sales and cash memos (no heading).
    w->txtTax->clear();
    typeLeave(w->CmbActSal, QStringLiteral("All Account"));
    Ctx().intTaxRegMode = 3;
    w->optCashMem->setChecked(true);
    ok(w);
    EXPECT_EQ(w->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptTaxWIP23.rpt")));
    pdf = shown();
    expectRows(pdf, {"CM/1", "Cash", "100.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/1"))) << pdf.toStdString();
    w->optSalNCM->setChecked(true);
    ok(w);
    expectRows(shown(), {"CM/1 Cash 100.00 0.00 0.00 100.00", "S/1 Ravi Traders 6612.00 12.50 826.50 7439.00",
                         "S/2 Buyer Co 2102.00 4.00 84.08 2186.00", "Total 10467.00 1117.21 11585.00"});
    w->close();
}

TEST_F(MonthRegisters, TaxRegisterFileDatesAndFailures)
{
    Ctx().strCompName = QStringLiteral("Ram's Traders");
    QPointer<RptTaxWIP> w = taxRegister(3, 1, 2);
    // Reversed dates: the message, both pickers today.
    w->DTPFrDt->setDate(on(6, 1));
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid Date Entered.\rPlease Enter New Date")});
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Date Input Error"));
    EXPECT_EQ(w->DTPFrDt->date(), QDate::currentDate());
    EXPECT_EQ(w->DTPToDt->date(), QDate::currentDate());
    w->DTPFrDt->setDate(on(5, 1));
    w->DTPToDt->setDate(on(5, 31));

    // File: a name is needed; the text file is told only once written.
    w->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
    EXPECT_TRUE(w->TxtFilename->isVisible());
    EXPECT_TRUE(w->lblFilename->isVisible());
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please enter correct file name.")});
    w->TxtFilename->setText(QStringLiteral("taxreg"));
    boxes.Clear();
    w->cmdOk_Click();
    const QString path = QDir::toNativeSeparators(Ctx().strLocFldr + QStringLiteral("/taxreg.Txt"));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text, "Report Transferd in " + path + " File Successfully.");
    EXPECT_EQ(boxes.Shown().back().title, QStringLiteral("Stock Transfer Out Report ( To File )"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(f.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Ram's Traders")));
    EXPECT_TRUE(text.contains(QStringLiteral("S/1 Ravi Traders 6612.00 12.50 826.50 7439.00"))) << text.toStdString();
    // Declining to replace it writes nothing and tells nothing.
    boxes.Clear();
    boxes.Answer(vb::No);
    w->cmdOk_Click();
    EXPECT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join('|').toStdString();

    // A missing template, then a broken one.
    w->findChild<QRadioButton*>(QStringLiteral("optScreen"))->setChecked(true);
    const QString tpl = Ctx().InFolder(QStringLiteral("RptTaxWIP23.rpt"));
    QFile::rename(tpl, tpl + QStringLiteral(".old"));
    const int before = previews;
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(previews, before);
    EXPECT_EQ(boxes.Texts(), QStringList{"Following file is missing.\r\r" + tpl});
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Information message"));
    QFile broken(tpl);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("table SP\n[detail]\nrow\n  cell 0 10 \"{SP.NoSuchField}\"\n");
    broken.close();
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_EQ(previews, before);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Kelvaro internal error(Printing)"));
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("Kelvaro library detected following error.\r\r")));
    w->close();
}

// The analysis reports of the purchases (every purchase id, 8, takes in
// the purchase bills 170): by product the goods, by party each bill with
// its tax and its total, which is what the bill came to (with its duty,
// cesses and round-off).
TEST_F(MonthRegisters, PurchaseAnalysisByProductAndParty)
{
    auto run = [&](auto* w) {
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPFrDt"))->setDate(on(5, 1));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPToDt"))->setDate(on(5, 31));
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        const QString pdf = shown();
        w->close();
        return pdf;
    };
    Ctx().intRptDocId = 8;
    // P/1 Soap 200 x 40 = 8,000.00; P/2 Oil 50 x 180 = 9,000.00.
    expectRows(run(new RptProductWise), {"Product Wise Purchase report - from", "Oil O1", "P/2 Mohan & Co 50.000 180.00 9000.00",
                                         "Soap S1", "P/1 Mohan & Co 200.000 40.00 8000.00", "Total 250.000 17000.00"});
    // P/1: 8,000.00, VAT 352.96, bill 9,177.00; P/2: 9,000.00, VAT 389.38, bill 10,124.00.
    expectRows(run(new RptPartyWise), {"Party Wise Purchase report - from", "Mohan & Co", "P/1 200.000 8000.00 352.96 9177.00",
                                       "P/2 50.000 9000.00 389.38 10124.00", "Total of the party 250.000 17000.00 742.34 19301.00",
                                       "Total 250.000 17000.00 742.34 19301.00"});
}

// ------------------------------------------------------------------ June

// June's bills (support/TradeMonth.h) as firms make them: discount,
// packing, two duty rates, fractional quantities, a product on two lines,
// an excise invoice's duty in whole rupees and a C.S.T. bill on the
// month's last day. Every register prints what each bill charged.
struct JuneRegisters : MonthRegisters {
    void SetUp() override
    {
        MonthRegisters::SetUp();
        if (HasFatalFailure()) return;
        month.PostJune();
    }
    template <class W> W* june(W* w, int lastDay = 30)
    {
        w->DTPFrDt->setDate(on(6, 1));
        w->DTPToDt->setDate(on(6, lastDay));
        return w;
    }
    QString y() const { return QString::number(on(6, 1).year()); }
};

TEST_F(JuneRegisters, TheBillsChargedWhatTheirWindowWorked)
{
    const TradeMonth& m = month;
    struct Bill {
        const char* what;
        long sp;
        double net, duty, cess, tax;
        const char* excise;   // product / quantity / assessable value / duty / cess, a row each
    };
    const Bill bills[] = {
        {"S/15", m.s15, 12257, 871.71, 17.43, 471.42, "3/47.5/10896.34/871.71/17.43"},
        {"S/16", m.s16, 4303, 317.35, 6.35, 165.50, "3/13.0/3201.89/256.15/5.13 1/12.0/612.0/61.2/1.22"},
        {"B/2", m.b2, 11510, 819, 16, 442.69, "3/23.0/10232.14/819.0/16.0"},
        {"S/17", m.s17, 3968, 105, 2.10, 152.63, "1/21.0/1050.0/105.0/2.1 2/14.5/2658.58/0.0/0.0"},
    };
    for (const Bill& b : bills) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(net(b.sp), b.net);
        EXPECT_EQ(at(QStringLiteral("SELECT ExcVal FROM SP WHERE SPId = ?"), {b.sp}), b.duty);
        EXPECT_EQ(at(QStringLiteral("SELECT ETVal FROM SP WHERE SPId = ?"), {b.sp}), b.cess);
        EXPECT_EQ(at(QStringLiteral("SELECT STaxVal + AddOthVal FROM SP WHERE SPId = ?"), {b.sp}), b.tax);
        EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT CAST(ExPrdId AS INTEGER) || '/' || ExQty || '/' || "
                                      "round(AssVal, 2) || '/' || round(ExAmt, 2) || '/' || round(ETAmt, 2) AS r FROM EX1 "
                                      "WHERE ExTrnId = ? ORDER BY EX1Id)"),
                       {b.sp}),
                  b.excise);
    }
    // The C.S.T. bill charged C.S.T. only.
    EXPECT_EQ(text(QStringLiteral("SELECT AddOthRate || '/' || STaxVal FROM SP WHERE SPId = ?"), {m.s17}), "4.0/0.0");
}

// The excise register and the ER-1 of June: each bill's assessable value,
// duty and cess as it charged them (not its lines' 11,469.83 and 917.59 on
// S/15, 3,739.11 and 311.13 on S/16, 818.57 on B/2), the ER-1's totals
// the register's.
TEST_F(JuneRegisters, ExciseRegisterAndEr1PrintWhatEachBillCharged)
{
    QPointer<RptDailyStock> w = new RptDailyStock;
    w->setProperty("bSales", true);
    june(show(w.data()));
    boxes.Clear();
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    const QString pdf = shown();
    expectRows(pdf, {"02-06-" + QByteArray(y().toLatin1()) + " S/15 Ravi Traders 10896.34 871.71 17.43 0.00",
                     "S/16 Ravi Traders 3813.89 317.35 6.35 0.00", "B/2 Ravi Traders 10232.14 819.00 16.00 0.00",
                     "30-06-" + QByteArray(y().toLatin1()) + " S/17 Buyer Co 3708.58 105.00 2.10 0.00",
                     "Total 28650.95 2113.06 41.88 0.00"});
    for (const char* old : {"11469.83", "917.59", "311.13", "818.57"}) EXPECT_FALSE(pdf.contains(QLatin1String(old))) << old;
    w->close();

    // Wax 83.5, 24,330.37, 1,946.86, 38.56; Soap 33, 1,662.00, 166.20,
    // 3.32; Oil 14.5, 2,658.58: duty 2,113.06, cess 41.88 as above.
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun run(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(run, *cn.trn, *cn.mst, on(6, 1), on(6, 30), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || TotQty || '|' || round(TotAssVal, 2) || "
                                  "'|' || round(ExVal, 2) || '|' || round(ETVal, 2) AS r FROM ER1 WHERE ER1Id = ? ORDER BY ChptHdNo)"),
                   {id}),
              "1515.90|14.5|2658.58|0.0|0.0 ; 3401.11|33.0|1662.0|166.2|3.32 ; 3404.20|83.5|24330.37|1946.86|38.56");
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(ExVal) FROM ER1 WHERE ER1Id = ?"), {id}), 2113.06);
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(ETVal) FROM ER1 WHERE ER1Id = ?"), {id}), 41.88);
    run.Release();
}

// The tax registers of June on their printed figures: bill-wise each
// bill's SubTotal II, rate, tax and net (S/15 11,785.48 / 471.42 / 12,257,
// not 11,831.36 / 12,302.88); product-wise each line's share of them, the
// rest on its bill's last line (S/17's lines 46.28 and 106.35 of its
// 152.63 C.S.T., their own 4 % being 46.28 and 106.34); the C.S.T. bill by
// its type; the month's last day in the register and out of it.
TEST_F(JuneRegisters, TaxRegistersPrintWhatEachBillCharged)
{
    QPointer<RptTaxWIP> w = june(taxRegister(3, 1, 2));
    ok(w);
    QString pdf = shown();
    expectRows(pdf, {"S/15 Ravi Traders 11785.48 4.00 471.42 12257.00", "S/16 Ravi Traders 4137.59 4.00 165.50 4303.00",
                     "B/2 Ravi Traders 11067.14 4.00 442.69 11510.00", "S/17 Buyer Co 3815.68 4.00 152.63 3968.00",
                     "Total 30805.89 1232.24 32038.00"});
    for (const char* old : {"11831.36", "12302.88"}) EXPECT_FALSE(pdf.contains(QLatin1String(old))) << old;

    // C.S.T.: the bill that charged it, with its figures.
    const auto typeIndex = [](int id) {
        const auto& types = excise::TaxTypes();
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].id == id) return static_cast<int>(i);
        return -1;
    };
    w->CboTax->setCurrentIndex(typeIndex(excise::kCst));
    ok(w);
    pdf = shown();
    expectRows(pdf, {"S/17 Buyer Co 3815.68 4.00 152.63 3968.00", "Total 3815.68 152.63 3968.00"});
    for (const char* no : {"S/15", "S/16", "B/2"}) EXPECT_FALSE(pdf.contains(QLatin1String(no))) << no;
    w->CboTax->setCurrentIndex(0);
    // The day before the last: the C.S.T. bill of the 30th is out.
    w->DTPToDt->setDate(on(6, 29));
    ok(w);
    pdf = shown();
    expectRows(pdf, {"B/2 Ravi Traders 11067.14 4.00 442.69 11510.00", "Total 26990.21 1079.61 28070.00"});
    EXPECT_FALSE(pdf.contains(QStringLiteral("S/17"))) << pdf.toStdString();

    // Product-wise.
    w->DTPToDt->setDate(on(6, 30));
    Ctx().intTaxRegMode = 1;
    w->SalOrPur(1, 1);
    ok(w);
    expectRows(shown(), {"Wax 47.500 11785.48 4.00 471.42 12257.00", "Wax 10.000 2663.97 4.00 106.56 2770.47",
                         "Soap 12.000 674.42 4.00 26.98 701.38", "Wax 3.000 799.20 4.00 31.96 831.15", "Bill total 4137.59 165.50 4303.00",
                         "Wax 7.000 3328.54 4.00 133.14 3461.74", "Wax 16.000 7738.60 4.00 309.55 8048.26",
                         "Bill total 11067.14 442.69 11510.00", "Soap 21.000 1157.10 4.00 46.28 1203.29",
                         "Oil 14.500 2658.58 4.00 106.35 2764.71", "Bill total 3815.68 152.63 3968.00", "Total 30805.89 1232.24 32038.00"});
    w->close();
}

// June's purchases (support/TradeMonth.h) as their layouts charged them:
// the excise register prints the value each bill's duty was charged on
// (P/4's lines' assessable values, not its excise rows' 17,428.29 and
// 1,147.12 with duty and tax; P/5's SubTotal I, not its lines' 11,971.10)
// beside the duty and cesses of its excise rows, which the CENVAT register
// and the ER-1 credit; the purchase tax registers print each bill's value,
// tax and net.
TEST_F(JuneRegisters, PurchasesPrintAndCreditWhatEachBillCharged)
{
    const TradeMonth& m = month;
    struct Bill {
        const char* what;
        long sp;
        double net;
        const char* excise;   // product / quantity / duty / cess / higher education cess, a row each
    };
    const Bill bills[] = {
        {"P/4", m.p4, 18575, "3/72.75/1238.58/24.77/12.38 1/25.0/100.0/2.0/1.0"},
        {"P/5", m.p5, 13074, "3/49.75/831.66/16.64/0.0 1/30.0/98.12/1.96/0.0"},
        {"P/6", m.p6, 963, "1/18.5/77.7/1.55/0.0"},
    };
    for (const Bill& b : bills) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(net(b.sp), b.net);
        EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT CAST(ExPrdId AS INTEGER) || '/' || ExQty || '/' || "
                                      "round(ExAmt, 2) || '/' || round(ETAmt, 2) || '/' || round(HEAmt, 2) AS r FROM EX1 "
                                      "WHERE ExTrnId = ? AND ExDocId = 170 ORDER BY EX1Id)"),
                       {b.sp}),
                  b.excise);
    }

    QPointer<RptDailyStock> x = new RptDailyStock;
    x->setProperty("bSales", true);
    june(show(x.data()));
    x->optPurchase->setChecked(true);
    boxes.Clear();
    x->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    QString pdf = shown();
    expectRows(pdf, {"report for Purchase from 01-Jun-", "04-06-" + QByteArray(y().toLatin1()) + " P/4 Mohan & Co 16482.24 1338.58 26.77 13.38",
                     "P/5 Mohan & Co 11622.31 929.78 18.60 0.00", "29-06-" + QByteArray(y().toLatin1()) + " P/6 Mohan & Co 777.00 77.70 1.55 0.00",
                     "Total 28881.55 2346.06 46.92 13.38"});
    for (const char* other : {"17428.29", "18575.41", "11971.10", "S/15"}) EXPECT_FALSE(pdf.contains(QLatin1String(other))) << other;
    x->close();

    // The CENVAT credit of June: May's closing 1,970.00 and 39.40, each
    // purchase's excise rows credited, nothing taken from it.
    QPointer<RptCENVAT> c = june(show(new RptCENVAT));
    boxes.Clear();
    c->cmdOk_Click();
    pdf = shown();
    expectRows(pdf, {"Opening balance 1970.00", "P/4 Wax 72.750 Kg 8.00 1238.58 3208.58", "P/4 Soap 25.000 Nos 10.00 100.00 3308.58",
                     "P/5 Wax 49.750 Kg 8.00 831.66 4140.24", "P/5 Soap 30.000 Nos 8.00 98.12 4238.36", "P/6 Soap 18.500 Nos 10.00 77.70 4316.06",
                     "Total 2346.06 0.00 4316.06"});
    c->OptET->setChecked(true);
    c->cmdOk_Click();
    expectRows(shown(), {"Opening balance 39.40", "P/4 Wax 72.750 Kg 2.00 24.77 64.17", "P/5 Wax 49.750 Kg 2.00 16.64 82.81",
                         "Total 46.92 0.00 86.32"});
    c->close();
    QPointer<RptER1> e = june(show(new RptER1));
    boxes.Clear();
    e->cmdOk_Click();
    expectRows(shown(), {"Opening balance 1970.00 39.40", "Credit taken on inputs 2346.06 46.92", "Credit utilised for payment of duty 0.00 0.00",
                         "Closing balance 4316.06 86.32"});
    e->close();

    // Bill-wise and by product: P/4 its lines' values with their duty and
    // cesses 17,860.97 and their VAT 714.44; the second layout's SubTotal
    // II and footer VAT; each total the bill's net.
    QPointer<RptTaxWIP> t = june(taxRegister(4, 2, 2));
    ok(t);
    expectRows(shown(), {"P/4 M-104", "17860.97 4.00 714.44 18575.00", "P/5 M-105", "12570.69 4.00 502.83 13074.00", "P/6 M-106",
                         "856.25 12.50 107.03 963.00", "Total 31287.91 1324.30 32612.00"});
    Ctx().intTaxRegMode = 2;
    t->SalOrPur(2, 1);
    ok(t);
    expectRows(shown(), {"P/4 Mohan & Co 17860.97 4.00 714.44 18575.00", "P/5 Mohan & Co 12570.69 4.00 502.83 13074.00",
                         "P/6 Mohan & Co 856.25 12.50 107.03 963.00", "Total 31287.91 1324.30 32612.00"});
    t->close();
}

// The ER-1 return of May from the month's clearances: a heading a row
// with its quantity, assessable value, duty and cess, at the rates of its
// latest clearance (B/1 for soap, S/2 for oil).
TEST_F(MonthRegisters, Er1ReturnOfTheMonth)
{
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun run(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(run, *cn.trn, *cn.mst, on(5, 1), on(5, 31), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || Unit || '|' || TotQty || '|' || TotAssVal || "
                                  "'|' || ExRate || '|' || ExVal || '|' || ETRate || '|' || ETVal AS r FROM ER1 WHERE ER1Id = ? ORDER BY ChptHdNo)"),
                   {id}),
              "1515.90|Kg|5.0|1000.0|0.0|0.0|2.0|0.0 ; 3401.11|Nos|170.0|8500.0|10.0|850.0|2.0|17.0");
    run.Release();
}


// ------------------------------------------------------------------ figures on the smallest bills

// A sales bill whose excise rows did not come with it (a bill of a file
// kept without them, as a merge brings it): its SubTotal II is its goods
// less its discount plus its packing, with its duty and cess. S/30, 2 Jul:
// Oil 10 x 200 = 2,000.00, discount 5 % 100.00, packing 2 % 38.00,
// SubTotal II 1,938.00; VAT 12.5 % 242.25; net 2,180.25 -> 2,180.
TEST_F(MonthRegisters, ASaleWithoutExciseRowsIsTaxedOnItsGoodsLessDiscountPlusPacking)
{
    WindowBill w(165, kRavi, on(7, 2));
    w.Line(QStringLiteral("O1"), 10);
    w.Charge(sales::kDiscRate, QStringLiteral("5"));
    w.Charge(sales::kPackRate, QStringLiteral("2"));
    w.Charge(sales::kSTaxRate, QStringLiteral("12.5"));
    EXPECT_EQ(w.Box("lblSubTot2"), QStringLiteral("1938.00"));
    const sales::SaleSaveOutcome o = sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 30), w.Rules(), vchr::AcceptProposal);
    ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
    cn.trn->Execute(QStringLiteral("DELETE FROM EX1 WHERE ExTrnId = ?"), {static_cast<long long>(o.spId)});
    QPointer<RptTaxWIP> t = taxRegister(3, 1, 2);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    ok(t);
    expectRows(shown(), {"S/30 Ravi Traders 1938.00 12.50 242.25 2180.00", "Total 1938.00 242.25 2180.00"});
    t->close();
}

// The sales invoice's extra column ("Freight", 2 % of the line's amount)
// is in its duty's assessable value, not in SubTotal II, on which its VAT
// was charged. S/50, 3 Jul, Ravi Traders:
// Enamel Paint 10 x 150 = 1,500.00 with freight 30.00 (line duty 8 % of
// 1,530.00 = 122.40) and MS Pipe 20 x 60 = 1,200.00 with freight 24.00
// (97.92); duty 220.32 on 2,754.00; cess 2 % 4.41 (4.4064: 2.45 and 1.96
// by the lines' duty); SubTotal II 2,700.00 + 220.32 + 4.41 = 2,924.73;
// VAT 4 % 116.99 (116.9892). Net 3,041.72 -> 3,042 (round 0.28). Its
// excise rows carry 2,754.00, what the duty was charged on; both tax
// registers print 2,924.73 (not 2,978.73 with the freight): the lines
// 1,624.85 (1,500.00 + 122.40 + 2.45) and 1,299.88, VAT 64.99 and 52.00,
// nets 1,690.00 and 1,352.00 (3,042 x 1,624.85 / 2,924.73 = 1,690.0028).
// S/51, the same bill without the extra column: duty 216.00 on 2,700.00,
// cess 4.32, SubTotal II 2,920.32, VAT 116.81 (116.8128), net 3,037.13 ->
// 3,037 (round -0.13); lines 1,622.40 / 64.89 / 1,687.22 and 1,297.92 /
// 51.92 / 1,349.78.
TEST_F(MonthRegisters, TheExtraColumnIsNotInTheValueTheTaxWasChargedOn)
{
    cn.mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdChaptHead) VALUES "
                                   "(6, 1, 'Enamel Paint', 'EP', 1, '3208.10'), (7, 1, 'MS Pipe', 'MP', 2, '7306.30')"));
    for (long prd : {6L, 7L}) {
        for (auto [tax, rate] : std::initializer_list<std::pair<int, double>>{{1, 8}, {2, 4}, {3, 2}, {7, 2}})
            cn.mst->Execute(QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate) VALUES (1, ?, ?, ?, ?)"),
                            {prd, tax, Ctx().OldFrDt, rate});
        opening(prd, 100);
    }
    struct Bill {
        long long no;
        bool freight;
        const char *duty, *cess, *value, *vat, *net, *round;
        double assVal;
    };
    std::vector<std::pair<long long, long>> saved;   // bill number, SPId
    for (const Bill& b : {Bill{50, true, "220.32", "4.41", "2924.73", "116.99", "3042.00", "0.28", 2754},
                          Bill{51, false, "216.00", "4.32", "2920.32", "116.81", "3037.00", "-0.13", 2700}}) {
        SCOPED_TRACE(b.no);
        WindowBill w(165, kRavi, on(7, 3));
        if (b.freight) {
            w.Options().intAddCol = 1;
            w.Options().intAddColKind = 2;
            w.Options().strAddColCap = QStringLiteral("Freight");
        }
        const int paint = w.Line(QStringLiteral("EP"), 10, 150);
        if (b.freight) w.Cell(paint, w.Cols().addRate, QStringLiteral("2"));
        const int pipe = w.Line(QStringLiteral("MP"), 20, 60);
        if (b.freight) {
            w.Cell(pipe, w.Cols().addRate, QStringLiteral("2"));
            EXPECT_EQ(w.At(paint, w.Cols().addVal), QStringLiteral("30.00"));
            EXPECT_EQ(w.At(paint, w.Cols().assVal), QStringLiteral("1530.00"));
            EXPECT_EQ(w.At(pipe, w.Cols().addVal), QStringLiteral("24.00"));
            EXPECT_EQ(w.At(pipe, w.Cols().assVal), QStringLiteral("1224.00"));
            EXPECT_EQ(w.Box("lblAdColVal"), QStringLiteral("54.00"));
        }
        EXPECT_EQ(w.Box("lblExcVal"), QString::fromLatin1(b.duty));
        EXPECT_EQ(w.Box("TxtETVal"), QString::fromLatin1(b.cess));
        EXPECT_EQ(w.Box("lblSubTot1"), QStringLiteral("2700.00"));
        EXPECT_EQ(w.Box("lblSubTot2"), QString::fromLatin1(b.value));
        EXPECT_EQ(w.Box("TxtSTaxRate"), QStringLiteral("4.00"));
        EXPECT_EQ(w.Box("TxtSTaxVal"), QString::fromLatin1(b.vat));
        EXPECT_EQ(w.Box("LblNet"), QString::fromLatin1(b.net));
        EXPECT_EQ(w.Box("TxtRound"), QString::fromLatin1(b.round));
        const sales::SaleSaveOutcome o =
            sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), b.no), w.Rules(), vchr::AcceptProposal);
        ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
        saved.push_back({b.no, o.spId});
        // The excise rows carry the value the duty was charged on.
        EXPECT_EQ(at(QStringLiteral("SELECT SUM(AssVal) FROM EX1 WHERE ExTrnId = ? AND ExDocId = 165"), {static_cast<long long>(o.spId)}),
                  b.assVal);
        EXPECT_EQ(net(o.spId), Val(QString::fromLatin1(b.net)));
    }

    // Bill-wise.
    QPointer<RptTaxWIP> t = taxRegister(3, 1, 2);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    ok(t);
    QString pdf = shown();
    expectRows(pdf, {"S/50 Ravi Traders 2924.73 4.00 116.99 3042.00", "S/51 Ravi Traders 2920.32 4.00 116.81 3037.00",
                     "Total 5845.05 233.80 6079.00"});
    for (const char* wrong : {"2978.73", "119.15"}) EXPECT_FALSE(pdf.contains(QLatin1String(wrong))) << wrong << "\n" << pdf.toStdString();
    t->close();

    // Product-wise, with and without the products.
    t = taxRegister(1, 1, 1);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    ok(t);
    pdf = shown();
    expectRows(pdf, {"Enamel Paint 10.000 1624.85 4.00 64.99 1690.00", "MS Pipe 20.000 1299.88 4.00 52.00 1352.00",
                     "Bill total 2924.73 116.99 3042.00", "Enamel Paint 10.000 1622.40 4.00 64.89 1687.22",
                     "MS Pipe 20.000 1297.92 4.00 51.92 1349.78", "Bill total 2920.32 116.81 3037.00", "Total 5845.05 233.80 6079.00"});
    for (const char* wrong : {"2978.73", "1654.85"}) EXPECT_FALSE(pdf.contains(QLatin1String(wrong))) << wrong << "\n" << pdf.toStdString();
    t->optNoPrd->setChecked(true);
    ok(t);
    expectRows(shown(), {"S/50 Ravi Traders", "2924.73 4.00 116.99 3042.00", "S/51 Ravi Traders", "2920.32 4.00 116.81 3037.00",
                         "Total 5845.05 233.80 6079.00"});
    t->close();

    // Every row of both bills: its value at the rate is its tax within a
    // paisa, and its value with its tax is its total but for its share of
    // the round-off; the bill's value, tax and round-off are its net.
    const std::vector<excise::TaxLineShare> rows =
        excise::TaxLineShares(*cn.trn, QStringLiteral("165,161"), on(7, 1), on(7, 31), Ctx().NewId, Ctx().OldId);
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& [no, sp] : saved) {
        SCOPED_TRACE(no);
        const double round = at(QStringLiteral("SELECT RoundUp FROM SP WHERE SPId = ?"), {static_cast<long long>(sp)});
        double value = 0, tax = 0, total = 0;
        for (const excise::TaxLineShare& r : rows) {
            if (r.spId != sp) continue;
            EXPECT_LE(std::fabs(r.value * r.rate / 100 - r.tax), 0.0101) << r.value << " " << r.tax;
            EXPECT_LE(std::fabs(r.value + r.tax - r.total), std::fabs(round) + 0.0101) << r.value << " " << r.tax << " " << r.total;
            value += r.value;
            tax += r.tax;
            total += r.total;
        }
        EXPECT_EQ(Round2(value + tax + round), Round2(total));
        EXPECT_EQ(Round2(total), net(sp));
    }
    // A bill whose voucher is not found: its excise rows' value less what
    // its lines' extra column added, with its duty and cess.
    const long s50 = saved.front().second;
    cn.trn->Execute(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlToTrnId = ? AND EngnId = 1"), {static_cast<long long>(s50)});
    double value = 0, total = 0;
    for (const excise::TaxLineShare& r :
         excise::TaxLineShares(*cn.trn, QStringLiteral("165"), on(7, 1), on(7, 31), Ctx().NewId, Ctx().OldId))
        if (r.spId == s50) {
            value += r.value;
            total += r.total;
        }
    EXPECT_EQ(Round2(value), 2924.73);
    EXPECT_EQ(Round2(total), 3042);
}

// A bill that charged no tax prints the rate 0 whatever its footer keeps:
// S/31, 2 Jul, a company taxing a share of SubTotal II ("Tax on %"), Soap
// 10 x 50 with VAT 12.5 % on 0 % of it: SubTotal II 551.00, no VAT.
TEST_F(MonthRegisters, ABillThatChargedNoTaxPrintsNoRate)
{
    WindowBill w(165, kRavi, on(7, 2));
    w.Line(QStringLiteral("S1"), 10);
    w.Charge(sales::kSTaxRate, QStringLiteral("12.5"));
    w.Charge(sales::kTOTRate, QStringLiteral("0"));
    w.Charge(sales::kSurRate, QStringLiteral("0"));
    w.TaxOn(QStringLiteral("0"));
    EXPECT_EQ(w.Box("LblNet"), QStringLiteral("551.00"));
    const sales::SaleSaveOutcome o = sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), 31), w.Rules(), vchr::AcceptProposal);
    ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved);
    EXPECT_EQ(text(QStringLiteral("SELECT STaxRate || '/' || STaxVal || '/' || AddOthVal FROM SP WHERE SPId = ?"), {static_cast<long long>(o.spId)}),
              "12.5/0.0/0.0");
    QPointer<RptTaxWIP> t = taxRegister(3, 1, 2);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    ok(t);
    expectRows(shown(), {"S/31 Ravi Traders 551.00 0.00 0.00 551.00"});
    // Not a bill at 12.5 %.
    t->txtTax->setText(QStringLiteral("12.5"));
    ok(t);
    EXPECT_FALSE(shown().contains(QStringLiteral("S/31")));
    t->close();
}

// A cash memo and a sales return of another program (as a merge brings
// them) taxed in their footers after a bill discount: the tax was charged
// on the goods less the discount. CM/2: Oil 4 x 250 = 1,000.00 less 50.00,
// 950.00 at 12.5 % 118.75, 1,068.75; SR/2: Oil 2 x 300 = 600.00 less
// 30.00, 570.00 at 4 % 22.80, 592.80.
TEST_F(MonthRegisters, FooterTaxedCashMemoAndReturnAfterABillDiscount)
{
    for (const auto& [docId, pref, party, qty, rate, disc, taxRate, tax] :
         {std::tuple{5, "CM/", 1L, 4.0, 250.0, 50.0, 12.5, 118.75}, std::tuple{11, "SR/", kRavi, 2.0, 300.0, 30.0, 4.0, 22.80}}) {
        cn.trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Act2Id, DiscRate, DiscVal, STaxType, "
                                       "STaxRate, STaxVal) VALUES (1, 1, ?, ?, ?, 2, ?, 2, 5, ?, '1', ?, ?)"),
                        {docId, on(7, 3), QString::fromLatin1(pref), party, disc, taxRate, tax});
        cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate) VALUES (?, 1, 2, ?, ?)"), {cn.trn->LastInsertRowId(), qty, rate});
    }
    QPointer<RptTaxWIP> t = taxRegister(3, 1, 2);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    t->optCashMem->setChecked(true);
    ok(t);
    expectRows(shown(), {"CM/2 Cash 950.00 12.50 118.75 1068.75"});
    t->optSalRet->setChecked(true);
    ok(t);
    expectRows(shown(), {"SR/2 Ravi Traders 570.00 4.00 22.80 592.80"});
    t->close();
}

// The purchase register by product (its lines shown, with the reverse
// calculation): a second-layout bill's lines share its SubTotal II and
// VAT by their amounts less their discounts. P/9, 2 Jul: Oil 10 x 100
// less 10 % = 900.00 and Oil 5 x 200 = 1,000.00; SubTotal II 1,900.00;
// VAT 4 % 76.00: 900.00 / 36.00 and 1,000.00 / 40.00.
TEST_F(MonthRegisters, ProductWisePurchaseLinesShareTheBillAfterTheirDiscounts)
{
    PurchaseWindowBill b(purchase::Layout::Second, 42, on(7, 2));
    const int first = b.Line(QStringLiteral("O1"), 10, 100);
    b.Cell(first, purchase::fgDCL::kDiscRate, QStringLiteral("10"));
    const int second = b.Line(QStringLiteral("O1"), 5, 200);
    for (int r : {first, second}) b.Cell(r, purchase::fgDCL::kTaxRate, QStringLiteral("0"));
    b.NoTotOrSurcharge();
    b.Charge(purchase::box::STaxRate, QStringLiteral("4"));
    EXPECT_EQ(b.Num("lblSubTot2"), 1900.0);
    ASSERT_EQ(b.Save(QStringLiteral("P/"), 9, QStringLiteral("M-109")).status, sales::SaleSaveStatus::Saved);
    QPointer<RptTaxWIP> t = taxRegister(2, 2, 1);
    t->DTPFrDt->setDate(on(7, 1));
    t->DTPToDt->setDate(on(7, 31));
    t->chkRev->setChecked(true);
    boxes.Answer(vb::Yes);
    ok(t);
    EXPECT_EQ(t->Cr.ReportFileName, Ctx().InFolder(QStringLiteral("RptTaxRegDtPrdRGrp.rpt")));
    expectRows(shown(), {"P/9 Mohan & Co Oil 10.000 900.00 4.00 36.00", "P/9 Mohan & Co Oil 5.000 1000.00 4.00 40.00"});
    t->close();
}

// The ER-1 of July, a row a heading and rate: a 165 charges line 1's duty
// rate on every line, so Soap (3401.11) sold after Wax goes at Wax's 8 %;
// a bill with Soap on two lines at 10 % and 12.5 % (the second as from its
// base) has one excise row, which its lines share.
// S/40, 2 Jul, discount 5 %: Wax 12.5 x 241.47 = 3,018.38 (3,018.375) and
//   Soap 7.5 x 50 = 375.00, both at 8 %; gross 3,393.38, discount 169.67;
//   duty 8 % of 3,223.71 = 257.90 (257.8968). EX1: Wax 2,867.46
//   (3,018.38 less 150.92 of the discount) / 229.40, Soap 356.25 / 28.50.
// S/41, 9 Jul, packing 2 %: Soap 20.5 x 50 = 1,025.00 at 10 %, packing
//   20.50; duty 10 % of 1,045.50 = 104.55.
// S/42, 15 Jul, discount 10 %: Soap 4 x 50 = 200.00 at 10 % and 8 x 50 =
//   400.00 at 12.5 %; discount 60.00; duty 18.00 + 45.00 = 63.00. EX1:
//   Soap 540.00 / 63.00 (at its last line's 12.5 %): 180.00 / 18.00 at
//   10 % and 360.00 / 45.00 at 12.5 %.
// Rows: 3401.11 at 8 % 7.5 / 356.25 / 28.50, at 10 % 24.5 / 1,225.50 /
// 122.55, at 12.5 % 8 / 360.00 / 45.00; 3404.20 at 8 % 12.5 / 2,867.46 /
// 229.40. Duty 425.45, what the three bills charged.
TEST_F(MonthRegisters, Er1RowPerHeadingAndRate)
{
    TradeMonth::WaxMaster();
    double duty = 0, cess = 0;   // what the bills charged
    const auto save = [&](WindowBill& w, long long no) {
        duty += Val(w.Box("lblExcVal"));
        cess += Val(w.Box("TxtETVal"));
        const sales::SaleSaveOutcome o =
            sales::SaveSale(sales::SharedTradeConnections(), w.Bill(QStringLiteral("S/"), no), w.Rules(), vchr::AcceptProposal);
        EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved) << no;
        return static_cast<long long>(o.spId);
    };
    {
        WindowBill w(165, kRavi, on(7, 2));
        w.Line(QStringLiteral("W1"), 12.5);
        const int soap = w.Line(QStringLiteral("S1"), 7.5);
        w.Charge(sales::kDiscRate, QStringLiteral("5"));
        EXPECT_EQ(w.At(soap, w.Cols().exRate), QStringLiteral("8.00"));
        EXPECT_EQ(w.Box("lblExcVal"), QStringLiteral("257.90"));
        save(w, 40);
    }
    {
        WindowBill w(165, kRavi, on(7, 9));
        w.Line(QStringLiteral("S1"), 20.5);
        w.Charge(sales::kPackRate, QStringLiteral("2"));
        EXPECT_EQ(w.Box("lblExcVal"), QStringLiteral("104.55"));
        save(w, 41);
    }
    long long s42 = 0;
    {
        WindowBill w(165, kRavi, on(7, 15));
        w.Line(QStringLiteral("S1"), 4);
        const int second = w.Line(QStringLiteral("S1"), 8, 0, 12.5);
        w.Charge(sales::kDiscRate, QStringLiteral("10"));
        EXPECT_EQ(w.At(second, w.Cols().exRate), QStringLiteral("12.50"));
        EXPECT_EQ(w.Box("lblExcVal"), QStringLiteral("63.00"));
        s42 = save(w, 42);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT AssVal || '/' || ExAmt || '/' || ExRate FROM EX1 WHERE ExTrnId = ?"), {s42}), "540.0/63.0/12.5");

    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun run(cn.trn, "ER1", "ER1Id");
    const long long id = excise::BuildER1(run, *cn.trn, *cn.mst, on(7, 1), on(7, 31), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(r, ' ; ') FROM (SELECT ChptHdNo || '|' || Unit || '|' || TotQty || '|' || "
                                  "printf('%.2f|%.2f|%.2f', TotAssVal, ExRate, ExVal) AS r FROM ER1 WHERE ER1Id = ? AND TotQty <> 0 "
                                  "ORDER BY ChptHdNo, ExRate)"),
                   {id}),
              "3401.11|Nos|7.5|356.25|8.00|28.50 ; 3401.11|Nos|24.5|1225.50|10.00|122.55 ; 3401.11|Nos|8.0|360.00|12.50|45.00 ; "
              "3404.20|Kg|12.5|2867.46|8.00|229.40");
    // Each row's value at its rate is its duty (within a paisa a
    // clearance, two at most here); the rows add up to what the bills charged.
    db::Recordset rs = cn.trn->Query(QStringLiteral("SELECT ChptHdNo, TotAssVal, ExRate, ExVal FROM ER1 WHERE ER1Id = ?"), {id});
    while (rs.next())
        EXPECT_LE(std::fabs(rs[1].toDouble() * rs[2].toDouble() / 100 - rs[3].toDouble()), 0.0201)
            << rs[0].toString().toStdString() << " at " << rs[2].toDouble();
    rs.Close();
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(ExVal) FROM ER1 WHERE ER1Id = ?"), {id}), 425.45);
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(ExVal) FROM ER1 WHERE ER1Id = ?"), {id}), Round2(duty));
    EXPECT_EQ(at(QStringLiteral("SELECT SUM(ETVal) FROM ER1 WHERE ER1Id = ?"), {id}), Round2(cess));
    run.Release();

    // The printed return: a row a heading and rate, in rate order, its
    // total the sum of its rows.
    QPointer<RptER1> e = show(new RptER1);
    e->DTPFrDt->setDate(on(7, 1));
    e->DTPToDt->setDate(on(7, 31));
    boxes.Clear();
    e->cmdOk_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    const QString pdf = shown();
    const QStringList printed{QStringLiteral("3401.11 Nos 7.500 356.25 8.00 28.50 2.00"), QStringLiteral("3401.11 Nos 24.500 1225.50 10.00 122.55 2.00"),
                              QStringLiteral("3401.11 Nos 8.000 360.00 12.50 45.00 2.00"), QStringLiteral("3404.20 Kg 12.500 2867.46 8.00 229.40 2.00"),
                              QStringLiteral("Total 4809.21 425.45 %1").arg(cess, 0, 'f', 2)};
    qsizetype from = 0;
    for (const QString& row : printed) {
        const qsizetype pos = pdf.indexOf(row, from);
        EXPECT_GE(pos, 0) << row.toStdString() << "\n" << pdf.toStdString();
        if (pos >= 0) from = pos + row.size();
    }
    e->close();
}

// The purchase reports' totals are their lines' amounts as the bill
// rounded them: P/9, 2 Jul, Oil twice 39.5 x 407.07 (16,079.265) =
// 16,079.27 each, 32,158.54 together (not 32,158.53).
TEST_F(MonthRegisters, PurchaseReportsTotalTheLinesAsTheBillRoundedThem)
{
    PurchaseWindowBill b(purchase::Layout::Second, 42, on(7, 2));
    for (int i = 0; i < 2; ++i) b.Cell(b.Line(QStringLiteral("O1"), 39.5, 407.07), purchase::fgDCL::kTaxRate, QStringLiteral("0"));
    b.NoTotOrSurcharge();
    ASSERT_EQ(b.Save(QStringLiteral("P/"), 9, QStringLiteral("M-109")).status, sales::SaleSaveStatus::Saved);
    auto run = [&](auto* w, int docId) {
        SCOPED_TRACE(w->metaObject()->className());
        kit::ShowChild(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPFrDt"))->setDate(on(7, 1));
        kit::Find<QDateEdit>(w, QStringLiteral("DTPToDt"))->setDate(on(7, 31));
        boxes.Clear();
        w->cmdOk_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        const QString pdf = shown();
        EXPECT_TRUE(pdf.contains(QStringLiteral("Total 79.000 32158.54")) || pdf.contains(QStringLiteral("Total 32158.54")))
            << docId << "\n" << pdf.toStdString();
        EXPECT_FALSE(pdf.contains(QStringLiteral("32158.53"))) << pdf.toStdString();
        w->close();
        return pdf;
    };
    Ctx().intRptDocId = 170;
    expectRows(run(new RptPurReport, 170), {"P/9 Mohan & Co Oil 39.500 407.07 16079.27", "Total 79.000 32158.54"});
    expectRows(run(new RptPrdWsePur, 170), {"Total of the product 79.000 32158.54", "Total 79.000 32158.54"});
    Ctx().intRptDocId = 8;
    expectRows(run(new RptProductWise, 8), {"Total of the product 79.000 32158.54", "Total 79.000 32158.54"});
}

} // namespace
