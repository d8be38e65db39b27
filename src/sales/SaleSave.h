#pragma once
// Saving and deleting a sales document: the engine a sales window feeds
// with a SaleDoc, writing in one transaction on the year file the header
// and lines (SP, SPDet), the stock movement (SF1, SF2) unless stock is not
// to be updated, one excise row per product (EX1), the rows that offer the
// document as a base (LnkNew1, LnkNew2) and what it consumed when made from
// links (LnkTrn1 to LnkTrn3), its voucher (File1, File2; party debit,
// sales credit), the cross-references (MdlsDefM), the bill-wise settlement
// of the party and, by the company's mode, the companion documents 179 and
// 180 with their production movements (PSF1, PSF2) and System rows.
//
// The settlement is answered before the transaction (no window is open
// while the write lock is held) and written inside it, re-checked against
// the tables as they are then. Everything the save overwrites or reverses
// (the rows the document produced, its stored party, its companions) is
// read inside the transaction, never taken from what a window read before,
// and what the window checked is checked again there (SaveRechecks.h): the
// masters named, the pending quantities consumed, the stock when negative
// stock is refused, and the link rules of a base another document used.
// A failure rolls everything back and its message is shown after the
// rollback; the window keeps what was typed and holds no key of the
// rolled-back rows.
#include "accounts/BillWiseEngine.h"
#include "platform/db/Connection.h"
#include "sales/BillChecks.h"
#include "sales/SaleDoc.h"

#include <QString>
#include <functional>

namespace sales {

// The shared connections a sales window saves through.
struct TradeConnections {
    db::ConnPtr mst;       // masters: groups, link definitions, bills of materials
    db::ConnPtr trn;       // the year file
    db::ConnPtr compSet;   // settings: LinkStepSN
};
// The working context's cnMst2, cnTrn and cnCompSet.
TradeConnections SharedTradeConnections();

// How a document id saves.
struct SaleRules {
    int docId = 165;
    bool billWise = true;             // the party is settled bill-wise (165)
    QString companionMode;            // "2": issue document 179; "3": 179 and receipt 180; else none
    long contraGroup = 6, contraAccount = 2;      // Grp2Id, Act2Id and the voucher's line: the sales account
    QString partyEffect = QStringLiteral("1");     // the party's side in the voucher: debited on a sale
    int exciseDocId = 165;            // EX1.ExDocId: the excise class of the document (both sales windows 165)
    // The cess of a line (SPDet.EduVal, and summed by product EX1.ETAmt):
    // the bill's cess (ETVal) shared among the lines by their duty, the rest
    // on the last line with duty, so that the lines and the excise rows add
    // up to the cess the bill charged; with cessFromLines (the full purchase
    // layout) each line's own (SaleLine::ECessVal). A line's higher
    // education cess is its own (HECessVal; none on sales).
    bool cessFromLines = false;
    // The duty of an excise row: with dutyFromLines (the full purchase
    // layout, which charges duty line by line) the duty of its product's
    // lines; without, its share of the bill's duty (ExcVal) by its lines'
    // duty (on the excise invoice, which charges its rate on the whole
    // gross, the lines' amounts at that rate, the rate its rows carry), the
    // rest on the last row, so that the rows add up to what the bill
    // charged. An excise row's assessable value is the amount of its
    // product's lines (SaleLine::Amount) as the document gives it.
    bool dutyFromLines = false;
    QString exIsPay = QStringLiteral("2");
    // The purchase columns of SPDet (discount, packing, duty per unit,
    // cesses, the line's tax), DRemark and SpDetExt " ", Add1Rate 1.
    bool purchaseLines = false;
    // SPDet.ExRate and ExPUnit carry the line's duty rate and duty per unit;
    // without, 0 (the duty then stands in EDRate and EDVal alone).
    bool dutyPerUnit = true;
    // Written last inside the save's transaction (a purchase bill's TDS
    // block and journal): the saved document's key, number and the party's
    // group. A db::Error it throws rolls the whole save back.
    std::function<void(db::Connection& trn, long spId, long long docNo, long partyGroup)> alsoWrite;
    // A document another one was made from keeps its party, and with this
    // its date too, when edited.
    bool baseKeepsDate = true;
    // Checked again first inside the save's transaction (a purchase bill's
    // supplier bill number): a failure is shown as the window shows it and
    // nothing is written.
    std::function<std::optional<BillCheckFailure>(db::Connection& trn, const SaleDoc& doc)> recheck;
    // Deleted inside the delete's transaction with the document.
    std::function<void(db::Connection& trn, long spId)> alsoDelete;
};

// The excise invoice (161): no bill-wise step, no companions, the bill's
// cess shared among its excise rows, which are sales clearances (165).
SaleRules ExciseInvoiceRules();

// Vanished: the edited bill was deleted meanwhile; Changed: it is no longer
// the one the window showed (SaleDoc::asRead). Nothing is written.
enum class SaleSaveStatus { Saved, Refused, Vanished, Changed, Failed };

struct SaleSaveOutcome {
    SaleSaveStatus status = SaleSaveStatus::Failed;
    long spId = 0;
    long long docNo = 0;              // the number stored: the next free one when the typed one was taken meanwhile
    SaleRows rows;                    // what the saved document holds now
};

// Lets a person (or a test) settle a prepared bill-wise hand-over before
// the transaction; true when answered.
using SettlementAnswerer = std::function<bool(billwise::BillWiseEngine&)>;

// Saves a new (doc.SPId 0) or edited sales document. Refusals and errors
// are shown (after the rollback); nothing is shown on Saved.
SaleSaveOutcome SaveSale(const TradeConnections& cn, const SaleDoc& doc, const SaleRules& rules, const SettlementAnswerer& answer);

// The link guards of a shown document. A later document was made from it:
bool DocConsumed(db::Connection& trn, long spId);
// and a link definition with this kind of document as its base says the
// base may not be edited ("2", "4") or deleted ("1", "4").
bool LinkForbids(db::Connection& mst, int newId, int docId, bool deleting);
// CheckDelLink: true when the document may be deleted; else its message is shown.
bool CheckDelLink(const TradeConnections& cn, long spId, int docId);

// Deletes a saved sales document in one transaction (DeleteBill): its lines,
// stock movement, voucher, cross-references, excise rows, companion
// documents, base rows and link rows, and (with billWise) undoes the
// party's settlement. False after a rollback and its message, also when the
// document has gone or (asRead given: the stamp of the document the window
// shows, trade::DocStamp) is no longer the one shown.
bool DeleteSale(const TradeConnections& cn, long spId, const SaleRules& rules, const QString& asRead = {});

} // namespace sales
