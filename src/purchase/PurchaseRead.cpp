/*
 * Reads what the purchase windows need beyond the grid's look-ups: the layout settings, a saved
 * bill with the rows it produced and its master names, the year's chapter heads, and the rates
 * that a bill made from earlier documents takes from its base. ReadPurchase reads the year file
 * inside one read snapshot. It gathers the product, packing and unit ids of all lines into sets
 * and resolves each master with one IN query. Any db::Error shows the library's error box and
 * yields nothing. ReadPurchaseLinks builds on the shared linked load, adding a VAT rate per line
 * and, when a base is found, either an order's lines and header rates or a trade document's
 * charges.
 */
#include "purchase/PurchaseRead.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "sales/BillLookup.h"
#include "sales/TradeTables.h"

#include <QStringList>
#include <set>

namespace purchase {

namespace {

// Position is 1-based; a position past the end reads an empty string, and that counts as 0, as a
// letter does.
int digit(const QString& s, int position) { return static_cast<int>(Val(s.mid(position - 1, 1))); }

QString text(db::Connection* cn, const QString& sql, const db::Params& params)
{
    // A null connection reads as empty text, so it gives the same settings as a missing row.
    return cn ? GetValue(*cn, sql, params).toString() : QString();
}

// id -> texts of a master, read for a set of ids at once.
QHash<long, QStringList> byIds(db::Connection& cnMst, const QString& select, const std::set<long>& ids, int texts)
{
    QHash<long, QStringList> out;
    // Without ids there is no query at all, since the IN list would be empty.
    if (ids.empty()) return out;
    QStringList marks;
    db::Params params;
    // One placeholder per id goes where select has %1; for example, three ids give IN (?,?,?).
    for (long id : ids) {
        marks << QStringLiteral("?");
        params.emplace_back(static_cast<long long>(id));   // built in place: GCC 12 misreads a moved Value as uninitialized
    }
    db::Recordset rs = cnMst.Query(select.arg(marks.join(QLatin1Char(','))), params);
    while (rs.next()) {
        QStringList t;
        // Field 0 is the id and fields 1..texts are the texts, so texts must equal the select's
        // column count minus one.
        for (int i = 1; i <= texts; ++i) t << rs.Field(i).toString();
        // QHash::insert replaces, so a repeated id keeps the last row's texts.
        out.insert(static_cast<long>(rs.Field(0).toLongLong()), t);
    }
    return out;
}

} // namespace

PurchaseSettings ParsePurchaseSettings(const QString& docSet, const QString& formDefExt1, const QString& newRes1,
                                       const QString& agQDefExt1)
{
    PurchaseSettings s;
    s.strDocSet = docSet;
    // For example, an Ext1 whose fourth character is 2 gives intTaxMode 2.
    s.intTaxMode = digit(formDefExt1, 4);
    s.intPrtyRateOpt = digit(newRes1, 21);
    s.intLinkRule = digit(agQDefExt1, 1);
    return s;
}

PurchaseSettings ReadPurchaseSettings(db::Connection* cnCompSet, db::Connection* cnSysDb, db::Connection* cnMst, int newId, int oldId)
{
    // Each look-up is keyed by the purchase invoice's document id, except the FormDef and NewMst
    // ones, which use the form name or the company alone.
    const int doc = trade::kPurchaseInvoice;
    return ParsePurchaseSettings(
        text(cnCompSet, QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId = ? ORDER BY DocSetId"), {newId, doc}),
        text(cnCompSet, QStringLiteral("SELECT Ext1 FROM FormDef WHERE FormName = 'frmPur170EX' AND NewId = ? AND OldId = ? ORDER BY FormDefId"),
             {newId, oldId}),
        text(cnSysDb, QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {newId}),
        text(cnMst, QStringLiteral("SELECT AgQDefExt1 FROM AgQDef WHERE NewId = ? AND DocType2 = '1' AND DocId2 = ? ORDER BY AgQDefId"),
             {newId, doc}));
}

bool SavedByFullLayout(const QString& ext1, bool hasTdsBlock)
{
    // The bill is the full layout's when it has a TDS block or when Ext1 begins with an ASCII
    // digit; an empty Ext1, or one that begins with a blank or a letter, is the second layout's.
    return hasTdsBlock || (!ext1.isEmpty() && ext1.at(0) >= QLatin1Char('0') && ext1.at(0) <= QLatin1Char('9'));
}

std::optional<SavedPurchase> ReadPurchase(db::Connection& cnTrn, db::Connection& cnMst, long spId)
{
    SavedPurchase b;
    b.spId = spId;
    const db::Value id(static_cast<long long>(spId));
    try {
        // Every read of the year file below happens while this snapshot is alive, so they all see
        // one state.
        db::ReadSnapshot snapshot(cnTrn);
        db::Recordset sp = cnTrn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {id});
        if (sp.eof()) return std::nullopt;
        // Every SP column is copied by name, so the windows can read any field through operator[].
        for (int i = 0; i < sp.FieldCount(); ++i) b.sp.insert(sp.FieldName(i), sp.Field(i));
        sp.Close();
        b.stamp = trade::DocStamp(cnTrn, spId);

        // Lines come in SrNo order with ties broken by SPDetId; the column order here fixes the
        // field indices read below.
        db::Recordset rs = cnTrn.Query(
            QStringLiteral("SELECT SrNo, PrdId, ArtNo, PackId, Qty, UnitId, Rate, Disc1Rate, Disc1Val, PackChrgRate, PackChrgVal, ExRate, "
                           "EDRate, EDVal, ECessRate, ECessVal, HECessRate, HECessVal, STax1Rate, STax1Val, PrdExt3, PrdExt4, PrdExt5, "
                           "DRemark FROM SPDet WHERE SPId = ? ORDER BY SrNo, SPDetId"),
            {id});
        std::set<long> products, packs, units;
        while (rs.next()) {
            SavedLine l;
            l.srNo = rs.Field(0);
            l.prdId = static_cast<long>(rs.Field(1).toLongLong());
            l.artNo = rs.Field(2);
            l.packId = static_cast<long>(rs.Field(3).toLongLong());
            l.qty = rs.Field(4);
            l.unitId = static_cast<long>(rs.Field(5).toLongLong());
            double* figures[] = {&l.rate,      &l.disc1Rate,  &l.disc1Val,  &l.packRate,  &l.packVal,   &l.exRate,   &l.edRate,
                                 &l.edVal,     &l.eCessRate,  &l.eCessVal,  &l.heCessRate, &l.heCessVal, &l.sTax1Rate, &l.sTax1Val};
            // Fields 6..19, Rate through STax1Val in select order, fill the 14 figures in the same
            // order.
            for (int i = 0; i < 14; ++i) *figures[i] = rs.Field(6 + i).toDouble();
            l.prdExt3 = rs.Field(20).toString();
            l.prdExt4 = rs.Field(21).toString();
            l.prdExt5 = rs.Field(22).toString();
            l.dRemark = rs.Field(23).toString();
            // PrdId -1 marks a line without a product master and is never looked up; packing and
            // unit ids are collected for every line.
            if (l.prdId != -1) products.insert(l.prdId);
            packs.insert(l.packId);
            units.insert(l.unitId);
            b.lines.push_back(std::move(l));
        }
        rs.Close();
        // A bill without lines reads as nothing, the same as a missing bill.
        if (b.lines.empty()) return std::nullopt;

        auto held = [&](const QString& sql) { return GetValue(cnTrn, sql, {id}).toLongLong(); };
        db::Recordset m = cnTrn.Query(QStringLiteral("SELECT EngnId, MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId IN (?, ?) "
                                                     "AND MdlFrTrnId = ? ORDER BY MdlDefMId DESC"),
                                      {trade::kBillModule, static_cast<int>(trade::kEngineVoucher), static_cast<int>(trade::kEngineStock), id});
        // Rows come newest first (MdlDefMId DESC) and each one overwrites its engine's pair, so
        // the oldest row of each engine is the one kept.
        while (m.next()) {
            const bool voucher = m.Field(0).toInt() == trade::kEngineVoucher;
            (voucher ? b.ids.lngMdlDefMId1 : b.ids.lngMdlDefMId2) = m.Field(1).toLongLong();
            (voucher ? b.ids.lngFile1Id : b.ids.lngSF1Id) = m.Field(2).toLongLong();
        }
        m.Close();
        // The TDS journal id and its System row id are read with the same filter and order.
        const QString tdsRow = QStringLiteral("FROM System WHERE DstDocId = 69 AND DstType = '3' AND ScrType = '1' AND ScrDocId = 170 "
                                              "AND ScrId = ? ORDER BY SystemId");
        b.ids.lngTDSFile1Id = held(QStringLiteral("SELECT DstId ") + tdsRow);
        b.ids.lngTDSSystemId = held(QStringLiteral("SELECT SystemId ") + tdsRow);
        b.ids.lngLnkTrn1Id = held(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = '1' AND TrnId = ? ORDER BY LnkTrn1Id"));

        db::Recordset t = cnTrn.Query(
            QStringLiteral("SELECT F1Rate, F1Val, F2Rate, F2Val, F3Rate, F3Val, F4Rate, F4Val FROM SP1 WHERE SPId = ? ORDER BY SP1Id"), {id});
        // Only the first SP1 row by SP1Id is read; without one, tds stays empty and madeFull rests
        // on Ext1 alone.
        if (!t.eof()) {
            std::array<QString, 8> f;
            for (int i = 0; i < 8; ++i) f[static_cast<size_t>(i)] = t.Field(i).toString();
            b.tds = f;
        }
        t.Close();
        b.madeFull = SavedByFullLayout(b.sp.value(QStringLiteral("Ext1")).toString(), b.tds.has_value());

        // The masters' names, each master read once for the whole bill.
        db::Recordset party = cnMst.Query(QStringLiteral("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?"), {b.sp.value("Act1Id")});
        if (!party.eof()) {
            b.partyCode = party.Field(0).toString();
            b.partyName = party.Field(1).toString();
        }
        party.Close();
        // The party and goods names come from the masters file, not from the year file.
        b.exGoodName = GetValue(cnMst, QStringLiteral("SELECT ExGoodName FROM ExGood WHERE ExGoodId = ?"), {b.sp.value("NatRmvId")}).toString();
        const auto prd = byIds(cnMst, QStringLiteral("SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE PrdId IN (%1)"), products, 2);
        const auto pack = byIds(cnMst, QStringLiteral("SELECT TypeId, PackType FROM PackMst WHERE TypeId IN (%1)"), packs, 1);
        const auto unit = byIds(cnMst, QStringLiteral("SELECT UnitId, UnitSName FROM UnitMst WHERE UnitId IN (%1)"), units, 1);
        for (SavedLine& l : b.lines) {
            if (l.prdId == -1) {
                // A product id missing from the master leaves both code and name empty.
                l.name = QStringLiteral("As per DC detail");
            } else if (const auto p = prd.find(l.prdId); p != prd.end()) {
                l.code = p->at(0);
                l.name = p->at(1);
            }
            // A missing packing or unit id gives an empty list from value, and its value(0) is an
            // empty name.
            l.packType = pack.value(l.packId).value(0);
            l.unitSName = unit.value(l.unitId).value(0);
        }
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return std::nullopt;
    }
    return b;
}

QStringList ChapterHeadsOfYear(db::Connection& cnTrn, int newId, int oldId)
{
    QStringList out;
    try {
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT DISTINCT TermsDelevary FROM SP WHERE NewId = ? AND OldId = ? AND trim(TermsDelevary) <> ''"),
                                       {newId, oldId});
        while (rs.next()) out << rs.Field(0).toString();
    } catch (const db::Error& e) {
        // After an error, the heads gathered before the error are still returned.
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return out;
}

// ------------------------------------------------------------ lines from links

const OrderLineRates* PurchaseBaseRates::LineOf(long prdId) const
{
    // A linear scan that returns the first order line of the product.
    for (const OrderLineRates& l : orderLines)
        if (l.prdId == prdId) return &l;
    return nullptr;
}

const OrderLineRates* PurchaseBaseRates::Reference(long prdId) const
{
    if (const OrderLineRates* l = LineOf(prdId)) return l;
    // When the product is not on the order, the order's first line stands in.
    return orderLines.empty() ? nullptr : &orderLines.front();
}

PurchaseLinkLoad ReadPurchaseLinks(const sales::LoadContext& c, const std::vector<billing::PickedLine>& picked)
{
    PurchaseLinkLoad p;
    p.load = sales::ReadLinkedLoad(c, picked);
    for (const sales::LinkedLine& l : p.load.lines)
        p.lineVatRate.push_back(GetPrdTax(*c.cnMst, l.prdId, c.newId, c.date, Round2(l.qty * l.rate), TaxVat, 1));
    const sales::LinkBase& from = p.load.rateBase;
    // Without a first linked line or a rate base, base stays empty and only the lines and their
    // VAT rates are returned.
    if (!p.load.first.found || !from.found) return p;
    // The base is read from the year file of the first line's OldId.
    sales::BaseFile f = sales::OpenBaseFile(c, p.load.first.oldId);
    const long long key = from.trnId;
    PurchaseBaseRates& b = p.base;
    // Family "2" reads an order: its lines from SPOrdDet in SrNo order, then its header's charge
    // rates.
    if (from.family == QLatin1String("2")) {
        db::Recordset rs = f.cn->Query(QStringLiteral("SELECT PrdId, Rate, Disc1Rate, PackChrgRate, PackChrgVal, ExRate, EDRate, STax1Rate, "
                                                      "PrdExt3, PrdExt, DRemark FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SrNo, SPOrdDetId"),
                                       {key});
        while (rs.next()) {
            OrderLineRates l;
            l.prdId = static_cast<long>(rs["PrdId"].toLongLong());
            l.rate = rs["Rate"].toDouble();
            l.disc1Rate = rs["Disc1Rate"].toDouble();
            l.packChrgRate = rs["PackChrgRate"].toDouble();
            l.packChrgVal = rs["PackChrgVal"].toDouble();
            l.exRate = rs["ExRate"].toDouble();
            l.edRate = rs["EDRate"].toDouble();
            l.sTax1Rate = rs["STax1Rate"].toDouble();
            l.prdExt3 = rs["PrdExt3"].toString().trimmed();
            l.prdExt = rs["PrdExt"].toString().trimmed();
            l.dRemark = rs["DRemark"].toString();
            b.orderLines.push_back(l);
        }
        rs.Close();
        db::Recordset h = f.cn->Query(QStringLiteral("SELECT PackChrgRate, ETRate, STaxRate, OctrRate, AORate2, AddOthRate, DiscRate, "
                                                     "LessOthRate FROM SPOrd WHERE SPOrdId = ?"),
                                      {key});
        // A missing order header leaves every header rate at 0.
        if (!h.eof()) {
            b.packChrgRate = h["PackChrgRate"].toDouble();
            b.etRate = h["ETRate"].toDouble();
            b.sTaxRate = h["STaxRate"].toDouble();
            b.octrRate = h["OctrRate"].toDouble();
            b.aoRate2 = h["AORate2"].toDouble();
            b.addOthRate = h["AddOthRate"].toDouble();
            b.discRate = h["DiscRate"].toDouble();
            b.lessOthRate = h["LessOthRate"].toDouble();
        }
    } else if (from.family == QLatin1String("1")) {
        // Family "1" reads a trade document; the join to SPDet means a document without lines is
        // not found, so tradeFound stays false.
        db::Recordset rs = f.cn->Query(QStringLiteral("SELECT SP.STaxType, SP.SurRate, SP.TOTRate FROM SP, SPDet WHERE SP.SPId = ? "
                                                      "AND SP.SPId = SPDet.SPId"),
                                       {key});
        if (!rs.eof()) {
            b.tradeFound = true;
            b.sTaxType = static_cast<int>(Val(rs["STaxType"].toString()));
            b.surRate = rs["SurRate"].toDouble();
            b.totRate = rs["TOTRate"].toDouble();
        }
    }
    // Any other family leaves base empty.
    return p;
}

} // namespace purchase
