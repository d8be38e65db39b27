#pragma once
// One month of trade (May of the open year) saved through the program's
// own saves, for every register and report that reads trade rows: sales
// bills 165 with VAT and with C.S.T. (one making its goods, with the
// production receipt 180 beside it), a 165 bill made from a delivery
// challan, an excise invoice 161 made from a sales order, purchase bills of
// both layouts with duty (the full one with TDS), the CENVAT opening and a
// clearance paid from the credit (the excise ledger's saves), a TR-6
// challan in April, and the PLA debit of April and May. The sales bills
// are typed into their window's own calculation (WindowBill below) and
// saved as the window hands them over. Only what no save of this program
// writes is filled by hand: the masters, the opening stock, the delivery
// challan and the sales order (with their link definitions and base rows),
// and the purchase bills' figures.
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
//
// June (PostJune, for the tests that ask for it): bills as firms make them,
// with discount, packing, two duty rates, fractional quantities, a product
// on two lines and an excise invoice's duty in whole rupees. Wax (3, code
// W1, Kg, chapter 3404.20, rate 241.47, duty 8 %, VAT 4 %, C.S.T. 2 %,
// cess 2 %, opening stock 500).
// S/15  sale 165, 2 Jun, Ravi Traders, discount 5 %:
//       Wax 47.5 x 241.47 = 11,469.83 (11,469.825); discount 573.49
//       (573.4915); SubTotal I 10,896.34; duty 8 % 871.71 (871.7072, the
//       line's own 917.59 no longer); cess 2 % 17.43 (17.4342); SubTotal
//       II 11,785.48; VAT 4 % 471.42 (471.4192). Net 12,256.90 -> 12,257.
//       EX1: 47.5 / 10,896.34 / 871.71 / 17.43.
// S/16  sale 165, 3 Jun, Ravi Traders, packing 2 %, Wax on two lines and
//       Soap at its own 10 % (as from its order):
//       Wax 10 x 241.47 = 2,414.70 (line duty 193.18); Soap 12 x 50 =
//       600.00 (60.00); Wax 3 x 241.47 = 724.41 (57.95); gross 3,739.11;
//       packing 74.78 (74.7822); SubTotal I 3,813.89; duty on it, each
//       line at its rate with its share of the packing by amount, rounded
//       once: 311.1288 + 74.78 x 311.1288 / 3,739.11 = 317.3512 -> 317.35;
//       cess 6.35 (6.347); SubTotal II 4,137.59; VAT 4 % 165.50
//       (165.5036). Net 4,303.09 -> 4,303. EX1: Wax 13 / 3,201.89
//       (3,813.89 x 3,139.11 / 3,739.11) / 256.15 (317.35 x 251.13 /
//       311.13) / cess 5.13; Soap 12 / 612.00 / 61.20 / 1.22.
// B/2   excise invoice 161, 5 Jun, Ravi Traders, lines typed by their
//       assessable value: Wax 7 for 3,077.40 (rate 439.63) and 16 for
//       7,154.74 (rate 447.17); gross 10,232.14; duty 8 % in whole rupees
//       819 (818.5712; the lines' own 246.19 + 572.38 = 818.57); cess 2 %
//       16 (16.38); SubTotal II 11,067.14; VAT 4 % 442.69 (442.6856). Net
//       11,509.83 -> 11,510. EX1: Wax 23 / 10,232.14 / 819 / 16.
// S/17  sale 165 with C.S.T., 30 Jun, Buyer Co: Soap 21 x 50 = 1,050.00,
//       duty 105.00; Oil 14.5 x 183.35 = 2,658.58 (2,658.575) at duty 0 %
//       (as from its order); gross 3,708.58; cess 2.10; SubTotal II
//       3,815.68; C.S.T. 4 % 152.63 (152.6272; the lines' own 46.28 +
//       106.34 = 152.62). Net 3,968.31 -> 3,968. EX1: Soap 21 / 1,050.00 /
//       105.00 / 2.10; Oil 14.5 / 2,658.58 / 0 / 0.
#include "common/Amounts.h"
#include "excise/ChallanEngine.h"
#include "excise/ExciseLedger.h"
#include "excise/ExciseRegisters.h"
#include "purchase/PurchaseSave.h"
#include "platform/msg/MsgBox.h"
#include "sales/InvoiceFixture.h"
#include "sales/SaleFixture.h"
#include "sales/SaleSave.h"
#include "sales/ProductLookup.h"
#include "sales/Sales165Bill.h"

#include <cmath>
#include <gtest/gtest.h>

// A sales bill (165) or excise invoice (161) made on its window's own
// calculation (sales/Sales165Bill.h) on plain tables, typed as a person
// types it: a product by its code, its quantity, its rate (a 161 line's
// assessable value), the footer's charge boxes; then handed to the save as
// the window hands it over. Every line takes the bill's duty rate (line
// 1's product's) unless it brings its own, as a line loaded from its base
// document does.
class WindowBill {
public:
    WindowBill(int docId, long party, const QDate& date)
        : docId_(docId), kind_(docId == 161 ? sales::BillKind::Excise161 : sales::BillKind::Full165),
          cells_(docId == 161 ? int{sales::fg161::kCols} : int{sales::fg165::kCols}), bill_(cells_, boxes_, kind_)
    {
        bill_.Attach(Ctx().cnMst2.get(), Ctx().cnTrn.get(), Ctx().NewId, Ctx().OldId);
        bill_.ClearCalcState();
        bill_.hdr.date = date;
        bill_.hdr.lngPartyId = party;
        bill_.hdr.partyTag = party;
        cells_.SetTextMatrix(1, 0, QStringLiteral("1"));
        doc_.DocId = docId;
        doc_.hdr.DocDate = date;
        doc_.hdr.Act1Id = party;
        doc_.DueDate = date;
    }
    const sales::GridMap& Cols() const { return bill_.Cols(); }

    // A line: the product by its code, the duty rate it brings (< 0: the
    // bill's), its quantity and, when given, its rate; returns its row.
    int Line(const QString& code, double qty, double rate = 0, double dutyRate = -1)
    {
        const sales::GridMap& c = bill_.Cols();
        const int r = cells_.Rows() - 1;
        cell(r, c.code, code, code);
        if (dutyRate >= 0) {
            cells_.SetTextMatrix(r, c.exRate, FormatAmt(dutyRate));
            cells_.SetTextMatrix(r, c.duty, FormatAmt(Val(cells_.TextMatrix(r, c.assVal)) * dutyRate / 100));
        }
        cell(r, c.qty, QString::number(qty, 'g', 15), QString::number(qty, 'g', 15));
        if (rate > 0) cell(r, c.rate, FormatAmt(rate), FormatAmt(rate));
        return r;
    }
    // A line placed as a line loaded from its base document is: the
    // product (by its id), its unit and its duty rate; then its quantity
    // and rate committed as typed.
    int LineOf(long prdId, double qty, double rate, double dutyRate)
    {
        const sales::GridMap& c = bill_.Cols();
        const int r = cells_.Rows() - 1;
        const ProductLine p = GetProductLine(*Ctx().cnMst2, prdId);
        cells_.SetTextMatrix(r, c.prdId, QString::number(prdId));
        cells_.SetTextMatrix(r, c.code, p.code);
        cells_.SetTextMatrix(r, c.name, p.name);
        cells_.SetTextMatrix(r, c.unitId, QString::number(p.unitId));
        cells_.SetTextMatrix(r, c.exRate, FormatAmt(dutyRate));
        cells_.SetTextMatrix(r, c.rate, FormatAmt(rate));
        if (r == 1) boxes_.SetText(QStringLiteral("txtDutyRate"), FormatAmt(dutyRate));
        sales::AddEntryRowIfNeeded(cells_, c.prdId);
        cell(r, c.qty, QString::number(qty, 'g', 15), QString::number(qty, 'g', 15));
        cell(r, c.rate, FormatAmt(rate), FormatAmt(rate));
        return r;
    }
    // A 161 line typed by its assessable value (its rate follows from it).
    int LineValue(const QString& code, double qty, double value)
    {
        const int r = Line(code, qty);
        cell(r, bill_.Cols().assVal, FormatAmt(value), FormatAmt(value));
        return r;
    }
    void Cell(int row, int col, const QString& text) { cell(row, col, text, text); }
    // Typed into a charge box over its text, then left.
    void Charge(int code, const QString& text)
    {
        const QString box = sales::ChargeBox(code);
        boxes_.SetText(box, QString());
        for (QChar ch : text)
            if (bill_.ChargeKeyPress(code, ch.unicode())) {
                boxes_.SetText(box, boxes_.Text(box) + ch);
                bill_.ChargeChanged(code);
            }
        bill_.ChargeValidated(code);
    }
    // "C.S.&T." chosen (its notice answered).
    void Cst()
    {
        msgbox::Script notice;
        bill_.TaxChosen(false);
        EXPECT_EQ(notice.Texts(), QStringList{QStringLiteral("By Selecting this option will make TOT & SurCharge zero.")});
    }
    // A line made from a base document (LnkNew1Id base, its serial there).
    void FromBase(int row, long base, int srNo)
    {
        cells_.SetTextMatrix(row, bill_.Cols().lnkNew1Id, QString::number(base));
        cells_.SetTextMatrix(row, bill_.Cols().baseSrNo, QString::number(srNo));
    }
    QString Box(const char* name) const { return boxes_.Text(QString::fromLatin1(name)); }
    QString At(int row, int col) const { return cells_.TextMatrix(row, col); }
    sales::SaleDoc& Doc() { return doc_; }

    // The bill as the window hands it to the save: the header typed, the
    // footer's boxes and the grid's lines.
    sales::SaleDoc Bill(const QString& pref, long long no)
    {
        sales::SaleDoc d = doc_;
        sales::SaleHeader& h = d.hdr;
        h.DocPref = pref;
        h.DocNo = no;
        h.IssDate = h.RemvDate = h.DcDate = h.PODate = h.LRDate = h.DocDate;
        h.IssTime = h.RemvTime = QStringLiteral("10:00");
        h.DueDays = QStringLiteral("0");
        auto num = [this](const QString& box) { return Val(boxes_.Text(box)); };
        using namespace sales;
        h.DiscRate = num(ChargeBox(kDiscRate));
        h.DiscVal = num(ChargeBox(kDiscVal));
        h.STaxRate = num(ChargeBox(kSTaxRate));
        h.STaxVal = num(ChargeBox(kSTaxVal));
        h.SurRate = num(ChargeBox(kSurRate));
        h.SurVal = num(ChargeBox(kSurVal));
        h.TOTRate = num(ChargeBox(kTOTRate));
        h.TOTVal = num(ChargeBox(kTOTVal));
        h.AddOthRate = num(ChargeBox(kAORate));
        h.AddOthVal = num(ChargeBox(kAOVal));
        h.PackChrgRate = num(ChargeBox(kPackRate));
        h.PackChrgVal = num(ChargeBox(kPackVal));
        h.ETRate = num(ChargeBox(kETRate));
        h.ETVal = num(ChargeBox(kETVal));
        h.ExcRate = num(QStringLiteral("txtDutyRate"));
        h.ExcVal = num(QStringLiteral("lblExcVal"));
        h.TransIns = num(QStringLiteral("txtTransIns"));
        h.RoundUp = num(QStringLiteral("TxtRound"));
        const GridMap& c = bill_.Cols();
        d.lines.clear();
        for (int r = 1; r <= cells_.Rows() - 2; ++r) {
            auto v = [&](int col) { return col < 0 ? 0.0 : Val(cells_.TextMatrix(r, col)); };
            SaleLine l;
            l.SrNo = static_cast<int>(v(c.sr));
            l.PrdId = static_cast<long>(v(c.prdId));
            l.Qty = v(c.qty);
            l.UnitId = static_cast<long>(v(c.unitId));
            l.Rate = v(c.rate);
            l.ExRate = v(c.exRate);
            l.Duty = v(c.duty);
            l.Amount = v(c.amount);
            l.PrdExt3 = cells_.TextMatrix(r, c.remark);
            l.PrdExt4 = cells_.TextMatrix(r, c.baseSrNo);
            l.PrdExt5 = c.desc < 0 ? QString() : cells_.TextMatrix(r, c.desc);
            l.ArtNo = v(c.nos);
            l.Add1Rate = v(c.addRate);
            l.Add1Val = v(c.addVal);
            l.LnkNew1Id = static_cast<long>(v(c.lnkNew1Id));
            d.lines.push_back(l);
        }
        d.Net = num(QStringLiteral("LblNet"));
        return d;
    }
    sales::SaleRules Rules() const
    {
        if (docId_ == 161) return sales::ExciseInvoiceRules();
        return sales::SaleRules{};
    }

private:
    // A cell committed as the grid commits it: its procedure first, then
    // the cell takes the text the grid stores.
    void cell(int row, int col, const QString& typed, const QString& stored)
    {
        bill_.intEditedFld = -1;
        const bool taken = bill_.CheckGridCell(row, col, typed);
        EXPECT_TRUE(taken) << "cell " << row << "," << col << " refused " << typed.toStdString();
        if (taken && col != bill_.Cols().code) cells_.SetTextMatrix(row, col, stored);
    }

    int docId_;
    sales::BillKind kind_;
    sales::TextCells cells_;
    sales::TextBoxes boxes_;
    sales::Sales165Bill bill_;
    sales::SaleDoc doc_;
};

struct TradeMonth {
    // Keys of what the month saved (SP.SPId; the challan's File1Id), and of June's bills.
    long p1 = 0, p2 = 0, s1 = 0, s2 = 0, s3 = 0, b1 = 0, dc1 = 0, so1 = 0, tr6 = 0;
    long s15 = 0, s16 = 0, b2 = 0, s17 = 0;
    static constexpr long kDcLink = 3, kOrderLink = 5;
    static constexpr long kWax = 3, kBuyer = InvoiceData::kBuyer;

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

    // June's bills (PostJune): Wax and the four bills, worked above.
    void PostJune()
    {
        WaxMaster();
        june();
    }
    // Wax (3, code W1) with its tax rates, sales rate and opening stock.
    static void WaxMaster()
    {
        mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdChaptHead) VALUES "
                                     "(3, 1, 'Wax', 'W1', 2, '3404.20')"));
        for (auto [tax, rate] : std::initializer_list<std::pair<int, double>>{{1, 8}, {2, 4}, {3, 2}, {7, 2}})
            mst().Execute(QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate) VALUES (1, 3, ?, ?, ?)"),
                          {tax, Ctx().OldFrDt, rate});
        mst().Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, SalRate) VALUES (1, 3, '1', 0, ?, 241.47)"),
                      {Ctx().OldFrDt});
        trn().Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty) VALUES (1, 1, 85, 3, 500)"));
    }

private:
    void june()
    {
        {
            WindowBill w(165, 41, On(6, 2));
            w.Line(QStringLiteral("W1"), 47.5);
            w.Charge(sales::kDiscRate, QStringLiteral("5"));
            s15 = saveBill(w, QStringLiteral("S/"), 15, w.Rules(), "S/15");
        }
        {
            WindowBill w(165, 41, On(6, 3));
            w.Line(QStringLiteral("W1"), 10);
            w.Line(QStringLiteral("S1"), 12, 50, 10);
            w.Line(QStringLiteral("W1"), 3);
            w.Charge(sales::kPackRate, QStringLiteral("2"));
            s16 = saveBill(w, QStringLiteral("S/"), 16, w.Rules(), "S/16");
        }
        {
            WindowBill w(161, 41, On(6, 5));
            w.LineValue(QStringLiteral("W1"), 7, 3077.40);
            w.LineValue(QStringLiteral("W1"), 16, 7154.74);
            for (int r : {1, 2}) w.Cell(r, w.Cols().desc, QStringLiteral("Wax blocks"));
            w.Doc().hdr.NatRmvId = 1;
            w.Doc().hdr.CatId = 1;
            b2 = saveBill(w, QStringLiteral("B/"), 2, w.Rules(), "B/2");
        }
        {
            WindowBill w(165, kBuyer, On(6, 30));
            w.Line(QStringLiteral("S1"), 21);
            w.Line(QStringLiteral("O1"), 14.5, 183.35, 0);
            w.Cst();
            s17 = saveBill(w, QStringLiteral("S/"), 17, w.Rules(), "S/17");
        }
    }

public:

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
    static long saved(const sales::SaleSaveOutcome& o, const char* what)
    {
        EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved) << what << " was not saved";
        return o.spId;
    }

    // Lines typed into a bill: Soap and Oil by their codes at the line's
    // duty rate, other products placed as from a base; each with its
    // quantity and rate; made from a base, each its line there.
    static void type(WindowBill& w, const std::vector<Line>& ls, long base = 0)
    {
        int sr = 0;
        for (const Line& l : ls) {
            const bool typed = l.prd == InvoiceData::kSoap || l.prd == InvoiceData::kOil;
            const int r = typed ? w.Line(l.prd == InvoiceData::kOil ? QStringLiteral("O1") : QStringLiteral("S1"), l.qty, l.rate, l.dutyRate)
                                : w.LineOf(l.prd, l.qty, l.rate, l.dutyRate);
            if (base) w.FromBase(r, base, ++sr);
        }
    }
    static long saveBill(WindowBill& w, const QString& pref, long long no, const sales::SaleRules& r, const char* what)
    {
        return saved(sales::SaveSale(sales::SharedTradeConnections(), w.Bill(pref, no), r, vchr::AcceptProposal), what);
    }

    // A sale 165: its lines, then the footer as typed: a cess rate other
    // than the product's, no TOT or surcharge, C.S.T. chosen.
    long sale(const QString& pref, long long no, const QDate& date, long party, const std::vector<Line>& ls, Tax tax, double taxRate,
              long base = 0, long agQDefId = 0, const QString& companionMode = QString(), double cessRate = 2)
    {
        WindowBill w(165, party, date);
        type(w, ls, base);
        if (tax == Tax::Cst) w.Cst();
        w.Charge(tax == Tax::Cst ? sales::kAORate : sales::kSTaxRate, QString::number(taxRate));
        w.Charge(sales::kETRate, QString::number(cessRate));
        if (tax == Tax::Vat) {
            w.Charge(sales::kTOTRate, QStringLiteral("0"));
            w.Charge(sales::kSurRate, QStringLiteral("0"));
        }
        if (base) {
            w.Doc().hdr.SttsId = QStringLiteral("2");
            w.Doc().AgQDefId = agQDefId;
        }
        sales::SaleRules r;
        r.companionMode = companionMode;
        return saveBill(w, pref, no, r, "a sale");
    }
    long exciseInvoice(long base)
    {
        WindowBill w(161, 41, On(5, 20));
        type(w, {{InvoiceData::kSoap, 20, 50, 10}}, base);
        w.Cell(1, w.Cols().desc, QStringLiteral("Bath soap"));
        w.Charge(sales::kTOTRate, QStringLiteral("0"));
        w.Charge(sales::kSurRate, QStringLiteral("0"));
        w.Doc().hdr.SttsId = QStringLiteral("2");
        w.Doc().AgQDefId = kOrderLink;
        w.Doc().hdr.NatRmvId = 1;
        w.Doc().hdr.CatId = 1;
        return saveBill(w, QStringLiteral("B/"), 1, w.Rules(), "B/1");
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
