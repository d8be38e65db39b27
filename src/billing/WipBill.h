#pragma once
// The text bill of the excise sales invoice (161), "WIPBill.txt": 87
// columns for pre-printed stationery, with the top and bottom margins of
// the document's print format. A header with the removal's date and time,
// the number and date and the party block (the party's address and ECC
// number when it has an address row, else the dispatch data alone), a body
// of the lines (a description longer than 24 characters continues below in
// pieces of 24) padded to 21 lines and closed by the assessable total, and
// a footer of the duty, cess, taxes and net with their words.
//
// Every line is printed and counted in the assessable total: a body longer
// than 21 lines makes a longer bill.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace wipbill {

struct PartyAddress {
    QString add1, add2, add3, city, pin, eccNo;
};

struct Line {
    QString srNo;
    QString description;     // PrdName(PrdSpec  PrdExt5)
    QString prdCode, artNo, packType;
    double qty = 0, rate = 0, disc = 0;
    double amount() const { return qty * rate - disc; }
};

// One saved invoice as the bill prints it; dates as dd-MM-yyyy, issue date
// dd/MM/yyyy, texts "" when Null.
struct Doc {
    QString remvDate, remvTime, pref, no, date, dcNo, dcDate, poNo, poDate, dispThrough, vehNo, freightType, natOfRmv;
    QString issDate, issTime;
    QString partyName;
    std::optional<PartyAddress> address;   // the party's first ActDet row
    double discVal = 0, packChrgVal = 0, excVal = 0, etVal = 0, sTaxVal = 0, surVal = 0, totVal = 0, addOthVal = 0, roundUp = 0;
    std::vector<Line> lines;   // in the order the table returns them
};

// The invoice of the SPId in one read transaction of the year file, its
// names from the masters file; no value when its SP row is gone. Throws
// db::Error.
std::optional<Doc> ReadDoc(db::Connection& trn, db::Connection& mst, long long spId);

// The bill's lines (without line ends).
QStringList Lines(const Doc& doc, int topMargin, int bottomMargin);

} // namespace wipbill
