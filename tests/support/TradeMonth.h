#pragma once
// One month of trade (May of the open year) saved through the program's
// own saves, for every register and report that reads trade rows: sales
// bills 165 with VAT and with C.S.T. (one making its goods, with the
// production receipt 180 beside it), a 165 bill made from a delivery
// challan, an excise invoice 161 made from a sales order, purchase bills of
// both layouts with duty (the full one with TDS), the CENVAT opening and a
// clearance paid from the credit (the excise ledger's saves), a TR-6
// challan in April, and the PLA debit of April and May. Only what no save
// of this program writes is filled by hand: the masters, the opening
// stock, the delivery challan and the sales order (with their link
// definitions and base rows).
//
// Masters (sales/InvoiceFixture.h): Soap (1, code S1, Nos, chapter
// 3401.11, sales rate 50, purchase rate 40, duty 10 %, VAT 12.5 %, C.S.T.
// 4 %, cess 2 %, opening stock 50 here), Oil (2, O1, Kg, chapter 1515.90,
// rate 200, no tax rows, stock 100); parties Ravi Traders 41 (debtor),
// Mohan & Co 42 (creditor), Buyer Co 46.
//
// The bills, worked by hand as their windows work them:
//
// CENVAT opening (excise opening balance), 1 Apr: duty 500.00, cess 10.00.
// TR/1  TR-6 challan, 25 Apr, paid from Cash (1): duty 1,000.00 (PLA
//       duty, 11), cess 20.00 (PLA cess, 12), interest 0 (24). PLA credit
//       1,000 / 20.
// P/1   purchase, full layout, 2 May, Mohan & Co, supplier's bill M-101,
//       tax on the lines, TDS 1 %:
//       Soap 200 x 40 = 8,000.00; duty 10 % 800.00; cess 2 % of duty
//       16.00; higher-education cess 1 % 8.00; VAT 4 % on 8,824.00 =
//       352.96; line 9,176.96. Net 9,177 (round 0.04). TDS 1 % of 9,177 =
//       91.77: journal Auto, Mohan debit / TDS (29) credit.
//       EX1 170: qty 200, duty 800, cess 16.
// P/2   purchase, second layout, 3 May, Mohan & Co, bill M-102:
//       Oil 50 x 180 = 9,000.00, duty 8 % 720.00 (bill duty 8 % of
//       9,000); cess 2 % of duty 14.40; SubTotal II 9,734.40; VAT 4 %
//       389.38 (389.376). Net 10,123.78 -> 10,124 (round 0.22).
//       EX1 170: qty 50, duty 720, cess 14.40 (the bill's, on its only row).
// S/1   sale 165 with VAT, 5 May, Ravi Traders, the company making what it
//       sells (companion documents: the issue 179 Auto/1, no inputs, and
//       the production receipt 180 Auto/1 of Soap 120):
//       Soap 120 x 50 = 6,000.00; duty 10 % 600.00; cess 2 % of duty
//       12.00; SubTotal II 6,612.00; VAT 12.5 % 826.50. Net 7,438.50 ->
//       7,439 (round 0.50). EX1 165: qty 120, ass. 6,000, duty 600, cess 12.
// S/2   sale 165 with C.S.T., 8 May, Buyer Co:
//       Soap 20 x 50 = 1,000.00, duty 10 % 100.00; Oil 5 x 200 =
//       1,000.00, no duty; gross 2,000.00; cess 2 % of 100 = 2.00;
//       SubTotal II 2,102.00; C.S.T. 4 % (Add Other) 84.08. Net 2,186.08 ->
//       2,186 (round -0.08). EX1 165: Soap 20 / 1,000 / 100 / 2, Oil 5 /
//       1,000 / 0 / 0.
// DC/1  delivery challan 164 (by hand), 10 May, Ravi Traders: Soap 10 x 50,
//       offered under "DC to Invoice".
// S/3   sale 165 with VAT made from DC/1, 12 May, Ravi Traders:
//       Soap 10 x 50 = 500.00; duty 10 % 50.00; cess 1.00; SubTotal II
//       551.00; VAT 12.5 % 68.88 (68.875). Net 619.88 -> 620 (round 0.12).
//       EX1 165: 10 / 500 / 50 / 1. Its duty is then paid from the CENVAT
//       credit (the excise ledger's "YES": IsPay 1).
// SO/1  sales order (by hand), 15 May, Ravi Traders: Soap 20 x 50, offered
//       under "Order to excise bill".
// B/1   excise invoice 161 made from SO/1, 20 May, Ravi Traders:
//       Soap 20 x 50 = 1,000.00; duty 10 % 100.00; cess 2 % 2.00;
//       SubTotal II 1,102.00; VAT 12.5 % 137.75. Net 1,239.75 -> 1,240
//       (round 0.25). EX1 165: 20 / 1,000 / 100 / 2.
// PLA   debit rows of April (0 / 0) and May: the clearances paid through
//       the PLA, S/1 + S/2 + B/1: duty 600 + 100 + 100 = 800, cess 12 + 2
//       + 2 = 16. Balance at 31 May: 1,000 - 800 = 200.00; 20 - 16 = 4.00.
// CENVAT credit: 500 at 1 May (no April movement); + P/1 800 + P/2 720 -
//       S/3 50 = 1,970.00 at the month's end; cess 10 + 16 + 14.40 - 1 =
//       39.40.
//
// Totals of May: sales duty 850, cess 17; VAT 826.50 + 68.88 + 137.75 =
// 1,033.13; C.S.T. 84.08; purchase duty 1,520, cess 30.40.
// Stock at 31 May: Soap 50 + 200 + 120 (the receipt) - 120 - 20 - 10 - 20
// = 200; Oil 100 + 50 - 5 = 145.
// R.G.1 of Soap (receipts 180 and clearances 161/165 only): 50; 5 May
// receipt 120 -> 170, S/1 120 -> 50; S/2 20 -> 30; S/3 10 -> 20; B/1 20
// -> 0. Of Oil: 100; S/2 5 at duty 0 % -> 95.
#include "common/Amounts.h"
#include "excise/ChallanEngine.h"
#include "excise/ExciseLedger.h"
#include "excise/ExciseRegisters.h"
#include "purchase/PurchaseSave.h"
#include "sales/InvoiceFixture.h"
#include "sales/SaleFixture.h"
#include "sales/SaleSave.h"

#include <cmath>
#include <gtest/gtest.h>

struct TradeMonth {
    // Keys of what the month saved (SP.SPId; the challan's File1Id).
    long p1 = 0, p2 = 0, s1 = 0, s2 = 0, s3 = 0, b1 = 0, dc1 = 0, so1 = 0, tr6 = 0;
    static constexpr long kDcLink = 3, kOrderLink = 5;

    // A day of the open year: month (4 = April .. 3 = March) and day.
    static QDate On(int month, int dayOfMonth)
    {
        const QDate f = Ctx().OldFrDt;
        return QDate(month >= f.month() ? f.year() : f.year() + 1, month, dayOfMonth);
    }
    static db::Connection& mst() { return *Ctx().cnMst2; }
    static db::Connection& trn() { return *Ctx().cnTrn; }

    // The masters of sales/InvoiceFixture.h and what the month adds to them.
    static void Masters()
    {
        InvoiceData::Add();
        mst().Execute(QStringLiteral("UPDATE PrtyWRate SET PurRate = 40 WHERE PrdId = 1"));
        trn().Execute(QStringLiteral("UPDATE OpStk SET Qty = 50 WHERE PrdId = 1"));
        mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdChaptHead = '3401.11' WHERE PrdId = 1"));
        mst().Execute(QStringLiteral("UPDATE PrdMst SET PrdChaptHead = '1515.90' WHERE PrdId = 2"));
        mst().Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) VALUES "
                                     "(3, 1, 'DC to Invoice', '1', 164, '1', 165, '0'), "
                                     "(5, 1, 'Order to excise bill', '2', 1, '1', 161, '0')"));
    }

    // Everything of the month, saved in date order; each save must land.
    void Post()
    {
        excise::SaveExOpBal(trn(), Ctx().NewId, Ctx().OldId, On(4, 1), 500, 10);
        tr6 = challan();
        p1 = purchaseFull();
        p2 = purchaseSecond();
        s1 = sale(QStringLiteral("S/"), 1, On(5, 5), 41, {{InvoiceData::kSoap, 120, 50, 10}}, Tax::Vat, 12.5, 0, 0, QStringLiteral("3"));
        s2 = sale(QStringLiteral("S/"), 2, On(5, 8), 46, {{InvoiceData::kSoap, 20, 50, 10}, {InvoiceData::kOil, 5, 200, 0}}, Tax::Cst, 4);
        const long dcBase = deliveryChallan();
        s3 = sale(QStringLiteral("S/"), 3, On(5, 12), 41, {{InvoiceData::kSoap, 10, 50, 10}}, Tax::Vat, 12.5, dcBase, kDcLink);
        excise::SaveExLedger(trn(), Ctx().NewId, Ctx().OldId, {{s3, QStringLiteral("S/"), 3, On(5, 12), true}});
        const long orderBase = salesOrder();
        b1 = exciseInvoice(orderBase);
        excise::PostPLADebit(trn(), On(4, 1), On(5, 31), true, Ctx().NewId, Ctx().OldId);
    }

    // A further sale 165 to Ravi Traders with VAT 12.5 %, its cess at
    // cessRate % of the duty; its key.
    long Sale(const QString& pref, long long no, const QDate& date, const std::vector<SaleLineSpec>& ls, double cessRate = 2)
    {
        return sale(pref, no, date, 41, ls, Tax::Vat, 12.5, 0, 0, QString(), cessRate);
    }
    // Of Soap at 50, duty 10 %.
    long SoapSale(const QString& pref, long long no, const QDate& date, double qty, double cessRate = 2)
    {
        return Sale(pref, no, date, {{InvoiceData::kSoap, qty, 50, 10}}, cessRate);
    }

private:
    using Line = SaleLineSpec;
    enum class Tax { Vat, Cst };

    static sales::SaleDoc header(int docId, const QString& pref, long long no, const QDate& date, long party)
    {
        sales::SaleDoc d;
        d.DocId = docId;
        sales::SaleHeader& h = d.hdr;
        h.DocPref = pref;
        h.DocNo = no;
        h.DocDate = date;
        h.Act1Id = party;
        h.IssDate = h.RemvDate = h.DcDate = h.PODate = h.LRDate = date;
        h.IssTime = h.RemvTime = QStringLiteral("10:00");
        h.DueDays = QStringLiteral("0");
        d.DueDate = date;
        return d;
    }
    // The lines as the sales grid fills them; returns the gross and the duty.
    static std::pair<double, double> lines(sales::SaleDoc& d, const std::vector<Line>& ls, long base = 0)
    {
        double gross = 0, duty = 0;
        int sr = 0;
        for (const Line& s : ls) {
            sales::SaleLine l = SaleData::GridLine(++sr, s);
            l.LnkNew1Id = base;
            if (base) l.PrdExt4 = QString::number(sr);
            gross += l.Amount;
            duty += l.Duty;
            d.lines.push_back(l);
        }
        return {gross, duty};
    }
    // The footer of a sale: the cess (2 %) of the duty, the tax on SubTotal II, the net in whole rupees.
    static void footer(sales::SaleDoc& d, double gross, double duty, double dutyRate, Tax tax, double taxRate, bool wholeRupees,
                       double cessRate = 2)
    {
        sales::SaleHeader& h = d.hdr;
        h.ExcRate = dutyRate;
        h.ExcVal = wholeRupees ? std::floor(duty + 0.5) : duty;
        h.ETRate = cessRate;
        h.ETVal = wholeRupees ? std::floor(h.ExcVal * cessRate / 100 + 0.5) : Round2(h.ExcVal * cessRate / 100);
        const double sub2 = gross + h.ExcVal + h.ETVal;
        if (tax == Tax::Vat) {
            h.STaxRate = taxRate;
            h.STaxVal = Round2(sub2 * taxRate / 100);
        } else {
            h.AddOthRate = taxRate;
            h.AddOthVal = Round2(sub2 * taxRate / 100);
        }
        const double exact = sub2 + h.STaxVal + h.AddOthVal;
        d.Net = std::floor(exact + 0.5);
        h.RoundUp = Round2(d.Net - exact);
    }
    static long saved(const sales::SaleSaveOutcome& o, const char* what)
    {
        EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved) << what << " was not saved";
        return o.spId;
    }

    long sale(const QString& pref, long long no, const QDate& date, long party, const std::vector<Line>& ls, Tax tax, double taxRate,
              long base = 0, long agQDefId = 0, const QString& companionMode = QString(), double cessRate = 2)
    {
        sales::SaleDoc d = header(165, pref, no, date, party);
        const auto [gross, duty] = lines(d, ls, base);
        footer(d, gross, duty, 10, tax, taxRate, false, cessRate);
        if (base) {
            d.hdr.SttsId = QStringLiteral("2");
            d.AgQDefId = agQDefId;
        }
        sales::SaleRules r;
        r.companionMode = companionMode;
        return saved(sales::SaveSale(sales::SharedTradeConnections(), d, r, vchr::AcceptProposal), "a sale");
    }
    long exciseInvoice(long base)
    {
        sales::SaleDoc d = header(161, QStringLiteral("B/"), 1, On(5, 20), 41);
        const auto [gross, duty] = lines(d, {{InvoiceData::kSoap, 20, 50, 10}}, base);
        for (sales::SaleLine& l : d.lines) l.PrdExt5 = QStringLiteral("Bath soap");
        footer(d, gross, duty, 10, Tax::Vat, 12.5, true);
        d.hdr.SttsId = QStringLiteral("2");
        d.AgQDefId = kOrderLink;
        d.hdr.NatRmvId = 1;
        d.hdr.CatId = 1;
        return saved(sales::SaveSale(sales::SharedTradeConnections(), d, sales::ExciseInvoiceRules(), vchr::AcceptProposal), "B/1");
    }
    long purchaseFull()
    {
        sales::SaleDoc d = header(170, QStringLiteral("P/"), 1, On(5, 2), 42);
        sales::SaleHeader& h = d.hdr;
        h.BillNo = QStringLiteral("M-101");
        h.BillDate = h.DocDate;
        h.BillType = QStringLiteral("2");
        sales::SaleLine l;
        l.SrNo = 1;
        l.PrdId = InvoiceData::kSoap;
        l.UnitId = 1;
        l.Qty = 200;
        l.Rate = 40;
        l.ExRate = 10;
        l.Duty = 800;
        l.ECessRate = 2;
        l.ECessVal = 16;
        l.HECessRate = 1;
        l.HECessVal = 8;
        l.STax1Rate = 4;
        l.STax1Val = 352.96;
        l.Amount = 9176.96;
        l.PrdExt5 = QStringLiteral("1");   // VAT
        d.lines.push_back(l);
        h.ExcRate = 10;
        h.ExcVal = 800;
        h.ETRate = 2;
        h.ETVal = 16;
        h.STaxRate = 4;
        h.STaxVal = 352.96;
        d.Net = 9177;
        h.RoundUp = 0.04;
        purchase::TDSBlock tds{{QStringLiteral("1"), QStringLiteral("91.77"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}};
        return saved(purchase::SavePurchase(sales::SharedTradeConnections(), d, purchase::Layout::Full, tds), "P/1");
    }
    long purchaseSecond()
    {
        sales::SaleDoc d = header(170, QStringLiteral("P/"), 2, On(5, 3), 42);
        sales::SaleHeader& h = d.hdr;
        h.BillNo = QStringLiteral("M-102");
        h.BillDate = h.DocDate;
        sales::SaleLine l;
        l.SrNo = 1;
        l.PrdId = InvoiceData::kOil;
        l.UnitId = 2;
        l.Qty = 50;
        l.Rate = 180;
        l.Amount = 9000;
        l.ExRate = 8;
        l.Duty = 720;
        l.PrdExt3 = QStringLiteral("0");
        d.lines.push_back(l);
        h.ExcRate = 8;
        h.ExcVal = 720;
        h.ETRate = 2;
        h.ETVal = 14.40;
        h.STaxRate = 4;
        h.STaxVal = 389.38;
        d.Net = 10124;
        h.RoundUp = 0.22;
        return saved(purchase::SavePurchase(sales::SharedTradeConnections(), d, purchase::Layout::Second), "P/2");
    }
    long challan()
    {
        vchr::Connections cn{Ctx().cnMst2, Ctx().cnTrn};
        vchr::Voucher v;
        v.docId = excise::kChallanDocId;
        v.docPref = QStringLiteral("TR/");
        v.docNo = 1;
        v.date = On(4, 25);
        v.actId = 1;
        v.grpId = static_cast<long>(GetValue(mst(), QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = 1")).toLongLong());
        v.actEffect = QStringLiteral("2");
        v.lines = {{excise::kPlaDutyAct, 0, 1000}, {excise::kPlaCessAct, 0, 20}, {excise::kExciseInterestAct, 0, 0}};
        v.amount = 1020;
        const vchr::SaveOutcome o = vchr::SaveVoucher(cn, excise::ChallanProtocol(0), v, {}, {}, vchr::AcceptProposal);
        EXPECT_EQ(o.status, vchr::SaveStatus::Saved) << "TR/1 was not saved";
        return o.file1Id;
    }
    // The delivery challan DC/1 and its base rows; returns its LnkNew1Id.
    long deliveryChallan()
    {
        const QDate date = On(5, 10);
        trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, Grp1Id, SttsId) "
                                     "VALUES (1, 1, 164, 'DC/', 1, ?, 41, 4, '1')"),
                      {date});
        dc1 = static_cast<long>(trn().LastInsertRowId());
        trn().Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate, UnitId) VALUES (?, 1, 1, 10, 50, 1)"), {dc1});
        return offer(QStringLiteral("1"), dc1, 164, QStringLiteral("DC/"), date, kDcLink, 10);
    }
    // The sales order SO/1 and its base rows; returns its LnkNew1Id.
    long salesOrder()
    {
        const QDate date = On(5, 15);
        trn().Execute(QStringLiteral("INSERT INTO SPOrd (NewId, OldId, DocId, DocDate, DocPref, DocNo, ActId, GrpId, SttsId, ETRate, ExcRate, "
                                     "STaxRate, Ext1) VALUES (1, 1, 1, ?, 'SO/', 1, 41, 4, '1', 2, 10, 12.5, '')"),
                      {date});
        so1 = static_cast<long>(trn().LastInsertRowId());
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate, UnitId, ExRate, ETRate) VALUES (?, 1, 1, 20, 50, 1, 10, 2)"),
                      {so1});
        return offer(QStringLiteral("2"), so1, 1, QStringLiteral("SO/"), date, kOrderLink, 20);
    }
    static long offer(const QString& family, long trnId, int docId, const QString& pref, const QDate& date, long agQDefId, double qty)
    {
        trn().Execute(QStringLiteral("INSERT INTO LnkNew1 (NewId, OldId, AgQDefId, LocId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, GrpId, "
                                     "ActId, DocAmt, Carried) VALUES (1, 1, ?, 0, ?, ?, ?, ?, 1, ?, 4, 41, ?, 0)"),
                      {agQDefId, family, trnId, docId, pref, date, qty * 50});
        const long id = static_cast<long>(trn().LastInsertRowId());
        trn().Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) VALUES (?, 1, 1, ?, 50, ?)"),
                      {id, qty, qty * 50});
        return id;
    }
};

// A test of the open company holding the month.
template <class Base>
struct TradeMonthFixture : Base {
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        TradeMonth::Masters();
        month.Post();
    }
    TradeMonth month;
};
