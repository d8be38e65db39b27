#pragma once
// What a sales invoice reads, over the voucher fixture's accounts (Ravi
// Traders 41, a debtor; Mohan & Co 42, a creditor; State Bank 43): an
// employee, a supplier and a customer-group account, products with a unit,
// packings, tax rates and sales rates, opening stock; builders for sales
// orders, the company's option string and the invoice's DocSet string.
#include "common/Amounts.h"
#include "vouchers/VoucherFixture.h"

struct InvoiceData {
    static constexpr long kStaff = 44, kSupplier = 45, kBuyer = 46, kSales = 2;
    // Products: Soap (code S1, unit Nos, rate 50, duty 10 %, VAT 12.5 %, CST
    // 4 %, surcharge 5 %, TOT 1 %, cess 2 %, stock 10), Oil (O1, Kg, rate
    // 200, no tax rows, stock 100).
    static constexpr long kSoap = 1, kOil = 2;

    static void Add()
    {
        mst().Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt, NewId, OldId) VALUES "
                                     "(31, 'Suppliers', 'SUPL', 'SUP', '0', 1, 1), (32, 'Customers', 'CUST', 'CUS', '0', 1, 1)"));
        mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
                                     "(44, 1, 1, 'Anil Staff', 25, 'ANIL'), (45, 1, 1, 'Supply House', 31, 'SUP'), "
                                     "(46, 1, 1, 'Buyer Co', 32, 'BUY')"));
        mst().Execute(QStringLiteral("UPDATE ActMst SET ActUsrCode1 = 'SALES' WHERE ActId = 2"));
        mst().Execute(QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MAdd2, MAdd3, MCity) VALUES "
                                     "(41, '12 Main Road', 'Near Market', 'Ward 4', 'Pune'), (42, '1 Hill St', NULL, 'X', 'Goa')"));
        mst().Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Number', 'Nos'), (2, 'Kilogram', 'Kg')"));
        mst().Execute(QStringLiteral("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'Box'), (2, 'Bag')"));
        mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES "
                                     "(1, 1, 'Soap', 'S1', 1), (2, 1, 'Oil', 'O1', 2)"));
        for (auto [tax, rate] : std::initializer_list<std::pair<int, double>>{{1, 10}, {2, 12.5}, {3, 4}, {5, 5}, {6, 1}, {7, 2}})
            mst().Execute(QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate) VALUES (1, 1, ?, ?, ?)"),
                          {tax, Ctx().OldFrDt, rate});
        mst().Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, SalRate) VALUES "
                                     "(1, 1, '1', 0, ?, 50), (1, 2, '1', 0, ?, 200)"),
                      {Ctx().OldFrDt, Ctx().OldFrDt});
        trn().Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty) VALUES (1, 1, 85, 1, 10), (1, 1, 85, 2, 100)"));
    }

    static db::Connection& mst() { return *Ctx().cnMst2; }
    static db::Connection& trn() { return *Ctx().cnTrn; }

    // A sales order of the account holding the product.
    static void salesOrder(long actId, long prdId, double rate, int dayNo = 1, const QString& chapter = QString())
    {
        trn().Execute(QStringLiteral("INSERT INTO SPOrd (NewId, OldId, DocId, DocDate, ActId, Ext1) VALUES (1, 1, 1, ?, ?, ?)"),
                      {Ctx().OldFrDt.addDays(dayNo), static_cast<long long>(actId), chapter});
        trn().Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, PrdId, Qty, Rate) VALUES (?, ?, 10, ?)"),
                      {static_cast<long long>(trn().LastInsertRowId()), static_cast<long long>(prdId), rate});
    }
    // The company's option string with the given characters (1-based) set.
    static void options(std::initializer_list<std::pair<int, char>> chars)
    {
        QString s = Ctx().cnSysDb->Query(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = 1")).Field(0).toString();
        s = s.leftJustified(48, QLatin1Char('0'));
        for (auto [pos, c] : chars) s[pos - 1] = QLatin1Char(c);
        Ctx().cnSysDb->Execute(QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = 1"), {s});
    }
    // The DocSet string of document 161 (positions 11 to 37).
    static void docSet(const QString& set1)
    {
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM DocSet WHERE NewId = 1 AND DocId IN (161, 185)"));
        Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO DocSet (NewId, DocId, Set1) VALUES (1, 161, ?)"), {set1});
    }
};

struct InvoiceTest : VoucherTest, InvoiceData {
    void SetUp() override
    {
        VoucherTest::SetUp();
        InvoiceData::Add();
    }
};
