#pragma once
// What the purchase windows read besides the grid's look-ups: the full
// layout's settings, and a saved bill (document 170) as the windows show
// it: its SP row, its lines by serial with their product code and name,
// packing and unit, the rows it produced (its voucher and stock movement
// through MdlsDefM, its TDS journal through System, its LnkTrn1 row) and
// its TDS block (SP1), all read in one state of the year file; and what a
// bill made from earlier documents takes of them (Load from Link).
#include "platform/db/Connection.h"
#include "sales/LinkLoad.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace purchase {

// What the full layout's load reads (LoadSettings): each one-character
// option is the number its character reads as, so a missing string, a
// blank or a letter counts as 0.
struct PurchaseSettings {
    QString strDocSet;        // DocSet.Set1 of document 170 ("" without a row)
    int intTaxMode = 0;       // FormDef.Ext1 of frmPur170EX, position 4
    int intPrtyRateOpt = 0;   // NewMst.NewRes1, position 21
    int intLinkRule = 0;      // AgQDefExt1 of the first link definition whose target is document 170
};
PurchaseSettings ParsePurchaseSettings(const QString& docSet, const QString& formDefExt1, const QString& newRes1,
                                       const QString& agQDefExt1);
// A connection that is not open reads as a missing row.
PurchaseSettings ReadPurchaseSettings(db::Connection* cnCompSet, db::Connection* cnSysDb, db::Connection* cnMst, int newId, int oldId);

// The rows a saved bill produced; 0 where none was found.
struct HeldIds {
    long long lngMdlDefMId1 = 0, lngFile1Id = 0;     // MdlsDefM of its voucher (EngnId 1) and the voucher
    long long lngMdlDefMId2 = 0, lngSF1Id = 0;       // MdlsDefM of its stock movement (EngnId 2) and the movement
    long long lngTDSFile1Id = 0, lngTDSSystemId = 0; // its TDS journal and the System row to it
    long long lngLnkTrn1Id = 0;                      // its LnkTrn1 row (a bill made from links)
};

// A line as SPDet holds it, with the masters' names of its ids ("" when
// none; code "" and name "As per DC detail" for PrdId -1).
struct SavedLine {
    db::Value srNo, artNo, qty;   // shown as stored
    long prdId = 0, packId = 0, unitId = 0;
    double rate = 0, disc1Rate = 0, disc1Val = 0, packRate = 0, packVal = 0, exRate = 0, edRate = 0, edVal = 0;
    double eCessRate = 0, eCessVal = 0, heCessRate = 0, heCessVal = 0, sTax1Rate = 0, sTax1Val = 0;
    QString prdExt3, prdExt4, prdExt5, dRemark;
    QString code, name, packType, unitSName;
};

struct SavedPurchase {
    long spId = 0;
    QHash<QString, db::Value> sp;   // the SP row by column name
    QString partyCode, partyName;   // of SP.Act1Id
    QString exGoodName;             // of SP.NatRmvId
    std::vector<SavedLine> lines;
    HeldIds ids;
    // F1Rate, F1Val .. F4Rate, F4Val of its SP1 row; none without one.
    std::optional<std::array<QString, 8>> tds;
    QString stamp;                  // the bill as stored (trade::DocStamp), read with what is shown
    bool madeFull = false;          // saved by the full layout (SavedByFullLayout)
    db::Value operator[](const char* column) const { return sp.value(QString::fromLatin1(column)); }
};

// Whether a bill was saved by the full layout: its bill type code (a digit,
// "0" for none) begins SP.Ext1, where the second layout writes a blank.
// Ext1 goes with every copy of the bill, a merged one too; a bill with a
// TDS block (SP1, which a merge does not copy) is the full layout's too.
bool SavedByFullLayout(const QString& ext1, bool hasTdsBlock);

// Bill spId; nothing when it has no SP row or no line. A database error
// shows the library's error box and reads as nothing.
std::optional<SavedPurchase> ReadPurchase(db::Connection& cnTrn, db::Connection& cnMst, long spId);

// The chapter heads written on the year's trade documents (cmbChptNo's
// list), in the order the file gives them; empty ones are left out.
QStringList ChapterHeadsOfYear(db::Connection& cnTrn, int newId, int oldId);

// ------------------------------------------------------------ lines from links

// An order line as a purchase bill made from the order takes it.
struct OrderLineRates {
    long prdId = 0;
    double rate = 0, disc1Rate = 0, packChrgRate = 0, packChrgVal = 0, exRate = 0, edRate = 0, sTax1Rate = 0;
    QString prdExt3, prdExt, dRemark;   // PrdExt3 "2": VAT or LST; PrdExt "3": C.S.T.
};

// What a purchase bill takes of the document its rates come from (the
// first line's base, or the start of its chain of link steps), besides the
// rates sales::LinkedLoad holds: an order's lines in SrNo order with its
// header's rates, or a trade document's charges as the second layout takes
// them.
struct PurchaseBaseRates {
    std::vector<OrderLineRates> orderLines;
    double packChrgRate = 0, etRate = 0, sTaxRate = 0, octrRate = 0, aoRate2 = 0, addOthRate = 0, discRate = 0, lessOthRate = 0;
    // A trade document's (with at least one line).
    bool tradeFound = false;
    int sTaxType = 0;
    double surRate = 0, totRate = 0;

    // The first order line of the product; null when the order has none.
    const OrderLineRates* LineOf(long prdId) const;
    // The order's reference line: the first of the product, else its first line; null without lines.
    const OrderLineRates* Reference(long prdId) const;
};

struct PurchaseLinkLoad {
    sales::LinkedLoad load;
    PurchaseBaseRates base;
    // Of each line: the VAT rate (GetPrdTax) of its own product on its amount.
    std::vector<double> lineVatRate;
};

// The picked lines of a purchase bill (document c.docId) and all it takes
// of their bases, read before anything is shown. Throws db::Error.
PurchaseLinkLoad ReadPurchaseLinks(const sales::LoadContext& c, const std::vector<billing::PickedLine>& picked);

} // namespace purchase
