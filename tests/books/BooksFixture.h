#pragma once
// The default company with a small set of books:
//   41 "A's Party" (debtors) with a credit opening of 5,000,
//   42 "Bank B" (bank), 43 "C" and 44 "D" (debtors), 45 "Rent" and 46 "Power"
//   (expenses), account 1 "Cash";
//   F+0  receipt 67/1 into Bank B, 1,000: C 600 (remark "from C"), D 400;
//   F+5  payment 68/1 from Bank B, 1,000: Rent 300, Power 700;
//   F+10 journal 69/1, A's Party debit 500: C credit 200 and C credit 300.
// F is the first day of the year.
#include "books/ReportRun.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <QDate>
#include <QHash>
#include <vector>

struct VLine {
    long act;
    const char* effect;
    double amt;
    QString rmk = {};
    QString chq = {};
};

class BooksTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        WorkContext& c = Ctx();
        F = c.OldFrDt;
        mst = c.cnMst;
        trn = c.cnTrn;
        work = c.cnDataWork;
        mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, NewId, OldId) VALUES "
                                    "(40, 'Expenses', 'EXPN', 1, 1)"));
        addAct(41, QStringLiteral("A's Party"), 4, QStringLiteral("AP"));
        addAct(42, QStringLiteral("Bank B"), 3, QStringLiteral("BB"));
        addAct(43, QStringLiteral("C"), 4, QStringLiteral("C"));
        addAct(44, QStringLiteral("D"), 4, QStringLiteral("D"));
        addAct(45, QStringLiteral("Rent"), 40, QStringLiteral("RENT"));
        addAct(46, QStringLiteral("Power"), 40, QStringLiteral("POW"));
        trn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) "
                                    "VALUES (1, 1, '1', ?, 41, 4, -5000)"),
                     {F});
        voucher(1, 67, F, 42, "1", 1000, {{43, "2", 600, QStringLiteral("from C")}, {44, "2", 400}}, QStringLiteral("Receipt"));
        voucher(2, 68, F.addDays(5), 42, "2", 1000, {{45, "1", 300}, {46, "1", 700}});
        voucher(3, 69, F.addDays(10), 41, "1", 500, {{43, "2", 200}, {43, "2", 300}});
    }

    void addAct(long id, const QString& name, long grp, const QString& code)
    {
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) "
                                    "VALUES (?, 1, 1, ?, ?, ?)"),
                     {static_cast<long long>(id), name, static_cast<long long>(grp), code});
        groupOf[id] = grp;
    }

    // A voucher with its header and lines (line keys follow the header's: 10 x id + n).
    void voucher(long id, int docId, const QDate& date, long act, const char* effect, double amt,
                 const std::vector<VLine>& lines, const QString& rmk = QString(), const QString& chq = QString(),
                 long drawn = 0)
    {
        trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, "
                                    "GrpId, ActId, ActEffect, DocAmt, DocRmk, ChqNo, DrawnBank) "
                                    "VALUES (?, ?, ' V', ?, 1, 1, '1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {static_cast<long long>(id), QString::number(docId), static_cast<double>(id), date,
                      static_cast<double>(groupOf.value(act)),
                      static_cast<double>(act), QString::fromLatin1(effect), amt, rmk, chq, static_cast<long long>(drawn)});
        int n = 0;
        for (const VLine& l : lines)
            trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, DocRmk, ChqNo) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {static_cast<long long>(id * 10 + (++n)), static_cast<long long>(id),
                          static_cast<double>(groupOf.value(l.act)), static_cast<double>(l.act),
                          QString::fromLatin1(l.effect), l.amt, l.rmk, l.chq});
    }

    // A column of one work row of a ledger run.
    db::Value GetRow(long long run, int srNo, const char* col)
    {
        db::Recordset rs = work->Query(QStringLiteral("SELECT %1 FROM ActLedg WHERE ActLedgId = ? AND SrNo = ?")
                                           .arg(QString::fromLatin1(col)),
                                       {run, srNo});
        return rs.eof() ? db::Value() : rs.Field(0);
    }
    // The first value of a query on the work file, as a whole number.
    int GetValueCount(const QString& sql, long long run)
    {
        db::Recordset rs = sql.contains(QLatin1Char('?')) ? work->Query(sql, {run}) : work->Query(sql);
        return rs.eof() ? 0 : rs.Field(0).toInt();
    }

    QDate F;
    db::ConnPtr mst, trn, work;
    QHash<long, long> groupOf{{1, 2}};
};
