/*
 * Builds the purchase bill's rules for the shared trade save engine and adds the TDS records that
 * the full layout writes in the same transaction. SavePurchase first normalises the document: it
 * sets the bill type code, sets the cess to the lines' total and blanks empty tax types. It then
 * passes the document with PurchaseRules to sales::SaveSale, and DeletePurchase passes the rules
 * to sales::DeleteSale. For a full-layout bill with a TDS block, the alsoWrite hook saves the SP1
 * row, finds any journal already tied to the bill through System, and rewrites or removes that
 * journal by the block's total. Every statement runs on the caller's connection, so each write
 * belongs to the engine's transaction.
 */
#include "purchase/PurchaseSave.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "purchase/PurchaseChecks.h"
#include "platform/context/WorkContext.h"
#include "sales/TradeTables.h"
#include "vouchers/VoucherEngine.h"

namespace purchase {

namespace {

// PurchaseRules hands these to the engine as contraGroup and contraAccount, the line set against
// the credited party.
constexpr long kPurchaseGroup = 7, kPurchaseAccount = 3;   // the bill's contra line
// The journal's only File2 line is credited (ActEffect "2") with the TDS total on this group and
// account, while the header debits the bill's party.
constexpr long kTDSGroup = 24, kTDSAccount = 29;           // the journal's credit
// The journal series prefix, used both as the stored DocPref and as the filter for the next
// number.
const QString kAuto = QStringLiteral("Auto");

// Turns a box's text into a two-decimal amount, so the SP1 columns hold a formatted figure rather
// than whatever the box showed.
QString boxText(const QString& t) { return FormatAmt(Val(t), 2); }

} // namespace

// Only the odd indexes are amounts: TDS, education cess, higher education cess and surcharge. The
// rates at even indexes don't count. For example, value boxes of 100, 2, 1 and 10 give 113.00.
// Round2 keeps the sign test in SaveTDSJournal free of floating-point tails.
double TDSBlock::Total() const { return Round2(Val(f[1]) + Val(f[3]) + Val(f[5]) + Val(f[7])); }

// The System row must name this bill as its source and a journal voucher as its destination. When
// several rows match, the lowest SystemId wins. With no row both ids stay 0, which every caller
// reads as "no journal".
TDSJournalIds ReadTDSJournal(db::Connection& trn, long spId)
{
    TDSJournalIds ids;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT SystemId, DstId FROM System WHERE ScrType = '1' AND ScrId = ? AND ScrDocId = ? "
                                                "AND trim(DstType) = '3' AND DstDocId = ? ORDER BY SystemId"),
                                 {spId, static_cast<int>(trade::kPurchaseInvoice), static_cast<int>(vchr::kJournal)});
    if (!rs.eof()) {
        ids.systemId = rs["SystemId"].toLongLong();
        ids.file1Id = rs["DstId"].toLongLong();
    }
    return ids;
}

void SaveTDSBlock(db::Connection& trn, long spId, const TDSBlock& tds)
{
    // The bill's current SP1 id, or 0 when it has none yet; SPId is the key column written with
    // it.
    long long id = GetValue(trn, QStringLiteral("SELECT SP1Id FROM SP1 WHERE SPId = ?"), {spId}).toLongLong();
    trade::Columns c;
    // The same order as TDSBlock::f: rate and amount pairs, rates at even indexes.
    static const char* const names[8] = {"F1Rate", "F1Val", "F2Rate", "F2Val", "F3Rate", "F3Val", "F4Rate", "F4Val"};
    for (int i = 0; i < 8; ++i) c.push_back({QString::fromLatin1(names[i]), boxText(tds.f[static_cast<size_t>(i)])});
    trade::WriteHeldRow(trn, {QStringLiteral("SP1"), QStringLiteral("SP1Id"), {}, {}}, id, {{QStringLiteral("SPId"), spId}}, c);
}

void DelTDSJournal(db::Connection& trn, TDSJournalIds& ids)
{
    // Removes the journal header, its lines and the System row that tied it to the bill.
    trn.Execute(QStringLiteral("DELETE FROM File1 WHERE File1Id = ?"), {ids.file1Id});
    trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {ids.file1Id});
    trn.Execute(QStringLiteral("DELETE FROM System WHERE SystemId = ?"), {ids.systemId});
    // Resetting ids tells the caller the bill now holds no journal, so a later save creates a
    // fresh one.
    ids = {};
}

void SaveTDSJournal(db::Connection& trn, TDSJournalIds& ids, const TDSBlock& tds, const TDSJournalSource& src)
{
    // A total of zero or less means no journal; a journal still held from an earlier save is
    // deleted, and a bill without one is left untouched.
    const double total = tds.Total();
    if (total <= 0) {
        if (ids.file1Id > 0 || ids.systemId > 0) DelTDSJournal(trn, ids);
        return;
    }
    // Today's date in ISO form, written as the cheque date of both the header and the line.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // A new number of the year's "Auto" series at every save (a failed read throws).
    const long long docNo = GetNextId(trn, QStringLiteral("SELECT MAX(DocNo) FROM File1 WHERE NewId = ? AND OldId = ? AND DocPref = ?"),
                                      QStringLiteral("File1"), {Ctx().NewId, Ctx().OldId, kAuto});
    // The document time is stored as "hour:minute" without zero padding, so 9:05 is saved as
    // "9:5".
    const QTime t = src.savedAt.time();
    // The header is written over ids.file1Id. It debits the bill's party (ActEffect "1") with the
    // total, and its remark names the bill's prefix, number and date. Each call takes a fresh
    // "Auto" number, so a re-save renumbers the journal.
    trade::WriteHeldRow(trn, {QStringLiteral("File1"), QStringLiteral("File1Id"), {}, {}}, ids.file1Id,
                        {{QStringLiteral("NewId"), Ctx().NewId}, {QStringLiteral("OldId"), Ctx().OldId}},
                        {{QStringLiteral("SttsId"), QStringLiteral("1")},
                         {QStringLiteral("SManId"), 0},
                         {QStringLiteral("LocId"), 0},
                         {QStringLiteral("DocPref"), kAuto},
                         {QStringLiteral("DocNo"), docNo},
                         {QStringLiteral("DocDate"), db::Value(src.docDate)},
                         {QStringLiteral("DocTime"), QString::number(t.hour()) + QLatin1Char(':') + QString::number(t.minute())},
                         {QStringLiteral("DocId"), static_cast<int>(vchr::kJournal)},
                         {QStringLiteral("GrpId"), src.grpId},
                         {QStringLiteral("ActId"), src.actId},
                         {QStringLiteral("ActEffect"), QStringLiteral("1")},
                         {QStringLiteral("DocAmt"), total},
                         {QStringLiteral("DocRmk"), QStringLiteral("This is auto entry passed from purchase voucher number ") + src.docPref +
                                                        QString::number(src.docNo) + QStringLiteral(" dated ") +
                                                        QLocale::c().toString(src.docDate, QStringLiteral("dd-MMM-yyyy")) +
                                                        QStringLiteral(" for TDS deductions")},
                         {QStringLiteral("ChqNo"), QString()},
                         {QStringLiteral("ChqDate"), today},
                         {QStringLiteral("DrawnBank"), 0},
                         {QStringLiteral("LnId"), 0},
                         {QStringLiteral("LinkId"), 0},
                         {QStringLiteral("UserId"), Ctx().UserId}});
    // The credit line is written under the header just written, with the held rows chosen by that
    // header's id.
    long long line = 0;
    trade::WriteHeldRow(trn, {QStringLiteral("File2"), QStringLiteral("File2Id"), QStringLiteral("File1Id = ? ORDER BY File2Id"), {ids.file1Id}},
                        line, {{QStringLiteral("File1Id"), ids.file1Id}},
                        {{QStringLiteral("GrpId"), kTDSGroup},
                         {QStringLiteral("ActId"), kTDSAccount},
                         {QStringLiteral("ActEffect"), QStringLiteral("2")},
                         {QStringLiteral("Amt"), total},
                         {QStringLiteral("ChqNo"), QString()},
                         {QStringLiteral("ChqDate"), today},
                         {QStringLiteral("DrawnBank"), 0},
                         {QStringLiteral("DocRmk"), QString()}});
    // The link ReadTDSJournal looks for: the bill as a trade source, the journal as a voucher
    // destination. It is written over ids.systemId, so a re-save keeps one link per bill.
    trade::WriteHeldRow(trn, {QStringLiteral("System"), QStringLiteral("SystemId"), {}, {}}, ids.systemId, {},
                        {{QStringLiteral("ScrType"), trade::DocFamily::Trade},
                         {QStringLiteral("ScrId"), src.spId},
                         {QStringLiteral("ScrDocId"), static_cast<int>(trade::kPurchaseInvoice)},
                         {QStringLiteral("DstType"), trade::DocFamily::Voucher},
                         {QStringLiteral("DstId"), ids.file1Id},
                         {QStringLiteral("DstDocId"), static_cast<int>(vchr::kJournal)},
                         {QStringLiteral("SysExt"), QString()}});
}

// Builds the engine's rules for one layout; only the full layout with a TDS block gets an
// alsoWrite hook.
sales::SaleRules PurchaseRules(Layout layout, const TDSBlock* tds, const QDateTime& savedAt)
{
    sales::SaleRules r;
    r.docId = trade::kPurchaseInvoice;
    // A purchase bill settles nothing bill-wise.
    r.billWise = false;
    r.companionMode.clear();
    r.contraGroup = kPurchaseGroup;
    r.contraAccount = kPurchaseAccount;
    // The party is credited ("2"); the purchase account takes the other side.
    r.partyEffect = QStringLiteral("2");
    r.exciseDocId = trade::kPurchaseInvoice;
    r.exIsPay = QString();
    r.purchaseLines = true;
    // The full layout charges duty and cess line by line; the second on the
    // whole bill, which its excise rows share.
    r.cessFromLines = layout == Layout::Full;
    r.dutyFromLines = layout == Layout::Full;
    r.dutyPerUnit = layout == Layout::Full;
    // The supplier's bill booked once: the full layout's check, made again
    // under the write lock, so that another instance's save meanwhile is seen.
    if (layout == Layout::Full)
        r.recheck = [](db::Connection& trn, const sales::SaleDoc& d) { return BillNoTaken(trn, d.hdr.Act1Id, d.hdr.BillNo, d.SPId); };
    // Only the second layout keeps the base document's date.
    r.baseKeepsDate = layout == Layout::Second;
    if (layout == Layout::Full && tds) {
        // The block is copied into the hook, so the hook stays valid after the caller's TDSBlock
        // is gone; savedAt gives the journal the save's time.
        const TDSBlock block = *tds;
        r.alsoWrite = [block, savedAt](db::Connection& trn, long spId, long long docNo, long grpId) {
            SaveTDSBlock(trn, spId, block);
            // What the bill holds is read here, inside the transaction.
            TDSJournalIds ids = ReadTDSJournal(trn, spId);
            // The journal header takes the prefix, date and party as the saved SP row now holds
            // them, not as the window showed them.
            db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocDate, Act1Id FROM SP WHERE SPId = ?"), {spId});
            TDSJournalSource src;
            src.spId = spId;
            src.grpId = grpId;
            src.actId = static_cast<long>(rs["Act1Id"].toLongLong());
            src.docPref = rs["DocPref"].toString();
            src.docNo = docNo;
            src.docDate = rs["DocDate"].toDate();
            src.savedAt = savedAt;
            // The recordset is closed before SaveTDSJournal runs its own statements on the same
            // connection.
            rs.Close();
            SaveTDSJournal(trn, ids, block, src);
        };
    }
    // Set for both layouts and with or without a block, so deleting any bill also clears its
    // journal and SP1 row if they exist.
    r.alsoDelete = [](db::Connection& trn, long spId) {
        TDSJournalIds ids = ReadTDSJournal(trn, spId);
        if (ids.file1Id > 0 || ids.systemId > 0) DelTDSJournal(trn, ids);
        trn.Execute(QStringLiteral("DELETE FROM SP1 WHERE SPId = ?"), {spId});
    };
    return r;
}

sales::SaleSaveOutcome SavePurchase(const sales::TradeConnections& cn, sales::SaleDoc doc, Layout layout, const TDSBlock& tds)
{
    // The document type is forced, whatever the window put in the document.
    doc.DocId = trade::kPurchaseInvoice;
    // Ext1 begins with the full layout's bill type code, "0" for none; the
    // second layout writes a blank there. The windows tell a bill's layout
    // by it (SavedByFullLayout).
    if (layout == Layout::Second) doc.hdr.BillType.clear();
    else if (doc.hdr.BillType.trimmed().isEmpty()) doc.hdr.BillType = QStringLiteral("0");
    // The full layout charges the education cess line by line: the bill
    // keeps what its lines charged (each line's cess as its cell shows it),
    // not its hidden footer box, whose rate on the whole duty can differ
    // from the lines' by a paisa.
    if (layout == Layout::Full) {
        double cess = 0;
        for (const sales::SaleLine& l : doc.lines) cess += Round2(l.ECessVal);
        doc.hdr.ETVal = Round2(cess);
    }
    // No tax type is stored as nothing (a "1 " would read back as VAT).
    for (sales::SaleLine& l : doc.lines) {
        // A tax type whose value is 0 or empty is stored as an empty string, and any other type
        // keeps its trimmed text: "0" becomes "", and "1 " becomes "1".
        const QString t = l.PrdExt5.trimmed();
        l.PrdExt5 = Val(t) == 0 ? QString() : t;
    }
    // savedAt defaults to now, so the journal's time is this save's.
    return sales::SaveSale(cn, doc, PurchaseRules(layout, &tds), {});
}

bool DeletePurchase(const sales::TradeConnections& cn, long spId, Layout layout, const QString& asRead)
{
    // Delete needs no TDS block; alsoDelete finds the journal and SP1 row itself.
    return sales::DeleteSale(cn, spId, PurchaseRules(layout), asRead);
}

} // namespace purchase
