#pragma once
// Saving and deleting a purchase bill (document 170) on the trade save
// engine (sales/SaleSave.h): the bill credits the party and debits the
// purchase account (7/3), settles nothing bill-wise, and its excise rows
// (purchase clearances, 170) carry the duty and cess of their own lines
// (full layout) or their share of the bill's duty and cess by their lines'
// duty (second layout, which charges both on the whole bill); an excise
// row's assessable value is its lines' Amount: their total with duty,
// cesses and tax (full layout), or quantity times rate (second). The
// full layout also writes, in the same transaction, its TDS block (SP1) and
// the automatic TDS journal: a journal voucher (69, prefix "Auto") debiting
// the supplier and crediting the TDS account (24/29), tied to the bill by a
// System row.
#include "sales/SaleSave.h"

#include <QDateTime>
#include <array>

namespace purchase {

// The TDS block as its eight boxes show it: TDS rate and amount, education
// cess, higher education cess, surcharge (F1Rate, F1Val .. F4Rate, F4Val).
struct TDSBlock {
    std::array<QString, 8> f;
    // The journal's amount: the four amounts added.
    double Total() const;
};

// The TDS journal a bill has (found through System); 0 for none.
struct TDSJournalIds {
    long long file1Id = 0, systemId = 0;
};
TDSJournalIds ReadTDSJournal(db::Connection& trn, long spId);

// What the journal's header is written from.
struct TDSJournalSource {
    long spId = 0;
    long grpId = 0, actId = 0;             // the party as the bill holds it
    QString docPref;                       // the bill's prefix and number as typed
    long long docNo = 0;
    QDate docDate;
    QDateTime savedAt = QDateTime::currentDateTime();
};

// Inside the caller's transaction (a failing statement throws db::Error):
// SaveTDSBlock writes the bill's SP1 row ("0.00" for an empty box).
void SaveTDSBlock(db::Connection& trn, long spId, const TDSBlock& tds);
// SaveTDSJournal writes, rewrites (with a new "Auto" number) or removes the
// journal by the block's total; ids take what the bill holds afterwards.
void SaveTDSJournal(db::Connection& trn, TDSJournalIds& ids, const TDSBlock& tds, const TDSJournalSource& src);
void DelTDSJournal(db::Connection& trn, TDSJournalIds& ids);

// The second layout's save, or the full one's (with its TDS block).
enum class Layout { Full, Second };
sales::SaleRules PurchaseRules(Layout layout, const TDSBlock* tds = nullptr, const QDateTime& savedAt = QDateTime::currentDateTime());

// Saves a new (doc.SPId 0) or edited bill; messages are shown after the
// rollback, nothing on Saved. A line without a tax type stores PrdExt5 "".
// The full layout's bill stores as its cess (ETVal) its lines' cess added.
// The full layout refuses a supplier's bill number another bill of the
// party holds, as its window's last check does.
sales::SaleSaveOutcome SavePurchase(const sales::TradeConnections& cn, sales::SaleDoc doc, Layout layout, const TDSBlock& tds = {});
// Deletes a saved bill with everything it produced, its TDS block and journal.
// asRead: the stamp of the bill as the window shows it (see sales::DeleteSale).
bool DeletePurchase(const sales::TradeConnections& cn, long spId, Layout layout, const QString& asRead = {});

} // namespace purchase
