#pragma once
// Bases of linked invoices over the invoice fixture's masters: link
// definitions (challan 164 and sales order to 165), saved challans of
// Ravi Traders (41) and Mohan & Co (42) offered in LnkNew1/LnkNew2, a sales
// order offered as a base, and an earlier year file (OldId 2, listed in
// OldMst under a name no rule builds) holding a challan and a later
// consumption of it, its base row carried into the open year.
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "sales/InvoiceFixture.h"

struct BaseLineSpec {
    long prd;
    double qty, rate;
    const char* artNo = "";
    long packId = 0;
};

struct LinkData {
    // Link definitions of company 1 (and one of company 2).
    static constexpr long kDcLink = 3, kOrderLink = 4, kGrnLink = 6;
    static constexpr int kEarlierYear = 2;
    static QString EarlierFile() { return QStringLiteral("Old2023.sdb"); }

    static void Defs()
    {
        auto def = [](long id, int newId, const char* name, const char* type1, int doc1, int doc2) {
            Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                                 "VALUES (?, ?, ?, ?, ?, '1', ?, '0')"),
                                  {id, newId, QString::fromLatin1(name), QString::fromLatin1(type1), doc1, doc2});
        };
        def(kDcLink, 1, "DC to Invoice", "1", 164, 165);
        def(kOrderLink, 1, "Order to Invoice", "2", 1, 165);
        def(kGrnLink, 1, "Against GRN", "1", 155, 165);
        def(7, 2, "Another company", "1", 164, 165);
        def(8, 1, "DC to excise bill", "1", 164, 161);
        def(9, 1, "Unnamed base", "1", 999, 165);
    }

    // A saved challan (SP, SPDet) in a year file, offered as a base under
    // the link definition; returns its LnkNew1Id (in the file `offer`,
    // the base's own file when none is given).
    static long Challan(db::Connection& cn, int oldId, const QString& pref, int no, const QDate& date, long party,
                        const std::vector<BaseLineSpec>& lines, const QString& set = QString(), db::Connection* offer = nullptr,
                        long agQDefId = kDcLink, int docId = 164)
    {
        cn.Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate, Act1Id, SttsId) VALUES (1, ?, ?, ?, ?, ?, ?, '1')"),
                   {oldId, docId, pref, no, date, static_cast<long long>(party)});
        const long long sp = cn.LastInsertRowId();
        if (!set.isEmpty()) cn.Execute(QStringLiteral("UPDATE SP SET ") + set + QStringLiteral(" WHERE SPId = ?"), {sp});
        int sr = 0;
        for (const BaseLineSpec& l : lines)
            cn.Execute(QStringLiteral("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate, ArtNo, PackId, UnitId) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                       {sp, ++sr, static_cast<long long>(l.prd), l.qty, l.rate, QString::fromLatin1(l.artNo), static_cast<long long>(l.packId)});
        return Offer(offer ? *offer : cn, oldId, QStringLiteral("1"), sp, docId, pref, no, date, party, lines, agQDefId);
    }
    static long Offer(db::Connection& cn, int oldId, const QString& family, long long trnId, int docId, const QString& pref, int no,
                      const QDate& date, long party, const std::vector<BaseLineSpec>& lines, long agQDefId)
    {
        cn.Execute(QStringLiteral("INSERT INTO LnkNew1 (NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                                  "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {oldId, static_cast<long long>(agQDefId), family, trnId, docId, pref, no, date, static_cast<long long>(party)});
        const long id = static_cast<long>(cn.LastInsertRowId());
        int sr = 0;
        for (const BaseLineSpec& l : lines)
            cn.Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?)"),
                       {static_cast<long long>(id), ++sr, static_cast<long long>(l.prd), l.qty, l.rate});
        return id;
    }
    // A document of the date consuming qty of a product from the base (its
    // key and family under the link definition).
    static void Consume(db::Connection& cn, long long baseTrnId, const QDate& date, long prd, double qty, long agQDefId = kDcLink,
                        const QString& family = QStringLiteral("1"))
    {
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn1 (TrnId, DocType, DocDate) VALUES (0, '1', ?)"), {date});
        const long long t1 = cn.LastInsertRowId();
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (?, ?, ?, ?)"),
                   {t1, static_cast<long long>(agQDefId), family, baseTrnId});
        cn.Execute(QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, ?, ?, ?)"),
                   {cn.LastInsertRowId(), t1, static_cast<long long>(prd), qty});
    }
    static long long TrnOf(db::Connection& cn, long lnkNew1Id)
    {
        return cn.Query(QStringLiteral("SELECT TrnId FROM LnkNew1 WHERE LnkNew1Id = ?"), {static_cast<long long>(lnkNew1Id)}).Field(0).toLongLong();
    }
    // The earlier year (the one before the open year), its file made.
    static db::ConnPtr EarlierYear()
    {
        const QDate to = Ctx().OldFrDt.addDays(-1);
        Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (?, 1, ?, ?, ?)"),
                               {kEarlierYear, to.addYears(-1).addDays(1), to, EarlierFile()});
        db::ConnPtr cn = db::OpenDatabase(Ctx().InFolder(EarlierFile()), db::DbKind::Year);
        // Its documents' keys apart from the open year's (a base is known by key, family and link).
        cn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId) VALUES (500, 1, ?, 0)"), {kEarlierYear});
        return cn;
    }
};
