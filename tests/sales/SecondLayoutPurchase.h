#pragma once
// A purchase bill of the second layout from Mohan & Co (42), saved through
// the purchase save, its figures worked as the window works them: one line
// of qty x rate, the bill's duty at dutyRate % of the goods, cess 2 % of
// the duty, VAT 4 % on SubTotal II, the net in whole rupees.
#include "common/Amounts.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleSave.h"

#include <cmath>
#include <gtest/gtest.h>

inline long SecondLayoutPurchase(const QString& pref, long long no, const QDate& date, long prd, long unitId, double qty, double rate,
                                 double dutyRate)
{
    sales::SaleDoc d;
    d.DocId = 170;
    sales::SaleHeader& h = d.hdr;
    h.DocPref = pref;
    h.DocNo = no;
    h.DocDate = h.BillDate = h.IssDate = h.RemvDate = h.DcDate = h.PODate = h.LRDate = d.DueDate = date;
    h.IssTime = h.RemvTime = QStringLiteral("10:00");
    h.DueDays = QStringLiteral("0");
    h.Act1Id = 42;
    h.BillNo = pref + QString::number(no);
    sales::SaleLine l;
    l.SrNo = 1;
    l.PrdId = prd;
    l.UnitId = unitId;
    l.Qty = qty;
    l.Rate = rate;
    l.Amount = Round2(qty * rate);
    l.ExRate = dutyRate;
    l.Duty = Round2(l.Amount * dutyRate / 100);
    l.PrdExt3 = QStringLiteral("0");
    d.lines.push_back(l);
    h.ExcRate = dutyRate;
    h.ExcVal = l.Duty;
    h.ETRate = 2;
    h.ETVal = Round2(h.ExcVal * 2 / 100);
    h.STaxRate = 4;
    const double sub2 = l.Amount + h.ExcVal + h.ETVal;
    h.STaxVal = Round2(sub2 * 4 / 100);
    const double exact = sub2 + h.STaxVal;
    d.Net = std::floor(exact + 0.5);
    h.RoundUp = Round2(d.Net - exact);
    const sales::SaleSaveOutcome o = purchase::SavePurchase(sales::SharedTradeConnections(), d, purchase::Layout::Second);
    EXPECT_EQ(o.status, sales::SaleSaveStatus::Saved) << "the purchase was not saved";
    return o.spId;
}
