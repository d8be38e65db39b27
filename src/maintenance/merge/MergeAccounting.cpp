// Vouchers, cash deposits and withdrawals, opening balances and opening
// stock of the source year.
#include "maintenance/merge/MergeEngine.h"

#include "common/Amounts.h"

#include <cmath>

namespace merge {

namespace {

// A line of a voucher, its references translated, waiting until the whole
// voucher is known to have every account it names.
struct VLine {
    // srcId is the source File2Id, used to attach the File3 sub-lines; act, grp, bank and cost are
    // destination ids after remapping, and the Values are copied from the source line unchanged.
    long long srcId = 0, act = 0, grp = 0, bank = 0, cost = 0;
    db::Value eff, amt, rmk, chqNo, chqDate;
};
// A File3 sub-line of a voucher, held until its document is complete; srcLine is the source
// File2Id of the line it belongs to.
struct VSub {
    // pers and bank are destination account ids, translated by need and remap_ respectively.
    long long srcLine = 0, pers = 0, bank = 0;
    db::Value eff, amt, chqNo, chqDate;
};

} // namespace

// Copies the source year's File1 documents of one kind with their File2 lines, the File3 sub-lines
// for vouchers and the File4 notes for cash deposits. A document is written only after every
// account its lines and sub-lines name resolves through need; if any lookup fails, nothing of that
// document is inserted and the next one is tried. All new ids come from trnKeys_, so no source key
// is reused in the destination.
void Merger::vouchers(VoucherKind vk)
{
    bar1(0, 0);
    // Without the identifying columns in the source, or without a File1 table in the destination,
    // there is nothing to merge.
    if (!sTrnTables_->has(QStringLiteral("File1"), {"NewId", "OldId", "DocId", "DocDate"}) || !dTrnTables_->has(QStringLiteral("File1")))
        return;
    const bool isVoucher = vk == VoucherKind::Voucher;
    // Vouchers that bills of this or another module made go with their bills.
    QString automatic;
    // The filter applies only when the source has MdlsDefM with these columns; otherwise every
    // document of the kind is taken.
    if (sTrnTables_->has(QStringLiteral("MdlsDefM"), {"MdlId", "EngnId", "EngnFrTrnId"}))
        automatic = QStringLiteral("NOT EXISTS (SELECT 1 FROM MdlsDefM WHERE MdlsDefM.MdlId IN (2, 6, 19) AND MdlsDefM.EngnId = 1 "
                                   "AND MdlsDefM.EngnFrTrnId = File1.File1Id)");
    int rows = 0;
    // sourceDocs also puts the document count into rows, which sets the range of the progress bar.
    db::Recordset rs = sourceDocs(QStringLiteral("File1"), QStringLiteral("File1Id"), docIds_, automatic, &rows);

    FixedInsert f1(*dTrn_, *dTrnTables_, QStringLiteral("File1"),
                   {QStringLiteral("File1Id"), QStringLiteral("DocId"), QStringLiteral("DocPref"), QStringLiteral("DocNo"),
                    QStringLiteral("DocDate"), QStringLiteral("DocTime"), QStringLiteral("SManId"), QStringLiteral("NewId"),
                    QStringLiteral("OldId"), QStringLiteral("SttsId"), QStringLiteral("LocId"), QStringLiteral("ActId"),
                    QStringLiteral("GrpId"), QStringLiteral("ActEffect"), QStringLiteral("DocAmt"), QStringLiteral("DocRmk"),
                    QStringLiteral("ChqNo"), QStringLiteral("ChqDate"), QStringLiteral("DrawnBank"), QStringLiteral("LnId"),
                    QStringLiteral("LinkId"), QStringLiteral("UserId"), QStringLiteral("File1Ext"), QStringLiteral("CostId")},
                   &dropped_);
    FixedInsert f2(*dTrn_, *dTrnTables_, QStringLiteral("File2"),
                   {QStringLiteral("File2Id"), QStringLiteral("File1Id"), QStringLiteral("GrpId"), QStringLiteral("ActId"),
                    QStringLiteral("ActEffect"), QStringLiteral("Amt"), QStringLiteral("DocRmk"), QStringLiteral("ChqNo"),
                    QStringLiteral("ChqDate"), QStringLiteral("DrawnBank"), QStringLiteral("File2Ext"), QStringLiteral("ACostId")},
                   &dropped_);
    FixedInsert f3(*dTrn_, *dTrnTables_, QStringLiteral("File3"),
                   {QStringLiteral("File3Id"), QStringLiteral("File1Id"), QStringLiteral("File2Id"), QStringLiteral("PersId"),
                    QStringLiteral("ActEffect"), QStringLiteral("Amt"), QStringLiteral("ChqNo"), QStringLiteral("ChqDate"),
                    QStringLiteral("DrawnBank"), QStringLiteral("File3Ext")},
                   &dropped_);
    FixedInsert f4(*dTrn_, *dTrnTables_, QStringLiteral("File4"),
                   {QStringLiteral("File4Id"), QStringLiteral("File1Id"), QStringLiteral("Note"), QStringLiteral("Nos")}, &dropped_);
    const QString linesSql = QStringLiteral("SELECT * FROM File2 WHERE File1Id = ? ORDER BY File2Id");
    const QString subsSql = QStringLiteral("SELECT * FROM File3 WHERE File1Id = ? ORDER BY File2Id, File3Id");
    // Sub-lines are read only for vouchers and notes only for cash deposits, and each only when
    // the source has the table.
    const bool hasSubs = isVoucher && sTrnTables_->has(QStringLiteral("File3"));
    const bool hasNotes = vk == VoucherKind::CashDeposit && sTrnTables_->has(QStringLiteral("File4"));
    std::vector<VLine> lines;
    std::vector<VSub> subs;
    db::Params row;
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        const db::Value srcFile1 = Col(rs, "File1Id");
        const QString docId = Text(rs, "DocId").trimmed();
        DocRef doc;
        long long act = 0;
        // takeDocument fills doc with the prefix, number and date to write and act with the header
        // account; false skips the document.
        if (!takeDocument(rs, QStringLiteral("File1"), QStringLiteral("File1Id"), "DocPref", docId, "ActId", &doc, &act)) continue;
        const db::Value &pref = doc.pref, &no = doc.no, &date = doc.date;
        bool ok = true;
        lines.clear();
        {
            db::Recordset l = sTrn_->Query(linesSql, {srcFile1});
            // The loop stops at the first account need cannot resolve, leaving ok false.
            while (ok && l.next()) {
                VLine v;
                v.srcId = Col(l, "File2Id").toLongLong();
                if (isVoucher) {
                    ok = need(Master::Act, Col(l, "ActId"), &v.act, doc);
                    // The group is looked up from the remapped account rather than copied from the
                    // source line.
                    v.grp = remap_->GroupOf(v.act);
                    v.bank = remap_->Id(Master::Act, Col(l, "DrawnBank"));
                    v.cost = remap_->Id(Master::Cost, Col(l, "ACostId"));
                } else {
                    v.act = 1;   // the cash account, in the cash group
                    v.grp = 2;
                    v.bank = remap_->Id(Master::Act, Col(l, "DrawnBank"));
                }
                v.eff = Col(l, "ActEffect");
                v.amt = Col(l, "Amt");
                v.rmk = Col(l, "DocRmk");
                v.chqNo = Col(l, "ChqNo");
                v.chqDate = Col(l, "ChqDate");
                lines.push_back(v);
            }
        }
        subs.clear();
        if (ok && hasSubs) {
            db::Recordset s = sTrn_->Query(subsSql, {srcFile1});
            while (ok && s.next()) {
                VSub v;
                v.srcLine = Col(s, "File2Id").toLongLong();
                ok = need(Master::Act, Col(s, "PersId"), &v.pers, doc);
                v.bank = remap_->Id(Master::Act, Col(s, "DrawnBank"));
                v.eff = Col(s, "ActEffect");
                v.amt = Col(s, "Amt");
                v.chqNo = Col(s, "ChqNo");
                v.chqDate = Col(s, "ChqDate");
                subs.push_back(v);
            }
        }
        // Skipping here, after all reading but before any writing, keeps a document from being
        // merged with only some of its lines.
        if (!ok) continue;

        // Keys are drawn only once the document is known to be complete, so a skipped document
        // takes none.
        const long long file1Id = trnKeys_->Next(QStringLiteral("File1"), QStringLiteral("File1Id"));
        const db::Value eff = Col(rs, "ActEffect"), amt = Col(rs, "DocAmt");
        // The values follow the order of f1's column list: LocId is written as 0 and File1Ext as
        // empty, and the bank is remapped only for vouchers.
        row = {file1Id, docId, pref, no, date, Col(rs, "DocTime"), Col(rs, "SManId"), newId_, oldId_, stts_, 0, act,
               remap_->GroupOf(act), eff, amt, Col(rs, "DocRmk"), Col(rs, "ChqNo"), Col(rs, "ChqDate"),
               isVoucher ? remap_->Id(Master::Act, Col(rs, "DrawnBank")) : 0LL, Col(rs, "LnId"), Col(rs, "LinkId"), userId_,
               QString(), remap_->Id(Master::Cost, Col(rs, "CostId"))};
        f1.Insert(row);
        ++merged_;
        const QString prefText = pref.toString();
        // For vouchers the header and each line are registered bill-wise with the document number
        // and date, today's date and the new File1Id.
        if (isVoucher)
            registerBillWise(act, eff.toString(), docId.toInt(), prefText, no.toLongLong(), date.toDate(), QDate::currentDate(), file1Id,
                             amt.toDouble());
        for (const VLine& v : lines) {
            const long long file2Id = trnKeys_->Next(QStringLiteral("File2"), QStringLiteral("File2Id"));
            row = {file2Id, file1Id, v.grp, v.act, v.eff, v.amt, v.rmk, v.chqNo, v.chqDate, v.bank, QString(),
                   isVoucher ? db::Value(v.cost) : db::Value()};
            f2.Insert(row);
            if (isVoucher)
                registerBillWise(v.act, v.eff.toString(), docId.toInt(), prefText, no.toLongLong(), date.toDate(), QDate::currentDate(),
                                 file1Id, v.amt.toDouble());
            // Sub-lines are matched to their line by source File2Id and written under that line's
            // new File2Id; e.g. a sub-line read with File2Id 40 is written only while v.srcId is
            // 40.
            for (const VSub& u : subs) {
                if (u.srcLine != v.srcId) continue;
                row = {trnKeys_->Next(QStringLiteral("File3"), QStringLiteral("File3Id")), file1Id, file2Id, u.pers, u.eff, u.amt,
                       u.chqNo, u.chqDate, u.bank, QString()};
                f3.Insert(row);
            }
        }
        // Notes are copied as they are, with new keys and the new File1Id, because they name no
        // account or master.
        if (hasNotes) {
            db::Recordset d = sTrn_->Query(QStringLiteral("SELECT * FROM File4 WHERE File1Id = ? ORDER BY File4Id"), {srcFile1});
            while (d.next()) {
                row = {trnKeys_->Next(QStringLiteral("File4"), QStringLiteral("File4Id")), file1Id, Col(d, "Note"), Col(d, "Nos")};
                f4.Insert(row);
            }
        }
    }
}

// ------------------------------------------------------------------ openings

void Merger::ImpOpBal()
{
    // Copies the OpBal rows of the source NewId and OldId into the destination year's ids,
    // remapping account, group and cost, then registers bill-wise each account it opened.
    bar1(0, 0);
    // Openings belong to the year they open: only a source year that
    // begins inside this one brings them.
    if (year_->from < from_ || year_->from > to_) return;
    if (!sTrnTables_->has(QStringLiteral("OpBal")) || !dTrnTables_->has(QStringLiteral("OpBal"))) return;
    // The count only sets the range of the progress bar.
    const int rows = sTrn_->Query(QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE NewId = ? AND OldId = ?"), {src_.newId(), src_.oldId()})
                         .Field(0)
                         .toInt();
    db::Recordset rs =
        sTrn_->Query(QStringLiteral("SELECT * FROM OpBal WHERE NewId = ? AND OldId = ? ORDER BY OpBalId"), {src_.newId(), src_.oldId()});
    // An account the destination had opening rows for before this step keeps
    // them; one it had none for takes every source row (a bill-wise or
    // godown break-up arrives whole).
    const long long before =
        dTrn_->Query(QStringLiteral("SELECT COALESCE(MAX(OpBalId), 0) FROM OpBal")).Field(0).toLongLong();
    std::vector<std::pair<long long, double>> opened;   // account, sum of its new rows, in order of arrival
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    const QString kindName = QStringLiteral("Opening balance");
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        long long act = 0;
        const DocRef doc{kindName, Col(rs, "DocPref"), Col(rs, "DocNo"), Col(rs, "DocDate")};
        // A row whose account cannot be resolved, or resolves to an id below 1, is skipped.
        if (!need(Master::Act, Col(rs, "ActId"), &act, doc) || act < 1) continue;
        // The destination is checked once for each account in opened, on its first row; later rows
        // of that account are taken without asking again.
        auto it = std::find_if(opened.begin(), opened.end(), [act](const auto& e) { return e.first == act; });
        if (it == opened.end()) {
            const bool had = !dTrn_->Query(QStringLiteral("SELECT 1 FROM OpBal WHERE NewId = ? AND OldId = ? AND ActId = ? AND "
                                                          "OpBalId <= ? LIMIT 1"),
                                           {newId_, oldId_, act, before})
                                  .eof();
            // A kept account is never added to opened, so each of its later source rows is checked
            // again and reported on its own.
            if (had) {
                const double a = Col(rs, "OpAmt").toDouble();
                ++openingsKept_;
                // The report gives the source account name and the absolute amount to two
                // decimals, Cr for a negative amount and Dr otherwise; e.g. -1250.5 reads 1250.50
                // Cr.
                leftOut(QStringLiteral("Opening balance of \"") + remap_->SourceName(Master::Act, Col(rs, "ActId").toLongLong()).trimmed() +
                            QStringLiteral("\" ") + QString::number(std::fabs(a), 'f', 2) + (a < 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr")),
                        QStringLiteral("this year keeps its own opening balance of the account"));
                continue;
            }
            opened.emplace_back(act, 0.0);
            it = opened.end() - 1;
        }
        const db::Value amt = Col(rs, "OpAmt");
        w.Set("OpBalId", trnKeys_->Next(QStringLiteral("OpBal"), QStringLiteral("OpBalId")))
            .Set("NewId", newId_)
            .Set("OldId", oldId_)
            .Set("SttsId", stts_)
            .Set("LocId", 0)
            .CopyAll(rs, {"DocPref", "DocNo", "DocDate"})
            .Set("ActId", act)
            .Set("ActGrpId", remap_->GroupOf(act))
            .Set("OpAmt", amt)
            .Copy(rs, "OpRmk")
            .Set("UserId", userId_)
            .Set("CostId", remap_->Id(Master::Cost, Col(rs, "CostId")))
            .Set("OpExt", QString())
            .Insert(QStringLiteral("OpBal"));
        // The raw amounts are summed per account for the bill-wise entries after the loop.
        it->second += amt.toDouble();
        ++merged_;
    }
    // Each newly opened account stands on account with its whole opening
    // (the difference account 13 never does).
    for (const auto& [act, sum] : opened) {
        const double amount = Round2(sum);
        if (act == 13 || amount == 0) continue;
        // A negative sum is registered with effect "2" and any other with "1", always as the
        // absolute amount, with document -1, no prefix or number, and dated from_; e.g. rows of
        // -300 and 100 give 200 under "2".
        registerBillWise(act, amount < 0 ? QStringLiteral("2") : QStringLiteral("1"), -1, QString(), 0, from_, QDate::currentDate(), 0,
                         std::fabs(amount));
    }
}

void Merger::ImpOpStk()
{
    // Copies the source year's opening stock rows with DocId 85 and RefId 1 for the source NewId
    // and OldId, using the same take-or-keep rule per product as ImpOpBal.
    bar1(0, 0);
    // As with opening balances, stock openings come only from a source year that begins between
    // from_ and to_.
    if (year_->from < from_ || year_->from > to_) return;
    if (!sTrnTables_->has(QStringLiteral("OpStk")) || !dTrnTables_->has(QStringLiteral("OpStk"))) return;
    const QString where = QStringLiteral("NewId = ? AND OldId = ? AND DocId = 85 AND CAST(RefId AS INTEGER) = 1");
    const db::Params p{src_.newId(), src_.oldId()};
    const int rows = sTrn_->Query(QStringLiteral("SELECT COUNT(*) FROM OpStk WHERE ") + where, p).Field(0).toInt();
    db::Recordset rs = sTrn_->Query(QStringLiteral("SELECT * FROM OpStk WHERE ") + where + QStringLiteral(" ORDER BY OpStkId"), p);
    const long long before = dTrn_->Query(QStringLiteral("SELECT COALESCE(MAX(OpStkId), 0) FROM OpStk")).Field(0).toLongLong();
    // SrNo continues after the destination's highest value, numbering the new rows in order of
    // arrival; e.g. a maximum of 12 gives 13, 14 and so on.
    long long srNo = dTrn_->Query(QStringLiteral("SELECT COALESCE(MAX(SrNo), 0) FROM OpStk")).Field(0).toLongLong();
    std::vector<long long> opened;
    RowWriter w(*dTrn_, *dTrnTables_, &dropped_);
    int n = 0;
    while (rs.next()) {
        bar1(++n, rows);
        long long prd = 0;
        // Stock rows carry no document, so the reference for a failed lookup holds only the kind
        // name.
        if (!need(Master::Prd, Col(rs, "PrdId"), &prd, DocRef{QStringLiteral("Opening stock"), {}, {}, {}}) || prd < 1) continue;
        // As in ImpOpBal, each product is checked once against the destination rows with ids up to
        // before; a kept product is checked again on each of its rows.
        if (std::find(opened.begin(), opened.end(), prd) == opened.end()) {
            const bool had = !dTrn_->Query(QStringLiteral("SELECT 1 FROM OpStk WHERE NewId = ? AND OldId = ? AND PrdId = ? AND "
                                                          "OpStkId <= ? LIMIT 1"),
                                           {newId_, oldId_, prd, before})
                                  .eof();
            if (had) {
                QString unit = remap_->SourceName(Master::Unit, Col(rs, "UnitId").toLongLong()).trimmed();
                ++openingsKept_;
                // The quantity is printed with up to 15 significant digits, followed by the source
                // unit name when it has one.
                leftOut(QStringLiteral("Opening stock of \"") + remap_->SourceName(Master::Prd, Col(rs, "PrdId").toLongLong()).trimmed() +
                            QStringLiteral("\" ") + QString::number(Col(rs, "Qty").toDouble(), 'g', 15) +
                            (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit),
                        QStringLiteral("this year keeps its own opening stock of the product"));
                continue;
            }
            opened.push_back(prd);
        }
        // Godown, cost and unit are remapped; RefId is written as 1 to match the selection, and
        // LocId as 0, as for opening balances.
        w.Set("OpStkId", trnKeys_->Next(QStringLiteral("OpStk"), QStringLiteral("OpStkId")))
            .Set("NewId", newId_)
            .Set("OldId", oldId_)
            .Set("LocId", 0)
            .Set("GdnId", remap_->Id(Master::Gdn, Col(rs, "GdnId")))
            .Set("CostId", remap_->Id(Master::Cost, Col(rs, "CostId")))
            .Copy(rs, "DocId")
            .Set("SrNo", ++srNo)
            .Set("PrdId", prd)
            .CopyAll(rs, {"Qty", "Rate", "BasQty", "BasRate"})
            .Set("UnitId", remap_->Id(Master::Unit, Col(rs, "UnitId")))
            .Set("RefId", 1)
            .CopyAll(rs, {"Rmk", "PrdExt1", "PrdExt2", "PrdExt3", "PrdExt4", "PrdExt5"})
            .Set("UserId", userId_)
            .Insert(QStringLiteral("OpStk"));
        ++merged_;
    }
}

} // namespace merge
