#pragma once
// Reading a saved sales document back: the rows it produced (its voucher,
// stock movement, link row and companion documents), and the document
// itself as a window shows it, with the line grid rebuilt from its lines.
// Nothing is calculated: every amount shown is the stored one.
#include "platform/db/Connection.h"
#include "sales/CalcFrame.h"
#include "sales/SaleDoc.h"

#include <QString>
#include <map>
#include <vector>

namespace sales {

// The rows the document SPId produced, 0 for each one it has not. The
// bill's voucher is its own File1 row (DocId docId), never the voucher of a
// journal or receipt tied to the bill through a MdlsDefM row of the same
// document. Throws db::Error.
SaleRows ReadSaleRows(db::Connection& trn, long spId, int docId);

// A saved line with what the grid shows of its masters.
struct SavedLine {
    SaleLine line;
    QString prdCode, prdName;    // "" and "As per DC detail" for product -1
    QString packType, unitName;
    long lnkNew2Id = 0;          // for status "1": its row in the invoice's own base rows
};

struct SavedSale {
    bool found = false;
    long spId = 0;
    SaleHeader hdr;              // a null column reads as "" (a null date as invalid)
    QString partyCode, partyName, cngeeCode, cngeeName, custCode, custName, exGoodName;
    QString natRmvName, cngeeCatName;   // 161
    long lnkNew1Id = 0;          // for status "1": the invoice's own first base row
    QString stamp;               // the document as stored (trade::DocStamp), read with what is shown
    SaleRows rows;
    std::vector<SavedLine> lines;
};

// The document SPId of docId in the company's year with its lines (by
// SrNo) and its rows. A statement that fails shows "Display doc; " with
// the error and the reading goes on with the next one; found is false when
// the document has no row.
SavedSale ReadSavedSale(db::Connection& trn, db::Connection& mst, long spId, int docId, int newId, int oldId);

// The grid (of the map's columns) and totals of a saved invoice
// (FillGridFromDoc): one row per line after the heading row, then the entry
// row; LblGross, lblAdColVal and
// the subtotals and net from the boxes as they stand. noExcise: the duty
// columns show "0.00"; extraCol: the extra column is on (a line saved with
// an extra figure while it is off is warned about, once a line).
struct GridMap;
void FillGridFromDoc(GridCells& grid, BoxTexts& boxes, const SavedSale& doc, const GridMap& map, bool noExcise, bool extraCol);

// What a stock movement moved, by product, and its date (invalid for none).
std::map<long, double> StockMoved(db::Connection& trn, long sf1Id, QDate* date);

} // namespace sales
