#pragma once
// Filling a sales invoice from earlier documents, for both invoice windows
// (165 and 161) through a map of their grid's columns:
// - the lines picked in the pending-line picker (the windows' ShowGrid),
//   with the bill's rates and header data of the first line's base and
//   whether "Don't Update Stock" ends ticked and locked;
// - a delivery challan (document 164) typed by number: one summary line;
// - a sales order (SPOrd, document id 1) typed by number: its lines.
// Each load reads everything first (Read...), throwing db::Error, and only
// then writes the grid (Put...), so a failed read leaves the invoice as it
// was; the window copies the header data and rates into its boxes.
#include "billing/LinkPick.h"
#include "platform/db/Connection.h"
#include "sales/CalcFrame.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace sales {

// The grid columns a load fills.
struct LoadCols {
    int sr, code, name, nos, pack, qty, unit, rate, assVal, exRate, duty, amount, prdId, packId, lnkNew2Id, lnkNew1Id, balQty,
        baseRate, unitId, baseSrNo;
    bool nosAndPack;   // Nos. and packing are filled (the 165 grid; the 161 grid leaves them empty)
};
extern const LoadCols kLoadCols165;
extern const LoadCols kLoadCols161;

// What the loads read: the connections, the company and year, the window's
// document id, the invoice's date and party, the rate option (intRateSrc).
struct LoadContext {
    db::Connection* cnMst = nullptr;
    db::Connection* cnTrn = nullptr;
    db::Connection* cnCompSet = nullptr;
    db::Connection* cnDatSet = nullptr;
    int newId = 0, oldId = 0;
    int docId = 165;
    QDate date;
    long partyId = 0;   // lngPartyId: the party of the bill
    int rateSrc = 0;
};
// The working context's connections, company and year.
LoadContext SharedLoadContext(int docId, const QDate& date, long partyId, int rateSrc);

// An account shown as code and name with its id in the code box's tag.
struct AccountShown {
    long id = 0;
    QString code, name;
};

// Header data copied from a base, a challan or an order; a field left
// unset is not touched.
struct HeaderCopy {
    std::optional<QString> orderNo, jw, color, chptNo, dcNo, lrNo, vehNo;
    std::optional<QDate> orderDate, dcDate, lrDate;
    std::optional<AccountShown> party, customer, consignee;
    std::optional<long> exGoodId;
    // An order's (or a schedule's order's) cess rate and amount.
    std::optional<double> etRate, etVal;
};

// The bill's rates from a base; an unset rate stays as it is.
struct BaseRates {
    std::optional<double> duty, pack, et, stax, ao, sur, tot;
    std::optional<bool> vat;   // true VAT, false C.S.T.
};

struct LinkedLine {
    long prdId = 0;
    QString code, name, unitSName;
    long unitId = 0;
    double qty = 0, rate = 0, exRate = 0;
    long lnkNew2Id = 0, lnkNew1Id = 0;
    int srNo = 0;
    QString nos, pack;   // from the base's line (trade-document bases)
    long packId = 0;
};

// A base document as its LnkNew1 row names it.
struct LinkBase {
    bool found = false;
    QString family;     // DocType: "1" a trade document, "2" an order, "3" an order schedule
    long trnId = 0;     // its key in its own table (SP, SPOrd, SPOrdSch)
    int oldId = 0, docId = 0;
    QString number;     // DocPref followed by DocNo
    QDate date;
};
// The LnkNew1 row; found false when there is none. Throws db::Error.
LinkBase ReadLinkBase(db::Connection& cn, long lnkNew1Id);
// The kind of a document id (DocIdDef.DocType, in capitals); empty when none.
QString DocKind(const LoadContext& c, int docId);

// The file a base lies in: the year file, or a connection of its own to
// the file of another year (by the base's OldId). Throws db::Error.
struct BaseFile {
    db::ConnPtr own;
    db::Connection* cn = nullptr;
};
BaseFile OpenBaseFile(const LoadContext& c, int baseOldId);

struct LinkedLoad {
    std::vector<LinkedLine> lines;
    double dutyRate = 0;        // txtDutyRate after the lines
    BaseRates rates;            // from the first line's base
    HeaderCopy header;
    bool lockStock = false;     // "Don't Update Stock" ticked and locked
    LinkBase first;             // the first line's own base
    QString firstKind;          // DocKind of its document id
    // The document the rates came from, in the first base's file: the start
    // of the first base's chain of link steps; a schedule stands for its
    // order (family "2").
    LinkBase rateBase;
};

// The picked lines (ticked rows of ArrSelPrd, in order) with their rates,
// the first base's rates and header data. Throws db::Error.
LinkedLoad ReadLinkedLoad(const LoadContext& c, const std::vector<billing::PickedLine>& picked);
// Empties the grid and writes the lines, numbered from 1, and the empty
// entry row; the duty of each line at the base's duty rate when it has one.
void PutLinkedLines(GridCells& grid, const LoadCols& cols, const LinkedLoad& load);

// ------------------------------------------------------------------ challan
// The challan (document 164) of the company and year whose prefix and
// number written together are the text; 0 when none.
long FindChallan(db::Connection& cnTrn, int newId, int oldId, const QString& text);
// Another invoice of docId (not lngTrnId) already names the challan.
bool ChallanInvoiced(db::Connection& cnTrn, int newId, int oldId, int docId, long lngTrnId, long challanId);
struct ChallanLoad {
    HeaderCopy header;
    double nos = 0, qty = 0, amount = 0;
};
ChallanLoad ReadChallan(db::Connection& cnTrn, db::Connection& cnMst, long challanId);
// The summary line "As per DC details" as the grid's only line (duty 16 %).
void PutChallanLine(GridCells& grid, const LoadCols& cols, const ChallanLoad& dc);
// A line of the grid has the product id -1 (the challan's summary line).
bool HasChallanLine(const GridCells& grid, const LoadCols& cols);

// ------------------------------------------------------------------ order
long FindSalesOrder(db::Connection& cnTrn, int newId, int oldId, const QString& text);
struct OrderLine {
    long prdId = 0;
    QString code, name, unitSName;
    long unitId = 0;
    double qty = 0, rate = 0;   // 0 became 1
};
struct OrderLoad {
    HeaderCopy header;
    std::vector<OrderLine> lines;
    double dutyRate = 0;   // GetPrdTax of the first line's product on the last line's amount
    std::vector<double> lineDuty;
};
OrderLoad ReadSalesOrder(const LoadContext& c, long spOrdId);
void PutOrderLines(GridCells& grid, const LoadCols& cols, const OrderLoad& order);

} // namespace sales
