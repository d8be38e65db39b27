#pragma once
// The checks a trade window made before its save, made again by the save
// engine inside its write transaction against the files as they are then:
// another instance may have billed the same pending quantity, issued the
// same stock, made a document from the bill or deleted a master since the
// window checked. Each check gives the refusal's text (empty: passed) and
// writes nothing; a failing read throws db::Error, which rolls the save
// back. None of them shows a window.
#include "platform/db/Connection.h"
#include "sales/SaleDoc.h"

#include <QString>
#include <map>

namespace sales::recheck {

// The party, the contra account, the consignee and customer, and every
// product of the document (and of its companion issue) are still in the
// masters.
QString MastersGone(db::Connection& mst, const SaleDoc& d, long contraAccount, const std::vector<long>& morePrdIds = {});

// The stored document as an edit finds it inside the transaction.
struct Stored {
    bool found = false;
    long party = 0;
    QDate date;
};
Stored ReadStored(db::Connection& trn, long spId);

// An edit of a document another one was made from: refused when the link
// definitions forbid editing such a base, and otherwise its party (and,
// with keepsDate, its date) may not change.
QString BaseEditRefused(db::Connection& trn, db::Connection& mst, int newId, int docId, long spId, const Stored& stored,
                        const SaleHeader& now, bool keepsDate);
// A delete of such a document, when the link definitions forbid it.
QString BaseDeleteRefused(db::Connection& trn, db::Connection& mst, int newId, int docId, long spId);

// The quantities a document made from links consumes, per base row and
// product, against what is pending on them now (GetPendQty over every year
// of the company, read from the committed files: the caller holds the year
// file's write lock, so nobody commits meanwhile).
QString PendingExceeded(db::Connection& trn, db::Connection& mst, const SaleDoc& d);

// Stock moved out by a document, per product ("Don't Update Stock": none).
std::map<long, double> IssuedBy(db::Connection& trn, long sf1Id);
// The company refuses negative stock: after the document's stock lines are
// written, a product it issues more of than before may not be below 0 at
// the document's date.
QString StockShort(db::Connection& trn, db::Connection& mst, const SaleDoc& d, const std::map<long, double>& issuedBefore);
// The company's negative stock option (1: not allowed, 2: asked, else allowed).
int NegativeStockOption();

} // namespace sales::recheck
