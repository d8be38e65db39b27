// Trade documents of the source year: bills, challans and goods received
// notes with their stock, link, field-value, excise and module rows and
// the bills' vouchers; orders with their schedules; quotations; excess
// and shortage of stock.
#include "maintenance/merge/MergeEngine.h"

#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "sales/TradeTables.h"

namespace merge {

namespace {

// Wraps a Latin-1 C string such as a VoucherSides effect code into a QString, so it can be
// compared with and stored like the other text values.
QString L1(const char* s) { return QString::fromLatin1(s); }

// The bill kinds' voucher: the party's side and the fixed account's.
struct VoucherSides {
    // When true, the party (Act1Id and its group) goes on the File1 header line and the fixed
    // account on the File2 line; when false the two swap places.
    bool partyFirst;          // the party is the header line (else the contra line)
    // The ActEffect code, "1" or "2", that the party's line carries; the other line always gets
    // the opposite code.
    const char* partyEffect;
    // Group and account ids written as given on the fixed side of the voucher; they are not
    // remapped.
    long long fixedGrp, fixedAct;
};
// Any kind code other than PURC, SLRT or PRRT falls through to the SALE sides, so an unknown code
// is written as a sale. PURC and PRRT share the fixed side and differ only in the party's effect;
// SLRT is the only kind with the party on the contra line.
VoucherSides sidesOf(const QString& code)
{
    if (code == QLatin1String("PURC")) return {true, "2", 7, 3};
    if (code == QLatin1String("SLRT")) return {false, "2", 6, 2};
    if (code == QLatin1String("PRRT")) return {true, "1", 7, 3};
    return {true, "1", 6, 2};   // SALE
}

} // namespace

// Turns a source SP id, such as an SP row's DCGRN, into the id of the same document in this year.
// It reads the source row's DocId, DocPref and DocNo and hands them to findSp. The result is 0
// when the value is below 1 (empty or null) or when no such source row exists.
long long Merger::challanOf(const db::Value& srcSpId)
{
    const long long id = srcSpId.toLongLong();
    if (id < 1) return 0;
    // The lookup runs against the source transaction file, because the incoming id only has
    // meaning there.
    db::Recordset rs = sTrn_->Query(QStringLiteral("SELECT DocId, DocPref, DocNo FROM SP WHERE SPId = ?"), {id});
    if (rs.eof()) return 0;
    return findSp(rs.Field(0), rs.Field(1), rs.Field(2));
}

// Runs spAmount on the source file and its table list, so the amount comes from the document's
// source voucher and lines, not from anything already written here.
double Merger::billAmount(const db::Recordset& sp) { return spAmount(*sTrn_, *sTrnTables_, sp); }

// Works out what the party owes on one SP row, read through the given connection. The bill's own
// voucher amount is preferred; only when that voucher cannot be found is the total rebuilt from
// the lines and the header's charges.
double Merger::spAmount(db::Connection& cn, maint::FileTables& tables, const db::Recordset& sp)
{
    // The id is taken from the header row, so sp must be the document's SP row as read from cn.
    const db::Value id = Col(sp, "SPId");
    // The bill's own voucher holds what the party owes.
    if (tables.has(QStringLiteral("MdlsDefM"), {"MdlId", "EngnId", "EngnFrTrnId", "MdlFrTrnId"}) && tables.has(QStringLiteral("File1"))) {
        // Follows the module row whose MdlFrTrnId is this document to the File1 row it points at.
        // The lowest MdlDefMId wins when there are several.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT File1.DocAmt FROM MdlsDefM JOIN File1 ON File1.File1Id = MdlsDefM.EngnFrTrnId "
                                                   "WHERE MdlsDefM.MdlId = 19 AND MdlsDefM.EngnId = 1 AND MdlsDefM.MdlFrTrnId = ? "
                                                   "ORDER BY MdlsDefM.MdlDefMId LIMIT 1"),
                                    {id});
        // A missing voucher or a null DocAmt falls through to the computed total instead of
        // returning 0.
        if (!rs.eof() && !rs.Field(0).isNull()) return Round2(rs.Field(0).toDouble());
    }
    // Stays 0 when the file has no SPDet table, and then only the header's charges make up the
    // total.
    double lines = 0;
    if (tables.has(QStringLiteral("SPDet"))) {
        // Each line counts Qty × Rate less both discounts plus its own tax, and a null column
        // counts as 0. For example, Qty 10, Rate 100, Disc1Val 50 and STax1Val 95 give 1045.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(COALESCE(Qty, 0) * COALESCE(Rate, 0) - COALESCE(Disc1Val, 0) - "
                                                   "COALESCE(Disc2Val, 0) + COALESCE(STax1Val, 0)) FROM SPDet WHERE SPId = ?"),
                                    {id});
        // When the document has no lines, SUM yields NULL and this reads whatever the null value
        // converts to.
        lines = rs.Field(0).toDouble();
    }
    auto v = [&sp](const char* c) { return Col(sp, c).toDouble(); };
    return Round2(lines - v("DiscVal") + v("PackChrgVal") + v("ExcVal") + v("ETVal") + v("STaxVal") + v("SurVal") + v("TOTVal") +
                  v("AddOthVal") - v("LessOthVal") + v("TransIns") + v("AOVal2") - v("LOVal2") + v("RoundUp") + v("OctrVal"));
}

// Makes one LnkNew1 row for each AgQDef definition that names this document kind, and returns
// their ids in bases. linkLine later hangs each line under every one of these bases.
void Merger::linkBases(const LinkBase& b, std::vector<long long>* bases)
{
    // Cleared first, so every early return leaves an empty list and the caller's linkLine calls
    // then write nothing.
    bases->clear();
    // Both tables are checked on the destination side, because that is where the definitions are
    // read and the link rows written.
    if (!dMstTables_->has(QStringLiteral("AgQDef")) || !dTrnTables_->has(QStringLiteral("LnkNew1"))) return;
    // Orders and their schedules are bases by the order's definitions.
    const QString defFamily = b.family == trade::DocFamily::Trade ? trade::DocFamily::Trade : trade::DocFamily::Order;
    std::vector<long long> defs;
    {
        // Definitions are read for this company only and come in AgQDefId order, so bases comes
        // back in that order.
        db::Recordset rs = dMst_->Query(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND DocType1 = ? AND DocId1 = ? "
                                                       "ORDER BY AgQDefId"),
                                        {newId_, defFamily, b.docId});
        while (rs.next()) defs.push_back(rs.Field(0).toLongLong());
    }
    // The writer receives dropped_, the same counter every other writer in this file gets.
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    for (long long def : defs) {
        long long id = 0;
        {
            // Looks for an existing base of this definition for the same document and company
            // year, so merging the same document again reuses its LnkNew1 id instead of adding a
            // second base.
            db::Recordset rs = dTrn_->Query(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ? AND DocType = ? AND TrnId = ? "
                                                           "AND NewId = ? AND OldId = ?"),
                                            {def, b.family, b.trnId, newId_, oldId_});
            // Any value not found stays at 0, and that 0 selects a fresh key below.
            if (!rs.eof()) id = rs.Field(0).toLongLong();
        }
        // The old row is deleted and then inserted again under the same id, so every field is
        // rewritten from this document.
        if (id) dTrn_->Execute(QStringLiteral("DELETE FROM LnkNew1 WHERE LnkNew1Id = ?"), {id});
        else id = trnKeys_->Next(QStringLiteral("LnkNew1"), QStringLiteral("LnkNew1Id"));
        // LnkNew1Ext is written as an empty string and Carried as 0 for every base this merge
        // makes.
        w.Set("LnkNew1Id", id)
            .Set("NewId", newId_)
            .Set("OldId", oldId_)
            .Set("AgQDefId", def)
            .Set("LocId", 0)
            .Set("DocType", b.family)
            .Set("TrnId", b.trnId)
            .Set("SF1Id", b.sf1Id)
            .Set("DocId", b.docId)
            .Set("DocPref", b.pref.toString())
            .Set("DocNo", b.no)
            .Set("DocDate", b.date)
            .Set("GrpId", b.grp)
            .Set("ActId", b.act)
            .Set("DocAmt", b.amount)
            .Set("LnkNew1Ext", QString())
            .Set("Carried", 0)
            .Set("UserId", userId_)
            .Set("LnkNew1FrDt", b.frDt)
            .Set("LnkNew1ToDt", b.toDt)
            .Insert(QStringLiteral("LnkNew1"));
        // Clears the old base's line rows. Without this, linkLine would add a second copy of every
        // line on a repeated merge.
        dTrn_->Execute(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?"), {id});
        // Only bases actually written are returned, one per definition.
        bases->push_back(id);
    }
}

// Adds one LnkNew2 row under every base for a single document line. With two bases a line becomes
// two rows, each with the same SrNo and its own key.
void Merger::linkLine(const std::vector<long long>& bases, int srNo, long long prd, const db::Value& qty, const db::Value& rate,
                      const db::Value& remark)
{
    // A document that is no base, such as an order that is not open, gets no link lines.
    if (bases.empty()) return;
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    // Amt is always Qty × Rate with no discount or tax; for example Qty 4 at Rate 12.5 gives 50.
    for (long long base : bases)
        w.Set("LnkNew2Id", trnKeys_->Next(QStringLiteral("LnkNew2"), QStringLiteral("LnkNew2Id")))
            .Set("LnkNew1Id", base)
            .Set("SrNo", srNo)
            .Set("PrdId", prd)
            .Set("Qty", qty)
            .Set("Rate", rate)
            .Set("Amt", qty.toDouble() * rate.toDouble())
            .Set("LnkNew2Ext", remark.toString())
            .Insert(QStringLiteral("LnkNew2"));
}

// Copies the extra field values a document had in the source to its new id. The rows keep the
// given family, and their field ids are remapped.
void Merger::copyFieldValues(const QString& family, long long srcId, long long dstId)
{
    // Needs the table in both files. When either file lacks it, the document simply goes without
    // field values.
    if (!sTrnTables_->has(QStringLiteral("SpFldDet")) || !dTrnTables_->has(QStringLiteral("SpFldDet"))) return;
    // Only rows of the given family are copied, so a trade document and an order that share a
    // source id do not take each other's values.
    db::Recordset rs = sTrn_->Query(QStringLiteral("SELECT * FROM SpFldDet WHERE SpFldDocType = ? AND SPId = ? ORDER BY SpFldDetId"),
                                    {family, srcId});
    // Each row gets a new SpFldDetId; only SpFldVal is copied from the source as it stands.
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    while (rs.next())
        w.Set("SpFldDetId", trnKeys_->Next(QStringLiteral("SpFldDet"), QStringLiteral("SpFldDetId")))
            .Set("SPId", dstId)
            .Set("SpFldDocType", family)
            .Set("spFldId", remap_->Id(Master::SpFld, Col(rs, "spFldId")))
            .Copy(rs, "SpFldVal")
            .Insert(QStringLiteral("SpFldDet"));
}

// ------------------------------------------------------------------ bills, challans, goods received notes

void Merger::tradeDocuments(bool bills)
{
    // Clears the progress bar first, so it is also reset when the tables are missing and the
    // method returns.
    bar1(0, 0);
    // Both files need SP. When either lacks it, no document of this kind is merged.
    if (!sTrnTables_->has(QStringLiteral("SP")) || !dTrnTables_->has(QStringLiteral("SP"))) return;
    // Documents made from links are never taken.
    int rows = 0;
    // COALESCE makes a null SttsId count as not '2', so documents with no status are still taken.
    db::Recordset rs = sourceDocs(QStringLiteral("SP"), QStringLiteral("SPId"), docIds_, QStringLiteral("COALESCE(SttsId, '') <> '2'"), &rows);
    // Checked once for the whole run. Without SPDet, documents are merged with no lines and no
    // stock lines.
    const bool hasLines = sTrnTables_->has(QStringLiteral("SPDet"));
    // Excise rows are copied only for bills, and only when the source EX1 has the columns the
    // query below filters on.
    const bool hasExcise = bills && sTrnTables_->has(QStringLiteral("EX1"), {"ExTrnId", "NewId", "OldId"}) && dTrnTables_->has(QStringLiteral("EX1"));
    // The same query feeds lineProducts and the copy of the lines, so both walk the lines in the
    // same SPDetId order.
    const QString linesSql = QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId");
    // kindCode_ is the same for every document in this run, so the voucher sides are worked out
    // once.
    const VoucherSides sides = sidesOf(kindCode_);
    // Falls back to trade::kEngineDat when the context holds an empty value.
    const QString engnDat = Ctx().strEngnDat.isEmpty() ? trade::kEngineDat : Ctx().strEngnDat;
    // One date for the whole run: it is the link period and the voucher cheque date of every
    // document written here.
    const QDate today = QDate::currentDate();
    // A single writer serves every table in the loop; each Insert names its own table.
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    std::vector<long long> prds, bases;
    // Counts rows read, including skipped ones, so the bar still reaches rows.
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        const db::Value srcSp = Col(rs, "SPId"), docId = Col(rs, "DocId");
        DocRef doc;
        long long act1 = 0;
        // When takeDocument declines the row, the loop moves on before any key is drawn or row
        // written, so the document leaves nothing behind. When it accepts, doc and act1 hold what
        // the rest of the loop writes.
        if (!takeDocument(rs, QStringLiteral("SP"), QStringLiteral("SPId"), "DocPref", docId, "Act1Id", &doc, &act1)) continue;
        const db::Value &pref = doc.pref, &no = doc.no, &date = doc.date;
        // Also checked before any key is drawn, so a document whose lines fail this test is
        // skipped whole, with no half-written header.
        if (hasLines && !lineProducts(linesSql, srcSp, "PrdId", doc, &prds)) continue;

        // Taken from the source file before anything is written; it becomes the base amount and
        // the voucher amount.
        const double amount = billAmount(rs);
        // The new document id. The SF1, File1, link, line and module rows written below all point
        // at it.
        const long long spId = trnKeys_->Next(QStringLiteral("SP"), QStringLiteral("SPId"));
        const long long act2 = remap_->Id(Master::Act, Col(rs, "Act2Id"));
        const long long grp1 = remap_->GroupOf(act1), grp2 = remap_->GroupOf(act2);
        const long long gdn = remap_->Id(Master::Gdn, Col(rs, "GdnId")), cost = remap_->Id(Master::Cost, Col(rs, "CostId")),
                        sman = remap_->Id(Master::Act, Col(rs, "SManId"));
        // A challan or goods received note always moves stock when the destination has SF1. A bill
        // moves stock only when its UpStk is "1" after trimming, so a bill with UpStk " 1" moves
        // stock and one with "0" does not.
        const bool stock = (!bills || Text(rs, "UpStk").trimmed() == QLatin1String("1")) && dTrnTables_->has(QStringLiteral("SF1"));
        // Without stock the id stays 0. That 0 is passed on to linkBases and to the stock module
        // row.
        const long long sf1Id = stock ? trnKeys_->Next(QStringLiteral("SF1"), QStringLiteral("SF1Id")) : 0;
        // Only bills get a voucher, and the key is drawn now so the SP header can name it before
        // the voucher exists.
        const long long file1Id = bills ? trnKeys_->Next(QStringLiteral("File1"), QStringLiteral("File1Id")) : 0;
        // Only the kExciseInvoice document kind maps NatRmvId through NatRmv; every other kind
        // maps it through ExGood.
        const Master removal = docId.toInt() == trade::kExciseInvoice ? Master::NatRmv : Master::ExGood;

        // SttsId is copied from the source for the SP header, while the stock, voucher and
        // quotation rows take stts_.
        w.Set("SPId", spId).Copy(rs, "DocId").Set("NewId", newId_).Set("OldId", oldId_).Copy(rs, "SttsId").Set("LocId", 0);
        w.Set("GdnId", gdn).Set("CostId", cost).Set("SManId", sman);
        // Bills keep the marks as read; the other kinds pass them through Cut with a limit of 50.
        for (const char* c : {"IdMark1", "IdMark2"}) w.Set(c, bills ? Text(rs, c) : Cut(rs, c, 50));
        w.Set("DocPref", pref.toString()).Set("DocNo", no).Set("DocDate", date);
        w.Set("Act1Id", act1).Set("Grp1Id", grp1).Set("Act2Id", act2).Set("Grp2Id", grp2);
        w.Set("CNTId", remap_->Id(Master::Act, Col(rs, "CNTId")))
            .Set("CustId", remap_->Id(Master::Act, Col(rs, "CustId")))
            .Set("NatRmvId", remap_->Id(removal, Col(rs, "NatRmvId")))
            .Set("CatId", remap_->Id(Master::CngeeCat, Col(rs, "CatId")));
        // Rates, values and dates go across as stored, with no recalculation, so the header's
        // charges stay those of the source document.
        w.CopyAll(rs, {"DueDays", "DcDate", "PODate", "DispDocDate", "BillDate", "DiscRate", "DiscVal", "STaxRate", "STaxVal", "SurRate",
                       "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal", "LessOthRate", "LessOthVal", "RoundUp", "AmtRct",
                       "IssDate", "RemvDate", "LRDate", "FreightVal", "LinkId", "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal",
                       "ETRate", "ETVal", "TransIns", "OctrRate", "OctrVal", "AORate2", "AOVal2", "LORate2", "LOVal2", "Ext1", "Ext2",
                       "Ext3"});
        // These go through TextAll, unlike the values just above that go through CopyAll.
        w.TextAll(rs, {"DcNo", "PONo", "DispThrough", "DispDocNo", "Destination", "TermsDelevary", "BillNo", "STaxType", "IssTime",
                       "RemvTime", "DocRmk", "VehNo", "LRNo", "FreightType", "TPTName", "UpStk"});
        // The document's own voucher and challan in this year, not the source's ids.
        w.Set("File1Id", file1Id).Set("DCGRN", challanOf(Col(rs, "DCGRN")));
        // SpExt is set only on bills here; challans and goods received notes leave it unset.
        if (bills) w.Set("SpExt", QString());
        // The header is inserted before its lines, stock rows and voucher.
        w.Set("UserId", userId_).Insert(QStringLiteral("SP"));
        // Counts documents merged; lines and related rows are not counted.
        ++merged_;

        // The stock header repeats the document's number, date and party, with DocPrefix holding
        // the SP's DocPref. PartyId is the remapped Act1Id.
        if (stock)
            w.Set("SF1Id", sf1Id)
                .Copy(rs, "DocId")
                .Set("NewId", newId_)
                .Set("OldId", oldId_)
                .Set("LocId", 0)
                .Set("SManId", sman)
                .Set("DocPrefix", pref.toString())
                .Set("DocNo", no)
                .Set("DocDate", date)
                .Set("PartyId", act1)
                .Copy(rs, "LinkId")
                .Set("SttsId", stts_)
                .Set("GdnId", gdn)
                .Set("CostId", cost)
                .Set("UserId", userId_)
                .Set("SF1Ext", QString())
                .Insert(QStringLiteral("SF1"));

        // frDt and toDt are both today. The list filled here is reused for every line of this
        // document below.
        linkBases({.family = trade::DocFamily::Trade, .trnId = spId, .sf1Id = sf1Id, .grp = grp1, .act = act1, .docId = docId,
                   .pref = pref, .no = no, .date = date, .frDt = today, .toDt = today, .amount = amount},
                  &bases);

        if (hasLines) {
            db::Recordset l = sTrn_->Query(linesSql, {srcSp});
            int srNo = 0;
            while (l.next()) {
                // The line's product comes from prds by position, so the n-th row of linesSql
                // takes the n-th entry lineProducts put there.
                const long long prd = prds[srNo];
                // Raised before use, so SrNo numbers the lines from 1 whatever the source
                // numbering was.
                ++srNo;
                // Remapped once and used for both the SPDet row and its SF2 twin.
                const long long unit = remap_->Id(Master::Unit, Col(l, "UnitId"));
                // Each line gets a fresh SPDetId and a SrNo from this count; Qty and the listed
                // values are copied as stored.
                w.Set("SPDetId", trnKeys_->Next(QStringLiteral("SPDet"), QStringLiteral("SPDetId")))
                    .Set("SPId", spId)
                    .Set("SrNo", srNo)
                    .Set("PrdId", prd)
                    .Copy(l, "Qty")
                    .Set("UnitId", unit)
                    .CopyAll(l, {"RetlCode", "Rate", "MRPRate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit",
                                 "Qty1", "Qty2", "Qty3", "Qty4", "ArtNo", "STax1Rate", "STax1Val", "EDRate", "EDVal"})
                    .TextAll(l, {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5", "DRemark"})
                    .Set("SpDetExt", QString())
                    .Set("PackId", remap_->Id(Master::Pack, Col(l, "PackId")))
                    .Insert(QStringLiteral("SPDet"));
                // One SF2 row per line only when the document moves stock, with the line's Qty and
                // Rate and the same SrNo.
                if (stock)
                    w.Set("SF2Id", trnKeys_->Next(QStringLiteral("SF2"), QStringLiteral("SF2Id")))
                        .Set("SF1Id", sf1Id)
                        .Set("PrdId", prd)
                        .Set("SrNo", srNo)
                        .CopyAll(l, {"Qty", "Rate"})
                        .Set("UnitId", unit)
                        .Set("SF2Ext", QString())
                        .Insert(QStringLiteral("SF2"));
                // Writes nothing when bases is empty, for example when the destination has no
                // AgQDef or LnkNew1.
                linkLine(bases, srNo, prd, Col(l, "Qty"), Col(l, "Rate"), Col(l, "DRemark"));
            }
        }

        // The bill's voucher has two lines, both for the full amount. Example for SALE: the header
        // line is act1 with effect "1" and the File2 line is group 6, account 2 with effect "2".
        // For SLRT the header is group 6, account 2 with effect "1", and the party goes on the
        // File2 line with effect "2".
        if (bills) {
            const long long hGrp = sides.partyFirst ? grp1 : sides.fixedGrp, hAct = sides.partyFirst ? act1 : sides.fixedAct;
            const long long lGrp = sides.partyFirst ? sides.fixedGrp : grp1, lAct = sides.partyFirst ? sides.fixedAct : act1;
            // Whatever the party's code, the other line gets the opposite one: "1" gives "2" and
            // "2" gives "1".
            const QString partyEff = L1(sides.partyEffect), otherEff = partyEff == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
            // Uses the File1Id drawn earlier, the same value the SP header already carries.
            w.Set("File1Id", file1Id)
                .Set("NewId", newId_)
                .Set("OldId", oldId_)
                .Set("SttsId", stts_)
                .Set("SManId", 0)
                .Set("DocPref", pref.toString())
                .Set("DocNo", no)
                .Set("DocDate", date)
                .Set("DocId", docId.toString())
                .Set("DocTime", QStringLiteral("00:00"))
                .Set("LocId", 0)
                .Set("GrpId", hGrp)
                .Set("ActId", hAct)
                .Set("ActEffect", sides.partyFirst ? partyEff : otherEff)
                .Set("DocAmt", amount)
                .Set("DocRmk", Text(rs, "DocRmk"))
                .Set("ChqNo", QString())
                .Set("ChqDate", today)
                .Set("DrawnBank", 0)
                .Set("LnId", 0)
                .Set("LinkId", 0)
                .Set("UserId", userId_)
                .Set("CostId", cost)
                .Insert(QStringLiteral("File1"));
            // The single contra line, with its own File2Id.
            w.Set("File2Id", trnKeys_->Next(QStringLiteral("File2"), QStringLiteral("File2Id")))
                .Set("File1Id", file1Id)
                .Set("GrpId", lGrp)
                .Set("ActId", lAct)
                .Set("ActEffect", sides.partyFirst ? otherEff : partyEff)
                .Set("Amt", amount)
                .Set("DocRmk", Text(rs, "DocRmk"))
                .Set("ChqNo", QString())
                .Set("ChqDate", today)
                .Set("DrawnBank", 0)
                .Insert(QStringLiteral("File2"));
            // The party's bill stands on account, due after its days.
            const QDate billDate = date.toDate();
            // Registers the bill under the party's effect. The due date is the bill date plus
            // DueDays: dated 10-Mar-2020 with 30 days, it falls due on 09-Apr-2020.
            registerBillWise(act1, partyEff, docId.toInt(), pref.toString(), no.toLongLong(), billDate,
                             billDate.addDays(static_cast<qint64>(db::Val(Text(rs, "DueDays")))), file1Id, amount);
        }

        // Field values are copied for every document kind, whether or not it is a bill.
        copyFieldValues(trade::DocFamily::Trade, srcSp.toLongLong(), spId);

        // Writes one MdlsDefM row tying this document to one engine's row; its dates and from/to
        // ids are the document's own.
        auto module = [&](int engine, long long target) {
            w.Set("MdlDefMId", trnKeys_->Next(QStringLiteral("MdlsDefM"), QStringLiteral("MdlDefMId")))
                .Set("MdlId", trade::kBillModule)
                .Set("MdlEntType", QStringLiteral("1"))
                .Set("MdlFrDate", date)
                .Set("MdlToDate", date)
                .Set("MdlFrTrnId", spId)
                .Set("MdlToTrnId", spId)
                .Set("EngnId", engine)
                .Set("EngnDat", engnDat)
                .Set("EngnEntType", QStringLiteral("1"))
                .Set("EngnFrTrnId", target)
                .Set("EngnToTrnId", target)
                .Insert(QStringLiteral("MdlsDefM"));
        };
        // Only bills point a module row at their voucher.
        if (bills) module(trade::kEngineVoucher, file1Id);
        // Written for every document, pointing at sf1Id even when no stock header was written and
        // that id is 0.
        module(trade::kEngineStock, sf1Id);

        // Source rows are picked by the source company and year, not by the ids they get in this
        // year.
        if (hasExcise) {
            db::Recordset x = sTrn_->Query(QStringLiteral("SELECT * FROM EX1 WHERE ExTrnId = ? AND NewId = ? AND OldId = ?"),
                                           {srcSp, src_.newId(), src_.oldId()});
            // Columns in this list are never copied as they stand: they are set below with new,
            // remapped or fixed values.
            static const QStringList own = {QStringLiteral("EX1Id"), QStringLiteral("ExTrnId"), QStringLiteral("NewId"),
                                            QStringLiteral("OldId"), QStringLiteral("ExPrdId"), QStringLiteral("EXActId"),
                                            QStringLiteral("ExUnitId"), QStringLiteral("ExSrNo"), QStringLiteral("LocId"),
                                            QStringLiteral("CostId")};
            while (x.next()) {
                // Any other source column is copied by name when the destination EX1 has it; a
                // column the destination lacks is passed over.
                for (int i = 0; i < x.FieldCount(); ++i) {
                    const QString c = x.FieldName(i);
                    if (own.contains(c, Qt::CaseInsensitive) || !dTrnTables_->hasColumn(QStringLiteral("EX1"), c)) continue;
                    w.Set(c, x.Field(i));
                }
                const db::Value exDoc = Col(x, "ExDocId");
                // ExSrNo goes on after the highest one already held for the same ExDocId in this
                // year. With 1 to 4 present the row gets 5, and it gets 1 when there are none.
                const long long serial =
                    dTrn_->Query(QStringLiteral("SELECT COALESCE(MAX(ExSrNo), 0) + 1 FROM EX1 WHERE ExDocId = ?"), {exDoc}).Field(0).toLongLong();
                w.Set("EX1Id", trnKeys_->Next(QStringLiteral("EX1"), QStringLiteral("EX1Id")))
                    .Set("NewId", newId_)
                    .Set("OldId", oldId_)
                    .Set("ExTrnId", spId)
                    .Set("ExPrdId", remap_->Id(Master::Prd, Col(x, "ExPrdId")))
                    .Set("EXActId", remap_->Id(Master::Act, Col(x, "EXActId")))
                    .Set("ExUnitId", remap_->Id(Master::Unit, Col(x, "ExUnitId")))
                    .Set("ExSrNo", serial)
                    .Set("LocId", 0)
                    .Set("CostId", remap_->Id(Master::Cost, Col(x, "CostId")))
                    .Insert(QStringLiteral("EX1"));
            }
        }
    }
}

// ------------------------------------------------------------------ orders and schedules

void Merger::ImpOrder()
{
    // Clears the progress bar even when the method returns early.
    bar1(0, 0);
    // Both files need SPOrd, otherwise no order is merged.
    if (!sTrnTables_->has(QStringLiteral("SPOrd")) || !dTrnTables_->has(QStringLiteral("SPOrd"))) return;
    int rows = 0;
    // As with bills, orders with status '2' are left out, and a null status counts as not '2'.
    db::Recordset rs =
        sourceDocs(QStringLiteral("SPOrd"), QStringLiteral("SPOrdId"), docIds_, QStringLiteral("COALESCE(SttsId, '') <> '2'"), &rows);
    const bool hasLines = sTrnTables_->has(QStringLiteral("SPOrdDet"));
    // Schedules are copied only when the source has SPOrdSch.
    const bool hasSchedules = sTrnTables_->has(QStringLiteral("SPOrdSch"));
    // Schedule lines are looked at only when schedules are.
    const bool hasSchLines = hasSchedules && sTrnTables_->has(QStringLiteral("SPOrdSchD"));
    const QString linesSql = QStringLiteral("SELECT * FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SPOrdDetId");
    // Held as one value and used as both ends of an open order's link period.
    const db::Value today(QDate::currentDate());
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    std::vector<long long> prds, bases;
    int n = 0;
    while (rs.next()) {
        // Counts every source order, so the bar still ends at rows when some are skipped.
        bar1(++n, rows);
        const db::Value srcOrd = Col(rs, "SPOrdId"), docId = Col(rs, "DocId");
        DocRef doc;
        long long act = 0;
        // A declined order leaves no row and draws no key.
        if (!takeDocument(rs, QStringLiteral("SPOrd"), QStringLiteral("SPOrdId"), "DocPref", docId, "ActId", &doc, &act)) continue;
        const db::Value &pref = doc.pref, &no = doc.no, &date = doc.date;
        // The order's lines and its schedules' lines name products this company must have.
        if (hasLines && !lineProducts(linesSql, srcOrd, "PrdId", doc, &prds)) continue;
        std::vector<long long> scheduled;
        // Checks the products of all of this order's schedule lines before anything is written, so
        // an order whose schedule fails the check is skipped along with its schedules. Its result
        // goes into a separate list, so prds still holds the order's own lines.
        if (hasSchLines && !lineProducts(QStringLiteral("SELECT SPOrdSchD.DetPrdId FROM SPOrdSchD JOIN SPOrdSch ON SPOrdSch.SpOrdSchId = "
                                                        "SPOrdSchD.SpOrdSchId WHERE SPOrdSch.SPOrdId = ?"),
                                         srcOrd, "DetPrdId", doc, &scheduled))
            continue;

        // The new order id, to which lines, terms, field values, schedules and the base are tied.
        const long long ordId = trnKeys_->Next(QStringLiteral("SPOrd"), QStringLiteral("SPOrdId"));
        // The group follows the remapped account, not the source's GrpId.
        const long long grp = remap_->GroupOf(act);
        // DocNo and DocDate are copied from the source row below and are not taken from doc.
        w.Set("SPOrdId", ordId).Copy(rs, "DocId").Set("NewId", newId_).Set("OldId", oldId_).Copy(rs, "SttsId").Set("LocId", 0);
        w.Set("SManId", remap_->Id(Master::Act, Col(rs, "SManId")))
            .CopyAll(rs, {"OrdType", "OrdIsOpen", "DocNo", "DocDate", "EffDate", "DiscRate", "DiscVal", "ETRate", "ETVal", "STaxRate",
                          "STaxVal", "AddOthRate", "AddOthVal", "LessOthRate", "LessOthVal", "RoundUp", "DocAmt", "LinkId", "TransIns",
                          "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal", "OctrRate", "OctrVal", "AORate2", "AOVal2", "LORate2",
                          "LOVal2", "Ext1", "Ext2", "Ext3"})
            .TextAll(rs, {"IdMark1", "IdMark2", "DocPref", "STaxType", "DocRmk"})
            .Set("ActId", act)
            .Set("GrpId", grp)
            .Set("CNTId", remap_->Id(Master::Act, Col(rs, "CNTId")))
            .Set("UserId", userId_)
            .Insert(QStringLiteral("SPOrd"));
        // One count per order; schedules are not counted.
        ++merged_;

        // An open order ("2") is itself a base for bills.
        bases.clear();
        // Only an order marked "2" after trimming becomes a base. Any other order keeps the empty
        // list cleared above, so its lines make no link rows.
        if (Text(rs, "OrdIsOpen").trimmed() == QLatin1String("2"))
            linkBases({.family = trade::DocFamily::Order, .trnId = ordId, .grp = grp, .act = act, .docId = docId, .pref = pref, .no = no,
                       .date = date, .frDt = today, .toDt = today, .amount = Col(rs, "DocAmt").toDouble()},
                      &bases);
        if (hasLines) {
            db::Recordset l = sTrn_->Query(linesSql, {srcOrd});
            int srNo = 0;
            while (l.next()) {
                // By position again: the n-th order line takes the n-th product from lineProducts.
                const long long prd = prds[srNo];
                ++srNo;
                w.Set("SPOrdDetId", trnKeys_->Next(QStringLiteral("SPOrdDet"), QStringLiteral("SPOrdDetId")))
                    .Set("SPOrdId", ordId)
                    .Set("SrNo", srNo)
                    .Set("PrdId", prd)
                    .Set("UnitId", remap_->Id(Master::Unit, Col(l, "UnitId")))
                    .CopyAll(l, {"Qty", "Rate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit", "Qty1", "STax1Rate",
                                 "STax1Val", "EDRate", "EDVal", "PrdAmt", "ETRate", "PackChrgRate", "PackChrgVal"})
                    .TextAll(l, {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt", "DRemark"})
                    .Insert(QStringLiteral("SPOrdDet"));
                linkLine(bases, srNo, prd, Col(l, "Qty"), Col(l, "Rate"), Col(l, "DRemark"));
            }
        }
        // Terms are copied whenever the source has SPOrdTerm, with each term id remapped.
        if (sTrnTables_->has(QStringLiteral("SPOrdTerm"))) {
            db::Recordset t = sTrn_->Query(QStringLiteral("SELECT * FROM SPOrdTerm WHERE SPOrdId = ? ORDER BY SPOrdTermId"), {srcOrd});
            while (t.next())
                w.Set("SPOrdTermId", trnKeys_->Next(QStringLiteral("SPOrdTerm"), QStringLiteral("SPOrdTermId")))
                    .Set("SPOrdId", ordId)
                    .Set("TermId", remap_->Id(Master::Term, Col(t, "TermId")))
                    .Copy(t, "TermVal")
                    .Insert(QStringLiteral("SPOrdTerm"));
        }
        copyFieldValues(trade::DocFamily::Order, srcOrd.toLongLong(), ordId);
        // ImpOrderSch runs only for an order that has at least one schedule.
        if (hasSchedules && !sTrn_->Query(QStringLiteral("SELECT 1 FROM SPOrdSch WHERE SPOrdId = ? LIMIT 1"), {srcOrd}).eof())
            ImpOrderSch(srcOrd.toLongLong(), ordId, docId.toInt(), grp, act);
    }
}

// Copies the schedules of one source order to the new order, each with its lines and their monthly
// rows, and makes every schedule a link base of its own. grp and act are the order's remapped
// party.
void Merger::ImpOrderSch(long long srcOrdId, long long dstOrdId, int docId, long long grp, long long act)
{
    // The count sizes the second progress bar.
    const int count = sTrn_->Query(QStringLiteral("SELECT COUNT(*) FROM SPOrdSch WHERE SPOrdId = ?"), {srcOrdId}).Field(0).toInt();
    // A count of 0 is raised to 1, so the bar never gets a zero total.
    bar2(0, std::max(count, 1));
    db::Recordset rs = sTrn_->Query(QStringLiteral("SELECT * FROM SPOrdSch WHERE SPOrdId = ? ORDER BY SpOrdSchId"), {srcOrdId});
    // Checked here again, so this method does not rely on the caller's flags.
    const bool hasLines = sTrnTables_->has(QStringLiteral("SPOrdSchD"));
    const bool hasMonths = sTrnTables_->has(QStringLiteral("PrdSch"));
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    std::vector<long long> bases;
    int n = 0;
    while (rs.next()) {
        // Each schedule gets a new key, and its lines and monthly rows point at that key.
        const long long schId = trnKeys_->Next(QStringLiteral("SPOrdSch"), QStringLiteral("SpOrdSchId"));
        w.Set("SpOrdSchId", schId)
            .Set("SPOrdId", dstOrdId)
            .CopyAll(rs, {"DocId", "SchDate", "SchNo", "SchFrDt", "SchToDt"})
            .TextAll(rs, {"SchPref", "SchRmk", "SchExt"})
            .Insert(QStringLiteral("SPOrdSch"));
        // A schedule is a base by its order's definitions: empty prefix, its
        // number and date, no amount, its period.
        linkBases({.family = trade::DocFamily::OrderSchedule, .trnId = schId, .grp = grp, .act = act, .docId = docId, .pref = QString(),
                   .no = Col(rs, "SchNo"), .date = Col(rs, "SchDate"), .frDt = Col(rs, "SchFrDt"), .toDt = Col(rs, "SchToDt")},
                  &bases);
        // Lines are read by the source schedule's id, not by the new one.
        if (hasLines) {
            db::Recordset l = sTrn_->Query(QStringLiteral("SELECT * FROM SPOrdSchD WHERE SpOrdSchId = ? ORDER BY SpOrdSchDId"),
                                           {Col(rs, "SpOrdSchId")});
            int srNo = 0;
            while (l.next()) {
                const long long lineId = trnKeys_->Next(QStringLiteral("SPOrdSchD"), QStringLiteral("SpOrdSchDId"));
                // The product is remapped here, not taken from a list, so every line is written as
                // read.
                const long long prd = remap_->Id(Master::Prd, Col(l, "DetPrdId"));
                // SrNo numbers the lines of each schedule from 1.
                w.Set("SpOrdSchDId", lineId)
                    .Set("SpOrdSchId", schId)
                    .Set("SrNo", ++srNo)
                    .Set("DetPrdId", prd)
                    .CopyAll(l, {"PrdQty", "PrdRate"})
                    .TextAll(l, {"SchType", "PrdDRmk", "PrdDExt"})
                    .Insert(QStringLiteral("SPOrdSchD"));
                // Monthly rows are copied with both the new line id and the new schedule id, and
                // the line's remapped product.
                if (hasMonths) {
                    db::Recordset m = sTrn_->Query(QStringLiteral("SELECT * FROM PrdSch WHERE SpOrdSchDId = ? ORDER BY PrdSchId"),
                                                   {Col(l, "SpOrdSchDId")});
                    while (m.next())
                        w.Set("PrdSchId", trnKeys_->Next(QStringLiteral("PrdSch"), QStringLiteral("PrdSchId")))
                            .Set("SpOrdSchDId", lineId)
                            .Set("SpOrdSchId", schId)
                            .Set("SchPrdId", prd)
                            .CopyAll(m, {"SchMonth", "SchFrDt", "SchToDt", "SchQty"})
                            .Set("PrdSchRmk", Text(m, "PrdSchRmk"))
                            .Insert(QStringLiteral("PrdSch"));
                }
                // srNo has already been raised for this line, so the link lines number like the
                // schedule lines.
                linkLine(bases, srNo, prd, Col(l, "PrdQty"), Col(l, "PrdRate"), Col(l, "PrdDRmk"));
            }
        }
        // Moves the second bar one step per schedule.
        bar2(++n, std::max(count, 1));
    }
    // Clears the second bar when the order's schedules are done.
    bar2(0, 0);
}

// ------------------------------------------------------------------ quotations

void Merger::ImpQuotation()
{
    // Clears the progress bar even when the method returns early.
    bar1(0, 0);
    if (!sTrnTables_->has(QStringLiteral("SP")) || !dTrnTables_->has(QStringLiteral("SP"))) return;
    // A quotation made from links is taken too.
    int rows = 0;
    // Only rows with DocId 77 are read, and there is no status filter, unlike bills and orders.
    db::Recordset rs = sourceDocs(QStringLiteral("SP"), QStringLiteral("SPId"), {77}, QString(), &rows);
    const bool hasLines = sTrnTables_->has(QStringLiteral("SPDet"));
    const bool hasTerms = sTrnTables_->has(QStringLiteral("SPTerm"));
    const QString linesSql = QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId");
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    std::vector<long long> prds;
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        const db::Value srcSp = Col(rs, "SPId");
        DocRef doc;
        long long act1 = 0;
        // The document kind is passed as 77 directly, not read from the row.
        if (!takeDocument(rs, QStringLiteral("SP"), QStringLiteral("SPId"), "DocPref", 77, "Act1Id", &doc, &act1)) continue;
        const db::Value &pref = doc.pref, &no = doc.no, &date = doc.date;
        // A quotation whose lines fail the product check is skipped before any key is drawn.
        if (hasLines && !lineProducts(linesSql, srcSp, "PrdId", doc, &prds)) continue;
        const long long spId = trnKeys_->Next(QStringLiteral("SP"), QStringLiteral("SPId"));
        const long long act2 = remap_->Id(Master::Act, Col(rs, "Act2Id"));
        // DocId is written as 77, SttsId below takes stts_, and SManId is copied without
        // remapping.
        w.Set("SPId", spId).Set("DocId", 77).Set("NewId", newId_).Set("OldId", oldId_);
        w.Set("DocPref", pref.toString()).Set("DocNo", no).Set("LocId", 0).Copy(rs, "SManId");
        w.Set("GdnId", remap_->Id(Master::Gdn, Col(rs, "GdnId"))).Set("CostId", remap_->Id(Master::Cost, Col(rs, "CostId")));
        w.Set("DocDate", date).Set("SttsId", stts_);
        // CNTId is always 0 on a quotation.
        w.Set("Act1Id", act1).Set("Grp1Id", remap_->GroupOf(act1)).Set("Act2Id", act2).Set("Grp2Id", remap_->GroupOf(act2)).Set("CNTId", 0);
        // STaxType and UpStk go through CopyAll here, while for bills they go through TextAll.
        w.CopyAll(rs, {"DueDays", "DcDate", "PODate", "DispDocDate", "BillDate", "DiscRate", "DiscVal", "STaxType", "STaxRate", "STaxVal",
                       "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal", "LessOthRate", "LessOthVal", "RoundUp",
                       "AmtRct", "IssDate", "RemvDate", "LRDate", "FreightVal", "LinkId", "UpStk"});
        w.TextAll(rs, {"DcNo", "PONo", "DispThrough", "DispDocNo", "Destination", "TermsDelevary", "BillNo", "IssTime", "RemvTime",
                       "DocRmk", "VehNo", "LRNo", "FreightType", "TPTName"});
        // A quotation has no voucher; its challan is this year's, if any.
        w.Set("File1Id", 0).Set("DCGRN", challanOf(Col(rs, "DCGRN")));
        // Quotations get no stock header, link bases or module rows.
        w.Set("UserId", userId_).Set("SpExt", QString()).Insert(QStringLiteral("SP"));
        ++merged_;
        if (hasLines) {
            db::Recordset l = sTrn_->Query(linesSql, {srcSp});
            int srNo = 0;
            while (l.next()) {
                // Read before srNo is raised in the SrNo below, so the first line takes prds[0]
                // and SrNo 1.
                const long long prd = prds[srNo];
                w.Set("SPDetId", trnKeys_->Next(QStringLiteral("SPDet"), QStringLiteral("SPDetId")))
                    .Set("PrdId", prd)
                    .Set("UnitId", remap_->Id(Master::Unit, Col(l, "UnitId")))
                    .Set("SPId", spId)
                    .Set("SrNo", ++srNo)
                    .CopyAll(l, {"Qty", "RetlCode", "Rate", "MRPRate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit",
                                 "Qty1", "Qty2", "Qty3", "Qty4"})
                    .TextAll(l, {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5"})
                    .Set("SpDetExt", QString())
                    .Set("PGdnId", remap_->Id(Master::Gdn, Col(l, "PGdnId")))
                    .Insert(QStringLiteral("SPDet"));
            }
        }
        // Terms are copied whenever the source has SPTerm, with each term id remapped.
        if (hasTerms) {
            db::Recordset t = sTrn_->Query(QStringLiteral("SELECT * FROM SPTerm WHERE SPId = ? ORDER BY SPTermId"), {srcSp});
            while (t.next())
                w.Set("SPTermId", trnKeys_->Next(QStringLiteral("SPTerm"), QStringLiteral("SPTermId")))
                    .Set("SPId", spId)
                    .Set("TermId", remap_->Id(Master::Term, Col(t, "TermId")))
                    .Copy(t, "TermVal")
                    .Insert(QStringLiteral("SPTerm"));
        }
    }
}

// ------------------------------------------------------------------ excess and shortage of stock

void Merger::ImpStockExSh()
{
    // Clears the progress bar even when the method returns early.
    bar1(0, 0);
    // Both files need SF1, otherwise nothing is merged here.
    if (!sTrnTables_->has(QStringLiteral("SF1")) || !dTrnTables_->has(QStringLiteral("SF1"))) return;
    int rows = 0;
    // No status filter: every SF1 row of docIds_ is a candidate.
    db::Recordset rs = sourceDocs(QStringLiteral("SF1"), QStringLiteral("SF1Id"), docIds_, QString(), &rows);
    const QString linesSql = QStringLiteral("SELECT * FROM SF2 WHERE SF1Id = ? ORDER BY SF2Id");
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    std::vector<long long> prds;
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        const db::Value srcSf1 = Col(rs, "SF1Id"), docId = Col(rs, "DocId");
        DocRef doc;
        long long party = 0;
        // The prefix is read from DocPrefix, the party from PartyId.
        if (!takeDocument(rs, QStringLiteral("SF1"), QStringLiteral("SF1Id"), "DocPrefix", docId, "PartyId", &doc, &party)) continue;
        const db::Value &pref = doc.pref, &no = doc.no, &date = doc.date;
        // SF2 is not checked for here: every document goes through lineProducts, and one that
        // fails is skipped before any key is drawn.
        if (!lineProducts(linesSql, srcSf1, "PrdId", doc, &prds)) continue;
        // The new stock header; its lines below point at this id.
        const long long sf1Id = trnKeys_->Next(QStringLiteral("SF1"), QStringLiteral("SF1Id"));
        w.Set("SF1Id", sf1Id)
            .Copy(rs, "DocId")
            .Set("NewId", newId_)
            .Set("OldId", oldId_)
            .Set("LocId", 0)
            .Copy(rs, "SManId")
            .Set("DocPrefix", pref.toString())
            .Set("DocNo", no)
            .Set("DocDate", date)
            .Set("PartyId", party)
            .Copy(rs, "LinkId")
            .Set("SttsId", stts_)
            .Set("GdnId", remap_->Id(Master::Gdn, Col(rs, "GdnId")))
            .Set("CostId", remap_->Id(Master::Cost, Col(rs, "CostId")))
            .Set("UserId", userId_)
            .Set("SF1Ext", QString())
            .Insert(QStringLiteral("SF1"));
        // One count per stock document, as for bills and orders.
        ++merged_;
        db::Recordset l = sTrn_->Query(linesSql, {srcSf1});
        int srNo = 0;
        while (l.next()) {
            // The n-th SF2 row takes the n-th product lineProducts read from the same query.
            const long long prd = prds[srNo];
            // SrNo numbers the lines from 1; Qty, Rate and their base values are copied as stored,
            // and the unit and godown are remapped.
            w.Set("SF2Id", trnKeys_->Next(QStringLiteral("SF2"), QStringLiteral("SF2Id")))
                .Set("SF1Id", sf1Id)
                .Set("PrdId", prd)
                .Set("SrNo", ++srNo)
                .CopyAll(l, {"Qty", "Rate", "BasQty", "BasRate"})
                .Set("UnitId", remap_->Id(Master::Unit, Col(l, "UnitId")))
                .Set("SF2Ext", QString())
                .Set("PGdnId", remap_->Id(Master::Gdn, Col(l, "PGdnId")))
                .Insert(QStringLiteral("SF2"));
        }
    }
}

} // namespace merge
