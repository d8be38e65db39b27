#pragma once
// The default company with a year of books worked by hand:
//   openings: capital A Cr 30,000 (share 60 %), B Cr 20,000 (40 %), Bank Dr
//   25,000, account 14 Dr 10,000, Debtor (CUST group) Dr 15,000, "Loose"
//   (no group) Cr 3,000, account 13 Dr 3,000;
//   purchases 40,000 from Creditor (SUPL group), sales 70,000 to Debtor;
//   through the bank: wages (direct) 5,000, rent 6,000, interest received
//   1,000, 50,000 from Debtor, 30,000 to Creditor.
// With opening stock 10,000 and closing stock 12,000: trial balance 134,000 a
// side, gross profit 27,000, net profit 22,000, balance sheet 85,000 a side.
#include "finalaccounts/FinalBuild.h"
#include "support/Fixture.h"

#include <QDate>
#include <QHash>

class FinalTest : public CompanyTest {
protected:
    enum : long { A = 41, B = 42, Bank = 43, Debtor = 44, Creditor = 45, Loose = 46, Wages = 47, Rent = 48, Interest = 49,
                  Sales = 2, Purchase = 3 };
    void SetUp() override
    {
        CompanyTest::SetUp();
        WorkContext& c = Ctx();
        F = c.OldFrDt;
        mst = c.cnMst;
        trn = c.cnTrn;
        work = c.cnDataWork;
        comp = c.cnCompSet;
        mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt, NewId, OldId) "
                                    "VALUES (40, 'Customers', 'CUST', 'CUS', '0', 1, 1), (41, 'Suppliers', 'SUPL', 'SUP', '0', 1, 1)"));
        for (long id : {2L, 3L}) groupOf[id] = id == 2 ? 6 : 7;
        groupOf[13] = groupOf[14] = 19;
        addAct(A, QStringLiteral("A"), 1);
        addAct(B, QStringLiteral("B"), 1);
        addAct(Bank, QStringLiteral("Bank"), 3);
        addAct(Debtor, QStringLiteral("Debtor"), 40);
        addAct(Creditor, QStringLiteral("Creditor"), 41);
        addAct(Loose, QStringLiteral("Loose"), 0);
        addAct(Wages, QStringLiteral("Wages"), 20);
        addAct(Rent, QStringLiteral("Rent"), 21);
        addAct(Interest, QStringLiteral("Interest received"), 23);
        mst->Execute(QStringLiteral("INSERT INTO ActExt (ActId, CapShare) VALUES (41, 60), (42, 40)"));
        opening(A, -30000);
        opening(B, -20000);
        opening(Bank, 25000);
        opening(14, 10000);
        opening(Debtor, 15000);
        opening(Loose, -3000);
        opening(13, 3000);
        voucher(F.addDays(1), Creditor, "2", 40000, Purchase);
        voucher(F.addDays(2), Debtor, "1", 70000, Sales);
        voucher(F.addDays(3), Bank, "2", 5000, Wages);
        voucher(F.addDays(4), Bank, "2", 6000, Rent);
        voucher(F.addDays(5), Bank, "1", 1000, Interest);
        voucher(F.addDays(6), Bank, "1", 50000, Debtor);
        voucher(F.addDays(7), Bank, "2", 30000, Creditor);
    }

    void addAct(long id, const QString& name, long grp)
    {
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (?, 1, 1, ?, ?)"),
                     {static_cast<long long>(id), name, static_cast<long long>(grp)});
        groupOf[id] = grp;
    }
    void opening(long act, double amt)
    {
        trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, OpAmt) VALUES (1, 1, '1', ?, ?, ?)"),
                     {F, static_cast<long long>(act), amt});
    }
    // A voucher: its header on `act` with `effect`, one contra line on `other`.
    void voucher(const QDate& date, long act, const char* effect, double amt, long other)
    {
        const long long id = ++vouchers;
        trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, "
                                    "ActId, ActEffect, DocAmt) VALUES (?, '69', '', ?, 1, 1, '1', ?, ?, ?, ?, ?)"),
                     {id, id, date, static_cast<long long>(groupOf.value(act)), static_cast<long long>(act),
                      QString::fromLatin1(effect), amt});
        trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, ?, ?, ?, ?)"),
                     {id, id, static_cast<long long>(groupOf.value(other)), static_cast<long long>(other),
                      QString::fromLatin1(*effect == '1' ? "2" : "1"), amt});
    }

    finalacc::Books books() const { return {*mst, *trn, 1, 1, F, Ctx().OldToDt}; }
    QDate yearEnd() const { return Ctx().OldToDt; }

    QDate F;
    db::ConnPtr mst, trn, work, comp;
    QHash<long, long> groupOf;
    long long vouchers = 0;
};
