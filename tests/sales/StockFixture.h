/*
 * Gives every test its own masters file and year file, opened in the test's folder, and points the
 * shared context at them so that code under test reads the same connections the builders write
 * through. Each builder inserts rows with plain SQL. Products, groups and rates go to the masters
 * file. Opening stock, movements, bills and orders go to the year file. Two-table documents link
 * their detail rows to the header through the row id of the insert just made.
 */
#pragma once
// A masters file and a year file of company 1, year 1 (1 April 2024 -
// 31 March 2025) with builders for products, opening stock, stock
// movements, bills, orders and rates.
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <vector>

class StockTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        mst = db::OpenDatabase(file(QStringLiteral("M1.sdb")), db::DbKind::Masters);
        trn = db::OpenDatabase(file(QStringLiteral("T1_1.sdb")), db::DbKind::Year);
        // The builders default newId and oldId to 1, so rows written with the defaults belong to
        // this context's company and year. Passing other values makes rows that the context's
        // filters are expected to leave out.
        Ctx().NewId = 1;
        Ctx().OldId = 1;
        Ctx().OldFrDt = QDate(2024, 4, 1);
        Ctx().OldToDt = QDate(2025, 3, 31);
        // The context holds the same connections as mst and trn, so rows inserted by a builder are
        // visible to the code under test without reopening anything.
        Ctx().cnMst2 = mst;
        Ctx().cnTrn = trn;
        Ctx().strMstDb = file(QStringLiteral("M1.sdb"));
    }

    // Wraps ids as 64-bit values, so long arguments bind as integers without a cast at each call.
    static db::Value n(long long v) { return db::Value(v); }

    // Every product gets unit 1. newId lets a test put a product under another company.
    void product(long id, const char* name, long grp = 0, const char* code = "", int newId = 1)
    {
        mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId, PrdUnit1Id) VALUES (?, ?, ?, ?, ?, 1)"),
                     {n(id), newId, name, code, n(grp)});
    }
    void group(long id, long mainGroup) {
        mst->Execute(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId) VALUES (?, 1, ?, ?)"),
                     {n(id), QStringLiteral("G%1").arg(id), n(mainGroup)});
    }
    void opening(long prd, double qty, double rate = 0, int docId = 85, int newId = 1, int oldId = 1)
    {
        trn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?, ?)"),
                     {newId, oldId, docId, n(prd), qty, rate});
    }
    // One stock movement of one product.
    void move(const QDate& date, int docId, long prd, double qty, long party = 0, int newId = 1, int oldId = 1)
    {
        trn->Execute(QStringLiteral("INSERT INTO SF1 (NewId, OldId, PartyId, DocId, DocDate) VALUES (?, ?, ?, ?, ?)"),
                     {newId, oldId, n(party), docId, date});
        // LastInsertRowId is read straight after the SF1 insert. Any insert in between would
        // attach the SF2 line to the wrong header.
        trn->Execute(QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty) VALUES (?, ?, ?)"), {n(trn->LastInsertRowId()), n(prd), qty});
    }
    // A bill with one line; returns its SPId.
    long bill(const QDate& date, int docId, long prd, double qty, double rate, long party = 0, int newId = 1, int oldId = 1)
    {
        trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, Act1Id) VALUES (?, ?, ?, ?, ?)"),
                     {newId, oldId, docId, date, n(party)});
        const long sp = static_cast<long>(trn->LastInsertRowId());
        line(sp, prd, qty, rate);
        return sp;
    }
    void line(long sp, long prd, double qty, double rate)
    {
        trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate) VALUES (?, ?, ?, ?)"), {n(sp), n(prd), qty, rate});
    }
    // Every order line has quantity 1, so only the rate varies. Returns the new SPOrdId.
    long order(const QDate& date, int docId, long prd, double rate)
    {
        trn->Execute(QStringLiteral("INSERT INTO SPOrd (NewId, OldId, DocId, DocDate) VALUES (1, 1, ?, ?)"), {docId, date});
        const long id = static_cast<long>(trn->LastInsertRowId());
        trn->Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, PrdId, Qty, Rate) VALUES (?, ?, 1, ?)"), {n(id), n(prd), rate});
        return id;
    }
    // A PrtyWRate row: type "1" general or "2" for the party.
    void rate(long prd, const char* type, long party, const QDate& date, double pur, double sal, double mrp = 0)
    {
        // Rate rows are always written for company 1. mrp defaults to 0.
        mst->Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, PurRate, SalRate, MRP) "
                                    "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                     {n(prd), type, n(party), date, pur, sal, mrp});
    }

    db::ConnPtr mst, trn;
};
