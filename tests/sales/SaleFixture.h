#pragma once
// Sales invoices saved through the save engine on the invoice fixture's
// masters: a builder of a document from (product, quantity, rate, duty %)
// lines, the save with the settlement accepted as proposed, counters of
// the rows a document left, and a bill of materials.
#include "common/Amounts.h"
#include "sales/InvoiceFixture.h"
#include "sales/SaleSave.h"

#include <cmath>

struct SaleLineSpec {
    long prd;
    double qty, rate, dutyRate = 0;
};

struct SaleData {
    static sales::SaleDoc Bill(long party, const std::vector<SaleLineSpec>& lines, const QString& pref = QStringLiteral("A"),
                               long long no = 1, int dayNo = 10)
    {
        sales::SaleDoc d;
        sales::SaleHeader& h = d.hdr;
        h.DocPref = pref;
        h.DocNo = no;
        h.DocDate = Ctx().OldFrDt.addDays(dayNo);
        h.Act1Id = party;
        h.IssDate = h.RemvDate = h.DcDate = h.PODate = h.LRDate = h.DocDate;
        h.IssTime = h.RemvTime = QStringLiteral("10:00");
        h.DueDays = QStringLiteral("0");
        SetLines(d, lines);
        return d;
    }
    // One line as the sales grid fills it: its amount and its duty.
    static sales::SaleLine GridLine(int sr, const SaleLineSpec& s)
    {
        sales::SaleLine l;
        l.SrNo = sr;
        l.PrdId = s.prd;
        l.Qty = s.qty;
        l.Rate = s.rate;
        l.UnitId = s.prd == InvoiceData::kOil ? 2 : 1;
        l.Amount = Round2(s.qty * s.rate);
        l.ExRate = s.dutyRate;
        l.Duty = Round2(l.Amount * s.dutyRate / 100);
        return l;
    }
    // Lines numbered from 1, amounts and duties as the grid computes them,
    // the bill's excise total and a net of goods plus duty.
    static void SetLines(sales::SaleDoc& d, const std::vector<SaleLineSpec>& lines)
    {
        d.lines.clear();
        double gross = 0, duty = 0;
        int sr = 0;
        for (const SaleLineSpec& s : lines) {
            const sales::SaleLine l = GridLine(++sr, s);
            gross += l.Amount;
            duty += l.Duty;
            d.lines.push_back(l);
        }
        d.hdr.ExcVal = Round2(duty);
        d.Net = std::floor(gross + duty + 0.5);
        d.hdr.RoundUp = Round2(d.Net - gross - duty);
        d.DueDate = d.hdr.DocDate;
    }
    static sales::SaleRules Rules(const QString& companions = QString())
    {
        sales::SaleRules r;
        r.companionMode = companions;
        return r;
    }
    static sales::SaleSaveOutcome Save(const sales::SaleDoc& d, const QString& companions = QString())
    {
        return sales::SaveSale(sales::SharedTradeConnections(), d, Rules(companions), vchr::AcceptProposal);
    }
    // A bill of materials: opQty of the output made from (input, ipQty) rows, from the date on.
    static long Bom(long output, double opQty, const QDate& from, const std::vector<std::pair<long, double>>& inputs, double rate = 3)
    {
        db::Connection& mst = *Ctx().cnMst2;
        mst.Execute(QStringLiteral("INSERT INTO BOM1 (NewId, OPPrdId, OpQty, LocId, DocDate) VALUES (1, ?, ?, 0, ?)"),
                    {static_cast<long long>(output), opQty, from});
        const long id = static_cast<long>(mst.LastInsertRowId());
        for (auto [input, qty] : inputs)
            mst.Execute(QStringLiteral("INSERT INTO BOM2 (BOM1Id, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, 1, ?)"),
                        {static_cast<long long>(id), static_cast<long long>(input), qty, rate});
        return id;
    }
    // A link definition of the company.
    static void LinkDef(long id, int docId1, int docId2, const char* baseEdit = "0", const char* type1 = "1")
    {
        Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                             "VALUES (?, 1, ?, ?, ?, '1', ?, ?)"),
                              {static_cast<long long>(id), QStringLiteral("Link %1").arg(id), type1, docId1, docId2, baseEdit});
    }
    static double Num(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = Ctx().cnTrn->Query(sql, p);
        return rs.eof() ? 0.0 : rs.Field(0).toDouble();
    }
    static int Count(const char* table, const QString& where = QStringLiteral("1 = 1"), const db::Params& p = {})
    {
        return static_cast<int>(Num(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE ") + where, p));
    }
};

struct SaleTest : InvoiceTest, SaleData {};
