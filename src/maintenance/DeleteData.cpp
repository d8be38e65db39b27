/*
 * Deletes a company's data by scope: whole master and year tables for the account, product and
 * transaction scopes, or only the cash vouchers and documents for the cash scope. DeleteData
 * checks what is open, and for a master scope takes the generation hold and walks every year file
 * under its write lock in year order, refusing when another year still holds rows. It then holds
 * the open year's write lock and, for master scopes, the masters' before anything is deleted. The
 * cash scope first plans by reading and asking the user (planCash), then checks each item again
 * inside the transaction (runCash) before deleting it. The year file is committed before the
 * masters, and any db::Error rolls both connections back and names the half that failed.
 */
#include "maintenance/DeleteData.h"

#include "maintenance/FileTables.h"
#include "maintenance/YearEnd.h"

#include "platform/context/WorkContext.h"
#include "platform/context/YearFiles.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "purchase/PurchaseSave.h"
#include "vouchers/VoucherLinks.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace deldat {

namespace {

// Carriage return that joins the lines of every message shown by MsgBox here.
const QChar kCr(13);

// Builds a QStringList from Latin-1 literals; every table list below is made with it.
QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

// Masters the AccountsAndTrn scope empties; ActMst and ActGrpMst lose only part of their rows (see
// emptyTable).
const QStringList kAccountMasters = list({"ActMst", "ActGrpMst", "ActDet", "ActLimit", "ActDef1", "ActDef2"});
// Masters the ProductsAndTrn scope empties.
const QStringList kProductMasters =
    list({"PrdMst", "PrdDet", "PrdDetFld", "PrdDisc", "PrdFld", "PrdFldValMst", "PrdGrpMn", "PrdGrpMst", "PrdSetDet", "PrdSetMst",
          "PrdMst1", "PrdMst2", "PrdMst3", "PrdMst4", "PrdMst5", "PrdSource", "PrdTax", "PrtyWRate"});
// Year tables the Transactions and both master scopes empty, and the tables whose rows in another
// year forbid deleting masters.
const QStringList kTransactions =
    list({"AgA1", "AgA2", "CommEnt", "File1", "File2", "File3", "File4", "File1FldDet", "SF1", "SF2", "SP", "SPDet", "SPTerm",
          "MdlsDefM", "OpBal", "OpStk", "PrdEnt", "PrdEntDet", "TblExt1", "TblExt2", "SPOrd", "SPOrdDet", "PatInfo", "TempTbl",
          "TempTblLedg",
          // What the merge brings with orders and documents: terms, schedules and field values.
          "SPOrdTerm", "SPOrdSch", "SPOrdSchD", "PrdSch", "SpFldDet"});
// AllButOpening's tables: those of kTransactions without OpBal, OpStk, File1FldDet, the order
// tables, PatInfo, the temporary tables and the merge tables, so opening balances and stock stay.
const QStringList kAllButOpening = list({"AgA1", "AgA2", "CommEnt", "File1", "File2", "File3", "File4", "SF1", "SF2", "SP", "SPDet",
                                         "SPTerm", "MdlsDefM", "PrdEnt", "PrdEntDet", "TblExt1", "TblExt2"});
// Rows that belong to the documents the whole-year scopes delete.
// Lines before their heads: a head decides which lines go.
const QStringList kDocumentRows = list({"EX1", "LnkNew2", "LnkNew1", "LnkTrn3", "LnkTrn2", "LnkTrn1", "SP1", "PSF2", "PSF1", "System", "PLA"});

using Defined = maint::FileTables;

// Day-month-year text used in the questions and refusals.
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
// Document number shown without decimals: a DocNo of 12.0 reads "12"; a fraction is cut off by the
// cast.
QString number(const db::Value& v) { return QString::number(static_cast<long long>(v.toDouble())); }

// ------------------------------------------------------------------ whole tables

void emptyTable(db::Connection& cn, const QString& table, Scope scope, Defined& def)
{
    // Accounts with an ActId of 30 or less stay; only higher ids go.
    if (table == QLatin1String("ActMst")) {
        cn.Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId > 30"));
    } else if (table == QLatin1String("ActGrpMst")) {
        // Groups with an ActGrpId of 30 or less stay, as for the accounts.
        cn.Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId > 30"));
    } else if (scope == Scope::AllButOpening && table.startsWith(QLatin1String("LnkNew")) && def.has(QStringLiteral("LnkNew1"), {"DocType"})) {
        // The orders stay, and so do the rows that offer them as link bases.
        if (table == QLatin1String("LnkNew2"))
            cn.Execute(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE trim(DocType) = '1')"));
        else
            cn.Execute(QStringLiteral("DELETE FROM LnkNew1 WHERE trim(DocType) = '1'"));
    } else {
        // The table name comes only from the fixed lists above and is quoted as an identifier.
        cn.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    }
}

// ------------------------------------------------------------------ the cash scope

// What the plan deletes is found again by its key and its kind and number,
// so that a key naming another document now (a file from before keys were
// kept) deletes nothing; and it goes only while it is still cash.
struct CashVoucher {
    // Key of the File1 row as the plan read it.
    long file1Id = 0;
    // Bill or commission link read at plan time; runCash compares it with the link read again.
    vchr::Link link;
    // Kind and prefix as read, the prefix with NULL turned into an empty string.
    QString docId, docPref;
    double docNo = 0;
};
// A document the plan found; like CashVoucher, found again by key, kind, prefix and number.
struct CashDocument {
    long spId = 0;
    int docId = 0;
    QString docPref;
    double docNo = 0;
};
// True only when the row with this key still has the same DocId (trimmed on both sides), prefix
// (NULL as empty) and number; a reused key gives false, so the caller deletes nothing.
bool sameVoucher(db::Connection& trn, const CashVoucher& v)
{
    return !trn.Query(QStringLiteral("SELECT File1Id FROM File1 WHERE File1Id = ? AND trim(COALESCE(DocId, '')) = trim(?) AND "
                                     "COALESCE(DocPref, '') = ? AND DocNo = ?"),
                      {static_cast<long long>(v.file1Id), v.docId, v.docPref, v.docNo})
                .eof();
}
// The same check on SP; DocId is compared as a number, without trimming.
bool sameDocument(db::Connection& trn, const CashDocument& d)
{
    return !trn.Query(QStringLiteral("SELECT SPId FROM SP WHERE SPId = ? AND DocId = ? AND COALESCE(DocPref, '') = ? AND DocNo = ?"),
                      {static_cast<long long>(d.spId), d.docId, d.docPref, d.docNo})
                .eof();
}

// The cash groups and the accounts in them, as the masters hold them now.
struct CashNow {
    // groups: ids of groups typed CASH; accounts: ids of accounts whose own group is typed CASH.
    std::set<long long> groups, accounts;
    // Both the row's group and its account must be cash now; either one alone is not enough.
    bool holds(const db::Value& grp, const db::Value& act) const
    {
        return groups.count(grp.toLongLong()) > 0 && accounts.count(act.toLongLong()) > 0;
    }
};
CashNow readCashNow(db::Connection& mst)
{
    CashNow out;
    // Under the masters' write lock for the read alone (the year's is held):
    // an account moved between groups and not yet committed is waited for.
    db::Transaction hold(mst);
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE upper(trim(ActGrpType)) = 'CASH'"));
        while (rs.next()) out.groups.insert(rs.Field(0).toLongLong());
    }
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT a.ActId FROM ActMst a JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId "
                                                    "WHERE upper(trim(g.ActGrpType)) = 'CASH'"));
        while (rs.next()) out.accounts.insert(rs.Field(0).toLongLong());
    }
    // Commit only ends the lock; nothing was written.
    hold.Commit();
    return out;
}
// The voucher's account, and the document's party, are still in a cash group.
bool voucherStillCash(db::Connection& trn, const CashNow& cash, long file1Id)
{
    // A row that is gone gives false, which runCash counts as no longer cash.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT GrpId, ActId FROM File1 WHERE File1Id = ?"), {static_cast<long long>(file1Id)});
    return !rs.eof() && cash.holds(rs["GrpId"], rs["ActId"]);
}
bool documentStillCash(db::Connection& trn, const CashNow& cash, long spId)
{
    db::Recordset rs = trn.Query(QStringLiteral("SELECT Grp1Id, Act1Id FROM SP WHERE SPId = ?"), {static_cast<long long>(spId)});
    return !rs.eof() && cash.holds(rs["Grp1Id"], rs["Act1Id"]);
}

// The payment link is read first; when it names a bill and is not the commission module's, the
// receipt link replaces it. With billId 0 the payment link stays as read.
vchr::Link voucherLink(db::Connection& trn, long file1Id)
{
    vchr::Link l = vchr::ReadPaymentLink(trn, file1Id);
    if (l.billId > 0 && l.mdlId != vchr::kCommissionModule) l = vchr::ReadReceiptLink(trn, file1Id);
    return l;
}

// CanDelCashVoucher: a voucher a bill or a commission entry made is deleted
// only when the person agrees.
bool canDeleteVoucher(db::Connection& trn, long file1Id, const vchr::Link& l)
{
    // A voucher with no module definition or no bill behind it goes without a question.
    if (l.mdlDefMId <= 0 || l.billId <= 0) return true;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate FROM File1 WHERE File1Id = ?"), {file1Id});
    // A row that vanished is kept (false), not deleted.
    if (rs.eof()) return false;
    const QString no = rs["DocPref"].toString() + number(rs["DocNo"]);
    const QString date = dmy(rs["DocDate"].toDate());
    QString q;
    if (l.mdlId == vchr::kCommissionModule)
        q = QStringLiteral("Payment Voucher '") + no + QStringLiteral("' Dated ") + date + QStringLiteral(" is entered from Commission of Date '") +
            l.srcDate + QStringLiteral("' ; Deleting this will also delete commission entry.");
    else
        q = QStringLiteral("Receipt Voucher '") + no + QStringLiteral("' Dated ") + date + QStringLiteral(" is entered from Sales Bill '") +
            l.billNo + QStringLiteral("' ; Deleting this will also change amount in Bill.");
    // The question ends with the "Continue" line; 'No' skips only this voucher.
    q += QChar(10) + QStringLiteral(" Continue to delete this voucher? Press 'No' button to skip this voucher.");
    // Defaults to No: only an explicit Yes deletes the voucher.
    return MsgBox(q, vb::YesNo | vb::Information | vb::DefaultButton2, QStringLiteral("Warning")) == vb::Yes;
}

// A refusal's text and title; empty text means the document may go, and an empty title is used for
// the DC and GRN refusals.
struct Refusal {
    QString text, title;
};

// CanDelCashDocument: the refusal of a document others depend on (empty
// text when it may go).
Refusal documentRefusal(db::Connection& trn, Defined& def, const std::set<int>& challans, const std::set<int>& grns,
                        long spId, int docId)
{
    // A document no longer there gives an empty refusal; runCash's sameDocument has already
    // skipped such a key.
    db::Recordset doc = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate FROM SP WHERE SPId = ?"), {spId});
    if (doc.eof()) return {};
    const QString no = doc["DocPref"].toString() + number(doc["DocNo"]);
    const QString date = dmy(doc["DocDate"].toDate());
    doc.Close();
    // The sets come from planCash and always include 10 for challans and 9 for GRNs.
    const bool challan = challans.count(docId) > 0, grn = grns.count(docId) > 0;
    // Only asked when SP has a DCGRN column; older files skip the bill check.
    if ((challan || grn) && def.has(QStringLiteral("SP"), {"DCGRN"})) {
        // Any bill made from it, whatever its kind.
        db::Recordset bill = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate FROM SP WHERE DCGRN = ? AND SPId <> ? ORDER BY SPId"),
                                       {static_cast<long long>(spId), static_cast<long long>(spId)});
        if (!bill.eof()) {
            const QString billText = bill["DocPref"].toString() + number(bill["DocNo"]) + QStringLiteral(" Dated ") + dmy(bill["DocDate"].toDate());
            if (challan)
                return {QStringLiteral("Can't Delete DC '") + no + QStringLiteral("' Dated ") + date + QStringLiteral(". Sales bill '") +
                            billText + QStringLiteral("' is prepared using this challan."),
                        QString()};
            return {QStringLiteral("Can't Delete GRN '") + no + QStringLiteral("' Dated ") + date + QStringLiteral(". Purchase bill '") +
                        billText + QStringLiteral("' is prepared using this GRN."),
                    QString()};
        }
    }
    // DocId 148 is refused when a CommEnt row names it, and only when CommEnt has SpId.
    if (docId == 148 && def.has(QStringLiteral("CommEnt"), {"SpId"}) &&
        !trn.Query(QStringLiteral("SELECT CommEntId FROM CommEnt WHERE SpId = ?"), {static_cast<long long>(spId)}).eof())
        return {QStringLiteral("Cant't delete sales bill '") + no + QStringLiteral("' Dated ") + date +
                    QStringLiteral(". Commission is given for this Bill."),
                QStringLiteral("Deletion Message")};
    // DocId 134 is refused when any non-blank RetlCode of its lines appears, case and surrounding
    // spaces ignored, on a line of a document with DocId 135.
    if (docId == 134 && def.has(QStringLiteral("SPDet"), {"RetlCode"}) &&
        !trn.Query(QStringLiteral("SELECT a.SPDetId FROM SPDet a JOIN SPDet b ON upper(trim(b.RetlCode)) = upper(trim(a.RetlCode)) "
                                  "JOIN SP s ON s.SPId = b.SPId WHERE a.SPId = ? AND s.DocId = 135 AND trim(COALESCE(a.RetlCode, '')) <> ''"),
                   {static_cast<long long>(spId)})
             .eof())
        return {QStringLiteral("Cant't delete sales bill '") + no + QStringLiteral("' Dated ") + date +
                    QStringLiteral("Can't Delete. Some Transactions are using this entry."),
                QStringLiteral("Message")};
    return {};
}

// The ids MdlsDefM records for a document (EngnId 1 its voucher, 2 its
// stock movement, 3 its production stock movement).
std::vector<long> produced(db::Connection& trn, long spId, int engnId)
{
    // Commission-module rows and empty ids are left out; ids come in MdlDefMId order.
    std::vector<long> out;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT EngnFrTrnId FROM MdlsDefM WHERE EngnId = ? AND MdlFrTrnId = ? AND "
                                                "COALESCE(MdlId, 0) <> ? AND COALESCE(EngnFrTrnId, 0) > 0 ORDER BY MdlDefMId"),
                                 {engnId, static_cast<long long>(spId), vchr::kCommissionModule});
    while (rs.next()) out.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    return out;
}

// Deletes what the document produced (vouchers, stock, production stock), then its lines, link
// rows, TDS journal, SP1 and System rows, its MdlsDefM rows, and the SP head last.
void deleteDocument(const vchr::Connections& cn, Defined& def, long spId, int docId)
{
    db::Connection& trn = *cn.trn;
    const db::Params id{static_cast<long long>(spId)};
    // Runs the statement only when the table has those columns, so a file lacking one skips that
    // step.
    auto del = [&](const QString& table, std::initializer_list<const char*> cols, const QString& sql, const db::Params& p) {
        if (def.has(table, cols)) trn.Execute(sql, p);
    };
    for (long file1Id : produced(trn, spId, 1)) {
        // The bill's voucher carries its prefix and number: a key that
        // names another voucher now is left alone.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT f.ActId, f.ActEffect, f.DocAmt FROM File1 f, SP s WHERE f.File1Id = ? AND "
                                                    "s.SPId = ? AND f.DocNo = s.DocNo AND COALESCE(f.DocPref, '') = COALESCE(s.DocPref, '')"),
                                     {static_cast<long long>(file1Id), static_cast<long long>(spId)});
        // A voucher whose number no longer matches the document is left alone.
        if (rs.eof()) continue;
        const vchr::AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString(), rs["DocAmt"].toDouble()};
        rs.Close();
        vchr::Protocol p;
        p.docId = docId;
        // Given an empty link and a Protocol without onDelete, unlike runCash, which passes the
        // link read now.
        vchr::DeleteVoucherRows(cn, p, file1Id, read, {});
    }
    for (long sf1 : produced(trn, spId, 2)) {
        // Lines before the head, as everywhere below.
        trn.Execute(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {static_cast<long long>(sf1)});
        trn.Execute(QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {static_cast<long long>(sf1)});
    }
    for (long psf1 : produced(trn, spId, 3)) {
        del(QStringLiteral("PSF2"), {"PSF1Id"}, QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {static_cast<long long>(psf1)});
        del(QStringLiteral("PSF1"), {"PSF1Id"}, QStringLiteral("DELETE FROM PSF1 WHERE PSF1Id = ?"), {static_cast<long long>(psf1)});
    }
    del(QStringLiteral("PrdEntDet"), {"SPId"}, QStringLiteral("DELETE FROM PrdEntDet WHERE SPId = ?"), id);
    trn.Execute(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), id);
    del(QStringLiteral("EX1"), {"ExTrnId"}, QStringLiteral("DELETE FROM EX1 WHERE ExTrnId = ?"), id);
    // Only the order-type link bases (DocType '1') of this document; LnkNew2 rows first, while
    // their LnkNew1 rows still exist for the subquery.
    if (def.has(QStringLiteral("LnkNew1"), {"TrnId", "DocType"})) {
        del(QStringLiteral("LnkNew2"), {"LnkNew1Id"},
            QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND trim(DocType) = '1')"), id);
        trn.Execute(QStringLiteral("DELETE FROM LnkNew1 WHERE TrnId = ? AND trim(DocType) = '1'"), id);
    }
    if (def.has(QStringLiteral("LnkTrn1"), {"TrnId"})) {
        // The subquery needs the LnkTrn1 rows, so LnkTrn3 and LnkTrn2 are deleted before LnkTrn1.
        const QString mine = QStringLiteral("(SELECT LnkTrn1Id FROM LnkTrn1 WHERE TrnId = ?)");
        del(QStringLiteral("LnkTrn3"), {"LnkTrn1Id"}, QStringLiteral("DELETE FROM LnkTrn3 WHERE LnkTrn1Id IN ") + mine, id);
        del(QStringLiteral("LnkTrn2"), {"LnkTrn1Id"}, QStringLiteral("DELETE FROM LnkTrn2 WHERE LnkTrn1Id IN ") + mine, id);
        trn.Execute(QStringLiteral("DELETE FROM LnkTrn1 WHERE TrnId = ?"), id);
    }
    // A purchase bill's TDS journal goes with it (found through its System row).
    if (def.has(QStringLiteral("System"), {"ScrId", "ScrType", "ScrDocId", "DstId", "DstType", "DstDocId"})) {
        purchase::TDSJournalIds tds = purchase::ReadTDSJournal(trn, spId);
        if (tds.file1Id > 0 || tds.systemId > 0) purchase::DelTDSJournal(trn, tds);
    }
    del(QStringLiteral("SP1"), {"SPId"}, QStringLiteral("DELETE FROM SP1 WHERE SPId = ?"), id);
    del(QStringLiteral("System"), {"ScrId", "ScrType"}, QStringLiteral("DELETE FROM System WHERE ScrId = ? AND trim(ScrType) = '1'"), id);
    // The commission module's rows are kept, matching produced().
    trn.Execute(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlFrTrnId = ? AND COALESCE(MdlId, 0) <> ?"),
                {static_cast<long long>(spId), vchr::kCommissionModule});
    // The head goes last, after every row that points at it.
    trn.Execute(QStringLiteral("DELETE FROM SP WHERE SPId = ?"), id);
}

std::set<int> docIdsOfKinds(db::Connection& datSet, const QStringList& kinds)
{
    std::set<int> out;
    // No kinds: empty set, with no query run (an empty IN list would be invalid SQL).
    if (kinds.isEmpty()) return out;
    db::Params p;
    QStringList marks;
    for (const QString& k : kinds) {
        marks << QStringLiteral("?");
        p.emplace_back(k);
    }
    // The shipped rows carry no module: they are not module 18's.
    db::Recordset rs = datSet.Query(QStringLiteral("SELECT DocId FROM DocIdDef WHERE COALESCE(MdlId, 0) <> 18 AND "
                                                   "upper(trim(DocType)) IN (%1) ORDER BY DocId").arg(marks.join(QLatin1Char(','))),
                                    p);
    while (rs.next()) out.insert(rs.Field(0).toInt());
    return out;
}

// Appends the values to p after what it already holds, so the group's parameter placed first
// matches the first placeholder.
QString inList(const std::vector<QString>& values, db::Params& p)
{
    QStringList marks;
    for (const QString& v : values) {
        marks << QStringLiteral("?");
        p.emplace_back(v);
    }
    return marks.join(QLatin1Char(','));
}

struct CashPlan {
    std::vector<CashVoucher> vouchers;
    std::vector<CashDocument> documents;
    // Counts vouchers the user declined and documents refused in the plan, and in runCash links
    // that changed and documents refused on the second check.
    int skipped = 0;
    // Counted separately so the final message can tell the user why these stayed.
    int noLongerCash = 0;   // made credit or moved to another account since the plan read them
    // Challan and GRN document ids for documentRefusal, kept for runCash's second check.
    std::set<int> challans, grns;
};

// Reads what the cash scope would delete and asks or refuses document by
// document, before anything is written.
CashPlan planCash(db::Connection& mst, db::Connection& trn, db::Connection& datSet, Defined& def, const CashKinds& k)
{
    CashPlan plan;
    std::vector<QString> voucherIds;
    // The receipt tick adds voucher ids 15 and 67, the payment tick 16 and 68, bound as text.
    if (k.receipt) voucherIds.insert(voucherIds.end(), {QStringLiteral("15"), QStringLiteral("67")});
    if (k.payment) voucherIds.insert(voucherIds.end(), {QStringLiteral("16"), QStringLiteral("68")});
    QStringList families;
    if (k.dc) families << QStringLiteral("DLCH");
    if (k.grn) families << QStringLiteral("MRNS");
    if (k.purchase) families << QStringLiteral("PURC");
    if (k.purRet) families << QStringLiteral("PRRT");
    if (k.salRet) families << QStringLiteral("SLRT");
    if (k.sale) families << QStringLiteral("SALE");
    const std::set<int> docIds = docIdsOfKinds(datSet, families);
    // Read whatever is ticked: any document's refusal needs both sets.
    plan.challans = docIdsOfKinds(datSet, {QStringLiteral("DLCH")});
    plan.challans.insert(10);
    plan.grns = docIdsOfKinds(datSet, {QStringLiteral("MRNS")});
    plan.grns.insert(9);
    std::vector<long> groups;
    {
        // Groups read without a lock; runCash reads the cash groups again under the masters' lock.
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE upper(trim(ActGrpType)) = 'CASH' ORDER BY ActGrpId"));
        while (rs.next()) groups.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    }
    for (long grp : groups) {
        if (!voucherIds.empty()) {
            db::Params p{static_cast<long long>(grp)};
            const QString in = inList(voucherIds, p);
            std::vector<CashVoucher> found;
            {
                db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id, DocId, COALESCE(DocPref, ''), DocNo FROM File1 WHERE GrpId = ? "
                                                            "AND DocId IN (%1) ORDER BY File1Id")
                                                 .arg(in),
                                             p);
                while (rs.next())
                    found.push_back({static_cast<long>(rs.Field(0).toLongLong()), {}, rs.Field(1).toString(), rs.Field(2).toString(),
                                     rs.Field(3).toDouble()});
            }
            // Each voucher's link is read and the question asked now, before any write lock is
            // taken.
            for (CashVoucher& v : found) {
                v.link = voucherLink(trn, v.file1Id);
                if (canDeleteVoucher(trn, v.file1Id, v.link)) plan.vouchers.push_back(v);
                else ++plan.skipped;
            }
        }
        // Documents are looked for only when SP has Grp1Id.
        if (!docIds.empty() && def.has(QStringLiteral("SP"), {"Grp1Id"})) {
            db::Params p{static_cast<long long>(grp)};
            QStringList marks;
            for (int d : docIds) {
                marks << QStringLiteral("?");
                p.emplace_back(d);
            }
            std::vector<CashDocument> docs;
            {
                db::Recordset rs = trn.Query(QStringLiteral("SELECT SPId, DocId, COALESCE(DocPref, ''), DocNo FROM SP WHERE Grp1Id = ? AND "
                                                            "DocId IN (%1) ORDER BY DocId, SPId")
                                                 .arg(marks.join(QLatin1Char(','))),
                                             p);
                while (rs.next())
                    docs.push_back({static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toInt(), rs.Field(2).toString(),
                                    rs.Field(3).toDouble()});
            }
            // A refused document shows its message and is counted as skipped.
            for (const CashDocument& d : docs) {
                const Refusal r = documentRefusal(trn, def, plan.challans, plan.grns, d.spId, d.docId);
                if (r.text.isEmpty()) {
                    plan.documents.push_back(d);
                    continue;
                }
                MsgBox(r.text, vb::Critical, r.title);
                ++plan.skipped;
            }
        }
    }
    return plan;
}

// What the plan deletes, again inside the transaction: a voucher whose link
// changed meanwhile, or a document refused now, is skipped; so is one that
// is no longer cash (another instance made the sale a credit sale, or moved
// the receipt to the bank, while the plan's questions were read).
void runCash(const vchr::Connections& cn, Defined& def, CashPlan& plan, int* vouchers, int* documents, const Progress& progress)
{
    db::Connection& trn = *cn.trn;
    // Read once, with the year's write lock already held.
    const CashNow cash = readCashNow(*cn.mst);
    // Progress counts vouchers and documents on one scale: 3 vouchers and 2 documents give steps 1
    // to 5 of 5.
    const int total = static_cast<int>(plan.vouchers.size() + plan.documents.size());
    int n = 0;
    for (const CashVoucher& v : plan.vouchers) {
        if (progress.step) progress.step(QStringLiteral("Vouchers"), ++n, total);
        // A voucher gone or renumbered is passed over without being counted.
        if (!sameVoucher(trn, v)) continue;
        if (!voucherStillCash(trn, cash, v.file1Id)) {
            ++plan.noLongerCash;
            continue;
        }
        db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId, ActEffect, DocAmt, DocId FROM File1 WHERE File1Id = ?"), {static_cast<long long>(v.file1Id)});
        if (rs.eof()) continue;
        const vchr::AsRead read{static_cast<long>(rs["ActId"].toLongLong()), rs["ActEffect"].toString(), rs["DocAmt"].toDouble()};
        const int docId = rs["DocId"].toInt();
        rs.Close();
        const vchr::Link now = voucherLink(trn, v.file1Id);
        // Link changed since the question was answered: the answer no longer applies, so skipped.
        if (now.mdlDefMId != v.link.mdlDefMId || now.billId != v.link.billId) {
            ++plan.skipped;
            continue;
        }
        vchr::Protocol p;
        p.docId = docId;
        // A commission voucher takes the payment link's delete handling, any other the receipt
        // link's.
        p.onDelete = now.mdlId == vchr::kCommissionModule ? vchr::PaymentLinkOnDelete : vchr::ReceiptLinkOnDelete;
        vchr::DeleteVoucherRows(cn, p, v.file1Id, read, now);
        ++*vouchers;
    }
    for (const CashDocument& d : plan.documents) {
        if (progress.step) progress.step(QStringLiteral("Documents"), ++n, total);
        if (!sameDocument(trn, d)) continue;
        if (!documentStillCash(trn, cash, d.spId)) {
            ++plan.noLongerCash;
            continue;
        }
        // Checked again: a bill made from a challan meanwhile now refuses it.
        if (!documentRefusal(trn, def, plan.challans, plan.grns, d.spId, d.docId).text.isEmpty()) {
            ++plan.skipped;
            continue;
        }
        deleteDocument(cn, def, d.spId, d.docId);
        ++*documents;
    }
}

// Another year's file under its write lock, held until the masters are
// committed: a save landing in that year meanwhile waits, and then finds
// the masters as the deletion left them.
struct HeldYear {
    // Connection of the other year's file, kept alive while its lock is held.
    db::ConnPtr cn;
    // Its write lock; destroying it ends the lock.
    std::unique_ptr<db::Transaction> lock;
};

// Another year of the company whose file holds transactions (or cannot be
// read): the masters it shares may not go. Every year's file is taken under
// its write lock in year order, the open year's too (begun by beginOpenYear
// at its place on connection of the context), so that every writer of
// several years' files takes them in one order; `held` keeps the others'.
QString otherYearHoldingRows(std::vector<HeldYear>& held, const std::function<void()>& beginOpenYear)
{
    // Returns an empty text when no other year blocks; otherwise the reason.
    const WorkContext& c = Ctx();
    QString found;
    ctx::YearFile at;
    const ctx::YearWalk walk = ctx::ForEachYearFile(
        c.NewId,
        [&](const ctx::YearFile& y, const db::ConnPtr& cn) {
            // The open year is not held here; beginOpenYear begins its transaction at this place
            // in the year order.
            if (y.oldId == c.OldId) {
                beginOpenYear();
                return true;
            }
            // The lock is taken before the year's tables are read and stays in `held` until
            // DeleteData releases it.
            held.push_back({cn, std::make_unique<db::Transaction>(*cn)});
            Defined def(*cn);
            for (const QString& t : kTransactions + kDocumentRows)
                if (def.has(t) && !cn->Query(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(t)).eof()) {
                    found = QStringLiteral("The year ") + y.period() + QStringLiteral(" holds transactions (") + t + QStringLiteral(").");
                    // Returning false stops the walk at the first year with rows.
                    return false;
                }
            return true;
        },
        &at);
    // Another year's file that is missing refuses; the open year's own entry does not.
    if (walk == ctx::YearWalk::Missing && at.oldId != c.OldId)
        return QStringLiteral("The file ") + at.dbName + QStringLiteral(" of the year ") + at.period() + QStringLiteral(" is not there.");
    return found;
}

} // namespace

// Only the account and product scopes have master tables; every other scope gets an empty list.
QStringList MasterTables(Scope scope)
{
    if (scope == Scope::AccountsAndTrn) return kAccountMasters;
    if (scope == Scope::ProductsAndTrn) return kProductMasters;
    return {};
}

QStringList YearTables(Scope scope)
{
    switch (scope) {
    case Scope::AccountsAndTrn:
    case Scope::ProductsAndTrn:
    case Scope::Transactions: return kTransactions + kDocumentRows;
    case Scope::AllButOpening: return kAllButOpening + kDocumentRows;
    // The cash scope deletes row by row, never whole tables.
    case Scope::Cash: return {};
    }
    return {};
}

// Returns true only when the deletion committed and its confirmation was shown.
bool DeleteData(Scope scope, const CashKinds& kinds, const Progress& progress)
{
    WorkContext& c = Ctx();
    if (scope == Scope::Cash && !kinds.any()) {
        MsgBox(QStringLiteral("No kind of cash transaction is ticked: nothing has been deleted."), vb::Information,
               QStringLiteral("Information message"));
        return false;
    }
    // The data-set connection is needed only by the cash scope's plan.
    if (!c.cnMst || !c.cnTrn || (scope == Scope::Cash && !c.cnDatSet)) {
        MsgBox(QStringLiteral("No company and year is open: nothing has been deleted."), vb::Information,
               QStringLiteral("Information message"));
        return false;
    }
    db::Connection& mst = *c.cnMst;
    db::Connection& trn = *c.cnTrn;
    // True for AccountsAndTrn and ProductsAndTrn only.
    const bool masters = !MasterTables(scope).isEmpty();
    // Deleting masters excludes a year being generated or carried (its
    // accounts would open the new year on no account), in this instance or
    // another: the generation lock is held until the deletion has ended.
    std::optional<yearend::GenerationHold> generation;
    std::vector<HeldYear> otherYears;   // released (rolled back, nothing written) before any message
    std::optional<db::Transaction> txYear;
    // Drops the other years' locks and the generation hold; called before every message so a
    // waiting save is not held up while a box is open.
    auto release = [&] {
        otherYears.clear();
        generation.reset();
    };
    if (masters) {
        generation.emplace();
        // Another generation or carry forward holds it: refused before anything is read.
        if (!generation->held()) {
            const QString why = generation->refusal();
            release();
            MsgBox(why + kCr + QStringLiteral("Nothing has been deleted."), vb::Exclamation, QStringLiteral("Information message"));
            return false;
        }
        QString why;
        try {
            why = otherYearHoldingRows(otherYears, [&] { txYear.emplace(trn); });
        } catch (const db::Error& e) {
            // The open year's transaction ends before the other years' locks.
            txYear.reset();
            release();
            // A busy file gets the shared lock-conflict message.
            if (e.isBusy()) {
                MsgBox(db::LockConflictText() + kCr + QStringLiteral("Nothing has been deleted."), vb::Information,
                       QStringLiteral("Information message"));
                return false;
            }
            // Any other error becomes the reason shown below.
            why = e.message();
        }
        if (!why.isEmpty()) {
            txYear.reset();
            release();
            MsgBox(QStringLiteral("The accounts and products are shared by every year of the company, so they can be deleted only "
                                  "when no other year holds transactions.") +
                       kCr + why + kCr + QStringLiteral("Nothing has been deleted."),
                   vb::Exclamation, QStringLiteral("Information message"));
            return false;
        }
    }
    const vchr::Connections cn{c.cnMst, c.cnTrn};
    CashPlan plan;
    int vouchers = 0, documents = 0;
    // The message of a failing statement names the half it failed in.
    QString tag = QStringLiteral("(Deleteing transactions) "), title = QStringLiteral("Information message");
    bool yearCommitted = false;
    try {
        Defined yearDef(trn);
        // The plan asks its questions before the year's write lock is taken, so nobody waits on an
        // open box.
        if (scope == Scope::Cash) plan = planCash(mst, trn, *c.cnDatSet, yearDef, kinds);
        // Every write lock before anything is deleted, the years' before the
        // masters', as every save takes them.
        if (!txYear) txYear.emplace(trn);
        std::optional<db::Transaction> txMst;
        // The masters are locked only when master tables are deleted.
        if (masters) txMst.emplace(mst);
        if (scope == Scope::Cash) {
            runCash(cn, yearDef, plan, &vouchers, &documents, progress);
        } else {
            Defined mstDef(mst);
            const QStringList mt = MasterTables(scope), yt = YearTables(scope);
            const int total = static_cast<int>(mt.size() + yt.size());
            int n = 0;
            if (scope == Scope::ProductsAndTrn) {
                tag = QStringLiteral("(Delete products) ");
                title = QStringLiteral("Information mesage");
            } else if (scope == Scope::AccountsAndTrn) {
                tag = QStringLiteral("(Delete accounts) ");
            }
            for (const QString& t : mt) {
                if (progress.step) progress.step(t, ++n, total);
                if (mstDef.has(t)) emptyTable(mst, t, scope, mstDef);
            }
            // The master half is done: messages now name the transaction half.
            tag = QStringLiteral("(Deleteing transactions) ");
            title = QStringLiteral("Information message");
            for (const QString& t : yt) {
                if (progress.step) progress.step(t, ++n, total);
                if (yearDef.has(t)) emptyTable(trn, t, scope, yearDef);
            }
        }
        // The year file first: masters left behind by a failure between the
        // two commits still match a year without transactions.
        txYear->Commit();
        // From here a failure can only be in the masters' commit, reported differently.
        yearCommitted = true;
        if (txMst) txMst->Commit();
        txYear.reset();
        release();
    } catch (const db::Error& e) {
        // Rolls back every open level on both connections, whichever half failed.
        txYear.reset();
        while (trn.InTrans()) trn.RollbackTrans();
        while (mst.InTrans()) mst.RollbackTrans();
        release();
        // The message carries the database's text and error code.
        const QString what = e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" SQLite") + kCr;
        // The year is already committed: the user is told the masters remain and to delete again.
        if (yearCommitted)
            MsgBox(QStringLiteral("(Delete masters) ") + what +
                       QStringLiteral("The transactions of the year are deleted, the masters are not. Delete again to finish."),
                   vb::Critical, title);
        else
            MsgBox(tag + what + QStringLiteral("Nothing has been deleted."), vb::Critical, title);
        return false;
    }
    QString done = QStringLiteral("Deleted sucessfully complete data.");
    if (scope == Scope::Cash) {
        // The cash scope adds its counts: deleted vouchers, deleted documents and skipped items.
        done += kCr + QStringLiteral("Vouchers deleted: %1; documents deleted: %2; skipped: %3.").arg(vouchers).arg(documents).arg(plan.skipped);
        if (plan.noLongerCash)
            done += kCr + QStringLiteral("Not deleted, because they are no longer cash transactions (changed in another window or by "
                                         "another user meanwhile): %1.")
                              .arg(plan.noLongerCash);
    }
    MsgBox(done, vb::Information, QStringLiteral("Confirmation message"));
    return true;
}

} // namespace deldat
