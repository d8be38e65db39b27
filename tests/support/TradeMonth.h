#pragma once
// One month of trade (May of the open year) saved through the program's
// own saves, for every register and report that reads trade rows: sales
// bills 165 with VAT and with C.S.T. (one making its goods, with the
// production receipt 180 beside it), a 165 bill made from a delivery
// challan, an excise invoice 161 made from a sales order, purchase bills of
// both layouts with duty (the full one with TDS), the CENVAT opening and a
// clearance paid from the credit (the excise ledger's saves), a TR-6
// challan in April, and the PLA debit of April and May. The bills are
// typed into their windows' own calculation (WindowBill and
// PurchaseWindowBill below) and saved as the window hands them over. Only
// what no save of this program writes is filled by hand: the masters, the
// opening stock, the delivery challan and the sales order (with their link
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
//       tax on the lines (the company's tax mode 2), bill type 2, TDS 1 %;
//       the TOT (1 %) and surcharge (5 %) Soap brings stay in their boxes,
//       which this layout keeps out of view (SP keeps TOT 1 %, 99.93 of
//       the hidden SubTotal II 9,992.96, which no figure of the bill adds):
//       Soap 200 x 40 (the party's purchase rate) = 8,000.00; duty 10 %
//       800.00; cess 2 % of duty 16.00; higher-education cess 1 % 8.00; VAT
//       4 % on 8,824.00 = 352.96; line 9,176.96. Net 9,177 (round 0.04).
//       TDS 1 % of 9,177 = 91.77: journal Auto, Mohan debit / TDS (29)
//       credit. EX1 170: qty 200, duty 800, cess 16; its assessable value
//       8,000.00.
// P/2   purchase, second layout, 3 May, Mohan & Co, bill M-102:
//       Oil 50 x 180 = 9,000.00, duty 8 % typed on the bill 720.00 (8 % of
//       SubTotal I 9,000.00); cess 2 % of duty 14.40; SubTotal II 9,734.40;
//       VAT 4 % 389.38 (389.376). Net 10,123.78 -> 10,124 (round 0.22).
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
// on two lines and an excise invoice's duty in whole rupees; purchases of
// both layouts likewise. Wax (3, code W1, Kg, chapter 3404.20, rate
// 241.47, duty 8 %, VAT 4 %, C.S.T. 2 %, cess 2 %, opening stock 500).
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
// P/4   purchase, full layout, 4 Jun, Mohan & Co, bill M-104, each line
//       with cess 2 %, H.E. cess 1 % and VAT 4 % (Wax brings no TOT or
//       surcharge):
//       Wax 60.5 x 220.35 = 13,331.175; discount 5 % 666.56 (666.55875);
//       packing 2 % of 12,664.615 = 253.29 (253.2923); assessable
//       12,917.91 (12,917.905); duty 8 % (Wax's, the bill's) 1,033.43
//       (1,033.4328); cess 20.67 (20.6686); H.E. 10.33 (10.3343); VAT on
//       13,982.34 = 559.29 (559.2936); line 14,541.63.
//       Soap 25 x 40 = 1,000.00 at duty 10 % typed on its line: 100.00;
//       cess 2.00; H.E. 1.00; VAT on 1,103.00 = 44.12; line 1,147.12.
//       Wax 12.25 x 220.35 = 2,699.2875; discount 5 % 134.96 (134.964375);
//       assessable 2,564.33 (2,564.3275); duty 8 % 205.15 (205.1464); cess
//       4.10 (4.103); H.E. 2.05 (2.0515); VAT on 2,775.63 = 111.03
//       (111.0252); line 2,886.66.
//       Gross 18,575.41; net 18,575 (round -0.41). Duty 1,338.58, cess
//       26.77, H.E. 13.38, VAT 714.44; assessable 12,917.91 + 1,000.00 +
//       2,564.33 = 16,482.24. EX1: Wax 72.75 / 1,238.58 / 24.77 / 12.38,
//       Soap 25 / 100.00 / 2.00 / 1.00.
// P/5   purchase, second layout, 6 Jun, Mohan & Co, bill M-105, no line tax:
//       Wax 40.25 x 215.60 = 8,677.90, discount 2 % 173.56 (173.558), line
//       8,504.34 (its duty 680.35); Soap 30 x 41.50 = 1,245.00 (99.60);
//       Wax 9.5 x 215.60 = 2,048.20 (163.86); gross 11,797.54; the bill's
//       discount 2.5 % of it 294.94 (294.9385), packing 1 % of the amounts
//       11,971.10 = 119.71 (119.711); SubTotal I 11,622.31; duty 8 % (line
//       1's Wax) 929.78 (929.7848); cess 2 % 18.60 (18.5956); SubTotal II
//       12,570.69; VAT 4 % typed (the window proposes the duty rate) 502.83
//       (502.8276). Net 13,073.52 -> 13,074. EX1, the bill's duty and
//       cess shared by the lines' duty (Wax 844.21 of 943.81): Wax 49.75 /
//       831.66 / 16.64 (13.41 + 3.23), Soap 30 / 98.12 / 1.96.
// P/6   purchase, second layout, 29 Jun, Mohan & Co, bill M-106: Soap 18.5
//       x 42 = 777.00 (SubTotal I), no line tax; duty 10 % (Soap's) 77.70;
//       cess 1.55 (1.554); SubTotal II 856.25; no TOT or surcharge; VAT
//       12.5 % typed 107.03 (107.03125). Net 963.28 -> 963.
// CENVAT credit of June: 1,970.00 + 2,346.06 = 4,316.06; cess 39.40 +
//       46.92 = 86.32.
#include "common/Amounts.h"
#include "excise/ChallanEngine.h"
#include "excise/ExciseLedger.h"
#include "excise/ExciseRegisters.h"
#include "purchase/Pur170DCLBill.h"
#include "purchase/Pur170EXBill.h"
#include "purchase/PurchaseRead.h"
#include "purchase/PurchaseSave.h"
#include "platform/msg/MsgBox.h"
#include "sales/InvoiceFixture.h"
#include "sales/SaleFixture.h"
#include "sales/SaleSave.h"
#include "sales/ProductLookup.h"
#include "sales/Sales165Bill.h"

#include <cmath>
#include <memory>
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
    // The company's settings the window read (the extra column's, ...),
    // set before the lines are typed.
    sales::Sales165Options& Options() { return bill_.opt; }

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
    // The company's "Tax on %" mode: the box typed and left; the bill keeps
    // the percentage (SP.AmtRct).
    void TaxOn(const QString& percent)
    {
        bill_.opt.intTaxOnMode = 1;
        boxes_.SetText(QStringLiteral("txtTaxOn"), percent);
        bill_.TaxOnValidated();
        doc_.hdr.AmtRct = Val(percent);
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
        d.lines = sales::GridLines(cells_, bill_.Cols());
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

// A purchase bill (170) made on its window's own calculation
// (purchase/Pur170EXBill.h, the full layout, or Pur170DCLBill.h, the
// second) on plain tables, typed as a person types it: a product by its
// code, its quantity and rate, the line's further cells, the footer's
// boxes; then handed to the save as the window hands it over
// (frmPur170::billFromWindow), with the company's tax mode of the full
// layout (FormDef) as the window reads it.
class PurchaseWindowBill {
public:
    PurchaseWindowBill(purchase::Layout layout, long party, const QDate& date)
        : layout_(layout), cells_(layout == purchase::Layout::Full ? int{purchase::fgEX::kCols} : int{purchase::fgDCL::kCols})
    {
        if (full()) {
            ex_ = std::make_unique<purchase::Pur170EXBill>(cells_, boxes_);
            bill_ = ex_.get();
            ex_->intTaxMode = purchase::ReadPurchaseSettings(Ctx().cnCompSet.get(), Ctx().cnSysDb.get(), Ctx().cnMst2.get(), Ctx().NewId,
                                                             Ctx().OldId)
                                  .intTaxMode;
            ex_->vat = true;
        } else {
            dcl_ = std::make_unique<purchase::Pur170DCLBill>(cells_, boxes_);
            bill_ = dcl_.get();
            dcl_->taxKind = purchase::kBillTaxKinds[0].id;   // CboTax's first entry
        }
        bill_->Attach(Ctx().cnMst2.get(), Ctx().NewId);
        bill_->ClearCalcState();
        bill_->hdr.date = date;
        bill_->hdr.partyTag = party;
        cells_.SetTextMatrix(1, 0, QStringLiteral("1"));
        date_ = date;
        party_ = party;
    }
    bool full() const { return layout_ == purchase::Layout::Full; }
    const purchase::GridMap& Map() const { return bill_->Map(); }

    // A line: the product by its code, its quantity and, when given, its rate; its row.
    int Line(const QString& code, double qty, double rate = 0)
    {
        const int r = cells_.Rows() - 1;
        Cell(r, Map().code, code);
        Cell(r, Map().qty, QString::number(qty, 'g', 15));
        if (rate > 0) Cell(r, Map().rate, FormatAmt(rate));
        return r;
    }
    // A cell committed as the grid commits it: its procedure, then the
    // cell takes the text as its column stores it.
    void Cell(int row, int col, const QString& text)
    {
        bill_->intLastFld = -1;
        const bool taken = bill_->ChkGridCol(row, col, text);
        EXPECT_TRUE(taken) << "cell " << row << "," << col << " refused " << text.toStdString();
        if (taken) cells_.SetTextMatrix(row, col, stored(col, text));
    }
    // The full layout's line tax kind chosen in its list (cmbPrdTax).
    void TaxKind(int row, long id)
    {
        cells_.SetTextMatrix(row, purchase::fgEX::kTaxType, purchase::LineTaxText(id));
        cells_.SetTextMatrix(row, purchase::fgEX::kTaxId, QString::number(id));
    }
    // The second layout's line tax kind committed in its list (CboTaxType).
    void LineTaxKind(int row, const QString& kind) { dcl_->LineTaxKindEntered(row, kind); }
    // Typed into a charge box over its text, then left.
    void Charge(const QString& box, const QString& text)
    {
        const int i = bill_->ChargeIndex(box);
        ASSERT_GE(i, 0) << box.toStdString();
        boxes_.SetText(box, QString());
        for (QChar ch : text)
            if (bill_->ChargeKeyPress(i, ch.unicode())) {
                boxes_.SetText(box, boxes_.Text(box) + ch);
                bill_->ChargeChanged(i);
            }
        bill_->ChargeValidated(i);
    }
    // The bill's duty rate typed over and left.
    void DutyRate(const QString& text)
    {
        boxes_.SetText(purchase::box::DutyRate, text);
        bill_->DutyRateChanged();
        bill_->DutyRateValidated();
    }
    // The full layout's transit insurance typed and left.
    void TransIns(const QString& text)
    {
        boxes_.SetText(purchase::box::TransIns, text);
        bill_->TransInsChanged();
        bill_->TransInsValidated();
    }
    // No TOT or surcharge on the bill (the rates line 1's product brought
    // typed over with 0). A person does so in the second layout; the full
    // layout keeps both boxes out of view.
    void NoTotOrSurcharge()
    {
        Charge(purchase::box::TOTRate, QStringLiteral("0"));
        Charge(purchase::box::SurRate, QStringLiteral("0"));
    }
    // The full layout's bill type (cmbBillType's item data) left, then the
    // TDS rate typed and left.
    void Tds(long billType, const QString& rate)
    {
        ex_->BillTypeValidated(billType);
        billType_ = billType;
        boxes_.SetText(QStringLiteral("txtTDSRate"), rate);
        ex_->TdsRateValidated(1);
    }
    QString Box(const char* name) const { return boxes_.Text(QString::fromLatin1(name)); }
    double Num(const char* name) const { return Val(Box(name)); }
    QString At(int row, int col) const { return cells_.TextMatrix(row, col); }

    // The bill as the window hands it to the save.
    sales::SaleDoc Bill(const QString& pref, long long no, const QString& billNo) const
    {
        namespace box = purchase::box;
        sales::SaleDoc d;
        d.DocId = 170;
        d.Net = Val(boxes_.Text(box::Net));
        d.DueDate = date_;
        sales::SaleHeader& h = d.hdr;
        h.DocPref = pref;
        h.DocNo = no;
        h.DocDate = h.BillDate = h.IssDate = h.RemvDate = h.DcDate = h.LRDate = h.PODate = date_;
        h.IssTime = h.RemvTime = QStringLiteral("00:00");
        h.DueDays = QStringLiteral("0");
        h.Act1Id = party_;
        h.BillNo = billNo;
        auto num = [this](const QString& b) { return Val(boxes_.Text(b)); };
        purchase::PutFooterCharges(h, num, full());
        h.ExcRate = num(box::DutyRate);
        h.ExcVal = num(box::ExcVal);
        h.TransIns = num(box::TransIns);
        h.RoundUp = num(box::Round);
        if (full()) {
            h.STaxType = 8;   // CmbSTaxType's entry of a new bill
            h.BillType = billType_ > 0 ? QString::number(billType_).left(1) : QStringLiteral("0");
        } else {
            h.STaxType = static_cast<int>(dcl_->taxKind);
        }
        d.lines = purchase::GridLines(cells_, bill_->Map(), full());
        return d;
    }
    // The TDS block as its eight boxes show it.
    purchase::TDSBlock TdsBlock() const
    {
        purchase::TDSBlock b;
        const char* names[] = {"txtTDSRate", "txtTDSVal", "txtECessRate", "txtEcessVal", "txtHECessRate", "txtHECessVal", "txtTDSSurRate", "txtTDSSurVal"};
        for (size_t i = 0; i < 8; ++i) b.f[i] = Box(names[i]);
        return b;
    }
    // Saved as the window saves it (spId: the bill under edit); the outcome.
    sales::SaleSaveOutcome Save(const QString& pref, long long no, const QString& billNo, long spId = 0) const
    {
        sales::SaleDoc d = Bill(pref, no, billNo);
        d.SPId = spId;
        return purchase::SavePurchase(sales::SharedTradeConnections(), d, layout_, TdsBlock());
    }

private:
    // How the grid stores a value its column's procedure passed.
    QString stored(int col, const QString& text) const
    {
        using namespace purchase;
        const bool plain = full() ? col == fgEX::kQty || col == fgEX::kNos : col == fgDCL::kQty || col == fgDCL::kNos;
        const bool twoDecimals = full() ? (col >= fgEX::kRate && col <= fgEX::kHECessVal) || col == fgEX::kTaxRate || col == fgEX::kTaxVal
                                        : col == fgDCL::kRate || col == fgDCL::kAmount || col == fgDCL::kDiscRate || col == fgDCL::kDiscVal ||
                                              col == fgDCL::kTaxRate || col == fgDCL::kTaxVal;
        if (plain) return QString::number(Val(text), 'g', 15);
        if (twoDecimals) return FormatAmt(Val(text));
        return text;
    }

    purchase::Layout layout_;
    sales::TextCells cells_;
    sales::TextBoxes boxes_;
    std::unique_ptr<purchase::Pur170EXBill> ex_;
    std::unique_ptr<purchase::Pur170DCLBill> dcl_;
    purchase::PurchaseBill* bill_ = nullptr;
    QDate date_;
    long party_ = 0;
    long billType_ = 0;
};

struct TradeMonth {
    // Keys of what the month saved (SP.SPId; the challan's File1Id), and of June's bills.
    long p1 = 0, p2 = 0, s1 = 0, s2 = 0, s3 = 0, b1 = 0, dc1 = 0, so1 = 0, tr6 = 0;
    long s15 = 0, s16 = 0, b2 = 0, s17 = 0, p4 = 0, p5 = 0, p6 = 0;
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

    // June's bills (PostJune): Wax, the four sales and the three purchases, worked above.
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
        p4 = juneFull();
        p5 = juneSecond();
        p6 = juneSecondSoap();
    }
    // P/4: Wax twice at its 8 % and Soap at 10 % typed on its line, the
    // lines' discount, packing, cesses and VAT.
    long juneFull()
    {
        using namespace purchase::fgEX;
        PurchaseWindowBill w(purchase::Layout::Full, 42, On(6, 4));
        const int wax = w.Line(QStringLiteral("W1"), 60.5, 220.35);
        w.Cell(wax, kDiscRate, QStringLiteral("5"));
        w.Cell(wax, kPackRate, QStringLiteral("2"));
        const int soap = w.Line(QStringLiteral("S1"), 25);
        w.Cell(soap, kExRate, QStringLiteral("10"));
        const int again = w.Line(QStringLiteral("W1"), 12.25, 220.35);
        w.Cell(again, kDiscRate, QStringLiteral("5"));
        for (int r : {wax, soap, again}) {
            w.Cell(r, kECessRate, QStringLiteral("2"));
            w.Cell(r, kHECessRate, QStringLiteral("1"));
            w.TaxKind(r, 1);
            w.Cell(r, kTaxRate, QStringLiteral("4"));
        }
        return saved(w.Save(QStringLiteral("P/"), 4, QStringLiteral("M-104")), "P/4");
    }
    // P/5: Wax twice and Soap at the bill's 8 % (line 1's Wax), the first
    // line's discount, the bill's discount and packing, no line tax, VAT 4 %
    // typed over the rate the window proposes.
    long juneSecond()
    {
        using namespace purchase::fgDCL;
        PurchaseWindowBill w(purchase::Layout::Second, 42, On(6, 6));
        const int wax = w.Line(QStringLiteral("W1"), 40.25, 215.60);
        w.Cell(wax, kDiscRate, QStringLiteral("2"));
        const int soap = w.Line(QStringLiteral("S1"), 30, 41.50);
        const int again = w.Line(QStringLiteral("W1"), 9.5, 215.60);
        for (int r : {wax, soap, again}) w.Cell(r, kTaxRate, QStringLiteral("0"));
        w.Charge(purchase::box::DiscRate, QStringLiteral("2.5"));
        w.Charge(purchase::box::PackRate, QStringLiteral("1"));
        w.Charge(purchase::box::STaxRate, QStringLiteral("4"));
        return saved(w.Save(QStringLiteral("P/"), 5, QStringLiteral("M-105")), "P/5");
    }
    // P/6: Soap at its 10 % on the bill, no line tax, no TOT or surcharge, VAT 12.5 % typed.
    long juneSecondSoap()
    {
        PurchaseWindowBill w(purchase::Layout::Second, 42, On(6, 29));
        const int soap = w.Line(QStringLiteral("S1"), 18.5, 42);
        w.Cell(soap, purchase::fgDCL::kTaxRate, QStringLiteral("0"));
        w.NoTotOrSurcharge();
        w.Charge(purchase::box::STaxRate, QStringLiteral("12.5"));
        return saved(w.Save(QStringLiteral("P/"), 6, QStringLiteral("M-106")), "P/6");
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
    // P/1: Soap 200 at the party's purchase rate, the line's cesses and VAT
    // typed, no TOT or surcharge, bill type 2 with TDS 1 %.
    long purchaseFull()
    {
        using namespace purchase::fgEX;
        PurchaseWindowBill w(purchase::Layout::Full, 42, On(5, 2));
        const int r = w.Line(QStringLiteral("S1"), 200);
        w.Cell(r, kECessRate, QStringLiteral("2"));
        w.Cell(r, kHECessRate, QStringLiteral("1"));
        w.TaxKind(r, 1);
        w.Cell(r, kTaxRate, QStringLiteral("4"));
        w.Tds(2, QStringLiteral("1"));
        return saved(w.Save(QStringLiteral("P/"), 1, QStringLiteral("M-101")), "P/1");
    }
    // P/2: Oil 50 at 180, the bill's duty 8 %, cess 2 % and VAT 4 %.
    long purchaseSecond()
    {
        PurchaseWindowBill w(purchase::Layout::Second, 42, On(5, 3));
        w.Line(QStringLiteral("O1"), 50, 180);
        w.DutyRate(QStringLiteral("8"));
        w.Charge(purchase::box::ETRate, QStringLiteral("2"));
        w.Charge(purchase::box::STaxRate, QStringLiteral("4"));
        return saved(w.Save(QStringLiteral("P/"), 2, QStringLiteral("M-102")), "P/2");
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
