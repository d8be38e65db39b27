/*
 * Fills a sales invoice's grid from earlier documents: picked pending lines, one delivery challan,
 * or one sales order. Each path has a Read step that queries the year file (cnTrn) and the masters
 * (cnMst) into a plain struct and throws db::Error, then a Put step that only writes the grid. For
 * picked lines, ReadLinkBase follows each line's LnkNew1 row to its base document. OpenBaseFile
 * reaches bases kept in another year's file. ratesOf and headerOf then copy the first base's rates
 * and header, leaving unset any field the window should keep. A LoadContext from SharedLoadContext
 * carries the shared connections, company, year, date, party and rate option through every step.
 */
#include "sales/LinkLoad.h"

#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01Prd.h"
#include "platform/context/WorkContext.h"
#include "platform/context/YearFiles.h"
#include "sales/BillLookup.h"
#include "sales/InvoiceLookup.h"
#include "sales/LinkSteps.h"
#include "sales/ProductLookup.h"
#include "sales/TradeTables.h"

namespace sales {

const LoadCols kLoadCols165{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, true};
const LoadCols kLoadCols161{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, false};

// The connection pointers are borrowed from the working context (cnMst2 serves as the master
// connection), so the returned context is only usable while those connections stay open.
LoadContext SharedLoadContext(int docId, const QDate& date, long partyId, int rateSrc)
{
    const WorkContext& w = Ctx();
    LoadContext c;
    c.cnMst = w.cnMst2.get();
    c.cnTrn = w.cnTrn.get();
    c.cnCompSet = w.cnCompSet.get();
    c.cnDatSet = w.cnDatSet.get();
    c.newId = w.NewId;
    c.oldId = w.OldId;
    c.docId = docId;
    c.date = date;
    c.partyId = partyId;
    c.rateSrc = rateSrc;
    return c;
}

namespace {

// Guards every load that needs both the master and the year connection, throwing before any query
// runs so that nothing is half read.
void need(const LoadContext& c)
{
    if (!c.cnMst || !c.cnTrn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

// Joins the prefix text with the number read as an integer, e.g. prefix "SO/" and DocNo 12 give
// "SO/12".
QString number(const db::Recordset& rs, const char* pref, const char* no)
{
    return rs[pref].toString() + QString::number(rs[no].toLongLong());
}

// AccountById gives id 0 and empty texts when the account is missing; the optional is still set,
// so the window's box is cleared rather than left as it was.
std::optional<AccountShown> account(db::Connection& mst, long id)
{
    const AccountHit hit = AccountById(mst, id);
    return AccountShown{hit.id, hit.code, hit.name};
}

} // namespace

// Only the key is looked up; trnId is the base's key in SP, SPOrd or SPOrdSch according to family,
// which callers must check before choosing a table.
LinkBase ReadLinkBase(db::Connection& cn, long lnkNew1Id)
{
    LinkBase b;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT DocType, TrnId, OldId, DocId, DocPref, DocNo, DocDate FROM LnkNew1 WHERE LnkNew1Id = ?"),
                                {static_cast<long long>(lnkNew1Id)});
    if (rs.eof()) return b;
    b.found = true;
    b.family = rs["DocType"].toString().trimmed();
    b.trnId = static_cast<long>(rs["TrnId"].toLongLong());
    b.oldId = rs["OldId"].toInt();
    b.docId = rs["DocId"].toInt();
    b.number = number(rs, "DocPref", "DocNo");
    b.date = rs["DocDate"].toDate();
    return b;
}

// Without a settings connection every kind reads as empty, which makes headerOf copy nothing for
// trade-document bases and keeps a challan base from locking stock.
QString DocKind(const LoadContext& c, int docId)
{
    if (!c.cnDatSet) return {};
    db::Recordset rs = c.cnDatSet->Query(QStringLiteral("SELECT DocType FROM DocIdDef WHERE DocId = ?"), {docId});
    return rs.eof() ? QString() : rs.Field(0).toString().trimmed().toUpper();
}

// An OldId of 0 or the current year means the base lies in the open year file. Otherwise a new
// connection is opened and held in own. The returned BaseFile must outlive every use of its cn.
BaseFile OpenBaseFile(const LoadContext& c, int baseOldId)
{
    BaseFile f;
    if (baseOldId != 0 && baseOldId != c.oldId) {
        f.own = ctx::OpenYearConn(c.newId, baseOldId);
        f.cn = f.own.get();
    } else {
        f.cn = c.cnTrn;
    }
    return f;
}

namespace {

// Option 7 takes the product's last sales-order value up to the invoice date, and option 5 takes
// the party's rate. Any other option keeps the picked line's own rate. After Round2 a rate of 0
// becomes 1, so the line amount is never zero just because a rate is missing.
double lineRate(const LoadContext& c, const billing::PickedLine& p)
{
    double rate = p.rate;
    if (c.rateSrc == 7) {
        rate = GetLastPrdVal(*c.cnTrn, p.prdId, trade::kSalesOrder, c.newId, c.oldId, 1, 20, c.date);
    } else if (c.rateSrc == 5) {
        long party = c.partyId;   // a copy: the look-up may change it
        rate = GetPrtyRate1(*c.cnMst, c.date, p.prdId, party, 2);
    }
    rate = Round2(rate);
    return rate == 0 ? 1 : rate;
}

// The bill's rates from the base (family "1" or "2" and key) in its file.
BaseRates ratesOf(db::Connection& cn, const QString& family, long trnId, long firstPrd)
{
    // Families other than "1" and "2" return every rate unset, so the window keeps its boxes.
    BaseRates r;
    if (family == QLatin1String("2")) {
        // The ordering puts the first invoice line's product first, then serial order, so the
        // rates come from that product's order line when the order has one.
        db::Recordset rs = cn.Query(
            QStringLiteral("SELECT SPOrdDet.PrdId, SPOrdDet.EDRate, SPOrd.ETRate, SPOrdDet.STax1Rate, SPOrdDet.PrdExt3, SPOrdDet.PrdExt "
                           "FROM SPOrd, SPOrdDet WHERE SPOrd.SPOrdId = ? AND SPOrd.SPOrdId = SPOrdDet.SPOrdId "
                           "ORDER BY CASE WHEN SPOrdDet.PrdId = ? THEN 0 ELSE 1 END, SPOrdDet.SrNo, SPOrdDet.SPOrdDetId"),
            {static_cast<long long>(trnId), static_cast<long long>(firstPrd)});
        if (rs.eof()) return r;
        r.duty = rs["EDRate"].toDouble();
        r.pack = 0;
        r.et = rs["ETRate"].toDouble();
        // PrdExt3 "2" makes the order line's tax rate a VAT rate. Otherwise PrdExt "3" makes it an
        // additional rate under C.S.T. When neither holds, stax, ao and vat stay unset and the
        // window keeps its own values.
        if (rs["PrdExt3"].toString().trimmed() == QLatin1String("2")) {
            r.stax = rs["STax1Rate"].toDouble();
            r.ao = 0;
            r.vat = true;
        } else if (rs["PrdExt"].toString().trimmed() == QLatin1String("3")) {
            r.stax = 0;
            r.ao = rs["STax1Rate"].toDouble();
            r.vat = false;
        }
        r.sur = 0;
        r.tot = 0;
    } else if (family == QLatin1String("1")) {
        // These rates are columns of the SP header, so the first detail row in serial order only
        // serves to require that the bill has lines; a bill without details leaves all rates
        // unset.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SP.ExcRate, SP.PackChrgRate, SP.ETRate, SP.STaxRate, SP.AddOthRate, SP.SurRate, "
                                                   "SP.TOTRate FROM SP, SPDet WHERE SP.SPId = ? AND SP.SPId = SPDet.SPId ORDER BY SPDet.SrNo"),
                                    {static_cast<long long>(trnId)});
        if (rs.eof()) return r;
        r.duty = rs["ExcRate"].toDouble();
        r.pack = rs["PackChrgRate"].toDouble();
        r.et = rs["ETRate"].toDouble();
        r.stax = rs["STaxRate"].toDouble();
        r.ao = rs["AddOthRate"].toDouble();
        // A sales-tax rate above 0 marks VAT, and only then are surcharge and turnover-tax rates
        // taken; otherwise both are written as 0.
        r.vat = *r.stax > 0;
        r.sur = *r.vat ? rs["SurRate"].toDouble() : 0.0;
        r.tot = *r.vat ? rs["TOTRate"].toDouble() : 0.0;
    }
    return r;
}

// Header data of the first line's base.
HeaderCopy headerOf(const LoadContext& c, db::Connection& cn, const LinkBase& b)
{
    HeaderCopy h;
    // Shared by order and schedule bases: the customer comes from CNTId, the marks from IdMark1
    // and IdMark2, and the cess from ETRate and ETVal.
    auto orderFields = [&](db::Recordset& rs) {
        h.customer = account(*c.cnMst, static_cast<long>(rs["CNTId"].toLongLong()));
        h.jw = rs["IdMark1"].toString();
        h.color = rs["IdMark2"].toString();
        h.etRate = rs["ETRate"].toDouble();
        h.etVal = rs["ETVal"].toDouble();
    };
    // A schedule's header comes from its order through SPOrdSch, so the order number and date are
    // the order's own, not the schedule's.
    if (b.family == QLatin1String("3")) {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT SPOrd.* FROM SPOrd, SPOrdSch WHERE SPOrdSch.SPOrdSchId = ? "
                                                   "AND SPOrd.SPOrdId = SPOrdSch.SPOrdId"),
                                    {static_cast<long long>(b.trnId)});
        if (rs.eof()) return h;
        h.orderNo = number(rs, "DocPref", "DocNo");
        h.orderDate = rs["DocDate"].toDate();
        orderFields(rs);
    } else if (b.family == QLatin1String("2")) {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM SPOrd WHERE SPOrdId = ?"), {static_cast<long long>(b.trnId)});
        if (rs.eof()) return h;
        h.orderNo = b.number;
        h.orderDate = b.date;
        orderFields(rs);
        h.chptNo = rs["Ext1"].toString();
        h.exGoodId = static_cast<long>(rs["ExGoodsId"].toLongLong());
    } else if (b.family == QLatin1String("1")) {
        // Only these six kinds copy header data. A challan supplies its own number and date as the
        // DC, while the other kinds supply their stored DcNo and DcDate. The customer is copied
        // only for sales and challans.
        const QString kind = DocKind(c, b.docId);
        const bool sale = kind == QLatin1String("SALE"), challan = kind == QLatin1String("DLCH");
        const bool other = QStringList{QStringLiteral("MRNS"), QStringLiteral("PURC"), QStringLiteral("SLRT"), QStringLiteral("PRRT")}.contains(kind);
        if (!sale && !challan && !other) return h;
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {static_cast<long long>(b.trnId)});
        if (rs.eof()) return h;
        if (challan) {
            h.dcNo = b.number;
            h.dcDate = b.date;
        } else {
            h.dcNo = rs["DcNo"].toString();
            h.dcDate = rs["DcDate"].toDate();
        }
        h.orderNo = rs["PONo"].toString();
        h.orderDate = rs["PODate"].toDate();
        h.lrDate = rs["LRDate"].toDate();
        h.lrNo = rs["LRNo"].toString();
        h.vehNo = rs["VehNo"].toString();
        if (!other) h.customer = account(*c.cnMst, static_cast<long>(rs["CustId"].toLongLong()));
        h.jw = rs["IdMark1"].toString();
        h.color = rs["IdMark2"].toString();
    }
    return h;
}

// The document of a table (SP or SPOrd, by its key column) of the company,
// year and id whose prefix and number written together are the text, as
// typed (trimmed, any case); 0 when none.
long findNumbered(db::Connection& cn, const char* table, const char* key, int newId, int oldId, int docId, const QString& text)
{
    // The number is matched as prefix plus integer DocNo, both sides trimmed and in capitals, so a
    // typed " dc/45" finds prefix "DC/" with DocNo 45. When several rows match, the lowest key
    // wins. The table and key names go into the text directly and come only from this file's
    // callers.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE NewId = ? AND OldId = ? AND DocId = ? AND "
                                               "upper(trim(COALESCE(DocPref, '') || CAST(CAST(DocNo AS INTEGER) AS TEXT))) = upper(trim(?)) "
                                               "ORDER BY %1")
                                    .arg(QLatin1String(key), QLatin1String(table)),
                                {newId, oldId, docId, text});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

} // namespace

// Lines whose picked flag is false are skipped, and the remaining lines keep the picker's order.
LinkedLoad ReadLinkedLoad(const LoadContext& c, const std::vector<billing::PickedLine>& picked)
{
    need(c);
    LinkedLoad load;
    for (const billing::PickedLine& p : picked) {
        if (!p.picked) continue;
        LinkedLine l;
        const ProductLine prd = GetProductLine(*c.cnMst, p.prdId);
        l.prdId = p.prdId;
        l.code = prd.code;
        l.name = prd.name;
        l.unitId = prd.unitId;
        l.unitSName = prd.unitSName;
        l.qty = p.balQty;
        l.rate = lineRate(c, p);
        l.lnkNew2Id = p.lnkNew2Id;
        l.lnkNew1Id = p.lnkNew1Id;
        l.srNo = p.srNo;
        // Nos. and packing from the base's line of the serial number (trade-document bases).
        const LinkBase b = ReadLinkBase(*c.cnTrn, p.lnkNew1Id);
        // Nos. and packing exist only on trade-document bases; they are read from the base's SPDet
        // row with the same serial number, possibly in another year's file.
        if (b.found && b.family == QLatin1String("1")) {
            BaseFile f = OpenBaseFile(c, b.oldId);
            db::Recordset rs = f.cn->Query(QStringLiteral("SELECT ArtNo, PackId FROM SPDet WHERE SPId = ? AND SrNo = ? ORDER BY SPDetId"),
                                           {static_cast<long long>(b.trnId), p.srNo});
            if (!rs.eof()) {
                l.nos = rs["ArtNo"].toString();
                l.packId = static_cast<long>(rs["PackId"].toLongLong());
                if (l.packId > 0) l.pack = GetPackType(*c.cnMst, l.packId);
            }
        }
        // The duty rate always uses the first line's product, but it is recomputed on each line's
        // own amount. The rate stored on a line is the one for its amount, and dutyRate ends as
        // the last line's.
        const long firstPrd = load.lines.empty() ? l.prdId : load.lines.front().prdId;
        load.dutyRate = Round2(GetPrdTax(*c.cnMst, firstPrd, c.newId, c.date, Round2(l.qty * l.rate), TaxExcise, 1));
        l.exRate = load.dutyRate;
        load.lines.push_back(l);
    }
    // With no picked line nothing else is read and the grid is left to the caller.
    if (load.lines.empty()) return load;

    // A link-step setting above 1 for this document id makes the rates come from the start of the
    // first base's chain. Without the settings connection or a row, the first base itself is used.
    int steps = 0;
    if (c.cnCompSet) {
        db::Recordset rs = c.cnCompSet->Query(QStringLiteral("SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND trim(DocType) = '1'"),
                                              {c.newId, c.docId});
        steps = rs.eof() ? 0 : rs.Field(0).toInt();
    }
    const LinkBase first = ReadLinkBase(*c.cnTrn, load.lines.front().lnkNew1Id);
    load.first = first;
    if (first.found) {
        load.firstKind = DocKind(c, first.docId);
        BaseFile f = OpenBaseFile(c, first.oldId);
        LinkBase from = first;
        if (steps > 1) {
            if (const long id = GetBaseLnkId(*f.cn, steps, first.trnId, first.family)) {
                const LinkBase last = ReadLinkBase(*f.cn, id);
                if (last.found) from = last;
            }
        }
        // A schedule's rates are its order's.
        if (from.family == QLatin1String("3")) {
            // If the schedule row is gone, trnId becomes 0 and ratesOf finds nothing, leaving
            // every rate unset.
            db::Recordset rs = f.cn->Query(QStringLiteral("SELECT SPOrdId FROM SPOrdSch WHERE SPOrdSchId = ?"), {static_cast<long long>(from.trnId)});
            from.trnId = rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
            from.family = QStringLiteral("2");
        }
        load.rateBase = from;
        load.rates = ratesOf(*f.cn, from.family, from.trnId, load.lines.front().prdId);
        // Header data always come from the first line's own base, not from the chain's start used
        // for the rates.
        load.header = headerOf(c, *f.cn, first);
    }
    // Goods that left with a challan, or with a document that only moves
    // goods, do not leave stock again.
    for (const LinkedLine& l : load.lines) {
        // Any line whose base is a delivery challan locks the stock box, even when other lines
        // come from elsewhere.
        const LinkBase b = ReadLinkBase(*c.cnTrn, l.lnkNew1Id);
        if (b.found && DocKind(c, b.docId) == QLatin1String("DLCH")) load.lockStock = true;
    }
    // Only the first base's document id decides whether the whole bill moves goods only.
    if (first.found && IsStkOnlyDoc(first.docId)) load.lockStock = true;
    return load;
}

void PutLinkedLines(GridCells& grid, const LoadCols& k, const LinkedLoad& load)
{
    // Cutting the grid back to its header row drops every previous line before the new ones are
    // written.
    grid.SetRows(1);
    int row = 0;
    for (const LinkedLine& l : load.lines) {
        grid.SetRows(++row + 1);
        auto set = [&](int col, const QString& t) {
            // A negative column in the map means the grid has no such column, and that cell is
            // skipped.
            if (col >= 0) grid.SetTextMatrix(row, col, t);
        };
        const double amount = Round2(l.qty * l.rate);
        // The base's duty rate, when ratesOf found one, overrides every line's own rate. For
        // example, amount 1250 at 12 gives a duty of 150.
        const double exRate = load.rates.duty ? *load.rates.duty : l.exRate;
        set(k.sr, QString::number(row));
        set(k.prdId, QString::number(l.prdId));
        set(k.code, l.code);
        set(k.name, l.name);
        set(k.unitId, QString::number(l.unitId));
        set(k.unit, l.unitSName);
        set(k.qty, QString::number(l.qty, 'g', 15));
        set(k.balQty, QString::number(l.qty, 'g', 15));
        set(k.rate, FormatAmt(l.rate));
        set(k.baseRate, QString::number(l.rate, 'g', 15));
        set(k.assVal, FormatAmt(amount));
        set(k.amount, FormatAmt(amount));
        set(k.exRate, FormatAmt(exRate));
        set(k.duty, FormatAmt(amount * exRate / 100));
        set(k.lnkNew2Id, QString::number(l.lnkNew2Id));
        set(k.lnkNew1Id, QString::number(l.lnkNew1Id));
        set(k.baseSrNo, QString::number(l.srNo));
        if (k.nosAndPack) {
            set(k.nos, l.nos);
            set(k.pack, l.pack);
            set(k.packId, l.packId > 0 ? QString::number(l.packId) : QString());
        }
    }
    grid.SetRows(row + 2);
    grid.SetTextMatrix(row + 1, k.sr, QString::number(row + 1));
}

// ------------------------------------------------------------------ challan

long FindChallan(db::Connection& cnTrn, int newId, int oldId, const QString& text)
{
    return findNumbered(cnTrn, "SP", "SPId", newId, oldId, trade::kDeliveryChallan, text);
}

bool ChallanInvoiced(db::Connection& cnTrn, int newId, int oldId, int docId, long lngTrnId, long challanId)
{
    // DCGRN holds the challan id an invoice was made from. The invoice being edited (lngTrnId) is
    // excluded, so saving it again does not count as a second use.
    db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND SPId <> ? AND DCGRN = ?"),
                                   {newId, oldId, docId, static_cast<long long>(lngTrnId), static_cast<long long>(challanId)});
    return !rs.eof() && rs.Field(0).toLongLong() > 0;
}

ChallanLoad ReadChallan(db::Connection& cnTrn, db::Connection& cnMst, long challanId)
{
    ChallanLoad dc;
    {
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {static_cast<long long>(challanId)});
        // The challan is checked by FindChallan first, and this error covers its removal in
        // between.
        if (rs.eof()) throw db::Error(0, QStringLiteral("The challan is no longer in the year file."));
        HeaderCopy& h = dc.header;
        h.dcDate = rs["DocDate"].toDate();
        h.jw = rs["IdMark1"].toString();
        h.color = rs["IdMark2"].toString();
        h.party = account(cnMst, static_cast<long>(rs["Act1Id"].toLongLong()));
        h.customer = account(cnMst, static_cast<long>(rs["CustId"].toLongLong()));
        h.lrNo = rs["LRNo"].toString();
        h.lrDate = rs["LRDate"].toDate();
        h.orderNo = rs["PONo"].toString();
        h.orderDate = rs["PODate"].toDate();
        h.vehNo = rs["VehNo"].toString();
    }
    // Nos. are stored as text and summed as numbers, and the amount is the sum of quantity times
    // rate over all of the challan's lines.
    db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT SUM(CAST(ArtNo AS REAL)), SUM(Qty), SUM(Qty * Rate) FROM SPDet WHERE SPId = ?"),
                                   {static_cast<long long>(challanId)});
    dc.nos = rs.Field(0).toDouble();
    dc.qty = rs.Field(1).toDouble();
    dc.amount = Round2(rs.Field(2).toDouble());
    return dc;
}

void PutChallanLine(GridCells& grid, const LoadCols& k, const ChallanLoad& dc)
{
    grid.SetRows(1);
    // Rows 0 to 2 are the header, the summary line and the empty entry row numbered 2.
    grid.SetRows(3);
    auto set = [&](int col, const QString& t) { grid.SetTextMatrix(1, col, t); };
    // The rate is the amount over the quantity, taken back from its formatted text so the stored
    // rate matches the one shown.
    const double rate = Val(FormatAmt(dc.amount / dc.qty));
    const double duty = 16;
    set(k.sr, QStringLiteral("1"));
    set(k.code, QString());
    set(k.name, QStringLiteral("As per DC details"));
    set(k.prdId, QStringLiteral("-1"));
    if (k.nosAndPack) set(k.nos, QString::number(dc.nos, 'g', 15));
    set(k.qty, QString::number(dc.qty, 'g', 15));
    set(k.amount, FormatAmt(dc.amount));
    set(k.rate, FormatAmt(rate));
    set(k.baseRate, QString::number(rate, 'g', 15));
    set(k.exRate, FormatAmt(duty));
    set(k.assVal, FormatAmt(dc.amount));
    set(k.duty, FormatAmt(dc.amount * duty / 100));
    grid.SetTextMatrix(2, k.sr, QStringLiteral("2"));
}

bool HasChallanLine(const GridCells& grid, const LoadCols& k)
{
    // Row 0 is the header, so the search starts at row 1.
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, k.prdId).trimmed() == QLatin1String("-1")) return true;
    return false;
}

// ------------------------------------------------------------------ order

long FindSalesOrder(db::Connection& cnTrn, int newId, int oldId, const QString& text)
{
    return findNumbered(cnTrn, "SPOrd", "SPOrdId", newId, oldId, trade::kSalesOrder, text);
}

OrderLoad ReadSalesOrder(const LoadContext& c, long spOrdId)
{
    need(c);
    OrderLoad o;
    {
        db::Recordset rs = c.cnTrn->Query(QStringLiteral("SELECT * FROM SPOrd WHERE SPOrdId = ?"), {static_cast<long long>(spOrdId)});
        // The order is checked by FindSalesOrder first, and this error covers its removal in
        // between.
        if (rs.eof()) throw db::Error(0, QStringLiteral("The sales order is no longer in the year file."));
        HeaderCopy& h = o.header;
        h.orderDate = rs["DocDate"].toDate();
        h.jw = rs["IdMark1"].toString();
        h.color = rs["IdMark2"].toString();
        h.party = account(*c.cnMst, static_cast<long>(rs["ActId"].toLongLong()));
        // The order's CNT account fills both the customer and the consignee.
        h.customer = h.consignee = account(*c.cnMst, static_cast<long>(rs["CNTId"].toLongLong()));
    }
    db::Recordset rs = c.cnTrn->Query(QStringLiteral("SELECT PrdId, Qty, Rate, UnitId FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SPOrdDetId"),
                                      {static_cast<long long>(spOrdId)});
    while (rs.next()) {
        OrderLine l;
        l.prdId = static_cast<long>(rs["PrdId"].toLongLong());
        l.code = GetPrdCode(*c.cnMst, l.prdId);
        l.name = GetPrdName(*c.cnMst, l.prdId);
        l.unitId = static_cast<long>(rs["UnitId"].toLongLong());
        l.unitSName = GetUnitSName(*c.cnMst, l.unitId);
        const double qty = rs["Qty"].toDouble(), rate = rs["Rate"].toDouble();
        // A quantity or rate of 0 or below becomes 1, then takes its formatted value so it matches
        // the grid.
        l.qty = Val(FormatAmt(qty > 0 ? qty : 1));
        l.rate = Val(FormatAmt(rate > 0 ? rate : 1));
        o.lines.push_back(l);
    }
    for (const OrderLine& l : o.lines) {
        // Every line's duty uses the first line's product on that line's amount, and lineDuty
        // keeps one rate per line in the same order as lines.
        o.dutyRate = Val(FormatAmt(GetPrdTax(*c.cnMst, o.lines.front().prdId, c.newId, c.date, Round2(l.qty * l.rate), TaxExcise, 1)));
        o.lineDuty.push_back(o.dutyRate);
    }
    return o;
}

void PutOrderLines(GridCells& grid, const LoadCols& k, const OrderLoad& order)
{
    grid.SetRows(1);
    int row = 0;
    for (size_t i = 0; i < order.lines.size(); ++i) {
        const OrderLine& l = order.lines[i];
        grid.SetRows(++row + 1);
        // Unlike the other Put steps, this setter writes every mapped column without checking for
        // a negative index.
        auto set = [&](int col, const QString& t) { grid.SetTextMatrix(row, col, t); };
        const double amount = Round2(l.qty * l.rate);
        set(k.sr, QString::number(row));
        set(k.code, l.code);
        set(k.name, l.name);
        set(k.prdId, QString::number(l.prdId));
        set(k.nos, QString());
        set(k.pack, QString());
        set(k.packId, QStringLiteral("0"));
        set(k.qty, FormatAmt(l.qty));
        set(k.unitId, QString::number(l.unitId));
        set(k.unit, l.unitSName);
        set(k.rate, FormatAmt(l.rate));
        set(k.assVal, FormatAmt(amount));
        set(k.amount, FormatAmt(amount));
        set(k.baseRate, QString::number(l.rate, 'g', 15));
        set(k.exRate, FormatAmt(order.lineDuty[i]));
        set(k.duty, FormatAmt(amount * order.lineDuty[i] / 100));
    }
    // The entry row after the last line carries the next serial number, as in PutLinkedLines.
    grid.SetRows(row + 2);
    grid.SetTextMatrix(row + 1, k.sr, QString::number(row + 1));
}

} // namespace sales
