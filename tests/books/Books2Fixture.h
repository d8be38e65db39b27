#pragma once
// The default company with a few accounts and a voucher writer:
//   41 "Ram's Party" and 43 "Mohan" (debtors), 42 "Bank B" (bank),
//   44 "Freight Paid" (indirect expenses), 45 "Commission" (indirect incomes);
//   and the shipped 1 "Cash", 2 "Sales Account", 3 "Purchase Account".
#include "platform/db/Connection.h"
#include "support/Fixture.h"

#include <QDate>
#include <vector>

struct Line {
    long long act;
    const char* effect;
    double amt;
    QString chq = {};
    long long drawn = 0;
};

class Books2Test : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        WorkContext& c = Ctx();
        F = c.OldFrDt;
        mst = c.cnMst;
        trn = c.cnTrn;
        work = c.cnDataWork;
        addAct(41, QStringLiteral("Ram's Party"), 4);
        addAct(42, QStringLiteral("Bank B"), 3);
        addAct(43, QStringLiteral("Mohan"), 4);
        addAct(44, QStringLiteral("Freight Paid"), 21);
        addAct(45, QStringLiteral("Commission"), 23);
    }

    void addAct(long long id, const QString& name, long long grp)
    {
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (?, 1, 1, ?, ?)"),
                     {id, name, grp});
    }

    // A voucher and its lines; returns its File1Id. pref may be Null (a
    // null QString).
    long long voucher(int docId, const QDate& date, long long act, const char* effect, double amt, const std::vector<Line>& lines,
                      const QString& pref = QStringLiteral("V"), double no = 0, const QString& rmk = QString(),
                      const QString& ext = QString(), const QString& stts = QStringLiteral("1"))
    {
        const long long id = ++lastId;
        // The cheque and its bank go on the header, as the voucher windows write them.
        QString chq;
        long long drawn = 0;
        for (const Line& l : lines)
            if (chq.isEmpty() && !l.chq.isEmpty()) {
                chq = l.chq;
                drawn = l.drawn;
            }
        trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, "
                                    "ActEffect, DocAmt, DocRmk, File1Ext, ChqNo, DrawnBank) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, QString::number(docId), pref.isNull() ? db::Value() : db::Value(pref), no ? no : static_cast<double>(id),
                      stts, date, act, QString::fromLatin1(effect), amt, rmk, ext.isNull() ? db::Value() : db::Value(ext), chq, drawn});
        for (const Line& l : lines)
            trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId, ActEffect, Amt, ChqNo, DrawnBank) VALUES (?, ?, ?, ?, '', 0)"),
                         {id, l.act, QString::fromLatin1(l.effect), l.amt});
        return id;
    }

    int count(const QString& table, const QString& idCol, long long run)
    {
        db::Recordset rs = work->Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, idCol), {run});
        return rs.eof() ? 0 : rs.Field(0).toInt();
    }

    QDate F;
    db::ConnPtr mst, trn, work;
    long long lastId = 0;
};
