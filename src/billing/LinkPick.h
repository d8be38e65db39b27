#pragma once
// Loading a bill from its party's earlier documents: what the link picker
// (frmSearchLink) and the pending-line picker (frmPrdOrdSel) read, the
// picked lines they hand back, and LinkOpener, the call-back a bill window
// implements to take those lines (its ShowGrid).
//
// The order of use: the bill window asks frmSearchLink::Pick for a link
// definition (AgQDef) whose target is its own document, then
// frmPrdOrdSel::Pick with that definition, its party, company, year, date
// and itself as the LinkOpener; "&Done" calls the opener's ShowGrid with
// the picked lines while the picker is still open.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace sales {
class PendingYears;
}

namespace billing {

// The base-document names of the link picker (LinkBaseDocNames), in the
// order they are searched: the first row of an id names it.
struct LinkBaseName {
    const char* name;
    int docId;
};
const std::vector<LinkBaseName>& LinkBaseDocNames();
// The name of a base document id; empty when the table has none.
QString LinkBaseDocName(int docId);

// A link definition offered for a target document.
struct LinkDef {
    long agQDefId = 0;
    QString linkName;
    QString baseName;   // by DocId1, from LinkBaseDocNames
};
// The company's AgQDef rows whose target is the family and document id
// (DocType2, DocId2), by LinkName. Throws db::Error.
std::vector<LinkDef> ListLinks(db::Connection& cnMst, int newId, int family, int docId);

// A base document offered to a party (a LnkNew1 row).
struct BaseDoc {
    long lnkNew1Id = 0;
    QDate date;
    QString number;   // DocPref followed by DocNo
};
// The party's bases under a link definition dated up to upTo, in the text
// order of prefix and number. Throws db::Error.
std::vector<BaseDoc> ListBaseDocs(db::Connection& cnTrn, long agQDefId, int newId, long partyId, const QDate& upTo);

// A product of a base still pending: its lowest-numbered line's rate, ids
// and serial number, with the product's pending quantity.
struct PendingLine {
    long prdId = 0;
    QString code, name;   // empty for a product not in the masters
    double balQty = 0;
    double rate = 0;
    long lnkNew2Id = 0;
    long lnkNew1Id = 0;
    int srNo = 0;
};
// The products of a base whose pending quantity (GetPendQty over the
// company's year files, opened once through years) is above 0, in the text
// order of their LnkNew2Id. Throws db::Error.
std::vector<PendingLine> PendingLines(db::Connection& cnTrn, db::Connection& cnMst, sales::PendingYears& years, long lnkNew1Id);

// A line of the picked set (a row of the pending-line picker's ArrSelPrd).
struct PickedLine {
    long prdId = 0;
    double balQty = 0;
    double rate = 0;
    long lnkNew2Id = 0;
    long lnkNew1Id = 0;
    bool picked = false;   // column 5: "1" ticked, "0" unticked
    int srNo = 0;          // the line's serial number in its base
};

// The window a pending-line picker fills: "&Done" calls ShowGrid with the
// rows of the picked set whose flag is "1", in the set's order (none when
// nothing is ticked), while the picker is still open.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void ShowGrid(const std::vector<PickedLine>& picked) = 0;
};

} // namespace billing
