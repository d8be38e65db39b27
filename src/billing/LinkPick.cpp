/*
 * Reads what a bill needs to load lines from a party's earlier documents, in the order a picker
 * uses them. ListLinks offers the link definitions whose target is the bill's document,
 * ListBaseDocs offers the party's base documents under the chosen definition, and PendingLines
 * lists the products of one base that are still pending. Link definitions and product names come
 * from the masters connection, while bases and their lines come from the transactions connection.
 * Apart from the name table, no state is kept between calls.
 */
#include "billing/LinkPick.h"

#include "sales/LinkSteps.h"

#include <algorithm>

namespace billing {

const std::vector<LinkBaseName>& LinkBaseDocNames()
{
    // A function-local static, built on the first call and shared by every later call;
    // LinkBaseDocName scans it in this order.
    static const std::vector<LinkBaseName> names{
        {"DC 164", 164},          {"Sales 165", 165},         {"DC Sale", 128},
        {"DC Processing", 130},   {"DC Resale", 131},         {"RGDN", 156},
        {"LRGDN", 152},           {"CGDN", 157},              {"Returnable GDN", 158},
        {"On Loan GDN", 159},     {"MRN Consupmtion", 125},   {"MRN Process & Return", 126},
        {"MRN Resale", 127},      {"GRN", 155},               {"RCIA", 153},
        {"Debit Note", 154},      {"Sales", 161},             {"Sales Order", 1},
        {"Purchase Order", 2},    {"Buying Requisition", 5},  {"Purchase Voucher", 170},
    };
    return names;
}

QString LinkBaseDocName(int docId)
{
    // A linear scan in which the first row carrying the id wins.
    for (const LinkBaseName& n : LinkBaseDocNames())
        if (n.docId == docId) return QString::fromUtf8(n.name);
    return {};
}

std::vector<LinkDef> ListLinks(db::Connection& cnMst, int newId, int family, int docId)
{
    std::vector<LinkDef> out;
    // DocType2 is trimmed and compared as text, so family 3 is bound as "3"; rows with an equal
    // LinkName keep AgQDefId order.
    db::Recordset rs = cnMst.Query(QStringLiteral("SELECT AgQDefId, LinkName, DocId1 FROM AgQDef WHERE NewId = ? AND trim(DocType2) = ? "
                                                  "AND DocId2 = ? ORDER BY LinkName, AgQDefId"),
                                   {newId, QString::number(family), docId});
    while (rs.next())
        out.push_back({static_cast<long>(rs["AgQDefId"].toLongLong()), rs["LinkName"].toString(), LinkBaseDocName(rs["DocId1"].toInt())});
    return out;
}

std::vector<BaseDoc> ListBaseDocs(db::Connection& cnTrn, long agQDefId, int newId, long partyId, const QDate& upTo)
{
    std::vector<BaseDoc> out;
    // No joins the prefix and the whole-number part of DocNo: DocPref "INV" with DocNo 12 gives
    // "INV12", a null prefix gives "12" and a null number gives "INV0". Sorting on that text puts
    // "INV12" before "INV9". DocDate <= upTo keeps bases dated on upTo itself.
    db::Recordset rs = cnTrn.Query(
        QStringLiteral("SELECT LnkNew1Id, DocDate, COALESCE(DocPref, '') || CAST(CAST(COALESCE(DocNo, 0) AS INTEGER) AS TEXT) AS No "
                       "FROM LnkNew1 WHERE AgQDefId = ? AND NewId = ? AND ActId = ? AND DocDate <= ? ORDER BY No, LnkNew1Id"),
        {agQDefId, newId, partyId, db::Value(upTo)});
    while (rs.next()) out.push_back({static_cast<long>(rs["LnkNew1Id"].toLongLong()), rs["DocDate"].toDate(), rs["No"].toString()});
    return out;
}

std::vector<PendingLine> PendingLines(db::Connection& cnTrn, db::Connection& cnMst, sales::PendingYears& years, long lnkNew1Id)
{
    std::vector<PendingLine> out;
    db::Recordset base = cnTrn.Query(QStringLiteral("SELECT AgQDefId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId FROM LnkNew1 "
                                                    "WHERE LnkNew1Id = ?"),
                                     {lnkNew1Id});
    // An unknown base id yields an empty list, and no further queries run.
    if (base.eof()) return out;
    const int agQDefId = base["AgQDefId"].toInt(), newId = base["NewId"].toInt(), oldId = base["OldId"].toInt(),
              docId = base["DocId"].toInt();
    const QString prefix = base["DocPref"].toString();
    const long long docNo = base["DocNo"].toLongLong();
    const QDate date = base["DocDate"].toDate();
    const long party = static_cast<long>(base["ActId"].toLongLong());
    // The header's values are copied out first so that its recordset is closed before the product
    // and line queries run on the same connection.
    base.Close();

    std::vector<long> products;
    {
        // Each product is taken once, however many lines it has in the base, in ascending id
        // order.
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT DISTINCT PrdId FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY PrdId"), {lnkNew1Id});
        while (rs.next()) products.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    }
    for (long prd : products) {
        // The pending quantity is worked out per product for the whole base, not per line; a
        // product at zero or below is left out.
        const double pending = sales::GetPendQty(years, agQDefId, newId, oldId, docId, prefix, docNo, date, party, prd);
        if (pending <= 0) continue;
        PendingLine l;
        l.prdId = prd;
        l.balQty = pending;
        l.lnkNew1Id = lnkNew1Id;
        {
            db::Recordset rs = cnMst.Query(QStringLiteral("SELECT PrdCode, PrdName FROM PrdMst WHERE NewId = ? AND PrdId = ?"),
                                           {newId, static_cast<long long>(prd)});
            // A product missing from PrdMst keeps an empty code and name but stays in the list.
            if (!rs.eof()) {
                l.code = rs["PrdCode"].toString();
                l.name = rs["PrdName"].toString();
            }
        }
        // Only the first row in SrNo order supplies the rate, line id and serial number; with no
        // row these stay 0.
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT LnkNew2Id, Rate, SrNo FROM LnkNew2 WHERE PrdId = ? AND LnkNew1Id = ? "
                                                      "ORDER BY SrNo, LnkNew2Id"),
                                       {static_cast<long long>(prd), lnkNew1Id});
        if (!rs.eof()) {
            l.lnkNew2Id = static_cast<long>(rs["LnkNew2Id"].toLongLong());
            l.rate = rs["Rate"].toDouble();
            l.srNo = rs["SrNo"].toInt();
        }
        out.push_back(l);
    }
    // As the list sorts them: by the text of the line id ("12" before "9").
    std::stable_sort(out.begin(), out.end(), [](const PendingLine& a, const PendingLine& b) {
        return QString::number(a.lnkNew2Id) < QString::number(b.lnkNew2Id);
    });
    return out;
}

} // namespace billing
