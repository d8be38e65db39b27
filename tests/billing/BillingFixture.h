#pragma once
// The default company with a named address (its name holds an apostrophe),
// parties, products and units, and builders for saved trade documents
// written straight into SP and SPDet; the print spooler and the report
// outputs are watched.
#include "platform/db/Schema.h"
#include "support/Fixture.h"
#include "support/PrintWatch.h"

struct BillingTest : CompanyTest, PrintWatch {
    // Accounts: 1 is the shipped "Cash" (group type CASH).
    static constexpr long kRavi = 41, kMohan = 42, kSupplier = 43, kCash = 1;

    void SetUp() override
    {
        CompanyTest::SetUp();
        SetSampleCompany();
        Ctx().strLocFldr = folder();
        Ctx().strSSTNo = QStringLiteral("LST-27551");
        Ctx().strCSTNo = QStringLiteral("CST-27552");

        account(kRavi, "Ravi Traders", 4, "RAVI");
        account(kMohan, "Mohan & Co", 4, "MOHAN");
        account(kSupplier, "Shree Steel Suppliers", 5, "SHREE");
        mst().Execute(QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MAdd2, MCity, MPin) VALUES (?, '5, Market Yard', 'Gultekdi', 'Pune', '411037')"),
                      {kRavi});
        mst().Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Numbers', 'Nos'), (2, 'Kilogram', 'Kg')"));
    }

    static db::Connection& mst() { return *Ctx().cnMst2; }
    static db::Connection& trn() { return *Ctx().cnTrn; }

    static void account(long id, const char* name, int group, const char* code)
    {
        mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (?, 1, 1, ?, ?, ?)"),
                      {id, QString::fromUtf8(name), group, QString::fromUtf8(code)});
    }
    static void product(long id, const QString& name, const QString& code = QString(), long unit = 1)
    {
        mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (?, 1, ?, ?, ?)"),
                      {id, name, code, unit});
    }

    // A saved document: the SP row with its party, number and date; more
    // columns through `set` ("DcNo = 'DC/7'").
    static long bill(int docId, const char* pref, int no, const QDate& date, long party, long consignee = 0, const QString& set = QString())
    {
        trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, CNTId, SttsId, DiscVal, STaxVal, "
                                     "AddOthVal, LessOthVal, TOTVal, SurVal, RoundUp) VALUES (1, 1, ?, ?, ?, ?, ?, ?, '1', 0, 0, 0, 0, 0, 0, 0)"),
                      {docId, QString::fromLatin1(pref), no, date, party, consignee});
        const long sp = static_cast<long>(trn().LastInsertRowId());
        if (!set.isEmpty()) trn().Execute(QStringLiteral("UPDATE SP SET ") + set + QStringLiteral(" WHERE SPId = ?"), {sp});
        return sp;
    }
    static void line(long sp, int srNo, long prd, double qty, double rate, double disc = 0, long unit = 1)
    {
        trn().Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate, Disc1Val, UnitId) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {sp, srNo, prd, qty, rate, disc, unit});
    }
    // n lines of products 1.. (made when missing), quantity i and rate 10 i.
    static void lines(long sp, int n)
    {
        for (int i = 1; i <= n; ++i) {
            if (mst().Query(QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdId = ?"), {i}).eof())
                product(i, QStringLiteral("Item %1").arg(i), QStringLiteral("IT%1").arg(i, 3, 10, QLatin1Char('0')));
            line(sp, i, i, i, 10.0 * i);
        }
    }
    // The print-format margins of a document kind.
    static void margins(int docId, int top, int bottom)
    {
        db::ConnPtr f = db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt);
        f->Execute(QStringLiteral("DELETE FROM Frmt1 WHERE DocId = ?"), {docId});
        f->Execute(QStringLiteral("INSERT INTO Frmt1 (DocId, TopMargin, BotMargin) VALUES (?, ?, ?)"), {docId, top, bottom});
    }
    static void handOver(int docId, long spId)
    {
        Ctx().intRptDocId = docId;
        Ctx().lngPrnTrnId = spId;
    }
};
