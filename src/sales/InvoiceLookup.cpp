/*
 * Account, name-master and document look-ups for a sales invoice window, plus the parsing of its
 * option strings into Sales165Options. Most look-ups run one parameterized query, either through
 * GetValue or through local helpers. The local helpers catch db::Error, show it with
 * ShowLibraryError and return an empty result. AccountById and ReadSales165Options do not catch
 * errors. Each name master is a (table, key, name) triple whose names are spliced into the SQL.
 * AddMasterName looks for the name and adds it inside one transaction.
 */
#include "sales/InvoiceLookup.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "sales/TradeTables.h"

namespace sales {

namespace {

// Position counts from 1, so digit(s, 11) reads the character s[10] through Val.
int digit(const QString& s, int position) { return static_cast<int>(Val(s.mid(position - 1, 1))); }

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// Gives one mark per item, for example "?, ?, ?" for three kinds, so each kind is bound as a
// parameter and not spliced into the text.
QString placeholders(const QStringList& items)
{
    QStringList marks;
    for (int i = 0; i < items.size(); ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Only the fixed column names passed by AccountByCode and AccountByName reach the %1 splice. The
// match is on the trimmed text in any case. The LEFT JOIN lets an account with no group match when
// kinds is empty. Of several matches, the lowest ActId wins.
AccountHit accountBy(db::Connection& cnMst, int newId, const char* column, const QString& text, const QStringList& kinds)
{
    QString sql = QStringLiteral("SELECT ActMst.ActId, ActMst.ActName, ActMst.ActUsrCode1, upper(trim(ActGrpMst.ActGrpType)) "
                                 "FROM ActMst LEFT JOIN ActGrpMst ON ActGrpMst.ActGrpId = ActMst.ActGrpId "
                                 "WHERE ActMst.NewId = ? AND upper(trim(ActMst.%1)) = upper(trim(?))")
                      .arg(QLatin1String(column));
    db::Params params{newId, text};
    if (!kinds.isEmpty()) {
        sql += QStringLiteral(" AND upper(trim(ActGrpMst.ActGrpType)) IN (%1)").arg(placeholders(kinds));
        for (const QString& k : kinds) params.push_back(k);
    }
    sql += QStringLiteral(" ORDER BY ActMst.ActId");
    AccountHit hit;
    try {
        db::Recordset rs = cnMst.Query(sql, params);
        if (rs.eof()) return hit;
        hit.id = static_cast<long>(rs.Field(0).toLongLong());
        hit.name = rs.Field(1).toString();
        hit.code = rs.Field(2).toString();
        hit.grpType = rs.Field(3).toString();
    } catch (const db::Error& e) {
        // The connection is marked failed before the error box is shown, and the caller gets an
        // empty hit.
        cnMst.MarkFailed(e.message());
        ShowLibraryError(LibErrorKind::GetValue, e);
        return {};
    }
    return hit;
}

// Each row must give the name first and the id second. On an error, the box is shown and the rows
// read before the error are returned.
std::vector<LookupItem> items(db::Connection& cn, const QString& sql, const db::Params& params = {})
{
    std::vector<LookupItem> out;
    try {
        db::Recordset rs = cn.Query(sql, params);
        while (rs.next()) out.push_back({rs.Field(0).toString(), static_cast<long>(rs.Field(1).toLongLong())});
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return out;
}

QStringList texts(db::Connection& cn, const QString& sql, const db::Params& params)
{
    QStringList out;
    try {
        db::Recordset rs = cn.Query(sql, params);
        while (rs.next()) out << rs.Field(0).toString();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return out;
}

} // namespace

Sales165Options ParseSales165Options(const QString& sysSet, const QString& docSet, const QString& newRes1)
{
    Sales165Options o;
    // An empty sysSet keeps the default mode. For example, "21" gives "2" because its second
    // character is "1", and "20" gives "0".
    if (!sysSet.isEmpty()) o.strCompDocMode = sysSet.mid(1, 1) == QLatin1String("1") ? sysSet.left(1) : QStringLiteral("0");
    o.intNoExcise = digit(docSet, 11);
    o.intShowLR = digit(docSet, 13);
    o.intShowOrder = digit(docSet, 14);
    o.intShowJob = digit(docSet, 15);
    o.intShowDest = digit(docSet, 16);
    o.intShowVeh = digit(docSet, 17);
    o.intShowTrpt = digit(docSet, 18);
    o.intTaxOnAsk = digit(docSet, 19);
    o.intShowCngee = digit(docSet, 20);
    o.intAddCol = digit(docSet, 21);
    o.intAddColKind = digit(docSet, 22);
    // Fifteen characters starting at 1-based position 23, just after the column kind read at
    // position 22.
    o.strAddColCap = docSet.mid(22, 15);
    o.intTaxOnMode = digit(newRes1, 34);
    o.intRateSrc = digit(newRes1, 18);
    o.intRateGuard = digit(newRes1, 36);
    o.intNegStock = digit(newRes1, 8);
    o.intOrdOnly = digit(newRes1, 37);
    return o;
}

Sales165Options ReadSales165Options(db::Connection& cnCompSet, db::Connection& cnSysDb, int newId)
{
    const QString sysSet = GetValue(cnCompSet, QStringLiteral("SELECT Set1 FROM SysSet WHERE NewId = ? ORDER BY SysSetId"), {newId}).toString();
    // The ORDER BY puts the row of the lower of the two DocIds first, and DocSetId breaks ties.
    const QString docSet = GetValue(cnCompSet,
                                    QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId IN (?, 185) "
                                                   "ORDER BY DocId, DocSetId"),
                                    {newId, static_cast<int>(trade::kExciseInvoice)})
                               .toString();
    const QString newRes1 = GetValue(cnSysDb, QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {newId}).toString();
    return ParseSales165Options(sysSet, docSet, newRes1);
}

const QStringList& PartyKinds()
{
    // The kinds are kept in upper case because they are compared with the upper-cased, trimmed
    // ActGrpType. The static list keeps the returned reference valid.
    static const QStringList k{QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("EMPY"), QStringLiteral("PRTY"),
                               QStringLiteral("CASH")};
    return k;
}

const QStringList& ConsigneeKinds()
{
    static const QStringList k{QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("SUPL"), QStringLiteral("CUST"),
                               QStringLiteral("EMPY"), QStringLiteral("CASH")};
    return k;
}

// An id of 0 or less returns the default hit without a query. Only id, code and name are filled,
// and grpType is left as it is.
AccountHit AccountById(db::Connection& cnMst, long actId)
{
    AccountHit hit;
    if (actId <= 0) return hit;
    db::Recordset rs = cnMst.Query(QStringLiteral("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(actId)});
    if (rs.eof()) return hit;
    hit.id = actId;
    hit.code = rs["ActUsrCode1"].toString();
    hit.name = rs["ActName"].toString();
    return hit;
}

AccountHit AccountByCode(db::Connection& cnMst, int newId, const QString& code, const QStringList& kinds)
{
    return accountBy(cnMst, newId, "ActUsrCode1", code, kinds);
}

AccountHit AccountByName(db::Connection& cnMst, int newId, const QString& name, const QStringList& kinds)
{
    return accountBy(cnMst, newId, "ActName", name, kinds);
}

// Only the account's first ActDet row in rowid order is used.
QString AccountAddress(db::Connection& cnMst, long actId)
{
    // "||" with a missing part gives no address at all.
    return GetValue(cnMst,
                    QStringLiteral("SELECT MAdd1 || ' ' || MAdd2 || ' ' || MAdd3 || ' ' || MCity FROM ActDet WHERE ActId = ? "
                                   "ORDER BY rowid LIMIT 1"),
                    {id(actId)})
        .toString();
}

std::vector<LookupItem> PartyList(db::Connection& cnMst, int newId)
{
    // The inner join leaves out accounts without a group. The list is ordered by name, and id
    // breaks ties between equal names.
    QString sql = QStringLiteral("SELECT ActMst.ActName, ActMst.ActId FROM ActMst JOIN ActGrpMst ON ActGrpMst.ActGrpId = ActMst.ActGrpId "
                                 "WHERE ActMst.NewId = ? AND upper(trim(ActGrpMst.ActGrpType)) IN (%1) ORDER BY ActMst.ActName, ActMst.ActId")
                      .arg(placeholders(PartyKinds()));
    db::Params params{newId};
    for (const QString& k : PartyKinds()) params.push_back(k);
    return items(cnMst, sql, params);
}

const NameMaster& ExGoodMaster()
{
    static const NameMaster m{"ExGood", "ExGoodId", "ExGoodName"};
    return m;
}

const NameMaster& CngeeCatMaster()
{
    static const NameMaster m{"CngeeCat", "CatId", "Category"};
    return m;
}

const NameMaster& NatRmvMaster()
{
    static const NameMaster m{"NatRmvMst", "NatRmvId", "NatOfRmv"};
    return m;
}

// The table and column names are the fixed ones above, never typed text.
std::vector<LookupItem> MasterList(db::Connection& cnMst, const NameMaster& m)
{
    // The name is selected before the key so that the rows fit the order that items reads: text,
    // then id.
    return items(cnMst, QStringLiteral("SELECT %2, %1 FROM %3 ORDER BY %2, %1").arg(QLatin1String(m.key), QLatin1String(m.name),
                                                                                   QLatin1String(m.table)));
}

long MasterIdByName(db::Connection& cnMst, const NameMaster& m, const QString& name)
{
    // Of several rows whose names match trimmed and in any case, the ORDER BY puts the lowest key
    // first.
    return static_cast<long>(GetValue(cnMst,
                                      QStringLiteral("SELECT %1 FROM %3 WHERE upper(trim(%2)) = upper(trim(?)) ORDER BY %1")
                                          .arg(QLatin1String(m.key), QLatin1String(m.name), QLatin1String(m.table)),
                                      {name})
                                 .toLongLong());
}

QString MasterName(db::Connection& cnMst, const NameMaster& m, long masterId)
{
    // An id of 0 or less gives an empty name without a query.
    if (masterId <= 0) return {};
    return GetValue(cnMst,
                    QStringLiteral("SELECT %2 FROM %3 WHERE %1 = ?").arg(QLatin1String(m.key), QLatin1String(m.name), QLatin1String(m.table)),
                    {id(masterId)})
        .toString();
}

long AddMasterName(db::Connection& cnMst, const NameMaster& m, const QString& name)
{
    const QString table = QLatin1String(m.table);
    try {
        db::Transaction tx(cnMst);
        // Another window or user may have added the name since it was looked for.
        const long there = MasterIdByName(cnMst, m, name);
        if (there > 0) return there;
        const long long added = trade::AddRow(cnMst, table, QLatin1String(m.key), {{QLatin1String(m.name), name}});
        tx.Commit();
        return static_cast<long>(added);
    } catch (const db::Error& e) {
        // A key that could not be read was reported where it was read.
        if (e.code() != 0) ShowLibraryError(LibErrorKind::GetNextId, e, table);
        // Any db::Error gives 0, and an error with code 0 shows no box here.
        return 0;
    }
}

QStringList ChapterHeads(db::Connection& cnTrn, int newId, int oldId)
{
    // Distinct non-blank chapter heads from the year's orders, sorted, for a pick list.
    return texts(cnTrn,
                 QStringLiteral("SELECT DISTINCT Ext1 FROM SPOrd WHERE NewId = ? AND OldId = ? AND trim(Ext1) <> '' ORDER BY Ext1"),
                 {newId, oldId});
}

QStringList Transports(db::Connection& cnTrn, int newId, int oldId)
{
    // Distinct non-blank transport names from the year's bills, sorted.
    return texts(cnTrn,
                 QStringLiteral("SELECT DISTINCT TPTName FROM SP WHERE NewId = ? AND OldId = ? AND trim(TPTName) <> '' ORDER BY TPTName"),
                 {newId, oldId});
}

DocValidRow ReadDocValid(db::Connection& cnMst, int newId, int docId)
{
    DocValidRow row;
    try {
        // Only DocType '1' rows are read, and the lowest DocValidId is taken. With no row or on an
        // error, the default row is returned.
        db::Recordset rs = cnMst.Query(QStringLiteral("SELECT DocValid, DocNote FROM DocValid WHERE NewId = ? AND DocType = '1' AND "
                                                      "DocId = ? ORDER BY DocValidId"),
                                       {newId, docId});
        if (rs.eof()) return row;
        row.strict = rs.Field(0).toString().left(1) == QLatin1String("1");
        row.note = rs.Field(1).toString();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return row;
}

NewestDoc NewestDocument(db::Connection& cnTrn, int newId, int oldId, int docId)
{
    NewestDoc d;
    try {
        // The latest document is chosen by DocDate, and the higher SPId breaks ties between
        // documents of the same date.
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT DocPref, NatRmvId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                                      "ORDER BY DocDate DESC, SPId DESC LIMIT 1"),
                                       {newId, oldId, docId});
        if (rs.eof()) return d;
        d.docPref = rs.Field(0).toString();
        d.natRmvId = static_cast<long>(rs.Field(1).toLongLong());
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return d;
}

bool ProductOnSalesOrder(db::Connection& cnTrn, int newId, int oldId, long prdId, const QDate& date, long actId)
{
    // True when any order line of the party for the product is dated on or before the date, so
    // that the PrdId that comes back reads above 0.
    return GetValue(cnTrn,
                    QStringLiteral("SELECT SPOrdDet.PrdId FROM SPOrd JOIN SPOrdDet ON SPOrd.SPOrdId = SPOrdDet.SPOrdId "
                                   "WHERE SPOrd.NewId = ? AND SPOrd.OldId = ? AND SPOrdDet.PrdId = ? AND SPOrd.DocId = ? "
                                   "AND SPOrd.DocDate <= ? AND SPOrd.ActId = ? LIMIT 1"),
                    {newId, oldId, id(prdId), static_cast<int>(trade::kSalesOrder), date, id(actId)})
               .toDouble() > 0;
}

} // namespace sales
