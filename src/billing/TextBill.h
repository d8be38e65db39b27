#pragma once
// Text bills: a saved trade document (SP with its SPDet lines) laid out as
// plain text for pre-printed stationery.
//
// One engine lays out every text bill: a header, the document's lines (a
// long product name continues on lines of its own), padding, a footer.
// Paged stationery (6 x 6 and 8 x 6 inch) has pages of exactly 36 lines
// with the top and bottom margins of the document kind; a body that does
// not fit ends the page with a carried-forward ("C/F") block, and the next
// page starts with the header again and a brought-forward ("B/F") line; the
// item serial runs across pages. The standard 80-column layout is the
// unpaged form: one block whose body has at least 25 lines.
//
// Each stationery knows its document ids (a table of header, footer and
// page-break blocks per id); another id lays out nothing.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace billtext {

// The printer control characters written inline.
inline constexpr char kWide = 14;      // double width for the rest of the line
inline constexpr char kCondOn = 15;    // condensed on
inline constexpr char kCondOff = 18;   // condensed off

struct BillLine {
    QString srNo;        // SPDet.SrNo as stored
    QString name;        // the product's name ("" when the product is gone)
    QString unit;        // the unit's short name
    double qty = 0, rate = 0, disc = 0;
    double amount() const { return qty * rate - disc; }
};

struct Address {
    QString add1, add2, city, pin;
};

// One saved document as the layouts print it: dates as dd/MM/yyyy, texts
// "" when Null.
struct BillDoc {
    long long spId = 0;
    QString pref, no, date;
    long long act1Id = 0, cntId = 0;
    QString partyName;       // ActMst.ActName of Act1Id
    QString consigneeName;   // ActMst.ActName of CNTId
    bool cashParty = false;  // the party's group type is CASH
    std::optional<Address> address;   // the party's first ActDet row
    QString dcNo, dcDate, poNo, poDate, dueDays, dispDocNo, dispDocDate, dispThrough, destination, termsDelevary, billNo,
        billDate, freightType;
    double discVal = 0, sTaxVal = 0, addOthVal = 0, lessOthVal = 0, totVal = 0, surVal = 0, roundUp = 0, freightVal = 0;
    std::vector<BillLine> lines;   // in the order they were written

    // − DiscVal + STaxVal + AddOthVal − LessOthVal + TOTVal + SurVal + RoundUp.
    double Charges() const { return -discVal + sTaxVal + addOthVal - lessOthVal + totVal + surVal + roundUp; }
};

// Reads the document of the SPId in one read transaction of the year file,
// with its names from the masters file. No value when the SP row is gone.
// A database failure throws db::Error.
std::optional<BillDoc> ReadBill(db::Connection& trn, db::Connection& mst, long long spId);

// --- the engine

// The running values of a print: the page, and the quantity and amount of
// the lines begun so far.
struct Running {
    int page = 0;
    double qty = 0, amount = 0;
};

struct PageBlocks {
    int pageLength = 36;         // 0: unpaged, one block
    int top = 0, bottom = 0;     // empty lines at the top and bottom of every page
    int headerLines = 0, footerLines = 0;   // of the kind (the C/F block is as long as the footer)
    int minBody = 0;             // unpaged: the body padded to at least this many lines
    std::function<QStringList()> header, continuation;            // first and later pages
    std::function<QStringList(const Running&)> carry;             // C/F block (without its bottom margin)
    std::function<QString(const Running&)> broughtForward;        // first body line of a later page
    std::function<QStringList(const Running&)> footer;            // after the body of the last page
    std::function<QStringList(const BillLine&, int serial)> item; // the item line and the rest of its name
};

// Lays the lines out on the pages the blocks describe.
QStringList LayPages(const PageBlocks& blocks, const std::vector<BillLine>& lines);

// Body lines a page of the blocks holds.
int Capacity(const PageBlocks& blocks);

// --- the three stationeries

struct Margins {
    int top = 0, bottom = 0;
};

// The invoice layouts of 8 x 6 stationery.
inline constexpr int kInvLayoutA = 14;
inline constexpr int kInvLayoutB = 32;

// The standard 80-column layout of document ids 7, 8, 9, 10, 11, 12, 93
// and 210; empty for any other id.
QStringList StandardLines(const BillDoc& doc, int docId);
// 6 x 6 stationery: ids 7, 11, 77, 9 and 10; empty for any other id.
QStringList SixBySixLines(const BillDoc& doc, int docId, Margins margins);
// 8 x 6 stationery: ids 7 (layout A or B by invLayout: B only for 32),
// 11, 77, 9, 10 and 171; empty for any other id.
QStringList EightBySixLines(const BillDoc& doc, int docId, Margins margins, int invLayout);

// The two blocks of the standard layout that no layout prints: the centred
// company heading and the declaration footer.
QStringList StandardCompanyHeading();
QStringList StandardDeclarationFooter();

} // namespace billtext
