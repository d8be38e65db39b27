/*
 * LibTest opens the default company and gives short access to the context's master, transaction,
 * system and company-settings connections. It also provides writers for the smallest rows the
 * library routines read: products, bill headers and bill lines. bill inserts a header for the
 * context's NewId and OldId, then sets its optional amounts, and line adds detail rows under the
 * SPId that bill returns. failWrites installs a trigger that makes matching writes on a connection
 * fail, so tests can drive the error paths.
 */
#pragma once
// The default company opened, with short writers for the rows the library
// routines read.
#include "platform/context/WorkContext.h"
#include "support/Fixture.h"

#include <QLocale>

class LibTest : public CompanyTest {
protected:
    db::Connection& mst() { return *Ctx().cnMst; }
    db::Connection& trn() { return *Ctx().cnTrn; }
    db::Connection& sys() { return *Ctx().cnSysDb; }
    db::Connection& set() { return *Ctx().cnCompSet; }
    // day(0) is the first day of the open year, and day(n) is n days after it.
    QDate day(int n) const { return Ctx().OldFrDt.addDays(n); }
    long long count(db::Connection& cn, const char* table)
    {
        // The count comes from the first field of the query's result.
        return cn.Query(QStringLiteral("Select count(*) from ") + QString::fromLatin1(table)).Field(0).toLongLong();
    }
    void product(long long id, const QString& name, long long grp = 0, const QString& ext1 = QString())
    {
        mst().Execute(QStringLiteral("Insert into PrdMst (PrdId, NewID, PrdName, PrdGrpId, PrdExt1) values (?, 1, ?, ?, ?)"),
                      {id, name, grp, ext1});
    }
    // A bill header of the open company and year; returns its SPId.
    long long bill(int docId, const QDate& date, long long party = 0, const db::Params& amounts = {})
    {
        // DocPref 'S ' and DocNo 7 are fixed for every bill. The party id fills both Act1Id and
        // CNTId.
        trn().Execute(QStringLiteral("Insert into SP (NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, CNTId) values (?, ?, ?, ?, 'S ', 7, ?, ?)"),
                      {Ctx().NewId, Ctx().OldId, docId, date, party, party});
        const long long id = trn().LastInsertRowId();
        static const char* const cols[] = {"DiscRate", "STaxRate", "AddOthRate", "LessOthRate", "DiscVal", "STaxVal", "AddOthVal",
                                           "LessOthVal", "SurVal", "TOTVal", "PackChrgVal", "TransIns", "RoundUp"};
        // The amounts fill the columns in the order of cols, each with its own UPDATE. Any amount
        // past the 13th is ignored, and columns with no amount keep the value the insert gave
        // them.
        for (size_t i = 0; i < amounts.size() && i < 13; ++i)
            trn().Execute(QStringLiteral("Update SP set %1 = ? where SPId = ?").arg(QString::fromLatin1(cols[i])), {amounts[i], id});
        return id;
    }
    void line(long long sp, long long prd, double qty, double rate, double qty3 = 0)
    {
        trn().Execute(QStringLiteral("Insert into SPDet (SPId, PrdId, Qty, Qty3, Rate) values (?, ?, ?, ?, ?)"), {sp, prd, qty, qty3, rate});
    }
    // A trigger on the connection that aborts every write matching the condition.
    // Returns the trigger's name.
    QString failWrites(db::Connection& cn, const char* table, const char* when, const char* op = "UPDATE")
    {
        // The static counter gives every trigger its own name for the whole test run, so several
        // can exist on one connection.
        static int n = 0;
        const QString name = QStringLiteral("fail_%1").arg(++n);
        // The placeholders are the table (%1), the operation (%2), the condition (%3) and the name
        // (%4). RAISE(ABORT) makes the matching statement fail with the message 'disk full'.
        cn.Execute(QStringLiteral("CREATE TRIGGER %4 BEFORE %2 ON %1 WHEN %3 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                       .arg(QString::fromLatin1(table), QString::fromLatin1(op), QString::fromLatin1(when), name));
        return name;
    }
};
