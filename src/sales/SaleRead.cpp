/*
 * Reads a saved sale back for display. ReadSaleRows finds the rows its save produced: the voucher,
 * the stock movement, the link row and the companion documents. ReadSavedSale loads the SP header,
 * the account and master names, and the SPDet lines with their product, pack and unit texts. Each
 * part runs through step, so a database error is shown and the remaining parts still run, leaving
 * the failed part's fields at their defaults. StockMoved sums a stock movement per product, and
 * FillGridFromDoc writes a SavedSale into the window's grid and recomputes its totals.
 */
#include "sales/SaleRead.h"

#include "sales/InvoiceLookup.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"
#include "sales/InvoiceLookup.h"
#include "sales/Sales165Bill.h"
#include "sales/TradeTables.h"

#include <functional>

namespace sales {

namespace {

long L(const db::Value& v) { return static_cast<long>(v.toLongLong()); }

// The first MdlsDefM row of a document and engine: its key and the row it names.
void engineRow(db::Connection& trn, long spId, int engine, long& mdlDefMId, long& generated)
{
    // Rows are ordered by MdlDefMId so the oldest counts; both outputs are 0 when the document has
    // no row for the engine.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId = ? "
                                                "AND MdlFrTrnId = ? ORDER BY MdlDefMId"),
                                 {trade::kBillModule, engine, spId});
    mdlDefMId = rs.eof() ? 0 : L(rs["MdlDefMId"]);
    generated = rs.eof() ? 0 : L(rs["EngnFrTrnId"]);
}

// A System row ties the sale (Trade family, spId, docId) to its companion document of number
// companionId; the lowest SystemId is used.
CompanionRows companion(db::Connection& trn, long spId, int docId, int companionId)
{
    CompanionRows c;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SystemId, DstId FROM System WHERE trim(ScrType) = ? AND ScrId = ? "
                                                    "AND ScrDocId = ? AND trim(DstType) = ? AND DstDocId = ? ORDER BY SystemId"),
                                     {trade::DocFamily::Trade, spId, docId, trade::DocFamily::Trade, companionId});
        // Without a System row every field stays 0.
        if (rs.eof()) return c;
        c.systemId = L(rs["SystemId"]);
        c.spId = L(rs["DstId"]);
    }
    // A System row whose DstId is not positive leaves the companion's engine rows unread.
    if (c.spId <= 0) return c;
    engineRow(trn, c.spId, trade::kEngineStock, c.mdlStock, c.sf1Id);
    engineRow(trn, c.spId, trade::kEngineProductionStock, c.mdlProduction, c.psf1Id);
    return c;
}

void displayError(const db::Error& e)
{
    // The error text is followed by its numeric code.
    MsgBox(QStringLiteral("Display doc; ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" SQLite"),
           vb::Exclamation, QStringLiteral("Informative message"));
}

// Runs one step of the display; a failure is shown and the next step runs.
void step(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        displayError(e);
    }
}

// Only the sales columns are copied; the purchase-bill fields of SaleHeader keep their defaults
// here.
void readHeader(const db::Recordset& rs, SaleHeader& h)
{
    auto s = [&rs](const char* c) { return rs[c].toString(); };
    auto d = [&rs](const char* c) { return rs[c].toDouble(); };
    auto t = [&rs](const char* c) { return rs[c].toDate(); };
    h.DocPref = s("DocPref");
    h.DocNo = rs["DocNo"].toLongLong();
    h.DocDate = t("DocDate");
    h.Act1Id = L(rs["Act1Id"]);
    h.CNTId = L(rs["CNTId"]);
    h.CustId = L(rs["CustId"]);
    h.NatRmvId = L(rs["NatRmvId"]);
    h.CatId = L(rs["CatId"]);
    h.IdMark1 = s("IdMark1");
    h.IdMark2 = s("IdMark2");
    h.DueDays = s("DueDays");
    h.DcNo = s("DcNo");
    h.PONo = s("PONo");
    h.Destination = s("Destination");
    h.TermsDelevary = s("TermsDelevary");
    h.DocRmk = s("DocRmk");
    h.VehNo = s("VehNo");
    h.LRNo = s("LRNo");
    h.TPTName = s("TPTName");
    h.Ext3 = s("Ext3");
    h.DispThrough = s("DispThrough");
    h.FreightType = s("FreightType");
    h.DcDate = t("DcDate");
    h.PODate = t("PODate");
    h.LRDate = t("LRDate");
    h.IssDate = t("IssDate");
    h.RemvDate = t("RemvDate");
    h.IssTime = s("IssTime");
    h.RemvTime = s("RemvTime");
    h.STaxType = rs["STaxType"].toInt();
    h.DiscRate = d("DiscRate");
    h.DiscVal = d("DiscVal");
    h.STaxRate = d("STaxRate");
    h.STaxVal = d("STaxVal");
    h.SurRate = d("SurRate");
    h.SurVal = d("SurVal");
    h.TOTRate = d("TOTRate");
    h.TOTVal = d("TOTVal");
    h.AddOthRate = d("AddOthRate");
    h.AddOthVal = d("AddOthVal");
    h.PackChrgRate = d("PackChrgRate");
    h.PackChrgVal = d("PackChrgVal");
    h.ExcRate = d("ExcRate");
    h.ExcVal = d("ExcVal");
    h.ETRate = d("ETRate");
    h.ETVal = d("ETVal");
    h.TransIns = d("TransIns");
    h.RoundUp = d("RoundUp");
    h.AmtRct = d("AmtRct");
    h.FreightVal = d("FreightVal");
    h.DCGRN = L(rs["DCGRN"]);
    h.UpStk = s("UpStk");
    h.SttsId = s("SttsId");
}

// Code and name of an account; both "" for none.
void account(db::Connection& mst, long actId, QString& code, QString& name)
{
    const AccountHit hit = AccountById(mst, actId);
    code = hit.code;
    name = hit.name;
}

QString text(db::Connection& cn, const QString& sql, long id)
{
    db::Recordset rs = cn.Query(sql, {id});
    // The first column of the first row, or an empty string when the id has no row.
    return rs.eof() ? QString() : rs.Field(0).toString();
}

} // namespace

SaleRows ReadSaleRows(db::Connection& trn, long spId, int docId)
{
    SaleRows r;
    // A new invoice (spId 0 or less) gives all-zero rows without a query.
    if (spId <= 0) return r;
    {
        // A voucher tied to the bill (a journal, a receipt) has a row of the
        // same module and source: only the bill's own voucher counts; a row
        // whose voucher is gone is taken up again by the next save.
        db::Recordset rs = trn.Query(
            QStringLiteral("SELECT m.MdlDefMId, m.EngnFrTrnId FROM MdlsDefM m LEFT JOIN File1 f ON f.File1Id = m.EngnFrTrnId "
                           "WHERE m.MdlId = ? AND m.EngnId = ? AND m.MdlFrTrnId = ? AND (f.File1Id IS NULL OR trim(f.DocId) = ?) "
                           "ORDER BY CASE WHEN f.File1Id IS NULL THEN 1 ELSE 0 END, m.MdlDefMId"),
            {trade::kBillModule, trade::kEngineVoucher, spId, QString::number(docId)});
        if (!rs.eof()) {
            r.mdlVoucher = L(rs["MdlDefMId"]);
            r.file1Id = L(rs["EngnFrTrnId"]);
        }
    }
    engineRow(trn, spId, trade::kEngineStock, r.mdlStock, r.sf1Id);
    {
        // Only the sale's own LnkTrn1 row (Trade family, this SPId) is read; it is nonzero only
        // when the sale was made from links.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE trim(DocType) = ? AND TrnId = ? ORDER BY LnkTrn1Id"),
                                     {trade::DocFamily::Trade, spId});
        r.lnkTrn1Id = rs.eof() ? 0 : L(rs["LnkTrn1Id"]);
    }
    // Receipt and issue companions are looked up by their own document numbers through the same
    // System link.
    r.receipt = companion(trn, spId, docId, trade::kReceiptCompanion);
    r.issue = companion(trn, spId, docId, trade::kIssueCompanion);
    return r;
}

SavedSale ReadSavedSale(db::Connection& trn, db::Connection& mst, long spId, int docId, int newId, int oldId)
{
    SavedSale out;
    std::vector<std::pair<SaleLine, db::Value>> raw;
    // One state of the file for what is shown and its stamp.
    db::ReadSnapshot snapshot(trn);
    step([&] {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ? AND DocId = ?"),
                                     {spId, newId, oldId, docId});
        // No matching SP row leaves found false, and the check below returns before anything else
        // is read.
        if (rs.eof()) return;
        out.found = true;
        out.spId = spId;
        readHeader(rs, out.hdr);
        // The header recordset is closed before DocStamp queries the same connection.
        rs.Close();
        out.stamp = trade::DocStamp(trn, spId);
    });
    // found is also false when the header step threw, so a failed header read ends the display
    // with defaults.
    if (!out.found) return out;
    step([&] { out.rows = ReadSaleRows(trn, spId, docId); });
    step([&] {
        account(mst, out.hdr.Act1Id, out.partyCode, out.partyName);
        account(mst, out.hdr.CNTId, out.cngeeCode, out.cngeeName);
        account(mst, out.hdr.CustId, out.custCode, out.custName);
    });
    // SP.NatRmvId: the excisable goods of 165, the nature of removal of 161.
    step([&] {
        if (docId == trade::kExciseInvoice) {
            out.natRmvName = MasterName(mst, NatRmvMaster(), out.hdr.NatRmvId);
            out.cngeeCatName = MasterName(mst, CngeeCatMaster(), out.hdr.CatId);
        } else {
            out.exGoodName = MasterName(mst, ExGoodMaster(), out.hdr.NatRmvId);
        }
    });
    // SttsId "2" marks a sale made from links. Only a sale of its own looks up the LnkNew1 row it
    // offers as a base.
    const bool own = out.hdr.SttsId.trimmed() != QLatin1String("2");
    step([&] {
        if (!own) return;
        db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE trim(DocType) = ? AND TrnId = ? AND NewId = ? "
                                                    "AND OldId = ? ORDER BY LnkNew1Id"),
                                     {trade::DocFamily::Trade, spId, newId, oldId});
        out.lnkNew1Id = rs.eof() ? 0 : L(rs["LnkNew1Id"]);
    });
    step([&] {
        // Lines come in SrNo order, with SPDetId breaking ties. Amount, AssVal and Duty are not
        // read; FillGridFromDoc computes them again from rate, quantity and the extra column.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SrNo, SPDetId"), {spId});
        while (rs.next()) {
            SavedLine s;
            SaleLine& l = s.line;
            l.SrNo = rs["SrNo"].toInt();
            l.PrdId = L(rs["PrdId"]);
            l.Qty = rs["Qty"].toDouble();
            l.UnitId = L(rs["UnitId"]);
            l.Rate = rs["Rate"].toDouble();
            l.ExRate = rs["ExRate"].toDouble();
            l.PrdExt3 = rs["PrdExt3"].toString();
            l.PrdExt4 = rs["PrdExt4"].toString();
            l.PrdExt5 = rs["PrdExt5"].toString();
            l.PackId = L(rs["PackId"]);
            l.ArtNo = rs["ArtNo"].toDouble();
            l.Add1Rate = rs["Add1Rate"].toDouble();
            l.Add1Val = rs["Add1Val"].toDouble();
            out.lines.push_back(s);
        }
    });
    // Each line's look-ups run as a separate step, so a failure on one line still lets the
    // following lines get their texts.
    for (SavedLine& s : out.lines) {
        step([&] {
            // PrdId -1 has no PrdMst row and is shown with a fixed text instead.
            if (s.line.PrdId == -1) {
                s.prdName = QStringLiteral("As per DC detail");
            } else {
                db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?"), {s.line.PrdId});
                if (!rs.eof()) {
                    s.prdCode = rs["PrdCode"].toString();
                    s.prdName = rs["PrdName"].toString();
                }
            }
            s.packType = text(mst, QStringLiteral("SELECT PackType FROM PackMst WHERE TypeId = ?"), s.line.PackId);
            s.unitName = text(mst, QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), s.line.UnitId);
            // The first LnkNew2 row of the product under the sale's LnkNew1 row; lines of a linked
            // sale keep 0.
            if (own && out.lnkNew1Id > 0) {
                db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkNew2Id FROM LnkNew2 WHERE LnkNew1Id = ? AND PrdId = ? ORDER BY LnkNew2Id"),
                                             {out.lnkNew1Id, s.line.PrdId});
                s.lnkNew2Id = rs.eof() ? 0 : L(rs["LnkNew2Id"]);
            }
        });
    }
    return out;
}

std::map<long, double> StockMoved(db::Connection& trn, long sf1Id, QDate* date)
{
    std::map<long, double> moved;
    *date = QDate();
    if (sf1Id <= 0) return moved;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocDate FROM SF1 WHERE SF1Id = ?"), {sf1Id});
        if (rs.eof()) return moved;
        *date = rs.Field(0).toDate();
    }
    db::Recordset rs = trn.Query(QStringLiteral("SELECT PrdId, SUM(Qty) FROM SF2 WHERE SF1Id = ? GROUP BY PrdId"), {sf1Id});
    while (rs.next()) moved[L(rs.Field(0))] = rs.Field(1).toDouble();
    return moved;
}

void FillGridFromDoc(GridCells& grid, BoxTexts& boxes, const SavedSale& doc, const GridMap& m, bool noExcise, bool extraCol)
{
    // A grid with a description column is treated as the 161 form, and any other grid as 165.
    CalcFrame f(boxes, m.desc >= 0 ? QStringLiteral("frmSales161") : QStringLiteral("frmSales165"));
    const bool own = doc.hdr.SttsId.trimmed() != QLatin1String("2");
    // Only the header row is kept; each saved line is appended below it.
    grid.SetRows(1);
    double gross = 0, extra = 0;
    for (const SavedLine& s : doc.lines) {
        const SaleLine& l = s.line;
        const int r = grid.Rows();
        grid.SetRows(r + 1);
        // A negative column index means the grid lacks that column, and the cell is skipped.
        auto set = [&grid, r](int col, const QString& t) {
            if (col >= 0) grid.SetTextMatrix(r, col, t);
        };
        // For example, rate 12.5 and quantity 3 give amount 37.5. With Add1Val 2.5 the assessable
        // value is 40, and ExRate 10 gives a duty of 4. noExcise shows 0 for both rate and duty.
        const double amount = Round2(l.Rate * l.Qty);
        const double assVal = Round2(l.Add1Val + amount);
        set(m.sr, QString::number(l.SrNo));
        set(m.code, s.prdCode);
        set(m.name, s.prdName);
        set(m.desc, l.PrdExt5);
        set(m.nos, QString::number(l.ArtNo, 'g', 15));
        set(m.pack, s.packType);
        set(m.qty, QString::number(l.Qty, 'g', 15));
        set(m.unit, s.unitName);
        set(m.rate, FormatAmt(l.Rate));
        set(m.addRate, FormatAmt(l.Add1Rate));
        set(m.addVal, FormatAmt(l.Add1Val));
        set(m.assVal, FormatAmt(assVal));
        set(m.exRate, noExcise ? FormatAmt(0) : FormatAmt(l.ExRate));
        set(m.duty, noExcise ? FormatAmt(0) : FormatAmt(assVal * l.ExRate / 100));
        set(m.amount, FormatAmt(amount));
        set(m.remark, l.PrdExt3);
        set(m.prdId, QString::number(l.PrdId));
        set(m.packId, QString::number(l.PackId));
        set(m.lnkNew2Id, QString::number(own ? s.lnkNew2Id : 0));
        set(m.lnkNew1Id, QString::number(own ? doc.lnkNew1Id : 0));
        set(m.baseRate, FormatAmt(l.Rate));
        set(m.unitId, QString::number(l.UnitId));
        set(m.baseSrNo, l.PrdExt4);
        // The message is shown once for every line saved with an extra-column rate when the
        // current setting has no such column.
        if (l.Add1Rate > 0 && !extraCol)
            MsgBox(QStringLiteral("This entry was saved with one more column before taxes, and now you are not having that column. "
                                  "Therefore calculation may not be correct."),
                   vb::Exclamation, QStringLiteral("This was saved in different setting"));
        // The totals add up the texts just written to the grid, read back through Val, not the
        // unformatted numbers.
        gross += Val(grid.TextMatrix(r, m.amount));
        if (m.addVal >= 0) extra += Val(grid.TextMatrix(r, m.addVal));
    }
    f.Set(QStringLiteral("LblGross"), gross);
    f.Set(QStringLiteral("lblAdColVal"), extra);
    // A blank entry row is added after the saved lines, numbered with its row index.
    const int entry = grid.Rows();
    grid.SetRows(entry + 1);
    grid.SetTextMatrix(entry, m.sr, QString::number(entry));
    // The totals build in order. For example, gross 100, discount 10 and packing 5 give sub-total
    // 1 of 95. Excise 8 and ET 2 then give sub-total 2 of 105. Net adds sales tax, Add Other,
    // surcharge, TOT and rounding to sub-total 2.
    f.Set(QStringLiteral("lblSubTot1"), f.Num(QStringLiteral("LblGross")) - f.Num(QStringLiteral("TxtDiscVal")) +
                                            f.Num(QStringLiteral("txtPackVal")));
    f.Set(QStringLiteral("lblSubTot2"), f.Num(QStringLiteral("lblSubTot1")) + f.Num(QStringLiteral("lblExcVal")) +
                                            f.Num(QStringLiteral("TxtETVal")));
    f.Set(QStringLiteral("LblNet"), f.Num(QStringLiteral("lblSubTot2")) + f.Num(QStringLiteral("TxtSTaxVal")) +
                                        f.Num(QStringLiteral("TxtAOVal")) + f.Num(QStringLiteral("txtSurVal")) +
                                        f.Num(QStringLiteral("txtTOTVal")) + f.Num(QStringLiteral("TxtRound")));
}

} // namespace sales
