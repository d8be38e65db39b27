#pragma once
// The rules every writer of the trade-document tables shares: the document
// ids met in them, the document-family codes of the link tables and of
// System, the writer that updates the row a window holds or adds it, and
// the number series of a document id and prefix.
#include "platform/db/Connection.h"

#include <QString>
#include <utility>
#include <vector>

namespace trade {

// Document ids of the trade tables.
enum DocId : int {
    kSalesOrder = 1,       // SPOrd.DocId of a sales order
    kExciseInvoice = 161,
    kDeliveryChallan = 164,
    kSalesInvoice = 165,
    kPurchaseInvoice = 170,
    kIssueCompanion = 179,   // the automatic issue document of a sale
    kReceiptCompanion = 180, // the automatic receipt document of a sale
};

// DocFamily: what a link row (LnkNew1, LnkTrn1, LnkTrn2 DocType; AgQDef
// DocType1/DocType2) or a System row (ScrType, DstType) points at.
struct DocFamily {
    static inline const QString Trade = QStringLiteral("1");          // a row of SP
    static inline const QString Order = QStringLiteral("2");          // a row of SPOrd
    static inline const QString OrderSchedule = QStringLiteral("3");  // a row of SPOrdSch, in the link tables
    static inline const QString Voucher = QStringLiteral("3");        // a row of File1, in System.DstType
};

// MdlsDefM: MdlId of every bill of this system, and what a row generated.
inline constexpr int kBillModule = 19;
enum Engine : int { kEngineVoucher = 1, kEngineStock = 2, kEngineProductionStock = 3 };
inline const QString kEngineDat = QStringLiteral("FY042003.MDB");

using Columns = std::vector<std::pair<QString, db::Value>>;

// Where the row a window holds is found: by its key (the held id) or, where
// where is given (EX1: document and product; LnkNew1: definition, family,
// document, company and year), by those columns.
struct HeldRow {
    QString table;
    QString key;
    QString where;          // "ExTrnId = ? AND ExPrdId = ?"; empty: key = the held id
    db::Params whereParams;
};

// Updates the held row or adds it, inside the caller's open transaction on
// cn: when the row is there its other columns are written; when not, a row
// is added with a new key (db::NextKey: never one handed out
// before in the file) and the identifying
// columns (prefix, number, serials, product) with the others. heldId takes
// the row's key; a held id of 0 never matches, so a new document always
// adds. Returns true when it added. Throws db::Error when a statement
// fails or no key could be read (the save then rolls back).
bool WriteHeldRow(db::Connection& cn, const HeldRow& row, long long& heldId, const Columns& identifying, const Columns& rest);

// Adds a row with a new key of its table (lines: SPDet, SF2, LnkNew2 ...).
long long AddRow(db::Connection& cn, const QString& table, const QString& key, const Columns& cols);

// The next number of a document id's series for the prefix (compared
// trimmed and in capitals) in the company's year: the largest + 1, 1 for a
// new series.
long long NextDocNo(db::Connection& cnTrn, int newId, int oldId, int docId, const QString& prefix);
// The SPId of the document of that id, prefix and number in the year; 0 when none.
long long FindDocument(db::Connection& cnTrn, int newId, int oldId, int docId, const QString& prefix, long long docNo);
// The prefix and number a document was saved under ("" and 0 when it has gone).
struct DocNumber {
    QString docPref;
    long long docNo = 0;
};
DocNumber DocumentNumber(db::Connection& cnTrn, long long spId);
// Whether the document was saved under the prefix (compared trimmed and
// in capitals, as a series is); false when it has gone.
bool SavedUnderPrefix(db::Connection& cnTrn, long long spId, const QString& prefix);

// The stamp of a trade document as stored (db::RowsStamp of its SP row, its
// SPDet lines and its SP1 block): a window keeps the stamp of the document it
// shows, and an edit or delete refuses when the stored one differs. "" when
// the document has gone.
QString DocStamp(db::Connection& cnTrn, long long spId);

} // namespace trade
